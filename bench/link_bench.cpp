// The Qt link over loopback: round trips per second of 64-byte and 64 KB
// messages against the test application server (framing, the message
// streams both ways, compression above 100 bytes), against a bare TCP echo
// of the same number of bytes; and compressing 1 MB with qCompress against
// zlib's compress2 alone.
#include "bench/LinkBenchSupport.h"
#include "client/link/KRClientSocket.h"
#include "core/XiError.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

using linkbench::EnsureApplication;
using linkbench::Message;
using linkbench::TextLike;

void BM_RoundTripTestServer(benchmark::State& state) {
  EnsureApplication("link_bench");
  InstallExprNodeMakers();
  QTemporaryDir folder;
  QFile project(folder.filePath("bench.krb"));
  if (!folder.isValid() || !project.open(QIODevice::WriteOnly)) {
    state.SkipWithError("no folder for the test server's project");
    return;
  }
  KRAppServerOptions options;
  options.projectFolder = folder.path();
  options.handshake = KRAppServerOptions::Handshake::EmptyReply;
  KRAppServerThread server;
  if (!server.Start(options)) {
    state.SkipWithError("the test server cannot listen");
    return;
  }
  KRClientSocket socket(nullptr);
  socket.SetLogFile(folder.filePath("client.log"));
  if (!socket.ConnectToServer("127.0.0.1", server.GetPort(), "bench", XiError(new XiErrorImp()))) {
    state.SkipWithError("no link to the test server");
    return;
  }
  const XiResNode message = Message(state.range(0) - 16);
  linkbench::RoundTrips(state, socket, message);
}
BENCHMARK(BM_RoundTripTestServer)->Arg(64)->Arg(64 * 1024)->UseRealTime();

//! Echoes every byte back, on a thread of its own.
class EchoServer {
public:
  EchoServer() {
    server_ = new QTcpServer();
    server_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        server_,
        [this] {
          QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
            QTcpSocket* peer = server_->nextPendingConnection();
            peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(peer, &QIODevice::readyRead, peer, [peer] { peer->write(peer->readAll()); });
          });
          listening_ = server_->listen(QHostAddress::LocalHost, 0);
          port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
  }
  ~EchoServer() {
    QMetaObject::invokeMethod(server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  bool IsListening() const { return listening_; }
  quint16 GetPort() const { return port_; }

private:
  QThread thread_;
  QTcpServer* server_;
  bool listening_ = false;
  quint16 port_ = 0;
};

void BM_RoundTripBareEcho(benchmark::State& state) {
  EnsureApplication("link_bench");
  EchoServer server;
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.GetPort());
  if (!server.IsListening() || !socket.waitForConnected(5000)) {
    state.SkipWithError("no link to the echo server");
    return;
  }
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  const QByteArray bytes = TextLike(state.range(0));
  for (auto _ : state) {
    socket.write(bytes);
    qsizetype received = 0;
    while (received < bytes.size()) {
      if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000)) {
        state.SkipWithError("the echo stopped");
        return;
      }
      received += socket.readAll().size();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_RoundTripBareEcho)->Arg(64)->Arg(64 * 1024)->UseRealTime();

constexpr qsizetype kMegabyte = 1024 * 1024;

void BM_CompressQt(benchmark::State& state) {
  const QByteArray bytes = TextLike(kMegabyte);
  for (auto _ : state)
    benchmark::DoNotOptimize(qCompress(bytes, -1));
  state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_CompressQt);

void BM_CompressZlib(benchmark::State& state) {
  const QByteArray bytes = TextLike(kMegabyte);
  QByteArray out(static_cast<qsizetype>(compressBound(kMegabyte)), Qt::Uninitialized);
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    (void)compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                    kMegabyte, Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_CompressZlib);

} // namespace
