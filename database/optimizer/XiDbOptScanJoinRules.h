// The table-read and join rules:
//
//    0 GetToFileScan   Get                         ->  FileScan, one per index of the table
//                                                      (one on index 0 without any)
//    3 EqToLoopsIndex  EqJoin(L0, Get)             ->  LoopsIndexJoin(L0), probing the
//                                                      index that binds most right columns
//    4 EqToMerge       EqJoin(L0, L1)              ->  MergeJoin(L0, L1)
//    5 EqToLoops       EqJoin(L0, L1)              ->  LoopsJoin(L0, L1)
//    7 EqjoinCommute   EqJoin(L0, L1)              ->  EqJoin(L1, L0)               mask bars 7 to 10
//    8 EqjoinLtoR      EqJoin(EqJoin(L0, L1), L2)  ->  EqJoin(L0, EqJoin(L1, L2))   mask bars 8 to 10
//    9 EqjoinRtoL      EqJoin(L0, EqJoin(L1, L2))  ->  EqJoin(EqJoin(L0, L1), L2)   mask bars 8 to 10
//
// Reassociation moves each equality of the top join to the new join whose
// inputs hold its columns. It is offered only where the result stays the
// same: both joins inner, or an inner join with an outer join below or above
// it whose equalities all reach the middle input (A ⋈ (B ⟕ C) and (A ⋈ B) ⟕ C).
// Two outer joins are not reassociated: the joins match a null with a null,
// so a master padded with nulls would find details of null keys.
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

class XiDbOptRuleEqToLoopsIndexImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqToLoopsIndexImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqToLoopsIndexImp();
  //! A join with right columns, not keeping the right rows, no groups on the
  //! left, and an index of the right table every field of which is a right
  //! join column.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The index with the longest leading run of right join columns (the first of equals).
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;

  //! The number of leading fields of the index that are right join columns of the row.
  static int32_t MatchedPrefix(const XiDbIndexImp& index, const XiDbOptPositionList& rightColumns, int32_t rowIndex);
};

class XiDbOptRuleEqToMergeImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqToMergeImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqToMergeImp();
  //! 4 for a join with join columns, else 0: a cross product is no merge.
  int32_t GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp& context) const override;
  //! No join column holds text: the store's indexes, the memory sort and the
  //! join's value comparison order texts three different ways, and a merge
  //! over inputs in another order than its own misses matches.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleEqToLoopsImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqToLoopsImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqToLoopsImp();
  //! Not over groups on the left: only a right input of groups (an aggregate
  //! moved below the join, joined as an inner join) is found at its places.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleEqjoinCommuteImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqjoinCommuteImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqjoinCommuteImp();
  //! The inputs swapped with their columns; a join keeping one side's rows keeps the same rows.
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleEqjoinLtoRImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqjoinLtoRImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqjoinLtoRImp();
  //! 2.
  int32_t GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp& context) const override;
  //! Some top equality has its left column in L1, and the kinds allow it.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The same test on the matched joins of the memo.
  bool MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};

class XiDbOptRuleEqjoinRtoLImp : public XiDbOptRuleImp {
  XI_CHAINED_IDENTITY(XiDbOptRuleEqjoinRtoLImp, XiDbOptRuleImp)
public:
  XiDbOptRuleEqjoinRtoLImp();
  //! Some top equality has its right column in L1, and the kinds allow it.
  bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                 const XiDbOptContextImp& context) const override;
  //! The same test on the matched joins of the memo.
  bool MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const override;
  XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                             int32_t& state) const override;
};
