// Copying a run-time list's selection as text: a list of 5 columns over a
// file database table of 100,000 records with its whole columns selected,
// against a plain walk of the list's view reading the same values.
//
//   BM_ListCopyWholeColumns  CopySelectionAsText over every record: each cell
//                            filled by its column, tab-separated lines
//   BM_ListCopyViewWalk              the baseline: the view walked from first to last,
//                            each of the 5 values read as text
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/lists/XiBrSelectedCells.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/model/XiDbColumn.h"
#include "framework/app/XiInterface.h"
#include "resources/nodes/XiResSchema.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/LmRecord.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kRows = 100000;
constexpr int32_t kColumns = 5;


const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    Value(Composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
  });
  return root;
}

//! Columns F0 to F4 of the grid's records.
std::string ColumnsText() {
  std::string text;
  for (int32_t column = 0; column < kColumns; ++column)
    text += "Column { Value( Cells.F" + std::to_string(column) + " ) } ";
  return text + "} }";
}

//! The browser application with the file database "Grid" whose table "Cells" holds the fields F0 to F4
//! of 100,000 records, and a window whose list shows them, every column selected.
class Grid : public listbench::CellGrid {
public:
  Grid() : CellGrid("bench_listcopy", "KrListCopyBench", kColumns, kRows, ColumnsText(), Schema()) {
    // Whole columns selected: a copy walks every record of the view.
    LM_RECORD* lm = Lm();
    lm->selection_kind = LM_SEL_COLUMNS;
    for (int32_t column = 0; column < kColumns; ++column)
      lm_set_attrib(lm, LM_COLUMN, column, 0, lm_get_attrib(lm, LM_COLUMN, column, 0) | kLmSelected, 0);
  }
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

void BM_ListCopyViewWalk(benchmark::State& state) {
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
BENCHMARK(BM_ListCopyViewWalk)->Unit(benchmark::kMillisecond);

} // namespace
