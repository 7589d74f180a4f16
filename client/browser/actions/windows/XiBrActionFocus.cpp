/*
 * Moves and reads the keyboard focus and switches menu items and controls on or off for script
 * actions. Static factory functions build each action from its resource element; the control or
 * window it works on is looked up afresh at every Execute, from the interface running in the
 * context. SetFocus and MoveFocus share one control lookup and one test of whether the control may
 * take the focus. The enabling actions pick a window and leave the rest to their rule. Execute
 * returns Normal even when it finds nothing to work on.
 */
#include "client/browser/actions/windows/XiBrActionFocus.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiWindow.h"
#include "framework/lists/XiColumn.h"
#include "host/native/XinGeometry.h"
#include "xi/XiObject.h"
#include "xi/ctl/XiFocus.h"

XI_DEFINE_IDENTITY(XiBrActionSetFocusImp)
XI_DEFINE_IDENTITY(XiBrActionMoveFocusImp)
XI_DEFINE_IDENTITY(XiBrActionGetFocusImp)
XI_DEFINE_IDENTITY(XiBrActionEnableImp)
XI_DEFINE_IDENTITY(XiBrActionItemsEnableSet)

namespace {

//! The running window; outside any window the main window's object (one made
//! over the main native window when it has none), so that the menus of the
//! main window are switched.
XiWindow EnablingTarget(XiExprContextImp& context) {
  // Falls through to the main window both when no interface runs in the context and when the
  // interface has no window.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (XiWindowImp* window = itf ? itf->GetWindow() : nullptr)
    return XiWindow(window);
  XinWindow* main = XinMainWindowGet();
  if (!main)
    return XiWindow();
  // ForNative runs only when the lookup finds nothing, so a main window that already has an object
  // does not get a second one.
  const XiWindow known = XiWindowImp::FindByNativeWindow(main);
  return known ? known : XiWindowImp::ForNative(main);
}

//! Whether the interface layer lets the control take the focus: a disabled or
//! hidden button, field or list would raise its warning instead.
bool TakesFocus(XiControlImp& control) {
  const XI_OBJ* object = control.GetXiObject();
  if (!object)
    return false;
  // Only these three types are put to xi_obj_focusable. The others pass untested, so true is no
  // promise that the focus will move.
  switch (object->type) {
  case XIT_BTN:
  case XIT_FIELD:
  case XIT_LIST: return xi_obj_focusable(object);
  default: return true;
  }
}

} // namespace

// ---- SetFocus and MoveFocus

XiResAction XiBrActionSetFocusImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSetFocusImp> action(new XiBrActionSetFocusImp());
  action->control_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiControl XiBrActionSetFocusImp::FindControl(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return control_.FindControl(XiControl(itf.Get()), context);
}

// The outcome of SetXiFocus is dropped, so a script cannot tell whether the focus moved; MoveFocus
// is the action that answers that.
XiResActionStatus XiBrActionSetFocusImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Directly: the control that has the focus is not asked to let it go.
  if (const XiControl control = FindControl(context); control && TakesFocus(*control))
    (void)control->SetXiFocus(0);
  return XiResActionStatus::Normal;
}

XiBrActionMoveFocusImp::XiBrActionMoveFocusImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionMoveFocusImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionMoveFocusImp> action(new XiBrActionMoveFocusImp());
  action->control_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionMoveFocusImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiControl control = FindControl(context);
  // The tests stop at the first that fails. For a disabled field IsEnabled is false, so neither
  // TakesFocus nor SetFocus is called and the result is false.
  const bool moved = control && control->IsEnabled() && TakesFocus(*control) && control->SetFocus(0);
  StoreBooleanResult(result, moved);
  return XiResActionStatus::Normal;
}

// ---- GetFocus

XiBrActionGetFocusImp::XiBrActionGetFocusImp() { SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt)); }

XiResAction XiBrActionGetFocusImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionGetFocusImp());
}

XiResActionStatus XiBrActionGetFocusImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  XiValue& target = const_cast<XiValue&>(result);
  // Null goes in first, so that a run without a focus control does not leave the value of an
  // earlier run.
  target->SetNull(true);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  // The column takes the cell's place in the same variable, so the test below also covers a cell
  // without a column: the result then stays null.
  if (focus && focus->IsKindOf(XiCellImp::StaticClassId()))
    focus = static_cast<XiCellImp&>(*focus).GetColumn();
  if (focus)
    (void)target.CopyFrom(XiValue::InitFromLong(focus->GetId()));
  return XiResActionStatus::Normal;
}

// ---- Enable, Disable and ItemsEnableSet

XiBrActionEnableImp::XiBrActionEnableImp(XiResNodeReader& reader, bool enable)
    : rule_(new XiBrFixedEnableImp(reader, nullptr, enable)) {}

// Enable and Disable are one class; the flag given to the rule is their only difference.
XiResAction XiBrActionEnableImp::MakeEnabling(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionEnableImp(reader, true));
}

XiResAction XiBrActionEnableImp::MakeDisabling(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionEnableImp(reader, false));
}

XiResActionStatus XiBrActionEnableImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (const XiWindow target = EnablingTarget(context))
    rule_->ApplyToWindow(*target, context);
  return XiResActionStatus::Normal;
}

XiBrActionItemsEnableSet::XiBrActionItemsEnableSet(XiResNodeReader& reader)
    : rule_(new XiBrExprEnableImp(reader, nullptr)) {}

XiResAction XiBrActionItemsEnableSet::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionItemsEnableSet(reader));
}

// Takes the same path as Enable and Disable, but the rule decides by its condition, which Bind
// must have bound before.
XiResActionStatus XiBrActionItemsEnableSet::Execute(XiExprContextImp& context, const XiValue&) {
  if (const XiWindow target = EnablingTarget(context))
    rule_->ApplyToWindow(*target, context);
  return XiResActionStatus::Normal;
}
