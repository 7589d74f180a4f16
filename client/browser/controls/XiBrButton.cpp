/*
 * The run-time push button: it runs script actions when pressed, shows a text and a tooltip
 * computed from expressions, and can open a popup menu and accept drops. Make reads these parts
 * from the resource and OnBind ties them to the window's context. OnRefresh then shows both texts,
 * and OnValueChanged shows again those that depend on a changed variable. Methods that need the
 * context fetch it anew and do nothing without one.
 */
#include "client/browser/controls/XiBrButton.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrButtonImp)
XI_DEFINE_IDENTITY(XiBrButtonHookImp)
static_assert(sizeof(XiBrButtonHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

void XiBrButtonImp::Register(int32_t controlTypeId) {
  // The same maker goes into two lists, so the button is made alike whether it is asked for as a
  // button or as a control in general.
  RegisterResButtonFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrButtonImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                               const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  return MakeResRead(result, reader, new XiBrButtonImp(),
                     [&](XiBrButtonImp& button) { return button.ReadProperty(reader, scope); });
}

bool XiBrButtonImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case xi_br_props::kActions: XiResActionGroup::Create(actions_, reader, scope); return true;
  case xi_br_props::kText:
    XiBrReadFoldedArgument(reader, text_, *scope, [this](const XiString& text) { ShowText(text); });
    return true;
  case xi_br_props::kToolTip:
    XiBrReadFoldedArgument(reader, toolTip_, *scope, [this](const XiString& text) { ShowToolTip(text); });
    return true;
  case xi_br_props::kPopupMenu: menuName_ = reader.GetName(); return true;
  // A repeated property replaces the drop information read before it.
  case xi_br_props::kDragAndDrop: drop_ = XiBrDropInfo(new XiBrDropInfoImp(reader, scope)); return true;
  default: return XiResButtonImp::ReadProperty(reader);
  }
}

XiHandle<XiHookImp> XiBrButtonImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrButtonHookImp(this));
  return XiResButtonImp::MakeHook(hookClass);
}

void XiBrButtonImp::OnButton(const XiControl&) {
  // The actions may remove the button from its window; this handle keeps the object alive until
  // the method ends and is also the sender passed to the framework.
  const XiControl hold(this);
  if (!XiBrRunEventActions(*this, actions_, true))
    return; // the actions removed the button or closed its window
  // Tested after the actions, because they may have hidden or disabled the button.
  if (IsShown() && IsEnabled())
    (void)SetFocus(false); // a refused move leaves the focus where it is
  XiResButtonImp::OnButton(hold);
}

bool XiBrButtonImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, menuName_); }

void XiBrButtonImp::OnContextClick(XiPointEvent& event) {
  // The framework gets the click only when no menu was shown, for instance to handle it in its
  // default way.
  if (!XiBrShowContextMenu(*this, menuName_, &event.point))
    XiResButtonImp::OnContextClick(event);
}

bool XiBrButtonImp::OnDragOver(XiDragEvent& event) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!drop_ || !context || !GetRect().ContainsPoint(event.point))
    return false;
  // The answer says whether the data may be dropped, the return value that the button dealt with
  // the event. A refused drag inside the rectangle gives answer 0 and still returns true.
  event.answer = drop_->DragOver(event, *context) ? 1 : 0;
  return true;
}

bool XiBrButtonImp::OnDrop(XiDragEvent& event) {
  XiBrContextImp* context = XiBrContextOf(*this);
  // The same three conditions as in OnDragOver, so a drop is taken in the same place where the
  // drag was answered.
  if (!drop_ || !context || !GetRect().ContainsPoint(event.point))
    return false;
  drop_->Drop(event, *context);
  return true;
}

void XiBrButtonImp::OnDragLeave() {
  // The current drop is not kept per button, so a button without drop information leaves it alone.
  if (drop_)
    XiBrDropInfoImp::ClearCurrentDrop();
  XiResButtonImp::OnDragLeave();
}

void XiBrButtonImp::OnBind(XiBrContextImp& context) {
  actions_.BindIfSet(context);
  XiBrBindArgument(text_, context);
  if (drop_)
    drop_->Bind(context);
  XiBrBindArgument(toolTip_, context);
}

void XiBrButtonImp::OnRefresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  XiBrShowArgument(text_, *context, true, [this](const XiString& text) { ShowText(text); });
  XiBrShowArgument(toolTip_, *context, true, [this](const XiString& text) { ShowToolTip(text); });
}

void XiBrButtonImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  // The two texts are tested separately: a change that only the tooltip depends on does not
  // evaluate the button's text again.
  if (XiBrDependsOn(text_, changes, *context))
    XiBrShowArgument(text_, *context, false, [this](const XiString& text) { ShowText(text); });
  if (XiBrDependsOn(toolTip_, changes, *context))
    XiBrShowArgument(toolTip_, *context, false, [this](const XiString& text) { ShowToolTip(text); });
}

void XiBrButtonImp::OnWriteState(XiResElementWriter& writer) {
  XiBrWriteState(writer, kTypeId, *this, text_, [] {});
}
