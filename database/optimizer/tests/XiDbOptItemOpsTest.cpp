/*
 * Checks the operators that make up predicates: columns, constants, comparisons and whole
 * conditions. Hash, equality, trace text and row coverage are tested on bare operators.
 * Selectivity, conversion back into an expression and the narrowing of a plan index depend on the
 * operands too, so those tests first copy the tree into a search space, where operands become
 * input groups. Hash values are pinned as exact numbers, so a change to the hash function or its
 * seeds shows up here.
 */
#include "database/optimizer/XiDbOptItemOps.h"

#include "database/optimizer/XiDbOptPlanIndex.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptitemopstest {

using namespace opttest;

namespace {

using Op = XiExprOperator;

//! The selectivity of the group a predicate tree lands in.
double SelectivityOf(const XiDbOptExpr& predicate) {
  // A new memo per call keeps the groups of one case away from the next.
  XiDbOptSearchSpaceImp space;
  XiDbOptGroup group;
  (void)space.CopyIn(*predicate, group);
  // The properties are there as soon as the tree is copied in; no search has to run.
  return group->GetLogicalProps()->GetSelectivity();
}

XiDbOptExpr EqualTo(int32_t number) { return Compare(Op::Equal, Attribute(0, 1), Long(number)); }
XiDbOptExpr Unary(Op op, const XiDbOptExpr& operand) {
  // The other inputs stay empty, which gives the node exactly one operand.
  return Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(op)), operand);
}

struct SelectivityCase {
  const char* name;
  // A function and not a finished tree, so that the tree is built when its test runs and not
  // during static initialization.
  XiDbOptExpr (*make)();
  double expected;
};

// AND multiplies its sides as if they were independent: 0.1 * 0.5 = 0.05. OR adds them and takes
// off the overlap: 0.1 + 0.5 - 0.05 = 0.55. NOT takes the rest: 1 - 0.1 = 0.9. Operators and items
// without an estimate of their own count as 0.5. Two equalities on the same column still give
// 0.01, although no row can meet both.
const SelectivityCase kSelectivityCases[] = {
    {"Equality", [] { return EqualTo(3); }, 0.1},
    {"NotEqual", [] { return Compare(Op::NotEqual, Attribute(0, 1), Long(3)); }, 0.9},
    {"LessOrEqual", [] { return Compare(Op::LessOrEqual, Attribute(0, 1), Long(3)); }, 0.5},
    {"Greater", [] { return Compare(Op::Greater, Attribute(0, 1), Long(3)); }, 0.5},
    {"Like", [] { return Compare(Op::Like, Attribute(0, 1), Long(3)); }, 0.05},
    {"Exactly", [] { return Compare(Op::Exactly, Attribute(0, 1), Long(3)); }, 0.05},
    {"AndOfEqualityAndGreater",
     [] { return Compare(Op::And, EqualTo(3), Compare(Op::Greater, Attribute(0, 2), Long(1))); },
     0.1 * 0.5},
    {"OrOfEqualityAndGreater",
     [] { return Compare(Op::Or, EqualTo(3), Compare(Op::Greater, Attribute(0, 2), Long(1))); },
     0.1 + 0.5 - 0.1 * 0.5},
    {"NotOfEquality", [] { return Unary(Op::Not, EqualTo(3)); }, 1.0 - 0.1},
    {"NotOfColumn", [] { return Unary(Op::Not, Attribute(0, 1)); }, 0.5},
    {"AndOfTwoEqualities", [] { return Compare(Op::And, EqualTo(3), EqualTo(4)); }, 0.1 * 0.1},
    {"AdditionOutsideTheTable", [] { return Compare(Op::Add, Attribute(0, 1), Long(3)); }, 0.5},
    {"Column", [] { return Attribute(0, 1); }, 0.5},
    {"Constant", [] { return Long(7); }, 0.5},
};

class ItemSelectivity : public ::testing::TestWithParam<SelectivityCase> {};

TEST_P(ItemSelectivity, EstimatesTheFractionOfRowsKept) {
  // The comparison has no tolerance, so the expected values are written as formulas: 0.1 + 0.5 -
  // 0.1 * 0.5 may differ from a literal 0.55 in the last bit.
  EXPECT_EQ(SelectivityOf(GetParam().make()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemSelectivity, ::testing::ValuesIn(kSelectivityCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  int32_t opCode;
  const char* text;
  int32_t arity;
};

// An operator without a text traces as empty brackets but still has its arity; code 31, the
// conditional, takes three operands.
const TextCase kTextCases[] = {
    {9, "NOT", 1},  {18, "<=", 2}, {19, ">=", 2}, {20, "<", 2},       {21, ">", 2},   {22, "==", 2},
    {23, "!=", 2}, {24, "LIKE", 2}, {25, "EXACTLY", 2}, {29, "AND", 2}, {30, "OR", 2}, {14, "", 2},
    {8, "", 1},     {10, "", 1},   {31, "", 3},
};

class ComparisonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ComparisonText, TracesTheOperatorTextAndTakesItsArity) {
  TraceLines lines;
  const XiDbOptComparisonOpImp comparison(GetParam().opCode);
  comparison.Trace(1);
  ASSERT_EQ(TraceLines::Lines().size(), 1u);
  EXPECT_EQ(TraceLines::Lines()[0], std::string("  Comparison[") + GetParam().text + "]");
  EXPECT_EQ(comparison.GetArity(), GetParam().arity);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparisonText, ::testing::ValuesIn(kTextCases));

TEST(XiDbOptAttributeOp, HashesAndComparesByPosition) {
  const XiDbOptAttributeOpImp attribute(Pos(1, 3));
  EXPECT_EQ(attribute.GetHash(), 2790584514u);
  EXPECT_EQ(XiDbOptAttributeOpImp(Pos(0, 1)).GetHash(), 2821504703u);
  EXPECT_TRUE(attribute.Equals(XiDbOptAttributeOpImp(Pos(1, 3))));
  // Swapping row and column gives another position, so the two numbers must not be treated as
  // interchangeable.
  EXPECT_FALSE(attribute.Equals(XiDbOptAttributeOpImp(Pos(3, 1))));
  // The pair {1, 4} gives row 1 the columns 0 to 3, so column 3 is the last one covered.
  EXPECT_TRUE(attribute.IsCoveredBy(*Props(1.0, {{1, 4}})));
  EXPECT_FALSE(attribute.IsCoveredBy(*Props(1.0, {{0, 4}})));
  TraceLines lines;
  attribute.Trace(2);
  EXPECT_EQ(TraceLines::Lines().at(0), "    Attribute[1,3]");
}

TEST(XiDbOptValueOp, HashesTheTextsSignedBytes) {
  EXPECT_EQ(XiDbOptValueOpImp(XiValue::InitFromLong(5)).GetHash(), 479205223u);
  EXPECT_EQ(XiDbOptValueOpImp(XiValue::InitFromText("abc")).GetHash(), 1932262884u);
  // Both bytes are above 127 and negative when read as signed, so this value tells signed from
  // unsigned folding; plain ASCII text cannot.
  EXPECT_EQ(XiDbOptValueOpImp(XiValue::InitFromText("\xc3\xa9")).GetHash(), 2506375878u);
  EXPECT_EQ(XiDbOptValueOpImp(XiValue::InitFromText("")).GetHash(), 269u);
}

TEST(XiDbOptValueOp, EqualOnlyWithTheSameTypeCode) {
  const XiDbOptValueOpImp five(XiValue::InitFromLong(5));
  EXPECT_TRUE(five.Equals(XiDbOptValueOpImp(XiValue::InitFromLong(5))));
  // The same number under another type is a different constant, so the memo must not merge the
  // two.
  EXPECT_FALSE(five.Equals(XiDbOptValueOpImp(XiValue::InitFromDouble(5.0))));
  EXPECT_FALSE(five.Equals(XiDbOptValueOpImp(XiValue::InitFromLong(6))));
  TraceLines lines;
  five.Trace(0);
  EXPECT_EQ(TraceLines::Lines().at(0), "Value[5]");
}

TEST(XiDbOptComparisonOp, HashesItsOperatorCodeAndComparesIt) {
  EXPECT_EQ(XiDbOptComparisonOpImp(22).GetHash(), 1331111224u);
  EXPECT_EQ(XiDbOptComparisonOpImp(29).GetHash(), 1452810805u);
  // The operator knows its code and not its operands; those belong to the expression that holds
  // it.
  EXPECT_TRUE(XiDbOptComparisonOpImp(22).Equals(XiDbOptComparisonOpImp(22)));
  EXPECT_FALSE(XiDbOptComparisonOpImp(22).Equals(XiDbOptComparisonOpImp(23)));
}

class ItemExpressions : public ::testing::Test {
protected:
  dbtest::MessageTexts texts_;
  Table orders_ = MakeTable("Orders", {"Id", "Total"}, 10);
  // Must be declared after orders_, because members are initialized in declaration order and this
  // one reads that handle.
  XiDbRowGroup group_ = MakeRowGroup({orders_.Get()});
};

TEST_F(ItemExpressions, TurnBackIntoAnExpressionOverTheRowGroup) {
  XiDbOptSearchSpaceImp space;
  XiDbOptGroup group;
  const XiDbOptMultiExpr predicate = space.CopyIn(*Compare(Op::Greater, Attribute(0, 1), Long(100)), group);
  ASSERT_TRUE(predicate);
  // The row group turns the position (0,1) into a real column: column 1 of the main row, Total.
  const XiExpr expression = predicate->MakeExpression(*group_);
  ASSERT_TRUE(expression);
  EXPECT_EQ(expression->GetOperator(), Op::Greater);
  XiDbColumnImp& total = *group_->GetMainRow()->ColumnAt(1);
  // The value is put straight into the row's column, so the expression can be evaluated without
  // reading a record: 150 > 100 gives true.
  total.GetValue()->CopyFrom(*XiValue::InitFromLong(150));
  XiExprContextImp context(1);
  const XiValue yes = expression->Evaluate(context);
  ASSERT_TRUE(yes);
  EXPECT_TRUE(yes->Compare(*XiValue::InitFromBool(1), kNullsFirst) == 0);
  // The variable node reads the column's current value at each evaluation.
  total.GetValue()->CopyFrom(*XiValue::InitFromLong(50));
  EXPECT_TRUE(expression->Evaluate(context)->Compare(*XiValue::InitFromBool(0), kNullsFirst) == 0);
}

TEST_F(ItemExpressions, AWholeConditionIsItsOwnItemOverTheRowsItReads) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(7));
  ASSERT_TRUE(condition);
  const XiDbOptExpressionOpImp whole(condition, {0, 2});
  // 283 folded with each row: two wholes over the same rows share a bucket, never an identity.
  EXPECT_EQ(whole.GetHash(), XiDbOptHash(2, XiDbOptHash(0, 283)));
  EXPECT_TRUE(whole.Equals(XiDbOptExpressionOpImp(condition, {0, 2})));
  // An equal literal in another object does not match: identity goes by the condition object, not
  // by its content.
  EXPECT_FALSE(whole.Equals(XiDbOptExpressionOpImp(XiExpr::MakeLiteral(XiValue::InitFromLong(7)), {0, 2})));
  EXPECT_TRUE(whole.IsCoveredBy(*Props(1.0, {{0, 1}, {2, 3}})));
  // Rows 0 and 2 are both needed; row 2 is missing here.
  EXPECT_FALSE(whole.IsCoveredBy(*Props(1.0, {{0, 1}, {1, 3}})));
  // A condition that reads no rows has nothing to miss, so it is covered whatever rows there are.
  EXPECT_TRUE(XiDbOptExpressionOpImp(condition, {}).IsCoveredBy(*Props(1.0, {{1, 1}})));
  // The condition itself comes back, not a copy, and the list of input groups is empty because
  // this item has no operands.
  EXPECT_EQ(whole.MakeExpression(*group_, XiDbOptGroupList(10)).Get(), condition.Get());
  TraceLines lines;
  whole.Trace(1);
  EXPECT_EQ(TraceLines::Lines().at(0), "  Expression[7]");
}

TEST_F(ItemExpressions, UnaryAndConditionalNodesTakeTheirOperands) {
  XiDbOptSearchSpaceImp space;
  XiDbOptGroup group;
  const XiDbOptMultiExpr negation = space.CopyIn(*Unary(Op::Minus, Attribute(0, 1)), group);
  ASSERT_TRUE(negation);
  const XiExpr minus = negation->MakeExpression(*group_);
  ASSERT_TRUE(minus);
  EXPECT_EQ(minus->GetOperator(), Op::Minus);
  // A second, empty handle is needed: with the first one, CopyIn would add the conditional to the
  // group of the negation.
  XiDbOptGroup other;
  const XiDbOptMultiExpr conditional =
      space.CopyIn(*Node(new XiDbOptComparisonOpImp(31), EqualTo(1), Long(2), Long(3)), other);
  ASSERT_TRUE(conditional);
  const XiExpr ternary = conditional->MakeExpression(*group_);
  ASSERT_TRUE(ternary);
  EXPECT_EQ(ternary->GetOperator(), Op::Conditional);
  // Operand 2 is the third input, the one that a two-sided comparison does not have.
  EXPECT_TRUE(ternary->GetOperand(2));
}

//! Copies the predicate in and lets it narrow a plan index over (Id, Total).
class PredicateRanges : public ::testing::Test {
protected:
  // Returns whether the whole predicate went into plan_. The plan index lasts for the whole test,
  // so a later call starts from what an earlier one left in it.
  bool Apply(const XiDbOptExpr& predicate) {
    XiDbOptGroup group;
    (void)space_.CopyIn(*predicate, group); // a duplicate names the group it has
    // Read from the group and not from CopyIn's result, so that a predicate already in the memo
    // works as well.
    const XiDbOptMultiExpr expression = group->GetFirstLogicalExpr();
    const auto& item = static_cast<const XiDbOptItemOpImp&>(*expression->GetOp());
    // The inputs are passed along because the operator does not hold its operands.
    return item.ApplyToPlanIndex(plan_, expression->GetInputs());
  }

  Table table_ = MakeTable("T", {"Id", "Total"}, 10);
  XiDbOptSearchSpaceImp space_;
  XiDbOptPlanIndexImp plan_{MakeIndex(*table_, "ByIdTotal", {"Id", "Total"})};
};

TEST_F(PredicateRanges, ConstantOnTheLeftNarrowsAsTheMirroredComparison) {
  EXPECT_TRUE(Apply(Compare(Op::Less, Long(5), Attribute(0, 0)))); // 5 < Id, that is Id > 5
  ASSERT_TRUE(plan_.LowerAt(0));
  EXPECT_EQ(plan_.LowerAt(0)->Compare(*XiValue::InitFromLong(5), kNullsFirst), 0);
  // Id > 5 sets a lower bound that excludes 5 and leaves the upper end open.
  EXPECT_FALSE(plan_.UpperAt(0));
  EXPECT_FALSE(plan_.IsLowerInclusive());
}

TEST_F(PredicateRanges, AndNarrowsWithBothComparisonsLeftFirst) {
  // The order matters: Id = 1 has to bound column 0 before Total = 2 can bound column 1.
  EXPECT_TRUE(Apply(Compare(Op::And, Compare(Op::Equal, Attribute(0, 0), Long(1)),
                            Compare(Op::Equal, Attribute(0, 1), Long(2)))));
  EXPECT_EQ(plan_.GetRangeColumn(), 1);
  EXPECT_TRUE(plan_.IsUsable());
}

TEST_F(PredicateRanges, LeftBoundsStayWhenTheRightSideFails) {
  // The left side narrows the index before the OR on the right refuses, and nothing is rolled
  // back. After a false result the plan index may therefore be partly narrowed and does not stand
  // for the predicate.
  EXPECT_FALSE(Apply(Compare(Op::And, Compare(Op::Equal, Attribute(0, 0), Long(1)),
                             Compare(Op::Or, Compare(Op::Equal, Attribute(0, 1), Long(2)), EqualTo(3)))));
  EXPECT_TRUE(plan_.LowerAt(0));
  EXPECT_EQ(plan_.GetRangeColumn(), 0);
}

TEST_F(PredicateRanges, OrNotAndTwoColumnsNeverNarrow) {
  EXPECT_FALSE(Apply(Compare(Op::Or, Compare(Op::Equal, Attribute(0, 0), Long(1)),
                             Compare(Op::Equal, Attribute(0, 0), Long(2)))));
  EXPECT_FALSE(Apply(Unary(Op::Not, Compare(Op::Equal, Attribute(0, 0), Long(1)))));
  EXPECT_FALSE(Apply(Compare(Op::Equal, Attribute(0, 0), Attribute(0, 1))));
  // A bare column is not a comparison and gives no bound.
  EXPECT_FALSE(Apply(Attribute(0, 0)));
  // Still -1 after four refusals on the same plan index: none of them left a bound behind.
  EXPECT_EQ(plan_.GetRangeColumn(), -1);
}

} // namespace

}  // namespace xidboptitemopstest
