/*
 * Connects one bound expression to a group of buttons in both directions. The container's hook
 * forwards each notice to an On... method here, which deals with the binding and passes bind, open
 * and refresh on to the buttons through a plain base hook. Binding comes first, then opening,
 * which finds the column and shows the value; later changes and record merges come back to
 * ShowBoundValue. The expression, the column index and the editable flag are the state these steps
 * share.
 */
#include "client/browser/controls/XiBrButtonContainer.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "framework/XiResControlFactory.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrButtonContainerImp)
XI_DEFINE_IDENTITY(XiBrButtonContainerHookImp)
static_assert(sizeof(XiBrButtonContainerHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

//! The walk over the container's buttons, without the container's own handling.
XiBrHook ButtonsHook(XiBrButtonContainerImp* container) { return XiBrHook(new XiBrHookImp(container)); }

} // namespace

bool XiBrButtonContainerHookImp::CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  // Both results go into locals first: written as one || expression, a true from the container
  // would skip the buttons' merge.
  const bool own = Owner().OnRecordChanged(current, read, stored);
  const bool buttons = XiBrHookImp::CheckRowConflict(current, read, stored);
  return own || buttons;
}

void XiBrButtonContainerImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrButtonContainerImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                        const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiBrButtonContainerImp(),
                     [&](XiBrButtonContainerImp& container) { return container.ReadProperty(reader, itf); });
}

bool XiBrButtonContainerImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (reader.GetPropertyId() != xi_br_props::kBinding)
    return XiResButtonContainerImp::ReadProperty(reader, itf);
  binding_.ReadFrom(reader);
  return true;
}

XiHandle<XiHookImp> XiBrButtonContainerImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrButtonContainerHookImp(this));
  return XiResButtonContainerImp::MakeHook(hookClass);
}

void XiBrButtonContainerImp::AddChild(const XiControl& child) {
  // Asked before the base call, while the child is not yet in the container; the answer then
  // decides whether the child is opened once it is in.
  const bool due = XiBrAddCreatesChild(*this, child);
  XiResButtonContainerImp::AddChild(child);
  if (due)
    XiBrOpenAddedChild(child);
}

void XiBrButtonContainerImp::UpdateEditable() {
  // The flag is set before the base call because a check box without a column of its own reads it
  // through IsEditable(). Without a context the last flag stands.
  if (XiBrContextImp* context = XiBrContextOf(*this))
    editable_ = XiBrBoundEditable(binding_, *context, editable_ != 0) ? 1 : 0;
  XiResButtonContainerImp::UpdateEditable();
}

void XiBrButtonContainerImp::OnBind(XiBrContextImp& context) {
  XiBrBindArgument(binding_, context);
  // The walk needs the plain hook: the container's own hook would call OnBind again and never end.
  ButtonsHook(this)->Bind(context);
}

void XiBrButtonContainerImp::OnRefresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context)
    XiBrFindBoundColumn(binding_, *context, column_);
  // The buttons are opened before the bound value is shown, since showing it compares against each
  // button's own value.
  ButtonsHook(this)->Open();
  ShowBoundValue();
  if (column_ != -1)
    UpdateEditable();
}

void XiBrButtonContainerImp::ShowBoundValue() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!IsCreated() || !binding_.GetExpression() || !context)
    return;
  const XiValue bound = binding_.Evaluate(*context, false);
  const bool none = !bound || bound->IsNull();
  // Handles are collected first, so that changing a check state cannot disturb the loop if the
  // child list changes.
  std::vector<XiControl> children;
  for (int32_t index = 0; index < ChildCount(); ++index)
    children.push_back(GetChild(index));
  for (const XiControl& child : children) {
    const XiBrHook hook = child ? XiBrHookImp::Of(*child) : XiBrHook();
    if (!hook || !child->IsKindOf(XiButtonImp::StaticClassId()))
      continue;
    auto& button = static_cast<XiButtonImp&>(*child);
    if (none) {
      button.SetChecked(false);
      continue;
    }
    // With buttons worth 1, 2 and 3 and a bound value of 2, the second is checked and the third is
    // never looked at. A bound value of 7 matches none and leaves the check states as they were.
    const XiValue own = hook->GetValue();
    if (own && bound->Compare(*own, kNullsFirst) == 0) {
      // The radio container unchecks the sibling that was checked.
      button.SetChecked(true);
      return;
    }
  }
}

void XiBrButtonContainerImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && XiBrDependsOn(binding_, changes, *context))
    ShowBoundValue();
  ButtonsHook(this)->Refresh(changes);
}

void XiBrButtonContainerImp::OnStoreValue(const XiValue& value) {
  XiBrContextImp* context = XiBrContextOf(*this);
  // An empty value handle is not stored, so the bound variable or field keeps what it had.
  if (context && binding_.GetExpression() && value)
    (void)binding_.EvaluateInto(*context, value); // a binding that yields nothing stores nothing
}

bool XiBrButtonContainerImp::OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  return XiBrMergeBoundValue(binding_, column_, current, read, stored, XiBrContextOf(*this),
                             [this] { ShowBoundValue(); });
}
