/*
 * Checks how report queries hand out rows, look ahead, filter, and report a failed read. The
 * fixture holds a small in-memory Orders table and makes queries straight from a view, without a
 * layout line that opens them. The tests call Fetch and IsLast by hand and read the current row
 * through the query's row group. The last tests cover the query that passes once on a condition
 * and the nesting of query spans.
 */
#include "database/model/XiDbContext.h"
#include "database/views/XiDbView.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <vector>

namespace XiRwQueryTest {

using Ids = std::vector<int32_t>;

// Members are built in the order of their declaration: the database has to stand before orders,
// whose table is made in it.
class ReportQueryTest : public ::testing::Test {
protected:
  ReportQueryTest() {
    InstallExprNodeMakers(); // the filters below are built as script expressions
    sales->SetName(XiString("sales"));
    environment.databases = {sales};
    context->AddDatabase(*sales);
    environment.context = XiResVariableContext(context.Get());
  }

  //! A bound view over the table in its primary key's order.
  XiDbView ViewOf(XiDbTableImp& table) {
    XiDbView view(new XiDbViewImp(table));
    (void)view->Bind(XiResVariableContext(new XiResVariableContextImp()));
    return view;
  }
  //! "Orders.Total > limit" over the view's main row.
  XiExpr TotalAbove(const XiDbView& view, int32_t limit) {
    // Columns count from 0, so 1 is Total.
    const XiDbColumn total = view->GetMainRow()->GetColumn(1);
    return total.MakeVariableExpression().MakeGreater(XiExpr().InitFromValue(XiValue::InitFromLong(limit)));
  }
  // The query works on the view's own row group. The null at the end means that no query-open line
  // owns it.
  XiRwQuery Make(const XiDbView& view, const XiExpr& filter = XiExpr(), bool forceOutput = false) {
    return XiRwQuery(new XiRwQueryFilterImp(report.Get(), filter, view, view->GetRowGroup(), XiString("Orders"),
                                            forceOutput, nullptr));
  }
  static XiValue IdOf(const XiRwQuery& query, int32_t column = 0) {
    return XiValue::InitCopy(*query->GetCurrentRowGroup()->GetMainRow()->ColumnAt(column)->GetValue());
  }
  static int32_t Id(const XiRwQuery& query) { return IdOf(query).AsLong(); }
  //! The ids that Fetch delivers until the end.
  static Ids Walk(const XiRwQuery& query) {
    // The walk stops at the first Fetch that gives false. A failed read ends it the same way as
    // the end of the data, so a caller has to ask the report which of the two it was.
    Ids ids;
    while (query->Fetch(XiRwReportConsumer()))
      ids.push_back(Id(query));
    return ids;
  }

  rwtest::BoxRecorder boxes;
  rwtest::DatabaseEnvironment environment;
  XiDbDatabase sales{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  // The rows go in as 3, 1, 2, so that a walk giving 1, 2, 3 shows the order of the key and not
  // that of insertion.
  XiHandle<XiDbMemoryTableImp> orders =
      rwtest::MakeTable(*sales, "Orders", {"Id", "Total"}, {{3, 30}, {1, 10}, {2, 20}});
  XiRwReport report{new XiRwReportImp()};
  const XiRwReportConsumer none;
};

TEST_F(ReportQueryTest, FetchWalksTheViewAndKeepsTheLastRowAfterTheEnd) {
  const XiRwQuery query = Make(ViewOf(*orders));
  EXPECT_EQ(Walk(query), (Ids{1, 2, 3}));
  EXPECT_EQ(Id(query), 3) << "the last row stays current";
  EXPECT_FALSE(query->Fetch(none));
  EXPECT_EQ(Id(query), 3);
  EXPECT_FALSE(report->HasRunFailed()) << "the end of the data is no failure";
}

TEST_F(ReportQueryTest, IsLastLooksAheadAndTheNextFetchHandsOutThatRow) {
  const XiRwQuery query = Make(ViewOf(*orders));
  ASSERT_TRUE(query->Fetch(none));
  ASSERT_TRUE(query->Fetch(none));
  // To know whether row 2 is the last, the query has to read row 3. It keeps that row for the next
  // Fetch and puts row 2 back as the current one.
  EXPECT_FALSE(query->IsLast(none));
  EXPECT_EQ(Id(query), 2) << "the current row is restored";
  // The second call must not read on again, or row 3 would be passed over.
  EXPECT_FALSE(query->IsLast(none)) << "a pending look-ahead answers at once";
  ASSERT_TRUE(query->Fetch(none));
  EXPECT_EQ(Id(query), 3) << "the row that IsLast looked at";
  // The look-ahead finds nothing here, and row 3 must still stay current.
  EXPECT_TRUE(query->IsLast(none));
  EXPECT_EQ(Id(query), 3);
  EXPECT_FALSE(query->Fetch(none));
  EXPECT_EQ(Id(query), 3);
}

// A look-ahead is allowed before any Fetch. Row 1 is then held back for the first one; if it were
// not, the walk would start at 2.
TEST_F(ReportQueryTest, IsLastBeforeTheFirstFetchKeepsTheFirstRowForIt) {
  const XiRwQuery query = Make(ViewOf(*orders));
  EXPECT_FALSE(query->IsLast(none));
  EXPECT_EQ(Walk(query), (Ids{1, 2, 3}));
}

TEST_F(ReportQueryTest, TheQueryFilterSkipsRowsInTheQueryContext) {
  const XiDbView view = ViewOf(*orders);
  // A limit of 15 leaves out the total 10 of row 1 and lets 20 and 30 pass.
  const XiRwQuery query = Make(view, TotalAbove(view, 15));
  EXPECT_TRUE(query->IsFiltered());
  EXPECT_EQ(Walk(query), (Ids{2, 3}));
}

TEST_F(ReportQueryTest, AnEmptyQueryClearsTheMainRowAndYieldsOneRowOnlyWhenForced) {
  for (const bool force : {false, true}) {
    const XiDbView view = ViewOf(*orders);
    // No total lies above 100, so the filter leaves no row. A forced query still delivers one
    // pass, with null values, and then ends; an unforced one gives false at once. Both clear the
    // main row.
    const XiRwQuery query = Make(view, TotalAbove(view, 100), force);
    EXPECT_EQ(query->Fetch(none), force) << force;
    EXPECT_TRUE(IdOf(query)->IsNull()) << force;
    EXPECT_FALSE(query->Fetch(none)) << force;
  }
}

TEST_F(ReportQueryTest, TheCombinedFilterJoinsTheViewsFilterAndTheQuerys) {
  const XiDbView view = ViewOf(*orders);
  EXPECT_FALSE(Make(view)->GetCombinedFilter());
  const XiExpr own = TotalAbove(view, 15);
  // With a single filter the very same expression object comes back, not one wrapped in an And.
  EXPECT_EQ(Make(view, own)->GetCombinedFilter().Get(), own.Get()) << "the query's filter alone";
  // The view asks for more than 25 and the query for more than 15. Joined by And, only the total
  // 30 of row 3 passes both.
  view->SetFilter(TotalAbove(view, 25));
  const XiExpr combined = Make(view, own)->GetCombinedFilter();
  ASSERT_TRUE(combined);
  EXPECT_EQ(combined->GetOperator(), XiExprOperator::And);
  EXPECT_EQ(Walk(Make(view, own)), (Ids{3}));
}

TEST_F(ReportQueryTest, TheContextOfAnOuterQueryHasTheReportsContextAsParent) {
  const XiRwQuery query = Make(ViewOf(*orders));
  ASSERT_TRUE(query->GetContext());
  EXPECT_EQ(query->GetContext()->GetParent(), report->GetContext().Get());
  EXPECT_FALSE(query->GetOwnerLine()) << "no query-open line owns it";
  // This query asks for forced output but has no view. Forcing does not help it: Fetch gives false
  // and IsLast gives true.
  const XiRwQuery bare(new XiRwQueryFilterImp(report.Get(), XiExpr(), XiDbView(), XiDbRowGroup(), XiString(), true,
                                              nullptr));
  EXPECT_FALSE(bare->GetContext()->GetParent()) << "a query without a view has no parent";
  EXPECT_FALSE(bare->Fetch(none));
  EXPECT_TRUE(bare->IsLast(none));
}

TEST_F(ReportQueryTest, AReadFailureStopsTheRunWithAMessage) {
  const auto failing = rwtest::MakeTable<rwtest::FailingTable>(*sales, "Failing", {"Id", "Total"},
                                                                {{1, 10}, {2, 20}, {3, 30}});
  const XiRwQuery query = Make(ViewOf(*failing));
  // The table fails after two rows. They are still delivered, and the end of the walk alone does
  // not show the failure.
  EXPECT_EQ(Walk(query), (Ids{1, 2}));
  EXPECT_TRUE(report->HasRunFailed());
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "The rows of the query \"Orders\" could not be read.");
  // The report keeps the same text that the box showed, and the box comes up only once.
  EXPECT_STREQ(report->GetRunError().GetText(), boxes.errors[0].c_str());
}

TEST_F(ReportQueryTest, ASectionQueryPassesOnceWhenItsConditionHolds) {
  for (const bool condition : {true, false}) {
    XiRwExpr expr;
    XiRwExpr::MakeConstant(expr, condition, 0);
    const XiRwQuery section(new XiRwQueryDummyImp(nullptr, expr));
    // A section has a single pass, so IsLast is true even before the first Fetch and whatever the
    // condition gives.
    EXPECT_TRUE(section->IsLast(none));
    EXPECT_EQ(section->Fetch(none), condition);
    EXPECT_FALSE(section->Fetch(none)) << "one pass only";
  }
  // An empty expression counts as a condition that holds.
  EXPECT_TRUE(XiRwQuery(new XiRwQueryDummyImp(nullptr, XiRwExpr()))->Fetch(none)) << "no condition";
}

struct SpanCase {
  XiRwQuerySpan outer;
  XiRwQuerySpan inner;
  bool contains;
  bool strictly;
};

// Contains allows shared ends. ContainsStrictly asks for a difference at one end at least: {2, 9}
// strictly holds {2, 8} but not {2, 9} itself. Spans that merely overlap, such as {2, 5} and {4,
// 9}, do not contain each other.
const SpanCase kSpanCases[] = {
    {{2, 9}, {3, 8}, true, true},  {{2, 9}, {2, 9}, true, false},  {{2, 9}, {2, 8}, true, true},
    {{2, 9}, {3, 9}, true, true},  {{3, 8}, {2, 9}, false, false}, {{2, 5}, {4, 9}, false, false},
    {{-1, 0}, {-1, 0}, true, false},
};

class ReportQuerySpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ReportQuerySpanTest, ContainsAndContainsStrictly) {
  const SpanCase& item = GetParam();
  EXPECT_EQ(item.outer.Contains(item.inner), item.contains);
  EXPECT_EQ(item.outer.ContainsStrictly(item.inner), item.strictly);
  // Assignment has to carry over both ends.
  XiRwQuerySpan copy;
  copy = item.outer;
  EXPECT_EQ(copy.GetFirst(), item.outer.GetFirst());
  EXPECT_EQ(copy.GetLast(), item.outer.GetLast());
}

INSTANTIATE_TEST_SUITE_P(Spans, ReportQuerySpanTest, ::testing::ValuesIn(kSpanCases));

} // namespace XiRwQueryTest
