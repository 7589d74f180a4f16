// The binder: enumerates the ways a rule's pattern matches the memo below
// one multi-expression, as an odometer whose last input turns fastest.
//
//   pattern Select(L0, And(L1, L2)) on expression m = Select(g1, g2):
//     top binder (m)                      one binding per match of its inputs
//       ├─ group binder (g1, L0)          a leaf: one binding, the whole group
//       └─ group binder (g2, And(L1,L2))  each logical expression of g2 that
//            ├─ group binder (.., L1)     is an And, with its own inputs' bindings
//            └─ group binder (.., L2)
//
// A group binder walks its group's logical expressions in list order,
// including those added while the binding is under way. A binding is taken
// out as a query tree of the pattern's shape: inner nodes carry the matched
// operators themselves (shared, never changed), leaves are leaf operators
// bound to groups.
#pragma once

#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPool.h"

#include <cstdint>
#include <memory>

class XiDbOptBinder : public XiDbOptPooled {
public:
  //! Over one multi-expression, with the pattern and the expression's group.
  XiDbOptBinder(const XiDbOptMultiExpr& expression, const XiDbOptExpr& pattern);
  //! Over every logical multi-expression of the group.
  XiDbOptBinder(const XiDbOptGroup& group, const XiDbOptExpr& pattern);
  ~XiDbOptBinder() = default;
  XiDbOptBinder(const XiDbOptBinder&) = delete;
  XiDbOptBinder& operator=(const XiDbOptBinder&) = delete;

  //! Whether a (next) binding is ready.
  bool Advance();
  //! The current binding as a new tree.
  XiDbOptExpr ExtractExpr() const;
  //! The memo expression the current binding matched at the pattern's
  //! input; null where the pattern's input is a leaf. A rule reads it to
  //! refuse a binding before its tree is made.
  const XiDbOptMultiExprImp* InputExprAt(int32_t index) const;
  //! Destroys every input binder.
  void ClearInputs();

private:
  enum class State : int32_t { Start = 0, Valid = 1, Finished = 2 };

  //! State Start: whether the current expression matches, with its inputs' first bindings.
  bool StartCurrent();
  //! State Valid: the next binding of the inputs, the last turning fastest.
  bool NextInputs();
  //! A group binder back where it was made, before its first binding.
  void Restart();
  //! A group binder's logical expression at the position; empty past the end.
  XiDbOptMultiExpr ExprAt(int32_t position) const;

  XiDbOptMultiExpr current_; //!< empty until a group binder has started
  XiDbOptExpr pattern_;
  XiDbOptGroup group_;
  bool oneExpression_;
  bool leaf_;                  //!< the pattern is a leaf: one binding, the whole group
  //! A leaf's binding, made once: it stands for the same group however
  //! often the binders above it turn, and trees are never changed.
  mutable XiDbOptExpr leafBinding_;
  //! A group binder's place in its group's logical list: expressions are
  //! only ever appended, so the place finds the next one without a search.
  int32_t position_ = 0;
  State state_ = State::Start;
  //! One per input of the current expression, in the binder itself: a
  //! search starts binders by the thousand.
  std::unique_ptr<XiDbOptBinder> inputs_[XiDbOptExprImp::kMaxInputs];
  int32_t inputCount_ = 0;
};
