// The file database against SQLite: one seeded dataset (orders L, with a
// nullable customer K and a status Name in several letter cases; customers
// R, with a nullable city number K and a name) is written to both, and each
// query's records, read through a range, are compared row by row with
// SQLite's answer to the same query. SQLite is asked in this system's terms:
// texts order and group without regard to case (NOCASE), a null is smaller
// than every value (so "K < 30" holds for a null K), a sort on a shorter order
// than the plan's keeps one record per value, and text equality tells letter
// case apart as the index keys do.
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/filedb/XiDbCDM2TableRange.h"
#include "database/model/XiDbAggregate.h"
#include "database/pipes/tests/PipeTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprBinary.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using pipetest::Item;

constexpr int32_t kOrders = 600;
constexpr int32_t kCustomers = 60;

class CDM2SqliteDifferential : public pipetest::PipeFixture {
public:
  CDM2SqliteDifferential() {
    EXPECT_EQ(sqlite3_open(":memory:", &sqlite_), SQLITE_OK);
    Run("CREATE TABLE L (Id INTEGER PRIMARY KEY, K INTEGER, Name TEXT)");
    Run("CREATE TABLE R (Id INTEGER PRIMARY KEY, K INTEGER, Name TEXT)");
    std::mt19937 random(69);
    static const char* const statuses[] = {"open", "OPEN", "Open", "closed", "Closed", "void", "Void"};
    static const char* const names[] = {"ann", "Ann", "bo", "BO", "cy", "Dee", "dee", "eve", "Al", "al"};
    std::vector<Item> customers;
    for (int32_t id = 1; id <= kCustomers; ++id) {
      const int32_t city = static_cast<int32_t>(random() % 11);
      customers.push_back({id, city == 10 ? std::nullopt : std::optional<int32_t>(city), names[random() % 10]});
    }
    std::vector<Item> orders;
    for (int32_t id = 1; id <= kOrders; ++id) {
      const int32_t customer = static_cast<int32_t>(random() % 75); // 61 .. 74 name no customer
      orders.push_back({id, customer == 0 ? std::nullopt : std::optional<int32_t>(customer), statuses[random() % 7]});
    }
    EXPECT_TRUE(Insert(*right, customers));
    EXPECT_TRUE(Insert(*left, orders));
    Copy("R", customers);
    Copy("L", orders);
    query = XiDbRowGroup(new XiDbRowGroupImp(*left));
  }
  ~CDM2SqliteDifferential() override { sqlite3_close(sqlite_); }

  XiExpr Column(int32_t row, int32_t column) {
    return query->AccessRowAt(row)->GetRow()->GetColumn(column).MakeVariableExpression();
  }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  static XiExpr Word(const char* text) { return XiExpr::MakeLiteral(XiValue::InitFromText(text)); }
  static XiDbSortOrder Order(std::vector<std::tuple<int32_t, int32_t, bool>> columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [row, column, descending] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, descending)));
    return order;
  }
  void JoinBuyer() {
    const XiDbForeignKey key = opttest::Link(*left, {"K"}, *right, "Buyer");
    ASSERT_TRUE(query->AddAccessRow(
        XiDbAccessRow(new XiDbForeignKeyAccessRowImp("Buyer", query->AccessRowAt(0), key)), XiError()));
  }

  //! SQLite's rows, the columns joined by '|', a null as "null".
  std::vector<std::string> Sqlite(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(sqlite_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(sqlite_);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        row += (column ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("null"));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }

  //! The range's records: the columns (row, column) of the query's rows joined by '|'.
  std::vector<std::string> Walk(XiDbRangeImp& range, const std::vector<std::pair<int32_t, int32_t>>& columns) {
    std::vector<std::string> rows;
    XiDbRowImp& main = *query->GetMainRow();
    for (bool found = range.First(main); found; found = range.Next(main)) {
      std::string row;
      for (size_t index = 0; index < columns.size(); ++index)
        row += (index ? "|" : "") +
               filedbtest::NumberText(*query->AccessRowAt(columns[index].first)->GetRow(), columns[index].second);
      rows.push_back(row);
    }
    return rows;
  }
  //! The aggregate range's records, every result column joined by '|', the group text lowered.
  static std::vector<std::string> WalkGroups(XiDbRangeImp& range) {
    std::vector<std::string> rows;
    XiDbRowImp& result = *range.GetResultRow();
    for (bool found = range.First(result); found; found = range.Next(result)) {
      std::string row = QString::fromStdString(filedbtest::NumberText(result, 0)).toLower().toStdString();
      for (int32_t column = 1; column < result.GetColumnCount(); ++column)
        row += "|" + filedbtest::NumberText(result, column);
      rows.push_back(row);
    }
    return rows;
  }

  XiDbRange Range(const XiExpr& condition, const XiDbSortOrder& order = XiDbSortOrder()) {
    XiDbRangeArgumentsImp arguments(condition, query);
    arguments.SetSortOrder(order);
    return left->MakeRange(arguments);
  }
  //! Grouped by L's column (L.Name by default), with the aggregates of L.Id
  //! (COUNT and SUM by default; a COUNT takes no argument).
  XiDbRange Grouped(const XiExpr& condition, int32_t column = 2,
                    const std::vector<int32_t>& kinds = {XiDbAggregateImp::kCount, XiDbAggregateImp::kSum}) {
    XiDbRangeArgumentsImp arguments(condition, query);
    XiDbSortOrder groups = Order({{0, column, false}});
    groups->ColumnAt(0)->SetName("Group");
    XiDbAggregateList list(new XiDbAggregateListImp());
    for (const int32_t kind : kinds) {
      const XiExpr argument = kind == XiDbAggregateImp::kCount ? XiExpr() : Column(0, 0);
      list->Add(XiDbAggregate(new XiDbAggregateImp(XiString().Format("A%d", kind), kind, argument, argument, false)));
    }
    arguments.SetGrouping(groups, list);
    return left->MakeRange(arguments);
  }
  //! The plan lines of the pipes a grouped range reads.
  std::vector<std::string> GroupedPlan(const XiExpr& condition, int32_t column, const std::vector<int32_t>& kinds) {
    database->SetDebugging(true);
    opttest::TraceLines trace;
    (void)Grouped(condition, column, kinds);
    database->SetDebugging(false);
    const std::vector<std::string>& lines = opttest::TraceLines::Lines();
    const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
    return pipe == lines.end() ? std::vector<std::string>() : std::vector<std::string>(pipe + 1, lines.end());
  }

  XiDbRowGroup query;

private:
  void Run(const char* sql) { EXPECT_EQ(sqlite3_exec(sqlite_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  void Copy(const char* table, const std::vector<Item>& items) {
    Run("BEGIN");
    for (const Item& item : items) {
      const std::string sql = std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(item.id) + ", " +
                              (item.k ? std::to_string(*item.k) : "NULL") + ", '" + item.name + "')";
      Run(sql.c_str());
    }
    Run("COMMIT");
  }

  sqlite3* sqlite_ = nullptr;
};

//! One query: the range's condition, order and columns, and SQLite's statement.
struct DifferentialQuery {
  const char* name;
  bool join;
  std::function<XiExpr(CDM2SqliteDifferential&)> condition;
  std::vector<std::tuple<int32_t, int32_t, bool>> order; //!< empty: compared as sets
  std::vector<std::pair<int32_t, int32_t>> columns;
  const char* sql;
};

const DifferentialQuery kQueries[] = {
    {"TextPrefixOneSided", false,
     [](CDM2SqliteDifferential& t) { return t.Column(0, 2).MakeEqual(t.Word("open")).MakeAnd(t.Column(0, 1).MakeGreater(t.Number(40))); },
     {}, {{0, 0}}, "SELECT Id FROM L WHERE Name = 'open' AND K > 40"},
    {"TextPrefixUpperOnly", false,
     [](CDM2SqliteDifferential& t) { return t.Column(0, 2).MakeEqual(t.Word("Closed")).MakeAnd(t.Column(0, 1).MakeLessOrEqual(t.Number(20))); },
     {}, {{0, 0}}, "SELECT Id FROM L WHERE Name = 'Closed' AND (K <= 20 OR K IS NULL)"},
    {"NumberPrefixOneSided", false,
     [](CDM2SqliteDifferential& t) { return t.Column(0, 1).MakeEqual(t.Number(7)).MakeAnd(t.Column(0, 0).MakeGreater(t.Number(100))); },
     {}, {{0, 0}}, "SELECT Id FROM L WHERE K = 7 AND Id > 100"},
    {"TwoSidedRange", false,
     [](CDM2SqliteDifferential& t) { return t.Column(0, 1).MakeGreaterOrEqual(t.Number(20)).MakeAnd(t.Column(0, 1).MakeLess(t.Number(40))); },
     {}, {{0, 0}}, "SELECT Id FROM L WHERE K >= 20 AND K < 40"},
    {"KeyRange", false,
     [](CDM2SqliteDifferential& t) { return t.Column(0, 0).MakeGreater(t.Number(250)).MakeAnd(t.Column(0, 0).MakeLessOrEqual(t.Number(260))); },
     {{0, 0, false}}, {{0, 0}}, "SELECT Id FROM L WHERE Id > 250 AND Id <= 260 ORDER BY Id"},
    {"SortTextThenKey", false, [](CDM2SqliteDifferential&) { return XiExpr(); }, {{0, 2, false}, {0, 0, false}},
     {{0, 0}}, "SELECT Id FROM L ORDER BY Name COLLATE NOCASE, Id"},
    {"SortTextDownThenKey", false, [](CDM2SqliteDifferential&) { return XiExpr(); }, {{0, 2, true}, {0, 0, false}},
     {{0, 0}}, "SELECT Id FROM L ORDER BY Name COLLATE NOCASE DESC, Id"},
    {"SortNullableThenKeyDown", false, [](CDM2SqliteDifferential& t) { return t.Column(0, 0).MakeLess(t.Number(120)); },
     {{0, 1, false}, {0, 0, true}}, {{0, 0}}, "SELECT Id FROM L WHERE Id < 120 ORDER BY K NULLS FIRST, Id DESC"},
    {"DistinctText", false, [](CDM2SqliteDifferential&) { return XiExpr(); }, {{0, 2, false}}, {{0, 2}},
     "SELECT lower(Name) FROM L GROUP BY Name COLLATE NOCASE ORDER BY Name COLLATE NOCASE"},
    {"JoinParentFilter", true, [](CDM2SqliteDifferential& t) { return t.Column(1, 1).MakeEqual(t.Number(3)); }, {},
     {{0, 0}, {1, 0}}, "SELECT L.Id, R.Id FROM L JOIN R ON L.K = R.Id WHERE R.K = 3"},
    {"JoinOuter", true, [](CDM2SqliteDifferential&) { return XiExpr(); }, {}, {{0, 0}, {1, 2}},
     "SELECT L.Id, R.Name FROM L LEFT JOIN R ON L.K = R.Id"},
    {"JoinBothSides", true,
     [](CDM2SqliteDifferential& t) { return t.Column(1, 1).MakeGreaterOrEqual(t.Number(8)).MakeAnd(t.Column(0, 2).MakeEqual(t.Word("void"))); },
     {}, {{0, 0}, {1, 1}}, "SELECT L.Id, R.K FROM L JOIN R ON L.K = R.Id WHERE R.K >= 8 AND L.Name = 'void'"},
    {"JoinOuterLeftFilter", true, [](CDM2SqliteDifferential& t) { return t.Column(0, 2).MakeEqual(t.Word("open")); },
     {}, {{0, 0}, {1, 0}}, "SELECT L.Id, R.Id FROM L LEFT JOIN R ON L.K = R.Id WHERE L.Name = 'open'"},
    {"JoinFiltersOnEverySide", true,
     [](CDM2SqliteDifferential& t) {
       return t.Column(0, 0).MakeLess(t.Number(300)).MakeAnd(t.Column(1, 1).MakeGreater(t.Number(2))).MakeAnd(
           t.Column(0, 0).MakeGreater(t.Column(1, 0)));
     },
     {{0, 0, false}}, {{0, 0}, {1, 1}},
     "SELECT L.Id, R.K FROM L JOIN R ON L.K = R.Id WHERE L.Id < 300 AND R.K > 2 AND L.Id > R.Id ORDER BY L.Id"},
    {"JoinSortedOnTheParent", true, [](CDM2SqliteDifferential& t) { return t.Column(0, 0).MakeLess(t.Number(200)); },
     {{1, 2, false}, {1, 0, false}, {0, 0, false}}, {{0, 0}},
     "SELECT L.Id FROM L LEFT JOIN R ON L.K = R.Id WHERE L.Id < 200 ORDER BY R.Name COLLATE NOCASE NULLS FIRST, R.Id "
     "NULLS FIRST, L.Id"},
};

class CDM2SqliteQueries : public CDM2SqliteDifferential, public ::testing::WithParamInterface<DifferentialQuery> {};

TEST_P(CDM2SqliteQueries, TheRangeGivesSqlitesRows) {
  const DifferentialQuery& q = GetParam();
  if (q.join)
    JoinBuyer();
  const XiDbRange range = Range(q.condition(*this), q.order.empty() ? XiDbSortOrder() : Order(q.order));
  std::vector<std::string> walked = Walk(*range, q.columns);
  std::vector<std::string> expected = Sqlite(q.sql);
  if (q.order.empty()) {
    std::sort(walked.begin(), walked.end());
    std::sort(expected.begin(), expected.end());
  } else if (q.order.size() == 1 && q.columns.front().second == std::get<1>(q.order.front())) {
    for (std::string& row : walked) // a distinct text: one of its letter cases
      row = QString::fromStdString(row).toLower().toStdString();
  }
  ASSERT_FALSE(expected.empty()) << "the dataset gives this query no rows";
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(range->Count(false), static_cast<int32_t>(expected.size()));
  const int32_t quick = range->Count(true);
  EXPECT_TRUE(quick == -1 || quick == static_cast<int32_t>(expected.size())) << quick;
}

INSTANTIATE_TEST_SUITE_P(Shop, CDM2SqliteQueries, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<DifferentialQuery>& info) { return std::string(info.param.name); });

TEST_F(CDM2SqliteDifferential, EachGroupOfAnOuterRowGetsSqlitesRowsForItsValue) {
  // The tree's per-group query: L's records below each customer, C.K == P.Id
  // with P a row outside the query; SQLite binds the same value.
  const XiDbRowGroup outer(new XiDbRowGroupImp(*right));
  outer->RenameMainRow("P");
  query->RenameMainRow("C");
  query->GetContext().SetParent(XiResVariableContext(&outer->GetContext()));
  XiResActionArgument argument;
  argument.SetExpression(XiExprBinaryImp::Make(
      XiExprOperator::Equal,
      XiExprBinaryImp::Make(XiExprOperator::Member, XiExprFactory::MakeIdentifier("C"), XiExprFactory::MakeIdentifier("K")),
      XiExprBinaryImp::Make(XiExprOperator::Member, XiExprFactory::MakeIdentifier("P"), XiExprFactory::MakeIdentifier("Id"))));
  const XiResVariableContext scope(&query->GetContext());
  ASSERT_TRUE(argument.Bind(query->GetContext(), XiResNameResolver(new XiResExprParserImp(scope, 0))));
  std::vector<std::optional<int32_t>> values = {std::nullopt, 0, 74, 75};
  for (int32_t id = 1; id <= kCustomers; ++id)
    values.push_back(id);
  for (const std::optional<int32_t>& value : values) {
    outer->GetMainRow()->ColumnAt(0)->GetVariable()->SetValue(value ? XiValue::InitFromLong(*value)
                                                                     : filedbtest::NullLong());
    const XiDbRange range = Range(argument.GetExpression(), Order({{0, 0, false}}));
    const std::string sql = "SELECT Id FROM L WHERE K " + (value ? "= " + std::to_string(*value) : "IS NULL") +
                            " ORDER BY Id";
    EXPECT_EQ(Walk(*range, {{0, 0}}), Sqlite(sql)) << sql;
  }
}

TEST_F(CDM2SqliteDifferential, GroupsCountAndSumAsSqliteGroupsIgnoringCase) {
  const XiDbRange all = Grouped(XiExpr());
  EXPECT_EQ(WalkGroups(*all),
            Sqlite("SELECT lower(Name), COUNT(*), SUM(Id) FROM L GROUP BY Name COLLATE NOCASE ORDER BY 1"));
  const XiDbRange some = Grouped(Column(0, 1).MakeLess(Number(30)));
  EXPECT_EQ(WalkGroups(*some),
            Sqlite("SELECT lower(Name), COUNT(*), SUM(Id) FROM L WHERE K < 30 OR K IS NULL GROUP BY Name COLLATE NOCASE "
                   "ORDER BY 1"));
}

TEST_F(CDM2SqliteDifferential, GroupsOverAJoinAsSqlite) {
  JoinBuyer();
  const XiDbRange range = Grouped(Column(1, 1).MakeLess(Number(5)));
  // A missing parent's null is smaller than 5: the join stays outer.
  EXPECT_EQ(WalkGroups(*range), Sqlite("SELECT lower(L.Name), COUNT(*), SUM(L.Id) FROM L LEFT JOIN R ON L.K = R.Id "
                                       "WHERE R.K < 5 OR R.K IS NULL GROUP BY L.Name COLLATE NOCASE ORDER BY 1"));
}

TEST_F(CDM2SqliteDifferential, GroupsOnTheJoinColumnAsSqlite) {
  // The grouping may move below the join here (it groups on the join column
  // of L, and R is joined by its key): whichever plan wins, SQLite's rows.
  JoinBuyer();
  const XiDbRange range = Grouped(Column(1, 1).MakeGreaterOrEqual(Number(5)), 1);
  EXPECT_EQ(WalkGroups(*range), Sqlite("SELECT L.K, COUNT(*), SUM(L.Id) FROM L JOIN R ON L.K = R.Id "
                                       "WHERE R.K >= 5 GROUP BY L.K ORDER BY L.K"));
}

// Groups read in the order of an index led by the group column -------------------------

//! How a grouped query is planned: streaming through an index's order, in
//! memory, or whichever the costs choose.
enum class GroupReadPlan { kStream, kMemory, kEither };

struct GroupedQuery {
  const char* name;
  std::function<XiExpr(CDM2SqliteDifferential&)> condition; //!< empty handle: every record
  int32_t column;                                            //!< L's group column
  std::vector<int32_t> kinds;                                //!< the aggregates of L.Id
  GroupReadPlan plan;
  const char* sql; //!< the group value first, lowered for a text
};

constexpr int32_t kGroupCount = XiDbAggregateImp::kCount;
constexpr int32_t kGroupSum = XiDbAggregateImp::kSum;

XiExpr EveryGroupedRecord(CDM2SqliteDifferential&) { return XiExpr(); }

const GroupedQuery kGroupedQueries[] = {
    // K is null now and then: the null group comes first on both paths.
    {"EveryRecordByNumber", EveryGroupedRecord, 1, {kGroupCount, kGroupSum}, GroupReadPlan::kStream,
     "SELECT K, COUNT(*), SUM(Id) FROM L GROUP BY K ORDER BY K"},
    {"IndexRangeByNumber", [](CDM2SqliteDifferential& t) {
       return t.Column(0, 1).MakeGreaterOrEqual(t.Number(20)).MakeAnd(t.Column(0, 1).MakeLess(t.Number(40)));
     },
     1, {kGroupCount, kGroupSum}, GroupReadPlan::kStream,
     "SELECT K, COUNT(*), SUM(Id) FROM L WHERE K >= 20 AND K < 40 GROUP BY K ORDER BY K"},
    {"UpperBoundKeepsTheNullGroup", [](CDM2SqliteDifferential& t) { return t.Column(0, 1).MakeLess(t.Number(30)); }, 1,
     {kGroupCount, kGroupSum}, GroupReadPlan::kStream,
     "SELECT K, COUNT(*), SUM(Id) FROM L WHERE K < 30 OR K IS NULL GROUP BY K ORDER BY K"},
    // AVG without COUNT: each group counts its records in a hidden column of its own.
    {"AverageAndExtremes", EveryGroupedRecord, 1,
     {XiDbAggregateImp::kAverage, XiDbAggregateImp::kMinimum, XiDbAggregateImp::kMaximum}, GroupReadPlan::kStream,
     "SELECT K, CAST(AVG(Id) AS INTEGER), MIN(Id), MAX(Id) FROM L GROUP BY K ORDER BY K"},
    {"FilteredOnAnotherColumn", [](CDM2SqliteDifferential& t) { return t.Column(0, 2).MakeEqual(t.Word("open")); }, 1,
     {kGroupCount, kGroupSum}, GroupReadPlan::kEither,
     "SELECT K, COUNT(*), SUM(Id) FROM L WHERE Name = 'open' GROUP BY K ORDER BY K"},
    {"KeyRangeByNumber", [](CDM2SqliteDifferential& t) { return t.Column(0, 0).MakeLess(t.Number(40)); }, 1,
     {kGroupCount, kGroupSum}, GroupReadPlan::kEither,
     "SELECT K, COUNT(*), SUM(Id) FROM L WHERE Id < 40 GROUP BY K ORDER BY K"},
    // Texts group without regard to case, which no index order follows.
    {"TextStaysInMemory", EveryGroupedRecord, 2, {kGroupCount, kGroupSum}, GroupReadPlan::kMemory,
     "SELECT lower(Name), COUNT(*), SUM(Id) FROM L GROUP BY Name COLLATE NOCASE ORDER BY 1"},
};

class CDM2SqliteGroups : public CDM2SqliteDifferential, public ::testing::WithParamInterface<GroupedQuery> {};

TEST_P(CDM2SqliteGroups, GiveSqlitesGroupsInTheirOrderWhicheverWayTheyAreRead) {
  const GroupedQuery& q = GetParam();
  const XiExpr condition = q.condition(*this);
  const XiDbRange range = Grouped(condition, q.column, q.kinds);
  ASSERT_TRUE(range);
  const std::vector<std::string> expected = Sqlite(q.sql);
  ASSERT_FALSE(expected.empty()) << "the dataset gives this query no groups";
  EXPECT_EQ(WalkGroups(*range), expected);
  EXPECT_EQ(WalkGroups(*range), expected) << "a second walk";
  EXPECT_EQ(range->Count(false), static_cast<int32_t>(expected.size()));
  const std::vector<std::string> plan = GroupedPlan(condition, q.column, q.kinds);
  ASSERT_FALSE(plan.empty());
  const bool streams =
      std::any_of(plan.begin(), plan.end(), [](const std::string& line) { return line.find("StreamAggregate[") != std::string::npos; });
  if (q.plan != GroupReadPlan::kEither) {
    EXPECT_EQ(streams, q.plan == GroupReadPlan::kStream) << ::testing::PrintToString(plan);
  }
  if (!streams)
    return;
  for (const std::string& line : plan) // the index's order, not a sort, brings the groups' records together
    EXPECT_EQ(line.find("Sort["), std::string::npos) << ::testing::PrintToString(plan);
}

INSTANTIATE_TEST_SUITE_P(Shop, CDM2SqliteGroups, ::testing::ValuesIn(kGroupedQueries),
                         [](const ::testing::TestParamInfo<GroupedQuery>& info) { return std::string(info.param.name); });

} // namespace
