// Shared fixture of the integrity rules' tests: an order table and an order
// line table kept in memory in one database, the line's foreign key "Order"
// onto the order, the rule kinds registered and the name resolver installed;
// rules are read from definition elements into a table as its schema would
// give them.
#pragma once

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/tests/DbStoreSupport.h"
#include "dbrules/XiDbIntegrityKinds.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace integritytest {

using namespace dbtest;

inline XiExpr Name(const char* name) { return XiExprFactory::MakeIdentifier(name); }
inline XiExpr Num(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

//! Message texts "<id> <arguments>" of the rules' reports.
class IntegrityTexts : public InstalledTexts {
public:
  IntegrityTexts()
      : InstalledTexts({{600, "600 %s"}, {602, "602 %s %s"}, {618, "618 %s %s"}, {619, "619 %s"},
                        {625, "625 %s"}, {2001, "2001"}, {2028, "2028 %s %s"}, {2029, "2029 %s"},
                        {2037, "2037 %s %s"}, {2059, "2059"}, {2058, "2058 %s"}, {2052, "2052 %s"},
                        {2123, "2123 %s"}, {2090, "2090 %s %s %s"}}) {}
};

//! A client that writes down the changes it hears as "update 1/30/1 -> 1/31/1".
class RecordingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(RecordingClient)
public:
  explicit RecordingClient(Calls* heard) : heard_(heard) {}
  void RowInserted(XiDbTableImp&, XiDbRowImp& newRow) override { heard_->push_back("insert " + Describe(newRow)); }
  void RowUpdated(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    heard_->push_back("update " + Describe(oldRow) + " -> " + Describe(newRow));
  }
  void RowDeleted(XiDbTableImp&, XiDbRowImp& oldRow) override { heard_->push_back("delete " + Describe(oldRow)); }

private:
  Calls* heard_;
};

//! Orders (Id, Total, Count) and Lines (Id, OrderId, Amount) in memory.
class OrderLines : public ::testing::Test {
protected:
  OrderLines() {
    XiResExprParserImp::InstallAsNameResolver();
    ClearIntegrityMakers();
    RegisterIntegrityKinds();
    database->SetName("Shop");
    orders = MakeMemoryTable("Orders", {"Id", "Total", "Count"});
    lines = MakeMemoryTable("Lines", {"Id", "OrderId", "Amount"});
    Link(*lines, {"OrderId"}, *orders, "Order")->SetNullsAllowed(true);
  }
  ~OrderLines() override {
    if (database->IsInTransaction(false))
      (void)database->RollbackTransaction();
    ClearIntegrityMakers();
    SetNameResolverMaker(nullptr);
  }

  XiHandle<XiDbMemoryTableImp> MakeMemoryTable(const char* name, std::vector<const char*> fields) {
    XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(name, database.Get()));
    for (const char* name : fields) {
      const XiDbField field = Field(name);
      field->SetAllowNull(true);
      EXPECT_TRUE(table->AddField(field, true));
    }
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {fields.front()})));
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
    table->SetErrorObject(XiError(new XiErrorImp()));
    return table;
  }

  XiResNode Expression(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }

  //! Reads the element as a property of the table's definition; the table's
  //! rules are prepared as opening the database does.
  bool ReadRule(XiDbTableImp& table, const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    const bool taken = table.ReadProperty(*reader, scope.Get());
    table.SetErrorObject(table.GetErrorRef());
    table.PrepareChecks();
    return taken;
  }

  //! The records of the table as "1/10/2 2/5/1", in key order.
  static std::string Records(XiDbTableImp& table) {
    const XiDbRowGroup group(new XiDbRowGroupImp(table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = table.MakeRange(*arguments);
    std::string text;
    const XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (bool found = range->First(*row); found; found = range->Next(*row))
      text += (text.empty() ? "" : " ") + Describe(*row);
    return text;
  }

  static XiDbRow RowOf(XiDbTableImp& table, std::vector<XiValue> values) {
    XiDbRow row = XiDbRowImp::MakeForTable(table);
    for (size_t index = 0; index < values.size(); ++index) {
      if (values[index])
        (void)row->ColumnAt(static_cast<int32_t>(index))->GetValue().CopyFrom(values[index]);
    }
    return row;
  }
  static XiValue Null() { return XiValue(); }

  bool Insert(XiDbTableImp& table, std::vector<XiValue> values) {
    const XiDbRow row = RowOf(table, std::move(values));
    return table.InsertRow(*row, true);
  }
  bool Update(XiDbTableImp& table, std::vector<XiValue> before, std::vector<XiValue> after) {
    const XiDbRow oldRow = RowOf(table, std::move(before));
    const XiDbRow newRow = RowOf(table, std::move(after));
    return table.UpdateRow(*oldRow, *newRow);
  }
  bool Delete(XiDbTableImp& table, std::vector<XiValue> values) {
    const XiDbRow row = RowOf(table, std::move(values));
    return table.DeleteRow(*row, XiHandleBase());
  }

  IntegrityTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiResVariableContext scope{new XiResVariableContextImp()}; //!< the construction context
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> orders;
  XiHandle<XiDbMemoryTableImp> lines;
};

} // namespace integritytest
