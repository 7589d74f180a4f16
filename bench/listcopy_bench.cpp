// Copying a run-time list's selection as text: a list of 5 columns over a
// file database table of 100,000 records with its whole columns selected,
// against a plain walk of the list's view reading the same values.
//
//   BM_ListCopyWholeColumns  CopySelectionAsText over every record: each cell
//                            filled by its column, tab-separated lines
//   BM_ViewWalk              the baseline: the view walked from first to last,
//                            each of the 5 values read as text
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/lists/XiBrSelectedCells.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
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
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/LmRecord.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kRows = 100000;
constexpr int32_t kColumns = 5;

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

XiDbField LongField(const std::string& name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name.c_str(), XiValueType(domain.Get())));
}

//! The browser application with the file database "Grid" whose table "Cells" holds the fields F0 to F4
//! of 100,000 records, and a window whose list shows them, every column selected.
class Grid {
public:
  Grid() {
    widgetbench::StartHost("bench_listcopy", "KrListCopyBench");
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    InstallScriptLayer();
    application_ = std::make_unique<XiBrApplication>();
    ClearResClassFactories();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    RegisterValidateKinds();
    database_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Grid"), application_->GetContext().Get()));
    const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Cells", database_.Get()));
    for (int32_t column = 0; column < kColumns; ++column)
      (void)table->AddField(LongField("F" + std::to_string(column)), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("F0"), false)));
    (void)table->AddKey(key);
    (void)database_->AddTable(XiDbTable(table.Get()));
    (void)database_->Create(XiString((folder_.path() + "/grid").toUtf8().constData()), "", "", "");
    (void)database_->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t record = 0; record < kRows; ++record) {
      for (int32_t column = 0; column < kColumns; ++column)
        row->ColumnAt(column)->GetVariable()->SetValue(XiValue::InitFromLong(record * kColumns + column));
      (void)table->InsertRow(*row, false);
    }
    (void)database_->CommitTransaction(false);
    OpenWindow();
  }
  ~Grid() {
    if (window_)
      (void)window_->Close(true);
    Pump();
    window_.Clear();
    if (database_->IsOpen())
      (void)database_->Close(false);
  }

  XiBrListImp& List() const {
    return static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(20));
  }
  LM_RECORD* Lm() const { return List().GetXiObject()->v.list->lm; }

private:
  void OpenWindow() {
    std::string text = "Window { Top( 0 ) Left( 0 ) Bottom( 1000 ) Right( 1400 ) List { Id( 20 ) Top( 0 ) Left( 0 ) "
                       "Bottom( 900 ) Right( 1380 ) Table( Grid.Cells ) ";
    for (int32_t column = 0; column < kColumns; ++column) {
      const std::string field = "Cells.F" + std::to_string(column);
      text += "Column { Value( " + field + " ) } ";
    }
    text += "} }";
    window_ = listbench::OpenTextWindow(text, Schema());
    if (!window_ || !window_->GetInterface()->FindControl(20)) {
      std::fprintf(stderr, "the window of the list did not open\n");
      std::exit(1);
    }
    Pump();
    // Whole columns selected: a copy walks every record of the view.
    LM_RECORD* lm = Lm();
    lm->selection_kind = LM_SEL_COLUMNS;
    for (int32_t column = 0; column < kColumns; ++column)
      lm_set_attrib(lm, LM_COLUMN, column, 0, lm_get_attrib(lm, LM_COLUMN, column, 0) | kLmSelected, 0);
  }

  QTemporaryDir folder_;
  std::unique_ptr<XiBrApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> database_;
  XiResWindow window_;
};

Grid& TheGrid() {
  static Grid* grid = new Grid(); // kept for the program's life: the host outlives every benchmark
  return *grid;
}

void BM_ListCopyWholeColumns(benchmark::State& state) {
  Grid& grid = TheGrid();
  size_t length = 0;
  for (auto _ : state) {
    const XiString text = grid.List().CopySelectionAsText(XiBrListImp::CopyMode::All);
    length = size_t(text.GetLength());
    benchmark::DoNotOptimize(length);
  }
  state.counters["cells"] = double(kRows) * kColumns;
  state.counters["bytes"] = double(length);
}
BENCHMARK(BM_ListCopyWholeColumns)->Unit(benchmark::kMillisecond);

void BM_ViewWalk(benchmark::State& state) {
  Grid& grid = TheGrid();
  const XiDbView& view = grid.List().GetView();
  for (auto _ : state) {
    std::string text;
    XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
    for (bool found = view->First(position); found; found = view->Next(position, position)) {
      const XiDbRow row = position->GetMainRow();
      for (int32_t column = 0; column < kColumns; ++column) {
        text += column ? '\t' : '\n';
        text += row->ColumnAt(column)->GetValue().AsString().GetText();
      }
    }
    benchmark::DoNotOptimize(text.size());
  }
  state.counters["cells"] = double(kRows) * kColumns;
}
BENCHMARK(BM_ViewWalk)->Unit(benchmark::kMillisecond);

} // namespace
