// Printing a report of 50,000 five-column lines to a PDF file on a Qt printer.
//
//   BM_QtReportPrintPdf   the Qt print consumer (RWReportPrintImp): one query
//                         block over a view of 50,000 records with a detail line
//                         of five columns, each record a pass kept together,
//                         placed and drawn on the pages of a PDF QPrinter;
//                         counter: pages
//   BM_QtDrawTextPdf      the baseline: the same cells drawn straight with
//                         QPainter::drawText on a PDF QPrinter of the same page
//                         size, margins and resolution, as many lines per page
//
// Each line is measured on the printer when placed, when fitted and when
// drawn; the line keeps its height per device, so only the first measures.
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "ReportBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "reports/engine/XiRwReport.h"
#include "reports/qt/RWReportPrintImp.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kRecords = 50000;
constexpr uint16_t kCellWidth = 150; //!< hundredths of an inch

XiHandle<dbviewtest::CountingTable>& PrintTable() {
  static XiHandle<dbviewtest::CountingTable> table = viewbench::MakeOrders(kRecords, 1);
  return table;
}

void SetUpPdf(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setOutputFileName(file);
}

int32_t g_linesPerPage = 0; //!< what the consumer fits, for the baseline

void BM_QtReportPrintPdf(benchmark::State& state) {
  widgetbench::StartHost("bench_qtreportprint", "KrBench");
  const XiRwReport report = reportbench::FiveColumnReport(PrintTable, kCellWidth);
  QTemporaryDir folder;
  int64_t pages = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, folder.filePath(QStringLiteral("report.pdf")));
    const RWReportPrint consumer = XiRwReportConsumerImp::Make<RWReportPrintImp>(report, &printer);
    if (consumer->GetSheetCount() < 2) {
      state.SkipWithError("the report did not print");
      break;
    }
    pages += consumer->GetSheetCount();
  }
  g_linesPerPage = pages ? int32_t(kRecords * state.iterations() / pages) : 0;
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_QtDrawTextPdf(benchmark::State& state) {
  widgetbench::StartHost("bench_qtreportprint", "KrBench");
  QTemporaryDir folder;
  const XiRwReportImp settings;
  const int32_t perPage = g_linesPerPage > 0 ? g_linesPerPage : 60;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, folder.filePath(QStringLiteral("painter.pdf")));
    printer.setPageMargins(QMarginsF(settings.GetLeftMargin(), settings.GetTopMargin(), settings.GetRightMargin(),
                                     settings.GetBottomMargin()),
                           QPageLayout::Inch);
    QPainter painter(&printer);
    painter.setFont(QFont(settings.GetDefaultFontFamily(), settings.GetDefaultFontSize()));
    const QFontMetrics metrics(painter.font(), &printer);
    const int32_t cell = printer.resolution() * kCellWidth / 100;
    for (int32_t record = 0; record < kRecords; ++record) {
      const int32_t row = record % perPage;
      if (row == 0 && record > 0)
        printer.newPage();
      const QRect box(0, row * metrics.lineSpacing(), cell, metrics.lineSpacing());
      for (int32_t c = 0; c < reportbench::kFiveColumns; ++c)
        painter.drawText(box.translated(c * cell, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(reportbench::kFiveCells[c]));
    }
    painter.end();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_QtReportPrintPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawTextPdf)->Unit(benchmark::kMillisecond);

} // namespace
