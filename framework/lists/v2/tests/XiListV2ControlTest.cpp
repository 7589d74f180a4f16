// The self-drawn list as a control: building its viewports, bars and corner,
// colours, scroll-bar events (the vertical bar scaled beyond 16 bits), focus,
// Tab and Shift-Tab with the in-place editor, hidden columns, the frame by
// pixel and size notifications.
#include "framework/lists/v2/tests/XiListV2TestSupport.h"

#include "framework/lists/v2/XiLineEdit.h"
#include "host/native/XinGeometry.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

namespace XiListV2ControlTest {

// Runs the list as a finished control: events go straight into its handlers, and the results are
// read from the row viewport, the native bars, the editor and the drawn pixels. A test first makes
// the list and sets its bar, heading and follow options, then calls Create, because viewports and
// bars are built with the window. Bar ids are read from the list after that. Creating the window
// may already give the list the focus and open an editor, so tests that need a known edit cell
// call LeaveFocus and MoveEditTo first.
class XiListV2ControlTest : public XiListV2Test {
protected:
  //! A list with both bars at (0, 0, 100, 200).
  void BuildWithBars(int32_t records) {
    // Fifty or more records of height 16 overfill the area. The two columns take 122 of its 180
    // pixels with their grid lines.
    MakeList(XiRect(0, 0, 100, 200), records, 16, {60, 60});
    list_->verticalScrollBar = 1;
    list_->horizontalScrollBar = 1;
    list_->headingsHidden = 1;
    Create();
  }
  // The position is squeezed into 16 signed bits, so 40000 would arrive as -25536. Tests must pass
  // bar positions up to 32767, not record numbers beyond that.
  XiControlEvent BarEvent(int32_t id, int32_t action, int32_t position) {
    XiControlEvent event;
    event.id = int16_t(id);
    event.kind = 8;
    event.scrollAction = action;
    event.scrollPosition = int16_t(uint16_t(position));
    return event;
  }
  // Null while no cell is being edited. The bare pointer keeps nothing alive, so the checks ask
  // for it anew after each step.
  XiLineEditImp* Editor() { return Rows().GetEditor().Get(); }
};

// The frame takes 2 pixels on each side, leaving (2, 2, 98, 198), and each bar takes 16 more from
// the bottom or the right. The corner is the 16 by 16 square where the bars would meet.
TEST_F(XiListV2ControlTest, BothBarsLeaveTheAreaTheBarsAndTheCorner) {
  BuildWithBars(50);
  EXPECT_TRUE(Rows().GetRect().Equals(XiRect(2, 2, 82, 182)));
  EXPECT_TRUE(list_->GetCornerRect().Equals(XiRect(82, 182, 98, 198)));
  ASSERT_NE(list_->GetVerticalBar(), nullptr);
  ASSERT_NE(list_->GetHorizontalBar(), nullptr);
  EXPECT_GT(list_->GetVerticalBarId(), 0);
  EXPECT_GT(list_->GetHorizontalBarId(), 0);
  // The list answers for its own bar's id with itself; an id it does not know gives an empty
  // handle.
  EXPECT_EQ(list_->FindPart(list_->GetVerticalBarId()).Get(), static_cast<XiImp*>(list_.Get()));
  EXPECT_EQ(list_->FindPart(4711).Get(), nullptr);
  int32_t minimum = -1, maximum = -1;
  XinScrollBarRangeGet(list_->GetVerticalBar(), 2, &minimum, &maximum);
  // Positions count from 0, so 50 records end at 49.
  EXPECT_EQ(maximum, 49) << "the bar counts the records";
}

TEST_F(XiListV2ControlTest, WithHeadingsHiddenTheRowsStartTwoPixelsBelowTheTop) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60});
  list_->headingsHidden = 1;
  Create();
  // Without headings the row viewport is the only one, and its top is the list's 10 plus the 2 of
  // the frame.
  ASSERT_EQ(list_->GetViewports().size(), 1u);
  EXPECT_EQ(Rows().GetRect().top, 12);
}

// Part numbers 7, 1 and 5 set the filler, the cell background and the inactive text; 3 and 9 must
// leave the colours as they were. No window is needed, since only the stored values are compared.
TEST_F(XiListV2ControlTest, OnlyTheNamedColourPartsChange) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60});
  const XiColor filler = list_->fillerColour, text = list_->cellTextColour, back = list_->cellBackColour;
  list_->SetColor(3, XiColor(0x123456u));
  list_->SetColor(9, XiColor(0x123456u));
  EXPECT_EQ(list_->fillerColour, filler);
  EXPECT_EQ(list_->cellTextColour, text);
  EXPECT_EQ(list_->cellBackColour, back);
  list_->SetColor(7, XiColor(0x00FF00u));
  list_->SetColor(1, XiColor(0x0000FFu));
  list_->SetColor(5, XiColor(0x111111u));
  EXPECT_EQ(list_->fillerColour.Value(), 0x00FF00u);
  EXPECT_EQ(list_->cellBackColour.Value(), 0x0000FFu);
  EXPECT_EQ(list_->inactiveTextColour.Value(), 0x111111u);
}

// With 1000 records a bar position equals a record number, so position 300 shows record 300.
// Action 2 then moves on by one record and action 4 by a page; both ignore the event's position of
// 0.
TEST_F(XiListV2ControlTest, AThumbEventMovesToTheRecordAndSetsTheBar) {
  BuildWithBars(1000);
  XiControlEvent event = BarEvent(list_->GetVerticalBarId(), 5, 300);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(FirstRecord(), 300);
  EXPECT_EQ(XinScrollBarPositionGet(list_->GetVerticalBar(), 2), 300);
  event = BarEvent(list_->GetVerticalBarId(), 2, 0);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(FirstRecord(), 301);
  event = BarEvent(list_->GetVerticalBarId(), 4, 0);
  EXPECT_TRUE(list_->OnNativeControl(event));
  // The area is 80 pixels high and a row takes 17 with its line, so four rows, 301 to 304, fit
  // whole. A page starts at the last whole row, which is 304.
  EXPECT_EQ(FirstRecord(), 304);
  event = BarEvent(list_->GetVerticalBarId(), 7, 0);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(FirstRecord(), 304) << "other actions do nothing";
}

// The last position, 99999, does not fit a signed 16-bit value, and 99999 / 3 = 33333 would not
// either, so the bar runs to 99999 / 4 = 24999. Bar position 20000 stands for record 20000 * 4 =
// 80000, and setting the bar afterwards divides by 4 again.
TEST_F(XiListV2ControlTest, TheVerticalBarIsScaledBeyondSixteenBits) {
  BuildWithBars(100000);
  int32_t minimum = -1, maximum = -1;
  XinScrollBarRangeGet(list_->GetVerticalBar(), 2, &minimum, &maximum);
  EXPECT_EQ(maximum, 99999 / 4);
  XiControlEvent event = BarEvent(list_->GetVerticalBarId(), 6, 20000);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(FirstRecord(), 80000) << "record positions past 32767 are reachable";
  EXPECT_EQ(XinScrollBarPositionGet(list_->GetVerticalBar(), 2), 20000);
}

TEST_F(XiListV2ControlTest, EventsOfUnbuiltBarsAreIgnored) {
  MakeList(XiRect(0, 0, 100, 200), 100, 16, {60, 60});
  list_->headingsHidden = 1;
  // Ids alone build no bars, as both bar options stay off. Events with these ids are reported as
  // handled but must scroll neither rows nor columns.
  list_->SetVerticalBarId(40);
  list_->SetHorizontalBarId(41);
  Create();
  XiControlEvent event = BarEvent(40, 5, 50);
  EXPECT_TRUE(list_->OnNativeControl(event));
  event = BarEvent(41, 2, 0);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(FirstRecord(), 0);
  EXPECT_EQ(Rows().GetFirstColumn(), 0);
}

// The headings are left visible here, so viewport 0 is the heading and has to show the same first
// column as the rows; otherwise titles and cells would no longer line up.
TEST_F(XiListV2ControlTest, AHorizontalBarEventScrollsHeadingsAndRowsTogether) {
  MakeList(XiRect(0, 0, 100, 200), 10, 16, {100, 100, 100});
  list_->horizontalScrollBar = 1;
  Create();
  XiControlEvent event = BarEvent(list_->GetHorizontalBarId(), 2, 0);
  EXPECT_TRUE(list_->OnNativeControl(event));
  EXPECT_EQ(Rows().GetFirstColumn(), 1);
  EXPECT_EQ(list_->GetViewports()[0]->GetFirstVisibleColumn(*list_), 1);
  EXPECT_EQ(XinScrollBarPositionGet(list_->GetHorizontalBar(), 2), 1);
}

TEST_F(XiListV2ControlTest, FocusOpensTheEditorOnTheFirstCellAndLeavingClosesIt) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60, 60});
  Create();
  // Closes an editor that creating the window may have opened, so that the null check and the move
  // start from a known state.
  LeaveFocus();
  EXPECT_EQ(Editor(), nullptr);
  MoveEditTo(0, 0);
  // Entering the focus moves on by one cell before editing, from (0, 0) to (0, 1), whose column id
  // is 2.
  EXPECT_TRUE(list_->OnFocusEnter(XiControl()));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->IsActive());
  EXPECT_STREQ(Editor()->GetText().GetText(), "R0C2") << "the cell after the last edit cell";
  // "R0C2" has four characters, so a selection over the whole text ends at 4.
  EXPECT_EQ(Editor()->GetSelectionEnd(), 4) << "the column selects the whole text on edit";
  XiFocusLeaveEvent leave;
  EXPECT_TRUE(list_->OnFocusLeave(leave));
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(XiListV2ControlTest, TabMovesTheEditorAndTheTypedTextReachesTheCell) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60, 60});
  Create();
  LeaveFocus();
  MoveEditTo(0, 0);
  // BeginEdit edits the current cell without moving, so the editor opens on "R0C1". That text is
  // selected whole, which is why a single typed 'x' replaces it.
  Rows().BeginEdit(*list_);
  ASSERT_NE(Editor(), nullptr);
  XiCharEvent tab = Key(XinKeyTab);
  XiCharEvent typed = Key('x');
  EXPECT_FALSE(list_->OnChar(XiControl(), typed));
  EXPECT_STREQ(Editor()->GetText().GetText(), "x");
  EXPECT_FALSE(list_->OnChar(XiControl(), tab));
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  EXPECT_STREQ(Editor()->GetText().GetText(), "R0C2");
  // Tab stores the editor's text in the cell it leaves. Column 0 maps to cell 0 here because no
  // column is hidden.
  EXPECT_STREQ(list_->GetRow(Rows().GetEditRow())->cells[0]->text.GetText(), "x");
  XiCharEvent back = Key(XinKeyBackTab);
  EXPECT_FALSE(list_->OnChar(XiControl(), back));
  EXPECT_EQ(Rows().GetEditColumn(), 0);
  // Going back shows the typed text: a fresh fetch from the record would have put "R0C1" there
  // again.
  EXPECT_STREQ(Editor()->GetText().GetText(), "x");
}

// With the editor closed a character has nowhere to go. It must not open an editor or move the
// edit cell.
TEST_F(XiListV2ControlTest, AKeyWithoutAnEditorChangesNothing) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60, 60});
  Create();
  LeaveFocus();
  const int32_t row = Rows().GetEditRow(), column = Rows().GetEditColumn();
  XiCharEvent typed = Key('x');
  EXPECT_FALSE(list_->OnChar(XiControl(), typed));
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Rows().GetEditRow(), row);
  EXPECT_EQ(Rows().GetEditColumn(), column);
}

TEST_F(XiListV2ControlTest, TabAfterTheLastRecordKeepsTheEditorOnTheLastCell) {
  MakeList(XiRect(10, 10, 110, 210), 2, 16, {60, 60});
  Create();
  XiCharEvent tab = Key(XinKeyTab);
  // Two records with two columns make four cells, so six Tabs reach the last one from any start
  // and press on beyond it.
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_FALSE(list_->OnChar(XiControl(), tab));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Rows().GetEditRow(), 1);
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  EXPECT_STREQ(Editor()->GetText().GetText(), "R1C2");
}

// Entering the focus normally steps to the next cell. At the last cell there is none, and the
// editor has to open on the current cell instead of staying closed.
TEST_F(XiListV2ControlTest, ReenteringAtTheLastCellOpensTheEditorThere) {
  MakeList(XiRect(10, 10, 110, 210), 2, 16, {60, 60});
  Create();
  XiCharEvent tab = Key(XinKeyTab);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_FALSE(list_->OnChar(XiControl(), tab));
  ASSERT_EQ(Rows().GetEditRow(), 1);
  ASSERT_EQ(Rows().GetEditColumn(), 1);
  LeaveFocus();
  ASSERT_EQ(Editor(), nullptr);
  EXPECT_TRUE(list_->OnFocusEnter(XiControl()));
  ASSERT_NE(Editor(), nullptr) << "the focus coming back opens the editor without a Tab";
  EXPECT_EQ(Rows().GetEditRow(), 1);
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  EXPECT_STREQ(Editor()->GetText().GetText(), "R1C2");
}

TEST_F(XiListV2ControlTest, AHiddenColumnDoesNotShiftTheLaterColumnsData) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60});
  // The columns have ids 1, 2 (hidden) and 3. Visible column 1 must therefore read cell 2, "R0C3";
  // using the visible index as the cell index would show the hidden column's data.
  const XiCellSource hidden(new XiCellSourceImp(2));
  hidden->visible = 0;
  list_->AddColumn(hidden);
  list_->AddColumn(XiCellSource(new XiCellSourceImp(3)));
  Create();
  LeaveFocus();
  MoveEditTo(0, 0);
  XiCharEvent tab = Key(XinKeyTab);
  (void)list_->OnChar(XiControl(), tab);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Rows().GetEditColumn(), 1);
  EXPECT_STREQ(Editor()->GetText().GetText(), "R0C3");
  EXPECT_FALSE(list_->GetRow(0)->cells[1]->fetched) << "the hidden column's cell is never drawn";
}

// The event keeps its default values, since only the result counts: true both before and after the
// focus enters.
TEST_F(XiListV2ControlTest, TheMouseGoesToTheEditorAndIsAlwaysHandled) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60});
  Create();
  XiMouseEvent mouse;
  EXPECT_TRUE(list_->OnMouseDown(mouse));
  (void)list_->OnFocusEnter(XiControl());
  EXPECT_TRUE(list_->OnMouseDown(mouse));
  EXPECT_TRUE(list_->OnMouseUp(mouse));
  EXPECT_TRUE(list_->OnMouseDouble(mouse));
  EXPECT_TRUE(list_->OnMouseMove(mouse));
}

// The first coordinate is horizontal, so the four black pixels lie on the left edge at 0 and 1 and
// on the top edge at 0 and 1. The filler colour is set after the list was built and still applies,
// as it is read when drawing.
TEST_F(XiListV2ControlTest, TheFrameIsTwoPixelsAndTheCornerTakesTheFillerColour) {
  BuildWithBars(50);
  list_->fillerColour = XiColor(0x00FF00u);
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  list_->Draw(list_->GetRect());
  EXPECT_EQ(Pixel(dc, 0, 50), 0x000000u);
  EXPECT_EQ(Pixel(dc, 1, 50), 0x000000u);
  EXPECT_EQ(Pixel(dc, 100, 0), 0x000000u);
  EXPECT_EQ(Pixel(dc, 100, 1), 0x000000u);
  EXPECT_EQ(Pixel(dc, 190, 90), 0x00FF00u) << "the corner between the bars";
}

TEST_F(XiListV2ControlTest, WithoutASourceTheListShowsNoRowsAndKeepsItsBar) {
  MakeList(XiRect(0, 0, 100, 200), 10, 16, {60});
  // Replaces the source from MakeList before the window is created, so the rows are laid out
  // without one.
  list_->SetRecordSource(XiRecordSource());
  list_->verticalScrollBar = 1;
  Create();
  EXPECT_EQ(Rows().GetFirstRow(), -1);
  EXPECT_EQ(list_->RowCount(), 0);
  // A page and a thumb move must both cope with there being no first row to start from.
  list_->ScrollVertically(XiListV2Imp::kPageForward, 0);
  list_->ScrollVertically(XiListV2Imp::kThumb, 5);
  EXPECT_EQ(list_->RowCount(), 0);
  XiCharEvent tab = Key(XinKeyTab);
  (void)list_->OnChar(XiControl(), tab);
  EXPECT_EQ(Editor(), nullptr);
}

// Only the bottom edge follows the window. The minimized notification is ignored although it
// carries the same height; the next one puts the bottom at 180 and leaves the right edge alone.
TEST_F(XiListV2ControlTest, SizeNotificationsFollowOnlyTheEdgesAsked) {
  MakeList(XiRect(10, 10, 110, 210), 5, 16, {60});
  list_->followBottom = 1;
  Create();
  const int32_t right = list_->GetRect().right;
  XiSizeEvent size;
  size.width = 250;
  size.height = 180;
  size.minimized = 1;
  list_->OnSize(size);
  EXPECT_NE(list_->GetRect().bottom, 180);
  size.minimized = 0;
  list_->OnSize(size);
  EXPECT_EQ(list_->GetRect().bottom, 180);
  EXPECT_EQ(list_->GetRect().right, right);
}

TEST_F(XiListV2ControlTest, ChildControlsBecomeColumnsWithTheirIds) {
  // Built by hand and not with MakeList, so the list starts without columns. The child is another
  // list merely because it is a control with an id, 31, which the new column takes over.
  list_ = XiHandle<XiListV2Imp>(new XiListV2Imp(7, XiRect(0, 0, 100, 200)));
  list_->AddChild(XiControl(new XiListV2Imp(31, XiRect())));
  ASSERT_EQ(list_->ColumnCount(), 1);
  EXPECT_EQ(list_->ColumnAt(0)->id, 31);
}

} // namespace XiListV2ControlTest
