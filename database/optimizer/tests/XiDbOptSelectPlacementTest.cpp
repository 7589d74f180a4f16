#include "database/optimizer/XiDbOptSelectPlacement.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace xidboptselectplacementtest {

using namespace opttest;

namespace {

//! Three tables at rows 0, 1 and 2 joined in a chain, (T0 join T1) join T2, with a selection on top.
class SelectPlacement : public ::testing::Test {
protected:
  XiDbOptExpr Get(int32_t row) { return Node(new XiDbOptGetOpImp(XiDbTable(tables[size_t(row)].Get()), row, group)); }
  static XiDbOptExpr Join(int32_t kind, const XiDbOptExpr& left, const XiDbOptExpr& right) {
    XiDbOptPositionList leftColumns(10);
    XiDbOptPositionList rightColumns(10);
    leftColumns.Append(Pos(0, 1));
    rightColumns.Append(Pos(1, 0));
    return Node(new XiDbOptEqJoinOpImp(leftColumns, rightColumns, kind), left, right);
  }
  static XiDbOptExpr Equal(int32_t row, int32_t number) {
    return Compare(XiExprOperator::Equal, Attribute(row, 1), Long(number));
  }
  static XiDbOptExpr And(const XiDbOptExpr& a, const XiDbOptExpr& b) { return Compare(XiExprOperator::And, a, b); }
  static XiDbOptExpr Select(const XiDbOptExpr& input, const XiDbOptExpr& predicate) {
    return Node(new XiDbOptSelectOpImp(), input, predicate);
  }
  static std::vector<std::string> Lines(const XiDbOptExpr& tree) {
    TraceLines lines;
    tree->Trace(0);
    return TraceLines::Lines();
  }

  std::vector<Table> tables{MakeTable("T0", {"Id", "K"}, 10), MakeTable("T1", {"Id", "K"}, 10),
                            MakeTable("T2", {"Id", "K"}, 10)};
  XiDbRowGroup group = MakeRowGroup({tables[0].Get(), tables[1].Get(), tables[2].Get()});
};

TEST_F(SelectPlacement, EachConjunctGoesDownToTheTablesItReads) {
  // T0's conjunct onto T0; T1's stays above the join that probes bare T1;
  // T2's over (T0 join T1) join T2 likewise above the top join; the
  // conjunct over T0 and T1 onto their join.
  const XiDbOptExpr both = Compare(XiExprOperator::Less, Attribute(0, 0), Attribute(1, 0));
  const XiDbOptExpr tree =
      Select(Join(XiDbOptEqJoinOpImp::kInner, Join(XiDbOptEqJoinOpImp::kInner, Get(0), Get(1)), Get(2)),
             And(And(And(Equal(2, 2), Equal(0, 0)), both), Equal(1, 1)));
  // Conjuncts placed on one input keep their order.
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(tree)),
            Lines(Select(Join(XiDbOptEqJoinOpImp::kInner,
                              Select(Join(XiDbOptEqJoinOpImp::kInner, Select(Get(0), Equal(0, 0)), Get(1)),
                                     And(both, Equal(1, 1))),
                              Get(2)),
                         Equal(2, 2))));
}

TEST_F(SelectPlacement, AnInnerJoinsJoinedRightInputTakesItsConjuncts) {
  const XiDbOptExpr tree =
      Select(Join(XiDbOptEqJoinOpImp::kInner, Get(0), Join(XiDbOptEqJoinOpImp::kInner, Get(1), Get(2))),
             And(Equal(1, 1), Equal(2, 2)));
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(tree)),
            Lines(Join(XiDbOptEqJoinOpImp::kInner, Get(0),
                       Select(Join(XiDbOptEqJoinOpImp::kInner, Select(Get(1), Equal(1, 1)), Get(2)), Equal(2, 2)))));
}

TEST_F(SelectPlacement, TheRowsAnOuterJoinMayLeaveNullKeepTheirConjunctsAbove) {
  const XiDbOptExpr tree =
      Select(Join(XiDbOptEqJoinOpImp::kKeepLeft, Get(0), Join(XiDbOptEqJoinOpImp::kInner, Get(1), Get(2))),
             And(Equal(1, 1), Equal(0, 0)));
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(tree)),
            Lines(Select(Join(XiDbOptEqJoinOpImp::kKeepLeft, Select(Get(0), Equal(0, 0)),
                              Join(XiDbOptEqJoinOpImp::kInner, Get(1), Get(2))),
                         Equal(1, 1))));
  // A join keeping its right rows takes nothing into its left input.
  const XiDbOptExpr mirrored = Select(Join(XiDbOptEqJoinOpImp::kKeepRight, Get(0), Get(1)), Equal(0, 0));
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(mirrored)), Lines(mirrored));
}

TEST_F(SelectPlacement, AWholeConditionGoesWhereTheRowsItReadsAre) {
  // A condition kept whole reads no attribute item: its own rows decide.
  const auto whole = [](std::vector<int32_t> rows) {
    return Node(new XiDbOptExpressionOpImp(XiExpr::MakeLiteral(XiValue::InitFromLong(1)), std::move(rows)));
  };
  const XiDbOptExpr onRight = whole({1});
  const XiDbOptExpr onLeft = whole({0});
  const XiDbOptExpr tree = Select(Join(XiDbOptEqJoinOpImp::kKeepLeft, Get(0), Get(1)), And(onRight, onLeft));
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(tree)),
            Lines(Select(Join(XiDbOptEqJoinOpImp::kKeepLeft, Select(Get(0), onLeft), Get(1)), onRight)));
}

TEST_F(SelectPlacement, ATreeWithoutSelectionsStaysAsItIs) {
  const XiDbOptExpr tree = Join(XiDbOptEqJoinOpImp::kInner, Get(0), Get(1));
  EXPECT_EQ(Lines(XiDbOptSelectPlacement::Place(tree)), Lines(tree));
  EXPECT_FALSE(XiDbOptSelectPlacement::Place(XiDbOptExpr()));
}

} // namespace

} // namespace xidboptselectplacementtest
