#include "script/XiResCallAction.h"

#include "core/XiStringTableList.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResClassDef.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptCommon.h"

#include <cstddef>
#include <memory>
#include <typeinfo>

XI_DEFINE_IDENTITY(XiResActionUserFunctionImp)
XI_DEFINE_IDENTITY(XiResActionReturnImp)
XI_DEFINE_IDENTITY(XiResActionConstructImp)

namespace {

using xiscript::Message;

int32_t callDepth = 0;

//! Counts one running call for as long as it lives.
class CallGuard {
public:
  CallGuard() { ++callDepth; }
  ~CallGuard() { --callDepth; }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

bool IsStructor(const XiString& name) {
  return name.Compare("Constructor", 0) == 0 || name.Compare("Destructor", 0) == 0;
}

XiValueObject HeldObject(const XiResVariable& variable) {
  return ::HeldObject(variable ? variable->GetValue() : XiValue());
}

void ReportToCaller(XiExprContextImp& caller, const XiString& message) {
  ReportToExprSink(caller.GetErrorSink(), kScriptRunErrorCode, message);
}

//! An Object type of the class, for the "this" of a dispatched call.
XiValueType ObjectTypeOf(XiValueObjectDefImp* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

//! The value an actual stands for, fixed before any variable of the callee
//! changes: the very value of an object, else a copy, made in the slot for a
//! number or flag once nothing else holds the slot's copy.
XiValue Settled(const XiValue& value, XiValue& slot) {
  if (value->GetTypeCode() == XiTypeCode::Object)
    return value;
  const XiValueType& type = value->GetType();
  XiValue copy = IsPlainScalar(type->GetTypeCode()) ? XiValue::FreshOfType(slot, type)
                                                    : XiValue::InitNullOfType(type, true);
  copy.CopyFrom(value);
  return copy;
}

//! Makes the caller's context, when it is a scope, the calling scope of the callee's scope.
[[gnu::always_inline]] inline void EnterFrom(XiResVariableContextImp& scope, XiExprContextImp& context) {
  // A scope of the plain class is told by its table without asking its kind.
  if (scope.GetCallingScope() == &context ||
      (!XiIsOfExactClass<XiResVariableContextImp>(context) &&
       !context.IsKindOf(XiResVariableContextImp::StaticClassId())))
    return;
  scope.SetCallingScope(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
}

//! Same passing rule and same variable type, so a level prepared by one call
//! of the function serves another.
bool SameDefinition(const XiResArgument& left, const XiResArgument& right) {
  if (!left || !right)
    return !left && !right;
  const XiValueType& leftType = left->GetType();
  const XiValueType& rightType = right->GetType();
  if (!leftType || !rightType)
    return !leftType && !rightType && left->IsByReference() == right->IsByReference();
  return left->IsByReference() == right->IsByReference() &&
         leftType->GetTypeCode() == rightType->GetTypeCode() &&
         leftType->GetClassDefPointer() == rightType->GetClassDefPointer();
}

} // namespace

//! One nested level of a function calling itself: its own scope, the
//! argument definitions declared in it and the body copy bound there. The
//! function's body group keeps finished levels for the next nesting.
class XiResActivationImp : public XiImp {
  XI_ROOT_IDENTITY(XiResActivationImp)
public:
  XiResVariableContext scope;
  XiTypedArray<XiResArgument> definitions{10};
  XiResAction body; //!< read and bound when the level first runs it
  XiResActionGroupImp* group = nullptr; //!< the body when it is a group
  //! A number no other level has, so a call can tell the level it found
  //! fitting last from one made later at the same address.
  uint64_t serial = ++lastSerial;
  //! What passing numbers into the definitions found, for the level's next call.
  XiResActionUserFunctionImp::NumberTargets numberTargets;
  // The binding of the call that last found the level fitting, and the
  // declarations then: while both stand, its definitions need no comparing.
  uint64_t fitStamp = 0;
  uint64_t fitGeneration = 0;
  // What a method level's body was read for: the method's body node and the
  // class "this" was typed as, with that Object type.
  XiResNode bodyNode;
  XiValueObjectDefImp* thisClass = nullptr;
  XiValueType thisType;
  static inline uint64_t lastSerial = 0;
};

XI_DEFINE_IDENTITY(XiResActivationImp)

using XiResActivation = XiHandle<XiResActivationImp>;

// Calls -----------------------------------------------------------------------------

XiResActionUserFunctionImp::XiResActionUserFunctionImp(
    XiResNodeReader& reader, const XiValueType& resultType, const XiResVariableContext& localScope,
    XiResActionImp* body, int32_t argumentCount, const XiString& name, const XiResNode& bodyNode,
    const XiTypedArray<XiResArgument>& arguments, bool methodCall)
    : localScope_(localScope), body_(body), bodyGroup_(GroupOf(body)), methodCall_(methodCall ? 1 : 0),
      argumentCount_(argumentCount), name_(name), structor_(IsStructor(name) ? 1 : 0), bodyNode_(bodyNode) {
  SetResultType(resultType);
  while (reader.Next()) {
    const int32_t index = reader.GetPropertyId() - 1;
    if (index < 0)
      continue;
    while (expressions_.Count() <= index)
      expressions_.Append(XiExpr());
    const XiExpr expression = reader.GetExpression();
    *expressions_.SlotAt(index) = expression ? expression->Clone() : XiExpr();
  }
  while (expressions_.Count() < arguments.Count())
    expressions_.Append(XiExpr());
  for (int32_t index = 0; index < arguments.Count(); ++index) {
    const XiResArgument& argument = *arguments.SlotAt(index);
    definitions_.Append(argument ? argument->Clone() : XiResArgument());
  }
}

XiResActionUserFunctionImp::XiResActionUserFunctionImp(const XiResActionUserFunctionImp& other)
    : XiResActionImp(other), localScope_(other.localScope_), body_(other.body_), bodyGroup_(other.bodyGroup_),
      methodCall_(other.methodCall_), staticBinding_(other.staticBinding_),
      argumentCount_(other.argumentCount_), name_(other.name_), structor_(other.structor_),
      bodyNode_(other.bodyNode_) {
  for (int32_t index = 0; index < other.expressions_.Count(); ++index) {
    const XiExpr& expression = *other.expressions_.SlotAt(index);
    expressions_.Append(expression ? expression->Clone() : XiExpr());
  }
  for (int32_t index = 0; index < other.definitions_.Count(); ++index) {
    const XiResArgument& argument = *other.definitions_.SlotAt(index);
    definitions_.Append(argument ? argument->Clone() : XiResArgument());
  }
}

XiResAction XiResActionUserFunctionImp::Clone() const {
  return XiResAction(new XiResActionUserFunctionImp(*this));
}

int32_t XiResActionUserFunctionImp::CallDepth() { return callDepth; }

XiExpr XiResActionUserFunctionImp::GetExpressionAt(int32_t index) const {
  if (index < 0 || index >= expressions_.Count())
    return XiExpr();
  return *expressions_.SlotAt(index);
}

int32_t XiResActionUserFunctionImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                              XiResVariableContextImp* scope) {
  for (int32_t index = 0; index < expressions_.Count(); ++index) {
    const XiExpr& expression = *expressions_.SlotAt(index);
    const int32_t answer = expression ? expression->DependsOn(list, context, scope) : 0;
    if (answer != 0)
      return answer;
  }
  return body_ ? body_->DependsOn(list, context, scope) : 0;
}

void XiResActionUserFunctionImp::Bind(XiExprContextImp& context) {
  bindStamp_ = NextBindStamp(); // binding may give the definitions other types
  if (name_.Compare("Constructor", 0) == 0) {
    BindConstructorCall(context);
    return;
  }
  const int32_t count = std::min(definitions_.Count(), expressions_.Count());
  for (int32_t index = 0; index < count; ++index) {
    const XiResArgument& definition = *definitions_.SlotAt(index);
    if (!definition)
      continue;
    definition->DeclareDeferred(context);
    XiExpr& expression = *expressions_.SlotAt(index);
    if (expression)
      definition->BindActual(expression, context);
  }
}

//! A constructor's object ("this") binds in the context; its other actuals
//! were written where the construction stands, one scope further out.
void XiResActionUserFunctionImp::BindConstructorCall(XiExprContextImp& context) {
  XiResVariableContextImp* outer = context.IsKindOf(XiResVariableContextImp::StaticClassId())
                                       ? static_cast<XiResVariableContextImp&>(context).GetParent()
                                       : nullptr;
  const int32_t count = std::min(definitions_.Count(), expressions_.Count());
  for (int32_t index = 0; index < count; ++index) {
    const XiResArgument& definition = *definitions_.SlotAt(index);
    XiExpr& expression = *expressions_.SlotAt(index);
    if (!definition || !expression)
      continue;
    if (index == 0 || !outer) {
      definition->BindActual(expression, context);
      continue;
    }
    definition->BindActual(expression, *outer);
    const XiExprErrorSink sink = outer->GetErrorSink();
    if (sink->HasError()) {
      ReportActionError(sink->GetCode(), sink->GetMessage());
      sink->Clear();
    }
  }
}

XiResActionStatus XiResActionUserFunctionImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  if (!body_ && !(methodCall_ && !structor_))
    return XiResActionStatus::Normal;
  if (callDepth >= kMaxCallDepth) {
    // The message catalogue has no entry for this guard: the text is its own.
    XiString message;
    message.Format("The call of %s nests more than %d script calls deep.", name_.GetText(),
                   kMaxCallDepth);
    ReportActionError(kScriptRunErrorCode, message);
    return XiResActionStatus::Normal;
  }
  const CallGuard guard;
  if (methodCall_ && !structor_)
    return ExecuteMethod(context, result);
  if (body_->IsRunning())
    return ExecuteRecursive(context, result);
  return ExecuteOrdinary(context, result);
}

int32_t XiResActionUserFunctionImp::PassArguments(const XiTypedArray<XiResArgument>& definitions,
                                                  XiResVariableContextImp& scope,
                                                  XiExprContextImp& caller, int32_t* objectStatus) {
  // Every actual is evaluated before the first is stored: an actual that calls
  // this function again would otherwise overwrite the values passed so far.
  const int32_t count = std::max(std::min({argumentCount_, definitions.Count(), expressions_.Count()}), 0);
  if (actuals_.size() < static_cast<size_t>(count))
    actuals_.resize(static_cast<size_t>(count));
  if (count == 1 && singleActualPassing_)
    return PassOnlyArgument(*definitions.SlotAt(0), scope, caller, objectStatus);
  // Few arguments are held on the stack: a call allocates nothing for them.
  // Only the records of the call's own actuals are made and destroyed.
  constexpr int32_t kFewArguments = 4;
  alignas(Settling) std::byte few[kFewArguments * sizeof(Settling)];
  const std::unique_ptr<Settling[]> many(count > kFewArguments ? new Settling[static_cast<size_t>(count)] : nullptr);
  Settling* settled = many ? many.get() : reinterpret_cast<Settling*>(few);
  if (!many)
    std::uninitialized_default_construct_n(settled, count);
  struct DestroyFew {
    Settling* first;
    int32_t count;
    ~DestroyFew() { std::destroy_n(first, count); }
  } const destroyFew{settled, many ? 0 : count};
  const XiClassId plainClass = XiResArgumentImp::StaticClassId();
  for (int32_t index = 0; index < count; ++index) {
    const XiExpr& expression = *expressions_.SlotAt(index);
    const XiResArgument& definition = *definitions.SlotAt(index);
    Settling& actual = settled[index];
    actual.expression = expression;
    if (!definition)
      continue;
    actual.plain = definition->ClassId() == plainClass;
    if (!expression || definition->IsByReference())
      continue;
    Actual& kept = actuals_[static_cast<size_t>(index)];
    actual.value = SettleActual(kept, expression, caller, actual.number, actual.isNumber);
    // An argument class of the application's own is handed a value.
    if (actual.isNumber && !actual.plain) {
      actual.value = XiResScalarProgram::NumberIn(kept.copy, actual.number);
      actual.isNumber = false;
    }
  }
  int32_t failure = 0;
  for (int32_t index = 0; index < count; ++index) {
    const XiResArgument& definition = *definitions.SlotAt(index);
    if (!definition)
      continue;
    int32_t status = 0;
    // A settled value goes straight into the variable, as its literal would,
    // and an actual whose check is remembered is not checked again; an
    // argument class of the application's own is handed the literal.
    // A settled number goes into a built-in variable as it stands, else as a value.
    Settling& actual = settled[index];
    const bool plain = actual.plain;
    const bool stored = actual.isNumber && definition->PassNumber(actual.number);
    if (actual.isNumber && !stored)
      actual.value = XiResScalarProgram::NumberIn(actuals_[static_cast<size_t>(index)].copy, actual.number);
    if (stored)
      status = 0;
    else if (actual.value && plain)
      definition->PassValue(actual.value, status);
    else if (plain && actual.expression && actuals_[static_cast<size_t>(index)].check.IsValid(actual.expression))
      definition->PassChecked(actual.expression, caller, status, methodCall_ && index == 0 ? &passed_ : nullptr);
    else
      definition->PassActual(actual.value ? XiExpr::MakeLiteral(actual.value) : actual.expression, &scope,
                             caller, status);
    if (index == 0 && objectStatus)
      *objectStatus = status;
    if (status != 0 && failure == 0)
      failure = status;
  }
  return failure;
}

//! The passing of a call with a single actual: the same steps as for many,
//! without the records that keep all actuals apart until the first is stored.
int32_t XiResActionUserFunctionImp::PassOnlyArgument(const XiResArgument& definition, XiResVariableContextImp& scope,
                                                     XiExprContextImp& caller, int32_t* objectStatus) {
  if (!definition)
    return 0;
  const XiExpr expression = *expressions_.SlotAt(0); // held for the call
  // Every level's definition is a clone of the call's own: asked once.
  if (plainFirst_ < 0)
    plainFirst_ = definition->ClassId() == XiResArgumentImp::StaticClassId() ? 1 : 0;
  const bool plain = plainFirst_ != 0;
  Actual& kept = actuals_[0];
  int32_t number = 0;
  bool isNumber = false;
  XiValue value;
  if (expression && !definition->IsByReference()) {
    value = SettleActual(kept, expression, caller, number, isNumber);
    // An argument class of the application's own is handed a value.
    if (isNumber && !plain) {
      value = XiResScalarProgram::NumberIn(kept.copy, number);
      isNumber = false;
    }
  }
  // A settled number goes into a built-in variable as it stands, else as a
  // value; an actual whose check is remembered is not checked again.
  int32_t status = 0;
  if (!isNumber || !definition->PassNumber(number)) {
    if (isNumber)
      value = XiResScalarProgram::NumberIn(kept.copy, number);
    if (value && plain)
      definition->PassValue(value, status);
    else if (plain && expression && kept.check.IsValid(expression))
      definition->PassChecked(expression, caller, status, methodCall_ ? &passed_ : nullptr);
    else
      definition->PassActual(value ? XiExpr::MakeLiteral(value) : expression, &scope, caller, status);
  }
  if (objectStatus)
    *objectStatus = status;
  return status;
}

XiValue XiResActionUserFunctionImp::SettleActual(Actual& kept, const XiExpr& expression,
                                                 XiExprContextImp& caller, int32_t& number, bool& isNumber) {
  // A number the compiled form gives is settled without evaluating the nodes;
  // its guards stand for the check.
  isNumber = false;
  if (kept.compiled.Get() == expression.Get() && kept.program.GivesNumber() && kept.program.Run(number)) {
    isNumber = true;
    return XiValue();
  }
  if (!kept.check.IsValid(expression))
    return XiValue();
  if (kept.compiled.Get() != expression.Get()) {
    kept.compiled = expression;
    if (kept.program.Compile(expression) && kept.program.GivesNumber() && kept.program.Run(number)) {
      isNumber = true;
      return XiValue();
    }
  }
  const XiValue value = expression->Evaluate(caller);
  return value ? Settled(value, kept.copy) : XiValue();
}

bool XiResActionUserFunctionImp::PlainDefinitions() {
  if (plainDefinitions_ >= 0)
    return plainDefinitions_ != 0;
  // By the exact class: an application's argument class passes through its own methods.
  bool plain = true;
  for (int32_t index = 0; index < definitions_.Count() && plain; ++index) {
    const XiResArgument& definition = *definitions_.SlotAt(index);
    plain = definition && XiIsOfExactClass<XiResArgumentImp>(*definition) && !definition->IsByReference();
  }
  plainDefinitions_ = plain ? 1 : 0;
  return plain;
}

inline XiValueImp* XiResActionUserFunctionImp::NumberTarget(const XiResArgument& definition, NumberTargets& kept,
                                                            int32_t index) {
  // A definition's variable is fixed when it is declared, and every set of
  // definitions that keeps targets is declared once: the variable found is
  // asked only for its own value, which is not asked its class again while it
  // is the one found last.
  NumberTargets::Target& target = kept.at[index];
  XiResScriptVariableImp*& variable = target.variable;
  if (!variable)
    variable = definition->GetPlainVariable();
  if (!variable)
    return nullptr;
  const XiValue& own = variable->GetOwnValue();
  XiValue& found = target.own;
  if (own.Get() == found.Get() && own) {
    ++keptTargetCount_;
    return own.Get();
  }
  // Only a value that holds a number is kept, and no longer than until another is met: a kept
  // value that came to hold an object would keep that object alive.
  found.Clear();
  if (!own || !xiscript::IsPlainValueObject(*own) || !own->HoldsPlain(XiTypeCode::LongInt))
    return nullptr;
  found = own;
  return own.Get();
}

inline bool XiResActionUserFunctionImp::SettleNumbers(const XiTypedArray<XiResArgument>& definitions,
                                                      NumberTargets& kept, int32_t first, int32_t count,
                                                      int32_t* numbers, XiValueImp** targets) {
  for (int32_t index = first; index < count; ++index) {
    const XiExpr& expression = *expressions_.SlotAt(index);
    Actual& actual = actuals_[static_cast<size_t>(index)];
    if (!expression || actual.compiled.Get() != expression.Get() || !actual.program.GivesNumber())
      return false;
    // The built-in variable's own value holding a LongInt, which StorePlainLong stores into as it stands.
    XiValueImp* own = NumberTarget(*definitions.SlotAt(index), kept, index);
    if (!own || !own->HoldsPlain(XiTypeCode::LongInt) || !actual.program.Run(numbers[index]))
      return false;
    targets[index] = own;
  }
  return true;
}

inline bool XiResActionUserFunctionImp::PassNumbers(const XiTypedArray<XiResArgument>& definitions,
                                                    NumberTargets& kept) {
  const int32_t count = definitions.Count();
  // Every definition has its actual, and the clean-up would look at no other.
  // What rests on the call's own definitions and actuals alone is asked once.
  if (!numberPassing_)
    return false;
  if (numbersFit_ < 0) {
    const int32_t own = definitions_.Count();
    const bool fits = !methodCall_ && own > 0 && own <= kMostNumbers && own <= argumentCount_ &&
                      expressions_.Count() == own && PlainDefinitions();
    numbersFit_ = fits ? 1 : 0;
  }
  if (numbersFit_ == 0 || count != definitions_.Count() || actuals_.size() < static_cast<size_t>(count))
    return false;
  int32_t numbers[kMostNumbers];
  XiValueImp* targets[kMostNumbers];
  if (!SettleNumbers(definitions, kept, 0, count, numbers, targets))
    return false;
  for (int32_t index = 0; index < count; ++index)
    (void)targets[index]->StorePlainLong(numbers[index]);
  return true;
}

bool XiResActionUserFunctionImp::MethodNumbers() {
  if (methodNumbers_ >= 0)
    return methodNumbers_ != 0;
  // The object by reference into the built-in "this", the rest by value into
  // built-in arguments, by the exact class as PlainDefinitions asks.
  bool plain = definitions_.Count() >= 2 && *definitions_.SlotAt(0) &&
               (*definitions_.SlotAt(0))->ClassId() == XiResArgumentImp::StaticClassId() &&
               (*definitions_.SlotAt(0))->IsByReference();
  for (int32_t index = 1; index < definitions_.Count() && plain; ++index) {
    const XiResArgument& definition = *definitions_.SlotAt(index);
    plain = definition && XiIsOfExactClass<XiResArgumentImp>(*definition) && !definition->IsByReference();
  }
  methodNumbers_ = plain ? 1 : 0;
  return plain;
}

bool XiResActionUserFunctionImp::PassObjectAndNumbers(const XiTypedArray<XiResArgument>& definitions,
                                                      NumberTargets& kept, XiExprContextImp& caller, int32_t& failure,
                                                      int32_t& objectStatus) {
  const int32_t count = definitions.Count();
  if (!numberPassing_ || !methodCall_ || count < 2 || count > kMostNumbers || count > argumentCount_ ||
      expressions_.Count() != count || actuals_.size() < static_cast<size_t>(count) || !MethodNumbers())
    return false;
  // The numbers are settled first, as the values of all actuals are before the object passes.
  int32_t numbers[kMostNumbers];
  XiValueImp* targets[kMostNumbers];
  if (!SettleNumbers(definitions, kept, 1, count, numbers, targets))
    return false;
  const XiExpr object = *expressions_.SlotAt(0); // held for the call
  if (!object || !actuals_[0].check.IsValid(object))
    return false;
  int32_t status = 0;
  (*definitions.SlotAt(0))->PassChecked(object, caller, status, &passed_);
  objectStatus = status;
  failure = status;
  for (int32_t index = 1; index < count; ++index)
    (void)targets[index]->StorePlainLong(numbers[index]);
  return true;
}

void XiResActionUserFunctionImp::CleanUp(const XiTypedArray<XiResArgument>& definitions,
                                         XiResVariableContextImp& scope, XiExprContextImp& caller,
                                         bool objectOnly) {
  const int32_t count = std::min(definitions.Count(), expressions_.Count());
  if ((count == 1 || objectOnly) && methodCall_) {
    // The object alone, passed by reference: put back, its nodes' values let go.
    const XiResArgument& self = *definitions.SlotAt(0);
    const XiExpr& expression = *expressions_.SlotAt(0);
    if (self && self->IsByReference())
      self->RestoreAfterCall(expression, &scope, caller);
    const bool compiled = !actuals_.empty() && actuals_[0].program.IsCompiled() &&
                          actuals_[0].compiled.Get() == expression.Get();
    if (expression && !compiled)
      expression->ReleaseValues();
    return;
  }
  for (int32_t index = 0; index < count; ++index) {
    const XiResArgument& definition = *definitions.SlotAt(index);
    const XiExpr& expression = *expressions_.SlotAt(index);
    const bool byReference = (definition && definition->IsByReference()) || (methodCall_ && index == 0);
    if (definition && definition->IsByReference())
      definition->RestoreAfterCall(expression, &scope, caller);
    // A compiled actual holds only nodes that have no values to release.
    const bool compiled = static_cast<size_t>(index) < actuals_.size() &&
                          actuals_[static_cast<size_t>(index)].program.IsCompiled() &&
                          actuals_[static_cast<size_t>(index)].compiled.Get() == expression.Get();
    if (expression && !compiled)
      expression->ReleaseValues();
    if (byReference)
      continue;
    const XiResVariable variable = scope.GetVariableAt(index);
    if (!variable)
      continue;
    // A built-in variable's own value is what its GetValue would hand out.
    XiValue held;
    const XiValueImp* value = variable->GetOwnValue().Get();
    if (!xiscript::IsPlainVariable(*variable)) {
      held = variable->GetValue();
      value = held.Get();
    }
    if (value && value->GetTypeCode() == XiTypeCode::Object) {
      const XiValueObject object = value->GetObjectValue();
      if (object)
        XiResScriptHooks::ReleaseHolder(*object);
    }
  }
}

inline void XiResActionUserFunctionImp::RunBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                                const XiValue& result, XiResActionGroupImp* group) const {
  // A body group of the plain class, linked already, runs its plan directly;
  // a body of one Return, that Return's compiled form.
  const XiResActionStatus status =
      !group ? body.Execute(scope, result)
      : group->PlansLoneReturn() && XiResActionGroupImp::RunLoneReturn(*group, scope, result)
          ? XiResActionStatus::Return
          : XiResActionGroupImp::ExecuteGroup(*group, scope, result);
  if (GetResultType() && status != XiResActionStatus::Return)
    ReportActionError(kScriptRunErrorCode, Message(kMessageNoReturn, name_));
}

inline void XiResActionUserFunctionImp::RunBodyForNumber(XiResVariableContextImp& scope,
                                                         XiResActionGroupImp::NumberResult& out,
                                                         XiResActionGroupImp& group) const {
  const XiResActionStatus status = XiResActionGroupImp::ExecuteGroupForNumber(group, scope, out);
  if (GetResultType() && status != XiResActionStatus::Return)
    ReportActionError(kScriptRunErrorCode, Message(kMessageNoReturn, name_));
  if (out.isNumber)
    ++(group.PlansLoneReturn() ? numberAnswerCount_ : bodyNumberAnswerCount_);
}

inline void XiResActionUserFunctionImp::RunPassedBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                                      const XiValue& result, XiResActionGroupImp* group,
                                                      bool) const {
  RunBody(body, scope, result, group);
}

inline void XiResActionUserFunctionImp::RunPassedBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                                      XiResActionGroupImp::NumberResult& out,
                                                      XiResActionGroupImp* group, bool numbers) const {
  if (numbers && group)
    RunBodyForNumber(scope, out, *group);
  else
    RunBody(body, scope, out.Holder(), group);
}

XiResActionStatus XiResActionUserFunctionImp::ExecuteOrdinary(XiExprContextImp& context,
                                                              const XiValue& result) {
  XiResVariableContextImp& scope = *localScope_;
  EnterFrom(scope, context);
  FinishOrdinary(scope, context, result, PassNumbers(definitions_, numberTargets_));
  return XiResActionStatus::Normal;
}

void XiResActionUserFunctionImp::FinishOrdinary(XiResVariableContextImp& scope, XiExprContextImp& context,
                                                const XiValue& result, bool numbersPassed) {
  if (numbersPassed) {
    RunBody(*body_, scope, result, bodyGroup_);
    return;
  }
  if (PassArguments(definitions_, scope, context) == 0)
    RunBody(*body_, scope, result, bodyGroup_);
  else if (structor_)
    PassOnCallerError(context);
  CleanUp(definitions_, scope, context);
}

XiResActionImp::NumberRun XiResActionUserFunctionImp::ExecuteForNumber(XiExprContextImp& context,
                                                                       XiValue& resultSlot, int32_t& number,
                                                                       XiValue& holder) {
  // Every test Execute makes before it runs a call, none with an effect: a
  // method call, one too deep or one that would ask for pending input runs
  // through Execute.
  if (!numberAnswers_ || methodCall_ || !body_ || callDepth >= kMaxCallDepth || !PendingInputAsksNobody(context))
    return NumberRun::NotRun;
  const CallGuard guard;
  XiResActionGroupImp::NumberResult out{resultSlot, GetResultType(), holder};
  if (body_->IsRunning()) {
    (void)ExecuteRecursive(context, out);
  } else {
    XiResVariableContextImp& scope = *localScope_;
    EnterFrom(scope, context);
    const bool numbersPassed = PassNumbers(definitions_, numberTargets_);
    if (numbersPassed && bodyGroup_)
      RunBodyForNumber(scope, out, *bodyGroup_);
    else
      FinishOrdinary(scope, context, out.Holder(), numbersPassed);
  }
  if (!out.isNumber) {
    // A body that stored nothing leaves the holder as it was made.
    (void)out.Holder();
    return NumberRun::Holder;
  }
  number = out.number;
  return NumberRun::Number;
}

XiResVariableContext XiResActionUserFunctionImp::MakeActivation(
    XiTypedArray<XiResArgument>& definitions) const {
  const XiResVariableContext scope = MakeScope();
  XiResVariableContextImp* parent = localScope_->GetParent();
  if (parent)
    scope->SetParent(XiResVariableContext(parent));
  for (int32_t index = 0; index < definitions_.Count(); ++index) {
    const XiResArgument& definition = *definitions_.SlotAt(index);
    const XiResArgument copy = definition ? definition->Clone() : XiResArgument();
    if (copy)
      copy->Declare(*scope);
    definitions.Append(copy);
  }
  return scope;
}

XiResAction XiResActionUserFunctionImp::ReadBody(const XiResNode& bodyNode,
                                                 const XiResVariableContext& scope,
                                                 XiExprContextImp& caller) {
  if (!bodyNode)
    return XiResAction();
  // The reader delivers the children of its root: a holder root puts the body
  // node where the group reader expects its own node.
  const XiResNode holder =
      XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  (void)holder->AddChild(bodyNode, false);
  const XiResource reader(new XiResourceImp(holder, caller.GetErrorSink()));
  if (!reader->Next())
    return XiResAction();
  XiResActionGroup group;
  XiResActionGroup::Create(group, *reader, scope);
  if (group)
    group->Bind(*scope);
  return group;
}

XiResActionGroupImp* XiResActionUserFunctionImp::GroupOf(XiResActionImp* body) {
  return body && body->IsKindOf(XiResActionGroupImp::StaticClassId()) ? static_cast<XiResActionGroupImp*>(body)
                                                                      : nullptr;
}

bool XiResActionUserFunctionImp::Fits(XiResActivationImp& activation, bool remember) const {
  XiResVariableContextImp* parent = localScope_->GetParent();
  if (!parent || activation.scope->GetParent() != parent ||
      activation.definitions.Count() != definitions_.Count())
    return false;
  if (remember && activation.fitStamp == bindStamp_ &&
      activation.fitGeneration == XiResVariableContextImp::DeclarationGeneration())
    return true;
  for (int32_t index = 0; index < definitions_.Count(); ++index) {
    if (!SameDefinition(*activation.definitions.SlotAt(index), *definitions_.SlotAt(index)))
      return false;
  }
  if (remember) {
    activation.fitStamp = bindStamp_;
    activation.fitGeneration = XiResVariableContextImp::DeclarationGeneration();
  }
  return true;
}

inline bool XiResActionUserFunctionImp::FitsAsLast(XiResActivationImp& activation) {
  // The levels of a recursion are shared by every call of the function, so
  // the level notes nothing; the call notes the last level it found fitting.
  const uint64_t generation = XiResVariableContextImp::DeclarationGeneration();
  if (lastFit_.serial == activation.serial && lastFit_.stamp == bindStamp_ && lastFit_.generation == generation) {
    // The count of definitions, compared when the level was found fitting,
    // is fixed for the level and for the call.
    XiResVariableContextImp* parent = localScope_->GetParent();
    return parent && activation.scope->GetParent() == parent;
  }
  if (!Fits(activation, false))
    return false;
  lastFit_ = LastFit{activation.serial, bindStamp_, generation};
  return true;
}

inline XiHandle<XiImp> XiResActionUserFunctionImp::TakeActivation() {
  if (XiResActionGroupImp* group = bodyGroup_) {
    // A level that no longer fits (the function's scope moved) is dropped.
    // Only calls keep spares in a body group, and only levels of this very class.
    while (XiHandle<XiImp> spare = group->TakeSpare()) {
      if (!XiIsOfExactClass<XiResActivationImp>(*spare))
        continue;
      if (FitsAsLast(static_cast<XiResActivationImp&>(*spare)))
        return spare;
    }
  }
  auto* activation = new XiResActivationImp();
  XiHandle<XiImp> held(activation);
  activation->scope = MakeActivation(activation->definitions);
  return held;
}

template <class Result>
inline XiResActionStatus XiResActionUserFunctionImp::ExecuteRecursive(XiExprContextImp& context, Result& result) {
  // Held for the call, and handed back to the body group when it is kept.
  XiHandle<XiImp> held = TakeActivation();
  auto& activation = static_cast<XiResActivationImp&>(*held);
  XiResVariableContextImp& scope = *activation.scope;
  EnterFrom(scope, context);
  // A level whose body reported while it was read and bound is not kept, so
  // every call that needs it reads it again and reports again.
  bool keep = true;
  const bool numbers = activation.body && PassNumbers(activation.definitions, activation.numberTargets);
  if (numbers || PassArguments(activation.definitions, scope, context) == 0) {
    if (!activation.body) {
      const XiExprErrorSink sink = context.GetErrorSink();
      const bool pending = ExprSinkHasError(sink);
      activation.body = ReadBody(bodyNode_, activation.scope, context);
      activation.group = GroupOf(activation.body.Get());
      keep = !pending && !ExprSinkHasError(sink);
    }
    if (activation.body)
      RunPassedBody(*activation.body, scope, result, activation.group, numbers);
  }
  if (!numbers)
    CleanUp(activation.definitions, scope, context);
  XiResActionGroupImp* group = bodyGroup_;
  if (keep && group)
    group->KeepSpare(std::move(held));
  return XiResActionStatus::Normal;
}

//! A constructor or destructor whose actuals failed: the error the caller's
//! sink holds is the script's.
void XiResActionUserFunctionImp::PassOnCallerError(XiExprContextImp& caller) const {
  const XiExprErrorSink sink = caller.GetErrorSink();
  if (!sink->HasError())
    return;
  ReportActionError(kScriptRunErrorCode, sink->GetMessage());
  sink->Clear();
}

// Method calls ----------------------------------------------------------------------

XiString XiResActionUserFunctionImp::ObjectText() const {
  const XiExpr object = GetExpressionAt(0);
  return object ? object->GetTextInStyle(XiExprStyle::Script) : XiString();
}

XiResActivation XiResActionUserFunctionImp::TakeMethodLevel() {
  while (!methodLevels_.empty()) {
    const XiResActivation level = std::move(methodLevels_.back());
    methodLevels_.pop_back();
    // A level that no longer fits (the function's scope moved) is dropped.
    if (Fits(*level, true))
      return level;
  }
  const XiResActivation level(new XiResActivationImp());
  level->scope = MakeActivation(level->definitions);
  return level;
}

//! A level with the object as "this"; the method itself is looked up when the
//! call runs, in the object's class or the declared one. Finished levels are
//! kept, with the body they read, for the calls that follow: a call made while
//! another runs (a method calling itself) takes a level of its own.
XiResActionStatus XiResActionUserFunctionImp::ExecuteMethod(XiExprContextImp& context,
                                                            const XiValue& result) {
  if (prepared_.level && RunPreparedMethod(context, result))
    return XiResActionStatus::Normal;
  const XiResActivation level = TakeMethodLevel();
  XiResVariableContextImp& scope = *level->scope;
  EnterFrom(scope, context);
  int32_t objectStatus = 0;
  passed_ = XiResArgumentImp::PassedObject();
  int32_t failure = 0;
  const bool numbers =
      level->definitions.Count() >= 2 && PassObjectAndNumbers(level->definitions, level->numberTargets, context, failure, objectStatus);
  if (!numbers)
    failure = PassArguments(level->definitions, scope, context, &objectStatus);
  // Only a reported failure ends the call with Abort: an argument after the
  // object that fails unreported skips the method and ends Normal.
  XiResActionStatus status = XiResActionStatus::Normal;
  bool keep = true;
  const XiResArgumentImp* self = level->definitions.Count() > 0 ? level->definitions.SlotAt(0)->Get() : nullptr;
  // Held until the call ends: the method may let go of the variable that holds it.
  // Passing "this" told which object the variable holds, when nothing ran after it.
  const bool single =
      numbers || std::min({argumentCount_, level->definitions.Count(), expressions_.Count()}) == 1;
  const XiValueObject object = failure == XiResArgumentImp::kPassNoValue ? XiValueObject()
                               : single && objectStatus == 0 && passed_.held
                                   ? XiValueObject(passed_.object)
                                   : HeldObject(scope.GetVariableAt(0));
  if (objectStatus == XiResArgumentImp::kPassIncompatible) {
    const XiValueType declared = self ? self->GetType() : XiValueType();
    const XiString className = XiResScriptHooks::ClassName(declared ? declared->GetClassDefPointer() : nullptr);
    ReportToCaller(context, Message(kMessageObjectDoesNotFit, className + "::" + name_, ObjectText()));
    status = XiResActionStatus::Abort;
  } else if (!object) {
    ReportToCaller(context, Message(kMessageNoObject, ObjectText()));
    status = XiResActionStatus::Abort;
  } else if (failure == 0) {
    status = RunMethod(*level, *object, context, result, keep);
  }
  CleanUp(level->definitions, scope, context, numbers);
  // A call that passed its object and ran the method keeps its level prepared.
  const bool ran = status == XiResActionStatus::Normal && failure == 0 && object;
  if (keep && !(ran && PrepareMethod(level, numbers)))
    methodLevels_.push_back(level);
  return status;
}

bool XiResActionUserFunctionImp::PrepareMethod(const XiResActivation& level, bool numbers) {
  if (!preparedMethodCalls_ || prepared_.level || !level->body || !level->thisType || actuals_.empty())
    return false;
  // The passings the prepared run repeats: the object alone, or the object and numbers.
  const int32_t count = definitions_.Count();
  const bool single = count == 1 && expressions_.Count() == 1 && argumentCount_ >= 1 && singleActualPassing_;
  if (!(single || numbers) || level->definitions.Count() != count)
    return false;
  // By the exact classes: an application's node, variable or argument class
  // runs its own methods, and an object actual whose check is remembered
  // would answer from more than the value it reads.
  const XiExpr& expression = *expressions_.SlotAt(0);
  if (!expression || !XiIsOfExactClass<XiExprVariableImp>(*expression) || actuals_[0].check.Remembers())
    return false;
  const auto& node = static_cast<const XiExprVariableImp&>(*expression);
  const XiVariable& source = node.Variable();
  if (node.GetMode() != XiExprVariableImp::kNamed || !source || !xiscript::IsPlainVariable(*source))
    return false;
  const XiResArgument& self = *level->definitions.SlotAt(0);
  if (!self || !XiIsOfExactClass<XiResArgumentImp>(*self) || !self->IsByReference())
    return false;
  const XiResScriptVariable& variable = self->GetVariable();
  if (!variable || !xiscript::IsPlainVariable(*variable) ||
      level->scope->GetVariableAt(0).Get() != static_cast<XiResVariableImp*>(variable.Get()))
    return false;
  const XiValue& own = variable->GetOwnValue();
  XiResVariableContextImp* parent = localScope_->GetParent();
  if (!own || !own->GetType() || !parent || !XiResScriptClassDefImp::AnswersObjectQueries())
    return false;
  // The method the run found, for the class the level is ready for.
  const XiResArgumentImp* first = definitions_.SlotAt(0)->Get();
  const XiValueTypeImp* declared = first ? first->GetType().Get() : nullptr;
  XiValueObjectDefImp* lookup = staticBinding_ && declared ? declared->GetClassDefPointer() : level->thisClass;
  const XiResScriptHooks::Table& hooks = XiResScriptHooks::Current();
  const uint64_t generation = XiResVariableContextImp::DeclarationGeneration();
  if (!lookup || !found_.definition || found_.classDef.Get() != lookup || found_.generation != generation ||
      found_.findHook != hooks.findMethod || found_.baseHook != hooks.baseClass ||
      found_.definition->GetBodyNode().Get() != level->bodyNode.Get())
    return false;
  PreparedMethod& form = prepared_;
  form.level = level;
  form.expression = expression;
  form.source = source;
  form.self = XiResVariable(variable.Get());
  form.selfType = own->GetType();
  form.selfClass = form.selfType->GetClassDefPointer();
  form.objectClass = XiValueObjectDef(level->thisClass);
  form.method = found_.method;
  form.definition = found_.definition;
  form.parent = parent;
  form.stamp = bindStamp_;
  form.generation = generation;
  form.findHook = hooks.findMethod;
  form.baseHook = hooks.baseClass;
  form.derivedHook = hooks.isDerivedFrom;
  form.classHook = hooks.objectClass;
  form.holderHook = hooks.holderCount;
  form.destructorHook = hooks.isRunningDestructor;
  form.count = count;
  return true;
}

void XiResActionUserFunctionImp::DropPreparedMethod() {
  if (prepared_.level)
    methodLevels_.push_back(std::move(prepared_.level));
  prepared_ = PreparedMethod();
}

bool XiResActionUserFunctionImp::RunPreparedMethod(XiExprContextImp& context, const XiValue& result) {
  PreparedMethod& form = prepared_;
  if (form.busy)
    return false; // a call of this very node inside the method runs in full
  XiResActivationImp& level = *form.level;
  const XiResScriptHooks::Table& hooks = XiResScriptHooks::Current();
  // The binding, the declarations, the hooks, the actual, the passings and the
  // scope the form was made under; the object actual's check is one that
  // answers from the value alone, which the class tests below stand for.
  const bool stands =
      preparedMethodCalls_ && form.stamp == bindStamp_ &&
      form.generation == XiResVariableContextImp::DeclarationGeneration() &&
      expressions_.SlotAt(0)->Get() == form.expression.Get() &&
      static_cast<const XiExprVariableImp&>(*form.expression).Variable().Get() == form.source.Get() &&
      hooks.findMethod == form.findHook && hooks.baseClass == form.baseHook &&
      hooks.isDerivedFrom == form.derivedHook && hooks.objectClass == form.classHook &&
      hooks.holderCount == form.holderHook && hooks.isRunningDestructor == form.destructorHook &&
      localScope_->GetParent() == form.parent && level.scope->GetParent() == form.parent &&
      !actuals_[0].check.Remembers() && (form.count == 1 ? singleActualPassing_ : numberPassing_);
  if (!stands) {
    DropPreparedMethod();
    return false;
  }
  // "this" as it stood: the same variable, holding a value of the same type
  // between calls, so the object fits it as it did. It stays first in the
  // level's scope, which only this call declares into (the body's group
  // keeps a scope of its own).
  const XiResArgumentImp& self = **level.definitions.SlotAt(0);
  const XiValue& own = form.self->GetOwnValue();
  const XiValueTypeImp* selfType = form.selfType.Get();
  if (static_cast<XiResVariableImp*>(self.GetVariable().Get()) != form.self.Get() || !own ||
      own->GetType().Get() != selfType || selfType->GetTypeCode() != XiTypeCode::Object ||
      selfType->GetClassDefPointer() != form.selfClass) {
    DropPreparedMethod();
    return false;
  }
  // The object the variable holds now, of the class the level is ready for,
  // not destroyed; held until the call ends, as the method may let go of it.
  const XiValue value = form.source->GetOwnValue();
  XiValueImp* caller = value.Get();
  const XiValueObject object =
      caller && caller->GetTypeCode() == XiTypeCode::Object ? caller->GetObjectValue() : XiValueObject();
  XiValueObjectImp* held = object.Get();
  if (!held || &typeid(*held) != &typeid(XiResScriptObjectImp)) {
    DropPreparedMethod();
    return false;
  }
  const auto& script = static_cast<const XiResScriptObjectImp&>(*held);
  const XiValueObjectDefImp* objectClass = script.GetClass();
  if (objectClass != form.objectClass.Get() || level.thisClass != objectClass ||
      (script.GetHolderCount() == 0 && !script.IsDestructorRunning())) {
    DropPreparedMethod();
    return false;
  }
  // The method's body as the level read it, and the numbers settled before "this" is passed.
  int32_t numbers[kMostNumbers];
  XiValueImp* targets[kMostNumbers];
  if (!level.body || form.definition->GetBodyNode().Get() != level.bodyNode.Get() ||
      (form.count > 1 && !SettleNumbers(level.definitions, level.numberTargets, 1, form.count, numbers, targets))) {
    DropPreparedMethod();
    return false;
  }
  form.busy = true;
  XiResVariableContextImp& scope = *level.scope;
  EnterFrom(scope, context);
  // Passing by reference: "this" shares the variable's value for the call.
  const XiValue saved = own;
  form.self->SetValueHandle(value);
  for (int32_t index = 1; index < form.count; ++index)
    (void)targets[index]->StorePlainLong(numbers[index]);
  const XiValueType previous = caller->GetType();
  caller->SetTypeHandle(level.thisType);
  RunBody(*level.body, scope, result, level.group);
  caller->SetTypeHandle(previous);
  if (const XiResScriptVariable& now = self.GetVariable())
    now->SetValueHandle(saved);
  form.busy = false;
  return true;
}

XiResFunctionDef XiResActionUserFunctionImp::MethodFor(XiValueObjectDefImp* classDef) {
  const XiResScriptHooks::Table& hooks = XiResScriptHooks::Current();
  const auto findHook = hooks.findMethod;
  const auto baseHook = hooks.baseClass;
  const uint64_t generation = XiResVariableContextImp::DeclarationGeneration();
  if (classDef && found_.classDef.Get() == classDef && found_.generation == generation &&
      found_.findHook == findHook && found_.baseHook == baseHook)
    return found_.method;
  XiResFunctionDef method = FindMethodInChain(classDef, name_);
  const auto* definition = method && method->IsKindOf(XiResFunctionDefBaseImp::StaticClassId())
                               ? static_cast<const XiResFunctionDefBaseImp*>(method.Get())
                               : nullptr;
  found_ = FoundMethod{XiValueObjectDef(classDef), generation, findHook, baseHook, method, definition};
  return method;
}

XiResActionStatus XiResActionUserFunctionImp::RunMethod(XiResActivationImp& level, XiValueObjectImp& object,
                                                        XiExprContextImp& caller, const XiValue& result,
                                                        bool& keep) {
  XiResVariableContextImp& scope = *level.scope;
  const XiResVariable self = scope.GetVariableAt(0);
  const XiResArgumentImp* first = definitions_.Count() > 0 ? definitions_.SlotAt(0)->Get() : nullptr;
  const XiValueTypeImp* declared = first ? first->GetType().Get() : nullptr;
  // For the call, "this" is typed as the object's own class, found once
  // where passing "this" found it.
  XiValueObjectDefImp* objectClass =
      passed_.object == &object ? passed_.objectClass : XiResScriptHooks::ObjectClass(object);
  passed_ = XiResArgumentImp::PassedObject();
  XiValueObjectDefImp* classDef = staticBinding_ && declared ? declared->GetClassDefPointer() : objectClass;
  const XiResFunctionDef method = MethodFor(classDef); // held while the method runs
  const XiResFunctionDefBaseImp* definition = found_.method.Get() == method.Get() ? found_.definition : nullptr;
  const XiResNode bodyNode = definition ? definition->GetBodyNode() : XiResNode();
  if (!bodyNode) {
    if (!missingBodyReported_)
      ReportToCaller(caller, Message(kMessageMethodWithoutBody,
                                     name_ + "::" + XiResScriptHooks::ClassName(classDef)));
    missingBodyReported_ = 1;
    return XiResActionStatus::Abort;
  }
  const bool alive =
      XiResScriptHooks::HolderCount(object) != 0 || XiResScriptHooks::IsRunningDestructor(object);
  if (!alive) {
    ReportActionError(kScriptRunErrorCode, Message(kMessageObjectDestroyed, name_, ObjectText()));
    return XiResActionStatus::Abort;
  }
  const bool ready = level.body && level.bodyNode.Get() == bodyNode.Get() && level.thisClass == objectClass;
  if (!ready || !level.thisType)
    level.thisType = ObjectTypeOf(objectClass);
  const XiValue value = self->GetValue();
  const XiValueType previous = value->GetType();
  value->SetTypeHandle(level.thisType);
  if (!ready) {
    // A body that reported while it was read and bound is not kept, so every
    // call that needs it reads it again and reports again.
    const XiExprErrorSink sink = caller.GetErrorSink();
    const bool pending = ExprSinkHasError(sink);
    level.body = ReadBody(bodyNode, level.scope, caller);
    level.group = GroupOf(level.body.Get());
    level.bodyNode = bodyNode;
    level.thisClass = objectClass;
    keep = !pending && !ExprSinkHasError(sink);
  }
  if (level.body)
    RunBody(*level.body, scope, result, level.group);
  value->SetTypeHandle(previous);
  return XiResActionStatus::Normal;
}

// Return --------------------------------------------------------------------------

XiResActionReturnImp::XiResActionReturnImp(XiResNodeReader& reader) : reference_(reader.GetOrigin()) {
  value_.ReadFrom(reader);
}

XiResActionReturnImp::XiResActionReturnImp(const XiResActionReturnImp& other)
    : XiResActionImp(other), reference_(other.reference_) {
  value_.InitCopy(other.value_);
}

XiResAction XiResActionReturnImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiResActionReturnImp(reader));
}

XiResAction XiResActionReturnImp::Clone() const { return XiResAction(new XiResActionReturnImp(*this)); }

int32_t XiResActionReturnImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                        XiResVariableContextImp* scope) {
  return value_.DependsOn(list, context, scope);
}

void XiResActionReturnImp::Bind(XiExprContextImp& context) {
  if (!value_.GetExpression())
    return;
  if (!value_.Bind(context, XiResNameResolver()))
    value_.SetExpression(XiExpr());
}

XiString XiResActionReturnImp::Describe(int32_t number) const {
  const XiString message = Message(number);
  return reference_ ? reference_->Describe(message) : message;
}

void XiResActionReturnImp::CheckResultType(const XiValueType& resultType, const XiError& sink) {
  if (!value_.IsValid())
    return;
  if (!resultType) {
    if (sink)
      (void)sink->Report(kScriptReadErrorCode, Describe(kMessageReturnWithoutResult));
    return;
  }
  const XiExpr& expression = value_.GetExpression();
  const bool valueIsObject = expression->GetTypeCode() == XiExprType::Object;
  const bool resultIsObject = resultType->GetTypeCode() == XiTypeCode::Object;
  bool fits = valueIsObject == resultIsObject;
  if (fits && valueIsObject) {
    const XiValueObjectDef classDef = expression->GetClass();
    fits = XiResScriptHooks::IsDerivedFrom(classDef.Get(), resultType->GetClassDefPointer());
  }
  if (!fits && sink)
    (void)sink->Report(kScriptReadErrorCode, Describe(kMessageReturnClass));
}

bool XiResActionReturnImp::RunCompiledInto(XiExprContextImp& context, const XiValue& result) {
  // A number the compiled form gives goes straight into a LongInt result.
  int32_t number = 0;
  bool hasValue = true;
  if (!value_.GetExpression() || !result || result->GetTypeCode() != XiTypeCode::LongInt ||
      !value_.RunCompiledNumber(context, number, hasValue))
    return false;
  if (hasValue && !result->StorePlainLong(number))
    result->CopyFrom(*XiResScalarProgram::NumberIn(number_, number));
  return true;
}

XiResActionStatus XiResActionReturnImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  if (!value_.GetExpression()) {
    if (result)
      result->SetNull(true);
    return XiResActionStatus::Return;
  }
  if (RunCompiledInto(context, result))
    return XiResActionStatus::Return;
  const XiValue value = value_.Evaluate(context, true);
  if (value && !result)
    ReportActionError(kScriptRunErrorCode, Describe(kMessageReturnWithoutResult));
  if (value && result) {
    if (result->GetTypeCode() == XiTypeCode::Object)
      result->SetObjectValue(value->GetObjectValue());
    else
      result->CopyFrom(*value);
  }
  value_.ReleaseValues();
  return XiResActionStatus::Return;
}

// Construct -----------------------------------------------------------------------

XiResActionConstructImp::XiResActionConstructImp(const XiExpr& call, const XiValueType& type)
    : type_(type) {
  call_.SetExpression(call);
}

XiResActionConstructImp::XiResActionConstructImp(const XiResActionConstructImp& other)
    : XiResActionImp(other), type_(other.type_) {
  call_.InitCopy(other.call_);
}

XiResAction XiResActionConstructImp::Clone() const {
  return XiResAction(new XiResActionConstructImp(*this));
}

void XiResActionConstructImp::Bind(XiExprContextImp& context) {
  if (call_.GetExpression() && !call_.Bind(context, XiResNameResolver()))
    call_.SetExpression(XiExpr());
}

XiResActionStatus XiResActionConstructImp::Execute(XiExprContextImp&, const XiValue&) {
  if (!call_.GetExpression() || !type_)
    return XiResActionStatus::Normal;
  XiResVariableContextImp* thisScope = XiResScriptHooks::ClassThisScope(type_->GetClassDefPointer());
  if (!thisScope)
    return XiResActionStatus::Normal;
  (void)call_.Evaluate(*thisScope, false); // the call runs for its effect
  return XiResActionStatus::Normal;
}

void RegisterCallActions() { RegisterActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make); }
