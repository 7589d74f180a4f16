// Physical operators: the access methods and algorithms the search chooses
// among, each costed, stating the order it delivers and what it asks of its
// inputs, and building its execution pipe once the search is over.
//
//   FileScan          arity 0  every record of a table through one of its indexes
//   IndexedFilter     arity 0  the records of a table inside a plan index's range
//   Filter            arity 2  input 0 the relation, input 1 the predicate item
//   QSort             arity 1  the enforcer of a required order: sorts in memory
//   PhysicalProject   arity 1  keeps the listed columns (no pipe of its own)
//   HashDuplicates    arity 1  duplicate removal (no pipe: none exists to build)
//   LoopsJoin         arity 2  nested loops, input 1 read once per row of input 0
//   MergeJoin         arity 2  both inputs sorted on their join columns, walked side by side
//   LoopsIndexJoin    arity 1  the outer input's join values probed in an index
//                              of the inner table, which is no input of its own
//   MemoryAggregate   arity 1  groups and aggregates in memory
//   StreamAggregate   arity 1  the same groups from an input sorted on the group
//                              columns, one group at a time (numbers and other
//                              values that are no text only)
//
// Pass-through with cover test: a required order passes to the input, and is
// possible only when the input carries every column of it.
//
// An input's pipe: the operator asks its own input requirement again, takes
// the input group's winner for it and has the winner's plan build its pipe.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbTable.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/optimizer/XiDbOptPlanIndex.h"

#include <cstdint>

namespace xidbopt {

//! The order of the table's index `indexNumber` at the row index (kind 2);
//! empty when the table has no such index.
XiDbOptPhysicalProp IndexOrder(const XiDbTableImp& table, int32_t indexNumber, int32_t rowIndex);
//! The required property when the input carries every column of its order
//! (or no order is asked); else empty with possible false.
XiDbOptPhysicalProp PassThrough(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                bool& possible);
//! The pipe of input `input` built from its group's winner for what the
//! operator requires of it; empty when the group has no such plan.
XiDbPipe InputPipe(const XiDbOptOpImp& op, XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                   const XiDbOptGroupList& inputs, int32_t input);
//! One ascending order column per position, in order.
XiDbSortOrder AscendingOrder(const XiDbOptPositionList& positions);

} // namespace xidbopt

class XiDbOptFileScanOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptFileScanOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptFileScanOpImp(const XiDbTable& table, int32_t rowIndex, int32_t indexNumber)
      : XiDbOptPhysicalOpImp(0), table_(table), rowIndex_(rowIndex), indexNumber_(indexNumber) {}
  ~XiDbOptFileScanOpImp() override = default;

  uint32_t GetHash() const override;
  XiDbOptOp Clone() const override;
  //! The same table object and index number.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! own x (row read + row I/O).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  XiDbOptPhysicalProp GetDeliveredOrder() const override;
  //! An index scan of a file-database table; empty for any other table.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sFileScan[%s,%d,%s]".
  void Trace(int32_t level) const override;

  const XiDbTable& GetTable() const { return table_; }
  int32_t GetRowIndex() const { return rowIndex_; }
  int32_t GetIndexNumber() const { return indexNumber_; }

private:
  XiDbTable table_;
  int32_t rowIndex_;
  int32_t indexNumber_; //!< which of the table's indexes is read, 0 the first
};

class XiDbOptIndexedFilterOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptIndexedFilterOpImp, XiDbOptPhysicalOpImp)
public:
  //! For rule substitute patterns: no table.
  XiDbOptIndexedFilterOpImp() : XiDbOptPhysicalOpImp(0) {}
  XiDbOptIndexedFilterOpImp(const XiDbTable& table, int32_t rowIndex, const XiDbOptPlanIndex& planIndex)
      : XiDbOptPhysicalOpImp(0), table_(table), rowIndex_(rowIndex), planIndex_(planIndex) {}
  ~XiDbOptIndexedFilterOpImp() override = default;

  uint32_t GetHash() const override { return XiDbOptHash(static_cast<uint32_t>(rowIndex_), 211); }
  XiDbOptOp Clone() const override;
  //! own x (predicate + row I/O).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! The order of the plan index's index.
  XiDbOptPhysicalProp GetDeliveredOrder() const override;
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sIndexedFilter[%s,%d]".
  void Trace(int32_t level) const override;

  const XiDbTable& GetTable() const { return table_; }
  int32_t GetRowIndex() const { return rowIndex_; }
  const XiDbOptPlanIndex& GetPlanIndex() const { return planIndex_; }

private:
  XiDbTable table_;
  int32_t rowIndex_ = 0;
  XiDbOptPlanIndex planIndex_;
};

class XiDbOptFilterOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptFilterOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptFilterOpImp() : XiDbOptPhysicalOpImp(2) {}
  ~XiDbOptFilterOpImp() override = default;

  uint32_t GetHash() const override { return 197; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptFilterOpImp()); }
  //! input x (predicate + row I/O).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Input 0 pass-through with cover test; the predicate in any order.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! A filter pipe over input 0's pipe with the predicate's expression.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sFilter[]".
  void Trace(int32_t level) const override;
};

class XiDbOptQSortOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptQSortOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptQSortOpImp() : XiDbOptPhysicalOpImp(1) {}
  ~XiDbOptQSortOpImp() override = default;

  uint32_t GetHash() const override { return 227; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptQSortOpImp()); }
  //! 2 n log2 n x compare-move, n the own cardinality raised to 1.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Impossible without an order; else the cover test, and any order of the input.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! A memory sort on the required order, then the input's key columns not in it.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sSort[]".
  void Trace(int32_t level) const override;
};

class XiDbOptPhysicalProjectOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptPhysicalProjectOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptPhysicalProjectOpImp() : XiDbOptPhysicalOpImp(1) {}
  //! A list of its own holding the same position objects, in order.
  explicit XiDbOptPhysicalProjectOpImp(const XiDbOptPositionList& columns);
  ~XiDbOptPhysicalProjectOpImp() override = default;

  uint32_t GetHash() const override { return 191; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptPhysicalProjectOpImp(columns_)); }
  //! The same columns, place by place.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! own x row copy.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Pass-through with cover test.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! The input's pipe.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sProject[%s]" with "(%d,%d)" per column.
  void Trace(int32_t level) const override;

  const XiDbOptPositionList& GetColumns() const { return columns_; }

private:
  XiDbOptPositionList columns_{10};
};

class XiDbOptHashDuplicatesOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptHashDuplicatesOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptHashDuplicatesOpImp() : XiDbOptPhysicalOpImp(1) {}
  ~XiDbOptHashDuplicatesOpImp() override = default;

  uint32_t GetHash() const override { return 233; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptHashDuplicatesOpImp()); }
  //! input x compare-move.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! The required property itself, always possible.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! "%sHashDuplicates[]".
  void Trace(int32_t level) const override;
};

//! What the loops join and the merge join share: two inputs joined on
//! equalities (element i of each column list forms one) of one join kind.
class XiDbOptEqualityJoinOpImp : public XiDbOptPhysicalOpImp {
public:
  //! The same kind, both lists equal and the same condition object; `other` is of this operator's class.
  bool Equals(const XiDbOptOpImp& other) const override;

  int32_t GetJoinKind() const { return joinKind_; }
  const XiDbOptPositionList& GetLeftColumns() const { return xidbopt::PositionsOf(leftColumns_); }
  const XiDbOptPositionList& GetRightColumns() const { return xidbopt::PositionsOf(rightColumns_); }
  //! The logical join's further test of the pairs; empty when the equalities alone decide.
  const XiExpr& GetCondition() const { return condition_; }

protected:
  XiDbOptEqualityJoinOpImp() : XiDbOptPhysicalOpImp(2) {}
  //! Shares both lists.
  XiDbOptEqualityJoinOpImp(const XiDbOptPositions& leftColumns, const XiDbOptPositions& rightColumns,
                           int32_t joinKind, const XiExpr& condition)
      : XiDbOptPhysicalOpImp(2), joinKind_(joinKind), leftColumns_(leftColumns), rightColumns_(rightColumns),
        condition_(condition) {}
  //! A `JoinPipe` over both inputs' pipes; for kind 1 the right input is the
  //! outer one. The pipe tests each pair with the condition over the row
  //! group. Empty when either input has no pipe.
  template <class JoinPipe>
  XiDbPipe CreateJoinPipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                          const XiDbOptGroupList& inputs) const;

  int32_t joinKind_ = XiDbOptEqJoinOpImp::kInner;
  XiDbOptPositions leftColumns_; //!< empty: no equality
  XiDbOptPositions rightColumns_;
  XiExpr condition_;
};

class XiDbOptLoopsJoinOpImp : public XiDbOptEqualityJoinOpImp {
  XI_CHAINED_IDENTITY(XiDbOptLoopsJoinOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptLoopsJoinOpImp() = default;
  //! Copies both lists; element i of each forms one equality. With groups the
  //! right input is an aggregate that the aggregate rule moved below the
  //! join: its records hold the group columns at their places in the group
  //! order, and the join delivers them alone, in no order.
  XiDbOptLoopsJoinOpImp(const XiDbOptPositionList& leftColumns, const XiDbOptPositionList& rightColumns,
                        int32_t joinKind, bool groups = false, const XiExpr& condition = XiExpr())
      : XiDbOptLoopsJoinOpImp(xidbopt::SharePositions(leftColumns), xidbopt::SharePositions(rightColumns), joinKind,
                              groups, condition) {}
  //! The same over lists held already: shared, not copied.
  XiDbOptLoopsJoinOpImp(const XiDbOptPositions& leftColumns, const XiDbOptPositions& rightColumns, int32_t joinKind,
                        bool groups = false, const XiExpr& condition = XiExpr())
      : XiDbOptEqualityJoinOpImp(leftColumns, rightColumns, joinKind, condition), groups_(groups ? 1 : 0) {}
  ~XiDbOptLoopsJoinOpImp() override = default;

  uint32_t GetHash() const override { return 157; }
  XiDbOptOp Clone() const override;
  //! L x R x predicate + own x row copy, input 1 charged once per row of input 0.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Input 0 pass-through with cover test, except that a join keeping the
  //! right input's rows delivers no order; input 1 in any order.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! A loops-join pipe; for kind 1 the right input is the outer one.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sLoopsJoin[%s]" with "(%d,%d)=(%d,%d) " per equality, then the condition's text after " ON ".
  void Trace(int32_t level) const override;

private:
  uint8_t groups_ = 0;
};

class XiDbOptMergeJoinOpImp : public XiDbOptEqualityJoinOpImp {
  XI_CHAINED_IDENTITY(XiDbOptMergeJoinOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptMergeJoinOpImp() = default;
  //! Copies both lists once, into lists its clones share; element i of each forms one equality.
  XiDbOptMergeJoinOpImp(const XiDbOptPositionList& leftColumns, const XiDbOptPositionList& rightColumns,
                        int32_t joinKind, const XiExpr& condition = XiExpr())
      : XiDbOptMergeJoinOpImp(xidbopt::SharePositions(leftColumns), xidbopt::SharePositions(rightColumns), joinKind,
                              condition) {}
  //! The same over lists held already: shared, not copied.
  XiDbOptMergeJoinOpImp(const XiDbOptPositions& leftColumns, const XiDbOptPositions& rightColumns, int32_t joinKind,
                        const XiExpr& condition = XiExpr())
      : XiDbOptEqualityJoinOpImp(leftColumns, rightColumns, joinKind, condition) {}
  ~XiDbOptMergeJoinOpImp() override = default;

  uint32_t GetHash() const override { return 179; }
  XiDbOptOp Clone() const override;
  //! (L + R) x predicate + own x row copy.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Ascending on the left join columns, then on the right ones.
  XiDbOptPhysicalProp GetDeliveredOrder() const override;
  //! Each input sorted ascending on its own join columns. A required order
  //! is met only when it is ascending on exactly the join columns of the
  //! input whose order reaches the output: the outer one's (the right input
  //! for kind 1, else the left), or either side's for an inner join.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! A merge-join pipe; for kind 1 the right input is the outer one.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sMergeJoin[%s]" with "(%d,%d)=(%d,%d) " per equality, then the condition's text after " ON ".
  void Trace(int32_t level) const override;
};

class XiDbOptLoopsIndexJoinOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptLoopsIndexJoinOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptLoopsIndexJoinOpImp() : XiDbOptPhysicalOpImp(1) {}
  //! Copies both lists; the table and the index are shared. The condition
  //! is the logical join's further test of each pair.
  XiDbOptLoopsIndexJoinOpImp(const XiDbTable& table, int32_t rowIndex, const XiDbIndex& index,
                             const XiDbOptPositionList& leftColumns, const XiDbOptPositionList& rightColumns,
                             bool outerJoin, const XiExpr& condition = XiExpr())
      : XiDbOptLoopsIndexJoinOpImp(table, rowIndex, index, xidbopt::SharePositions(leftColumns),
                                   xidbopt::SharePositions(rightColumns), outerJoin, condition) {}
  //! The same over lists held already: shared, not copied.
  XiDbOptLoopsIndexJoinOpImp(const XiDbTable& table, int32_t rowIndex, const XiDbIndex& index,
                             const XiDbOptPositions& leftColumns, const XiDbOptPositions& rightColumns,
                             bool outerJoin, const XiExpr& condition = XiExpr());
  ~XiDbOptLoopsIndexJoinOpImp() override = default;

  uint32_t GetHash() const override { return XiDbOptHash(static_cast<uint32_t>(rowIndex_), 167); }
  XiDbOptOp Clone() const override;
  //! Both lists equal, the same table object, index object and condition object.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! own x (row read + row copy) + outer x index probe + (P + T) x row I/O,
  //! T the inner table's records (at most own), P its index pages (at most outer).
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Pass-through with cover test: the output comes in the outer input's order.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  //! An index-join pipe probing the inner table; empty for a table of another kind.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sLoopsIndexJoin[%s,%s,%d]": the join list, the inner table's name, the row index, then the
  //! condition's text after " ON ".
  void Trace(int32_t level) const override;

  bool IsOuterJoin() const { return outerJoin_ != 0; }
  const XiDbTable& GetTable() const { return table_; }
  const XiDbIndex& GetIndex() const { return index_; }
  int32_t GetRowIndex() const { return rowIndex_; }
  const XiDbOptPositionList& GetLeftColumns() const { return xidbopt::PositionsOf(leftColumns_); }
  const XiDbOptPositionList& GetRightColumns() const { return xidbopt::PositionsOf(rightColumns_); }
  const XiExpr& GetCondition() const { return condition_; }

private:
  uint8_t outerJoin_ = 0; //!< every outer row is part of the result
  XiDbTable table_;       //!< the inner table
  XiDbIndex index_;       //!< the inner table's index that is probed
  int32_t rowIndex_ = 0;  //!< the inner table's place in the row group
  XiDbOptPositions leftColumns_; //!< empty: no equality
  XiDbOptPositions rightColumns_;
  XiExpr condition_; //!< the further test of each pair
};

class XiDbOptMemoryAggregateOpImp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(XiDbOptMemoryAggregateOpImp, XiDbOptPhysicalOpImp)
public:
  XiDbOptMemoryAggregateOpImp() : XiDbOptPhysicalOpImp(1) {}
  //! Shares both objects.
  XiDbOptMemoryAggregateOpImp(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates)
      : XiDbOptPhysicalOpImp(1), groupOrder_(groupOrder), aggregates_(aggregates) {}
  ~XiDbOptMemoryAggregateOpImp() override = default;

  uint32_t GetHash() const override { return 241; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptMemoryAggregateOpImp(groupOrder_, aggregates_)); }
  //! input x (aggregates x aggregate-apply + compare-move) + own x row read.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! Ascending on the grouping columns, at their places in the result (row index 0, column i).
  XiDbOptPhysicalProp GetDeliveredOrder() const override;
  //! No order of the input; possible for no order or a leading part of the delivered order.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sMemoryAggregate[%s]".
  void Trace(int32_t level) const override;

  const XiDbSortOrder& GetGroupOrder() const { return groupOrder_; }
  const XiDbAggregateList& GetAggregates() const { return aggregates_; }

private:
  XiDbSortOrder groupOrder_; //!< empty: one group of every row
  XiDbAggregateList aggregates_;
};

class XiDbOptStreamAggregateOpImp : public XiDbOptMemoryAggregateOpImp {
  XI_CHAINED_IDENTITY(XiDbOptStreamAggregateOpImp, XiDbOptMemoryAggregateOpImp)
public:
  XiDbOptStreamAggregateOpImp() = default;
  //! Shares both objects; the group order has at least one column.
  XiDbOptStreamAggregateOpImp(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates)
      : XiDbOptMemoryAggregateOpImp(groupOrder, aggregates) {}
  ~XiDbOptStreamAggregateOpImp() override = default;

  uint32_t GetHash() const override { return 251; }
  XiDbOptOp Clone() const override { return XiDbOptOp(new XiDbOptStreamAggregateOpImp(GetGroupOrder(), GetAggregates())); }
  //! input x aggregates x aggregate-apply + own x row read: no group is looked up.
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const override;
  //! The input ascending on the group columns; possible as for the memory aggregate.
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                          int32_t input, bool& possible) const override;
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                      const XiDbOptGroupList& inputs) const override;
  //! "%sStreamAggregate[%s]".
  void Trace(int32_t level) const override;
};
