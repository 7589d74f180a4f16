// The string and number functions: substring, length, power, logarithms and
// the random number, run into result holders and through call nodes.
#include "script/actions/XiResActionString.h"

#include "core/XiClock.h"
#include "core/XiVariableList.h"
#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace xiresactionstringtest {

namespace {

using actiontest::Binary;
using actiontest::Failing;
using actiontest::Id;
using builtintest::BuiltinTest;
using builtintest::ScriptBuilder;

class StringFunctionTest : public BuiltinTest {
protected:
  // An index given as nullopt, or an empty text expression, leaves its child out of the script
  // altogether. That is how the tests tell an absent argument from one that is present but does
  // not bind or evaluate.
  XiResAction Substring(const XiExpr& text, std::optional<int32_t> first,
                        std::optional<int32_t> last) {
    ScriptBuilder script;
    script.Open(XiResActionSubstringImp::kId);
    if (text)
      script.Expr(XiResActionSubstringImp::kTextId, text);
    if (first)
      script.Expr(XiResActionSubstringImp::kFirstId, Long(*first));
    if (last)
      script.Expr(XiResActionSubstringImp::kLastId, Long(*last));
    script.Close(XiResActionSubstringImp::kId);
    return Make(script);
  }
  // These functions have no wrapping node: the function's own id carries its single argument, so
  // there is no Open and Close as in Substring and Power.
  XiResAction OneArgument(int32_t id, const XiExpr& argument) {
    ScriptBuilder script;
    script.Expr(id, argument);
    return Make(script);
  }
  // An empty expression drops its child, so a power that lacks one operand can be read and run.
  XiResAction Power(const XiExpr& base, const XiExpr& exponent) {
    ScriptBuilder script;
    script.Open(XiResActionPowerImp::kId);
    if (base)
      script.Expr(XiResActionPowerImp::kBaseId, base);
    if (exponent)
      script.Expr(XiResActionPowerImp::kExponentId, exponent);
    script.Close(XiResActionPowerImp::kId);
    return Make(script);
  }
};

// Substring ---------------------------------------------------------------------------

struct SubstringCase {
  const char* name;
  std::optional<int32_t> first;
  std::optional<int32_t> last;
  const char* expected;
};

class SubstringTest : public StringFunctionTest,
                      public ::testing::WithParamInterface<SubstringCase> {};

// A present text gives a VarString that is not null even when no character is taken, so an empty
// result differs from the null result of a missing text.
TEST_P(SubstringTest, TakesTheCharactersBetweenItsIndexes) {
  const XiValue value = RunInto(Substring(Text("abcdef"), GetParam().first, GetParam().last));
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_FALSE(value->IsNull());
  EXPECT_STREQ(value.AsString().GetText(), GetParam().expected);
}

// Both indexes count from 0 and the last is included: 1 to 3 of "abcdef" takes b, c and d. A
// negative first is raised to 0 without moving the last, so -3 to 1 gives the two characters "ab".
// INT_MIN with INT_MAX asks for the whole text, a span whose length does not fit 32 bits when
// worked out as last minus first.
const SubstringCase kIndexesCases[] = {
    SubstringCase{"OneToThree", 1, 3, "bcd"},
    SubstringCase{"FromTwoToTheEnd", 2, std::nullopt, "cdef"},
    SubstringCase{"LastBeyondTheEnd", 1, 10, "bcdef"},
    SubstringCase{"LastBelowFirst", 4, 2, ""},
    SubstringCase{"NoIndexes", std::nullopt, std::nullopt, "abcdef"},
    SubstringCase{"UpToTwo", std::nullopt, 2, "abc"},
    SubstringCase{"FirstBeyondTheEnd", 6, std::nullopt, ""},
    SubstringCase{"NegativeFirstReadsFromTheStart", -3, 1, "ab"},
    SubstringCase{"LowestFirstAndHighestLast", INT_MIN, INT_MAX, "abcdef"},
    SubstringCase{"NegativeLast", -5, -1, ""},
    SubstringCase{"LowestLast", 0, INT_MIN, ""}};

INSTANTIATE_TEST_SUITE_P(
    Indexes, SubstringTest,
    ::testing::ValuesIn(kIndexesCases),
    [](const ::testing::TestParamInfo<SubstringCase>& info) { return info.param.name; });

// The holder starts as "kept", so a null afterwards was stored by the run and is not merely what
// the holder began with.
TEST_F(StringFunctionTest, SubstringWithoutUsableTextIsNull) {
  const XiValue absent = RunIntoSet(Substring(XiExpr(), 0, 1), XiValue::InitFromText("kept"));
  EXPECT_TRUE(absent->IsNull());
  const XiValue unbound = RunIntoSet(Substring(Id("missing"), 0, 1), XiValue::InitFromText("kept"));
  EXPECT_TRUE(unbound->IsNull());
  // The count covers both statements, so a text that is absent adds no report and only the
  // unresolved name does.
  EXPECT_EQ(ReadErrors().size(), 1u) << "the unresolved name is reported when bound";
}

// A first index that is present but fails makes the whole result null. It does not fall back to
// index 0, as an index that is left out would.
TEST_F(StringFunctionTest, SubstringWithAnArgumentThatYieldsNoValueIsNull) {
  ScriptBuilder script;
  script.Open(XiResActionSubstringImp::kId)
      .Expr(XiResActionSubstringImp::kTextId, Text("abcdef"))
      .Expr(XiResActionSubstringImp::kFirstId, Failing())
      .Close(XiResActionSubstringImp::kId);
  const XiValue value = RunIntoSet(Make(script), XiValue::InitFromText("kept"));
  EXPECT_TRUE(value->IsNull());
  EXPECT_EQ(ActionErrors().size(), 1u) << "the failed evaluation is reported by the argument";
}

// A child with a foreign id is reported and passed over, and reading goes on. With no index left
// the whole "abc" comes back.
TEST_F(StringFunctionTest, SubstringReportsAnUnexpectedChild) {
  ScriptBuilder script;
  script.Open(XiResActionSubstringImp::kId)
      .Expr(XiResActionSubstringImp::kTextId, Text("abc"))
      .Expr(XiResActionPowerImp::kBaseId, Long(1))
      .Close(XiResActionSubstringImp::kId);
  const XiValue value = RunInto(Make(script));
  EXPECT_STREQ(value.AsString().GetText(), "abc");
  // Stops the test here when the count is wrong, because the next line reads element 0.
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
}

// String length -----------------------------------------------------------------------

struct LengthCase {
  const char* name;
  // A function rather than a ready expression, so the expression is built while the test runs and
  // not during static initialization of the table. The lambdas capture nothing and therefore
  // convert to this pointer.
  XiExpr (*argument)();
  int32_t expected;
};

class StringLengthTest : public StringFunctionTest,
                         public ::testing::WithParamInterface<LengthCase> {};

// The result is a LongInt that is not null in all rows, including those whose argument is null or
// does not bind.
TEST_P(StringLengthTest, CountsTheBytesOfTheText) {
  const XiValue value = RunInto(OneArgument(XiResActionStringLengthImp::kId, GetParam().argument()));
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_FALSE(value->IsNull());
  EXPECT_EQ(value.AsLong(), GetParam().expected);
}

// The two high bytes count as 2, one for each byte. A number is measured by its text, so -1234
// counts the sign and four digits and gives 5. Null and an unresolved name both give 0.
const LengthCase kTextsCases[] = {
    LengthCase{"Word", [] { return Text("abc"); }, 3},
    LengthCase{"Empty", [] { return Text(""); }, 0},
    LengthCase{"HighBytes", [] { return Text("\xe9\xe8"); }, 2},
    LengthCase{"NumberText", [] { return Long(-1234); }, 5},
    LengthCase{"NullValue", [] { return Null(); }, 0},
    LengthCase{"DoesNotBind", [] { return Id("missing"); }, 0}};

INSTANTIATE_TEST_SUITE_P(
    Texts, StringLengthTest,
    ::testing::ValuesIn(kTextsCases),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// An evaluation that yields nothing leaves the 7 in place, unlike an unresolved name, which stores
// 0. Substring differs as well: there a failing argument stores null.
TEST_F(StringFunctionTest, StringLengthKeepsTheHolderWhenTheEvaluationYieldsNothing) {
  const XiValue value =
      RunIntoSet(OneArgument(XiResActionStringLengthImp::kId, Failing()), XiValue::InitFromLong(7));
  EXPECT_EQ(value.AsLong(), 7);
}

// Power and logarithms ----------------------------------------------------------------

struct NumberCase {
  const char* name;
  int32_t id;         //!< Power, or a logarithm
  XiExpr (*first)();  //!< the base or the number
  XiExpr (*second)(); //!< the exponent; null for a logarithm
  double expected;    //!< NaN expects not-a-number
};

class NumberFunctionTest : public StringFunctionTest,
                           public ::testing::WithParamInterface<NumberCase> {};

// Checks value and type together: integer and text operands also end in a Double, and a result
// outside the real numbers is still a value, not a null.
TEST_P(NumberFunctionTest, ComputesInDoublePrecision) {
  const NumberCase& c = GetParam();
  // A null second picks the one-argument form, which is the only path that reads the row's id;
  // Power writes its own ids.
  const XiResAction action =
      c.second ? Power(c.first(), c.second()) : OneArgument(c.id, c.first());
  const XiValue value = RunInto(action);
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::Double);
  EXPECT_FALSE(value->IsNull());
  // NaN compares unequal to itself, so a plain equality check could not pass for those rows.
  if (std::isnan(c.expected))
    EXPECT_TRUE(std::isnan(value.AsDouble())) << value.AsDouble();
  else
    EXPECT_DOUBLE_EQ(value.AsDouble(), c.expected);
  // The logarithm of zero or of a negative number comes back as minus infinity or NaN without any
  // report.
  EXPECT_TRUE(ActionErrors().empty());
}

constexpr int32_t kPower = XiResActionPowerImp::kId;
constexpr int32_t kLn = XiResActionLogImp::kNaturalId;
constexpr int32_t kLog10 = XiResActionLogImp::kBase10Id;
// Must stay above the table that copies it: objects at namespace scope in one source file are
// initialized in the order of their definitions.
const double kNaN = std::nan("");

// Text operands are converted, so "3" to the power "2" is 9. A negative base with a fractional
// exponent is NaN, although -8 has the real cube root -2. An operand that does not bind makes the
// result 0, even for the exponent, where reading it as 0 would give 2 to the power 0, which is 1.
const NumberCase kNumbersCases[] = {
    NumberCase{"TwoToTheTenth", kPower, [] { return Long(2); }, [] { return Long(10); }, 1024.0},
    NumberCase{"NegativeExponent", kPower, [] { return Long(2); }, [] { return Long(-1); }, 0.5},
    NumberCase{"SquareRoot", kPower, [] { return Real(9); }, [] { return Real(0.5); }, 3.0},
    NumberCase{"TextOperands", kPower, [] { return Text("3"); }, [] { return Text("2"); }, 9.0},
    NumberCase{"NegativeBaseFractionalExponent", kPower, [] { return Long(-8); },
               [] { return Real(1.0 / 3.0); }, kNaN},
    NumberCase{"UnboundExponent", kPower, [] { return Long(2); }, [] { return Id("missing"); }, 0.0},
    NumberCase{"UnboundBase", kPower, [] { return Id("missing"); }, [] { return Long(2); }, 0.0},
    NumberCase{"NaturalOfOne", kLn, [] { return Long(1); }, nullptr, 0.0},
    NumberCase{"NaturalOfE", kLn, [] { return Real(std::exp(1.0)); }, nullptr, 1.0},
    NumberCase{"NaturalOfZero", kLn, [] { return Long(0); }, nullptr, -HUGE_VAL},
    NumberCase{"Base10OfThousand", kLog10, [] { return Long(1000); }, nullptr, 3.0},
    NumberCase{"Base10OfNegative", kLog10, [] { return Long(-1); }, nullptr, kNaN},
    NumberCase{"Base10Unbound", kLog10, [] { return Id("missing"); }, nullptr, 0.0}};

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberFunctionTest,
    ::testing::ValuesIn(kNumbersCases),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// Starting from 5.0 shows that the 0 is written by the run and that the holder is not simply left
// alone.
TEST_F(StringFunctionTest, PowerWithAnAbsentArgumentIsZero) {
  const XiValue value = RunIntoSet(Power(Long(2), XiExpr()), XiValue::InitFromDouble(5.0));
  EXPECT_EQ(value.AsDouble(), 0.0);
}

// Each node adds its name to the log when evaluated, so "e,b" fixes the order in which side
// effects and errors of the operands appear. The unequal operands also catch a swap: 3 to the
// power 2 is 9, while 2 to the power 3 is 8.
TEST_F(StringFunctionTest, PowerEvaluatesTheExponentFirst) {
  std::string log;
  const XiResAction action = Power(ValueNode("b", XiValue::InitFromLong(3), &log),
                                   ValueNode("e", XiValue::InitFromLong(2), &log));
  EXPECT_EQ(RunInto(action).AsDouble(), 9.0);
  EXPECT_EQ(log, "e,b");
}

// Random ------------------------------------------------------------------------------

class RandomTest : public StringFunctionTest {
protected:
  XiResAction Random(const XiExpr& bound) { return OneArgument(XiResActionRandomImp::kId, bound); }
  // Runs the same action again for each number, so successive entries are successive steps of the
  // one generator state that all actions share.
  std::vector<int32_t> Draw(const XiResAction& action, int32_t count) {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < count; ++i)
      numbers.push_back(RunInto(action).AsLong());
    return numbers;
  }
};

struct RandomCase {
  const char* name;
  int32_t bound;
  std::vector<int32_t> expected; //!< from state 1
};

class RandomSequenceTest : public RandomTest, public ::testing::WithParamInterface<RandomCase> {};

// The state is set before the first run, and the expected lists hold only if that run continues
// from it instead of seeding over it.
TEST_P(RandomSequenceTest, FollowsTheGeneratorFromItsState) {
  const XiResAction action = Random(Long(GetParam().bound));
  XiResRandomGenerator::SetState(1);
  const XiValue first = RunInto(action);
  EXPECT_EQ(first->GetTypeCode(), XiTypeCode::ShortInt);
  std::vector<int32_t> numbers{first.AsLong()};
  // Four more draws follow the one kept apart for its type check, which makes the five numbers of
  // a row.
  for (int32_t number : Draw(action, 4))
    numbers.push_back(number);
  EXPECT_EQ(numbers, GetParam().expected);
}

// The bound is applied as a remainder: with 100, the second number 18467 becomes 67 and the
// fourth, 26500, becomes 0. A bound above the generator's range leaves the numbers as they are.
// Zero and negative bounds give 0, so no division by zero arises.
const RandomCase kBoundsCases[] = {
    RandomCase{"FullRange", 32768, {41, 18467, 6334, 26500, 19169}},
    RandomCase{"BelowHundred", 100, {41, 67, 34, 0, 69}},
    RandomCase{"One", 1, {0, 0, 0, 0, 0}},
    RandomCase{"AboveTheRangeNeverExceedsIt", 1000000, {41, 18467, 6334, 26500, 19169}},
    RandomCase{"Zero", 0, {0, 0, 0, 0, 0}},
    RandomCase{"Negative", -5, {0, 0, 0, 0, 0}}};

INSTANTIATE_TEST_SUITE_P(
    Bounds, RandomSequenceTest,
    ::testing::ValuesIn(kBoundsCases),
    [](const ::testing::TestParamInfo<RandomCase>& info) { return info.param.name; });

// Three runs that must not advance the generator come before the last one: a zero bound, a run
// without a holder and an unresolved bound. The final draw therefore still gives 41, the first
// number from state 1; a single step taken earlier would show 18467.
TEST_F(RandomTest, TheGeneratorMovesOnlyForAPositiveBoundAndAHolder) {
  const XiResAction full = Random(Long(32768));
  XiResRandomGenerator::SetState(1);
  EXPECT_EQ(RunInto(Random(Long(0))).AsLong(), 0);
  RunAsStatement(full);
  EXPECT_EQ(RunInto(Random(Id("missing"))).AsLong(), 0);
  EXPECT_EQ(RunInto(full).AsLong(), 41);
}

TEST_F(RandomTest, NumbersStayBelow32768) {
  // A bound this far above the generator's range cuts nothing off, so the limits checked below are
  // those of the generator itself.
  const XiResAction action = Random(Long(1 << 30));
  XiResRandomGenerator::SetState(0x9e3779b9u);
  for (int32_t number : Draw(action, 2000)) {
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 32767);
  }
}

// Kept at namespace scope because the clock takes a plain function pointer, which cannot carry a
// counter of its own.
int32_t nowCalls = 0;
// Returning 1 makes the seed known, so the draws that follow can be compared with the sequence
// from state 1.
int64_t CountedNow() {
  ++nowCalls;
  return 1;
}

// Seeding happens once per process, so it is watched in a process of its own.
TEST_F(RandomTest, SeedsFromTheClockOnceAtTheFirstRun) {
  // In this style the child starts the test program afresh and runs only this test, so it does not
  // inherit a generator that earlier tests have already seeded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto firstRunsInAFreshProcess = [this] {
    // Exit code 2 marks a child that was seeded before the test began, apart from code 1 for wrong
    // numbers or a wrong count of clock calls.
    if (XiResRandomGenerator::IsSeeded())
      std::_Exit(2);
    XiClock::SetNowFunction(&CountedNow);
    // The clock function is replaced before any run, since the first run is the one that reads it.
    const XiResAction action = Random(Long(32768));
    RunAsStatement(action); // seeds, even without a holder
    const int32_t first = RunInto(action).AsLong();
    const int32_t second = RunInto(action).AsLong();
    XiClock::SetNowFunction(nullptr);
    // State 1 gives 41, then 18467.
    std::_Exit(nowCalls == 1 && first == 41 && second == 18467 ? 0 : 1);
  };
  EXPECT_EXIT(firstRunsInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

// Every function of the family ----------------------------------------------------------

TEST_F(StringFunctionTest, EveryFunctionAsksThePendingInputCheckAndRunsAsAStatement) {
  std::vector<XiResAction> actions{
      Substring(Text("abc"), 0, 1), OneArgument(XiResActionStringLengthImp::kId, Text("abc")),
      Power(Long(2), Long(3)), OneArgument(kLn, Long(1)), OneArgument(kLog10, Long(1)),
      OneArgument(XiResActionRandomImp::kId, Long(10))};
  for (const XiResAction& action : actions) {
    // A new scope for each action starts the count again, so one action's request cannot stand in
    // for another's.
    builtintest::CountingScope scope;
    EXPECT_EQ(action->Execute(scope, XiValue()), XiResActionStatus::Normal);
    EXPECT_EQ(scope.asked, 1);
  }
}

// A clone is bound by itself before it runs, and its result type equals the original's.
TEST_F(StringFunctionTest, ACloneBindsAndRunsOnItsOwn) {
  const XiResAction action = Substring(Text("abcdef"), 2, 3);
  const XiResAction copy = action->Clone();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetResultType().Equals(action->GetResultType()));
  copy->Bind(*root_);
  EXPECT_STREQ(RunInto(copy).AsString().GetText(), "cd");

  // The original is a temporary that is released at the end of this line, so the clone must hold
  // all it needs to bind and run.
  const XiResAction log = OneArgument(kLog10, Long(100))->Clone();
  log->Bind(*root_);
  EXPECT_DOUBLE_EQ(RunInto(log).AsDouble(), 2.0);
}

// Wraps each function in a call node and uses it as an operand, which shows that the node's type
// and value fit the operators: "bcd" plus "!", 1024 plus 1, and 4 times 3.
TEST_F(StringFunctionTest, CallNodesRunTheFunctionsInsideExpressions) {
  ScriptBuilder substring;
  substring.Open(XiResActionSubstringImp::kId)
      .Expr(XiResActionSubstringImp::kTextId, Text("abcdef"))
      .Expr(XiResActionSubstringImp::kFirstId, Long(1))
      .Expr(XiResActionSubstringImp::kLastId, Long(3))
      .Close(XiResActionSubstringImp::kId);
  const XiExpr call = CallNode(substring);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->GetTypeCode(), XiExprType::VarString);
  EXPECT_STREQ(Evaluate(Binary(XiExprOperator::Add, call, Text("!"))).AsString().GetText(), "bcd!");

  ScriptBuilder power;
  power.Open(XiResActionPowerImp::kId)
      .Expr(XiResActionPowerImp::kBaseId, Long(2))
      .Expr(XiResActionPowerImp::kExponentId, Long(10))
      .Close(XiResActionPowerImp::kId);
  const XiExpr powerCall = CallNode(power);
  ASSERT_TRUE(powerCall);
  EXPECT_DOUBLE_EQ(Evaluate(Binary(XiExprOperator::Add, powerCall, Long(1))).AsDouble(), 1025.0);

  ScriptBuilder length;
  length.Expr(XiResActionStringLengthImp::kId, Text("four"));
  const XiExpr lengthCall = CallNode(length);
  ASSERT_TRUE(lengthCall);
  EXPECT_EQ(Evaluate(Binary(XiExprOperator::Times, lengthCall, Long(3))).AsLong(), 12);
  // With a literal argument and an empty variable list the call reports no dependency.
  EXPECT_EQ(lengthCall->DependsOn(XiVariableList(), *root_, root_.Get()), 0);
}

} // namespace

}  // namespace xiresactionstringtest
