/*
 * Gives a resource radio button a value of its own and keeps its check mark in step with the bound
 * value. Reading fills the expression arguments, OnBind resolves them in the window's context, and
 * OnRefresh then evaluates them, so these steps must run in that order. A click goes the other
 * way: OnButton writes value_ to the binding, hands it to the parent's hook and runs the actions.
 * value_, column_ and the two input flags are the state these paths share.
 */
#include "client/browser/controls/XiBrRadioButton.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrButtonContainer.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrRadioButtonImp)
XI_DEFINE_IDENTITY(XiBrRadioButtonHookImp)
static_assert(sizeof(XiBrRadioButtonHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

void XiBrRadioButtonImp::Register(int32_t controlTypeId) {
  RegisterResButtonFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrRadioButtonImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  return XiBrMakeStyledButton<XiBrRadioButtonImp>(result, reader, itf, GetDefaultStyle());
}

bool XiBrRadioButtonImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                      const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kValueId: valueExpression_.ReadFrom(reader); return true;
  // A text that folds to a constant is shown here and its argument emptied, so binding and
  // refreshing later pass over it.
  case xi_br_props::kText:
    XiBrReadFoldedArgument(reader, text_, *scope, [this](const XiString& text) { ShowText(text); });
    return true;
  case kCheckedId:
    // Makes OnRefresh keep the resource's check state instead of comparing with the binding.
    // ShowBoundValue does not look at this flag, so a later change of the binding still decides
    // the check.
    checkGiven_ = 1;
    (void)XiResRadioButtonImp::ReadProperty(reader, itf); // it takes the check state
    return true;
  case xi_br_props::kToolTip:
    XiBrReadFoldedArgument(reader, toolTip_, *scope, [this](const XiString& text) { ShowToolTip(text); });
    return true;
  case xi_br_props::kActions: XiResActionGroup::Create(actions_, reader, scope); return true;
  case xi_br_props::kBinding: binding_.ReadFrom(reader); return true;
  case xi_br_props::kPopupMenu: menuName_ = reader.GetName(); return true;
  default: return XiResRadioButtonImp::ReadProperty(reader, itf);
  }
}

XiHandle<XiHookImp> XiBrRadioButtonImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrRadioButtonHookImp(this));
  return XiResRadioButtonImp::MakeHook(hookClass);
}

// The request is remembered even while the data forbids input, so UpdateEditable can enable the
// button later without being asked again.
void XiBrRadioButtonImp::SetEnabled(bool enabled) {
  inputRequested_ = enabled ? 1 : 0;
  XiResRadioButtonImp::SetEnabled(enabled && inputAllowed_);
}

bool XiBrRadioButtonImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, menuName_); }

// Only an empty menu name reaches the base class; a named menu counts as handled.
void XiBrRadioButtonImp::OnContextClick(XiPointEvent& event) {
  if (!XiBrShowContextMenu(*this, menuName_, &event.point))
    XiResRadioButtonImp::OnContextClick(event);
}

void XiBrRadioButtonImp::OnButton(const XiControl&) {
  // Keeps the button alive to the end of the method, since the actions may remove it from its
  // window. They run last for the same reason.
  const XiControl hold(this);
  SetChecked(true);
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && binding_.GetExpression() && value_)
    (void)binding_.EvaluateInto(*context, value_); // a binding that yields nothing stores nothing
  // The parent gets the value even when the button has no binding of its own.
  if (const XiControl parent = GetParent()) {
    if (const XiBrHook hook = XiBrHookImp::Of(*parent))
      hook->StoreValue(value_);
  }
  (void)XiBrRunEventActions(*this, actions_, false);
}

// The container's answer comes first and serves as the fallback for the button's own binding. With
// a container that is not editable and a bound field in a writable database, inputAllowed_ goes to
// 0 and then back to 1: the binding wins.
void XiBrRadioButtonImp::UpdateEditable() {
  const XiControl parent = GetParent();
  if (parent && parent->IsKindOf(XiBrButtonContainerImp::StaticClassId()))
    inputAllowed_ = static_cast<const XiBrButtonContainerImp&>(*parent).IsEditable() ? 1 : 0;
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && column_ != -1)
    inputAllowed_ = XiBrBoundEditable(binding_, *context, inputAllowed_ != 0) ? 1 : 0;
  XiResRadioButtonImp::SetEnabled(inputAllowed_ && inputRequested_);
}

void XiBrRadioButtonImp::OnBind(XiBrContextImp& context) {
  XiBrBindArgument(text_, context);
  XiBrBindArgument(binding_, context);
  actions_.BindIfSet(context);
  XiBrBindArgument(valueExpression_, context);
  XiBrBindArgument(toolTip_, context);
}

// The order matters: ShowBoundValue compares against value_, and UpdateEditable consults the
// binding only once column_ is known.
void XiBrRadioButtonImp::OnRefresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  XiBrFindBoundColumn(binding_, *context, column_);
  XiBrShowArgument(text_, *context, true, [this](const XiString& text) { ShowText(text); });
  if (valueExpression_.GetExpression())
    value_ = valueExpression_.Evaluate(*context, false);
  if (checkGiven_)
    SetChecked(IsChecked());
  else
    ShowBoundValue();
  if (column_ != -1)
    UpdateEditable();
  XiBrShowArgument(toolTip_, *context, true, [this](const XiString& text) { ShowToolTip(text); });
}

void XiBrRadioButtonImp::ShowBoundValue() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!IsCreated() || !context)
    return;
  // Without a binding or a value the check state stays as it is. With both, a binding that yields
  // nothing unchecks the button.
  if (binding_.GetExpression() && value_) {
    const XiValue bound = binding_.Evaluate(*context, false);
    SetChecked(bound && bound->Compare(*value_, kNullsFirst) == 0);
  }
  XiBrShowArgument(text_, *context, false, [this](const XiString& text) { ShowText(text); });
  XiBrShowArgument(toolTip_, *context, false, [this](const XiString& text) { ShowToolTip(text); });
}

// The value expression is not among the triggers: value_ keeps what the last OnRefresh computed.
void XiBrRadioButtonImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && (XiBrDependsOn(binding_, changes, *context) || XiBrDependsOn(toolTip_, changes, *context) ||
                  XiBrDependsOn(text_, changes, *context)))
    ShowBoundValue();
}

// True reports a conflict. If the user had not changed the value, the stored one is taken over and
// the check mark is worked out again.
bool XiBrRadioButtonImp::OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  return XiBrMergeBoundValue(binding_, column_, current, read, stored, XiBrContextOf(*this),
                             [this] { ShowBoundValue(); });
}

void XiBrRadioButtonImp::OnWriteState(XiResElementWriter& writer) {
  XiBrWriteState(writer, kTypeId, *this, text_, [&] {
    if (IsChecked())
      (void)writer.BeginById(kCheckedId); // an element without a value
  });
}
