#include "client/link/KRClientSocket.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QDataStream>
#include <QFile>
#include <QMetaObject>
#include <QTextStream>

namespace {

constexpr const char* kHandshakeDefault =
    "Could not connect to application '%s'.  Verify that the application name is correct.";
constexpr const char* kConnectFailed = " Client can't connect to server";
//! The keep-alive value the link asks for.
constexpr int kKeepAlive = 250;

XiResNodeWriter NewMessage() { return XiResNodeWriter(XiResCompositeProperty(new XiResCompositePropertyImp())); }

//! The first child of a message's root; empty for a message without children.
XiResNode FirstChild(const KRNetworkResource& message) {
  const XiResNode& root = message->GetRoot();
  return root && root->ChildCount() > 0 ? root->ChildAt(0) : XiResNode();
}

int32_t IdOf(const XiResNode& node) { return node ? node->GetDefinition()->GetId() : 0; }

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
  XiString message;
  GetStringDefault(message, kHandshakeMessage, kHandshakeDefault, application_.toLatin1().constData());
  Report(kConnectErrorCode, message);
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
  if (IdOf(first) == kServerErrorId)
    Report(kServerErrorCode, first->GetValue() ? first->GetValue().AsString() : XiString());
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
  Enqueue(message);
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
  Enqueue(message);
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
