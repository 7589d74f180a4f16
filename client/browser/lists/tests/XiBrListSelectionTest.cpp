// The list's selection in its modes: table mode (a memory table of the
// selected records), field mode (a Boolean field of each record, written to
// the file database, a stub table refusing one record), link mode and no
// mode; clicks alone, with the add flag and with the range flag from the
// anchor; the selected count; SelectRecord inside and outside the view; the
// single-selection option, which refuses a selection table, and the default
// actions it runs on a real double click on a row, detached from the window
// or closing it after them.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "core/XiErrorGroup.h"
#include "host/native/XinFocus.h"

#include <QTest>

namespace XiBrListSelectionTest {

namespace {

using listtest::Rows;

//! Picks whose writes fail for one key: the refusal a database gives.
class PicksTable : public XiDbCDM2TableImp {
public:
  using XiDbCDM2TableImp::XiDbCDM2TableImp;
  // Only updates are refused; inserts take the unchanged path, so a test can fill the table first
  // and set failKey afterwards. The key is read from column 0 of the new row. A refusal both
  // reports an error and returns false, and the base class is not reached, so nothing is written
  // for that record.
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    if (failKey >= 0 && newRow.ColumnAt(0)->GetValue().AsLong() == failKey) {
      ReportError(210, "update refused");
      return false;
    }
    return XiDbCDM2TableImp::DriverUpdate(oldRow, newRow);
  }
  // A negative value switches the refusal off. The tests number their records from 1, so -1 never
  // stands for a real key.
  int32_t failKey = -1;
};

//! Customers (table mode) and Picks (Id, Name, Picked: field mode), five records each.
class ListSelectionTest : public listtest::ListTest {
protected:
  // The column order matters: FillPicks writes its values by position, DriverUpdate takes the key
  // from column 0, and Picked reads the mark from column 2.
  void AddTables() override {
    picks_ = filedbtest::MakeTable<PicksTable>(
        *shop_, "Picks",
        {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"Picked", XiTypeCode::Boolean}});
  }
  // The handle is let go before the base fixture tears down, so this fixture no longer holds the
  // table at that point.
  void TearDown() override {
    picks_.Clear();
    ListTest::TearDown();
  }
  // Ids run from 1 while row indexes run from 0, so row n shows id n + 1. SelectRow(1) therefore
  // picks id 2, which is Blaise.
  void Fill() {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
  }
  // Writes all five records in one transaction. Records not named in the argument get an explicit
  // false rather than an empty value: FillPicks({5}) stores false for ids 1 to 4 and true for 5.
  void FillPicks(std::initializer_list<int32_t> picked) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    for (int32_t id = 1; id <= 5; ++id) {
      const bool on = std::find(picked.begin(), picked.end(), id) != picked.end();
      const XiDbRow row = dbtest::Row(*picks_, {dbtest::Long(id), dbtest::Text("P"), XiValue::InitFromBool(on ? 1 : 0)});
      ASSERT_TRUE(picks_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    }
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  //! The ids whose Picked field is set.
  std::vector<int32_t> Picked() const {
    // Walks the table through a range of its own with an empty expression, not through the list,
    // so the result is what the table stores and not what the list displays.
    std::vector<int32_t> ids;
    const XiDbRowGroup group(new XiDbRowGroupImp(*picks_));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = picks_->MakeRange(*arguments);
    XiDbRow row = XiDbRowImp::MakeForTable(*picks_);
    for (bool found = range->First(*row); found; found = range->Next(*row))
      if (row->ColumnAt(2)->GetValue().AsBool())
        ids.push_back(row->ColumnAt(0)->GetValue().AsLong());
    return ids;
  }
  //! The ids of the records in the selection table.
  std::vector<int32_t> Selected() const {
    // std::stoi reads the leading digits of each record's text and stops at the first other
    // character, so the id has to come first in the record.
    std::vector<int32_t> ids;
    for (const std::string& record : listtest::Records(List().GetSelectionTable()))
      ids.push_back(std::stoi(record));
    return ids;
  }
  //! A window with the list's text, the variable Count (LongInt) known to it.
  void OpenWithCount(const std::string& list) {
    // The steps have an order: the resource is read, then Count is added to the application's
    // context, then the window is opened. Expressions are bound at opening, so SelectedCount(
    // Count ) needs the variable to be there by then.
    Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) " +
          list + " } }");
    auto* count = new actiontest::TestVariable("Count", TypeOfCode(XiTypeCode::LongInt));
    ASSERT_TRUE(application_->GetContext()->AddVariable(XiResVariable(count)));
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    ASSERT_EQ(Reported(), "");
  }
  std::string Count() const {
    const XiResVariable count = application_->GetContext()->FindVariable("Count");
    return count ? FormatValueForDisplay(count->GetValue()).GetText() : "<none>";
  }
  // The parameters are in a different order from the members of XiRowClick, which are select,
  // range, add and the default flag. Click(true, false, false) gives {false, false, true, false}:
  // a deselecting click with the add flag.
  static XiRowClick Click(bool add = false, bool range = false, bool select = true) {
    return XiRowClick{select, range, add, false};
  }

  XiHandle<PicksTable> picks_;
};

// SelectedCount names the variable that OpenWithCount adds, so a list with this text has to be
// opened through that helper.
constexpr const char* kTableList =
    "Table( Shop.Customers ) SelectionInTable( True ) SelectedCount( Count ) Column { Value( Customers.Name ) }";
constexpr const char* kFieldList =
    "Table( Shop.Picks ) SelectionField( Picked ) Column { Value( Picks.Name ) } Column { Value( Picks.Picked ) }";

// The result of SelectRow tells how the change reached the screen: false where the list is
// refilled, as for plain and range clicks, and true where one row is changed alone, as for add
// clicks. Selection table and count are compared after each click, since both have to follow it.
TEST_F(ListSelectionTest, TableModeSelectsAloneAddsAndExtendsFromTheAnchor) {
  Fill();
  OpenWithCount(kTableList);
  ASSERT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::Table);
  EXPECT_FALSE(List().SelectRow(1, Click())) << "a plain click refills the list";
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(Count(), "1");
  // The add click on row 3 keeps id 2, adds id 4 and makes row 3 the anchor for the range click
  // that follows.
  EXPECT_TRUE(List().SelectRow(3, Click(true)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(Count(), "2");
  // From the anchor (the fourth row) back to the first, the others dropped.
  EXPECT_FALSE(List().SelectRow(0, Click(false, true)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Count(), "4");
  // With the add flag a row is taken off alone, and a range joins what is selected.
  EXPECT_TRUE(List().SelectRow(1, Click(true, false, false)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(Count(), "3");
  // Before this click ids 1, 3 and 4 are selected. Id 2 comes back together with 5, so the range
  // starts at row 1 or above; from the former anchor, row 3, it would have added id 5 alone.
  EXPECT_FALSE(List().SelectRow(4, Click(true, true)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Count(), "5");
  XiDbRow row;
  ASSERT_TRUE(List().GetRowByIndex(3, row));
  EXPECT_TRUE(List().IsRecordSelected(*row));
  EXPECT_TRUE(List().SelectRow(3, Click(true, false, false)));
  // The row is fetched again, so the question is put to the row as the list holds it after the
  // click.
  ASSERT_TRUE(List().GetRowByIndex(3, row));
  EXPECT_FALSE(List().IsRecordSelected(*row));
}

// Without an anchor there is nothing to extend from, so the first range click selects row 2 alone,
// id 3. That row is then the anchor, and the range to row 4 gives ids 3, 4 and 5.
TEST_F(ListSelectionTest, ARangeClickBeforeAnyOtherActsAsAPlainClickAndSetsTheAnchor) {
  Fill();
  OpenWithCount(kTableList);
  EXPECT_FALSE(List().GetSelectionAnchor());
  EXPECT_FALSE(List().SelectRow(2, Click(false, true)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3}));
  ASSERT_TRUE(List().GetSelectionAnchor());
  EXPECT_FALSE(List().SelectRow(4, Click(false, true)));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 5}));
  // The selection table is compared directly after the click, but the marks on the rows are
  // compared only once the pending events have run.
  browsertest::Pump();
  // The refilled rows show their marks (the first row, the current one, shows as current).
  std::vector<bool> shown;
  for (int32_t row = 1; row < 5; ++row)
    shown.push_back(List().IsRowSelected(row));
  // Rows 1 to 4 carry ids 2 to 5, so the one unmarked row here is id 2.
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true}));
}

// Record 5 is marked in the table before the list opens. The plain click on row 1 has to clear
// that stored mark too, not just marks made through this list.
TEST_F(ListSelectionTest, FieldModeMarksTheRangeAndClearsEveryOtherRecord) {
  FillPicks({5});
  OpenWithCount(kFieldList);
  ASSERT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::Field);
  EXPECT_FALSE(List().SelectRow(1, Click()));
  EXPECT_EQ(Picked(), (std::vector<int32_t>{2}));
  // Also with the add flag a range in field mode deselects what lies outside it.
  EXPECT_FALSE(List().SelectRow(3, Click(true, true)));
  EXPECT_EQ(Picked(), (std::vector<int32_t>{2, 3, 4}));
  // The add flag without the range flag changes one record and leaves the other marks: id 5 joins
  // 2, 3 and 4, and the row is changed without a refill.
  EXPECT_TRUE(List().SelectRow(4, Click(true)));
  EXPECT_EQ(Picked(), (std::vector<int32_t>{2, 3, 4, 5}));
  XiDbRow row;
  ASSERT_TRUE(List().GetRowByIndex(4, row));
  EXPECT_TRUE(List().IsRecordSelected(*row));
  ASSERT_TRUE(List().GetRowByIndex(0, row));
  EXPECT_FALSE(List().IsRecordSelected(*row));
  EXPECT_EQ(Reported(), "");
}

// The list text still names a selection field, but with the option the click moves the current
// record through the link arguments. SelectRow answers true here, where the same click in field
// mode answers false, and the field stays unset in all five records.
TEST_F(ListSelectionTest, ASingleSelectionListChoosesByItsLinkAndStoresNoFieldMark) {
  FillPicks({});
  OpenWithCount(std::string("SingleSelection( True ) ") + kFieldList);
  ASSERT_TRUE(List().HasLinkArguments()) << "the list chooses its current record";
  EXPECT_TRUE(List().SelectRow(1, Click()));
  EXPECT_EQ(Picked(), (std::vector<int32_t>{})) << "no record is marked in its field";
}

// The range covers rows 1 to 3, ids 2, 3 and 4. Id 2 is written, id 3 is refused, and the walk
// ends there, so id 4 is not tried and a single error entry is made.
TEST_F(ListSelectionTest, AFieldModeRefusalStopsTheWalkAndIsReportedOnce) {
  FillPicks({});
  OpenWithCount(kFieldList);
  // The group collects what the application reports, so the entries can be counted instead of
  // searched for in a text.
  const XiHandle<XiErrorGroupImp> shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  picks_->failKey = 3;
  XiDbRowGroup from, to;
  ASSERT_TRUE(List().PositionAt(1, from));
  ASSERT_TRUE(List().PositionAt(3, to));
  // SelectRange is called directly here and not through a click, so the test puts its own
  // transaction around it. The commit still succeeds after the refusal, which is why the mark on
  // id 2 remains.
  ASSERT_TRUE(shop_->BeginTransaction(false));
  EXPECT_FALSE(List().SelectRange(from, to, true));
  ASSERT_TRUE(shop_->CommitTransaction(true));
  EXPECT_EQ(Picked(), (std::vector<int32_t>{2})) << "the record after the refused one is not written";
  EXPECT_EQ(shown->EntryCount(), 1);
  // The sink is taken off again so that later reports, those of the teardown included, do not go
  // to this test's group.
  application_->SetErrorSink(XiError());
}

// SelectRecord takes a position instead of a click. It finds the record through the view, so a
// record the view no longer has is answered with false and its entry in the selection table is
// left as it was.
TEST_F(ListSelectionTest, SelectRecordMarksARecordOfTheViewOnly) {
  Fill();
  OpenWithCount(kTableList);
  XiDbRowGroup position;
  ASSERT_TRUE(List().PositionAt(2, position));
  EXPECT_TRUE(List().SelectRecord(position, true));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(Count(), "1");
  // A filter takes the record out of the view; the list has not refilled since (a refill drops it from the
  // selection).
  const XiDbView view = List().GetView();
  const XiDbColumn id = view->GetRowGroup()->GetMainRow()->GetColumn(0);
  // The filter becomes id <> 3, which excludes just the record selected above. Assigning it is
  // followed by Refresh on the view, not on the list, so the list's selection table is not touched
  // in between.
  view->GetFilterRef() = id.MakeVariableExpression().MakeNotEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(3)));
  view->Refresh();
  EXPECT_FALSE(List().SelectRecord(position, false)) << "the record left the view";
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3}));
}

// The position is a valid one, so the false answer comes from the mode and not from a missing
// record. Nothing is written to the field either.
TEST_F(ListSelectionTest, SelectRecordAnswersFalseOutsideTableMode) {
  FillPicks({});
  OpenWithCount(kFieldList);
  XiDbRowGroup position;
  ASSERT_TRUE(List().PositionAt(0, position));
  EXPECT_FALSE(List().SelectRecord(position, true));
  EXPECT_EQ(Picked(), std::vector<int32_t>{});
}

// With no place to store a selection, a click leaves no anchor and selects no record. The link
// calls at the end hold without link arguments too: ApplyLinkValues answers false, and
// ClearLinkValues still resets the flag.
TEST_F(ListSelectionTest, AListWithoutSelectionStorageChangesNothing) {
  Fill();
  OpenWithCount("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  EXPECT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::None);
  EXPECT_FALSE(List().SelectRow(0, Click()));
  EXPECT_FALSE(List().GetSelectionAnchor());
  XiDbRow row;
  ASSERT_TRUE(List().GetRowByIndex(0, row));
  EXPECT_FALSE(List().IsRecordSelected(*row));
  EXPECT_FALSE(List().ApplyLinkValues(*row)) << "no link arguments";
  List().SetLinkValuesSet(true);
  List().ClearLinkValues();
  EXPECT_FALSE(List().AreLinkValuesSet());
}

// Name is a text field, so it cannot hold the mark. The error is there after reading alone, as the
// window is not opened in this test, and the list falls back to having no selection mode.
TEST_F(ListSelectionTest, ASelectionFieldThatIsNotBooleanIsRefused) {
  FillPicks({});
  Build("Window { Title( \"P\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) Left( 8 ) "
        "Bottom( 300 ) Right( 400 ) Table( Shop.Picks ) SelectionField( Name ) Column { Value( Picks.Name ) } } }");
  EXPECT_NE(Reported(), "");
  EXPECT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::None);
}

TEST_F(ListSelectionTest, FocusFirstCellSkipsDisabledColumnsAndThoseThatTakeNoFocus) {
  Fill();
  OpenWithCount("Table( Shop.Customers ) Column { Value( Customers.Id ) } Column { Value( Customers.Name ) } "
                "Column { Value( Customers.City ) }");
  List().GetChild(0)->SetEnabled(false);
  // This is the attribute that keeps a column from taking the focus. Column 0 is disabled and
  // column 1 has the attribute, so the two reasons for passing over a column are tested side by
  // side and column 2 is the first one left.
  List().GetChild(1)->SetAttribute(0x4000, true);
  const int32_t before = List().GetFocusRow();
  // A row of -1 names no row, and the focus row has to stay where it was.
  List().FocusFirstCell(-1);
  EXPECT_EQ(List().GetFocusRow(), before);
  List().FocusFirstCell(2);
  browsertest::Pump();
  ASSERT_TRUE(List().HasFocusInList());
  // The focus is read back from the interface's native object, which tells the column as well as
  // the row: the cell in column 2 of row 2.
  const XI_OBJ* focus = xi_get_focus(List().GetXiObject()->itf);
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->v.cell.column, 2);
  EXPECT_EQ(List().GetFocusRow(), 2);
}

// One set of selection options in the order the resource gives them, with what the list should
// make of them.
struct SingleSelectionCase {
  const char* name;
  const char* options;
  bool keepsSelection;
  bool reported; //!< 3236
};

// The options are judged in reading order. SingleSelection refuses a selection table that comes
// after it but does not remove one read earlier, so the second and third cases hold the same two
// properties and end differently. Set to False, the option refuses nothing.
const SingleSelectionCase kSingleSelectionCases[] = {
    {"ASelectionTableIsKeptWithoutTheOption", "SelectionInTable( True )", true, false},
    {"TheOptionRefusesASelectionTableReadAfterIt", "SingleSelection( True ) SelectionInTable( True )", false, true},
    {"TheOptionReadAfterTheTableLeavesIt", "SelectionInTable( True ) SingleSelection( True )", true, false},
    {"TheOptionSwitchedOffRefusesNothing", "SingleSelection( False ) SelectionInTable( True )", true, false},
};

class ListSingleSelectionReadingTest : public listtest::ListTest,
                                       public ::testing::WithParamInterface<SingleSelectionCase> {};

// A refused table is reported but does not keep the list from opening. KeepsSelection and the
// selection mode are both checked, since they have to agree.
TEST_P(ListSingleSelectionReadingTest, TheSelectionTableFollowsTheOption) {
  Open(std::string("Table( Shop.Customers ) ") + GetParam().options + " Column { Value( Customers.Name ) }");
  EXPECT_EQ(Reported().find("3236") != std::string::npos, GetParam().reported) << Reported();
  EXPECT_EQ(List().KeepsSelection(), GetParam().keepsSelection);
  EXPECT_EQ(List().GetSelectionMode() == XiBrListImp::SelectionMode::Table, GetParam().keepsSelection);
  EXPECT_TRUE(List().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListSingleSelectionReadingTest, ::testing::ValuesIn(kSingleSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A list of Customers whose first column takes no focus (a press on it picks the row), double clicked
//! with the mouse.
class ListDefaultActionTest : public listtest::ListTest {
protected:
  // Opens a list of two records, with the options placed right after the table name. The resource
  // must read without any report, or the run counts in the tests would tell nothing.
  void OpenPicker(const std::string& options) {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Open("Table( Shop.Customers ) " + options +
         " Column { Value( Customers.Name ) } Column { Value( Customers.City ) }");
    ASSERT_EQ(Reported(), "");
    // Set on the list manager's column once the list is open. Column 1 is left as it is, so the
    // same list offers a press that picks the row, in column 0, and a press that enters a cell, in
    // column 1.
    Lm()->columns[0]->attrib |= 0x4000;
    // The counter is static and outlives a test, so it is set to zero last, after opening; what is
    // counted from here on comes from the clicks.
    actiontest::StatusActionImp::Executions() = 0;
  }
  static int32_t Runs() { return actiontest::StatusActionImp::Executions(); }
};

TEST_F(ListDefaultActionTest, ADoubleClickOnARowOfASingleSelectionListRunsTheDefaultActions) {
  OpenPicker("SingleSelection( True ) DefaultActions { Status( 0 ) }");
  DoubleClick(1, 0);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(CurrentName(), "Blaise") << "the row double clicked is current";
}

// One double-click statement and two default statements make every outcome recognisable by its
// total: 1 for the double-click actions alone, 2 for the default actions alone and 3 for both.
TEST_F(ListDefaultActionTest, TheDoubleClickActionsRunBeforeTheDefaultActions) {
  OpenPicker("SingleSelection( True ) DoubleClick { Status( 0 ) } DefaultActions { Status( 0 ) Status( 0 ) }");
  DoubleClick(0, 0);
  EXPECT_EQ(Runs(), 3) << "the double-click actions and both default statements";
  EXPECT_EQ(CurrentName(), "Ada");
}

// Column 1 takes the focus, so the second click lands in a cell and not on the row. The total of 1
// shows that the default actions stayed out, although the option is set.
TEST_F(ListDefaultActionTest, ADoubleClickInACellRunsTheDoubleClickActionsAlone) {
  OpenPicker("SingleSelection( True ) DoubleClick { Status( 0 ) } DefaultActions { Status( 0 ) Status( 0 ) }");
  SecondClickInCell(1, 1);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(CurrentName(), "Blaise");
}

TEST_F(ListDefaultActionTest, WithoutTheSingleSelectionOptionNoDefaultActionRuns) {
  OpenPicker("DoubleClick { Status( 0 ) } DefaultActions { Status( 0 ) Status( 0 ) }");
  DoubleClick(1, 0);
  EXPECT_EQ(Runs(), 1) << "the double-click actions only";
  EXPECT_EQ(CurrentName(), "Blaise");
}

// The click is handed over without the mouse. The fourth member of XiRowClick asks for the default
// actions, and it counts only together with the first one, which selects.
TEST_F(ListDefaultActionTest, ASelectingClickWithTheDefaultFlagRunsTheDefaultActions) {
  OpenPicker("SingleSelection( True ) DefaultActions { Status( 0 ) }");
  (void)List().SelectRow(0, XiRowClick{true, false, false, true});
  EXPECT_EQ(Runs(), 1);
  (void)List().SelectRow(0, XiRowClick{false, false, false, true});
  (void)List().SelectRow(0, XiRowClick{true, false, false, false});
  EXPECT_EQ(Runs(), 1) << "a deselecting click, or one without the flag, runs none";
}

//! Stands for the status statement of the default actions: it notes the interface its context belongs to
//! while it runs, and that interface's focus check; it may close a window itself.
class ProbeActionImp : public actiontest::StatusActionImp {
public:
  ProbeActionImp() : StatusActionImp(XiResActionStatus()) {}
  static XiResAction Make(XiResNodeReader&, const XiResVariableContext&) {
    return XiResAction(new ProbeActionImp());
  }
  // The notes are taken first, so they show the state the list prepared for its actions. Closing
  // the window comes next, and the base class then counts the run.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& value) override {
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    Seen().interface = itf.Get();
    // Without an interface the note is false as well, so focusCheck says something about the
    // window only where interface is not null.
    Seen().focusCheck = itf && itf->GetFocusCheck();
    if (Seen().closing)
      (void)Seen().closing->Close(false);
    return StatusActionImp::Execute(context, value);
  }
  // A copy has to be a probe too; a clone made by the base class would still count its runs but
  // would take no notes.
  XiResAction Clone() const override { return XiResAction(new ProbeActionImp(*this)); }

  struct Notes {
    XiBrInterfaceImp* interface = nullptr;
    // Starts as true so that a false value can only come from a probe that ran.
    bool focusCheck = true;
    XiWindowImp* closing = nullptr;
  };
  // The reader creates the action, so the test has no handle to it. All probes therefore share
  // this one static record, which SetUp resets before each test.
  static Notes& Seen() {
    static Notes notes;
    return notes;
  }
};

//! The default actions' two options, set by the test as no resource property does.
class ListDefaultActionOptionsTest : public ListDefaultActionTest {
protected:
  void SetUp() override {
    ListDefaultActionTest::SetUp();
    ProbeActionImp::Seen() = {};
    // The maker is replaced before OpenPicker reads the resource, because the Status statement
    // becomes an action during reading. Replaced later, it would leave the ordinary action in the
    // list.
    ReplaceActionMaker(actiontest::StatusActionImp::kId, &ProbeActionImp::Make);
    OpenPicker("SingleSelection( True ) DefaultActions { Status( 0 ) }");
    // Kept from before the click, so the tests can compare it with what the probe saw and still
    // ask it for its focus check after the window has closed.
    owner_ = List().GetBrInterface();
    ASSERT_NE(owner_, nullptr);
  }
  XiBrInterfaceImp* owner_ = nullptr;
};

TEST_F(ListDefaultActionOptionsTest, WithoutOptionsTheActionsRunInTheWindowWithItsFocusCheckOff) {
  DoubleClick(1, 0);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(ProbeActionImp::Seen().interface, owner_);
  EXPECT_FALSE(ProbeActionImp::Seen().focusCheck);
  EXPECT_TRUE(owner_->GetFocusCheck()) << "the focus check is on again after the actions";
  EXPECT_FALSE(window_->IsClosed());
}

// The probe finds no interface while the actions run, and afterwards the same context leads to
// owner_ again. Both directions are checked, because a context left detached would cut the list
// off from its window.
TEST_F(ListDefaultActionOptionsTest, OutsideTheWindowTheContextIsDetachedWhileTheActionsRun) {
  List().SetDefaultActionsOutsideWindow(true);
  DoubleClick(1, 0);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(ProbeActionImp::Seen().interface, nullptr) << "the window's context belongs to no interface";
  EXPECT_TRUE(owner_->GetFocusCheck());
  EXPECT_EQ(List().GetBrInterface(), owner_) << "the context is attached to the list's interface again";
  EXPECT_EQ(XiBrContextImp::FindForContext(List().GetContext()).Get(), owner_);
  EXPECT_FALSE(window_->IsClosed());
}

TEST_F(ListDefaultActionOptionsTest, TheWindowClosesAfterTheActions) {
  List().SetCloseWindowAfterDefault(true);
  DoubleClick(1, 0);
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_TRUE(owner_->GetFocusCheck());
}

// The probe closes the window during the actions, so it is closed already when the list comes to
// its own closing step. Both options are set, which takes the list through detaching, attaching
// and closing in one click.
TEST_F(ListDefaultActionOptionsTest, AWindowTheActionsClosedIsNotClosedAgain) {
  List().SetCloseWindowAfterDefault(true);
  List().SetDefaultActionsOutsideWindow(true);
  ProbeActionImp::Seen().closing = window_.Get();
  (void)List().SelectRow(0, XiRowClick{true, false, false, true});
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(window_->IsClosed());
}

} // namespace

} // namespace XiBrListSelectionTest
