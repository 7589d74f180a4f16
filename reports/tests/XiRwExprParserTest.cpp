/*
 * Checks that report expressions parse to the right node, value or error message. Parse builds a
 * node from the text, the report and the number of a line, and Describe reduces the node to one
 * string that a table can hold. The first fixture gives the parser variables to find and a report
 * with one query, since the line number decides whether last and substrings are allowed. The
 * second starts a run over a row object and answers name lookups itself, to show when a dotted
 * name becomes a query's column and when a variable.
 */
#include "reports/engine/XiRwExprParser.h"

#include "database/model/XiDbRow.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprAggregate.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprOperator.h"
#include "reports/engine/XiRwExprRunState.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace XiRwExprParserTest {

//! "type:value" of a node that parses, "error@position:message" of one that does not.
std::string Describe(const XiRwExpr& node) {
  if (!node)
    return "empty";
  // Sorted out first, so that only nodes that parsed are evaluated.
  if (node->IsKindOf(XiRwExprErrorImp::StaticClassId())) {
    XiString message;
    return "error@" + std::to_string(node->GetPosition()) + ":" + node->GetErrorText(message).GetText();
  }
  XiValue value;
  node->Evaluate(value, 0);
  std::string shown = !value ? "none" : value->IsNull() ? "null" : value.AsString().GetText();
  const int32_t code = node->GetTypeCode();
  // Only nodes that report Double are shortened with %g. A conditional without an else part
  // reports type 0, so "b ? 1" shows the value's own text, 1.000000.
  if (value && !value->IsNull() && (code == static_cast<int32_t>(XiTypeCode::Double))) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", value.AsDouble());
    shown = number;
  }
  return std::to_string(node->GetTypeCode()) + ":" + shown;
}

//! Variables of the report's context: a FALSE, b and c TRUE, n 4, s "hello",
//! d the date 2026-04-10, t the time 12:30. The report: Report Start, the query-open line Q
//! (line 1), a detail line, Q's close line, a detail line, Report End.
class ParserFixture : public ::testing::Test {
protected:
  // Puts the node makers and the name resolver in place before any text is parsed, then fills the
  // context and builds the report's lines.
  ParserFixture() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    Add("a", XiValue::InitFromBool(0));
    Add("b", XiValue::InitFromBool(1));
    Add("c", XiValue::InitFromBool(1));
    Add("n", XiValue::InitFromLong(4));
    Add("s", XiValue::InitFromString(XiString("hello")));
    Add("d", XiValue::InitFromDateTime(Date(2026, 4, 10)));
    Add("t", XiValue::InitFromDateTime(XiDateTime::InitFromParts(0, 0, 0, 12, 30, 0, 0)));
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine open(new XiRwReportQueryOpenImp(&group));
    // A new report already has its start line at index 0 and its end line, so index 1 falls
    // between them.
    group.InsertAt(open, 1);
    static_cast<XiRwReportQueryOpenImp&>(*open).SetQueryName(XiString("Q"));
    XiRwReportLine line;
    // Each insertion goes after the line made before it. The result is 1 open, 2 detail, 3 close,
    // 4 detail, and the tests for last rely on these numbers.
    group.InsertDetailAfter(line, *group.LineSlotAt(1), XiRwReportDetailImp::kBody);
    group.InsertQueryCloseAfter(line, *group.LineSlotAt(2));
    group.InsertDetailAfter(line, *group.LineSlotAt(3), XiRwReportDetailImp::kBody);
  }

  static XiDateTime Date(int32_t year, int32_t month, int32_t day) {
    return XiDateTime::InitFromParts(year, month, day, -1, -1, -1, -1);
  }
  void Add(const char* name, const XiValue& value) {
    const XiResScriptVariable variable(new XiResScriptVariableImp(XiString(name), value));
    EXPECT_TRUE(environment.context->AddVariable(variable));
  }
  //! The text parsed for the line (a detail line by default).
  XiRwExpr Parse(const char* text, uint16_t line = 2) {
    return XiRwExpr::Parse(XiString(text), report.Get(), XiRwReportConsumer(), line);
  }
  std::string Parsed(const char* text, uint16_t line = 2) { return Describe(Parse(text, line)); }

  rwtest::RegionalPin regional;
  rwtest::DatabaseEnvironment environment;
  // Declared after the environment, hence destroyed before it.
  XiRwReport report{new XiRwReportImp()};
};

// Some results in the table are easy to misread. && and || rank equally and group from the left,
// so "c || b && a" is (c || b) && a, which is FALSE. A condition that contains an operator needs
// brackets: "a && b ? c : b" fails at the question mark, while "(a && b) ? 1 : 2" gives 2. Five
// nested brackets are accepted and the sixth is refused at its own start, 5.
struct ParseCase {
  const char* text;
  // An error position is often the start of the token at hand, which lies before its blanks: "1 2"
  // fails at 1, not 2.
  const char* result;
};

// Type codes: 1 VarString, 3 LongInt, 5 Double, 6 Boolean, 8 Date, 9 Time.
const ParseCase kParseCases[] = {
    // Precedence and association.
    {"1 + 2 * 3", "5:7"},
    {"(1 + 2) * 3", "5:9"},
    {"1 - 2 - 3", "5:-4"},
    {"12 / 4 / 3", "5:1"},
    {"--1", "5:1"},
    {"-2 * 3", "5:-6"},
    {"!b && a", "6:FALSE"},
    {"a && b || c", "6:TRUE"},
    {"c || b && a", "6:FALSE"},
    {"b ? 1 : a ? 2 : 3", "5:1"},
    {"a ? 1 : a ? 2 : 3", "5:3"},
    {"b ? 1", "0:1.000000"},
    {"n * 2 + 1", "5:9"},
    {"1 < 2 = TRUE", "6:TRUE"},
    {"s LIKE \"h*\"", "6:TRUE"},
    // Literals and keywords.
    {"1.25", "5:1.25"},
    {"\"x y\"", "0:x y"},
    {"TRUE", "6:TRUE"},
    {"false", "6:FALSE"},
    {"NULL", "3:null"},
    {"10/4", "8:10/04/2026 00:00:00"},
    {"12:30", "9:00/00/0000 12:30:00"},
    // Conditionals and times.
    {"b ? 1:30", "error@8:Conditional expression/time ambiguity"},
    {"b ? 1 :30", "5:1"},
    {"b ? 1 : 30", "5:1"},
    {"a && b ? c : b", "error@6:Expression syntax"},
    {"(a && b ? 1 : 2)", "error@7:Expected closing )"},
    {"(a && b) ? 1 : 2", "5:2"},
    // Substrings.
    {"s[2, 4]", "1:llo"},
    {"s[2, 4] + \"x\"", "error@7:Expression syntax"},
    {"(s[2, 4]) + \"x\"", "1:llox"},
    {"s[1]", "error@3:Substring operation requires a start position, end position, and closing square bracket."},
    {"s[1, 2", "error@6:Substring operation requires a start position, end position, and closing square bracket."},
    // Depth.
    {"(((((1)))))", "5:1"},
    {"((((((1))))))", "error@5:Expression too complex"},
    // Syntax errors at their positions.
    {"", "error@0:Malformed expression"},
    {"   ", "error@0:Malformed expression"},
    {"1 2", "error@1:Expression syntax"},
    {"(1", "error@2:Expected closing )"},
    {"+1", "error@0:Malformed expression"},
    {"1 +", "error@3:Malformed expression"},
    {")", "error@0:Malformed expression"},
    {"1 + 12abc", "error@3:Malformed number"},
    {"1 + \"open", "error@3:String missing end quote"},
    {"1 ; 2", "error@1:Unknown symbol"},
    {"25:00 + 1", "error@0:Malformed time"},
    {"\"x\" && TRUE && TRUE", "error@11:Invalid type for operation"},
    {"1 :", "error@1:Expression syntax"},
    // Text literals compared with dates.
    {"d = \"10/04/2026\"", "6:TRUE"},
    {"\"10/04/2026\" = d", "6:TRUE"},
    {"d < \"11/4\"", "6:TRUE"},
    {"d = \"10/13/2026\"", "error@16:Malformed date/time"},
    {"t = \"12:30\"", "6:TRUE"},
    {"\"12:31\" > t", "6:TRUE"},
    {"t = \"25:00\"", "error@11:Malformed date/time"},
    {"s = \"10/13/2026\"", "6:FALSE"},
    // Names.
    {"zz", "error@2:Unknown variable: zz.  Expected ( or ."},
    {"zz + 1", "error@2:Unknown variable: zz.  Expected ( or ."},
    {"n.5", "error@2:Expected column name"},
    {"n.y.5", "error@4:Undefined query: n"},
    {"n.y", "error@3:Unknown variable: n.y"},
    {"n#y", "error@3:Unknown variable: n.y"},
    {"n.y.z", "error@4:Unknown variable: n.y.z"},
    // Functions.
    {"sum(n)", "error@5:Unknown function"},
    {"sum(zz)", "error@6:Unknown variable: zz.  Expected ( or ."},
    {"min(n, 1)", "error@5:Expected closing )"},
    {"total(min(n))", "error@12:Total cannot contain functions."},
    {"Average(count(n))", "error@16:Average cannot contain functions."},
    {"filter(Q, x)", "error@8:Filter expression not recognized."},
    {"filter(\"Q\")", "error@10:Filter expression not recognized."},
    {"Filter(Orders)", "error@13:Filter query 'Orders' not found."},
    {"last(Orders)", "error@11:Last query 'Orders' not found."},
    {"last()", "error@6:Last expression not recognized."},
};

// Substring positions count from 0 and include both ends, so s[2, 4] of "hello" is "llo". A text
// literal is read as a date or time only when the other side is one: "10/13/2026" is malformed
// against d, having no month 13, but is a plain unequal text against s.
class ParserCaseTest : public ParserFixture, public ::testing::WithParamInterface<ParseCase> {};

// Among the function cases, "sum(zz)" reports the unknown variable and not the unknown function,
// so the argument is parsed before the name is judged. In "b ? 1:30" the lexer takes 1:30 as a
// time and no colon is left for the else part; a blank before the colon avoids that.
TEST_P(ParserCaseTest, ParsesToItsValueOrError) {
  EXPECT_EQ(Parsed(GetParam().text), GetParam().result) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParserCaseTest, ::testing::ValuesIn(kParseCases));

// The position is 1, not 0: the node is made once the parser has looked at the token after the
// name, and that token starts where n ends.
TEST_F(ParserFixture, ALoneNameIsAVariableOfTheReportsContext) {
  const XiRwExpr node = Parse("n  ");
  ASSERT_TRUE(node->IsKindOf(XiRwExprVariableImp::StaticClassId())) << Describe(node);
  EXPECT_EQ(node->GetPosition(), 1);
  EXPECT_EQ(Describe(node), "3:4");
}

// The sum is made after its right side has been read, when the current token is the end, so its
// position is 5 in "n + n ". A plain number keeps the start of its own token, 0, blank included.
TEST_F(ParserFixture, NodesTakeTheTokenStartOfTheirMaking) {
  EXPECT_EQ(Parse(" 12")->GetPosition(), 0);
  EXPECT_EQ(Parse("n + n ")->GetPosition(), 5);
  EXPECT_EQ(Parse("s[1, 2]")->GetPosition(), 0);
}

// Min and Count accept another aggregate inside them, whereas the table shows Total and Average
// refusing one. Function names are read in any case.
TEST_F(ParserFixture, AggregatesTakeAnyArgumentAndNest) {
  EXPECT_TRUE(Parse("MIN(total(n))")->IsKindOf(XiRwExprIncrementalImp::StaticClassId()));
  EXPECT_TRUE(Parse("count(max(n))")->IsKindOf(XiRwExprIncrementalImp::StaticClassId()));
  EXPECT_TRUE(Parse("average(n * 2)")->IsKindOf(XiRwExprIncrementalImp::StaticClassId()));
}

// The name must match a query of the report and stand without quotes; the table shows that a
// quoted "Q" is not recognized. Blanks inside the brackets do not matter.
TEST_F(ParserFixture, FilterNamesAQueryOfTheReport) {
  EXPECT_TRUE(Parse("filter(Q)")->IsKindOf(XiRwExprFilterStringImp::StaticClassId()));
  EXPECT_TRUE(Parse("FILTER( Q )")->IsKindOf(XiRwExprFilterStringImp::StaticClassId()));
}

TEST_F(ParserFixture, LastMayOnlyStandInsideItsQuery) {
  const std::string outside =
      "error@6:Last function may only be called between the query's OpenQuery and matching CloseQuery lines.";
  EXPECT_EQ(Parsed("last(Q)", 0), outside);
  EXPECT_EQ(Parsed("last(Q)", 4), outside);
  for (uint16_t line = 1; line <= 3; ++line)
    EXPECT_TRUE(Parse("last(Q)", line)->IsKindOf(XiRwExprLastImp::StaticClassId())) << line;
}

TEST_F(ParserFixture, LastWithoutACloseLineReachesTheEnd) {
  XiRwReportLineGroupImp& group = report->LineGroup();
  // Held in a handle of its own, so the line outlives its removal from the group.
  const XiRwReportLine close = group.LineAt(3);
  group.RemoveLine(close);
  // With the close line gone, index 3 is the detail line that used to follow it. It now counts as
  // inside the query, because nothing ends the query before the report does.
  EXPECT_TRUE(Parse("last(Q)", 3)->IsKindOf(XiRwExprLastImp::StaticClassId()));
}

TEST_F(ParserFixture, QueryFiltersRefuseSubstrings) {
  EXPECT_EQ(Parsed("s[1, 2]", 1), "error@1:Substring operator not allowed in filter expressions.");
  EXPECT_EQ(Parsed("s[1, 2]", 2), "1:el");
}

// None of these words is a variable of the context, and their case does not matter.
TEST_F(ParserFixture, RunStateWordsAreTheirNodes) {
  for (const char* word : {"page", "DATE", "Time"})
    EXPECT_TRUE(Parse(word)->IsKindOf(XiRwExprConsumerImp::StaticClassId())) << word;
}

TEST_F(ParserFixture, ATextTooLongForItsPositionsIsRefused) {
  // The longest text allowed: blanks up to the limit, with the last one replaced by a digit.
  std::string text(kRwMaxExpressionLength, ' ');
  text.back() = '1';
  EXPECT_EQ(Parsed(text.c_str()), "5:1");
  // One character too many. Within the limit "1+" would be a malformed expression, so an error of
  // length at 0 shows that the length is checked before anything is parsed.
  text += "+";
  EXPECT_EQ(Parsed(text.c_str()), "error@0:Expression too long");
}

// A null report is allowed: arithmetic works as usual, and names or queries that would need a
// report give their ordinary errors.
TEST_F(ParserFixture, ParsesWithoutAReport) {
  EXPECT_EQ(Describe(XiRwExpr::Parse(XiString("1 + 1"), nullptr, XiRwReportConsumer(), 0)), "5:2");
  EXPECT_EQ(Describe(XiRwExpr::Parse(XiString("x.y"), nullptr, XiRwReportConsumer(), 0)),
            "error@3:Unknown variable: x.y");
  EXPECT_EQ(Describe(XiRwExpr::Parse(XiString("last(Q)"), nullptr, XiRwReportConsumer(), 0)),
            "error@6:Last query 'Q' not found.");
}

//! A browser context's answer for the name "T.Total": the column of the row,
//! owned by the access row's master "Master".
class BrowserEnvironment : public rwtest::DatabaseEnvironment {
public:
  XiDbColumn ResolveFieldPath(XiExprContextImp&, const XiString& fullName, const XiString& lookupName,
                              XiString& queryName) override {
    // Noted before the name is compared, so a test can see the question even when the answer is no
    // column.
    asked = std::string(fullName.GetText()) + "/" + lookupName.GetText();
    if (!(fullName == XiString("T.Total")))
      return XiDbColumn();
    // The query's name goes back beside the column, and the node reports it later through
    // CollectQueryNames.
    queryName = XiString("Master");
    return row->GetColumn(0);
  }
  XiDbRow row{new XiDbRowImp()};
  std::string asked;
};

//! A report of one detail line whose run has started: the line's name
//! context holds T, an object of the row with the columns Total and Count.
class DottedNameTest : public ::testing::Test {
protected:
  // The row gets its columns and values first, then T is bound to its object, and the run starts
  // last, when the context and the detail line are ready.
  DottedNameTest() {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install();
    XiResExprParserImp::InstallAsNameResolver();
    for (const char* name : {"Total", "Count"}) {
      const XiDbColumnInfo info(new XiDbColumnInfoImp(XiString(name), XiString(), true, XiValue(), XiString()));
      EXPECT_TRUE(environment.row->AddColumn(XiString(name), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true,
                                             info));
    }
    // Writes into the value that the row's column already holds: Total is 41 and Count is 3.
    environment.row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(41));
    environment.row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(3));
    EXPECT_TRUE(environment.context->AddVariable(
        XiResScriptVariable(new XiResScriptVariableImp(XiString("T"), environment.row->GetRowObject()))));
    XiRwReportLine line;
    report->LineGroup().InsertDetailAfter(line, report->LineGroup().LineAt(0), XiRwReportDetailImp::kBody);
    EXPECT_TRUE(report->StartRun(XiRwReportConsumer()));
  }
  // The run ends while the report and the environment still exist, since members are destroyed
  // after this body. The hooks are shared by the whole process, so the saved table is put back for
  // later tests.
  ~DottedNameTest() override {
    report->EndRun();
    XiResScriptHooks::Installed() = savedHooks_;
  }
  XiRwExpr Parse(const char* text) { return XiRwExpr::Parse(XiString(text), report.Get(), XiRwReportConsumer(), 1); }

  // Declared first, so the copy is taken before the constructor body installs its own hooks.
  const XiResScriptHooks::Table savedHooks_ = XiResScriptHooks::Installed();
  BrowserEnvironment environment;
  XiRwReport report{new XiRwReportImp()};
};

// The lookup gets the full name and the part before the point. Column 0 holds 41, so the sum is
// 42, and its only query is the one named by the environment, not the T of the text.
TEST_F(DottedNameTest, ABrowserColumnBecomesAColumnOfItsQuery) {
  const XiRwExpr node = Parse("T.Total + 1");
  EXPECT_EQ(environment.asked, "T.Total/T");
  ASSERT_TRUE(node->IsKindOf(XiRwExprOperatorImp::StaticClassId())) << Describe(node);
  EXPECT_EQ(Describe(node), "5:42");
  XiStringArray names(4);
  node->CollectQueryNames(names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_STREQ(names.SlotAt(0)->GetText(), "Master");
}

// The environment has no column for this name, so it is resolved as a member of the object T
// instead. The position, 7, is the end of the text, as for a lone name.
TEST_F(DottedNameTest, AMemberThatIsNoColumnIsAVariable) {
  const XiRwExpr node = Parse("T#Count");
  ASSERT_TRUE(node->IsKindOf(XiRwExprVariableImp::StaticClassId())) << Describe(node);
  EXPECT_EQ(node->GetPosition(), 7);
  EXPECT_EQ(Describe(node), "3:3");
}

// Two ways to fail: T exists but has no such member, and U does not exist at all. Both give the
// same message, at the end of the name.
TEST_F(DottedNameTest, ANameThatDoesNotBindIsUnknown) {
  EXPECT_EQ(Describe(Parse("T.Missing")), "error@9:Unknown variable: T.Missing");
  EXPECT_EQ(Describe(Parse("U.Total")), "error@7:Unknown variable: U.Total");
}

} // namespace XiRwExprParserTest
