// The report writer's process-wide data and its release at shutdown: the help
// file of the report windows, the property row the query-open lines share and
// the schema of the text report form.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"

//! The help file of the report windows; "ReportWriter.hlp" at start.
const XiString& GetReportHelpFile();
void SetReportHelpFile(const XiString& path);

//! The report-file schema as the report engine last built it (empty before).
XiHandleBase& ReportSchemaSlot();
//! Empties the report-file schema's handle.
void ReleaseReportSchema();

//! Called once by the client at shutdown, before the block pools go: empties
//! the help file path, the shared query-open row and the report schema.
void ReleaseReportWriterStatics();
