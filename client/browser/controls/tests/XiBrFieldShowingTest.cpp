// What a data-entry field shows beside its value and what it checks when it
// is left: its prompt with the field number, a second prompt refused, the
// leave check with the leave code, the write protection of the database the
// value lives in, typed dates stored or refused, and a selection accepted in
// another window.
#include "client/browser/controls/XiBrFieldTextControl.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"

#include "script/XiResScriptVariable.h"
#include "xi/XiEvent.h"
#include "xi/ctl/XiFocus.h"

#include <gtest/gtest.h>

namespace XiBrFieldShowingTest {

using controlstest::ControlsTest;

// The fixture puts a LeaveCode variable into the application's context before any window is
// opened, so a resource can name it in Code( LeaveCode ) and the test can read back what the leave
// check wrote. Field 6 is the field under test throughout.
class XiBrFieldShowingTest : public ControlsTest {
protected:
  // The variable starts at 0, which lets a test tell a leave check that never wrote its code from
  // one that stored 12, 15 or 16.
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("LeaveCode"), XiValue::InitFromLong(0))), true));
  }
  void TearDown() override {
    // Puts back style 2, the one the prompt cases treat as the default, before the base class
    // tears down, so a case that chose 0 leaves no changed setting behind.
    application_->SetNumberingStyle(2);
    ControlsTest::TearDown();
  }
  XiValue LeaveCode() const { return application_->GetContext()->FindVariable(XiString("LeaveCode"))->GetValue(); }
  // Goes straight to the field instead of through key events, so it needs no focus. TypeKeys below
  // is the route through the window and does need the field to be focused.
  static void Type(XiBrFieldImp& field, const char* text) {
    field.SetText(XiString(text));
    field.OnChanged(XiControl(&field));
  }
  //! The keys typed into the window, where the focus field takes them.
  void TypeKeys(const char* keys) const { browsertest::TypeKeys(window->GetNativeWindow(), keys); }
  // Runs field 6's check directly with an event that carries just a code; no focus moves. A field
  // without a check fails the expectation and answers false instead of being dereferenced. EXPECT
  // is used because ASSERT cannot return from a function with a result.
  bool RunLeaveCheck(int32_t code) {
    XiBrLeaveCheck* check = FieldOf(6).GetLeaveCheck();
    EXPECT_NE(check, nullptr);
    XiBrLeaveCheck::LeaveEvent event;
    event.code = code;
    return check && check->Run(event, Interface().GetContext());
  }
};

// The prompt with the field number, by the application's numbering setting.
struct PromptCase {
  // Becomes the end of the generated test's name, so it must be unique in its table and made of
  // letters and digits.
  const char* name;
  const char* number; //!< the Number property, or empty
  int32_t style;
  const char* expected;
};

// Customers.Name is Ada in the row, so the Text expression gives "Name of Ada". Style 2 puts "
// (7)" behind it and style 0 puts "(7) " in front. The last case uses style 0 without a Number, to
// show that no empty brackets appear.
const PromptCase kPromptCases[] = {
    {"NumberLastByDefault", "Number( 7 )", 2, "Name of Ada (7)"},
    {"NumberFirstWhenTheSettingIsZero", "Number( 7 )", 0, "(7) Name of Ada"},
    {"NoNumberNoDecoration", "", 0, "Name of Ada"},
};

class XiBrFieldPromptTest : public XiBrFieldShowingTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(XiBrFieldPromptTest, ThePromptCarriesTheFieldNumber) {
  // Set before the window opens, so the prompt is worked out under the chosen style from the
  // start.
  application_->SetNumberingStyle(GetParam().style);
  Open(std::string("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) ") +
       GetParam().number + " Prompt { Text( \"Name of \" + Customers.Name ) } } }");
  EXPECT_STREQ(FieldOf(6).PromptText().GetText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldPromptTest, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

// A literal text needs no row value, unlike the expressions in the cases above, yet it must still
// get its number. The label and PromptText have to agree on "Own (7)", with the number added once
// and not again at the second request.
TEST_F(XiBrFieldShowingTest, ALiteralPromptIsStillThePromptOnceTheWindowShowedIt) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) Number( 7 )"
       " Prompt { Text( \"Own\" ) } } }");
  ASSERT_TRUE(FieldOf(6).GetLabel());
  EXPECT_STREQ(FieldOf(6).GetLabel()->GetText().GetText(), "Own (7)");
  EXPECT_STREQ(FieldOf(6).PromptText().GetText(), "Own (7)");
}

// The field's value is City while its prompt reads Name. A change of the row must therefore work
// out the prompt again and not just the value: Ada becomes Grace, and the prompt follows without
// the window being opened anew.
TEST_F(XiBrFieldShowingTest, APromptThatDependsOnTheRowFollowsIt) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.City )"
       " Prompt { Text( \"City of \" + Customers.Name ) } } }");
  SetColumn("Name", "Grace");
  Interface().Refresh(RowChanged());
  EXPECT_STREQ(FieldOf(6).PromptText().GetText(), "City of Grace");
}

TEST_F(XiBrFieldShowingTest, APromptWithoutATextTakesTheColumnsDescription) {
  // Both columns get a description before the window opens. Field 6 has an empty Prompt and takes
  // "Home town"; field 7 has its own text, which wins over "Full name".
  customers->FindField("City")->SetDescription(XiString("Home town"));
  customers->FindField("Name")->SetDescription(XiString("Full name"));
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.City ) Prompt { } }"
       " Field { Id( 7 ) Value( Customers.Name ) Prompt { Text( \"Own\" ) } } }");
  for (const auto& [id, text] : {std::pair{6, "Home town"}, std::pair{7, "Own"}}) {
    ASSERT_TRUE(FieldOf(id).GetLabel()) << id;
    EXPECT_STREQ(FieldOf(id).GetLabel()->GetText().GetText(), text) << "field " << id;
  }
}

TEST_F(XiBrFieldShowingTest, ASecondPromptIsReportedAndSkipped) {
  Build("Window { Field { Id( 6 ) Prompt { Text( \"One\" ) } Prompt { Text( \"Two\" ) } } }");
  const std::vector<actiontest::Report> errors = ReadErrors();
  // Exactly one report: the second Prompt is skipped as a whole, so its contents cause no further
  // errors. The assertion also guards the access to the first element below.
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].code, 101);
  EXPECT_NE(errors[0].message.find("3127"), std::string::npos) << errors[0].message;
}

// The leave check: what its actions answer decides; the variable holds the leave code meanwhile.
struct LeaveCase {
  const char* name;
  // Pasted between the braces of the check's Actions, so it must be a complete statement in the
  // resource language.
  const char* actions;
  int32_t code;
  bool leaves;
};

// Abort refuses when its condition is false, so the condition states what must hold for the focus
// to go. With code 16, LeaveCode == 12 is false and the focus stays, while LeaveCode == 16 is true
// and it goes. The last case passes only if the code is stored before the actions run; otherwise
// they would still see 0.
const LeaveCase kLeaveCases[] = {
    {"NormalStatusLetsTheFocusGo", "Status( 0 )", 0, true},
    {"ReturnWithTheResultLeftTrueLetsItGo", "Status( 4 )", 12, true},
    {"AbortKeepsTheFocus", "Abort( False )", 15, false},
    {"AnAbortWhoseConditionFailsOnTheCodeKeepsIt", "Abort( LeaveCode == 12 )", 16, false},
    {"AnAbortWhoseConditionHoldsOnTheCodeLetsItGo", "Abort( LeaveCode == 16 )", 16, true},
};

class XiBrFieldLeaveTest : public XiBrFieldShowingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(XiBrFieldLeaveTest, TheLeaveCheckDecides) {
  Open(std::string("Window { Field { Id( 6 ) LeaveCheck { Code( LeaveCode ) Actions { ") + GetParam().actions +
       " } } } }");
  EXPECT_EQ(RunLeaveCheck(GetParam().code), GetParam().leaves);
  // The code stays in the variable after the run, whether the focus was let go or kept; no earlier
  // value is put back.
  EXPECT_EQ(LeaveCode().AsLong(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// The code is written only for the sake of actions. With none given, code 12 never reaches the
// variable, which keeps its starting 0, and the answer is to let go.
TEST_F(XiBrFieldShowingTest, ALeaveCheckWithoutActionsLetsGoAndLeavesTheVariable) {
  Open("Window { Field { Id( 6 ) LeaveCheck { Code( LeaveCode ) } } }");
  EXPECT_TRUE(RunLeaveCheck(12));
  EXPECT_EQ(LeaveCode().AsLong(), 0);
}

TEST_F(XiBrFieldShowingTest, ACopiedLeaveCheckRunsLikeItsOriginal) {
  Open("Window { Field { Id( 6 ) LeaveCheck { Code( LeaveCode ) Actions { Abort( False ) } } } }");
  XiBrLeaveCheck copy(*FieldOf(6).GetLeaveCheck());
  // The copy gets a Bind of its own before it runs. That it then answers false and stores 15 shows
  // that both the actions and the reference to LeaveCode came across in the copy.
  copy.Bind(Interface().GetContext());
  XiBrLeaveCheck::LeaveEvent event;
  event.code = 15;
  EXPECT_FALSE(copy.Run(event, Interface().GetContext()));
  EXPECT_EQ(LeaveCode().AsLong(), 15);
}

// "-" then Enter in a field nothing was typed into leaves it for the Enter sequence's target with
// leave code 12: an empty required field lets the focus go and stores nothing.
TEST_F(XiBrFieldShowingTest, MinusAndEnterLeaveAnEmptyRequiredFieldWithLeaveCode12) {
  // The Status( 0 ) action refuses nothing, but it has to be there: a check without actions leaves
  // LeaveCode alone, and the 12 expected below could not be seen.
  Open("Window { TableReference( Shop.Customers )"
       " Field { Id( 6 ) Top( 10 ) Value( Customers.Name ) Required( True )"
       " LeaveCheck { Code( LeaveCode ) Actions { Status( 0 ) } } }"
       " Field { Id( 7 ) Top( 40 ) Value( Customers.City ) } }",
       "");
  XiBrFieldImp& name = FieldOf(6);
  ASSERT_TRUE(name.SetFocus(0));
  browsertest::Pump();
  ASSERT_EQ(Interface().GetFocusControl().Get(), &name);
  // Makes field 7 the target when Enter leaves field 6. It has to be in place before the keys are
  // typed, since the test expects the focus to land there.
  ASSERT_EQ(xi_enter_nav_set(Interface().GetXiObject(), 6, 6, 7), 1);
  TypeKeys("-\r");
  EXPECT_EQ(Interface().GetFocusControl().Get(), &FieldOf(7));
  EXPECT_EQ(LeaveCode().AsLong(), 12);
  EXPECT_STREQ(Column("Name").AsString().GetText(), "");
  EXPECT_STREQ(name.GetText().GetText(), "");
}

// Two separate things make a field read-only: its own setting and the protection of its database.
// SetReadOnly( false ) withdraws just the first, so the field stays read-only until the protection
// is lifted too.
TEST_F(XiBrFieldShowingTest, AFieldOfAWriteProtectedDatabaseIsReadOnly) {
  shop->SetWriteProtected(true);
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) } }");
  XiBrFieldImp& field = FieldOf(6);
  EXPECT_TRUE(field.IsWriteProtected());
  EXPECT_TRUE(field.IsReadOnly());
  field.SetReadOnly(false); // the protection stays
  EXPECT_TRUE(field.IsReadOnly());
  shop->SetWriteProtected(false);
  // Has the field take up the database's new state. Its own read-only setting was already
  // withdrawn above, so both answers turn false.
  field.UpdateEditable();
  EXPECT_FALSE(field.IsWriteProtected());
  EXPECT_FALSE(field.IsReadOnly());
}

// Typed dates: a date-time text is stored, garbage keeps the value.
struct DateCase {
  const char* name;
  const char* typed;
  bool stored;
};

// Normalising would turn 2026-02-30 into 2 March 2026 and 2026-13-45 into 14 February 2027, both
// valid dates the user never typed. A refusal here means the column keeps its old value.
const DateCase kDateCases[] = {
    {"ADateAndTimeIsStored", "2024-02-03 10:30:00.000", true},
    {"GarbageIsRefused", "garbage", false},
    {"AnotherWordIsRefused", "tomorrow", false},
    // Dates outside the calendar are refused rather than stored as the day normalising gives.
    {"ThirtiethOfFebruaryIsRefused", "2026-02-30", false},
    {"MonthThirteenIsRefused", "2026-13-45", false},
    {"DayZeroIsRefused", "2026-00-00", false},
    {"AllZeroIsRefused", "0-0-0", false},
    {"HourTwentyFiveIsRefused", "2024-02-03 25:00:00.000", false},
};

class XiBrFieldDateTest : public XiBrFieldShowingTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(XiBrFieldDateTest, TypedDatesAreStoredOrRefused) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Since ) } }");
  // The starting date differs from the accepted one in year, month, day and hour, so a stored
  // entry cannot be mistaken for the old value. RefreshValue then brings the field's text in line
  // with the row, which was changed without a notice.
  SetColumn("Since", "2020-01-01 00:00:00.000");
  XiBrFieldImp& field = FieldOf(6);
  field.RefreshValue();
  const std::string before = Column("Since").AsString().GetText();
  Type(field, GetParam().typed);
  EXPECT_EQ(field.StoreText(false, 0), GetParam().stored);
  const XiDateTime since = Column("Since").AsDateTime();
  // Guards the calls below, which go through this handle. A refused text must leave a real date in
  // the column, not a null.
  ASSERT_TRUE(since);
  if (GetParam().stored) {
    EXPECT_EQ(since->GetYear(), 2024);
    EXPECT_EQ(since->GetMonth(), 2);
    EXPECT_EQ(since->GetDay(), 3);
    EXPECT_EQ(since->GetHour(), 10);
  } else {
    EXPECT_EQ(Column("Since").AsString().GetText(), before);
    EXPECT_EQ(since->GetYear(), 2020);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldDateTest, ::testing::ValuesIn(kDateCases),
                         [](const ::testing::TestParamInfo<DateCase>& info) { return info.param.name; });

TEST_F(XiBrFieldShowingTest, AnAcceptedSelectionShowsTheValueOfTheContextThatHoldsIt) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.City ) } }");
  // Changes the row without telling the field, so the field still shows Paris. Which Activate call
  // makes Lyon appear then tells which context the hook listens to.
  SetColumn("City", "Lyon");
  XiBrContextImp other;
  XiBrHookImp::Of(FieldOf(6))->Activate(other); // another context: nothing
  EXPECT_STREQ(FieldOf(6).GetText().GetText(), "Paris");
  XiBrHookImp::Of(FieldOf(6))->Activate(Interface().GetContext());
  EXPECT_STREQ(FieldOf(6).GetText().GetText(), "Lyon");
}

TEST_F(XiBrFieldShowingTest, AValidatorsModifiedMarkMakesTheNextLeaveStore) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.City ) } }");
  XiBrFieldImp& field = FieldOf(6);
  // The control works on the field itself: the text, the modified mark and the size limit set
  // through it are read back from the field below.
  const XiDbTextControl control(new XiBrFieldTextControlImp(field));
  control->SetText(XiString("Lyon"));
  // Clears the mark, so the text differs from the row but does not count as an edit. StoreText
  // then answers true, meaning nothing stands against leaving, and stores nothing. Setting the
  // mark again, with the text untouched, is enough to have Lyon stored.
  control->SetModified(false);
  EXPECT_FALSE(field.IsModified());
  EXPECT_TRUE(field.StoreText(false, 0));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Paris"); // not typed: nothing stored
  control->SetModified(true);
  EXPECT_TRUE(field.IsModified());
  EXPECT_TRUE(field.StoreText(false, 0));
  EXPECT_STREQ(Column("City").AsString().GetText(), "Lyon");
  XiString text;
  control->GetText(text);
  EXPECT_STREQ(text.GetText(), "Lyon");
  EXPECT_TRUE(static_cast<XiBrFieldTextControlImp&>(*control).GetEditFlag());
  control->SetTextLimit(12);
  EXPECT_EQ(field.GetTextSize(), 12);
}

} // namespace XiBrFieldShowingTest
