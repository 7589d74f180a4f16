/*
 * Small helpers the database actions call around their work. Some start from the expression
 * context and find the browser interface and its window, others read a database name or evaluate
 * an argument, and the rest pass on an error that an object holds. A missing interface, expression
 * or error is an ordinary case here and gives a neutral answer.
 */
#include "client/browser/actions/database/XiBrDbActionSupport.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinGeometry.h"
#include "platform/XinHost.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

namespace brdbaction {

void BeginWait() { XinBeginWaitCursor(); }

bool AcceptFocusInput(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return !itf || itf->CheckFocusLeave();
}

XinWindow* RunningOrMainWindow(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  XinWindow* native = window ? window->GetNativeWindow() : nullptr;
  // The main window stands in when any link of the chain is missing: interface, window or native
  // window.
  return native ? native : XinMainWindowGet();
}

XiDbDatabaseImp* ReadDatabase(XiResNodeReader& reader, XiExprContextImp* scope, bool mayBeEmpty) {
  const XiString name = reader.GetName();
  if (name.IsEmpty() && mayBeEmpty)
    return nullptr;
  // An empty name is never looked up; one that may not be empty is reported just like an unknown
  // name.
  const XiDbDatabase database = name.IsEmpty() ? XiDbDatabase() : XiBrContextImp::FindDatabase(scope, name);
  if (!database)
    (void)reader.ReportInvalidValue();
  return database.Get();
}

XiString EvaluateText(XiResActionArgument& argument, XiExprContextImp& context) {
  // An absent expression and one without a value both end as empty text, so a caller cannot tell
  // them apart.
  if (!argument.GetExpression())
    return XiString();
  const XiValue value = argument.Evaluate(context, false);
  return value ? value.AsString() : XiString();
}

void Record(int32_t code, const XiString& message) {
  if (const XiError last = GetLastScriptError())
    (void)last->Report(code, message);
}

void RecordHeld(const XiError& error) {
  // Accepts a null error as well as one that holds nothing, so callers can pass an object's error
  // unchecked.
  if (error && error->HasError())
    Record(error->GetCode(), error->GetMessage());
}

void ShowHeld(const XiError& error) {
  if (error && error->HasError())
    ReportActionError(error->GetCode(), error->GetMessage());
}

} // namespace brdbaction
