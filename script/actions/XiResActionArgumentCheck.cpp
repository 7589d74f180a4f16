/*
 * Answers whether an expression passes its type check, and runs the full check again only when
 * something the last answer rested on has changed. After a full check, Remember walks the tree and
 * records its leaves; later tests compare those records with the present types through
 * LeavesUnchanged. A tree that cannot be recorded, or whose leaves changed too many times in a
 * row, enters the Always state and stays there until Forget runs. Both public tests share this
 * state, so an answer recorded by Check is the one IsValid compares against next.
 */
#include "script/actions/XiResActionArgumentCheck.h"

#include "core/XiVariable.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"
#include "script/actions/XiResAction.h"
#include "script/XiResScriptCommon.h"
#include "script/XiResScriptHooks.h"

#include <typeinfo>
#include <utility>

namespace {

//! Operators whose typing rule reads nothing but the types of the operands.
bool IsPlainOperator(XiExprOperator op) {
  // Member is refused here although some member accesses can be remembered: CollectLeaves hands
  // binary ones to CollectMember before it asks this question.
  return op != XiExprOperator::Member && op != XiExprOperator::Scope &&
         op != XiExprOperator::Index && op != XiExprOperator::ConvertToVariable;
}

bool IsOperatorNode(XiClassId id) {
  return id == XiExprBinaryImp::StaticClassId() || id == XiExprUnaryImp::StaticClassId() ||
         id == XiExprTernaryImp::StaticClassId();
}

XiValueType TypeOfValue(const XiValue& value) { return value ? value->GetType() : XiValueType(); }

} // namespace

bool XiResActionArgumentCheck::IsValid(const XiExpr& expression) {
  if (!expression)
    return false;
  // Comparing addresses is enough because expression_ holds its tree, so a different tree cannot
  // turn up at the same address. A tree bound again in place is not noticed here; that needs a
  // call to Forget.
  if (expression.Get() != expression_.Get())
    Forget();
  if (state_ == State::Always)
    return expression->Check(XiExprErrorSink());
  // The first check of a tree finds Unknown and counts no miss. With a limit of 4, a variable
  // whose type differs on every pass misses on passes 2 to 5, and the fourth miss makes Remember
  // choose Always. One pass with unchanged leaves sets the count back to 0.
  if (state_ != State::Unknown) {
    if (LeavesUnchanged()) {
      misses_ = 0;
      return state_ == State::Valid;
    }
    ++misses_;
  }
  const bool answer = expression->Check(XiExprErrorSink());
  Remember(expression, answer);
  return answer;
}

bool XiResActionArgumentCheck::Check(const XiExpr& expression, const XiExprErrorSink& sink) {
  // Forgetting first also resets the miss count and leaves Always, so a tree that was given up
  // gets another chance to be remembered. A null expression then leaves nothing remembered.
  Forget();
  if (!expression)
    return false;
  const bool answer = expression->Check(sink);
  Remember(expression, answer);
  return answer;
}

void XiResActionArgumentCheck::Forget() {
  expression_ = XiExpr();
  leaves_.clear();
  state_ = State::Unknown;
  misses_ = 0;
}

void XiResActionArgumentCheck::Remember(const XiExpr& expression, bool answer) {
  expression_ = expression;
  leaves_.clear();
  // The miss limit is tested first, which spares a walk through a tree that is given up anyway.
  // CollectLeaves can fail after adding some leaves, hence the second clearing.
  if (misses_ >= kMaxMisses || !CollectLeaves(expression)) {
    leaves_.clear();
    state_ = State::Always;
    return;
  }
  state_ = answer ? State::Valid : State::Invalid;
}

bool XiResActionArgumentCheck::CollectLeaves(const XiExpr& node) {
  if (!node)
    return true; // an absent operand fails its check the same way every time
  const XiClassId id = node->ClassId();
  if (IsOperatorNode(id)) {
    if (node->GetOperator() == XiExprOperator::Member && id == XiExprBinaryImp::StaticClassId())
      return CollectMember(*node);
    if (!IsPlainOperator(node->GetOperator()))
      return false;
    // All three operand slots are visited whatever the operator's arity, since an empty slot
    // counts as success.
    for (int32_t index = 0; index < 3; ++index) {
      if (!CollectLeaves(node->GetOperand(index)))
        return false;
    }
    return true;
  }
  LeafKind kind;
  if (id == XiExprVariableImp::StaticClassId()) {
    const auto& variable = static_cast<const XiExprVariableImp&>(*node);
    if (variable.GetMode() != XiExprVariableImp::kNamed || !variable.Variable())
      return false; // a construction makes its object at each evaluation
    kind = LeafKind::Variable;
  } else if (id == XiExprValueImp::StaticClassId()) {
    kind = LeafKind::Literal;
  } else if (id == XiExprFunctionImp::StaticClassId()) {
    kind = LeafKind::Call;
  } else {
    return false;
  }
  const XiValueType type = CurrentType(*node, kind);
  // A leaf without a type, such as a named variable that has no value yet, is still recorded, with
  // an empty type and the code Open. Once the variable gets a typed value, its type address is no
  // longer null and the leaf counts as changed.
  const XiTypeCode code = type ? type->GetTypeCode() : XiTypeCode::Open;
  if (code == XiTypeCode::Array || code == XiTypeCode::Object)
    return false; // their rules look at element types and classes
  leaves_.push_back(Leaf{node, type, code, kind, XiValueObjectDef(), false, XiString(), XiValueType()});
  return true;
}

bool XiResActionArgumentCheck::CollectMember(const XiExprImp& node) {
  // The member's rule reads the name, the object's type and the class of the
  // object it holds; a member call's or another object's rule reads more.
  const XiExpr left = node.GetOperand(0);
  const XiExpr right = node.GetOperand(1);
  if (!left || !right || !XiIsOfExactClass<XiExprIdentifierImp>(*right) ||
      left->ClassId() != XiExprVariableImp::StaticClassId())
    return false;
  const auto& variable = static_cast<const XiExprVariableImp&>(*left);
  if (variable.GetMode() != XiExprVariableImp::kNamed || !variable.Variable())
    return false;
  const XiValueType type = CurrentType(*left, LeafKind::Variable);
  if (!type || type->GetTypeCode() != XiTypeCode::Object)
    return false;
  XiValueObjectDefImp* heldClass = HeldClass(*left);
  XiString name = right->GetTextInStyle(XiExprStyle::Script);
  XiValueType member = MemberTypeOf(*left, heldClass, name);
  leaves_.push_back(Leaf{left, type, XiTypeCode::Object, LeafKind::Variable, XiValueObjectDef(heldClass), true,
                         std::move(name), std::move(member)});
  return true;
}

// The held object's class is asked first, so its member wins over one of the same name in the
// class the node's type names. The fallback reads the type of the node itself, not that of the
// variable's value.
XiValueType XiResActionArgumentCheck::MemberTypeOf(const XiExprImp& node, const XiValueObjectDefImp* heldClass,
                                                   const XiString& name) {
  const XiValueType member = XiResScriptHooks::MemberType(heldClass, name);
  if (member)
    return member;
  const XiValueType type = node.GetType();
  return type ? XiResScriptHooks::MemberType(type->GetClassDef().Get(), name) : XiValueType();
}

XiValueObjectDefImp* XiResActionArgumentCheck::HeldClass(const XiExprImp& node) {
  const XiVariable& variable = static_cast<const XiExprVariableImp&>(node).Variable();
  return variable ? XiResScriptHooks::ClassOfValue(variable->GetValue()) : nullptr;
}

bool XiResActionArgumentCheck::LeavesUnchanged() const {
  for (const Leaf& leaf : leaves_) {
    // Compared by address only: the leaf holds its type, so an equal address
    // is that very type and no other.
    if (CurrentTypeAddress(*leaf.node, leaf.kind) != leaf.type.Get())
      return false;
    // Catches a type record that kept its address but now reports another code than at the last
    // full check.
    if (leaf.type && leaf.type->GetTypeCode() != leaf.code)
      return false;
    if (!leaf.holdsObject)
      continue;
    const XiValueObjectDefImp* heldClass = HeldClass(*leaf.node);
    // The member's type is looked up anew even when the class is the same, so a changed
    // declaration in that class also counts as a change.
    if (heldClass != leaf.heldClass.Get() ||
        MemberTypeOf(*leaf.node, heldClass, leaf.memberName).Get() != leaf.memberType.Get())
      return false;
  }
  return true;
}

XiValueType XiResActionArgumentCheck::CurrentType(const XiExprImp& node, LeafKind kind) {
  switch (kind) {
  case LeafKind::Variable: {
    const XiVariable& variable = static_cast<const XiExprVariableImp&>(node).Variable();
    return variable ? TypeOfValue(variable->GetValue()) : XiValueType();
  }
  case LeafKind::Literal: return TypeOfValue(static_cast<const XiExprValueImp&>(node).GetValue());
  case LeafKind::Call: break;
  }
  const XiResAction& action = static_cast<const XiExprFunctionImp&>(node).GetAction();
  return action ? action->GetResultType() : XiValueType();
}

// Must read from the same places as CurrentType, case by case; otherwise unchanged leaves would
// look changed and push the tree into Always. Nothing here keeps the type alive for the caller, so
// the address may be compared but not followed.
const XiValueTypeImp* XiResActionArgumentCheck::CurrentTypeAddress(const XiExprImp& node,
                                                                   LeafKind kind) {
  switch (kind) {
  case LeafKind::Variable: {
    const XiVariable& variable = static_cast<const XiExprVariableImp&>(node).Variable();
    const XiValue value = variable ? variable->GetValue() : XiValue();
    return value ? value->GetType().Get() : nullptr;
  }
  case LeafKind::Literal: {
    const XiValue& value = static_cast<const XiExprValueImp&>(node).GetValue();
    return value ? value->GetType().Get() : nullptr;
  }
  case LeafKind::Call: break;
  }
  const XiResAction& action = static_cast<const XiExprFunctionImp&>(node).GetAction();
  return action ? action->GetResultType().Get() : nullptr;
}
