#include "host/frame/XinTerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

//! The socket pair: the handler writes into [1], the notifier reads [0].
int g_pipe[2] = {-1, -1};

std::function<void()>& EndCall() {
  static std::function<void()> end;
  return end;
}

void OnSignal(int number) {
  const int saved = errno;
  const char byte = char(number);
  if (::write(g_pipe[1], &byte, 1) < 0) {
    // a full pipe already holds a signal that is still to be served
  }
  errno = saved;
}

void ServeSignals() {
  // Signals that came together are served by one end.
  char bytes[16];
  ssize_t read = 0;
  do
    read = ::read(g_pipe[0], bytes, sizeof bytes);
  while (read > 0);
  if (const std::function<void()> end = EndCall())
    end();
}

//! The pipe is made once for the process; its notifier belongs to the application object, which
//! outlives every event loop (a later application object gets one of its own).
bool MakePipe() {
  static QPointer<QSocketNotifier> notifier;
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
    return false;
  if (!notifier) {
    notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ServeSignals(); });
  }
  return true;
}

} // namespace

bool XinTerminationSignalsInstall(std::function<void()> end) {
  if (!QCoreApplication::instance() || !MakePipe())
    return false;
  EndCall() = std::move(end);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
}
