#include "host/services/XinProcess.h"

#include "host/native/XinHostState.h"
#include "host/services/XinRegistry.h"

#include <QByteArray>
#include <QFileInfo>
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

bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder, qint64* id) {
  return QProcess::startDetached(program, arguments, folder, id);
}

XinProcessStarter g_starter = &StartDetached;

//! Starts the program through the starter once the registry's waiting changes are in its files,
//! which the program may read.
bool Start(const QString& program, const QStringList& arguments, const QString& folder, qint64* id) {
  XinRegistryFlushForAnotherProgram();
  return g_starter(program, arguments, folder, id);
}

constexpr char kInterpreter[] = "/bin/sh";

bool RunThroughShell(const QString& line) {
  if (line.isEmpty())
    return QFileInfo(QLatin1String(kInterpreter)).isExecutable();
  return QProcess::execute(QLatin1String(kInterpreter), {QStringLiteral("-c"), line}) == 0;
}

XinCommandRunner g_runner = &RunThroughShell;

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

void XinProcessStarterSet(XinProcessStarter starter) { g_starter = starter ? starter : &StartDetached; }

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

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

//! The program: up to the first blank, or, quoted, up to the closing quote (no escapes).
qsizetype SplitProgram(const QString& line, QStringList& words) {
  qsizetype at = 0;
  QString program;
  if (line.startsWith(QLatin1Char('"'))) {
    const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
    program = line.mid(1, close < 0 ? -1 : close - 1);
    at = close < 0 ? line.size() : close + 1;
  }
  while (at < line.size() && !IsBlank(line[at]))
    program += line[at++];
  words.append(program);
  return at;
}

//! One argument from the position, which is at its first character; the position ends behind it.
QString SplitArgument(const QString& line, qsizetype& at) {
  QString word;
  bool quoted = false;
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    qsizetype slashes = 0;
    for (; at < line.size() && line[at] == QLatin1Char('\\'); ++at)
      ++slashes;
    if (at >= line.size() || line[at] != QLatin1Char('"')) {
      word += QString(slashes, QLatin1Char('\\')); // backslashes before anything else stand as they are
      if (at < line.size() && (quoted || !IsBlank(line[at])))
        word += line[at++];
      continue;
    }
    word += QString(slashes / 2, QLatin1Char('\\'));
    if (slashes % 2 != 0) {
      word += QLatin1Char('"');
    } else if (quoted && at + 1 < line.size() && line[at + 1] == QLatin1Char('"')) {
      word += QLatin1Char('"');
      ++at;
    } else {
      quoted = !quoted;
    }
    ++at;
  }
  return word;
}

//! Appends the arguments of the line from the position on.
void SplitArguments(const QString& line, qsizetype at, QStringList& words) {
  while (at < line.size()) {
    if (IsBlank(line[at]))
      ++at;
    else
      words.append(SplitArgument(line, at));
  }
}

} // namespace

QStringList XinCommandLineSplit(const QString& line) {
  QStringList words;
  if (line.trimmed().isEmpty())
    return words;
  SplitArguments(line, SplitProgram(line, words), words);
  return words;
}

int32_t XinProcessLaunch(const char* program, const char* arguments, int32_t) {
  if (!program || !*program)
    return 0;
  // The started program reads its arguments by the same rules as a whole command line's.
  QStringList list;
  SplitArguments(QString::fromLocal8Bit(arguments ? arguments : ""), 0, list);
  qint64 id = 0;
  if (!Start(QString::fromLocal8Bit(program), list, QString(), &id) || id <= 0)
    return 0;
  g_started.insert(int32_t(id));
  return int32_t(id);
}

int32_t XinProcessLaunchCommandLine(const char* command_line, const char* directory, int32_t) {
  QStringList words = XinCommandLineSplit(QString::fromLocal8Bit(command_line ? command_line : ""));
  if (words.isEmpty() || words.front().isEmpty())
    return 0;
  const QString program = words.takeFirst();
  qint64 id = 0;
  const QString folder = QString::fromLocal8Bit(directory ? directory : "");
  if (!Start(program, words, folder, &id) || id <= 0)
    return 0;
  g_started.insert(int32_t(id));
  return int32_t(id);
}

void XinCommandRunnerSet(XinCommandRunner runner) { g_runner = runner ? runner : &RunThroughShell; }

bool XinCommandLineRun(const char* command_line) {
  XinRegistryFlushForAnotherProgram(); // the command may read the registry's files
  return g_runner(QString::fromLocal8Bit(command_line ? command_line : ""));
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
