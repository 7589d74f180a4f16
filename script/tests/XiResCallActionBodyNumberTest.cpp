// A call that a compiled expression takes for its LongInt result as a number
// answers it from its body without a result value also where the body is more
// than a lone Return (an If before the Return, a statement of calls) and where
// the function calls itself. Each script leaves the same numbers, texts and
// messages with the short way on and off, and the short way answers where it
// should.
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"

#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionbodynumbertest {

namespace {

using namespace scripttext;

//! A text of n times "ab", by recursion.
const std::string kRepeat = "Function { Name( Repeat )\n"
                            "  Argument { Name( n ) Type( LongInt ) }\n"
                            "  Result { Type( VarString ) }\n"
                            "  Body {\n"
                            "    If { Condition( n < 1 ) Then { Return( \"\" ) } }\n"
                            "    Return( Repeat { n( n - 1 ) } + \"ab\" )\n"
                            "  }\n"
                            "}\n";

//! 1 + .. + n by recursion; every level appends its text of Repeat to t first.
const std::string kSum = kRepeat + "Function { Name( Sum )\n"
                                   "  Argument { Name( n ) Type( LongInt ) }\n"
                                   "  Result { Type( LongInt ) }\n"
                                   "  Body {\n"
                                   "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                                   "    Do( t = t + Repeat { n( n ) } )\n"
                                   "    Return( Sum { n( n - 1 ) } + n )\n"
                                   "  }\n"
                                   "}\n";

//! Fib with a counter of its levels, a second statement before the Return.
const std::string kCountedFib = "Var( k )\n"
                                "Function { Name( Fib )\n"
                                "  Argument { Name( n ) Type( LongInt ) }\n"
                                "  Result { Type( LongInt ) }\n"
                                "  Body {\n"
                                "    Do( k += 1 )\n"
                                "    If { Condition( n < 2 ) Then { Return( n ) } }\n"
                                "    Return( Fib { n( n - 1 ) } + Fib { n( n - 2 ) } )\n"
                                "  }\n"
                                "}\n";

//! A recursion whose deepest level divides by zero.
const std::string kDivide = "Function { Name( Down )\n"
                            "  Argument { Name( n ) Type( LongInt ) }\n"
                            "  Result { Type( LongInt ) }\n"
                            "  Body {\n"
                            "    If { Condition( n < 1 ) Then { Return( 10 % n ) } }\n"
                            "    Return( Down { n( n - 1 ) } + 1 )\n"
                            "  }\n"
                            "}\n";

//! A recursion whose level 2 ends without a Return (message 707).
const std::string kNoReturn = "Function { Name( Gap )\n"
                              "  Argument { Name( n ) Type( LongInt ) }\n"
                              "  Result { Type( LongInt ) }\n"
                              "  Body {\n"
                              "    If { Condition( n == 2 ) Then { Do( n += 0 ) } Else {\n"
                              "      If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                              "      Return( Gap { n( n - 1 ) } + 1 ) } }\n"
                              "  }\n"
                              "}\n";

//! A class, a recursion that answers its object and one that adds up the object's member per level.
const std::string kObject = "Class { Name( Box ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } } }\n"
                            "Object { Name( b ) Construction( Box { } ) }\n"
                            "Object { Name( o ) Class( Box ) }\n"
                            "Function { Name( Pick )\n"
                            "  Argument { Name( k ) Type( LongInt ) }\n"
                            "  Result { Class( Box ) }\n"
                            "  Body {\n"
                            "    If { Condition( k < 1 ) Then { Return( b ) } }\n"
                            "    Return( Pick { k( k - 1 ) } )\n"
                            "  }\n"
                            "}\n"
                            "Function { Name( Count )\n"
                            "  Argument { Name( n ) Type( LongInt ) }\n"
                            "  Result { Type( LongInt ) }\n"
                            "  Body {\n"
                            "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                            "    Do( o = Pick { k( n ) } )\n"
                            "    Return( Count { n( n - 1 ) } + o.n )\n"
                            "  }\n"
                            "}\n";

//! "ab" the given times.
std::string Pairs(int count) {
  std::string text;
  for (int index = 0; index < count; ++index)
    text += "ab";
  return text;
}

struct BodyCase {
  const char* name;
  std::string script;
  std::vector<const char*> variables;
  std::vector<int32_t> expected;      //!< the variables' values, either way
  std::string text;                   //!< what the text variable t holds, either way
  std::vector<std::string> messages;  //!< the run's messages, either way
};

void PrintTo(const BodyCase& test, std::ostream* out) { *out << test.name; }

const BodyCase kBodyCases[] = {
    {"FibByRecursion", std::string(kFibFunction) + "Var( r )\nDo( r = Fib { n( 15 ) } )\n", {"r"}, {610}, "", {}},
    {"AStatementBeforeTheIf", kCountedFib + "Var( r )\nDo( r = Fib { n( 10 ) } )\n", {"r", "k"}, {55, 177}, "", {}},
    {"NumbersAndTextsByRecursion", kSum + "Var( r )\nVar( i )\nWhile { Break( i >= 5 ) Do( i += 1 ) Do( r = r + Sum { n( 4 ) } ) }\n",
     {"r"}, {50}, Pairs(5 * (4 + 3 + 2 + 1)), {}},
    {"AnObjectResultInsideTheCallee", kObject + "Var( r )\nVar( i )\nDo( b.n = 5 )\n"
               "While { Break( i >= 5 ) Do( i += 1 ) Do( r = r + Count { n( 4 ) } ) }\n",
     {"r"}, {100}, "", {}},
    {"ADivisionByZeroAtTheDeepestLevel",
     kDivide + "Var( r )\nVar( i )\nWhile { Break( i >= 5 ) Do( i += 1 ) Do( r = r + Down { n( 3 ) } ) }\n", {"r"},
     {15}, "", std::vector<std::string>(5, "106: 649 zero divisor")},
    {"ALevelWithoutReturn", kNoReturn + "Var( r )\nVar( s )\nVar( i )\n"
                  "While { Break( i >= 5 ) Do( i += 1 ) Do( r = r + Gap { n( 4 ) } ) Do( s = s + Gap { n( 1 ) } ) }\n",
     {"r", "s"}, {10, 5}, "", std::vector<std::string>(5, "106: 707 Gap")},
};

//! What a run left: the variables, the text t and the messages.
struct BodyOutcome {
  std::vector<int32_t> values;
  std::string text;
  std::vector<std::string> messages;
  uint64_t bodyAnswers = 0;
  bool operator==(const BodyOutcome&) const = default;
};

void PrintTo(const BodyOutcome& outcome, std::ostream* out) {
  *out << ::testing::PrintToString(outcome.values) << " \"" << outcome.text << "\" "
       << ::testing::PrintToString(outcome.messages);
}

class BodyRun : public ScriptTextTest {
public:
  void TestBody() override {}

  BodyOutcome Run(const BodyCase& test, bool on) {
    SetUp();
    XiResActionValueAssignImp::Register();
    XiResScriptClassDefImp::Install();
    XiResActionUserFunctionImp::SetNumberAnswers(on);
    EXPECT_TRUE(root_->AddVariable(
        XiResScriptVariable(new XiResScriptVariableImp("t", XiValueTypeImp::InitOfCode(XiTypeCode::VarString)))));
    const uint64_t before = XiResActionUserFunctionImp::BodyNumberAnswerCount();
    BodyOutcome outcome;
    EXPECT_TRUE(LoadStartAndRun(test.script));
    outcome.bodyAnswers = XiResActionUserFunctionImp::BodyNumberAnswerCount() - before;
    for (const char* name : test.variables)
      outcome.values.push_back(ValueOf(name));
    const XiValue text = root_->FindVariable("t")->GetValue();
    outcome.text = text->IsNull() ? std::string() : std::string(text->GetText());
    outcome.messages = ActionMessages();
    XiResActionUserFunctionImp::SetNumberAnswers(true);
    statements_.clear();
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    TearDown();
    return outcome;
  }
};

class BodyNumberTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyNumberTest, GivesWhatTheResultValueGives) {
  const BodyCase& test = GetParam();
  BodyOutcome on = BodyRun().Run(test, true);
  const BodyOutcome off = BodyRun().Run(test, false);
  EXPECT_EQ(on.values, test.expected) << ::testing::PrintToString(on.messages);
  EXPECT_EQ(on.text, test.text);
  EXPECT_EQ(on.messages, test.messages);
  EXPECT_EQ(off.bodyAnswers, 0U);
  EXPECT_GT(on.bodyAnswers, 0U); // some call answered its number from its body
  on.bodyAnswers = 0;
  EXPECT_EQ(on, off);
}

INSTANTIATE_TEST_SUITE_P(Scripts, BodyNumberTest, ::testing::ValuesIn(kBodyCases),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace xirescallactionbodynumbertest
