// The browser context: the chain walkers through application, window and
// script scopes, the lookups of rows, access rows and field paths, the
// databases of the tree (default database, context database, system
// database, the tree's flags), rows declared and removed, clones, the state
// written into messages, and the change cycle driven by text-form scripts.
#include "client/browser/XiBrContext.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrCatalogTables.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "database/access/XiDbExpressionAccessRow.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbUnresolved.h"
#include "database/views/XiDbForeignKeyView.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResClassDef.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace xibrcontexttest {

namespace {

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A memory table of LongInt fields keyed by the first.
XiDbTable MakeTable(XiDbDatabaseImp& database, const char* name, std::vector<const char*> fields) {
  // The first field becomes the key, so the list must not be empty: front() of an empty vector is
  // undefined. The key is built from the table's own field, which is why the fields are added
  // before it.
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  for (const char* field : fields)
    (void)table->AddField(Field(field, XiTypeCode::LongInt), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(fields.front()), false)));
  (void)table->AddKey(key);
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  return XiDbTable(table.Get());
}

//! A database of the name added to the context.
XiDbDatabase MakeDatabase(XiBrContextImp& context, const char* name) {
  XiDbDatabase database(new XiDbDatabaseImp());
  // This call is what lists the database in the context. The tree's hidden default database is put
  // in front when needed, so "Shop" ends up at index 1 of the application's context.
  database->ConstructBase(XiString(name), &context, 0);
  return database;
}

//! Catalogue texts "<number> <arguments>" of the context's messages.
class ContextMessages : public XiStringTableBase {
public:
  // Each text repeats its number, so the tests can recognise a message by it; %s takes the name
  // the context reports. Unlisted numbers give an empty text.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 3080: return XiString("3080 %s");
    case 3084: return XiString("3084 %s");
    case 2007: return XiString("2007 %s");
    case 2119: return XiString("2119");
    case 3156: return XiString("3156 %s");
    default: return XiString();
    }
  }
};

//! The application's context, a window context below it and a script scope
//! below that; the application database "Shop" holds Orders and Customers.
class XiBrContextTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    XiStringTableList::Catalogue().Add(std::make_unique<ContextMessages>());
    // Builds the chain root_, window, application context. Lookups that start at root_ climb it in
    // that order, so a name in the window is met before the same name in the application.
    window->SetParent(XiResVariableContext(applicationContext.Get()));
    root_->SetParent(XiResVariableContext(window.Get()));
    shop = MakeDatabase(*applicationContext, "Shop");
    orders = MakeTable(*shop, "Orders", {"Id", "Total"});
    customers = MakeTable(*shop, "Customers", {"Id", "Credit"});
  }
  void TearDown() override {
    // The script scope is taken off the window, and the global database scope emptied, before the
    // base class cleans up. Several tests set that scope to shop, and it would otherwise carry
    // over into the next test.
    root_->SetParent(XiResVariableContext());
    SetGlobalDatabaseScope(XiDbDatabase());
    ActionTest::TearDown();
  }

  //! The value of a column of an access row's current row.
  static int32_t ColumnValue(const XiDbAccessRow& row, const char* column) {
    // The column must exist, since the result of FindColumn is used unchecked.
    return row->GetRow()->FindColumn(column)->GetValue().AsLong();
  }
  static void SetColumn(const XiDbAccessRow& row, const char* column, int32_t value) {
    // Writes into the value of the current row and leaves the saved copy alone. No change is
    // announced, so the context notices it only when it is next asked to compare.
    row->GetRow()->FindColumn(column)->GetValue()->CopyFrom(*XiValue::InitFromLong(value));
  }

  // The application comes before the context it hands out, and both before the databases and
  // tables, whose handles are therefore released first.
  XiBrApplication application;
  XiBrContext applicationContext = application.GetContext();
  XiBrContext window{new XiBrContextImp()};
  XiDbDatabase shop;
  XiDbTable orders;
  XiDbTable customers;
};

TEST_F(XiBrContextTest, TheChainWalkersReachTheWindowAndTheApplicationContexts) {
  // The walker returns the nearest browser context, counting the starting one: root_ is a plain
  // script scope and leads to the window, while the window answers for itself. No start, or a
  // chain without a browser context, gives an empty handle.
  EXPECT_EQ(XiBrContextImp::FromContext(root_.Get()).Get(), window.Get());
  EXPECT_EQ(XiBrContextImp::FromContext(window.Get()).Get(), window.Get());
  EXPECT_FALSE(XiBrContextImp::FromContext(nullptr));
  const XiResVariableContext lonely(new XiResVariableContextImp());
  EXPECT_FALSE(XiBrContextImp::FromContext(lonely.Get()));
  EXPECT_EQ(XiBrContextImp::FindDatabase(root_.Get(), XiString("SHOP")).Get(), shop.Get());
  EXPECT_FALSE(XiBrContextImp::FindDatabase(lonely.Get(), XiString("Shop")));
}

TEST_F(XiBrContextTest, AWindowDatabaseHidesTheApplicationsOfTheSameName) {
  const XiDbDatabase local = MakeDatabase(*window, "shop");
  // The two names differ only in case and still count as the same, so the search from root_ stops
  // at the window. Asking the application context directly does not look downwards and finds its
  // own database.
  EXPECT_EQ(XiBrContextImp::FindDatabase(root_.Get(), XiString("Shop")).Get(), local.Get());
  EXPECT_EQ(applicationContext->FindDatabase(XiString("Shop")).Get(), shop.Get());
  // The window's list begins with its own database, as the tree's default database lives in the
  // application context. An index past the end or below zero gives an empty handle.
  EXPECT_EQ(window->GetDatabaseAt(0).Get(), local.Get());
  EXPECT_FALSE(window->GetDatabaseAt(1));
  EXPECT_FALSE(window->GetDatabaseAt(-1));
}

TEST_F(XiBrContextTest, TheFirstDatabaseAlwaysComesFromTheApplicationContext) {
  // Every database made for a context makes sure the tree's default database comes first.
  (void)MakeDatabase(*window, "Local");
  const XiDbDatabase first = XiBrContextImp::GetFirstDatabase(root_.Get());
  EXPECT_EQ(first.Get(), applicationContext->GetDatabaseAt(0).Get());
  EXPECT_TRUE(first->IsHidden());
  EXPECT_EQ(applicationContext->GetDatabaseAt(1).Get(), shop.Get());
}

TEST(XiBrContextDefaultTest, ATreeWithoutDatabasesMakesOneHiddenDefaultDatabase) {
  const XiBrContext outer(new XiBrContextImp());
  const XiBrContext inner(new XiBrContextImp());
  inner->SetParent(XiResVariableContext(outer.Get()));
  // Asking the inner context creates the database, but in the outermost one: outer then lists one
  // database and inner none. The second call below returns the same database and makes no other.
  const XiDbDatabase first = inner->GetFirstDatabase();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsHidden());
  EXPECT_FALSE(first->IsContextDatabase());
  EXPECT_EQ(inner->GetFirstDatabase().Get(), first.Get());
  EXPECT_EQ(outer->GetDatabaseCount(), 1);
  EXPECT_EQ(inner->GetDatabaseCount(), 0);
}

TEST_F(XiBrContextTest, DottedTableNamesNameTheirDatabaseAndPlainNamesFallBackToTheFirst) {
  const XiDbDatabase sales = MakeDatabase(*window, "Sales");
  const XiDbTable salesOrders = MakeTable(*sales, "Orders", {"Id"});
  const XiDbDatabase other = MakeDatabase(*window, "Other");
  // A dotted name goes by its own database and ignores the one passed in, here shop.
  EXPECT_EQ(XiBrContextImp::ResolveDottedName(root_.Get(), XiString("Sales.Orders"), shop.Get()).Get(),
            salesOrders.Get());
  EXPECT_EQ(XiBrContextImp::ResolveDottedName(root_.Get(), XiString("Orders"), sales.Get()).Get(), salesOrders.Get());
  const XiDbTable inFirst = MakeTable(*applicationContext->GetFirstDatabase(), "Stock", {"Id"});
  // "Other" has no Stock, so the search falls back to the tree's first database, and to that one
  // only: Customers, which is in Shop, is not found on the next line.
  EXPECT_EQ(XiBrContextImp::ResolveDottedName(root_.Get(), XiString("Stock"), other.Get()).Get(), inFirst.Get());
  EXPECT_FALSE(XiBrContextImp::ResolveDottedName(root_.Get(), XiString("Customers"), other.Get()));
  // An unknown database in a dotted name ends the search. Shop is passed in and does hold an
  // Orders table, yet it is not used instead.
  EXPECT_FALSE(XiBrContextImp::ResolveDottedName(root_.Get(), XiString("Nowhere.Orders"), shop.Get()));
}

TEST_F(XiBrContextTest, AWindowWithoutContextDatabaseAnswersWithTheApplications) {
  // No database is marked yet, and the first database is not offered as a substitute.
  EXPECT_FALSE(XiBrContextImp::GetContextDatabase(root_.Get()));
  const XiDbDatabase marked = MakeDatabase(*applicationContext, "Marked");
  marked->SetContextDatabase(true);
  (void)MakeDatabase(*window, "Local");
  EXPECT_EQ(XiBrContextImp::GetContextDatabase(root_.Get()).Get(), marked.Get());
}

TEST_F(XiBrContextTest, TheTrimFlagIsOneForTheWholeTree) {
  const XiDbDatabase local = MakeDatabase(*window, "Local");
  // Set on the window, the flag reaches the window's own database and the application's alike,
  // because both contexts answer with one shared flag.
  window->SetTrimTextValues(true);
  EXPECT_TRUE(local->GetTrimBlanksOption());
  EXPECT_TRUE(shop->GetTrimBlanksOption());
  EXPECT_EQ(window->GetTrimTextValuesFlag(), applicationContext->GetTrimTextValuesFlag());
  window->SetDeferringResolution(true);
  EXPECT_TRUE(applicationContext->IsDeferringResolution());
  // A removed database loses its link to the shared flag, so it reads as off although the tree's
  // flag is still set.
  EXPECT_TRUE(window->RemoveDatabase(local.Get()));
  EXPECT_FALSE(local->GetTrimBlanksOption());
}

TEST_F(XiBrContextTest, TheSystemDatabaseIsAddedOnceWithItsCatalogueTables) {
  applicationContext->AddSystemDatabase();
  // The second call must leave one definition and one set of seven tables.
  applicationContext->AddSystemDatabase();
  const XiDbDatabase system = applicationContext->FindDatabase(XiString("VARivaza"));
  ASSERT_TRUE(system);
  EXPECT_TRUE(system->IsHidden());
  EXPECT_EQ(applicationContext->GetDefinitionCount(), 1);
  EXPECT_EQ(applicationContext->DefinitionAt(0).database.Get(), system.Get());
  ASSERT_EQ(system->GetTableCount(), 7);
  EXPECT_EQ(system->TableAt(0)->GetName(), XiString("DatabaseSchemas"));
  EXPECT_EQ(system->TableAt(6)->GetName(), XiString("Resources"));
  EXPECT_TRUE(system->TableAt(0)->FindField(XiString("Default")));
  // Starts at -1 to show that the call writes 0 itself when a database has no definition.
  int32_t kind = -1;
  EXPECT_TRUE(applicationContext->GetDefinitionOfDatabase(shop.Get(), kind).IsEmpty());
  EXPECT_EQ(kind, 0);
}

TEST(XiBrContextDatabasesTableTest, HoldsTwoFieldsOneKeyAndNoRows) {
  const XiDbTable table = XiBrContextImp::MakeDatabasesTable();
  EXPECT_EQ(table->GetName(), XiString("Databases"));
  ASSERT_EQ(table->GetFieldCount(), 2);
  EXPECT_EQ(table->FieldAt(0)->GetName(), XiString("Name"));
  EXPECT_EQ(table->FieldAt(1)->GetName(), XiString("Timestamp"));
  EXPECT_EQ(table->GetKeyCount(), 1);
  EXPECT_EQ(table->GetRecordCount(), 0);
}

TEST_F(XiBrContextTest, RowsAreFoundByNameIgnoringCaseAndFieldPathsByTheLastDot) {
  window->AddTableRow(orders.Get(), nullptr);
  const XiDbAccessRow row = window->FindFieldByName(XiString("ORDERS"));
  ASSERT_TRUE(row);
  // An empty name stands for the only row. It works while the window holds a single row and stops
  // as soon as a second one is added below.
  EXPECT_EQ(window->FindFieldByName(XiString()).Get(), row.Get());
  EXPECT_EQ(window->FindRowGroupByName(XiString()).Get(), window->RowAt(0).rowGroup.Get());
  EXPECT_EQ(window->ResolveFieldPath(XiString("Orders.Total")).Get(), row->GetRow()->FindColumn("Total"));
  EXPECT_EQ(window->ResolveFieldPath(XiString("Total")).Get(), row->GetRow()->FindColumn("Total"));
  EXPECT_FALSE(window->ResolveFieldPath(XiString("Nobody.Total")));
  EXPECT_TRUE(window->FindVariable(XiString("Orders")));

  window->AddTableRow(customers.Get(), nullptr);
  // With two rows the empty name and the bare column name are ambiguous and find nothing, even
  // though just one of the tables has a Total. The path now has to name its row.
  EXPECT_FALSE(window->FindFieldByName(XiString()));
  EXPECT_FALSE(window->FindRowGroupByName(XiString()));
  EXPECT_FALSE(window->ResolveFieldPath(XiString("Total")));
  EXPECT_EQ(window->ResolveFieldPath(XiString("customers.Credit")).Get(),
            window->FindFieldByName(XiString("Customers"))->GetRow()->FindColumn("Credit"));
}

TEST_F(XiBrContextTest, AFieldPathNamesItsAccessRowByEverythingBeforeTheLastDot) {
  window->AddTableRow(orders.Get(), nullptr);
  const XiDbAccessRow row = window->FindFieldByName(XiString("Orders"));
  // With the row named "A.B", the path "a.b.Total" splits into the row "a.b" and the field
  // "Total". A split at the first dot would look for a row "a", and "B.Total" shows that part of a
  // row's name is not enough.
  ASSERT_TRUE(row && row->SetName(XiString("A.B")));
  EXPECT_EQ(window->ResolveFieldPath(XiString("a.b.Total")).Get(), row->GetRow()->FindColumn("Total"));
  EXPECT_FALSE(window->ResolveFieldPath(XiString("B.Total")));
  EXPECT_FALSE(window->ResolveFieldPath(XiString("A.B.Nothing")));
}

TEST_F(XiBrContextTest, TheAliasFlagRedirectsASecondNameToItsAccessRow) {
  window->AddTableRow(orders.Get(), nullptr);
  window->FindFieldByName(XiString("Orders"))->SetLabel(XiString("o"));
  // With the flag the label leads to the index of the row's own variable; without it the label is
  // unknown and the answer is -1.
  EXPECT_EQ(window->FindVariableIndex(XiString("o"), true), window->FindVariableIndex(XiString("Orders")));
  EXPECT_EQ(window->FindVariableIndex(XiString("o"), false), -1);
}

// A filter's names are bound with the lookup flag, which reaches every scope
// on the way out: from a scope below the window, the label of an access row
// names the window's row variable only with the flag.
TEST_F(XiBrContextTest, AFilterBoundBelowTheWindowFindsAnAccessRowByItsLabel) {
  window->AddTableRow(orders.Get(), nullptr);
  window->FindFieldByName(XiString("Orders"))->SetLabel(XiString("o"));
  const XiResVariable rowVariable = window->FindVariable(XiString("Orders"));
  ASSERT_TRUE(rowVariable);
  for (const uint8_t lookupFlag : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(lookupFlag);
    const XiHandle<XiResExprParserImp> parser(new XiResExprParserImp(root_, lookupFlag));
    // The name is resolved from root_, which holds no "o" itself, so the flag has to travel up
    // with the search until the window compares its rows' labels.
    const XiExpr resolved = parser->ResolveName(XiString("o"), root_.Get());
    if (lookupFlag == 0) {
      EXPECT_FALSE(resolved);
      continue;
    }
    ASSERT_TRUE(resolved);
    // Being resolved is not enough: evaluated from the lower scope, the expression must lead to
    // the window's variable object itself.
    EXPECT_EQ(resolved->GetVariable(*root_).Get(), rowVariable.Get());
  }
}

TEST_F(XiBrContextTest, ATakenRowNameIsReportedButTheRowStays) {
  browsertest::ReportLines* reports = new browsertest::ReportLines();
  // The handle keeps the collector alive; the raw pointer beside it is only there to read the
  // lines and may be used while sink exists.
  const XiError sink(reports);
  const XiDbRowGroup first(new XiDbRowGroupImp(*orders));
  const XiDbRowGroup second(new XiDbRowGroupImp(*orders));
  window->DeclareVariable(first, XiDbView(), nullptr, sink, XiResAction());
  // The second group brings the same name. The context reports 3080 and adds no second variable,
  // but the row is appended, so two rows share one name from here on.
  window->DeclareVariable(second, XiDbView(), nullptr, sink, XiResAction());
  EXPECT_EQ(window->GetRowCount(), 2);
  EXPECT_EQ(reports->lines, std::vector<std::string>{"101: 3080 Orders"});
  EXPECT_TRUE(first->AccessRowAt(0)->GetSavedRow());
}

TEST_F(XiBrContextTest, RemovingARowTheContextDoesNotHoldChangesNothing) {
  window->AddTableRow(orders.Get(), nullptr);
  const XiDbRowGroup stranger(new XiDbRowGroupImp(*orders));
  EXPECT_FALSE(window->RemoveRow(stranger.Get(), nullptr));
  EXPECT_EQ(window->GetRowCount(), 1);
  // A row is removed by the identity of its group, not by its table: the stranger over the same
  // Orders table was turned down above.
  EXPECT_TRUE(window->RemoveRow(window->RowAt(0).rowGroup.Get(), nullptr));
  EXPECT_EQ(window->GetRowCount(), 0);
  EXPECT_TRUE(window->FindVariable(XiString("Orders"))); // the variable stays
}

TEST_F(XiBrContextTest, AClonesRowsShareTheGroupsWithoutChangeActions) {
  const XiResAction action = ReadText("Do(1)");
  window->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(*orders)), XiDbView(), nullptr, XiError(), action);
  window->AddTableRow(customers.Get(), nullptr);
  const XiHandle<XiExprContextImp> clone = window->Clone();
  ASSERT_TRUE(clone->IsKindOf(XiBrContextImp::StaticClassId()));
  auto& copy = static_cast<XiBrContextImp&>(*clone);
  ASSERT_EQ(copy.GetRowCount(), 2);
  // Clone and original point to the same group, so a value set through one is seen through the
  // other. The change action stays with the original alone.
  EXPECT_EQ(copy.RowAt(0).rowGroup.Get(), window->RowAt(0).rowGroup.Get());
  EXPECT_FALSE(copy.RowAt(0).changeAction);
  EXPECT_TRUE(window->RowAt(0).changeAction);
}

TEST_F(XiBrContextTest, CopyIntoMakesRowVariablesNewRowsOfTheTarget) {
  window->AddTableRow(orders.Get(), nullptr);
  SetColumn(window->FindFieldByName(XiString("Orders")), "Total", 12);
  const XiBrContext target(new XiBrContextImp());
  // Unlike Clone, this gives the target a row object of its own and copies the values, so later
  // changes on one side do not reach the other.
  window->CopyInto(*target);
  ASSERT_EQ(target->GetRowCount(), 1);
  const XiDbAccessRow copied = target->FindFieldByName(XiString("Orders"));
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.Get(), window->FindFieldByName(XiString("Orders")).Get());
  EXPECT_EQ(ColumnValue(copied, "Total"), 12);
}

TEST_F(XiBrContextTest, CopyIntoTakesTheFirstOfTwoRowsOfOneName) {
  window->AddTableRow(orders.Get(), nullptr);
  window->AddTableRow(orders.Get(), nullptr); // the name is refused (3080) and the row kept
  ASSERT_EQ(window->GetRowCount(), 2);
  // The rows get different totals, 12 and 99, because name and table cannot tell them apart. The
  // target must end up with one row, and 12 shows that it came from the first.
  SetColumn(window->RowAt(0).rowGroup->AccessRowAt(0), "Total", 12);
  SetColumn(window->RowAt(1).rowGroup->AccessRowAt(0), "Total", 99);
  const XiBrContext target(new XiBrContextImp());
  window->CopyInto(*target);
  ASSERT_EQ(target->GetRowCount(), 1);
  EXPECT_EQ(ColumnValue(target->FindFieldByName(XiString("Orders")), "Total"), 12);
}

//! Writes elements as "begin id", "value text" and "end id" lines.
class LineWriter : public XiResElementWriter {
public:
  // The writer answers true throughout, so the context never stops early and the lines show the
  // complete output.
  bool BeginById(int32_t id) override {
    lines.push_back("begin " + std::to_string(id));
    return true;
  }
  bool AddValue(const XiValue& value) override {
    lines.push_back("value " + std::string(value->ToString().GetText()));
    return true;
  }
  bool End(int32_t id) override {
    lines.push_back("end " + std::to_string(id));
    return true;
  }
  std::vector<std::string> lines;
};

TEST_F(XiBrContextTest, TheStateHoldsOneElementPerAccessRowAfterTheVariables) {
  window->AddTableRow(orders.Get(), nullptr);
  SetColumn(window->FindFieldByName(XiString("Orders")), "Id", 4);
  SetColumn(window->FindFieldByName(XiString("Orders")), "Total", 9);
  (void)window->RemoveVariable(XiString("Orders"));
  LineWriter writer;
  EXPECT_TRUE(window->WriteVariables(writer));
  // The row's variable is removed beforehand, so the lines come from the row alone. Element 3148
  // encloses the row's name and one 3002 element per field, each with the field's name and then
  // its value. The single-value elements 1004 and 1028 are begun but get no end line.
  EXPECT_EQ(writer.lines, (std::vector<std::string>{
                              "begin 3148", "begin 1004", "value Orders",                              //
                              "begin 3002", "begin 1004", "value Id", "begin 1028", "value 4", "end 3002", //
                              "begin 3002", "begin 1004", "value Total", "begin 1028", "value 9", "end 3002",
                              "end 3148"}));
}

TEST_F(XiBrContextTest, TheFirstCheckReportsEverythingAndTheSecondNothing) {
  Declare("n", 1);
  XiVariableList changed;
  EXPECT_TRUE(root_->GetVariableCount() == 1);
  window->AddVariable(XiResVariable(new actiontest::TestVariable("k", TypeOfCode(XiTypeCode::LongInt))));
  // No snapshot exists yet, so "k" counts as changed without having been altered. "n" belongs to
  // root_ and is not part of the window's check, hence one entry and not two.
  EXPECT_TRUE(window->CollectChanges(changed));
  EXPECT_EQ(changed.Count(), 1);
  XiVariableList again;
  EXPECT_FALSE(window->CollectChanges(again));
  // The forced change makes the next check answer true with an empty list. It is used up by that
  // check, as the last line shows.
  window->SetForceChange(true);
  EXPECT_TRUE(window->CollectChanges(again));
  EXPECT_EQ(again.Count(), 0);
  EXPECT_FALSE(window->CollectChanges(again));
}

TEST_F(XiBrContextTest, CompletingTheSetUpTakesTheCopiedValuesAsTheStartingOnes) {
  window->AddTableRow(orders.Get(), nullptr);
  XiVariableList first;
  (void)window->CollectChanges(first);
  SetColumn(window->FindFieldByName(XiString("Orders")), "Total", 7); // as a copy into the new window does
  XiVariableList copied;
  // The call reports what differs from the snapshot and takes the present values as the new one.
  // That is why the check after it finds nothing and a second call returns false.
  EXPECT_TRUE(window->CompleteSetUp(copied));
  ASSERT_EQ(copied.Count(), 1);
  EXPECT_EQ(copied.At(0)->GetName(), XiString("Total"));
  XiVariableList later;
  EXPECT_FALSE(window->CollectChanges(later)) << "the copied value is no change of the opened window";
  XiVariableList nothing;
  EXPECT_FALSE(window->CompleteSetUp(nothing));
  EXPECT_EQ(nothing.Count(), 0);
}

TEST_F(XiBrContextTest, ARowFieldChangedInOneColumnIsReportedAlone) {
  window->AddTableRow(orders.Get(), nullptr);
  XiVariableList first;
  EXPECT_TRUE(window->CollectChanges(first));
  // Orders has Id and Total, so the first check lists two entries; the row's own variable is not
  // among them.
  EXPECT_EQ(first.Count(), 2); // every field of the row
  SetColumn(window->FindFieldByName(XiString("Orders")), "Total", 7);
  XiVariableList changed;
  EXPECT_TRUE(window->CollectChanges(changed));
  ASSERT_EQ(changed.Count(), 1);
  EXPECT_EQ(changed.At(0)->GetName(), XiString("Total"));
}

TEST_F(XiBrContextTest, ARowFieldAssignedByAScriptIsReportedAlone) {
  window->AddTableRow(orders.Get(), nullptr);
  XiVariableList first;
  (void)window->CollectChanges(first);
  // The name is bound from root_, the script's scope, so Orders is found one level up in the
  // window. The assignment writes straight into the row's column, and the check must see it just
  // as it sees a direct change.
  const XiResAction script = ReadTextBound("Do(Orders.Total = 7)");
  ASSERT_TRUE(script);
  EXPECT_EQ(Run(script), XiResActionStatus::Normal);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
  EXPECT_EQ(ColumnValue(window->FindFieldByName(XiString("Orders")), "Total"), 7);
  XiVariableList changed;
  EXPECT_TRUE(window->CollectChanges(changed));
  ASSERT_EQ(changed.Count(), 1);
  EXPECT_EQ(changed.At(0)->GetName(), XiString("Total"));
}

TEST_F(XiBrContextTest, AWindowVariableAssignedByAScriptIsReported) {
  auto* total = new actiontest::TestVariable("total", TypeOfCode(XiTypeCode::LongInt));
  total->SetValue(XiValue::InitFromLong(1));
  ASSERT_TRUE(window->AddVariable(XiResVariable(total)));
  XiVariableList first;
  (void)window->CollectChanges(first);
  // The variable starts at 1 and the script adds 6, which gives the 7 expected below. The entry in
  // the list must be the window's own object, not a copy.
  const XiResAction script = ReadTextBound("Do(total = total + 6)");
  ASSERT_TRUE(script);
  EXPECT_EQ(Run(script), XiResActionStatus::Normal);
  EXPECT_EQ(total->GetValue().AsLong(), 7);
  XiVariableList changed;
  EXPECT_TRUE(window->CollectChanges(changed));
  ASSERT_EQ(changed.Count(), 1);
  EXPECT_EQ(changed.At(0).Get(), total);
}

// A field that was given a new value object since it became the edited field is reported, also
// when the new value equals the old one; the previous field likewise, once.
TEST_F(XiBrContextTest, AnEditedFieldGivenANewValueIsReportedEvenWhenEqual) {
  struct Case {
    const char* name;
    bool previous;   //!< another field became the edited one after it
    bool replaced;   //!< the field's value object is replaced by an equal one
  };
  const Case cases[] = {
      {"TheCurrentFieldReplaced", false, true},
      {"ThePreviousFieldReplaced", true, true},
      {"NothingReplaced", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the edited field left by the case before, and the check that follows takes up what
    // is pending, so the cases do not influence each other.
    window->SetEditField(XiResVariable());
    XiVariableList first;
    (void)window->CollectChanges(first);
    const XiResVariable field(new actiontest::TestVariable("edited", TypeOfCode(XiTypeCode::LongInt)));
    field->SetValue(XiValue::InitFromLong(5));
    // The field is not added to the window's variables, so it can reach the list only through the
    // check of the edited and the previous field.
    window->SetEditField(field);
    if (c.previous)
      window->SetEditField(XiResVariable(new actiontest::TestVariable("next", TypeOfCode(XiTypeCode::LongInt))));
    if (c.replaced)
      field->SetValueHandle(XiValue::InitCopy(*field->GetValue()));
    XiVariableList changed;
    EXPECT_EQ(window->CollectChanges(changed), c.replaced);
    EXPECT_EQ(changed.Contains(field.Get()), c.replaced);
  }
}

TEST_F(XiBrContextTest, AVariableAddedAfterTheSnapshotIsReportedOnce) {
  // Takes a snapshot while the window has no variables, so that "late" is missing from it. The
  // next check reports the variable and adds it, which brings the snapshot count to 1.
  XiVariableList first;
  (void)window->CollectChanges(first);
  window->AddVariable(XiResVariable(new actiontest::TestVariable("late", TypeOfCode(XiTypeCode::LongInt))));
  XiVariableList changed;
  EXPECT_TRUE(window->CollectChanges(changed));
  EXPECT_EQ(changed.Count(), 1);
  EXPECT_EQ(window->GetSnapshotCount(), 1);
  XiVariableList again;
  EXPECT_FALSE(window->CollectChanges(again));
}

TEST_F(XiBrContextTest, TheChangeActionRunsWhenTheModifiedStateFlips) {
  auto* runs = new actiontest::TestVariable("runs", TypeOfCode(XiTypeCode::LongInt));
  runs->SetValue(XiValue::InitFromLong(0));
  ASSERT_TRUE(window->AddVariable(XiResVariable(runs)));
  const XiResAction action = ReadText("Do(runs += 1)");
  ASSERT_TRUE(action);
  window->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(*orders)), XiDbView(), nullptr, XiError(), action);
  // The action was read as text and names the variable "runs", so the rows are bound before the
  // actions run.
  window->BindRows();
  XiVariableList changed;
  // The row is unmodified at first, so nothing runs. Setting Total to 3 turns it modified and the
  // first of the next two calls runs the action; the second finds the state unchanged, so the
  // count stays at 1.
  window->RunChangeActions(changed);
  EXPECT_EQ(runs->GetValue().AsLong(), 0);
  SetColumn(window->FindFieldByName(XiString("Orders")), "Total", 3);
  window->RunChangeActions(changed);
  window->RunChangeActions(changed);
  EXPECT_EQ(runs->GetValue().AsLong(), 1);
  // Taking the present values as the original ones makes the row unmodified again. That is a flip
  // too, so the count goes to 2: the action runs in both directions.
  window->RowAt(0).rowGroup->SaveOriginalValues();
  window->RunChangeActions(changed);
  EXPECT_EQ(runs->GetValue().AsLong(), 2);
  EXPECT_FALSE(window->HasModifiedRows());
}

TEST_F(XiBrContextTest, ATableRowElementNamesTheRowAfterItsTable) {
  actiontest::ScriptBuilder element;
  element.Open(3148).Name(2033, "Orders").Close(3148);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  // The reader starts in front of the element, so it has to step onto the 3148 element before the
  // context can read it.
  ASSERT_TRUE(reader->Next());
  // The table is named without a database, so the global scope tells the reader where to look.
  // TearDown empties it again.
  SetGlobalDatabaseScope(shop);
  window->ReadRowDefinition(*reader, nullptr);
  ASSERT_EQ(window->GetRowCount(), 1) << ::testing::PrintToString(ReadErrors());
  EXPECT_EQ(window->RowAt(0).MainName(), XiString("Orders"));
  EXPECT_TRUE(window->FindVariable(XiString("Orders")));
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrContextTest, ARowElementOfAnUnknownTableIsReported) {
  actiontest::ScriptBuilder element;
  element.Open(3148).Name(2033, "Nowhere").Close(3148);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  // The table cannot be found, so the row is dropped entirely and one error with the missing name
  // remains.
  window->ReadRowDefinition(*reader, nullptr);
  EXPECT_EQ(window->GetRowCount(), 0);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("2007 Nowhere"), std::string::npos);
}

} // namespace

namespace {

//! The captions of a menu's items, a submenu's in brackets.
std::string Captions(const XiBrMenuItem& menu) {
  // Lists the children with one space between them and calls itself for a child that has children.
  // The menu passed in is not printed.
  std::string text;
  for (const auto& item : menu.items) {
    if (!text.empty())
      text += " ";
    text += item->caption.GetText();
    if (!item->items.empty())
      text += "[" + Captions(*item) + "]";
  }
  return text;
}

TEST_F(XiBrContextTest, AFullInsertMenuContinuesInAnItemThatStandsFirst) {
  const XiDbTable wide = MakeTable(*shop, "Wide", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"});
  window->AddTableRow(wide.Get(), nullptr); // its variable holds an object: not offered
  XiBrMenuItem menu(XiString("Insert"), XiString(), 0);
  int32_t counter = 100;
  EXPECT_TRUE(window->BuildInsertMenu(menu, counter, 5));
  // At most five entries fit in a level. Ten fields remain over after the first four, so "More
  // Fields" is put in front; the next level again holds it and four fields, and the last one F9
  // and F10.
  EXPECT_EQ(Captions(menu), "Wide[More Fields[More Fields[F9 F10] F5 F6 F7 F8] F1 F2 F3 F4]");
  // Index 0 of the sub-menu is the continuation, so F1 stands at index 1. The text to insert
  // carries the row's name, while the caption shows the field alone.
  EXPECT_EQ(menu.items[0]->items[1]->text, XiString("Wide.F1"));
  EXPECT_EQ(counter, 100 + 1 + 10 + 2); // the submenu, the fields and two continuations
}

TEST_F(XiBrContextTest, TheInsertMenuOffersPlainVariablesOnly) {
  window->AddVariable(XiResVariable(new actiontest::TestVariable("count", TypeOfCode(XiTypeCode::LongInt))));
  XiBrMenuItem menu(XiString("Insert"), XiString(), 0);
  int32_t counter = 1;
  EXPECT_TRUE(window->BuildInsertMenu(menu, counter, 20));
  EXPECT_EQ(Captions(menu), "count");
  const XiBrContext empty(new XiBrContextImp());
  XiBrMenuItem nothing(XiString("Insert"), XiString(), 0);
  // A context with nothing to offer answers false, so the caller can leave the menu out.
  EXPECT_FALSE(empty->BuildInsertMenu(nothing, counter, 20));
}

} // namespace

namespace {

//! A row element (3148) with the children the builder writes.
class RowElement {
public:
  // Opens the 3148 element at once, so that whatever is written next becomes its child. The
  // children are read in the order of the calls, which several tests depend on.
  RowElement() { EXPECT_TRUE(writer_.Begin(3148, XiResKind::Composite)); }
  RowElement& Open(int32_t id) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Composite));
    return *this;
  }
  RowElement& Close(int32_t id) {
    (void)writer_.End(id);
    return *this;
  }
  // Writes an element holding one value. Unlike Open it needs no Close: the next element can
  // follow directly.
  RowElement& Name(int32_t id, const char* text) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Name));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromText(text)));
    return *this;
  }
  RowElement& Flag(int32_t id, bool on) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Bool));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromBool(on ? 1 : 0)));
    return *this;
  }
  // Closes the row element and returns a reader already standing on it, so this is the last call
  // on a builder. Errors found while reading go to the given sink.
  XiResource Reader(const XiError& sink) {
    (void)writer_.End(3148);
    XiResource reader(new XiResourceImp(writer_.GetRoot(), sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

private:
  XiResNodeWriter writer_{XiResBaseProperty(new XiResCompositePropertyImp())};
};

class Messages2 : public XiStringTableBase {
public:
  // Adds the two numbers that ContextMessages leaves empty. One test below expects 2119 from that
  // table and 3235 from this one, so both must be in the catalogue together.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 3235: return XiString("3235");
    case 3078: return XiString("3078");
    default: return XiString();
    }
  }
};

TEST_F(XiBrContextTest, AViewRowTakesTheRowsNameAndIsFoundAsARow) {
  RowElement element;
  element.Name(2011, "Recent").Open(3152).Name(2033, "Orders").Close(3152);
  const XiResource reader = element.Reader(readErrors_);
  SetGlobalDatabaseScope(shop);
  // The name "Recent" comes before the view and becomes the view's name too, which is why the view
  // can be found by it below, ignoring case.
  window->ReadRowDefinition(*reader, nullptr);
  ASSERT_EQ(window->GetRowCount(), 1) << ::testing::PrintToString(ReadErrors());
  const XiDbView view = window->FindRowByName(XiString("RECENT"));
  ASSERT_TRUE(view);
  EXPECT_EQ(window->RowAt(0).view.Get(), view.Get());
  EXPECT_NE(window->RowAt(0).rowGroup.Get(), view->GetRowGroup().Get()); // the row's group is a copy
  // The empty name again means the only row, and an empty view takes the row's view away while the
  // row stays.
  window->SetRowView(XiString(), XiDbView());
  EXPECT_FALSE(window->RowAt(0).view);
}

TEST_F(XiBrContextTest, AViewAfterTheTableAndJoinedRowsAfterAViewAreRefused) {
  XiStringTableList::Catalogue().Add(std::make_unique<Messages2>());
  SetGlobalDatabaseScope(shop);
  RowElement viewAfterTable;
  // The row has its table before the view arrives, so the view is refused with 2119 and the row
  // goes on as a plain Orders row.
  viewAfterTable.Name(2033, "Orders").Open(3152).Name(2033, "Customers").Close(3152);
  const XiResource first = viewAfterTable.Reader(readErrors_);
  window->ReadRowDefinition(*first, nullptr);
  RowElement joinedAfterView;
  // Here the view comes first and sets Customers as the main table. The joined Orders row after it
  // is refused with 3235, so the group keeps one access row.
  joinedAfterView.Name(2011, "Listed").Open(3152).Name(2033, "Customers").Close(3152).Open(2130).Name(2033, "Orders").Close(2130);
  const XiResource second = joinedAfterView.Reader(readErrors_);
  window->ReadRowDefinition(*second, nullptr);
  ASSERT_EQ(ReadErrors().size(), 2u) << ::testing::PrintToString(ReadErrors());
  EXPECT_NE(ReadErrors()[0].message.find("2119"), std::string::npos);
  EXPECT_NE(ReadErrors()[1].message.find("3235"), std::string::npos);
  ASSERT_EQ(window->GetRowCount(), 2);
  EXPECT_FALSE(window->RowAt(0).view); // the table row stays a table row of its own table
  EXPECT_EQ(window->RowAt(0).rowGroup->GetMainTable(), orders.Get());
  EXPECT_EQ(window->RowAt(1).rowGroup->AccessRowCount(), 1); // nothing joined
  EXPECT_EQ(window->RowAt(1).rowGroup->GetMainTable(), customers.Get());
}

// The clear-on-vanish flag belongs to the row's main access row: before the
// table there is none, and the flag is refused with 3078.
TEST_F(XiBrContextTest, TheVanishFlagNeedsTheRowsTableFirst) {
  XiStringTableList::Catalogue().Add(std::make_unique<Messages2>());
  SetGlobalDatabaseScope(shop);
  RowElement before;
  // The flag stands before the table name on purpose. The refusal costs only the flag: the row is
  // still made, with clearing off.
  before.Flag(2194, true).Name(2033, "Orders");
  const XiResource first = before.Reader(readErrors_);
  window->ReadRowDefinition(*first, nullptr);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("3078"), std::string::npos);
  ASSERT_EQ(window->GetRowCount(), 1);
  EXPECT_FALSE(window->RowAt(0).rowGroup->AccessRowAt(0)->GetClearOnVanish());
  RowElement after;
  // The same children with the table first. A name of its own keeps this row from clashing with
  // the first one, so the error count must stay at 1.
  after.Name(2011, "Kept").Name(2033, "Orders").Flag(2194, true);
  const XiResource second = after.Reader(readErrors_);
  window->ReadRowDefinition(*second, nullptr);
  EXPECT_EQ(ReadErrors().size(), 1u) << ::testing::PrintToString(ReadErrors());
  ASSERT_EQ(window->GetRowCount(), 2);
  EXPECT_TRUE(window->RowAt(1).rowGroup->AccessRowAt(0)->GetClearOnVanish());
}

TEST_F(XiBrContextTest, ASearchRowIsJoinedToTheMainRowOnlyOverATableFound) {
  SetGlobalDatabaseScope(shop);
  const struct {
    const char* searched;
    int32_t accessRows;
  } cases[] = {{"Customers", 2}, {"Nowhere", 1}};
  for (const auto& c : cases) {
    // Each case gets a fresh context below the application's, since both declare a row named
    // Orders and a second one in the same context would add a report of its own.
    const XiBrContext context(new XiBrContextImp());
    context->SetParent(XiResVariableContext(applicationContext.Get()));
    RowElement element;
    element.Name(2033, "Orders").Open(2200).Name(2033, c.searched).Close(2200);
    const XiResource reader = element.Reader(readErrors_);
    // The errors of both cases gather in one list, so each case counts from the number already
    // there.
    const size_t reported = ReadErrors().size();
    context->ReadRowDefinition(*reader, nullptr);
    // One report each: a memory table that cannot be searched, a table not found.
    EXPECT_EQ(ReadErrors().size(), reported + 1) << ::testing::PrintToString(ReadErrors());
    ASSERT_EQ(context->GetRowCount(), 1) << c.searched;
    const XiDbRowGroup& group = context->RowAt(0).rowGroup;
    ASSERT_EQ(group->AccessRowCount(), c.accessRows) << c.searched;
    // The last access row is the joined one when the table was found and otherwise still the main
    // row, so one check covers both cases.
    EXPECT_EQ(group->AccessRowAt(c.accessRows - 1)->GetName(), XiString(c.accessRows == 2 ? "Customers" : "Orders"));
  }
}

TEST_F(XiBrContextTest, ARowShowingAChangedRecordWithoutViewIsClearedOnlyWhenItMayBe) {
  window->AddTableRow(orders.Get(), nullptr);
  const XiDbAccessRow row = window->FindFieldByName(XiString("Orders"));
  row->GetRow()->FindColumn("Id")->GetValue()->CopyFrom(*XiValue::InitFromLong(3));
  row->EnsureSavedRow();
  // The changed record is passed as a separate copy, because the row's own values may be cleared
  // by the call that compares against it.
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(*row->GetRow());
  // Without a view there is nothing to read the record again with, and clearing is not allowed, so
  // the context answers false and leaves the row as it is.
  EXPECT_FALSE(window->OnRecordChanged(orders.Get(), *key)); // neither re-read nor cleared
  row->SetClearOnVanish(true);
  EXPECT_TRUE(window->OnRecordChanged(orders.Get(), *key));
  EXPECT_TRUE(row->GetRow()->FindColumn("Id")->GetValue()->IsNull());
  // False is kept for a row that shows the record and could not be brought up to date. A table
  // that no row shows is no such case, so the answer is true.
  EXPECT_TRUE(window->OnRecordChanged(customers.Get(), *key)); // another table: nothing to do
}

//! A row over Orders fed by a view ordered by one column, showing record
//! (3, 20); the table holds (3, 77) or nothing.
struct ViewRowChangeCase {
  const char* name;
  int32_t orderColumn;  //!< 0: the key Id; 1: Total, which allows no re-read by key
  bool recordKept;      //!< the table still holds record 3, now with Total 77
  bool clearOnVanish;   //!< the main row's flag 2194
  bool result;
  const char* shownId;  //!< the row's Id afterwards ("" when cleared)
  const char* savedTotal; //!< the saved copy's Total afterwards ("" when cleared)
};

// With the key order the row is read again: Total goes from 20 to 77. When the record is gone,
// that reading leaves the current row empty but the saved copy at 20, and the result is false
// unless clearing is allowed, which empties both. Ordered by Total, no reading is tried: the row
// keeps (3, 20) or is cleared.
const ViewRowChangeCase kViewRowChangeCases[] = {
    {"KeyOrderReadsTheRecordAgain", 0, true, false, true, "3", "77"},
    {"KeyOrderRecordGone", 0, false, false, false, "", "20"},
    {"KeyOrderRecordGoneMayBeCleared", 0, false, true, true, "", ""},
    {"OtherOrderCannotReadAgain", 1, true, false, false, "3", "20"},
    {"OtherOrderMayBeCleared", 1, true, true, true, "", ""},
};

// The test framework finds this function by the argument's type and prints the case's name instead
// of its bytes.
void PrintTo(const ViewRowChangeCase& c, std::ostream* out) { *out << c.name; }

class XiBrContextViewRowChangeTest : public XiBrContextTest,
                                     public ::testing::WithParamInterface<ViewRowChangeCase> {};

TEST_P(XiBrContextViewRowChangeTest, AViewRowIsReadAgainOnlyWhenItsViewCanOrElseClearedOrReported) {
  const ViewRowChangeCase& c = GetParam();
  auto& memory = static_cast<XiDbMemoryTableImp&>(*orders);
  if (c.recordKept) {
    const XiDbRow stored = XiDbRowImp::MakeForTable(memory);
    stored->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(3));
    stored->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(77));
    // The driver's insert stores the record without telling the table's clients, so the row still
    // shows 20 until OnRecordChanged is called below.
    ASSERT_TRUE(memory.DriverInsert(*stored, true));
  }
  const XiDbView view(new XiDbViewImp(*orders));
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, c.orderColumn, false)));
  view->SetSortOrder(order);
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  const XiDbAccessRow& row = group->AccessRowAt(0);
  // The values are set before the row is declared, because the declaration makes the saved copy;
  // that copy then holds (3, 20), the starting point of the cases.
  SetColumn(row, "Id", 3);
  SetColumn(row, "Total", 20);
  row->SetClearOnVanish(c.clearOnVanish);
  window->DeclareVariable(group, view, nullptr, XiError(), XiResAction());
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(*row->GetRow());

  EXPECT_EQ(window->OnRecordChanged(orders.Get(), *key), c.result);
  // A null value becomes an empty text, so the cases can write "" for a cleared column.
  const auto text = [](const XiDbRowImp& values, const char* column) {
    const XiValue& value = values.FindColumn(column)->GetValue();
    return value->IsNull() ? std::string() : std::string(value->ToString().GetText());
  };
  EXPECT_EQ(text(*row->GetRow(), "Id"), c.shownId);
  EXPECT_EQ(text(*row->GetSavedRow(), "Total"), c.savedTotal);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrContextViewRowChangeTest, ::testing::ValuesIn(kViewRowChangeCases),
                         [](const ::testing::TestParamInfo<ViewRowChangeCase>& info) { return info.param.name; });

} // namespace

namespace {

TEST_F(XiBrContextTest, ACalculatedRowFollowsItsViewWithAClientOfItsOwn) {
  actiontest::ScriptBuilder element;
  // The calculated row is a 3149 element around a 3152 view that names itself and its table; the
  // row has no table name of its own.
  element.Open(3149).Open(3152).Name(2011, "Latest").Name(2033, "Orders").Close(3152).Close(3149);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  SetGlobalDatabaseScope(shop);
  window->ReadCalculatedRow(*reader, nullptr);
  ASSERT_EQ(window->GetRowCount(), 1) << ::testing::PrintToString(ReadErrors());
  const XiBrContextRow& row = window->RowAt(0);
  EXPECT_TRUE(row.calculated);
  ASSERT_TRUE(row.view);
  EXPECT_EQ(row.MainName(), row.view->GetName());
  // The one client is the row, which listens to its view for changes. The row's access row has no
  // table, since its values are taken from the view.
  EXPECT_EQ(row.view->GetClientCount(), 1);
  EXPECT_FALSE(row.MainAccessRow()->GetTable());
  EXPECT_TRUE(window->RemoveRow(row.rowGroup.Get(), nullptr));
}

TEST_F(XiBrContextTest, ACalculatedRowWithoutViewIsReported) {
  actiontest::ScriptBuilder element;
  element.Open(3149).Close(3149);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  // An empty element has no view to follow, so no row is made and one error is recorded.
  window->ReadCalculatedRow(*reader, nullptr);
  EXPECT_EQ(window->GetRowCount(), 0);
  EXPECT_EQ(ReadErrors().size(), 1u);
}

} // namespace

namespace {

TEST_F(XiBrContextTest, ABoundCalculatedRowShowsTheFirstRecordOfItsView) {
  auto& memory = static_cast<XiDbMemoryTableImp&>(*orders);
  // Stored as 2, 1, 3 so that the first record in key order, with total 10, is not the first one
  // inserted.
  for (const auto& [id, total] : std::vector<std::pair<int32_t, int32_t>>{{2, 20}, {1, 10}, {3, 30}}) {
    const XiDbRow record = XiDbRowImp::MakeForTable(memory);
    record->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    record->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(total));
    ASSERT_TRUE(memory.DriverInsert(*record, true));
  }
  actiontest::ScriptBuilder element;
  element.Open(3149).Open(3152).Name(2011, "Latest").Name(2033, "Orders").Close(3152).Close(3149);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  SetGlobalDatabaseScope(shop);
  window->ReadCalculatedRow(*reader, nullptr);
  ASSERT_EQ(window->GetRowCount(), 1) << ::testing::PrintToString(ReadErrors());
  const XiDbAccessRow latest = window->FindFieldByName(XiString("Latest"));
  ASSERT_TRUE(latest);
  // Reading the definition only sets up the view and the row; the values asked for below are
  // checked once the rows are bound.
  window->BindRows();
  EXPECT_EQ(ColumnValue(latest, "Total"), 10); // the first record in key order
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

//! How the table of a calculated row's view changes after the window bound the row, and the
//! first record's total the row shows then (the orders 1, 2 and 3 total 10, 20 and 30).
struct CalculatedRowChange {
  const char* name;
  int32_t deleted;  //!< the order deleted with its notice; 0: none
  int32_t inserted; //!< the order inserted with its notice (total 5); -1: none
  bool reload;      //!< the table is reloaded after its records changed without a notice
  int32_t shown;
};

// The records are (1, 10), (2, 20) and (3, 30). Without record 1 the first is 2 with total 20; a
// new record 0 with total 5 goes in front of record 1.
const CalculatedRowChange kCalculatedRowChanges[] = {
    {"AReloadAfterTheFirstRecordWentShowsTheNext", 1, -1, true, 20},
    {"ADeletedFirstRecordShowsTheNext", 1, -1, false, 20},
    {"AnInsertedFirstRecordIsShown", 0, 0, false, 5}, // key 0 comes first
};

class XiBrContextCalculatedRowTest : public XiBrContextTest,
                                     public ::testing::WithParamInterface<CalculatedRowChange> {
protected:
  // Builds a record that is not yet stored. The same helper makes the records to insert and the
  // one to delete, so their values agree: order 1 has total 10 in both places.
  XiDbRow Order(int32_t id, int32_t total) const {
    const XiDbRow record = XiDbRowImp::MakeForTable(*orders);
    record->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    record->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(total));
    return record;
  }
};

TEST_P(XiBrContextCalculatedRowTest, TheRowFollowsItsViewAtOnce) {
  const CalculatedRowChange& change = GetParam();
  auto& memory = static_cast<XiDbMemoryTableImp&>(*orders);
  for (const auto& [id, total] : std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 20}, {3, 30}})
    ASSERT_TRUE(memory.DriverInsert(*Order(id, total), true));
  actiontest::ScriptBuilder element;
  element.Open(3149).Open(3152).Name(2011, "Cheapest").Name(2033, "Orders").Close(3152).Close(3149);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  SetGlobalDatabaseScope(shop);
  window->ReadCalculatedRow(*reader, nullptr);
  const XiDbAccessRow cheapest = window->FindFieldByName(XiString("Cheapest"));
  ASSERT_TRUE(cheapest) << ::testing::PrintToString(ReadErrors());
  window->BindRows();
  ASSERT_EQ(ColumnValue(cheapest, "Total"), 10);

  if (change.deleted) {
    // The stored totals are ten times the number, so this rebuilds the stored record exactly.
    const XiDbRow record = Order(change.deleted, change.deleted * 10);
    ASSERT_TRUE(memory.DriverDelete(*record));
    // The driver's delete tells nobody. The notice is sent by hand, with the record in the place
    // of the old row, and left out for the reload case, where the refresh below is the only news
    // the view gets.
    if (!change.reload)
      memory.NotifyClients(XiDbTableChange(4, &memory, record.Get(), nullptr, XiHandleBase()));
  }
  // Here 0 is a real order number, so "none" is -1, unlike the deleted field above, where 0 means
  // none.
  if (change.inserted >= 0) {
    const XiDbRow record = Order(change.inserted, 5);
    ASSERT_TRUE(memory.DriverInsert(*record, true));
    // An insert is announced with the record in the place of the new row and no old one.
    memory.NotifyClients(XiDbTableChange(1, &memory, nullptr, record.Get(), XiHandleBase()));
  }
  if (change.reload)
    memory.NotifyRefresh();
  // No change cycle runs: the row has taken the view's first record by itself.
  EXPECT_EQ(ColumnValue(cheapest, "Total"), change.shown);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

INSTANTIATE_TEST_SUITE_P(Changes, XiBrContextCalculatedRowTest, ::testing::ValuesIn(kCalculatedRowChanges),
                         [](const ::testing::TestParamInfo<CalculatedRowChange>& info) { return info.param.name; });

} // namespace

namespace {

TEST_F(XiBrContextTest, ADatabaseThatOutlivesItsWindowForgetsTheTreesTrimFlag) {
  // Declared outside the block, so that the database is still held when its context goes at the
  // end of it.
  XiDbDatabase kept;
  {
    const XiBrContext transient(new XiBrContextImp());
    transient->SetParent(XiResVariableContext(applicationContext.Get()));
    kept = MakeDatabase(*transient, "Kept");
    transient->SetTrimTextValues(true);
    EXPECT_TRUE(kept->GetTrimBlanksOption());
    transient->SetParent(XiResVariableContext()); // detached first: the link must go all the same
  }
  EXPECT_FALSE(kept->GetTrimBlanksOption());
}

TEST(XiBrContextTreeTest, AWindowDatabaseForgetsTheTrimFlagOfAnApplicationContextThatWent) {
  const XiBrContext window(new XiBrContextImp());
  XiDbDatabase database;
  {
    // The other way round: the context that ends is the outermost one, on which the flag is set,
    // while the window listing the database lives on. The database must read as off afterwards
    // rather than reach for a flag that went with its context.
    const XiBrContext outermost(new XiBrContextImp());
    window->SetParent(XiResVariableContext(outermost.Get()));
    database = XiDbDatabase(new XiDbDatabaseImp());
    database->ConstructBase(XiString("Local"), window.Get(), 0);
    outermost->SetTrimTextValues(true);
    EXPECT_TRUE(database->GetTrimBlanksOption());
  }
  EXPECT_FALSE(database->GetTrimBlanksOption());
}

} // namespace

namespace {

class MasterMessages : public XiStringTableBase {
public:
  // Adds 3085 to the messages of the fixture; its two names are the master row asked for and the
  // referenced table.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 3084: return XiString("3084 %s");
    case 3085: return XiString("3085 %s %s");
    default: return XiString();
    }
  }
};

//! The collected errors' texts.
std::vector<std::string> Collected(const XiBrApplication& application) {
  // Copies the texts in the order in which the errors were collected, so a test can compare the
  // complete list at once.
  std::vector<std::string> lines;
  for (int32_t index = 0; index < application.GetCollectedErrors()->EntryCount(); ++index)
    lines.push_back(application.GetCollectedErrors()->EntryAt(index)->GetMessage().GetText());
  return lines;
}

TEST_F(XiBrContextTest, ADependentViewFollowsItsMasterRowFoundInTheChain) {
  XiStringTableList::Catalogue().Add(std::make_unique<MasterMessages>());
  // The key is made without a referenced table and gets its owning table, its part and then
  // Customers one by one: Total of Orders refers to the key of Customers.
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", nullptr));
  key->SetOwningTable(orders.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Total"), false)));
  key->SetReferencedTable(customers.Get());
  ASSERT_TRUE(orders->AddForeignKey(key));
  const auto makeView = [&] {
    const XiDbView plain(new XiDbViewImp(*orders));
    const XiHandle<XiDbForeignKeyViewImp> view(new XiDbForeignKeyViewImp(*plain));
    view->SetForeignKey(key);
    return XiDbView(view.Get());
  };
  // The collected errors are emptied before each of the three steps, so every comparison sees the
  // messages of one BindRows call.
  application.GetCollectedErrors()->Clear();

  const XiDbView lonely = makeView();
  window->DeclareVariable(lonely->GetRowGroup(), lonely, nullptr, XiError(), XiResAction());
  window->BindRows();
  // No context in the chain has a row named Customers, so the view stays without a master and 3084
  // names the missing row.
  EXPECT_EQ(Collected(application), std::vector<std::string>{"3084 Customers"});

  application.GetCollectedErrors()->Clear();
  // A row with the right name over the wrong table, Orders. The search climbs to the application
  // context and finds it by name, then the table does not match, which gives 3085 in place of
  // 3084.
  applicationContext->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(
                                          new XiDbAccessRowImp(XiString("Customers"), orders.Get())))),
                                      XiDbView(), nullptr, XiError(), XiResAction());
  window->BindRows();
  EXPECT_EQ(Collected(application), std::vector<std::string>{"3085 Customers Customers"});

  application.GetCollectedErrors()->Clear();
  // This row is in the window, so it is met before the unsuitable one in the application context,
  // which is still there. The view then follows the very row object of this access row.
  window->AddTableRow(customers.Get(), nullptr);
  window->BindRows();
  EXPECT_TRUE(Collected(application).empty());
  EXPECT_EQ(lonely->GetMasterRow().Get(), window->FindFieldByName(XiString("Customers"))->GetRow().Get());
}

} // namespace

//! Leaves a foreign key of the table pending on a table of the name that no database holds.
static void LeavePending(XiDbDatabaseImp& database, const XiDbTable& table, const char* missing) {
  // The key knows its table and part but not its parent. The database notes it together with the
  // missing name, so its pending count rises by one.
  const XiDbForeignKey key(new XiDbForeignKeyImp("Link", nullptr));
  key->SetOwningTable(table.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(XiString("Id")), false)));
  database.AddPendingReference(key, XiString(missing), XiResErrorReference(), database.GetErrorRef());
}

TEST_F(XiBrContextTest, UnresolvedReferencesAreReportedOnlyWhileTheTreeDefers) {
  const XiDbDatabase local = MakeDatabase(*window, "Local");
  const XiDbTable notes = MakeTable(*local, "Notes", {"Id"});
  LeavePending(*shop, orders, "Missing");
  LeavePending(*local, notes, "Absent");
  // Called while the tree does not defer, so the pending reference must survive for the report
  // that comes later.
  applicationContext->ReportUnresolved(); // not deferring: nothing is reported, nothing forgotten
  EXPECT_FALSE(shop->GetErrorRef()->HasError());
  EXPECT_EQ(shop->GetPendingCount(), 1);
  window->SetDeferringResolution(true);
  // Started at the window, the report still covers Shop in the application context as well as
  // Local. Reported references are forgotten, which brings both pending counts to 0.
  window->ReportUnresolved(); // goes to the outermost context and down to the window's databases
  EXPECT_EQ(shop->GetErrorRef()->GetCode(), 101);
  EXPECT_EQ(local->GetErrorRef()->GetCode(), 101);
  EXPECT_EQ(shop->GetPendingCount(), 0);
  EXPECT_EQ(local->GetPendingCount(), 0);
  EXPECT_TRUE(applicationContext->IsDeferringResolution()); // the byte stays set
}

TEST_F(XiBrContextTest, OnlyUnresolvedDatabasesOfTheDefinitionsAreReported) {
  applicationContext->AddSystemDatabase();
  browsertest::ReportLines* reports = new browsertest::ReportLines();
  const XiError sink(reports);
  // The one definition belongs to the system database, which is there, so nothing is reported.
  applicationContext->ReportUnresolvedDatabases(sink);
  EXPECT_TRUE(reports->lines.empty());
  const XiDbDatabase placeholder(new XiDbUnresolvedDatabaseImp());
  placeholder->SetName(XiString("Remote"));
  // Puts an unresolved database in the place of the system database. The definition is otherwise
  // the same, so the report that follows depends on the kind of the database alone.
  applicationContext->DefinitionAt(0).database = placeholder;
  applicationContext->ReportUnresolvedDatabases(sink);
  EXPECT_EQ(reports->lines, std::vector<std::string>{"106: 3156 Remote"});
}

TEST_F(XiBrContextTest, TheSchemasTableFollowsTheOpenStateFileAndDefaultOfItsFilledRows) {
  applicationContext->AddSystemDatabase();
  const XiDbDatabase system = applicationContext->FindDatabase(XiString("VARivaza"));
  ASSERT_TRUE(system);
  auto& schemas = static_cast<XiBrSchemasTableImp&>(*system->TableAt(0));
  // Reads record 0 afresh at each call, so it shows the state after the latest update. The check
  // of DatabaseName below makes sure that this record is Shop's.
  const auto column = [&schemas](const char* name) {
    return schemas.RecordAt(0)->FindColumn(XiString(name))->GetValue();
  };
  // Before its first use the table holds nothing and an update adds nothing.
  ASSERT_TRUE(schemas.UpdateDatabase(XiString("Shop")));
  EXPECT_EQ(schemas.GetRecordCount(), 0);
  XiDbRangeArgumentsImp arguments;
  ASSERT_TRUE(schemas.MakeRange(arguments));
  const int32_t filled = schemas.GetRecordCount();
  ASSERT_GE(filled, 1);
  ASSERT_STREQ(column("DatabaseName")->GetText(), "Shop");
  EXPECT_EQ(column("TableCount").AsLong(), 2);
  EXPECT_EQ(column("Default").AsLong(), 0);
  // The default flag follows; the table count and the hidden flag keep what the fill read.
  shop->SetContextDatabase(true);
  (void)MakeTable(*shop, "Invoices", {"Id"});
  // Three things change, but UpdateDatabase carries over just the default flag: the count stays at
  // 2 in spite of Invoices, and Hidden stays 0.
  shop->SetHidden(true);
  ASSERT_TRUE(schemas.UpdateDatabase(XiString("Shop")));
  ASSERT_EQ(schemas.GetRecordCount(), filled);
  EXPECT_EQ(column("Default").AsLong(), 1);
  EXPECT_EQ(column("Open").AsLong(), 0);
  EXPECT_EQ(column("TableCount").AsLong(), 2);
  EXPECT_EQ(column("Hidden").AsLong(), 0);
  // An unknown name, or a database no longer listed, changes nothing.
  EXPECT_TRUE(schemas.UpdateDatabase(XiString("Nowhere")));
  // The database is taken off the context and its flag is turned back, yet the row remains with
  // Default 1: an update looks the name up among the listed databases and finds none.
  ASSERT_TRUE(applicationContext->RemoveDatabase(shop.Get()));
  shop->SetContextDatabase(false);
  ASSERT_TRUE(schemas.UpdateDatabase(XiString("Shop")));
  EXPECT_EQ(schemas.GetRecordCount(), filled);
  EXPECT_EQ(column("Default").AsLong(), 1);
}

TEST_F(XiBrContextTest, AViewWhoseFilterNamesAChangedVariableRefreshesItsCalculatedRow) {
  auto& memory = static_cast<XiDbMemoryTableImp&>(*orders);
  for (const auto& [id, total] : std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 20}, {3, 30}}) {
    const XiDbRow record = XiDbRowImp::MakeForTable(memory);
    record->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    record->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(total));
    ASSERT_TRUE(memory.DriverInsert(*record, true));
  }
  const XiResVariable limit(new actiontest::TestVariable(XiString("Limit"), TypeOfCode(XiTypeCode::LongInt)));
  limit->SetValue(XiValue::InitFromLong(15));
  ASSERT_TRUE(window->AddVariable(limit));
  actiontest::ScriptBuilder element;
  element.Open(3149)
      .Open(3152)
      .Name(2011, "Latest")
      .Name(2033, "Orders")
      .Expr(2076, actiontest::Binary(XiExprOperator::Greater, actiontest::Id("Latest.Total"), actiontest::Id("Limit")))
      .Close(3152)
      .Close(3149);
  const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
  ASSERT_TRUE(reader->Next());
  SetGlobalDatabaseScope(shop);
  window->ReadCalculatedRow(*reader, nullptr);
  ASSERT_EQ(window->GetRowCount(), 1) << ::testing::PrintToString(ReadErrors());
  const XiDbAccessRow latest = window->FindFieldByName(XiString("Latest"));
  ASSERT_TRUE(latest);
  window->BindRows();
  // Record 1 with total 10 fails the filter, so the row starts at 20.
  EXPECT_EQ(ColumnValue(latest, "Total"), 20);

  limit->SetValue(XiValue::InitFromLong(25));
  XiVariableList changed;
  // Changing the variable does not refresh the view by itself. The list passed to RefreshViews
  // tells it which names changed, and only a view whose filter uses one of them is read again.
  changed.Append(XiVariable(limit.Get()));
  window->RefreshViews(changed);
  // With Limit 25 only order 3 passes. The refreshed row adds its Id and Total to the caller's
  // list, so one entry becomes three.
  EXPECT_EQ(ColumnValue(latest, "Total"), 30);
  EXPECT_EQ(changed.Count(), 3); // the variable, then one member per field of the row
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());

  XiVariableList unrelated; // a list the filter does not name leaves the row as it is
  // A limit of 0 would let order 1 through and show 10, so the 30 below proves that the view was
  // not read again.
  limit->SetValue(XiValue::InitFromLong(0));
  window->RefreshViews(unrelated);
  EXPECT_EQ(ColumnValue(latest, "Total"), 30);
}

TEST_F(XiBrContextTest, RowsOfAnOwnerStayRegisteredWithTheirTablesUntilTheOwnerUnwatches) {
  const XiDbRowGroup group(new XiDbRowGroupImp(*customers));
  XiImp* owner = window.Get(); // any object stands for the window interface
  window->DeclareVariable(group, XiDbView(), owner, XiError(), XiResAction());
  window->AddTableRow(orders.Get(), owner);
  window->AddTableRow(orders.Get(), nullptr); // no owner: nothing is registered
  // Orders has two rows in the window but counts one for this owner, because the second was added
  // without an owner.
  EXPECT_EQ(customers->GetWatchedRowCount(owner), 1);
  EXPECT_EQ(orders->GetWatchedRowCount(owner), 1);
  // Removing a row with its owner ends the registration of that row's table only; Orders keeps its
  // entry until UnwatchRows clears what the owner still has.
  EXPECT_TRUE(window->RemoveRow(group.Get(), owner));
  EXPECT_EQ(customers->GetWatchedRowCount(owner), 0);
  EXPECT_EQ(orders->GetWatchedRowCount(owner), 1);
  window->UnwatchRows(owner);
  EXPECT_EQ(orders->GetWatchedRowCount(owner), 0);
}

TEST_F(XiBrContextTest, AnExpressionRowFollowsTheChangesOfItsTableUntilItGoes) {
  {
    const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
    // The joined row belongs to Customers while the group's main row is over Orders, so it has to
    // listen to a table of its own.
    const XiDbAccessRow customer(new XiDbExpressionAccessRowImp(XiString("Customer"), customers.Get(),
                                                                group->AccessRowAt(0)));
    ASSERT_TRUE(group->AddAccessRow(customer, XiError()));
    window->DeclareVariable(group, XiDbView(), nullptr, XiError(), XiResAction());
    window->DeclareVariable(group, XiDbView(), nullptr, XiError(), XiResAction()); // watched once
    ASSERT_EQ(customers->GetClientCount(), 1);
    const XiDbRow added = XiDbRowImp::MakeForTable(*customers);
    added->FindColumn("Id")->GetValue()->CopyFrom(*XiValue::InitFromLong(5));
    added->FindColumn("Credit")->GetValue()->CopyFrom(*XiValue::InitFromLong(50));
    ASSERT_TRUE(shop->BeginTransaction(false));
    // The insert goes through the table interface inside a transaction, so the clients are told in
    // the normal way. The row, empty until now, then shows Credit 50.
    ASSERT_TRUE(customers->InsertRow(*added, true));
    ASSERT_TRUE(shop->CommitTransaction(true));
    EXPECT_EQ(ColumnValue(customer, "Credit"), 50); // the row read its table again
    // The group was declared twice and makes two rows, so it takes two removals. The handles of
    // the test go at the end of the block, and the table must have no client left after that.
    EXPECT_TRUE(window->RemoveRow(group.Get(), nullptr));
    EXPECT_TRUE(window->RemoveRow(group.Get(), nullptr));
  }
  EXPECT_EQ(customers->GetClientCount(), 0); // the row left the table when it went
}

namespace {

//! A script object that notes the events it receives; its clones note into the same list.
class EventObject : public XiResValueObjectImp {
public:
  // Holds a reference to the test's list, which must therefore outlive the object and its clones.
  // The test declares the list outside the block in which the context lives.
  explicit EventObject(std::vector<int32_t>& events) : events_(events) {}
  int32_t CompareObject(const XiValueObjectImp& other, int32_t nullMode) const override { return 0; }
  void CopyFromValue(const XiValueImp& value) override {}
  // The clone writes to the same list, so an event is noted whether the variable keeps this object
  // or a copy of it.
  XiValueObject CloneObject() const override { return XiValueObject(new EventObject(events_)); }
  void AdjustHolds(bool flag) override {}
  bool Write(XiResElementWriter&) override { return true; }
  bool HandleEvent(int32_t event) override {
    events_.push_back(event);
    return true;
  }

private:
  std::vector<int32_t>& events_;
};

TEST(XiBrContextEndTest, TheObjectsOfTheSnapshotsObjectVariablesHearThatTheContextGoes) {
  std::vector<int32_t> events;
  {
    const XiBrContext context(new XiBrContextImp());
    const XiResVariable held(new actiontest::TestVariable("held", TypeOfCode(XiTypeCode::Object)));
    held->GetValue()->SetObjectValue(XiValueObject(new EventObject(events)));
    context->AddVariable(held);
    context->AddVariable(XiResVariable(new actiontest::TestVariable("empty", TypeOfCode(XiTypeCode::Object))));
    context->AddVariable(XiResVariable(new actiontest::TestVariable("number", TypeOfCode(XiTypeCode::LongInt))));
    XiVariableList changed;
    (void)context->CollectChanges(changed); // takes the snapshot
    const XiResVariable later(new actiontest::TestVariable("later", TypeOfCode(XiTypeCode::Object)));
    later->GetValue()->SetObjectValue(XiValueObject(new EventObject(events)));
    context->AddVariable(later); // not in the snapshot
    EXPECT_TRUE(events.empty());
  }
  // One event, 6, from "held" alone: "empty" has no object, "number" is no object variable, and
  // "later" was added after the snapshot was taken.
  EXPECT_EQ(events, std::vector<int32_t>{6});
}

} // namespace

}  // namespace xibrcontexttest
