// Operators: what every node of an optimizer query tree and of the memo carries.
//
//   XiDbOptOpImp            the fifteen operations every operator answers
//     XiDbOptLogicalOpImp   what is computed (Get, EqJoin, Select, ...)
//     XiDbOptPhysicalOpImp  how it is executed (scans, joins, sorts, ...)
//     XiDbOptItemOpImp      scalar expressions (columns, constants, comparisons),
//                           with two operations of their own
//     XiDbOptLeafOpImp      a placeholder for a memo group in a rule's
//                           pattern or substitute
//
// Operators never change after construction, so one object may sit in many
// nodes. Hashes only pick memo buckets; equality is decided by class ids,
// arities, input groups and Equals, and the memo compares class ids before
// it calls Equals, so Equals may take the other operator to be of its class.
//
// Trace lines go to the process's optimizer trace writer, one per operator,
// indented by two blanks per tree level; without a writer nothing is written.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/optimizer/XiDbOptPool.h"
#include "database/optimizer/XiDbOptProps.h"

#include <cstdint>

class XiDbOptGroupImp;
using XiDbOptGroup = XiHandle<XiDbOptGroupImp>;
//! Input groups of a multi-expression: plain pointers, the search space owns the groups.
using XiDbOptGroupList = XiTypedPtrArray<XiDbOptGroupImp>;
class XiDbOptPlanIndexImp;
class XiDbRowGroupImp;
//! Execution pipes are built by the physical operators of the query layer.
class XiDbPipeImp;
using XiDbPipe = XiHandle<XiDbPipeImp>;

//! The operator hash: one mixing step of Bob Jenkins' lookup2 over one
//! value, on unsigned 32-bit arithmetic. Several values chain: each result
//! is the seed of the next call.
uint32_t XiDbOptHash(uint32_t value, uint32_t seed);
//! Two blanks per level; nothing for 0 or less.
XiString XiDbOptIndent(int32_t level);
//! A join's condition on its pairs in trace lines: " ON " and the condition's
//! text in SQL style; nothing without a condition.
XiString XiDbOptConditionText(const XiExpr& condition);

//! The writer of optimizer trace lines (the text without a line end).
using XiDbOptTraceWriter = void (*)(const char* line);
//! Installs the writer (null: tracing off); the host installs its debug trace.
void XiDbOptSetTraceWriter(XiDbOptTraceWriter writer);
XiDbOptTraceWriter XiDbOptGetTraceWriter();
//! Formats one line and hands it to the writer; nothing without one.
void XiDbOptTracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

class XiDbOptOpImp;
using XiDbOptOp = XiHandle<XiDbOptOpImp>;

class XiDbOptOpImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptOpImp)
public:
  ~XiDbOptOpImp() override = default;

  virtual uint32_t GetHash() const = 0;
  //! The group a leaf stands for; empty for every other operator.
  virtual XiDbOptGroup GetLeafGroup() const;
  virtual XiDbOptOp Clone() const = 0;
  //! Base: true (the memo has compared the class ids already).
  virtual bool Equals(const XiDbOptOpImp& other) const;
  //! Whether the operator reads the row-group row; false here.
  virtual bool ReadsRow(int32_t rowIndex) const;
  //! The result's logical properties from the inputs'; empty here.
  virtual XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const;
  //! The operator's own cost; empty here.
  virtual XiDbOptCost GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const;
  //! The order the operator delivers of its own; empty here (none).
  virtual XiDbOptPhysicalProp GetDeliveredOrder() const;
  //! What input `input` must deliver for this operator to deliver the
  //! required property; possible says whether that can be done. Empty here.
  virtual XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                  const XiDbOptLogicalProp& inputProps, int32_t input,
                                                  bool& possible) const;
  //! The execution pipe for the requirement; empty here.
  virtual XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                              const XiDbOptGroupList& inputs) const;
  //! The expression an item stands for; empty here.
  virtual XiExpr MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const;
  //! Writes one trace line at the level.
  virtual void Trace(int32_t level) const = 0;

  int32_t GetArity() const { return arity_; }

protected:
  explicit XiDbOptOpImp(int32_t arity) : arity_(arity) {}
  XiDbOptOpImp(const XiDbOptOpImp& other) = default;

private:
  int32_t arity_; //!< the number of inputs
};

class XiDbOptLogicalOpImp : public XiDbOptOpImp {
  XI_CHAINED_IDENTITY(XiDbOptLogicalOpImp, XiDbOptOpImp)
protected:
  using XiDbOptOpImp::XiDbOptOpImp;
};

class XiDbOptPhysicalOpImp : public XiDbOptOpImp {
  XI_CHAINED_IDENTITY(XiDbOptPhysicalOpImp, XiDbOptOpImp)
protected:
  using XiDbOptOpImp::XiDbOptOpImp;
};

class XiDbOptItemOpImp : public XiDbOptOpImp {
  XI_CHAINED_IDENTITY(XiDbOptItemOpImp, XiDbOptOpImp)
public:
  //! Whether the item can be evaluated on a result with these properties; true here.
  virtual bool IsCoveredBy(const XiDbOptLogicalPropImp& props) const;
  //! Narrows the plan index by the predicate; false (cannot serve) here.
  virtual bool ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex, const XiDbOptGroupList& inputs) const;

protected:
  using XiDbOptOpImp::XiDbOptOpImp;
};

//! A placeholder for a memo group inside a rule's pattern or substitute.
class XiDbOptLeafOpImp : public XiDbOptOpImp {
  XI_CHAINED_IDENTITY(XiDbOptLeafOpImp, XiDbOptOpImp)
public:
  //! Unbound, as rules build their patterns.
  explicit XiDbOptLeafOpImp(int32_t index);
  //! Bound to a group, as the rule matching builds its bindings.
  XiDbOptLeafOpImp(int32_t index, const XiDbOptGroup& group);
  ~XiDbOptLeafOpImp() override;

  uint32_t GetHash() const override { return 0; }
  XiDbOptGroup GetLeafGroup() const override;
  XiDbOptOp Clone() const override;
  //! The same index and the same group object (or both unbound).
  bool Equals(const XiDbOptOpImp& other) const override;
  //! "%sLeaf[%d]".
  void Trace(int32_t level) const override;

  int32_t GetIndex() const { return index_; }

private:
  int32_t index_;
  XiDbOptGroup group_; //!< empty before binding
};
