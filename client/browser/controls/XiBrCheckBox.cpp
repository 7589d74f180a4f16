/*
 * Keeps a check box, its bound value and its enabled state in step. Reading the resource fills the
 * expressions, binding ties them to the context, and opening evaluates the two state values before
 * either storing the resource's state or showing the bound one. A press toggles the state, stores
 * it and then runs the actions, while outside changes and merged records go through
 * ShowBoundValue, which does not write back. Writability and the program's wish are kept as
 * separate flags and combined whenever either changes.
 */
#include "client/browser/controls/XiBrCheckBox.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrButtonContainer.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrCheckBoxImp)
XI_DEFINE_IDENTITY(XiBrCheckBoxHookImp)
static_assert(sizeof(XiBrCheckBoxHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

void XiBrCheckBoxImp::Register(int32_t controlTypeId) {
  RegisterResButtonFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrCheckBoxImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                 const XiHandle<XiImp>& itf) {
  // The default style is fetched at each making, so replacing it affects boxes made afterwards.
  return XiBrMakeStyledButton<XiBrCheckBoxImp>(result, reader, itf, GetDefaultStyle());
}

bool XiBrCheckBoxImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                   const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case xi_br_props::kText:
    XiBrReadFoldedArgument(reader, text_, *scope, [this](const XiString& text) { ShowText(text); });
    return true;
  case xi_br_props::kToolTip:
    XiBrReadConstantArgument(reader, toolTip_, *scope, [this](const XiString& text) { ShowToolTip(text); });
    return true;
  case kCheckedValueId: checkedExpression_.ReadFrom(reader); return true;
  case kUncheckedValueId: uncheckedExpression_.ReadFrom(reader); return true;
  case xi_br_props::kBinding: binding_.ReadFrom(reader); return true;
  case kCheckedId:
    // The flag makes OnRefresh store this state instead of showing the bound value; the base still
    // has to read the state itself.
    checkGiven_ = 1;
    (void)XiResCheckBoxImp::ReadProperty(reader, itf); // it takes the check state
    return true;
  case xi_br_props::kActions: XiResActionGroup::Create(actions_, reader, scope); return true;
  case xi_br_props::kPopupMenu: menuName_ = reader.GetName(); return true;
  default: return XiResCheckBoxImp::ReadProperty(reader, itf);
  }
}

XiHandle<XiHookImp> XiBrCheckBoxImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrCheckBoxHookImp(this));
  return XiResCheckBoxImp::MakeHook(hookClass);
}

void XiBrCheckBoxImp::SetCheckedAndStore(bool checked) {
  SetChecked(checked);
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context || !binding_.GetExpression())
    return;
  // The state values are filled in OnRefresh. With a checked value of 5 and no unchecked one,
  // checking stores 5 and unchecking stores 0.
  const XiValue& given = checked ? checkedValue_ : uncheckedValue_;
  const XiValue value = given ? given : XiValue::InitFromLong(checked ? 1 : 0);
  (void)binding_.EvaluateInto(*context, value); // a binding that yields nothing stores nothing
}

void XiBrCheckBoxImp::SetEnabled(bool enabled) {
  // The wish is recorded even when the data forbids input. SetEnabled(true) on an unwritable box
  // leaves it disabled, and UpdateEditable enables it once writable_ becomes 1.
  enabledWanted_ = enabled ? 1 : 0;
  XiResCheckBoxImp::SetEnabled(enabled && writable_);
}

bool XiBrCheckBoxImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, menuName_); }

void XiBrCheckBoxImp::OnContextClick(XiPointEvent& event) {
  if (!XiBrShowContextMenu(*this, menuName_, &event.point))
    XiResCheckBoxImp::OnContextClick(event);
}

bool XiBrCheckBoxImp::ToggleAndStore() {
  SetCheckedAndStore(!IsChecked());
  return IsChecked();
}

void XiBrCheckBoxImp::RunActions() { (void)XiBrRunEventActions(*this, actions_, false); }

void XiBrCheckBoxImp::OnButton(const XiControl&) {
  // Keeps the box alive until the method returns, since storing or the actions may drop the last
  // other handle to it.
  const XiControl hold(this);
  (void)ToggleAndStore();
  RunActions(); // neither passed to the parent nor moving the focus
}

void XiBrCheckBoxImp::UpdateEditable() {
  // A box with a database column asks its own field; otherwise a parent button container decides.
  // With neither, the enabled state is left untouched.
  if (column_ != -1) {
    XiBrContextImp* context = XiBrContextOf(*this);
    if (!context || !binding_.GetExpression())
      return;
    writable_ = XiBrBoundEditable(binding_, *context, writable_ != 0) ? 1 : 0;
  } else {
    const XiControl parent = GetParent();
    if (!parent || !parent->IsKindOf(XiBrButtonContainerImp::StaticClassId()))
      return;
    writable_ = static_cast<const XiBrButtonContainerImp&>(*parent).IsEditable() ? 1 : 0;
  }
  // Calls the base directly: the override would record the combined result as the program's wish,
  // and a box once write-protected would stay disabled after the protection ended.
  XiResCheckBoxImp::SetEnabled(writable_ && enabledWanted_);
}

void XiBrCheckBoxImp::OnBind(XiBrContextImp& context) {
  XiBrBindArgument(text_, context);
  XiBrBindArgument(binding_, context);
  actions_.BindIfSet(context);
  XiBrBindArgument(checkedExpression_, context);
  XiBrBindArgument(uncheckedExpression_, context);
  XiBrBindArgument(toolTip_, context);
}

void XiBrCheckBoxImp::OnRefresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  XiBrFindBoundColumn(binding_, *context, column_);
  // Both state values must be ready before the check state is stored or shown below, as both paths
  // use them.
  if (checkedExpression_.GetExpression())
    checkedValue_ = checkedExpression_.Evaluate(*context, false);
  if (uncheckedExpression_.GetExpression())
    uncheckedValue_ = uncheckedExpression_.Evaluate(*context, false);
  XiBrShowArgument(text_, *context, true, [this](const XiString& text) { ShowText(text); });
  if (checkGiven_)
    SetCheckedAndStore(IsChecked()); // the resource's state wins over the bound value
  else
    ShowBoundValue();
  if (column_ != -1)
    UpdateEditable();
  XiBrShowArgument(toolTip_, *context, true, [this](const XiString& text) { ShowToolTip(text); });
}

void XiBrCheckBoxImp::ShowBoundValue() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!IsCreated() || !context)
    return;
  XiBrShowArgument(text_, *context, false, [this](const XiString& text) { ShowText(text); });
  const XiValue bound = binding_.GetExpression() ? binding_.Evaluate(*context, false) : XiValue();
  if (bound) {
    // Both tests run, the unchecked one last; a value that passes neither leaves the state.
    if (checkedValue_ ? bound->Compare(*checkedValue_, kNullsFirst) == 0 : bound.AsBool())
      SetChecked(true);
    if (uncheckedValue_ ? bound->Compare(*uncheckedValue_, kNullsFirst) == 0 : !bound.AsBool())
      SetChecked(false);
  }
  XiBrShowArgument(toolTip_, *context, false, [this](const XiString& text) { ShowToolTip(text); });
}

void XiBrCheckBoxImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  // Text and tooltip count too, because ShowBoundValue refreshes them along with the state. The
  // checked and unchecked expressions are not watched; they are evaluated in OnRefresh.
  if (context && (XiBrDependsOn(binding_, changes, *context) || XiBrDependsOn(toolTip_, changes, *context) ||
                  XiBrDependsOn(text_, changes, *context)))
    ShowBoundValue();
}

bool XiBrCheckBoxImp::OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  return XiBrMergeBoundValue(binding_, column_, current, read, stored, XiBrContextOf(*this),
                             [this] { ShowBoundValue(); });
}

void XiBrCheckBoxImp::OnWriteState(XiResElementWriter& writer) {
  XiBrWriteState(writer, kTypeId, *this, text_, [&] {
    // The element's presence is the state: an unchecked box writes none.
    if (IsChecked())
      (void)writer.BeginById(kCheckedId); // an element without a value
  });
}
