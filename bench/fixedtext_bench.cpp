// Fixed-length String fields and a group over a wide table, through the
// execution pipes against SQLite on the same rows. Table Codes has 100,000
// rows: Id primary, K = Id mod 100 indexed, V a scrambled number, C a String
// of 20 characters (a word, its number and trailing blanks) and D a second
// String of 20 that no benchmark reads.
//
//   CodeScan         every Codes record in primary order, reading C
//   CodeGroupBy      COUNT(*), SUM(V) GROUP BY K through the index on K (the
//                    streaming aggregate): 100 groups; C and D are never read
//
// SQLite runs with journal_mode=OFF and synchronous=OFF on a file in the same
// temporary folder; the databases are built once, outside the timings.
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/pipes/XiDbIndexScanPipe.h"
#include "database/pipes/XiDbStreamAggregatePipe.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

using filedbbench::Exec;
using filedbbench::Field;
using filedbbench::Scrambled;

constexpr int32_t kCodeRows = 100000;
constexpr int32_t kCodeGroups = 100;
constexpr int32_t kCodeLength = 20;

//! A String field of kCodeLength characters.
XiDbField CodeField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::String);
  domain->SetLength(kCodeLength);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The text of C (or D, with another word) for the id: a word, a number, blanks to the field's length.
std::string CodeOf(int32_t id, const char* word) {
  std::string text = word + std::to_string(Scrambled(id));
  text.resize(kCodeLength, ' ');
  return text;
}

struct CodeData {
  CodeData() {
    const std::string base = dir.path().toStdString();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("CodeBench", nullptr));
    database->SetVersion("1");
    codes = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Codes", database.Get()));
    for (const char* name : {"Id", "K", "V"})
      (void)codes->AddField(Field(name), true);
    (void)codes->AddField(CodeField("C"), true);
    (void)codes->AddField(CodeField("D"), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(codes->FindField("Id"), false)));
    (void)codes->AddKey(key);
    byK = XiDbIndex(new XiDbIndexImp("ByK", false));
    byK->AddField(XiDbIndexField(new XiDbIndexFieldImp(codes->FindField("K"), false)));
    (void)codes->AddIndex(byK);
    (void)database->AddTable(XiDbTable(codes.Get()));
    (void)database->Create(XiString((base + "/codes").c_str()), "", "", "");
    (void)sqlite3_open((base + "/codes.sqlite").c_str(), &sqlite);
    Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE Codes (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER, C TEXT, D TEXT);"
                 "CREATE INDEX CodesByK ON Codes (K); BEGIN");
    sqlite3_stmt* insert = nullptr;
    (void)sqlite3_prepare_v2(sqlite, "INSERT INTO Codes VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    (void)database->BeginTransaction(false);
    XiDbRow row = XiDbRowImp::MakeForTable(*codes);
    for (int32_t id = 0; id < kCodeRows; ++id) {
      const std::string c = CodeOf(id, "code");
      const std::string d = CodeOf(id, "other");
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(id % kCodeGroups));
      row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(Scrambled(id)));
      row->ColumnAt(3)->GetVariable()->SetValue(XiValue::InitFromText(c.c_str()));
      row->ColumnAt(4)->GetVariable()->SetValue(XiValue::InitFromText(d.c_str()));
      (void)codes->InsertRow(*row, false);
      (void)sqlite3_bind_int(insert, 1, id);
      (void)sqlite3_bind_int(insert, 2, id % kCodeGroups);
      (void)sqlite3_bind_int(insert, 3, Scrambled(id));
      (void)sqlite3_bind_text(insert, 4, c.c_str(), -1, SQLITE_TRANSIENT);
      (void)sqlite3_bind_text(insert, 5, d.c_str(), -1, SQLITE_TRANSIENT);
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    (void)database->CommitTransaction(false);
    (void)sqlite3_finalize(insert);
    Exec(sqlite, "COMMIT; ANALYZE");
    group = XiDbRowGroup(new XiDbRowGroupImp(*codes));
  }
  ~CodeData() {
    (void)sqlite3_close(sqlite);
    (void)database->Close(true);
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> codes;
  XiDbIndex byK;
  XiDbRowGroup group;
  sqlite3* sqlite = nullptr;
};

CodeData& SharedCodes() {
  static CodeData data;
  return data;
}

//! The total length of C over the pipe's records (of the value each record makes); their number.
int64_t DrainCodes(XiDbPipeImp& pipe) {
  pipe.AddWantedColumn(XiDbArrayPosition(new XiDbArrayPositionImp(0, 3)));
  const XiDbArrayPositionImp position(0, 3);
  int64_t count = 0;
  size_t length = 0;
  XiDbRecord record;
  for (pipe.First(record); record; pipe.Next(record)) {
    const XiValue value = record->GetFieldValue(position);
    length += value && value->GetText() ? std::strlen(value->GetText()) : 0;
    ++count;
  }
  benchmark::DoNotOptimize(length);
  return count;
}

void PipeCodeScan(benchmark::State& state) {
  CodeData& data = SharedCodes();
  for (auto _ : state) {
    XiDbPipe scan(new XiDbCDMIndexScanPipeImp(data.codes, 0, data.codes->IndexAt(0)));
    state.counters["rows"] = static_cast<double>(DrainCodes(*scan));
  }
}

//! Steps the statement to its end; the number of rows, adding column 0's text lengths or integers.
int64_t SqliteSteps(const char* sql, bool text) {
  sqlite3_stmt* statement = nullptr;
  (void)sqlite3_prepare_v2(SharedCodes().sqlite, sql, -1, &statement, nullptr);
  int64_t count = 0;
  int64_t sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sum += text ? static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))))
                : sqlite3_column_int64(statement, 0);
    ++count;
  }
  (void)sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
  return count;
}

void SqliteCodeScan(benchmark::State& state) {
  SharedCodes();
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteSteps("SELECT C FROM Codes ORDER BY Id", true));
}

void PipeCodeGroupBy(benchmark::State& state) {
  CodeData& data = SharedCodes();
  const XiExpr value = data.group->GetMainRow()->GetColumn(2).MakeVariableExpression();
  XiDbSortOrder byK(new XiDbSortOrderImp());
  byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  for (auto _ : state) {
    XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Count", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, value, value, false)));
    XiDbPipe scan(new XiDbCDMIndexScanPipeImp(data.codes, 0, data.byK));
    XiDbPipe aggregate(new XiDbStreamAggregatePipeImp(scan, byK, aggregates, data.group));
    aggregate->AddWantedColumn(XiDbArrayPosition(new XiDbArrayPositionImp(0, 1)));
    const XiDbArrayPositionImp position(0, 1);
    int64_t count = 0;
    int64_t sum = 0;
    XiDbRecord record;
    for (aggregate->First(record); record; aggregate->Next(record)) {
      sum += record->GetFieldValue(position).AsLong();
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(count);
  }
}

void SqliteCodeGroupBy(benchmark::State& state) {
  SharedCodes();
  for (auto _ : state)
    state.counters["rows"] =
        static_cast<double>(SqliteSteps("SELECT COUNT(*), SUM(V) FROM Codes GROUP BY K ORDER BY K", false));
}

} // namespace

BENCHMARK(PipeCodeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCodeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeCodeGroupBy)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCodeGroupBy)->Unit(benchmark::kMillisecond);
