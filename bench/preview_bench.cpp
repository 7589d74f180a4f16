// The report preview of a run of 10,000 detail lines of five columns.
//
//   BM_PreviewFetchAndScroll        the preview: the run fetched lazily, at most 150 steps a
//                                   fetch, into the preview's model, shown by a tree view with
//                                   the preview's delegate and scrolled to the end until the run
//                                   has finished (10,000 detail rows and their end-of-pass rows)
//   BM_PreviewFetchWithoutView      the same fetches with no view: the run and the rows alone
//   BM_PlainModelFillAndScroll      the baseline: the same texts in a plain QStandardItemModel,
//                                   10,000 rows of five columns, shown by the default delegate
//                                   and scrolled to the end
//   BM_PreviewRowHeightsAskedAgain  the row heights of 10,000 word-wrapped five-column rows asked
//                                   again after the first layout (a line keeps its height)
//   BM_TextDocumentLayoutPerCall    the same heights with a text document laid out per column
//                                   at every call
#include "ReportBenchSupport.h"
#include "WidgetBenchSupport.h"
#include "qtreports/RWPreviewDelegate.h"
#include "qtreports/XiQtPreview.h"
#include "reports/qt/XiRwOutputLineMetaType.h"
#include "qtreports/preview_model.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int32_t kRows = 10000;
constexpr int32_t kColumns = 5;
const char* const kTexts[kColumns] = {"Order 10442", "Smith & Sons Ltd", "2026-03-15", "1,234.50", "Shipped"};
constexpr uint16_t kWidth = 140;

QApplication& Application() { return widgetbench::Application("bench_preview"); }

XiHandle<dbviewtest::CountingTable>& Orders() {
  static XiHandle<dbviewtest::CountingTable> table = viewbench::MakeOrders(kRows, 1);
  return table;
}

//! A report of one block over the orders with a detail line of the five texts.
XiRwReport MakeReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  group.InsertAt(XiRwReportLine(new reportbench::ViewBlockLine(&group, Orders)), 1);
  XiRwReportLine line = group.LineAt(1);
  group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  for (const char* text : kTexts)
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(text), kWidth, 0)));
  group.InsertQueryCloseAfter(line, line);
  return report;
}

void Settle() {
  for (int round = 0; round < 3; ++round)
    QCoreApplication::processEvents();
}

//! Scrolls to the end until the model has nothing more to fetch, then paints the last page.
void ScrollToTheEnd(QTreeView& view) {
  Settle();
  while (view.model()->canFetchMore(QModelIndex())) {
    view.scrollToBottom();
    Settle();
  }
  view.scrollToBottom();
  Settle();
}

void BM_PreviewFetchAndScroll(benchmark::State& state) {
  Application();
  (void)Orders();
  const XiRwReport report = MakeReport();
  int64_t rows = 0;
  for (auto _ : state) {
    QTreeView view;
    view.resize(800, 600);
    const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
    consumer->SetView(&view);
    consumer->AttachView();
    view.show();
    ScrollToTheEnd(view);
    rows = consumer->GetModel()->rowCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PreviewFetchAndScroll)->Unit(benchmark::kMillisecond);

void BM_PreviewFetchWithoutView(benchmark::State& state) {
  Application();
  (void)Orders();
  const XiRwReport report = MakeReport();
  for (auto _ : state) {
    const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
    preview_model& model = *consumer->GetModel();
    while (model.canFetchMore(QModelIndex()))
      model.fetchMore(QModelIndex());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PreviewFetchWithoutView)->Unit(benchmark::kMillisecond);

void BM_PlainModelFillAndScroll(benchmark::State& state) {
  Application();
  for (auto _ : state) {
    QStandardItemModel model;
    for (int32_t row = 0; row < kRows; ++row) {
      QList<QStandardItem*> items;
      for (const char* text : kTexts)
        items.append(new QStandardItem(QString::fromLatin1(text)));
      model.appendRow(items);
    }
    QTreeView view;
    view.resize(800, 600);
    view.setModel(&model);
    for (int32_t column = 0; column < kColumns; ++column)
      view.setColumnWidth(column, kWidth);
    view.show();
    ScrollToTheEnd(view);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainModelFillAndScroll)->Unit(benchmark::kMillisecond);

//! A model of rows of the five texts, each word-wrapped so that its height needs a layout.
QStandardItemModel& WrappedRows() {
  static QStandardItemModel* model = [] {
    XiRwRegisterOutputLineMetaType();
    auto* rows = new QStandardItemModel();
    for (int32_t row = 0; row < kRows; ++row) {
      const XiRwOutputLine line(new XiRwOutputLineImp(XiRwOutputLineImp::kDetail, 0, QFont(), QBrush()));
      for (const char* text : kTexts) {
        XiRwTokenList tokens(new XiRwTokenListImp());
        tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString(text), 0)));
        const XiRwOutputColumn column(new XiRwOutputColumnImp(kWidth / 2, tokens, 3, QFont(), QColor()));
        column->SetDisplayText(XiString(text));
        line->AppendColumn(column);
      }
      auto* item = new QStandardItem();
      item->setData(XiRwOutputLineToVariant(line), Qt::DisplayRole);
      rows->appendRow(item);
    }
    return rows;
  }();
  return *model;
}

void BM_PreviewRowHeightsAskedAgain(benchmark::State& state) {
  Application();
  QStandardItemModel& model = WrappedRows();
  const RWPreviewDelegate delegate;
  QStyleOptionViewItem option;
  int64_t total = 0;
  // The first pass measures every line, as the view's first layout does.
  for (int32_t row = 0; row < kRows; ++row)
    total += delegate.sizeHint(option, model.index(row, 0)).height();
  for (auto _ : state)
    for (int32_t row = 0; row < kRows; ++row)
      total += delegate.sizeHint(option, model.index(row, 0)).height();
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PreviewRowHeightsAskedAgain)->Unit(benchmark::kMillisecond);

void BM_TextDocumentLayoutPerCall(benchmark::State& state) {
  Application();
  int64_t total = 0;
  for (auto _ : state) {
    for (int32_t row = 0; row < kRows; ++row) {
      qreal height = 0;
      QTextDocument document;
      for (const char* text : kTexts) {
        document.setTextWidth(kWidth / 2 * 0.96);
        document.setPlainText(QString::fromLatin1(text));
        height = std::max(height, document.size().height());
      }
      total += static_cast<int64_t>(height);
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TextDocumentLayoutPerCall)->Unit(benchmark::kMillisecond);

} // namespace
