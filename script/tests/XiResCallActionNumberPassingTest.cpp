// Calls whose actuals are all compiled numbers for built-in LongInt arguments
// pass them straight into the argument variables and leave nothing to clean
// up; every other call passes as before. Each script gives the same
// variables and the same messages both ways.
#include "script/XiResCallAction.h"

#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionnumberpassingtest {

namespace {

using namespace scripttext;

using NumberCase = SwitchedCase;

const std::string kInc = kIncFunction;
const std::string kFib = kFibFunction;

//! Two LongInt arguments: the difference shows their order.
const std::string kMinus = "Function { Name( Minus )\n"
                           "  Argument { Name( a ) Type( LongInt ) }\n"
                           "  Argument { Name( b ) Type( LongInt ) }\n"
                           "  Result { Type( LongInt ) }\n"
                           "  Body { Return( a - b ) }\n"
                           "}\n";

//! A LongInt argument beside a Double one.
const std::string kMixed = "Function { Name( Mixed )\n"
                           "  Argument { Name( a ) Type( LongInt ) }\n"
                           "  Argument { Name( d ) Type( Double ) }\n"
                           "  Result { Type( LongInt ) }\n"
                           "  Body { Return( a + d ) }\n"
                           "}\n";

//! A LongInt argument beside one by reference.
const std::string kAddTo = "Function { Name( AddTo )\n"
                           "  Argument { Name( a ) Type( LongInt ) }\n"
                           "  Argument { Name( v ) Type( LongInt ) ByRef( TRUE ) }\n"
                           "  Body { Do( v += a ) }\n"
                           "}\n";

//! The argument changed by the body: the next call passes its own number again.
const std::string kTwice = "Function { Name( Twice )\n"
                           "  Argument { Name( a ) Type( LongInt ) }\n"
                           "  Result { Type( LongInt ) }\n"
                           "  Body { Do( a = a * 2 ) Return( a ) }\n"
                           "}\n";

const std::string kOrOne = kOrOneFunction;

//! Calls itself with a variable of its body as the actual, from a level of its own.
const std::string kDown = "Function { Name( Down )\n"
                          "  Argument { Name( n ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body {\n"
                          "    If { Condition( n == 0 ) Then { Return( 0 ) } }\n"
                          "    Var( m )\n"
                          "    Do( m = n - 1 )\n"
                          "    Return( 1 + Down { n( m ) } )\n"
                          "  }\n"
                          "}\n";

//! A Return of two calls whose difference shows the order of the calls (the
//! right one runs first) and of their values: Diff(1) is Next(1) - Next(2)
//! with Next(2) = 21 run first and Next(1) = 12 after it.
const std::string kDiff = "Var( k )\n"
                          "Function { Name( Next )\n"
                          "  Argument { Name( a ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body { Do( k += 1 ) Return( a * 10 + k ) }\n"
                          "}\n"
                          "Function { Name( Diff )\n"
                          "  Argument { Name( x ) Type( LongInt ) }\n"
                          "  Result { Type( LongInt ) }\n"
                          "  Body { Return( Next { a( x ) } - Next { a( x + 1 ) } ) }\n"
                          "}\n";

const NumberCase kCases[] = {
    {"CallsInALoop", kInc + "Var( i )\nWhile { Break( i >= 7 ) Do( i = Inc { a( i ) } ) }\n", {"i"}, {7}},
    {"Recursion", kFib + "Var( r )\nDo( r = Fib { n( 15 ) } )\n", {"r"}, {610}},
    {"RecursionRunAgain", kFib + "Var( r )\nVar( s )\nDo( r = Fib { n( 9 ) } )\nDo( s = Fib { n( 11 ) } )\n",
     {"r", "s"}, {34, 89}},
    {"RecursionPassingAVariable", kDown + "Var( r )\nVar( s )\nDo( r = Down { n( 6 ) } )\nDo( s = Down { n( 3 ) } )\n",
     {"r", "s"}, {6, 3}},
    {"TwoActualsKeepTheirOrder",
     kMinus + "Var( x )\nVar( y )\nVar( r )\nDo( x = 10 )\nDo( y = 3 )\n"
              "While { Break( x <= 0 ) Do( r = r + Minus { a( x ) b( y ) } ) Do( x = Minus { a( x ) b( 4 ) } ) }\n",
     {"x", "r"}, {-2, 9}},
    {"TheActualsSwapped", kMinus + "Var( x )\nVar( y )\nVar( r )\nDo( x = 2 )\nDo( y = 9 )\n"
                                   "Do( r = Minus { a( y ) b( x ) } )\nDo( x = Minus { a( x ) b( y ) } )\n",
     {"x", "r"}, {-7, 7}},
    {"ADoubleArgumentBesideANumber", kMixed + "Var( r )\nVar( i )\n"
                                              "While { Break( i >= 3 ) Do( i += 1 ) Do( r = Mixed { a( i ) d( 2 ) } ) }\n",
     {"r"}, {5}},
    {"AByReferenceArgumentBesideANumber",
     kAddTo + "Var( x )\nVar( i )\nWhile { Break( i >= 4 ) Do( i += 1 ) Do( AddTo { a( i ) v( x ) } ) }\n", {"x"},
     {10}},
    {"TheBodyChangesItsArgument", kTwice + "Var( r )\nVar( i )\n"
                                           "While { Break( i >= 3 ) Do( i += 1 ) Do( r = r + Twice { a( i ) } ) }\n",
     {"r"}, {12}},
    {"AnOptionalArgumentLeftOut", kOrOne + "Var( r )\nVar( s )\nDo( r = OrOne { a( 4 ) b( 5 ) } )\n"
                                           "Do( s = OrOne { a( 4 ) } )\nDo( s = s + OrOne { a( 1 ) b( 1 ) } )\n",
     {"r", "s"}, {9, 6}},
    {"AnActualCallingTheSameFunction", kInc + "Var( r )\nVar( i )\n"
                                              "While { Break( i >= 2 ) Do( i += 1 ) Do( r = Inc { a( Inc { a( i ) } ) } ) }\n",
     {"r"}, {4}},
    {"AnActualThatFailsAfterOthersPassed",
     kMinus + "Var( r )\nVar( z )\nVar( i )\n"
              "While { Break( i >= 2 ) Do( i += 1 ) Do( r = Minus { a( i ) b( i / z ) } ) }\n",
     {"r", "i"}, {2, 2}, 2},
    {"AReturnOfTwoCalls", kDiff + "Var( r )\nVar( s )\nDo( r = Diff { x( 1 ) } )\nDo( s = Diff { x( 1 ) } )\n",
     {"r", "s", "k"}, {-9, -9, 4}},
    {"ATextActual", kInc + "Var( r )\nVar( after )\nVar( i )\n"
                           "While { Break( i >= 2 ) Do( i += 1 ) Do( r = Inc { a( i ) } ) Do( r = Inc { a( \"x\" ) } ) "
                           "Do( after += 1 ) }\n",
     {"r", "after"}, {1, 2}},
};

class NumberPassingTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberPassingTest, GivesWhatThePassingOfValuesGives) {
  ExpectSameBothWays(&XiResActionUserFunctionImp::SetNumberPassing, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, NumberPassingTest, ::testing::ValuesIn(kCases), SwitchedCaseName);

} // namespace

}  // namespace xirescallactionnumberpassingtest
