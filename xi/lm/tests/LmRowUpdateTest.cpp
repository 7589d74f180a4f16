#include "xi/lm/LmScroll.h"

#include "host/native/XinGeometry.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LmRowUpdateTest : public lmtest::ListFixture {};

// The window is updated before a deletion of a shown row returns: the rows are painted already,
// without waiting for the event loop.
TEST_F(LmRowUpdateTest, ADeletedShownRowIsPaintedBeforeTheDeletionReturns) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_TRUE(xi_focus_set(itf_, 0)); // no focus cell: nothing is edited
  (void)Shown();
  lmtest::PaintRecorder recorder(xi_get_window(itf_));
  (void)lm_delete_row(lm, 1); // nothing pumped before the count
  size_t rowPaints = 0;
  for (const XinRect& rect : lmtest::PaintRecorder::Painted())
    rowPaints += rect.top < lm->rows_area_bottom && rect.bottom > lm->rows_area_top &&
                         rect.left < lm->rows_area_right && rect.right > lm->rows_area_left
                     ? 1
                     : 0;
  EXPECT_GT(rowPaints, 0u);
}

class LmRepositionUnshownTest : public lmtest::ListFixture {};

// A held row that is not shown, moved to a place that is not shown either, leaves the rows area as it
// is: nothing of it is painted again.
TEST_F(LmRepositionUnshownTest, AnUnshownRowMovedOutOfViewPaintsNoRows) {
  Build();
  LM_RECORD* lm = Lm();
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{0, 0, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0)); // the focus cell keeps record 1 held
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = 10;
  lm_scroll(&arg);
  XiTestHost::Pump();
  const int32_t index = lm_get_row_index(lm, 1);
  ASSERT_GE(index, 0) << "the focus row is held";
  ASSERT_LT(index, lm->recwin->first) << "and not shown";
  (void)Shown();
  {
    lmtest::PaintRecorder recorder(xi_get_window(itf_));
    EXPECT_EQ(lm_reposition_row(lm, index), index);
    XiTestHost::Pump();
  }
  for (const XinRect& rect : lmtest::PaintRecorder::Painted())
    EXPECT_FALSE(rect.top < lm->rows_area_bottom && rect.bottom > lm->rows_area_top)
        << rect.top << "," << rect.left << " " << rect.bottom << "," << rect.right;
}

} // namespace
