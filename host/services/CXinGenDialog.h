// The host's message and prompt dialogs.
//
// CXinGenDialog, the generic message dialog: an icon by kind, the text in a
// read-only multi-line control (object name "1002") and three buttons ("1",
// "1003", "1000"). A question (kind 1) shows the buttons that have a label; a
// note, error or fatal error shows "OK" alone. The text control loses its
// vertical scroll bar and fits its text below 8 lines. The run ends with 1, 2 or
// 3 for the first, second or third button. Enter runs the OK rule (the first
// button that has a label) and Esc or the window's close box the cancel rule
// (the last button that has a label). By default only the first label is kept
// once the buttons are shown, so Enter always ends with 1 and Esc ends with 1
// when the first button has a label and is ignored otherwise: a note, error or
// fatal box cannot be dismissed with Esc. A question that keeps every label
// (XinLabelRule::EveryLabel) answers Esc with its last button instead.
//
// CXinPromptDialog: the message ("1002"), a one-line edit ("1004") that starts
// with the buffer's text selected, OK and Cancel; OK copies the edit text back
// into the buffer, within its size.
//
// The caption of both is the application's title when one is set, else the
// main frame's title, else empty.
#pragma once

#include <QDialog>

#include <cstddef>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

//! Message kinds of the generic dialog.
enum class XinMessageKind : int32_t { Question = 1, Note = 2, Error = 3, Fatal = 4 };

//! Which labels of a question take part in the OK and cancel rules once its buttons show.
enum class XinLabelRule : int32_t { FirstLabel, EveryLabel };

class CXinGenDialog : public QDialog {
public:
  CXinGenDialog(XinMessageKind kind, QWidget* owner);
  void SetText(const QString& text);
  //! The labels of a question's buttons; a null or empty label hides its button.
  void SetLabels(const char* first, const char* second, const char* third,
                 XinLabelRule rule = XinLabelRule::FirstLabel);

  //! The end codes of the OK rule (button 1, Enter) and the cancel rule (Esc, close box); 0 stays open.
  int OkCode() const;
  int CancelCode() const;

  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  XinMessageKind kind_;
  QString labels_[3];
  QPlainTextEdit* text_;
  QPushButton* buttons_[3];
};

class CXinPromptDialog : public QDialog {
public:
  explicit CXinPromptDialog(QWidget* owner);
  //! The message, and the buffer that is shown and, on OK, written (at most size - 1 characters and a zero).
  void Setup(const char* message, char* buffer, size_t size);

protected:
  void accept() override;

private:
  QLabel* message_;
  QLineEdit* edit_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

//! The caption of the host's dialogs.
QString XinDialogCaption();
