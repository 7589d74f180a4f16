// The dBase data and index files: 100,000 records of (K, G, N) appended in
// key order and in random order, each insert checked against the primary key
// and entered into a second index over (G, K); then 100,000 searches on that
// two-field index, each reading the record found. Baselines: shapelib's
// DBFWrite*Attribute and DBFRead*Attribute on the same records (a data file
// without any index, read by record number) and std::map keyed the same way.
// Build without sanitizers for figures worth comparing.
#include "database/dbase/XiDbDBaseFile.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "script/XiResClassDef.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keys run from 0 to 99,999, which lets BM_ShapelibRead use a key directly as a record number. The
// items-processed figures multiply by this count, so each timed pass has to handle exactly this
// many records.
constexpr int32_t kRecords = 100000;

// A range that is always empty. It only satisfies the table's interface: the benchmarks call
// XiDbDBaseFile themselves and read no rows through a range.
class BenchRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(BenchRange)
public:
  int32_t Count(bool) override { return 0; }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp&) override { return false; }
  bool Next(XiDbRowImp&) override { return false; }
};

class BenchTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(BenchTable, XiDbTableImp)
public:
  BenchTable() : XiDbTableImp("T", nullptr) {}
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(new BenchRange()); }
};

XI_DEFINE_IDENTITY(BenchRange)
XI_DEFINE_IDENTITY(BenchTable)

XiDbField MakeField(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  // The LongInt fields pass no length and leave the domain's own setting alone; only N sets one,
  // 20.
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

XiHandle<BenchTable> MakeTable() {
  // The initializer of a function-local static runs once per process, so the installation happens
  // on the first call although several benchmarks build a table.
  static const bool installed = [] {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install();
    return true;
  }();
  (void)installed;
  XiHandle<BenchTable> table(new BenchTable());
  (void)table->AddField(MakeField("K", XiTypeCode::LongInt), true);
  (void)table->AddField(MakeField("G", XiTypeCode::LongInt), true);
  (void)table->AddField(MakeField("N", XiTypeCode::VarString, 20), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  // FindField looks the field up in the table, so the fields have to be added before the key and
  // the index that refer to them.
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("K"), false)));
  (void)table->AddKey(key);
  XiDbIndex index(new XiDbIndexImp("ByGroup", false));
  // G comes before K, so entries are grouped first and ordered by key within a group. K is unique,
  // which makes each pair unique too: key 100 is entered as (3, 100).
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("G"), false)));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("K"), false)));
  (void)table->AddIndex(index);
  return table;
}

//! The keys 0..n-1, in order or shuffled.
std::vector<int32_t> Keys(bool random) {
  std::vector<int32_t> keys(kRecords);
  std::iota(keys.begin(), keys.end(), 0);
  // The fixed seed gives the same permutation on each call, so the dBase, shapelib and map cases
  // work through the keys in one common order.
  if (random)
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  return keys;
}

// Spreads the keys over groups 0 to 96, about 1,031 keys each. Neighbouring keys fall into
// different groups (96 gives 96, 97 gives 0), so even inserts in key order jump about in the (G,
// K) index.
int32_t GroupOf(int32_t key) { return key % 97; }

//! A data file of the table with every key inserted through both indexes.
void Fill(XiDbDBaseFile& file, XiDbTableImp& table, const QTemporaryDir& dir, const std::vector<int32_t>& keys) {
  (void)file.Create(XiString((dir.path() + "/t").toUtf8().constData()), table);
  (void)file.Search("ByGroup", {XiValue::InitFromLong(0)}, kDBaseExactly); // the second index exists from the start
  // One row object serves all the inserts; each pass overwrites its three values. Columns 0, 1 and
  // 2 are K, G and N, in the order MakeTable adds them.
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (const int32_t key : keys) {
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(key));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(GroupOf(key)));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromText("record"));
    (void)file.InsertRecord(*row);
  }
}

void BM_DBaseInsert(benchmark::State& state) {
  // The argument is 0 for key order and 1 for shuffled. Keys and table are made before the loop
  // and are not timed.
  const std::vector<int32_t> keys = Keys(state.range(0) != 0);
  XiHandle<BenchTable> table = MakeTable();
  for (auto _ : state) {
    // Each iteration starts in a new, empty directory. It is declared before the file, so the file
    // object is destroyed first and the directory removed after it; both happen inside the timed
    // body.
    QTemporaryDir dir;
    XiDbDBaseFile file;
    Fill(file, *table, dir, keys);
    benchmark::DoNotOptimize(file.GetRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
// One iteration already inserts all 100,000 records, so the count is fixed instead of being left
// to the library to raise.
BENCHMARK(BM_DBaseInsert)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShapelibInsert(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(state.range(0) != 0);
  for (auto _ : state) {
    QTemporaryDir dir;
    DBFHandle file = DBFCreate((dir.path() + "/t.dbf").toUtf8().constData());
    // A width of 11 holds any 32-bit integer in decimal: ten digits and a sign.
    DBFAddField(file, "K", FTInteger, 11, 0);
    DBFAddField(file, "G", FTInteger, 11, 0);
    DBFAddField(file, "N", FTString, 20, 0);
    for (int32_t record = 0; record < kRecords; ++record) {
      // Record numbers rise from 0 in both cases. Shuffling changes the values written, not the
      // place they are written to.
      DBFWriteIntegerAttribute(file, record, 0, keys[static_cast<size_t>(record)]);
      DBFWriteIntegerAttribute(file, record, 1, GroupOf(keys[static_cast<size_t>(record)]));
      DBFWriteStringAttribute(file, record, 2, "record");
    }
    // Closing writes out the pending record and the header, so it belongs in the timed loop, and
    // it must come before the directory goes.
    DBFClose(file);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ShapelibInsert)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_MapInsert(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(state.range(0) != 0);
  for (auto _ : state) {
    std::map<int32_t, std::string> primary;
    std::map<std::pair<int32_t, int32_t>, int32_t> byGroup;
    for (const int32_t key : keys) {
      // A failed emplace means the key is already present. This stands for the primary key check:
      // a refused key must not reach the second map. Keys() yields no duplicates, so the branch
      // costs only the test.
      if (!primary.emplace(key, "record").second)
        continue;
      byGroup.emplace(std::make_pair(GroupOf(key), key), key);
    }
    benchmark::DoNotOptimize(byGroup.size());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MapInsert)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_DBaseSearch(benchmark::State& state) {
  // The file is filled in key order but searched in shuffled order, so successive lookups do not
  // simply walk along the index.
  const std::vector<int32_t> keys = Keys(true);
  XiHandle<BenchTable> table = MakeTable();
  QTemporaryDir dir;
  XiDbDBaseFile file;
  Fill(file, *table, dir, Keys(false));
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  for (auto _ : state) {
    int64_t found = 0;
    for (const int32_t key : keys) {
      // The rank is a position within ByGroup, so the read that follows has to name the same
      // index. Key 100 is searched as (3, 100).
      const int32_t rank =
          file.Search("ByGroup", {XiValue::InitFromLong(GroupOf(key)), XiValue::InitFromLong(key)}, kDBaseExactly);
      // The comparison adds 1 for each record read and 0 for a miss; with all keys found a pass
      // ends at 100,000.
      found += file.ReadRowAtRank("ByGroup", rank, *row) != XiDbDBaseFile::kNone;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DBaseSearch)->Unit(benchmark::kMillisecond);

void BM_ShapelibRead(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(true);
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/t.dbf").toStdString();
  DBFHandle file = DBFCreate(path.c_str());
  DBFAddField(file, "K", FTInteger, 11, 0);
  DBFAddField(file, "G", FTInteger, 11, 0);
  DBFAddField(file, "N", FTString, 20, 0);
  for (int32_t record = 0; record < kRecords; ++record) {
    DBFWriteIntegerAttribute(file, record, 0, record);
    DBFWriteIntegerAttribute(file, record, 1, GroupOf(record));
    DBFWriteStringAttribute(file, record, 2, "record");
  }
  DBFClose(file);
  // The file is closed after writing and opened again for reading only, so the timed loop works on
  // a finished file.
  file = DBFOpen(path.c_str(), "rb");
  for (auto _ : state) {
    int64_t sum = 0;
    // shapelib has no index: the record number stands for the found rank.
    for (const int32_t key : keys) {
      // Record r was written with K equal to r, so the key addresses its record without a search.
      // Key 100 adds 100 + 3 to the sum.
      sum += DBFReadIntegerAttribute(file, key, 0) + DBFReadIntegerAttribute(file, key, 1);
      benchmark::DoNotOptimize(DBFReadStringAttribute(file, key, 2));
    }
    benchmark::DoNotOptimize(sum);
  }
  DBFClose(file);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ShapelibRead)->Unit(benchmark::kMillisecond);

void BM_MapSearch(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(true);
  std::map<std::pair<int32_t, int32_t>, std::string> byGroup;
  // The map is built once, outside the timed loop; only the lookups in shuffled order are
  // measured.
  for (int32_t key = 0; key < kRecords; ++key)
    byGroup.emplace(std::make_pair(GroupOf(key), key), "record");
  for (auto _ : state) {
    int64_t found = 0;
    for (const int32_t key : keys)
      found += byGroup.find(std::make_pair(GroupOf(key), key)) != byGroup.end();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MapSearch)->Unit(benchmark::kMillisecond);

} // namespace
