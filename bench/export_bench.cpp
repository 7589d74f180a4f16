// The export run: 100,000 rows of 10 fields (a key, four numbers and five
// texts, one of them quoted) written by an export definition over a memory
// table in format 0 (comma-separated text, CR LF line ends) and format 1
// (tab-separated bytes), without and with a progress reporter (which has the
// rows counted first), against one fwrite of the same bytes.
#include "bench/ResNodeBenchSupport.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "impexp/XiDbExport.h"
#include "impexp/XiDbExportItems.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The rows inserted, the items per run and the count the progress reporter must reach.
constexpr int32_t kRows = 100000;
constexpr int32_t kFields = 10;

using resnodebench::Nodes;

std::string FieldName(int32_t index) { return "F" + std::to_string(index); }

//! A database with the table of rows, and the run of one definition over it.
struct Shop {
  // The node makers, name resolver and export kinds are installed before the definition is read.
  // The table is filled inside one transaction, and the run is made last because it takes the
  // database, the reader and the context.
  Shop() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    RegisterExportKinds();
    database->SetName(XiString("Shop"));
    // F0 to F4 become numbers and F5 to F9 texts. The loop that fills the rows splits at the same
    // index, so the two must change together.
    for (int32_t index = 0; index < kFields; ++index) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(index < 5 ? XiTypeCode::LongInt : XiTypeCode::VarString);
      (void)table->AddField(XiDbField(new XiDbFieldImp(FieldName(index).c_str(), XiValueType(domain.Get()))), true);
    }
    // Built after the fields, since it looks F0 up in the table by name.
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("F0"), false)));
    (void)table->AddKey(key);
    (void)database->AddTable(XiDbTable(table.Get()));
    context->AddDatabase(*database);
    (void)database->BeginTransaction(false);
    // Ids start at 1 and F0 holds the id itself, so no two rows share a key.
    for (int32_t id = 1; id <= kRows; ++id) {
      const XiDbRow row = XiDbRowImp::MakeForTable(*table);
      for (int32_t index = 0; index < kFields; ++index) {
        // Row 978 gets 978, 1956, 2934, 3912 and 4890, then "text 1" five times, as 978 % 977 is
        // 1. The largest number is 100,000 * 5 = 500,000, well inside 32 bits.
        const XiValue value = index < 5 ? XiValue::InitFromLong(id * (index + 1))
                                        : XiValue::InitFromText(("text " + std::to_string(id % 977)).c_str());
        row->ColumnAt(index)->GetValue()->CopyFrom(*value);
      }
      (void)table->InsertRow(*row, true);
    }
    (void)database->CommitTransaction(true);

    // The name is that of the table member below; the ten fields follow it in column order.
    std::vector<XiResNode> items{nodes.Name(2033, "Rows")};
    for (int32_t index = 0; index < kFields; ++index) {
      std::vector<XiResNode> field{nodes.Name(2011, FieldName(index).c_str())};
      // Only the last field, F9, gets the extra flag node.
      if (index == 9) {
        XiResNode quoted = nodes.Make(2082, XiResKind::Bool);
        (void)quoted->SetValue(XiValue::InitFromBool(1));
        field.push_back(quoted);
      }
      items.push_back(nodes.Composite(2026, field));
    }
    items.push_back(nodes.Composite(2090, {}));
    // "All" is the name each benchmark passes to Run, so the two have to agree.
    const XiResNode definition =
        nodes.Composite(2098, {nodes.Name(2011, "All"), nodes.Composite(2099, items)});
    const XiResNode root = nodes.Composite(2193, {definition});
    const XiResource reader(new XiResourceImp(root, XiError(new XiErrorGroupImp(0))));
    run = XiHandle<XiDbExportImp>(new XiDbExportImp(database, XiDbImportExportChecker(), *reader,
                                                    XiResVariableContext(context.Get()), XiDbViewList()));
    run->SetErrorObject(XiError(new XiErrorGroupImp(0)));
  }

  Nodes nodes;
  // Members are constructed in the order they are declared. The database has to stand before the
  // table, whose initialiser takes it.
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> table{new XiDbMemoryTableImp("Rows", database.Get())};
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbExportImp> run;
  // Removes the directory and the files in it when the shop is destroyed, which for the static
  // shop is at program exit.
  QTemporaryDir dir;
};

// Built on the first call and then shared, so the rows are inserted once for all benchmarks. Each
// benchmark calls it ahead of its timed loop, which keeps the setup out of the figures.
Shop& TheShop() {
  static Shop shop;
  return shop;
}

std::string PathIn(const Shop& shop, const char* name) { return QDir(shop.dir.path()).filePath(name).toStdString(); }

// Gives an empty string when the file cannot be opened. Binary mode keeps CR LF as two bytes, so
// the size is that on disk.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return bytes;
  char buffer[65536];
  // A short block is appended with the count really read; a count of 0 ends the loop, at the end
  // of the file or on a read error.
  for (size_t read = std::fread(buffer, 1, sizeof buffer, file); read > 0; read = std::fread(buffer, 1, sizeof buffer, file))
    bytes.append(buffer, read);
  std::fclose(file);
  return bytes;
}

void BM_Export(benchmark::State& state) {
  Shop& shop = TheShop();
  const int32_t format = static_cast<int32_t>(state.range(0));
  const std::string path = PathIn(shop, "export.txt");
  for (auto _ : state) {
    if (!shop.run->Run(XiString("All"), XiString(path.c_str()), nullptr, format))
      state.SkipWithError("the export failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  // The file is measured after the timed loop. The size of the last output stands for every
  // iteration, as all of them export the same rows in the same format.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ReadAll(path).size()));
}
// The argument is the format number handed to Run.
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

//! A reporter that takes what the run tells it and never cancels, as the Export action's window.
class Progress : public XiDbProgressBarImp {
public:
  bool IsCancelled() override { return false; }
  // Keeps the last position reported, which is compared with the row count after the loop.
  void SetPosition(int32_t value) override { benchmark::DoNotOptimize(position = value); }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t value) override { maximum = value; }
  void SetText(const XiString&) override {}
  int32_t position = 0;
  int32_t maximum = 0;
};

//! With a progress reporter: the run counts the rows first for the reporter's range.
void BM_ExportWithProgress(benchmark::State& state) {
  Shop& shop = TheShop();
  const std::string path = PathIn(shop, "progress.txt");
  Progress progress;
  for (auto _ : state) {
    if (!shop.run->Run(XiString("All"), XiString(path.c_str()), &progress, static_cast<int32_t>(state.range(0))))
      state.SkipWithError("the export failed");
  }
  // The maximum shows that the rows were counted beforehand, the position that the reports went on
  // to the last row. Both must be 100,000, or the result is marked as an error.
  if (progress.maximum != kRows || progress.position != kRows)
    state.SkipWithError("the progress did not count every row");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ExportWithProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

//! The baseline: the bytes the export wrote, written again with one fwrite.
void BM_OneFwrite(benchmark::State& state) {
  Shop& shop = TheShop();
  const std::string source = PathIn(shop, "source.txt");
  (void)shop.run->Run(XiString("All"), XiString(source.c_str()), nullptr, static_cast<int32_t>(state.range(0)));
  // Exported and read back before the loop, so only the plain write is timed.
  const std::string bytes = ReadAll(source);
  const std::string path = PathIn(shop, "fwrite.txt");
  for (auto _ : state) {
    // Opening with "wb" empties the file, so each iteration writes it whole. The fclose is timed
    // too, since it flushes what stdio still buffers.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_OneFwrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
