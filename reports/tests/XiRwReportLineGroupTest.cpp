/*
 * Checks how a report's line group keeps its lines in order and carries them through two storage
 * forms. LineGroupTest works on the list and on the binary form, a 16-bit count followed by a
 * record for each line between "Report Start" and "Report End". LineTextForm builds a small schema
 * on top of it, writes the lines to a node tree and reads that tree into a second report, with the
 * reader's complaints collected in sink. The closing tests cover process-wide report state, class
 * ids, stored seed files and the window. Tests that change the help file name set it again for
 * those that follow.
 */
#include "reports/engine/XiRwReportLineGroup.h"

#include "database/model/XiDbContext.h"
#include "reports/designer/XiRwReportWindow.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFile>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace restest;

//! A report with its group, and the lines' kinds and names in order.
class LineGroupTest : public ::testing::Test {
protected:
  XiRwReportLineGroupImp& Group() { return report->LineGroup(); }
  XiRwReportLine Line(int32_t index) { return *Group().LineSlotAt(index); }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t index = 0; index < Group().Count(); ++index)
      names.push_back(Line(index)->GetCaption().GetText());
    return names;
  }

  //! The detail line with columns of the widths, appended before "Report End".
  XiRwReportDetailImp& AddDetail(std::initializer_list<int16_t> widths) {
    const XiRwReportLine made(new XiRwReportDetailImp(&Group(), XiRwReportDetailImp::kBody));
    // Inserting at Count() - 1 takes the place of "Report End" and pushes it one further, so the
    // detail becomes the last inner line.
    Group().InsertAt(made, Group().Count() - 1);
    auto& detail = static_cast<XiRwReportDetailImp&>(*made);
    for (const int16_t width : widths)
      detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("{a}"), width, 0)));
    // The local handle ends here, but the group holds its own, so the reference stays good as long
    // as the line remains in the group.
    return detail;
  }

  std::string WrittenBinary() {
    std::ostringstream out;
    // EXPECT is used because a failing ASSERT returns without a value, which a function that
    // returns a string can't do.
    EXPECT_TRUE(Group().WriteBinary(out));
    return out.str();
  }

  XiRwReport report{new XiRwReportImp()};
};

TEST_F(LineGroupTest, NewGroupHoldsStartAndEndAndWritesCountZero) {
  EXPECT_EQ(Names(), (std::vector<std::string>{"Report Start", "Report End"}));
  EXPECT_EQ(Group().GetReport(), report.Get());
  // The count leaves out the two fixed lines, so an empty group is just a 16-bit zero. The length
  // 2 must be given, or the string would end at the first null and be empty.
  EXPECT_EQ(WrittenBinary(), std::string("\0\0", 2));
  std::istringstream in(std::string("\0\0", 2));
  EXPECT_TRUE(Group().ReadBinary(in));
  // Reading a zero count gives the two fixed lines again and doesn't add a second pair.
  EXPECT_EQ(Group().Count(), 2);
}

TEST_F(LineGroupTest, InsertAfterLandsRightAfterTheLine) {
  XiRwReportLine pageBreak;
  Group().InsertPageBreakAfter(pageBreak, Line(0));
  EXPECT_EQ(Group().IndexOf(pageBreak), 1);
  XiRwReportLine detail;
  Group().InsertDetailAfter(detail, pageBreak, XiRwReportDetailImp::kPageFooter);
  XiRwReportLine query;
  // Later inserts push earlier ones down. The query goes in after the start and the section after
  // the query, so both come before the page break, though that was inserted first. The query has
  // no name yet, which explains the empty caption in the expected list.
  Group().InsertQueryOpenAfter(query, Line(0));
  XiRwReportLine section;
  Group().InsertSectionOpenAfter(section, query);
  XiRwReportLine close;
  Group().InsertQueryCloseAfter(close, detail);
  XiRwReportLine clear;
  Group().InsertClearHeadersAfter(clear, close);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Report Start", "", "Open Section", "Page Break", "Page Footer",
                                               "Close Query/Section", "Clear Headers", "Report End"}));
  // After the end line the new line is appended; after a stranger it goes first.
  XiRwReportLine last;
  // The anchor is "Report End" itself, so the page break lands behind it. The group doesn't force
  // the end line to stay last; callers must choose a suitable anchor.
  Group().InsertPageBreakAfter(last, Line(Group().Count() - 1));
  EXPECT_EQ(Group().IndexOf(last), Group().Count() - 1);
  const XiRwReportLine stranger(new XiRwReportPageBreakImp(&Group()));
  EXPECT_EQ(Group().IndexOf(stranger), -1);
  XiRwReportLine first;
  Group().InsertClearHeadersAfter(first, stranger);
  EXPECT_EQ(Group().IndexOf(first), 0);
}

TEST_F(LineGroupTest, RemovingLines) {
  XiRwReportLine line;
  // Each pass puts its page break at index 1 and replaces the handle, so after the loop the handle
  // names the break inserted last and the group counts 2 + 3 = 5 lines.
  for (int32_t count = 0; count < 3; ++count)
    Group().InsertPageBreakAfter(line, Line(0));
  const XiRwReportLine stranger(new XiRwReportPageBreakImp(&Group()));
  // A line that isn't in the group is ignored, even though it names this group as its owner.
  Group().RemoveLine(stranger);
  EXPECT_EQ(Group().Count(), 5);
  Group().RemoveLine(line);
  EXPECT_EQ(Group().Count(), 4);
  EXPECT_EQ(Group().IndexOf(line), -1);
  // The result is the number of lines left, not the number removed. Here four lines shrink to two,
  // and the second call removes nothing yet still answers 2.
  EXPECT_EQ(Group().RemoveInnerLines(), 2);
  EXPECT_EQ(Group().RemoveInnerLines(), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Report Start", "Report End"}));
}

TEST_F(LineGroupTest, InsertAtMinusOneOrPastTheEndAppends) {
  const XiRwReportLine a(new XiRwReportPageBreakImp(&Group()));
  const XiRwReportLine b(new XiRwReportClearHeadersImp(&Group()));
  // Unlike the insert-after methods, which put a line first when its anchor isn't found, InsertAt
  // takes -1 as the end of the list. Both lines therefore follow "Report End", at 2 and 3.
  Group().InsertAt(a, -1);
  Group().InsertAt(b, 99);
  EXPECT_EQ(Group().IndexOf(a), 2);
  EXPECT_EQ(Group().IndexOf(b), 3);
}

TEST_F(LineGroupTest, BinaryListRoundTripsEveryKind) {
  XiRwReportLine line;
  Group().InsertQueryOpenAfter(line, Line(0));
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
  query.SetTableName(XiString("Orders"));
  query.SetQueryName(XiString("Orders"));
  query.SetFilterString(XiString("Orders.Total > 10"));
  // One handle is both the anchor and the receiver of the new line, so the anchor's place must be
  // found before the handle is overwritten. Chained this way, the lines follow each other in the
  // order of the calls.
  Group().InsertSectionOpenAfter(line, line);
  Group().InsertPageBreakAfter(line, line);
  Group().InsertClearHeadersAfter(line, line);
  AddDetail({120, 300});
  // The detail stands just before "Report End", at Count() - 2. The finished order is start,
  // query, section, page break, clear headers, detail, close, end, which puts the detail at index
  // 5 in the copy.
  Group().InsertQueryCloseAfter(line, Line(Group().Count() - 2));
  const std::string bytes = WrittenBinary();

  const XiRwReport copy(new XiRwReportImp());
  std::istringstream in(bytes);
  ASSERT_TRUE(copy->LineGroup().ReadBinary(in));
  std::ostringstream again;
  ASSERT_TRUE(copy->LineGroup().WriteBinary(again));
  // Comparing the bytes of a second write covers every field the format stores, including those
  // not checked singly below.
  EXPECT_EQ(again.str(), bytes);
  ASSERT_EQ(copy->LineGroup().Count(), Group().Count());
  EXPECT_EQ(copy->LineGroup().LineAt(1)->GetName(), XiString("Orders"));
  const auto& detail = static_cast<const XiRwReportDetailImp&>(*copy->LineGroup().LineAt(5));
  ASSERT_EQ(detail.GetColumnCount(), 2);
  EXPECT_EQ(detail.GetColumnAt(1)->GetWidth(), 300);
  // A line that was read must belong to the group that read it, not to the one that wrote it.
  EXPECT_EQ(detail.GetOwner(), &copy->LineGroup());
}

// The bytes are 2 for the count, 2 for the line kind, 2 for the detail kind, 2 for the font's
// length, 1 for its null, 4 for the point size, 4 for the style and 2 for the column count, 19
// together. The explicit length keeps the nulls inside the string.
TEST_F(LineGroupTest, DetailKindOneReadsAsPageFooter) {
  // One detail record of detail kind 1: font "" (size 1), 10 point, no style, no columns.
  const std::string bytes("\x01\x00" "\x04\x00" "\x01\x00" "\x01\x00" "\x00" "\x0a\x00\x00\x00"
                          "\x00\x00\x00\x00" "\x00\x00", 19);
  std::istringstream in(bytes);
  ASSERT_TRUE(Group().ReadBinary(in));
  ASSERT_EQ(Group().Count(), 3);
  ASSERT_EQ(Line(1)->GetKind(), XiRwReportLineImp::kDetail);
  EXPECT_EQ(static_cast<XiRwReportDetailImp&>(*Line(1)).GetDetailKind(), XiRwReportDetailImp::kPageFooter);
}

// A broken binary list and the name its test runs under. The first two rows end before any record;
// the others announce two records and go wrong in the second. In "KindFive", for instance, 02 00
// is the count, 02 00 a page break and 05 00 a kind that is refused. The lengths are given because
// the bytes contain nulls. In "DetailFontCut" the literal is split before "ab", since both letters
// are hex digits and would be taken into the \x00 escape.
struct BadList {
  const char* name;
  std::string bytes;
};

// Each holds a good page-break record first, so that a failure must take it out again.
const BadList kBadLists[] = {
    {"EmptyStream", std::string()},
    {"CountCut", std::string("\x02", 1)},
    {"SecondRecordMissing", std::string("\x02\x00\x02\x00", 4)},
    {"KindCut", std::string("\x02\x00\x02\x00\x03", 5)},
    {"KindFive", std::string("\x02\x00\x02\x00\x05\x00", 6)},
    {"KindSix", std::string("\x02\x00\x02\x00\x06\x00", 6)},
    {"KindEight", std::string("\x02\x00\x02\x00\x08\x00", 6)},
    {"KindNegative", std::string("\x02\x00\x02\x00\xff\xff", 6)},
    {"DetailKindThree", std::string("\x02\x00\x02\x00\x04\x00\x03\x00", 8)},
    {"DetailKindNegative", std::string("\x02\x00\x02\x00\x04\x00\xff\xff", 8)},
    {"DetailKindCut", std::string("\x02\x00\x02\x00\x04\x00\x01", 7)},
    {"DetailFontSizeZero", std::string("\x02\x00\x02\x00\x04\x00\x02\x00\x00\x00", 10)},
    {"DetailFontCut", std::string("\x02\x00\x02\x00\x04\x00\x02\x00\x05\x00" "ab", 12)},
    {"QueryTextUnended", std::string("\x02\x00\x02\x00\x00\x00Orders", 12)},
    {"SectionFlagMissing", std::string("\x02\x00\x02\x00\x07\x00\x00\x00", 8)},
};

class BadBinaryList : public LineGroupTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(BadBinaryList, FailsAndLeavesTheGroupAsItWas) {
  XiRwReportLine kept;
  Group().InsertPageBreakAfter(kept, Line(0));
  std::istringstream in(GetParam().bytes);
  EXPECT_FALSE(Group().ReadBinary(in));
  ASSERT_EQ(Group().Count(), 3);
  // Equals on the handle shows that the very line from before the call is still there, not a new
  // page break that merely looks like it. The good record read first must not stay behind either.
  EXPECT_TRUE(Line(1).Equals(kept));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Report Start", "Page Break", "Report End"}));
}

INSTANTIATE_TEST_SUITE_P(Records, BadBinaryList, ::testing::ValuesIn(kBadLists),
                         [](const ::testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

TEST(LineGroupStreams, WriteToAFailedStreamAnswersFalse) {
  const XiRwReport report(new XiRwReportImp());
  std::ostringstream out;
  // The stream is bad before the first byte, so WriteBinary has to look at the stream's state to
  // give the right answer.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(report->LineGroup().WriteBinary(out));
  EXPECT_TRUE(IsStreamFailed(out));
  std::istringstream in("x");
  EXPECT_FALSE(IsStreamFailed(in));
  // failbit alone already counts as failed, not just badbit as above.
  in.setstate(std::ios::failbit);
  EXPECT_TRUE(IsStreamFailed(in));
}

// A report width, the column widths before fitting and those expected after it. The expected
// numbers agree with a factor of width / (sum + 6), with fractions cut off: 750 / 756 turns 300
// into 297.6 and so 297, and 450 into 446. A width of 306 with a sum of 300 gives a factor of
// exactly 1. The sum 20000 + 20000 = 40000 would be -25536 in 16 bits and look narrower than the
// report.
struct FitCase {
  const char* name;
  int16_t reportWidth;
  std::vector<int16_t> widths;
  std::vector<int16_t> fitted;
};

const FitCase kFitCases[] = {
    {"OverWidthScalesDown", 750, {300, 450}, {297, 446}},
    {"UnderWidthUnchanged", 750, {100, 200}, {100, 200}},
    {"ExactTotalScalesByOne", 306, {100, 200}, {100, 200}},
    // A 16-bit total would wrap to a negative number here and leave the widths alone.
    {"TotalPast16BitsStillScales", 750, {20000, 20000}, {374, 374}},
    {"NoColumns", 750, {}, {}},
};

class FitColumns : public LineGroupTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitColumns, ScalesToTheReportWidth) {
  report->SetLineWidth(GetParam().reportWidth);
  XiRwReportDetailImp& detail = AddDetail({});
  for (const int16_t width : GetParam().widths)
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(), width, 0)));
  XiRwReportLine pageBreak;
  // A line without columns stands in front of the detail, so the fitting must pass over other
  // kinds of line and still reach the detail.
  Group().InsertPageBreakAfter(pageBreak, Line(0));
  report->FitColumnsToWidth();
  std::vector<int16_t> widths;
  for (int32_t index = 0; index < detail.GetColumnCount(); ++index)
    widths.push_back(detail.GetColumnAt(index)->GetWidth());
  EXPECT_EQ(widths, GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Widths, FitColumns, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(LineGroupTest, ReportWidthResetAndDatabases) {
  EXPECT_EQ(Group().GetReportWidth(), 750);
  report->SetLineWidth(900);
  EXPECT_EQ(Group().GetReportWidth(), 900);
  XiRwReportLine line;
  Group().InsertPageBreakAfter(line, Line(0));
  // Clearing drops the inner lines and also sets the width back from 900 to 750, so a width set
  // earlier doesn't carry over into the next report.
  report->ClearReport();
  EXPECT_EQ(Group().GetReportWidth(), 750);
  EXPECT_EQ(Group().Count(), 2);
  XiDbDatabase database;
  // No database is set up in this test, so index 0 is as much out of range as -1. Both answer
  // false.
  EXPECT_FALSE(Group().GetDatabaseAt(database, 0));
  EXPECT_FALSE(Group().GetDatabaseAt(database, -1));
  XiRwReportLineGroup group;
  // The report hands out its own group and not a copy, so changes made through the handle reach
  // the report.
  EXPECT_EQ(report->GetLineGroup(group).Get(), &Group());
}

//! The report's text schema as far as the lines use it: every line element
//! shares one position, so the elements keep the order they are written in.
class LineTextForm : public LineGroupTest {
protected:
  // The schema decides what the writer can place and the reader can accept, so a property missing
  // here can't take part in a round trip.
  LineTextForm() {
    AddLine(Simple("ClearHeaders", 5008, XiResKind::TextOnly));
    AddLine(Simple("PageBreak", 5009, XiResKind::TextOnly));
    AddLine(Simple("QueryClose", 5010, XiResKind::TextOnly));
    AddLine(Simple("Section", 5011, XiResKind::String));
    AddLine(Simple("Table", 5014, XiResKind::String));
    const XiResCompositeProperty query = Composite("Query", 5012);
    // The loop numbers the five names 5014 to 5018 in order, so reordering them changes their ids.
    // Ids need to differ only among the children of one element: 5014 is also the top-level
    // "Table", and 5017 serves as FilterString in the section too.
    int32_t id = 5014;
    for (const char* name : {"TableName", "IndexName", "QueryName", "FilterString", "SetName"})
      AddTo(query, Simple(name, id++, XiResKind::String));
    AddTo(query, Simple("ForceOutputFlag", 5019, XiResKind::Bool));
    AddTo(query, Simple("Aggregates", 5023, XiResKind::String));
    const XiResKeywordProperty style(new XiResKeywordPropertyImp(XiString("Style"), 5047));
    for (const auto& [keyword, id] : {std::pair{"Standard", 5048}, {"Aggregate", 5049}, {"Script", 5050},
                                      {"Template", 5052}})
      (void)style->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(keyword), id)));
    AddTo(query, style);
    AddLine(query);
    const XiResCompositeProperty section = Composite("SectionOpen", 5045);
    AddTo(section, Simple("RequiredChildren", 5020, XiResKind::String));
    AddTo(section, Simple("FilterString", 5017, XiResKind::String));
    AddTo(section, Simple("Nested", 5055, XiResKind::Bool));
    AddLine(section);
    // The three kinds of detail line have the same children and differ only in the element's name
    // and id. The definitions are built anew for each, so no child is shared between parents.
    for (const auto& [name, lineId] : {std::pair{"Detail", 5013}, {"PageHeader", 5024}, {"PageFooter", 5025}}) {
      const XiResCompositeProperty detail = Composite(name, lineId);
      AddTo(detail, Font());
      AddTo(detail, Simple("Color", 5059, XiResKind::String));
      AddTo(detail, Simple("HeaderName", 5060, XiResKind::String));
      AddTo(detail, Simple("Footer", 5061, XiResKind::Bool));
      const XiResCompositeProperty background = Composite("Background", 5064);
      AddTo(background, Simple("BackgroundColor", 5065, XiResKind::String));
      AddTo(background, Simple("Pattern", 5066, XiResKind::Short));
      AddTo(detail, background);
      const XiResCompositeProperty column = Composite("Column", 5027);
      AddTo(column, Simple("Text", 5038, XiResKind::String));
      AddTo(column, Simple("Width", 5039, XiResKind::Short));
      AddTo(column, Simple("Color", 5059, XiResKind::String));
      const XiResKeywordProperty align(new XiResKeywordPropertyImp(XiString("Alignment"), 5040));
      for (const auto& [keyword, id] : {std::pair{"AlignRight", 5041}, {"AlignLeft", 5042}, {"AlignCenter", 5043},
                                        {"AlignWrap", 5044}})
        (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString(keyword), id)));
      AddTo(column, align);
      AddTo(column, Font());
      AddTo(detail, column);
      AddLine(detail);
    }
  }

  //! The font element of lines and columns.
  static XiResCompositeProperty Font() {
    const XiResCompositeProperty font = Composite("Font", 5026);
    AddTo(font, Simple("FamilyName", 5062, XiResKind::String));
    AddTo(font, Simple("Size", 5037, XiResKind::Short));
    AddTo(font, Simple("Bold", 5034, XiResKind::Bool));
    AddTo(font, Simple("Italic", 5035, XiResKind::Bool));
    AddTo(font, Simple("Underline", 5036, XiResKind::Bool));
    return font;
  }

  void AddLine(const XiResBaseProperty& definition) {
    EXPECT_TRUE(schema->AddChild(definition, true));
  }

  //! The tree of the group's lines as the text form writes them.
  XiResNode Written() {
    // The writer works from the fixture's own schema and leaves the process-wide schema slot
    // alone, so these tests don't depend on what others put there.
    XiResNodeWriter writer(schema);
    EXPECT_TRUE(Group().WriteText(writer));
    return writer.GetRoot();
  }

  //! Every element of the tree read into the other report's group.
  std::vector<bool> ReadAll(const XiResNode& tree, XiRwReportImp& into) {
    XiResource reader(new XiResourceImp(tree, sink));
    std::vector<bool> answers;
    // One answer is kept for each top-level element, in tree order. A refused element gives false
    // and doesn't stop the loop.
    while (reader->Next())
      answers.push_back(into.LineGroup().ReadTextElement(*reader));
    return answers;
  }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiResCompositeProperty schema = Composite("Report", 5001);
};

TEST_F(LineTextForm, LinesRoundTripInFileOrder) {
  // Reading a query looks up its table. Without a database that holds Orders, the reader would
  // record an entry and the check for an empty sink would fail.
  rwtest::DatabaseEnvironment environment;
  environment.databases.emplace_back(new XiDbDatabaseImp());
  const auto orders = rwtest::MakeTable(*environment.databases[0], "Orders", {"Id"}, {});
  XiRwReportLine line;
  Group().InsertPageBreakAfter(line, Line(0));
  Group().InsertQueryOpenAfter(line, line);
  static_cast<XiRwReportQueryOpenImp&>(*line).SetTableName(XiString("Orders"));
  static_cast<XiRwReportQueryOpenImp&>(*line).SetQueryName(XiString("Big"));
  Group().InsertSectionOpenAfter(line, line);
  AddDetail({250});
  // Count() - 2 is the detail just added in front of "Report End". The handle still names the
  // section at this point, so it can't serve as the anchor.
  Group().InsertClearHeadersAfter(line, Line(Group().Count() - 2));
  Group().InsertQueryCloseAfter(line, line);

  const XiRwReport copy(new XiRwReportImp());
  const std::vector<bool> answers = ReadAll(Written(), *copy);
  // Eight lines stand in the group but six elements are written, because "Report Start" and
  // "Report End" belong to every group and are not stored.
  EXPECT_EQ(answers, std::vector<bool>(6, true));
  EXPECT_EQ(sink->EntryCount(), 0) << (sink->EntryCount() ? Entries(sink)[0] : "");
  std::vector<std::string> names;
  for (int32_t index = 0; index < copy->LineGroup().Count(); ++index)
    names.push_back(copy->LineGroup().LineAt(index)->GetCaption().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Report Start", "Page Break", "Big", "Open Section", "Detail",
                                             "Clear Headers", "Close Query/Section", "Report End"}));
  const auto& query = static_cast<const XiRwReportQueryOpenImp&>(*copy->LineGroup().LineAt(2));
  EXPECT_EQ(query.GetTableName(), XiString("Orders"));
  const auto& detail = static_cast<const XiRwReportDetailImp&>(*copy->LineGroup().LineAt(4));
  ASSERT_EQ(detail.GetColumnCount(), 1);
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 250);
  EXPECT_EQ(detail.GetColumnAt(0)->GetTextString(), XiString("{a}"));
}

TEST_F(LineTextForm, DetailLooksAndColumnSettingsRoundTrip) {
  const XiRwReportLine made(new XiRwReportDetailImp(&Group(), XiRwReportDetailImp::kBody));
  Group().InsertAt(made, 1);
  auto& detail = static_cast<XiRwReportDetailImp&>(*made);
  // Both colour and pattern differ from a plain brush, so losing either of the two background
  // children would show.
  detail.SetBackground(QBrush(Qt::yellow, Qt::Dense4Pattern));
  QFont font(QStringLiteral("Helvetica"), 12);
  font.setBold(true);
  detail.SetFont(font);
  detail.SetLineColor(QColor(Qt::blue));
  detail.SetHeaderName(QStringLiteral("Group"));
  detail.SetFooter(true);
  detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("{a,Z9}"), 300, 0)));
  detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("b"), 200, XiRwReportColumnImp::AlignWrap)));
  // Only the second column gets a colour and a font of its own. The first shows what a column
  // without them reads back as.
  detail.GetColumnAt(1)->SetColor(QColor(Qt::red));
  QFont italic(QStringLiteral("Times"), 9);
  italic.setItalic(true);
  detail.GetColumnAt(1)->SetFont(italic);

  const XiRwReport copy(new XiRwReportImp());
  EXPECT_EQ(ReadAll(Written(), *copy), std::vector<bool>{true});
  EXPECT_EQ(sink->EntryCount(), 0) << (sink->EntryCount() ? Entries(sink)[0] : "");
  const auto& read = static_cast<const XiRwReportDetailImp&>(*copy->LineGroup().LineAt(1));
  EXPECT_EQ(read.GetDetailKind(), XiRwReportDetailImp::kBody);
  EXPECT_EQ(read.GetBackground(), QBrush(Qt::yellow, Qt::Dense4Pattern));
  EXPECT_EQ(read.GetFont().family(), QStringLiteral("Arial")) << "Helvetica is written as Arial";
  EXPECT_EQ(read.GetFont().pointSize(), 12);
  EXPECT_TRUE(read.GetFont().bold());
  EXPECT_EQ(read.GetLineColor(), QColor(Qt::blue));
  EXPECT_EQ(read.GetHeaderName(), QStringLiteral("Group"));
  EXPECT_TRUE(read.IsFooter());
  ASSERT_EQ(read.GetColumnCount(), 2);
  EXPECT_STREQ(read.GetColumnAt(0)->GetTextString().GetText(), "{a,Z9}");
  EXPECT_EQ(read.GetColumnAt(0)->GetWidth(), 300);
  EXPECT_EQ(read.GetColumnAt(0)->GetColor(), QColor(Qt::black)) << "a column without a colour writes black";
  EXPECT_EQ(read.GetColumnAt(1)->GetAlignment(), XiRwReportColumnImp::AlignWrap);
  EXPECT_EQ(read.GetColumnAt(1)->GetColor(), QColor(Qt::red));
  EXPECT_EQ(read.GetColumnAt(1)->GetFont().family(), QStringLiteral("Times"));
  EXPECT_TRUE(read.GetColumnAt(1)->GetFont().italic());
  // The index isn't set by this test; the column takes it from its place in the detail.
  EXPECT_EQ(read.GetColumnAt(1)->GetColumnIndex(), 1);
}

TEST_F(LineTextForm, ADetailWithoutColourOrColumnsDrawsBlackAndWritesNoColour) {
  const XiRwReportLine made(new XiRwReportDetailImp(&Group(), XiRwReportDetailImp::kPageFooter));
  Group().InsertAt(made, 1);
  // The name is set on a page footer on purpose. It doesn't come back after the round trip, while
  // the same setting on a body detail does in the test before.
  static_cast<XiRwReportDetailImp&>(*made).SetHeaderName(QStringLiteral("Kept by detail lines only"));
  const XiRwReport copy(new XiRwReportImp());
  EXPECT_EQ(ReadAll(Written(), *copy), std::vector<bool>{true});
  const auto& read = static_cast<const XiRwReportDetailImp&>(*copy->LineGroup().LineAt(1));
  // An invalid colour means that none was set. Reading must leave it so and not turn the missing
  // element into an explicit black.
  EXPECT_FALSE(read.GetLineColor().isValid()) << "black is not written";
  EXPECT_TRUE(read.GetHeaderName().isEmpty());
  EXPECT_EQ(read.GetColumnCount(), 0);
}

// One query as written and what reading makes of it. An empty index becomes "Primary" and an empty
// query name becomes the table name as given, with its database part. Points are removed from a
// name that was given, so "a.b" reads as "ab". Case doesn't matter in the lookup: "sales.orders"
// finds Orders in Sales. When the table or index isn't found, the names are left as they were, so
// "Nope" stays and the query name remains empty.
struct QueryReadCase {
  const char* name;
  const char* tableName;
  const char* indexName;
  const char* queryName;
  const char* readIndex; //!< IndexName after reading
  const char* readQuery; //!< QueryName after reading
  const char* error;     //!< the reader's entry, "" for none
};

const QueryReadCase kQueryReadCases[] = {
    {"DefaultsIndexAndQueryName", "Orders", "", "", "Primary", "Orders", ""},
    {"KeepsNamesGiven", "Orders", "primary", "Big", "primary", "Big", ""},
    {"QueryNameLosesItsPoints", "Orders", "", "a.b", "Primary", "ab", ""},
    {"DatabaseNameKeptInTheQueryName", "sales.orders", "", "", "Primary", "sales.orders", ""},
    {"LeadingPointIsTheFirstDatabase", ".Orders", "", "", "Primary", ".Orders", ""},
    {"UnknownTable", "Customers", "", "", "", "", "109: Table Customers not found."},
    {"UnknownDatabase", "stock.Orders", "", "", "", "", "109: Table stock.Orders not found."},
    {"UnknownIndex", "Orders", "Nope", "", "Nope", "", "109: Index Nope not found in table Orders."},
};

class QueryTextRead : public LineTextForm, public ::testing::WithParamInterface<QueryReadCase> {};

TEST_P(QueryTextRead, FindsTheTableAndIndexThroughTheReport) {
  const QueryReadCase& example = GetParam();
  rwtest::DatabaseEnvironment environment;
  const XiDbDatabase sales(new XiDbDatabaseImp());
  // The name is needed by the rows that write "sales." before the table. The row with just a
  // leading point reaches the same database by its position.
  sales->SetName(XiString("Sales"));
  const auto orders = rwtest::MakeTable(*sales, "Orders", {"Id"}, {});
  const XiDbContext context(new XiDbContextImp());
  context->AddDatabase(*sales);
  environment.context = XiResVariableContext(context.Get());
  environment.databases = {sales};
  XiRwReportLine line;
  Group().InsertQueryOpenAfter(line, Line(0));
  auto& written = static_cast<XiRwReportQueryOpenImp&>(*line);
  written.SetTableName(XiString(example.tableName));
  written.SetText(XiRwReportQueryOpenImp::kIndexName, XiString(example.indexName));
  written.SetQueryName(XiString(example.queryName));
  const XiRwReport copy(new XiRwReportImp());
  // The answer is true even in the rows with an error: a table or index that can't be found is
  // reported, but the line is still made and kept.
  EXPECT_EQ(ReadAll(Written(), *copy), std::vector<bool>{true});
  EXPECT_EQ(Entries(sink), *example.error ? std::vector<std::string>{example.error} : std::vector<std::string>{});
  ASSERT_EQ(copy->LineGroup().Count(), 3);
  const auto& read = static_cast<const XiRwReportQueryOpenImp&>(*copy->LineGroup().LineAt(1));
  EXPECT_STREQ(read.Text(XiRwReportQueryOpenImp::kIndexName).GetText(), example.readIndex);
  EXPECT_STREQ(read.GetName().GetText(), example.readQuery);
}

INSTANTIATE_TEST_SUITE_P(Records, QueryTextRead, ::testing::ValuesIn(kQueryReadCases),
                         [](const ::testing::TestParamInfo<QueryReadCase>& info) { return std::string(info.param.name); });

TEST_F(LineTextForm, TheStyleKeywordWinsOverTheStyleTheOtherChildrenImply) {
  rwtest::DatabaseEnvironment environment;
  environment.databases.emplace_back(new XiDbDatabaseImp());
  const auto orders = rwtest::MakeTable(*environment.databases[0], "Orders", {"Id"}, {});
  const XiResBaseProperty definition = schema->FindChildById(5012, nullptr);
  const XiResNode tree = XiResNodeImp::Create(schema, 1, true);
  // The Aggregates child alone makes the query an aggregate one. 5048 and 5050 are the schema's
  // Standard and Script keywords and override that. 4999 is not a keyword of the property, so the
  // third query keeps the style implied by its children.
  for (const int32_t keyword : {5048, 5050, 4999}) {
    const XiResNode query = Node(definition);
    ASSERT_TRUE(query->AddChild(Node(definition->FindChildById(5014, nullptr), XiValue::InitFromText("Orders")), true));
    ASSERT_TRUE(query->AddChild(Node(definition->FindChildById(5023, nullptr), XiValue::InitFromText("Total(x)")), true));
    ASSERT_TRUE(query->AddChild(Node(definition->FindChildById(5047, nullptr), XiValue::InitFromLong(keyword)), true));
    ASSERT_TRUE(tree->AddChild(query, true));
  }
  const XiRwReport copy(new XiRwReportImp());
  EXPECT_EQ(ReadAll(tree, *copy), std::vector<bool>(3, true));
  // Three queries and the two fixed lines. The unknown keyword didn't cost the third query its
  // line.
  ASSERT_EQ(copy->LineGroup().Count(), 5);
  std::vector<int16_t> styles;
  for (int32_t at = 1; at <= 3; ++at)
    styles.push_back(static_cast<const XiRwReportQueryOpenImp&>(*copy->LineGroup().LineAt(at)).GetStyle());
  EXPECT_EQ(styles, (std::vector<int16_t>{XiRwReportQueryOpenImp::kStandard, XiRwReportQueryOpenImp::kScript,
                                          XiRwReportQueryOpenImp::kAggregate}));
}

TEST_F(LineTextForm, SectionSettingsRoundTripAndNestedIsWrittenOnlyWhenOff) {
  const XiResNode tree = XiResNodeImp::Create(schema, 1, true);
  const XiResBaseProperty sectionDefinition = schema->FindChildById(5045, nullptr);
  const XiResNode section = Node(sectionDefinition);
  ASSERT_TRUE(section->AddChild(Node(sectionDefinition->FindChildById(5020, nullptr), XiValue::InitFromText("Lines")), true));
  // Nested is on unless an element says otherwise, so off is the value that has to be written. If
  // the writer left it out, the copy further down would read as nested again.
  ASSERT_TRUE(section->AddChild(Node(sectionDefinition->FindChildById(5055, nullptr), XiValue::InitFromBool(0)), true));
  ASSERT_TRUE(tree->AddChild(section, true));
  EXPECT_EQ(ReadAll(tree, *report), std::vector<bool>{true});
  const auto& read = static_cast<const XiRwReportSectionOpenImp&>(*Line(1));
  EXPECT_EQ(read.GetRequiredChildren(), XiString("Lines"));
  EXPECT_FALSE(read.IsNested());

  const XiRwReport copy(new XiRwReportImp());
  // This writes the report that was just filled from the hand-made tree, so the settings pass
  // through the reader, the writer and the reader once more.
  EXPECT_EQ(ReadAll(Written(), *copy), std::vector<bool>{true});
  const auto& again = static_cast<const XiRwReportSectionOpenImp&>(*copy->LineGroup().LineAt(1));
  EXPECT_FALSE(again.IsNested());
  EXPECT_EQ(again.GetRequiredChildren(), XiString("Lines"));
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(LineTextForm, ShortSectionElementReadsLikeTheLongOne) {
  const XiResNode tree = XiResNodeImp::Create(schema, 1, true);
  // This element is a plain string whose value becomes the required children. It has no room for a
  // nested flag, so the section keeps the default, which is on.
  ASSERT_TRUE(tree->AddChild(Node(schema->FindChildById(5011, nullptr), XiValue::InitFromText("Lines")), true));
  const XiRwReport copy(new XiRwReportImp());
  EXPECT_EQ(ReadAll(tree, *copy), std::vector<bool>{true});
  ASSERT_EQ(copy->LineGroup().Count(), 3);
  const auto& section = static_cast<const XiRwReportSectionOpenImp&>(*copy->LineGroup().LineAt(1));
  EXPECT_EQ(section.GetRequiredChildren(), XiString("Lines"));
  EXPECT_TRUE(section.IsNested());
}

TEST_F(LineTextForm, ElementOfNoLineKindIsReportedAndYieldsNoLine) {
  const XiResNode tree = XiResNodeImp::Create(schema, 1, true);
  // "Table" is a valid element of the schema, so the tree accepts it, but it stands for no kind of
  // line. The refusal must therefore come from the line group.
  ASSERT_TRUE(tree->AddChild(Node(schema->FindChildById(5014, nullptr), XiValue::InitFromText("Orders")), true));
  const XiRwReport copy(new XiRwReportImp());
  EXPECT_EQ(ReadAll(tree, *copy), std::vector<bool>{false});
  EXPECT_EQ(copy->LineGroup().Count(), 2);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 618 Table Report"}));
}

TEST(ReportWriterStatics, ReleaseEmptiesEverythingOnceAndLinesKeepTheirRow) {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLine line;
  report->LineGroup().InsertQueryOpenAfter(line, *report->LineGroup().LineSlotAt(0));
  // Making a query line builds the shared prototype row. Holding it here keeps the old row alive,
  // so the later comparisons of addresses can't be misled by a new row placed in the same memory.
  const XiDbRow row = XiRwReportQueryOpenImp::PeekPrototype();
  ASSERT_TRUE(row);
  // Any object will do, as the test only needs the slot to be filled before the release empties
  // it.
  ReportSchemaSlot() = XiHandleBase(new XiDbRowImp());
  EXPECT_EQ(GetReportHelpFile(), XiString("ReportWriter.hlp"));

  ReleaseReportWriterStatics();
  EXPECT_TRUE(GetReportHelpFile().IsEmpty());
  EXPECT_FALSE(XiRwReportQueryOpenImp::PeekPrototype());
  EXPECT_FALSE(ReportSchemaSlot());
  // The line has a row of its own, separate from the prototype, so releasing the shared state
  // doesn't pull the properties away from lines that still exist.
  ASSERT_TRUE(line->GetPropertyRow());
  EXPECT_EQ(line->GetPropertyRow()->GetColumnCount(), 17);
  EXPECT_NE(line->GetPropertyRow().Get(), row.Get());
  // The second release finds everything empty already and must do no harm.
  ReleaseReportWriterStatics();
  EXPECT_TRUE(GetReportHelpFile().IsEmpty());

  // A line made later builds the row again.
  report->LineGroup().InsertQueryOpenAfter(line, *report->LineGroup().LineSlotAt(0));
  EXPECT_TRUE(XiRwReportQueryOpenImp::PeekPrototype());
  EXPECT_NE(XiRwReportQueryOpenImp::PeekPrototype().Get(), row.Get());
  // The help file name is shared by the whole process and isn't rebuilt on demand like the
  // prototype, so it is set again for tests that run later.
  SetReportHelpFile(XiString("ReportWriter.hlp"));
}

TEST(ReportLineClassIds, CloseLineGivesItsClassId) {
  XiClassId id;
  // The form with an argument fills id and returns the same class id, and the filled id is then
  // used for the check on a real line.
  EXPECT_EQ(XiRwReportQueryCloseImp::StaticClassId(id), XiRwReportQueryCloseImp::StaticClassId());
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLine close;
  report->LineGroup().InsertQueryCloseAfter(close, *report->LineGroup().LineSlotAt(0));
  EXPECT_TRUE(close->IsKindOf(id));
  EXPECT_TRUE(close->IsKindOf(XiRwReportLineImp::StaticClassId()));
  // The group holds lines but is not one itself, so the check must fail for it.
  EXPECT_FALSE(report->LineGroup().IsKindOf(XiRwReportLineImp::StaticClassId()));
}

} // namespace

namespace {

TEST(ReportLineSeeds, EverySeedReadsAndWritesBackItsBytes) {
  // The fuzz target's seeds, from the test data folder (which need not exist) up to the checkout.
  // The written seeds come back byte for byte; a seed the fuzzer found reads,
  // and what it writes reads and writes back the same.
  const QDir seeds(QDir::cleanPath(QString(KR_TEST_DATA_DIR) + "/../../../fuzz/corpus/reportlines"));
  const QStringList written{"blocks.bin", "empty.bin", "query.bin", "simple.bin"};
  const QStringList names = seeds.entryList(QDir::Files);
  // Without this check a missing or empty folder would give no names, and the loop below would
  // pass without having read anything.
  for (const QString& name : written)
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
  for (const QString& name : names) {
    QFile file(seeds.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string bytes = file.readAll().toStdString();
    const auto readAndWrite = [&name](const std::string& in) {
      const XiRwReport report(new XiRwReportImp());
      std::istringstream stream(in);
      EXPECT_TRUE(report->LineGroup().ReadBinary(stream)) << name.toStdString();
      std::ostringstream out;
      EXPECT_TRUE(report->LineGroup().WriteBinary(out));
      return out.str();
    };
    // The first pass may change a seed that isn't in the form the writer uses, so only the named
    // files must match at once. From then on the bytes must stay fixed, which the second pass
    // checks for all seeds.
    const std::string once = readAndWrite(bytes);
    if (written.contains(name)) {
      EXPECT_EQ(once, bytes) << name.toStdString();
    }
    EXPECT_EQ(readAndWrite(once), once) << name.toStdString();
  }
}

} // namespace

namespace {

TEST(ReportWindow, HandsOutItsReportAndLetsGoOfIt) {
  const XiRwReport report(new XiRwReportImp());
  {
    const XiHandle<XiRwReportWindowImp> window(new XiRwReportWindowImp(report));
    XiRwReport shown;
    EXPECT_EQ(window->GetReport(shown).Get(), report.Get());
    // The three references are the local handle, the window's and the one in shown.
    EXPECT_EQ(report->ReferenceCount(), 3);
    EXPECT_TRUE(window->IsKindOf(XiWindowImp::StaticClassId()));
  }
  // The inner block has ended, so the window and shown are gone. A count above 1 would mean that
  // the window had left a reference behind and the report would never be freed.
  EXPECT_EQ(report->ReferenceCount(), 1);
  XiRwReportWindowImp::SetHelpFile(XiString("Other.hlp"));
  EXPECT_EQ(GetReportHelpFile(), XiString("Other.hlp"));
  // The window's setter changes the same name that GetReportHelpFile returns, so the usual value
  // goes back for other tests.
  XiRwReportWindowImp::SetHelpFile(XiString("ReportWriter.hlp"));
}

} // namespace
