/*
 * These tests write reports to temporary files as text or binary, read them back through
 * ReadReportFile and compare settings and lines with what went in. The shared fixture registers
 * element names, records the error messages raised, and releases the schema before and after each
 * test, so every test builds it from its own names. Two parameterised suites run over tables: one
 * spoils a written file and expects the read to fail and leave an empty report, the other checks
 * single lines by the element names in the file and by the line read back. The remaining tests
 * cover the schema itself, stored seed files, unknown child elements and a run with no names
 * registered.
 */
#include "reports/engine/XiRwReportTextForm.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportBinaryForm.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>


#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace XiRwReportTextFormTest {

using namespace xirwtextform;

//! Element names "Rnnn" for the schema's name numbers, and the reader's messages.
std::map<int32_t, std::string> ReportNames() {
  // 521 and 802 lie outside the run of element names below, so they are entered by hand; the loop
  // then adds R850 to R918, both ends included. R999 is therefore a name the schema doesn't have,
  // which the UnknownLineElement case relies on.
  std::map<int32_t, std::string> names{{521, "R521"}, {802, "newer version"}};
  for (int32_t id = 850; id <= 918; ++id)
    names[id] = "R" + std::to_string(id);
  return names;
}

// Members are constructed before the constructor body and destroyed after the destructor body. The
// names in texts are thus registered before a test can ask for the schema, and are still
// registered when the destructor releases it.
class TextFormTest : public ::testing::Test {
protected:
  // The reader parses values through the program's expression nodes.
  TextFormTest() {
    InstallExprNodeMakers();
    // Drops a schema an earlier test may have left, so the next GetReportSchema() builds from the
    // names registered here.
    ReleaseReportSchema();
  }
  ~TextFormTest() override { ReleaseReportSchema(); }

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  // Binary mode keeps the bytes as they stand in the file, so offsets found in the result are true
  // file offsets. A file that can't be opened gives an empty string.
  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary that dies at the end of the statement, so the text is flushed and
  // closed before a caller opens the path again.
  void Store(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
  // Goes through ReadReportFile, which takes both the text and the binary form. The path is passed
  // beside the stream because the reader names the file in its failure message.
  bool ReadFile(XiRwReportImp& into, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ReadReportFile(into, XiString(path.c_str()), in);
  }
  // The slot is dereferenced unchecked, so index must name an existing line. A new report already
  // holds two lines, and lines inserted after index 0 stand between them, starting at index 1.
  XiRwReportLine Line(XiRwReportImp& of, int32_t index) { return *of.LineGroup().LineSlotAt(index); }

  rwtest::BoxRecorder boxes;
  restest::CatalogueTexts texts{ReportNames()};
  QTemporaryDir dir;
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(TextFormTest, SchemaIsBuiltOnceWithItsNames) {
  const XiResCompositeProperty schema = GetReportSchema();
  ASSERT_TRUE(schema);
  // The same pointer from a second call shows that the schema is kept and not built again.
  EXPECT_EQ(GetReportSchema().Get(), schema.Get());
  const XiResBaseProperty element = schema->FindChildById(5001, nullptr);
  ASSERT_TRUE(element);
  EXPECT_STREQ(element->GetName().GetText(), "R850");
}

TEST_F(TextFormTest, SettingsAndLinesRoundTrip) {
  report->SetDatabaseNames(XiString("/data"), XiString("shop"));
  report->SetLineWidth(900);
  report->SetDesignerOption(true);
  report->SetExportCpi(12);
  // The order is top, bottom, left, right. Four different values make a swapped pair show up in
  // the checks on the copy.
  report->SetMargins(1.0, 0.75, 0.5, 0.25);
  report->SetOrientation(1);
  report->SetAllowPreviewEdit(false);
  XiRwReportLine line;
  report->LineGroup().InsertPageBreakAfter(line, Line(*report, 0));
  // The handle serves as both the anchor and the result: each insert goes after the line just made
  // and leaves the new one in it. The five inserts therefore stand in call order at indexes 1 to
  // 5.
  report->LineGroup().InsertSectionOpenAfter(line, line);
  report->LineGroup().InsertQueryCloseAfter(line, line);
  // A page header and a detail line: both hold the shared font and column elements.
  report->LineGroup().InsertDetailAfter(line, line, XiRwReportDetailImp::kPageHeader);
  static_cast<XiRwReportDetailImp&>(*line).GetColumnAt(0)->SetWidth(123);
  report->LineGroup().InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  const std::string path = Path("round.rpt");
  ASSERT_TRUE(WriteTextForm(*report, XiString(path.c_str())));
  const std::string text = Contents(path);
  // The settings stand in their schema order, the lines after them.
  const char* order[] = {"R851", "R852", "R853", "R854", "R908", "R876", "R909", "R855",
                         "R899", "R913", "R914", "R916", "R915", "R917", "R918", "R887"};
  // Each search starts where the last name was found, so a name that stands only earlier in the
  // file fails. The expected order is not numeric: R908 comes between R854 and R876.
  size_t at = 0;
  for (const char* name : order) {
    const size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " in\n" << text;
    at = found;
  }

  const XiRwReport copy(new XiRwReportImp());
  ASSERT_TRUE(ReadFile(*copy, path)) << text << (boxes.errors.empty() ? "" : boxes.errors[0]);
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_TRUE(copy->IsTextForm());
  EXPECT_STREQ(copy->GetDatabaseDirectory().GetText(), "/data");
  EXPECT_STREQ(copy->GetDatabaseName().GetText(), "shop");
  EXPECT_EQ(copy->GetLineWidth(), 900);
  EXPECT_TRUE(copy->GetDesignerOption());
  EXPECT_EQ(copy->GetExportCpi(), 12);
  EXPECT_DOUBLE_EQ(copy->GetTopMargin(), 1.0);
  EXPECT_DOUBLE_EQ(copy->GetBottomMargin(), 0.75);
  EXPECT_DOUBLE_EQ(copy->GetLeftMargin(), 0.5);
  EXPECT_DOUBLE_EQ(copy->GetRightMargin(), 0.25);
  EXPECT_EQ(copy->GetOrientation(), 1);
  EXPECT_FALSE(copy->GetAllowPreviewEdit());
  // Five inserted lines plus the two that a new report starts with.
  ASSERT_EQ(copy->LineGroup().Count(), 7);
  const auto& header = static_cast<XiRwReportDetailImp&>(*Line(*copy, 4));
  EXPECT_EQ(header.GetDetailKind(), XiRwReportDetailImp::kPageHeader);
  ASSERT_EQ(header.GetColumnCount(), 1);
  EXPECT_EQ(header.GetColumnAt(0)->GetWidth(), 123);
  EXPECT_EQ(static_cast<XiRwReportDetailImp&>(*Line(*copy, 5)).GetDetailKind(), XiRwReportDetailImp::kBody);
  EXPECT_EQ(Line(*copy, 1)->GetKind(), XiRwReportLineImp::kPageBreak);
  EXPECT_EQ(Line(*copy, 2)->GetKind(), XiRwReportLineImp::kSectionOpen);
  EXPECT_TRUE(static_cast<XiRwReportSectionOpenImp&>(*Line(*copy, 2)).IsNested());
  EXPECT_EQ(Line(*copy, 3)->GetKind(), XiRwReportLineImp::kClose);
}

TEST_F(TextFormTest, BinaryFilesAreToldApartByTheirMagic) {
  report->SetLineWidth(640);
  const std::string path = Path("binary.rpt");
  {
    // The inner block closes the stream, so everything is on disk before ReadFile opens the same
    // path.
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(xirwbinaryform::WriteBinaryForm(*report, out));
  }
  const XiRwReport copy(new XiRwReportImp());
  ASSERT_TRUE(ReadFile(*copy, path));
  EXPECT_EQ(copy->GetLineWidth(), 640);
  EXPECT_FALSE(copy->IsTextForm());
}

//! The default font family Helvetica reads as Arial; a setting missing from
//! the file leaves what the report held before the read.
TEST_F(TextFormTest, HelveticaReadsAsArialAndAMissingSettingStaysAsItWas) {
  report->SetDefaultFontFamily(QStringLiteral("Helvetica"));
  report->SetMargins(1.5, 0.75, 0.5, 0.25);
  const std::string path = Path("settings.rpt");
  ASSERT_TRUE(WriteTextForm(*report, XiString(path.c_str())));
  std::string text = Contents(path);
  ASSERT_NE(text.find("\"Helvetica\""), std::string::npos) << text;
  const size_t top = text.find("R913");
  ASSERT_NE(top, std::string::npos) << text;
  // Cuts out the whole line that holds the top margin, with its indentation and line end. In "a\n
  // R913( 1 )\nb" the name is at 4, lineStart is 2 and the next line end is at 13, so 13 + 1 - 2 =
  // 12 characters go and "a\nb" is left. If no line end comes before the name, npos + 1 wraps to
  // 0, the start of the text.
  const size_t lineStart = text.rfind('\n', top) + 1;
  text.erase(lineStart, text.find('\n', top) + 1 - lineStart);
  Store(path, text);
  const XiRwReport copy(new XiRwReportImp());
  // These differ from the written margins, so a kept value can be told from a read one: top must
  // stay 2.0 while bottom changes from 1.0 to 0.75.
  copy->SetMargins(2.0, 1.0, 1.0, 1.0);
  ASSERT_TRUE(ReadFile(*copy, path)) << text << (boxes.errors.empty() ? "" : boxes.errors[0]);
  EXPECT_EQ(copy->GetDefaultFontFamily(), QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(copy->GetTopMargin(), 2.0) << "no top margin in the file";
  EXPECT_DOUBLE_EQ(copy->GetBottomMargin(), 0.75);
  EXPECT_DOUBLE_EQ(copy->GetLeftMargin(), 0.5);
  EXPECT_DOUBLE_EQ(copy->GetRightMargin(), 0.25);
}

//! A written file spoiled by replacing one text: each fails and clears the report.
struct Spoil {
  // Becomes part of the test's name, so it must be unique and hold only characters that GoogleTest
  // accepts there.
  const char* name;
  // Must occur in the written file, or the test stops before it reads; only the first occurrence
  // is replaced.
  const char* from;
  const char* to;
};

// R999 is not a registered name, while R887 is a known element in the wrong place when it replaces
// the outermost one. The version case turns the written 200 into 201, and the last case opens a
// quote that is never closed.
const Spoil kSpoils[] = {
    {"UnknownLineElement", "R887", "R999"},
    {"NotTheReportElement", "R850", "R887"},
    {"NewerVersion", "\"200\"", "\"201\""},
    {"SyntaxError", "R887", "R887 \"unclosed"},
};

class TextFormSpoiledTest : public TextFormTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(TextFormSpoiledTest, FailsWithAMessageAndLeavesAnEmptyReport) {
  XiRwReportLine line;
  // The added line gives the file an ordinary line element, so that R887 is there to be replaced.
  report->LineGroup().InsertPageBreakAfter(line, Line(*report, 0));
  report->SetLineWidth(900);
  const std::string path = Path("spoiled.rpt");
  ASSERT_TRUE(WriteTextForm(*report, XiString(path.c_str())));
  std::string text = Contents(path);
  const size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, std::strlen(GetParam().from), GetParam().to);
  Store(path, text);
  const XiRwReport copy(new XiRwReportImp());
  XiRwReportLine kept;
  // Raises the copy to three lines before the read. The count of 2 afterwards thus shows that a
  // failed read also drops what the report held before, not just what came from the file.
  copy->LineGroup().InsertClearHeadersAfter(kept, Line(*copy, 0));
  EXPECT_FALSE(ReadFile(*copy, path)) << text;
  EXPECT_FALSE(boxes.errors.empty());
  EXPECT_EQ(copy->LineGroup().Count(), 2);
  // The file says 900, so the default width shows that no setting from the failed read stays
  // behind.
  EXPECT_EQ(copy->GetLineWidth(), XiRwReportImp::kDefaultWidth);
}

INSTANTIATE_TEST_SUITE_P(Files, TextFormSpoiledTest, ::testing::ValuesIn(kSpoils),
                         [](const ::testing::TestParamInfo<Spoil>& info) { return std::string(info.param.name); });

TEST_F(TextFormTest, EveryFuzzSeedReads) {
  // The fuzz target's seeds, from the test data folder up to the checkout.
  const QDir seeds(QDir::cleanPath(QString(KR_TEST_DATA_DIR) + "/../../../fuzz/corpus/reporttext"));
  const QStringList names = seeds.entryList(QDir::Files);
  // Has to be changed when a seed is added or removed. It also keeps a wrong path from passing
  // unnoticed, since a missing folder lists no files and the loop would then check nothing.
  ASSERT_EQ(names.size(), 4);
  for (const QString& name : names) {
    const XiRwReport copy(new XiRwReportImp());
    EXPECT_TRUE(ReadFile(*copy, seeds.filePath(name).toStdString())) << name.toStdString();
    EXPECT_TRUE(copy->IsTextForm()) << name.toStdString();
  }
  EXPECT_TRUE(boxes.errors.empty()) << (boxes.errors.empty() ? "" : boxes.errors[0]);
}

//! A line written into the text form and read back: the lines a report's
//! fixture adds (or the line element of a file written by hand), how often
//! element names stand in the file, and what the line read back holds.
struct LineFixture {
  const char* name;
  void (*make)(XiRwReportImp& report); //!< null: the file holds `stored`
  const char* stored;
  // Plain substring counts over the whole file, so elements belonging to the line's columns are
  // counted too.
  std::vector<std::pair<const char*, size_t>> counts;
  void (*check)(const XiRwReportLineImp& read);
};

// Inserts the query at index 1, where the line test looks for it. The returned reference outlives
// the local handle because the report's line group holds the line. "Orders" is the table that
// TextFormLineTest sets up.
XiRwReportQueryOpenImp& AddQuery(XiRwReportImp& report) {
  XiRwReportLine line;
  report.LineGroup().InsertQueryOpenAfter(line, *report.LineGroup().LineSlotAt(0));
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
  query.SetTableName(XiString("Orders"));
  return query;
}

XiRwReportDetailImp& AddBody(XiRwReportImp& report) {
  XiRwReportLine line;
  report.LineGroup().InsertDetailAfter(line, *report.LineGroup().LineSlotAt(0), XiRwReportDetailImp::kBody);
  return static_cast<XiRwReportDetailImp&>(*line);
}

// Unchecked downcasts: the caller must already know the kind of the line.
const auto& AsQuery(const XiRwReportLineImp& line) { return static_cast<const XiRwReportQueryOpenImp&>(line); }
const auto& AsDetail(const XiRwReportLineImp& line) { return static_cast<const XiRwReportDetailImp&>(line); }

// Element names: R860 FilterString, R861 SetName, R866 Aggregates, R895 the
// style keyword (R896 Standard, R897 Aggregate), R892 the short section
// form, R907 a colour, R910 a background.
const LineFixture kLineFixtures[] = {
    {"ASetWithoutANameWritesNeitherFilterNorSetAndReadsBackAsAFilter",
     [](XiRwReportImp& report) { AddQuery(report).SetFlag(XiRwReportQueryOpenImp::kFilterFlag, false); },
     nullptr,
     {{"R860", 0}, {"R861", 0}},
     [](const XiRwReportLineImp& read) { EXPECT_TRUE(AsQuery(read).Flag(XiRwReportQueryOpenImp::kFilterFlag)); }},
    {"ANamedSetIsWrittenAndReadBack",
     [](XiRwReportImp& report) {
       XiRwReportQueryOpenImp& query = AddQuery(report);
       // With the filter flag off, the name decides whether R861 is written. The case before this
       // one leaves the name empty, gets neither element, and so reads back with the flag on.
       query.SetFlag(XiRwReportQueryOpenImp::kFilterFlag, false);
       query.SetText(XiRwReportQueryOpenImp::kSetName, XiString("Picked"));
     },
     nullptr,
     {{"R860", 0}, {"R861", 1}},
     [](const XiRwReportLineImp& read) {
       EXPECT_FALSE(AsQuery(read).Flag(XiRwReportQueryOpenImp::kFilterFlag));
       EXPECT_STREQ(AsQuery(read).Text(XiRwReportQueryOpenImp::kSetName).GetText(), "Picked");
     }},
    {"TheStyleKeywordStandsLastAndWinsOverTheAggregates",
     [](XiRwReportImp& report) {
       XiRwReportQueryOpenImp& query = AddQuery(report);
       // Aggregates are set although the style is then made standard. Both elements must be in the
       // file, and the style read back must still be the standard one.
       query.SetText(XiRwReportQueryOpenImp::kAggregates, XiString("{count() N}"));
       query.SetStyle(XiRwReportQueryOpenImp::kStandard);
     },
     nullptr,
     {{"R866", 1}, {"R895( R896 )", 1}},
     [](const XiRwReportLineImp& read) { EXPECT_EQ(AsQuery(read).GetStyle(), XiRwReportQueryOpenImp::kStandard); }},
    {"AnAggregateStyleReadsBack",
     [](XiRwReportImp& report) {
       XiRwReportQueryOpenImp& query = AddQuery(report);
       query.SetText(XiRwReportQueryOpenImp::kGroupBy, XiString("Id"));
       query.SetStyle(XiRwReportQueryOpenImp::kAggregate);
     },
     nullptr,
     {{"R895( R897 )", 1}},
     [](const XiRwReportLineImp& read) { EXPECT_EQ(AsQuery(read).GetStyle(), XiRwReportQueryOpenImp::kAggregate); }},
    {"TheShortSectionFormHoldsTheRequiredChildren", nullptr, "  R892( \"Lines\" )\n", {{"R892", 1}},
     [](const XiRwReportLineImp& read) {
       // Checked with ASSERT so that the casts below are not reached when the line is of another
       // kind.
       ASSERT_EQ(read.GetKind(), XiRwReportLineImp::kSectionOpen);
       EXPECT_EQ(static_cast<const XiRwReportSectionOpenImp&>(read).GetRequiredChildren(), XiString("Lines"));
       EXPECT_TRUE(static_cast<const XiRwReportSectionOpenImp&>(read).IsNested());
     }},
    {"BlackOnWhiteWritesNoLineColourAndNoBackground", [](XiRwReportImp& report) { (void)AddBody(report); }, nullptr,
     {{"R907", 1}, {"R910", 0}}, // the one colour is the column's
     [](const XiRwReportLineImp& read) {
       const QColor color = AsDetail(read).GetLineColor();
       // Black is not written, so the line read back may hold either no colour at all or black;
       // both count as right.
       EXPECT_TRUE(!color.isValid() || color == QColor(Qt::black));
       EXPECT_EQ(AsDetail(read).GetBackground().color(), QColor(Qt::white));
     }},
    {"AColourAndABackgroundAreWrittenAndReadBack",
     [](XiRwReportImp& report) {
       XiRwReportDetailImp& detail = AddBody(report);
       detail.SetLineColor(QColor(Qt::blue));
       detail.SetBackground(QBrush(Qt::yellow, Qt::SolidPattern));
     },
     nullptr,
     {{"R907", 2}, {"R910", 1}},
     [](const XiRwReportLineImp& read) {
       EXPECT_EQ(AsDetail(read).GetLineColor(), QColor(Qt::blue));
       EXPECT_EQ(AsDetail(read).GetBackground(), QBrush(Qt::yellow, Qt::SolidPattern));
     }},
};

class TextFormLineTest : public TextFormTest, public ::testing::WithParamInterface<LineFixture> {
protected:
  // Runs after the base constructor, and gives the query lines a database with an "Orders" table
  // whose column "Id" is the one the aggregate case groups by.
  TextFormLineTest() {
    environment.databases.emplace_back(new XiDbDatabaseImp());
    orders = rwtest::MakeTable(*environment.databases[0], "Orders", {"Id"}, {});
  }
  // Counts by searching again one character past each hit. For "R907" in "R907 R907" the hits are
  // at 0 and 5, then npos ends the loop with 2. An empty name would match at every position, so
  // name must not be empty.
  static size_t Occurrences(const std::string& text, const std::string& name) {
    size_t count = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
      ++count;
    return count;
  }

  rwtest::DatabaseEnvironment environment;
  XiHandle<XiDbMemoryTableImp> orders;
};

TEST_P(TextFormLineTest, TheLineIsWrittenAsItsPartsSayAndReadsBack) {
  const LineFixture& fixture = GetParam();
  const std::string path = Path("line.rpt");
  if (fixture.make) {
    fixture.make(*report);
    ASSERT_TRUE(WriteTextForm(*report, XiString(path.c_str())));
  } else {
    // Wraps the stored element in the outermost element with version 200, the version the writer
    // puts in its own files. The stored text must end in a line end so that the closing brace
    // stands on its own line.
    Store(path, std::string("R850 {\n  R851( \"200\" )\n") + fixture.stored + "}\n");
  }
  const std::string text = Contents(path);
  for (const auto& [name, count] : fixture.counts)
    EXPECT_EQ(Occurrences(text, name), count) << name << " in\n" << text;
  const XiRwReport copy(new XiRwReportImp());
  ASSERT_TRUE(ReadFile(*copy, path)) << text << (boxes.errors.empty() ? "" : boxes.errors[0]);
  EXPECT_TRUE(boxes.errors.empty()) << (boxes.errors.empty() ? "" : boxes.errors[0]);
  // The line under test between the two lines of a new report, which is why the check below takes
  // index 1.
  ASSERT_EQ(copy->LineGroup().Count(), 3) << text;
  fixture.check(*Line(*copy, 1));
}

INSTANTIATE_TEST_SUITE_P(Lines, TextFormLineTest, ::testing::ValuesIn(kLineFixtures),
                         [](const ::testing::TestParamInfo<LineFixture>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TextFormTest, ADetailStepsOverAChildItDoesNotTakeWithoutAMessage) {
  dbtest::Definitions defs;
  // The colour inside the unknown child is not the line's: its content is stepped over.
  const XiResNode element = defs.Composite(
      5013, {defs.Composite(9999, {defs.Text(5059, "#ff0000")}), defs.Text(5060, "Totals"), defs.Bool(5061, true)});
  const XiErrorGroup sink = dbtest::NewGroup();
  const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
  // Builds the detail straight from the reader, with no file involved, so messages go to sink and
  // can be counted there.
  const XiHandle<XiRwReportDetailImp> detail(
      new XiRwReportDetailImp(&report->LineGroup(), XiRwReportDetailImp::kBody, *reader));
  EXPECT_EQ(sink->EntryCount(), 0) << dbtest::ErrorLine(XiError(sink.Get()));
  EXPECT_FALSE(detail->GetLineColor().isValid());
  EXPECT_EQ(detail->GetHeaderName(), QStringLiteral("Totals"));
  EXPECT_TRUE(detail->IsFooter());
}

// Doesn't use the fixture, because that would register the names this test needs to be absent.
TEST(TextFormWithoutNames, NeitherReadsNorWritesAndTriesAgainLater) {
  InstallExprNodeMakers();
  ReleaseReportSchema();
  rwtest::BoxRecorder boxes;
  ClearStringTables();
  EXPECT_FALSE(GetReportSchema());
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "StringResource ReportStrings not included in project.");
  QTemporaryDir dir;
  const std::string path = dir.filePath("none.rpt").toStdString();
  const XiRwReport report(new XiRwReportImp());
  EXPECT_FALSE(WriteTextForm(*report, XiString(path.c_str())));
  // The failed write must not leave even an empty file behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  std::ofstream(path) << "R850 {}";
  std::ifstream in(path);
  EXPECT_FALSE(ReadReportFile(*report, XiString(path.c_str()), in));
  // Only the last message is compared, since the calls before it may have recorded messages of
  // their own.
  EXPECT_EQ(boxes.errors.back(), "Cannot read text report file '" + path + "'.");
  // Once the names are there, the schema is built.
  restest::CatalogueTexts texts{ReportNames()};
  // The earlier failure is not remembered: the next call tries again and succeeds.
  EXPECT_TRUE(GetReportSchema());
  // Releases the schema while texts still stands, so that later tests don't meet one built here.
  ReleaseReportSchema();
}

} // namespace XiRwReportTextFormTest
