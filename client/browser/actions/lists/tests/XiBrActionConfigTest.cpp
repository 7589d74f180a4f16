// ConfigList on a running list over the shop's Customers: it shows the
// columns of its entries in the order of their positions, hides one and shows
// it again, reports an id the list does not declare and keeps the fixed
// columns for a count of -1; the window is laid out once for all the columns
// an action changes.
#include "client/browser/actions/lists/XiBrActionConfig.h"

#include "client/browser/lists/tests/ListTestSupport.h"
#include "framework/app/XiInterface.h"
#include "framework/controls/XiBox.h"

namespace XiBrActionConfigTest {

using listtest::Rows;

// The grammar for the test texts, built on the first call and shared by the tests after it. The
// ids come from the action's own constants; the words, such as "Fixed", are the spelling used in
// these texts.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty list = composite(top, "ConfigList", XiBrActionConfigListImp::kId);
    value(list, "List", XiBrListArgument::kListId, XiResKind::Short);
    value(list, "Fixed", XiBrActionConfigListImp::kFixedColumnsId, XiResKind::Expression);
    value(list, "RemoveAll", XiBrActionConfigListImp::kRemoveAllId, XiResKind::Bool);
    const XiResCompositeProperty entry = composite(list, "Column", XiBrConfigListColumn::kEntryId);
    value(entry, "Id", XiBrConfigListColumn::kColumnId, XiResKind::Expression);
    value(entry, "Width", XiBrConfigListColumn::kWidthId, XiResKind::Short);
    value(entry, "Hide", XiBrConfigListColumn::kHideId, XiResKind::Expression);
    value(entry, "Position", XiBrConfigListColumn::kPositionId, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! The customers' list of Name (41), City (42) and Id (43), sortable by name and city.
constexpr const char* kCustomersList = "Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Name ) Sortable( TRUE ) } "
                                       "Column { Id( 42 ) Value( Customers.City ) Sortable( TRUE ) } "
                                       "Column { Id( 43 ) Value( Customers.Id ) }";

//! An empty box of the window that counts the window's layouts (each sizes the window's boxes).
class CountingBoxImp : public XiBoxImp {
public:
  CountingBoxImp() : XiBoxImp(0, false) {}
  void CalcSize(const XiHandle<XiWindowImp>& reference) override {
    // Counts, then lets the base class do its sizing, so the probe takes part in the layout like
    // any other box.
    ++sized;
    XiBoxImp::CalcSize(reference);
  }
  int sized = 0;
};

// Each test opens a list, runs one or more ConfigList texts against it through Run and compares
// the shown rows, whose cells are joined by "|" in column order.
class XiBrActionConfigTest : public listtest::ListTest {
protected:
  //! The customers' list of Name (41), City (42) and Id (43), sortable by name and city.
  void OpenCustomers() {
    Insert(1, "Bob", "Zug");
    Insert(2, "Ann", "Bern");
    Insert(3, "Cy", "Thun");
    Open(kCustomersList);
  }
  // Takes one action from its text through making, binding and executing, then pumps events so
  // that work the action left pending is done before the test looks. The return value is the
  // action's Boolean result, which starts as false.
  bool Run(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    const XiResVariableContext scope(&context);
    const XiResAction action = XiBrActionConfigListImp::Make(*reader_, scope);
    EXPECT_TRUE(action) << text;
    // EXPECT_TRUE records a failure but goes on, so this check keeps a null action from being
    // dereferenced.
    if (!action)
      return false;
    action->Bind(context);
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
};

// The entries are written in the order 41, 43, 42 with positions 2, 0, 1. Sorted by position they
// give Id, City, Name, hence "1|Zug|Bob"; taken in written order they would give "Bob|1|Zug".
TEST_F(XiBrActionConfigTest, ConfigListShowsItsColumnsInTheOrderOfTheirPositions) {
  OpenCustomers();
  Run("ConfigList { List( 20 ) RemoveAll( TRUE ) Column { Id( 41 ) Position( 2 ) } Column { Id( 43 ) Position( 0 ) } "
      "Column { Id( 42 ) Position( 1 ) } }");
  EXPECT_EQ(Shown(), (Rows{"1|Zug|Bob", "2|Bern|Ann", "3|Thun|Cy"}));
  EXPECT_EQ(ActionReported(), "");
}

TEST_F(XiBrActionConfigTest, TheWindowIsLaidOutOnceForAllItsColumnChanges) {
  // The window sizes the boxes among its controls when it is laid out (process-wide, so set back after).
  struct BoxClass {
    BoxClass() { XiInterfaceSetBoxClass(XiBoxImp::StaticClassId()); }
    // Resetting in the destructor also covers the early return of a failed ASSERT_TRUE, after
    // which later tests would otherwise run with this box class.
    ~BoxClass() { XiInterfaceSetBoxClass(XiClassId()); }
  } boxClass;
  Insert(1, "Bob", "Zug");
  Insert(2, "Ann", "Bern");
  Insert(3, "Cy", "Thun");
  // Written out here instead of calling OpenCustomers, because the probe has to be added after the
  // window is built and before it opens.
  Build(std::string("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) "
                    "Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) ") +
        kCustomersList + " } }");
  const XiHandle<CountingBoxImp> probe(new CountingBoxImp);
  window_->GetInterface()->AddChild(XiControl(probe.Get()));
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  // Opening the window lays it out as well, so the test compares the difference from this count
  // and not the total.
  const int before = probe->sized;
  Run("ConfigList { List( 20 ) RemoveAll( TRUE ) Column { Id( 41 ) Position( 2 ) } Column { Id( 43 ) Position( 0 ) } "
      "Column { Id( 42 ) Position( 1 ) } }");
  EXPECT_EQ(probe->sized - before, 1) << "one layout after the three columns are shown again";
  // A count of one could also mean that a second layout is still waiting; this rules that out.
  EXPECT_FALSE(static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).IsLayoutPending());
  EXPECT_TRUE(List().IsShown()) << "the list hidden while it changes is shown again";
  EXPECT_EQ(Shown(), (Rows{"1|Zug|Bob", "2|Bern|Ann", "3|Thun|Cy"}));
  EXPECT_EQ(ActionReported(), "");
}

TEST_F(XiBrActionConfigTest, AHiddenColumnIsShownAgainByAPosition) {
  OpenCustomers();
  List().SetFixedColumns(1);
  // Hiding 42 takes the city out of the rows, leaving "Bob|1". The count of -1 must not disturb
  // the one fixed column set just above.
  Run("ConfigList { List( 20 ) Column { Id( 42 ) Hide( TRUE ) } Fixed( -1 ) }");
  EXPECT_EQ(Shown(), (Rows{"Bob|1", "Ann|2", "Cy|3"}));
  EXPECT_EQ(List().GetFixedColumns(), 1) << "a count of -1 leaves the fixed columns";
  // No Hide( FALSE ) is given: the position alone brings the column back, at 0 and so ahead of
  // Name and Id.
  Run("ConfigList { List( 20 ) Column { Id( 42 ) Position( 0 ) } }");
  EXPECT_EQ(Shown(), (Rows{"Zug|Bob|1", "Bern|Ann|2", "Thun|Cy|3"}));
  EXPECT_EQ(ActionReported(), "");
}

// The unknown id 77 comes first on purpose of the check: the entry after it must still hide 43, so
// the rows lose their Id while exactly one error is reported.
TEST_F(XiBrActionConfigTest, AnIdTheListDoesNotDeclareIsReportedAndTheOthersApply) {
  OpenCustomers();
  Run("ConfigList { List( 20 ) Column { Id( 77 ) Position( 0 ) } Column { Id( 43 ) Hide( TRUE ) } }");
  ASSERT_EQ(ActionErrors().size(), 1u) << ActionReported();
  EXPECT_EQ(ActionErrors()[0].code, 101);
  EXPECT_EQ(Shown(), (Rows{"Bob|Zug", "Ann|Bern", "Cy|Thun"}));
}

TEST_F(XiBrActionConfigTest, AWidthComesWithItsMinimumAndMaximum) {
  OpenCustomers();
  Run("ConfigList { List( 20 ) Column { Id( 42 ) Width( 12 ) } }");
  const XiControl shown = List().FindChildById(42);
  ASSERT_TRUE(shown && shown->IsKindOf(XiColumnImp::StaticClassId()));
  const XiHandle<XiBrColumnImp> declared = List().FindColumnById(42);
  ASSERT_TRUE(declared);
  // The width has to reach both the column on show and the declared one. For 12 the minimum is 12
  // / 2 = 6 and the maximum 12 + 6 = 18.
  for (const XiColumnImp* column : {static_cast<const XiColumnImp*>(shown.Get()),
                                    static_cast<const XiColumnImp*>(declared.Get())}) {
    EXPECT_EQ(column->PreferredCharacters(), 12);
    EXPECT_EQ(column->MinimumCharacters(), 6) << "half the width";
    EXPECT_EQ(column->MaximumCharacters(), 18) << "the width and its half";
  }
  EXPECT_EQ(ActionReported(), "");
}

TEST_F(XiBrActionConfigTest, TheFocusComesBackToItsColumnPosition) {
  OpenCustomers();
  // Column positions count from 0, so 2 is the third, which holds Id (43) at this point. The
  // action moves that column to the front, and the focus is expected to stay at position 2 and not
  // to follow it.
  ASSERT_TRUE(List().FocusCell(1, 2));
  browsertest::Pump();
  Run("ConfigList { List( 20 ) Column { Id( 43 ) Position( 0 ) } }");
  const XiControl focus = window_->GetInterface()->GetFocusControl();
  ASSERT_TRUE(focus && focus->IsKindOf(XiCellImp::StaticClassId()));
  EXPECT_EQ(focus->GetParent().Get(), &List());
  EXPECT_EQ(static_cast<XiCellImp&>(*focus).GetColumnNumber(), 2) << "the third column position";
  EXPECT_EQ(ActionReported(), "");
}

} // namespace XiBrActionConfigTest
