// Painting the report designer's layout-tree rows as still pictures of their
// line editors.
//
//   BM_RowPictures       500 rows of a report (100 query blocks of a query-open,
//                        three detail lines of three columns and a close) drawn
//                        by RWDelegate into an image, each at its own place, as a
//                        full repaint of the visible rows draws them
//   BM_DefaultDelegate   the baseline: the same 500 rows of the same model drawn
//                        by QStyledItemDelegate
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "qtreports/RWDelegate.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBlocks = 100;
constexpr int kDetails = 3;
constexpr int kRowHeight = 60;

XiRwReport BlocksReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  for (int block = 0; block < kBlocks; ++block) {
    XiRwReportLine line;
    group.InsertQueryOpenAfter(line, group.LineAt(group.Count() - 2));
    line->SetProperty(0, XiValue::InitFromText("Orders"));
    for (int at = 0; at < kDetails; ++at) {
      group.InsertDetailAfter(line, line, 2);
      auto& detail = static_cast<XiRwReportDetailImp&>(*line);
      detail.AddColumn(true, 0);
      detail.AddColumn(true, 1);
      for (int32_t column = 0; column < 3; ++column)
        detail.SetProperty(column, XiValue::InitFromText("{Orders.Total}"));
    }
    group.InsertQueryCloseAfter(line, line);
  }
  return report;
}

//! The rows of the tree in pre-order, the report's start and end left out.
void CollectRows(const QAbstractItemModel& model, const QModelIndex& parent, std::vector<QModelIndex>& rows) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    const XiRwLineKind kind = XiRwLineKindOf(TreeModel::lineOf(index));
    if (kind != XiRwLineKind::ReportStart && kind != XiRwLineKind::ReportEnd)
      rows.push_back(index);
    CollectRows(model, index, rows);
  }
}

void Repaint(benchmark::State& state, const QStyledItemDelegate& delegate) {
  widgetbench::Application("bench_rowpicture_bench");
  XiRwReport report = BlocksReport();
  TreeModel model(QString(), report, 0);
  std::vector<QModelIndex> rows;
  CollectRows(model, QModelIndex(), rows);
  QImage image(1100, kRowHeight * 20, QImage::Format_ARGB32_Premultiplied);
  QStyleOptionViewItem option;
  option.palette = QApplication::palette();
  option.font = QApplication::font();
  for (auto _ : state) {
    QPainter painter(&image);
    int at = 0;
    for (const QModelIndex& index : rows) {
      option.rect = QRect(20, (at++ % 20) * kRowHeight, 1000, kRowHeight);
      delegate.paint(&painter, option, index);
    }
  }
  state.counters["rows"] = double(rows.size());
}

void BM_RowPictures(benchmark::State& state) { Repaint(state, RWDelegate()); }

void BM_DefaultDelegate(benchmark::State& state) { Repaint(state, QStyledItemDelegate()); }

} // namespace

BENCHMARK(BM_RowPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultDelegate)->Unit(benchmark::kMillisecond);
