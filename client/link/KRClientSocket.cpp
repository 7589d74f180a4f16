#include "client/link/KRClientSocket.h"

#include "client/link/KRPackageName.h"
#include "client/link/KRSocketOutput.h"
#include "client/link/KRWaitLevel.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "client/link/KRMessageNodes.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTextStream>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using krlink::ChildWithId;
using krlink::IdOf;
using krlink::NewMessage;
using krlink::TextOf;

constexpr const char* kHandshakeDefault =
    "Could not connect to application '%s'.  Verify that the application name is correct.";
constexpr const char* kConnectFailed = " Client can't connect to server";
//! The keep-alive value the link asks for.
constexpr int kKeepAlive = 250;

//! The first child of a message's root; empty for a message without children.
XiResNode FirstChild(const KRNetworkResource& message) {
  const XiResNode& root = message->GetRoot();
  return root && root->ChildCount() > 0 ? root->ChildAt(0) : XiResNode();
}

// The package fetch's messages.
constexpr int32_t kPackageRequestId = 4545;
constexpr int32_t kPackageNameId = 4002;
constexpr int32_t kFileListId = 4006;
constexpr int32_t kFileEntryId = 4008;
constexpr int32_t kFileNameId = 4007;
constexpr int32_t kFileTimeId = 4503;
constexpr int32_t kFileContentId = 4009;

//! Composite 4545 with the package name, then one 4007 per wanted name.
XiResNode PackageRequest(const XiString& package, const std::vector<XiString>& names) {
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kPackageRequestId, XiResKind::Composite);
  (void)writer.Begin(kPackageNameId, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromString(package));
  for (const XiString& name : names) {
    (void)writer.Begin(kFileNameId, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromString(name));
  }
  (void)writer.End(kPackageRequestId);
  return writer.GetRoot();
}

std::string Latin1(const QString& text) {
  const QByteArray local = text.toLatin1();
  return std::string(local.constData(), static_cast<size_t>(local.size()));
}

//! Whether the local file is missing or older than the server's time, an
//! unsigned count of seconds since 1970. The path is the server's text, read
//! where its backslashes lead, as the file was written.
bool IsWanted(const QString& path, const XiResNode& time) {
  const std::string local = KRLocalPackagePath(Latin1(path));
  const QFileInfo file(QString::fromLatin1(local.data(), static_cast<qsizetype>(local.size())));
  if (!file.exists())
    return true;
  const auto serverTime = static_cast<uint32_t>(time && time->GetValue() ? time->GetValue().AsLong() : 0);
  return file.lastModified().toSecsSinceEpoch() < static_cast<qint64>(serverTime);
}

//! Writes the content as the file of the package's folder (joined as they stand for the server's).
KRPackageFileResult WritePackageFile(KRPackageFolder whose, const QString& folder, const QString& file,
                                     const XiBlob& content) {
  const uint8_t* data = content ? static_cast<const uint8_t*>(content->GetData()) : nullptr;
  const int64_t size = content ? content->GetSize() : 0;
  if (whose == KRPackageFolder::Script)
    return KRWriteScriptPackageFile(Latin1(folder), Latin1(file), data, size);
  return KRWritePackageFile(Latin1(folder + file), data, size);
}

//! Whether the name, and the folder text joined to it, stay inside the package.
bool IsSafeEntry(const QString& folder, const XiString& file) {
  return KRIsSafePackageName(file) && KRIsSafePackageName(XiString(folder + file.ToQString()));
}

//! Whether the name is one of those the fetch asked for.
bool WasAskedFor(const std::vector<XiString>& wanted, const XiString& file) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const XiString& name) { return name.Compare(file) == 0; });
}

} // namespace

KRClientSocket::KRClientSocket(QObject* parent) : KRSocket(parent) {
  connect(this, &QAbstractSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError code) { displayError(static_cast<int>(code), errorString()); });
  connect(this, &QIODevice::readyRead, this, &KRClientSocket::ReadFromSocket);
  connect(this, &QAbstractSocket::connected, this, &KRClientSocket::init);
  connect(this, &QAbstractSocket::disconnected, this, &KRClientSocket::OnDisconnected);
  // The application object logs through its own signal and slot when it has them.
  if (parent && parent->metaObject()->indexOfSignal("writeLogFile(QString)") >= 0 &&
      parent->metaObject()->indexOfSlot("logFile(QString)") >= 0)
    connect(parent, SIGNAL(writeLogFile(QString)), parent, SLOT(logFile(QString)));
}

KRClientSocket::~KRClientSocket() {
  // QAbstractSocket's destructor closes the connection and signals it, when
  // this class's part of the object is gone already.
  disconnect(this, nullptr, this, nullptr);
}

bool KRClientSocket::ConnectToServer(const QString& host, quint16 port, const QString& application,
                                     const XiError& sink) {
  host_ = host;
  application_ = application;
  sink_ = sink;
  handshakeRan_ = false;
  handshakePassed_ = false;
  serverTextReported_ = false;
  ClearLostLink();
  assembler_.Reset();
  connectToHost(host, port, QIODevice::ReadWrite);
  // A handshake that ran inside the wait and failed has closed the socket,
  // so the wait answers false; it has made its own report.
  if (!waitForConnected(GetWaitTimeout()) && !handshakeRan_) {
    Report(kConnectErrorCode, XiString(kConnectFailed));
    writeLogFile(QString::fromLatin1(kConnectFailed));
    return false;
  }
  // Qt emits connected() inside the wait, which ran the handshake; a
  // connection that stood without the signal runs it here.
  if (!handshakeRan_)
    init();
  return handshakePassed_;
}

void KRClientSocket::init() {
  if (handshakeRan_)
    return;
  handshakeRan_ = true;
  // The option takes effect only on a socket that exists, that is once connected.
  setSocketOption(QAbstractSocket::KeepAliveOption, kKeepAlive);
  handshakePassed_ = RunHandshake();
  if (handshakePassed_)
    return;
  // The server's own text says why it refused: it stands alone.
  XiString message;
  GetStringDefault(message, kHandshakeMessage, kHandshakeDefault, application_.toLatin1().constData());
  if (!serverTextReported_)
    Report(kConnectErrorCode, message);
  // A refusal is the server's answer, kept in the connection log beside the link's failures.
  if (WasRefused())
    writeLogFile(message.ToQString());
  if (!isValid())
    close();
}

bool KRClientSocket::RunHandshake() {
  XiResNodeWriter hello = NewMessage();
  (void)hello.Begin(kHelloId, XiResKind::String);
  (void)hello.AddValue(XiValue::InitFromString(XiString(application_)));
  WriteMessage(hello.GetRoot());
  const KRNetworkResource reply = AwaitReply();
  if (!reply)
    return false;
  const XiResNode& root = reply->GetRoot();
  for (int32_t index = 0; root && index < root->ChildCount(); ++index) {
    const XiResNode child = root->ChildAt(index);
    switch (IdOf(child)) {
    case kChallengeId:
      if (!AnswerChallenge(child->GetBinary()))
        return false;
      break;
    case kServerErrorId: return false; // the refusal's text is not reported
    default: break;
    }
  }
  return true;
}

bool KRClientSocket::AnswerChallenge(const XiBlob& challenge) {
  XiResNodeWriter answer = NewMessage();
  (void)answer.Begin(kAnswerId, XiResKind::Binary);
  (void)answer.SetBinary(challenge ? challenge : XiBlob(new XiBlobImp()));
  const KRNetworkResource reply = RoundTrip(answer.GetRoot());
  if (!reply)
    return false;
  const XiResNode first = FirstChild(reply);
  if (IdOf(first) == kAcceptedId)
    return true;
  if (IdOf(first) == kServerErrorId) {
    Report(kServerErrorCode, first->GetValue() ? first->GetValue().AsString() : XiString());
    serverTextReported_ = true;
  }
  return false;
}

void KRClientSocket::Report(int32_t code, const XiString& message) {
  if (sink_)
    (void)sink_->Report(code, message); // the caller decides what follows
}

void KRClientSocket::WriteMessage(const XiResNode& node) {
  // The writer's refusals are not looked at: the message goes as written.
  const XiError writerErrors(new XiErrorImp());
  QByteArray stream;
  {
    QDataStream out(&stream, QIODevice::WriteOnly);
    PrepareLinkStream(out);
    const KRSocketOutputHandle output(new KRSocketOutput(out, writerErrors));
    if (node)
      (void)node->Write(output, false, false);
    (void)output->EndComposite();
  }
  KRFrameHeader header;
  header.requestId = NextRequestId();
  header.answeredId = GetAnsweredId();
  header.flags = HasSecureMarker() ? KRFrameHeader::kSecureMarker : 0;
  // A failed write shows as a round trip without reply; a closed link takes none.
  if (isOpen())
    (void)write(PackFrame(header, stream));
}

void KRClientSocket::ReadFromSocket() {
  if (!assembler_.Append(readAll())) {
    const KRFrameHeader& header = assembler_.GetFailedHeader();
    writeLogFile(QStringLiteral("closed: the server announced a frame of %1 bytes").arg(header.length));
    abort();
    return;
  }
  while (assembler_.HasFrame())
    TakeFrame(assembler_.TakeFrame());
}

void KRClientSocket::TakeFrame(const KRFrame& frame) {
  if (frame.header.HasSecureMarker())
    SetSecureMarker(true);
  QByteArray stream;
  if (!UnpackPayload(frame, stream)) {
    writeLogFile(QStringLiteral("dropped message %1: its compressed payload is invalid")
                     .arg(frame.header.requestId));
    return;
  }
  const XiError errors(new XiErrorImp());
  const KRNetworkResource message = ReadNetworkMessage(stream, GetSchema(), errors, frame.header);
  if (!message) {
    writeLogFile(QStringLiteral("dropped message %1: %2")
                     .arg(frame.header.requestId)
                     .arg(errors->GetMessage().ToQString()));
    return;
  }
  if (!Enqueue(message)) {
    writeLogFile(GetQueueBudget().ClosedText());
    MarkLinkLost();
  }
}

void KRClientSocket::OnDisconnected() {
  if (assembler_.IsInsideFrame())
    writeLogFile(QStringLiteral("closed inside a frame; its bytes are dropped"));
  assembler_.Reset();
}

void KRClientSocket::ServePushedRequest(const KRNetworkResource& message) {
  if (!message)
    return;
  const int32_t saved = GetAnsweredId();
  SetAnsweredId(message->GetRequestId());
  if (!Enqueue(message)) {
    writeLogFile(GetQueueBudget().ClosedText());
    MarkLinkLost();
  }
  SetAnsweredId(saved);
}

void KRClientSocket::displayError(int socketError, const QString& message) {
  switch (static_cast<QAbstractSocket::SocketError>(socketError)) {
  case QAbstractSocket::ConnectionRefusedError:
    writeLogFile(QStringLiteral("The connection was refused by the peer."));
    break;
  case QAbstractSocket::HostNotFoundError: writeLogFile(QStringLiteral("Host not found")); break;
  default: writeLogFile(message); break;
  }
}

void KRClientSocket::writeLogFile(const QString& message) {
  QFile file(logFile_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    return;
  QTextStream out(&file);
  out << "Client connection " << message << "\n";
}

QString KRClientSocket::FetchPackage(const QString& package, const QString& given, KRPackageFolder whose) {
  const XiString name(package);
  const KRWaitLevel wait("Transferring file package '%s'", name);
  const bool script = whose == KRPackageFolder::Script;
  // A script's folder ends with a separator; the server's is joined to the names as it stands.
  const QString folder = script && !given.isEmpty() && !given.endsWith(QLatin1Char('/')) ? given + QLatin1Char('/') : given;
  if (!script && !KRIsSafePackageFolder(XiString(folder)))
    return KRUnsafePackageFolderText(XiString(folder)).ToQString();
  if (!(script ? KRMakeScriptPackageFolder(XiString(folder)) : KRMakePackageFolder(XiString(folder))))
    return KRPackageFileText(KRPackageFileResult::Failed, XiString(), XiString(folder)).ToQString();
  const KRNetworkResource list = RoundTrip(PackageRequest(name, {}));
  if (!list)
    return KRPackageNoReplyText(name).ToQString();
  KRPackageProblems problems([this](const XiString& line) { writeLogFile(line.ToQString()); });
  std::vector<XiString> wanted;
  const XiResNode listRoot = list->GetRoot();
  for (int32_t index = 0; listRoot && index < listRoot->ChildCount(); ++index) {
    const XiResNode child = listRoot->ChildAt(index);
    if (IdOf(child) == kServerErrorId)
      return TextOf(child).ToQString();
    if (IdOf(child) != kFileListId)
      continue;
    for (int32_t inner = 0; inner < child->ChildCount(); ++inner) {
      const XiResNode entry = child->ChildAt(inner);
      if (IdOf(entry) == kServerErrorId) {
        writeLogFile(TextOf(entry).ToQString());
        continue;
      }
      if (IdOf(entry) != kFileEntryId)
        continue;
      const XiString file = TextOf(ChildWithId(entry, kFileNameId));
      if (!(script ? KRIsSafePackageName(file) : IsSafeEntry(folder, file))) {
        problems.Add(KRPackageFileResult::Unsafe, file, XiString(folder + file.ToQString()));
        continue;
      }
      if (IsWanted(folder + file.ToQString(), ChildWithId(entry, kFileTimeId)))
        wanted.push_back(file);
    }
  }
  if (wanted.empty())
    return problems.Text().ToQString();
  const KRNetworkResource files = RoundTrip(PackageRequest(name, wanted));
  if (!files)
    return KRPackageNoReplyText(name).ToQString();
  const XiResNode filesRoot = files->GetRoot();
  for (int32_t index = 0; filesRoot && index < filesRoot->ChildCount(); ++index) {
    const XiResNode child = filesRoot->ChildAt(index);
    if (IdOf(child) == kServerErrorId)
      return TextOf(child).ToQString();
    if (IdOf(child) != kFileListId)
      continue;
    for (int32_t inner = 0; inner < child->ChildCount(); ++inner) {
      const XiResNode entry = child->ChildAt(inner);
      if (IdOf(entry) == kServerErrorId)
        return TextOf(entry).ToQString();
      if (IdOf(entry) != kFileEntryId)
        continue;
      const XiString file = TextOf(ChildWithId(entry, kFileNameId));
      // Only the files asked for are written; those were checked when they were asked for.
      if (!WasAskedFor(wanted, file))
        continue;
      const XiResNode content = ChildWithId(entry, kFileContentId);
      problems.Add(WritePackageFile(whose, folder, file.ToQString(), content ? content->GetBinary() : XiBlob()), file,
                   XiString(folder + file.ToQString()));
    }
  }
  return problems.Text().ToQString();
}
