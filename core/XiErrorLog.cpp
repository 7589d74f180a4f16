#include "core/XiErrorLog.h"

#include "core/XiClock.h"
#include "core/XiPath.h"
#include "platform/XinEventLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

XI_DEFINE_IDENTITY(XiErrorLogImp)

namespace {

constexpr const char* kEventSource = "KestravaneCorvel";

void RealSleep(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

XiErrorLogImp::SleepFunction& SleepHook() {
  static XiErrorLogImp::SleepFunction hook = RealSleep;
  return hook;
}

QByteArray EncodedName(const XiString& latin1) {
  return QFile::encodeName(latin1.ToQString());
}

//! A log directory that cannot be entered is not an error of its own: the file
//! name is then opened relative to the current directory, as logs always were.
bool CanEnterDirectory(const QByteArray& directory) {
  struct stat status {};
  return ::stat(directory.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(directory.constData(), X_OK) == 0;
}

//! Opens the file for appending ("a+", made when missing) and takes a shared
//! lock, which fails while another process holds the file exclusively.
//! -1 with errno set when either fails.
int OpenForAppend(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return -1;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
    return fd;
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

//! One attempt, then one more after each delay. -1 with the last errno when none opened.
int OpenWithRetries(const QByteArray& name, int& error) {
  int fd = OpenForAppend(name);
  for (const int32_t delay : XiErrorLogImp::kRetryDelays) {
    if (fd >= 0)
      return fd;
    SleepHook()(delay);
    fd = OpenForAppend(name);
  }
  error = fd < 0 ? errno : 0;
  return fd;
}

// Every line feed, also one inside the message, becomes CR LF, as a text-mode
// write on Windows puts it.
XiString LogLine(int32_t code, const XiString& message) {
  const XiLocalTime now = XiClock::LocalNow();
  XiString stamp;
  stamp.Format("%.4d/%.2d/%.2d %.2d:%.2d:%.2d  ", now.year, now.month, now.day, now.hour,
               now.minute, now.second);
  XiString line;
  line.Format("%s Error code %d, %s\n", stamp.GetText(), code, message.GetText());
  QByteArray bytes = line.ToQByteArray();
  bytes.replace("\n", "\r\n");
  return XiString(bytes);
}

//! A short write has nowhere to be reported: this is the error channel itself.
void WriteAll(int fd, const XiString& text) {
  const char* bytes = text.GetText();
  size_t left = static_cast<size_t>(text.GetLength());
  while (left > 0) {
    const ssize_t written = ::write(fd, bytes, left);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}

void ReportToEventLog(const XiString& fileName, int error, int32_t code, const XiString& message) {
  XiString opening;
  opening.Format("Error opening %s, code %d\n", fileName.GetText(), error);
  XiString reported;
  reported.Format("Error code %d, %s", code, message.GetText());
  const XinEvent event{kEventSource, XinEventType::Information, 0, 0,
                       {opening.GetText(), reported.GetText()}};
  // A source that cannot be registered loses the error without a word.
  (void)XinEventLogReport(event);
}

} // namespace

XiErrorLogImp::XiErrorLogImp(const XiString& path) {
  const XiString forward = ToForwardSlashes(path);
  const char* text = forward.GetText();
  const char* slash = nullptr;
  for (const char* at = text; *at; ++at) {
    if (*at == '/')
      slash = at;
  }
  if (!slash) {
    directory_ = XiString(QDir::currentPath());
    fileName_ = forward;
    return;
  }
  const int32_t index = static_cast<int32_t>(slash - text);
  directory_ = forward.Mid(0, index - 1);
  fileName_ = forward.Mid(index + 1, forward.GetLength() - 1);
}

QByteArray XiErrorLogImp::OpenName() const {
  // A path such as "/app.log" has an empty directory: the root.
  const QByteArray directory = directory_.IsEmpty() ? QByteArray("/") : EncodedName(directory_);
  const QByteArray name = EncodedName(fileName_);
  if (!CanEnterDirectory(directory))
    return name;
  if (directory.endsWith('/'))
    return directory + name;
  return directory + '/' + name;
}

bool XiErrorLogImp::Report(int32_t code, const XiString& message) {
  (void)XiErrorImp::Report(code, message); // the base always goes on
  int error = 0;
  const int fd = OpenWithRetries(OpenName(), error);
  if (fd < 0) {
    ReportToEventLog(fileName_, error, code, message);
    return true;
  }
  WriteAll(fd, LogLine(code, message));
  ::close(fd);
  return true;
}

void XiErrorLogImp::SetSleepFunction(SleepFunction function) {
  SleepHook() = function ? function : RealSleep;
}
