/*
 * Turns a script call that is known only by name into a bound call, and executes it. Install makes
 * the call-by-name maker and the binding functions available to the node factory and the script
 * hooks. BindByName tries the call first as a complete statement, then offers it to the functions
 * and methods found scope by scope outward, and last as the construction of a class. Refusals by
 * candidates collect in a private error object and reach the caller's sink only when nothing takes
 * the call. The bound node binds its action once, executes it at each evaluation and keeps the
 * last value in result_.
 */
#include "script/expr/XiExprFunctionCall.h"

#include "core/XiStringTableList.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResDllFunctionDef.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiExprGenericFunctionImp)
XI_DEFINE_IDENTITY(XiExprFunctionImp)

namespace {

using xiscript::kThisName;

// Used both for reports made here and for messages moved over from the scope's own sink.
constexpr int32_t kBindErrorCode = 1;

void Report(const XiExprErrorSink& sink, int32_t number, const XiString& argument) {
  XiString message;
  GetString(message, number, argument.GetText());
  ReportToExprSink(sink, kBindErrorCode, message);
}

//! The definition behind a function of a scope or class. Library functions
//! answer only for their own class, so they are asked apart.
const XiResFunctionDefBaseImp* AsDefinition(const XiResFunctionDef& function) {
  if (!function)
    return nullptr;
  // Both identities must be asked for, since a library function does not answer for the base
  // definition. The cast below and the one in MakeBoundCall rely on this test.
  if (!function->IsKindOf(XiResFunctionDefBaseImp::StaticClassId()) &&
      !function->IsKindOf(XiResDllFunctionDefImp::StaticClassId()))
    return nullptr;
  return static_cast<const XiResFunctionDefBaseImp*>(function.Get());
}

//! The call node of the candidate, or empty when its arguments do not match
//! (the reason is in the error object).
XiResNode TryCandidate(const XiResFunctionDef& function, const XiResNode& call,
                       const XiExpr& object, const XiError& errors) {
  const XiResFunctionDefBaseImp* definition = AsDefinition(function);
  if (!definition)
    return XiResNode();
  // All candidates of one binding share this object. Without the clear, an earlier refusal would
  // make the final test reject a candidate that fits. A missing function returns before the clear,
  // so the last real refusal survives for BindUnaccepted.
  errors->Clear();
  const XiResNode node = BuildCallNode(*definition, call, object, errors);
  if (!node)
    return XiResNode();
  (void)node->CheckRequired(errors, XiResStream());
  // A node that was built can still be refused, because CheckRequired reports what is absent only
  // through the error object.
  return errors->HasError() ? XiResNode() : node;
}

XiExpr MakeCallByName(const XiString& name, const XiHandle<XiResNodeImp>& call, bool statementForm) {
  return XiExpr(new XiExprGenericFunctionImp(name, call, statementForm));
}

bool IsCallByName(const XiExprImp& node) {
  return node.IsKindOf(XiExprGenericFunctionImp::StaticClassId());
}

// A node that is no longer a call by name is handed back as it is, and type is then left
// untouched. BindCall differs: it answers such a node with an empty expression.
XiExpr BindConstructionOf(XiExprImp& call, const XiResVariableContext& scope, XiResNodeReader& reader,
                          XiValueType& type) {
  if (!IsCallByName(call))
    return XiExpr(&call);
  return static_cast<XiExprGenericFunctionImp&>(call).BindConstruction(scope, reader.GetErrorSink(), type);
}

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

// Must run before the factory or the hooks are used for calls by name, as these entries are what
// lead them to this code.
void XiExprGenericFunctionImp::Install() {
  XiExprFactory::Makers().callByName = &MakeCallByName;
  XiResScriptHooks::Installed().isCallByName = &IsCallByName;
  XiResScriptHooks::Installed().bindByName = &BindCall;
  XiResScriptHooks::Installed().bindConstruction = &BindConstructionOf;
}

XiString XiExprGenericFunctionImp::BuildText(XiExprTextInfoImp&) {
  return call_ ? call_->ToText(0, 0) : XiString();
}

bool XiExprGenericFunctionImp::Equals(const XiExpr& other) const {
  if (!other || !other->IsKindOf(StaticClassId()))
    return false;
  const auto& call = static_cast<const XiExprGenericFunctionImp&>(*other);
  // Names count only when both nodes have one, since a statement form may carry none. An empty
  // name against "Run" therefore goes on to the comparison of the call nodes.
  if (!name_.IsEmpty() && !call.name_.IsEmpty() && name_.Compare(call.name_, 0) != 0)
    return false;
  // With a call node missing on either side, the two are equal only when both are missing.
  if (!call_ || !call.call_)
    return call_.Get() == call.call_.Get();
  return call_->Equals(call.call_);
}

bool XiExprGenericFunctionImp::Check(const XiExprErrorSink&) { return false; }

XiExpr XiExprGenericFunctionImp::ResolveNames(XiExprParserImp& parser) {
  return parser.ResolveIdentifier(*this);
}

XiValue XiExprGenericFunctionImp::Evaluate(XiExprContextImp&) { return XiValue(); }

XiExpr XiExprGenericFunctionImp::Clone() const {
  return XiExpr(new XiExprGenericFunctionImp(name_, call_, statementForm_ != 0));
}

// Yields an empty expression for an argument list or when no built-in action is found, and
// BindByName then goes on with the lookup by name.
XiExpr XiExprGenericFunctionImp::BindStatement(const XiExprErrorSink& sink) const {
  if (!statementForm_ || !call_)
    return XiExpr();
  // The call is hung under a temporary root because the reader walks the children of a node: Next
  // has to step onto the call before the action can be looked up.
  const XiResNode root =
      XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  (void)root->AddChild(call_, false);
  const XiResource reader(new XiResourceImp(root, sink));
  if (!reader->Next())
    return XiExpr();
  const XiResAction action = FindActionMaker(*reader, XiResVariableContext());
  if (!action)
    return XiExpr();
  return XiExpr(new XiExprFunctionImp(action, call_));
}

//! A candidate that took the call: the definition, its call node, the object
//! expression the node was built with and the call kind.
struct XiExprGenericFunctionImp::Candidate {
  XiResFunctionDef function;
  XiResNode node;
  XiExpr object;
  XiResCallKind kind = XiResCallKind::Plain;
};

bool XiExprGenericFunctionImp::Try(const XiResFunctionDef& function, const XiExpr& object,
                                   XiResCallKind kind, const XiError& errors,
                                   Candidate& found) const {
  const XiResNode node = TryCandidate(function, call_, object, errors);
  if (!node)
    return false;
  // Written only on success, so a refused candidate leaves found as it was.
  found = Candidate{function, node, object, kind};
  return true;
}

//! The methods of the name in the class and its bases, tried on the object in turn.
bool XiExprGenericFunctionImp::TryMethods(const XiValueObjectDefImp* classDef, const XiString& name,
                                          const XiExpr& object, XiResCallKind kind,
                                          const XiError& errors, Candidate& found) const {
  const auto find = XiResScriptHooks::Current().findMethod;
  if (!find)
    return false;
  // Goes from the class itself towards its bases, so a derived method is preferred. A refusal does
  // not end the walk: if Run of the class does not fit the arguments but Run of its base does, the
  // base's method is bound. A level without the method counts as a refusal.
  for (const XiValueObjectDefImp* level = classDef; level; level = XiResScriptHooks::BaseClass(level)) {
    if (Try(find(level, name), object, kind, errors, found))
      return true;
  }
  return false;
}

//! In a method scope, the methods of the current object: of the class named
//! before "::" (bound to it) when the name has one, else dispatched on the object.
bool XiExprGenericFunctionImp::TryCurrentObject(XiResVariableContextImp& scope, const XiError& errors,
                                                Candidate& found) const {
  const XiResVariable self = scope.GetVariableAt(0);
  if (!self || self->GetName().Compare(kThisName, 1) != 0)
    return false;
  // The value read here only serves to find the class. When it holds no object, this scope offers
  // no method.
  const XiValue value = self->GetValue();
  const XiValueObject object =
      value && value->GetTypeCode() == XiTypeCode::Object ? value->GetObjectValue() : XiValueObject();
  if (!object)
    return false;
  // The call is built on the variable itself, not on the object it holds at binding time.
  const XiExpr current = XiExprVariableImp::Make(XiVariable(self.Get()), XiExprVariableImp::kNamed);
  const XiValueObjectDefImp* classDef = XiResScriptHooks::ObjectClass(*object);
  const char* text = name_.GetText();
  const char* scopeMark = std::strstr(text, "::");
  if (!scopeMark)
    return TryMethods(classDef, name_, current, XiResCallKind::Method, errors, found);
  const XiString className = name_.Mid(0, static_cast<int32_t>(scopeMark - text) - 1);
  // Skips the two colons: "Base::Run" leaves "Run".
  const XiString methodName(scopeMark + 2);
  // The named class must be the object's own class or one of its bases. The method search then
  // starts at that level, so overrides in classes derived from it are passed over.
  for (const XiValueObjectDefImp* level = classDef; level; level = XiResScriptHooks::BaseClass(level)) {
    if (XiResScriptHooks::ClassName(level).Compare(className, 0) == 0)
      return TryMethods(level, methodName, current, XiResCallKind::Static, errors, found);
  }
  return false;
}

XiExpr XiExprGenericFunctionImp::BindByName(const XiResVariableContext& scope,
                                            const XiExprErrorSink& sink, const XiExpr& object) {
  // A statement taken by a built-in action is settled here, before any scope is asked for a
  // function of the name.
  const XiExpr statement = BindStatement(sink);
  if (statement)
    return statement;
  const XiError errors(new XiErrorImp());
  Candidate found;
  bool accepted = false;
  for (XiResVariableContextImp* level = scope.Get(); level && !accepted; level = level->GetParent()) {
    // The order gives the scope's own function precedence over a method of the current object, and
    // an inner scope precedence over an outer one.
    accepted = Try(level->FindFunction(name_), object, XiResCallKind::Plain, errors, found) ||
               TryCurrentObject(*level, errors, found);
    if (!accepted && object) {
      // A call on an object looks no further than the object's class and its bases.
      accepted = TryMethods(object->GetClass().Get(), name_, object, XiResCallKind::Method, errors, found);
      break;
    }
  }
  if (!accepted)
    return BindUnaccepted(scope, sink, object, errors);
  // The candidates report into errors, so an error in the sink comes from elsewhere, such as the
  // statement attempt above. The call is then not bound even though a candidate fits.
  if (ExprSinkHasError(sink))
    return XiExpr();
  // A scope function accepted together with an object expression was recorded as Plain, but it is
  // called on that object. Static and Method kinds keep their value.
  if (found.object && found.kind == XiResCallKind::Plain)
    found.kind = XiResCallKind::Method;
  const XiResource reader(new XiResourceImp(found.node, sink));
  const XiExpr bound = MakeBoundCall(found, *reader, scope);
  const XiExprErrorSink contextSink = scope ? scope->GetErrorSink() : XiExprErrorSink();
  // Making the call may leave an error in the scope's sink. It is moved to the caller's sink and
  // cleared so that it is not met again by later work in the scope; the bound call is still
  // returned.
  if (contextSink && contextSink->HasError()) {
    ReportToExprSink(sink, kBindErrorCode, contextSink->GetMessage());
    contextSink->Clear();
  }
  return bound;
}

//! No candidate took the call: a class of the name may be constructed;
//! otherwise the last candidate's refusal, or 642, is reported.
XiExpr XiExprGenericFunctionImp::BindUnaccepted(const XiResVariableContext& scope,
                                                const XiExprErrorSink& sink, const XiExpr& object,
                                                const XiError& errors) const {
  // Only a call without an object expression can name a class to construct.
  if (!object) {
    const XiExpr construction = BindConstructedObject(scope, sink);
    if (construction)
      return construction;
  }
  // A refusal tells the user why a function of that name did not fit, so it is preferred to the
  // message that the name is unknown.
  if (errors->HasError())
    (void)errors->ReportTo(sink);
  else
    Report(sink, kMessageUnknownFunction, name_);
  return XiExpr();
}

//! A class called like a function: a variable node on a new anonymous
//! variable of the class that the construction initialises.
XiExpr XiExprGenericFunctionImp::BindConstructedObject(const XiResVariableContext& scope,
                                                       const XiExprErrorSink& sink) const {
  XiValueType type;
  const XiExpr construction = BindConstruction(scope, sink, type);
  // The type is needed as well as the construction, because the anonymous variable is created from
  // it.
  if (!construction || !type)
    return XiExpr();
  const XiResScriptVariable variable(new XiResScriptVariableImp(XiString(), type));
  variable->SetConstruction(construction);
  return XiExprVariableImp::Make(XiVariable(variable.Get()), XiExprVariableImp::kConstruction);
}

//! A call with an object expression is made by the object's class; any other
//! by the definition's call action in a function node.
XiExpr XiExprGenericFunctionImp::MakeBoundCall(const Candidate& found, XiResNodeReader& reader,
                                               const XiResVariableContext& scope) const {
  // The cast holds because Try stores only functions that AsDefinition let through.
  auto& definition = static_cast<XiResFunctionDefBaseImp&>(*found.function);
  const auto makeMethodCall = XiResScriptHooks::Current().makeMethodCall;
  // Without a makeMethodCall hook, a call on an object also goes through the definition's own
  // action.
  if (found.object && makeMethodCall) {
    const XiValueObjectDef classDef = found.object->GetClass();
    return makeMethodCall(classDef.Get(), definition, reader, scope, found.kind);
  }
  const XiResAction action = definition.MakeCallAction(reader, scope, found.kind);
  return action ? XiExpr(new XiExprFunctionImp(action, found.node)) : XiExpr();
}

XiExpr XiExprGenericFunctionImp::BindConstruction(const XiResVariableContext& scope,
                                                  const XiExprErrorSink& sink,
                                                  XiValueType& type) const {
  const auto construct = XiResScriptHooks::Current().classConstruction;
  // Without the hook no class can be found, so the name is reported as an unknown class and type
  // stays unchanged.
  if (!construct) {
    Report(sink, kMessageUnknownClass, name_);
    return XiExpr();
  }
  return construct(name_, call_, scope, sink, type);
}

// Bound calls -----------------------------------------------------------------------

XiExprFunctionImp::XiExprFunctionImp(const XiResAction& action, const XiResNode& call,
                                     const XiResVariableContext&)
    : action_(action), call_(call) {}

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

bool XiExprFunctionImp::Equals(const XiExpr& other) const {
  if (!other || !other->IsKindOf(StaticClassId()))
    return false;
  // Compares identity, not content: two calls with the same text are unequal unless they share one
  // call node, as clones do.
  return static_cast<const XiExprFunctionImp&>(*other).call_.Get() == call_.Get();
}

void XiExprFunctionImp::Bind(XiExprContextImp& context) {
  if (!needsBind_)
    return;
  // Cleared before the action is bound, so a nested Bind of this node during that step returns at
  // once instead of recursing.
  needsBind_ = 0;
  if (action_)
    action_->Bind(context);
}

bool XiExprFunctionImp::Check(const XiExprErrorSink&) { return action_.IsSet(); }

XiValue XiExprFunctionImp::Evaluate(XiExprContextImp& context) {
  Bind(context);
  if (!action_)
    return XiValue();
  const XiValueType& type = action_->GetResultType();
  if (!type) {
    (void)action_->Execute(context, XiValue()); // a procedure's status ends here
    // The last call's answer is taken again once nothing holds it.
    return XiValue::FreshOfCode(result_, XiTypeCode::Boolean);
  }
  if (type->GetTypeCode() != XiTypeCode::Object) {
    // The last call's value is taken again once nothing holds it.
    const XiValue result = XiValue::FreshOfType(result_, type);
    (void)action_->Execute(context, result); // the value, not the status, is the answer
    // Returns the local handle rather than result_, since a recursive evaluation of this node
    // during Execute may have replaced the member.
    return result;
  }
  // An object result gets a new holder at each evaluation, so one handed out earlier is not
  // overwritten. The action fills a second holder, whose object is then copied into this one.
  result_ = XiValue::InitOfType(type);
  const XiValue returned = XiValue::InitOfType(type);
  (void)action_->Execute(context, returned); // the value, not the status, is the answer
  const XiValueObject object = returned->GetObjectValue();
  const XiValueObject own = result_->GetObjectValue();
  // When either holder has no object, nothing is copied and result_ is returned as initialised.
  if (object && own)
    XiResScriptHooks::CopyObject(*own, XiResScriptHooks::ObjectClass(*object), returned, true);
  return result_;
}

// Needs an action, which is used here without a test; a true answer from EvaluateNumber implies
// one.
XiValue XiExprFunctionImp::ResultOf(int32_t number) {
  // As a Return stores a compiled number into the result holder.
  const XiValue result = XiValue::FreshOfType(result_, action_->GetResultType());
  // When the holder does not take the number directly, it is copied in from a temporary value, so
  // 42 arrives either way.
  if (!result->StorePlainLong(number))
    result->CopyFrom(*XiValue::InitFromLong(number));
  return result;
}

void XiExprFunctionImp::ReleaseValues() {
  // Other values stay in result_, where the next evaluation may take them again.
  if (!result_ || result_->GetTypeCode() != XiTypeCode::Object)
    return;
  const XiValueObject object = result_->GetObjectValue();
  if (object)
    XiResScriptHooks::ReleaseHolder(*object);
}

XiExpr XiExprFunctionImp::Clone() const {
  // The action is cloned but the call node is shared. The copy starts with no result and unbound,
  // so it binds its own action at its first evaluation.
  return XiExpr(new XiExprFunctionImp(action_ ? action_->Clone() : XiResAction(), call_));
}

XiExpr XiExprFunctionImp::Freeze(XiResVariableContextImp*, XiExprContextImp& context) {
  // Freezing executes the call once, with all its side effects; the literal then stands for that
  // one result.
  return XiExpr::MakeLiteral(Evaluate(context));
}
