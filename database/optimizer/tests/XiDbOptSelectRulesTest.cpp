/*
 * Checks the rules that rewrite selections, each fetched by its number: 14 splits a conjunction,
 * 15 combines two stacked selects, 16 swaps them and 18 moves a select below a join. A test copies
 * a tree into the memo, binds one rule to the root expression and compares the substitute's
 * printed shape, its operators or the memo's answer to it. In the printed shapes a leaf stands for
 * a bound input, so its number shows where that input went.
 */
#include "database/optimizer/XiDbOptSelectRules.h"

#include "database/optimizer/XiDbOptItemOps.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptselectrulestest {

using namespace opttest;

namespace {

const XiDbOptRuleImp& Rule(int32_t index) { return *XiDbOptRuleSetImp::Get().RuleAt(index); }

class SelectRules : public SearchFixture {
protected:
  XiDbOptMultiExpr Expr(const XiDbOptExpr& tree) { return Root(tree)->GetFirstLogicalExpr(); }
  // The binding is dereferenced unchecked, so call this only with a rule that binds to the
  // expression.
  XiDbOptExpr Substitute(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) {
    int32_t state = 0;
    return rule.NextSubstitute(*Bind(rule, expression), AnyOrder(), state);
  }
  // The two predicates differ in column and number, so that a swap of their order shows.
  XiDbOptExpr TwoStacked() { return Select(Select(Get(0), Equal(0, 1, 3)), Equal(0, 2, 4)); }
};

TEST_F(SelectRules, AConjunctionSplitsIntoTwoStackedSelects) {
  EXPECT_EQ(Rewrite(Rule(14), Expr(Select(Get(0), And(Equal(0, 1, 3), Equal(0, 2, 4))))),
            (std::vector<std::string>{"Select[]", "  Select[]", "    Leaf[0]", "    Leaf[1]", "  Leaf[2]"}));
  // Applying the split bars rule 15 on its result, and rule 15 bars 14 in turn; otherwise the two
  // would keep undoing each other.
  EXPECT_EQ(Rule(14).GetMask(), 1u << 15);
}

TEST_F(SelectRules, OnlyALogicalAndIsSplit) {
  EXPECT_TRUE(Rewrite(Rule(14), Expr(Select(Get(0), Compare(XiExprOperator::Or, Equal(0, 1, 3), Equal(0, 2, 4)))))
                  .empty());
  EXPECT_TRUE(Rewrite(Rule(14), Expr(Select(Get(0), Compare(XiExprOperator::Less, Attribute(0, 1), Long(3))))).empty());
}

// And(And(a, b), c) splits into the outer and's operands: the inner select
// keeps the conjunction a and b for a later application to split.
TEST_F(SelectRules, AChainOfConjunctionsSplitsOneLevelPerApplication) {
  const XiDbOptMultiExpr select =
      Expr(Select(Get(0), And(And(Equal(0, 1, 3), Equal(0, 2, 4)), Equal(0, 0, 5))));
  const XiDbOptExpr binding = Bind(Rule(14), select);
  ASSERT_TRUE(binding);
  int32_t state = 0;
  const XiDbOptExpr split = Rule(14).NextSubstitute(*binding, AnyOrder(), state);
  const XiDbOptExprImp& inner = *split->InputAt(0);
  // The substitute refers to a predicate through a leaf that names its memo group, so the operator
  // has to be read from that group's first expression.
  const XiDbOptMultiExpr innerPredicate = inner.InputAt(1)->GetOp()->GetLeafGroup()->GetFirstLogicalExpr();
  const XiDbOptMultiExpr outerPredicate = split->InputAt(1)->GetOp()->GetLeafGroup()->GetFirstLogicalExpr();
  const auto code = [](const XiDbOptMultiExpr& predicate) {
    return static_cast<const XiDbOptComparisonOpImp&>(*predicate->GetOp()).GetOpCode();
  };
  EXPECT_EQ(code(innerPredicate), 29);
  EXPECT_EQ(code(outerPredicate), ExprOperatorIndex(XiExprOperator::Equal));
}

TEST_F(SelectRules, TwoStackedSelectsCombineInnerPredicateFirst) {
  EXPECT_EQ(Rewrite(Rule(15), Expr(TwoStacked())),
            (std::vector<std::string>{"Select[]", "  Leaf[0]", "  Comparison[AND]", "    Leaf[1]", "    Leaf[2]"}));
  EXPECT_EQ(Rule(15).GetMask(), 1u << 14);
}

TEST_F(SelectRules, CommutingTwiceGivesBackTheFirstOrder) {
  const XiDbOptMultiExpr first = Expr(TwoStacked());
  EXPECT_EQ(Rewrite(Rule(16), first),
            (std::vector<std::string>{"Select[]", "  Select[]", "    Leaf[0]", "    Leaf[2]", "  Leaf[1]"}));
  XiDbOptGroup group = first->GetGroup();
  // Passing the select's own group files the swapped form as an alternative there. With an empty
  // group it would not be compared as a member of this one.
  const XiDbOptMultiExpr commuted = space_.CopyIn(*Substitute(Rule(16), first), group);
  ASSERT_TRUE(commuted);
  XiDbOptGroup again = first->GetGroup();
  EXPECT_FALSE(space_.CopyIn(*Substitute(Rule(16), commuted), again)); // the memo holds it: the first order
}

TEST_F(SelectRules, ASelectOnTheLeftInputMovesBelowTheJoin) {
  const XiDbOptMultiExpr select = Expr(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 5)));
  EXPECT_EQ(Rewrite(Rule(18), select), (std::vector<std::string>{"EqJoin[(0,1)=(1,0) ]", "  Select[]", "    Leaf[0]",
                                                                 "    Leaf[2]", "  Leaf[1]"}));
}

// The condition decides which pairs match, not which left rows survive. With kKeepLeft a left row
// failing it still comes out, so it must stay on the join and not merge into the moved select.
TEST_F(SelectRules, AJoinKeepsItsConditionOnThePairsWhenASelectMovesBelowIt) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  const XiDbOptMultiExpr select =
      Expr(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, XiDbOptEqJoinOpImp::kKeepLeft, condition), Equal(0, 2, 5)));
  const XiDbOptExpr substitute = Substitute(Rule(18), select);
  const auto& join = static_cast<const XiDbOptEqJoinOpImp&>(*substitute->GetOp());
  EXPECT_EQ(join.GetJoinKind(), XiDbOptEqJoinOpImp::kKeepLeft);
  EXPECT_EQ(join.GetCondition().Get(), condition.Get());
}

struct PushCase {
  const char* name;
  int32_t joinKind;
  int32_t predicate; //!< 0 left column, 1 both inputs' columns, 2 constants only, 3 right column
  bool pushed;
};

// With the right rows kept, filtering the left input early could turn a matched right row into one
// with null left columns, which the select above would have dropped. A predicate of constants
// reads nothing from the right, so it may move.
const PushCase kPushCases[] = {
    {"InnerLeft", 2, 0, true},       {"KeepLeftLeft", 0, 0, true}, {"KeepRightLeft", 1, 0, false},
    {"BothInputs", 2, 1, false},     {"ConstantsOnly", 2, 2, true}, {"RightColumn", 2, 3, false},
};

class SelectThruJoin : public SelectRules, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SelectThruJoin, PushesOnlyWhatTheLeftInputCarries) {
  const PushCase& c = GetParam();
  // The order must follow the numbering of PushCase::predicate, which indexes this array.
  const XiDbOptExpr predicates[] = {Equal(0, 2, 5), Compare(XiExprOperator::Equal, Attribute(0, 2), Attribute(1, 1)),
                                    Compare(XiExprOperator::Equal, Long(1), Long(1)), Equal(1, 1, 5)};
  const XiDbOptMultiExpr select =
      Expr(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, c.joinKind), predicates[c.predicate]));
  EXPECT_EQ(BindsAndHolds(Rule(18), select), c.pushed);
  // The same answer before the binding's tree is made, from the memo's join.
  XiDbOptBinder binder(select, Rule(18).GetPattern());
  // The binder has to stand on a binding before MayRewrite can look at the join through it.
  ASSERT_TRUE(binder.Advance());
  EXPECT_EQ(Rule(18).MayRewrite(*select, binder), c.pushed);
  if (!c.pushed)
    return;
  const XiDbOptExpr substitute = Substitute(Rule(18), select);
  const auto& join = static_cast<const XiDbOptEqJoinOpImp&>(*substitute->GetOp());
  EXPECT_EQ(join.GetJoinKind(), c.joinKind);
  ASSERT_EQ(join.GetLeftColumns().Count(), 1);
  // A select passes its input's columns on unchanged, so the join column keeps its place (0,1)
  // after the move.
  EXPECT_TRUE((*join.GetLeftColumns().SlotAt(0))->SamePlace(*Pos(0, 1)));
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SelectThruJoin, ::testing::ValuesIn(kPushCases),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

} // namespace

}  // namespace xidboptselectrulestest
