// DropDownList over the shop's Customers: reading faults are reported with
// their messages; a run in a window opens a selection window of the action's
// columns over that window's focus control, on the row of the key values, and
// a pick runs the pick actions in the window's list and closes it. A run
// outside any window opens nothing; two runs open two windows of their own.
#include "client/browser/actions/lists/XiBrActionDropDownList.h"

#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "framework/controls/XiBox.h"
#include "script/actions/XiResActionFlow.h"

namespace XiBrActionDropDownListTest {

using listtest::Rows;

// The grammar for the DropDownList texts. The pick statements form a composite of their own that
// "Pick" includes, so both are static and built once.
const XiResCompositeProperty& Statements() {
  // The includes of a definition keep no reference: the pick actions' statements live for the program.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResProperty doStatement(new XiResPropertyImp("Do", XiResActionDoImp::kId, XiResKind::Expression));
    // Lets one Pick element hold several Do statements.
    doStatement->SetMultiple(true);
    (void)statements->AddChild(doStatement, true);
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty drop = composite(top, "DropDownList", XiBrActionDropDownListImp::kId);
    (void)composite(drop, "Pick", XiBrActionDropDownListImp::kPickActionsId)->AddInclude(statements, 0);
    value(drop, "Table", XiBrActionDropDownListImp::kTableId, XiResKind::Name);
    value(drop, "HeadingsHidden", XiBrActionDropDownListImp::kHeadingsHiddenId, XiResKind::Bool);
    const XiResCompositeProperty column = composite(drop, "Column", XiBrActionDropDownListImp::kColumnId);
    value(column, "Id", 1050, XiResKind::Short);
    value(column, "Value", 3022, XiResKind::Expression);
    // May repeat because a key takes one value per field; the tests also use this to give one
    // value too many.
    const XiResProperty key(new XiResPropertyImp("Value", XiBrActionDropDownListImp::kKeyValueId, XiResKind::Expression));
    key->SetMultiple(true);
    const XiResCompositeProperty keys = composite(drop, "Keys", XiBrActionDropDownListImp::kKeyValuesId);
    (void)keys->AddChild(key, true);
    value(keys, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty search = composite(drop, "Search", XiBrActionDropDownListImp::kSearchId);
    value(search, "ById", XiBrActionDropDownListImp::kSearchByIdId, XiResKind::Short);
    value(search, "ByPosition", XiBrActionDropDownListImp::kSearchByPositionId, XiResKind::Short);
    // Known to this grammar but not to the action, so the text parses and it falls to the action
    // to report the child as unexpected.
    value(drop, "Stray", 3999, XiResKind::Short);
    return top;
  }();
  return root;
}

//! The columns of the customers' selection windows.
constexpr const char* kColumns = "Column { Id( 51 ) Value( Customers.Name ) } Column { Id( 52 ) Value( Customers.City ) }";

// Make reads and binds an action, Run executes it, and DropDowns finds the selection windows that
// came of it. ListOf, CurrentNameOf and Picked then read the state the tests compare.
class XiBrActionDropDownListTest : public listtest::ListTest {
protected:
  void SetUp() override {
    listtest::ListTest::SetUp();
    // "none" tells a pick that did not run from one that stored a name. Wanted is 3, the key of
    // the customer Carl.
    AddVariable("Picked", XiValue::InitFromString(XiString("none")));
    AddVariable("Wanted", XiValue::InitFromLong(3));
  }
  void TearDown() override {
    // Selection windows are closed before the base class tears down, while window_ can still be
    // used to recognise them. The loop runs over a collected vector, so closing a window does not
    // disturb the search.
    for (const XiBrWindow& opened : DropDowns())
      (void)opened->Close(true);
    listtest::ListTest::TearDown();
  }
  //! The customers' window, its field (30) holding the focus.
  void OpenCustomers() {
    InsertCustomers(4);
    Open("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Name ) }",
         "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
    // The field gets the focus because a selection window is placed at the focus control when no
    // event control is set.
    const XiControl field = window_->GetInterface()->FindControl(30);
    ASSERT_TRUE(field);
    (void)window_->GetInterface()->MoveFocus(field, 0);
    browsertest::Pump();
  }
  XiResAction Make(const std::string& text, XiExprContextImp* bindIn = nullptr) {
    // Kept in a member, so the reader lives on after this method returns the action.
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    // A given context wins; otherwise the window's is used, or the application's when no window is
    // open, as in the reading tests.
    XiExprContextImp* context = bindIn ? bindIn : (window_ ? &Context() : application_->GetContext().Get());
    const XiResAction action =
        XiBrActionDropDownListImp::Make(*reader_, XiResVariableContext(static_cast<XiResVariableContextImp*>(context)));
    EXPECT_TRUE(action) << text;
    if (action)
      action->Bind(*context);
    return action;
  }
  static XiBrActionDropDownListImp& Of(const XiResAction& action) {
    return static_cast<XiBrActionDropDownListImp&>(*action);
  }
  //! Runs the action in the context; its result value must keep what it held.
  static void Run(const XiResAction& action, XiExprContextImp& context) {
    const XiValue result = XiValue::InitFromLong(77);
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    EXPECT_EQ(result.AsLong(), 77) << "the result is never written";
    browsertest::Pump();
  }
  //! The open windows that the customers' window opened, oldest first.
  std::vector<XiBrWindow> DropDowns() const {
    std::vector<XiBrWindow> found;
    // Window numbers start at 1, and the first number without a window ends the search.
    for (int32_t n = 1;; ++n) {
      const XiWindow window = XiWindowImp::FindByTitleN(XiString(), n);
      if (!window)
        return found;
      XiBrWindowImp* browser = XiBrWindowOf(window.Get());
      // Keeps only open browser windows whose parent is the customers' window, which leaves out
      // that window itself. The tests index the result by run, so the order in which windows are
      // found matters.
      if (browser && window_ && browser->GetParentWindow().Get() == window_.Get() && !browser->IsClosed())
        found.emplace_back(browser);
    }
  }
  static XiBrListImp& ListOf(const XiBrWindow& window) {
    // Relies on the list being the first child of the window, which also holds when a box is
    // added, since the box comes second.
    const XiControl control = window->GetInterface()->GetChild(0);
    // ASSERT_TRUE needs a function that returns void, so a wrong control is recorded here but does
    // not stop the cast that follows.
    EXPECT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId()));
    return static_cast<XiBrListImp&>(*control);
  }
  static std::string CurrentNameOf(XiBrListImp& list) {
    const XiBrListRow* record = list.GetCurrentRecord();
    if (!record || !record->position)
      return "<none>";
    return record->position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
  }
  std::string Picked() const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString("Picked"));
    return variable ? variable->GetValue().AsString().GetText() : "<no variable>";
  }
  static std::string Message(int32_t id) {
    XiString text;
    return GetString(text, id).GetText();
  }
};

// One element text with its expected outcome. The test demands exactly one read error for a
// message other than 0, so a text must not contain two faults.
struct ReadingCase {
  const char* name;
  const char* text;
  int32_t message; //!< the one message reported (code 101); 0 for none
  bool source;     //!< whether the action keeps a data source
};

// Table( Shop.Nobody ) shows that a table that cannot be found does not count as a source: the
// Customers table after it is accepted without the second-source message. Customers has a key of
// one field, so two key values are one too many, while the single value in the last case is right.
const ReadingCase kReadingCases[] = {
    {"NoSourceIsReported", "DropDownList { Column { Id( 51 ) Value( 1 ) } }", XiBrActionDropDownListImp::kMsgNoSource,
     false},
    {"ASecondSourceIsReportedAndTheFirstStays", "DropDownList { Table( Shop.Customers ) Table( Shop.Customers ) }",
     XiBrActionDropDownListImp::kMsgSecondSource, true},
    {"ATableOfNoNameIsAnInvalidValue", "DropDownList { Table( Shop.Nobody ) Table( Shop.Customers ) }", 602, true},
    {"KeyValuesThatMissAKeyFieldAreReported",
     "DropDownList { Table( Shop.Customers ) Keys { Value( 1 ) Value( 2 ) } }",
     XiBrActionDropDownListImp::kMsgKeyValues, true},
    {"ASecondSearchColumnIsReported",
     "DropDownList { Table( Shop.Customers ) Search { ById( 51 ) ByPosition( 2 ) } }",
     XiBrActionDropDownListImp::kMsgSecondSearchColumn, true},
    {"AStrayChildIsUnexpected", "DropDownList { Table( Shop.Customers ) Stray( 1 ) }", 618, true},
    {"AGoodElementReportsNothing",
     "DropDownList { Table( Shop.Customers ) Column { Id( 51 ) Value( Customers.Name ) } Keys { Value( 1 ) } }", 0,
     true},
};

class XiBrActionDropDownListReadingTest : public XiBrActionDropDownListTest,
                                          public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(XiBrActionDropDownListReadingTest, ReportsTheFaultsOfItsElement) {
  // No window is open here, so the action is bound in the application's context.
  const XiResAction action = Make(GetParam().text);
  ASSERT_TRUE(action);
  if (GetParam().message == 0) {
    EXPECT_EQ(Reported(), "");
  } else {
    ASSERT_EQ(ReadErrors().size(), 1u) << Reported();
    EXPECT_EQ(ReadErrors()[0].code, 101);
    // For 602 and 618 just the number of errors and the code 101 are checked; the other cases also
    // compare the full message text.
    if (GetParam().message != 602 && GetParam().message != 618) {
      EXPECT_EQ(ReadErrors()[0].message, Message(GetParam().message));
    }
  }
  EXPECT_EQ(static_cast<bool>(Of(action).GetDataSource()), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(Elements, XiBrActionDropDownListReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wrong number of values is reported while reading, but the values stay. This differs from a
// value that fails to bind, which is dropped.
TEST_F(XiBrActionDropDownListTest, KeyValuesThatMissAKeyFieldAreKeptAndNamed) {
  const XiResAction action = Make("DropDownList { Table( Shop.Customers ) Keys { Value( 1 ) Value( 2 ) } }");
  ASSERT_EQ(ReadErrors().size(), 1u) << Reported();
  EXPECT_EQ(ReadErrors()[0].message, Message(XiBrActionDropDownListImp::kMsgKeyValues));
  EXPECT_EQ(Of(action).KeyValueCount(), 2) << "the values are kept";
}

TEST_F(XiBrActionDropDownListTest, OpensOverTheFocusOnTheKeyRowAndAPickRunsTheActionsAndCloses) {
  OpenCustomers();
  // The key comes from the variable Wanted, 3, so the window must open on Carl. The pick statement
  // then copies the name of the picked row into Picked, where the test can read it.
  const XiResAction action =
      Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns +
           " Keys { Value( Wanted ) } Pick { Do( Picked = Customers.Name ) } }");
  EXPECT_EQ(Reported() + ActionReported(), "");
  Run(action, Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 1u) << "one selection window opens";
  const XiBrWindow& drop = opened[0];
  EXPECT_TRUE(drop->HasNoMenuBar());
  XiBrListImp& list = ListOf(drop);
  EXPECT_EQ(list.ChildCount(), 2) << "the action's two columns are shown";
  for (int32_t index = 0; index < list.ChildCount(); ++index) {
    const XiControl shown = list.GetChild(index);
    ASSERT_TRUE(shown && shown->IsKindOf(XiColumnImp::StaticClassId()));
    EXPECT_GT(static_cast<XiColumnImp&>(*shown).GetWidth(), 20) << "a shown column takes its field's width";
  }
  EXPECT_TRUE(list.GetOption1665()) << "a pick runs the pick actions";
  // The list may reach the key's row only after more events have run, so the test polls for up to
  // 2000 ms and does not rely on a single look.
  EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentNameOf(list) == "Carl"; }, 2000))
      << "the window opens on the key's row, not on " << CurrentNameOf(list);
  // The window's list has two columns of its own by now; if the action had handed its columns
  // over, a second run would have none to show.
  EXPECT_EQ(Of(action).ColumnCount(), 2) << "the action's own columns stay its own";

  EXPECT_TRUE(drop->GetInterface()->IsAnchored()) << "placed at the opener's focus control";
  // Calls the list's handler directly, so no mouse position is involved and the pick falls on the
  // current row, Carl.
  list.OnDoubleClick(false); // a double click on a row picks it
  browsertest::Pump();
  EXPECT_EQ(Picked(), "Carl");
  EXPECT_TRUE(QTest::qWaitFor([&] { return DropDowns().empty(); }, 2000)) << "the pick closes the window";
  EXPECT_FALSE(window_->IsClosed()) << "the opener stays";
  EXPECT_EQ(Reported() + ActionReported(), "");
}

// The same action runs twice and just the field's box state changes in between, so the difference
// between the two windows comes from the anchor control.
TEST_F(XiBrActionDropDownListTest, AFocusControlInABoxPutsTheListInABoxOfItsOwn) {
  OpenCustomers();
  const XiResAction action = Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " }");
  Run(action, Context());
  window_->GetInterface()->FindControl(30)->SetInBox(true); // the field as a box lays it out
  Run(action, Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_FALSE(ListOf(opened[0]).IsInBox()) << "a focus control outside any box: the list stands alone";
  EXPECT_EQ(opened[0]->GetInterface()->ChildCount(), 1);
  XiBrListImp& boxed = ListOf(opened[1]);
  EXPECT_TRUE(boxed.IsInBox());
  const XiInterface itf = opened[1]->GetInterface();
  // The list is a child of the window and also of the box, so it is found at index 0 of both.
  ASSERT_EQ(itf->ChildCount(), 2) << "the list, then its box";
  const XiControl box = itf->GetChild(1);
  ASSERT_TRUE(box && box->IsKindOf(XiBoxImp::StaticClassId()));
  EXPECT_EQ(box->GetId(), 1);
  EXPECT_TRUE(static_cast<XiBoxImp&>(*box).IsHorizontal()) << "a row: the list keeps its margins left and right";
  ASSERT_EQ(box->ChildCount(), 1);
  EXPECT_EQ(box->GetChild(0).Get(), &boxed);
}

TEST_F(XiBrActionDropDownListTest, TheControlWhoseEventRunsTheActionAnchorsTheListBeforeTheFocus) {
  InsertCustomers(4);
  Open("Table( Shop.Customers ) Column { Id( 41 ) Value( Customers.Name ) }",
       "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) } Field { Id( 31 ) Top( 340 ) Left( 200 ) Width( 90 ) }");
  const XiInterface opener = window_->GetInterface();
  const XiControl focus = opener->FindControl(30);
  const XiControl pressed = opener->FindControl(31);
  ASSERT_TRUE(focus && pressed);
  (void)opener->MoveFocus(focus, 0);
  browsertest::Pump();
  // The focus stays on field 30, outside any box. IsInBox of the opened list therefore tells which
  // of the two fields served as the anchor.
  pressed->SetInBox(true); // only the control of the event stands in a box
  auto& browser = static_cast<XiBrInterfaceImp&>(*opener);
  const XiResAction action = Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " }");
  Run(action, Context());
  // Stands in for a run started by an event of field 31. It is cleared right after the run so that
  // the control does not stay registered as the source of an event.
  browser.SetEventControl(pressed);
  Run(action, Context());
  browser.SetEventControl(XiControl());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_FALSE(ListOf(opened[0]).IsInBox()) << "without an event: the focus control anchors";
  EXPECT_TRUE(ListOf(opened[1]).IsInBox()) << "the control of the event anchors";
  // Only differences are compared, so an offset that both placements share cancels out. The fields
  // are declared at left 8 and 200 and top 320 and 340, so a window placed at the wrong field
  // fails on both axes.
  const XiRect atFocus = opened[0]->GetInterface()->GetRequestedRect();
  const XiRect atPressed = opened[1]->GetInterface()->GetRequestedRect();
  const XiRect focusRect = focus->GetRect();
  const XiRect pressedRect = pressed->GetRect();
  EXPECT_EQ(atPressed.left - atFocus.left, pressedRect.left - focusRect.left) << "placed at the control of the event";
  EXPECT_EQ(atPressed.top - atFocus.top, pressedRect.top - focusRect.top);
}

TEST_F(XiBrActionDropDownListTest, TheWindowKeepsTheOpenersToolBars) {
  OpenCustomers();
  // Two names are added so that the test can check their order as well as their presence.
  window_->GetInterface()->AppendText(XiString("Edit"));
  window_->GetInterface()->AppendText(XiString("Format"));
  Run(Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " }"), Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 1u);
  const std::vector<XiString>& bars = opened[0]->GetInterface()->GetAppendedTexts();
  ASSERT_EQ(bars.size(), 2u) << "the opener's bar names, in order";
  EXPECT_STREQ(bars[0].GetText(), "Edit");
  EXPECT_STREQ(bars[1].GetText(), "Format");
}

TEST_F(XiBrActionDropDownListTest, TheSearchColumnIsTheColumnAtItsPosition) {
  OpenCustomers();
  const XiResAction byPosition =
      Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " Search { ByPosition( 2 ) } }");
  const XiResAction byId =
      Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " Search { ById( 51 ) } }");
  Run(byPosition, Context());
  Run(byId, Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 2u) << "each run opens a window of its own";
  // ByPosition counts from 1: position 2 is the second column, whose id is 52. ById( 51 ) names
  // the first column directly, so the two windows must differ.
  EXPECT_EQ(ListOf(opened[0]).GetSearchColumnId(), 52) << "the second column, once ids are assigned";
  EXPECT_EQ(ListOf(opened[1]).GetSearchColumnId(), 51);
  EXPECT_NE(&ListOf(opened[0]), &ListOf(opened[1]));
}

TEST_F(XiBrActionDropDownListTest, KeyValuesThatFailToBindAreDroppedAndTheWindowOpensWithoutAKeyRow) {
  OpenCustomers();
  const XiResAction action =
      Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " Keys { Value( Nowhere ) } }");
  // Nowhere cannot be resolved, so Bind drops the value. The run below must still open a window,
  // one without preselection keys.
  EXPECT_EQ(Of(action).KeyValueCount(), 0);
  Run(action, Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(ListOf(opened[0]).HasPreselectionKeys());
}

TEST_F(XiBrActionDropDownListTest, OutsideAnyWindowNothingOpens) {
  OpenCustomers();
  // The customers' window is open, but the action is bound and run in the application's context.
  // An open window alone must not be enough to serve as the opener.
  const XiResAction action = Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " }",
                                  application_->GetContext().Get());
  Run(action, *application_->GetContext());
  EXPECT_TRUE(DropDowns().empty());
}

TEST_F(XiBrActionDropDownListTest, ACloneShowsTheSameSourceWithColumnsOfItsOwn) {
  OpenCustomers();
  const XiResAction action =
      Make(std::string("DropDownList { Table( Shop.Customers ) ") + kColumns + " Keys { Value( 2 ) } }");
  const XiResAction copy = action->Clone();
  // The clone is bound on its own before it runs, and its key value 2 has to survive both steps.
  copy->Bind(Context());
  EXPECT_EQ(Of(copy).GetDataSource().Get(), Of(action).GetDataSource().Get()) << "the source is shared";
  EXPECT_EQ(Of(copy).ColumnCount(), 2);
  EXPECT_EQ(Of(copy).KeyValueCount(), 1);
  Run(copy, Context());
  const std::vector<XiBrWindow> opened = DropDowns();
  ASSERT_EQ(opened.size(), 1u);
  XiBrListImp& list = ListOf(opened[0]);
  // Key 2 is Blaise; landing on this row shows that the clone carried the key value into its own
  // window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentNameOf(list) == "Blaise"; }, 2000)) << CurrentNameOf(list);
}

} // namespace XiBrActionDropDownListTest
