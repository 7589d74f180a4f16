// The data-entry field's value: shown when the window opens and whenever
// what it depends on changes, coloured and made read-only by its
// expressions, merged with a record that another update stored, and typed
// text written back, with the change actions that may refuse it.
#include "client/browser/controls/XiBrField.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrBeep.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrFieldTextControl.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/controls/XiBrTypedText.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbColumn.h"
#include "core/XiStringTableList.h"
#include "core/XiDateTime.h"
#include "framework/app/XiApplication.h"
#include "host/services/XinDialogs.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

//! The colour kinds by slot (text, background, 4, 5, 6, 8).
constexpr int32_t kColourKinds[] = {0, 1, 4, 5, 6, 8};
constexpr int32_t kBackgroundKind = 1;
constexpr int32_t kUnitsPerCharacter = 8;

//! A refused store: the target takes the previous value back and counts as not assigned.
void TakeBack(const XiValue& target, const XiValue& old) {
  target->CopyFrom(*old);
  target->ClearAssigned();
}

// A leave with one of these codes gets past a missing required value: StoreText then answers true
// without changing the value, instead of holding the focus.
bool IsNavigationLeave(int32_t leaveCode) {
  for (const int32_t code : XiBrFieldImp::kLeaveCodes) {
    if (code == leaveCode)
      return true;
  }
  return false;
}

bool DependsOn(const XiResActionArgument& argument, const XiVariableList& changes, XiBrContextImp& context) {
  return argument.GetExpression() && argument.DependsOn(changes, context, &context) != 0;
}

} // namespace

void XiBrFieldImp::ShowValue(const XiValue& value) {
  SetText(value ? value.AsString() : XiString());
}

void XiBrFieldImp::MakeValidator() {
  // The callers test validation_ first. The old validator goes before the new one is asked for,
  // and callers that need one test validator_ again afterwards.
  validator_.Clear();
  validation_->CreateValidator(validator_, XiDbTextControl(new XiBrFieldTextControlImp(*this)));
}

void XiBrFieldImp::TakeDomainValidation(const XiValue& value) {
  // A validation the field already has wins over the one of the value's domain.
  if (validation_ || !value)
    return;
  const XiValueType& type = value->GetType();
  if (type && type->IsKindOf(XiDbDomainImp::StaticClassId()))
    validation_ = static_cast<XiDbDomainImp&>(*type).GetValidation();
}

// Shows the value through the validator when there is one, else as plain text. Open passes renew
// as false and keeps a validator that ChangeFormat made earlier; RefreshValue passes true, since
// the validation may depend on what changed.
void XiBrFieldImp::ShowValidated(const XiValue& value, bool renew) {
  if (!validation_ || !value || !context_) {
    ShowValue(value);
    return;
  }
  validation_->Bind(*context_);
  if (const int32_t length = validation_->GetDisplayLength(); length > 0)
    ApplyTextSize(length);
  if (renew || !validator_)
    MakeValidator();
  if (!validator_) {
    ShowValue(value);
    return;
  }
  validator_->ShowValue(value);
  // Told after each showing, because a renewed validator has not heard it yet. OnChar leaves the
  // length check to a validator that limits typing itself.
  if (limitTyping_)
    validator_->SetLimitTyping(true);
}

void XiBrFieldImp::ChangeFormat(const XiHandle<XiImp>& format) {
  TakeDomainValidation(GetTargetValue());
  if (validation_ && !validator_)
    MakeValidator();
  if (validator_ && format && format->IsKindOf(XiDbValidateFormatImp::StaticClassId()))
    (void)validator_->ApplyFormat(XiDbValidateFormat(static_cast<XiDbValidateFormatImp*>(format.Get())));
}

void XiBrFieldImp::Open() {
  if (!context_)
    return;
  const XiExpr& expression = valueArgument_.GetExpression();
  // A computed value has no variable to store into, so it is shown read-only. Its size is the
  // longer of kComputedTextSize and the text: where 50 characters is the longer, the size is 50
  // and the width 50 * 8 = 400 units. Explicit settings stay.
  if (expression && !expression->IsVariable()) {
    const XiString text = valueArgument_.Evaluate(*context_, false).AsString();
    const int32_t size = std::max(XiBrFieldImp::kComputedTextSize, text.GetLength());
    if (!(explicitSettings_ & kExplicitTextSize))
      SetTextSize(size);
    if (!(explicitSettings_ & kExplicitWidth))
      SetFieldWidth(size * kUnitsPerCharacter);
    SetText(text);
    SetReadOnly(true);
  }
  const XiValue target = GetTargetValue();
  if (target) {
    // The type can only take the permission for null away, never grant it.
    if (nullable_)
      nullable_ = target->GetType()->GetStartsNull() ? 1 : 0;
    TakeDomainValidation(target);
    ShowValidated(target, false);
  }
  // Cleared after the showing, so that a change notice raised by it does not count as an edit.
  modified_ = 0;
  UpdateColors();
  // Constant colours are applied once; their expressions are no longer needed.
  for (size_t slot = 0; slot < colours_.size(); ++slot) {
    XiResActionArgument& colour = colours_[slot];
    if (!colour.GetExpression() || !colour.GetExpression()->IsConstant())
      continue;
    // UpdateColors chooses the background anew each time, so a constant one must live on in
    // backColor_ once its expression is gone. The other constant colours were applied by the call
    // above and need no copy.
    if (slot == kBack)
      backColor_ = XiColor(static_cast<uint32_t>(colour.Evaluate(*context_, false).AsLong()));
    colour.SetExpression(XiExpr());
  }
  if (nullBackArgument_.GetExpression() && nullBackArgument_.GetExpression()->IsConstant()) {
    nullBackColor_ = XiColor(static_cast<uint32_t>(nullBackArgument_.Evaluate(*context_, false).AsLong()));
    nullBackArgument_.SetExpression(XiExpr());
  }
  ShowPrompt();
  // A constant prompt is shown once; only prompts that can change are evaluated again.
  if (LabelArgument().GetExpression() && LabelArgument().GetExpression()->IsConstant())
    LabelArgument().SetExpression(XiExpr());
  ApplyReadOnlyAndTooltip(true);
  UpdateWriteProtection();
}

XiString XiBrFieldImp::PromptText() {
  XiResActionArgument& prompt = LabelArgument();
  // A constant prompt's expression is dropped once shown: its label holds the text for good.
  if (!prompt.GetExpression() && GetLabel())
    return GetLabel()->GetText();
  const XiString text = prompt.GetExpression() && context_ ? prompt.Evaluate(*context_, false).AsString() : XiString();
  const int32_t number = GetSecondaryId();
  if (number == -1)
    return text;
  const XiApplication* application = XiApplication::Instance();
  // With the text "Name" and the number 12, style 0 gives "(12) Name"; another style, or no
  // application, gives "Name (12)". The number -1 stands for none.
  const bool numberFirst = application && application->GetNumberingStyle() == 0;
  XiString result;
  if (numberFirst)
    return result.Format("(%d) %s", number, text.GetText());
  return result.Format("%s (%d)", text.GetText(), number);
}

void XiBrFieldImp::ShowPrompt() {
  if (LabelArgument().GetExpression() && GetLabel())
    GetLabel()->SetText(PromptText());
}

// Works only for a value expression that is a variable with a dotted field name; otherwise the
// write protection stays as it was.
void XiBrFieldImp::UpdateWriteProtection() {
  const XiExpr& expression = valueArgument_.GetExpression();
  if (!context_ || !expression || !expression->IsVariable())
    return;
  const XiString name = GetFieldName();
  const char* dot = std::strchr(name.GetText(), '.');
  if (!dot)
    return;
  // The part before the dot names the row: for "ORDERS.CITY" the row looked up is "ORDERS".
  const XiDbAccessRow row =
      context_->FindFieldByName(XiString(std::string(name.GetText(), dot).c_str()));
  const XiDbTableImp* table = row ? row->GetTable() : nullptr;
  if (!table || !table->GetDatabase())
    return;
  writeProtected_ = table->GetDatabase()->IsWriteProtected() ? 1 : 0;
  SetAttribute256(readOnlyRequested_ || writeProtected_);
}

void XiBrFieldImp::Activate(XiBrContextImp& context) {
  const XiValue target = GetTargetValue();
  if (target && context.HoldsValue(*target))
    RefreshValue();
}

// Needs context_, which both callers have tested. Open passes true, so constants are applied once
// and dropped; RefreshValue passes false and evaluates what is left.
void XiBrFieldImp::ApplyReadOnlyAndTooltip(bool dropConstant) {
  if (readOnlyArgument_.GetExpression()) {
    SetReadOnly(readOnlyArgument_.Evaluate(*context_, false).AsBool());
    if (dropConstant && readOnlyArgument_.GetExpression()->IsConstant())
      readOnlyArgument_.SetExpression(XiExpr());
  }
  if (tooltipArgument_.GetExpression()) {
    SetToolTip(tooltipArgument_.Evaluate(*context_, false).AsString());
    if (dropConstant && tooltipArgument_.GetExpression()->IsConstant())
      tooltipArgument_.SetExpression(XiExpr());
  }
}

void XiBrFieldImp::RefreshValue() {
  // Set ahead of the guards, so that StoreText learns of a refresh during the change actions even
  // when this call goes no further.
  refreshedDuringChange_ = 1;
  // A refused change leaves the typed text in place while the other windows catch up.
  if (!context_ || !GetXiObject() || updatingAllWindows_)
    return;
  XiValue value = GetTargetValue();
  if (!value && valueArgument_.GetExpression())
    value = valueArgument_.Evaluate(*context_, false);
  ShowValidated(value, true);
  // The XI field gives its text engine no owner flag, so the scroll position is not set back here.
  UpdateColors();
  ApplyReadOnlyAndTooltip(false);
  // The typed text has just been replaced by the value, so nothing is left to store.
  modified_ = 0;
  ShowPrompt();
}

void XiBrFieldImp::Refresh(const XiVariableList& changes) {
  if (!context_)
    return;
  bool depends = DependsOn(valueArgument_, changes, *context_) || DependsOn(nullBackArgument_, changes, *context_) ||
                 DependsOn(readOnlyArgument_, changes, *context_) || DependsOn(tooltipArgument_, changes, *context_);
  for (const XiResActionArgument& colour : colours_)
    depends = depends || DependsOn(colour, changes, *context_);
  // A field of a column follows a change of that column, whichever variable announced it.
  depends = depends || changes.ContainsValueOf(GetTargetValue());
  depends = depends || (validation_ && validation_->DependsOn(changes, *context_));
  // RefreshValue shows the prompt as well, so the prompt is handled alone only when nothing else
  // depends on the changes.
  if (depends)
    RefreshValue();
  else if (DependsOn(LabelArgument(), changes, *context_))
    ShowPrompt();
}

// Calls the base class, because this class's own SetColor drops the expression of the colour it
// sets, and the colour would then stop following its variables.
void XiBrFieldImp::ApplyColour(ColourSlot slot) {
  XiResActionArgument& colour = colours_[static_cast<size_t>(slot)];
  if (colour.GetExpression())
    XiResFieldImp::SetColor(kColourKinds[slot],
                            XiColor(static_cast<uint32_t>(colour.Evaluate(*context_, false).AsLong())));
}

void XiBrFieldImp::UpdateColors() {
  if (!context_)
    return;
  ApplyColour(kText);
  ApplyColour(kColour5);
  ApplyColour(kColour6);
  const XiValue value = valueArgument_.GetExpression() ? valueArgument_.Evaluate(*context_, false) : XiValue();
  XiColor back = backColor_;
  // The null background comes first, then the background expression, then the fixed backColor_.
  // Each colour is worked out from the present value, so the null background disappears once the
  // value no longer calls for it.
  if (hasNullBackColor_ && ShowsNullBackground(value)) {
    back = nullBackArgument_.GetExpression()
               ? XiColor(static_cast<uint32_t>(nullBackArgument_.Evaluate(*context_, false).AsLong()))
               : nullBackColor_;
  } else if (colours_[kBack].GetExpression()) {
    back = XiColor(static_cast<uint32_t>(colours_[kBack].Evaluate(*context_, false).AsLong()));
  }
  // Without any background of its own the field keeps the interface's.
  if (back.Value() != XiColor::kDefault)
    XiResFieldImp::SetColor(kBackgroundKind, back);
  ApplyColour(kColour4);
  ApplyColour(kColour8);
}

// A colour set directly replaces its expression for good; otherwise the next UpdateColors would
// overwrite it. The kind is matched through the table, not used as an index: kind 5 is slot 3.
void XiBrFieldImp::SetColor(int32_t kind, XiColor color) {
  for (size_t slot = 0; slot < colours_.size(); ++slot) {
    if (kColourKinds[slot] == kind)
      colours_[slot].SetExpression(XiExpr());
  }
  if (kind == kBackgroundKind)
    backColor_ = color;
  XiResFieldImp::SetColor(kind, color);
}

// The request is kept apart from the write protection, so that either one alone holds the field
// read-only and UpdateWriteProtection can combine them again.
void XiBrFieldImp::SetReadOnly(bool flag) {
  readOnlyRequested_ = flag ? 1 : 0;
  SetAttribute256(flag || writeProtected_);
}

// Compares three states of the column: as read, as stored by the other update, and as edited here.
// With 5 read and 7 stored, an edited value of 5 becomes 7 unasked, 6 brings the question, and 7
// stays. The answer is false on every path; the effect is in the target and the read row.
bool XiBrFieldImp::MergeStoredRow(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  if (columnIndex_ < 0 || columnIndex_ >= current.GetColumnCount() || columnIndex_ >= read.GetColumnCount() ||
      columnIndex_ >= stored.GetColumnCount())
    return false;
  const XiValue target = GetTargetValue();
  // The same value object is required, not an equal value: only a field bound to this very column
  // of the current row takes part.
  if (!target || target.Get() != current.ColumnAt(columnIndex_)->GetValue().Get())
    return false;
  const XiValue readValue = read.ColumnAt(columnIndex_)->GetValue();
  const XiValue storedValue = stored.ColumnAt(columnIndex_)->GetValue();
  if (readValue->Compare(*storedValue, kNullsFirst) == 0)
    return false;
  // Without an edit of its own the field follows the stored record; with one the user chooses.
  if (readValue->Compare(*target, kNullsFirst) == 0 || (storedValue->Compare(*target, kNullsFirst) != 0 &&
                                                         AsksToTakeStored(*target, *storedValue))) {
    target->CopyFrom(*storedValue);
    RefreshValue();
  }
  // Done whichever value was kept, so that the next merge compares against this stored state and
  // does not ask about the same change again.
  readValue->CopyFrom(*storedValue);
  return false;
}

bool XiBrFieldImp::AsksToTakeStored(const XiValueImp& edited, const XiValueImp& stored) {
  XiApplication* application = XiApplication::Instance();
  if (!application)
    return false;
  XiString take, keep, question;
  (void)GetStringDefault(take, kMsgTakeStored, "Take the stored value");
  (void)GetStringDefault(keep, kMsgKeepEdit, "Keep my value");
  (void)GetStringDefault(question, kMsgStoredChanged,
                         "The value %s was changed meanwhile to %s. Which value do you keep?",
                         FormatValueForDisplay(XiValue::InitCopy(edited)).GetText(),
                         FormatValueForDisplay(XiValue::InitCopy(stored)).GetText());
  // Taking the stored value is the first button; a question dismissed with Esc or its close box answers
  // as the last one, so only a choice of the first replaces what the user typed.
  const XinDismissAnswersLast keepWhenDismissed;
  return application->Ask(take.GetText(), keep.GetText(), nullptr, "%s", question.GetText()) == kFirstButton;
}

// The false is for StoreText to return as its own answer. Behind IsNavigationLeave it is reached
// only when the leave is not a navigation one, so such a leave does not beep.
bool XiBrFieldImp::RefuseEntry() {
  if (XiBrFieldBeepsOnError())
    XiBrBeep();
  return false;
}

// Checks the text, writes it into the target, checks a required value, then runs the change
// actions. False means refused, which keeps the focus in the field. The callers clear modified_
// after a true answer.
bool XiBrFieldImp::StoreText(bool setNull, int32_t leaveCode) {
  const XiValue target = GetTargetValue();
  if (!target)
    return true;
  if (validator_ && !validator_->ValidateText())
    return RefuseEntry();
  // Read only after the validation, since a validator can change the text through its text
  // control.
  const XiString text = GetText();
  if (required_ && text.IsEmpty() && !setNull)
    return IsNavigationLeave(leaveCode) || RefuseEntry();
  // A separate copy, because the target is changed in place. It serves to take the value back and
  // to give the change actions the old value.
  const XiValue old = XiValue::InitCopy(*target);
  if (setNull) {
    target->SetNull(true);
    if (validator_)
      validator_->ShowValue(target);
    else
      ShowValue(target);
    // The null key counts as an edit even when nothing was typed; without this the change actions
    // below would be skipped.
    modified_ = 1;
  } else if (modified_ && validator_) {
    // The validator may put another value object into the handle. Its content is then copied, so
    // that the target stays the object the variable holds.
    XiValue read = target;
    validator_->ReadValue(read);
    if (read.Get() != target.Get())
      target->CopyFrom(*read);
    validator_->ShowValue(target);
    if (emptyIsNull_ && nullable_ && text.IsEmpty())
      target->SetNull(true);
  } else if (modified_) {
    if (!StoreTypedText(text, target)) {
      // A text the value's type cannot take: the value is taken back and counts as not assigned.
      TakeBack(target, old);
      return RefuseEntry();
    }
    if (emptyIsNull_ && nullable_ && text.IsEmpty())
      target->SetNull(true);
  }
  // Tests the stored value, not the text: a text that is not empty can still yield a missing
  // value, and the null key passed the earlier test.
  if (required_) {
    const bool missing = nullable_ ? target->IsNull() : target.AsString().IsEmpty();
    if (missing) {
      target->CopyFrom(*old);
      return IsNavigationLeave(leaveCode) || RefuseEntry();
    }
  }
  if (!changeActions_ || !modified_)
    return true;
  if (RunChangeActions(old, leaveCode))
    return true;
  TakeBack(target, old);
  // The typed text stays for the user to correct, but the colours follow the value, which is the
  // old one again.
  UpdateColors();
  if (refreshedDuringChange_)
    CatchUpKeepingTheTypedText();
  // A refresh during the actions may have cleared the flag. Set again, it makes the next attempt
  // store the text and run the actions once more.
  modified_ = 1;
  return false;
}

void XiBrFieldImp::CatchUpKeepingTheTypedText() {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  // While this is set, RefreshValue of this field stops at its guard, so the refresh cannot
  // replace the refused text.
  updatingAllWindows_ = 1;
  application->Refresh();
  updatingAllWindows_ = 0;
}

bool XiBrFieldImp::RunChangeActions(const XiValue& old, int32_t leaveCode) {
  // The actions may let go of the window and its controls; this keeps the field alive for the
  // members used after them.
  const XiControl hold(this);
  XiBrContextImp& scope = oldValueScope_ ? *oldValueScope_ : *context_;
  if (hasOldValueVariable_)
    (void)oldValueArgument_.EvaluateInto(scope, old);
  // Starts as true, so actions that return without giving a result accept the change.
  const XiValue result = XiValue::InitFromBool(1);
  // Reset just before the actions, so that StoreText sees only a refresh that happened while they
  // ran.
  refreshedDuringChange_ = 0;
  XiBrInterfaceImp* itf = context_->GetOwnerPointer();
  // With the check off, actions that select another tab do not ask the focus holder to let go
  // while its text is still being stored.
  if (itf)
    itf->SetFocusCheck(false);
  changeReason_ = leaveCode;
  const XiResActionStatus status = changeActions_->Execute(scope, result);
  changeReason_ = 0;
  if (itf)
    itf->SetFocusCheck(true);
  // An abort refuses the change, and so does a return whose result is false; any other ending
  // accepts it.
  return status != XiResActionStatus::Abort && !(status == XiResActionStatus::Return && !result.AsBool());
}
