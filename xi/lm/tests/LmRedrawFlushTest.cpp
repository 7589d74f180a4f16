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
  //! Builds the list, paints it once and puts the caret at the end of the focus cell (0, 0).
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

struct RestartCase {
  const char* name;
  int16_t no_restart;
  int32_t state_after; //!< the editing state after the flush
};

class LmRedrawFlushRestart : public LmRedrawFlushTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(LmRedrawFlushRestart, EditingIsSuspendedForTheDrawingAndResumedUnlessAskedNotTo) {
  const RestartCase& c = GetParam();
  BuildShown();
  Key(Qt::Key_End);
  Type("xy");
  ASSERT_STREQ(lm_focus_editor(Lm())->text, "R1C0xy");
  lm_redraw_defer(Lm(), {1, 0, 1, INT32_MAX});
  lm_redraw_flush(Lm(), c.no_restart);
  EXPECT_EQ(lm_edit_state(Lm()), c.state_after);
  // Suspending saved the edited text, and gave it to the cell that the drawing showed.
  EXPECT_STREQ(lm_focus_record(Lm())->text, "R1C0xy");
  EXPECT_STREQ(Lm()->rows->CellAt(0, 0)->Text(), "R1C0xy");
  EXPECT_EQ(Lm()->pending_count, 0);
  if (c.state_after != LM_EDIT_LIVE)
    return;
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->text, "R1C0xy");
  int32_t start = -1, end = -1;
  lm_get_edit_sel(Lm(), &start, &end);
  EXPECT_EQ(start, 6) << "the caret where it was";
  EXPECT_EQ(end, 6);
}

const RestartCase kRestarts[] = {
    {"Resumed", 0, LM_EDIT_LIVE},
    {"LeftSuspended", 1, LM_EDIT_SUSPENDED},
};
INSTANTIATE_TEST_SUITE_P(Restart, LmRedrawFlushRestart, ::testing::ValuesIn(kRestarts),
                         [](const auto& info) { return std::string(info.param.name); });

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

} // namespace
