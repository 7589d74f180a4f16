// Views over a dBase table, end to end: the view opens the driver's range,
// fetches, filters, orders and positions on the records of a real file.
#include "database/views/XiDbView.h"

#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/dbase/tests/DBaseTestSupport.h"
#include "database/model/tests/DbStoreSupport.h"
#include "database/model/XiDbKinds.h"
#include "database/views/XiDbForeignKeyView.h"
#include "database/views/tests/DbViewSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbviewdbasetest {

namespace {

using namespace dbasetest;
using dbtest::Definitions;

// Builds a dBase database from a resource definition, stores six records in a real file and reads
// them through plain, defined and detail views. Make turns the definition into a database through
// the registered kind, the constructor creates the file and commits the records, and the tests
// compare what Walk collects with lists of "Id/Qty". Insertions made later go through the same
// table object the views were built on, which is how the views come to hear of them. The kinds,
// the stored name lists and the name resolver are shared by the whole process, so they are reset
// on both sides of a test.
class XiDbViewDBaseTest : public ::testing::Test {
protected:
  XiDbViewDBaseTest() {
    ClearDatabaseKinds();
    // The kind has to be registered before Make runs, because MakeDatabase is given only the kind
    // and the definition to choose the database class from.
    XiDbDBaseDatabaseImp::RegisterKind();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    XiResExprParserImp::InstallAsNameResolver();
    database = Make();
    // A constructor cannot use the ASSERT macros, since they return from the function on failure.
    // EXPECT records the error and construction goes on.
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    table = database->TableAt(0);
    EXPECT_TRUE(database->BeginTransaction(false));
    // The Ids are out of order and the Qty values repeat (1, 2 and 3 occur twice each), so the
    // tests can tell key order from insertion order and see how equal sort values are arranged.
    for (const auto& [id, qty] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {2, 3}, {5, 1}, {1, 2}, {3, 3}, {6, 2}}) {
      XiDbRow row = Row(*table, {Long(id), Long(qty)});
      EXPECT_TRUE(table->InsertRow(*row, false)) << dbtest::ErrorLine(table->GetErrorRef());
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  ~XiDbViewDBaseTest() override {
    if (database)
      database->Close(false);
    SetNameResolverMaker(nullptr);
    ClearDatabaseKinds();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiHandle<XiDbDBaseDatabaseImp> Make() {
    // The table is defined inside the database element with the fields Id and Qty and a key on Id.
    // That key gives the views their default order.
    const XiResNode tableElement =
        defs.Composite(XiDbDBaseDatabaseImp::kTableElementId, {defs.Name(2011, "T"), dbtest::FieldElement(defs, "Id"),
                                                              dbtest::FieldElement(defs, "Qty"), dbtest::KeyElement(defs, {"Id"})});
    const XiResource reader = defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Orders"), tableElement}), XiError(sink.Get()));
    const XiDbDatabase made = MakeDatabase(XiDbDBaseDatabaseImp::kKind, *reader, context.Get(), 0, "");
    // The cast relies on the kind asked for above: the registered dBase kind is the one that makes
    // this class.
    return XiHandle<XiDbDBaseDatabaseImp>(static_cast<XiDbDBaseDatabaseImp*>(made.Get()));
  }
  XiString Location() const { return XiString((dir.Path() + "/orders").toUtf8().constData()); }
  static std::vector<std::string> Walk(XiDbViewImp& view) {
    std::vector<std::string> records;
    XiDbRowGroup record;
    for (bool found = view.First(record); found; found = view.Next(record, record))
      records.push_back(dbtest::Describe(*record->GetMainRow()));
    return records;
  }

  dbtest::MessageTexts texts;
  Definitions defs;
  dbtest::TempDirectory dir;
  XiErrorGroup sink = dbtest::NewGroup();
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbDBaseDatabaseImp> database;
  XiDbTable table;
};

TEST_F(XiDbViewDBaseTest, AViewReadsTheTableInKeyOrderAndPositions) {
  const XiDbView view(new XiDbViewImp(*table));
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"1/2", "2/3", "3/3", "4/1", "5/1", "6/2"}));
  EXPECT_EQ(view->GetRowCount(), 6);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(3, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "4/1");
  // GetRowIndex is the reverse of GoToIndex: the record fetched from position 3 reports position 3
  // again.
  EXPECT_EQ(view->GetRowIndex(record), 3);
  XiDbRowGroup before;
  ASSERT_TRUE(view->Previous(record, before));
  EXPECT_EQ(dbtest::Describe(*before->GetMainRow()), "3/3");
  ASSERT_TRUE(view->Last(record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "6/2");
}

TEST_F(XiDbViewDBaseTest, AFilteredViewInAnotherOrderReadsWhatItShould) {
  const XiDbView view(new XiDbViewImp(*table));
  view->GetConditionArgument().SetExpression(XiExprBinaryImp::Make(
      XiExprOperator::NotEqual, XiExprIdentifierImp::Make("T.Qty"), XiExprValueImp::Make(XiValue::InitFromLong(1))));
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  XiDbSortOrder order(new XiDbSortOrderImp());
  // Qty <> 1 drops records 4 and 5. Sorting column 1 downwards puts the two records with 3 before
  // the two with 2, and equal quantities follow in Id order: 2, 3, then 1, 6.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  view->SetSortOrder(order);
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"2/3", "3/3", "1/2", "6/2"}));
  EXPECT_EQ(view->GetRowCount(), 4);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(2, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "1/2");
}

} // namespace

namespace {

TEST_F(XiDbViewDBaseTest, AViewHearsOfARecordInsertedIntoItsTable) {
  const XiDbView view(new XiDbViewImp(*table));
  XiDbRowGroup record;
  ASSERT_TRUE(view->Last(record)); // everything fetched
  EXPECT_TRUE(database->BeginTransaction(false));
  XiDbRow row = Row(*table, {Long(7), Long(9)});
  EXPECT_TRUE(table->InsertRow(*row, false)) << dbtest::ErrorLine(table->GetErrorRef());
  EXPECT_TRUE(database->CommitTransaction(true));
  // Six records were read before the insertion and the new one makes seven. The count is taken
  // before Walk runs, so it shows that the cache took the record in by itself.
  EXPECT_EQ(view->GetCache()->SettledCount(), 7);
  EXPECT_EQ(Walk(*view).back(), "7/9");
}

} // namespace

namespace {

//! A view definition over the dBase table "T", in the order the view writes it.
XiResNode TableViewDefinition(Definitions& defs, std::vector<XiResNode> more) {
  // The view is called Big while its table stays T, so expressions in these definitions have to
  // say Big.Qty and not T.Qty.
  std::vector<XiResNode> children{defs.Name(2011, "Big"), defs.Name(2033, "T")};
  for (XiResNode& child : more)
    children.push_back(child);
  return defs.Composite(XiDbViewImp::kDefinitionId, children);
}

XiResNode ExpressionElement(Definitions& defs, int32_t id, const XiExpr& expression) {
  XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
  EXPECT_TRUE(node->SetExpression(expression));
  return node;
}

TEST_F(XiDbViewDBaseTest, AViewReadFromADefinitionFiltersOrdersAndIsWrittenBackAsRead) {
  const XiResNode definition = TableViewDefinition(
      defs, {ExpressionElement(defs, XiDbViewImp::kConditionId,
                               XiExprBinaryImp::Make(XiExprOperator::NotEqual, XiExprIdentifierImp::Make("Big.Qty"),
                                                     XiExprValueImp::Make(XiValue::InitFromLong(1)))),
             defs.Composite(XiDbViewImp::kSortOrderId, {defs.Name(2031, "Big.Qty")})});
  const XiResource reader = defs.ReaderOn(definition, XiError(sink.Get()));
  // The view finds its table by the name T in the database passed here. Problems in the definition
  // go to the sink, which is why the sink is checked before the view is used.
  const XiDbView view = XiDbViewImp::CreateFromProperties(*reader, context.Get(), database.Get());
  ASSERT_EQ(sink->EntryCount(), 0) << dbtest::Entries(sink).front();
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"2/3", "3/3", "1/2", "6/2"}));
  XiResNodeWriter writer(defs.Def(1, XiResKind::Composite));
  view->WriteProperties(writer);
  const XiResNode written = writer.GetRoot()->ChildAt(0);
  std::vector<int32_t> ids;
  for (int32_t index = 0; index < written->ChildCount(); ++index)
    ids.push_back(written->ChildAt(index)->GetDefinition()->GetId());
  // Four children went in and seven come out: the view also writes 2108, 2117 and 2146, which the
  // definition left to their defaults, and it keeps its own fixed order.
  EXPECT_EQ(ids, (std::vector<int32_t>{2011, 2033, 2108, 2076, 2077, 2117, 2146}));
  EXPECT_EQ(written->ChildAt(4)->ChildCount(), 1); // the order as defined, not as made unique
}

TEST_F(XiDbViewDBaseTest, AnAggregateDefinitionOnADBaseTableIsReported) {
  const XiResNode definition = TableViewDefinition(
      defs, {defs.Composite(XiDbViewImp::kAggregationId, {defs.Name(2144, "Big.Qty")})});
  const XiResource reader = defs.ReaderOn(definition, XiError(sink.Get()));
  (void)XiDbViewImp::CreateFromProperties(*reader, context.Get(), database.Get());
  const std::vector<std::string> lines = dbtest::Entries(sink);
  // Both messages are expected, in this order: 2134 first and 2133 after it.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("2134"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("2133"), std::string::npos) << lines[1];
}

TEST_F(XiDbViewDBaseTest, ADetailViewOverTheFileFollowsItsMaster) {
  XiHandle<dbviewtest::CountingTable> grades(new dbviewtest::CountingTable("Grades", {"Code"}));
  for (int32_t code = 1; code <= 3; ++code)
    grades->Put({code}); // the parents the new records refer to
  XiDbForeignKey key(new XiDbForeignKeyImp("Grade", nullptr));
  key->SetOwningTable(table.Get());
  // The dBase definition declares no foreign key, so one is put together here: Qty of the file
  // refers to the records of Grades, a table held outside the database.
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Qty"), false)));
  key->SetReferencedTable(grades.Get());
  ASSERT_TRUE(table->AddForeignKey(key));
  const XiDbView plain(new XiDbViewImp(*table));
  // The detail view is made from a plain view over the same table and gets its key before it is
  // bound. The master row then supplies the value that Qty has to match.
  const XiHandle<XiDbForeignKeyViewImp> detail(new XiDbForeignKeyViewImp(*plain));
  detail->SetForeignKey(key);
  ASSERT_TRUE(detail->Bind(XiResVariableContext(new XiResVariableContextImp())));
  XiDbRow grade = XiDbRowImp::MakeForTable(*grades);
  grade->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(3));
  // A master with code 3 selects the records whose Qty is 3, which are 2 and 3. Changing the
  // master to code 1 below moves the same view to records 4 and 5 without another Bind.
  detail->SetMaster(grade);
  EXPECT_EQ(Walk(*detail), (std::vector<std::string>{"2/3", "3/3"}));
  XiDbRow other = XiDbRowImp::MakeForTable(*grades);
  other->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
  detail->SetMaster(other);
  EXPECT_EQ(Walk(*detail), (std::vector<std::string>{"4/1", "5/1"}));
  // A record inserted for this master shows; one for another does not reach the view.
  EXPECT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(table->InsertRow(*Row(*table, {Long(7), Long(1)}), false)) << dbtest::ErrorLine(table->GetErrorRef());
  EXPECT_TRUE(table->InsertRow(*Row(*table, {Long(8), Long(2)}), false)) << dbtest::ErrorLine(table->GetErrorRef());
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Walk(*detail), (std::vector<std::string>{"4/1", "5/1", "7/1"}));
}

TEST_F(XiDbViewDBaseTest, ARecordInsertedWhileTheViewIsLockedShowsAfterTheRelease) {
  const XiDbView view(new XiDbViewImp(*table));
  dbtest::Calls heard;
  view->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  XiDbRowGroup record;
  ASSERT_TRUE(view->Last(record));
  // While the lock is held the client hears nothing, even though the insertion is committed.
  // Releasing it delivers a single refresh that names the table, and the new record is then
  // visible.
  view->SetUpdateLock(true);
  EXPECT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(table->InsertRow(*Row(*table, {Long(7), Long(9)}), false));
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_TRUE(heard.empty());
  view->SetUpdateLock(false);
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh T"}));
  EXPECT_EQ(Walk(*view).back(), "7/9");
}

} // namespace

}  // namespace xidbviewdbasetest
