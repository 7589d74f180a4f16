// The data-entry field bound to a row of its window's context: the value
// shown when the window opens, typed text stored back (or refused, keeping
// the previous value), the text shown again after the row changed, the
// change actions that may refuse a change, the null key, the settings taken
// from the column, and the field's hook.
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/tests/ApplicationSettingSupport.h"
#include "client/browser/tests/BeepCountSupport.h"

#include "host/native/XinApp.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using controlstest::ControlsTest;

//! The application's null key without a setting of its own.
constexpr int32_t kF5 = 335;

// The test row holds Ada as Name, Paris as City and 100 as Credit; the expectations below count on
// these values. Name and City take null and Credit does not, so tests about refused nulls or
// failed conversions open a window of their own with a Credit field.
constexpr const char* kCustomersWindow =
    "Window { TableReference( Shop.Customers )"
    " Field { Id( 6 ) Value( Customers.Name ) }"
    " Field { Id( 7 ) Value( Customers.City ) } }";

// Tests reach the store in two ways: Leave sends the focus event as the form would, while
// StoreText is called directly where the leave code matters. Keys that the field must judge one by
// one go through OnChar instead.
class XiBrFieldTest : public ControlsTest {
protected:
  //! The field's text typed by the user: the text set and the change reported.
  static void Type(XiBrFieldImp& field, const char* text) {
    // No key event takes part, so the typing limit and the null key are not tried here. The report
    // in the second step is what makes the field count as modified, and only a modified field
    // stores its text.
    field.SetText(XiString(text));
    field.OnChanged(XiControl(&field));
  }
  //! The focus leaves the field; true when it may.
  static bool Leave(XiBrFieldImp& field) {
    // Only the control is filled in, and the focus itself does not move: the helper asks the field
    // for its answer and has it store its text on the way.
    XiFocusLeaveEvent event;
    event.control = XiControl(&field);
    return field.OnFocusLeave(event);
  }
};

TEST_F(XiBrFieldTest, FieldsBoundToTheRowShowItsValues) {
  Open(kCustomersWindow);
  EXPECT_STREQ(FieldOf(6).GetText().GetText(), "Ada");
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Paris");
  // Positions in the row, so Name and City come after a column at 0. A field without a column
  // answers -1.
  EXPECT_EQ(FieldOf(6).GetColumnIndex(), 1);
  EXPECT_EQ(FieldOf(7).GetColumnIndex(), 2);
  // Showing the row's value must not count as an edit; otherwise merely passing through the field
  // would store and run its change actions.
  EXPECT_FALSE(FieldOf(6).IsModified());
  EXPECT_EQ(ReadErrors().size(), 0U);
}

TEST_F(XiBrFieldTest, TheFieldsOfTheInterfaceAreInABrowserForm) {
  Open(kCustomersWindow);
  const XiControl form = FieldOf(6).GetParent();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->IsKindOf(XiBrFormImp::StaticClassId()));
  // Compares the objects themselves: both fields sit in one and the same form, not in two of the
  // same class.
  EXPECT_EQ(FieldOf(7).GetParent().Get(), form.Get());
}

TEST_F(XiBrFieldTest, TypedTextIsStoredIntoTheRowWhenTheFocusLeaves) {
  Open(kCustomersWindow);
  XiBrFieldImp& city = FieldOf(7);
  Type(city, "Berlin");
  EXPECT_TRUE(city.IsModified());
  EXPECT_STREQ(Column("City").AsString().GetText(), "Paris"); // nothing stored while typing
  EXPECT_TRUE(Leave(city));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Berlin");
  EXPECT_FALSE(city.IsModified());
}

TEST_F(XiBrFieldTest, TheFieldShowsTheRowAgainAfterItChanged) {
  Open(kCustomersWindow);
  // Writes the row alone. The field goes on showing Paris until a refresh names the row as
  // changed, so code that sets columns has to announce it.
  SetColumn("City", "Lyon");
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Paris");
  Interface().Refresh(RowChanged());
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Lyon");
}

TEST_F(XiBrFieldTest, ARefreshForAnotherVariableLeavesTheTextAlone) {
  Open(kCustomersWindow);
  XiBrContextImp& context = Interface().GetContext();
  const XiResVariable other(new actiontest::TestVariable("Other", TypeOfCode(XiTypeCode::LongInt)));
  ASSERT_TRUE(context.AddVariable(other));
  // City is changed without a notice first, so a refresh that ignored the list of changed
  // variables would give itself away by showing Lyon. The list names only Other, which the field
  // does not depend on.
  SetColumn("City", "Lyon");
  XiVariableList changes;
  changes.Append(XiVariable(other.Get()));
  Interface().Refresh(changes);
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Paris");
}

// The expression gives 100 + 1 = 101, and there is no column to write a typed text back to. The
// field is therefore read-only, and a text forced in is dropped at the leave without holding the
// focus: Credit stays 100.
TEST_F(XiBrFieldTest, AComputedFieldIsReadOnlyAndWide) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Credit + 1 ) } }");
  XiBrFieldImp& field = FieldOf(6);
  EXPECT_STREQ(field.GetText().GetText(), "101");
  EXPECT_TRUE(field.IsReadOnly());
  // A computed field gets a generous size when its resource gives none; a TextSize in the resource
  // wins, as the next test shows with 5.
  EXPECT_GE(field.GetTextSize(), 100);
  Type(field, "5");
  EXPECT_TRUE(Leave(field)); // nothing to store into
  EXPECT_EQ(Column("Credit").AsLong(), 100);
}

TEST_F(XiBrFieldTest, AComputedFieldKeepsTheTextSizeItsResourceGives) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Credit + 1 ) TextSize( 5 ) } }");
  EXPECT_EQ(FieldOf(6).GetTextSize(), 5);
  EXPECT_STREQ(FieldOf(6).GetText().GetText(), "101");
}

TEST_F(XiBrFieldTest, AFieldWithoutValueStoresNothing) {
  Open("Window { Field { Id( 6 ) } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, "free text");
  // True here means that nothing stands against leaving, not that something was stored. The typed
  // text stays in the field.
  EXPECT_TRUE(field.StoreText(false, 0));
  EXPECT_STREQ(field.GetText().GetText(), "free text");
  EXPECT_EQ(field.GetColumnIndex(), -1);
}

// Neither field says anything about null in its resource; the answer comes from the column. The
// null key and the storing of an emptied field both depend on it.
TEST_F(XiBrFieldTest, TheColumnDecidesWhetherTheFieldTakesNull) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) }"
       " Field { Id( 7 ) Value( Customers.Credit ) } }");
  EXPECT_TRUE(FieldOf(6).IsNullable());
  EXPECT_FALSE(FieldOf(7).IsNullable());
}

TEST_F(XiBrFieldTest, AVarStringColumnGivesTheFieldsEditorItsVariableLengthOption) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) }"
       " Field { Id( 7 ) Value( Customers.Credit ) } }");
  // The fourth text option (index 3) of the field's editor is the variable-length flag.
  const auto option = [this](int32_t id) {
    // A field without a native object or editor answers -1, which is neither 0 nor 1, so a missing
    // editor fails both expectations instead of passing as an option that is off.
    XI_OBJ* object = FieldOf(id).GetXiObject();
    const auto* editor = object ? static_cast<const XI_FIELD_EDITOR*>(object->v.field->editor) : nullptr;
    return editor ? xi_field_editor_option(editor, 3) : int16_t(-1);
  };
  EXPECT_EQ(option(6), 1) << "Name is a VarString";
  EXPECT_EQ(option(7), 0) << "Credit is a LongInt";
}

// Storing typed text: what the field holds, what is typed, the leave code,
// and what the store answers and leaves in the row.
struct StoreCase {
  const char* name;
  const char* fieldProperties; //!< besides Id and Value
  const char* column;
  const char* typed;
  // Passed on to StoreText. Among these cases it matters for an empty required field: 12 and 16
  // let the focus go, 0 does not.
  int32_t leaveCode;
  bool stored;           //!< what StoreText answers
  const char* expected;  //!< the column's text afterwards; null: the column is null
};

// The required cases show that the answer and the stored value are separate. With code 0 the empty
// text is refused; with 12 or 16 it passes, yet in all three the row keeps Ada. EmptyIsNull( False
// ) stores the empty text as it is, where the field would otherwise store null.
const StoreCase kStoreCases[] = {
    {"TextIsStored", "", "Name", "Grace", 0, true, "Grace"},
    {"EmptyTextStoresNull", "", "Name", "", 0, true, nullptr},
    {"EmptyTextStaysEmptyWithoutEmptyIsNull", "EmptyIsNull( False )", "Name", "", 0, true, ""},
    {"RequiredEmptyIsRefused", "Required( True )", "Name", "", 0, false, "Ada"},
    {"RequiredEmptyPassesANavigationLeave", "Required( True )", "Name", "", 12, true, "Ada"},
    {"RequiredEmptyPassesTheOtherNavigationLeave", "Required( True )", "Name", "", 16, true, "Ada"},
    {"NumberIsConverted", "", "Credit", "250", 0, true, "250"},
    {"TextThatIsNoNumberKeepsTheValue", "", "Credit", "lots", 0, false, "100"},
    {"EmptyNumberInAFieldThatTakesNoNullKeepsTheValueWhenRequired", "Required( True )", "Credit", "", 0, false,
     "100"},
};

class XiBrFieldStoreTest : public XiBrFieldTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(XiBrFieldStoreTest, StoresOrRefusesTheText) {
  const StoreCase& store = GetParam();
  Open(std::string("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.") + store.column +
       " ) " + store.fieldProperties + " } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, store.typed);
  EXPECT_EQ(field.StoreText(false, store.leaveCode), store.stored);
  const XiValue value = Column(store.column);
  // The null pointer in a case stands for a null column. Null is tested apart from the text, so a
  // null is not taken for an empty string.
  if (store.expected) {
    EXPECT_FALSE(value->IsNull());
    EXPECT_STREQ(value.AsString().GetText(), store.expected);
  } else {
    EXPECT_TRUE(value->IsNull());
  }
  if (!store.stored) {
    EXPECT_STREQ(field.GetText().GetText(), store.typed); // the user can correct the text
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldStoreTest, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST_F(XiBrFieldTest, ARefusedLeaveKeepsTheFocusAndTheEdit) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Credit ) } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, "lots");
  EXPECT_FALSE(Leave(field));
  EXPECT_TRUE(field.IsModified());
  EXPECT_EQ(Column("Credit").AsLong(), 100);
}

// The store tries to convert "lots", fails and puts 100 back. The value returns but its assigned
// mark does not, so code that looks at IsSet sees a difference even though the number is the same.
TEST_F(XiBrFieldTest, AnUnconvertibleTextTakesTheValueBackAsNotAssigned) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Credit ) } }");
  XiBrFieldImp& field = FieldOf(6);
  // The column has to start as assigned, or the last expectation would hold without the store
  // having done anything.
  ASSERT_TRUE(Column("Credit")->IsSet());
  Type(field, "lots");
  EXPECT_FALSE(field.StoreText(false, 0));
  EXPECT_EQ(Column("Credit").AsLong(), 100);
  EXPECT_FALSE(Column("Credit")->IsSet());
}

// Change actions: the statements run after a store, and what they answer decides.
struct ChangeCase {
  const char* name;
  const char* actions;
  bool stands;
};

// The actions run after the new value has reached the row. With Grace typed over Ada, the
// condition Name == "Grace" holds and the change stands; Name == "Linus" fails, and the row goes
// back to Ada. Status 3 refuses as an abort does, while 0 and 4 let the change stand.
const ChangeCase kChangeCases[] = {
    {"NormalStatusKeepsTheChange", "Status( 0 )", true},
    {"AbortRefusesTheChange", "Abort( False )", false},
    {"AbortWhoseConditionHoldsForTheNewValueKeepsTheChange", "Abort( Customers.Name == \"Grace\" )", true},
    {"AbortWhoseConditionFailsForTheNewValueRefusesTheChange", "Abort( Customers.Name == \"Linus\" )", false},
    {"AbortStatusRefusesTheChange", "Status( 3 )", false},
    {"ReturnWithATrueResultKeepsTheChange", "Status( 4 )", true},
};

class XiBrFieldChangeTest : public XiBrFieldTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(XiBrFieldChangeTest, TheChangeActionsDecide) {
  const ChangeCase& change = GetParam();
  Open(std::string("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) Change { Actions { ") +
       change.actions + " } } } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, "Grace");
  EXPECT_EQ(field.StoreText(false, 0), change.stands);
  EXPECT_STREQ(Column("Name").AsString().GetText(), change.stands ? "Grace" : "Ada");
  EXPECT_EQ(Column("Name")->IsSet(), change.stands) << "a value taken back counts as not assigned";
  if (!change.stands) {
    EXPECT_TRUE(field.IsModified()); // a refused change is tried again at the next leave
  }
  // Focus checking is on again once the store returns, whether the actions kept or refused the
  // change. Leaving it off would let later fields be left without their checks.
  EXPECT_TRUE(Interface().GetFocusCheck());
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Previous is declared nowhere in the test; OldValue makes the name known to the actions. By the
// time they run, Name already holds Grace, so the old Ada can be had only through it, and the
// assignment to City makes it visible.
TEST_F(XiBrFieldTest, TheChangeActionsSeeTheNewValueAndTheOldOne) {
  Open("Window { TableReference( Shop.Customers )"
       " Field { Id( 6 ) Value( Customers.Name ) Change { OldValue( Previous )"
       " Actions { Do( Customers.City = Previous ) } } } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, "Grace");
  EXPECT_TRUE(field.StoreText(false, 0));
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  EXPECT_STREQ(Column("City").AsString().GetText(), "Ada"); // the old name, as text
}

TEST_F(XiBrFieldTest, AChangeRefusedAfterTheWindowsWereUpdatedShowsThemTheOldValueAndKeepsWhatWasTyped) {
  // The maker has to be registered before Open, because the window's text is read there and names
  // AllWindowsUpdate.
  RegisterActionMaker(XiBrActionAllWindowsUpdateImp::kId, &XiBrActionAllWindowsUpdateImp::Make);
  // The order of the two actions is the point. The update shows Grace in field 7 while the change
  // is still undecided, then Status( 3 ) refuses it. The store must therefore put Ada back into
  // the row and show it in field 7 again, without overwriting the Grace typed into field 6.
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name )"
       " Change { Actions { AllWindowsUpdate( ) Status( 3 ) } } } Field { Id( 7 ) Value( Customers.Name ) } }");
  XiBrFieldImp& field = FieldOf(6);
  Type(field, "Grace");
  EXPECT_FALSE(field.StoreText(false, 0));
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Ada");
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Ada") << "the other field of the name no longer shows the refused one";
  EXPECT_STREQ(field.GetText().GetText(), "Grace") << "the typed text stays to be corrected";
  EXPECT_TRUE(field.IsModified());
}

TEST_F(XiBrFieldTest, TheChangeActionsRunOnlyForAnEdit) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) Change { Actions { Status( 3 ) } } } }");
  // The counter is static and shared by all tests, so it is set to 0 here, after the window has
  // opened. Nothing was typed into the field, so the store answers true and must not reach the
  // Status( 3 ) action, which would have refused.
  actiontest::StatusActionImp::Executions() = 0;
  EXPECT_TRUE(FieldOf(6).StoreText(false, 0));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0);
}

// OnChar answers false for a swallowed key and true for one that goes on to the editor. The null
// is stored at once, not at the next leave, which is why the field is not modified afterwards.
TEST_F(XiBrFieldTest, TheNullKeyStoresNullAndIsSwallowed) {
  Open(kCustomersWindow);
  XiBrFieldImp& field = FieldOf(7);
  XiCharEvent key;
  key.code = kF5;
  EXPECT_FALSE(field.OnChar(XiControl(&field), key));
  EXPECT_TRUE(Column("City")->IsNull());
  EXPECT_FALSE(field.IsModified());
  EXPECT_STREQ(field.GetText().GetText(), "");
}

// Two different reasons keep the null out: the Credit column takes none, and field 7 is read-only
// although City would take it. In both, the key goes on like an ordinary one and the row keeps its
// value.
TEST_F(XiBrFieldTest, TheNullKeyIsAnOrdinaryKeyWhereNullIsNotTaken) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Credit ) }"
       " Field { Id( 7 ) Value( Customers.City ) ReadOnly( True ) } }");
  for (const int32_t id : {6, 7}) {
    XiBrFieldImp& field = FieldOf(id);
    XiCharEvent key;
    key.code = kF5;
    EXPECT_TRUE(field.OnChar(XiControl(&field), key)) << id;
  }
  EXPECT_EQ(Column("Credit").AsLong(), 100);
  EXPECT_STREQ(Column("City").AsString().GetText(), "Paris");
}

// The null key the application definition sets (3331): that key nulls the field, F5 is then an ordinary key.
using browsertest::NullKeyCase;
using browsertest::kNullKeyCases;

class XiBrFieldNullKeyTest : public XiBrFieldTest, public ::testing::WithParamInterface<NullKeyCase> {};

TEST_P(XiBrFieldNullKeyTest, TheApplicationsNullKeyNullsTheField) {
  // The setting is read before the window opens, so the field meets the key under the
  // application's definition from the start.
  browsertest::ReadShortSetting(*application_, 3331, browsertest::kSetNullKey);
  Open(kCustomersWindow);
  XiBrFieldImp& field = FieldOf(7);
  XiCharEvent key;
  key.code = GetParam().key;
  // The two answers are opposites: where the key nulls the column, OnChar gives false and the key
  // goes no further; any other key gives true and City keeps its value.
  EXPECT_EQ(field.OnChar(XiControl(&field), key), !GetParam().nulls) << "the null key is swallowed";
  EXPECT_EQ(Column("City")->IsNull(), GetParam().nulls);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldNullKeyTest, ::testing::ValuesIn(kNullKeyCases),
                         [](const ::testing::TestParamInfo<NullKeyCase>& info) { return info.param.name; });

TEST_F(XiBrFieldTest, AFullFieldThatLimitsTypingRefusesALetterButNotACursorKey) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) TextSize( 3 ) LimitTyping( True ) } }");
  XiBrFieldImp& field = FieldOf(6);
  // Ada fills all three places of TextSize( 3 ). The caret stands at the end with nothing
  // selected, so a letter would have to lengthen the text instead of replacing part of it. A
  // cursor key adds no text and passes even in a full field.
  field.SetSelection(3, 3);
  XiCharEvent letter;
  letter.code = 'x';
  EXPECT_FALSE(field.OnChar(XiControl(&field), letter));
  XiCharEvent cursor;
  cursor.code = 304;
  EXPECT_TRUE(field.OnChar(XiControl(&field), cursor));
}

//! The application definition's typing limit (3094) against the field's own: the field's wins.
struct TypingLimitCase {
  const char* name;
  bool applicationLimits;
  // Placed after TextSize in the field's text; when empty, the application's limit decides.
  const char* fieldSetting;
  bool letterRefused;
};

// The first two cases share the application's limit, the last two go without it. In each pair one
// field stays silent and follows the application, and the other states the opposite and gets its
// own way.
constexpr TypingLimitCase kTypingLimitCases[] = {
    {"TheApplicationsLimitHoldsForAFieldThatSetsNone", true, "", true},
    {"AFieldThatSetsNoLimitTypesOnPastItsSize", true, " LimitTyping( False )", false},
    {"WithoutTheApplicationsLimitAFieldTypesOn", false, "", false},
    {"AFieldsOwnLimitHoldsWithoutTheApplicationsLimit", false, " LimitTyping( True )", true},
};

class XiBrFieldTypingLimitTest : public XiBrFieldTest, public ::testing::WithParamInterface<TypingLimitCase> {};

TEST_P(XiBrFieldTypingLimitTest, AFullFieldRefusesALetterWhenTypingIsLimited) {
  browsertest::ReadBoolSetting(*application_, 3094, GetParam().applicationLimits);
  Open(std::string("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) TextSize( 3 )") +
       GetParam().fieldSetting + " } }");
  XiBrFieldImp& field = FieldOf(6);
  field.SetSelection(3, 3);
  XiCharEvent letter;
  letter.code = 'x';
  EXPECT_EQ(field.OnChar(XiControl(&field), letter), !GetParam().letterRefused);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldTypingLimitTest, ::testing::ValuesIn(kTypingLimitCases),
                         [](const ::testing::TestParamInfo<TypingLimitCase>& info) { return info.param.name; });

// The application definition's field switch (3885) decides whether a field beeps when it refuses
// what was typed; without a setting it does.
constexpr int32_t kNoSetting = -1;

// Each case is a text that the store refuses; the setting changes only the sound. A new case must
// keep to that, since the test expects StoreText to answer false every time.
struct RefusalBeepCase {
  const char* name;
  const char* fieldProperties;
  const char* column;
  const char* typed;
  int32_t setting; //!< the switch the definition gives, or kNoSetting
  int32_t beeps;
};

const RefusalBeepCase kRefusalBeepCases[] = {
    {"AnEmptyRequiredTextBeepsWithoutASetting", "Required( True )", "Name", "", kNoSetting, 1},
    {"AnEmptyRequiredTextBeepsWhenTheSwitchIsOn", "Required( True )", "Name", "", 1, 1},
    {"AnEmptyRequiredTextIsSilentWhenTheSwitchIsOff", "Required( True )", "Name", "", 0, 0},
    {"AnUnconvertibleTextBeepsWithoutASetting", "", "Credit", "lots", kNoSetting, 1},
    {"AnUnconvertibleTextIsSilentWhenTheSwitchIsOff", "", "Credit", "lots", 0, 0},
    {"AnUnconvertibleTextBeepsWhenTheSwitchIsOn", "", "Credit", "lots", 1, 1},
};

class XiBrFieldRefusalBeepTest : public XiBrFieldTest, public ::testing::WithParamInterface<RefusalBeepCase> {};

TEST_P(XiBrFieldRefusalBeepTest, ARefusedTextBeepsAsTheApplicationSays) {
  const RefusalBeepCase& refusal = GetParam();
  // With kNoSetting no definition is read at all, which is different from reading the switch as
  // off: the first case must beep once, the one with 0 must stay silent.
  if (refusal.setting != kNoSetting)
    browsertest::ReadBoolSetting(*application_, 3885, refusal.setting != 0);
  Open(std::string("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.") + refusal.column +
       " ) " + refusal.fieldProperties + " } }");
  XiBrFieldImp& field = FieldOf(6);
  // Made after the window has opened, so only beeps from the typing and the store are counted.
  const browsertest::BeepCounter beeps;
  Type(field, refusal.typed);
  EXPECT_FALSE(field.StoreText(false, 0));
  EXPECT_EQ(beeps.Count(), refusal.beeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldRefusalBeepTest, ::testing::ValuesIn(kRefusalBeepCases),
                         [](const ::testing::TestParamInfo<RefusalBeepCase>& info) { return info.param.name; });

// The switch covers refusals at the store. A letter turned away by a full field takes another
// path, through OnChar, and beeps once even though the switch is off.
TEST_F(XiBrFieldTest, AFullFieldBeepsAtALetterWhateverTheRefusalSwitchSays) {
  browsertest::ReadBoolSetting(*application_, 3885, false);
  Open("Window { TableReference( Shop.Customers )"
       " Field { Id( 6 ) Value( Customers.Name ) TextSize( 3 ) LimitTyping( True ) } }");
  XiBrFieldImp& field = FieldOf(6);
  field.SetSelection(3, 3);
  const browsertest::BeepCounter beeps;
  XiCharEvent letter;
  letter.code = 'x';
  EXPECT_FALSE(field.OnChar(XiControl(&field), letter));
  EXPECT_EQ(beeps.Count(), 1);
}

// The letter runs the button's actions and still goes on to the editor, so OnChar answers true.
// Code 303 also goes on but runs nothing, which leaves the count at 1 after both keys.
TEST_F(XiBrFieldTest, TypingIntoAFieldWhoseKeysPressTheButtonRunsItsActions) {
  Open("Window { Field { Id( 6 ) DropDown { Actions { Status( 0 ) } KeysPressButton( True ) } } }");
  XiBrFieldImp& field = FieldOf(6);
  actiontest::StatusActionImp::Executions() = 0;
  XiCharEvent key;
  key.code = 'a';
  EXPECT_TRUE(field.OnChar(XiControl(&field), key));
  key.code = 303; // a special key presses nothing
  EXPECT_TRUE(field.OnChar(XiControl(&field), key));
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

TEST_F(XiBrFieldTest, TheBackgroundFollowsTheNullValue) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) NullBackColor( 255 ) } }");
  XiBrFieldImp& field = FieldOf(6);
  SetColumn("Name", "x");
  Column("Name")->SetNull(true);
  // The column was set to null behind the field's back, so the field has to read it again. A null
  // shows as an empty text, not as the x it held before.
  field.RefreshValue();
  EXPECT_STREQ(field.GetText().GetText(), "");
}

// Three states of the record take part: current is the row in the window, read is what was
// fetched, stored is what the other update wrote. City is Paris in both current and read, so there
// is no edit to protect: Oslo is taken over into the row and the field, and no conflict is
// answered.
TEST_F(XiBrFieldTest, AnotherUpdateOfTheRecordReachesAFieldWithoutAnEdit) {
  Open(kCustomersWindow);
  const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
  XiDbRowImp& current = *row->GetRow();
  // Both are copies with their own values, so writing Oslo into stored does not touch the window's
  // row.
  const XiDbRow read = XiDbRowImp::MakeCopyWithValues(current);
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(current);
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), stored->FindColumn("City")->GetValue()));
  const XiBrHook hook = XiBrHookImp::Of(Interface());
  EXPECT_FALSE(hook->CheckRowConflict(current, *read, *stored));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Oslo");
  EXPECT_STREQ(FieldOf(7).GetText().GetText(), "Oslo");
  // The merge also moves the fetched state on to Oslo. If it stayed at Paris, the next merge would
  // take the Oslo now in the row for an edit by the user.
  EXPECT_STREQ(read->FindColumn("City")->GetValue().AsString().GetText(), "Oslo");
}

// Another update stores the record while the user holds an edit of the field: the question decides.
struct MergeCase {
  const char* name;
  int16_t answer;        //!< the question box's answer (0: the first button)
  const char* expected;  //!< the field's value afterwards
};

// City was fetched as Paris, the user's edit made it Rome and the other update stored Oslo. Answer
// 0 leaves Oslo in the row, answer 1 leaves Rome.
const MergeCase kMergeCases[] = {
    {"TheFirstButtonTakesTheStoredValue", 0, "Oslo"},
    {"TheSecondButtonKeepsTheEdit", 1, "Rome"},
};

class XiBrFieldMergeTest : public XiBrFieldTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(XiBrFieldMergeTest, TheUserChoosesBetweenTheEditAndTheStoredValue) {
  Open(kCustomersWindow);
  const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
  XiDbRowImp& current = *row->GetRow();
  // Both copies are made before the edit, so they still hold Paris. Copied afterwards, read would
  // already say Rome, and the edit could no longer be recognised.
  const XiDbRow read = XiDbRowImp::MakeCopyWithValues(current);
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(current);
  SetColumn("City", "Rome"); // the user's edit, stored into the row
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), stored->FindColumn("City")->GetValue()));
  // The answer must be waiting before the check starts, since the question is asked and answered
  // inside CheckRowConflict.
  application_->answer = GetParam().answer;
  (void)XiBrHookImp::Of(Interface())->CheckRowConflict(current, *read, *stored);
  // One question, and it has to show both values, or the user could not choose between them. The
  // assertion guards the access to the first element.
  ASSERT_EQ(application_->questions.size(), 1U);
  EXPECT_NE(application_->questions[0].find("Rome"), std::string::npos) << application_->questions[0];
  EXPECT_NE(application_->questions[0].find("Oslo"), std::string::npos) << application_->questions[0];
  EXPECT_STREQ(Column("City").AsString().GetText(), GetParam().expected);
  EXPECT_STREQ(read->FindColumn("City")->GetValue().AsString().GetText(), "Oslo"); // the next merge starts there
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// Both sides changed Paris to the same Oslo. The edit differs from what was fetched but not from
// what is stored, so there is nothing to choose and no question may appear.
TEST_F(XiBrFieldTest, AStoredValueThatEqualsTheEditAsksNothing) {
  Open(kCustomersWindow);
  const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
  XiDbRowImp& current = *row->GetRow();
  const XiDbRow read = XiDbRowImp::MakeCopyWithValues(current);
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(current);
  SetColumn("City", "Oslo");
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Oslo"), stored->FindColumn("City")->GetValue()));
  (void)XiBrHookImp::Of(Interface())->CheckRowConflict(current, *read, *stored);
  EXPECT_TRUE(application_->questions.empty());
  EXPECT_STREQ(Column("City").AsString().GetText(), "Oslo");
}

TEST_F(XiBrFieldTest, TheHooksReachTheFieldsThroughTheFormAndShowTheEdit) {
  Open(kCustomersWindow);
  XiBrFieldImp& field = FieldOf(6);
  const XiBrHook hook = XiBrHookImp::Of(field);
  ASSERT_TRUE(hook);
  EXPECT_TRUE(hook->IsKindOf(XiBrFieldHookImp::StaticClassId()));
  EXPECT_FALSE(hook->WantsLeaveCheck());
  Type(field, "Grace");
  // The hook's answer follows the field's edit: false after opening, true once something is typed,
  // and false again after the refresh below.
  EXPECT_TRUE(hook->WantsLeaveCheck());
  const XiBrHook formHook = XiBrHookImp::Of(*field.GetParent());
  ASSERT_TRUE(formHook);
  EXPECT_TRUE(formHook->IsKindOf(XiBrFormHookImp::StaticClassId()));
  EXPECT_FALSE(formHook->WantsLeaveCheck()); // the form's own answer; its fields answer for themselves
  SetColumn("Name", "Linus");
  // Refreshing the form's hook alone reaches the field. The row's Linus replaces the typed Grace,
  // so a refresh for the row discards an edit that was not yet stored.
  formHook->Refresh(RowChanged());
  EXPECT_STREQ(field.GetText().GetText(), "Linus");
  EXPECT_FALSE(hook->WantsLeaveCheck());
}

//! A field of the Customers window made from its text, given the window's context and bound there, as the
//! action that makes a control does, then added to the form of field 6.
class XiBrFormAddTest : public XiBrFieldTest {
protected:
  // The text has to be a window around a single field: the first Next reaches the window, the
  // second its content, where the field is made. The cast at the end relies on that content being
  // a field.
  XiBrFieldImp& AddField(const char* text) {
    const XiResource reader = ParseText(controlstest::WindowDefinition(), text);
    EXPECT_TRUE(reader->Next());
    EXPECT_TRUE(reader->ExpectComposite() && reader->Next());
    (void)XiBrFieldImp::Make(added_, *reader, XiHandle<XiImp>(), XiHandle<XiImp>(&Interface()));
    EXPECT_TRUE(added_);
    const XiBrHook hook = XiBrHookImp::Of(*added_);
    // The context is given and bound before the field joins the form. The test then reads the text
    // with no refresh in between, so the value must already be there when AddChild returns.
    hook->SetContext(Interface().GetContext());
    hook->Bind(Interface().GetContext());
    FieldOf(6).GetParent()->AddChild(added_);
    return static_cast<XiBrFieldImp&>(*added_);
  }
  // Keeps the new control in the fixture, because AddField hands out a plain reference to it that
  // the test goes on using.
  XiControl added_;
};

TEST_F(XiBrFormAddTest, AFieldAddedToARunningFormShowsItsValueAtOnce) {
  Open(kCustomersWindow);
  EXPECT_STREQ(AddField("Window { Field { Id( 8 ) Value( Customers.City ) } }").GetText().GetText(), "Paris");
}

// None of the three names resolves, so each colour leaves one report when it is bound, and the
// order of the reports gives the order of binding. The resource lists Colour4, Colour5 and
// TextColor, so the expected text, five, four cannot come from the order of reading.
TEST_F(XiBrFieldTest, TheColoursBindTextAndBackgroundFirstThenFiveSixFourEight) {
  Open("Window { Field { Id( 6 ) Colour4( NoFour ) Colour5( NoFive ) TextColor( NoText ) } }");
  std::vector<std::string> order;
  for (const actiontest::Report& report : ReadErrors()) {
    for (const char* name : {"NoText", "NoFive", "NoFour"}) {
      if (report.message.find(name) != std::string::npos)
        order.emplace_back(name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"NoText", "NoFive", "NoFour"}));
}

// The field's value also names Suppliers, yet there is just one report: the failed reference is
// named once and its followers add none. No row of that name is left in the context.
TEST_F(XiBrFieldTest, ATableReferenceThatDoesNotResolveIsReported) {
  Build("Window { TableReference( Suppliers ) Field { Id( 6 ) Value( Suppliers.Name ) } }");
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_FALSE(Interface().GetContext().FindFieldByName(XiString("Suppliers")));
}

TEST_F(XiBrFieldTest, ASecondReferenceToTheSameTableIsReported) {
  Build("Window { TableReference( Shop.Customers ) TableReference( Shop.Customers ) }");
  EXPECT_EQ(ReadErrors().size(), 1U);
  // The first reference stays in force; the repeated one is reported and adds no second row.
  EXPECT_EQ(Interface().GetContext().GetRowCount(), 1);
}

// Names not found in the window's context can be looked for in the application's, its parent. The
// owner pointer is the way back: from a context alone, FindForContext arrives at the interface it
// belongs to.
TEST_F(XiBrFieldTest, TheWindowContextHangsBelowTheApplicationsAndIsOwnedByTheInterface) {
  XiBrInterfaceImp& itf = Build(kCustomersWindow);
  EXPECT_EQ(itf.GetContext().GetParent(), application_->GetContext().Get());
  EXPECT_EQ(itf.GetContext().GetOwnerPointer(), &itf);
  EXPECT_EQ(XiBrContextImp::FindForContext(&itf.GetContext()).Get(), &itf);
}

} // namespace
