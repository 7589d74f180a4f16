// The import run: 1,000,000 lines of three fields (a key, a name and a
// number) read by an import definition into a memory table, against reading
// the same file with QFile::readLine and a split and inserting each line's
// values into the memory table directly.
#include "bench/ResNodeBenchSupport.h"
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "dbrules/XiDbValidateKinds.h"
#include "impexp/XiDbImport.h"
#include "impexp/XiDbImportItems.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResExprParser.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLines = 1000000;

using resnodebench::Nodes;

//! A database "Shop" with an empty memory table "Items" (Id, Name, Qty) keyed on Id.
struct Shop {
  Shop() {
    database->SetName(XiString("Shop"));
    for (const auto& [name, code] : {std::pair<const char*, XiTypeCode>{"Id", XiTypeCode::LongInt},
                                     {"Name", XiTypeCode::VarString}, {"Qty", XiTypeCode::LongInt}}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(code);
      (void)items->AddField(XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get()))), true);
    }
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(items->FindField("Id"), false)));
    (void)items->AddKey(key);
    (void)database->AddTable(XiDbTable(items.Get()));
    context->AddDatabase(*database);
  }
  ~Shop() { (void)context->RemoveDatabase(database.Get()); }
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> items{new XiDbMemoryTableImp("Items", database.Get())};
  XiDbContext context{new XiDbContextImp()};
};

//! The file of the lines in a folder that lives as long as the process.
const QString& InputFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString file = dir.path() + "/items.txt";
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
      std::string bytes;
      for (int32_t line = 1; line <= kLines; ++line)
        bytes += std::to_string(line) + ",Item number " + std::to_string(line) + "," + std::to_string(line % 97) + "\r\n";
      (void)out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return file;
  }();
  return path;
}

void Setup() {
  static const bool done = [] {
    XiResExprParserImp::InstallAsNameResolver();
    RegisterImportKinds();
    RegisterValidateKinds();
    return true;
  }();
  (void)done;
}

void BM_ImportDefinition(benchmark::State& state) {
  Setup();
  const QString& path = InputFile();
  for (auto _ : state) {
    state.PauseTiming();
    Shop shop;
    Nodes nodes;
    const XiResNode record = nodes.Composite(
        2099, {nodes.Name(2033, "Items"), nodes.Value(2087, XiResKind::Keyword, XiValue::InitFromLong(2089)),
               nodes.Composite(2026, {nodes.Name(2011, "Id")}), nodes.Composite(2026, {nodes.Name(2011, "Name")}),
               nodes.Composite(2026, {nodes.Name(2011, "Qty")})});
    const XiResNode root =
        nodes.Composite(2093, {nodes.Composite(2093, {nodes.Name(2011, "Items"), nodes.Composite(2104, {record})})});
    const XiResource reader(new XiResourceImp(root, XiError(new XiErrorGroupImp(0))));
    const XiHandle<XiDbImportImp> run(new XiDbImportImp(shop.database, XiDbImportExportChecker(), *reader,
                                                        XiResVariableContext(shop.context.Get())));
    run->SetErrorObject(XiError(new XiErrorGroupImp(0)));
    state.ResumeTiming();
    const bool ok = run->Run(XiString("Items"), XiString(path.toUtf8().constData()), nullptr, 1);
    state.PauseTiming();
    if (!ok || shop.items->GetRecordCount() != kLines)
      state.SkipWithError("the import did not store every line");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReadLineSplitInsert(benchmark::State& state) {
  const QString& path = InputFile();
  for (auto _ : state) {
    state.PauseTiming();
    Shop shop;
    state.ResumeTiming();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      state.SkipWithError("the file cannot be read");
      break;
    }
    (void)shop.database->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*shop.items);
    while (!file.atEnd()) {
      const QList<QByteArray> parts = file.readLine().trimmed().split(',');
      if (parts.size() < 3)
        continue;
      row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromText(parts[0].constData()));
      row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromText(parts[1].constData()));
      row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromText(parts[2].constData()));
      (void)shop.items->InsertRow(*row, true);
    }
    (void)shop.database->CommitTransaction(true);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ImportDefinition)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadLineSplitInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
