// The filter and the three joins over two file tables: every pair of a key
// that repeats on both sides, outer joins with their null records in place,
// nulls matching nulls, index probes through indexes whose other fields are
// no join columns, and the plan lines.
#include "database/pipes/XiDbJoinPipes.h"
#include "database/pipes/XiDbMemorySortPipe.h"

#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xidbjoinpipestest {

namespace {

using namespace pipetest;

// Joins the fixture's left table, read as row 0, to its right table, read as row 1, on the column
// K of both. The helpers build one pipe each over index scans or a bounded range; a test then
// reads it to its end through Names and compares the pairs, in order, with a literal text. Both
// tables are filled anew for each test, so a test may empty one before it builds its pipes.
class JoinPipes : public PipeFixture {
protected:
  JoinPipes() {
    // Each Name tells its K: a digit, or n for null, then a or b on the left and x or y on the
    // right. K = 1 stands twice on both sides and gives 2 x 2 = 4 pairs, 2 gives one pair, 3 is on
    // the left only, 4 on the right only, and null is on both.
    EXPECT_TRUE(Insert(*left, {{1, 1, "1a"}, {2, 1, "1b"}, {3, 2, "2a"}, {4, 3, "3a"}, {5, std::nullopt, "na"}}));
    EXPECT_TRUE(Insert(*right, {{1, 1, "1x"}, {2, 1, "1y"}, {3, 2, "2x"}, {4, 4, "4x"}, {5, std::nullopt, "nx"}}));
  }

  static XiDbSortOrder Key(int32_t row) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, 1, false)));
    return order;
  }
  //! The right table's records of K = 2 only.
  XiDbPipe RightOfTwo() {
    // The bound fixes only K, the first field of ByKName, so the range holds the single record 2x.
    XiDbOptPlanIndex plan(new XiDbOptPlanIndexImp(Index(*right, "ByKName")));
    EXPECT_TRUE(plan->AddBound(ExprOperatorIndex(XiExprOperator::Equal), *opttest::Pos(1, 1), Long(2)));
    return XiDbPipe(new XiDbCDMIndexedFilterPipeImp(right, 1, plan));
  }
  // A merge join walks both inputs side by side, so each must arrive in ascending K. It is
  // therefore given index scans that begin with K, or the range of one K.
  XiDbPipe Merge(XiDbPipe leftInput, XiDbPipe rightInput, bool outer) {
    return XiDbPipe(new XiDbMergeJoinPipeImp(leftInput, rightInput, Key(0), Key(1), outer));
  }
  XiDbPipe Loops(XiDbPipe outerInput, XiDbPipe innerInput, bool outer) {
    return XiDbPipe(new XiDbLoopsJoinPipeImp(outerInput, innerInput, Key(0), Key(1), outer));
  }
  // The right side is passed as a table and an index, not as a pipe. The left side comes in Id
  // order, so the record with the null key (Id 5) is the last one probed.
  XiDbPipe Probe(const char* index, bool outer) {
    return XiDbPipe(new XiDbCDMLoopsIndexJoinPipeImp(Scan(left, 0, "Primary"), right, 1, Index(*right, index), Key(0),
                                                     Key(1), outer));
  }
  static std::string Names(XiDbPipeImp& pipe) { return Read(pipe, {{0, 2}, {1, 2}}); }
};

TEST_F(JoinPipes, FilterPassesTheRecordsWhosePredicateHolds) {
  // The null K of "na" does not satisfy K > 1, so that record is dropped along with 1a and 1b.
  const XiExpr above = group->GetMainRow()->GetColumn(1).MakeVariableExpression().MakeGreater(
      XiExpr::MakeLiteral(XiValue::InitFromLong(1)));
  XiDbPipe filter(new XiDbFilterPipeImp(Scan(left, 0, "Primary"), above, group));
  EXPECT_EQ(Read(*filter, {{0, 2}}), "2a 3a");
  // The count stays -1 although the filter has just been read to its end.
  EXPECT_EQ(filter->GetRecordCount(), -1);
  const std::vector<std::string> lines = Plan(*filter);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Filter[L.K > 1]");
  const XiExpr never = group->GetMainRow()->GetColumn(1).MakeVariableExpression().MakeGreater(
      XiExpr::MakeLiteral(XiValue::InitFromLong(10)));
  XiDbPipe none(new XiDbFilterPipeImp(Scan(left, 0, "Primary"), never, group));
  EXPECT_EQ(Read(*none, {{0, 2}}), "");
}

TEST_F(JoinPipes, MergeJoinPairsEveryRecordOfAKeyRepeatedOnBothSides) {
  // Nulls come first in ByKName, so na-nx leads. 4x appears in neither join, because an outer join
  // keeps only unmatched records of the left.
  XiDbPipe inner = Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), false);
  EXPECT_EQ(Names(*inner), "na-nx 1a-1x 1a-1y 1b-1x 1b-1y 2a-2x");
  XiDbPipe outer = Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), true);
  EXPECT_EQ(Names(*outer), "na-nx 1a-1x 1a-1y 1b-1x 1b-1y 2a-2x 3a-null");
  // Reading the same pipe a second time must start both inputs over, with nothing left from the
  // last key group.
  EXPECT_EQ(Names(*outer), "na-nx 1a-1x 1a-1y 1b-1x 1b-1y 2a-2x 3a-null");
}

TEST_F(JoinPipes, MergeJoinKeepsUnmatchedLeftRecordsInPlace) {
  // Left records without a partner lie on both sides of the only match: na, 1a and 1b come before
  // 2x is reached, 3a after the right input has run out.
  XiDbPipe outer = Merge(Scan(left, 0, "ByKName"), RightOfTwo(), true);
  EXPECT_EQ(Names(*outer), "na-null 1a-null 1b-null 2a-2x 3a-null");
  XiDbPipe inner = Merge(Scan(left, 0, "ByKName"), RightOfTwo(), false);
  EXPECT_EQ(Names(*inner), "2a-2x");
}

TEST_F(JoinPipes, MergeJoinWithAnEmptySide) {
  ASSERT_TRUE(right->EmptyTable());
  XiDbPipe inner = Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), false);
  EXPECT_EQ(Names(*inner), "");
  XiDbPipe outer = Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), true);
  EXPECT_EQ(Names(*outer), "na-null 1a-null 1b-null 2a-null 3a-null");
}

TEST_F(JoinPipes, LoopsJoinRestartsTheInnerInputPerOuterRecord) {
  // 1a has already read past 1x and 1y, so 1b finds them only if the inner input goes back to its
  // start.
  XiDbPipe inner = Loops(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), false);
  EXPECT_EQ(Names(*inner), "na-nx 1a-1x 1a-1y 1b-1x 1b-1y 2a-2x");
  XiDbPipe outer = Loops(Scan(left, 0, "Primary"), RightOfTwo(), true);
  EXPECT_EQ(Names(*outer), "1a-null 1b-null 2a-2x 3a-null na-null");
}

TEST_F(JoinPipes, LoopsJoinWithAnEmptyInner) {
  ASSERT_TRUE(right->EmptyTable());
  XiDbPipe inner = Loops(Scan(left, 0, "Primary"), Scan(right, 1, "ByK"), false);
  EXPECT_EQ(Names(*inner), "");
  XiDbPipe outer = Loops(Scan(left, 0, "Primary"), Scan(right, 1, "ByK"), true);
  EXPECT_EQ(Names(*outer), "1a-null 1b-null 2a-null 3a-null na-null");
}

// The probed index need not consist of join columns: (K, Name) has a second
// field that the join leaves open, (Name, K) a first one.
struct ProbeCase {
  const char* index;
  bool outer;
  const char* expected;
};

// JoinPipes is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LoopsIndexJoin : public JoinPipes, public ::testing::WithParamInterface<ProbeCase> {};

// The left record 3a has no partner and so appears only where outer is true. In ByNameK the join
// column K is the second field, behind the open Name.
const ProbeCase kProbeCases[] = {
    {"ByK", false, "1a-1x 1a-1y 1b-1x 1b-1y 2a-2x na-nx"},
    {"ByKName", false, "1a-1x 1a-1y 1b-1x 1b-1y 2a-2x na-nx"},
    {"ByKName", true, "1a-1x 1a-1y 1b-1x 1b-1y 2a-2x 3a-null na-nx"},
    {"ByNameK", true, "1a-1x 1a-1y 1b-1x 1b-1y 2a-2x 3a-null na-nx"},
};

TEST_P(LoopsIndexJoin, ProbesFindEveryPartnerInIndexOrder) {
  XiDbPipe join = Probe(GetParam().index, GetParam().outer);
  std::string text = Names(*join);
  if (std::string(GetParam().index) == "ByK") {
    // Equal keys of a one-field index stand in the store's own order.
    std::replace(text.begin(), text.end(), 'y', 'x');
    // With y turned into x, "1a-1x 1a-1y" and "1a-1y 1a-1x" both become "1a-1x 1a-1x", so either
    // order of the equal keys passes.
    EXPECT_EQ(text, "1a-1x 1a-1x 1b-1x 1b-1x 2a-2x na-nx");
  } else {
    EXPECT_EQ(text, GetParam().expected);
  }
}

TEST_P(LoopsIndexJoin, DeliversItsRecordsInTheOrderItClaims) {
  // The claim is the outer input's order, then the probed index's: a range
  // without an order of its own takes it as its order.
  XiDbPipe join = Probe(GetParam().index, GetParam().outer);
  XiDbSortOrder order;
  join->GetSortOrder(order);
  ASSERT_TRUE(order);
  // More than one column is needed for the claim to reach past the left Id into the probed index.
  ASSERT_GT(order->ColumnCount(), 1);
  // The columns of the claimed order are requested before First, since the comparison below reads
  // them from the records.
  for (int32_t i = 0; i < order->ColumnCount(); ++i)
    join->AddWantedColumn(order->ColumnAt(i)->GetPosition());
  join->AddWantedColumn(opttest::Pos(0, 2));
  join->AddWantedColumn(opttest::Pos(1, 2));
  int32_t count = 0;
  XiDbRecord previous;
  XiDbRecord record;
  for (join->First(record); record; join->Next(record)) {
    if (previous) {
      // Equal neighbours are allowed; only a record that sorts before its predecessor breaks the
      // claim.
      EXPECT_LE(xipipe::CompareKeys(*previous, *order, *record, *order), 0)
          << ValueAt(*previous, 0, 2) << "-" << ValueAt(*previous, 1, 2) << " before " << ValueAt(*record, 0, 2)
          << "-" << ValueAt(*record, 1, 2);
    }
    previous = record;
    ++count;
  }
  // The inner joins give six pairs and the outer ones seven. Without this check, a join that
  // delivers nothing would pass the loop.
  EXPECT_GE(count, 6);
}

INSTANTIATE_TEST_SUITE_P(Indexes, LoopsIndexJoin, ::testing::ValuesIn(kProbeCases));

TEST_F(JoinPipes, MergeRecordOfAnOuterJoinAnswersNullForTheInnerSide) {
  XiDbPipe outer = Probe("ByKName", true);
  outer->AddWantedColumn(opttest::Pos(1, 0));
  outer->AddWantedColumn(opttest::Pos(0, 2));
  XiDbRecord record;
  // Stops at 3a, whose K = 3 has no partner on the right. If it never came, the record would end
  // up empty and the assertion below would fail.
  for (outer->First(record); record && ValueAt(*record, 0, 2) != "3a"; outer->Next(record)) {
  }
  ASSERT_TRUE(record);
  EXPECT_EQ(ValueAt(*record, 1, 0), "null");
  XiDbRecord null;
  // Unlike the record of 3a, which has a left side, this one answers null for both sides.
  outer->MakeNullRecord(null);
  EXPECT_EQ(ValueAt(*null, 0, 2), "null");
  EXPECT_EQ(ValueAt(*null, 1, 2), "null");
}

// A condition on the pairs: R's Id above L's. Of the pairs of equal keys
// only 1a-1y passes; a left record whose partners all fail it is delivered
// once with a null right side by an outer join and not at all by an inner one.
enum class JoinWay { Merge, Loops, LoopsIndex };

struct PairConditionCase {
  const char* name;
  JoinWay way;
  const char* outer; //!< the outer join's records
  const char* plan;  //!< the outer join's plan line
};

class JoinPairCondition : public JoinPipes, public ::testing::WithParamInterface<PairConditionCase> {
protected:
  XiDbPipe Join(bool outer) {
    const XiExpr leftId = group->AccessRowAt(0)->GetRow()->GetColumn(0).MakeVariableExpression();
    const XiExpr rightId = group->AccessRowAt(1)->GetRow()->GetColumn(0).MakeVariableExpression();
    // Traced over the pairs of equal keys: 1a-1y has 2 > 1 and passes, while 1a-1x (1 > 1), 1b-1x
    // (1 > 2), 1b-1y (2 > 2), 2a-2x (3 > 3) and na-nx (5 > 5) fail.
    const XiDbRecordCondition condition(rightId.MakeGreater(leftId), group);
    switch (GetParam().way) {
    case JoinWay::Merge: {
      XiDbPipe pipe = Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByKName"), outer);
      // The helper returns the general pipe handle. The cast is valid because Merge has just built
      // exactly this type; the other two cases rely on their helpers in the same way.
      static_cast<XiDbMergeJoinPipeImp&>(*pipe).SetPairCondition(condition);
      return pipe;
    }
    case JoinWay::Loops: {
      XiDbPipe pipe = Loops(Scan(left, 0, "Primary"), Scan(right, 1, "ByKName"), outer);
      static_cast<XiDbLoopsJoinPipeImp&>(*pipe).SetPairCondition(condition);
      return pipe;
    }
    case JoinWay::LoopsIndex: {
      XiDbPipe pipe = Probe("ByKName", outer);
      static_cast<XiDbCDMLoopsIndexJoinPipeImp&>(*pipe).SetPairCondition(condition);
      return pipe;
    }
    }
    return XiDbPipe();
  }
};

TEST_P(JoinPairCondition, APairIsAMatchOnlyWhereTheConditionHolds) {
  XiDbPipe inner = Join(false);
  // A single pair passes, so all three ways share this expectation whatever order they read in.
  EXPECT_EQ(Names(*inner), "1a-1y");
  XiDbPipe outer = Join(true);
  EXPECT_EQ(Names(*outer), GetParam().outer);
  // Read again from the start: the same records.
  EXPECT_EQ(Names(*outer), GetParam().outer);
  const std::vector<std::string> lines = Plan(*outer);
  // Calling front on an empty vector is undefined, so the test must stop here if there are no
  // lines.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), GetParam().plan);
}

// The merge reads the left by ByKName and meets the null key first; the other two read it by
// Primary and meet it last.
const PairConditionCase kPairConditionCases[] = {
    {"Merge", JoinWay::Merge, "na-null 1a-1y 1b-null 2a-null 3a-null",
     "MergeJoin[OUTER (0,1)=(1,1)  ON R.Id > L.Id]"},
    {"Loops", JoinWay::Loops, "1a-1y 1b-null 2a-null 3a-null na-null",
     "LoopsJoin[OUTER (0,1)=(1,1)  ON R.Id > L.Id]"},
    {"LoopsIndex", JoinWay::LoopsIndex, "1a-1y 1b-null 2a-null 3a-null na-null",
     "LoopsIndexJoin[OUTER (0,1)=(1,1)  RIGHT:R,1,ByKName ON R.Id > L.Id]"},
};

INSTANTIATE_TEST_SUITE_P(Joins, JoinPairCondition, ::testing::ValuesIn(kPairConditionCases),
                         [](const ::testing::TestParamInfo<PairConditionCase>& info) {
                           // This name becomes the end of the test's name, so it must be unique in
                           // the table and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(JoinPipes, PlanLinesOfTheJoins) {
  XiDbPipe loops = Loops(XiDbPipe(new XiDbMemorySortPipeImp(Scan(left, 0, "ByK"), Key(0))), Scan(right, 1, "Primary"),
                         true);
  // Each level is indented by two more spaces, with the outer input listed before the inner one.
  EXPECT_EQ(Plan(*loops), (std::vector<std::string>{"LoopsJoin[OUTER (0,1)=(1,1) ]", "  Sort[(0,1)]",
                                                    "    Scan[L,0,ByK]", "  Scan[R,1,Primary]"}));
  XiDbPipe merge = Merge(Scan(left, 0, "ByK"), Scan(right, 1, "ByK"), false);
  EXPECT_EQ(Plan(*merge),
            (std::vector<std::string>{"MergeJoin[ (0,1)=(1,1) ]", "  Scan[L,0,ByK]", "  Scan[R,1,ByK]"}));
  XiDbPipe probe = Probe("ByKName", false);
  // Starting at depth 1 indents every line by two spaces. The right table is named in the join's
  // own line, so only the left scan follows as an input.
  EXPECT_EQ(Plan(*probe, 1), (std::vector<std::string>{"  LoopsIndexJoin[ (0,1)=(1,1)  RIGHT:R,1,ByKName]",
                                                       "    Scan[L,0,Primary]"}));
}

TEST_F(JoinPipes, SortOrdersOfTheJoins) {
  XiDbSortOrder order;
  Merge(Scan(left, 0, "ByKName"), Scan(right, 1, "ByK"), false)->GetSortOrder(order);
  // Two columns from ByKName on the left and one from ByK on the right.
  EXPECT_EQ(order->ColumnCount(), 3);
  Probe("ByKName", false)->GetSortOrder(order);
  // The left Id comes first, then K and Name of the probed index, so the column at 2 is the right
  // Name.
  ASSERT_EQ(order->ColumnCount(), 3);
  EXPECT_TRUE(order->ColumnAt(2)->GetPosition()->SamePlace(*opttest::Pos(1, 2)));
  Loops(Scan(left, 0, "ByK"), Scan(right, 1, "Primary"), false)->GetSortOrder(order);
  // Only K of the outer scan is claimed; the inner scan's order adds nothing here.
  EXPECT_EQ(order->ColumnCount(), 1);
}

} // namespace

}  // namespace xidbjoinpipestest
