// The trace file "DEBUG.TXT": any part of the client appends formatted lines
// to it with XinDebugPrintf. Tracing is switched on by the file's presence:
// the first line of a process empties an existing file, and a missing file
// turns tracing off for the rest of the process. The file lies in the main
// frame's program folder, or in the working directory when that is not known.
// Main thread only.
#pragma once

#include <cstdarg>
#include <cstdint>

//! Appends one line and "\r\n" to the trace file while tracing is on; nothing without a main frame.
void XinDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! Appends one line as it stands (no format), as XinDebugPrintf does; the trace
//! writer the lower layers (database optimizer, ODBC driver) are given.
void XinDebugLine(const char* line);
//! Makes sure the trace file exists, so that tracing is on: a missing file is created readable and
//! writable by its owner only (an existing one is kept as it is). False when it cannot be made.
bool XinTraceFileCreate();
//! Formats into the shared message buffer (cut at its size); the number of characters written.
int32_t XinMessageFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t XinMessageFormatV(const char* format, va_list arguments);
//! Forgets the first-write decision and the path, as at the start of a process (tests).
void XinTraceReset();
