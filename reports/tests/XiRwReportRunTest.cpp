/*
 * Drives a report object through its settings prompts, line structure, aggregate binding and
 * complete or partial runs, and checks what comes out. Hand-made doubles stand at the edges: an
 * application that answers prompts, a designer view that logs calls, and consumers that store the
 * output lines sent to them. Probe lines sit in the report's line group and open blocks over
 * counted or view-backed queries. Making a consumer prepares the lines, RunAll or RunSome then
 * executes them, and EndRun or the consumer's destruction puts the report back. The fixture owns
 * the report and doubles, so every test starts from a new report.
 */
#include "core/XiStringTableList.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/model/XiDbColumn.h"
#include "framework/app/XiApplication.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

//! The dialog hook: prompts answer from a script (nullopt cancels), error boxes are recorded.
class RecordingApplication : public XiApplication {
public:
  // Consumed from the front, one entry per prompt.
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> prompts; //!< "message|initial text"
  std::vector<std::string> errors;

  char* Prompt(const char* message, char* buffer, int32_t size) override {
    // Recorded before the answer is written, because the buffer holds the initial text only until
    // snprintf overwrites it.
    prompts.push_back(std::string(message) + "|" + buffer);
    // An empty script cancels just as nullopt does, so a prompt loop that asks more often than
    // planned ends instead of repeating forever. The front may only be popped when there is one.
    if (answers.empty() || !answers.front()) {
      if (!answers.empty())
        answers.pop_front();
      return nullptr;
    }
    std::snprintf(buffer, static_cast<size_t>(size), "%s", answers.front()->c_str());
    answers.pop_front();
    return buffer;
  }
  void ShowError(const char* format, ...) override {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Messages longer than 1023 characters are cut to fit, and the text always ends in a null.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    errors.emplace_back(text);
  }
};

//! The designer window as the report sees it: what it was told, in order.
class RecordingDesigner : public XiRwReportDesignerView {
public:
  // Tests compare this list as a whole, so an unexpected extra notification fails them as surely
  // as a missing one.
  std::vector<std::string> calls;
  void ShowLine(int16_t position) override { calls.push_back("show " + std::to_string(position)); }
  void RebuildLines() override { calls.emplace_back("rebuild"); }
  void LayOutLines() override { calls.emplace_back("layout"); }
  void CheckMenuCommand(int32_t command, bool checked) override {
    calls.push_back("check " + std::to_string(command) + (checked ? " on" : " off"));
  }
};

//! A consumer that keeps each line's kind and level and refuses the line of the given number.
class RecordingConsumer : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(RecordingConsumer, XiRwReportConsumerImp)
public:
  // The default of -1 refuses nothing, since the number of stored lines is never negative.
  explicit RecordingConsumer(const XiRwReport& report, int32_t refuseAt = -1)
      : XiRwReportConsumerImp(report), refuseAt_(refuseAt) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    lines.emplace_back(line->OutputLineKind(), line->NestingLevel());
    // The line is stored before the comparison, so the refused line is itself in the list. With
    // refuseAt 3, the first two lines return true and the third returns false with three lines
    // stored.
    return static_cast<int32_t>(lines.size()) != refuseAt_;
  }
  std::vector<std::pair<int32_t, int16_t>> lines;

private:
  int32_t refuseAt_;
};
XI_DEFINE_IDENTITY(RecordingConsumer)

//! A block's query over a number of records, counting as an output level.
class CountedQuery : public XiRwQueryImp {
  XI_CHAINED_IDENTITY(CountedQuery, XiRwQueryImp)
public:
  CountedQuery(XiRwReportLineImp* owner, int32_t records) : XiRwQueryImp(owner), records_(records) {}
  // The comparison uses the count before the increment: with 3 records, fetches at 0, 1 and 2
  // succeed and the one at 3 fails. With 0 records the very first fetch fails.
  bool Fetch(const XiRwReportConsumer&) override { return fetched_++ < records_; }
  bool IsNested() const override { return true; }

private:
  int32_t records_;
  int32_t fetched_ = 0;
};
XI_DEFINE_IDENTITY(CountedQuery)

//! A line of any kind that counts its calls; as a query-open line it opens a
//! block over its number of records and pushes its name while preparing.
class ProbeLine : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(ProbeLine, XiRwReportLineImp)
public:
  // A line that is not a query-open line can leave out the name and record count; the count is
  // read only when a block is opened.
  ProbeLine(XiRwReportLineGroupImp* owner, int32_t kind, const char* name = "", int32_t records = 0)
      : XiRwReportLineImp(owner, kind), name_(name), records_(records) {}

  bool Prepare(const XiRwReportConsumer&, const XiResVariableContext&) override {
    // Counted before the refusal below, so a refused attempt also shows as one preparation.
    ++prepared;
    if (failPrepare) {
      SetErrorText(XiString("Probe refuses"));
      return false;
    }
    // Each opening line must leave one name in the group's list, because the close lines prepared
    // after it need an open block to end. Without this, a close after a probe query would have
    // nothing to close.
    if (GetKind() == kQueryOpen || GetKind() == kSectionOpen)
      GetOwner()->GetOpenNames().Append(XiString(name_.c_str()));
    return true;
  }
  void Reset() override {
    ++resets;
    XiRwReportLineImp::Reset();
  }
  bool Execute(const XiRwReportConsumer& consumer) override {
    ++executed;
    // The base decides first; when it refuses, no block is opened, though the attempt has already
    // been counted.
    if (!XiRwReportLineImp::Execute(consumer))
      return false;
    // A new query is made at each execution, so its fetch count starts at zero again. An inner
    // query therefore delivers its records anew for each record of the block around it.
    if (GetKind() == kQueryOpen)
      GetReport()->OpenBlock(XiRwQuery(new CountedQuery(this, records_)), consumer);
    return true;
  }
  // Counts only, so tests can check that a block's query is let go exactly once.
  void DropQuery() override { ++dropped; }
  XiString GetName() const override { return XiString(name_.c_str()); }
  XiString GetCaption() const override { return GetName(); }
  // The copy constructor takes the probe's own counters and its refusal flag along, so a clone
  // does not start counting from zero.
  XiRwReportLine Clone() const override { return XiRwReportLine(new ProbeLine(*this)); }
  bool ReadBinary(std::istream&) override { return true; }
  bool WriteBinary(std::ostream&) const override { return true; }
  bool WriteText(XiResElementWriter&) const override { return true; }

  int32_t prepared = 0;
  int32_t executed = 0;
  int32_t resets = 0;
  int32_t dropped = 0;
  // Set by a test before the consumer is made, since that is when lines are prepared.
  bool failPrepare = false;

private:
  std::string name_;
  int32_t records_;
};
XI_DEFINE_IDENTITY(ProbeLine)

//! The catalogue text of the close line's message.
class ReportTexts : public XiStringTableBase {
public:
  // Any id other than this one yields an empty string, so a message looked up under a different
  // number would fail the text comparisons.
  XiString Lookup(int32_t id) override { return id == 822 ? XiString("No open query or section to close.") : XiString(); }
};

//! An environment with a context of its own and a count of databases it never hands out.
class CountingEnvironment : public XiRwReportEnvironment {
public:
  XiResVariableContext context{new XiResVariableContextImp()};
  int32_t databaseCount = 2;
  std::vector<int32_t> asked;
  XiResVariableContext GetContext(bool designerContext) override {
    // A designer report gets an empty handle, which lets tests tell whether the report passes its
    // own designer flag on.
    return designerContext ? XiResVariableContext() : context;
  }
  int32_t GetDatabaseCount(bool) override { return databaseCount; }
  XiDbDatabase GetDatabase(bool, int32_t index) override {
    // Holds the indexes that got as far as the environment, so a test can see which ones the
    // report stopped itself.
    asked.push_back(index);
    return XiDbDatabase();
  }
  XiDbDatabase GetDefaultDatabase(bool) override { return XiDbDatabase(); }
  XiString GetSearchPath(bool designerContext) override { return XiString(designerContext ? "" : "a;b"); }
};

using Kinds = std::vector<std::pair<int32_t, int16_t>>;
constexpr int32_t kHeader = XiRwOutputLineImp::kPageHeader;
constexpr int32_t kBody = XiRwOutputLineImp::kDetail;
constexpr int32_t kClear = XiRwOutputLineImp::kClearHeaders;
constexpr int32_t kBreak = XiRwOutputLineImp::kPageBreak;
constexpr int32_t kRecord = XiRwOutputLineImp::kEndOfRecord;
constexpr int32_t kReportEnd = XiRwOutputLineImp::kEndOfReport;

//! A detail line and the block's end of record for each of three records at level 1.
Kinds ThreeRecordsAtLevelOne() {
  Kinds lines;
  for (int32_t record = 0; record < 3; ++record)
    lines.insert(lines.end(), {{kBody, 1}, {kRecord, 1}});
  return lines;
}

// Gives each test a new report with the designer log attached, and helpers that build its lines in
// reading order. The constructor body can use the report and designer because members are built
// before it runs. The destructor undoes the process-wide installations, so nothing carries over to
// the next test.
class ReportRunTest : public ::testing::Test {
protected:
  ReportRunTest() {
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<ReportTexts>());
    Group().SetDesignerView(&designer);
  }
  ~ReportRunTest() override {
    // The group was given a plain pointer to a member of this fixture, so it is detached while
    // both still exist. The environment is cleared too, because a test installs the address of its
    // own local object.
    Group().SetDesignerView(nullptr);
    (void)SetReportEnvironment(nullptr);
    ClearStringTables();
  }

  XiRwReportLineGroupImp& Group() { return report->LineGroup(); }
  //! Puts the line before "Report End" and returns it.
  template <class Line>
  Line& Add(Line* line) {
    // Count() - 1 is the position of "Report End", which moves down as the new line takes its
    // place. In a new report of 2 lines the first addition lands at 1 and the next at 2, so lines
    // keep the order of the calls. The group's handle keeps the line alive behind the returned
    // reference.
    Group().InsertAt(XiRwReportLine(line), Group().Count() - 1);
    return *line;
  }
  ProbeLine& AddQuery(const char* name, int32_t records) {
    return Add(new ProbeLine(&Group(), XiRwReportLineImp::kQueryOpen, name, records));
  }
  XiRwReportDetailImp& AddDetail(int32_t detailKind = XiRwReportDetailImp::kBody) {
    auto& detail = Add(new XiRwReportDetailImp(&Group(), detailKind));
    // One text column of width 100 is enough for the line to have content; the clone test relies
    // on both the text and the width.
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("text"), 100, 0)));
    return detail;
  }
  XiRwReportLineImp& AddClose() { return Add(new XiRwReportQueryCloseImp(&Group())); }
  //! The lines of a complete run into a new recording consumer.
  Kinds RunAll() {
    // Making the consumer already prepares the report's lines, so all lines must have been added
    // by now.
    const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
    EXPECT_TRUE(consumer->IsRunStarted());
    // The consumer must stay alive until the lines are copied out; its destruction also resets the
    // report's lines.
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    return consumer->lines;
  }

  // Members are destroyed in reverse order, so the application and the designer outlive the report
  // declared after them.
  RecordingApplication application;
  RecordingDesigner designer;
  XiRwReport report{new XiRwReportImp()};
};

// The report object.

TEST_F(ReportRunTest, NewReportHasTheDefaultSettingsAndTheStartAndEndLines) {
  EXPECT_EQ(report->GetTitle(), XiString("Report (untitled)"));
  EXPECT_EQ(report->GetLineWidth(), 750);
  EXPECT_EQ(report->GetVersion(), 200);
  EXPECT_TRUE(report->IsTextForm());
  EXPECT_EQ(report->GetDefaultFontFamily(), QStringLiteral("Arial"));
  EXPECT_EQ(report->GetDefaultFontSize(), 10);
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("All"));
  EXPECT_DOUBLE_EQ(report->GetTopMargin(), 0.5);
  EXPECT_DOUBLE_EQ(report->GetBottomMargin(), 0.5);
  EXPECT_DOUBLE_EQ(report->GetLeftMargin(), 0.25);
  EXPECT_DOUBLE_EQ(report->GetRightMargin(), 0.25);
  EXPECT_EQ(report->GetOrientation(), 0);
  EXPECT_TRUE(report->GetAllowPreviewEdit());
  EXPECT_EQ(report->GetExportCpi(), 10);
  EXPECT_FALSE(report->IsChanged());
  ASSERT_EQ(Group().Count(), 2);
  EXPECT_EQ(Group().LineAt(0)->GetKind(), XiRwReportLineImp::kReportStart);
  EXPECT_EQ(Group().LineAt(1)->GetKind(), XiRwReportLineImp::kReportEnd);
  // Only the file name enters the title; the folder does not.
  report->SetReportFile(XiString("/tmp"), XiString("sales.rpt"));
  EXPECT_EQ(report->GetTitle(), XiString("Report sales.rpt"));
}

TEST_F(ReportRunTest, ClearReportKeepsTheMarginsAndDropsEveryInnerLine) {
  // Each setting is moved away from its default first, so that the checks below can tell a value
  // that was kept from one that was put back.
  report->SetMargins(1.0, 1.0, 1.0, 1.0);
  report->SetLineWidth(1200);
  report->SetExportCpi(15);
  report->SetVersion(115);
  report->SetChanged();
  report->SetReportFile(XiString("/tmp"), XiString("sales.rpt"));
  AddQuery("Orders", 1);
  AddDetail();
  AddClose();
  report->ClearReport();
  EXPECT_EQ(Group().Count(), 2);
  // The margins alone survive. Width, export density and version return to 750, 10 and 200, the
  // values of a new report.
  EXPECT_DOUBLE_EQ(report->GetTopMargin(), 1.0);
  EXPECT_DOUBLE_EQ(report->GetRightMargin(), 1.0);
  EXPECT_EQ(report->GetLineWidth(), 750);
  EXPECT_EQ(report->GetExportCpi(), 10);
  EXPECT_EQ(report->GetVersion(), 200);
  EXPECT_FALSE(report->IsChanged());
  // Here a cleared report differs from a new one, which starts in text form.
  EXPECT_FALSE(report->IsTextForm());
  EXPECT_EQ(report->GetDisplayName(), XiString("(untitled)"));
  // The whole list is compared, so this also shows that the setters and line insertions above told
  // the designer nothing.
  EXPECT_EQ(designer.calls, (std::vector<std::string>{"check 2015 off", "rebuild"}));
}

TEST_F(ReportRunTest, TheContextAndDatabasesComeFromTheInstalledEnvironment) {
  // Without an environment the report answers with empty values and a count of zero.
  EXPECT_FALSE(report->GetContext());
  EXPECT_EQ(report->GetDatabaseCount(), 0);
  EXPECT_EQ(report->GetSearchPath(), XiString());
  CountingEnvironment environment;
  (void)SetReportEnvironment(&environment);
  EXPECT_EQ(report->GetContext().Get(), environment.context.Get());
  EXPECT_EQ(report->GetSearchPath(), XiString("a;b"));
  EXPECT_EQ(report->GetDatabaseCount(), 2);
  (void)report->GetDatabase(-1);
  (void)report->GetDatabase(2);
  (void)report->GetDatabase(1);
  // With 2 databases the valid indexes are 0 and 1. The report turns away -1 and 2 itself, so only
  // 1 reaches the environment.
  EXPECT_EQ(environment.asked, (std::vector<int32_t>{1}));
  // The constructor's flag marks a designer report, for which this environment returns an empty
  // context and search path.
  const XiRwReport designed(new XiRwReportImp(true));
  EXPECT_FALSE(designed->GetContext());
  EXPECT_EQ(designed->GetSearchPath(), XiString());

  const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  ASSERT_TRUE(report->GetRunContext());
  // The run gets a context of its own below the environment's, not the environment's context
  // itself.
  EXPECT_EQ(report->GetRunContext()->GetParent(), environment.context.Get());
}

struct PromptCase {
  // The prompt must be shown exactly once per entry, so a sequence ends with a valid width or a
  // cancel.
  std::vector<std::optional<std::string>> answers;
  // The width after the dialog, in hundredths of an inch: 7.5 inches is 750.
  uint16_t width;
  bool changed;
  int32_t errors;
  std::vector<std::string> designerCalls;
};

// Both limits are allowed: 2 and 17 pass, while 1.99 and 17.01 bring an error and another prompt.
// Further decimals are cut, not rounded, so 8.129 becomes 812. Entering the current 7.5 changes
// nothing and causes no layout, just like cancelling. Text without a number, even empty text,
// counts as an invalid width, while a leading blank, a sign or an exponent is accepted.
const PromptCase kWidthCases[] = {
    {{"7.5"}, 750, false, 0, {}},
    {{"17"}, 1700, true, 0, {"layout"}},
    {{"8.129"}, 812, true, 0, {"layout"}},
    {{"2"}, 200, true, 0, {"layout"}},
    {{"17.01", std::nullopt}, 750, false, 1, {}},
    {{"1.99", "8.129"}, 812, true, 1, {"layout"}},
    {{"wide", "", "3"}, 300, true, 2, {"layout"}},
    {{std::nullopt}, 750, false, 0, {}},
    {{" +4.5"}, 450, true, 0, {"layout"}},
    {{"1e1"}, 1000, true, 0, {"layout"}},
};

class WidthPromptTest : public ReportRunTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(WidthPromptTest, AsksUntilAValidWidthOrCancel) {
  const PromptCase& each = GetParam();
  application.answers.assign(each.answers.begin(), each.answers.end());
  report->EditLineWidth();
  EXPECT_EQ(report->GetLineWidth(), each.width);
  EXPECT_EQ(report->IsChanged(), each.changed);
  ASSERT_EQ(application.errors.size(), static_cast<size_t>(each.errors));
  for (const std::string& error : application.errors)
    EXPECT_EQ(error, "Width must be between  2.00 and 17.00");
  ASSERT_EQ(application.prompts.size(), each.answers.size());
  // The current 750 is offered as "7.5", without trailing zeros.
  EXPECT_EQ(application.prompts.front(), "Report width in inches:|7.5");
  // The designer lays its lines out once, and only when the width really changed; refused answers
  // cause no layout.
  EXPECT_EQ(designer.calls, each.designerCalls);
}

INSTANTIATE_TEST_SUITE_P(Answers, WidthPromptTest, ::testing::ValuesIn(kWidthCases));

TEST_F(ReportRunTest, ExportDensityPromptRefusesZeroAndTakesTwelve) {
  application.answers = {"0", "-3", "12"};
  report->EditExportCpi();
  EXPECT_EQ(report->GetExportCpi(), 12);
  EXPECT_TRUE(report->IsChanged());
  // The first two answers, 0 and -3, are each refused with the same message.
  EXPECT_EQ(application.errors, (std::vector<std::string>(2, "Must be greater than zero.")));
  EXPECT_EQ(application.prompts.front(), "Export characters per inch of column width:|10");
  EXPECT_EQ(application.prompts.size(), 3u);
  // The third prompt again offers the stored 10, not the refused "-3".
  EXPECT_EQ(application.prompts.back(), "Export characters per inch of column width:|10");

  report->ClearChangedFlag();
  // A cancel must leave both the value of 12 and the cleared changed flag alone.
  application.answers = {std::nullopt};
  report->EditExportCpi();
  EXPECT_EQ(report->GetExportCpi(), 12);
  EXPECT_FALSE(report->IsChanged());
}

// Widths are hundredths of an inch and are scaled by dots per inch, as in 750 * 96 / 100 = 720.
// The intermediate product of 65535 and 600 is 39321000, far beyond sixteen bits.
TEST_F(ReportRunTest, WidthsPastSixteenSignedBitsAreScaledInThirtyTwo) {
  EXPECT_EQ(XiRwReportConsumerImp::ScaleHundredths(750, 96), 720);
  EXPECT_EQ(XiRwReportConsumerImp::ScaleHundredths(1700, 600), 10200);
  EXPECT_EQ(XiRwReportConsumerImp::ScaleHundredths(65535, 600), 393210);
  report->SetLineWidth(40000);
  // 40000 is above 32767, so holding it in a signed sixteen-bit value anywhere on the way would
  // turn it negative.
  EXPECT_EQ(Group().GetReportWidth(), 40000);
  auto& detail = Add(new XiRwReportDetailImp(&Group(), XiRwReportDetailImp::kBody));
  detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("a"), 30000, 0)));
  detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("b"), 30000, 0)));
  // The two columns add up to 60000 against a report width of 40000, so both must shrink. They end
  // equal at 19998, together 39996, which stays within the width.
  report->FitColumnsToWidth();
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 19998);
  EXPECT_EQ(detail.GetColumnAt(1)->GetWidth(), 19998);
}

// Report lines.

TEST_F(ReportRunTest, SimpleLinesHaveNoPropertiesAndClonesStartClean) {
  auto& clear = Add(new XiRwReportClearHeadersImp(&Group()));
  EXPECT_FALSE(clear.GetProperty(0));
  // A line without a property row ignores the value rather than creating a row for it.
  clear.SetProperty(0, XiValue::InitFromLong(3));
  EXPECT_FALSE(clear.GetProperty(3));
  clear.SetErrorText(XiString("old"));
  const XiRwReportLine copy = clear.Clone();
  ASSERT_TRUE(copy->IsKindOf(XiRwReportClearHeadersImp::StaticClassId()));
  EXPECT_TRUE(copy->IsKindOf(XiRwReportSimpleImp::StaticClassId()));
  // A clone belongs to the same group as its source, but takes over neither the error text nor a
  // property row the source does not have.
  EXPECT_EQ(copy->GetOwner(), &Group());
  EXPECT_TRUE(copy->GetErrorText().IsEmpty());
  EXPECT_FALSE(copy->GetPropertyRow());
  // With an empty consumer this line reports failure, as it has nowhere to send its output; the
  // start line below succeeds because it sends none.
  EXPECT_TRUE(clear.Execute(XiRwReportConsumer()) == false);
  clear.Reset();
  // A second reset in a row must do no harm, since lines are reset both before and after a run.
  clear.Reset();
  EXPECT_TRUE(Group().LineAt(0)->Execute(XiRwReportConsumer()));
}

TEST_F(ReportRunTest, ACloneHasItsOwnPropertyRow) {
  ProbeLine& line = AddQuery("Orders", 0);
  const XiDbRow row(new XiDbRowImp());
  const XiDbColumnInfo info(new XiDbColumnInfoImp(XiString("Width"), XiString(), true, XiValue(), XiString()));
  ASSERT_TRUE(row->AddColumn(XiString("Width"), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true, info));
  line.SetPropertyRow(row);
  line.SetProperty(0, XiValue::InitFromLong(120));
  const XiRwReportLine copy = line.Clone();
  ASSERT_TRUE(copy->GetPropertyRow());
  // The clone needs a row of its own: with a shared one, setting 7 on the copy would also change
  // the 120 of the original.
  EXPECT_NE(copy->GetPropertyRow().Get(), row.Get());
  EXPECT_EQ(copy->GetProperty(0).AsLong(), 120);
  copy->SetProperty(0, XiValue::InitFromLong(7));
  EXPECT_EQ(copy->GetProperty(0).AsLong(), 7);
  EXPECT_EQ(line.GetProperty(0).AsLong(), 120);
  // A position past the row's columns reads empty and takes nothing.
  EXPECT_FALSE(line.GetProperty(5));
  line.SetProperty(-1, XiValue::InitFromLong(9));
  EXPECT_EQ(line.GetProperty(0).AsLong(), 120);
}

// The numbers beside the lines are their positions in the group, where 0 is the start line.
// Searches for an open or close line must skip blocks that are complete in between.
TEST_F(ReportRunTest, LinesFindTheirPositionAndEnclosingQuery) {
  ProbeLine& query = AddQuery("Orders", 1);                     // 1
  auto& section = Add(new XiRwReportSectionOpenImp(&Group()));  // 2
  XiRwReportDetailImp& inner = AddDetail();                     // 3
  AddClose();                                                   // 4
  AddClose();                                                   // 5
  XiRwReportDetailImp& outer = AddDetail();                     // 6
  EXPECT_EQ(inner.IndexInGroup(), 3);
  EXPECT_EQ(inner.FindEnclosingQueryOpen().Get(), &query);
  // Only query-open lines count here, so the section never becomes its own or another line's
  // enclosing query.
  EXPECT_EQ(section.FindEnclosingQueryOpen().Get(), &query);
  EXPECT_FALSE(outer.FindEnclosingQueryOpen());
  EXPECT_FALSE(query.FindEnclosingQueryOpen());
  XiRwReportDetailImp stray(&Group(), XiRwReportDetailImp::kBody);
  // A line outside the group reports 0, which is also the position of the start line, so 0 alone
  // does not prove membership.
  EXPECT_EQ(stray.IndexInGroup(), 0);
  EXPECT_EQ(report->FindOpenLineBefore(3).Get(), &section);
  // By position 6 both blocks have been closed, so nothing is open there.
  EXPECT_EQ(report->FindOpenLineBefore(6).Get(), nullptr);
  // The search starts before the given position: for the section at 2 it finds the query at 1, not
  // the section itself.
  EXPECT_EQ(report->FindOpenLineBefore(2).Get(), &query);
  EXPECT_FALSE(report->FindOpenLineBefore(1));
  // The close at 4 belongs to the inner section, so the query at 1 is paired with the one at 5.
  EXPECT_EQ(report->FindCloseLineAfter(1).Get(), Group().LineAt(5).Get());
  EXPECT_EQ(report->FindCloseLineAfter(2).Get(), Group().LineAt(4).Get());
  EXPECT_FALSE(report->FindCloseLineAfter(6));
}

//! Lines by letter: Q query open (its name the next letter), S section, D detail, C close.
struct ScopeCase {
  const char* layout;
  // Positions count lines, not letters, and the start line is 0. "QaDC" therefore has the query at
  // 1, the detail at 2 and the close at 3.
  int16_t position;
  const char* name;
  // Position of the line that restarts the aggregate; 0 here and in end means that no scope was
  // found.
  int16_t open;
  // Position of the line that feeds the aggregate.
  int16_t end;
};

// As a worked case, "QaQbDCDC" gives query a at 1, query b at 2, a detail at 3, b's close at 4, a
// detail at 5 and a's close at 6. From 5, the name b restarts at 2 and is fed at 4.
const ScopeCase kScopeCases[] = {
    {"QaDC", 2, "a", 1, 2},          // inside the block: restarts at the open, feeds at the line
    {"QaDCD", 4, "a", 1, 3},         // after the block: feeds at its close, restarts at the open
    {"QaQbDCDC", 5, "b", 2, 4},      // after the inner block, in the outer one
    {"QaQbDCCQcDC", 7, "b", 1, 4},   // in a sibling block: restarts at the block holding both
    {"QaSDCDC", 3, "a", 1, 3},       // a section between does not hide the query
    {"QaDC", 2, "z", 0, 0},          // no such query
    {"DQaDC", 1, "a", 0, 0},         // the query comes after the line
    {"QaDCQaDC", 6, "a", 4, 6},      // the nearest query of the name
};

class ScopeTest : public ReportRunTest, public ::testing::WithParamInterface<ScopeCase> {
protected:
  void Build(const char* layout) {
    for (const char* at = layout; *at; ++at) {
      switch (*at) {
      case 'Q': {
        // The buffer is reused for each query, which works because the probe line copies the name
        // into its own string at once.
        static thread_local char name[2];
        // Steps onto the name letter, so the loop's own increment goes on to the next line and
        // does not read the name as a line.
        name[0] = *++at;
        name[1] = 0;
        AddQuery(name, 1);
        break;
      }
      case 'S': Add(new XiRwReportSectionOpenImp(&Group())); break;
      case 'D': AddDetail(); break;
      // Any other letter becomes a close line, so a mistyped layout is not reported.
      default: AddClose(); break;
      }
    }
  }
};

TEST_P(ScopeTest, FindsWhereAnAggregateRestartsAndAccumulates) {
  const ScopeCase& each = GetParam();
  Build(each.layout);
  const XiRwReportImp::Scope scope = report->FindAggregateScope(each.position, XiString(each.name));
  EXPECT_EQ(scope.open, each.open);
  EXPECT_EQ(scope.end, each.end);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScopeTest, ::testing::ValuesIn(kScopeCases));

//! Report expressions over columns of the named queries.
XiRwExpr ColumnOf(const char* query) {
  // Every column has the same name and type; only the query name passed along tells them apart.
  const XiVariable variable(new XiVariableImp("Amount", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  XiRwExpr out;
  return XiRwExpr::MakeColumn(out, XiDbColumn(new XiDbColumnImp(variable)), XiString(query), 3);
}

//! An aggregate "Total" over its operand that counts its restarts and feeds.
class TotalProbe : public XiRwExprImp {
  XI_CHAINED_IDENTITY(TotalProbe, XiRwExprImp)
public:
  explicit TotalProbe(const XiRwExpr& operand) : XiRwExprImp(5), operand_(operand) {}
  int32_t GetTypeCode() const override { return 3; }
  XiValueType& GetType(XiValueType& out) const override { return out = RwPlainType(3); }
  // The value is the number of feeds, so it shows how often the run accumulated.
  XiValue& Evaluate(XiValue& out, int32_t) const override { return out = XiValue::InitFromLong(feeds); }
  // The clone shares the operand but starts with both counters at zero.
  XiRwExprImp* Clone() const override { return new TotalProbe(operand_); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString&) const override { return out; }
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Total"); }
  void Reset() override { ++restarts; }
  void Accumulate() override { ++feeds; }
  // The list must hold this very node, not a clone, or the run would count on an object the test
  // cannot see. The cast is needed because collecting is const while restarting and feeding change
  // the node.
  void CollectAggregates(XiRwExprList& list) const override { list.Append(XiRwExpr(const_cast<TotalProbe*>(this))); }
  void CollectQueryNames(XiStringArray& names) const override {
    // An aggregate may have been given an empty operand, which contributes no query names.
    if (operand_)
      operand_->CollectQueryNames(names);
  }

  int32_t restarts = 0;
  int32_t feeds = 0;

private:
  XiRwExpr operand_;
};
XI_DEFINE_IDENTITY(TotalProbe)

XiRwExpr TotalOf(const XiRwExpr& operand) { return XiRwExpr(new TotalProbe(operand)); }

XiRwExpr Sum(const XiRwExpr& left, const XiRwExpr& right) {
  XiRwExpr out;
  return XiRwExpr::MakeBinary(out, left, kRwAdd, right, 4);
}

TEST_F(ReportRunTest, AggregatesAreBoundToTheLinesThatRestartAndFeedThem) {
  ProbeLine& query = AddQuery("Orders", 1); // 1
  XiRwReportDetailImp& inner = AddDetail(); // 2
  AddClose();                               // 3
  XiRwReportDetailImp& after = AddDetail(); // 4
  int32_t position = 0;
  XiString message;
  ASSERT_TRUE(inner.CheckAggregates(TotalOf(ColumnOf("Orders")), position, message));
  EXPECT_EQ(query.GetResetAggregateCount(), 1);
  // Inside the block the line holding the aggregate feeds it itself, while the query's open line
  // restarts it.
  EXPECT_EQ(inner.GetAccumulateAggregateCount(), 1);
  const XiRwExpr total = TotalOf(ColumnOf("Orders"));
  ASSERT_TRUE(after.CheckAggregates(total, position, message));
  EXPECT_EQ(query.GetResetAggregateCount(), 2);
  // After the block the detail at 4 runs too late to feed the total, so the close line at 3 does
  // it once per record.
  EXPECT_EQ(Group().LineAt(3)->GetAccumulateAggregateCount(), 1);
  EXPECT_EQ(position, 0);
  // Ending a run removes the bindings, so the same expression has to be checked again before the
  // next run.
  report->EndRun();
  EXPECT_EQ(query.GetResetAggregateCount(), 0);
  // In a run the query's line restarts it once and its close line feeds it once per record.
  const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  ASSERT_TRUE(after.CheckAggregates(total, position, message));
  report->RunAll(XiRwReportConsumer(consumer.Get()));
  EXPECT_EQ(static_cast<TotalProbe&>(*total).restarts, 1);
  // The query has one record, so the close line is reached once and feeds the total once.
  EXPECT_EQ(static_cast<TotalProbe&>(*total).feeds, 1);
  report->EndRun();
  EXPECT_EQ(query.GetResetAggregateCount(), 0);
  EXPECT_EQ(inner.GetAccumulateAggregateCount(), 0);
}

struct AggregateErrorCase {
  const char* layout; //!< as the scope cases; the aggregate sits on the last line
  std::vector<const char*> queries;
  const char* message;
};

const AggregateErrorCase kAggregateErrors[] = {
    {"QaD", {"z"}, "No previous query z."},
    {"QaCQbCD", {"a", "b"}, "Queries on a and b must be nested for use with Total()."},
    {"QaD", {}, "Total() must have a column variable."},
};

TEST_F(ScopeTest, AggregateFailuresGiveTheirMessagesAndPositions) {
  for (const AggregateErrorCase& each : kAggregateErrors) {
    // Takes the line count back to two, so each layout is built at the same positions as in a new
    // report.
    report->ClearReport();
    Build(each.layout);
    XiRwExpr operand;
    // A constant gives the aggregate an operand that names no query, which is what the last case
    // needs.
    if (each.queries.empty())
      (void)XiRwExpr::MakeConstant(operand, static_cast<int32_t>(4), 3);
    // The first query starts the operand and later ones are added to it, so one expression names
    // them all.
    for (const char* query : each.queries)
      operand = operand ? Sum(operand, ColumnOf(query)) : ColumnOf(query);
    int32_t position = 10;
    XiString message;
    // Count() - 2 is the last line of the layout, just before "Report End".
    XiRwReportLineImp& line = *Group().LineAt(Group().Count() - 2);
    EXPECT_FALSE(line.CheckAggregates(TotalOf(operand), position, message)) << each.layout;
    EXPECT_EQ(message, XiString(each.message)) << each.layout;
    // A failed check moves the caller's position on by 5, from 10 to 15; the successful checks in
    // the binding test leave it as it was.
    EXPECT_EQ(position, 15) << each.layout;
  }
}

// The run.

TEST_F(ReportRunTest, AReportOfStartAndEndSendsTheClosingLinesAlone) {
  EXPECT_EQ(RunAll(), (Kinds{{kRecord, 0}, {kReportEnd, 0}}));
  // A complete run leaves the report ready for another one, unlike a run by RunSome, which stays
  // marked as finished until EndRun.
  EXPECT_FALSE(report->IsRunFinished());
}

TEST_F(ReportRunTest, AQueryWithoutRecordsSkipsItsBlockButClosesItOnce) {
  ProbeLine& query = AddQuery("Orders", 0);
  AddDetail();
  // Despite its variable name this is a plain probe inside the block, there to show that the lines
  // of an empty block are not executed.
  auto& close = Add(new ProbeLine(&Group(), XiRwReportLineImp::kDetail));
  AddClose();
  // The block still sends one end of record at level 1, although its query had no record.
  EXPECT_EQ(RunAll(), (Kinds{{kRecord, 1}, {kRecord, 0}, {kReportEnd, 0}}));
  EXPECT_EQ(close.executed, 0);
  EXPECT_EQ(query.executed, 1);
  EXPECT_EQ(query.dropped, 1);
}

TEST_F(ReportRunTest, AQueryOfThreeRecordsRunsItsBlockThreeTimes) {
  ProbeLine& query = AddQuery("Orders", 3);
  AddDetail();
  AddClose();
  // Stands after the close, so it is sent once, at level 0, when the block is done.
  AddDetail(XiRwReportDetailImp::kPageHeader);
  Kinds expected = ThreeRecordsAtLevelOne();
  expected.insert(expected.end(), {{kHeader, 0}, {kRecord, 0}, {kReportEnd, 0}});
  EXPECT_EQ(RunAll(), expected);
  // The run returns to the line after the open line for each record; executing the open line again
  // would start a new query and never end.
  EXPECT_EQ(query.executed, 1);
  EXPECT_EQ(report->GetOpenBlockCount(), 0);
  EXPECT_EQ(report->GetNestingLevel(), 0);
}

TEST_F(ReportRunTest, NestedBlocksSendTheirOwnLevels) {
  AddQuery("Orders", 2);
  AddQuery("Lines", 1);
  AddDetail();
  AddClose();
  AddClose();
  // The inner query is opened again for each of the two outer records. Each round sends its body
  // and end of record at level 2, then the outer end of record at level 1.
  EXPECT_EQ(RunAll(), (Kinds{{kBody, 2},
                             {kRecord, 2},
                             {kRecord, 1},
                             {kBody, 2},
                             {kRecord, 2},
                             {kRecord, 1},
                             {kRecord, 0},
                             {kReportEnd, 0}}));
}

TEST_F(ReportRunTest, AQueryWithoutCloseIsClosedPastTheLastLine) {
  ProbeLine& query = AddQuery("Orders", 2);
  AddDetail();
  // Running out of lines acts as the missing close, so the block still repeats for both records
  // before the level 0 lines follow.
  EXPECT_EQ(RunAll(), (Kinds{{kBody, 1}, {kRecord, 1}, {kBody, 1}, {kRecord, 1}, {kRecord, 0}, {kReportEnd, 0}}));
  EXPECT_EQ(query.dropped, 1);
}

TEST_F(ReportRunTest, APageBreakBeforeACloseStartsAPagePerRecord) {
  AddQuery("Orders", 2);
  Add(new XiRwReportPageBreakImp(&Group()));
  AddClose();
  Add(new XiRwReportClearHeadersImp(&Group()));
  // The break is sent inside the block and so at level 1, once per record; the header clearing
  // after the close is sent once at level 0.
  EXPECT_EQ(RunAll(),
            (Kinds{{kBreak, 1}, {kRecord, 1}, {kBreak, 1}, {kRecord, 1}, {kClear, 0}, {kRecord, 0}, {kReportEnd, 0}}));
}

TEST_F(ReportRunTest, ARefusedLineStopsTheRunWithoutClosingLines) {
  AddQuery("Orders", 5);
  AddDetail();
  AddClose();
  const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report, 3);
  report->RunAll(XiRwReportConsumer(consumer.Get()));
  // The third line is the refused one. Nothing follows it, neither the end of record for the open
  // block nor the end of the report.
  EXPECT_EQ(consumer->lines, (Kinds{{kBody, 1}, {kRecord, 1}, {kBody, 1}}));
  // Stopping also unwinds the blocks, or the next run would begin at a wrong level.
  EXPECT_EQ(report->GetOpenBlockCount(), 0);
  EXPECT_EQ(report->GetNestingLevel(), 0);

  const auto refusingBreak = XiRwReportConsumerImp::Make<RecordingConsumer>(report, 2);
  report->ClearReport();
  Add(new XiRwReportPageBreakImp(&Group()));
  Add(new XiRwReportClearHeadersImp(&Group()));
  auto& after = Add(new ProbeLine(&Group(), XiRwReportLineImp::kDetail));
  report->RunAll(XiRwReportConsumer(refusingBreak.Get()));
  EXPECT_EQ(refusingBreak->lines, (Kinds{{kBreak, 0}, {kClear, 0}}));
  EXPECT_EQ(after.executed, 0);
}

TEST_F(ReportRunTest, RunSomeMakesAtMostOneHundredFiftyTurnsAndGoesOn) {
  // Start, open, 198 records of detail and close, end and the finishing step: 400 turns.
  AddQuery("Orders", 198);
  AddDetail();
  AddClose();
  const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  report->RunSome(XiRwReportConsumer(consumer.Get()));
  // The start and open lines take 2 of the 150 turns without sending anything, which leaves 148
  // lines.
  EXPECT_EQ(consumer->lines.size(), 148u);
  EXPECT_FALSE(report->IsRunFinished());
  report->RunSome(XiRwReportConsumer(consumer.Get()));
  // All 150 turns of the second call fall inside the block, and 148 + 150 = 298.
  EXPECT_EQ(consumer->lines.size(), 298u);
  EXPECT_FALSE(report->IsRunFinished());
  report->RunSome(XiRwReportConsumer(consumer.Get()));
  // The last 98 lines complete the 2 * 198 = 396, followed by the end line and the finishing step,
  // 100 turns in all.
  EXPECT_EQ(consumer->lines.size(), 396u);
  EXPECT_TRUE(report->IsRunFinished());
  // A run in portions does not send the closing lines at level 0 that RunAll adds; its last line
  // is the block's own end of record.
  EXPECT_EQ(consumer->lines.back(), (std::pair<int32_t, int16_t>{kRecord, 1}));
  // Calling again after the finish is harmless and sends nothing, until EndRun clears the finished
  // state.
  report->RunSome(XiRwReportConsumer(consumer.Get()));
  EXPECT_EQ(consumer->lines.size(), 396u);
  report->EndRun();
  EXPECT_FALSE(report->IsRunFinished());
  EXPECT_EQ(report->GetCurrentLine(), 0);
}

TEST_F(ReportRunTest, ARunEndedInsideABlockStartsAgainAtLevelZero) {
  AddQuery("Orders", 198);
  AddDetail();
  AddClose();
  const auto first = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  report->RunSome(XiRwReportConsumer(first.Get()));
  // The first portion stops after 148 lines, which is 74 of the 198 records, so the block is still
  // open.
  ASSERT_EQ(report->GetOpenBlockCount(), 1);
  report->EndRun();
  EXPECT_EQ(report->GetOpenBlockCount(), 0);
  EXPECT_EQ(report->GetNestingLevel(), 0);
  const auto second = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  report->RunSome(XiRwReportConsumer(second.Get()));
  ASSERT_FALSE(second->lines.empty());
  EXPECT_EQ(second->lines.front(), (std::pair<int32_t, int16_t>{kBody, 1})) << "the block opens at level one again";
}

TEST_F(ReportRunTest, ALineThatRefusesToPrepareStopsTheRunBeforeAnyOutput) {
  ProbeLine& first = Add(new ProbeLine(&Group(), XiRwReportLineImp::kDetail));
  ProbeLine& refusing = Add(new ProbeLine(&Group(), XiRwReportLineImp::kDetail));
  ProbeLine& later = Add(new ProbeLine(&Group(), XiRwReportLineImp::kDetail));
  refusing.failPrepare = true;
  {
    const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
    EXPECT_FALSE(consumer->IsRunStarted());
    EXPECT_TRUE(consumer->lines.empty());
    EXPECT_EQ(first.prepared, 1);
    EXPECT_EQ(refusing.prepared, 1);
    EXPECT_EQ(later.prepared, 0);
    EXPECT_EQ(application.errors, (std::vector<std::string>{"Probe refuses"}));
    // The designer is pointed at the line that refused, which is at position 2 after the start
    // line and the first probe.
    EXPECT_EQ(designer.calls, (std::vector<std::string>{"show 2"}));
    EXPECT_EQ(first.resets, 1);
    // Every line is reset before preparation begins, even one whose preparation is never reached.
    EXPECT_EQ(later.resets, 1);
  }
  // Destroying a consumer whose run never started resets the lines no further, in contrast to one
  // that did start.
  EXPECT_EQ(first.resets, 1);
}

TEST_F(ReportRunTest, ACloseWithoutAnOpenBlockRefusesToPrepare) {
  AddQuery("Orders", 1);
  AddClose();
  // The first close uses up the only open block, so this one finds none and refuses.
  XiRwReportLineImp& second = AddClose();
  // Preparation happens while the consumer is made, so one that needs no output is enough here.
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
  EXPECT_FALSE(consumer->IsRunStarted());
  EXPECT_EQ(second.GetErrorText(), XiString("No open query or section to close."));
  EXPECT_EQ(application.errors, (std::vector<std::string>{"No open query or section to close."}));
}

TEST_F(ReportRunTest, OpeningLinesNameTheBlocksTheirCloseLinesEnd) {
  XiRwReportLine line(new ProbeLine(&Group(), XiRwReportLineImp::kQueryOpen, "Orders"));
  Group().InsertAt(line, 1);
  // The line handle moves on with each insertion, so the order becomes query at 1, section at 2
  // and closes at 3 and 4.
  Group().InsertSectionOpenAfter(line, line);
  Group().InsertQueryCloseAfter(line, line);
  Group().InsertQueryCloseAfter(line, line);
  {
    const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    EXPECT_TRUE(consumer->IsRunStarted());
    // Two opening lines and two closes balance, so no open name is left once the lines are
    // prepared.
    EXPECT_EQ(Group().GetOpenNames().Count(), 0);
  }
  Group().InsertQueryCloseAfter(line, line);
  const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
  EXPECT_FALSE(consumer->IsRunStarted());
  // The third close lands at 5, with both blocks already ended before it.
  EXPECT_EQ(Group().LineAt(5)->GetErrorText(), XiString("No open query or section to close."));
}

TEST_F(ReportRunTest, ClonesOfDetailLinesOwnTheirColumns) {
  XiRwReportDetailImp& detail = AddDetail(XiRwReportDetailImp::kPageFooter);
  const XiRwReportLine copy = detail.Clone();
  auto& copied = static_cast<XiRwReportDetailImp&>(*copy);
  EXPECT_EQ(copied.GetDetailKind(), XiRwReportDetailImp::kPageFooter);
  ASSERT_EQ(copied.GetColumnCount(), 1);
  // With a shared column, setting the width of 40 below would also change the original's 100.
  EXPECT_NE(copied.GetColumnAt(0).Get(), detail.GetColumnAt(0).Get());
  copied.GetColumnAt(0)->SetWidth(40);
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 100);
  EXPECT_EQ(copied.GetColumnAt(0)->GetTextString(), XiString("text"));
}

TEST_F(ReportRunTest, TheNullConsumerLeavesTheReportReset) {
  ProbeLine& query = AddQuery("Orders", 1);
  AddDetail();
  AddClose();
  {
    const auto consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    EXPECT_TRUE(consumer->IsRunStarted());
    EXPECT_EQ(query.prepared, 1);
    EXPECT_EQ(query.resets, 1);
    // Making this consumer resets and prepares the lines but executes none of them.
    EXPECT_EQ(query.executed, 0);
    EXPECT_TRUE(consumer->ConsumeLine(XiRwOutputLine(new XiRwOutputLineImp(kBody, 0))));
  }
  // Destroying a consumer whose run had started resets every line a second time.
  EXPECT_EQ(query.resets, 2);
  EXPECT_TRUE(application.errors.empty());
}

TEST_F(ReportRunTest, AConsumerKeepsTheDateAndTimeOfItsMaking) {
  const auto consumer = XiRwReportConsumerImp::Make<RecordingConsumer>(report);
  EXPECT_TRUE(consumer->IsRunStarted());
  EXPECT_EQ(consumer->GetPageNumberCount(), 1);
  const XiValue page = consumer->GetPageNumber();
  EXPECT_EQ(page->GetTypeCode(), XiTypeCode::ShortInt);
  EXPECT_EQ(page.AsLong(), 1);
  EXPECT_EQ(consumer->GetRunDate()->GetTypeCode(), XiTypeCode::Date);
  EXPECT_EQ(consumer->GetRunTime()->GetTypeCode(), XiTypeCode::Time);
  EXPECT_FALSE(consumer->GetRunDate()->IsNull());
  EXPECT_FALSE(consumer->GetRunTime()->IsNull());
}

// A run over the records of a memory table.

//! A block over a view: the view's records from the first on, an output level.
class ViewQuery : public XiRwQueryImp {
  XI_CHAINED_IDENTITY(ViewQuery, XiRwQueryImp)
public:
  ViewQuery(XiRwReportLineImp* owner, const XiDbView& view) : XiRwQueryImp(owner), view_(view) {}
  bool Fetch(const XiRwReportConsumer&) override {
    // The first fetch positions on the first record, and later ones move on from the record held
    // and overwrite it in place.
    const bool found = started_ ? view_->Next(record_, record_) : view_->First(record_);
    // Set even when the view is empty, so the search for the first record is made only once per
    // query.
    started_ = true;
    return found;
  }
  bool IsNested() const override { return true; }

private:
  XiDbView view_;
  XiDbRowGroup record_;
  bool started_ = false;
};
XI_DEFINE_IDENTITY(ViewQuery)

//! A query-open line over a named view.
class ViewLine : public ProbeLine {
  XI_CHAINED_IDENTITY(ViewLine, ProbeLine)
public:
  // Taking the query's name from the view means that a lookup by that name during or after a run
  // leads to this line's view.
  ViewLine(XiRwReportLineGroupImp* owner, const XiDbView& view)
      : ProbeLine(owner, kQueryOpen, view->GetName().GetText()), view_(view) {}
  bool Execute(const XiRwReportConsumer& consumer) override {
    // Calls the report line's Execute directly and passes over the probe's, which would open a
    // counted block of zero records. The executed counter therefore does not move for this class.
    if (!XiRwReportLineImp::Execute(consumer))
      return false;
    GetReport()->OpenBlock(XiRwQuery(new ViewQuery(this, view_)), consumer);
    return true;
  }
  XiDbView GetView() const override { return view_; }

private:
  XiDbView view_;
};
XI_DEFINE_IDENTITY(ViewLine)

class MemoryTableRunTest : public ReportRunTest {
protected:
  MemoryTableRunTest() {
    EXPECT_TRUE(table->AddField(dbtest::Field("Id"), true));
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {"Id"})));
    // The keys go in out of order; the run test checks only how many records come back, not their
    // order.
    for (int32_t id : {3, 1, 2}) {
      XiDbRow row = XiDbRowImp::MakeForTable(*table);
      row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
      // Each row is inserted in a transaction of its own, which must be committed before the next
      // one begins.
      EXPECT_TRUE(database->BeginTransaction(false));
      EXPECT_TRUE(table->InsertRow(*row, true));
      EXPECT_TRUE(database->CommitTransaction(true));
    }
    view = XiDbView(new XiDbViewImp(*table));
    // The lookups by query name use this name, and they are case-sensitive.
    view->SetName(XiString("Orders"));
  }
  //! The views go before the table they read.
  ~MemoryTableRunTest() override { report = XiRwReport(new XiRwReportImp()); }

  dbtest::MessageTexts texts;
  // Must come before the table, whose constructor takes a pointer to it; in reverse order the
  // table is then destroyed first.
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> table{new XiDbMemoryTableImp("Orders", database.Get())};
  // Lines in the report hold this view as well. The report belongs to the base class and would
  // outlive the table, so the destructor replaces it while the table still exists.
  XiDbView view;
};

TEST_F(MemoryTableRunTest, TheBlockRepeatsOncePerRecordOfTheTable) {
  ViewLine& line = Add(new ViewLine(&Group(), view));
  AddDetail();
  AddClose();
  // Three stored rows must give the same lines as a counted query of three records.
  Kinds expected = ThreeRecordsAtLevelOne();
  expected.insert(expected.end(), {{kRecord, 0}, {kReportEnd, 0}});
  EXPECT_EQ(RunAll(), expected);
  EXPECT_EQ(line.dropped, 1);
  // The line still leads to its view after the run has ended and its query was dropped.
  EXPECT_EQ(report->FindQueryView(XiString("Orders")).Get(), view.Get());
  EXPECT_FALSE(report->FindQueryView(XiString("orders")));
  EXPECT_TRUE(report->FindQueryRow(XiString("Orders")));
  EXPECT_FALSE(report->FindQueryRow(XiString("Lines")));
}

TEST_F(MemoryTableRunTest, TheReportsViewsAreFoundByTheirExactName) {
  EXPECT_FALSE(report->HasView(XiString("Orders")));
  report->GetViews()->Add(view);
  EXPECT_TRUE(report->HasView(XiString("Orders")));
  EXPECT_FALSE(report->HasView(XiString("ORDERS")));
  EXPECT_EQ(report->FindView(XiString("Orders")).Get(), view.Get());
  // The second report is built on the first one's list of views, so it finds the view without an
  // Add of its own.
  const XiRwReport sharing(new XiRwReportImp(report->GetViews(), false));
  EXPECT_TRUE(sharing->HasView(XiString("Orders")));
}

} // namespace
