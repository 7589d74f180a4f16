/*
 * Drives a list through its focus cell and checks where the focus goes, what the cell's editor
 * holds and which events the application sees. A test builds the fixture's list, in which the
 * focus starts at row 0, column 0, then sends keys, clicks or direct list calls and reads back the
 * position, edit state and text. An edit is live while its cell shows; scrolling the row or column
 * out suspends it, with text and selection kept by the list, and showing the cell again resumes
 * it. The source's extra hook changes the application's answers, so it must be in place before the
 * events it is meant to alter.
 */
#include "xi/lm/LmFocus.h"

#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiText.h"
#include "xi/ctl/XiEditCommands.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/XiIntCellImp.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <cstring>
#include <string>

namespace lmfocustest {

namespace {

using lmtest::kList;
using lmtest::ListFixture;

class LmFocusTest : public ListFixture {};

// The focus cell is edited through a text record that is also the window's current one, so window
// input and list calls see the same text.
TEST_F(LmFocusTest, TypingEditsTheFocusCellInPlaceWithItsCallbacks) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(txt_current(xi_get_window(itf_)), editor);
  EXPECT_STREQ(editor->text, "R1C0");
  Key(Qt::Key_End);
  // Emptied after End, so that the counts below cover the two typed letters alone: one character
  // event and one change event for each.
  XiTestHost::Recorded().clear();
  Type("xy");
  EXPECT_STREQ(xi_get_text(xi_get_focus(itf_), nullptr, 0), "R1C0xy");
  EXPECT_EQ(Count(XIE_CHAR_CELL), 2u);
  EXPECT_EQ(Count(XIE_CHG_CELL), 2u);
  int32_t start = -1, end = -1;
  xi_get_sel(xi_get_focus(itf_), &start, &end);
  // "R1C0" has four characters and End puts the caret at 4; two letters later it stands at 6 with
  // nothing selected.
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 6);
}

TEST_F(LmFocusTest, ARefusedCharacterLeavesTheTextAlone) {
  Build();
  // The refusal is made while the character event is being answered, so the letter is dropped
  // before it reaches the text. Other letters pass: "z" then lands at the caret, still at 0, which
  // gives "zR1C0".
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_CHAR_CELL && event->object.list.callback->v.chr.character == 'q')
      event->refused = 1;
  };
  Type("q");
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "R1C0");
  Type("z");
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "zR1C0");
}

// One key press from a cell of row 0, with the list attributes that change what the key does and
// the cell expected to have the focus afterwards.
struct TabCase {
  const char* name;
  int32_t list_attrib;
  int32_t column;   //!< where the focus starts, in row 0
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int32_t row, expected_column;
};

// The list has columns 0 to 2. Tab in column 2 goes round to column 0 of the same row, (0, 0),
// unless LM_LIST_TAB_WRAPS is set, which takes it on to (1, 0). An expected cell equal to the
// starting one means that the key must not move the focus, as for a plain Right, which belongs to
// the caret.
const TabCase kTabCases[] = {
    {"TabMovesRight", XI_ATR_FOCUSABLE, 0, Qt::Key_Tab, Qt::NoModifier, 0, 1},
    {"TabInTheLastColumnStaysInTheRow", XI_ATR_FOCUSABLE, 2, Qt::Key_Tab, Qt::NoModifier, 0, 0},
    {"TabInTheLastColumnWrapsWith0x400", int32_t{XI_ATR_FOCUSABLE} | LM_LIST_TAB_WRAPS, 2, Qt::Key_Tab, Qt::NoModifier, 1, 0},
    {"BackTabInTheFirstColumnStaysInTheRow", XI_ATR_FOCUSABLE, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 2},
    {"RightMovesOnlyWith0x200", int32_t{XI_ATR_FOCUSABLE} | LM_LIST_ARROWS_MOVE, 0, Qt::Key_Right, Qt::NoModifier, 0, 1},
    {"RightWithoutItMovesTheCaret", XI_ATR_FOCUSABLE, 0, Qt::Key_Right, Qt::NoModifier, 0, 0},
    {"ControlRightMovesAnyway", XI_ATR_FOCUSABLE, 0, Qt::Key_Right, Qt::ControlModifier, 0, 1},
    {"DownMovesToTheNextRow", XI_ATR_FOCUSABLE, 1, Qt::Key_Down, Qt::NoModifier, 1, 1},
    {"UpInTheFirstRowOfTheDataStays", XI_ATR_FOCUSABLE, 1, Qt::Key_Up, Qt::NoModifier, 0, 1},
};

class LmFocusTabTest : public ListFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(LmFocusTabTest, TheKeyMovesTheFocusCell) {
  const TabCase& c = GetParam();
  Build(c.list_attrib);
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  // The record taken from the list's ring says nothing about the wanted cell until its row and
  // column are written; the focus call reads them from there.
  cell->v.cell = XI_CELL_PART{0, c.column, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  Key(c.key, c.modifiers);
  EXPECT_EQ(Focus(), std::make_pair(c.row, c.expected_column));
  // Also holds for the cases in which the focus stays where it was: a key that cannot move must
  // not end the edit.
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
}

INSTANTIATE_TEST_SUITE_P(Keys, LmFocusTabTest, ::testing::ValuesIn(kTabCases),
                         [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// Row indexes start at 0 and record numbers at 1. If last_full is 5, five Downs from record 1
// reach record 6 on the last whole row; the sixth reaches record 7, makes record 2 the first one
// shown and leaves the focus on the last whole row.
TEST_F(LmFocusTest, DownFromTheLastShownRowScrollsOneRow) {
  Build();
  XiIntRecordWindow* window = Lm()->recwin;
  const int32_t shown = window->last_full;
  ASSERT_GT(shown, 0);
  for (int32_t i = 0; i < shown; ++i)
    Key(Qt::Key_Down);
  ASSERT_EQ(FocusRecord(), shown + 1);
  Key(Qt::Key_Down);
  EXPECT_EQ(FocusRecord(), shown + 2);
  EXPECT_EQ(lm_get_rec(Lm(), window->first), 2);
  EXPECT_EQ(Focus().first, window->last_full);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  // The editor must have been filled anew from the record scrolled in, not have kept the text of
  // the row before it.
  EXPECT_STREQ(lm_focus_editor(Lm())->text, ("R" + std::to_string(shown + 2) + "C0").c_str());
}

TEST_F(LmFocusTest, DownAtTheEndOfTheDataKeepsTheFocusOnTheLastRow) {
  // Eight records need seven Downs to reach the end. Twelve are sent, so the last five press
  // against the end of the data and must change neither the record nor the live edit. The texts
  // are replaced before Build so that the list is filled from them.
  lmtest::Source::Get().texts = lmtest::Numbered(8, 3);
  Build();
  for (int32_t i = 0; i < 12; ++i)
    Key(Qt::Key_Down);
  EXPECT_EQ(FocusRecord(), 8);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "R8C0");
}

TEST_F(LmFocusTest, ControlPageDownGoesToTheLastRecordInColumnZero) {
  Build();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  // Starts in column 2 so that the expected column 0 shows a real move; from the initial focus
  // cell the column would be 0 in any case.
  cell->v.cell = XI_CELL_PART{0, 2, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(FocusRecord(), 40);
  EXPECT_EQ(Focus().second, 0);
  EXPECT_EQ(Focus().first, lm_get_nbr_rows(Lm()) - 1);
}

// The editor goes away with the row, so the typed text and the selection have to survive in the
// focus record. Typing "ab" at the start gives "abR1C0" with characters 1 to 3 selected; both are
// read from the saved state while the row is out, and from the new editor once it is back.
TEST_F(LmFocusTest, ScrollingTheFocusRowAwayAndBackResumesWithTheSameTextAndSelection) {
  Build();
  Type("ab");
  xi_set_sel(xi_get_focus(itf_), 1, 3);
  const int32_t record = FocusRecord();
  xi_scroll(List(), 20);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_ROW_OUT);
  EXPECT_EQ(lm_focus_editor(Lm()), nullptr);
  int32_t start = 0, end = 0;
  lm_get_edit_sel(Lm(), &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_STREQ(Lm()->focus_record->text, "abR1C0");
  xi_scroll(List(), -20);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_EQ(FocusRecord(), record);
  // Fetched again because the editor was gone while the row was scrolled out; a pointer kept from
  // before must not be used here.
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->text, "abR1C0");
  EXPECT_EQ(editor->sel_start, 1);
  EXPECT_EQ(editor->sel_end, 3);
}

// Typing has to show the row first and insert afterwards: the rows go back to record 1 and the
// letter lands at the old caret position, giving "kR1C0".
TEST_F(LmFocusTest, AKeyBringsAFocusRowScrolledAwayBackIntoView) {
  Build();
  xi_scroll(List(), 20);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_ROW_OUT);
  Type("k");
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_EQ(lm_get_rec(Lm(), Lm()->recwin->first), 1);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "kR1C0");
}

// What sets the selection of a cell that has just got the focus: its column's attributes, whether
// the focus came by a click, and preference 6. The expected range is counted in characters of
// "R2C1", so 4 is the end of the text.
struct SelectionCase {
  const char* name;
  int32_t column_attrib;
  int16_t by_click;
  int16_t pref6;
  int32_t start, end;
};

// LM_COL_SELECT_ALL selects 0 to 4 when the focus does not come from a click. After a click it
// leaves the caret at 0 unless preference 6 or LM_COL_CLICK_ALL is set as well.
const SelectionCase kSelectionCases[] = {
    {"CaretAtTheStart", 0, 0, 0, 0, 0},
    {"CaretAtTheEndWith0x10", LM_COL_CARET_END, 0, 0, 4, 4},
    {"WholeTextWith0x04", LM_COL_SELECT_ALL, 0, 0, 0, 4},
    {"AClickWith0x04AloneKeepsTheCaret", LM_COL_SELECT_ALL, 1, 0, 0, 0},
    {"AClickWith0x04AndPreference6SelectsAll", LM_COL_SELECT_ALL, 1, 1, 0, 4},
    {"AClickWith0x04And0x100SelectsAll", LM_COL_SELECT_ALL | LM_COL_CLICK_ALL, 1, 0, 0, 4},
};

class LmFocusSelectionTest : public ListFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LmFocusSelectionTest, TheColumnDecidesTheSelectionWhenTheCellGetsTheFocus) {
  const SelectionCase& c = GetParam();
  // Written in each case, 0 included, so that a case does not depend on the value an earlier one
  // left.
  xi_set_pref(6, c.pref6);
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE | c.column_attrib, XI_ATR_FOCUSABLE});
  // Set by hand in place of a real click, and before the focus call, which is where the selection
  // is decided. A real click would also place the caret and hide the effect of the column's
  // attributes.
  lm_focus_record(Lm())->by_click = c.by_click;
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  // Row 1, column 1 differs from the cell focused by Build, so the focus really moves, and it lies
  // in the one column that carries the tested attributes.
  cell->v.cell = XI_CELL_PART{1, 1, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  int32_t start = -1, end = -1;
  lm_get_edit_sel(Lm(), &start, &end);
  EXPECT_EQ(start, c.start);
  EXPECT_EQ(end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Columns, LmFocusSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                           return std::string(info.param.name);
                         });

// With the row scrolled out there is no editor to select in, so the column's rule has to be
// applied to the saved state: "replaced" has eight characters and the saved selection runs from 0
// to 8.
TEST_F(LmFocusTest, ANewTextForASuspendedSelectAllCellIsSavedWhollySelected) {
  Build(XI_ATR_FOCUSABLE, {int32_t{XI_ATR_FOCUSABLE} | LM_COL_SELECT_ALL, XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE});
  xi_scroll(List(), 20);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_ROW_OUT);
  lm_update_edit_text(Lm(), 0, "replaced", 0, 0, 1);
  EXPECT_STREQ(Lm()->focus_record->text, "replaced");
  int32_t start = 0, end = 0;
  lm_get_edit_sel(Lm(), &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 8);
}

// The list holds the focus row even while it is out of view, since the suspended edit depends on
// it. Moving the focus to the interface ends the edit and releases that hold.
TEST_F(LmFocusTest, TheFocusRowStaysHeldAndLeavingTheListEndsEditing) {
  Build();
  const int32_t record = FocusRecord();
  xi_scroll(List(), 20);
  EXPECT_GE(lm_get_row_index(Lm(), record), 0); // locked while the focus is there
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_NONE);
  // Run before looking the record up, so that the row is gone if nothing holds it any longer; a
  // lock left behind by the focus would make the next check fail.
  Lm()->recwin->Tidy();
  EXPECT_LT(lm_get_row_index(Lm(), record), 0); // let go with the focus
  EXPECT_EQ(txt_current(xi_get_window(itf_)), nullptr);
}

//! A record window operation that moves the shown rows while the focus is in row 0 (record 1).
struct FocusMarkCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // window as their argument.
  void (*move)(XiIntRecordWindow& window);
  uint8_t outside; //!< the focus cell's mark afterwards
};

// The mark follows the final position, not the fact of a move: Scroll(10) takes record 1 out and
// gives 1, while Scroll(10) followed by Scroll(-10) brings it back and gives 0.
const FocusMarkCase kFocusMarkCases[] = {
    {"ScrolledAway", [](XiIntRecordWindow& window) { (void)window.Scroll(10); }, 1},
    {"ScrolledBack",
     [](XiIntRecordWindow& window) {
       (void)window.Scroll(10);
       (void)window.Scroll(-10);
     },
     0},
    {"AnotherRecordShownFirst", [](XiIntRecordWindow& window) { (void)window.ShowRecord(30, 0, 0); }, 1},
    {"PagedDown", [](XiIntRecordWindow& window) { (void)window.PageDown(); }, 1},
    {"ShownFromTheStartAgain",
     [](XiIntRecordWindow& window) {
       (void)window.ShowRecord(30, 0, 0);
       (void)window.First();
     },
     0},
    {"ShownUpToTheEnd", [](XiIntRecordWindow& window) { (void)window.Last(); }, 1},
};

class LmFocusMarkTest : public ListFixture, public ::testing::WithParamInterface<FocusMarkCase> {};

TEST_P(LmFocusMarkTest, TheFillMarksAFocusRowOutsideTheShownRows) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  // Moves the record window directly, without a scroll call on the list object, so it is the
  // filling of the rows itself that has to update the mark.
  GetParam().move(*Lm()->recwin);
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_EQ(focus->type, XIT_CELL);
  EXPECT_EQ(focus->v.cell.row_outside, GetParam().outside);
  EXPECT_EQ(FocusRecord(), 1) << "the focus row stays held wherever the rows are";
}

INSTANTIATE_TEST_SUITE_P(Moves, LmFocusMarkTest, ::testing::ValuesIn(kFocusMarkCases),
                         [](const ::testing::TestParamInfo<FocusMarkCase>& info) {
                           return std::string(info.param.name);
                         });

// A focus cell whose row is not shown (row 0x7fff) steps down into the first row: the search for the
// next cell takes the focus cell's not-shown flag into its first step.
TEST_F(LmFocusTest, DownFromAFocusRowThatIsNotShownFindsTheFirstRow) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  XI_OBJ* focus = xi_get_focus(itf_);
  LM_RECORD* lm = Lm();
  lm->focus_record->locked_record = 0; // the row is not held anywhere: it keeps its marked index
  focus->v.cell.row = 0x7fff;
  focus->v.cell.row_outside = 1;
  // Row 0x7fff stands for a row that is not shown. A Down (302) from there must step to row 0, not
  // to 0x8000. The flags start at values other than those expected, so a search that writes
  // nothing back fails.
  int32_t row = 0x7fff, column = 0;
  int16_t go = 1, before = -1, after = -1;
  lm_find_focusable_cell(lm, &row, &column, &go, 302, &before, &after);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(go, 0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 0);
}

// Leaving a focus cell whose column or row is out of view recomputes its row's height as leaving a
// live edit does.
TEST_F(LmFocusTest, LeavingACellEditedOutOfViewRecomputesItsRowsHeight) {
  for (const int32_t state : {int32_t(LM_EDIT_LIVE), int32_t(LM_EDIT_COLUMN_OUT), int32_t(LM_EDIT_ROW_OUT)}) {
    Build();
    LM_RECORD* lm = Lm();
    ASSERT_EQ(Focus(), std::make_pair(0, 0));
    XiIntRowImp* held = lm->rows->RowAt(0);
    const int32_t height = held->height;
    // The state is forced instead of scrolling, so row 0 stays at index 0 and the same row pointer
    // can be checked in each round.
    lm->focus_record->state = state;
    held->height = 5; // out of date: its cells need more
    lm_focus_cell_remove(lm, 0, 0, 0);
    EXPECT_EQ(held->height, height) << "state " << state;
    EXPECT_EQ(lm_edit_state(lm), LM_EDIT_NONE);
    // Each round builds a new interface, so the old one is deleted and its pending events are run
    // first. The pointer is then cleared, which also keeps the last round from leaving a deleted
    // interface in the fixture.
    xi_delete(itf_);
    XiTestHost::Pump();
    itf_ = nullptr;
  }
}

// The error handler is a plain function without a context argument, so it leaves the code it was
// given here for the test to read.
int32_t g_raised = 0;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised = code;
  return 0;
}

// A list has a focus cell only while the focus is inside it, so setting one from outside raises an
// error and changes nothing: the query that follows fails and gives zeros.
TEST_F(LmFocusTest, SettingTheFocusCellOfAListWithoutTheFocusIsAnError) {
  Build();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  g_raised = 0;
  // Installed around this one call, so errors raised elsewhere in the test do not reach the
  // global.
  XinErrorHandlerSet(Record);
  lm_focus_cell_set(Lm(), 1, 1, 0);
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, 20921);
  // Started at 5 so that the zeros below prove that the query clears its outputs even when it
  // returns 0.
  int32_t row = 5, column = 5;
  int16_t flag = 5;
  EXPECT_EQ(lm_focus_cell_get(Lm(), &row, &column, &flag), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(flag, 0);
}

// Steps without moving the focus, straight on the caller's row, column and first-step flag. Key
// 304 goes left and from column 0 round to column 2, clearing the flag. Key 302 from the not-shown
// row 0x7fff gives row 0. Key 306 jumps to the last row at column 0 on its first step, and on the
// next one, with the flag cleared, goes on to column 1.
TEST_F(LmFocusTest, NextCellStepsByTheKeysTable) {
  Build();
  LM_RECORD* lm = Lm();
  int32_t row = 3, column = 0;
  int16_t first = 1;
  lm_next_cell(lm, 304, &row, &column, 0, &first);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(first, 0);
  row = 0x7fff;
  lm_next_cell(lm, 302, &row, &column, 1, &first);
  EXPECT_EQ(row, 0);
  // Set again because the steps before cleared it; without it key 306 would move on by a column
  // and not jump to the last row.
  first = 1;
  lm_next_cell(lm, 306, &row, &column, 0, &first);
  EXPECT_EQ(row, lm_get_nbr_rows(lm) - 1);
  EXPECT_EQ(column, 0);
  lm_next_cell(lm, 306, &row, &column, 0, &first);
  EXPECT_EQ(column, 1);
}

} // namespace

namespace {

//! The same list scrolling sideways: about one column shows at a time.
class LmFocusScrollingTest : public LmFocusTest {
protected:
  // Has to follow Build, which creates the list, and come before a sideways scroll: the columns
  // are laid out again for the smaller width, and only then is there something to scroll.
  void Narrow() {
    Lm()->pixel_width = 60;
    lm_columns_layout(Lm());
  }
};

// Sideways scrolling suspends the edit as scrolling rows does, but with a state of its own. The
// typed "q" and the caret behind it, at 1, must both come back when column 0 shows again.
TEST_F(LmFocusScrollingTest, AFocusColumnScrolledOutSuspendsEditingUntilItShowsAgain) {
  Build();
  Narrow();
  Type("q");
  lm_hscroll_to(Lm(), 2);
  ASSERT_GT(Lm()->first_visible_column, 0);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_COLUMN_OUT);
  EXPECT_EQ(lm_focus_editor(Lm()), nullptr);
  lm_hscroll_to(Lm(), 0);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "qR1C0");
  EXPECT_EQ(lm_focus_editor(Lm())->sel_start, 1);
}

// The letter must not be lost while no editor exists: the column is scrolled back first, the edit
// goes live, and "w" is then inserted at the caret, at 0.
TEST_F(LmFocusScrollingTest, TypingIntoAScrolledOutFocusColumnScrollsItBack) {
  Build();
  Narrow();
  lm_hscroll_to(Lm(), 2);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_COLUMN_OUT);
  Type("w");
  EXPECT_EQ(Lm()->first_visible_column, 0);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "wR1C0");
}

} // namespace

namespace {

TEST_F(LmFocusTest, APaintDrawsTheEditedTextOverTheList) {
  // Emptied before Build so that the ink counted in the cell comes from the typed letters and not
  // from a text the list had drawn there.
  lmtest::Source::Get().texts[0][0] = "";
  Build();
  Type("WWWW");
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  XinRect rect{};
  ASSERT_NE(lm_get_cell_rect(&rect, Lm(), 0, 0, 1, 1), nullptr);
  const XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  // Copied out while the editor exists, since the second count runs after the focus has left the
  // cell. The mask drops the alpha byte, so the comparison is by colour alone.
  const uint32_t back = uint32_t(editor->back_color) & 0xFFFFFF;
  int32_t inked = 0;
  for (int32_t v = rect.top; v < rect.bottom; ++v)
    for (int32_t h = rect.left; h < rect.right; ++h)
      inked += (shown.pixel(h, v) & 0xFFFFFF) != back;
  EXPECT_GT(inked, 20); // the four letters
  // The text of a cell that is not edited is drawn by the list itself, in the same place.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  host->repaint();
  const QImage rest = host->grab().toImage();
  int32_t same = 0;
  for (int32_t v = rect.top; v < rect.bottom; ++v)
    for (int32_t h = rect.left; h < rect.right; ++h)
      same += (rest.pixel(h, v) & 0xFFFFFF) != back;
  EXPECT_GT(same, 20);
}

// A focus-row paint draws the focus cell and its edited text only: no other cell of the list is
// drawn (a cell owed a request is not asked for), and the request ends with that paint.
TEST_F(LmFocusTest, AFocusRowPaintDrawsOnlyTheFocusCell) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  // This paint and the pump settle what Build left to draw, so that the next paint is due to the
  // focus row request alone.
  host->repaint();
  XiTestHost::Pump();
  XiIntCellImp* other = Lm()->rows->CellAt(1, 1);
  ASSERT_NE(other, nullptr);
  // Makes cell (1, 1) owe a request again. Drawing it would send that request, so the event count
  // tells whether a paint touched the cell.
  other->requested = 0;
  XiTestHost::Recorded().clear();
  lm_focus_row_redraw_request(Lm());
  EXPECT_EQ(Lm()->focus_row_redraw, 1);
  host->repaint();
  XiTestHost::Pump();
  EXPECT_EQ(Lm()->focus_row_redraw, 0);
  EXPECT_EQ(Count(XIE_CELL_REQUEST), 0u) << "the paint drew more than the focus cell";
  // A paint of the whole list draws every shown cell again.
  XinWindowRectInvalidate(xi_get_window(itf_), nullptr);
  host->repaint();
  XiTestHost::Pump();
  // Just one, because the other cells already have their texts; the cell whose mark was cleared is
  // the one that asks.
  EXPECT_EQ(Count(XIE_CELL_REQUEST), 1u);
}

TEST_F(LmFocusTest, MenuCommandsAndTimersReachOnlyAnEditedCell) {
  Build();
  XinEvent timer{};
  timer.type = XinEventTimer;
  // While a cell is edited the list passes a timer on to the text code and returns its result;
  // once the focus is outside the list, the same event comes back as 1.
  EXPECT_EQ(lm_event(itf_, Lm(), &timer), lm_text_event(Lm(), &timer, 0, 1));
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  EXPECT_EQ(lm_event(itf_, Lm(), &timer), 1);
}

} // namespace

namespace {

TEST_F(LmFocusTest, AClickMovesTheFocusIntoTheCellAndPlacesTheCaret) {
  Build();
  XinRect rect{};
  ASSERT_NE(lm_get_cell_rect(&rect, Lm(), 1, 1, 1, 1), nullptr);
  const int32_t middle = (rect.top + rect.bottom) / 2;
  // Two pixels in from the right edge lies beyond the four characters of "R2C1", so the caret goes
  // to the end of the text, 4. The second click, at the editor's left edge, brings it back to 0 in
  // the same editor.
  QTest::mouseClick(Input(), Qt::LeftButton, {}, QPoint(rect.right - 2, middle));
  XiTestHost::Pump();
  ASSERT_EQ(Focus(), std::make_pair(1, 1));
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->text, "R2C1");
  EXPECT_EQ(editor->sel_start, 4); // past the text
  QTest::mouseClick(Input(), Qt::LeftButton, {}, QPoint(editor->rect.left, middle));
  XiTestHost::Pump();
  EXPECT_EQ(editor->sel_start, 0);
  EXPECT_EQ(editor->sel_end, 0);
  Type("x");
  EXPECT_STREQ(editor->text, "xR2C1");
}

} // namespace

namespace {

TEST_F(LmFocusTest, TheEditCommandsCopyFromAndPasteIntoTheFocusCell) {
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE | 0x02, XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE});
  // Characters 1 to 3 of "R1C0" are "1C". The selection is then emptied at 0, so the paste inserts
  // in front of the text and replaces nothing: "1CR1C0".
  xi_set_sel(xi_get_focus(itf_), 1, 3);
  XinEvent command{};
  command.type = XinEventMenuCommand;
  command.command.command = XI_EDIT_COPY;
  xi_edit_command(itf_, &command);
  int32_t length = 0;
  char* copied = static_cast<char*>(XinClipboardGet(0, &length, nullptr, 0));
  ASSERT_NE(copied, nullptr);
  // Built from the returned length, so the check does not rely on a terminating zero. The buffer
  // belongs to the caller and is freed here.
  EXPECT_EQ(std::string(copied, size_t(length)), "1C");
  XinMemoryFree(copied);
  xi_set_sel(xi_get_focus(itf_), 0, 0);
  command.command.command = XI_EDIT_PASTE;
  xi_edit_command(itf_, &command);
  XiTestHost::Pump();
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "1CR1C0");
}

} // namespace

namespace {

// The cell's answer to its request decides whether setting an equal text does anything. The
// selection shows it: starting from 1 to 3, a text set again moves the start to 0, while a skipped
// one leaves it at 1.
struct SameTextCase {
  const char* name;
  int16_t flag_byte;
  int32_t start_after;   //!< the selection's start after the same text was set
};

const SameTextCase kSameTextCases[] = {
    {"WithoutTheFlagByteTheTextIsSetAgain", 0, 0},
    {"WithTheFlagByteAnEqualTextIsSkipped", 1, 1},
};

class LmSameTextTest : public ListFixture, public ::testing::WithParamInterface<SameTextCase> {};

TEST_P(LmSameTextTest, SettingACellsOwnTextAgain) {
  const SameTextCase& c = GetParam();
  // Installed before Build, because the flag byte reaches the cell with its answer to a request,
  // and the list asks for the shown cells while it is being built and filled.
  lmtest::Source::Get().extra = [&c](XI_EVENT* event) {
    if (event->type == XIE_CELL_REQUEST)
      event->object.list.callback->v.cell.flag_byte = c.flag_byte;
  };
  Build();
  XI_OBJ* focus = xi_get_focus(itf_);
  xi_set_sel(focus, 1, 3);
  xi_set_text(focus, "R1C0");
  int32_t start = -1, end = -1;
  xi_get_sel(focus, &start, &end);
  EXPECT_EQ(start, c.start_after);
}

INSTANTIATE_TEST_SUITE_P(FlagByte, LmSameTextTest, ::testing::ValuesIn(kSameTextCases),
                         [](const ::testing::TestParamInfo<SameTextCase>& info) {
                           return std::string(info.param.name);
                         });

// A list may size a cell's buffer to the text it answers (a text of variable length): what is typed
// into the cell then grows it as far as the column's size, and the cell's text is the typed one.
TEST_F(LmFocusTest, TypingGrowsACellWhoseBufferFollowsItsAnswer) {
  // "R1C0" is answered with a buffer of 5 bytes, four characters and the terminator. Three more
  // letters need 8, so typing has to enlarge the buffer or the text would be cut.
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_CELL_REQUEST)
      event->object.list.callback->v.cell.buffer_size = int32_t(std::strlen(event->object.list.callback->v.cell.text)) + 1;
  };
  Build();
  Key(Qt::Key_End);
  Type("xyz");
  EXPECT_STREQ(xi_get_text(xi_get_focus(itf_), nullptr, 0), "R1C0xyz");
}

// Every character event takes a cell record of the list's ring: the record the focus stands on is
// never handed out, so a later move into another cell cannot rewrite it and skip the events.
TEST_F(LmFocusTest, TheRingNeverHandsOutTheFocusCellsRecord) {
  Build();
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_TRUE(focus && focus->type == XIT_CELL);
  for (int32_t round = 0; round < 20; ++round)
    EXPECT_NE(xi_list_cell_next(focus->parent->v.list), focus);
}

// The list answers every cell request with its record's text: a text set into a cell must not be
// replaced by that answer, whether the cell has the focus or not.
TEST_F(LmFocusTest, ATextSetIntoACellStaysAndIsNotAskedForAgain) {
  Build();
  XI_OBJ* focus = xi_get_focus(itf_);
  // Taken after Build, whose own requests do not matter here; from now on neither setting nor
  // reading a text may ask again.
  const int32_t requests = static_cast<int32_t>(Count(XIE_CELL_REQUEST));
  xi_set_text(focus, "typed");
  EXPECT_STREQ(xi_get_text(focus, nullptr, 0), "typed");
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "typed");
  char text[32];
  // Cell (1, 1) has no editor, so this covers a text stored in the cell alone, beside the focus
  // cell's text, which must also reach the editor.
  lm_set_text(Lm(), "other", 1, 1, 0);
  EXPECT_STREQ(lm_get_text(Lm(), text, sizeof text, 1, 1, 0), "other");
  EXPECT_EQ(static_cast<int32_t>(Count(XIE_CELL_REQUEST)), requests);
}

} // namespace

namespace {

TEST_F(LmFocusTest, WithLazyRequestsOnlyTheFocusCellIsAskedForAtOnce) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  // Switched on after Build, so that the shown cells are filled and the focus is in place before
  // requests become lazy. A request for the whole list then asks at once for the focus cell alone;
  // the others are just marked as not requested, as cell (0, 1) shows.
  xi_set_pref(29, 1);
  const size_t before = Count(XIE_CELL_REQUEST);
  lm_cell_request(Lm(), LM_LIST, 0, 0);
  EXPECT_EQ(Count(XIE_CELL_REQUEST), before + 1);
  EXPECT_NE(Lm()->rows->CellAt(0, 0)->requested, 0);
  EXPECT_EQ(Lm()->rows->CellAt(0, 1)->requested, 0);
  lm_invalidate_rows(Lm(), 0, 0, 0, -1, 1); // keeping the focus cell's text: it is not asked for
  EXPECT_EQ(Count(XIE_CELL_REQUEST), before + 1);
}

// Deleting the column makes the focus leave its cell first, and the application may refuse that. A
// refusal must undo the whole deletion, in the list's column count as well as in the object's
// children.
TEST_F(LmFocusTest, TheFocusColumnIsDeletedOnlyWhenTheFocusMayLeaveIt) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_OFF_CELL)
      event->refused = 1;
  };
  EXPECT_EQ(xi_delete(xi_get_obj(itf_, lmtest::kFirstColumn)), 0);
  EXPECT_EQ(Lm()->nbr_columns, 3);
  EXPECT_EQ(List()->nbr_children, 3);
  EXPECT_EQ(Focus(), std::make_pair(0, 0));
  lmtest::Source::Get().extra = nullptr;
  EXPECT_EQ(xi_delete(xi_get_obj(itf_, lmtest::kFirstColumn)), 1);
  EXPECT_EQ(Lm()->nbr_columns, 2);
  EXPECT_EQ(Focus(), std::make_pair(0, 0)) << "the neighbour's cell took the focus";
  ASSERT_NE(lm_focus_editor(Lm()), nullptr);
  // The focus is still at (0, 0), but column 0 is now the former column 1, so the editor must show
  // that column's text.
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "R1C1");
}

// The focus cell is known by its column index, so inserting a column at position 0 must raise it
// from 0 to 1, and deleting that column must lower it again. The unsaved "e" stays in the edit
// through both.
TEST_F(LmFocusTest, AColumnInsertedBeforeTheFocusColumnMovesTheFocusCellWithIt) {
  Build();
  Type("e");
  LM_COLUMN_SETUP setup{};
  setup.attrib = XI_ATR_FOCUSABLE;
  setup.position = 0;
  setup.width = 40;
  setup.buffer_size = 8;
  setup.heading = "New";
  lm_create_column(Lm(), &setup);
  EXPECT_EQ(Focus(), std::make_pair(0, 1));
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "eR1C0");
  ASSERT_TRUE(lm_delete_column(Lm(), 0, 1));
  EXPECT_EQ(Focus(), std::make_pair(0, 0));
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "eR1C0");
}

} // namespace

namespace {

// Enter acts as Tab only while the interface's switch is on. With it off, the focus stays at (0,
// 1) and the text is unchanged.
TEST_F(LmFocusTest, EnterMovesLikeTabWhenTheInterfaceTurnsEnterIntoNavigation) {
  Build();
  xi_itf_data(itf_)->enter_as_tab = 1;
  Key(Qt::Key_Return);
  EXPECT_EQ(Focus(), std::make_pair(0, 1));
  xi_itf_data(itf_)->enter_as_tab = 0;
  Key(Qt::Key_Return);
  EXPECT_EQ(Focus(), std::make_pair(0, 1)); // a single-line cell takes no line break either
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "R1C1");
}

//! The button the cells of column 0 answer with, and where Enter leaves the focus.
struct EnterButtonCase {
  const char* name;
  int16_t full;
  int16_t side;
  std::pair<int32_t, int32_t> focus;
};

class LmFocusEnterButtonTest : public ListFixture, public ::testing::WithParamInterface<EnterButtonCase> {};

TEST_P(LmFocusEnterButtonTest, EnterMovesOnUnlessTheFocusCellIsAWholeButton) {
  const EnterButtonCase& c = GetParam();
  // The buttons come with the answers to cell requests, so the hook is set before Build. Other
  // columns are left without one, so what differs between the cases is the cell Enter is pressed
  // in.
  Source::Get().extra = [c](XI_EVENT* event) {
    if (event->type != XIE_CELL_REQUEST || event->object.list.column != 0)
      return;
    event->object.list.callback->v.cell.button = 1;
    event->object.list.callback->v.cell.full_button = c.full;
    event->object.list.callback->v.cell.button_side = c.side;
  };
  Build();
  xi_itf_data(itf_)->enter_as_tab = 1;
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  Key(Qt::Key_Return);
  // A button at either side leaves Enter as a navigation key, to (0, 1); a cell that is a button
  // as a whole keeps the focus at (0, 0).
  EXPECT_EQ(Focus(), c.focus);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LmFocusEnterButtonTest,
                         ::testing::Values(EnterButtonCase{"SideButtonAtTheRight", 0, 0, {0, 1}},
                                           EnterButtonCase{"SideButtonAtTheLeft", 0, 1, {0, 1}},
                                           EnterButtonCase{"WholeCellButton", 1, 0, {0, 0}}),
                         [](const ::testing::TestParamInfo<EnterButtonCase>& info) { return info.param.name; });

} // namespace

}  // namespace lmfocustest
