// Method calls that keep what a full run found prepared for the next call on
// an object of the same class: every script runs with that on and off and
// leaves the same variables and messages, whatever changes between its calls.
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace xirescallactionpreparedmethodtest {

namespace {

using namespace scripttext;
using Texts = std::vector<std::string>;

//! Classes, objects and the counters log and r in the root scope.
class PreparedMethodTest : public ScriptTextTest {
protected:
  // The class support is installed before a script is loaded, since most scripts here declare
  // classes of their own. The counters are declared at 0 before loading too, because the method
  // bodies and the last statements name them.
  void SetUp() override {
    ScriptTextTest::SetUp();
    XiResActionValueAssignImp::Register();
    XiResScriptClassDefImp::Install();
    for (const char* counter : {"log", "r"})
      Declare(counter, 0);
  }
  // Undoes what a test may have changed outside its fixture: the hook table becomes a default one
  // and prepared calls are switched on again. Both are reached through static functions and would
  // otherwise carry over into the next test. The statements are dropped first, while the base
  // fixture is still set up.
  void TearDown() override {
    statements_.clear();
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    XiResActionUserFunctionImp::SetPreparedMethodCalls(true);
    ScriptTextTest::TearDown();
  }
};

//! A script and whether the root scope starts its variables (constructs its objects) first.
struct PreparedCase {
  // Becomes the last part of the test's name, so it holds letters and digits only and occurs once
  // in the table.
  const char* name;
  std::string script;
  // When false, the objects of the script are not constructed; the one case that does so expects a
  // 775 message at each call.
  bool start;
  int32_t log;
  int32_t r;
  Texts messages;
};

void PrintTo(const PreparedCase& test, std::ostream* out) { *out << test.name; }

//! One run of a case in a fresh fixture: log, r and the run's messages.
class PreparedRun : public PreparedMethodTest {
public:
  // GoogleTest leaves TestBody pure virtual; the empty body lets a test create this fixture as a
  // plain local object and drive it through RunWith.
  void TestBody() override {}
  // Does by hand what GoogleTest does around a test. The switch is set after SetUp and before
  // loading, so it holds for the whole run, and the outcome is copied out before TearDown takes
  // the fixture's state away.
  std::pair<std::vector<int32_t>, Texts> RunWith(bool prepared, const PreparedCase& test) {
    SetUp();
    XiResActionUserFunctionImp::SetPreparedMethodCalls(prepared);
    bool loaded = false;
    if (test.start) {
      loaded = LoadStartAndRun(test.script);
    } else {
      loaded = RunScript(test.script.c_str());
      EXPECT_TRUE(loaded) << ::testing::PrintToString(ReadMessages());
    }
    // The counters are read only after a successful load. A failed one gives -1 for both, which no
    // case expects, so two equal failures still fail the test.
    std::pair<std::vector<int32_t>, Texts> outcome{{loaded ? ValueOf("log") : -1, loaded ? ValueOf("r") : -1},
                                                   ActionMessages()};
    TearDown();
    return outcome;
  }
};

// Tick raises both the object's n and the shared log, so a call that is skipped or lands on
// another object shows up as a difference between them; Add changes n alone, by the product of its
// two arguments.
constexpr const char* kCounter =
    "Class { Name( Counter ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
    "  Method { Name( Tick ) Body { Do( this.n = this.n + 1 ) Do( log = log + 1 ) } }\n"
    "  Method { Name( Add ) Argument { Name( by ) Type( LongInt ) } Argument { Name( times ) Type( LongInt ) }\n"
    "    Body { Do( this.n = this.n + by * times ) } } }\n";

// Two classes whose method M adds its own step to n.
constexpr const char* kTwoClasses =
    "Class { Name( B ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
    "  Method { Name( M ) Body { Do( this.n = this.n + 1 ) } } }\n"
    "Class { Name( D ) Base( B ) Constructor { Body { } }\n"
    "  Method { Name( M ) Body { Do( this.n = this.n + 10 ) } } }\n";

// Loops raise i before the call, so passes count from 1. NumbersPassedBesideTheObject adds 3 + 6 +
// 9 + 12 = 30. TheVariableHoldsObjectsOfTwoClassesInTurn calls b three times for 3 and d three
// times for 30, giving 3 * 100 + 30 = 330; B's method kept and used on d as well would give 303.
// AMethodThatCallsBackIntoTheFunctionCallingIt ticks for k = 2, 1 and 0 in each of three calls,
// which makes 9. CallsOfTheCurrentObjectsMethodsInsideAMethod adds 10 through M and 1 through B::M
// in three passes, which makes 33.
const PreparedCase kCases[] = {
    {"OneObjectCalledAgainAndAgain",
     std::string(kCounter) + "Object { Name( a ) Construction( Counter { } ) }\nVar( i )\n"
                             "While { Break( i >= 5 ) Do( i += 1 ) Do( a.Tick { } ) }\nDo( r = a.n )\n",
     true, 5, 5, {}},
    {"NumbersPassedBesideTheObject",
     std::string(kCounter) + "Object { Name( a ) Construction( Counter { } ) }\nVar( i )\n"
                             "While { Break( i >= 4 ) Do( i += 1 ) Do( a.Add { by( i ) times( 3 ) } ) }\n"
                             "Do( r = a.n )\n",
     true, 0, 30, {}},
    {"TheVariableHoldsObjectsOfTwoClassesInTurn",
     std::string(kTwoClasses) + "Object { Name( b ) Construction( B { } ) }\nObject { Name( d ) Construction( D { } ) }\n"
                                "Object { Name( o ) Class( B ) }\nVar( i )\n"
                                "While { Break( i >= 6 ) Do( i += 1 )\n"
                                "  If { Condition( i > 3 ) Then { Share { Source( d ) Target( o ) } }\n"
                                "       Else { Share { Source( b ) Target( o ) } } }\n"
                                "  Do( o.M { } ) }\nDo( r = b.n * 100 + d.n )\n",
     true, 0, 330, {}},
    {"NoObjectFirstThenOne",
     std::string(kCounter) + "Object { Name( a ) Construction( Counter { } ) }\nObject { Name( o ) Class( Counter ) }\n"
                             "Var( i )\nWhile { Break( i >= 4 ) Do( i += 1 )\n"
                             "  If { Condition( i == 3 ) Then { Share { Source( a ) Target( o ) } } }\n"
                             "  Do( o.Tick { } ) }\nDo( r = a.n )\n",
     true, 2, 2, {"106: 766 o", "106: 766 o"}},
    {"AnObjectOfAnUnrelatedClassAfterFittingOnes",
     "Class { Name( B ) Constructor { Body { } } }\n"
     "Class { Name( D ) Base( B ) Constructor { Body { } } Method { Name( M ) Body { Do( log = log + 1 ) } } }\n"
     "Object { Name( c ) Class( D ) }\nObject { Name( d ) Construction( D { } ) }\n"
     "Object { Name( b ) Construction( B { } ) }\nShare { Source( d ) Target( c ) }\nVar( i )\n"
     "While { Break( i >= 4 ) Do( i += 1 )\n"
     "  If { Condition( i == 3 ) Then { Share { Source( b ) Target( c ) AnyClass( TRUE ) } } }\n"
     "  Do( c.M { } ) }\n",
     true, 2, 0, {"106: 769 D::M c", "106: 769 D::M c"}},
    {"AMethodWithoutABody",
     "Class { Name( C ) Constructor { Body { } } Method { Name( M ) } }\n"
     "Object { Name( c ) Construction( C { } ) }\nVar( i )\n"
     "While { Break( i >= 3 ) Do( i += 1 ) Do( c.M { } ) }\n",
     true, 0, 0, {"106: 771 M::C"}},
    {"AnErrorInsideTheMethodAtEveryCall",
     "Class { Name( C ) Constructor { Body { } }\n"
     "  Method { Name( M ) Result { Type( LongInt ) } Body { Do( log = log + 1 ) } } }\n"
     "Object { Name( c ) Construction( C { } ) }\nVar( i )\n"
     "While { Break( i >= 3 ) Do( i += 1 ) Do( r = r + c.M { } ) }\n",
     true, 3, 0, {"106: 707 M", "106: 707 M", "106: 707 M"}},
    {"AnObjectThatNothingHolds",
     std::string(kCounter) + "Object { Name( a ) Construction( Counter { } ) }\nVar( i )\n"
                             "While { Break( i >= 3 ) Do( i += 1 ) Do( a.Tick { } ) }\n",
     false, 0, 0, {"106: 775 Tick a", "106: 775 Tick a", "106: 775 Tick a"}},
    {"TheMethodLetsGoOfItsVariablesObject",
     "Class { Name( C ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
     "  Destructor { Body { Do( log = log + 1 ) } }\n"
     "  Method { Name( M ) Body { Share { Source( spare ) Target( o ) } Do( this.n = this.n + 1 )\n"
     "    Do( r = r * 10 + this.n ) } } }\n"
     "Object { Name( o ) Construction( C { } ) }\nObject { Name( spare ) Construction( C { } ) }\nVar( i )\n"
     "While { Break( i >= 3 ) Do( i += 1 ) Do( o.M { } ) }\n",
     true, 1, 123, {}},
    {"AMethodThatCallsBackIntoTheFunctionCallingIt",
     std::string(kCounter) +
         "Object { Name( a ) Construction( Counter { } ) }\n"
         "Function { Name( Deep ) Argument { Name( k ) Type( LongInt ) }\n"
         "  Body { Do( a.Tick { } ) If { Condition( k > 0 ) Then { Do( Deep { k( k - 1 ) } ) } } } }\n"
         "Var( i )\nWhile { Break( i >= 3 ) Do( i += 1 ) Do( Deep { k( 2 ) } ) }\nDo( r = a.n )\n",
     true, 9, 9, {}},
    {"AMethodWithAResult",
     std::string(kCounter) + "Class { Name( Keeper ) Member { Name( v ) Type( LongInt ) } Constructor { Body { } }\n"
                             "  Method { Name( Next ) Result { Type( LongInt ) } Body { Do( this.v = this.v + 2 )\n"
                             "    Return( this.v ) } } }\n"
                             "Object { Name( k ) Construction( Keeper { } ) }\nVar( i )\n"
                             "While { Break( i >= 3 ) Do( i += 1 ) Do( r = r * 10 + k.Next { } ) }\n",
     true, 0, 246, {}},
    {"CallsOfTheCurrentObjectsMethodsInsideAMethod",
     std::string(kTwoClasses) +
         "Class { Name( E ) Base( D ) Constructor { Body { } }\n"
         "  Method { Name( Run ) Body { Do( log = 0 ) While { Break( log >= 3 ) Do( log += 1 ) Do( M { } )\n"
         "    Do( B::M { } ) } } } }\n"
         "Object { Name( e ) Construction( E { } ) }\nDo( e.Run { } )\nDo( r = e.n )\n",
     true, 3, 33, {}},
};

class PreparedMethodCase : public ::testing::TestWithParam<PreparedCase> {};

// Each run sits in a block of its own, so the fixture object of the prepared run is destroyed
// before the one for the full run is created.
TEST_P(PreparedMethodCase, GivesWhatTheFullRunGives) {
  const PreparedCase& test = GetParam();
  std::pair<std::vector<int32_t>, Texts> prepared;
  std::pair<std::vector<int32_t>, Texts> full;
  {
    PreparedRun run;
    prepared = run.RunWith(true, test);
  }
  {
    PreparedRun run;
    full = run.RunWith(false, test);
  }
  // Equality alone would also hold if both ways were wrong alike, so the prepared outcome is then
  // held against the values written in the table.
  EXPECT_EQ(prepared, full);
  EXPECT_EQ(prepared.first, (std::vector<int32_t>{test.log, test.r}));
  EXPECT_EQ(prepared.second, test.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparedMethodCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers 0 for whatever object it is asked about, so once installed it makes the calls on a fail
// although the script itself has not let go of the object.
int32_t NoHolders(const XiValueObjectImp&) { return 0; }

TEST_F(PreparedMethodTest, AnObjectQueryInstalledBetweenRunsIsAsked) {
  // The calls of the first run leave the call prepared; the holder count the
  // application installs then says the object is gone.
  ASSERT_TRUE(LoadStartAndRun(std::string(kCounter) + "Object { Name( a ) Construction( Counter { } ) }\n"
                                                      "Var( i )\nWhile { Break( i >= 3 ) Do( i += 1 ) Do( a.Tick { } ) }\n"));
  EXPECT_EQ(ValueOf("log"), 3);
  // Installed only now, between the runs: a prepared call that relied on what it found before
  // would go on ticking. TearDown puts the table back.
  XiResScriptHooks::Installed().holderCount = &NoHolders;
  (void)root_->FindVariable("i")->SetValue(XiValue::InitFromLong(0));
  (void)RunLoaded();
  // Setting i back to 0 gives three more passes. Each call is turned away, so log stays at 3
  // instead of reaching 6, and each leaves a message of its own.
  EXPECT_EQ(ValueOf("log"), 3);
  EXPECT_EQ(ActionMessages(), Texts({"106: 775 Tick a", "106: 775 Tick a", "106: 775 Tick a"}));
}

//! An object variable of the application's own class, which counts the reads of its value.
class CountingObjectVariable : public XiResScriptVariableImp {
public:
  using XiResScriptVariableImp::XiResScriptVariableImp;
  XiValue GetValue() const override {
    ++reads;
    return XiResScriptVariableImp::GetValue();
  }
  mutable int32_t reads = 0;
};

TEST_F(PreparedMethodTest, AnObjectVariableOfAnApplicationsClassIsReadAtEveryCall) {
  ASSERT_TRUE(Load(kCounter));
  const XiResScriptClassDefImp* counter = XiResScriptClassDefImp::Of(root_->FindClass("Counter").Get());
  ASSERT_NE(counter, nullptr);
  // The scope is given the variable through a handle; the raw pointer is kept beside it to read
  // the counter and is good only as long as the variable is held there.
  auto* variable = new CountingObjectVariable("a", const_cast<XiResScriptClassDefImp*>(counter)->MakeObjectType());
  ASSERT_TRUE(root_->AddVariable(XiResVariable(variable)));
  variable->Initialise(*root_);
  ASSERT_TRUE(Load("Var( i )\nWhile { Break( i >= 4 ) Do( i += 1 ) Do( a.Tick { } ) }\n"));
  // Taken after Initialise and Load, so that reads made by them are not counted as reads of the
  // calls.
  const int32_t before = variable->reads;
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("log"), 4);
  EXPECT_EQ(ActionMessages(), Texts());
  // Each call reads the value through the variable's own class, however often the full run asks.
  EXPECT_GE(variable->reads - before, 4);
  const int32_t afterFour = variable->reads;
  (void)root_->FindVariable("i")->SetValue(XiValue::InitFromLong(2));
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("log"), 6);
  // The second run starts at i = 2 and makes two calls, half of the first run's four, so it has to
  // make half the reads: 8 for four calls would mean 4 here. A call that no longer asked the
  // variable once it was prepared would fall short.
  EXPECT_EQ(variable->reads - afterFour, (afterFour - before) / 2);
}

} // namespace

}  // namespace xirescallactionpreparedmethodtest
