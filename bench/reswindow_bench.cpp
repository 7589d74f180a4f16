// A window of 500 controls (200 push buttons, 150 static texts and 150 fields
// in a grid) built from its window resource, against creating the same
// widgets directly.
//
//   BM_ResWindowRead          the window resource (a node tree in memory, as a
//                             project hands it out) read into a window with its
//                             500 controls, not yet created
//   BM_ResWindowReadAndCreate the same, then the window created (its native
//                             window and the interface layer's objects) and closed
//   BM_QtWidgetsDirect        the baseline: a top-level QWidget with 200
//                             QPushButtons, 150 QLabels and 150 QLineEdits at the
//                             same places, created and destroyed
//
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "core/XiValue.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiFrameworkState.h"
#include "framework/resdef/XiResWindow.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"
#include "xi/XiFontUse.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace {

//! The host with the framework on it and the framework's control kinds, made once.
void StartHost() {
  widgetbench::StartFrameworkHost("bench_reswindow", "KrResWindowBench");
  static const bool registered = [] {
    InstallExprNodeMakers();
    ClearResClassFactories();
    RegisterControlKinds();
    return true;
  }();
  (void)registered;
}

constexpr int kButtons = 200;
constexpr int kTexts = 150;
constexpr int kFields = 150;
constexpr int kColumns = 10;

//! Builds a window resource's node tree, element by element.
class TreeBuilder {
public:
  explicit TreeBuilder(const XiResNode& node) : node_(node) {}
  TreeBuilder Open(int32_t id) {
    const XiResCompositeProperty definition(new XiResCompositePropertyImp("Control", id));
    const XiResNode child = XiResNodeImp::Create(definition, 0, false);
    (void)node_->AddChild(child, true);
    return TreeBuilder(child);
  }
  TreeBuilder& Value(int32_t id, XiResKind kind, const XiValue& value) {
    const XiResProperty definition(new XiResPropertyImp("Value", id, kind));
    const XiResNode child = XiResNodeImp::Create(definition, 0, false);
    (void)child->SetValue(value);
    (void)node_->AddChild(child, true);
    return *this;
  }
  TreeBuilder& Short(int32_t id, int16_t number) { return Value(id, XiResKind::Short, XiValue::InitFromShort(number)); }
  //! A text value, which the reader hands out as a literal expression.
  TreeBuilder& Text(int32_t id, const char* text) {
    return Value(id, XiResKind::String, XiValue::InitFromText(text));
  }
  TreeBuilder& Place(int row, int column, int width) {
    const int16_t top = int16_t(row * 10), left = int16_t(column * (width + 4));
    return Short(1513, top).Short(1514, left).Short(1515, int16_t(top + 8)).Short(1516, int16_t(left + width));
  }
  //! A field has an origin only; its width comes from its characters.
  TreeBuilder& Origin(int row, int column, int width) {
    return Short(1513, int16_t(row * 10)).Short(1514, int16_t(column * (width + 4)));
  }

private:
  XiResNode node_;
};

//! The 500-control window resource; row by row: buttons, then texts, then fields.
XiResNode WindowTree() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp("Window", 4000)), 0, true);
  TreeBuilder window(root);
  window.Value(1572, XiResKind::String, XiValue::InitFromText("Benchmark"));
  int id = 1;
  for (int i = 0; i < kButtons; ++i, ++id)
    window.Open(3115).Short(1050, int16_t(id)).Text(1065, "Button").Place(i / kColumns, i % kColumns, 60);
  for (int i = 0; i < kTexts; ++i, ++id)
    window.Open(3000).Short(1050, int16_t(id)).Text(1065, "Label").Place(20 + i / kColumns, i % kColumns, 60);
  for (int i = 0; i < kFields; ++i, ++id)
    window.Open(3122).Short(1050, int16_t(id)).Short(1555, 8).Origin(35 + i / kColumns, i % kColumns, 60);
  return root;
}

//! The resource's reader stands before the window's first element.
XiResWindow ReadWindow(const XiResNode& tree) {
  const XiResource resource(new XiResourceImp(tree, XiError(new XiErrorImp())));
  return BuildResWindowFrom(*resource);
}

void BM_ResWindowRead(benchmark::State& state) {
  StartHost();
  const XiResNode tree = WindowTree();
  for (auto _ : state) {
    XiResWindow window = ReadWindow(tree);
    benchmark::DoNotOptimize(window.Get());
  }
  state.SetItemsProcessed(state.iterations() * (kButtons + kTexts + kFields));
}
BENCHMARK(BM_ResWindowRead)->Unit(benchmark::kMillisecond);

void BM_ResWindowReadAndCreate(benchmark::State& state) {
  StartHost();
  const XiResNode tree = WindowTree();
  for (auto _ : state) {
    const XiResWindow window = ReadWindow(tree);
    if (!window->CreateWindow()) {
      state.SkipWithError("the window was not created");
      break;
    }
    widgetbench::Pump();
    (void)window->Close(true);
    widgetbench::Pump();
  }
  state.SetItemsProcessed(state.iterations() * (kButtons + kTexts + kFields));
}
BENCHMARK(BM_ResWindowReadAndCreate)->Unit(benchmark::kMillisecond);

void BM_QtWidgetsDirect(benchmark::State& state) {
  StartHost();
  for (auto _ : state) {
    auto* window = new QWidget();
    window->setWindowTitle(QStringLiteral("Benchmark"));
    window->resize(1000, 700);
    for (int i = 0; i < kButtons; ++i) {
      auto* button = new QPushButton(QStringLiteral("Button"), window);
      button->setGeometry((i % kColumns) * 90, (i / kColumns) * 24, 84, 20);
    }
    for (int i = 0; i < kTexts; ++i) {
      auto* label = new QLabel(QStringLiteral("Label"), window);
      label->setGeometry((i % kColumns) * 90, (20 + i / kColumns) * 24, 84, 20);
    }
    for (int i = 0; i < kFields; ++i) {
      auto* field = new QLineEdit(window);
      field->setGeometry((i % kColumns) * 90, (35 + i / kColumns) * 24, 84, 20);
    }
    window->show();
    widgetbench::Pump();
    delete window;
    widgetbench::Pump();
  }
  state.SetItemsProcessed(state.iterations() * (kButtons + kTexts + kFields));
}
BENCHMARK(BM_QtWidgetsDirect)->Unit(benchmark::kMillisecond);

} // namespace
