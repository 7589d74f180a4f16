/*
 * Reads switch statements from script text or from built nodes, runs them and checks which body
 * was carried out. Bodies add different marks to the script variable ran, so its final number
 * tells which of them ran and whether more than one did. Statements are bound in the root scope
 * before they run; the clone test binds only the copy. Reports from reading and from failed case
 * values are compared as code and message pairs.
 */
#include "script/actions/XiResActionSwitch.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace xiresactionswitchtest {

using namespace actiontest;

namespace {

constexpr int32_t kSwitch = XiResActionSwitchImp::kId;
constexpr int32_t kSelector = XiResActionSwitchImp::kSelectorId;
constexpr int32_t kCase = XiResActionSwitchImp::kCaseId;
constexpr int32_t kDefault = XiResActionSwitchImp::kDefaultId;
constexpr int32_t kValue = XiResActionSwitchCase::kValueId;
constexpr int32_t kBody = XiResActionSwitchCase::kBodyId;
constexpr int32_t kDo = XiResActionDoImp::kId;

class SwitchTest : public ActionTest {
protected:
  // The base set-up comes first because declaring ran needs the scope it prepares. Starting at 0
  // in each test makes a final 0 mean that no body ran.
  void SetUp() override {
    ActionTest::SetUp();
    Declare("ran", 0);
  }

  //! A case with the values whose body adds the mark to ran.
  static void AddCase(ScriptBuilder& script, const std::vector<XiExpr>& values, int32_t mark,
                      int32_t line = 0) {
    script.Open(kCase);
    // Only a positive line is written into the case. A later report about one of its values names
    // that line.
    if (line > 0)
      script.OpenAt(line);
    for (const XiExpr& value : values)
      script.Expr(kValue, value);
    // The values go in before the body, and both lie inside the case, which stays open until the
    // next line closes it.
    script.Open(kBody).Expr(kDo, Increment("ran", mark)).Close(kBody);
    script.Close(kCase);
  }
  static void AddDefault(ScriptBuilder& script, int32_t mark) {
    script.Open(kDefault).Expr(kDo, Increment("ran", mark)).Close(kDefault);
  }
};

// The selector 2 equals the second value of the first case and the only value of the second. The
// result 10 shows that the search stops at the first match and does not fall through: running both
// cases would give 30, and the default after them 129.
TEST_F(SwitchTest, FirstMatchingCaseRuns) {
  const XiResAction action = ReadTextBound("Switch {\n"
                                           "  Selector(2)\n"
                                           "  Case { Value(1) Value(2) Body { Do(ran += 10) } }\n"
                                           "  Case { Value(2) Body { Do(ran += 20) } }\n"
                                           "  Default { Do(ran += 99) }\n"
                                           "}\n");
  ASSERT_TRUE(action);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 10);
}

// An unresolved value does not end its case. In the first case the search moves on to 3, which
// differs from 2; in the second it passes the same bad value and matches 2, giving 20.
TEST_F(SwitchTest, ValueThatFailsItsCheckIsSkipped) {
  const XiResAction action = ReadTextBound("Switch {\n"
                                           "  Selector(2)\n"
                                           "  Case { Value(missing) Value(3) Body { Do(ran += 10) } }\n"
                                           "  Case { Value(missing) Value(2) Body { Do(ran += 20) } }\n"
                                           "}\n");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 20);
  EXPECT_TRUE(ReadErrors().empty()) << "binding a case reports nothing about its values";
}

// Null matches null but not 0: the case for 0 comes first and would leave 10 if null were compared
// as zero.
TEST_F(SwitchTest, TwoNullsMatch) {
  const XiResAction action = ReadTextBound("Switch {\n"
                                           "  Selector(NULL)\n"
                                           "  Case { Value(0) Body { Do(ran += 10) } }\n"
                                           "  Case { Value(NULL) Body { Do(ran += 20) } }\n"
                                           "}\n");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 20);
}

// The case value is a variable, so its current 7 is compared and not its name.
TEST_F(SwitchTest, CaseValuesAreResolvedInTheContext) {
  Declare("limit", 7);
  const XiResAction action =
      ReadTextBound("Switch { Selector(7) Case { Value(limit) Body { Do(ran += 10) } } }");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 10);
}

struct DefaultCase {
  const char* name;
  bool withDefault;
  int32_t expected;
};

class SwitchDefaultTest : public SwitchTest, public ::testing::WithParamInterface<DefaultCase> {};

// The selector 5 matches no case. With a default its mark 99 is left; without one the statement
// still completes normally and ran stays 0.
TEST_P(SwitchDefaultTest, NoMatchRunsTheDefaultGroup) {
  ScriptBuilder script;
  script.Open(kSwitch).Expr(kSelector, Long(5));
  AddCase(script, {Long(1)}, 10);
  if (GetParam().withDefault)
    AddDefault(script, 99);
  script.Close(kSwitch);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Defaults, SwitchDefaultTest,
                         ::testing::Values(DefaultCase{"WithDefault", true, 99},
                                           DefaultCase{"WithoutDefault", false, 0}),
                         [](const ::testing::TestParamInfo<DefaultCase>& info) {
                           return info.param.name;
                         });

// Tries an absent selector, one that does not bind and one whose evaluation fails. The case for
// null and the default are there to catch wrong handling: a selector taken as null would give 10,
// and one taken as matching nothing would give 99.
TEST_F(SwitchTest, UnusableSelectorRunsNothing) {
  for (const XiExpr& selector : {XiExpr(), Id("missing"), Failing()}) {
    ScriptBuilder script;
    script.Open(kSwitch).Expr(kSelector, selector);
    AddCase(script, {Null()}, 10);
    AddDefault(script, 99);
    script.Close(kSwitch);
    const XiResAction action = ReadBound(script);
    ASSERT_TRUE(action);
    EXPECT_EQ(Run(action), XiResActionStatus::Normal);
    EXPECT_EQ(ValueOf("ran"), 0);
  }
}

// The loop has no condition of its own, so only the break ends it. The counter goes 1, 2, 3 and
// the case for 3 breaks; the switch passes the break on, and the loop absorbs it and completes
// normally.
TEST_F(SwitchTest, BreakInACaseLeavesTheEnclosingLoop) {
  Declare("i", 0);
  const XiResAction loop = ReadTextBound("While {\n"
                                         "  Do(i += 1)\n"
                                         "  Switch { Selector(i) Case { Value(3) Body { Break(true) } } }\n"
                                         "}\n");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 3);
}

// The division of 1 by 0 uses variables, so it binds and fails only when the value is evaluated.
// The failed value counts as no match, so the default runs and leaves 99.
TEST_F(SwitchTest, FailedCaseValueIsReportedToTheCaseWhenNothingMatched) {
  Declare("x", 1);
  Declare("zero", 0);
  ScriptBuilder script;
  script.Open(kSwitch).Expr(kSelector, Long(2));
  AddCase(script, {Binary(XiExprOperator::Divide, Id("x"), Id("zero"))}, 10, 31);
  AddDefault(script, 99);
  script.Close(kSwitch);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 99);
  // The line number is the 31 given to AddCase, which shows that the report is tied to the case
  // and not to the switch.
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{106, "line 31 of script.krp: 649 zero divisor"}}));
  // The failure is passed on as a report and does not stay behind in the scope's own error sink.
  EXPECT_FALSE(root_->GetErrorSink()->HasError());
}

// Places one foreign child in the switch and one in the case. Each report names the child and the
// node that holds it, and reading continues after both.
TEST_F(SwitchTest, ReadingReportsUnexpectedChildren) {
  ScriptBuilder script;
  script.Open(kSwitch).Expr(kSelector, Long(1)).Expr(4711, Long(0));
  script.Open(kCase).Expr(4712, Long(0)).Close(kCase);
  script.Close(kSwitch);
  const XiResAction action = Read(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "618 number 4711 in number 1026"},
                                               {101, "618 number 4712 in number 1027"}}));
  const auto* statement = static_cast<XiResActionSwitchImp*>(action.Get());
  // The case is kept although it ended up with no values; the assertion also guards the access to
  // case 0 below.
  ASSERT_EQ(statement->CaseCount(), 1);
  EXPECT_EQ(statement->CaseAt(0).ValueCount(), 0);
}

// The original is read but never bound, so the copy must be able to bind from what it copied.
TEST_F(SwitchTest, CloneCopiesEveryCase) {
  const XiResAction action = ReadText("Switch {\n"
                                      "  Selector(2)\n"
                                      "  Case { Value(1) Body { Do(ran += 10) } }\n"
                                      "  Case { Value(2) Body { Do(ran += 20) } }\n"
                                      "}\n");
  ASSERT_TRUE(action);
  const XiResAction copy = action->Clone();
  const auto* original = static_cast<XiResActionSwitchImp*>(action.Get());
  const auto* copied = static_cast<XiResActionSwitchImp*>(copy.Get());
  ASSERT_EQ(copied->CaseCount(), 2);
  // Different pointers show that values and bodies are copied in depth, so binding or running the
  // copy does not work on the original's nodes.
  EXPECT_NE(copied->CaseAt(1).ValueAt(0).Get(), original->CaseAt(1).ValueAt(0).Get());
  EXPECT_NE(copied->CaseAt(1).GetBody().Get(), original->CaseAt(1).GetBody().Get());
  copy->Bind(*root_);
  EXPECT_EQ(Run(copy), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("ran"), 20);
}

} // namespace

}  // namespace xiresactionswitchtest
