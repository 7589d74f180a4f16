/*
 * Matches a pattern tree against the memo and hands out one match per successful Advance, which
 * ExtractExpr then turns into a tree. A binder with a non-leaf pattern owns one group binder per
 * input, and each of these runs the same three states over its own group. Start tries the current
 * expression, Valid turns the inputs, and Finished moves a group binder to its next expression.
 * ExtractExpr reads the current expression and the input binders, so it needs an Advance that has
 * just returned true.
 */
#include "database/optimizer/XiDbOptBinder.h"

namespace {

bool IsLeafPattern(const XiDbOptExpr& pattern) {
  return pattern->GetOp()->IsKindOf(XiDbOptLeafOpImp::StaticClassId());
}

} // namespace

XiDbOptBinder::XiDbOptBinder(const XiDbOptMultiExpr& expression, const XiDbOptExpr& pattern)
    : current_(expression), pattern_(pattern), group_(expression->GetGroup()), oneExpression_(true),
      leaf_(IsLeafPattern(pattern)) {}

XiDbOptBinder::XiDbOptBinder(const XiDbOptGroup& group, const XiDbOptExpr& pattern)
    : pattern_(pattern), group_(group), oneExpression_(false), leaf_(IsLeafPattern(pattern)) {}

bool XiDbOptBinder::Advance() {
  // A leaf matches without looking at the group's expressions, so it binds even when the group has
  // none.
  if (leaf_) {
    if (state_ != State::Start)
      return false;
    state_ = State::Finished;
    return true;
  }
  if (!oneExpression_ && state_ == State::Start && !current_)
    current_ = ExprAt(0);
  // A failed step leaves the state at Finished, and the next round moves on. With expressions
  // Select, And and a pattern And, the first call rejects position 0 and returns at position 1.
  for (;;) {
    switch (state_) {
    case State::Start:
      if (StartCurrent())
        return true;
      break;
    case State::Valid:
      if (NextInputs())
        return true;
      break;
    case State::Finished:
      if (oneExpression_)
        return false;
      current_ = ExprAt(++position_);
      if (!current_)
        return false;
      state_ = State::Start;
      break;
    }
  }
}

// Only for group binders: Advance reloads the emptied current expression for them alone.
void XiDbOptBinder::Restart() {
  ClearInputs();
  current_ = XiDbOptMultiExpr();
  position_ = 0;
  state_ = State::Start;
}

void XiDbOptBinder::ClearInputs() {
  for (int32_t index = 0; index < inputCount_; ++index)
    inputs_[index].reset();
  inputCount_ = 0;
}

const XiDbOptMultiExprImp* XiDbOptBinder::InputExprAt(int32_t index) const {
  if (index < 0 || index >= inputCount_ || inputs_[index]->leaf_)
    return nullptr;
  return inputs_[index]->current_.Get();
}

XiDbOptMultiExpr XiDbOptBinder::ExprAt(int32_t position) const {
  return position < group_->LogicalExprCount() ? group_->LogicalExprAt(position) : XiDbOptMultiExpr();
}

bool XiDbOptBinder::StartCurrent() {
  const XiDbOptOpImp& patternOp = *pattern_->GetOp();
  // The current expression is empty when the group has no logical expressions.
  if (!current_ || current_->GetOp()->GetArity() != patternOp.GetArity() ||
      !patternOp.IsKindOf(current_->GetOp()->ClassId())) {
    state_ = State::Finished;
    return false;
  }
  for (int32_t index = 0; index < patternOp.GetArity() && index < XiDbOptExprImp::kMaxInputs; ++index)
    inputs_[inputCount_++] = std::make_unique<XiDbOptBinder>(current_->GetInputGroup(index), pattern_->InputAt(index));
  for (int32_t index = 0; index < inputCount_; ++index) {
    // A binding needs every input, so one input without a match rules out the whole expression.
    if (!inputs_[index]->Advance()) {
      ClearInputs();
      state_ = State::Finished;
      return false;
    }
  }
  state_ = State::Valid;
  return true;
}

bool XiDbOptBinder::NextInputs() {
  // With two bindings for input 0 and three for input 1, the order is (0,0), (0,1), (0,2), (1,0),
  // (1,1), (1,2), and then the expression is finished.
  for (int32_t index = inputCount_ - 1; index >= 0; --index) {
    if (!inputs_[index]->Advance())
      continue;
    // Every input after the one that turned starts over from its first binding.
    for (int32_t later = index + 1; later < inputCount_; ++later) {
      inputs_[later]->Restart();
      (void)inputs_[later]->Advance(); // it bound before, over the same group
    }
    return true;
  }
  ClearInputs();
  state_ = State::Finished;
  return false;
}

XiDbOptExpr XiDbOptBinder::ExtractExpr() const {
  if (leaf_) {
    if (!leafBinding_) {
      const auto& leaf = static_cast<const XiDbOptLeafOpImp&>(*pattern_->GetOp());
      leafBinding_ = XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(new XiDbOptLeafOpImp(leaf.GetIndex(), group_))));
    }
    return leafBinding_;
  }
  // The memo's own operator: operators never change once made, the rules
  // only read a binding, and copying a substitute in clones what it keeps.
  XiDbOptExpr inputs[XiDbOptExprImp::kMaxInputs];
  for (int32_t index = 0; index < inputCount_; ++index)
    inputs[index] = inputs_[index]->ExtractExpr();
  // Slots past the input count are still empty handles, and the node's constructor stops at the
  // first of them.
  return XiDbOptExpr(new XiDbOptExprImp(current_->GetOp(), inputs[0], inputs[1], inputs[2]));
}
