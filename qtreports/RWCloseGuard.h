// Holds off a window's close requests while its own close is being decided.
//
// A close that asks a question (a designer's unsaved changes) runs the
// question's loop inside the window's close event. Qt lets a second close of
// that window through meanwhile (its close box pressed again, the preview that
// owns a designer closing it) and takes it as done at once: it destroys the
// native window and leaves a widget with no window, which no close, Escape or
// close box reaches again. While a guard lives, the window's close requests
// are refused; the close in progress decides alone. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

class RWCloseGuard : public QObject {
public:
  //! Refuses the close requests of the widget's native window (none: nothing to guard).
  explicit RWCloseGuard(QWidget* widget);
  ~RWCloseGuard() override;
  RWCloseGuard(const RWCloseGuard&) = delete;
  RWCloseGuard& operator=(const RWCloseGuard&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWindow> window_;
};
