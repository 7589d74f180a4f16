#include "database/optimizer/XiDbOptPhysicalOps.h"

#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace xidboptphysicalopstest {

using namespace opttest;

namespace {

XiDbOptLogicalPropList List(std::vector<XiDbOptLogicalProp> props) {
  XiDbOptLogicalPropList list(10);
  for (const XiDbOptLogicalProp& p : props)
    list.Append(p);
  return list;
}

class PhysicalOps : public SearchFixture {};

TEST_F(PhysicalOps, LocalCosts) {
  const XiDbOptLogicalProp own = Props(50.0);
  const XiDbOptLogicalPropList inputs = List({Props(1000.0), Props(20.0)});
  const XiDbTable orders(tables_[0].Get());
  EXPECT_DOUBLE_EQ(XiDbOptFileScanOpImp(orders, 0, 0).GetLocalCost(own, inputs)->GetValue(), 50 * (5e-05 + 0.03));
  EXPECT_DOUBLE_EQ(XiDbOptIndexedFilterOpImp().GetLocalCost(own, inputs)->GetValue(), 50 * (2e-05 + 0.03));
  EXPECT_DOUBLE_EQ(XiDbOptFilterOpImp().GetLocalCost(own, inputs)->GetValue(), 1000 * (2e-05 + 0.03));
  EXPECT_DOUBLE_EQ(XiDbOptPhysicalProjectOpImp().GetLocalCost(own, inputs)->GetValue(), 50 * 2e-05);
  EXPECT_DOUBLE_EQ(XiDbOptHashDuplicatesOpImp().GetLocalCost(own, inputs)->GetValue(), 1000 * 6e-05);
  EXPECT_DOUBLE_EQ(XiDbOptQSortOpImp().GetLocalCost(own, inputs)->GetValue(), 2 * 50 * std::log2(50.0) * 6e-05);
  // A sort of one row or none costs nothing.
  EXPECT_DOUBLE_EQ(XiDbOptQSortOpImp().GetLocalCost(Props(0.0), inputs)->GetValue(), 0.0);
  const XiDbOptCost loops = XiDbOptLoopsJoinOpImp().GetLocalCost(own, inputs);
  EXPECT_DOUBLE_EQ(loops->GetValue(), 1000 * 20 * 2e-05 + 50 * 2e-05);
  EXPECT_TRUE(loops->IsPerOuterRow());
  EXPECT_FALSE(XiDbOptFilterOpImp().GetLocalCost(own, inputs)->IsPerOuterRow());
}

TEST_F(PhysicalOps, JoinCosts) {
  // Two inputs of 1000 rows and a result of 50: the loops join's input 1 is
  // charged once per row of input 0 on top of its own cost.
  const XiDbOptLogicalPropList thousands = List({Props(1000.0), Props(1000.0)});
  EXPECT_DOUBLE_EQ(XiDbOptLoopsJoinOpImp().GetLocalCost(Props(50.0), thousands)->GetValue(), 20.001);
  const XiDbOptCost merge = XiDbOptMergeJoinOpImp().GetLocalCost(Props(50.0), thousands);
  EXPECT_DOUBLE_EQ(merge->GetValue(), 0.041);
  EXPECT_FALSE(merge->IsPerOuterRow());
  // An index join into 250 records from 2 outer rows, 10 in the result:
  // 3 index pages lowered to the 2 probes, 10 records read.
  const Table inner = MakeTable("Inner", {"Id"}, 250);
  const XiDbOptLoopsIndexJoinOpImp probe(XiDbTable(inner.Get()), 1, inner->IndexAt(0), XiDbOptPositionList(10),
                                         XiDbOptPositionList(10), false);
  EXPECT_NEAR(probe.GetLocalCost(Props(10.0), List({Props(2.0)}))->GetValue(), 0.3627, 1e-12);
  // An inner table of unknown size adds no reads.
  const Table unknown = MakeTable("Unknown", {"Id"}, -1);
  const XiDbOptLoopsIndexJoinOpImp blind(XiDbTable(unknown.Get()), 1, unknown->IndexAt(0), XiDbOptPositionList(10),
                                         XiDbOptPositionList(10), false);
  EXPECT_DOUBLE_EQ(blind.GetLocalCost(Props(10.0), List({Props(2.0)}))->GetValue(), 10 * 7e-05 + 2 * 0.001);
}

// The merge join delivers its rows in the ascending order of the outer
// input's join columns. Mended: the order of either side's columns was
// claimed in any direction, yet an outer join's inner columns are null on
// its unmatched rows and nothing comes out descending.
struct MergeOrder {
  const char* name;
  int32_t kind;
  std::vector<std::pair<int32_t, int32_t>> order;
  bool descending;
  bool possible;
};

const MergeOrder kMergeOrders[] = {
    {"InnerOnTheLeftColumns", XiDbOptEqJoinOpImp::kInner, {{0, 1}}, false, true},
    {"InnerOnTheRightColumns", XiDbOptEqJoinOpImp::kInner, {{1, 0}}, false, true},
    {"KeepLeftOnTheLeftColumns", XiDbOptEqJoinOpImp::kKeepLeft, {{0, 1}}, false, true},
    {"KeepLeftOnTheRightColumns", XiDbOptEqJoinOpImp::kKeepLeft, {{1, 0}}, false, false},
    {"KeepRightOnTheRightColumns", XiDbOptEqJoinOpImp::kKeepRight, {{1, 0}}, false, true},
    {"KeepRightOnTheLeftColumns", XiDbOptEqJoinOpImp::kKeepRight, {{0, 1}}, false, false},
    {"Descending", XiDbOptEqJoinOpImp::kInner, {{0, 1}}, true, false},
    {"AnotherColumn", XiDbOptEqJoinOpImp::kInner, {{0, 2}}, false, false},
    {"MoreColumns", XiDbOptEqJoinOpImp::kInner, {{0, 1}, {0, 2}}, false, false},
};

class MergeOrders : public PhysicalOps, public ::testing::WithParamInterface<MergeOrder> {};

TEST_P(MergeOrders, AnOrderIsMetOnlyWhereTheOutputHasIt) {
  const MergeOrder& c = GetParam();
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}});
  AppendPositions(right, {{1, 0}});
  const XiDbOptMergeJoinOpImp join(left, right, c.kind);
  const XiDbOptPhysicalProp required(new XiDbOptPhysicalPropImp(Key(c.order, c.descending), XiDbOptPhysicalPropImp::kSorted));
  bool possible = !c.possible;
  const XiDbOptPhysicalProp input = join.GetInputRequirement(required, Props(10.0, {{1, 2}}), 1, possible);
  EXPECT_EQ(possible, c.possible);
  if (c.possible) { // whatever was asked, each input is sorted on its own join columns
    EXPECT_TRUE(input->Equals(*Sorted({{1, 0}})));
  }
  // Without an order asked both inputs are still sorted.
  EXPECT_TRUE(join.GetInputRequirement(AnyOrder(), Props(10.0), 0, possible)->Equals(*Sorted({{0, 1}})));
  EXPECT_TRUE(possible);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeOrders, ::testing::ValuesIn(kMergeOrders),
                         [](const ::testing::TestParamInfo<MergeOrder>& info) { return std::string(info.param.name); });

TEST_F(PhysicalOps, JoinOperatorsCompareTheirFields) {
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}});
  AppendPositions(right, {{1, 0}});
  const XiDbOptMergeJoinOpImp merge(left, right, XiDbOptEqJoinOpImp::kInner);
  EXPECT_TRUE(merge.Equals(*merge.Clone()));
  EXPECT_FALSE(merge.Equals(XiDbOptMergeJoinOpImp(left, right, XiDbOptEqJoinOpImp::kKeepLeft)));
  EXPECT_EQ(merge.GetHash(), 179u);
  EXPECT_TRUE(merge.GetDeliveredOrder()->Equals(*Sorted({{0, 1}, {1, 0}})));
  const XiDbTable customers(tables_[1].Get());
  const XiDbOptLoopsIndexJoinOpImp probe(customers, 1, customers->IndexAt(0), left, right, true);
  const XiDbOptOp copy = probe.Clone();
  EXPECT_TRUE(probe.Equals(*copy));
  EXPECT_TRUE(static_cast<const XiDbOptLoopsIndexJoinOpImp&>(*copy).IsOuterJoin());
  // The outer flag and the row index are not compared.
  EXPECT_TRUE(probe.Equals(XiDbOptLoopsIndexJoinOpImp(customers, 2, customers->IndexAt(0), left, right, false)));
  EXPECT_FALSE(probe.Equals(XiDbOptLoopsIndexJoinOpImp(customers, 1, customers->IndexAt(0), right, left, true)));
  EXPECT_EQ(probe.GetHash(), XiDbOptHash(1, 167));
  EXPECT_FALSE(probe.GetDeliveredOrder());
  bool possible = false;
  const XiDbOptPhysicalProp passed = probe.GetInputRequirement(Sorted({{0, 2}}), Props(10.0, {{0, 3}}), 0, possible);
  EXPECT_TRUE(possible);
  ASSERT_TRUE(passed);
  EXPECT_TRUE(passed->Equals(*Sorted({{0, 2}})));
  (void)probe.GetInputRequirement(Sorted({{1, 1}}), Props(10.0, {{0, 3}}), 0, possible);
  EXPECT_FALSE(possible); // the inner table's columns are no input's
}

TEST_F(PhysicalOps, ASortIsImpossibleWithoutAnOrderAndNeedsTheColumns) {
  const XiDbOptQSortOpImp sort;
  bool possible = true;
  EXPECT_FALSE(sort.GetInputRequirement(AnyOrder(), Props(10.0, {{0, 3}}), 0, possible));
  EXPECT_FALSE(possible);
  const XiDbOptPhysicalProp input = sort.GetInputRequirement(Sorted({{0, 2}}), Props(10.0, {{0, 3}}), 0, possible);
  EXPECT_TRUE(possible);
  EXPECT_EQ(input->GetKind(), XiDbOptPhysicalPropImp::kAnyOrder);
  (void)sort.GetInputRequirement(Sorted({{1, 0}}), Props(10.0, {{0, 3}}), 0, possible);
  EXPECT_FALSE(possible);
}

TEST_F(PhysicalOps, OrdersPassThroughWhereTheInputCarriesThem) {
  const XiDbOptPhysicalProp byTotal = Sorted({{0, 2}});
  const XiDbOptLogicalProp orders = Props(10.0, {{0, 3}});
  const XiDbOptLogicalProp customers = Props(10.0, {{1, 2}});
  bool possible = false;
  EXPECT_TRUE(XiDbOptFilterOpImp().GetInputRequirement(byTotal, orders, 0, possible).Equals(byTotal));
  EXPECT_TRUE(possible);
  EXPECT_EQ(XiDbOptFilterOpImp().GetInputRequirement(byTotal, orders, 1, possible)->GetKind(), 0);
  EXPECT_TRUE(possible);
  (void)XiDbOptPhysicalProjectOpImp().GetInputRequirement(byTotal, customers, 0, possible);
  EXPECT_FALSE(possible);
  EXPECT_TRUE(XiDbOptLoopsJoinOpImp().GetInputRequirement(byTotal, orders, 0, possible).Equals(byTotal));
  EXPECT_EQ(XiDbOptLoopsJoinOpImp().GetInputRequirement(byTotal, customers, 1, possible)->GetKind(), 0);
  EXPECT_TRUE(possible);
  // Duplicate removal passes any order on without looking.
  EXPECT_TRUE(XiDbOptHashDuplicatesOpImp().GetInputRequirement(byTotal, customers, 0, possible).Equals(byTotal));
  EXPECT_TRUE(possible);
  // Mended: the memory aggregate passed it on too, yet delivers its groups in
  // group order whatever its input's: it asks no order of its input, and
  // meets only a leading part of its group columns.
  EXPECT_EQ(XiDbOptMemoryAggregateOpImp().GetInputRequirement(byTotal, customers, 0, possible)->GetKind(), 0);
  EXPECT_FALSE(possible);
  XiDbSortOrder byFirst(new XiDbSortOrderImp());
  byFirst->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 1, false)));
  const XiDbOptMemoryAggregateOpImp grouped(byFirst, XiDbAggregateList());
  EXPECT_EQ(grouped.GetInputRequirement(Sorted({{0, 0}}), customers, 0, possible)->GetKind(), 0);
  EXPECT_TRUE(possible);
  EXPECT_TRUE(grouped.GetDeliveredOrder()->Equals(*Sorted({{0, 0}})));
}

// Fault mended: a join keeping the right input's rows runs that input as its
// outer one, yet passed a required order on to its left input, so a plan
// could claim an order its records do not come in.
TEST_F(PhysicalOps, AJoinKeepingTheRightRowsPassesNoOrderOn) {
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}});
  AppendPositions(right, {{1, 0}});
  const XiDbOptLoopsJoinOpImp join(left, right, XiDbOptEqJoinOpImp::kKeepRight);
  bool possible = true;
  EXPECT_FALSE(join.GetInputRequirement(Sorted({{0, 2}}), Props(10.0, {{0, 3}}), 0, possible));
  EXPECT_FALSE(possible);
  EXPECT_EQ(join.GetInputRequirement(AnyOrder(), Props(10.0, {{0, 3}}), 0, possible)->GetKind(), 0);
  EXPECT_TRUE(possible);
}

TEST_F(PhysicalOps, ReadsDeliverTheOrderOfTheirIndex) {
  AddIndex(*tables_[2], "ByQtyOrder", {"-Qty", "Order"});
  const XiDbTable items(tables_[2].Get());
  const XiDbOptPhysicalProp delivered = XiDbOptFileScanOpImp(items, 2, 1).GetDeliveredOrder();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->GetKind(), XiDbOptPhysicalPropImp::kSorted);
  ASSERT_EQ(delivered->GetOrder()->Count(), 2);
  EXPECT_TRUE(delivered->GetOrder()->AttrAt(0)->GetPosition()->SamePlace(*Pos(2, 2)));
  EXPECT_FALSE(delivered->GetOrder()->AttrAt(0)->IsDescending()); // as the store orders a descending field
  EXPECT_FALSE(XiDbOptFileScanOpImp(items, 2, 5).GetDeliveredOrder());
  const XiDbOptPlanIndex planIndex(new XiDbOptPlanIndexImp(items->IndexAt(0)));
  EXPECT_TRUE(XiDbOptIndexedFilterOpImp(items, 2, planIndex).GetDeliveredOrder()->Equals(*Sorted({{2, 0}})));
  EXPECT_FALSE(XiDbOptFilterOpImp().GetDeliveredOrder());
}

TEST_F(PhysicalOps, ClonesShareWhatTheyReferTo) {
  XiDbOptPositionList columns(10);
  AppendPositions(columns, {{0, 1}});
  const XiDbOptOp project = XiDbOptPhysicalProjectOpImp(columns).Clone();
  EXPECT_TRUE(static_cast<const XiDbOptPhysicalProjectOpImp&>(*project).GetColumns().SlotAt(0)->Equals(*columns.SlotAt(0)));
  const XiDbOptFileScanOpImp scan(XiDbTable(tables_[0].Get()), 0, 0);
  const XiDbOptOp copy = scan.Clone();
  EXPECT_TRUE(static_cast<const XiDbOptFileScanOpImp&>(*copy).GetTable().Equals(scan.GetTable()));
  EXPECT_TRUE(scan.Equals(*copy));
  EXPECT_FALSE(scan.Equals(XiDbOptFileScanOpImp(XiDbTable(tables_[0].Get()), 0, 1)));
  EXPECT_EQ(copy->ReferenceCount(), 1);
}

// A clone holds the same objects, not copies: the table, the plan index
// and the attribute a plan built from either operator reads are one.
TEST_F(PhysicalOps, ClonesOfReadsAndItemsHoldTheSameObjects) {
  const XiDbTable orders(tables_[0].Get());
  const XiDbOptGetOpImp get(orders, 0, group_);
  const XiDbOptOp getCopy = get.Clone();
  EXPECT_EQ(static_cast<const XiDbOptGetOpImp&>(*getCopy).GetTable().Get(), orders.Get());
  const XiDbOptPlanIndex plan(new XiDbOptPlanIndexImp(orders->IndexAt(0)));
  const XiDbOptIndexedFilterOpImp filter(orders, 0, plan);
  const XiDbOptOp filterCopy = filter.Clone();
  const auto& copied = static_cast<const XiDbOptIndexedFilterOpImp&>(*filterCopy);
  EXPECT_EQ(copied.GetPlanIndex().Get(), plan.Get());
  EXPECT_EQ(copied.GetTable().Get(), orders.Get());
  const XiDbOptAttributeOpImp attribute(Pos(0, 2));
  const XiDbOptOp attributeCopy = attribute.Clone();
  EXPECT_EQ(static_cast<const XiDbOptAttributeOpImp&>(*attributeCopy).GetPosition().Get(),
            attribute.GetPosition().Get());
}

TEST_F(PhysicalOps, TraceLines) {
  XiDbOptPositionList left(10);
  XiDbOptPositionList right(10);
  AppendPositions(left, {{0, 1}});
  AppendPositions(right, {{1, 0}});
  TraceLines lines;
  XiDbOptFileScanOpImp(XiDbTable(tables_[0].Get()), 0, 0).Trace(0);
  XiDbOptIndexedFilterOpImp(XiDbTable(tables_[0].Get()), 0, XiDbOptPlanIndex()).Trace(1);
  XiDbOptFilterOpImp().Trace(0);
  XiDbOptQSortOpImp().Trace(0);
  XiDbOptPhysicalProjectOpImp(left).Trace(0);
  XiDbOptHashDuplicatesOpImp().Trace(0);
  XiDbOptLoopsJoinOpImp(left, right, XiDbOptEqJoinOpImp::kInner).Trace(0);
  XiDbOptMemoryAggregateOpImp().Trace(0);
  XiDbOptMergeJoinOpImp(left, right, XiDbOptEqJoinOpImp::kInner).Trace(0);
  XiDbOptLoopsIndexJoinOpImp(XiDbTable(tables_[1].Get()), 1, tables_[1]->IndexAt(0), left, right, false).Trace(1);
  EXPECT_EQ(TraceLines::Lines(),
            (std::vector<std::string>{"FileScan[Orders,0,Primary]", "  IndexedFilter[Orders,0]", "Filter[]", "Sort[]",
                                      "Project[(0,1)]", "HashDuplicates[]", "LoopsJoin[(0,1)=(1,0) ]",
                                      "MemoryAggregate[]", "MergeJoin[(0,1)=(1,0) ]",
                                      "  LoopsIndexJoin[(0,1)=(1,0) ,Customers,1]"}));
}

} // namespace

}  // namespace xidboptphysicalopstest
