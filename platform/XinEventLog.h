// The system's event log, where a program leaves a record when its own log
// file cannot be written.
//
// On this platform the event log is syslog: an event becomes one syslog
// message under the event's source name, its insertion strings joined by
// blanks, with the priority of its type. The writer is settable so that tests
// can capture events instead of sending them to the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class XinEventType : int32_t {
  Information,
  Warning,
  Error,
};

//! One event as a program reports it.
struct XinEvent {
  std::string source;               //!< the name the event is filed under
  XinEventType type = XinEventType::Information;
  int32_t category = 0;             //!< kept for the record; syslog has no place for it
  int32_t id = 0;                   //!< kept for the record; syslog has no place for it
  std::vector<std::string> strings; //!< the insertion strings, in order
};

//! Files one event; false when the source could not be registered, so the event is lost.
using XinEventLogWriter = bool (*)(const XinEvent& event);

//! Files the event through the installed writer (syslog unless a test set another).
bool XinEventLogReport(const XinEvent& event);
//! Installs the writer; null restores syslog.
void XinEventLogSetWriter(XinEventLogWriter writer);
//! The text syslog receives for the event: its strings joined by one blank,
//! each without the line breaks at its end.
std::string XinEventLogText(const XinEvent& event);
