// A list's row events and its choosers on the file database: real clicks on a
// column whose cells take no focus select rows alone, add them (control) and
// extend from the anchor (shift) in table mode; a list whose preselection
// keys are its link arguments answers every click and writes the entered
// row's key into them; a single-selection list chooses its own current record;
// a column with a value list steps the value of a row (validated, and stored
// with the row when it is left).
#include "client/browser/lists/XiBrRow.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinFocus.h"

#include <QTest>

namespace XiBrRowTest {

namespace {

using listtest::Rows;

//! The list's column of cells that take no focus: a press on it is a click on the row.
constexpr int32_t kPickColumn = 0x4000;

//! Tasks with a column that steps State through 1, 2 and 3 (the column's text left open for more).
constexpr const char* kStepList =
    "Table( Shop.Tasks ) Column { Value( Tasks.Name ) } Column { Value( Tasks.State ) "
    "ValueIcon { Icon( 101 ) Value( 1 ) } ValueIcon { Icon( 102 ) Value( 2 ) } ValueIcon { Icon( 103 ) Value( 3 ) } ";

class RowTest : public listtest::ListTest {
protected:
  void AddTables() override {
    tasks_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Tasks", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"State", XiTypeCode::LongInt}});
  }
  void TearDown() override {
    tasks_.Clear();
    ListTest::TearDown();
  }
  void Fill() {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
  }
  void FillTasks(std::initializer_list<int32_t> states) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    int32_t id = 0;
    for (const int32_t state : states) {
      ++id;
      const XiDbRow row = dbtest::Row(*tasks_, {dbtest::Long(id), dbtest::Text("T"), dbtest::Long(state)});
      ASSERT_TRUE(tasks_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    }
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  //! The ids of the records in the selection table.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> ids;
    for (const std::string& record : listtest::Records(List().GetSelectionTable()))
      ids.push_back(std::stoi(record));
    return ids;
  }
  //! The value of the application variable, as shown; "<none>" without it.
  std::string Variable(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(name);
    return variable ? FormatValueForDisplay(variable->GetValue()).GetText() : "<none>";
  }
  //! The main row of the visible row's record.
  XiDbRow MainRow(int32_t row) const {
    XiDbRow main;
    EXPECT_TRUE(List().GetRowByIndex(row, main)) << "no record at row " << row;
    return main;
  }
  XiBrColumnImp& ColumnAt(int32_t index) const { return static_cast<XiBrColumnImp&>(*List().GetChild(index)); }
  //! The State field of the current row.
  int32_t CurrentState() const {
    return List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("State"))->GetValue().AsLong();
  }
  //! The stored States in key order.
  Rows Tasks() const { return listtest::Records(XiDbTable(tasks_.Get())); }

  XiHandle<XiDbCDM2TableImp> tasks_;
};

// ---- clicks on rows

TEST_F(RowTest, ClicksOnARowSelectItAloneAddToTheSelectionAndExtendFromTheAnchor) {
  Fill();
  Open("Table( Shop.Customers ) SelectionInTable( True ) Column { Value( Customers.Id ) } "
       "Column { Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  Lm()->columns[0]->attrib |= kPickColumn;
  Click(1, 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(CurrentName(), "Blaise") << "the clicked row is entered";
  Click(3, 0, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 4}));
  Click(0, 0, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3, 4})) << "from the anchor (the last click) to the row";
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(2)));
  EXPECT_FALSE(List().IsRecordSelected(*MainRow(4)));
}

TEST_F(RowTest, ARowClickRecordKeepsItsFlagsAndColumnWhereTheListReadsThem) {
  XiRowSelectEvent event;
  event.flag1 = 1;
  event.flag3 = 1;
  event.flag4 = 0;
  event.flag5 = 1;
  const XiRowClick click = XiRowClick::FromEvent(event);
  EXPECT_TRUE(click.select);
  EXPECT_TRUE(click.range);
  EXPECT_FALSE(click.add);
  EXPECT_TRUE(click.defaultFlag);
  const uint8_t bytes[XiRowClick::kSize] = {0, 1, 0, 1, 0, 0, 0, 0, 0};
  const XiRowClick raw = XiRowClick::FromBytes(bytes);
  EXPECT_FALSE(raw.select);
  EXPECT_FALSE(raw.range);
  EXPECT_TRUE(raw.add);
  EXPECT_FALSE(raw.defaultFlag);
}

TEST_F(RowTest, AClickThatTheColumnTakesNeitherMovesTheFocusNorSelects) {
  FillTasks({1, 2, 3});
  Open("SelectionInTable( True ) " + std::string(kStepList) + "}");
  ASSERT_EQ(Reported(), "");
  ColumnAt(1).SetReadOnly(true);
  const XiHandle<XiRowImp> row = List().GetRow(2);
  ASSERT_TRUE(row && row->IsKindOf(XiBrRowImp::StaticClassId()));
  XiRowSelectEvent click;
  click.flag1 = 1;
  click.word = 1; // the stepping column
  click.flag5 = 1;
  EXPECT_FALSE(static_cast<XiBrRowImp&>(*row).OnClick(click));
  EXPECT_NE(List().RowNumberOfRecord(List().GetCurrentRecord()), 2) << "the focus stayed";
  EXPECT_TRUE(Selected().empty());
  click.word = 0; // a column without a value list passes the click on
  EXPECT_FALSE(static_cast<XiBrRowImp&>(*row).OnClick(click)) << "a plain click refills the list";
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 2);
}

// ---- link arguments

TEST_F(RowTest, PreselectionKeysAreLinkArgumentsThatTakeTheEnteredRowsKey) {
  Fill();
  AddVariable("Chosen", XiValue::InitFromLong(2));
  Open("Table( Shop.Customers ) Preselection { Key( Chosen ) } Column { Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  EXPECT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::Link);
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(1))) << "the record of the link value shows selected";
  EXPECT_FALSE(List().IsRecordSelected(*MainRow(0)));
  EXPECT_TRUE(List().SelectRow(3, XiRowClick{})) << "a chooser answers every click and stores nothing";
  EXPECT_EQ(Variable("Chosen"), "2");
  EXPECT_TRUE(List().OnRowEnter(3));
  EXPECT_EQ(Variable("Chosen"), "4") << "entering a row writes its key";
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(3)));
  EXPECT_FALSE(List().IsRecordSelected(*MainRow(1)));
  List().ClearLinkValues();
  EXPECT_EQ(Variable("Chosen"), "");
  EXPECT_FALSE(List().AreLinkValuesSet());
}

TEST_F(RowTest, ASingleSelectionListChoosesItsOwnCurrentRecord) {
  Fill();
  Open("Table( Shop.Customers ) SingleSelection( True ) Column { Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  ASSERT_TRUE(List().HasLinkArguments()) << "the list made its current-record row when it was bound";
  EXPECT_TRUE(List().GetOption1665());
  EXPECT_TRUE(List().OnRowEnter(2));
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(2)));
  EXPECT_FALSE(List().IsRecordSelected(*MainRow(1)));
  EXPECT_TRUE(List().OnRowEnter(0));
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(0)));
  EXPECT_FALSE(List().IsRecordSelected(*MainRow(2)));
}

TEST_F(RowTest, MakeCurrentRecordRowGivesARowOfTheKeyFieldsOnlyToAListWithATable) {
  Fill();
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  ASSERT_EQ(Reported(), "");
  XiDbRow row;
  List().MakeCurrentRecordRow(row);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->GetColumnCount(), 1) << "one column per key field of the view";
  EXPECT_TRUE(List().OnRowEnter(4));
  EXPECT_EQ(row->ColumnAt(0)->GetValue().AsLong(), 5);
  EXPECT_TRUE(List().IsRecordSelected(*MainRow(4)));
}

TEST_F(RowTest, MakeCurrentRecordRowLeavesTheHandleOfAListWithoutAViewAlone) {
  Build("Window { Title( \"Empty\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
        "Left( 8 ) Bottom( 300 ) Right( 400 ) } }");
  XiDbRow row;
  List().MakeCurrentRecordRow(row);
  EXPECT_FALSE(row);
  EXPECT_FALSE(List().HasLinkArguments());
}

// ---- stepping through a value list

TEST_F(RowTest, AStepTakesTheNextValueOfTheListAndTheFirstAfterTheLastOrForNoMatch) {
  FillTasks({1, 2, 3, 7});
  Open(std::string(kStepList) + "}");
  ASSERT_EQ(Reported(), "");
  const struct {
    int32_t row;
    int32_t stepped;
  } cases[] = {{0, 2}, {1, 3}, {2, 1}, {3, 1}};
  for (const auto& step : cases) {
    EXPECT_FALSE(ColumnAt(1).StepValue(step.row, List().RecordAtRow(step.row), true))
        << "the click is taken at row " << step.row;
    EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), step.row) << "the row was entered";
    EXPECT_EQ(CurrentState(), step.stepped) << "row " << step.row;
  }
  // The edited rows were stored when they were left; the last one when it is left too.
  ASSERT_TRUE(List().OnRowLeave(3));
  EXPECT_EQ(Tasks(), (Rows{"1/T/2", "2/T/3", "3/T/1", "4/T/1"}));
}

TEST_F(RowTest, AStepThatIsNotEnabledOrHasNoValueListPassesTheClickOn) {
  FillTasks({1, 2});
  Open(std::string(kStepList) + "}");
  ASSERT_EQ(Reported(), "");
  EXPECT_TRUE(ColumnAt(1).StepValue(1, List().RecordAtRow(1), false));
  EXPECT_TRUE(ColumnAt(0).StepValue(1, List().RecordAtRow(1), true)) << "no value list";
  EXPECT_EQ(Tasks(), (Rows{"1/T/1", "2/T/2"}));
}

TEST_F(RowTest, AReadOnlyStepColumnTakesTheClickAndChangesNothing) {
  FillTasks({1, 2});
  Open(std::string(kStepList) + "}");
  ASSERT_EQ(Reported(), "");
  ColumnAt(1).SetReadOnly(true);
  EXPECT_FALSE(ColumnAt(1).StepValue(1, List().RecordAtRow(1), true));
  ASSERT_TRUE(List().OnRowLeave(1));
  EXPECT_EQ(Tasks(), (Rows{"1/T/1", "2/T/2"}));
}

TEST_F(RowTest, AStepTheValidationRefusesLeavesTheOldValue) {
  FillTasks({1, 2});
  Open(std::string(kStepList) + "Validation { Actions { Status( 3 ) } } }");
  ASSERT_EQ(Reported(), "");
  EXPECT_FALSE(ColumnAt(1).StepValue(0, List().RecordAtRow(0), true));
  EXPECT_EQ(CurrentState(), 1);
  ASSERT_TRUE(List().OnRowLeave(0));
  EXPECT_EQ(Tasks(), (Rows{"1/T/1", "2/T/2"}));
}

TEST_F(RowTest, ARealClickOnACellOfTheValueListStepsItsValue) {
  FillTasks({1, 2, 3});
  // The list keeps its selection itself: the list manager tells it of every click. The icons come first.
  Open("SelectionInTable( True ) Table( Shop.Tasks ) Column { Value( Tasks.State ) ValueIcon { Icon( 101 ) "
       "Value( 1 ) } ValueIcon { Icon( 102 ) Value( 2 ) } ValueIcon { Icon( 103 ) Value( 3 ) } } "
       "Column { Value( Tasks.Name ) }");
  ASSERT_EQ(Reported(), "");
  Lm()->columns[0]->attrib |= kPickColumn; // the icons take no focus: a press on one is a click on the row
  Click(1, 0);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 1) << "the clicked row is entered";
  EXPECT_EQ(CurrentState(), 3);
  Click(1, 0);
  EXPECT_EQ(CurrentState(), 1) << "after the last value the first";
  ASSERT_TRUE(List().OnRowLeave(1));
  EXPECT_EQ(Tasks(), (Rows{"1/T/1", "2/T/1", "3/T/3"}));
}

//! Tasks with a narrow key column, the stepping column (its cells take no focus) and the wide name column, in a
//! list that keeps no selection of its own unless the text before it asks for one.
std::string NarrowStepList(const std::string& before = "") {
  return before + "Table( Shop.Tasks ) Column { Value( Tasks.Id ) } Column { Value( Tasks.State ) NoFocus( True ) "
                  "ValueIcon { Icon( 101 ) Value( 1 ) } ValueIcon { Icon( 102 ) Value( 2 ) } ValueIcon { Icon( 103 ) "
                  "Value( 3 ) } } Column { Value( Tasks.Name ) }";
}

TEST_F(RowTest, ARealClickOnAValueListColumnAfterOthersStepsItsValue) {
  FillTasks({1, 2, 3});
  Open(NarrowStepList("SelectionInTable( True ) "));
  ASSERT_EQ(Reported(), "") << "the column's cells take no focus as its resource says";
  Click(1, 1);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 1) << "the clicked row is entered";
  EXPECT_EQ(CurrentState(), 3);
  Click(2, 1);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 2);
  EXPECT_EQ(CurrentState(), 1) << "after the last value the first";
  ASSERT_TRUE(List().OnRowLeave(2));
  EXPECT_EQ(Tasks(), (Rows{"1/T/1", "2/T/3", "3/T/1"})) << "each stepped row was stored when it was left";
}

TEST_F(RowTest, AListWithoutASelectionOfItsOwnHearsOfEverySingleClickOnAColumnWithoutFocus) {
  FillTasks({1, 2, 3});
  Open("Table( Shop.Tasks ) Selected { Status( 0 ) } Column { Value( Tasks.Id ) } "
       "Column { Value( Tasks.State ) NoFocus( True ) } Column { Value( Tasks.Name ) }");
  ASSERT_EQ(Reported(), "");
  ASSERT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::None);
  const int32_t before = actiontest::StatusActionImp::Executions();
  Click(1, 1);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 1) << "the clicked row is entered";
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), before + 1) << "the list's selection actions ran";
  EXPECT_TRUE(List().IsRowSelected(1)) << "the list manager keeps the mark";
  Click(2, 1);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 2);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), before + 2);
}

TEST_F(RowTest, AStepOnTheCurrentRowWhileTheFocusIsOutsideTheListIsStoredAtOnce) {
  FillTasks({1, 2, 3});
  Open(NarrowStepList(), "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) Value( Tasks.Name ) }");
  ASSERT_EQ(Reported(), "");
  List().SetCurrentRowByIndex(0);
  const XiControl field = window_->GetInterface()->FindControl(30);
  ASSERT_TRUE(field);
  field->SetFocus(3);
  browsertest::Pump();
  ASSERT_EQ(window_->GetInterface()->GetFocusControl().Get(), field.Get());
  Click(0, 1);
  EXPECT_EQ(CurrentState(), 2);
  EXPECT_EQ(Tasks(), (Rows{"1/T/2", "2/T/2", "3/T/3"})) << "no row of the list is being edited: the step is stored";
  Click(1, 0);
  EXPECT_EQ(List().RowNumberOfRecord(List().GetCurrentRecord()), 1);
  EXPECT_EQ(Tasks(), (Rows{"1/T/2", "2/T/2", "3/T/3"}));
}

} // namespace

} // namespace XiBrRowTest
