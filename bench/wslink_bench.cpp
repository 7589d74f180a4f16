// The socket-thread link over loopback against the test application server:
// round trips per second of 64-byte and 64 KB messages, plain, through zlib,
// through RC4 and through both (the main thread's command to the socket
// thread and back is in every one), against the Qt link's round trip of the
// same messages (compressed above 100 bytes, never enciphered).
//
// Measured in a release build on the shared 15-core machine under load
// (microseconds per round trip; 64 bytes / 64 KB):
//   socket thread, plain        238 /   284
//   socket thread, zlib         246 / 3,669
//   socket thread, RC4          249 /   825
//   socket thread, zlib + RC4   233 / 4,081
//   Qt link                     127 / 4,979
// The small round trip pays for two more thread hand-overs (main thread to
// socket thread and back); the large one is ruled by compression, which the
// Qt link always does above 100 bytes and this link only when asked.
#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "core/XiBlob.h"
#include "core/XiError.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "wslink_bench";
  static char* argv[] = {name, nullptr};
  static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

//! Bytes that compress about as well as the texts of a project do.
QByteArray TextLike(qsizetype size) {
  QByteArray bytes;
  bytes.reserve(size + 64);
  for (int row = 0; bytes.size() < size; ++row)
    bytes += "row " + QByteArray::number(row) + " name=Customer" + QByteArray::number(row % 97) + " value=" +
             QByteArray::number(row * 7919 % 100003) + "; ";
  bytes.truncate(size);
  return bytes;
}

//! A message of one binary element of about the size.
XiResNode Message(qsizetype size) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4500, XiResKind::Binary);
  const QByteArray bytes = TextLike(size);
  (void)writer.SetBinary(XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.constData())));
  return writer.GetRoot();
}

//! The test server over a folder that holds the application "bench".
class BenchServer {
public:
  bool Start(bool zip, bool encrypt) {
    QFile project(folder_.filePath("bench.krb"));
    if (!folder_.isValid() || !project.open(QIODevice::WriteOnly))
      return false;
    KRAppServerOptions options;
    options.projectFolder = folder_.path();
    options.zipReplies = zip;
    options.encryptReplies = encrypt;
    return server_.Start(options);
  }
  quint16 GetPort() const { return server_.GetPort(); }
  QString LogFile() const { return folder_.filePath("client.log"); }

private:
  QTemporaryDir folder_;
  KRAppServerThread server_;
};

enum Mode : int64_t { kPlain = 0, kZip = 1, kRc4 = 2, kZipRc4 = 3 };

void BM_RoundTripSocketThread(benchmark::State& state) {
  EnsureApplication();
  InstallExprNodeMakers();
  const bool zip = (state.range(1) & kZip) != 0;
  const bool encrypt = (state.range(1) & kRc4) != 0;
  BenchServer server;
  if (!server.Start(zip, encrypt)) {
    state.SkipWithError("the test server cannot start");
    return;
  }
  CXINSocketThread link;
  link.SetServer(XiString("127.0.0.1"), server.GetPort());
  link.Start();
  if (!link.WaitConnected() || !link.Handshake(XiString("bench"), XiError(new XiErrorImp()))) {
    state.SkipWithError("no link to the test server");
    return;
  }
  if (zip)
    link.SetOption(XiString("ZipResources"), XiString("1"));
  if (encrypt)
    link.SetOption(XiString("Encrypt"), XiString("1"));
  const XiResNode message = Message(state.range(0));
  for (auto _ : state) {
    const XiNetworkResource reply = link.RoundTrip(message);
    if (!reply) {
      state.SkipWithError("a round trip ended without reply");
      return;
    }
    benchmark::DoNotOptimize(reply.Get());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_RoundTripSocketThread)
    ->ArgNames({"bytes", "mode"})
    ->ArgsProduct({{64, 64 * 1024}, {kPlain, kZip, kRc4, kZipRc4}})
    ->UseRealTime();

void BM_RoundTripQtLink(benchmark::State& state) {
  EnsureApplication();
  InstallExprNodeMakers();
  BenchServer server;
  if (!server.Start(false, false)) {
    state.SkipWithError("the test server cannot start");
    return;
  }
  KRClientSocket socket(nullptr);
  socket.SetLogFile(server.LogFile());
  if (!socket.ConnectToServer("127.0.0.1", server.GetPort(), "bench", XiError(new XiErrorImp()))) {
    state.SkipWithError("no link to the test server");
    return;
  }
  const XiResNode message = Message(state.range(0));
  for (auto _ : state) {
    const KRNetworkResource reply = socket.RoundTrip(message);
    if (!reply) {
      state.SkipWithError("a round trip ended without reply");
      return;
    }
    benchmark::DoNotOptimize(reply.Get());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_RoundTripQtLink)->ArgName("bytes")->Arg(64)->Arg(64 * 1024)->UseRealTime();

} // namespace
