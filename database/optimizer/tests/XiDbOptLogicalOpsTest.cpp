/*
 * Checks what the logical operators report about their results: estimated rows, keys, foreign
 * keys, local costs, equality, hashes and trace lines. Most estimate tests build one operator,
 * pass it its inputs' logical properties in input order, and read the properties or cost that come
 * back. The fixture's tables supply real properties through their Get operators, and simple counts
 * stand in where a formula alone is tested. Expected costs stay written as rows times a rate per
 * row, so each figure shows which side of the operator it charges.
 */
#include "database/optimizer/XiDbOptLogicalOps.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptlogicalopstest {

using namespace opttest;

namespace {

// Operators read their inputs by position, so the order here carries meaning: a join takes the
// first entry as its left side, and a select takes the second as its predicate.
XiDbOptLogicalPropList List(std::vector<XiDbOptLogicalProp> props) {
  XiDbOptLogicalPropList list(10);
  for (const XiDbOptLogicalProp& prop : props)
    list.Append(prop);
  return list;
}

// Entry i of left is equated with entry i of right, so the two lists must have the same length and
// order. The operator is returned after both local lists are gone.
XiDbOptEqJoinOpImp Join(std::vector<std::pair<int32_t, int32_t>> left, std::vector<std::pair<int32_t, int32_t>> right,
                        int32_t kind = XiDbOptEqJoinOpImp::kInner) {
  XiDbOptPositionList leftList(10);
  XiDbOptPositionList rightList(10);
  AppendPositions(leftList, left);
  AppendPositions(rightList, right);
  return XiDbOptEqJoinOpImp(leftList, rightList, kind);
}

struct JoinCase {
  const char* name;
  double left;
  double right;
  int32_t columns;
  double expected;
};

// With at least one equality the estimate is larger / smaller^columns: 1000 and 10 on two columns
// give 1000 / 100 = 10. An empty side would mean a division by zero, so the other side's count is
// expected instead. Without equalities it is the product, 30 * 20 = 600.
const JoinCase kJoinCases[] = {
    {"LargerLeft", 1000.0, 10.0, 1, 100.0},
    {"EqualSides", 1000.0, 1000.0, 1, 1.0},
    {"EmptyLeft", 0.0, 50.0, 1, 50.0},
    {"EmptyRight", 50.0, 0.0, 1, 50.0},
    {"TwoColumns", 1000.0, 10.0, 2, 10.0},
    {"ThreeColumnsLargerRight", 4.0, 1000.0, 3, 1000.0 / 64.0},
    {"CrossProduct", 30.0, 20.0, 0, 600.0},
};

class EqJoinEstimate : public ::testing::TestWithParam<JoinCase> {};

// The inputs are given as bare counts, which keeps the foreign key estimate, tested further down,
// out of these results.
TEST_P(EqJoinEstimate, DividesTheLargerSideByThePowerOfTheSmaller) {
  const JoinCase& c = GetParam();
  std::vector<std::pair<int32_t, int32_t>> left;
  std::vector<std::pair<int32_t, int32_t>> right;
  for (int32_t column = 0; column < c.columns; ++column) {
    left.emplace_back(0, column);
    right.emplace_back(1, column);
  }
  const XiDbOptEqJoinOpImp join = Join(left, right);
  const XiDbOptLogicalProp props = join.DeriveLogicalProps(List({Props(c.left), Props(c.right)}));
  EXPECT_EQ(props->GetCardinality(), c.expected);
  EXPECT_EQ(props->GetSelectivity(), 0.0);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, EqJoinEstimate, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Orders (Id, Customer, Total; 1000 records) referencing Customers (Id,
//! Name; 50 records), in one row group: Orders at 0, Customers at 1.
class LogicalOperators : public ::testing::Test {
protected:
  XiDbOptLogicalProp Derive(const XiDbOptOpImp& op, std::vector<XiDbOptLogicalProp> inputs) {
    return op.DeriveLogicalProps(List(std::move(inputs)));
  }
  // Each call derives new properties. Tests that check whether an operator passes on its input's
  // key or row therefore keep one result in a local and compare against that.
  XiDbOptLogicalProp OrdersProps() { return Derive(XiDbOptGetOpImp(XiDbTable(orders_.Get()), 0, group_), {}); }
  XiDbOptLogicalProp CustomersProps() {
    return Derive(XiDbOptGetOpImp(XiDbTable(customers_.Get()), 1, group_), {});
  }

  dbtest::MessageTexts texts_;
  // Members are initialised in this order: link_ dereferences both tables, and group_ takes their
  // pointers. The order inside group_ fixes the row numbers used in positions, so (0, 1) is
  // Orders.Customer and (1, 0) is Customers.Id.
  Table customers_ = MakeTable("Customers", {"Id", "Name"}, 50);
  Table orders_ = MakeTable("Orders", {"Id", "Customer", "Total"}, 1000);
  XiDbForeignKey link_ = Link(*orders_, {"Customer"}, *customers_);
  XiDbRowGroup group_ = MakeRowGroup({orders_.Get(), customers_.Get()});
};

// The key is Orders.Id at (0, 0). The foreign key is stated in row group positions on both sides,
// (0, 1) to (1, 0), which is what lets a join's equalities be matched against it. Customers is
// merely referenced and reports none.
TEST_F(LogicalOperators, GetTakesTheTablesCountColumnsKeyAndForeignKeys) {
  const XiDbOptLogicalProp props = OrdersProps();
  EXPECT_EQ(props->GetCardinality(), 1000.0);
  ASSERT_EQ(props->RowCount(), 1);
  EXPECT_EQ(props->RowAt(0)->GetPositions().Count(), 3);
  ASSERT_TRUE(props->GetKey());
  EXPECT_EQ(props->GetKey()->Count(), 1);
  EXPECT_TRUE(props->GetKey()->AttrAt(0)->GetPosition()->SamePlace(*Pos(0, 0)));
  ASSERT_EQ(props->ForeignKeyCount(), 1);
  const XiDbOptForeignKeyProp foreignKey = props->GetForeignKeyAt(0);
  EXPECT_TRUE((*foreignKey->GetReferencingAttrs().SlotAt(0))->GetPosition()->SamePlace(*Pos(0, 1)));
  EXPECT_TRUE((*foreignKey->GetReferencedAttrs().SlotAt(0))->GetPosition()->SamePlace(*Pos(1, 0)));
  EXPECT_EQ(CustomersProps()->ForeignKeyCount(), 0);
}

TEST_F(LogicalOperators, GetCostsReadAndIoPerRecord) {
  const XiDbOptGetOpImp get(XiDbTable(orders_.Get()), 0, group_);
  const XiDbOptCost cost = get.GetLocalCost(OrdersProps(), List({}));
  EXPECT_DOUBLE_EQ(cost->GetValue(), 1000.0 * (5e-05 + 0.03));
  EXPECT_FALSE(cost->IsPerOuterRow());
}

// A count of -1 marks the table's size as unknown. It must come out as 0 rows, or the estimate and
// the cost built on it would turn negative.
TEST_F(LogicalOperators, GetOfATableOfUnknownCountEstimatesNothing) {
  const Table unknown = MakeTable("Unknown", {"Id"}, -1);
  const XiDbRowGroup group = MakeRowGroup({unknown.Get()}); // outlives the read, which does not hold it
  const XiDbOptGetOpImp get(XiDbTable(unknown.Get()), 0, group);
  const XiDbOptLogicalProp props = get.DeriveLogicalProps(List({}));
  EXPECT_EQ(props->GetCardinality(), 0.0);
  EXPECT_EQ(get.GetLocalCost(props, List({}))->GetValue(), 0.0);
}

// An order has at most one customer through the foreign key, so the join keeps 1000 rows and
// Orders.Id still identifies each of them. Equating Total with Customers.Id matches no foreign
// key: the estimate falls to 1000 / 50 = 20, and a row needs both keys, (0, 0) and (1, 0), to be
// identified.
TEST_F(LogicalOperators, ForeignKeyJoinKeepsTheLeftCardinalityAndKey) {
  const XiDbOptLogicalProp left = OrdersProps();
  const XiDbOptLogicalProp right = CustomersProps();
  const XiDbOptLogicalProp joined = Derive(Join({{0, 1}}, {{1, 0}}), {left, right});
  EXPECT_EQ(joined->GetCardinality(), 1000.0);
  EXPECT_TRUE(joined->GetKey().Equals(left->GetKey()));
  EXPECT_EQ(joined->RowCount(), 2);
  EXPECT_EQ(joined->ForeignKeyCount(), 1);

  // Joined on other columns the estimate divides, and the key concatenates.
  const XiDbOptLogicalProp other = Derive(Join({{0, 2}}, {{1, 0}}), {left, right});
  EXPECT_EQ(other->GetCardinality(), 1000.0 / 50.0);
  ASSERT_TRUE(other->GetKey());
  EXPECT_EQ(other->GetKey()->Count(), 2);
}

// Both joins state A = K1 and B = K2, the first in reverse. A missed foreign key would show at
// once, as the plain estimate is 400 / 20^2 = 1 instead of 400.
TEST_F(LogicalOperators, TwoColumnForeignKeyIsFoundInAnyOrderOfEqualities) {
  const Table parent(new CountedTable("Parent", 20));
  // The fields go in before the key that names them.
  for (const char* field : {"K1", "K2"})
    ASSERT_TRUE(parent->AddField(dbtest::Field(field), true));
  ASSERT_TRUE(parent->AddKey(dbtest::PrimaryKey(*parent, {"K1", "K2"})));
  const Table child = MakeTable("Child", {"Id", "A", "B"}, 400);
  Link(*child, {"A", "B"}, *parent);
  const XiDbRowGroup group = MakeRowGroup({child.Get(), parent.Get()});
  const XiDbOptLogicalProp left = XiDbOptGetOpImp(XiDbTable(child.Get()), 0, group).DeriveLogicalProps(List({}));
  const XiDbOptLogicalProp right = XiDbOptGetOpImp(XiDbTable(parent.Get()), 1, group).DeriveLogicalProps(List({}));
  EXPECT_EQ(Derive(Join({{0, 2}, {0, 1}}, {{1, 1}, {1, 0}}), {left, right})->GetCardinality(), 400.0);
  EXPECT_EQ(Derive(Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}}), {left, right})->GetCardinality(), 400.0);
}

// The first term charges each of the 1000 * 50 pairs, giving 1.0, and the second charges the 20
// result rows, adding 0.0004. The result's count is passed in here, so the cost does not depend on
// the join's own estimate.
TEST_F(LogicalOperators, EqJoinCostsEveryPairAndEachResultRow) {
  const XiDbOptEqJoinOpImp join = Join({{0, 2}}, {{1, 0}});
  const XiDbOptCost cost = join.GetLocalCost(Props(20.0), List({Props(1000.0), Props(50.0)}));
  EXPECT_DOUBLE_EQ(cost->GetValue(), 1000.0 * 50.0 * 2e-05 + 20.0 * 2e-05);
  EXPECT_TRUE(cost->IsPerOuterRow());
}

// 3 rows at selectivity 0.5 make 1.5, rounded up to 2. The cost is still charged on the 3 rows
// read, not on the 2 kept. Filtering removes rows but no columns, so the key and the row
// description are the input's own.
TEST_F(LogicalOperators, SelectRoundsTheEstimateUp) {
  const XiDbOptLogicalProp input = Props(3.0, {{0, 2}});
  input->SetKey(Key({{0, 0}}));
  const XiDbOptLogicalProp predicate(new XiDbOptLogicalPropImp(-1.0, 0.5));
  const XiDbOptSelectOpImp select;
  const XiDbOptLogicalProp props = Derive(select, {input, predicate});
  EXPECT_EQ(props->GetCardinality(), 2.0);
  EXPECT_TRUE(props->GetKey().Equals(input->GetKey()));
  EXPECT_TRUE(props->RowAt(0).Equals(input->RowAt(0)));
  EXPECT_DOUBLE_EQ(select.GetLocalCost(props, List({input, predicate}))->GetValue(), 3.0 * (2e-05 + 0.03));
}

// Dropping columns leaves the row count alone. Equality compares the whole list, so a projection
// whose list merely begins with the same column is a different one.
TEST_F(LogicalOperators, ProjectKeepsOnlyTheListedColumns) {
  XiDbOptPositionList columns(10);
  AppendPositions(columns, {{0, 2}});
  const XiDbOptProjectOpImp project(columns);
  XiDbOptPositionList more(10);
  AppendPositions(more, {{0, 2}, {0, 0}});
  EXPECT_TRUE(project.Equals(XiDbOptProjectOpImp(columns)));
  EXPECT_FALSE(project.Equals(XiDbOptProjectOpImp(more)));
  const XiDbOptLogicalProp props = Derive(project, {OrdersProps()});
  EXPECT_EQ(props->GetCardinality(), 1000.0);
  EXPECT_EQ(props->RowAt(0)->GetPositions().Count(), 1);
  EXPECT_DOUBLE_EQ(project.GetLocalCost(props, List({OrdersProps()}))->GetValue(), 1000.0 * 2e-05);
}

// No reduction is estimated: the input's properties come back as they are, and the cost is 1000 *
// 6e-05 = 0.06.
TEST_F(LogicalOperators, RemoveDuplicatesSharesItsInputsProperties) {
  const XiDbOptLogicalProp input = OrdersProps();
  const XiDbOptRemoveDuplicatesOpImp distinct;
  EXPECT_TRUE(Derive(distinct, {input}).Equals(input));
  EXPECT_DOUBLE_EQ(distinct.GetLocalCost(input, List({input}))->GetValue(), 1000.0 * 6e-05);
}

class Aggregates : public LogicalOperators {
protected:
  // Each call makes a new order object, so the equality test below compares orders by their
  // positions and not by identity.
  XiDbSortOrder GroupOn(std::vector<std::pair<int32_t, int32_t>> columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [row, column] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, false)));
    return order;
  }
  XiExpr Column(int32_t row, int32_t column) {
    return group_->GetColumn(*Pos(row, column)).MakeVariableExpression();
  }

  XiHandle<FakeAggregates> list_{new FakeAggregates()};
};

// Columns are listed in the order the arguments read them, aggregate by aggregate, and repeats are
// kept: (0, 2) appears for the sum and again for the last aggregate.
TEST_F(Aggregates, CollectTheColumnsTheArgumentsRead) {
  list_->Add(0, Column(0, 2).MakeAdd(Column(0, 1)));
  // An aggregate without an argument reads no column and must add no entry.
  list_->Add(4, XiExpr());
  list_->Add(3, Column(0, 2));
  const XiDbOptAggregateOpImp aggregate(GroupOn({{0, 1}}), XiDbAggregateList(list_.Get()), group_);
  const XiDbOptPositionList& columns = aggregate.GetAggregateColumns();
  ASSERT_EQ(columns.Count(), 3);
  EXPECT_TRUE((*columns.SlotAt(0))->SamePlace(*Pos(0, 2)));
  EXPECT_TRUE((*columns.SlotAt(1))->SamePlace(*Pos(0, 1)));
  EXPECT_TRUE((*columns.SlotAt(2))->SamePlace(*Pos(0, 2)));
}

// Grouping is estimated to keep 0.7 of the input, 1000 to 700 rows. The group column becomes the
// key because it has one value per group. The cost charges input rows and result rows separately:
// 0.09 + 0.035 = 0.125.
TEST_F(Aggregates, GroupingShrinksAndKeysOnTheGroupColumns) {
  list_->Add(0, Column(0, 2));
  const XiDbOptAggregateOpImp aggregate(GroupOn({{0, 1}}), XiDbAggregateList(list_.Get()), group_);
  const XiDbOptLogicalProp input = OrdersProps();
  const XiDbOptLogicalProp props = Derive(aggregate, {input});
  EXPECT_DOUBLE_EQ(props->GetCardinality(), 700.0);
  ASSERT_EQ(props->RowCount(), 1);
  EXPECT_EQ(props->RowAt(0)->GetPositions().Count(), 1);
  ASSERT_TRUE(props->GetKey());
  ASSERT_EQ(props->GetKey()->Count(), 1);
  EXPECT_TRUE(props->GetKey()->AttrAt(0)->GetPosition()->SamePlace(*Pos(0, 1)));
  // The foreign key on Customer survives a grouping on Customer.
  EXPECT_EQ(props->ForeignKeyCount(), 1);
  const XiDbOptCost cost = aggregate.GetLocalCost(props, List({input}));
  EXPECT_DOUBLE_EQ(cost->GetValue(), 1000.0 * (1 * 3e-05 + 6e-05) + 700.0 * 5e-05);
}

// The group columns contain Orders.Id, so the shorter input key already identifies each group and
// is kept. Customer is not grouped on, and a foreign key cannot outlast its column.
TEST_F(Aggregates, GroupingOnTheKeyKeepsTheInputKey) {
  const XiDbOptAggregateOpImp aggregate(GroupOn({{0, 2}, {0, 0}}), XiDbAggregateList(list_.Get()), group_);
  const XiDbOptLogicalProp input = OrdersProps();
  const XiDbOptLogicalProp props = Derive(aggregate, {input});
  EXPECT_TRUE(props->GetKey().Equals(input->GetKey()));
  EXPECT_EQ(props->ForeignKeyCount(), 0);
}

// A key of no columns differs from no key: the handle is set and its count is 0, while the next
// test expects an empty handle.
TEST_F(Aggregates, WithoutGroupingTheKeyIsEmpty) {
  const XiDbOptAggregateOpImp aggregate(XiDbSortOrder(), XiDbAggregateList(list_.Get()), group_);
  const XiDbOptLogicalProp props = Derive(aggregate, {OrdersProps()});
  EXPECT_DOUBLE_EQ(props->GetCardinality(), 700.0);
  ASSERT_TRUE(props->GetKey());
  EXPECT_EQ(props->GetKey()->Count(), 0);
  EXPECT_EQ(props->RowCount(), 0);
}

// Group columns are not enough for a key by themselves. The same grouping over Orders gave one,
// but this input states no key, so neither does the result.
TEST_F(Aggregates, AnInputWithoutKeyGivesNoKey) {
  const XiDbOptAggregateOpImp aggregate(GroupOn({{0, 1}}), XiDbAggregateList(list_.Get()), group_);
  EXPECT_FALSE(Derive(aggregate, {Props(10.0, {{0, 3}})})->GetKey());
}

TEST_F(Aggregates, EqualWithTheSameListAndGroupPositions) {
  const XiDbAggregateList list(list_.Get());
  const XiDbOptAggregateOpImp aggregate(GroupOn({{0, 1}}), list, group_);
  EXPECT_TRUE(aggregate.Equals(XiDbOptAggregateOpImp(GroupOn({{0, 1}}), list, group_)));
  EXPECT_FALSE(aggregate.Equals(XiDbOptAggregateOpImp(GroupOn({{0, 1}, {0, 2}}), list, group_)));
  EXPECT_FALSE(aggregate.Equals(XiDbOptAggregateOpImp(GroupOn({{0, 2}}), list, group_)));
  // Both lists are empty here and still differ, so equality rests on which list it is, not on its
  // contents.
  EXPECT_FALSE(aggregate.Equals(XiDbOptAggregateOpImp(GroupOn({{0, 1}}), XiDbAggregateList(new FakeAggregates()), group_)));
}

// Kinds 0 and 4 print a name, and 9 prints just its argument in parentheses. With neither grouping
// nor aggregates the brackets stay empty.
TEST_F(Aggregates, TraceNamesTheGroupAndEachAggregate) {
  list_->Add(0, Column(0, 2));
  list_->Add(4, Column(0, 0));
  list_->Add(9, Column(0, 1));
  TraceLines lines;
  XiDbOptAggregateOpImp(GroupOn({{0, 1}, {1, 0}}), XiDbAggregateList(list_.Get()), group_).Trace(1);
  XiDbOptAggregateOpImp(XiDbSortOrder(), XiDbAggregateList(new FakeAggregates()), group_).Trace(0);
  ASSERT_EQ(TraceLines::Lines().size(), 2u);
  EXPECT_EQ(TraceLines::Lines()[0], "  Aggregate[Group(0,1 1,0 ) SUM(Orders.Total) COUNT(Orders.Id) (Orders.Customer) ]");
  EXPECT_EQ(TraceLines::Lines()[1], "Aggregate[]");
}

// Each level indents by two spaces. Join equalities end in a space, while projected positions are
// run together.
TEST_F(LogicalOperators, TraceLines) {
  TraceLines lines;
  XiDbOptGetOpImp(XiDbTable(orders_.Get()), 0, group_).Trace(0);
  Join({{0, 3}}, {{1, 0}}).Trace(1);
  Join({}, {}).Trace(0);
  XiDbOptSelectOpImp().Trace(2);
  XiDbOptPositionList columns(10);
  AppendPositions(columns, {{0, 2}, {1, 1}});
  XiDbOptProjectOpImp(columns).Trace(0);
  XiDbOptRemoveDuplicatesOpImp().Trace(0);
  const std::vector<std::string> expected = {"Get[Orders,0]",    "  EqJoin[(0,3)=(1,0) ]", "EqJoin[]",
                                             "    Select[]",      "Project[(0,2)(1,1)]",    "RemoveDuplicates[]"};
  EXPECT_EQ(TraceLines::Lines(), expected);
}

TEST_F(LogicalOperators, HashesAndEquality) {
  const XiDbOptGetOpImp get(XiDbTable(orders_.Get()), 1, group_);
  EXPECT_EQ(get.GetHash(), 1092284960u);
  // A read is identified by its row number alone: another table at row 1 compares equal, and the
  // same table at row 0 does not.
  EXPECT_TRUE(get.Equals(XiDbOptGetOpImp(XiDbTable(customers_.Get()), 1, group_)));
  EXPECT_FALSE(get.Equals(XiDbOptGetOpImp(XiDbTable(orders_.Get()), 0, group_)));
  EXPECT_TRUE(get.ReadsRow(1));
  EXPECT_FALSE(get.ReadsRow(0));
  EXPECT_EQ(Join({}, {}).GetHash(), 97u);
  EXPECT_EQ(XiDbOptSelectOpImp().GetHash(), 103u);
  EXPECT_EQ(XiDbOptProjectOpImp().GetHash(), 109u);
  EXPECT_EQ(XiDbOptRemoveDuplicatesOpImp().GetHash(), 127u);
  EXPECT_EQ(XiDbOptAggregateOpImp().GetHash(), 137u);
  // A join on fewer columns is another join, never a duplicate.
  EXPECT_TRUE(Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}}).Equals(Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}})));
  EXPECT_FALSE(Join({{0, 1}}, {{1, 0}}).Equals(Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}})));
  EXPECT_FALSE(Join({}, {}).Equals(Join({{0, 1}}, {{1, 0}})));
  EXPECT_FALSE(Join({{0, 1}}, {{1, 0}}).Equals(Join({{0, 1}}, {{1, 1}})));
  EXPECT_FALSE(Join({{0, 1}}, {{1, 0}}, 0).Equals(Join({{0, 1}}, {{1, 0}}, 2)));
  const XiDbOptOp clone = Join({{0, 1}}, {{1, 0}}, 0).Clone();
  EXPECT_TRUE(clone->Equals(Join({{0, 1}}, {{1, 0}}, 0)));
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*clone).GetJoinKind(), 0);
}

// A rule's substitute holds the lists of the join it was made from, and the
// memo's clone holds them again: the equalities stay whole after the joins
// they came from are gone.
TEST_F(LogicalOperators, AJoinOverAnothersListsKeepsThemAfterTheOtherGoes) {
  XiDbOptOp made;
  {
    // The block ends this join's life before its lists are read again through the copy.
    const XiDbOptEqJoinOpImp original = Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}}, 0);
    // The commuted join: the other's lists, sides swapped.
    made = XiDbOptOp(new XiDbOptEqJoinOpImp(original.GetSharedRightColumns(), original.GetSharedLeftColumns(), 1));
  }
  const XiDbOptOp clone = made->Clone();
  // Dropping the substitute leaves the clone as the one remaining join over these lists.
  made = XiDbOptOp();
  const auto& join = static_cast<const XiDbOptEqJoinOpImp&>(*clone);
  EXPECT_TRUE(join.Equals(Join({{1, 0}, {1, 1}}, {{0, 1}, {0, 2}}, 1)));
  EXPECT_FALSE(join.Equals(Join({{0, 1}, {0, 2}}, {{1, 0}, {1, 1}}, 1)));
  EXPECT_EQ(join.GetJoinKind(), 1);
  // A join without equalities still returns a list, with a count of 0, so callers can loop without
  // a check.
  EXPECT_EQ(Join({}, {}).GetLeftColumns().Count(), 0);
  EXPECT_EQ(Join({}, {}).GetRightColumns().Count(), 0);
  TraceLines lines;
  join.Trace(0);
  EXPECT_EQ(TraceLines::Lines(), (std::vector<std::string>{"EqJoin[(1,0)=(0,1) (1,1)=(0,2) ]"}));
}

// A join that tests its pairs with a condition is another join than one that
// does not or that tests them with another condition; its copy tests them
// with the same one, and its trace line names it.
TEST_F(LogicalOperators, AConditionOnThePairsBelongsToTheJoin) {
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}});
  AppendPositions(right, {{1, 0}});
  const XiExpr total = group_->GetColumn(*Pos(0, 2)).MakeVariableExpression();
  const XiExpr above = total.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(5)));
  // Differs from the condition above in its comparison alone.
  const XiExpr below = total.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromLong(5)));
  const XiDbOptEqJoinOpImp join(left, right, 0, above);
  EXPECT_TRUE(join.Equals(XiDbOptEqJoinOpImp(left, right, 0, above)));
  EXPECT_FALSE(join.Equals(XiDbOptEqJoinOpImp(left, right, 0)));
  EXPECT_FALSE(join.Equals(XiDbOptEqJoinOpImp(left, right, 0, below)));
  // Checked from both sides, since either join may be the one lacking a condition.
  EXPECT_FALSE(XiDbOptEqJoinOpImp(left, right, 0).Equals(join));
  const XiDbOptOp clone = join.Clone();
  EXPECT_TRUE(clone->Equals(join));
  // The clone shares the very same expression object and does not build an equal one.
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*clone).GetCondition().Get(), above.Get());
  TraceLines lines;
  join.Trace(0);
  EXPECT_EQ(TraceLines::Lines(), (std::vector<std::string>{"EqJoin[(0,1)=(1,0)  ON Orders.Total > 5]"}));
}

} // namespace

}  // namespace xidboptlogicalopstest
