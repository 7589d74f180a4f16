// Field-mode range selection in a run-time list: a tall window's list over a
// file database table of 10,000 or 100,000 records keeps each record's
// selection mark in its Boolean field. The passes are clicks as the user makes
// them, in one transaction each: a range click from the anchor on the first
// row to the last loaded row marks the loaded rows, a plain click on the first
// row marks them off again. Each click walks the whole view and writes only
// the marks that change, then refills the list once. The baseline is SQLite's
// rate of rows inserted in one transaction on the same machine.
//
//   BM_SelectRange/n     one click over n records; items: records walked;
//                        counter: marks written per click
//   BM_SqliteInsert/n    the baseline: n rows inserted in one transaction; items: rows
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "resources/nodes/XiResSchema.h"
#include "xi/lm/LmRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using browsertest::Pump;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table SelectionField Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    Value(list, "SelectionField", 3407, XiResKind::Name);
    Value(Composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
  });
  return root;
}

XiDbField TypedField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The browser application, made once with the host; it lives as long as the program.
XiBrApplication& Application() {
  static XiBrApplication* application =
      listbench::StartBrowserApplication("bench_selectrange", "KrSelectRangeBench").release();
  return *application;
}

//! Per size, the file database whose table "Picks" holds the records 1 to the size (key N, mark Picked, all
//! off), and a window whose list keeps its selection in Picked.
class Picks {
public:
  explicit Picks(int32_t records) {
    const std::string name = "Picks" + std::to_string(records);
    database_ = XiHandle<XiDbCDM2DatabaseImp>(
        new XiDbCDM2DatabaseImp(XiString(name.c_str()), Application().GetContext().Get()));
    const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Picks", database_.Get()));
    (void)table->AddField(TypedField("N", XiTypeCode::LongInt), true);
    (void)table->AddField(TypedField("Picked", XiTypeCode::Boolean), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("N"), false)));
    (void)table->AddKey(key);
    (void)database_->AddTable(XiDbTable(table.Get()));
    (void)database_->Create(XiString((folder_.path() + "/picks").toUtf8().constData()), "", "", "");
    (void)database_->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t record = 1; record <= records; ++record) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(record));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromBool(0));
      (void)table->InsertRow(*row, false);
    }
    (void)database_->CommitTransaction(false);
    OpenWindow(name);
  }
  ~Picks() {
    if (window_)
      (void)window_->Close(true);
    Pump();
    window_.Clear();
    if (database_->IsOpen())
      (void)database_->Close(false);
  }

  XiBrListImp& List() const { return static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(20)); }
  int32_t LoadedRows() const { return lm_get_nbr_rows(List().GetXiObject()->v.list->lm); }

private:
  void OpenWindow(const std::string& name) {
    const std::string text = "Window { Top( 0 ) Left( 0 ) Bottom( 8000 ) Right( 400 ) List { Id( 20 ) Top( 0 ) "
                             "Left( 0 ) Bottom( 7900 ) Right( 380 ) Table( " +
                             name + ".Picks ) SelectionField( Picked ) Column { Value( Picks.N ) } } }";
    window_ = listbench::OpenTextWindow(text, Schema());
    if (!window_ || !window_->GetInterface()->FindControl(20) ||
        List().GetSelectionMode() != XiBrListImp::SelectionMode::Field) {
      std::fprintf(stderr, "the window of the list did not open in field mode\n");
      std::exit(1);
    }
    Pump();
  }

  QTemporaryDir folder_;
  XiHandle<XiDbCDM2DatabaseImp> database_;
  XiResWindow window_;
};

Picks& PicksOf(int32_t records) {
  // Kept for the program's life, map included: the host outlives every benchmark.
  static auto* made = new std::map<int32_t, Picks*>();
  Picks*& picks = (*made)[records];
  if (!picks)
    picks = new Picks(records);
  return *picks;
}

void BM_SelectRange(benchmark::State& state) {
  const auto records = static_cast<int32_t>(state.range(0));
  Picks& picks = PicksOf(records);
  XiBrListImp& list = picks.List();
  const int32_t last = picks.LoadedRows() - 1;
  (void)list.SelectRow(0, XiRowClick{}); // the anchor on the first row
  bool range = true;
  for (auto _ : state) {
    // The row numbers stay: the refill keeps the first record at the top.
    (void)list.SelectRow(range ? last : 0, XiRowClick{true, range, false, false});
    range = !range;
  }
  state.counters["written_per_click"] = double(std::max(0, last));
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_SelectRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    (void)sqlite3_open(folder.filePath("bench.sqlite").toStdString().c_str(), &db);
    (void)sqlite3_exec(db, "CREATE TABLE Picks (N INTEGER PRIMARY KEY, Picked INTEGER)", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    (void)sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    (void)sqlite3_prepare_v2(db, "INSERT INTO Picks (N, Picked) VALUES (?, 1)", -1, &insert, nullptr);
    for (int64_t row = 1; row <= state.range(0); ++row) {
      (void)sqlite3_bind_int64(insert, 1, row);
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    (void)sqlite3_finalize(insert);
    (void)sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    (void)sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqliteInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
