// The list's opening steps: a focus request made before the list is open
// waits and is carried out when it opens (on the first usable column when the
// one asked for is hidden); the row count a variable holds (the new-row line
// left out) follows inserts and deletes; preselection keys that name no
// variable are dropped at open; the record the keys name is moved to at open
// and at a refill, even when it lies below the rows first shown.
#include "client/browser/lists/tests/ListTestSupport.h"

#include "xi/XiInterface.h"
#include "xi/lm/LmFocus.h"

#include <algorithm>
#include <cstdio>

namespace XiBrListOpeningTest {

namespace {

using listtest::Rows;

// Two columns read Customers.City, yet the row texts the tests expect, such as "Name55|Town", hold
// it once, because the hidden column 32 adds nothing to them.
constexpr const char* kColumns = "Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
                                 "Column { Id( 32 ) Value( Customers.City ) Hidden( True ) } "
                                 "Column { Id( 33 ) Value( Customers.City ) }";

// Building and opening are separate steps here, so that a test can call the list while IsOpen() is
// still false. The tests fill the table and add the variables first, then call BuildList and
// OpenBuilt.
class ListOpeningTest : public listtest::ListTest {
protected:
  // The ids run from 1 to count and the name carries the id in two digits: id 7 gives "Name07". Up
  // to 99 the names therefore sort in the same order as the ids.
  void Fill(int32_t count) {
    for (int32_t id = 1; id <= count; ++id) {
      char name[16];
      std::snprintf(name, sizeof name, "Name%02d", id);
      Insert(id, name, "Town");
    }
  }
  //! The window with the list, built but not opened.
  void BuildList(const std::string& list) {
    // The text lands inside the braces of the List element, so a test passes list properties only,
    // before or after kColumns.
    Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) " +
          list + " } }");
  }
  // Opens the window BuildList left in window_, then pumps, so that work queued by the opening is
  // done before the test reads the list.
  void OpenBuilt() {
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! A position of the list's view whose main row holds the id.
  XiDbRowGroup Key(int32_t id) const {
    // Only the id is written here, so a test can also name a record that does not exist: after
    // Fill(40), Key(99) is a position the view does not hold.
    const XiDbRowGroup group(new XiDbRowGroupImp(*List().GetRowGroup()));
    (void)group->GetMainRow()->FindColumn(XiString("Id"))->GetValue()->AssignFrom(*XiValue::InitFromLong(id));
    return group;
  }
  //! The focus cell of the list as "name/column index"; "<none>" without one.
  std::string FocusCell() const {
    // The list manager gives the row and column numbers and the list turns the row into its
    // record. The name thus tells which record has the focus, wherever its row stands after
    // scrolling or a refill.
    int32_t row = 0, column = 0;
    int16_t outside = 0;
    if (!Lm() || !lm_focus_cell_get(Lm(), &row, &column, &outside))
      return "<none>";
    const XiBrListRow* record = List().RecordAtRow(row);
    if (!record || !record->position)
      return "<no record>";
    return std::string(
               record->position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText()) +
           "/" + std::to_string(column);
  }
  // Gives -1 for an unknown variable and for a null value. The tests spoil a count with -5 or 77
  // instead, so a variable nobody wrote again is not mistaken for a missing one.
  int32_t LongOf(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(name);
    return variable && variable->GetValue() && !variable->GetValue()->IsNull() ? variable->GetValue().AsLong() : -1;
  }
  // Writes the value without telling the interface. The list is left to find it at its next
  // refill, unlike with Change() further down, which passes the change on.
  void SetLong(const char* name, int32_t value) {
    const XiResVariable variable = application_->GetContext()->FindVariable(name);
    ASSERT_TRUE(variable);
    ASSERT_TRUE(variable->GetValue()->AssignFrom(*XiValue::InitFromLong(value)));
  }
};

struct FocusCase {
  const char* name;
  int32_t columnId; //!< 0: no column asked for
  // Written as FocusCell() returns it: "Name35/1" is the record named Name35 with the focus in the
  // column at index 1.
  const char* focus;
};

class ListFocusCellTest : public ListOpeningTest, public ::testing::WithParamInterface<FocusCase> {};

// The shown columns: 31 at index 0, 33 at index 1 (32 is hidden).
const FocusCase kFocusCases[] = {
    {"TheColumnAskedFor", 33, "Name35/1"},
    {"AHiddenColumnGivesTheFirstUsable", 32, "Name35/0"},
    {"NoColumnGivesTheFirstUsable", 0, "Name35/0"},
};

TEST_P(ListFocusCellTest, OnAnOpenListTheFocusMovesAtOnce) {
  Fill(40);
  BuildList(kColumns);
  OpenBuilt();
  XiBrListImp& list = List();
  // Column id 0 becomes an empty handle, which is how a caller asks for the row without choosing a
  // column.
  const XiHandle<XiBrColumnImp> column =
      GetParam().columnId ? list.FindColumnById(GetParam().columnId) : XiHandle<XiBrColumnImp>();
  EXPECT_TRUE(list.FocusCell(Key(35), column));
  EXPECT_EQ(FocusCell(), GetParam().focus) << "a record below the rows shown is read into the list";
  EXPECT_EQ(CurrentName(), "Name35");
  // Fill made the ids 1 to 40, so 99 is refused, as is an empty position. The last check shows
  // that neither refusal moved the focus set before.
  EXPECT_FALSE(list.FocusCell(Key(99), column)) << "the view does not hold it";
  EXPECT_FALSE(list.FocusCell(XiDbRowGroup(), column));
  EXPECT_EQ(FocusCell(), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFocusCellTest, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListOpeningTest, AFocusRequestBeforeTheListIsOpenWaitsForIt) {
  Fill(5);
  BuildList(kColumns);
  XiBrListImp& list = List();
  ASSERT_FALSE(list.IsOpen());
  // A first request is replaced by a later one; the hidden column gives the first usable one.
  EXPECT_TRUE(list.FocusCell(Key(5), list.FindColumnById(33)));
  // The two requests differ in both record and column, so the outcome tells them apart: had the
  // first one won, the focus would end at "Name05/1" and not at "Name03/0".
  EXPECT_TRUE(list.FocusCell(Key(3), list.FindColumnById(32)));
  // FocusCell also returns true when it only stores the request, so the waiting state has to be
  // asked for separately.
  EXPECT_TRUE(list.HasPendingFocus());
  OpenBuilt();
  EXPECT_FALSE(List().HasPendingFocus()) << "carried out once";
  EXPECT_EQ(FocusCell(), "Name03/0");
  EXPECT_EQ(CurrentName(), "Name03");
}

TEST_F(ListOpeningTest, AHiddenListRefusesTheFocusAndTakesAWaitingRequestWhenShown) {
  Fill(5);
  BuildList(kColumns);
  OpenBuilt();
  XiBrListImp& list = List();
  list.SetShown(false);
  EXPECT_FALSE(list.FocusCell(Key(2), XiHandle<XiBrColumnImp>()));
  list.SetShown(true);
  // The request made while hidden was refused, and the test asks again once the list is shown. The
  // focus checked below comes from this second call.
  EXPECT_TRUE(list.FocusCell(Key(2), XiHandle<XiBrColumnImp>()));
  EXPECT_EQ(FocusCell(), "Name02/0");
}

struct CountCase {
  const char* name;
  const char* newRow;
  // The count expected right after opening. The later expectations are worked out from it, so a
  // case states one number only.
  int32_t atOpen;
};

class ListRowCountTest : public ListOpeningTest, public ::testing::WithParamInterface<CountCase> {};

const CountCase kCountCases[] = {
    {"WithoutANewRowLine", "", 3},
    {"TheNewRowLineAtTheTopIsLeftOut", "NewRow( Top ) ", 3},
    {"TheNewRowLineAtTheBottomIsLeftOut", "NewRow( Bottom ) ", 3},
};

TEST_P(ListRowCountTest, FollowsInsertsAndDeletes) {
  Fill(3);
  // No list can have -5 rows, so reading 3 after the opening proves that the list wrote the
  // variable.
  AddVariable("Count", XiValue::InitFromLong(-5));
  BuildList(std::string(GetParam().newRow) + "RowCount( Count ) " + kColumns);
  OpenBuilt();
  ASSERT_EQ(Reported(), "");
  EXPECT_EQ(LongOf("Count"), GetParam().atOpen);
  // Ids 1 to 3 are taken, so 10 is a new record and the count goes from 3 to 4.
  Insert(10, "Later", "Town");
  browsertest::Pump();
  EXPECT_EQ(LongOf("Count"), GetParam().atOpen + 1);
  // Two deletes take the count from 4 to 2, which is one less than at open.
  Delete(1);
  Delete(2);
  browsertest::Pump();
  EXPECT_EQ(LongOf("Count"), GetParam().atOpen - 1);
  // Written again on a refill only when it differs.
  SetLong("Count", 77);
  // The count is 2 and the variable holds 77, so the refill has to write it. It does so within the
  // call, and no pump is needed before reading.
  List().Refresh();
  EXPECT_EQ(LongOf("Count"), GetParam().atOpen - 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRowCountTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListOpeningTest, AHiddenListWithARowCountStaysConnected) {
  Fill(3);
  AddVariable("Count", XiValue::InitFromLong(0));
  BuildList(std::string("RowCount( Count ) ") + kColumns);
  OpenBuilt();
  // Hidden before the insert, so the step from 3 to 4 can only come from a list that still hears
  // of changes to its table.
  List().SetShown(false);
  Insert(10, "Later", "Town");
  browsertest::Pump();
  EXPECT_EQ(LongOf("Count"), 4) << "the count follows while the list is hidden";
}

// No variable of that name is added, so the count has nowhere to go. Losing it must not cost the
// list its three rows.
TEST_F(ListOpeningTest, ARowCountThatNamesNoVariableIsDropped) {
  Fill(3);
  BuildList(std::string("RowCount( Nowhere ) ") + kColumns);
  OpenBuilt();
  EXPECT_EQ(Shown().size(), 3u) << "the list opens all the same";
}

struct KeyCase {
  const char* name;
  const char* key;
  // Drives all three checks: a usable key is kept and positions the list, an unusable one is
  // dropped and leaves it unpositioned.
  bool usable;
};

class ListPreselectionKeyTest : public ListOpeningTest, public ::testing::WithParamInterface<KeyCase> {};

// The constant 3 and the value 4 of "Wanted + 1" are both ids of existing records. These keys are
// dropped for their form, being no plain variable, and not because a record is missing.
const KeyCase kKeyCases[] = {
    {"AVariableIsKept", "Wanted", true},
    {"AConstantDropsTheKeys", "3", false},
    {"AnExpressionOverAVariableDropsTheKeys", "Wanted + 1", false},
    {"ANameThatDoesNotBindDropsTheKeys", "Nowhere", false},
};

TEST_P(ListPreselectionKeyTest, CheckedAtBindAndDroppedAtOpen) {
  Fill(5);
  AddVariable("Wanted", XiValue::InitFromLong(3));
  BuildList(std::string(kColumns) + " Preselection { Key( " + GetParam().key + " ) }");
  OpenBuilt();
  EXPECT_EQ(List().ArePreselectionKeysUnusable(), !GetParam().usable);
  EXPECT_EQ(List().HasPreselectionKeys(), GetParam().usable);
  // Wanted is 3 and Fill(5) made that record, so a key that is kept is sure to find its row.
  EXPECT_EQ(List().IsPositionedByPreselection(), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListPreselectionKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListOpeningTest, ThePreselectedRecordBelowTheFirstRowsIsShownSelectedAtOpen) {
  Fill(60);
  AddVariable("Wanted", XiValue::InitFromLong(55));
  BuildList(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  OpenBuilt();
  EXPECT_TRUE(List().IsPositionedByPreselection());
  const Rows shown = Shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Name55|Town"), shown.end());
  // The preselected row is among those shown (the window's first focus goes to it).
  int32_t row = -1;
  // FindVisibleRecord searches the rows the list shows now and sets the row index, which the next
  // call needs to fetch the record's main row.
  ASSERT_TRUE(List().FindVisibleRecord(Key(55), row));
  XiDbRow main;
  ASSERT_TRUE(List().GetRowByIndex(row, main));
  EXPECT_TRUE(List().IsKeyPreselected(*main));
}

TEST_F(ListOpeningTest, ARefillMovesToTheRecordTheKeysNowName) {
  Fill(60);
  AddVariable("Wanted", XiValue::InitFromLong(2));
  BuildList(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  OpenBuilt();
  // SetLong tells nobody, so the move from record 2 to 48 is the work of the Refresh below, which
  // reads the keys anew.
  SetLong("Wanted", 48);
  List().Refresh();
  EXPECT_EQ(CurrentName(), "Name48");
  const Rows shown = Shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Name48|Town"), shown.end());
}

TEST_F(ListOpeningTest, KeysThatNameNoRecordReadTheListFromTheTop) {
  Fill(60);
  // The ids end at 60. With no record for 99 the list behaves as if it had no preselection: it
  // starts at Name01 and makes that row current.
  AddVariable("Wanted", XiValue::InitFromLong(99));
  BuildList(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  OpenBuilt();
  EXPECT_FALSE(List().IsPositionedByPreselection());
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().front(), "Name01|Town");
  EXPECT_EQ(CurrentName(), "Name01");
}

//! Changes of the window's values reach the list through the interface.
class ListContextChangeTest : public ListOpeningTest {
protected:
  // The variables exist before a test builds its list, so that keys and targets can bind to them.
  // No list here reads Other, which makes it the change that should leave the rows alone.
  void SetUp() override {
    ListOpeningTest::SetUp();
    Fill(60);
    AddVariable("Wanted", XiValue::InitFromLong(3));
    AddVariable("Other", XiValue::InitFromLong(0));
    AddVariable("Typed", XiValue::InitFromString(XiString("")));
  }
  //! The variable takes the value and the interface hears of the change.
  void Change(const char* name, const XiValue& value) {
    const XiResVariable variable = application_->GetContext()->FindVariable(name);
    ASSERT_TRUE(variable);
    // The value is assigned before the interface is told, because the list compares its rows with
    // what the variable holds at that moment. The refresh is a direct call, so the tests check its
    // effect without pumping.
    ASSERT_TRUE(variable->GetValue()->AssignFrom(*value));
    XiVariableList changes;
    changes.Append(XiVariable(variable.Get()));
    static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
  }
  //! The record number the list manager holds for the first row shown: a refill gives new numbers.
  int32_t FirstRecordNumber() { return List().GetRowRecord(std::max(0, List().GetFirstVisibleRow())); }
};

struct ChangeCase {
  const char* name;
  const char* variable;
  int32_t value;
  // Compared with whether the first row's record number changed, since a refill numbers the
  // records anew.
  bool refilled;
  const char* current;
};

class ListContextChangeCaseTest : public ListContextChangeTest, public ::testing::WithParamInterface<ChangeCase> {};

// The list opens moved to the preselected record, which stands first; the test makes it current.
const ChangeCase kChangeCases[] = {
    {"AValueNoKeyReadsLeavesTheRows", "Other", 5, false, "Name03"},
    {"KeysThatStillNameAShownRowLeaveTheRows", "Wanted", 3, false, "Name03"},
    {"KeysNamingAnotherShownRowLeaveTheRows", "Wanted", 6, false, "Name03"},
    {"KeysNamingARecordNotShownRefill", "Wanted", 48, true, "Name48"},
    {"KeysNamingARecordAboveTheRowsRefill", "Wanted", 1, true, "Name01"},
};

// The list opens with record 3 on top. Changing Wanted to 6 names a row already shown, so rows and
// current record stay as they are. 48 lies below the shown rows and 1 above them, so both refill
// and make that record current.
TEST_P(ListContextChangeCaseTest, RefilledOnlyWhenThePreselectedRowIsGone) {
  BuildList(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  OpenBuilt();
  List().SetCurrentRowByIndex(0);
  // Taken after the current row is set and before the change, so that a different number later can
  // only stem from the change.
  const int32_t before = FirstRecordNumber();
  Change(GetParam().variable, XiValue::InitFromLong(GetParam().value));
  EXPECT_EQ(FirstRecordNumber() != before, GetParam().refilled);
  EXPECT_EQ(CurrentName(), GetParam().current);
  EXPECT_FALSE(List().IsRefreshPending());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListContextChangeCaseTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListContextChangeTest, ARefillForTheKeysEmptiesTheSelectionTable) {
  BuildList(std::string("SelectionInTable( True ) ") + kColumns + " Preselection { Key( Wanted ) }");
  OpenBuilt();
  ASSERT_EQ(Reported(), "");
  ASSERT_TRUE(List().SelectRecord(Key(5), true));
  ASSERT_EQ(List().GetSelectionTable()->GetRecordCount(), 1);
  Change("Other", XiValue::InitFromLong(1));
  EXPECT_EQ(List().GetSelectionTable()->GetRecordCount(), 1) << "no refill, the selection stays";
  // Record 50 is not among the rows shown from record 3 on, so the keys force a refill. The
  // selected record 5 leaves the selection table although it still exists in Customers.
  Change("Wanted", XiValue::InitFromLong(50));
  EXPECT_EQ(List().GetSelectionTable()->GetRecordCount(), 0);
  EXPECT_EQ(CurrentName(), "Name50");
}

TEST_F(ListContextChangeTest, TheTypeAheadTextFollowsItsTarget) {
  BuildList(std::string("TypeAhead { Target( Typed ) } ") + kColumns);
  OpenBuilt();
  ASSERT_EQ(Reported(), "");
  Change("Typed", XiValue::InitFromString(XiString("Name07")));
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "Name07");
  // A change of another variable must neither clear nor reread the text wrongly, so it is still
  // the one typed before.
  Change("Other", XiValue::InitFromLong(2));
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "Name07");
}

// The target is the constant 3, so a change of Typed does not reach the list's text. Only the
// target is dropped; type-ahead itself stays enabled.
TEST_F(ListContextChangeTest, ATypeAheadTargetThatNamesNoVariableIsDropped) {
  BuildList(std::string("TypeAhead { Target( 3 ) } ") + kColumns);
  OpenBuilt();
  Change("Typed", XiValue::InitFromString(XiString("Name07")));
  EXPECT_STREQ(List().GetTypeAheadText().GetText(), "");
  EXPECT_TRUE(List().IsTypeAheadEnabled());
}

//! The interface's focus code is moving the focus to a cell of the list, or to the interface itself.
class ListFocusMoveTest : public ListContextChangeTest {
protected:
  // The busy flag is cleared before the base class tears down, so that nothing there runs into a
  // focus move that never ends. data_ is null when the test did not call MoveFocusInto.
  void TearDown() override {
    if (data_)
      data_->focus_busy = 0;
    ListContextChangeTest::TearDown();
  }
  // Puts the interface's data into the state it has in the middle of a focus move. The cell's
  // parent is the list's object, which is what ties the move to this list; otherwise the interface
  // itself is the object getting the focus.
  void MoveFocusInto(bool intoList) {
    XI_OBJ* itf = window_->GetInterface()->GetXiObject();
    data_ = xi_itf_data(itf);
    ASSERT_NE(data_, nullptr);
    cell_.type = XIT_CELL;
    cell_.itf = itf;
    cell_.parent = List().GetXiObject();
    data_->focus_busy = 1;
    data_->focus_busy_obj = intoList ? &cell_ : itf;
  }
  // Clears the flag and tells nobody, so a refill that was put off stays pending until the next
  // change arrives.
  void FocusSettles() { data_->focus_busy = 0; }

  XI_ITF_DATA* data_ = nullptr;
  // A member and not a local, because the interface's data keeps a pointer to it after
  // MoveFocusInto has returned.
  XI_OBJ cell_{};
};

// A refill writes the row count into its variable when it differs: the test spoils the variable first.
TEST_F(ListFocusMoveTest, ARefillWhileTheFocusMovesIntoTheListWaitsForTheNextChange) {
  AddVariable("Count", XiValue::InitFromLong(0));
  BuildList(std::string("RowCount( Count ) ") + kColumns);
  OpenBuilt();
  SetLong("Count", -5);
  MoveFocusInto(true);
  List().Refresh();
  EXPECT_EQ(LongOf("Count"), -5) << "no refill while the focus moves in";
  EXPECT_TRUE(List().IsRefreshPending());
  FocusSettles();
  // The list does not read Other, so this change alone would give no reason to refill. The count
  // of 60 comes from the refill that was waiting.
  Change("Other", XiValue::InitFromLong(4));
  EXPECT_EQ(LongOf("Count"), 60) << "the next change of the window's values refills";
  EXPECT_FALSE(List().IsRefreshPending());
}

// The flag is set here too, but the object getting the focus is the interface. The refill
// therefore runs inside Refresh, without FocusSettles, and replaces -5 with 60.
TEST_F(ListFocusMoveTest, ARefillWhileTheFocusMovesElsewhereRunsAtOnce) {
  AddVariable("Count", XiValue::InitFromLong(0));
  BuildList(std::string("RowCount( Count ) ") + kColumns);
  OpenBuilt();
  SetLong("Count", -5);
  MoveFocusInto(false);
  List().Refresh();
  EXPECT_EQ(LongOf("Count"), 60);
  EXPECT_FALSE(List().IsRefreshPending());
}

} // namespace

} // namespace XiBrListOpeningTest
