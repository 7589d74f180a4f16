#include "client/browser/actions/windows/XiBrActionArrange.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiDateTime.h"
#include "framework/app/XiWindow.h"
#include "host/services/XinDialogs.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "platform/XinHost.h"

XI_DEFINE_IDENTITY(XiBrActionFrameCommandImp)
XI_DEFINE_IDENTITY(XiBrActionTileWindowImp)
XI_DEFINE_IDENTITY(XiBrActionApplicationStateSetImp)
XI_DEFINE_IDENTITY(XiBrActionSetTaskWindowTitleImp)
XI_DEFINE_IDENTITY(XiBrActionCalendarImp)

namespace {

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
  const XiHandle<XiBrActionSetTaskWindowTitleImp> action(new XiBrActionSetTaskWindowTitleImp());
  action->title_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionSetTaskWindowTitleImp::Bind(XiExprContextImp& context) { BindOptionalArgument(title_, context); }

XiResActionStatus XiBrActionSetTaskWindowTitleImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!title_.GetExpression())
    return XiResActionStatus::Normal;
  if (XinWindow* main = XinMainWindowGet())
    XinWindowTitleSet(main, brdbaction::EvaluateText(title_, context).GetText());
  return XiResActionStatus::Normal;
}

// ---- Calendar

namespace {

//! The point of the interface's window on the screen, as 16-bit coordinates.
void ToScreen(XiBrInterfaceImp& itf, XinPoint point, int16_t* x, int16_t* y) {
  XiWindowImp* window = itf.GetWindow();
  XinWindowPointsTranslate(window ? window->GetNativeWindow() : nullptr, XinScreenWindowGet(), &point, 1);
  *y = int16_t(point.v);
  *x = int16_t(point.h);
}

} // namespace

XiBrActionCalendarImp::XiBrActionCalendarImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kDateId: date_.ReadFrom(reader); break;
    case kTopId: top_ = int16_t(reader.GetShort()); break;
    case kLeftId: left_ = int16_t(reader.GetShort()); break;
    case kUnderFocusId: underFocus_ = 1; break; // its presence counts, not its value
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResAction XiBrActionCalendarImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionCalendarImp(reader));
}

void XiBrActionCalendarImp::Bind(XiExprContextImp& context) {
  // Fixed now: a window moved afterwards does not move the calendar.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!underFocus_ && itf) {
    XiPoint point;
    point.v = top_;
    point.h = left_;
    ToScreen(*itf, itf->FormUnitsToPixels(point), &screenX_, &screenY_);
  }
  BindOptionalArgument(date_, context);
}

bool XiBrActionCalendarImp::Pick(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf || !date_.GetExpression() || !date_.IsValid())
    return false;
  if (underFocus_) {
    XiWindowImp* window = itf->GetWindow();
    const XiControl focus = window ? window->GetFocusControl() : XiControl();
    if (!focus)
      return false;
    const XiRect rect = focus->GetRect();
    ToScreen(*itf, XinPoint{rect.bottom, rect.left}, &screenX_, &screenY_); // just below it, left-aligned
  }
  if (!itf->CheckFocusLeave())
    return false;
  XiDateTime start = XiDateTime::InitNowOrZero(1);
  const XiValue current = date_.Evaluate(context, false);
  if (current && !current->IsNull())
    if (const XiDateTime given = current.AsDateTime())
      start = given;
  int16_t day = int16_t(start->GetDay()), month = int16_t(start->GetMonth()), year = int16_t(start->GetYear());
  if (!XinDialogDate(&day, &month, &year, screenX_, screenY_))
    return false;
  const XiValue picked = XiValue::InitFromDateTime(XiDateTime::InitFromParts(year, month, day, 0, 0, 0, 0));
  if (current)
    (void)const_cast<XiValue&>(current).CopyFrom(picked);
  (void)date_.EvaluateInto(context, current ? current : picked);
  return true;
}

XiResActionStatus XiBrActionCalendarImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, Pick(context));
  return XiResActionStatus::Normal;
}
