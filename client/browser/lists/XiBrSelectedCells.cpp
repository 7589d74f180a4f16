/*
 * Walks the selected rows and columns of a list, through the toolkit's cell range if there is one,
 * else with its own cursors over the list manager's rows. In those cursors -2 means before the
 * first and -1 finished, which holds until a reset.
 */
#include "client/browser/lists/XiBrSelectedCells.h"

#include "framework/control/XiControl.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"

LM_RECORD* XiBrSelectedCells::ListManagerOf(const XiControlImp& list) {
  XI_OBJ* object = list.GetXiObject();
  return object && object->type == XIT_LIST && object->v.list ? object->v.list->lm : nullptr;
}

XiBrSelectedCells::XiBrSelectedCells(const XiControlImp& list) : lm_(ListManagerOf(list)) {
  if (lm_ && lm_->selection_kind != LM_SEL_UNTRACKED)
    xi_list_cell_range(&range_, list.GetXiObject());
}

bool XiBrSelectedCells::ByColumns() const {
  return range_ && range_->ByColumns();
}

bool XiBrSelectedCells::RowSelected(int32_t row) const {
  return (lm_get_attrib(lm_, LM_ROW, row, 0) & kLmSelected) != 0;
}

void XiBrSelectedCells::RowsReset() {
  if (range_)
    range_->RowsReset();
  row_ = -2;
}

int32_t XiBrSelectedCells::NextRow() {
  if (range_)
    return range_->NextRow();
  if (!lm_ || row_ == -1)
    return -1;
  // With rows 1 and 3 selected, calls after a reset give 1, 3, then -1.
  for (int32_t row = row_ == -2 ? 0 : row_ + 1; row < lm_->rows->Count(); ++row)
    if (RowSelected(row))
      return row_ = row;
  return row_ = -1;
}

int32_t XiBrSelectedCells::LastRow() {
  if (range_)
    return range_->LastRow();
  for (int32_t row = lm_ ? lm_->rows->Count() - 1 : -1; row >= 0; --row)
    if (RowSelected(row))
      return row_ = row;
  return row_ = -1;
}

void XiBrSelectedCells::StandOnRow(int32_t row) {
  if (range_)
    range_->row_cursor = row;
  row_ = row;
}

void XiBrSelectedCells::ColumnsReset() {
  if (range_)
    range_->ColumnsReset();
  // Moving to another row leaves this cursor alone, so reset it for each row.
  column_ = -2;
}

int32_t XiBrSelectedCells::NextColumn() {
  if (range_)
    return range_->NextColumn();
  // Columns are counted only while standing on a row; without a range, all its columns belong to
  // the selection.
  if (!lm_ || column_ == -1 || row_ < 0)
    return -1;
  const int32_t next = column_ == -2 ? 0 : column_ + 1;
  return column_ = next < lm_->nbr_columns ? next : -1;
}

int32_t XiBrSelectedCells::LastColumn() {
  if (range_)
    return range_->LastColumn();
  return column_ = lm_ && row_ >= 0 && lm_->nbr_columns > 0 ? lm_->nbr_columns - 1 : -1;
}
