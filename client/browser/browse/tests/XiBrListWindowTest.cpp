// The list window: ListWindow opens a window over a list of the calling
// window, whose column list shows the list's columns sorted by heading with
// the shown flag; ListConfig, run from a button of that window, removes the
// columns switched off and appends those switched on again (unsorted). Real
// windows over the file database.
#include "client/browser/browse/tests/BrowseTestSupport.h"

#include "client/browser/controls/XiBrButton.h"
#include "client/browser/lists/XiBrColumn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace xibrlistwindowtest {

namespace {

using browsetest::Rows;

//! The caller: list 20 over the customers with the columns Name (21), City (22) and Id (23).
constexpr const char* kCaller =
    "Window { Title( \"Caller\" ) List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 300 ) "
    "Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) } Column { Id( 22 ) Value( Customers.City ) } "
    "Column { Id( 23 ) Value( Customers.Id ) } } }";

//! The column window: its column list (40) and a button (41) that applies it to the target list.
constexpr const char* kColumns =
    "Window { Title( \"Columns\" ) Top( 20 ) Left( 20 ) Bottom( 300 ) Right( 400 ) "
    "ColumnList { Id( 40 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 300 ) } "
    "Button { Id( 41 ) Top( 210 ) Left( 8 ) Bottom( 240 ) Right( 100 ) "
    "Actions { ListConfig { Columns { List( 40 ) } Target { Default( TRUE ) } } } } }";

// Opens the caller window with the target list; a test then opens the column window over it with
// OpenColumns(), changes the flags in the column list's table with SetShown() and presses the
// button with Apply(). columnsWindow_ stays null until OpenColumns() or the test itself sets it,
// so Apply() and the column window's context may be used only after that. The effect is read from
// the target list through ShownIds().
class XiBrListWindowTest : public browsetest::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    project_->Add("Caller", kCaller);
    project_->Add("Columns", kColumns);
    ASSERT_TRUE(Run("OpenWindow { Name( Caller ) }")) << Reported();
    caller_ = OpenWindowNamed("Caller");
    ASSERT_NE(caller_, nullptr);
    target_ = ControlOf<XiBrListImp>(caller_, 20);
    ASSERT_NE(target_, nullptr);
  }
  //! Runs the text in the caller's context; the result.
  bool RunInCaller(const std::string& text) { return Run(Bound(text, caller_->GetContext()), caller_->GetContext()); }
  //! Opens the column window over the caller's list; its column list.
  XiBrColumnListImp* OpenColumns() {
    // A failed expectation is used here because gtest's ASSERT macros return without a value and
    // so cannot stand in a function that returns a pointer.
    EXPECT_TRUE(RunInCaller("ListWindow { Name( Columns ) List( 20 ) }")) << Reported() << Shown();
    columnsWindow_ = OpenWindowNamed("Columns");
    return ControlOf<XiBrColumnListImp>(columnsWindow_, 40);
  }
  //! The column list's rows in its view's order: heading and shown flag.
  static Rows Headings(const XiBrListImp& list) {
    Rows rows;
    const XiDbView& view = list.GetView();
    // One group serves as both start and target of Next(), so each step overwrites the row just
    // listed; its values are copied into the strings before that.
    XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
    for (bool found = view->First(position); found; found = view->Next(position, position)) {
      const XiDbRowImp& row = *position->GetMainRow();
      // Gives entries such as "City/TRUE", so a single comparison covers order, headings and
      // flags.
      rows.push_back(std::string(row.FindColumn(XiString("Heading"))->GetValue().AsString().GetText()) + "/" +
                     row.FindColumn(XiString("Shown"))->GetValue().AsString().GetText());
    }
    return rows;
  }
  //! The ids of the columns the target list shows, in its order.
  std::string ShownIds() const {
    std::string ids;
    // Goes through the list's present children. A column that was switched off is no longer among
    // them, even though FindColumnById() still finds it.
    for (int32_t index = 0; index < target_->ChildCount(); ++index)
      ids += (index ? " " : "") + std::to_string(target_->GetChild(index)->GetId());
    return ids;
  }
  //! The column list's record of the column id gets the flag.
  static void SetShown(XiBrListImp& list, int32_t id, bool shown) {
    const XiDbTable table = list.GetMainTable();
    // The record is found through the first index by the column id alone, so the other key fields
    // can stay unset.
    const XiDbRow key = XiDbRowImp::MakeForTable(*table);
    key->FindColumn(XiString("ColumnId"))->GetValue()->CopyFrom(*XiValue::InitFromShort(int16_t(id)));
    const XiDbRow record = XiDbRowImp::MakeForTable(*table);
    ASSERT_TRUE(table->ReadByKey(*table->IndexAt(0), *key, *record, false));
    // A copy of the whole record is changed, so heading and id are kept when the update replaces
    // the old row.
    const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*record);
    changed->FindColumn(XiString("Shown"))->GetValue()->CopyFrom(*XiValue::InitFromBool(shown ? 1 : 0));
    InTransaction(*table, [&] { EXPECT_TRUE(table->UpdateRow(*record, *changed)); });
    // The update goes straight to the table, so the list must reload to show the new flag.
    list.RefreshData();
  }
  //! The table's database (when it has one) holds a transaction while the change runs.
  static void InTransaction(XiDbTableImp& table, const std::function<void()>& change) {
    XiDbDatabaseImp* database = table.GetDatabase();
    // True just when this helper began the transaction itself. If one was open already, ending it
    // is left to whoever began it.
    const bool began = database && database->BeginTransaction(false);
    // Runs in every case, with or without a database or a transaction of its own.
    change();
    if (began)
      (void)database->CommitTransaction(true);
  }
  //! The column window's apply button is pressed.
  void Apply() {
    const XiControl button = columnsWindow_->GetInterface()->FindControl(41);
    ASSERT_TRUE(button && button->IsKindOf(XiBrButtonImp::StaticClassId()));
    // Calls the button's handler directly instead of sending mouse events; the pump that follows
    // handles what the action leaves in the event queue.
    button->OnButton(button);
    browsertest::Pump();
  }

  XiBrWindowImp* caller_ = nullptr;
  XiBrWindowImp* columnsWindow_ = nullptr;
  XiBrListImp* target_ = nullptr;
};

TEST_F(XiBrListWindowTest, TheColumnListShowsTheTargetsColumnsByHeading) {
  XiBrColumnListImp* columns = OpenColumns();
  ASSERT_NE(columns, nullptr) << Reported();
  EXPECT_EQ(columnsWindow_->BrInterface().GetTargetList(), target_);
  // The caller defines the columns as Name, City, Id, so this order can come only from sorting by
  // heading.
  EXPECT_EQ(Headings(*columns), (Rows{"City/TRUE", "Id/TRUE", "Name/TRUE"}));
  // Read from the table and not from the view, the same records come in the order of their column
  // ids 21, 22, 23. The second field agrees with the column's place in Customers: Id 0, Name 1,
  // City 2.
  EXPECT_EQ(listtest::Records(columns->GetMainTable()),
            (Rows{"0/1/Name/21//TRUE", "0/2/City/22//TRUE", "0/0/Id/23//TRUE"}));
  // The window works on the list's data.
  const XiResAction& opening = columnsWindow_->BrInterface().GetOpeningAction();
  // The kind is checked before the casts below, since static_cast does not check it.
  ASSERT_TRUE(opening && opening->IsKindOf(XiBrActionListWindowImp::StaticClassId()));
  // Compares the pointers: the opening action hands on the target list's own view and not another
  // one over the same table.
  EXPECT_EQ(static_cast<XiBrActionWindowImp&>(*opening).GetFilterView(0).Get(), target_->GetView().Get());
}

TEST_F(XiBrListWindowTest, AColumnSwitchedOffAndOnAgainComesBackLastAndUnsorted) {
  XiBrColumnListImp* columns = OpenColumns();
  ASSERT_NE(columns, nullptr) << Reported();
  // Column 21 is sorted before it is removed; without this the check for Unsorted at the end would
  // pass even if the old sorting had come back.
  target_->SortByColumn(static_cast<XiBrColumnImp&>(*target_->FindChildById(21)), false);
  SetShown(*columns, 21, false);
  Apply();
  EXPECT_EQ(ShownIds(), "22 23");
  EXPECT_EQ(Shown(), "");
  SetShown(*columns, 21, true);
  // The column is gone from the shown children, but its definition is still kept by the list.
  // ListConfig needs that definition to bring the column back.
  ASSERT_TRUE(target_->FindColumnById(21));
  Apply();
  // Column 21 stood first at the start and now stands last: it is appended, not put back in its
  // old place.
  EXPECT_EQ(ShownIds(), "22 23 21");
  const XiControl back = target_->FindChildById(21);
  ASSERT_TRUE(back && back->IsKindOf(XiBrColumnImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiBrColumnImp&>(*back).GetSortState(), XiBrColumnImp::SortState::Unsorted);
  EXPECT_EQ(Shown(), "");
}

TEST_F(XiBrListWindowTest, ARowWithoutAColumnDefinitionChangesNothing) {
  XiBrColumnListImp* columns = OpenColumns();
  ASSERT_NE(columns, nullptr) << Reported();
  const XiDbTable table = columns->GetMainTable();
  const XiDbRow stray = XiDbRowImp::MakeForTable(*table);
  // Sets each field to null first, so that the fields not filled below are stored as null.
  for (int32_t column = 0; column < stray->GetColumnCount(); ++column)
    stray->ColumnAt(column)->GetValue()->SetNull(true);
  // No column of the caller has the id 77. Since the row is flagged as shown, ListConfig would
  // have to append it, and the unchanged ids prove that it is passed over.
  stray->FindColumn(XiString("ColumnId"))->GetValue()->CopyFrom(*XiValue::InitFromShort(77));
  stray->FindColumn(XiString("Heading"))->GetValue()->CopyFrom(*XiValue::InitFromText("Stray"));
  stray->FindColumn(XiString("Shown"))->GetValue()->CopyFrom(*XiValue::InitFromBool(1));
  InTransaction(*table, [&] { EXPECT_TRUE(table->InsertRow(*stray, true)); });
  columns->RefreshData();
  Apply();
  EXPECT_EQ(ShownIds(), "21 22 23");
}

TEST_F(XiBrListWindowTest, AColumnListWithoutTargetListHasNoRowsAndListConfigAnswersFalse) {
  // OpenWindow is used in place of ListWindow, so the column list has no list to describe.
  ASSERT_TRUE(Run("OpenWindow { Name( Columns ) }")) << Reported();
  columnsWindow_ = OpenWindowNamed("Columns");
  XiBrColumnListImp* columns = ControlOf<XiBrColumnListImp>(columnsWindow_, 40);
  ASSERT_NE(columns, nullptr);
  // There is no view at all here, not just an empty one, so Headings(), which uses the view
  // unchecked, must not be called on this list.
  EXPECT_FALSE(columns->GetView());
  // Both properties name the existing list 40, so the action can look up its controls; the answer
  // is false all the same.
  const XiResAction config = Bound("ListConfig { Columns { List( 40 ) } Target { List( 40 ) } }", columnsWindow_->GetContext());
  EXPECT_FALSE(Run(config, columnsWindow_->GetContext()));
}

TEST_F(XiBrListWindowTest, ListConfigOnAControlOfAnotherKindIsRefused) {
  // Control 41 exists in the column window but is the button. The fault is reported on binding,
  // and running the action afterwards answers false and leaves the target's columns alone.
  ASSERT_NE(OpenColumns(), nullptr) << Reported();
  const XiResAction config =
      Bound("ListConfig { Columns { List( 41 ) } Target { Default( TRUE ) } }", columnsWindow_->GetContext());
  EXPECT_NE(Reported().find("3042 41"), std::string::npos) << Reported();
  EXPECT_FALSE(Run(config, columnsWindow_->GetContext()));
  EXPECT_EQ(ShownIds(), "21 22 23");
}

// The missing name and the unknown property are found while reading the text. The list 99 is
// noticed on binding, since a window's context is needed to look it up.
TEST_F(XiBrListWindowTest, AListWindowWithoutNameOrWithAStrayListIsReported) {
  (void)ReadStatement("ListWindow { List( 20 ) }");
  EXPECT_NE(Reported().find("3288"), std::string::npos) << Reported();
  (void)Bound("ListWindow { Name( Columns ) List( 99 ) }", caller_->GetContext());
  EXPECT_NE(Reported().find("3017 99"), std::string::npos) << Reported();
  (void)ReadStatement("ListConfig { Stray( 1 ) }");
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
}

TEST_F(XiBrListWindowTest, TheColumnTableEndsOnlyATransactionItBegan) {
  // The test opens the transaction itself, so the code that fills the column table finds one
  // already running and has to leave it open.
  ASSERT_TRUE(shop_->BeginTransaction(false));
  XiBrColumnListImp* columns = OpenColumns();
  EXPECT_TRUE(shop_->IsInTransaction(false)) << "the caller's transaction is still open";
  // This commit belongs to the test; it has to succeed before the rows are compared.
  ASSERT_TRUE(shop_->CommitTransaction(true));
  ASSERT_NE(columns, nullptr) << Reported();
  EXPECT_EQ(Headings(*columns), (Rows{"City/TRUE", "Id/TRUE", "Name/TRUE"})) << "the rows are inserted all the same";
}

TEST_F(XiBrListWindowTest, AClonedListWindowBindsItsListAgain) {
  const XiResAction action = Bound("ListWindow { Name( Columns ) List( 20 ) }", caller_->GetContext());
  // The clone does not take over the bound target list: it is null until Bind() looks up list 20
  // in the caller's context again. After that the copy opens the window like the original.
  const XiResAction copy = action->Clone();
  ASSERT_TRUE(copy && copy->IsKindOf(XiBrActionListWindowImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiBrActionListWindowImp&>(*copy).GetTargetList(), nullptr);
  copy->Bind(caller_->GetContext());
  EXPECT_EQ(static_cast<XiBrActionListWindowImp&>(*copy).GetTargetList(), target_);
  EXPECT_TRUE(Run(copy, caller_->GetContext()));
  EXPECT_NE(OpenWindowNamed("Columns"), nullptr);
}

} // namespace

} // namespace xibrlistwindowtest
