/*
 * Checks how the focus enters, moves within and leaves a list, and how changes made to columns and
 * cells reach the list manager's own records. XiListFocusTest and XiHiddenListTest use fixed
 * layouts, while XiFocusTargetTest builds its columns to order. Cells are not lasting objects: a
 * test writes a position into one of the list's ring records and passes that record on, so what
 * counts afterwards is the row and column of the focus object, not its address. ListHandler
 * answers the list's record requests, and scripts placed in the host change the list in the middle
 * of a move.
 */
#include "xi/ctl/XiFocus.h"

#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFocus.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiSetters.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/tests/XiTestHost.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace xilistfocustest {

namespace {

constexpr int32_t kButton = 1, kList = 30, kName = 31, kValue = 32, kRecords = 20;

//! Records 1 to 20 for the list's requests.
void ListHandler(XI_OBJ* itf, XI_EVENT* event) {
  XiTestHost::Handler(itf, event);
  XiTestHost::AnswerRecords(event, kRecords);
}

//! A button whose tab link leads into a list of two columns, the first of which never takes the focus.
class XiListFocusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Preferences outlive a test, so the defaults come back first; done after the next line, it
    // would undo that line.
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListHandler, &kWindow, "List focus", 0);
    XinRect rect{8, 8, 32, 88};
    xi_add_button_def(def, kButton, &rect, XI_ATR_FOCUSABLE, "OK", kList);
    XI_OBJ_DEF* list = xi_add_list_def(def, kList, 48, 16, 120, XI_ATR_FOCUSABLE, 0, 0, 0, 0, 0, kButton);
    // Column 0 carries XI_ATR_NO_FOCUS, so every entry into this list has to pass over it and look
    // for column 1.
    xi_add_column_def(list, kName, XI_ATR_FOCUSABLE | XI_ATR_NO_FOCUS, 10, 64, 12, "Name");
    xi_add_column_def(list, kValue, XI_ATR_FOCUSABLE, 20, 48, 12, "Value");
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  // Reduces the recorded events to pairs of event type and cid, leaving out whatever does not
  // concern the focus in a list or group, so that a test can compare the exact order.
  static std::vector<std::pair<int32_t, int32_t>> FocusEvents() {
    std::vector<std::pair<int32_t, int32_t>> events;
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded()) {
      const int32_t type = recorded.event.type;
      // A row event names a row record that lived only while it was sent.
      const bool row = type == XIE_OFF_ROW || type == XIE_ON_ROW;
      // Relies on the cell, row, column and list events having neighbouring codes from
      // XIE_OFF_CELL to XIE_ON_LIST; the group events lie outside that span and are named one by
      // one. For a row the cid is given as 0, because its record is already gone when the list of
      // events is read.
      if ((type >= XIE_OFF_CELL && type <= XIE_ON_LIST) || type == XIE_OFF_GROUP || type == XIE_ON_GROUP)
        events.emplace_back(type, row ? 0 : recorded.event.object.obj->cid);
    }
    return events;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

using Events = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(XiListFocusTest, TabIntoAListLandsOnACellOfItsFirstFocusableColumn) {
  ASSERT_EQ(xi_get_focus(itf_), xi_get_obj(itf_, kButton));
  XiTestHost::Recorded().clear();
  // The key goes through the window's input widget, so the whole path from the host window to the
  // focus move is run.
  QTest::keyClick(XinInputWidget(xi_get_window(itf_)), Qt::Key_Tab);
  XiTestHost::Pump();
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_NE(focus, nullptr);
  ASSERT_EQ(focus->type, XIT_CELL);
  EXPECT_EQ(focus->v.cell.row, 0);
  // Column 0 refuses the focus, so the first column that can take it is 1.
  EXPECT_EQ(focus->v.cell.column, 1);
  // Entry is told from the outside in: list, row, column, cell. The cell's event carries the
  // list's cid.
  EXPECT_EQ(FocusEvents(),
            (Events{{XIE_ON_LIST, kList}, {XIE_ON_ROW, 0}, {XIE_ON_COLUMN, kValue}, {XIE_ON_CELL, kList}}));
  // Leaving the cell for the button closes the cell, column, row and list in turn.
  XiTestHost::Recorded().clear();
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kButton), 0));
  EXPECT_EQ(FocusEvents(),
            (Events{{XIE_OFF_CELL, kList}, {XIE_OFF_COLUMN, kValue}, {XIE_OFF_ROW, 0}, {XIE_OFF_LIST, kList}}));
}

TEST_F(XiListFocusTest, CellsOfOneListAreTheSameObjectAtTheSamePosition) {
  XI_OBJ* list = xi_get_obj(itf_, kList);
  // Copies of two ring records, so the positions written below leave the list's own cells alone.
  XI_OBJ a = list->v.list->cell_ring[0], b = list->v.list->cell_ring[1];
  a.v.cell = XI_CELL_PART{2, 1, 0};
  b.v.cell = XI_CELL_PART{2, 1, 0};
  EXPECT_TRUE(xi_obj_same(&a, &b));
  // Row 2 and column 1 still agree; the flag alone makes the two cells different objects.
  b.v.cell.row_outside = 1;
  EXPECT_FALSE(xi_obj_same(&a, &b));
}

TEST_F(XiListFocusTest, ACellOfAColumnThatNeverTakesTheFocusIsRefused) {
  XI_OBJ* list = xi_get_obj(itf_, kList);
  XI_OBJ* cell = &list->v.list->cell_ring[2];
  // Row 0, column 0 lies in the column with XI_ATR_NO_FOCUS. Asking for that cell directly is
  // answered with 0; the focus does not slide on to column 1.
  cell->v.cell = XI_CELL_PART{0, 0, 0};
  EXPECT_EQ(xi_focus_set(cell, 0), 0);
}

} // namespace

namespace {

TEST_F(XiListFocusTest, AColumnsWordReachesTheListManagerAndTheColumnIsUnderItsPoint) {
  XI_OBJ* list = xi_get_obj(itf_, kList);
  XI_OBJ* value = xi_get_obj(itf_, kValue);
  // Replaces the whole attribute word: the column started with XI_ATR_FOCUSABLE and afterwards
  // holds exactly XI_ATR_VISIBLE, both in the object and in the list manager's column.
  xi_set_attrib(value, XI_ATR_VISIBLE);
  EXPECT_EQ(list->v.list->lm->columns[1]->attrib, XI_ATR_VISIBLE);
  EXPECT_EQ(xi_get_attrib(value), XI_ATR_VISIBLE);
  XinRect rect{};
  ASSERT_NE(xi_get_rect(value, &rect), nullptr);
  // A XinPoint gives the vertical position first, so the middle between top and bottom comes
  // before the middle between left and right.
  EXPECT_EQ(xi_obj_at_point(itf_, XinPoint{(rect.top + rect.bottom) / 2, (rect.left + rect.right) / 2}), value);
}

} // namespace

namespace {

TEST_F(XiListFocusTest, AColumnBitmapReachesTheListManagersHeading) {
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, 0, 0);
  XI_OBJ* value = xi_get_obj(itf_, kValue);
  xi_set_bitmap(value, bitmap);
  EXPECT_EQ(xi_get_obj(itf_, kList)->v.list->lm->columns[1]->bitmap, bitmap);
  // One use from the creation and two more taken by xi_set_bitmap. Setting a null bitmap must give
  // both back, leaving the creator's one.
  EXPECT_EQ(bitmap->ref_count, 3);
  xi_set_bitmap(value, nullptr);
  EXPECT_EQ(bitmap->ref_count, 1);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiListFocusTest, ACellBitmapReachesTheListManagersCellOfAHeldRowOnly) {
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, 0, 0);
  // The cell record is compared with this native bitmap, not with the XI_BITMAP around it, so the
  // test needs a real pointer here.
  bitmap->bitmap = new XinBitmap{};
  XI_OBJ* list = xi_get_obj(itf_, kList);
  LM_RECORD* lm = list->v.list->lm;
  XI_OBJ* cell = &list->v.list->cell_ring[3];
  cell->v.cell = XI_CELL_PART{1, 0, 0};
  xi_set_bitmap(cell, bitmap);
  XiIntCellImp* record = lm->rows->CellAt(1, 0);
  ASSERT_NE(record, nullptr);
  // The record points to the native bitmap, while the use is counted on the XI_BITMAP that holds
  // it.
  EXPECT_EQ(record->bitmap, bitmap->bitmap);
  EXPECT_EQ(bitmap->ref_count, 2) << "the cell holds a use of its own";
  // A row outside the held rows names no cell record: nothing changes.
  cell->v.cell = XI_CELL_PART{2, 0, 1};
  xi_set_bitmap(cell, nullptr);
  // Row 2 has a record of its own among the held rows. The flag row_outside says the cell does not
  // mean that one, so neither it nor row 1 may change.
  EXPECT_EQ(lm->rows->CellAt(2, 0)->bitmap, nullptr);
  EXPECT_EQ(record->bitmap, bitmap->bitmap);
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiListFocusTest, ACellsColourPartsSetItsCellRecordsForeAndBackColours) {
  XI_OBJ* list = xi_get_obj(itf_, kList);
  XI_OBJ* cell = &list->v.list->cell_ring[3];
  cell->v.cell = XI_CELL_PART{1, 1, 0};
  // Part 0 is the fore colour and part 1 the back colour of the cell at row 1, column 1.
  xi_set_color(cell, 0, 0x112233);
  xi_set_color(cell, 1, 0x445566);
  XiIntCellImp* record = list->v.list->lm->rows->CellAt(1, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fore_color, 0x112233);
  EXPECT_EQ(record->back_color, 0x445566);
}

TEST_F(XiListFocusTest, AColumnIconReachesTheListManagersHeadingAndXiDefinitionsCarryIt) {
  XI_OBJ* value = xi_get_obj(itf_, kValue);
  xi_set_icon(value, 128, 129);
  EXPECT_EQ(xi_get_obj(itf_, kList)->v.list->lm->columns[1]->icon_rid, 128);
  // Builds a fresh definition from the live list, which the test owns and frees. It shows that a
  // value set after creation is carried along and not lost.
  XI_OBJ_DEF* rebuilt = xi_list_def_from_object(xi_get_obj(itf_, kList));
  ASSERT_NE(rebuilt, nullptr);
  // The children come in column order, so index 1 is kValue; the check keeps the next line from
  // reading beyond the array.
  ASSERT_GE(rebuilt->child_count, 2);
  EXPECT_EQ(static_cast<XI_COLUMN_DEF*>(rebuilt->children[1]->v)->icon_rid, 128);
  xi_def_free(rebuilt);
}

} // namespace

namespace {

//! The same list, hidden while its interface is built.
class XiHiddenListTest : public XiListFocusTest {
protected:
  // Replaces the base SetUp without calling it, but fills the same itf_, so the inherited TearDown
  // closes the interface.
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListHandler, &kWindow, "Hidden list", 0);
    // XI_ATR_ENABLED alone, without the visible bit, keeps the list hidden. With no button here,
    // the list's tab link names the list itself.
    XI_OBJ_DEF* list = xi_add_list_def(def, kList, 48, 16, 120, XI_ATR_ENABLED, 0, 0, 0, 0, 0, kList);
    xi_add_column_def(list, kValue, XI_ATR_FOCUSABLE, 20, 48, 12, "Value");
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
  }
};

TEST_F(XiHiddenListTest, ShowingTheListForTheFirstTimeFetchesItsFirstRows) {
  XI_OBJ* list = xi_get_obj(itf_, kList);
  LM_RECORD* lm = list->v.list->lm;
  ASSERT_NE(lm, nullptr);
  // A hidden list has fetched nothing yet. The rows counted further down are therefore the work of
  // the attribute change.
  EXPECT_EQ(lm_get_nbr_rows(lm), 0);
  xi_set_attrib(list, XI_ATR_FOCUSABLE);
  EXPECT_GT(lm_get_nbr_rows(lm), 0);
  EXPECT_EQ(lm->attrib, XI_ATR_FOCUSABLE);
}

} // namespace

namespace {

constexpr int32_t kFirst = 31; //!< the first column's cid; the others follow it

std::vector<int32_t> g_errors;

// Keeps the codes of severity 0 and drops the others, so that a test can compare the list of
// warnings exactly.
int16_t RecordError(int32_t code, int32_t severity, int32_t) {
  if (severity == 0)
    g_errors.push_back(code);
  return 0;
}

//! A button whose tab link leads into a list; the columns' attributes and the list's scrolling are
//! the test's.
class XiFocusTargetTest : public ::testing::Test {
protected:
  // Gives column i the cid 31 + i, so two attributes make columns 31 and 32. The test calls this
  // first, as there is no SetUp; the width and the fixed count stay 0 for a list that does not
  // scroll sideways.
  void Build(const std::vector<int32_t>& column_attribs, int16_t pixel_width = 0, int16_t fixed = 0) {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListHandler, &kWindow, "Focus target", 0);
    XinRect rect{8, 8, 32, 88};
    xi_add_button_def(def, kButton, &rect, XI_ATR_FOCUSABLE, "OK", kList);
    XI_OBJ_DEF* list = xi_add_list_def(def, kList, 48, 16, 120, XI_ATR_FOCUSABLE, 0, 0, 0, 0, 0, kButton);
    auto* in = static_cast<XI_LIST_DEF*>(list->v);
    in->pixel_width = pixel_width;
    in->list_option_4 = fixed;
    for (size_t i = 0; i < column_attribs.size(); ++i) {
      XI_OBJ_DEF* column = xi_add_column_def(list, kFirst + int32_t(i), column_attribs[i], int32_t(i + 1) * 10, 8, 12,
                                             "Column");
      // With each column 60 wide, a test can work out which columns fit into the list's pixel
      // width.
      static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = 60;
    }
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
    list_ = xi_get_obj(itf_, kList);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  //! Makes the list's current cell stand at the position.
  void SetCurrent(int32_t row, int32_t column) {
    // Writes straight into the ring record that current_cell points at. No event is sent and the
    // focus stays where it is.
    XI_LIST_DATA* data = list_->v.list;
    data->cell_ring[data->current_cell].v.cell = XI_CELL_PART{row, column, 0};
  }
  //! A cell of the list at the position (a ring record).
  XI_OBJ* Cell(int32_t row, int32_t column) { return XiTestHost::Cell(list_, row, column); }
  LM_RECORD* Lm() { return list_->v.list->lm; }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  XI_OBJ* list_ = nullptr;
};

constexpr int32_t kTakes = XI_ATR_FOCUSABLE, kRefuses = XI_ATR_FOCUSABLE | XI_ATR_NO_FOCUS;

struct ColumnCase {
  int32_t current;   //!< the column of the list's current cell
  int32_t expected;  //!< the column the focus lands in
};

TEST_F(XiFocusTargetTest, FocusOnAListWalksTheColumnsFromTheCurrentCellsColumnRoundToTheFirst) {
  Build({kTakes, kRefuses, kTakes, kRefuses});
  // Columns 0 and 2 take the focus. From 2 the search ends at once, from 1 it goes on to 2, and
  // from 3 it finds nothing to the right and starts again at 0.
  const ColumnCase cases[] = {{2, 2}, {1, 2}, {3, 0}, {0, 0}};
  for (const ColumnCase& c : cases) {
    // Takes the focus out of the list, so that each round enters it anew. The current cell is set
    // after that, so leaving the list cannot disturb it.
    ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kButton), 0));
    SetCurrent(1, c.current);
    ASSERT_TRUE(xi_focus_set(list_, 0)) << c.current;
    XI_OBJ* focus = xi_get_focus(itf_);
    ASSERT_EQ(focus->type, XIT_CELL) << c.current;
    EXPECT_EQ(focus->v.cell.column, c.expected) << c.current;
    // The search moves between columns alone; the row stays that of the current cell.
    EXPECT_EQ(focus->v.cell.row, 1) << c.current;
  }
}

TEST_F(XiFocusTargetTest, FocusOnAScrolledListPassesOverColumnsScrolledOutOfViewButNotFixedOnes) {
  // Column 0 is fixed; the list shows it and one scrolling column.
  Build({kTakes, kTakes, kTakes, kTakes}, 130, 1);
  // Width 130 holds the fixed column and one more, 60 + 60 = 120, while a third would need 180.
  // After this scroll columns 0 and 2 are in view, and 1 and 3 are not.
  lm_hscroll_to(Lm(), 2);
  int32_t first = 0, last = 0;
  lm_get_visible_columns(Lm(), &first, &last);
  // The visible range counts scrolling columns, so it starts at 2 although the fixed column 0 is
  // in view as well.
  ASSERT_EQ(first, 2);
  ASSERT_LT(last, 3) << "the last column is scrolled out of view";
  // From 1, out of view on the left, the search reaches 2. From 3, out of view on the right, it
  // goes round to 0, which lies outside the visible range but counts because it is fixed.
  const ColumnCase cases[] = {{1, 2}, {3, 0}, {0, 0}, {2, 2}};
  for (const ColumnCase& c : cases) {
    ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kButton), 0));
    SetCurrent(0, c.current);
    ASSERT_TRUE(xi_focus_set(list_, 0)) << c.current;
    XI_OBJ* focus = xi_get_focus(itf_);
    ASSERT_EQ(focus->type, XIT_CELL) << c.current;
    EXPECT_EQ(focus->v.cell.column, c.expected) << c.current;
  }
}

TEST_F(XiFocusTargetTest, FocusOnAListWhoseCurrentRowIsGoneGoesToTheNextObjectInTabOrder) {
  Build({kTakes, kTakes});
  ASSERT_TRUE(xi_focus_set(Cell(0, 1), 0));
  // Row -1 stands for a current row that no longer exists, so the list has no cell to offer.
  SetCurrent(-1, 1);
  // Still answers true: the move succeeds, though it ends on the button that the list's tab link
  // names.
  ASSERT_TRUE(xi_focus_set(list_, 0));
  EXPECT_EQ(xi_get_focus(itf_), xi_get_obj(itf_, kButton));
}

TEST_F(XiFocusTargetTest, ACellOfAHiddenListIsWarnedAboutAndTheMoveGoesOn) {
  Build({kTakes, kTakes});
  // Takes the visible bit away after the list was built; the warnings are cleared afterwards, so
  // the one compared below comes from the focus move.
  xi_set_attrib(list_, XI_ATR_ENABLED);
  g_errors.clear();
  XinErrorHandlerSet(RecordError);
  // The warning 20006 does not stop the move: the answer is true and the cell gets the focus.
  EXPECT_TRUE(xi_focus_set(Cell(0, 1), 0));
  EXPECT_EQ(g_errors, std::vector<int32_t>{20006});
  EXPECT_EQ(xi_get_focus(itf_)->type, XIT_CELL);
}

TEST_F(XiFocusTargetTest, ACellAskedForThroughACopyTakesTheFocusInARecordOfTheList) {
  Build({kTakes, kTakes});
  // A local record with the list as parent but outside its ring. If the focus kept this address,
  // it would point to a dead variable once the test returns.
  XI_OBJ copy = list_->v.list->cell_ring[0];
  copy.v.cell = XI_CELL_PART{2, 1, 0};
  ASSERT_TRUE(xi_focus_set(&copy, 0));
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_NE(focus, &copy);
  EXPECT_GE(focus - list_->v.list->cell_ring, 0);
  // The ring has six records, so the focus object's index must lie between 0 and 5.
  EXPECT_LT(focus - list_->v.list->cell_ring, 6);
  EXPECT_EQ(focus->v.cell.row, 2);
  EXPECT_EQ(focus->v.cell.column, 1);
}

TEST_F(XiFocusTargetTest, ACellOfARowTheListDoesNotHoldGivesTheFocusToTheInterface) {
  Build({kTakes, kTakes});
  // Makes sure that row 500 really is beyond the rows the list holds.
  ASSERT_LT(lm_get_nbr_rows(Lm()), 500);
  // The move is answered with true, yet the focus ends on the interface itself, since there is no
  // such cell to take it.
  EXPECT_TRUE(xi_focus_set(Cell(500, 1), 0));
  EXPECT_EQ(xi_get_focus(itf_), itf_);
}

TEST_F(XiFocusTargetTest, ARowInsertedWhileTheOldCellIsLeftMovesTheNewCellDown) {
  Build({kTakes, kTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    // The handler reports the new row through the interface's inserted_row while the move is under
    // way.
    if (event->type == XIE_OFF_CELL)
      xi_itf_data(itf)->inserted_row = 2;
  };
  ASSERT_TRUE(xi_focus_set(Cell(3, 1), 0));
  // A row put in at 2 lies above the target, so the cell asked for at row 3 is now at row 4.
  EXPECT_EQ(xi_get_focus(itf_)->v.cell.row, 4);
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    if (event->type == XIE_OFF_CELL)
      xi_itf_data(itf)->inserted_row = 6;
  };
  ASSERT_TRUE(xi_focus_set(Cell(5, 1), 0));
  EXPECT_EQ(xi_get_focus(itf_)->v.cell.row, 5) << "a row inserted below the cell leaves it where it is";
}

TEST_F(XiFocusTargetTest, ARowInsertedThroughTheListWhileTheOldCellIsLeftKeepsTheFocusOnTheAskedRecord) {
  Build({kTakes, kTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  // Records count from 1 and rows from 0, so row 3 holds record 4.
  ASSERT_EQ(lm_get_rec(Lm(), 3), 4);
  // Record 100 sorts between records 2 and 3, so its row comes in at index 2, above the target.
  XiTestHost::Script() = [this](XI_OBJ*, XI_EVENT* event) {
    if (event->type == 35 && event->object.list.callback->v.compare.sought_record == 100) {
      LmCompareData& compare = event->object.list.callback->v.compare;
      // Answers 1 for records 1 and 2 and 0 from record 3 on, which places record 100 behind two
      // rows, at index 2.
      compare.answer = compare.held_record <= 2 ? 1 : 0;
    }
    if (event->type == XIE_OFF_CELL) {
      // The list grows in the middle of the focus move, after the target was named and before it
      // is entered.
      EXPECT_EQ(xi_insert_row(list_, 100, 0), 2);
    }
  };
  ASSERT_TRUE(xi_focus_set(Cell(3, 1), 0));
  XiTestHost::Script() = nullptr;
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_EQ(focus->type, XIT_CELL);
  // The rows now hold records 1, 2, 100, 3 and 4, so the record asked for has moved from row 3 to
  // row 4 and the focus has followed it.
  EXPECT_EQ(focus->v.cell.row, 4);
  EXPECT_EQ(lm_get_rec(Lm(), 4), 4);
}

//! The rows named by the selection events (the row record lives only while it is sent).
std::vector<int32_t> g_selected;

void RecordSelections() {
  // Call this after the state is set up, so that the list holds just the selections of the step
  // under test. The row number is copied out at once, and -1 marks a selection of something that
  // is not a row.
  g_selected.clear();
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_SELECT)
      g_selected.push_back(event->object.obj->type == XIT_ROW ? event->object.obj->v.row.row : -1);
  };
}

TEST_F(XiFocusTargetTest, AListThatKeepsTheFocusIsATabStopOfItsOwnWithoutAFocusableColumn) {
  Build({kRefuses, kRefuses});
  list_->v.list->skip_inside = 1;
  // Both columns refuse the focus, yet Tab does not pass over the list, because skip_inside makes
  // it a stop in its own right.
  EXPECT_EQ(xi_tab_next(xi_get_obj(itf_, kButton), XI_TAB_NEXT, 0), list_);
  // A row other than 0, so the check for row 0 below proves that the focus move changed it.
  SetCurrent(3, 0);
  RecordSelections();
  ASSERT_TRUE(xi_focus_set(list_, 0));
  EXPECT_EQ(xi_get_focus(itf_), list_);
  // No row is selected: the current cell goes to row 0, and the application is told.
  EXPECT_EQ(list_->v.list->cell_ring[list_->v.list->current_cell].v.cell.row, 0);
  EXPECT_EQ(g_selected, std::vector<int32_t>{0});
  // A step out of the list starts from the list itself.
  EXPECT_EQ(xi_tab_next(list_, XI_TAB_NEXT_OUTSIDE, 0), xi_get_obj(itf_, kButton));
}

TEST_F(XiFocusTargetTest, AListThatKeepsTheFocusStandsOnItsSelectedRow) {
  Build({kRefuses, kRefuses});
  XI_LIST_DATA* data = list_->v.list;
  data->skip_inside = 1;
  // The mark is set in the row record directly, so no selection event comes from it.
  Lm()->rows->RowAt(2)->attrib |= XI_ATR_SELECTED;
  SetCurrent(4, 0);
  RecordSelections();
  ASSERT_TRUE(xi_focus_set(list_, 0));
  // The current cell goes from row 4 to the selected row 2. The application is not told, since
  // that row was selected before.
  EXPECT_EQ(data->cell_ring[data->current_cell].v.cell.row, 2);
  EXPECT_TRUE(g_selected.empty());
}

TEST_F(XiFocusTargetTest, AListThatAsksForNoRowRequestIsNotToldOfRowZero) {
  Build({kRefuses, kRefuses});
  list_->v.list->skip_inside = 1;
  // The single difference from the case that reports row 0: the list still takes the focus, but
  // sends no selection event.
  list_->v.list->no_row_request = 1;
  RecordSelections();
  ASSERT_TRUE(xi_focus_set(list_, 0));
  EXPECT_EQ(xi_get_focus(itf_), list_);
  EXPECT_TRUE(g_selected.empty());
}

} // namespace

}  // namespace xilistfocustest
