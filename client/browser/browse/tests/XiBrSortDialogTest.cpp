// The sort dialog in real windows over the file database: the sort list offers
// the columns of the opener's view by heading, the chosen ones with their
// descending flags become the view's sort order through the Sort action, and a
// dialog without a view to sort, or without a sort list, changes nothing.
#include "client/browser/browse/tests/BrowseTestSupport.h"
#include "client/browser/controls/XiBrButton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xibrsortdialogtest {

namespace {

using browsetest::Rows;

// The two lists get their rows through the record names Available and Chosen, and the one column
// in each shows the Heading field. Choose finds the add button by id 44, so that id has to stay
// the same here and there. The sort list itself has no id.
const char* const kSorter =
    "Window { Title( \"Sorter\" ) Top( 10 ) Left( 10 ) Bottom( 300 ) Right( 500 ) SortList { Sequence( Seq ) "
    "SourceList { Id( 40 ) Top( 8 ) Left( 8 ) Bottom( 150 ) Right( 200 ) RecordName( Available ) Column { Id( 41 ) "
    "Value( Available.Heading ) } } ChosenList { Id( 42 ) Top( 8 ) Left( 220 ) Bottom( 150 ) Right( 420 ) "
    "RecordName( Chosen ) Column { Id( 43 ) Value( Chosen.Heading ) } } AddButton { Id( 44 ) Top( 160 ) Left( 8 ) "
    "Bottom( 180 ) Right( 80 ) } RemoveButton { Id( 45 ) Top( 160 ) Left( 100 ) Bottom( 180 ) Right( 180 ) } } }";

class XiBrSortDialogTest : public browsetest::BrowseTest {
protected:
  // Fills window_ and sort_, which the other helpers and the tests read, so it has to come before
  // them. It returns void because the ASSERT macros can only be used in a function that returns
  // nothing.
  void OpenSorter() {
    project_->Add("Sorter", kSorter);
    // The filter People gives the dialog a view to sort; without it the window does not open, as
    // ADialogWithoutAViewIsAFaultOfItsResource shows.
    ASSERT_TRUE(Run("OpenWindow { Name( Sorter ) Filter( People ) }")) << Reported() << Shown();
    window_ = OpenWindowNamed("Sorter");
    ASSERT_NE(window_, nullptr);
    std::vector<XiControl> tree;
    window_->BrInterface().CollectTree(tree);
    // The sort list is found by its class because the resource gives it no id to look up.
    for (const XiControl& control : tree)
      if (control->IsKindOf(XiBrSortListImp::StaticClassId()))
        sort_ = static_cast<XiBrSortListImp*>(control.Get());
    ASSERT_NE(sort_, nullptr);
    ASSERT_NE(sort_->GetSourceList(), nullptr);
  }
  //! The headings the list shows, through its navigation.
  static Rows Headings(const XiBrListImp& list) {
    Rows rows;
    XiDbRowGroup position, next;
    for (bool found = list.FirstPosition(position); found; found = list.NextPosition(next, position)) {
      rows.push_back(position->GetMainRow()->FindColumn(XiString("Heading"))->GetValue().AsString().GetText());
      // The row just found becomes the current position, and the old handle is reused as the
      // output of the next step.
      std::swap(position, next);
    }
    return rows;
  }
  // The row counts from zero in the source list as it stands at the call. With City, Id and Name
  // offered, 2 picks Name; City is then still at 0, whether or not Name has left the list.
  void Choose(int32_t row) {
    browsertest::Pump();
    sort_->GetSourceList()->SetCurrentRowByIndex(row);
    const XiControl button = window_->GetInterface()->FindControl(44);
    ASSERT_TRUE(button);
    // The click handler is called directly with the button as its own sender, so the test needs no
    // mouse input.
    button->OnButton(button);
    browsertest::Pump();
  }
  //! The chosen column of the heading becomes descending in "Selection".
  void SetDescending(const char* heading) {
    XiDbTableImp& selection = *sort_->GetChosenTable();
    const XiDbRowGroup group(new XiDbRowGroupImp(selection));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    // The range is given an empty expression, and the loop below picks the row by its heading.
    const XiDbRange range = selection.MakeRange(*arguments);
    const XiDbRow old = XiDbRowImp::MakeForTable(selection);
    for (bool found = range->First(*old); found; found = range->Next(*old)) {
      if (old->FindColumn(XiString("Heading"))->GetValue().AsString() != XiString(heading))
        continue;
      // UpdateRow is given the row as it was and the row as it shall become, so the flag is set in
      // a copy; written into the old row, it would leave nothing to tell the two apart.
      const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*old);
      changed->FindColumn(XiString("Descending"))->GetValue()->CopyFrom(*XiValue::InitFromBool(1));
      ASSERT_TRUE(selection.UpdateRow(*old, *changed));
      return;
    }
    // Reached when the loop ends without a match, so a heading that was not chosen fails the test
    // instead of leaving the order ascending unnoticed.
    FAIL() << "no chosen column " << heading;
  }
  // Writes the sort order as column indexes, each followed by + for ascending or - for descending:
  // column 1 ascending and then column 2 descending gives "1+ 2-". A view without a sort order
  // gives an empty text.
  static std::string Order(const XiDbView& view) {
    std::string text;
    const XiDbSortOrder& order = view->GetSortOrderRef();
    for (int32_t index = 0; order && index < order->ColumnCount(); ++index)
      text += (index ? " " : "") + std::to_string(order->ColumnAt(index)->GetPosition()->GetColumnIndex()) +
              (order->ColumnAt(index)->IsDescending() ? "-" : "+");
    return text;
  }

  XiBrWindowImp* window_ = nullptr;
  XiBrSortListImp* sort_ = nullptr;
};

// The headings are expected in alphabetical order, not in column order: the sort orders expected
// further down number Id 0, Name 1 and City 2.
TEST_F(XiBrSortDialogTest, TheSourceOffersTheViewsColumnsByHeading) {
  OpenSorter();
  EXPECT_EQ(Headings(*sort_->GetSourceList()), (Rows{"City", "Id", "Name"}));
  EXPECT_EQ(sort_->GetSourceTable()->GetName(), XiString("Source"));
  EXPECT_EQ(sort_->GetChosenTable()->GetName(), XiString("Selection"));
  // The pointers are compared, so the name has to lead to the same table object and not to an
  // equal copy.
  EXPECT_EQ(window_->BrInterface().GetContext().FindTable(XiString("Selection"), nullptr).Get(),
            sort_->GetChosenTable().Get()) << "scripts reach the tables by name";
}

TEST_F(XiBrSortDialogTest, TheChosenColumnsInTheirOrderSortTheView) {
  OpenSorter();
  Choose(2); // Name
  Choose(0); // City
  // This has to follow both choices, since the helper looks for the heading among the chosen
  // columns.
  SetDescending("City");
  EXPECT_TRUE(Run(Bound("Sort { }", window_->GetContext()), window_->GetContext()));
  // Name was chosen first and gives 1+, City second and turned descending gives 2-, and the key
  // column Id follows as 0+.
  EXPECT_EQ(Order(people_), "1+ 2- 0+") << "the view keeps its order unique by its key";
}

TEST_F(XiBrSortDialogTest, NothingChosenSortsByNothing) {
  OpenSorter();
  // An empty choice is a valid one: the action succeeds and still gives the view an order.
  EXPECT_TRUE(Run(Bound("Sort { }", window_->GetContext()), window_->GetContext()));
  EXPECT_EQ(Order(people_), "0+") << "the key alone, which the view adds";
}

TEST_F(XiBrSortDialogTest, ADialogWithoutAViewIsAFaultOfItsResource) {
  project_->Add("Sorter", kSorter);
  // The resource is the one OpenSorter uses and only the filter is left out, so the failure comes
  // from the missing view.
  EXPECT_FALSE(Run("OpenWindow { Name( Sorter ) }"));
  EXPECT_NE(Reported().find("Could not find view in parent window to sort."), std::string::npos) << Reported();
}

TEST_F(XiBrSortDialogTest, SortOutsideASortDialogChangesNothing) {
  EXPECT_FALSE(Run("Sort { }")) << "no window";
  project_->Add("Plain", "Window { Title( \"Plain\" ) }");
  ASSERT_TRUE(Run("OpenWindow { Name( Plain ) Filter( People ) }"));
  XiBrWindowImp* plain = OpenWindowNamed("Plain");
  ASSERT_NE(plain, nullptr);
  // This window has a view, unlike the call above that has no window at all, so here the missing
  // sort list alone makes the action fail.
  EXPECT_FALSE(Run(Bound("Sort { }", plain->GetContext()), plain->GetContext())) << "no sort list";
  // The order stays null, which differs from the "0+" that a successful sort with nothing chosen
  // leaves behind.
  EXPECT_FALSE(people_->GetSortOrderRef());
}

} // namespace

} // namespace xibrsortdialogtest
