/*
 * Prices one expression for a context in a task that can be suspended and resumed. Start fills the
 * input costs with known winners or lower bounds, and Perform then replaces the estimates one by
 * one, giving up once the total reaches the context's bound. When an input needs a search, the
 * task pushes itself and then the input's task, and picks up at that input later. A complete plan
 * that wins is stored in the group and lowers the bound shared with the context's other tasks.
 */
#include "database/optimizer/XiDbOptOptimizeInputs.h"

#include "database/optimizer/XiDbOptTasks.h"

XI_DEFINE_IDENTITY(XiDbOptTaskOptimizeInputsImp)

namespace {

XiDbOptCost NewCost(double value) { return XiDbOptCost(new XiDbOptCostImp(value)); }

XiDbOptPhysicalProp AnyOrder() { return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp()); }

bool IsLeafGroup(const XiDbOptGroupImp& group) {
  return group.GetFirstLogicalExpr()->GetOp()->IsKindOf(XiDbOptLeafOpImp::StaticClassId());
}

//! The search circle of the group for the property under no bound.
bool AskCircle(const XiDbOptGroupImp& group, const XiDbOptPhysicalProp& required, bool& searchNeeded) {
  static const XiDbOptCostImp unbounded(kOptUnknown);
  return group.LookUpWinner(*required, unbounded, searchNeeded);
}

// A tie counts as too expensive: with a bound of 40, a total of 40 is dropped.
bool AtOrAbove(const XiDbOptCostImp& cost, const XiDbOptCostImp& bound) { return cost.Compare(bound) >= 0; }

} // namespace

// Two kinds of empty answer are kept apart. An operator that returns no property but sets possible
// accepts any order, whereas an empty handle from this method means the expression must be
// abandoned.
XiDbOptPhysicalProp XiDbOptTaskOptimizeInputsImp::InputRequirement(int32_t input) const {
  const XiDbOptOpImp& op = *expression_->GetOp();
  if (!op.IsKindOf(XiDbOptPhysicalOpImp::StaticClassId()))
    return AnyOrder();
  bool possible = false;
  const XiDbOptPhysicalProp required =
      op.GetInputRequirement(context_->GetRequired(), *inputProps_.SlotAt(input), input, possible);
  if (!possible)
    return XiDbOptPhysicalProp();
  return required ? required : AnyOrder();
}

// Recomputed from all entries on each call, so replacing an estimate in inputCosts_ needs no
// correction elsewhere. Without inputs, or without properties for the first one, the row factor is
// 1.
XiDbOptCostImp XiDbOptTaskOptimizeInputsImp::Total() const {
  double outer = 1.0;
  if (expression_->GetArity() > 0 && *inputProps_.SlotAt(0))
    outer = (*inputProps_.SlotAt(0))->GetCardinality();
  XiDbOptCostImp total(0.0);
  total.SetTotal(*localCost_, inputCosts_, outer);
  return total;
}

void XiDbOptTaskOptimizeInputsImp::Finish() {
  if (last_ != 0)
    xidbopt::CloseOptimization(*expression_->GetGroupPointer(), *context_->GetRequired());
}

bool XiDbOptTaskOptimizeInputsImp::Start(XiDbOptGroupImp& group) {
  const int32_t arity = expression_->GetArity();
  const XiDbOptCost zero = NewCost(0.0); // shared, never changed: later steps replace the entries
  // This loop must finish before the next steps, since the local cost reads the properties of all
  // inputs and InputRequirement looks them up by input number.
  for (int32_t input = 0; input < arity; ++input) {
    inputProps_.Append(expression_->InputAt(input)->GetLogicalProps());
    inputCosts_.Append(zero);
  }
  localCost_ = expression_->GetOp()->GetLocalCost(group.GetLogicalProps(), inputProps_);
  if (!localCost_)
    localCost_ = NewCost(0.0);
  for (int32_t input = 0; input < arity; ++input) {
    const XiDbOptGroupImp& inputGroup = *expression_->InputAt(input);
    // Leaf groups are never searched; their cost entry stays at zero.
    if (IsLeafGroup(inputGroup))
      continue;
    const XiDbOptPhysicalProp required = InputRequirement(input);
    if (!required)
      return false;
    bool searchNeeded = false;
    const bool inCircle = AskCircle(inputGroup, required, searchNeeded);
    // No search needed and no usable winner means the group has already settled that this property
    // cannot be had, so the expression fails here.
    if (!searchNeeded && !inCircle)
      return false;
    if (!searchNeeded)
      *inputCosts_.SlotAt(input) = inputGroup.GetWinner(*required)->GetCost();
    else
      *inputCosts_.SlotAt(input) = inputGroup.GetLowerBound();
  }
  // Marks the first visit as done, so a resumed task keeps its collected costs instead of running
  // Start again.
  inputNumber_ = 0;
  return true;
}

void XiDbOptTaskOptimizeInputsImp::Perform() {
  XiDbOptGroupImp& group = *expression_->GetGroupPointer();
  const XiDbOptPhysicalProp& required = context_->GetRequired();
  // Another task of this context has already found a good enough plan. The last task still has to
  // mark the group optimized.
  if (context_->IsDone()) {
    if (last_ != 0)
      group.SetOptimized(true);
    return;
  }
  const XiDbOptWinner winner = group.GetWinner(*required);
  if (inputNumber_ < 0 && !Start(group)) {
    Finish();
    return;
  }
  const XiDbOptCost bound = context_->GetUpperBound();
  XiDbOptCostImp costSoFar = Total();
  if (AtOrAbove(costSoFar, *bound)) {
    Finish();
    return;
  }
  const int32_t arity = expression_->GetArity();
  for (int32_t input = inputNumber_; input < arity; ++input) {
    const XiDbOptGroup inputGroup = expression_->GetInputGroup(input);
    if (IsLeafGroup(*inputGroup))
      continue;
    const XiDbOptPhysicalProp inputRequired = InputRequirement(input);
    if (!inputRequired) {
      Finish();
      return;
    }
    bool searchNeeded = false;
    const bool inCircle = AskCircle(*inputGroup, inputRequired, searchNeeded);
    if (!searchNeeded && !inCircle) {
      Finish();
      return;
    }
    // The real winner's cost replaces the estimate and can raise the total, hence the new check
    // against the bound.
    if (!searchNeeded) {
      *inputCosts_.SlotAt(input) = inputGroup->GetWinner(*inputRequired)->GetCost();
      costSoFar = Total();
      if (AtOrAbove(costSoFar, *bound)) {
        Finish();
        return;
      }
      continue;
    }
    // This task had the input optimized already and it still has no usable plan.
    if (input == previousInput_) {
      Finish();
      return;
    }
    // Both are set before the task is pushed again: the next visit starts at this input, and can
    // tell that its search has already been tried instead of requesting it forever.
    previousInput_ = input;
    inputNumber_ = input;
    costSoFar = Total();
    const XiDbOptCostImp& inputCost = **inputCosts_.SlotAt(input);
    // Subtraction makes no sense when a value is kOptUnknown, so the input is then searched
    // without a bound. Otherwise its own entry is added back, as the total already contains it.
    // With bound 100, local cost 10 and plain input costs 20 and 30, the total is 60 and the
    // second input may cost up to 100 - 60 + 30 = 70.
    const bool unbounded = bound->GetValue() == kOptUnknown || costSoFar.GetValue() == kOptUnknown ||
                           inputCost.GetValue() == kOptUnknown;
    // The room left under the bound once the local cost and the other inputs are paid.
    const XiDbOptCost inputBound =
        NewCost(unbounded ? kOptUnknown : bound->GetValue() - costSoFar.GetValue() + inputCost.GetValue());
    // This task goes on the stack first so that the input's task, pushed after it, runs before it.
    // In the opposite order it would resume with the input unsearched and give up.
    XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(this));
    // An epsilon of 12 with a local cost of 5 and three inputs gives each search 4; with a local
    // cost of 12 or more it gives 0.
    const double epsilon = epsilon_->Compare(*localCost_) > 0 ? epsilon_->GetValue() : 0.0;
    const XiDbOptCost inputEpsilon = NewCost(epsilon / arity);
    const XiDbOptContext inputContext(new XiDbOptContextImp(inputRequired, inputBound, false));
    XiDbOptSearchSpaceImp::PushTask(
        XiDbOptTask(new XiDbOptTaskOptimizeGroupImp(inputContext, inputGroup, inputEpsilon)));
    return;
  }
  const XiDbOptOpImp& op = *expression_->GetOp();
  // Without inputs there is nothing to pass the order requirement on to, so the operator itself
  // must deliver exactly the required order.
  if (arity == 0 && required->GetKind() != XiDbOptPhysicalPropImp::kAnyOrder &&
      op.IsKindOf(XiDbOptPhysicalOpImp::StaticClassId())) {
    const XiDbOptPhysicalProp delivered = op.GetDeliveredOrder();
    if (!delivered || !required->Equals(*delivered)) {
      Finish();
      return;
    }
  }
  costSoFar = Total();
  // Past the task limit the first complete plan of a context is good enough,
  // so the search finishes what it holds in few further tasks.
  if (epsilon_->Compare(costSoFar) >= 0 || XiDbOptSearchSpaceImp::IsClosing()) {
    // Good enough: the context is served and every other task of it ends.
    const XiDbOptCost kept = NewCost(costSoFar.GetValue());
    group.SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(expression_, required, kept, true)));
    context_->SetUpperBound(kept);
    context_->SetDone(true);
    Finish();
    return;
  }
  if (AtOrAbove(costSoFar, *bound)) {
    Finish();
    return;
  }
  // A winner without a plan does not count as one to beat. An equal cost keeps the earlier plan,
  // and a kept plan lowers the bound that the context's later tasks must beat.
  if (!winner || !winner->GetPlan() || costSoFar.Compare(*winner->GetCost()) < 0) {
    const XiDbOptCost kept = NewCost(costSoFar.GetValue());
    group.SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(expression_, required, kept, last_ != 0)));
    context_->SetUpperBound(kept);
  }
  Finish();
}
