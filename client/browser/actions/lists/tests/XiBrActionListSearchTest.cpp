// ListFocusSearch and ListRowSelect on a running list over the shop's
// Customers: the search takes the first row whose cell begins with the text
// (or fits it whole when exact), case ignored, "*" and "?" as wildcards, and
// gives the focus to its cell in the focus column; ids of no column are
// reported. ListRowSelect marks the records of current rows selected or not
// under both its ids, and a copy that outlives its window reaches no list.
#include "client/browser/actions/lists/XiBrActionListSearch.h"

#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrActionListSearchTest {

using listtest::Rows;

// Builds the grammar for the test scripts once, in a function-local static, and hands the same
// tree to every parse. A script goes from ParseText through Make, which turns the statement into
// an action and binds it to the window's context, to RunMade, which executes it and pumps the
// events. The tests then judge by the cell that has the focus, the table of selected rows and the
// reported errors. The names are what the scripts spell; the ids come from the action classes and
// tie a statement to the class that reads it.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty search = composite(top, "ListFocusSearch", XiBrActionListFocusSearchImp::kId);
    value(search, "List", XiBrListArgument::kListId, XiResKind::Short);
    value(search, "Column", XiBrActionListFocusSearchImp::kSearchColumnId, XiResKind::Expression);
    value(search, "FocusColumn", XiBrActionListFocusSearchImp::kFocusColumnId, XiResKind::Expression);
    value(search, "Exact", XiBrActionListFocusSearchImp::kExactId, XiResKind::Expression);
    value(search, "Mode", XiBrActionListFocusSearchImp::kModeId, XiResKind::Expression);
    value(search, "Text", XiBrActionListFocusSearchImp::kTextId, XiResKind::Expression);
    // Both ids get the same children, so one script text fits either statement and only the id
    // under test differs.
    for (const auto& [name, id] : {std::pair{"ListRowSelect", XiBrActionListRowSelectImp::kId},
                                   {"ListRowSelect2", XiBrActionListRowSelectImp::kSecondId}}) {
      const XiResCompositeProperty select = composite(top, name, id);
      value(select, "List", XiBrListArgument::kListId, XiResKind::Short);
      // Row is built by hand, not through the helper, because it must be set multiple before it
      // joins the statement.
      const XiResProperty row(new XiResPropertyImp("Row", XiBrActionListRowSelectImp::kRowId, XiResKind::Name));
      row->SetMultiple(true);
      (void)select->AddChild(row, true);
      value(select, "Select", XiBrActionListRowSelectImp::kSelectId, XiResKind::Expression);
    }
    return top;
  }();
  return root;
}

// Opens the window and runs script statements in it. Each Make replaces reader_, so the tests
// read, make and run one statement at a time.
class XiBrActionListSearchTest : public listtest::ListTest {
protected:
  //! The customers' list (20, columns 41 and 42, selection kept in a table), a second list (21) whose current
  //! row is "Others", a field (30).
  void OpenCustomers() {
    InsertCustomers(4);
    // In FocusCell column 41, the name, counts as column 0 and column 42, the city, as column 1.
    OpenBesideOthers("Table( Shop.Customers ) SelectionInTable( TRUE ) Column { Id( 41 ) "
                     "Value( Customers.Name ) } Column { Id( 42 ) Value( Customers.City ) }");
  }
  // Reads one statement and gives its action bound to the window's context. Each id but that of
  // ListFocusSearch goes to the row select class, which covers both of its ids. A failure is noted
  // with the script text and gives a null action, which RunMade accepts.
  XiResAction Make(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResVariableContext scope(&Context());
    const XiResAction action = reader_->GetPropertyId() == XiBrActionListFocusSearchImp::kId
                                   ? XiBrActionListFocusSearchImp::Make(*reader_, scope)
                                   : XiBrActionListRowSelectImp::Make(*reader_, scope);
    EXPECT_TRUE(action) << text;
    if (action)
      action->Bind(Context());
    return action;
  }
  bool Run(const std::string& text) { return RunMade(Make(text), &Context()); }
  // Takes the context as an argument and needs no fixture, so that an action can still be run with
  // the application's context after its window is gone.
  static bool RunMade(const XiResAction& action, XiExprContextImp* context) {
    if (!action)
      return false;
    // The result starts as false, so an action that writes no answer counts as having found
    // nothing. A search without a match must still end with the status Normal; only this value
    // tells the two apart.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(*context, result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
  //! The list's cell that has the focus as "row,column"; "<none>" when the focus is elsewhere.
  std::string FocusCell() const {
    const XiControl focus = window_->GetInterface()->GetFocusControl();
    // The kind is checked before the cast below, and the parent's id keeps out cells of the second
    // list, 21.
    if (!focus || !focus->IsKindOf(XiCellImp::StaticClassId()) || focus->GetParent()->GetId() != 20)
      return "<none>";
    const auto& cell = static_cast<XiCellImp&>(*focus);
    return std::to_string(cell.GetRowNumber()) + "," + std::to_string(cell.GetColumnNumber());
  }
  //! The ids of the records the list's table of selected rows holds.
  Rows SelectedIds() const {
    Rows ids;
    // A record reads like "3/Carl/Brunswick"; the part before the first slash is its id, here "3".
    for (const std::string& record : listtest::Records(List().GetSelectionTable()))
      ids.push_back(record.substr(0, record.find('/')));
    return ids;
  }
  // The index counts from 0, so OthersAt(2) puts "Others" on the record with id 3.
  void OthersAt(int32_t index) {
    static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(21)).SetCurrentRowByIndex(index);
    browsertest::Pump();
  }
};

// One search: the action text is placed after List( 20 ) inside the statement's braces.
struct SearchCase {
  const char* name;
  const char* action;
  bool found;
  const char* focus; //!< row,column of the focused cell (the window opens with the focus in the first)
};

// Cases that find nothing expect "0,0", the cell that has the focus from the start, so they also
// show that the focus did not move. The empty text is searched in column 42 because a hit there
// gives "0,1", which differs from the start. "b*k" passes over London and Clermont and fits
// Brunswick whole, in row 2, column 1.
const SearchCase kSearchCases[] = {
    {"TheTextBeginsTheCellInAnyCase", "Column( 41 ) Text( \"bLA\" )", true, "1,0"},
    {"ExactNeedsTheWholeText", "Column( 41 ) Text( \"bla\" ) Exact( TRUE )", false, "0,0"},
    {"ExactIgnoresCase", "Column( 41 ) Text( \"CARL\" ) Exact( TRUE )", true, "2,0"},
    {"AQuestionMarkIsAnyOneCharacter", "Column( 41 ) Text( \"?arl\" )", true, "2,0"},
    {"AStarIsAnyRun", "Column( 42 ) Text( \"b*k\" ) Exact( TRUE )", true, "2,1"},
    {"AnEmptyTextFindsTheFirstRow", "Column( 42 ) Text( \"\" )", true, "0,1"},
    {"TheFocusColumnTakesTheFocus", "Column( 41 ) Text( \"Carl\" ) FocusColumn( 42 )", true, "2,1"},
    {"NoMatchFindsNothing", "Column( 41 ) Text( \"Zeno\" )", false, "0,0"},
    {"WithoutATextNothingIsSearched", "Column( 41 )", false, "0,0"},
};

class XiBrActionListSearchCaseTest : public XiBrActionListSearchTest,
                                     public ::testing::WithParamInterface<SearchCase> {};

TEST_P(XiBrActionListSearchCaseTest, FocusesTheFirstMatchingRow) {
  OpenCustomers();
  EXPECT_EQ(Run(std::string("ListFocusSearch { List( 20 ) ") + GetParam().action + " }"), GetParam().found);
  EXPECT_EQ(FocusCell(), GetParam().focus);
  // A search without a match or without a text is no error either, so this holds for every case.
  EXPECT_EQ(Reported() + ActionReported(), "");
}

// GoogleTest makes the case name part of the test's name, so names must be unique and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, XiBrActionListSearchCaseTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionListSearchTest, IdsOfNoColumnAreReportedAndFindNothing) {
  OpenCustomers();
  EXPECT_FALSE(Run("ListFocusSearch { List( 20 ) Column( 77 ) Text( \"Ada\" ) }"));
  // Id 30 belongs to a field in the same window: an id that exists but is no column is refused
  // like the unknown 77, although "Ada" itself would be found.
  EXPECT_FALSE(Run("ListFocusSearch { List( 20 ) Column( 41 ) Text( \"Ada\" ) FocusColumn( 30 ) }"));
  ASSERT_EQ(ActionErrors().size(), 2u) << ActionReported();
  EXPECT_EQ(ActionErrors()[0].code, 101);
  EXPECT_EQ(FocusCell(), "0,0") << "the focus stays where the window put it";
}

TEST_F(XiBrActionListSearchTest, AFocusColumnThatCannotBeCheckedIsPassedOver) {
  OpenCustomers();
  EXPECT_TRUE(Run("ListFocusSearch { List( 20 ) Column( 41 ) Text( \"Ada\" ) FocusColumn( nowhere ) }"));
  EXPECT_EQ(FocusCell(), "0,0") << "the searched column takes the focus";
  EXPECT_EQ(ActionReported(), "");
}

TEST_F(XiBrActionListSearchTest, RowSelectMarksTheRecordsOfTheRowsUnderBothIds) {
  OpenCustomers();
  OthersAt(2);
  // Without Select the row is selected, as with Select( TRUE ).
  Run("ListRowSelect { List( 20 ) Row( Others ) }");
  EXPECT_EQ(SelectedIds(), (Rows{"3"}));
  OthersAt(0);
  Run("ListRowSelect2 { List( 20 ) Row( Others ) Select( TRUE ) }");
  EXPECT_EQ(SelectedIds(), (Rows{"1", "3"})) << "the second id behaves alike";
  // "Others" still stands on index 0, so this clears record 1 and leaves record 3 from the first
  // run.
  Run("ListRowSelect { List( 20 ) Row( Others ) Select( FALSE ) }");
  EXPECT_EQ(SelectedIds(), (Rows{"3"})) << "only the named row is cleared";
  EXPECT_EQ(Reported() + ActionReported(), "");
}

TEST_F(XiBrActionListSearchTest, ARowOfNoNameIsReportedAndACopyWithoutItsWindowReachesNoList) {
  OpenCustomers();
  Run("ListRowSelect { List( 20 ) Row( Nobody ) }");
  ASSERT_EQ(ReadErrors().size(), 1u) << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_EQ(SelectedIds(), Rows{});

  const XiResAction search = Make("ListFocusSearch { List( 20 ) Column( 41 ) Text( \"Ada\" ) }");
  const XiResAction copy = search->Clone();
  // The copy is bound while the window is still open, so it has had a list to reach before the
  // window closes.
  copy->Bind(Context());
  ASSERT_TRUE(window_->Close(true));
  browsertest::Pump();
  window_.Clear();
  // The window's own context went with it, so the run gets the application's context.
  EXPECT_FALSE(RunMade(copy, application_->GetContext().Get())) << "the closed window's list is not reached";
}

} // namespace XiBrActionListSearchTest
