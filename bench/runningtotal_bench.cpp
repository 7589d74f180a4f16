// A running total of order lines onto their order: every line insert finds
// the line's order through a range over the order table and writes the order
// with its new total. 10,000 line inserts with the total on, against the same
// inserts with the line table's checks off.
#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "dbrules/XiDbIntegrityKinds.h"
#include "dbrules/tests/IntegrityTableSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

namespace {

constexpr int32_t kLines = 10000;
constexpr int32_t kOrders = 100;

using integritytables::MakeTable;

//! Orders and lines, the lines' running total Total += Amount read from its definition.
struct Shop {
  Shop() {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    XiResExprParserImp::InstallAsNameResolver();
    ClearIntegrityMakers();
    RegisterIntegrityKinds();
    const XiDbForeignKey key(new XiDbForeignKeyImp("Order", nullptr));
    key->SetOwningTable(lines.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(lines->FieldAt(1), false)));
    key->SetReferencedTable(orders.Get());
    (void)lines->AddForeignKey(key);
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    (void)writer.Begin(2121, XiResKind::Composite);
    (void)writer.Begin(2042, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText("Order"));
    (void)writer.Begin(2122, XiResKind::Composite);
    (void)writer.Begin(2026, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText("Total"));
    (void)writer.Begin(2102, XiResKind::Expression);
    (void)writer.SetExpression(XiExprFactory::MakeIdentifier("Lines.Amount"));
    (void)writer.End(2122);
    (void)writer.End(2121);
    // A condition beside it makes the table's rule a group, which the table's switch turns off
    // (a running total alone does not heed its own flag).
    (void)writer.Begin(2113, XiResKind::Composite);
    (void)writer.Begin(2102, XiResKind::Expression);
    (void)writer.SetExpression(XiExprFactory::MakeIdentifier("Lines.Amount").MakeGreater(
        XiExpr::MakeLiteral(XiValue::InitFromLong(0))));
    (void)writer.End(2113);
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    while (reader->Next())
      (void)lines->ReadProperty(*reader, scope.Get());
    lines->PrepareChecks();
  }
  ~Shop() { ClearIntegrityMakers(); }

  //! The orders, then the lines spread over them, in one transaction.
  void Fill() {
    (void)database->BeginTransaction(false);
    const XiDbRow order = XiDbRowImp::MakeForTable(*orders);
    for (int32_t id = 0; id < kOrders; ++id) {
      (void)order->ColumnAt(0)->GetValue().CopyFrom(XiValue::InitFromLong(id));
      (void)order->ColumnAt(1)->GetValue().CopyFrom(XiValue::InitFromLong(0));
      (void)orders->InsertRow(*order, true);
    }
    const XiDbRow line = XiDbRowImp::MakeForTable(*lines);
    for (int32_t id = 0; id < kLines; ++id) {
      (void)line->ColumnAt(0)->GetValue().CopyFrom(XiValue::InitFromLong(id));
      (void)line->ColumnAt(1)->GetValue().CopyFrom(XiValue::InitFromLong(id % kOrders));
      (void)line->ColumnAt(2)->GetValue().CopyFrom(XiValue::InitFromLong(3));
      (void)lines->InsertRow(*line, true);
    }
    (void)database->CommitTransaction(false);
  }

  //! The total of the first order: 3 for each of its lines while the total runs.
  int32_t FirstTotal() const {
    const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = orders->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*orders);
    return range && range->First(*row) ? row->ColumnAt(1)->GetValue().AsLong() : -1;
  }

  XiResVariableContext scope{new XiResVariableContextImp()};
  XiError sink{new XiErrorGroupImp(10)};
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiDbTable orders = MakeTable(*database, "Orders", {"Id", "Total"});
  XiDbTable lines = MakeTable(*database, "Lines", {"Id", "OrderId", "Amount"});
};

void Run(benchmark::State& state, bool checks) {
  for (auto _ : state) {
    state.PauseTiming();
    Shop shop;
    shop.lines->EnableIntegrityChecks(checks);
    state.ResumeTiming();
    shop.Fill();
    state.PauseTiming();
    if (shop.lines->GetRecordCount() != kLines || shop.FirstTotal() != (checks ? 3 * kLines / kOrders : 0)) {
      state.SkipWithError(("the lines or the total are not as inserted: " + std::to_string(shop.lines->GetRecordCount()) +
                           " lines, a first total of " + std::to_string(shop.FirstTotal())).c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void RunningTotalLineInsertsTotalOn(benchmark::State& state) { Run(state, true); }
void RunningTotalLineInsertsChecksOff(benchmark::State& state) { Run(state, false); }

BENCHMARK(RunningTotalLineInsertsTotalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(RunningTotalLineInsertsChecksOff)->Unit(benchmark::kMillisecond);

} // namespace
