// Script functions as users write them: scripts in the text form with
// functions, calls by named arguments, recursion, by-reference arguments,
// assignments and indexing, and the errors such scripts meet at run time.
#include "script/XiResCallAction.h"

#include "script/XiResScriptVariable.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace xirescallactionscripttest {

namespace {

using namespace scripttext;
using Texts = std::vector<std::string>;

class CallScriptTest : public ScriptTextTest {
protected:
  //! A script variable of the root scope (arrays and texts, which Var does not declare).
  void DeclareTyped(const char* name, const XiValueType& type) {
    ASSERT_TRUE(root_->AddVariable(XiResScriptVariable(new XiResScriptVariableImp(name, type))));
  }
  // The name has to be declared already: the result of FindVariable is used without a check.
  XiValue Value(const char* name) const { return root_->FindVariable(name)->GetValue(); }
};

constexpr const char* kFib = kFibFunction;

TEST_F(CallScriptTest, RecursiveFunctionFromText) {
  const std::string script = std::string(kFib) + "Var( r )\nDo( r = Fib { n( 15 ) } )\n";
  ASSERT_TRUE(RunScript(script.c_str())) << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 610);
  EXPECT_EQ(ActionMessages(), Texts());
  // Depth 0 after the run shows that the nested levels which counted themselves in have counted
  // themselves out again.
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
}

// The inner F gives 2 * 100 + 3 = 203 and the outer one 1 * 100 + 203 = 303. If the outer 1 were
// stored in F's own a before the inner call ran, that call could overwrite it with 2 and the sum
// would become 403.
TEST_F(CallScriptTest, EveryActualIsEvaluatedBeforeAnyIsPassed) {
  ASSERT_TRUE(RunScript("Function { Name( F )\n"
                        "  Argument { Name( a ) Type( LongInt ) }\n"
                        "  Argument { Name( b ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Return( a * 100 + b ) }\n"
                        "}\n"
                        "Var( r )\n"
                        "Do( r = F { a( 1 ) b( F { a( 2 ) b( 3 ) } ) } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 1 * 100 + 203);
}

// Actuals, results and conditions of plain numbers run compiled; a null one
// still arrives and returns null, and a loop of calls counts as the nodes do.
TEST_F(CallScriptTest, NullAndNumberActualsPassAndReturnAsTheyAre) {
  // first is taken while x has no value yet and second after x = 5, so the same function returns a
  // null and then a number. The loop passes i + 1 and stores the result in i, so it takes seven
  // calls to get from 0 to 7.
  ASSERT_TRUE(RunScript("Function { Name( Same )\n"
                        "  Argument { Name( a ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Return( a ) }\n"
                        "}\n"
                        "Var( x )\n"
                        "Var( first )\n"
                        "Var( second )\n"
                        "Var( i )\n"
                        "Do( first = Same { a( x ) } )\n"
                        "Do( x = 5 )\n"
                        "Do( second = Same { a( x ) } )\n"
                        "Do( i = 0 )\n"
                        "While { Break( i >= 7 ) Do( i = Same { a( i + 1 ) } ) }\n"))
      << ::testing::PrintToString(ReadMessages());
  // A null and a 0 have to be told apart here, so the value itself is asked and not only its
  // number.
  EXPECT_TRUE(Value("first")->IsNull());
  EXPECT_EQ(ValueOf("second"), 5);
  EXPECT_FALSE(Value("second")->IsNull());
  EXPECT_EQ(ValueOf("i"), 7);
  EXPECT_EQ(ActionMessages(), Texts());
}

// Variables of the script's own class take numbers and call results in
// their own values; a class of the application's own that watches its stores
// sees every one of them.
class StoreCountingVariable : public XiResScriptVariableImp {
public:
  StoreCountingVariable(const char* name, const XiValueType& type) : XiResScriptVariableImp(name, type) {}
  // Counts the store and then lets the base class do it, so the script sees an ordinary variable.
  XiValue SetValue(const XiValue& value) override {
    ++stores;
    return XiResScriptVariableImp::SetValue(value);
  }
  int32_t stores = 0;
};

constexpr const char* kSame = "Function { Name( Same )\n"
                              "  Argument { Name( a ) Type( LongInt ) }\n"
                              "  Result { Type( LongInt ) }\n"
                              "  Body { Return( a ) }\n"
                              "}\n";

TEST_F(CallScriptTest, ScriptVariablesTakeNumbersAndCallResultsAsTheNodesGiveThem) {
  const XiValueType longType = XiValueTypeImp::InitOfCode(XiTypeCode::LongInt);
  DeclareTyped("i", longType);
  DeclareTyped("r", longType);
  DeclareTyped("z", longType);
  // Keeps hold of the value object i has before the run. Comparing the pointers afterwards shows
  // that the stores, the 0 and then seven call results, went into that same object and did not
  // replace it.
  const XiValue own = Value("i");
  const std::string script = std::string(kSame) +
                             "Do( i = 0 )\n"
                             "While { Break( i >= 7 ) Do( i = Same { a( i + 1 ) } ) }\n"
                             "Do( r = Same { a( i * 2 ) } )\n"
                             "Do( r += 1 )\n"
                             "Do( n = 3 )\n"
                             "Do( n = Same { a( z ) } )\n";
  // n has to exist before the script is loaded and bound, not before its text is put together. z
  // is never assigned, so it is the null actual of the last call; n is set to 3 first, so that the
  // null has to replace a number.
  DeclareTyped("n", longType);
  ASSERT_TRUE(RunScript(script.c_str())) << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("i"), 7);
  EXPECT_EQ(Value("i").Get(), own.Get());
  EXPECT_EQ(ValueOf("r"), 15);
  EXPECT_TRUE(Value("n")->IsNull()); // a null passed and returned stays null in the target
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(CallScriptTest, AVariableClassOfTheApplicationSeesEveryStore) {
  auto* counting = new StoreCountingVariable("r", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  ASSERT_TRUE(root_->AddVariable(XiResVariable(counting)));
  const std::string script = std::string(kSame) +
                             "Do( r = Same { a( 5 ) } )\n"
                             "Do( r += 1 )\n";
  ASSERT_TRUE(RunScript(script.c_str())) << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 6);
  // One store for the call result 5 and one for the += that makes it 6. A shortcut that wrote into
  // the value directly would leave this count lower.
  EXPECT_EQ(counting->stores, 2);
}

// Calls inside compiled values run in the order the nodes evaluate them (the
// right operand of + first) and see what the leaves read before them.
TEST_F(CallScriptTest, CallsInAComputedValueRunRightOperandFirst) {
  // Each function appends its digit to order: B runs first and makes it 2, A makes it 21, and the
  // second Both takes it through 212 to 2121. The left operand first would give 1212. The result
  // is 3 + 4 * 100 = 403 either way, so only order tells the two apart.
  ASSERT_TRUE(RunScript("Var( order )\n"
                        "Function { Name( A )\n"
                        "  Argument { Name( a ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Do( order = order * 10 + 1 ) Return( a ) }\n"
                        "}\n"
                        "Function { Name( B )\n"
                        "  Argument { Name( b ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Do( order = order * 10 + 2 ) Return( b * 100 ) }\n"
                        "}\n"
                        "Function { Name( Both )\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Return( A { a( 3 ) } + B { b( 4 ) } ) }\n"
                        "}\n"
                        "Var( r )\n"
                        "Var( s )\n"
                        "Do( order = 0 )\n"
                        "Do( r = Both { } )\n"
                        "Do( s = Both { } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("r"), 403);
  EXPECT_EQ(ValueOf("s"), 403);
  EXPECT_EQ(ValueOf("order"), 2121);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(CallScriptTest, ByReferenceArgumentReachesTheCallersVariable) {
  // Each call adds 10 to x itself, so 1 becomes 11 and then 21; if v were a copy, x would stay 1.
  ASSERT_TRUE(RunScript("Function { Name( Bump )\n"
                        "  Argument { Name( v ) Type( LongInt ) ByRef( TRUE ) }\n"
                        "  Body { Do( v += 10 ) }\n"
                        "}\n"
                        "Var( x )\n"
                        "Do( x = 1 )\n"
                        "Do( Bump { v( x ) } )\n"
                        "Do( Bump { v( x ) } )\n"))
      << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("x"), 21);
}

TEST_F(CallScriptTest, ByReferenceArgumentWithAConstantWorksOnACopy) {
  // The constant is reported when the call is bound (663) and passed all the
  // same; were the literal's own value shared, the second pass would start from 11.
  (void)Load("Function { Name( Bump )\n"
             "  Argument { Name( v ) Type( LongInt ) ByRef( TRUE ) }\n"
             "  Result { Type( LongInt ) }\n"
             "  Body { Do( v += 10 ) Return( v ) }\n"
             "}\n"
             "Var( first )\n"
             "Var( second )\n"
             "Var( i )\n"
             "While {\n"
             "  Break( i >= 2 )\n"
             "  Do( i += 1 )\n"
             "  If { Condition( i == 1 ) Then { Do( first = Bump { v( 1 ) } ) }\n"
             "       Else { Do( second = Bump { v( 1 ) } ) } }\n"
             "}\n");
  // There are two messages because the text holds two calls with a constant; the number of passes
  // plays no part. Pass 1 takes the Then branch and pass 2 the Else branch, so each call runs
  // once.
  EXPECT_EQ(ReadMessages(), (Texts{"101: 663 v", "101: 663 v"}));
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("first"), 11);
  EXPECT_EQ(ValueOf("second"), 11);
}

TEST_F(CallScriptTest, EndlessRecursionIsAScriptErrorAndTheScriptGoesOn) {
  ASSERT_TRUE(RunScript("Function { Name( Deeper )\n"
                        "  Argument { Name( n ) Type( LongInt ) }\n"
                        "  Result { Type( LongInt ) }\n"
                        "  Body { Return( Deeper { n( n + 1 ) } ) }\n"
                        "}\n"
                        "Var( after )\n"
                        "Do( Deeper { n( 0 ) } )\n"
                        "Do( after = 5 )\n"));
  ASSERT_FALSE(ActionMessages().empty());
  // rfind with position 0 looks at the start of the text only, so this tests a prefix. Only the
  // first message is checked; what may follow while the outer levels end is left open.
  EXPECT_EQ(ActionMessages().front().rfind("106: ", 0), 0u) << ActionMessages().front();
  EXPECT_NE(ActionMessages().front().find("The call of Deeper nests more than 200 script calls deep."),
            std::string::npos)
      << ActionMessages().front();
  // The levels given up by the error have to count themselves out too; a depth left above 0 would
  // eat into the 200 levels that later calls may nest.
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
  EXPECT_EQ(ValueOf("after"), 5);
}

TEST_F(CallScriptTest, AssignmentsAndIndexingInAScript) {
  // The elements are numbered 0 to 2. The loop stores 0, 1 and 4, then += makes the last one 5 and
  // ++ makes the first one 1.
  DeclareTyped("arr", ArrayOf(XiTypeCode::LongInt, 3));
  ASSERT_TRUE(RunScript("Var( i )\n"
                        "While {\n"
                        "  Break( i >= 3 )\n"
                        "  Do( arr[i] = i * i )\n"
                        "  Do( i += 1 )\n"
                        "}\n"
                        "Do( arr[2] += 1 )\n"
                        "Do( ++arr[0] )\n"))
      << ::testing::PrintToString(ReadMessages());
  const XiValue arr = Value("arr");
  EXPECT_EQ(arr->GetArrayElement(0).AsLong(), 1);
  EXPECT_EQ(arr->GetArrayElement(1).AsLong(), 1);
  EXPECT_EQ(arr->GetArrayElement(2).AsLong(), 5);
  EXPECT_EQ(ActionMessages(), Texts());
}

// Bad input ---------------------------------------------------------------------------

struct BadScriptCase {
  const char* name;
  // Appended to the text of Fib, so a case can call Fib without defining it.
  const char* script;
  Texts readMessages;   //!< reported while reading and binding
  Texts actionMessages; //!< reported while running
};

// CallScriptTest already derives from GoogleTest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadScriptTest : public CallScriptTest, public ::testing::WithParamInterface<BadScriptCase> {};

TEST_P(BadScriptTest, IsReportedAndNothingCrashes) {
  // Declared before loading because MistypedArgument and IndexOutside name arr. The results of
  // Load and RunLoaded are dropped on purpose: a script that was reported while binding is run all
  // the same, to show that running it does no harm.
  DeclareTyped("arr", ArrayOf(XiTypeCode::LongInt, 3));
  const std::string script = std::string(kFib) + GetParam().script;
  (void)Load(script.c_str());
  (void)RunLoaded();
  Texts read = ReadMessages();
  EXPECT_EQ(read, GetParam().readMessages);
  Texts run;
  // Keeps the text before the first opening bracket that follows a space, so the table need not
  // spell out the rest. Without one, find gives npos and substr keeps the whole message.
  for (const std::string& message : ActionMessages())
    run.push_back(message.substr(0, message.find(" (")));
  EXPECT_EQ(run, GetParam().actionMessages);
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
}

// The first six cases are reported while binding and add nothing when run; the last two bind
// without a message and fail at run time. In TooManyArguments n is accepted and only m is
// reported; in IndexOutside 3 is the first index past the three elements.
const BadScriptCase kBadScriptCases[] = {
    BadScriptCase{"UnknownFunction", "Do( Missing { n( 1 ) } )\n", {"101: 642 Missing"}, {}},
    BadScriptCase{"UnknownArgumentName", "Do( Fib { m( 1 ) } )\n", {"101: 643 m Fib"}, {}},
    BadScriptCase{"TooManyArguments", "Do( Fib { n( 1 ) m( 2 ) } )\n", {"101: 643 m Fib"}, {}},
    BadScriptCase{"MissingArgument", "Do( Fib { } )\n", {"101: 626 n Fib"}, {}},
    BadScriptCase{"MistypedArgument", "Var( r )\nDo( r = Fib { n( arr ) } )\n", {"101: 741 n"}, {}},
    BadScriptCase{"UnresolvedNameInABody",
                  "Function { Name( G ) Result { Type( LongInt ) } Body { Return( nowhere ) } }\n"
                  "Var( r )\nDo( r = G { } )\n",
                  {"101: 644 nowhere"}, {}},
    BadScriptCase{"IndexOutside", "Do( arr[3] = 1 )\n", {}, {"106: 650 no element"}},
    BadScriptCase{"DivisionByZeroInAFunction",
                  "Function { Name( Div ) Argument { Name( d ) Type( LongInt ) }\n"
                  "  Result { Type( LongInt ) } Body { Return( 10 % d ) } }\n"
                  "Var( r )\nDo( r = Div { d( 0 ) } )\n",
                  {}, {"106: 649 zero divisor"}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::ValuesIn(kBadScriptCases),
    [](const auto& info) { return info.param.name; });

// A text doubled without end stops growing at the limit with a script error at
// each pass past it, instead of an allocation failure leaving the runtime.
TEST_F(CallScriptTest, ADoublingTextEndsInAnErrorAtTheLimit) {
  SetTextLengthLimit(1 << 16);
  DeclareTyped("s", XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  // The result is kept and asserted only after the limit has been raised again, because a failing
  // ASSERT returns at once and would skip that step.
  const bool ran = RunScript("Var( i )\n"
                             "Do( s = \"ab\" )\n"
                             "While {\n"
                             "  Break( i >= 40 )\n"
                             "  Do( i += 1 )\n"
                             "  Do( s += s )\n"
                             "}\n");
  SetTextLengthLimit(std::numeric_limits<int32_t>::max());
  ASSERT_TRUE(ran) << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("i"), 40);
  EXPECT_EQ(std::string(Value("s")->GetText(), 6), "ababab");
  // Two characters doubled 15 times make exactly 65536, which is still allowed; the 16th doubling
  // is refused and s keeps the text it had.
  EXPECT_EQ(std::strlen(Value("s")->GetText()), size_t{1} << 16);
  const Texts messages = ActionMessages();
  // Passes 16 to 40 are refused with one message each, which makes 40 - 15 = 25. The size is
  // asserted, not just expected, because front() needs a message to be there.
  ASSERT_EQ(messages.size(), 25u);
  EXPECT_EQ(messages.front(), "106: The text would be longer than 65536 characters.");
}

TEST_F(CallScriptTest, AStatementWithoutActionIsReportedAndSkipped) {
  // Return is taken out of the registry: its statements have no action now.
  ClearActionMakers();
  RegisterFlowActions();
  (void)Load("Function { Name( G ) Result { Type( LongInt ) } Body { Return( 1 ) } }\n"
             "Var( r )\nDo( r = G { } )\n");
  EXPECT_EQ(ReadMessages().size(), 1u) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  // G is still called but ends without giving a result, which is reported under its name, and r
  // reads as 0 instead of 1.
  EXPECT_EQ(ValueOf("r"), 0);
  EXPECT_EQ(ActionMessages(), Texts{"106: 707 G"});
}

} // namespace

}  // namespace xirescallactionscripttest
