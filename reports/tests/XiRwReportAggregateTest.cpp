// Aggregate queries: the "{function(argument) name}" items, the group and
// sort lists made into an aggregate view, its failures before the run
// starts, and a run over the file database, which computes the groups.
#include "core/XiStringTableList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbContext.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace XiRwAggregateQueryTest {

//! The texts of the aggregate messages: their number and their argument.
class AggregateMessages : public XiStringTableBase {
public:
  // The doubled percent sign survives the formatting: 833 becomes the pattern "833 %s", and the
  // argument is filled in later. A test can thus check the number and the argument without the
  // real wording. 829 and 830 take no argument, and other numbers give an empty text.
  XiString Lookup(int32_t id) override {
    XiString text;
    switch (id) {
    case 827:
    case 828:
    case 833:
    case 834:
    case 835:
    case 838: return text.Format("%d %%s", static_cast<int>(id));
    case 829:
    case 830: return text.Format("%d", static_cast<int>(id));
    default: return XiString();
    }
  }
};

//! The detail lines as their columns' texts joined by "|".
class DetailTexts : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(DetailTexts, XiRwReportConsumerImp)
public:
  explicit DetailTexts(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override {
    // Lines of a higher kind are accepted but not recorded, so the tests compare detail lines
    // only.
    if (line->OutputLineKind() > XiRwOutputLineImp::kDetail)
      return true;
    std::string text;
    // The bar goes in front of every column but the first. The colons in the expected lines come
    // from the detail text itself.
    for (int32_t index = 0; index < line->GetColumnCount(); ++index)
      text += (index ? "|" : "") + std::string(line->GetColumnText(index).GetText());
    lines.push_back(text);
    return true;
  }
  std::vector<std::string> lines;
};
XI_DEFINE_IDENTITY(DetailTexts)

using Lines = std::vector<std::string>;

//! A file database "sales" in a folder of the test's own with the table
//! Sales (Id, Region, Qty), keyed on Id, and a report over it.
class AggregateQueryTest : public ::testing::Test {
protected:
  // The order counts: the table is described before the database is created on disk, and rows can
  // go in only after that. EXPECT_TRUE is used because the ASSERT macros return from the function,
  // which a constructor does not allow.
  AggregateQueryTest() {
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<AggregateMessages>());
    // These name lists are static and outlive a test. They are reset here and again in the
    // destructor, so that names from one test do not reach the next.
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    database->SetVersion("1");
    table = rwtest::MakeTable<XiDbCDM2TableImp>(*database, "Sales", {"Id", "Region", "Qty"}, {});
    EXPECT_TRUE(database->Create(XiString((folder.Path() + "/sales").toUtf8().constData()), "", "", ""));
    // The totals expected below come from these rows. Region 1 has ids 2 and 5 with 7 + 3 = 10,
    // region 2 has ids 1 and 3 with 5 + 11 = 16, and region 3 has id 4 with 1.
    Insert({{1, 2, 5}, {2, 1, 7}, {3, 2, 11}, {4, 3, 1}, {5, 1, 3}});
    database->SetName(XiString("sales"));
    environment.databases = {XiDbDatabase(database.Get())};
    context->AddDatabase(*database);
    environment.context = XiResVariableContext(context.Get());
  }
  ~AggregateQueryTest() override {
    // Puts an empty report in place of the one that ran, so that the fixture lets go of its
    // queries and views before the database is closed.
    report = XiRwReport(new XiRwReportImp());
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    // Takes back the message table that the constructor added to the shared catalogue.
    ClearStringTables();
  }

  // Each inner list is one row, with its values in the order of the table's columns. All rows go
  // in under one transaction. A failed ASSERT leaves only this method, not the test that called
  // it.
  void Insert(std::vector<std::vector<int32_t>> rows) {
    ASSERT_TRUE(database->BeginTransaction(false));
    for (const std::vector<int32_t>& values : rows) {
      XiDbRow row = XiDbRowImp::MakeForTable(*table);
      for (size_t at = 0; at < values.size(); ++at)
        row->ColumnAt(static_cast<int32_t>(at))->GetValue()->CopyFrom(*XiValue::InitFromLong(values[at]));
      ASSERT_TRUE(table->InsertRow(*row, true));
    }
    ASSERT_TRUE(database->CommitTransaction(true));
  }

  //! An aggregate query named Totals over Sales, a detail line of the text and its close line.
  XiRwReportQueryOpenImp& Aggregate(const char* groupBy, const char* aggregates, const char* sortBy = "",
                                    const char* detail = "{Totals.Region,9}") {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line(new XiRwReportQueryOpenImp(&group));
    // Inserts in front of the group's last line, which stays the last.
    group.InsertAt(line, group.Count() - 1);
    // The cast holds because the line was made with this type just above. The reference returned
    // at the end is good only while the report keeps the line, so it must not be used after report
    // is replaced.
    auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
    query.SetTableName(XiString("Sales"));
    query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
    query.SetQueryName(XiString("Totals"));
    query.SetStyle(XiRwReportQueryOpenImp::kAggregate);
    query.SetText(XiRwReportQueryOpenImp::kGroupBy, XiString(groupBy));
    query.SetText(XiRwReportQueryOpenImp::kAggregates, XiString(aggregates));
    query.SetText(XiRwReportQueryOpenImp::kSortBy, XiString(sortBy));
    XiRwReportLine detailLine;
    // InsertDetailAfter fills in detailLine, and the close line is then placed after it. The
    // result is the sequence open, detail, close, with the detail inside the query.
    group.InsertDetailAfter(detailLine, line, XiRwReportDetailImp::kBody);
    // Property 0 of the detail line takes its text, with the fields in braces.
    detailLine->SetProperty(0, XiValue::InitFromText(detail));
    XiRwReportLine close;
    group.InsertQueryCloseAfter(close, detailLine);
    return query;
  }
  //! The run's detail lines; empty with the error box's text when it did not start.
  Lines Run() {
    const auto consumer = XiRwReportConsumerImp::Make<DetailTexts>(report);
    // The aggregate view is built while the consumer starts the run. If that fails there is
    // nothing to run, and the reason is in boxes.
    if (!consumer->IsRunStarted())
      return Lines();
    report->RunAll(XiRwReportConsumer(consumer.Get()));
    return consumer->lines;
  }
  std::string FirstError() const { return boxes.errors.empty() ? std::string() : boxes.errors[0]; }

  dbtest::MessageTexts texts;
  // Members are destroyed in reverse order, so the folder outlives the database whose files lie in
  // it.
  dbtest::TempDirectory folder;
  rwtest::BoxRecorder boxes;
  rwtest::DatabaseEnvironment environment;
  XiDbContext context{new XiDbContextImp()};
  // Takes the context in its constructor, so context has to be declared before it.
  XiHandle<XiDbCDM2DatabaseImp> database{new XiDbCDM2DatabaseImp("sales", context.Get())};
  XiHandle<XiDbCDM2TableImp> table;
  XiRwReport report{new XiRwReportImp()};
};

struct ItemCase {
  const char* name;
  const char* item;
  bool parses;
  int32_t function;
  const char* column;   //!< the name, or on failure the message
  const char* argument;
};

// The functions count from 0: sum, average, minimum, maximum, count. Case and surrounding blanks
// do not matter, and the argument runs up to the last closing parenthesis, so "{sum((Qty + 1) * 2)
// Doubled}" keeps "(Qty + 1) * 2" whole. Braces are checked before parentheses: "{sum(Qty" lacks
// both closing signs and gives 833, not 834. An item without a name still parses.
const ItemCase kItemCases[] = {
    {"Sum", "{sum(Qty) Total}", true, 0, "Total", "Qty"},
    {"AverageInCapitals", "{ AVERAGE ( Qty ) \tMean }", true, 1, "Mean", "Qty"},
    {"Minimum", "{minimum(Qty)Least}", true, 2, "Least", "Qty"},
    {"Maximum", "{Maximum(Qty * 2) Most}", true, 3, "Most", "Qty * 2"},
    {"CountWithoutArgument", "{count() Rows}", true, 4, "Rows", ""},
    {"NoName", "{sum(Qty)}", true, 0, "", "Qty"},
    {"ParenthesisInsideTheArgument", "{sum((Qty + 1) * 2) Doubled}", true, 0, "Doubled", "(Qty + 1) * 2"},
    {"Empty", "", false, 0, "833 ", ""},
    {"NoOpeningBrace", "sum(Qty) Total}", false, 0, "833 sum(Qty) Total}", ""},
    {"NoClosingBrace", "{sum(Qty", false, 0, "833 {sum(Qty", ""},
    {"NoOpeningParenthesis", "{sum Qty) Total}", false, 0, "834 {sum Qty) Total}", ""},
    {"NoClosingParenthesis", "{sum(Qty Total}", false, 0, "834 {sum(Qty Total}", ""},
    {"ClosingBeforeOpening", "{sum)Qty( Total}", false, 0, "834 {sum)Qty( Total}", ""},
    {"UnknownFunctionInLowerCase", "{Median(Qty) Middle}", false, 0, "835 median", ""},
};

class AggregateItemTest : public AggregateQueryTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(AggregateItemTest, SplitsIntoFunctionNameAndArgument) {
  const ItemCase& c = GetParam();
  XiRwReportQueryOpenImp line(&report->LineGroup());
  // Starts at -1, because 0 is a valid result: a sum is recognised only if the parser really wrote
  // the number.
  int32_t function = -1;
  XiString name;
  XiString argument;
  ASSERT_EQ(line.ParseAggregateItem(XiString(c.item), function, name, argument), c.parses);
  if (!c.parses) {
    EXPECT_STREQ(line.GetErrorText().GetText(), c.column);
    return;
  }
  EXPECT_EQ(function, c.function);
  EXPECT_STREQ(name.GetText(), c.column);
  EXPECT_STREQ(argument.GetText(), c.argument);
  EXPECT_TRUE(line.GetErrorText().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Items, AggregateItemTest, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST_F(AggregateQueryTest, EachRecordIsAGroupWithItsAggregates) {
  // The digits after the comma in a field are its picture: 99 prints two places with a leading
  // zero, 9 prints one. Region 1 has the quantities 7 and 3, so its line is "1:10:2:07": total 10,
  // two rows, and 7 as the largest.
  Aggregate("Region", "{sum(Totals.Qty) Total}, {count() Rows}, {maximum(Totals.Qty) Most}", "",
            "{Totals.Region,9}:{Totals.Total,99}:{Totals.Rows,9}:{Totals.Most,99}");
  EXPECT_EQ(Run(), (Lines{"1:10:2:07", "2:16:2:11", "3:01:1:01"})) << FirstError();
}

TEST_F(AggregateQueryTest, AGroupNameMayBeQualifiedWithTheTablesName) {
  // The list is split at commas, blanks are trimmed and empty entries dropped, so " Sales.Region
  // ,, " comes down to one group column. The table's name serves as a qualifier here although the
  // query is called Totals.
  Aggregate(" Sales.Region ,, ", "{ SUM ( Totals.Qty ) Total }", "", "{Totals.Region,9}:{Totals.Total,99}");
  EXPECT_EQ(Run(), (Lines{"1:10", "2:16", "3:01"})) << FirstError();
}

TEST_F(AggregateQueryTest, SortByOrdersTheGroups) {
  // The groups come in the order of GroupBy; SortBy puts them in its own.
  // Its qualifier "Sales" names no access row of the aggregate view: the
  // second attempt puts the view's own row name in its place.
  Aggregate("Region, Id", "{count() N}", "", "{Totals.Id,9}:{Totals.Region,9}");
  // Id is unique, so grouping by Region and Id makes a group of every row. They come by region
  // first: ids 2 and 5, then 1 and 3, then 4.
  EXPECT_EQ(Run(), (Lines{"2:1", "5:1", "1:2", "3:2", "4:3"})) << FirstError();
  // Aggregate adds its lines to the report at hand. Without a new report, the first query would
  // run again beside the second.
  report = XiRwReport(new XiRwReportImp());
  Aggregate("Region, Id", "{count() N}", "Sales.Id", "{Totals.Id,9}:{Totals.Region,9}");
  EXPECT_EQ(Run(), (Lines{"1:2", "2:1", "3:2", "4:3", "5:1"})) << FirstError();
}

struct AggregateSortCase {
  const char* name;
  const char* sortBy;
  Lines lines;
  const char* error; //!< words of the message, "" for none
};

//! Region 1 totals 10 in two rows, region 2 16 in two, region 3 1 in one.
//! The view sorts its groups by group columns only: an aggregate column is
//! refused before the run, with the reason, instead of giving no group.
const AggregateSortCase kAggregateSorts[] = {
    {"ByTheTotal", "Total", {}, "cannot be sorted by the aggregate column Total"},
    {"ByTheQualifiedTotal", "Totals.Total", {}, "cannot be sorted by the aggregate column Totals.Total"},
    {"ByTheGroupColumnThenTheCount", "Region, Rows", {}, "cannot be sorted by the aggregate column Rows"},
    {"ByTheGroupColumn", "Region", {"1:10:2", "2:16:2", "3:01:1"}, ""},
};

class AggregateSortTest : public AggregateQueryTest, public ::testing::WithParamInterface<AggregateSortCase> {};

TEST_P(AggregateSortTest, SortByAnAggregateColumnIsRefusedWithTheReason) {
  const AggregateSortCase& c = GetParam();
  Aggregate("Region", "{sum(Totals.Qty) Total}, {count() Rows}", c.sortBy,
            "{Totals.Region,9}:{Totals.Total,99}:{Totals.Rows,9}");
  // The lines are compared in both kinds of case. A refused sort must give none at all, not groups
  // in some other order.
  EXPECT_EQ(Run(), c.lines) << FirstError();
  if (*c.error == '\0') {
    EXPECT_TRUE(boxes.errors.empty()) << FirstError();
    return;
  }
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(FirstError().find(c.error), std::string::npos) << FirstError();
}

INSTANTIATE_TEST_SUITE_P(Columns, AggregateSortTest, ::testing::ValuesIn(kAggregateSorts),
                         [](const ::testing::TestParamInfo<AggregateSortCase>& info) {
                           return std::string(info.param.name);
                         });

// The view stays with the query line after the run. Its current row is the result row and not a
// row of Sales, which is why a column named Total can be found in it.
TEST_F(AggregateQueryTest, TheViewHasAggregatesAndTheLinesRowGroupIsItsResult) {
  XiRwReportQueryOpenImp& query = Aggregate("Region", "{sum(Totals.Qty) Total}");
  ASSERT_EQ(Run().size(), 3U) << FirstError();
  ASSERT_TRUE(query.GetView());
  EXPECT_TRUE(query.GetView()->HasAggregates());
  ASSERT_TRUE(query.GetCurrentRow());
  EXPECT_TRUE(query.GetCurrentRow()->FindColumn(XiString("Total")));
}

TEST_F(AggregateQueryTest, APassedViewOfTheNameWithoutAggregatesIsRefused) {
  XiDbView passed(new XiDbViewImp(*table));
  // The passed view takes the query's name, so the query finds it instead of building one of its
  // own. It is a plain view over the table and has no aggregates, which gives message 838 with the
  // name.
  passed->Rename(XiString("Totals"));
  report = XiRwReport(new XiRwReportImp(XiDbViewList(new XiDbViewListImp()), false));
  report->GetViews()->Add(passed);
  Aggregate("Region", "{count() N}");
  EXPECT_EQ(Run(), Lines());
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"838 Totals"});
}

// The message is a part of the box's text and not the whole of it.
struct BuildFailure {
  const char* name;
  const char* groupBy;
  const char* aggregates;
  const char* sortBy;
  const char* message;
};

// The cases show the order of the work: group columns are resolved first, then the aggregates,
// then the sort columns. The aggregate list is split at commas before an item is parsed, so
// "{sum(Qty, 2) Total}" yields the item "{sum(Qty" and message 833. Fields in an argument need the
// query's name in front: Totals.Qty works above, while Qty alone gives 644. An empty message
// matches any text, so that case checks only that a box came up.
const BuildFailure kBuildFailures[] = {
    {"NoGroupBy", " , ", "{sum(Qty) Total}", "", "829"},
    {"UnknownGroupColumn", "Town", "{sum(Qty) Total}", "", "Town"},
    {"GroupColumnOfAnUnknownRow", "Shop.Region", "{sum(Qty) Total}", "", "Shop"},
    {"NoAggregatesAfterTheGroupResolved", "Region", "  ", "", "830"},
    {"CommaInsideAnArgument", "Region", "{sum(Qty, 2) Total}", "", "833 {sum(Qty"},
    {"UnknownFunction", "Region", "{Total(Qty) T}", "", "835 total"},
    {"ArgumentOfAnUnknownField", "Region", "{sum(Sales.Nope) Total}", "", "644"},
    {"ArgumentOfAnUnqualifiedField", "Region", "{sum(Qty) Total}", "", "644"},
    {"ArgumentThatDoesNotParse", "Region", "{sum(Qty +) Total}", "", ""},
    {"UnknownSortColumn", "Region", "{count() N}", "Nowhere", "Nowhere"},
    {"UnknownSortColumnWithAQualifier", "Region", "{count() N}", "Sales.Nowhere", "Sales"},
};

class AggregateBuildFailure : public AggregateQueryTest, public ::testing::WithParamInterface<BuildFailure> {};

TEST_P(AggregateBuildFailure, StopsTheRunWithTheMessage) {
  const BuildFailure& c = GetParam();
  XiRwReportQueryOpenImp& query = Aggregate(c.groupBy, c.aggregates, c.sortBy);
  EXPECT_EQ(Run(), Lines());
  ASSERT_EQ(boxes.errors.size(), 1U);
  EXPECT_NE(boxes.errors[0].find(c.message), std::string::npos) << boxes.errors[0];
  EXPECT_FALSE(query.GetErrorText().IsEmpty());
  // A failed build leaves nothing half done: the line holds its error text but no view, and the
  // report has no block left open.
  EXPECT_FALSE(query.GetView());
  EXPECT_EQ(report->GetOpenBlockCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AggregateBuildFailure, ::testing::ValuesIn(kBuildFailures),
                         [](const ::testing::TestParamInfo<BuildFailure>& info) { return std::string(info.param.name); });

} // namespace XiRwAggregateQueryTest
