/*
 * Checks the column side of reports, from a column's text to the line it sends out. One group of
 * tests follows a text through parsing into literal and expression tokens and formatting by a
 * picture; others cover the binary record with its conversion of old pictures, and the cutting of
 * long texts into pieces. The last group works on detail lines, which hold the columns, share out
 * the line width among them and run through a consumer that keeps the output. The fixture builds
 * its detail lines inside one report, from which the columns take their version and width.
 */
#include "framework/app/XiApplication.h"
#include "host/tests/XinTestScreen.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwPicture.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <cstdarg>
#include <cstdio>

#include <sstream>
#include <string>
#include <vector>

namespace XiRwReportColumnTest {

//! The application with the report tests' pinned fonts.
QApplication& FontApplication() { return rwtest::ReportApplication(); }

//! A consumer that keeps every line it is given.
class KeepingConsumer : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(KeepingConsumer, XiRwReportConsumerImp)
public:
  explicit KeepingConsumer(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    lines.push_back(line);
    return true;
  }
  std::vector<XiRwOutputLine> lines;
};
XI_DEFINE_IDENTITY(KeepingConsumer)

class ReportColumnTest : public ::testing::Test {
protected:
  // The constructor body runs once per test, after the members are built and before the test body,
  // so the call is done by the time a column text is parsed.
  ReportColumnTest() { InstallExprNodeMakers(); }

  rwtest::BoxRecorder boxes;

  XiRwReportLineGroupImp& Group() { return report->LineGroup(); }
  //! A detail line as the designer inserts it, before "Report End".
  XiRwReportDetailImp& AddDetail(int32_t kind = XiRwReportDetailImp::kBody) {
    // "Report End" is the last line, at Count() - 1, so inserting after Count() - 2 lands just
    // before it. In an empty report the anchor is index 0 and the detail gets index 1.
    XiRwReportLine line;
    Group().InsertDetailAfter(line, *Group().LineSlotAt(Group().Count() - 2), kind);
    return static_cast<XiRwReportDetailImp&>(*line);
  }
  //! A column of the text in a new detail line.
  XiRwReportColumnImp& Column(const char* text) {
    XiRwReportDetailImp& detail = AddDetail();
    detail.SetProperty(0, XiValue::InitFromText(text));
    return *detail.GetColumnAt(0);
  }

  XiRwReport report{new XiRwReportImp()};
};

// Parsing a column text into tokens.

struct ParseCase {
  const char* name;
  const char* text;
  bool parses;
  std::vector<std::string> tokens; //!< "L:" literal text or "E:" expression text for now, "|" picture
  const char* error;
  int32_t errorPosition;
};

// The first comma outside quotes splits an expression from its picture. Later commas belong to the
// picture, and parentheses don't protect one, so "{(1,2)}" tries to parse "(1". Error positions
// are offsets in the whole text: in "ab{1 + }" the expression starts at 3 and fails 3 characters
// in, which gives 6. Expression tokens show the evaluated and formatted value: 2.5 in ZZ9.99 is "
// 2.50".
const ParseCase kParseCases[] = {
    {"Literal", "abc", true, {"L:abc"}, "", 0},
    {"Empty", "", true, {}, "", 0},
    {"EmptyBraces", "{}", true, {}, "", 0},
    {"BlankExpressionDropsItsPicture", "{ ,9.99}", true, {}, "", 0},
    {"ExpressionAndLiteral", "Sum: {1+2,9}!", true, {"L:Sum: ", "E:3|9", "L:!"}, "", 0},
    {"Picture", "{2.5,ZZ9.99}", true, {"E:  2.50|ZZ9.99"}, "", 0},
    {"QuotedPictureLosesItsQuotes", "{7,\"Z9\"}", true, {"E: 7|Z9"}, "", 0},
    {"SecondCommaBelongsToThePicture", "{7,Z9,x}", true, {"E: 7, |Z9,x"}, "", 0},
    {"CommaInsideQuotesStaysInTheExpression", "{\"a,b\"}", true, {"E:a,b|"}, "", 0},
    {"UnclosedBrace", "abc{Amount", false, {"L:abc"}, "Expression missing closing }", 10},
    {"ParenthesesDoNotKeepACommaInside", "{(1,2)}", false, {}, "Expected closing )", 3},
    {"BadExpressionAtItsPlaceInTheText", "ab{1 + }", false, {"L:ab"}, "Malformed expression", 6},
    {"UnknownQuery", "{Orders.Id}", false, {}, "Unknown variable: Orders.Id", 10},
};

class ColumnParse : public ReportColumnTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ColumnParse, GivesTheTokensOrTheErrorAtItsPosition) {
  const ParseCase& example = GetParam();
  XiRwReportColumnImp& column = Column(example.text);
  ASSERT_EQ(column.Parse(XiRwReportConsumer()), example.parses);
  std::vector<std::string> tokens;
  // Tokens are compared for failing texts as well: those found before the error stay, such as "ab"
  // in "ab{1 + }".
  for (int32_t index = 0; index < column.GetTokens()->Count(); ++index) {
    const XiRwToken& token = column.GetTokens()->At(index);
    std::string text = std::string(token->IsLiteral() ? "L:" : "E:") + token->GetText().GetText();
    if (!token->IsLiteral())
      text += std::string("|") + static_cast<const XiRwTokenExprImp&>(*token).GetPicture().GetText();
    tokens.push_back(text);
  }
  EXPECT_EQ(tokens, example.tokens);
  if (!example.parses) {
    EXPECT_STREQ(column.GetErrorText().GetText(), example.error);
    EXPECT_EQ(column.GetErrorPosition(), example.errorPosition);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ColumnParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST_F(ReportColumnTest, ResetEmptiesTheTokensAndTheTokenStartsAreTheirPositions) {
  XiRwReportColumnImp& column = Column("ab{ 1 ,9}cd");
  ASSERT_TRUE(column.Prepare(XiRwReportConsumer()));
  ASSERT_EQ(column.GetTokens()->Count(), 3);
  EXPECT_EQ(column.GetTokens()->At(0)->GetStart(), 0);
  // An expression starts right after its brace, blanks included: the brace is at 2, so the
  // expression is at 3, and "cd" follows the closing brace at 9.
  EXPECT_EQ(column.GetTokens()->At(1)->GetStart(), 3);
  EXPECT_EQ(column.GetTokens()->At(2)->GetStart(), 9);
  EXPECT_EQ(column.GetTokens()->GetText(), XiString("ab1cd"));
  column.Reset();
  EXPECT_EQ(column.GetTokens()->Count(), 0);
}

// Pictures.

struct PictureCase {
  double number;
  const char* picture;
  const char* shown;
};

// A number too wide for its picture gives stars: 99.996 rounds to 100.00, six characters for the
// five of Z9.99. A number that rounds to zero loses its minus, so -0.001 is " 0.00". A minus
// without a free place widens the result, as -7 in "9" does. A sign or parentheses in the picture
// turn into blanks for positive numbers, and an empty picture gives six decimals.
const PictureCase kPictureCases[] = {
    {3, "Z9", " 3"},          {0, "Z9", " 0"},         {0, "ZZ", "  "},
    {1234.5, "Z,ZZ9.99", "1,234.50"}, {12.345, "ZZ9.99", " 12.35"}, {-12, "ZZ9", "-12"},
    {-5, "ZZ9", " -5"},       {5, "99", "05"},         {1234, "Z9", "**"},
    {42, "", "42.000000"},    {-5, "-ZZ9", "-  5"},    {5, "-ZZ9", "   5"},
    {-5, "ZZ9.99-", "  5.00-"}, {-5, "(ZZ9.99)", "(  5.00)"}, {5, "(ZZ9.99)", "   5.00 "},
    {1234567, "Z,ZZZ,ZZ9", "1,234,567"}, {5, "Z,ZZ9", "    5"}, {9.996, "Z9.99", "10.00"},
    {99.996, "Z9.99", "*****"}, {-0.001, "Z9.99", " 0.00"}, {-7, "9", "-7"},
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, FormatNumbers) {
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromDouble(GetParam().number), XiString(GetParam().picture)).GetText(),
               GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Pictures, ::testing::ValuesIn(kPictureCases));

TEST(ReportPictures, TextsAreLaidIntoTheTemplateAndNullsAreEmpty) {
  // For texts, X and 9 both take the next character, letter or digit, and other picture characters
  // are copied. That is why "abc" in "Z9" gives "Za": the Z is copied, the 9 takes the a, and the
  // rest is dropped. X places left over become blanks.
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromText("Ab12"), XiString("XX-99")).GetText(), "Ab-12");
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromText("abc"), XiString("Z9")).GetText(), "Za");
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromText("ab"), XiString("XXXX")).GetText(), "ab  ");
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromText("abc"), XiString()).GetText(), "abc");
  EXPECT_STREQ(XiRwFormatPicture(XiValue::InitFromBool(1), XiString("Z9")).GetText(),
               XiValue::InitFromBool(1).AsString().GetText());
  XiValue null = XiValue::InitFromLong(5);
  // The value still holds 5 when it is marked null, so the empty result comes from the null mark
  // and not from a missing number.
  null->SetNull(true);
  EXPECT_STREQ(XiRwFormatPicture(null, XiString("Z9")).GetText(), "");
}

// Old pictures.

struct UpgradeCase {
  uint16_t version;
  const char* text;
  const char* read;
};

// Below version 107 a picture with a decimal point is rewritten: 0.00 becomes a run of Z places
// followed by 9.99. This happens to the first picture in the text, so "{Cost,0.00}" stays in the
// third case. A picture without a point and text outside braces are left as they are.
const UpgradeCase kUpgradeCases[] = {
    {106, "{Price,0.00,x}", "{Price,ZZZZZZZZZZ9.99,x}"},
    {106, "{Price,0.00}", "{Price,ZZZZZZZZZZ9.99}"},
    {106, "a{Price,0.0} {Cost,0.00}", "a{Price,ZZZZZZZZZZ9.9} {Cost,0.00}"},
    {107, "{Price,0.00,x}", "{Price,0.00,x}"},
    {106, "{Price,00}", "{Price,00}"},
    {106, "{Price}", "{Price}"},
    {106, "no braces, 0.00", "no braces, 0.00"},
};

class PictureUpgrade : public ReportColumnTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(PictureUpgrade, AppliesToReportsBeforeVersion107) {
  // The conversion depends on the report's version, which the column being read reaches through
  // the detail line it is built with. The version must therefore be set before ReadBinary.
  report->SetVersion(GetParam().version);
  XiRwReportDetailImp& detail = AddDetail();
  std::ostringstream out;
  const XiRwReportColumnImp written(XiString(GetParam().text), 120, XiRwReportColumnImp::AlignRight);
  ASSERT_TRUE(written.WriteBinary(out));
  std::istringstream in(out.str());
  XiRwReportColumnImp read(&detail);
  ASSERT_TRUE(read.ReadBinary(in));
  EXPECT_STREQ(read.GetTextString().GetText(), GetParam().read);
  EXPECT_EQ(read.GetWidth(), 120);
  EXPECT_EQ(read.GetAlignment(), XiRwReportColumnImp::AlignRight);
}

INSTANTIATE_TEST_SUITE_P(Versions, PictureUpgrade, ::testing::ValuesIn(kUpgradeCases));

TEST_F(ReportColumnTest, ATruncatedColumnRecordFails) {
  XiRwReportDetailImp& detail = AddDetail();
  std::ostringstream out;
  ASSERT_TRUE(XiRwReportColumnImp(XiString("{a}"), 120, 0).WriteBinary(out));
  const std::string bytes = out.str();
  // The record is "{a}" with its zero (4 bytes) and two 16-bit numbers (4 bytes), so the cuts run
  // from 0 to 7 and leave out the complete record.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::istringstream in(bytes.substr(0, cut));
    XiRwReportColumnImp read(&detail);
    EXPECT_FALSE(read.ReadBinary(in)) << cut;
  }
}

// Cutting texts.

struct CutCase {
  const char* text;
  int32_t width;
  const char* piece;
  const char* rest;
};

// The width counts characters, and a piece ends after the last word that fits. One blank after
// that word goes along without counting, so width 5 gives "hello ". A word longer than the width
// is cut, and width 0 still takes one character, so repeated calls use up the text. A line break
// ends the piece and is dropped, but just one character of it: "\r\n" leaves "\n" for the next
// call.
const CutCase kCutCases[] = {
    {"hello world", 5, "hello ", "world"}, {"abcdefg", 3, "abc", "defg"}, {"abc", 0, "a", "bc"},
    {"ab\ncd", 10, "ab", "cd"},            {"ab\r\ncd", 10, "ab", "\ncd"}, {"\ncd", 10, "", "cd"},
    {"short", 10, "short", ""},            {"", 4, "", ""},                {"one two three", 8, "one two ", "three"},
    {"a  b", 1, "a ", " b"},
};

class CutByCharacters : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutByCharacters, TakesWholeWordsOrCutsALongOne) {
  XiString text(GetParam().text);
  // The call takes the piece off the front of text, so text holds the rest afterwards.
  const XiString piece = NextPieceByCharacters(text, GetParam().width);
  EXPECT_STREQ(piece.GetText(), GetParam().piece);
  EXPECT_STREQ(text.GetText(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Texts, CutByCharacters, ::testing::ValuesIn(kCutCases));

TEST(ReportTrimSpaces, CutsWhiteSpaceAtBothEnds) {
  EXPECT_STREQ(TrimSpaces(XiString(" \t a b \r\n\v\f")).GetText(), "a b");
  EXPECT_STREQ(TrimSpaces(XiString("\t\n ")).GetText(), "");
  EXPECT_STREQ(TrimSpaces(XiString()).GetText(), "");
}

TEST(ReportFonts, TheReportFamiliesResolveToThePinnedLiberationFonts) {
  // The application with the pinned fonts must exist before a family is resolved. QFont would just
  // repeat the name asked for; QFontInfo gives the font actually found.
  FontApplication();
  const std::pair<const char*, const char*> families[] = {{"Courier New", "Liberation Mono"},
                                                          {"Times", "Liberation Serif"},
                                                          {"Helvetica", "Liberation Sans"},
                                                          {"Verdana", "Liberation Sans"},
                                                          {"Arial", "Liberation Sans"}};
  for (const auto& [asked, resolved] : families)
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(asked), 10)).family().toStdString(), resolved) << asked;
}

TEST(ReportCutByWidth, MeasuresWithTheFont) {
  FontApplication();
  const QFont font(QStringLiteral("Courier New"), 10);
  const QFontMetrics metrics(font);
  // The font has a fixed pitch, so one letter's advance measures them all. Room for 7 letters
  // would take "hello w", and the piece goes back to the word end after "hello ".
  const int32_t letter = metrics.horizontalAdvance(QStringLiteral("a"));
  XiString text("hello world");
  EXPECT_STREQ(NextPieceByWidth(text, letter * 7, font).GetText(), "hello ");
  EXPECT_STREQ(text.GetText(), "world");
  XiString word("abcdefgh");
  EXPECT_STREQ(NextPieceByWidth(word, letter * 3, font).GetText(), "abc");
  EXPECT_STREQ(word.GetText(), "defgh");
  XiString narrow("abc");
  EXPECT_STREQ(NextPieceByWidth(narrow, 1, font).GetText(), "a") << "one character at least";
  XiString all("fits");
  EXPECT_STREQ(NextPieceByWidth(all, letter * 40, font).GetText(), "fits");
  EXPECT_STREQ(all.GetText(), "");
}

// Detail lines.

TEST_F(ReportColumnTest, ANewDetailLineHasOneColumnOfTheLineWidth) {
  XiRwReportDetailImp& detail = AddDetail();
  ASSERT_EQ(detail.GetColumnCount(), 1);
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 750);
  EXPECT_EQ(detail.GetFont().family(), QStringLiteral("Arial"));
  EXPECT_EQ(detail.GetFont().pointSize(), 10);
  EXPECT_EQ(detail.GetLineColor(), QColor(Qt::black));
  EXPECT_EQ(detail.GetBackground(), QBrush(Qt::white, Qt::SolidPattern));
  EXPECT_TRUE(detail.GetHeaderName().isEmpty());
  EXPECT_FALSE(detail.IsFooter());
  EXPECT_FALSE(detail.IsDefaultExpandHeader());
  // The line's header name is compared with the report's default, which is "All" in a new report.
  // The empty name the line had before this call doesn't match it.
  detail.SetHeaderName(QStringLiteral("All"));
  EXPECT_TRUE(detail.IsDefaultExpandHeader());
}

TEST_F(ReportColumnTest, TheDefaultExpandHeaderIsMatchedWithCase) {
  XiRwReportDetailImp& detail = AddDetail();
  detail.SetHeaderName(QStringLiteral("all"));
  EXPECT_FALSE(detail.IsDefaultExpandHeader()) << "the report's name is \"All\"";
  detail.SetHeaderName(QString());
  report->SetDefaultExpandHeader(QString());
  EXPECT_TRUE(detail.IsDefaultExpandHeader()) << "no header name matches an empty default";
}

struct AddCase {
  const char* name;
  std::vector<uint16_t> widths;
  std::vector<uint16_t> after; //!< the widths after a column is added at the end
};

// The line width is 750. With 690 used, the new column takes the 60 left. With 745 used, 5 is too
// little and it gets 100, so the row is 95 over and the first column drops to 650. In {700, 700}
// the row of 1500 is 750 over: the first column gives 690 and stops at 10, the second gives the
// other 60. Room beyond 100 stays free, as after 200.
const AddCase kAddCases[] = {
    {"SixtyLeft", {690}, {690, 60}},
    {"FiveLeftGivesAHundred", {745}, {650, 100}},
    {"FullRowGivesAHundredAndNarrowsFromTheLeft", {750}, {650, 100}},
    {"NarrowsFromTheLeft", {400, 400}, {250, 400, 100}},
    {"ANarrowedColumnStopsAtTen", {700, 700}, {10, 640, 100}},
    {"ColumnsAtTenStayAndAWideOneGives", {10, 10, 5000}, {10, 10, 630, 100}},
    {"WideRoomGivesAHundred", {200}, {200, 100}},
};

class DetailAddColumn : public ReportColumnTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(DetailAddColumn, WidensTheNewColumnToTheRoomLeftThenFits) {
  // Built directly and not inserted through the group, the line starts without a column, so the
  // case's widths are the whole row. AppendColumn keeps a width as given, even 5000; the fitting
  // happens in AddColumn.
  const XiRwReportLine line(new XiRwReportDetailImp(&Group(), XiRwReportDetailImp::kBody));
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  for (const uint16_t width : GetParam().widths)
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(), width, 0)));
  detail.AddColumn(true, detail.GetColumnCount() - 1);
  std::vector<uint16_t> widths;
  for (int32_t index = 0; index < detail.GetColumnCount(); ++index) {
    widths.push_back(detail.GetColumnAt(index)->GetWidth());
    EXPECT_EQ(detail.GetColumnAt(index)->GetColumnIndex(), index);
  }
  EXPECT_EQ(widths, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, DetailAddColumn, ::testing::ValuesIn(kAddCases),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(ReportColumnTest, ColumnsAreAddedAtTheirPlaceRemovedAndRenumbered) {
  XiRwReportDetailImp& detail = AddDetail();
  detail.SetProperty(0, XiValue::InitFromText("first"));
  // The flag picks the side of the given column: false puts the new column before it, true after
  // it. The old column 0 becomes column 1 and takes its text along.
  detail.AddColumn(false, 0);
  detail.SetProperty(0, XiValue::InitFromText("before"));
  ASSERT_EQ(detail.GetColumnCount(), 2);
  EXPECT_STREQ(detail.GetProperty(1).AsString().GetText(), "first");
  EXPECT_EQ(detail.GetColumnAt(1)->GetColumnIndex(), 1);
  EXPECT_EQ(detail.SumColumnWidths(0, 2), 750);
  detail.RemoveColumn(0);
  ASSERT_EQ(detail.GetColumnCount(), 1);
  EXPECT_EQ(detail.GetColumnAt(0)->GetColumnIndex(), 0);
  detail.RemoveColumn(0);
  EXPECT_EQ(detail.GetColumnCount(), 1) << "the only column stays";
}

TEST_F(ReportColumnTest, ExecuteSendsOneOutputLineWithAColumnPerColumn) {
  XiRwReportDetailImp& detail = AddDetail(XiRwReportDetailImp::kPageHeader);
  // 42 in ZZ9 is " 42", so together with the blank after "Total" the output has two blanks.
  detail.SetProperty(0, XiValue::InitFromText("Total {2*21,ZZ9}"));
  detail.AddColumn(true, 0);
  detail.SetProperty(1, XiValue::InitFromText("right"));
  detail.GetColumnAt(1)->SetAlignment(XiRwReportColumnImp::AlignRight);
  detail.GetColumnAt(1)->SetColor(QColor(Qt::red));
  detail.SetHeaderName(QStringLiteral("Group"));
  detail.SetFooter(true);
  detail.SetLineColor(QColor(Qt::blue));
  detail.SetBackground(QBrush(Qt::yellow, Qt::Dense4Pattern));
  auto consumer = XiRwReportConsumerImp::Make<KeepingConsumer>(report);
  // Making the consumer already starts the run and parses the columns, and IsRunStarted tells
  // whether that worked. The lines are sent by RunAll.
  ASSERT_TRUE(consumer->IsRunStarted());
  report->RunAll(XiRwReportConsumer(consumer.Get()));
  ASSERT_EQ(consumer->lines.size(), 3u);
  const XiRwOutputLine& line = consumer->lines[0];
  EXPECT_EQ(line->OutputLineKind(), XiRwOutputLineImp::kPageHeader);
  EXPECT_EQ(line->NestingLevel(), 0);
  EXPECT_EQ(line->GetHeaderName(), QStringLiteral("Group"));
  EXPECT_TRUE(line->IsFooter());
  EXPECT_EQ(line->GetTextColor(), QColor(Qt::blue));
  EXPECT_EQ(line->GetBrush(), QBrush(Qt::yellow, Qt::Dense4Pattern));
  ASSERT_EQ(line->GetColumnCount(), 2);
  EXPECT_STREQ(line->GetColumnText(0).GetText(), "Total  42");
  // The row was full when the second column was added, so its 100 came from the first: 750 - 100 =
  // 650.
  EXPECT_EQ(line->GetColumn(0)->GetWidth(), 650);
  EXPECT_STREQ(line->GetColumnText(1).GetText(), "right");
  EXPECT_EQ(line->GetColumn(1)->GetAlignment(), XiRwReportColumnImp::AlignRight);
  EXPECT_EQ(line->GetColumn(1)->GetColor(), QColor(Qt::red));
  EXPECT_EQ(detail.GetColumnAt(0)->GetTokens()->Count(), 2);
  // Releasing the consumer ends the run. The reference line points into the consumer's vector, so
  // it can't be used after this.
  consumer.Clear();
  EXPECT_EQ(detail.GetColumnAt(0)->GetTokens()->Count(), 0) << "the run's end resets the columns";
}

TEST_F(ReportColumnTest, AColumnThatDoesNotParseStopsTheRunWithItsMessage) {
  XiRwReportDetailImp& detail = AddDetail();
  detail.AddColumn(true, 0);
  detail.AddColumn(true, 1);
  detail.SetProperty(1, XiValue::InitFromText("{1 +"));
  detail.SetProperty(2, XiValue::InitFromText("{2 +"));
  struct Designer : XiRwReportDesignerView {
    std::vector<std::pair<int16_t, uint16_t>> shown;
    void ShowLine(int16_t) override {}
    void RebuildLines() override {}
    void LayOutLines() override {}
    void CheckMenuCommand(int32_t, bool) override {}
    void ShowColumn(int16_t position, uint16_t column) override { shown.emplace_back(position, column); }
  } designer;
  // The view must be set before the consumer is made, since the columns are parsed at that point.
  // It is taken away again because designer is local to the test, while the report lives on in the
  // fixture.
  Group().SetDesignerView(&designer);
  const auto consumer = XiRwReportConsumerImp::Make<KeepingConsumer>(report);
  Group().SetDesignerView(nullptr);
  EXPECT_FALSE(consumer->IsRunStarted());
  EXPECT_STREQ(detail.GetErrorText().GetText(), "Expression missing closing }");
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"Expression missing closing }"});
  EXPECT_EQ(designer.shown, (std::vector<std::pair<int16_t, uint16_t>>{{1, 1}, {1, 2}}));
}

TEST_F(ReportColumnTest, ACopiedDetailLineKeepsEveryField) {
  XiRwReportDetailImp& detail = AddDetail(XiRwReportDetailImp::kPageFooter);
  // The values set here differ from those of a new line, so a field missed by the copy would show
  // up as its default.
  QFont font(QStringLiteral("Times"), 14);
  font.setItalic(true);
  detail.SetFont(font);
  detail.SetLineColor(QColor(Qt::green));
  detail.SetBackground(QBrush(Qt::gray, Qt::CrossPattern));
  detail.SetHeaderName(QStringLiteral("Head"));
  detail.SetFooter(true);
  detail.SetProperty(0, XiValue::InitFromText("{1}"));
  detail.GetColumnAt(0)->SetColor(QColor(Qt::red));
  detail.GetColumnAt(0)->SetFont(font);
  detail.GetColumnAt(0)->SetAlignment(XiRwReportColumnImp::AlignWrap);
  const XiRwReportLine copy = detail.Clone();
  const auto& copied = static_cast<const XiRwReportDetailImp&>(*copy);
  EXPECT_EQ(copied.GetDetailKind(), XiRwReportDetailImp::kPageFooter);
  EXPECT_EQ(copied.GetFont(), font);
  EXPECT_EQ(copied.GetLineColor(), QColor(Qt::green));
  EXPECT_EQ(copied.GetBackground(), QBrush(Qt::gray, Qt::CrossPattern));
  EXPECT_EQ(copied.GetHeaderName(), QStringLiteral("Head"));
  EXPECT_TRUE(copied.IsFooter());
  ASSERT_EQ(copied.GetColumnCount(), 1);
  const XiRwReportColumn& column = copied.GetColumnAt(0);
  EXPECT_EQ(column->GetColor(), QColor(Qt::red));
  EXPECT_EQ(column->GetFont(), font);
  EXPECT_EQ(column->GetAlignment(), XiRwReportColumnImp::AlignWrap);
  // The copied column must point to the copy. A pointer to the original line would reach the wrong
  // font and report data, and would dangle once that line is gone.
  EXPECT_EQ(column->GetOwnerLine(), &copied);
  EXPECT_NE(column->GetText().Get(), detail.GetColumnAt(0)->GetText().Get()) << "a text value of its own";
  EXPECT_STREQ(column->GetTextString().GetText(), "{1}");
}

TEST_F(ReportColumnTest, TheFrameworkFontMirrorsTheQtFont) {
  XiRwReportDetailImp& detail = AddDetail();
  ASSERT_TRUE(detail.GetFrameworkFont());
  EXPECT_EQ(detail.GetFrameworkFont()->GetSize(), 10);
  XiFont courier;
  // As the checks below show, the arguments after the target are family, size, bold, italic and
  // underline. Family 1 reads back as Courier New, and Times comes back as family 0.
  XiFont::Get(&courier, 1, 12, 1, 0, 1);
  detail.SetFrameworkFont(courier);
  EXPECT_EQ(detail.GetFont().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(detail.GetFont().pointSize(), 12);
  EXPECT_TRUE(detail.GetFont().bold());
  EXPECT_TRUE(detail.GetFont().underline());
  EXPECT_FALSE(detail.GetFont().italic());
  QFont times(QStringLiteral("Times"), 9);
  times.setItalic(true);
  detail.SetFont(times);
  EXPECT_EQ(detail.GetFrameworkFont()->RequestedFamily(), 0);
  EXPECT_EQ(detail.GetFrameworkFont()->GetSize(), 9);
  EXPECT_TRUE(detail.GetFrameworkFont()->IsItalic());
  EXPECT_FALSE(detail.GetFrameworkFont()->IsBold());
  const XiRwReportLine copy = detail.Clone();
  EXPECT_EQ(&*static_cast<const XiRwReportDetailImp&>(*copy).GetFrameworkFont(), &*detail.GetFrameworkFont())
      << "a copy shares the framework font";
}

TEST_F(ReportColumnTest, TheBinaryRecordKeepsTheLineFontAndTheColumns) {
  XiRwReportDetailImp& detail = AddDetail();
  QFont font(QStringLiteral("Helvetica"), 12);
  font.setBold(true);
  font.setUnderline(true);
  detail.SetFont(font);
  detail.SetProperty(0, XiValue::InitFromText("{a}"));
  std::ostringstream out;
  ASSERT_TRUE(detail.WriteBinary(out));
  // WriteBinary begins with the line kind and the detail kind, two 16-bit numbers. ReadBinary
  // starts after them, because they must be known before the line object can be built.
  std::istringstream in(out.str().substr(4)); // after the kind and the detail kind
  XiRwReportDetailImp read(&Group(), XiRwReportDetailImp::kBody);
  ASSERT_TRUE(read.ReadBinary(in));
  EXPECT_EQ(read.GetFont().family(), QStringLiteral("Helvetica")) << "the binary record keeps the name";
  EXPECT_EQ(read.GetFont().pointSize(), 12);
  EXPECT_TRUE(read.GetFont().bold());
  EXPECT_FALSE(read.GetFont().italic());
  EXPECT_TRUE(read.GetFont().underline());
  ASSERT_EQ(read.GetColumnCount(), 1);
  // The column record has no font or colour, so the column takes the line's font and its colour
  // stays unset.
  EXPECT_EQ(read.GetColumnAt(0)->GetFont(), read.GetFont());
  EXPECT_FALSE(read.GetColumnAt(0)->GetColor().isValid());
  EXPECT_STREQ(read.GetColumnAt(0)->GetTextString().GetText(), "{a}");
}

} // namespace XiRwReportColumnTest
