// Filling the cells of a run-time list: a window's list of 15 columns over a
// file database table, 40 rows shown, each column with three colour items and
// a picture validation, against a QTableView painting the same grid with the
// same colours.
//
//   BM_ListFillCells      one request per visible cell (600), answered by the
//                         columns: the picture text and the first colour item
//                         that holds; counter: time per cell
//   BM_ListRepaint        the list manager paints the list offscreen, asking
//                         for every visible cell; counter: repaints per 16.7 ms
//                         frame (above 1 the list keeps up with the screen)
//   BM_QTableViewRepaint  the baseline: a QTableView of 40 x 15 items with the
//                         texts and colours set, its viewport repainted
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/model/XiDbColumn.h"
#include "framework/app/XiInterface.h"
#include "resources/nodes/XiResSchema.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kRows = 40;
constexpr int32_t kColumns = 15;
constexpr double kFrameMilliseconds = 16.7;

using browsertest::Pump;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { List { Table Column { Value Picture Color { Condition Fore Back } } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    const XiResCompositeProperty column = Composite(list, "Column", 3123);
    Value(column, "Value", 3022, XiResKind::Expression);
    Value(column, "Picture", 2068, XiResKind::Expression);
    const XiResCompositeProperty color = Composite(column, "Color", 3045);
    for (const auto& [name, id] : {std::pair{"Condition", 3022}, {"Fore", 3046}, {"Back", 3208}})
      Value(color, name, id, XiResKind::Expression);
  });
  return root;
}

//! Columns F0 to F14 of the grid's 40 records, each with a picture and three colour rules.
std::string ColumnsText() {
  std::string text;
  for (int32_t column = 0; column < kColumns; ++column) {
    const std::string field = "Cells.F" + std::to_string(column);
    text += "Column { Value( " + field + " ) Picture( \"ZZZ,ZZ9\" ) Color { Condition( " + field +
            " > 1000 ) Fore( 255 ) } Color { Condition( " + field + " > 500 ) Back( 65280 ) } Color { Condition( " +
            field + " > 100 ) Fore( 16711680 ) Back( 8421504 ) } } ";
  }
  return text + "} }";
}

//! The browser application with the file database "Grid" whose table "Cells" holds the fields F0 to F14
//! of 40 records, and a window whose list shows them all.
class Grid : public listbench::CellGrid {
public:
  Grid() : CellGrid("bench_listcells", "KrListCellsBench", kColumns, kRows, ColumnsText(), Schema()) {}
};

Grid& TheGrid() {
  static Grid* grid = new Grid(); // kept for the program's life: the host outlives every benchmark
  return *grid;
}

void BM_ListFillCells(benchmark::State& state) {
  XiBrListImp& list = TheGrid().List();
  int64_t cells = 0;
  for (auto _ : state) {
    for (int32_t row = 0; row < kRows; ++row) {
      for (int32_t column = 0; column < kColumns; ++column) {
        XiCellRequest request;
        request.row = row;
        request.column = uint16_t(column);
        request.maximumLength = 16;
        list.OnCellRequest(XiControl(&list), request);
        benchmark::DoNotOptimize(request.text.GetText());
        ++cells;
      }
    }
  }
  state.counters["time_per_cell"] =
      benchmark::Counter(double(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListFillCells)->Unit(benchmark::kMicrosecond);

void BM_ListRepaint(benchmark::State& state) {
  LM_RECORD* lm = TheGrid().Lm();
  int32_t first = 0, last = -1;
  (void)lm_get_visible_rows(lm, &first, &last);
  for (auto _ : state)
    lm_paint(lm, 0);
  state.counters["visible_rows"] = double(last - first + 1);
  state.counters["repaints_per_frame"] = benchmark::Counter(
      kFrameMilliseconds / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListRepaint)->Unit(benchmark::kMillisecond);

void BM_QTableViewRepaint(benchmark::State& state) {
  (void)TheGrid();
  QStandardItemModel model(kRows, kColumns);
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      const int32_t value = row * kColumns + column;
      auto* item = new QStandardItem(QString::number(value).rightJustified(7));
      if (value > 1000)
        item->setForeground(QColor(255, 0, 0));
      else if (value > 500)
        item->setBackground(QColor(0, 255, 0));
      else if (value > 100)
        item->setBackground(QColor(128, 128, 128));
      model.setItem(row, column, item);
    }
  }
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->hide();
  view.horizontalHeader()->setDefaultSectionSize(88);
  view.resize(kColumns * 88 + 40, view.horizontalHeader()->height() + kRows * view.verticalHeader()->defaultSectionSize() + 4);
  view.show();
  Pump();
  for (auto _ : state)
    view.viewport()->repaint();
  state.counters["repaints_per_frame"] = benchmark::Counter(
      kFrameMilliseconds / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QTableViewRepaint)->Unit(benchmark::kMillisecond);

} // namespace
