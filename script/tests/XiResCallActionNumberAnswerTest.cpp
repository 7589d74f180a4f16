// A call that a compiled expression takes for its LongInt result as a number
// answers the number straight from its body's lone compiled Return, with no
// result value; every other call runs as before into a result value. Each
// script gives the same variables and the same messages both ways, and the
// number answers are counted only where the short way ran.
#include "script/XiResCallAction.h"

#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionnumberanswertest {

namespace {

using namespace scripttext;

const std::string kInc = kIncFunction;
const std::string kFib = kFibFunction;

//! A second argument that takes its default when the call leaves it out.
const std::string kAddDefault = "Function { Name( AddDefault )\n"
                                "  Argument { Name( a ) Type( LongInt ) }\n"
                                "  Argument { Name( b ) Type( LongInt ) Default( 5 ) }\n"
                                "  Result { Type( LongInt ) }\n"
                                "  Body { Return( a + b ) }\n"
                                "}\n";

const std::string kOrOne = kOrOneFunction;

//! A lone Return that changes the caller's variable t, the call's own target.
const std::string kBump = "Var( t )\n"
                          "Function { Name( Bump )\n"
                          "  Argument { Name( a ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body { Return( t += a ) }\n"
                          "}\n";

//! A body of two statements, the first changing the caller's variable k.
const std::string kTick = "Var( k )\n"
                          "Function { Name( Tick )\n"
                          "  Argument { Name( a ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body { Do( k += 1 ) Return( a * 10 + k ) }\n"
                          "}\n";

//! A lone Return that reports a division by zero when z is 0.
const std::string kOver = "Var( z )\n"
                          "Function { Name( Over )\n"
                          "  Argument { Name( a ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body { Return( a / z ) }\n"
                          "}\n";

//! A recursion through a lone Return of a call below an If.
const std::string kDown = "Function { Name( Down )\n"
                          "  Argument { Name( n ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body {\n"
                          "    If { Condition( n == 0 ) Then { Return( 0 ) } }\n"
                          "    Return( 1 + Down { n( n - 1 ) } )\n"
                          "  }\n"
                          "}\n";

const SwitchedCase kCases[] = {
    {"CallsInALoop", kInc + "Var( i )\nWhile { Break( i >= 7 ) Do( i = Inc { a( i ) } ) }\n", {"i"}, {7}},
    {"ACallInASum", kInc + "Var( i )\nVar( s )\nWhile { Break( i >= 4 ) Do( i += 1 ) Do( s = s + Inc { a( i ) } ) }\n",
     {"s"}, {14}},
    {"ADefaultArgument", kAddDefault + "Var( r )\nVar( s )\nDo( r = AddDefault { a( 1 ) } )\n"
                                       "Do( s = AddDefault { a( 1 ) b( 2 ) } )\n",
     {"r", "s"}, {6, 3}},
    {"AMissingOptionalArgument", kOrOne + "Var( r )\nVar( s )\nDo( r = OrOne { a( 4 ) b( 5 ) } )\n"
                                          "Do( s = OrOne { a( 4 ) } )\nDo( s = s + OrOne { a( 1 ) b( 1 ) } )\n",
     {"r", "s"}, {9, 6}},
    {"Recursion", kFib + "Var( r )\nDo( r = Fib { n( 15 ) } )\n", {"r"}, {610}},
    {"RecursionThroughALoneReturn", kDown + "Var( r )\nVar( s )\nDo( r = Down { n( 6 ) } )\nDo( s = Down { n( 3 ) } )\n",
     {"r", "s"}, {6, 3}},
    {"TheCalleeChangesTheTarget", kBump + "Var( i )\nWhile { Break( i >= 3 ) Do( i += 1 ) Do( t = Bump { a( i ) } ) }\n",
     {"t", "i"}, {6, 3}},
    {"TheCalleeChangesTheActual", kBump + "Do( t = 1 )\nWhile { Break( t >= 8 ) Do( t = Bump { a( t ) } ) }\n",
     {"t"}, {8}},
    {"ABodyOfTwoStatements", kTick + "Var( r )\nVar( i )\nWhile { Break( i >= 2 ) Do( i += 1 ) Do( r = Tick { a( i ) } ) }\n",
     {"r", "k"}, {22, 2}},
    {"AReturnThatReports", kOver + "Var( r )\nVar( s )\nDo( z = 2 )\nDo( r = Over { a( 9 ) } )\n"
                                        "Do( z = 0 )\nDo( s = Over { a( 9 ) } )\nDo( s += 1 )\n",
     {"r", "s"}, {4, 1}, 1},
    {"ATextActual", kInc + "Var( r )\nDo( r = Inc { a( 2 ) } )\nDo( r = Inc { a( \"x\" ) } )\n", {"r"}, {1}},
};

class NumberAnswerTest : public ::testing::TestWithParam<SwitchedCase> {};

TEST_P(NumberAnswerTest, GivesWhatTheResultValueGives) {
  ExpectSameBothWays(&XiResActionUserFunctionImp::SetNumberAnswers, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, NumberAnswerTest, ::testing::ValuesIn(kCases), SwitchedCaseName);

//! How many calls of the script answered their number from a lone Return, with the short way on or off.
uint64_t NumberAnswersOf(const std::string& script, bool on) {
  SwitchedScriptRun run;
  const uint64_t before = XiResActionUserFunctionImp::NumberAnswerCount();
  (void)run.RunWith(&XiResActionUserFunctionImp::SetNumberAnswers, on, script, {});
  return XiResActionUserFunctionImp::NumberAnswerCount() - before;
}

struct CountCase {
  const char* name;
  std::string script;
  uint64_t answers; //!< with the short way on; none with it off
};

void PrintTo(const CountCase& test, std::ostream* out) { *out << test.name; }

// The first two runs of a call pass its actuals in full, which compiles them
// and finds the arguments' own values; every later run answers so.
const CountCase kCountCases[] = {
    {"CallsInALoop", kInc + "Var( i )\nWhile { Break( i >= 7 ) Do( i = Inc { a( i ) } ) }\n", 5},
    // An argument left out for its default is passed in full.
    {"ADefaultArgumentLeftOut",
     kAddDefault + "Var( i )\nWhile { Break( i >= 6 ) Do( i += 1 ) Do( i = AddDefault { a( i ) } - 5 ) }\n", 0},
    {"ADefaultArgumentGiven",
     kAddDefault + "Var( i )\nWhile { Break( i >= 6 ) Do( i = AddDefault { a( i ) b( 1 ) } ) }\n", 4},
    // The body of Fib is an If and a Return: no call answers so.
    {"ABodyOfAnIfAndAReturn", kFib + "Var( r )\nDo( r = Fib { n( 5 ) } )\n", 0},
    {"ABodyOfTwoStatements", kTick + "Var( r )\nDo( r = Tick { a( 1 ) } )\n", 0},
    // A text actual is not passed as a number.
    {"ATextActual", kInc + "Var( r )\nDo( r = Inc { a( \"x\" ) } )\n", 0},
};

class NumberAnswerCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(NumberAnswerCountTest, CountsTheCallsThatAnsweredSo) {
  EXPECT_EQ(NumberAnswersOf(GetParam().script, true), GetParam().answers);
  EXPECT_EQ(NumberAnswersOf(GetParam().script, false), 0U);
}

INSTANTIATE_TEST_SUITE_P(Scripts, NumberAnswerCountTest, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace xirescallactionnumberanswertest
