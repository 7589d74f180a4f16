// The data-entry field's events: the focus entering and leaving (where the
// text is stored), typed keys (the null key, typing into the drop-down
// button, the validator's key filter and the navigation sequences, the
// typing limit), the drop-down button and typed changes.
#include "client/browser/controls/XiBrField.h"

#include "client/browser/XiBrBeep.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "host/native/XinApp.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "xi/XiObject.h"

namespace {

//! Keys that a full field still lets through: cursor keys, the control-cursor pair, Delete, Backspace, Esc.
bool PassesFullField(int32_t code) {
  return (code >= 301 && code <= 310) || code == 313 || code == 314 || code == 127 || code == 8 || code == 27;
}

constexpr int32_t kEscape = 27;
// The description's element and its parts.
constexpr int32_t kTypeId = 3122;
constexpr int32_t kIdElement = 1050;
constexpr int32_t kValueElement = 1028;
constexpr int32_t kPromptElement = 1562;

} // namespace

XiHandle<XiHookImp> XiBrFieldImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrFieldHookImp(this));
  return XiResFieldImp::MakeHook(hookClass);
}

bool XiBrFieldImp::AcceptInput(const XiControl* leavingTo, int32_t leaveCode) {
  if (accepting_)
    return true;
  accepting_ = 1;
  const bool accepted = TakeInput(leavingTo, leaveCode);
  accepting_ = 0;
  return accepted;
}

bool XiBrFieldImp::TakeInput(const XiControl* leavingTo, int32_t leaveCode) {
  if (!pendingText_.IsEmpty()) {
    SetText(pendingText_);
    pendingText_ = XiString();
  }
  const bool edited = modified_ != 0;
  if (!StoreText(false, leaveCode))
    return false;
  if (leavingTo && leaveCheck_ && context_ &&
      !leaveCheck_->Run({XiHandle<XiImp>(leavingTo->Get()), leaveCode}, *context_))
    return false;
  UpdateColors();
  modified_ = 0;
  // Once this event is handled the application brings what follows the stored value up to date
  // (lists whose conditions read it, other fields showing it).
  if (edited)
    XinMainWindowUserEventPost();
  return true;
}

bool XiBrFieldImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  if (!AcceptInput(&event.control, event.code))
    return false;
  if (!XiResFieldImp::OnFocusLeave(event))
    return false;
  if (context_)
    context_->SetEditField(XiResVariable());
  return true;
}

bool XiBrFieldImp::OnFocusEnter(const XiControl& control) {
  if (!XiResFieldImp::OnFocusEnter(control))
    return false;
  // The edited field is the variable the value expression names, when it names one.
  const XiExpr& expression = valueArgument_.GetExpression();
  if (context_ && expression && expression->IsVariable()) {
    const XiExprVariable variable = expression->GetVariable(*context_);
    if (variable && variable->IsKindOf(XiResVariableImp::StaticClassId()))
      context_->SetEditField(XiResVariable(static_cast<XiResVariableImp*>(variable.Get())));
  }
  return true;
}

void XiBrFieldImp::OnButton(const XiControl&) {
  if (buttonActions_ && context_)
    (void)buttonActions_->Execute(*context_, XiValue());
}

bool XiBrFieldImp::OnChar(const XiControl&, XiCharEvent& event) {
  if (event.code == XiBrNullKey() && nullable_ && !IsReadOnly()) {
    if (StoreText(true, 0))
      modified_ = 0;
    return false;
  }
  if (!pendingText_.IsEmpty()) {
    if (event.code != kEscape)
      SetText(pendingText_);
    pendingText_ = XiString();
  }
  if (keyPressesButton_ && XiBrIsPrintableKey(event.code) &&
      XiBrPressOpensWindow(GetNativeWindow(), event, [this] { OnButton(XiControl(this)); }))
    return false;
  if (validator_ && !FilterKey(event))
    return false;
  if (limitTyping_ && (!validator_ || !validator_->LimitsTyping()) && textSize_ > 0 &&
      GetText().GetLength() >= textSize_ && !PassesFullField(event.code) && !PassesEnter(event.code)) {
    int32_t start = 0, end = 0;
    // A full field beeps whatever the application says: its setting governs only a refused text.
    if (!(GetSelection(start, end) && start < end)) {
      XiBrBeep();
      return false;
    }
  }
  return true;
}

bool XiBrFieldImp::FilterKey(XiCharEvent& event) {
  // The validator may change the key (its case) or take it itself (a template lays it out).
  int32_t key = event.code;
  const bool accepted = validator_->FilterKey(IsReadOnly(), key);
  event.code = key;
  if (accepted)
    return true;
  // A key refused inside a navigation sequence ("-", "." or ".." typed) still reaches the
  // field, so that the sequence can end with Enter; after "-" or "." the text as it was
  // comes back at the next key or when the field is left.
  const int32_t state = GetXiObject() ? GetXiObject()->mark : 0;
  if (state == 2 || state == 3)
    pendingText_ = GetText();
  return state == 2 || state == 3 || state == 4;
}

bool XiBrFieldImp::PassesEnter(int32_t code) {
  if (code != 13 && code != 10)
    return false;
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf && itf->GetEnterOption();
}

void XiBrFieldImp::OnChanged(const XiControl&) { modified_ = 1; }

bool XiBrFieldImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, popupMenuName_); }

void XiBrFieldImp::OnContextClick(XiPointEvent& event) {
  if (!XiBrShowContextMenu(*this, popupMenuName_, &event.point))
    XiResFieldImp::OnContextClick(event);
}

bool XiBrFieldImp::WriteDescription(XiResElementWriter& writer) {
  const XiValue value = valueArgument_.GetExpression() && context_ ? valueArgument_.Evaluate(*context_, false) : XiValue();
  return WriteDescribed(writer, kTypeId, value);
}

bool XiBrFieldImp::WriteDescribed(XiResElementWriter& writer, int32_t typeId, const XiValue& value) {
  if (!writer.BeginById(typeId))
    return false;
  // The value elements are not ended: End closes the open composite, the field's own element.
  bool written = writer.BeginById(kIdElement) && writer.AddValue(XiValue::InitFromLong(GetId()));
  if (written && value)
    written = writer.BeginById(kValueElement) && writer.AddValue(value);
  if (written && GetLabel())
    written = writer.BeginById(kPromptElement) && writer.AddValue(XiValue::InitFromText(GetLabel()->GetText().GetText()));
  return writer.End(typeId) && written;
}
