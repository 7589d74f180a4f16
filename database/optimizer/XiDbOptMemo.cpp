#include "database/optimizer/XiDbOptMemo.h"

#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptOptimizeInputs.h"
#include "database/optimizer/XiDbOptRule.h"
#include "database/optimizer/XiDbOptTasks.h"

#include <algorithm>
#include <array>
#include <utility>

XI_DEFINE_IDENTITY(XiDbOptMultiExprImp)
XI_DEFINE_IDENTITY(XiDbOptGroupImp)
XI_DEFINE_IDENTITY(XiDbOptTaskImp)
XI_DEFINE_IDENTITY(XiDbOptSearchSpaceImp)

namespace {

//! The process-wide task stack: one search runs at a time. A vector, so that
//! a push onto a deep stack costs nothing more than onto a shallow one.
std::vector<XiDbOptTask>& TaskStack() {
  static std::vector<XiDbOptTask> stack;
  return stack;
}

int64_t g_taskLimit = XiDbOptSearchSpaceImp::kDefaultTaskLimit;
bool g_closing = false;

bool IsLogicalOrItem(const XiDbOptOpImp& op) {
  return op.IsKindOf(XiDbOptLogicalOpImp::StaticClassId()) || op.IsKindOf(XiDbOptItemOpImp::StaticClassId());
}

bool IsConjunction(const XiDbOptOpImp& op) {
  return op.IsKindOf(XiDbOptComparisonOpImp::StaticClassId()) &&
         static_cast<const XiDbOptComparisonOpImp&>(op).GetOpCode() == ExprOperatorIndex(XiExprOperator::And);
}

//! A filter key of a conjunction of two conjuncts. Its commuted form stays a
//! predicate of its own: the select over it is implemented as soon as the
//! select rules make it, and the plan that gives bounds the search of the
//! selects of one conjunct each, which then end sooner than the one
//! duplicate costs. Past two conjuncts the orders and groupings multiply
//! faster than such a bound saves.
bool IsPairOfConjuncts(const std::vector<int32_t>& key) { return key.size() == 3 && key.front() == 0; }

XiDbOptLogicalPropList InputProps(const XiDbOptGroupList& inputs) {
  XiDbOptLogicalPropList props(10);
  for (int32_t index = 0; index < inputs.Count(); ++index)
    props.Append(inputs.ValueAt(index)->GetLogicalProps());
  return props;
}

} // namespace

XiDbOptMultiExprImp::XiDbOptMultiExprImp(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node)
    : op_(node.GetOp()->Clone()), searchSpace_(&searchSpace), hashValue_(op_->GetHash()) {
  // A tree with an unbound leaf leaves the inputs short; CopyIn, the way
  // trees enter the memo, refuses such a tree before making an expression.
  (void)CollectInputs(searchSpace, node, inputs_, hashValue_);
}

XiDbOptMultiExprImp::XiDbOptMultiExprImp(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptOp& op,
                                         XiDbOptGroupList&& inputs, uint32_t hashValue)
    : op_(op), inputs_(std::move(inputs)), searchSpace_(&searchSpace), hashValue_(hashValue) {}

bool XiDbOptMultiExprImp::CollectInputs(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node,
                                        XiDbOptGroupList& inputs, uint32_t& hashValue) {
  XiDbOptGroupImp* groups[XiDbOptExprImp::kMaxInputs];
  int32_t count = 0;
  const bool complete = CollectInputs(searchSpace, node, groups, count, hashValue);
  for (int32_t index = 0; index < count; ++index)
    inputs.Append(groups[index]);
  return complete;
}

bool XiDbOptMultiExprImp::CollectInputs(XiDbOptSearchSpaceImp& searchSpace, const XiDbOptExprImp& node,
                                        std::span<XiDbOptGroupImp*> inputs, int32_t& count, uint32_t& hashValue) {
  count = 0;
  for (int32_t index = 0; index < node.InputCount() && size_t(index) < inputs.size(); ++index) {
    const XiDbOptExprImp& input = *node.InputAt(index);
    XiDbOptGroup group = input.GetOp()->GetLeafGroup();
    if (!input.GetOp()->IsKindOf(XiDbOptLeafOpImp::StaticClassId()))
      (void)searchSpace.CopyIn(input, group); // only the group is wanted
    if (!group)
      return false; // an unbound leaf, or an input that could not be copied in
    const uint32_t groupId = static_cast<uint32_t>(group->GetGroupId());
    hashValue = XiDbOptHash(groupId * static_cast<uint32_t>(index + 1), hashValue);
    inputs[size_t(count++)] = group.Get();
  }
  return true;
}

bool XiDbOptMultiExprImp::Equals(const XiDbOptMultiExprImp& other) const { return Matches(*other.op_, other.inputs_); }

bool XiDbOptMultiExprImp::Matches(const XiDbOptOpImp& op, const XiDbOptGroupList& inputs) const {
  XiDbOptGroupImp* groups[XiDbOptExprImp::kMaxInputs];
  if (inputs.Count() > XiDbOptExprImp::kMaxInputs)
    return false;
  for (int32_t index = 0; index < inputs.Count(); ++index)
    groups[index] = inputs.ValueAt(index);
  return Matches(op, std::span<XiDbOptGroupImp* const>(groups, size_t(inputs.Count())));
}

bool XiDbOptMultiExprImp::Matches(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs) const {
  if (op_->ClassId() != op.ClassId() || GetArity() != op.GetArity())
    return false;
  if (size_t(inputs_.Count()) != inputs.size())
    return false;
  for (int32_t index = inputs_.Count() - 1; index >= 0; --index)
    if (InputAt(index) != inputs[size_t(index)])
      return false;
  return op_->Equals(op);
}

XiDbOptGroup XiDbOptMultiExprImp::GetGroup() const { return XiDbOptGroup(group_); }

XiDbOptCost XiDbOptMultiExprImp::EstimateCost() const {
  XiDbOptLogicalPropList inputProps(10);
  XiDbOptCostList inputCosts(10);
  for (int32_t index = 0; index < inputs_.Count(); ++index) {
    const XiDbOptGroupImp& input = *InputAt(index);
    inputProps.Append(input.GetLogicalProps());
    const XiDbOptMultiExpr first = input.GetFirstLogicalExpr();
    if (first->GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
      inputCosts.Append(XiDbOptCost(new XiDbOptCostImp(0.0)));
    else
      inputCosts.Append(first->EstimateCost());
  }
  const XiDbOptLogicalProp own = group_ ? group_->GetLogicalProps() : XiDbOptLogicalProp();
  XiDbOptCost local = op_->GetLocalCost(own, inputProps);
  if (!local)
    local = XiDbOptCost(new XiDbOptCostImp(0.0));
  double outer = 1.0;
  if (inputs_.Count() > 0 && InputAt(0)->GetLogicalProps())
    outer = InputAt(0)->GetLogicalProps()->GetCardinality();
  XiDbOptCost total(new XiDbOptCostImp(0.0));
  total->SetTotal(*local, inputCosts, outer);
  return total;
}

bool XiDbOptMultiExprImp::IsCoveredBy(const XiDbOptLogicalPropImp& props) const {
  for (int32_t index = 0; index < inputs_.Count(); ++index)
    if (!InputAt(index)->GetFirstLogicalExpr()->IsCoveredBy(props))
      return false;
  if (!op_->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
    return false;
  return static_cast<const XiDbOptItemOpImp&>(*op_).IsCoveredBy(props);
}

XiDbOptMultiExpr XiDbOptMultiExprImp::CopyIn(const XiDbOptExprImp& node, XiDbOptGroup& group) const {
  return searchSpace_->CopyIn(node, group);
}

XiDbPipe XiDbOptMultiExprImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required) const {
  return op_->CreatePipe(rowGroup, required, inputs_);
}

XiExpr XiDbOptMultiExprImp::MakeExpression(XiDbRowGroupImp& rowGroup) const {
  return op_->MakeExpression(rowGroup, inputs_);
}

bool XiDbOptMultiExprImp::ApplyToPlanIndex(XiDbOptPlanIndexImp& planIndex) const {
  if (!op_->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
    return false;
  return static_cast<const XiDbOptItemOpImp&>(*op_).ApplyToPlanIndex(planIndex, inputs_);
}

const std::vector<int32_t>& XiDbOptGroupImp::NoFilterKey() {
  static const std::vector<int32_t> none;
  return none;
}

XiDbOptGroupImp::XiDbOptGroupImp(const XiDbOptMultiExpr& first, int32_t groupId) : groupId_(groupId) {
  first->SetGroup(this);
  logicalExprs_.Append(first);
  const XiDbOptOpImp& op = *first->GetOp();
  logicalProps_ = op.DeriveLogicalProps(InputProps(first->GetInputs()));
  if (op.IsKindOf(XiDbOptItemOpImp::StaticClassId())) {
    explored_ = 1;
    optimized_ = 1;
  }
  closed_ = xidbopt::IsClosedKind(op) ? 1 : 0;
  mayHoldJoin_ = op.IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()) ? 1 : 0;
  for (int32_t index = 0; closed_ == 0 && mayHoldJoin_ == 0 && index < first->InputCount(); ++index)
    mayHoldJoin_ = first->InputAt(index)->MayHoldJoin() ? 1 : 0;
  double lowerBound = 0.0;
  if (op.IsKindOf(XiDbOptLogicalOpImp::StaticClassId()) && !op.IsKindOf(XiDbOptGetOpImp::StaticClassId()) && logicalProps_)
    lowerBound = logicalProps_->GetCardinality() * kCostRowRead;
  lowerBound_ = XiDbOptCost(new XiDbOptCostImp(lowerBound));
}

void XiDbOptGroupImp::AddExpr(const XiDbOptMultiExpr& expression) {
  expression->SetGroup(this);
  if (IsLogicalOrItem(*expression->GetOp()))
    logicalExprs_.Append(expression);
  else
    physicalExprs_.Append(expression);
}

XiDbOptMultiExpr XiDbOptGroupImp::GetNextExpr(const XiDbOptMultiExprImp& expression) const {
  const XiTypedArray<XiDbOptMultiExpr>& list = IsLogicalOrItem(*expression.GetOp()) ? logicalExprs_ : physicalExprs_;
  for (int32_t index = 0; index + 1 < list.Count(); ++index)
    if (list.SlotAt(index)->Get() == &expression)
      return *list.SlotAt(index + 1);
  return XiDbOptMultiExpr();
}

int32_t XiDbOptGroupImp::FindWinner(const XiDbOptPhysicalPropImp& required) const {
  for (int32_t index = 0; index < winners_.Count(); ++index)
    if (WinnerAt(index)->GetRequired()->Equals(required))
      return index;
  return -1;
}

XiDbOptWinner XiDbOptGroupImp::GetWinner(const XiDbOptPhysicalPropImp& required) const {
  const int32_t index = FindWinner(required);
  return index < 0 ? XiDbOptWinner() : WinnerAt(index);
}

void XiDbOptGroupImp::SetWinner(const XiDbOptWinner& winner) {
  const int32_t index = FindWinner(*winner->GetRequired());
  if (index < 0)
    winners_.Append(winner);
  else
    *winners_.SlotAt(index) = winner;
}

bool XiDbOptGroupImp::LookUpWinner(const XiDbOptContextImp& context, bool& needsSearch) const {
  return LookUpWinner(*context.GetRequired(), *context.GetUpperBound(), needsSearch);
}

bool XiDbOptGroupImp::LookUpWinner(const XiDbOptPhysicalPropImp& required, const XiDbOptCostImp& bound,
                                   bool& needsSearch) const {
  const int32_t index = FindWinner(required);
  if (index < 0) {
    needsSearch = true;
    return false;
  }
  return WinnerAt(index)->CheckBound(bound, needsSearch);
}

void XiDbOptGroupImp::PushOptimizeInputsTasks(const XiDbOptContext& context, const XiDbOptCost& epsilon) {
  for (int32_t index = physicalExprs_.Count() - 1; index >= 0; --index) {
    const bool last = index == physicalExprs_.Count() - 1;
    XiDbOptSearchSpaceImp::PushTask(
        XiDbOptTask(new XiDbOptTaskOptimizeInputsImp(context, PhysicalExprAt(index), epsilon, last)));
  }
}

XiDbOptMultiExpr XiDbOptSearchSpaceImp::CopyIn(const XiDbOptExprImp& node, XiDbOptGroup& group) {
  // The duplicate test comes before the operator is cloned: most of what the
  // rules offer is in the memo already.
  XiDbOptGroupImp* found[XiDbOptExprImp::kMaxInputs];
  int32_t count = 0;
  uint32_t hash = node.GetOp()->GetHash();
  if (!XiDbOptMultiExprImp::CollectInputs(*this, node, found, count, hash))
    return XiDbOptMultiExpr();
  const std::span<XiDbOptGroupImp* const> groups(found, size_t(count));
  // Most of what the rules offer is a duplicate: the key is built only past
  // the exact test, into a buffer the search space keeps.
  std::vector<int32_t>& key = keyBuffer_;
  key.clear();
  relationBuffer_.clear();
  if (IsLogicalOrItem(*node.GetOp())) {
    XiDbOptMultiExpr duplicate = FindDuplicate(*node.GetOp(), groups, hash);
    if (!duplicate && !group && FilterKeyOf(*node.GetOp(), groups, key) && !IsPairOfConjuncts(key)) {
      const auto same = filters_.find(key);
      if (same != filters_.end())
        duplicate = same->second->GetFirstLogicalExpr();
    }
    if (!duplicate && !group && RelationKeyOf(*node.GetOp(), groups, relationBuffer_)) {
      const auto same = relations_.find(relationBuffer_);
      if (same != relations_.end())
        duplicate = same->second->GetFirstLogicalExpr();
    }
    if (duplicate) {
      XiDbOptGroupImp* older = duplicate->GetGroupPointer();
      // Name the older of the two equivalent groups. Ids ascend in creation
      // order: the lower id is the group a walk from the first meets first.
      if (!group || older->GetGroupId() < group->GetGroupId())
        group = XiDbOptGroup(older);
      return XiDbOptMultiExpr();
    }
  }
  XiDbOptGroupList inputs(10);
  for (XiDbOptGroupImp* input : groups)
    inputs.Append(input);
  XiDbOptMultiExpr expression(new XiDbOptMultiExprImp(*this, node.GetOp()->Clone(), std::move(inputs), hash));
  if (!group) {
    group = XiDbOptGroup(new XiDbOptGroupImp(expression, nextGroupId_++));
    groups_.Append(group);
    if (!key.empty()) {
      // A pair's commuted form finds its key held already and shares it.
      group->SetFilterKey(filters_.emplace(key, group.Get()).first->first);
    }
    if (!relationBuffer_.empty())
      group->SetRelationKey(relations_.emplace(relationBuffer_, group.Get()).first->first);
  } else {
    group->AddExpr(expression);
  }
  AddToHashTable(*expression);
  return expression;
}

bool XiDbOptSearchSpaceImp::FilterKeyOf(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs,
                                        std::vector<int32_t>& key) {
  key.clear();
  if (inputs.size() != 2)
    return false;
  const bool select = op.IsKindOf(XiDbOptSelectOpImp::StaticClassId());
  if (!select && !IsConjunction(op))
    return false;
  // A select's input that is a select itself gives its own input and conjuncts.
  const std::vector<int32_t>& below = inputs[0]->GetFilterKey();
  if (!select)
    key.push_back(0);
  else if (below.empty() || below.front() == 0)
    key.push_back(inputs[0]->GetGroupId());
  else
    key = below;
  for (size_t index = select ? 1 : 0; index < inputs.size(); ++index) {
    const std::vector<int32_t>& conjuncts = inputs[index]->GetFilterKey();
    if (conjuncts.empty() || conjuncts.front() != 0)
      key.push_back(inputs[index]->GetGroupId());
    else
      key.insert(key.end(), conjuncts.begin() + 1, conjuncts.end());
  }
  std::sort(key.begin() + 1, key.end());
  return true;
}

namespace {

//! A relation key taken apart: the groups joined, the conjuncts and the
//! equalities, each equality four numbers (row and column of its lower
//! position, then of its higher one).
struct RelationParts {
  std::vector<int32_t> inputs;
  std::vector<int32_t> conjuncts;
  std::vector<std::array<int32_t, 4>> equalities;

  //! A group with a relation key gives its parts; any other is joined as it stands.
  void AddInput(const XiDbOptGroupImp& group) {
    const std::vector<int32_t>* key = group.GetRelationKey();
    if (!key) {
      inputs.push_back(group.GetGroupId());
      return;
    }
    auto at = key->begin();
    const int32_t inputCount = *at++;
    inputs.insert(inputs.end(), at, at + inputCount);
    at += inputCount;
    const int32_t conjunctCount = *at++;
    conjuncts.insert(conjuncts.end(), at, at + conjunctCount);
    at += conjunctCount;
    for (; at + 4 <= key->end(); at += 4)
      equalities.push_back({at[0], at[1], at[2], at[3]});
  }

  //! A conjunction gives its conjuncts, any other predicate itself.
  void AddPredicate(const XiDbOptGroupImp& group) {
    const std::vector<int32_t>& key = group.GetFilterKey();
    if (key.empty() || key.front() != 0)
      conjuncts.push_back(group.GetGroupId());
    else
      conjuncts.insert(conjuncts.end(), key.begin() + 1, key.end());
  }

  void AddEqualities(const XiDbOptEqJoinOpImp& join) {
    const XiDbOptPositionList& lefts = join.GetLeftColumns();
    const XiDbOptPositionList& rights = join.GetRightColumns();
    for (int32_t index = 0; index < lefts.Count() && index < rights.Count(); ++index) {
      const XiDbArrayPositionImp& left = **lefts.SlotAt(index);
      const XiDbArrayPositionImp& right = **rights.SlotAt(index);
      std::array<int32_t, 4> equality = {left.GetRowIndex(), left.GetColumnIndex(), right.GetRowIndex(),
                                         right.GetColumnIndex()};
      // An equality is the same whichever side holds which column.
      if (std::pair(equality[2], equality[3]) < std::pair(equality[0], equality[1]))
        equality = {equality[2], equality[3], equality[0], equality[1]};
      equalities.push_back(equality);
    }
  }

  void WriteTo(std::vector<int32_t>& key) {
    std::sort(inputs.begin(), inputs.end());
    std::sort(conjuncts.begin(), conjuncts.end());
    std::sort(equalities.begin(), equalities.end());
    key.clear();
    key.push_back(static_cast<int32_t>(inputs.size()));
    key.insert(key.end(), inputs.begin(), inputs.end());
    key.push_back(static_cast<int32_t>(conjuncts.size()));
    key.insert(key.end(), conjuncts.begin(), conjuncts.end());
    for (const std::array<int32_t, 4>& equality : equalities)
      key.insert(key.end(), equality.begin(), equality.end());
  }
};

} // namespace

bool XiDbOptSearchSpaceImp::RelationKeyOf(const XiDbOptOpImp& op, std::span<XiDbOptGroupImp* const> inputs,
                                          std::vector<int32_t>& key) {
  key.clear();
  if (inputs.size() != 2)
    return false;
  RelationParts parts;
  if (op.IsKindOf(XiDbOptSelectOpImp::StaticClassId())) {
    parts.AddInput(*inputs[0]);
    parts.AddPredicate(*inputs[1]);
  } else if (op.IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()) &&
             static_cast<const XiDbOptEqJoinOpImp&>(op).GetJoinKind() == XiDbOptEqJoinOpImp::kInner &&
             !static_cast<const XiDbOptEqJoinOpImp&>(op).GetCondition()) {
    // An outer join is not taken apart: which rows it keeps depends on its
    // sides. Nor is a join with a condition on its pairs, which its parts do not tell.
    parts.AddInput(*inputs[0]);
    parts.AddInput(*inputs[1]);
    parts.AddEqualities(static_cast<const XiDbOptEqJoinOpImp&>(op));
  } else {
    return false;
  }
  parts.WriteTo(key);
  return true;
}

XiDbOptMultiExpr XiDbOptSearchSpaceImp::FindDuplicate(const XiDbOptMultiExprImp& expression) const {
  return FindDuplicate(*expression.GetOp(), expression.GetInputs(), expression.GetHashValue());
}

XiDbOptMultiExpr XiDbOptSearchSpaceImp::FindDuplicate(const XiDbOptOpImp& op, const XiDbOptGroupList& inputs,
                                                      uint32_t hash) const {
  if (exprCount_ == 0)
    return XiDbOptMultiExpr();
  for (XiDbOptMultiExprImp* entry = buckets_[hash % buckets_.size()]; entry; entry = entry->nextInBucket_)
    if (entry->hashValue_ == hash && entry->Matches(op, inputs))
      return XiDbOptMultiExpr(entry);
  return XiDbOptMultiExpr();
}

XiDbOptMultiExpr XiDbOptSearchSpaceImp::FindDuplicate(const XiDbOptOpImp& op,
                                                      std::span<XiDbOptGroupImp* const> inputs, uint32_t hash) const {
  if (exprCount_ == 0)
    return XiDbOptMultiExpr();
  for (XiDbOptMultiExprImp* entry = buckets_[hash % buckets_.size()]; entry; entry = entry->nextInBucket_)
    if (entry->hashValue_ == hash && entry->Matches(op, inputs))
      return XiDbOptMultiExpr(entry);
  return XiDbOptMultiExpr();
}

void XiDbOptSearchSpaceImp::DoubleBuckets() {
  const size_t count = buckets_.size();
  std::vector<XiDbOptMultiExprImp*> doubled(2 * count, nullptr);
  for (size_t index = count; index-- > 0;) {
    XiDbOptMultiExprImp* entry = buckets_[index];
    while (entry) {
      XiDbOptMultiExprImp* next = entry->nextInBucket_;
      const size_t target = entry->hashValue_ % (2 * count) == index ? index : index + count;
      entry->nextInBucket_ = doubled[target];
      doubled[target] = entry;
      entry = next;
    }
  }
  buckets_.swap(doubled);
}

void XiDbOptSearchSpaceImp::AddToHashTable(XiDbOptMultiExprImp& expression) {
  ++exprCount_;
  if (buckets_.empty())
    buckets_.assign(kFirstBucketCount, nullptr);
  else if (2 * static_cast<size_t>(exprCount_) > buckets_.size())
    DoubleBuckets();
  XiDbOptMultiExprImp*& head = buckets_[expression.hashValue_ % buckets_.size()];
  expression.nextInBucket_ = head;
  head = &expression;
}

void XiDbOptSearchSpaceImp::Optimize(const XiDbOptPhysicalProp& required) {
  taskCount_ = 0;
  reachedLimit_ = false;
  if (!rootGroup_)
    return;
  // Only a plan that costs nothing is good enough before the search is over.
  // Half the estimate of the query as copied in (its loops joins reading the
  // inner input once per outer row) admitted the first plan costed in most
  // searches: a plain filter before an indexed one, a sort where an index
  // gives the order.
  const XiDbOptCost epsilon(new XiDbOptCostImp(0.0));
  const XiDbOptContext context(new XiDbOptContextImp(required, XiDbOptCost(new XiDbOptCostImp(kOptUnknown)), false));
  PushTask(XiDbOptTask(new XiDbOptTaskOptimizeGroupImp(context, rootGroup_, epsilon)));
  taskCount_ = RunTasks(g_taskLimit);
  reachedLimit_ = taskCount_ > g_taskLimit;
}

XiDbPipe XiDbOptSearchSpaceImp::CreatePlanPipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                               const XiDbOptValueMap* values) const {
  if (!rootGroup_ || !required)
    return XiDbPipe();
  const XiDbOptWinner winner = rootGroup_->GetWinner(*required);
  if (!winner || !winner->GetPlan())
    return XiDbPipe();
  const XiDbOptValueMap::Scope scope(values);
  return winner->GetPlan()->CreatePipe(rowGroup, required);
}

void XiDbOptSearchSpaceImp::PushTask(const XiDbOptTask& task) { TaskStack().push_back(task); }

int64_t XiDbOptSearchSpaceImp::RunTasks(int64_t limit) {
  std::vector<XiDbOptTask>& stack = TaskStack();
  int64_t count = 0;
  while (!stack.empty()) {
    if (limit >= 0 && count >= limit) {
      // Past the limit no new logical expression is made, so the rest ends;
      // past twice the limit even finishing the plans has taken too long.
      g_closing = true;
      if (count >= 2 * limit) {
        stack.clear();
        break;
      }
    }
    // Off the stack before it runs: Perform may push further tasks.
    const XiDbOptTask task = std::move(stack.back());
    stack.pop_back();
    task->Perform();
    ++count;
  }
  g_closing = false;
  return count;
}

bool XiDbOptSearchSpaceImp::IsClosing() { return g_closing; }

void XiDbOptSearchSpaceImp::SetTaskLimit(int64_t limit) { g_taskLimit = limit; }

int64_t XiDbOptSearchSpaceImp::GetTaskLimit() { return g_taskLimit; }

int32_t XiDbOptSearchSpaceImp::PendingTaskCount() { return static_cast<int32_t>(TaskStack().size()); }

const XiDbOptTask& XiDbOptSearchSpaceImp::PendingTaskAt(int32_t index) { return TaskStack()[size_t(index)]; }
