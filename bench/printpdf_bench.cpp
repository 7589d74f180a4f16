// Printing a list of 10,000 records of 8 columns to a PDF file, and exporting one of 100,000
// records as the comma-separated text that PrintToDisk writes.
//
//   BM_EnginePdf    the print engine: a layout of a title and the list, the records fetched
//                   through the list's record events and every cell through a cell request,
//                   laid out in rows over vertical pages and drawn through the native layer
//                   on the PDF print window; counter: pages per second
//   BM_QPainterPdf  the baseline: the same rows and columns drawn straight with QPainter on a
//                   QPdfWriter of the same page size and resolution, as many rows per page
//   BM_EngineText   the print engine's text export of 100,000 records: each fetched through the
//                   record events, every cell through a cell request, quoted (inner quotes
//                   doubled) and written; counter: rows per second
//   BM_FwriteText   the baseline: the same quoted lines formatted and written with fwrite
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "framework/print/XiPrintEngine.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int32_t kRecords = 10000;
constexpr int32_t kTextRecords = 100000;
constexpr int32_t kColumns = 8;
int32_t g_records = kRecords; //!< the records the list hands out

void Handler(XI_OBJ*, XI_EVENT* event) {
  const bool list = event->type == XIE_GET_FIRST || event->type == XIE_GET_NEXT || event->type == XIE_CELL_REQUEST;
  LM_CALLBACK_RECORD* callback = list ? event->object.list.callback : nullptr;
  if (!callback)
    return;
  switch (event->type) {
  case XIE_GET_FIRST: callback->v.rec.record = 1; return;
  case XIE_GET_NEXT:
    if (callback->v.rec.ref_record >= g_records)
      event->refused = 1;
    else
      callback->v.rec.record = callback->v.rec.ref_record + 1;
    return;
  default:
    std::snprintf(callback->v.cell.text, size_t(callback->v.cell.buffer_size) + 1, "%d/%d",
                  event->object.list.record, event->object.list.column);
    return;
  }
}

XI_OBJ* MakeInterface() {
  static const XinRect kWindow{20, 20, 420, 620};
  XI_OBJ_DEF* def = xi_create_itf_def(100, Handler, &kWindow, "Bench", 0);
  static_cast<XI_INTERFACE_DEF*>(def->v)->type_set = 1;
  static const XinRect kText{4, 4, 20, 200};
  xi_add_text_def(def, 20, &kText, 0x41, "Records");
  XI_OBJ_DEF* list = xi_add_list_def(def, 30, 24, 4, 300, 0x41, 0, 0, 0, 0, 0, 30);
  for (int32_t c = 0; c < kColumns; ++c)
    xi_add_column_def(list, 31 + c, 0x41, 10 * (c + 1), 9 * 8, 16, "Column");
  XI_OBJ* itf = xi_create(nullptr, def);
  xi_def_free(def);
  return itf;
}

XiPrintLayout Layout() {
  XiPrintLayoutItem title;
  title.object_id = 20;
  title.top = 8;
  title.left = 16;
  title.bottom = 24;
  title.right = 400;
  XiPrintLayoutItem list;
  list.object_id = 30;
  list.top = 32;
  list.left = 16;
  list.bottom = -16;
  list.right = -16;
  return {title, list};
}

int32_t g_rowsPerPage = 0; //!< what the engine fits, for the baseline

void BM_EnginePdf(benchmark::State& state) {
  widgetbench::StartHost("bench_printpdf", "KrBench");
  xi_init_once();
  XI_OBJ* itf = MakeInterface();
  QTemporaryDir folder;
  const QByteArray file = folder.filePath(QStringLiteral("engine.pdf")).toLocal8Bit();
  int64_t pages = 0;
  for (auto _ : state) {
    XiPrintJobDesc job;
    job.itf = itf;
    job.handler = Handler;
    XiFont::Get(&job.printer_font, 3, 10, 0, 0, 0);
    XiFont::Get(&job.screen_font, 3, 8, 0, 0, 0);
    job.title = "Bench";
    job.first = Layout();
    XiPrintEngine* engine = XiPrintEngineCreate(&job);
    if (!engine || !XiPrintEnginePrintPdf(engine, file.constData())) {
      state.SkipWithError("the engine did not print");
      break;
    }
    pages += XiPrintEnginePreviewPage(engine);
    XiPrintEngineDestroy(engine);
  }
  g_rowsPerPage = pages ? int32_t(kRecords * state.iterations() / pages) : 0;
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  xi_delete(itf);
}

void BM_QPainterPdf(benchmark::State& state) {
  widgetbench::Application("bench_printpdf");
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("painter.pdf"));
  const int32_t perPage = g_rowsPerPage > 0 ? g_rowsPerPage : 60;
  int64_t pages = 0;
  for (auto _ : state) {
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    const int pitch = metrics.height() + 12;
    const int width = metrics.averageCharWidth() * 9;
    char text[32];
    for (int32_t record = 1; record <= kRecords; ++record) {
      const int32_t row = (record - 1) % perPage;
      if (row == 0 && record > 1)
        writer.newPage();
      if (row == 0) {
        painter.drawText(200, 200 + metrics.ascent(), QStringLiteral("Records"));
        ++pages;
      }
      const int y = 600 + row * pitch;
      for (int32_t c = 0; c < kColumns; ++c) {
        std::snprintf(text, sizeof text, "%d/%d", record, c);
        painter.drawText(200 + c * (width + 13), y + metrics.ascent(), QString::fromLatin1(text));
        painter.drawLine(200 + (c + 1) * (width + 13) - 1, y, 200 + (c + 1) * (width + 13) - 1, y + pitch);
      }
      painter.drawLine(200, y, 200 + kColumns * (width + 13), y);
    }
    painter.end();
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
  state.counters["pages_per_second"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

void BM_EngineText(benchmark::State& state) {
  widgetbench::StartHost("bench_printpdf", "KrBench");
  xi_init_once();
  XI_OBJ* itf = MakeInterface();
  QTemporaryDir folder;
  const QByteArray file = folder.filePath(QStringLiteral("engine.csv")).toLocal8Bit();
  g_records = kTextRecords;
  for (auto _ : state) {
    XiPrintJobDesc job;
    job.itf = itf;
    job.handler = Handler;
    job.first = Layout();
    XiPrintEngine* engine = XiPrintEngineCreate(&job);
    if (!engine || !XiPrintEngineExportText(engine, file.constData())) {
      state.SkipWithError("the engine did not export");
      break;
    }
    XiPrintEngineDestroy(engine);
  }
  g_records = kRecords;
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kTextRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
  xi_delete(itf);
}

void BM_FwriteText(benchmark::State& state) {
  QTemporaryDir folder;
  const QByteArray file = folder.filePath(QStringLiteral("fwrite.csv")).toLocal8Bit();
  char text[32];
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.constData(), "w");
    if (!out) {
      state.SkipWithError("no file");
      break;
    }
    (void)std::fputs("\"Column\",\"Column\",\"Column\",\"Column\",\"Column\",\"Column\",\"Column\",\"Column\"\n", out);
    for (int32_t record = 1; record <= kTextRecords; ++record) {
      for (int32_t c = 0; c < kColumns; ++c) {
        const int length = std::snprintf(text, sizeof text, "%s\"%d/%d\"", c ? "," : "", record, c);
        (void)std::fwrite(text, 1, size_t(length), out);
      }
      (void)std::fputc('\n', out);
    }
    (void)std::fclose(out);
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kTextRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EnginePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteText)->Unit(benchmark::kMillisecond);

} // namespace
