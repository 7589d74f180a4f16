/*
 * Checks the report aggregates (least, greatest, total, count and average) by feeding them rows by
 * hand, without a report. One settable leaf stands for the column: a test builds an aggregate over
 * it, resets the node, sets the leaf's value and calls Accumulate for each row, then reads the
 * result with Evaluate. Tables hold the expected results for numbers and the operators accepted
 * for text. Single tests cover kept values, constants, nesting, refusals and the upper limit of a
 * count.
 */
#include "reports/engine/XiRwExprAggregate.h"

#include "core/XiResVariableContext.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprOperator.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace XiRwExprAggregateTest {

constexpr int32_t kVar = 1, kShort = 2, kLong = 3, kDouble = 5, kDate = 8;

//! The current row's value of a column: a settable value, never constant.
class RowLeaf : public XiRwExprImp {
  XI_CHAINED_IDENTITY(RowLeaf, XiRwExprImp)
public:
  explicit RowLeaf(int32_t typeCode) : XiRwExprImp(0), typeCode_(typeCode) {}
  int32_t GetTypeCode() const override { return typeCode_; }
  XiValueType& GetType(XiValueType& out) const override { return out = RwPlainType(typeCode_); }
  XiValue& Evaluate(XiValue& out, int32_t) const override { return out = value; }
  // The copy gets the type code but not the current value.
  XiRwExprImp* Clone() const override { return new RowLeaf(typeCode_); }
  // Leaves out as it came, so an expression obtained from an aggregate over this leaf was not
  // supplied by the leaf.
  XiExpr& ToXiExpr(XiExpr& out, const XiString&) const override { return out; }

  // Public because the tests write it between two Accumulate calls.
  XiValue value;

private:
  int32_t typeCode_;
};
XI_DEFINE_IDENTITY(RowLeaf)

class ReportAggregateTest : public ::testing::Test {
protected:
  ReportAggregateTest() { InstallExprNodeMakers(); }
  // Builds the aggregate over whichever leaf is held at the time of the call, so a test that wants
  // another type replaces leaf first. The 4 is the node's position, which the refusal tests look
  // for in the error node.
  XiRwExpr Make(int32_t op) {
    XiRwExpr out;
    return XiRwExpr::MakeUnary(out, XiRwExpr(leaf.Get()), op, 4);
  }
  //! Reset, then one Accumulate per row (nullopt: a null row).
  void Feed(const XiRwExpr& node, const std::vector<std::optional<int32_t>>& rows) {
    // Each feed starts afresh, so one node can serve several feeds; with no rows this is the only
    // step.
    node->Reset();
    for (const auto& row : rows) {
      leaf->value = row ? XiValue::InitFromLong(*row) : XiValue::InitNullOfType(RwPlainType(kLong), true);
      node->Accumulate();
    }
  }
  static XiValue Value(const XiRwExpr& node) {
    XiValue value;
    return node->Evaluate(value, 1);
  }

  XiHandle<RowLeaf> leaf{new RowLeaf(kLong)};
};

struct AggregateCase {
  int32_t op;
  const char* name;
  int32_t typeCode;
  bool nullWhenEmpty; //!< over no rows after Reset
  bool nullWhenAllNull;
  double result; //!< over 5, null, 3, 7
};

// The average of 5, null, 3, 7 is 15 / 4 = 3.75: the null row adds nothing but counts in the
// divisor, whereas Count skips it and gives 3. An average over null rows alone is likewise not
// null, while one over no rows is.
const AggregateCase kAggregateCases[] = {
    {kRwMin, "Min", kLong, true, true, 3},           {kRwMax, "Max", kLong, true, true, 7},
    {kRwTotal, "Total", kLong, false, false, 15},    {kRwCount, "Count", kLong, false, false, 3},
    {kRwAverage, "Average", kDouble, true, false, 3.75},
};

class ReportAggregateCaseTest : public ReportAggregateTest, public ::testing::WithParamInterface<AggregateCase> {};

// All three feeds use one node, so they also test Reset: for Min, a 3 left over from the second
// feed would keep the all-null feed from giving null.
TEST_P(ReportAggregateCaseTest, AccumulatesResetsAndSkipsNullsAsItShould) {
  const AggregateCase& item = GetParam();
  const XiRwExpr node = Make(item.op);
  XiString name;
  EXPECT_EQ(std::string(node->GetFunctionName(name).GetText()), item.name);
  EXPECT_EQ(node->GetTypeCode(), item.typeCode);
  Feed(node, {});
  EXPECT_EQ(Value(node)->IsNull(), item.nullWhenEmpty);
  if (!item.nullWhenEmpty) {
    EXPECT_EQ(Value(node).AsDouble(), 0.0);
  }
  Feed(node, {5, std::nullopt, 3, 7});
  EXPECT_DOUBLE_EQ(Value(node).AsDouble(), item.result);
  Feed(node, {std::nullopt, std::nullopt});
  EXPECT_EQ(Value(node)->IsNull(), item.nullWhenAllNull);
  const XiRwExpr clone(node->Clone());
  EXPECT_EQ(clone->GetTypeCode(), item.typeCode);
  // After the all-null feed a total or a count is not null, so a null from its clone shows that
  // the running value was not copied. The average is exempt from this check.
  EXPECT_TRUE(Value(clone)->IsNull() || item.op == kRwAverage) << "a clone starts as a new node";
}

INSTANTIATE_TEST_SUITE_P(Functions, ReportAggregateCaseTest, ::testing::ValuesIn(kAggregateCases));

// The value read at 2 shares the node's running total, so the next row shows through it: 2 + 40 =
// 42. A caller that needs the value of the moment has to copy it.
TEST_F(ReportAggregateTest, AKeptTotalFollowsLaterRows) {
  const XiRwExpr total = Make(kRwTotal);
  Feed(total, {2});
  const XiValue kept = Value(total);
  // Set by hand because Feed would reset the total first.
  leaf->value = XiValue::InitFromLong(40);
  total->Accumulate();
  EXPECT_EQ(kept.AsLong(), 42);
}

TEST_F(ReportAggregateTest, ATotalOfAConstantAddsItOncePerRow) {
  XiRwExpr constant;
  XiRwExpr::MakeConstant(constant, int32_t{5}, 0);
  XiRwExpr total;
  XiRwExpr::MakeUnary(total, constant, kRwTotal, 0);
  total->Reset();
  for (int row = 0; row < 3; ++row)
    total->Accumulate();
  EXPECT_EQ(Value(total).AsLong(), 15);
}

TEST_F(ReportAggregateTest, ATextTotalStartsEmptyAndConcatenates) {
  leaf = XiHandle<RowLeaf>(new RowLeaf(kVar));
  const XiRwExpr total = Make(kRwTotal);
  EXPECT_EQ(total->GetTypeCode(), kVar);
  total->Reset();
  // Before the first row a text total is an empty text, not null, just as a number total is 0.
  EXPECT_STREQ(Value(total).AsString().GetText(), "");
  for (const char* text : {"ab", "cd"}) {
    leaf->value = XiValue::InitFromText(text);
    total->Accumulate();
  }
  EXPECT_STREQ(Value(total).AsString().GetText(), "abcd");
}

// Both rows are long, yet the mean keeps its fraction: 3 / 2 = 1.5, and 1.5 + 0.25 = 1.75.
// Whole-number division would give 1.25.
TEST_F(ReportAggregateTest, AnAverageReadsAsADoubleInASum) {
  const XiRwExpr average = Make(kRwAverage);
  XiValueType type;
  EXPECT_EQ(static_cast<int32_t>(average->GetType(type)->GetTypeCode()), kDouble);
  Feed(average, {1, 2});
  XiRwExpr half;
  XiRwExpr::MakeConstant(half, 0.25, 0);
  XiRwExpr sum;
  XiRwExpr::MakeBinary(sum, average, kRwAdd, half, 0);
  EXPECT_EQ(sum->GetTypeCode(), kDouble);
  EXPECT_DOUBLE_EQ(Value(sum).AsDouble(), 1.75);
}

TEST_F(ReportAggregateTest, TheMakerRefusesDatesExceptForCount) {
  leaf = XiHandle<RowLeaf>(new RowLeaf(kDate));
  // A refusal still yields a node: an error node with the message and the position passed to Make.
  for (const int32_t op : {kRwMin, kRwMax, kRwTotal, kRwAverage}) {
    const XiRwExpr node = Make(op);
    XiString text;
    EXPECT_STREQ(node->GetErrorText(text).GetText(), "Incompatible types") << op;
    EXPECT_EQ(node->GetPosition(), 4) << op;
  }
  EXPECT_TRUE(Make(kRwCount)->IsKindOf(XiRwExprCountImp::StaticClassId()));
}

struct TextCase {
  int32_t op;
  const char* name;
  bool accepted;
};

//! A text has a least, a greatest, a count and a total (the texts joined), but no mean.
const TextCase kTextCases[] = {
    {kRwMin, "Min", true},     {kRwMax, "Max", true},          {kRwTotal, "Total", true},
    {kRwCount, "Count", true}, {kRwAverage, "Average", false},
};

class ReportAggregateTextTest : public ReportAggregateTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReportAggregateTextTest, TheMakerRefusesTheAverageOfAText) {
  leaf = XiHandle<RowLeaf>(new RowLeaf(kVar));
  const XiRwExpr node = Make(GetParam().op);
  XiString text;
  const bool refused = node->IsKindOf(XiRwExprErrorImp::StaticClassId());
  EXPECT_EQ(refused, !GetParam().accepted);
  if (refused) {
    EXPECT_STREQ(node->GetErrorText(text).GetText(), "Incompatible types");
    EXPECT_EQ(node->GetPosition(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Functions, ReportAggregateTextTest, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The outer total is listed before the min it contains, and the list holds the very same nodes,
// not clones.
TEST_F(ReportAggregateTest, CollectAggregatesListsTheContainerFirst) {
  const XiRwExpr min = Make(kRwMin);
  XiRwExpr total;
  XiRwExpr::MakeUnary(total, min, kRwTotal, 0);
  XiRwExprList list(4);
  total->CollectAggregates(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.SlotAt(0)->Get(), total.Get());
  EXPECT_EQ(list.SlotAt(1)->Get(), min.Get());
  XiExpr literal;
  const XiRwExpr plain = Make(kRwTotal);
  Feed(plain, {4});
  plain->ToXiExpr(literal, XiString("Orders"));
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->Evaluate(*XiResVariableContext(new XiResVariableContextImp())).AsLong(), 4) << "a literal of the value";
}

// 32770 rows are three more than a short can hold; the count stays at 32767 instead of wrapping to
// a negative number. The value is a short although the node itself reports kLong.
TEST_F(ReportAggregateTest, ACountHoldsAtTheLargestShortInt) {
  const XiRwExpr count = Make(kRwCount);
  count->Reset();
  leaf->value = XiValue::InitFromLong(1);
  for (int row = 0; row < 32770; ++row)
    count->Accumulate();
  EXPECT_EQ(Value(count).AsLong(), 32767);
  EXPECT_EQ(static_cast<int32_t>(Value(count)->GetTypeCode()), kShort);
}

} // namespace XiRwExprAggregateTest
