// The task that turns a physical multi-expression into a costed plan for one
// context: for each input group it finds the order the operator requires of
// it, gets that input optimized under the room the context's upper bound
// leaves, and adds the operator's own cost and the inputs' costs.
//
//   total = local + c0 + c1 + ...       (inputs after the first times the
//                                        first input's rows when the local
//                                        cost says they run once per row)
//
// A running total at or above the upper bound abandons the expression; a
// complete plan at most the epsilon bound is good enough and ends the whole
// context. While an input is being optimized the task waits below that
// input's optimize-group task on the stack, and resumes at the same input.
#pragma once

#include "database/optimizer/XiDbOptMemo.h"

#include <cstdint>

class XiDbOptTaskOptimizeInputsImp : public XiDbOptTaskImp {
  XI_CHAINED_IDENTITY(XiDbOptTaskOptimizeInputsImp, XiDbOptTaskImp)
public:
  XiDbOptTaskOptimizeInputsImp(const XiDbOptContext& context, const XiDbOptMultiExpr& expression,
                               const XiDbOptCost& epsilon, bool last)
      : XiDbOptTaskImp(context), expression_(expression), last_(last ? 1 : 0), epsilon_(epsilon) {}
  ~XiDbOptTaskOptimizeInputsImp() override = default;

  void Perform() override;

  const XiDbOptMultiExpr& GetExpression() const { return expression_; }
  const XiDbOptCost& GetEpsilon() const { return epsilon_; }
  bool IsLast() const { return last_ != 0; }

private:
  //! What input `input` must deliver; empty when the operator cannot
  //! deliver the context's property from any input plan.
  XiDbOptPhysicalProp InputRequirement(int32_t input) const;
  //! The first visit: input properties, local cost and first input costs.
  //! False when an input can never be had.
  bool Start(XiDbOptGroupImp& group);
  //! The local cost plus the input costs, as a value: most totals are only
  //! compared, and a handle is made only for one that is kept.
  XiDbOptCostImp Total() const;
  //! Closes the work on the group when this task holds last.
  void Finish();

  XiDbOptMultiExpr expression_;
  uint8_t last_;
  int32_t inputNumber_ = -1;   //!< where the next visit starts; -1 before the first
  int32_t previousInput_ = -1; //!< the input last sent to be optimized
  XiDbOptLogicalPropList inputProps_{10};
  XiDbOptCostList inputCosts_{10};
  XiDbOptCost localCost_;
  XiDbOptCost epsilon_;
};
