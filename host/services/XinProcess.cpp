#include "host/services/XinProcess.h"

#include "host/native/XinHostState.h"

#include <QByteArray>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>

namespace {

char g_machineId[39] = {};
bool g_machineIdRead = false;
QSet<int32_t> g_started;

bool IsHex(const QByteArray& text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

//! The braced GUID form of the platform's identifier (32 hex digits as they stand, else a name-based id).
QByteArray Braced(const QByteArray& id) {
  if (id.size() == 32 && IsHex(id)) {
    const QByteArray lower = id.toLower();
    return "{" + lower.mid(0, 8) + "-" + lower.mid(8, 4) + "-" + lower.mid(12, 4) + "-" + lower.mid(16, 4) +
           "-" + lower.mid(20, 12) + "}";
  }
  return QUuid::createUuidV5(QUuid(), id).toByteArray(QUuid::WithBraces);
}

} // namespace

const char* XinMachineIdGet() {
  if (!g_machineIdRead) {
    g_machineIdRead = true;
    const QByteArray id = QSysInfo::machineUniqueId().trimmed();
    if (!id.isEmpty()) {
      const QByteArray braced = Braced(id);
      std::memcpy(g_machineId, braced.constData(), std::min(size_t(braced.size()), sizeof g_machineId - 1));
    }
  }
  return g_machineId;
}

int32_t XinProcessLaunch(const char* program, const char* arguments, int32_t) {
  if (!program || !*program)
    return 0;
  const QStringList list = QProcess::splitCommand(QString::fromLocal8Bit(arguments ? arguments : ""));
  qint64 id = 0;
  if (!QProcess::startDetached(QString::fromLocal8Bit(program), list, QString(), &id) || id <= 0)
    return 0;
  g_started.insert(int32_t(id));
  return int32_t(id);
}

int32_t XinProcessWindowShow(int32_t process_id, int32_t action) {
  if (action >= 0 && action <= 3)
    return 0;
  // Only a process this one started is asked to end: an id from a script names nothing else.
  if (!g_started.contains(process_id))
    return 0;
  if (::kill(pid_t(process_id), SIGTERM) != 0) {
    g_started.remove(process_id);
    return 0;
  }
  return 1;
}

CROVEDOApp* XinRestartThreadSet(void (*restart)()) {
  XinHost().restart_thread = restart;
  return XinHost().application;
}
