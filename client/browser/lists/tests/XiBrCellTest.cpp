// The cells of a running list in a real window over Customers, typed into
// with real keys: the column's entry template lays out the shown value and
// the typed keys, a half-filled text keeps the focus in the cell, the typed
// characters reach the row and the database when the row is left; the column's
// validation actions and leave check may refuse the leave; a text set into a
// cell stays; the null key and the cell's hook; typing in a cell of a record
// that another party changes meanwhile, the user asked which value stays
// when both changed the same column; a move by Tab or a click into a cell
// whose entry is refused sets nothing up there, and the cell that keeps the
// focus edits and stores as before.
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrCell.h"
#include "client/browser/lists/XiBrCellText.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/tests/ApplicationSettingSupport.h"
#include "client/browser/tests/BeepCountSupport.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "database/model/XiDbDomain.h"
#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "xi/XiText.h"

#include <QTest>

namespace XiBrCellTest {

// The number serves both as the list manager's column and as the index of the list's child, in the
// order in which OpenNames writes the columns: Name is 0, City is 1.
constexpr int32_t kNameColumn = 0;
//! The application's null key without a setting of its own.
constexpr int32_t kF5 = 335;

// The tests tell three places apart: Text reads what the cell shows, CurrentValue what the current
// row holds in memory, and Stored what the table holds. Typing passes through them in that order,
// and a refusal may stop it at the first, so most checks name the place where the text should have
// arrived.
class XiBrCellTest : public listtest::ListTest {
protected:
  // The records are inserted before the list opens: row 0 is Ada, row 1 is Blaise. The first
  // argument lands inside the Name column behind its Value, the second behind both columns at the
  // level of the list, where LeaveRow belongs.
  void OpenNames(const std::string& column, const std::string& list = "") {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Open("Table( Shop.Customers ) Column { Value( Customers.Name ) " + column +
         " } Column { Value( Customers.City ) } " + list);
  }
  // The cast is unchecked; it holds because the lists opened here have their columns as their
  // first children.
  XiBrAbstractColumnImp& NameColumn() const {
    return static_cast<XiBrAbstractColumnImp&>(*List().GetChild(kNameColumn));
  }
  //! The focus moves into the cell with the interface layer's events.
  void Enter(int32_t row, int32_t column = kNameColumn) {
    // For moves that must succeed. A failing ASSERT leaves this helper but not the calling test,
    // so tests that expect a refusal call FocusCell themselves and check its answer.
    ASSERT_TRUE(List().FocusCell(row, column));
    browsertest::Pump();
  }
  //! The keys typed into the window, where the focus cell takes them.
  void Type(const char* keys) const {
    // The cast keeps a character above 127 from turning into a negative key code. Key pumps after
    // each character, so one is handled completely before the next arrives.
    for (const char* key = keys; *key; ++key)
      Key(static_cast<unsigned char>(*key));
  }
  // The event goes to the window and not to the cell, so the way through the list manager to the
  // focus cell is tested along with it.
  void Key(int32_t code) const {
    XinEvent native{};
    native.type = XinEventChar;
    native.key.key = static_cast<int16_t>(code);
    xi_event(window_->GetNativeWindow(), &native);
    browsertest::Pump();
  }
  //! The text of a cell as the list manager holds it.
  std::string Text(int32_t row, int32_t column = kNameColumn) const {
    // The characters are copied into the returned string before the local buffer is gone. The
    // result includes the literals and blanks of a template, such as "xy-2 " for a half-filled
    // one.
    char text[256];
    return lm_get_text(Lm(), text, sizeof text, row, column, 0);
  }
  // Read through the table and not through the list, so edits still waiting in the current row do
  // not appear. A record reads as "1/Ada/London", and a null field as "null".
  listtest::Rows Stored() const { return listtest::Records(XiDbTable(customers_.Get())); }
  XiControl Focus() const { return window_->GetInterface()->GetFocusControl(); }
  // The null and class checks come first because the casts behind them are unchecked; the focus
  // may be nowhere or on a control that is no cell.
  bool FocusIsCell(int32_t row, int32_t column = kNameColumn) const {
    const XiControl focus = Focus();
    return focus && focus->IsKindOf(XiCellImp::StaticClassId()) &&
           static_cast<XiCellImp&>(*focus).GetRowNumber() == row &&
           static_cast<XiCellImp&>(*focus).GetColumnNumber() == column;
  }
  // This follows the current row: once the focus has moved to row 1, the same call answers for
  // Blaise's record.
  std::string CurrentValue(const char* field) const {
    return List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString(field))->GetValue().AsString().GetText();
  }
};

TEST_F(XiBrCellTest, TheColumnsCellsAreBrowserCellsWithTheirHook) {
  OpenNames("");
  Enter(0);
  const XiControl focus = Focus();
  ASSERT_TRUE(focus && focus->IsKindOf(XiBrCellImp::StaticClassId()));
  const XiBrHook hook = XiBrHookImp::Of(*focus);
  ASSERT_TRUE(hook && hook->IsKindOf(XiBrCellHookImp::StaticClassId()));
  EXPECT_FALSE(hook->WantsLeaveCheck()) << "nothing edited yet";
  // The change is written past the cell, into a field of another column, so the hook can learn of
  // it from the row alone.
  List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("City"))->GetValue().CopyFrom(
      XiValue::InitFromText("Paris"));
  EXPECT_TRUE(hook->WantsLeaveCheck()) << "the current row holds a change, though the cell's text was not touched";
}

// The template has five places for letters, so "Blaise" is laid out as "Bl-ais" and its last
// letter is not shown. That shortened text must not count as typing, or leaving the cell could
// store it.
TEST_F(XiBrCellTest, EnteringACellShowsTheValueThroughTheTemplate) {
  OpenNames("Template( \"AA-AAA\" )");
  Enter(1);
  EXPECT_TRUE(NameColumn().GetCurrentEditor()) << "the cell's validator is the column's current editor";
  EXPECT_EQ(Text(1), "Bl-ais");
  EXPECT_FALSE(List().IsCellTextModified());
}

TEST_F(XiBrCellTest, AColumnWithoutValidationEditsThroughItsFieldsDomain) {
  const XiHandle<XiDbValidateDefTemplateImp> layout(new XiDbValidateDefTemplateImp());
  layout->SetText(XiString("AAA-AAA"));
  // The layout is set on the field's type before the list is opened; the column has no template of
  // its own and takes this one when its cell is entered.
  static_cast<XiDbDomainImp&>(*customers_->FindField(XiString("Name"))->GetType()).SetValidation(
      XiDbValidateDef(layout.Get()));
  OpenNames("");
  Enter(1);
  EXPECT_TRUE(NameColumn().GetCurrentEditor());
  EXPECT_EQ(Text(1), "Bla-ise");
  // Entering selects the text whole, so the "x" replaces "Bla-ise" and leaves the other places
  // blank; the "1" finds a place for a letter and is refused.
  Type("x1");
  EXPECT_EQ(Text(1), "x  -   ") << "the template refuses the digit";
}

// Traced through "AA-99": x is taken, 1 is refused at the second letter, y is taken, the hyphen is
// passed over, and 2 and 3 fill the digits. The cell shows "xy-23", while the field receives
// "xy23" without the hyphen.
TEST_F(XiBrCellTest, TypedKeysGoThroughTheTemplateAndReachTheDatabaseWhenTheRowIsLeft) {
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("x1y23");
  EXPECT_EQ(Text(0), "xy-23");
  EXPECT_TRUE(List().IsCellTextModified());
  Enter(1);
  // Row 1's cell belongs to the same column and may have an editor by now, so an editor alone
  // would not show that the focus had stayed; the cell is asked for as well.
  EXPECT_FALSE(NameColumn().GetCurrentEditor() && FocusIsCell(0)) << "the focus went on";
  EXPECT_TRUE(FocusIsCell(1));
  EXPECT_EQ(Stored(), (listtest::Rows{"1/xy23/London", "2/Blaise/Clermont"}));
  EXPECT_EQ(Text(0), "xy-23");
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrCellTest, AHalfFilledTemplateKeepsTheFocusInTheCellAndStoresNothing) {
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("xy2");
  EXPECT_EQ(Text(0), "xy-2 ");
  // Three of the four places are filled, so the leave is refused before the text reaches the row.
  // The same editor goes on afterwards: the "3" lands in the last place and the next attempt
  // succeeds.
  EXPECT_FALSE(List().FocusCell(1, kNameColumn));
  browsertest::Pump();
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_TRUE(NameColumn().GetCurrentEditor()) << "the editor stays for the next attempt";
  EXPECT_EQ(CurrentValue("Name"), "Ada");
  EXPECT_EQ(Text(0), "xy-2 ") << "the typing stays for the user to finish";
  Type("3");
  EXPECT_TRUE(List().FocusCell(1, kNameColumn));
  EXPECT_EQ(Stored(), (listtest::Rows{"1/xy23/London", "2/Blaise/Clermont"}));
}

TEST_F(XiBrCellTest, TheInterfacesInputCheckBeforeAnActionTakesTheCellsTypingIntoTheRowOrRefusesIt) {
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("xy2");
  // CheckFocusLeave runs the checks of a leave without moving the focus. With "xy2" it refuses and
  // the row keeps "Ada"; once "3" completes the text it hands "xy23" to the row, and the focus is
  // still in the cell.
  XiBrInterfaceImp& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
  EXPECT_FALSE(itf.CheckFocusLeave()) << "a half-filled template refuses";
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(CurrentValue("Name"), "Ada");
  EXPECT_EQ(Text(0), "xy-2 ") << "the typing stays for the user to finish";
  Type("3");
  EXPECT_TRUE(itf.CheckFocusLeave());
  EXPECT_TRUE(FocusIsCell(0)) << "the focus stays in the cell";
  EXPECT_EQ(CurrentValue("Name"), "xy23") << "the row holds the typing before the action reads it";
}

// The application definition's cell switch (3458) decides whether a cell beeps when it refuses
// what was typed; without a setting it does not.
constexpr int32_t kNoSetting = -1;

// The missing setting is a case of its own beside the explicit 0, so the default is tested and not
// just the switch turned off.
struct CellBeepCase {
  const char* name;
  int32_t setting; //!< the switch the definition gives, or kNoSetting
  int32_t beeps;
};

const CellBeepCase kCellBeepCases[] = {
    {"SilentWithoutASetting", kNoSetting, 0},
    {"SilentWhenTheSwitchIsOff", 0, 0},
    {"BeepsWhenTheSwitchIsOn", 1, 1},
};

class XiBrCellBeepTest : public XiBrCellTest, public ::testing::WithParamInterface<CellBeepCase> {};

TEST_P(XiBrCellBeepTest, AHalfFilledTemplateRefusedAtTheLeaveBeepsAsTheApplicationSays) {
  // The setting is read into the application before the list is opened; without one the
  // application is left as it is.
  if (GetParam().setting != kNoSetting)
    browsertest::ReadBoolSetting(*application_, 3458, GetParam().setting != 0);
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("xy2");
  // Counting starts after the typing, so a beep counted here belongs to the refused leave.
  const browsertest::BeepCounter beeps;
  EXPECT_FALSE(List().FocusCell(1, kNameColumn));
  browsertest::Pump();
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(beeps.Count(), GetParam().beeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrCellBeepTest, ::testing::ValuesIn(kCellBeepCases),
                         [](const ::testing::TestParamInfo<CellBeepCase>& info) { return info.param.name; });

TEST_F(XiBrCellTest, ATextSetIntoTheCellStaysAndIsStoredOnlyWhenTyped) {
  OpenNames("");
  Enter(0);
  const XiHandle<XiCellImp> cell = NameColumn().GetCell(0);
  // A text set by code is shown but does not count as typed. The leave that follows therefore
  // takes nothing from the cell, and the record keeps "Ada".
  cell->SetText(XiString("Set"));
  EXPECT_EQ(Text(0), "Set") << "the list is not asked for the cell again";
  EXPECT_STREQ(cell->GetText().GetText(), "Set");
  Enter(1);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Ada/London", "2/Blaise/Clermont"}))
      << "a text that was not typed is not stored";
}

TEST_F(XiBrCellTest, TypingWithoutValidationStoresTheText) {
  OpenNames("");
  Enter(1);
  // End drops the selection made on entering and puts the caret behind "Blaise"; without it the
  // typing would replace the name instead of adding to it.
  Key(XinKeyEnd);
  Type(" jr"); // longer than the text the cell was given: the cell grows
  Enter(0);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Ada/London", "2/Blaise jr/Clermont"}));
}

// The piece of column text, and the record expected for Blaise after the cell was emptied and
// left.
struct EmptyCase {
  const char* column;
  const char* stored;
};

class XiBrCellEmptyTest : public XiBrCellTest, public ::testing::WithParamInterface<EmptyCase> {};

const EmptyCase kEmptyCases[] = {
    {"", "2/null/Clermont"},                    // an empty text stores null by default
    {"EmptyIsNull( false )", "2//Clermont"},   // else the empty text itself
};

// The stored form tells the two outcomes apart: a null field reads "2/null/Clermont", an empty
// text "2//Clermont".
TEST_P(XiBrCellEmptyTest, AnEmptiedCellStoresNullOnlyWhenTheColumnSaysSo) {
  OpenNames(GetParam().column);
  Enter(1);
  Key(8); // Backspace on the text, selected whole on entering
  EXPECT_EQ(Text(1), "");
  Enter(0);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Ada/London", GetParam().stored}));
}

INSTANTIATE_TEST_SUITE_P(Columns, XiBrCellEmptyTest, ::testing::ValuesIn(kEmptyCases));

TEST_F(XiBrCellTest, RefusingValidationActionsTakeTheValueBack) {
  OpenNames("Template( \"AAAA\" ) Validation { Actions { Status( 3 ) } }");
  Enter(0);
  Type("Zoe1");
  EXPECT_FALSE(List().FocusCell(1, kNameColumn));
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(CurrentValue("Name"), "Ada") << "the previous value is stored back";
}

TEST_F(XiBrCellTest, TheValueVariableHoldsThePreviousValueWhileTheActionsRun) {
  // The variable starts empty, so the "Blaise" found at the end can only have been put there by
  // the validation. It is declared before the list opens, so the column finds it by name.
  AddVariable("Before", XiValue::InitFromText(""));
  OpenNames("Validation { OldValue( Before ) Actions { Status( 0 ) } }");
  Enter(1);
  Type("x"); // the entered cell's text is selected whole
  ASSERT_TRUE(List().FocusCell(0, kNameColumn));
  EXPECT_EQ(application_->GetContext()->FindVariable(XiString("Before"))->GetValue().AsString(), "Blaise");
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Ada/London", "2/x/Clermont"}));
}

// No variable called Earlier is declared beforehand. The reports are checked right after opening,
// before a key is typed, and the variable is then looked up from the list's context, not from the
// application's as in the test before.
TEST_F(XiBrCellTest, AnUndeclaredValueVariableIsMadeOfTheColumnsTypeAndHoldsThePreviousValue) {
  OpenNames("Validation { OldValue( Earlier ) Actions { Status( 0 ) } }");
  EXPECT_EQ(Reported() + ActionReported(), "") << "the variable is made, not reported unknown";
  Enter(1);
  Type("x");
  ASSERT_TRUE(List().FocusCell(0, kNameColumn));
  const XiResVariable earlier = List().GetContext()->FindVariable(XiString("Earlier"));
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->GetValue().AsString(), "Blaise");
  EXPECT_EQ(earlier->GetValue()->GetTypeCode(), XiTypeCode::VarString) << "the type of the column's field";
}

// Nothing is typed here, so the leave check runs for an untouched cell too. The column has no
// template and its field no layout, hence no current editor although the focus stays.
TEST_F(XiBrCellTest, ARefusingLeaveCheckKeepsTheFocus) {
  OpenNames("LeaveCheck { Actions { Status( 3 ) } }");
  Enter(0);
  EXPECT_FALSE(List().FocusCell(1, kNameColumn));
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_FALSE(NameColumn().GetCurrentEditor());
}

TEST_F(XiBrCellTest, TheLeaveCheckSeesTheLeaveCodeOfTheLeave) {
  ASSERT_TRUE(application_->GetContext()->AddVariable(
      XiResVariable(new XiResScriptVariableImp(XiString("LeaveCode"), XiValue::InitFromLong(0))), true));
  OpenNames("LeaveCheck { Code( LeaveCode ) Actions { Status( 0 ) } }");
  Enter(0);
  const XiControl focus = Focus();
  ASSERT_TRUE(focus);
  // The event is made by hand and given to the cell directly, so the code is known: the variable
  // starts at 0 and must hold the event's 15 after the check. The focus itself is not moved by
  // this test.
  XiFocusLeaveEvent leave{focus, nullptr, 15};
  EXPECT_TRUE(focus->OnFocusLeave(leave));
  EXPECT_EQ(application_->GetContext()->FindVariable(XiString("LeaveCode"))->GetValue().AsLong(), 15);
}

// Unlike typed characters, which wait in the cell until it is checked, the null key changes the
// row at once: the field is null while the focus is still in the cell.
TEST_F(XiBrCellTest, TheNullKeySetsANullableFieldToNull) {
  OpenNames("");
  Enter(0);
  Key(kF5);
  EXPECT_EQ(Text(0), "");
  EXPECT_TRUE(List().IsCellTextModified());
  EXPECT_TRUE(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->IsNull());
}

// The null key the application definition sets (3331): that key nulls the cell's field, F5 is then an
// ordinary key. The key goes to the cell itself: the list manager hands no control character but
// Backspace, line feed and Enter on to its cells.
using browsertest::NullKeyCase;
using browsertest::kNullKeyCases;

class XiBrCellNullKeyTest : public XiBrCellTest, public ::testing::WithParamInterface<NullKeyCase> {};

TEST_P(XiBrCellNullKeyTest, TheApplicationsNullKeyNullsTheField) {
  // Read before the list is opened, like the beep setting, so the cell meets the application's key
  // from the start.
  browsertest::ReadShortSetting(*application_, 3331, browsertest::kSetNullKey);
  OpenNames("");
  Enter(0);
  const XiControl focus = Focus();
  ASSERT_TRUE(focus && focus->IsKindOf(XiBrCellImp::StaticClassId()));
  XiCharEvent key;
  key.code = GetParam().key;
  // OnChar answers whether the key is to be handled further. A key that nulls the field is used up
  // and gives false, so the expected answer is the opposite of nulls; for the other keys text and
  // field must stay untouched.
  EXPECT_EQ(static_cast<XiBrCellImp&>(*focus).OnChar(focus, key), !GetParam().nulls) << "the null key is swallowed";
  EXPECT_EQ(List().IsCellTextModified(), GetParam().nulls);
  EXPECT_EQ(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->IsNull(),
            GetParam().nulls);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrCellNullKeyTest, ::testing::ValuesIn(kNullKeyCases),
                         [](const ::testing::TestParamInfo<NullKeyCase>& info) { return info.param.name; });

TEST_F(XiBrCellTest, RefreshTextShowsTheFieldValueAgainThroughTheEditor) {
  OpenNames("Template( \"AA-AAA\" )");
  Enter(0);
  Type("qq");
  // The field is changed behind the cell's back while "qq" stands in it. Activate then drops the
  // typing and lays out "Grace" through the template as "Gr-ace"; the text still counts as
  // modified.
  List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().CopyFrom(
      XiValue::InitFromText("Grace"));
  const XiControl focus = Focus(); // the hook holds a plain pointer to its cell
  const XiBrHook hook = XiBrHookImp::Of(*focus);
  ASSERT_TRUE(hook);
  hook->Activate(*application_->GetContext());
  EXPECT_EQ(Text(0), "Gr-ace");
  EXPECT_TRUE(List().IsCellTextModified());
}

TEST_F(XiBrCellTest, ACellButtonInAnotherRowMakesItCurrentBeforeItsActionsRun) {
  OpenNames("Template( \"AAA\" ) Button { Kind( Plain ) Actions { Status( 0 ) } }");
  Enter(0);
  // The counter is shared by the whole program and not tied to one list, so it is set to zero
  // before the presses that are to be counted.
  actiontest::StatusActionImp::Executions() = 0;
  Type("Bo"); // half filled: the focus cannot leave
  const XiHandle<XiCellImp> other = NameColumn().GetCell(1);
  // The button belongs to row 1 while the focus is in row 0, so row 0 has to be left first. "Bo"
  // fills two of three places and blocks that; "Bob" passes, is stored, row 1 becomes current and
  // the actions run once.
  other->OnButton(XiControl(other.Get()));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0) << "the focus refused to leave: no actions";
  EXPECT_EQ(CurrentName(), "Ada");
  Type("b");
  other->OnButton(XiControl(other.Get()));
  EXPECT_EQ(CurrentName(), "Blaise");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_FALSE(Focus() && Focus()->IsKindOf(XiCellImp::StaticClassId())) << "the interface took the focus";
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Bob/London", "2/Blaise/Clermont"}));
}

// The key does two things here: it presses the button, and as no window was opened it also goes
// into the cell, where it replaces the selected "Ada".
TEST_F(XiBrCellTest, APrintableKeyPressesAButtonThatAsksForIt) {
  OpenNames("Button { Kind( Plain ) Keys( true ) Actions { Status( 0 ) } }");
  Enter(0);
  actiontest::StatusActionImp::Executions() = 0;
  Type("z");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_EQ(Text(0), "z") << "the button opened no window: the key reaches the cell";
  Key(XinKeyEnd);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1) << "a movement key presses nothing";
}

// The actions read their values from the current row, so validating row 1 while row 0 is current
// puts the other row's values there for a while. Afterwards row 0 must be back as it was,
// including the "Paris" that has not been stored and the mark that the row has changes.
TEST_F(XiBrCellTest, ValidatingAnotherRowLendsItToTheCurrentRowAndGivesItBack) {
  OpenNames("Validation { Actions { Status( 0 ) } }");
  ASSERT_TRUE(window_->GetInterface()->SetFocus(0)); // the focus is outside the list: nothing to leave
  ASSERT_EQ(CurrentName(), "Ada");
  XiValue city = List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("City"))->GetValue();
  city.CopyFrom(XiValue::InitFromText("Paris")); // an edit of the current row not stored yet
  EXPECT_TRUE(NameColumn().ValidateValue(1, XiValue::InitFromText("Blaise")));
  EXPECT_EQ(CurrentValue("Name"), "Ada");
  EXPECT_EQ(CurrentValue("City"), "Paris");
  EXPECT_TRUE(List().GetCurrentRowGroup()->HasChanges()) << "the edit is still one, to be stored with the row";
}

// The focus cell is left before another row's values are lent to the current row. "Bo" is one
// letter short of the template, so that leave fails and the validation answers false.
TEST_F(XiBrCellTest, ValidatingAnotherRowFirstLeavesTheFocusCellWhichMayRefuse) {
  OpenNames("Template( \"AAA\" ) Validation { Actions { Status( 0 ) } }");
  Enter(0);
  Type("Bo");
  EXPECT_FALSE(NameColumn().ValidateValue(1, XiValue::InitFromText("Blaise")));
  EXPECT_TRUE(FocusIsCell(0));
}

TEST_F(XiBrCellTest, ACellBeingTypedIntoKeepsItsTextAndTheFocusThroughAnotherPartysChange) {
  // The LeaveRow action is there to be counted: taking over another party's change must not pass
  // for leaving the row. The counter is cleared after the typing, just before the change.
  OpenNames("", "LeaveRow { Status( 0 ) }");
  Enter(0);
  Key(XinKeyEnd);
  Type("x");
  actiontest::StatusActionImp::Executions() = 0;
  // The other party writes the old name again and changes just the city, so the two edits do not
  // collide and no question is asked. The row then holds "Adax" with "Paris", while the table has
  // "Ada" with "Paris" until the row is left.
  Update(1, "Ada", "Paris");
  EXPECT_TRUE(FocusIsCell(0)) << "the focus came back into the cell";
  EXPECT_EQ(Text(0), "Adax");
  EXPECT_EQ(CurrentValue("Name"), "Adax") << "the typed text became an edit of the row";
  EXPECT_EQ(CurrentValue("City"), "Paris") << "what only the other party changed is taken over";
  EXPECT_FALSE(List().IsCellTextModified()) << "the cell shows the row's value";
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0) << "the row was not left";
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Ada/Paris", "2/Blaise/Clermont"}));
  Key(XinKeyEnd);
  Type("y"); // the cell is edited on
  EXPECT_EQ(Text(0), "Adaxy");
  Enter(1);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Adaxy/Paris", "2/Blaise/Clermont"}));
}

TEST_F(XiBrCellTest, TypingIntoAColumnTheOtherPartyChangedToo) {
  OpenNames("");
  Enter(0);
  Key(XinKeyEnd);
  Type("x");
  QString buttons;
  // The answer has to be arranged before the update, because the question comes up while the
  // update is being handled and would otherwise wait for a user.
  listtest::ClickOnNextQuestion(QStringLiteral("Take"), &buttons);
  // Started from "Ada", the user typed "Adax" and the other party stored "Adb", so both changed
  // the name. Taking the stored value drops the typing, and "Adb" is what the next edit starts
  // from.
  Update(1, "Adb", "Paris");
  EXPECT_TRUE(buttons.contains(QStringLiteral("Keep"))) << "the user was asked: " << buttons.toStdString();
  EXPECT_EQ(CurrentValue("Name"), "Adb") << "the stored value taken";
  EXPECT_EQ(CurrentValue("City"), "Paris");
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(Text(0), "Adb");
  Key(XinKeyEnd);
  Type("y");
  listtest::ClickOnNextQuestion(QStringLiteral("Keep"), nullptr);
  // The same collision once more, "Adby" against "Adc", now answered with Keep. The answer
  // concerns the name alone: the city, changed by the other party only, becomes "Rome" all the
  // same.
  Update(1, "Adc", "Rome");
  EXPECT_EQ(CurrentValue("Name"), "Adby") << "the typing kept";
  EXPECT_EQ(CurrentValue("City"), "Rome");
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(Text(0), "Adby");
  Enter(1);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Adby/Rome", "2/Blaise/Clermont"}));
}

TEST_F(XiBrCellTest, AChangeOfAnotherRecordKeepsTheTypingAndTheFocus) {
  OpenNames("");
  Enter(0);
  Key(XinKeyEnd);
  Type("x");
  // The change concerns row 1, so row 0 is not merged: its typing stays in the cell and reaches
  // the table with the leave, while row 1 shows its new city at once.
  Update(2, "Blaise", "Paris");
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(Text(0), "Adax");
  EXPECT_EQ(Text(1, 1), "Paris");
  Enter(1);
  EXPECT_EQ(Stored(), (listtest::Rows{"1/Adax/London", "2/Blaise/Paris"}));
}

// The text fills the template, so it can be taken into the row as "xy23" and merged with the new
// city. The cell is then entered again and shows the value laid out anew as "xy-23".
TEST_F(XiBrCellTest, ATemplatedTextTypedWholeIsMergedAndShownThroughTheTemplateAgain) {
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("x1y23");
  Update(1, "Ada", "Paris");
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_TRUE(NameColumn().GetCurrentEditor()) << "the cell was entered again";
  EXPECT_EQ(Text(0), "xy-23");
  EXPECT_EQ(CurrentValue("Name"), "xy23");
  EXPECT_EQ(CurrentValue("City"), "Paris");
}

// The counterpart of the test before: "xy2" lacks a digit and cannot be taken into the row, so the
// name there stays "Ada" and the typing stays in the cell. The merge of the city must not depend
// on that.
TEST_F(XiBrCellTest, AHalfFilledTemplateKeepsItsTypingAndTheFocusThroughAnotherPartysChange) {
  OpenNames("Template( \"AA-99\" )");
  Enter(0);
  Type("xy2");
  Update(1, "Ada", "Paris");
  EXPECT_TRUE(FocusIsCell(0));
  EXPECT_EQ(Text(0), "xy-2 ") << "the refused text stays for the user to finish";
  EXPECT_EQ(CurrentValue("Name"), "Ada");
  EXPECT_EQ(CurrentValue("City"), "Paris") << "the other party's column is taken over though the cell keeps the focus";
  Type("3");
  EXPECT_TRUE(List().FocusCell(1, kNameColumn));
  // Row 1 is current after the move, hence "Blaise"; what became of row 0 is seen in the stored
  // records.
  EXPECT_EQ(CurrentValue("Name"), "Blaise");
  EXPECT_EQ(Stored(), (listtest::Rows{"1/xy23/Paris", "2/Blaise/Clermont"}))
      << "the stored row keeps the other party's change beside the typing";
}

//! Orders (Id, the key; Amount, a Double of two decimals) beside Customers, shown with a numeric picture.
class XiBrCellPictureTest : public XiBrCellTest {
protected:
  void AddTables() override {
    orders_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Orders",
                                                      {{"Id", XiTypeCode::LongInt}, {"Amount", XiTypeCode::Double, 8, 2}});
  }
  void TearDown() override {
    // The handle is released first, so the test holds no reference to the table while the base
    // fixture takes the rest down.
    orders_.Clear();
    XiBrCellTest::TearDown();
  }
  // The row is committed before the list opens. The picture column is 0 and the key column 1,
  // which gives the test a second cell in the same row to move to.
  void OpenAmounts() {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    ASSERT_TRUE(orders_->InsertRow(*dbtest::Row(*orders_, {dbtest::Long(1), XiValue::InitFromDouble(12.5)}), false));
    ASSERT_TRUE(shop_->CommitTransaction(true));
    Open("Table( Shop.Orders ) Column { Value( Orders.Amount ) Picture( \"ZZZ9.99\" ) } Column { Value( Orders.Id ) }");
  }
  XiHandle<XiDbCDM2TableImp> orders_;
};

// The picture is seven characters wide, so 12.5 appears as "  12.50". The first digit replaces
// that, the typed point leads over to the decimals, and "123.4" ends as " 123.40". Moving to the
// other column of the same row already puts 123.4 into the field.
TEST_F(XiBrCellPictureTest, DigitsEnterCalculatorStyleAndTheNumberIsStored) {
  OpenAmounts();
  Enter(0);
  EXPECT_EQ(Text(0), "  12.50");
  Type("123.4");
  EXPECT_EQ(Text(0), " 123.40");
  Type("x");
  EXPECT_EQ(Text(0), " 123.40") << "a letter has no place in a number";
  ASSERT_TRUE(List().FocusCell(0, 1));
  EXPECT_DOUBLE_EQ(List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Amount"))->GetValue().AsDouble(),
                   123.4);
  EXPECT_EQ(Text(0), " 123.40") << "the stored value is shown again";
}

// The text is compared before and after both signs together; what the cell shows after a single
// minus is not tested.
TEST_F(XiBrCellPictureTest, ASecondMinusKeepsTheTextAsItWas) {
  OpenAmounts();
  Enter(0);
  Type("5");
  const std::string before = Text(0);
  Type("--");
  EXPECT_EQ(Text(0), before);
}

// ---- a refused move into a cell

//! While armed, owns the list and refuses every focus-enter travelling up from its rows and cells: the
//! focus stays in the cell it was in.
class RefusingListOwnerImp : public XiControlImp {
  XI_CHAINED_IDENTITY(RefusingListOwnerImp, XiControlImp)
public:
  RefusingListOwnerImp() : XiControlImp(nullptr) {}
  // The answer false refuses the entry. The count lets the test tell a refused move from a key or
  // click that never got as far as a cell.
  bool OnFocusEnter(const XiControl&) override {
    ++refused;
    return false;
  }
  int32_t refused = 0;
};

XI_DEFINE_IDENTITY(RefusingListOwnerImp)

constexpr int32_t kCityColumn = 1;
constexpr int32_t kTabKey = 9;

// One move from a kept cell to a refused one, with the table expected at the end.
struct RefusedMoveCase {
  const char* name;
  int32_t row, column;       //!< the cell that keeps the focus
  int32_t toRow, toColumn;   //!< the refused cell
  bool tab;                  //!< Tab moves the focus (else a click on the refused cell)
  listtest::Rows stored;     //!< once "Z1ed" was typed into the kept cell and it was left
};

// The templates take three letters: the kept cell's own editor refuses the typed digit.
const RefusedMoveCase kRefusedMoveCases[] = {
    {"TabWithinTheRow", 0, kNameColumn, 0, kCityColumn, true, {"1/Zed/London", "2/Blaise/Clermont"}},
    {"TabIntoTheNextRow", 0, kCityColumn, 1, kNameColumn, true, {"1/Ada/Zed", "2/Blaise/Clermont"}},
    {"ClickInAnotherRow", 0, kNameColumn, 1, kNameColumn, false, {"1/Zed/London", "2/Blaise/Clermont"}},
};

class XiBrCellRefusedMoveTest : public XiBrCellTest, public ::testing::WithParamInterface<RefusedMoveCase> {
protected:
  XiBrAbstractColumnImp& ColumnAt(int32_t index) const {
    return static_cast<XiBrAbstractColumnImp&>(*List().GetChild(index));
  }
  // The range reaches far beyond the text, so the whole of it is selected whatever its length and
  // the typed letters replace it.
  void SelectAll() const { xi_set_sel(Focus()->GetXiObject(), 0, 32000); }
};

TEST_P(XiBrCellRefusedMoveTest, TheRefusedCellGetsNoEditorAndTypingStaysWithTheKeptCell) {
  const RefusedMoveCase& move = GetParam();
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) Template( \"AAA\" ) } "
       "Column { Value( Customers.City ) Template( \"AAA\" ) }");
  Enter(move.row, move.column);
  const XiHandle<RefusingListOwnerImp> owner(new RefusingListOwnerImp());
  // The owner is set after the first entry, which has to succeed, and taken away again right after
  // the move; left in place it would refuse the final move to row 1 too.
  List().SetOwner(XiControl(owner.Get()));
  if (move.tab)
    Key(kTabKey);
  else
    Click(move.toRow, move.toColumn);
  List().SetOwner(XiControl());
  ASSERT_GT(owner->refused, 0) << "the move reached the refused entry";
  ASSERT_TRUE(FocusIsCell(move.row, move.column)) << "the refused move keeps the focus";
  EXPECT_EQ(CurrentName(), "Ada") << "the refused cell's row is not current";
  // The current editor belongs to the column, not to a cell. When both cells are in one column, as
  // in the click case, the kept cell's editor is found there, so the check makes sense only for
  // different columns.
  if (move.toColumn != move.column) {
    EXPECT_FALSE(ColumnAt(move.toColumn).GetCurrentEditor()) << "the refused cell gets no editor";
  }
  EXPECT_TRUE(ColumnAt(move.column).GetCurrentEditor()) << "the kept cell edits through its template again";
  SelectAll();
  // The template takes letters alone, so "Z1ed" arrives as "Zed", which fills its three places.
  // Were the kept cell without its editor after the refusal, the digit would get through.
  Type("Z1ed");
  // The last move goes to row 1 and to the other column than the kept cell's, so the edited row is
  // left and therefore stored.
  Enter(1, move.column == kNameColumn ? kCityColumn : kNameColumn);
  EXPECT_TRUE(FocusIsCell(1, move.column == kNameColumn ? kCityColumn : kNameColumn));
  EXPECT_EQ(Stored(), move.stored) << "what was typed is stored into the kept cell's record, nothing else changes";
  EXPECT_EQ(Reported(), "");
}

INSTANTIATE_TEST_SUITE_P(Moves, XiBrCellRefusedMoveTest, ::testing::ValuesIn(kRefusedMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiBrCellTest
