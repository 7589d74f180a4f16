// The control state actions on a window opened offscreen: the questions
// answer false for an unknown id (reported) and a control whose parent is not
// showing, ControlHide takes the focus away from the control it hides first,
// and ControlsVisibleSet skips the interface itself and stops at the first
// unknown id.
#include "client/browser/actions/windows/XiBrActionControlState.h"

#include "client/browser/actions/tests/ControlActionSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibractioncontrolstatetest {

namespace {

// The three ids are listed in the order in which Shown returns their flags, so {true, true, false}
// means that button 9 is hidden.
constexpr const char* kFields = "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) }"
                                " Field { Id( 7 ) Top( 3 ) Left( 1 ) Width( 10 ) Value( Said ) }"
                                " Button { Id( 9 ) Top( 5 ) Left( 1 ) Bottom( 7 ) Right( 10 ) Text( \"Go\" ) } }";

class XiBrActionControlStateTest : public controlactiontest::ControlActionTest {
protected:
  std::vector<bool> Shown(const XiBrWindow& window) {
    std::vector<bool> flags;
    // The handles are used without a check, so a window passed in must have all three controls.
    for (const int32_t id : {6, 7, 9})
      flags.push_back(ControlOf(window, id)->IsShown());
    return flags;
  }
  //! The answer of the question statement, its result preset to the opposite of expected.
  bool Ask(const XiBrWindow& window, const char* statement, bool preset) {
    // A result the action left untouched would keep the preset and fail the caller's check. The
    // handle is const, yet the value behind it is the one the action writes, so the answer can be
    // read from it after the run.
    const XiValue answer = XiValue::InitFromBool(preset ? 1 : 0);
    EXPECT_EQ(RunIn(window, statement, answer), XiResActionStatus::Normal);
    return answer.AsBool();
  }
};

TEST_F(XiBrActionControlStateTest, TheQuestionsAnswerTheControlsState) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // Disabled directly on the control, so the question is tested without depending on the Disable
  // action.
  ControlOf(window, 7)->SetEnabled(false);
  EXPECT_TRUE(Ask(window, "ControlIsEnabled( 6 )", false));
  EXPECT_FALSE(Ask(window, "ControlIsEnabled( 7 )", true));
  EXPECT_TRUE(Ask(window, "ControlIsVisible( 9 )", false));
  EXPECT_TRUE(ActionErrors().empty());
  // For an unknown id the action must write false over the preset true, not merely report it.
  EXPECT_FALSE(Ask(window, "ControlIsEnabled( 44 )", true));
  EXPECT_FALSE(Ask(window, "ControlIsVisible( 45 )", true));
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44", "3002 45"}));
  EXPECT_EQ(RunIn(window, "ControlIsEnabled( 6 )"), XiResActionStatus::Normal) << "without a result";
}

TEST_F(XiBrActionControlStateTest, AControlWhoseParentIsNotShowingIsNotVisible) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // Just the parent's state is changed and no hide action runs, so the answer must come from more
  // than the button's own flag. Setting it back turns the answer to true again.
  ControlOf(window, 9)->SetParentShown(false);
  EXPECT_FALSE(Ask(window, "ControlIsVisible( 9 )", true));
  ControlOf(window, 9)->SetParentShown(true);
  EXPECT_TRUE(Ask(window, "ControlIsVisible( 9 )", false));
}

TEST_F(XiBrActionControlStateTest, HideAndShowOneControl) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  (void)RunIn(window, "ControlHide( 9 )");
  EXPECT_EQ(Shown(window), (std::vector<bool>{true, true, false}));
  (void)RunIn(window, "ControlShow( 9 )");
  EXPECT_EQ(Shown(window), (std::vector<bool>{true, true, true}));
  (void)RunIn(window, "ControlHide( 44 )");
  // The list holds one message, so the hide and show of button 9 before it reported nothing.
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44"}));
}

TEST_F(XiBrActionControlStateTest, HidingTheFocusFieldTakesTheFocusAwayFirst) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // Asserted because the last check would prove nothing if field 6 had not held the focus to begin
  // with.
  ASSERT_TRUE(ControlOf(window, 6)->SetFocus(0));
  (void)RunIn(window, "ControlHide( 6 )");
  EXPECT_FALSE(ControlOf(window, 6)->IsShown());
  // The test leaves open where the focus goes; it must merely not stay on the hidden field.
  EXPECT_NE(FocusOf(window), 6);
}

//! A ControlsVisibleSet statement, the shown flags of the controls 6, 7 and 9 after it, the messages.
struct VisibleSetCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits, as GoogleTest requires.
  const char* name;
  const char* statement;
  std::vector<bool> shown;
  std::vector<std::string> messages;
};

// Visible applies wherever it stands among the entries, first or last. In the case with 44 the
// entries are taken in order: 6 is hidden, 44 is reported, and 7 is not reached and stays shown.
// An Entry or Section without a match, or an Entry that cannot be bound, does not stop the others
// and gives no message.
const VisibleSetCase kVisibleSetCases[] = {
    {"EveryListedControl", "ControlsVisibleSet { Control( 6 ) Control( 9 ) Visible( 0 ) }", {false, true, false}, {}},
    {"TheInterfaceItselfIsLeftAlone", "ControlsVisibleSet { Visible( 1 == 0 ) Control( 50 ) Control( 7 ) }",
     {true, false, true}, {}},
    {"AnUnknownIdStopsTheRest", "ControlsVisibleSet { Visible( 0 ) Control( 6 ) Control( 44 ) Control( 7 ) }",
     {false, true, true}, {"3002 44"}},
    {"AnEntryNoBarHasIsIgnored", "ControlsVisibleSet { Visible( 0 ) Control( 7 ) Entry( 12 ) Section( 3 ) }",
     {true, false, true}, {}},
    {"AnEntryThatFailsToBindIsDropped", "ControlsVisibleSet { Visible( 0 ) Entry( Nowhere ) Control( 9 ) }",
     {true, true, false}, {}},
};

// Adds the case as a parameter to the fixture above, so the test body has both GetParam and Shown.
class XiBrActionControlsVisibleSetTest : public XiBrActionControlStateTest,
                                         public ::testing::WithParamInterface<VisibleSetCase> {};

TEST_P(XiBrActionControlsVisibleSetTest, TheListedControlsTakeTheVisibility) {
  const VisibleSetCase& test = GetParam();
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // Gives the interface the id that the second case names with Control( 50 ). It must be set
  // before the statement runs; otherwise 50 would be an unknown id and would stop the rest.
  window->GetInterface()->SetId(50);
  EXPECT_EQ(RunIn(window, test.statement), XiResActionStatus::Normal);
  EXPECT_EQ(Shown(window), test.shown);
  // Checked for every case, though just one of them names the interface.
  EXPECT_TRUE(window->GetInterface()->IsShown());
  EXPECT_EQ(ActionMessages(), test.messages);
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionControlsVisibleSetTest, ::testing::ValuesIn(kVisibleSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionControlStateTest, AClonedVisibleSetActsLikeItsOriginal) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  const XiResAction action = ReadControlStatement("ControlsVisibleSet { Control( 7 ) Visible( 0 ) }");
  ASSERT_TRUE(action);
  // The original is neither bound nor run, so the hidden field 7 can be the work of the clone
  // alone, which needs its own Bind first.
  const XiResAction clone = action->Clone();
  clone->Bind(window->GetContext());
  (void)clone->Execute(window->GetContext(), XiValue());
  EXPECT_EQ(Shown(window), (std::vector<bool>{true, false, true}));
}

} // namespace

} // namespace xibractioncontrolstatetest
