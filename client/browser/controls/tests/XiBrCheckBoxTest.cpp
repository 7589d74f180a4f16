// The run-time check box and detail button in a window: the bound value
// shown (truth and falsehood without given values, both tests with them, the
// unchecked one last), the state the resource gives stored at opening, the
// user's toggle storing the state's value then running the actions (passed
// to no owner, moving no focus), the
// merge of a record another update stored, input enabled only while the data
// (the field's database, or the button container) allow it, the default
// style, the state written; the detail button opening, closing and showing
// its window, checked while the window is open, and checked again when the
// window refuses to close.
#include "client/browser/controls/tests/BoundControlsSupport.h"

#include "database/model/XiDbRow.h"
#include "framework/controls/XiButton.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

namespace XiBrCheckBoxTest {

using boundtest::BoundControlsTest;
using Log = std::vector<std::string>;

class XiBrCheckBoxTest : public BoundControlsTest {
protected:
  XiBrCheckBoxImp& Box(int32_t id) const { return ControlOf<XiBrCheckBoxImp>(id); }
  XiBrDetailButtonImp& Detail(int32_t id) const { return ControlOf<XiBrDetailButtonImp>(id); }
  void Toggle(XiBrCheckBoxImp& box) const { box.OnButton(XiControl(&box)); }
};

//! A bound value and the check state it shows, for a box with or without given values.
struct ShownCase {
  const char* variable; //!< Choice holds a LongInt, Caption a text
  const char* values;   //!< the box's CheckedValue and UncheckedValue properties
  const char* bound;    //!< the variable's new value as a text
  bool before;          //!< the state before the notice
  bool shown;
};

class XiBrCheckBoxShownTest : public XiBrCheckBoxTest, public ::testing::WithParamInterface<ShownCase> {};

constexpr const char* kTwoTexts = "CheckedValue( \"yes\" ) UncheckedValue( \"no\" )";
constexpr ShownCase kShownCases[] = {
    {"Choice", "", "5", false, true},                  // truth
    {"Choice", "", "0", true, false},                  // falsehood
    {"Caption", kTwoTexts, "yes", false, true},        //
    {"Caption", kTwoTexts, "no", true, false},         //
    {"Caption", kTwoTexts, "maybe", true, true},       // neither: unchanged
    {"Caption", kTwoTexts, "maybe", false, false},     //
    {"Choice", "CheckedValue( 0 )", "0", true, false}, // passes both tests: the unchecked one comes last
};

TEST_P(XiBrCheckBoxShownTest, TheBoundValueDecidesTheState) {
  const ShownCase& shown = GetParam();
  Open(std::string("Window { CheckBox { Id( 5 ) Value( ") + shown.variable + " ) " + shown.values + " } }");
  XiBrCheckBoxImp& box = Box(5);
  box.SetChecked(shown.before);
  SetVariable(shown.variable, shown.bound);
  WindowHook()->Refresh(Changed(shown.variable));
  EXPECT_EQ(box.IsChecked(), shown.shown);
}

INSTANTIATE_TEST_SUITE_P(Values, XiBrCheckBoxShownTest, ::testing::ValuesIn(kShownCases));

TEST_F(XiBrCheckBoxTest, TogglingStoresOneAndZeroWithoutGivenValuesThenRunsTheActions) {
  SetVariable("Choice", "1");
  runtimetest::RecordingInterface& itf = Open("Window { CheckBox { Id( 5 ) Value( Choice ) Actions { Do( Done = Choice + 10 ) } } }");
  XiBrCheckBoxImp& box = Box(5);
  EXPECT_TRUE(box.IsChecked());
  Toggle(box);
  EXPECT_FALSE(box.IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 0);
  EXPECT_EQ(Variable("Done").AsLong(), 10); // the actions see the stored value
  Toggle(box);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  EXPECT_EQ(Variable("Done").AsLong(), 11);
  EXPECT_FALSE(itf.GetEventControl()); // a check box does not set it
}

//! The owner a control passes a press on to: it records the press.
class ToggleOwner : public XiButtonContainerImp {
public:
  ToggleOwner() : XiButtonContainerImp(0, XiRect(), 0) {}
  void OnButton(const XiControl& control) override { pressedBy.push_back(control.Get()); }
  std::vector<const XiControlImp*> pressedBy;
};

TEST_F(XiBrCheckBoxTest, AToggleIsNotPassedOnAndLeavesTheFocusWhereItWas) {
  runtimetest::RecordingInterface& itf = Open("Window { CheckBox { Id( 5 ) Value( Choice ) } CheckBox { Id( 6 ) } }");
  XiBrCheckBoxImp& other = Box(6);
  ASSERT_TRUE(other.SetFocus(0));
  ASSERT_EQ(itf.GetFocusControl().Get(), &other);
  const XiHandle<ToggleOwner> owner(new ToggleOwner());
  XiBrCheckBoxImp& box = Box(5);
  box.SetOwner(XiControl(owner.Get()));
  Toggle(box);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(owner->pressedBy.empty()) << "the toggle is not passed to the owner";
  EXPECT_EQ(itf.GetFocusControl().Get(), &other) << "the toggle moves no focus";
}

TEST_F(XiBrCheckBoxTest, TogglingStoresTheGivenValues) {
  Open("Window { CheckBox { Id( 5 ) Value( Caption ) CheckedValue( \"on\" ) UncheckedValue( \"off\" ) } }");
  XiBrCheckBoxImp& box = Box(5);
  Toggle(box);
  EXPECT_STREQ(Variable("Caption").AsString().GetText(), "on");
  Toggle(box);
  EXPECT_STREQ(Variable("Caption").AsString().GetText(), "off");
}

TEST_F(XiBrCheckBoxTest, TheResourcesStateIsStoredWhenTheWindowOpens) {
  SetVariable("Choice", "1");
  Open("Window { CheckBox { Id( 5 ) Value( Choice ) Checked( False ) } }");
  EXPECT_FALSE(Box(5).IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 0); // the resource wins over the variable
}

TEST_F(XiBrCheckBoxTest, AFailedBindTurnsTheBindingOffAndAnEmptyResultChangesNothing) {
  Open("Window { CheckBox { Id( 5 ) Value( Nowhere ) } CheckBox { Id( 6 ) Text( Caption ) } }");
  XiBrCheckBoxImp& box = Box(5);
  Toggle(box);
  EXPECT_TRUE(box.IsChecked()); // toggled, nothing stored anywhere
  EXPECT_STREQ(Box(6).GetText().GetText(), "One");
}

TEST_F(XiBrCheckBoxTest, TheTextAndTooltipFollowTheirExpressions) {
  Open("Window { CheckBox { Id( 5 ) Text( Caption ) ToolTip( Caption + \"!\" ) } }");
  XiBrCheckBoxImp& box = Box(5);
  EXPECT_STREQ(box.GetText().GetText(), "One");
  EXPECT_STREQ(box.GetToolTip().GetText(), "One!");
  SetVariable("Caption", "Two");
  WindowHook()->Refresh(Changed("Other"));
  EXPECT_STREQ(box.GetText().GetText(), "One");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(box.GetText().GetText(), "Two");
  EXPECT_STREQ(box.GetToolTip().GetText(), "Two!");
}

TEST_F(XiBrCheckBoxTest, ARecordChangeFollowsTheStoredValueOrIsAConflict) {
  Open("Window { TableReference( Shop.Customers ) CheckBox { Id( 5 ) Value( Customers.City )"
       " CheckedValue( \"Paris\" ) UncheckedValue( \"Rome\" ) } }");
  XiBrCheckBoxImp& box = Box(5);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(box.GetColumnIndex(), 2);
  const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
  XiDbRowImp& current = *row->GetRow();
  const XiDbRow read = XiDbRowImp::MakeCopyWithValues(current);
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(current);
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Rome"), stored->FindColumn("City")->GetValue()));
  EXPECT_FALSE(WindowHook()->CheckRowConflict(current, *read, *stored));
  EXPECT_FALSE(box.IsChecked());
  EXPECT_STREQ(Column("City").AsString().GetText(), "Rome");

  Toggle(box); // the user's change: Paris
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), stored->FindColumn("City")->GetValue()));
  EXPECT_TRUE(WindowHook()->CheckRowConflict(current, *read, *stored));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Paris");
}

TEST_F(XiBrCheckBoxTest, AWriteProtectedDatabaseKeepsTheBoxDisabledUntilItIsLifted) {
  Open("Window { TableReference( Shop.Customers ) CheckBox { Id( 5 ) Value( Customers.Credit ) } }");
  XiBrCheckBoxImp& box = Box(5);
  EXPECT_TRUE(box.IsEnabled());
  shop->SetWriteProtected(true);
  Interface().UpdateEditable();
  EXPECT_FALSE(box.IsWritable());
  box.SetEnabled(true); // the program asks; the data still forbid it
  EXPECT_FALSE(box.IsEnabled());
  shop->SetWriteProtected(false);
  Interface().UpdateEditable();
  EXPECT_TRUE(box.IsEnabled());
  box.SetEnabled(false);
  Interface().UpdateEditable();
  EXPECT_FALSE(box.IsEnabled()); // the program's request still counts
}

TEST_F(XiBrCheckBoxTest, ABoxInAContainerBoundToAVariableTakesTheContainersEditability) {
  Open("Window { TableReference( Shop.Customers ) ButtonContainer { Id( 4 ) Value( Customers.City )"
       " CheckBox { Id( 5 ) Value( Choice ) } } }");
  XiBrCheckBoxImp& box = Box(5);
  shop->SetWriteProtected(true);
  Interface().UpdateEditable();
  EXPECT_FALSE(box.IsEnabled());
  shop->SetWriteProtected(false);
  Interface().UpdateEditable();
  EXPECT_TRUE(box.IsEnabled());
}

TEST_F(XiBrCheckBoxTest, ABoxWithoutAStyleTakesTheDefaultStyleInForce) {
  XiBrCheckBoxImp::SetDefaultStyle(1747); // the look of a push button
  Read("Window { CheckBox { Id( 5 ) } DetailButton { Id( 6 ) } }", boundtest::WindowDefinition());
  EXPECT_EQ(Box(5).ButtonType(), 4);
  EXPECT_EQ(Detail(6).ButtonType(), 1); // detail buttons never take it
  XiBrCheckBoxImp::SetDefaultStyle(XiBrCheckBoxImp::kStartStyle);
  Read("Window { CheckBox { Id( 5 ) } }", boundtest::WindowDefinition());
  EXPECT_EQ(Box(5).ButtonType(), 1);
}

TEST_F(XiBrCheckBoxTest, UnknownPropertiesAreReportedAndReadingGoesOn) {
  Read("Window { CheckBox { Id( 5 ) Bogus( 1 ) Text( \"A\" ) } }", boundtest::WindowDefinition());
  EXPECT_STREQ(Box(5).GetText().GetText(), "A");
  EXPECT_EQ(Reported("618 "), 1);
}

TEST_F(XiBrCheckBoxTest, TheStateHoldsTheTextAndTheCheckMark) {
  SetVariable("Choice", "1");
  Open("Window { CheckBox { Id( 5 ) Text( \"A\" ) Value( Choice ) } CheckBox { Id( 6 ) Text( Caption ) } }");
  EXPECT_EQ(State(), (Log{"begin 3116", "begin 1050", "value 5", "begin 1065", "value A", "begin 1506",
                          "end 3116", "begin 3116", "begin 1050", "value 6", "begin 1065", "value One",
                          "end 3116"}));
}

TEST_F(XiBrCheckBoxTest, ContextMenusByKeyAndMouse) {
  runtimetest::RecordingInterface& itf = Open("Window { CheckBox { Id( 5 ) PopupMenu( Options ) } CheckBox { Id( 6 ) } }");
  XiPointEvent event{XiPoint()};
  event.point.h = 7;
  event.point.v = 8;
  Box(5).OnContextClick(event);
  Box(6).OnContextClick(event);
  EXPECT_TRUE(Box(6).ShowPopupMenu());
  EXPECT_EQ(itf.menus, (Log{"Options 7,8 5", "own menu 7,8", "own key menu"}));
}

// ---- detail buttons

TEST_F(XiBrCheckBoxTest, CheckingRunsTheActionsThatOpenTheWindowUncheckingClosesIt) {
  Open("Window { DetailButton { Id( 6 ) DetailWindow( Details ) Value( Choice ) Actions { Do( Done = 1 ) } } }");
  XiBrDetailButtonImp& button = Detail(6);
  EXPECT_STREQ(button.GetDetailWindowName().GetText(), "Details");
  Toggle(button);
  EXPECT_EQ(Variable("Done").AsLong(), 1);
  const XiResWindow details = OpenOther("Details"); // as the actions would
  EXPECT_TRUE(button.IsChecked());
  SetVariable("Done", "0");
  Toggle(button);
  EXPECT_TRUE(details->IsClosed());
  EXPECT_FALSE(button.IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 0);
  EXPECT_EQ(Variable("Done").AsLong(), 0); // unchecking runs no actions
}

TEST_F(XiBrCheckBoxTest, TheWindowsOpeningAndClosingCheckAndUncheckItsButtons) {
  Open("Window { DetailButton { Id( 6 ) DetailWindow( Details ) Value( Choice ) }"
       " DetailButton { Id( 7 ) DetailWindow( DETAILS ) } DetailButton { Id( 8 ) DetailWindow( Other ) } }");
  const XiResWindow details = OpenOther("Details");
  EXPECT_TRUE(Detail(6).IsChecked());
  EXPECT_FALSE(Detail(7).IsChecked()) << "the window's name matches a button's only in the same letter case";
  EXPECT_FALSE(Detail(8).IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  ASSERT_TRUE(details->Close(false));
  browsertest::Pump();
  EXPECT_FALSE(Detail(6).IsChecked());
  EXPECT_FALSE(Detail(7).IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 0);
}

TEST_F(XiBrCheckBoxTest, AButtonNamedInOtherLetterCaseClosesItsWindowButDoesNotFollowIt) {
  Open("Window { DetailButton { Id( 6 ) DetailWindow( orders ) } }");
  XiBrDetailButtonImp& button = Detail(6);
  const XiResWindow orders = OpenOther("Orders");
  EXPECT_FALSE(button.IsChecked()) << "opening Orders leaves the button for orders unchecked";
  Toggle(button);
  ASSERT_TRUE(button.IsChecked());
  Toggle(button);
  EXPECT_TRUE(orders->IsClosed()) << "the button finds its window ignoring letter case";
  const XiResWindow again = OpenOther("Orders");
  Toggle(button);
  ASSERT_TRUE(button.IsChecked());
  ASSERT_TRUE(again->Close(false));
  browsertest::Pump();
  EXPECT_TRUE(button.IsChecked()) << "closing Orders leaves the button for orders checked";
}

TEST_F(XiBrCheckBoxTest, AWindowThatRefusesToCloseKeepsItsButtonChecked) {
  Open("Window { DetailButton { Id( 6 ) DetailWindow( Details ) Value( Choice ) } }");
  const XiResWindow details = OpenOther("Details", true);
  XiBrDetailButtonImp& button = Detail(6);
  ASSERT_TRUE(button.IsChecked());
  Toggle(button);
  EXPECT_FALSE(details->IsClosed());
  EXPECT_TRUE(button.IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
}

TEST_F(XiBrCheckBoxTest, HidingTheButtonHidesItsWindow) {
  Open("Window { DetailButton { Id( 6 ) DetailWindow( DETAILS ) } DetailButton { Id( 7 ) DetailWindow( None ) } }");
  const XiResWindow details = OpenOther("Details");
  Detail(6).SetShown(false);
  EXPECT_FALSE(details->IsVisible());
  EXPECT_FALSE(Detail(6).HasAttribute(XI_ATR_VISIBLE));
  Detail(6).SetShown(true);
  EXPECT_TRUE(details->IsVisible());
  EXPECT_TRUE(Detail(6).HasAttribute(XI_ATR_VISIBLE));
  Detail(7).SetShown(false); // no such window: only the button hides
  EXPECT_FALSE(Detail(7).HasAttribute(XI_ATR_VISIBLE));
}

} // namespace XiBrCheckBoxTest
