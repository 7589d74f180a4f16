// The trace of statement texts and driver messages, one line at a time. It lives
// with the SQL text, which traces the filters it cannot write; the ODBC driver
// traces its statements and diagnostics through it too.
#pragma once

#include "core/XiString.h"

//! Where statement texts and driver messages are traced: one line at a time.
//! The layer that owns the trace file installs its writer; none, no trace.
using OdbcTraceWriter = void (*)(const char* line);
void SetOdbcTraceWriter(OdbcTraceWriter writer);
OdbcTraceWriter GetOdbcTraceWriter();
//! Writes the text in lines of at most 1000 characters.
void TraceSqlText(const XiString& text);
