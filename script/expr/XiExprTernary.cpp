/*
 * Holds three operands and an operator code, and keeps a type code derived from them. Check
 * computes that code and Evaluate relies on it, so after ResolveNames or SetOperand it is stale
 * until Check runs again; the constructor and a successful BindRunTime run Check themselves. Clone
 * and Freeze, and Normalize when it keeps the conditional, build a new node through Make and so
 * type it afresh. Operands may be empty: the walks over them skip empty ones, and Check then
 * leaves the node Invalid.
 */
#include "script/expr/XiExprTernary.h"

#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprText.h"
#include "script/expr/XiExprValue.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiExprTernaryImp)

namespace {

// Catalogue numbers: the condition is not Boolean (no arguments); the
// branches have no common type (then-type name, else-type name).
constexpr int32_t kMessageConditionNotBoolean = 639;
constexpr int32_t kMessageBranchesDiffer = 640;
constexpr int32_t kTypeErrorCode = 1;

XiString TextOf(const XiExpr& operand, XiExprTextInfoImp& textInfo) {
  return operand ? operand->GetText(textInfo) : XiString();
}

// When this side is empty, the other must be empty too.
bool OperandEquals(const XiExpr& mine, const XiExpr& theirs) {
  return mine ? mine->Equals(theirs) : !theirs;
}

XiExpr NormalizedOf(const XiExpr& operand) { return operand ? operand->Normalize() : XiExpr(); }

XiExpr CloneOf(const XiExpr& operand) { return operand ? operand->Clone() : XiExpr(); }

} // namespace

// A failed Check is no error here: a node built over unresolved identifiers, whose Check returns
// false, starts as Invalid and can get its type from a later Check, once ResolveNames has replaced
// them.
XiExprTernaryImp::XiExprTernaryImp(XiExprOperator op, const XiExpr& condition,
                                   const XiExpr& thenOperand, const XiExpr& elseOperand)
    : operator_(op), condition_(condition), then_(thenOperand), else_(elseOperand) {
  (void)XiExprTernaryImp::Check(XiExprErrorSink());
}

XiExpr XiExprTernaryImp::Make(XiExprOperator op, const XiExpr& condition,
                              const XiExpr& thenOperand, const XiExpr& elseOperand) {
  return XiExpr(new XiExprTernaryImp(op, condition, thenOperand, elseOperand));
}

// The one mapping from index to operand, shared by GetOperand and SetOperand; null outside 0 to 2.
XiExpr* XiExprTernaryImp::OperandSlot(int32_t index) {
  switch (index) {
  case 0: return &condition_;
  case 1: return &then_;
  case 2: return &else_;
  default: return nullptr;
  }
}

XiExpr XiExprTernaryImp::GetOperand(int32_t index) const {
  XiExpr* slot = const_cast<XiExprTernaryImp*>(this)->OperandSlot(index);
  return slot ? *slot : XiExpr();
}

XiString XiExprTernaryImp::BuildText(XiExprTextInfoImp& textInfo) {
  const XiString condition = TextOf(condition_, textInfo);
  const XiString thenText = TextOf(then_, textInfo);
  const XiString elseText = TextOf(else_, textInfo);
  switch (textInfo.GetStyle()) {
  // The operator follows its operands, so a ? b : c becomes a b c ?: and needs no parentheses.
  case XiExprStyle::Postfix: return condition + " " + thenText + " " + elseText + " ?:";
  case XiExprStyle::DatabaseSql:
    return XiString("CASE WHEN (") + condition + ") THEN (" + thenText + ") ELSE (" + elseText +
           ") END";
  default: return InfixText(textInfo);
  }
}

XiString XiExprTernaryImp::InfixText(XiExprTextInfoImp& textInfo) {
  const bool words = textInfo.GetStyle() == XiExprStyle::Description;
  // An operand is bracketed when its operator is looser than this one: an assignment (14) under
  // the conditional (13) compares as -1 and gets parentheses, a comparison such as a<b (6) does
  // not.
  const auto looser = [this](const XiExpr& operand) {
    return operand && ComparePrecedence(operator_, operand->GetOperator()) == -1;
  };
  XiString text(words ? " if " : "");
  const XiString condition = TextOf(condition_, textInfo);
  text += looser(condition_) ? XiString("( ") + condition + " )" : condition;
  text += words ? " then " : " ? ";
  const XiString thenText = TextOf(then_, textInfo);
  text += looser(then_) ? XiString("(") + thenText + " )" : thenText;
  text += words ? " else " : " : ";
  const XiString elseText = TextOf(else_, textInfo);
  text += looser(else_) ? XiString("( ") + elseText + " )" : elseText;
  return text;
}

bool XiExprTernaryImp::RefersToScope(XiResVariableContextImp* scope) const {
  for (const XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand && (*operand)->RefersToScope(scope))
      return true;
  }
  return false;
}

bool XiExprTernaryImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  for (const XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand && (*operand)->RefersToScopeMember(scope))
      return true;
  }
  return false;
}

int32_t XiExprTernaryImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                    XiResVariableContextImp* scope) {
  int32_t answer = 0;
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand)
      answer = std::max(answer, (*operand)->DependsOn(list, context, scope));
  }
  return answer;
}

bool XiExprTernaryImp::Equals(const XiExpr& other) const {
  const auto ternary = XiHandle<XiExprTernaryImp>::Cast(other);
  return ternary && ternary->operator_ == operator_ &&
         OperandEquals(condition_, ternary->condition_) && OperandEquals(then_, ternary->then_) &&
         OperandEquals(else_, ternary->else_);
}

bool XiExprTernaryImp::HasRunTimeBinding() const {
  for (const XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand && (*operand)->HasRunTimeBinding())
      return true;
  }
  return false;
}

bool XiExprTernaryImp::SetOperand(int32_t index, const XiExpr& operand) {
  XiExpr* slot = OperandSlot(index);
  if (!operand || !slot)
    return false;
  *slot = operand;
  return true;
}

void XiExprTernaryImp::Bind(XiExprContextImp& context) {
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand)
      (*operand)->Bind(context);
  }
}

// Check calls this once both branches are present, checked and not Deferred; they are dereferenced
// here without a test.
XiExprType XiExprTernaryImp::BranchType() const {
  const XiExprType thenType = then_->GetTypeCode();
  const XiExprType elseType = else_->GetTypeCode();
  const XiExprType promotedThen = PromoteNumeric(thenType);
  const XiExprType promotedElse = PromoteNumeric(elseType);
  if (promotedThen != XiExprType::Invalid && promotedElse != XiExprType::Invalid)
    return CombinePromoted(promotedThen, promotedElse);
  // One text branch is enough: text with a number gives VarString in either order, unless the
  // other branch is Invalid.
  if ((IsTextExprType(thenType) && elseType != XiExprType::Invalid) ||
      (IsTextExprType(elseType) && thenType != XiExprType::Invalid))
    return XiExprType::VarString;
  return thenType == elseType ? thenType : XiExprType::Invalid;
}

bool XiExprTernaryImp::Check(const XiExprErrorSink& sink) {
  // Reset first, so that an early return of false leaves the node Invalid instead of keeping the
  // type of an earlier run.
  typeCode_ = XiExprType::Invalid;
  if (!condition_ || !then_ || !else_)
    return false;
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    if (!(*operand)->Check(sink))
      return false;
  }
  // A separate pass, after all operands have passed their own Check, so a Deferred condition does
  // not hide an error in a branch. One Deferred operand makes the whole node Deferred and puts off
  // the Boolean and branch tests until BindRunTime runs Check again.
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    if ((*operand)->GetTypeCode() == XiExprType::Deferred) {
      typeCode_ = XiExprType::Deferred;
      return true;
    }
  }
  if (condition_->GetTypeCode() != XiExprType::Boolean) {
    // The message is built only when there is a sink to take it; the constructor, Normalize and
    // BindRunTime pass an empty one.
    if (sink) {
      XiString message;
      GetString(message, kMessageConditionNotBoolean);
      ReportToExprSink(sink, kTypeErrorCode, message);
    }
    return false;
  }
  typeCode_ = BranchType();
  if (typeCode_ != XiExprType::Invalid)
    return true;
  if (sink) {
    const XiString thenName = ExprTypeName(then_->GetTypeCode(), then_->GetType());
    const XiString elseName = ExprTypeName(else_->GetTypeCode(), else_->GetType());
    XiString message;
    GetString(message, kMessageBranchesDiffer, thenName.GetText(), elseName.GetText());
    ReportToExprSink(sink, kTypeErrorCode, message);
  }
  return false;
}

XiExpr XiExprTernaryImp::ResolveNames(XiExprParserImp& parser) {
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    // The call may return a different node, as it can for an identifier, so the result must go
    // back into the slot.
    if (*operand)
      *operand = (*operand)->ResolveNames(parser);
  }
  return XiExpr(this);
}

XiExpr XiExprTernaryImp::Normalize() {
  const XiExpr condition = NormalizedOf(condition_);
  // Folding needs a literal condition and a node that passes Check. With a literal that is not
  // Boolean, Check fails and the conditional is rebuilt, so a later Check can still report the
  // type error.
  if (condition && condition->IsKindOf(XiExprValueImp::StaticClassId()) &&
      Check(XiExprErrorSink())) {
    const XiExprContext context(new XiExprContextImp(1));
    const XiValue value = condition->Evaluate(*context);
    return value.AsBool() ? NormalizedOf(then_) : NormalizedOf(else_);
  }
  return Make(operator_, condition, NormalizedOf(then_), NormalizedOf(else_));
}

XiValue XiExprTernaryImp::Evaluate(XiExprContextImp& context) {
  // Binding comes before the type test because BindRunTime reruns Check, which can turn a Deferred
  // code into a value type.
  if (HasRunTimeBinding() && !BindRunTime(context))
    return XiValue();
  if (!IsValueExprType(typeCode_))
    return XiValue();
  // Made in the node's common type, not the chosen branch's: with a number and a text as branches
  // the node is VarString, and the copy below goes into a VarString value whichever branch is
  // taken.
  XiValue result = XiValue::InitOfType(XiValueTypeImp::InitOfCode(ToTypeCode(typeCode_)));
  const XiValue condition = condition_->Evaluate(context);
  if (!condition)
    return XiValue();
  const XiValue chosen = condition.AsBool() ? then_->Evaluate(context) : else_->Evaluate(context);
  if (!chosen)
    return XiValue();
  return result.CopyFrom(chosen);
}

void XiExprTernaryImp::ReleaseValues() {
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    if (*operand)
      (*operand)->ReleaseValues();
  }
}

XiExpr XiExprTernaryImp::Clone() const {
  return Make(operator_, CloneOf(condition_), CloneOf(then_), CloneOf(else_));
}

bool XiExprTernaryImp::BindRunTime(XiExprContextImp& context) {
  bool bound = true;
  for (XiExpr* operand : {&condition_, &then_, &else_}) {
    // After the first failure the remaining operands are left unbound, and this node's type code
    // keeps its earlier value.
    if (bound && *operand)
      bound = (*operand)->BindRunTime(context);
  }
  if (bound)
    (void)Check(XiExprErrorSink());
  return bound;
}

XiExpr XiExprTernaryImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  const auto frozen = [scope, &context](const XiExpr& operand) {
    return operand ? operand->Freeze(scope, context) : XiExpr();
  };
  return Make(operator_, frozen(condition_), frozen(then_), frozen(else_));
}
