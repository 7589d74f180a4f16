// Action groups: blocks of actions with a variable scope of their own.
//
// A group holds its actions in order and a scope for what it declares
// (variables, functions, types, classes, libraries). The scope's parent is the
// context the group is bound or executed in, so names declared outside are
// found from inside. At every execution the scope prepares its variables first
// and clears them at the end, so no value survives from one execution to the
// next; the group stops at the first action that answers a non-zero status and
// answers it, and clears the last script error when all actions ran.
//
// Groups are made from nodes through the installed group factory
// (XiResActionGroup::Create); the application installs the maker of its own
// group class there. Until one is installed, the factory makes plain groups.
//
// A function that calls itself runs every nested level on a copy of its body
// bound in a scope of its own. The body group keeps the copies that finished
// levels leave (its spares), so the next nesting takes one instead of reading
// and binding the body again; binding the group again drops them, as they were
// bound for the old binding's scopes.
//
// A group runs its statement list through a flat plan made once from the
// list: Do, Break, Continue, Abort and If statements whose expressions have
// a compiled form without calls, Do statements whose compiled form calls
// functions ("v = F(a)", the call's result stored into the variable) and
// Return statements of a compiled LongInt value run from the plan, without their own Execute
// and its question for pending input, whenever the group's scope and every
// scope above it ask as the plain class does (nothing can be pending then). A
// statement whose compiled form cannot answer, and every other statement,
// runs through its Execute, which gives the same answers and messages. A
// nested group, a loop's body and an If's branch of the plain group class
// that are linked already and declare no variables run their plans directly;
// such a group whose plan is one Return step (an If's branch, a function's
// body) runs that Return's compiled form directly, under the group's depth
// count and running flag. A function's body whose LongInt result the caller
// takes as a number runs the same plan with its Returns answering the number
// (ExecuteGroupForNumber): no result value is made until a statement that may
// store into it runs.
//
// Nested groups run nested C++ calls (a function that calls itself runs a
// group inside a group). Execution depth is limited to kMaxDepth nested
// groups; a group that would go deeper reports a script error and answers
// Abort, and every group then answers Abort at once until the outermost one
// has returned, so a runaway recursion unwinds instead of exhausting the stack.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>
#include <utility>
#include <vector>

class XiResActionGroupImp;

//! The handle of a group; usable wherever an action handle is.
class XiResActionGroup : public XiHandle<XiResActionGroupImp, XiResAction> {
public:
  using XiHandle<XiResActionGroupImp, XiResAction>::XiHandle;
  XiResActionGroup() noexcept = default;
  XiResActionGroup(const XiHandle<XiResActionGroupImp, XiResAction>& handle) noexcept
      : XiHandle<XiResActionGroupImp, XiResAction>(handle) {}

  //! Makes a group from the reader's current child, read in the scope, through
  //! the installed factory, and stores it in the slot (empty when the factory
  //! made nothing).
  static void Create(XiResActionGroup& slot, XiResNodeReader& reader,
                     const XiResVariableContext& scope);

  // For the optional groups of statements: each does nothing for an empty handle.
  //! An unbound copy of the group; empty for an empty handle.
  XiResActionGroup CloneGroup() const;
  void BindIfSet(XiExprContextImp& context) const;
  //! The group's status; Normal for an empty handle.
  XiResActionStatus ExecuteIfSet(XiExprContextImp& context, const XiValue& result) const;
  //! The group's DependsOn; 0 for an empty handle.
  int32_t DependsOnIfSet(const XiVariableList& list, XiExprContextImp& context,
                         XiResVariableContextImp* scope) const;
};

//! Makes a group from the reader's current child, read in the scope.
using XiResActionGroupFactory = XiResActionGroup (*)(XiResNodeReader& reader,
                                                     const XiResVariableContext& scope);

//! Installs the factory of XiResActionGroup::Create; null restores the plain group's.
void SetActionGroupFactory(XiResActionGroupFactory factory);

class XiResActionGroupImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionGroupImp, XiResActionImp)
public:
  //! The keyword id of a block.
  static constexpr int32_t kId = 1030;
  //! Deepest nesting of executing groups.
  static constexpr int32_t kMaxDepth = 1000;

  //! No actions, a new scope without parent.
  XiResActionGroupImp();
  //! No actions, a new scope whose parent is the given one.
  explicit XiResActionGroupImp(const XiResVariableContext& parent);
  //! No actions; the scope is the given one (an application's scope class),
  //! its parent the given parent.
  XiResActionGroupImp(const XiResVariableContext& parent, const XiResVariableContext& ownScope);
  //! Clones the scope and every action; takes the last action's result type.
  XiResActionGroupImp(const XiResActionGroupImp& other);
  ~XiResActionGroupImp() override;

  //! The plain group read from the reader's current child (the registry's
  //! maker for kId and the default group factory).
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResActionGroup MakeGroup(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Reads the children of the reader's current child, which must be a
  //! composite (else message 600), each through ReadItem.
  void ReadFrom(XiResNodeReader& reader);
  //! Enters a declaration into the scope, or appends the action the child
  //! makes; reports any other child as unexpected (618).
  virtual void ReadItem(XiResNodeReader& reader);

  XiResVariableContext GetScope() const override { return scope_; }
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Parents the scope to the context, binds the declared functions and
  //! child scopes, then every action in the scope.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! Execute for a group of this very class (a loop's body, an If's branch):
  //! a group already linked to the context, without variables, in a chain of
  //! plain scopes runs its plan with nothing else to set up; any other runs
  //! Execute. The same status and effects as Execute either way.
  XiResActionStatus ExecuteDirect(XiExprContextImp& context, const XiValue& result);
  //! A loop's body run pass after pass while the passes answer Normal or
  //! Continue; the first other status ends it. The same passes, statuses and
  //! effects as ExecuteGroup at every pass; passes that may run directly
  //! share one depth count and one link check.
  XiResActionStatus ExecuteRepeated(XiExprContextImp& context, const XiValue& result);
  //! ExecuteRepeated for a group of this very class, else the group's own Execute per pass.
  static XiResActionStatus ExecuteGroupRepeated(XiResActionGroupImp& group, XiExprContextImp& context,
                                                const XiValue& result) {
    if (group.ownClass_ < 0)
      group.ownClass_ = group.IsOwnClass() ? 1 : 0;
    if (group.ownClass_ != 0)
      return group.ExecuteRepeated(context, result);
    for (;;) {
      ++actionGeneralRuns;
      const XiResActionStatus status = group.Execute(context, result);
      if (status != XiResActionStatus::Normal && status != XiResActionStatus::Continue)
        return status;
    }
  }
  //! The group's own Execute or ExecuteDirect, by the group's class.
  static XiResActionStatus ExecuteGroup(XiResActionGroupImp& group, XiExprContextImp& context,
                                         const XiValue& result) {
    if (group.ownClass_ < 0)
      group.ownClass_ = group.IsOwnClass() ? 1 : 0;
    if (group.ownClass_ != 0)
      return group.ExecuteDirect(context, result);
    ++actionGeneralRuns; // an application's Execute may do anything
    return group.Execute(context, result);
  }
  XiResAction Clone() const override;
  //! Passed to every action in order.
  void CheckResultType(const XiValueType& resultType, const XiError& sink) override;

  int32_t ActionCount() const { return actions_.Count(); }
  //! The action at 0 to count - 1; empty outside.
  XiResAction GetActionAt(int32_t index) const;
  void AppendAction(const XiResAction& action);
  //! Puts the action before all others.
  void PrependAction(const XiResAction& action);

  //! How many groups are executing now, one inside the other.
  static int32_t ExecutionDepth();
  //! On (the default), groups run their statements through the flat plan
  //! where they can; off, every statement runs through its Execute (tests
  //! compare the two).
  static void SetFlatRunsEnabled(bool enabled);

  //! True when the plan, as made last, was one Return step (RunLoneReturn may answer).
  bool PlansLoneReturn() const { return loneReturn_ != 0; }
  //! A group whose plan is one Return step (an If's branch, a function's body),
  //! run as ExecuteGroup would run it in the context, when it runs directly and
  //! the Return's compiled form answers: the status is Return. False, nothing
  //! run, otherwise: the group then runs through ExecuteGroup.
  static bool RunLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context, const XiValue& result);
  //! Where a function body whose LongInt result its caller takes as a number
  //! leaves that result: the number a Return's compiled form gives, or a
  //! result holder made in the slot (of the result type) the first time a
  //! statement needs one. Nothing but a statement's Execute and a Return
  //! sees the holder, so making it late gives what making it first would.
  struct NumberResult {
    XiValue& slot;
    const XiValueType& type;
    XiValue& holder;
    int32_t number = 0;
    bool isNumber = false; //!< a Return gave the number; no holder was made
    bool made = false;     //!< the holder is made

    const XiValue& Holder() {
      if (!made) {
        holder = XiValue::FreshOfType(slot, type);
        made = true;
      }
      return holder;
    }
  };
  //! ExecuteGroup for a function's body whose LongInt result the caller takes
  //! as a number: the same statements run with the same effects, statuses
  //! and messages, but a Return whose compiled form answers, in the group or
  //! in an If's branch or a nested group that runs directly, gives the number
  //! without a result value while no statement has needed the holder.
  static XiResActionStatus ExecuteGroupForNumber(XiResActionGroupImp& group, XiExprContextImp& context,
                                                 NumberResult& out);

  //! The spare last kept, taken out of the group; empty when none is kept.
  XiHandle<XiImp> TakeSpare() {
    if (spares_.empty())
      return XiHandle<XiImp>();
    XiHandle<XiImp> spare = std::move(spares_.back());
    spares_.pop_back();
    return spare;
  }
  //! Keeps a prepared copy for a later run that re-enters the group.
  void KeepSpare(const XiHandle<XiImp>& spare) {
    if (spare)
      spares_.push_back(spare);
  }
  void KeepSpare(XiHandle<XiImp>&& spare) {
    if (spare)
      spares_.push_back(std::move(spare));
  }
  int32_t SpareCount() const { return static_cast<int32_t>(spares_.size()); }

protected:
  //! Execute without its last step: the last script error stays as the actions left it.
  XiResActionStatus RunInScope(XiExprContextImp& context, const XiValue& result);

private:
  //! The scope's parent becomes the context, when the context is a scope.
  void ParentScopeTo(XiExprContextImp& context);
  //! Notes whether the scope is of the plain class (a copied or given scope may not be).
  void MarkScopeClass();
  //! True when the group's dynamic type is this class.
  bool IsOwnClass() const;
  //! True when the group may run its plan with nothing else to set up: linked
  //! to the context already, without variables, in a chain of plain scopes.
  bool RunsDirect(const XiExprContextImp& context) const { return RunsLinked(context) && scope_->ChainIsPlain(); }
  //! RunsDirect but for the scope chain, in which some scope may answer the
  //! question for pending input: the plan then asks before each statement.
  bool RunsLinked(const XiExprContextImp& context) const {
    return flatRuns_ && quietScope_ != 0 && scope_->GetParent() == &context &&
           scope_->GetCallingScope() == &context && scope_->GetVariableCount() == 0;
  }
  //! RunPasses for a chain of scopes that is not plain: each pass runs the asking plan.
  XiResActionStatus RunAskingPasses(XiExprContextImp& context, const XiValue& result);
  //! ExecuteRepeated's passes under one depth count while the group runs
  //! directly; Normal when a pass ended the run of passes without ending the loop.
  XiResActionStatus RunPasses(XiExprContextImp& context, const XiValue& result);
  //! The nested group when the plan is one Group step whose group runs
  //! directly in this group's scope; null otherwise.
  XiResActionGroupImp* SoleNestedGroup();
  //! Passes of the sole nested group, each ending as this group's plan would
  //! end it, under one depth count for the nested group; answers the last
  //! pass's status as RunPlan would, or Continue for a Normal pass whose
  //! clear of the last script error is done already.
  XiResActionStatus RunNestedPasses(XiResActionGroupImp& nested, XiExprContextImp& context, const XiValue& result);
  //! How the flat plan runs a statement. Every step but a compiled one that
  //! answered, an If's and a plain group's counts in actionGeneralRuns.
  enum class StepKind : uint8_t { Execute, Do, Break, Continue, Abort, If, Group, Call, Return };
  //! One statement of the plan; the action is held by the list.
  struct FlatStep {
    StepKind kind;
    XiResActionImp* action;
  };

  //! Runs the actions in order from the index; the first non-zero status ends the run.
  XiResActionStatus RunActions(const XiValue& result, int32_t first = 0);
  //! RunActions through the flat plan from the index, made again when the list has changed.
  [[gnu::always_inline]] inline XiResActionStatus RunPlan(const XiValue& result, size_t first = 0);
  //! Makes the plan again when its size differs from the list's.
  [[gnu::always_inline]] inline void MakePlan();
  //! RunActions for a scope chain in which some scope answers the question
  //! for pending input: each statement asks it as its Execute would, and the
  //! compiled ones then run from the plan. The same statuses and effects.
  [[gnu::always_inline]] inline XiResActionStatus RunAskingPlan(const XiValue& result);
  //! One step of RunAskingPlan, the question included.
  [[gnu::always_inline]] inline XiResActionStatus RunAskedStep(const FlatStep& step, const XiValue& result);
  //! The step of one action of the list: a statement whose compiled form calls
  //! functions, or whose condition has no compiled comparison, runs its Execute.
  static FlatStep PlanStep(XiResActionImp& action);
  //! The step's status, run from the plan; the action's Execute when its
  //! compiled form cannot answer.
  [[gnu::always_inline]] inline XiResActionStatus RunStep(const FlatStep& step, const XiValue& result);
  //! The step's action run through its Execute, as RunStep runs a step its compiled form cannot answer.
  XiResActionStatus ExecuteStep(const FlatStep& step, const XiValue& result);
  //! RunPlan for ExecuteGroupForNumber: a Return, an If whose condition is
  //! compiled, a plain group and a compiled statement of calls answer without
  //! the holder; every other step, and every step once the holder is made,
  //! runs as RunPlan runs it into the holder.
  [[gnu::always_inline]] inline XiResActionStatus RunPlanForNumber(NumberResult& out);
  //! The Return, If, Call or Group step of RunPlanForNumber; false, nothing run,
  //! when the step must run as RunStep runs it.
  [[gnu::always_inline]] inline bool RunNumberStep(const FlatStep& step, NumberResult& out,
                                                   XiResActionStatus& status);
  //! The number of a group of one Return, as RunLoneReturn runs it (a Return
  //! that stored nothing makes the holder); false, nothing run, when the group
  //! would not run so.
  [[gnu::always_inline]] static inline bool TryLoneReturnForNumber(XiResActionGroupImp& group,
                                                                   XiExprContextImp& context, NumberResult& out);
  //! RunLoneReturn, inlined into the If's step.
  [[gnu::always_inline]] static inline bool TryLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context,
                                                          const XiValue& result);
  //! What ExecuteDirect and the group's plan do around the one Return step, `run` running its compiled
  //! form on the group's scope; false, nothing run, when the group would not run directly.
  template <class Run>
  [[gnu::always_inline]] static inline bool RunAsLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context,
                                                            Run run);
  //! The status of a Do, Break, Continue or Abort step whose compiled form
  //! answered; false, nothing run, for any other step or when it cannot answer.
  [[gnu::always_inline]] static inline bool RunQuiet(const FlatStep& step, XiResActionStatus& status);

  //! Groups run their statements through the flat plan (SetFlatRunsEnabled).
  static inline bool flatRuns_ = true;

  XiTypedArray<XiResAction> actions_{10}; //!< run in order
  XiResVariableContext scope_;            //!< what the group declares; never empty
  //! The scope is of the plain class, which attaches and detaches nothing.
  uint8_t plainScope_ = 1;
  //! The scope is of the plain class by its dynamic type: it asks nobody for pending input itself.
  uint8_t quietScope_ = 1;
  //! The group is of this very class (1) or an application's (0); -1 until ExecuteGroup asks.
  int8_t ownClass_ = -1;
  std::vector<XiHandle<XiImp>> spares_; //!< copies kept for re-entrant runs, the last kept at the end
  std::vector<FlatStep> plan_;          //!< per action in order; stale when its size differs from the list's
  uint8_t loneReturn_ = 0;              //!< the plan, when made last, was one Return step
};
