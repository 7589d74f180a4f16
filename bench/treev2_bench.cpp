// The self-drawn tree's rows: a thumb jump into 100,000 rows, found by
// counting down from the root, against a QTreeView over a model that makes
// each row's text when asked; and the layout and drawing of 40 rows on the
// window's surface, against QPainter::drawText of the same texts on a QImage.
//
//   BM_TreeV2ThumbJumps      10 jumps (to 5%, 15%, ... 95%) with every row number forgotten first
//   BM_TreeV2ThumbJumpsPaneHeld the same with the 40 rows of a pane held in the cache
//   BM_QTreeViewThumbJumps   the baseline: the vertical bar set to the same rows, the row under the top asked
//   BM_TreeV2DrawRows        40 rows: texts set (each measured again) and drawn with their elements and lines
//   BM_QPainterDrawRows      the baseline: the same 40 texts drawn with QPainter::drawText
//
// A row is found from the root by walking the nodes in display order, so a
// jump costs one step per row before it; the cache holds only the rows in
// use. Figures mean something only in a build without sanitizers.
#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kJumps = 10;
constexpr int kDrawn = 40;

void StartHost() { widgetbench::StartFrameworkHost("bench_treev2", "KrTreeV2Bench"); }

class BenchInterfaceImp : public XiInterfaceImp {
public:
  BenchInterfaceImp() : XiInterfaceImp(100) {}
};

//! A tree of fixed nodes below the root, read from a resource built in memory, opened and counted.
struct Tree {
  explicit Tree(int rows) {
    StartHost();
    resnodebench::Nodes nodes;
    const XiResNode definition = nodes.Make(xi_tree_v2_props::kTreeKeyword, XiResKind::Composite);
    for (int i = 0; i < rows; ++i)
      (void)definition->AddChild(nodes.Make(3607, XiResKind::Composite), true);
    const XiResNode top = nodes.Composite(1, {definition});
    const XiResource reader(new XiResourceImp(top, XiError(new XiErrorImp())));
    (void)reader->Next();
    XiControl made;
    (void)XiBrTreeV2Imp::Make(made, *reader, XiHandle<XiImp>(), XiHandle<XiImp>());
    tree = XiBrTreeV2(static_cast<XiBrTreeV2Imp*>(made.Get()));
    tree->Open();
    tree->RebuildIfDirty();
  }
  XiBrTreeV2 tree;
};

//! Jumps with the rows of a pane of 40 rows held in the cache (or none), every row number forgotten first.
void ThumbJumps(benchmark::State& state, int held) {
  Tree view(kRows);
  std::vector<XiBrTreeDisplayNode> pane;
  for (int row = 0; row < held; ++row) {
    pane.push_back(view.tree->RowAt(row));
    pane.back()->Keep(1);
  }
  for (auto _ : state) {
    for (int jump = 0; jump < kJumps; ++jump) {
      view.tree->RenumberRows();
      benchmark::DoNotOptimize(view.tree->RowAt(kRows / kJumps * jump + kRows / (2 * kJumps)).Get());
    }
    view.tree->DropUnusedRows();
  }
  state.SetItemsProcessed(state.iterations() * kJumps);
}

void BM_TreeV2ThumbJumps(benchmark::State& state) { ThumbJumps(state, 0); }
BENCHMARK(BM_TreeV2ThumbJumps)->Unit(benchmark::kMillisecond);

void BM_TreeV2ThumbJumpsPaneHeld(benchmark::State& state) { ThumbJumps(state, kDrawn); }
BENCHMARK(BM_TreeV2ThumbJumpsPaneHeld)->Unit(benchmark::kMillisecond);

//! 100,000 rows whose texts are made when the view asks for them.
class OnDemandModel : public QAbstractItemModel {
public:
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    return parent.isValid() ? QModelIndex() : createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex&) const override { return QModelIndex(); }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QString("Row %1").arg(index.row())) : QVariant();
  }
};

void BM_QTreeViewThumbJumps(benchmark::State& state) {
  widgetbench::Application("bench_treev2");
  OnDemandModel model;
  QTreeView view;
  view.setUniformRowHeights(true);
  view.setHeaderHidden(true);
  view.setModel(&model);
  view.resize(300, 400);
  view.show();
  widgetbench::Pump();
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state)
    for (int jump = 0; jump < kJumps; ++jump) {
      bar->setValue(kRows / kJumps * jump + kRows / (2 * kJumps));
      benchmark::DoNotOptimize(view.indexAt(QPoint(5, 5)).row());
    }
  state.SetItemsProcessed(state.iterations() * kJumps);
}
BENCHMARK(BM_QTreeViewThumbJumps)->Unit(benchmark::kMillisecond);

std::string RowText(int row) { return "Customer number " + std::to_string(row); }

void BM_TreeV2DrawRows(benchmark::State& state) {
  Tree view(kDrawn);
  const XiHandle<XiInterfaceImp> itf(new BenchInterfaceImp());
  itf->AddChild(XiControl(view.tree.Get()));
  const XiHandle<XiWindowImp> window(new XiWindowImp(itf));
  (void)window->Create();
  widgetbench::Pump();
  std::vector<XiBrTreeDisplayNode> rows;
  for (int row = 0; row < kDrawn; ++row)
    rows.push_back(view.tree->RowAt(row));
  XiDrawContext dc(window);
  for (auto _ : state) {
    XiPoint origin;
    origin.Init(6, 6);
    for (int row = 0; row < kDrawn; ++row) {
      rows[static_cast<size_t>(row)]->GetTextElement()->SetText(XiString(RowText(row + state.iterations() % 2).c_str()));
      rows[static_cast<size_t>(row)]->Draw(dc, origin, 0);
      origin.v += rows[static_cast<size_t>(row)]->GetHeight();
    }
  }
  state.SetItemsProcessed(state.iterations() * kDrawn);
  (void)window->Close(true);
  widgetbench::Pump();
}
BENCHMARK(BM_TreeV2DrawRows)->Unit(benchmark::kMicrosecond);

void BM_QPainterDrawRows(benchmark::State& state) {
  widgetbench::Application("bench_treev2");
  QImage image(400, 800, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const int height = painter.fontMetrics().height() + 4;
  for (auto _ : state)
    for (int row = 0; row < kDrawn; ++row)
      painter.drawText(QPoint(40, 6 + row * height + painter.fontMetrics().ascent()),
                       QString::fromStdString(RowText(row + state.iterations() % 2)));
  state.SetItemsProcessed(state.iterations() * kDrawn);
}
BENCHMARK(BM_QPainterDrawRows)->Unit(benchmark::kMicrosecond);

} // namespace
