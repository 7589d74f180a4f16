#include "reports/engine/XiRwTokenList.h"

#include "core/XiDateTime.h"
#include "core/XiVariable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprIdentifier.h"

#include <gtest/gtest.h>

#include <string>

namespace XiRwTokenListTest {

XiRwExpr Constant(const XiValue& value) {
  XiRwExpr out;
  return XiRwExpr::MakeValue(out, value, 0);
}

XiRwExpr NullOf(XiTypeCode code) { return Constant(XiValue::InitOfType(XiValueTypeImp::InitOfCode(code))); }

//! A column over a variable of its own: not constant, changes with the variable.
XiRwExpr Column(const XiVariable& variable) {
  XiRwExpr out;
  return XiRwExpr::MakeColumn(out, XiDbColumn(new XiDbColumnImp(variable)), XiString("Orders"), 1);
}

std::string TextOf(const XiRwExpr& expression, const char* format) {
  return XiRwTokenExprImp(expression, XiString(format), 1, nullptr).GetText().GetText();
}

struct AmountCase {
  const char* number;
  const char* words;
};

const AmountCase kAmountCases[] = {
    {"1234567.89", "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven Dollars and 89 Cents"},
    {"1", "One Dollar and 00 Cents"},
    {"0.5", "Zero Dollars and 50 Cents"},
    {"200000", "Two Hundred Thousand Dollars and 00 Cents"},
    {"  24", "Twenty-Four Dollars and 00 Cents"},
    {"19.99", "Nineteen Dollars and 99 Cents"},
    {"1000", "One Thousand Dollars and 00 Cents"},
    {"70", "Seventy Dollars and 00 Cents"},
    {"12abc", "Twelve Dollars and 00 Cents"},
    // The singular follows the rounded amount that is printed.
    {"1.999", "Two Dollars and 00 Cents"},
    {"0.9999999", "One Dollar and 00 Cents"},
    {"0.996", "One Dollar and 00 Cents"},
    {"1.99", "One Dollar and 99 Cents"},
    {"2.5e1", "Twenty-Five Dollars and 00 Cents"},
    {"9999999.99", "Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine Dollars and 99 Cents"},
    {"10000000", ""},
    {"-1", ""},
    {"-0", "Zero Dollars and 00 Cents"},
    {"-0e0", "Zero Dollars and 00 Cents"},
    {"abc", ""},
    {"", ""},
    {"nan", ""},
    {"1e400", ""},
};

class AmountWords : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountWords, SpellsTheAmountWithItsCents) {
  EXPECT_STREQ(XiRwTokenExprImp::AmountInWords(XiString(GetParam().number)).GetText(), GetParam().words)
      << GetParam().number;
}

INSTANTIATE_TEST_SUITE_P(Numbers, AmountWords, ::testing::ValuesIn(kAmountCases));

struct FormatCase {
  const char* name;
  XiValue (*value)();
  const char* format;
  const char* text;
};

const FormatCase kFormatCases[] = {
    {"TextWithoutFormat", [] { return XiValue::InitFromText("abc"); }, "", "abc"},
    {"TextThroughBareTemplate", [] { return XiValue::InitFromText("5551234"); }, "999-9999", "555-1234"},
    {"TextThroughQuotedTemplate", [] { return XiValue::InitFromText("5551234"); }, "\"999-9999\"", "555-1234"},
    {"TextThroughTemplateCall", [] { return XiValue::InitFromText("ab12"); }, "Template(XX-99)", "ab-12"},
    {"EmptyTextSkipsTheTemplate", [] { return XiValue::InitFromText(""); }, "(999)", ""},
    {"TextnumOnTextChangesNothing", [] { return XiValue::InitFromText("12"); }, "textnum", "12"},
    {"NumberWithoutFormat", [] { return XiValue::InitFromLong(42); }, "", "42"},
    {"NumberThroughBarePicture", [] { return XiValue::InitFromDouble(3.14159); }, "99.99", "03.14"},
    {"NumberThroughPictureCall", [] { return XiValue::InitFromDouble(1234.5); }, "Picture(Z,ZZ9.99)", "1,234.50"},
    {"QuotedMaskInPictureCall", [] { return XiValue::InitFromDouble(7); }, "Picture(\"ZZ9\")", "  7"},
    {"NumberInWords", [] { return XiValue::InitFromLong(24); }, "textnum", "Twenty-Four Dollars and 00 Cents"},
    {"NegativeNumberInWords", [] { return XiValue::InitFromLong(-5); }, "textnum", ""},
    {"PictureWithoutParenthesisFormatsNothing", [] { return XiValue::InitFromLong(5); }, "Picture", "5"},
    {"TrueWord", [] { return XiValue::InitFromBool(1); }, "", "True"},
    {"FalseWord", [] { return XiValue::InitFromBool(0); }, "", "False"},
    {"FormatOnBooleanHasNoEffect", [] { return XiValue::InitFromBool(1); }, "99.99", "True"},
    {"NullText", [] { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }, "999", ""},
    {"NullNumberInWords", [] { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Double)); },
     "textnum", ""},
    {"NullNumberUnderPicture", [] { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); },
     "Picture(999)", ""},
    {"NullBoolean", [] { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Boolean)); }, "", ""},
};

class TokenFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TokenFormat, PrintsTheValueUnderTheFormat) {
  EXPECT_EQ(TextOf(Constant(GetParam().value()), GetParam().format), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, TokenFormat, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct DefinitionCase {
  const char* name;
  XiTypeCode expression;
  const char* format;
  bool picture;     //!< a picture definition, else a template
  bool none;        //!< no definition at all
  XiTypeCode type;  //!< the type it is prepared for
};

const DefinitionCase kDefinitionCases[] = {
    {"BareMaskOnLongIsPictureForDouble", XiTypeCode::LongInt, "99.99", true, false, XiTypeCode::Double},
    {"PictureCallOnLongKeepsLong", XiTypeCode::LongInt, "Picture(99.99)", true, false, XiTypeCode::LongInt},
    {"BareMaskOnTextIsTemplateForVarString", XiTypeCode::String, "XX", false, false, XiTypeCode::VarString},
    {"BareMaskOnDateIsTemplateForVarString", XiTypeCode::Date, "DD.MM.YYYY", false, false, XiTypeCode::VarString},
    {"TemplateCallOnNumberKeepsItsType", XiTypeCode::Double, "Template(999)", false, false, XiTypeCode::Double},
    {"BareMaskOnBooleanHasNone", XiTypeCode::Boolean, "99", false, true, XiTypeCode::Open},
    {"TextnumHasNone", XiTypeCode::Double, "textnum", false, true, XiTypeCode::Open},
    {"EmptyFormatHasNone", XiTypeCode::Double, "", false, true, XiTypeCode::Open},
    {"TemplateWithoutParenthesisHasNone", XiTypeCode::String, "Template", false, true, XiTypeCode::Open},
};

class TokenDefinition : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(TokenDefinition, ChoosesTheMaskKindAndItsType) {
  const DefinitionCase& example = GetParam();
  const XiRwTokenExprImp token(NullOf(example.expression), XiString(example.format), 1, nullptr);
  ASSERT_EQ(!token.GetDefinition(), example.none);
  EXPECT_EQ(token.GetDefinitionType(), example.type);
  if (example.none)
    return;
  EXPECT_EQ(token.GetDefinition()->IsKindOf(XiDbValidateDefPictureImp::StaticClassId()), example.picture);
  EXPECT_EQ(token.GetDefinition()->IsKindOf(XiDbValidateDefTemplateImp::StaticClassId()), !example.picture);
}

INSTANTIATE_TEST_SUITE_P(Formats, TokenDefinition, ::testing::ValuesIn(kDefinitionCases),
                         [](const ::testing::TestParamInfo<DefinitionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(XiRwTokenTest, ADomainValueWithoutFormatPrintsThroughTheDomainsValidation) {
  const XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString("Phone"), 7));
  const XiHandle<XiDbValidateDefTemplateImp> mask(new XiDbValidateDefTemplateImp());
  mask->SetText(XiString("999-9999"));
  domain->SetValidation(XiDbValidateDef(mask.Get()));
  XiValue value = XiValue::InitOfType(XiValueType(domain.Get()));
  value->CopyFrom(*XiValue::InitFromText("5551234"));
  EXPECT_EQ(TextOf(Constant(value), ""), "555-1234");
  // A format of the token's own wins over the domain's.
  EXPECT_EQ(TextOf(Constant(value), "XX"), "55");
}

//! A report whose context holds the text variable PhoneMask "999-9999", and a
//! value of a domain whose entry template takes its text from that variable.
class TokenReportMaskTest : public ::testing::Test {
protected:
  TokenReportMaskTest() {
    XiResExprParserImp::InstallAsNameResolver();
    EXPECT_TRUE(environment.context->AddVariable(XiResScriptVariable(
        new XiResScriptVariableImp(XiString("PhoneMask"), XiValue::InitFromText("999-9999")))));
    const XiHandle<XiDbValidateDefTemplateImp> mask(new XiDbValidateDefTemplateImp());
    mask->SetExpression(XiExprIdentifierImp::Make(XiString("PhoneMask")));
    domain->SetValidation(XiDbValidateDef(mask.Get()));
    value->CopyFrom(*XiValue::InitFromText("5551234"));
    XiRwReportLine line;
    report->LineGroup().InsertDetailAfter(line, report->LineGroup().LineAt(0), XiRwReportDetailImp::kBody);
  }
  ~TokenReportMaskTest() override {
    report->EndRun();
    SetNameResolverMaker(nullptr);
  }
  std::string Text() const { return XiRwTokenExprImp(Constant(value), XiString(), 1, report.Get()).GetText().GetText(); }

  rwtest::DatabaseEnvironment environment;
  const XiHandle<XiDbDomainImp> domain{new XiDbDomainImp(XiString("Phone"), 7)};
  XiValue value = XiValue::InitOfType(XiValueType(domain.Get()));
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(TokenReportMaskTest, ADomainsMaskExpressionSeesTheReportsVariables) {
  EXPECT_EQ(Text(), "555-1234");
  // While the report runs, the run's scope sees them too.
  ASSERT_TRUE(report->StartRun(XiRwReportConsumer()));
  EXPECT_EQ(Text(), "555-1234");
}

TEST(XiRwTokenTest, LiteralsAndExpressionsAnswerWhatTheyAre) {
  const XiRwToken literal(new XiRwTokenStringImp(XiString("ab"), 4));
  EXPECT_TRUE(literal->IsLiteral());
  EXPECT_FALSE(literal->GetExpression());
  EXPECT_EQ(literal->GetStart(), 4);
  XiRwToken frozen;
  EXPECT_EQ(literal->Freeze(frozen).Get(), literal.Get());
  const XiRwExpr expression = Constant(XiValue::InitFromLong(3));
  const XiRwToken token(new XiRwTokenExprImp(expression, XiString(), 9, nullptr));
  EXPECT_FALSE(token->IsLiteral());
  EXPECT_EQ(token->GetExpression().Get(), expression.Get());
  EXPECT_EQ(token->GetStart(), 9);
}

TEST(XiRwTokenTest, AnExpressionTokenWithoutExpressionPrintsNothing) {
  EXPECT_EQ(TextOf(XiRwExpr(), "99"), "");
}

TEST(XiRwTokenListTest, AnEmptyListPrintsNothingAndFreezesEmpty) {
  const XiRwTokenList list(new XiRwTokenListImp());
  EXPECT_STREQ(list->GetText().GetText(), "");
  XiRwTokenList frozen;
  EXPECT_EQ(list->Freeze(frozen)->Count(), 0);
}

TEST(XiRwTokenListTest, FreezingJoinsALiteralAndAConstantIntoOneLiteral) {
  const XiVariable variable(new XiVariableImp("Amount", XiValueTypeImp::InitOfCode(XiTypeCode::Double)));
  variable->GetValue().CopyFrom(XiValue::InitFromDouble(12.5));
  const XiRwTokenList list(new XiRwTokenListImp());
  list->Append(XiRwToken(new XiRwTokenStringImp(XiString("Total: "), 0)));
  list->Append(XiRwToken(new XiRwTokenExprImp(Column(variable), XiString("Picture(ZZ9.99)"), 8, nullptr)));
  list->Append(XiRwToken(new XiRwTokenStringImp(XiString(" EUR"), 24)));
  EXPECT_STREQ(list->GetText().GetText(), "Total:  12.50 EUR");
  XiRwTokenList frozen;
  list->Freeze(frozen);
  variable->GetValue().CopyFrom(XiValue::InitFromDouble(99));
  ASSERT_EQ(frozen->Count(), 1);
  EXPECT_TRUE(frozen->At(0)->IsLiteral());
  EXPECT_EQ(frozen->At(0)->GetStart(), 0);
  EXPECT_STREQ(frozen->GetText().GetText(), "Total:  12.50 EUR");
  // The list itself still follows the row.
  EXPECT_STREQ(list->GetText().GetText(), "Total:  99.00 EUR");
}

} // namespace XiRwTokenListTest
