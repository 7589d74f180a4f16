#include "host/services/XinDialogs.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/CXinGenDialog.h"
#include "host/services/XinModalDialog.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

//! Ends the wait cursor and the docked activation; answers the owner.
QWidget* Prepare() {
  if (CROVEDOApp* application = XinHost().application)
    application->WaitCursorOff();
  XinActiveWindowSwitch(nullptr);
  return XinDialogOwnerGet();
}

void FormatInto(const char* format, va_list arguments) {
  char* buffer = XinMessageBuffer();
  if (!buffer)
    return;
  if (!format) {
    buffer[0] = '\0';
    return;
  }
  std::vsnprintf(buffer, kXinMessageTextLimit, format, arguments);
}

//! Whether a dismissed question answers as its last labelled button (main thread only).
bool dismissAnswersLast = false;

int RunMessage(XinMessageKind kind, const char* labels[3], bool fix, const char* format, va_list arguments) {
  QWidget* owner = nullptr;
  if (kind == XinMessageKind::Fatal) {
    // The fatal dialog leaves the wait cursor alone.
    XinActiveWindowSwitch(nullptr);
    owner = XinDialogOwnerGet();
  } else {
    owner = Prepare();
  }
  XinModalDialog<CXinGenDialog> dialog(kind, owner);
  FormatInto(format, arguments);
  char* buffer = XinMessageBuffer();
  if (fix && buffer)
    XinMessageTextFix(buffer, kXinMessageBufferSize);
  dialog->SetText(QString::fromLocal8Bit(buffer ? buffer : ""));
  // The setting is this question's alone: one asked while its loop runs keeps the first button's rule.
  const bool last = std::exchange(dismissAnswersLast, false);
  if (labels)
    dialog->SetLabels(labels[0], labels[1], labels[2], last ? XinLabelRule::EveryLabel : XinLabelRule::FirstLabel);
  // A box whose window went during the run answers as its cancel rule would have.
  const int cancel = dialog->CancelCode();
  const int code = dialog.Exec();
  dismissAnswersLast = last;
  return dialog.Alive() ? code : cancel;
}

bool FrameUp() {
  const CMainFrame* frame = XinHost().main_frame.data();
  return frame && XinHost().main_alive && !frame->closing;
}

//! The pop-up calendar: a date is chosen by activating it (double click or Enter).
class XinPopupCalendar : public QDialog {
public:
  XinPopupCalendar(QWidget* owner, const QDate& start) : QDialog(owner, Qt::Popup) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    calendar_ = new QCalendarWidget(this);
    if (start.isValid())
      calendar_->setSelectedDate(start);
    layout->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::activated, this, [this] { accept(); });
  }
  QDate Chosen() const { return calendar_->selectedDate(); }

private:
  QCalendarWidget* calendar_;
};

} // namespace

void XinMessageTextFix(char* text, size_t capacity) {
  if (!text || capacity == 0)
    return;
  const size_t length = ::strnlen(text, capacity - 1);
  std::string fixed;
  fixed.reserve(length + length / 4);
  for (size_t index = 0; index < length; ++index) {
    const unsigned char c = static_cast<unsigned char>(text[index]);
    if (c == '\n' && (index == 0 || text[index - 1] != '\r'))
      fixed += "\r\n";
    else if (c == '\t')
      fixed += "  ";
    else
      fixed += c == 0x95 ? '-' : char(c);
  }
  // A formatted text is at most 1,024 bytes, so the 3,200 of the shared buffer hold it doubled.
  const size_t kept = std::min(fixed.size(), capacity - 1);
  std::memcpy(text, fixed.data(), kept);
  text[kept] = '\0';
}

int16_t XinDialogAsk(const char* first, const char* second, const char* third, const char* format, ...) {
  const char* labels[3] = {first, second, third};
  va_list arguments;
  va_start(arguments, format);
  const int code = RunMessage(XinMessageKind::Question, labels, true, format, arguments);
  va_end(arguments);
  return code >= 1 && code <= 3 ? int16_t(code - 1) : 0;
}

bool XinDialogDismissAnswersLastSet(bool last) {
  const bool former = dismissAnswersLast;
  dismissAnswersLast = last;
  return former;
}

void XinDialogNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  RunMessage(XinMessageKind::Note, nullptr, true, format, arguments);
  va_end(arguments);
}

void XinDialogError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  RunMessage(XinMessageKind::Error, nullptr, true, format, arguments);
  va_end(arguments);
}

void XinDialogFatal(const char* format, ...) {
  if (!FrameUp())
    return;
  va_list arguments;
  va_start(arguments, format);
  RunMessage(XinMessageKind::Fatal, nullptr, false, format, arguments);
  va_end(arguments);
  // Like a fatal XinError, the end must not look like success to whoever started the process.
  std::fflush(nullptr);
  std::_Exit(kXinFatalExitCode);
}

char* XinDialogPrompt(const char* message, char* buffer, int32_t size) {
  QWidget* owner = Prepare();
  XinModalDialog<CXinPromptDialog> dialog(owner);
  dialog->Setup(message, buffer, size > 0 ? size_t(size) : 0);
  return dialog.Exec() == QDialog::Accepted ? buffer : nullptr;
}

int16_t XinDialogColor(int32_t initial, int32_t* out) {
  QWidget* owner = Prepare();
  XinModalDialog<QColorDialog> dialog(QColor(QRgb(uint32_t(initial) & 0xFFFFFF)), owner);
  if (dialog.Exec() != QDialog::Accepted)
    return 0;
  if (out)
    *out = int32_t(dialog->selectedColor().rgb() & 0xFFFFFF);
  return 1;
}

int32_t XinDialogDate(int16_t* day, int16_t* month, int16_t* year, int16_t x, int16_t y) {
  QPointer<CMainFrame> frame = XinHost().main_frame.data();
  if (!frame || !day || !month || !year)
    return 0;
  (void)Prepare(); // the calendar belongs to the main frame, whatever the dialog owner
  XinModalDialog<XinPopupCalendar> calendar(frame.data(), QDate(*year, *month, *day));
  frame->active_popup_calendar = calendar.Get();
  calendar->move(x, y);
  const int result = calendar.Exec();
  if (frame)
    frame->active_popup_calendar = nullptr;
  if (!result) // cancelled, or gone with the frame
    return 0;
  const QDate chosen = calendar->Chosen();
  *month = chosen.isValid() ? int16_t(chosen.month()) : int16_t(-1);
  *day = chosen.isValid() ? int16_t(chosen.day()) : int16_t(-1);
  *year = chosen.isValid() ? int16_t(chosen.year()) : int16_t(-1);
  return result;
}
