/*
 * Checks one Down from the last fully shown row while that row's stored height is out of date. The
 * row has to be measured again before the scroll is worked out, so that the rows move by just one
 * and the focus lands on the next record with its edit live.
 */
#include "xi/lm/LmFocus.h"

#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

namespace {

using lmtest::ListFixture;

class LmKeyNavigateTest : public ListFixture {};

TEST_F(LmKeyNavigateTest, DownFromTheLastShownRowScrollsOneRowAfterTheFocusRowsHeightIsRecomputed) {
  Build();
  LM_RECORD* lm = Lm();
  (void)Shown();
  const int32_t last = lm->recwin->last_full;
  ASSERT_EQ(lm->recwin->last, last) << "the last shown row is shown whole";
  const int32_t firstRecord = lm_get_rec(lm, lm->recwin->first);
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{last, 0, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  const int32_t record = FocusRecord();
  // The height the row had no longer fits what it shows: it is measured again before the scroll.
  lm->rows->RowAt(last)->height = lm->row_pitch + 7;
  Key(Qt::Key_Down);
  // Looked up by record, since the scroll may have given the row another index.
  EXPECT_EQ(lm->rows->RowAt(lm_get_row_index(lm, record))->height, lm->row_pitch);
  EXPECT_EQ(lm_get_rec(lm, lm->recwin->first), firstRecord + 1) << "one row scrolled";
  EXPECT_EQ(FocusRecord(), record + 1);
  EXPECT_EQ(Focus().first, lm->recwin->last) << "the focus on the new last row";
  EXPECT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
}

} // namespace
