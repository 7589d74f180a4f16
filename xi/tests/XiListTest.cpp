/*
 * Drives a list of two columns over 500 numbered records and checks what it asks for, draws and
 * keeps. ListHandler plays the application: it answers requests for records, cell texts and
 * comparisons from the record number alone, so record 7 shows "R7". The fixture builds the
 * interface without running the event loop, and the rows arrive with the first XiTestHost::Pump().
 * Tests then act through xi_ calls, native events or direct changes to the list manager's record.
 * Row indexes count from 0 and records from 1, so an unscrolled list holds record 1 at index 0.
 */
#include "xi/XiList.h"

#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"

#include <algorithm>
#include "xi/XiCoords.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmScroll.h"

#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinToolTips.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/tests/XiTestHost.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace xilisttest {

namespace {

constexpr int32_t kRecords = 500;
// The four colours differ from one another, so a single pixel tells which part of the list was
// painted there.
constexpr int32_t kText = 0x202020, kBack = 0x00FFFF, kEmpty = 0xFF00FF, kLines = 0x0000FF;

//! The interface's handler answers the list's requests from records 1 to 500.
void ListHandler(XI_OBJ* itf, XI_EVENT* event) {
  XiTestHost::Handler(itf, event);
  // The requests for records have consecutive codes from XIE_GET_FIRST to XIE_GET_PREV. Events
  // outside that range are dealt with here and return before the record data is touched.
  if (event->type < XIE_GET_FIRST || event->type > XIE_GET_PREV) {
    if (event->type == XIE_CELL_REQUEST) {
      LmCellRequestData& cell = event->object.list.callback->v.cell;
      const std::string text = "R" + std::to_string(event->object.list.record);
      // buffer_size leaves out the terminating zero, so one is added for snprintf, which counts
      // it; longer text is cut.
      std::snprintf(cell.text, size_t(cell.buffer_size) + 1, "%s", text.c_str());
      // The list gets a pointer to this text, so it is static and stays valid after the handler
      // returns.
      static char tip[] = "second column";
      cell.tooltip = event->object.list.column == 1 ? tip : nullptr;
    } else if (event->type == 35) {
      LmCompareData& compare = event->object.list.callback->v.compare;
      // The answer says where the sought record lies: 3 against a held 5 gives 0 (before), 7
      // against 5 gives 1 (after), and equal numbers give 2.
      compare.answer = compare.sought_record < compare.held_record   ? 0
                       : compare.sought_record > compare.held_record ? 1
                                                                     : 2;
    }
    return;
  }
  LmRecordData& rec = event->object.list.callback->v.rec;
  switch (event->type) {
  // A percentage picks the starting record: 0 gives 1, 50 gives 1 + 24950 / 100 = 250, and 100
  // gives 500.
  case XIE_GET_FIRST: rec.record = 1 + rec.percent * (kRecords - 1) / 100; break;
  case XIE_GET_LAST: rec.record = kRecords; break;
  case XIE_GET_PERCENT:
    // The reverse of the first request, rounded down: record 1 gives 0, record 251 gives 25000 /
    // 499 = 50 and record 500 gives 100.
    event->object.list.callback->v.percent.percent = (event->object.list.record - 1) * 100 / (kRecords - 1);
    event->object.list.callback->v.percent.second = event->object.list.record;
    break;
  case XIE_GET_NEXT:
  case XIE_GET_PREV: XiTestHost::AnswerNeighbourRecord(event, kRecords); break;
  default: break;
  }
}

//! An interface with a list of two columns.
class XiListTest : public ::testing::Test {
protected:
  // Preferences are restored before the definition is built, so a value left by an earlier test
  // cannot shape this list. Nothing is pumped here; a test that needs rows does that itself.
  void SetUp() override {
    xi_pref_defaults_restore();
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListHandler, &kWindow, "List", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    XI_OBJ_DEF* list = xi_add_list_def(def, 30, 16, 16, 120, XI_ATR_VISIBLE | XI_ATR_ENABLED, kText, 0, kBack, 0,
                                       0, 30);
    auto* data = static_cast<XI_LIST_DEF*>(list->v);
    data->color_7 = kEmpty;
    data->color_8 = kLines;
    xi_add_column_def(list, 31, XI_ATR_VISIBLE | XI_ATR_ENABLED, 10, 64, 12, "Name");
    xi_add_column_def(list, 32, XI_ATR_VISIBLE | XI_ATR_ENABLED, 20, 48, 12, "Value");
    itf_ = xi_create(nullptr, def);
    xi_def_free(def);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  LM_RECORD* Lm() { return xi_get_obj(itf_, 30)->v.list->lm; }
  //! A copy of list 30 as list 50 (columns 51 and 52) with a vertical scroll bar, drawn once.
  XI_OBJ* CopyWithAVerticalBar() {
    // The copy goes into the same interface as the original, where objects are looked up by cid,
    // so the list and both columns get numbers of their own before creation.
    XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
    def->cid = 50;
    def->children[0]->cid = 51;
    def->children[1]->cid = 52;
    static_cast<XI_LIST_DEF*>(def->v)->vertical_scroll_bar = 1;
    XI_OBJ* list = xi_create(itf_, def);
    xi_def_free(def);
    XiTestHost::Pump();
    return list;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiListTest, TheListAsksForTheRowsItShowsOnceItsInterfaceIsBuilt) {
  ASSERT_NE(itf_, nullptr);
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->nbr_columns, 2);
  EXPECT_EQ(lm_get_nbr_rows(lm), 0); // nothing is fetched before the creation event
  XiTestHost::Recorded().clear();
  XiTestHost::Pump();
  // Null may be passed for the first and last row when only the count is wanted.
  const int32_t shown = lm_get_visible_rows(lm, nullptr, nullptr);
  ASSERT_GT(shown, 0);
  EXPECT_EQ(lm_get_nbr_rows(lm), shown);
  std::vector<int32_t> requests;
  for (int32_t type : XiTestHost::Types())
    if (type >= XIE_GET_FIRST && type <= XIE_GET_PREV)
      requests.push_back(type);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), XIE_GET_FIRST);
  // With 6 rows shown that makes 1 request for the first record and 5 for the next one.
  EXPECT_EQ(int32_t(requests.size()), shown); // the first, then one next per further row
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_EQ(requests[i], XIE_GET_NEXT);
}

TEST_F(XiListTest, PaintingAsksForEveryShownCellOnceAndDrawsTheList) {
  ASSERT_NE(itf_, nullptr);
  // Emptied before the pump, so that the cell requests of the very first paint are counted.
  XiTestHost::Recorded().clear();
  XiTestHost::Pump();
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  ASSERT_NE(host, nullptr);
  host->repaint(); // a second paint asks for nothing more
  const QImage shown = host->grab().toImage();
  LM_RECORD* lm = Lm();
  const int32_t rows = lm_get_visible_rows(lm, nullptr, nullptr);
  size_t requests = 0;
  // The set drops duplicates. Its size matching the plain count below proves that no cell was
  // asked for twice.
  std::set<std::pair<int32_t, int32_t>> cells;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_CELL_REQUEST) {
      ++requests;
      cells.insert({recorded.event.object.list.record, recorded.event.object.list.column});
    }
  EXPECT_EQ(requests, size_t(rows) * 2);
  EXPECT_EQ(cells.size(), requests);
  char text[32];
  EXPECT_STREQ(lm_get_text(lm, text, sizeof text, 0, 1, 0), "R1");
  // The lambda takes v before h like the library's points, while QImage::pixel wants x first, so
  // they are swapped. The mask removes the alpha byte.
  auto at = [&](int32_t v, int32_t h) { return shown.pixel(h, v) & 0xFFFFFF; };
  const LM_COLUMN_RECORD* first = lm->columns[0];
  const int32_t rowTop = lm->rows_area_top;
  // The probe sits 2 pixels from the cell's right end, away from the short text at its left, to
  // hit plain background.
  EXPECT_EQ(at(rowTop + 2, lm->left + first->x + first->width - 2), uint32_t(kBack)); // a cell's back
  EXPECT_EQ(at(lm->top + 3, lm->left + first->x + first->width - 3),
            uint32_t(xi_get_pref(XI_PREF_COLOR_CTRL)));                                   // the heading
  EXPECT_EQ(at(lm->top, lm->left + 10), 0u);                                              // the frame
  const XiIntRowImp* row0 = lm->rows->RowAt(0);
  // The line between rows takes the last pixel of the row's height.
  EXPECT_EQ(at(rowTop + row0->height - 1, lm->left + 20), uint32_t(kLines));              // a row line
}

TEST_F(XiListTest, RecordWindowMovesFetchOnlyTheNewRows) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  // The focus row stays held while the focus is in the list; these rows move without it.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  LM_RECORD* lm = Lm();
  const int32_t shown = lm_get_visible_rows(lm, nullptr, nullptr);
  // The rows fetched by the first pump are not of interest; from here on only the scroll's own
  // requests are recorded.
  XiTestHost::Recorded().clear();
  lm->recwin->Scroll(3);
  size_t nexts = 0, frees = 0;
  for (int32_t type : XiTestHost::Types()) {
    // A comparison adds 1 when true and 0 when false, so these lines count events of one type.
    nexts += type == XIE_GET_NEXT;
    frees += type == XIE_ROW_DELETE;
  }
  // Moving by 3 rows brings in 3 records at the end and lets go of 3 at the start; rows shown
  // before and after are not fetched again.
  EXPECT_EQ(nexts, 3u);
  EXPECT_EQ(frees, 3u);
  EXPECT_EQ(lm_get_visible_rows(lm, nullptr, nullptr), shown);
  EXPECT_EQ(lm_get_rec(lm, 0), 4);
}

TEST_F(XiListTest, ARingOfSixCellRecordsIsReusedOnTheSeventh) {
  ASSERT_NE(itf_, nullptr);
  XI_LIST_DATA* data = xi_get_obj(itf_, 30)->v.list;
  XI_OBJ* first = xi_list_cell_next(data);
  // The first record plus these five make six distinct slots, so the next call wraps round to the
  // first. A cell pointer therefore holds its meaning only until six more have been handed out.
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(xi_list_cell_next(data), first);
  EXPECT_EQ(xi_list_cell_next(data), first);
  EXPECT_EQ(first->type, XIT_CELL);
  EXPECT_EQ(first->parent, xi_get_obj(itf_, 30));
}

TEST_F(XiListTest, DeletingAColumnRemovesItFromTheListManager) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_OBJ* column = xi_get_obj(itf_, 31);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(xi_delete(column), 1);
  LM_RECORD* lm = Lm();
  EXPECT_EQ(lm->nbr_columns, 1);
  // The remaining column closes the gap: it moves to index 0 and its x becomes 2, where the first
  // column starts.
  EXPECT_STREQ(lm->columns[0]->heading, "Value");
  EXPECT_EQ(lm->columns[0]->x, 2);
  EXPECT_EQ(xi_get_obj(itf_, 30)->nbr_children, 1);
}

} // namespace

namespace {

TEST_F(XiListTest, ScrollCodesMovePagesAndGoToTheEnds) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_OBJ* list = xi_get_obj(itf_, 30);
  LM_RECORD* lm = Lm();
  int32_t first = 0, last = 0;
  lm_get_visible_rows(lm, &first, &last);
  // The last row shown in full, not the last one partly shown, is what a page down brings to the
  // top, so no row is skipped unread.
  const int32_t lastFull = lm->recwin->last_full;
  const int32_t lastFullRecord = lm_get_rec(lm, lastFull);
  xi_scroll(list, LM_SCROLL_PAGE_DOWN);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), lastFullRecord);
  // The percentage 100 makes the handler answer the first-record request with 500. The list then
  // fills upwards, so 500 ends as the last shown row.
  xi_scroll_internal(list, LM_SCROLL_FIRST, 100);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->last), kRecords);
  xi_scroll(list, LM_SCROLL_FIRST);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 1);
  // A plain number scrolls by that many rows: from record 1, a scroll of 2 puts record 3 on top.
  EXPECT_GT(xi_scroll(list, 2), 0); // the pixels moved towards the end
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 3);
  // The call returns the row index at which the record is now held, which is the same as looking
  // it up.
  const int32_t index = xi_scroll_rec(list, 250, 0, 0);
  EXPECT_EQ(index, lm_get_row_index(lm, 250));
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 250);
  EXPECT_EQ(xi_list_rec_get(list, lm->recwin->first), 250);
  EXPECT_EQ(xi_get_list_info(list), lm_get_nbr_rows(lm));
}

TEST_F(XiListTest, ARowUnderThePointAndACellRectangleMeetTheirRows) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  const XiIntRowImp* second = lm->rows->RowAt(1);
  const XinPoint inside{lm->rows_area_top + second->top + 2, lm->left + lm->columns[1]->x + 10};
  // The start value -5 is neither a real index nor the -1 used for the heading, so a result that
  // was never written shows up.
  int32_t row = -5, column = -5;
  ASSERT_EQ(lm_hit_test(lm, inside, nullptr, &row, &column, nullptr), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(lm_row_at(lm, inside, &row), 1);
  EXPECT_EQ(row, 1);
  // This point lies 4 pixels below the list's top, in the heading. The test still reports a hit
  // but gives -1 as the row.
  ASSERT_EQ(lm_hit_test(lm, XinPoint{lm->top + 4, lm->left + 10}, nullptr, &row, &column, nullptr), 1);
  EXPECT_EQ(row, -1);
  XI_OBJ* cell = xi_list_cell_next(xi_get_obj(itf_, 30)->v.list);
  cell->v.cell = XI_CELL_PART{1, 1, 0};
  XinRect rect{};
  ASSERT_NE(xi_get_rect(cell, &rect), nullptr);
  // The rectangle of row 1, column 1 must hold the point that hit testing assigned to that cell,
  // so the two calculations agree.
  EXPECT_TRUE(xi_rect_contains(rect, inside.v, inside.h));
}

std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

TEST_F(XiListTest, ListCallsRefuseObjectsOfTheWrongType) {
  ASSERT_NE(itf_, nullptr);
  XinErrorHandlerSet(Record);
  g_raised.clear();
  XI_OBJ* column = xi_get_obj(itf_, 31);
  // Each call below gets an object of a type it does not take: a column where a list is needed, or
  // a list where a row is needed. The codes are compared in the order of the calls.
  xi_insert_row(column, 5, 0);
  xi_delete_row(xi_get_obj(itf_, 30));
  xi_scroll(column, 1);
  xi_get_list_info(column);
  xi_get_fixed_columns(column);
  // The handler is process-wide state as far as later tests are concerned, so it is removed before
  // any check.
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, (std::vector<int32_t>{20026, 20025, 20037, 20020, 20038}));
}

TEST_F(XiListTest, InsertingAHeldRecordChangesNothing) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_OBJ* list = xi_get_obj(itf_, 30);
  LM_RECORD* lm = Lm();
  // With record 100 on top, record 101 is the row under it and already held, so the insertion
  // answers -1 and leaves the rows alone.
  xi_scroll_rec(list, 100, 0, 0);
  const int32_t rows = lm_get_nbr_rows(lm);
  EXPECT_EQ(xi_insert_row(list, 101, 0), -1);
  EXPECT_EQ(lm_get_nbr_rows(lm), rows);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 100);
}

} // namespace

namespace {

TEST_F(XiListTest, AListOfFixedHeightFollowsItsWindowAndShowsMoreRows) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  // Set directly in the record after creation, so the height changes only when the size event
  // below is handled.
  lm->fixed_height = 1;
  const int32_t before = lm_get_visible_rows(lm, nullptr, nullptr);
  // No size is filled in; the list takes its new bottom from the window's client rectangle, which
  // the checks read as well.
  XinEvent size{};
  size.type = XinEventSize;
  xi_event(xi_get_window(itf_), &size);
  XinRect client{};
  XinWindowRectGet(xi_get_window(itf_), &client);
  EXPECT_EQ(lm->bottom, client.bottom);
  EXPECT_GT(lm_get_visible_rows(lm, nullptr, nullptr), before);
  // The rows area ends 2 pixels above the list's bottom, leaving room for the frame.
  EXPECT_EQ(lm->rows_area_height, lm->bottom - 2 - lm->rows_top);
}

} // namespace

namespace {

//! A scrolling list of fixed height in a window too narrow for its widest column: with preference 33
//! the window grows to show the list whole, else it keeps its size.
class XiListGrowCases : public XiListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(XiListGrowCases, ANarrowWindowGrowsOverItsListOnlyWhenAsked) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  xi_set_pref(33, GetParam() ? 1 : 0);
  LM_RECORD* lm = Lm();
  lm->fixed_height = 1;
  lm->pixel_width = 100;
  // The width was changed directly in the record, so the column places have to be worked out again
  // before the list is measured.
  lm_columns_layout(lm);
  XinWindow* window = xi_get_window(itf_);
  XinRect client{};
  XinWindowRectGet(window, &client);
  // In client coordinates the window is cut to 20 pixels past the list's left edge, narrower than
  // a column, while its height stays.
  XinRect narrow{0, 0, client.bottom, lm->left + 20};
  // The rectangle is translated to the parent's coordinates because that is what setting a
  // window's place takes.
  XinWindowRectTranslate(window, window->parent, &narrow);
  XinWindowRectSet(window, &narrow);
  XiTestHost::Pump();
  XinEvent size{};
  size.type = XinEventSize;
  xi_event(window, &size);
  // The window may be resized while the event is handled, so pending window work is run before
  // measuring.
  XiTestHost::Pump();
  XinRect list{};
  lm_get_rect(lm, 0, 0, &list);
  EXPECT_GT(list.right, lm->left + 20) << "the list keeps room for its widest column";
  XinWindowRectGet(window, &client);
  if (GetParam())
    EXPECT_GE(client.right, list.right);
  else
    EXPECT_EQ(client.right, lm->left + 20);
  // Put back so that later code in the process sees the preference off; the next test's SetUp
  // restores the defaults as well.
  xi_set_pref(33, 0);
}

INSTANTIATE_TEST_SUITE_P(Preference, XiListGrowCases, ::testing::Bool());

TEST_F(XiListTest, AColumnWidthIsGivenInFormUnitsOrCharacters) {
  ASSERT_NE(itf_, nullptr);
  XI_OBJ* column = xi_get_obj(itf_, 31);
  LM_RECORD* lm = Lm();
  xi_column_set_width(column, 10);
  // A form unit is an eighth of a character here. The product is formed first and then rounded
  // down: with a character width of 7, ten units are 70 / 8 = 8 pixels.
  EXPECT_EQ(lm->columns[0]->width, 10 * lm->char_width / 8);
  // The interface's flag is read when the width is set, so the same 10 now means ten whole
  // characters.
  xi_itf_data(itf_)->char_widths = 1;
  xi_column_set_width(column, 10);
  EXPECT_EQ(lm->columns[0]->width, 10 * lm->char_width);
  // Widening a column must lay out the ones after it too; the second starts after the first one's
  // end plus the gap.
  EXPECT_EQ(lm->columns[1]->x, lm->columns[0]->x + lm->columns[0]->width + lm_column_spacing());
  XinErrorHandlerSet(Record);
  g_raised.clear();
  // A list is passed where a column is needed, which raises 20010.
  xi_column_set_pixel_width(xi_get_obj(itf_, 30), 20);
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20010});
  XinRect heading{};
  xi_column_heading_rect(xi_get_obj(itf_, 32), &heading);
  EXPECT_EQ(heading.bottom, lm->heading_bottom);
}

} // namespace

namespace {

TEST_F(XiListTest, ASelectedRowShowsInInverseVideo) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  // The edited focus cell shows in the edit colours; the row is measured without the focus in the list.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  LM_RECORD* lm = Lm();
  // 0x1000 is the bit that marks a row as selected.
  lm->rows->RowAt(0)->SetAttrib(0x1000, lm);
  int32_t fore = 0, back = 0;
  lm_cell_colors(lm, 0, 0, &fore, &back);
  // Text and background colours are exchanged for the selected row; row 1 below keeps the normal
  // pair, which shows that the change is the row's own.
  EXPECT_EQ(fore, kBack);
  EXPECT_EQ(back, kText);
  lm_cell_colors(lm, 1, 0, &fore, &back);
  EXPECT_EQ(fore, kText);
  EXPECT_EQ(back, kBack);
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  const LM_COLUMN_RECORD* first = lm->columns[0];
  // The same spot near the cell's right end showed the plain background in the painting test and
  // must now be painted in the text colour.
  EXPECT_EQ(shown.pixel(lm->left + first->x + first->width - 2, lm->rows_area_top + 2) & 0xFFFFFF, uint32_t(kText));
}

} // namespace

namespace {

TEST_F(XiListTest, ARebuiltListDefinitionMakesTheSameListAgain) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_OBJ* list = xi_get_obj(itf_, 30);
  XI_OBJ_DEF* def = xi_list_def_from_object(list);
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->child_count, 2);
  const auto* second = static_cast<XI_COLUMN_DEF*>(def->children[1]->v);
  // Column 32 was defined with sort number 20, yet the rebuilt definition gives 10 for this second
  // column. The order is carried over, not the original number.
  EXPECT_EQ(second->sort_number, 10);
  EXPECT_STREQ(second->heading_text, "Value");
  // The original stays in the interface, so the copy needs cids of its own before it is created.
  def->cid = 40;
  def->children[0]->cid = 41;
  def->children[1]->cid = 42;
  XI_OBJ* copy = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(copy, nullptr);
  LM_RECORD* original = Lm();
  LM_RECORD* rebuilt = copy->v.list->lm;
  ASSERT_EQ(rebuilt->nbr_columns, 2);
  EXPECT_EQ(rebuilt->columns[1]->width, original->columns[1]->width);
  EXPECT_EQ(rebuilt->colors[1], original->colors[1]);
  EXPECT_EQ(rebuilt->left, original->left);
  // A definition can also be rebuilt for one column alone; it is a separate tree, freed by the
  // caller.
  XI_OBJ_DEF* column = xi_column_def_from_object(xi_get_obj(itf_, 32));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(static_cast<XI_COLUMN_DEF*>(column->v)->sort_number, 10);
  xi_def_free(column);
}

} // namespace

namespace {

TEST_F(XiListTest, AFontSetOnTheListItselfChangesNothing) {
  ASSERT_NE(itf_, nullptr);
  XI_OBJ* list = xi_get_obj(itf_, 30);
  XiFont before;
  xi_get_obj_font(list, &before);
  const int32_t pitch = Lm()->row_pitch;
  XiFont big;
  XiFont::Get(&big, 3, 20, 0, 0, 0);
  xi_set_obj_font(list, big); // only buttons, fields, texts, cells, columns and interfaces take one
  XiFont after;
  xi_get_obj_font(list, &after);
  // Comparing the implementation pointers shows that it is the very same font and not merely one
  // that looks alike.
  EXPECT_EQ(after.GetImp(), before.GetImp());
  EXPECT_EQ(Lm()->row_pitch, pitch);
}

TEST_F(XiListTest, ALargerInterfaceFontGivesTheListTallerRows) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  // Taken before the font changes, since the record is updated in place and lm would otherwise
  // show just the new values.
  const int32_t pitch = lm->row_pitch;
  const int32_t width = lm->columns[0]->width;
  XiFont big;
  XiFont::Get(&big, 3, 20, 0, 0, 0);
  // The font is set on the interface, not on the list, and the list must pick it up: rows, column
  // widths and column places all depend on it.
  xi_set_obj_font(itf_, big);
  EXPECT_GT(lm->row_pitch, pitch);
  EXPECT_GT(lm->columns[0]->width, width); // widths follow the character width
  EXPECT_EQ(lm->char_width, xi_itf_data(itf_)->fu_width);
  EXPECT_EQ(lm->columns[1]->x, lm->columns[0]->x + lm->columns[0]->width + lm_column_spacing());
}

} // namespace

namespace {

TEST_F(XiListTest, TheVerticalBarFollowsThePercentagesOfTheShownRows) {
  XI_OBJ* list = CopyWithAVerticalBar();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->vscroll, nullptr);
  LM_RECORD* lm = list->v.list->lm;
  // Record 251 on top gives a round value to follow: 250 * 100 / 499 is 50.
  xi_scroll_rec(list, 251, 0, 0);
  const int32_t start = 250 * 100 / (kRecords - 1);
  const int32_t end = (lm_get_rec(lm, lm->recwin->last_full) - 1) * 100 / (kRecords - 1);
  EXPECT_EQ(XinScrollBarPositionGet(list->v.list->vscroll, 1), start);
  // A few rows out of 500 can round to the same percentage. With the last full row at record 254
  // both ends are 50, so the proportion is held at no less than 1.
  EXPECT_EQ(XinScrollBarProportionGet(list->v.list->vscroll, 1), std::max(end - start, 1));
  // The bar stands right of the list, from below its top edge to above its bottom.
  XinRect bar{};
  xi_list_vscroll_rect(list, &bar);
  EXPECT_EQ(bar.left, lm->right - 1 + int32_t(xi_get_pref(16)));
  EXPECT_EQ(bar.right - bar.left, int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
  EXPECT_EQ(bar.top, lm->top + 2);
  EXPECT_EQ(bar.bottom, lm->bottom - 1);
  XinRect whole{};
  xi_get_rect(list, &whole);
  // The rectangle of the list object takes in its bar and ends one pixel past it.
  EXPECT_EQ(whole.right, bar.right + 1);
}

TEST_F(XiListTest, TheVerticalBarFollowsTheRightEdgeWhenAColumnIsDeleted) {
  XI_OBJ* list = CopyWithAVerticalBar();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->vscroll, nullptr);
  const LM_RECORD* lm = list->v.list->lm;
  const int32_t before = lm->right;
  ASSERT_EQ(xi_delete(xi_get_obj(itf_, 52)), 1);
  XiTestHost::Pump();
  // If the list had not become narrower, a bar left in its old place would pass the check below.
  ASSERT_LT(lm->right, before);
  XinRect bar{};
  ASSERT_TRUE(XinWindowOuterRectGet(list->v.list->vscroll, &bar)); // its place in the window
  // Just the left side is compared after the translation, so the right is given as 0.
  XinRect expected{lm->top + 2, lm->right - 1 + int32_t(xi_get_pref(16)), lm->bottom - 1, 0};
  xi_itf_to_window_rect(xi_get_window(list), &expected);
  EXPECT_EQ(bar.left, expected.left) << "the bar stays where the deleted column ended";
}

TEST_F(XiListTest, TheDropRowIsFramedInTheFocusRowColour) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  lm->drop_targets = 1;
  lm->focus_row_color = 0xFF0000;
  // The argument 2 frames the row at index 1, which holds record 2 while the list is unscrolled.
  lm_set_drop_row(lm, 2);
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  const XiIntRowImp* row = lm->rows->RowAt(1);
  EXPECT_EQ(shown.pixel(lm->left + 30, lm->rows_area_top + row->top) & 0xFFFFFF, 0xFF0000u);
  // The frame's lower edge is at height - 2, because the last pixel of the row belongs to the line
  // between rows.
  EXPECT_EQ(shown.pixel(lm->left + 30, lm->rows_area_top + row->top + row->height - 2) & 0xFFFFFF, 0xFF0000u);
}

} // namespace

namespace {

TEST_F(XiListTest, APartnerListFollowsTheScrollingWithoutScrollingBack) {
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 60;
  def->children[0]->cid = 61;
  def->children[1]->cid = 62;
  XI_OBJ* partner = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(partner, nullptr);
  XiTestHost::Pump();
  XI_OBJ* list = xi_get_obj(itf_, 30);
  LM_RECORD* lm = Lm();
  LM_RECORD* other = partner->v.list->lm;
  // Both lists must start from record 1 for the positions below to match.
  xi_scroll(partner, LM_SCROLL_FIRST);
  lm->partner_list = 60;
  // Each list names the other as its partner, so a scroll handed on must not be handed back, or
  // the two would keep moving each other.
  other->partner_list = 30;
  xi_scroll(list, 5);
  // Five rows on from record 1 is record 6 in both lists; a scroll sent back would have carried
  // this one further.
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 6);
  EXPECT_EQ(lm_get_rec(other, other->recwin->first), 6);
  // The link works from the other side as well: 6 - 2 gives record 4 in both.
  xi_scroll(partner, -2);
  EXPECT_EQ(lm_get_rec(other, other->recwin->first), 4);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 4);
}

} // namespace

namespace {

TEST_F(XiListTest, ACellTooltipIsPlacedOverItsCellOnceAnswered) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  // The focus row stays held while the focus is in the list; these rows move without it.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  LM_RECORD* lm = Lm();
  XinRect second{}, first{};
  ASSERT_NE(lm_get_cell_rect(&second, lm, 0, 1, 0, 1), nullptr);
  ASSERT_NE(lm_get_cell_rect(&first, lm, 0, 0, 0, 1), nullptr);
  XinWindow* window = xi_get_window(itf_);
  // The handler supplies a tooltip for column 1 and null for column 0, so the second cell has a
  // text and the first answers an empty one.
  EXPECT_STREQ(XinWindowTooltipAt(window, second.top + 2, second.left + 2), "second column");
  EXPECT_STREQ(XinWindowTooltipAt(window, first.top + 2, first.left + 2), "");
  // Scrolled away, the rows take their tooltips with them; the rows now shown place theirs.
  xi_scroll(xi_get_obj(itf_, 30), 3);
  XiTestHost::Pump();
  // The point is the same as before, but the cell there now belongs to record 4, so the tooltip
  // was placed again for a new row.
  EXPECT_STREQ(XinWindowTooltipAt(window, second.top + 2, second.left + 2), "second column");
  EXPECT_EQ(lm->rows->CellAt(0, 1)->tooltip_id != 0, true);
}

} // namespace
namespace {

TEST_F(XiListTest, AMovedColumnKeepsItsSettingsAndTakesItsNewPlace) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  // These limits are written to the record and not to a definition, so a move that rebuilt the
  // column from its first definition would lose them.
  lm->columns[1]->min_width = 11;
  lm->columns[1]->max_width = 99;
  XI_OBJ* column = xi_get_obj(itf_, 32);
  lm_move_column(column, 0, 0);
  XI_OBJ* list = xi_get_obj(itf_, 30);
  EXPECT_EQ(list->children[0], column);
  EXPECT_STREQ(lm->columns[0]->heading, "Value");
  EXPECT_EQ(lm->columns[0]->min_width, 11);
  EXPECT_EQ(lm->columns[0]->max_width, 99);
  // The moved column takes the start position of the first column, 2, not the one it had in second
  // place.
  EXPECT_EQ(lm->columns[0]->x, 2);
  char text[32];
  EXPECT_STREQ(lm_get_text(lm, text, sizeof text, 0, 0, 0), "R1"); // asked for anew in its new place
  EXPECT_STREQ(lm->columns[1]->heading, "Name");
}

} // namespace

namespace {

TEST_F(XiListTest, TheDefinitionRectangleIsTheListsOwn) {
  ASSERT_NE(itf_, nullptr);
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->parent = nullptr;
  XinRect expected{};
  // Measured with the interface's font, as the list was.
  *static_cast<XI_LIST_DEF*>(def->v)->font = *xi_itf_data(itf_)->font;
  xi_get_def_rect(def, &expected);
  // The rectangle has been copied into expected, so the definition can go before the comparison.
  xi_def_free(def);
  const LM_RECORD* lm = Lm();
  EXPECT_EQ(expected.bottom, lm->bottom);
  EXPECT_EQ(expected.top, lm->top);
  EXPECT_EQ(expected.left, lm->left);
  EXPECT_EQ(expected.right, lm->right) << "the gap between the two columns is part of the width";
}

//! A list definition's heading and row settings: no heading, least row height, least heading height.
struct ListHeightCase {
  const char* name;
  int16_t no_heading, min_row_height, min_heading_height;
};

class XiListHeightCases : public XiListTest, public ::testing::WithParamInterface<ListHeightCase> {};

// The list takes the settings from its definition, and the rectangle predicted from the definition
// ends where the created list does: rows top 2 below the heading (or the top without one), each row
// its text height + 4 (no lower than the least row height) + 1.
TEST_P(XiListHeightCases, TheListAndItsPredictedRectangleFollowTheSettings) {
  ASSERT_NE(itf_, nullptr);
  const ListHeightCase& c = GetParam();
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 50;
  def->children[0]->cid = 51;
  def->children[1]->cid = 52;
  auto* data = static_cast<XI_LIST_DEF*>(def->v);
  data->list_option_1 = c.no_heading;
  data->list_options_5[0] = c.min_row_height;
  data->list_options_5[1] = c.min_heading_height;
  *data->font = *xi_itf_data(itf_)->font;
  XinRect predicted{};
  // The prediction is made from the definition alone, before the list exists, and is compared with
  // the created list afterwards.
  xi_get_def_rect(def, &predicted);
  XI_OBJ* list = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(list, nullptr);
  const LM_RECORD* lm = list->v.list->lm;
  const int32_t text = lm->ascent + lm->leading + lm->descent;
  EXPECT_EQ(lm->no_heading, c.no_heading);
  // For a text height of 13 the pitch is 17 + 1 = 18; a least row height of 30 raises it to 31.
  EXPECT_EQ(lm->row_pitch, std::max<int32_t>(c.min_row_height, text + 4) + 1);
  // The larger of two bottoms counts: with text 13 the heading ends at top + 18, or at top + 40
  // when a least height of 40 is set.
  const int32_t headingBottom = std::max<int32_t>(lm->top + text + 5, lm->top + c.min_heading_height);
  // Without a heading the least heading height has no effect, which the case with all three
  // settings shows.
  EXPECT_EQ(lm->rows_top, c.no_heading ? lm->top + 2 : headingBottom + 2);
  EXPECT_EQ(predicted.top, lm->top);
  EXPECT_EQ(predicted.bottom, lm->bottom);
  // Below the rows there is one more pixel, and what remains must be a whole number of rows, so no
  // row is cut off at the bottom.
  EXPECT_EQ((lm->bottom - lm->rows_top - 1) % lm->row_pitch, 0);
}

//! A list definition's least rows of text, with heights in pixels or in characters.
struct ListMinRowsCase {
  const char* name;
  int32_t min_rows;
  bool char_widths;
  int32_t expected; //!< 0: preference 34
};

class XiListMinRowsCases : public XiListTest, public ::testing::WithParamInterface<ListMinRowsCase> {};

// The least rows reach the list manager (only where heights count in pixels): a list that follows its
// rows is never made lower than those rows of text + 3, with its heading and frame.
TEST_P(XiListMinRowsCases, TheListIsNeverLowerThanItsLeastRows) {
  ASSERT_NE(itf_, nullptr);
  const ListMinRowsCase& c = GetParam();
  // The preference is set before the list is created, since it decides how the new list's least
  // rows are taken.
  xi_set_pref(XI_PREF_CHAR_WIDTHS, c.char_widths ? 1 : 0);
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 50;
  def->children[0]->cid = 51;
  def->children[1]->cid = 52;
  static_cast<XI_LIST_DEF*>(def->v)->list_value_5 = c.min_rows;
  XI_OBJ* list = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(list, nullptr);
  LM_RECORD* lm = list->v.list->lm;
  const int32_t rows = c.expected ? c.expected : int32_t(xi_get_pref(34));
  EXPECT_EQ(lm->min_rows, rows);
  // A height of 10 is far too low on purpose, so that the minimum decides the result.
  lm_set_size(lm, 10, 0);
  // Six rows of text 13 high give 78 + 3 = 81. With a heading part of 20 and the 2 for the frame
  // the list is 103 high.
  EXPECT_EQ(lm->pixel_height, rows * (lm->ascent + lm->leading + lm->descent) + 3 + (lm->rows_top - lm->top) + 2);
  XI_OBJ_DEF* rebuilt = xi_list_def_from_object(list);
  // The rebuilt definition returns the number first given, even in the character case where the
  // list manager uses the default instead.
  EXPECT_EQ(static_cast<XI_LIST_DEF*>(rebuilt->v)->list_value_5, c.min_rows);
  xi_def_free(rebuilt);
  // The preference was changed for this case and goes back to its default.
  xi_pref_defaults_restore();
}

//! One list definition value and where the list manager keeps it.
struct ListPassedOnCase {
  const char* name;
  // The three functions write a setting, read it back from a definition and read it from the list
  // manager's record. They are plain pointers, so the lambdas used for them cannot capture
  // anything.
  void (*set)(XI_LIST_DEF& def);
  int32_t (*given)(const XI_LIST_DEF& def);
  int32_t (*seen)(const LM_RECORD& lm);
  int32_t expected;
};

class XiListPassedOnCases : public XiListTest, public ::testing::WithParamInterface<ListPassedOnCase> {};

// Each value the definition passes on reaches the list manager, and a definition rebuilt from the
// list gives it back.
TEST_P(XiListPassedOnCases, TheListManagerSeesTheDefinitionsValue) {
  ASSERT_NE(itf_, nullptr);
  const ListPassedOnCase& c = GetParam();
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 50;
  def->children[0]->cid = 51;
  def->children[1]->cid = 52;
  auto* data = static_cast<XI_LIST_DEF*>(def->v);
  c.set(*data);
  // Read before the definition is freed, because it is compared with the rebuilt one at the end.
  const int32_t given = c.given(*data);
  XI_OBJ* list = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->lm, nullptr);
  EXPECT_EQ(c.seen(*list->v.list->lm), c.expected);
  XI_OBJ_DEF* rebuilt = xi_list_def_from_object(list);
  EXPECT_EQ(c.given(*static_cast<XI_LIST_DEF*>(rebuilt->v)), given);
  xi_def_free(rebuilt);
}

// Some cases share a record member or a setting: list_flag_1 and list_flag_2 both turn on
// frame_focus_row, while list_options_6[1] sets both cell_range_selection and selection_kind.
INSTANTIATE_TEST_SUITE_P(
    Settings, XiListPassedOnCases,
    ::testing::Values(
        ListPassedOnCase{"NoRowLines", [](XI_LIST_DEF& d) { d.list_options_5[2] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_options_5[2]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.no_row_lines); }, 1},
        ListPassedOnCase{"NoColumnLines", [](XI_LIST_DEF& d) { d.list_options_5[3] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_options_5[3]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.no_column_lines); }, 1},
        ListPassedOnCase{"CellRangeSelection", [](XI_LIST_DEF& d) { d.list_options_6[1] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_options_6[1]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.cell_range_selection); }, 1},
        ListPassedOnCase{"CellRangeSelectionTracksFromTheStart", [](XI_LIST_DEF& d) { d.list_options_6[1] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_options_6[1]); },
                         [](const LM_RECORD& lm) { return lm.selection_kind; }, 1},
        ListPassedOnCase{"FocusRowFlagFramesTheFocusRow", [](XI_LIST_DEF& d) { d.list_flag_1 = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flag_1); },
                         [](const LM_RECORD& lm) { return int32_t(lm.frame_focus_row); }, 1},
        ListPassedOnCase{"DropTargetFlagFramesTheFocusRow", [](XI_LIST_DEF& d) { d.list_flag_2 = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flag_2); },
                         [](const LM_RECORD& lm) { return int32_t(lm.frame_focus_row); }, 1},
        ListPassedOnCase{"FocusRowLineColour", [](XI_LIST_DEF& d) { d.list_value_3 = 0x102030; },
                         [](const XI_LIST_DEF& d) { return d.list_value_3; },
                         [](const LM_RECORD& lm) { return lm.focus_row_color; }, 0x102030},
        ListPassedOnCase{"FocusColumnLines", [](XI_LIST_DEF& d) { d.list_option_7 = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_option_7); },
                         [](const LM_RECORD& lm) { return int32_t(lm.focus_column_lines); }, 1},
        ListPassedOnCase{"FocusColumnLineColour", [](XI_LIST_DEF& d) { d.list_value_4 = 0x445566; },
                         [](const XI_LIST_DEF& d) { return d.list_value_4; },
                         [](const LM_RECORD& lm) { return lm.focus_column_color; }, 0x445566},
        ListPassedOnCase{"RowSelectMode", [](XI_LIST_DEF& d) { d.list_flags_3[0] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flags_3[0]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.row_select_mode); }, 1},
        ListPassedOnCase{"SingleColumnSelection", [](XI_LIST_DEF& d) { d.list_flags_3[1] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flags_3[1]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.single_column_select); }, 1},
        ListPassedOnCase{"SearchColumn", [](XI_LIST_DEF& d) { d.list_value_6 = 52; },
                         [](const XI_LIST_DEF& d) { return d.list_value_6; },
                         [](const LM_RECORD& lm) { return lm.search_column; }, 52},
        ListPassedOnCase{"PartnerListFromTheWordAfterTheFont", [](XI_LIST_DEF& d) { d.list_value_2 = 60; },
                         [](const XI_LIST_DEF& d) { return d.list_value_2; },
                         [](const LM_RECORD& lm) { return lm.partner_list; }, 60},
        ListPassedOnCase{"SelectionOnAPlainPress", [](XI_LIST_DEF& d) { d.list_flags_3[3] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flags_3[3]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.press_select_plain); }, 1},
        ListPassedOnCase{"ButtonsOnlyInTheFocusCell", [](XI_LIST_DEF& d) { d.list_flags_3[5] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_flags_3[5]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.focus_cell_buttons); }, 1},
        ListPassedOnCase{"OptionTenBeforeFitOnce", [](XI_LIST_DEF& d) { d.list_options_8[0] = 1; },
                         [](const XI_LIST_DEF& d) { return int32_t(d.list_options_8[0]); },
                         [](const LM_RECORD& lm) { return int32_t(lm.option_10); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// An expected 0 stands for preference 34. The last case gives 6 rows with character widths on and
// still expects that default.
INSTANTIATE_TEST_SUITE_P(Settings, XiListMinRowsCases,
                         ::testing::Values(ListMinRowsCase{"Default", 0, false, 0},
                                           ListMinRowsCase{"SixRows", 6, false, 6},
                                           ListMinRowsCase{"InCharactersTheDefault", 6, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// TallRows and TallHeading raise one minimum at a time; AllThree also drops the heading, so only
// its row height can show.
INSTANTIATE_TEST_SUITE_P(Settings, XiListHeightCases,
                         ::testing::Values(ListHeightCase{"Plain", 0, 0, 0}, ListHeightCase{"NoHeading", 1, 0, 0},
                                           ListHeightCase{"TallRows", 0, 30, 0},
                                           ListHeightCase{"TallHeading", 0, 0, 40},
                                           ListHeightCase{"AllThree", 1, 24, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(XiListTest, TheListsScrollBarAndTheWheelScrollItsRows) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  XinWindow* window = xi_get_window(itf_);
  XinEvent control{};
  control.type = XinEventControl;
  // The event names the list by its cid, 30. This list was made without a vertical bar, so the
  // event alone drives the scrolling.
  control.control.id = 30;
  control.control.action = 2; // a line down
  xi_event(window, &control);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 2);
  control.control.action = 5; // the thumb let go at the middle
  control.control.position = 50;
  xi_event(window, &control);
  // The position is a percentage: 50 asks for record 1 + 24950 / 100 = 250.
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 1 + 50 * (kRecords - 1) / 100);
  xi_scroll(xi_get_obj(itf_, 30), LM_SCROLL_FIRST);
  control.control.action = 6; // the thumb dragged: the rows wait for its release
  xi_event(window, &control);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 1);
  // With this flag set the very same drag event scrolls at once.
  xi_get_obj(itf_, 30)->v.list->follows_thumb = 1;
  xi_event(window, &control);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 1 + 50 * (kRecords - 1) / 100);
  xi_scroll(xi_get_obj(itf_, 30), LM_SCROLL_FIRST);
  XinPoint inside{lm->rows_area_top + 5, lm->left + 10};
  // The wheel event carries screen coordinates, so the point over the rows is translated from the
  // window to the screen.
  XinWindowPointsTranslate(window, XinScreenWindowGet(), &inside, 1);
  XinEvent wheel{};
  wheel.type = XinEventMouseWheel;
  // A negative delta turns towards the end; -120 moves the list one row, from record 1 to 2.
  wheel.wheel.delta = -120;
  wheel.wheel.y = inside.v;
  wheel.wheel.x = inside.h;
  xi_event(window, &wheel);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 2);
  wheel.wheel.shift = 1; // a turn with shift down does nothing
  xi_event(window, &wheel);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), 2);
}

} // namespace

namespace {

TEST_F(XiListTest, AMovedListTakesItsRowsAlong) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  lm->fixed_height = 1;
  const int32_t headingHeight = lm->rows_top - lm->top;
  // In the order top, left, bottom, right, the list moves to (40, 60) and ends at 200 and 300.
  const XinRect moved{40, 60, 200, 300};
  xi_set_rect(xi_get_obj(itf_, 30), &moved, 1);
  EXPECT_EQ(lm->top, 40);
  EXPECT_EQ(lm->left, 60);
  // Positions kept in interface coordinates must move with the top, so the heading keeps its
  // height.
  EXPECT_EQ(lm->rows_top - lm->top, headingHeight);
  EXPECT_EQ(lm->bottom, 200);
  EXPECT_EQ(lm->columns[0]->x, 2); // columns stay relative to the list
  EXPECT_GT(lm_get_visible_rows(lm, nullptr, nullptr), 0);
}

} // namespace

namespace {

TEST_F(XiListTest, ARowAskedForAgainIsRedrawnOnceAfterTheNextEvent) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  // With the default preferences the request is queued as a range and not asked for at once.
  lm_cell_request(lm, LM_ROW, 1, 0);
  lm_cell_request(lm, LM_CELL, 1, 1); // inside the row: no second range
  EXPECT_EQ(lm->pending_count, 1);
  XiTestHost::Recorded().clear();
  XinEvent key{};
  // The key itself does not matter; handling an event is what empties the queue afterwards.
  key.type = XinEventChar;
  key.key.key = 'k';
  xi_event(xi_get_window(itf_), &key);
  EXPECT_EQ(lm->pending_count, 0);
  std::set<int32_t> columns;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_CELL_REQUEST) {
      // Row index 1 holds record 2, so no other row may be asked for.
      EXPECT_EQ(recorded.event.object.list.record, 2);
      columns.insert(recorded.event.object.list.column);
    }
  // Both columns of the row were fetched. Being a set, it shows which columns were asked for and
  // not how often.
  EXPECT_EQ(columns, (std::set<int32_t>{0, 1}));
}

} // namespace

namespace {

TEST_F(XiListTest, AListThatFillsItsWindowReachesItsBottom) {
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 70;
  def->children[0]->cid = 71;
  def->children[1]->cid = 72;
  // The flag is in the definition, so the list reaches the window's bottom from its creation, with
  // no size event sent.
  static_cast<XI_LIST_DEF*>(def->v)->fill_window = 1;
  XI_OBJ* list = xi_create(itf_, def);
  xi_def_free(def);
  ASSERT_NE(list, nullptr);
  XinRect client{};
  XinWindowRectGet(xi_get_window(itf_), &client);
  EXPECT_EQ(list->v.list->lm->bottom, client.bottom);
}

} // namespace

namespace {

TEST_F(XiListTest, CellRecordsFollowTheirRowsWhenRowsGo) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  // The focus row stays held while the focus is in the list; these rows move without it.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  XI_LIST_DATA* data = xi_get_obj(itf_, 30)->v.list;
  XI_OBJ* kept = xi_list_cell_next(data);
  kept->v.cell = XI_CELL_PART{3, 0, 0};
  // Taking a second record makes this the current one and turns kept into an older one, the kind
  // that the list adjusts.
  XI_OBJ* current = xi_list_cell_next(data);
  current->v.cell = XI_CELL_PART{3, 0, 0};
  xi_scroll(xi_get_obj(itf_, 30), 2); // the first two rows are dropped
  // Two rows left the front, so index 3 becomes 1 and still means record 4. A record that stayed
  // at 3 would point at record 6.
  EXPECT_EQ(kept->v.cell.row, 1);
  EXPECT_EQ(current->v.cell.row, 3); // the current record is the caller's own
  EXPECT_EQ(lm_get_rec(Lm(), kept->v.cell.row), 4);
}

} // namespace

namespace {

TEST_F(XiListTest, ARowDeletedWhileTheFocusMovesGoesFromTheDeferredQueue) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  // Marks a focus change as under way, during which a row may not vanish; the deletion is accepted
  // with 1 but put off.
  xi_itf_data(itf_)->focus_busy = 1;
  EXPECT_EQ(lm_delete_row(lm, 2), 1);
  // Index 2 holds record 3, and it must be found there until the queue is worked off.
  EXPECT_EQ(lm_get_row_index(lm, 3), 2); // still there
  // The mark is lowered first, so that the flush can carry out the deletion instead of putting it
  // off again.
  xi_itf_data(itf_)->focus_busy = 0;
  XiTestHost::Recorded().clear();
  xi_deferred_flush();
  EXPECT_EQ(lm_get_row_index(lm, 3), -1);
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    EXPECT_FALSE(recorded.event.type == XIE_ROW_DELETE && recorded.event.object.obj == xi_get_obj(itf_, 30) &&
                 recorded.event.object.list.callback == nullptr); // the queued entry itself is no event
}

} // namespace

namespace {

TEST_F(XiListTest, AColumnTooltipStandsOverItsHeading) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  LM_RECORD* lm = Lm();
  XI_OBJ* column = xi_get_obj(itf_, 31);
  xi_set_tooltip(column, "the names");
  EXPECT_EQ(column->v.column->tooltip_set, 1);
  XinRect heading{};
  // Part 4 with column 0 gives the heading's rectangle, and the point 4 pixels inside it is where
  // the tooltip is looked up.
  lm_get_rect(lm, 4, 0, &heading);
  XinWindow* window = xi_get_window(itf_);
  EXPECT_STREQ(XinWindowTooltipAt(window, heading.top + 4, heading.left + 4), "the names");
  // Null takes the tooltip away: the window answers an empty text there and the column's flag is
  // cleared.
  xi_set_tooltip(column, nullptr);
  EXPECT_STREQ(XinWindowTooltipAt(window, heading.top + 4, heading.left + 4), "");
  EXPECT_EQ(column->v.column->tooltip_set, 0);
}

TEST_F(XiListTest, AColumnAnswersItsJustificationOptionNotItsAttribute) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_OBJ_DEF* def = xi_list_def_from_object(xi_get_obj(itf_, 30));
  def->cid = 60;
  def->children[0]->cid = 61;
  def->children[1]->cid = 62;
  auto* optioned = static_cast<XI_COLUMN_DEF*>(def->children[0]->v);
  // The two columns are set the opposite way round: the first has the option and no attribute, the
  // second the attribute and no option. The answers 1 and 0 below therefore follow the option.
  optioned->attrib = 0;
  optioned->column_option_1 = 1;
  auto* rightJustified = static_cast<XI_COLUMN_DEF*>(def->children[1]->v);
  rightJustified->attrib = XI_ATR_RJUST;
  rightJustified->column_option_1 = 0;
  ASSERT_NE(xi_create(itf_, def), nullptr);
  xi_def_free(def);
  EXPECT_EQ(xi_get_justify(xi_get_obj(itf_, 61)), 1);
  EXPECT_EQ(xi_get_justify(xi_get_obj(itf_, 62)), 0);
}

} // namespace

}  // namespace xilisttest
