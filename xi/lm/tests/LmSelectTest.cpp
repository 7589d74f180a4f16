/*
 * Selects rows, columns and cells of a list and checks what stays selected, which notices the
 * application gets and which rows stay locked. A selection is made either with lm_select_row or by
 * setting the selected bit through lm_set_attrib, and both must keep the list's rules. Build
 * creates the list first; row_select_mode, single_column_select or selection_kind is then written
 * straight into the list record, because these fields decide how the next selection is handled.
 * Handlers put into the fixture's source see the events and may refuse them. The last group reads
 * the selection back through a cell range, whose cursors must be reset before they step.
 */
#include "xi/lm/LmSelect.h"

#include "xi/ctl/XiFocus.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiCellRangeImp.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

#include <string>
#include <vector>

namespace {

using lmtest::ListFixture;

class LmSelectTest : public ListFixture {
protected:
  // Gives indexes of held rows, not record numbers. An index shifts when rows before it come or
  // go, so a test that scrolls has to compare records through lm_get_rec.
  std::vector<int32_t> SelectedRows() {
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < lm_get_nbr_rows(Lm()); ++row)
      if (lm_get_attrib(Lm(), LM_ROW, row, 0) & kLmSelected)
        rows.push_back(row);
    return rows;
  }
  // The selected bit is added to the bits the cell already has. The first read matters only for
  // its effect: a cell that was never requested ignores attributes written to it, so without it
  // the selection could be lost.
  void SelectCell(int32_t row, int32_t column) {
    (void)lm_get_attrib(Lm(), LM_CELL, row, column); // requested first
    lm_set_attrib(Lm(), LM_CELL, row, column, lm_get_attrib(Lm(), LM_CELL, row, column) | kLmSelected, 0);
  }
};

TEST_F(LmSelectTest, ARowSelectListKeepsOneSelectedRowAndTellsTheApplication) {
  Build();
  Lm()->row_select_mode = 1;
  // Drops the events recorded while the list was built, so that the count below covers the two
  // selections alone.
  XiTestHost::Recorded().clear();
  lm_select_row(Lm(), 1, -1, 0, 0);
  lm_select_row(Lm(), 3, -1, 0, 0);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{3});
  EXPECT_EQ(Count(XIE_SELECT), 2u);
  EXPECT_EQ(lm_first_selected_row(Lm()), 3);
  EXPECT_EQ(Lm()->selection_kind, LM_SEL_UNTRACKED); // an untracked list stays so
}

TEST_F(LmSelectTest, ARowSelectListSelectingThroughTheAttributesKeepsOneRowRowZeroIncluded) {
  Build();
  Lm()->row_select_mode = 1;
  const auto select = [this](int32_t row) {
    lm_set_attrib(Lm(), LM_ROW, row, 0, lm_get_attrib(Lm(), LM_ROW, row, 0) | kLmSelected, 0);
  };
  // Goes 0, 2, 0 so that row index 0 is once the row to let go and once the row to select; code
  // that took 0 for "no row" would leave two rows selected.
  select(0);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{0});
  select(2);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{2}); // row 0 let go
  select(0);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{0});
}

TEST_F(LmSelectTest, AColumnsLastPixelHitsItAndTheNextOneDoesNot) {
  Build();
  LM_RECORD* lm = Lm();
  const XiIntRowImp* first = lm->rows->RowAt(0);
  // Two pixels below the top of row 0, so the vertical place is well inside the row and the
  // horizontal place decides the result. XinPoint takes the vertical coordinate first.
  const int32_t v = lm->rows_area_top + first->top + 2, margin = int32_t(xi_get_pref(15));
  for (int16_t c = 0; c < lm->nbr_columns; ++c) {
    // A column's cells start at its x plus the margin and cover width pixels, hence the -1. With x
    // 2, margin 2 and width 60 the last pixel is left + 63, and left + 64 is already outside.
    const int32_t right = lm->left + lm->columns[c]->x + margin + lm->columns[c]->width - 1;
    int32_t row = -5, column = -5;
    ASSERT_EQ(lm_hit_test(lm, XinPoint{v, right}, nullptr, &row, &column, nullptr), 1) << "column " << c;
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, c);
    // Reset so that the column found by the first call can't be mistaken for an answer of the
    // second one.
    column = -5;
    // The next pixel may hit something else or nothing at all; both are accepted, as long as it
    // isn't column c.
    if (lm_hit_test(lm, XinPoint{v, right + 1}, nullptr, &row, &column, nullptr)) {
      EXPECT_NE(column, c) << "one pixel past column " << c;
    }
  }
}

TEST_F(LmSelectTest, ARefusedNoticeLeavesTheRowUnselected) {
  Build();
  Lm()->row_select_mode = 1;
  // The handler runs while lm_select_row is still at work, so the refusal must be looked at before
  // the row counts as selected.
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_SELECT)
      event->refused = 1;
  };
  lm_select_row(Lm(), 2, -1, 1, 0);
  EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(LmSelectTest, TheNoticeNamesTheFirstSelectionColumnForColumnMinusOne) {
  // Column 1 alone carries kLmSelectColumn, so it is the answer expected when the caller passes -1
  // as the column.
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE | kLmSelectColumn, XI_ATR_FOCUSABLE});
  Lm()->row_select_mode = 1;
  // -5 is no valid column or click flag; if the notice never came, the checks below would fail on
  // it.
  int32_t column = -5, dbl = -5;
  int32_t record = 0;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type == XIE_SELECT) {
      column = event->object.list.column;
      dbl = event->object.list.callback->v.select.dbl_click;
      record = event->object.list.record;
    }
  };
  lm_select_row(Lm(), 2, -1, 1, 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(record, lm_get_rec(Lm(), 2)); // the notice names the row's record
}

TEST_F(LmSelectTest, ATrackedListOutOfRowSelectModeSelectsWithoutNotice) {
  Build();
  // LM_SEL_NONE means tracked with nothing selected yet, unlike LM_SEL_UNTRACKED, where the kind
  // isn't kept up to date.
  Lm()->selection_kind = LM_SEL_NONE;
  XiTestHost::Recorded().clear();
  lm_select_row(Lm(), 2, -1, 0, 0);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{2});
  EXPECT_EQ(Count(XIE_SELECT), 0u);
}

TEST_F(LmSelectTest, SelectingAColumnClearsSelectedCells) {
  Build();
  Lm()->selection_kind = LM_SEL_CELLS;
  SelectCell(1, 0);
  SelectCell(2, 2);
  ASSERT_TRUE(lm_cell_selected(Lm(), 1, 0));
  lm_set_attrib(Lm(), LM_COLUMN, 1, 0, Lm()->columns[1]->attrib | kLmSelected, 0);
  EXPECT_EQ(Lm()->selection_kind, LM_SEL_COLUMNS);
  // These read the cells' own bits, which must be gone. lm_cell_selected below also counts a
  // selected column, which is why cell (5, 1) is selected without ever having been set.
  EXPECT_FALSE(lm_get_attrib(Lm(), LM_CELL, 1, 0) & kLmSelected);
  EXPECT_FALSE(lm_get_attrib(Lm(), LM_CELL, 2, 2) & kLmSelected);
  EXPECT_TRUE(lm_cell_selected(Lm(), 5, 1)); // the column selects its cells
}

struct RowAfterCase {
  const char* name;
  int32_t kind; //!< the selection before the row: cells (1, 0) and (2, 2), or column 1
};

const RowAfterCase kRowAfterCases[] = {
    {"Cells", LM_SEL_CELLS},
    {"Columns", LM_SEL_COLUMNS},
};

// Joins the list fixture and its helpers with the case parameter, so the same body runs once for
// each earlier selection.
class LmSelectRowAfterTest : public LmSelectTest, public ::testing::WithParamInterface<RowAfterCase> {};

TEST_P(LmSelectRowAfterTest, SelectingARowClearsTheEarlierSelectionFirst) {
  Build();
  if (GetParam().kind == LM_SEL_CELLS) {
    Lm()->selection_kind = LM_SEL_CELLS;
    SelectCell(1, 0);
    SelectCell(2, 2);
  } else {
    // Here the kind starts at none and lm_set_attrib has to turn it into columns itself; the
    // assertion after the branches confirms that both cases begin as named.
    Lm()->selection_kind = LM_SEL_NONE;
    lm_set_attrib(Lm(), LM_COLUMN, 1, 0, Lm()->columns[1]->attrib | kLmSelected, 0);
  }
  ASSERT_EQ(Lm()->selection_kind, GetParam().kind);
  lm_set_attrib(Lm(), LM_ROW, 3, 0, lm_get_attrib(Lm(), LM_ROW, 3, 0) | kLmSelected, 0);
  EXPECT_EQ(Lm()->selection_kind, LM_SEL_ROWS);
  EXPECT_EQ(SelectedRows(), std::vector<int32_t>{3});
  // All three cells are checked in both cases: the first two belong to the cell selection, (5, 1)
  // to the selected column.
  EXPECT_FALSE(lm_cell_selected(Lm(), 1, 0));
  EXPECT_FALSE(lm_cell_selected(Lm(), 2, 2));
  EXPECT_FALSE(lm_cell_selected(Lm(), 5, 1));
  EXPECT_EQ(Lm()->rows->RowAt(1)->lock_count, 1) << "the cleared cell's row keeps only the shown rows' lock";
  EXPECT_EQ(Lm()->rows->RowAt(3)->lock_count, 2) << "the selected row stays held";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LmSelectRowAfterTest, ::testing::ValuesIn(kRowAfterCases),
                         [](const ::testing::TestParamInfo<RowAfterCase>& info) {
                           // GoogleTest makes this part of the test's name, so case names must be
                           // unique and consist of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(LmSelectTest, SingleColumnSelectionUnselectsTheOtherColumns) {
  Build();
  Lm()->single_column_select = 1;
  lm_set_attrib(Lm(), LM_COLUMN, 0, 0, Lm()->columns[0]->attrib | kLmSelected, 0);
  lm_set_attrib(Lm(), LM_COLUMN, 2, 0, Lm()->columns[2]->attrib | kLmSelected, 0);
  EXPECT_FALSE(Lm()->columns[0]->attrib & kLmSelected);
  EXPECT_TRUE(Lm()->columns[2]->attrib & kLmSelected);
  // The column object of the interface has an attrib of its own, so the selection has to reach it
  // as well as the list's column.
  EXPECT_TRUE(xi_get_obj(itf_, lmtest::kFirstColumn + 2)->v.column->attrib & kLmSelected);
}

TEST_F(LmSelectTest, ACellNeverRequestedKeepsItsAttributes) {
  Build();
  const int32_t last = lm_get_nbr_rows(Lm()) - 1;
  XiIntCellImp* cell = Lm()->rows->CellAt(last, 2);
  ASSERT_NE(cell, nullptr);
  // Puts the cell back to never requested. The write would add 0x1000 to 0x41, but the cell must
  // stay at 0x41.
  cell->requested = 0;
  cell->attrib = 0x41;
  lm_set_attrib(Lm(), LM_CELL, last, 2, 0x1041, 0);
  EXPECT_EQ(cell->attrib, 0x41);
}

TEST_F(LmSelectTest, SelectedCellsLockTheirRowsUntilUnselected) {
  Build();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  Lm()->selection_kind = LM_SEL_CELLS;
  SelectCell(2, 1);
  XiIntRowImp* row = Lm()->rows->RowAt(2);
  EXPECT_EQ(row->lock_count, 2); // the record window's and the cell's
  lm_selection_clear(Lm());
  EXPECT_EQ(row->lock_count, 1);
  EXPECT_EQ(Lm()->selection_kind, LM_SEL_NONE);
}

TEST_F(LmSelectTest, HidingTheListTakesItsVisibleBit) {
  Build();
  // The given value replaces the list's attributes as a whole: bits left out, such as the visible
  // one, are switched off.
  lm_set_attrib(Lm(), LM_LIST, 0, 0, XI_ATR_ENABLED, 0);
  EXPECT_EQ(lm_get_attrib(Lm(), LM_LIST, 0, 0), XI_ATR_ENABLED);
}

TEST_F(LmSelectTest, ARecordFetchedInPlaceOfASelectedRowIsNotSelected) {
  Build();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  Lm()->row_select_mode = 1;
  xi_scroll(List(), 1004);
  const int32_t chosen = Lm()->recwin->last_full;
  // The record is remembered because the row's index changes with the scrolling below.
  const int32_t record = lm_get_rec(Lm(), chosen);
  lm_select_row(Lm(), chosen, -1, 0, 0);
  xi_scroll(List(), 1003); // the selected row stays held after the shown ones
  ASSERT_EQ(lm_first_selected_row(Lm()), lm_get_row_index(Lm(), record));
  xi_scroll(List(), 1); // the next record is offered the selected row as its candidate
  const std::vector<int32_t> selected = SelectedRows();
  // The selected bit lives on the row, so a row reused for another record could bring the bit
  // along. One selected row with the old record shows that it didn't.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(lm_get_rec(Lm(), selected[0]), record);
}

class XiCellRangeTest : public LmSelectTest {
protected:
  // Collects the cells row by row. The column cursor is reset for every row, since it stands at
  // its end after the row before; -1 ends either loop.
  std::vector<std::pair<int32_t, int32_t>> Walk() {
    XiCellRange range;
    xi_list_cell_range(&range, List());
    std::vector<std::pair<int32_t, int32_t>> cells;
    range->RowsReset();
    for (int32_t row = range->NextRow(); row >= 0; row = range->NextRow()) {
      range->ColumnsReset();
      for (int32_t column = range->NextColumn(); column >= 0; column = range->NextColumn())
        cells.emplace_back(row, column);
    }
    return cells;
  }
};

TEST_F(XiCellRangeTest, WithoutAResetEveryStepIsTheEnd) {
  Build();
  Lm()->selection_kind = LM_SEL_NONE;
  lm_select_row(Lm(), 1, -1, 0, 0);
  XiCellRange range;
  xi_list_cell_range(&range, List());
  ASSERT_TRUE(range);
  EXPECT_EQ(range->NextRow(), -1);
  EXPECT_EQ(range->NextColumn(), -1);
  XiCellRange none;
  // The interface is not a list, so the range stays empty and tests false.
  xi_list_cell_range(&none, itf_);
  EXPECT_FALSE(none);
}

TEST_F(XiCellRangeTest, ASelectedRowGivesAllItsColumnsInOrder) {
  Build();
  Lm()->selection_kind = LM_SEL_NONE;
  lm_select_row(Lm(), 2, -1, 0, 0);
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Walk(), (Cells{{2, 0}, {2, 1}, {2, 2}}));
  XiCellRange range;
  xi_list_cell_range(&range, List());
  EXPECT_EQ(range->LastRow(), 2);
  EXPECT_EQ(range->LastColumn(), 2);
  EXPECT_FALSE(range->ByColumns());
}

TEST_F(XiCellRangeTest, CellsWalkPassesOverLockedRowsWithoutSelectedCells) {
  Build(); // the focus cell's row 0 is locked
  Lm()->selection_kind = LM_SEL_CELLS;
  SelectCell(1, 2);
  SelectCell(3, 0);
  SelectCell(3, 1);
  // Locked rows are held for several reasons, so a lock alone must not make the walk stop at a
  // row.
  Lm()->rows->RowAt(4)->Lock(); // an anchor without a selected cell
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Walk(), (Cells{{1, 2}, {3, 0}, {3, 1}}));
  XiCellRange range;
  xi_list_cell_range(&range, List());
  EXPECT_EQ(range->LastRow(), 3);
  // The last column is that of the last selected cell, (3, 1), not the greatest column in the
  // selection, which would be 2 from cell (1, 2).
  EXPECT_EQ(range->LastColumn(), 1);
}

TEST_F(XiCellRangeTest, SelectedColumnsAreWalkedByColumn) {
  Build();
  Lm()->selection_kind = LM_SEL_NONE;
  lm_set_attrib(Lm(), LM_COLUMN, 2, 0, Lm()->columns[2]->attrib | kLmSelected, 0);
  XiCellRange range;
  xi_list_cell_range(&range, List());
  EXPECT_TRUE(range->ByColumns());
  // In a walk by columns the column cursor is reset and stepped without any row being chosen
  // first.
  range->ColumnsReset();
  EXPECT_EQ(range->NextColumn(), 2);
  EXPECT_EQ(range->NextColumn(), -1);
  EXPECT_EQ(range->LastColumn(), 2);
}

TEST_F(XiCellRangeTest, NothingSelectedIsAnEmptyWalk) {
  Build();
  Lm()->selection_kind = LM_SEL_NONE;
  EXPECT_TRUE(Walk().empty());
  XiCellRange range;
  xi_list_cell_range(&range, List());
  range->RowsReset();
  // The reset itself already leaves the cursor at the end when there is no row to start from.
  EXPECT_EQ(range->row_cursor, -1);
}

} // namespace
