// Logical operators: what a query computes, without an access method.
//
//   Get               arity 0  read one table of the query's row group
//   EqJoin            arity 2  equi-join on pairs of columns (kind 0 keeps every
//                              left row, 1 every right row, 2 inner)
//   Select            arity 2  input 0 the relation, input 1 the predicate item
//   Project           arity 1  keep the listed columns
//   RemoveDuplicates  arity 1
//   Aggregate         arity 1  group on an order's columns and aggregate
//
// Each derives its result's logical properties (cardinality, columns, key,
// foreign keys) from its inputs', states the local cost of its usual
// implementation for the memo's first estimate and writes one trace line.
// Table facts come from the object model's table: its record count (-1 when
// not known), its indexes (the first gives the key) and its foreign keys.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbTable.h"
#include "database/optimizer/XiDbOptOp.h"

#include <cstdint>

//! Aggregate function codes.
enum class XiDbOptAggregateFunction : int32_t { Sum = 0, Avg = 1, Min = 2, Max = 3, Count = 4 };

//! The number of aggregates of the list; 0 for an empty handle.
int32_t XiDbOptAggregateCount(const XiDbAggregateList& aggregates);
//! "Group(" with "%d,%d " per grouping column and ") " (nothing without
//! grouping), then "%s(%s) " per aggregate: its function and its argument's text.
XiString XiDbOptAggregateText(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates);
//! "SUM", "AVG", "MIN", "MAX", "COUNT"; empty for any other code.
const char* XiDbOptAggregateName(int32_t functionCode);

class XiDbOptGetOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptGetOpImp, XiDbOptLogicalOpImp)
public:
  //! For rule patterns: no table; the row index is never read.
  XiDbOptGetOpImp() : XiDbOptLogicalOpImp(0) {}
  XiDbOptGetOpImp(const XiDbTable& table, int32_t rowIndex, const XiDbRowGroup& rowGroup)
      : XiDbOptGetOpImp(table, rowIndex, rowGroup.Get()) {}
  XiDbOptGetOpImp(const XiDbTable& table, int32_t rowIndex, const XiDbRowGroupImp* rowGroup)
      : XiDbOptLogicalOpImp(0), table_(table), rowIndex_(rowIndex), rowGroup_(rowGroup) {}
  ~XiDbOptGetOpImp() override = default;

  uint32_t GetHash() const override { return XiDbOptHash(static_cast<uint32_t>(rowIndex_), 83); }
  XiDbOptOp Clone() const override;
  //! The same row index.
  bool Equals(const XiDbOptOpImp& other) const override;
  bool ReadsRow(int32_t rowIndex) const override { return rowIndex == rowIndex_; }
  //! The record count (0 when not known), the access row's columns, the
  //! first index as key, and one foreign-key property per foreign key and
  //! access row of its referenced table.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! own x (row read + row I/O).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sGet[%s,%d]".
  void Trace(int32_t level) const override;

  const XiDbTable& GetTable() const { return table_; }
  int32_t GetRowIndex() const { return rowIndex_; }
  const XiDbRowGroupImp* GetRowGroup() const { return rowGroup_; }

private:
  XiDbTable table_;
  int32_t rowIndex_ = 0;
  //! Not counted: read only while the search runs, which the query's group outlives, so that a
  //! search kept for later opens does not keep the group.
  const XiDbRowGroupImp* rowGroup_ = nullptr;
};

class XiDbOptEqJoinOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptEqJoinOpImp, XiDbOptLogicalOpImp)
public:
  static constexpr int32_t kKeepLeft = 0;
  static constexpr int32_t kKeepRight = 1;
  static constexpr int32_t kInner = 2;

  XiDbOptEqJoinOpImp() : XiDbOptLogicalOpImp(2) {}
  //! Copies both lists; element i of each forms one equality. A condition,
  //! when given, is a further test of each pair that meets the equalities,
  //! evaluated over the pair's values in the row group: only a pair for
  //! which it holds is a match, so a row that a join keeps without a
  //! partner comes once, with a null other side, when it holds for none.
  XiDbOptEqJoinOpImp(const XiDbOptPositionList& leftColumns, const XiDbOptPositionList& rightColumns,
                     int32_t joinKind, const XiExpr& condition = XiExpr());
  //! The same over lists held already: shared, not copied.
  XiDbOptEqJoinOpImp(const XiDbOptPositions& leftColumns, const XiDbOptPositions& rightColumns, int32_t joinKind,
                     const XiExpr& condition = XiExpr())
      : XiDbOptLogicalOpImp(2), joinKind_(joinKind), condition_(condition), leftColumns_(leftColumns),
        rightColumns_(rightColumns) {}
  //! Shares the other's lists.
  XiDbOptEqJoinOpImp(const XiDbOptEqJoinOpImp& other)
      : XiDbOptEqJoinOpImp(other.leftColumns_, other.rightColumns_, other.joinKind_, other.condition_) {}
  ~XiDbOptEqJoinOpImp() override = default;

  uint32_t GetHash() const override { return 97; }
  XiDbOptOp Clone() const override;
  //! The same kind, both lists equal, length included, and the same condition object.
  bool Equals(const XiDbOptOpImp& other) const override;
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! L x R x predicate + own x row copy, input 1 costed per row of input 0.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sEqJoin[%s]" with "(%d,%d)=(%d,%d) " per equality, then the condition's text after " ON ".
  void Trace(int32_t level) const override;

  int32_t GetJoinKind() const { return joinKind_; }
  const XiDbOptPositionList& GetLeftColumns() const { return xidbopt::PositionsOf(leftColumns_); }
  const XiDbOptPositionList& GetRightColumns() const { return xidbopt::PositionsOf(rightColumns_); }
  //! The lists themselves, for an operator made from this one to share.
  const XiDbOptPositions& GetSharedLeftColumns() const { return leftColumns_; }
  const XiDbOptPositions& GetSharedRightColumns() const { return rightColumns_; }
  //! The further test of the pairs; empty when the equalities alone decide.
  const XiExpr& GetCondition() const { return condition_; }

private:
  int32_t joinKind_ = kInner;
  XiExpr condition_;
  XiDbOptPositions leftColumns_; //!< empty: no equality
  XiDbOptPositions rightColumns_;
};

class XiDbOptSelectOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptSelectOpImp, XiDbOptLogicalOpImp)
public:
  XiDbOptSelectOpImp() : XiDbOptLogicalOpImp(2) {}
  ~XiDbOptSelectOpImp() override = default;

  uint32_t GetHash() const override { return 103; }
  XiDbOptOp Clone() const override;
  //! ceil(input x the predicate's selectivity); the input's rows, key and foreign keys.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! input x (predicate + row I/O).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sSelect[]".
  void Trace(int32_t level) const override;
};

class XiDbOptProjectOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptProjectOpImp, XiDbOptLogicalOpImp)
public:
  XiDbOptProjectOpImp() : XiDbOptLogicalOpImp(1) {}
  explicit XiDbOptProjectOpImp(const XiDbOptPositionList& columns);
  ~XiDbOptProjectOpImp() override = default;

  uint32_t GetHash() const override { return 109; }
  XiDbOptOp Clone() const override;
  bool Equals(const XiDbOptOpImp& other) const override;
  //! The input's properties projected onto the columns.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! own x row copy.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sProject[%s]" with "(%d,%d)" per column.
  void Trace(int32_t level) const override;

  const XiDbOptPositionList& GetColumns() const { return columns_; }

private:
  XiDbOptPositionList columns_{10};
};

class XiDbOptRemoveDuplicatesOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptRemoveDuplicatesOpImp, XiDbOptLogicalOpImp)
public:
  XiDbOptRemoveDuplicatesOpImp() : XiDbOptLogicalOpImp(1) {}
  ~XiDbOptRemoveDuplicatesOpImp() override = default;

  uint32_t GetHash() const override { return 127; }
  XiDbOptOp Clone() const override;
  //! The input's property object itself (the two groups share it).
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! input x compare-move.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sRemoveDuplicates[]".
  void Trace(int32_t level) const override;
};

class XiDbOptAggregateOpImp : public XiDbOptLogicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptAggregateOpImp, XiDbOptLogicalOpImp)
public:
  XiDbOptAggregateOpImp() : XiDbOptLogicalOpImp(1) {}
  //! Collects the columns the aggregates' arguments read: every variable
  //! node, depth first, resolved as a column name of the row group (a
  //! column read twice is listed twice).
  XiDbOptAggregateOpImp(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates,
                        const XiDbRowGroup& rowGroup);
  XiDbOptAggregateOpImp(const XiDbOptAggregateOpImp& other);
  ~XiDbOptAggregateOpImp() override = default;

  uint32_t GetHash() const override { return 137; }
  XiDbOptOp Clone() const override;
  //! The same aggregate list object and the same group columns.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! input x 0.7 rows over the grouping columns; keyed on the input's key
  //! when the grouping keeps it, else on the grouping columns.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! input x (aggregates x aggregate-apply + compare-move) + own x row read.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! "%sAggregate[%s]": "Group(" with "%d,%d " per column and ") ", then "%s(%s) " per aggregate.
  void Trace(int32_t level) const override;

  const XiDbSortOrder& GetGroupOrder() const { return groupOrder_; }
  const XiDbOptPositionList& GetAggregateColumns() const { return aggregateColumns_; }
  const XiDbAggregateList& GetAggregates() const { return aggregates_; }

private:
  void CollectColumns(const XiExpr& expression, XiDbRowGroupImp& rowGroup);
  //! The positions of the grouping columns, in order.
  void GroupColumns(XiDbOptPositionList& columns) const;

  XiDbSortOrder groupOrder_; //!< empty: no grouping
  XiDbOptPositionList aggregateColumns_{10};
  XiDbAggregateList aggregates_;
};
