// Spooling a report of 8,000 detail lines into the preview window.
//
//   BM_ReportPreview   the preview consumer and its window (offscreen): one
//                      query block over a view of 8,000 records with a detail
//                      line, every line kept, laid out and painted while it
//                      arrives, the window's events let through after each;
//                      counters: lines per second, repaints of the window
//   BM_ReportNullRun   the baseline: the same run into a consumer that takes
//                      every line and keeps nothing
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "ReportBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "framework/app/XiApplication.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/preview/XiRwReportPreview.h"
#include "reports/preview/XiRwReportPreviewWindow.h"
#include "script/expr/XiExprStartup.h"
#include "xi/XiPrefs.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kRecords = 8000;

//! The host with the framework on it and the expression layer, made once.
void StartHost() {
  widgetbench::StartFrameworkHost("bench_reportpreview", "KrReportPreviewBench");
  InstallExprNodeMakers();
}

XiHandle<dbviewtest::CountingTable>& PreviewTable() {
  static XiHandle<dbviewtest::CountingTable> table = viewbench::MakeOrders(kRecords, 1);
  return table;
}

XiRwReport DetailReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  group.InsertAt(XiRwReportLine(new reportbench::ViewBlockLine(&group, PreviewTable)), 1);
  XiRwReportLine line = group.LineAt(1);
  group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText("Order line of the preview"));
  group.InsertQueryCloseAfter(line, line);
  return report;
}

//! The preview window, counting its repaints.
class CountingPreviewWindow : public XiRwReportPreviewWindowImp {
public:
  using XiRwReportPreviewWindowImp::XiRwReportPreviewWindowImp;
  void OnDraw(XiUpdateEvent& event) override {
    ++repaints;
    XiRwReportPreviewWindowImp::OnDraw(event);
  }
  int64_t repaints = 0;
};

//! Takes every line, keeps nothing.
class TakingConsumer : public XiRwReportConsumerImp {
public:
  explicit TakingConsumer(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  XiClassId ClassId() const override {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  bool ConsumeLine(const XiRwOutputLine&) override {
    ++lines;
    return true;
  }
  int64_t lines = 0;
};

void BM_ReportPreview(benchmark::State& state) {
  StartHost();
  const XiRwReport report = DetailReport();
  int64_t repaints = 0;
  int64_t lines = 0;
  for (auto _ : state) {
    const XiRwReportPreview consumer = XiRwReportConsumerImp::Make<XiRwReportPreviewImp>(report);
    const XiHandle<CountingPreviewWindow> window(
        new CountingPreviewWindow(report, XiRwReportConsumer(consumer.Get())));
    consumer->SetWindow(window.Get());
    if (!window->OpenPreview()) {
      state.SkipWithError("the preview window did not open");
      break;
    }
    consumer->RunPreview();
    lines += window->GetDataManager()->GetLineCount();
    repaints += window->repaints;
    consumer->SetWindow(nullptr);
    (void)window->Close(true);
    widgetbench::Pump();
  }
  if (lines != kRecords * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the preview did not keep every line");
  state.counters["repaints"] = benchmark::Counter(double(repaints), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ReportNullRun(benchmark::State& state) {
  StartHost();
  const XiRwReport report = DetailReport();
  for (auto _ : state) {
    const XiHandle<TakingConsumer> consumer = XiRwReportConsumerImp::Make<TakingConsumer>(report);
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    report->EndRun();
    benchmark::DoNotOptimize(consumer->lines);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_ReportPreview)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportNullRun)->Unit(benchmark::kMillisecond);

} // namespace
