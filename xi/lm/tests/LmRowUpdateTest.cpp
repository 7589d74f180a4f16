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

#include <ostream>
#include <string>
#include <vector>

namespace {

//! One change of a list's rows that changes what its rows area shows, after what prepares it.
struct RowUpdateCase {
  const char* name;
  void (*prepare)(LM_RECORD* lm); //!< null: nothing
  void (*change)(LM_RECORD* lm);
};

void PrintTo(const RowUpdateCase& c, std::ostream* out) {
  *out << c.name;
}

void RowUpdateScrollToTheLast(LM_RECORD* lm) {
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = LM_SCROLL_LAST;
  lm_scroll(&arg);
}

void RowUpdateDeleteSecond(LM_RECORD* lm) {
  (void)lm_delete_row(lm, 1);
}

const RowUpdateCase kRowUpdateCases[] = {
    {"AScrollToTheLastRecord", nullptr, RowUpdateScrollToTheLast},
    {"ADeletedShownRow", nullptr, RowUpdateDeleteSecond},
    // Record 2 goes, and comes back between records 1 and 3.
    {"AnInsertedShownRow", RowUpdateDeleteSecond, [](LM_RECORD* lm) { (void)lm_insert_row(lm, 2, 0); }},
    {"ARepositionedShownRow", nullptr, [](LM_RECORD* lm) { (void)lm_reposition_row(lm, 1); }},
};

class LmRowUpdateTest : public lmtest::ListFixture, public ::testing::WithParamInterface<RowUpdateCase> {
protected:
  //! Whether a painted rectangle meets the rows area.
  static bool MeetsRows(const LM_RECORD* lm, const XinRect& rect) {
    return rect.top < lm->rows_area_bottom && rect.bottom > lm->rows_area_top && rect.left < lm->rows_area_right &&
           rect.right > lm->rows_area_left;
  }
  size_t RowPaints(const LM_RECORD* lm) {
    size_t count = 0;
    for (const XinRect& rect : lmtest::PaintRecorder::Painted())
      count += MeetsRows(lm, rect) ? 1 : 0;
    return count;
  }
};

// The window is updated before the change returns: the rows that it changed are painted already,
// without waiting for the event loop.
TEST_P(LmRowUpdateTest, TheRowsArePaintedBeforeTheChangeReturns) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_TRUE(xi_focus_set(itf_, 0)); // no focus cell: nothing is edited
  (void)Shown();
  if (GetParam().prepare) {
    GetParam().prepare(lm);
    (void)Shown();
  }
  lmtest::PaintRecorder recorder(xi_get_window(itf_));
  GetParam().change(lm); // nothing pumped before the count
  EXPECT_GT(RowPaints(lm), 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, LmRowUpdateTest, ::testing::ValuesIn(kRowUpdateCases),
                         [](const ::testing::TestParamInfo<RowUpdateCase>& info) { return std::string(info.param.name); });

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
