// The window core: mouse moves from Qt to a window's event function.
//
//   BM_WindowCoreMouseMoves  100,000 mouse moves sent to a host window, each
//                            becoming a native mouse-move event that the core
//                            hands to a handler that does nothing
//   BM_BareWidgetMouseMoves  the baseline: 100,000 mouse moves sent with
//                            QCoreApplication::sendEvent to a bare widget
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMoves = 100000;

QApplication& Application() { return widgetbench::Application("bench_wcore"); }

void NullHandler(XinWindow*, XinEvent*) {}

void SendMoves(QWidget* widget, benchmark::State& state) {
  for (auto _ : state) {
    for (int move = 0; move < kMoves; ++move) {
      const QPointF at(move % 200, move % 100);
      QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &event);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}

void BM_WindowCoreMouseMoves(benchmark::State& state) {
  Application();
  XinHostWidget host(XinNativeKind::Popup, nullptr, Qt::Window);
  host.resize(200, 100);
  XinWindow* window = XinWindowRecordCreate(XinNativeKind::Popup, &host);
  window->tag = kXinWindowTag;
  window->in_creation = 0;
  host.Core()->Attach(window, 0, 0, 0, 0);
  window->event_function = NullHandler;
  XinWindowRecordStore(&host, window);
  SendMoves(&host, state);
}
BENCHMARK(BM_WindowCoreMouseMoves)->Unit(benchmark::kMillisecond);

void BM_BareWidgetMouseMoves(benchmark::State& state) {
  Application();
  QWidget widget;
  widget.resize(200, 100);
  widget.setMouseTracking(true);
  SendMoves(&widget, state);
}
BENCHMARK(BM_BareWidgetMouseMoves)->Unit(benchmark::kMillisecond);

} // namespace
