/*
 * Runs one of several action groups, chosen by comparing a selector with the values of each case.
 * Reading fills the selector, the cases in their order and an optional default group; Bind then
 * resolves names and normalizes expressions in place, ahead of Execute. Execute evaluates the
 * selector once and asks the cases in turn: the first match runs its body alone, and the default
 * runs when none matches. While a case is tested, an error already pending in the context is set
 * aside, so that the case's own failures can be told apart.
 */
#include "script/actions/XiResActionSwitch.h"

#include "script/actions/XiResActionFlow.h"

XI_DEFINE_IDENTITY(XiResActionSwitchImp)

// Case -----------------------------------------------------------------------------

XiResActionSwitchCase::XiResActionSwitchCase(const XiResActionSwitchCase& other)
    : body_(other.body_.CloneGroup()), errorSink_(other.errorSink_), reference_(other.reference_) {
  // Expressions are cloned because Bind replaces them and evaluation leaves values in them. Empty
  // slots are copied as empty. The error sink and the origin are shared with the source.
  for (int32_t index = 0; index < other.values_.Count(); ++index) {
    const XiExpr& value = *other.values_.SlotAt(index);
    values_.Append(value ? value->Clone() : XiExpr());
  }
}

void XiResActionSwitchCase::ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // Kept for run time: Matches reports a failing value here, with the place the case was read
  // from.
  errorSink_ = reader.GetErrorSink();
  reference_ = reader.GetOrigin();
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // Values add up, so one case can list several; any one of them is enough to match.
    case kValueId: values_.Append(reader.GetExpression()); break;
    case kBodyId: XiResActionGroup::Create(body_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

void XiResActionSwitchCase::Bind(XiExprContextImp& context) {
  body_.BindIfSet(context);
  // No maker, or one that gives no resolver, is allowed: names then stay unresolved, but the
  // values are still normalized.
  const XiResNameResolverMaker maker = GetNameResolverMaker();
  const XiResNameResolver resolver = maker ? maker(context) : XiResNameResolver();
  for (int32_t index = 0; index < values_.Count(); ++index) {
    // A reference into the list, so the assignments below replace the stored expression.
    XiExpr& value = *values_.SlotAt(index);
    if (!value)
      continue;
    if (resolver)
      value = value->ResolveNames(*resolver);
    // Tested again because resolving may leave the slot empty; Matches skips such a slot.
    if (value)
      value = value->Normalize();
  }
}

bool XiResActionSwitchCase::Matches(const XiValue& selector, XiExprContextImp& context) {
  // An error pending before the case is put back afterwards, so that it is
  // not reported as a failure of this case's values.
  const XiExprErrorSink sink = context.GetErrorSink();
  const int32_t pendingCode = sink->GetCode();
  const XiString pendingMessage = pendingCode != 0 ? sink->GetMessage() : XiString();
  // Cleared so that HasError further down speaks of this case's values alone.
  if (pendingCode != 0)
    sink->Clear();

  bool matched = false;
  for (int32_t index = 0; index < values_.Count() && !matched; ++index) {
    const XiExpr& expression = *values_.SlotAt(index);
    // An expression that is empty or fails its check is passed over, and the next value gets its
    // turn.
    if (!expression || !expression->Check(XiExprErrorSink()))
      continue;
    const XiValue value = expression->Evaluate(context);
    // The expression lets go of its values after each evaluation; the result is held separately
    // for the comparison.
    expression->ReleaseValues();
    matched = value && selector->Compare(*value, kNullsFirst) == 0;
  }
  // Reached when no value matched: a failed value is reported once and counts as no match, so the
  // switch goes on to the next case.
  if (!matched && sink->HasError()) {
    if (errorSink_) {
      const XiString message = sink->GetMessage();
      (void)errorSink_->Report(kScriptRunErrorCode,
                               reference_ ? reference_->Describe(message) : message);
    }
    sink->Clear();
  }
  if (pendingCode != 0 && !sink->HasError())
    (void)sink->Report(pendingCode, pendingMessage); // put back; the answer does not matter
  return matched;
}

// The first answer other than 0 ends the search and is passed on unchanged; the values are asked
// before the body.
int32_t XiResActionSwitchCase::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                         XiResVariableContextImp* scope) const {
  for (int32_t index = 0; index < values_.Count(); ++index) {
    const XiExpr& value = *values_.SlotAt(index);
    if (!value)
      continue;
    if (const int32_t answer = value->DependsOn(list, context, scope); answer != 0)
      return answer;
  }
  return body_.DependsOnIfSet(list, context, scope);
}

// Switch ---------------------------------------------------------------------------

XiResActionSwitchImp::XiResActionSwitchImp(const XiResActionSwitchImp& other)
    : XiResActionImp(other), selector_(other.selector_), cases_(other.cases_),
      default_(other.default_.CloneGroup()) {}

XiResAction XiResActionSwitchImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  auto* statement = new XiResActionSwitchImp();
  // The handle takes the new object before reading starts, and it is returned even when reading
  // stops early.
  const XiResAction action(statement);
  statement->ReadFrom(reader, scope);
  return action;
}

void XiResActionSwitchImp::ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kSelectorId: selector_.ReadFrom(reader); break;
    case kCaseId:
      // Added first and filled in place, so a case whose reading breaks off stays in the list;
      // without values it cannot match.
      cases_.emplace_back();
      cases_.back().ReadFrom(reader, scope);
      break;
    // Held apart from the cases, so its position among them in the source makes no difference.
    case kDefaultId: XiResActionGroup::Create(default_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

int32_t XiResActionSwitchImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                        XiResVariableContextImp* scope) {
  if (const int32_t answer = selector_.DependsOn(list, context, scope); answer != 0)
    return answer;
  for (const XiResActionSwitchCase& entry : cases_) {
    if (const int32_t answer = entry.DependsOn(list, context, scope); answer != 0)
      return answer;
  }
  return default_.DependsOnIfSet(list, context, scope);
}

void XiResActionSwitchImp::Bind(XiExprContextImp& context) {
  // A selector that cannot be bound is emptied, so that Execute does not work with a half-bound
  // expression. The cases and the default are bound regardless.
  if (!selector_.Bind(context))
    selector_.SetExpression(XiExpr());
  for (XiResActionSwitchCase& entry : cases_)
    entry.Bind(context);
  default_.BindIfSet(context);
}

XiResActionStatus XiResActionSwitchImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  if (!selector_.IsValid())
    return XiResActionStatus::Normal;
  const XiValue selector = selector_.Evaluate(context, false);
  // Without a selector value not even the default runs.
  if (!selector)
    return XiResActionStatus::Normal; // the failed evaluation was reported; nothing runs
  // With selector 2 and cases {1, 2} and {2, 3}, the first body runs and the second case's values
  // are not evaluated. A matching case without a body runs nothing and does not fall back to the
  // default.
  for (XiResActionSwitchCase& entry : cases_) {
    if (entry.Matches(selector, context))
      return entry.GetBody().ExecuteIfSet(context, result);
  }
  return default_.ExecuteIfSet(context, result);
}

// Goes through the copy constructors, which clone the case values and action groups, so binding
// the copy leaves this switch's own as they are.
XiResAction XiResActionSwitchImp::Clone() const {
  return XiResAction(new XiResActionSwitchImp(*this));
}
