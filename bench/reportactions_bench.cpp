// The PDF report action writing a report of 10,000 lines, against drawing the
// same cells straight on a printer of the same page.
//
//   BM_WritePdfAction   the script action 3060 over a report file (binary form)
//                       whose query walks a file database's table of 10,000
//                       rows, a line of three columns a row: the file loaded,
//                       the first pass, the run through the Qt print consumer
//                       into a PDF file; counter: pages per second
//   BM_ActionTableDrawTextPdf      the baseline: the same cells' texts drawn with
//                       QPainter::drawText on a screen-resolution PDF QPrinter
//                       on Letter paper, as many lines a page as the action's
//                       PDF holds
//
// Figures mean something only in a build without sanitizers.
#include "bench/GraphBenchSupport.h"
#include "client/browser/actions/system/XiBrActionReport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "script/actions/XiResActionRegistry.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kRows = 10000;
constexpr uint16_t kCellWidth = 200; //!< hundredths of an inch

graphbench::Scene& ReportScene() {
  static auto* scene = new graphbench::Scene("Report", kRows, "Type( Bar ) X( S.Id ) Y( S.Amount )");
  return *scene;
}

//! "sales.rpt" in the scene's folder: a query over ShopReport.Sales and a line of its three fields.
bool WriteReport(const graphbench::Scene& scene) {
  const XiRwReport report(new XiRwReportImp());
  report->SetTextForm(false);
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line;
  group.InsertQueryOpenAfter(line, *group.LineSlotAt(0));
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
  query.SetTableName(XiString("ShopReport.Sales"));
  query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
  query.SetQueryName(XiString("Sales"));
  group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  detail.SetProperty(0, XiValue::InitFromText("{Sales.Id}"));
  detail.GetColumnAt(0)->SetWidth(kCellWidth);
  for (const char* text : {"{Sales.Month}", "{Sales.Amount}"})
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(text), kCellWidth, 0)));
  group.InsertQueryCloseAfter(line, line);
  return xirwfile::Save(*report, XiString(scene.folder.path().toLocal8Bit().constData()), XiString("sales.rpt"));
}

const XiResCompositeProperty& ActionSchema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty action = graphbench::Composite(top, "WritePDF", 3060);
    graphbench::Value(action, "File", 3058, XiResKind::Expression);
    graphbench::Value(action, "Output", 3993, XiResKind::Expression);
    return top;
  }();
  return root;
}

int32_t PdfPageCount(const QString& file) {
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly))
    return 0;
  return int32_t(pdf.readAll().count("/Type /Page\n"));
}

int32_t g_pages = 0; //!< the action's PDF's pages, for the baseline's lines a page

void BM_WritePdfAction(benchmark::State& state) {
  graphbench::Scene& scene = ReportScene();
  RegisterReportActions();
  const QString pdf = scene.folder.filePath(QStringLiteral("sales.pdf"));
  const std::string text = "WritePDF { File( \"" + scene.folder.filePath(QStringLiteral("sales.rpt")).toStdString() +
                           "\" ) Output( \"" + pdf.toStdString() + "\" ) }";
  const XiResource reader = graphbench::ReadText(ActionSchema(), text);
  const XiResAction action =
      reader ? FindActionMaker(*reader, XiResVariableContext(new XiResVariableContextImp())) : XiResAction();
  if (!scene.window || !WriteReport(scene) || !action) {
    state.SkipWithError("no table, report file or action");
    return;
  }
  action->Bind(scene.Context());
  int64_t pages = 0;
  for (auto _ : state) {
    (void)action->Execute(scene.Context(), XiValue());
    pages += PdfPageCount(pdf);
  }
  g_pages = PdfPageCount(pdf);
  if (g_pages < 2)
    state.SkipWithError("the report was not written");
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ActionTableDrawTextPdf(benchmark::State& state) {
  graphbench::Scene& scene = ReportScene();
  const QString file = scene.folder.filePath(QStringLiteral("painter.pdf"));
  const XiRwReportImp settings;
  const int32_t perPage = g_pages > 0 ? (kRows + g_pages - 1) / g_pages : 60;
  int64_t pages = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(file);
    printer.setPageMargins(QMarginsF(settings.GetLeftMargin(), settings.GetTopMargin(), settings.GetRightMargin(),
                                     settings.GetBottomMargin()),
                           QPageLayout::Inch);
    QPainter painter(&printer);
    painter.setFont(QFont(settings.GetDefaultFontFamily(), settings.GetDefaultFontSize()));
    const QFontMetrics metrics(painter.font(), &printer);
    const int32_t cell = printer.resolution() * kCellWidth / 100;
    for (int32_t id = 0; id < kRows; ++id) {
      const int32_t row = id % perPage;
      if (row == 0 && id > 0) {
        printer.newPage();
        ++pages;
      }
      const QRect box(0, row * metrics.lineSpacing(), cell, metrics.lineSpacing());
      const QString cells[] = {QString::number(id), QString::number(id % 12), QString::number((id * 37) % 1000)};
      for (int32_t c = 0; c < 3; ++c)
        painter.drawText(box.translated(c * cell, 0), Qt::AlignLeft | Qt::AlignTop, cells[c]);
    }
    painter.end();
    ++pages;
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_WritePdfAction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionTableDrawTextPdf)->Unit(benchmark::kMillisecond);

} // namespace
