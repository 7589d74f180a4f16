// The self-drawn list's data: fetching rows from a counting record source
// into the ordered cache, the binary search, purging, cells for hidden
// columns and the base row.
#include "framework/lists/v2/tests/XiListV2TestSupport.h"

#include <gtest/gtest.h>

// Exercises the list's row cache with no window, so rows enter only through the fetch calls and
// leave only through PurgeRows. A fetch asks the counting source for a record, and the list places
// the new row by the source's order; the tests then read record numbers back by cache index. The
// identities of the two support classes are defined here, and the control and viewport tests use
// the same classes without defining them.
XI_DEFINE_IDENTITY(XiTestRowV2Imp)
XI_DEFINE_IDENTITY(XiCountingSourceImp)

namespace XiListV2CacheTest {

class XiListV2CacheTest : public ::testing::Test {
protected:
  // Ten records, 0 to 9, each with a fixed height of 16, and three visible columns with ids 1 to
  // 3.
  void SetUp() override {
    source_ = XiHandle<XiCountingSourceImp>(new XiCountingSourceImp(10, 16));
    list_->SetRecordSource(XiRecordSource(source_.Get()));
    for (int32_t id = 1; id <= 3; ++id)
      list_->AddColumn(XiCellSource(new XiCellSourceImp(id)));
  }
  // The index must name a cached row, because RecordOf reads through the handle without testing
  // it.
  int32_t RecordAt(int32_t index) { return XiCountingSourceImp::RecordOf(list_->GetRow(index)); }

  // Declared first, so the host is constructed before the list and the source and destroyed after
  // them.
  XiFrameworkTestHost host_;
  XiHandle<XiListV2Imp> list_{new XiListV2Imp(7, XiRect(0, 0, 100, 200))};
  XiHandle<XiCountingSourceImp> source_;
};

TEST_F(XiListV2CacheTest, WithoutASourceEveryFetchFailsAndNoRowIsCached) {
  list_->SetRecordSource(XiRecordSource());
  EXPECT_FALSE(list_->FetchFirstRow());
  EXPECT_FALSE(list_->FetchNextRow(0));
  EXPECT_FALSE(list_->FetchPreviousRow(0));
  EXPECT_EQ(list_->FetchRowAt(3), -1);
  EXPECT_EQ(list_->RowCount(), 0);
  // The fixture's source was replaced by an empty handle, so its counter must still be 0.
  EXPECT_EQ(source_->calls, 0);
}

TEST_F(XiListV2CacheTest, GetRowOutsideTheCacheGivesAnEmptyHandle) {
  ASSERT_TRUE(list_->FetchFirstRow());
  EXPECT_TRUE(list_->GetRow(0));
  EXPECT_FALSE(list_->GetRow(-1));
  EXPECT_FALSE(list_->GetRow(1));
}

// Rows 0, 1 and 2 come from one first and two next requests. The previous request reaches the
// source, which has no record -1, while the one after row 7 is refused by the list: the count of
// next requests stays at 2.
TEST_F(XiListV2CacheTest, FetchesInsertNextAndPreviousRowsBesideTheirRelativeRow) {
  ASSERT_TRUE(list_->FetchFirstRow());
  ASSERT_TRUE(list_->FetchNextRow(0));
  ASSERT_TRUE(list_->FetchNextRow(1));
  EXPECT_FALSE(list_->FetchPreviousRow(0)) << "nothing comes before the first record";
  EXPECT_FALSE(list_->FetchNextRow(7)) << "no cached row 7 to fetch after";
  ASSERT_EQ(list_->RowCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(RecordAt(i), i);
  EXPECT_EQ(source_->callsByKind[XiRecordSourceImp::kFirst], 1);
  EXPECT_EQ(source_->callsByKind[XiRecordSourceImp::kNext], 2);
  EXPECT_EQ(source_->callsByKind[XiRecordSourceImp::kPrevious], 1);
  EXPECT_EQ(list_->GetRow(0)->height, 16);
}

// The cache grows from {5} to {2, 5} to {2, 5, 8}, which gives the indexes 0, 0 and 2. Asking for
// 5 again finds it at 1.
TEST_F(XiListV2CacheTest, FetchRowAtKeepsACachedRecordAndInsertsANewOneInOrder) {
  EXPECT_EQ(list_->FetchRowAt(5), 0);
  EXPECT_EQ(list_->FetchRowAt(2), 0);
  EXPECT_EQ(list_->FetchRowAt(8), 2);
  // Holding the handle keeps the row alive, so the pointer comparison below cannot be met by a new
  // row at a reused address.
  const XiRowV2 cached = list_->GetRow(1);
  EXPECT_EQ(list_->FetchRowAt(5), 1);
  EXPECT_EQ(list_->GetRow(1).Get(), cached.Get()) << "the cached row stays, the new one is dropped";
  EXPECT_EQ(list_->RowCount(), 3);
  EXPECT_EQ(list_->FetchRowAt(10), -1) << "no such record";
  EXPECT_EQ(list_->FetchRowAt(-1), -1);
  EXPECT_EQ(list_->RowCount(), 3);
}

// With records 1, 3, 5 and 7 cached, record 4 would go before 5 at index 2, and record 9 at index
// 4, one past the end.
TEST_F(XiListV2CacheTest, FindRowPositionGivesTheIndexOrWhereTheRowWouldGo) {
  for (int32_t position : {1, 3, 5, 7})
    (void)list_->FetchRowAt(position);
  struct Case {
    int32_t record, index;
    bool found;
  };
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {4, 2, false}, {7, 3, true}, {9, 4, false}};
  for (const Case& c : cases) {
    const XiRowV2 probe(new XiTestRowV2Imp(c.record, 16));
    // A value that no search gives, so an index left unwritten would show.
    int32_t index = -9;
    EXPECT_EQ(list_->FindRowPosition(probe, index), c.found) << c.record;
    EXPECT_EQ(index, c.index) << c.record;
    // FindRowPosition compares records, FindRowIndex compares objects: the probe for record 1
    // matches a cached record but is not the cached row.
    EXPECT_EQ(list_->FindRowIndex(probe.Get()), -1) << "another row object";
  }
}

TEST_F(XiListV2CacheTest, PurgeRemovesExactlyTheRowsNobodyHolds) {
  for (int32_t position = 0; position < 4; ++position)
    (void)list_->FetchRowAt(position);
  // Any hold count above 0 keeps a row. Rows 0 and 2 go, and records 1 and 3 close up to indexes 0
  // and 1.
  list_->GetRow(1)->holdCount = 1;
  list_->GetRow(3)->holdCount = 2;
  list_->PurgeRows();
  ASSERT_EQ(list_->RowCount(), 2);
  EXPECT_EQ(RecordAt(0), 1);
  EXPECT_EQ(RecordAt(1), 3);
}

// The columns are 1, 2, 3, 9 (hidden) and 4. Visible column 3 is therefore id 4, whose cell has
// index 4, and each row still has five cells.
TEST_F(XiListV2CacheTest, AHiddenColumnGetsCellsButNoColumnIndex) {
  const XiCellSource hidden(new XiCellSourceImp(9));
  hidden->visible = 0;
  list_->AddColumn(hidden);
  list_->AddColumn(XiCellSource(new XiCellSourceImp(4)));
  EXPECT_EQ(list_->ColumnCount(), 5);
  ASSERT_EQ(list_->VisibleColumnCount(), 4);
  EXPECT_EQ(list_->VisibleColumnAt(3)->id, 4);
  EXPECT_EQ(list_->CellIndexOfVisible(3), 4) << "the visible column after the hidden one maps past it";
  EXPECT_EQ(list_->CellIndexOfVisible(4), -1);
  ASSERT_TRUE(list_->FetchFirstRow());
  EXPECT_EQ(list_->GetRow(0)->cells.size(), 5u);
}

TEST_F(XiListV2CacheTest, TheBaseRowFillsEveryCellWithDummy) {
  const XiRowV2 row(new XiRowV2Imp());
  row->CreateCells({XiCellSource(new XiCellSourceImp(1)), XiCellSource(new XiCellSourceImp(2))});
  for (int32_t i = 0; i < 2; ++i) {
    row->FetchCell(i, row->cells[size_t(i)]->GetColumn());
    EXPECT_STREQ(row->cells[size_t(i)]->text.GetText(), "Dummy");
    EXPECT_TRUE(row->cells[size_t(i)]->fetched);
  }
  // The row has only cells 0 and 1; the call with index 5 just has to return.
  row->FetchCell(5, row->cells[0]->GetColumn());
}

TEST_F(XiListV2CacheTest, AnEmptySourceGivesNoRows) {
  // With a count of 0 even record 0 is out of range, so both kinds of fetch come back empty.
  source_->SetCount(0);
  EXPECT_FALSE(list_->FetchFirstRow());
  EXPECT_EQ(list_->FetchRowAt(0), -1);
  EXPECT_EQ(list_->RowCount(), 0);
}

} // namespace XiListV2CacheTest
