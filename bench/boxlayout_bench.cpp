// Nested box layouts five levels deep, ten children to each box (a row of
// columns of rows of columns, 1,111 boxes over 10,000 fixed-size leaves),
// against the same tree of QBoxLayouts over spacer items.
//
//   BM_BoxLayout            Layout of the laid-out tree into a rectangle whose width alternates,
//                           the sizes computed once (as a window resize does)
//   BM_BoxCalcAndLayout     CalcSize and Layout of the whole tree each time (as a new window does)
//   BM_QBoxLayoutSetGeometry the baseline: QBoxLayout::setGeometry of the same tree with the
//                           same alternating width, the size hints cached by Qt
//   BM_QBoxLayoutInvalidated the baseline with invalidate() first, so Qt recomputes the hints
//
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "framework/controls/XiBox.h"

#include <QBoxLayout>
#include <QSpacerItem>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

//! The host the interface layer's definitions need (their rectangles are in form units).
void StartHost() { widgetbench::StartHost("bench_boxlayout", "KrBoxBench"); }

constexpr int kLevels = 5;
constexpr int kChildren = 10;

//! A leaf of fixed preferred size, growing without limit, that keeps its cell.
class LeafImp : public XiControlImp {
  XI_CHAINED_IDENTITY(LeafImp, XiControlImp)
public:
  LeafImp() : XiControlImp(nullptr) {}
  void CalcSize(const XiHandle<XiWindowImp>&) override {
    preferredWidth = 20;
    preferredHeight = 10;
    minWidth = 4;
    minHeight = 4;
    maxWidth = maxHeight = 0;
  }
  void Layout(const XiRect& rect, bool) override { SetLayoutRect(rect); }
};
XI_DEFINE_IDENTITY(LeafImp)

struct XiTree {
  std::vector<XiControl> keep;
  XiHandle<XiBoxImp> root;
};

XiControl BuildXi(XiTree& tree, int level, bool horizontal) {
  if (level == kLevels) {
    XiControl leaf(new LeafImp());
    tree.keep.push_back(leaf);
    return leaf;
  }
  XiHandle<XiBoxImp> box(new XiBoxImp(0, horizontal));
  tree.keep.push_back(XiControl(box.Get()));
  for (int i = 0; i < kChildren; ++i)
    box->AddChild(BuildXi(tree, level + 1, !horizontal));
  return XiControl(box.Get());
}

XiTree& Tree() {
  static XiTree* tree = [] {
    StartHost();
    auto* made = new XiTree;
    made->root = XiHandle<XiBoxImp>(static_cast<XiBoxImp*>(BuildXi(*made, 1, true).Get()));
    made->root->CalcSize(XiHandle<XiWindowImp>());
    return made;
  }();
  return *tree;
}

QBoxLayout* BuildQt(int level, bool horizontal) {
  auto* box = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  box->setSpacing(2);
  box->setContentsMargins(1, 1, 1, 1);
  for (int i = 0; i < kChildren; ++i) {
    if (level + 1 == kLevels)
      box->addItem(new QSpacerItem(20, 10, QSizePolicy::Preferred, QSizePolicy::Preferred));
    else
      box->addLayout(BuildQt(level + 1, !horizontal));
  }
  return box;
}

QBoxLayout& QtTree() {
  StartHost();
  static QBoxLayout* root = BuildQt(1, true);
  return *root;
}

constexpr int kWidths[2] = {4000, 5200};

void BM_BoxLayout(benchmark::State& state) {
  XiBoxImp& root = *Tree().root;
  int i = 0;
  for (auto _ : state) {
    root.Layout(XiRect(0, 0, 3000, kWidths[i++ & 1]), false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoxLayout)->Unit(benchmark::kMicrosecond);

void BM_BoxCalcAndLayout(benchmark::State& state) {
  XiBoxImp& root = *Tree().root;
  int i = 0;
  for (auto _ : state) {
    root.CalcSize(XiHandle<XiWindowImp>());
    root.Layout(XiRect(0, 0, 3000, kWidths[i++ & 1]), false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoxCalcAndLayout)->Unit(benchmark::kMicrosecond);

void BM_QBoxLayoutSetGeometry(benchmark::State& state) {
  QBoxLayout& root = QtTree();
  int i = 0;
  for (auto _ : state) {
    root.setGeometry(QRect(0, 0, kWidths[i++ & 1], 3000));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_QBoxLayoutSetGeometry)->Unit(benchmark::kMicrosecond);

void BM_QBoxLayoutInvalidated(benchmark::State& state) {
  QBoxLayout& root = QtTree();
  int i = 0;
  for (auto _ : state) {
    root.invalidate();
    root.setGeometry(QRect(0, 0, kWidths[i++ & 1], 3000));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_QBoxLayoutInvalidated)->Unit(benchmark::kMicrosecond);

} // namespace
