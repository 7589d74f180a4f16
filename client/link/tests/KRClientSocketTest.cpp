// The client's link against the test application server (tools/appserver),
// which runs on a thread of its own: handshakes, id matching, compression,
// pushes in the middle of round trips, disconnects and bad frames.
#include "client/link/KRClientSocket.h"

#include "client/link/tests/LinkTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServerRecords.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace krclientsockettest {

namespace {

using namespace linktest;
using Handshake = KRAppServerOptions::Handshake;

//! Short enough that tests of a silent server end well under a second.
constexpr int kShortWaitMs = 300;

// Runs a client socket against a server on its own thread, with an empty project "app" and a log
// file in one temporary folder. Request ids go on from the handshake: a challenge uses up 1 and 2,
// so the first round trip is 3, while an empty reply ends the handshake after 1 and the first
// round trip is 2.
class KRClientSocketTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExpressions();
    ClearStringTables();
    ASSERT_TRUE(folder.isValid());
    QFile project(folder.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = folder.path();
    // Tests read this file back through LogLines(), so it has to be set before anything can be
    // logged.
    socket.SetLogFile(folder.filePath("client.log"));
    socket.SetWaitTimeout(kShortWaitMs);
  }

  //! Starts the server; a server that cannot start fails the test.
  void StartServer() { ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString(); }

  // Reports of a failure go into the shared error group, where Reports() finds them.
  bool Connect(const char* application = "app") {
    return socket.ConnectToServer("127.0.0.1", server.GetPort(), application, errors);
  }

  //! Starts the server and passes the handshake.
  void Ready() {
    // The options are read here; later changes need server.SetOptions.
    StartServer();
    ASSERT_TRUE(Connect());
  }

  //! A message of one string element.
  static XiResNode Message(int32_t id, const QByteArray& text) {
    XiResNodeWriter writer = NewMessage();
    // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that return
    // void.
    EXPECT_TRUE(writer.Begin(id, XiResKind::String));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromString(XiString(text))));
    return writer.GetRoot();
  }

  //! The text of the reply's first element.
  static QByteArray FirstText(const KRNetworkResource& reply) {
    // A missing reply or one without elements gives empty bytes, so a comparison with the expected
    // text fails with a message instead of a crash.
    if (!reply || reply->GetRoot()->ChildCount() == 0)
      return QByteArray();
    return reply->GetRoot()->ChildAt(0)->GetValue().AsString().ToQByteArray();
  }

  // Opens the log anew at each call, so it shows what is written up to then. Empty lines are
  // dropped, and a log that does not exist yet gives an empty list.
  QStringList LogLines() const {
    QFile log(folder.filePath("client.log"));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
      return {};
    return QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  //! The codes and texts reported, one "code text" per report.
  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (int32_t index = 0; index < errors->EntryCount(); ++index)
      reports.push_back(std::to_string(errors->EntryAt(index)->GetCode()) + " " +
                        errors->EntryAt(index)->GetMessage().GetText());
    return reports;
  }

  QTemporaryDir folder;
  KRAppServerOptions options;
  KRAppServerThread server;
  XiErrorGroup errors{new XiErrorGroupImp(0)};
  // Declared last and so destroyed first: the link ends while the server, its options and the
  // error group are still there.
  KRClientSocket socket{nullptr};
};

// In the form that Reports() builds: the code, a space, the text.
const std::string kRefused =
    "106 Could not connect to application 'app'.  Verify that the application name is correct.";

// ------------------------------------------------------------------ handshake

struct HandshakeCase {
  const char* name;
  Handshake handshake;
  const char* application;
  bool passes;
  // The complete list in order, so an additional report fails the case too; empty where the
  // handshake passes.
  std::vector<std::string> reports;
};

class KRClientSocketHandshakeTest : public KRClientSocketTest,
                                    public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(KRClientSocketHandshakeTest, EndsAsTheServerAnswers) {
  options.handshake = GetParam().handshake;
  StartServer();
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Connect(GetParam().application), GetParam().passes);
  // The silent server costs one wait of 300 ms, so a second leaves room but would catch a
  // handshake that waits again and again.
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(socket.HasPassedHandshake(), GetParam().passes);
  EXPECT_EQ(Reports(), GetParam().reports);
}

// A reply without elements passes at once, without a challenge. A refused hello and a silent
// server give the same text, so the user cannot tell them apart by the report; a refused answer
// carries the server's own text under another code.
const HandshakeCase kHandshakeCases[] = {
    {"Challenge", Handshake::Challenge, "app", true, {}},
    {"ReplyWithoutElements", Handshake::EmptyReply, "app", true, {}},
    {"RefusedHello", Handshake::RefuseHello, "app", false, {kRefused}},
    {"UnknownApplication", Handshake::Challenge, "other", false,
     {"106 Could not connect to application 'other'.  Verify that the application name is correct."}},
    {"PathAsApplication", Handshake::Challenge, "../app", false,
     {"106 Could not connect to application '../app'.  Verify that the application name is correct."}},
    // The server's text says why: it stands alone.
    {"RefusedAnswer", Handshake::RefuseAnswer, "app", false, {"105 The challenge was not answered"}},
    {"SilentServer", Handshake::Silent, "app", false, {kRefused}},
};

INSTANTIATE_TEST_SUITE_P(Cases, KRClientSocketHandshakeTest, ::testing::ValuesIn(kHandshakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KRClientSocketTest, ARefusedApplicationNameIsLogged) {
  StartServer();
  EXPECT_FALSE(Connect("other"));
  // The log line is the report's text behind "Client connection ", without its code.
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Client connection Could not connect to application 'other'.  "
                                                   "Verify that the application name is correct.")});
}

TEST_F(KRClientSocketTest, HandshakeRequestsCarryIdsOneAndTwo) {
  Ready();
  const auto received = server.GetReceived();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].requestId, 1);
  // The first frame states answered id 1 although no reply has come yet; it is not zero.
  EXPECT_EQ(received[0].answeredId, 1);
  EXPECT_EQ(received[0].flags, 0);
  EXPECT_EQ(received[1].requestId, 2);
  EXPECT_EQ(received[1].answeredId, 1); // the answered id of the first reply taken
  EXPECT_EQ(socket.GetRequestCounter(), 2);
  // The reply to the second request moved the answered id on to 2. The third frame will carry that
  // value.
  EXPECT_EQ(socket.GetAnsweredId(), 2);
}

TEST_F(KRClientSocketTest, ConnectToAClosedPortIsReportedAndLogged) {
  quint16 port = 0;
  {
    // Listening on port 0 lets the system pick a free port. The probe is destroyed at the end of
    // the block, which leaves a port number on which nobody listens.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  EXPECT_FALSE(socket.ConnectToServer("127.0.0.1", port, "app", errors));
  // Two spaces: one is put in by Reports(), the other is the first character of the text itself.
  // The log line below has two for the same reason.
  EXPECT_EQ(Reports(), std::vector<std::string>{"106  Client can't connect to server"});
  EXPECT_TRUE(LogLines().contains("Client connection The connection was refused by the peer."));
  EXPECT_TRUE(LogLines().contains("Client connection  Client can't connect to server"));
}

// ---------------------------------------------------------------- round trips

TEST_F(KRClientSocketTest, RoundTripMatchesTheReplyByItsId) {
  Ready();
  const XiResCompositeProperty schema(new XiResCompositePropertyImp("Schema", -1));
  socket.SetSchema(schema);
  for (const char* text : {"one", "two", "three"}) {
    const KRNetworkResource reply = socket.RoundTrip(Message(7, text));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->GetOwnerSchema().Equals(schema));
    // The reply carries the id of the request it answers, and that is the last id given out.
    EXPECT_EQ(reply->GetRequestId(), socket.GetRequestCounter());
    EXPECT_EQ(FirstText(reply), QByteArray(text));
  }
  // 2 from the handshake and 3 round trips. The last of them went out as request 5 and carried
  // answered id 4, that of the reply to "two".
  EXPECT_EQ(socket.GetRequestCounter(), 5);
  EXPECT_EQ(socket.QueuedCount(), 0);
  EXPECT_EQ(server.GetReceived().back().answeredId, 4);
}

TEST_F(KRClientSocketTest, PayloadsOverOneHundredBytesTravelCompressedBothWays) {
  Ready();
  // Id, kind, count, the text and its NUL, the closing int: 17 bytes and the text.
  const QByteArray exact(100 - 17, 'x');
  const QByteArray over(101 - 17, 'y');
  const QByteArray large(70000, 'z');
  // 83 characters and 17 bytes around them make 100, which still travels as it is; with 84 the
  // stream is 101 bytes and is compressed. The limit itself is not yet over.
  ASSERT_EQ(FirstText(socket.RoundTrip(Message(7, exact))), exact);
  ASSERT_EQ(FirstText(socket.RoundTrip(Message(7, over))), over);
  ASSERT_EQ(FirstText(socket.RoundTrip(Message(7, large))), large);
  const auto received = server.GetReceived();
  // The two handshake frames come first, so the messages are at 2, 3 and 4.
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[2].flags, 0);
  EXPECT_EQ(received[2].length, 100);
  EXPECT_EQ(received[3].flags, KRFrameHeader::kCompressed);
  // The header's length counts the bytes that travel, so for a compressed frame it is the size
  // after compression.
  EXPECT_LT(received[3].length, 101);
  EXPECT_EQ(received[4].flags, KRFrameHeader::kCompressed);
  EXPECT_LT(received[4].length, 1000);
}

TEST_F(KRClientSocketTest, SecureMarkerGoesOutOnEveryFrameAndChangesNoPayload) {
  // Set before the link is made, so the handshake frames carry the marker as well.
  socket.SetSecureMarker(true);
  Ready();
  // The text comes back unchanged with the marker set: it is a flag in the header and does not
  // alter the payload.
  ASSERT_EQ(FirstText(socket.RoundTrip(Message(7, "plain"))), "plain");
  for (const auto& frame : server.GetReceived())
    EXPECT_EQ(frame.flags, KRFrameHeader::kSecureMarker);
}

TEST_F(KRClientSocketTest, SecureMarkerFromTheServerTurnsItOnForLaterFrames) {
  options.secureMarker = true;
  Ready();
  EXPECT_TRUE(socket.HasSecureMarker());
  const auto received = server.GetReceived();
  // The first frame leaves before the client has seen anything of the server's. The marker on its
  // reply is taken over, so the second frame has it.
  EXPECT_EQ(received[0].flags, 0);
  EXPECT_EQ(received[1].flags, KRFrameHeader::kSecureMarker);
}

// ----------------------------------------------------------------- pushes

struct PushCase {
  const char* name;
  bool coalesce;
  bool split;
};

class KRClientSocketPushTest : public KRClientSocketTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(KRClientSocketPushTest, PushesDuringARoundTripAreQueuedAndTheReplyStillMatched) {
  // The options hold from the start, but what the test counts are the pushes ahead of the reply to
  // its own request.
  options.pushesBeforeReply = 2;
  options.coalesce = GetParam().coalesce;
  options.splitWrites = GetParam().split;
  Ready();
  const KRNetworkResource reply = socket.RoundTrip(Message(7, "request"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(FirstText(reply), "request");
  // The reply goes to the caller and does not enter the count; the two pushes remain, to be taken
  // in the order in which they came.
  ASSERT_EQ(socket.QueuedCount(), 2);
  // Taking removes what it returns: the loop that serves pushes ends.
  const KRNetworkResource first = socket.TakeMessage();
  const KRNetworkResource second = socket.TakeMessage();
  ASSERT_TRUE(first && second);
  // Pushes have ids from a range of their own, which is how a round trip tells them from the reply
  // it waits for.
  EXPECT_EQ(first->GetRequestId(), KRAppServer::kFirstPushId);
  EXPECT_EQ(second->GetRequestId(), KRAppServer::kFirstPushId + 1);
  EXPECT_EQ(first->GetRoot()->ChildAt(0)->GetDefinition()->GetId(), 4573);
  EXPECT_FALSE(socket.TakeMessage());
  EXPECT_EQ(socket.QueuedCount(), 0);
  // The next round trip goes on as if nothing had happened.
  EXPECT_EQ(FirstText(socket.RoundTrip(Message(7, "again"))), "again");
}

// All four combinations of the two switches, with the same expectations for each: how the bytes
// are divided into writes must not change which messages come out. A frame may arrive in pieces,
// and one read may hold several.
const PushCase kPushCases[] = {
    {"SeparateWrites", false, false},
    {"OneWrite", true, false},
    {"SplitWrites", false, true},
    {"OneWriteInPieces", true, true},
};

INSTANTIATE_TEST_SUITE_P(Writes, KRClientSocketPushTest, ::testing::ValuesIn(kPushCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KRClientSocketTest, TakeMessageGivesTheReplyBeforeAnyPush) {
  Ready();
  const KRNetworkResource push = socket.RoundTrip(Message(7, "x"));
  ASSERT_TRUE(push);
  // A push queued before the request is passed over for the reply.
  socket.ServePushedRequest(push);
  EXPECT_EQ(socket.GetAnsweredId(), 3);
  socket.WriteMessage(Message(7, "y"));
  // Ends when the reply has joined the pushed message in the queue, or when a wait passes with
  // nothing read, in which case the checks below fail.
  while (socket.QueuedCount() < 2 && socket.waitForReadyRead(kShortWaitMs)) {
  }
  const KRNetworkResource reply = socket.TakeMessage();
  ASSERT_TRUE(reply);
  EXPECT_EQ(FirstText(reply), "y");
  // Taking the reply is what moves the answered id on, from 3 to 4. Taking the push after it is
  // not matched to a request.
  EXPECT_EQ(socket.GetAnsweredId(), 4);
  EXPECT_EQ(FirstText(socket.TakeMessage()), "x");
  EXPECT_FALSE(socket.TakeMessage());
}

TEST_F(KRClientSocketTest, FramesArrivingWhileNobodyWaitsAreQueuedFromTheEventLoop) {
  options.pushesBeforeReply = 1;
  options.splitWrites = true;
  Ready();
  socket.WriteMessage(Message(7, "posted"));
  QEventLoop loop;
  QTimer poll;
  // Nobody calls the socket here: the running event loop alone has to read the frames, and the
  // timer looks every 5 ms whether both have been queued.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (socket.QueuedCount() == 2)
      loop.quit();
  });
  // Ends the loop after a second if the frames do not come, so that the test fails instead of
  // hanging.
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  poll.start(5);
  loop.exec();
  ASSERT_EQ(socket.QueuedCount(), 2);
  // The push was sent first, yet the reply is taken first.
  EXPECT_EQ(FirstText(socket.TakeMessage()), "posted");
  EXPECT_EQ(socket.TakeMessage()->GetRequestId(), KRAppServer::kFirstPushId);
}

// ------------------------------------------------------------ ends of the link

TEST_F(KRClientSocketTest, AReplyWithAnotherIdLeavesTheRoundTripWithoutReplyAndStaysQueued) {
  options.handshake = Handshake::EmptyReply;
  Ready();
  KRAppServerOptions changed = server.GetOptions();
  // Changed after the handshake, so that the reply to the hello still matches and the link stands
  // before the ids go wrong.
  changed.replyIdOffset = 5;
  server.SetOptions(changed);
  EXPECT_FALSE(socket.RoundTrip(Message(7, "x")));
  EXPECT_EQ(socket.QueuedCount(), 1);
  // A round trip without its reply ends the link's validity, but what has been queued can still be
  // taken.
  EXPECT_FALSE(socket.IsValid());
  EXPECT_EQ(FirstText(socket.TakeMessage()), "x");
}

TEST_F(KRClientSocketTest, ASilentServerEndsTheRoundTripWithinTheWait) {
  // The handshake is answered in spite of this option, so Ready() passes and the silence begins
  // with the message.
  options.silent = true;
  Ready();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(socket.RoundTrip(Message(7, "x")));
  EXPECT_LT(clock.elapsed(), 1000);
  // The 50 ms allow for timers that fire a little early. The lower bound shows that the client
  // waited at all and did not give up at once.
  EXPECT_GE(clock.elapsed(), kShortWaitMs - 50);
  EXPECT_FALSE(socket.IsValid());
  // The caller learns of it from the missing reply and from IsValid(); nothing is added to the
  // error group.
  EXPECT_TRUE(Reports().empty());
}

// A server that keeps every single wait short of its end cannot hold the
// round trip past its own time.
TEST_F(KRClientSocketTest, AReplyDrippedByteByByteEndsTheRoundTripAtItsDeadline) {
  Ready();
  KRAppServerOptions changed = server.GetOptions();
  changed.dripMs = 100; // a reply of some 40 bytes takes four seconds
  server.SetOptions(changed);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(socket.RoundTrip(Message(7, "x")));
  // A byte comes every 100 ms and a single wait lasts 300 ms, so no wait runs out by itself. What
  // ends the round trip is the limit over all of it, kRoundTripWaits times the single wait; the
  // upper bound lies below the four seconds of the full reply.
  EXPECT_GE(clock.elapsed(), KRSocket::kRoundTripWaits * kShortWaitMs - 50);
  EXPECT_LT(clock.elapsed(), 2500);
  EXPECT_TRUE(socket.HasLostLink());
  EXPECT_FALSE(socket.IsValid());
}

TEST_F(KRClientSocketTest, PushesThatKeepComingEndTheRoundTripAtTheSetDeadline) {
  options.silent = true;
  Ready();
  // Replaces the limit derived from the single wait. Pushes every 100 ms keep each wait of 300 ms
  // from running out, so the 700 ms are what ends the round trip.
  socket.SetRoundTripTimeout(700);
  // Atomic because the test's thread writes it while the pushing thread reads it.
  std::atomic<bool> pushing{true};
  std::thread pusher([&] {
    while (pushing) {
      server.Push({krappserver::TextRecord(7, "again")});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(socket.RoundTrip(Message(7, "x")));
  const qint64 elapsed = clock.elapsed();
  // The time is taken before the join, which may cost another 100 ms. The join comes before the
  // checks because the thread uses locals of this test, and a std::thread destroyed while joinable
  // ends the program.
  pushing = false;
  pusher.join();
  EXPECT_GE(elapsed, 650);
  EXPECT_LT(elapsed, 2000);
  EXPECT_TRUE(socket.HasLostLink());
}

struct QueueLimitCase {
  const char* name;
  int pushes;
  // One case has many messages of one byte, the other five of 16 << 20 bytes, 83,886,080 in all,
  // so that each reaches a different limit.
  int bytesEach;
};

// Past the count, or past the bytes that the queued messages cost.
const QueueLimitCase kQueueLimits[] = {
    {"Count", KRQueueBudget::kMaxMessages + 1, 1},
    {"Bytes", 5, 16 << 20},
};

class KRClientSocketQueueTest : public KRClientSocketTest, public ::testing::WithParamInterface<QueueLimitCase> {};

TEST_P(KRClientSocketQueueTest, PushesPastTheQueuesLimitsCloseTheLinkWithALogLine) {
  Ready();
  // Long enough for the large pushes to arrive, so that the limit ends the round trip and not a
  // wait that ran out.
  socket.SetWaitTimeout(5000);
  const QByteArray content(GetParam().bytesEach, 'z');
  for (int push = 0; push < GetParam().pushes; ++push)
    server.Push({krappserver::BinaryRecord(7, content)});
  EXPECT_FALSE(socket.RoundTrip(Message(7, "x")));
  EXPECT_TRUE(socket.HasLostLink());
  EXPECT_FALSE(socket.IsValid());
  // The message that goes past the limit may itself be in the queue already, hence the one more.
  EXPECT_LE(socket.QueuedCount(), KRQueueBudget::kMaxMessages + 1);
  // Exactly one line, however many frames are still on their way when the link closes.
  EXPECT_TRUE(LogLines().filter("past the limits").size() == 1) << LogLines().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Limits, KRClientSocketQueueTest, ::testing::ValuesIn(kQueueLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KRClientSocketTest, PushesWithinTheLimitsStayQueued) {
  Ready();
  for (int push = 0; push < 50; ++push)
    server.Push({krappserver::TextRecord(7, "kept")});
  ASSERT_EQ(FirstText(socket.RoundTrip(Message(7, "x"))), "x");
  EXPECT_EQ(socket.QueuedCount(), 50);
  EXPECT_FALSE(socket.HasLostLink());
}

TEST_F(KRClientSocketTest, AServerThatClosesTheLinkEndsTheRoundTripAtOnce) {
  // The handshake is not counted: the first message is still answered and the second closes the
  // link.
  options.closeAtRequest = 2;
  Ready();
  ASSERT_TRUE(socket.RoundTrip(Message(7, "first")));
  // Far longer than the round trip may take: it ends with the link, not the wait.
  socket.SetWaitTimeout(5000);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(socket.RoundTrip(Message(7, "second")));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(socket.IsValid());
  // On a link that has ended, a further round trip returns without a reply too.
  EXPECT_FALSE(socket.RoundTrip(Message(7, "third")));
}

// ------------------------------------------------------------------ bad frames

//! A frame of the server's for the request id with the given payload stream.
QByteArray ServerFrame(int32_t requestId, const QByteArray& stream) {
  KRFrameHeader header;
  header.requestId = requestId;
  return PackFrame(header, stream);
}

// The length is written as given and not taken from a payload, so a header can announce a negative
// size or more than follows. The returned array holds its own copy of the bytes.
QByteArray HeaderOnly(int32_t length, int32_t requestId, int32_t flags) {
  KRFrameHeader header;
  header.length = length;
  header.requestId = requestId;
  header.flags = flags;
  const auto bytes = header.Encode();
  return QByteArray(bytes.data(), KRFrameHeader::kSize);
}

struct BadFrameCase {
  const char* name;
  QByteArray raw;       //!< what the server sends for the first request (id 2)
  bool closeAfter;      //!< and then closes the link
  bool answered;        //!< the round trip still gets its reply
  const char* logged;   //!< a piece of the log line it leaves
};

class KRClientSocketBadFrameTest : public KRClientSocketTest,
                                   public ::testing::WithParamInterface<BadFrameCase> {};

TEST_P(KRClientSocketBadFrameTest, LosesOnlyWhatIsBad) {
  // This handshake uses up id 1 alone, so the test's request has id 2, the one that the prepared
  // frames answer.
  options.handshake = Handshake::EmptyReply;
  options.rawReplies.push_back(GetParam().raw);
  options.closeAfterRaw = GetParam().closeAfter;
  Ready();
  // No case waits for the wait to run out: the reply comes or the link ends.
  socket.SetWaitTimeout(5000);
  QElapsedTimer clock;
  clock.start();
  const KRNetworkResource reply = socket.RoundTrip(Message(7, "x"));
  EXPECT_EQ(static_cast<bool>(reply), GetParam().answered);
  if (GetParam().answered) {
    EXPECT_EQ(FirstText(reply), "good");
  }
  // Far under the wait of 5000 ms set above, so a case that passes did not just sit the wait out.
  EXPECT_LT(clock.elapsed(), 1000);
  // Nothing of the bad frame is left behind as a message, whether or not a reply came after it.
  EXPECT_EQ(socket.QueuedCount(), 0);
  EXPECT_TRUE(LogLines().filter(GetParam().logged).size() == 1) << LogLines().join("\n").toStdString();
}

// A well-formed reply to request 2: element id 1, kind 4, the text and the end. Placed behind a
// bad frame, it shows whether the client still finds the start of the next one.
QByteArray Good() { return ServerFrame(2, Int(1) + Int(4) + Text("good") + kEnd); }

// qCompress puts the expanded size in front of the stream as four bytes, highest first. They are
// overwritten here, so 1u << 30 becomes 40 00 00 00 over a stream that holds 500 bytes: the
// announced size must not be believed.
QByteArray ClaimingCompressed(quint32 claimed) {
  QByteArray payload = qCompress(QByteArray(500, 'a'));
  payload[0] = static_cast<char>(claimed >> 24);
  payload[1] = static_cast<char>(claimed >> 16);
  payload[2] = static_cast<char>(claimed >> 8);
  payload[3] = static_cast<char>(claimed);
  return HeaderOnly(static_cast<int32_t>(payload.size()), 2, KRFrameHeader::kCompressed) + payload;
}

// What decides is whether the length can be used. With a negative or too large one there is no
// telling where the next frame begins, so the link is given up and Good() is not read. Where the
// length is right and the payload is bad, that frame alone is dropped and Good() is the reply. In
// CompressedNotExpanding the prefix 0, 0, 1, 0 announces 256 bytes over four that are no zlib
// stream. TruncatedFrame delivers 10 of 100 bytes and then closes.
const BadFrameCase kBadFrameCases[] = {
    {"NegativeLength", HeaderOnly(-1, 2, 0) + Good(), false, false, "announced a frame of -1 bytes"},
    {"LengthOverTheLimit", HeaderOnly(kMaxFrameLength + 1, 2, 0) + Good(), false, false, "announced a frame of"},
    {"CompressedClaimingAGigabyte", ClaimingCompressed(1u << 30) + Good(), false, true, "compressed payload is invalid"},
    {"CompressedNotExpanding", HeaderOnly(8, 2, KRFrameHeader::kCompressed) + Bytes({0, 0, 1, 0, 1, 2, 3, 4}) + Good(),
     false, true, "compressed payload is invalid"},
    {"NegativeKind", ServerFrame(2, Int(1) + Int(-3) + kEnd) + Good(), false, true, "unknown kind"},
    {"TextCountBeyondThePayload", ServerFrame(2, Int(1) + Int(4) + Int(0x7FFFFFF0) + kEnd) + Good(), false, true,
     "text count"},
    {"TruncatedFrame", HeaderOnly(100, 2, 0) + QByteArray(10, 'a'), true, false, "closed inside a frame"},
};

INSTANTIATE_TEST_SUITE_P(Frames, KRClientSocketBadFrameTest, ::testing::ValuesIn(kBadFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the rest

TEST_F(KRClientSocketTest, SocketErrorOfCodeZeroAppendsOneLine) {
  // Codes 0 and 2 are Qt's refused connection and unknown host. They have fixed texts, so the one
  // passed in is not used; code 5 shows that other codes log the text they are given.
  socket.displayError(0, "ignored");
  socket.displayError(2, "ignored");
  socket.displayError(5, "Some other error");
  EXPECT_EQ(LogLines(), QStringList({"Client connection The connection was refused by the peer.",
                                     "Client connection Host not found", "Client connection Some other error"}));
}

TEST_F(KRClientSocketTest, AnOptionSetAgainReplacesTheEarlierValue) {
  socket.SetOption(XiString("Encrypt"), XiString("0"));
  socket.SetOption(XiString("Encrypt"), XiString("1"));
  EXPECT_EQ(socket.GetOption(XiString("Encrypt")), XiString("1"));
  // An option that was not set reads as an empty string.
  EXPECT_EQ(socket.GetOption(XiString("Other")), XiString());
}

TEST_F(KRClientSocketTest, TheServerProgramPrintsItsPortAndServes) {
  QProcess program;
  // Port 0 leaves the choice to the system, so parallel runs do not collide; the port then has to
  // be read from the program's output.
  program.start(KR_APPSERVER_PROGRAM, {"--port", "0", "--project", folder.path()});
  ASSERT_TRUE(program.waitForStarted(5000)) << program.errorString().toStdString();
  ASSERT_TRUE(program.waitForReadyRead(10000)) << "the server printed nothing";
  const QString line = QString::fromLatin1(program.readLine()).trimmed();
  const QRegularExpressionMatch match =
      QRegularExpression("^krappserver listening on 127\\.0\\.0\\.1:(\\d+)$").match(line);
  ASSERT_TRUE(match.hasMatch()) << line.toStdString();
  const auto port = static_cast<quint16>(match.captured(1).toUInt());
  // The server is now a process of its own, which may be slower to answer than the thread of the
  // other tests.
  socket.SetWaitTimeout(5000);
  EXPECT_TRUE(socket.ConnectToServer("127.0.0.1", port, "app", errors));
  // As a real server: a request it does not serve is answered with a 4711 text, not echoed.
  EXPECT_EQ(FirstText(socket.RoundTrip(Message(7, "hello"))), "The server does not serve request 7");
  // The hello gets its answer, which refuses nothing, not its own elements back.
  const KRNetworkResource answer = socket.RoundTrip(Message(4546, "Version 2012-1 build 828a"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetRoot()->ChildCount(), 0);
  // Waits for the process to end before the temporary folder it serves is removed. If an ASSERT
  // above leaves the test early, QProcess's destructor kills the program instead.
  program.kill();
  program.waitForFinished(5000);
}

} // namespace

}  // namespace krclientsockettest
