// FormFilter on a running window over the shop's Customers: texts typed into
// the window's query fields become the filter of the list's view (found by the
// view's name among the window's lists), text as a pattern, numbers as
// equality, operators and quoted values as typed; fields join with AND in the
// order of the controls and the extra condition comes last; empty fields give
// every row again; a condition that does not bind shows no row; a column the
// view lacks and a text that makes no condition are reported and left out;
// each view's condition is built against its own rows.
#include "client/browser/actions/lists/XiBrActionFormFilter.h"

#include "client/browser/controls/XiBrQueryField.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "core/XiStringTableList.h"
#include "database/views/XiDbView.h"
#include "host/native/XinFocus.h"

namespace XiBrActionFormFilterTest {

using Names = std::vector<std::string>;

//! The window definition: a list with its view and columns, query fields and a plain field.
const XiResCompositeProperty& Definition() {
  // Built once, on the first call, and shared by the tests after that; callers get a reference to
  // the static handle.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "List", 3121);
    listtest::AddPlacement(list);
    // The view is declared inside the list, so the form filter has to search the window's lists to
    // find a view by name.
    const XiResCompositeProperty view = composite(list, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    value(view, "Alias", XiDbViewImp::kAliasId, XiResKind::Name);
    value(composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty query = composite(window, "QueryField", XiBrQueryFieldImp::kTypeId);
    listtest::AddPlacement(query);
    value(query, "Width", 1555, XiResKind::Short);
    // Holds a qualified name such as Clients.Name: the part before the dot names the view or its
    // row's label, the rest the column.
    value(query, "Name", XiBrQueryFieldImp::kQueryNameId, XiResKind::Name);
    return top;
  }();
  return root;
}

// The grammar of the FormFilter statement, kept under a root of its own because Make() parses
// actions separately from the window's definition.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty filter = browsertest::AddCompositeProperty(top, "FormFilter", XiBrActionFormFilterImp::kId);
    browsertest::AddValueProperty(filter, "Condition", XiBrActionFormFilterImp::kExtraConditionId, XiResKind::Expression);
    const XiResProperty view(new XiResPropertyImp("View", XiBrActionFormFilterImp::kViewId, XiResKind::Name));
    // Lets View appear more than once in a statement, as in "View( Clients ) View( Others )".
    view->SetMultiple(true);
    (void)filter->AddChild(view, true);
    browsertest::AddValueProperty(filter, "Inherit", XiBrActionFormFilterImp::kInheritId, XiResKind::Bool);
    return top;
  }();
  return root;
}

//! The texts of the form filter's run-time messages.
class FilterTexts : public XiStringTableBase {
public:
  // The column message takes the field's name and then the view's, giving "3081 Clients.Town in
  // Clients". Other ids give an empty text.
  XiString Lookup(int32_t id) override {
    switch (id) {
    case XiBrActionFormFilterImp::kMsgColumnNotInView: return XiString("3081 %s in %s");
    case XiBrActionFormFilterImp::kMsgBadText: return XiString("3052 %s: %s");
    default: return XiString();
    }
  }
};

// Fixture that opens a real window, types into its query fields with key events and runs a parsed
// FormFilter statement against it. Type(), Make() and Run() need OpenWindow() first, because they
// work through the window's interface.
class XiBrActionFormFilterTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<FilterTexts>());
    // Sends the application's reports to sink_, where Errors() reads them; the tests check
    // Reported() separately.
    application_->SetErrorSink(XiError(sink_.Get()));
    // Bob comes last although Carl precedes him, so the expected lists show the rows by Id and not
    // by name.
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Insert(3, "Carl", "Brunswick");
    Insert(4, "Bob", "London");
  }
  //! The customers' window: the list (20) of the view "Clients", query fields on Name (31), City (32), Id (33),
  //! and the further controls.
  void OpenWindow(const std::string& more = "", const std::string& viewMore = "") {
    // The text in more goes between the query fields and the list, so it can hold further fields
    // or a whole second list; viewMore goes inside the View of list 20.
    Build(Definition(),
          "Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
          "QueryField { Id( 31 ) Top( 310 ) Left( 8 ) Width( 100 ) Name( Clients.Name ) } "
          "QueryField { Id( 32 ) Top( 310 ) Left( 120 ) Width( 100 ) Name( Clients.City ) } "
          "QueryField { Id( 33 ) Top( 310 ) Left( 240 ) Width( 60 ) Name( Clients.Id ) } " +
              more +
              " List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) "
              "View { Name( Clients ) Table( Shop.Customers ) " + viewMore + "} Column { Value( Clients.Name ) } } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrInterfaceImp& Interface() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  //! Types the text into the query field as the user does, leaving it by Tab.
  void Type(int32_t id, const char* text) {
    const XiControl field = Interface().FindControl(id);
    ASSERT_TRUE(field && field->IsKindOf(XiBrQueryFieldImp::StaticClassId())) << id;
    // Clears what an earlier call typed, since the keys would otherwise add to it. With an empty
    // text no character is typed and the field stays empty.
    field->SetText(XiString());
    ASSERT_TRUE(field->SetFocus(0));
    // The keys go to the window's input widget, which is fetched after the control has taken the
    // focus.
    QWidget* input = XinInputWidget(xi_get_window(Interface().GetXiObject()));
    ASSERT_NE(input, nullptr);
    // Qt gives a widget the keyboard focus only in the active window, so the window is activated
    // first.
    input->activateWindow();
    input->setFocus();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Tab);
    browsertest::Pump();
    // Checks that the keys arrived in the intended control, so a wrong list of rows later is not
    // the fault of the typing.
    EXPECT_STREQ(field->GetText().GetText(), text);
  }
  // Parses and binds the statement but does not execute it, so a test can look at the binding's
  // reports before calling Run().
  XiResAction Make(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResAction action = XiBrActionFormFilterImp::Make(*reader_, XiResVariableContext(&Interface().GetContext()));
    EXPECT_TRUE(action);
    if (action)
      action->Bind(Interface().GetContext());
    return action;
  }
  void Run(const XiResAction& action) {
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(Interface().GetContext(), XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  // One line for each report, code first, as in "101 2029 Buyer.Name"; an empty string means that
  // nothing was reported.
  std::string Errors() const {
    std::string text;
    for (const actiontest::Report& report : sink_->reports)
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }

  XiHandle<actiontest::RecordingSinkImp> sink_{new actiontest::RecordingSinkImp()};
};

TEST_F(XiBrActionFormFilterTest, TypedTextsFilterTheListsViewAndEmptyFieldsShowEveryRowAgain) {
  OpenWindow();
  const XiResAction filter = Make("FormFilter { View( Clients ) }");
  ASSERT_EQ(Reported() + Errors(), "") << "the list's view is found by its name";
  ASSERT_EQ(Shown(), (Names{"Ada", "Blaise", "Carl", "Bob"}));
  Type(31, "B");
  Run(filter);
  EXPECT_EQ(Shown(), (Names{"Blaise", "Bob"})) << "a text is the start of the name";
  Type(32, "Lon");
  Run(filter);
  // Blaise drops out because he lives in Clermont, Ada because her name does not start with B.
  EXPECT_EQ(Shown(), (Names{"Bob"})) << "both fields apply";
  Type(31, "");
  Type(32, "");
  Run(filter);
  EXPECT_EQ(Shown(), (Names{"Ada", "Blaise", "Carl", "Bob"}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(XiBrActionFormFilterTest, AQueryFieldMayNameTheViewsRowByItsLabel) {
  // The further field names the row by its alias Buyer, while the statement still names the view
  // Clients.
  OpenWindow("QueryField { Id( 34 ) Top( 340 ) Left( 8 ) Width( 100 ) Name( Buyer.Name ) }", "Alias( Buyer ) ");
  ASSERT_EQ(Errors(), "") << "the query field's name binds through the label";
  const XiResAction filter = Make("FormFilter { View( Clients ) }");
  Type(34, "B");
  Run(filter);
  EXPECT_EQ(Shown(), (Names{"Blaise", "Bob"})) << "the condition on Buyer.Name binds to the row labelled Buyer";
  // Binding the action checks the query fields' columns by their plain names only.
  EXPECT_EQ(Reported() + Errors(), "101 2029 Buyer.Name\n");
}

TEST_F(XiBrActionFormFilterTest, ANumberColumnTakesEqualityOperatorsAndQuotedValues) {
  struct Case {
    const char* typed;
    Names shown;
  };
  // A bare 2 means equality, "> 2" leaves Ids 3 and 4, and the quoted 3 is compared as a number as
  // well.
  const Case cases[] = {{"2", {"Blaise"}}, {"> 2", {"Carl", "Bob"}}, {"\"3\"", {"Carl"}}, {"<= 1", {"Ada"}}};
  OpenWindow();
  const XiResAction filter = Make("FormFilter { View( Clients ) }");
  for (const Case& test : cases) {
    // Each round replaces the condition of the one before: were they combined, Id == 2 and Id > 2
    // would leave no row in the second round.
    Type(33, test.typed);
    Run(filter);
    EXPECT_EQ(Shown(), test.shown) << test.typed;
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(XiBrActionFormFilterTest, TheExtraConditionJoinsLastAndOneThatDoesNotBindShowsNoRow) {
  OpenWindow();
  // The query fields are all empty here, so only the statement's own condition filters.
  Run(Make("FormFilter { View( Clients ) Condition( Clients.City == \"London\" ) }"));
  EXPECT_EQ(Shown(), (Names{"Ada", "Bob"})) << "the extra condition alone";
  Type(31, "A");
  Run(Make("FormFilter { View( Clients ) Condition( Clients.City == \"London\" ) }"));
  EXPECT_EQ(Shown(), (Names{"Ada"}));
  // The typed operator makes the rest an expression, so Nobody is read as a name to bind and not
  // as a text to match.
  Type(31, "== Nobody");
  Run(Make("FormFilter { View( Clients ) }"));
  // A condition that fails to bind hides every row, unlike a text from which no condition can be
  // made, which is left out and filters nothing.
  EXPECT_EQ(Shown(), Names{}) << "a name neither the rows nor the script know";
  EXPECT_NE(Errors(), "") << "the binding's report is shown";
}

TEST_F(XiBrActionFormFilterTest, AColumnTheViewLacksAndATextThatMakesNoConditionAreReportedAndLeftOut) {
  OpenWindow("QueryField { Id( 34 ) Top( 330 ) Left( 8 ) Width( 60 ) Name( Clients.Town ) }");
  // Drops whatever opening the window reported, so the checks below see only what making the
  // action adds.
  sink_->reports.clear();
  const XiResAction filter = Make("FormFilter { View( Clients ) View( Nowhere ) }");
  EXPECT_NE(Errors().find("Clients.Town"), std::string::npos) << "checked when bound: " << Errors();
  EXPECT_NE(Reported().find("2029 Nowhere"), std::string::npos) << Reported();
  sink_->reports.clear();
  Type(34, "Paris");
  Type(32, "Cl");
  Run(filter);
  // The text for Clients.Town is left out, and "Cl" on the city still finds Clermont.
  EXPECT_EQ(Shown(), (Names{"Blaise"})) << "the other field still applies";
  EXPECT_NE(Errors().find("3081 Clients.Town in Clients"), std::string::npos) << Errors();
  sink_->reports.clear();
  Type(34, "");
  // An operator followed by an unclosed bracket is no complete expression. With the other fields
  // empty there is nothing left to filter by.
  Type(32, "== (");
  Run(filter);
  EXPECT_EQ(Shown(), (Names{"Ada", "Blaise", "Carl", "Bob"})) << "no condition is made";
  EXPECT_NE(Errors().find("3052 Clients.City"), std::string::npos) << Errors();
}

TEST_F(XiBrActionFormFilterTest, EachViewTakesTheConditionOfItsOwnRows) {
  // A second list over the same table, with a view named Others, so the two views differ in name
  // but not in columns.
  OpenWindow("List { Id( 21 ) Top( 8 ) Left( 410 ) Bottom( 300 ) Right( 480 ) "
             "View { Name( Others ) Table( Shop.Customers ) } Column { Value( Others.Name ) } }");
  const XiResAction filter = Make("FormFilter { View( Clients ) View( Others ) }");
  EXPECT_EQ(Reported(), "") << "both lists' views are found";
  sink_->reports.clear();
  Type(31, "B");
  Run(filter);
  EXPECT_EQ(Shown(), (Names{"Blaise", "Bob"}));
  // The cast relies on control 21 being declared as a List in the text above.
  auto& others = static_cast<XiBrListImp&>(*Interface().FindControl(21));
  ASSERT_TRUE(others.GetView());
  // Others has a Name column too, but the field is qualified with Clients, and that qualifier
  // decides: the field is reported for this view and sets no condition on it.
  EXPECT_FALSE(others.GetView()->GetCondition()) << "the field's column is not one of the second view's rows";
  EXPECT_NE(Errors().find("3081 Clients.Name in Others"), std::string::npos) << Errors();
}

} // namespace XiBrActionFormFilterTest
