// The run-time button container and radio buttons in a window: the bound
// value shown by checking the radio of that value (a value that matches none
// changes nothing, a null one unchecks them all), a radio's own binding, a
// check state the resource gives, choosing a radio (both bindings take the
// value, then the actions run), a radio added at run time, the merge of a
// record another update stored, input enabled only while the data allow it,
// the default style and the state written.
#include "client/browser/controls/tests/RunTimeControlsSupport.h"

#include "database/model/XiDbRow.h"

#include <gtest/gtest.h>

namespace {

using runtimetest::RunTimeControlsTest;
using Log = std::vector<std::string>;

// The tests read a window from text, open it and act on it through the window's hook or a radio's
// own handlers. Setting a variable moves no check mark by itself: the tests follow it with a
// Refresh that carries a notice naming the variable. For record changes, TakeVersions supplies the
// current, read and stored rows that CheckRowConflict compares; its result tells whether the
// user's choice clashes, and the read copy ends up with the stored value. In this first window
// radio 14 has no value of its own, so it shows what happens to a radio that can match nothing.
constexpr const char* kBoundContainer =
    "Window { ButtonContainer { Id( 4 ) Value( Choice )"
    " RadioButton { Id( 11 ) Own( 1 ) } RadioButton { Id( 12 ) Own( 2 ) } RadioButton { Id( 13 ) Own( 3 ) }"
    " RadioButton { Id( 14 ) } } }";

// The radios' values are texts compared with a column of the row, which opens with City at Paris,
// so radio 11 starts checked.
constexpr const char* kCityContainer =
    "Window { TableReference( Shop.Customers ) ButtonContainer { Id( 4 ) Value( Customers.City )"
    " RadioButton { Id( 11 ) Own( \"Paris\" ) } RadioButton { Id( 12 ) Own( \"Rome\" ) } } }";

class XiBrRadioButtonTest : public RunTimeControlsTest {
protected:
  XiBrRadioButtonImp& Radio(int32_t id) const { return ControlOf<XiBrRadioButtonImp>(id); }
  // The results come in the order of the ids given, so an expected list is read position by
  // position.
  std::vector<bool> Checks(std::initializer_list<int32_t> ids) const {
    std::vector<bool> checks;
    for (const int32_t id : ids)
      checks.push_back(Radio(id).IsChecked());
    return checks;
  }
  //! The Customers row and the two versions of it another update saw.
  struct Versions {
    // This is a plain pointer to the row the window shows, usable while that row lives; the other
    // two versions are handles to separate copies.
    XiDbRowImp* current;
    XiDbRow read, stored;
  };
  // Both copies are taken from the current row at the moment of the call. An edit made before it
  // is therefore in the read version as well and does not count as the user's; an edit made after
  // it does.
  Versions TakeVersions() const {
    const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
    XiDbRowImp& current = *row->GetRow();
    return {&current, XiDbRowImp::MakeCopyWithValues(current), XiDbRowImp::MakeCopyWithValues(current)};
  }
};

TEST_F(XiBrRadioButtonTest, TheContainerChecksTheRadioOfTheBoundValue) {
  // The variable is set before opening, so the first check mark comes from the opening itself and
  // needs no notice.
  SetVariable("Choice", "2");
  OpenWindow(kBoundContainer);
  EXPECT_EQ(Checks({11, 12, 13, 14}), (std::vector<bool>{false, true, false, false}));
  SetVariable("Choice", "5"); // no radio has it: nothing changes
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Checks({11, 12, 13, 14}), (std::vector<bool>{false, true, false, false}));
  SetVariable("Choice", "3");
  WindowHook()->Refresh(Changed("Other"));
  EXPECT_TRUE(Radio(12).IsChecked()); // a notice about another variable
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Checks({11, 12, 13}), (std::vector<bool>{false, false, true}));
  // Null unchecks the radios, and radio 14 without a value is not taken as a match for it.
  SetVariable("Choice", nullptr);
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Checks({11, 12, 13, 14}), (std::vector<bool>{false, false, false, false}));
}

TEST_F(XiBrRadioButtonTest, ARadioBoundItselfIsCheckedWhileTheVariableHoldsItsValue) {
  SetVariable("Choice", "3");
  OpenWindow("Window { RadioButton { Id( 11 ) Own( 3 ) Value( Choice ) } }");
  EXPECT_TRUE(Radio(11).IsChecked());
  SetVariable("Choice", "4");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_FALSE(Radio(11).IsChecked());
}

TEST_F(XiBrRadioButtonTest, ACheckStateFromTheResourceHoldsUntilANoticeAboutTheBinding) {
  SetVariable("Choice", "4");
  // Choice is 4 and the radio's value is 3, so the binding alone would leave it unchecked; the
  // mark can only come from the resource.
  OpenWindow("Window { RadioButton { Id( 11 ) Own( 3 ) Value( Choice ) Checked( True ) } }");
  EXPECT_TRUE(Radio(11).IsChecked());
  WindowHook()->Open();
  EXPECT_TRUE(Radio(11).IsChecked());
  // The notice makes the binding count again: 4 is not 3, so the mark goes.
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_FALSE(Radio(11).IsChecked());
}

TEST_F(XiBrRadioButtonTest, ChoosingARadioStoresItsValueInBothBindingsThenRunsItsActions) {
  OpenWindow("Window { ButtonContainer { Id( 4 ) Value( Choice )"
             " RadioButton { Id( 11 ) Own( 1 ) } RadioButton { Id( 12 ) Own( 2 ) Value( Other )"
             " Actions { Do( Done = Choice * 10 + Other ) } } } }");
  XiBrRadioButtonImp& radio = Radio(12);
  // The handler is called directly with the radio as the sender, in place of a real click.
  radio.OnButton(XiControl(&radio));
  EXPECT_TRUE(radio.IsChecked());
  EXPECT_EQ(Variable("Choice").AsLong(), 2);
  EXPECT_EQ(Variable("Other").AsLong(), 2);
  // The action computes 2 * 10 + 2 = 22, which needs both bindings stored before it runs.
  EXPECT_EQ(Variable("Done").AsLong(), 22);
  EXPECT_FALSE(itf_->GetEventControl()); // a radio does not set it
}

TEST_F(XiBrRadioButtonTest, ARadioWithoutAValueStoresNothingButStillRunsItsActions) {
  // With 7 in place beforehand, any store by the radio, even of null, would show.
  SetVariable("Choice", "7");
  OpenWindow("Window { ButtonContainer { Id( 4 ) Value( Choice )"
             " RadioButton { Id( 11 ) Actions { Do( Done = 1 ) } } } }");
  Radio(11).OnButton(XiControl(&Radio(11)));
  EXPECT_EQ(Variable("Choice").AsLong(), 7);
  EXPECT_EQ(Variable("Done").AsLong(), 1);
}

TEST_F(XiBrRadioButtonTest, ARadioAddedToARunningContainerIsRefreshedAtOnce) {
  OpenWindow(kBoundContainer);
  XiBrButtonContainerImp& container = ControlOf<XiBrButtonContainerImp>(4);
  const XiResource reader = ParseText(runtimetest::WindowDefinition(),
                                      "Window { RadioButton { Id( 15 ) Text( Caption ) } }");
  ASSERT_TRUE(reader->Next());
  // The reader goes from the window into its contents and on to the radio, where Make expects it
  // to stand.
  ASSERT_TRUE(reader->ExpectComposite() && reader->Next());
  XiControl made;
  XiBrRadioButtonImp::Make(made, *reader, XiHandle<XiImp>(), XiHandle<XiImp>(itf_));
  ASSERT_TRUE(made);
  XiBrHookImp::Of(*made)->Bind(Interface().GetContext()); // as the action that makes a control does
  container.AddChild(made);
  // The text is the value of Caption, shown although no notice was sent through the window's hook.
  EXPECT_STREQ(made->GetText().GetText(), "One");
}

TEST_F(XiBrRadioButtonTest, ARecordChangeFollowsTheStoredValueWhileTheUserChoseNothing) {
  OpenWindow(kCityContainer);
  EXPECT_EQ(Checks({11, 12}), (std::vector<bool>{true, false}));
  EXPECT_EQ(ControlOf<XiBrButtonContainerImp>(4).GetColumnIndex(), 2);
  Versions versions = TakeVersions();
  // Current and read are both Paris and only stored differs, so the row takes Rome without a
  // conflict.
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Rome"), versions.stored->FindColumn("City")->GetValue()));
  EXPECT_FALSE(WindowHook()->CheckRowConflict(*versions.current, *versions.read, *versions.stored));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Rome");
  EXPECT_EQ(Checks({11, 12}), (std::vector<bool>{false, true}));
  // The read version moves on to the stored value, so the next comparison starts from there.
  EXPECT_STREQ(versions.read->FindColumn("City")->GetValue().AsString().GetText(), "Rome");
}

TEST_F(XiBrRadioButtonTest, ARecordChangeAgainstTheUsersChoiceIsAConflict) {
  OpenWindow(kCityContainer);
  Versions versions = TakeVersions();
  SetColumn("City", "Rome"); // the user's choice
  // SetColumn changes just the data, so the radio is checked by hand to match it.
  Radio(12).SetChecked(true);
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), versions.stored->FindColumn("City")->GetValue()));
  // Here all three differ: current Rome, read Paris, stored Oslo. The user's Rome stays and the
  // conflict is reported, yet the read version still moves to Oslo.
  EXPECT_TRUE(WindowHook()->CheckRowConflict(*versions.current, *versions.read, *versions.stored));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Rome");
  EXPECT_EQ(Checks({11, 12}), (std::vector<bool>{false, true}));
  EXPECT_STREQ(versions.read->FindColumn("City")->GetValue().AsString().GetText(), "Oslo");
}

TEST_F(XiBrRadioButtonTest, ARecordChangeBetweenTwoNullsChangesNothing) {
  OpenWindow(kCityContainer);
  // The column is made null before the versions are taken, so all three are null and must compare
  // as equal.
  Column("City")->SetNull(true);
  Versions versions = TakeVersions();
  EXPECT_FALSE(WindowHook()->CheckRowConflict(*versions.current, *versions.read, *versions.stored));
}

TEST_F(XiBrRadioButtonTest, ABindingToAPlainVariableHasNoColumnAndNoConflict) {
  OpenWindow("Window { TableReference( Shop.Customers ) ButtonContainer { Id( 4 ) Value( Choice )"
             " RadioButton { Id( 11 ) Own( 1 ) Value( Choice ) } } }");
  // An index of -1 means that the binding is not a column of the row.
  EXPECT_EQ(ControlOf<XiBrButtonContainerImp>(4).GetColumnIndex(), -1);
  EXPECT_EQ(Radio(11).GetColumnIndex(), -1);
  Versions versions = TakeVersions();
  // The stored City does differ from the current one, but no control here is bound to it, so
  // nobody objects.
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), versions.stored->FindColumn("City")->GetValue()));
  EXPECT_FALSE(WindowHook()->CheckRowConflict(*versions.current, *versions.read, *versions.stored));
}

TEST_F(XiBrRadioButtonTest, AWriteProtectedDatabaseKeepsTheRadiosDisabledUntilItIsLifted) {
  OpenWindow(kCityContainer);
  XiBrRadioButtonImp& radio = Radio(11);
  EXPECT_TRUE(radio.IsEnabled());
  shop->SetWriteProtected(true);
  // The controls take up the changed protection in this call, so it follows each change of it.
  Interface().UpdateEditable();
  EXPECT_FALSE(ControlOf<XiBrButtonContainerImp>(4).IsEditable());
  radio.SetEnabled(true); // the program asks; the data still forbid it
  EXPECT_FALSE(radio.IsEnabled());
  shop->SetWriteProtected(false);
  Interface().UpdateEditable();
  // The request to enable made under protection was remembered and takes effect once the data
  // allow it.
  EXPECT_TRUE(radio.IsEnabled());
  radio.SetEnabled(false);
  Interface().UpdateEditable();
  EXPECT_FALSE(radio.IsEnabled()); // the program's request still counts
}

TEST_F(XiBrRadioButtonTest, ARadioWithoutAStyleTakesTheDefaultStyleInForce) {
  // The default style is shared by every radio button, so the test puts the start style back
  // below; otherwise radios in later tests would take this one.
  XiBrRadioButtonImp::SetDefaultStyle(1747); // the look of a push button
  Read("Window { RadioButton { Id( 11 ) } }");
  EXPECT_EQ(Radio(11).ButtonType(), 5);
  XiBrRadioButtonImp::SetDefaultStyle(XiBrRadioButtonImp::kStartStyle);
  Read("Window { RadioButton { Id( 11 ) } }");
  EXPECT_EQ(Radio(11).ButtonType(), 2);
}

TEST_F(XiBrRadioButtonTest, TheStateHoldsTheTextAndTheCheckMark) {
  SetVariable("Choice", "2");
  OpenWindow("Window { ButtonContainer { Id( 4 ) Value( Choice ) RadioButton { Id( 11 ) Own( 1 ) Text( \"A\" ) }"
             " RadioButton { Id( 12 ) Own( 2 ) Text( Caption ) } } }");
  // The check mark is written as a bare 1506 without a value, and just for radio 12; an unchecked
  // radio leaves it out. The container adds no entry of its own.
  EXPECT_EQ(State(), (Log{"begin 3124", "begin 1050", "value 11", "begin 1065", "value A", "end 3124",
                          "begin 3124", "begin 1050", "value 12", "begin 1065", "value One", "begin 1506",
                          "end 3124"}));
}

TEST_F(XiBrRadioButtonTest, ContextMenusByKeyAndMouse) {
  OpenWindow("Window { RadioButton { Id( 11 ) PopupMenu( Choices ) } RadioButton { Id( 12 ) } }");
  XiPointEvent event{XiPoint()};
  event.point.h = 7;
  event.point.v = 8;
  Radio(11).OnContextClick(event);
  Radio(12).OnContextClick(event);
  EXPECT_TRUE(Radio(12).ShowPopupMenu());
  // An entry for a named menu holds the menu, the point as h,v and the radio's id. Radio 12 names
  // no menu, so both the mouse and the key fall back to the interface's own.
  EXPECT_EQ(itf_->menus, (Log{"Choices 7,8 11", "own menu 7,8", "own key menu"}));
}

} // namespace
