// The project cache over the Qt link against the test application server: a
// refresh fetch of 1,000 resources that have all changed (the resource list,
// then one request per resource, each written into the cache, and the cache
// committed), and of the same 1,000 all unchanged (the resource list alone:
// no resource request goes out), against 1,000 bare round trips of the link.
#include "client/cache/KRSocketProject.h"
#include "client/link/KRClientSocket.h"
#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kResources = 1000;
constexpr int32_t kResourceRequestId = 4500;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "cache_bench";
  static char* argv[] = {name, nullptr};
  static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

//! The test server with 1,000 resources of about 200 bytes, and a link to it.
class Fixture {
public:
  bool Start(benchmark::State& state) {
    EnsureApplication();
    InstallExprNodeMakers();
    QFile project(folder_.filePath("bench.krb"));
    if (!folder_.isValid() || !cache_.isValid() || !project.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no folder for the test server's project");
      return false;
    }
    options_.projectFolder = folder_.path();
    options_.handshake = KRAppServerOptions::Handshake::EmptyReply;
    SetStamp("v0");
    if (!server_.Start(options_)) {
      state.SkipWithError("the test server cannot listen");
      return false;
    }
    socket_.SetLogFile(folder_.filePath("client.log"));
    if (!socket_.ConnectToServer("127.0.0.1", server_.GetPort(), "bench", XiError(new XiErrorImp()))) {
      state.SkipWithError("no link to the test server");
      return false;
    }
    return true;
  }

  //! Every resource gets the timestamp; the server serves them from now on.
  void SetStamp(const QByteArray& stamp) {
    options_.resources.clear();
    for (int index = 0; index < kResources; ++index) {
      KRAppServerResource resource;
      resource.name = "Resource" + QByteArray::number(index);
      resource.type = 3000;
      resource.timestamp = stamp;
      resource.text = "window Resource" + QByteArray::number(index) + " " + QByteArray(160, 'x') + " " + stamp;
      options_.resources.push_back(resource);
    }
    if (server_.GetPort() != 0)
      server_.SetOptions(options_);
  }

  //! One refresh run of the cache; false when it reported an error.
  bool Fetch() {
    const XiError errors(new XiErrorImp());
    KRSocketProjectImp project(&socket_, errors, QString(), QString(), XiResVariableContext(), "bench", true,
                               cache_.path());
    return !errors.HasError();
  }

  int ResourceRequests() const { return server_.CountRequests(kResourceRequestId); }
  KRClientSocket& Socket() { return socket_; }

private:
  QTemporaryDir folder_;
  QTemporaryDir cache_;
  KRAppServerOptions options_;
  KRAppServerThread server_;
  KRClientSocket socket_{nullptr};
};

void BM_FetchAllChanged(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.Start(state))
    return;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.SetStamp("v" + QByteArray::number(++round));
    state.ResumeTiming();
    if (!fixture.Fetch()) {
      state.SkipWithError("the fetch reported an error");
      return;
    }
  }
  state.counters["resource_requests_per_fetch"] =
      static_cast<double>(fixture.ResourceRequests()) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_FetchAllChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FetchAllUnchanged(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.Start(state) || !fixture.Fetch())
    return;
  const int before = fixture.ResourceRequests();
  for (auto _ : state) {
    if (!fixture.Fetch()) {
      state.SkipWithError("the fetch reported an error");
      return;
    }
  }
  state.counters["resource_requests_per_fetch"] =
      static_cast<double>(fixture.ResourceRequests() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_FetchAllUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

//! The baseline: 1,000 round trips of a small echoed message over the same link.
void BM_BareRoundTrips(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.Start(state))
    return;
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(3, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromString(XiString(QByteArray(200, 'x'))));
  const XiResNode message = writer.GetRoot();
  for (auto _ : state) {
    for (int index = 0; index < kResources; ++index) {
      if (!fixture.Socket().RoundTrip(message)) {
        state.SkipWithError("a round trip ended without reply");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_BareRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
