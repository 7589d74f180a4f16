/*
 * Hands an edit key sequence to one kind of receiver: the focused text edit, the focused line
 * edit, or else the active window's actions.
 */
#include "framework/XiEditKeys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

//! Runs each of the five edit operations whose standard key the sequence matches exactly.
template <typename Editor>
void ApplyEditKeys(Editor* editor, const QKeySequence& keys) {
  // A standard key made into a sequence stands for the platform's primary binding, so alternative
  // bindings do not match.
  const auto exact = [&](QKeySequence::StandardKey standard) {
    return keys.matches(QKeySequence(standard)) == QKeySequence::ExactMatch;
  };
  if (exact(QKeySequence::Copy))
    editor->copy();
  if (exact(QKeySequence::Paste))
    editor->paste();
  if (exact(QKeySequence::Cut))
    editor->cut();
  if (exact(QKeySequence::Undo))
    editor->undo();
  if (exact(QKeySequence::Redo))
    editor->redo();
}

} // namespace

void SendEditKeyToQt(const QKeySequence& keys) {
  QWidget* window = QApplication::activeWindow();
  if (!window)
    return;
  QWidget* focus = window->focusWidget();
  // With no focused widget both casts give null and control falls through to the actions.
  if (auto* text = qobject_cast<QTextEdit*>(focus)) {
    ApplyEditKeys(text, keys);
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    ApplyEditKeys(line, keys);
    return;
  }
  const QList<QAction*> actions = window->actions();
  // The loop does not stop at a match: every action with this shortcut is triggered.
  for (QAction* action : actions) {
    if (action->shortcut() == keys)
      action->activate(QAction::Trigger);
  }
}
