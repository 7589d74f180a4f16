#include "database/optimizer/XiDbOptScanJoinRules.h"

#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptscanjoinrulestest {

using namespace opttest;

namespace {

const XiDbOptRuleImp& Rule(int32_t index) { return *XiDbOptRuleSetImp::Get().RuleAt(index); }

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
constexpr int32_t kInner = XiDbOptEqJoinOpImp::kInner;
constexpr int32_t kKeepLeft = XiDbOptEqJoinOpImp::kKeepLeft;
constexpr int32_t kKeepRight = XiDbOptEqJoinOpImp::kKeepRight;

class ScanJoinRules : public SearchFixture {
protected:
  XiDbOptMultiExpr Expr(const XiDbOptExpr& tree) { return Root(tree)->GetFirstLogicalExpr(); }
  bool Holds(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) { return BindsAndHolds(rule, expression); }
  int32_t Promise(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) {
    const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
    return rule.GetPromise(*expression->GetOp(), context);
  }
  //! Orders join Customers on Orders.Customer = Customers.Id.
  XiDbOptMultiExpr OrdersAndCustomers(int32_t kind = kInner) {
    return Expr(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, kind));
  }
  //! The substitute's operator, of the class asked for.
  template <class Op>
  static const Op& Substituted(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression, XiDbOptExpr& keep) {
    int32_t state = 0;
    keep = rule.NextSubstitute(*Bind(rule, expression), AnyOrder(), state);
    EXPECT_TRUE(keep->GetOp()->IsKindOf(Op::StaticClassId()));
    return static_cast<const Op&>(*keep->GetOp());
  }
};

TEST_F(ScanJoinRules, ATableReadBecomesOneScanPerIndex) {
  AddIndex(*tables_[2], "ByOrder", {"Order"});
  AddIndex(*tables_[2], "ByQty", {"Qty"});
  const XiDbOptMultiExpr get = Expr(Get(2));
  const XiDbOptExpr binding = Bind(Rule(0), get);
  std::vector<int32_t> numbers;
  int32_t state = 0;
  do {
    const XiDbOptExpr scan = Rule(0).NextSubstitute(*binding, AnyOrder(), state);
    numbers.push_back(static_cast<const XiDbOptFileScanOpImp&>(*scan->GetOp()).GetIndexNumber());
  } while (state != 0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Promise(Rule(0), get), 5);
}

TEST_F(ScanJoinRules, ACrossProductGetsOnlyTheLoopsJoin) {
  const XiDbOptMultiExpr cross = Expr(Join(Get(0), Get(1), {}, {}));
  EXPECT_EQ(Promise(Rule(4), cross), 0);
  EXPECT_FALSE(Holds(Rule(3), cross));
  EXPECT_EQ(Promise(Rule(5), cross), 3);
  EXPECT_EQ(Promise(Rule(4), OrdersAndCustomers()), 4);
}

TEST_F(ScanJoinRules, TextJoinColumnsAreNeverMerged) {
  // The store's index, the memory sort and the join's comparison order texts
  // apart, so a merge over inputs sorted another way would miss matches.
  const Table named = MakeTable("Named", {"Id"}, 10);
  EXPECT_TRUE(named->AddField(dbtest::Field("Label", XiTypeCode::VarString), true));
  const XiDbRowGroup group = MakeRowGroup({tables_[0].Get(), named.Get()});
  const XiDbOptExpr orders = Node(new XiDbOptGetOpImp(XiDbTable(tables_[0].Get()), 0, group));
  const XiDbOptExpr labels = Node(new XiDbOptGetOpImp(XiDbTable(named.Get()), 1, group));
  EXPECT_FALSE(Holds(Rule(4), Expr(Join(orders, labels, {{0, 2}}, {{1, 1}}))));
  XiDbOptSearchSpaceImp other;
  XiDbOptGroup root;
  (void)other.CopyIn(*Join(orders, labels, {{0, 2}}, {{1, 0}}), root);
  EXPECT_TRUE(Holds(Rule(4), root->GetFirstLogicalExpr()));
}

TEST_F(ScanJoinRules, TheIndexJoinKeepsLeftRowsButNeverRightOnes) {
  EXPECT_FALSE(Holds(Rule(3), OrdersAndCustomers(kKeepRight)));
  XiDbOptExpr keep;
  const auto& outer = Substituted<XiDbOptLoopsIndexJoinOpImp>(Rule(3), OrdersAndCustomers(kKeepLeft), keep);
  EXPECT_TRUE(outer.IsOuterJoin());
  EXPECT_STREQ(outer.GetIndex()->GetName().GetText(), "Primary");
  EXPECT_EQ(keep->InputCount(), 1);
  XiDbOptExpr keepInner;
  EXPECT_FALSE(Substituted<XiDbOptLoopsIndexJoinOpImp>(Rule(3), OrdersAndCustomers(kInner), keepInner).IsOuterJoin());
}

TEST_F(ScanJoinRules, TheIndexJoinProbesTheLongestMatchedPrefix) {
  // Right columns (b, a) = Items (Qty, Order) against (Order) and (Order, Qty, Id).
  AddIndex(*tables_[2], "ByOrder", {"Order"});
  AddIndex(*tables_[2], "ByOrderQtyId", {"Order", "Qty", "Id"});
  const XiDbOptMultiExpr join = Expr(Join(Get(0), Get(2), {{0, 1}, {0, 0}}, {{2, 2}, {2, 1}}));
  EXPECT_TRUE(Holds(Rule(3), join)); // on (Order), fully matched
  XiDbOptExpr keep;
  EXPECT_STREQ(Substituted<XiDbOptLoopsIndexJoinOpImp>(Rule(3), join, keep).GetIndex()->GetName().GetText(),
               "ByOrderQtyId");
  // No index led by a join column: no index join.
  EXPECT_FALSE(Holds(Rule(3), Expr(Join(Get(0), Get(2), {{0, 2}}, {{2, 2}}))));
}

TEST_F(ScanJoinRules, AnIndexLedByTheJoinColumnsServesTheProbeWhateverFieldsFollow) {
  // Orders.Id = Items.Order, the child's only index on Order beyond its primary one being (Order, Qty).
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  const XiDbOptMultiExpr join = Expr(Join(Get(0), Get(2), {{0, 0}}, {{2, 1}}));
  ASSERT_TRUE(Holds(Rule(3), join));
  XiDbOptExpr keep;
  EXPECT_STREQ(Substituted<XiDbOptLoopsIndexJoinOpImp>(Rule(3), join, keep).GetIndex()->GetName().GetText(),
               "ByOrderQty");
}

TEST_F(ScanJoinRules, CommutingSwapsTheSidesAndTheKeptRows) {
  XiDbOptExpr keep;
  const auto& left = Substituted<XiDbOptEqJoinOpImp>(Rule(7), OrdersAndCustomers(kKeepLeft), keep);
  EXPECT_EQ(left.GetJoinKind(), kKeepRight);
  EXPECT_TRUE(left.GetLeftColumns().SlotAt(0)->Get()->SamePlace(*Pos(1, 0)));
  EXPECT_TRUE(left.GetRightColumns().SlotAt(0)->Get()->SamePlace(*Pos(0, 1)));
  XiDbOptExpr keepRight;
  EXPECT_EQ(Substituted<XiDbOptEqJoinOpImp>(Rule(7), OrdersAndCustomers(kKeepRight), keepRight).GetJoinKind(),
            kKeepLeft);
  XiDbOptExpr keepInner;
  EXPECT_EQ(Substituted<XiDbOptEqJoinOpImp>(Rule(7), OrdersAndCustomers(kInner), keepInner).GetJoinKind(), kInner);
  EXPECT_EQ(Rule(7).GetMask(), 0x780u);
  EXPECT_EQ(Rule(8).GetMask(), 0x700u);
  EXPECT_EQ(Rule(9).GetMask(), 0x700u);
}

// A join may test its pairs with a condition (any expression: the rules
// compare it by identity). It stays with its join when the sides swap and in
// every way of carrying the join out.
TEST_F(ScanJoinRules, AConditionOnThePairsStaysWithItsJoin) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  const XiDbOptMultiExpr outer = Expr(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, kKeepLeft, condition));
  XiDbOptExpr keep;
  const auto& commuted = Substituted<XiDbOptEqJoinOpImp>(Rule(7), outer, keep);
  EXPECT_EQ(commuted.GetJoinKind(), kKeepRight);
  EXPECT_EQ(commuted.GetCondition().Get(), condition.Get());
  EXPECT_EQ(Substituted<XiDbOptLoopsIndexJoinOpImp>(Rule(3), outer, keep).GetCondition().Get(), condition.Get());
  EXPECT_EQ(Substituted<XiDbOptMergeJoinOpImp>(Rule(4), outer, keep).GetCondition().Get(), condition.Get());
  EXPECT_EQ(Substituted<XiDbOptLoopsJoinOpImp>(Rule(5), outer, keep).GetCondition().Get(), condition.Get());
}

// The condition may read every input below its join: regrouped, it would
// test pairs of other inputs, so neither regrouping applies to the joins
// that regroup without one (OuterOverInnerReachingTheMiddle left to right,
// InnerOverOuterReachingTheMiddle right to left, below).
TEST_F(ScanJoinRules, JoinsWithAConditionOnTheirPairsAreNotRegrouped) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  const auto leftToRight = [&](const XiExpr& top) {
    return Holds(Rule(8), Expr(Join(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Get(3), {{1, 1}}, {{3, 1}}, kKeepLeft,
                                    top)));
  };
  const auto rightToLeft = [&](const XiExpr& low) {
    return Holds(Rule(9), Expr(Join(Get(3), Join(Get(1), Get(0), {{1, 0}}, {{0, 1}}, kKeepLeft, low), {{3, 1}},
                                    {{1, 1}}, kInner)));
  };
  EXPECT_TRUE(leftToRight(XiExpr()));
  EXPECT_FALSE(leftToRight(condition));
  EXPECT_TRUE(rightToLeft(XiExpr()));
  EXPECT_FALSE(rightToLeft(condition));
}

// Reassociation: (T0 join T1 on T0.x = T1.x) join T2 on T1.y = T2.y and back,
// with T0 = Orders (x: Customer), T1 = Customers (x: Id, y: Name), T2 = Parts (y: Price).
// Left to right regroups (A low B) top C into A low (B top C); right to left,
// on the mirror image T2 top (T1 low T0), regroups A top (B low C) into
// (A top B) low C. Only the regroupings that keep the rows apply: the join of
// A with the rest must be inner; the join that brings in C may keep its left
// rows when every top equality reaches B.
struct Association {
  const char* name;
  int32_t topKind;
  int32_t lowKind;
  Pairs topLeft;   //!< left columns of the top join
  Pairs topRight;  //!< its right columns
  bool leftToRight; //!< whether rule 8 applies
  bool rightToLeft; //!< whether rule 9 applies to the mirror image
};

const Association kAssociations[] = {
    {"InnerOverInner", kInner, kInner, {{1, 1}}, {{3, 1}}, true, true},
    {"TopReachingTheOuterTable", kInner, kInner, {{0, 2}}, {{3, 1}}, false, false},
    {"InnerOverInnerReachingBoth", kInner, kInner, {{1, 1}, {0, 2}}, {{3, 1}, {3, 0}}, true, true},
    // (A keep-left B) inner C -> A keep-left (B inner C) would keep the A records
    // without partner; A inner (B keep-left C) -> (A inner B) keep-left C keeps the rows.
    {"InnerOverOuterReachingTheMiddle", kInner, kKeepLeft, {{1, 1}}, {{3, 1}}, false, true},
    // (A inner B) keep-left C -> A inner (B keep-left C) keeps the rows;
    // A keep-left (B inner C) -> (A keep-left B) inner C would drop them.
    {"OuterOverInnerReachingTheMiddle", kKeepLeft, kInner, {{1, 1}}, {{3, 1}}, true, false},
    {"OuterOverInnerReachingBoth", kKeepLeft, kInner, {{1, 1}, {0, 2}}, {{3, 1}, {3, 0}}, false, false},
    {"InnerOverOuterReachingBoth", kInner, kKeepLeft, {{1, 1}, {0, 2}}, {{3, 1}, {3, 0}}, false, false},
    {"OuterOverOuter", kKeepLeft, kKeepLeft, {{1, 1}}, {{3, 1}}, false, false},
    {"KeepingTheRightRows", kKeepRight, kInner, {{1, 1}}, {{3, 1}}, false, false},
    {"KeepingTheRightRowsBelow", kInner, kKeepRight, {{1, 1}}, {{3, 1}}, false, false},
};

class Associations : public ScanJoinRules, public ::testing::WithParamInterface<Association> {};

TEST_P(Associations, LeftToRightAppliesWhereTheResultStaysTheSame) {
  const Association& c = GetParam();
  const XiDbOptMultiExpr join =
      Expr(Join(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, c.lowKind), Get(3), c.topLeft, c.topRight, c.topKind));
  EXPECT_EQ(Holds(Rule(8), join), c.leftToRight);
  EXPECT_EQ(Promise(Rule(8), join), 2);
  // The same answer before the binding's tree is made, from the memo's joins.
  XiDbOptBinder binder(join, Rule(8).GetPattern());
  ASSERT_TRUE(binder.Advance());
  EXPECT_EQ(Rule(8).MayRewrite(*join, binder), c.leftToRight);
}

TEST_P(Associations, RightToLeftAppliesWhereTheResultStaysTheSame) {
  // The mirror image: T2 join (T1 join T0), the top equalities reaching T1 from the left.
  const Association& c = GetParam();
  const XiDbOptMultiExpr join =
      Expr(Join(Get(3), Join(Get(1), Get(0), {{1, 0}}, {{0, 1}}, c.lowKind), c.topRight, c.topLeft, c.topKind));
  EXPECT_EQ(Holds(Rule(9), join), c.rightToLeft);
  EXPECT_EQ(Promise(Rule(9), join), 1);
  XiDbOptBinder binder(join, Rule(9).GetPattern());
  ASSERT_TRUE(binder.Advance());
  EXPECT_EQ(Rule(9).MayRewrite(*join, binder), c.rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Associations, ::testing::ValuesIn(kAssociations),
                         [](const ::testing::TestParamInfo<Association>& info) { return std::string(info.param.name); });

TEST_F(ScanJoinRules, LeftToRightMovesEachEqualityToTheJoinOfItsInputs) {
  // (Orders join Customers on Customer = Id) join Parts on Customers.Name = Price AND Orders.Total = Parts.Id
  const XiDbOptMultiExpr join = Expr(
      Join(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Get(3), {{1, 1}, {0, 2}}, {{3, 1}, {3, 0}}));
  ASSERT_TRUE(Holds(Rule(8), join));
  EXPECT_EQ(Rewrite(Rule(8), join),
            (std::vector<std::string>{"EqJoin[(0,1)=(1,0) (0,2)=(3,0) ]", "  Leaf[0]", "  EqJoin[(1,1)=(3,1) ]",
                                      "    Leaf[1]", "    Leaf[2]"}));
}

TEST_F(ScanJoinRules, RightToLeftMovesEachEqualityToTheJoinOfItsInputs) {
  // Orders join (Customers join Parts on Name = Price) on Customer = Id AND Total = Parts.Id
  const XiDbOptMultiExpr join = Expr(
      Join(Get(0), Join(Get(1), Get(3), {{1, 1}}, {{3, 1}}), {{0, 1}, {0, 2}}, {{1, 0}, {3, 0}}));
  ASSERT_TRUE(Holds(Rule(9), join));
  EXPECT_EQ(Rewrite(Rule(9), join),
            (std::vector<std::string>{"EqJoin[(1,1)=(3,1) (0,2)=(3,0) ]", "  EqJoin[(0,1)=(1,0) ]", "    Leaf[0]",
                                      "    Leaf[1]", "  Leaf[2]"}));
}

} // namespace

}  // namespace xidboptscanjoinrulestest
