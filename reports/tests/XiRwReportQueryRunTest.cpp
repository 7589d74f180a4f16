/*
 * Runs reports built line by line over small in-memory tables and compares what reaches a
 * consumer, written as short strings, with the expected output. The helpers append query, section,
 * detail and close lines to the report's line group; Run then starts a consumer, lets the report
 * send it everything and returns the collected strings, or nothing when the run did not start.
 * Messages are reduced to their numbers and arguments by a string table, and the box recorder
 * catches them. A test that replaces the report has to do so before it adds lines, because the
 * helpers work on the current report's group.
 */
#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "framework/app/XiApplication.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprRunState.h"
#include "database/views/XiBrListSelectionView.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace XiRwReportQueryRunTest {

//! The catalogue texts of the run's messages: their number, with the arguments.
class MessageNumbers : public XiStringTableBase {
public:
  // The doubled percent signs survive this Format as "%s", so 831 yields "831 %s" and the run's
  // own formatting puts in the argument, as in "831 ByTotal". Other numbers from 801 to 839 stand
  // alone, and any number beyond the listed ones gives an empty text.
  XiString Lookup(int32_t id) override {
    XiString text;
    switch (id) {
    case 831: return text.Format("%d %%s", static_cast<int>(id));
    case 837: return text.Format("%d %%s %%s %%s", static_cast<int>(id));
    case 838:
    // 3080 lies outside the range of the default branch, so it would come back empty if it were
    // not listed here.
    case 3080: return text.Format("%d %%s", static_cast<int>(id));
    default: return id >= 801 && id <= 839 ? text.Format("%d", static_cast<int>(id)) : XiString();
    }
  }
};

//! Keeps the detail lines as their columns' texts joined by "|", the
//! control lines as their kind and level.
class TextConsumer : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(TextConsumer, XiRwReportConsumerImp)
public:
  explicit TextConsumer(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    // Kinds numbered above kDetail are treated as control lines and kept without text. In the
    // expected results "#5@n" closes a record or block at level n, and "#6@0" is the last entry of
    // a run that reached its end.
    if (line->OutputLineKind() > XiRwOutputLineImp::kDetail) {
      lines.push_back("#" + std::to_string(line->OutputLineKind()) + "@" + std::to_string(line->NestingLevel()));
      return true;
    }
    std::string text;
    for (int32_t index = 0; index < line->GetColumnCount(); ++index)
      text += (index ? "|" : "") + std::string(line->GetColumnText(index).GetText());
    lines.push_back(text + "@" + std::to_string(line->NestingLevel()));
    // Accepts every line, so a run that stops early was not stopped by this consumer.
    return true;
  }
  std::vector<std::string> lines;
};
XI_DEFINE_IDENTITY(TextConsumer)

using Lines = std::vector<std::string>;

class ReportQueryRunTest : public ::testing::Test {
protected:
  ReportQueryRunTest() {
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<MessageNumbers>());
    // The tables are already in the database at this point, since the member initialisers below
    // ran before this body.
    sales->SetName(XiString("sales"));
    // The database is given both to the environment's list and to the context; the variable
    // context made from the latter is what the environment hands on.
    environment.databases = {sales};
    context->AddDatabase(*sales);
    environment.context = XiResVariableContext(context.Get());
  }
  ~ReportQueryRunTest() override {
    // Puts an empty report in place of the tested one, so that the tested report is let go before
    // the string tables are cleared. Left to the members, this would happen only after the
    // destructor body.
    report = XiRwReport(new XiRwReportImp());
    ClearStringTables();
  }

  // Looked up on each call because some tests assign a new report; a reference kept from before
  // would belong to the old one.
  XiRwReportLineGroupImp& Group() { return report->LineGroup(); }
  //! The report is passed one view, "Orders": the selection of a list whose filter keeps the orders below 25.
  void PassListSelectionBelow25() {
    // The list's own filter keeps the totals 10 and 20 and leaves out 30. Column 1 is Total, as Id
    // is column 0.
    XiDbView listView(new XiDbViewImp(*orders));
    (void)listView->Bind(XiResVariableContext(new XiResVariableContextImp()));
    const XiDbColumn total = listView->GetMainRow()->GetColumn(1);
    listView->SetFilter(total.MakeVariableExpression().MakeLess(XiExpr().InitFromValue(XiValue::InitFromLong(25))));
    XiDbView selection(new XiBrListSelectionViewImp(*listView));
    selection->Rename(XiString("Orders"));
    (void)selection->Bind(XiResVariableContext(new XiResVariableContextImp()));
    // Replaces the fixture's report, so lines added before this call are lost.
    report = XiRwReport(new XiRwReportImp(XiDbViewList(new XiDbViewListImp()), false));
    report->GetViews()->Add(selection);
  }
  //! A query-open line before "Report End".
  XiRwReportQueryOpenImp& Query(const char* table, const char* index = "Primary", const char* name = nullptr) {
    XiRwReportLine line(new XiRwReportQueryOpenImp(&Group()));
    // The position before the closing line makes successive calls append in report order. The
    // group holds the line from here on, which is why returning a reference to it works.
    Group().InsertAt(line, Group().Count() - 1);
    auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
    query.SetTableName(XiString(table));
    query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString(index));
    // Only a null name falls back to the table name; an empty string stays empty, which the case
    // for an empty query name needs.
    query.SetQueryName(XiString(name ? name : table));
    return query;
  }
  XiRwReportDetailImp& Detail(const char* text) {
    XiRwReportLine line;
    Group().InsertDetailAfter(line, *Group().LineSlotAt(Group().Count() - 2), XiRwReportDetailImp::kBody);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetProperty(0, XiValue::InitFromText(text));
    return detail;
  }
  // Sets the filter and the required children, both blank by default. Whether the section counts
  // as a level stays at its initial value unless a test changes it.
  XiRwReportSectionOpenImp& Section(const char* filter = "", const char* children = "") {
    XiRwReportLine line;
    Group().InsertSectionOpenAfter(line, *Group().LineSlotAt(Group().Count() - 2));
    auto& section = static_cast<XiRwReportSectionOpenImp&>(*line);
    section.SetProperty(XiRwReportSectionOpenImp::kFilter, XiValue::InitFromText(filter));
    section.SetProperty(XiRwReportSectionOpenImp::kRequiredChildren, XiValue::InitFromText(children));
    return section;
  }
  // Closes the innermost open block, whether a query or a section opened it.
  void Close() {
    XiRwReportLine line;
    Group().InsertQueryCloseAfter(line, *Group().LineSlotAt(Group().Count() - 2));
  }
  std::string FirstError() const { return boxes.errors.empty() ? std::string() : boxes.errors[0]; }
  //! The run's lines; empty with the error box's texts in errors when it did not start.
  Lines Run() {
    // Making the consumer also prepares the run, so errors in the layout show up here, before any
    // line is sent.
    const auto consumer = XiRwReportConsumerImp::Make<TextConsumer>(report);
    if (!consumer->IsRunStarted())
      return Lines();
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    return consumer->lines;
  }

  dbtest::MessageTexts texts;
  rwtest::BoxRecorder boxes;
  rwtest::DatabaseEnvironment environment;
  XiDbDatabase sales{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  // The rows are stored as 3, 1, 2 so that output in the order 1, 2, 3 can only come from the
  // index.
  XiHandle<XiDbMemoryTableImp> orders =
      rwtest::MakeTable(*sales, "Orders", {"Id", "Total"}, {{3, 30}, {1, 10}, {2, 20}});
  XiHandle<XiDbMemoryTableImp> lines =
      rwtest::MakeTable(*sales, "Lines", {"Id", "OrderId"}, {{10, 1}, {11, 1}, {20, 2}, {30, 9}});
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(ReportQueryRunTest, ANewLineFiltersAndHoldsNothingElse) {
  // Built on the stack and not inserted in the group, so it shows the state of a line that has
  // never been prepared.
  XiRwReportQueryOpenImp line(&Group());
  EXPECT_TRUE(line.Flag(XiRwReportQueryOpenImp::kFilterFlag));
  EXPECT_EQ(line.GetPropertyRow()->GetColumnCount(), 17);
  EXPECT_STREQ(line.GetPropertyRow()->ColumnAt(XiRwReportQueryOpenImp::kPrefix)->GetName().GetText(), "Prefix");
  for (const int32_t position : {XiRwReportQueryOpenImp::kTableName, XiRwReportQueryOpenImp::kForceOutputFlag,
                                 XiRwReportQueryOpenImp::kStyleFlag})
    EXPECT_TRUE(line.GetProperty(position)->IsNull()) << position;
  EXPECT_STREQ(line.GetProperty(XiRwReportQueryOpenImp::kStyleFlag)->GetType()->GetName().GetText(), "QueryOpenShort");
  EXPECT_TRUE(line.GetName().IsEmpty());
  EXPECT_FALSE(line.GetView());
  EXPECT_FALSE(line.GetCurrentRow());
  EXPECT_FALSE(line.MakeQuery(XiRwReportConsumer())) << "no view before a Prepare";
  const XiRwReportLine copy = line.Clone();
  // The copy has a property row of its own, so changing the copy leaves the original's properties
  // alone.
  EXPECT_NE(copy->GetPropertyRow().Get(), line.GetPropertyRow().Get());
}

struct SplitCase {
  const char* text;
  std::vector<std::string> items;
};

// In the first case the piece between the first two commas holds only a blank and a tab and is
// dropped, while the others lose their outer blanks and line ends.
const SplitCase kSplitCases[] = {
    {" a , \t, b\r\n,c ", {"a", "b", "c"}}, {"", {}}, {" \t ", {}}, {",,", {}}, {"one", {"one"}},
};

class SplitListTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTest, TrimsAndDropsEmptyItems) {
  XiStringArray items(10);
  // The old entry must be gone afterwards, even for an empty text: the function fills the array
  // anew and does not append.
  items.Append(XiString("stale"));
  XiRwReportQueryOpenImp::SplitList(XiString(GetParam().text), items);
  std::vector<std::string> got;
  for (int32_t index = 0; index < items.Count(); ++index)
    got.emplace_back(items.SlotAt(index)->GetText());
  EXPECT_EQ(got, GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitListTest, ::testing::ValuesIn(kSplitCases));

TEST(ReportTrimBlanks, CutsBlanksTabsAndLineEnds) {
  EXPECT_STREQ(XiRwReportQueryOpenImp::TrimBlanks(XiString("\t\n\r ")).GetText(), "");
  // The blank between the letters stays; only the ends are cut.
  EXPECT_STREQ(XiRwReportQueryOpenImp::TrimBlanks(XiString(" a b\r\n")).GetText(), "a b");
}

TEST_F(ReportQueryRunTest, TheBlockRunsOncePerRecordInTheIndexOrder) {
  Query("Orders");
  Detail("{Orders.Id,9}:{Orders.Total,99}");
  Close();
  // Each record gives its detail line and an end at level 1; the two entries at level 0 close the
  // report itself.
  EXPECT_EQ(Run(), (Lines{"1:10@1", "#5@1", "2:20@1", "#5@1", "3:30@1", "#5@1", "#5@0", "#6@0"}));
  const auto& query = static_cast<const XiRwReportQueryOpenImp&>(*Group().LineAt(1));
  EXPECT_FALSE(query.GetQuery()) << "the block's end drops the query";
  EXPECT_TRUE(query.GetView());
}

TEST_F(ReportQueryRunTest, ALineAfterTheBlockSeesItsLastRecord) {
  Query("Orders");
  Close();
  Detail("last {Orders.Id,9}");
  // The detail stands after the close and so at level 0, yet its expression still reads order 3,
  // the last record fetched.
  EXPECT_EQ(Run(), (Lines{"#5@1", "#5@1", "#5@1", "last 3@0", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, TheFilterKeepsTheRecordsItHolds) {
  // The blanks around the text do no harm. 20 and 30 pass, 10 does not.
  Query("Orders").SetFilterString(XiString("  Orders.Total > 15 "));
  Detail("{Orders.Id,9}");
  Close();
  EXPECT_EQ(Run(), (Lines{"2@1", "#5@1", "3@1", "#5@1", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, AnInnerQueryFollowsTheRecordOfTheOuterOne) {
  Query("Orders");
  Detail("Order {Orders.Id,9}");
  Query("Lines").SetFilterString(XiString("Lines.OrderId = Orders.Id"));
  Detail("line {Lines.Id,99}");
  Close();
  Close();
  // The empty inner block of order 3 still ends its level once.
  EXPECT_EQ(Run(), (Lines{"Order 1@1", "line 10@2", "#5@2", "line 11@2", "#5@2", "#5@1", "Order 2@1", "line 20@2",
                          "#5@2", "#5@1", "Order 3@1", "#5@2", "#5@1", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, RequiredChildrenPassOverRecordsWithoutChildRecords) {
  Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString(" Lines "));
  Detail("Order {Orders.Id,9}");
  Query("Lines").SetFilterString(XiString("Lines.OrderId = Orders.Id"));
  Close();
  Close();
  const Lines run = Run();
  // Order 3 has no lines and leaves no trace at all, not even an end of record. Without required
  // children it would still print and end its level.
  EXPECT_EQ(run, (Lines{"Order 1@1", "#5@2", "#5@2", "#5@1", "Order 2@1", "#5@2", "#5@1", "#5@0", "#6@0"}))
      << FirstError();
  const auto& query = static_cast<const XiRwReportQueryOpenImp&>(*Group().LineAt(1));
  ASSERT_EQ(query.GetRequiredChildLines().size(), 1u);
  // Index 3 is the inner query: the outer query stands at 1 and its detail at 2.
  EXPECT_EQ(query.GetRequiredChildLines()[0], Group().LineAt(3).Get());
}

TEST_F(ReportQueryRunTest, RequiredChildrenAreKeptInReportOrderWhateverTheirListOrder) {
  // The section asks for queries that stand one level too deep, inside the Orders query, so the
  // first run is refused with 826.
  XiRwReportSectionOpenImp& section = Section("", "\tSecond ,\r\nFirst,, ");
  XiRwReportQueryOpenImp& outer = Query("Orders");
  outer.SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Second,First"));
  XiRwReportQueryOpenImp& first = Query("Lines", "Primary", "First");
  Close();
  XiRwReportQueryOpenImp& second = Query("Lines", "Primary", "Second");
  Close();
  Close();
  Close();
  (void)Run();
  EXPECT_EQ(FirstError(), "826") << "the section's children stand inside the query, not directly inside it";
  boxes.errors.clear();
  // With the section's demand taken away, the same layout runs and the outer query's own list can
  // be checked.
  section.SetProperty(XiRwReportSectionOpenImp::kRequiredChildren, XiValue::InitFromText(""));
  EXPECT_FALSE(Run().empty()) << FirstError();
  ASSERT_EQ(outer.GetRequiredChildLines().size(), 2u);
  // The list says "Second,First", but First stands earlier in the report and so comes first here.
  EXPECT_EQ(outer.GetRequiredChildLines()[0], &first);
  EXPECT_EQ(outer.GetRequiredChildLines()[1], &second);
}

TEST_F(ReportQueryRunTest, TheFilterConditionIsTheFilterStringForThisQuery) {
  XiRwReportQueryOpenImp& query = Query("Orders");
  Close();
  // The run is only started and no line is sent; the filter text is set afterwards, so the
  // condition has to come from the current text.
  const auto consumer = XiRwReportConsumerImp::Make<TextConsumer>(report);
  ASSERT_TRUE(consumer->IsRunStarted());
  EXPECT_FALSE(query.GetFilterCondition(XiRwReportConsumer(consumer.Get()))) << "a blank filter gives none";
  query.SetFilterString(XiString(" Orders.Total > 15 "));
  const XiExpr condition = query.GetFilterCondition(XiRwReportConsumer(consumer.Get()));
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->GetOperator(), XiExprOperator::Greater);
  EXPECT_TRUE(condition->GetOperand(0)->IsVariable());
}

TEST_F(ReportQueryRunTest, ForcedOutputRunsAnEmptyBlockOnceWithoutData) {
  XiRwReportQueryOpenImp& query = Query("Orders");
  query.SetFilterString(XiString("Orders.Total > 100"));
  // No total is above 100. The flag makes the block run once all the same, and the column prints
  // as nothing between the brackets.
  query.SetFlag(XiRwReportQueryOpenImp::kForceOutputFlag, true);
  Detail("[{Orders.Id,9}]");
  Close();
  EXPECT_EQ(Run(), (Lines{"[]@1", "#5@1", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, AReadErrorStopsTheRunInsteadOfEndingTheReport) {
  (void)rwtest::MakeTable<rwtest::FailingTable>(*sales, "Failing", {"Id", "Total"}, {{1, 10}, {2, 20}, {3, 30}});
  Query("Failing");
  Detail("{Failing.Id,9}");
  Close();
  Detail("after");
  const Lines run = Run();
  // Two records come through and the third read fails. Neither the detail after the block nor the
  // closing entries follow, so a broken report cannot be taken for a complete one.
  EXPECT_EQ(run, (Lines{"1@1", "#5@1", "2@1", "#5@1"})) << "no end of report after a read error";
  EXPECT_EQ(FirstError(), "The rows of the query \"Failing\" could not be read.");
  EXPECT_TRUE(report->HasRunFailed());
}

TEST_F(ReportQueryRunTest, LastAndFilterFollowTheQueryOfTheLine) {
  XiRwReportQueryOpenImp& line = Query("Orders");
  // Leaves orders 2 and 3, just enough for one record that has a successor and one that has none.
  line.SetFilterString(XiString(" Orders.Total > 15 "));
  Close();
  Query("Lines");
  Close();
  const auto consumer = XiRwReportConsumerImp::Make<TextConsumer>(report);
  ASSERT_TRUE(consumer->IsRunStarted()) << FirstError();
  const XiRwReportConsumer run(consumer.Get());
  const XiRwExpr reference(new XiRwExprQueryImp(XiString("Orders"), report.Get(), 0));
  const XiRwExpr last(new XiRwExprLastImp(reference, run, 0));
  const XiRwExpr filter(new XiRwExprFilterStringImp(reference, run, 0));
  XiValue value;
  // Before the query runs, Last is false, while the filter text can already be read from the line.
  EXPECT_FALSE(last->Evaluate(value, 1).AsBool()) << "not running";
  const std::string idle = filter->Evaluate(value, 1).AsString().GetText();
  EXPECT_NE(idle.find("Total"), std::string::npos) << idle;
  ASSERT_TRUE(line.ProbeFirstRecord(run));
  EXPECT_EQ(line.GetCurrentRow()->ColumnAt(0)->GetValue().AsLong(), 2);
  // Order 3 is still to come, so order 2 is not the last. Finding that out needs a look ahead,
  // which must not move the current row.
  EXPECT_FALSE(last->Evaluate(value, 1).AsBool());
  EXPECT_EQ(line.GetCurrentRow()->ColumnAt(0)->GetValue().AsLong(), 2) << "the look-ahead leaves the row";
  ASSERT_TRUE(line.GetQuery()->Fetch(run));
  // Nothing follows the record now fetched, so Last turns true.
  EXPECT_TRUE(last->Evaluate(value, 1).AsBool());
  const std::string running = filter->Evaluate(value, 1).AsString().GetText();
  EXPECT_NE(running.find("Total"), std::string::npos) << running;
  const XiRwExpr other(new XiRwExprQueryImp(XiString("Lines"), report.Get(), 0));
  EXPECT_EQ(std::string(XiRwExpr(new XiRwExprFilterStringImp(other, run, 0))->Evaluate(value, 1).AsString().GetText()),
            "")
      << "no filter text, no selection view";
}

TEST_F(ReportQueryRunTest, FilterOfAnIdleQueryShowsTheFilterOfAListSelection) {
  // Comes before Query, which would otherwise add its line to the report that is replaced here.
  PassListSelectionBelow25();
  Query("Orders");
  Close();
  const XiRwExpr reference(new XiRwExprQueryImp(XiString("Orders"), report.Get(), 0));
  XiValue value;
  // The consumer is a null handle and no run is started, and the line has no filter text, so the
  // 25 can only come from the list behind the passed view.
  const std::string text =
      XiRwExpr(new XiRwExprFilterStringImp(reference, XiRwReportConsumer(), 0))->Evaluate(value, 1).AsString().GetText();
  EXPECT_NE(text.find("25"), std::string::npos) << text;
}

TEST_F(ReportQueryRunTest, AnEmptyBlockIsSkipped) {
  Query("Orders").SetFilterString(XiString("Orders.Total > 100"));
  Detail("never");
  Close();
  Detail("after");
  // The detail inside the block does not print, but the skipped block still ends its level once.
  EXPECT_EQ(Run(), (Lines{"#5@1", "after@0", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, TheDatabaseIsNamedBeforeAPointOrIsTheFirstAfterALeadingPoint) {
  XiDbDatabase other(new XiDbDatabaseImp());
  other->SetName(XiString("other"));
  const auto people = rwtest::MakeTable(*other, "People", {"Id"}, {{7}});
  context->AddDatabase(*other);
  // The order matters for ".People": the table is looked for in the first entry, which is now the
  // other database.
  environment.databases = {other, sales};
  // Database, table and index are written in another case than they were declared in and are found
  // all the same.
  Query("SALES.orders", "primary", "Named");
  Detail("{Named.Id,9}");
  Close();
  Query(".People", "Primary", "First");
  Detail("{First.Id,9}");
  Close();
  EXPECT_EQ(Run(), (Lines{"1@1", "#5@1", "2@1", "#5@1", "3@1", "#5@1", "7@1", "#5@1", "#5@0", "#6@0"})) << FirstError();
}

TEST_F(ReportQueryRunTest, APassedViewOfTheNameJoinsItsFilterWithTheLines) {
  XiDbView passed(new XiDbViewImp(*orders));
  passed->Rename(XiString("Orders"));
  (void)passed->Bind(XiResVariableContext(new XiResVariableContextImp()));
  const XiDbColumn total = passed->GetMainRow()->GetColumn(1);
  // Below 25 from the passed view and above 15 from the line leave only the total 20, which is
  // order 2.
  passed->SetFilter(total.MakeVariableExpression().MakeLess(XiExpr().InitFromValue(XiValue::InitFromLong(25))));
  report = XiRwReport(new XiRwReportImp(XiDbViewList(new XiDbViewListImp()), false));
  report->GetViews()->Add(passed);
  Query("Orders").SetFilterString(XiString("Orders.Total > 15"));
  Detail("{Orders.Id,9}");
  Close();
  EXPECT_EQ(Run(), (Lines{"2@1", "#5@1", "#5@0", "#6@0"})) << (boxes.errors.empty() ? "" : boxes.errors[0]);
  const auto& query = static_cast<const XiRwReportQueryOpenImp&>(*Group().LineAt(1));
  EXPECT_NE(query.GetView().Get(), passed.Get()) << "the line runs over a copy";
}

TEST_F(ReportQueryRunTest, APassedListSelectionAddsNoFilterOfItsOwn) {
  PassListSelectionBelow25();
  Query("Orders").SetFilterString(XiString("Orders.Total > 15"));
  Detail("{Orders.Id,9}");
  // The filter above 15 alone keeps the totals 20 and 30. With the list's limit of 25 joined in,
  // as for an ordinary passed view, only order 2 would be left.
  Close();
  // Only the line's filter: 3 (30) stays although the list shows below 25.
  EXPECT_EQ(Run(), (Lines{"2@1", "#5@1", "3@1", "#5@1", "#5@0", "#6@0"})) << FirstError();
}

TEST_F(ReportQueryRunTest, EachQuerysRowsAreDeclaredInTheRunContext) {
  Query("Orders");
  Query("Lines", "Primary", "Items");
  Close();
  Close();
  const auto consumer = XiRwReportConsumerImp::Make<TextConsumer>(report);
  ASSERT_TRUE(consumer->IsRunStarted()) << FirstError();
  const XiResVariableContext run = report->GetRunContext();
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->FindVariable(XiString("Orders")));
  // The second query reads the table Lines but is declared as "Items": the query name counts, not
  // the table name.
  EXPECT_TRUE(run->FindVariable(XiString("Items")));
}

TEST_F(ReportQueryRunTest, TheApplicationsOptionAllowsRequiredChildrenWithChildrenOfTheirOwn) {
  // Without this option the same layout is refused with 836, as the failure case for a required
  // child with children of its own shows.
  environment.nestedRequiredChildren = true;
  Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Lines"));
  Detail("{Orders.Id,9}");
  Query("Lines").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("More"));
  Query("Lines", "Primary", "More");
  Close();
  Close();
  Close();
  const Lines lines = Run();
  EXPECT_TRUE(boxes.errors.empty()) << FirstError();
  EXPECT_FALSE(lines.empty());
}

TEST_F(ReportQueryRunTest, ATemplateQueryRunsOverACopyOfTheApplicationsView) {
  // Writes a view definition named "Big" over the table Orders into a resource tree, then reads it
  // back so that the context gains the view.
  dbtest::Definitions definitions;
  XiResNodeWriter writer(definitions.Def(1, XiResKind::Composite));
  ASSERT_TRUE(writer.Begin(XiDbViewImp::kDefinitionId, XiResKind::Composite));
  ASSERT_TRUE(writer.Begin(XiDbViewImp::kNameId, XiResKind::Name) && writer.AddValue(XiValue::InitFromText("Big")));
  ASSERT_TRUE(writer.Begin(XiDbViewImp::kTableId, XiResKind::Name) && writer.AddValue(XiValue::InitFromText("Orders")));
  (void)writer.End(XiDbViewImp::kDefinitionId);
  const XiErrorGroup sink = dbtest::NewGroup();
  const XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(sink.Get())));
  // The reader has to be moved on to the definition before the context can take the view from it.
  ASSERT_TRUE(reader->Next());
  context->AddViewFromProperties(*reader, sales.Get());
  ASSERT_EQ(context->GetViewCount(), 1) << (sink->EntryCount() ? dbtest::ErrorLine(XiError(sink.Get())) : "");

  // Table and index stay blank because the view supplies them, and the query name given here is
  // not used: prefix, template name and suffix make "PBigS".
  XiRwReportQueryOpenImp& query = Query("", "", "Ignored");
  query.SetStyle(XiRwReportQueryOpenImp::kTemplate);
  query.SetText(XiRwReportQueryOpenImp::kTemplateName, XiString("Big"));
  query.SetText(XiRwReportQueryOpenImp::kPrefix, XiString("P"));
  query.SetText(XiRwReportQueryOpenImp::kSuffix, XiString("S"));
  Detail("{PBigS.Id,9}");
  Close();
  EXPECT_EQ(Run(), (Lines{"1@1", "#5@1", "2@1", "#5@1", "3@1", "#5@1", "#5@0", "#6@0"})) << FirstError();
  EXPECT_STREQ(query.GetName().GetText(), "PBigS");
  query.SetText(XiRwReportQueryOpenImp::kTemplateName, XiString("Nowhere"));
  // The second run has to fail even though the first one succeeded, so the template is looked up
  // again for each run.
  EXPECT_EQ(Run(), Lines()) << "no view of the name: the run does not start";
}

TEST_F(ReportQueryRunTest, APassedViewOverAnotherTableIsRefused) {
  // Carries the name the query looks for but reads the table Lines, while the query line names the
  // table Orders.
  XiDbView passed(new XiDbViewImp(*lines));
  passed->Rename(XiString("Orders"));
  report = XiRwReport(new XiRwReportImp(XiDbViewList(new XiDbViewListImp()), false));
  report->GetViews()->Add(passed);
  Query("Orders");
  Close();
  EXPECT_EQ(Run(), Lines());
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"837 Orders Orders Lines"});
}

//! A report layout whose run does not start, and the message it shows.
struct FailureCase {
  const char* name;
  void (*build)(ReportQueryRunTest&);
  const char* message;
};

// Makes the fixture's protected helpers public, so that the lambdas of the table below, which
// stand outside the class, can call them. Their cast holds because the test passes itself and is
// of this type.
class QueryPrepareFailure : public ReportQueryRunTest, public ::testing::WithParamInterface<FailureCase> {
public:
  using ReportQueryRunTest::Close;
  using ReportQueryRunTest::Detail;
  using ReportQueryRunTest::Query;
  using ReportQueryRunTest::Section;
};

// Most layouts leave their blocks open, as the expected message comes up anyway. The required
// child cases come down to position: 824 for a child opened earlier, 825 for one not found inside
// the block, 826 for one nested too deep and 836 for one that has required children itself.
const FailureCase kFailureCases[] = {
    {"NoDatabase", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("nowhere.Orders"); },
     "809"},
    {"NoTable", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Customers"); }, "823"},
    {"NoIndexName", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Orders", ""); }, "815"},
    {"NoIndex", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Orders", "ByTotal"); },
     "831 ByTotal"},
    {"EmptyQueryName", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Orders", "Primary", ""); },
     "816"},
    {"BlankInQueryName",
     [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Orders", "Primary", "my orders"); }, "817"},
    {"HyphenInQueryName",
     [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Query("Orders", "Primary", "my-orders"); }, "817"},
    {"DuplicateQueryNameInsideTheBlock",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders");
       f.Query("Lines", "Primary", "Orders");
     },
     "818"},
    {"FilterThatDoesNotParse",
     [](ReportQueryRunTest& t) {
       static_cast<QueryPrepareFailure&>(t).Query("Orders").SetFilterString(XiString("Orders.Total >"));
     },
     "Malformed expression"},
    {"FilterOfAnUnknownColumn",
     [](ReportQueryRunTest& t) {
       static_cast<QueryPrepareFailure&>(t).Query("Orders").SetFilterString(XiString("Orders.Nope = 1"));
     },
     "Unknown variable: Orders.Nope"},
    {"RowNameTakenInTheRunContext",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders");
       // Differs from "Orders" only in case. It passes the check for duplicate names, which would
       // give 818, and then meets the row already declared in the run context.
       f.Query("Lines", "Primary", "orders");
     },
     "3080 orders"},
    {"RequiredChildOpenBefore",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Lines");
       f.Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Lines"));
     },
     "824"},
    {"RequiredChildAfterTheBlock",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Lines"));
       f.Close();
       f.Query("Lines");
     },
     "825"},
    {"RequiredChildInsideASection",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Lines"));
       f.Section();
       f.Query("Lines");
     },
     "826"},
    {"RequiredChildWithChildrenOfItsOwn",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("Lines"));
       f.Query("Lines").SetText(XiRwReportQueryOpenImp::kRequiredChildren, XiString("More"));
       f.Query("Lines", "Primary", "More");
     },
     "836"},
    {"SectionChildOpenBefore",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Query("Orders");
       f.Section("", "Orders");
     },
     "824"},
    {"SectionChildNotFound", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Section("", "Lines"); },
     "825"},
    {"SectionChildNested",
     [](ReportQueryRunTest& t) {
       auto& f = static_cast<QueryPrepareFailure&>(t);
       f.Section("", "Lines");
       f.Query("Orders");
       f.Query("Lines");
     },
     "826"},
    {"SectionFilterThatDoesNotParse", [](ReportQueryRunTest& t) { static_cast<QueryPrepareFailure&>(t).Section("(1"); },
     "Expected closing )"},
};

TEST_P(QueryPrepareFailure, ShowsTheMessageAndSendsNothing) {
  GetParam().build(*this);
  EXPECT_EQ(Run(), Lines());
  // Compares the whole list, so a second message after the first would fail the test as well.
  EXPECT_EQ(boxes.errors, std::vector<std::string>{GetParam().message});
  // A start that fails must leave no block open in the report.
  EXPECT_EQ(report->GetOpenBlockCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, QueryPrepareFailure, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Sections.

TEST_F(ReportQueryRunTest, ASectionWithoutFilterOrChildrenRunsOnceAsALevel) {
  Section();
  Detail("inside");
  Close();
  // The section runs a single time but counts as a level, so its detail stands at 1 and one end of
  // level 1 follows.
  EXPECT_EQ(Run(), (Lines{"inside@1", "#5@1", "#5@0", "#6@0"}));
  const auto& section = static_cast<const XiRwReportSectionOpenImp&>(*Group().LineAt(1));
  EXPECT_STREQ(section.GetBlockName().GetText(), "OpenSection.1");
}

TEST_F(ReportQueryRunTest, ASectionThatIsNotNestedCountsNoLevel) {
  Section().SetProperty(XiRwReportSectionOpenImp::kNested, XiValue::InitFromBool(0));
  Detail("inside");
  Close();
  // Without a level of its own the section's detail stays at 0 and there is no end of level 1.
  EXPECT_EQ(Run(), (Lines{"inside@0", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, ASectionFollowsItsFilterOverTheEnclosingRecord) {
  Query("Orders");
  Section("Orders.Total >= 20");
  Detail("big {Orders.Id,9}");
  Close();
  Close();
  // A section skipped for a record still ends its level once.
  EXPECT_EQ(Run(), (Lines{"#5@2", "#5@1", "big 2@2", "#5@2", "#5@1", "big 3@2", "#5@2", "#5@1", "#5@0", "#6@0"}));
}

TEST_F(ReportQueryRunTest, ASectionRunsOnlyWhenItsRequiredChildrenHaveRecords) {
  Query("Orders");
  Section("", "Lines");
  Detail("order {Orders.Id,9}");
  Query("Lines").SetFilterString(XiString("Lines.OrderId = Orders.Id"));
  Close();
  Close();
  Close();
  const Lines run = Run();
  // The levels are 1 for the orders, 2 for the section and 3 for the lines. For order 3 the
  // section is skipped, so the detail and everything at level 3 are missing and only the ends of
  // levels 2 and 1 remain.
  EXPECT_EQ(run, (Lines{"order 1@2", "#5@3", "#5@3", "#5@2", "#5@1", "order 2@2", "#5@3", "#5@2", "#5@1", "#5@2",
                        "#5@1", "#5@0", "#6@0"}));
  const auto& section = static_cast<const XiRwReportSectionOpenImp&>(*Group().LineAt(2));
  ASSERT_EQ(section.GetRequiredQueries().size(), 1u);
}

TEST_F(ReportQueryRunTest, SectionPropertiesAndCopies) {
  XiRwReportSectionOpenImp& section = Section("a > 1", "x, y");
  EXPECT_STREQ(section.GetProperty(0).AsString().GetText(), "a > 1");
  EXPECT_STREQ(section.GetProperty(1).AsString().GetText(), "x, y");
  // A new section counts as a level by default. Position 3 lies behind the last property and gives
  // an empty value.
  EXPECT_TRUE(section.GetProperty(2).AsBool());
  EXPECT_FALSE(section.GetProperty(3));
  const XiRwReportLine copy = section.Clone();
  EXPECT_STREQ(copy->GetProperty(0).AsString().GetText(), "a > 1");
  // The copy takes over the filter's text but holds no parsed expression.
  EXPECT_FALSE(static_cast<const XiRwReportSectionOpenImp&>(*copy).GetFilterExpression());
}

TEST_F(ReportQueryRunTest, TheOwnContextOfAQueryIsItsViewsRowGroupAfterPrepare) {
  XiRwReportQueryOpenImp& query = Query("Orders");
  Detail("{Orders.Id,9}");
  Close();
  // Before a Prepare there is no view: both contexts are the run context.
  EXPECT_EQ(query.GetContext(true).Get(), report->GetRunContext().Get());
  // Three records give two entries each, and the report's end adds two more.
  ASSERT_EQ(Run().size(), 8U) << FirstError();
  const XiResVariableContext own = query.GetContext(true);
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->IsKindOf(XiDbRowGroupContextImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiDbRowGroupContextImp&>(*own).GetRowGroup(), query.GetView()->GetRowGroup().Get());
  // The view is kept after the run, so the context still leads to its row group, the same one the
  // line itself names.
  EXPECT_EQ(static_cast<XiDbRowGroupContextImp&>(*own).GetRowGroup(), query.GetRowGroup().Get());
  EXPECT_GE(own->FindVariableIndex(XiString("Orders")), 0);
  // Asked with false, the line answers with the report's run context as before; only its own
  // context has changed.
  EXPECT_EQ(query.GetContext(false).Get(), report->GetRunContext().Get());
  EXPECT_NE(own.Get(), report->GetRunContext().Get());
}

struct RequiredNamesCase {
  const char* name;
  const char* head;
  int32_t fill; //!< "x" characters after the head
  const char* tail;
  std::vector<std::string> names; //!< "x*N" stands for N characters "x"
};

// The last three cases meet the limit of 10000 kept characters. With 9996 "x" the "b" is character
// 10000 and still counts; with 9997 it is one too far and is dropped. The text without a comma
// stays whole at 20001 characters.
const RequiredNamesCase kRequiredNamesCases[] = {
    {"TrimsAndDropsEmptyPieces", " a , ,\tb\r\n,c ", 0, "", {"a", "b", "c"}},
    {"EmptyText", "", 0, "", {}},
    {"LongTextWithoutACommaIsWhole", "a", 20000, "", {"ax*20000"}},
    {"TheLastKeptCharacterEndsAName", "a,", 9996, ",b", {"a", "x*9996", "b"}},
    {"TheTextPastTheLastKeptCharacterIsDropped", "a,", 9997, ",b", {"a", "x*9997"}},
    {"ACommaAtTheLastKeptCharacterKeepsNothingAfterIt", "", 9999, ",b", {"x*9999"}},
};

//! The names with each run of "x" longer than three written as "x*N".
std::vector<std::string> Shortened(const XiStringArray& names) {
  std::vector<std::string> shown;
  for (int32_t at = 0; at < names.Count(); ++at) {
    std::string name = names.SlotAt(at)->GetText();
    const size_t run = name.find("xxxx");
    // Everything from the start of the run to the end of the name is counted as "x", which fits
    // the names here because the run stands last in them: "a" and 20000 "x" become "ax*20000".
    if (run != std::string::npos)
      name = name.substr(0, run) + "x*" + std::to_string(name.size() - run);
    shown.push_back(name);
  }
  return shown;
}

class SectionRequiredNames : public ::testing::TestWithParam<RequiredNamesCase> {};

TEST_P(SectionRequiredNames, SplitAtCommasUpToTheLastKeptCharacter) {
  const RequiredNamesCase& c = GetParam();
  std::string text = c.head;
  text += std::string(static_cast<size_t>(c.fill), 'x') + c.tail;
  XiStringArray names(10);
  // Must not show up in the result, so the function has to empty the array before it fills it.
  names.Append(XiString("left over"));
  XiRwReportSectionOpenImp::SplitRequiredNames(XiString(text.c_str()), names);
  EXPECT_EQ(Shortened(names), c.names);
}

INSTANTIATE_TEST_SUITE_P(Texts, SectionRequiredNames, ::testing::ValuesIn(kRequiredNamesCases),
                         [](const ::testing::TestParamInfo<RequiredNamesCase>& info) { return std::string(info.param.name); });

} // namespace XiRwReportQueryRunTest

