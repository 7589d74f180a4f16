// Data on the application server through the client's gateway over the Qt
// link, against the test application server: a range of 1,000 records of a
// network table read in batches of 100 (the query, then one request per
// further batch and one that finds the end: ceil(N / batch) + 1 = 11
// requests), and a 10 MB server file read through the file layer in 4096-byte
// blocks (open, 2,560 blocks, the empty block at the end, close: 2,563
// requests); each against the same number of bare round trips of the link,
// with small messages and with 4096-byte ones.
#include "client/app/DemoApplication.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiBrNetworkTable.h"
#include "client/netdb/XiFsServerFile.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Measures what reading a network table and a server file costs beyond the plain traffic of the
// link. Each benchmark builds its own Fixture, whose Start brings up the server, the linked
// application and the filled table before timing begins, and leaves at once if that fails. The two
// data benchmarks take the server's request counts before and after the timed loop and report the
// difference per pass. The two bare ones send as many echoed messages as the constants here
// predict, so the constants must follow the batch and block sizes really used.
constexpr int kRecords = 1000;
constexpr int kBatch = 100;
// Adding kBatch - 1 rounds the division up: (1000 + 99) / 100 gives 10 batches, and 1,001 records
// would give 11. The last + 1 is the request that finds the end.
constexpr int kRangeRequests = (kRecords + kBatch - 1) / kBatch + 1;
constexpr qint64 kFileSize = 10 * 1024 * 1024;
// The division does not round up, so the file size has to stay a multiple of 4096: 10,485,760 /
// 4096 = 2,560, and 3 more make 2,563.
constexpr int kFileRequests = static_cast<int>(kFileSize / 4096) + 3;

// QApplication keeps references to argc and argv for its whole life, hence the statics. Later
// calls find the application already made, since a process may have only one.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "netdb_bench";
  static char* argv[] = {name, nullptr};
  // The platform is read when the QApplication is constructed, so it is chosen before that; a
  // platform set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static const auto application = std::make_unique<QApplication>(argc, argv);
}

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The test server with a table of 1,000 records and a 10 MB file, and the
//! client's application linked to it in a working folder of its own.
class Fixture {
public:
  ~Fixture() {
    // The table, the database and the application go here, while server_ is still alive, as
    // members are destroyed only after this body. The working folder is left before work_ removes
    // it.
    table_ = XiHandle<XiBrNetworkTableImp>();
    database_ = XiHandle<XiBrNetworkDatabaseImp>();
    application_.reset();
    XiFsClearSchemes();
    (void)QDir::setCurrent(previous_);
  }

  bool Start(benchmark::State& state) {
    EnsureApplication();
    InstallExprNodeMakers();
    ClearStringTables();
    previous_ = QDir::currentPath();
    QFile project(projects_.filePath("bench.krb"));
    // The open creates an empty project file. Changing the folder comes last, so a failure of the
    // earlier checks leaves the process where it was.
    if (!projects_.isValid() || !files_.isValid() || !work_.isValid() || !project.open(QIODevice::WriteOnly) ||
        !QDir::setCurrent(work_.path()))
      return Fail(state, "no folders for the server and the client");
    QFile data(files_.filePath("big.bin"));
    if (!data.open(QIODevice::WriteOnly) || data.write(QByteArray(kFileSize, 'k')) != kFileSize)
      return Fail(state, "no 10 MB file for the server");
    // Closing writes out what QFile still buffers, so the server finds the full length.
    data.close();
    options_.projectFolder = projects_.path();
    options_.hello.answered = true;
    options_.data.enabled = true;
    options_.data.batch = kBatch;
    options_.data.fileRoot = files_.path();
    // The table and column names are the ones MakeTable gives to the client's table.
    options_.data.tables.push_back(KRAppServerTableDef{"Items", {"Number", "Label"}, 0, true});
    if (!server_.Start(options_))
      return Fail(state, "the test server cannot listen");
    application_ = std::make_unique<DemoApplication>();
    // The port is known only once the server has started.
    arguments_ = {"netdb_bench", "--host", "127.0.0.1", "--port", std::to_string(server_.GetPort()), "--name", "bench"};
    // The pointers lead into the strings of arguments_, which must not change or grow from here
    // on. The null added below ends the list and is not counted in argc.
    for (std::string& argument : arguments_)
      vector_.push_back(argument.data());
    vector_.push_back(nullptr);
    setup_.argc = static_cast<int32_t>(arguments_.size());
    setup_.argv = vector_.data();
    application_->Start(&setup_);
    if (!application_->IsConnected())
      return Fail(state, "no link to the test server");
    XiFsServerFileImp::RegisterScheme();
    return MakeTable(state);
  }

  // The counts run from the server's start, so callers subtract an earlier reading.
  int Requests(std::initializer_list<int32_t> ids) const {
    int count = 0;
    for (int32_t id : ids)
      count += server_.CountRequests(id);
    return count;
  }

  XiBrNetworkTableImp& Table() { return *table_; }
  DemoApplication& Application() { return *application_; }

private:
  static bool Fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    return false;
  }

  bool MakeTable(benchmark::State& state) {
    database_ = XiHandle<XiBrNetworkDatabaseImp>(new XiBrNetworkDatabaseImp());
    database_->SetName(XiString("Orders"));
    table_ = XiHandle<XiBrNetworkTableImp>(new XiBrNetworkTableImp(database_.Get()));
    table_->SetName(XiString("Items"));
    (void)table_->AddField(Field("Number", XiTypeCode::LongInt), true);
    (void)table_->AddField(Field("Label", XiTypeCode::VarString), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table_->FindField("Number"), false)));
    key->SetSequential(true);
    (void)table_->AddKey(key);
    (void)database_->AddTable(XiDbTable(table_.Get()));
    if (!database_->Open(XiString("orders"), XiString(), XiString(), XiString()) || !database_->BeginTransaction(false))
      return Fail(state, "the network database does not open");
    // Only column 1, the label, is set, from "record 0" to "record 999"; Number belongs to the
    // sequential key and gets no value here.
    for (int index = 0; index < kRecords; ++index) {
      XiDbRow row = XiDbRowImp::MakeForTable(*table_);
      (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText(("record " + std::to_string(index)).c_str()));
      if (!table_->InsertRow(*row, false))
        return Fail(state, "an insert failed");
    }
    if (!database_->CommitTransaction(true))
      return Fail(state, "the inserts were not committed");
    return true;
  }

  QTemporaryDir projects_;
  QTemporaryDir files_;
  QTemporaryDir work_;
  QString previous_;
  KRAppServerOptions options_;
  KRAppServerThread server_;
  // The argument lists it was started with are declared after it and would be destroyed first; the
  // reset in the destructor lets the application go before them.
  std::unique_ptr<DemoApplication> application_;
  std::vector<std::string> arguments_;
  std::vector<char*> vector_;
  XinSystemSetup setup_{};
  XiHandle<XiBrNetworkDatabaseImp> database_;
  XiHandle<XiBrNetworkTableImp> table_;
};

//! Round trips of a message echoed by the server, with a string of the size.
bool BareRoundTrips(Fixture& fixture, int count, int size) {
  // The message is built once per call and sent again each time, so a pass pays for building it
  // once, not once per trip.
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(3, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromString(XiString(QByteArray(size, 'x'))));
  const XiResNode message = writer.GetRoot();
  for (int index = 0; index < count; ++index) {
    if (!fixture.Application().RoundTrip(message))
      return false;
  }
  return true;
}

void BM_RangeOf1000Records(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.Start(state))
    return;
  const int before = fixture.Requests({4510, 4529});
  for (auto _ : state) {
    // Group, arguments and range are new in each pass, so their making is timed along with the
    // reading.
    XiDbRowGroup group(new XiDbRowGroupImp(fixture.Table()));
    XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    XiDbRange range = fixture.Table().MakeRange(*arguments);
    int records = 0;
    for (bool found = range->First(*group->GetMainRow()); found; found = range->Next(*group->GetMainRow()))
      ++records;
    if (records != kRecords) {
      state.SkipWithError("the range did not give every record");
      return;
    }
  }
  // The requests of all passes are shared out: 55 requests in 5 passes show as 11.
  state.counters["requests_per_range"] =
      static_cast<double>(fixture.Requests({4510, 4529}) - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
// Real time is used because the calling thread's CPU time would leave out the waiting for the
// server's thread.
BENCHMARK(BM_RangeOf1000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

//! Times `requests` bare round trips a round, of state.range(0) bytes each.
void TimeBareRoundTrips(benchmark::State& state, int requests) {
  Fixture fixture;
  if (!fixture.Start(state))
    return;
  for (auto _ : state) {
    if (!BareRoundTrips(fixture, requests, static_cast<int>(state.range(0)))) {
      state.SkipWithError("a round trip ended without reply");
      return;
    }
  }
  state.counters["requests"] = requests;
}

void BM_BareRoundTripsOfARange(benchmark::State& state) { TimeBareRoundTrips(state, kRangeRequests); }
BENCHMARK(BM_BareRoundTripsOfARange)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadServerFile10MB(benchmark::State& state) {
  Fixture fixture;
  if (!fixture.Start(state))
    return;
  // The block size must equal the 4096 in kFileRequests, or the bare round trips no longer match
  // this read.
  std::vector<char> buffer(XiFsFileImp::kCopyChunk);
  const int before = fixture.Requests({4750, 4752, 4753});
  for (auto _ : state) {
    const XiFsFile file = XiFsCreateFile(XiString("server://big.bin"));
    if (!file || !file->Open(kFsRead | kFsBinary)) {
      state.SkipWithError("the server file does not open");
      return;
    }
    qint64 total = 0;
    // The starting 1 only lets the loop begin and is not added, since the sum runs after each
    // read. 2,560 full blocks make 10,485,760 bytes, then a read of 0 adds nothing and ends the
    // loop.
    for (uint32_t count = 1; count > 0; total += count)
      count = file->Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
    (void)file->Close();
    if (total != kFileSize) {
      state.SkipWithError("the file was not read whole");
      return;
    }
  }
  state.counters["requests_per_read"] =
      static_cast<double>(fixture.Requests({4750, 4752, 4753}) - before) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReadServerFile10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareRoundTripsOfAFileRead(benchmark::State& state) { TimeBareRoundTrips(state, kFileRequests); }
BENCHMARK(BM_BareRoundTripsOfAFileRead)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
