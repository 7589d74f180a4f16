/*
 * Gives reports access to the running application's context, databases and search path. The object
 * installs itself as the report environment when constructed and puts the previous one back when
 * destroyed. Asked for the designer context, the lookups of context, databases, search path and
 * variables menu answer empty, zero or false.
 */
#include "client/browser/XiBrReportEnvironment.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"

// Keeps the environment installed before, for the destructor to restore. The application is held
// by reference and has to outlive this object.
XiBrReportEnvironment::XiBrReportEnvironment(XiBrApplication& application)
    : application_(application), previous_(SetReportEnvironment(this)) {}

XiBrReportEnvironment::~XiBrReportEnvironment() {
  // Another environment installed later stays; only this one is taken back.
  if (GetReportEnvironment() == this)
    (void)SetReportEnvironment(previous_);
}

XiResVariableContext XiBrReportEnvironment::GetContext(bool designerContext) {
  const XiBrContext& context = application_.GetContext();
  return designerContext || !context ? XiResVariableContext() : XiResVariableContext(context.Get());
}

int32_t XiBrReportEnvironment::GetDatabaseCount(bool designerContext) {
  const XiBrContext& context = application_.GetContext();
  return designerContext || !context ? 0 : context->GetDatabaseCount();
}

XiDbDatabase XiBrReportEnvironment::GetDatabase(bool designerContext, int32_t index) {
  const XiBrContext& context = application_.GetContext();
  return designerContext || !context ? XiDbDatabase() : context->GetDatabaseAt(index);
}

bool XiBrReportEnvironment::AllowsNestedRequiredChildren() {
  return application_.GetDefinitionSettings().reportOption != 0;
}

XiDbDatabase XiBrReportEnvironment::GetDefaultDatabase(bool designerContext) {
  return designerContext ? XiDbDatabase() : application_.GetContextDatabase();
}

XiString XiBrReportEnvironment::GetSearchPath(bool designerContext) {
  if (designerContext)
    return XiString();
  const XiResProject project = application_.FindProjectForName(XiString());
  return project ? project->GetIncludePath() : XiString();
}

// The tests run left to right, so a designer request or a missing context answers false and leaves
// the menu and next untouched.
bool XiBrReportEnvironment::BuildVariablesMenu(bool designerContext, XiMenuItemImp& menu, int32_t& next,
                                               int32_t limit) {
  const XiBrContext& context = application_.GetContext();
  return !designerContext && context && context->BuildVariablesMenu(menu, next, limit);
}

namespace {

//! The browser context that the context is or that encloses it; null when none does.
const XiBrContextImp* EnclosingBrowserContext(XiExprContextImp& context) {
  // This check guards the cast below.
  if (!context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return nullptr;
  // The walk starts at the context itself and climbs through its parents, so the innermost browser
  // context wins.
  for (const XiResVariableContextImp* scope = static_cast<const XiResVariableContextImp*>(&context); scope;
       scope = scope->GetParent())
    if (scope->IsKindOf(XiBrContextImp::StaticClassId()))
      return static_cast<const XiBrContextImp*>(scope);
  return nullptr;
}

} // namespace

// An empty column means that the path was not resolved; queryName is then left unchanged.
XiDbColumn XiBrReportEnvironment::ResolveFieldPath(XiExprContextImp& context, const XiString& fullName,
                                                   const XiString& lookupName, XiString& queryName) {
  const XiBrContextImp* browser = EnclosingBrowserContext(context);
  if (!browser)
    return XiDbColumn();
  const XiDbColumn column = browser->ResolveFieldPath(fullName);
  if (!column)
    return XiDbColumn();
  // The master's name is preferred, then the access row's own, then the lookup name as given. If
  // the lookup finds row Line with master Order, queryName becomes Order; without a master it
  // becomes Line.
  const XiDbAccessRow accessRow = browser->FindFieldByName(lookupName);
  const XiDbAccessRow master = accessRow ? accessRow->GetMaster() : XiDbAccessRow();
  queryName = master ? master->GetName() : accessRow ? accessRow->GetName() : lookupName;
  return column;
}
