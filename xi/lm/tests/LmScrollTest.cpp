#include "xi/lm/LmScroll.h"

#include "host/native/XinGeometry.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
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

} // namespace
