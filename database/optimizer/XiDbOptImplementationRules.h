// Implementation rules: one logical operator becomes a physical operator the
// execution layer can run, and the sort enforcer puts an in-memory sort on
// top of any expression where an order is required.
//
//    1 SelectToFilter      Select(L0, L1)     ->  Filter(L0, L1)
//    2 ToPhysicalProject   Project(L0)        ->  PhysicalProject(L0)
//    6 Sort                L0                 ->  QSort(L0)
//   11 ToHashDuplicates    RemoveDuplicates(L0) -> HashDuplicates(L0)
//   12 AlToHgl             Aggregate(L0)      ->  MemoryAggregate(L0), and StreamAggregate(L0)
//                                                 where no group column holds text
//   17 SelectToIndexed     Select(Get, L0)    ->  IndexedFilter (no inputs)
//
// Each gives one substitute per binding. Substitutes share the binding's
// input nodes, so the bound leaves become the substitute's inputs.
#pragma once

#include "database/optimizer/XiDbOptPlanIndex.h"
#include "database/optimizer/XiDbOptRule.h"

class XiDbOptGetOpImp;

class XiDbOptRuleSelectToFilterImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectToFilterImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectToFilterImp();
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleToPhysicalProjectImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleToPhysicalProjectImp, XiDbOptRuleImp)
public:
  XiDbOptRuleToPhysicalProjectImp();
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleSortImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSortImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSortImp();
  //! 6 where an order is required, else 0: the enforcer is tried only there.
  int32_t GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp& context) const override;
  //! A sort over the whole group the binding stands for.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleToHashDuplicatesImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleToHashDuplicatesImp, XiDbOptRuleImp)
public:
  XiDbOptRuleToHashDuplicatesImp();
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleAlToHglImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleAlToHglImp, XiDbOptRuleImp)
public:
  XiDbOptRuleAlToHglImp();
  //! The memory aggregate (state 0), then, where MayStream, the streaming one
  //! (state 1); each shares the aggregate's group order and aggregate list.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;

  //! Group columns, none of which holds text: texts group without regard to
  //! case, and no order a plan delivers brings their case variants together.
  static bool MayStream(const XiDbOptExprImp& binding);
};

class XiDbOptRuleSelectToIndexedImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleSelectToIndexedImp, XiDbOptRuleImp)
public:
  XiDbOptRuleSelectToIndexedImp();
  //! Some index of the table matches the predicate.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The first matching index, unless a later one binds strictly deeper.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;

  //! The index's range for the predicate of the bound leaf; empty when the
  //! predicate does not give a usable one.
  static XiDbOptPlanIndex MatchIndex(const XiDbIndex& index, const XiDbOptExprImp& predicateLeaf);
};
