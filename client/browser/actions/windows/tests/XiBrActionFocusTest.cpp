// The focus and enabling actions on windows opened offscreen: SetFocus gives
// the focus directly, MoveFocus only to an enabled control and answers
// whether it moved (neither to a control that cannot take it), GetFocus answers the focus control's id (null without
// one), Enable and Disable switch the same items in opposite senses (the main
// window's menu items outside any window), and ItemsEnableSet follows its
// condition at each run, its clone sharing the rule.
#include "client/browser/actions/windows/XiBrActionFocus.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibractionfocustest {

namespace {

// Fields 6 and 7 are the two places between which the focus moves; button 9 is mostly the control
// a statement leaves out, to show that it is not touched.
constexpr const char* kFields = "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) }"
                                " Field { Id( 7 ) Top( 3 ) Left( 1 ) Width( 10 ) Value( Said ) }"
                                " Button { Id( 9 ) Top( 5 ) Left( 1 ) Bottom( 7 ) Right( 10 ) Text( \"Go\" ) } }";

class XiBrActionFocusTest : public controlactiontest::ControlActionTest {
protected:
  // The flags come in the order 6, 7, 9, which the case table's before and after lists follow.
  std::vector<bool> Enabled(const XiBrWindow& window) {
    std::vector<bool> flags;
    for (const int32_t id : {6, 7, 9})
      flags.push_back(ControlOf(window, id)->IsEnabled());
    return flags;
  }
};

TEST_F(XiBrActionFocusTest, NeitherMovesTheFocusToADisabledField) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // The focus has to start on a known field, so that "did not move" can be checked as still being
  // on 6.
  ASSERT_TRUE(ControlOf(window, 6)->SetFocus(0));
  ControlOf(window, 7)->SetEnabled(false);
  // Preset to true, so the false expected below must have been written by MoveFocus.
  const XiValue moved = XiValue::InitFromBool(1);
  EXPECT_EQ(RunIn(window, "MoveFocus( 7 )", moved), XiResActionStatus::Normal);
  EXPECT_FALSE(moved.AsBool());
  EXPECT_EQ(FocusOf(window), 6);
  EXPECT_EQ(RunIn(window, "SetFocus( 7 )"), XiResActionStatus::Normal);
  EXPECT_EQ(FocusOf(window), 6) << "the interface layer gives a disabled field no focus";
  // The same statement works once the field is enabled, which shows that the disabled state was
  // what held the focus back.
  ControlOf(window, 7)->SetEnabled(true);
  (void)RunIn(window, "SetFocus( 7 )");
  EXPECT_EQ(FocusOf(window), 7);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionFocusTest, MoveFocusToAnEnabledFieldMovesItAndAnswersTrue) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  ASSERT_TRUE(ControlOf(window, 6)->SetFocus(0));
  // Preset to false, the opposite of the expected answer. The id in the statement is an
  // expression, 3 + 4, which must come out as field 7.
  const XiValue moved = XiValue::InitFromBool(0);
  (void)RunIn(window, "MoveFocus( 3 + 4 )", moved);
  EXPECT_TRUE(moved.AsBool());
  EXPECT_EQ(FocusOf(window), 7);
}

TEST_F(XiBrActionFocusTest, AnUnknownIdIsReportedAndMovesNothing) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  ASSERT_TRUE(ControlOf(window, 6)->SetFocus(0));
  // MoveFocus must overwrite this true with false for the unknown id 44, besides reporting it;
  // SetFocus has no answer to give and just reports 45.
  const XiValue moved = XiValue::InitFromBool(1);
  (void)RunIn(window, "MoveFocus( 44 )", moved);
  (void)RunIn(window, "SetFocus( 45 )");
  EXPECT_FALSE(moved.AsBool());
  EXPECT_EQ(FocusOf(window), 6);
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44", "3002 45"}));
}

TEST_F(XiBrActionFocusTest, GetFocusAnswersTheIdInTheResultsType) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  ASSERT_TRUE(ControlOf(window, 7)->SetFocus(0));
  // The result's own type decides the form of the answer: the same focus on field 7 is read as the
  // number 7 here and as the text "7" below.
  const XiValue number = XiValue::InitFromLong(0);
  (void)RunIn(window, "GetFocus { }", number);
  EXPECT_EQ(number.AsLong(), 7);
  const XiValue text = XiValue::InitFromText("");
  (void)RunIn(window, "GetFocus { }", text);
  EXPECT_EQ(text.AsString().GetText(), std::string("7"));
  EXPECT_EQ(RunIn(window, "GetFocus { }"), XiResActionStatus::Normal) << "without a result it does nothing";
}

TEST_F(XiBrActionFocusTest, GetFocusOutsideAnyWindowLeavesTheResultNull) {
  // Starts at 5, so a null afterwards shows that the action cleared the result and did not simply
  // leave it alone.
  const XiValue number = XiValue::InitFromLong(5);
  const XiResAction action = ReadControlStatement("GetFocus { }");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Execute(*application_->GetContext(), number), XiResActionStatus::Normal);
  EXPECT_TRUE(number->IsNull());
}

//! A statement, the enabled flags of the controls 6, 7 and 9 before it and after it.
struct EnableCase {
  // Used as the last part of the test's name, so it must be unique and hold letters and digits
  // alone.
  const char* name;
  const char* statement;
  std::vector<bool> before;
  std::vector<bool> after;
};

// Count is 0 when a case starts, so Count > 0 disables 6 and 7 and Count == 0 enables them, while
// the unlisted 9 keeps its state. Unlike ControlsVisibleSet, an unknown id does not stop the rest:
// 44 is passed over and 7 is still disabled. A condition that is absent or cannot be bound leaves
// the controls as they were.
const EnableCase kEnableCases[] = {
    {"DisableGreysTheListedControls", "Disable { Control( 6 ) Control( 9 ) }", {true, true, true},
     {false, true, false}},
    {"EnableFromTheSameNodeSwitchesThemBack", "Enable { Control( 6 ) Control( 9 ) }", {false, true, false},
     {true, true, true}},
    {"AnUnknownControlIsSkipped", "Disable { Control( 44 ) Control( 7 ) }", {true, true, true}, {true, false, true}},
    {"AFalseConditionDisablesEveryItem", "ItemsEnableSet { Control( 6 ) Control( 7 ) Condition( Count > 0 ) }",
     {true, true, true}, {false, false, true}},
    {"ATrueConditionEnablesThem", "ItemsEnableSet { Control( 6 ) Control( 7 ) When( Count == 0 ) }",
     {false, false, true}, {true, true, true}},
    {"WithoutAConditionNothingChanges", "ItemsEnableSet { Control( 6 ) }", {true, false, true}, {true, false, true}},
    {"AConditionThatFailsToBindChangesNothing", "ItemsEnableSet { Control( 6 ) Condition( Nowhere > 1 ) }",
     {true, true, true}, {true, true, true}},
};

// Combines the fixture's Enabled with a case as parameter.
class XiBrActionEnableTest : public XiBrActionFocusTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(XiBrActionEnableTest, TheListedItemsTakeTheSense) {
  const EnableCase& test = GetParam();
  const XiBrWindow window = OpenWindow("Orders", kFields);
  // Must keep the order used by Enabled, because the loop pairs ids[i] with before[i]; a before
  // list may not be longer than this array.
  const int32_t ids[] = {6, 7, 9};
  for (size_t i = 0; i < test.before.size(); ++i)
    ControlOf(window, ids[i])->SetEnabled(test.before[i]);
  EXPECT_EQ(RunIn(window, test.statement), XiResActionStatus::Normal);
  EXPECT_EQ(Enabled(window), test.after);
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionEnableTest, ::testing::ValuesIn(kEnableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionFocusTest, ItemsEnableSetFollowsTheDataAtEachRunAndItsCloneSharesTheRule) {
  const XiBrWindow window = OpenWindow("Orders", kFields);
  const XiResAction action = ReadControlStatement("ItemsEnableSet { Control( 6 ) Condition( Count > 0 ) }");
  ASSERT_TRUE(action);
  // Bound once, before Count changes. The second run of this action follows without another Bind,
  // so the new outcome must come from evaluating the condition again: 0 > 0 disables field 6, and
  // 2 > 0 enables it.
  action->Bind(window->GetContext());
  (void)action->Execute(window->GetContext(), XiValue());
  EXPECT_FALSE(ControlOf(window, 6)->IsEnabled());
  (void)application_->GetContext()->FindVariable(XiString("Count"))->SetValue(XiValue::InitFromLong(2));
  const XiResAction clone = action->Clone();
  // The clone is bound between the two runs of the original. As both hold one rule, this also
  // shows that binding the clone does not disturb the original's second run.
  clone->Bind(window->GetContext());
  // Compares the addresses of the rules: the clone must refer to the very same object, not to an
  // equal one.
  EXPECT_EQ(static_cast<XiBrActionItemsEnableSet&>(*clone).GetRule().Get(),
            static_cast<XiBrActionItemsEnableSet&>(*action).GetRule().Get());
  (void)action->Execute(window->GetContext(), XiValue());
  EXPECT_TRUE(ControlOf(window, 6)->IsEnabled());
}

TEST_F(XiBrActionFocusTest, DisableOutsideAnyWindowGreysTheMainWindowsMenuItem) {
  // With no window in the context the action turns to the main window, so the menu has to be built
  // there.
  XinWindow* main = XinMainWindowGet();
  ASSERT_NE(main, nullptr);
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* file = XinMenuItemCreate("&File", nullptr);
  // Both items start enabled, so that the Disable statement has something to change.
  file->enabled = 1;
  XinMenuItem* open = XinMenuItemCreate("&Open", nullptr);
  open->command = 500;
  open->enabled = 1;
  // The menu is put together from the inside out: Open goes into File, File into the menu, and the
  // menu is complete when it is set on the main window.
  XinMenuChildInsert(file, 0, open);
  XinMenuItemInsert(menu, 0, file);
  XinMenuItemFree(open);
  XinMenuItemFree(file);
  XinWindowMenuSet(main, menu, 0);
  XinMenuFree(menu);
  // The order matters: Disable starts from the enabled item and Enable must then undo it, giving
  // the flags 0 and 1 on the same item 500.
  for (const auto& [statement, enabled] : {std::pair{"Disable { Tag( 500 ) }", 0}, std::pair{"Enable { Tag( 500 ) }", 1}}) {
    const XiResAction action = ReadControlStatement(statement);
    ASSERT_TRUE(action);
    action->Bind(*application_->GetContext());
    (void)action->Execute(*application_->GetContext(), XiValue());
    // The item is looked up again through the main window, since the local items and the menu have
    // been freed. The lookup is asserted because the next line reads through the pointer.
    ASSERT_NE(XinWindowMenuItemGet(main, 500), nullptr);
    EXPECT_EQ(XinWindowMenuItemGet(main, 500)->enabled, enabled) << statement;
  }
}

} // namespace

} // namespace xibractionfocustest
