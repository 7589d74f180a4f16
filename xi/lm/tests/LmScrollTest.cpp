#include "xi/lm/LmScroll.h"

#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LmScrollTest : public lmtest::ListFixture {};

// Scrolling the rows moves the rows area's pixels: only the rows uncovered at the bottom are painted,
// and what shows is what a full paint gives.
TEST_F(LmScrollTest, ScrollingARowDownMovesThePixelsAndPaintsOnlyTheUncoveredRows) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_TRUE(xi_focus_set(itf_, 0)); // no caret over the rows
  (void)Shown();
  XinWindow* window = xi_get_window(itf_);
  LM_SCROLL_ARG arg{};
  {
    lmtest::PaintRecorder recorder(window);
    arg.lm = lm;
    arg.nbr_lines = 1;
    lm_scroll(&arg);
    XiTestHost::Pump();
  }
  ASSERT_EQ(lm_get_rec(lm, lm->recwin->first), 2);
  ASSERT_GT(arg.rows_scrolled, 0);
  const std::vector<XinRect> painted = lmtest::PaintRecorder::Painted();
  ASSERT_FALSE(painted.empty());
  for (const XinRect& rect : painted) {
    if (rect.right > lm->rows_area_left && rect.left < lm->rows_area_right) {
      EXPECT_GE(rect.top, lm->rows_area_bottom - arg.rows_scrolled - 1)
          << rect.top << "," << rect.left << " " << rect.bottom << "," << rect.right;
    }
  }
  const QImage scrolled = Shown();
  XinWindowRectInvalidate(window, nullptr);
  const QImage fresh = Shown();
  EXPECT_EQ(Differing(scrolled, fresh,
                      XinRect{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right}),
            0);
}

// Asked to restore the focus, a scroll gives the focus back to the list when it is on no cell;
// otherwise the focus stays where it is.
TEST_F(LmScrollTest, AScrollAskedToRestoreTheFocusGivesItBackToTheList) {
  Build();
  for (const int16_t restore : {int16_t(0), int16_t(1)}) {
    ASSERT_TRUE(xi_focus_set(itf_, 0));
    LM_SCROLL_ARG arg{};
    arg.lm = Lm();
    arg.nbr_lines = 1;
    arg.set_focus = restore;
    lm_scroll(&arg);
    XiTestHost::Pump();
    const XI_OBJ* focus = xi_get_focus(itf_);
    EXPECT_EQ(focus->type == XIT_CELL && focus->parent == List(), restore != 0) << restore;
  }
}

// A list that frames its focus row paints that row anew, across the list, after its pixels moved.
TEST_F(LmScrollTest, AListThatFramesItsFocusRowPaintsItAgainAfterAScroll) {
  Build();
  LM_RECORD* lm = Lm();
  lm->frame_focus_row = 1;
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{2, 0, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  (void)Shown();
  LM_SCROLL_ARG arg{};
  {
    lmtest::PaintRecorder recorder(xi_get_window(itf_));
    arg.lm = lm;
    arg.nbr_lines = 1;
    lm_scroll(&arg);
    XiTestHost::Pump();
  }
  ASSERT_GT(arg.rows_scrolled, 0);
  ASSERT_EQ(FocusRecord(), 3);
  const XiIntRowImp* row = lm->rows->RowAt(Focus().first);
  ASSERT_NE(row, nullptr);
  const int32_t top = lm->rows_area_top + row->top, bottom = top + row->height;
  bool painted = false;
  for (const XinRect& rect : lmtest::PaintRecorder::Painted())
    painted = painted || (rect.top <= top && rect.bottom >= bottom && rect.left <= lm->left && rect.right >= lm->right);
  EXPECT_TRUE(painted);
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
}

// A list asked to fit its rows once shrinks, with its window, to the rows its first scroll shows:
// the last row's bottom + the heading + 3 (no scroll bars here); its window loses as much.
TEST_F(LmScrollTest, AListThatFitsOnceShrinksWithItsWindowToItsRows) {
  lmtest::Source::Get().texts = lmtest::Numbered(2, 3);
  // One least row of text, so that the two rows are above the list's least height.
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->list_value_5 = 1; };
  Build();
  const int32_t fullHeight = Lm()->bottom - Lm()->top;
  XinRect fullWindow{};
  XinWindowRectGet(xi_get_window(itf_), &fullWindow);
  xi_delete(itf_);
  XiTestHost::Pump();
  list_def_ = [](XI_OBJ_DEF* list) {
    static_cast<XI_LIST_DEF*>(list->v)->list_value_5 = 1;
    static_cast<XI_LIST_DEF*>(list->v)->list_options_8[1] = 1;
  };
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm->bottom - lm->top, fullHeight);
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = LM_SCROLL_FIRST;
  lm_scroll(&arg);
  XiTestHost::Pump();
  ASSERT_EQ(lm->recwin->last, 1);
  EXPECT_EQ(lm->fit_once, 0);
  const XiIntRowImp* last = lm->rows->RowAt(1);
  const int32_t height = last->top + last->height + (lm->rows_top - lm->top - 2) + 3;
  ASSERT_LT(height, fullHeight);
  EXPECT_EQ(lm->bottom - lm->top, height);
  XinRect window{};
  XinWindowRectGet(xi_get_window(itf_), &window);
  EXPECT_EQ(window.bottom - window.top, fullWindow.bottom - fullWindow.top - (fullHeight - height));
  EXPECT_EQ(window.right - window.left, fullWindow.right - fullWindow.left);
}

// Clearing the row selection unselects every held row, forgets the selection anchor and lets its row
// go: no row is held or shown until the next scroll or paint.
TEST_F(LmScrollTest, ClearingTheRowSelectionForgetsTheAnchorAndItsRow) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  const int32_t anchor = lm_get_rec(lm, 2);
  lm_anchor_set(lm, anchor, 1);
  XiIntRowImp* row = lm->rows->RowAt(1);
  row->SetAttrib(row->attrib | 0x1000, lm);
  lm_clear_row_selection(lm);
  EXPECT_EQ(lm->track.anchor_row, 0);
  EXPECT_EQ(lm->track.anchor_col, -1);
  EXPECT_EQ(lm->recwin->first, -1);
  EXPECT_EQ(lm->recwin->last, -1);
  EXPECT_EQ(lm_get_row_index(lm, anchor), -1) << "the anchor row is still held";
  for (int32_t i = 0; i < lm_get_nbr_rows(lm); ++i)
    EXPECT_EQ(lm->rows->RowAt(i)->attrib & 0x1000, 0) << i;
}

// The focus row moved to where its record now sorts keeps its editing, and the editor stands over
// the row's new place.
TEST_F(LmScrollTest, ARepositionedFocusRowIsEditedAtItsNewPlace) {
  Build();
  LM_RECORD* lm = Lm();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{1, 1, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  ASSERT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  // Record 2 now sorts after record 4.
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type != 35 || event->object.list.callback->v.compare.sought_record != 2)
      return;
    LmCompareData& compare = event->object.list.callback->v.compare;
    compare.answer = compare.held_record <= 4 ? 1 : 0;
  };
  const int32_t at = lm_reposition_row(lm, 1);
  lmtest::Source::Get().extra = nullptr;
  ASSERT_EQ(at, 3);
  ASSERT_EQ(lm_get_rec(lm, 3), 2);
  EXPECT_EQ(FocusRecord(), 2);
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  const XiIntRowImp* row = lm->rows->RowAt(3);
  const XI_TEXT* editor = lm_focus_editor(lm);
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->text, "R2C1");
  EXPECT_GE(editor->rect.top, lm->rows_area_top + row->top);
  EXPECT_LE(editor->rect.bottom, lm->rows_area_top + row->top + row->height);
}

// The focus row moved while scrolled out of view still names its record at its new place.
TEST_F(LmScrollTest, ARepositionedUnshownFocusRowKeepsTheFocusOnItsRecord) {
  Build();
  LM_RECORD* lm = Lm();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{1, 1, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = 3;
  lm_scroll(&arg);
  XiTestHost::Pump();
  const int32_t row = lm_get_row_index(lm, 2);
  ASSERT_GE(row, 0);
  ASSERT_LT(row, lm->recwin->first);
  ASSERT_EQ(FocusRecord(), 2);
  // Record 2 now sorts after record 6.
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type != 35 || event->object.list.callback->v.compare.sought_record != 2)
      return;
    LmCompareData& compare = event->object.list.callback->v.compare;
    compare.answer = compare.held_record <= 6 ? 1 : 0;
  };
  const int32_t at = lm_reposition_row(lm, row);
  lmtest::Source::Get().extra = nullptr;
  ASSERT_GE(at, 0);
  EXPECT_EQ(lm_get_rec(lm, at), 2);
  EXPECT_EQ(FocusRecord(), 2);
}

//! A row deleted while the focus is in the list: where the focus starts, which row goes, whether the
//! application refuses to let the focus leave the cell, and what follows.
struct RowDeleteCase {
  const char* name;
  int32_t focus_row, focus_column, deleted_row;
  bool refuse;
  int32_t focus_record;  //!< record of the focus cell afterwards, 0: the focus is off the list
  bool deleted;
};

const RowDeleteCase kRowDeleteCases[] = {
    {"TheFocusRowLeavesTheListWithoutFocus", 1, 1, 1, false, 0, true},
    {"AnotherRowKeepsTheFocusOnItsRecord", 2, 1, 0, false, 3, true},
    {"ARefusedFocusMoveKeepsTheRow", 1, 2, 1, true, 2, false},
};

class LmDeleteRowTest : public lmtest::ListFixture, public ::testing::WithParamInterface<RowDeleteCase> {};

TEST_P(LmDeleteRowTest, TheFocusLeavesTheListWhileTheRowGoes) {
  const RowDeleteCase& c = GetParam();
  Build();
  LM_RECORD* lm = Lm();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{c.focus_row, c.focus_column, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  const int32_t deletedRecord = lm_get_rec(lm, c.deleted_row);
  if (c.refuse)
    lmtest::Source::Get().extra = [](XI_EVENT* event) {
      if (event->type == XIE_OFF_CELL)
        event->refused = 1;
    };
  XiTestHost::Recorded().clear();
  EXPECT_EQ(lm_delete_row(lm, c.deleted_row), 1);
  lmtest::Source::Get().extra = nullptr;
  EXPECT_EQ(lm_get_row_index(lm, deletedRecord) < 0, c.deleted);
  if (!c.focus_record) {
    EXPECT_EQ(xi_get_focus(itf_), itf_);
    EXPECT_EQ(Count(XIE_OFF_LIST), 1u);
    return;
  }
  ASSERT_EQ(xi_get_focus(itf_)->type, XIT_CELL);
  EXPECT_EQ(FocusRecord(), c.focus_record);
  EXPECT_EQ(Focus().second, c.focus_column);
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(lm)->text,
               ("R" + std::to_string(c.focus_record) + "C" + std::to_string(c.focus_column)).c_str());
  // The focus went off the list and came back, unless the application kept it in its cell.
  EXPECT_EQ(Count(XIE_OFF_LIST), c.refuse ? 0u : 1u);
  EXPECT_EQ(Count(XIE_ON_LIST), c.refuse ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LmDeleteRowTest, ::testing::ValuesIn(kRowDeleteCases),
                         [](const ::testing::TestParamInfo<RowDeleteCase>& info) { return std::string(info.param.name); });

class LmHitRowsTest : public lmtest::ListFixture {};

// A row takes the pixels from its top to the one before the next row's top: the top pixel of each
// row hits that row, its last pixel (its row line) still hits it, and the hit test answers as the
// mouse handling does.
TEST_F(LmHitRowsTest, EachRowsTopPixelHitsThatRowNotTheOneAbove) {
  Build();
  LM_RECORD* lm = Lm();
  const int32_t h = lm->left + lm->columns[0]->x + int32_t(xi_get_pref(15)) + 3;
  ASSERT_GE(lm->recwin->last_full, 2);
  for (int32_t index = lm->recwin->first; index < lm->recwin->last_full; ++index) {
    const XiIntRowImp* held = lm->rows->RowAt(index);
    const int32_t top = lm->rows_area_top + held->top;
    struct {
      int32_t v, row;
    } const points[] = {{top, index}, {top + held->height - 1, index}, {top + held->height, index + 1}};
    for (const auto& point : points) {
      int32_t row = -5, column = -5;
      ASSERT_EQ(lm_hit_test(lm, XinPoint{point.v, h}, nullptr, &row, &column, nullptr), 1) << "v " << point.v;
      EXPECT_EQ(row, point.row) << "v " << point.v;
      EXPECT_EQ(column, 0);
      const LM_HIT mouse = lm_mouse_hit(lm, point.v, h - lm->left);
      EXPECT_EQ(mouse.row, row) << "v " << point.v;
    }
  }
}

// Scrolled sideways by a column, the point where the first column stood hits the column that
// shows there now.
TEST_F(LmHitRowsTest, AListScrolledSidewaysHitsTheColumnShownUnderThePoint) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm->nbr_columns, 3);
  lm->pixel_width = int16_t(lm->columns[0]->width + lm->columns[1]->width + lm_column_spacing());
  lm_columns_layout(lm);
  lm_hscroll(lm, 1, 0);
  ASSERT_EQ(lm->first_visible_column, 1);
  ASSERT_GT(lm->scroll_offset, 0);
  const XiIntRowImp* first = lm->rows->RowAt(lm->recwin->first);
  const XinPoint point{lm->rows_area_top + first->top + 2, lm->left + lm->columns[0]->x + int32_t(xi_get_pref(15)) + 1};
  int32_t row = -5, column = -5;
  ASSERT_EQ(lm_hit_test(lm, point, nullptr, &row, &column, nullptr), 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, lm->recwin->first);
}

// Scrolled sideways to its last column, a list's columns end short of their unscrolled extent:
// the row under a point counts only up to where the last column shows now.
TEST_F(LmHitRowsTest, TheRowUnderAPointEndsWithTheLastColumnAsScrolled) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm->nbr_columns, 3);
  lm->pixel_width = int16_t(lm->columns[0]->width + lm->columns[1]->width + lm_column_spacing());
  lm_columns_layout(lm);
  lm_hscroll_to(lm, 2);
  ASSERT_GT(lm->scroll_offset, 0);
  const LM_COLUMN_RECORD* last = lm->columns[2];
  const int32_t end = lm->left + last->x + int32_t(xi_get_pref(15)) + 4 + last->width - lm->scroll_offset;
  ASSERT_GT(end, lm->scrolling_left);
  const XiIntRowImp* first = lm->rows->RowAt(lm->recwin->first);
  const int32_t v = lm->rows_area_top + first->top + 2;
  struct {
    int32_t h, found;
  } const points[] = {{end - 1, 1}, {end, 0}, {end + 20, 0}};
  for (const auto& point : points) {
    int32_t row = -5;
    EXPECT_EQ(lm_row_at(lm, XinPoint{v, point.h}, &row), point.found) << "h " << point.h - end << " from the end";
    if (point.found) {
      EXPECT_EQ(row, lm->recwin->first);
    }
  }
}

// The hit test tells where the point lies: the heading (shown whole, no cell), a cell of a row shown
// whole, a cell of the partly shown last row, or nothing (the flags as they start: 1, 0, 0); and it
// gives the heading's or the cell's rectangle in window pixels.
TEST_F(LmHitRowsTest, TheHitTestGivesTheRowFlagsAndTheRectangleOfWhatItHits) {
  // Reaching down to the window's bottom, the list shows its last row only in part.
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->fill_window = 1; };
  Build();
  LM_RECORD* lm = Lm();
  const XiIntRecordWindow* window = lm->recwin;
  ASSERT_GT(window->last, window->last_full) << "the list shows a partly shown last row";
  const int32_t margin = int32_t(xi_get_pref(15));
  const LM_COLUMN_RECORD* second = lm->columns[1];
  const int32_t h = lm->left + second->x + margin + 3;
  const XiIntRowImp* full = lm->rows->RowAt(window->first);
  const XiIntRowImp* partial = lm->rows->RowAt(window->last);
  const XinRect headingRect{lm->top, lm->left + second->x, lm->heading_bottom, lm->left + second->x + second->width + 2 * margin};
  const auto cellRect = [&](const XiIntRowImp* row) {
    return XinRect{lm->rows_area_top + row->top, lm->left + second->x, lm->rows_area_top + row->top + row->height - 1,
                   lm->left + second->x + second->width + 2 * margin};
  };
  struct {
    const char* where;
    XinPoint point;
    int32_t answer, row;
    LM_HIT_FLAGS flags;
    XinRect rect;
  } const cases[] = {
      {"heading", XinPoint{(lm->heading_top + lm->rows_top) / 2, h}, 1, -1, {1, 0, 0}, headingRect},
      {"first row", XinPoint{lm->rows_area_top + full->top + 2, h}, 1, window->first, {1, 1, 0}, cellRect(full)},
      {"partly shown row", XinPoint{lm->rows_area_top + partial->top + 1, h}, 1, window->last, {0, 1, 1}, cellRect(partial)},
      {"left of the list", XinPoint{lm->rows_area_top + full->top + 2, lm->left - 5}, 0, -5, {1, 0, 0}, XinRect{}},
  };
  for (const auto& c : cases) {
    int32_t row = -5, column = -5;
    LM_HIT_FLAGS flags{-1, -1, -1};
    XinRect rect{-1, -1, -1, -1};
    EXPECT_EQ(lm_hit_test(lm, c.point, &rect, &row, &column, &flags), c.answer) << c.where;
    EXPECT_EQ(row, c.row) << c.where;
    EXPECT_EQ(column, c.answer ? 1 : -5) << c.where;
    EXPECT_EQ(flags.fully_visible, c.flags.fully_visible) << c.where;
    EXPECT_EQ(flags.cell_hit, c.flags.cell_hit) << c.where;
    EXPECT_EQ(flags.partial_last, c.flags.partial_last) << c.where;
    EXPECT_EQ(rect.top, c.rect.top) << c.where;
    EXPECT_EQ(rect.left, c.rect.left) << c.where;
    EXPECT_EQ(rect.bottom, c.rect.bottom) << c.where;
    EXPECT_EQ(rect.right, c.rect.right) << c.where;
  }
}

// A row whose height changed lays the rows out anew with the window's clip reset: a clip left by
// an earlier drawing would cut the rows drawn at their new places.
TEST_F(LmHitRowsTest, ARowHeightThatChangedResetsTheWindowsClip) {
  Build();
  LM_RECORD* lm = Lm();
  XinWindow* window = xi_get_window(itf_);
  const XinRect small{lm->rows_area_top, lm->left, lm->rows_area_top + 4, lm->left + 4};
  XinWindowClipSet(window, &small);
  XiIntRowImp* held = lm->rows->RowAt(lm->recwin->first);
  const int32_t height = held->height;
  held->height = 5; // out of date: the row's cells need more
  lm_recalc_row_height(lm, lm->recwin->first);
  ASSERT_EQ(held->height, height);
  XinRect clip{-1, -1, -1, -1};
  ASSERT_TRUE(XinWindowClipGet(window, &clip));
  // No clip reads as the empty rectangle.
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.bottom, 0);
  EXPECT_EQ(clip.right, 0);
}

class LmInsertRowTest : public lmtest::ListFixture {};

// A record that sorts just before the first shown row of a full list gets no row: the insertion
// index is answered, the record is given back, and the rows area is not painted again.
TEST_F(LmInsertRowTest, ARecordSortingBeforeTheShownRowsPaintsNoRows) {
  Build();
  LM_RECORD* lm = Lm();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{0, 0, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0)); // the focus cell keeps record 1 held before the shown rows
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = 10;
  lm_scroll(&arg);
  XiTestHost::Pump();
  ASSERT_EQ(lm_get_row_index(lm, 1), 0);
  ASSERT_EQ(lm->recwin->first, 1);
  const int32_t firstRecord = lm_get_rec(lm, lm->recwin->first);
  ASSERT_GT(firstRecord, 2);
  const int32_t record = firstRecord - 1; // not held: it sorts between record 1 and the first shown
  ASSERT_LT(lm_get_row_index(lm, record), 0);
  (void)Shown();
  {
    lmtest::PaintRecorder recorder(xi_get_window(itf_));
    EXPECT_EQ(lm_insert_row(lm, record, 0), 1) << "the insertion index";
    XiTestHost::Pump();
  }
  EXPECT_LT(lm_get_row_index(lm, record), 0);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), firstRecord);
  for (const XinRect& rect : lmtest::PaintRecorder::Painted())
    EXPECT_FALSE(rect.top < lm->rows_area_bottom && rect.bottom > lm->rows_area_top)
        << rect.top << "," << rect.left << " " << rect.bottom << "," << rect.right;
}

// A record that sorts among the shown rows gets its row there: its index is answered and the rows
// are painted again.
TEST_F(LmInsertRowTest, ARecordSortingAmongTheShownRowsAnswersItsRow) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  (void)lm_delete_row(lm, 1); // record 2 goes; it sorts back between records 1 and 3
  XiTestHost::Pump();
  ASSERT_LT(lm_get_row_index(lm, 2), 0);
  (void)Shown();
  int32_t index = -5;
  {
    lmtest::PaintRecorder recorder(xi_get_window(itf_));
    index = lm_insert_row(lm, 2, 0);
    XiTestHost::Pump();
  }
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lm_get_rec(lm, index), 2);
  bool rowsPainted = false;
  for (const XinRect& rect : lmtest::PaintRecorder::Painted())
    rowsPainted = rowsPainted || (rect.top < lm->rows_area_bottom && rect.bottom > lm->rows_area_top);
  EXPECT_TRUE(rowsPainted);
  EXPECT_EQ(lm_insert_row(lm, 2, 0), -1) << "a record held already";
}

} // namespace
