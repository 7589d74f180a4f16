// Rules of the search and the rule set that holds them.
//
// A rule has a pattern, a small query tree of logical or item operators whose
// leaves (numbered from 0, left to right) stand for whole groups, and a
// substitute that says what a matched expression may be replaced with: an
// equivalent logical tree (a transformation rule) or a physical operator (an
// implementation rule). The search binds the pattern to memo expressions,
// asks the rule's condition and copies each substitute into the matched
// expression's group.
//
// The rule set holds the rules at fixed numbers 0 to 18; a rule's number is
// also its bit in a multi-expression's applied-rule mask.
//
//    0 GetToFileScan    5 EqToLoops         10 Exchange           15 SelectCombine
//    1 SelectToFilter   6 Sort (enforcer)   11 ToHashDuplicates   16 SelectCommute
//    2 ToPhysicalProj.  7 EqjoinCommute     12 AlToHgl            17 SelectToIndexed
//    3 EqToLoopsIndex   8 EqjoinLtoR        13 AggThruEqjoin      18 SelectThruEqjoin
//    4 EqToMerge        9 EqjoinRtoL        14 SelectSplit
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/optimizer/XiDbOptProps.h"

#include <cstdint>
#include <vector>

class XiDbOptBinder;
class XiDbOptMultiExprImp;
class XiDbRowGroupImp;
using XiDbOptMultiExpr = XiHandle<XiDbOptMultiExprImp>;

class XiDbOptRuleImp;
using XiDbOptRule = XiHandle<XiDbOptRuleImp>;

class XiDbOptRuleImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbOptRuleImp)
public:
  ~XiDbOptRuleImp() override = default;

  //! How worth trying the rule is on an expression with this operator in the
  //! context; 0 or less: not tried. Base: 3 for an implementation rule, else 1.
  virtual int32_t GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp& context) const;
  //! Whether the binding may be rewritten; base: true.
  virtual bool Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                         const XiDbOptContextImp& context) const;
  //! Whether the binder's current match may be rewritten, asked of the
  //! memo's expressions before the binding's tree is made: a rule whose
  //! condition reads only operators and group properties refuses most of
  //! its matches here. Base: true (Condition decides on the tree).
  virtual bool MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const;
  //! One substitute of the binding. A rule with several leaves `state`
  //! other than 0 while more follow; the caller starts it at 0.
  virtual XiDbOptExpr NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp& required,
                                     int32_t& state) const = 0;

  //! Whether the pattern can match an expression with this operator at its root.
  bool MatchesTop(const XiDbOptOpImp& op) const;
  //! False when the pattern can never bind below the expression: an input
  //! the pattern looks into is a group that never gains an expression (a
  //! table read or a predicate) and its one expression is not of the
  //! sub-pattern's kind and arity, as the binder asks; or the sub-pattern is
  //! a table read or a predicate and the input is any other group; or the
  //! sub-pattern is a join and the input may never hold one. Asked
  //! before the rule is offered, so that no task is made for a rule that
  //! cannot apply.
  virtual bool MayBind(const XiDbOptMultiExprImp& expression) const;
  //! The substitute's root is not a physical operator.
  bool IsTransformation() const;
  //! Pushes the application of this rule to the expression, then the
  //! exploration of every input group that the pattern looks into.
  void PushApplyTasks(const XiDbOptContext& context, const XiDbOptMultiExpr& expression, bool explore,
                      const XiDbOptCost& epsilon, bool last) const;

  int32_t GetIndex() const { return index_; }
  uint32_t GetMask() const { return mask_; }
  int32_t GetArity() const { return arity_; }
  const XiDbOptExpr& GetPattern() const { return pattern_; }
  const XiDbOptExpr& GetSubstitute() const { return substitute_; }

protected:
  XiDbOptRuleImp(int32_t index, int32_t arity, const XiDbOptExpr& pattern, const XiDbOptExpr& substitute,
                 uint32_t mask = 0)
      : index_(index), mask_(mask), arity_(arity), pattern_(pattern), substitute_(substitute),
        topIsLeaf_(pattern->GetOp()->IsKindOf(XiDbOptLeafOpImp::StaticClassId())),
        transformation_(!substitute->GetOp()->IsKindOf(XiDbOptPhysicalOpImp::StaticClassId())) {}

private:
  int32_t index_;     //!< the place in the rule set and the bit in applied-rule masks
  uint32_t mask_;     //!< the applied-rule mask given to what this rule makes
  int32_t arity_;     //!< the number of pattern leaves
  XiDbOptExpr pattern_;
  XiDbOptExpr substitute_;
  //! Both read once here: every expression the search optimizes asks them of every rule.
  bool topIsLeaf_;      //!< the pattern's root is a leaf, matching any operator
  bool transformation_; //!< the substitute's root is not a physical operator
};

class XiDbOptRuleSetImp;
using XiDbOptRuleSet = XiHandle<XiDbOptRuleSetImp>;

class XiDbOptRuleSetImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbOptRuleSetImp)
public:
  static constexpr int32_t kRuleCount = 19;
  //! The rule numbers the tasks name.
  static constexpr int32_t kSortRule = 6;

  //! Makes every built rule once, at its number.
  XiDbOptRuleSetImp();
  ~XiDbOptRuleSetImp() override = default;

  //! The process-wide rule set, made on first use and kept for the process's life.
  static const XiDbOptRuleSetImp& Get();

  int32_t Count() const { return rules_.Count(); }
  //! The rule at the number; empty where none is built.
  const XiDbOptRule& RuleAt(int32_t index) const { return *rules_.SlotAt(index); }
  //! Bit n set when rule n is built and its pattern can match an expression
  //! with this operator at its root (MatchesTop), read from a table by class
  //! id: the search asks it of every expression it optimizes.
  uint32_t TopMatchMask(const XiDbOptOpImp& op) const;
  //! Bit n set when rule n is built and is a transformation rule.
  uint32_t GetTransformationMask() const { return transformationMask_; }

private:
  XiTypedArray<XiDbOptRule> rules_{10};
  std::vector<uint32_t> topMasks_; //!< by class id word: the rules whose pattern root is of that class
  uint32_t leafTopMask_ = 0;       //!< the rules whose pattern root is a leaf, matching any operator
  uint32_t transformationMask_ = 0;
};

namespace xidbopt {

//! Pattern and substitute building: a node of the operator over the inputs.
XiDbOptExpr PatternNode(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr());
//! A pattern leaf.
XiDbOptExpr PatternLeaf(int32_t index);
//! Input i of a binding node.
inline const XiDbOptExpr& In(const XiDbOptExprImp& node, int32_t index) { return node.InputAt(index); }
//! The logical properties of the group a bound leaf stands for; empty for another node.
XiDbOptLogicalProp LeafProps(const XiDbOptExprImp& leaf);
//! The first logical expression of the group a bound leaf stands for; empty for another node.
XiDbOptMultiExpr LeafFirstExpr(const XiDbOptExprImp& leaf);
//! The one logical expression of a group that never gains another (its
//! first is a table read or a predicate); empty for any other group.
XiDbOptMultiExpr ClosedGroupExpr(const XiDbOptGroupImp& group);
//! A table read or a predicate: the operators of such groups.
bool IsClosedKind(const XiDbOptOpImp& op);
//! True when the bound leaf stands for the groups of an aggregate (one that
//! the aggregate rule moved below a join).
bool IsAggregateLeaf(const XiDbOptExprImp& leaf);
//! The row group of the group's first table read: the first logical
//! expressions are followed down their first inputs; null when none is found.
const XiDbRowGroupImp* RowGroupOf(const XiDbOptGroupImp* group);
//! Whether some of the columns holds text.
bool HoldsText(const XiDbRowGroupImp& rowGroup, const XiDbOptPositionList& columns);

} // namespace xidbopt
