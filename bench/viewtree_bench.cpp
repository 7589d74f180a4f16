// The report wizard's view tree joining tables one by one, against building
// the same access-row chain of a view directly.
//
//   BM_ViewTreeAddTables   a wizard window read from a resource with a view
//                          tree and a tables list; per iteration the base
//                          table Hub (SetBaseTable), "Add Tables" on its node
//                          (the tables list filled with Hub's 200 foreign
//                          keys), then AddTable for each of the 200 keys K000
//                          to K199 (or the first 50 or 100 of them), each
//                          joining its table T000 to T199 below Hub; counter:
//                          tables joined per second
//   BM_AccessRowChain      the baseline: a view over Hub and the same 200
//                          foreign-key access rows added to its row group
//
// Each add builds the new node's line alone and lays the tree out once; the
// lines already there are not built again. Figures mean something only in a
// build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiApplication.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"
#include "script/XiResClassRegistration.h"
#include "script/expr/XiExprStartup.h"
#include "xi/XiFontUse.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kTables = 200;

std::string Numbered(char letter, int32_t index) {
  char name[8];
  std::snprintf(name, sizeof name, "%c%03d", letter, index);
  return name;
}

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A memory table of the fields (the first the key) in the database.
XiHandle<XiDbMemoryTableImp> Table(XiDbDatabaseImp& database, const std::string& name,
                                   std::initializer_list<std::pair<const char*, XiTypeCode>> fields) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name.c_str()), &database));
  for (const auto& [field, code] : fields)
    (void)table->AddField(Field(field, code), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(fields.begin()->first), false)));
  key->SetSequential(true);
  (void)table->AddKey(key);
  (void)database.AddTable(XiDbTable(table.Get()));
  return table;
}

void Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

//! The wizard window's element: its tables list and its view tree.
XiResCompositeProperty Schema() {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty wizard(new XiResCompositePropertyImp("ReportWizard", XiRwReportWizardImp::kElementId));
  (void)top->AddChild(wizard, true);
  Value(wizard, "TablesList", XiRwWizardWindowImp::kTablesListId, XiResKind::Name);
  const XiResCompositeProperty tree(new XiResCompositePropertyImp("ViewTree", XiRwViewTreeImp::kTypeId));
  (void)wizard->AddChild(tree, true);
  Value(tree, "Id", 1050, XiResKind::Short);
  return top;
}

//! The offscreen host, the application, Shop (Hub with K000 to K199 onto T000 to T199) and the
//! wizard's open window with its view tree.
struct Scene {
  Scene() {
    static int argc = 1;
    static char name[] = "viewtree_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qt = std::make_unique<QApplication>(argc, argv);
    XinHostReset();
    host = std::make_unique<CROVEDOApp>();
    host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
      static int32_t rect[4] = {0, 0, 600, 800};
      setup->initial_rect = rect;
      setup->title = "Bench";
      setup->app_name = "ViewTreeBench";
      setup->event_handler = &XiApplication::TaskWindowEvent;
    });
    xi_init_once();
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    InstallScriptLayer();
    RegisterBrowserActions();
    application = std::make_unique<XiBrApplication>();
    ClearResClassFactories();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    XiDbMemoryTableImp::RegisterKind();
    Databases();
    Window();
  }
  void Databases() {
    shop->SetName(XiString("Shop"));
    (void)shop->Open(XiString("shop"), XiString(), XiString(), XiString());
    application->GetContext()->AddDatabase(*shop);
    SetGlobalDatabaseScope(shop);
    hub = Table(*shop, "Hub", {{"Id", XiTypeCode::LongInt}, {"Link", XiTypeCode::LongInt}});
    for (int32_t index = 0; index < kTables; ++index) {
      const auto target = Table(*shop, Numbered('T', index), {{"Id", XiTypeCode::LongInt}});
      const XiDbForeignKey key(new XiDbForeignKeyImp(Numbered('K', index).c_str(), nullptr));
      key->SetOwningTable(hub.Get());
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(hub->FindField("Link"), false)));
      key->SetReferencedTable(target.Get());
      (void)hub->AddForeignKey(key);
    }
    wizardBase->SetName(XiString("Wizard"));
    (void)wizardBase->Open(XiString("wizard"), XiString(), XiString(), XiString());
    application->GetContext()->AddDatabase(*wizardBase);
    (void)Table(*wizardBase, "Tables",
                {{"Number", XiTypeCode::LongInt}, {"Database", XiTypeCode::VarString}, {"Table", XiTypeCode::VarString},
                 {"LongName", XiTypeCode::VarString}, {"ForeignKey", XiTypeCode::VarString}});
  }
  void Window() {
    const XiError sink(new XiErrorImp());
    const XiResVariableContext scope(new XiResVariableContextImp());
    const XiResCharStream chars(new XiResStringStreamImp(
        "ReportWizard { TablesList( Wizard.Tables ) ViewTree { Id( 20 ) } }", sink));
    const XiResStream stream(new XiResParseImp(chars, sink, false));
    const XiResource parsed(new XiResourceImp(stream, Schema(), scope, sink, nullptr, true, true));
    const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
    (void)reader->Next();
    wizard = XiRwReportWizard(new XiRwReportWizardImp());
    window = XiRwWizardWindowImp::Read(wizard, *reader, XiWindow());
    window->BrInterface().UpdateContext(true);
    if (!window->OpenWindow())
      return;
    XinPendingEventsProcess();
    const XiHandle<XiImp> held = window->GetViewTree();
    if (held && held->IsKindOf(XiRwViewTreeImp::StaticClassId()))
      tree = XiRwViewTree(static_cast<XiRwViewTreeImp*>(held.Get()));
  }

  std::unique_ptr<QApplication> qt;
  std::unique_ptr<CROVEDOApp> host;
  std::unique_ptr<XiBrApplication> application;
  XiDbDatabase shop{new XiDbDatabaseImp()};
  XiDbDatabase wizardBase{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> hub;
  XiRwReportWizard wizard;
  XiRwWizardWindow window;
  XiRwViewTree tree;
};

Scene& TheScene() {
  static Scene* scene = new Scene(); // lives for the process: the host's objects go with it
  return *scene;
}

void BM_ViewTreeAddTables(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.tree) {
    state.SkipWithError("the wizard window has no view tree");
    return;
  }
  XiRwViewTreeImp& tree = *scene.tree;
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    (void)tree.SetBaseTable(XiString("Hub"));
    tree.OnAddTables(XiRwViewTreeNode(static_cast<XiRwViewTreeNodeImp*>(tree.GetRoot()->Children()[0].Get())));
    for (int32_t index = 0; index < count; ++index)
      tree.AddTable(XiString(Numbered('T', index).c_str()), XiString(Numbered('K', index).c_str()));
    tree.RecomputeLayout();
  }
  if (tree.GetView()->GetRowGroup()->AccessRowCount() != count + 1)
    state.SkipWithError("not every table was joined");
  state.counters["tables/s"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AccessRowChain(benchmark::State& state) {
  Scene& scene = TheScene();
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    const XiDbView view(new XiDbViewImp(*scene.hub));
    XiDbRowGroupImp& group = *view->GetRowGroup();
    const XiDbAccessRow master = group.AccessRowAt(0);
    for (int32_t index = 0; index < count; ++index) {
      const XiDbAccessRow row(
          new XiDbForeignKeyAccessRowImp(XiString(Numbered('T', index).c_str()), master, scene.hub->ForeignKeyAt(index)));
      (void)group.AddAccessRow(row, XiError(new XiErrorImp()));
    }
    benchmark::DoNotOptimize(group.AccessRowCount());
  }
  state.counters["tables/s"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ViewTreeAddTables)->Arg(50)->Arg(100)->Arg(kTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessRowChain)->Arg(50)->Arg(100)->Arg(kTables)->Unit(benchmark::kMillisecond);

} // namespace

