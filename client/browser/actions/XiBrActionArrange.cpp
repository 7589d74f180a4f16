/*
 * Turns resource elements into actions that call the platform's operations on the main frame and
 * its document windows. The Make functions settle what the element already tells, a function
 * pointer or a number, and Execute later just hands it on. The title alone is an expression, so it
 * goes through Bind before Execute evaluates it. None of these actions writes to the caller's
 * result value.
 */
#include "client/browser/actions/XiBrActionArrange.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/XiBrDbActionSupport.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "platform/XinHost.h"

XI_DEFINE_IDENTITY(XiBrActionFrameCommandImp)
XI_DEFINE_IDENTITY(XiBrActionTileWindowImp)
XI_DEFINE_IDENTITY(XiBrActionApplicationStateSetImp)
XI_DEFINE_IDENTITY(XiBrActionSetTaskWindowTitleImp)

namespace {

// The five makers below differ only in the function they pass. Execute calls it without a null
// test, so command must point to a function.
XiResAction FrameCommand(XiResNodeReader& reader, void (*command)()) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionFrameCommandImp(command));
}

} // namespace

// ---- The document windows' arrangement and the wait cursor

XiResAction XiBrActionFrameCommandImp::MakeArrangeIcons(XiResNodeReader& reader, const XiResVariableContext&) {
  return FrameCommand(reader, &XinMdiArrangeIcons);
}

XiResAction XiBrActionFrameCommandImp::MakeCascade(XiResNodeReader& reader, const XiResVariableContext&) {
  return FrameCommand(reader, &XinMdiCascade);
}

XiResAction XiBrActionFrameCommandImp::MakeMinimize(XiResNodeReader& reader, const XiResVariableContext&) {
  return FrameCommand(reader, &XinMdiMinimizeAll);
}

XiResAction XiBrActionFrameCommandImp::MakeRestore(XiResNodeReader& reader, const XiResVariableContext&) {
  return FrameCommand(reader, &XinMdiRestoreAll);
}

XiResAction XiBrActionFrameCommandImp::MakeWaitCursor(XiResNodeReader& reader, const XiResVariableContext&) {
  return FrameCommand(reader, &XinBeginWaitCursor);
}

XiResActionStatus XiBrActionFrameCommandImp::Execute(XiExprContextImp&, const XiValue&) {
  command_();
  return XiResActionStatus::Normal;
}

// ---- TileWindow

XiBrActionTileWindowImp::XiBrActionTileWindowImp(XiResNodeReader& reader) {
  switch (reader.GetKeyword()) {
  case kHorizontalKeyword: horizontal_ = 1; break;
  case kVerticalKeyword: horizontal_ = 0; break;
  default: (void)reader.ReportInvalidValue(); break; // tiled vertically
  }
}

XiResAction XiBrActionTileWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTileWindowImp(reader));
}

XiResActionStatus XiBrActionTileWindowImp::Execute(XiExprContextImp&, const XiValue&) {
  XinMdiTile(horizontal_ == 1 ? 1 : 0);
  return XiResActionStatus::Normal;
}

// ---- ApplicationStateSet

XiBrActionApplicationStateSetImp::XiBrActionApplicationStateSetImp(XiResNodeReader& reader) {
  switch (reader.GetKeyword()) {
  case kMaximisedKeyword: windowState_ = 2; break;
  case kMinimisedKeyword: windowState_ = 1; break;
  case kNormalKeyword: windowState_ = 0; break;
  // Unlike in TileWindow, another keyword is not reported here; windowState_ keeps kUnchanged, and
  // Execute passes that -1 on like the other states.
  default: break; // the frame stays as it is
  }
}

XiResAction XiBrActionApplicationStateSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionApplicationStateSetImp(reader));
}

XiResActionStatus XiBrActionApplicationStateSetImp::Execute(XiExprContextImp&, const XiValue&) {
  XinAppWindowStateSet(windowState_);
  return XiResActionStatus::Normal;
}

// ---- SetTaskWindowTitle

XiResAction XiBrActionSetTaskWindowTitleImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The local handle owns the action while its title is read; the returned handle is made from the
  // same object before the local one lets go.
  const XiHandle<XiBrActionSetTaskWindowTitleImp> action(new XiBrActionSetTaskWindowTitleImp());
  action->title_.ReadFrom(reader);
  return XiResAction(action.Get());
}

// A title that fails to bind loses its expression, and Execute then leaves the window's title as
// it was.
void XiBrActionSetTaskWindowTitleImp::Bind(XiExprContextImp& context) { BindOptionalArgument(title_, context); }

XiResActionStatus XiBrActionSetTaskWindowTitleImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!title_.GetExpression())
    return XiResActionStatus::Normal;
  // The title is evaluated only when there is a main window. The temporary string lives to the end
  // of this statement, so its text stays valid during the call.
  if (XinWindow* main = XinMainWindowGet())
    XinWindowTitleSet(main, brdbaction::EvaluateText(title_, context).GetText());
  return XiResActionStatus::Normal;
}
