// The leaf pipes on a real file database: the index scan in index order and
// rewound without a second search, the indexed filter over every shape of
// range, the equality prefix held on every record, and their plan lines.
#include "database/pipes/XiDbIndexScanPipe.h"

#include "database/pipes/XiDbPipesInternal.h"
#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xidbindexscanpipetest {

namespace {

using namespace pipetest;

// Five rows whose Id order and K order differ: by K the Ids run 4 2 3 5 1, with the null K of Id 4
// first. The expected texts of the scan tests below come from these rows.
class IndexScanPipe : public PipeFixture {
protected:
  IndexScanPipe() {
    EXPECT_TRUE(Insert(*left, {{1, 30, "c"}, {2, 10, "a"}, {3, 20, "b"}, {4, std::nullopt, "n"}, {5, 25, "B"}}));
  }
};

// The null K comes before 10, as nulls sort first. The same rows read through Primary come in Id
// order, so the order is the index's and not that of insertion or of K.
TEST_F(IndexScanPipe, DeliversEveryRecordInIndexOrderSmallestFirst) {
  XiDbPipe scan = Scan(left, 0, "ByK");
  EXPECT_EQ(Read(*scan, {{0, 1}, {0, 2}}), "null-n 10-a 20-b 25-B 30-c");
  EXPECT_EQ(scan->GetRecordCount(), 5);
  XiDbPipe byId = Scan(left, 0, "Primary");
  EXPECT_EQ(Read(*byId, {{0, 0}}), "1 2 3 4 5");
}

// Id 6 is committed between the two reads of one pipe. The pipe searches once and afterwards only
// rewinds, so neither its records nor its count may take in the new row, although a new pipe would
// deliver it.
TEST_F(IndexScanPipe, SecondFirstRewindsOverTheFirstSearch) {
  XiDbPipe scan = Scan(left, 0, "Primary");
  EXPECT_EQ(Read(*scan, {{0, 0}}), "1 2 3 4 5");
  ASSERT_TRUE(Insert(*left, {{6, 5, "e"}}));
  EXPECT_EQ(Read(*scan, {{0, 0}}), "1 2 3 4 5");
  EXPECT_EQ(scan->GetRecordCount(), 5);
}

// After an empty search the count is a known 0, not the -1 of a pipe that cannot tell, and a
// restart must give an empty record again.
TEST_F(IndexScanPipe, EmptyTableGivesNoRecordAndCountZero) {
  XiDbPipe scan = Scan(right, 1, "ByK");
  XiDbRecord record;
  EXPECT_FALSE(scan->First(record));
  EXPECT_EQ(scan->GetRecordCount(), 0);
  EXPECT_FALSE(scan->First(record));
}

// The pipe is built while the database is open and meets the closed one only in First, which must
// answer with an empty record.
TEST_F(IndexScanPipe, TableThatCannotOpenGivesNoRecord) {
  XiDbPipe scan = Scan(left, 0, "ByK");
  ASSERT_TRUE(database->Close(true));
  XiDbRecord record;
  EXPECT_FALSE(scan->First(record));
}

// Table position 1 is not this scan's, so announcing its column adds nothing. K of position 0 was
// never announced and therefore has no variable at all, which ValueAt shows as "none", unlike the
// "null" of a stored null.
TEST_F(IndexScanPipe, WantedColumnsOfOtherPositionsAndRepeatsAreIgnored) {
  XiDbPipe scan = Scan(left, 0, "Primary");
  scan->AddWantedColumn(opttest::Pos(1, 2));
  scan->AddWantedColumn(opttest::Pos(0, 2));
  scan->AddWantedColumn(opttest::Pos(0, 2));
  XiDbRecord record;
  ASSERT_TRUE(scan->First(record));
  EXPECT_EQ(ValueAt(*record, 0, 2), "c");
  EXPECT_EQ(ValueAt(*record, 0, 1), "none");
  EXPECT_EQ(ValueAt(*record, 1, 2), "none");
}

// RecordAt also moves the place from which Previous goes on: after RecordAt(3), which is Id 4,
// Previous gives Id 3. Both ends are tried as well: Previous from index 0 and RecordAt(5), one
// past the last of five records, are empty.
TEST_F(IndexScanPipe, RandomAccessWalksBackwardsFromTheLast) {
  XiDbPipe scan = Scan(left, 0, "Primary");
  scan->AddWantedColumn(opttest::Pos(0, 0));
  // It says so, so that a range over it positions without fetching every record.
  EXPECT_TRUE(scan->IsRandomAccess());
  XiDbRecord record;
  ASSERT_TRUE(scan->Last(record));
  EXPECT_EQ(ValueAt(*record, 0, 0), "5");
  ASSERT_TRUE(scan->Previous(record));
  EXPECT_EQ(ValueAt(*record, 0, 0), "4");
  ASSERT_TRUE(scan->RecordAt(3, record));
  EXPECT_EQ(ValueAt(*record, 0, 0), "4");
  ASSERT_TRUE(scan->Previous(record));
  EXPECT_EQ(ValueAt(*record, 0, 0), "3");
  ASSERT_TRUE(scan->RecordAt(0, record));
  EXPECT_EQ(ValueAt(*record, 0, 0), "1");
  EXPECT_FALSE(scan->Previous(record));
  EXPECT_FALSE(scan->RecordAt(5, record));
}

// The second column of the order is Name, column 2 of table position 0. Level 2 indents the plan
// line by four blanks, two for each level.
TEST_F(IndexScanPipe, SortOrderAndPlanLine) {
  XiDbPipe scan = Scan(left, 0, "ByKName");
  XiDbSortOrder order;
  scan->GetSortOrder(order);
  ASSERT_EQ(order->ColumnCount(), 2);
  EXPECT_TRUE(order->ColumnAt(1)->GetPosition()->SamePlace(*opttest::Pos(0, 2)));
  EXPECT_EQ(Plan(*scan, 2), std::vector<std::string>{"    Scan[L,0,ByKName]"});
  EXPECT_TRUE(scan->IsKindOf(XiDbCDMIndexScanPipeImp::StaticClassId()));
  EXPECT_FALSE(scan->IsKindOf(XiDbCDMIndexedFilterPipeImp::StaticClassId()));
}

// A later scan of the same index starts from the list an earlier one kept,
// which must never outlive a change of the index: each case scans ByK whole,
// changes the table and scans it again with a new pipe.
struct KeptScanCase {
  const char* name;
  // Takes the fixture by its base type because IndexScanKeptList is declared only after this
  // struct; each function casts it back. A false result stops the test before the second scan.
  bool (*change)(PipeFixture& fixture, XiDbCDM2TableImp& table);
  const char* after; // the Ids in ByK order
};

class IndexScanKeptList : public IndexScanPipe, public ::testing::WithParamInterface<KeptScanCase> {
public:
  // The cast holds because the test passes itself, an IndexScanKeptList, as the fixture.
  static bool InsertSix(PipeFixture& fixture, XiDbCDM2TableImp& table) {
    return static_cast<IndexScanKeptList&>(fixture).Insert(table, {{6, 5, "e"}});
  }
  static bool DeleteThree(PipeFixture& fixture, XiDbCDM2TableImp& table) {
    auto& self = static_cast<IndexScanKeptList&>(fixture);
    XiDbRow row = Row(table, {Long(3), Long(20), Text("b")});
    return self.database->BeginTransaction(false) && table.DeleteRow(*row, XiHandleBase()) &&
           self.database->CommitTransaction(true);
  }
  // Changing K from 30 to 0 moves Id 1 from the last place to the one right behind the null, so a
  // stale list would show in the order alone, with the same five Ids.
  static bool MoveOneFirst(PipeFixture& fixture, XiDbCDM2TableImp& table) {
    auto& self = static_cast<IndexScanKeptList&>(fixture);
    XiDbRow old = Row(table, {Long(1), Long(30), Text("c")});
    XiDbRow moved = Row(table, {Long(1), Long(0), Text("c")});
    return self.database->BeginTransaction(false) && table.UpdateRow(*old, *moved) &&
           self.database->CommitTransaction(true);
  }
  static bool InsertRolledBack(PipeFixture& fixture, XiDbCDM2TableImp& table) {
    auto& self = static_cast<IndexScanKeptList&>(fixture);
    if (!self.database->BeginTransaction(false))
      return false;
    XiDbRow row = Row(table, {Long(6), Long(5), Text("e")});
    const bool inserted = table.InsertRow(*row, false);
    // Scanned while the record is there, so the kept list holds it.
    const bool seen = Read(*self.Scan(self.left, 0, "ByK"), {{0, 0}}) == "4 6 2 3 5 1";
    // The rollback stands first so that it runs even when the insert or the scan went wrong;
    // otherwise the short-circuit would leave the transaction open.
    return self.database->RollbackTransaction() && inserted && seen;
  }
  // The same table object is used across the close and the reopening, so a list kept before the
  // close must not come back once Id 6 is inserted.
  static bool ClosedAndOpened(PipeFixture& fixture, XiDbCDM2TableImp& table) {
    auto& self = static_cast<IndexScanKeptList&>(fixture);
    return self.database->Close(true) && self.database->Open(self.Location(), "", "", "") &&
           self.Insert(table, {{6, 5, "e"}});
  }
  using PipeFixture::Insert;
  using PipeFixture::Scan;
};

// The texts follow from the K values null, 10, 20, 25, 30 of Ids 4 2 3 5 1. A K of 5 enters behind
// the null, giving 4 6 2 3 5 1, and the rolled-back insert must restore the starting order.
const KeptScanCase kKeptScanCases[] = {
    {"Insert", IndexScanKeptList::InsertSix, "4 6 2 3 5 1"},
    {"Delete", IndexScanKeptList::DeleteThree, "4 2 5 1"},
    {"KeyUpdate", IndexScanKeptList::MoveOneFirst, "4 1 2 3 5"},
    {"RolledBackInsert", IndexScanKeptList::InsertRolledBack, "4 2 3 5 1"},
    {"ClosedOpenedAndInserted", IndexScanKeptList::ClosedAndOpened, "4 6 2 3 5 1"},
};

TEST_P(IndexScanKeptList, ALaterScanSeesEveryChangeOfTheIndex) {
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 2 3 5 1");
  // Read by a second new pipe, so that a scan which can start from the kept list is compared with
  // the one before it while nothing has changed.
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 2 3 5 1");
  ASSERT_TRUE(GetParam().change(*this, *left)) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbPipe again = Scan(left, 0, "ByK");
  EXPECT_EQ(Read(*again, {{0, 0}}), GetParam().after);
  // The Ids are single digits parted by blanks, so n records make 2n - 1 characters: "4 6 2 3 5 1"
  // has 11, and (11 + 1) / 2 is 6. An Id of two digits would break this sum.
  EXPECT_EQ(again->GetRecordCount(), static_cast<int32_t>((std::string(GetParam().after).size() + 1) / 2));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, IndexScanKeptList, ::testing::ValuesIn(kKeptScanCases),
                         [](const ::testing::TestParamInfo<KeptScanCase>& info) { return info.param.name; });

// The index file holds every table's entries; the kept list follows only its own table's:
// another table's inserts, updates, deletes and rolled-back insert leave the very list in
// place, and its own change still drops it. (R's first record makes its storage, a change
// of the definition file, before the scan.)
TEST_F(IndexScanPipe, AChangeOfAnotherTablesRecordsKeepsTheKeptListAndItsOwnChangeDropsIt) {
  ASSERT_TRUE(Insert(*right, {{10, 4, "u"}}));
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 2 3 5 1");
  int32_t k = -1;
  ASSERT_TRUE(xipipe::FindKeyIndex(*left, *Index(*left, "ByK"), &k));
  // Asks for the list anew on each call, with the table's database made current first. The result
  // is empty when no list is kept for key k.
  const auto keptOfLeft = [&] {
    left->MakeDatabaseCurrent();
    return left->KeptScan(k);
  };
  // Holding the pointer keeps the list alive, so its address cannot be used again. The later
  // comparison of pointers then shows that it is the very same list, not a new one with equal
  // contents.
  const std::shared_ptr<const CdmVec> kept = keptOfLeft();
  ASSERT_TRUE(kept);
  ASSERT_TRUE(Insert(*right, {{7, 1, "r"}, {8, 2, "s"}}));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(right->UpdateRow(*Row(*right, {Long(7), Long(1), Text("r")}), *Row(*right, {Long(7), Long(9), Text("r")})));
  ASSERT_TRUE(right->DeleteRow(*Row(*right, {Long(8), Long(2), Text("s")}), XiHandleBase()));
  ASSERT_TRUE(database->CommitTransaction(true));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(right->InsertRow(*Row(*right, {Long(9), Long(3), Text("t")}), false));
  ASSERT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(keptOfLeft(), kept);
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 2 3 5 1");
  // Of R's rows, Id 8 was deleted and Id 9 rolled back. Id 10 with K 4 and Id 7, whose K went from
  // 1 to 9, remain, which proves that the changes to R really took place.
  EXPECT_EQ(Read(*Scan(right, 1, "ByK"), {{1, 0}, {1, 1}}), "10-4 7-9");
  ASSERT_TRUE(Insert(*left, {{6, 5, "e"}}));
  // Asked before the next scan of ByK, which could keep a new list and hide that the old one was
  // dropped.
  EXPECT_FALSE(keptOfLeft());
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 6 2 3 5 1");
}

// The second scan differs from the first only in the index, the third only in the table. L and R
// are built alike, so ByK has the same place in both; as R is empty, a record here could only come
// from L's list.
TEST_F(IndexScanPipe, AScanOfAnotherTableOrIndexIsNotTakenForAKeptOne) {
  EXPECT_EQ(Read(*Scan(left, 0, "ByK"), {{0, 0}}), "4 2 3 5 1");
  EXPECT_EQ(Read(*Scan(left, 0, "Primary"), {{0, 0}}), "1 2 3 4 5");
  XiDbRecord record;
  EXPECT_FALSE(Scan(right, 1, "ByK")->First(record));
}

// Indexed filter -----------------------------------------------------------------------------

class IndexedFilterPipe : public PipeFixture {
protected:
  // Sixteen rows, every K from 0 to 3 with every name from a to d. The Ids follow the (K, Name)
  // order: Id 11 is K 2 with name "c".
  IndexedFilterPipe() {
    std::vector<Item> items;
    int32_t id = 1;
    for (int32_t k = 0; k <= 3; ++k) {
      for (const char* name : {"a", "b", "c", "d"})
        items.push_back({id++, k, name});
    }
    EXPECT_TRUE(Insert(*left, items));
  }

  // One condition on a column of L: op is an operator index such as kGe, and column counts within
  // the table, so 1 is K and 2 is Name.
  struct Bound {
    int32_t op;
    int32_t column;
    XiValue value;
  };
  XiDbPipe Filter(const char* index, const std::vector<Bound>& bounds) {
    plan = XiDbOptPlanIndex(new XiDbOptPlanIndexImp(Index(*left, index)));
    // A bound the plan does not accept fails here, so a wrong setup is not mistaken for a wrong
    // record list.
    for (const Bound& bound : bounds)
      EXPECT_TRUE(plan->AddBound(bound.op, *opttest::Pos(0, bound.column), bound.value));
    return XiDbPipe(new XiDbCDMIndexedFilterPipeImp(left, 0, plan));
  }
  static XiValue L(int32_t n) { return Long(n); }

  XiDbOptPlanIndex plan;
};

// AddBound takes operators by index, not as enum values.
constexpr int32_t kEq = ExprOperatorIndex(XiExprOperator::Equal);
constexpr int32_t kLt = ExprOperatorIndex(XiExprOperator::Less);
constexpr int32_t kLe = ExprOperatorIndex(XiExprOperator::LessOrEqual);
constexpr int32_t kGt = ExprOperatorIndex(XiExprOperator::Greater);
constexpr int32_t kGe = ExprOperatorIndex(XiExprOperator::GreaterOrEqual);

// K below 2 leaves the eight rows of K 0 and 1. The inclusive bound at 0 keeps its own four rows,
// so the end of the walk must lie behind the last row equal to the bound, not before the first.
TEST_F(IndexedFilterPipe, UpperBoundOnlySearchesForwardFromTheStart) {
  XiDbPipe below = Filter("ByKName", {{kLt, 1, L(2)}});
  EXPECT_EQ(Read(*below, {{0, 1}, {0, 2}}), "0-a 0-b 0-c 0-d 1-a 1-b 1-c 1-d");
  EXPECT_EQ(below->GetRecordCount(), 8);
  XiDbPipe atMost = Filter("ByK", {{kLe, 1, L(0)}});
  EXPECT_EQ(Read(*atMost, {{0, 1}}), "0 0 0 0");
}

// The count is asked before any First, so it must be right without a traversal, and the reading
// after it must still start at the first hit.
TEST_F(IndexedFilterPipe, EqualBoundsMakeAnEqualitySearchWithACount) {
  XiDbPipe equal = Filter("ByKName", {{kEq, 1, L(2)}});
  EXPECT_EQ(equal->GetRecordCount(), 4);
  EXPECT_EQ(Read(*equal, {{0, 2}}), "a b c d");
}

// The two ranges swap the end that is included: from 1 up to but not including 3 gives K 1 and 2,
// while above 1 up to and including 3 gives K 2 and 3.
TEST_F(IndexedFilterPipe, TwoBoundsEndAtTheFirstRecordPastTheUpper) {
  XiDbPipe range = Filter("ByK", {{kGe, 1, L(1)}, {kLt, 1, L(3)}});
  EXPECT_EQ(Read(*range, {{0, 1}}), "1 1 1 1 2 2 2 2");
  EXPECT_EQ(range->GetRecordCount(), 8); // one bounded walk: the list holds exactly the hits
  XiDbPipe inclusive = Filter("ByK", {{kGt, 1, L(1)}, {kLe, 1, L(3)}});
  EXPECT_EQ(Read(*inclusive, {{0, 1}}), "2 2 2 2 3 3 3 3");
}

// The bound covers only the first of the key's two fields, so all four rows of K 2 must be passed
// over, not just the first. Without an upper bound the walk runs to the end of the index.
TEST_F(IndexedFilterPipe, LowerBoundOnlyDeliversAscending) {
  XiDbPipe above = Filter("ByKName", {{kGt, 1, L(2)}});
  EXPECT_EQ(Read(*above, {{0, 1}, {0, 2}}), "3-a 3-b 3-c 3-d");
}

// Two tables of different shapes, each with a key of two fields: a bounded
// walk of one table's key after the store has read the other table builds
// its bounds from its own key's fields.
class IndexedFilterAfterAnotherTable : public PipeFixture {
protected:
  IndexedFilterAfterAnotherTable() {
    // The base constructor has already created the Shop database, which is closed before the
    // handle is replaced. The base destructor closes whichever database the handle holds at the
    // end, so this one needs no closing of its own.
    EXPECT_TRUE(database->Close(true));
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Offices", context.Get()));
    database->SetVersion("1");
    orders = MakeTable<XiDbCDM2TableImp>(
        *database, "Orders", {{"Id", XiTypeCode::LongInt}, {"Status", XiTypeCode::VarString}, {"Day", XiTypeCode::LongInt}});
    opttest::AddIndex(*orders, "ByStatusDay", {"Status", "Day"});
    people = MakeTable<XiDbCDM2TableImp>(*database, "People",
                                         {{"Id", XiTypeCode::LongInt},
                                          {"Day", XiTypeCode::LongInt},
                                          {"Note", XiTypeCode::VarString},
                                          {"Region", XiTypeCode::LongInt},
                                          {"Name", XiTypeCode::VarString}});
    opttest::AddIndex(*people, "ByRegionName", {"Region", "Name"});
    EXPECT_TRUE(database->Create(Location("offices"), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    EXPECT_TRUE(database->BeginTransaction(false));
    // One counter numbers the rows of both tables: orders get Ids 1 to 8 and people 9 to 14, so an
    // expected Id also tells which table it came from.
    int32_t id = 1;
    for (const char* status : {"open", "shut"}) {
      for (int32_t day = 1; day <= 4; ++day)
        EXPECT_TRUE(orders->InsertRow(*Row(*orders, {Long(id++), Text(status), Long(day * 100)}), false));
    }
    for (int32_t region = 1; region <= 3; ++region) {
      for (const char* name : {"ann", "bo"})
        EXPECT_TRUE(people->InsertRow(*Row(*people, {Long(id++), Long(7), Text("x"), Long(region), Text(name)}), false));
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  // Bounds the first key field by equality and the second by an exclusive lower limit. The table
  // position is 0 for either table, as each pipe covers just one.
  XiDbPipe Filter(XiHandle<XiDbCDM2TableImp>& table, const char* index, int32_t first, const XiValue& equal,
                  int32_t second, const XiValue& above) {
    // Each plan is added to the list rather than replacing the last, because pipes over both
    // tables exist at the same time within a round.
    plans.push_back(XiDbOptPlanIndex(new XiDbOptPlanIndexImp(Index(*table, index))));
    EXPECT_TRUE(plans.back()->AddBound(ExprOperatorIndex(XiExprOperator::Equal), *opttest::Pos(0, first), equal));
    EXPECT_TRUE(plans.back()->AddBound(ExprOperatorIndex(XiExprOperator::Greater), *opttest::Pos(0, second), above));
    return XiDbPipe(new XiDbCDMIndexedFilterPipeImp(table, 0, plans.back()));
  }

  XiHandle<XiDbCDM2TableImp> orders;
  XiHandle<XiDbCDM2TableImp> people;
  std::vector<XiDbOptPlanIndex> plans;
};

TEST_F(IndexedFilterAfterAnotherTable, EachBoundedWalkUsesItsOwnTablesKey) {
  // The first walk of people follows only the inserts; in the second round it comes after a walk
  // of orders, so each table is read right after the other.
  for (int round = 0; round < 2; ++round) {
    XiDbPipe regions = Filter(people, "ByRegionName", 3, Long(2), 4, Text("ann"));
    // Region 2 has Ids 11 (ann) and 12 (bo), and only "bo" is above "ann".
    EXPECT_EQ(Read(*regions, {{0, 0}}), "12");
    XiDbPipe open = Filter(orders, "ByStatusDay", 1, Text("open"), 2, Long(200));
    // The open orders are Ids 1 to 4 with days 100 to 400; above 200 leaves 3 and 4.
    EXPECT_EQ(Read(*open, {{0, 0}}), "3 4");
    EXPECT_EQ(open->GetRecordCount(), 2);
  }
}

// A one-sided bound after an equality: the store compares (K, Name) as a
// whole, so without a test of K on every record the rows of K = 1 below "b"
// or K = 3 above "b" would come too.
struct PrefixCase {
  // Applied to Name against "b", next to the fixed equality K = 2.
  int32_t op;
  const char* expected;
};

class IndexedFilterPrefix : public IndexedFilterPipe, public ::testing::WithParamInterface<PrefixCase> {};

// Each one-sided operator once. The strict and the inclusive form differ just by the row 2-b, and
// every expected row has K 2.
const PrefixCase kPrefixCases[] = {
    {kGt, "2-c 2-d"}, {kGe, "2-b 2-c 2-d"}, {kLt, "2-a"}, {kLe, "2-a 2-b"}};

TEST_P(IndexedFilterPrefix, OnlyRecordsOfTheEqualityPrefixCome) {
  XiDbPipe pipe = Filter("ByKName", {{kEq, 1, L(2)}, {GetParam().op, 2, Text("b")}});
  EXPECT_EQ(Read(*pipe, {{0, 1}, {0, 2}}), GetParam().expected);
}

TEST_P(IndexedFilterPrefix, TheCountIsTheHits) {
  // Mended: the count was the length of the store's list, which runs past
  // the equality prefix to the index's end (or from its start).
  XiDbPipe pipe = Filter("ByKName", {{kEq, 1, L(2)}, {GetParam().op, 2, Text("b")}});
  const std::string expected = GetParam().expected;
  // Records are parted by one blank, so "2-b 2-c 2-d" has two blanks and three hits. The sum needs
  // at least one expected record, since an empty text would also count as one.
  const int32_t hits = static_cast<int32_t>(std::count(expected.begin(), expected.end(), ' ')) + 1;
  EXPECT_EQ(pipe->GetRecordCount(), hits);
}

INSTANTIATE_TEST_SUITE_P(Bounds, IndexedFilterPrefix, ::testing::ValuesIn(kPrefixCases));

// The equality value 7 stands before the range b-d. In the second line "-4" is an upper bound with
// nothing before the dash, not a negative number. An inclusive bound adds IncludeStart or
// IncludeEnd, while the strict upper bound adds no word. No row has K 7, which does not matter, as
// the line shows the plan and not the data.
TEST_F(IndexedFilterPipe, PlanLineShowsTheBounds) {
  XiDbPipe range = Filter("ByKName", {{kEq, 1, L(7)}, {kGe, 2, Text("b")}, {kLt, 2, Text("d")}});
  EXPECT_EQ(Plan(*range), std::vector<std::string>{"IndexedFilter[L,0,ByKName,( 7 b-d ) IncludeStart]"});
  XiDbPipe upper = Filter("ByK", {{kLe, 1, L(4)}});
  EXPECT_EQ(Plan(*upper), std::vector<std::string>{"IndexedFilter[L,0,ByK,( -4 ) IncludeEnd]"});
}

// The new row has K 3 and so fits the bound, yet it must stay out: like the scan, the filter
// rewinds over the list of its first search.
TEST_F(IndexedFilterPipe, SecondFirstAfterAChangeKeepsTheFirstSearch) {
  XiDbPipe equal = Filter("ByKName", {{kEq, 1, L(3)}});
  EXPECT_EQ(Read(*equal, {{0, 2}}), "a b c d");
  ASSERT_TRUE(Insert(*left, {{99, 3, "e"}}));
  EXPECT_EQ(Read(*equal, {{0, 2}}), "a b c d");
}

} // namespace

}  // namespace xidbindexscanpipetest
