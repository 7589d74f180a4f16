// Copying query trees into the optimizer's memo: chain joins (each table
// joined to the one before it) and star joins (every table joined to the
// first) of 2 to 8 tables, under a selection whose predicate is an AND of 1
// to 6 column-equals-constant conjuncts. Each iteration makes a search
// space, copies the tree in and releases everything. The counters give the
// memo's size: "groups", "expressions" and "buckets". This is the baseline
// for the search over the same trees.
//
// The search: chain and star joins of 2 to 8 tables with one predicate per
// table (Ti.c7 = constant; every table has an index on c7), optimized for
// any order. The counters give the tasks run and the memo's groups and
// multi-expressions at the end; each search first places the selection's
// conjuncts on the tables they read, as a range does before its search. SQLite preparing the same SELECT over the
// same schema (filled and analyzed, so that it plans on real statistics) is
// the baseline for the time; BM_PlanChoice sets both plans side by side as
// labels: which index each table is read through and the join order. Build
// without sanitizers for figures worth comparing. BM_OneTableSearch plans a
// single table under one to three conjuncts (an equality on the indexed
// column and a range), beside SQLite preparing the same SELECT;
// BM_OneTablePlanChoice gives its plans and their costs.
//
// Reopen/...: the file database of the seeded shop (ShopBenchSupport.h) opens
// an aggregate range again and again without reading it, beside SQLite
// preparing the same SELECT: an aggregate of no record (COUNT and SUM of the
// orders after a day no order has) and a GROUP BY (COUNT and SUM of the
// orders before a day, by status). Each open builds its arguments afresh, as
// a window or a script asking again does. Reopen/Searched/... drops the
// database's kept searches before each open, so each open searches;
// Reopen/Kept/... opens the same query while the database keeps its search;
// Reopen/NewConstants/... moves the day by 1 to 64 in turn.
#include "bench/BenchProgram.h"
#include "bench/ShopBenchSupport.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/optimizer/XiDbOptSelectPlacement.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFieldCount = 8;

class BenchTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(BenchTable, XiDbTableImp)
public:
  BenchTable(const XiString& name, int32_t records) : XiDbTableImp(name, nullptr), records_(records) {}
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
  int32_t GetRecordCount() override { return records_; }

private:
  int32_t records_;
};

XI_DEFINE_IDENTITY(BenchTable)

//! Eight tables of eight LongInt fields, keyed on the first, of growing size.
const std::vector<XiDbTable>& Tables() {
  static const std::vector<XiDbTable> tables = [] {
    InstallExprNodeMakers();
    std::vector<XiDbTable> made;
    for (int32_t number = 0; number < 8; ++number) {
      XiDbTable table(new BenchTable(XiString(("T" + std::to_string(number)).c_str()), 1000 * (number + 1)));
      for (int32_t field = 0; field < kFieldCount; ++field) {
        const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
        domain->SetTypeCode(XiTypeCode::LongInt);
        (void)table->AddField(
            XiDbField(new XiDbFieldImp(("c" + std::to_string(field)).c_str(), XiValueType(domain.Get()))), true);
      }
      XiDbKey key(new XiDbKeyImp("Primary", false));
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("c0"), false)));
      (void)table->AddKey(key);
      XiDbIndex byC7(new XiDbIndexImp("ByC7", false));
      byC7->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("c7"), false)));
      (void)table->AddIndex(byC7);
      made.push_back(table);
    }
    return made;
  }();
  return tables;
}

XiDbArrayPosition Position(int32_t row, int32_t column) {
  return XiDbArrayPosition(new XiDbArrayPositionImp(row, column));
}

XiDbOptExpr Node(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr()) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b));
}

//! A left-deep join of the tables, then a selection of the conjuncts.
XiDbOptExpr BuildQuery(int32_t tables, int32_t conjuncts, bool star, const XiDbRowGroup& rowGroup) {
  XiDbOptExpr tree = Node(new XiDbOptGetOpImp(Tables()[0], 0, rowGroup));
  for (int32_t row = 1; row < tables; ++row) {
    XiDbOptPositionList left(10);
    XiDbOptPositionList right(10);
    // A chain joins each table's c1 to the next one's key; a star joins the
    // first table's column i to table i's key.
    left.Append(star ? Position(0, row % kFieldCount) : Position(row - 1, 1));
    right.Append(Position(row, 0));
    tree = Node(new XiDbOptEqJoinOpImp(left, right, XiDbOptEqJoinOpImp::kInner), tree,
                Node(new XiDbOptGetOpImp(Tables()[size_t(row)], row, rowGroup)));
  }
  XiDbOptExpr predicate;
  for (int32_t conjunct = 0; conjunct < conjuncts; ++conjunct) {
    const XiDbOptExpr comparison =
        Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::Equal)),
             Node(new XiDbOptAttributeOpImp(Position(conjunct % tables, 2 + conjunct % 6))),
             Node(new XiDbOptValueOpImp(XiValue::InitFromLong(conjunct * 17))));
    predicate = predicate ? Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::And)), predicate,
                                 comparison)
                          : comparison;
  }
  return Node(new XiDbOptSelectOpImp(), tree, predicate);
}

XiDbRowGroup RowGroup(int32_t tables) {
  XiDbRowGroup group(new XiDbRowGroupImp(*Tables()[0]));
  for (int32_t row = 1; row < tables; ++row)
    (void)group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString(), Tables()[size_t(row)].Get())), XiError());
  return group;
}

void CopyIntoMemo(benchmark::State& state, bool star) {
  const int32_t tables = int32_t(state.range(0));
  const int32_t conjuncts = int32_t(state.range(1));
  const XiDbRowGroup rowGroup = RowGroup(tables);
  const XiDbOptExpr query = BuildQuery(tables, conjuncts, star, rowGroup);
  uint32_t groups = 0;
  uint32_t expressions = 0;
  uint32_t buckets = 0;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    XiDbOptGroup root;
    benchmark::DoNotOptimize(space->CopyIn(*query, root));
    space->SetRootGroup(root);
    groups = uint32_t(space->GroupCount());
    expressions = space->GetExprCount();
    buckets = space->GetBucketCount();
  }
  state.counters["groups"] = groups;
  state.counters["expressions"] = expressions;
  state.counters["buckets"] = buckets;
}

void BM_ChainIntoMemo(benchmark::State& state) { CopyIntoMemo(state, false); }
void BM_StarIntoMemo(benchmark::State& state) { CopyIntoMemo(state, true); }

BENCHMARK(BM_ChainIntoMemo)->ArgsProduct({{2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}});
BENCHMARK(BM_StarIntoMemo)->ArgsProduct({{2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}});

//! The join tree of BuildQuery under one predicate per table: Ti.c7 = 17 i, and-ed.
XiDbOptExpr BuildSearchQuery(int32_t tables, bool star, const XiDbRowGroup& rowGroup) {
  const XiDbOptExpr joins = BuildQuery(tables, 1, star, rowGroup)->InputAt(0);
  XiDbOptExpr predicate;
  for (int32_t row = 0; row < tables; ++row) {
    const XiDbOptExpr comparison = Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::Equal)),
                                        Node(new XiDbOptAttributeOpImp(Position(row, 7))),
                                        Node(new XiDbOptValueOpImp(XiValue::InitFromLong(row * 17))));
    predicate = predicate ? Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::And)), predicate,
                                 comparison)
                          : comparison;
  }
  return Node(new XiDbOptSelectOpImp(), joins, predicate);
}

//! The same question in SQL.
std::string SearchSql(int32_t tables, bool star) {
  std::string sql = "SELECT * FROM T0";
  for (int32_t row = 1; row < tables; ++row) {
    const std::string t = "T" + std::to_string(row);
    const std::string outer = star ? "T0.c" + std::to_string(row % kFieldCount) : "T" + std::to_string(row - 1) + ".c1";
    sql += " JOIN " + t + " ON " + outer + " = " + t + ".c0";
  }
  for (int32_t row = 0; row < tables; ++row)
    sql += std::string(row == 0 ? " WHERE " : " AND ") + "T" + std::to_string(row) + ".c7 = " + std::to_string(row * 17);
  return sql;
}

//! An in-memory SQLite database of the benchmark's schema: table Ti of
//! 1000 (i + 1) rows, c0 the key, cj (j > 0) = (key x j) mod 1000 + 1 and
//! c7 = key mod 100, an index on c7 and statistics gathered.
sqlite3* SqliteSchema() {
  static sqlite3* db = [] {
    sqlite3* made = nullptr;
    (void)sqlite3_open(":memory:", &made);
    (void)sqlite3_exec(made, "BEGIN", nullptr, nullptr, nullptr);
    for (int32_t number = 0; number < 8; ++number) {
      const std::string t = "T" + std::to_string(number);
      std::string create = "CREATE TABLE " + t + " (c0 INTEGER PRIMARY KEY";
      for (int32_t field = 1; field < kFieldCount; ++field)
        create += ", c" + std::to_string(field) + " INTEGER";
      create += "); CREATE INDEX " + t + "ByC7 ON " + t + " (c7)";
      (void)sqlite3_exec(made, create.c_str(), nullptr, nullptr, nullptr);
      sqlite3_stmt* insert = nullptr;
      (void)sqlite3_prepare_v2(made, ("INSERT INTO " + t + " VALUES (?, ?, ?, ?, ?, ?, ?, ?)").c_str(), -1, &insert,
                               nullptr);
      for (int32_t key = 1; key <= 1000 * (number + 1); ++key) {
        (void)sqlite3_bind_int(insert, 1, key);
        for (int32_t field = 1; field < 7; ++field)
          (void)sqlite3_bind_int(insert, field + 1, (key * field) % 1000 + 1);
        (void)sqlite3_bind_int(insert, 8, key % 100);
        (void)sqlite3_step(insert);
        (void)sqlite3_reset(insert);
      }
      (void)sqlite3_finalize(insert);
    }
    (void)sqlite3_exec(made, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
    return made;
  }();
  return db;
}

//! Places the query's selections as the range does, copies the query into the space as its
//! root group and searches it for the required properties; the root group.
XiDbOptGroup SearchRoot(XiDbOptSearchSpaceImp& space, const XiDbOptExpr& query, const XiDbOptPhysicalProp& required) {
  XiDbOptGroup root;
  (void)space.CopyIn(*XiDbOptSelectPlacement::Place(query), root);
  space.SetRootGroup(root);
  space.Optimize(required);
  return root;
}

void Search(benchmark::State& state, bool star) {
  const int32_t tables = int32_t(state.range(0));
  const XiDbRowGroup rowGroup = RowGroup(tables);
  const XiDbOptExpr query = BuildSearchQuery(tables, star, rowGroup);
  const XiDbOptPhysicalProp anyOrder(new XiDbOptPhysicalPropImp());
  int64_t tasks = 0;
  int32_t groups = 0;
  uint32_t expressions = 0;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    const XiDbOptGroup root = SearchRoot(*space, query, anyOrder);
    tasks = space->GetTaskCount();
    groups = space->GroupCount();
    expressions = space->GetExprCount();
    benchmark::DoNotOptimize(root->GetWinner(*anyOrder));
  }
  state.counters["tasks"] = double(tasks);
  state.counters["groups"] = groups;
  state.counters["mexprs"] = expressions;
}

void BM_ChainSearch(benchmark::State& state) { Search(state, false); }
void BM_StarSearch(benchmark::State& state) { Search(state, true); }

BENCHMARK(BM_ChainSearch)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarSearch)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

void SqlitePrepare(benchmark::State& state, bool star) {
  sqlite3* db = SqliteSchema();
  const std::string sql = SearchSql(int32_t(state.range(0)), star);
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    benchmark::DoNotOptimize(statement);
    (void)sqlite3_finalize(statement);
  }
}

void BM_SqliteChainPrepare(benchmark::State& state) { SqlitePrepare(state, false); }
void BM_SqliteStarPrepare(benchmark::State& state) { SqlitePrepare(state, true); }

BENCHMARK(BM_SqliteChainPrepare)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteStarPrepare)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

//! One table under 1 to 3 conjuncts: T0.c7 = 5 (the indexed column), then
//! T0.c1 >= 10 and T0.c1 < 20, an equality and a range as a small count asks.
const XiExprOperator kOneTableOperators[] = {XiExprOperator::Equal, XiExprOperator::GreaterOrEqual,
                                             XiExprOperator::Less};
const int32_t kOneTableColumns[] = {7, 1, 1};
const int32_t kOneTableValues[] = {5, 10, 20};

XiDbOptExpr BuildOneTableQuery(int32_t conjuncts, const XiDbRowGroup& rowGroup) {
  XiDbOptExpr predicate;
  for (int32_t conjunct = 0; conjunct < conjuncts; ++conjunct) {
    const XiDbOptExpr comparison =
        Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(kOneTableOperators[conjunct])),
             Node(new XiDbOptAttributeOpImp(Position(0, kOneTableColumns[conjunct]))),
             Node(new XiDbOptValueOpImp(XiValue::InitFromLong(kOneTableValues[conjunct]))));
    predicate = predicate ? Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::And)), predicate,
                                 comparison)
                          : comparison;
  }
  return Node(new XiDbOptSelectOpImp(), Node(new XiDbOptGetOpImp(Tables()[0], 0, rowGroup)), predicate);
}

std::string OneTableSql(int32_t conjuncts) {
  const char* const conditions[] = {"c7 = 5", "c1 >= 10", "c1 < 20"};
  std::string sql = "SELECT * FROM T0";
  for (int32_t conjunct = 0; conjunct < conjuncts; ++conjunct)
    sql += std::string(conjunct == 0 ? " WHERE " : " AND ") + conditions[conjunct];
  return sql;
}

void BM_OneTableSearch(benchmark::State& state) {
  const XiDbRowGroup rowGroup = RowGroup(1);
  const XiDbOptExpr query = BuildOneTableQuery(int32_t(state.range(0)), rowGroup);
  const XiDbOptPhysicalProp anyOrder(new XiDbOptPhysicalPropImp());
  int64_t tasks = 0;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    const XiDbOptGroup root = SearchRoot(*space, query, anyOrder);
    tasks = space->GetTaskCount();
    benchmark::DoNotOptimize(root->GetWinner(*anyOrder));
  }
  state.counters["tasks"] = double(tasks);
}

void BM_SqliteOneTablePrepare(benchmark::State& state) {
  sqlite3* db = SqliteSchema();
  const std::string sql = OneTableSql(int32_t(state.range(0)));
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    benchmark::DoNotOptimize(statement);
    (void)sqlite3_finalize(statement);
  }
}

BENCHMARK(BM_OneTableSearch)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteOneTablePrepare)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

std::vector<std::string>& PlanLines() {
  static std::vector<std::string> lines;
  return lines;
}

//! The winner's plan, one operator per entry, depth first, trimmed.
std::string PlanText(const XiDbOptGroupImp& group, const XiDbOptPhysicalProp& required) {
  const XiDbOptWinner winner = group.GetWinner(*required);
  if (!winner || !winner->GetPlan())
    return "none";
  const XiDbOptMultiExprImp& plan = *winner->GetPlan();
  PlanLines().clear();
  XiDbOptSetTraceWriter([](const char* line) { PlanLines().push_back(line); });
  plan.GetOp()->Trace(0);
  XiDbOptSetTraceWriter(nullptr);
  std::string text = PlanLines().empty() ? "" : PlanLines().front();
  if (plan.GetOp()->IsKindOf(XiDbOptIndexedFilterOpImp::StaticClassId()))
    text += std::string(" on ") +
            static_cast<const XiDbOptIndexedFilterOpImp&>(*plan.GetOp()).GetPlanIndex()->GetIndex()->GetName().GetText();
  if (plan.GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()) || plan.InputCount() == 0)
    return text;
  text += "(";
  for (int32_t input = 0; input < plan.InputCount(); ++input) {
    if (plan.InputAt(input)->GetFirstLogicalExpr()->GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
      continue; // the predicate
    bool possible = false;
    XiDbOptPhysicalProp inputRequired =
        plan.GetOp()->GetInputRequirement(required, plan.InputAt(input)->GetLogicalProps(), input, possible);
    if (!inputRequired)
      inputRequired = XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp());
    text += (input ? ", " : "") + PlanText(*plan.InputAt(input), inputRequired);
  }
  return text + ")";
}

std::string SqlitePlan(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  (void)sqlite3_prepare_v2(SqliteSchema(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr);
  std::string text;
  while (sqlite3_step(statement) == SQLITE_ROW)
    text += std::string(text.empty() ? "" : "; ") + reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
  (void)sqlite3_finalize(statement);
  return text;
}

//! One search and one SQLite plan per shape, for their labels.
void BM_PlanChoice(benchmark::State& state) {
  const int32_t tables = int32_t(state.range(0));
  const bool star = state.range(1) != 0;
  const XiDbRowGroup rowGroup = RowGroup(tables);
  const XiDbOptPhysicalProp anyOrder(new XiDbOptPhysicalPropImp());
  std::string ours;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    const XiDbOptGroup root = SearchRoot(*space, BuildSearchQuery(tables, star, rowGroup), anyOrder);
    ours = PlanText(*root, anyOrder);
  }
  state.SetLabel("ours: " + ours + " | sqlite: " + SqlitePlan(SearchSql(tables, star)));
}

BENCHMARK(BM_PlanChoice)->ArgsProduct({{1, 2, 3, 8}, {0, 1}})->Iterations(1);

//! One table under one to three conjuncts: the plan, its cost and the tasks, beside SQLite's plan.
void BM_OneTablePlanChoice(benchmark::State& state) {
  const int32_t conjuncts = int32_t(state.range(0));
  const XiDbRowGroup rowGroup = RowGroup(1);
  const XiDbOptPhysicalProp anyOrder(new XiDbOptPhysicalPropImp());
  std::string ours;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    const XiDbOptGroup root = SearchRoot(*space, BuildOneTableQuery(conjuncts, rowGroup), anyOrder);
    ours = PlanText(*root, anyOrder);
    const XiDbOptWinner winner = root->GetWinner(*anyOrder);
    state.counters["cost"] = winner ? winner->GetCost()->GetValue() : -1.0;
    state.counters["tasks"] = double(space->GetTaskCount());
  }
  state.SetLabel("ours: " + ours + " | sqlite: " + SqlitePlan(OneTableSql(conjuncts)));
}

BENCHMARK(BM_OneTablePlanChoice)->DenseRange(1, 3)->Iterations(1);

//! The 8-table chain under task limits: the time the search takes and the plan it then uses.
void BM_ChainSearchLimited(benchmark::State& state) {
  const XiDbRowGroup rowGroup = RowGroup(8);
  const XiDbOptExpr query = BuildSearchQuery(8, false, rowGroup);
  const XiDbOptPhysicalProp anyOrder(new XiDbOptPhysicalPropImp());
  const int64_t previous = XiDbOptSearchSpaceImp::GetTaskLimit();
  XiDbOptSearchSpaceImp::SetTaskLimit(state.range(0));
  std::string plan;
  int64_t tasks = 0;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    const XiDbOptGroup root = SearchRoot(*space, query, anyOrder);
    tasks = space->GetTaskCount();
    plan = PlanText(*root, anyOrder);
    const XiDbOptWinner winner = root->GetWinner(*anyOrder);
    state.counters["cost"] = winner ? winner->GetCost()->GetValue() : -1.0;
  }
  XiDbOptSearchSpaceImp::SetTaskLimit(previous);
  state.counters["tasks"] = double(tasks);
  state.SetLabel(plan);
}

BENCHMARK(BM_ChainSearchLimited)->Arg(2000)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

//! An aggregate over the shop's orders: Day > day (after) or Day < day, grouped by Status or not at all.
struct ReopenQuery {
  const char* name;
  bool after;
  int32_t day;
  bool grouped;
  const char* sql; //!< with %d for the day
};

const ReopenQuery kReopenQueries[] = {
    {"EmptyAggregate", true, 1000, false, "SELECT COUNT(*), SUM(Id) FROM Orders WHERE Day > %d"},
    {"GroupBy", false, 100, true,
     "SELECT Status, COUNT(*), SUM(Id) FROM Orders WHERE Day < %d GROUP BY Status COLLATE NOCASE"},
};

std::unique_ptr<shopbench::Shop>& ReopenShop() {
  static std::unique_ptr<shopbench::Shop> shop;
  return shop;
}

//! The shop, built at the first use; null when building failed (the program then fails).
shopbench::Shop* ReadyShop(benchmark::State& state) {
  if (!ReopenShop())
    ReopenShop() = std::make_unique<shopbench::Shop>();
  if (ReopenShop()->ready)
    return ReopenShop().get();
  benchprogram::Fail();
  state.SkipWithError("the shop could not be built");
  return nullptr;
}

//! Opens the query's range over the group with the day, its arguments made afresh.
XiDbRange OpenAggregate(XiDbCDM2TableImp& orders, const XiDbRowGroup& group, const ReopenQuery& query, int32_t day) {
  const XiDbRow row = group->GetMainRow();
  const XiExpr dayColumn = row->GetColumn(3).MakeVariableExpression();
  const XiExpr bound = XiExpr::MakeLiteral(XiValue::InitFromLong(day));
  XiDbRangeArgumentsImp arguments(query.after ? dayColumn.MakeGreater(bound) : dayColumn.MakeLess(bound), group);
  XiDbSortOrder groups(new XiDbSortOrderImp());
  if (query.grouped)
    groups->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, false)));
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  const XiExpr id = row->GetColumn(0).MakeVariableExpression();
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, id, id, false)));
  arguments.SetGrouping(groups, aggregates);
  return orders.MakeRange(arguments);
}

enum class Reopen { kSearched, kKept, kNewConstants };

void ReopenFileDb(benchmark::State& state, const ReopenQuery& query, Reopen reopen) {
  shopbench::Shop* shop = ReadyShop(state);
  if (!shop)
    return;
  XiDbCDM2TableImp& orders = *shop->tables[shopbench::kOrder];
  const XiDbRowGroup group(new XiDbRowGroupImp(orders));
  shop->database->GetPlanCache().Clear();
  int32_t opened = 0;
  for (auto _ : state) {
    if (reopen == Reopen::kSearched)
      shop->database->GetPlanCache().Clear();
    const int32_t day = query.day + (reopen == Reopen::kNewConstants ? opened % 64 : 0);
    ++opened;
    const XiDbRange range = OpenAggregate(orders, group, query, day);
    benchmark::DoNotOptimize(range.Get());
  }
}

void ReopenSqlite(benchmark::State& state, const ReopenQuery& query) {
  shopbench::Shop* shop = ReadyShop(state);
  if (!shop)
    return;
  std::string sql = query.sql;
  sql.replace(sql.find("%d"), 2, std::to_string(query.day));
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(shop->sqlite, sql.c_str(), -1, &statement, nullptr);
    benchmark::DoNotOptimize(statement);
    (void)sqlite3_finalize(statement);
  }
}

void RegisterReopen() {
  for (const ReopenQuery& query : kReopenQueries) {
    const std::string name = query.name;
    benchmark::RegisterBenchmark(("Reopen/Searched/" + name).c_str(), ReopenFileDb, query, Reopen::kSearched)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Reopen/Kept/" + name).c_str(), ReopenFileDb, query, Reopen::kKept)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Reopen/NewConstants/" + name).c_str(), ReopenFileDb, query, Reopen::kNewConstants)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Reopen/Sqlite/" + name).c_str(), ReopenSqlite, query)
        ->Unit(benchmark::kMicrosecond);
  }
}

[[maybe_unused]] const bool kReopenRegistered = (RegisterReopen(), true);

// The database closes before the static table of open stores goes away.
[[maybe_unused]] const bool kReopenShopClosesAtEnd = benchprogram::AtEnd([] { ReopenShop().reset(); });

} // namespace
