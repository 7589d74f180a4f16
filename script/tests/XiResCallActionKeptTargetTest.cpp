// A call that passes only compiled numbers stores each into its parameter's
// value found by an earlier call into the same definitions (the call's own, or
// a recursion level's), without looking the parameter up again. Parameters of
// other types, values converted on the way in, values the callee replaced,
// locals the callee reads before it writes them and the depth limit give what
// the passing of values gives.
#include "script/XiResCallAction.h"

#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionkepttargettest {

namespace {

using namespace scripttext;

const std::string kFibText = kFibFunction;

//! A LongInt and a VarString parameter passed down a recursion; Fib beside it
//! passes numbers alone into the same kind of levels.
const std::string kMark = kFibText + "Var( k )\n"
                                     "Function { Name( Mark )\n"
                                     "  Argument { Name( n ) Type( LongInt ) }\n"
                                     "  Argument { Name( s ) Type( VarString ) }\n"
                                     "  Result { Type( LongInt ) }\n"
                                     "  Body {\n"
                                     "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                                     "    If { Condition( s == \"xx\" ) Then { Do( k += 10 ) } }\n"
                                     "    Return( n + Mark { n( n - 1 ) s( s + \"x\" ) } + Fib { n( n ) } )\n"
                                     "  }\n"
                                     "}\n";

//! How deep a recursion goes, for a parameter passed as a text.
const std::string kDepth = "Function { Name( Depth )\n"
                           "  Argument { Name( n ) Type( LongInt ) }\n"
                           "  Result { Type( LongInt ) }\n"
                           "  Body {\n"
                           "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                           "    Return( 1 + Depth { n( n - 1 ) } )\n"
                           "  }\n"
                           "}\n";

//! The callee stores a text into its own LongInt parameter before it calls itself.
const std::string kReset = "Function { Name( Reset )\n"
                           "  Argument { Name( n ) Type( LongInt ) }\n"
                           "  Result { Type( LongInt ) }\n"
                           "  Body {\n"
                           "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                           "    Var( m )\n"
                           "    Do( m = n )\n"
                           "    Do( n = \"7\" )\n"
                           "    Return( m + n + Reset { n( m - 1 ) } )\n"
                           "  }\n"
                           "}\n";

//! Every level adds the local it reads before writing it to k, shifted by a digit.
const std::string kSeen = "Var( k )\n"
                          "Function { Name( Seen )\n"
                          "  Argument { Name( n ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body {\n"
                          "    Var( v )\n"
                          "    Do( k = k * 10 + v )\n"
                          "    Do( v = n )\n"
                          "    If { Condition( n < 1 ) Then { Return( 0 ) } }\n"
                          "    Return( Seen { n( n - 1 ) } )\n"
                          "  }\n"
                          "}\n";

//! Calls itself without end.
const std::string kDeeper = "Function { Name( Deeper )\n"
                            "  Argument { Name( n ) Type( LongInt ) }\n"
                            "  Result { Type( LongInt ) }\n"
                            "  Body { Return( Deeper { n( n + 1 ) } ) }\n"
                            "}\n";

const SwitchedCase kKeptTargetCases[] = {
    // Mark(4, "") = 4 + 3 + 2 + 1 + Fib(4) + Fib(3) + Fib(2) + Fib(1) = 17;
    // Mark(3, "x") = 3 + 2 + 1 + Fib(3) + Fib(2) + Fib(1) = 10; "xx" is met once in each.
    {"NumbersAndTextsByRecursion",
     kMark + "Var( r )\nDo( r = Mark { n( 4 ) s( \"\" ) } )\nDo( r = r + Mark { n( 3 ) s( \"x\" ) } )\n",
     {"r", "k"}, {27, 20}},
    {"AParameterConvertedFromText",
     kDepth + "Var( r )\nVar( s )\nDo( r = Depth { n( \"3\" ) } )\n"
              "Do( s = Depth { n( 2 ) } + Depth { n( \"4\" ) } )\nDo( r = r + Depth { n( 1 ) } )\n",
     {"r", "s"}, {4, 6}},
    // Reset(3) = (3 + 7) + (2 + 7) + (1 + 7) = 27; Reset(2) = 9 + 8.
    {"TheCalleeStoresATextIntoItsParameter",
     kReset + "Var( r )\nVar( s )\nDo( r = Reset { n( 3 ) } )\nDo( s = Reset { n( 2 ) } )\n", {"r", "s"},
     {27, 17}},
    // A local starts empty at every call, on a level kept from an earlier call too.
    {"ALocalReadBeforeItIsWritten",
     kSeen + "Var( r )\nDo( r = Seen { n( 2 ) } )\nDo( r = Seen { n( 2 ) } )\nDo( r = Seen { n( 3 ) } )\n",
     {"k"}, {0}},
    {"TheDepthLimit", kDeeper + "Var( after )\nDo( Deeper { n( 0 ) } )\nDo( Deeper { n( 5 ) } )\nDo( after = 5 )\n",
     {"after"}, {5}, 2},
};

class KeptTargetTest : public ::testing::TestWithParam<SwitchedCase> {};

TEST_P(KeptTargetTest, GivesWhatThePassingOfValuesGives) {
  ExpectSameBothWays(&XiResActionUserFunctionImp::SetNumberPassing, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeptTargetTest, ::testing::ValuesIn(kKeptTargetCases), SwitchedCaseName);

class KeptTargetRun : public ScriptTextTest {};

TEST_F(KeptTargetRun, TheDepthLimitIsReportedAtEveryCallThatPassesIt) {
  ASSERT_TRUE(RunScript((kDeeper + "Var( after )\nDo( Deeper { n( 0 ) } )\nDo( Deeper { n( 5 ) } )\n"
                                   "Do( after = 5 )\n")
                            .c_str()));
  const std::string message = "106: The call of Deeper nests more than 200 script calls deep.";
  EXPECT_EQ(ActionMessages(), std::vector<std::string>(2, message));
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
  EXPECT_EQ(ValueOf("after"), 5);
}

TEST_F(KeptTargetRun, EveryCallOfARecursionRunAgainFindsItsParameterKept) {
  ASSERT_TRUE(Load((kFibText + "Var( r )\nDo( r = Fib { n( 12 ) } )\n").c_str()))
      << ::testing::PrintToString(ReadMessages());
  // A call checks its actual the first time, compiles it the second and looks
  // the parameter up the first time it passes the number: after two runs every
  // call place and every one of the 11 levels below the outermost has done so.
  (void)RunLoaded();
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 144);
  // Fib(12) makes 465 calls, each finding its parameter kept.
  const uint64_t before = XiResActionUserFunctionImp::KeptTargetCount();
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 144);
  EXPECT_EQ(XiResActionUserFunctionImp::KeptTargetCount() - before, 465U);
  EXPECT_EQ(ActionMessages(), std::vector<std::string>());
}

TEST_F(KeptTargetRun, CallsInALoopFindTheirParameterKeptOnceItIsLookedUp) {
  const uint64_t before = XiResActionUserFunctionImp::KeptTargetCount();
  ASSERT_TRUE(RunScript((std::string(kIncFunction) + "Var( i )\nWhile { Break( i >= 7 ) Do( i = Inc { a( i ) } ) }\n")
                            .c_str()));
  EXPECT_EQ(ValueOf("i"), 7);
  // The first call checks its actual, the second compiles it, the third looks
  // the parameter up: the other four find it kept.
  EXPECT_EQ(XiResActionUserFunctionImp::KeptTargetCount() - before, 4U);
}

} // namespace

}  // namespace xirescallactionkepttargettest
