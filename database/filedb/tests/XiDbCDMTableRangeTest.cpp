// Build 1's table range: the bounds a condition gives the chosen index, the
// residual condition, the index chosen by binding and by wanted order, and
// aggregates streamed in index order or gathered into a cache of groups.
#include "database/filedb/XiDbCDMTableRange.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbKey.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace xidbcdmtablerangetest {

namespace {

using namespace filedbtest;

// None yields an empty condition, Between joins an exclusive lower bound with an inclusive upper
// one, and the others compare the Id with a single number.
enum class Bound { None, AtLeast, Above, AtMost, Below, Equal, Between };

// One row of the bounds table. The second number counts just for Between, and ids must be in
// ascending order because the result is compared as a list. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct BoundCase {
  const char* name;
  Bound bound;
  int32_t value;
  int32_t second;
  std::vector<std::string> ids;
};

// SetUp builds an empty Orders table with two more indexes; a test adds records, makes a range
// through Range or Grouped, and reads it with Ids or Groups. Conditions made by Column are tied to
// the member group, which the arguments must share.
class XiDbCDMTableRangeTest : public FileDbFixture<XiDbCDMDatabaseImp, XiDbCDMTableImp> {
protected:
  //! Orders (Id, Customer, Amount) with the index ByCustomer, which is no key.
  void SetUp() override {
    database = Make();
    XiDbCDMTableImp& orders = Orders();
    XiDbIndex byCustomer(new XiDbIndexImp("ByCustomer", false));
    byCustomer->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders.FindField("Customer"), false)));
    // Both indexes are added before Create, so they are part of the definition the file is made
    // from.
    ASSERT_TRUE(orders.AddIndex(byCustomer));
    XiDbIndex byCustomerAndId(new XiDbIndexImp("ByCustomerAndId", true));
    // The order of the fields matters: with Customer first, the orders of one customer lie
    // together, sorted by Id, and a bound on Id can narrow them.
    for (const char* field : {"Customer", "Id"})
      byCustomerAndId->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders.FindField(field), false)));
    ASSERT_TRUE(orders.AddIndex(byCustomerAndId));
    ASSERT_TRUE(database->Create(Location(), "", "", ""));
    group = XiDbRowGroup(new XiDbRowGroupImp(orders));
  }
  XiDbCDMTableImp& Orders() { return TableOf(*database, "Orders"); }
  // Each inner list is read as Id, Customer, Amount and needs these three numbers.
  void AddOrders(std::vector<std::vector<int32_t>> orders) {
    ASSERT_TRUE(database->BeginTransaction(false));
    for (const std::vector<int32_t>& order : orders)
      ASSERT_TRUE(Orders().InsertRow(*Row(Orders(), {Long(order[0]), Long(order[1]), XiValue::InitFromDouble(order[2])}), true));
    ASSERT_TRUE(database->CommitTransaction(true));
  }
  // Customer 1 has orders 2 and 5 (20 each), customer 2 has 1 and 3 (10 each), customer 3 has 4
  // (40). The amounts are not adjacent in Id order, which the test of cached groups relies on.
  void AddSample() { AddOrders({{1, 2, 10}, {2, 1, 20}, {3, 2, 10}, {4, 3, 40}, {5, 1, 20}}); }
  XiExpr Column(int32_t position) { return group->GetMainRow()->GetColumn(position).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  XiDbRange Range(const XiExpr& condition) {
    // The arguments are local and gone when the caller reads the range, so the range has to keep
    // what it needs from them.
    XiDbRangeArgumentsImp arguments(condition, group);
    return Orders().MakeRange(arguments);
  }
  // Group fields are columns of Orders. Each aggregate is a pair of kind and column, where a
  // negative column means no argument, as for a count of records. The delivered record has the
  // group columns first, then the aggregates in the order given.
  XiDbRange Grouped(const XiExpr& condition, std::vector<int32_t> groupFields,
                    std::vector<std::pair<int32_t, int32_t>> aggregates) {
    XiDbRangeArgumentsImp arguments(condition, group);
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (int32_t field : groupFields)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, field, false)));
    XiDbAggregateList list(new XiDbAggregateListImp());
    int32_t number = 0;
    for (const auto& [kind, field] : aggregates) {
      const XiExpr argument = field < 0 ? XiExpr() : Column(field);
      const std::string name = "A" + std::to_string(number++);
      list->Add(XiDbAggregate(new XiDbAggregateImp(name.c_str(), kind, argument, argument, false)));
    }
    arguments.SetGrouping(order, list);
    return Orders().MakeRange(arguments);
  }
  //! Column 0 of every record the range delivers.
  std::vector<std::string> Ids(XiDbRangeImp& range) {
    // Each call starts over with First, so a range can be read more than once.
    XiDbRow row = XiDbRowImp::MakeForTable(Orders());
    std::vector<std::string> ids;
    for (bool found = range.First(*row); found; found = range.Next(*row))
      ids.push_back(At(*row, 0));
    return ids;
  }
  //! Column i as text, numbers without a format ("22.5").
  static std::string Plain(const XiDbRowImp& row, int32_t index) {
    const XiValue value = row.ColumnAt(index)->GetValue();
    if (!value || value->IsNull())
      return "null";
    const XiTypeCode code = value->GetTypeCode();
    // Just floating-point values need their own text; others go through At.
    if (code != XiTypeCode::Double && code != XiTypeCode::Float)
      return At(row, index);
    char text[32];
    // With %g a whole number loses its fraction, so a sum of 90.0 reads "90", while an average of
    // 22.5 stays "22.5".
    std::snprintf(text, sizeof text, "%g", value.AsDouble());
    return text;
  }
  //! Every delivered aggregate record, its columns joined by ' '.
  std::vector<std::string> Groups(XiDbRangeImp& range, int32_t columns) {
    // The row is copied from the range's result row because an aggregate record has other columns
    // than the table.
    XiDbRow row = XiDbRowImp::MakeCopy(*range.GetResultRow());
    std::vector<std::string> groups;
    for (bool found = range.First(*row); found; found = range.Next(*row)) {
      std::string text;
      for (int32_t index = 0; index < columns; ++index)
        text += (index ? " " : "") + Plain(*row, index);
      groups.push_back(text);
    }
    return groups;
  }

  // Declared before group, so the row group is released before the database whose table it was
  // made for.
  XiHandle<XiDbCDMDatabaseImp> database;
  XiDbRowGroup group;
};

class XiDbCDMTableRangeBoundsTest : public XiDbCDMTableRangeTest,
                                    public ::testing::WithParamInterface<BoundCase> {
protected:
  // Builds the condition on Id, the column of the key. Between with 1 and 4 becomes Id > 1 and Id
  // <= 4, which delivers 2, 3 and 4.
  XiExpr Condition(const BoundCase& c) {
    const XiExpr id = Column(0);
    switch (c.bound) {
    case Bound::None: return XiExpr();
    case Bound::AtLeast: return id.MakeGreaterOrEqual(Number(c.value));
    case Bound::Above: return id.MakeGreater(Number(c.value));
    case Bound::AtMost: return id.MakeLessOrEqual(Number(c.value));
    case Bound::Below: return id.MakeLess(Number(c.value));
    case Bound::Equal: return id.MakeEqual(Number(c.value));
    case Bound::Between: return id.MakeGreater(Number(c.value)).MakeAnd(id.MakeLessOrEqual(Number(c.second)));
    }
    // Reached just for a value that is none of the enumerators, as each of those returns inside
    // the switch.
    return XiExpr();
  }
};

const BoundCase kBoundCases[] = {
    {"Every", Bound::None, 0, 0, {"1", "2", "3", "4", "5"}},
    {"AtLeast", Bound::AtLeast, 3, 0, {"3", "4", "5"}},
    {"Above", Bound::Above, 3, 0, {"4", "5"}},
    {"AtMost", Bound::AtMost, 3, 0, {"1", "2", "3"}},
    {"Below", Bound::Below, 3, 0, {"1", "2"}},
    {"Equal", Bound::Equal, 4, 0, {"4"}},
    {"Between", Bound::Between, 1, 4, {"2", "3", "4"}},
    {"NoneEqual", Bound::Equal, 9, 0, {}},
};

TEST_P(XiDbCDMTableRangeBoundsTest, DeliversAscendingKeyOrderWithinTheBounds) {
  AddSample();
  const XiDbRange range = Range(Condition(GetParam()));
  EXPECT_EQ(range->GetSortOrder()->ColumnCount(), 1);
  // The bounds of the index take in the whole condition, so no record has to be tested after it is
  // read.
  EXPECT_FALSE(range->HasResidualCondition());
  EXPECT_EQ(Ids(*range), GetParam().ids);
  XiDbRow row = XiDbRowImp::MakeForTable(Orders());
  EXPECT_FALSE(range->Next(*row));
  // Counting works after the range was read to its end, so it does not depend on the position.
  EXPECT_EQ(range->Count(false), static_cast<int32_t>(GetParam().ids.size()));
}

INSTANTIATE_TEST_SUITE_P(Bounds, XiDbCDMTableRangeBoundsTest, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbCDMTableRangeTest, TheResidualConditionSkipsRecordsAndMakesTheQuickCountUnknown) {
  AddSample();
  // Id >= 2 bounds the key, but no index has Amount, so Amount > 15 is left to test on each
  // record. Of orders 2 to 5, order 3 with amount 10 is dropped.
  const XiDbRange range = Range(Column(0).MakeGreaterOrEqual(Number(2)).MakeAnd(Column(2).MakeGreater(Number(15))));
  EXPECT_TRUE(range->HasResidualCondition());
  EXPECT_EQ(range->Count(true), -1);
  EXPECT_EQ(Ids(*range), (std::vector<std::string>{"2", "4", "5"}));
  EXPECT_EQ(range->Count(false), 3);
  // Without a condition the quick count is known: 5.
  EXPECT_EQ(Range(XiExpr())->Count(true), 5);
}

TEST_F(XiDbCDMTableRangeTest, AnIndexThatIsNoKeyIsSearchedByItsCompositeKeyNumber) {
  AddSample();
  auto* range = new XiDbCDMTableRangeImp(Orders(), *XiDbRangeArguments(new XiDbRangeArgumentsImp(Column(1).MakeEqual(Number(1)), group)));
  // The handle keeps the range alive; the plain pointer is there to ask for the chosen index.
  const XiDbRange handle(range);
  ASSERT_TRUE(range->GetChosenIndex());
  // ByCustomerAndId begins with Customer too, but with that field alone bound the choice is
  // ByCustomer.
  EXPECT_EQ(range->GetChosenIndex()->GetName().GetText(), std::string("ByCustomer"));
  std::vector<std::string> ids = Ids(*range);
  // Both records have customer 1, and the test does not depend on which of two equal index entries
  // comes first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "5"}));
}

TEST_F(XiDbCDMTableRangeTest, AnEqualityAndARangeBindTwoFieldsAndTheUpperBoundEndsTheRange) {
  AddSample();
  const XiExpr customer = Column(1);
  const XiExpr id = Column(0);
  struct Case {
    XiExpr condition;
    std::vector<std::string> ids;
  };
  // ByCustomerAndId holds (1,2), (1,5), (2,1), (2,3), (3,4). Customer = 2 with Id >= 1 starts at
  // (2,1) and must end before (3,4), although 4 also meets the bound on Id. Customer = 1 with Id <
  // 5 must end before (1,5).
  const Case cases[] = {
      {customer.MakeEqual(Number(1)).MakeAnd(id.MakeGreater(Number(2))), {"5"}},
      {customer.MakeEqual(Number(2)).MakeAnd(id.MakeGreaterOrEqual(Number(1))), {"1", "3"}},
      {customer.MakeEqual(Number(1)).MakeAnd(id.MakeLess(Number(5))), {"2"}},
      {customer.MakeEqual(Number(3)).MakeAnd(id.MakeEqual(Number(4))), {"4"}},
  };
  for (const Case& c : cases) {
    auto* range = new XiDbCDMTableRangeImp(Orders(), *XiDbRangeArguments(new XiDbRangeArgumentsImp(c.condition, group)));
    const XiDbRange handle(range);
    EXPECT_EQ(range->GetChosenIndex()->GetName().GetText(), std::string("ByCustomerAndId"));
    EXPECT_FALSE(range->HasResidualCondition());
    EXPECT_EQ(Ids(*range), c.ids);
  }
}

TEST_F(XiDbCDMTableRangeTest, AClosedDatabaseIsReportedAndDeliversNothing) {
  AddSample();
  const XiDbRange range = Range(XiExpr());
  // The range was made while the database was open, so it is the reading that must notice the
  // closing. The quick count then gives -1 for unknown, not 0.
  ASSERT_TRUE(database->Close(false));
  XiDbRow row = XiDbRowImp::MakeForTable(Orders());
  EXPECT_FALSE(range->First(*row));
  EXPECT_EQ(range->Count(true), -1);
}

TEST_F(XiDbCDMTableRangeTest, CountOverAnEmptyTableDeliversNoRecordButCountsOne) {
  const XiDbRange range = Grouped(XiExpr(), {}, {{XiDbAggregateImp::kCount, -1}});
  ASSERT_TRUE(range->GetResultRow());
  XiDbRow row = XiDbRowImp::MakeCopy(*range->GetResultRow());
  EXPECT_FALSE(range->First(*row));
  // The quick count is 1 although First has just returned false, so it is no promise that a record
  // can be read.
  EXPECT_EQ(range->Count(true), 1);
}

TEST_F(XiDbCDMTableRangeTest, AggregatesWithoutGroupsCoverEveryRecordInTheBounds) {
  AddSample();
  const XiDbRange range = Grouped(Column(0).MakeGreaterOrEqual(Number(2)), {},
                                  {{XiDbAggregateImp::kCount, -1}, {XiDbAggregateImp::kSum, 2},
                                   {XiDbAggregateImp::kMinimum, 1}, {XiDbAggregateImp::kMaximum, 2},
                                   {XiDbAggregateImp::kAverage, 2}});
  // Orders 2 to 5 have amounts 20, 10, 40 and 20: count 4, sum 90, lowest customer 1, highest
  // amount 40, average 90 / 4 = 22.5.
  EXPECT_EQ(Groups(*range, 5), (std::vector<std::string>{"4 90 1 40 22.5"}));
}

TEST_F(XiDbCDMTableRangeTest, GroupsInIndexOrderAreStreamed) {
  AddSample();
  const XiDbRange handle = Grouped(XiExpr(), {1}, {{XiDbAggregateImp::kSum, 2}, {XiDbAggregateImp::kCount, -1}});
  auto* range = static_cast<XiDbCDMTableRangeImp*>(handle.Get());
  // ByCustomer delivers the orders of a customer one after another, so a group is complete when
  // the customer changes and no cache is needed.
  EXPECT_FALSE(range->CachesGroups());
  EXPECT_EQ(range->GetChosenIndex()->GetName().GetText(), std::string("ByCustomer"));
  EXPECT_EQ(Groups(*range, 3), (std::vector<std::string>{"1 40 2", "2 20 2", "3 40 1"}));
  // How many groups there are shows just by reading through, hence unknown.
  EXPECT_EQ(range->Count(true), -1);
}

TEST_F(XiDbCDMTableRangeTest, GroupsOutOfIndexOrderAreCachedAndAnAverageOfOneKeepsItsSum) {
  AddSample();
  const XiDbRange handle = Grouped(XiExpr(), {2}, {{XiDbAggregateImp::kAverage, 1}, {XiDbAggregateImp::kMinimum, 0},
                                                   {XiDbAggregateImp::kMaximum, 0}});
  auto* range = static_cast<XiDbCDMTableRangeImp*>(handle.Get());
  // No index is sorted by Amount. In Id order the amounts run 10, 20, 10, 40, 20, so a group can
  // go on after another has begun, and the groups have to be gathered first.
  EXPECT_TRUE(range->CachesGroups());
  // With the groups in the cache even the quick count is known.
  EXPECT_EQ(range->Count(true), 3);
  // Amount 10 gathers orders 1 and 3, both of customer 2: average 2, lowest Id 1, highest 3.
  // Amount 40 has order 4 alone, so its average is that order's customer, 3. The groups come out
  // in ascending order of amount.
  EXPECT_EQ(Groups(*range, 4), (std::vector<std::string>{"10 2 1 3", "20 1 2 5", "40 3 4 4"}));
}

} // namespace

}  // namespace xidbcdmtablerangetest
