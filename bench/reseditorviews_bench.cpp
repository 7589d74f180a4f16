// Typing into a resource of about 1 MB (8,600 buttons of four properties
// each under one window) in the resource editor, one character typed inside a
// value and taken back with Backspace, so that the text keeps its size:
// - with one editor showing the resource;
// - with a second editor showing the same buffer at its top, which every edit
//   reaches through the buffer's clients (its caret and selection follow, it
//   lays itself out again and asks to be painted).
// The second view should cost no more than laying out its visible rows.
#include "client/browser/editor/XiBrResourceEditor.h"
#include "editor/XiTextEditorKeys.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kButtons = 8600;
constexpr int32_t kRows = 40;

XiResCompositeProperty Schema() {
  const XiResCompositeProperty window(new XiResCompositePropertyImp("Window", 100));
  (void)window->AddChild(XiResProperty(new XiResPropertyImp("Title", 101, XiResKind::String)), false);
  const XiResCompositeProperty button(new XiResCompositePropertyImp("Button", 103));
  button->SetMultiple(true);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Caption", 104, XiResKind::String)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Left", 105, XiResKind::Long)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Top", 106, XiResKind::Long)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Help", 107, XiResKind::String)), false);
  (void)window->AddChild(button, false);
  return window;
}

//! A file of the buttons, written once into a folder of its own.
std::string SourceFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/kr-reseditorviews-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string file = folder + "/window.res";
    std::ofstream out(file, std::ios::binary);
    out << "Title( \"Big window\" )\n";
    for (int32_t index = 0; index < kButtons; ++index)
      out << "Button {\n  Caption( \"Button number " << index << "\" )\n  Left( " << index * 3
          << " )\n  Top( " << index * 7 << " )\n  Help( \"The help text of button " << index << "\" )\n}\n";
    return file;
  }();
  return path;
}

//! The resource opened as the current one, and editors over it, 40 rows of 16 pixels each.
struct Views {
  XiResFileList list{new XiResFileListImp(XiString())};
  XiResResourceInfo info;
  XiResNode root;
  std::vector<XiHandle<XiBrResourceEditorImp, XiControl>> editors;
  int32_t position = 0;

  explicit Views(int32_t count) {
    InstallExprNodeMakers();
    const XiResCompositeProperty window = Schema();
    info = XiResResourceInfo(new XiResResourceInfoImp(XiString("Main"), window, XiString(SourceFile().c_str()), *list));
    root = XiResNodeImp::Create(window, 0, true);
    info->SetRoot(root);
    info->GetFile()->OpenResource(root, list.Get(), info->GetName(), XiResVariableContext(), false);
    info->Reparse();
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
    const XiResNode middle = root->ChildAt(root->ChildCount() / 2);
    position = info->GetFile()->GetEditBuffer()->FindExtent(middle->ChildAt(1))->openEnd + 1;
    editors.front()->Core().MoveCaretTo(position);
  }
  ~Views() {
    editors.clear();
    XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
    info->GetFile()->StopWatch();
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

BENCHMARK_MAIN();
