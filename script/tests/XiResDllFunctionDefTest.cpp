// Library functions declared, read and called through their call actions,
// against the test library built with the tests.
#include "script/XiResDllFunctionDef.h"

#include "script/tests/DllTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace xiresdllfunctiondeftest {

namespace {

using namespace dlltest;

//! A number of any type, a Boolean as 0 or 1.
double NumberOf(const XiValue& value) {
  return value->GetTypeCode() == XiTypeCode::Boolean ? (value.AsBool() ? 1 : 0) : value.AsDouble();
}

//! A value of the Numeric type with two decimals.
XiValueType NumericType() {
  const XiValueType type = TypeOfCode(XiTypeCode::Numeric);
  type->SetScale(2);
  return type;
}

XiExpr Number(double number) { return XiExpr::MakeLiteral(XiValue::InitFromDouble(number)); }
XiExpr Short(int16_t number) { return XiExpr::MakeLiteral(XiValue::InitFromShort(number)); }
XiExpr Flag(bool flag) { return XiExpr::MakeLiteral(XiValue::InitFromBool(flag ? 1 : 0)); }

class DllFunctionTest : public DllTest {
protected:
  //! Calls the function with the arguments; the result holder is of the code.
  XiValue CallWith(const XiResDllFunctionDef& function, const std::vector<XiExpr>& arguments,
                   XiTypeCode resultCode) {
    const XiValue result = XiValue::InitNullOfType(TypeOfCode(resultCode), true);
    const XiResAction action = MakeCall(function, arguments);
    EXPECT_TRUE(action);
    if (action) {
      EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    }
    return result;
  }
};

TEST_F(DllFunctionTest, PassesAndReturnsEveryTypeByValue) {
  const struct {
    const char* entry;
    int32_t keyword;
    std::vector<XiExpr> arguments;
    XiTypeCode resultCode;
    double expected;
  } cases[] = {
      {"fx_add_long", kLong, {Long(40), Long(2)}, XiTypeCode::LongInt, 42},
      {"fx_short_twice", kShort, {Short(-300)}, XiTypeCode::ShortInt, -600},
      {"fx_float_half", kFloat, {Number(5)}, XiTypeCode::Float, 2.5},
      {"fx_double_sum", kDouble, {Number(1.25), Number(2.5)}, XiTypeCode::Double, 3.75},
      {"fx_double_sum", kNumeric, {Number(1), Number(2)}, XiTypeCode::Double, 3},
      {"fx_bool_not", kBoolean, {Flag(false)}, XiTypeCode::Boolean, 1},
  };
  for (const auto& entry : cases) {
    std::vector<Declared> arguments;
    const char* names[] = {"a", "b"};
    for (size_t index = 0; index < entry.arguments.size(); ++index)
      arguments.push_back({names[index], entry.keyword});
    const Declared result{"", entry.keyword};
    const XiResDllFunctionDef function = DeclareOne(entry.entry, arguments, &result);
    ASSERT_TRUE(function) << entry.entry;
    const XiValue value = CallWith(function, entry.arguments, entry.resultCode);
    EXPECT_FALSE(value->IsNull()) << entry.entry;
    EXPECT_DOUBLE_EQ(NumberOf(value), entry.expected) << entry.entry << " " << entry.keyword;
  }
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(DllFunctionTest, NumericResultArrivesAsDouble) {
  const Declared result{"", kNumeric};
  const XiResDllFunctionDef function = DeclareOne("fx_double_sum", {{"a", kNumeric}, {"b", kNumeric}}, &result);
  EXPECT_EQ(function->GetResultType()->GetTypeCode(), XiTypeCode::Numeric);
  // The argument variables are Numeric without decimals; a holder with two
  // decimals takes the Double result converted.
  const XiValue holder = XiValue::InitNullOfType(NumericType(), true);
  (void)MakeCall(function, {Number(1), Number(2)})->Execute(*root_, holder);
  EXPECT_DOUBLE_EQ(holder.AsDouble(), 3);
}

TEST_F(DllFunctionTest, ByReferenceArgumentsComeBackChanged) {
  const struct {
    const char* entry;
    int32_t keyword;
    XiValueType type;
    XiValue start;
    double expected;
  } cases[] = {
      {"fx_set_long", kLong, TypeOfCode(XiTypeCode::LongInt), XiValue::InitFromLong(20), 41},
      {"fx_set_short", kShort, TypeOfCode(XiTypeCode::ShortInt), XiValue::InitFromShort(-5), -9},
      {"fx_set_float", kFloat, TypeOfCode(XiTypeCode::Float), XiValue::InitFromDouble(1.5), 3.5},
      {"fx_set_double", kDouble, TypeOfCode(XiTypeCode::Double), XiValue::InitFromDouble(1.0), 2.25},
      {"fx_set_double", kNumeric, NumericType(), XiValue::InitFromDouble(1.5), 3.25},
      {"fx_set_bool", kBoolean, TypeOfCode(XiTypeCode::Boolean), XiValue::InitFromBool(0), 1},
  };
  int32_t count = 0;
  for (const auto& entry : cases) {
    const std::string name = "v" + std::to_string(++count);
    Variable(name.c_str(), entry.type, entry.start);
    const XiResDllFunctionDef function = DeclareOne(entry.entry, {{"p", entry.keyword, true}});
    ASSERT_TRUE(function) << entry.entry;
    EXPECT_FALSE(function->GetResultType());
    (void)MakeCall(function, {Id(name.c_str())})->Execute(*root_, XiValue());
    EXPECT_EQ(LastBindMessage(), 0) << entry.entry;
    EXPECT_DOUBLE_EQ(NumberOf(ValueOfVariable(name.c_str())), entry.expected) << entry.entry;
  }
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(DllFunctionTest, MixedArgumentsKeepTheirOrder) {
  const Declared result{"", kLong};
  const XiResDllFunctionDef function =
      DeclareOne("fx_mixed", {{"a", kLong}, {"b", kDouble}, {"text", kText, true}}, &result);
  Variable("s", XiTypeCode::VarString, XiValue::InitFromText("abc"));
  EXPECT_EQ(CallWith(function, {Long(5), Number(2.9), Id("s")}, XiTypeCode::LongInt).AsLong(), 10);
}

TEST_F(DllFunctionTest, ManyArgumentsEachReachTheirPlace) {
  // More arguments than a call holds on the stack; a ShortInt actual and a
  // Double variable convert into their LongInt arguments, the LongInt
  // variable's number goes as it stands, and a second call passes its own.
  const Declared result{"", kLong};
  std::vector<Declared> arguments;
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (const char* name : names)
    arguments.push_back({name, kLong});
  const XiResDllFunctionDef function = DeclareOne("fx_weighted_six", arguments, &result);
  ASSERT_TRUE(function);
  Variable("n", XiTypeCode::LongInt, XiValue::InitFromLong(5));
  Variable("x", XiTypeCode::Double, XiValue::InitFromDouble(4));
  EXPECT_EQ(CallWith(function, {Long(1), Long(2), Short(3), Id("x"), Id("n"), Long(6)}, XiTypeCode::LongInt).AsLong(),
            91);
  EXPECT_EQ(CallWith(function, {Long(6), Long(5), Long(4), Long(3), Long(2), Id("n")}, XiTypeCode::LongInt).AsLong(),
            80);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(DllFunctionTest, LongIntResultConvertsIntoAHolderOfAnotherType) {
  const Declared result{"", kLong};
  const XiResDllFunctionDef function = DeclareOne("fx_add_long", {{"a", kLong}, {"b", kLong}}, &result);
  ASSERT_TRUE(function);
  const XiValue holder = CallWith(function, {Long(40), Long(2)}, XiTypeCode::Double);
  EXPECT_EQ(holder->GetTypeCode(), XiTypeCode::Double);
  EXPECT_FALSE(holder->IsNull());
  EXPECT_DOUBLE_EQ(holder.AsDouble(), 42);
}

TEST_F(DllFunctionTest, ArgumentNotGivenIsNullAtTheCall) {
  const Declared result{"", kLong};
  const XiResDllFunctionDef function =
      DeclareOne("fx_mixed", {{"a", kLong}, {"b", kDouble}, {"text", kText, true}}, &result);
  Variable("s", XiTypeCode::VarString, XiValue::InitFromText("abc"));
  EXPECT_EQ(CallWith(function, {Long(5), XiExpr(), Id("s")}, XiTypeCode::LongInt).AsLong(), 8);
  const XiResVariable second = function->GetLocalScope()->GetVariableAt(1);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->GetValue()->IsNull());
}

TEST_F(DllFunctionTest, TextBufferTakesWhatTheCalleeWrites) {
  const XiResDllFunctionDef fill = DeclareOne("fx_fill", {{"buffer", kText, true}, {"count", kLong}});
  Variable("s", XiTypeCode::VarString, XiValue::InitFromText("abc"));
  (void)MakeCall(fill, {Id("s"), Long(2)})->Execute(*root_, XiValue());
  EXPECT_STREQ(ValueOfVariable("s").AsString().GetText(), "xx");

  const Declared result{"", kLong};
  const XiResDllFunctionDef length = DeclareOne("fx_text_length", {{"text", kText, true}}, &result);
  EXPECT_EQ(CallWith(length, {Id("s")}, XiTypeCode::LongInt).AsLong(), 2);
}

TEST_F(DllFunctionTest, TextBufferOffersTheDeclaredRoom) {
  // The variable's text is shorter than what the callee writes: the buffer
  // has the declared room, so the write stays inside it.
  const XiResDllFunctionDef fill = DeclareOne("fx_fill", {{"buffer", kText, true, 10}, {"count", kLong}});
  Variable("s", XiTypeCode::VarString, XiValue::InitFromText("abc"));
  (void)MakeCall(fill, {Id("s"), Long(10)})->Execute(*root_, XiValue());
  EXPECT_STREQ(ValueOfVariable("s").AsString().GetText(), "xxxxxxxxxx");
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(DllFunctionTest, FixedLengthTextOffersItsLength) {
  const XiResDllFunctionDef fill = DeclareOne("fx_fill", {{"buffer", kText, true}, {"count", kLong}});
  Variable("s", XiValueTypeImp::InitNamedString("", 6), XiValue::InitFromText("ab"));
  (void)MakeCall(fill, {Id("s"), Long(6)})->Execute(*root_, XiValue());
  EXPECT_STREQ(ValueOfVariable("s").AsString().GetText(), "xxxxxx");
}

TEST_F(DllFunctionTest, TextDeclaredByValueGoesByReference) {
  const XiResDllFunctionDef fill = DeclareOne("fx_fill", {{"buffer", kText}, {"count", kLong}});
  EXPECT_EQ(Numbers(ReadErrors()), std::vector<int32_t>{725});
  ASSERT_TRUE(fill);
  EXPECT_TRUE(fill->GetArgumentDecAt(0)->IsByReference());
  Variable("s", XiTypeCode::VarString, XiValue::InitFromText("abcd"));
  (void)MakeCall(fill, {Id("s"), Long(1)})->Execute(*root_, XiValue());
  EXPECT_STREQ(ValueOfVariable("s").AsString().GetText(), "x");
}

TEST_F(DllFunctionTest, TextResultsAreCopied) {
  const Declared result{"", kText, true};
  const XiResDllFunctionDef greeting = DeclareOne("fx_greeting", {}, &result);
  EXPECT_STREQ(CallWith(greeting, {}, XiTypeCode::VarString).AsString().GetText(), "hello");
  const XiResDllFunctionDef none = DeclareOne("fx_no_text", {}, &result);
  const XiValue empty = CallWith(none, {}, XiTypeCode::VarString);
  EXPECT_FALSE(empty->IsNull());
  EXPECT_STREQ(empty.AsString().GetText(), "");
  EXPECT_TRUE(ReadErrors().empty());

  const Declared byValue{"", kText};
  (void)DeclareOne("fx_greeting", {}, &byValue);
  EXPECT_EQ(Numbers(ReadErrors()), std::vector<int32_t>{726});
}

TEST_F(DllFunctionTest, UnsupportedResultIsAcceptedSilentlyAndTheFunctionNeverCalled) {
  const Declared results[] = {{"", kDate}, {"", kDateTime}, {"", kNoKeyword}};
  for (const Declared& result : results) {
    const XiResDllFunctionDef touch = DeclareOne("fx_touch", {}, &result);
    ASSERT_TRUE(touch);
    EXPECT_FALSE(touch->GetResultType());
    const int32_t before = LibraryCalls();
    const XiValue holder = XiValue::InitFromLong(7);
    EXPECT_EQ(MakeCall(touch, {})->Execute(*root_, holder), XiResActionStatus::Normal);
    // Called as anything but what it was declared, the entry could break the process.
    EXPECT_EQ(LibraryCalls(), before) << result.keyword;
    EXPECT_EQ(holder.AsLong(), 7); // the call gives no value
  }
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(DllFunctionTest, UnsupportedResultStillLoadsTheLibraryAtTheCall) {
  const Declared result{"", kDate};
  DllScript script;
  script.Library("/nonexistent/dir/nolibrary").Function("Nothing", "fx_touch", {}, &result).End();
  Declare(script);
  const XiResDllFunctionDef function = Function("Nothing");
  ASSERT_TRUE(function);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(MakeCall(function, {})->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{kDllLoadErrorCode, "705 /nonexistent/dir/nolibrary"},
                                                 {kScriptReadErrorCode, "704 Nothing"}}));
}

TEST_F(DllFunctionTest, ArgumentWithoutSupportedTypeIsNotPassed) {
  const Declared result{"", kLong};
  const XiResDllFunctionDef add =
      DeclareOne("fx_add_long", {{"a", kLong}, {"when", kDate}, {"b", kLong}}, &result);
  EXPECT_EQ(Numbers(ReadErrors()), std::vector<int32_t>{703});
  EXPECT_EQ(add->GetArgumentCount(), 3);
  EXPECT_EQ(CallWith(add, {Long(1), Long(100), Long(2)}, XiTypeCode::LongInt).AsLong(), 3);
}

TEST_F(DllFunctionTest, BadArgumentDeclarationsAreReported) {
  const XiResDllFunctionDef function =
      DeclareOne("fx_touch", {{"a", kLong}, {"A", kLong}, {nullptr, kLong}});
  ASSERT_TRUE(function);
  EXPECT_EQ(Numbers(ReadErrors()), (std::vector<int32_t>{660, 702}));
  // The repeated name is dropped; the nameless one stays a parameter.
  EXPECT_EQ(function->GetArgumentCount(), 2);
  EXPECT_EQ(function->ArgumentDecCount(), 2);
  EXPECT_EQ(function->GetLocalScope()->GetVariableCount(), 2);
}

TEST_F(DllFunctionTest, MissingLibraryReportsOnceThenTheEntryEachTime) {
  DllScript script;
  script.Library("/nonexistent/dir/nolibrary").Function("Nothing", "fx_touch", {}).End();
  Declare(script);
  const XiResDllFunctionDef function = Function("Nothing");
  ASSERT_TRUE(function);
  const XiResAction call = MakeCall(function, {});
  EXPECT_EQ(call->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(call->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{kDllLoadErrorCode, "705 /nonexistent/dir/nolibrary"},
                                                 {kScriptReadErrorCode, "704 Nothing"},
                                                 {kScriptReadErrorCode, "704 Nothing"}}));
  EXPECT_TRUE(function->GetLibrary()->WasTried());
  EXPECT_FALSE(function->GetLibrary()->IsLoaded());
}

TEST_F(DllFunctionTest, MissingEntryIsReportedAtEveryCallAndLeavesTheResult) {
  const Declared result{"", kLong};
  const XiResDllFunctionDef function = DeclareOne("fx_absent", {{"a", kLong}}, &result);
  const XiValue holder = XiValue::InitFromLong(7);
  const XiResAction call = MakeCall(function, {Long(1)});
  (void)call->Execute(*root_, holder);
  (void)call->Execute(*root_, holder);
  EXPECT_EQ(Numbers(ActionErrors()), (std::vector<int32_t>{704, 704}));
  EXPECT_EQ(holder.AsLong(), 7);
  EXPECT_TRUE(function->GetLibrary()->IsLoaded());
  EXPECT_FALSE(function->IsEntryResolved());
}

TEST_F(DllFunctionTest, LibraryIsFoundByItsShortName) {
  // "dir/libname.so" declared as "dir/name".
  const std::string& path = FixturePath();
  const std::string::size_type slash = path.rfind('/');
  const std::string file = path.substr(slash + 1);
  const std::string stem = path.substr(0, slash + 1) + file.substr(3, file.size() - 6);
  const Declared result{"", kLong};
  DllScript script;
  script.Library(stem).Function("Add", "fx_add_long", {{"a", kLong}, {"b", kLong}}, &result).End();
  Declare(script);
  EXPECT_EQ(CallWith(Function("Add"), {Long(1), Long(2)}, XiTypeCode::LongInt).AsLong(), 3);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(DllFunctionTest, NamesAndTheStandardCallFlag) {
  const Declared result{"", kLong};
  DllScript script;
  script.Library(UniqueFixturePath())
      .Function(nullptr, "fx_add_long", {{"a", kLong}, {"b", kLong}}, &result, true)
      .Function("Increment", "fx_increment", {{"a", kLong}}, &result)
      .End();
  Declare(script);
  EXPECT_TRUE(ReadErrors().empty());
  // Without a script name the entry name is the name scripts call.
  const XiResDllFunctionDef add = Function("FX_ADD_LONG");
  ASSERT_TRUE(add);
  EXPECT_STREQ(add->GetCallSchema()->GetName().GetText(), "fx_add_long");
  EXPECT_TRUE(add->IsStandardCall()); // read and kept; the call ignores it
  EXPECT_EQ(CallWith(add, {Long(3), Long(4)}, XiTypeCode::LongInt).AsLong(), 7);
  const XiResDllFunctionDef increment = Function("Increment");
  ASSERT_TRUE(increment);
  EXPECT_STREQ(increment->GetEntryName().GetText(), "fx_increment");
  EXPECT_FALSE(Function("fx_increment"));
}

TEST_F(DllFunctionTest, CopiesStartUnresolvedAndOutliveTheOriginal) {
  const Declared result{"", kLong};
  XiResVariableContext scope(new XiResVariableContextImp());
  DllScript script;
  script.Library(UniqueFixturePath()).Function("Add", "fx_add_long", {{"a", kLong}, {"b", kLong}}, &result).End();
  Declare(script, scope);
  const XiResDllFunctionDef original = Function("Add", scope);
  ASSERT_TRUE(original);
  EXPECT_EQ(CallWith(original, {Long(1), Long(1)}, XiTypeCode::LongInt).AsLong(), 2);
  EXPECT_TRUE(original->IsEntryResolved());

  const XiResVariableContext copy = XiResVariableContext::Cast(scope->Clone());
  const XiResDllFunctionDef copied = Function("Add", copy);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.Get(), original.Get());
  EXPECT_FALSE(copied->IsEntryResolved());
  const XiResScriptDllDeclaration declaration = XiResScriptDllDeclaration::Cast(copy->GetDllDeclarationAt(0));
  ASSERT_TRUE(declaration);
  EXPECT_FALSE(declaration->GetLibrary()->WasTried());
  EXPECT_EQ(copied->GetLibrary().Get(), original->GetLibrary().Get());

  scope = XiResVariableContext(); // the original declaration goes
  EXPECT_EQ(CallWith(copied, {Long(2), Long(3)}, XiTypeCode::LongInt).AsLong(), 5);
}

} // namespace

}  // namespace xiresdllfunctiondeftest
