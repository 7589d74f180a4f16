// The run-time list's binding beyond its rows: the column description table
// "Columns" (its records, and its transaction, which never ends the caller's),
// the clicked-column target, the row of a visible row, the shown column of an
// id, a column added to an open list, and a view without a table.
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/XiBrSearchCondition.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListBindingTest {

namespace {

using listtest::Rows;

//! A database whose transactions can be refused, counting the commits it is asked for.
class CountingDatabaseImp : public XiDbDatabaseImp {
public:
  // A refusal returns before the base class is reached, so no transaction is begun and one already
  // open keeps its state.
  bool BeginTransaction(bool keepLog) override {
    if (refuse)
      return false;
    return XiDbDatabaseImp::BeginTransaction(keepLog);
  }
  bool CommitTransaction(bool notify) override {
    // Counted before the base is asked, so a commit that fails counts as well.
    ++commits;
    return XiDbDatabaseImp::CommitTransaction(notify);
  }
  bool refuse = false;
  int32_t commits = 0;
};

// Every test starts with two customers, Ada as row 0 and Blaise as row 1. Tests that need a third
// insert it before opening the list.
class XiBrListBindingTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
  }
  void TearDown() override {
    // UseCountingDatabase puts a test's own database into the global scope; it must not stay there
    // for the next test.
    SetGlobalDatabaseScope(XiDbDatabase());
    ListTest::TearDown();
  }
  static Rows Records(const XiDbTable& table) { return listtest::Records(table); }
  // Makes the counting database the global one, where the list's column table then runs its
  // transaction. The tests call it after Open, so the commits counted are those made from then on.
  // The returned handle gives access to the counter and the switch.
  XiHandle<CountingDatabaseImp> UseCountingDatabase() {
    const XiHandle<CountingDatabaseImp> database(new CountingDatabaseImp());
    database->ConstructBase(XiString("Counting"), application_->GetContext().Get(), 0);
    SetGlobalDatabaseScope(XiDbDatabase(database.Get()));
    return database;
  }
  // Four definitions, each a different case: 31 has a field and no heading, 32 is hidden with a
  // two-line heading, 33 is a row number with a heading but no field, 34 is computed and has
  // neither. Their indexes, counted from 0, are 0 to 3.
  static constexpr const char* kColumns =
      "Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
      "Column { Id( 32 ) Value( Customers.City ) Text( \"Home\\ntown\" ) Hidden( True ) } "
      "Column { Id( 33 ) RowNumber( True ) Text( \"No.\" ) } Column { Id( 34 ) Value( Customers.Id * 2 ) }";
};

// A record is written as its five fields with slashes between. In "0/1/Name/31/" the 1 is the
// position of Name among the table's fields, followed by heading, column id and the filter text,
// which is empty here. The row-number column has null in the first two.
struct TableCase {
  const char* name;
  XiBrListImp::ColumnTableMode mode;
  Rows records;
};

class XiBrListColumnTableTest : public XiBrListBindingTest, public ::testing::WithParamInterface<TableCase> {};

// By id: the name column takes its field's name; the two-line heading becomes one line; a column
// without a heading of its own or a field stays out.
const TableCase kTableCases[] = {
    {"AllColumnsWithAHeading", XiBrListImp::ColumnTableMode::All,
     {"0/1/Name/31/", "0/2/Home town/32/", "null/null/No./33/"}},
    {"TheSortDialogsLeaveOutRowNumbers", XiBrListImp::ColumnTableMode::Sorting, {"0/1/Name/31/", "0/2/Home town/32/"}},
    {"OnlyColumnsBoundToAField", XiBrListImp::ColumnTableMode::BoundOnly, {"0/1/Name/31/", "0/2/Home town/32/"}},
};

TEST_P(XiBrListColumnTableTest, Described) {
  Open(kColumns);
  ASSERT_EQ(Reported(), "");
  const XiDbTable table = List().MakeColumnTable(GetParam().mode);
  ASSERT_TRUE(table);
  EXPECT_STREQ(table->GetName().GetText(), "Columns");
  EXPECT_EQ(table->GetFieldCount(), 5);
  EXPECT_EQ(Records(table), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListColumnTableTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrListBindingTest, TheColumnTableGivesAColumnsFilterWithoutItsFieldsName) {
  Open(kColumns);
  XiExpr condition;
  const XiError sink(new XiErrorImp());
  // Builds the condition that a search for Ada in Customers.Name gives; the sink keeps the reason
  // if none comes out, and the assertion prints it.
  MakeSearchCondition(condition, XiString("Ada"), false, XiString(), XiString("Customers.Name"),
                      XiValueTypeImp::InitOfCode(XiTypeCode::VarString), Context(), sink);
  ASSERT_TRUE(condition) << sink->GetMessage().GetText();
  List().FindColumnById(31)->SetFilterCondition(condition);
  const Rows records = Records(List().MakeColumnTable(XiBrListImp::ColumnTableMode::All));
  ASSERT_EQ(records.size(), 3u);
  const XiDbRowGroup rows = List().GetRowGroup();
  ASSERT_TRUE(rows);
  // The expected text comes from the column's own FilterText, so the record is compared with what
  // the column says, and the two searches below check that text by itself.
  const std::string filter = List().FindColumnById(31)->FilterText(condition, *rows).GetText();
  EXPECT_NE(filter.find("LIKE"), std::string::npos) << filter;
  EXPECT_EQ(filter.find("Customers.Name"), std::string::npos) << "without the column's own field: " << filter;
  EXPECT_EQ(records[0], "0/1/Name/31/" + filter);
  EXPECT_EQ(records[1], "0/2/Home town/32/") << "a column without a filter has the empty text";
}

TEST_F(XiBrListBindingTest, TheColumnTableEndsOnlyTheTransactionItBegan) {
  Open(kColumns);
  const XiHandle<CountingDatabaseImp> database = UseCountingDatabase();
  // Begins the outer transaction. The column table begins and commits its own inside it, which
  // makes one commit; the caller's commit at the end is the second and is the one that closes the
  // transaction.
  ASSERT_TRUE(database->BeginTransaction(true)); // the caller's own
  (void)List().MakeColumnTable(XiBrListImp::ColumnTableMode::All);
  EXPECT_EQ(database->commits, 1);
  EXPECT_TRUE(database->IsInTransaction(false)) << "the caller's transaction stays open";
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_FALSE(database->IsInTransaction(false));
}

TEST_F(XiBrListBindingTest, ARefusedBeginOfTheColumnTableCommitsNothing) {
  Open(kColumns);
  const XiHandle<CountingDatabaseImp> database = UseCountingDatabase();
  // Begun before refusals are switched on, so it succeeds and only the begin of the column table
  // is turned down.
  ASSERT_TRUE(database->BeginTransaction(true));
  database->refuse = true;
  // The refusal goes to the application's error sink; the test's sink keeps it instead of a box.
  const XiHandle<XiErrorGroupImp> shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  const XiDbTable table = List().MakeColumnTable(XiBrListImp::ColumnTableMode::All);
  EXPECT_EQ(shown->EntryCount(), 1) << "the refused begin is reported once";
  // Without a begin of its own, a commit by the column table would end the caller's transaction,
  // so none may be asked for.
  EXPECT_EQ(database->commits, 0) << "the caller's transaction is not ended";
  EXPECT_TRUE(database->IsInTransaction(false));
  EXPECT_EQ(Records(table).size(), 3u) << "the table is made all the same";
  database->refuse = false;
  EXPECT_TRUE(database->CommitTransaction(true));
}

struct ClickCase {
  const char* name;
  int32_t columnId; //!< 0: no column
  const char* shown; //!< the target's value as the field shows it
};

// Each case sets one clicked column and reads the target variable. The value is the column's index
// among all definitions, not among the shown ones: 34 gives 3 although hidden 32 stands before it.
class XiBrListClickedColumnTest : public XiBrListBindingTest, public ::testing::WithParamInterface<ClickCase> {};

const ClickCase kClickCases[] = {
    {"AShownColumnGivesItsDefinitionsIndex", 34, "3"},
    {"AHiddenDefinitionCountsToo", 32, "1"},
    {"NoColumnGivesANull", 0, ""},
};

TEST_P(XiBrListClickedColumnTest, Assigned) {
  // Written out in full because ClickedColumn has to stand in the list's text together with the
  // columns.
  Build(std::string("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
                    "List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) ClickedColumn( Clicked ) ") +
        kColumns + " } }");
  auto* variable = new actiontest::TestVariable("Clicked", TypeOfCode(XiTypeCode::LongInt));
  // No case expects 7, so a target that was never assigned fails in every case, the one without a
  // column included.
  variable->SetValue(XiValue::InitFromLong(7));
  // The variable has to be in the context before the window opens, since the list's text names it.
  ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(variable)));
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  ASSERT_EQ(Reported(), "");
  // Id 0 stands for no column and gives an empty handle, which must assign a null; a null is shown
  // as empty text.
  const XiHandle<XiBrColumnImp> column =
      GetParam().columnId ? List().FindColumnById(GetParam().columnId) : XiHandle<XiBrColumnImp>();
  List().SetClickedColumn(column);
  const XiResVariable clicked = application_->GetContext()->FindVariable("Clicked");
  ASSERT_TRUE(clicked);
  EXPECT_STREQ(FormatValueForDisplay(clicked->GetValue()).GetText(), GetParam().shown);
  EXPECT_EQ(List().GetClickedColumn().Get(), column.Get());
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListClickedColumnTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrListBindingTest, AVisibleRowGivesItsRecordsMainRow) {
  Open(kColumns);
  XiDbRow row;
  // Rows are counted from 0, so 1 is the second record, Blaise. Row 5 lies beyond the two records
  // and must give false.
  ASSERT_TRUE(List().GetRowByIndex(1, row));
  EXPECT_STREQ(row->FindColumn(XiString("Name"))->GetValue().AsString().GetText(), "Blaise");
  EXPECT_FALSE(List().GetRowByIndex(5, row));
}

TEST_F(XiBrListBindingTest, AShownColumnIsFoundByItsIdAndAHiddenOneOnlyAmongTheDefinitions) {
  Open(kColumns);
  EXPECT_TRUE(List().FindChildById(31));
  // Column 32 is hidden and therefore no child of the list, yet it is still found among the
  // definitions.
  EXPECT_FALSE(List().FindChildById(32));
  EXPECT_TRUE(List().FindColumnById(32));
}

TEST_F(XiBrListBindingTest, AColumnAddedToAnOpenListIsBoundAndOpenedAtOnce) {
  Open(kColumns);
  const XiHandle<XiBrColumnImp> added = List().FindColumnById(32)->Clone();
  // The copy gets an id of its own, so that it and column 32 can be told apart.
  added->SetId(40);
  List().AddChild(XiControl(added.Get()));
  EXPECT_TRUE(added->IsOpened());
  XiCellRequest request;
  request.row = 0;
  // The added column is the last child. Row 0 is Ada, and the copy is bound to City like its
  // original, so the cell must read London.
  request.column = uint16_t(List().ChildCount() - 1);
  // The cell is asked for directly, so the check does not depend on the list being painted.
  List().OnCellRequest(XiControl(&List()), request);
  EXPECT_STREQ(request.text.GetText(), "London");
}

TEST_F(XiBrListBindingTest, AViewWithoutATableLeavesTheListWithoutAView) {
  Open(kColumns);
  // Shows that the list had a view to lose before the empty one is set.
  ASSERT_TRUE(List().GetView());
  List().SetView(XiDbView(), XiResErrorReference());
  EXPECT_FALSE(List().GetView());
  EXPECT_FALSE(List().GetCurrentRowGroup());
  EXPECT_EQ(List().RowCount(), 0);
}

TEST_F(XiBrListBindingTest, GoingToARecordShowsItAndMakesItCurrent) {
  Insert(3, "Carl", "Brunswick");
  Open(kColumns);
  // A separate copy of the position, so the target passed to GoToRecord is not the list's own
  // object. Row 2 is Carl, the third record.
  const XiDbRowGroup third(new XiDbRowGroupImp(*List().RecordAtRow(2)->position));
  EXPECT_TRUE(List().GoToRecord(third));
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  const XiDbColumn name = List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"));
  EXPECT_STREQ(name->GetValue().AsString().GetText(), "Carl");
  // The list shows every record (it is taller than three rows): the current row is the one of Carl.
  const Rows shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  // Only the name cell and the bar after it are compared; the cells of the other columns do not
  // matter here.
  EXPECT_EQ(shown[2].substr(0, 5), "Carl|");
  // Rows are counted from the first the list manager holds, which may lie above the first shown.
  int32_t first = 0, last = -1;
  ASSERT_GT(lm_get_visible_rows(Lm(), &first, &last), 0);
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(first + 2));
}

TEST_F(XiBrListBindingTest, GoingToARecordTheViewDoesNotHoldChangesNothing) {
  Open(kColumns);
  // Copied while the record still exists: after the delete, row 1 is no longer there to take a
  // position from.
  const XiDbRowGroup gone(new XiDbRowGroupImp(*List().RecordAtRow(1)->position));
  Delete(2);
  EXPECT_FALSE(List().GoToRecord(gone));
  EXPECT_EQ(Shown().size(), 1u) << "the rows stay as the change left them";
  // Ada alone is left, and the failed search has neither brought the deleted row back nor removed
  // another.
  EXPECT_EQ(List().RowCount(), 1);
}

} // namespace

TEST_F(XiBrListBindingTest, ARecordGoneToWhileTheListIsHiddenIsCurrentWhenItShows) {
  Insert(3, "Carl", "Brunswick");
  Open(kColumns);
  const XiDbRowGroup third(new XiDbRowGroupImp(*List().RecordAtRow(2)->position));
  List().SetShown(false);
  (void)List().GoToRecord(third);
  List().SetShown(true);
  browsertest::Pump();
  // Has to hold before the next line, which reads the current row group without a check of its
  // own.
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_STREQ(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText(),
               "Carl");
}

} // namespace XiBrListBindingTest
