/*
 * Passes each report to XiErrorImp::Report first and ignores its answer; the class's own Report
 * then shows the message through the application and decides whether the work goes on.
 */
#include "client/browser/XiBrErrorDialog.h"

#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"

#include <new>

XI_DEFINE_IDENTITY(XiBrErrorNoteImp)
XI_DEFINE_IDENTITY(XiBrErrorDialogImp)

bool XiBrErrorNoteImp::Report(int32_t code, const XiString& message) {
  (void)XiErrorImp::Report(code, message);
  if (XiApplication* application = XiApplication::Instance())
    application->ShowNote("%s", message.GetText());
  // Without an application nothing is shown, and the work still goes on.
  return true;
}

// A failed allocation gives an XiError made from null instead of throwing.
XiError XiBrErrorNoteImp::Clone() const { return XiError(new (std::nothrow) XiBrErrorNoteImp(*this)); }

bool XiBrErrorDialogImp::Report(int32_t code, const XiString& message) {
  (void)XiErrorImp::Report(code, message);
  XiString cancel, proceed;
  (void)GetStringDefault(cancel, kMsgCancel, "Cancel");
  (void)GetStringDefault(proceed, kMsgContinue, "Continue");
  // Without an application nobody can be asked, so the report answers false and the work stops.
  XiApplication* application = XiApplication::Instance();
  // Only the first button, "Continue", lets the work go on; a question closed any other way stops it.
  return application && application->Ask(proceed.GetText(), cancel.GetText(), nullptr, "%s", message.GetText()) == 0;
}

void XiBrErrorDialogImp::Clear() { XiErrorImp::Clear(); }

XiError XiBrErrorDialogImp::Clone() const { return XiError(new (std::nothrow) XiBrErrorDialogImp(*this)); }
