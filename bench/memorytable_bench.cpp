// Memory table inserts: rows with a sequential key, numbered by the table,
// into a table of two indexes (each list holding its own copy of every row),
// against a std::map of the same rows keyed the same way.
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

namespace {

XiDbField MakeField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

void MemoryTableSequentialInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    const XiDbDatabase database(new XiDbDatabaseImp());
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp("Bench", database.Get()));
    (void)table->AddField(MakeField("Id"), true);
    (void)table->AddField(MakeField("Qty"), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    key->SetSequential(true);
    (void)table->AddKey(key);
    const XiDbIndex byQty(new XiDbIndexImp("ByQty", false));
    byQty->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Qty"), false)));
    (void)table->AddIndex(byQty);
    (void)database->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t index = 0; index < count; ++index) {
      row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(count - index));
      (void)table->InsertRow(*row, false);
    }
    (void)database->CommitTransaction(true);
    benchmark::DoNotOptimize(table->GetRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void StdMapSequentialInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    std::map<int32_t, int32_t> byId;
    std::map<int32_t, int32_t> byQty;
    for (int32_t index = 0; index < count; ++index) {
      const int32_t id = byId.empty() ? 1 : byId.rbegin()->first + 1;
      byId.emplace(id, count - index);
      byQty.emplace(count - index, id);
    }
    benchmark::DoNotOptimize(byId.size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(MemoryTableSequentialInserts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapSequentialInserts)->Arg(100000)->Unit(benchmark::kMillisecond);
