// Answering the windows that commands of the report writer's Qt side open
// modally (pop-up menus, file dialogs, message boxes) from inside their loops.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <utility>

namespace qtrwtest {

//! Answers the windows a command opens modally, one step at a time: each step
//! waits for its window (a pop-up menu or a modal dialog), then acts on it.
//! A window still open after the deadline is closed, and the step counts as missed.
class ModalSteps {
public:
  using Find = std::function<QWidget*()>;
  using Act = std::function<void(QWidget*)>;

  ModalSteps() { Tick(); }

  ModalSteps& Then(Find find, Act act) {
    steps_.emplace_back(std::move(find), std::move(act));
    return *this;
  }
  bool Missed() const { return missed_; }
  bool Done() const { return steps_.empty(); }

private:
  //! Each tick schedules the next one first: an act may run a modal loop of its own.
  void Tick() {
    QTimer::singleShot(20, &context_, [this] {
      Tick();
      if (deadline_.hasExpired())
        return CloseAll();
      if (steps_.empty())
        return;
      QWidget* window = steps_.front().first();
      if (!window)
        return;
      const Act act = steps_.front().second;
      steps_.pop_front();
      act(window);
    });
  }
  void CloseAll() {
    missed_ = missed_ || !steps_.empty();
    steps_.clear();
    if (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  }

  QObject context_;
  std::deque<std::pair<Find, Act>> steps_;
  QDeadlineTimer deadline_{15000};
  bool missed_ = false;
};

inline QWidget* PopupMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

template <class Dialog>
QWidget* Modal() {
  return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

//! Clicks the menu's entry of the object name.
inline ModalSteps::Act Choose(const char* name) {
  return [name](QWidget* window) {
    auto* menu = static_cast<QMenu*>(window);
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String(name))
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  };
}

//! Types the file name into the file dialog and confirms it.
inline ModalSteps::Act TypeFileName(const QString& file) {
  return [file](QWidget* window) {
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
      return static_cast<QDialog*>(window)->reject();
    edit->setText(file);
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

inline void PressEscape(QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }

} // namespace qtrwtest
