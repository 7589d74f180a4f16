/*
 * Checks how the print consumer places lines on pages, using a fake print layer that writes each
 * call into one static recorder instead of printing. Some tests feed output lines by hand, where
 * an end of record, page break or end of report makes the consumer place what is pending; others
 * let a real report run through a whole job. The expected positions rest on a page of 1100 units
 * with 50 kept free at top and bottom, which leaves 1000 for body lines of 12. The recorder is
 * reset for each fixture test, and a refusal must be set before the call it is meant to hit.
 */
#include "reports/engine/XiRwReportPrint.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiRwReportPrintTest {

//! What the fake print layer was asked, one entry a call.
struct Recorder {
  // Holds "open", "close", "start" and "end" for the window and page calls, and "text@top" for a
  // drawn line, with "*" added when it has a background.
  std::vector<std::string> calls;
  std::string document;
  bool refuseWindow = false;
  // The default of -1 matches no call, because the counters below start at 0.
  int32_t refuseStart = -1; //!< the page start (counted from 0) that fails
  int32_t refuseEnd = -1;   //!< the page end that fails
  int32_t starts = 0;
  int32_t ends = 0;
  // Set by a page start and cleared by the first band handed out, so a page has exactly one band.
  bool bandLeft = false;
};

// The print layer is a table of plain functions without a context argument, so their state has to
// be reachable through a static.
Recorder& Record() {
  static Recorder recorder;
  return recorder;
}

// The address of a static byte serves as a handle that is not null and is only passed around;
// nothing here reads through it.
XinWindow* FakeWindow() {
  static char window;
  return reinterpret_cast<XinWindow*>(&window);
}

XinPrintJob* FakeJob() {
  static char job;
  return reinterpret_cast<XinPrintJob*>(&job);
}

constexpr int32_t kPageHeight = 1100; // eleven inches at 100 units per inch
constexpr int32_t kLineHeight = 12;

void PageSize(XinPrintJob*, int32_t* height, int32_t* width, int32_t* dpiY, int32_t* dpiX) {
  *height = kPageHeight;
  *width = 850;
  *dpiY = 100;
  *dpiX = 100;
}
XinWindow* CreateWindow(XinPrintJob*, const char* document) {
  Record().document = document;
  Record().calls.push_back("open");
  return Record().refuseWindow ? nullptr : FakeWindow();
}
void DestroyWindow(XinWindow*) { Record().calls.push_back("close"); }
int16_t StartPage(XinPrintJob*, XinWindow**) {
  Record().calls.push_back("start");
  Record().bandLeft = true;
  // Compares the count before it is raised: refuseStart 0 fails the first page, 1 the second. The
  // call is recorded either way.
  return Record().starts++ == Record().refuseStart ? 0 : 1;
}
XinRect* NextBand() {
  static XinRect band{0, 0, kPageHeight, 850};
  // The null on the second request tells the caller that the page has no more bands.
  if (!Record().bandLeft)
    return nullptr;
  Record().bandLeft = false;
  return &band;
}
int16_t EndPage(XinPrintJob*) {
  Record().calls.push_back("end");
  return Record().ends++ == Record().refuseEnd ? 0 : 1;
}
constexpr const char* kShort = "short"; //!< the text of a line 4 units high

// The metrics add up to the line's height: 0 + 10 + 2 gives kLineHeight, 0 + 3 + 1 gives the 4
// units of a short line.
void MapLine(XiRwOutputLineImp& line, XinWindow*) {
  const bool isShort = line.GetColumnCount() > 0 && line.GetColumnText(0).GetText() == std::string(kShort);
  if (isShort)
    line.SetMetrics(0, 3, 1);
  else
    line.SetMetrics(0, 10, 2);
}
void DrawLine(const XiRwOutputLineImp& line, XinWindow*, int32_t, int32_t, int32_t top, int32_t background) {
  std::string text = line.GetColumnCount() > 0 ? line.GetColumnText(0).GetText() : "";
  // A page header without columns leaves no entry, so tests that feed no header can count drawn
  // lines without allowing for it.
  if (line.GetColumnCount() == 0 && line.OutputLineKind() == XiRwOutputLineImp::kPageHeader)
    return; // the empty placeholders
  Record().calls.push_back(text + "@" + std::to_string(top) + (background != 0xFFFFFF ? "*" : ""));
}

// The entries are matched by position, so their order has to follow the members of XiRwPrintLayer.
const XiRwPrintLayer kFakeLayer{PageSize, CreateWindow, DestroyWindow, StartPage,
                                NextBand, EndPage,      MapLine,       DrawLine};

// Without a text the line gets no column at all, which is how the control lines are made here.
XiRwOutputLine Line(int32_t kind, int16_t level, const char* text = nullptr) {
  const XiRwOutputLine line(new XiRwOutputLineImp(kind, level, QFont(), QBrush()));
  if (text) {
    const XiRwTokenList tokens(new XiRwTokenListImp());
    tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString(text), 0)));
    line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(100, tokens, 0, QFont(), QColor())));
  }
  return line;
}

// Unlike a Line without text, this one has a column, but the column's token list is a null handle.
XiRwOutputLine Blank(int16_t level) {
  const XiRwOutputLine line(new XiRwOutputLineImp(XiRwOutputLineImp::kDetail, level, QFont(), QBrush()));
  line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(100, XiRwTokenList(), 0, QFont(), QColor())));
  return line;
}

class ReportPrintTest : public ::testing::Test {
protected:
  ReportPrintTest() {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
    // The recorder outlives a single test, so it starts afresh here. The namespace has to be
    // written out because the fixture's own Record hides the free function.
    XiRwReportPrintTest::Record() = Recorder();
  }

  //! A consumer fed by hand, as a run feeds it.
  XiRwReportPrint Consumer(int32_t alternate = 0xFFFFFF) {
    // Built directly and not through Make, so no run of the report takes place and the test alone
    // decides which lines arrive.
    return XiRwReportPrint(new XiRwReportPrintImp(report, FakeJob(), alternate, kFakeLayer));
  }
  static void Feed(const XiRwReportPrint& consumer, std::initializer_list<XiRwOutputLine> lines) {
    // The assertion leaves only this helper: feeding stops at the first refused line, while the
    // calling test goes on.
    for (const XiRwOutputLine& line : lines)
      ASSERT_TRUE(consumer->ConsumeLine(line));
  }
  //! A body record of the lines at the level, ended by a flush.
  static void Record(const XiRwReportPrint& consumer, int16_t level, int32_t count, const char* text) {
    for (int32_t i = 0; i < count; ++i)
      ASSERT_TRUE(consumer->ConsumeLine(Line(XiRwOutputLineImp::kDetail, level, text)));
    ASSERT_TRUE(consumer->ConsumeLine(Line(XiRwOutputLineImp::kEndOfRecord, level)));
  }
  static int32_t Count(const char* call) {
    int32_t count = 0;
    for (const std::string& made : XiRwReportPrintTest::Record().calls)
      count += made == call;
    return count;
  }
  //! The body lines drawn, page by page ("text@top"; the placeholders are not drawn).
  static std::vector<std::vector<std::string>> Pages() {
    // Each "start" opens a new page, a refused one included, and draws are added to the page
    // opened last.
    std::vector<std::vector<std::string>> pages;
    for (const std::string& call : XiRwReportPrintTest::Record().calls) {
      if (call == "start")
        pages.emplace_back();
      else if (call.find('@') != std::string::npos && !pages.empty())
        pages.back().push_back(call);
    }
    return pages;
  }
  static std::vector<std::string> Drawn() {
    std::vector<std::string> drawn;
    for (const std::string& call : XiRwReportPrintTest::Record().calls)
      if (call.find('@') != std::string::npos)
        drawn.push_back(call);
    return drawn;
  }

  XiRwReportDetailImp& AddDetail(int32_t kind, const char* text) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), kind);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetProperty(0, XiValue::InitFromText(text));
    return detail;
  }

  rwtest::BoxRecorder boxes;
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(ReportPrintTest, APageBreakWithNothingPendingPrintsNothing) {
  const XiRwReportPrint consumer = Consumer();
  Feed(consumer, {Line(XiRwOutputLineImp::kPageBreak, 0), Line(XiRwOutputLineImp::kEndOfReport, 0)});
  // Empty means that not even a window was opened. The page number stays at 1, while it stands at
  // 2 once a page has been printed.
  EXPECT_TRUE(XiRwReportPrintTest::Record().calls.empty());
  EXPECT_EQ(consumer->GetPageNumberCount(), 1);
}

TEST_F(ReportPrintTest, HeaderAtTheTopFooterAtTheBottomBodyFromHalfAnInch) {
  const XiRwReportPrint consumer = Consumer(0x00FF00);
  Feed(consumer, {Line(XiRwOutputLineImp::kPageHeader, 0, "head"), Line(XiRwOutputLineImp::kPageFooter, 0, "foot")});
  Record(consumer, 1, 3, "body");
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfReport, 0)});
  // The footer's top is 1100 - 12 = 1088, and body lines follow at 50, 62 and 74. Shading begins
  // with the first body line and leaves the header and footer out. Both of them are drawn before
  // the body.
  const std::vector<std::string> expected{"head@0", "foot@1088", "body@50*", "body@62", "body@74*"};
  EXPECT_EQ(Drawn(), expected);
  EXPECT_EQ(Count("start"), 1);
  EXPECT_EQ(Count("end"), 1);
  EXPECT_EQ(consumer->GetPageNumberCount(), 2);
  EXPECT_EQ(consumer->GetUsedHeight(), 0);
}

TEST_F(ReportPrintTest, AGroupThatDoesNotFitTheRoomLeftStartsTheNextPage) {
  const XiRwReportPrint consumer = Consumer();
  // 1000 units of room: 50 lines of 12 take 600, the next 50 do not fit.
  Record(consumer, 1, 50, "first");
  EXPECT_EQ(consumer->RoomLeft(), kPageHeight - 600 - 100);
  // 600 units are needed and 400 are left, so the flush ends the first page before the report
  // ends.
  Record(consumer, 1, 50, "second");
  EXPECT_EQ(Count("end"), 1) << "the first page went before the second group was placed";
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfReport, 0)});
  EXPECT_EQ(Count("end"), 2);
  // Entries 0 to 49 belong to the first group, so 50 is the first line of the second one, at the
  // top of the new body.
  EXPECT_EQ(Drawn()[50], "second@50");
}

//! Exactly the room left keeps a group on the page; one line more moves it on.
struct RoomCase {
  const char* name;
  int32_t lines;
  int32_t endsAfter; //!< pages ended once the group is flushed
};

const RoomCase kRoomCases[] = {{"ExactlyTheRoomLeftStays", 33, 0}, {"OneLineMoreMovesOn", 34, 1}};

class ReportPrintRoom : public ReportPrintTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(ReportPrintRoom, AGroupAsTallAsTheRoomLeftStaysOnThePage) {
  const XiRwReportPrint consumer = Consumer();
  // The short line makes an exact fit possible: 1000 - 4 - 600 = 396 = 33 * 12. Without it 400
  // units would be left, which is no multiple of 12.
  Record(consumer, 1, 1, kShort);
  Record(consumer, 1, 50, "first");
  ASSERT_EQ(consumer->RoomLeft(), 33 * kLineHeight) << "4 + 600 of 1000 used";
  Record(consumer, 1, GetParam().lines, "next");
  EXPECT_EQ(Count("end"), GetParam().endsAfter);
}

INSTANTIATE_TEST_SUITE_P(Room, ReportPrintRoom, ::testing::ValuesIn(kRoomCases),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

//! A pass taller than the room of a page (83 lines of 12 in 1000 units)
//! breaks at line boundaries over as many pages as it needs.
struct TallCase {
  const char* name;
  bool grouped;   //!< under a header line at level 0, flushed at level 1
  int32_t lines;  //!< body lines of the one pass
  std::vector<int32_t> perPage; //!< lines drawn on each page, a repeated header included
};

// 83 lines take 996 of 1000 units and 84 would take 1008. Under a group header each page has room
// for 82 body lines, so 200 split into 82, 82 and 36, and the repeated header makes that 83, 83
// and 37.
const TallCase kTallCases[] = {
    {"AFullPageStaysOne", false, 83, {83}},
    {"OneLineMoreTakesASecondPage", false, 84, {83, 1}},
    {"TwoHundredLinesTakeThreePages", false, 200, {83, 83, 34}},
    {"TheGroupHeaderHeadsEveryPage", true, 200, {83, 83, 37}},
};

class ReportPrintTall : public ReportPrintTest, public ::testing::WithParamInterface<TallCase> {};

TEST_P(ReportPrintTall, APassTallerThanAPageGoesOnOverTheNextPages) {
  const TallCase& tall = GetParam();
  const XiRwReportPrint consumer = Consumer();
  Feed(consumer, {Line(XiRwOutputLineImp::kPageHeader, 0, "head"), Line(XiRwOutputLineImp::kPageFooter, 0, "foot")});
  if (tall.grouped)
    Feed(consumer, {Line(XiRwOutputLineImp::kDetail, 0, "group")});
  const int16_t level = tall.grouped ? 1 : 0;
  for (int32_t i = 1; i <= tall.lines; ++i)
    ASSERT_TRUE(consumer->ConsumeLine(Line(XiRwOutputLineImp::kDetail, level, std::to_string(i).c_str())));
  if (tall.grouped)
    Feed(consumer, {Line(XiRwOutputLineImp::kEndOfRecord, level)});
  // Lines without a group get no end of record, so here the end of the report has to place the
  // whole pass.
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfReport, 0)});
  const std::vector<std::vector<std::string>> pages = Pages();
  ASSERT_EQ(pages.size(), tall.perPage.size());
  EXPECT_EQ(Count("end"), static_cast<int32_t>(tall.perPage.size()));
  int32_t next = 1;
  for (size_t page = 0; page < pages.size(); ++page) {
    const std::vector<std::string>& drawn = pages[page];
    // The 2 stands for the page header and footer, which come first in each page's entries.
    ASSERT_EQ(drawn.size(), static_cast<size_t>(tall.perPage[page]) + 2) << "page " << page + 1;
    EXPECT_EQ(drawn[0], "head@0") << "page " << page + 1;
    EXPECT_EQ(drawn[1], "foot@1088") << "page " << page + 1;
    size_t body = 2;
    if (tall.grouped) {
      EXPECT_EQ(drawn[body++], "group@50") << "page " << page + 1;
    }
    // The counter runs on across pages, so a line lost, doubled or moved at a page break shows up
    // as a wrong number.
    for (; body < drawn.size(); ++body, ++next)
      EXPECT_EQ(drawn[body].substr(0, drawn[body].find('@')), std::to_string(next)) << "page " << page + 1;
    // This is the top of the last line: a full page has 85 entries, giving 50 + 82 * 12 = 1034,
    // and the line ends at 1046, within 1050.
    const int32_t bottom = 50 + static_cast<int32_t>(drawn.size() - 3) * kLineHeight;
    EXPECT_LE(bottom + kLineHeight, kPageHeight - 50) << "the last line of page " << page + 1 << " ends in the body";
  }
  EXPECT_EQ(next, tall.lines + 1) << "every line printed once, the last on the last page";
}

INSTANTIATE_TEST_SUITE_P(Passes, ReportPrintTall, ::testing::ValuesIn(kTallCases),
                         [](const ::testing::TestParamInfo<TallCase>& info) { return std::string(info.param.name); });

TEST_F(ReportPrintTest, TrailingBlankLinesDoNotCountTowardsKeepingAGroupTogether) {
  const XiRwReportPrint consumer = Consumer();
  Record(consumer, 1, 70, "first"); // 840 used, 160 left: 13 lines
  for (int32_t i = 0; i < 12; ++i)
    Feed(consumer, {Line(XiRwOutputLineImp::kDetail, 1, "next")});
  // With the blanks the group would need 17 * 12 = 204 units and would move on; its twelve text
  // lines need only 144 of the 160 left.
  for (int32_t i = 0; i < 5; ++i)
    Feed(consumer, {Blank(1)});
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfRecord, 1)});
  EXPECT_EQ(Count("end"), 0) << "twelve lines fit; the five blank ones after them do not count";
}

TEST_F(ReportPrintTest, OpenGroupHeadersRepeatOnTheNextPageButNeverAlone) {
  const XiRwReportPrint consumer = Consumer();
  Feed(consumer, {Line(XiRwOutputLineImp::kDetail, 0, "group")});
  Record(consumer, 1, 60, "a");
  Record(consumer, 1, 30, "b"); // 61 + 30 lines do not fit: page two repeats the group line
  // The break sends page two out. The group line at level 0 is still open afterwards, yet the end
  // of the report starts no third page for it.
  Feed(consumer, {Line(XiRwOutputLineImp::kPageBreak, 1)});
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfReport, 0)});
  const std::vector<std::string> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u + 60u + 1u + 30u);
  EXPECT_EQ(drawn[0], "group@50");
  // Index 61 follows the first page's group line and its 60 records.
  EXPECT_EQ(drawn[61], "group@50");
  EXPECT_EQ(drawn[62], "b@62");
  EXPECT_EQ(Count("end"), 2) << "the last page would hold only the repeated group line";
  EXPECT_EQ(Count("start"), 2);
}

TEST_F(ReportPrintTest, ClearHeadersDropsTheOpenLinesOfItsLevelAndDeeper) {
  const XiRwReportPrint consumer = Consumer();
  Feed(consumer, {Line(XiRwOutputLineImp::kDetail, 0, "outer"), Line(XiRwOutputLineImp::kDetail, 1, "inner")});
  Record(consumer, 2, 1, "row");
  // Level 1 drops "inner" and keeps "outer", so after the page break only "outer" is repeated and
  // "again" takes the place at 62.
  Feed(consumer, {Line(XiRwOutputLineImp::kClearHeaders, 1)});
  Feed(consumer, {Line(XiRwOutputLineImp::kPageBreak, 1)});
  Feed(consumer, {Line(XiRwOutputLineImp::kDetail, 1, "again")});
  Record(consumer, 2, 1, "row2");
  Feed(consumer, {Line(XiRwOutputLineImp::kEndOfReport, 0)});
  const std::vector<std::string> expected{"outer@50", "inner@62", "row@74", "outer@50", "again@62", "row2@74"};
  EXPECT_EQ(Drawn(), expected);
}

struct FailureCase {
  const char* name;
  int32_t refuseStart;
  int32_t refuseEnd;
};

const FailureCase kFailureCases[] = {{"FirstPageStart", 0, -1}, {"FirstPageEnd", -1, 0}};

class ReportPrintFailure : public ReportPrintTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReportPrintFailure, StopsTheRunFailsTheJobAndReports106) {
  XiRwReportPrintTest::Record().refuseStart = GetParam().refuseStart;
  XiRwReportPrintTest::Record().refuseEnd = GetParam().refuseEnd;
  // 120 lines need 1440 units and so more than one page, which means there is still work left when
  // the first page fails.
  for (int32_t i = 0; i < 120; ++i)
    AddDetail(XiRwReportDetailImp::kBody, "line");
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportPrintImp>(report, FakeJob(), 0xFFFFFF, kFakeLayer);
  ASSERT_TRUE(consumer->IsRunStarted());
  EXPECT_FALSE(consumer->GetJobResult());
  EXPECT_EQ(consumer->GetError()->GetCode(), XiRwReportPrintImp::kPageFailedCode);
  EXPECT_EQ(XiRwReportPrintTest::Record().calls.back(), "close") << "the window closes all the same";
}

TEST_F(ReportPrintTest, ASecondPageThatDoesNotStartStopsTheRun) {
  XiRwReportPrintTest::Record().refuseStart = 1;
  const XiRwReportPrint consumer = Consumer();
  Record(consumer, 1, 50, "first");
  Record(consumer, 1, 50, "second");
  // Record asserts that the lines of "second" and their end of record are all accepted, so the
  // refused page start shows only in the answer to the next line.
  EXPECT_FALSE(consumer->ConsumeLine(Line(XiRwOutputLineImp::kDetail, 1, "third")));
  EXPECT_EQ(consumer->GetError()->GetCode(), XiRwReportPrintImp::kPageFailedCode);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReportPrintFailure, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ReportPrintTest, TheJobRunsTheWholeReportInOneDocument) {
  AddDetail(XiRwReportDetailImp::kPageHeader, "Title");
  for (int32_t i = 0; i < 120; ++i)
    AddDetail(XiRwReportDetailImp::kBody, "Row {\"two\"}");
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportPrintImp>(report, FakeJob(), 0xFFFFFF, kFakeLayer);
  ASSERT_TRUE(consumer->IsRunStarted());
  EXPECT_TRUE(consumer->GetJobResult());
  // Nothing in this test gives the report a title, so this is the document name used without one.
  EXPECT_EQ(XiRwReportPrintTest::Record().document, "Database Report");
  EXPECT_EQ(XiRwReportPrintTest::Record().calls.front(), "open");
  EXPECT_EQ(XiRwReportPrintTest::Record().calls.back(), "close");
  EXPECT_EQ(Count("open"), 1);
  EXPECT_EQ(Count("Title@0"), 2) << "the header heads both pages";
  EXPECT_EQ(Count("Row two@50"), 2);
  // 120 rows and the page header drawn twice.
  EXPECT_EQ(Drawn().size(), 122u);
  EXPECT_EQ(Count("end"), 2) << "120 lines of 12 break after the 83 that fit the first page";
}

TEST_F(ReportPrintTest, AWindowThatDoesNotOpenFailsTheJob) {
  XiRwReportPrintTest::Record().refuseWindow = true;
  AddDetail(XiRwReportDetailImp::kBody, "Row");
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportPrintImp>(report, FakeJob(), 0xFFFFFF, kFakeLayer);
  EXPECT_FALSE(consumer->GetJobResult());
  // The refused window is still recorded as "open", but no page may be started without one.
  EXPECT_EQ(Count("start"), 0);
}

TEST(ReportPrintArrays, OutputLineArrayAndPreviewIndexEntry) {
  XiRwOutputLineArray lines;
  const XiRwOutputLine first = Line(XiRwOutputLineImp::kDetail, 0);
  const XiRwOutputLine second = Line(XiRwOutputLineImp::kDetail, 1);
  lines.Append(first);
  lines.Append(second);
  EXPECT_EQ(lines.Count(), 2);
  // Comparing the pointers shows that the array hands back the same line objects and not equal
  // copies.
  EXPECT_EQ(lines.At(0).Get(), first.Get());
  EXPECT_EQ(lines.Last().Get(), second.Get());
  EXPECT_EQ(lines.PopLast().Get(), second.Get());
  EXPECT_EQ(lines.Count(), 1);
  lines.RemoveAll();
  EXPECT_EQ(lines.Count(), 0);
  const XiRwPreviewIndexEntry entry(7, 123456);
  EXPECT_EQ(entry.line, 7);
  EXPECT_EQ(entry.marker, 123456);
}

} // namespace XiRwReportPrintTest
