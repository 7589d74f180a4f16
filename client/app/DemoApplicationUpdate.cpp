// The hello, the link options it brings and the self-update.
//
// The update is downloaded code, so it is applied only when the user asked
// for updates (the option "update"), written where nobody else can have put
// or can change anything, and started without a shell:
//
//   P (the old program X)  receives 4554, makes the private folder
//                          $TMPDIR/kr_tmp1.XXXXXX (mkdtemp: new, mode 0700),
//                          creates kr_tmp1 in it exclusively (O_EXCL,
//                          O_NOFOLLOW), writes and syncs it, and starts it with
//                          its own arguments and -R X; P ends
//   kr_tmp1 (step R)       checks that it is the client's own temporary program,
//                          waits 5 s, copies itself to a new file beside X,
//                          syncs it and renames it onto X, then starts X with
//                          the arguments and -D <its own path>; it ends
//   X (step D)             waits 3 s and removes kr_tmp1 and its folder when
//                          they are the client's own temporary program; then
//                          the normal start
//
// The binary patch engine of the original has no counterpart here: the hello
// never announces it and a patch (4713) is skipped.
#include "client/app/DemoApplication.h"

#include "client/browser/XiBrProductVersion.h"
#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/KRMessageNodes.h"
#include "client/link/KRWaitLevel.h"
#include "core/XiBlob.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

using krlink::ChildWithId;
using krlink::IdOf;
using krlink::TextOf;

constexpr int32_t kGreetingId = 4546;
constexpr int32_t kVersionId = 4010;
constexpr int32_t kUpdateId = 4553;
constexpr int32_t kPairId = 4555;
constexpr int32_t kPairNameId = 4002;
constexpr int32_t kPairValueId = 4532;
constexpr int32_t kServerErrorId = 4711;
constexpr int32_t kServerSwitchId = 4020;
constexpr int32_t kNewProgramId = 4554;
//! The environment setting of this machine that lets unsigned new programs in.
constexpr const char* kAllowUnsignedSetting = "KRCORVEL_ALLOW_UNSIGNED_UPDATE";
constexpr int32_t kPatchId = 4713;
constexpr int32_t kServerErrorCode = 105;
constexpr int kReplaceStepWaitMs = 5000;

//! The capability pairs of the hello, in order.
constexpr const char* kCapabilities[][2] = {
    {"ZipResources", "True"}, {"Timestamps", "True"}, {"Encrypt", "False"}, {"ViewFields2", "T"}};

XiResNode Hello(bool update) {
  XiResNodeWriter writer = krlink::NewMessage();
  (void)writer.Begin(kGreetingId, XiResKind::Composite);
  (void)writer.Begin(kVersionId, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromText(kXiBrProductVersion));
  (void)writer.Begin(kUpdateId, XiResKind::Bool);
  (void)writer.AddValue(XiValue::InitFromBool(update ? 1 : 0));
  for (const auto& [name, value] : kCapabilities) {
    (void)writer.Begin(kPairId, XiResKind::Composite);
    (void)writer.Begin(kPairNameId, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromText(name));
    (void)writer.Begin(kPairValueId, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromText(value));
    (void)writer.End(kPairId);
  }
  (void)writer.End(kGreetingId);
  return writer.GetRoot();
}

//! The last child of the id as text; empty when there is none.
XiString LastTextWithId(const XiResNode& node, int32_t id) {
  XiString text;
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    if (IdOf(node->ChildAt(index)) == id)
      text = TextOf(node->ChildAt(index));
  }
  return text;
}

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

//! Copies the file's bytes into the open descriptor.
bool CopyInto(const QString& source, int descriptor) {
  const int input = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (input < 0)
    return false;
  std::vector<uint8_t> buffer(64000);
  bool copied = true;
  for (;;) {
    const ssize_t count = ::read(input, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      copied = count == 0;
      break;
    }
    if (!WriteAll(descriptor, buffer.data(), static_cast<size_t>(count))) {
      copied = false;
      break;
    }
  }
  ::close(input);
  return copied;
}

bool SpawnProgram(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> texts;
  for (const QString& argument : arguments)
    texts.push_back(QFile::encodeName(argument));
  std::vector<char*> vector;
  for (QByteArray& text : texts)
    vector.push_back(text.data());
  vector.push_back(nullptr);
  pid_t child = 0;
  const int result =
      ::posix_spawn(&child, QFile::encodeName(program).constData(), nullptr, nullptr, vector.data(), environ);
  if (result != 0)
    errno = result;
  return result == 0;
}

} // namespace

DemoProcessHooks& DemoApplication::ProcessHooks() {
  static DemoProcessHooks hooks{
      [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); },
      &SpawnProgram,
      [](int code) { std::_Exit(code); },
  };
  return hooks;
}

void DemoApplication::CaptureArguments(const XinSystemSetup& setup) {
  if (arguments.Count() > 0)
    return;
  for (int32_t index = 0; index < setup.argc; ++index) {
    const char* argument = setup.argv[index];
    if (std::strcmp(argument, "-D") == 0 || std::strcmp(argument, "-R") == 0) {
      ++index;
      continue;
    }
    arguments.Append(XiString(argument));
  }
}

void DemoApplication::ApplyServerUpdate(bool& update, const XiError& errors) {
  XiResource reply;
  {
    KRWaitLevel wait(update ? "Making server connection and download updates." : "Making server connection.");
    reply = RoundTrip(Hello(update));
  }
  if (reply.IsSet())
    ReadHelloReply(reply, update, errors);
}

void DemoApplication::ReadHelloReply(const XiResource& reply, bool update, const XiError& errors) {
  const XiResNode& root = reply->GetRoot();
  if (!root)
    return;
  for (int32_t index = 0; index < root->ChildCount(); ++index) {
    const XiResNode child = root->ChildAt(index);
    switch (IdOf(child)) {
    case kServerErrorId: (void)errors->Report(kServerErrorCode, TextOf(child)); return;
    case kServerSwitchId: SetStartupFlag(child->GetValue() && child->GetValue().AsBool()); break;
    case kPairId: SetLinkOption(LastTextWithId(child, kPairNameId), LastTextWithId(child, kPairValueId)); break;
    case kNewProgramId: {
      if (!update) {
        logFile(QStringLiteral("update refused: the option \"update\" was not given"));
        break;
      }
      if (!AcceptNewProgram(child->GetBinary()))
        break;
      const QString program = WriteTemporaryProgram(child->GetBinary());
      if (!program.isEmpty())
        StartExecutable(program, {QStringLiteral("-R"), arguments.Count() > 0 ? arguments.SlotAt(0)->ToQString()
                                                                              : QString()});
      break;
    }
    case kPatchId: logFile(QStringLiteral("update patch skipped: this client applies no patches")); break;
    default: break;
    }
  }
}

bool DemoApplication::UnsignedUpdatesAllowedHere() {
  const char* setting = std::getenv(kAllowUnsignedSetting);
  return setting && std::strcmp(setting, "1") == 0;
}

bool DemoApplication::AcceptNewProgram(const XiBlob& program) {
  const QByteArray bytes = program ? QByteArray(reinterpret_cast<const char*>(program->GetData()), program->GetSize())
                                   : QByteArray();
  logFile(QStringLiteral("update program of %1 bytes, SHA-256 %2")
              .arg(bytes.size())
              .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())));
  // The server sends no signature: only a machine that allows unsigned programs takes one.
  if (unsignedUpdatesAllowed_)
    return true;
  logFile(QStringLiteral("update refused: the program carries no signature (set %1=1 to take unsigned programs)")
              .arg(QLatin1String(kAllowUnsignedSetting)));
  return false;
}

void DemoApplication::SetLinkOption(const XiString& name, const XiString& value) {
  if (socketThread)
    socketThread->SetOption(name, value);
  else if (qtSocket)
    qtSocket->SetOption(name, value);
}

QString DemoApplication::WriteTemporaryProgram(const XiBlob& program) {
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kTemporaryProgram) +
                                         QLatin1String(".XXXXXX"));
  if (!::mkdtemp(pattern.data())) {
    logFile(QStringLiteral("update not written: no private folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return QString();
  }
  const QString folder = QFile::decodeName(pattern);
  const QString path = folder + QLatin1Char('/') + QLatin1String(kTemporaryProgram);
  const int descriptor =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  const bool written = descriptor >= 0 && program && WriteAll(descriptor, program->GetData(), static_cast<size_t>(program->GetSize())) &&
                       ::fsync(descriptor) == 0;
  if (descriptor >= 0)
    ::close(descriptor);
  if (written)
    return path;
  logFile(QStringLiteral("update not written: %1").arg(path));
  (void)::unlink(QFile::encodeName(path).constData());
  (void)::rmdir(pattern.constData());
  return QString();
}

void DemoApplication::StartExecutable(const QString& program, const QStringList& extra) {
  QStringList vector{program};
  for (int32_t index = 1; index < arguments.Count(); ++index)
    vector.append(arguments.SlotAt(index)->ToQString());
  vector.append(extra);
  if (ProcessHooks().start(program, vector)) {
    ProcessHooks().exit(0);
    return;
  }
  const int code = errno;
  ShowError("Could not start executable '%s', error code %ld.", QFile::encodeName(program).constData(),
            static_cast<long>(code));
}

void DemoApplication::ReplaceAndRestart(const QString& target) {
  const QString self = arguments.Count() > 0 ? arguments.SlotAt(0)->ToQString() : QString();
  if (!IsOwnTemporaryProgram(self) || target.isEmpty()) {
    logFile(QStringLiteral("step R refused: this program is no temporary program of the client"));
    return;
  }
  ProcessHooks().sleep(kReplaceStepWaitMs);
  const QFileInfo targetInfo(target);
  QByteArray pattern = QFile::encodeName(targetInfo.absolutePath() + QLatin1String("/.") + targetInfo.fileName() +
                                         QLatin1String(".XXXXXX"));
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) {
    logFile(QStringLiteral("step R failed: no new file beside %1").arg(target));
    return;
  }
  const bool copied = CopyInto(self, descriptor) && ::fchmod(descriptor, 0755) == 0 && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!copied || ::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
    (void)::unlink(pattern.constData());
    logFile(QStringLiteral("step R failed: %1 was not replaced").arg(target));
    return;
  }
  StartExecutable(target, {QStringLiteral("-D"), self});
}

void DemoApplication::DeleteTemporaryProgram(const QString& path) {
  if (!IsOwnTemporaryProgram(path)) {
    logFile(QStringLiteral("step D refused: %1 is no temporary program of the client").arg(path));
    return;
  }
  (void)::unlink(QFile::encodeName(path).constData());
  (void)::rmdir(QFile::encodeName(QFileInfo(path).absolutePath()).constData());
}

bool DemoApplication::IsOwnTemporaryProgram(const QString& path) {
  if (path.isEmpty())
    return false;
  const QFileInfo program(path);
  const QString folder = program.absolutePath();
  if (program.fileName() != QLatin1String(kTemporaryProgram) ||
      !QFileInfo(folder).fileName().startsWith(QLatin1String(kTemporaryProgram) + QLatin1Char('.')))
    return false;
  // The folder must be a folder of the temporary folder itself.
  const QString parent = QFileInfo(folder).absolutePath();
  if (QFileInfo(parent).canonicalFilePath() != QFileInfo(QDir::tempPath()).canonicalFilePath())
    return false;
  struct stat folderState{};
  struct stat programState{};
  if (::lstat(QFile::encodeName(folder).constData(), &folderState) != 0 ||
      ::lstat(QFile::encodeName(path).constData(), &programState) != 0)
    return false;
  return S_ISDIR(folderState.st_mode) && folderState.st_uid == ::getuid() && (folderState.st_mode & 077) == 0 &&
         S_ISREG(programState.st_mode) && programState.st_uid == ::getuid();
}
