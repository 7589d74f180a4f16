/*
 * Hands work from the main thread to the thread that owns the socket and brings results back
 * through the fields of one object. The functions under the main-thread divider fill argument
 * fields, set command_ and block in CallSocketThread; those under the socket-thread divider run in
 * Run's thread, where IdleLoop or ServePushedRequest takes the word and Execute does the work.
 * Handshake is built from these calls alone. The fields have no lock, so arguments must be stored
 * before the word is written and results before the acknowledgement. The notifier, hooks and
 * timeouts are set before Start, and WaitConnected comes before the first command.
 */
#include "client/link/CXINSocketThread.h"

#include "core/BlockPool.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QMetaObject>
#include <QObject>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr const char* kNoEncryptionDefault = "Encryption is not available on this machine.";
constexpr const char* kWeakKeyText =
    "The server offered an RSA key of %u bits; the link needs at least %u bits to keep its session key secret.";
constexpr const char* kHandshakeDefault =
    "Could not connect to application '%s'.  Verify that the application name is correct.";
//! The words on the pipes carry no meaning, only their arrival does.
constexpr uint32_t kWakeWord = 0x15;

XiResNodeWriter NewMessage() { return XiResNodeWriter(XiResCompositeProperty(new XiResCompositePropertyImp())); }

int32_t IdOf(const XiResNode& node) { return node ? node->GetDefinition()->GetId() : 0; }

bool WriteWord(int descriptor) {
  const uint32_t word = kWakeWord;
  ssize_t written = 0;
  do {
    written = ::write(descriptor, &word, sizeof word);
  } while (written < 0 && errno == EINTR);
  return written == sizeof word;
}

// False also when the writing end is closed, because read then returns 0 instead of 4. A signal
// only restarts the read. Pipe writes this small are atomic, so a word does not arrive in halves.
bool ReadWord(int descriptor) {
  uint32_t word = 0;
  ssize_t got = 0;
  do {
    got = ::read(descriptor, &word, sizeof word);
  } while (got < 0 && errno == EINTR);
  return got == sizeof word;
}

} // namespace

CXINSocketThread::CXINSocketThread() {
  (void)::pipe2(commandPipe_, O_CLOEXEC); // a pipe that failed stays -1: every call then answers at once
  (void)::pipe2(replyPipe_, O_CLOEXEC);
}

CXINSocketThread::~CXINSocketThread() {
  // The order matters: the join comes before the pipes are closed, because the thread still reads
  // and writes them until Run returns. Leave pairs with the Enter in Start and waits for the join
  // too, since pooled objects may be in use on the thread until then.
  if (thread_.joinable()) {
    Stop();
    thread_.join();
    BlockPoolThreads::Leave();
  }
  for (int descriptor : {commandPipe_[0], commandPipe_[1], replyPipe_[0], replyPipe_[1]}) {
    // Run sets replyPipe_[1] to -1 after closing it, so this test also keeps that descriptor from
    // being closed twice.
    if (descriptor >= 0)
      ::close(descriptor);
  }
}

// ---------------------------------------------------------------- main thread

void CXINSocketThread::SetServer(const XiString& host, uint32_t port) {
  host_ = host;
  port_ = port;
}

void CXINSocketThread::SetNotifier(QObject* receiver, std::function<void()> messageWaiting,
                                   std::function<void()> connectionClosed) {
  receiver_ = receiver;
  messageWaiting_ = std::move(messageWaiting);
  connectionClosed_ = std::move(connectionClosed);
}

void CXINSocketThread::Start() {
  // One object starts its thread once. thread_ stays joinable after Run has returned, so a second
  // Start does nothing even when the connect failed.
  if (thread_.joinable() || commandPipe_[0] < 0 || replyPipe_[0] < 0)
    return;
  // The socket thread builds messages of pooled objects while the window thread works.
  BlockPoolThreads::Enter();
  thread_ = std::thread([this] { Run(); });
}

// Call it once, after Start and before any command. It takes the connect's word out of the reply
// pipe; left there, that word would pass for the answer to the first command, and each later
// result would be read one step too early.
bool CXINSocketThread::WaitConnected() {
  // Run acknowledges its connect attempt once, whatever became of it.
  if (!thread_.joinable() || !ReadWord(replyPipe_[0]))
    return false;
  return connected_;
}

void CXINSocketThread::CallSocketThread() {
  // A thread that ended answers nothing: the call answers at once.
  if (!running_ || stopped_)
    return;
  // A word that cannot be written or read is taken as the end of the thread, and later calls then
  // return without touching the pipes. The result fields keep what they held before the call,
  // which is why ExchangeKey, for example, presets keyResult_ to false.
  if (!WriteWord(commandPipe_[1]) || !ReadWord(replyPipe_[0]))
    running_ = false;
}

void CXINSocketThread::CallServingPushes() {
  CallSocketThread();
  // The acknowledgement just read may announce a push instead of the command's end. With one push,
  // the first call returns with pushed_ set, the service runs, and the empty word gets no
  // acknowledgement of its own; the second call therefore blocks until the round trip is over and
  // finds pushed_ false. Another push means another turn.
  while (pushed_) {
    // Cleared before the service runs: a RoundTrip made by the service loops on the same flag and
    // would otherwise serve this push a second time.
    pushed_ = false;
    if (service_)
      service_();
    // The empty word: the socket thread's serving loop ends and its round
    // trip goes on until the next acknowledgement.
    command_ = kNone;
    CallSocketThread();
  }
}

void CXINSocketThread::SetSchema(const XiResBaseProperty& schema) {
  schema_ = schema;
  command_ = kSetSchema;
  CallSocketThread();
  schema_.Clear();
}

void CXINSocketThread::SetOption(const XiString& name, const XiString& value) {
  optionName_ = name;
  optionValue_ = value;
  command_ = kOption;
  CallSocketThread();
  optionValue_ = XiString();
}

XiString CXINSocketThread::GetOption(const XiString& name) {
  optionName_ = name;
  // The empty value is what makes Execute read the option instead of setting it; the answer comes
  // back in the same field.
  optionValue_ = XiString();
  command_ = kOption;
  CallSocketThread();
  XiString value = optionValue_;
  optionValue_ = XiString();
  return value;
}

void CXINSocketThread::SendOnly(const XiResNode& message) {
  roundTrip_ = false;
  request_ = message;
  command_ = kSend;
  CallSocketThread();
  request_.Clear();
}

XiNetworkResource CXINSocketThread::RoundTrip(const XiResNode& message) {
  roundTrip_ = true;
  request_ = message;
  command_ = kSend;
  CallServingPushes();
  request_.Clear();
  XiNetworkResource reply = reply_;
  // Emptied so that a later call which is answered at once, after the thread has ended, returns
  // nothing instead of this old reply.
  reply_.Clear();
  return reply;
}

XiNetworkResource CXINSocketThread::Take(int32_t command) {
  command_ = command;
  CallSocketThread();
  XiNetworkResource message = reply_;
  reply_.Clear();
  return message;
}

XiNetworkResource CXINSocketThread::TakeQueued() { return Take(kTakeQueued); }

XiNetworkResource CXINSocketThread::NextMessage() {
  // The queue goes first, so a message that has already arrived is returned without blocking on
  // the socket.
  XiNetworkResource message = TakeQueued();
  return message ? message : Take(kWaitMessage);
}

bool CXINSocketThread::ExchangeKey(const QByteArray& serverBlob, QByteArray& clientBlob) {
  serverBlob_ = serverBlob;
  keyResult_ = false;
  command_ = kExchangeKey;
  CallSocketThread();
  clientBlob = clientBlob_;
  clientBlob_.clear();
  serverBlob_.clear();
  return keyResult_;
}

void CXINSocketThread::ActivateSendKey() {
  command_ = kActivateSendKey;
  CallSocketThread();
}

XiString CXINSocketThread::FetchPackage(const XiString& package, const XiString& folder, KRPackageFolder whose) {
  packageName_ = package;
  packageFolder_ = folder;
  packageWhose_ = whose;
  packageResult_ = XiString();
  command_ = kFetchPackage;
  CallServingPushes();
  XiString result = packageResult_;
  packageResult_ = XiString();
  return result;
}

void CXINSocketThread::Stop() {
  if (stopped_ || !thread_.joinable())
    return;
  // From here on CallSocketThread returns at once. RunCommand still acknowledges kStop, but nobody
  // waits for that word and it stays in the pipe.
  stopped_ = true;
  command_ = kStop;
  (void)WriteWord(commandPipe_[1]); // a thread that ended reads nothing, which is harmless
}

bool CXINSocketThread::Handshake(const XiString& application, const XiError& sink) {
  const auto report = [&sink](int32_t code, const XiString& text) {
    if (sink)
      (void)sink->Report(code, text); // the caller decides what follows
  };
  // The general refusal: string 3300, or the built-in text when the table has none, reported with
  // code 106. It returns false so that callers can write return fail().
  const auto fail = [&] {
    XiString message;
    GetStringDefault(message, kHandshakeMessage, kHandshakeDefault, application.GetText());
    report(kConnectErrorCode, message);
    return false;
  };
  lostInHandshake_ = false;
  command_ = kResetReceive;
  // Besides the reset, this call shows whether the thread still answers: CallSocketThread clears
  // running_ when it does not, and the test below sees it.
  CallSocketThread();
  if (!connected_ || !running_)
    return fail();
  // A request of the handshake without reply is a lost link, which the caller reports.
  const auto lost = [this] {
    lostInHandshake_ = true;
    return false;
  };
  XiResNodeWriter hello = NewMessage();
  (void)hello.Begin(kHelloId, XiResKind::String);
  (void)hello.AddValue(XiValue::InitFromString(application));
  const XiNetworkResource reply = RoundTrip(hello.GetRoot());
  if (!reply)
    return lost();
  const XiResNode& root = reply->GetRoot();
  for (int32_t index = 0; root && index < root->ChildCount(); ++index) {
    const XiResNode child = root->ChildAt(index);
    switch (IdOf(child)) {
    case kPublicKeyId: {
      const XiBlob blob = child->GetBinary();
      const QByteArray serverBlob =
          blob ? QByteArray(reinterpret_cast<const char*>(blob->GetData()), blob->GetSize()) : QByteArray();
      const uint32_t bits = CorvelSessionKey::ServerKeyBits(serverBlob);
      // Only a size that could be read and is too small ends here. A size of 0 goes on to
      // ExchangeKey, and a failure there gives the no-encryption text.
      if (bits > 0 && bits < CorvelSessionKey::kMinServerKeyBits) {
        report(kConnectErrorCode, XiString().Format(kWeakKeyText, bits, CorvelSessionKey::kMinServerKeyBits));
        return false; // the reason stands alone
      }
      QByteArray clientBlob;
      if (!ExchangeKey(serverBlob, clientBlob)) {
        XiString message;
        GetStringDefault(message, kNoEncryptionMessage, kNoEncryptionDefault);
        report(kConnectErrorCode, message);
        return false; // the reason stands alone
      }
      XiResNodeWriter key = NewMessage();
      (void)key.Begin(kClientKeyId, XiResKind::Binary);
      (void)key.SetBinary(XiBlob(new XiBlobImp(static_cast<int32_t>(clientBlob.size()), clientBlob.constData())));
      const XiNetworkResource answer = RoundTrip(key.GetRoot());
      if (!answer)
        return lost();
      const XiResNode first = answer && answer->GetRoot()->ChildCount() > 0 ? answer->GetRoot()->ChildAt(0) : XiResNode();
      if (IdOf(first) == kServerErrorId) {
        report(kServerErrorCode, first->GetValue() ? first->GetValue().AsString() : XiString());
        return false; // the server's text stands alone
      }
      if (IdOf(first) != kKeyAcceptedId)
        return fail();
      // Switched on only after 4562 has come back; the message that carried the client's key has
      // been sent by then.
      ActivateSendKey();
      break;
    }
    case kServerErrorId: return fail(); // the refusal's text is not reported here
    default: break;
    }
  }
  return true;
}

// --------------------------------------------------------------- socket thread

void CXINSocketThread::WriteAck() { (void)WriteWord(replyPipe_[1]); }

bool CXINSocketThread::ReadCommandWord() { return ReadWord(commandPipe_[0]); }

void CXINSocketThread::Run() {
  RunConnected();
  // Once the thread has ended, a call that still waits for it reads the end
  // of the reply pipe instead of waiting for ever.
  ::close(replyPipe_[1]);
  replyPipe_[1] = -1;
}

void CXINSocketThread::RunConnected() {
  // The upper limit protects the cast to uint16_t further down: port 70000 would turn into 4464
  // and reach a different service. The acknowledgement is sent even so, because WaitConnected is
  // blocked on it.
  if (host_.IsEmpty() || port_ == 0 || port_ > 0xFFFF) {
    WriteAck();
    return;
  }
  socket_ = std::make_unique<CorvelClientSocket>();
  socket_->SetThread(this);
  if (waitTimeoutMs_ > 0)
    socket_->SetWaitTimeout(waitTimeoutMs_);
  socket_->SetRoundTripTimeout(roundTripTimeoutMs_);
  // Both hooks run on the socket thread. The queued connection posts the call to the receiver's
  // thread, so the socket thread does not wait for it.
  socket_->SetMessageWaitingHook([this] {
    if (receiver_ && messageWaiting_)
      QMetaObject::invokeMethod(receiver_, messageWaiting_, Qt::QueuedConnection);
  });
  socket_->SetConnectionClosedHook([this] {
    if (receiver_ && connectionClosed_)
      QMetaObject::invokeMethod(receiver_, connectionClosed_, Qt::QueuedConnection);
  });
  socket_->SetProgressHandler(progress_);
  socket_->SetConnectionLostHook(connectionLost_);
  if (!socket_->Connect(host_, static_cast<uint16_t>(port_))) {
    WriteAck();
    return;
  }
  if (receiveTimeoutMs_ > 0)
    socket_->SetReceiveTimeout(receiveTimeoutMs_);
  // Both flags are set before the acknowledgement, since the main thread reads them as soon as the
  // word arrives.
  connected_ = true;
  running_ = true;
  WriteAck();
  IdleLoop();
  socket_->Close();
}

void CXINSocketThread::IdleLoop() {
  for (;;) {
    // Built anew on each turn, because a command or a receive may have closed the socket since the
    // last wait.
    pollfd waits[2] = {{commandPipe_[0], POLLIN, 0}, {socket_->GetDescriptor(), POLLIN, 0}};
    // A closed connection would wake the wait at once, for ever.
    const nfds_t count = socket_->IsOpen() && !socket_->IsClosed() ? 2 : 1;
    if (::poll(waits, count, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    // Commands go before socket data. Any event counts, a closed pipe included; the read then
    // fails and ends the loop.
    if (waits[0].revents != 0) {
      if (!ReadCommandWord())
        return;
      // Remembered beforehand, because RunCommand sets command_ back to kNone.
      const bool stop = command_ == kStop;
      (void)RunCommand(); // a word without a command is only a wake-up
      if (stop)
        return;
      continue;
    }
    if (count == 2 && waits[1].revents != 0)
      socket_->OnReceive();
  }
}

bool CXINSocketThread::RunCommand() {
  if (command_ == kNone)
    return false;
  // Counts how deep commands are stacked. A SendOnly made while a push is served inside a round
  // trip raises depth_ from 1 to 2 and nested_ by one.
  ++depth_;
  if (depth_ > 1)
    ++nested_;
  Execute(command_);
  // Must precede WriteAck: once the word is out, the main thread may store its next command here,
  // and a late reset would wipe it.
  command_ = kNone;
  --depth_;
  WriteAck();
  return true;
}

void CXINSocketThread::Execute(int32_t command) {
  switch (command) {
  case kActivateSendKey: socket_->ActivateSendKey(); break;
  case kExchangeKey: keyResult_ = socket_->ExchangeKey(serverBlob_, clientBlob_); break;
  case kSend:
    if (roundTrip_) {
      roundTrip_ = false;
      reply_ = socket_->RoundTripForThread(request_, this);
    } else {
      socket_->WriteMessage(request_);
    }
    break;
  case kFetchPackage:
    packageResult_ = socket_->FetchPackage(packageName_, packageFolder_, packageWhose_);
    packageName_ = XiString();
    packageFolder_ = XiString();
    break;
  case kWaitMessage: reply_ = socket_->WaitMessage(); break;
  case kTakeQueued: reply_ = socket_->TakeQueuedMessage(); break;
  case kResetReceive: socket_->ResetReceiveState(); break;
  case kSetSchema: socket_->SetSchema(schema_); break;
  case kOption:
    if (!optionValue_.IsEmpty()) {
      socket_->SetOption(optionName_, optionValue_);
      optionValue_ = XiString();
    } else {
      optionValue_ = socket_->GetOption(optionName_);
    }
    optionName_ = XiString();
    break;
  default: break; // Stop ends the loop that ran it
  }
}

void CXINSocketThread::ServePushedRequest(const XiNetworkResource& message) {
  // The message is queued and pushed_ set before the acknowledgement, because the main thread
  // looks at both right after it. The loop then runs commands until RunCommand meets kNone and
  // returns false, or the command pipe fails; only then does the interrupted round trip continue.
  socket_->Enqueue(message);
  pushed_ = true;
  WriteAck();
  while (ReadCommandWord() && RunCommand()) {
  }
}
