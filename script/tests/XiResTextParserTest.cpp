/*
 * Checks how a text becomes an expression, with its names bound or left as they are. Each parser
 * gets one text, a context and the shared error sink; the tests then look at node kinds and at the
 * codes in the sink. ParseExpressionUnbound keeps names as identifier nodes, while ParseExpression
 * turns them into variable nodes unless a leading name or the lack of a context leaves the result
 * unbound. The scope holds one variable, Amount.
 */
#include "script/XiResTextParser.h"

#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class XiResTextParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprNodeMakers();
    // The string tables outlast a single test, so they are emptied here and again in TearDown.
    ClearStringTables();
    sink = XiErrorGroup(new XiErrorGroupImp(0));
    scope = XiResVariableContext(new XiResVariableContextImp);
    ASSERT_TRUE(scope->AddVariable(XiResScriptVariable(
        new XiResScriptVariableImp(XiString("Amount"), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)))));
  }
  void TearDown() override { ClearStringTables(); }

  // Each call makes a new parser, but they all report into the same sink, so codes add up within a
  // test.
  XiResTextParser Request(const char* text) { return XiResTextParser(sink, XiString(text), XiExprContext(scope.Get())); }

  // The "(none)" makes a missing expression fail a comparison instead of being dereferenced.
  static std::string Text(const XiExpr& expression) {
    return expression ? expression->GetTextInStyle(XiExprStyle::Script).GetText() : "(none)";
  }
  // Codes come in the order of reporting, on which the check of the first code depends.
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (int32_t index = 0; index < sink->EntryCount(); ++index)
      codes.push_back(sink->EntryAt(index)->GetCode());
    return codes;
  }

  XiErrorGroup sink;
  XiResVariableContext scope;
};

TEST_F(XiResTextParserTest, UnboundExpressionKeepsItsNames) {
  const XiExpr expression = Request("Amount * 2").ParseExpressionUnbound();
  ASSERT_TRUE(expression);
  EXPECT_TRUE(expression->GetOperand(0)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
  EXPECT_EQ(Codes(), std::vector<int32_t>());
}

TEST_F(XiResTextParserTest, DefineLinesAreExpanded) {
  const XiExpr expression = Request("#define LIMIT 10\nAmount > LIMIT").ParseExpressionUnbound();
  ASSERT_TRUE(expression);
  EXPECT_EQ(expression->GetOperator(), XiExprOperator::Greater);
  // LIMIT has been replaced by its text before parsing, so the operand is the number itself.
  EXPECT_EQ(Text(expression->GetOperand(1)), "10");
  EXPECT_EQ(Codes(), std::vector<int32_t>());
}

TEST_F(XiResTextParserTest, BindsNamesInTheContext) {
  const XiExpr expression = Request("Amount + 1").ParseExpression(false, XiString(), 0);
  ASSERT_TRUE(expression);
  EXPECT_TRUE(expression->GetOperand(0)->IsKindOf(XiExprVariableImp::StaticClassId()));
  EXPECT_EQ(Codes(), std::vector<int32_t>());
}

TEST_F(XiResTextParserTest, LeadingNameGivesAnUnboundCondition) {
  // The given name becomes the left operand, so "> 5" reads as Amount > 5. It stays an identifier
  // although the scope knows Amount.
  const XiExpr expression = Request("> 5").ParseExpression(false, XiString("Amount"), 0);
  ASSERT_TRUE(expression);
  EXPECT_EQ(expression->GetOperator(), XiExprOperator::Greater);
  EXPECT_TRUE(expression->GetOperand(0)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
  EXPECT_EQ(Text(expression->GetOperand(0)), "Amount");
  EXPECT_EQ(Codes(), std::vector<int32_t>());
}

TEST_F(XiResTextParserTest, UnknownNamesAreReportedByTheBinding) {
  (void)Request("Missing + 1").ParseExpression(false, XiString(), 0);
  EXPECT_TRUE(sink->HasError());
}

TEST_F(XiResTextParserTest, InvalidTextsGiveNothingAndReport) {
  EXPECT_FALSE(Request("(a, b)").ParseExpression(false, XiString(), 0));
  EXPECT_FALSE(Request("").ParseExpressionUnbound());
  (void)Request("a ;").ParseExpressionUnbound();
  // Holds the reports of all three texts; the first comes from "(a, b)", which is no single
  // expression.
  const std::vector<int32_t> codes = Codes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), 101);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 109), codes.end()) << "the illegal ';' is a lexical error";
}

// Binding normalises the expression: constant operators are folded.
TEST_F(XiResTextParserTest, BindingInAContextThatIsNoScopeFoldsConstants) {
  const XiExprContext context(new XiExprContextImp(1));
  const XiExpr expression = XiResTextParser(sink, XiString("1 + 2"), context).ParseExpression(false, XiString(), 0);
  ASSERT_TRUE(expression);
  EXPECT_TRUE(expression->IsConstant());
  // The operands 1 and 2 have become the constant 3, without any scope to search.
  EXPECT_EQ(expression->Evaluate(*context).AsLong(), 3);
}

TEST_F(XiResTextParserTest, WithoutAContextTheExpressionStaysUnbound) {
  const XiExpr expression = XiResTextParser(sink, XiString("x + 2"), XiExprContext()).ParseExpression(false, XiString(), 0);
  ASSERT_TRUE(expression);
  EXPECT_TRUE(expression->GetOperand(0)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
}

} // namespace
