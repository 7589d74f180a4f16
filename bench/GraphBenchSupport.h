// What the browser graph benchmarks share: the offscreen host with the
// browser application on it, and a scene of a file database's table "Sales"
// (Id, the key; Month; Amount) of a number of rows with an open window whose
// graph (id 30) shows series over a view of it. Each benchmark is a program of
// its own; the scenes are kept for the program's life, as the host is.
#pragma once

#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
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
#include "script/XiResClassDef.h"
#include "script/XiResClassRegistration.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>

namespace graphbench {

//! The host with the framework's task window, then the browser application on it, once.
inline XiBrApplication& StartBrowser() {
  static XiBrApplication* application = [] {
    static int argc = 1;
    static char name[] = "bench_graphs";
    static char* argv[] = {name, nullptr};
    widgetbench::Application("bench_graphs");
    XinHostReset();
    auto* host = new CROVEDOApp();
    host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
      static int32_t rect[4] = {0, 0, 1100, 1400};
      setup->initial_rect = rect;
      setup->title = "Benchmark";
      setup->app_name = "KrGraphBench";
      setup->event_handler = &XiApplication::TaskWindowEvent;
      setup->workbook_mode = 1;
    });
    xi_init_once();
    XinErrorHandlerSet([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    // Row objects show their fields as members (S.Amount), as the application's start-up installs them.
    XiResScriptClassDefImp::Install();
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

inline XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

inline void Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

inline XiResCompositeProperty Composite(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
  return definition;
}

//! Window { S1513..S1516 Graph { Id S1515 S1516 Type X Y View { Name Table } Series { Name Value } } }.
inline const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    const XiResCompositeProperty graph = Composite(window, "Graph", 3511);
    for (int32_t id = 1513; id <= 1516; ++id) {
      Value(window, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
      Value(graph, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
    }
    Value(graph, "Id", 1050, XiResKind::Short);
    Value(graph, "X", 3550, XiResKind::Expression);
    Value(graph, "Y", 3551, XiResKind::Expression);
    const XiResKeywordProperty type(new XiResKeywordPropertyImp("Type", 3309));
    (void)type->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Bar"), 3543)));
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

using resnodebench::ReadText;

//! A file database "Shop<name>" with Sales of `rows` rows, and an open window whose graph (id 30)
//! of the graph's text (its type, values and place; the view S over Sales is added) shows them.
struct Scene {
  Scene(const std::string& name, int32_t rows, const std::string& graphText) {
    XiBrApplication& application = StartBrowser();
    // A database of its own per scene: the window finds its table by the database's name.
    const std::string database = "Shop" + name;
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

    const std::string text = "Window { S1513( 0 ) S1514( 0 ) S1515( 2000 ) S1516( 2000 ) Graph { Id( 30 ) " + graphText +
                             " View { Name( S ) Table( " + database + ".Sales ) } } }";
    const XiResource reader = ReadText(Schema(), text);
    if (!reader)
      return;
    window = XiBrInterfaceImp::BuildWindow(*reader);
    if (!window || !XiBrInterfaceImp::OpenWindow(window))
      return;
    widgetbench::Pump();
    const XiControl control = window->GetInterface()->FindControl(30);
    if (control && control->IsKindOf(XiBrGraphImp::StaticClassId()))
      graph = static_cast<XiBrGraphImp*>(control.Get());
  }

  XiBrContextImp& Context() const { return static_cast<XiBrInterfaceImp&>(*window->GetInterface()).GetContext(); }

  QTemporaryDir folder;
  XiHandle<XiDbCDM2DatabaseImp> shop;
  XiHandle<XiDbCDM2TableImp> sales;
  XiResWindow window;
  XiBrGraphImp* graph = nullptr; //!< the window's
};

} // namespace graphbench
