// Range arguments and the index bounds that a condition over the main row
// gives an index.
#include "database/model/XiDbRange.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace xidbrangetest {

namespace {

using namespace dbtest;

// Turns conditions over a two-column row into the lower and upper values between which an index
// has to be read, with a residual for the part the index cannot answer. Conditions are built from
// A() and B(), which refer to the main row of the fixture's group, and the same group is handed to
// the bounds so that those columns can be matched with the index fields. The parameterised tests
// reuse the fixture for pairs of comparisons on one column. The closing tests check the starting
// state of range arguments and the default answers of a range.
class XiDbIndexBoundsTest : public ::testing::Test {
protected:
  // Adds the fields in the order given, which may differ from the table's, so one table serves as
  // (A, B) and as (B, A). The bool of each pair is true for a descending field.
  XiDbIndex Index(std::vector<std::pair<const char*, bool>> fields) {
    XiDbIndex index(new XiDbIndexImp("I", false));
    for (const auto& [name, descending] : fields)
      index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(name), descending)));
    return index;
  }
  // Takes the position in the table, so 0 is A and 1 is B whatever the order of the index fields.
  XiExpr Column(int32_t position) { return group->GetMainRow()->GetColumn(position).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  XiExpr A() { return Column(0); }
  XiExpr B() { return Column(1); }

  MessageTexts texts;
  XiHandle<FakeTable> table = MakeTable("T", {"A", "B"});
  // Must stay below table: members are initialised in the order of declaration, and this
  // initialiser dereferences the table.
  XiDbRowGroup group{new XiDbRowGroupImp(*table)};
};

TEST_F(XiDbIndexBoundsTest, EqualityThenRangeBoundsBothFields) {
  // The equality on A fills both sides, then the range on B extends only the lower one. That gives
  // lower (1, 5) and upper (1): reading starts behind the entry (1, 5) and ends with the last
  // entry whose A is 1. The exclusive mark therefore belongs to the last lower value.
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
  // A range on the first field ends the use of the index. Among entries with B above 5, such as
  // (6, 1), (6, 2), (7, 1), those with A = 1 are not next to each other, so A = 1 has to stay
  // behind as the residual.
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
  // With the constant on the left the comparison is turned round: 5 < A counts as A > 5, an
  // exclusive lower value.
  const XiDbIndexBounds ascending(Index({{"A", false}}), condition, group.Get());
  ASSERT_EQ(ascending.LowerCount(), 1);
  EXPECT_EQ(ascending.LowerAt(0).AsLong(), 5);
  EXPECT_FALSE(ascending.IsLowerInclusive());
  // A descending index runs from high to low, for example 9, 7, 6, 5. The entries with A > 5 come
  // first and end before 5, so the same condition now gives an exclusive upper value and no lower
  // one.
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
  // Neither branch of an OR has to hold by itself, so neither may narrow the index. The whole
  // condition comes back as the residual, the very same object, and the last position -1 says that
  // no field is bound.
  const XiDbIndexBounds bounds(Index({{"A", false}}), condition, group.Get());
  EXPECT_EQ(bounds.LowerCount(), 0);
  EXPECT_EQ(bounds.GetResidual().Get(), condition.Get());
  EXPECT_EQ(bounds.GetLastPosition(), -1);
  EXPECT_FALSE(bounds.IsExact());
}

TEST_F(XiDbIndexBoundsTest, EqualitiesOnEveryFieldAreExact) {
  // Exact takes an equality on each index field. The last position alone does not show it, since a
  // range on B also reaches position 1.
  const XiDbIndexBounds bounds(Index({{"A", false}, {"B", false}}),
                               A().MakeEqual(Number(1)).MakeAnd(B().MakeEqual(Number(2))), group.Get());
  EXPECT_TRUE(bounds.IsExact());
  EXPECT_EQ(bounds.GetLastPosition(), 1);
}

TEST_F(XiDbIndexBoundsTest, MoreBoundFieldsOrTheWantedOrderIsBetter) {
  const XiExpr condition = A().MakeEqual(Number(1)).MakeAnd(B().MakeEqual(Number(2)));
  const XiDbIndexBounds both(Index({{"A", false}, {"B", false}}), condition, group.Get());
  const XiDbIndexBounds one(Index({{"A", false}}), condition, group.Get());
  // Without a wanted order the number of bound fields decides, here 2 against 1.
  EXPECT_TRUE(both.IsBetterThan(one, nullptr));
  EXPECT_FALSE(one.IsBetterThan(both, nullptr));
  // The order on A begins both indexes' orders: the bound fields decide.
  const XiDbSortOrder wanted = one.GetIndex()->MakeSortOrder(0);
  EXPECT_FALSE(one.IsBetterThan(both, wanted.Get()));
  EXPECT_TRUE(both.IsBetterThan(one, wanted.Get()));
}

TEST_F(XiDbIndexBoundsTest, AnIndexWhoseOrderBeginsWithTheWantedOneWinsOverMoreBoundFields) {
  // Only A is bound: the index on (B, A) binds nothing, the one on A binds one field.
  const XiExpr condition = A().MakeEqual(Number(1));
  const XiDbIndexBounds byB(Index({{"B", false}, {"A", false}}), condition, group.Get());
  const XiDbIndexBounds byA(Index({{"A", false}}), condition, group.Get());
  XiDbSortOrderImp wanted;
  wanted.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  // The wanted order outranks the number of bound fields: this index wins with none bound against
  // one.
  EXPECT_TRUE(byB.IsBetterThan(byA, &wanted)) << "B alone is a prefix of (B, A), not of A";
  // Matching the order can win a comparison but its absence does not lose one, so the count still
  // speaks for byA. Both directions can thus be true for one pair, and the method cannot serve as
  // a strict ordering for a sort.
  EXPECT_TRUE(byA.IsBetterThan(byB, &wanted)) << "neither rule asks more: A binds more fields";
  XiDbSortOrderImp descending;
  descending.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  EXPECT_FALSE(byB.IsBetterThan(byA, &descending)) << "the direction is part of the order";
  const XiDbSortOrderImp none;
  EXPECT_FALSE(byB.IsBetterThan(byA, &none)) << "an empty order is a prefix of every order";
}

// Two comparisons on one field: which bound each keeps, and how an equality
// fixes the position whatever comes before or after it.
struct BoundMergeCase {
  const char* name;
  // Makes a comparison of A with firstValue. The second one is joined behind it by AND, so
  // swapping the two shows whether their sequence matters.
  XiExpr (XiExpr::*first)(const XiExpr&) const;
  int32_t firstValue;
  XiExpr (XiExpr::*second)(const XiExpr&) const;
  int32_t secondValue;
  int32_t lower; //!< -1: no lower value
  // Looked at only when there is a lower value; in the other cases it is a filler. As -1 marks a
  // missing value, expected bounds must not be negative.
  bool lowerInclusive;
  int32_t upper; //!< -1: no upper value
  bool upperInclusive;
  bool exact;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoundMergeCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const BoundMergeCase& entry, std::ostream* out) { *out << entry.name; }

// For equal values the exclusive bound wins in either sequence: <= 5 with < 5 gives < 5. Where a
// comparison is given up it follows from the one kept, as A = 3 implies A < 10, which is why no
// case leaves a residual.
const BoundMergeCase kBoundMergeCases[] = {
    {"LooserAtLeastKeepsTheFirst", &XiExpr::MakeGreaterOrEqual, 5, &XiExpr::MakeGreaterOrEqual, 3, 5, true, -1, true, false},
    {"TighterAtLeastReplaces", &XiExpr::MakeGreaterOrEqual, 3, &XiExpr::MakeGreaterOrEqual, 5, 5, true, -1, true, false},
    {"BelowTheSameValueMakesTheUpperExclusive", &XiExpr::MakeLessOrEqual, 5, &XiExpr::MakeLess, 5, -1, true, 5, false, false},
    {"AtMostTheSameValueKeepsTheExclusiveUpper", &XiExpr::MakeLess, 5, &XiExpr::MakeLessOrEqual, 5, -1, true, 5, false, false},
    {"AboveTheSameValueMakesTheLowerExclusive", &XiExpr::MakeGreaterOrEqual, 5, &XiExpr::MakeGreater, 5, 5, false, -1, true, false},
    {"AtLeastTheSameValueKeepsTheExclusiveLower", &XiExpr::MakeGreater, 5, &XiExpr::MakeGreaterOrEqual, 5, 5, false, -1, true, false},
    {"LowerAboveReplaces", &XiExpr::MakeGreater, 3, &XiExpr::MakeGreater, 7, 7, false, -1, true, false},
    {"LowerBelowIsKeptOut", &XiExpr::MakeGreater, 7, &XiExpr::MakeGreater, 3, 7, false, -1, true, false},
    {"BothSidesOfARange", &XiExpr::MakeLess, 2, &XiExpr::MakeGreater, 1, 1, false, 2, false, false},
    {"EqualityIgnoresALaterRange", &XiExpr::MakeEqual, 3, &XiExpr::MakeLess, 10, 3, true, 3, true, true},
    {"EqualityOverridesAnEarlierRange", &XiExpr::MakeLess, 10, &XiExpr::MakeEqual, 3, 3, true, 3, true, true},
};

// The base fixture already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class XiDbIndexBoundsMergeTest : public XiDbIndexBoundsTest, public ::testing::WithParamInterface<BoundMergeCase> {};

TEST_P(XiDbIndexBoundsMergeTest, KeepsTheTighterBoundOfTwoComparisons) {
  const BoundMergeCase& entry = GetParam();
  const XiExpr condition = (A().*entry.first)(Number(entry.firstValue)).MakeAnd((A().*entry.second)(Number(entry.secondValue)));
  const XiDbIndexBounds bounds(Index({{"A", false}}), condition, group.Get());
  // Has to stop the test on a mismatch, because the value at index 0 is read below on the strength
  // of this count.
  ASSERT_EQ(bounds.LowerCount(), entry.lower < 0 ? 0 : 1);
  ASSERT_EQ(bounds.UpperCount(), entry.upper < 0 ? 0 : 1);
  if (entry.lower >= 0) {
    EXPECT_EQ(bounds.LowerAt(0).AsLong(), entry.lower);
    EXPECT_EQ(bounds.IsLowerInclusive(), entry.lowerInclusive);
  }
  if (entry.upper >= 0) {
    EXPECT_EQ(bounds.UpperAt(0).AsLong(), entry.upper);
    EXPECT_EQ(bounds.IsUpperInclusive(), entry.upperInclusive);
  }
  EXPECT_EQ(bounds.GetLastPosition(), 0);
  EXPECT_EQ(bounds.IsExact(), entry.exact);
  EXPECT_FALSE(bounds.GetResidual());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XiDbIndexBoundsMergeTest, ::testing::ValuesIn(kBoundMergeCases),
                         [](const ::testing::TestParamInfo<BoundMergeCase>& info) { return std::string(info.param.name); });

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
  // Even a row compared with itself is not comparable here, so a caller must not take this answer
  // for a tie.
  EXPECT_EQ(range.CompareRows(row, row), kNotComparable);
  EXPECT_FALSE(range.GetSortOrder());
}

} // namespace

}  // namespace xidbrangetest
