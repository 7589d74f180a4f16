/*
 * Implements the scalar operators that sit below the relational ones: columns, constants,
 * operators over them and conditions kept whole. Properties flow upwards, each operator deriving
 * its selectivity from those of its inputs, while expression building and index matching walk
 * downwards through the first logical expression of each input group. Hash and Equals look at the
 * operator alone and not at its inputs, so whoever compares whole expressions has to compare the
 * inputs too. A missing input or one of an unexpected class ends a walk with an empty expression
 * or false.
 */
#include "database/optimizer/XiDbOptItemOps.h"

#include "core/XiExprTextInfo.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPlanIndex.h"

#include <algorithm>


XI_DEFINE_IDENTITY(XiDbOptAttributeOpImp)
XI_DEFINE_IDENTITY(XiDbOptValueOpImp)
XI_DEFINE_IDENTITY(XiDbOptComparisonOpImp)
XI_DEFINE_IDENTITY(XiDbOptExpressionOpImp)

namespace {

// Operators are stored as plain integer codes; comparing them with enumerators goes through this
// conversion.
constexpr int32_t kCode(XiExprOperator op) { return ExprOperatorIndex(op); }

// Used for every item with no better estimate, and in place of an input whose properties are
// missing.
constexpr double kItemSelectivity = 0.5;

// Items produce no records of their own, so the cardinality is left unknown and only the
// selectivity counts.
XiDbOptLogicalProp ItemProps(double selectivity) {
  return XiDbOptLogicalProp(new XiDbOptLogicalPropImp(kOptUnknown, selectivity));
}

//! The first expression of input group i: the item the input stands for.
const XiDbOptMultiExprImp* InputExpr(const XiDbOptGroupList& inputs, int32_t index) {
  // An index past the end and an empty slot both give null, so callers can ask for an input
  // without checking the count first.
  if (index >= inputs.Count() || !inputs.ValueAt(index))
    return nullptr;
  const XiDbOptMultiExpr first = inputs.ValueAt(index)->GetFirstLogicalExpr();
  return first.Get();
}

template <class Op>
const Op* InputOpAs(const XiDbOptGroupList& inputs, int32_t index) {
  // Null stands for a missing input as well as for one of another class. The class test comes
  // first because the cast itself checks nothing.
  const XiDbOptMultiExprImp* expression = InputExpr(inputs, index);
  if (!expression || !expression->GetOp()->IsKindOf(Op::StaticClassId()))
    return nullptr;
  return static_cast<const Op*>(expression->GetOp().Get());
}

//! Both sides of an AND narrow the plan index, each through its own inputs.
bool ApplyInput(XiDbOptPlanIndexImp& planIndex, const XiDbOptGroupList& inputs, int32_t index) {
  const XiDbOptMultiExprImp* expression = InputExpr(inputs, index);
  // Only item operators have ApplyToPlanIndex in the form called below, so anything else is
  // refused before the cast.
  if (!expression || !expression->GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
    return false;
  const auto& item = static_cast<const XiDbOptItemOpImp&>(*expression->GetOp());
  return item.ApplyToPlanIndex(planIndex, expression->GetInputs());
}

//! A constant left of a column is the column on the other side of it.
int32_t MirrorComparison(int32_t opCode) {
  switch (static_cast<XiExprOperator>(opCode)) {
  // Only the direction turns and equality stays in or out as it was: 5 <= x becomes x >= 5, and 5
  // < x becomes x > 5. Equality reads the same from both sides and falls to the default.
  case XiExprOperator::LessOrEqual: return kCode(XiExprOperator::GreaterOrEqual);
  case XiExprOperator::GreaterOrEqual: return kCode(XiExprOperator::LessOrEqual);
  case XiExprOperator::Less: return kCode(XiExprOperator::Greater);
  case XiExprOperator::Greater: return kCode(XiExprOperator::Less);
  default: return opCode;
  }
}

} // namespace

// Attribute ----------------------------------------------------------------------------

uint32_t XiDbOptAttributeOpImp::GetHash() const {
  // The row is folded in first and the column over it. Both take part, so the same column index in
  // two rows does not hash alike by construction.
  const uint32_t row = static_cast<uint32_t>(position_->GetRowIndex());
  return XiDbOptHash(static_cast<uint32_t>(position_->GetColumnIndex()), XiDbOptHash(row, 257));
}

XiDbOptOp XiDbOptAttributeOpImp::Clone() const { return XiDbOptOp(new XiDbOptAttributeOpImp(position_)); }

bool XiDbOptAttributeOpImp::Equals(const XiDbOptOpImp& other) const {
  // The cast is unchecked, here and in the other Equals methods of these operators: the caller
  // must already know that both operators are of the same class.
  return static_cast<const XiDbOptAttributeOpImp&>(other).position_->SamePlace(*position_);
}

XiDbOptLogicalProp XiDbOptAttributeOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  return ItemProps(kItemSelectivity);
}

XiExpr XiDbOptAttributeOpImp::MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const {
  return rowGroup.GetColumn(*position_).MakeVariableExpression();
}

void XiDbOptAttributeOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sAttribute[%d,%d]", XiDbOptIndent(level).GetText(), position_->GetRowIndex(),
                     position_->GetColumnIndex());
}

bool XiDbOptAttributeOpImp::IsCoveredBy(const XiDbOptLogicalPropImp& props) const {
  // Coverage is decided for the single column; that the result contains its row is not enough.
  return props.HasPosition(*position_);
}

// Value --------------------------------------------------------------------------------

XiString XiDbOptValueOpImp::Text() const { return value_ ? value_->ToString() : XiString(); }

uint32_t XiDbOptValueOpImp::GetHash() const {
  const XiString text = Text();
  uint32_t hash = 269;
  // Going through int8_t makes the hash the same whether plain char is signed or not: byte 0xE9 is
  // folded in as 0xFFFFFFE9 on every platform. The loop ends at the first zero byte, and an empty
  // text leaves the seed 269.
  for (const char* byte = text.GetText(); *byte; ++byte)
    hash = XiDbOptHash(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*byte))), hash);
  return hash;
}

XiDbOptOp XiDbOptValueOpImp::Clone() const { return XiDbOptOp(new XiDbOptValueOpImp(value_)); }

bool XiDbOptValueOpImp::Equals(const XiDbOptOpImp& other) const {
  const XiValue& theirs = static_cast<const XiDbOptValueOpImp&>(other).value_;
  // Two absent values are equal, an absent and a present one are not. This also keeps the
  // comparison below from dereferencing an empty handle.
  if (!value_ || !theirs)
    return !value_ && !theirs;
  // The type code is compared first, so a number and a text that print alike, and thus share a
  // hash, still remain different constants.
  return value_->GetTypeCode() == theirs->GetTypeCode() && value_->Compare(*theirs, kNullsFirst) == 0;
}

XiDbOptLogicalProp XiDbOptValueOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  return ItemProps(kItemSelectivity);
}

XiExpr XiDbOptValueOpImp::MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const {
  // The map is looked up each time an expression is built and value_ stays unchanged. Hashing,
  // equality and index bounds therefore keep working with the original constant, whatever the map
  // puts in the expression.
  const XiDbOptValueMap* values = XiDbOptValueMap::Current();
  return XiExpr::MakeLiteral(values ? values->Map(value_) : value_);
}

void XiDbOptValueOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sValue[%s]", XiDbOptIndent(level).GetText(), Text().GetText());
}

// Comparison ---------------------------------------------------------------------------

XiDbOptComparisonOpImp::XiDbOptComparisonOpImp(int32_t opCode) : XiDbOptItemOpImp(ArityOf(opCode)), opCode_(opCode) {}

int32_t XiDbOptComparisonOpImp::ArityOf(int32_t opCode) {
  // A range test, so it depends on the unary operators having adjacent codes; an operator added
  // between them would become unary as well.
  if (opCode >= kCode(XiExprOperator::Minus) && opCode <= kCode(XiExprOperator::Complement))
    return 1;
  if (opCode == kCode(XiExprOperator::Conditional))
    return 3;
  return 2;
}

double XiDbOptComparisonOpImp::Selectivity(int32_t opCode, double s0, double s1) {
  switch (static_cast<XiExprOperator>(opCode)) {
  case XiExprOperator::Not: return 1.0 - s0;
  case XiExprOperator::LessOrEqual:
  case XiExprOperator::GreaterOrEqual:
  case XiExprOperator::Less:
  case XiExprOperator::Greater: return 0.5;
  case XiExprOperator::Equal: return 0.1;
  case XiExprOperator::NotEqual: return 0.9;
  case XiExprOperator::Like:
  case XiExprOperator::Exactly: return 0.05;
  case XiExprOperator::And: return s0 * s1;
  case XiExprOperator::Or: return s0 + s1 - s0 * s1;
  default: return 0.5;
  }
}

const char* XiDbOptComparisonOpImp::OperatorText(int32_t opCode) {
  switch (static_cast<XiExprOperator>(opCode)) {
  case XiExprOperator::Not: return "NOT";
  case XiExprOperator::LessOrEqual: return "<=";
  case XiExprOperator::GreaterOrEqual: return ">=";
  case XiExprOperator::Less: return "<";
  case XiExprOperator::Greater: return ">";
  case XiExprOperator::Equal: return "==";
  case XiExprOperator::NotEqual: return "!=";
  case XiExprOperator::Like: return "LIKE";
  case XiExprOperator::Exactly: return "EXACTLY";
  case XiExprOperator::And: return "AND";
  case XiExprOperator::Or: return "OR";
  default: return "";
  }
}

// Only the code is hashed, so all equality tests share one value and are told apart by their
// inputs.
uint32_t XiDbOptComparisonOpImp::GetHash() const { return XiDbOptHash(static_cast<uint32_t>(opCode_), 277); }

XiDbOptOp XiDbOptComparisonOpImp::Clone() const { return XiDbOptOp(new XiDbOptComparisonOpImp(opCode_)); }

bool XiDbOptComparisonOpImp::Equals(const XiDbOptOpImp& other) const {
  return static_cast<const XiDbOptComparisonOpImp&>(other).opCode_ == opCode_;
}

XiDbOptLogicalProp XiDbOptComparisonOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  // Asked for inputs 0 and 1 whatever the arity. For a unary operator the second falls back to the
  // default, which NOT does not use.
  const auto selectivityAt = [&inputs](int32_t index) {
    if (index >= inputs.Count() || !*inputs.SlotAt(index))
      return kItemSelectivity;
    return (*inputs.SlotAt(index))->GetSelectivity();
  };
  return ItemProps(Selectivity(opCode_, selectivityAt(0), selectivityAt(1)));
}

XiExpr XiDbOptComparisonOpImp::MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const {
  XiExpr operands[3];
  const int32_t arity = GetArity();
  // Keeps the loop inside the three operand slots and leaves the last return to the ternary case
  // alone.
  if (arity < 1 || arity > 3)
    return XiExpr();
  for (int32_t index = 0; index < arity; ++index) {
    const XiDbOptMultiExprImp* input = InputExpr(inputs, index);
    operands[index] = input ? input->MakeExpression(rowGroup) : XiExpr();
    // One operand that cannot be built makes the whole expression empty; a partial one would mean
    // a different condition.
    if (!operands[index])
      return XiExpr();
  }
  const auto op = static_cast<XiExprOperator>(opCode_);
  if (arity == 1)
    return XiExprFactory::MakeUnary(op, operands[0]);
  if (arity == 2)
    return XiExprFactory::MakeBinary(op, operands[0], operands[1]);
  return XiExprFactory::MakeTernary(op, operands[0], operands[1], operands[2]);
}

void XiDbOptComparisonOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sComparison[%s]", XiDbOptIndent(level).GetText(), OperatorText(opCode_));
}

bool XiDbOptComparisonOpImp::ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex, const XiDbOptGroupList& inputs) const {
  // Both sides must apply, or the whole AND is refused. For a == 1 AND a == b the left side adds
  // its bound, the right side compares two columns and fails, and the caller has to discard the
  // plan index, which by then already holds the first bound.
  if (opCode_ == kCode(XiExprOperator::And))
    return ApplyInput(planIndex, inputs, 0) && ApplyInput(planIndex, inputs, 1);
  // Another test by adjacent codes: the comparisons that can bound a range must stay between
  // LessOrEqual and Equal.
  if (opCode_ < kCode(XiExprOperator::LessOrEqual) || opCode_ > kCode(XiExprOperator::Equal))
    return false;
  const auto* leftColumn = InputOpAs<XiDbOptAttributeOpImp>(inputs, 0);
  const auto* rightValue = InputOpAs<XiDbOptValueOpImp>(inputs, 1);
  if (leftColumn && rightValue)
    return planIndex.AddBound(opCode_, *leftColumn->GetPosition(), rightValue->GetValue());
  const auto* leftValue = InputOpAs<XiDbOptValueOpImp>(inputs, 0);
  const auto* rightColumn = InputOpAs<XiDbOptAttributeOpImp>(inputs, 1);
  // The bound is always stated from the column's side, so with the constant on the left the
  // operator is turned round: 5 < x is added as x > 5.
  if (leftValue && rightColumn)
    return planIndex.AddBound(MirrorComparison(opCode_), *rightColumn->GetPosition(), leftValue->GetValue());
  return false;
}

// Expression ---------------------------------------------------------------------------

uint32_t XiDbOptExpressionOpImp::GetHash() const {
  // Folds in the rows in their stored order. Different conditions over the same rows share a hash,
  // and Equals then separates them by object.
  uint32_t hash = 283;
  for (const int32_t row : rows_)
    hash = XiDbOptHash(static_cast<uint32_t>(row), hash);
  return hash;
}

// The copy shares the condition object, which is what makes it equal to its original under Equals.
XiDbOptOp XiDbOptExpressionOpImp::Clone() const { return XiDbOptOp(new XiDbOptExpressionOpImp(condition_, rows_)); }

bool XiDbOptExpressionOpImp::Equals(const XiDbOptOpImp& other) const {
  return static_cast<const XiDbOptExpressionOpImp&>(other).condition_.Get() == condition_.Get();
}

XiDbOptLogicalProp XiDbOptExpressionOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  return ItemProps(kItemSelectivity);
}

XiExpr XiDbOptExpressionOpImp::MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const {
  // Row group and inputs are not used: the condition comes back as the same object and is not
  // rebuilt for the given row group.
  return condition_;
}

void XiDbOptExpressionOpImp::Trace(int32_t level) const {
  XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
  const XiString text = condition_ ? condition_->GetText(textInfo) : XiString();
  XiDbOptTracePrintf("%sExpression[%s]", XiDbOptIndent(level).GetText(), text.GetText());
}

bool XiDbOptExpressionOpImp::IsCoveredBy(const XiDbOptLogicalPropImp& props) const {
  // The test is by row and not by column. A condition that reads no rows is covered by every
  // result, since all_of is true for an empty range.
  return std::all_of(rows_.begin(), rows_.end(), [&props](int32_t row) {
    for (int32_t index = 0; index < props.RowCount(); ++index) {
      if (props.RowAt(index) && props.RowAt(index)->GetRowIndex() == row)
        return true;
    }
    return false;
  });
}
