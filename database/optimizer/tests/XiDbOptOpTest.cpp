/*
 * Checks the operators' small building blocks by calling them directly, without running a search:
 * hash values, indentation, leaf equality, the class identity chain, the answers of the base
 * operations and trace output. Most tests need only temporary operators; the leaf test also fills
 * a search space, because a bound leaf needs a real group to point to.
 */
#include "database/optimizer/XiDbOptOp.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptoptest {

using namespace opttest;

namespace {

struct HashCase {
  uint32_t value;
  uint32_t seed;
  uint32_t expected;
};

// Worked out apart from the code, on unsigned 32-bit arithmetic.
const HashCase kHashCases[] = {
    {0, 0, 3175731469u},  {0, 83, 4191259504u},  {1, 83, 1092284960u},          {2, 83, 1044800319u},
    {22, 277, 1331111224u}, {29, 277, 1452810805u}, {0xffffffffu, 1, 2997303533u},
};

class OperatorHash : public ::testing::TestWithParam<HashCase> {};

// Expected values are literals, so a change to the mixing steps or to integer width shows up here.
// The 0xffffffff case covers wrap-around.
TEST_P(OperatorHash, GivesTheSameValueEverywhere) {
  EXPECT_EQ(XiDbOptHash(GetParam().value, GetParam().seed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorHash, ::testing::ValuesIn(kHashCases));

TEST(XiDbOptIndent, TwoBlanksPerLevel) {
  EXPECT_STREQ(XiDbOptIndent(3).GetText(), "      ");
  EXPECT_STREQ(XiDbOptIndent(1).GetText(), "  ");
  EXPECT_STREQ(XiDbOptIndent(0).GetText(), "");
  // A negative level gives an empty text, just as level 0 does.
  EXPECT_STREQ(XiDbOptIndent(-2).GetText(), "");
}

TEST(XiDbOptLeafOp, EqualOnlyWithTheSameIndexAndGroup) {
  XiDbOptSearchSpaceImp space;
  // Starts out null; CopyIn sets it to the group that receives the expression.
  XiDbOptGroup group;
  (void)space.CopyIn(*Long(1), group);
  const XiDbOptLeafOpImp unbound(0);
  EXPECT_TRUE(unbound.Equals(XiDbOptLeafOpImp(0)));
  EXPECT_FALSE(unbound.Equals(XiDbOptLeafOpImp(1)));
  EXPECT_FALSE(unbound.Equals(XiDbOptLeafOpImp(0, group)));
  EXPECT_TRUE(XiDbOptLeafOpImp(0, group).Equals(XiDbOptLeafOpImp(0, group)));
  EXPECT_EQ(unbound.GetHash(), 0u);
  const XiDbOptOp clone = XiDbOptLeafOpImp(2, group).Clone();
  EXPECT_TRUE(clone->GetLeafGroup().Equals(group));
  // An operator that is not a leaf answers a null group.
  EXPECT_FALSE(XiDbOptGetOpImp().GetLeafGroup());
}

TEST(XiDbOptOp, KindsChainToTheBases) {
  const XiDbOptGetOpImp get;
  EXPECT_TRUE(get.IsKindOf(XiDbOptGetOpImp::StaticClassId()));
  EXPECT_TRUE(get.IsKindOf(XiDbOptLogicalOpImp::StaticClassId()));
  EXPECT_TRUE(get.IsKindOf(XiDbOptOpImp::StaticClassId()));
  EXPECT_FALSE(get.IsKindOf(XiDbOptItemOpImp::StaticClassId()));
  const XiDbOptComparisonOpImp comparison(22);
  EXPECT_TRUE(comparison.IsKindOf(XiDbOptItemOpImp::StaticClassId()));
  EXPECT_FALSE(comparison.IsKindOf(XiDbOptLogicalOpImp::StaticClassId()));
  EXPECT_TRUE(XiDbOptLeafOpImp(0).IsKindOf(XiDbOptOpImp::StaticClassId()));
}

TEST(XiDbOptOp, BaseOperationsAnswerNothing) {
  const XiDbOptSelectOpImp select;
  bool possible = true;
  EXPECT_FALSE(select.GetDeliveredOrder());
  EXPECT_FALSE(select.GetInputRequirement(AnyOrder(), Props(1.0), 0, possible));
  EXPECT_FALSE(select.ReadsRow(0));
  EXPECT_FALSE(XiDbOptAttributeOpImp(Pos(0, 0)).GetLocalCost(Props(1.0), XiDbOptLogicalPropList(10)));
}

TEST(XiDbOptTrace, WritesNothingWithoutAWriter) {
  {
    TraceLines lines;
    XiDbOptLeafOpImp(4).Trace(1);
    // Asserted, since the next line reads element 0.
    ASSERT_EQ(TraceLines::Lines().size(), 1u);
    EXPECT_EQ(TraceLines::Lines()[0], "  Leaf[4]");
  }
  XiDbOptLeafOpImp(5).Trace(0);
  // Still one line: the collector's scope has ended, so Leaf[5] was not recorded, while the line
  // gathered earlier stays readable.
  EXPECT_EQ(TraceLines::Lines().size(), 1u);
}

} // namespace

}  // namespace xidboptoptest
