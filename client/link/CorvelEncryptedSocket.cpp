/*
 * Carries archive messages over one blocking TCP connection. A round trip writes its request, then
 * drives receive steps until the reply turns up, serving or parking whatever else arrives in
 * between. Receiving is a two-state machine, header then payload, whose progress lives in members,
 * so one frame may arrive over many calls. Outgoing payloads are compressed and then enciphered,
 * incoming ones deciphered and then expanded. Once the closed or broken flag is set, only a new
 * successful Connect clears it.
 */
#include "client/link/CorvelEncryptedSocket.h"

#include "client/link/XiSocketOutput.h"
#include "core/XiError.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

namespace {

//! One link per process: the counter is the process's.
std::atomic<int32_t> requestCounter{0};
//! A payload is received in reads of at most this many bytes.
constexpr int64_t kReceivePiece = 64 * 1024;

const XiString kZipOption("ZipResources");
const XiString kEncryptOption("Encrypt");

} // namespace

CorvelEncryptedSocket::CorvelEncryptedSocket() = default;

CorvelEncryptedSocket::~CorvelEncryptedSocket() { Close(); }

int32_t CorvelEncryptedSocket::GetRequestCounter() { return requestCounter.load(); }

bool CorvelEncryptedSocket::Connect(const XiString& host, uint16_t port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.GetText(), service.c_str(), &hints, &found) != 0)
    return false;
  for (addrinfo* address = found; address && descriptor_ < 0; address = address->ai_next) {
    const int candidate = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (candidate < 0)
      continue;
    // The first address that accepts wins. A refused candidate is closed before the next one is
    // tried, so no descriptor is left behind.
    if (::connect(candidate, address->ai_addr, address->ai_addrlen) == 0) {
      descriptor_ = candidate;
      break;
    }
    ::close(candidate);
  }
  freeaddrinfo(found);
  if (descriptor_ < 0)
    return false;
  // Round trips are small request-reply pairs: Nagle's delay would only slow them.
  const int on = 1;
  (void)::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  closed_ = false;
  broken_ = false;
  reset_ = false;
  lost_ = false;
  return true;
}

void CorvelEncryptedSocket::Close() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
  descriptor_ = -1;
}

void CorvelEncryptedSocket::SetReceiveTimeout(int milliseconds) {
  if (descriptor_ < 0)
    return;
  // Kept as well as set on the socket, because poll in AwaitData does not obey SO_RCVTIMEO. 1500
  // ms becomes 1 s and 500000 us.
  receiveTimeoutMs_ = milliseconds;
  timeval wait{};
  wait.tv_sec = milliseconds / 1000;
  wait.tv_usec = (milliseconds % 1000) * 1000;
  (void)::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

// Shuts the connection down but leaves the descriptor open: its number stays taken until Close, so
// a wait that still holds it cannot end up on an unrelated file.
void CorvelEncryptedSocket::MarkLinkLost() {
  lost_ = true;
  broken_ = true;
  if (descriptor_ >= 0)
    (void)::shutdown(descriptor_, SHUT_RDWR);
}

bool CorvelEncryptedSocket::AwaitData() {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    // With waits of 30000 ms and 5000 ms left of the round trip, the limit is 5000; a receive
    // timeout of 2000 shortens that to 2000 and its expiry does not lose the link. Once the
    // deadline has passed the limit is 0, poll is skipped and the link is lost, even if data is
    // already there.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now()).count();
    const int64_t limit = std::min<int64_t>(waitMs_, std::max<int64_t>(left, 0));
    // A shorter receive timeout fails only this receive, as it does outside a round trip.
    const bool receiveLimit = receiveTimeoutMs_ > 0 && receiveTimeoutMs_ < limit;
    const int wait = static_cast<int>(receiveLimit ? receiveTimeoutMs_ : limit);
    pollfd ready{descriptor_, POLLIN, 0};
    const int result = wait > 0 ? ::poll(&ready, 1, wait) : 0;
    if (result < 0 && errno == EINTR)
      continue;
    if (result != 0)
      return true; // data, a close or an error: the receive tells which
    if (!receiveLimit)
      MarkLinkLost();
    return false;
  }
}

XiString CorvelEncryptedSocket::GetOption(const XiString& name) const {
  const auto found = options_.find(name);
  return found == options_.end() ? XiString() : found->second;
}

// ----------------------------------------------------------------- sending

uint32_t CorvelEncryptedSocket::Prepare(QByteArray& payload) {
  uint32_t flags = 0;
  // Compression has to come before RC4, whose output hardly shrinks; TakePayload undoes the two in
  // the opposite order.
  if (payload.size() > kCorvelCompressAbove && !GetOption(kZipOption).IsEmpty()) {
    QByteArray compressed;
    // A failed or useless compression is no error: the payload goes as it is.
    if (CompressBuffer(payload, compressed) && compressed.size() < payload.size()) {
      payload = std::move(compressed);
      flags |= CorvelFrameHeader::kCompressed;
    }
  }
  // The flag says what was done: without a send key nothing was enciphered.
  if (!GetOption(kEncryptOption).IsEmpty() && key_.Encrypt(payload))
    flags |= CorvelFrameHeader::kEncrypted;
  return flags;
}

void CorvelEncryptedSocket::WriteMessage(const XiResNode& message) {
  // The writer's refusals are not looked at: the message goes as written.
  const XiError writerErrors(new XiErrorImp());
  QByteArray payload;
  {
    const XiSocketOutput output(new XiSocketOutputImp(payload, writerErrors));
    if (message)
      (void)message->Write(output, false, false);
    (void)output->EndComposite();
  }
  CorvelFrameHeader header;
  // Prepare may replace the payload, so the length is read after it. A 300-byte payload that
  // deflates to 120 gives length 120 and a frame of 140 bytes.
  header.flags = Prepare(payload);
  header.length = static_cast<uint32_t>(payload.size());
  header.requestId = ++requestCounter;
  header.answeredId = answeredId_;
  answeredId_ = 0;
  QByteArray frame;
  frame.reserve(CorvelFrameHeader::kSize + payload.size());
  const auto bytes = header.Encode();
  frame.append(bytes.data(), CorvelFrameHeader::kSize);
  frame.append(payload);
  (void)SendAll(frame.constData(), frame.size()); // a failed send shows in the next wait
}

bool CorvelEncryptedSocket::SendAll(const char* data, int64_t size) {
  if (descriptor_ < 0)
    return false;
  while (size > 0) {
    // Without MSG_NOSIGNAL a send to a peer that has gone would raise SIGPIPE, which by default
    // ends the process. A send may take only part of the bytes, hence the loop.
    const ssize_t sent = ::send(descriptor_, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent < 0)
      return false;
    data += sent;
    size -= sent;
  }
  return true;
}

// --------------------------------------------------------------- receiving

void CorvelEncryptedSocket::ResetReceiveState() {
  expectedSize_ = CorvelFrameHeader::kSize;
  buffer_.clear();
  buffer_.reserve(CorvelFrameHeader::kSize);
  expectingHeader_ = true;
  prepared_ = true;
}

bool CorvelEncryptedSocket::ReceiveStep() {
  reset_ = false;
  if (descriptor_ < 0 || closed_ || broken_)
    return false;
  if (!prepared_)
    ResetReceiveState();
  // Resumes where the last step stopped: with 12 of the header's 20 bytes in the buffer, this step
  // asks for 8.
  const int64_t before = buffer_.size();
  const int64_t remaining = static_cast<int64_t>(expectedSize_) - before;
  if (remaining > 0) {
    // The buffer grows by what arrives, never by what the header claims.
    const int64_t piece = std::min(remaining, kReceivePiece);
    buffer_.resize(static_cast<qsizetype>(before + piece));
    if (deadline_ && !AwaitData())
      return false;
    ssize_t received = 0;
    int error = 0;
    do {
      received = ::recv(descriptor_, buffer_.data() + before, static_cast<size_t>(piece), 0);
      error = received < 0 ? errno : 0;
    } while (received < 0 && error == EINTR);
    if (received <= 0) {
      buffer_.resize(static_cast<qsizetype>(before));
      reset_ = error == ECONNRESET;
      // Zero bytes is an orderly close. Other errors, such as an expired receive timeout, leave
      // the link usable and the partial frame in the buffer.
      closed_ = received == 0 || reset_;
      return false;
    }
    buffer_.resize(static_cast<qsizetype>(before + received));
    // True here means progress, not a message; callers look at pending_ for that.
    if (before + received < static_cast<int64_t>(expectedSize_)) {
      if (!expectingHeader_ && progress_)
        progress_(before, expectedSize_);
      return true;
    }
  }
  if (expectingHeader_) {
    receivedHeader_ = CorvelFrameHeader::Decode(buffer_.constData());
    if (receivedHeader_.length > kCorvelMaxFrameLength) {
      broken_ = true; // the stream cannot be followed past a length it will not take
      return false;
    }
    expectedSize_ = receivedHeader_.length;
    buffer_.clear();
    expectingHeader_ = false;
    // A zero-length payload is complete at once.
    return expectedSize_ > 0 || TakePayload();
  }
  return TakePayload();
}

bool CorvelEncryptedSocket::TakePayload() {
  QByteArray data = std::move(buffer_);
  const CorvelFrameHeader header = receivedHeader_;
  // Back to the header state before decoding, so a payload dropped below leaves the stream
  // positioned at the next frame.
  ResetReceiveState();
  if (header.IsEncrypted() && !key_.Decrypt(data))
    return false;
  if (header.IsCompressed()) {
    QByteArray expanded;
    if (!ExpandBuffer(data, expanded))
      return false;
    data = std::move(expanded);
  }
  const XiError errors(new XiErrorImp());
  const XiNetworkResource message = ReadArchiveMessage(data, schema_, errors, header);
  if (!message)
    return false;
  pending_ = message;
  return true;
}

XiNetworkResource CorvelEncryptedSocket::TakeMessage() {
  XiNetworkResource message = pending_;
  pending_.Clear();
  answeredId_ = message ? message->GetRequestId() : -1;
  return message;
}

XiNetworkResource CorvelEncryptedSocket::WaitMessage() {
  // Testing pending_ first keeps a message that is already complete from waiting on the socket.
  while (!pending_ && ReceiveStep()) {
  }
  return TakeMessage();
}

// Makes a single step per call, so a message with a payload needs at least two calls: one for the
// header and one or more for the payload.
void CorvelEncryptedSocket::OnReceive() {
  (void)ReceiveStep(); // a failure shows in the next wait, a closed link below
  const XiNetworkResource message = TakeMessage();
  if (message)
    OnServerMessage(message);
  if (closed_)
    OnClose();
}

XiNetworkResource CorvelEncryptedSocket::RoundTrip(const XiResNode& request) {
  // The outermost round trip's time bounds the nested ones that serve pushes.
  struct Deadline {
    explicit Deadline(CorvelEncryptedSocket& socket) : socket(socket), saved(socket.deadline_) {
      // A nested round trip keeps the running deadline: started 50 s into a limit of 120 s, it has
      // 70 s left. On the way out it restores that same time, while the outermost one restores the
      // empty value.
      if (!saved)
        socket.deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(socket.GetRoundTripTimeout());
    }
    ~Deadline() { socket.deadline_ = saved; }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    CorvelEncryptedSocket& socket;
    std::optional<std::chrono::steady_clock::time_point> saved;
  } deadline(*this);
  WriteMessage(request);
  // Must directly follow the send, since requests sent while a push is served move the counter on.
  const int32_t mine = requestCounter.load();
  for (;;) {
    XiNetworkResource message = WaitMessage();
    if (!message)
      return message;
    if (message->GetAnsweredId() == mine)
      return message;
    const auto waiter = parked_.find(message->GetAnsweredId());
    if (waiter != parked_.end()) {
      waiter->second = message; // a round trip further down waits for it
      continue;
    }
    // The empty entry tells nested round trips that this one is waiting. Say request 7 waits, a
    // push arrives and serving it sends request 8: if the answer to 7 comes first, the nested loop
    // stores it here and goes on waiting for 8. The outer loop then returns the stored reply
    // without receiving again, which would otherwise wait for a reply already consumed.
    parked_[mine] = XiNetworkResource();
    ServePushedRequest(message);
    const auto parked = parked_.find(mine);
    XiNetworkResource reply = parked->second;
    parked_.erase(parked);
    if (reply)
      return reply;
  }
}
