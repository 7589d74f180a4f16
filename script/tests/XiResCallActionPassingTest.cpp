// A call with a single actual passes it by its own short way; every such
// script gives what the way for many actuals gives: the same variables and
// the same messages.
#include "script/XiResCallAction.h"

#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionpassingtest {

namespace {

using namespace scripttext;

using PassingCase = SwitchedCase;

const std::string kInc = kIncFunction;
const std::string kFib = kFibFunction;

const std::string kBump = "Function { Name( Bump )\n"
                          "  Argument { Name( v ) Type( LongInt ) ByRef( TRUE ) }\n"
                          "  Body { Do( v += 5 ) }\n"
                          "}\n";

const PassingCase kCases[] = {
    {"CallsInALoop", kInc + "Var( i )\nWhile { Break( i >= 5 ) Do( i = Inc { a( i ) } ) }\n", {"i"}, {5}},
    {"Recursion", kFib + "Var( r )\nDo( r = Fib { n( 12 ) } )\n", {"r"}, {144}},
    {"AnActualCallingTheSameFunction", kInc + "Var( r )\nDo( r = Inc { a( Inc { a( Inc { a( 1 ) } ) } ) } )\n",
     {"r"}, {4}},
    {"AByReferenceActualIsChangedByTheCallee", kBump + "Var( x )\nDo( x = 2 )\nDo( Bump { v( x ) } )\n", {"x"}, {7}},
    {"ADoubleActualIsConverted", kInc + "Var( r )\nDo( r = Inc { a( 2.0 ) } )\n", {"r"}, {3}},
    // Actuals the compiled form cannot answer are passed through the nodes.
    {"ATextActual", kInc + "Var( r )\nVar( after )\n"
                           "Group { Do( r = Inc { a( \"x\" ) } ) Do( after += 1 ) }\n",
     {"r", "after"}, {1, 1}},
    {"AZeroDivisorInTheActual", kInc + "Var( r )\nVar( z )\nDo( r = Inc { a( 7 / z ) } )\n", {"r"}, {1}, 1},
};

class SingleActualTest : public ::testing::TestWithParam<PassingCase> {};

TEST_P(SingleActualTest, GivesWhatPassingManyGives) {
  ExpectSameBothWays(&XiResActionUserFunctionImp::SetSingleActualPassing, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, SingleActualTest, ::testing::ValuesIn(kCases), SwitchedCaseName);

} // namespace

}  // namespace xirescallactionpassingtest
