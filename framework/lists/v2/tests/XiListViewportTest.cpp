// The self-drawn list's viewports in a created window: row layout, the page,
// scroll and go-to commands with the purge behind them, column layout and
// commands, the edit cell, and grid lines, fillers and headings by pixel.
#include "framework/lists/v2/tests/XiListV2TestSupport.h"

#include "framework/lists/v2/XiLineEdit.h"

#include <gtest/gtest.h>

namespace XiListViewportTest {

// Headings hidden and no bars: the row viewport is (12, 12, 112, 212), 100 x 200.
const XiRect kRect(10, 10, 114, 214);

// The tests call the viewport's commands directly, with no bar or key event between. Row numbers
// that the viewport gives are cache indexes, not record numbers: a purge or an insertion above
// shifts them, so tests use FirstRecord or RecordAt to see which record is really shown.
class XiListViewportTest : public XiListV2Test {
protected:
  // Headings must be hidden before Create, which builds the viewports. The default columns take 2
  // * 61 = 122 of the 200 pixels, leaving room for a right filler.
  void Build(int32_t records, int32_t rowHeight, std::initializer_list<int32_t> widths = {60, 60}) {
    MakeList(kRect, records, rowHeight, widths);
    list_->headingsHidden = 1;
    Create();
  }
};

// A row takes 16 pixels and 1 for its grid line. Five rows need 85, and the sixth gets only the 15
// that remain, so index 5 is the last row but record 4 the last whole one.
TEST_F(XiListViewportTest, SixteenPixelRowsFillAHundredPixelsWithAPartialSixthRow) {
  Build(100, 16);
  EXPECT_EQ(Rows().GetRect().Height(), 100);
  EXPECT_EQ(Rows().GetFirstRow(), 0);
  EXPECT_EQ(Rows().GetLastRow(), 5);
  EXPECT_TRUE(Rows().IsLastRowPartial());
  EXPECT_EQ(Rows().GetBottomFiller().Height(), 0);
  EXPECT_EQ(list_->RowCount(), 6) << "only the rows in view are fetched";
  EXPECT_EQ(XiCountingSourceImp::RecordOf(Rows().GetLastVisibleRow(*list_)), 4);
}

// Here a row takes 19 + 1 = 20 pixels, and five of them use up the 100 with no sixth row begun.
TEST_F(XiListViewportTest, NineteenPixelRowsFillAHundredPixelsExactly) {
  Build(100, 19);
  EXPECT_EQ(Rows().GetLastRow(), 4);
  EXPECT_FALSE(Rows().IsLastRowPartial());
}

// Three rows of 17 end 51 pixels down. The filler spans only the 122 pixels of the columns, as the
// right filler covers the rest.
TEST_F(XiListViewportTest, FewRecordsLeaveABottomFillerBelowTheLastRow) {
  Build(3, 16);
  EXPECT_EQ(Rows().GetLastRow(), 2);
  EXPECT_TRUE(Rows().GetBottomFiller().Equals(XiRect(12 + 51, 12, 112, 12 + 122)));
}

// Rows 0 to 4 are whole, so the next page runs from record 4 to a partial record 9. Records 0 to 3
// leave the cache and must be fetched again for the way back.
TEST_F(XiListViewportTest, PageDownWithOverlapOneStartsAtTheLastWholeRow) {
  Build(100, 16);
  EXPECT_TRUE(Rows().PageDown(*list_));
  EXPECT_EQ(FirstRecord(), 4);
  EXPECT_EQ(Rows().GetLastRow() - Rows().GetFirstRow(), 5);
  EXPECT_EQ(list_->RowCount(), 6) << "the rows that left the view are purged";
  EXPECT_TRUE(Rows().PageUp(*list_));
  EXPECT_EQ(FirstRecord(), 0);
}

TEST_F(XiListViewportTest, PageUpAtTheStartKeepsTheFirstRowAndTriesOneScroll) {
  Build(100, 16);
  // Counted from here, because building the list may already have asked for previous records.
  const int32_t before = source_->callsByKind[XiRecordSourceImp::kPrevious];
  EXPECT_TRUE(Rows().PageUp(*list_));
  EXPECT_EQ(FirstRecord(), 0);
  EXPECT_GE(source_->callsByKind[XiRecordSourceImp::kPrevious], before + 2) << "the page and the scroll both asked";
}

// The result is the height of the row that left, 16, without its grid line, and negative when
// scrolling back. Record 6 comes in as record 0 goes, so the cache stays at six rows.
TEST_F(XiListViewportTest, ScrollingOneRowPurgesExactlyTheRowThatLeftAndShiftsTheIndexes) {
  Build(100, 16);
  EXPECT_EQ(Rows().ScrollRows(*list_, 1), 16);
  EXPECT_EQ(FirstRecord(), 1);
  EXPECT_EQ(Rows().GetFirstRow(), 0) << "the removed row 0 lowered the first index";
  EXPECT_EQ(Rows().GetLastRow(), 5);
  EXPECT_EQ(list_->RowCount(), 6);
  EXPECT_EQ(Rows().ScrollRows(*list_, -1), -16);
  EXPECT_EQ(FirstRecord(), 0);
  EXPECT_EQ(Rows().ScrollRows(*list_, -1), 0) << "nothing before the first record";
}

TEST_F(XiListViewportTest, GoToPositionShowsTheRecordAndAMissingOneChangesNothing) {
  Build(1000, 16);
  EXPECT_TRUE(Rows().GoToPosition(*list_, 500));
  EXPECT_EQ(FirstRecord(), 500);
  EXPECT_FALSE(Rows().GoToPosition(*list_, 5000));
  EXPECT_EQ(FirstRecord(), 500);
  // Every shown row must be held exactly once after the refused move. A count of 0 would let the
  // next purge take it, and a count of 2 would keep it in the cache after it left the view.
  for (int32_t i = Rows().GetFirstRow(); i <= Rows().GetLastRow(); ++i)
    EXPECT_EQ(list_->GetRow(i)->holdCount, 1) << "the rows are held again";
  // Records 998 and 999 alone would leave most of the page empty. Five whole rows fit, so the page
  // becomes 995 to 999.
  EXPECT_TRUE(Rows().GoToPosition(*list_, 998));
  EXPECT_EQ(FirstRecord(), 995) << "at the end of the data the page fills upwards with whole rows";
  EXPECT_EQ(RecordAt(Rows().GetLastRow()), 999);
}

// The page commands still give true with no rows, while a scroll moves 0 pixels and the edit cell
// stays unset at -1, -1.
TEST_F(XiListViewportTest, WithoutRecordsTheRowCommandsDoNothing) {
  Build(0, 16);
  EXPECT_EQ(Rows().GetFirstRow(), -1);
  EXPECT_TRUE(Rows().PageUp(*list_));
  EXPECT_TRUE(Rows().PageDown(*list_));
  EXPECT_EQ(Rows().ScrollRows(*list_, 1), 0);
  EXPECT_FALSE(Rows().GetFirstVisibleRow(*list_));
  EXPECT_FALSE(Rows().MoveEditCell(*list_, XiListViewportImp::kNext));
  EXPECT_EQ(Rows().GetEditRow(), -1);
  EXPECT_EQ(Rows().GetEditColumn(), -1);
}

// From column 2, five to the left stops at 0; from there, ten to the right stops at 3, the last of
// the four columns.
TEST_F(XiListViewportTest, ScrollingColumnsIsCutToTheColumns) {
  Build(10, 16, {100, 100, 100, 100});
  EXPECT_TRUE(Rows().ShowColumn(*list_, 2));
  EXPECT_EQ(Rows().GetFirstColumn(), 2);
  EXPECT_TRUE(Rows().ScrollColumns(*list_, -5));
  EXPECT_EQ(Rows().GetFirstColumn(), 0);
  EXPECT_TRUE(Rows().ScrollColumns(*list_, 10));
  EXPECT_EQ(Rows().GetFirstColumn(), 3);
}

// A column takes 90 + 1 pixels, so two fit whole in 200. Each page to the right starts at the last
// whole column, 1 and then 2, and a page to the left from 2 keeps column 2 in view beside column
// 1.
TEST_F(XiListViewportTest, PagingColumnsRightAndLeft) {
  Build(10, 16, {90, 90, 90, 90});
  EXPECT_EQ(Rows().GetLastVisibleColumn(*list_), 1);
  EXPECT_TRUE(Rows().PageRight(*list_));
  EXPECT_EQ(Rows().GetFirstColumn(), 1) << "the overlap keeps column 1, and column 0 no longer fits";
  EXPECT_TRUE(Rows().PageRight(*list_));
  EXPECT_EQ(Rows().GetFirstColumn(), 2);
  EXPECT_TRUE(Rows().PageLeft(*list_));
  EXPECT_EQ(Rows().GetFirstColumn(), 1);
  EXPECT_TRUE(Rows().GoToFirstColumn(*list_));
  EXPECT_EQ(Rows().GetFirstColumn(), 0);
}

// One move of the edit cell: where it starts, in which direction it goes and where it must end, as
// row and visible column.
struct MoveCase {
  int32_t direction;
  int32_t fromRow, fromColumn, toRow, toColumn;
};

// All cases use two columns. Next and previous wrap into the neighbouring row, so (0, 1) goes to
// (1, 0), while the moves within a row wrap inside it, so left from (1, 0) gives (1, 1). Direction
// 9 leaves the cell in place, and the move is still expected to give true.
const MoveCase kMoves[] = {
    {XiListViewportImp::kNext, 0, 1, 1, 0},       {XiListViewportImp::kNext, 0, 0, 0, 1},
    {XiListViewportImp::kPrevious, 1, 0, 0, 1},   {XiListViewportImp::kLeftInRow, 1, 0, 1, 1},
    {XiListViewportImp::kRightInRow, 1, 1, 1, 0}, {XiListViewportImp::kUp, 2, 1, 1, 1},
    {XiListViewportImp::kDown, 1, 0, 2, 0},       {9, 1, 1, 1, 1},
};

// Adds the move as a parameter to the viewport fixture; each case gets its own list and window.
class XiListEditMoveTest : public XiListViewportTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(XiListEditMoveTest, TheEditCellMovesByDirection) {
  const MoveCase& c = GetParam();
  Build(10, 16);
  MoveEditTo(c.fromRow, c.fromColumn);
  // A failed assertion inside MoveEditTo ends only that helper, so the starting cell is checked
  // again before the move under test.
  ASSERT_EQ(Rows().GetEditRow(), c.fromRow);
  ASSERT_EQ(Rows().GetEditColumn(), c.fromColumn);
  EXPECT_TRUE(Rows().MoveEditCell(*list_, c.direction));
  EXPECT_EQ(Rows().GetEditRow(), c.toRow);
  EXPECT_EQ(Rows().GetEditColumn(), c.toColumn);
}

INSTANTIATE_TEST_SUITE_P(Directions, XiListEditMoveTest, ::testing::ValuesIn(kMoves));

TEST_F(XiListViewportTest, EditCellMovesPastTheCacheFetchTheRowOrAreRefused) {
  Build(8, 16);
  ASSERT_EQ(list_->RowCount(), 6);
  MoveEditTo(5, 1);
  ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kNext));
  EXPECT_EQ(Rows().GetEditRow(), 6) << "row 6 was fetched for the move";
  EXPECT_EQ(list_->RowCount(), 7);
  // From (6, 0) the three moves go to (6, 1), (7, 0) and (7, 1), fetching record 7 on the way.
  for (int32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kNext));
  EXPECT_EQ(Rows().GetEditRow(), 7);
  EXPECT_EQ(list_->RowCount(), 8);
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  // A refused move must leave row and column as they were, not half moved to column 0 of a row
  // that does not exist.
  EXPECT_FALSE(Rows().MoveEditCell(*list_, XiListViewportImp::kNext)) << "no record after the last";
  EXPECT_EQ(Rows().GetEditRow(), 7);
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  Rows().BeginEdit(*list_);
  ASSERT_TRUE(Rows().GetEditor());
  EXPECT_STREQ(Rows().GetEditor()->GetText().GetText(), "R7C2");
}

// After the jump, record 50 is at index 0. Fetching record 49 inserts it there and pushes the
// shown rows up by one index, so the first-row index has to rise with them for the view to stay on
// 50.
TEST_F(XiListViewportTest, ShiftTabBeforeTheFirstCachedRowFetchesTheRecordAbove) {
  Build(100, 16);
  ASSERT_TRUE(Rows().GoToPosition(*list_, 50));
  MoveEditTo(0, 0);
  ASSERT_EQ(RecordAt(Rows().GetEditRow()), 50);
  const int32_t firstRecord = FirstRecord();
  ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kPrevious));
  EXPECT_EQ(RecordAt(Rows().GetEditRow()), 49);
  EXPECT_EQ(FirstRecord(), firstRecord) << "the shown rows' indexes followed the insertion";
}

// Row 5 starts 85 pixels down and is cut off at 100. Scrolling by one record makes rows 1 to 5
// take exactly 85 pixels, so the editor lies wholly inside.
TEST_F(XiListViewportTest, BeginningAnEditBelowTheWholeRowsScrollsItIntoView) {
  Build(100, 16);
  MoveEditTo(5, 0);
  Rows().BeginEdit(*list_);
  EXPECT_EQ(FirstRecord(), 1) << "rows 1 to 5 fit whole";
  EXPECT_EQ(RecordAt(Rows().GetEditRow()), 5);
  ASSERT_TRUE(Rows().GetEditor());
  EXPECT_LE(Rows().GetEditor()->GetRect().bottom, Rows().GetRect().bottom);
  EXPECT_STREQ(Rows().GetEditor()->GetText().GetText(), "R5C1");
}

// Moving back from (0, 0) wraps to the last column of record 49, which is cached but lies above
// the view. BeginEdit has to scroll there first, or the editor would have no shown cell to cover.
TEST_F(XiListViewportTest, BeginningAnEditAboveTheShownRowsScrollsBackToIt) {
  Build(100, 16);
  ASSERT_TRUE(Rows().GoToPosition(*list_, 50));
  MoveEditTo(0, 0);
  ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kPrevious));
  Rows().BeginEdit(*list_);
  EXPECT_EQ(FirstRecord(), 49);
  ASSERT_TRUE(Rows().GetEditor());
  EXPECT_EQ(Rows().GetEditor()->GetRect().top, Rows().GetRect().top + 2);
  EXPECT_STREQ(Rows().GetEditor()->GetText().GetText(), "R49C2");
}

// Column 2 starts 2 * 121 = 242 pixels in, beyond the 200 shown. Columns 1 and 2 together would
// not fit either, so column 2 becomes the first, in the headings as well.
TEST_F(XiListViewportTest, BeginningAnEditRightOfTheShownColumnsScrollsThemWithTheHeadings) {
  MakeList(kRect, 10, 16, {120, 120, 120});
  Create();
  MoveEditTo(0, 2);
  Rows().BeginEdit(*list_);
  EXPECT_EQ(Rows().GetFirstColumn(), 2);
  EXPECT_EQ(list_->GetViewports()[0]->GetFirstVisibleColumn(*list_), 2);
  ASSERT_TRUE(Rows().GetEditor());
  EXPECT_EQ(Rows().GetEditor()->GetRect().left, Rows().GetRect().left + 2);
}

// Scrolling purges record 0, which moves record 2 from index 1 past the old one. The edit row must
// be lowered with it, or index 2 would now name record 3.
TEST_F(XiListViewportTest, ThePurgeKeepsTheEditRowOnItsRecord) {
  Build(100, 16);
  MoveEditTo(2, 0);
  ASSERT_EQ(RecordAt(Rows().GetEditRow()), 2);
  (void)Rows().ScrollRows(*list_, 1);
  EXPECT_EQ(RecordAt(Rows().GetEditRow()), 2);
}

// Pixels.

TEST_F(XiListViewportTest, GridLinesLieBelowEachRowAndRightOfEachColumnAndTheFillersTakeTheRest) {
  Build(3, 16);
  list_->fillerColour = XiColor(0x00FF00u);
  list_->cellBackColour = XiColor(0xFFFFFFu);
  // The surface is cleared before drawing, since filling it later would wipe the lines and
  // fillers.
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  Rows().Draw(list_->GetWindow(), *list_, list_->GetRect());
  // Row lines at y = 12 - 1 + 17k, column lines at x = 12 - 1 + 61k.
  EXPECT_EQ(Pixel(dc, 30, 12 + 16), 0x000000u);
  EXPECT_EQ(Pixel(dc, 30, 12 + 33), 0x000000u);
  EXPECT_EQ(Pixel(dc, 12 + 60, 20), 0x000000u);
  EXPECT_EQ(Pixel(dc, 12 + 121, 20), 0x000000u);
  EXPECT_EQ(Pixel(dc, 65, 20), 0xFFFFFFu) << "a cell away from its text";
  EXPECT_EQ(Pixel(dc, 150, 30), 0x00FF00u) << "the right filler";
  EXPECT_EQ(Pixel(dc, 30, 90), 0x00FF00u) << "the bottom filler";
  EXPECT_EQ(Pixel(dc, 12 + 60, 90), 0x00FF00u) << "column lines stop at the bottom filler";
  EXPECT_EQ(Pixel(dc, 150, 12 + 16), 0x00FF00u) << "row lines stop at the right filler";
  EXPECT_EQ(Pixel(dc, 5, 5), 0xFFFFFFu) << "nothing outside the viewport";
}

TEST_F(XiListViewportTest, TheHeadingViewportIsAsHighAsTheTallestHeadingPlusTwoAndDrawsItsLines) {
  MakeList(kRect, 3, 16, {60, 60});
  // Set before Create, because the heading's height is fixed when the viewports are built. The
  // other heading keeps its 20, so the viewport is 30 + 2 = 32 high, from 12 to 44, and the rows
  // begin at 44.
  list_->VisibleColumnAt(0)->headingHeight = 30;
  list_->fillerColour = XiColor(0x00FF00u);
  list_->cellBackColour = XiColor(0xFFFFFFu);
  Create();
  ASSERT_EQ(list_->GetViewports().size(), 2u);
  XiListViewportImp& heading = *list_->GetViewports()[0];
  EXPECT_TRUE(heading.GetRect().Equals(XiRect(12, 12, 44, 212)));
  EXPECT_EQ(Rows().GetRect().top, 44);
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  heading.Draw(list_->GetWindow(), *list_, list_->GetRect());
  // The two extra pixels are the bottom lines at 42 and 43, just above the first row.
  EXPECT_EQ(Pixel(dc, 30, 42), 0x000000u);
  EXPECT_EQ(Pixel(dc, 30, 43), 0x000000u);
  EXPECT_EQ(Pixel(dc, 12 + 60, 43), 0x000000u) << "vertical lines run through the bottom lines";
  EXPECT_EQ(Pixel(dc, 12 + 60, 13), 0x000000u);
  EXPECT_EQ(Pixel(dc, 15, 14), 0xFFFFFFu) << "heading background";
  EXPECT_EQ(Pixel(dc, 150, 20), 0x00FF00u) << "the heading's right filler";
}

} // namespace XiListViewportTest
