// Printing a report of 10,000 five-column lines to a PDF file.
//
//   BM_ReportPrintPdf   the report's print consumer: one query block over a view
//                       of 10,000 records with a detail line of five columns,
//                       each record an output line laid out on pages and drawn
//                       through the native layer on the PDF print window;
//                       counter: lines per second
//   BM_ReportDrawTextPdf      the baseline: the same cells drawn straight with
//                       QPainter::drawText on a QPdfWriter of the same page
//                       size and resolution, as many lines per page
//   BM_MeasureHeight    measuring the painted height of one five-column line
//                       with a wrapped and a rich-text column, again and again
//                       on one device (kept per line and device)
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "ReportBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "host/native/XinPrint.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportPrint.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int32_t kRecords = 10000;

XiHandle<dbviewtest::CountingTable>& PrintTable() {
  static XiHandle<dbviewtest::CountingTable> table = viewbench::MakeOrders(kRecords, 1);
  return table;
}

int32_t g_linesPerPage = 0; //!< what the consumer fits, for the baseline

void BM_ReportPrintPdf(benchmark::State& state) {
  widgetbench::StartHost("bench_reportprint", "KrBench");
  const XiRwReport report = reportbench::FiveColumnReport(PrintTable, 150);
  QTemporaryDir folder;
  const QByteArray file = folder.filePath(QStringLiteral("report.pdf")).toLocal8Bit();
  int64_t pages = 0;
  for (auto _ : state) {
    XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.constData(), nullptr);
    const auto consumer = XiRwReportConsumerImp::Make<XiRwReportPrintImp>(report, job);
    if (!consumer->GetJobResult()) {
      state.SkipWithError("the report did not print");
      XinPrintRecordDestroy(job);
      break;
    }
    pages += consumer->GetPageNumberCount() - 1;
    XinPrintRecordDestroy(job);
  }
  g_linesPerPage = pages ? int32_t(kRecords * state.iterations() / pages) : 0;
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ReportDrawTextPdf(benchmark::State& state) {
  widgetbench::StartHost("bench_reportprint", "KrBench");
  QTemporaryDir folder;
  const QByteArray file = folder.filePath(QStringLiteral("probe.pdf")).toLocal8Bit();
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.constData(), nullptr);
  int32_t height = 0, width = 0, dpiY = 0, dpiX = 0;
  XinPrintPageSizeGet(job, &height, &width, &dpiY, &dpiX);
  XinPrintRecordDestroy(job);
  const int32_t perPage = g_linesPerPage > 0 ? g_linesPerPage : 60;
  for (auto _ : state) {
    QPdfWriter writer(folder.filePath(QStringLiteral("painter.pdf")));
    writer.setResolution(dpiX > 0 ? dpiX : 1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    const QFontMetrics metrics(painter.font(), &writer);
    const int32_t cell = dpiX * 150 / 100;
    for (int32_t record = 0; record < kRecords; ++record) {
      const int32_t row = record % perPage;
      if (row == 0 && record > 0)
        writer.newPage();
      const int32_t y = dpiY / 2 + row * metrics.height() + metrics.ascent();
      for (int32_t c = 0; c < reportbench::kFiveColumns; ++c)
        painter.drawText(c * cell, y, QString::fromLatin1(reportbench::kFiveCells[c]));
    }
    painter.end();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_MeasureHeight(benchmark::State& state) {
  widgetbench::Application("bench_reportprint");
  const XiRwOutputLine line(new XiRwOutputLineImp(XiRwOutputLineImp::kDetail, 0, QFont(), QBrush()));
  for (int32_t c = 0; c < reportbench::kFiveColumns; ++c) {
    const XiRwTokenList tokens(new XiRwTokenListImp());
    tokens->Append(XiRwToken(new XiRwTokenStringImp(
        XiString(c == 0 ? "<!DOCTYPE html><b>bold</b> text" : "words that wrap over a narrow column"), 0)));
    line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(100, tokens, c == 1 ? 3 : 0, QFont(), QColor())));
  }
  QImage image(850, 1100, QImage::Format_RGB32);
  for (auto _ : state)
    benchmark::DoNotOptimize(line->MeasureHeight(&image));
}

BENCHMARK(BM_ReportPrintPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDrawTextPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureHeight);

} // namespace
