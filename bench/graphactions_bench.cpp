// The graph actions' output: a graph printed into a PDF file of ten pages, and
// a graph of 1280 x 1024 pixels saved as a PNG file, against grabbing the same
// window part with QWidget::grab and saving it with QImage::save.
//
//   BM_PrintToPdf       the PDF action over a bar graph of enough rows for ten
//                       printed pages (the pages are counted in the file)
//   BM_SavePng          the picture-file action: the window repainted, the
//                       graph's area (1280 x 1008: the control less its scroll
//                       bar) copied and written as a PNG file
//   BM_GrabAndSave      the baseline: QWidget::grab of the same rectangle of the
//                       window's surface and QImage::save as PNG
//
// Figures mean something only in a build without sanitizers.
#include "bench/GraphBenchSupport.h"
#include "client/browser/graphs/XiBrGraphActions.h"
#include "host/native/XinNativeWindows.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinWindowRecord.h"
#include "script/actions/XiResActionRegistry.h"
#include "xi/XiQuery.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kPdfRows = 150; // ten pages of bars at the print gap
constexpr int32_t kPageWanted = 10;

//! The statements of the two actions that write files.
const XiResCompositeProperty& ActionSchema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    for (const auto& [name, id] : {std::pair{"PrintPdf", 2998}, {"SaveGraph", 3095}}) {
      const XiResCompositeProperty action = graphbench::Composite(top, name, id);
      graphbench::Value(action, "ControlId", 3004, XiResKind::Short);
      graphbench::Value(action, "File", 3058, XiResKind::Expression);
    }
    return top;
  }();
  return root;
}

//! The action of the statement, bound in the scene's window.
XiResAction BoundAction(const graphbench::Scene& scene, const std::string& text) {
  RegisterGraphActions();
  const XiResource reader = graphbench::ReadText(ActionSchema(), text);
  if (!reader)
    return XiResAction();
  const XiResAction action = FindActionMaker(*reader, XiResVariableContext(new XiResVariableContextImp()));
  if (action)
    action->Bind(scene.Context());
  return action;
}

graphbench::Scene& PdfScene() {
  static auto* scene = new graphbench::Scene("Pdf", kPdfRows, "Type( Bar ) X( S.Id ) Y( S.Amount )");
  return *scene;
}

//! A bar graph of 1280 x 1024 pixels.
graphbench::Scene& PictureScene() {
  static auto* scene = [] {
    auto* made = new graphbench::Scene("Png", 200, "Type( Bar ) X( S.Id ) Y( S.Amount )");
    if (made->graph) {
      made->graph->SetPixelBottom(made->graph->GetRect().top + 1024);
      made->graph->SetPixelRight(made->graph->GetRect().left + 1280);
      made->graph->RequeryAndRedraw();
      widgetbench::Pump();
    }
    return made;
  }();
  return *scene;
}

int32_t PdfPageCount(const QString& file) {
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly))
    return 0;
  return int32_t(pdf.readAll().count("/Type /Page\n"));
}

void BM_PrintToPdf(benchmark::State& state) {
  graphbench::Scene& scene = PdfScene();
  const QString file = scene.folder.path() + "/graph.pdf";
  const XiResAction action =
      BoundAction(scene, "PrintPdf { ControlId( 30 ) File( \"" + file.toStdString() + "\" ) }");
  if (!scene.graph || !action) {
    state.SkipWithError("no graph or no action");
    return;
  }
  for (auto _ : state)
    (void)action->Execute(scene.Context(), XiValue());
  state.counters["pages"] = PdfPageCount(file);
  if (PdfPageCount(file) < kPageWanted)
    state.SkipWithError("fewer than ten pages were printed");
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

void BM_SavePng(benchmark::State& state) {
  graphbench::Scene& scene = PictureScene();
  const QString file = scene.folder.path() + "/graph.png";
  const XiResAction action =
      BoundAction(scene, "SaveGraph { ControlId( 30 ) File( \"" + file.toStdString() + "\" ) }");
  if (!scene.graph || !action) {
    state.SkipWithError("no graph or no action");
    return;
  }
  for (auto _ : state)
    (void)action->Execute(scene.Context(), XiValue());
  const QImage saved(file);
  state.counters["width"] = saved.width();
  state.counters["height"] = saved.height();
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

void BM_GrabAndSave(benchmark::State& state) {
  graphbench::Scene& scene = PictureScene();
  if (!scene.graph) {
    state.SkipWithError("no graph");
    return;
  }
  XinWindow* native = scene.graph->GetNativeWindow();
  QWidget* host = XinWindowHostGet(native, nullptr);
  QWidget* surface = native && native->core && native->core->Surface() ? native->core->Surface() : host;
  if (!surface) {
    state.SkipWithError("no surface");
    return;
  }
  const XiRect area = scene.graph->GetGraphRect(3);
  const QRect part(area.left, area.top, area.right - area.left, area.bottom - area.top);
  const QString file = scene.folder.path() + "/grabbed.png";
  for (auto _ : state) {
    const QImage grabbed = surface->grab(part).toImage();
    (void)grabbed.save(file, "PNG");
  }
}
BENCHMARK(BM_GrabAndSave)->Unit(benchmark::kMillisecond);

} // namespace
