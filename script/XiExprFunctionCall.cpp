/*
 * Turns function calls in expressions from a name with an argument node into a node that runs an
 * action. Install puts the maker, the test and the binder into shared tables as function pointers,
 * so callers can use them without knowing the class. Binding tries a call in statement form first
 * and then walks the scope chain outwards for a definition whose arguments match, giving an empty
 * expression when none does. The bound node binds its action to a context once, before the first
 * Execute, and keeps its last result for ReleaseValues.
 */
#include "script/XiExprFunctionCall.h"

#include "core/XiStringTableList.h"
#include "resources/XiResSchema.h"
#include "resources/XiResource.h"
#include "script/XiExprValue.h"
#include "script/XiResActionRegistry.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResScriptHooks.h"

XI_DEFINE_IDENTITY(XiExprGenericFunctionImp)
XI_DEFINE_IDENTITY(XiExprFunctionImp)

namespace {

// Shared by the unknown function message and by errors passed on from the scope's sink.
constexpr int32_t kBindErrorCode = 1;

void Report(const XiExprErrorSink& sink, int32_t number, const XiString& argument) {
  XiString message;
  GetString(message, number, argument.GetText());
  ReportToExprSink(sink, kBindErrorCode, message);
}

//! The call node of the candidate, or empty when its arguments do not match
//! (the reason is in the error object).
XiResNode TryCandidate(const XiResFunctionDef& function, const XiResNode& call,
                       const XiExpr& object, const XiError& errors) {
  // The class test makes the cast below valid, and also the one in BindByName, which casts a
  // function accepted here without testing it again.
  if (!function || !function->IsKindOf(XiResFunctionDefBaseImp::StaticClassId()))
    return XiResNode();
  const auto& definition = static_cast<const XiResFunctionDefBaseImp&>(*function);
  // Drops the reasons of the previous candidate. A level without a matching definition returns
  // before this, so the reasons of the last one tried survive until the walk ends.
  errors->Clear();
  const XiResNode node = BuildCallNode(definition, call, object, errors);
  if (!node)
    return XiResNode();
  (void)node->CheckRequired(errors, XiResStream());
  // The error object decides, not the result of CheckRequired: a node that was built but lacks a
  // required argument is dropped here.
  return errors->HasError() ? XiResNode() : node;
}

XiExpr MakeCallByName(const XiString& name, const XiHandle<XiResNodeImp>& call, bool statementForm) {
  return XiExpr(new XiExprGenericFunctionImp(name, call, statementForm));
}

bool IsCallByName(const XiExprImp& node) {
  return node.IsKindOf(XiExprGenericFunctionImp::StaticClassId());
}

// Answers an empty expression for any other kind of node; the test has to come before the cast.
XiExpr BindCall(XiExprImp& call, const XiResVariableContext& scope, const XiExprErrorSink& sink,
                const XiExpr& object) {
  if (!IsCallByName(call))
    return XiExpr();
  return static_cast<XiExprGenericFunctionImp&>(call).BindByName(scope, sink, object);
}

} // namespace

// Calls by name ---------------------------------------------------------------------

XiExprGenericFunctionImp::XiExprGenericFunctionImp(const XiString& name, const XiResNode& call,
                                                   bool statementForm)
    : name_(name), call_(call), statementForm_(statementForm ? 1 : 0) {}

// Has to run before calls by name are made or bound through these tables. Running it again stores
// the same pointers.
void XiExprGenericFunctionImp::Install() {
  XiExprFactory::Makers().callByName = &MakeCallByName;
  XiResScriptHooks::Installed().isCallByName = &IsCallByName;
  XiResScriptHooks::Installed().bindByName = &BindCall;
}

XiString XiExprGenericFunctionImp::BuildText(XiExprTextInfoImp&) {
  return call_ ? call_->ToText(0, 0) : XiString();
}

bool XiExprGenericFunctionImp::Equals(const XiExpr& other) const {
  if (!other || !other->IsKindOf(StaticClassId()))
    return false;
  const auto& call = static_cast<const XiExprGenericFunctionImp&>(*other);
  // Names count only when both are present; a call without a name is compared by its argument node
  // alone.
  if (!name_.IsEmpty() && !call.name_.IsEmpty() && name_.Compare(call.name_, 0) != 0)
    return false;
  // If either side lacks the argument node, the two are equal only when both lack it.
  if (!call_ || !call.call_)
    return call_.Get() == call.call_.Get();
  return call_->Equals(call.call_);
}

// An unbound call never passes the check, and Evaluate gives an empty value for it; it has to be
// replaced by the result of BindByName first.
bool XiExprGenericFunctionImp::Check(const XiExprErrorSink&) { return false; }

XiExpr XiExprGenericFunctionImp::ResolveNames(XiExprParserImp& parser) {
  return parser.ResolveIdentifier(*this);
}

XiValue XiExprGenericFunctionImp::Evaluate(XiExprContextImp&) { return XiValue(); }

XiExpr XiExprGenericFunctionImp::Clone() const {
  return XiExpr(new XiExprGenericFunctionImp(name_, call_, statementForm_ != 0));
}

// Looks for a registered action for a call in statement form. The call is hung under a temporary
// composite root because the reader walks the children of the node it is given.
XiExpr XiExprGenericFunctionImp::BindStatement(const XiExprErrorSink& sink) const {
  if (!statementForm_ || !call_)
    return XiExpr();
  const XiResNode root =
      XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  (void)root->AddChild(call_, false);
  const XiResource reader(new XiResourceImp(root, sink));
  // Moves the reader onto the call, the root's one child, before the action maker looks at it.
  if (!reader->Next())
    return XiExpr();
  const XiResAction action = FindActionMaker(*reader, XiResVariableContext());
  if (!action)
    return XiExpr();
  return XiExpr(new XiExprFunctionImp(action, root));
}

XiExpr XiExprGenericFunctionImp::BindByName(const XiResVariableContext& scope,
                                            const XiExprErrorSink& sink, const XiExpr& object) {
  // Comes first, so a statement action wins over a function of the same name in the scope. The
  // object plays no part in this attempt.
  const XiExpr statement = BindStatement(sink);
  if (statement)
    return statement;
  const XiError errors(new XiErrorImp());
  XiResFunctionDef found;
  XiResNode node;
  // Runs from the innermost level outwards. A definition whose arguments do not match does not end
  // the search: a function of the same name further out may still fit.
  for (XiResVariableContextImp* level = scope.Get(); level && !node; level = level->GetParent()) {
    const XiResFunctionDef function = level->FindFunction(name_);
    node = TryCandidate(function, call_, object, errors);
    if (node)
      found = function;
  }
  if (!node) {
    // If an inner f fails on its arguments and no outer level defines f, the reason for the
    // mismatch is reported. The unknown function message is left for the case where no candidate
    // recorded an error.
    if (errors->HasError())
      (void)errors->ReportTo(sink);
    else
      Report(sink, kMessageUnknownFunction, name_);
    return XiExpr();
  }
  // An error already in the sink, even one from before this call, stops here, before an action is
  // made.
  if (ExprSinkHasError(sink))
    return XiExpr();
  const XiResource reader(new XiResourceImp(node, sink));
  auto& definition = static_cast<XiResFunctionDefBaseImp&>(*found);
  const XiResCallKind kind = object ? XiResCallKind::Method : XiResCallKind::Plain;
  const XiResAction action = definition.MakeCallAction(*reader, scope, kind);
  if (!action)
    return XiExpr();
  XiExpr bound(new XiExprFunctionImp(action, node));
  // Errors raised on the scope's own sink are passed to the caller's sink and then cleared, so the
  // next binding does not report them again. The bound call is still returned, so a caller has to
  // look at its sink as well.
  const XiExprErrorSink contextSink = scope ? scope->GetErrorSink() : XiExprErrorSink();
  if (contextSink && contextSink->HasError()) {
    ReportToExprSink(sink, kBindErrorCode, contextSink->GetMessage());
    contextSink->Clear();
  }
  return bound;
}

// Bound calls -----------------------------------------------------------------------

XiExprFunctionImp::XiExprFunctionImp(const XiResAction& action, const XiResNode& call,
                                     const XiResVariableContext&)
    : action_(action), call_(call) {}

// A procedure, whose action has no result type, answers Invalid just like a call without an
// action.
XiExprType XiExprFunctionImp::GetTypeCode() const {
  if (!action_ || !action_->GetResultType())
    return XiExprType::Invalid;
  return ToExprType(action_->GetResultType()->GetTypeCode());
}

XiValueType XiExprFunctionImp::GetType() const {
  return action_ ? action_->GetResultType() : XiValueType();
}

XiString XiExprFunctionImp::BuildText(XiExprTextInfoImp&) {
  return call_ ? call_->ToText(0, 0) : XiString();
}

int32_t XiExprFunctionImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                     XiResVariableContextImp* scope) {
  return action_ ? action_->DependsOn(list, context, scope) : 0;
}

// Compares the identity of the call node, not its content: a clone equals its source, but two
// calls written alike do not.
bool XiExprFunctionImp::Equals(const XiExpr& other) const {
  if (!other || !other->IsKindOf(StaticClassId()))
    return false;
  return static_cast<const XiExprFunctionImp&>(*other).call_.Get() == call_.Get();
}

void XiExprFunctionImp::Bind(XiExprContextImp& context) {
  if (!needsBind_)
    return;
  // Cleared before the action is bound, so a nested entry returns at once. Later evaluations, even
  // with another context, do not bind again.
  needsBind_ = 0;
  if (action_)
    action_->Bind(context);
}

bool XiExprFunctionImp::Check(const XiExprErrorSink&) { return action_.IsSet(); }

// Binds on first use, then runs the action with a value of its result type to fill in.
XiValue XiExprFunctionImp::Evaluate(XiExprContextImp& context) {
  Bind(context);
  if (!action_)
    return XiValue();
  const XiValueType& type = action_->GetResultType();
  if (!type) {
    (void)action_->Execute(context, XiValue()); // a procedure's status ends here
    return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Boolean));
  }
  // A new value for each evaluation, so a result handed out earlier is not written over.
  result_ = XiValue::InitOfType(type);
  if (type->GetTypeCode() != XiTypeCode::Object) {
    (void)action_->Execute(context, result_); // the value, not the status, is the answer
    return result_;
  }
  // An object result goes into a separate value first and is then copied into the holder of
  // result_, the one ReleaseValues later releases. If either holder is missing, result_ is
  // returned as it was initialized.
  const XiValue returned = XiValue::InitOfType(type);
  (void)action_->Execute(context, returned); // the value, not the status, is the answer
  const XiValueObject object = returned->GetObjectValue();
  const XiValueObject own = result_->GetObjectValue();
  if (object && own)
    XiResScriptHooks::CopyObject(*own, XiResScriptHooks::ObjectClass(*object), returned, true);
  return result_;
}

// Concerns object results alone; other values stay as they are. The holder is released, while
// result_ itself remains set until the next evaluation.
void XiExprFunctionImp::ReleaseValues() {
  if (!result_ || result_->GetTypeCode() != XiTypeCode::Object)
    return;
  const XiValueObject object = result_->GetObjectValue();
  if (object)
    XiResScriptHooks::ReleaseHolder(*object);
}

// The action is cloned but the call node is shared. The last result is not carried over.
XiExpr XiExprFunctionImp::Clone() const {
  return XiExpr(new XiExprFunctionImp(action_ ? action_->Clone() : XiResAction(), call_));
}

// Runs the action right away, with its effects, and keeps the outcome as a literal, so evaluating
// the frozen expression does not call the function again.
XiExpr XiExprFunctionImp::Freeze(XiResVariableContextImp*, XiExprContextImp& context) {
  return XiExpr::MakeLiteral(Evaluate(context));
}
