// Held list rows and the row array. A row keeps one record of the
// application with its attributes, colour, position and height and one cell
// per column; the row array keeps the held rows in record order, addressed by
// index (0 is the first held row). A row with a lock is never dropped.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "xi/lm/XiIntCellImp.h"

#include <cstdint>
#include <vector>

struct LM_RECORD;

class XiIntRowImp : public XiImp {
  XI_ROOT_IDENTITY(XiIntRowImp)

public:
  explicit XiIntRowImp(LM_RECORD* lm);

  int32_t attrib = 0;        //!< 0x1000 selected
  int32_t row_color = 0;
  int32_t top = -1;          //!< relative to the rows area top; -1 until laid out
  int32_t height = -1;       //!< -1 until computed
  int32_t record = 0;
  int32_t lock_count = 0;
  int32_t flags = 0;         //!< 0x40000 shows the drop mark, 0x80000 can be dragged
  int32_t drop_position = 2; //!< where the drop mark goes: 2 on the row, 0 above, 1 below
  std::vector<XiIntCell> cells;

  void SetAttrib(int32_t attributes, LM_RECORD* lm);
  void CalcHeight(LM_RECORD* lm);
  void Lock() { ++lock_count; }
  void Unlock() { --lock_count; }
  bool IsLocked() const { return lock_count != 0; }
  void InsertColumn(LM_RECORD* lm, int32_t column);
  void DeleteColumn(int32_t column);
  //! Places the tooltips of the row's visible cells; false when one could not be placed.
  bool TooltipsPlace(LM_RECORD* lm);
  void TooltipsRemove(LM_RECORD* lm);
};
using XiIntRow = XiHandle<XiIntRowImp>;

class XiIntRowArray {
public:
  explicit XiIntRowArray(LM_RECORD* lm);
  //! Tells the application of every held record, then releases the rows.
  ~XiIntRowArray();

  int32_t Count() const { return int32_t(rows_.size()); }
  //! The row, or null for an index outside the array.
  XiIntRowImp* RowAt(int32_t index) const;
  XiIntCellImp* CellAt(int32_t row, int32_t column) const;
  int32_t IndexOf(int32_t record) const;

  //! The fetches ask the application (callbacks 7 to 10): the index of the row that holds the
  //! answer, -1 when refused; inserted tells whether a new row was made at that index.
  int32_t FetchFirst(bool* inserted);
  int32_t FetchLast(bool* inserted);
  int32_t FetchNext(int32_t index, bool* inserted);
  int32_t FetchPrev(int32_t index, bool* inserted);
  //! The row for the first record at the percentage, -1 when refused.
  int32_t FetchPercent(int32_t percent, bool* inserted);
  //! True and the index when an equal record is held, else false and the insertion index.
  bool Search(int32_t record, int32_t* index);
  void Insert(int32_t index, const XiIntRow& row);
  //! Releases the row's record and removes it.
  void Remove(int32_t index);
  //! Moves the row to the place its record belongs; the new index.
  int32_t Reposition(int32_t index);
  //! Drops every unlocked row, moving the three indexes down past each removed one.
  void DropUnlocked(int32_t* first, int32_t* last, int32_t* last_full);
  void InsertColumn(int32_t column);
  void DeleteColumn(int32_t column);
  //! Rows from first to last place their tooltips (in a visible list), the others remove them.
  bool TooltipsPlace(int32_t first, int32_t last);
  void TooltipsRemove();
  XiIntRow MakeRow(int32_t record, int32_t attrib, int32_t color);

private:
  //! Sets the answer on the row the fetch keeps.
  void Take(XiIntRowImp* row, int32_t attrib, int32_t color);
  int32_t Fetch(int32_t type, int32_t ref_record, XiIntRowImp* candidate, int32_t new_index, bool* inserted);

  LM_RECORD* lm_;
  std::vector<XiIntRow> rows_;
};
