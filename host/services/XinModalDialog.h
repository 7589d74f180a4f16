// A modal dialog run over a window that may go while the dialog runs.
//
// A dialog on the caller's stack whose parent is a window is freed twice when
// that window is deleted during the run (a posted close, a timer's action):
// the window deletes its children, the dialog among them, and the caller's
// frame ends it again. XinModalDialog makes the dialog on the heap, owned by
// its parent alone while it runs: a parent that goes takes the dialog with it
// (the run then answers Rejected, as QDialog::exec does for a dialog deleted
// during its loop) and the holder sees it gone. A dialog still there when the
// holder ends is deleted then, after its run has returned. Main thread only.
#pragma once

#include <QDialog>
#include <QPointer>

#include <utility>

template <typename Dialog>
class XinModalDialog {
public:
  template <typename... Arguments>
  explicit XinModalDialog(Arguments&&... arguments) : dialog_(new Dialog(std::forward<Arguments>(arguments)...)) {}
  ~XinModalDialog() { delete dialog_.data(); }
  XinModalDialog(const XinModalDialog&) = delete;
  XinModalDialog& operator=(const XinModalDialog&) = delete;

  //! The dialog, or null once it went with its parent.
  Dialog* Get() const { return dialog_.data(); }
  Dialog* operator->() const { return dialog_.data(); }
  //! Whether the dialog is still there: its parent did not go during the run.
  [[nodiscard]] bool Alive() const { return !dialog_.isNull(); }
  //! Runs the dialog modally; Rejected when it went with its parent.
  [[nodiscard]] int Exec() { return dialog_ ? dialog_->exec() : int(QDialog::Rejected); }

private:
  QPointer<Dialog> dialog_;
};
