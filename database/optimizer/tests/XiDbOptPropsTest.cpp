/*
 * Checks the value types the optimizer's search works with: costs, required and delivered orders,
 * logical properties, keys, foreign keys and search contexts, and the integer power helper. Costs
 * and order matching run from tables of cases, the rest as single tests with small hand-made
 * inputs. Positions are written as pairs of row index and column index, while the pairs given to
 * Props are a row index and its number of columns. Several tests also check that objects are
 * shared, or that an input is left unchanged.
 */
#include "database/optimizer/XiDbOptProps.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptpropstest {

using namespace opttest;

namespace {

struct CompareCase {
  double a;
  double b;
  // Negative when a is the cheaper cost, positive when b is, 0 when they are equal.
  int32_t expected;
};

// A cost of -1 ranks above every finite cost, so 3 against -1 gives -1, and two infinite costs are
// equal.
const CompareCase kCompareCases[] = {
    {3.0, -1.0, -1}, {-1.0, 3.0, 1}, {-1.0, -1.0, 0}, {2.0, 2.0, 0}, {2.0, 2.5, -1}, {2.5, 2.0, 1},
    {0.0, -1.0, -1}, {1e-12, 0.0, 1}, // no tolerance
};

class CostCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CostCompare, TreatsMinusOneAsInfinityAndComparesExactly) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(XiDbOptCostImp(c.a).Compare(XiDbOptCostImp(c.b)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CostCompare, ::testing::ValuesIn(kCompareCases));

struct TotalCase {
  double local;
  // Whether the inputs after the first are charged once per outer row.
  bool perOuterRow;
  std::vector<double> inputs;
  // Number of outer rows; it has no effect when perOuterRow is false.
  double outer;
  double expected;
};

// The first input is charged once and each later one times the outer rows: 10 + 2 + 3 * 100 = 312,
// and 1 + 2 + (3 + 4) * 10 = 73. The local cost is never multiplied, as the case without inputs
// shows. One infinite part makes the whole total -1, whatever the factor.
const TotalCase kTotalCases[] = {
    {10.0, true, {2.0, 3.0}, 100.0, 312.0},
    {10.0, false, {2.0, 3.0}, 100.0, 15.0},
    {-1.0, false, {2.0, 3.0}, 1.0, -1.0},
    {10.0, false, {2.0, -1.0}, 1.0, -1.0},
    {10.0, true, {-1.0}, 5.0, -1.0},
    {4.0, true, {}, 9.0, 4.0},
    {1.0, true, {2.0, 3.0, 4.0}, 10.0, 73.0},
};

class CostTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(CostTotal, AddsInputsPerOuterRowAndPropagatesInfinity) {
  const TotalCase& c = GetParam();
  XiDbOptCostList inputs(10);
  for (double input : c.inputs)
    inputs.Append(Cost(input));
  XiDbOptCostImp total(0.0, false);
  total.SetTotal(XiDbOptCostImp(c.local, c.perOuterRow), inputs, c.outer);
  // Exact comparison works here because all the sums are small whole numbers.
  EXPECT_EQ(total.GetValue(), c.expected);
  // The total already contains the multiplication, so it must not carry the flag of the local cost
  // on; otherwise a parent would see it as a per-row cost.
  EXPECT_FALSE(total.IsPerOuterRow());
}

INSTANTIATE_TEST_SUITE_P(Cases, CostTotal, ::testing::ValuesIn(kTotalCases));

using Positions = std::vector<std::pair<int32_t, int32_t>>;

// A kind of 0 stands for no order and leaves its position list unused. Only the required side has
// a direction to vary.
struct SatisfyCase {
  const char* name;
  int32_t requiredKind;
  Positions required;
  bool requiredDescending;
  int32_t deliveredKind;
  Positions delivered;
  bool expected;
};

// A required order may be shorter than the delivered one but must agree with it from the first
// column on, direction included. The kinds must match as well: a requirement of kind 0 is not
// satisfied by sorted rows.
const SatisfyCase kSatisfyCases[] = {
    {"BothUnordered", 0, {}, false, 0, {}, true},
    {"PrefixSatisfies", 2, {{0, 1}}, false, 2, {{0, 1}, {0, 2}}, true},
    {"SameOrderSatisfies", 2, {{0, 1}, {0, 2}}, false, 2, {{0, 1}, {0, 2}}, true},
    {"LongerRequiredFails", 2, {{0, 1}, {0, 2}}, false, 2, {{0, 1}}, false},
    {"OtherColumnFails", 2, {{0, 2}}, false, 2, {{0, 1}, {0, 2}}, false},
    {"OtherDirectionFails", 2, {{0, 1}}, true, 2, {{0, 1}, {0, 2}}, false},
    {"UnorderedNotBySorted", 0, {}, false, 2, {{0, 1}}, false},
    {"SortedNotByUnordered", 2, {{0, 1}}, false, 0, {}, false},
};

class PhysicalSatisfaction : public ::testing::TestWithParam<SatisfyCase> {};

TEST_P(PhysicalSatisfaction, RequiredOrderIsPrefixOfDelivered) {
  const SatisfyCase& c = GetParam();
  // Without an order the key is an empty handle, not a key with no columns.
  const XiDbOptPhysicalPropImp required(c.requiredKind ? Key(c.required, c.requiredDescending) : XiDbOptKeyProp(),
                                        c.requiredKind);
  const XiDbOptPhysicalPropImp delivered(c.deliveredKind ? Key(c.delivered) : XiDbOptKeyProp(), c.deliveredKind);
  EXPECT_EQ(required.IsSatisfiedBy(delivered), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicalSatisfaction, ::testing::ValuesIn(kSatisfyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Equality is stricter than satisfaction: a prefix does not equal the longer order, whichever side
// it stands on.
TEST(XiDbOptPhysicalProp, EqualsOnlyTheSameOrder) {
  EXPECT_TRUE(AnyOrder()->Equals(*AnyOrder()));
  EXPECT_TRUE(Sorted({{0, 1}, {1, 2}})->Equals(*Sorted({{0, 1}, {1, 2}})));
  EXPECT_FALSE(Sorted({{0, 1}})->Equals(*Sorted({{0, 1}, {1, 2}})));
  EXPECT_FALSE(Sorted({{0, 1}, {1, 2}})->Equals(*Sorted({{0, 1}})));
  EXPECT_FALSE(Sorted({{0, 1}})->Equals(*AnyOrder()));
  const XiDbOptPhysicalPropImp descending(Key({{0, 1}}, true), XiDbOptPhysicalPropImp::kSorted);
  EXPECT_FALSE(descending.Equals(*Sorted({{0, 1}})));
}

TEST(XiDbOptLogicalProp, ProjectGroupsPositionsByRowAndLeavesTheInput) {
  // Row 0 has columns 0 to 2, row 1 has column 0 only.
  const XiDbOptLogicalProp input = Props(40.0, {{0, 3}, {1, 1}});
  input->SetKey(Key({{0, 0}}));
  input->AddForeignKey(XiDbOptForeignKeyProp(new XiDbOptForeignKeyPropImp()));
  XiDbOptPositionList positions(10);
  // Row 0 is named twice with row 1 between, so the projection has to gather (0,2) and (0,0) into
  // one row.
  AppendPositions(positions, {{0, 2}, {1, 0}, {0, 0}});
  const XiDbOptLogicalProp projected = input->Project(positions);

  EXPECT_EQ(projected->GetCardinality(), 40.0);
  // The projection hands on the key of its input, not a rebuilt one.
  EXPECT_TRUE(projected->GetKey().Equals(input->GetKey()));
  EXPECT_EQ(projected->ForeignKeyCount(), 1);
  ASSERT_EQ(projected->RowCount(), 2);
  const XiDbOptPositionList& row0 = projected->RowAt(0)->GetPositions();
  ASSERT_EQ(row0.Count(), 2);
  // Columns stay in the order they were asked for, 2 before 0, and are not sorted.
  EXPECT_EQ((*row0.SlotAt(0))->GetColumnIndex(), 2);
  EXPECT_EQ((*row0.SlotAt(1))->GetColumnIndex(), 0);
  EXPECT_EQ(projected->RowAt(1)->GetRowIndex(), 1);
  EXPECT_EQ(projected->RowAt(1)->GetPositions().Count(), 1);
  // The projection builds rows of its own; the input still has all its columns.
  EXPECT_EQ(input->RowAt(0)->GetPositions().Count(), 3);
  EXPECT_EQ(input->RowAt(1)->GetPositions().Count(), 1);
}

TEST(XiDbOptLogicalProp, ForeignKeyAtEndsWithAnEmptyHandle) {
  XiDbOptLogicalPropImp props(1.0, 0.0);
  props.AddForeignKey(XiDbOptForeignKeyProp(new XiDbOptForeignKeyPropImp()));
  EXPECT_TRUE(props.GetForeignKeyAt(0));
  // An index past the end gives an empty handle, so a caller can loop until it meets one without
  // asking for the count.
  EXPECT_FALSE(props.GetForeignKeyAt(1));
  EXPECT_FALSE(props.GetForeignKeyAt(-1));
}

TEST(XiDbOptLogicalProp, CoversKeysAndPositionsByRowAndColumn) {
  // Row index 2 sits at place 1 in the list, so a lookup by place instead of by row index would
  // fail here.
  const XiDbOptLogicalProp props = Props(1.0, {{0, 2}, {2, 3}});
  EXPECT_TRUE(props->CoversKey(*Key({{0, 1}, {2, 2}})));
  EXPECT_FALSE(props->CoversKey(*Key({{0, 1}, {1, 0}})));
  // A key without columns is covered by any properties.
  EXPECT_TRUE(props->CoversKey(XiDbOptKeyPropImp()));
  EXPECT_TRUE(props->HasPosition(*Pos(2, 0)));
  // Row 0 has two columns, so column 2 is one past its last.
  EXPECT_FALSE(props->HasPosition(*Pos(0, 2)));
  EXPECT_FALSE(XiDbOptLogicalRowImp().Contains(*Pos(0, 0)));
}

TEST(XiDbOptLogicalProp, TableRowHasOnePositionPerColumn) {
  const Table table = MakeTable("Orders", {"Id", "Customer", "Total"}, 5);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  XiDbOptLogicalPropImp props(5.0, 0.0);
  // The 3 is the row index given to the new row; its place in the list is still 0.
  props.AddTableRow(*row, 3);
  ASSERT_EQ(props.RowCount(), 1);
  EXPECT_EQ(props.RowAt(0)->GetRowIndex(), 3);
  EXPECT_EQ(props.RowAt(0)->GetPositions().Count(), 3);
  EXPECT_TRUE(props.HasPosition(*Pos(3, 2)));
}

TEST(XiDbOptKeyProp, FromAnIndexTakesFieldColumnsInTheStoredAscendingOrder) {
  const Table table = MakeTable("Orders", {"Id", "Customer", "Total"}, 5);
  const XiDbIndex index = MakeIndex(*table, "ByTotal", {"-Total", "Customer"});
  // The key takes its columns in index field order, Total (2) before Customer (1), and puts the
  // given row index 1 into each position.
  const XiDbOptKeyPropImp key(*index, 1);
  ASSERT_EQ(key.Count(), 2);
  EXPECT_TRUE(key.AttrAt(0)->GetPosition()->SamePlace(*Pos(1, 2)));
  EXPECT_FALSE(key.AttrAt(0)->IsDescending()); // the store ignores the declared direction
  EXPECT_TRUE(key.AttrAt(1)->GetPosition()->SamePlace(*Pos(1, 1)));
  EXPECT_FALSE(key.AttrAt(1)->IsDescending());
  const XiDbOptPhysicalPropImp order(*index, 1, XiDbOptPhysicalPropImp::kSorted);
  EXPECT_EQ(order.GetOrder()->Count(), 2);
}

TEST(XiDbOptKeyProp, MatchesPrefixesAndContainment) {
  const XiDbOptKeyProp ab = Key({{0, 1}, {0, 2}});
  XiDbOptPositionList positions(10);
  AppendPositions(positions, {{0, 1}, {0, 2}});
  EXPECT_TRUE(ab->MatchesPositions(positions));
  // An empty position list does not match a key that has a column.
  EXPECT_FALSE(Key({{0, 1}}, true)->MatchesPositions(XiDbOptPositionList(10)));
  positions.Append(Pos(0, 3));
  // Both key columns are still in the list, but the extra position breaks the match: the counts
  // must agree.
  EXPECT_FALSE(ab->MatchesPositions(positions));

  EXPECT_TRUE(Key({{0, 1}})->IsPrefixOf(ab->GetAttrs()));
  EXPECT_FALSE(ab->IsPrefixOf(Key({{0, 1}})->GetAttrs()));
  // A prefix must agree in direction as well as in position.
  EXPECT_FALSE(Key({{0, 1}}, true)->IsPrefixOf(ab->GetAttrs()));

  // Distinct attribute objects in another order.
  EXPECT_TRUE(ab->ContainsAllAttrs(*Key({{0, 2}, {0, 1}})));
  // Containment compares positions and ignores their order, unlike the prefix test above.
  EXPECT_FALSE(ab->ContainsAllAttrs(*Key({{0, 3}})));
  EXPECT_TRUE(ab->ContainsAllAttrs(XiDbOptKeyPropImp()));

  XiDbOptKeyPropImp joined;
  joined.AppendAll(*ab);
  joined.AppendAll(*Key({{1, 0}}));
  EXPECT_EQ(joined.Count(), 3);
  EXPECT_TRUE(joined.AttrAt(0).Equals(ab->AttrAt(0))); // shared, not copied
}

TEST(XiDbOptForeignKeyProp, PairsForeignKeyFieldsWithTheReferencedKey) {
  dbtest::MessageTexts texts;
  // A two-column primary key on the parent.
  const Table parent(new CountedTable("Parent", 3));
  for (const char* field : {"K1", "K2"})
    ASSERT_TRUE(parent->AddField(dbtest::Field(field), true));
  // The fields are added first, since the key names them.
  ASSERT_TRUE(parent->AddKey(dbtest::PrimaryKey(*parent, {"K1", "K2"})));
  // X1 and X2 stand in the child in the reverse of the link's order, at columns 3 and 1, so
  // pairing by table order would give the wrong columns.
  const Table child = MakeTable("Child", {"Id", "X2", "Y", "X1"}, 30);
  const XiDbForeignKey link = Link(*child, {"X1", "X2"}, *parent);

  const XiDbOptForeignKeyPropImp prop(*link, 0, 1);
  ASSERT_EQ(prop.GetReferencingAttrs().Count(), 2);
  // The first attribute is X1 at column 3, following the link's field list.
  EXPECT_TRUE((*prop.GetReferencingAttrs().SlotAt(0))->GetPosition()->SamePlace(*Pos(0, 3)));
  EXPECT_TRUE((*prop.GetReferencedAttrs().SlotAt(1))->GetPosition()->SamePlace(*Pos(1, 1)));

  XiDbOptPositionList a(10);
  XiDbOptPositionList b(10);
  AppendPositions(a, {{0, 1}, {0, 2}, {0, 3}}); // x2, y, x1
  AppendPositions(b, {{1, 0}, {1, 1}});         // k1, k2
  // Covered although a has the extra column y and lists x2 first: each side needs only to contain
  // its key columns, in any order.
  EXPECT_TRUE(prop.IsCoveredBy(a, b));
  XiDbOptPositionList shortB(10);
  AppendPositions(shortB, {{1, 0}});
  // k2 is missing, and part of the referenced key is not enough.
  EXPECT_FALSE(prop.IsCoveredBy(a, shortB));
  // The sides are not interchangeable: the referencing columns must be in the first list.
  EXPECT_FALSE(prop.IsCoveredBy(b, a));
}

TEST(XiDbOptContext, StartsAsGivenAndTakesNewBounds) {
  // A bound of -1 is the infinite cost, so the context starts without a limit.
  XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
  EXPECT_FALSE(context.IsDone());
  EXPECT_EQ(context.GetUpperBound()->GetValue(), -1.0);
  context.SetUpperBound(Cost(4.0));
  context.SetDone(true);
  EXPECT_TRUE(context.IsDone());
  EXPECT_EQ(context.GetUpperBound()->GetValue(), 4.0);
}

} // namespace

// For the exponent 5, binary 101, the result is 3 * 81 = 243, the product of the squarings whose
// bit is set. A negative exponent gives the reciprocal, 1 / 8 for 2 to the -3.
TEST(XiDbOptIntPower, SquaresOverTheBitsOfTheExponent) {
  EXPECT_DOUBLE_EQ(XiDbOptIntPower(3.0, 0), 1.0);
  EXPECT_DOUBLE_EQ(XiDbOptIntPower(3.0, 5), 243.0);
  EXPECT_DOUBLE_EQ(XiDbOptIntPower(2.0, -3), 0.125);
  EXPECT_DOUBLE_EQ(XiDbOptIntPower(10.0, 1), 10.0);
  // The magnitude of INT32_MIN does not fit in an int32_t, so negating the exponent in that type
  // would overflow; the result is 1 / infinity, which is 0.
  EXPECT_DOUBLE_EQ(XiDbOptIntPower(2.0, INT32_MIN), 0.0); // 2^(2^31) overflows to infinity
}

}  // namespace xidboptpropstest
