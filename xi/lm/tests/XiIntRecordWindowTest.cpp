/*
 * Drives a list's record window against an in-memory source and checks which records are shown,
 * which callbacks were made and which records were released. The window asks for records through
 * RecordSource::Callback, which logs each callback's type and answers from plain counting;
 * Records, Calls and the freed set then show the outcome. The fixture fixes the geometry at 17
 * pixel rows in a 100 pixel area, so five rows are whole and a sixth is cut, and most expected
 * numbers follow from that. Rows are kept by locks: a row that scrolls away is released unless
 * something else still holds it. A derived fixture adds two columns to test cell requests, texts
 * and errors.
 */
#include "xi/lm/XiIntRecordWindow.h"

#include "host/native/XinApp.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace xiintrecordwindowtest {

namespace {

//! An in-memory record source: records 1 to count, in order; every callback is logged.
struct RecordSource {
  int32_t count = 1000;
  // Callback types in order of arrival. In the expected lists 7 asks for the first record, 8 for
  // the next, 9 for the previous, 10 for the last, and 12 frees one.
  std::vector<int32_t> calls;
  // Record numbers only: it tells that a record was released, not how often, nor whether a row of
  // the list still shows it.
  std::set<int32_t> freed;
  int32_t requests = 0;

  // The list calls a plain function that receives no pointer to the source, so the source in use
  // is found through this static.
  static RecordSource*& Current() {
    static RecordSource* source = nullptr;
    return source;
  }

  static void Callback(LM_CALLBACK_RECORD* record) {
    RecordSource& source = *Current();
    source.calls.push_back(record->type);
    LmRecordData& rec = record->v.rec;
    switch (record->type) {
    case LM_CB_GET_FIRST:
      // An empty source refuses. Otherwise a percent picks a place between the first and last
      // record: 50 of 1000 records gives 1 + 50 * 999 / 100 = 500.
      if (source.count == 0)
        rec.refused = 1;
      else
        rec.record = rec.percent ? 1 + rec.percent * (source.count - 1) / 100 : 1;
      break;
    case LM_CB_GET_NEXT:
      if (rec.ref_record >= source.count)
        rec.refused = 1;
      else
        rec.record = rec.ref_record + 1;
      break;
    case LM_CB_GET_PREV:
      if (rec.ref_record <= 1)
        rec.refused = 1;
      else
        rec.record = rec.ref_record - 1;
      break;
    case LM_CB_GET_LAST:
      if (source.count == 0)
        rec.refused = 1;
      else
        rec.record = source.count;
      break;
    case LM_CB_GET_PERCENT:
      // The division rounds down, so it isn't an exact inverse of the percent above: record 500 of
      // 1000 gives 49900 / 999 = 49. With one record or none the divisor would be zero or
      // negative, hence the 0.
      record->v.percent.percent = source.count > 1 ? (record->record - 1) * 100 / (source.count - 1) : 0;
      break;
    case LM_CB_REC_FREE: source.freed.insert(record->record); break;
    case LM_CB_REC_COMPARE: {
      const int32_t held = record->v.compare.held_record, sought = record->v.compare.sought_record;
      // 0 means the sought record sorts before the held one, 1 after it, and 2 that they are the
      // same. The list relies on this to place inserted and moved rows.
      record->v.compare.answer = sought < held ? 0 : sought > held ? 1 : 2;
      break;
    }
    case LM_CB_CELL_REQUEST: {
      ++source.requests;
      const std::string text = "r" + std::to_string(record->record) + "c" + std::to_string(record->column);
      // buffer_size counts characters without the terminating null, so one more byte is passed; a
      // longer text is cut.
      std::snprintf(record->v.cell.text, size_t(record->v.cell.buffer_size) + 1, "%s", text.c_str());
      break;
    }
    default: break;
    }
  }
};

//! A list manager without window whose rows are 17 pixels and whose rows area is 100 high.
class XiIntRecordWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    // Set before the list is created, because Callback uses the pointer without a check.
    RecordSource::Current() = &source_;
    LM_SETUP setup{};
    setup.cid = 9;
    setup.callback = RecordSource::Callback;
    setup.height = 104;
    setup.fixed_height = 1;
    setup.no_heading = 1;
    parent_ = XiTreeAlloc(8, nullptr);
    lm_ = lm_create(nullptr, &setup, parent_);
    // Written after lm_create so that they replace whatever it worked out; the expected rows and
    // pixels depend on exactly these values.
    lm_->row_pitch = 17;
    lm_->rows_area_height = 100;
  }
  void TearDown() override {
    // The list goes before the tree it was created under, and the source is unset last, so that it
    // is still there for callbacks made while the list is deleted.
    lm_delete(lm_);
    XiTreeFree(parent_);
    RecordSource::Current() = nullptr;
  }
  XiIntRecordWindow& Window() { return *lm_->recwin; }
  std::vector<int32_t> Records() {
    std::vector<int32_t> records;
    // first is -1 when nothing is shown, which ends the loop at once and gives an empty list.
    for (int32_t i = Window().first; i >= 0 && i <= Window().last; ++i)
      records.push_back(lm_get_rec(lm_, i));
    return records;
  }
  std::vector<int32_t> Calls() {
    std::vector<int32_t> calls;
    // Hands out the log and empties it; tests call this without using the result to forget the
    // callbacks made so far.
    calls.swap(source_.calls);
    return calls;
  }
  //! No row stays held without a lock.
  void ExpectTidy() {
    // Shown rows are locked by the window, so an unlocked row here is one that should have been
    // released.
    for (int32_t i = 0; i < lm_get_nbr_rows(lm_); ++i)
      EXPECT_TRUE(lm_->rows->RowAt(i)->IsLocked()) << i;
  }

  RecordSource source_;
  void* parent_ = nullptr;
  LM_RECORD* lm_ = nullptr;
};

TEST_F(XiIntRecordWindowTest, OpeningFetchesTheFirstRecordAndThenOnlyWhatFills) {
  Window().First();
  EXPECT_EQ(Calls(), (std::vector<int32_t>{7, 8, 8, 8, 8, 8}));
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Window().last_full, 4); // 6 x 17 = 102 is more than a pixel over 100
  int32_t first = 0, last = 0;
  EXPECT_EQ(lm_get_visible_rows(lm_, &first, &last), 6);
  // Row 5 starts below five whole rows, 5 * 17 = 85, and so has only 15 of its pixels in the area.
  EXPECT_EQ(lm_->rows->RowAt(5)->top, 85);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, ScrollingByRowsFetchesTheNewRowsAndReleasesTheOldOnes) {
  Window().First();
  Calls();
  // The result is the distance in pixels, negative when scrolling back: two rows are 34, one row
  // back is -17.
  EXPECT_EQ(Window().Scroll(2), 34);
  // New rows are fetched before the old ones are freed.
  EXPECT_EQ(Calls(), (std::vector<int32_t>{8, 8, 12, 12}));
  EXPECT_EQ(Records(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(source_.freed.count(1) && source_.freed.count(2));
  EXPECT_EQ(Window().Scroll(-1), -17);
  EXPECT_EQ(Calls(), (std::vector<int32_t>{9, 12}));
  EXPECT_EQ(Records(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, PageDownStartsAtTheLastWholeRow) {
  Window().First();
  Calls();
  ASSERT_TRUE(Window().PageDown());
  // Record 5 at index 4 was the last whole row and becomes the first, a scroll by four rows: four
  // records fetched, four freed.
  EXPECT_EQ(Records(), (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Calls(), (std::vector<int32_t>{8, 8, 8, 8, 12, 12, 12, 12}));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, PageDownWhenOnlyOneRowFitsMovesByOneRow) {
  // With a single row the last whole row is also the first, so moving it to the top would go
  // nowhere; the page must advance by one row instead.
  lm_->rows_area_height = 17;
  Window().First();
  ASSERT_EQ(Records(), (std::vector<int32_t>{1}));
  ASSERT_TRUE(Window().PageDown());
  EXPECT_EQ(Records(), (std::vector<int32_t>{2}));
  EXPECT_EQ(Window().last_full, Window().last);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, DeletingARowThatIsNotShownOnlyMovesTheIndexes) {
  Window().First();
  lm_->rows->RowAt(0)->Lock(); // record 1 stays held after it scrolls away
  Window().Scroll(2);
  // Record 2 was released but record 1 is still held at index 0, so the shown rows start at index
  // 1.
  ASSERT_EQ(Window().first, 1);
  const std::vector<int32_t> shown = Records();
  const int32_t lastFull = Window().last_full;
  // False says that the shown rows didn't change; first, last and last_full each move down by one.
  EXPECT_FALSE(Window().DeleteRow(0));
  EXPECT_EQ(Records(), shown);
  EXPECT_EQ(Window().first, 0);
  EXPECT_EQ(Window().last, 5);
  EXPECT_EQ(Window().last_full, lastFull - 1);
  EXPECT_EQ(lm_get_nbr_rows(lm_), 6);
}

TEST_F(XiIntRecordWindowTest, PageUpAtTheStartScrollsByNothing) {
  Window().First();
  Calls();
  ASSERT_TRUE(Window().PageUp());
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, PageUpFromTheMiddleEndsWithTheFormerFirstRow) {
  Window().ShowRecord(50, 0, 0);
  Calls();
  ASSERT_TRUE(Window().PageUp());
  const std::vector<int32_t> records = Records();
  ASSERT_FALSE(records.empty());
  // Five whole rows fit backwards (the sixth would overfill); the row shown after them last time
  // completes the page at the bottom.
  EXPECT_EQ(records.front(), 46);
  EXPECT_EQ(lm_get_rec(lm_, Window().last_full), 50);
  EXPECT_EQ(records.back(), 51);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, TheLastPageIsFilledBackwardsWithoutOverfilling) {
  Window().Last();
  // The last record has no next one; five rows before it fill the area, the sixth is given back
  // (and released), and the completion finds nothing after the last.
  EXPECT_EQ(Calls(), (std::vector<int32_t>{10, 8, 9, 9, 9, 9, 9, 8, 12}));
  // The five requests for a previous record bring 999 down to 995. With 1000 that makes six rows,
  // 102 pixels, so 995 is given back and five rows of 85 pixels remain.
  EXPECT_EQ(Records(), (std::vector<int32_t>{996, 997, 998, 999, 1000}));
  EXPECT_EQ(Window().last_full, Window().last);
  EXPECT_TRUE(lm_->last_record_known);
  EXPECT_EQ(lm_->last_record, 1000);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, APercentShowsTheRecordAtThatPlace) {
  ASSERT_TRUE(Window().Percent(50));
  const std::vector<int32_t> records = Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front(), 1 + 50 * 999 / 100);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, AnEmptySourceShowsNothing) {
  source_.count = 0;
  Window().First();
  EXPECT_EQ(Window().first, -1);
  // Both output pointers may be null when only the number of rows is wanted.
  EXPECT_EQ(lm_get_visible_rows(lm_, nullptr, nullptr), 0);
  EXPECT_EQ(lm_get_nbr_rows(lm_), 0);
  EXPECT_EQ(lm_get_rec(lm_, 3), 0);
}

TEST_F(XiIntRecordWindowTest, AShortSourceLeavesTheRowsWholeAndKnowsItsLastRecord) {
  source_.count = 3;
  Window().First();
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 3}));
  // Three rows take 51 pixels, so the last one is whole. The refused request after record 3 is
  // what makes the last record known.
  EXPECT_EQ(Window().last_full, 2);
  EXPECT_TRUE(lm_->last_record_known);
  EXPECT_EQ(lm_->last_record, 3);
  // Freeing the known last record forgets it.
  Window().Clear();
  EXPECT_FALSE(lm_->last_record_known);
  EXPECT_EQ(lm_get_nbr_rows(lm_), 0);
}

TEST_F(XiIntRecordWindowTest, ARecordInsertedBeforeAFullPageIsReleasedAtOnce) {
  Window().ShowRecord(100, 0, 0);
  Calls();
  source_.freed.clear();
  const int32_t index = Window().InsertRecord(50, 0);
  // The index is the place where 50 was put, before 100. As 50 is released at once, index 0 holds
  // record 100 again afterwards.
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(source_.freed.count(50));
  EXPECT_EQ(Records().front(), 100);
  EXPECT_EQ(Window().InsertRecord(101, 0), -1); // already held
}

TEST_F(XiIntRecordWindowTest, ShowingAHeldRecordReleasesThePassedOne) {
  Window().First();
  source_.freed.clear();
  EXPECT_EQ(Window().ShowRecord(3, 0, 0), 3);
  // The list keeps its own row for record 3 and frees the one handed in, so 3 counts as freed
  // although it is shown.
  EXPECT_TRUE(source_.freed.count(3));
  EXPECT_EQ(Records().front(), 3);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, DeletingAShownRowRefillsTheWindow) {
  Window().First();
  source_.count = 999; // the application deleted one record: 999 are left, renumbered below
  EXPECT_TRUE(Window().DeleteRow(2));
  // The five remaining rows fill 85 of 100 pixels, so one more record is fetched to make six.
  EXPECT_EQ(Records().size(), 6u);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, ARowWhoseRecordMovedIsPutInItsPlace) {
  Window().First();
  lm_->rows->RowAt(2)->record = 10; // the application changed the row's record
  // It belongs after 6; the fill then takes 7, the record after 6, and the moved row is no
  // longer shown: the record window drops it and tells the application.
  source_.freed.clear();
  EXPECT_EQ(Window().Reposition(2), -1);
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 4, 5, 6, 7}));
  EXPECT_TRUE(source_.freed.count(10));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, ARowMovedWithinTheShownRowsKeepsItsNewPlace) {
  Window().First();
  // The application changed two records: 6 became 20 and 2 became 10, which now sorts after 5.
  lm_->rows->RowAt(5)->record = 20;
  lm_->rows->RowAt(1)->record = 10;
  // Taking 10 out of index 1 moves 3, 4 and 5 down to indexes 1 to 3; 10 sorts after 5 and before
  // 20 and lands at 4.
  EXPECT_EQ(Window().Reposition(1), 4);
  // The fill asks for the record after 10; 20, no longer shown, is dropped.
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 3, 4, 5, 10, 11}));
  EXPECT_TRUE(source_.freed.count(20));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, DeletingTheLastHeldRowShowsTheHeldRowsBeforeIt) {
  lm_->rows_area_height = 17; // one row at a time
  source_.count = 3;
  Window().First();
  lm_->rows->RowAt(0)->Lock(); // held by somebody else, as a selected row is
  Window().Scroll(1);
  Window().Scroll(1);
  ASSERT_EQ(Records(), std::vector<int32_t>{3});
  ASSERT_EQ(lm_get_nbr_rows(lm_), 2);
  source_.count = 2; // the application deleted record 3
  EXPECT_TRUE(Window().DeleteRow(1));
  // Records 1 and 3 were the held ones. With 3 gone the window falls back to the held row of
  // record 1 and doesn't fetch record 2.
  EXPECT_EQ(Records(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Window().last_full, 0);
  // With the extra lock given back, the check below passes only if the window holds a lock of its
  // own on the row.
  lm_->rows->RowAt(0)->Unlock();
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, MakingTheLastRowWholeScrollsByTheRowsBeforeIt) {
  Window().First();
  ASSERT_NE(Window().last_full, Window().last);
  // Only 2 pixels of the last row are cut off, yet the window moves by a whole row of 17, so that
  // a row still begins at the top.
  EXPECT_EQ(Window().ShowLastFull(), 17);
  EXPECT_EQ(Records().front(), 2);
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, TallerRowsShowFewerOfThem) {
  Window().First();
  // False means that no height changed. After the pitch is doubled, three rows reach 3 * 34 = 102
  // pixels and the other three must be released.
  EXPECT_FALSE(Window().RecalcHeights());
  lm_->row_pitch = 34;
  EXPECT_TRUE(Window().RecalcHeights());
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 3}));
  ExpectTidy();
}

TEST_F(XiIntRecordWindowTest, SelectedRowsStayHeldInRowSelectMode) {
  lm_->row_select_mode = 1;
  Window().First();
  lm_->rows->RowAt(1)->SetAttrib(0x1000, lm_);
  // Record 2 scrolls out of view together with 1, 3 and 4; the selection is what keeps it held
  // while 1 is freed.
  Window().Scroll(4);
  EXPECT_GE(lm_get_row_index(lm_, 2), 0);
  EXPECT_EQ(source_.freed.count(2), 0u);
  EXPECT_TRUE(source_.freed.count(1));
}

//! A list of two columns whose cells are asked for on demand.
class XiListCellTest : public XiIntRecordWindowTest {
protected:
  void SetUp() override {
    // The list must exist before columns can be added to it.
    XiIntRecordWindowTest::SetUp();
    for (int16_t i = 0; i < 2; ++i) {
      LM_COLUMN_SETUP column{};
      column.position = i;
      column.width = 60;
      column.buffer_size = 12;
      column.heading = i == 0 ? "First" : "Second";
      lm_create_column(lm_, &column);
    }
  }
};

TEST_F(XiListCellTest, TheHeadingNeedsNoRequestAndACellIsAskedForWhenRead) {
  EXPECT_STREQ(lm_get_text(lm_, nullptr, 0, kLmHeadingRow, 1, 0), "Second");
  Window().First();
  EXPECT_EQ(source_.requests, 0);
  char buffer[32];
  EXPECT_STREQ(lm_get_text(lm_, buffer, sizeof buffer, 1, 1, 0), "r2c1");
  // Filling the window asks for no cell; reading one does, and its text is then kept, so the
  // second read causes no further request.
  EXPECT_EQ(source_.requests, 1);
  lm_get_text(lm_, buffer, sizeof buffer, 1, 1, 0);
  EXPECT_EQ(source_.requests, 1);
}

TEST_F(XiListCellTest, WithoutLazyRequestsTheWholeListIsAskedAtOnce) {
  Window().First();
  xi_set_pref(29, 0);
  lm_cell_request(lm_, LM_LIST, 0, 0);
  // With preference 29 at 0 each of the 2 * 6 shown cells is requested at once. At 1 the call only
  // marks them, and reading one cell's attributes then requests just that cell.
  EXPECT_EQ(source_.requests, 2 * int32_t(Records().size()));
  xi_set_pref(29, 1);
  source_.requests = 0;
  lm_cell_request(lm_, LM_LIST, 0, 0);
  EXPECT_EQ(source_.requests, 0);
  EXPECT_EQ(lm_get_attrib(lm_, LM_CELL, 0, 0), 0);
  EXPECT_EQ(source_.requests, 1);
}

TEST_F(XiListCellTest, ColumnsSitSideBySideAndWidenTheList) {
  EXPECT_EQ(lm_->columns[0]->x, 2);
  EXPECT_EQ(lm_->columns[1]->x, 2 + 60 + lm_column_spacing());
  // The second column starts at 2 + 60 + 5 = 67, which puts the right edge at left + 67 + 60 + 4 +
  // 2 = left + 133.
  EXPECT_EQ(lm_->right, lm_->left + lm_->columns[1]->x + 60 + 2 * 2 + 2);
  EXPECT_EQ(lm_column_spacing(), 5);
}

// Kept outside the fixture because the error handler is a plain function; it has to be cleared
// before use.
std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

TEST_F(XiListCellTest, BadPartsAndMissingCellsRaiseTheirErrors) {
  XinErrorHandlerSet(Record);
  g_raised.clear();
  // No records have been fetched, so row 40 doesn't exist. Each bad call raises one code and
  // returns, the reads with 0 or null, and the codes are expected in the order of the calls.
  lm_cell_request(lm_, 7, 0, 0);
  lm_set_buf_size(lm_, LM_CELL, 0, 10, 0);
  EXPECT_EQ(lm_get_attrib(lm_, LM_CELL, 40, 0), 0);
  EXPECT_EQ(lm_get_text(lm_, nullptr, 0, 40, 0, 0), nullptr);
  // The handler is taken off before the comparison so that it doesn't stay in place for later
  // tests.
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, (std::vector<int32_t>{20918, 20917, 20907, 20908}));
}

TEST_F(XiListCellTest, AnAnswerLongerThanTheBufferIsCut) {
  // The answer "r1c0" has four characters and the column now takes three, which leaves "r1c".
  lm_set_buf_size(lm_, LM_COLUMN, 0, 3, 0);
  Window().First();
  char buffer[32];
  EXPECT_STREQ(lm_get_text(lm_, buffer, sizeof buffer, 0, 0, 0), "r1c");
}

} // namespace

}  // namespace xiintrecordwindowtest
