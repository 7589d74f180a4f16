// The hierarchy control over 10,000 expanded text nodes (100 branches of 99
// leaves, one text element a line) against a QTreeView with uniform row
// heights over the same items.
//
//   BM_HierLineDowns        100 line-down scrolls from the top
//   BM_HierFullPaints       100 paints of the whole control
//   BM_QTreeViewLineDowns   the baseline: 100 single steps of the vertical bar
//   BM_QTreeViewFullPaints  the baseline: 100 repaints of the whole viewport
//   BM_HierBranchToggles    100 collapses and expansions of the first branch, each laid out again
//   BM_QTreeViewBranchToggles the baseline: the same on the QTreeView, its layout done each time
//   BM_HierDownKeys         1,000 Down keys from the first line
//   BM_HierClicks           1,000 clicks on the visible lines
//   BM_HierDownKeysStubbed  the baseline: the same keys with SelectionChanged stubbed
//   BM_HierClicksStubbed    the baseline: the same clicks with SelectionChanged stubbed
//
// The control keeps its selected nodes, so clearing and collecting the
// selection after a key or a click does not walk the 10,000 lines.
//
// The control measures an element again only after its text or the font
// changed, so a scroll walks the laid-out lines without measuring text, and
// a branch that opens again keeps its lines' measures. A scroll moves the
// pixels on the surface and paints only the lines the uncovered strip crosses.
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/lists/XiHierControl.h"
#include "framework/lists/XiNodeElements.h"
#include "host/contract/XinContract.h"
#include "host/native/XinApp.h"
#include "xi/XiFontUse.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kBranches = 100;
constexpr int kLeaves = 99;
constexpr int kSteps = 100;
constexpr int kInputs = 1000;

//! The host with the framework on it, made once.
void StartHost() {
  widgetbench::StartFrameworkHost("bench_hiertree", "KrHierTreeBench");
}

class BenchInterfaceImp : public XiInterfaceImp {
public:
  BenchInterfaceImp() : XiInterfaceImp(100) {}
  void CalcSize(const XiHandle<XiWindowImp>& reference) override {
    XiInterfaceImp::CalcSize(reference);
    preferredHeight = 600;
    preferredWidth = 400;
  }
};

//! A tree whose selection snapshot is never rebuilt: what the selection bookkeeping costs.
class StubSelectionTreeImp : public XiHierControlImp {
public:
  StubSelectionTreeImp() : XiHierControlImp(5, XiRect(0, 0, 400, 300)) {}
  void SelectionChanged() override {}
};

//! A created window holding a tree of 10,000 text lines, 400 pixels high.
struct TreeWindow {
  explicit TreeWindow(bool stubSelection = false) {
    StartHost();
    const XiHandle<XiInterfaceImp> itf(new BenchInterfaceImp());
    tree = stubSelection ? XiHandle<XiHierControlImp>(new StubSelectionTreeImp())
                         : XiHandle<XiHierControlImp>(new XiHierControlImp(5, XiRect(0, 0, 400, 300)));
    itf->AddChild(XiControl(tree.Get()));
    window = XiHandle<XiWindowImp>(new XiWindowImp(itf));
    (void)window->Create();
    widgetbench::Pump();
    tree->SetRect(XiRect(10, 10, 410, 310), true);
    for (int b = 0; b < kBranches; ++b) {
      const XiHierNode branch = Line(tree->GetRoot(), "Branch " + std::to_string(b));
      for (int l = 0; l < kLeaves; ++l)
        (void)Line(branch, "Leaf " + std::to_string(l));
    }
    tree->RecomputeLayout();
  }
  ~TreeWindow() {
    (void)window->Close(true);
    widgetbench::Pump();
  }
  XiHierNode Line(const XiHierNode& parent, const std::string& text) {
    const XiHierNode node(new XiHierNodeImp(tree.Get(), false));
    node->AddElement(XiNodeElement(new XiNodeTextElementImp(node.Get(), XiString(text.c_str()), tree->GetTreeFont())));
    parent->AddChild(node);
    return node;
  }
  XiHandle<XiHierControlImp> tree;
  XiHandle<XiWindowImp> window;
};

void BM_HierLineDowns(benchmark::State& state) {
  TreeWindow view;
  for (auto _ : state) {
    view.tree->ScrollVertically(XiHierControlImp::kSet, 0);
    for (int i = 0; i < kSteps; ++i)
      view.tree->ScrollVertically(XiHierControlImp::kLineDown, 0);
    benchmark::DoNotOptimize(view.tree->GetScrollPos());
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_HierLineDowns)->Unit(benchmark::kMillisecond);

void BM_HierFullPaints(benchmark::State& state) {
  TreeWindow view;
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i)
      view.tree->Draw(view.tree->GetRect());
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_HierFullPaints)->Unit(benchmark::kMillisecond);

void BM_HierBranchToggles(benchmark::State& state) {
  TreeWindow view;
  const XiHierNode branch = view.tree->GetRoot()->Children().front();
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) {
      branch->SetExpanded(!branch->IsExpanded());
      view.tree->RevealBranch(*branch);
    }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_HierBranchToggles)->Unit(benchmark::kMillisecond);

void DownKeys(benchmark::State& state, bool stub) {
  TreeWindow view(stub);
  const XiHierNode first = view.tree->GetRoot()->Children().front();
  for (auto _ : state) {
    view.tree->ScrollVertically(XiHierControlImp::kSet, 0);
    view.tree->SelectNode(first, true);
    for (int i = 0; i < kInputs; ++i) {
      XiCharEvent key;
      key.code = XinKeyDown;
      benchmark::DoNotOptimize(view.tree->OnChar(XiControl(view.tree.Get()), key));
    }
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

void Clicks(benchmark::State& state, bool stub) {
  TreeWindow view(stub);
  const XiRect pane = view.tree->GetPaneRect();
  for (auto _ : state)
    for (int i = 0; i < kInputs; ++i) {
      XiMouseEvent click;
      click.point = XiPoint(XinPoint{pane.top + 5 + (i % 15) * 16, pane.left + 30});
      (void)view.tree->OnMouseDown(click);
      benchmark::DoNotOptimize(view.tree->OnMouseUp(click));
    }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_HierDownKeys(benchmark::State& state) {
  DownKeys(state, false);
}
BENCHMARK(BM_HierDownKeys)->Unit(benchmark::kMillisecond);

void BM_HierDownKeysStubbed(benchmark::State& state) {
  DownKeys(state, true);
}
BENCHMARK(BM_HierDownKeysStubbed)->Unit(benchmark::kMillisecond);

void BM_HierClicks(benchmark::State& state) {
  Clicks(state, false);
}
BENCHMARK(BM_HierClicks)->Unit(benchmark::kMillisecond);

void BM_HierClicksStubbed(benchmark::State& state) {
  Clicks(state, true);
}
BENCHMARK(BM_HierClicksStubbed)->Unit(benchmark::kMillisecond);

//! The same 10,000 items in a shown QTreeView of the same size, every branch open.
struct QtTree {
  QtTree() {
    widgetbench::Application("bench_hiertree");
    for (int b = 0; b < kBranches; ++b) {
      auto* branch = new QStandardItem(QString("Branch %1").arg(b));
      for (int l = 0; l < kLeaves; ++l)
        branch->appendRow(new QStandardItem(QString("Leaf %1").arg(l)));
      model.appendRow(branch);
    }
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    view.setModel(&model);
    view.expandAll();
    view.resize(300, 400);
    view.show();
    widgetbench::Pump();
  }
  QStandardItemModel model;
  QTreeView view;
};

void BM_QTreeViewLineDowns(benchmark::State& state) {
  QtTree tree;
  QScrollBar* bar = tree.view.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(0);
    for (int i = 0; i < kSteps; ++i)
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    benchmark::DoNotOptimize(bar->value());
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_QTreeViewLineDowns)->Unit(benchmark::kMillisecond);

void BM_QTreeViewFullPaints(benchmark::State& state) {
  QtTree tree;
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i)
      tree.view.viewport()->repaint();
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_QTreeViewFullPaints)->Unit(benchmark::kMillisecond);

void BM_QTreeViewBranchToggles(benchmark::State& state) {
  QtTree tree;
  const QModelIndex branch = tree.model.index(0, 0);
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) {
      tree.view.setExpanded(branch, !tree.view.isExpanded(branch));
      tree.view.scrollTo(branch); // lays the items out now, as the control does
    }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_QTreeViewBranchToggles)->Unit(benchmark::kMillisecond);

} // namespace
