#include "script/actions/XiResActionGroup.h"

#include "core/XiError.h"
#include "core/XiString.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResCallAction.h"
#include "script/XiResDeclaration.h"
#include "script/XiResScriptCommon.h"

#include <typeinfo>

XI_DEFINE_IDENTITY(XiResActionGroupImp)

namespace {

XiResActionGroupFactory& FactorySlot() {
  static XiResActionGroupFactory factory = nullptr;
  return factory;
}

// Scripts run on the main thread only, one execution stack at a time.
int32_t executionDepth = 0;
//! Set when the depth limit was passed; cleared when the outermost group returns.
bool unwinding = false;

//! Counts one executing group for its lifetime.
class DepthGuard {
public:
  DepthGuard() { ++executionDepth; }
  ~DepthGuard() {
    if (--executionDepth == 0)
      unwinding = false;
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

  //! True when this group must not run: it passes the limit (reported here),
  //! or the script is still unwinding after a group passed it.
  bool Refused() const {
    if (unwinding)
      return true;
    if (executionDepth <= XiResActionGroupImp::kMaxDepth)
      return false;
    unwinding = true;
    ++actionGeneralRuns;
    XiString message;
    message.Format("Actions are nested more than %d levels deep: the script is stopped",
                   XiResActionGroupImp::kMaxDepth);
    ReportActionError(kScriptRunErrorCode, message);
    return true;
  }
};

} // namespace

void XiResAction::AddAction(XiResAction& slot, const XiResAction& action, bool atEnd) {
  if (!action)
    return;
  if (!slot) {
    slot = action;
    return;
  }
  if (!slot->IsKindOf(XiResActionGroupImp::StaticClassId())) {
    // Made directly, not through the factory: it only gathers the slot's actions.
    const XiResActionGroup group(new XiResActionGroupImp());
    group->AppendAction(slot);
    slot = group;
  }
  auto* group = static_cast<XiResActionGroupImp*>(slot.Get());
  if (atEnd)
    group->AppendAction(action);
  else
    group->PrependAction(action);
}

void XiResActionGroup::Create(XiResActionGroup& slot, XiResNodeReader& reader,
                              const XiResVariableContext& scope) {
  const XiResActionGroupFactory factory = FactorySlot();
  slot = factory ? factory(reader, scope) : XiResActionGroupImp::MakeGroup(reader, scope);
}

XiResActionGroup XiResActionGroup::CloneGroup() const {
  return IsSet() ? XiResActionGroup::Cast(Get()->Clone()) : XiResActionGroup();
}

void XiResActionGroup::BindIfSet(XiExprContextImp& context) const {
  if (IsSet())
    Get()->Bind(context);
}

XiResActionStatus XiResActionGroup::ExecuteIfSet(XiExprContextImp& context,
                                                 const XiValue& result) const {
  return IsSet() ? Get()->Execute(context, result) : XiResActionStatus::Normal;
}

int32_t XiResActionGroup::DependsOnIfSet(const XiVariableList& list, XiExprContextImp& context,
                                         XiResVariableContextImp* scope) const {
  return IsSet() ? Get()->DependsOn(list, context, scope) : 0;
}

void SetActionGroupFactory(XiResActionGroupFactory factory) { FactorySlot() = factory; }

XiResActionGroupImp::XiResActionGroupImp() : scope_(new XiResVariableContextImp()) {}

XiResActionGroupImp::XiResActionGroupImp(const XiResVariableContext& parent)
    : scope_(new XiResVariableContextImp()) {
  if (parent)
    scope_->SetParent(parent);
}

XiResActionGroupImp::XiResActionGroupImp(const XiResVariableContext& parent, const XiResVariableContext& ownScope)
    : scope_(ownScope ? ownScope : XiResVariableContext(new XiResVariableContextImp())) {
  MarkScopeClass();
  if (parent)
    scope_->SetParent(parent);
}

XiResActionGroupImp::XiResActionGroupImp(const XiResActionGroupImp& other)
    : XiResActionImp(other), scope_(XiResVariableContext::Cast(other.scope_->Clone())) {
  if (!scope_)
    scope_ = new XiResVariableContextImp();
  MarkScopeClass();
  for (int32_t index = 0; index < other.actions_.Count(); ++index)
    actions_.Append((*other.actions_.SlotAt(index))->Clone());
  const int32_t count = actions_.Count();
  SetResultType(count > 0 ? (*actions_.SlotAt(count - 1))->GetResultType() : XiValueType());
}

XiResActionGroupImp::~XiResActionGroupImp() = default;

XiResAction XiResActionGroupImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return MakeGroup(reader, scope);
}

XiResActionGroup XiResActionGroupImp::MakeGroup(XiResNodeReader& reader,
                                                const XiResVariableContext& scope) {
  const XiResActionGroup group(new XiResActionGroupImp(scope));
  group->ReadFrom(reader);
  return group;
}

void XiResActionGroupImp::ReadFrom(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next())
    ReadItem(reader);
}

void XiResActionGroupImp::ReadItem(XiResNodeReader& reader) {
  if (DeclareScriptDefinition(reader, scope_))
    return;
  XiResAction slot;
  if (CreateActionFromReader(slot, reader, scope_)) {
    AppendAction(slot);
    return;
  }
  (void)reader.ReportUnexpectedProperty(); // reading goes on after errors
}

int32_t XiResActionGroupImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                       XiResVariableContextImp* scope) {
  for (int32_t index = 0; index < actions_.Count(); ++index) {
    const int32_t answer = (*actions_.SlotAt(index))->DependsOn(list, context, scope);
    if (answer != 0)
      return answer;
  }
  return 0;
}

void XiResActionGroupImp::ParentScopeTo(XiExprContextImp& context) {
  if (&context == scope_.Get())
    return;
  // A handle on a context that no handle holds would destroy it when released.
  if (context.ReferenceCount() == 0)
    return;
  XiResVariableContextImp* parent = scope_->GetParent();
  if (parent == &context) {
    // Linked already (a group is re-parented at every execution): only the calling scope is set.
    if (scope_->GetCallingScope() != parent)
      scope_->SetCallingScope(XiResVariableContext(parent));
    return;
  }
  if (!context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return;
  scope_->SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
}

void XiResActionGroupImp::Bind(XiExprContextImp& context) {
  spares_.clear(); // bound for the scopes of the old binding
  plan_.clear();   // made again for what binding compiles
  ParentScopeTo(context);
  scope_->PropagateToChildren(scope_);
  for (int32_t index = 0; index < actions_.Count(); ++index)
    (*actions_.SlotAt(index))->Bind(*scope_);
}

XiResActionStatus XiResActionGroupImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiResActionStatus status = RunInScope(context, result);
  if (status == XiResActionStatus::Normal)
    ClearLastScriptError();
  return status;
}

XiResActionStatus XiResActionGroupImp::RunInScope(XiExprContextImp& context, const XiValue& result) {
  ++actionGeneralRuns;
  const DepthGuard depth;
  if (depth.Refused())
    return XiResActionStatus::Abort;
  // Linked to the context as parent and calling scope already: nothing to change.
  if (scope_->GetParent() != &context || scope_->GetCallingScope() != &context)
    ParentScopeTo(context);
  // A scope of the plain class does nothing to attach or detach, and without
  // variables nothing to initialise or clear: most groups declare nothing.
  const bool plain = plainScope_ != 0;
  if (!plain || scope_->GetVariableCount() != 0)
    scope_->InitialiseVariables();
  if (!plain)
    scope_->Attach();
  // Where the scope chain is plain, no statement's question for pending input
  // reaches anybody; elsewhere the plan asks before each statement.
  XiResActionStatus status = XiResActionStatus::Normal;
  if (!flatRuns_)
    status = RunActions(result);
  else if (quietScope_ != 0 && scope_->ChainIsPlain())
    status = RunPlan(result);
  else
    status = RunAskingPlan(result);
  if (!plain || scope_->GetVariableCount() != 0)
    scope_->ClearVariables();
  if (!plain)
    scope_->Detach();
  return status;
}

XiResActionStatus XiResActionGroupImp::ExecuteDirect(XiExprContextImp& context, const XiValue& result) {
  if (!RunsDirect(context))
    return Execute(context, result);
  const DepthGuard depth;
  if (depth.Refused())
    return XiResActionStatus::Abort;
  const XiResActionStatus status = RunPlan(result);
  if (status != XiResActionStatus::Normal)
    return status;
  ClearLastScriptError();
  return status;
}

XiResActionStatus XiResActionGroupImp::ExecuteRepeated(XiExprContextImp& context, const XiValue& result) {
  for (;;) {
    XiResActionStatus status = XiResActionStatus::Normal;
    if (RunsDirect(context))
      status = RunPasses(context, result);
    else if (RunsLinked(context))
      status = RunAskingPasses(context, result);
    else
      status = Execute(context, result);
    if (status != XiResActionStatus::Normal && status != XiResActionStatus::Continue)
      return status;
  }
}

XiResActionStatus XiResActionGroupImp::RunPasses(XiExprContextImp& context, const XiValue& result) {
  // Every pass runs at the same depth, so one guard stands for each pass's own.
  const DepthGuard depth;
  if (depth.Refused())
    return XiResActionStatus::Abort;
  for (;;) {
    const uint64_t generalRuns = actionGeneralRuns;
    XiResActionGroupImp* nested = plan_.size() == 1 ? SoleNestedGroup() : nullptr;
    const XiResActionStatus status = nested ? RunNestedPasses(*nested, context, result) : RunPlan(result);
    if (status == XiResActionStatus::Normal)
      ClearLastScriptError();
    else if (status != XiResActionStatus::Continue)
      return status;
    // A pass that left the script unwinding, or changed what a direct run
    // needs, ends the guard here, as the pass's own run would have: the next
    // pass is refused, or runs as the group now stands.
    if (actionGeneralRuns != generalRuns && (unwinding || !RunsDirect(context)))
      return XiResActionStatus::Normal;
  }
}

XiResActionStatus XiResActionGroupImp::RunAskingPasses(XiExprContextImp& context, const XiValue& result) {
  // As RunPasses, each pass asking before its statements as Execute's run would.
  const DepthGuard depth;
  if (depth.Refused())
    return XiResActionStatus::Abort;
  for (;;) {
    const XiResActionStatus status = RunAskingPlan(result);
    if (status == XiResActionStatus::Normal)
      ClearLastScriptError();
    else if (status != XiResActionStatus::Continue)
      return status;
    // Every statement may have changed what the passes rest on: the next
    // pass is refused, or runs as the group now stands, as its own run would.
    if (unwinding || !RunsLinked(context) || scope_->ChainIsPlain())
      return XiResActionStatus::Normal;
  }
}

XiResActionGroupImp* XiResActionGroupImp::SoleNestedGroup() {
  if (plan_.size() != 1 || actions_.Count() != 1 || plan_[0].kind != StepKind::Group)
    return nullptr;
  // A Group step is a group of this very class.
  auto* nested = static_cast<XiResActionGroupImp*>(plan_[0].action);
  return nested->RunsDirect(*scope_) ? nested : nullptr;
}

XiResActionStatus XiResActionGroupImp::RunNestedPasses(XiResActionGroupImp& nested, XiExprContextImp& context,
                                                       const XiValue& result) {
  // Held for the passes, as the Group step holds it for its run.
  const XiResAction held(&nested);
  XiResActionStatus status = XiResActionStatus::Normal;
  bool listChanged = false;
  {
    const DepthGuard depth; // the nested group's, at the same depth at every pass
    if (depth.Refused())
      return XiResActionStatus::Abort;
    SetRunning(true);
    for (;;) {
      const uint64_t generalRuns = actionGeneralRuns;
      // The nested group's run, then this group's answer to its one step.
      status = nested.RunPlan(result);
      if (status == XiResActionStatus::Normal)
        ClearLastScriptError();
      if (status == XiResActionStatus::Normal && unwinding)
        status = XiResActionStatus::Abort;
      if (status != XiResActionStatus::Normal)
        break;
      if (plan_.size() != static_cast<size_t>(actions_.Count())) {
        listChanged = true;
        break;
      }
      // This group's pass ended Normal: its clear, then the next pass's tests.
      ClearLastScriptError();
      if (actionGeneralRuns != generalRuns && (unwinding || !RunsDirect(context) || SoleNestedGroup() != &nested)) {
        // Cleared already: the caller takes Continue as a pass that goes on without a clear.
        status = XiResActionStatus::Continue;
        break;
      }
    }
    SetRunning(false);
  }
  // The list changed: the rest runs as it stands now, outside the nested group's count.
  return listChanged ? RunActions(result, 1) : status;
}

// By the exact class: an application's group runs its own Execute.
void XiResActionGroupImp::MarkScopeClass() {
  plainScope_ = scope_->ClassId() == XiResVariableContextImp::StaticClassId() ? 1 : 0;
  quietScope_ = XiIsOfExactClass<XiResVariableContextImp>(*scope_) ? 1 : 0;
}

bool XiResActionGroupImp::IsOwnClass() const { return typeid(*this) == typeid(XiResActionGroupImp); }

XiResActionStatus XiResActionGroupImp::RunActions(const XiValue& result, int32_t first) {
  for (int32_t index = first; index < actions_.Count(); ++index) {
    // Held for the call: an action may change the group while it runs.
    const XiResAction action = *actions_.SlotAt(index);
    ++actionGeneralRuns;
    SetRunning(true);
    XiResActionStatus status = action->Execute(*scope_, result);
    SetRunning(false);
    if (status == XiResActionStatus::Normal && unwinding)
      status = XiResActionStatus::Abort;
    if (status != XiResActionStatus::Normal)
      return status;
  }
  return XiResActionStatus::Normal;
}

inline bool XiResActionGroupImp::RunQuiet(const FlatStep& step, XiResActionStatus& status) {
  int32_t answer = 0;
  bool flag = false;
  switch (step.kind) {
  case StepKind::Do:
    status = XiResActionStatus::Normal;
    return static_cast<XiResActionDoImp*>(step.action)->RunCompiledQuiet(answer);
  case StepKind::Break:
    if (!static_cast<XiResActionBreakImp*>(step.action)->RunConditionQuiet(flag))
      return false;
    status = flag ? XiResActionStatus::Break : XiResActionStatus::Normal;
    return true;
  case StepKind::Continue:
    if (!static_cast<XiResActionContinueImp*>(step.action)->RunConditionQuiet(flag))
      return false;
    status = flag ? XiResActionStatus::Continue : XiResActionStatus::Normal;
    return true;
  case StepKind::Abort:
    if (!static_cast<XiResActionAbortImp*>(step.action)->RunConditionQuiet(flag))
      return false;
    status = flag ? XiResActionStatus::Normal : XiResActionStatus::Abort;
    return true;
  default: return false;
  }
}

template <class Run>
inline bool XiResActionGroupImp::RunAsLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context, Run run) {
  // The depth count and the running flag included; the group runs in full when it would not run
  // directly or its depth is refused.
  if (group.loneReturn_ == 0 || group.ownClass_ <= 0 || group.plan_.size() != 1 || group.actions_.Count() != 1 ||
      unwinding || executionDepth >= kMaxDepth || !group.RunsDirect(context))
    return false;
  const DepthGuard depth; // not refused, as tested above
  ++actionGeneralRuns;    // as the group's plan counts the step
  group.SetRunning(true);
  const bool ran = run(*static_cast<XiResActionReturnImp*>(group.plan_[0].action), *group.scope_);
  group.SetRunning(false);
  return ran;
}

inline bool XiResActionGroupImp::TryLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context,
                                               const XiValue& result) {
  return RunAsLoneReturn(group, context, [&result](XiResActionReturnImp& step, auto& scope) {
    return step.RunCompiledInto(scope, result);
  });
}

bool XiResActionGroupImp::RunLoneReturn(XiResActionGroupImp& group, XiExprContextImp& context,
                                        const XiValue& result) {
  return TryLoneReturn(group, context, result);
}

inline XiResActionStatus XiResActionGroupImp::RunStep(const FlatStep& step, const XiValue& result) {
  bool flag = false;
  switch (step.kind) {
  case StepKind::Return:
    if (static_cast<XiResActionReturnImp*>(step.action)->RunCompiledInto(*scope_, result))
      return XiResActionStatus::Return;
    break;
  case StepKind::Call: {
    // Held for the call: a called function may change the group while it runs.
    const XiResAction held(step.action);
    if (static_cast<XiResActionDoImp*>(step.action)->RunCallsQuiet(*scope_))
      return XiResActionStatus::Normal;
    break;
  }
  case StepKind::If: {
    auto* statement = static_cast<XiResActionIfImp*>(step.action);
    if (statement->RunConditionQuiet(flag)) {
      // Held for the call: the group that runs may change the statement's list.
      const XiResAction held(statement);
      const XiResActionGroup& branch = flag ? statement->GetThen() : statement->GetElse();
      if (branch && TryLoneReturn(*branch, *scope_, result))
        return XiResActionStatus::Return;
      return branch ? ExecuteGroup(*branch, *scope_, result) : XiResActionStatus::Normal;
    }
    break;
  }
  case StepKind::Group: {
    // Held for the call, as any action that runs statements.
    const XiResAction held(step.action);
    return ExecuteGroup(static_cast<XiResActionGroupImp&>(*step.action), *scope_, result);
  }
  default: break; // a compiled statement that could not answer, and every other statement
  }
  return ExecuteStep(step, result);
}

XiResActionStatus XiResActionGroupImp::ExecuteStep(const FlatStep& step, const XiValue& result) {
  // Held for the call: an action may change the group while it runs.
  const XiResAction action(step.action);
  ++actionGeneralRuns; // an If whose compiled condition could not answer
  return action->Execute(*scope_, result);
}

inline void XiResActionGroupImp::MakePlan() {
  if (plan_.size() == static_cast<size_t>(actions_.Count()))
    return;
  plan_.clear();
  for (int32_t index = 0; index < actions_.Count(); ++index)
    plan_.push_back(PlanStep(**actions_.SlotAt(index)));
  loneReturn_ = plan_.size() == 1 && plan_[0].kind == StepKind::Return ? 1 : 0;
}

inline XiResActionStatus XiResActionGroupImp::RunPlan(const XiValue& result, size_t first) {
  const auto count = static_cast<size_t>(actions_.Count());
  MakePlan();
  for (size_t index = first; index < count; ++index) {
    // Copied: a statement that runs others may make the plan again.
    const FlatStep step = plan_[index];
    XiResActionStatus status = XiResActionStatus::Normal;
    // A compiled statement without calls runs nothing else: nobody can see
    // the running flag, nothing can start unwinding or change the list.
    if (RunQuiet(step, status)) {
      if (status != XiResActionStatus::Normal)
        return status;
      continue;
    }
    // Any step but an If's or a plain group's (whose runs count for
    // themselves) may change what a loop's passes rest on; so may a step of
    // a kind added later.
    if (step.kind != StepKind::If && step.kind != StepKind::Group)
      ++actionGeneralRuns;
    SetRunning(true);
    status = RunStep(step, result);
    SetRunning(false);
    if (status == XiResActionStatus::Normal && unwinding)
      status = XiResActionStatus::Abort;
    if (status != XiResActionStatus::Normal)
      return status;
    // An action changed the list while it ran: the rest runs as the list stands now.
    if (plan_.size() != static_cast<size_t>(actions_.Count()))
      return RunActions(result, static_cast<int32_t>(index) + 1);
  }
  return XiResActionStatus::Normal;
}

inline XiResActionStatus XiResActionGroupImp::RunAskedStep(const FlatStep& step, const XiValue& result) {
  if (step.kind != StepKind::Do && step.kind != StepKind::Break && step.kind != StepKind::Continue &&
      step.kind != StepKind::Abort) {
    // Held for the call: it may run anything.
    const XiResAction held(step.action);
    return step.action->Execute(*scope_, result); // every other statement asks for itself
  }
  // A compiled statement without calls asks, then runs its compiled form, or
  // its evaluation where that cannot answer, without asking again. A scope of
  // the plain class asks the scope it remembers; any other, as a statement would.
  // The question is put once per statement, as the statement's Execute puts
  // it: it is put for its effect (a host lets its focus control finish its
  // pending input), which any statement before may change, so it is not put
  // once per pass. What does not change between statements is which scope
  // answers: that is found once and remembered until a parent link changes.
  if (quietScope_ == 0)
    CheckPendingInput(*scope_);
  else if (const XiResVariableContextImp* asked = scope_->AskedScope())
    (void)asked->AskOutermost(); // asked for its effect only
  XiResActionStatus status = XiResActionStatus::Normal;
  if (RunQuiet(step, status))
    return status;
  switch (step.kind) {
  case StepKind::Do: return static_cast<XiResActionDoImp*>(step.action)->ExecuteAsked(*scope_);
  case StepKind::Break: return static_cast<XiResActionBreakImp*>(step.action)->ExecuteAsked(*scope_);
  case StepKind::Continue: return static_cast<XiResActionContinueImp*>(step.action)->ExecuteAsked(*scope_);
  default: return static_cast<XiResActionAbortImp*>(step.action)->ExecuteAsked(*scope_);
  }
}

inline XiResActionStatus XiResActionGroupImp::RunAskingPlan(const XiValue& result) {
  // RunActions, statement by statement, with the compiled statements run from the plan.
  MakePlan();
  for (size_t index = 0; index < plan_.size(); ++index) {
    // Copied: the question for pending input may run anything, the group's
    // list changed included. A compiled statement is not held for it: the
    // list only ever grows (AppendAction, PrependAction), so the statement
    // lives while its group does.
    const FlatStep step = plan_[index];
    ++actionGeneralRuns;
    SetRunning(true);
    XiResActionStatus status = RunAskedStep(step, result);
    SetRunning(false);
    if (status == XiResActionStatus::Normal && unwinding)
      status = XiResActionStatus::Abort;
    if (status != XiResActionStatus::Normal)
      return status;
    // The list changed while the statement ran: the rest runs as the list stands now.
    if (plan_.size() != static_cast<size_t>(actions_.Count()))
      return RunActions(result, static_cast<int32_t>(index) + 1);
  }
  return XiResActionStatus::Normal;
}

inline bool XiResActionGroupImp::TryLoneReturnForNumber(XiResActionGroupImp& group, XiExprContextImp& context,
                                                        NumberResult& out) {
  // A Return that stored nothing leaves the holder as it is made.
  bool hasValue = true;
  if (!RunAsLoneReturn(group, context, [&out, &hasValue](XiResActionReturnImp& step, auto& scope) {
        return step.RunCompiledNumber(scope, out.number, hasValue);
      }))
    return false;
  out.isNumber = hasValue;
  if (!hasValue)
    (void)out.Holder();
  return true;
}

XiResActionStatus XiResActionGroupImp::ExecuteGroupForNumber(XiResActionGroupImp& group, XiExprContextImp& context,
                                                           NumberResult& out) {
  if (out.made)
    return ExecuteGroup(group, context, out.Holder());
  if (group.ownClass_ < 0)
    group.ownClass_ = group.IsOwnClass() ? 1 : 0;
  if (TryLoneReturnForNumber(group, context, out))
    return XiResActionStatus::Return;
  if (group.ownClass_ == 0 || !group.RunsDirect(context))
    return ExecuteGroup(group, context, out.Holder());
  // As ExecuteDirect, with the plan answering into out.
  const DepthGuard depth;
  if (depth.Refused())
    return XiResActionStatus::Abort;
  const XiResActionStatus status = group.RunPlanForNumber(out);
  if (status == XiResActionStatus::Normal)
    ClearLastScriptError();
  return status;
}

inline bool XiResActionGroupImp::RunNumberStep(const FlatStep& step, NumberResult& out, XiResActionStatus& status) {
  switch (step.kind) {
  case StepKind::Return: {
    // RunStep's RunCompiledInto without the store; where the compiled form
    // cannot answer, the Return's Execute runs (once) into the holder.
    bool hasValue = true;
    if (!static_cast<XiResActionReturnImp*>(step.action)->RunCompiledNumber(*scope_, out.number, hasValue)) {
      status = ExecuteStep(step, out.Holder());
      return true;
    }
    out.isNumber = hasValue;
    if (!hasValue)
      (void)out.Holder();
    status = XiResActionStatus::Return;
    return true;
  }
  case StepKind::If: {
    auto* statement = static_cast<XiResActionIfImp*>(step.action);
    bool flag = false;
    if (!statement->RunConditionQuiet(flag)) {
      status = ExecuteStep(step, out.Holder());
      return true;
    }
    // Held for the call: the group that runs may change the statement's list.
    const XiResAction held(statement);
    const XiResActionGroup& branch = flag ? statement->GetThen() : statement->GetElse();
    // A branch of one Return answers here, as ExecuteGroupForNumber would first try.
    status = !branch                                           ? XiResActionStatus::Normal
             : !out.made && TryLoneReturnForNumber(*branch, *scope_, out) ? XiResActionStatus::Return
                                                                          : ExecuteGroupForNumber(*branch, *scope_, out);
    return true;
  }
  case StepKind::Call: {
    // As RunStep runs it: the statement's calls store into its variable, never into the result.
    const XiResAction held(step.action);
    status = static_cast<XiResActionDoImp*>(step.action)->RunCallsQuiet(*scope_) ? XiResActionStatus::Normal
                                                                                  : ExecuteStep(step, out.Holder());
    return true;
  }
  case StepKind::Group: {
    // Held for the call, as any action that runs statements.
    const XiResAction held(step.action);
    status = ExecuteGroupForNumber(static_cast<XiResActionGroupImp&>(*step.action), *scope_, out);
    return true;
  }
  case StepKind::Execute:
    // A Do whose expression has no compiled form stores nothing into the
    // result: it runs as RunStep runs it, without the holder.
    if (typeid(*step.action) != typeid(XiResActionDoImp))
      return false;
    status = ExecuteStep(step, XiValue());
    return true;
  default: return false; // run as RunStep runs it
  }
}

inline XiResActionStatus XiResActionGroupImp::RunPlanForNumber(NumberResult& out) {
  // RunPlan, step for step, until a step makes the holder: the rest runs as RunPlan runs it.
  const auto count = static_cast<size_t>(actions_.Count());
  MakePlan();
  for (size_t index = 0; index < count; ++index) {
    const FlatStep step = plan_[index];
    XiResActionStatus status = XiResActionStatus::Normal;
    if (RunQuiet(step, status)) {
      if (status != XiResActionStatus::Normal)
        return status;
      continue;
    }
    if (step.kind != StepKind::If && step.kind != StepKind::Group)
      ++actionGeneralRuns;
    SetRunning(true);
    if (!RunNumberStep(step, out, status))
      status = RunStep(step, out.Holder());
    SetRunning(false);
    if (status == XiResActionStatus::Normal && unwinding)
      status = XiResActionStatus::Abort;
    if (status != XiResActionStatus::Normal)
      return status;
    if (plan_.size() != static_cast<size_t>(actions_.Count()))
      return RunActions(out.Holder(), static_cast<int32_t>(index) + 1);
    if (out.made)
      return RunPlan(out.holder, index + 1);
  }
  return XiResActionStatus::Normal;
}

XiResActionGroupImp::FlatStep XiResActionGroupImp::PlanStep(XiResActionImp& action) {
  // By the exact class: an application's statement derived from one of these runs its own Execute.
  const std::type_info& type = typeid(action);
  StepKind kind = StepKind::Execute;
  if (type == typeid(XiResActionDoImp)) {
    if (static_cast<XiResActionDoImp&>(action).HasQuietForm())
      kind = StepKind::Do;
    else if (static_cast<XiResActionDoImp&>(action).HasCallsForm())
      kind = StepKind::Call;
  } else if (type == typeid(XiResActionIfImp)) {
    if (static_cast<XiResActionIfImp&>(action).GetCondition().HasCompiledCondition())
      kind = StepKind::If;
  } else if (type == typeid(XiResActionGroupImp)) {
    kind = StepKind::Group;
  } else if (type == typeid(XiResActionReturnImp)) {
    kind = StepKind::Return;
  } else if (type == typeid(XiResActionBreakImp) || type == typeid(XiResActionContinueImp) ||
             type == typeid(XiResActionAbortImp)) {
    if (static_cast<XiResActionConditionalImp&>(action).GetArgument().HasCompiledCondition())
      kind = type == typeid(XiResActionBreakImp)      ? StepKind::Break
             : type == typeid(XiResActionContinueImp) ? StepKind::Continue
                                                      : StepKind::Abort;
  }
  return FlatStep{kind, &action};
}

void XiResActionGroupImp::SetFlatRunsEnabled(bool enabled) { flatRuns_ = enabled; }

XiResAction XiResActionGroupImp::Clone() const { return XiResAction(new XiResActionGroupImp(*this)); }

void XiResActionGroupImp::CheckResultType(const XiValueType& resultType, const XiError& sink) {
  for (int32_t index = 0; index < actions_.Count(); ++index)
    (*actions_.SlotAt(index))->CheckResultType(resultType, sink);
}

XiResAction XiResActionGroupImp::GetActionAt(int32_t index) const {
  if (index < 0 || index >= actions_.Count())
    return XiResAction();
  return *actions_.SlotAt(index);
}

void XiResActionGroupImp::AppendAction(const XiResAction& action) {
  if (action)
    actions_.Append(action);
}

void XiResActionGroupImp::PrependAction(const XiResAction& action) {
  if (action)
    actions_.InsertAt(action, 0);
}

int32_t XiResActionGroupImp::ExecutionDepth() { return executionDepth; }

