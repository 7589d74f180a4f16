// The resource edit buffer on a resource source file of about 500 KB (6,000
// buttons of four properties each under one window):
// - one character typed inside a value, taken into that value's node alone
//   (with the edit and its undo, so the text stays the same size);
// - the same edit followed by a full reparse of the file (ReparseAll), which
//   parses the whole text, merges it into the nodes and ties every descriptor.
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kButtons = 6000;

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
    char pattern[] = "/tmp/kr-resedit-bench-XXXXXX";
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

struct Opened {
  XiResFileList list{new XiResFileListImp(XiString())};
  XiResResourceInfo info;
  XiResNode root;
  XiResEditBufferImp* buffer = nullptr;
  int32_t position = 0;

  Opened() {
    InstallExprNodeMakers();
    const XiResCompositeProperty window = Schema();
    info = XiResResourceInfo(new XiResResourceInfoImp(XiString("Main"), window, XiString(SourceFile().c_str()), *list));
    root = XiResNodeImp::Create(window, 0, true);
    info->SetRoot(root);
    info->GetFile()->OpenResource(root, list.Get(), info->GetName(), XiResVariableContext(), false);
    info->Reparse();
    buffer = info->GetFile()->GetEditBuffer().Get();
    // Inside the Left value of the middle button.
    const XiResNode middle = root->ChildAt(root->ChildCount() / 2);
    position = buffer->FindExtent(middle->ChildAt(1))->openEnd + 1;
  }
  ~Opened() { info->GetFile()->StopWatch(); }
};

void BM_TypedCharacterIncremental(benchmark::State& state) {
  Opened opened;
  state.counters["bytes"] = opened.buffer->GetLength();
  for (auto _ : state) {
    (void)opened.buffer->InsertChar('5', opened.position);
    (void)opened.buffer->Delete(opened.position, 1, true);
  }
}
BENCHMARK(BM_TypedCharacterIncremental)->Unit(benchmark::kMillisecond);

void BM_TypedCharacterFullReparse(benchmark::State& state) {
  Opened opened;
  for (auto _ : state) {
    (void)opened.buffer->InsertChar('5', opened.position);
    opened.info->GetFile()->ReparseAll();
    (void)opened.buffer->Delete(opened.position, 1, true);
  }
}
BENCHMARK(BM_TypedCharacterFullReparse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
