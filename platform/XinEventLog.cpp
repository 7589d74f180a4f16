#include "platform/XinEventLog.h"

#include <syslog.h>

namespace {

int SyslogPriority(XinEventType type) {
  switch (type) {
  case XinEventType::Warning:
    return LOG_WARNING;
  case XinEventType::Error:
    return LOG_ERR;
  case XinEventType::Information:
    break;
  }
  return LOG_INFO;
}

// openlog keeps the identity pointer until closelog, so the source lives for
// the whole call; syslog offers no way to fail, so the source always registers.
bool SyslogWriter(const XinEvent& event) {
  const std::string text = XinEventLogText(event);
  openlog(event.source.c_str(), LOG_PID, LOG_USER);
  syslog(SyslogPriority(event.type), "%s", text.c_str());
  closelog();
  return true;
}

XinEventLogWriter& WriterHook() {
  static XinEventLogWriter writer = SyslogWriter;
  return writer;
}

} // namespace

bool XinEventLogReport(const XinEvent& event) { return WriterHook()(event); }

void XinEventLogSetWriter(XinEventLogWriter writer) {
  WriterHook() = writer ? writer : SyslogWriter;
}

std::string XinEventLogText(const XinEvent& event) {
  std::string text;
  for (const std::string& part : event.strings) {
    size_t end = part.size();
    while (end > 0 && (part[end - 1] == '\n' || part[end - 1] == '\r'))
      --end;
    if (!text.empty())
      text += ' ';
    text.append(part, 0, end);
  }
  return text;
}
