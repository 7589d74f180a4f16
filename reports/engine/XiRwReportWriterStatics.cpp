/*
 * Holds the report writer's process-wide values in function-local statics, built on first use, and
 * empties them at shutdown.
 */
#include "reports/engine/XiRwReportWriterStatics.h"

#include "reports/engine/XiRwReportQueryOpen.h"

namespace {

XiString& HelpFileSlot() {
  static XiString path("ReportWriter.hlp");
  return path;
}

} // namespace

const XiString& GetReportHelpFile() { return HelpFileSlot(); }

void SetReportHelpFile(const XiString& path) { HelpFileSlot() = path; }

// Returned by reference, so a schema stored through it is what ReleaseReportSchema later clears.
XiHandleBase& ReportSchemaSlot() {
  static XiHandleBase schema;
  return schema;
}

void ReleaseReportSchema() { ReportSchemaSlot().Clear(); }

void ReleaseReportWriterStatics() {
  SetReportHelpFile(XiString());
  XiRwReportQueryOpenImp::ReleasePrototype();
  ReleaseReportSchema();
}
