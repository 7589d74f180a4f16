// Sorting by a column's heading: clicks on the heading through the host sort
// the list ascending and then alternating (with a descending image), the
// heading shows its state, the clicked column goes into the list's target and
// the heading actions may take the click back; the column's sort key against
// a sort order.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinFocus.h"
#include "script/XiResScriptVariable.h"
#include "xi/XiListCalls.h"

#include <QTest>

namespace XiBrColumnSortTest {

namespace {

using listtest::Rows;
using State = XiBrColumnImp::SortState;

// Clicks travel through the host's input widget, while the outcome is read back from the rows and
// the column's state, so these tests cover the whole path from mouse event to sorted list.
class ColumnSortTest : public listtest::ListTest {
protected:
  void SetUp() override {
    // The base set-up comes first, because the next statement already uses the application's
    // context.
    ListTest::SetUp();
    // The list's clicked-column target.
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Clicked"), XiValue::InitFromLong(-1))), true));
  }
  // The key order Carl, Ada, Blaise is neither ascending nor descending by name, so unsorted,
  // ascending and descending lists give three different strings. Two customers share Aachen, which
  // leaves a tie when sorting by city.
  void Fill() {
    Insert(1, "Carl", "Aachen");
    Insert(2, "Ada", "Berlin");
    Insert(3, "Blaise", "Aachen");
  }
  // Finds the shown column among the list's children. The id must name a column, since the cast
  // does not check the kind.
  XiBrColumnImp& Column(int32_t id) const {
    const XiControl column = List().FindChildById(id);
    EXPECT_TRUE(column);
    return static_cast<XiBrColumnImp&>(*column);
  }
  //! A press and release on the middle of the column's heading.
  void ClickHeading(int32_t id) {
    XinRect heading{};
    // The rectangle is asked for at each click, so the click lands on the heading wherever the
    // layout has put it.
    xi_column_heading_rect(Column(id).GetXiObject(), &heading);
    QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    const QPoint centre((heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2);
    QTest::mousePress(input, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(input, Qt::LeftButton, {}, centre);
    // Work that the click left pending is done before the caller reads names and states.
    browsertest::Pump();
  }
  // Keeps the text before the first bar of each row and ends each name with a blank: "Ada|Berlin"
  // gives "Ada ". A row of a single column has no bar, so find gives npos and substr keeps the
  // whole text.
  std::string Names() const {
    std::string names;
    for (const std::string& row : Shown())
      names += row.substr(0, row.find('|')) + " ";
    return names;
  }
};

// The descending image is what lets the second click turn the order round. The third click returns
// to ascending, not to the key order the list opened with.
TEST_F(ColumnSortTest, ClicksOnTheHeadingSortAscendingThenDescendingThenAscending) {
  Fill();
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) DescendingIcon( 7 ) }");
  EXPECT_EQ(Names(), "Carl Ada Blaise ");
  ClickHeading(21);
  EXPECT_EQ(Names(), "Ada Blaise Carl ");
  EXPECT_EQ(Column(21).GetSortState(), State::Ascending);
  ClickHeading(21);
  EXPECT_EQ(Names(), "Carl Blaise Ada ");
  EXPECT_EQ(Column(21).GetSortState(), State::Descending);
  ClickHeading(21);
  EXPECT_EQ(Names(), "Ada Blaise Carl ");
  EXPECT_EQ(Column(21).GetSortState(), State::Ascending);
}

// Two clicks tell the cases apart: a column that alternated would end with "Carl Blaise Ada ",
// while this one stays ascending.
TEST_F(ColumnSortTest, WithoutADescendingImageTheColumnSortsAscendingOnce) {
  Fill();
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) }");
  ClickHeading(21);
  ClickHeading(21);
  EXPECT_EQ(Names(), "Ada Blaise Carl ");
  EXPECT_EQ(Column(21).GetSortState(), State::Ascending);
}

TEST_F(ColumnSortTest, AnExpressionColumnWithoutSortFieldsDoesNotSortButRunsItsHeadingActions) {
  Fill();
  Open("Table( Shop.Customers ) ClickedColumn( Clicked ) "
       "Column { Id( 22 ) Value( \"x\" ) Text( \"A constant\" ) Sortable( TRUE ) HeadingActions { Status( 0 ) } } "
       "Column { Id( 21 ) Value( Customers.Name ) }");
  ClickHeading(22);
  // Three equal cells look the same in any order, so it is the sort state checked next that shows
  // no sort took place.
  EXPECT_EQ(Names(), "x x x ");
  EXPECT_EQ(Column(22).GetSortState(), State::Unsorted);
  // The handles are compared by address: the target must name the very object that FindColumnById
  // returns.
  EXPECT_EQ(List().GetClickedColumn().Get(), List().FindColumnById(22).Get());

}

TEST_F(ColumnSortTest, HeadingActionsThatAbortPutTheClickedColumnBack) {
  Fill();
  Open("Table( Shop.Customers ) ClickedColumn( Clicked ) Column { Id( 21 ) Value( Customers.Name ) } "
       "Column { Id( 22 ) Value( Customers.City ) HeadingActions { Status( 3 ) } }");
  // This click gives the target a previous column, without which there would be nothing to put
  // back.
  ClickHeading(21);
  ASSERT_EQ(List().GetClickedColumn().Get(), List().FindColumnById(21).Get());
  // Calling the handler directly gives its answer, which a click through the host does not return.
  // Status 3 aborts the actions, where the status 0 of the test above lets them finish.
  EXPECT_FALSE(Column(22).OnHeadingClick(true));
  EXPECT_EQ(List().GetClickedColumn().Get(), List().FindColumnById(21).Get());
}

TEST_F(ColumnSortTest, AHeadingClickAnswersFalseForASortableColumnWithoutActionsAndNamesThePlainClickedColumn) {
  Fill();
  Open("Table( Shop.Customers ) ClickedColumn( Clicked ) "
       "Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) } Column { Id( 22 ) Value( Customers.City ) }");
  EXPECT_FALSE(Column(21).OnHeadingClick(true)) << "sortable, no heading actions";
  EXPECT_EQ(List().GetClickedColumn().Get(), nullptr) << "the sortable column stops before naming itself";
  EXPECT_TRUE(Column(22).OnHeadingClick(true)) << "not sortable, no heading actions";
  EXPECT_EQ(List().GetClickedColumn().Get(), List().FindColumnById(22).Get());
  EXPECT_TRUE(Column(22).OnHeadingClick(false));
  EXPECT_EQ(List().GetClickedColumn().Get(), nullptr) << "a click record with its first flag clear names none";
}

TEST_F(ColumnSortTest, ASortOrderMatchesAColumnOnlyWhenItBeginsWithItsSortFieldsInOrder) {
  // The column shows the name but sorts by city and then name: its explicit sort fields count, in
  // the order they are written.
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) "
       "SortField( Customers.City ) SortField( Customers.Name ) DescendingIcon( 7 ) } "
       "Column { Id( 22 ) Value( Customers.City ) }");
  const XiDbArrayPosition name = List().FindFieldPosition("Customers.Name");
  const XiDbArrayPosition city = List().FindFieldPosition("Customers.City");
  // Builds a sort order from pairs of field position and descending flag, most significant field
  // first.
  auto order = [](std::vector<std::pair<XiDbArrayPosition, bool>> columns) {
    const XiDbSortOrder made(new XiDbSortOrderImp());
    for (const auto& [position, descending] : columns)
      made->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(position, descending)));
    return made;
  };
  XiBrColumnImp& column = Column(21);
  EXPECT_TRUE(column.SyncSortIndicator(order({{city, true}, {name, true}}).Get()));
  EXPECT_EQ(column.GetSortState(), State::Descending);
  // Three orders fail to match: the right fields in the wrong order, only the first of the two
  // fields, and no order at all.
  EXPECT_FALSE(column.SyncSortIndicator(order({{name, false}, {city, false}}).Get()));
  EXPECT_FALSE(column.SyncSortIndicator(order({{city, false}}).Get()));
  EXPECT_FALSE(column.SyncSortIndicator(nullptr));
  const XiDbSortOrder both = order({{city, false}, {name, false}});
  column.AddToSortOrder(*both, true);
  EXPECT_EQ(both->ColumnCount(), 2) << "fields the order holds are not added again";
  column.ResetSortIndicator();
  EXPECT_EQ(column.GetSortState(), State::Unsorted);
  XiBrColumnImp& plain = Column(22);
  EXPECT_TRUE(plain.SyncSortIndicator(order({{city, false}}).Get())) << "a column without sort fields: its field";
  plain.ResetSortIndicator(); // not sortable: nothing changes
  EXPECT_EQ(plain.GetSortState(), State::Ascending);
}

TEST_F(ColumnSortTest, AnOrderSetByOtherMeansResetsTheHeadingsItDoesNotBeginWith) {
  Fill();
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) } "
       "Column { Id( 22 ) Value( Customers.City ) Sortable( TRUE ) }");
  ClickHeading(21);
  ASSERT_EQ(Column(21).GetSortState(), State::Ascending);
  // The order goes straight to the view, past the headings, so column 21 still shows the state its
  // click left.
  const XiDbSortOrder byCity(new XiDbSortOrderImp());
  byCity->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(List().FindFieldPosition("Customers.City"), false)));
  List().GetView()->SetSortOrder(byCity);
  // The view must have its new order before this call, which compares each heading with it.
  List().RefreshSortIndicators();
  EXPECT_EQ(Column(21).GetSortState(), State::Unsorted);
  EXPECT_EQ(Column(22).GetSortState(), State::Ascending);
}

TEST_F(ColumnSortTest, AnOpeningListShowsItsViewsOrderInTheHeadings) {
  Fill();
  // Build makes the window without opening it, which leaves room to give the view an order first.
  // Neither a click nor a call to RefreshSortIndicators follows, so the states come from opening
  // alone.
  Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
        "Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) "
        "Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) } "
        "Column { Id( 22 ) Value( Customers.City ) Sortable( TRUE ) } } }");
  const XiDbSortOrder byCity(new XiDbSortOrderImp());
  byCity->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(List().FindFieldPosition("Customers.City"), false)));
  List().GetView()->SetSortOrder(byCity);
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  EXPECT_EQ(Column(21).GetSortState(), State::Unsorted);
  EXPECT_EQ(Column(22).GetSortState(), State::Ascending);
}

TEST_F(ColumnSortTest, TheHeadingsFollowTheViewWhenItIsSortedAgain) {
  Fill();
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) DescendingIcon( 7 ) } "
       "Column { Id( 22 ) Value( Customers.City ) Sortable( TRUE ) DescendingIcon( 7 ) }");
  ClickHeading(21);
  ASSERT_EQ(Column(21).GetSortState(), State::Ascending);
  const XiDbSortOrder byCity(new XiDbSortOrderImp());
  byCity->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(List().FindFieldPosition("Customers.City"), true)));
  // Nothing refreshes the headings by hand here; pumping the events is enough for them to follow
  // the view.
  List().GetView()->SetSortOrder(byCity);
  browsertest::Pump();
  EXPECT_EQ(Column(21).GetSortState(), State::Unsorted);
  EXPECT_EQ(Column(22).GetSortState(), State::Descending);
  // Only the first name is compared: Berlin comes first in descending order, while Carl and Blaise
  // tie on Aachen and may follow in either order.
  EXPECT_EQ(Names().substr(0, 4), "Ada ") << "Berlin first";
}

} // namespace

} // namespace XiBrColumnSortTest
