// A window that goes while a modal dialog stands over it, as a posted close or
// the end of the program takes it: the probe destroys the window as soon as the
// first modal dialog the match accepts is up, and tells whether that dialog
// ended with it. A dialog still up at the deadline is cancelled, so that the
// test goes on and fails on it.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

class XinDialogWindowProbe {
public:
  //! Watches for the dialog from now on, over `window` (the probe destroys it).
  XinDialogWindowProbe(QWidget* window, std::function<bool(QDialog*)> match, int deadlineMs = 5000)
      : window_(window), match_(std::move(match)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(10);
    QTimer::singleShot(deadlineMs, &poll_, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
    });
  }

  //! A window in front whose field holds the focus; null (nothing left) when the window system did
  //! not activate it.
  static QWidget* WindowInFront() {
    auto* window = new QWidget();
    auto* field = new QLineEdit(window);
    window->show();
    window->activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window->isActiveWindow() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    if (!window->isActiveWindow()) {
      delete window;
      return nullptr;
    }
    field->setFocus();
    return window;
  }

  //! The window is gone: a dialog came up over it.
  bool WindowGone() const { return window_.isNull(); }
  //! The dialog was gone as soon as its window was.
  bool DialogEndedWithIt() const { return endedWithIt_; }

private:
  void Poll() {
    const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!window_ || !dialog || !match_(dialog))
      return;
    delete window_.data();
    endedWithIt_ = dialog.isNull();
  }

  QPointer<QWidget> window_;
  std::function<bool(QDialog*)> match_;
  QTimer poll_;
  bool endedWithIt_ = false;
};
