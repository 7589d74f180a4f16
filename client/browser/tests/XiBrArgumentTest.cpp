// Browser arguments: row parameters read with their table, declared as rows
// of the call's browser context, checked against the caller's actual and
// carrying the record in and back; the messages of parameters read wrongly.
#include "client/browser/XiBrArgument.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResFunctionDef.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each format starts with its own id and then shows the arguments, so a test can tell from the
// text alone which message was raised and with what. For example, id 3278 with order and Orders
// gives "3278 order Orders". An id not in the switch yields an empty string.
class Messages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 700: return XiString("700 %s %s");
    case 703: return XiString("703 %s");
    case 3074: return XiString("3074 %s");
    case 3278: return XiString("3278 %s %s");
    default: return XiString();
    }
  }
};

// The caller context holds one row each for Orders and Customers, and a parameter is read against
// that context. Reading reports into readSink, while binding an actual reports into the caller's
// own error sink, so the two kinds of message are checked apart.
class XiBrArgumentTest : public ::testing::Test {
protected:
  XiBrArgumentTest() {
    InstallExprForTests();
    XiStringTableList::Catalogue().Add(std::make_unique<Messages>());
    caller->SetParent(XiResVariableContext(application.GetContext().Get()));
    shop->ConstructBase(XiString("Shop"), application.GetContext().Get(), 0);
    shop->SetContextDatabase(true);
    // Both tables get the same two LongInt fields. An Orders parameter that refuses a Customers
    // row therefore does so because of the table, not because of a different layout.
    orders = Table("Orders");
    customers = Table("Customers");
    caller->AddTableRow(orders.Get(), nullptr);
    caller->AddTableRow(customers.Get(), nullptr);
  }
  // The constructor adds Messages to the shared catalogue, which outlives the fixture; without
  // this it would still be there for the next test.
  ~XiBrArgumentTest() override { ClearStringTables(); }

  XiDbTable Table(const char* name) {
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), shop.Get()));
    for (const char* field : {"Id", "Total"}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(XiTypeCode::LongInt);
      (void)table->AddField(XiDbField(new XiDbFieldImp(field, XiValueType(domain.Get()))), true);
    }
    EXPECT_TRUE(shop->AddTable(XiDbTable(table.Get())));
    return XiDbTable(table.Get());
  }
  //! A parameter element: the name, then 2033 elements of the tables given.
  XiHandle<XiBrArgumentImp> Read(const char* name, std::vector<const char*> tables) {
    // Builds one 1036 composite holding the name and then one table element per entry. An empty
    // list leaves a parameter without a table, and two entries give one table too many. Only the
    // composite is closed with End; a name element is just begun and given its value.
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    EXPECT_TRUE(writer.Begin(1036, XiResKind::Composite));
    EXPECT_TRUE(writer.Begin(XiResArgumentImp::kNameId, XiResKind::Name));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(name)));
    for (const char* table : tables) {
      EXPECT_TRUE(writer.Begin(XiBrArgumentImp::kTableId, XiResKind::Name));
      EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(table)));
    }
    (void)writer.End(1036);
    // Next moves the reader onto the 1036 element, and this has to come before the constructor,
    // which reads from where the reader stands.
    const XiResource reader(new XiResourceImp(writer.GetRoot(), readSink));
    EXPECT_TRUE(reader->Next());
    return XiHandle<XiBrArgumentImp>(new XiBrArgumentImp(*reader, XiResVariableContext(caller.Get()), nullptr));
  }
  // Writes into the value the column already holds. The row must have a Total column, as the
  // result of the lookup is used unchecked.
  static void SetTotal(const XiDbAccessRow& row, int32_t total) {
    row->GetRow()->FindColumn("Total")->GetValue()->CopyFrom(*XiValue::InitFromLong(total));
  }
  static int32_t Total(const XiDbAccessRow& row) { return row->GetRow()->FindColumn("Total")->GetValue().AsLong(); }

  XiBrApplication application;
  // The raw pointer stays in the fixture so that tests can look at the lines collected through
  // readSink. It must be declared before readSink, which is initialised from it.
  browsertest::ReportLines* readLines = new browsertest::ReportLines();
  XiError readSink{readLines};
  XiBrContext caller{new XiBrContextImp()};
  XiDbDatabase shop{new XiDbDatabaseImp()};
  // The tables are filled in the constructor body, once ConstructBase has set up shop, because
  // Table adds each one to that database.
  XiDbTable orders;
  XiDbTable customers;
};

// Follows a whole call in its required order: Declare makes the callee's row, BindActual checks
// the expression, PassActual copies the record in and RestoreAfterCall copies it back. Total goes
// in as 40, is changed to 41 in the callee and comes back as 41.
TEST_F(XiBrArgumentTest, ARowParameterCarriesTheCallersRecordInAndBack) {
  const XiHandle<XiBrArgumentImp> parameter = Read("order", {"Orders"});
  ASSERT_EQ(parameter->GetTable().Get(), orders.Get());
  EXPECT_TRUE(readLines->lines.empty()) << ::testing::PrintToString(readLines->lines);
  const XiBrContext callee(new XiBrContextImp());
  parameter->Declare(*callee);
  // The callee's row goes by the parameter's name, order, whereas the caller's row is found by the
  // table's name, Orders.
  const XiDbAccessRow own = callee->FindFieldByName(XiString("order"));
  ASSERT_TRUE(own);
  EXPECT_TRUE(callee->FindVariable(XiString("order")));

  const XiDbAccessRow mine = caller->FindFieldByName(XiString("Orders"));
  SetTotal(mine, 40);
  XiExpr actual = XiExprIdentifierImp::Make("Orders");
  parameter->BindActual(actual, *caller);
  EXPECT_FALSE(caller->GetErrorSink()->HasError());
  int32_t status = 0;
  parameter->PassActual(actual, callee.Get(), *caller, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Total(own), 40);
  SetTotal(own, 41);
  parameter->RestoreAfterCall(actual, callee.Get(), *caller);
  EXPECT_EQ(Total(mine), 41);
}

TEST_F(XiBrArgumentTest, AnActualThatIsNoRowOfTheTableIsRefusedAndNothingIsCopied) {
  const XiHandle<XiBrArgumentImp> parameter = Read("order", {"Orders"});
  const XiBrContext callee(new XiBrContextImp());
  parameter->Declare(*callee);
  XiExpr literal = XiExpr::MakeLiteral(XiValue::InitFromLong(3));
  parameter->BindActual(literal, *caller);
  EXPECT_EQ(caller->GetErrorSink()->GetMessage(), XiString("3278 order Orders"));
  // Cleared so that the code checked below can only come from the second refusal.
  caller->GetErrorSink()->Clear();
  // The 9 is a marker: if the refused row were copied after all, the callee's Total would read 9
  // and not 0.
  SetTotal(caller->FindFieldByName(XiString("Customers")), 9);
  XiExpr other = XiExprIdentifierImp::Make("Customers");
  parameter->BindActual(other, *caller);
  EXPECT_EQ(caller->GetErrorSink()->GetCode(), 1);
  int32_t status = 0;
  parameter->PassActual(other, callee.Get(), *caller, status);
  EXPECT_EQ(Total(callee->FindFieldByName(XiString("order"))), 0);
}

TEST_F(XiBrArgumentTest, ParametersReadWronglyAreReported) {
  (void)Read("order", {"Orders", "Customers"});
  (void)Read("lost", {"Nowhere"});
  (void)Read("plain", {});
  // Three reads give four lines. The second table of order is reported with the table already
  // held, Orders. The unknown table of lost is reported twice, once for the name not found and
  // once because the parameter ends up with no table; plain gets only the latter.
  EXPECT_EQ(readLines->lines, (std::vector<std::string>{"101: 700 order Orders", "101: 3074 Nowhere",
                                                        "101: 703 lost", "101: 703 plain"}));
}

TEST_F(XiBrArgumentTest, AClonedParameterSharesItsTable) {
  const XiHandle<XiBrArgumentImp> parameter = Read("order", {"Orders"});
  const XiResArgument clone = parameter->Clone();
  // The kind is checked first because Clone returns the general argument type and the static_cast
  // below does no check of its own.
  ASSERT_TRUE(clone->IsKindOf(XiBrArgumentImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiBrArgumentImp&>(*clone).GetTable().Get(), orders.Get());
}

TEST_F(XiBrArgumentTest, EveryCallRunsInABrowserContextOnceInstalled) {
  XiBrArgumentImp::Install();
  EXPECT_TRUE(MakeScope()->IsKindOf(XiBrContextImp::StaticClassId()));
  // The makers are shared settings, so they are reset here to keep later tests from running with
  // the browser ones. The last check shows that a null maker brings back a scope that is no
  // browser context.
  SetArgumentMaker(nullptr);
  SetScopeMaker(nullptr);
  EXPECT_FALSE(MakeScope()->IsKindOf(XiBrContextImp::StaticClassId()));
}

} // namespace

namespace {

//! A parameter element with a view over the table (3152), after a table element when asked.
XiHandle<XiBrArgumentImp> ReadView(const XiError& sink, const XiBrContext& scope, const char* name,
                                   const char* viewName, bool tableFirst) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(1036, XiResKind::Composite));
  EXPECT_TRUE(writer.Begin(XiResArgumentImp::kNameId, XiResKind::Name));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(name)));
  // The table element is written ahead of the view so that it is read first, which decides which
  // of the two the parameter keeps.
  if (tableFirst) {
    EXPECT_TRUE(writer.Begin(XiBrArgumentImp::kTableId, XiResKind::Name));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("Orders")));
  }
  // The view is a composite nested in the parameter, with its own name and table, so it is closed
  // before the 1036 element around it.
  EXPECT_TRUE(writer.Begin(XiBrArgumentImp::kViewId, XiResKind::Composite));
  EXPECT_TRUE(writer.Begin(2011, XiResKind::Name));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(viewName)));
  EXPECT_TRUE(writer.Begin(2033, XiResKind::Name));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("Orders")));
  (void)writer.End(XiBrArgumentImp::kViewId);
  (void)writer.End(1036);
  const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  EXPECT_TRUE(reader->Next());
  return XiHandle<XiBrArgumentImp>(new XiBrArgumentImp(*reader, XiResVariableContext(scope.Get()), nullptr));
}

TEST_F(XiBrArgumentTest, AViewParameterIsDeclaredAsARowOfItsView) {
  // Set before the view is read, and replaced by an empty handle at the end, since this global
  // setting would otherwise still refer to the fixture's database after the test.
  SetGlobalDatabaseScope(shop);
  const XiHandle<XiBrArgumentImp> parameter = ReadView(readSink, caller, "recent", "recent", false);
  ASSERT_TRUE(parameter->GetView());
  EXPECT_TRUE(readLines->lines.empty()) << ::testing::PrintToString(readLines->lines);
  const XiBrContext callee(new XiBrContextImp());
  parameter->Declare(*callee);
  ASSERT_EQ(callee->GetRowCount(), 1);
  EXPECT_EQ(callee->RowAt(0).view.Get(), parameter->GetView().Get());
  SetGlobalDatabaseScope(XiDbDatabase());
}

TEST_F(XiBrArgumentTest, ATableAndAViewForOneParameterKeepTheFirst) {
  SetGlobalDatabaseScope(shop);
  const XiHandle<XiBrArgumentImp> parameter = ReadView(readSink, caller, "order", "order", true);
  EXPECT_EQ(parameter->GetTable().Get(), orders.Get());
  EXPECT_FALSE(parameter->GetView());
  // The message names the table that was kept, and the view is dropped without a further line.
  EXPECT_EQ(readLines->lines, std::vector<std::string>{"101: 700 order Orders"});
  SetGlobalDatabaseScope(XiDbDatabase());
}

} // namespace

namespace {

TEST_F(XiBrArgumentTest, AViewParameterFromAGroupOfOtherJoinsCarriesOnlyTheMainRecord) {
  SetGlobalDatabaseScope(shop);
  const XiHandle<XiBrArgumentImp> parameter = ReadView(readSink, caller, "recent", "recent", false);
  ASSERT_TRUE(parameter->GetView());
  // The calling scope shows Orders joined with a buyer: a layout other than the parameter's view.
  const XiBrContext calling(new XiBrContextImp());
  calling->SetParent(XiResVariableContext(application.GetContext().Get()));
  const XiDbView joined(new XiDbViewImp(*orders));
  const XiDbRowGroup group = joined->GetRowGroup();
  // The caller's group now has two access rows, Orders at index 0 and Buyer after it, while the
  // parameter's view has just one. Records can therefore not simply be matched row by row across
  // the whole group.
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString("Buyer"), customers.Get())), readSink));
  calling->DeclareVariable(group, joined, nullptr, readSink, XiResAction());
  const XiDbAccessRow mine = group->AccessRowAt(0);
  SetTotal(mine, 5);
  // Saving between the two writes leaves 5 as the original and 7 as the current value. Saved after
  // the second write, the group would hold no change to pass on.
  group->SaveOriginalValues();
  SetTotal(mine, 7); // an unsaved change the callee must see as one
  const XiBrContext callee(new XiBrContextImp());
  parameter->Declare(*callee);
  const XiDbRowGroup own = callee->FindRowGroupByName(XiString("recent"));
  ASSERT_TRUE(own);
  ASSERT_EQ(own->AccessRowCount(), 1);

  // The actual names the group's main access row, taken from the row itself rather than spelled
  // out.
  XiExpr actual = XiExprIdentifierImp::Make(group->AccessRowAt(0)->GetName().GetText());
  parameter->BindActual(actual, *calling);
  EXPECT_FALSE(calling->GetErrorSink()->HasError());
  int32_t status = 0;
  parameter->PassActual(actual, callee.Get(), *calling, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Total(own->AccessRowAt(0)), 7);
  EXPECT_TRUE(own->HasChanges()); // the saved copy is the caller's, 5
  // The way back is checked with a third value, so the 9 found in the caller's main row can be
  // neither the saved 5 nor the passed 7.
  SetTotal(own->AccessRowAt(0), 9);
  parameter->RestoreAfterCall(actual, callee.Get(), *calling);
  EXPECT_EQ(Total(mine), 9);
  EXPECT_TRUE(readLines->lines.empty()) << ::testing::PrintToString(readLines->lines);
  calling->SetParent(XiResVariableContext());
  SetGlobalDatabaseScope(XiDbDatabase());
}

} // namespace
