/*
 * Builds and traces operator trees, and decides from a recorded winner whether an earlier search
 * already answers a new cost bound.
 */
#include "database/optimizer/XiDbOptExpr.h"

#include "database/optimizer/XiDbOptMemo.h"

XI_DEFINE_IDENTITY(XiDbOptExprImp)
XI_DEFINE_IDENTITY(XiDbOptWinnerImp)

XiDbOptExprImp::XiDbOptExprImp(const XiDbOptOp& op, const XiDbOptExpr& input0, const XiDbOptExpr& input1,
                               const XiDbOptExpr& input2)
    : op_(op) {
  for (const XiDbOptExpr* input : {&input0, &input1, &input2}) {
    // Stopping here keeps the stored inputs free of gaps, which Trace relies on when it follows
    // each one unchecked.
    if (!*input)
      break;
    inputs_[inputCount_++] = *input;
  }
}

XiDbOptExprImp::XiDbOptExprImp(const XiDbOptOp& op, const XiDbOptExprList& inputs) : op_(op) {
  for (int32_t index = 0; index < inputs.Count() && inputCount_ < kMaxInputs; ++index)
    inputs_[inputCount_++] = *inputs.SlotAt(index);
}

void XiDbOptExprImp::Trace(int32_t level) const {
  if (op_)
    op_->Trace(level);
  for (int32_t index = 0; index < InputCount(); ++index)
    InputAt(index)->Trace(level + 1);
}

XiDbOptWinnerImp::XiDbOptWinnerImp(const XiDbOptMultiExpr& plan, const XiDbOptPhysicalProp& required,
                                   const XiDbOptCost& cost, bool done)
    : plan_(plan), required_(required), cost_(cost), done_(done ? 1 : 0) {}

XiDbOptWinnerImp::~XiDbOptWinnerImp() = default;

// With a plan of cost 10, a bound of 12 gives true and 8 gives false. Without a plan but searched
// with 10, a bound of 8 gives true and 12 gives false.
bool XiDbOptWinnerImp::CheckBound(const XiDbOptCostImp& bound, bool& needsSearch) const {
  if (!plan_) {
    needsSearch = cost_->Compare(bound) >= 0;
    return needsSearch;
  }
  needsSearch = false;
  return bound.Compare(*cost_) >= 0;
}
