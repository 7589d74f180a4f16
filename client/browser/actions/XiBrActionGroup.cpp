/*
 * Runs blocks of script actions in a chosen browser context: their own, that of the opening
 * window, or the caller's for a block loaded by name. A block is read first, then bound, then
 * executed, and binding needs the parent scope in place so that names resolve outwards. Blocks
 * made through the registered factory carry a browser context as scope, which takes the rows and
 * views declared inside them.
 */
#include "client/browser/actions/XiBrActionGroup.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/XiBrWindow.h"
#include "script/actions/XiResActionRegistry.h"

XI_DEFINE_IDENTITY(XiBrActionGroupImp)
XI_DEFINE_IDENTITY(XiBrActionParentGroupImp)
XI_DEFINE_IDENTITY(XiBrActionExecuteResourceImp)

namespace {

//! The context as a variable scope; empty for a context of another kind.
XiResVariableContext ScopeOfContext(XiExprContextImp& context) {
  // The kind is tested first because the cast below is unchecked.
  if (!context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return XiResVariableContext();
  return XiResVariableContext(static_cast<XiResVariableContextImp*>(&context));
}

} // namespace

// ---- XiBrActionGroupImp

XiBrActionGroupImp::XiBrActionGroupImp(const XiResVariableContext& parent)
    : XiResActionGroupImp(parent, XiResVariableContext(new XiBrContextImp())) {}

XiResAction XiBrActionGroupImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return MakeGroup(reader, scope);
}

XiResActionGroup XiBrActionGroupImp::MakeGroup(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionGroupImp> group(new XiBrActionGroupImp(scope));
  group->ReadFrom(reader);
  return XiResActionGroup(group.Get());
}

void XiBrActionGroupImp::Register() {
  // Two routes lead to a block: the registry by id, and the group factory. Both are pointed here,
  // so that blocks made either way can hold rows and views.
  ReplaceActionMaker(kId, &Make);
  SetActionGroupFactory(&MakeGroup);
}

// The cast relies on the constructor, which gives the base a XiBrContextImp as its scope.
XiBrContextImp& XiBrActionGroupImp::Context() const { return static_cast<XiBrContextImp&>(*GetScope()); }

void XiBrActionGroupImp::ReadItem(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kRowId: Context().ReadRowDefinition(reader, nullptr); return;
  case kViewId: Context().AddViewFromProperties(reader, GetGlobalScopeHandle().Get()); return;
  default: XiResActionGroupImp::ReadItem(reader); return;
  }
}

// A context that no handle holds is not wrapped, since a temporary handle would become its first
// and last owner. The group's own scope is refused as parent, as it would make the parent chain
// circular.
void XiBrActionGroupImp::Bind(XiExprContextImp& context) {
  // The declarations resolve against the enclosing contexts.
  if (const XiResVariableContext parent = context.ReferenceCount() > 0 ? ScopeOfContext(context) : XiResVariableContext();
      parent && parent.Get() != GetScope().Get())
    GetScope()->SetParent(parent);
  // Rows come before the statements, which may refer to them by name.
  Context().BindRows();
  XiResActionGroupImp::Bind(context);
}

// ---- XiBrActionParentGroupImp

XiResAction XiBrActionParentGroupImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionParentGroupImp> group(new XiBrActionParentGroupImp(scope));
  group->ReadFrom(reader);
  return XiResAction(group.Get());
}

// Each step may yield null (no interface, no window, no opener), and the result is then null. Bind
// and Execute both look the context up afresh, so nothing is kept between them.
XiBrContextImp* XiBrActionParentGroupImp::FindParentContext(XiExprContextImp& context) {
  // The window the context belongs to, and the window it was opened from.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiBrWindowImp* window = itf ? XiBrWindowOf(itf->GetWindow()) : nullptr;
  XiBrWindowImp* parent = window ? XiBrWindowOf(window->GetParentWindow().Get()) : nullptr;
  return parent ? &parent->GetContext() : nullptr;
}

void XiBrActionParentGroupImp::Bind(XiExprContextImp& context) {
  if (XiBrContextImp* parent = FindParentContext(context))
    XiResActionGroupImp::Bind(*parent);
}

XiResActionStatus XiBrActionParentGroupImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrContextImp* parent = FindParentContext(context);
  if (!parent)
    return XiResActionStatus::Normal;
  // The block runs inside the statements around it: what it leaves as the last script error stays.
  return RunInScope(*parent, result);
}

// ---- XiBrActionExecuteResourceImp

XiResAction XiBrActionExecuteResourceImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionExecuteResourceImp(reader.GetName()));
}

XiResActionStatus XiBrActionExecuteResourceImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiResActionStatus::Normal;
  XiResActionStatus status = XiResActionStatus::Normal;
  {
    // The error scope opens before the lookup, so that errors from finding, reading, binding and
    // running all fall inside it; they are flushed before it closes.
    const XiBrErrorScope errors(application);
    const XiResProject project = application->FindProjectForName(name_);
    const XiResource node =
        project ? project->GetResource(name_, kActionsKind, XiString(kActionsKindName), true) : XiResource();
    if (node) {
      XiResActionGroup group;
      // The group is local and made from the resource on each run, so no bound state carries over
      // to the next one.
      XiResActionGroup::Create(group, *node, ScopeOfContext(context));
      const XiError& sink = application->GetCurrentErrorSink();
      // Tested before binding and again before running: a read error prevents Bind, a bind error
      // prevents Execute, and the status then stays Normal. Having no sink counts as no error.
      const auto clean = [&sink] { return !sink || !sink->HasError(); };
      if (group && clean())
        group->Bind(context);
      if (group && clean())
        status = group->Execute(context, XiValue());
    }
    (void)application->FlushCollectedErrors();
  }
  return status;
}
