// The progress bar and status bar actions offscreen: opening gives distinct
// numbers, each later action checks its number against the open windows (a
// window closed twice is reported the second time), the open and set actions
// place their texts as they should, a step of 0 keeps the window's own, Cancel
// is seen only on a window that has the button, and the status bar keeps
// only its standing text.
#include "client/browser/actions/windows/XiBrActionProgressBar.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "host/menus/XinToolBars.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace xibractionprogressbartest {

namespace {

// Windows are opened by one statement and named by number in later ones. The number travels
// through the variable Count, so a test calls Hold before each statement meant for another window.
class XiBrActionProgressBarTest : public controlactiontest::ControlActionTest {
protected:
  void TearDown() override {
    // The registry is reached through static calls and is not part of the fixture, so windows left
    // open would carry over into the next test. They are closed while the application of the base
    // class still stands.
    ProgressBarRegistry::CloseAll();
    ControlActionTest::TearDown();
  }
  //! Opens a window by the statement and answers its number.
  int32_t Open(const char* statement) {
    // Starts at 0, so a number other than 0 shows that the statement wrote its result.
    const XiValue id = XiValue::InitFromLong(0);
    EXPECT_EQ(RunOutside(statement, id), XiResActionStatus::Normal);
    return id.AsLong();
  }
  //! Puts the number into the variable Count, which the statements name.
  void Hold(int32_t id) {
    (void)application_->GetContext()->FindVariable(XiString("Count"))->SetValue(XiValue::InitFromLong(id));
  }
  // The number must belong to an open window, as the entry found is used without a check.
  static std::string TextOf(int32_t id, int32_t control) {
    return ProgressBarRegistry::Find(id)->GetWindow().GetControlText(control).GetText();
  }
};

// After the first window is closed, Count is switched to the second, whose position then moves to
// 3. This shows that closing removes just the entry named and leaves the other number valid.
TEST_F(XiBrActionProgressBarTest, TwoWindowsHaveTwoNumbersAndClosingOneLeavesTheOther) {
  const int32_t first = Open("ProgressBarOpen { Title( \"Import\" ) }");
  const int32_t second = Open("ProgressBarOpen { Title( \"Export\" ) }");
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  Hold(first);
  (void)RunOutside("ProgressBarClose( Count )");
  EXPECT_EQ(ProgressBarRegistry::Find(first), nullptr);
  Hold(second);
  (void)RunOutside("ProgressBarPositionSet { Bar( Count ) Position( 3 ) }");
  ASSERT_NE(ProgressBarRegistry::Find(second), nullptr);
  EXPECT_EQ(ProgressBarRegistry::Find(second)->GetPosition(), 3);
  EXPECT_TRUE(ActionErrors().empty());
}

// Count keeps the old number after the first close, so the second close asks for a window that is
// gone. That adds exactly one error, code 106 with the message 3117.
TEST_F(XiBrActionProgressBarTest, ClosingTwiceIsReportedTheSecondTime) {
  Hold(Open("ProgressBarOpen { }"));
  (void)RunOutside("ProgressBarClose( Count )");
  EXPECT_TRUE(ActionErrors().empty());
  (void)RunOutside("ProgressBarClose( Count )");
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(ActionErrors()[0].message, "3117");
  EXPECT_EQ(ProgressBarRegistry::Count(), 0);
}

//! A statement given the number of no open window (Count).
struct StaleCase {
  const char* name;
  const char* statement;
};

const StaleCase kStaleCases[] = {
    {"PositionSet", "ProgressBarPositionSet { Bar( Count ) Position( 3 ) }"},
    {"Set", "ProgressBarSet { Bar( Count ) Title( \"x\" ) }"},
    {"Cancelled", "ProgressBarCancelled( Count )"},
    {"Close", "ProgressBarClose( Count )"},
};

class XiBrActionProgressBarStaleTest : public XiBrActionProgressBarTest,
                                       public ::testing::WithParamInterface<StaleCase> {};

TEST_P(XiBrActionProgressBarStaleTest, AnInventedNumberIsReportedNeverFollowed) {
  const int32_t open = Open("ProgressBarOpen { Title( \"Import\" ) }");
  // Far enough from the one number handed out to match no open window.
  Hold(open + 1000);
  // Only Cancelled gives an answer worth checking. Starting from true, it must be set to false
  // even though the window isn't found.
  const XiValue answer = XiValue::InitFromBool(1);
  EXPECT_EQ(RunOutside(GetParam().statement, answer), XiResActionStatus::Normal);
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3117"}));
  if (std::string(GetParam().name) == "Cancelled") {
    EXPECT_FALSE(answer.AsBool());
  }
  ASSERT_NE(ProgressBarRegistry::Find(open), nullptr) << "the open window is left alone";
  // A position still at 0 shows that PositionSet did not fall back on the window that is open.
  EXPECT_EQ(ProgressBarRegistry::Find(open)->GetPosition(), 0);
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionProgressBarStaleTest, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! The action with a number expression that gives no value at all.
template <class Action>
class WithoutAValue : public Action {
public:
  WithoutAValue() { this->barId_.SetExpression(actiontest::Failing()); }
};

//! An action whose number gives no value, and whether it says so (3117).
struct NoValueCase {
  const char* name;
  XiResAction (*make)();
  bool reported;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const NoValueCase& entry, std::ostream* out) { *out << entry.name; }

template <class Action>
XiResAction MakeWithoutAValue() {
  return XiResAction(new WithoutAValue<Action>());
}

// A failing expression differs from a wrong number: the three commands do not add 3117, while
// Cancelled, which owes its caller an answer, reports it and answers false.
const NoValueCase kNoValueCases[] = {
    {"PositionSet", &MakeWithoutAValue<XiBrActionProgressBarPositionSetImp>, false},
    {"Set", &MakeWithoutAValue<XiBrActionProgressBarSetImp>, false},
    {"Cancelled", &MakeWithoutAValue<XiBrActionProgressBarCancelledImp>, true},
    {"Close", &MakeWithoutAValue<XiBrActionProgressBarCloseImp>, false},
};

class XiBrActionProgressBarNoValueTest : public XiBrActionProgressBarTest,
                                         public ::testing::WithParamInterface<NoValueCase> {};

// The action is built directly instead of being read from a text, and it is executed without
// binding.
TEST_P(XiBrActionProgressBarNoValueTest, ANumberThatGivesNoValueIsReportedOnlyByTheQuestion) {
  const int32_t open = Open("ProgressBarOpen { Title( \"Import\" ) }");
  const XiResAction action = GetParam().make();
  const XiValue answer = XiValue::InitFromBool(1);
  EXPECT_EQ(action->Execute(*application_->GetContext(), answer), XiResActionStatus::Normal);
  const std::vector<std::string> messages = ActionMessages();
  // Counts just this message, so others that the failing expression may leave do not upset the
  // test.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "3117"), GetParam().reported ? 1 : 0);
  if (GetParam().reported) {
    EXPECT_FALSE(answer.AsBool());
  }
  ASSERT_NE(ProgressBarRegistry::Find(open), nullptr) << "the open window is left alone";
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionProgressBarNoValueTest, ::testing::ValuesIn(kNoValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text in place of a number is found before the action runs, so it shows up among the reading
// errors and not among those of the action.
TEST_F(XiBrActionProgressBarTest, ANumberOfAnotherTypeIsReportedAtBinding) {
  (void)RunOutside("ProgressBarClose( \"one\" )");
  ASSERT_FALSE(ReadErrors().empty());
  EXPECT_EQ(ReadErrors()[0].message, "3035");
}

// Text1 means a different line in each statement: on opening it fills the detail line and Text2
// the message line, whereas ProgressBarSet writes its Text1 to the message line. So "new top"
// replaces "top", and "beside" stays.
TEST_F(XiBrActionProgressBarTest, OpenAndSetPlaceTheirTextsDifferently) {
  const int32_t id = Open("ProgressBarOpen { Title( \"Import\" ) Text1( \"beside\" ) Text2( \"top\" ) Maximum( 50 ) }");
  EXPECT_EQ(TextOf(id, XiBrBarWindowImp::kDetailId), "beside");
  EXPECT_EQ(TextOf(id, XiBrBarWindowImp::kMessageId), "top");
  EXPECT_EQ(ProgressBarRegistry::Find(id)->GetMaximum(), 50);
  Hold(id);
  (void)RunOutside("ProgressBarSet { Bar( Count ) Text1( \"new top\" ) }");
  EXPECT_EQ(TextOf(id, XiBrBarWindowImp::kMessageId), "new top");
  EXPECT_EQ(TextOf(id, XiBrBarWindowImp::kDetailId), "beside") << "only the top line changes";
}

// A Step of 0 counts as not given and leaves the window's own step of 1; 10 is taken as it stands.
TEST_F(XiBrActionProgressBarTest, AStepOfZeroKeepsTheWindowsOwn) {
  const int32_t plain = Open("ProgressBarOpen { Step( 0 ) }");
  EXPECT_EQ(ProgressBarRegistry::Find(plain)->GetStep(), 1);
  const int32_t stepped = Open("ProgressBarOpen { Step( 10 ) }");
  EXPECT_EQ(ProgressBarRegistry::Find(stepped)->GetStep(), 10);
}

// The first question answers false, as nothing has been pressed. OnButton then stands in for the
// user's click, and after the events are handled the same question answers true. A Cancel argument
// that is false, here 1 == 0, leaves the button out.
TEST_F(XiBrActionProgressBarTest, CancelIsSeenOnlyWhereTheWindowHasTheButton) {
  const int32_t id = Open("ProgressBarOpen { }");
  XiBrBarWindowImp& window = ProgressBarRegistry::Find(id)->GetWindow();
  const XiControl cancel = window.GetInterface()->FindControl(XiBrBarWindowImp::kCancelId);
  ASSERT_TRUE(cancel) << "a Cancel button without the argument";
  Hold(id);
  const XiValue answer = XiValue::InitFromBool(1);
  (void)RunOutside("ProgressBarCancelled( Count )", answer);
  EXPECT_FALSE(answer.AsBool());
  (void)window.OnButton(cancel);
  browsertest::Pump();
  (void)RunOutside("ProgressBarCancelled( Count )", answer);
  EXPECT_TRUE(answer.AsBool());
  const int32_t without = Open("ProgressBarOpen { Cancel( 1 == 0 ) }");
  EXPECT_FALSE(ProgressBarRegistry::Find(without)->GetWindow().GetInterface()->FindControl(XiBrBarWindowImp::kCancelId));
}

// CloseAllWindows takes the progress window along without going through ProgressBarClose, while
// Count still holds its number. Each later statement therefore meets a number whose window is
// gone, and the registry has to end up empty.
TEST_F(XiBrActionProgressBarTest, AWindowClosedWithAllOthersStaysSafeToUse) {
  Hold(Open("ProgressBarOpen { Title( \"Import\" ) }"));
  (void)RunOutside("CloseAllWindows { }");
  (void)RunOutside("ProgressBarPositionSet { Bar( Count ) Position( 3 ) }");
  (void)RunOutside("ProgressBarSet { Bar( Count ) Title( \"x\" ) Text1( \"y\" ) Text2( \"z\" ) }");
  (void)RunOutside("ProgressBarCancelled( Count )");
  (void)RunOutside("ProgressBarClose( Count )");
  EXPECT_EQ(ProgressBarRegistry::Count(), 0);
}

// XinStatusBarTextGet gives the kept text, so "Reading" does not appear in it. Neither the
// clearing nor a StatusBarSet without a text replaces "Ready".
TEST_F(XiBrActionProgressBarTest, OnlyTheStandingStatusTextIsKept) {
  (void)RunOutside("StatusBarSet { Text( \"Ready\" ) }");
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready");
  (void)RunOutside("StatusBarPass { Text( \"Reading\" ) }");
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready") << "a passing text is shown, not kept";
  (void)RunOutside("StatusBarClear { }");
  (void)RunOutside("StatusBarSet { }");
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready") << "without a text nothing changes";
}

} // namespace

} // namespace xibractionprogressbartest
