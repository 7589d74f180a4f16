/*
 * Checks the binary report form from both ends: hand-built byte strings are read into a report,
 * and reports are written out and compared byte for byte. Small helpers turn numbers and texts
 * into bytes, and larger builders join these into whole files of a chosen version. The shared
 * fixture owns the report that Read fills and Write saves; round-trip tests read into a second
 * report, so no value can be left over from the first. Tables of cases cover column fitting,
 * column counts, versions and broken files.
 */
#include "reports/engine/XiRwReportBinaryForm.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace XiRwReportBinaryFormTest {

using namespace xirwbinaryform;

//! Little-endian bytes of a 16-bit and a 32-bit number.
std::string Le16(int32_t number) {
  // Negative numbers come out in two's complement, so Le16(-1) is FF FF, which the bad-file table
  // uses as a line kind. 750 is 0x02EE and gives EE 02.
  return std::string{static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF)};
}
std::string Le32(int32_t number) { return Le16(number & 0xFFFF) + Le16((number >> 16) & 0xFFFF); }
// The zero is appended as a character, so it counts towards the string's size and survives further
// joining. Zt("") is a single zero byte, the form's empty text.
std::string Zt(const char* text) { return std::string(text) + '\0'; }

//! The golden file of an empty version-200 report of width 750, option 1, density 12.
const std::string kEmpty200 = std::string("ZJRT200") + Zt("") + Zt("") + Le16(750) + Le16(1) + Le32(12) + Le16(0);

class BinaryFormTest : public ::testing::Test {
protected:
  rwtest::BoxRecorder boxes;
  restest::CatalogueTexts texts{{{801, "not a report"}, {802, "newer version"}}};
  XiRwReport report{new XiRwReportImp()};

  // Reads into the fixture's own report, whatever it already holds. The tests of cut and broken
  // files read over a used report and check what is left.
  bool Read(const std::string& bytes) {
    std::istringstream in(bytes);
    return ReadBinaryForm(*report, in);
  }
  // This uses EXPECT because ASSERT returns without a value, which doesn't compile in a function
  // that returns a string. After a failed write the caller still gets the bytes written so far.
  std::string Write() {
    std::ostringstream out;
    EXPECT_TRUE(WriteBinaryForm(*report, out));
    return out.str();
  }
  // An empty report already counts two lines, so the first line read from a file is at index 1,
  // and a file of n lines gives a count of n + 2.
  XiRwReportLine Line(int32_t index) { return *report->LineGroup().LineSlotAt(index); }
  // The cast is unchecked: the line at the index must be a query-open line. The reference relies
  // on the report's group still holding that line.
  XiRwReportQueryOpenImp& Query(int32_t index) { return static_cast<XiRwReportQueryOpenImp&>(*Line(index)); }
};

TEST_F(BinaryFormTest, EmptyReportWritesTheGoldenBytes) {
  report->SetDesignerOption(true);
  report->SetExportCpi(12);
  EXPECT_EQ(Write(), kEmpty200);
  XiRwReport again(new XiRwReportImp());
  std::istringstream in(kEmpty200);
  ASSERT_TRUE(ReadBinaryForm(*again, in));
  EXPECT_EQ(again->GetLineWidth(), 750);
  EXPECT_TRUE(again->GetDesignerOption());
  EXPECT_EQ(again->GetExportCpi(), 12);
  EXPECT_EQ(again->GetVersion(), 200);
  EXPECT_FALSE(again->IsTextForm());
}

// Each insert takes the line before it as its anchor, which gives the order query, section,
// detail, page break, close. The second write covers fields that aren't checked one by one: a
// stored value lost in reading would show up as different bytes.
TEST_F(BinaryFormTest, LinesOfEveryKindReadBackIntoTheSameBytes) {
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine query;
  group.InsertQueryOpenAfter(query, Line(0));
  auto& open = static_cast<XiRwReportQueryOpenImp&>(*query);
  open.SetTableName(XiString("db.Orders"));
  open.SetQueryName(XiString("Orders"));
  open.SetFilterString(XiString("Amount > 3"));
  XiRwReportLine section;
  group.InsertSectionOpenAfter(section, query);
  XiRwReportLine detail;
  group.InsertDetailAfter(detail, section, XiRwReportDetailImp::kBody);
  XiRwReportLine pageBreak;
  group.InsertPageBreakAfter(pageBreak, detail);
  XiRwReportLine close;
  group.InsertQueryCloseAfter(close, pageBreak);
  report->SetDatabaseNames(XiString("/data"), XiString("shop"));
  const std::string bytes = Write();
  XiRwReport again(new XiRwReportImp());
  std::istringstream in(bytes);
  ASSERT_TRUE(ReadBinaryForm(*again, in));
  EXPECT_EQ(again->LineGroup().Count(), group.Count());
  EXPECT_STREQ(again->GetDatabaseDirectory().GetText(), "/data");
  EXPECT_STREQ(again->GetDatabaseName().GetText(), "shop");
  std::ostringstream twice;
  ASSERT_TRUE(WriteBinaryForm(*again, twice));
  EXPECT_EQ(twice.str(), bytes);
}

struct FitCase {
  const char* name;
  uint16_t lineWidth;
  std::vector<uint16_t> written;
  std::vector<uint16_t> read;
};

// Excess width is taken from the left, and a column stops giving at 10. In the third case 900 is
// 400 over the line's 500: the first column gives 290 and stops at 10, the second gives the other
// 110 and ends at 190, the third keeps 300. In the last case both columns are at 10 already, so
// the row stays 20 wide in a line of 15.
const FitCase kFitCases[] = {
    {"FittingColumnsKeepTheirWidths", 750, {300, 400}, {300, 400}},
    {"TheLeftColumnGivesUpWidthFirst", 750, {600, 400}, {350, 400}},
    {"EveryColumnNarrowsInTurn", 500, {300, 300, 300}, {10, 190, 300}},
    {"NoColumnBelowTheNarrowest", 20, {300, 300}, {10, 10}},
    {"TooManyNarrowColumnsStayWider", 15, {10, 10}, {10, 10}},
};

class BinaryFormFitTest : public BinaryFormTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BinaryFormFitTest, ReadDetailColumnsFitTheLineWidth) {
  const FitCase& c = GetParam();
  XiRwReportLine detail;
  report->LineGroup().InsertDetailAfter(detail, Line(0), XiRwReportDetailImp::kBody);
  auto& line = static_cast<XiRwReportDetailImp&>(*detail);
  // The line is made wide first because AddColumn narrows columns to fit the line width; at 10000
  // there is room for all widths of a case. The case's own line width is set just before the
  // write.
  report->SetLineWidth(10000);
  while (line.GetColumnCount() < static_cast<int32_t>(c.written.size()))
    line.AddColumn(true, line.GetColumnCount() - 1);
  for (size_t at = 0; at < c.written.size(); ++at)
    line.GetColumnAt(static_cast<int32_t>(at))->SetWidth(c.written[at]);
  report->SetLineWidth(c.lineWidth);
  const std::string bytes = Write();
  XiRwReport again(new XiRwReportImp());
  std::istringstream in(bytes);
  ASSERT_TRUE(ReadBinaryForm(*again, in));
  const auto& read = static_cast<const XiRwReportDetailImp&>(*again->LineGroup().LineAt(1));
  std::vector<uint16_t> widths;
  for (int32_t at = 0; at < read.GetColumnCount(); ++at) {
    widths.push_back(read.GetColumnAt(at)->GetWidth());
    EXPECT_EQ(read.GetColumnAt(at)->GetColumnIndex(), at);
  }
  EXPECT_EQ(widths, c.read);
}

INSTANTIATE_TEST_SUITE_P(Widths, BinaryFormFitTest, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

//! A version-200 file of width 750 holding one body detail line in bold
//! Arial 12 with the column records given (text, width 200, alignment 1).
std::string DetailFile(const std::vector<const char*>& columns) {
  std::string bytes = std::string("ZJRT200") + Zt("") + Zt("") + Le16(750) + Le16(0) + Le32(10) + Le16(1);
  // The font name is stored with its length, and 6 counts the five letters of Arial plus the zero
  // byte. The size follows, then a style number in which 1 reads back as bold, then the column
  // count.
  bytes += Le16(XiRwReportLineImp::kDetail) + Le16(XiRwReportDetailImp::kBody) + Le16(6) + Zt("Arial") + Le32(12) +
           Le32(1) + Le16(static_cast<int32_t>(columns.size()));
  for (const char* text : columns)
    bytes += Zt(text) + Le16(200) + Le16(1);
  return bytes;
}

struct ColumnCountCase {
  const char* name;
  std::vector<const char*> written;
  std::vector<std::string> texts; //!< of the columns read
  std::vector<uint16_t> widths;
};

// A column count of 0 doesn't empty the row: the initial column stays, with no text and the full
// line width of 750.
const ColumnCountCase kColumnCounts[] = {
    {"NoColumnsLeaveTheInitialColumn", {}, {""}, {750}},
    {"OneColumnIsRead", {"Amount"}, {"Amount"}, {200}},
    {"TwoColumnsAreRead", {"Left", "Right"}, {"Left", "Right"}, {200, 200}},
};

class BinaryFormColumnCountTest : public BinaryFormTest, public ::testing::WithParamInterface<ColumnCountCase> {};

TEST_P(BinaryFormColumnCountTest, ADetailRecordGivesItsLineItsColumnsOrKeepsTheInitialOne) {
  const ColumnCountCase& c = GetParam();
  ASSERT_TRUE(Read(DetailFile(c.written)));
  ASSERT_EQ(report->LineGroup().Count(), 3);
  const auto& line = static_cast<const XiRwReportDetailImp&>(*Line(1));
  ASSERT_EQ(line.GetColumnCount(), static_cast<int32_t>(c.texts.size()));
  for (int32_t at = 0; at < line.GetColumnCount(); ++at) {
    const XiRwReportColumnImp& column = *line.GetColumnAt(at);
    EXPECT_STREQ(column.GetTextString().GetText(), c.texts[static_cast<size_t>(at)].c_str()) << at;
    EXPECT_EQ(column.GetWidth(), c.widths[static_cast<size_t>(at)]) << at;
    EXPECT_EQ(column.GetColumnIndex(), at);
    // The column records hold no font, so a column must have taken the one stored for its line.
    EXPECT_EQ(column.GetFont().family(), QStringLiteral("Arial")) << "the line's font";
    EXPECT_TRUE(column.GetFont().bold());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, BinaryFormColumnCountTest, ::testing::ValuesIn(kColumnCounts),
                         [](const ::testing::TestParamInfo<ColumnCountCase>& info) {
                           return std::string(info.param.name);
                         });

//! A version-100 file with one query-open line: no database texts, no query
//! name, no uses-a-set byte, a legacy block of three bytes.
TEST_F(BinaryFormTest, OldVersionTakesTheTableNameAndDefaults) {
  // In order: width 600, option 0, a legacy block of length 3, one line, then kind 0 for
  // query-open with its table, index and filter. There is no density field, so the report falls
  // back to the default.
  const std::string bytes = std::string("ZJRT100") + Le16(600) + Le16(0) + Le16(3) + "abc" + Le16(1) + Le16(0) +
                            Zt("db#Orders") + Zt("Primary") + Zt("a#b = \"x#y\"");
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(report->GetVersion(), 100);
  EXPECT_EQ(report->GetLineWidth(), 600);
  EXPECT_EQ(report->GetExportCpi(), XiRwReportImp::kDefaultExportCpi);
  ASSERT_EQ(report->LineGroup().Count(), 3);
  XiRwReportQueryOpenImp& query = Query(1);
  EXPECT_STREQ(query.GetTableName().GetText(), "db.Orders");
  // The file has no query name, so the converted table name is used and keeps its dot. A stored
  // query name would lose it.
  EXPECT_STREQ(query.Text(XiRwReportQueryOpenImp::kQueryName).GetText(), "db.Orders");
  EXPECT_TRUE(query.Flag(XiRwReportQueryOpenImp::kFilterFlag));
  EXPECT_STREQ(query.GetFilterString().GetText(), "a.b = \"x#y\"");
}

TEST_F(BinaryFormTest, QueryNamesLoseTheirDotsAndSetsReadBack) {
  // The byte after "Chosen" is 1 and marks that text as a set name, not a filter; the next 1 is
  // the force-output flag. Then come the required children, the style byte and seven texts, which
  // are empty but must be present in version 200.
  std::string record = Le16(0) + Zt("db#T") + Zt("I") + Zt("my#q.x") + Zt("Chosen") + std::string(1, '\1') +
                       std::string(1, '\1') + Zt("") + std::string(1, '\0') + Zt("") + Zt("") + Zt("") + Zt("") +
                       Zt("") + Zt("") + Zt("");
  ASSERT_TRUE(Read(std::string("ZJRT200") + Zt("") + Zt("") + Le16(750) + Le16(0) + Le32(10) + Le16(1) + record));
  XiRwReportQueryOpenImp& query = Query(1);
  EXPECT_STREQ(query.Text(XiRwReportQueryOpenImp::kQueryName).GetText(), "myqx");
  EXPECT_FALSE(query.Flag(XiRwReportQueryOpenImp::kFilterFlag));
  EXPECT_STREQ(query.Text(XiRwReportQueryOpenImp::kSetName).GetText(), "Chosen");
  EXPECT_TRUE(query.Flag(XiRwReportQueryOpenImp::kForceOutputFlag));
  std::ostringstream out;
  ASSERT_TRUE(query.WriteBinary(out));
  // The compared length is the kind (2), "db.T" (5), "I" (2), "myqx" (5) and "Chosen" (7) with
  // their zeros, and the set byte (1): 22 bytes. The converted names are written back, not the
  // ones that were read.
  EXPECT_EQ(out.str().substr(0, 2 + 5 + 2 + 5 + 7 + 1), Le16(0) + Zt("db.T") + Zt("I") + Zt("myqx") + Zt("Chosen") +
                                                          std::string(1, '\1'));
}

//! The "#" of an older name becomes "." outside double quotes in a set name
//! as in a filter: the text is read before its byte says which it is.
TEST_F(BinaryFormTest, ASetNameLosesItsHashesOutsideQuotesLikeAFilter) {
  const std::string record = Le16(0) + Zt("T") + Zt("I") + Zt("q") + Zt("db#Set \"x#y\"") + std::string(1, '\1') +
                             std::string(1, '\0') + Zt("") + std::string(1, '\0') + Zt("") + Zt("") + Zt("") +
                             Zt("") + Zt("") + Zt("") + Zt("");
  ASSERT_TRUE(Read(std::string("ZJRT200") + Zt("") + Zt("") + Le16(750) + Le16(0) + Le32(10) + Le16(1) + record));
  XiRwReportQueryOpenImp& query = Query(1);
  EXPECT_FALSE(query.Flag(XiRwReportQueryOpenImp::kFilterFlag));
  EXPECT_STREQ(query.Text(XiRwReportQueryOpenImp::kSetName).GetText(), "db.Set \"x#y\"");
}

TEST_F(BinaryFormTest, SectionFieldsFollowTheVersion) {
  // Sections store their required children from version 105, a filter from 111 and a nesting byte
  // from 115. At 110 the record therefore ends after "Child", and the other two fields take their
  // defaults.
  const std::string section = Le16(7) + Zt("Child");
  ASSERT_TRUE(Read(std::string("ZJRT110") + Zt("") + Zt("") + Le16(750) + Le16(0) + Le16(1) + section));
  auto& open = static_cast<XiRwReportSectionOpenImp&>(*Line(1));
  EXPECT_STREQ(open.GetRequiredChildren().GetText(), "Child");
  EXPECT_TRUE(open.GetFilterText().IsEmpty());
  EXPECT_TRUE(open.IsNested()); // a new section line nests
}

//! One file per version with every field that version stores: a query-open,
//! a section-open and a detail line, then a page break. A field read from a
//! version that lacks it (or skipped by one that has it) shifts every later
//! byte, and the page break no longer comes out as the fourth line.
std::string VersionFile(uint16_t v) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(v));
  std::string bytes = std::string("ZJRT") + digits;
  if (v >= 103)
    bytes += Zt("dir") + Zt("db");
  bytes += Le16(600) + Le16(1);
  if (v < 109)
    bytes += Le16(2) + "xy";
  if (v >= 113)
    bytes += Le32(15);
  bytes += Le16(4) + Le16(0) + Zt("db#T") + Zt("Idx");
  if (v >= 101)
    bytes += Zt("q#1.a");
  bytes += Zt("a#b = \"c#d\"");
  // A zero byte says that the text before it is a filter. Files before version 102 have no such
  // byte, and the text is taken as a filter.
  if (v >= 102)
    bytes += std::string(1, '\0');
  if (v >= 104)
    bytes += std::string(1, '\1');
  if (v >= 105)
    bytes += Zt("Kids");
  if (v >= 106)
    bytes += std::string(1, '\2') + Zt("G") + Zt("S") + Zt("A");
  if (v >= 112)
    bytes += Zt("View");
  if (v >= 114)
    bytes += Zt("Tpl") + Zt("Suf") + Zt("Pre");
  bytes += Le16(7);
  if (v >= 105)
    bytes += Zt("Child");
  if (v >= 111)
    bytes += Zt("f#x");
  if (v >= 115)
    bytes += std::string(1, '\0');
  bytes += Le16(4) + Le16(2) + Le16(6) + Zt("Arial") + Le32(10) + Le32(0) + Le16(1) + Zt("{Amount,9.00}") +
           Le16(100) + Le16(1);
  return bytes + Le16(2);
}

class BinaryFormVersionTest : public BinaryFormTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(BinaryFormVersionTest, EachVersionReadsTheFieldsItHoldsAndDefaultsTheRest) {
  const uint16_t v = GetParam();
  ASSERT_TRUE(Read(VersionFile(v)));
  EXPECT_EQ(report->GetVersion(), v);
  EXPECT_EQ(report->GetLineWidth(), 600);
  EXPECT_STREQ(report->GetDatabaseDirectory().GetText(), v >= 103 ? "dir" : "");
  EXPECT_EQ(report->GetExportCpi(), v >= 113 ? 15 : XiRwReportImp::kDefaultExportCpi);
  ASSERT_EQ(report->LineGroup().Count(), 6);
  EXPECT_EQ(Line(4)->GetKind(), XiRwReportLineImp::kPageBreak);

  // What a new line holds where the version stores nothing.
  const XiRwReport fresh(new XiRwReportImp());
  // A freshly inserted query-open line supplies the expected values where the file has no field,
  // so the defaults aren't repeated here as constants.
  XiRwReportLine made;
  fresh->LineGroup().InsertQueryOpenAfter(made, *fresh->LineGroup().LineSlotAt(0));
  const auto& empty = static_cast<const XiRwReportQueryOpenImp&>(*made);
  using Q = XiRwReportQueryOpenImp;
  const XiRwReportQueryOpenImp& query = Query(1);
  EXPECT_STREQ(query.GetTableName().GetText(), "db.T");
  EXPECT_STREQ(query.Text(Q::kQueryName).GetText(), v >= 101 ? "q1a" : "db.T");
  EXPECT_STREQ(query.GetFilterString().GetText(), "a.b = \"c#d\"");
  EXPECT_TRUE(query.Flag(Q::kFilterFlag));
  EXPECT_EQ(query.Flag(Q::kForceOutputFlag), v >= 104 || empty.Flag(Q::kForceOutputFlag));
  EXPECT_EQ(query.GetStyle(), v >= 106 ? 2 : empty.GetStyle());
  // A null marks a field that the version doesn't store; the loop then expects the fresh line's
  // text. At version 106 the first four texts come from the file and the last four are defaults.
  const std::pair<int32_t, const char*> texts[] = {{Q::kRequiredChildren, v >= 105 ? "Kids" : nullptr},
                                                   {Q::kGroupBy, v >= 106 ? "G" : nullptr},
                                                   {Q::kSortBy, v >= 106 ? "S" : nullptr},
                                                   {Q::kAggregates, v >= 106 ? "A" : nullptr},
                                                   {Q::kViewString, v >= 112 ? "View" : nullptr},
                                                   {Q::kTemplateName, v >= 114 ? "Tpl" : nullptr},
                                                   {Q::kSuffix, v >= 114 ? "Suf" : nullptr},
                                                   {Q::kPrefix, v >= 114 ? "Pre" : nullptr}};
  for (const auto& [position, text] : texts)
    EXPECT_EQ(query.Text(position), text ? XiString(text) : empty.Text(position)) << position;

  const auto& section = static_cast<const XiRwReportSectionOpenImp&>(*Line(2));
  EXPECT_STREQ(section.GetRequiredChildren().GetText(), v >= 105 ? "Child" : "");
  // Unlike the query's filter, the section's filter keeps its "#".
  EXPECT_STREQ(section.GetFilterText().GetText(), v >= 111 ? "f#x" : "");
  // Nesting is the default; from version 115 on, the stored zero byte turns it off.
  EXPECT_EQ(section.IsNested(), v < 115);

  // Pictures of files before version 107 take the newer picture's digits.
  const auto& detail = static_cast<const XiRwReportDetailImp&>(*Line(3));
  ASSERT_EQ(detail.GetColumnCount(), 1);
  EXPECT_STREQ(detail.GetColumnAt(0)->GetTextString().GetText(),
               v >= 107 ? "{Amount,9.00}" : "{Amount,ZZZZZZZZZZ9.99}");
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 100);
}

// Each version that adds or drops a field, and the one before it.
INSTANTIATE_TEST_SUITE_P(Versions, BinaryFormVersionTest,
                         ::testing::Values(100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                                           115, 199, 200),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                           return "V" + std::to_string(info.param);
                         });

TEST_F(BinaryFormTest, EachVersionCutShortFailsAndLeavesAnEmptyReport) {
  // Every proper prefix of a file past its header fails; none leaves a line behind.
  for (const uint16_t v : {100, 106, 114, 200}) {
    // The magic and its three digits are 7 bytes, so the cuts start right after them. One report
    // takes all the reads in turn; a count of two means that lines read before the cut are gone
    // again.
    const std::string bytes = VersionFile(v);
    for (size_t size = 7; size < bytes.size(); ++size) {
      ASSERT_FALSE(Read(bytes.substr(0, size))) << v << " cut at " << size;
      ASSERT_EQ(report->LineGroup().Count(), 2) << v << " cut at " << size;
    }
  }
}

// The bytes are a std::string because the files contain zero bytes, where a C string would end.
// The version is the one the report must show after the failed read.
struct BadFile {
  const char* name;
  std::string bytes;
  int32_t message; // 0: no box
  uint16_t version;
};

// Dropping the last two bytes of the empty file removes its line count, and the cases built on it
// put their own count and records there. MissingLine announces two lines but holds one page break;
// FontNameWithoutZero gives length 5, which leaves no room for the zero after Arial.
const BadFile kBadFiles[] = {
    {"BadMagic", "ZJRX200", 801, 200},
    {"NewerVersion", "ZJRT201", 802, 201},
    {"NotDigits", std::string("ZJRTab1") + Le16(750), 0, 200},
    {"TruncatedHeader", std::string("ZJRT200") + Zt("dir"), 0, 200},
    {"ReportStartKind", kEmpty200.substr(0, kEmpty200.size() - 2) + Le16(1) + Le16(5), 0, 200},
    {"NegativeKind", kEmpty200.substr(0, kEmpty200.size() - 2) + Le16(1) + Le16(-1), 0, 200},
    {"MissingLine", kEmpty200.substr(0, kEmpty200.size() - 2) + Le16(2) + Le16(2), 0, 200},
    {"LegacyBlockPastTheEnd", std::string("ZJRT100") + Le16(600) + Le16(0) + Le16(40) + "abc", 0, 200},
    {"FontLengthPastTheEnd",
     kEmpty200.substr(0, kEmpty200.size() - 2) + Le16(1) + Le16(4) + Le16(2) + Le16(30) + "Arial", 0, 200},
    {"FontNameWithoutZero",
     kEmpty200.substr(0, kEmpty200.size() - 2) + Le16(1) + Le16(4) + Le16(2) + Le16(5) + "Arial" + Le32(10) +
         Le32(0) + Le16(0),
     0, 200},
};

class BinaryFormBadFileTest : public BinaryFormTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BinaryFormBadFileTest, FailsAndLeavesAnEmptyReport) {
  // The changed width and the extra line make the report differ from an empty one, so the checks
  // at the end can't pass after a read that left the report alone.
  report->SetLineWidth(900);
  XiRwReportLine kept;
  report->LineGroup().InsertPageBreakAfter(kept, Line(0));
  const BadFile& file = GetParam();
  EXPECT_FALSE(Read(file.bytes));
  EXPECT_EQ(report->GetVersion(), file.version);
  // Cases with a message return inside this branch; the line count and the width are checked for
  // the failures without a box.
  if (file.message != 0) {
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0], file.message == 801 ? "not a report" : "newer version");
    return;
  }
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(report->LineGroup().Count(), 2);
  EXPECT_EQ(report->GetLineWidth(), XiRwReportImp::kDefaultWidth);
}

INSTANTIATE_TEST_SUITE_P(Files, BinaryFormBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(BinaryFormLegacyBlockTest, CountsOfZeroOrLessSkipNothing) {
  for (const int32_t count : {0, -5}) {
    // -5 is stored as FB FF, so the count has to be read as signed; unsigned it would be 65531.
    // The next character must be x: the two count bytes are consumed and nothing after them.
    std::istringstream in(Le16(count) + "xy");
    EXPECT_TRUE(SkipLegacyBlock(in));
    EXPECT_EQ(in.get(), 'x');
  }
}

TEST(BinaryFormSeeds, EverySeedReadsAndWritesBackAsVersion200) {
  // The fuzz target's seeds, from the test data folder up to the checkout.
  const QDir seeds(QDir::cleanPath(QString(KR_TEST_DATA_DIR) + "/../../../fuzz/corpus/reportfile"));
  const QStringList names = seeds.entryList(QDir::Files);
  // A missing folder gives an empty list, and the loop would then pass without reading anything.
  // The fixed count prevents this and must change when a seed is added or removed.
  ASSERT_EQ(names.size(), 8);
  for (const QString& name : names) {
    QFile file(seeds.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XiRwReport report(new XiRwReportImp());
    std::istringstream in(file.readAll().toStdString());
    ASSERT_TRUE(ReadBinaryForm(*report, in)) << name.toStdString();
    std::ostringstream out;
    ASSERT_TRUE(WriteBinaryForm(*report, out));
    EXPECT_EQ(out.str().substr(0, 7), "ZJRT200") << name.toStdString();
  }
}

} // namespace XiRwReportBinaryFormTest
