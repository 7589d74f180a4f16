// Item operators: the scalar part of a query tree.
//
// A column reference becomes an attribute, a constant a value, and every
// operator of an expression (comparisons, connectives, arithmetic) a
// comparison whose inputs are the items of its operands. In the memo each
// item node has a group of its own; the operator of input i is that of the
// first expression of input group i. Items estimate selectivities, tell
// whether a result carries what they read, narrow index ranges and turn
// back into expression nodes when the plan becomes pipes.
#pragma once

#include "core/XiValue.h"
#include "database/model/XiDbSortOrder.h"
#include "database/optimizer/XiDbOptOp.h"

#include <cstdint>
#include <utility>
#include <vector>

//! A column of the query's row group.
class XiDbOptAttributeOpImp : public XiDbOptItemOpImp {
  XI_CHAINED_IDENTITY(XiDbOptAttributeOpImp, XiDbOptItemOpImp)
public:
  explicit XiDbOptAttributeOpImp(const XiDbArrayPosition& position) : XiDbOptItemOpImp(0), position_(position) {}
  ~XiDbOptAttributeOpImp() override = default;

  uint32_t GetHash() const override;
  XiDbOptOp Clone() const override;
  //! Equal positions, whichever objects hold them.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! No cardinality, selectivity 0.5.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! A variable node over the column, reading its current value at each evaluation.
  XiExpr MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const override;
  //! "%sAttribute[%d,%d]".
  void Trace(int32_t level) const override;
  bool IsCoveredBy(const XiDbOptLogicalPropImp& props) const override;

  const XiDbArrayPosition& GetPosition() const { return position_; }

private:
  XiDbArrayPosition position_;
};

//! A constant.
class XiDbOptValueOpImp : public XiDbOptItemOpImp {
  XI_CHAINED_IDENTITY(XiDbOptValueOpImp, XiDbOptItemOpImp)
public:
  explicit XiDbOptValueOpImp(const XiValue& value) : XiDbOptItemOpImp(0), value_(value) {}
  ~XiDbOptValueOpImp() override = default;

  //! 269 folded over the bytes of the value's text, each sign-extended.
  uint32_t GetHash() const override;
  XiDbOptOp Clone() const override;
  //! The same type code and equal values (nulls first).
  bool Equals(const XiDbOptOpImp& other) const override;
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! A literal node holding the value, or the one the current value map puts in its place.
  XiExpr MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const override;
  //! "%sValue[%s]".
  void Trace(int32_t level) const override;

  const XiValue& GetValue() const { return value_; }

private:
  //! The value's own text; empty for a null value or none.
  XiString Text() const;

  XiValue value_;
};

//! Any operator of an expression, by its operator code.
class XiDbOptComparisonOpImp : public XiDbOptItemOpImp {
  XI_CHAINED_IDENTITY(XiDbOptComparisonOpImp, XiDbOptItemOpImp)
public:
  //! Arity 1 for codes 8 to 10, 3 for 31, else 2.
  explicit XiDbOptComparisonOpImp(int32_t opCode);
  ~XiDbOptComparisonOpImp() override = default;

  static int32_t ArityOf(int32_t opCode);
  //! The selectivity of the operator over inputs of selectivities s0 and s1.
  static double Selectivity(int32_t opCode, double s0, double s1);
  //! The operator's text in trace lines; empty for codes without one.
  static const char* OperatorText(int32_t opCode);

  uint32_t GetHash() const override;
  XiDbOptOp Clone() const override;
  //! The same operator code (the memo compares the inputs).
  bool Equals(const XiDbOptOpImp& other) const override;
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! The node of the operator over its inputs' expressions; empty when an
  //! input gives none.
  XiExpr MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const override;
  //! "%sComparison[%s]".
  void Trace(int32_t level) const override;
  //! Column against constant (either side) for codes 18 to 22; both sides
  //! of an AND, the left first; false for everything else.
  bool ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex, const XiDbOptGroupList& inputs) const override;

  int32_t GetOpCode() const { return opCode_; }

private:
  int32_t opCode_;
};

//! A condition no other item expresses, kept whole: the plan evaluates it as
//! it stands over the rows it reads.
class XiDbOptExpressionOpImp : public XiDbOptItemOpImp {
  XI_CHAINED_IDENTITY(XiDbOptExpressionOpImp, XiDbOptItemOpImp)
public:
  //! The rows are the row indexes the condition reads.
  XiDbOptExpressionOpImp(const XiExpr& condition, std::vector<int32_t> rows)
      : XiDbOptItemOpImp(0), condition_(condition), rows_(std::move(rows)) {}
  ~XiDbOptExpressionOpImp() override = default;

  uint32_t GetHash() const override;
  XiDbOptOp Clone() const override;
  //! The same condition object: two conditions are never taken for one.
  bool Equals(const XiDbOptOpImp& other) const override;
  //! No cardinality, selectivity 0.5.
  XiDbOptLogicalProp DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const override;
  //! The condition itself.
  XiExpr MakeExpression(XiDbRowGroupImp& rowGroup, const XiDbOptGroupList& inputs) const override;
  //! "%sExpression[%s]" with the condition's text.
  void Trace(int32_t level) const override;
  //! Every row it reads is among the result's rows.
  bool IsCoveredBy(const XiDbOptLogicalPropImp& props) const override;

  const std::vector<int32_t>& GetRows() const { return rows_; }

private:
  XiExpr condition_;
  std::vector<int32_t> rows_;
};
