// The conversions and the character-code functions, run into result holders
// and through call nodes.
#include "script/actions/XiResActionConvert.h"

#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using actiontest::Binary;
using actiontest::Failing;
using actiontest::Id;
using builtintest::BuiltinTest;
using builtintest::ScriptBuilder;

constexpr int32_t kToBoolean = XiResActionConvertToTypeImp::kToBooleanId;
constexpr int32_t kToDouble = XiResActionConvertToTypeImp::kToDoubleId;
constexpr int32_t kToLong = XiResActionConvertToTypeImp::kToLongId;
constexpr int32_t kCharToNumber = XiResActionCharacterToNumberImp::kId;
constexpr int32_t kNumberToChar = XiResActionNumberToCharacterImp::kId;

class ConvertFunctionTest : public BuiltinTest {
protected:
  XiResAction Function(int32_t id, const XiExpr& argument) {
    ScriptBuilder script;
    script.Expr(id, argument);
    return Make(script);
  }
};

// Conversions -------------------------------------------------------------------------

struct ConvertCase {
  const char* name;
  int32_t id;
  XiExpr (*argument)();
  XiTypeCode type;
  bool null;
  double expected; //!< when not null: the number, or 0 and 1 for false and true
};

class ConversionTest : public ConvertFunctionTest,
                       public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConversionTest, ConvertsIntoTheResultType) {
  const ConvertCase& c = GetParam();
  const XiValue value = RunInto(Function(c.id, c.argument()));
  EXPECT_EQ(value->GetTypeCode(), c.type);
  EXPECT_EQ(value->IsNull(), c.null);
  if (c.null)
    return;
  if (c.type == XiTypeCode::Boolean)
    EXPECT_EQ(value.AsBool(), c.expected != 0);
  else
    EXPECT_DOUBLE_EQ(value.AsDouble(), c.expected);
}

const ConvertCase kConversionCases[] = {
    ConvertCase{"DoubleToLongTruncates", kToLong, [] { return Real(2.5); }, XiTypeCode::LongInt, false, 2},
    ConvertCase{"NegativeDoubleToLong", kToLong, [] { return Real(-2.5); }, XiTypeCode::LongInt, false, -2},
    ConvertCase{"TextToLong", kToLong, [] { return Text("12"); }, XiTypeCode::LongInt, false, 12},
    ConvertCase{"NullToLong", kToLong, [] { return Null(); }, XiTypeCode::LongInt, true, 0},
    ConvertCase{"TextToDouble", kToDouble, [] { return Text("2.5"); }, XiTypeCode::Double, false, 2.5},
    ConvertCase{"LongToDouble", kToDouble, [] { return Long(-7); }, XiTypeCode::Double, false, -7},
    ConvertCase{"LongToBoolean", kToBoolean, [] { return Long(3); }, XiTypeCode::Boolean, false, 1},
    ConvertCase{"ZeroToBoolean", kToBoolean, [] { return Long(0); }, XiTypeCode::Boolean, false, 0},
    ConvertCase{"NullToBoolean", kToBoolean, [] { return Null(); }, XiTypeCode::Boolean, true, 0}};

INSTANTIATE_TEST_SUITE_P(
    Values, ConversionTest,
    ::testing::ValuesIn(kConversionCases),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

TEST_F(ConvertFunctionTest, AConversionWithoutValueStoresNothing) {
  const std::vector<XiExpr> arguments{XiExpr(), Id("missing"), Failing()};
  for (const XiExpr& argument : arguments) {
    const XiValue value = RunIntoSet(Function(kToLong, argument), XiValue::InitFromLong(9));
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value.AsLong(), 9);
  }
}

TEST_F(ConvertFunctionTest, OnlyTheThreeConversionIdsRegister) {
  ClearActionMakers();
  for (const int32_t id : {1876, kToBoolean, kToDouble, kToLong, 1880})
    XiResActionConvertToTypeImp::Register(id);
  ASSERT_EQ(ActionMakerCount(), 3);
  EXPECT_EQ(ActionMakerAt(0)->GetId(), kToBoolean);
  EXPECT_EQ(ActionMakerAt(2)->GetId(), kToLong);
}

// Character codes ---------------------------------------------------------------------

struct CharacterCase {
  const char* name;
  XiExpr (*argument)();
  int32_t expected;
};

class CharacterToNumberTest : public ConvertFunctionTest,
                              public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterToNumberTest, AnswersTheFirstByteAsASignedNumber) {
  const XiValue value = RunInto(Function(kCharToNumber, GetParam().argument()));
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::ShortInt);
  EXPECT_FALSE(value->IsNull());
  EXPECT_EQ(value.AsLong(), GetParam().expected);
}

const CharacterCase kTextsCases[] = {
    CharacterCase{"Letter", [] { return Text("AB"); }, 65},
    CharacterCase{"Empty", [] { return Text(""); }, 0},
    CharacterCase{"NullReadsEmpty", [] { return Null(); }, 0},
    CharacterCase{"Byte233", [] { return Text("\xe9t\xe9"); }, -23},
    CharacterCase{"Byte128", [] { return Text("\x80"); }, -128},
    CharacterCase{"Byte255", [] { return Text("\xff"); }, -1},
    CharacterCase{"Digit", [] { return Long(7); }, 55}};

INSTANTIATE_TEST_SUITE_P(
    Texts, CharacterToNumberTest,
    ::testing::ValuesIn(kTextsCases),
    [](const ::testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

TEST_F(ConvertFunctionTest, CharacterToNumberWithoutValueKeepsTheHolder) {
  const std::vector<XiExpr> arguments{XiExpr(), Id("missing"), Failing()};
  for (const XiExpr& argument : arguments) {
    const XiValue value = RunIntoSet(Function(kCharToNumber, argument), XiValue::InitFromShort(9));
    EXPECT_EQ(value.AsLong(), 9);
  }
}

struct CodeCase {
  const char* name;
  XiExpr (*argument)();
  const char* expected;
};

class NumberToCharacterTest : public ConvertFunctionTest,
                              public ::testing::WithParamInterface<CodeCase> {};

TEST_P(NumberToCharacterTest, AnswersTheCharacterOfTheLowByte) {
  const XiValue value = RunIntoSet(Function(kNumberToChar, GetParam().argument()),
                                   XiValue::InitFromText("previous"));
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_FALSE(value->IsNull());
  EXPECT_STREQ(value.AsString().GetText(), GetParam().expected);
}

const CodeCase kCodesCases[] = {
    CodeCase{"Letter", [] { return Long(65); }, "A"},
    CodeCase{"LowByteOf321", [] { return Long(321); }, "A"},
    CodeCase{"Zero", [] { return Long(0); }, ""},
    CodeCase{"LowByteZero", [] { return Long(512); }, ""},
    CodeCase{"NegativeCode", [] { return Long(-191); }, "A"},
    CodeCase{"HighByte", [] { return Long(233); }, "\xe9"},
    CodeCase{"Text", [] { return Text("66"); }, "B"},
    CodeCase{"DoesNotBind", [] { return Id("missing"); }, ""},
    CodeCase{"YieldsNoValue", [] { return Failing(); }, ""},
    CodeCase{"Absent", [] { return XiExpr(); }, ""}};

INSTANTIATE_TEST_SUITE_P(
    Codes, NumberToCharacterTest,
    ::testing::ValuesIn(kCodesCases),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return info.param.name; });

TEST_F(ConvertFunctionTest, CharacterCodesRoundTrip) {
  for (int32_t code = 1; code < 256; ++code) {
    const XiValue text = RunInto(Function(kNumberToChar, Long(code)));
    const XiValue number = RunInto(Function(kCharToNumber, Literal(text)));
    EXPECT_EQ(number.AsLong() & 0xff, code);
  }
}

// Every function of the family ----------------------------------------------------------

TEST_F(ConvertFunctionTest, EveryFunctionAsksThePendingInputCheckAndRunsAsAStatement) {
  for (const int32_t id : {kToBoolean, kToDouble, kToLong, kCharToNumber, kNumberToChar}) {
    const XiResAction action = Function(id, Long(65));
    builtintest::CountingScope scope;
    EXPECT_EQ(action->Execute(scope, XiValue()), XiResActionStatus::Normal);
    EXPECT_EQ(scope.asked, 1) << id;
  }
}

TEST_F(ConvertFunctionTest, ACloneKeepsItsResultType) {
  const XiResAction copy = Function(kToDouble, Text("1.5"))->Clone();
  EXPECT_EQ(copy->GetResultTypeCode(), static_cast<int32_t>(XiTypeCode::Double));
  copy->Bind(*root_);
  EXPECT_DOUBLE_EQ(RunInto(copy).AsDouble(), 1.5);
}

TEST_F(ConvertFunctionTest, CallNodesRunTheFunctionsInsideExpressions) {
  ScriptBuilder toLong;
  toLong.Expr(kToLong, Text("12"));
  const XiExpr call = CallNode(toLong);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->GetTypeCode(), XiExprType::LongInt);
  EXPECT_EQ(Evaluate(Binary(XiExprOperator::Add, call, Long(1))).AsLong(), 13);

  ScriptBuilder character;
  character.Expr(kNumberToChar, Long(66));
  const XiExpr characterCall = CallNode(character);
  ASSERT_TRUE(characterCall);
  EXPECT_STREQ(Evaluate(Binary(XiExprOperator::Add, Text("A"), characterCall)).AsString().GetText(),
               "AB");
}

} // namespace
