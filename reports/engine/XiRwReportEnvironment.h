// What a report asks of the application it runs in: the database context of
// the browser (or of the designer), its databases and the project's search
// path. The client installs its answer at start-up; until then (and in a
// process without a client) a report has no context, no database and an
// empty search path.
#pragma once

#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"

#include <cstdint>

class XiMenuItemImp;

class XiRwReportEnvironment {
public:
  virtual ~XiRwReportEnvironment() = default;
  //! The browser context (designerContext false) or the designer's.
  virtual XiResVariableContext GetContext(bool designerContext) = 0;
  virtual int32_t GetDatabaseCount(bool designerContext) = 0;
  //! The index-th database of the context's list; the index is in range.
  virtual XiDbDatabase GetDatabase(bool designerContext, int32_t index) = 0;
  //! The context's current database (its own, else an enclosing context's).
  virtual XiDbDatabase GetDefaultDatabase(bool designerContext) = 0;
  //! The directories of the main (or designer) project, separated by ";".
  virtual XiString GetSearchPath(bool designerContext) = 0;
  //! Appends the context's names to the menu item: a sub-menu per access row
  //! of its current rows (the row's field names), then an item per plain
  //! variable; the items are numbered from next on, and a level holds at most
  //! limit entries. False when nothing was added; none here.
  virtual bool BuildVariablesMenu(bool /*designerContext*/, XiMenuItemImp& /*menu*/, int32_t& /*next*/,
                                  int32_t /*limit*/) {
    return false;
  }
  //! True when the application allows a required child query to have
  //! required children of its own; off unless its definition switches it on.
  virtual bool AllowsNestedRequiredChildren() { return false; }
  //! The column that a dotted name bound in the context denotes when the
  //! context is the browser's or lies in it: the full name read as a field
  //! path, the query name being that of the access row the lookup name names
  //! (its master row's when it has one). Empty for a name that is no column,
  //! or a context of another kind; none here.
  virtual XiDbColumn ResolveFieldPath(XiExprContextImp& /*context*/, const XiString& /*fullName*/,
                                      const XiString& /*lookupName*/, XiString& /*queryName*/) {
    return XiDbColumn();
  }
};

//! The installed environment (not owned), or null.
XiRwReportEnvironment* GetReportEnvironment();
//! Installs the environment (null removes it) and returns the old one.
XiRwReportEnvironment* SetReportEnvironment(XiRwReportEnvironment* environment);
