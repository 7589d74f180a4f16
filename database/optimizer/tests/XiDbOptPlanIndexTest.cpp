/*
 * Feeds comparisons one at a time to a plan index and checks how far each one narrows the range of
 * index values to read. Each table row gives the index fields, the comparisons in order with the
 * answer AddBound must give, and the state expected at the end. The plan keeps its bounds between
 * calls, so the order of the steps matters: a later comparison is judged against what the earlier
 * ones left. The three single tests cover ranking two plans, the row index of a position, and a
 * missing value.
 */
#include "database/optimizer/XiDbOptPlanIndex.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace xidboptplanindextest {

using namespace opttest;

namespace {

// Operator codes as AddBound takes them. Codes outside these five, such as 23 and 24 in the table
// below, are accepted but bind nothing.
constexpr int32_t kLe = 18;
constexpr int32_t kGe = 19;
constexpr int32_t kLt = 20;
constexpr int32_t kGt = 21;
constexpr int32_t kEq = 22;

//! One comparison "column op value" on a column of table (a, b, c); column
//! 3 ("d") is in no index.
struct Step {
  int32_t op;
  // Column of the table, not the place of the field in the index.
  int32_t column;
  int32_t value;
  // What AddBound must return; a refused step leaves the earlier bounds as they were.
  bool accepted;
};

//! A bound as expected afterwards: none, or the value.
using Bound = std::optional<int32_t>;

struct BoundsCase {
  const char* name;
  std::vector<const char*> index; //!< fields of the index, '-' for descending
  std::vector<Step> steps;
  // One entry per index field, in index order; the test reads as many entries as the index has
  // fields.
  std::vector<Bound> lower;
  std::vector<Bound> upper;
  // The two flags describe the bounds of the range column only, not of the fields before it.
  bool lowerInclusive;
  bool upperInclusive;
  // Place in the index of the last field with a bound, or -1 while nothing is bound.
  int32_t rangeColumn;
  // True only when every field before the range column is held to one value.
  bool usable;
};

// ThreeColumns traced: b = 2 comes first and makes field 1 the range column, a = 1 then fills the
// gap before it, and c <= 8 moves the range column to 2. The lower bounds end as 1, 2, none and
// the upper ones as 1, 2, 8, with only the upper end inclusive. Before the range column an
// equality is still taken, but a range comparison is refused.
const BoundsCase kBoundsCases[] = {
    {"EqualityThenRange", {"a", "b"}, {{kEq, 0, 1, true}, {kGt, 1, 5, true}}, {1, 5}, {1, {}}, false, false, 1, true},
    {"RangeAfterAnUnboundColumn", {"a", "b"}, {{kGt, 1, 5, true}}, {{}, 5}, {{}, {}}, false, false, 1, false},
    {"EqualityBeforeTheRangeColumn",
     {"a", "b"},
     {{kGt, 1, 5, true}, {kEq, 0, 1, true}},
     {1, 5},
     {1, {}},
     false,
     false,
     1,
     true},
    {"EqualityAfterARange", {"a", "b"}, {{kGt, 0, 1, true}, {kEq, 1, 2, true}}, {1, 2}, {{}, 2}, true, true, 1, false},
    {"Contradiction", {"a"}, {{kGt, 0, 5, true}, {kLt, 0, 3, false}}, {5}, {{}}, false, false, 0, true},
    {"EqualBoundsMakeOneValue", {"a"}, {{kGe, 0, 5, true}, {kLe, 0, 5, true}}, {5}, {5}, true, true, 0, true},
    {"TighterLowerBound", {"a"}, {{kGt, 0, 5, true}, {kGt, 0, 7, true}, {kGt, 0, 6, true}}, {7}, {{}}, false, false, 0, true},
    // The store orders a descending field ascending too: its bounds are not mirrored.
    {"DescendingColumnKeepsItsBounds", {"-a"}, {{kLt, 0, 5, true}}, {{}}, {5}, false, false, 0, true},
    {"ColumnOutsideTheIndex", {"a", "b"}, {{kEq, 3, 1, false}}, {{}, {}}, {{}, {}}, false, false, -1, false},
    {"RangeBeforeTheRangeColumnRefused", {"a", "b"}, {{kGt, 1, 5, true}, {kGt, 0, 1, false}}, {{}, 5}, {{}, {}}, false, false, 1, false},
    {"OpenUpperOnly", {"a"}, {{kLt, 0, 9, true}}, {{}}, {9}, false, false, 0, true},
    {"ClosedUpperMadeOpenAtTheSameValue", {"a"}, {{kLe, 0, 9, true}, {kLt, 0, 9, true}}, {{}}, {9}, false, false, 0, true},
    {"LooserUpperKept", {"a"}, {{kLt, 0, 9, true}, {kLe, 0, 12, true}}, {{}}, {9}, false, false, 0, true},
    {"LessThanAnOpenLowerBoundRefused", {"a"}, {{kGt, 0, 5, true}, {kLe, 0, 5, false}}, {5}, {{}}, false, false, 0, true},
    {"LessOrEqualAtAClosedLowerBound", {"a"}, {{kGe, 0, 5, true}, {kLe, 0, 5, true}}, {5}, {5}, true, true, 0, true},
    {"GreaterAtAnUpperBoundRefused", {"a"}, {{kLe, 0, 5, true}, {kGt, 0, 5, false}}, {{}}, {5}, false, true, 0, true},
    {"EqualityInsideTheRange", {"a"}, {{kGt, 0, 1, true}, {kLt, 0, 9, true}, {kEq, 0, 4, true}}, {4}, {4}, true, true, 0, true},
    {"EqualityAtAnOpenBoundRefused", {"a"}, {{kGt, 0, 4, true}, {kEq, 0, 4, false}}, {4}, {{}}, false, false, 0, true},
    {"TwoDifferentEqualitiesContradict", {"a", "b"}, {{kEq, 0, 1, true}, {kEq, 0, 2, false}}, {1, {}}, {1, {}}, true, true, 0, true},
    {"OtherOperatorsChangeNothing", {"a"}, {{23, 0, 4, true}, {24, 0, 4, true}}, {{}}, {{}}, false, false, -1, false},
    {"ThreeColumns", {"a", "b", "c"}, {{kEq, 1, 2, true}, {kEq, 0, 1, true}, {kLe, 2, 8, true}}, {1, 2, {}}, {1, 2, 8}, false, true, 2, true},
};

// The table is made anew for each case, so the index added by one case cannot reach another.
class PlanIndexBounds : public ::testing::TestWithParam<BoundsCase> {
protected:
  void SetUp() override { table_ = MakeTable("T", {"a", "b", "c", "d"}, 10); }
  Table table_;
};

void ExpectBound(const XiValue& actual, const Bound& expected, const char* side, int32_t column) {
  SCOPED_TRACE(std::string(side) + " of column " + std::to_string(column));
  // An expected bound of none means an empty handle; returning here also keeps the empty optional
  // from being dereferenced below.
  if (!expected) {
    EXPECT_FALSE(actual);
    return;
  }
  // A failed assertion leaves only this helper, so the caller goes on to the next bound.
  ASSERT_TRUE(actual);
  EXPECT_EQ(actual->Compare(*XiValue::InitFromLong(*expected), kNullsFirst), 0);
}

TEST_P(PlanIndexBounds, NarrowsTheRangeOneComparisonAtATime) {
  const BoundsCase& c = GetParam();
  XiDbOptPlanIndexImp plan(MakeIndex(*table_, "I", c.index));
  for (size_t index = 0; index < c.steps.size(); ++index) {
    const Step& step = c.steps[index];
    // The result is checked at each step, since the final bounds alone would not show which
    // comparison was refused.
    EXPECT_EQ(plan.AddBound(step.op, *Pos(0, step.column), XiValue::InitFromLong(step.value)), step.accepted)
        << "step " << index;
  }
  // Stops the test before the loop could index past the expected vectors.
  ASSERT_EQ(plan.ColumnCount(), int32_t(c.index.size()));
  for (int32_t column = 0; column < plan.ColumnCount(); ++column) {
    ExpectBound(plan.LowerAt(column), c.lower[size_t(column)], "lower", column);
    ExpectBound(plan.UpperAt(column), c.upper[size_t(column)], "upper", column);
  }
  EXPECT_EQ(plan.IsLowerInclusive(), c.lowerInclusive);
  EXPECT_EQ(plan.IsUpperInclusive(), c.upperInclusive);
  EXPECT_EQ(plan.GetRangeColumn(), c.rangeColumn);
  EXPECT_EQ(plan.IsUsable(), c.usable);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanIndexBounds, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first plan has its range column at 1, the second at 0. The comparison is strict: a plan does
// not bind more than itself.
TEST(XiDbOptPlanIndex, BindsMoreByALaterRangeColumn) {
  const Table table = MakeTable("T", {"a", "b"}, 10);
  XiDbOptPlanIndexImp first(MakeIndex(*table, "I", {"a", "b"}));
  XiDbOptPlanIndexImp second(MakeIndex(*table, "J", {"a", "b"}));
  ASSERT_TRUE(first.AddBound(kEq, *Pos(0, 0), XiValue::InitFromLong(1)));
  ASSERT_TRUE(first.AddBound(kEq, *Pos(0, 1), XiValue::InitFromLong(1)));
  ASSERT_TRUE(second.AddBound(kEq, *Pos(0, 0), XiValue::InitFromLong(1)));
  EXPECT_TRUE(first.BindsMoreThan(second));
  EXPECT_FALSE(second.BindsMoreThan(first));
  EXPECT_FALSE(second.BindsMoreThan(second));
}

TEST(XiDbOptPlanIndex, TheRowIndexOfThePositionIsNotLookedAt) {
  const Table table = MakeTable("T", {"a", "b"}, 10);
  XiDbOptPlanIndexImp plan(MakeIndex(*table, "I", {"b"}));
  // Row index 4 belongs to no particular row here; column 1 is matched to b, the only field of the
  // index.
  EXPECT_TRUE(plan.AddBound(kEq, *Pos(4, 1), XiValue::InitFromLong(3)));
  EXPECT_TRUE(plan.IsUsable());
}

TEST(XiDbOptPlanIndex, RefusesAComparisonWithoutAValue) {
  const Table table = MakeTable("T", {"a"}, 10);
  XiDbOptPlanIndexImp plan(MakeIndex(*table, "I", {"a"}));
  EXPECT_FALSE(plan.AddBound(kEq, *Pos(0, 0), XiValue()));
  // Still -1, so the refused comparison has not made field 0 the range column.
  EXPECT_EQ(plan.GetRangeColumn(), -1);
}

} // namespace

}  // namespace xidboptplanindextest
