// The key range of one table index that a selection's predicate allows.
//
// For every index column a lower and an upper bound value (an empty handle:
// no bound). The range column is the latest index column an accepted
// comparison has bound; the inclusive flags describe it alone. A usable range
// has equal bounds (equalities) on every column before the range column, one
// or both bounds on the range column and none after it:
//
//   index (a, b, c)    a == 1     b > 5, b <= 9    c
//   lower              1          5 (exclusive)    -
//   upper              1          9 (inclusive)    -
//                                 ^ range column 1
//
// Comparisons are absorbed one at a time; one that cannot be used for the
// index (its column is not in it, lies before the range column, or
// contradicts the bounds held) is refused and leaves the bounds as they were.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiValue.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbSortOrder.h"
#include "database/optimizer/XiDbOptPool.h"

#include <cstdint>
#include <utility>
#include <vector>

class XiDbOptPlanIndexImp;
using XiDbOptPlanIndex = XiHandle<XiDbOptPlanIndexImp>;

//! The constants of a kept search, each with the constant a query of the
//! same shape puts in its place, and likewise its aggregate lists and group
//! orders: the plan of the kept search is built with the query's constants,
//! and its aggregates with the query's own (they read the query's rows and
//! name its result columns). While a Scope is alive, the plan being built on
//! this thread reads them through Current().
class XiDbOptValueMap {
public:
  void Add(const XiValue& kept, const XiValue& now) { pairs_.emplace_back(kept.Get(), now); }
  void AddAggregates(const XiDbAggregateList& kept, const XiDbAggregateList& now) {
    aggregates_.emplace_back(kept.Get(), now);
  }
  void AddGroupOrder(const XiDbSortOrder& kept, const XiDbSortOrder& now) { orders_.emplace_back(kept.Get(), now); }
  void Clear();
  bool IsEmpty() const { return pairs_.empty() && aggregates_.empty() && orders_.empty(); }
  //! The constant in the value's place; the value itself where none is put.
  const XiValue& Map(const XiValue& value) const;
  //! The aggregate list in the list's place; the list itself where none is put.
  const XiDbAggregateList& MapAggregates(const XiDbAggregateList& aggregates) const;
  //! The group order in the order's place; the order itself where none is put.
  const XiDbSortOrder& MapGroupOrder(const XiDbSortOrder& order) const;

  //! The map of the plan being built on this thread; null when none is.
  static const XiDbOptValueMap* Current();
  //! Makes the map current for its lifetime (an empty one changes nothing).
  class Scope {
  public:
    explicit Scope(const XiDbOptValueMap* values);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    const XiDbOptValueMap* previous_;
  };

private:
  std::vector<std::pair<const XiValueImp*, XiValue>> pairs_; //!< by the kept constant's identity
  std::vector<std::pair<const XiDbAggregateListImp*, XiDbAggregateList>> aggregates_; //!< by the kept list's identity
  std::vector<std::pair<const XiDbSortOrderImp*, XiDbSortOrder>> orders_;             //!< by the kept order's identity
};

class XiDbOptPlanIndexImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptPlanIndexImp)
public:
  //! No bounds on any of the index's columns; no range column.
  explicit XiDbOptPlanIndexImp(const XiDbIndex& index);
  ~XiDbOptPlanIndexImp() override = default;

  //! Narrows the range by "column op value" (operator codes 18 to 22 narrow;
  //! other codes are accepted and change nothing). False when the comparison
  //! cannot be used for this index.
  bool AddBound(int32_t opCode, const XiDbArrayPositionImp& position, const XiValue& value);
  //! A range column, and an equality on every column before it.
  bool IsUsable() const;
  //! This range column lies later than the other's.
  bool BindsMoreThan(const XiDbOptPlanIndexImp& other) const { return rangeColumn_ > other.rangeColumn_; }

  const XiDbIndex& GetIndex() const { return tableIndex_; }
  int32_t ColumnCount() const { return lower_.Count(); }
  //! The bounds of column i; empty: none.
  const XiValue& LowerAt(int32_t column) const { return *lower_.SlotAt(column); }
  const XiValue& UpperAt(int32_t column) const { return *upper_.SlotAt(column); }
  bool IsLowerInclusive() const { return lowerInclusive_ != 0; }
  bool IsUpperInclusive() const { return upperInclusive_ != 0; }
  int32_t GetRangeColumn() const { return rangeColumn_; }
  //! The same range with every bound read through the map: a kept search's
  //! range for the constants of a query of the same shape.
  XiDbOptPlanIndex Mapped(const XiDbOptValueMap& values) const;

private:
  //! The index column of the position's column index; -1 when none.
  int32_t FindColumn(const XiDbArrayPositionImp& position) const;
  bool AddUpper(int32_t column, const XiValue& value, bool inclusive);
  bool AddLower(int32_t column, const XiValue& value, bool inclusive);
  bool AddEqual(int32_t column, const XiValue& value);

  XiDbIndex tableIndex_;
  XiTypedArray<XiValue> lower_{10};
  XiTypedArray<XiValue> upper_{10};
  uint8_t lowerInclusive_ = 0;
  uint8_t upperInclusive_ = 0;
  int32_t rangeColumn_ = -1;
};

