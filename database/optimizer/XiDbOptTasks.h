// The search tasks: small steps kept on one last-in first-out stack. Each
// does one step, may push further tasks and is then dropped.
//
//   OptimizeGroup       find the group's best plan for a context: implement its
//                       logical expressions, or cost its physical expressions
//   ExploreGroup        generate the group's logical alternatives
//   OptimizeExpression  order the rules that fit an expression by promise
//   ApplyRule           bind a rule's pattern, copy its substitutes in
//   OptimizeInputs      cost a physical expression over its inputs' winners
//                       (XiDbOptOptimizeInputs.h)
//
// The last flag travels with the work on one group for one purpose. The
// task that starts the work gives it to the first task it pushes; a task
// that holds it hands it to the first task it pushes for the same work (on
// a stack, that one runs after the others); the one still holding it when it
// ends closes the work: it marks the group explored, or marks the group's
// winner done and the group optimized.
#pragma once

#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPool.h"
#include "database/optimizer/XiDbOptRule.h"

#include <cstdint>

class XiDbOptTaskOptimizeGroupImp : public XiDbOptTaskImp {
  XI_CHAINED_IDENTITY(XiDbOptTaskOptimizeGroupImp, XiDbOptTaskImp)
public:
  XiDbOptTaskOptimizeGroupImp(const XiDbOptContext& context, const XiDbOptGroup& group, const XiDbOptCost& epsilon)
      : XiDbOptTaskImp(context), group_(group), epsilon_(epsilon) {}
  ~XiDbOptTaskOptimizeGroupImp() override = default;

  void Perform() override;

  const XiDbOptGroup& GetGroup() const { return group_; }
  const XiDbOptCost& GetEpsilon() const { return epsilon_; }

private:
  XiDbOptGroup group_;
  XiDbOptCost epsilon_;
};

class XiDbOptTaskExploreGroupImp : public XiDbOptTaskImp {
  XI_CHAINED_IDENTITY(XiDbOptTaskExploreGroupImp, XiDbOptTaskImp)
public:
  XiDbOptTaskExploreGroupImp(const XiDbOptContext& context, const XiDbOptGroup& group, const XiDbOptCost& epsilon)
      : XiDbOptTaskImp(context), group_(group), epsilon_(epsilon) {}
  ~XiDbOptTaskExploreGroupImp() override = default;

  void Perform() override;

  const XiDbOptGroup& GetGroup() const { return group_; }

private:
  XiDbOptGroup group_;
  XiDbOptCost epsilon_;
};

class XiDbOptTaskOptimizeExpressionImp : public XiDbOptTaskImp {
  XI_CHAINED_IDENTITY(XiDbOptTaskOptimizeExpressionImp, XiDbOptTaskImp)
public:
  XiDbOptTaskOptimizeExpressionImp(const XiDbOptContext& context, const XiDbOptMultiExpr& expression, bool explore,
                                   const XiDbOptCost& epsilon, bool last)
      : XiDbOptTaskImp(context), expression_(expression), epsilon_(epsilon), explore_(explore ? 1 : 0),
        last_(last ? 1 : 0) {}
  ~XiDbOptTaskOptimizeExpressionImp() override = default;

  //! Pushes the fitting rules' applications, the most promising first (so it
  //! is applied last); while exploring only transformation rules fit.
  void Perform() override;

  const XiDbOptMultiExpr& GetExpression() const { return expression_; }
  bool IsExplore() const { return explore_ != 0; }
  bool IsLast() const { return last_ != 0; }

private:
  XiDbOptMultiExpr expression_;
  XiDbOptCost epsilon_;
  uint8_t explore_; //!< 1: only logical alternatives are wanted
  uint8_t last_;
};

class XiDbOptTaskApplyRuleImp : public XiDbOptTaskImp {
  XI_CHAINED_IDENTITY(XiDbOptTaskApplyRuleImp, XiDbOptTaskImp)
public:
  XiDbOptTaskApplyRuleImp(const XiDbOptContext& context, const XiDbOptRule& rule, const XiDbOptMultiExpr& expression,
                          bool explore, const XiDbOptCost& epsilon, bool last)
      : XiDbOptTaskImp(context), rule_(rule), expression_(expression), epsilon_(epsilon), explore_(explore ? 1 : 0),
        last_(last ? 1 : 0) {}
  //! Closes the work on the expression's group when it still holds last.
  ~XiDbOptTaskApplyRuleImp() override;

  void Perform() override;

  const XiDbOptRule& GetRule() const { return rule_; }
  const XiDbOptMultiExpr& GetExpression() const { return expression_; }
  bool IsExplore() const { return explore_ != 0; }
  bool IsLast() const { return last_ != 0; }

private:
  //! Copies one substitute in and pushes the task that takes it further.
  void TakeSubstitute(const XiDbOptExprImp& substitute);

  XiDbOptRule rule_;
  XiDbOptMultiExpr expression_;
  XiDbOptCost epsilon_;
  uint8_t explore_;
  uint8_t last_;
};

//! A candidate rule application with its promise.
class XiDbOptMoveImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptMoveImp)
public:
  XiDbOptMoveImp(const XiDbOptRule& rule, int32_t promise) : rule_(rule), promise_(promise) {}
  ~XiDbOptMoveImp() override = default;

  //! -1 when this move comes first: the higher promise, at equal promise
  //! the higher rule number; 0 for the same promise and rule number.
  int32_t Compare(const XiDbOptMoveImp& other) const;

  const XiDbOptRule& GetRule() const { return rule_; }
  int32_t GetPromise() const { return promise_; }

private:
  XiDbOptRule rule_;
  int32_t promise_;
};

using XiDbOptMove = XiHandle<XiDbOptMoveImp>;

namespace xidbopt {

//! Marks the group's winner for the property done, when it has one, and the group optimized.
void CloseOptimization(XiDbOptGroupImp& group, const XiDbOptPhysicalPropImp& required);
//! What the last application of a rule to an expression of the group ends:
//! its exploration, or its optimization for the property.
void CloseApplications(XiDbOptGroupImp& group, bool explore, const XiDbOptPhysicalPropImp& required);

} // namespace xidbopt
