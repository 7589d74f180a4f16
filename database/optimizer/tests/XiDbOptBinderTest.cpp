/*
 * Checks how a binder enumerates the ways a rule's pattern fits a memo expression. A test copies a
 * tree into the memo as the root and puts a binder on the root group's first logical expression.
 * Advance moves to the next binding and returns false at the end; ExtractExpr gives the current
 * binding as a tree. Bindings are compared by their leaf groups or by their trace text.
 */
#include "database/optimizer/XiDbOptBinder.h"

#include "database/optimizer/XiDbOptRule.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptbindertest {

using namespace opttest;

namespace {

class Binder : public SearchFixture {
protected:
  //! The trace lines of every binding, one string per binding.
  std::vector<std::string> Bindings(XiDbOptBinder& binder) {
    std::vector<std::string> all;
    // Advance comes before the first ExtractExpr too: a new binder does not stand on a binding
    // yet.
    while (binder.Advance()) {
      // The constructor clears the shared line buffer, so a new object per round keeps one
      // binding's lines out of the next.
      TraceLines lines;
      binder.ExtractExpr()->Trace(0);
      std::string text;
      for (const std::string& line : TraceLines::Lines())
        text += (text.empty() ? "" : "|") + line;
      all.push_back(text);
    }
    return all;
  }
  static XiDbOptExpr P(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr()) {
    return xidbopt::PatternNode(op, a, b);
  }
  static XiDbOptExpr L(int32_t index) { return xidbopt::PatternLeaf(index); }
};

TEST_F(Binder, ALeafPatternBindsTheWholeGroupOnce) {
  const XiDbOptGroup root = Root(Get(0));
  XiDbOptBinder binder(root->GetFirstLogicalExpr(), L(0));
  ASSERT_TRUE(binder.Advance());
  const XiDbOptExpr binding = binder.ExtractExpr();
  EXPECT_TRUE(binding->GetOp()->GetLeafGroup().Equals(root));
  // The leaf stands for the group as a whole, not for one of its expressions, so there is no
  // second binding.
  EXPECT_FALSE(binder.Advance());
}

TEST_F(Binder, BindsNestedPatternsWithLeavesOnTheInputGroups) {
  const XiDbOptGroup root = Root(Select(Get(0), And(Equal(0, 1, 3), Equal(0, 2, 4))));
  XiDbOptBinder binder(root->GetFirstLogicalExpr(),
                       P(new XiDbOptSelectOpImp(), L(0), P(new XiDbOptComparisonOpImp(29), L(1), L(2))));
  EXPECT_EQ(Bindings(binder), (std::vector<std::string>{"Select[]|  Leaf[0]|  Comparison[AND]|    Leaf[1]|    Leaf[2]"}));
}

TEST_F(Binder, AnOperatorOfNoInputsInThePatternBindsOncePerMatch) {
  const XiDbOptGroup root = Root(Select(Get(0), Equal(0, 1, 3)));
  const XiDbOptExpr pattern = P(new XiDbOptSelectOpImp(), P(new XiDbOptGetOpImp()), L(0));
  XiDbOptBinder binder(root->GetFirstLogicalExpr(), pattern);
  EXPECT_EQ(Bindings(binder), (std::vector<std::string>{"Select[]|  Get[Orders,0]|  Leaf[0]"}));
  // A select over a select does not bind a Get.
  const XiDbOptGroup outer = Root(Select(Select(Get(0), Equal(0, 1, 3)), Equal(0, 2, 4)));
  // The input group of the outer select holds a select and no table read, so the inner pattern
  // node finds nothing.
  XiDbOptBinder none(outer->GetFirstLogicalExpr(), pattern);
  EXPECT_FALSE(none.Advance());
}

TEST_F(Binder, BindingsComeAsAnOdometerOverEveryLogicalExpression) {
  // Two equivalent joins in the left input group: the pattern binds both, in list order.
  const XiDbOptExpr inner = Join(Get(0), Get(1), {{0, 1}}, {{1, 0}});
  const XiDbOptGroup root = Root(Join(inner, Get(2), {{0, 0}}, {{2, 1}}));
  XiDbOptGroup innerGroup = root->GetFirstLogicalExpr()->GetInputGroup(0);
  // The group handle is already set, so CopyIn adds the commuted join to that group as an
  // alternative instead of opening a new one.
  ASSERT_TRUE(space_.CopyIn(*Join(Get(1), Get(0), {{1, 0}}, {{0, 1}}), innerGroup));
  XiDbOptBinder binder(root->GetFirstLogicalExpr(),
                       P(new XiDbOptEqJoinOpImp(), P(new XiDbOptEqJoinOpImp(), L(0), L(1)), L(2)));
  const std::vector<std::string> bindings = Bindings(binder);
  // One outer join times two inner joins gives two bindings; the leaves add none.
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_NE(bindings[0].find("(0,1)=(1,0)"), std::string::npos);
  EXPECT_NE(bindings[1].find("(1,0)=(0,1)"), std::string::npos);
}

TEST_F(Binder, AnArityMismatchDoesNotBind) {
  // A one-operand comparison (code 8) under the select: the two-input pattern comparison does not bind it.
  const XiDbOptGroup root = Root(Select(Get(0), Node(new XiDbOptComparisonOpImp(8), Attribute(0, 1))));
  XiDbOptBinder binder(root->GetFirstLogicalExpr(),
                       P(new XiDbOptSelectOpImp(), L(0), P(new XiDbOptComparisonOpImp(29), L(1), L(2))));
  EXPECT_FALSE(binder.Advance());
}

} // namespace

}  // namespace xidboptbindertest
