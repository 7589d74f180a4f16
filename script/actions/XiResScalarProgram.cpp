#include "script/actions/XiResScalarProgram.h"

#include "core/XiResScopeChanges.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResClassDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptCommon.h"
#include "script/actions/XiResAction.h"

namespace {

// 32-bit integer arithmetic wraps around, as the binary node's does.
int32_t Wrapped(uint32_t word) { return static_cast<int32_t>(word); }
uint32_t Word(int32_t number) { return static_cast<uint32_t>(number); }

bool IsArithmetic(XiExprOperator op) {
  return op == XiExprOperator::Add || op == XiExprOperator::Subtract || op == XiExprOperator::Times ||
         op == XiExprOperator::Modulo;
}

bool IsComparison(XiExprOperator op) {
  return op == XiExprOperator::Less || op == XiExprOperator::LessOrEqual || op == XiExprOperator::Greater ||
         op == XiExprOperator::GreaterOrEqual || op == XiExprOperator::Equal || op == XiExprOperator::NotEqual;
}

//! The arithmetic a compound assignment shares; None for any other operator.
XiExprOperator AssignedArithmetic(XiExprOperator op) {
  switch (op) {
  case XiExprOperator::AddAssign: return XiExprOperator::Add;
  case XiExprOperator::SubtractAssign: return XiExprOperator::Subtract;
  case XiExprOperator::TimesAssign: return XiExprOperator::Times;
  default: return XiExprOperator::None;
  }
}

//! The binary node's answer; false for a zero divisor, which the node reports.
//! Inlined into each run: a call costs as much as the computation.
[[gnu::always_inline]] inline bool Compute(XiExprOperator op, int32_t left, int32_t right, int32_t& answer) {
  switch (op) {
  case XiExprOperator::Add: answer = Wrapped(Word(left) + Word(right)); return true;
  case XiExprOperator::Subtract: answer = Wrapped(Word(left) - Word(right)); return true;
  case XiExprOperator::Times: answer = Wrapped(Word(left) * Word(right)); return true;
  case XiExprOperator::Modulo:
    if (right == 0)
      return false;
    // The quotient of INT_MIN / -1 does not fit; its remainder is 0.
    answer = right == -1 ? 0 : left % right;
    return true;
  case XiExprOperator::Less: answer = left < right; return true;
  case XiExprOperator::LessOrEqual: answer = left <= right; return true;
  case XiExprOperator::Greater: answer = left > right; return true;
  case XiExprOperator::GreaterOrEqual: answer = left >= right; return true;
  case XiExprOperator::Equal: answer = left == right; return true;
  default: answer = left != right; return true;
  }
}

bool IsLongType(const XiValueType& type) { return type && type->GetTypeCode() == XiTypeCode::LongInt; }

#if defined(__GNUC__) && !defined(__clang__)
// GCC gives the function a virtual call would reach for an object (its bound
// member function extension).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using MemberTypeCode = XiValueType (*)(const XiResScriptClassDefImp*, const XiString&);
//! True when the class, whatever it derives, finds a member's declared type as the script class does.
bool KeepsBaseMemberType(const XiResScriptClassDefImp& classDef) {
  static const XiResScriptClassDefImp base{XiString()};
  static const MemberTypeCode baseCode = (MemberTypeCode)(base.*(&XiResScriptClassDefImp::GetMemberType));
  return (MemberTypeCode)(classDef.*(&XiResScriptClassDefImp::GetMemberType)) == baseCode;
}
#pragma GCC diagnostic pop
#else
//! Without the extension only the script class itself is known to keep it.
bool KeepsBaseMemberType(const XiResScriptClassDefImp& classDef) {
  return XiIsOfExactClass<XiResScriptClassDefImp>(classDef);
}
#endif

//! The member's type as the member rule of the check finds it: in the class
//! of the object the value holds, else in the class the value's type names.
XiValueType DeclaredMemberType(const XiValue& value, const XiString& name) {
  const XiValueType member = XiResScriptHooks::MemberType(XiResScriptHooks::ClassOfValue(value), name);
  if (member || !value)
    return member;
  return XiResScriptHooks::MemberType(value->GetType()->GetClassDef().Get(), name);
}

//! The class member whose value gives the declared type, as GetMemberType
//! walks the class chain; empty where a later change of some value could
//! give another answer (a member of the name without a value on the way).
XiVariable ClassMemberOf(const XiResScriptClassDefImp& classDef, const XiString& name) {
  if (!KeepsBaseMemberType(classDef))
    return XiVariable();
  const XiResScriptClassDefImp* level = &classDef;
  for (int32_t depth = 0; level && depth < XiResScriptClassDefImp::kMaxDepth; ++depth) {
    const XiResVariableContext& scope = level->GetMemberScope();
    const XiResVariable member = scope ? scope->FindVariable(name) : XiResVariable();
    if (member)
      return member->GetValue() ? XiVariable(member.Get()) : XiVariable();
    level = level->GetBaseClass();
  }
  return XiVariable();
}

//! Message 709: the assigned value did not convert into the target's type.
constexpr int32_t kMessageNotConverted = 709;
constexpr int32_t kValueErrorCode = 1;

} // namespace

bool XiResScalarProgram::Compile(const XiExpr& expression) {
  Forget();
  if (!expression || Add(expression, true) < 0 || (calls_ != 0 && steps_.back().kind == Kind::Comparison)) {
    Forget();
    return false;
  }
  answers_.assign(steps_.size(), 0);
  for (size_t index = 0; index < steps_.size(); ++index) {
    if (steps_[index].kind == Kind::Call || steps_[index].kind == Kind::SetCall)
      callSteps_.push_back(static_cast<int32_t>(index));
  }
  chain_ = IsChain();
  twoLeaves_ = chain_ && steps_.size() == 3;
  givesFlag_ = steps_.back().kind == Kind::Comparison;
  givesNumber_ = steps_.back().kind == Kind::Arithmetic || IsLeaf(steps_.back());
  callStore_ = steps_.size() == 3 && steps_[2].kind == Kind::Set;
  leaf_ = steps_.size() == 1 && IsLeaf(steps_[0]);
  twoCalls_ = steps_.size() == 3 && steps_[0].kind == Kind::Call && steps_[1].kind == Kind::Call &&
              steps_[2].kind == Kind::Arithmetic;
  if (twoLeaves_)
    quietRun_ = TwoLeavesRunFor(steps_[2], !members_.empty(), ReadsThroughValueOperations(steps_[0]) ||
                                                                 ReadsThroughValueOperations(steps_[1]));
  else if (chain_)
    quietRun_ = steps_.size() == 5 ? &RunThreeLeavesOf : &RunChainOf;
  else if (leaf_)
    quietRun_ = &RunLeafOf;
  else
    quietRun_ = calls_ == 0 ? &RunStepsOf : &RunNothing;
  return true;
}

void XiResScalarProgram::Forget() {
  steps_.clear();
  answers_.clear();
  callSteps_.clear();
  members_.clear();
  calls_ = 0;
  chain_ = false;
  twoLeaves_ = false;
  givesFlag_ = false;
  givesNumber_ = false;
  quietRun_ = &RunNothing;
  callStore_ = false;
  leaf_ = false;
  twoCalls_ = false;
}

int32_t XiResScalarProgram::Add(const XiExpr& node, bool root) {
  if (!node)
    return -1;
  const XiClassId id = node->ClassId();
  if (id == XiExprVariableImp::StaticClassId() || id == XiExprValueImp::StaticClassId()) {
    // Every leaf is read before the first call: a call may change what a leaf holds.
    const int32_t leaf = calls_ != 0 ? -1 : AddLeaf(*node);
    // A root leaf answers its value as it stands, null included: only a plain number is taken.
    if (leaf >= 0 && root)
      steps_[static_cast<size_t>(leaf)].plainOnly = true;
    return leaf;
  }
  if (id == XiExprFunctionImp::StaticClassId())
    return root ? -1 : AddCall(node);
  if (id != XiExprBinaryImp::StaticClassId())
    return -1;
  const XiExprOperator op = node->GetOperator();
  if (op == XiExprOperator::Member) {
    // A member is a leaf: read before the first call, as it stands at the root.
    const int32_t leaf = calls_ != 0 ? -1 : AddMember(*node);
    if (leaf >= 0 && root)
      steps_[static_cast<size_t>(leaf)].plainOnly = true;
    return leaf;
  }
  const XiExprType type = node->GetTypeCode();
  Kind kind;
  if (IsComparison(op) && type == XiExprType::Boolean) {
    kind = Kind::Comparison;
  } else if (type != XiExprType::LongInt) {
    return -1;
  } else if (IsArithmetic(op)) {
    kind = Kind::Arithmetic;
  } else if (root && AssignedArithmetic(op) != XiExprOperator::None) {
    kind = Kind::Assign;
  } else if (root && op == XiExprOperator::Assign) {
    kind = Kind::Set;
  } else {
    return -1;
  }
  const XiExpr leftNode = node->GetOperand(0);
  const XiExpr rightNode = node->GetOperand(1);
  if (!leftNode || !rightNode || leftNode->GetTypeCode() != XiExprType::LongInt ||
      rightNode->GetTypeCode() != XiExprType::LongInt)
    return -1;
  const int32_t callsBefore = calls_;
  int32_t left = -1;
  int32_t right = -1;
  if (kind == Kind::Arithmetic) {
    // The nodes evaluate the right operand first.
    right = Add(rightNode, false);
    left = right < 0 ? -1 : Add(leftNode, false);
  } else {
    left = Add(leftNode, false);
    right = left < 0 ? -1 : Add(rightNode, false);
  }
  if (left < 0 || right < 0)
    return -1;
  // Calls run only where nothing after them can stand aside: not below a
  // comparison (a null result compares by the null mode), a remainder (its
  // divisor is tested before the left operand runs) or a compound assignment
  // (its target is read after the right operand).
  const bool calls = calls_ != callsBefore;
  if (calls && (kind == Kind::Comparison || op == XiExprOperator::Modulo || kind == Kind::Assign))
    return -1;
  Step step{kind, kind == Kind::Assign ? AssignedArithmetic(op) : op, false, false, left, right, XiVariable(),
            XiValue(), XiValueType(), XiExpr(), nullptr};
  if (kind == Kind::Comparison) {
    steps_[static_cast<size_t>(left)].plainOnly = true;
    steps_[static_cast<size_t>(right)].plainOnly = true;
  }
  if (!ReadsAsTheNodes(kind, step.op, left, right))
    return -1;
  if (kind == Kind::Assign || kind == Kind::Set) {
    // The target is the left operand's variable, whose type the step checked.
    // A compound assignment may store into a member its target leaf found.
    const Step& target = steps_[static_cast<size_t>(left)];
    if (target.kind != Kind::Variable && (target.kind != Kind::Member || kind != Kind::Assign))
      return -1;
    step.variable = target.variable;
    step.plainVariable = target.plainVariable;
    step.access = target.access;
  }
  if (kind == Kind::Set) {
    // "=" stores the very value a call gives: only a call is taken on its right.
    Step& call = steps_[static_cast<size_t>(right)];
    if (call.kind != Kind::Call)
      return -1;
    call.kind = Kind::SetCall; // the Set step runs it
  }
  steps_.push_back(step);
  return static_cast<int32_t>(steps_.size()) - 1;
}

bool XiResScalarProgram::ReadsAsTheNodes(Kind kind, XiExprOperator op, int32_t left, int32_t right) const {
  // Reads through an application's GetValue are seen: the steps must make the
  // very reads the nodes make, in their order. A difference reads its left
  // operand's type (a leaf's value) before the operands; a compound
  // assignment reads its target after its right operand, whose steps come
  // after the target's here.
  const Step& first = steps_[static_cast<size_t>(left)];
  if (op == XiExprOperator::Subtract && ReadsThroughApplication(first))
    return false;
  if (kind != Kind::Assign || !ReadsThroughApplication(first))
    return true;
  for (int32_t index = left + 1; index <= right; ++index) {
    if (ReadsThroughApplication(steps_[static_cast<size_t>(index)]))
      return false;
  }
  return true;
}

int32_t XiResScalarProgram::AddCall(const XiExpr& node) {
  const XiResAction& action = static_cast<const XiExprFunctionImp&>(*node).GetAction();
  if (!action || !IsLongType(action->GetResultType()))
    return -1;
  ++calls_;
  steps_.push_back(Step{Kind::Call, XiExprOperator::None, false, false, -1, -1, XiVariable(), XiValue(),
                        action->GetResultType(), node, nullptr});
  return static_cast<int32_t>(steps_.size()) - 1;
}

int32_t XiResScalarProgram::AddLeaf(const XiExprImp& node) {
  Step step{Kind::Literal, XiExprOperator::None, false, false, -1, -1, XiVariable(), XiValue(), XiValueType(),
            XiExpr(), nullptr};
  if (node.ClassId() == XiExprVariableImp::StaticClassId()) {
    const auto& variable = static_cast<const XiExprVariableImp&>(node);
    if (variable.GetMode() != XiExprVariableImp::kNamed || !variable.Variable())
      return -1;
    step.kind = Kind::Variable;
    step.variable = variable.Variable();
    step.plainVariable = xiscript::IsPlainVariable(*step.variable);
    const XiValue value = step.variable->GetValue();
    step.type = value ? value->GetType() : XiValueType();
  } else {
    step.literal = static_cast<const XiExprValueImp&>(node).GetValue();
    step.type = step.literal ? step.literal->GetType() : XiValueType();
  }
  if (!IsLongType(step.type))
    return -1;
  steps_.push_back(step);
  return static_cast<int32_t>(steps_.size()) - 1;
}

int32_t XiResScalarProgram::AddMember(const XiExprImp& node) {
  // The member rule of the check: a member name read from a named variable.
  const XiExpr left = node.GetOperand(0);
  const XiExpr right = node.GetOperand(1);
  if (node.GetTypeCode() != XiExprType::LongInt || !left || !right ||
      !XiIsOfExactClass<XiExprIdentifierImp>(*right) || left->ClassId() != XiExprVariableImp::StaticClassId())
    return -1;
  const auto& variable = static_cast<const XiExprVariableImp&>(*left);
  if (variable.GetMode() != XiExprVariableImp::kNamed || !variable.Variable())
    return -1;
  const XiValue value = variable.Variable()->GetValue();
  if (!value || value->GetTypeCode() != XiTypeCode::Object)
    return -1;
  auto access = std::make_unique<MemberAccess>();
  access->name = static_cast<const XiExprIdentifierImp&>(*right).GetName();
  access->declared = DeclaredMemberType(value, access->name);
  if (!IsLongType(access->declared))
    return -1;
  Step step{Kind::Member, XiExprOperator::None, false, false, -1, -1, variable.Variable(), XiValue(),
            value->GetType(), XiExpr(), access.get()};
  step.plainVariable = xiscript::IsPlainVariable(*step.variable);
  // The member as the nodes find it now, whose value's type the reads keep to.
  const XiVariableImp* member = Relook(step);
  const XiValue memberValue = member ? member->GetValue() : XiValue();
  access->valueType = memberValue ? memberValue->GetType() : XiValueType();
  access->current = nullptr;
  if (!IsLongType(access->valueType))
    return -1;
  members_.push_back(std::move(access));
  steps_.push_back(step);
  return static_cast<int32_t>(steps_.size()) - 1;
}

inline XiVariableImp* XiResScalarProgram::StandingMember(const Step& step) {
  // Every change the lookup rested on raises the count: one compare stands for them all.
  MemberAccess& access = *step.access;
  access.current = access.shape == shapeChanges ? access.member.Get() : nullptr;
  return access.current;
}

XiVariableImp* XiResScalarProgram::Relook(const Step& step) {
  MemberAccess& access = *step.access;
  access.current = nullptr;
  access.shape = 0; // stands again only once every test below has passed
  access.member = XiResVariable();
  access.plainValue = XiValue();
  access.object = XiValueObject();
  access.classMember = XiVariable();
  // As the member node: the variable's value (of the type the check rested
  // on) holds a script object that is not destroyed, the classes declare the
  // member with the type the check rested on, and the object has the member.
  const XiValue value = step.variable->GetValue();
  if (!value || value->GetType().Get() != step.type.Get() || step.type->GetTypeCode() != XiTypeCode::Object)
    return nullptr;
  const XiValueObject object = value->GetObjectValue();
  XiResScriptObjectImp* script = AsScriptObject(object.Get());
  if (!script || (XiResScriptHooks::HolderCount(*object) == 0 && !XiResScriptHooks::IsRunningDestructor(*object)) ||
      DeclaredMemberType(value, access.name).Get() != access.declared.Get())
    return nullptr;
  const XiResVariable member = XiResScriptHooks::FindMember(*object, access.name);
  if (!member)
    return nullptr;
  access.member = member;
  access.plainMember = xiscript::IsPlainVariable(*member);
  const XiValue& own = member->GetOwnValue();
  access.plainValue = access.plainMember && own && xiscript::IsPlainValueObject(*own) ? own : XiValue();
  access.current = member.Get();
  // What the lookup rested on, kept where a test of its own fields can stand for it.
  XiResScriptClassDefImp* objectClass = script->GetClass();
  const XiVariable classMember = objectClass ? ClassMemberOf(*objectClass, access.name) : XiVariable();
  const XiValue declared = classMember && xiscript::IsPlainVariable(*classMember) ? classMember->GetOwnValue() : XiValue();
  // An application's object variable may answer another value on each read: it is looked up every time.
  if (!declared || declared->GetType().Get() != access.declared.Get() || !step.plainVariable ||
      !XiResScriptClassDefImp::AnswersMemberQueries())
    return access.current;
  access.object = object;
  access.classMember = classMember;
  // The member's own value is read and stored in place while the lookup
  // stands: the member giving itself another value object raises the count.
  if (access.plainValue)
    member->WatchShape();
  step.variable->WatchShape();
  value->WatchShape();
  classMember->WatchShape();
  declared->WatchShape();
  access.shape = shapeChanges;
  return access.current;
}

bool XiResScalarProgram::ReadLeaf(const Step& step, const XiValue& value, int32_t& number) {
  const XiValueImp* imp = value.Get();
  // Compared by address: the step holds its type, so an equal address is that very type.
  const XiValueType& type = step.kind == Kind::Member ? step.access->valueType : step.type;
  if (!imp || imp->GetType().Get() != type.Get() || type->GetTypeCode() != XiTypeCode::LongInt)
    return false;
  // A comparison takes nulls by the context's null mode and other payloads
  // through the compare table; a root leaf gives its null.
  if (step.plainOnly && !imp->HoldsPlain(XiTypeCode::LongInt))
    return false;
  number = value.AsLong();
  return true;
}

inline void XiResScalarProgram::StoreThroughSetValue(const Step& root, int32_t number) {
  ++actionGeneralRuns; // SetValue may be an application's
  XiVariableImp* target = root.access ? root.access->current : root.variable.Get();
  (void)target->SetValue(NumberIn(number_, number));
}

inline bool XiResScalarProgram::ReadThroughGetValue(const Step& step, int32_t& number) {
  ++actionGeneralRuns; // an application's variable reads through its own GetValue
  const XiValue value = step.variable->GetValue();
  // A plain number of the step's type record is read in place; anything else takes ReadLeaf's tests.
  const XiValueImp* imp = value.Get();
  if (imp && imp->ReadPlainLongOf(step.type.Get(), number))
    return true;
  return ReadLeaf(step, value, number);
}

template <bool Members>
inline bool XiResScalarProgram::ReadPlainLeafOf(const Step& step, int32_t& number) {
  XiValueImp* read = nullptr;
  return ReadPlainLeafOf<Members>(step, number, read);
}

template <bool Members>
inline bool XiResScalarProgram::ReadPlainLeafOf(const Step& step, int32_t& number, XiValueImp*& read) {
  // Variables first: the most common leaf.
  const XiValueImp* imp = nullptr;
  const XiValueTypeImp* type = step.type.Get();
  if (step.kind == Kind::Variable) {
    if (step.plainVariable) {
      read = step.variable->GetOwnValue().Get();
      imp = read;
    }
  } else if (step.kind == Kind::Literal) {
    imp = step.literal.Get();
  } else if (Members) {
    const MemberAccess& access = *step.access;
    read = access.shape == shapeChanges ? access.plainValue.Get() : nullptr;
    imp = read;
    type = access.valueType.Get();
  }
  return imp && imp->ReadPlainLongOf(type, number);
}

inline bool XiResScalarProgram::ReadPlainLeaf(const Step& step, int32_t& number) {
  return ReadPlainLeafOf<true>(step, number);
}

// Inline into the runs: after the read that found the member, its store is a few loads.
[[gnu::always_inline]] inline bool XiResScalarProgram::StorePlainMember(const Step& root, int32_t number) {
  // The member was found by the read of its leaf in this run; its own value
  // found of the value class itself needs no second look at its class.
  MemberAccess& access = *root.access;
  // While the lookup stands its kept value is the member's own, as the read found it.
  if (access.shape == shapeChanges && access.plainValue) {
    access.current = access.member.Get();
    return access.plainValue->StorePlainLong(number);
  }
  if (!access.plainMember || !access.current || access.current != access.member.Get())
    return false;
  XiValueImp* value = access.current->GetOwnValue().Get();
  const bool plainObject = value && (value == access.plainValue.Get() || xiscript::IsPlainValueObject(*value));
  return plainObject && value->StorePlainLong(number);
}

inline bool XiResScalarProgram::StorePlainNumber(const Step& root, int32_t number) {
  if (root.access) [[unlikely]]
    return StorePlainMember(root, number);
  if (!root.plainVariable)
    return false;
  XiValueImp* value = root.variable->GetOwnValue().Get();
  return value && xiscript::IsPlainValueObject(*value) && value->StorePlainLong(number);
}

inline bool XiResScalarProgram::ReadLeafStep(const Step& step, int32_t& number) {
  // A plain LongInt of the step's very type record is read at once; anything
  // else (a null, another payload, a changed type, an application's variable,
  // a member whose lookup must be made again) takes the full test.
  if (ReadPlainLeaf(step, number))
    return true;
  return ReadLeafInFull(step, number);
}

bool XiResScalarProgram::RunLeafOf(XiResScalarProgram& program, int32_t& answer) {
  return ReadLeafStep(program.steps_.front(), answer);
}

bool XiResScalarProgram::ReadLeafInFull(const Step& step, int32_t& number) {
  if (ReadsThroughValueOperations(step))
    return ReadThroughGetValue(step, number);
  ++actionGeneralRuns; // a member's variable may be an application's
  if (step.kind == Kind::Literal)
    return ReadLeaf(step, step.literal, number);
  if (step.kind == Kind::Member) {
    XiVariableImp* member = StandingMember(step);
    if (!member)
      member = Relook(step);
    return member && ReadLeaf(step, member->GetValue(), number);
  }
  return ReadLeaf(step, step.variable->GetOwnValue(), number);
}

inline void XiResScalarProgram::Store(const Step& root, int32_t number) {
  // SetValue copies a plain LongInt into a value of the same code and payload
  // as the payload itself, not null: StorePlain does just that and refuses
  // any other value, which takes the full copy.
  if (!StorePlainNumber(root, number))
    StoreBySetValue(root, number);
}

void XiResScalarProgram::StoreBySetValue(const Step& root, int32_t number) { StoreThroughSetValue(root, number); }

inline bool XiResScalarProgram::CallsUnchanged() const {
  for (const int32_t index : callSteps_) {
    const Step& step = steps_[static_cast<size_t>(index)];
    // The check of the nodes rests on the call's result type, by address.
    const XiResAction& action = static_cast<const XiExprFunctionImp&>(*step.call).GetAction();
    if (!action || action->GetResultType().Get() != step.type.Get() ||
        step.type->GetTypeCode() != XiTypeCode::LongInt)
      return false;
  }
  return true;
}

bool XiResScalarProgram::IsChain() const {
  const size_t count = steps_.size();
  if (calls_ != 0 || count < 3 || count % 2 == 0 || !IsLeaf(steps_[0]))
    return false;
  for (size_t index = 2; index < count; index += 2) {
    const Step& op = steps_[index];
    const auto before = static_cast<int32_t>(index) - 2;
    const auto leaf = static_cast<int32_t>(index) - 1;
    if (IsLeaf(op) || !IsLeaf(steps_[index - 1]) ||
        !((op.left == before && op.right == leaf) || (op.left == leaf && op.right == before)))
      return false;
  }
  return true;
}

// The plain reads have no effect, so a run that meets any other leaf starts
// again in full; without calls on the fast path, it needs no frame of its own.
bool XiResScalarProgram::RunTwoLeaves(int32_t& answer) {
  const Step* steps = steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  if (!ReadPlainLeaf(steps[0], first) || !ReadPlainLeaf(steps[1], second))
    return RunTwoLeavesInFull(answer);
  const Step& root = steps[2];
  int32_t result = 0;
  if (!Compute(root.op, root.left == 0 ? first : second, root.left == 0 ? second : first, result))
    return false;
  answer = result;
  if (root.kind == Kind::Assign && !StorePlainNumber(root, result))
    StoreBySetValue(root, result);
  return true;
}

template <XiExprOperator Op, bool Swapped, bool Assigns, bool Members>
bool XiResScalarProgram::RunTwoLeavesAs(XiResScalarProgram& program, int32_t& answer) {
  // RunTwoLeaves with the operator, the operands' order and the store fixed.
  const Step* steps = program.steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  XiValueImp* firstValue = nullptr;
  if (!ReadPlainLeafOf<Members>(steps[0], first, firstValue) || !ReadPlainLeafOf<Members>(steps[1], second))
    return RunTwoLeavesThrough<Op, Swapped, Assigns>(program, answer);
  int32_t result = 0;
  if (!Compute(Op, Swapped ? second : first, Swapped ? first : second, result))
    return false;
  answer = result;
  if (!Assigns)
    return true;
  // A compound assignment's target is its first leaf, a built-in variable
  // whose own value the plain read just found to be a plain LongInt of its
  // type: the store goes into that very value, as StorePlainNumber would find
  // it, without looking it up again. A member leaf whose lookup stands was
  // read from its kept value, the member's own: the store goes there too.
  if (!Swapped && firstValue) {
    if (xiscript::IsPlainValueObject(*firstValue) && firstValue->StorePlainLong(result))
      return true;
    if (steps[2].access)
      steps[2].access->current = steps[2].access->member.Get();
    program.StoreBySetValue(steps[2], result);
    return true;
  }
  if (!StorePlainNumber(steps[2], result))
    program.StoreBySetValue(steps[2], result);
  return true;
}

template <XiExprOperator Op, bool Swapped, bool Assigns>
bool XiResScalarProgram::RunTwoLeavesThrough(XiResScalarProgram& program, int32_t& answer) {
  // An application's variable is read through its GetValue and stored
  // through its SetValue with nothing else called around them; any other
  // leaf as ReadLeafStep reads it.
  const Step* steps = program.steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  const auto read = [](const Step& step, int32_t& number) {
    return ReadsThroughValueOperations(step) ? ReadThroughGetValue(step, number) : ReadLeafStep(step, number);
  };
  if (!read(steps[0], first) || !read(steps[1], second))
    return false;
  int32_t result = 0;
  if (!Compute(Op, Swapped ? second : first, Swapped ? first : second, result))
    return false;
  if (Assigns) {
    const Step& root = steps[2];
    if (!root.access && !root.plainVariable)
      program.StoreThroughSetValue(root, result);
    else
      program.Store(root, result);
  }
  answer = result;
  return true;
}

template <XiExprOperator Op, bool Assigns>
XiResScalarProgram::QuietRun XiResScalarProgram::TwoLeavesRunOf(bool swapped, bool members, bool through) {
  if (through)
    return swapped ? &RunTwoLeavesThrough<Op, true, Assigns> : &RunTwoLeavesThrough<Op, false, Assigns>;
  if (members)
    return swapped ? &RunTwoLeavesAs<Op, true, Assigns, true> : &RunTwoLeavesAs<Op, false, Assigns, true>;
  return swapped ? &RunTwoLeavesAs<Op, true, Assigns, false> : &RunTwoLeavesAs<Op, false, Assigns, false>;
}

XiResScalarProgram::QuietRun XiResScalarProgram::TwoLeavesRunFor(const Step& root, bool members, bool through) {
  const bool swapped = root.left != 0;
  if (root.kind == Kind::Assign) {
    switch (root.op) {
    case XiExprOperator::Add: return TwoLeavesRunOf<XiExprOperator::Add, true>(swapped, members, through);
    case XiExprOperator::Subtract: return TwoLeavesRunOf<XiExprOperator::Subtract, true>(swapped, members, through);
    case XiExprOperator::Times: return TwoLeavesRunOf<XiExprOperator::Times, true>(swapped, members, through);
    default: return &RunTwoLeavesOf;
    }
  }
  switch (root.op) {
  case XiExprOperator::Add: return TwoLeavesRunOf<XiExprOperator::Add>(swapped, members, through);
  case XiExprOperator::Subtract: return TwoLeavesRunOf<XiExprOperator::Subtract>(swapped, members, through);
  case XiExprOperator::Times: return TwoLeavesRunOf<XiExprOperator::Times>(swapped, members, through);
  case XiExprOperator::Less: return TwoLeavesRunOf<XiExprOperator::Less>(swapped, members, through);
  case XiExprOperator::LessOrEqual: return TwoLeavesRunOf<XiExprOperator::LessOrEqual>(swapped, members, through);
  case XiExprOperator::Greater: return TwoLeavesRunOf<XiExprOperator::Greater>(swapped, members, through);
  case XiExprOperator::GreaterOrEqual: return TwoLeavesRunOf<XiExprOperator::GreaterOrEqual>(swapped, members, through);
  case XiExprOperator::Equal: return TwoLeavesRunOf<XiExprOperator::Equal>(swapped, members, through);
  case XiExprOperator::NotEqual: return TwoLeavesRunOf<XiExprOperator::NotEqual>(swapped, members, through);
  default: return &RunTwoLeavesOf; // a remainder tests its divisor
  }
}

bool XiResScalarProgram::RunTwoLeavesInFull(int32_t& answer) {
  const Step* steps = steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  if (!ReadLeafStep(steps[0], first) || !ReadLeafStep(steps[1], second))
    return false;
  const Step& root = steps[2];
  int32_t result = 0;
  if (!Compute(root.op, root.left == 0 ? first : second, root.left == 0 ? second : first, result))
    return false;
  if (root.kind == Kind::Assign)
    Store(root, result);
  answer = result;
  return true;
}

bool XiResScalarProgram::RunThreeLeaves(int32_t& answer) {
  // As RunTwoLeaves: plain reads first, the full run for anything else.
  const Step* steps = steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  if (!ReadPlainLeaf(steps[0], first) || !ReadPlainLeaf(steps[1], second) || !ReadPlainLeaf(steps[3], third))
    return RunThreeLeavesInFull(answer);
  const Step& inner = steps[2];
  int32_t middle = 0;
  if (!Compute(inner.op, inner.left == 0 ? first : second, inner.left == 0 ? second : first, middle))
    return false;
  const Step& root = steps[4];
  int32_t result = 0;
  if (!Compute(root.op, root.left == 2 ? middle : third, root.left == 2 ? third : middle, result))
    return false;
  answer = result;
  if (root.kind == Kind::Assign && !StorePlainNumber(root, result))
    StoreBySetValue(root, result);
  return true;
}

bool XiResScalarProgram::RunThreeLeavesInFull(int32_t& answer) {
  // RunChain's reads and operators in its order, the loop unrolled.
  const Step* steps = steps_.data();
  int32_t first = 0;
  int32_t second = 0;
  if (!ReadLeafStep(steps[0], first) || !ReadLeafStep(steps[1], second))
    return false;
  const Step& inner = steps[2];
  int32_t middle = 0;
  if (!Compute(inner.op, inner.left == 0 ? first : second, inner.left == 0 ? second : first, middle))
    return false;
  int32_t third = 0;
  if (!ReadLeafStep(steps[3], third))
    return false;
  const Step& root = steps[4];
  int32_t result = 0;
  if (!Compute(root.op, root.left == 2 ? middle : third, root.left == 2 ? third : middle, result))
    return false;
  if (root.kind == Kind::Assign)
    Store(root, result);
  answer = result;
  return true;
}

bool XiResScalarProgram::RunChain(int32_t& answer) {
  const Step* steps = steps_.data();
  const size_t count = steps_.size();
  int32_t result = 0;
  if (!ReadLeafStep(steps[0], result))
    return false;
  for (size_t index = 2; index < count; index += 2) {
    int32_t leaf = 0;
    if (!ReadLeafStep(steps[index - 1], leaf))
      return false;
    const Step& op = steps[index];
    const bool resultLeft = op.left == static_cast<int32_t>(index) - 2;
    if (!Compute(op.op, resultLeft ? result : leaf, resultLeft ? leaf : result, result))
      return false;
  }
  const Step& root = steps[count - 1];
  if (root.kind == Kind::Assign)
    Store(root, result);
  answer = result;
  return true;
}

[[gnu::always_inline]] inline int32_t XiResScalarProgram::CallNumber(XiExprContextImp& context, XiExprImp& call) {
  // A typed call never answers an empty value: the node answers its result holder.
  int32_t number = 0;
  XiValue value;
  return static_cast<XiExprFunctionImp&>(call).EvaluateNumber(context, number, value) ? number : value.AsLong();
}

inline bool XiResScalarProgram::RunCallStore(XiExprContextImp& context, int32_t& answer) {
  // The target's leaf, then the Set step with its call, as the walk runs them.
  int32_t* answers = answers_.data();
  if (!ReadLeafStep(steps_[0], answers[0]))
    return false;
  SetFromCall(context, steps_[2], *steps_[1].call);
  answer = answers[2];
  return true;
}

inline bool XiResScalarProgram::RunTwoCalls(XiExprContextImp& context, int32_t& answer) {
  // The calls in the walk's order; a typed call never answers an empty value.
  const Step* steps = steps_.data();
  const int32_t first = CallNumber(context, *steps[0].call);
  const int32_t second = CallNumber(context, *steps[1].call);
  const Step& root = steps[2];
  // No remainder takes calls: the operator always answers.
  int32_t result = 0;
  if (!Compute(root.op, root.left == 0 ? first : second, root.left == 0 ? second : first, result))
    return false;
  answer = result;
  return true;
}

bool XiResScalarProgram::Run(XiExprContextImp& context, int32_t& answer) {
  if (calls_ == 0) {
    XiExprContextImp* scope = &context;
    return Execute(scope, answer);
  }
  // A call that comes back to this very program (a script run again from
  // inside itself) evaluates the nodes: the steps' answers are this run's.
  if (running_ || !CallsUnchanged())
    return false;
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  if (callStore_)
    return RunCallStore(context, answer);
  if (twoCalls_)
    return RunTwoCalls(context, answer);
  XiExprContextImp* scope = &context;
  return Execute(scope, answer);
}

inline bool XiResScalarProgram::Execute(XiExprContextImp* context, int32_t& answer) {
  if (twoLeaves_)
    return RunTwoLeaves(answer);
  if (chain_)
    return RunChain(answer);
  if (leaf_)
    return ReadLeafStep(steps_[0], answer);
  const size_t count = steps_.size();
  if (count == 0)
    return false;
  const Step* steps = steps_.data();
  int32_t* answers = answers_.data();
  for (size_t index = 0; index < count; ++index) {
    const Step& step = steps[index];
    switch (step.kind) {
    case Kind::Literal:
    case Kind::Variable:
    case Kind::Member:
      if (!ReadLeafStep(step, answers[index]))
        return false;
      break;
    case Kind::Call:
      // A typed call never answers an empty value: the node answers its result holder.
      answers[index] = CallNumber(*context, *step.call);
      break;
    case Kind::SetCall: break; // run by the Set step that takes it
    case Kind::Set:
      SetFromCall(*context, step, *steps[step.right].call);
      break;
    case Kind::Arithmetic:
    case Kind::Comparison:
    case Kind::Assign:
      if (!Compute(step.op, answers[step.left], answers[step.right], answers[index]))
        return false;
      break;
    }
  }
  const Step& root = steps[count - 1];
  if (root.kind == Kind::Assign)
    Store(root, answers[count - 1]);
  answer = answers[count - 1];
  return true;
}

bool XiResScalarProgram::RunStepsOf(XiResScalarProgram& program, int32_t& answer) {
  return program.Execute(nullptr, answer);
}

void XiResScalarProgram::SetFromCall(XiExprContextImp& context, const Step& set, XiExprImp& call) {
  // As the assignment node: the call's own value goes to the target, and one
  // that does not convert into the target's type is reported. A number the
  // call answers as such goes into a built-in variable's own LongInt value as
  // it stands, else as the value the call would have answered.
  auto& function = static_cast<XiExprFunctionImp&>(call);
  int32_t answer = 0;
  XiValue value;
  if (!set.plainVariable) {
    value = call.Evaluate(context);
  } else if (function.EvaluateNumber(context, answer, value)) {
    XiValueImp* own = set.variable->GetOwnValue().Get();
    if (own && xiscript::IsPlainValueObject(*own) && own->StorePlainLong(answer))
      return;
    value = function.ResultOf(answer);
  }
  if (!value)
    return;
  // A number into a built-in variable's own LongInt value converts as it stands.
  if (set.plainVariable && value->HoldsPlain(XiTypeCode::LongInt)) {
    XiValueImp* own = set.variable->GetOwnValue().Get();
    const int32_t number = value.AsLong();
    if (own && xiscript::IsPlainValueObject(*own) && own->StorePlainLong(number))
      return;
  }
  const XiValue stored = set.variable->SetValue(value);
  if (!stored || stored->IsNull() == value->IsNull())
    return;
  XiString message;
  GetString(message, kMessageNotConverted);
  ReportToExprSink(context.GetErrorSink(), kValueErrorCode, message);
}

XiValue XiResScalarProgram::FreshNumberIn(XiValue& slot, int32_t number) {
  const XiValue fresh = XiValue::FreshOfCode(slot, XiTypeCode::LongInt);
  (void)fresh->StorePlain(XiTypeCode::LongInt, &number); // a fresh value of the code takes it
  return fresh;
}



