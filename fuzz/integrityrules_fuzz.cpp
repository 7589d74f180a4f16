// libFuzzer target: the input is read as integrity rules in the text form
// (conditions, assignments, running totals, conditional rules with nested
// rules, master-detail processing), the top-level ones into an order line
// table and those inside an Orders element into the order table, both memory
// tables of one database with the line's foreign key onto the order. The
// rules are prepared, and orders and lines are inserted, updated, moved and
// deleted under them. Nothing may crash, hang or leak, whatever the bytes;
// the messages go to an error group that is dropped after each input.
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"
#include "dbrules/XiDbIntegrityKinds.h"
#include "dbrules/tests/IntegrityTableSupport.h"
#include "dbrules/XiDbIntegrityProcess.h"
#include "fuzz/FuzzSchema.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace fuzzschema;

constexpr int32_t kOrdersId = 9002;
constexpr int32_t kProcessId = 2127;

void Add(const XiResCompositeProperty& parent, std::initializer_list<XiResBaseProperty> children) {
  for (const XiResBaseProperty& child : children)
    (void)parent->AddChild(child, false);
}

XiDbIntegrityCheck MakeProcess(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context) {
  return XiDbIntegrityCheck(new XiDbIntegrityProcessImp(reader, table, context));
}

//! The schema of the rule kinds, the name resolver and the makers.
struct Setup : ActionScope {
  Setup() {
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    XiResExprParserImp::InstallAsNameResolver();
    RegisterIntegrityKinds();
    RegisterIntegrityMaker(kProcessId, &MakeProcess);
    const XiResKeywordProperty when(new XiResKeywordPropertyImp("When", 2210));
    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"Insert", 2147}, {"Update", 2131}, {"Both", 2211}})
      (void)when->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    const XiResBaseProperty expression = Simple("Expr", 2102, XiResKind::Expression);
    const XiResBaseProperty name = Simple("Name", 2011, XiResKind::Name);
    const XiResBaseProperty field = Simple("Field", 2026, XiResKind::Name);
    Add(condition, {expression, Simple("Message", 2115, XiResKind::String), when, name});
    Add(assign, {expression, Simple("Message", 2115, XiResKind::String), when, name, field,
                 Simple("InsertOnly", 2147, XiResKind::TextOnly)});
    Add(item, {field, expression});
    Add(total, {Simple("Key", 2042, XiResKind::Name), item, name});
    Add(processItem, {field, expression});
    Add(process, {Simple("Detail", 2033, XiResKind::Name), Simple("Select", 2076, XiResKind::Expression), processItem,
                  Simple("Title", 2125, XiResKind::String), Simple("Delete", 2126, XiResKind::Bool),
                  Simple("Batch", 2136, XiResKind::Bool), name});
    for (const XiResCompositeProperty& holder : {root, orders, thenRules, elseRules})
      Add(holder, {condition, assign, total, conditional, process});
    Add(conditional, {expression, thenRules, elseRules, name});
    Add(root, {orders});
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty orders = Composite("Orders", kOrdersId);
  XiResCompositeProperty condition = Composite("Condition", 2113);
  XiResCompositeProperty assign = Composite("Assign", 2114);
  XiResCompositeProperty total = Composite("Total", 2121);
  XiResCompositeProperty item = Composite("Item", 2122);
  XiResCompositeProperty conditional = Composite("If", 2128);
  XiResCompositeProperty thenRules = Composite("Then", 2123);
  XiResCompositeProperty elseRules = Composite("Else", 2124);
  XiResCompositeProperty process = Composite("Process", kProcessId);
  XiResCompositeProperty processItem = Composite("Set", 2114);
};

using integritytables::MakeTable;

bool Write(XiDbTableImp& table, int kind, std::initializer_list<int32_t> before, std::initializer_list<int32_t> after) {
  const auto rowOf = [&](std::initializer_list<int32_t> values) {
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    int32_t index = 0;
    for (const int32_t value : values) {
      if (value >= 0)
        (void)row->ColumnAt(index)->GetValue().CopyFrom(XiValue::InitFromLong(value));
      ++index;
    }
    return row;
  };
  const XiDbRow first = rowOf(before);
  switch (kind) {
  case 0: return table.InsertRow(*first, true);
  case 1: return table.UpdateRow(*first, *rowOf(after));
  default: return table.DeleteRow(*first, XiHandleBase());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  const XiDbDatabase database(new XiDbDatabaseImp());
  { // the tables' handles go before the database's
    const XiDbTable orders = MakeTable(*database, "Orders", {"Id", "Total", "Count"});
    const XiDbTable lines = MakeTable(*database, "Lines", {"Id", "OrderId", "Amount"});
    const XiDbForeignKey key(new XiDbForeignKeyImp("Order", nullptr));
    key->SetOwningTable(lines.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(lines->FieldAt(1), false)));
    key->SetReferencedTable(orders.Get());
    key->SetNullsAllowed(true);
    (void)lines->AddForeignKey(key);

    const XiResource resource = TextResource(data, size, setup.root, setup.scope, sink, false);
    int32_t elements = 0;
    while (resource->Next() && elements < 16) {
      ++elements;
      if (resource->GetPropertyId() != kOrdersId) {
        (void)lines->ReadProperty(*resource, setup.scope.Get());
        continue;
      }
      if (!resource->ExpectComposite())
        continue;
      while (resource->Next())
        (void)orders->ReadProperty(*resource, setup.scope.Get());
    }
    orders->PrepareChecks();
    lines->PrepareChecks();
    if (database->BeginTransaction(false)) {
      (void)Write(*orders, 0, {1, 0, 0}, {});
      (void)Write(*orders, 0, {2, 5, 1}, {});
      (void)Write(*lines, 0, {10, 1, 30}, {});
      (void)Write(*lines, 0, {11, 1, 200}, {});
      (void)Write(*lines, 0, {12, -1, 7}, {});
      (void)Write(*lines, 0, {10, 2, 1}, {}); // a taken key: the driver refuses after the rules
      (void)Write(*lines, 1, {10, 1, 30}, {10, 2, 40});
      (void)Write(*lines, 1, {12, -1, 7}, {12, 1, 7});
      (void)Write(*orders, 1, {1, 0, 0}, {1, 9, 2});
      (void)Write(*lines, 2, {11, 1, 200}, {});
      (void)Write(*orders, 2, {2, 5, 1}, {});
      lines->EnableIntegrityChecks(false);
      (void)Write(*lines, 0, {13, 1, 3}, {});
      (void)database->RollbackTransaction();
    }
  }
  return 0;
}
