// Positions, order columns and sort orders of row groups.
//
// A position names one column of a row group by the index of its access row
// (0: the main one) and the column's index in that row. An order column is a
// position with a direction; a sort order lists order columns, most
// significant first, never two at one position. Views, record caches and
// ranges share these objects by handle: a copied sort order holds the same
// order columns as its source.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiDbArrayPositionImp : public XiImp, public XiPooled<XiDbArrayPositionImp, 50> {
  XI_ROOT_IDENTITY(XiDbArrayPositionImp)
public:
  XiDbArrayPositionImp(int32_t rowIndex, int32_t columnIndex) : rowIndex_(rowIndex), columnIndex_(columnIndex) {}
  ~XiDbArrayPositionImp() override = default;

  int32_t GetRowIndex() const { return rowIndex_; }
  int32_t GetColumnIndex() const { return columnIndex_; }
  bool SamePlace(const XiDbArrayPositionImp& other) const {
    return rowIndex_ == other.rowIndex_ && columnIndex_ == other.columnIndex_;
  }

private:
  int32_t rowIndex_;    //!< the access row in the row group
  int32_t columnIndex_; //!< the column in that access row's current row
};

using XiDbArrayPosition = XiHandle<XiDbArrayPositionImp>;

class XiDbOrderColumnImp : public XiImp, public XiPooled<XiDbOrderColumnImp, 25> {
  XI_ROOT_IDENTITY(XiDbOrderColumnImp)
public:
  XiDbOrderColumnImp(const XiDbArrayPosition& position, bool descending)
      : position_(position), descending_(descending ? 1 : 0) {}
  //! A column at a new position (row index, column index).
  XiDbOrderColumnImp(int32_t rowIndex, int32_t columnIndex, bool descending)
      : XiDbOrderColumnImp(XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, columnIndex)), descending) {}
  ~XiDbOrderColumnImp() override = default;

  const XiDbArrayPosition& GetPosition() const { return position_; }
  bool IsDescending() const { return descending_ != 0; }
  //! The result name of a group column; empty for every other column.
  const XiString& GetName() const { return name_; }
  void SetName(const XiString& name) { name_ = name; }

private:
  XiDbArrayPosition position_;
  uint8_t descending_;
  XiString name_;
};

using XiDbOrderColumn = XiHandle<XiDbOrderColumnImp>;

class XiDbSortOrderImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbSortOrderImp)
public:
  XiDbSortOrderImp() = default;
  //! The other's order columns themselves, in order (shared, not copied).
  XiDbSortOrderImp(const XiDbSortOrderImp& other);
  ~XiDbSortOrderImp() override = default;

  //! Appends unless a column stands at the same position already; the one
  //! there keeps its direction.
  void AddColumn(const XiDbOrderColumn& column);
  //! True when every column of this order agrees, in turn, with the other's
  //! in position and direction; false for an empty handle or a shorter order.
  bool IsPrefixOf(const XiDbSortOrderImp* other) const;
  //! The same columns in the same order with the same directions.
  bool Equals(const XiDbSortOrderImp& other) const;

  int32_t ColumnCount() const { return columns_.Count(); }
  const XiDbOrderColumn& ColumnAt(int32_t index) const { return *columns_.SlotAt(index); }
  XiTypedArrayIter<XiDbOrderColumn> GetColumnIterator() { return XiTypedArrayIter<XiDbOrderColumn>(columns_); }

private:
  XiTypedArray<XiDbOrderColumn> columns_{10};
};

using XiDbSortOrder = XiHandle<XiDbSortOrderImp>;
