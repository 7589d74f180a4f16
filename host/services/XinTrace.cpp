/*
 * Formats text into the host's shared message buffer and appends it to the trace file, which is
 * opened and closed again for each line. Two flags steer this: while g_traceFresh is set, the next
 * line settles the path and empties the file, and g_traceOn drops to 0 when an open fails, after
 * which lines return before any formatting. A traced line replaces whatever message the buffer
 * held.
 */
#include "host/services/XinTrace.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int16_t g_traceFresh = 1;
int16_t g_traceOn = 1;
QByteArray g_tracePath;

QByteArray TracePath(const CMainFrame* frame) {
  QByteArray folder = frame->program_folder.toLocal8Bit();
  if (folder.isEmpty())
    return QByteArrayLiteral("DEBUG.TXT");
  // Either kind of separator counts as an ending: "/opt/x" and "/opt/x/" both give
  // "/opt/x/DEBUG.TXT".
  if (!folder.endsWith('/') && !folder.endsWith('\\'))
    folder += '/';
  return folder + "DEBUG.TXT";
}

} // namespace

int32_t XinMessageFormatV(const char* format, va_list arguments) {
  char* buffer = XinMessageBuffer();
  if (!buffer || !format)
    return 0;
  const int written = std::vsnprintf(buffer, kXinMessageBufferSize, format, arguments);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the whole text would need, so a cut text is measured again in the
  // buffer.
  return int32_t(std::strlen(buffer));
}

int32_t XinMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t written = XinMessageFormatV(format, arguments);
  va_end(arguments);
  return written;
}

void XinDebugPrintf(const char* format, ...) {
  const CMainFrame* frame = XinHost().main_frame.data();
  if (!frame || (!g_traceFresh && !g_traceOn))
    return;
  va_list arguments;
  va_start(arguments, format);
  const int32_t length = XinMessageFormatV(format, arguments);
  va_end(arguments);
  if (g_traceFresh)
    g_tracePath = TracePath(frame);
  // An existing file only: its presence is the switch. The first line of the run empties it.
  const int flags = O_RDWR | O_CLOEXEC | (g_traceFresh ? O_TRUNC : 0);
  // Cleared before the open, so a failed first attempt also counts as the first and later lines
  // append without emptying the file.
  g_traceFresh = 0;
  const int file = ::open(g_tracePath.constData(), flags);
  if (file < 0) {
    g_traceOn = 0;
    return;
  }
  ::lseek(file, 0, SEEK_END);
  // Write failures are ignored: the trace never stops the program.
  (void)!::write(file, XinMessageBuffer(), size_t(length));
  (void)!::write(file, "\r\n", 2);
  ::close(file);
}

void XinDebugLine(const char* line) { XinDebugPrintf("%s", line ? line : ""); }

void XinTraceReset() {
  g_traceFresh = 1;
  g_traceOn = 1;
  g_tracePath.clear();
}

bool XinTraceFileCreate() {
  // A path settled by an earlier line is used again, so the file made here is the one later lines
  // open.
  QByteArray path = g_tracePath;
  if (path.isEmpty()) {
    const CMainFrame* frame = XinHost().main_frame.data();
    path = frame ? TracePath(frame) : QByteArrayLiteral("DEBUG.TXT");
  }
  // Traces hold statements and their values: a new file is the owner's alone.
  const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0)
    return false;
  ::close(file);
  // Turns tracing back on after a failed open. g_traceFresh stays as it is: if no line has been
  // tried yet, the first one still empties the file.
  g_traceOn = 1;
  return true;
}
