// Script classes as users write them: classes, objects and library functions
// declared in the text form, constructed, called and shared by scripts, and
// the errors such scripts meet at run time.
#include "script/expr/XiExprBinary.h"
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"
#include "script/XiResDllFunctionDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xiresclassscripttest {

namespace {

using namespace scripttext;
using Texts = std::vector<std::string>;

//! Texts of the class messages the call table has not.
class ClassScriptMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {651, "651 %s"}, {659, "659 %s"}, {761, "761 no base constructor"}, {762, "762"}, {763, "763"}, {767, "767 %s"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

class ClassScriptTest : public ScriptTextTest {
protected:
  void SetUp() override {
    ScriptTextTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ClassScriptMessages>());
    XiResActionValueAssignImp::Register();
    XiResScriptClassDefImp::Install();
    InstallDllDeclarations();
    for (const char* counter : {"log", "r"})
      Declare(counter, 0);
  }
  void TearDown() override {
    statements_.clear();
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    ScriptTextTest::TearDown();
  }

  //! Loads the script, starts the root scope's variables (objects are
  //! constructed then) and runs the statements.
  bool Run(const std::string& script) {
    return LoadStartAndRun(script);
  }
  //! The object a root variable holds.
  XiResScriptObjectImp* ObjectOf(const char* name) const {
    return ScriptObjectOf(root_->FindVariable(name)->GetValue());
  }
};

// Each constructor and destructor appends its digit to log.
constexpr const char* kChain =
    "Class { Name( B ) Member { Name( x ) Type( LongInt ) }\n"
    "  Constructor { Body { Do( log = log * 10 + 1 ) } }\n"
    "  Destructor { Body { Do( log = log * 10 + 3 ) } } }\n"
    "Class { Name( D ) Base( B ) Member { Name( y ) Type( LongInt ) }\n"
    "  Constructor { Body { Do( log = log * 10 + 2 ) } }\n"
    "  Destructor { Body { Do( log = log * 10 + 4 ) } } }\n";

TEST_F(ClassScriptTest, BasePartsAreConstructedFirstAndDestroyedLast) {
  ASSERT_TRUE(Run(std::string(kChain) +
                  "Function { Name( Make ) Body { Object { Name( d ) Construction( D { } ) } } }\n"
                  "Do( Make { } )\n"));
  EXPECT_EQ(ValueOf("log"), 1243); // B, D constructed; D, B destroyed at the end of Make
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(ClassScriptTest, AnExplicitConstructionPassesArgumentsToTheBase) {
  ASSERT_TRUE(Run("Class { Name( B ) Member { Name( x ) Type( LongInt ) }\n"
                  "  Constructor { Argument { Name( v ) Type( LongInt ) } Body { Do( this.x = v ) } } }\n"
                  "Class { Name( D ) Base( B ) Member { Name( y ) Type( LongInt ) }\n"
                  "  Constructor { Construction( B { v( 7 ) } ) Body { Do( this.y = this.x + 1 ) } } }\n"
                  "Object { Name( d ) Construction( D { } ) }\n"
                  "Do( r = d.y * 10 + d.x )\n"));
  EXPECT_EQ(ValueOf("r"), 87);
  EXPECT_EQ(ActionMessages(), Texts());
}

// The check of a statement over o.v is remembered with the class of the object
// o holds: an object of another class, whose v has another type, checks the
// statement again and answers by that type.
TEST_F(ClassScriptTest, AMemberIsTypedByTheClassOfTheObjectHeldAtEachPass) {
  ASSERT_TRUE(Run("Class { Name( A ) Member { Name( v ) Type( LongInt ) } Constructor { Body { Do( this.v = 4 ) } } }\n"
                  "Class { Name( T ) Member { Name( v ) Type( VarString ) } Constructor { Body { Do( this.v = \"7\" ) } } }\n"
                  "Object { Name( a ) Construction( A { } ) }\nObject { Name( t ) Construction( T { } ) }\n"
                  "Object { Name( o ) Class( A ) }\nShare { Source( a ) Target( o ) }\nVar( i )\n"
                  "While { Break( i >= 4 ) Do( i += 1 )\n"
                  "  If { Condition( i == 3 ) Then { Share { Source( t ) Target( o ) AnyClass( TRUE ) } } }\n"
                  "  If { Condition( i == 4 ) Then { Share { Source( a ) Target( o ) } } }\n"
                  "  Do( r = r * 10 + o.v ) }\n"));
  // 4, 44, then "440" + "7" as texts, then 4407 * 10 + 4; a check kept from
  // the first object would add the text as the number 7.
  EXPECT_EQ(ValueOf("r"), 44074);
  EXPECT_EQ(ActionMessages(), Texts());
}

// A class's members may change after the statement was checked (the classes
// of table rows gain their columns so): the member's type as the class now
// declares it is checked again.
TEST_F(ClassScriptTest, AMemberWhoseDeclaredTypeChangesIsCheckedAgain) {
  ASSERT_TRUE(Run("Class { Name( A ) Member { Name( v ) Type( LongInt ) } Constructor { Body { Do( this.v = 4 ) } } }\n"
                  "Object { Name( o ) Construction( A { } ) }\nVar( i )\n"
                  "While { Break( i >= 2 ) Do( i += 1 ) Do( r = r * 10 + o.v ) }\n"));
  EXPECT_EQ(ValueOf("r"), 44);
  const XiResScriptClassDefImp* a = XiResScriptClassDefImp::Of(root_->FindClass("A").Get());
  ASSERT_NE(a, nullptr);
  a->GetMemberScope()->FindVariable("v")->SetValueHandle(XiValue::InitFromText("7"));
  (void)root_->FindVariable("i")->SetValue(XiValue::InitFromLong(0));
  (void)RunLoaded();
  // Typed as a text now: "440" + "4", then "44040" + "4"; a check kept from
  // before would add the number 4 (4444).
  EXPECT_EQ(ValueOf("r"), 440404);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(ClassScriptTest, ADerivedClassWithoutAFittingBaseConstructorIsReported) {
  (void)Load("Class { Name( B ) Constructor { Argument { Name( v ) Type( LongInt ) } Body { } } }\n"
             "Class { Name( D ) Base( B ) Constructor { Body { } } }\n");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors().front().message.find("761"), std::string::npos);
}

TEST_F(ClassScriptTest, ConstructionDeclarationsChooseTheConstructorByArgumentNames) {
  ASSERT_TRUE(Run("Class { Name( P ) Member { Name( x ) Type( LongInt ) } Member { Name( y ) Type( LongInt ) }\n"
                  "  Constructor { Argument { Name( x ) Type( LongInt ) } Body { Do( this.x = x ) } }\n"
                  "  Constructor { Argument { Name( x ) Type( LongInt ) } Argument { Name( y ) Type( LongInt ) }\n"
                  "    Body { Do( this.x = x ) Do( this.y = y ) } } }\n"
                  "Object { Name( one ) Construction( P { x( 4 ) } ) }\n"
                  "Object { Name( two ) Construction( P { y( 2 ) x( 3 ) } ) }\n"
                  "Do( r = one.x * 1000 + one.y * 100 + two.x * 10 + two.y )\n"));
  EXPECT_EQ(ValueOf("r"), 4032);
}

TEST_F(ClassScriptTest, AConstructionMayBeFollowedByItsOwnClassOnly) {
  (void)Load("Class { Name( C ) Member { Name( n ) Type( LongInt ) } Constructor { Body { Do( this.n = 3 ) } } }\n"
             "Class { Name( E ) Constructor { Body { } } }\n"
             "Object { Name( same ) Construction( C { } ) Class( C ) }\n"
             "Object { Name( other ) Construction( C { } ) Class( E ) }\n"
             "Do( r = same.n )\n");
  ASSERT_EQ(ReadErrors().size(), 1u) << ::testing::PrintToString(ReadMessages());
  EXPECT_NE(ReadErrors().front().message.find("767"), std::string::npos);
  root_->InitialiseVariables();
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 3);
}

TEST_F(ClassScriptTest, MethodsReachTheirObjectThroughThis) {
  ASSERT_TRUE(Run("Class { Name( Counter ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
                  "  Method { Name( Tick ) Argument { Name( by ) Type( LongInt ) }\n"
                  "    Result { Type( LongInt ) } Body { Do( this.n = this.n + by ) Return( n ) } } }\n"
                  "Object { Name( a ) Construction( Counter { } ) }\n"
                  "Object { Name( b ) Construction( Counter { } ) }\n"
                  "Do( a.Tick { by( 2 ) } )\n"
                  "Do( b.Tick { by( 5 ) } )\n"
                  "Do( r = a.Tick { by( 1 ) } * 10 + b.n )\n"));
  EXPECT_EQ(ValueOf("r"), 35);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(ClassScriptTest, OneCallRunsTheMethodOfWhateverObjectItsVariableHoldsNow) {
  // The call's variable holds objects of two classes in turn: each call finds its object's class again.
  ASSERT_TRUE(Run("Class { Name( B ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
                  "  Method { Name( Tick ) Body { Do( this.n = this.n + 1 ) } } }\n"
                  "Class { Name( D ) Base( B ) Constructor { Body { } }\n"
                  "  Method { Name( Tick ) Body { Do( this.n = this.n + 10 ) } } }\n"
                  "Object { Name( b ) Construction( B { } ) }\n"
                  "Object { Name( d ) Construction( D { } ) }\n"
                  "Object { Name( o ) Class( B ) }\n"
                  "Var( i )\n"
                  "While { Break( i >= 4 ) Do( i += 1 )\n"
                  "  If { Condition( i % 2 == 0 ) Then { Share { Source( d ) Target( o ) } }\n"
                  "       Else { Share { Source( b ) Target( o ) } } }\n"
                  "  Do( o.Tick { } ) }\n"
                  "Do( r = b.n * 100 + d.n )\n"));
  EXPECT_EQ(ValueOf("r"), 220);
  EXPECT_EQ(ActionMessages(), Texts());
}

//! One run of a script in a fresh fixture with the straight passing of numbers on or off:
//! the value of r and the run's messages.
class NumberPassingClassRun : public ClassScriptTest {
public:
  void TestBody() override {}
  std::pair<int32_t, Texts> RunWith(bool straight, const std::string& script) {
    SetUp();
    XiResActionUserFunctionImp::SetNumberPassing(straight);
    const bool ran = Run(script);
    std::pair<int32_t, Texts> outcome{ran ? ValueOf("r") : -1, ActionMessages()};
    XiResActionUserFunctionImp::SetNumberPassing(true);
    TearDown();
    return outcome;
  }
};

TEST(ClassScriptNumberPassingTest, MethodCallsWithNumberActualsGiveWhatPassingValuesGives) {
  // Each call runs three times: the first passes its values, the later ones
  // their numbers straight; the call on no object reports at every pass.
  const std::string script =
      "Class { Name( Counter ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
      "  Method { Name( Add ) Argument { Name( by ) Type( LongInt ) } Argument { Name( times ) Type( LongInt ) }\n"
      "    Result { Type( LongInt ) } Body { Do( this.n = this.n + by * times ) Return( n ) } } }\n"
      "Object { Name( a ) Construction( Counter { } ) }\n"
      "Object { Name( none ) Class( Counter ) }\n"
      "Var( i )\n"
      "While { Break( i >= 3 ) Do( i += 1 ) Do( r = r + a.Add { by( i ) times( 2 ) } )\n"
      "  Do( none.Add { by( i ) times( 1 ) } ) }\n";
  std::pair<int32_t, Texts> straight;
  std::pair<int32_t, Texts> values;
  {
    NumberPassingClassRun run;
    straight = run.RunWith(true, script);
  }
  {
    NumberPassingClassRun run;
    values = run.RunWith(false, script);
  }
  EXPECT_EQ(straight, values);
  EXPECT_EQ(straight.first, 2 + 6 + 12);
  EXPECT_EQ(straight.second, Texts({"106: 766 none", "106: 766 none", "106: 766 none"}));
}

TEST_F(ClassScriptTest, ShareStatementAndOperatorShareOneObject) {
  ASSERT_TRUE(Run("Class { Name( C ) Member { Name( n ) Type( LongInt ) } Constructor { Body { } }\n"
                  "  Destructor { Body { Do( log = log + 1 ) } } }\n"
                  "Object { Name( a ) Construction( C { } ) }\n"
                  "Object { Name( b ) Construction( C { } ) }\n"
                  "Object { Name( c ) Construction( C { } ) }\n"
                  "Share { Source( a ) Target( b ) }\n"
                  "Share { Source( b ) Target( c ) }\n"
                  "Do( a.n = 9 )\n"
                  "Do( r = b.n * 10 + c.n )\n"));
  EXPECT_EQ(ValueOf("r"), 99);
  EXPECT_EQ(ObjectOf("a"), ObjectOf("b"));
  EXPECT_EQ(ObjectOf("a"), ObjectOf("c"));
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 3);
  EXPECT_EQ(ValueOf("log"), 2); // the objects b and c held before
}

TEST_F(ClassScriptTest, ShareOfAnUnrelatedClassIsRefused) {
  (void)Load("Class { Name( A ) Constructor { Body { } } } Class { Name( B ) Constructor { Body { } } }\n"
             "Object { Name( a ) Construction( A { } ) }\n"
             "Object { Name( b ) Construction( B { } ) }\n"
             "Share { Source( a ) Target( b ) }\n");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors().front().message.find("763"), std::string::npos);
}

TEST_F(ClassScriptTest, CallsOnNoObjectAreReported) {
  ASSERT_TRUE(Run("Class { Name( C ) Method { Name( M ) Body { Do( log = log + 1 ) } } }\n"
                  "Object { Name( c ) Class( C ) }\n"
                  "Do( c.M { } )\n"));
  EXPECT_EQ(ValueOf("log"), 0);
  EXPECT_EQ(ActionMessages(), Texts({"106: 766 c"}));
}

TEST_F(ClassScriptTest, MembersOfNoObjectOrOfAnotherClassAreReported) {
  ASSERT_TRUE(Run("Class { Name( B ) Member { Name( x ) Type( LongInt ) } Constructor { Body { } } }\n"
                  "Class { Name( D ) Base( B ) Member { Name( y ) Type( LongInt ) } Constructor { Body { } } }\n"
                  "Object { Name( c ) Class( D ) }\n"
                  "Object { Name( b ) Construction( B { } ) }\n"
                  "Do( r = c.y )\n"
                  "Share { Source( b ) Target( c ) AnyClass( TRUE ) }\n"
                  "Do( r = c.y )\n"));
  EXPECT_EQ(ActionMessages(), Texts({"106: 766 c", "106: 769 y c"}));
}

TEST_F(ClassScriptTest, AMethodCalledOnAnObjectOfAnotherClassIsReported) {
  ASSERT_TRUE(Run("Class { Name( B ) Constructor { Body { } } }\n"
                  "Class { Name( D ) Base( B ) Constructor { Body { } }\n"
                  "  Method { Name( M ) Body { Do( log = log + 1 ) } } }\n"
                  "Object { Name( c ) Class( D ) }\n"
                  "Object { Name( b ) Construction( B { } ) }\n"
                  "Share { Source( b ) Target( c ) AnyClass( TRUE ) }\n"
                  "Do( c.M { } )\n"));
  EXPECT_EQ(ValueOf("log"), 0);
  EXPECT_EQ(ActionMessages(), Texts({"106: 769 D::M c"}));
}

TEST_F(ClassScriptTest, AnObjectThatNothingHoldsCountsAsDestroyed) {
  // The scope never started its variables: no holder keeps the object.
  ASSERT_TRUE(RunScript("Class { Name( C ) Member { Name( n ) Type( LongInt ) }\n"
                        "  Method { Name( M ) Body { } } Constructor { Body { } } }\n"
                        "Object { Name( o ) Construction( C { } ) }\n"
                        "Do( r = o.n )\n"
                        "Do( o.M { } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ActionMessages(), Texts({"106: 775 n o", "106: 775 M o"}));
}

TEST_F(ClassScriptTest, ADestructorStillReachesItsMembers) {
  ASSERT_TRUE(Run("Class { Name( C ) Member { Name( n ) Type( LongInt ) }\n"
                  "  Constructor { Body { Do( this.n = 5 ) } }\n"
                  "  Destructor { Body { Do( log = this.n ) } } }\n"
                  "Function { Name( Make ) Body { Object { Name( o ) Construction( C { } ) } } }\n"
                  "Do( Make { } )\n"));
  EXPECT_EQ(ValueOf("log"), 5);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(ClassScriptTest, ObjectsThatOnlyHoldEachOtherAreDestroyedTogether) {
  ASSERT_TRUE(Run("Class { Name( N ) Member { Name( next ) Class( N ) } Constructor { Body { } }\n"
                  "  Destructor { Body { Do( log = log + 1 ) } } }\n"
                  "Function { Name( Pair ) Body {\n"
                  "  Object { Name( a ) Construction( N { } ) }\n"
                  "  Object { Name( b ) Construction( N { } ) }\n"
                  "  Share { Source( b ) Target( a.next ) } Share { Source( a ) Target( b.next ) } } }\n"
                  "Do( Pair { } )\n"));
  EXPECT_EQ(ValueOf("log"), 2);
}

TEST_F(ClassScriptTest, ACopyConstructorTakingItsObjectByValueIsReported) {
  (void)Load("Class { Name( C ) Constructor { Argument { Name( C ) Class( C ) } Body { } } }\n");
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors().front().message.find("762"), std::string::npos);
  EXPECT_FALSE(XiResScriptClassDefImp::Of(root_->FindClass("C").Get())->GetCopyConstructor());
}

TEST_F(ClassScriptTest, ALibraryFunctionIsCalledFromAnExpression) {
  const std::string script = "Library { Path( \"" + std::string(KR_FFI_FIXTURE) +
                             "\" )\n"
                             "  Function { ScriptName( Add ) Entry( fx_add_long )\n"
                             "    Argument { Name( a ) Type( Long ) } Argument { Name( b ) Type( Long ) }\n"
                             "    Result { Type( Long ) } } }\n"
                             "Do( r = Add { a( 40 ) b( 2 ) } * 10 )\n";
  ASSERT_TRUE(Run(script));
  EXPECT_EQ(ValueOf("r"), 420);
  EXPECT_EQ(ActionMessages(), Texts());
}

// The order in which a call by name finds what it calls -------------------------------------

// A root function and methods that answer which of them ran.
constexpr const char* kNumbers =
    "Function { Name( Number ) Result { Type( LongInt ) } Body { Return( 1 ) } }\n"
    "Function { Name( Pick ) Argument { Name( x ) Type( LongInt ) } Result { Type( LongInt ) }\n"
    "  Body { Return( 100 + x ) } }\n"
    "Class { Name( B ) Constructor { Body { } }\n"
    "  Method { Name( Number ) Result { Type( LongInt ) } Body { Return( 2 ) } } }\n"
    "Class { Name( D ) Base( B ) Constructor { Body { } }\n"
    "  Method { Name( Number ) Result { Type( LongInt ) } Body { Return( 3 ) } }\n"
    "  Method { Name( Pick ) Argument { Name( y ) Type( LongInt ) } Result { Type( LongInt ) }\n"
    "    Body { Return( 200 + y ) } }\n"
    "  Method { Name( Plain ) Result { Type( LongInt ) } Body { Return( Number { } ) } }\n"
    "  Method { Name( Based ) Result { Type( LongInt ) } Body { Return( B::Number { } ) } }\n"
    "  Method { Name( PickX ) Result { Type( LongInt ) } Body { Return( Pick { x( 5 ) } ) } }\n"
    "  Method { Name( PickY ) Result { Type( LongInt ) } Body { Return( Pick { y( 5 ) } ) } } }\n"
    "Class { Name( E ) Constructor { Body { } }\n"
    "  Method { Name( Number ) Result { Type( LongInt ) } Body { Return( 4 ) } } }\n"
    "Object { Name( d ) Construction( D { } ) }\n";

struct LookupCase {
  const char* name;
  const char* call; //!< assigned to r
  int32_t expected;
};

class CallLookupOrder : public ClassScriptTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CallLookupOrder, FindsTheNearestCandidateThatAccepts) {
  ASSERT_TRUE(Run(std::string(kNumbers) + "Do( r = " + GetParam().call + " )\n"));
  EXPECT_EQ(ValueOf("r"), GetParam().expected);
  EXPECT_EQ(ActionMessages(), Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallLookupOrder,
    ::testing::Values(
        // Outside any method only the root function is seen.
        LookupCase{"FunctionOutsideAMethod", "Number { }", 1},
        // In a method scope the current object's method comes before the
        // enclosing scope's function of the same name.
        LookupCase{"MethodBeforeTheEnclosingFunction", "d.Plain { }", 3},
        // Class::Method with an ancestor binds to that class.
        LookupCase{"NamedAncestorsMethod", "d.Based { }", 2},
        // The method refuses x: the enclosing function is tried next.
        LookupCase{"FallsBackAfterARejectedMethod", "d.PickX { }", 105},
        LookupCase{"TheMethodThatAccepts", "d.PickY { }", 205}),
    [](const auto& info) { return info.param.name; });

struct LookupErrorCase {
  const char* name;
  const char* script;
  Texts messages; //!< the messages of the read errors
};

class CallLookupError : public ClassScriptTest, public ::testing::WithParamInterface<LookupErrorCase> {};

TEST_P(CallLookupError, IsReportedAndNothingElseIsCalled) {
  (void)Load((std::string(kNumbers) + GetParam().script).c_str());
  Texts messages;
  for (const Report& report : ReadErrors())
    messages.push_back(report.message);
  EXPECT_EQ(messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallLookupError,
    ::testing::Values(
        // E is no ancestor of D: the call falls back to the enclosing
        // scopes, which hold nothing of that name.
        LookupErrorCase{"NamedClassThatIsNoAncestor",
                        "Class { Name( F ) Base( D ) Constructor { Body { } }\n"
                        "  Method { Name( Other ) Result { Type( LongInt ) } Body { Return( E::Number { } ) } } }\n",
                        {"642 E::Number"}},
        // After the object's class and its bases nothing else is asked: the
        // root function Pick is not called on an object.
        LookupErrorCase{"StopsAfterTheObjectsClasses", "Object { Name( e ) Construction( E { } ) }\n"
                                                      "Do( r = e.Pick { x( 1 ) } )\n",
                        {"642 Pick"}},
        // The construction errors, from the script classes' own binding; a
        // call by name that constructs nothing ends with 642.
        LookupErrorCase{"NeitherFunctionNorClass", "Do( Nowhere { } )\n", {"642 Nowhere"}},
        LookupErrorCase{"NoConstructorForTheArguments", "Do( E { z( 1 ) } )\n", {"642 E"}},
        LookupErrorCase{"UnknownClassInAConstruction",
                        "Class { Name( G ) Base( B ) Constructor { Construction( Nowhere { } ) Body { } } }\n",
                        {"657 Nowhere"}},
        LookupErrorCase{"NoBaseConstructorForTheArguments",
                        "Class { Name( G ) Base( B ) Constructor { Construction( B { v( 1 ) } ) Body { } } }\n",
                        {"658 B"}}),
    [](const auto& info) { return info.param.name; });

} // namespace

}  // namespace xiresclassscripttest
