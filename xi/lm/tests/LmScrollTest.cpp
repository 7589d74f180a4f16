#include "xi/lm/LmScroll.h"

#include "host/native/XinGeometry.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QImage>

#include <gtest/gtest.h>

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

} // namespace
