// The cells a list's user selected, walked row by row and column by column:
// the list manager's tracked selection (cells, rows or whole columns), or, in
// a list that tracks none, the rows marked selected with every column.
#pragma once

#include "xi/lm/XiCellRangeImp.h"

#include <cstdint>

class XiControlImp;

class XiBrSelectedCells {
public:
  //! The selection of the created list; none before creation.
  explicit XiBrSelectedCells(const XiControlImp& list);
  //! The list manager of a created list; null before creation.
  static LM_RECORD* ListManagerOf(const XiControlImp& list);

  bool IsValid() const { return lm_ != nullptr; }
  //! Whole columns are selected: the selection covers every record.
  bool ByColumns() const;
  void RowsReset();
  //! The next selected row, -1 after the last.
  int32_t NextRow();
  int32_t LastRow();
  //! The row walk stands on the row (a selected one), whose columns the column walk gives.
  void StandOnRow(int32_t row);
  //! The columns of the row the row walk stands on (of every row with whole columns).
  void ColumnsReset();
  int32_t NextColumn();
  int32_t LastColumn();

private:
  bool RowSelected(int32_t row) const;

  LM_RECORD* lm_ = nullptr;
  XiCellRange range_; //!< the tracked selection; empty while the list tracks none
  int32_t row_ = -1;
  int32_t column_ = -1;
};
