// Typing into a resource of about 1 MB (8,600 buttons of four properties
// each under one window) in the resource editor, one character typed inside a
// value and taken back with Backspace, so that the text keeps its size:
// - with one editor showing the resource;
// - with a second editor showing the same buffer at its top, which every edit
//   reaches through the buffer's clients (its caret and selection follow, it
//   lays itself out again and asks to be painted).
// The second view should cost no more than laying out its visible rows.
#include "bench/ResEditBenchSupport.h"
#include "client/browser/editor/XiBrResourceEditor.h"
#include "editor/XiTextEditorKeys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kButtons = 8600;
constexpr int32_t kRows = 40;

//! The file of the buttons, written once.
const std::string& SourceFile() {
  static const std::string path = reseditbench::WriteButtonsFile("reseditorviews-bench", kButtons);
  return path;
}

//! The resource opened as the current one, and editors over it, 40 rows of 16 pixels each.
struct Views : reseditbench::OpenedWindow {
  std::vector<XiHandle<XiBrResourceEditorImp, XiControl>> editors;
  int32_t position = 0;

  explicit Views(int32_t count) : OpenedWindow(SourceFile()) {
    XiBrResourceEditorImp::SetCurrentResource(info->GetFile(), XiString("Main"), XiResProject());
    for (int32_t index = 0; index < count; ++index) {
      const XiHandle<XiBrResourceEditorImp, XiControl> editor(new XiBrResourceEditorImp());
      editor->AttachToCurrentResource();
      XiTextEditorCore& core = editor->Core();
      core.metrics = XiTextMetrics{0, 12, 4, 8};
      core.SetRect(XinRect{0, 0, 6 + 16 * kRows, 800});
      core.UpdateContentMetrics();
      core.MoveCaretTo(0);
      editors.push_back(editor);
    }
    // Inside the Left value of the middle button, in the first editor.
    position = MiddleLeftValue();
    editors.front()->Core().MoveCaretTo(position);
  }
  ~Views() {
    editors.clear();
    XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
  }
  void Type(int32_t key) { (void)xitexteditor::KeyInput(editors.front()->Core(), XiKeyEvent{key, 0, 0, 0, 0}); }
};

void Typing(benchmark::State& state) {
  Views views(static_cast<int32_t>(state.range(0)));
  state.counters["bytes"] = views.info->GetFile()->GetEditBuffer()->GetLength();
  for (auto _ : state) {
    views.Type('5');
    views.Type(XinKeyBackspace);
  }
}
BENCHMARK(Typing)->Arg(1)->Arg(2)->ArgName("views")->Unit(benchmark::kMicrosecond);

} // namespace
