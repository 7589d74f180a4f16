/*
 * Serves one client connection of the test server, including the faults the options ask for.
 * Incoming bytes are gathered into frames, and the first frame decides whether the connection
 * speaks the Qt form or the archive form. Both forms pass through the same states: a hello, an
 * answer to the server's challenge, then requests, with a refused connection getting no more
 * replies. A request goes through the configured closes and faults first, then through the
 * handlers in turn, and last to an echo or an error reply. Output goes through Send, which can cut
 * it into timed pieces and close the connection behind it.
 */
#include "tools/appserver/KRAppServerSession.h"

#include "tools/appserver/KRAppServerCrypto.h"
#include "tools/appserver/KRAppServerProject.h"
#include "tools/appserver/KRAppServerRecords.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <sys/socket.h>

#include <algorithm>

using namespace krappserver;

namespace {

constexpr int32_t kHelloId = 4547;
constexpr int32_t kChallengeId = 4560;
constexpr int32_t kAnswerId = 4561;
constexpr int32_t kAcceptedId = 4562;
constexpr int32_t kRefreshId = 4573;
constexpr int32_t kServerErrorId = 4711;
// The hello and its reply.
constexpr int32_t kGreetingId = 4546;
constexpr int32_t kVersionId = 4010;
constexpr int32_t kUpdateId = 4553;
constexpr int32_t kPairId = 4555;
constexpr int32_t kPairNameId = 4002;
constexpr int32_t kPairValueId = 4532;
constexpr int32_t kServerSwitchId = 4020;
// The same number as kUpdateId, told apart by its place: inside the greeting it is a flag, as a
// request of its own it asks for an update.
constexpr int32_t kUpdateApplicationsId = 4553;
constexpr int32_t kUpdatePasswordsId = 4595;
constexpr int32_t kNewProgramId = 4554;
constexpr int32_t kPatchId = 4713;
constexpr int32_t kPresentId = 4563;
constexpr int kChallengeBytes = 16;
//! The pause between the pieces of a split write.
constexpr int kPieceMs = 2;
//! A split write cuts the header after these bytes, then the rest in thirds.
constexpr qsizetype kFirstCut = 7;
constexpr qsizetype kSecondCut = 20;

// A missing child and a child with an empty text give the same result.
QByteArray TextOf(const Record& record, int32_t id) {
  const Record* child = FindChild(record, id);
  return child ? child->text : QByteArray();
}

QByteArray RandomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  for (char& byte : bytes)
    byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return bytes;
}

//! The answer to a request the server does not serve.
Record UnservedReply(const std::vector<Record>& request) {
  // The text for an empty request can come only from the Qt form, because ServeArchive passes a
  // list holding one record even when the payload had none.
  return TextRecord(kServerErrorId, request.empty() ? QByteArray("The server does not serve an empty request")
                                                   : "The server does not serve request " +
                                                         QByteArray::number(request.front().id));
}

} // namespace

// The session becomes a child of the server and takes over the socket as its own child, so the
// socket is destroyed with the session.
KRAppServerSession::KRAppServerSession(KRAppServer& server, QTcpSocket* socket)
    : QObject(&server), server_(server), socket_(socket) {
  server_.AddSession(this);
  socket_->setParent(this);
  // Turns off the delay that would let the system merge small writes, which would undo the
  // splitting into pieces.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  pieceTimer_.setSingleShot(true);
  connect(&pieceTimer_, &QTimer::timeout, this, &KRAppServerSession::WriteNextPiece);
  connect(socket_, &QIODevice::readyRead, this, &KRAppServerSession::OnReadyRead);
  // The deletion is deferred because the signal can arrive while a method of this session is still
  // running, for example after an abort in OnReadyRead.
  connect(socket_, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
  // Bytes that arrived before the connect above have already had their signal, so they must be
  // fetched here or they would wait for the next arrival.
  if (socket_->bytesAvailable() > 0)
    OnReadyRead();
}

KRAppServerSession::~KRAppServerSession() { server_.RemoveSession(this); }

// Does nothing before the handshake has succeeded or after the connection is gone; the caller is
// not told.
void KRAppServerSession::SendPush(const std::vector<Record>& commands) {
  if (state_ != State::Ready || socket_->state() != QAbstractSocket::ConnectedState)
    return;
  const KRAppServerOptions options = server_.GetOptions();
  Header header;
  header.requestId = nextPushId_++;
  if (!archive_) {
    header.flags = options.secureMarker ? kSecureFlag : 0;
    Send(Pack(header, WriteQtRecords(commands)), options);
    return;
  }
  header.answeredId = 0;
  // The client answers pushes in the archive form. The id is remembered so that ServeArchive can
  // tell such an answer from a request. Pushes sent this way do not count towards pushLimit.
  openPushes_.insert(header.requestId);
  Send(PackArchive(header, WriteArchiveRecords(commands), options.zipReplies,
                   options.encryptReplies ? sessionKey_ : QByteArray()),
       options);
}

// Closes at once and discards what is still waiting to be written, unlike CloseWhenWritten.
void KRAppServerSession::Drop() { socket_->abort(); }

// True means that the request is dealt with; silent then says that no reply may be sent. False
// leaves the request to the handlers that follow, and reply is still untouched in that case.
bool KRAppServerSession::AnswerHello(const Record& request, const KRAppServerOptions& options,
                                     std::vector<Record>& reply, bool& silent) {
  silent = request.id == kPresentId;
  if (silent)
    return true;
  if (request.id != kGreetingId)
    return false;
  KRAppServerHello hello;
  for (const Record& child : request.children) {
    if (child.id == kVersionId)
      hello.version = child.text;
    else if (child.id == kUpdateId)
      hello.update = child.number != 0;
    else if (child.id == kPairId)
      hello.capabilities.emplace_back(TextOf(child, kPairNameId), TextOf(child, kPairValueId));
  }
  server_.RecordHello(hello);
  const KRAppServerHelloReply& answer = options.hello;
  // The hello has been recorded by now even if it is not to be answered. Returning false sends it
  // on like an unknown request, so it ends as an echo or an error reply.
  if (!answer.answered)
    return false;
  if (!answer.refusal.isEmpty())
    reply.push_back(TextRecord(kServerErrorId, answer.refusal));
  // Values other than 0 and 1 leave the switch out of the reply, which lets a test tell an absent
  // switch from one that is off.
  if (answer.serverSwitch == 0 || answer.serverSwitch == 1) {
    Record flag;
    flag.id = kServerSwitchId;
    flag.kind = 8;
    flag.number = answer.serverSwitch;
    reply.push_back(flag);
  }
  for (const auto& [name, value] : answer.linkOptions)
    reply.push_back(CompositeRecord(kPairId, {TextRecord(kPairNameId, name), TextRecord(kPairValueId, value)}));
  if (!answer.patch.isEmpty())
    reply.push_back(BinaryRecord(kPatchId, answer.patch));
  if (!answer.newProgram.isEmpty())
    reply.push_back(BinaryRecord(kNewProgramId, answer.newProgram));
  return true;
}

bool KRAppServerSession::AnswerUpdateRequest(const Record& request, const KRAppServerOptions& options,
                                             std::vector<Record>& reply) {
  if (request.id != kUpdateApplicationsId && request.id != kUpdatePasswordsId)
    return false;
  server_.RecordUpdateRequest(request);
  // Without a refusal the reply stays empty but is still sent, as a message without elements.
  if (!options.updateRefusal.isEmpty())
    reply.push_back(TextRecord(kServerErrorId, options.updateRefusal));
  return true;
}

void KRAppServerSession::OnReadyRead() {
  // A failed Append means the byte stream can no longer be split into frames, so the connection is
  // dropped without a reply.
  if (!assembler_.Append(socket_->readAll())) {
    socket_->abort();
    return;
  }
  // One read may complete several frames or none. The state is asked again each time because
  // serving a frame can close the socket, and the frames behind it must then stay unserved.
  while (assembler_.HasFrame() && socket_->state() == QAbstractSocket::ConnectedState)
    Serve(assembler_.Take());
}

void KRAppServerSession::Serve(const Frame& frame) {
  server_.RecordReceived({frame.header.requestId, frame.header.answeredId, frame.header.flags,
                          frame.header.length});
  // Decided once, on the first frame, and kept for the life of the connection; later frames are
  // not examined for their form.
  if (!formKnown_) {
    formKnown_ = true;
    archive_ = IsArchivePayload(frame);
  }
  if (archive_) {
    ServeArchive(frame);
    return;
  }
  QByteArray stream;
  if (!Unpack(frame, stream))
    return; // a request that does not expand gets no answer
  // The options are copied once for each frame, so that a frame is served under one consistent set
  // and a change made by a test takes effect with the next frame.
  const KRAppServerOptions options = server_.GetOptions();
  const Element first = FirstElement(stream);
  switch (state_) {
  case State::Hello: Greet(frame.header, first, options); break;
  case State::Answer: CheckAnswer(frame.header, first, options); break;
  case State::Ready: Answer(frame.header, stream, options); break;
  case State::Refused: break;
  }
}

void KRAppServerSession::Greet(const Header& header, const Element& first,
                               const KRAppServerOptions& options) {
  using Handshake = KRAppServerOptions::Handshake;
  if (options.handshake == Handshake::Silent)
    return;
  // The state stays at Hello here, so the client may still send a proper hello on the same
  // connection. An unknown application, in contrast, refuses the connection for good.
  if (first.id != kHelloId) {
    Send(Reply(header, MessageBuilder().String(kServerErrorId, "The handshake comes first").Finish(), options),
         options);
    return;
  }
  if (!server_.HasApplication(first.text) || options.handshake == Handshake::RefuseHello) {
    state_ = State::Refused;
    Send(Reply(header, MessageBuilder().String(kServerErrorId, "Unknown application '" + first.text + "'").Finish(),
               options),
         options);
    return;
  }
  // Skips the challenge altogether: the client gets a message without elements and its next frame
  // is already treated as a request.
  if (options.handshake == Handshake::EmptyReply) {
    state_ = State::Ready;
    Send(Reply(header, MessageBuilder().Finish(), options), options);
    return;
  }
  state_ = State::Answer;
  // The bytes are kept because CheckAnswer compares the client's answer with them.
  challenge_ = RandomBytes(kChallengeBytes);
  Send(Reply(header, MessageBuilder().Binary(kChallengeId, challenge_).Finish(), options), options);
}

void KRAppServerSession::CheckAnswer(const Header& header, const Element& first,
                                     const KRAppServerOptions& options) {
  // The right answer is the challenge itself, byte for byte. RefuseAnswer turns even that one
  // down.
  const bool right = first.id == kAnswerId && first.bytes == challenge_ &&
                     options.handshake != KRAppServerOptions::Handshake::RefuseAnswer;
  if (!right) {
    state_ = State::Refused;
    Send(Reply(header, MessageBuilder().String(kServerErrorId, "The challenge was not answered").Finish(), options),
         options);
    return;
  }
  state_ = State::Ready;
  Send(Reply(header, MessageBuilder().String(kAcceptedId, "accepted").Finish(), options), options);
}

bool KRAppServerSession::FaultAt(int32_t id, const KRAppServerOptions& options) {
  // The order of the tests matters: the counter grows only when the id matches. With
  // faultOccurrence 2 the first matching request counts to 1 and is served, the second counts to 2
  // and meets the fault, and later ones pass again.
  if (options.faultRequestId == 0 || id != options.faultRequestId || ++faultIdSeen_ != options.faultOccurrence)
    return false;
  // Returning false lets the request be answered as usual; the flag makes the next Send close the
  // connection behind its bytes.
  if (options.faultAfterReply) {
    closeAfterSend_ = true;
    return false;
  }
  if (options.faultCloses)
    CloseWhenWritten();
  // The caller must not reply after true. Without faultCloses the connection stays open and the
  // client simply waits for an answer.
  return true;
}

bool KRAppServerSession::AnsweredWithoutReading(const KRAppServerOptions& options) {
  QByteArray raw;
  // A prepared raw reply goes out as it is, without a header being built for it, and comes before
  // the silent option. Since it is taken from the server, it serves one request.
  if (server_.TakeRawReply(raw)) {
    Send(raw, options);
    if (options.closeAfterRaw)
      CloseWhenWritten();
    return true;
  }
  return options.silent;
}

void KRAppServerSession::Answer(const Header& header, const QByteArray& stream,
                                const KRAppServerOptions& options) {
  // Only requests after the handshake are counted, starting at 1. With closeAtRequest 3, two
  // requests are served and the third closes the connection unanswered.
  ++requests_;
  if (options.closeAtRequest > 0 && requests_ == options.closeAtRequest) {
    CloseWhenWritten();
    return;
  }
  if (AnsweredWithoutReading(options))
    return;
  const std::vector<Record> records = ReadQtRecords(stream);
  std::vector<Record> answer;
  if (!records.empty()) {
    server_.RecordRequest(records.front().id);
    if (FaultAt(records.front().id, options))
      return;
    bool silent = false;
    if (AnswerHello(records.front(), options, answer, silent)) {
      if (!silent)
        Send(Reply(header, WriteQtRecords(answer), options), options);
      return;
    }
    // The handlers are tried in this order and the first that returns true ends the search, so a
    // request id known to two of them goes to the earlier one.
    if (AnswerProjectRequest(records.front(), options, answer) ||
        AnswerUpdateRequest(records.front(), options, answer) ||
        server_.AnswerData(records.front(), options.data, answer)) {
      Send(Reply(header, WriteQtRecords(answer), options), options);
      return;
    }
  }
  // With coalesce, the pushes and the reply leave in one write, so the client may find several
  // messages in a single read. Otherwise each push is sent by itself ahead of the reply.
  QByteArray together;
  for (int push = 0; push < options.pushesBeforeReply; ++push) {
    if (options.coalesce)
      together += Push(options);
    else
      Send(Push(options), options);
  }
  // The echo: the request's own stream, so the reply holds its elements.
  together += Reply(header, options.echoUnknown ? stream : WriteQtRecords({UnservedReply(records)}), options);
  Send(together, options);
}

QByteArray KRAppServerSession::Reply(const Header& request, const QByteArray& stream,
                                     const KRAppServerOptions& options) const {
  Header header;
  // The offset shifts the reply's own id while answeredId stays true: request 5 with an offset of
  // 1 is answered by message 6 for 5. The archive form shifts answeredId instead.
  header.requestId = request.requestId + options.replyIdOffset;
  header.answeredId = request.requestId;
  header.flags = options.secureMarker ? kSecureFlag : 0;
  return Pack(header, stream);
}

QByteArray KRAppServerSession::Push(const KRAppServerOptions& options) {
  Header header;
  header.requestId = nextPushId_++;
  header.flags = options.secureMarker ? kSecureFlag : 0;
  return Pack(header, MessageBuilder().String(kRefreshId, QByteArray()).Finish());
}

void KRAppServerSession::Send(const QByteArray& bytes, const KRAppServerOptions& options) {
  // Written first, so that pieces queued by this call are counted when CloseWhenWritten decides
  // whether it must wait. The flag is cleared as it is used, which makes it good for one close.
  Write(bytes, options);
  if (!closeAfterSend_)
    return;
  closeAfterSend_ = false;
  CloseWhenWritten();
}

void KRAppServerSession::Write(const QByteArray& bytes, const KRAppServerOptions& options) {
  // Dripping takes precedence over splitting: each byte becomes a piece of its own, sent dripMs
  // apart.
  if (options.dripMs > 0) {
    pieceMs_ = options.dripMs;
    for (qsizetype offset = 0; offset < bytes.size(); ++offset)
      pieces_.push_back(bytes.mid(offset, 1));
    if (!pieceTimer_.isActive())
      pieceTimer_.start(pieceMs_);
    return;
  }
  pieceMs_ = kPieceMs;
  if (!options.splitWrites) {
    socket_->write(bytes);
    return;
  }
  // The rest is divided by three, rounding up, and is at least 1 so that the loop below moves
  // forward. A message of 50 bytes gives 32 / 3 = 10 and goes as 7, 13, 10, 10 and 10 bytes; one
  // of 10 bytes goes as 7 and 3.
  const qsizetype rest = std::max<qsizetype>(1, (bytes.size() - kSecondCut + 2) / 3);
  qsizetype offset = 0;
  for (qsizetype cut : {kFirstCut, kSecondCut}) {
    if (offset < bytes.size() && cut > offset) {
      pieces_.push_back(bytes.mid(offset, cut - offset));
      offset = std::min(cut, bytes.size());
    }
  }
  for (; offset < bytes.size(); offset += rest)
    pieces_.push_back(bytes.mid(offset, rest));
  // A running timer is left alone, since starting it again would put off the piece that is already
  // due. The new pieces join the end of the queue and keep their order.
  if (!pieceTimer_.isActive())
    pieceTimer_.start(pieceMs_);
}

void KRAppServerSession::WriteNextPiece() {
  if (pieces_.empty())
    return;
  socket_->write(pieces_.front());
  // Hands the piece to the system now; otherwise it could stay in the socket's buffer and leave
  // together with the next one.
  socket_->flush();
  pieces_.pop_front();
  if (!pieces_.empty()) {
    pieceTimer_.start(pieceMs_);
    return;
  }
  // Reached only when the queue has run empty, so a requested close follows the last piece.
  if (closeWhenWritten_)
    socket_->disconnectFromHost();
}

void KRAppServerSession::CloseWhenWritten() {
  // With no pieces queued, disconnectFromHost still lets Qt send what the socket has buffered.
  // With pieces queued, the close is left to WriteNextPiece, as closing now would cut the message
  // off.
  if (pieces_.empty()) {
    socket_->disconnectFromHost();
    return;
  }
  closeWhenWritten_ = true;
}

// ------------------------------------------------------- socket-thread form

void KRAppServerSession::ServeArchive(const Frame& frame) {
  QByteArray payload;
  if (!UnpackArchive(frame, sessionKey_, payload))
    return; // a request that does not decipher or expand gets no answer
  // The client's answer to a push is no request.
  const std::vector<Record> records = ReadRecords(payload);
  // This comes before the check of the state, so the answer to a push is not counted as a request
  // and gets no reply. The erase makes each push id good for one answer; a second frame naming it
  // is treated as a request.
  if (openPushes_.erase(frame.header.answeredId) > 0) {
    if (!records.empty() && records.front().id == kPresentId)
      server_.RecordRequest(kPresentId);
    return;
  }
  const KRAppServerOptions options = server_.GetOptions();
  // A payload without records gives an empty Record, so the code below can look at first without
  // testing for it.
  const Record first = records.empty() ? Record() : records.front();
  switch (state_) {
  case State::Hello: GreetArchive(frame.header, first, options); return;
  case State::Answer: {
    QByteArray key;
    const bool right = first.id == kAnswerId && UnwrapSessionKey(first.bytes, key) &&
                       options.handshake != KRAppServerOptions::Handshake::RefuseAnswer;
    // Either way the decision is final: there is no second try with another key on this
    // connection.
    state_ = right ? State::Ready : State::Refused;
    const QByteArray reply = right ? ArchiveBuilder().String(kAcceptedId, "accepted").Finish()
                                   : ArchiveBuilder().String(kServerErrorId, "The session key was not accepted").Finish();
    // Sent before the key is stored, so the acceptance itself is not packed with the new key.
    // Setting sessionKey_ earlier would change that frame.
    Send(ArchiveReply(frame.header, reply, options), options);
    // Every frame after the acceptance may be enciphered.
    if (right)
      sessionKey_ = key;
    return;
  }
  case State::Refused: return;
  case State::Ready: break;
  }
  ++requests_;
  // Closing is tested before resetting, so if both options name the same request the connection is
  // closed in the orderly way.
  if (options.closeAtRequest > 0 && requests_ == options.closeAtRequest) {
    CloseWhenWritten();
    return;
  }
  if (options.resetAtRequest > 0 && requests_ == options.resetAtRequest) {
    // A linger of zero makes the close a reset, as a server that dies gives.
    const linger abrupt{1, 0};
    (void)::setsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    socket_->abort();
    return;
  }
  if (AnsweredWithoutReading(options))
    return;
  server_.RecordRequest(first.id);
  if (FaultAt(first.id, options))
    return;
  std::vector<Record> answer;
  bool silent = false;
  if (AnswerHello(first, options, answer, silent)) {
    if (!silent)
      Send(ArchiveReply(frame.header, WriteArchiveRecords(answer), options), options);
    return;
  }
  if (AnswerProjectRequest(first, options, answer) || AnswerUpdateRequest(first, options, answer) ||
      server_.AnswerData(first, options.data, answer)) {
    Send(ArchiveReply(frame.header, WriteArchiveRecords(answer), options), options);
    return;
  }
  QByteArray together;
  for (int push = 0; push < options.pushesBeforeReply; ++push) {
    // A negative limit means none. The count runs over the whole connection: with a limit of 3 and
    // two pushes before each reply, the first request brings two, the second one, and later
    // requests none.
    if (options.pushLimit >= 0 && pushesSent_ >= options.pushLimit)
      break;
    if (options.coalesce)
      together += ArchivePush(options);
    else
      Send(ArchivePush(options), options);
  }
  together += ArchiveReply(frame.header,
                           options.echoUnknown ? payload : WriteArchiveRecords({UnservedReply({first})}), options);
  Send(together, options);
}

void KRAppServerSession::GreetArchive(const Header& header, const Record& first,
                                      const KRAppServerOptions& options) {
  using Handshake = KRAppServerOptions::Handshake;
  if (options.handshake == Handshake::Silent)
    return;
  if (!server_.HasApplication(first.text) || options.handshake == Handshake::RefuseHello) {
    state_ = State::Refused;
    Send(ArchiveReply(header, ArchiveBuilder().String(kServerErrorId, "Unknown application '" + first.text + "'").Finish(),
                      options),
         options);
    return;
  }
  QByteArray publicKey = PublicKeyBlob();
  if (options.weakServerKey && !publicKey.isEmpty()) {
    // The low 512 bits of the modulus stand for a key of that size.
    constexpr quint32 kWeakBits = 512;
    // Keeps the 20 bytes ahead of the modulus and 512 / 8 = 64 bytes of it, 84 in all. The size
    // stored at offset 12 must be changed to match, or the blob would announce more bits than it
    // holds.
    publicKey.truncate(20 + kWeakBits / 8);
    qToLittleEndian<quint32>(kWeakBits, reinterpret_cast<uchar*>(publicKey.data()) + 12);
  }
  // Without a public key there is nothing to wrap a session key with, so the connection goes
  // straight to Ready, just as the EmptyReply option asks for.
  if (options.handshake == Handshake::EmptyReply || publicKey.isEmpty()) {
    state_ = State::Ready;
    Send(ArchiveReply(header, ArchiveBuilder().Finish(), options), options);
    return;
  }
  state_ = State::Answer;
  Send(ArchiveReply(header, ArchiveBuilder().Binary(kChallengeId, publicKey).Finish(), options), options);
}

// Replies are numbered by a counter of their own, apart from the pushes, and the offset is applied
// to the id being answered. With an offset of 1, the reply to request 5 claims to answer 6.
QByteArray KRAppServerSession::ArchiveReply(const Header& request, const QByteArray& payload,
                                            const KRAppServerOptions& options) {
  Header header;
  header.requestId = nextReplyId_++;
  header.answeredId = request.requestId + options.replyIdOffset;
  return PackArchive(header, payload, options.zipReplies,
                     options.encryptReplies ? sessionKey_ : QByteArray());
}

QByteArray KRAppServerSession::ArchivePush(const KRAppServerOptions& options) {
  Header header;
  header.requestId = nextPushId_++;
  // Marks the message as answering no request; the client's answer is matched through the id
  // entered in openPushes_, which must be there before the frame is sent.
  header.answeredId = 0;
  openPushes_.insert(header.requestId);
  ++pushesSent_;
  return PackArchive(header, ArchiveBuilder().String(kRefreshId, QByteArray()).Finish(), options.zipReplies,
                     options.encryptReplies ? sessionKey_ : QByteArray());
}
