// The framework list over the interface layer's list manager, its columns,
// and the row and cell controls that stand for one row or one cell of a list
// while an event about it is handled. Rows and cells are no members of the
// object tree: the interface layer builds their records on the stack or in a
// ring, so a row or cell control keeps a copy of the record.
//
// Only what the interface event dispatch and the resource-defined controls
// need is here; the list's own behaviour comes with the framework lists.
#pragma once

#include "framework/control/XiControl.h"
#include "xi/XiObject.h"

#include <cstdint>

class XiRowImp;
class XiCellImp;

//! A framework list: tab kind 2 (a stop among single controls and among containers).
class XiListImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiListImp, XiControlImp)
public:
  //! A list definition at the form-unit position with the height in rows.
  XiListImp(int32_t id, int32_t v, int32_t h, int32_t height);
  ~XiListImp() override = default;

  int32_t GetTabKind() const override { return 2; }
  //! A new row control over the XI row record (a new object on every call).
  virtual void MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row);
  //! The flag that the interface's option 1594 excludes: before creation; after, warning 18191 and false.
  bool GetExclusiveFlag();
  //! Before creation; after, warning 18195.
  void SetExclusiveFlag(bool on);

private:
  int16_t exclusive_ = 0;
};

//! A column of a framework list.
class XiColumnImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiColumnImp, XiControlImp)
public:
  XiColumnImp(int32_t id, int32_t width, int32_t textSize, const char* heading);
  ~XiColumnImp() override = default;

  //! A new cell control holding a copy of the XI cell record (a new object on every call).
  virtual void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell);
};

//! One row of a list, over a copy of its XI row record.
class XiRowImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiRowImp, XiControlImp)
public:
  explicit XiRowImp(const XI_OBJ& row);
  ~XiRowImp() override = default;

  //! The row number; -1 when the record names no row.
  int32_t GetRowNumber() const { return row_.type == XIT_ROW ? row_.v.row.row : -1; }
  const XI_OBJ& GetRecord() const { return row_; }
  //! The list the row belongs to (its record's parent).
  XiControl GetList() const { return XiControl(OfObject(row_.parent)); }

private:
  XI_OBJ row_;
};

//! One cell of a list, over a copy of its XI cell record.
class XiCellImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiCellImp, XiControlImp)
public:
  explicit XiCellImp(const XI_OBJ& cell);
  ~XiCellImp() override = default;

  int32_t GetRowNumber() const { return cell_.v.cell.row; }
  int32_t GetColumnNumber() const { return cell_.v.cell.column; }
  bool IsRowOutside() const { return cell_.v.cell.row_outside != 0; }
  const XI_OBJ& GetRecord() const { return cell_; }
  //! The list that owns the cell.
  XiControl GetListHandle() const { return XiControl(OfObject(cell_.parent)); }
  //! The list's column at the cell's column number.
  XiControl GetColumn() const;

private:
  XI_OBJ cell_;
};

//! The control of an XI object for the event dispatch: a cell (type 8) becomes a new cell control
//! of its list's column, a row (type 12) a new row control of its list; others their own control.
XiControl XiControlOfObject(XI_OBJ* object);
