// Transformation rules on selects: other placements of the parts of a filter
// for the search to cost.
//
//   14 SelectSplit       Select(L0, And(L1, L2))    -> Select(Select(L0, L1), L2)   mask bars 15
//   15 SelectCombine     Select(Select(L0, L1), L2) -> Select(L0, And(L1, L2))      mask bars 14
//   16 SelectCommute     Select(Select(L0, L1), L2) -> Select(Select(L0, L2), L1)
//   18 SelectThruEqjoin  Select(EqJoin(L0, L1), L2) -> EqJoin(Select(L0, L2), L1)
//
// The masks keep a split select from being recombined and a combined one
// from being split again. A select moves below a join only onto the left
// input and only when every column it reads is there; the join's commuted
// form brings the other input to the left.
#pragma once

#include "database/optimizer/XiDbOptRule.h"

class XiDbOptRuleSelectSplitImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectSplitImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectSplitImp();
  //! Also false when the predicate is not a logical and: a single
  //! comparison has nothing to split.
  bool MayBind(const XiDbOptMultiExprImp& expression) const override;
  //! The predicate's root is a logical and (the pattern takes any comparison).
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The first conjunct filters first.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleSelectCombineImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectCombineImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectCombineImp();
  //! The inner predicate becomes the first conjunct.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleSelectCommuteImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectCommuteImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectCommuteImp();
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleSelectThruEqjoinImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectThruEqjoinImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectThruEqjoinImp();
  //! Not over a join that keeps the right input's unmatched rows; every
  //! column of the predicate belongs to the left input.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The same test on the matched join of the memo.
  bool MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const override;
  //! The join keeps its column lists and its kind.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};
