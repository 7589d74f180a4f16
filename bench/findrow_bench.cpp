// Finding the loaded row of a position in a run-time list: a tall window's
// list over a file database table of 2,000 records holds its rows in the
// view's order, so the row of a position is found by halving. Each lookup
// counts its comparisons of two positions, the figure that must grow as
// log2 of the loaded rows; the baseline walks the loaded rows in turn.
//
//   BM_FindRowIndex      every loaded row's position looked up by halving;
//                        counters: compares per lookup, log2 of the rows
//   BM_LinearRowSearch   the baseline: the same lookups comparing row by row;
//                        counter: compares per lookup
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrControlKinds.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiInterface.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResClassRegistration.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"
#include "xi/lm/LmRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 2000;

using browsertest::Pump;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    Value(Composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
  });
  return root;
}

XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The browser application with the file database "Rows" whose table "Numbers" holds the records 1 to
//! 2,000 (key N, value M), and a tall window whose list loads as many of them as it shows.
class Rows {
public:
  Rows() {
    widgetbench::StartHost("bench_findrow", "KrFindRowBench");
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    InstallScriptLayer();
    application_ = std::make_unique<XiBrApplication>();
    ClearResClassFactories();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    RegisterValidateKinds();
    database_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Rows"), application_->GetContext().Get()));
    const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Numbers", database_.Get()));
    (void)table->AddField(LongField("N"), true);
    (void)table->AddField(LongField("M"), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("N"), false)));
    (void)table->AddKey(key);
    (void)database_->AddTable(XiDbTable(table.Get()));
    (void)database_->Create(XiString((folder_.path() + "/rows").toUtf8().constData()), "", "", "");
    (void)database_->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t record = 1; record <= kRecords; ++record) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(record));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(record * 7));
      (void)table->InsertRow(*row, false);
    }
    (void)database_->CommitTransaction(false);
    OpenWindow();
    for (int32_t loaded = 0; loaded < lm_get_nbr_rows(Lm()); ++loaded) {
      if (const XiBrListRow* record = List().RecordAtRow(loaded))
        positions_.push_back(XiDbRowGroup(new XiDbRowGroupImp(*record->position)));
    }
  }
  ~Rows() {
    if (window_)
      (void)window_->Close(true);
    Pump();
    window_.Clear();
    if (database_->IsOpen())
      (void)database_->Close(false);
  }

  XiBrListImp& List() const { return static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(20)); }
  LM_RECORD* Lm() const { return List().GetXiObject()->v.list->lm; }
  const std::vector<XiDbRowGroup>& Positions() const { return positions_; }

private:
  void OpenWindow() {
    const std::string text = "Window { Top( 0 ) Left( 0 ) Bottom( 8000 ) Right( 400 ) List { Id( 20 ) Top( 0 ) "
                             "Left( 0 ) Bottom( 7900 ) Right( 380 ) Table( Rows.Numbers ) Column { Value( Numbers.M ) } } }";
    window_ = listbench::OpenTextWindow(text, Schema());
    if (!window_ || !window_->GetInterface()->FindControl(20)) {
      std::fprintf(stderr, "the window of the list did not open\n");
      std::exit(1);
    }
    Pump();
  }

  QTemporaryDir folder_;
  std::unique_ptr<XiBrApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> database_;
  XiResWindow window_;
  std::vector<XiDbRowGroup> positions_;
};

Rows& TheRows() {
  static Rows* rows = new Rows(); // kept for the program's life: the host outlives every benchmark
  return *rows;
}

void BM_FindRowIndex(benchmark::State& state) {
  Rows& rows = TheRows();
  const XiBrListImp& list = rows.List();
  int64_t compares = 0, lookups = 0;
  for (auto _ : state) {
    for (const XiDbRowGroup& position : rows.Positions()) {
      benchmark::DoNotOptimize(list.FindRowIndex(position, &compares));
      ++lookups;
    }
  }
  state.counters["loaded_rows"] = double(rows.Positions().size());
  state.counters["log2_rows"] = std::log2(double(std::max<size_t>(1, rows.Positions().size())));
  state.counters["compares_per_lookup"] = lookups ? double(compares) / double(lookups) : 0.0;
}
BENCHMARK(BM_FindRowIndex)->Unit(benchmark::kMicrosecond);

void BM_LinearRowSearch(benchmark::State& state) {
  Rows& rows = TheRows();
  XiBrListImp& list = rows.List();
  const XiDbView& view = list.GetView();
  const int32_t loaded = lm_get_nbr_rows(rows.Lm());
  int64_t compares = 0, lookups = 0;
  for (auto _ : state) {
    for (const XiDbRowGroup& position : rows.Positions()) {
      int32_t found = -1;
      for (int32_t row = 0; row < loaded && found < 0; ++row) {
        ++compares;
        if (view->ComparePositions(list.RecordAtRow(row)->position, position) == 0)
          found = row;
      }
      benchmark::DoNotOptimize(found);
      ++lookups;
    }
  }
  state.counters["compares_per_lookup"] = lookups ? double(compares) / double(lookups) : 0.0;
}
BENCHMARK(BM_LinearRowSearch)->Unit(benchmark::kMicrosecond);

} // namespace
