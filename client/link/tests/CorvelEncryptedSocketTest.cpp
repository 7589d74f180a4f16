// The socket of the socket-thread link on its own, against a peer played by
// the test itself over a loopback connection: the peer writes what the server
// would and reads what the socket sent, all on one thread (the kernel's
// buffers hold the bytes in between).
#include "client/link/CorvelEncryptedSocket.h"

#include "client/link/tests/ArchiveTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvelencryptedsockettest {

namespace {

using namespace linktest;
using namespace archivetest;

//! Records what the socket hands on.
class RecordingSocket : public CorvelEncryptedSocket {
public:
  void OnServerMessage(const XiNetworkResource& message) override { arrived.push_back(message); }
  void ServePushedRequest(const XiNetworkResource& message) override {
    served.push_back(message);
    if (onPush)
      onPush(*this);
  }

  std::vector<XiNetworkResource> arrived;
  std::vector<XiNetworkResource> served;
  std::function<void(RecordingSocket&)> onPush;
};

XiResNode Message(int32_t id, const char* text) {
  XiResNodeWriter writer = NewMessage();
  EXPECT_TRUE(writer.Begin(id, XiResKind::String));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(text)));
  return writer.GetRoot();
}

QByteArray Frame(int32_t requestId, int32_t answeredId, const QByteArray& payload) {
  CorvelFrameHeader header;
  header.length = static_cast<uint32_t>(payload.size());
  header.requestId = requestId;
  header.answeredId = answeredId;
  const auto bytes = header.Encode();
  return QByteArray(bytes.data(), CorvelFrameHeader::kSize) + payload;
}

class CorvelEncryptedSocketTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExpressions();
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_TRUE(socket.Connect(XiString("127.0.0.1"), ntohs(address.sin_port)));
    peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    socket.SetReceiveTimeout(5000);
    socket.ResetReceiveState();
  }

  void TearDown() override {
    if (peer >= 0)
      ::close(peer);
    if (listener >= 0)
      ::close(listener);
  }

  void PeerWrites(const QByteArray& bytes) {
    ASSERT_EQ(::send(peer, bytes.constData(), static_cast<size_t>(bytes.size()), 0), bytes.size());
  }

  //! The header of the next frame the socket sent; its payload is skipped.
  CorvelFrameHeader PeerReads() {
    char bytes[CorvelFrameHeader::kSize];
    EXPECT_EQ(::recv(peer, bytes, sizeof bytes, MSG_WAITALL), CorvelFrameHeader::kSize);
    const CorvelFrameHeader header = CorvelFrameHeader::Decode(bytes);
    QByteArray payload(static_cast<qsizetype>(header.length), '\0');
    if (header.length > 0) {
      EXPECT_EQ(::recv(peer, payload.data(), header.length, MSG_WAITALL), static_cast<ssize_t>(header.length));
    }
    return header;
  }

  int listener = -1;
  int peer = -1;
  RecordingSocket socket;
};

TEST_F(CorvelEncryptedSocketTest, EverySendCarriesTheAnsweredIdOnceThenZero) {
  PeerWrites(Frame(500, 0, U32(4573) + Bytes({4}) + Str("") + kArchiveEnd));
  ASSERT_TRUE(socket.WaitMessage()); // the server's request, taken
  socket.WriteMessage(Message(1, "answer"));
  socket.WriteMessage(Message(1, "next"));
  const CorvelFrameHeader answer = PeerReads();
  const CorvelFrameHeader next = PeerReads();
  EXPECT_EQ(answer.answeredId, 500);
  EXPECT_EQ(next.answeredId, 0);
  EXPECT_EQ(next.requestId, answer.requestId + 1);
  EXPECT_EQ(next.requestId, CorvelEncryptedSocket::GetRequestCounter());
}

TEST_F(CorvelEncryptedSocketTest, AHeaderInPiecesIsAssembledAndAStepWithoutMessageLeavesMinusOne) {
  const QByteArray frame = Frame(600, 0, U32(9) + Bytes({4}) + Str("late") + kArchiveEnd);
  PeerWrites(frame.left(7));
  socket.OnReceive(); // seven bytes of the header: no message
  EXPECT_TRUE(socket.arrived.empty());
  EXPECT_EQ(socket.GetAnsweredId(), -1);
  socket.WriteMessage(Message(1, "meanwhile"));
  EXPECT_EQ(PeerReads().answeredId, -1);
  PeerWrites(frame.mid(7, 13));
  socket.OnReceive(); // the header's other thirteen bytes
  PeerWrites(frame.mid(20));
  socket.OnReceive();
  ASSERT_EQ(socket.arrived.size(), 1u);
  EXPECT_EQ(socket.arrived[0]->GetRequestId(), 600);
  EXPECT_EQ(socket.GetAnsweredId(), 600);
}

TEST_F(CorvelEncryptedSocketTest, ARoundTripServesAPushAndReturnsAReplyThatCameDuringIt) {
  // The push's service sends its answer, and the reply to the round trip
  // arrives while it runs: it is parked and returned when the service ends.
  socket.onPush = [this](RecordingSocket& self) {
    self.WriteMessage(Message(4573, "served"));
    const int32_t mine = CorvelEncryptedSocket::GetRequestCounter() - 1;
    PeerWrites(Frame(702, mine, U32(1) + Bytes({4}) + Str("reply") + kArchiveEnd));
  };
  const int32_t next = CorvelEncryptedSocket::GetRequestCounter() + 1;
  PeerWrites(Frame(701, 0, U32(4573) + Bytes({4}) + Str("") + kArchiveEnd));
  const XiNetworkResource reply = socket.RoundTrip(Message(1, "ask"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->GetAnsweredId(), next);
  ASSERT_EQ(socket.served.size(), 1u);
  EXPECT_EQ(socket.served[0]->GetRequestId(), 701);
  EXPECT_EQ(PeerReads().requestId, next);
  EXPECT_EQ(PeerReads().answeredId, 701);
}

TEST_F(CorvelEncryptedSocketTest, AReplyAfterTheServiceIsReturnedAndAnUnknownAnsweredIdIsServedAsARequest) {
  // The first message answers no waiter: it is a request of the server's. The
  // reply comes after its service, and the continuing loop returns it.
  const int32_t next = CorvelEncryptedSocket::GetRequestCounter() + 1;
  PeerWrites(Frame(901, 9999, U32(4712) + Bytes({4}) + Str("") + kArchiveEnd) +
             Frame(902, next, U32(1) + Bytes({4}) + Str("reply") + kArchiveEnd));
  const XiNetworkResource reply = socket.RoundTrip(Message(1, "ask"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->GetRequestId(), 902);
  EXPECT_EQ(reply->GetAnsweredId(), next);
  ASSERT_EQ(socket.served.size(), 1u);
  EXPECT_EQ(socket.served[0]->GetRequestId(), 901);
}

TEST_F(CorvelEncryptedSocketTest, APayloadInPiecesReportsProgressAfterEachPartialPiece) {
  std::vector<std::pair<int64_t, int64_t>> progress;
  socket.SetProgressHandler([&](int64_t received, int64_t expected) { progress.emplace_back(received, expected); });
  const QByteArray payload = U32(3) + Bytes({4}) + Str("pieces of a payload") + kArchiveEnd;
  const QByteArray frame = Frame(950, 0, payload);
  const int64_t length = payload.size();
  PeerWrites(frame.left(CorvelFrameHeader::kSize + 3));
  ASSERT_TRUE(socket.ReceiveStep()); // the header: no progress
  EXPECT_TRUE(progress.empty());
  ASSERT_TRUE(socket.ReceiveStep()); // three bytes of the payload
  PeerWrites(frame.mid(CorvelFrameHeader::kSize + 3, 4));
  ASSERT_TRUE(socket.ReceiveStep()); // four more
  PeerWrites(frame.mid(CorvelFrameHeader::kSize + 7));
  ASSERT_TRUE(socket.ReceiveStep()); // the rest completes the message: no progress
  const std::vector<std::pair<int64_t, int64_t>> expected = {{0, length}, {3, length}};
  EXPECT_EQ(progress, expected);
  const XiNetworkResource message = socket.TakeMessage();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetRequestId(), 950);
}

TEST_F(CorvelEncryptedSocketTest, AZeroLengthPayloadCompletesAtOnceAndIsDropped) {
  PeerWrites(Frame(800, 0, QByteArray()) + Frame(801, 0, U32(2) + Bytes({4}) + Str("after") + kArchiveEnd));
  EXPECT_FALSE(socket.WaitMessage()); // an empty payload is no message
  const XiNetworkResource after = socket.WaitMessage();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->GetRequestId(), 801);
}

TEST_F(CorvelEncryptedSocketTest, APeerThatClosesFailsTheWaitAtOnce) {
  ::close(peer);
  peer = -1;
  EXPECT_FALSE(socket.WaitMessage());
  EXPECT_TRUE(socket.IsClosed());
  EXPECT_FALSE(socket.ReceiveStep());
}

} // namespace

}  // namespace corvelencryptedsockettest
