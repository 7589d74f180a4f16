#include "client/browser/actions/windows/XiBrActionCloseWindow.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiWindow.h"

XI_DEFINE_IDENTITY(XiBrActionCloseWindowImp)
XI_DEFINE_IDENTITY(XiBrActionCancelWindowImp)
XI_DEFINE_IDENTITY(XiBrActionCloseWindowByNameImp)

namespace {

//! The window that runs the script in the context; empty outside any window.
XiWindow RunningWindow(XiExprContextImp& context, XiBrInterface& itf) {
  itf = XiBrContextImp::FindForContext(&context);
  return itf && itf->GetWindow() ? XiWindow(itf->GetWindow()) : XiWindow();
}

} // namespace

XiBrActionCloseWindowImp::XiBrActionCloseWindowImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionCloseWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionCloseWindowImp());
}

XiResActionStatus XiBrActionCloseWindowImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrInterface itf;
  const XiWindow window = RunningWindow(context, itf);
  // The script goes on after the action, also when its window is gone now.
  StoreBooleanResult(result, window && window->Close(false));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCancelWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionCancelWindowImp());
}

XiResActionStatus XiBrActionCancelWindowImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrInterface itf;
  if (const XiWindow window = RunningWindow(context, itf)) {
    // The interface takes the focus itself, so the control being edited lets go without checks.
    if (itf->GetXiObject())
      itf->SetFocusQuiet();
    (void)window->Close(true); // a forced close is never refused
  }
  return XiResActionStatus::Abort;
}

XiResAction XiBrActionCloseWindowByNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionCloseWindowByNameImp> action(new XiBrActionCloseWindowByNameImp());
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kNameId: action->name_ = reader.GetName(); break;
      case kCloseAllId: action->closeAll_ = reader.GetBool() ? 1 : 0; break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionCloseWindowByNameImp::Execute(XiExprContextImp&, const XiValue&) {
  XiWindowImp::CloseByTitle(name_, closeAll_ != 0);
  return XiResActionStatus::Normal;
}
