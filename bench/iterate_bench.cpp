// RecordsIterate over the 100,000 customers of a file database (a temporary
// folder), without a progress window:
//
//   bare     a view's First and Next over a working copy of its row group,
//            the loop the action makes (the view's update lock set as the
//            action sets it while it runs), written out in C++;
//   empty    RecordsIterate { Customer  Body { Do(0) } }: the run's
//            transaction, each record copied into the current row and saved;
//   update   RecordsIterate { Customer  Body { DatabaseUpdate Customer } }:
//            every record written back in the run's transaction.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int32_t kRows = 100000;

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The application with the customers' database in its context, made once for the process.
struct Shop {
  Shop() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
    RegisterBrowserActions();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", nullptr));
    database->SetVersion("1");
    const XiHandle<XiDbCDM2TableImp> customers(new XiDbCDM2TableImp("Customer", database.Get()));
    (void)customers->AddField(Field("Id", XiTypeCode::LongInt), true);
    (void)customers->AddField(Field("Name", XiTypeCode::VarString), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(customers->FindField("Id"), false)));
    key->SetSequential(true);
    (void)customers->AddKey(key);
    (void)database->AddTable(XiDbTable(customers.Get()));
    const QString location = dir.path() + "/shop";
    ok = database->Create(XiString(location.toUtf8().constData()), XiString(), XiString(), XiString());
    (void)database->BeginTransaction(false);
    for (int32_t index = 0; ok && index < kRows; ++index) {
      const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
      row->ColumnAt(0)->GetValue()->SetNull(true);
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("customer name"));
      ok = customers->InsertRow(*row, false);
    }
    (void)database->CommitTransaction(false);
    application.GetContext()->AddDatabase(*database);
    table = customers.Get();
  }
  ~Shop() { (void)database->Close(true); }

  //! RecordsIterate over the customers without a progress window, the body's statement given.
  XiResAction Loop(bool update) const {
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    (void)writer.Begin(XiBrActionRecordsIterateImp::kId, XiResKind::Composite);
    (void)writer.Begin(XiBrActionRecordsIterateImp::kTableId, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText("Customer"));
    (void)writer.Begin(XiBrActionBaseIterateImp::kShowProgressId, XiResKind::Bool);
    (void)writer.AddValue(XiValue::InitFromBool(0));
    (void)writer.Begin(XiBrActionBaseIterateImp::kBodyId, XiResKind::Composite);
    if (update) {
      (void)writer.Begin(XiBrActionDatabaseUpdateImp::kId, XiResKind::Name);
      (void)writer.AddValue(XiValue::InitFromText("Customer"));
    } else {
      (void)writer.Begin(XiResActionDoImp::kId, XiResKind::Expression);
      (void)writer.SetExpression(XiExpr::MakeLiteral(XiValue::InitFromLong(0)));
    }
    (void)writer.End(XiBrActionBaseIterateImp::kBodyId);
    (void)writer.End(XiBrActionRecordsIterateImp::kId);
    const XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(new XiErrorImp())));
    (void)reader->Next();
    const XiResVariableContext scope(application.GetContext().Get());
    const XiResAction action = FindActionMaker(*reader, scope);
    if (action)
      action->Bind(*application.GetContext());
    return action;
  }

  QTemporaryDir dir;
  XiBrApplication application;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiDbTableImp* table = nullptr;
  bool ok = false;
};

Shop& TheShop() {
  static Shop shop;
  return shop;
}

void BM_BareViewLoop(benchmark::State& state) {
  Shop& shop = TheShop();
  const XiDbView view(new XiDbViewImp(*shop.table));
  view->SetUpdateLock(true); // as the action walks it
  int32_t count = 0;
  for (auto _ : state) {
    view->Refresh();
    XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
    count = 0;
    for (bool more = view->First(group); more; more = view->Next(group, group))
      ++count;
    benchmark::DoNotOptimize(count);
  }
  if (!shop.ok || count != kRows)
    state.SkipWithError("the loop did not see every record");
}
BENCHMARK(BM_BareViewLoop)->Unit(benchmark::kMillisecond);

void RunLoop(benchmark::State& state, bool update) {
  Shop& shop = TheShop();
  const XiResAction loop = shop.Loop(update);
  if (!shop.ok || !loop) {
    state.SkipWithError("no loop");
    return;
  }
  const XiValue result = XiValue::InitFromBool(0);
  for (auto _ : state)
    benchmark::DoNotOptimize(loop->Execute(*shop.application.GetContext(), result));
  if (!result.AsBool())
    state.SkipWithError("the run failed");
}

void BM_RecordsIterateEmptyBody(benchmark::State& state) { RunLoop(state, false); }
BENCHMARK(BM_RecordsIterateEmptyBody)->Unit(benchmark::kMillisecond);

void BM_RecordsIterateUpdateBody(benchmark::State& state) { RunLoop(state, true); }
BENCHMARK(BM_RecordsIterateUpdateBody)->Unit(benchmark::kMillisecond);

} // namespace
