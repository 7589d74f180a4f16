// Range arguments and the index bounds that a condition over the main row
// gives an index.
#include "database/model/XiDbRange.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace xidbrangetest {

namespace {

using namespace dbtest;

class XiDbIndexBoundsTest : public ::testing::Test {
protected:
  XiDbIndex Index(std::vector<std::pair<const char*, bool>> fields) {
    XiDbIndex index(new XiDbIndexImp("I", false));
    for (const auto& [name, descending] : fields)
      index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(name), descending)));
    return index;
  }
  XiExpr Column(int32_t position) { return group->GetMainRow()->GetColumn(position).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  XiExpr A() { return Column(0); }
  XiExpr B() { return Column(1); }

  MessageTexts texts;
  XiHandle<FakeTable> table = MakeTable("T", {"A", "B"});
  XiDbRowGroup group{new XiDbRowGroupImp(*table)};
};

TEST_F(XiDbIndexBoundsTest, EqualityThenRangeBoundsBothFields) {
  const XiDbIndexBounds bounds(Index({{"A", false}, {"B", false}}), A().MakeEqual(Number(1)).MakeAnd(B().MakeGreater(Number(5))),
                               group.Get());
  ASSERT_EQ(bounds.LowerCount(), 2);
  ASSERT_EQ(bounds.UpperCount(), 1);
  EXPECT_EQ(bounds.LowerAt(0).AsLong(), 1);
  EXPECT_EQ(bounds.LowerAt(1).AsLong(), 5);
  EXPECT_EQ(bounds.UpperAt(0).AsLong(), 1);
  EXPECT_FALSE(bounds.IsLowerInclusive());
  EXPECT_EQ(bounds.GetLastPosition(), 1);
  EXPECT_FALSE(bounds.IsExact());
  EXPECT_FALSE(bounds.GetResidual());
}

TEST_F(XiDbIndexBoundsTest, RangeOnTheFirstFieldKeepsTheRestAsResidual) {
  const XiDbIndexBounds bounds(Index({{"B", false}, {"A", false}}), A().MakeEqual(Number(1)).MakeAnd(B().MakeGreater(Number(5))),
                               group.Get());
  ASSERT_EQ(bounds.LowerCount(), 1);
  EXPECT_EQ(bounds.LowerAt(0).AsLong(), 5);
  EXPECT_FALSE(bounds.IsLowerInclusive());
  EXPECT_EQ(bounds.UpperCount(), 0);
  ASSERT_TRUE(bounds.GetResidual());
  EXPECT_EQ(bounds.GetResidual()->GetOperator(), XiExprOperator::Equal);
}

TEST_F(XiDbIndexBoundsTest, ConstantOnTheLeftIsMirroredAndDescendingFieldsMirrorAgain) {
  const XiExpr condition = Number(5).MakeLess(A()); // 5 < A
  const XiDbIndexBounds ascending(Index({{"A", false}}), condition, group.Get());
  ASSERT_EQ(ascending.LowerCount(), 1);
  EXPECT_EQ(ascending.LowerAt(0).AsLong(), 5);
  EXPECT_FALSE(ascending.IsLowerInclusive());
  const XiDbIndexBounds descending(Index({{"A", true}}), condition, group.Get());
  EXPECT_EQ(descending.LowerCount(), 0);
  ASSERT_EQ(descending.UpperCount(), 1);
  EXPECT_EQ(descending.UpperAt(0).AsLong(), 5);
  EXPECT_FALSE(descending.IsUpperInclusive());
}

TEST_F(XiDbIndexBoundsTest, TighterUpperBoundIsKept) {
  const XiDbIndexBounds bounds(Index({{"A", false}}),
                               A().MakeLessOrEqual(Number(7)).MakeAnd(A().MakeLessOrEqual(Number(10))), group.Get());
  ASSERT_EQ(bounds.UpperCount(), 1);
  EXPECT_EQ(bounds.UpperAt(0).AsLong(), 7);
  EXPECT_TRUE(bounds.IsUpperInclusive());
}

TEST_F(XiDbIndexBoundsTest, OrSubtreeStaysWhole) {
  const XiExpr condition = A().MakeEqual(Number(1)).MakeOr(A().MakeEqual(Number(2)));
  const XiDbIndexBounds bounds(Index({{"A", false}}), condition, group.Get());
  EXPECT_EQ(bounds.LowerCount(), 0);
  EXPECT_EQ(bounds.GetResidual().Get(), condition.Get());
  EXPECT_EQ(bounds.GetLastPosition(), -1);
  EXPECT_FALSE(bounds.IsExact());
}

TEST_F(XiDbIndexBoundsTest, EqualitiesOnEveryFieldAreExact) {
  const XiDbIndexBounds bounds(Index({{"A", false}, {"B", false}}),
                               A().MakeEqual(Number(1)).MakeAnd(B().MakeEqual(Number(2))), group.Get());
  EXPECT_TRUE(bounds.IsExact());
  EXPECT_EQ(bounds.GetLastPosition(), 1);
}

TEST_F(XiDbIndexBoundsTest, MoreBoundFieldsOrTheWantedOrderIsBetter) {
  const XiExpr condition = A().MakeEqual(Number(1)).MakeAnd(B().MakeEqual(Number(2)));
  const XiDbIndexBounds both(Index({{"A", false}, {"B", false}}), condition, group.Get());
  const XiDbIndexBounds one(Index({{"A", false}}), condition, group.Get());
  EXPECT_TRUE(both.IsBetterThan(one, nullptr));
  EXPECT_FALSE(one.IsBetterThan(both, nullptr));
  const XiDbSortOrder wanted = one.GetIndex()->MakeSortOrder(0);
  EXPECT_TRUE(one.IsBetterThan(both, wanted.Get()));
}

TEST(XiDbRangeArgumentsTest, StartEmptyAndTakeTheirPair) {
  XiDbRangeArgumentsImp arguments;
  EXPECT_FALSE(arguments.GetCondition());
  EXPECT_FALSE(arguments.GetRowGroup());
  for (int32_t flag = 0; flag < XiDbRangeArgumentsImp::kFlagCount; ++flag)
    EXPECT_FALSE(arguments.GetFlag(flag));
  EXPECT_EQ(arguments.GetList().Count(), 0);
  arguments.SetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag, true);
  EXPECT_TRUE(arguments.GetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag));
}

TEST(XiDbRangeTest, BaseAnswersOfARange) {
  EmptyRange range;
  XiDbRowImp row;
  EXPECT_EQ(range.GetPosition(), -1);
  EXPECT_FALSE(range.Last(row));
  EXPECT_FALSE(range.Seek(row, 0));
  EXPECT_EQ(range.CompareRows(row, row), kNotComparable);
  EXPECT_FALSE(range.GetSortOrder());
}

} // namespace

}  // namespace xidbrangetest
