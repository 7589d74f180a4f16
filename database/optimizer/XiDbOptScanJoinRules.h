// The table-read and join implementation rules that every plan needs:
//
//    0 GetToFileScan  Get             ->  FileScan, one per index of the table
//                                         (one on index 0 without any)
//    5 EqToLoops      EqJoin(L0, L1)  ->  LoopsJoin(L0, L1)
#pragma once

#include "database/optimizer/XiDbOptRule.h"

class XiDbOptRuleGetToFileScanImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleGetToFileScanImp, XiDbOptRuleImp)
public:
  XiDbOptRuleGetToFileScanImp();
  //! 5, whatever the expression.
  int32_t GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp& context) const override;
  //! The scan of index `state`; the state moves on and comes back to 0 after the last index.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleEqToLoopsImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqToLoopsImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqToLoopsImp();
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};
