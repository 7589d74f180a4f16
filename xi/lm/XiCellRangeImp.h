// A walk over the current selection of a list: the selected rows, the
// selected cells of each row, or the selected columns, as the list's
// selection kind says (2 cells, 3 rows, 4 columns). The range keeps only a row
// cursor and a column cursor (-2 before the first, -1 at the end or never
// started), so each step reads the selection as it is at that moment.
//
//   range_rows_reset(); while ((row = range_next_row()) >= 0) {
//     range_columns_reset(); while ((column = range_next_column()) >= 0) ... cell (row, column)
//   }
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

class XiCellRangeImp : public XiImp {
  XI_ROOT_IDENTITY(XiCellRangeImp)

public:
  explicit XiCellRangeImp(LM_RECORD* lm) : lm(lm) {}

  LM_RECORD* lm;
  int32_t col_cursor = -1;
  int32_t row_cursor = -1;

  void RowsReset();
  int32_t NextRow();
  int32_t LastRow();
  void ColumnsReset();
  int32_t NextColumn();
  int32_t LastColumn();
  //! Whole columns are the selection (kind 4).
  bool ByColumns() const;

private:
  //! Whether the row can hold selected cells: a lock besides the record window's.
  bool Candidate(int32_t row) const;
  bool HasSelectedCell(int32_t row) const;
};
using XiCellRange = XiHandle<XiCellRangeImp>;

//! A new cell range over the list's selection in the out handle (empty for an object that is no list).
void xi_list_cell_range(XiCellRange* out, XI_OBJ* list);
