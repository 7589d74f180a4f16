// The report writer's view of the browser application: the report engine
// asks for its context, databases and search path through the environment
// the application installs while it lives. The browser context serves
// reports run from the browser; the browser application keeps no designer
// context or project, so a designer's request finds no context, no database
// and an empty search path.
#pragma once

#include "reports/engine/XiRwReportEnvironment.h"

class XiBrApplication;

class XiBrReportEnvironment : public XiRwReportEnvironment {
public:
  //! Installs itself for the application; the one it replaced comes back when it goes.
  explicit XiBrReportEnvironment(XiBrApplication& application);
  ~XiBrReportEnvironment() override;
  XiBrReportEnvironment(const XiBrReportEnvironment&) = delete;
  XiBrReportEnvironment& operator=(const XiBrReportEnvironment&) = delete;

  XiResVariableContext GetContext(bool designerContext) override;
  int32_t GetDatabaseCount(bool designerContext) override;
  XiDbDatabase GetDatabase(bool designerContext, int32_t index) override;
  XiDbDatabase GetDefaultDatabase(bool designerContext) override;
  //! The browser context's rows and variables (a designer's context has none).
  bool BuildVariablesMenu(bool designerContext, XiMenuItemImp& menu, int32_t& next, int32_t limit) override;
  //! The application definition's report option.
  bool AllowsNestedRequiredChildren() override;
  //! The main project's search folders, separated by ";".
  XiString GetSearchPath(bool designerContext) override;
  //! The column of a field path of the browser context the name context is
  //! or lies in (a report's run context has the browser context as its
  //! parent); the query name is the lookup name's access row's, its master
  //! row's when it has one.
  XiDbColumn ResolveFieldPath(XiExprContextImp& context, const XiString& fullName, const XiString& lookupName,
                              XiString& queryName) override;

private:
  XiBrApplication& application_;
  XiRwReportEnvironment* previous_;
};
