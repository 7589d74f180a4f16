// Record writes: inserts of rows of 4 LongInt columns in one transaction
// through XiDbTableImp::InsertRow, with 10 clients whose conditions each
// take every tenth row, against the same inserts made directly on the
// driver (DriverInsert). The transaction logs every insert and hands the
// log to the clients at commit: the time per row must stay flat from
// 10,000 to 100,000 rows (notification stays linear). The driver keeps the
// rows it is given in memory, the same for both sides. Build without
// sanitizers for figures worth comparing.
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kColumns = 4;
constexpr int32_t kClients = 10;

//! A driver table that keeps every row it is given.
class MemoryDriverTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(MemoryDriverTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
  bool DriverInsert(XiDbRowImp& row, bool) override {
    rows.push_back(XiDbRowImp::MakeCopyWithValues(row));
    return true;
  }

  std::vector<XiDbRow> rows;
};

XI_DEFINE_IDENTITY(MemoryDriverTable)

//! Counts what it hears.
class CountingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(CountingClient)
public:
  void RowInserted(XiDbTableImp&, XiDbRowImp&) override { ++inserted; }
  int64_t inserted = 0;
};

XI_DEFINE_IDENTITY(CountingClient)

XiHandle<MemoryDriverTable> MakeTable(XiDbDatabaseImp* database) {
  XiHandle<MemoryDriverTable> table(new MemoryDriverTable("Bench", database));
  for (int32_t column = 0; column < kColumns; ++column) {
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(XiTypeCode::LongInt);
    const std::string name = "C" + std::to_string(column);
    (void)table->AddField(XiDbField(new XiDbFieldImp(name.c_str(), XiValueType(domain.Get()))), true);
  }
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("C0"), false)));
  (void)table->AddKey(key);
  if (database)
    (void)database->AddTable(XiDbTable(table.Get()));
  return table;
}

//! Client k hears the rows whose second column is k.
std::vector<XiHandle<CountingClient>> AddClients(MemoryDriverTable& table) {
  std::vector<XiHandle<CountingClient>> clients;
  for (int32_t number = 0; number < kClients; ++number) {
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    const XiExpr condition =
        row->GetColumn(1).MakeVariableExpression().MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(number)));
    clients.emplace_back(new CountingClient());
    table.AddClient(XiDbClient(clients.back().Get()), row, condition, kChangeInsert);
  }
  return clients;
}

void FillRow(XiDbRowImp& row, int32_t number) {
  row.ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(number));
  row.ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(number % kClients));
  row.ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(number * 3));
  row.ColumnAt(3)->GetValue()->CopyFrom(*XiValue::InitFromLong(number * 7));
}

void BM_InsertInTransactionWithClients(benchmark::State& state) {
  InstallExprNodeMakers(); // the clients' conditions are expression trees
  const auto count = static_cast<int32_t>(state.range(0));
  int64_t heard = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const XiDbDatabase database(new XiDbDatabaseImp());
    const XiHandle<MemoryDriverTable> table = MakeTable(database.Get());
    const std::vector<XiHandle<CountingClient>> clients = AddClients(*table);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    state.ResumeTiming();
    (void)database->BeginTransaction(false);
    for (int32_t number = 0; number < count; ++number) {
      FillRow(*row, number);
      if (!table->InsertRow(*row, false))
        state.SkipWithError("insert refused");
    }
    (void)database->CommitTransaction(true);
    state.PauseTiming();
    for (const XiHandle<CountingClient>& client : clients)
      heard += client->inserted;
    state.ResumeTiming();
  }
  if (heard != state.iterations() * count)
    state.SkipWithError("a client missed a row");
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

void BM_InsertOnTheDriver(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const XiHandle<MemoryDriverTable> table = MakeTable(nullptr);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    state.ResumeTiming();
    for (int32_t number = 0; number < count; ++number) {
      FillRow(*row, number);
      (void)table->DriverInsert(*row, false);
    }
    benchmark::DoNotOptimize(table->rows.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

BENCHMARK(BM_InsertInTransactionWithClients)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_InsertOnTheDriver)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
