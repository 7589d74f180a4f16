/*
 * A one-operand expression node that types, prints, simplifies and evaluates itself, passing most
 * questions on to its operand. Check or BindRunTime derives the node's type from the operand's,
 * and Evaluate depends on that stored type: it creates a result of the type, then hands it to the
 * arithmetic or the step code. Replacing the operand leaves the stored type alone, so a typing
 * call has to come before the next evaluation. Clone and Freeze build new nodes, typed at once by
 * the constructor, while ResolveNames changes the node in place.
 */
#include "script/expr/XiExprUnary.h"

#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprText.h"
#include "script/expr/XiExprValue.h"

XI_DEFINE_IDENTITY(XiExprUnaryImp)

namespace {

// Catalogue number of "the operator does not take an operand of this type";
// arguments: the operand's type name, the operator's text.
constexpr int32_t kMessageOperandRejected = 637;
constexpr int32_t kTypeErrorCode = 1;

// A range test, so the comparison codes have to stay contiguous, from LessOrEqual to NotEqual.
bool IsComparison(XiExprOperator op) {
  return op >= XiExprOperator::LessOrEqual && op <= XiExprOperator::NotEqual;
}

// The comparison that is true exactly when the given one is false.
XiExprOperator OppositeComparison(XiExprOperator op) {
  switch (op) {
  case XiExprOperator::LessOrEqual: return XiExprOperator::Greater;
  case XiExprOperator::GreaterOrEqual: return XiExprOperator::Less;
  case XiExprOperator::Less: return XiExprOperator::GreaterOrEqual;
  case XiExprOperator::Greater: return XiExprOperator::LessOrEqual;
  case XiExprOperator::Equal: return XiExprOperator::NotEqual;
  // Stands for NotEqual: NormalizeNot calls this only after IsComparison has let the operator
  // through.
  default: return XiExprOperator::Equal;
  }
}

bool IsPostfixStep(XiExprOperator op) {
  return op == XiExprOperator::PostIncrement || op == XiExprOperator::PostDecrement;
}

bool IsStep(XiExprOperator op) {
  return op >= XiExprOperator::PostIncrement && op <= XiExprOperator::PreDecrement;
}

bool IsIncrement(XiExprOperator op) {
  return op == XiExprOperator::PostIncrement || op == XiExprOperator::PreIncrement;
}

// LongInt arithmetic wraps at 32 bits.
int32_t WrappingAdd(int32_t number, int32_t delta) {
  // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic: 2147483647
  // plus 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(number) + static_cast<uint32_t>(delta));
}

int32_t WrappingNegate(int32_t number) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(number));
}

// The operators whose evaluation reads the operand.
bool EvaluatesOperand(XiExprOperator op) {
  return op >= XiExprOperator::PostIncrement && op <= XiExprOperator::Complement;
}

} // namespace

// The Check gives the node a type before anyone can ask for it. A rejected operand only leaves the
// type Invalid, without a message. A subclass's own Check does not run from here, so such a class
// has to type itself.
XiExprUnaryImp::XiExprUnaryImp(XiExprOperator op, const XiExpr& operand)
    : operator_(op), operand_(operand) {
  (void)XiExprUnaryImp::Check(XiExprErrorSink());
}

XiExpr XiExprUnaryImp::Make(XiExprOperator op, const XiExpr& operand) {
  return XiExpr(new XiExprUnaryImp(op, operand));
}

XiExpr XiExprUnaryImp::GetOperand(int32_t index) const {
  return index == 0 ? operand_ : XiExpr();
}

XiString XiExprUnaryImp::BuildText(XiExprTextInfoImp& textInfo) {
  XiString operandText = operand_ ? operand_->GetText(textInfo) : XiString();
  XiString operatorText = OperatorText(textInfo.GetStyle(), operator_);
  if (textInfo.GetStyle() == XiExprStyle::Postfix) {
    // Behind its operand a bare minus would read as subtraction, so negating a prints as "a NEG".
    if (operatorText == "-")
      operatorText = "NEG";
    return operandText + " " + operatorText;
  }
  // Only -1 from the comparison adds parentheses. An operand that gets none is still set off by a
  // space, which keeps two nested minuses from running together into a decrement.
  if (operand_ && ComparePrecedence(operator_, operand_->GetOperator()) == -1)
    operandText = XiString("( ") + operandText + " )";
  // A postfix step prints after its operand, so the text reads back as the
  // same operator and not as the prefix step.
  if (IsPostfixStep(operator_))
    return operandText + " " + operatorText;
  return operatorText + " " + operandText;
}

bool XiExprUnaryImp::RefersToScope(XiResVariableContextImp* scope) const {
  return operand_ && operand_->RefersToScope(scope);
}

bool XiExprUnaryImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  return operand_ && operand_->RefersToScopeMember(scope);
}

int32_t XiExprUnaryImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                  XiResVariableContextImp* scope) {
  return operand_ ? operand_->DependsOn(list, context, scope) : 0;
}

bool XiExprUnaryImp::Equals(const XiExpr& other) const {
  const auto unary = XiHandle<XiExprUnaryImp>::Cast(other);
  if (!unary || unary->operator_ != operator_)
    return false;
  if (!operand_)
    return !unary->operand_;
  return operand_->Equals(unary->operand_);
}

// An empty operand counts as run-time binding: Evaluate then calls BindRunTime, which accepts it,
// and stops at the type test because the constructor left the type Invalid.
bool XiExprUnaryImp::HasRunTimeBinding() const {
  return !operand_ || operand_->HasRunTimeBinding();
}

// An empty replacement is refused, so a node that has an operand cannot lose it here. The stored
// type is still that of the old operand until Check or BindRunTime runs.
bool XiExprUnaryImp::SetOperand(int32_t index, const XiExpr& operand) {
  if (index != 0 || !operand)
    return false;
  operand_ = operand;
  return true;
}

void XiExprUnaryImp::Bind(XiExprContextImp& context) {
  if (operand_)
    operand_->Bind(context);
}

XiExprType XiExprUnaryImp::RuleType() const {
  // Dereferences the operand untested: Check and BindRunTime make sure of it first.
  const XiExprType operandType = operand_->GetTypeCode();
  switch (operator_) {
  case XiExprOperator::PostIncrement:
  case XiExprOperator::PostDecrement:
  case XiExprOperator::PreIncrement:
  case XiExprOperator::PreDecrement:
  case XiExprOperator::Plus:
  case XiExprOperator::Minus: return PromoteNumeric(operandType);
  case XiExprOperator::Not:
    return operandType == XiExprType::Boolean ? XiExprType::Boolean : XiExprType::Invalid;
  case XiExprOperator::Complement:
    return PromoteNumeric(operandType) == XiExprType::LongInt ? XiExprType::LongInt
                                                              : XiExprType::Invalid;
  default: return XiExprType::Invalid;
  }
}

bool XiExprUnaryImp::Check(const XiExprErrorSink& sink) {
  // Cleared first, so that every failing return below leaves the node Invalid, even when an
  // earlier check had succeeded.
  typeCode_ = XiExprType::Invalid;
  if (!operand_ || !operand_->Check(sink))
    return false;
  // The operand's type is known only at run time. The check passes for now, and BindRunTime
  // applies the rule later.
  if (operand_->GetTypeCode() == XiExprType::Deferred) {
    typeCode_ = XiExprType::Deferred;
    return true;
  }
  // The convert-to-variable node types itself in its own Check.
  if (operator_ == XiExprOperator::ConvertToVariable)
    return true;
  typeCode_ = RuleType();
  if (typeCode_ != XiExprType::Invalid)
    return true;
  if (sink) {
    const XiString typeName = ExprTypeName(operand_->GetTypeCode(), operand_->GetType());
    const XiString operatorText = OperatorText(XiExprStyle::Script, operator_) +
                                  OperatorCloseText(XiExprStyle::Script, operator_);
    XiString message;
    GetString(message, kMessageOperandRejected, typeName.GetText(), operatorText.GetText());
    ReportToExprSink(sink, kTypeErrorCode, message);
  }
  return false;
}

XiExpr XiExprUnaryImp::ResolveNames(XiExprParserImp& parser) {
  parser.CheckNode(*this); // as binary nodes do, so that a parser may refuse "++" and "--"
  if (operand_)
    operand_ = operand_->ResolveNames(parser);
  return XiExpr(this);
}

XiExpr XiExprUnaryImp::Normalize() {
  const XiExpr normalized = operand_ ? operand_->Normalize() : XiExpr();
  // The literal only shows that the operand is constant; Check and Evaluate still work on
  // operand_. A minus over the literal 5 becomes the literal -5. An empty result falls through to
  // the steps below.
  if (normalized && normalized->IsKindOf(XiExprValueImp::StaticClassId()) &&
      Check(XiExprErrorSink())) {
    const XiExprContext context(new XiExprContextImp(1));
    const XiValue folded = Evaluate(*context);
    if (folded)
      return XiExprValueImp::Make(folded);
  }
  if (operator_ == XiExprOperator::Not && normalized) {
    const XiExpr pushed = NormalizeNot(normalized);
    if (pushed)
      return pushed;
  }
  return Make(operator_, normalized);
}

// Answers an empty expression when no rewriting applies. Not over a < b becomes a >= b, and Not
// over (a < b And c) becomes a >= b Or Not c.
XiExpr XiExprUnaryImp::NormalizeNot(const XiExpr& normalized) const {
  const XiExprOperator inner = normalized->GetOperator();
  if (inner == XiExprOperator::Not)
    return normalized->GetOperand(0);
  const XiExpr left = normalized->GetOperand(0);
  const XiExpr right = normalized->GetOperand(1);
  if (IsComparison(inner))
    return XiExprFactory::MakeBinary(OppositeComparison(inner), left, right);
  if (inner != XiExprOperator::And && inner != XiExprOperator::Or)
    return XiExpr();
  const XiExprOperator other =
      inner == XiExprOperator::And ? XiExprOperator::Or : XiExprOperator::And;
  return XiExprFactory::MakeBinary(other, Make(XiExprOperator::Not, left)->Normalize(),
                                   Make(XiExprOperator::Not, right)->Normalize());
}

XiValue XiExprUnaryImp::Evaluate(XiExprContextImp& context) {
  // Binding comes before the type test because it can turn a Deferred type into a real one.
  // BindRunTime also succeeds when the rule gives Invalid, so the test below is what stops such a
  // node.
  if (HasRunTimeBinding() && !BindRunTime(context))
    return XiValue();
  if (!IsValueExprType(typeCode_))
    return XiValue();
  XiValue result = XiValue::InitOfType(XiValueTypeImp::InitOfCode(ToTypeCode(typeCode_)));
  if (!EvaluatesOperand(operator_))
    return result;
  const XiValue operandValue = operand_->Evaluate(context);
  if (!operandValue)
    return XiValue();
  if (IsStep(operator_))
    return EvaluateStep(operandValue, result);
  EvaluateArithmetic(operandValue, result);
  return result;
}

void XiExprUnaryImp::EvaluateArithmetic(const XiValue& operandValue, XiValue& result) const {
  const bool isLong = typeCode_ == XiExprType::LongInt;
  const bool isDouble = typeCode_ == XiExprType::Double;
  switch (operator_) {
  case XiExprOperator::Plus:
    if (isLong)
      result.CopyFrom(XiValue::InitFromLong(operandValue.AsLong()));
    else if (isDouble)
      result.CopyFrom(XiValue::InitFromDouble(operandValue.AsDouble()));
    return;
  case XiExprOperator::Minus:
    if (isLong)
      result.CopyFrom(XiValue::InitFromLong(WrappingNegate(operandValue.AsLong())));
    else if (isDouble)
      result.CopyFrom(XiValue::InitFromDouble(-operandValue.AsDouble()));
    return;
  case XiExprOperator::Not:
    result.CopyFrom(XiValue::InitFromLong(operandValue.AsBool() ? 0 : 1));
    return;
  case XiExprOperator::Complement:
    result.CopyFrom(XiValue::InitFromLong(
        static_cast<int32_t>(~static_cast<uint32_t>(operandValue.AsLong()))));
    return;
  default: return;
  }
}

XiValue XiExprUnaryImp::EvaluateStep(const XiValue& operandValue, XiValue& result) const {
  const bool up = IsIncrement(operator_);
  XiValue stepped;
  if (typeCode_ == XiExprType::LongInt)
    stepped = XiValue::InitFromLong(WrappingAdd(operandValue.AsLong(), up ? 1 : -1));
  else if (typeCode_ == XiExprType::Double)
    stepped = XiValue::InitFromDouble(operandValue.AsDouble() + (up ? 1.0 : -1.0));
  else
    return result;
  // The old value is copied before the variable is changed below, since operandValue is the
  // variable's own object. With a variable at 5, the postfix increment answers 5, the prefix one
  // 6, and the variable ends at 6 in both cases.
  const bool postfix = IsPostfixStep(operator_);
  if (postfix)
    result.CopyFrom(operandValue);
  // Only a variable's own value changes in place; a constant operand (a
  // literal the tree shares) keeps its value and the step is only answered.
  if (!operand_->IsVariable())
    return postfix ? result : result.CopyFrom(stepped);
  // The copied handle shares the value object, so CopyFrom writes into the variable, and the
  // prefix form returns that same object.
  XiValue own(operandValue);
  own.CopyFrom(stepped);
  return postfix ? result : own;
}

void XiExprUnaryImp::ReleaseValues() {
  if (operand_)
    operand_->ReleaseValues();
}

XiExpr XiExprUnaryImp::Clone() const {
  return Make(operator_, operand_ ? operand_->Clone() : XiExpr());
}

// Types the node again, without a message, after the operand has bound, because only then does the
// operand's type code hold.
bool XiExprUnaryImp::BindRunTime(XiExprContextImp& context) {
  if (!operand_)
    return true;
  if (!operand_->BindRunTime(context))
    return false;
  typeCode_ = operand_->GetTypeCode() == XiExprType::Deferred ? XiExprType::Deferred : RuleType();
  return true;
}

XiExpr XiExprUnaryImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  return Make(operator_, operand_ ? operand_->Freeze(scope, context) : XiExpr());
}
