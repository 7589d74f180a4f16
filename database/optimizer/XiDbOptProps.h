// What the optimizer knows of a result and what it pays for it.
//
// Logical properties say what a result holds whatever plan makes it: its
// estimated cardinality, the columns it carries (grouped by row-group row),
// the column list it is unique on, the foreign-key relationships it still
// contains and, for a predicate, its selectivity. Physical properties say in
// which order a plan delivers its rows. A cost is one double (-1.0 stands for
// infinity) with the rule for adding the costs of inputs; a context is one
// request of the search: a required order and an upper bound on the cost.
//
// Columns are named by XiDbArrayPositionImp pairs (row index, column index);
// two positions are equal when both numbers are, whichever objects hold them.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "database/model/XiDbSortOrder.h"
#include "database/optimizer/XiDbOptPool.h"

#include <cstdint>

class XiDbForeignKeyImp;
class XiDbIndexImp;
class XiDbKeyImp;
class XiDbRowImp;

//! The rate constants that local costs multiply with cardinalities. The
//! copy and predicate rates are two constants that happen to be equal.
inline constexpr double kCostRowRead = 5e-05;
inline constexpr double kCostRowCopy = 2e-05;
inline constexpr double kCostPredicate = 2e-05;
inline constexpr double kCostAggregateApply = 3e-05;
inline constexpr double kCostCompareMove = 6e-05;
inline constexpr double kCostIndexProbe = 0.001;
inline constexpr double kCostRowIo = 0.03;
inline constexpr double kIndexFanout = 100.0;

//! -1.0: no cardinality estimate, or an infinite cost.
inline constexpr double kOptUnknown = -1.0;

using XiDbOptPositionList = XiTypedArray<XiDbArrayPosition>;

//! x raised to n by repeated squaring over the bits of |n|; 1 / x^|n| for a negative n.
double XiDbOptIntPower(double x, int32_t n);

namespace xidbopt {

//! Both numbers equal (the objects may differ).
inline bool SamePosition(const XiDbArrayPositionImp& a, const XiDbArrayPositionImp& b) { return a.SamePlace(b); }
//! Whether some element of the list names the position.
bool ListHasPosition(const XiDbOptPositionList& list, const XiDbArrayPositionImp& position);
//! Appends every handle of the source (the objects are shared).
template <class Handle>
void AppendAll(XiTypedArray<Handle>& target, const XiTypedArray<Handle>& source) {
  for (int32_t index = 0; index < source.Count(); ++index)
    target.Append(*source.SlotAt(index));
}
//! The same number of positions, equal place by place. Lists of different
//! lengths never compare equal: a join or grouping on fewer columns is
//! another result, and taking it for a duplicate would plan the wrong query.
bool PositionsEqual(const XiDbOptPositionList& a, const XiDbOptPositionList& b);

} // namespace xidbopt

//! A position list that join operators share. An operator never changes its
//! lists once made, so its clone, and a rule's substitute made from a bound
//! join's lists, hold the same list instead of a copy: a search clones join
//! operators by the thousand, and each copy took two blocks off the heap.
class XiDbOptPositionsImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptPositionsImp)
public:
  explicit XiDbOptPositionsImp(const XiDbOptPositionList& positions) { xidbopt::AppendAll(list_, positions); }
  ~XiDbOptPositionsImp() override = default;

  const XiDbOptPositionList& GetList() const { return list_; }

private:
  XiDbOptPositionList list_{10};
};

using XiDbOptPositions = XiHandle<XiDbOptPositionsImp>;

namespace xidbopt {

//! A shared copy of the list; an empty handle for an empty list.
XiDbOptPositions SharePositions(const XiDbOptPositionList& positions);
//! An empty list, never changed.
const XiDbOptPositionList& NoPositions();
//! The shared list; an empty list for an empty handle.
inline const XiDbOptPositionList& PositionsOf(const XiDbOptPositions& positions) {
  return positions ? positions->GetList() : NoPositions();
}

} // namespace xidbopt

//! One column of an order or key.
class XiDbOptKeyAttrImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptKeyAttrImp)
public:
  XiDbOptKeyAttrImp(const XiDbArrayPosition& position, bool descending)
      : position_(position), descending_(descending ? 1 : 0) {}
  ~XiDbOptKeyAttrImp() override = default;

  const XiDbArrayPosition& GetPosition() const { return position_; }
  bool IsDescending() const { return descending_ != 0; }

private:
  XiDbArrayPosition position_;
  uint8_t descending_; //!< 1 descending, 0 ascending
};

using XiDbOptKeyAttr = XiHandle<XiDbOptKeyAttrImp>;
using XiDbOptKeyAttrList = XiTypedArray<XiDbOptKeyAttr>;

//! An ordered list of key attributes: a sort order or a unique key.
class XiDbOptKeyPropImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptKeyPropImp)
public:
  XiDbOptKeyPropImp() = default;
  //! One attribute per field of the index, in its order: a new position
  //! (row index, the field's column) with the field's descending flag.
  XiDbOptKeyPropImp(const XiDbIndexImp& index, int32_t rowIndex);
  //! The same from a key's field list.
  XiDbOptKeyPropImp(const XiDbKeyImp& key, int32_t rowIndex);
  ~XiDbOptKeyPropImp() override = default;

  //! Appends the attribute handle itself (attributes may be shared).
  void Append(const XiDbOptKeyAttr& attr) { attrs_.Append(attr); }
  void AppendAll(const XiDbOptKeyPropImp& other) { xidbopt::AppendAll(attrs_, other.attrs_); }
  //! Equal counts and attribute i at position i, directions not looked at.
  bool MatchesPositions(const XiDbOptPositionList& positions) const;
  //! Every attribute i has, at place i of the other list, one of equal
  //! position and direction (the other list may be longer).
  bool IsPrefixOf(const XiDbOptKeyAttrList& other) const;
  //! Every attribute of the other has its position among this one's.
  bool ContainsAllAttrs(const XiDbOptKeyPropImp& other) const;
  //! Whether some attribute stands at the position.
  bool HasPosition(const XiDbArrayPositionImp& position) const;

  int32_t Count() const { return attrs_.Count(); }
  const XiDbOptKeyAttr& AttrAt(int32_t index) const { return *attrs_.SlotAt(index); }
  const XiDbOptKeyAttrList& GetAttrs() const { return attrs_; }

private:
  XiDbOptKeyAttrList attrs_{10};
};

using XiDbOptKeyProp = XiHandle<XiDbOptKeyPropImp>;

//! A foreign-key relationship between two row-group rows that a result
//! still contains; entry i of one list pairs with entry i of the other.
class XiDbOptForeignKeyPropImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptForeignKeyPropImp)
public:
  XiDbOptForeignKeyPropImp() = default;
  //! Walks the foreign key's fields and, in step, those of key 0 of its
  //! referenced table; the shorter list ends the walk.
  XiDbOptForeignKeyPropImp(const XiDbForeignKeyImp& foreignKey, int32_t referencingRow, int32_t referencedRow);
  ~XiDbOptForeignKeyPropImp() override = default;

  //! Membership only: every referencing position is in a, every referenced one in b.
  bool IsCoveredBy(const XiDbOptPositionList& a, const XiDbOptPositionList& b) const;

  const XiDbOptKeyAttrList& GetReferencingAttrs() const { return referencing_; }
  const XiDbOptKeyAttrList& GetReferencedAttrs() const { return referenced_; }
  void AddPair(const XiDbOptKeyAttr& referencing, const XiDbOptKeyAttr& referenced) {
    referencing_.Append(referencing);
    referenced_.Append(referenced);
  }

private:
  XiDbOptKeyAttrList referencing_{10}; //!< positions in the referencing row
  XiDbOptKeyAttrList referenced_{10};  //!< positions in the referenced row
};

using XiDbOptForeignKeyProp = XiHandle<XiDbOptForeignKeyPropImp>;

//! The columns of one row-group row that a result carries; the first
//! position's row index names the row.
class XiDbOptLogicalRowImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptLogicalRowImp)
public:
  XiDbOptLogicalRowImp() = default;
  ~XiDbOptLogicalRowImp() override = default;

  void Append(const XiDbArrayPosition& position) { positions_.Append(position); }
  //! False for an empty row or another row index; else whether some
  //! position has the column index.
  bool Contains(const XiDbArrayPositionImp& position) const;

  const XiDbOptPositionList& GetPositions() const { return positions_; }
  //! The row index of the first position; -1 for an empty row.
  int32_t GetRowIndex() const { return positions_.Count() > 0 ? (*positions_.SlotAt(0))->GetRowIndex() : -1; }

private:
  XiDbOptPositionList positions_{10};
};

using XiDbOptLogicalRow = XiHandle<XiDbOptLogicalRowImp>;

class XiDbOptLogicalPropImp;
using XiDbOptLogicalProp = XiHandle<XiDbOptLogicalPropImp>;
using XiDbOptLogicalPropList = XiTypedArray<XiDbOptLogicalProp>;

//! The logical properties of a result or of a predicate.
class XiDbOptLogicalPropImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptLogicalPropImp)
public:
  XiDbOptLogicalPropImp(double cardinality, double selectivity)
      : cardinality_(cardinality), selectivity_(selectivity) {}
  ~XiDbOptLogicalPropImp() override = default;

  double GetCardinality() const { return cardinality_; }
  double GetSelectivity() const { return selectivity_; }
  const XiDbOptKeyProp& GetKey() const { return key_; }
  void SetKey(const XiDbOptKeyProp& key) { key_ = key; }
  void AddForeignKey(const XiDbOptForeignKeyProp& foreignKey) { foreignKeys_.Append(foreignKey); }
  //! Element i, or an empty handle at and beyond the count.
  XiDbOptForeignKeyProp GetForeignKeyAt(int32_t index) const;
  int32_t ForeignKeyCount() const { return foreignKeys_.Count(); }
  const XiTypedArray<XiDbOptForeignKeyProp>& GetForeignKeys() const { return foreignKeys_; }
  void AddRow(const XiDbOptLogicalRow& row) { rows_.Append(row); }
  //! One logical row with a new position (row index, i) per column i of the row.
  void AddTableRow(const XiDbRowImp& row, int32_t rowIndex);
  //! Appends the handles of all the other's rows.
  void AppendRows(const XiDbOptLogicalPropImp& other) { xidbopt::AppendAll(rows_, other.rows_); }
  //! New properties: the same figures, key and foreign keys, and rows
  //! holding only the listed positions, grouped as they come.
  XiDbOptLogicalProp Project(const XiDbOptPositionList& positions) const;
  //! Every attribute's position is in some row; an empty key is covered.
  bool CoversKey(const XiDbOptKeyPropImp& key) const;
  bool HasPosition(const XiDbArrayPositionImp& position) const;

  int32_t RowCount() const { return rows_.Count(); }
  const XiDbOptLogicalRow& RowAt(int32_t index) const { return *rows_.SlotAt(index); }

private:
  double cardinality_;  //!< -1.0: no estimate
  XiDbOptKeyProp key_;  //!< may be empty
  XiTypedArray<XiDbOptForeignKeyProp> foreignKeys_{10};
  XiTypedArray<XiDbOptLogicalRow> rows_{10};
  double selectivity_;  //!< of a predicate; 0.0 for relations
};

//! A required or delivered row order.
class XiDbOptPhysicalPropImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptPhysicalPropImp)
public:
  static constexpr int32_t kAnyOrder = 0;
  static constexpr int32_t kSorted = 2;

  //! No order (kind 0).
  XiDbOptPhysicalPropImp() = default;
  //! A new key property from the index at the row index.
  XiDbOptPhysicalPropImp(const XiDbIndexImp& index, int32_t rowIndex, int32_t kind);
  //! Shares the key property.
  XiDbOptPhysicalPropImp(const XiDbOptKeyProp& order, int32_t kind) : order_(order), kind_(kind) {}
  ~XiDbOptPhysicalPropImp() override = default;

  //! Asked of a required property: both unordered; or both sorted and this
  //! order a prefix of the delivered one.
  bool IsSatisfiedBy(const XiDbOptPhysicalPropImp& delivered) const;
  //! The same kind and, when sorted, the same attributes (position and
  //! direction) in the same number: the winner test of the memo.
  bool Equals(const XiDbOptPhysicalPropImp& other) const;

  const XiDbOptKeyProp& GetOrder() const { return order_; }
  int32_t GetKind() const { return kind_; }

private:
  XiDbOptKeyProp order_; //!< empty with kind 0
  int32_t kind_ = kAnyOrder;
};

using XiDbOptPhysicalProp = XiHandle<XiDbOptPhysicalPropImp>;

class XiDbOptCostImp;
using XiDbOptCost = XiHandle<XiDbOptCostImp>;
using XiDbOptCostList = XiTypedArray<XiDbOptCost>;

//! The cost of a plan or of one operator.
class XiDbOptCostImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptCostImp)
public:
  explicit XiDbOptCostImp(double value, bool perOuterRow = false)
      : value_(value), perOuterRow_(perOuterRow ? 1 : 0) {}
  ~XiDbOptCostImp() override = default;

  double GetValue() const { return value_; }
  bool IsPerOuterRow() const { return perOuterRow_ != 0; }
  //! -1, 0 or 1, -1.0 being infinite; exact, without tolerance.
  int32_t Compare(const XiDbOptCostImp& other) const;
  //! This cost becomes local plus the inputs (inputs after the first times
  //! the outer cardinality when the local cost is per outer row); any
  //! infinite part makes it infinite. The own flag does not change.
  void SetTotal(const XiDbOptCostImp& local, const XiDbOptCostList& inputs, double outerCardinality);

private:
  double value_;         //!< -1.0: infinite
  uint8_t perOuterRow_;  //!< inputs after the first run once per row of the first
};

//! One request of the search: the order wanted and the most a plan may cost.
class XiDbOptContextImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptContextImp)
public:
  XiDbOptContextImp(const XiDbOptPhysicalProp& required, const XiDbOptCost& upperBound, bool done)
      : required_(required), upperBound_(upperBound), done_(done ? 1 : 0) {}
  ~XiDbOptContextImp() override = default;

  const XiDbOptPhysicalProp& GetRequired() const { return required_; }
  const XiDbOptCost& GetUpperBound() const { return upperBound_; }
  void SetUpperBound(const XiDbOptCost& bound) { upperBound_ = bound; }
  bool IsDone() const { return done_ != 0; }
  void SetDone(bool flag) { done_ = flag ? 1 : 0; }

private:
  XiDbOptPhysicalProp required_;
  XiDbOptCost upperBound_;
  uint8_t done_;
};

using XiDbOptContext = XiHandle<XiDbOptContextImp>;
