// ProcessItemToChange on windows opened offscreen: what the user types into a
// command field moves the focus to the item of that number (a range of items
// leads back to the command field), chooses a page of folder tabs or a radio
// button of a container, or closes the window; every other text beeps. Typed
// with QTest, the command field's change actions run the statement while the
// focus leaves it, so the move under way is redirected and the close waits.
#include "client/browser/actions/windows/XiBrActionProcessItemToChange.h"
#include "client/browser/XiBrBeep.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "client/browser/controls/XiBrFolderTabs.h"
#include "client/browser/controls/XiBrRadioButton.h"
#include "host/menus/XinTabs.h"
#include "host/native/XinFocus.h"
#include "xi/XiInterface.h"
#include "xi/XiQuery.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xibractionprocessitemtochangetest {

namespace {

//! Do and ProcessItemToChange (with a child that is none of its own).
const XiResCompositeProperty& ItemStatements() {
  static const XiResCompositeProperty statements = [] {
    // One composite of its own: the children of an included one are read ahead of its own.
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
    const XiResProperty doStatement(new XiResPropertyImp("Do", XiResActionDoImp::kId, XiResKind::Expression));
    doStatement->SetMultiple(true);
    (void)statements->AddChild(doStatement, true);
    // The ids tie each name in the text to the property the action looks for; the names themselves
    // are free, as Choice and Odd show.
    const XiResCompositeProperty process = browsertest::AddCompositeProperty(statements, "ProcessItemToChange", 3711);
    browsertest::AddValueProperty(process, "Field", 3170, XiResKind::Expression);
    browsertest::AddValueProperty(process, "Choice", 3713, XiResKind::Expression);
    browsertest::AddValueProperty(process, "CloseAllowed", 3712, XiResKind::Bool);
    // The definition has to know Odd so that the text can be read at all and the action itself
    // meets a child it does not recognise.
    browsertest::AddValueProperty(process, "Odd", 3999, XiResKind::Short);
    return statements;
  }();
  return statements;
}

//! The statements on their own.
const XiResCompositeProperty& ScriptDefinition() {
  static const XiResCompositeProperty root = [] {
    // Included at the top level, a statement can be read by itself without a window around it.
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    (void)top->AddInclude(ItemStatements(), 0);
    return top;
  }();
  return root;
}

//! Fields with item numbers and change actions, folder tabs, a button container of radio
//! buttons and buttons, whose actions are the statements.
const XiResCompositeProperty& ItemsDefinition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty& statements = ItemStatements();
    // Short names for the two helpers, since the definition below is little more than calls of
    // them.
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // Every control that can act gets the same statements, so ProcessItemToChange can be used in a
    // field's change actions as well as behind a button.
    const auto actions = [&](const XiResCompositeProperty& owner) {
      (void)composite(owner, "Actions", 3294)->AddInclude(statements, 0);
    };
    const auto place = [&](const XiResCompositeProperty& control) {
      for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                     std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
        value(control, name, id, XiResKind::Short);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty form = composite(window, "Form", 3117);
    // Window and form get the same field definition, so that a field inside a form can carry an
    // item number too. Field 22 with the number 9 depends on this.
    for (const XiResCompositeProperty& holder : {window, form}) {
      const XiResCompositeProperty field = composite(holder, "Field", 3122);
      place(field);
      value(field, "Width", 1555, XiResKind::Short);
      value(field, "Value", 3495, XiResKind::Expression);
      value(field, "Number", 1795, XiResKind::Short);
      actions(composite(field, "Change", 3110));
    }
    const XiResCompositeProperty tabs = composite(window, "FolderTabs", 1770);
    place(tabs);
    const XiResCompositeProperty tab = composite(tabs, "Tab", 1769);
    value(tab, "Id", 1050, XiResKind::Short);
    value(tab, "Text", 1065, XiResKind::String);
    const XiResCompositeProperty container = composite(window, "ButtonContainer", 3114);
    place(container);
    const XiResCompositeProperty radio = composite(container, "RadioButton", 3124);
    place(radio);
    value(radio, "Text", 1065, XiResKind::Expression);
    // Gives each radio button its own value; the window below uses 1, 2 and 3.
    value(radio, "Own", 3019, XiResKind::Expression);
    actions(radio);
    const XiResCompositeProperty button = composite(window, "Button", 3115);
    place(button);
    value(button, "Text", 1065, XiResKind::Expression);
    actions(button);
    return top;
  }();
  return root;
}

//! The command field 5 (its change actions given), the items 4, 7 and 9 (fields 20, 21, 22, the
//! last in a form), folder tabs 30 of three pages, the container 40 of three radio buttons and
//! the button 50 (its actions given).
std::string ItemsWindow(const std::string& change, const std::string& press = "Do( 0 )") {
  // Only the fields 20, 21 and 22 have a Number. The command field has none, so it can't be found
  // as an item itself. Radio button 42 counts its presses in Count, which tells a real choice from
  // a mere change of the mark.
  return "Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) Change { Actions { " + change +
         " } } }"
         " Field { Id( 20 ) Top( 3 ) Left( 1 ) Width( 10 ) Number( 4 ) }"
         " Field { Id( 21 ) Top( 5 ) Left( 1 ) Width( 10 ) Number( 7 ) }"
         " Form { Field { Id( 22 ) Top( 7 ) Left( 1 ) Width( 10 ) Number( 9 ) } }"
         " FolderTabs { Id( 30 ) Top( 9 ) Left( 1 ) Bottom( 12 ) Right( 30 )"
         " Tab { Id( 31 ) Text( \"One\" ) } Tab { Id( 32 ) Text( \"Two\" ) } Tab { Id( 33 ) Text( \"Three\" ) } }"
         " ButtonContainer { Id( 40 ) Top( 13 ) Left( 1 ) Bottom( 19 ) Right( 30 )"
         " RadioButton { Id( 41 ) Top( 1 ) Left( 1 ) Bottom( 2 ) Right( 20 ) Text( \"A\" ) Own( 1 ) }"
         " RadioButton { Id( 42 ) Top( 2 ) Left( 1 ) Bottom( 3 ) Right( 20 ) Text( \"B\" ) Own( 2 )"
         " Actions { Do( Count = Count + 1 ) } }"
         " RadioButton { Id( 43 ) Top( 3 ) Left( 1 ) Bottom( 4 ) Right( 20 ) Text( \"C\" ) Own( 3 ) } }"
         " Button { Id( 50 ) Top( 20 ) Left( 1 ) Bottom( 22 ) Right( 10 ) Text( \"Go\" ) Actions { " + press +
         " } } }";
}

class XiBrActionProcessItemToChangeTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    // The counter is static, so the count of the test before has to be cleared. Being static also
    // lets the handler reach it without a capture.
    beeps = 0;
    XiBrSetBeep([] { ++beeps; });
  }
  void TearDown() override {
    // Takes the counting handler out again, so that it does not stay installed past this fixture.
    XiBrSetBeep(nullptr);
    ControlActionTest::TearDown();
  }

  //! The window of the text read through the items' definition, opened.
  XiBrWindow OpenItems(const std::string& text) {
    std::string full = text;
    // Puts title and place right behind the opening brace. The text must therefore begin with
    // exactly "Window {", whose 8 characters give the position of the insertion.
    full.insert(std::string("Window {").size(), " Title( \"Entry\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 400 )");
    reader_ = ParseText(ItemsDefinition(), full.c_str());
    EXPECT_TRUE(reader_->Next());
    const XiBrWindow window = XiBrWindowImp::Read(*reader_, XiWindow(), XiString("Entry"), XiResAction(), XiResAction());
    // Kept by the fixture as well as handed back, before opening, so that a window that fails to
    // open is on the list too.
    windows_.push_back(window);
    EXPECT_TRUE(window->OpenWindow());
    browsertest::Pump();
    return window;
  }
  //! The statement read, bound and run in the window's context, with the command field's text
  //! and focus set first; the result preset to the opposite of false.
  XiResActionStatus Run(const XiBrWindow& window, const char* typed, const std::string& statement,
                        bool* answer = nullptr) {
    // The text is set by the program and the action is run directly, so no focus move is under
    // way. The tests that use Type cover the other case.
    ControlOf(window, 5)->SetText(XiString(typed));
    EXPECT_TRUE(ControlOf(window, 5)->SetFocus(0));
    // Starting from true, a false answer can only come from the action having written it.
    const XiValue result = XiValue::InitFromBool(1);
    const XiResAction action = ReadIn(window, statement);
    EXPECT_TRUE(action) << statement;
    if (!action)
      return XiResActionStatus::Abort;
    // Binding comes before execution, as the controls and variables named by the statement are
    // looked up in this context.
    action->Bind(window->GetContext());
    const XiResActionStatus status = action->Execute(window->GetContext(), result);
    browsertest::Pump();
    if (answer)
      *answer = result.AsBool();
    return status;
  }
  // Replaces the reader left from the window's text. The definition used here holds statements
  // alone, so the text must not be wrapped in a window.
  XiResAction ReadIn(const XiBrWindow& window, const std::string& statement) {
    reader_ = ParseText(ScriptDefinition(), statement.c_str());
    EXPECT_TRUE(reader_->Next()) << statement;
    return FindActionMaker(*reader_, XiResVariableContext(&window->GetContext()));
  }
  //! Types the text into the window's focus control and presses the key, as the user does.
  static void Type(const XiBrWindow& window, const char* text, Qt::Key key = Qt::Key_Tab) {
    // Keys go to the native widget that takes the window's input, whichever control has the focus,
    // so the caller sets the focus first.
    QWidget* input = XinInputWidget(xi_get_window(window->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    input->activateWindow();
    input->setFocus();
    QTest::keyClicks(input, text);
    // The closing key is what leaves the field and so sets off its change actions. With an empty
    // text it is the only key sent, which moves the focus on without typing.
    QTest::keyClick(input, key);
    browsertest::Pump();
  }

  static inline int32_t beeps = 0;
};

// Gives no CloseAllowed, so a lone minus is refused under this statement, and names the folder
// tabs 30 as the control a point chooses from.
constexpr const char* kProcess = "ProcessItemToChange { Field( 5 ) Choice( 30 ) }";

// One typed text with all that can be seen of its outcome. A refused text has the answer false,
// the focus still on field 5 and one beep.
struct TextCase {
  const char* name;
  const char* typed;
  bool answer;   //!< the result
  int32_t focus; //!< the focus control afterwards
  int32_t beeps;
};

// The focus column holds control ids, not item numbers: item 4 is field 20, item 7 is field 21 and
// item 9 is field 22. Both "4-9" and "9 - 4" start at item 4 and so end on 20. For "4-" the
// missing end counts as 0, a number given to no field here, so it beeps instead of going to item
// 4.
constexpr TextCase kTextCases[] = {
    {"ANumberWithBlanksAround", " 7 ", true, 21, 0},
    {"ARangeTakesItsLowerEnd", "4-9", true, 20, 0},
    {"AFallingRangeIsTurnedRound", "9 - 4", true, 20, 0},
    {"AnItemInAForm", "9", true, 22, 0},
    {"AMinusAloneAfterANumberReadsZero", "4-", false, 5, 1},
    {"ALetterAfterTheNumber", "4x", false, 5, 1},
    {"ASecondNumberWithoutAMinus", "4 9", false, 5, 1},
    {"ANumberNoItemCarries", "8", false, 5, 1},
    {"AnEmptyText", "", false, 5, 1},
    {"BlanksAlone", "   ", false, 5, 1},
    {"ATabIsNoBlank", "\t7", false, 5, 1},
    {"ADigitRunPastAnyNumber", "99999999999999999999", false, 5, 1},
    {"AMinusWithoutLeaveToClose", "-", false, 5, 1},
};

class XiBrActionProcessItemTextTest : public XiBrActionProcessItemToChangeTest,
                                      public ::testing::WithParamInterface<TextCase> {};

// The window's change actions do nothing here, so each result comes from the single run of the
// statement.
TEST_P(XiBrActionProcessItemTextTest, MovesTheFocusOrBeeps) {
  const TextCase& test = GetParam();
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  bool answer = true;
  EXPECT_EQ(Run(window, test.typed, kProcess, &answer), XiResActionStatus::Normal);
  EXPECT_EQ(answer, test.answer);
  EXPECT_EQ(FocusOf(window), test.focus);
  EXPECT_EQ(beeps, test.beeps);
  EXPECT_TRUE(ActionErrors().empty());
}

// Names each test after its case, so the names in the table must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, XiBrActionProcessItemTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The range 7 - 4 is turned into 4 to 7. Tab leaves the command field and lands on item 4 (field
// 20), the first Enter goes on to item 7 (field 21), and the second returns to field 5 instead of
// going on to field 22 in the form.
TEST_F(XiBrActionProcessItemToChangeTest, TypedIntoTheCommandFieldTheRangeLeadsBackToIt) {
  const XiBrWindow window = OpenItems(ItemsWindow(kProcess));
  xi_itf_data(window->GetInterface()->GetXiObject())->enter_as_tab = 1; // Enter moves on as Tab does
  ASSERT_TRUE(ControlOf(window, 5)->SetFocus(0));
  Type(window, "7 - 4");
  EXPECT_EQ(FocusOf(window), 20) << "the move under way goes to the range's first item";
  Type(window, "", Qt::Key_Return);
  EXPECT_EQ(FocusOf(window), 21);
  Type(window, "", Qt::Key_Return);
  EXPECT_EQ(FocusOf(window), 5) << "past the range's last item the command field takes the focus back";
  EXPECT_EQ(beeps, 0);
}

// The text is well formed and item 7 exists, but its field can't take the focus. That is answered
// with false and without a beep, unlike a number no item carries.
TEST_F(XiBrActionProcessItemToChangeTest, ADisabledFirstItemTakesNoRange) {
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  ControlOf(window, 21)->SetEnabled(false);
  bool answer = true;
  EXPECT_EQ(Run(window, "7", kProcess, &answer), XiResActionStatus::Normal);
  EXPECT_FALSE(answer);
  EXPECT_EQ(beeps, 0);
}

// Fields 24 and 23 share the number 3. Field 24 stands first in the window, so it is found
// although its id is the higher one.
TEST_F(XiBrActionProcessItemToChangeTest, TheFirstFieldOfTheNumberWinsDepthFirst) {
  const XiBrWindow window = OpenItems(
      "Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) }"
      " Field { Id( 24 ) Top( 3 ) Left( 1 ) Width( 10 ) Number( 3 ) }"
      " Field { Id( 23 ) Top( 5 ) Left( 1 ) Width( 10 ) Number( 3 ) } }");
  const XiControl found = FindByItemNumber(*window->GetInterface(), 3);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetId(), 24);
  // A search for -1 must not hit field 5, which was given no number, or a missing number would
  // pass for an item.
  EXPECT_FALSE(FindByItemNumber(*window->GetInterface(), -1)) << "a field without a number carries none";
  (void)Run(window, "3", "ProcessItemToChange { Field( 5 ) }");
  EXPECT_EQ(FocusOf(window), 24);
}

TEST_F(XiBrActionProcessItemToChangeTest, APointChoosesAPageOfTheFolderTabsAndKeepsTheFocus) {
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  auto& tabs = static_cast<XiBrFolderTabsImp&>(*ControlOf(window, 30));
  // Asks the native tab control for the page it shows, so the check does not rest on what the
  // action answers. The result is the id of a tab, 31 to 33.
  const auto current = [&tabs] { return XinTabControlSelectedGet(tabs.GetNativeWindow(), tabs.GetTabRecord()); };
  bool answer = false;
  // The number behind the point is a position counted from 1, not an id: 2 stands for the second
  // page, whose id is 32. Blanks around the number do no harm.
  EXPECT_EQ(Run(window, ". 2 ", kProcess, &answer), XiResActionStatus::Normal);
  EXPECT_TRUE(answer);
  EXPECT_EQ(current(), 32) << "the second page";
  EXPECT_EQ(FocusOf(window), 5);
  (void)Run(window, ".2", kProcess, &answer);
  EXPECT_TRUE(answer) << "a page already shown is chosen too";
  // With three pages, 0 and 4 lie just outside the range on either side. They are proper numbers,
  // so they answer false but do not beep.
  for (const char* nothing : {".0", ".4"}) {
    (void)Run(window, nothing, kProcess, &answer);
    EXPECT_FALSE(answer) << nothing;
  }
  EXPECT_EQ(current(), 32) << "the second page";
  EXPECT_EQ(beeps, 0) << "choosing nothing does not beep";
  // None of these has a clean number after the point, and each adds one beep, 4 in all.
  for (const char* bad : {".", ". ", ".2x", ".x"})
    (void)Run(window, bad, kProcess);
  EXPECT_EQ(beeps, 4);
}

// Position 2 in the container is radio button 42. Its action takes Count from 0 to 1, which
// setting the mark alone would not do. Button 43 is then disabled, and choosing it answers false
// and leaves it unchecked.
TEST_F(XiBrActionProcessItemToChangeTest, APointChoosesARadioButtonAsAClickWould) {
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  const char* process = "ProcessItemToChange { Field( 5 ) Choice( 40 ) }";
  bool answer = false;
  (void)Run(window, ".2", process, &answer);
  EXPECT_TRUE(answer);
  EXPECT_TRUE(static_cast<XiBrRadioButtonImp&>(*ControlOf(window, 42)).IsChecked());
  EXPECT_EQ(Number("Count"), 1) << "the button's actions ran";
  ControlOf(window, 43)->SetEnabled(false);
  (void)Run(window, ".3", process, &answer);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(static_cast<XiBrRadioButtonImp&>(*ControlOf(window, 43)).IsChecked());
  EXPECT_EQ(beeps, 0) << "a disabled button is no fault of the text";
  EXPECT_EQ(FocusOf(window), 5);
}

// One statement whose control can't be used. Each case beeps once and answers false; they differ
// in whether a message comes before the beep.
struct MissCase {
  const char* name;
  const char* typed;
  const char* statement;
  const char* report; //!< the report before the beep; empty for none
};

// The reports carry the id that was looked for: 77 and 66 exist nowhere in the window, and a
// Choice left out is reported as 0. Control 50 does exist but is a plain button, so there is no
// report, just the beep.
constexpr MissCase kMissCases[] = {
    {"AChoiceControlOfAnotherKind", ".1", "ProcessItemToChange { Field( 5 ) Choice( 50 ) }", ""},
    {"AChoiceControlNoneHas", ".1", "ProcessItemToChange { Field( 5 ) Choice( 77 ) }", "3002 77"},
    {"NoChoiceControlGiven", ".1", "ProcessItemToChange { Field( 5 ) }", "3002 0"},
    {"NoCommandField", "7", "ProcessItemToChange { Field( 66 ) }", "3002 66"},
};

class XiBrActionProcessItemMissTest : public XiBrActionProcessItemToChangeTest,
                                      public ::testing::WithParamInterface<MissCase> {};

TEST_P(XiBrActionProcessItemMissTest, AControlThatIsMissingBeeps) {
  const MissCase& test = GetParam();
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  bool answer = true;
  EXPECT_EQ(Run(window, test.typed, test.statement, &answer), XiResActionStatus::Normal);
  EXPECT_FALSE(answer);
  EXPECT_EQ(beeps, 1);
  // An empty report stands for no message at all, so it has to become an empty list and not a list
  // holding one empty string.
  const std::vector<std::string> expected = *test.report ? std::vector<std::string>{test.report}
                                                         : std::vector<std::string>{};
  EXPECT_EQ(ActionMessages(), expected);
}

INSTANTIATE_TEST_SUITE_P(Misses, XiBrActionProcessItemMissTest, ::testing::ValuesIn(kMissCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Leave to close covers a lone minus and nothing more: "- x" beeps and the window stays open,
// while " - " with blanks around it closes. The status Return then tells the running script to
// stop.
TEST_F(XiBrActionProcessItemToChangeTest, AMinusClosesTheWindowWhenAllowedAndEndsTheScript) {
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  bool answer = false;
  EXPECT_EQ(Run(window, "- x", "ProcessItemToChange { Field( 5 ) CloseAllowed( True ) }", &answer),
            XiResActionStatus::Normal);
  EXPECT_FALSE(answer);
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(window->IsClosed());
  EXPECT_EQ(Run(window, " - ", "ProcessItemToChange { Field( 5 ) CloseAllowed( True ) }", &answer),
            XiResActionStatus::Return);
  EXPECT_TRUE(answer);
  EXPECT_TRUE(window->IsClosed());
}

// The statement runs here while Tab is moving the focus out of field 5, so the close has to wait
// for that move; the window is closed by the time the events have been handled. Count staying 0
// instead of becoming 9 shows that the statement after it was skipped.
TEST_F(XiBrActionProcessItemToChangeTest, AMinusTypedIntoTheCommandFieldClosesOnceTheFocusHasMoved) {
  const XiBrWindow window =
      OpenItems(ItemsWindow("ProcessItemToChange { Field( 5 ) CloseAllowed( True ) } Do( Count = 9 )"));
  ASSERT_TRUE(ControlOf(window, 5)->SetFocus(0));
  Type(window, "-");
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(Number("Count"), 0) << "the close ended the change actions";
}

// The copy is bound and run in place of the original. That it reads the minus from field 5 and
// closes shows that the clone carries the Field expression as well as the flag.
TEST_F(XiBrActionProcessItemToChangeTest, TheCloseFlagIsReadAndCopiedAndAStrangeChildReported) {
  const XiBrWindow window = OpenItems(ItemsWindow("Do( 0 )"));
  const XiResAction action = ReadIn(window, "ProcessItemToChange { Field( 5 ) CloseAllowed( True ) Odd( 1 ) }");
  ASSERT_TRUE(action);
  EXPECT_TRUE(static_cast<XiBrActionProcessItemToChangeImp&>(*action).IsCloseAllowed());
  const XiResAction copy = action->Clone();
  EXPECT_TRUE(static_cast<XiBrActionProcessItemToChangeImp&>(*copy).IsCloseAllowed());
  EXPECT_FALSE(ReadErrors().empty()) << "Odd is no property of the action";
  copy->Bind(window->GetContext());
  ControlOf(window, 5)->SetText(XiString("-"));
  EXPECT_EQ(copy->Execute(window->GetContext(), XiValue()), XiResActionStatus::Return);
}

} // namespace

} // namespace xibractionprocessitemtochangetest
