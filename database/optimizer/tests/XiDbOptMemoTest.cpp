/*
 * Exercises the memo that holds alternative plans, from copying in expression trees to producing a
 * pipe from the winning plan. CopyIn stores a tree bottom up, one group per distinct result; it
 * sets the caller's handle to the group and returns the new expression, or an empty handle if that
 * logical expression was already held. Groups then collect physical expressions and winners, which
 * LookUpWinner and CreatePlanPipe consult. Search steps wait on a task stack that is static and so
 * shared by all tests, which means a test that pushes tasks must also run them.
 */
#include "database/optimizer/XiDbOptMemo.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptmemotest {

using namespace opttest;

namespace {

//! A physical operator of no inputs that counts the pipes asked of it.
class TestScanOp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(TestScanOp, XiDbOptPhysicalOpImp)
public:
  // The 0 is the number of inputs. The counter may be null, in which case requests for pipes go
  // uncounted.
  explicit TestScanOp(int32_t* pipes = nullptr) : XiDbOptPhysicalOpImp(0), pipes_(pipes) {}
  uint32_t GetHash() const override { return 5; }
  // The memo stores a clone of the operator it is given, so the clone must carry the same counter
  // or the test would never see its calls.
  XiDbOptOp Clone() const override { return XiDbOptOp(new TestScanOp(pipes_)); }
  // Returns an empty pipe, just as a failed request does. Tests tell the two apart by the counter.
  XiDbPipe CreatePipe(XiDbRowGroupImp&, const XiDbOptPhysicalProp&, const XiDbOptGroupList&) const override {
    if (pipes_)
      ++*pipes_;
    return XiDbPipe();
  }
  void Trace(int32_t level) const override { XiDbOptTracePrintf("%sTestScan[]", XiDbOptIndent(level).GetText()); }

private:
  // Borrowed from the test, which must keep the integer alive as long as the memo may use the
  // operator.
  int32_t* pipes_;
};

XI_DEFINE_IDENTITY(TestScanOp)

//! A task that writes its name and may push another task when it runs.
class NamedTask : public XiDbOptTaskImp {
public:
  NamedTask(std::string name, std::vector<std::string>* ran, XiDbOptTask next = XiDbOptTask())
      : name_(std::move(name)), ran_(ran), next_(std::move(next)) {}
  // The name is recorded before the next task is pushed, so ran_ shows the order of execution.
  // Pushing from inside Perform checks that the running loop copes with a stack that grows.
  void Perform() override {
    ran_->push_back(name_);
    if (next_)
      XiDbOptSearchSpaceImp::PushTask(next_);
  }

private:
  std::string name_;
  // Belongs to the test and must outlive the run of the tasks.
  std::vector<std::string>* ran_;
  XiDbOptTask next_;
};

// Stands for a group already in the memo, so that a tree can be built on top of it without copying
// its contents in again.
XiDbOptExpr Leaf(int32_t index, const XiDbOptGroup& group) { return Node(new XiDbOptLeafOpImp(index, group)); }

// The left column is always taken from row 0 and the right one from row 1, so the inputs must be
// Get(0) and Get(1) in that order. KindJoin below takes the rows as arguments and can express the
// swapped join.
XiDbOptExpr JoinNode(const XiDbOptExpr& left, const XiDbOptExpr& right, int32_t leftColumn = 0,
                     int32_t rightColumn = 0) {
  XiDbOptPositionList leftList(10);
  XiDbOptPositionList rightList(10);
  leftList.Append(Pos(0, leftColumn));
  rightList.Append(Pos(1, rightColumn));
  return Node(new XiDbOptEqJoinOpImp(leftList, rightList, XiDbOptEqJoinOpImp::kInner), left, right);
}

class Memo : public ::testing::Test {
protected:
  // Row 0 reads Orders and any other row Customers. Each call builds a new node, and it is left to
  // the memo to recognise the repeated read.
  XiDbOptExpr Get(int32_t row) {
    return Node(new XiDbOptGetOpImp(XiDbTable(row == 0 ? orders_.Get() : customers_.Get()), row, group_));
  }
  XiDbOptGroup CopyIn(const XiDbOptExpr& tree) {
    // The handle starts empty, so the memo chooses the group. The returned expression is dropped,
    // so tests that must tell a new expression from a duplicate call space_.CopyIn themselves.
    XiDbOptGroup group;
    (void)space_.CopyIn(*tree, group);
    return group;
  }

  dbtest::MessageTexts texts_;
  // Both tables hold 1000 records and no foreign key links them, so a join on one equality is
  // estimated at 1000 / 1000 = 1 row.
  Table orders_ = MakeTable("Orders", {"Id", "Customer", "Total"}, 1000);
  Table customers_ = MakeTable("Customers", {"Id", "Name"}, 1000);
  XiDbRowGroup group_ = MakeRowGroup({orders_.Get(), customers_.Get()});
  XiDbOptSearchSpaceImp space_;
};

// Inputs are stored before the operator above them: the read first, then the predicate's column,
// its value and the comparison, and the select last. Ids count from 1 in that order, one ahead of
// the index.
TEST_F(Memo, CopiesTreesInBottomUpWithIdsInCreationOrder) {
  const XiDbOptExpr tree =
      Node(new XiDbOptSelectOpImp(), Get(0), Compare(XiExprOperator::Equal, Attribute(0, 2), Long(7)));
  XiDbOptGroup root;
  const XiDbOptMultiExpr top = space_.CopyIn(*tree, root);
  ASSERT_TRUE(top);
  ASSERT_EQ(space_.GroupCount(), 5);
  const char* const kinds[] = {"Get", "Attribute", "Value", "Comparison", "Select"};
  TraceLines lines;
  for (int32_t index = 0; index < space_.GroupCount(); ++index) {
    EXPECT_EQ(space_.GroupAt(index)->GetGroupId(), index + 1);
    space_.GroupAt(index)->GetFirstLogicalExpr()->GetOp()->Trace(0);
    // rfind with position 0 tests for a prefix: the line just traced must begin with the expected
    // operator name.
    EXPECT_EQ(TraceLines::Lines().back().rfind(kinds[index], 0), 0u) << TraceLines::Lines().back();
  }
  EXPECT_TRUE(root.Equals(space_.GroupAt(4)));
  EXPECT_EQ(top->GetGroupPointer(), root.Get());
  EXPECT_EQ(top->InputAt(0), space_.GroupAt(0).Get());
  EXPECT_EQ(top->InputAt(1), space_.GroupAt(3).Get());
  EXPECT_TRUE(top->GetOp().NotEquals(tree->GetOp())); // a clone, not the node's own operator
  EXPECT_EQ(space_.GetExprCount(), 5u);
}

// The two groups get ids 1 and 2, and the fixed hash value ties down how they are mixed in. Inputs
// of a select are not interchangeable, so swapping them must give a second expression and a second
// group.
TEST_F(Memo, HashWeighsInputGroupsByPosition) {
  const XiDbOptGroup first = CopyIn(Long(1));
  const XiDbOptGroup second = CopyIn(Long(2));
  XiDbOptGroup group;
  const XiDbOptMultiExpr select =
      space_.CopyIn(*Node(new XiDbOptSelectOpImp(), Leaf(0, first), Leaf(1, second)), group);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->GetHashValue(), 1054782991u);
  // The same operator over the inputs the other way round is another expression.
  XiDbOptGroup swapped;
  EXPECT_TRUE(space_.CopyIn(*Node(new XiDbOptSelectOpImp(), Leaf(0, second), Leaf(1, first)), swapped));
  EXPECT_FALSE(swapped.Equals(group));
}

TEST_F(Memo, NeverHoldsTwoCopiesOfOneSubPlan) {
  const XiDbOptExpr join = JoinNode(Get(0), Get(1), 1, 0);
  const XiDbOptGroup root =
      CopyIn(Node(new XiDbOptSelectOpImp(), join, Compare(XiExprOperator::Greater, Attribute(0, 2), Long(5))));
  const int32_t groups = space_.GroupCount();
  const uint32_t expressions = space_.GetExprCount();

  XiDbOptGroup again;
  // Duplicates are found at any depth: this join exists just as the input of the select copied in
  // above, and the handle is pointed at that input group.
  EXPECT_FALSE(space_.CopyIn(*JoinNode(Get(0), Get(1), 1, 0), again));
  EXPECT_TRUE(again.Equals(root->GetFirstLogicalExpr()->GetInputGroup(0)));
  XiDbOptGroup whole;
  EXPECT_FALSE(space_.CopyIn(
      *Node(new XiDbOptSelectOpImp(), join, Compare(XiExprOperator::Greater, Attribute(0, 2), Long(5))), whole));
  EXPECT_TRUE(whole.Equals(root));
  EXPECT_EQ(space_.GroupCount(), groups);
  EXPECT_EQ(space_.GetExprCount(), expressions);

  // Another join column is another join over the same two table groups.
  XiDbOptGroup other;
  EXPECT_TRUE(space_.CopyIn(*JoinNode(Get(0), Get(1), 2, 0), other));
  // A single group is added, since the two reads below the new join are already held.
  EXPECT_EQ(space_.GroupCount(), groups + 1);
  // So is a join with one equality more: it must not pass for the join on fewer columns.
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}, {0, 2}});
  AppendPositions(right, {{1, 0}, {1, 1}});
  XiDbOptGroup stricter;
  EXPECT_TRUE(space_.CopyIn(*Node(new XiDbOptEqJoinOpImp(left, right, 2), Get(0), Get(1)), stricter));
  EXPECT_FALSE(stricter.Equals(again));
  EXPECT_EQ(space_.GroupCount(), groups + 2);
}

// A caller may already have a group in mind when the tree turns out to live in another. The handle
// then ends on the group created first, whichever of the two it named before. Neither group gains
// an expression.
TEST_F(Memo, ADuplicateNamesTheOlderOfTwoGroups) {
  const XiDbOptGroup older = CopyIn(Long(1));
  const XiDbOptGroup younger = CopyIn(Long(2));
  XiDbOptGroup handle = younger;
  EXPECT_FALSE(space_.CopyIn(*Long(1), handle));
  EXPECT_TRUE(handle.Equals(older));
  handle = older;
  EXPECT_FALSE(space_.CopyIn(*Long(2), handle));
  EXPECT_TRUE(handle.Equals(older));
  handle = older;
  EXPECT_FALSE(space_.CopyIn(*Long(1), handle));
  EXPECT_TRUE(handle.Equals(older));
  EXPECT_EQ(older->LogicalExprCount(), 1);
  EXPECT_EQ(younger->LogicalExprCount(), 1);
}

// A conjunction is identified by its conjuncts and how often each occurs, not by the order or
// nesting of the ANDs. The lambdas build new trees on each call, so no match can come from a
// shared node.
TEST_F(Memo, AConjunctionIsOneGroupInEveryOrderAndGrouping) {
  const auto a = [] { return Compare(XiExprOperator::Equal, Attribute(0, 0), Long(1)); };
  const auto b = [] { return Compare(XiExprOperator::Greater, Attribute(0, 1), Long(2)); };
  const auto c = [] { return Compare(XiExprOperator::Less, Attribute(0, 2), Long(3)); };
  const auto both = [](const XiDbOptExpr& x, const XiDbOptExpr& y) { return Compare(XiExprOperator::And, x, y); };
  const XiDbOptGroup first = CopyIn(both(both(a(), b()), c()));
  const int32_t groups = space_.GroupCount();
  const XiDbOptExpr same[] = {
      both(c(), both(a(), b())), both(a(), both(b(), c())), both(both(b(), c()), a()), both(both(c(), a()), b()),
  };
  for (const XiDbOptExpr& tree : same) {
    XiDbOptGroup group;
    EXPECT_FALSE(space_.CopyIn(*tree, group));
    EXPECT_TRUE(group.Equals(first));
  }
  // Recognised regroupings are not added as alternatives either: the group keeps its one
  // expression.
  EXPECT_EQ(first->LogicalExprCount(), 1);
  // New are only the pairs no earlier grouping held: b and c, c and a.
  EXPECT_EQ(space_.GroupCount(), groups + 2);

  // Other conjuncts, or a conjunct twice, are another conjunction; so is an OR of the same.
  const XiDbOptExpr other[] = {
      both(both(a(), b()), both(c(), a())), both(a(), b()), Compare(XiExprOperator::Or, both(a(), b()), c()),
  };
  for (const XiDbOptExpr& tree : other) {
    const XiDbOptGroup group = CopyIn(tree);
    EXPECT_FALSE(group.Equals(first));
  }
}

//! An equi-join of the two inputs on one equality, its columns given as (row, column) pairs.
XiDbOptExpr KindJoin(const XiDbOptExpr& left, const XiDbOptExpr& right, std::pair<int32_t, int32_t> leftColumn,
                     std::pair<int32_t, int32_t> rightColumn, int32_t kind = XiDbOptEqJoinOpImp::kInner) {
  XiDbOptPositionList leftList(10);
  XiDbOptPositionList rightList(10);
  // The row comes from the caller, so Customers can be named on the left when the inputs are
  // swapped.
  AppendPositions(leftList, {leftColumn});
  AppendPositions(rightList, {rightColumn});
  return Node(new XiDbOptEqJoinOpImp(leftList, rightList, kind), left, right);
}

// Here the result decides the group, not the shape of the tree: the same inputs, equalities and
// selection give the same rows wherever the selection stands and whichever side is left. This
// holds for inner joins; one that keeps unmatched rows must stay apart.
TEST_F(Memo, InnerJoinsAndSelectsOfTheSameInputsAreOneGroupInEveryNesting) {
  const auto bigOrder = [] { return Compare(XiExprOperator::Greater, Attribute(0, 2), Long(5)); };
  const auto selected = [&](const XiDbOptExpr& input) { return Node(new XiDbOptSelectOpImp(), input, bigOrder()); };
  // The orders over 5 with their customers: selected above the join.
  const XiDbOptGroup first = CopyIn(selected(KindJoin(Get(0), Get(1), {0, 1}, {1, 0})));
  // Seven groups so far: two reads, the join, the column, the value, the comparison and the
  // select.
  const int32_t groups = space_.GroupCount();
  const uint32_t expressions = space_.GetExprCount();
  // The same rows selected below the join, with the sides swapped, or both.
  const XiDbOptExpr same[] = {
      KindJoin(selected(Get(0)), Get(1), {0, 1}, {1, 0}),
      selected(KindJoin(Get(1), Get(0), {1, 0}, {0, 1})),
      KindJoin(Get(1), selected(Get(0)), {1, 0}, {0, 1}),
  };
  for (const XiDbOptExpr& tree : same) {
    XiDbOptGroup group;
    EXPECT_FALSE(space_.CopyIn(*tree, group));
    EXPECT_TRUE(group.Equals(first));
  }
  EXPECT_EQ(first->LogicalExprCount(), 1);
  // New is only the input no earlier nesting held, the selected orders: the
  // swapped join is the join below the first selection.
  EXPECT_EQ(space_.GroupCount(), groups + 1);
  EXPECT_EQ(space_.GetExprCount(), expressions + 1);

  // Another equality, no selection, or a join keeping the orders without customers is another result.
  const XiDbOptExpr other[] = {
      KindJoin(selected(Get(0)), Get(1), {0, 2}, {1, 0}),
      KindJoin(Get(1), Get(0), {1, 0}, {0, 1}),
      KindJoin(selected(Get(0)), Get(1), {0, 1}, {1, 0}, XiDbOptEqJoinOpImp::kKeepLeft),
  };
  for (const XiDbOptExpr& tree : other) {
    XiDbOptGroup group;
    (void)space_.CopyIn(*tree, group);
    EXPECT_FALSE(group.Equals(first));
  }
}

// A join that tests its pairs with a condition drops pairs that the join of
// the same inputs and equalities keeps: its rows are another group's.
TEST_F(Memo, AnInnerJoinWithAConditionOnItsPairsIsAGroupOfItsOwn) {
  const XiDbOptGroup plain = CopyIn(KindJoin(Get(0), Get(1), {0, 1}, {1, 0}));
  XiDbOptPositionList leftList(10);
  XiDbOptPositionList rightList(10);
  AppendPositions(leftList, {{0, 1}});
  AppendPositions(rightList, {{1, 0}});
  // The memo compares conditions and does not evaluate them, so even a constant one sets the join
  // apart.
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  XiDbOptGroup tested;
  EXPECT_TRUE(space_.CopyIn(*Node(new XiDbOptEqJoinOpImp(leftList, rightList, XiDbOptEqJoinOpImp::kInner, condition),
                                  Get(0), Get(1)),
                            tested));
  EXPECT_FALSE(tested.Equals(plain));
  EXPECT_EQ(plain->LogicalExprCount(), 1);
}

// Stacked selects amount to one select of all their conjuncts, so they follow the same identity as
// a conjunction: order and grouping are ignored, while the input and the count of each conjunct
// matter.
TEST_F(Memo, StackedSelectsOverOneInputAreOneGroupInEveryOrder) {
  const auto a = [] { return Compare(XiExprOperator::Equal, Attribute(0, 0), Long(1)); };
  const auto b = [] { return Compare(XiExprOperator::Greater, Attribute(0, 1), Long(2)); };
  const auto c = [] { return Compare(XiExprOperator::Less, Attribute(0, 2), Long(3)); };
  const auto both = [](const XiDbOptExpr& x, const XiDbOptExpr& y) { return Compare(XiExprOperator::And, x, y); };
  const auto select = [](const XiDbOptExpr& input, const XiDbOptExpr& predicate) {
    return Node(new XiDbOptSelectOpImp(), input, predicate);
  };
  const XiDbOptGroup first = CopyIn(select(select(select(Get(0), a()), b()), c()));
  struct Case {
    const char* name;
    XiDbOptExpr tree;
    bool same;
  };
  const Case cases[] = {
      {"one select of all three", select(Get(0), both(both(a(), b()), c())), true},
      {"the last first", select(select(select(Get(0), c()), a()), b()), true},
      {"a pair, then one", select(select(Get(0), both(c(), b())), a()), true},
      {"one, then a pair", select(select(Get(0), b()), both(a(), c())), true},
      {"one conjunct twice", select(select(select(Get(0), a()), a()), both(b(), c())), false},
      {"two of the three", select(select(Get(0), c()), a()), false},
      {"another input", select(select(select(Get(1), a()), b()), c()), false},
  };
  for (const Case& entry : cases) {
    XiDbOptGroup group;
    const bool made = static_cast<bool>(space_.CopyIn(*entry.tree, group));
    // Newness is checked for the equal trees alone. The others may already be held: the two
    // conjuncts c and a were stored as the lower part of "the last first", so copying them in
    // again returns nothing new.
    if (entry.same) {
      EXPECT_FALSE(made) << entry.name; // a duplicate: nothing new in the group
    }
    EXPECT_EQ(group.Equals(first), entry.same) << entry.name;
  }
  EXPECT_EQ(first->LogicalExprCount(), 1);
}

// Physical expressions are not searched for duplicates: the same scan copied in twice gives two
// entries. The handle already names a group, so both land there and no group is created.
TEST_F(Memo, KeepsEqualPhysicalExpressions) {
  XiDbOptGroup group = CopyIn(Get(0));
  const XiDbOptExpr scan = Node(new TestScanOp());
  EXPECT_TRUE(space_.CopyIn(*scan, group));
  EXPECT_TRUE(space_.CopyIn(*scan, group));
  EXPECT_EQ(group->PhysicalExprCount(), 2);
  EXPECT_EQ(group->LogicalExprCount(), 1);
  EXPECT_EQ(space_.GroupCount(), 1);
  const XiDbOptMultiExpr first = group->PhysicalExprAt(0);
  // GetNextExpr moves within one list: physical expressions lead to physical ones. The last entry,
  // a lone logical expression and an expression of another group all yield an empty handle.
  EXPECT_TRUE(group->GetNextExpr(*first).Equals(group->PhysicalExprAt(1)));
  EXPECT_FALSE(group->GetNextExpr(*group->PhysicalExprAt(1)));
  EXPECT_FALSE(group->GetNextExpr(*group->GetFirstLogicalExpr()));
  const XiDbOptGroup other = CopyIn(Long(3));
  EXPECT_FALSE(group->GetNextExpr(*other->GetFirstLogicalExpr()));
}

// The table starts at 256 buckets and doubles once the expressions exceed half of that. 128 still
// fit, the 129th brings 512, and the 257th passes 256 and brings 1024.
TEST_F(Memo, TheHashTableDoublesPastHalfLoad) {
  for (int32_t number = 0; number < 128; ++number)
    (void)CopyIn(Long(number));
  EXPECT_EQ(space_.GetExprCount(), 128u);
  EXPECT_EQ(space_.GetBucketCount(), 256u);
  (void)CopyIn(Long(128));
  EXPECT_EQ(space_.GetBucketCount(), 512u);
  for (int32_t number = 129; number < 257; ++number)
    (void)CopyIn(Long(number));
  EXPECT_EQ(space_.GetBucketCount(), 1024u);
  // Every expression is still found after the moves.
  for (int32_t number = 0; number < 257; ++number) {
    XiDbOptGroup group;
    EXPECT_FALSE(space_.CopyIn(*Long(number), group)) << number;
    EXPECT_EQ(group->GetGroupId(), number + 1);
  }
  EXPECT_EQ(space_.GetExprCount(), 257u);
}

TEST_F(Memo, NoBucketsBeforeTheFirstInsertion) {
  EXPECT_EQ(space_.GetBucketCount(), 0u);
  // The expression is built directly and never inserted. The search has to cope with a table of no
  // buckets, where there is no slot to look in.
  EXPECT_FALSE(space_.FindDuplicate(*XiDbOptMultiExpr(new XiDbOptMultiExprImp(space_, *Long(1)))));
}

TEST_F(Memo, GroupsDeriveFlagsAndLowerBounds) {
  const XiDbOptGroup item = CopyIn(Long(1));
  // A group holding a plain value has no alternatives to search for, so it counts as explored and
  // optimized from the start, unlike the read below.
  EXPECT_TRUE(item->IsExplored());
  EXPECT_TRUE(item->IsOptimized());
  EXPECT_FALSE(item->IsExploring());
  const XiDbOptGroup get = CopyIn(Get(0));
  EXPECT_FALSE(get->IsExplored());
  EXPECT_FALSE(get->IsOptimized());
  EXPECT_EQ(get->GetLowerBound()->GetValue(), 0.0);
  EXPECT_EQ(get->GetLogicalProps()->GetCardinality(), 1000.0);
  const XiDbOptGroup join = CopyIn(JoinNode(Get(0), Get(1)));
  EXPECT_EQ(join->GetLogicalProps()->GetCardinality(), 1.0);
  // A cross product of the same inputs is another group, not a duplicate of the join.
  XiDbOptPositionList none(10);
  const XiDbOptGroup cross = CopyIn(Node(new XiDbOptEqJoinOpImp(none, none, 2), Get(0), Get(1)));
  EXPECT_FALSE(cross.Equals(join));
  // The bound follows from the estimated result: 1000 * 1000 rows at 5e-05 each is 50.
  EXPECT_DOUBLE_EQ(cross->GetLowerBound()->GetValue(), 1000.0 * 1000.0 * 5e-05);
}

TEST_F(Memo, AJoinOfAThousandRowsHasTheLowerBoundOfItsReads) {
  const Table big = MakeTable("Big", {"Id", "Ref"}, 1000);
  const Table small = MakeTable("Small", {"Id"}, 10);
  const XiDbRowGroup group = MakeRowGroup({big.Get(), small.Get()});
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  left.Append(Pos(0, 1));
  right.Append(Pos(1, 0));
  const XiDbOptGroup join = CopyIn(Node(new XiDbOptEqJoinOpImp(left, right, 2),
                                        Node(new XiDbOptGetOpImp(XiDbTable(big.Get()), 0, group)),
                                        Node(new XiDbOptGetOpImp(XiDbTable(small.Get()), 1, group))));
  // 1000 / 10 = 100 rows. The bound below uses this result count, not the 1000 rows of the larger
  // input.
  EXPECT_EQ(join->GetLogicalProps()->GetCardinality(), 100.0);
  EXPECT_DOUBLE_EQ(join->GetLowerBound()->GetValue(), 100.0 * 5e-05);
}

// The select's 30.02 and the read's 30.05 add up to 60.07, and the predicate adds nothing.
// Comparing for equality is estimated to keep a tenth of the rows, hence 100.
TEST_F(Memo, EstimatesTheTreeOfFirstLogicalExpressions) {
  const XiDbOptGroup root =
      CopyIn(Node(new XiDbOptSelectOpImp(), Get(0), Compare(XiExprOperator::Equal, Attribute(0, 2), Long(7))));
  const XiDbOptCost estimate = root->GetFirstLogicalExpr()->EstimateCost();
  EXPECT_DOUBLE_EQ(estimate->GetValue(), 1000.0 * (2e-05 + 0.03) + 1000.0 * (5e-05 + 0.03));
  EXPECT_DOUBLE_EQ(root->GetLogicalProps()->GetCardinality(), 100.0);

  // A join's inner input is costed once per outer row.
  const XiDbOptGroup join = CopyIn(JoinNode(Get(0), Get(1)));
  const double get = 1000.0 * (5e-05 + 0.03);
  // The join's own cost is about 20, the outer read adds 30.05 once, and the inner read adds 30.05
  // a thousand times, so repeating the inner input dominates the total of roughly 30100.
  const double local = 1000.0 * 1000.0 * 2e-05 + 1.0 * 2e-05;
  EXPECT_DOUBLE_EQ(join->GetFirstLogicalExpr()->EstimateCost()->GetValue(), local + get + 1000.0 * get);
}

// Every column below the AND has to be among the result's columns. Orders carries (0, 1) and (0,
// 2) but not (1, 0), and a read is no predicate, so it is never covered.
TEST_F(Memo, PredicatesAreCoveredWhenTheResultCarriesTheirColumns) {
  const XiDbOptGroup get = CopyIn(Get(0));
  const XiDbOptGroup predicate = CopyIn(Compare(XiExprOperator::And, Compare(XiExprOperator::Equal, Attribute(0, 2), Long(7)),
                                                Compare(XiExprOperator::Less, Attribute(0, 1), Long(3))));
  EXPECT_TRUE(predicate->GetFirstLogicalExpr()->IsCoveredBy(*get->GetLogicalProps()));
  const XiDbOptGroup other = CopyIn(Compare(XiExprOperator::Equal, Attribute(1, 0), Long(7)));
  EXPECT_FALSE(other->GetFirstLogicalExpr()->IsCoveredBy(*get->GetLogicalProps()));
  EXPECT_FALSE(get->GetFirstLogicalExpr()->IsCoveredBy(*get->GetLogicalProps()));
}

TEST_F(Memo, WinnersAreFoundAndReplacedByTheirExactRequiredOrder) {
  const XiDbOptGroup group = CopyIn(Get(0));
  EXPECT_FALSE(group->GetWinner(*AnyOrder()));
  // CopyIn may redirect the handle it is given and takes it non-const. The scan is stored in the
  // group already named, so the cast leaves the handle as it was.
  const XiDbOptMultiExpr plan = space_.CopyIn(*Node(new TestScanOp()), const_cast<XiDbOptGroup&>(group));
  // A winner may lack a plan. It still takes a place in the list and is later replaced like any
  // other.
  group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), AnyOrder(), Cost(-1.0))));
  group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, Sorted({{0, 1}}), Cost(3.0))));
  ASSERT_EQ(group->WinnerCount(), 2);
  // A winner for (a) does not answer a request for (a, b), nor the other way round.
  EXPECT_FALSE(group->GetWinner(*Sorted({{0, 1}, {0, 2}})));
  group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, Sorted({{0, 1}, {0, 2}}), Cost(4.0))));
  EXPECT_EQ(group->WinnerCount(), 3);
  EXPECT_EQ(group->GetWinner(*Sorted({{0, 1}}))->GetCost()->GetValue(), 3.0);
  // The same requirement again replaces the winner in its place.
  group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, AnyOrder(), Cost(2.0))));
  ASSERT_EQ(group->WinnerCount(), 3);
  EXPECT_EQ(group->WinnerAt(0)->GetCost()->GetValue(), 2.0);
  EXPECT_TRUE(group->WinnerAt(0)->GetPlan().Equals(plan));
}

// With nothing stored the lookup fails and asks for a search. A winner of cost 3 answers a request
// bounded by 4 without one, but fails once the bound drops to 2.
TEST_F(Memo, LookUpWinnerAsksTheStoredWinnerAgainstTheBound) {
  XiDbOptGroup group = CopyIn(Get(0));
  const XiDbOptContext context(new XiDbOptContextImp(AnyOrder(), Cost(4.0), false));
  // Starts as false so that the true expected after the first lookup must have been written by it.
  bool needsSearch = false;
  EXPECT_FALSE(group->LookUpWinner(*context, needsSearch));
  EXPECT_TRUE(needsSearch);
  const XiDbOptMultiExpr plan = space_.CopyIn(*Node(new TestScanOp()), group);
  group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, AnyOrder(), Cost(3.0))));
  EXPECT_TRUE(group->LookUpWinner(*context, needsSearch));
  EXPECT_FALSE(needsSearch);
  context->SetUpperBound(Cost(2.0));
  EXPECT_FALSE(group->LookUpWinner(*context, needsSearch));
}

TEST(XiDbOptTaskStack, RunsTheLastPushedFirstUntilEmpty) {
  std::vector<std::string> ran;
  XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(new NamedTask("first", &ran)));
  XiDbOptSearchSpaceImp::PushTask(
      XiDbOptTask(new NamedTask("second", &ran, XiDbOptTask(new NamedTask("pushed", &ran)))));
  // An exact count of 2 relies on earlier tests having left the shared stack empty.
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 2);
  XiDbOptSearchSpaceImp::RunTasks();
  // A task pushed by a running task goes on top and so runs before older ones: "pushed" comes
  // ahead of "first", which had waited from the start.
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "pushed", "first"}));
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
}

TEST_F(Memo, OptimizeRunsTheSearchToAnEmptyStack) {
  XiDbOptGroup root = CopyIn(Get(0));
  (void)space_.CopyIn(*Node(new TestScanOp()), root);
  (void)space_.CopyIn(*Node(new TestScanOp()), root);
  // The root has to be set first, since Optimize does nothing without one.
  space_.SetRootGroup(root);
  space_.Optimize(AnyOrder());
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
}

TEST_F(Memo, PushesOneOptimizeInputsTaskPerPhysicalExpression) {
  XiDbOptGroup root = CopyIn(Get(0));
  for (int32_t index = 0; index < 3; ++index)
    (void)space_.CopyIn(*Node(new TestScanOp()), root);
  const XiDbOptContext context(new XiDbOptContextImp(AnyOrder(), Cost(-1.0), false));
  root->PushOptimizeInputsTasks(context, Cost(1.0));
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 3);
  // Runs the three tasks off the shared stack, or they would still be pending when another test
  // counts or runs its own.
  XiDbOptSearchSpaceImp::RunTasks();
}

// A pipe is made just when the root has a winner for the requested order and that winner has a
// plan. The counter shows it: still 0 with no winner or one without a plan, then 1, and unchanged
// for an order that was never optimized.
TEST_F(Memo, PlanPipeComesFromTheRootWinnersPlan) {
  int32_t pipes = 0;
  XiDbOptGroup root = CopyIn(Get(0));
  space_.SetRootGroup(root);
  EXPECT_FALSE(space_.CreatePlanPipe(*group_, AnyOrder()));
  const XiDbOptMultiExpr plan = space_.CopyIn(*Node(new TestScanOp(&pipes)), root);
  root->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), AnyOrder(), Cost(-1.0))));
  EXPECT_FALSE(space_.CreatePlanPipe(*group_, AnyOrder()));
  EXPECT_EQ(pipes, 0);
  root->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, AnyOrder(), Cost(1.0))));
  (void)space_.CreatePlanPipe(*group_, AnyOrder());
  EXPECT_EQ(pipes, 1);
  (void)space_.CreatePlanPipe(*group_, Sorted({{0, 0}}));
  EXPECT_EQ(pipes, 1);
}

TEST_F(Memo, RuleMasksMarkAppliedRules) {
  XiDbOptGroup group;
  const XiDbOptMultiExpr expression = space_.CopyIn(*Get(0), group);
  EXPECT_TRUE(expression->CanApplyRule(3));
  expression->MarkRuleApplied(3);
  EXPECT_FALSE(expression->CanApplyRule(3));
  EXPECT_TRUE(expression->CanApplyRule(4));
  // 0x780 sets bits 7 to 10. The mask replaces the old one and is not merged with it, so rule 7 is
  // now barred and rule 3 is free again.
  expression->SetRuleMask(0x780);
  EXPECT_FALSE(expression->CanApplyRule(7));
  EXPECT_TRUE(expression->CanApplyRule(3));
}

TEST_F(Memo, LogicalExpressionsFollowEachOtherInTheirList) {
  XiDbOptGroup group = CopyIn(JoinNode(Get(0), Get(1), 1, 0));
  const XiDbOptMultiExpr first = group->GetFirstLogicalExpr();
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{1, 0}});
  AppendPositions(right, {{0, 1}});
  // The commuted join, as a rule would add it to the same group.
  const XiDbOptMultiExpr commuted = space_.CopyIn(*Node(new XiDbOptEqJoinOpImp(left, right, 2), Get(1), Get(0)), group);
  ASSERT_TRUE(commuted);
  EXPECT_EQ(group->LogicalExprCount(), 2);
  EXPECT_TRUE(group->GetNextExpr(*first).Equals(commuted));
  EXPECT_FALSE(group->GetNextExpr(*commuted));
  EXPECT_EQ(commuted->GetGroupPointer(), group.Get());
}

TEST_F(Memo, OptimizeWithoutARootDoesNothing) {
  space_.Optimize(AnyOrder());
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
  EXPECT_FALSE(space_.CreatePlanPipe(*group_, AnyOrder()));
}

// The kind decides which rows come out, so the two joins need separate groups, yet both are
// estimated at 1000 / 1000 = 1 row.
TEST_F(Memo, OuterJoinKindsDoNotChangeTheEstimate) {
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 2}});
  AppendPositions(right, {{1, 0}});
  const XiDbOptGroup inner = CopyIn(Node(new XiDbOptEqJoinOpImp(left, right, 2), Get(0), Get(1)));
  const XiDbOptGroup outer = CopyIn(Node(new XiDbOptEqJoinOpImp(left, right, 0), Get(0), Get(1)));
  EXPECT_FALSE(inner.Equals(outer));
  EXPECT_EQ(inner->GetLogicalProps()->GetCardinality(), outer->GetLogicalProps()->GetCardinality());
}

// The second leaf names no group, so the select would lack an input. The whole tree is refused
// with nothing stored: the handle stays empty, and the table's group and expression remain the
// only ones.
TEST_F(Memo, RefusesATreeWithAnUnboundLeaf) {
  const XiDbOptGroup table = CopyIn(Get(0));
  XiDbOptGroup group;
  EXPECT_FALSE(space_.CopyIn(*Node(new XiDbOptSelectOpImp(), Leaf(0, table), Node(new XiDbOptLeafOpImp(1))), group));
  EXPECT_FALSE(group);
  EXPECT_EQ(space_.GroupCount(), 1);
  EXPECT_EQ(space_.GetExprCount(), 1u);
}

} // namespace

}  // namespace xidboptmemotest
