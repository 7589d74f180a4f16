// The memo of one query: groups of logically equivalent multi-expressions,
// a hash table that finds duplicates, and the entry point of the search.
//
//   search space ──owns──> groups ──own──> multi-expressions ──hold──> operator (a clone)
//        │                   ^  ^                │
//        └─ buckets ─────────┼──┼── plain ───────┤ inputs: plain pointers to groups
//           (plain pointers, │  └───────────────-┘ group: plain pointer to its owner
//            chained through └── winner ──owns──> plan (a multi-expression)
//            nextInBucket)
//
// A multi-expression is one operator whose inputs are groups, not trees, so a
// sub-plan is stored once however many plans use it. Every link upwards or
// sideways is a plain pointer: there is no reference cycle, and releasing
// the search space frees everything.
//
// The hash table starts with 256 buckets at the first insertion and doubles
// whenever it would hold more than one expression per two buckets. Logical
// and item expressions are looked up before they are added; physical ones
// never are, so two equal physical expressions may sit in one group.
//
// A conjunction is one predicate whatever the order and grouping of its
// conjuncts, and a stack of selects over one input is one filter of all
// their conjuncts: an AND whose conjuncts (the predicate groups below its
// ANDs, counted with repeats) are those of a conjunction held already, or a
// select over the same input below its selects with the same conjuncts, is
// a duplicate of it, the way an equal expression is. The select rules would
// otherwise make a group for every order and grouping of the same
// conjuncts, and search each; they filter the same rows at the same
// estimated cost, and the rules reach every order and grouping from any one.
// Only a pair of conjuncts keeps its commuted form (IsPairOfConjuncts).
//
// Inner joins and selects over a set of inputs are one result whatever their
// order and nesting: the rows of the inputs' product that pass every join
// equality and every conjunct. A join or select is a duplicate of a group
// that joins the same inputs (the groups below its inner joins and selects)
// under the same equalities and conjuncts: its relation key. The join rules
// reach one such result through many nestings of joins and selects, and
// without the key each nesting met while its group was not explored yet
// became a group of its own, searched again in full (an eight-table star
// made over four hundred of them).
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/optimizer/XiDbOptPlanIndex.h"
#include "database/optimizer/XiDbOptPool.h"
#include "database/optimizer/XiDbOptProps.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

class XiDbOptSearchSpaceImp;
using XiDbOptSearchSpace = XiHandle<XiDbOptSearchSpaceImp>;

class XiDbOptMultiExprImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptMultiExprImp)
public:
  //! A clone of the node's operator over the groups of its inputs: a bound
  //! leaf gives its group, any other input is copied into the search space
  //! first (so inputs are always in the memo before their users).
  XiDbOptMultiExprImp(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node);
  ~XiDbOptMultiExprImp() override = default;

  //! Made from parts found already: the operator (held, not cloned), the
  //! input groups and the hash value over them.
  XiDbOptMultiExprImp(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptOp& op, XiDbOptGroupList&& inputs,
                      uint32_t hashValue);
  //! The groups of the node's inputs, in order: a bound leaf gives its
  //! group, any other input is copied into the search space first. Each
  //! group's id is mixed into the hash value. False when an input has no
  //! group (an unbound leaf, or an input that could not be copied in).
  static bool CollectInputs(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node,
                            XiDbOptGroupList& inputs, uint32_t& hashValue);
  //! The same into a buffer of XiDbOptExprImp::kMaxInputs groups, `count` of them
  //! filled: the duplicate test needs no list of its own.
  static bool CollectInputs(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node,
                            std::span<XiDbOptGroupImp*> inputs, int32_t& count, uint32_t& hashValue);

  //! Same class, arity and input groups (by identity, position by
  //! position), then the operators' Equals.
  bool Equals(const XiDbOptMultiExprImp& other) const;
  //! Equals against an expression not made yet: its operator and input groups.
  bool Matches(const XiDbOptOpImp& op, const XiDbOptGroupList& inputs) const;
  bool Matches(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs) const;
  //! The cost of the tree of first logical expressions below this one;
  //! predicate inputs cost nothing.
  XiDbOptCost EstimateCost() const;
  //! Whether the predicate this item expression stands for can be
  //! evaluated on a result with these properties.
  bool IsCoveredBy(const XiDbOptLogicalPropImp& props) const;

  int32_t GetArity() const { return op_->GetArity(); }
  int32_t InputCount() const { return inputs_.Count(); }
  XiDbOptGroupImp* InputAt(int32_t index) const { return inputs_.ValueAt(index); }
  XiDbOptGroup GetInputGroup(int32_t index) const { return XiDbOptGroup(InputAt(index)); }
  const XiDbOptGroupList& GetInputs() const { return inputs_; }
  void SetGroup(XiDbOptGroupImp* group) { group_ = group; }
  XiDbOptGroupImp* GetGroupPointer() const { return group_; }
  XiDbOptGroup GetGroup() const;
  XiDbOptSearchSpaceImp* GetSearchSpace() const { return searchSpace_; }
  const XiDbOptOp& GetOp() const { return op_; }
  uint32_t GetHashValue() const { return hashValue_; }

  bool CanApplyRule(int32_t index) const { return (ruleMask_ & (1u << index)) == 0; }
  void MarkRuleApplied(int32_t index) { ruleMask_ |= 1u << index; }
  void SetRuleMask(uint32_t mask) { ruleMask_ = mask; }
  uint32_t GetRuleMask() const { return ruleMask_; }

  //! Forwards to the search space's CopyIn.
  XiDbOptMultiExpr CopyIn(const XiDbOptExprImp& node, XiDbOptGroup& group) const;
  //! The operator's pipe over this expression's input groups.
  XiDbPipe CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required) const;
  //! The expression an item expression stands for.
  XiExpr MakeExpression(XiDbRowGroupImp& rowGroup) const;
  //! Narrows the plan index by the predicate this item expression stands for.
  bool ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex) const;

private:
  friend class XiDbOptSearchSpaceImp;

  uint32_t ruleMask_ = 0;             //!< bit i: rule i must not be applied
  XiDbOptOp op_;                      //!< a clone, never the tree node's own operator
  XiDbOptGroupList inputs_{10};       //!< not counted
  XiDbOptGroupImp* group_ = nullptr;  //!< the owner, not counted
  XiDbOptSearchSpaceImp* searchSpace_; //!< not counted
  uint32_t hashValue_;
  XiDbOptMultiExprImp* nextInBucket_ = nullptr; //!< hash chain, not counted
};

class XiDbOptGroupImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptGroupImp)
public:
  //! Made for its first expression: the logical properties derived from
  //! the input groups' and a lower bound on the cost of any plan.
  XiDbOptGroupImp(const XiDbOptMultiExpr& first, int32_t groupId);
  ~XiDbOptGroupImp() override = default;

  XiDbOptMultiExpr GetFirstLogicalExpr() const {
    return logicalExprs_.Count() > 0 ? LogicalExprAt(0) : XiDbOptMultiExpr();
  }
  //! Whether the first logical expression is a table read or a predicate:
  //! such a group never gains another logical expression. Read once here.
  bool IsClosed() const { return closed_ != 0; }
  //! Whether a join may ever be among the group's logical expressions: its
  //! first one is a join, or reads a group that may hold one. A rule's
  //! substitute is a join only where its pattern bound a join in the group
  //! or just below it, so a group over a single table read (a select, an
  //! aggregate over it) never gains one. Read once here.
  bool MayHoldJoin() const { return mayHoldJoin_ != 0; }
  //! Joins the expression to the logical or the physical list by its operator.
  void AddExpr(const XiDbOptMultiExpr& expression);
  //! The expression after the given one in its list; empty at the end or
  //! when it is not in the group.
  XiDbOptMultiExpr GetNextExpr(const XiDbOptMultiExprImp& expression) const;

  //! The winner recorded for exactly this required property; empty when none.
  XiDbOptWinner GetWinner(const XiDbOptPhysicalPropImp& required) const;
  //! Replaces, in its place, the winner for the same required property, or appends.
  void SetWinner(const XiDbOptWinner& winner);
  //! Whether the stored winner answers the context; needsSearch says
  //! whether the group must be searched for it (the search circle).
  bool LookUpWinner(const XiDbOptContextImp& context, bool& needsSearch) const;
  //! The same for a required property and a bound given apart.
  bool LookUpWinner(const XiDbOptPhysicalPropImp& required, const XiDbOptCostImp& bound, bool& needsSearch) const;
  //! Pushes one optimize-inputs task per physical expression, the last
  //! first, so they run in list order and the one that runs last has the last flag.
  void PushOptimizeInputsTasks(const XiDbOptContext& context, const XiDbOptCost& epsilon);

  const XiDbOptLogicalProp& GetLogicalProps() const { return logicalProps_; }
  const XiDbOptCost& GetLowerBound() const { return lowerBound_; }
  int32_t GetGroupId() const { return groupId_; }
  int32_t LogicalExprCount() const { return logicalExprs_.Count(); }
  const XiDbOptMultiExpr& LogicalExprAt(int32_t index) const { return *logicalExprs_.SlotAt(index); }
  int32_t PhysicalExprCount() const { return physicalExprs_.Count(); }
  const XiDbOptMultiExpr& PhysicalExprAt(int32_t index) const { return *physicalExprs_.SlotAt(index); }
  int32_t WinnerCount() const { return winners_.Count(); }
  const XiDbOptWinner& WinnerAt(int32_t index) const { return *winners_.SlotAt(index); }

  bool IsExploring() const { return exploring_ != 0; }
  void SetExploring(bool flag) { exploring_ = flag ? 1 : 0; }
  bool IsExplored() const { return explored_ != 0; }
  void SetExplored(bool flag) { explored_ = flag ? 1 : 0; }
  bool IsOptimized() const { return optimized_ != 0; }
  void SetOptimized(bool flag) { optimized_ = flag ? 1 : 0; }

  //! For a conjunction: 0, then the ids of the predicate groups its ANDs
  //! join, ascending with repeats. For a select: the id of the input below
  //! its selects, then the conjuncts of all of them alike. Empty for any
  //! other group.
  const std::vector<int32_t>& GetFilterKey() const { return filterKey_ ? *filterKey_ : NoFilterKey(); }
  //! The key is the search space's: it outlives the group.
  void SetFilterKey(const std::vector<int32_t>& key) { filterKey_ = &key; }
  //! For an inner join or a select: the inputs below its inner joins and
  //! selects, the conjuncts and the join equalities
  //! (XiDbOptSearchSpaceImp::RelationKeyOf). Null for any other group.
  const std::vector<int32_t>* GetRelationKey() const { return relationKey_; }
  void SetRelationKey(const std::vector<int32_t>& key) { relationKey_ = &key; }

private:
  //! The index of the winner for the property; -1 when none.
  int32_t FindWinner(const XiDbOptPhysicalPropImp& required) const;

  XiTypedArray<XiDbOptMultiExpr> logicalExprs_{10};  //!< logical and item operators, the first one first
  XiTypedArray<XiDbOptMultiExpr> physicalExprs_{10};
  uint8_t exploring_ = 0;
  uint8_t explored_ = 0;
  uint8_t optimized_ = 0;
  uint8_t closed_ = 0;
  uint8_t mayHoldJoin_ = 0;
  XiTypedArray<XiDbOptWinner> winners_{10};
  XiDbOptLogicalProp logicalProps_;
  XiDbOptCost lowerBound_;
  int32_t groupId_;
  static const std::vector<int32_t>& NoFilterKey();

  const std::vector<int32_t>* filterKey_ = nullptr;   //!< a key of the search space's table, not owned
  const std::vector<int32_t>* relationKey_ = nullptr; //!< the same
};

//! One step of the search, for one context; the task stack runs it once
//! and lets it go (XiDbOptTasks.h has the search's own tasks).
class XiDbOptTaskImp : public XiImp, public XiDbOptPooled {
  XI_ROOT_IDENTITY(XiDbOptTaskImp)
public:
  ~XiDbOptTaskImp() override = default;
  virtual void Perform() = 0;

  const XiDbOptContext& GetContext() const { return context_; }

protected:
  explicit XiDbOptTaskImp(const XiDbOptContext& context = XiDbOptContext()) : context_(context) {}

  XiDbOptContext context_;
};

using XiDbOptTask = XiHandle<XiDbOptTaskImp>;

class XiDbOptSearchSpaceImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbOptSearchSpaceImp)
public:
  static constexpr uint32_t kFirstBucketCount = 256;

  XiDbOptSearchSpaceImp() = default;
  ~XiDbOptSearchSpaceImp() override = default;

  void SetRootGroup(const XiDbOptGroup& group) { rootGroup_ = group; }
  //! Copies the tree in bottom-up. The result is the new multi-expression,
  //! or empty when the node duplicates one already held; the group handle
  //! then names the older of the two equivalent groups (groups never merge).
  //! With an empty group handle a new group is made and named there. A tree
  //! with an unbound leaf is refused: empty, the group handle unchanged.
  XiDbOptMultiExpr CopyIn(const XiDbOptExprImp& node, XiDbOptGroup& group);
  //! An equal expression of the hash table; empty when none.
  XiDbOptMultiExpr FindDuplicate(const XiDbOptMultiExprImp& expression) const;
  //! The same, for an expression not made yet: operator, input groups and hash value.
  XiDbOptMultiExpr FindDuplicate(const XiDbOptOpImp& op, const XiDbOptGroupList& inputs, uint32_t hash) const;
  XiDbOptMultiExpr FindDuplicate(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs,
                                 uint32_t hash) const;
  void AddToHashTable(XiDbOptMultiExprImp& expression);
  //! Runs the whole search for the root group under the required property:
  //! one optimize-group task under an unbounded context, with an epsilon
  //! bound of 0 (only a plan that costs nothing is good enough at once),
  //! then tasks until none is left.
  //! Past the task limit the search stops growing the memo and finishes the
  //! plans of what it holds, the first complete plan of each context being
  //! good enough; past twice the limit it drops the rest of the stack. Either way the best plan found so far is the root's winner.
  void Optimize(const XiDbOptPhysicalProp& required);
  //! The pipe of the root group's winner for the property; empty when the
  //! root has no winner with a plan. With values the plan reads each
  //! constant of the search through the map (a kept search serving a query
  //! of the same shape with other constants).
  XiDbPipe CreatePlanPipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                          const XiDbOptValueMap* values = nullptr) const;

  //! Appends to the process-wide task stack (last in, first out).
  static void PushTask(const XiDbOptTask& task);
  //! Runs tasks off the stack's end until it is empty; with a limit of 0 or
  //! more, applies the limit described at Optimize. Answers the number run.
  static int64_t RunTasks(int64_t limit = -1);
  static int32_t PendingTaskCount();
  //! A pending task, 0 the one pushed first.
  static const XiDbOptTask& PendingTaskAt(int32_t index);
  //! Whether the running search has passed its task limit: transformations
  //! and explorations then end at once.
  static bool IsClosing();
  //! The task limit of Optimize. A full search of a five-table join with a
  //! predicate per table takes about 8,300 tasks; past that the rules on
  //! conjunctions multiply the alternatives (an eight-table one runs past
  //! 1.8 million), while the plan found by 2,000 tasks is already as cheap.
  static constexpr int64_t kDefaultTaskLimit = 10000;
  static void SetTaskLimit(int64_t limit);
  static int64_t GetTaskLimit();

  //! The tasks the last Optimize ran, and whether it reached the limit.
  int64_t GetTaskCount() const { return taskCount_; }
  bool ReachedTaskLimit() const { return reachedLimit_; }

  const XiDbOptGroup& GetRootGroup() const { return rootGroup_; }
  int32_t GroupCount() const { return groups_.Count(); }
  const XiDbOptGroup& GroupAt(int32_t index) const { return *groups_.SlotAt(index); }
  uint32_t GetBucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
  uint32_t GetExprCount() const { return exprCount_; }

private:
  //! Moves every chain into a table of twice the buckets.
  void DoubleBuckets();
  //! Sets the key to the filter key (XiDbOptGroupImp::GetFilterKey) of an
  //! AND or a select over the input groups; false, the key empty, for any
  //! other operator.
  static bool FilterKeyOf(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs,
                          std::vector<int32_t>& key);
  //! Sets the key to the relation key of an inner join without a condition on its pairs or a select over the
  //! input groups: the count and the sorted ids of the groups below their
  //! inner joins and selects, the count and the sorted ids of the conjuncts
  //! (with repeats), then the equalities, each as its two positions (row,
  //! column) in ascending order, sorted. False, the key empty, for any other
  //! operator.
  static bool RelationKeyOf(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs,
                            std::vector<int32_t>& key);

  //! Every conjunction and select group by its filter key.
  std::map<std::vector<int32_t>, XiDbOptGroupImp*> filters_;
  std::vector<int32_t> keyBuffer_; //!< the key CopyIn builds, kept for its storage
  //! Every inner join and select group by its relation key.
  std::map<std::vector<int32_t>, XiDbOptGroupImp*> relations_;
  std::vector<int32_t> relationBuffer_; //!< the same for the relation key

  XiDbOptGroup rootGroup_;
  XiTypedArray<XiDbOptGroup> groups_{10}; //!< in creation order, ascending ids
  int32_t nextGroupId_ = 1;
  uint32_t exprCount_ = 0;
  std::vector<XiDbOptMultiExprImp*> buckets_; //!< chain heads, not counted; none before the first insertion
  int64_t taskCount_ = 0;
  bool reachedLimit_ = false;
};
