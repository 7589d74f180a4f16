// ChangeSort and ListFocus on a running list over the shop's Customers: a
// sort text orders the list's view by its columns ("DESC" case-sensitive), a
// name of no column is reported and leaves the order, fixed columns win over
// a text; ListFocus moves the list's focus to the record of another row, to a
// column of the id, reports ids of no column, and finds nothing once the
// window has closed.
#include "client/browser/actions/lists/XiBrActionListSort.h"

#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrActionListSortTest {

//! DebugHeadings registers under no id: the test's statements give it one of their own.
constexpr int32_t kDebugHeadingsTestId = 39001;

// Builds the grammar for ChangeSort, ListFocus and DebugHeadings once for all tests. Make reads a
// script with it, picks the action class by the statement's id and binds the action to the
// window's context; RunMade executes it and pumps the events. The tests then read the order of the
// rows shown, the current row, the focus or the headings. Errors are kept in two places, and the
// tests tell them apart: ReadErrors holds what reading and binding report, ActionErrors what a run
// reports.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty sort = composite(top, "ChangeSort", XiBrActionChangeSortImp::kId);
    value(sort, "RecordName", XiBrActionChangeSortImp::kViewNameId, XiResKind::Name);
    value(sort, "ViewName", XiBrActionChangeSortImp::kViewId, XiResKind::Name);
    value(sort, "SortText", XiBrActionChangeSortImp::kSortTextId, XiResKind::Expression);
    // The fixed columns form a block of their own inside ChangeSort, with the direction as the
    // property and the column's name as its value.
    const XiResCompositeProperty columns = composite(sort, "Columns", XiBrActionChangeSortImp::kColumnsId);
    value(columns, "Ascending", XiBrActionChangeSortImp::kAscendingId, XiResKind::Name);
    value(columns, "Descending", XiBrActionChangeSortImp::kDescendingId, XiResKind::Name);
    const XiResCompositeProperty focus = composite(top, "ListFocus", XiBrActionListFocusImp::kId);
    value(focus, "List", XiBrListArgument::kListId, XiResKind::Short);
    value(focus, "Row", XiBrActionListFocusImp::kRowId, XiResKind::Name);
    value(focus, "Column", XiBrActionListFocusImp::kColumnId, XiResKind::Expression);
    value(top, "DebugHeadings", kDebugHeadingsTestId, XiResKind::Short);
    return top;
  }();
  return root;
}

// Opens a list over a named view beside the list "Others" and runs statements against them. Make
// can be called without a run, for tests of what binding alone reports or of an action that
// outlives its window.
class XiBrActionListSortTest : public listtest::ListTest {
protected:
  void OpenCustomers() {
    // The three are Ada of London, Blaise of Clermont and Carl of Brunswick. Order by name is
    // exactly the reverse of order by city, so the first cells alone tell which sort is in force.
    InsertCustomers(3);
    OpenBesideOthers("View { Name( Customers ) Table( Shop.Customers ) } Column { Id( 41 ) "
                     "Value( Customers.Name ) } Column { Id( 42 ) Value( Customers.City ) }");
  }
  XiResAction Make(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResVariableContext scope(&Context());
    const int32_t id = reader_->GetPropertyId();
    // The last branch takes every remaining id, so a statement added to the grammar needs a branch
    // here or it is read as ListFocus.
    const XiResAction action = id == XiBrActionChangeSortImp::kId ? XiBrActionChangeSortImp::Make(*reader_, scope)
                               : id == kDebugHeadingsTestId   ? XiBrActionDebugHeadingsImp::Make(*reader_, scope)
                                                              : XiBrActionListFocusImp::Make(*reader_, scope);
    EXPECT_TRUE(action) << text;
    if (action)
      action->Bind(Context());
    return action;
  }
  bool Run(const std::string& text) { return RunMade(Make(text)); }
  // Without a context the window's own is used. A test whose window is closed must pass one,
  // because Context() belongs to the window.
  bool RunMade(const XiResAction& action, XiExprContextImp* context = nullptr) {
    if (!action)
      return false;
    // Starts as false, so a run that gives no answer counts as nothing found.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(context ? *context : static_cast<XiExprContextImp&>(Context()), result),
              XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
  //! The first cell of every row the list shows.
  std::vector<std::string> FirstCells() const {
    std::vector<std::string> names;
    // A row is shown as its cells joined by "|", so the part before the first bar is the name.
    for (const std::string& row : Shown())
      names.push_back(row.substr(0, row.find('|')));
    return names;
  }
  XiControl Focus() const { return window_->GetInterface()->GetFocusControl(); }
};

using Names = std::vector<std::string>;

TEST_F(XiBrActionListSortTest, ASortTextOrdersTheViewDescOnlyInCapitals) {
  OpenCustomers();
  Run("ChangeSort { RecordName( Customers ) SortText( \"City DESC\" ) }");
  EXPECT_EQ(FirstCells(), (Names{"Ada", "Blaise", "Carl"})) << "London, Clermont, Brunswick";
  // A column may be named with its table in front. Ascending by city gives Brunswick, Clermont,
  // London.
  Run("ChangeSort { RecordName( Customers ) SortText( \"Customers.City\" ) }");
  EXPECT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"}));
  Run("ChangeSort { RecordName( Customers ) SortText( \"Name DESCENDING\" ) }");
  EXPECT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"}));
  // The sort before this left Carl first, so Ada in front shows that the text was taken and sorted
  // upwards, not refused.
  Run("ChangeSort { RecordName( Customers ) SortText( \"Name desc\" ) }");
  EXPECT_EQ(FirstCells(), (Names{"Ada", "Blaise", "Carl"})) << "a small desc sorts ascending";
  EXPECT_EQ(Reported() + ActionReported(), "");
}

TEST_F(XiBrActionListSortTest, ANameOfNoColumnIsReportedAndTheOrderStays) {
  OpenCustomers();
  // Sorting by city first gives an order that a sort by name would visibly turn round.
  Run("ChangeSort { RecordName( Customers ) SortText( \"City\" ) }");
  ASSERT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"}));
  // Name is a valid column and comes first, yet one unknown name refuses the whole text: the list
  // is not sorted by Name alone.
  Run("ChangeSort { RecordName( Customers ) SortText( \"Name,Nobody DESC\" ) }");
  Run("ChangeSort { RecordName( Customers ) SortText( \"Name, City\" ) }"); // the blank starts an empty name
  ASSERT_EQ(ActionErrors().size(), 2u) << ActionReported();
  EXPECT_EQ(ActionErrors()[0].code, 101);
  EXPECT_NE(ActionErrors()[0].message.find("Nobody"), std::string::npos) << ActionReported();
  EXPECT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"})) << "still by city";
}

TEST_F(XiBrActionListSortTest, FixedColumnsWinOverATextAndUnknownNamesAreReportedWhenBound) {
  OpenCustomers();
  // Only the unknown column is dropped; the descending sort by Name still takes effect.
  Run("ChangeSort { RecordName( Customers ) Columns { Descending( Name ) Ascending( Nobody ) } }");
  EXPECT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"}));
  ASSERT_EQ(ReadErrors().size(), 1u) << Reported();
  EXPECT_NE(ReadErrors()[0].message.find("Nobody"), std::string::npos);
  Run("ChangeSort { RecordName( Customers ) SortText( \"City\" ) Columns { Ascending( Name ) } }");
  EXPECT_EQ(FirstCells(), (Names{"Ada", "Blaise", "Carl"})) << "the columns given after the text win";
  Run("ChangeSort { RecordName( Nowhere ) SortText( \"City\" ) }");
  // ViewName names a second target after RecordName. It is reported and Customers is still sorted,
  // which the change from name order back to city order shows.
  Run("ChangeSort { RecordName( Customers ) ViewName( Others ) SortText( \"City\" ) }");
  // One report each for the column Nobody, the view Nowhere and the second view name.
  EXPECT_EQ(ReadErrors().size(), 3u) << Reported();
  EXPECT_EQ(FirstCells(), (Names{"Carl", "Blaise", "Ada"})) << "the second name was dropped";
}

TEST_F(XiBrActionListSortTest, ListFocusMovesToTheRecordOfAnotherRow) {
  OpenCustomers();
  auto& others = static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(21));
  // Index 2 in the other list is Carl's record. ListFocus takes the record from there and looks it
  // up in list 20, whose own current row plays no part.
  others.SetCurrentRowByIndex(2);
  browsertest::Pump();
  EXPECT_TRUE(Run("ListFocus { List( 20 ) Row( Others ) Column( 42 ) }"));
  EXPECT_EQ(CurrentName(), "Carl");
  const XiControl focus = Focus();
  ASSERT_TRUE(focus && focus->IsKindOf(XiCellImp::StaticClassId()));
  // Both lists have cells, so the parent's id is needed to show that the focus went to list 20.
  EXPECT_EQ(focus->GetParent()->GetId(), 20);
  others.SetCurrentRowByIndex(1);
  browsertest::Pump();
  // Without a Column the statement still moves to the record and gives true.
  EXPECT_TRUE(Run("ListFocus { List( 20 ) Row( Others ) }"));
  EXPECT_EQ(CurrentName(), "Blaise");
  EXPECT_EQ(Reported() + ActionReported(), "");
}

TEST_F(XiBrActionListSortTest, ListFocusReportsIdsOfNoColumnAndFindsNothingOnceTheWindowIsGone) {
  OpenCustomers();
  // 30 is the id of a field and 77 of nothing; neither is a column. As constants they are already
  // reported before the run, hence the two read errors.
  EXPECT_FALSE(Run("ListFocus { List( 20 ) Row( Others ) Column( 30 ) }"));
  EXPECT_FALSE(Run("ListFocus { List( 20 ) Row( Others ) Column( 77 ) }"));
  ASSERT_EQ(ReadErrors().size(), 2u) << Reported();
  // An id from a variable is known only at the run, so this statement adds an action error but no
  // read error.
  AddVariable("column", XiValue::InitFromLong(30));
  EXPECT_FALSE(Run("ListFocus { List( 20 ) Row( Others ) Column( column ) }"));
  // One from each of the three runs: the constant ids are reported again when executed.
  EXPECT_EQ(ActionErrors().size(), 3u) << "each run looks the id up again: " << ActionReported();

  // Made and bound while the window is open, then run after it has closed and the fixture's handle
  // is cleared.
  const XiResAction focus = Make("ListFocus { List( 20 ) Row( Others ) }");
  ASSERT_TRUE(window_->Close(true));
  browsertest::Pump();
  window_.Clear();
  XiBrContextImp& context = *application_->GetContext();
  EXPECT_FALSE(RunMade(focus, &context)) << "the closed window's list is not reached";
}

TEST_F(XiBrActionListSortTest, ListFocusReportsARowWithoutATableForAListOverATable) {
  OpenCustomers();
  auto& others = static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(21));
  const XiDbRowGroup othersRows = others.GetRowGroup();
  // The copy below dereferences the main row, so the test stops here if the other list has none.
  ASSERT_TRUE(othersRows && othersRows->GetMainRow());
  // A record copied out of its table: the row has no table of its own.
  Context().AddAccessRowEntry(XiDbAccessRow(new XiDbAccessRowImp(XiString("Loose"), *othersRows->GetMainRow())),
                              XiDbView(), false, XiDbClient());
  (void)Make("ListFocus { List( 20 ) Row( Loose ) }");
  ASSERT_EQ(ReadErrors().size(), 1u) << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("3028"), std::string::npos) << "message 3028: " << Reported();
}

// Opens its own list instead of the customers' view, since it needs a field column with a heading,
// one without and a column of an expression. "Who" must give way to the field's name, while 6 * 7
// names no field and "Sum" stays.
TEST_F(XiBrActionListSortTest, DebugHeadingsNameTheFieldOfEachColumnThatShowsOne) {
  Insert(1, "Ada", "London");
  Open("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Name ) Text( \"Who\" ) } "
       "Column { Id( 42 ) Value( Customers.City ) } Column { Id( 43 ) Value( 6 * 7 ) Text( \"Sum\" ) }");
  Run("DebugHeadings( 20 )");
  // Finds the heading through the list by the column's id, and reads it afresh at each call.
  auto heading = [this](int32_t id) { return std::string(List().FindControl(id)->GetText().GetText()); };
  EXPECT_EQ(heading(41), "Customers.Name");
  EXPECT_EQ(heading(42), "Customers.City");
  EXPECT_EQ(heading(43), "Sum") << "a column of an expression keeps its heading";
  Run("DebugHeadings( 30 )");
  ASSERT_EQ(ReadErrors().size(), 1u) << "a field is no list: " << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101);
}

} // namespace XiBrActionListSortTest
