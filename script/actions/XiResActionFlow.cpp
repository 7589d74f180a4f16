/*
 * Runs the script language's flow statements by turning conditions and group results into status
 * codes that travel up through the enclosing groups. A statement is built from a node reader,
 * bound to a context and then executed; binding must come before execution, because a condition
 * that cannot be bound is dropped there. The single-argument statements share their reading,
 * binding and dependency code and differ in how they map the condition to a status. While and If
 * own action groups, so their copies clone those groups rather than share them. Break and Continue
 * do not jump: they return a status that the groups pass upward until a While takes it.
 */
#include "script/actions/XiResActionFlow.h"

#include "core/XiResVariableContext.h"

#include <typeinfo>

XI_DEFINE_IDENTITY(XiResActionConditionalImp)
XI_DEFINE_IDENTITY(XiResActionDoImp)
XI_DEFINE_IDENTITY(XiResActionAbortImp)
XI_DEFINE_IDENTITY(XiResActionBreakImp)
XI_DEFINE_IDENTITY(XiResActionContinueImp)
XI_DEFINE_IDENTITY(XiResActionWhileImp)
XI_DEFINE_IDENTITY(XiResActionIfImp)

namespace {

//! Reads the statement's node as its argument.
template <class Statement>
XiResAction MakeConditional(XiResNodeReader& reader) {
  Statement* statement = new Statement();
  // The handle takes hold of the statement before reading starts, while the typed pointer stays in
  // use for ReadFrom. The statement is returned whatever the reader met, so the caller gets a set
  // handle even for a badly formed node.
  const XiResAction action(statement);
  statement->ReadFrom(reader);
  return action;
}

//! Binds the argument; one that fails is cleared and counts as absent.
void BindOrClear(XiResActionArgument& argument, XiExprContextImp& context) {
  // Clearing the expression here is what lets execution go on without remembering the failure: Do
  // finds no expression to run, and a condition comes out as unusable.
  if (!argument.Bind(context))
    argument.SetExpression(XiExpr());
}

} // namespace

void AskPendingInput(XiExprContextImp& context) {
  // The address comparison is the cheap test and settles the plain class; IsKindOf then accepts
  // derived scopes. A context that is no scope at all must leave here, since the cast below is
  // unchecked.
  if (&typeid(context) != &typeid(XiResVariableContextImp) && !context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return;
  if (const XiResVariableContextImp* asked = static_cast<XiResVariableContextImp&>(context).AskedScope())
    (void)asked->AskOutermost(); // asked for its effect only
}

// A false answer has two meanings, a false condition or no usable one, so callers must look at
// usable as well. It is set on each path out, whatever the caller put in it.
bool EvaluateFlowCondition(XiResActionArgument& condition, XiExprContextImp& context, bool& usable) {
  bool flag = false;
  // The compiled form is tried first; when it answers, the validity check and the general
  // evaluation are both skipped.
  if (condition.RunCompiledCondition(flag)) {
    usable = true;
    return flag;
  }
  usable = condition.IsValid();
  if (!usable)
    return false;
  // An evaluation that yields no value (its failure has been reported by the
  // argument) leaves the condition unusable, like one that fails its check.
  const XiValue value = condition.EvaluateValid(context, false);
  usable = value.IsSet();
  // The test of usable comes first so that AsBool is not called on a value that was never set.
  return usable && value.AsBool();
}

// Statements with one argument ------------------------------------------------------

int32_t XiResActionConditionalImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                             XiResVariableContextImp* scope) {
  return argument_.DependsOn(list, context, scope);
}

void XiResActionConditionalImp::Bind(XiExprContextImp& context) { BindOrClear(argument_, context); }

XiResActionDoImp::XiResActionDoImp(const XiExpr& expression) { argument_.SetExpression(expression); }

XiResAction XiResActionDoImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return MakeConditional<XiResActionDoImp>(reader);
}

XiResActionStatus XiResActionDoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Asking is kept apart from the work because a group's plan puts the question itself and then
  // calls ExecuteAsked; calling Execute from there would ask twice for one statement.
  CheckPendingInput(context);
  return ExecuteAsked(context);
}

XiResActionStatus XiResActionDoImp::ExecuteAsked(XiExprContextImp& context) {
  // Evaluate runs only when the compiled form declined without running anything, so the
  // expression's effects happen once.
  if (argument_.GetExpression() && !argument_.RunCompiled(context))
    (void)argument_.Evaluate(context, false); // run for its effect; the value is dropped
  return XiResActionStatus::Normal;
}

XiResAction XiResActionDoImp::Clone() const { return XiResAction(new XiResActionDoImp(*this)); }

XiResAction XiResActionAbortImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return MakeConditional<XiResActionAbortImp>(reader);
}

XiResActionStatus XiResActionAbortImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  return ExecuteAsked(context);
}

XiResActionStatus XiResActionAbortImp::ExecuteAsked(XiExprContextImp& context) {
  bool usable = false;
  const bool condition = EvaluateFlowCondition(argument_, context, usable);
  // The sense is the reverse of Break and Continue: a condition of 0 gives Abort, a condition of 1
  // lets the script go on. Without the usable test, an absent condition, which also reads false,
  // would stop the script.
  return usable && !condition ? XiResActionStatus::Abort : XiResActionStatus::Normal;
}

XiResAction XiResActionAbortImp::Clone() const { return XiResAction(new XiResActionAbortImp(*this)); }

XiResAction XiResActionBreakImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return MakeConditional<XiResActionBreakImp>(reader);
}

XiResActionStatus XiResActionBreakImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  return ExecuteAsked(context);
}

XiResActionStatus XiResActionBreakImp::ExecuteAsked(XiExprContextImp& context) {
  bool usable = false;
  const bool condition = EvaluateFlowCondition(argument_, context, usable);
  return usable && condition ? XiResActionStatus::Break : XiResActionStatus::Normal;
}

XiResAction XiResActionBreakImp::Clone() const { return XiResAction(new XiResActionBreakImp(*this)); }

XiResAction XiResActionContinueImp::Make(XiResNodeReader& reader,
                                         const XiResVariableContext& scope) {
  return MakeConditional<XiResActionContinueImp>(reader);
}

XiResActionStatus XiResActionContinueImp::Execute(XiExprContextImp& context,
                                                  const XiValue& result) {
  CheckPendingInput(context);
  return ExecuteAsked(context);
}

XiResActionStatus XiResActionContinueImp::ExecuteAsked(XiExprContextImp& context) {
  bool usable = false;
  const bool condition = EvaluateFlowCondition(argument_, context, usable);
  return usable && condition ? XiResActionStatus::Continue : XiResActionStatus::Normal;
}

XiResAction XiResActionContinueImp::Clone() const {
  return XiResAction(new XiResActionContinueImp(*this));
}

// While ----------------------------------------------------------------------------

XiResActionWhileImp::XiResActionWhileImp(const XiResActionWhileImp& other)
    : XiResActionImp(other), body_(other.body_.CloneGroup()) {}

XiResAction XiResActionWhileImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  auto* loop = new XiResActionWhileImp();
  const XiResAction action(loop);
  // The node has no condition of its own, so the loop ends only through a status from the body,
  // usually a Break statement inside it.
  XiResActionGroup::Create(loop->body_, reader, scope);
  return action;
}

int32_t XiResActionWhileImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                       XiResVariableContextImp* scope) {
  return body_.DependsOnIfSet(list, context, scope);
}

void XiResActionWhileImp::Bind(XiExprContextImp& context) {
  body_.BindIfSet(context);
}

XiResActionStatus XiResActionWhileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!body_)
    return XiResActionStatus::Normal;
  // Normal and Continue start the next pass inside.
  const XiResActionStatus status = XiResActionGroupImp::ExecuteGroupRepeated(*body_, context, result);
  // Break is used up here, so it ends only the nearest loop: an inner While answers Normal and the
  // outer one carries on. Abort and Return pass through and end the outer loops too.
  return status == XiResActionStatus::Break ? XiResActionStatus::Normal : status;
}

XiResAction XiResActionWhileImp::Clone() const { return XiResAction(new XiResActionWhileImp(*this)); }

// If -------------------------------------------------------------------------------

XiResActionIfImp::XiResActionIfImp(const XiResActionIfImp& other)
    : XiResActionImp(other), condition_(other.condition_), then_(other.then_.CloneGroup()),
      else_(other.else_.CloneGroup()) {}

XiResAction XiResActionIfImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  auto* statement = new XiResActionIfImp();
  const XiResAction action(statement);
  statement->ReadFrom(reader, scope);
  return action;
}

void XiResActionIfImp::ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  // Children are told apart by id, so their order in the node does not matter, and a missing one
  // leaves its member empty.
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kConditionId: condition_.ReadFrom(reader); break;
    case kThenId: XiResActionGroup::Create(then_, reader, scope); break;
    case kElseId: XiResActionGroup::Create(else_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

int32_t XiResActionIfImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                    XiResVariableContextImp* scope) {
  // The first non-zero answer wins, in the order condition, then-group, else-group; later parts
  // are not asked.
  if (const int32_t answer = condition_.DependsOn(list, context, scope); answer != 0)
    return answer;
  if (const int32_t answer = then_.DependsOnIfSet(list, context, scope); answer != 0)
    return answer;
  return else_.DependsOnIfSet(list, context, scope);
}

void XiResActionIfImp::Bind(XiExprContextImp& context) {
  // The condition is bound to the surrounding context, while each group binds its actions to its
  // own scope beneath it. Variables declared inside a group are therefore not what the condition
  // is bound against.
  BindOrClear(condition_, context);
  then_.BindIfSet(context);
  else_.BindIfSet(context);
}

XiResActionStatus XiResActionIfImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  bool usable = false;
  const bool condition = EvaluateFlowCondition(condition_, context, usable);
  if (!usable)
    return XiResActionStatus::Normal;
  // A false condition with no else-group answers Normal. A Break from the chosen group is returned
  // unchanged, which is how a Break inside an If reaches the While around it.
  return (condition ? then_ : else_).ExecuteIfSet(context, result);
}

XiResAction XiResActionIfImp::Clone() const { return XiResAction(new XiResActionIfImp(*this)); }
