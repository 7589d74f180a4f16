/*
 * Drives the mouse side of the list manager and checks cursors, column resizing and moving,
 * heading and row selection, row drags, cell buttons, cell ranges and platform drags. SetUp makes
 * a definition, a test may change it, and Build then creates the interface and hands back the
 * list's LM_RECORD, on which tests set switches directly. Mouse input goes in through QTest on the
 * input widget or through Send straight to lm_event. Handler answers the list's requests from the
 * shared Answer() state, and the tests read the outcome from the record, from Events and from
 * grabbed pixels.
 */
#include "xi/lm/LmMouse.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmCellRange.h"
#include "xi/lm/LmDrag.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/tests/XiTestHost.h"

#include <QDrag>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace lmmousetest {

namespace {

// Handler divides by kRecords - 1 when it turns a record into a percentage, so this must stay
// above 1. The records are numbered from 1 up to this value.
constexpr int32_t kRecords = 200;

//! What the test's handler answers besides the records.
struct Answers {
  // A test may put types in here before or after Build, because the handler looks them up afresh
  // for each event it gets.
  std::set<int32_t> refused;      //!< XI event types refused
  bool drops = false;             //!< drags over the window may drop
  int32_t button_column = -1;     //!< cells of this column have a button covering them
};

// Handler is a plain function without a context argument, so a test reaches it through this one
// static. SetUp assigns a fresh Answers, otherwise a refusal from one test would still apply in
// the next.
Answers& Answer() {
  static Answers answers;
  return answers;
}

//! The interface's handler: records 1 to 200, cell texts "R<record>", and the refusals asked for.
void Handler(XI_OBJ* itf, XI_EVENT* event) {
  // The host's handler goes first, and a refusal is set only afterwards. A refused event is
  // therefore still found by Events, which the refusal tests rely on to show that the application
  // was asked.
  XiTestHost::Handler(itf, event);
  if (Answer().refused.count(event->type))
    event->refused = 1;
  // The comparison takes the drag event types as one unbroken run from XinEventDragEnter to
  // XinEventDrop. Unless a test sets drops, the answer is left as it came.
  if (event->type == XIE_XIN_EVENT && Answer().drops && event->native.type >= XinEventDragEnter &&
      event->native.type <= XinEventDrop)
    event->native.drag.answer = 1;
  LM_CALLBACK_RECORD* callback = event->object.list.callback;
  switch (event->type) {
  // Percent 0 gives record 1 and percent 100 gives 1 + 100 * 199 / 100 = 200. Percent 50 gives 1 +
  // 9950 / 100 = 100, since the integer division rounds down.
  case XIE_GET_FIRST: callback->v.rec.record = 1 + callback->v.rec.percent * (kRecords - 1) / 100; break;
  case XIE_GET_LAST: callback->v.rec.record = kRecords; break;
  case XIE_GET_PERCENT:
    // The reverse mapping also rounds down, so a round trip need not be exact: percent 50 leads to
    // record 100, and record 100 gives 99 * 100 / 199 = 49.
    callback->v.percent.percent = (event->object.list.record - 1) * 100 / (kRecords - 1);
    break;
  case XIE_GET_NEXT:
  case XIE_GET_PREV: XiTestHost::AnswerNeighbourRecord(event, kRecords); break;
  case 35: {
    LmCompareData& compare = callback->v.compare;
    // The second comparison yields 1 for a greater sought record but 0 for an equal one, the same
    // as for a smaller one. The next step must therefore overwrite the equal case with 2. Sought 5
    // against held 9 gives 0, 9 against 5 gives 1, and 5 against 5 gives 2.
    compare.answer = compare.sought_record < compare.held_record ? 0 : compare.sought_record > compare.held_record;
    if (compare.sought_record == compare.held_record)
      compare.answer = 2;
    break;
  }
  case XIE_CELL_REQUEST: {
    LmCellRequestData& cell = callback->v.cell;
    const std::string text = "R" + std::to_string(event->object.list.record);
    // The size passed is one more than buffer_size, which leaves room for the terminating null: a
    // buffer_size of 12 allows 12 characters. A longer text would be cut, not written past that.
    std::snprintf(cell.text, size_t(cell.buffer_size) + 1, "%s", text.c_str());
    // The default button_column of -1 matches no column, so a test without buttons gets plain text
    // cells.
    if (event->object.list.column == Answer().button_column) {
      cell.button = 1;
      cell.full_button = 1;
    }
    break;
  }
  default: break;
  }
}

//! Events of the given type the handler received.
std::vector<XI_EVENT> Events(int32_t type) {
  // The events come back as copies in the order received. Build empties the record at its end, so
  // what a test finds here came after the interface was created, or after its own later clear.
  std::vector<XI_EVENT> found;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == type)
      found.push_back(recorded.event);
  return found;
}

//! An interface with a list of three columns (64, 48 and 40 pixels) at (16, 16), 200 records.
class LmMouseTest : public ::testing::Test {
protected:
  // Only the definition is made here. Creation waits for Build so that a test can first change
  // list_ or add a second list to def_. Preferences and Answer() are shared by the tests in the
  // process, so both are put back to their defaults before anything is built.
  void SetUp() override {
    xi_pref_defaults_restore();
    Answer() = Answers{};
    static const XinRect kWindow{20, 20, 340, 460};
    def_ = xi_create_itf_def(100, Handler, &kWindow, "Mouse", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def_->v);
    itf->type_set = 1;
    itf->border_type = 3;
    // The list starts at (16, 16), which leaves room above its heading for tests that release the
    // mouse outside it but still inside the window.
    list_ = xi_add_list_def(def_, 30, 16, 16, 160, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0x202020, 0, 0xFFFFFF, 0, 0, 30);
    Column(31, 0x41, 10, 64, "Name");
    Column(32, 0x41, 20, 48, "Value");
    Column(33, 0x41, 30, 40, "Note");
  }
  // Build leaves def_ alone, so the definition lives until here, whether or not a test built an
  // interface from it. A test whose interface is deleted on the way must set itf_ to null before
  // this runs.
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
  }
  // The width argument of xi_add_column_def is given as 0 and the pixel width is written into the
  // definition instead. The tests can then count in exact pixels, whatever the font.
  void Column(int32_t cid, int32_t attrib, int32_t sort, int32_t width, const char* heading) {
    XI_OBJ_DEF* column = xi_add_column_def(list_, cid, attrib, sort, 0, 12, heading);
    static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = int16_t(width);
  }
  // Call this once, after the last change to the definition. The returned pointer belongs to the
  // list and must not be used after the interface is deleted. Clearing the record last keeps the
  // events of creation out of the tests' counts.
  LM_RECORD* Build() {
    itf_ = XiTestHost::CreateFrom(def_);
    LM_RECORD* lm = xi_get_obj(itf_, 30)->v.list->lm;
    XiTestHost::Recorded().clear();
    return lm;
  }
  QWidget* Input() { return XinInputWidget(xi_get_window(itf_)); }
  //! Window pixels of a heading point and of a row's cell, a few pixels into the text.
  static QPoint Heading(LM_RECORD* lm, int32_t column, int32_t dh = 6) {
    // The vertical position is halfway between the list's top and the start of its rows. No scroll
    // offset is subtracted, so the point fits only a column drawn at its own place; the test that
    // drags in a scrolled list works out its points itself.
    return QPoint(lm->left + lm->columns[column]->x + int32_t(xi_get_pref(15)) + dh, (lm->top + lm->rows_top) / 2);
  }
  static QPoint Cell(LM_RECORD* lm, int32_t row, int32_t column, int32_t dh = 6) {
    // The row is an index into the rows the list holds, not a record number, and RowAt must find
    // it since the result is used unchecked. The point lies at half the row's height, away from
    // the top edge where a cell range drag begins.
    const XiIntRowImp* held = lm->rows->RowAt(row);
    return QPoint(lm->left + lm->columns[column]->x + int32_t(xi_get_pref(15)) + dh,
                  lm->rows_area_top + held->top + held->height / 2);
  }
  //! The window h of the border zone's first pixel right of the column.
  static int32_t Border(LM_RECORD* lm, int32_t column) {
    // The cursor test shows the zone reaching from this pixel to at least twice preference 15
    // further right. Adding preference 15 once therefore gives its middle, which several tests
    // press on.
    const LM_COLUMN_RECORD* record = lm->columns[column];
    return lm->left + record->x + record->width + int32_t(xi_get_pref(15));
  }
  //! A native mouse event straight to the list manager.
  static int32_t Send(LM_RECORD* lm, int32_t type, QPoint point, int16_t shift = 0, int16_t control = 0) {
    // The event starts zeroed, so the button is 0, unlike the 1 that the right button test sets.
    // The point is in window pixels. The call runs at once and returns what lm_event returns,
    // which for a move is the number of the cursor to show; the widget and its mouse handling are
    // not involved.
    XinEvent native{};
    native.type = type;
    native.mouse.v = point.y();
    native.mouse.h = point.x();
    native.mouse.shift = shift;
    native.mouse.control = control;
    return lm_event(lm->itf_obj, lm, &native);
  }

  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ_DEF* list_ = nullptr;
  XI_OBJ* itf_ = nullptr;
  XiTestHost host_;
};

// ---- cursors ---------------------------------------------------------------------------------

TEST_F(LmMouseTest, TheBorderOfResizableColumnsShowsTheSizingCursorAndOnePixelLeftTheHeadingOne) {
  // The numbers compared are lm_event's results for a move: 2 over a border, 5 over a heading that
  // can't be moved, 3 over one that can, 1 over a text cell and 0 outside the list. Both ends of
  // the border zone and the pixel just before it are tried, so a shift of the zone by one pixel to
  // the right fails here.
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  const int32_t v = (lm->top + lm->rows_top) / 2;
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(Border(lm, 0), v)), 2);
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(Border(lm, 0) + 2 * int32_t(xi_get_pref(15)), v)), 2);
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(Border(lm, 0) - 1, v)), 5);
  lm->mouse.columns_movable = 1;
  // The same point that gave 5 a moment ago now gives 3. The switch is read with each move, so it
  // needs no rebuild.
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(Border(lm, 0) - 1, v)), 3);
  EXPECT_EQ(Send(lm, XinEventMouseMove, Cell(lm, 0, 1)), 1);
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(lm->right + 20, v)), 0); // outside the list
}

TEST_F(LmMouseTest, AMoveOutsideTheListIsLeftAloneUnlessAGestureOfItIsUnderWay) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  // The event is built by hand, not with Send, because the test must look at its coordinates after
  // the call.
  XinEvent move{};
  move.type = XinEventMouseMove;
  move.mouse.v = lm->bottom + 40;
  move.mouse.h = lm->right + 40;
  EXPECT_EQ(lm_event(itf_, lm, &move), 0);
  EXPECT_EQ(move.mouse.h, lm->right + 40); // the caller's record holds its values again
  // The gesture flag is set by hand to show that it alone makes lm_mouse_tracking true. It is
  // taken back so that closing the interface finds no gesture under way.
  lm->track.column_size = 1;
  EXPECT_TRUE(lm_mouse_tracking(lm));
  lm->track.column_size = 0;
}

TEST_F(LmMouseTest, ARightButtonPressIsNotHandled) {
  LM_RECORD* lm = Build();
  XinEvent press{};
  press.type = XinEventMouseDown;
  // Button 1 is the right button here. Besides the result 0, the test requires that no gesture
  // began and that the application heard nothing.
  press.mouse.button = 1;
  press.mouse.v = Cell(lm, 0, 0).y();
  press.mouse.h = Cell(lm, 0, 0).x();
  EXPECT_EQ(lm_event(itf_, lm, &press), 0);
  EXPECT_FALSE(lm_mouse_tracking(lm));
  EXPECT_TRUE(XiTestHost::Recorded().empty());
}

TEST_F(LmMouseTest, TheListDefinitionGivesTheMouseSwitches) {
  auto* def = static_cast<XI_LIST_DEF*>(list_->v);
  // These must be set before Build, as the list takes its switches over from the definition when
  // it is made. After that the tests change lm->mouse instead.
  def->list_options_2[0] = 1;
  def->list_options_2[1] = 1;
  def->list_options_6[0] = 1;
  def->list_flags_3[4] = 1;
  def->list_flags_3[6] = 1;
  LM_RECORD* lm = Build();
  EXPECT_EQ(lm->mouse.columns_resizable, 1);
  EXPECT_EQ(lm->mouse.columns_movable, 1);
  EXPECT_EQ(lm->mouse.drag_off_delete, 1);
  EXPECT_EQ(lm->mouse.drag_to_lists, 1);
  EXPECT_EQ(lm->mouse.drag_out, 1);
  // The way back is checked as well: a definition derived from the living list must carry the
  // switches, or they would be lost when a list is made again from it. That definition belongs to
  // the test and is freed here.
  XI_OBJ_DEF* rebuilt = xi_list_def_from_object(xi_get_obj(itf_, 30)); // a list made again keeps them
  const auto* again = static_cast<const XI_LIST_DEF*>(rebuilt->v);
  EXPECT_EQ(again->list_options_2[1], 1);
  EXPECT_EQ(again->list_flags_3[6], 1);
  xi_def_free(rebuilt);
}

// ---- column resize ---------------------------------------------------------------------------

TEST_F(LmMouseTest, DraggingABorderResizesTheColumnAndReportsBothWidths) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  const int32_t v = (lm->top + lm->rows_top) / 2;
  // The new width is the old one plus the distance between press and release, wherever in the
  // border zone the press was. Here 64 + 30 = 94.
  const int32_t border = Border(lm, 0) + int32_t(xi_get_pref(15)); // the middle of the border zone
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border, v));
  QTest::mouseMove(Input(), QPoint(border + 30, v));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 30, v));
  XiTestHost::Pump();
  const std::vector<XI_EVENT> sized = Events(40);
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].object.list.column, 0);
  EXPECT_EQ(sized[0].object.list.record, 94); // pixels
  EXPECT_EQ(lm->columns[0]->width, 94);
  // The first column starts 2 pixels in, so the second moves to 2 + 94 plus the spacing. This
  // shows that the columns to the right were laid out again after the resize.
  EXPECT_EQ(lm->columns[1]->x, 2 + 94 + lm_column_spacing());
  EXPECT_FALSE(lm_mouse_tracking(lm));
}

TEST_F(LmMouseTest, WhileAColumnIsResizedMovesFarOutsideTheListStillReachIt) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  const int32_t v = (lm->top + lm->rows_top) / 2;
  const int32_t from = Border(lm, 2) + int32_t(xi_get_pref(15)); // the middle of the border zone
  const QPoint far(lm->right + 150, lm->bottom + 100);
  // The third column is 40 wide, and the pointer travels from the press to a point well beyond the
  // list. A list that dropped moves outside its rectangle would leave it at 40.
  const int32_t grown = 40 + far.x() - from;
  Send(lm, XinEventMouseDown, QPoint(from, v));
  ASSERT_EQ(lm->track.column_size, 1);
  Send(lm, XinEventMouseMove, far);
  Send(lm, XinEventMouseUp, far);
  EXPECT_EQ(lm->columns[2]->width, grown);
  EXPECT_FALSE(lm_mouse_tracking(lm));
}

TEST_F(LmMouseTest, TheListHoldsTheMouseThroughItsDragAndGetsTheReleaseEvenWhenHidden) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  XI_OBJ* list = xi_get_obj(itf_, 30);
  const int32_t v = (lm->top + lm->rows_top) / 2;
  const int32_t border = Border(lm, 0) + int32_t(xi_get_pref(15));
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border, v));
  XiTestHost::Pump();
  ASSERT_EQ(lm->track.column_size, 1);
  // From the press on, the list is registered as the holder of the mouse. The later events come
  // through the window's widget, so this registration has to bring them to a list that is no
  // longer visible. If it failed, column_size would stay set and the gesture would not end.
  EXPECT_EQ(xi_mouse_list_get(), list);
  // The application hides the list in the middle of the drag: the drag must still end.
  xi_set_attrib(list, XI_ATR_ENABLED);
  // The attributes now hold XI_ATR_ENABLED without XI_ATR_VISIBLE, so the list is hidden while the
  // button is still down.
  QTest::mouseMove(Input(), QPoint(border + 20, v));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 20, v));
  XiTestHost::Pump();
  EXPECT_FALSE(lm_mouse_tracking(lm));
  EXPECT_EQ(xi_mouse_list_get(), nullptr);
}

TEST_F(LmMouseTest, ARefusedResizeLeavesTheWidth) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  // Event 40 is the question before a resize takes effect. The release 20 pixels further left asks
  // for 48 - 20 = 28, and with the refusal the column keeps 48. The event must still arrive
  // exactly once.
  Answer().refused.insert(40);
  const int32_t v = (lm->top + lm->rows_top) / 2;
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(Border(lm, 1), v));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(Border(lm, 1) - 20, v));
  XiTestHost::Pump();
  EXPECT_EQ(Events(40).size(), 1u);
  EXPECT_EQ(lm->columns[1]->width, 48);
}

TEST_F(LmMouseTest, AResizeBelowTheMinimumStopsAtIt) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  const int32_t v = (lm->top + lm->rows_top) / 2;
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(Border(lm, 0), v));
  // The press was at left + 2 + 64 plus preference 15, so this release asks for 64 + 5 - 66 less
  // that preference, which is 3 at best. Without a minimum of its own the column stops at 16.
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(lm->left + 5, v));
  XiTestHost::Pump();
  EXPECT_EQ(lm->columns[0]->width, 16); // a column without a minimum
  // A minimum set on the column takes the place of 16: the second drag also asks for far too
  // little and stops at 30.
  lm->columns[1]->min_width = 30;
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(Border(lm, 1), v));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(lm->left + 5, v));
  XiTestHost::Pump();
  EXPECT_EQ(lm->columns[1]->width, 30);
}

// ---- column move -----------------------------------------------------------------------------

std::vector<std::string> Headings(LM_RECORD* lm) {
  // Read from the columns in their present order, so a finished move shows as a changed sequence
  // of texts.
  std::vector<std::string> headings;
  for (int32_t c = 0; c < lm->nbr_columns; ++c)
    headings.emplace_back(lm->columns[c]->heading);
  return headings;
}

TEST_F(LmMouseTest, DraggingAHeadingPastTheNextColumnMovesIt) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  const QPoint from = Heading(lm, 0);
  // A drop position is a boundary between columns, and one pixel into the third column is nearest
  // to the boundary before it.
  const QPoint to(lm->left + lm->columns[2]->x + 1, from.y()); // the boundary before the third column
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), QPoint(from.x() + 20, from.y()));
  QTest::mouseMove(Input(), to);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, to);
  XiTestHost::Pump();
  const std::vector<XI_EVENT> moved = Events(39);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].object.list.column, 0);
  // The boundary has number 2, but the dragged column leaves its place to the left of it, so the
  // final position is 2 - 1 = 1. The event reports the old position in column and the new one in
  // row.
  EXPECT_EQ(moved[0].object.list.row, 1); // the new position
  EXPECT_EQ(Headings(lm), (std::vector<std::string>{"Value", "Name", "Note"}));
  XI_OBJ* list = xi_get_obj(itf_, 30);
  // The list object's children must be put in the new order along with the record's columns, or an
  // index would mean different columns in the two.
  EXPECT_EQ(list->children[1]->cid, 31);
}

TEST_F(LmMouseTest, ReleasingAHeadingOnItsOwnPlaceOrTheBoundaryAfterItChangesNothing) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  const QPoint from = Heading(lm, 1);
  // Column 1 has two boundaries that leave it where it is: the one before it, number 1, and the
  // one after it, number 2, which becomes 1 once the column is taken out. Neither release may send
  // event 39.
  for (const int32_t h : {lm->left + lm->columns[1]->x + 1, lm->left + lm->columns[2]->x + 1}) {
    QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Input(), QPoint(h, from.y()));
    QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(h, from.y()));
    XiTestHost::Pump();
  }
  EXPECT_TRUE(Events(39).empty());
  EXPECT_EQ(Headings(lm), (std::vector<std::string>{"Name", "Value", "Note"}));
}

TEST_F(LmMouseTest, AHeadingReleasedNinePixelsAboveTheHeadingIsDeletedEightIsNot) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  lm->mouse.drag_off_delete = 1;
  // Both halves start from the same point because the first release must leave the columns as they
  // were. Eight pixels above is still a drag along the heading, and nine is a drag off it, which
  // sends event 38 with the column's position.
  const QPoint from = Heading(lm, 2);
  // The list sits 16 pixels below the window's top: 8 and 9 pixels above its heading are inside.
  const QPoint eight(from.x(), lm->heading_top - 8), nine(from.x(), lm->heading_top - 9);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), eight);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, eight);
  XiTestHost::Pump();
  EXPECT_TRUE(Events(38).empty());
  EXPECT_EQ(lm->nbr_columns, 3);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), nine);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, nine);
  XiTestHost::Pump();
  ASSERT_EQ(Events(38).size(), 1u);
  EXPECT_EQ(Events(38)[0].object.list.column, 2);
  EXPECT_EQ(lm->nbr_columns, 2);
  // The column is gone as an interface object too, not just from the list's record.
  EXPECT_EQ(xi_get_obj(itf_, 33), nullptr);
}

TEST_F(LmMouseTest, ARefusedDragOffKeepsTheColumn) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  lm->mouse.drag_off_delete = 1;
  // Event 38 asks before the column is deleted. The release 30 pixels below the start of the rows
  // shows that a heading can be dragged off downwards as well as upwards.
  Answer().refused.insert(38);
  const QPoint from = Heading(lm, 0);
  const QPoint below(from.x(), lm->rows_top + 30);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), below);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, below);
  XiTestHost::Pump();
  EXPECT_EQ(Events(38).size(), 1u);
  EXPECT_EQ(lm->nbr_columns, 3);
}

// ---- heading selection -----------------------------------------------------------------------

TEST_F(LmMouseTest, ADoubleClickOnAHeadingOfFixedColumnsSelectsItEvenWhenSelected) {
  LM_RECORD* lm = Build();
  // The tests set 0x8000 on a column whose heading may be selected, and 0x1000 marks it as
  // selected. Starting from a selected column separates selecting from flipping: a flip would
  // clear the bit.
  lm->columns[1]->attrib |= 0x8000 | 0x1000;
  QTest::mouseDClick(Input(), Qt::LeftButton, Qt::NoModifier, Heading(lm, 1));
  XiTestHost::Pump();
  EXPECT_NE(lm->columns[1]->attrib & 0x1000, 0);
  const std::vector<XI_EVENT> notices = Events(XIE_SELECT);
  ASSERT_FALSE(notices.empty());
  // Row 0x7FFF stands for no single row, so the notice is about the column as a whole. The last
  // notice is looked at because a double click may send more than one.
  EXPECT_EQ(notices.back().object.list.row, 0x7FFF);
  EXPECT_EQ(notices.back().object.list.column, 1);
}

TEST_F(LmMouseTest, AHeadingShownPressedOrSelectedIsWrittenWhiteOnItsTextColour) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x8000;
  xi_set_pref(11, 1);
  // One pixel into the column and three below the list's top lies beside the heading's text, so
  // the pixel shows the background colour.
  const QPoint at(lm->left + lm->columns[0]->x + 1, lm->top + 3);
  // The repaint comes before the grab so that a change still waiting to be painted is in the
  // picture. The mask removes the alpha byte, which QImage::pixel returns on top of the colour.
  auto heading = [&] {
    Input()->repaint();
    return Input()->grab().toImage().pixel(at) & 0xFFFFFF;
  };
  EXPECT_EQ(heading(), uint32_t(xi_get_pref(XI_PREF_COLOR_CTRL)));
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, Heading(lm, 0));
  EXPECT_EQ(heading(), uint32_t(lm->colors[0]));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, Heading(lm, 0));
  XiTestHost::Pump();
  EXPECT_NE(lm->columns[0]->attrib & 0x1000, 0);
  EXPECT_EQ(heading(), uint32_t(lm->colors[0])); // selected now
}

TEST_F(LmMouseTest, AHeadingPressReleasedOutsideItLeavesTheSelection) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x8000;
  xi_set_pref(11, 1); // a press on a heading selects on its release
  const QPoint from = Heading(lm, 0);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  // Two flags take part. heading_press lasts from the press to the release, while
  // heading_shown_pressed follows the pointer and drops to 0 when it leaves the heading. The
  // release selects only if it is on the heading, so this one, over a cell, changes nothing.
  EXPECT_EQ(lm->track.heading_press, 1);
  QTest::mouseMove(Input(), Cell(lm, 2, 1));
  EXPECT_EQ(lm->track.heading_shown_pressed, 0);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 2, 1));
  XiTestHost::Pump();
  EXPECT_EQ(lm->columns[0]->attrib & 0x1000, 0);
  EXPECT_TRUE(Events(XIE_SELECT).empty());
  EXPECT_EQ(lm->track.heading_press, 0);
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, from);
  XiTestHost::Pump();
  EXPECT_NE(lm->columns[0]->attrib & 0x1000, 0); // released on it: flipped
}

std::vector<int32_t> SelectedColumns(LM_RECORD* lm) {
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < lm->nbr_columns; ++c)
    if (lm->columns[c]->attrib & 0x1000)
      columns.push_back(c);
  return columns;
}

TEST_F(LmMouseTest, HeadingClicksWithShiftAndControlSelectRangesAndFlipColumns) {
  LM_RECORD* lm = Build();
  // A selection_kind other than 0 means that the list keeps track of its selection. It starts here
  // at 1 with nothing selected, and the tests see it become 4 for columns, 3 for rows and 2 for a
  // cell range.
  lm->selection_kind = 1;
  for (int32_t c = 0; c < 3; ++c)
    lm->columns[c]->attrib |= 0x8000;
  // The modifiers are given with the release as well as the press, as they are when a key is held
  // during a click, so the outcome does not hang on which of the two events the list reads them
  // from.
  auto click = [&](int32_t column, int16_t shift, int16_t control) {
    Send(lm, XinEventMouseDown, Heading(lm, column), shift, control);
    Send(lm, XinEventMouseUp, Heading(lm, column), shift, control);
  };
  click(0, 0, 0);
  EXPECT_EQ(SelectedColumns(lm), (std::vector<int32_t>{0}));
  EXPECT_EQ(lm->selection_kind, 4);
  // The plain click on column 0 set the anchor. With shift the range runs from there to column 2,
  // so column 1 is selected without having been clicked.
  click(2, 1, 0); // from the anchor to here
  EXPECT_EQ(SelectedColumns(lm), (std::vector<int32_t>{0, 1, 2}));
  click(1, 0, 1); // flipped on its own
  EXPECT_EQ(SelectedColumns(lm), (std::vector<int32_t>{0, 2}));
  click(1, 0, 0); // a plain click keeps only that column
  EXPECT_EQ(SelectedColumns(lm), (std::vector<int32_t>{1}));
  EXPECT_TRUE(Events(XIE_SELECT).empty()); // a tracked selection tells nobody
}

TEST_F(LmMouseTest, AColumnDraggedToTheEndOfTheFixedPartBecomesFixed) {
  LM_RECORD* lm = Build();
  // Fixing the column comes after Build has emptied the record, so the record is emptied once more
  // before the drag.
  lm_set_fixed_columns(lm, 1);
  lm->mouse.columns_movable = 1;
  XiTestHost::Recorded().clear();
  const QPoint from = Heading(lm, 2);
  // The boundary before column 1 is both the end of the fixed part and the start of the scrolling
  // part. The list takes it as the fixed part: record is 1 in the event and fixed_columns goes
  // from 1 to 2.
  const QPoint to(lm->left + lm->columns[1]->x + 1, from.y());
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), QPoint(from.x() - 20, from.y()));
  QTest::mouseMove(Input(), to);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, to);
  XiTestHost::Pump();
  const std::vector<XI_EVENT> moved = Events(39);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].object.list.row, 1);
  EXPECT_EQ(moved[0].object.list.record, 1); // into the fixed part
  EXPECT_EQ(Headings(lm), (std::vector<std::string>{"Name", "Note", "Value"}));
  EXPECT_EQ(lm->fixed_columns, 2);
}

TEST_F(LmMouseTest, AScrolledListMovesTheColumnToTheBoundaryWhereItIsShown) {
  // The columns need 64 + 48 + 40 = 152 pixels besides their spacing, so a width of 100 leaves
  // something to scroll.
  static_cast<XI_LIST_DEF*>(list_->v)->pixel_width = 100;
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  lm_hscroll_to(lm, 1);
  ASSERT_GT(lm->scroll_offset, 0);
  const int32_t v = (lm->top + lm->rows_top) / 2;
  // Column 2 is drawn scroll_offset left of its place; the first shown boundary is column 1's.
  const QPoint from(lm->left + lm->columns[2]->x - lm->scroll_offset + 8, v);
  // The offset is subtracted in both points because they are given where the columns are drawn. If
  // the list compared them with the unscrolled places, the drop would fall on a different
  // boundary.
  const QPoint to(lm->left + lm->columns[1]->x - lm->scroll_offset + 1, v);
  Send(lm, XinEventMouseDown, from);
  Send(lm, XinEventMouseMove, QPoint(from.x() - 10, v));
  Send(lm, XinEventMouseMove, to);
  Send(lm, XinEventMouseUp, to);
  const std::vector<XI_EVENT> moved = Events(39);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].object.list.row, 1);
  EXPECT_EQ(Headings(lm), (std::vector<std::string>{"Name", "Note", "Value"}));
}

TEST_F(LmMouseTest, DraggingAHeadingPastTheVisibleRightScrollsEveryEighthMoveOrAtOnceFarOut) {
  static_cast<XI_LIST_DEF*>(list_->v)->pixel_width = 60;
  LM_RECORD* lm = Build();
  lm->mouse.columns_movable = 1;
  ASSERT_EQ(lm->first_visible_column, 0);
  const int32_t v = (lm->top + lm->rows_top) / 2;
  Send(lm, XinEventMouseDown, Heading(lm, 0));
  // Scrolling during a drag counts moves, not time. Seven moves 10 to 16 pixels beyond the visible
  // part do nothing and the eighth scrolls one column. At 60 pixels beyond, a single move is
  // enough.
  for (int i = 0; i < 7; ++i)
    Send(lm, XinEventMouseMove, QPoint(lm->visible_right + 10 + i, v));
  EXPECT_EQ(lm->first_visible_column, 0);
  Send(lm, XinEventMouseMove, QPoint(lm->visible_right + 20, v));
  EXPECT_EQ(lm->first_visible_column, 1);
  Send(lm, XinEventMouseMove, QPoint(lm->visible_right + 60, v));
  EXPECT_EQ(lm->first_visible_column, 2);
  Send(lm, XinEventMouseUp, QPoint(lm->visible_right + 60, v));
  EXPECT_FALSE(lm_mouse_tracking(lm));
}

TEST_F(LmMouseTest, TheFirstColumnOfAListWithOneFixedColumnStaysWhereItIs) {
  LM_RECORD* lm = Build();
  lm_set_fixed_columns(lm, 1);
  lm->mouse.columns_movable = 1;
  XiTestHost::Recorded().clear();
  // Here the heading being dragged is the fixed part itself. The list does not even ask with event
  // 39, and the order stays as it was, although the same drag moves the column when nothing is
  // fixed.
  const QPoint from = Heading(lm, 0);
  const QPoint to(lm->left + lm->columns[2]->x + 1, from.y());
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Input(), to);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, to);
  XiTestHost::Pump();
  EXPECT_TRUE(Events(39).empty());
  EXPECT_EQ(Headings(lm), (std::vector<std::string>{"Name", "Value", "Note"}));
}

TEST_F(LmMouseTest, ATrackedHeadingReleaseKeepsThatColumnSelectedAlone) {
  LM_RECORD* lm = Build();
  xi_set_pref(11, 1);
  lm->selection_kind = 4;
  // All three columns start selected, so the result tells two behaviours apart. Flipping column 1
  // would leave 0 and 2, whereas a plain click in a tracked selection leaves 1 alone.
  for (int32_t c = 0; c < 3; ++c)
    lm->columns[c]->attrib |= 0x8000 | 0x1000;
  Send(lm, XinEventMouseDown, Heading(lm, 1));
  Send(lm, XinEventMouseUp, Heading(lm, 1));
  EXPECT_EQ(SelectedColumns(lm), (std::vector<int32_t>{1}));
  EXPECT_EQ(lm->selection_kind, 4);
}

// ---- rows ------------------------------------------------------------------------------------

TEST_F(LmMouseTest, AClickInASelectionColumnAsksTheApplicationAndSelectsTheRow) {
  LM_RECORD* lm = Build();
  // The tests set 0x4000 on a column to make it a selection column, in which a click selects the
  // row. Without it a click in a text cell moves the focus.
  lm->columns[0]->attrib |= 0x4000;
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 2, 0));
  XiTestHost::Pump();
  const std::vector<XI_EVENT> notices = Events(XIE_SELECT);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].object.list.row, 2);
  EXPECT_NE(lm->rows->RowAt(2)->attrib & 0x1000, 0);
  // The notice is also a question: refused, it leaves the row unselected. Row 3 is used because
  // row 2 is already selected from the first click.
  Answer().refused.insert(XIE_SELECT);
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 3, 0));
  XiTestHost::Pump();
  EXPECT_EQ(lm->rows->RowAt(3)->attrib & 0x1000, 0);
}

TEST_F(LmMouseTest, AnInterfaceDeletedByItsSelectNoticeIsTouchedNoMore) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  // The interface disappears in the middle of the list's own handling of the click. Once the
  // notice returns, the list must find that out before it uses its record again. After this click
  // lm points to freed data, so the test no longer reads it.
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    if (event->type == XIE_SELECT)
      (void)xi_delete(itf);
  };
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 2, 0));
  XiTestHost::Pump();
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(Events(XIE_SELECT).size(), 1u);
  EXPECT_FALSE(xi_itf_is_registered(itf_));
  // TearDown would otherwise close an interface that no longer exists.
  itf_ = nullptr;
}

TEST_F(LmMouseTest, ASelectNoticeNamesARowAColumnOrTheList) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  lm->columns[1]->attrib |= 0x8000;
  // The lambda captures nothing, so it can reach the collected pairs only through static storage.
  // That is also why they have to be cleared first.
  static std::vector<std::pair<int32_t, int32_t>> named; // object type, row or cid
  named.clear();
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type != XIE_SELECT)
      return;
    const XI_OBJ* object = event->object.obj;
    // A row is known by its number, a column by its cid. The click on row 2 must come first, and
    // the double click on column 1 must end with cid 32. The fallback to cid also covers a notice
    // about the list.
    named.emplace_back(object->type, object->type == XIT_ROW ? object->v.row.row : object->cid);
  };
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 2, 0));
  QTest::mouseDClick(Input(), Qt::LeftButton, Qt::NoModifier, Heading(lm, 1));
  XiTestHost::Pump();
  XiTestHost::Script() = nullptr;
  ASSERT_GE(named.size(), 2u);
  EXPECT_EQ(named[0], (std::pair<int32_t, int32_t>{XIT_ROW, 2}));
  EXPECT_EQ(named.back(), (std::pair<int32_t, int32_t>{XIT_COLUMN, 32}));
}

TEST_F(LmMouseTest, ATrackedListSelectsRowsWithoutANotice) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  // With tracking switched on, the row is selected without asking, and the kind moves from 1 to 3
  // because the selection now consists of rows.
  lm->selection_kind = 1;
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 0));
  XiTestHost::Pump();
  EXPECT_TRUE(Events(XIE_SELECT).empty());
  EXPECT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0);
  EXPECT_EQ(lm->selection_kind, 3);
}

TEST_F(LmMouseTest, InARowSelectListTheSelectionFollowsTheMouse) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  // In this mode the selected row moves with the held button: going from row 1 to row 3 clears row
  // 1 as it selects row 3. The release ends the drag flag and leaves one selected row, the one in
  // the last notice.
  lm->row_select_mode = 1;
  Send(lm, XinEventMouseDown, Cell(lm, 1, 0));
  EXPECT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0);
  Send(lm, XinEventMouseMove, Cell(lm, 3, 0));
  EXPECT_EQ(lm->rows->RowAt(1)->attrib & 0x1000, 0);
  EXPECT_NE(lm->rows->RowAt(3)->attrib & 0x1000, 0);
  Send(lm, XinEventMouseUp, Cell(lm, 3, 0));
  EXPECT_EQ(lm->track.row_select_drag, 0);
  EXPECT_EQ(lm_first_selected_row(lm), 3);
  const std::vector<XI_EVENT> notices = Events(XIE_SELECT);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().object.list.row, 3);
}

TEST_F(LmMouseTest, PressingASelectedDraggableRowWaitsForTheRelease) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  // With draggable rows a press on a selected row might begin a drag of the selection. Changing
  // the selection at once would take away what is to be dragged, so the press is only noted in
  // deferred_click. The release without a move then carries out the click and clears the row.
  lm->mouse.drag_to_lists = 1;
  lm->selection_kind = 3;
  lm->rows->RowAt(1)->attrib |= 0x1000;
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 0));
  EXPECT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0);
  EXPECT_EQ(lm->track.deferred_click, 1);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 0));
  XiTestHost::Pump();
  EXPECT_EQ(lm->rows->RowAt(1)->attrib & 0x1000, 0); // released without moving: toggled
}

// A press in a selection column selects at once or on its release: by default a press with shift,
// or one without control on an unselected row, selects at once; with the list's option 7 only a
// press without shift or control does, on a selected row as well, and any other waits for its release.
TEST_F(LmMouseTest, OptionSevenSelectsOnThePressOnlyWithoutShiftOrControl) {
  struct Case {
    // The option and the two modifiers are the input, and selected is the row's state before the
    // press. The last two fields are the expected state after the press and after the release, so
    // a change between them means that the click waited.
    int16_t option, shift, control;
    bool selected, afterPress, afterRelease;
  };
  // The first two cases differ only in the option. Without it a plain press on a selected row
  // waits, so the row stays selected until the release clears it. With it the press clears the row
  // at once, and the release must not flip it back.
  const Case cases[] = {
      {0, 0, 0, true, true, false}, {1, 0, 0, true, false, false}, {0, 1, 0, false, true, true},
      {1, 1, 0, false, false, true}, {0, 0, 1, false, false, true}, {1, 0, 1, false, false, true},
      {1, 0, 0, false, true, true},
  };
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  for (const Case& c : cases) {
    const std::string name = "option " + std::to_string(c.option) + " shift " + std::to_string(c.shift) +
                             " control " + std::to_string(c.control) + (c.selected ? " selected" : "");
    lm->press_select_plain = c.option;
    // Each case sets the tracking state and the row bits itself, as the case before it leaves its
    // own selection behind.
    lm->selection_kind = 3;
    for (int32_t row = 0; row < lm->rows->Count(); ++row)
      lm->rows->RowAt(row)->attrib &= ~0x1000;
    if (c.selected)
      lm->rows->RowAt(1)->attrib |= 0x1000;
    Send(lm, XinEventMouseDown, Cell(lm, 1, 0), c.shift, c.control);
    EXPECT_EQ((lm->rows->RowAt(1)->attrib & 0x1000) != 0, c.afterPress) << name << ", pressed";
    Send(lm, XinEventMouseUp, Cell(lm, 1, 0), c.shift, c.control);
    EXPECT_EQ((lm->rows->RowAt(1)->attrib & 0x1000) != 0, c.afterRelease) << name << ", released";
    XiTestHost::Pump();
  }
}

// A press on a selected row that waits for its release is forgotten with the row selection: once
// the rows are fetched again the release selects no row.
TEST_F(LmMouseTest, ClearingTheRowSelectionForgetsThePressWaitingForItsRelease) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  lm->mouse.drag_to_lists = 1;
  lm->selection_kind = 3;
  lm->rows->RowAt(1)->attrib |= 0x1000;
  const QPoint pressed = Cell(lm, 1, 0);
  Send(lm, XinEventMouseDown, pressed);
  ASSERT_EQ(lm->track.deferred_click, 1);
  // Clearing must reset the pending click together with the row bits. The scroll below fetches
  // rows again, so the release lands on a row that looks just like the one pressed.
  lm_clear_row_selection(lm);
  LM_SCROLL_ARG scroll{};
  scroll.lm = lm;
  scroll.nbr_lines = 1; // with no row shown, from the first record again
  lm_scroll(&scroll);
  // If no row stood under the point any more, the release would select nothing for the wrong
  // reason and the check below would prove nothing.
  ASSERT_GE(lm->recwin->last, 1);
  Send(lm, XinEventMouseUp, pressed);
  EXPECT_EQ(lm_first_selected_row(lm), -1);
}

TEST_F(LmMouseTest, AReleaseAwayFromTheListEndsWhatThePressLeftPending) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  lm->mouse.drag_to_lists = 1;
  lm->selection_kind = 3;
  lm->rows->RowAt(1)->attrib |= 0x1000;
  Send(lm, XinEventMouseDown, Cell(lm, 1, 0));
  EXPECT_EQ(lm->track.deferred_click, 1);
  // The release is outside the list and no drag is under way, yet the list must still take note of
  // it and drop the pending click. If the flag survived, the next release over row 1 would clear
  // that row although no press came before it.
  Send(lm, XinEventMouseUp, QPoint(lm->right + 30, lm->bottom + 30));
  EXPECT_EQ(lm->track.deferred_click, 0);
  // A later release over the list is no click on the row pressed before.
  Send(lm, XinEventMouseUp, Cell(lm, 1, 0));
  EXPECT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0);
}

TEST_F(LmMouseTest, ARowDragStartsBeyondFivePixelsNotAtFive) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  lm->mouse.drag_out = 1;
  // The tests set this flag on a row that may be dragged; the switch in lm->mouse alone belongs to
  // the whole list.
  lm->rows->RowAt(2)->flags |= 0x80000;
  const QPoint from = Cell(lm, 2, 0);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  // The distance is measured from the press. Five pixels is still a click, and the sixth sends
  // event 47, which names the row pressed.
  QTest::mouseMove(Input(), QPoint(from.x() + 5, from.y()));
  EXPECT_TRUE(Events(47).empty());
  QTest::mouseMove(Input(), QPoint(from.x() + 6, from.y()));
  const std::vector<XI_EVENT> started = Events(47);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].object.list.row, 2); // the row of the last press
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x() + 6, from.y()));
}

TEST_F(LmMouseTest, APressOnThePartlyShownLastRowScrollsItIntoView) {
  static_cast<XI_LIST_DEF*>(list_->v)->fill_window = 1; // a fixed height: the last row may be cut
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  // Five whole rows and half of a sixth, whatever the font's height.
  lm_set_size(lm, (lm->rows_top - lm->top) + 2 + 5 * lm->row_pitch + lm->row_pitch / 2, 0);
  const XiIntRecordWindow* window = lm->recwin;
  // The height makes room for five whole rows and half a pitch, so the last full row is first + 4
  // and the cut one is first + 5. The asserts stop the test if the layout comes out differently,
  // as there would then be no cut row to press.
  ASSERT_EQ(window->last_full, window->first + 4);
  ASSERT_EQ(window->last, window->first + 5);
  // The press scrolls the list, after which the same row index may stand for another record. The
  // record is noted before and compared through lm_get_rec after.
  const int32_t record = lm_get_rec(lm, window->last);
  const QPoint partial = Cell(lm, window->last, 0);
  XinEvent press{};
  press.type = XinEventMouseDown;
  // Cell's point is at half the row's height, which is about where this row is cut off. One pixel
  // below its top is sure to be on the shown part.
  press.mouse.v = lm->rows_area_top + lm->rows->RowAt(window->last)->top + 1;
  press.mouse.h = partial.x();
  EXPECT_EQ(lm_event(itf_, lm, &press), 1);
  EXPECT_EQ(lm_get_rec(lm, window->first), 2);
  const std::vector<XI_EVENT> notices = Events(XIE_SELECT);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(lm_get_rec(lm, notices[0].object.list.row), record); // the press went to the row it scrolled to
}

TEST_F(LmMouseTest, AClickIntoATextCellMovesTheFocusThere) {
  LM_RECORD* lm = Build();
  // Column 1 has no 0x4000 bit, so the click is one into text and the focus goes to that very
  // cell.
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 1));
  XiTestHost::Pump();
  XI_OBJ* focus = xi_get_focus(itf_);
  ASSERT_NE(focus, nullptr);
  ASSERT_EQ(focus->type, XIT_CELL);
  EXPECT_EQ(focus->v.cell.row, 1);
  EXPECT_EQ(focus->v.cell.column, 1);
}

TEST_F(LmMouseTest, RowsDroppedOnAnotherListAreReportedToThatList) {
  // The second list is in the same definition, so both share a window and Cell gives points in the
  // same coordinates for either. It must be added before Build.
  XI_OBJ_DEF* second = xi_add_list_def(def_, 40, 16, 260, 160, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0x202020, 0,
                                       0xFFFFFF, 0, 0, 40);
  XI_OBJ_DEF* column = xi_add_column_def(second, 41, 0x41, 10, 0, 12, "Other");
  static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = 60;
  LM_RECORD* source = Build();
  LM_RECORD* target = xi_get_obj(itf_, 40)->v.list->lm;
  source->columns[0]->attrib |= 0x4000;
  source->mouse.drag_to_lists = 1;
  source->rows->RowAt(1)->flags |= 0x80000;
  const QPoint from = Cell(source, 1, 0);
  const QPoint onto = Cell(target, 2, 0);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, from);
  // Ten pixels is beyond the five that still count as a click, so the drag begins here, while the
  // pointer is still over the source.
  QTest::mouseMove(Input(), QPoint(from.x() + 10, from.y()));
  EXPECT_EQ(source->track.row_drag_started, 1);
  QTest::mouseMove(Input(), onto);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, onto);
  XiTestHost::Pump();
  const std::vector<XI_EVENT> dropped = Events(41);
  ASSERT_EQ(dropped.size(), 1u);
  // The event names two lists at once: its object is the source the rows came from, while row and
  // record tell where on the target they were dropped. Afterwards the source's drag flags must be
  // clear again.
  EXPECT_EQ(dropped[0].object.obj, xi_get_obj(itf_, 30)); // the source list
  EXPECT_EQ(dropped[0].object.list.row, 2);                // the target's row under the point
  EXPECT_EQ(dropped[0].object.list.record, lm_get_rec(target, 2));
  EXPECT_EQ(source->track.row_drag, 0);
  EXPECT_EQ(source->track.row_drag_started, 0);
}

TEST_F(LmMouseTest, TheDropLineGoesBelowTheRowInTheListsEighthColour) {
  static_cast<XI_LIST_DEF*>(list_->v)->color_8 = 0x0000FF;
  LM_RECORD* lm = Build();
  XiIntRowImp* row = lm->rows->RowAt(2);
  // The marking is done by hand, with the flag that a drag over the row would set and
  // drop_position 1 for below. The line is then drawn directly, so no drag is needed.
  row->flags |= 0x40000;
  row->drop_position = 1;
  lm_draw_drop_line(lm, lm->recwin->first, lm->recwin->last);
  const QImage shown = Input()->grab().toImage();
  // The last pixel row of row 2 is its top plus its height less 1. Three pixels higher must not
  // have the colour, or the test would pass on a row filled with it.
  const int32_t v = lm->rows_area_top + row->top + row->height - 1;
  EXPECT_EQ(shown.pixel(lm->rows_area_left + 10, v) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(shown.pixel(lm->rows_area_left + 10, v - 3) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(LmMouseTest, APressInARowSelectListEndsItsTypeAheadText) {
  LM_RECORD* lm = Build();
  lm->columns[0]->attrib |= 0x4000;
  lm->row_select_mode = 1;
  // The search column is given by its cid, 31, not by its position 0.
  lm->search_column = 31;
  lm_search_text_set(lm, "R1");
  ASSERT_STREQ(lm_search_text(lm), "R1");
  // Setting the text may itself have sent a search event, so the count starts afresh here. The
  // press then ends the text with one event, and the release finds it empty and sends none.
  XiTestHost::Recorded().clear();
  Send(lm, XinEventMouseDown, Cell(lm, 2, 0));
  EXPECT_STREQ(lm_search_text(lm), "");
  EXPECT_EQ(Events(XIE_LIST_SEARCH).size(), 1u);
  Send(lm, XinEventMouseUp, Cell(lm, 2, 0));
  EXPECT_EQ(Events(XIE_LIST_SEARCH).size(), 1u); // nothing more to end
}

TEST_F(LmMouseTest, ResizingTheEditedColumnSuspendsTheEditAndResumesIt) {
  LM_RECORD* lm = Build();
  lm->mouse.columns_resizable = 1;
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 1));
  XiTestHost::Pump();
  ASSERT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  const int32_t v = (lm->top + lm->rows_top) / 2;
  const int32_t border = Border(lm, 1) + int32_t(xi_get_pref(15));
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border, v));
  // The edit is suspended as soon as the border is pressed, since the cell it sits in is about to
  // change size. The release sets the width to 48 + 20 = 68 and brings the edit back to life in
  // the same cell, row 1 and column 1.
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_SUSPENDED);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 20, v));
  XiTestHost::Pump();
  EXPECT_EQ(lm->columns[1]->width, 68);
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  int32_t row = -1, column = -1;
  int16_t notShown = 0;
  ASSERT_TRUE(lm_focus_cell_get(lm, &row, &column, &notShown));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

TEST_F(LmMouseTest, RowsDroppedOnAListOfAnotherInterfaceReachThatInterface) {
  LM_RECORD* source = Build();
  static const XinRect kOther{100, 850, 400, 1200}; // right of the main frame
  XI_OBJ_DEF* def = xi_create_itf_def(200, Handler, &kOther, "Other", 0);
  auto* data = static_cast<XI_INTERFACE_DEF*>(def->v);
  data->type_set = 1;
  data->border_type = 3;
  data->on_screen = 1; // a window of its own beside the main frame's tabbed documents
  XI_OBJ_DEF* list = xi_add_list_def(def, 50, 16, 16, 160, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0x202020, 0, 0xFFFFFF,
                                     0, 0, 50);
  XI_OBJ_DEF* column = xi_add_column_def(list, 51, 0x41, 10, 0, 12, "Other");
  static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = 60;
  XI_OBJ* other = xi_create(nullptr, def);
  xi_def_free(def);
  XiTestHost::Pump();
  ASSERT_NE(other, nullptr);
  LM_RECORD* target = xi_get_obj(other, 50)->v.list->lm;
  source->columns[0]->attrib |= 0x4000;
  source->mouse.drag_to_lists = 1;
  source->rows->RowAt(1)->flags |= 0x80000;
  // The target's cell in the source window's pixels.
  const QPoint cell = Cell(target, 3, 0);
  // XinPoint takes v first and then h, the reverse of QPoint, so the coordinates change places
  // here and again when the result is turned back into a QPoint.
  XinPoint there{cell.y(), cell.x()};
  XinWindowPointsTranslate(xi_get_window(other), xi_get_window(itf_), &there, 1);
  const QPoint onto(there.h, there.v);
  XiTestHost::Recorded().clear();
  const QPoint from = Cell(source, 1, 0);
  // Send gives the source list the whole gesture, in its own window's pixels, even where the point
  // lies over the other window. The list has to find the interface under the point by itself,
  // which drag_itf shows before the release.
  Send(source, XinEventMouseDown, from);
  Send(source, XinEventMouseMove, QPoint(from.x() + 10, from.y()));
  Send(source, XinEventMouseMove, onto);
  EXPECT_EQ(source->track.drag_itf, other);
  Send(source, XinEventMouseUp, onto);
  XiTestHost::Pump();
  // The records are gone through directly because Events drops the interface an event was sent to,
  // and here that is the point: the target's interface gets the event, with the source list as its
  // object.
  std::vector<XiRecordedEvent> dropped;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == 41)
      dropped.push_back(recorded);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].itf, other);
  EXPECT_EQ(dropped[0].event.object.obj, xi_get_obj(itf_, 30));
  EXPECT_EQ(dropped[0].event.object.list.row, 3);
  // TearDown knows only itf_, so the second interface has to be deleted here.
  xi_delete(other);
  XiTestHost::Pump();
}

// ---- cell buttons ----------------------------------------------------------------------------

TEST_F(LmMouseTest, AButtonReleasedElsewhereSendsNothingAndBackOnItShowsItDown) {
  // This comes before Build because the list may ask for its cells while it is being created.
  Answer().button_column = 2;
  LM_RECORD* lm = Build();
  lm_cell_request(lm, LM_LIST, 0, 0);
  const QPoint button = Cell(lm, 1, 2);
  // lm_mouse_hit wants h counted from the list's left edge but v in window pixels, hence the
  // subtraction. Code 5 means the cell's button.
  EXPECT_EQ(lm_mouse_hit(lm, button.y(), button.x() - lm->left).code, 5);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, button);
  // button_down follows the pointer and is 1 only while it is over the pressed button.
  // button_active lasts for the whole gesture, and the release ends it wherever the pointer is. A
  // release away from the button sends no XIE_BUTTON.
  EXPECT_EQ(lm->track.button_down, 1);
  QTest::mouseMove(Input(), Cell(lm, 3, 0));
  EXPECT_EQ(lm->track.button_down, 0);
  QTest::mouseMove(Input(), button);
  EXPECT_EQ(lm->track.button_down, 1);
  QTest::mouseMove(Input(), Cell(lm, 3, 0));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 3, 0));
  XiTestHost::Pump();
  EXPECT_TRUE(Events(XIE_BUTTON).empty());
  EXPECT_EQ(lm->track.button_active, 0);
  // Held down, the button's face is flat in the face colour; let go, it is raised again. The face
  // covers the cell, its bevel on the cell's top pixel row; the outline lies on the line above.
  const QPoint bevel(lm->left + lm->columns[2]->x + 3, lm->rows_area_top + lm->rows->RowAt(1)->top);
  auto face = [&] {
    Input()->repaint();
    return Input()->grab().toImage().pixel(bevel) & 0xFFFFFF;
  };
  // The raised colour is taken from the picture, not from a preference, and compared again after
  // the release to show that the button came back up.
  const uint32_t up = face();
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, button);
  EXPECT_EQ(face(), uint32_t(xi_get_pref(XI_PREF_COLOR_CTRL)));
  EXPECT_NE(face(), up);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, button);
  XiTestHost::Pump();
  EXPECT_EQ(face(), up);
  // Two gestures were made on the button, but the first was released elsewhere. One event shows
  // that only the second counted.
  const std::vector<XI_EVENT> pressed = Events(XIE_BUTTON);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].object.obj->type, XIT_CELL);
  EXPECT_EQ(pressed[0].object.obj->v.cell.row, 1);
}

// ---- cell ranges -----------------------------------------------------------------------------

std::set<std::pair<int32_t, int32_t>> Selected(LM_RECORD* lm) {
  // Collects (row, column) pairs over the rows the list holds. CellAt may return null, so the cell
  // is tested before its attributes are read.
  std::set<std::pair<int32_t, int32_t>> cells;
  for (int32_t r = 0; r < lm->rows->Count(); ++r)
    for (int32_t c = 0; c < lm->nbr_columns; ++c)
      if (const XiIntCellImp* cell = lm->rows->CellAt(r, c); cell && (cell->attrib & 0x1000))
        cells.insert({r, c});
  return cells;
}

class LmCellRangeTest : public LmMouseTest {
protected:
  LM_RECORD* BuildRange() {
    LM_RECORD* lm = Build();
    // A cell range needs the list's switch, a tracked selection and the 0x20000 bit on each column
    // that may take part. Cells are then requested for each shown row and column, so that there
    // are cell records to carry the selected bit.
    lm->cell_range_selection = 1;
    lm->selection_kind = 1;
    lm->columns[0]->attrib |= 0x20000;
    lm->columns[1]->attrib |= 0x20000;
    lm->columns[2]->attrib |= 0x20000;
    lm_cell_request(lm, LM_LIST, 0, 0);
    for (int32_t r = lm->recwin->first; r <= lm->recwin->last; ++r)
      for (int32_t c = 0; c < lm->nbr_columns; ++c)
        lm_do_cell_request(lm, r, c, 1);
    return lm;
  }
  //! A point on the top edge of the row (one pixel into it), in the column's text.
  static QPoint Edge(LM_RECORD* lm, int32_t row, int32_t column) {
    return QPoint(Cell(lm, row, column).x(), lm->rows_area_top + lm->rows->RowAt(row)->top);
  }
};

TEST_F(LmCellRangeTest, DraggingTwoRowsDownAndOneBackUnselectsTheRowThatWasLeft) {
  LM_RECORD* lm = BuildRange();
  int32_t record = 0, column = 0;
  int16_t flag = 0;
  XinEvent edge{};
  edge.type = XinEventMouseMove;
  edge.mouse.v = Edge(lm, 1, 0).y();
  edge.mouse.h = Edge(lm, 1, 0).x() - lm->left;
  // The hit function is asked first, with h counted from the list's left, to make sure that this
  // point counts as a cell's edge. Otherwise the press would be an ordinary click and the later
  // failures would be hard to read.
  ASSERT_EQ(lm_cell_edge_hit(lm, &edge, &record, &column, &flag), 1);
  EXPECT_EQ(record, lm_get_rec(lm, 1));
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, Edge(lm, 1, 0));
  EXPECT_EQ(Selected(lm), (std::set<std::pair<int32_t, int32_t>>{{1, 0}}));
  QTest::mouseMove(Input(), Cell(lm, 3, 1));
  EXPECT_EQ(Selected(lm), (std::set<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}));
  QTest::mouseMove(Input(), Cell(lm, 2, 1));
  EXPECT_EQ(Selected(lm), (std::set<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  QTest::mouseMove(Input(), Cell(lm, 1, 0));
  EXPECT_EQ(Selected(lm), (std::set<std::pair<int32_t, int32_t>>{{1, 0}})); // back to the anchor
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, Cell(lm, 1, 0));
  XiTestHost::Pump();
  const std::vector<XI_EVENT> notices = Events(XIE_SELECT);
  // The whole drag sends a single notice, on its release, although the selection changed with each
  // move. Row and column are both 0x7FFF because a range is neither one row nor one column.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].object.list.row, 0x7FFF);
  EXPECT_EQ(notices[0].object.list.column, 0x7FFF);
  EXPECT_EQ(lm->selection_kind, 2);
}

TEST_F(LmCellRangeTest, HoldingARangeDragThirtyPixelsBelowScrollsEveryEighthMoveSixtyEveryMove) {
  LM_RECORD* lm = BuildRange();
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, Edge(lm, 1, 0));
  const int32_t x = Cell(lm, 1, 0).x();
  auto first = [lm] { return lm_get_rec(lm, lm->recwin->first); };
  const int32_t start = first();
  // Eight moves 30 pixels below the list scroll one row in all. At 60 pixels each move scrolls
  // one, so three more bring the total to 4.
  for (int i = 0; i < 8; ++i)
    QTest::mouseMove(Input(), QPoint(x + (i % 2), lm->bottom + 30));
  EXPECT_EQ(first(), start + 1);
  for (int i = 0; i < 3; ++i)
    QTest::mouseMove(Input(), QPoint(x + (i % 2), lm->bottom + 60));
  EXPECT_EQ(first(), start + 4);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(x, lm->bottom + 60));
}

TEST_F(LmCellRangeTest, ARangeDragRightOfTheVisiblePartScrollsTheColumns) {
  static_cast<XI_LIST_DEF*>(list_->v)->pixel_width = 80;
  LM_RECORD* lm = BuildRange();
  ASSERT_EQ(lm->first_visible_column, 0);
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, Edge(lm, 1, 0));
  const int32_t v = Cell(lm, 1, 0).y();
  // The sideways scroll keeps the same count as the downward one: seven moves 20 pixels past the
  // visible part change nothing, and the next one scrolls by a column.
  for (int i = 0; i < 7; ++i)
    QTest::mouseMove(Input(), QPoint(lm->visible_right + 20 + (i % 2), v));
  EXPECT_EQ(lm->first_visible_column, 0);
  QTest::mouseMove(Input(), QPoint(lm->visible_right + 20, v));
  EXPECT_EQ(lm->first_visible_column, 1);
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(lm->visible_right + 20, v));
}

TEST_F(LmMouseTest, AFixedColumnGrowsOnlyAsFarAsTheScrollingPartStillHoldsItsWidestColumn) {
  static_cast<XI_LIST_DEF*>(list_->v)->pixel_width = 160;
  LM_RECORD* lm = Build();
  lm_set_fixed_columns(lm, 1);
  lm->mouse.columns_resizable = 1;
  const int32_t v = (lm->top + lm->rows_top) / 2;
  const int32_t from = Border(lm, 0) + int32_t(xi_get_pref(15));
  Send(lm, XinEventMouseDown, QPoint(from, v));
  // The drag asks for 64 + 200 = 264. The list stops it so that the widest scrolling column, 48,
  // can still be shown whole. What the fixed column can reach is the list's pixel width less 48
  // and less the spacing twice, once for itself and once for that column.
  Send(lm, XinEventMouseUp, QPoint(from + 200, v));
  // The widest scrolling column (48) with its spacing still fits beside the fixed one.
  const int32_t fixedPart = lm->columns[0]->width + lm_column_spacing();
  EXPECT_GT(lm->columns[0]->width, 64);
  EXPECT_EQ(lm->pixel_width - fixedPart, 48 + lm_column_spacing());
}

// ---- drag over the list ----------------------------------------------------------------------

XinEvent DragOver(int32_t v, int32_t h, int16_t ok, int16_t between = 0, int16_t above = 0) {
  // The answers go in as the application would have set them: whether a drop is allowed, whether
  // it goes between rows, and if so whether above the row. The list may write to the same fields,
  // so a test reads answer after the call.
  XinEvent native{};
  native.type = XinEventDragOver;
  native.drag.v = v;
  native.drag.h = h;
  native.drag.answer = ok;
  native.drag.answer2 = between;
  native.drag.answer3 = above;
  return native;
}

TEST_F(LmMouseTest, ADragHeldTwentyPixelsAboveTheBottomScrollsEveryEighthEventTenEveryEvent) {
  LM_RECORD* lm = Build();
  const int32_t h = Cell(lm, 0, 0).x();
  auto first = [lm] { return lm_get_rec(lm, lm->recwin->first); };
  for (int i = 0; i < 8; ++i) {
    // The event is made anew in each pass, so that it begins with the application's answer of 1
    // whatever the call before left in it. Eight events at 20 pixels move the first record from 1
    // to 2, and three at 10 pixels move it to 5.
    XinEvent over = DragOver(lm->bottom - 20, h, 1);
    (void)lm_event(itf_, lm, &over);
  }
  EXPECT_EQ(first(), 2);
  for (int i = 0; i < 3; ++i) {
    XinEvent over = DragOver(lm->bottom - 10, h, 1);
    (void)lm_event(itf_, lm, &over);
    EXPECT_EQ(over.drag.answer, 1); // a scroll lets the drag go on
  }
  EXPECT_EQ(first(), 5);
}

TEST_F(LmMouseTest, ADragOverARowMarksItAndLeavingRemovesTheMark) {
  LM_RECORD* lm = Build();
  const QPoint point = Cell(lm, 2, 1);
  XinEvent over = DragOver(point.y(), point.x(), 1);
  (void)lm_event(itf_, lm, &over);
  EXPECT_EQ(over.drag.answer, 1);
  EXPECT_EQ(over.drag.h, point.x()); // the caller's coordinates again
  EXPECT_NE(lm->rows->RowAt(2)->flags & 0x40000, 0);
  // The record is kept for the mark, not the row index. Records start at 1, so 0 is free to mean
  // that nothing is marked.
  EXPECT_EQ(lm->track.drag_over_record, lm_get_rec(lm, 2));
  // From the upper half-gap to the lower one of the same row: the mark moves.
  XinEvent above = DragOver(point.y(), point.x(), 1, 1, 1);
  (void)lm_event(itf_, lm, &above);
  // The point is the same as before and only the answers differ. The list must therefore compare
  // the drop position as well as the record, or the mark would stay where it was.
  EXPECT_EQ(lm->rows->RowAt(2)->drop_position, 0);
  XinEvent below = DragOver(point.y(), point.x(), 1, 1, 0);
  (void)lm_event(itf_, lm, &below);
  EXPECT_EQ(lm->rows->RowAt(2)->drop_position, 1);
  XinEvent refused = DragOver(point.y(), point.x(), 0);
  (void)lm_event(itf_, lm, &refused);
  EXPECT_EQ(refused.drag.answer, 0);
  EXPECT_EQ(lm->rows->RowAt(2)->flags & 0x40000, 0); // a refused drop over the marked row takes the mark away
  XinEvent again = DragOver(point.y(), point.x(), 1);
  (void)lm_event(itf_, lm, &again);
  EXPECT_NE(lm->rows->RowAt(2)->flags & 0x40000, 0);
  XinEvent leave{};
  leave.type = XinEventDragLeave;
  leave.drag.v = point.y();
  leave.drag.h = point.x();
  (void)lm_event(itf_, lm, &leave);
  EXPECT_EQ(lm->rows->RowAt(2)->flags & 0x40000, 0);
  EXPECT_EQ(lm->track.drag_over_record, 0);
}

TEST_F(LmMouseTest, AScrollingListSeesAPressInItsScrollingPartShiftedByTheOffset) {
  static_cast<XI_LIST_DEF*>(list_->v)->pixel_width = 100;
  LM_RECORD* lm = Build();
  // The column is set directly and the layout is run after it, because the layout is what works
  // out scroll_offset from the first visible column.
  lm->first_visible_column = 1;
  lm_columns_layout(lm);
  ASSERT_GT(lm->scroll_offset, 0);
  lm->mouse.columns_resizable = 1;
  // The border right of column 1 shows where column 1 is drawn, scroll_offset further left.
  const int32_t v = (lm->top + lm->rows_top) / 2;
  EXPECT_EQ(Send(lm, XinEventMouseMove, QPoint(Border(lm, 1) - lm->scroll_offset, v)), 2);
  // The unscrolled place of the border must not react, which rules out a list that tests both
  // places.
  EXPECT_NE(Send(lm, XinEventMouseMove, QPoint(Border(lm, 1), v)), 2);
}

// ---- a drag of the platform over the list ------------------------------------------------------

//! Runs under X as well (a real drag: the pointer moves of the drag loop are fed through the
//! application); offscreen, where a drag returns at once, the drag events go to the window itself.
class LmRealDragTest : public LmMouseTest {};

TEST_F(LmRealDragTest, ADragOfThePlatformMarksTheRowUnderThePointerUntilItIsDropped) {
  // With this the handler answers the window's drag events with 1. Otherwise the list would see a
  // refused drop and mark no row.
  Answer().drops = true;
  LM_RECORD* lm = Build();
  QWidget* target = Input();
  ASSERT_NE(target, nullptr);
  const QPoint point = Cell(lm, 2, 1);
  const int32_t record = lm_get_rec(lm, 2);
  int32_t markedDuringDrag = 0;
  QMimeData* mime = new QMimeData;
  mime->setText("dragged row");
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    QWidget source;
    source.resize(40, 40);
    source.show();
    QDrag* drag = new QDrag(&source);
    drag->setMimeData(mime);
    // exec blocks in an event loop of its own, so the pointer moves have to be queued beforehand
    // as timers. They capture locals by reference, which stay alive because exec runs within this
    // block. The mark is read just before the release, as the drop removes it.
    QTimer::singleShot(100, target, [&] { QTest::mouseMove(target, QPoint(point.x() - 3, point.y())); });
    QTimer::singleShot(250, target, [&] { QTest::mouseMove(target, point); });
    QTimer::singleShot(700, target, [&] {
      markedDuringDrag = lm->track.drag_over_record;
      QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
    });
    // A way out: if the drag has not ended after five seconds, Escape cancels it, and the checks
    // below fail without the test hanging. Having target as context means that the timer dies with
    // the widget.
    QTimer::singleShot(5000, target, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    (void)drag->exec(Qt::CopyAction);
    XiTestHost::Pump();
  } else {
    // sendEvent delivers at once, so the order of the statements is the order of the drag, and the
    // mark can be read between the move and the drop.
    QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    markedDuringDrag = lm->track.drag_over_record;
    QDropEvent drop(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // Only in this branch does the test own the mime data. In the other one setMimeData has handed
    // it to the QDrag.
    delete mime;
  }
  EXPECT_EQ(markedDuringDrag, record);
  EXPECT_EQ(lm->track.drag_over_record, 0); // the drop took the mark away
  EXPECT_EQ(lm->rows->RowAt(2)->flags & 0x40000, 0);
}

} // namespace

}  // namespace lmmousetest
