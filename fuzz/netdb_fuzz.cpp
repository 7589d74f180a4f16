// libFuzzer target: the input is what the application server answers the
// network database's requests with (fuzz/FuzzReplies.h: a run of payload
// streams, taken by the round trips in turn, then no reply). A database
// "Orders" with a table "Items" (Number, a sequential key; Label; Amount;
// Image, binary) opens, walks a range of its records and one of aggregates,
// reads by key, inserts, updates and deletes in a transaction, rolls one back,
// empties the table, runs a statement and closes; nothing may crash, hang or
// leak.
#include "client/browser/XiBrApplication.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiBrNetworkTable.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"
#include "fuzz/FuzzReplies.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

//! A range walks at most this many records: every reply may hold many.
constexpr int kMostRecords = 2000;

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The database with its table, closed.
XiHandle<XiBrNetworkDatabaseImp> MakeDatabase(XiHandle<XiBrNetworkTableImp>& table) {
  XiHandle<XiBrNetworkDatabaseImp> database(new XiBrNetworkDatabaseImp());
  database->SetName(XiString("Orders"));
  table = XiHandle<XiBrNetworkTableImp>(new XiBrNetworkTableImp(database.Get()));
  table->SetName(XiString("Items"));
  (void)table->AddField(Field("Number", XiTypeCode::LongInt), true);
  (void)table->AddField(Field("Label", XiTypeCode::VarString), true);
  (void)table->AddField(Field("Amount", XiTypeCode::LongInt), true);
  (void)table->AddField(Field("Image", XiTypeCode::Binary), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Number"), false)));
  key->SetSequential(true);
  (void)table->AddKey(key);
  (void)database->AddTable(XiDbTable(table.Get()));
  return database;
}

XiDbRow Row(XiBrNetworkTableImp& table, int32_t number, const char* label) {
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  if (number != 0)
    (void)row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(number));
  (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText(label));
  (void)row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(number * 3));
  return row;
}

//! Walks the range's records into the row.
void Walk(const XiDbRange& range, XiDbRowImp& row) {
  (void)range->Count(false);
  int records = 0;
  for (bool found = range->First(row); found && records < kMostRecords; found = range->Next(row))
    ++records;
}

void WalkRanges(XiBrNetworkTableImp& table) {
  const XiDbRowGroup group(new XiDbRowGroupImp(table));
  const XiDbRangeArguments records(new XiDbRangeArgumentsImp(XiExpr(), group));
  Walk(table.MakeRange(*records), *group->GetMainRow());
  const XiExpr amount = group->GetMainRow()->GetColumn(2).MakeVariableExpression();
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp(XiString("Many"), XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp(XiString("Total"), XiDbAggregateImp::kSum, amount, amount, false)));
  const XiDbRangeArguments totals(new XiDbRangeArgumentsImp(XiExpr(), group));
  totals->SetGrouping(XiDbSortOrder(), aggregates);
  const XiDbRange range = table.MakeRange(*totals);
  if (const XiDbRow result = range->GetResultRow())
    Walk(range, *result);
}

void WriteRecords(XiBrNetworkDatabaseImp& database, XiBrNetworkTableImp& table) {
  const XiDbRow key = Row(table, 1, "");
  const XiDbRow stored = XiDbRowImp::MakeForTable(table);
  (void)table.ReadByKey(*table.IndexAt(0), *key, *stored, true);
  (void)database.BeginTransaction(false);
  const XiDbRow added = Row(table, 0, "added");
  (void)table.InsertRow(*added, false);
  const XiDbRow changed = Row(table, 1, "changed");
  (void)table.UpdateRow(*stored, *changed);
  (void)table.DeleteRow(*changed, XiHandleBase());
  (void)database.CommitTransaction(true);
  (void)database.BeginTransaction(true);
  const XiDbRow dropped = Row(table, 0, "dropped");
  (void)table.InsertRow(*dropped, false);
  (void)database.RollbackTransaction();
}

} // namespace

// The wait cursor's fonts: the font configuration library keeps its caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzreplies::ReplyingApplication* application = [] {
    static int argc = 1;
    static char name[] = "netdb_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the process
    InstallExprNodeMakers();
    XiExprGenericFunctionImp::Install();
    return new fuzzreplies::ReplyingApplication(); // lives for the process
  }();
  application->replies = fuzzreplies::Replies(data, size);
  application->next = 0;
  {
    XiHandle<XiBrNetworkTableImp> table;
    const XiHandle<XiBrNetworkDatabaseImp> database = MakeDatabase(table);
    if (database->Open(XiString("orders"), XiString("user"), XiString(), XiString())) {
      WalkRanges(*table);
      WriteRecords(*database, *table);
      (void)table->EmptyTable();
      (void)database->ExecuteStatement(XiString("UPDATE Items SET Amount = 0"));
      (void)database->Close(true);
    }
  }
  application->replies.clear();
  application->ClearErrors();
  return 0;
}
