// The browse-window actions and the two lists of the window they open, over
// the file database: the result columns the names choose (shown, hidden and
// joined access rows), the sort order, the data source found as a view or a
// record source or not at all, and a real window whose result table shows the
// working view under the condition and whose column list describes the
// result columns.
#include "client/browser/browse/tests/BrowseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace xibrbrowsewindowtest {

namespace {

using browsetest::BrowseTest;
using browsetest::Rows;

class XiBrBrowseWindowTest : public BrowseTest {};

//! The names a BrowserWindow action gives and the result column positions they make.
struct ColumnCase {
  const char* name;
  const char* entries;
  // Written as access row, dot, column, both counted from 0 and in result order: "0.1" is Name of
  // Customers and "1.2" is Total of Orders.
  const char* positions;
  const char* reported; //!< a message number reported, or "" for none
};

// The main table's columns come before those of a listed table, whatever the order of the Show
// entries: Orders.Total named before Name still gives "0.1 1.2". A table with no shown column of
// its own follows whole. Hide takes away one occurrence, the first: Name, City, Name without its
// first Name leaves "0.2 0.1".
const ColumnCase kColumnCases[] = {
    {"NoNamesShowTheMainTable", "", "0.0 0.1 0.2", ""},
    {"ShownColumnsInTheirOrder", "Show( Name ) Show( Id )", "0.1 0.0", ""},
    {"JoinedColumnsOfAnUnlistedTableAreNotShown", "Show( Orders.Total )", "0.0 0.1 0.2", ""},
    {"AListedTableWithoutShownColumnsFollowsWhole", "Table( Orders )", "0.0 0.1 0.2 1.0 1.1 1.2", ""},
    {"AListedTableShowsItsNamedColumns", "Table( Orders ) Show( Orders.Total ) Show( Name )", "0.1 1.2", ""},
    {"AColumnNamedTwiceShowsTwice", "Show( City ) Show( City )", "0.2 0.2", ""},
    {"AHiddenColumnLosesItsFirstOccurrence", "Show( Name ) Show( City ) Show( Name ) Hide( Name )", "0.2 0.1", ""},
    {"HiddenFromTheWholeTable", "Hide( Id )", "0.1 0.2", ""},
    {"AnUnknownColumnIsLeftOut", "Show( Nope ) Show( Name )", "0.1", "2028 Nope Customers"},
    {"AnUnknownTableIsLeftOut", "Table( Nowhere )", "0.0 0.1 0.2", "2115 Nowhere"},
};

class XiBrBrowseColumnsTest : public BrowseTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(XiBrBrowseColumnsTest, TheNamesChooseTheResultColumns) {
  const XiResAction action =
      Bound(std::string("BrowserWindow { Name( Browse ) Source( Clients ) ") + GetParam().entries + " }");
  ASSERT_TRUE(action);
  const auto& browse = static_cast<const XiBrActionBrowserWindowImp&>(*action);
  EXPECT_EQ(Positions(browse), GetParam().positions);
  const std::string reported = Reported();
  if (*GetParam().reported) {
    EXPECT_NE(reported.find(std::string("101 ")), std::string::npos) << reported;
    EXPECT_NE(reported.find(GetParam().reported), std::string::npos) << reported;
  } else {
    // A case without a message has to report nothing at all. This covers the joined column of an
    // unlisted table, which is left out silently.
    EXPECT_EQ(reported, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Browse, XiBrBrowseColumnsTest, ::testing::ValuesIn(kColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrBrowseWindowTest, TheSortOrderKeepsTheFirstDirectionOfAColumn) {
  // Four entries leave two columns. Name ascending comes first and beats the later Descending(
  // Name ), City descending follows, and Nope is no column of Customers and is skipped. Index 1 is
  // Name and index 2 is City.
  const XiResAction action = Bound("BrowserWindow { Name( Browse ) Source( Clients ) Sort { Ascending( Name ) "
                                   "Descending( City ) Descending( Name ) Ascending( Nope ) } }");
  const auto& browse = static_cast<const XiBrActionBrowserWindowImp&>(*action);
  const XiDbSortOrder& order = browse.GetSortOrder();
  ASSERT_TRUE(order);
  ASSERT_EQ(order->ColumnCount(), 2);
  EXPECT_EQ(order->ColumnAt(0)->GetPosition()->GetColumnIndex(), 1);
  EXPECT_FALSE(order->ColumnAt(0)->IsDescending());
  EXPECT_EQ(order->ColumnAt(1)->GetPosition()->GetColumnIndex(), 2);
  EXPECT_TRUE(order->ColumnAt(1)->IsDescending());
  EXPECT_NE(Reported().find("2028 Nope"), std::string::npos) << Reported();
}

TEST_F(XiBrBrowseWindowTest, AStrayChildOfTheSortOrderIsReportedAndTheRestRead) {
  const XiResAction action =
      Bound("BrowserWindow { Name( Browse ) Source( Clients ) Sort { Stray( X ) Descending( Id ) } }");
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
  const XiDbSortOrder& order = static_cast<const XiBrActionBrowserWindowImp&>(*action).GetSortOrder();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->ColumnCount(), 1);
}

TEST_F(XiBrBrowseWindowTest, AnUnknownSourceIsReportedAndOpensNoWindow) {
  // The window resource exists, so the source is the one thing that can keep the action from
  // opening a window. Binding still returns an action, and its failure shows when it runs.
  project_->Add("Browse", "Window { Title( \"Browse\" ) }");
  const XiResAction action = Bound("BrowserWindow { Name( Browse ) Source( Nobody ) }");
  EXPECT_NE(Reported().find("101 "), std::string::npos);
  EXPECT_NE(Reported().find("2029 Nobody"), std::string::npos) << Reported();
  EXPECT_FALSE(Run(action, *application_->GetContext())) << "nothing to show";
  EXPECT_EQ(OpenWindowNamed("Browse"), nullptr);
}

TEST_F(XiBrBrowseWindowTest, ARecordSourceBecomesAViewOfItsOwn) {
  // Customers is here the name of a declared row group and not of a view, so binding has to make
  // the view itself.
  const XiDbRowGroup group(new XiDbRowGroupImp(*customers_));
  application_->GetContext()->DeclareVariable(group, XiDbView(), nullptr, XiError(), XiResAction());
  const XiResAction action = Bound("BrowserWindow { Name( Browse ) Source( Customers ) }");
  const auto& browse = static_cast<const XiBrActionBrowserWindowImp&>(*action);
  ASSERT_TRUE(browse.GetBoundView());
  EXPECT_NE(browse.GetBoundView()->GetRowGroup().Get(), group.Get()) << "a copy of the record source";
  EXPECT_EQ(Positions(browse), "0.0 0.1 0.2");
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrBrowseWindowTest, ABrowserWindowWithoutWindowNameIsRefusedWhileReadingASearchWindowIsNot) {
  (void)ReadStatement("BrowserWindow { Source( Clients ) }");
  EXPECT_NE(Reported().find("3288"), std::string::npos) << Reported();
  // Messages pile up over the reads, so the count before the second read is kept and compared,
  // instead of expecting an empty list.
  const size_t before = ReadErrors().size();
  (void)ReadStatement("SearchWindow { Source( Clients ) }");
  EXPECT_EQ(ReadErrors().size(), before);
}

TEST_F(XiBrBrowseWindowTest, ACloneCopiesTheEntriesUnbound) {
  const XiResAction action =
      Bound("BrowserWindow { Name( Browse ) Source( Clients ) Show( Name ) WidthFactor( 0.5 ) }");
  // Cloning copies what was read and not what binding worked out: the width factor is there at
  // once, while the view and the columns are missing until the copy is bound itself. Show( Name )
  // then gives "0.1" again.
  const XiResAction copy = action->Clone();
  const auto& clone = static_cast<const XiBrActionBrowserWindowImp&>(*copy);
  EXPECT_EQ(clone.GetColumnCount(), 0);
  EXPECT_FALSE(clone.GetBoundView());
  EXPECT_DOUBLE_EQ(clone.GetWidthFactor(), 0.5);
  copy->Bind(*application_->GetContext());
  EXPECT_EQ(Positions(clone), "0.1");
}

TEST_F(XiBrBrowseWindowTest, FinishingTheColumnsCutsTheirWidthsAndNamesTheLastLockedColumnById) {
  const XiHandle<XiBrBrowserListImp> list(new XiBrBrowserListImp(XiHandle<XiImp>()));
  for (const int32_t id : {10, 11, 12}) {
    const XiHandle<XiBrColumnImp> column(new XiBrColumnImp());
    column->SetId(id);
    column->SetPixelWidth(250);
    list->AddControl(XiControl(column.Get()));
  }
  ASSERT_EQ(list->ChildCount(), 3);
  // The false says that 2 is a count of locked columns and not an id. FinishColumns turns it into
  // the id of the second column, 11, and marks it as an id, so that the second call does not take
  // 11 for a count in a list of three.
  list->SetColumnReference(2, false);
  list->FinishColumns();
  EXPECT_EQ(list->GetColumnWidthLimit(), XiBrBrowserListImp::kDefaultWidthLimit);
  EXPECT_EQ(list->GetColumnReference(), 11) << "two locked columns: the second is the last of them";
  EXPECT_TRUE(list->ColumnReferenceIsId());
  EXPECT_EQ(list->GetLockedColumnCount(), 2);
  list->FinishColumns();
  EXPECT_EQ(list->GetColumnReference(), 11) << "an id stays";
}

// ---- the opened window

class XiBrBrowseWindowOpenTest : public BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // The tests start with a resource that has the result list 30 and the column list 31. A test
    // that needs other lists adds its own under the name Browse before it opens the window.
    project_->Add("Browse", browsetest::kBrowseWindow);
  }
  XiBrWindowImp* Open(const std::string& entries, const char* source = "Clients") {
    EXPECT_TRUE(Run(std::string("BrowserWindow { Name( Browse ) Source( ") + source + " ) " + entries + " }"));
    return OpenWindowNamed("Browse");
  }
  static Rows ShownRows(XiBrListImp& list) {
    Rows rows;
    XiDbRowGroup position, next;
    // On the first pass next is still empty; after the swap it holds the record just shown, and
    // the step fills the other group. A list that shows nothing ends the loop before its body and
    // gives no rows. Column 1 is the customer's name.
    for (bool found = list.FirstPosition(position); found; found = list.NextPosition(next, position)) {
      rows.push_back(position->GetMainRow()->ColumnAt(1)->GetValue().AsString().GetText());
      std::swap(position, next); // the step reads from the record shown and writes into the other
    }
    return rows;
  }
};

TEST_F(XiBrBrowseWindowOpenTest, TheResultTableShowsNoRowUntilAFilterThenObeysTheCondition) {
  XiBrWindowImp* window = Open("Condition( Customers.Id > 1 ) Sort { Descending( Name ) }", "People");
  ASSERT_NE(window, nullptr) << Reported();
  EXPECT_EQ(Shown(), "");
  auto* result = ControlOf<XiBrBrowserListImp>(window, 30);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->ColumnDefinitionCount(), 3);
  for (int32_t index = 0; index < 3; ++index) {
    EXPECT_EQ(result->ColumnDefinitionAt(index).GetId(), 10 + index);
    EXPECT_TRUE(result->ColumnDefinitionAt(index).IsReadOnly());
  }
  EXPECT_EQ(result->ColumnDefinitionAt(1).GetHeading(), XiString("Name"));
  EXPECT_TRUE(result->GetCondition());
  EXPECT_EQ(ShownRows(*result), Rows{}) << "a fresh result table admits no row";
  // The empty filter lets rows in, still held to the condition: ids 2 and 3 pass Id > 1, Ann with
  // id 1 does not, and descending names put Cid before Bob.
  result->SetFilter(XiExpr());
  EXPECT_EQ(ShownRows(*result), (Rows{"Cid", "Bob"})) << "the condition alone, in the action's order";
  EXPECT_NE(result->GetView().Get(), clients_.Get()) << "a working view of its own";
}

TEST_F(XiBrBrowseWindowOpenTest, EveryWindowGetsAWorkingViewOfItsOwn) {
  XiBrWindowImp* first = Open("");
  ASSERT_NE(first, nullptr);
  // The handle keeps the first view alive, so its address cannot be reused for the second view and
  // the comparison by pointer stays meaningful.
  const XiDbView firstView = ControlOf<XiBrBrowserListImp>(first, 30)->GetView();
  EXPECT_TRUE(Run("BrowserWindow { Name( Browse ) Source( Clients ) }"));
  XiBrWindowImp* second = OpenWindowNamed("Browse");
  ASSERT_NE(second, first);
  EXPECT_NE(ControlOf<XiBrBrowserListImp>(second, 30)->GetView().Get(), firstView.Get());
}

//! The width factor and the limit, and the width a column of a five-letter heading gets.
struct WidthCase {
  const char* name;
  const char* entries;
  const char* window;
  int32_t width;
};

class XiBrBrowseWidthTest : public XiBrBrowseWindowOpenTest, public ::testing::WithParamInterface<WidthCase> {};

// Reads the width from the XI column structure itself. The cast is not checked at run time, so the
// definition has to be that of a column.
int32_t PixelWidth(XiBrColumnImp& column) {
  const auto* settings = static_cast<const XI_COLUMN_DEF*>(column.GetDefinition()->v);
  return settings->pixel_width;
}

TEST_P(XiBrBrowseWidthTest, TheWidthFollowsTheFactorAndTheLimit) {
  // A Long field of display width 3 or less: the five-letter heading "Total" decides 40 pixels.
  project_->Add("Browse", std::string("Window { Title( \"Browse\" ) BrowserList { Id( 30 ) Top( 8 ) Left( 8 ) "
                                      "Bottom( 200 ) Right( 500 ) ") +
                              GetParam().window + " } }");
  XiBrWindowImp* window = Open(std::string("Table( Orders ) Show( Orders.Total ) ") + GetParam().entries);
  ASSERT_NE(window, nullptr) << Reported();
  auto* result = ControlOf<XiBrBrowserListImp>(window, 30);
  ASSERT_NE(result, nullptr);
  // Naming just a column of Orders leaves Customers whole, so its three columns come first and
  // Total is the fourth, at index 3.
  ASSERT_EQ(result->ColumnDefinitionCount(), 4);
  XiBrColumnImp& total = result->ColumnDefinitionAt(3);
  EXPECT_EQ(total.GetHeading(), XiString("Total"));
  EXPECT_EQ(PixelWidth(total), GetParam().width);
}

const WidthCase kWidthCases[] = {
    {"FactorOne", "", "", 88},
    {"FactorOneAndAHalf", "WidthFactor( 1.5 )", "", 132},
    {"FactorAHalf", "WidthFactor( 0.5 )", "", 44},
    {"CutToTheLimit", "WidthFactor( 3 )", "WidthLimit( 100 )", 100},
    {"TheDefaultLimit", "WidthFactor( 5 )", "", 200},
};

INSTANTIATE_TEST_SUITE_P(Browse, XiBrBrowseWidthTest, ::testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrBrowseWindowOpenTest, TheColumnListDescribesTheResultColumns) {
  XiBrWindowImp* window = Open("Table( Orders ) Show( Name ) Show( Orders.Total )");
  ASSERT_NE(window, nullptr) << Reported();
  auto* columns = ControlOf<XiBrBrowserColumnListImp>(window, 31);
  ASSERT_NE(columns, nullptr);
  const XiDbTable table(columns->GetView()->GetRowGroup()->GetMainTable());
  EXPECT_EQ(table->GetName(), XiString("BrowseColumns"));
  // A record holds the access row, the column's index in it, the name, the id of the matching
  // column in the result list, and the value, which is null until a fill. A joined column has its
  // table's name in front, a column of the main table does not.
  EXPECT_EQ(listtest::Records(table), (Rows{"0/1/Name/10/null", "1/2/Orders.Total/11/null"}));
}

TEST_F(XiBrBrowseWindowOpenTest, BrowseListsOfAWindowOpenedOtherwiseAreAFaultOfItsResource) {
  // The same resource opens through BrowserWindow, so the fault lies in the way of opening: here
  // no browse action stands behind the two lists.
  EXPECT_FALSE(Run("OpenWindow { Name( Browse ) }")) << "a resource that reports does not open";
  EXPECT_NE(Reported().find("3037"), std::string::npos) << Reported();
}

TEST_F(XiBrBrowseWindowOpenTest, ASearchWindowNamesAListOfTheCallingWindow) {
  project_->Add("Caller", "Window { Title( \"Caller\" ) List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 200 ) "
                          "Right( 300 ) Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) } } }");
  ASSERT_TRUE(Run("OpenWindow { Name( Caller ) }")) << Reported();
  XiBrWindowImp* caller = OpenWindowNamed("Caller");
  ASSERT_NE(caller, nullptr);
  // Bound in the caller's context, since 20 is the id of a list in that window. The window it
  // opens then points back at that very control.
  const XiResAction search = Bound("SearchWindow { Name( Browse ) Source( Clients ) List( 20 ) }", caller->GetContext());
  EXPECT_TRUE(Run(search, caller->GetContext()));
  XiBrWindowImp* browse = OpenWindowNamed("Browse");
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->BrInterface().GetTargetList(), caller->GetInterface()->FindControl(20).Get());
  (void)Bound("SearchWindow { Name( Browse ) Source( Clients ) List( 99 ) }", caller->GetContext());
  EXPECT_NE(Reported().find("3017 99"), std::string::npos) << Reported();
}

} // namespace

} // namespace xibrbrowsewindowtest
