// Positioning in views and fetching into their record cache, with the exact
// number of records each operation reads from a counting range; the update
// lock, the record limit, key modes, positioning ranges and change handling.
#include "database/views/XiDbView.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/views/XiDbViewClient.h"
#include "core/XiVariableList.h"
#include "database/views/tests/DbViewSupport.h"

#include <gtest/gtest.h>

namespace xidbviewfetchtest {

namespace {

using namespace dbviewtest;

// Builds a sort order from pairs of main-row column index and descending flag, in the order given.
// `Order({{1, true}})` sorts by `Grp` from high to low.
XiDbSortOrder Order(std::vector<std::pair<int32_t, bool>> columns) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (const auto& [column, descending] : columns)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, column, descending)));
  return order;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty table and its
// own counters. The counters add up over the whole test and over all views made in it; nothing
// here resets them.
class XiDbViewFetchTest : public ::testing::Test {
protected:
  //! Records (10, 1), (20, 2), (30, 0) ... : ids 10 to count * 10, groups id / 10 mod 3.
  void Fill(int32_t count) {
    for (int32_t index = 1; index <= count; ++index)
      orders->Put({index * 10, index % 3});
  }
  XiDbView View() { return XiDbView(new XiDbViewImp(*orders)); }
  static int32_t Id(const XiDbRowGroup& group) { return group->GetMainRow()->ColumnAt(0)->GetValue().AsLong(); }
  std::vector<int32_t> Walk(XiDbViewImp& view) {
    std::vector<int32_t> ids;
    XiDbRowGroup record;
    // The same handle is passed as the starting position and as the result, so `Next` has to
    // finish with the start record before it replaces the handle. `WalkBack` asks the same of
    // `Previous`.
    for (bool found = view.First(record); found; found = view.Next(record, record))
      ids.push_back(Id(record));
    // The loop ends on a failed `Next`, so a full walk also leaves the view knowing that the range
    // has no more records.
    return ids;
  }
  std::vector<int32_t> WalkBack(XiDbViewImp& view) {
    std::vector<int32_t> ids;
    XiDbRowGroup record;
    for (bool found = view.Last(record); found; found = view.Previous(record, record))
      ids.push_back(Id(record));
    return ids;
  }
  //! A group of the view's layout holding the id.
  XiDbRowGroup Key(XiDbViewImp& view, int32_t id) {
    XiDbRowGroup key(new XiDbRowGroupImp(*view.GetRowGroup()));
    const int32_t found = orders->Find(id);
    // A key for a stored id carries the whole record, so it also has the right `Grp` value. For an
    // id that is not stored, such as 35, only column 0 is set, which is enough for positions in id
    // order. Looking the record up here does not raise the read counter: seeking 60 below still
    // counts exactly six reads.
    if (found >= 0)
      orders->Fill(found, *key->GetMainRow());
    else
      key->GetMainRow()->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    return key;
  }
  int32_t Reads() const { return orders->log.reads; }

  dbtest::MessageTexts texts;
  // Column 0 is `Id` and column 1 is `Grp`. `Id()`, `Key()`, `Order()` and `Row()` address the
  // columns by these positions.
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Grp"})};
};

TEST_F(XiDbViewFetchTest, FirstReadsOneRecordWhenTheRangeDeliversTheViewOrder) {
  Fill(20);
  const XiDbView view = View();
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  EXPECT_EQ(Id(record), 10);
  EXPECT_EQ(Reads(), 1);
  EXPECT_NE(record.Get(), view->GetRowGroup().Get()); // the caller's own group
  ASSERT_TRUE(view->First(record));
  EXPECT_EQ(Reads(), 1); // from the cache
}

// One positioning case: the index asked for, the id found there, and the total of records read by
// then. An `expectedId` of -1 stands for "no such record".
struct IndexCase {
  int32_t index;
  int32_t expectedId;
  int32_t reads;
};

// With ids 10 to 200, index 5 is id 60 and needs the six records 10 to 60. Index 20 is one past
// the end: the move fails, but only after all 20 records were read.
const IndexCase kIndexCases[] = {{0, 10, 1}, {5, 60, 6}, {19, 200, 20}, {20, -1, 20}};

class XiDbViewIndexTest : public XiDbViewFetchTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(XiDbViewIndexTest, GoingToIndexKReadsKPlusOneRecords) {
  Fill(20);
  const XiDbView view = View();
  XiDbRowGroup record;
  const IndexCase& c = GetParam();
  EXPECT_EQ(view->GoToIndex(c.index, record), c.expectedId >= 0);
  if (c.expectedId >= 0) {
    EXPECT_EQ(Id(record), c.expectedId);
    EXPECT_EQ(view->GetRowIndex(record), c.index);
  }
  // Checked after `GetRowIndex`, so the total also shows that finding the index of a fetched
  // record reads nothing more.
  EXPECT_EQ(Reads(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Indexes, XiDbViewIndexTest, ::testing::ValuesIn(kIndexCases));

TEST_F(XiDbViewFetchTest, SeekingRecordKReadsAtMostKPlusOneRecords) {
  Fill(20);
  const XiDbView view = View();
  view->GetRange(); // open: the cache's key layout exists
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToRecord(Key(*view, 60), record));
  EXPECT_EQ(Id(record), 60);
  EXPECT_EQ(Reads(), 6);
  ASSERT_TRUE(view->GoToRecord(Key(*view, 30), record)); // inside the fetched part
  EXPECT_EQ(Reads(), 6);
  // Records 10 to 60 are fetched by now and 35 falls between two of them, so its absence is
  // settled from the cache without another read.
  EXPECT_FALSE(view->GoToRecord(Key(*view, 35), record));
  EXPECT_EQ(Reads(), 6);
  EXPECT_FALSE(view->GoToRecord(Key(*view, 999), record)); // beyond the last: reads everything
  EXPECT_EQ(Reads(), 20);
  EXPECT_TRUE(view->IsFetchComplete());
  ASSERT_TRUE(view->FindRecord(Key(*view, 35), record)); // the record the key leads to
  EXPECT_EQ(Id(record), 40);
  // True does not promise a record here. The cache's current index of -1 is what tells the
  // position after the last record from a real hit.
  EXPECT_TRUE(view->FindRecord(Key(*view, 999), record)); // the nearest position: after the last record
  EXPECT_EQ(view->GetCache()->CurrentIndex(), -1);
  EXPECT_EQ(Reads(), 20);
}

TEST_F(XiDbViewFetchTest, ARowCountWithAQuickCountReadsNothing) {
  Fill(20);
  const XiDbView view = View();
  EXPECT_EQ(view->GetRowCount(), 20);
  EXPECT_EQ(Reads(), 0);
  // The limit caps the count as well: the smaller of 20 and 7 is reported, still without a read.
  view->SetMaxRows(7);
  EXPECT_EQ(view->GetRowCount(), 7);
  EXPECT_EQ(Reads(), 0);
}

TEST_F(XiDbViewFetchTest, WithoutAQuickCountTheRowCountReadsEverythingOnce) {
  Fill(20);
  orders->quickCount = false;
  const XiDbView view = View();
  EXPECT_EQ(view->GetRowCount(), 20);
  EXPECT_EQ(Reads(), 20);
  // The first count had to fetch all 20 records; the second is answered from what was fetched, so
  // the total stays at 20.
  EXPECT_EQ(view->GetRowCount(), 20);
  EXPECT_EQ(Reads(), 20);
}

TEST_F(XiDbViewFetchTest, ARangeThatFetchesItsFirstRecordAtOnceReadsOneForTheCount) {
  Fill(20);
  orders->residual = true;
  const XiDbView view = View();
  EXPECT_EQ(view->GetRowCount(), 20);
  EXPECT_EQ(Reads(), 1);
  XiDbRowGroup record;
  // The record read while counting is not lost: `First` hands it out, and the total stays at one.
  ASSERT_TRUE(view->First(record));
  EXPECT_EQ(Id(record), 10);
  EXPECT_EQ(Reads(), 1);
}

TEST_F(XiDbViewFetchTest, AnOrderTheRangeDoesNotDeliverReadsTheRangeOnce) {
  Fill(20);
  const XiDbView view = View();
  // The range delivers by id, so the first record by descending `Grp` is known only once the whole
  // range has been read.
  view->SetSortOrder(Order({{1, true}}));
  std::vector<int32_t> expected;
  // Within a group the ids ascend. Group 2 gives 20, 50 ... 200 (7 records), group 1 gives 10, 40
  // ... 190 (7), and group 0 gives 30, 60 ... 180 (6).
  for (int32_t group : {2, 1, 0}) {
    for (int32_t id = 10; id <= 200; id += 10) {
      if (id / 10 % 3 == group)
        expected.push_back(id);
    }
  }
  EXPECT_EQ(Walk(*view), expected);
  EXPECT_EQ(Reads(), 20);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(19, record));
  EXPECT_EQ(Id(record), expected.back());
  ASSERT_TRUE(view->Last(record));
  EXPECT_EQ(view->GetRowCount(), 20);
  EXPECT_EQ(Reads(), 20);
  // The walk, the index move, `Last` and the count together start the range a single time; all but
  // the first pass work on the sorted cache.
  EXPECT_EQ(orders->log.firsts, 1);
}

TEST_F(XiDbViewFetchTest, GoingToAnIndexInAnOrderTheRangeDoesNotDeliverFindsTheRightRecord) {
  Fill(20);
  const XiDbView view = View();
  view->SetSortOrder(Order({{1, true}}));
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(0, record)); // the first record of group 2, not the range's first
  EXPECT_EQ(Id(record), 20);
  // Group 2 holds the seven records 20, 50, 80, 110, 140, 170 and 200 at indexes 0 to 6, so index
  // 7 is id 10, although the range delivers that record first.
  ASSERT_TRUE(view->GoToIndex(7, record)); // the first record of group 1
  EXPECT_EQ(Id(record), 10);
}

TEST_F(XiDbViewFetchTest, WalkingBackwardsNeverFetches) {
  Fill(5);
  const XiDbView view = View();
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(2, record));
  // Going to index 2 has fetched 10, 20 and 30. The steps back from there must leave this total
  // unchanged.
  const int32_t reads = Reads();
  XiDbRowGroup before;
  ASSERT_TRUE(view->Previous(record, before));
  EXPECT_EQ(Id(before), 20);
  ASSERT_TRUE(view->Previous(before, before));
  EXPECT_FALSE(view->Previous(before, before)); // on the first record
  EXPECT_EQ(Reads(), reads);
  // This comes after the read check because `WalkBack` starts with `Last`, which needs the two
  // records not fetched so far.
  EXPECT_EQ(WalkBack(*view), (std::vector<int32_t>{50, 40, 30, 20, 10}));
}

TEST_F(XiDbViewFetchTest, AnEmptyViewAsksTheRangeOnce) {
  const XiDbView view = View();
  XiDbRowGroup record;
  EXPECT_FALSE(view->First(record));
  EXPECT_TRUE(view->IsFetchComplete());
  // The completed fetch is remembered even with no records, so the second call does not start the
  // range again.
  EXPECT_FALSE(view->First(record));
  EXPECT_EQ(orders->log.firsts, 1);
  EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(XiDbViewFetchTest, NextPastTheLastRecordCompletesTheFetch) {
  Fill(3);
  const XiDbView view = View();
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_TRUE(view->IsFetchComplete());
  // The `Next` that runs off the end finds no record and is not counted as a read.
  EXPECT_EQ(Reads(), 3);
}

TEST_F(XiDbViewFetchTest, NextFromARecordThatIsNotInTheViewFindsNothing) {
  Fill(5);
  const XiDbView view = View();
  XiDbRowGroup record;
  // The view reads 10, 20 and 30; reaching 30 proves that 25 is not there, and it stops. A false
  // from `Next` therefore does not always mean the end of the view, as `IsFetchComplete` shows.
  EXPECT_FALSE(view->Next(Key(*view, 25), record));
  EXPECT_EQ(Reads(), 3);
  EXPECT_FALSE(view->IsFetchComplete());
  ASSERT_TRUE(view->Next(Key(*view, 30), record));
  EXPECT_EQ(Id(record), 40);
}

TEST_F(XiDbViewFetchTest, TheRecordLimitCutsTheResult) {
  Fill(5);
  const XiDbView view = View();
  // The result tells whether fetched records were cut. Nothing is fetched yet, so it is false; the
  // next test gets true when five fetched records shrink to two.
  EXPECT_FALSE(view->SetMaxRows(3));
  EXPECT_EQ(view->GetRowCount(), 3);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(2, record));
  // The table still has 40 and 50, but the limit is the end of the view: the fetch counts as
  // complete with three settled records.
  EXPECT_FALSE(view->Next(record, record));
  EXPECT_EQ(view->GetCache()->SettledCount(), 3);
  EXPECT_TRUE(view->IsFetchComplete());
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_FALSE(view->GoToIndex(3, record));
}

TEST_F(XiDbViewFetchTest, ALowerLimitCutsTheFetchedRecordsAndLiftingItReadsThemAgain) {
  Fill(5);
  const XiDbView view = View();
  EXPECT_EQ(Walk(*view).size(), 5u);
  EXPECT_TRUE(view->SetMaxRows(2));
  EXPECT_EQ(view->GetCache()->SettledCount(), 2);
  EXPECT_EQ(view->GetRowCount(), 2);
  // The range went past the cut records: lifting the limit must not lose them.
  EXPECT_FALSE(view->SetMaxRows(0));
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30, 40, 50}));
}

TEST_F(XiDbViewFetchTest, PositionsCompareInTheViewOrderExceptUnderTheLock) {
  Fill(5);
  const XiDbView view = View();
  XiDbRowGroup a;
  XiDbRowGroup b;
  ASSERT_TRUE(view->GoToIndex(1, a));
  ASSERT_TRUE(view->GoToIndex(3, b));
  // The result is -1, 0 or 1 by view order, for example id 20 before id 40. Changing the key mode
  // below does not alter it.
  EXPECT_EQ(view->ComparePositions(a, b), -1);
  EXPECT_EQ(view->ComparePositions(b, a), 1);
  EXPECT_EQ(view->ComparePositions(a, a), 0);
  view->SetKeyMode(XiDbViewImp::kKeyPrimary);
  EXPECT_EQ(view->ComparePositions(b, a), 1);
  view->SetUpdateLock(true);
  // 2 means that the positions cannot be compared. A caller that looks only at the sign would take
  // it for "a lies after b".
  EXPECT_EQ(view->ComparePositions(a, b), 2);
}

TEST_F(XiDbViewFetchTest, UnderTheLockRecordsComeStraightFromTheRange) {
  Fill(4);
  const XiDbView view = View();
  view->SetUpdateLock(true);
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_TRUE(view->IsOpenedUnderLock());
  // Without a cache only the forward walk works. Everything that needs a stored position fails:
  // `Last`, index and key moves, `Previous`, and `GetRowIndex` with -1. The record count is still
  // available.
  EXPECT_EQ(view->GetCache(), nullptr);
  EXPECT_EQ(view->GetRowCount(), 4);
  XiDbRowGroup record;
  EXPECT_FALSE(view->Last(record));
  EXPECT_FALSE(view->GoToIndex(0, record));
  EXPECT_FALSE(view->GoToRecord(Key(*view, 10), record));
  EXPECT_FALSE(view->FindRecord(Key(*view, 10), record));
  EXPECT_FALSE(view->Previous(Key(*view, 20), record));
  EXPECT_EQ(view->GetRowIndex(Key(*view, 10)), -1);
  view->SetUpdateLock(false);
  // Releasing the lock is not enough to get the cache back; the next move reopens the view and
  // creates it.
  ASSERT_TRUE(view->First(record)); // reopened with its cache
  EXPECT_FALSE(view->IsOpenedUnderLock());
  EXPECT_NE(view->GetCache(), nullptr);
  EXPECT_EQ(WalkBack(*view), (std::vector<int32_t>{40, 30, 20, 10}));
}

TEST_F(XiDbViewFetchTest, UnderTheLockTheRangeIsAskedForwardOnly) {
  Fill(2);
  const XiDbView view = View();
  view->SetUpdateLock(true);
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  EXPECT_TRUE(orders->lastForwardOnly);
  // Arguments made by a direct call do not carry the forward-only flag even while the lock is set,
  // so the flag seen by the range is added when the view opens it.
  EXPECT_FALSE(view->MakeRangeArguments()->GetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag));
  view->SetOpenedFlag(true);
  // `First` opens the range again after the flag change, this time without forward-only access,
  // while the view still counts as opened under the lock.
  ASSERT_TRUE(view->First(record));
  EXPECT_FALSE(orders->lastForwardOnly);
  EXPECT_TRUE(view->IsOpenedUnderLock()); // the range still delivers the view's order
}

class XiDbViewKeyModeTest : public XiDbViewFetchTest, public ::testing::WithParamInterface<int32_t> {};

// Whatever the mode keeps as key, each move has to return a main row with both columns filled, and
// sorting and index lookup must give the same answers.
TEST_P(XiDbViewKeyModeTest, EveryKeyModeGivesBackWholeRecords) {
  Fill(6);
  const XiDbView view = View();
  view->SetKeyMode(GetParam());
  view->SetSortOrder(Order({{1, false}}));
  std::vector<std::string> records;
  XiDbRowGroup record;
  for (bool found = view->First(record); found; found = view->Next(record, record))
    records.push_back(dbtest::Describe(*record->GetMainRow()));
  // Groups ascend and ids ascend within a group: 30 and 60 are in group 0, 10 and 40 in group 1,
  // 20 and 50 in group 2. Index 3 is therefore 40/1.
  EXPECT_EQ(records, (std::vector<std::string>{"30/0", "60/0", "10/1", "40/1", "20/2", "50/2"}));
  ASSERT_TRUE(view->GoToIndex(3, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "40/1");
  EXPECT_EQ(view->GetRowIndex(record), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, XiDbViewKeyModeTest,
                         ::testing::Values(XiDbViewImp::kKeyPrimary, XiDbViewImp::kKeyMainRow, XiDbViewImp::kKeyAll));

TEST_F(XiDbViewFetchTest, APositioningRangeAnswersForTheView) {
  Fill(6);
  orders->scrollable = true;
  const XiDbView view = View();
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  EXPECT_TRUE(view->RangePositions());
  // A range that can position itself replaces the cache, so code that uses `GetCache` must expect
  // null here too, not just under the lock.
  EXPECT_EQ(view->GetCache(), nullptr);
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(WalkBack(*view), (std::vector<int32_t>{60, 50, 40, 30, 20, 10}));
  ASSERT_TRUE(view->GoToIndex(3, record));
  EXPECT_EQ(Id(record), 40);
  EXPECT_EQ(view->GetRowIndex(Key(*view, 50)), 4);
  EXPECT_EQ(view->GetRowCount(), 6);
  ASSERT_TRUE(view->FindRecord(Key(*view, 35), record));
  EXPECT_EQ(Id(record), 40);
  // This differs from a cached view, where `Next` from a missing key finds nothing. Here the range
  // goes to the nearest record, 40, and since that already lies after 35 it is the answer rather
  // than 50.
  ASSERT_TRUE(view->Next(Key(*view, 35), record)); // the nearest record lies beyond the key
  EXPECT_EQ(Id(record), 40);
  EXPECT_EQ(view->ComparePositions(Key(*view, 20), Key(*view, 30)), -1);
}

// Changes heard through the view's client.

class XiDbViewChangeTest : public XiDbViewFetchTest {
protected:
  // `view` is created by its member initializer before this body fills the table. That works
  // because a view reads nothing until it is first moved or counted.
  XiDbViewChangeTest() {
    Fill(5);
    view->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  }
  // Makes a loose row for a notification. It does not touch the table, so a test that wants the
  // stored records to match has to change `orders` itself.
  XiDbRow Row(int32_t id, int32_t group) {
    XiDbRow row = XiDbRowImp::MakeForTable(*orders);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(group));
    return row;
  }
  XiDbClientImp& Client() { return *view->GetClient(); }

  XiDbView view = View();
  dbtest::Calls heard;
};

TEST_F(XiDbViewChangeTest, AnInsertIntoAFetchedViewAddsASettledRecord) {
  EXPECT_EQ(Walk(*view).size(), 5u);
  Client().RowInserted(*orders, *Row(25, 1));
  EXPECT_EQ(view->GetCache()->SettledCount(), 6);
  EXPECT_EQ(heard, (dbtest::Calls{"list insert 25/1"}));
  // 25 was never put into the table. It appears because the view placed the reported record in its
  // cache, at its sorted position.
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 25, 30, 40, 50}));
}

TEST_F(XiDbViewChangeTest, AnInsertBeforeAnythingWasFetchedChangesNothing) {
  // The view has not been opened, so there is nothing to correct: the change is not passed on and
  // no cache is created.
  Client().RowInserted(*orders, *Row(25, 1));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(view->GetCache(), nullptr);
}

TEST_F(XiDbViewChangeTest, AnUpdateBeyondTheFetchedPartLeavesPendingEntries) {
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  Client().RowUpdated(*orders, *Row(40, 1), *Row(45, 1));
  // Only record 10 is fetched, so both the old key 40 and the new key 45 lie beyond the fetched
  // part. The single update leaves two entries to be settled when fetching gets there.
  EXPECT_EQ(view->GetCache()->PendingCount(), 2);
  EXPECT_EQ(heard, (dbtest::Calls{"list update 40/1 -> 45/1"}));
  // Index 3 is the record with id 40. The walk then has to merge the pending entries with what the
  // range delivers: 45 comes once and 40 not at all.
  orders->records[3] = {45, 1}; // the table now holds the new record
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 30, 45, 50}));
}

TEST_F(XiDbViewChangeTest, ADeleteOfAFetchedRecordRemovesIt) {
  EXPECT_EQ(Walk(*view).size(), 5u);
  Client().RowDeleted(*orders, *Row(30, 0));
  EXPECT_EQ(heard, (dbtest::Calls{"list delete 30/0"}));
  // The table still holds 30, so its absence shows that the record was removed from the cache and
  // the range was not read again.
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 40, 50}));
  // Once the order is no longer made unique, a delete is reported as a refresh of the whole table
  // instead of as a single record.
  view->SetMakeOrderUnique(false);
  Client().RowDeleted(*orders, *Row(40, 1));
  EXPECT_EQ(heard.back(), "list refresh Orders"); // passed on as a table change
}

TEST_F(XiDbViewChangeTest, AChangeWhileLockedRefreshesAtTheReleaseAndATableChangeRefreshes) {
  EXPECT_EQ(Walk(*view).size(), 5u);
  view->SetUpdateLock(true);
  Client().RowInserted(*orders, *Row(25, 1));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(view->IsFetchComplete()); // nothing happens while the lock is set
  // The release reads the change the lock kept from the view.
  view->SetUpdateLock(false);
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders"}));
  EXPECT_FALSE(view->IsFetchComplete());
  // The notification above did not store the record. The refresh dropped the fetched records, so
  // the next walk reads the table again and finds six.
  orders->Put({25, 1});
  EXPECT_EQ(Walk(*view).size(), 6u);
  // A second release without a change in between refreshes nothing.
  view->SetUpdateLock(true);
  view->SetUpdateLock(false);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(view->IsFetchComplete());
  Client().TableRefreshed(*orders, nullptr);
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders", "list refresh Orders"}));
  EXPECT_FALSE(view->IsFetchComplete());
  Client().TableClosed();
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(XiDbViewChangeTest, AChangeInAJoinedTableRefreshesAndIsPassedOnAsAChangeOfTheMainTable) {
  XiHandle<CountingTable> customers(new CountingTable("Customers", {"Code"}));
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("Buyer", customers.Get())), XiError()));
  const XiDbView joined(new XiDbViewImp(group));
  joined->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  EXPECT_EQ(Walk(*joined).size(), 5u);
  // The counter runs from the creation of the table, so the reopening is measured against this
  // value.
  const int32_t opens = orders->log.opens;
  XiDbRow code = XiDbRowImp::MakeForTable(*customers);
  joined->GetClient()->RowInserted(*customers, *code);
  // The client of the view hears the name of the main table, not `Customers`, and a whole-table
  // refresh, because one changed joined row can affect many records.
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders"}));
  EXPECT_FALSE(joined->IsFetchComplete());
  EXPECT_EQ(orders->log.opens, opens); // closed; the next move opens it again
  EXPECT_EQ(Walk(*joined).size(), 5u);
  EXPECT_EQ(orders->log.opens, opens + 1);
}

//! Writes down the table and the update flag of each whole-table change it hears.
class ChangeFlagClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(ChangeFlagClient)
public:
  explicit ChangeFlagClient(dbtest::Calls* calls) : calls_(calls) {}
  void TableChanged(XiDbTableImp& table, bool update) override {
    // Gives texts such as "Orders 1" for a change caused by an update and "Orders 0" for other
    // changes.
    calls_->push_back(std::string(table.GetName().GetText()) + (update ? " 1" : " 0"));
  }

private:
  // Borrowed from the test, which owns the list; it has to exist for as long as changes are
  // reported to this client.
  dbtest::Calls* calls_;
};

XI_DEFINE_IDENTITY(ChangeFlagClient)

TEST_F(XiDbViewChangeTest, AChangeInAJoinedTableTellsWhetherAnUpdateCausedIt) {
  XiHandle<CountingTable> customers(new CountingTable("Customers", {"Code"}));
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("Buyer", customers.Get())), XiError()));
  const XiDbView joined(new XiDbViewImp(group));
  dbtest::Calls flags;
  joined->AddClient(XiDbClient(new ChangeFlagClient(&flags)));
  const XiDbRow code = XiDbRowImp::MakeForTable(*customers);
  EXPECT_EQ(Walk(*joined).size(), 5u);
  joined->GetClient()->RowUpdated(*customers, *code, *code);
  // Each change closes the view, and a view that is not open passes nothing on. Walking it again
  // before the next change is what makes that change heard.
  EXPECT_EQ(Walk(*joined).size(), 5u);
  joined->GetClient()->RowInserted(*customers, *code);
  EXPECT_EQ(Walk(*joined).size(), 5u);
  joined->GetClient()->RowDeleted(*customers, *code);
  EXPECT_EQ(flags, (dbtest::Calls{"Orders 1", "Orders 0", "Orders 0"}));
}

TEST_F(XiDbViewChangeTest, TheViewRefreshesOnlyWhenItsConditionDependsOnAChange) {
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  const XiDbColumn group = view->GetRowGroup()->GetMainRow()->GetColumn(1);
  // The condition is `Grp` = 1, which among ids 10 to 50 holds for 10 and 40. It depends on column
  // 1 only.
  view->SetFilter(group.MakeVariableExpression().MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(1))));
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 40}));
  XiVariableList unrelated;
  unrelated.Append(view->GetRowGroup()->GetMainRow()->GetColumn(0)->GetVariable());
  // `Id` does not occur in the condition, so the fetched records stay. The same call with the
  // variable of `Grp` discards them and returns true.
  EXPECT_FALSE(view->RefreshIfAffected(unrelated, view->GetRowGroup()->GetContext()));
  EXPECT_TRUE(view->IsFetchComplete());
  XiVariableList related;
  related.Append(group->GetVariable());
  EXPECT_TRUE(view->RefreshIfAffected(related, view->GetRowGroup()->GetContext()));
  EXPECT_FALSE(view->IsFetchComplete());
}

TEST_F(XiDbViewChangeTest, TheKeyFieldsAreThoseOfTheMainTablesPrimaryKey) {
  EXPECT_EQ(view->GetKeyFieldCount(), 1);
  XiTypedArrayIter<XiDbIndexField> fields = view->GetKeyFieldIterator();
  ASSERT_TRUE(fields.First());
  EXPECT_STREQ((*fields.CurrentSlot())->GetField()->GetName().GetText(), "Id");
  // Made with 0 as its last argument, this table has no primary key. The view then reports no key
  // fields, and the iterator is usable but empty.
  XiHandle<CountingTable> loose(new CountingTable("Loose", {"A"}, 0));
  const XiDbView keyless(new XiDbViewImp(*loose));
  EXPECT_EQ(keyless->GetKeyFieldCount(), 0);
  EXPECT_FALSE(keyless->GetKeyFieldIterator().First());
}

TEST_F(XiDbViewChangeTest, ARecordIsReadAgainByItsPrimaryKeyOnlyInAKeyOrder) {
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  orders->records[0] = {10, 7}; // changed behind the view's back
  // The new values are written into the group passed in, so the caller's record shows group 7
  // without any move of the view.
  EXPECT_TRUE(view->RereadCurrent(*record));
  EXPECT_EQ(record->GetMainRow()->ColumnAt(1)->GetValue().AsLong(), 7);
  // A record that is gone leaves an empty main row.
  orders->records.erase(orders->records.begin());
  EXPECT_FALSE(view->RereadCurrent(*record));
  EXPECT_TRUE(record->GetMainRow()->ColumnAt(0)->GetValue()->IsNull());
  // In an order of another column nothing is read.
  const XiDbView byGroup = View();
  byGroup->SetSortOrder(Order({{1, false}}));
  ASSERT_TRUE(byGroup->First(record));
  const int32_t id = Id(record);
  // Emptying the table proves that nothing is read: a lookup would have cleared the main row as
  // above. Both cases return false, so only the record tells "gone" from "not tried".
  orders->records.clear();
  EXPECT_FALSE(byGroup->RereadCurrent(*record));
  EXPECT_EQ(Id(record), id);
}

} // namespace

}  // namespace xidbviewfetchtest
