// A browser graph of five series filled from a view of a file database's
// table, against walking the same view bare: a fill must cost the walk plus a
// fixed amount per point, growing linearly with the rows.
//
//   BM_GraphFill/N     one refill of a side-by-side bar graph (graph type 9) over
//                      N rows: every row gives five points (one per series, each
//                      value an expression over the row), the data set keeps them
//                      grouped by series, then the graph is made from them
//   BM_ViewWalk/N      the baseline: the same view walked from the first to the
//                      last row through a row group of its own, nothing evaluated
//
// The window is read from its resource text, created offscreen and opened; the
// rows are written once per size. Figures mean something only in a build without
// sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrControlKinds.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResClassRegistration.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

constexpr int kSeries = 5;

//! The host with the framework's task window, then the browser application on it, once.
XiBrApplication& StartBrowser() {
  static XiBrApplication* application = [] {
    static int argc = 1;
    static char name[] = "bench_graphfill";
    static char* argv[] = {name, nullptr};
    widgetbench::Application("bench_graphfill");
    XinHostReset();
    auto* host = new CROVEDOApp();
    host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
      static int32_t rect[4] = {0, 0, 768, 1024};
      setup->initial_rect = rect;
      setup->title = "Benchmark";
      setup->app_name = "KrGraphFillBench";
      setup->event_handler = &XiApplication::TaskWindowEvent;
      setup->workbook_mode = 1;
    });
    xi_init_once();
    XinErrorHandlerSet([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    InstallScriptLayer();
    auto* made = new XiBrApplication();
    made->SetErrorSink(XiError(new XiErrorImp()));
    ClearResClassFactories();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    widgetbench::Pump();
    return made;
  }();
  return *application;
}

XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

void Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

XiResCompositeProperty Composite(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
  return definition;
}

//! Window { Graph { Id Type X View { Name Table } Series { Name Value } } }.
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    for (int32_t id = 1513; id <= 1516; ++id)
      Value(window, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
    const XiResCompositeProperty graph = Composite(window, "Graph", 3511);
    Value(graph, "Id", 1050, XiResKind::Short);
    Value(graph, "X", 3550, XiResKind::Expression);
    const XiResKeywordProperty type(new XiResKeywordPropertyImp("Type", 3309));
    (void)type->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("SideBySide"), 3545)));
    type->SetMultiple(true);
    (void)graph->AddChild(type, true);
    const XiResCompositeProperty view = Composite(graph, "View", 3152);
    Value(view, "Name", 2011, XiResKind::Name);
    Value(view, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty series = Composite(graph, "Series", 3578);
    Value(series, "Name", 3024, XiResKind::String);
    Value(series, "Value", 3551, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! A file database "Shop<rows>" with Sales (Id, the key; Month; Amount) of `rows` rows, and an open
//! window whose graph (id 30) shows five series over it.
struct Scene {
  explicit Scene(int32_t rows) {
    XiBrApplication& application = StartBrowser();
    // A database of its own per size: the window finds its table by the database's name.
    const std::string database = "Shop" + std::to_string(rows);
    shop = XiHandle<XiDbCDM2DatabaseImp>(
        new XiDbCDM2DatabaseImp(XiString(database.c_str()), application.GetContext().Get()));
    sales = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Sales", shop.Get()));
    for (const char* field : {"Id", "Month", "Amount"})
      (void)sales->AddField(LongField(field), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(sales->FindField("Id"), false)));
    (void)sales->AddKey(key);
    (void)shop->AddTable(XiDbTable(sales.Get()));
    if (!shop->Create(XiString((folder.path() + "/shop").toUtf8().constData()), "", "", ""))
      return;
    (void)shop->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*sales);
    for (int32_t id = 0; id < rows; ++id) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(id % 12));
      row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong((id * 37) % 1000));
      (void)sales->InsertRow(*row, false);
    }
    (void)shop->CommitTransaction(false);

    std::string text = "Window { S1513( 0 ) S1514( 0 ) S1515( 400 ) S1516( 600 ) Graph { Id( 30 ) "
                       "Type( SideBySide ) X( S.Id ) View { Name( S ) Table( " + database + ".Sales ) } ";
    for (int series = 0; series < kSeries; ++series)
      text += "Series { Name( \"S" + std::to_string(series) + "\" ) Value( S.Amount + S.Month * " +
              std::to_string(series) + " ) } ";
    text += "} }";
    const XiError sink(new XiErrorImp());
    const XiResVariableContext scope(new XiResVariableContextImp());
    const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
    const XiResStream stream(new XiResParseImp(chars, sink, false));
    const XiResource parsed(new XiResourceImp(stream, Schema(), scope, sink, nullptr, true, true));
    const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
    if (!reader->Next())
      return;
    window = XiBrInterfaceImp::BuildWindow(*reader);
    if (!window || !XiBrInterfaceImp::OpenWindow(window))
      return;
    widgetbench::Pump();
    const XiControl control = window->GetInterface()->FindControl(30);
    if (control && control->IsKindOf(XiBrGraphImp::StaticClassId()))
      graph = static_cast<XiBrGraphImp*>(control.Get());
  }
  ~Scene() {
    if (window)
      (void)window->Close(true);
    widgetbench::Pump();
    window.Clear();
    sales.Clear();
    if (shop && shop->IsOpen())
      (void)shop->Close(false);
  }

  QTemporaryDir folder;
  XiHandle<XiDbCDM2DatabaseImp> shop;
  XiHandle<XiDbCDM2TableImp> sales;
  XiResWindow window;
  XiBrGraphImp* graph = nullptr; //!< the window's
};

//! The scene of the size, made once and kept for the program's life: the host it lives on is
//! never torn down either.
Scene& SceneOf(int32_t rows) {
  static std::map<int32_t, Scene*> scenes;
  Scene*& scene = scenes[rows];
  if (!scene)
    scene = new Scene(rows);
  return *scene;
}

void BM_GraphFill(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0));
  Scene& scene = SceneOf(rows);
  if (!scene.graph || !scene.graph->GetFilledDataSet() ||
      scene.graph->GetFilledDataSet()->GetCount() != rows * kSeries || !scene.graph->GetGraph()) {
    state.SkipWithError("the graph shows not every row of every series");
    return;
  }
  for (auto _ : state)
    scene.graph->RefillAndRedraw();
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_GraphFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ViewWalk(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0));
  Scene& scene = SceneOf(rows);
  if (!scene.graph) {
    state.SkipWithError("the window has no graph");
    return;
  }
  const XiDbView& view = scene.graph->GetView();
  XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
  for (auto _ : state) {
    int32_t walked = 0;
    (void)view->GetRowCount();
    for (bool found = view->First(group); found; found = view->Next(group, group))
      ++walked;
    benchmark::DoNotOptimize(walked);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_ViewWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
