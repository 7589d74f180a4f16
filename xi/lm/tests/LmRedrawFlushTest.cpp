#include "xi/lm/LmRedraw.h"

#include "xi/lm/LmFocus.h"
#include "xi/lm/XiIntCellImp.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

//! Flushing the pending ranges of a shown list whose focus cell is being edited.
class LmRedrawFlushTest : public ListFixture {
protected:
  //! Builds the list and paints it once, with the focus cell (0, 0) being edited.
  void BuildShown() {
    Build();
    (void)Shown();
    ASSERT_EQ(Focus(), std::make_pair(0, 0));
    ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  }
  //! The columns whose cells are requested from now on.
  std::vector<int32_t>& Requested() {
    static std::vector<int32_t> requested;
    return requested;
  }
  void CountRequests() {
    Requested().clear();
    std::vector<int32_t>* requested = &Requested();
    Source::Get().extra = [requested](XI_EVENT* event) {
      if (event->type == XIE_CELL_REQUEST)
        requested->push_back(event->object.list.column);
    };
  }
  //! The cells of the row are to be requested again before they are drawn.
  void Invalidate(int32_t row) {
    for (int32_t c = 0; c < Lm()->nbr_columns; ++c)
      Lm()->rows->CellAt(row, c)->requested = 0;
  }
};

struct ColumnsCase {
  const char* name;
  LM_REDRAW_RANGE range;
  std::vector<int32_t> drawn; //!< the columns of row 2 requested, in order
};

class LmRedrawFlushColumns : public LmRedrawFlushTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(LmRedrawFlushColumns, OnlyTheRangesColumnsAreDrawn) {
  const ColumnsCase& c = GetParam();
  BuildShown();
  CountRequests();
  Invalidate(2);
  lm_redraw_defer(Lm(), c.range);
  lm_redraw_flush(Lm(), 0);
  EXPECT_EQ(Requested(), c.drawn);
}

const ColumnsCase kColumns[] = {
    {"OneCell", {2, 1, 2, 1}, {1}},
    {"ToTheEnd", {2, 1, 2, INT32_MAX}, {1, 2}},
    {"WholeRow", {2, 0, 2, INT32_MAX}, {0, 1, 2}},
    {"PastTheLastColumn", {2, 3, 2, INT32_MAX}, {}},
};
INSTANTIATE_TEST_SUITE_P(Columns, LmRedrawFlushColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmRedrawFlushTest, WithoutRestartTheEditingStaysSuspendedUntilStartedAgain) {
  BuildShown();
  lm_redraw_defer(Lm(), LM_REDRAW_RANGE{1, 0, 1, INT32_MAX});
  lm_redraw_flush(Lm(), 1);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_SUSPENDED);
  EXPECT_EQ(Lm()->pending_count, 0);
  lm_start_edit(Lm(), 0);
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "R1C0");
}

} // namespace
