// Query trees and winners.
//
// A query reaches the optimizer as a tree of XiDbOptExprImp nodes, each one
// operator with the nodes of its inputs; rules build small trees of the same
// kind as patterns and substitutes, with leaves standing for memo groups.
// For each group and required order the search records a winner: the best
// plan with its total cost or, while no plan is known, the bound it searched
// with.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/optimizer/XiDbOptPool.h"
#include "database/optimizer/XiDbOptProps.h"

#include <cstdint>

class XiDbOptExprImp;
using XiDbOptExpr = XiHandle<XiDbOptExprImp>;
using XiDbOptExprList = XiTypedArray<XiDbOptExpr>;

class XiDbOptExprImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptExprImp)
public:
  //! Inputs from the left up to the first empty one: (empty, x, y) has
  //! none, (x, empty, y) has x alone.
  explicit XiDbOptExprImp(const XiDbOptOp& op, const XiDbOptExpr& input0 = XiDbOptExpr(),
                          const XiDbOptExpr& input1 = XiDbOptExpr(), const XiDbOptExpr& input2 = XiDbOptExpr());
  //! Every handle of the list, in order (no operator has more than kMaxInputs).
  XiDbOptExprImp(const XiDbOptOp& op, const XiDbOptExprList& inputs);
  ~XiDbOptExprImp() override = default;

  //! The operator's line at the level, then each input's tree one level deeper.
  void Trace(int32_t level) const;

  const XiDbOptOp& GetOp() const { return op_; }
  int32_t InputCount() const { return inputCount_; }
  const XiDbOptExpr& InputAt(int32_t index) const { return inputs_[index]; }

  //! The most inputs an operator takes (a conditional's three).
  static constexpr int32_t kMaxInputs = 3;

private:
  XiDbOptOp op_;
  //! Held in the node: the search makes its trees by the thousand, one block each.
  XiDbOptExpr inputs_[kMaxInputs];
  int32_t inputCount_ = 0;
};

class XiDbOptMultiExprImp;
using XiDbOptMultiExpr = XiHandle<XiDbOptMultiExprImp>;

//! The best plan of a group for one required order.
class XiDbOptWinnerImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptWinnerImp)
public:
  XiDbOptWinnerImp(const XiDbOptMultiExpr& plan, const XiDbOptPhysicalProp& required, const XiDbOptCost& cost,
                   bool done = false);
  ~XiDbOptWinnerImp() override;

  //! Whether the stored result answers a search under the bound.
  //! Without a plan: true, with needsSearch 1, when the cost searched with
  //! is at least the bound (so -1.0 always is); else false. With a plan:
  //! needsSearch 0, true when the bound is at least the plan's cost.
  bool CheckBound(const XiDbOptCostImp& bound, bool& needsSearch) const;

  const XiDbOptMultiExpr& GetPlan() const { return plan_; }
  const XiDbOptPhysicalProp& GetRequired() const { return required_; }
  const XiDbOptCost& GetCost() const { return cost_; }
  //! Whether the search for this property in this group has ended.
  bool IsDone() const { return done_ != 0; }
  void SetDone() { done_ = 1; }

private:
  XiDbOptMultiExpr plan_;         //!< empty: no plan recorded
  XiDbOptPhysicalProp required_;
  XiDbOptCost cost_;              //!< the plan's total, or the bound searched with
  uint8_t done_;
};

using XiDbOptWinner = XiHandle<XiDbOptWinnerImp>;
