// The enabling rules on an opened window of two fields: fixed and condition
// rules enable and grey their controls, a disabled field never keeps the
// focus, unknown children and menu tags the menu lacks are reported, and a
// copy keeps the targets but evaluates only once bound.
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/XiBrEnableRules.h"
#include "framework/menus/XiMenu.h"

#include <gtest/gtest.h>

namespace XiBrEnableRulesTest {

using controlstest::ControlsTest;

// The ids 6 and 7 are the numbers that the rules below name in Control( n ).
constexpr const char* kWindow = "Window { TableReference( Shop.Customers )"
                                " Field { Id( 6 ) Value( Customers.Name ) }"
                                " Field { Id( 7 ) Value( Customers.City ) } }";

//! The rule element: Enable { Tag( n ) Control( n ) Group( n ) Condition( e ) Other( e ) Bogus( n ) }.
inline const XiResCompositeProperty& RuleDefinition() {
  // Built by the lambda on the first call and kept for the rest of the run, so all tests parse
  // against the same definition.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty rule = browsertest::AddCompositeProperty(top, "Enable", 3013);
    browsertest::AddValueProperty(rule, "Tag", XiBrEnableImp::kMenuTagId, XiResKind::Short);
    browsertest::AddValueProperty(rule, "Control", XiBrEnableImp::kControlId, XiResKind::Short);
    browsertest::AddValueProperty(rule, "Group", XiBrEnableImp::kMenuGroupId, XiResKind::Short);
    browsertest::AddValueProperty(rule, "Condition", XiBrExprEnableImp::kConditionId, XiResKind::Expression);
    // A second expression property with its own id; the rule takes it as a condition just like the
    // first.
    browsertest::AddValueProperty(rule, "Other", XiBrExprEnableImp::kOtherConditionId, XiResKind::Expression);
    // Declared here so that the text can be parsed, but with an id the rules do not know, which
    // brings out their report of an unknown child.
    browsertest::AddValueProperty(rule, "Bogus", 1999, XiResKind::Short);
    return top;
  }();
  return root;
}

class XiBrEnableRulesTest : public ControlsTest {
protected:
  //! A fixed rule read from the text, for the menu (may be null).
  XiBrChange Fixed(const char* text, bool enabled, XiMenuImp* menu = nullptr) {
    // Must come before the rule is made: the constructor reads the children of the element that
    // ruleReader_ stands on.
    Position(text);
    return XiBrChange(new XiBrFixedEnableImp(*ruleReader_, menu, enabled));
  }
  //! A condition rule read from the text, bound in the window's context.
  XiBrChange Conditional(const char* text, bool bind = true) {
    Position(text);
    const XiBrChange rule(new XiBrExprEnableImp(*ruleReader_, nullptr));
    // With bind false the rule stays unbound and evaluates nothing, for tests in which something
    // else has to bind it.
    if (bind)
      rule->Bind(Interface().GetContext());
    return rule;
  }
  void Apply(const XiBrChange& rule) { rule->ApplyToWindow(*window, Interface().GetContext()); }
  bool Focused(int32_t id) {
    // There may be no focused control at all, which counts as not focused.
    const XiControl focus = Interface().GetFocusControl();
    return focus && focus->GetId() == id;
  }

private:
  void Position(const char* text) {
    // The reader is handed over through the member instead of a return value, because ASSERT_TRUE
    // compiles only in a function returning void. Next then moves to the Enable element.
    ruleReader_ = ParseText(RuleDefinition(), text);
    ASSERT_TRUE(ruleReader_->Next());
  }
  XiResource ruleReader_;
};

TEST_F(XiBrEnableRulesTest, DisablingTheFocusedFieldGivesTheFocusToTheInterfaceFirst) {
  Open(kWindow);
  // The field must really hold the focus first, or the later check that it lost it would prove
  // nothing.
  ASSERT_TRUE(FieldOf(6).SetFocus(0));
  ASSERT_TRUE(Focused(6));
  Apply(Fixed("Enable { Control( 6 ) }", false));
  EXPECT_FALSE(FieldOf(6).IsEnabled());
  // A disabled field may not keep the focus, so applying the rule took it away from field 6; field
  // 7 is not touched.
  EXPECT_FALSE(Focused(6));
  EXPECT_TRUE(FieldOf(7).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, DisablingAnotherFieldOrEnablingNeverMovesTheFocus) {
  Open(kWindow);
  ASSERT_TRUE(FieldOf(6).SetFocus(0));
  // The focus is on 6 and the rule greys 7, so there is no reason to move it.
  Apply(Fixed("Enable { Control( 7 ) }", false));
  EXPECT_FALSE(FieldOf(7).IsEnabled());
  EXPECT_TRUE(Focused(6));
  // Field 7 is grey and 6 already enabled, so one rule covers both a real change and an unchanged
  // control while the focus stays put.
  Apply(Fixed("Enable { Control( 6 ) Control( 7 ) }", true));
  EXPECT_TRUE(FieldOf(7).IsEnabled());
  EXPECT_TRUE(Focused(6));
  Apply(Fixed("Enable { Control( 6 ) Control( 7 ) }", true)); // unchanged: nothing to do
  EXPECT_TRUE(FieldOf(6).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, AControlIdTheInterfaceLacksChangesNothing) {
  Open(kWindow);
  const XiBrChange rule = Fixed("Enable { Control( 99 ) Control( 7 ) }", false);
  Apply(rule);
  // Reading does not check control ids: 99 becomes a target like 7. It is only when the rule is
  // applied that no control is found for it, and the next target is still handled.
  EXPECT_EQ(static_cast<XiBrEnableImp&>(*rule).GetTargets().size(), 2U);
  EXPECT_TRUE(FieldOf(6).IsEnabled());
  EXPECT_FALSE(FieldOf(7).IsEnabled());
}

// Condition rules: the value of either condition property decides; no value leaves the state.
struct ConditionCase {
  const char* name;
  const char* rule;
  // State expected of field 7 after one application; the field starts out enabled.
  bool enabled;
};

// The customer's credit lies above 50 but not above 500, so the first comparison is true and the
// second false. In the case with two conditions the first alone would leave the field enabled; the
// grey field shows that the later one decides.
const ConditionCase kConditionCases[] = {
    {"TrueEnables", "Enable { Control( 7 ) Condition( Customers.Credit > 50 ) }", true},
    {"FalseGreys", "Enable { Control( 7 ) Condition( Customers.Credit > 500 ) }", false},
    {"TheOtherPropertyIsACondition", "Enable { Other( Customers.Credit > 500 ) Control( 7 ) }", false},
    {"ALaterConditionReplacesTheFirst",
     "Enable { Condition( Customers.Credit > 50 ) Control( 7 ) Other( Customers.Credit > 500 ) }", false},
    {"AConditionThatDoesNotBindHasNoEffect", "Enable { Control( 7 ) Condition( Nowhere.Nothing > 1 ) }", true},
    {"NoConditionHasNoEffect", "Enable { Control( 7 ) }", true},
};

class XiBrEnableConditionTest : public XiBrEnableRulesTest,
                                public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(XiBrEnableConditionTest, TheConditionDecidesTheTargetsState) {
  Open(kWindow);
  // The rule is bound in the window's context before it is applied, even where its condition
  // cannot be bound or is absent.
  Apply(Conditional(GetParam().rule));
  EXPECT_EQ(FieldOf(7).IsEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Conditions, XiBrEnableConditionTest, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrEnableRulesTest, AConditionRuleFollowsTheDataAtEveryApply) {
  Open(kWindow);
  const XiBrChange rule = Conditional("Enable { Control( 6 ) Control( 7 ) Condition( Customers.Credit > 50 ) }");
  Apply(rule);
  EXPECT_TRUE(FieldOf(7).IsEnabled());
  // With 10 the condition 10 > 50 is false. The rule is neither read nor bound again, so the new
  // result comes from evaluating the condition at each application.
  SetColumn("Credit", "10");
  Apply(rule);
  EXPECT_FALSE(FieldOf(6).IsEnabled());
  EXPECT_FALSE(FieldOf(7).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, ACopyKeepsTheTargetsAndEvaluatesOnlyOnceBound) {
  Open(kWindow);
  const XiBrChange rule = Conditional("Enable { Control( 6 ) Control( 7 ) Condition( Customers.Credit > 500 ) }");
  const XiBrChange copy = rule->Clone();
  // A reference into the copy's list, valid while the copy lives.
  const auto& targets = static_cast<XiBrEnableImp&>(*copy).GetTargets();
  ASSERT_EQ(targets.size(), 2U);
  EXPECT_EQ(targets[0].Get(), static_cast<XiBrEnableImp&>(*rule).GetTargets()[0].Get()) << "targets are shared";
  EXPECT_TRUE(copy->IsKindOf(XiBrExprEnableImp::StaticClassId()));
  // Credit > 500 is false and would grey both fields, so a field that stays enabled shows that the
  // unbound copy did not evaluate it. The binding of the original is not carried over.
  Apply(copy);
  EXPECT_TRUE(FieldOf(7).IsEnabled()) << "an unbound copy evaluates nothing";
  // Once bound, the same copy greys both fields.
  copy->Bind(Interface().GetContext());
  Apply(copy);
  EXPECT_FALSE(FieldOf(6).IsEnabled());
  EXPECT_FALSE(FieldOf(7).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, UnknownChildrenAndMenuTagsTheMenuLacksAreReportedAndReadingGoesOn) {
  Open(kWindow);
  // Braces are needed: with parentheses the line would declare a function. The menu has no items,
  // so it lacks tag 4000.
  XiMenuImp menu{XiString()};
  const XiBrChange rule = Fixed("Enable { Bogus( 1 ) Tag( 4000 ) Group( 3 ) Control( 7 ) }", false, &menu);
  const auto& targets = static_cast<XiBrEnableImp&>(*rule).GetTargets();
  // Of the four children, Bogus is unknown and the tag is missing from the menu; the group and the
  // control remain, in the order of the text.
  ASSERT_EQ(targets.size(), 2U) << "no target for the missing tag";
  EXPECT_TRUE(targets[0]->IsKindOf(XiBrEnableMenuGroupImp::StaticClassId()));
  EXPECT_TRUE(targets[1]->IsKindOf(XiBrEnableControlImp::StaticClassId()));
  ASSERT_EQ(ReadErrors().size(), 2U);
  // Errors come in reading order: 618 for the unknown child, then 602 for the missing tag.
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos) << ReadErrors()[0];
  EXPECT_NE(ReadErrors()[1].message.find("602"), std::string::npos) << ReadErrors()[1];
  Apply(rule); // a group no menu declares and a window without menu: only the control changes
  EXPECT_FALSE(FieldOf(7).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, WithoutAMenuEveryTagIsATarget) {
  // No menu is passed, so there is nothing to check the tag against and it is kept. The rule is
  // only read here, so no window needs to be open.
  const XiBrChange rule = Fixed("Enable { Tag( 4000 ) }", true);
  const auto& targets = static_cast<XiBrEnableImp&>(*rule).GetTargets();
  ASSERT_EQ(targets.size(), 1U);
  EXPECT_TRUE(targets[0]->IsKindOf(XiBrEnableMenuItemImp::StaticClassId()));
  EXPECT_EQ(targets[0]->GetId(), 4000);
}

} // namespace XiBrEnableRulesTest

namespace XiBrEnableRulesTest {

TEST_F(XiBrEnableRulesTest, TheWindowsFixedRulesApplyWhenItOpensAndAtEveryRefresh) {
  Open("Window { TableReference( Shop.Customers )"
       " Field { Id( 6 ) Value( Customers.Name ) }"
       " Field { Id( 7 ) Value( Customers.City ) }"
       " DisableRule { Control( 7 ) } EnableRule { Control( 6 ) } }");
  // One DisableRule and one EnableRule, both read from the window's own text.
  EXPECT_EQ(Interface().GetRuleCount(), 2);
  EXPECT_FALSE(FieldOf(7).IsEnabled());
  EXPECT_TRUE(FieldOf(6).IsEnabled());
  // Undoes the rule's effect by hand, so that only a new application of the rules can grey the
  // field again.
  FieldOf(7).SetEnabled(true);
  Interface().Refresh(RowChanged());
  EXPECT_FALSE(FieldOf(7).IsEnabled()) << "the refresh applies the rules again";
}

TEST_F(XiBrEnableRulesTest, ARuleAddedToAnOpenWindowIsBoundAtOnce) {
  Open(kWindow);
  // The rule arrives unbound, and an unbound condition has no effect. The grey field at the end
  // therefore shows that AddRule bound it.
  Interface().AddRule(Conditional("Enable { Control( 7 ) Condition( Customers.Credit > 50 ) }", false));
  SetColumn("Credit", "10");
  Interface().RefreshMenuState();
  EXPECT_FALSE(FieldOf(7).IsEnabled());
}

TEST_F(XiBrEnableRulesTest, BeforeTheWindowExistsNoRuleApplies) {
  // The interface is built but its window is not opened, so the DisableRule has been read and
  // still leaves field 7 enabled.
  Build("Window { Field { Id( 7 ) } DisableRule { Control( 7 ) } }");
  Interface().RefreshMenuState();
  EXPECT_TRUE(FieldOf(7).IsEnabled());
}

} // namespace XiBrEnableRulesTest

namespace XiBrEnableRulesTest {

//! Notes the context that each application gets.
class ContextRecordingRuleImp : public XiBrChangeImp {
public:
  // Keeps only the address of the context, for comparison; the window is not changed.
  void ApplyToWindow(XiWindowImp&, XiExprContextImp& context) override { contexts.push_back(&context); }
  // The copy takes the contexts noted so far with it.
  XiBrChange Clone() const override { return XiBrChange(new ContextRecordingRuleImp(*this)); }
  std::vector<const XiExprContextImp*> contexts;
};

TEST_F(XiBrEnableRulesTest, AMenusRulesSeeTheContextOfTheBrowserWindowTheyChange) {
  Open(kWindow);
  const XiBrMenu menu(new XiBrMenuImp());
  // This handle and the one made for the menu share one object, so the test can read what the
  // menu's rule noted.
  const XiHandle<ContextRecordingRuleImp> rule(new ContextRecordingRuleImp());
  menu->AddRule(XiBrChange(rule.Get()));
  // Applied to a browser window, the rule gets the context of that window's interface. The plain
  // window below has none, so there the menu's own context is passed.
  menu->ApplyRulesToWindow(*window);
  const XiWindow plain(new XiWindowImp());
  menu->ApplyRulesToWindow(*plain);
  EXPECT_EQ(rule->contexts,
            (std::vector<const XiExprContextImp*>{&Interface().GetContext(), menu->GetContext().Get()}));
}

} // namespace XiBrEnableRulesTest
