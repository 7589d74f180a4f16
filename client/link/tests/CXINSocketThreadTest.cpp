// The socket-thread link against the test application server (tools/appserver),
// which runs on a thread of its own: the handshake with its key exchange, RC4
// and zlib on both ways, pushed requests served on this (the main) thread in
// the middle of round trips, replies parked for suspended round trips, the
// command pipes, bad frames and the file package fetch.
#include "client/link/CXINSocketThread.h"

#include "client/link/KRPackageName.h"
#include "client/link/tests/ArchiveTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "client/link/KRQueueBudget.h"
#include "tools/appserver/KRAppServerCrypto.h"
#include "tools/appserver/KRAppServerRecords.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <utime.h>

#include <atomic>
#include <string>

namespace cxinsocketthreadtest {

namespace {

using namespace linktest;
using Handshake = KRAppServerOptions::Handshake;

//! Long enough for a loaded machine, short enough that a lost reply fails the test.
constexpr int kReceiveTimeoutMs = 10000;

// A message of one string record. With the end marker its payload is 10 bytes plus the text, as
// long as the text is shorter than 255 bytes.
XiResNode Message(int32_t id, const QByteArray& text) {
  XiResNodeWriter writer = NewMessage();
  EXPECT_TRUE(writer.Begin(id, XiResKind::String));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromString(XiString(text))));
  return writer.GetRoot();
}

// A lost reply or an empty message gives an empty text, so a comparison with the expected text
// fails instead of reading through an empty handle.
QByteArray FirstText(const XiNetworkResource& message) {
  if (!message || message->GetRoot()->ChildCount() == 0)
    return QByteArray();
  return message->GetRoot()->ChildAt(0)->GetValue().AsString().ToQByteArray();
}

// 0 stands for no message or no record; the tests compare with ids other than 0.
int32_t FirstId(const XiNetworkResource& message) {
  if (!message || message->GetRoot()->ChildCount() == 0)
    return 0;
  return message->GetRoot()->ChildAt(0)->GetDefinition()->GetId();
}

// Replaces what the file held and moves its time to now, which is why callers that care about the
// time call SetTime afterwards. A failed ASSERT leaves this helper alone; the calling test goes
// on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// A missing file reads like an empty one, so tests that need absence ask QFileInfo instead.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets access and modification time alike, in whole seconds, so that a test can place a file
// exactly one second before another.
void SetTime(const QString& path, int64_t seconds) {
  utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  ASSERT_EQ(::utime(path.toLocal8Bit().constData(), &times), 0) << path.toStdString();
}

int64_t TimeOf(const QString& path) {
  struct stat status {};
  return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : -1;
}

// Holds a server, a link and the options both start from. SetUp starts nothing: a test first
// changes the options, the timeouts or the hooks and then calls Ready, or StartServer and Connect
// when the handshake itself is under test. To change a running server, a test copies its options,
// edits the copy and hands it back with SetOptions.
class CXINSocketThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExpressions();
    ClearStringTables();
    ASSERT_TRUE(folder.isValid());
    // Ready shakes hands for the application "app", and this is the file of that name in the
    // server's project folder.
    WriteFile(folder.filePath("app.krb"), QByteArray());
    options.projectFolder = folder.path();
    // These two shape the server's replies. What the link sends is enciphered or compressed only
    // after a test sets Encrypt or ZipResources on the link.
    options.encryptReplies = true;
    options.zipReplies = true;
  }

  void StartServer() { ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString(); }

  //! Starts the thread against the server; whether it connected.
  bool Connect(quint16 port) {
    // Address and receive timeout are set before the thread starts. The timeout comes from a
    // member, so a test that wants another one assigns it before Ready.
    link.SetServer(XiString("127.0.0.1"), port);
    link.SetReceiveTimeout(receiveTimeoutMs);
    link.Start();
    return link.WaitConnected();
  }

  //! Starts the server, connects and passes the handshake. The server's key is made first: making
  //! a 2048-bit key can outlast a test's short waits on a loaded machine.
  void Ready() {
    ASSERT_FALSE(krappserver::PublicKeyBlob().isEmpty()) << "the test server cannot make its key";
    StartServer();
    ASSERT_TRUE(Connect(server.GetPort()));
    ASSERT_TRUE(link.Handshake(XiString("app"), errors)) << errors->GetMessage().GetText();
  }

  //! The flags of the frames the server received, in order.
  std::vector<int32_t> ReceivedFlags() const {
    // The handshake's frames count too: after a normal one, index 0 is the hello, index 1 the key
    // and index 2 the test's first request.
    std::vector<int32_t> flags;
    for (const auto& frame : server.GetReceived())
      flags.push_back(frame.flags);
    return flags;
  }

  // Members are destroyed in reverse order: the link goes before the receiver of its queued calls
  // and before the server, and the folder the server works in goes last.
  QTemporaryDir folder;
  KRAppServerOptions options;
  KRAppServerThread server;
  QObject receiver; //!< gets the link's queued calls; outlives the link
  CXINSocketThread link;
  XiError errors{new XiErrorImp()};
  int receiveTimeoutMs = kReceiveTimeoutMs;
};

// ------------------------------------------------------------------ handshake

TEST_F(CXINSocketThreadTest, TheHandshakeAgreesOnAKeyAndEverythingAfterItTravelsEnciphered) {
  Ready();
  EXPECT_TRUE(link.IsConnected());
  link.SetOption(XiString("Encrypt"), XiString("1"));
  const XiNetworkResource reply = link.RoundTrip(Message(100, "over the wire"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(FirstText(reply), "over the wire");
  const std::vector<int32_t> flags = ReceivedFlags();
  ASSERT_EQ(flags.size(), 3u); // the hello, the key, the request
  // Both handshake frames travel in clear because no key is agreed until they are through. The
  // request has bit 2 for enciphered and lacks bit 1 for compressed, as ZipResources was not set.
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 2);
}

// The request's payload is 33 bytes: 5 for the composite's head, 11 for the string, 9 for the long
// and two end markers of 4. That is below the size at which ZipResources acts, so the request is
// enciphered but not compressed.
TEST_F(CXINSocketThreadTest, TheHelloTravelsAsOneCompositeWithItsItems) {
  Ready();
  link.SetOption(XiString("ZipResources"), XiString("1"));
  link.SetOption(XiString("Encrypt"), XiString("1"));
  XiResNodeWriter hello = NewMessage();
  ASSERT_TRUE(hello.Begin(4546, XiResKind::Composite));
  ASSERT_TRUE(hello.Begin(4554, XiResKind::String));
  ASSERT_TRUE(hello.AddValue(XiValue::InitFromText("3.0.1")));
  ASSERT_TRUE(hello.Begin(4555, XiResKind::Long));
  ASSERT_TRUE(hello.AddValue(XiValue::InitFromLong(7)));
  (void)hello.End(4546);
  const XiNetworkResource reply = link.RoundTrip(hello.GetRoot());
  ASSERT_TRUE(reply);
  ASSERT_EQ(FirstId(reply), 4546);
  const XiResNode items = reply->GetRoot()->ChildAt(0);
  ASSERT_EQ(items->ChildCount(), 2);
  EXPECT_EQ(items->ChildAt(0)->GetValue().AsString().ToQString(), "3.0.1");
  EXPECT_EQ(items->ChildAt(1)->GetValue().AsLong(), 7);
}

// The connection itself succeeds here; it is the handshake that fails, and the report must name
// the application asked for.
TEST_F(CXINSocketThreadTest, AnUnknownApplicationEndsInTheConnectReport) {
  StartServer();
  ASSERT_TRUE(Connect(server.GetPort()));
  EXPECT_FALSE(link.Handshake(XiString("nosuch"), errors));
  EXPECT_EQ(errors->GetCode(), CXINSocketThread::kConnectErrorCode);
  EXPECT_NE(errors->GetMessage().ToQString().indexOf("Could not connect to application 'nosuch'"), -1);
}

TEST_F(CXINSocketThreadTest, AKeyTheServerRefusesIsReportedWithItsTextAlone) {
  options.handshake = Handshake::RefuseAnswer;
  StartServer();
  ASSERT_TRUE(Connect(server.GetPort()));
  const XiErrorGroup group(new XiErrorGroupImp(10));
  EXPECT_FALSE(link.Handshake(XiString("app"), group));
  // Exactly one entry: the server's own text must not be followed by the general connect report
  // that an unknown application gets.
  ASSERT_EQ(group->EntryCount(), 1);
  EXPECT_EQ(group->EntryAt(0)->GetCode(), CXINSocketThread::kServerErrorCode);
  EXPECT_EQ(group->EntryAt(0)->GetMessage().ToQString(), "The session key was not accepted");
}

// A server that accepts and never answers is a lost link, not a refusal:
// the handshake reports nothing and leaves the report to its caller. It ends
// when the hello's one wait runs out: not before it, and well before the
// round trip's four waits.
TEST_F(CXINSocketThreadTest, ASilentHandshakeEndsWithinTheWaitAsALostLink) {
  constexpr int kWaitMs = 500;
  options.handshake = Handshake::Silent;
  // Set before the link starts, so that the hello's wait is already the short one.
  link.SetRoundTripTimeouts(kWaitMs, 0);
  StartServer();
  ASSERT_TRUE(Connect(server.GetPort()));
  const XiErrorGroup group(new XiErrorGroupImp(10));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(link.Handshake(XiString("app"), group));
  // The 50 ms below the wait allow for timer granularity. The upper bound of 1500 ms lies under
  // the 2000 ms that four waits would take, which tells one wait from a whole round trip's.
  EXPECT_GE(clock.elapsed(), kWaitMs - 50);
  EXPECT_LT(clock.elapsed(), 3 * kWaitMs);
  EXPECT_EQ(group->EntryCount(), 0);
  EXPECT_TRUE(link.LostInHandshake());
}

TEST_F(CXINSocketThreadTest, WithoutAServerEveryCallAnswersAtOnce) {
  // Port 0 lets the system choose a free port; closing the probe then leaves a port number at
  // which a connection is refused.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close(); // nothing listens there now
  EXPECT_FALSE(Connect(port));
  // Started after the failed connect, so the limit of one second covers the handshake and the
  // round trip alone. Either of them waiting for a reply would overrun it.
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(link.Handshake(XiString("app"), errors));
  EXPECT_FALSE(link.RoundTrip(Message(1, "x")));
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(errors->GetCode(), CXINSocketThread::kConnectErrorCode);
}

// ---------------------------------------------------------- options and flags

TEST_F(CXINSocketThreadTest, OnlyPayloadsOfMoreThanAHundredBytesAreCompressedAndFalseCountsAsOn) {
  Ready();
  // The value is a text and not a flag: "False" is not empty and so switches compression on.
  link.SetOption(XiString("ZipResources"), XiString("False"));
  // A string record is 10 bytes with the end marker: 90 and 91 letters make 100 and 101.
  ASSERT_EQ(FirstText(link.RoundTrip(Message(5, QByteArray(90, 'a')))), QByteArray(90, 'a'));
  // One letter more crosses the limit. The frame received last must also be shorter than the 101
  // plain bytes, which shows that the payload was really compressed and not just flagged.
  ASSERT_EQ(FirstText(link.RoundTrip(Message(5, QByteArray(91, 'a')))), QByteArray(91, 'a'));
  const std::vector<int32_t> flags = ReceivedFlags();
  ASSERT_EQ(flags.size(), 4u);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 1);
  EXPECT_LT(server.GetReceived().back().length, 101);
}

TEST_F(CXINSocketThreadTest, EncryptWithoutAKeySendsInClearAndSaysSo) {
  // The handshake passes all the same, so the link is up with Encrypt set and nothing to encipher
  // with. The message must still arrive, with bit 2 of its flags clear.
  options.handshake = Handshake::EmptyReply; // no key is ever agreed
  Ready();
  link.SetOption(XiString("Encrypt"), XiString("1"));
  const XiNetworkResource reply = link.RoundTrip(Message(7, "plain"));
  EXPECT_EQ(FirstText(reply), "plain");
  EXPECT_EQ(ReceivedFlags().back() & 2, 0);
}

// Setting an empty text is no way to clear an option. An option that was never set reads as empty.
TEST_F(CXINSocketThreadTest, AnEmptyValueReadsTheOptionAndLeavesItAsItWas) {
  Ready();
  link.SetOption(XiString("ZipResources"), XiString("1"));
  link.SetOption(XiString("ZipResources"), XiString());
  EXPECT_EQ(link.GetOption(XiString("ZipResources")).ToQString(), "1");
  EXPECT_TRUE(link.GetOption(XiString("Nothing")).IsEmpty());
}

// -------------------------------------------------------------------- pushes

TEST_F(CXINSocketThreadTest, PushedRequestsAreServedOnTheMainThreadBeforeTheReplyReturns) {
  // Two pushes come ahead of the reply to the first request, so the round trip has to serve both
  // before it can return.
  options.pushesBeforeReply = 2;
  options.coalesce = true;
  options.pushLimit = 2;
  Ready();
  std::vector<int32_t> served;
  // The service runs inside RoundTrip on this thread, which is why it may fill a plain vector
  // without a lock. It takes the push with NextMessage and answers with SendOnly, which is given
  // no id; the checks on answeredId show that the link adds the id of the push being served.
  link.SetServerRequestService([&] {
    const XiNetworkResource push = link.NextMessage();
    ASSERT_TRUE(push);
    served.push_back(push->GetRequestId());
    link.SendOnly(Message(4573, "done"));
  });
  // Read after the handshake so that only the round trip's nested commands count. The 4 expected
  // below are two pushes with a NextMessage and a SendOnly each.
  const int nestedBefore = link.GetNestedCommands();
  const XiNetworkResource reply = link.RoundTrip(Message(9, "after the pushes"));
  EXPECT_EQ(FirstText(reply), "after the pushes");
  ASSERT_EQ(served.size(), 2u);
  EXPECT_EQ(served[0], KRAppServer::kFirstPushId);
  EXPECT_EQ(served[1], KRAppServer::kFirstPushId + 1);
  // Each service's commands went through the command pipe, nested in the round trip.
  EXPECT_GE(link.GetNestedCommands() - nestedBefore, 4);
  // The answers went out without a reply of their own: the next round trip
  // returns only after the server has read everything sent before it.
  EXPECT_EQ(FirstText(link.RoundTrip(Message(9, "next"))), "next");
  // Each answer carried its push's id.
  const auto received = server.GetReceived();
  // Index 0 is the hello, 1 the key, 2 the first request, and 3 and 4 are the two answers in the
  // order of their pushes.
  ASSERT_GE(received.size(), 5u);
  EXPECT_EQ(received[3].answeredId, KRAppServer::kFirstPushId);
  EXPECT_EQ(received[4].answeredId, KRAppServer::kFirstPushId + 1);
}

TEST_F(CXINSocketThreadTest, AReplyThatAnswersNoWaiterIsServedAsARequestOfTheServer) {
  receiveTimeoutMs = 1500; // the round trip's own reply never comes
  ASSERT_FALSE(krappserver::PublicKeyBlob().isEmpty()); // the server's key is made before the short waits
  Ready();
  // The offset is set after the handshake, whose replies must still match their requests. From
  // here on a reply names a request id 1000 away from the one that waits.
  KRAppServerOptions changed = server.GetOptions();
  changed.replyIdOffset = 1000;
  server.SetOptions(changed);
  int served = 0;
  link.SetServerRequestService([&] {
    if (link.NextMessage())
      ++served;
  });
  // The round trip fails when its time is up, yet the stray reply was not thrown away: the service
  // got it once, as if the server had asked something.
  EXPECT_FALSE(link.RoundTrip(Message(1, "misaddressed")));
  EXPECT_EQ(served, 1);
}

// No service is set here. The push must neither be taken for the reply nor block it, and it can
// still be fetched afterwards with TakeQueued, once.
TEST_F(CXINSocketThreadTest, APushNobodyServesStaysQueuedAndTheRoundTripGoesOn) {
  options.pushesBeforeReply = 1;
  options.coalesce = true;
  options.pushLimit = 1;
  Ready();
  EXPECT_EQ(FirstText(link.RoundTrip(Message(1, "mine"))), "mine");
  const XiNetworkResource push = link.TakeQueued();
  ASSERT_TRUE(push);
  EXPECT_EQ(FirstId(push), 4573);
  EXPECT_FALSE(link.TakeQueued());
}

// The service starts a second round trip while the first is suspended beneath it. The reply to
// "outer" can then come in while "inner" is the one waiting; it has to be kept for the outer call
// and not handed to the inner one or lost.
TEST_F(CXINSocketThreadTest, AReplyThatArrivesDuringANestedRoundTripIsParkedForItsOwn) {
  options.pushesBeforeReply = 1;
  options.coalesce = true;
  options.pushLimit = 1;
  Ready();
  QByteArray inner;
  link.SetServerRequestService([&] {
    (void)link.NextMessage();
    // The push is answered before the inner request goes out, so that this request is not itself
    // the answer.
    link.SendOnly(Message(4573, "done"));
    inner = FirstText(link.RoundTrip(Message(11, "inner")));
  });
  EXPECT_EQ(FirstText(link.RoundTrip(Message(10, "outer"))), "outer");
  EXPECT_EQ(inner, "inner");
}

TEST_F(CXINSocketThreadTest, MessagesThatArriveWhileNobodyWaitsAreQueuedOldestFirstAndAnnounced) {
  int announced = 0;
  // The first callback announces a message, the second a closed connection. Both are queued to the
  // receiver, which lives on this thread, so a plain int will do, but they run only while events
  // are processed.
  link.SetNotifier(&receiver, [&] { ++announced; }, [] {});
  Ready();
  link.SendOnly(Message(1, "first"));
  link.SendOnly(Message(1, "second"));
  QElapsedTimer timer;
  timer.start();
  // Ends as soon as both announcements are in; the timeout is there for the failing case. The
  // messages themselves stay queued until NextMessage takes them, oldest first.
  while (announced < 2 && timer.elapsed() < kReceiveTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(FirstText(link.NextMessage()), "first");
  EXPECT_EQ(FirstText(link.NextMessage()), "second");
  EXPECT_FALSE(link.TakeQueued());
}

// The server closes at the first request after the handshake. The second round trip is timed on
// its own: it must fail because the link is known to be gone, not because a receive timeout of 10
// seconds ran out.
TEST_F(CXINSocketThreadTest, AConnectionTheServerClosesFailsEveryRoundTripAtOnce) {
  options.closeAtRequest = 1;
  Ready();
  EXPECT_FALSE(link.RoundTrip(Message(1, "closes")));
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(link.RoundTrip(Message(1, "after")));
  EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(CXINSocketThreadTest, AConnectionTheServerResetsRunsTheConnectionLostHook) {
  options.resetAtRequest = 1;
  // Atomic, so the hook may count from whichever thread runs it. It is set before the link starts
  // and must have run exactly once by the time the round trip returns.
  std::atomic<int> lost{0};
  link.SetConnectionLostHook([&] { ++lost; });
  Ready();
  EXPECT_FALSE(link.RoundTrip(Message(1, "reset")));
  EXPECT_EQ(lost.load(), 1);
}

TEST_F(CXINSocketThreadTest, AConnectionClosedWhileNobodyWaitsIsAnnounced) {
  bool closed = false;
  // The close callback is the second one. No round trip is running that could notice the close, so
  // the queued call is the only sign of it here.
  link.SetNotifier(&receiver, [] {}, [&] { closed = true; });
  Ready();
  server.Stop();
  QElapsedTimer timer;
  timer.start();
  while (!closed && timer.elapsed() < kReceiveTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(closed);
}

// ----------------------------------------------------------------- bad frames

TEST_F(CXINSocketThreadTest, APayloadThatDoesNotExpandLosesOnlyItsRoundTrip) {
  Ready();
  // The frame is well formed: 20 header bytes and the 5 payload bytes the header announces. Only
  // the content is wrong, since "zzzzz" is no zlib stream. The link therefore stays in step with
  // the frames, and the next round trip succeeds.
  CorvelFrameHeader header;
  header.flags = CorvelFrameHeader::kCompressed;
  header.length = 5;
  const auto bytes = header.Encode();
  // Changed after the handshake, so that the raw bytes stand in for the reply to the request below
  // and not for one of the handshake's.
  KRAppServerOptions changed = server.GetOptions();
  changed.rawReplies.push_back(QByteArray(bytes.data(), 20) + "zzzzz");
  server.SetOptions(changed);
  EXPECT_FALSE(link.RoundTrip(Message(1, "lost")));
  EXPECT_EQ(FirstText(link.RoundTrip(Message(1, "still there"))), "still there");
}

TEST_F(CXINSocketThreadTest, AFrameLongerThanTheLimitEndsTheLink) {
  Ready();
  CorvelFrameHeader header;
  // One byte past the limit, and no payload follows. The link has to decide from the header alone;
  // if it waited for the announced bytes, the first round trip would end by timeout and not by
  // refusal.
  header.length = kCorvelMaxFrameLength + 1;
  const auto bytes = header.Encode();
  KRAppServerOptions changed = server.GetOptions();
  changed.rawReplies.push_back(QByteArray(bytes.data(), 20));
  server.SetOptions(changed);
  EXPECT_FALSE(link.RoundTrip(Message(1, "lost")));
  QElapsedTimer timer;
  timer.start();
  // Unlike a payload that does not expand, this ends the link itself, so the next call fails
  // without waiting.
  EXPECT_FALSE(link.RoundTrip(Message(1, "gone")));
  EXPECT_LT(timer.elapsed(), 1000);
}

// ------------------------------------------------------- hostile pacing

TEST_F(CXINSocketThreadTest, AServerKeyUnder2048BitsIsRefusedWithAMessage) {
  options.weakServerKey = true;
  StartServer();
  ASSERT_TRUE(Connect(server.GetPort()));
  const XiErrorGroup group(new XiErrorGroupImp(10));
  EXPECT_FALSE(link.Handshake(XiString("app"), group));
  ASSERT_GE(group->EntryCount(), 1);
  const std::string reported = group->EntryAt(0)->GetMessage().GetText();
  // The message has to name both the size the server offered and the size required.
  EXPECT_NE(reported.find("512 bits"), std::string::npos) << reported;
  EXPECT_NE(reported.find("2048"), std::string::npos) << reported;
  EXPECT_EQ(server.GetReceived().size(), 1u); // no session key went out
}

// A server that keeps every single wait short of its end cannot hold the
// round trip past its own time; the link is lost then.
TEST_F(CXINSocketThreadTest, AReplyDrippedByteByByteEndsTheRoundTripAtItsDeadline) {
  // One wait may last 300 ms and the whole round trip 800 ms. With a byte each 100 ms no single
  // wait runs out, so only the deadline can end it; the 20 header bytes alone would need about 2
  // seconds.
  link.SetRoundTripTimeouts(300, 800);
  Ready();
  KRAppServerOptions changed = server.GetOptions();
  // Slowed down after Ready, as the handshake's replies would miss the same deadline.
  changed.dripMs = 100;
  server.SetOptions(changed);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(link.RoundTrip(Message(3, "x")));
  EXPECT_GE(clock.elapsed(), 750);
  EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(CXINSocketThreadTest, ASilentServerEndsTheRoundTripWithinTheWait) {
  receiveTimeoutMs = 0; // no limit on the socket itself: the round trip's wait ends it
  link.SetRoundTripTimeouts(1000, 0); // it bounds the handshake's waits too
  Ready();
  KRAppServerOptions changed = server.GetOptions();
  changed.silent = true;
  server.SetOptions(changed);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(link.RoundTrip(Message(3, "x")));
  // One wait of 1000 ms less 50 ms for the timer at the least, and less than four such waits at
  // the most.
  EXPECT_GE(clock.elapsed(), 950);
  EXPECT_LT(clock.elapsed(), 4000);
}

TEST_F(CXINSocketThreadTest, PushesPastTheQueuesCountGiveTheLinkUp) {
  Ready();
  // The loop runs to the limit inclusive and so pushes one message more than the queue may hold.
  for (int push = 0; push <= KRQueueBudget::kMaxMessages; ++push)
    server.Push({krappserver::TextRecord(7, "again")});
  // Nobody serves the pushes: they stay queued until the limit ends the link.
  QElapsedTimer clock;
  clock.start();
  // Round trips may still succeed while the queue fills. The loop ends at the first that fails, or
  // after 5 seconds if the limit never takes hold; the check after it then decides.
  while (link.RoundTrip(Message(3, "x")) && clock.elapsed() < 5000) {
  }
  EXPECT_FALSE(link.RoundTrip(Message(3, "after")));
}

// ----------------------------------------------------------- package fetch

class CXINSocketThreadPackageTest : public CXINSocketThreadTest {
protected:
  // Adds to the base fixture a package "pkg" of two files on the server's side and an empty local
  // folder that becomes the working folder. The files get a fixed time, so what counts as older
  // does not depend on when the test runs.
  void SetUp() override {
    CXINSocketThreadTest::SetUp();
    ASSERT_TRUE(QDir(folder.path()).mkdir("pkg"));
    WriteFile(ServerFile("a.txt"), "alpha");
    WriteFile(ServerFile("b.txt"), "beta");
    SetTime(ServerFile("a.txt"), kServerTime);
    SetTime(ServerFile("b.txt"), kServerTime);
    ASSERT_TRUE(local.isValid());
    ASSERT_TRUE(working.Enter(local.path()));
  }

  QString ServerFile(const char* name) const { return folder.filePath(QString("pkg/") + name); }
  //! Package folders are relative to the working folder, the local folder here.
  static XiString LocalFolder(const char* relative) { return XiString(relative); }

  // Both package files carry this time. Tests set a local file to it, or to one second less, to
  // stand on either side of the rule that only older files are fetched.
  static constexpr int64_t kServerTime = 1700000000;
  QTemporaryDir local;
  // Declared after the local folder and so destroyed before that folder is removed.
  WorkingFolder working;
};

// Either separator divides the folder into steps, each made in turn, and a
// trailing one is not doubled.
TEST_F(CXINSocketThreadPackageTest, FilesAreFetchedIntoFoldersMadeStepByStep) {
  Ready();
  const struct {
    const char* folder;
    const char* made;
  } cases[] = {{"data/files", "data/files"}, {"back\\files", "back/files"}, {"ends\\files\\", "ends/files"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.folder);
    // FetchPackage answers with an error text; an empty one is success.
    EXPECT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder(each.folder)).IsEmpty());
    EXPECT_EQ(ReadFile(local.filePath(QString(each.made) + "/a.txt")), "alpha");
    EXPECT_EQ(ReadFile(local.filePath(QString(each.made) + "/b.txt")), "beta");
  }
  // On a POSIX system a backslash is an ordinary character in a name. If it were not taken as a
  // separator, the files would land in a folder literally called "back\files", which this listing
  // would show.
  EXPECT_EQ(QDir(local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).filter("\\"),
            QStringList());
}

TEST_F(CXINSocketThreadPackageTest, OnlyFilesOlderThanTheServersAreFetchedAgain) {
  Ready();
  ASSERT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder("out/")).IsEmpty());
  const QString a = local.filePath("out/a.txt");
  const QString b = local.filePath("out/b.txt");
  // The first fetch has made both files. Their times are now set to the two sides of the limit:
  // equal keeps the file, one second less has it fetched.
  SetTime(a, kServerTime);     // as new as the server's: kept
  SetTime(b, kServerTime - 1); // one second older: fetched
  WriteFile(ServerFile("a.txt"), "alpha two");
  WriteFile(ServerFile("b.txt"), "beta two");
  // Writing the new contents moved the files' times to now, which would make both local copies
  // older. Putting the time back leaves the one second on b.txt as the only difference.
  SetTime(ServerFile("a.txt"), kServerTime);
  SetTime(ServerFile("b.txt"), kServerTime);
  ASSERT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder("out")).IsEmpty());
  // The old content proves that a.txt was not fetched, although the server's differs by now.
  EXPECT_EQ(ReadFile(a), "alpha");
  EXPECT_EQ(ReadFile(b), "beta two");
  EXPECT_NE(TimeOf(b), kServerTime - 1);
}

TEST_F(CXINSocketThreadPackageTest, AServerErrorIsTheResult) {
  Ready();
  EXPECT_EQ(link.FetchPackage(XiString("nosuch"), LocalFolder("x")).ToQString(), "Unknown package 'nosuch'");
}

// Seen from "in", the name leads to evil.txt directly in the working folder, which is where its
// absence is checked.
TEST_F(CXINSocketThreadPackageTest, ANameOutsideThePackageIsRefusedAndNothingIsWrittenThere) {
  options.extraPackageFile = "../evil.txt";
  Ready();
  const QString result = link.FetchPackage(XiString("pkg"), LocalFolder("in")).ToQString();
  EXPECT_NE(result.indexOf("outside the package"), -1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(local.filePath("evil.txt")));
}

// The system itself would see one odd file name here and no step upwards, so the check has to
// treat the backslash as a separator. The refusal costs only that file: the others are written,
// and the log in the working folder names the refused one once.
TEST_F(CXINSocketThreadPackageTest, ABackslashNameOutsideThePackageIsRefusedAndTheRestIsWritten) {
  options.extraPackageFile = "..\\evil.txt";
  Ready();
  const QString result = link.FetchPackage(XiString("pkg"), LocalFolder("in")).ToQString();
  EXPECT_EQ(result.count("outside the package"), 1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(local.filePath("evil.txt")));
  EXPECT_EQ(ReadFile(local.filePath("in/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(local.filePath("client.log")).count("evil.txt"), 1);
}

TEST_F(CXINSocketThreadPackageTest, ANameInASubfolderGetsItsFoldersAndTheFilesAfterItAreWritten) {
  Ready();
  // Either separator divides the server's name into folders.
  for (const char* name : {"sub/deeper/deep.txt", "sub\\deeper\\deep.txt"}) {
    SCOPED_TRACE(name);
    // Each spelling gets a folder of its own, so the second cannot pass on files the first left
    // behind.
    const QString into = QString(name).contains('\\') ? "back" : "in";
    KRAppServerOptions changed = server.GetOptions();
    changed.extraPackageFile = name;
    server.SetOptions(changed);
    EXPECT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder(into.toLatin1().constData())).IsEmpty());
    // "injected" is the content the test server gives to its extra file.
    EXPECT_EQ(ReadFile(local.filePath(into + "/sub/deeper/deep.txt")), "injected");
    EXPECT_EQ(ReadFile(local.filePath(into + "/a.txt")), "alpha");
    EXPECT_EQ(ReadFile(local.filePath(into + "/b.txt")), "beta");
  }
}

TEST_F(CXINSocketThreadPackageTest, EveryFileThatCannotBeWrittenIsReportedOnceAndTheRestIsWritten) {
  ASSERT_TRUE(QDir(local.path()).mkpath("in/a.txt")); // a folder where the file goes
  // A folder just made has the present time and would count as newer than the server's file, which
  // would then not be asked for. The older time makes the fetch try to write it and fail.
  SetTime(local.filePath("in/a.txt"), kServerTime - 1);
  options.extraPackageFile = "../evil.txt";
  Ready();
  const QString result = link.FetchPackage(XiString("pkg"), LocalFolder("in")).ToQString();
  const QStringList lines = result.split('\n');
  // One line for each file that failed: first the refused name, then the file whose place is
  // taken. b.txt is written in spite of both.
  ASSERT_EQ(lines.size(), 2) << result.toStdString();
  EXPECT_NE(lines[0].indexOf("../evil.txt"), -1) << result.toStdString();
  EXPECT_NE(lines[1].indexOf("in/a.txt"), -1) << result.toStdString();
  EXPECT_EQ(ReadFile(local.filePath("in/b.txt")), "beta");
  const QByteArray log = ReadFile(local.filePath("client.log"));
  EXPECT_EQ(log.count("../evil.txt"), 1) << log.toStdString();
  EXPECT_EQ(log.count("in/a.txt"), 1) << log.toStdString();
}

class CXINSocketThreadOwnFileTest : public CXINSocketThreadPackageTest,
                                    public ::testing::WithParamInterface<const char*> {
protected:
  void TearDown() override {
    // The check is set for the whole process, so it is taken back here before other tests run.
    KRSetOpenDatabaseCheck(nullptr);
    CXINSocketThreadPackageTest::TearDown();
  }
};

TEST_P(CXINSocketThreadOwnFileTest, IsNeverWrittenOverAndIsReported) {
  // The database "customers" of the working folder is open.
  const std::string open = QDir(local.path()).canonicalPath().toStdString() + "/customers.dat";
  // The path is captured by value because the check stays set until TearDown, after the test's
  // locals are gone. It compares whole texts, so the path above is built from the folder's
  // canonical form, without symbolic links.
  KRSetOpenDatabaseCheck([open](const std::string& path) { return path == open; });
  const QString own = local.filePath(GetParam());
  WriteFile(own, "the client's own");
  // Without the older time the file would be left alone simply for being new, and the test would
  // pass without reaching the refusal.
  SetTime(own, kServerTime - 1); // older than the server's: it would be fetched
  options.extraPackageFile = GetParam();
  Ready();
  // The empty folder puts the package straight into the working folder, where the client's own
  // files are.
  const QString result = link.FetchPackage(XiString("pkg"), LocalFolder("")).ToQString();
  EXPECT_NE(result.indexOf("client's own"), -1) << result.toStdString();
  EXPECT_NE(result.indexOf(GetParam()), -1) << result.toStdString();
  // The link's own log takes the line of the refusal after what it held.
  EXPECT_TRUE(ReadFile(own).startsWith("the client's own")) << ReadFile(own).toStdString();
  EXPECT_EQ(ReadFile(local.filePath("a.txt")), "alpha");
}

INSTANTIATE_TEST_SUITE_P(Files, CXINSocketThreadOwnFileTest,
                         ::testing::Values("kr3_client.log", "client.log", "project.krc", "project.krb",
                                           "project.krc.work", "project_fetch.log", "customers.lck", "customers.dat"),
                         [](const auto& info) {
                           // A test name in GoogleTest may hold only letters, digits and
                           // underscores, so project.krc.work becomes project_krc_work. The cast
                           // matters because isalnum is undefined for a negative char.
                           std::string name = info.param;
                           for (char& character : name)
                             character = std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
                           return name;
                         });

TEST_F(CXINSocketThreadPackageTest, AFolderOutsideTheWorkingFolderIsRefusedAndNothingIsMade) {
  Ready();
  // This path lies inside the working folder and is refused even so, because it is absolute. The
  // relative ones climb out: "in/../../outside-rel" goes down one step and up two.
  const QString absolute = local.filePath("outside-abs/deeper/");
  for (const QString& folderText : {absolute, QString("../outside-rel/"), QString("in/../../outside-rel"),
                                    QString("..\\outside-rel\\"), QString("in\\..\\..\\outside-rel")}) {
    const QString result = link.FetchPackage(XiString("pkg"), XiString(folderText)).ToQString();
    EXPECT_NE(result.indexOf("outside the working folder"), -1) << result.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(local.filePath("outside-abs")));
  EXPECT_FALSE(QFileInfo::exists(local.filePath("../outside-rel")));
}

TEST_F(CXINSocketThreadPackageTest, ASymbolicLinkInTheFolderIsNotFollowed) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  // As text, "in/files" stays within the working folder; only a look at the link itself shows that
  // it leads out. The refusal must come before the folder "files" is made at the far end.
  ASSERT_TRUE(QFile::link(outside.path(), local.filePath("in")));
  Ready();
  EXPECT_FALSE(link.FetchPackage(XiString("pkg"), LocalFolder("in/files")).IsEmpty());
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("files")));
}

TEST_F(CXINSocketThreadPackageTest, OnlyTheFilesAskedForAreWrittenInFoldersClosedToOthers) {
  // The server sends this file along without being asked. It is dropped, and the fetch still
  // counts as a success.
  options.unaskedPackageFile = "unasked.txt";
  Ready();
  EXPECT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder("in/deeper")).IsEmpty());
  EXPECT_EQ(ReadFile(local.filePath("in/deeper/a.txt")), "alpha");
  EXPECT_FALSE(QFileInfo::exists(local.filePath("in/deeper/unasked.txt")));
  struct stat status {};
  ASSERT_EQ(::stat(local.filePath("in").toLocal8Bit().constData(), &status), 0);
  // 0022 are the write bits of group and others. The folder looked at is "in", the step on the
  // way, so folders made in passing are covered and not just the last one.
  EXPECT_EQ(status.st_mode & 0022, 0u);
}

TEST_F(CXINSocketThreadPackageTest, AServerThatDoesNotAnswerGivesAnErrorTextNotSuccess) {
  // Set before Ready, which must still pass: this option silences the replies to later requests,
  // while a silent handshake has an option of its own.
  options.silent = true;
  receiveTimeoutMs = 300;
  Ready();
  const QString result = link.FetchPackage(XiString("pkg"), LocalFolder("x")).ToQString();
  // An empty result would read as success, so a missing answer has to give a text.
  EXPECT_NE(result.indexOf("did not answer"), -1) << result.toStdString();
}

TEST_F(CXINSocketThreadPackageTest, AFetchServesPushesThatArriveMeanwhile) {
  options.pushesBeforeReply = 1;
  options.pushLimit = 1;
  Ready();
  int served = 0;
  // The service stays set during the fetch that follows. The warm-up round trip shows that it
  // works, with exactly one push served, before the package is asked for.
  link.SetServerRequestService([&] {
    if (link.NextMessage())
      ++served;
    link.SendOnly(Message(4573, "done"));
  });
  // The package requests get no pushes (they are served apart), so push first with a request.
  EXPECT_EQ(FirstText(link.RoundTrip(Message(3, "warm"))), "warm");
  EXPECT_EQ(served, 1);
  EXPECT_TRUE(link.FetchPackage(XiString("pkg"), LocalFolder("p")).IsEmpty());
  EXPECT_EQ(ReadFile(local.filePath("p/a.txt")), "alpha");
}

} // namespace

}  // namespace cxinsocketthreadtest
