// Transformation rules that reshape join trees and move grouping.
//
//   10 Exchange        T(J1(E1, E2), J2(E3, E4))  ->  T'(J13(E1, E3), J24(E2, E4))   mask bars 7 to 10
//   13 AggThruEqjoin   Aggregate(EqJoin(A, B))    ->  EqJoin(A, Aggregate(B))   mask bars 7 to 10
//
// The exchange redistributes the equalities of all three joins: J1's and
// J2's go to the new top join (their columns stay on the side that holds
// them), the top join's E1-E3 pairs to J13, its E2-E4 pairs to J24 and the
// rest to the new top join, each column in the list of the side that holds
// it. The aggregate moves below an inner join onto B when it groups and
// aggregates on B's columns alone, groups on every right join column, and
// A's key lies within the left join columns, so each row of B meets at most
// one row of A. Columns compare by their position numbers. The moved join
// keeps its sides (its mask bars the join order rules) and is carried out
// only by a loops join marked for groups, which finds the right join columns
// in the aggregate's records at their places in the group order and
// delivers those records alone: the rows the aggregate above would give.
#pragma once

#include "database/optimizer/XiDbOptRule.h"

class XiDbOptRuleExchangeImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleExchangeImp, XiDbOptRuleImp)
public:
  XiDbOptRuleExchangeImp();
  //! Three inner joins, and the top join links E1 with E3 and E2 with E4.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The same test on the matched joins of the memo.
  bool MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleAggThruEqjoinImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleAggThruEqjoinImp, XiDbOptRuleImp)
public:
  XiDbOptRuleAggThruEqjoinImp();
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};
