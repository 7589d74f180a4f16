// The report designer window's layout tree: selection changes and dragged blocks.
//
//   BM_DesignerSelectionChange  the designer window on a report of 2,000 lines
//                               (200 query blocks of eight detail lines): the
//                               current line moves between two rows and the
//                               window recolours every row, sets its actions
//                               and expands the tree (KRRW::updateActions)
//   BM_BareTreeSelectionChange  the baseline: the same model in a bare
//                               QTreeView, the current row moving the same way
//   BM_DesignerDragBlock        a query block of 1,000 lines dropped at the end
//                               of the report and back, each drop moving it in
//                               the tree and in the report's line order
//                               (TreeModel::dropMimeData, then the dragged row
//                               removed as the view does); counter: lines
//   BM_LineByLineBlockMove      the baseline: the same 1,000 lines moved in the
//                               report one at a time, each taken out and put
//                               back with one InsertAt
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "qtreports/KRRW.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"

#include <QItemSelectionModel>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBlocks = 200;
constexpr int kBlockDetails = 8;
constexpr int kBigBlockDetails = 998;

//! Adds a query block of the details before "Report End".
void AddBlock(XiRwReportLineGroupImp& group, int details) {
  XiRwReportLine line;
  group.InsertQueryOpenAfter(line, group.LineAt(group.Count() - 2));
  for (int at = 0; at < details; ++at)
    group.InsertDetailAfter(line, line, 2);
  group.InsertQueryCloseAfter(line, line);
}

XiRwReport BlocksReport(int blocks, int details) {
  const XiRwReport report(new XiRwReportImp());
  for (int block = 0; block < blocks; ++block)
    AddBlock(report->LineGroup(), details);
  return report;
}

//! Moves the current index between the first detail of the first and of the last block.
void AlternateSelection(benchmark::State& state, QTreeView& view) {
  const QModelIndex first = view.model()->index(0, 0, view.model()->index(1, 0));
  const QModelIndex last = view.model()->index(0, 0, view.model()->index(kBlocks, 0));
  bool atFirst = false;
  for (auto _ : state) {
    view.setCurrentIndex(atFirst ? last : first);
    atFirst = !atFirst;
  }
}

void BM_DesignerSelectionChange(benchmark::State& state) {
  widgetbench::Application("bench_designer_bench");
  KRRW& window = *new KRRW(QString());
  window.report = BlocksReport(kBlocks, kBlockDetails);
  auto* model = new TreeModel(QString(), window.report, 0, &window);
  window.view->setModel(model);
  auto* selection = new QItemSelectionModel(model, model);
  window.view->setSelectionModel(selection);
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, &window, &KRRW::updateActions);
  window.show();
  AlternateSelection(state, *window.view);
  window.reportChanged = false;
  window.close();
}

void BM_BareTreeSelectionChange(benchmark::State& state) {
  widgetbench::Application("bench_designer_bench");
  XiRwReport report = BlocksReport(kBlocks, kBlockDetails);
  TreeModel model(QString(), report, 0);
  QTreeView view;
  view.setModel(&model);
  view.show();
  AlternateSelection(state, view);
}

//! Drops the block of the row at the end of the root, or (the block being last) back at row 1.
void DropBlock(TreeModel& model, bool toEnd) {
  const int rows = model.rowCount();
  const QModelIndex block = model.index(toEnd ? 1 : rows - 2, 0);
  const QPersistentModelIndex source(block);
  const std::unique_ptr<QMimeData> data(model.mimeData({block}));
  (void)model.dropMimeData(data.get(), Qt::MoveAction, toEnd ? rows - 1 : 1, 0, QModelIndex());
  (void)model.removeRow(source.row(), source.parent());
}

void BM_DesignerDragBlock(benchmark::State& state) {
  widgetbench::Application("bench_designer_bench");
  XiRwReport report = BlocksReport(1, kBigBlockDetails);
  AddBlock(report->LineGroup(), 0);
  TreeModel model(QString(), report, 0);
  bool toEnd = true;
  for (auto _ : state) {
    DropBlock(model, toEnd);
    toEnd = !toEnd;
  }
  state.counters["lines"] = kBigBlockDetails + 2;
}

void BM_LineByLineBlockMove(benchmark::State& state) {
  XiRwReport report = BlocksReport(1, kBigBlockDetails);
  AddBlock(report->LineGroup(), 0);
  XiRwReportLineGroupImp& group = report->LineGroup();
  constexpr int kLines = kBigBlockDetails + 2;
  bool toEnd = true;
  for (auto _ : state) {
    // The block's lines go one by one to just before "Report End" (or back after "Report Start").
    for (int moved = 0; moved < kLines; ++moved) {
      const XiRwReportLine line = group.LineAt(toEnd ? 1 : group.Count() - 1 - kLines + moved);
      group.RemoveLine(line);
      group.InsertAt(line, toEnd ? group.Count() - 1 : 1 + moved);
    }
    toEnd = !toEnd;
  }
  state.counters["lines"] = kLines;
}

} // namespace

BENCHMARK(BM_DesignerSelectionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTreeSelectionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerDragBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineByLineBlockMove)->Unit(benchmark::kMillisecond);
