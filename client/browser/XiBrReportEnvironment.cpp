#include "client/browser/XiBrReportEnvironment.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"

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

XiDbDatabase XiBrReportEnvironment::GetDefaultDatabase(bool designerContext) {
  return designerContext ? XiDbDatabase() : application_.GetContextDatabase();
}

XiString XiBrReportEnvironment::GetSearchPath(bool designerContext) {
  if (designerContext)
    return XiString();
  const XiResProject project = application_.FindProjectForName(XiString());
  return project ? project->GetIncludePath() : XiString();
}

bool XiBrReportEnvironment::BuildVariablesMenu(bool designerContext, XiMenuItemImp& menu, int32_t& next,
                                               int32_t limit) {
  const XiBrContext& context = application_.GetContext();
  return !designerContext && context && context->BuildVariablesMenu(menu, next, limit);
}
