#include "client/app/DemoApplication.h"

#include "client/link/KRPackageName.h"
#include "client/cache/KRSocketProject.h"
#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/KRMessageNodes.h"
#include "client/link/KRWaitLevel.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "framework/CommandLineParser.h"
#include "framework/files/XiFsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdlib>

namespace {

constexpr const char* kTestModeDefault = "This executable does not support Test mode.";
constexpr const char* kConnectFailedDefault =
    "Connection to application server at '%s' and port #%d has failed. Possible reasons: You are not connected "
    "to the Internet, the application server is not running, the application server is not connected, or your "
    "network firewall is blocking access.";
constexpr const char* kUnwritableFolderDefault =
    "The working folder %s cannot be written: the client keeps its project cache and its logs there. Start it "
    "in a folder you may write.";
constexpr const char* kOtherApplicationDefault =
    "Browser was expecting application '%s', but the existing application is '%s'. Run the browser in a "
    "different directory or delete the 'project.krc' file.";

// What the option parser answers for the options the start acts on.
enum OptionId : int32_t {
  kPortOption = 1,
  kRefreshOption = 2,
  kTestModeOption = 3,
  kActionsOption = 5,
  kReplaceOption = 6,
  kDeleteOption = 7,
};

constexpr int32_t kTestModeCode = 109;
constexpr int32_t kConnectFailedCode = 106;
constexpr int32_t kOtherApplicationCode = 105;
constexpr int32_t kUnwritableFolderCode = 102;
constexpr int32_t kDatabaseChangedId = 4573;
constexpr int kDeleteStepWaitMs = 3000;

} // namespace

DemoApplication::DemoApplication() {
  // A package never writes over a database the application has open.
  KRSetOpenDatabaseCheck([this](const std::string& path) { return HoldsOpenDatabaseFile(path); });
}

DemoApplication::~DemoApplication() {
  KRSetOpenDatabaseCheck(nullptr);
  // The socket's last signals must not reach an object that is going.
  CloseLink();
}

void DemoApplication::Start(XinSystemSetup* setup) {
  useWindowsSockets = 0;
  if (setup) {
    CaptureArguments(*setup);
    ReadCommandLine(*setup);
  }
  // Nothing is fetched or opened in a folder that cannot keep the project cache and the logs.
  if (!CheckWorkingFolder()) {
    clientMode = 1;
    XiBrApplication::Start(setup);
    return;
  }
  const bool linking = !host_.IsEmpty() && !applicationName_.IsEmpty();
  // Until the browser's start is over a lost link is a failed start, not a lost run.
  starting_ = true;
  if (linking) {
    if (useWindowsSockets)
      StartSocketThreadLink();
    else
      StartQtLink();
    // A refresh that failed leaves no project to open from disk: the start ends with its one message.
    if (refresh_ && !startFailed_) {
      KeepFetchedCache();
      ClearStringTables();
      mainProject.Clear();
      CloseLink();
    } else {
      clientMode = 1;
      watchFiles = 0;
      if (mainProject && !collectedErrors->HasError())
        LoadApplicationDefinitions();
      if (IsConnected() && !collectedErrors->HasError())
        WatchLink();
      else if (mainProject && !collectedErrors->HasError())
        lostWhileStarting_ = true; // the link went after the fetch took its last reply
    }
  }
  XiBrApplication::Start(setup);
  if (linking && !refresh_)
    FinishLinkedStart();
  starting_ = false;
}

void DemoApplication::LoadApplicationDefinitions() {
  if (mainProject->GetSchema()->CountChildren() > 0)
    return;
  // Only a plain name names a file of the cache's folder.
  const QString name = applicationName_.ToQString();
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.startsWith(QLatin1Char('.')))
    return;
  const QString file = name + QStringLiteral(".krr");
  if (!QFileInfo(file).isFile())
    return;
  // What reading it reports (another version than the client's, which is still read; a fault, which
  // leaves the words it did not reach) is logged: the run goes on as without the file.
  const XiError sink = mainProject->GetErrorSink();
  const XiError reading(new XiErrorGroupImp(0));
  mainProject->SetErrorSink(reading);
  (void)mainProject->LoadScriptDefinition(XiString(file.toLocal8Bit().constData()));
  mainProject->SetErrorSink(sink);
  if (reading->HasError())
    logFile(QStringLiteral("Reading the definitions of %1 reported: %2")
                .arg(file, QString::fromLocal8Bit(reading->GetMessage().GetText())));
}

bool DemoApplication::CheckWorkingFolder() {
  // A file made and removed again: the folder's mode bits alone do not tell (a read-only mount, another owner).
  QTemporaryFile probe(QDir::current().filePath(QStringLiteral("krcorvel-XXXXXX")));
  if (probe.open())
    return true;
  unwritableFolder_ = true;
  XiString text;
  (void)ReportError(kUnwritableFolderCode, GetStringDefault(text, kUnwritableFolderMessage, kUnwritableFolderDefault,
                                                            QDir::currentPath().toLocal8Bit().constData()));
  return false;
}

void DemoApplication::FinishLinkedStart() {
  KRCacheProjectImp* cache = MainCache();
  if ((!linked_ && !lostWhileStarting_) || !cache)
    return; // a start that failed before has made its report
  if (!lostWhileStarting_ && !cache->HasLostLink() && !(qtSocket && qtSocket->HasLostLink())) {
    KeepFetchedCache();
    return;
  }
  // The browser's start lost the link: the cache stays as it was before the
  // start and the start ends with the one message of a failed link.
  cache->Discard();
  mainProject.Clear();
  collectedErrors->Clear();
  ReportConnectFailed();
  CloseLink();
}

void DemoApplication::KeepFetchedCache() {
  if (KRCacheProjectImp* cache = MainCache(); cache && !cache->HasLostLink())
    (void)cache->CommitChanges(); // a failed commit is reported by the cache
}

void DemoApplication::ReadCommandLine(const XinSystemSetup& setup) {
  uint8_t update = 0;
  uint8_t multiProject = 0;
  XiString actionText;
  XiString stepText;
  const CommandLineOption table[] = {
      {"host", 'h', CommandLineOption::kValue, &host_, 0},
      {"port", 'p', CommandLineOption::kValue, &portText_, kPortOption},
      {"update", 'u', CommandLineOption::kFlag, &update, 0},
      {"winsocket", 'w', CommandLineOption::kFlag, &useWindowsSockets, 0},
      {"refresh", 'r', CommandLineOption::kFlag, nullptr, kRefreshOption},
      {"test-mode", 't', CommandLineOption::kFlag, &testMode, kTestModeOption},
      {"name", 'n', CommandLineOption::kValue, &applicationName_, 0},
      {"multi-project", 'm', CommandLineOption::kFlag, &multiProject, 0},
      {"actions", 'a', CommandLineOption::kValue, &actionText, kActionsOption},
      {"", 'R', CommandLineOption::kValue, &stepText, kReplaceOption},
      {"", 'D', CommandLineOption::kValue, &stepText, kDeleteOption},
      {nullptr, 0, CommandLineOption::kEnd, nullptr, 0},
  };
  CommandLineParser parser(setup.argv, table, setup.argc);
  for (int32_t id = parser.Parse(); id != 0; id = parser.Parse()) {
    switch (id) {
    case kPortOption: port_ = static_cast<int32_t>(std::strtol(portText_.GetText(), nullptr, 10)); break;
    case kRefreshOption: refresh_ = true; break;
    case kTestModeOption:
      if (!AllowsTextProjects()) {
        testMode = 0;
        XiString text;
        (void)ReportError(kTestModeCode, GetStringDefault(text, kTestModeMessage, kTestModeDefault));
      }
      break;
    case kActionsOption: actionTexts.Append(XiString(actionText.GetText())); break;
    case kReplaceOption: ReplaceAndRestart(stepText.ToQString()); break;
    case kDeleteOption:
      ProcessHooks().sleep(kDeleteStepWaitMs);
      DeleteTemporaryProgram(stepText.ToQString());
      break;
    default: break; // bad options are skipped without a message
    }
  }
  update_ = update != 0;
  numberedProjectFiles = multiProject;
  parser.NextArgument(projectName);
}

void DemoApplication::StartQtLink() {
  qtSocket = new KRClientSocket(this);
  qtSocket->SetSecureMarker(true);
  qtSocket->SetWaitTimeout(linkWaitMs_);
  if (!ConnectQtSocket()) {
    qtSocket->close();
    return;
  }
  // As in the browser's own start, no script-definition version is imposed:
  // the fetched definition carries its own, and imposing the browser's would
  // report 617 for a project it reads just the same.
  mainProject = XiResProject(new KRSocketProjectImp(qtSocket, collectedErrors, QString(),
                                                    expectedProjectVersion.ToQString(),
                                                    XiResVariableContext(context.Get()),
                                                    applicationName_.ToQString(), refresh_, QString(), false));
  if (DropLostFetch())
    return;
  if (CheckRecordedApplication())
    qtSocket->close();
  if (!collectedErrors->HasError())
    qtSocket->SetSchema(mainProject->GetSchema());
}

bool DemoApplication::ConnectQtSocket() {
  // The connect reports into a group of its own, so that a failed start
  // gives one message: the server's refusal when it refused, else 3216.
  const XiErrorGroup connectErrors(new XiErrorGroupImp(0));
  // A server that accepts and never answers keeps the handshake waiting: the
  // wait shows from the connect on, through the hello (whose level nests in it).
  const KRWaitLevel wait("Making server connection.");
  (void)qtSocket->ConnectToServer(host_.ToQString(), static_cast<quint16>(port_ & 0xFFFF),
                                  applicationName_.ToQString(), connectErrors);
  if (qtSocket->WasRefused()) {
    (void)connectErrors->ReportTo(collectedErrors);
    startFailed_ = true;
    return false;
  }
  // No link, a link lost in the handshake, or a start stopped before the hello (test mode).
  if (!qtSocket->HasPassedHandshake() || collectedErrors->HasError()) {
    ReportConnectFailed();
    return false;
  }
  ApplyServerUpdate(update_, collectedErrors);
  if (qtSocket->HasLostLink()) {
    ReportConnectFailed();
    return false;
  }
  // A refused hello's text stands alone.
  startFailed_ = collectedErrors->HasError();
  return !startFailed_;
}

bool DemoApplication::DropLostFetch() {
  const KRCacheProjectImp* cache = MainCache();
  if (!cache || !cache->HasLostLink())
    return false;
  // The fetch kept nothing; the start ends as one whose link failed, with
  // that one message (what the cut fetch reported on its way is no news).
  mainProject.Clear();
  collectedErrors->Clear();
  ReportConnectFailed();
  CloseLink();
  return true;
}

void DemoApplication::StartSocketThreadLink() {
  socketThread = std::make_unique<CXINSocketThread>();
  socketThread->SetServerRequestService([this] { RunServerCommands(); });
  socketThread->SetNotifier(this, [this] { RunServerCommands(); }, [this] { ConnectionLost(); });
  // The socket thread only marks the reset: the message box is shown on this thread.
  socketThread->SetConnectionLostHook([this] {
    connectionReset_ = true;
    QMetaObject::invokeMethod(this, &DemoApplication::EndIfConnectionReset, Qt::QueuedConnection);
  });
  socketThread->SetServer(host_, static_cast<uint32_t>(port_ & 0xFFFF));
  socketThread->SetRoundTripTimeouts(linkWaitMs_, 0);
  // As on the Qt link, the wait shows from the connect on, through the handshake.
  const KRWaitLevel wait("Making server connection.");
  socketThread->Start();
  if (!socketThread->WaitConnected()) {
    ReportConnectFailed();
    StopSocketThread();
    return;
  }
  const bool passed = socketThread->Handshake(applicationName_, collectedErrors); // its report is in the group
  if (!passed && socketThread->LostInHandshake()) {
    ReportConnectFailed();
    StopSocketThread();
    return;
  }
  if (!collectedErrors->HasError())
    ApplyServerUpdate(update_, collectedErrors);
  if (collectedErrors->HasError()) {
    // The handshake's or the hello's report stands; the link closes, as on the Qt link.
    startFailed_ = true;
    StopSocketThread();
    return;
  }
  mainProject = XiResProject(new XiSocketProjectImp(socketThread.get(), collectedErrors, XiString(),
                                                    expectedProjectVersion, XiResVariableContext(context.Get()),
                                                    applicationName_, refresh_, QString(), false));
  if (DropLostFetch())
    return;
  if (CheckRecordedApplication())
    StopSocketThread();
  if (!collectedErrors->HasError() && socketThread)
    socketThread->SetSchema(mainProject->GetSchema());
}

void DemoApplication::ReportConnectFailed() {
  startFailed_ = true;
  XiString text;
  (void)ReportError(kConnectFailedCode, GetStringDefault(text, kConnectFailedMessage, kConnectFailedDefault,
                                                         host_.GetText(), port_, applicationName_.GetText()));
}

KRCacheProjectImp* DemoApplication::MainCache() const {
  if (!mainProject || !mainProject->IsKindOf(KRCacheProjectImp::StaticClassId()))
    return nullptr;
  return static_cast<KRCacheProjectImp*>(mainProject.Get());
}

bool DemoApplication::CheckRecordedApplication() {
  const XiString recorded = mainProject->GetApplicationName();
  if (recorded.IsEmpty()) {
    // The cache records the application it was fetched for, so that a start
    // for another application in the same folder is refused.
    if (KRCacheProjectImp* cache = MainCache(); cache && !collectedErrors->HasError())
      cache->RecordApplicationName(applicationName_); // kept by the start's commit
    return false;
  }
  if (recorded == applicationName_)
    return false;
  // The link closes: the cache of the other application answers from its file only.
  if (KRCacheProjectImp* cache = MainCache())
    cache->DropTransport();
  XiString text;
  (void)ReportError(kOtherApplicationCode, GetStringDefault(text, kOtherApplicationMessage, kOtherApplicationDefault,
                                                            applicationName_.GetText(), recorded.GetText()));
  return true;
}

void DemoApplication::StopSocketThread() {
  if (!socketThread)
    return;
  // The project cache must not reach the thread once it is gone.
  if (KRCacheProjectImp* cache = MainCache())
    cache->DropTransport();
  socketThread->Stop();
  socketThread.reset();
}

void DemoApplication::CloseLink() {
  linked_ = false;
  if (qtSocket) {
    disconnect(qtSocket, nullptr, this, nullptr);
    qtSocket->close();
  }
  StopSocketThread();
}

void DemoApplication::WatchLink() {
  linked_ = true;
  if (!qtSocket)
    return;
  connect(qtSocket, &QIODevice::readyRead, this,
          [this] { QMetaObject::invokeMethod(this, &DemoApplication::ServeQtPushes, Qt::QueuedConnection); });
  connect(qtSocket, &QAbstractSocket::disconnected, this, &DemoApplication::ConnectionLost, Qt::QueuedConnection);
  if (qtSocket->QueuedCount() > 0)
    QMetaObject::invokeMethod(this, &DemoApplication::ServeQtPushes, Qt::QueuedConnection);
}

void DemoApplication::ServeQtPushes() {
  if (inRoundTrip_ || !qtSocket || qtSocket->QueuedCount() == 0)
    return;
  RunServerCommands();
}

// ---- the gateway

void DemoApplication::PostMessage(const XiResNode& message) {
  if (socketThread) {
    socketThread->SendOnly(message);
    return;
  }
  if (qtSocket && qtSocket->IsValid())
    qtSocket->WriteMessage(message);
}

XiResource DemoApplication::TakePushedMessage() {
  if (socketThread) {
    XiResource message = socketThread->NextMessage();
    EndIfConnectionReset();
    return message;
  }
  if (qtSocket)
    return qtSocket->TakeMessage();
  return XiResource();
}

XiResource DemoApplication::RoundTrip(const XiResNode& request) {
  if (socketThread) {
    // A reset seen in the wait ends the run here, before the caller reports the missing reply.
    XiResource reply = socketThread->RoundTrip(request);
    EndIfConnectionReset();
    return reply;
  }
  if (!qtSocket || !qtSocket->IsValid())
    return XiResource();
  inRoundTrip_ = true;
  const XiResource reply = qtSocket->RoundTrip(request);
  inRoundTrip_ = false;
  if (qtSocket->QueuedCount() > 0 && linked_)
    QMetaObject::invokeMethod(this, &DemoApplication::ServeQtPushes, Qt::QueuedConnection);
  return reply;
}

bool DemoApplication::IsConnected() {
  if (useWindowsSockets)
    return socketThread != nullptr;
  // A socket whose connect failed still reports itself valid after it was closed.
  return qtSocket && qtSocket->IsValid() && qtSocket->state() == QAbstractSocket::ConnectedState;
}

XiString DemoApplication::GetLinkText(const XiString& name) {
  return socketThread ? socketThread->GetOption(name) : XiString();
}

XiString DemoApplication::TransferFile(const XiString& package, const XiString& folder) {
  // The folder is the script's own: it may lie anywhere, the server's names stay inside it.
  if (socketThread)
    return socketThread->FetchPackage(package, folder, KRPackageFolder::Script);
  if (qtSocket)
    return XiString(qtSocket->FetchPackage(package.ToQString(), folder.ToQString(), KRPackageFolder::Script));
  return XiBrApplication::TransferFile(package, folder);
}

bool DemoApplication::HoldsOpenDatabaseFile(const std::string& path) const {
  const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
  const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
  for (int32_t index = 0; index < context->GetDatabaseCount(); ++index) {
    const XiDbDatabase database = context->DatabaseAt(index);
    if (!database || !database->IsOpen() || database->GetLocation().IsEmpty())
      continue;
    // The location names a file, the base of a set of files, or a folder of them.
    const QFileInfo location(database->GetLocation().ToQString());
    const QString folder = QDir(location.absolutePath()).canonicalPath();
    if (folder.isEmpty())
      continue;
    const QString named = folder + QLatin1Char('/') + location.fileName();
    if (file.absoluteFilePath() == named || base == named || file.absoluteFilePath().startsWith(named + QLatin1Char('/')))
      return true;
  }
  return false;
}

void DemoApplication::SignalDatabaseChange() {
  if (!IsConnected())
    return;
  XiResNodeWriter writer = krlink::NewMessage();
  (void)writer.Begin(kDatabaseChangedId, XiResKind::TextOnly);
  (void)RoundTrip(writer.GetRoot());
}

bool DemoApplication::End() {
  const bool closed = XiBrApplication::End();
  // The print files that scripts left open are closed before the link and the application go.
  XiFsOpenFiles::CloseAll();
  CloseLink();
  return closed;
}

void DemoApplication::logFile(QString message) {
  QFile file(QString::fromLatin1(kClientLog));
  if (!file.open(QIODevice::Append | QIODevice::WriteOnly | QIODevice::Text))
    return;
  QTextStream out(&file);
  out << QDateTime::currentDateTime().toString(Qt::TextDate) << ".. " << message << "\n";
}
