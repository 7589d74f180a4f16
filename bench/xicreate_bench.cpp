// Creating an interface of 500 objects with xi_create against 500 QWidgets.
//
//   BM_XiCreate      xi_create of an interface definition holding 250 rectangles and 250
//                    static texts on a new document window of the host (main frame of a
//                    started host application, offscreen); the definition is built and the
//                    interface deleted outside the timing
//   BM_QWidgets      the baseline: one parent QWidget with 500 child QWidgets given their
//                    geometry, deleted outside the timing
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kObjects = 500;

int g_argc = 1;
char g_name[] = "bench_xicreate";
char* g_argv[] = {g_name, nullptr};

void MainHandler(XinWindow*, XinEvent*) {}
void Handler(XI_OBJ*, XI_EVENT*) {}

void Registration(XinSystemSetup* setup) {
  static int32_t rect[4] = {0, 0, 768, 1024};
  setup->initial_rect = rect;
  setup->title = "Benchmark";
  setup->app_name = "KrXiBench";
  setup->event_handler = MainHandler;
}

CROVEDOApp& Host() {
  static CROVEDOApp* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(g_argc, g_argv);
    XinHostReset();
    auto* host = new CROVEDOApp();
    host->InitInstance(g_argc, g_argv, Registration);
    return host;
  }();
  return *app;
}

void Pump() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

XI_OBJ_DEF* Definition() {
  static const XinRect kWindow{20, 20, 620, 820};
  XI_OBJ_DEF* def = xi_create_itf_def(1, Handler, &kWindow, "Objects", 0);
  auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
  itf->type_set = 1;
  itf->border_type = 3;
  for (int i = 0; i < kObjects; ++i) {
    const int32_t top = (i / 20) * 16, left = (i % 20) * 40;
    XinRect rect{top, left, top + 12, left + 36};
    if (i % 2)
      xi_add_text_def(def, 100 + i, &rect, XI_ATR_VISIBLE, "Label");
    else
      xi_add_rect_def(def, 100 + i, &rect, XI_ATR_VISIBLE, 0, 0xC0C0C0);
  }
  return def;
}

void BM_XiCreate(benchmark::State& state) {
  Host();
  for (auto _ : state) {
    state.PauseTiming();
    XI_OBJ_DEF* def = Definition();
    state.ResumeTiming();
    XI_OBJ* itf = xi_create(nullptr, def);
    benchmark::DoNotOptimize(itf);
    state.PauseTiming();
    xi_def_free(def);
    if (itf)
      xi_delete(itf);
    Pump();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_XiCreate)->Unit(benchmark::kMillisecond);

void BM_QWidgets(benchmark::State& state) {
  Host();
  for (auto _ : state) {
    auto parent = std::make_unique<QWidget>();
    parent->resize(800, 600);
    for (int i = 0; i < kObjects; ++i) {
      auto* child = new QWidget(parent.get());
      child->setGeometry((i % 20) * 40, (i / 20) * 16, 36, 12);
    }
    benchmark::DoNotOptimize(parent.get());
    state.PauseTiming();
    parent.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QWidgets)->Unit(benchmark::kMillisecond);

} // namespace
