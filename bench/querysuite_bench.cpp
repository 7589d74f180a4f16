// A suite of 30 queries over the seeded shop of ShopBenchSupport.h, each asked
// of the file database through a range and of SQLite through a prepared
// statement stepped to its end, on the same rows and indexes:
//
//   text prefixes      a text equality and a one-sided range on the next
//                      field of the index (Status = 'open' AND Day > 300)
//   ranges             one- and two-sided, on numbers and on the key
//   sorts              on texts (without regard to case) and on nullable
//                      columns, each ended by the key; a sort on a column
//                      alone, over an index that orders by a further field,
//                      keeps one record per value (distinct)
//   joins              2 to 4 tables through foreign-key access rows (outer:
//                      a missing parent shows nulls), filters on either side,
//                      sorted on a parent's columns
//   groups             COUNT and SUM grouped on a text or a number, over one
//                      table and over a join
//
// SQLite is asked in this system's terms: texts sort and group without regard
// to case (NOCASE) while text equality tells cases apart, a null is smaller
// than every value (so "Day < 100" holds for a null Day and a null sorts
// first), and a join whose filter keeps no null parent is an inner JOIN, the
// others LEFT JOINs. Each benchmark pair times planning and reading: the file
// database makes its range and walks it, SQLite prepares its statement and
// steps it; both read one number of every record. Suite/... runs the whole
// suite once per iteration on each side.
//
// Before its first timing the suite runs every query on both sides and
// compares the number of records and a check over one column (a sum, or a
// hash of the sequence where the order is the query's); a query whose answers
// differ is named on one line, no query is timed and the program fails.
//
// Plan/FileDb/... and Plan/Sqlite/... time planning alone for each query: the
// file database makes its range (the query tree, the optimizer's search and
// the plan's pipes) without reading a record, SQLite prepares its statement
// and finalizes it without a step. The database's kept searches are dropped
// before each open, so that each open searches. Plan/FileDbKept/... opens the
// same ranges while the database keeps their searches; Plan/FileDbNewConstants/...
// opens them with other numbers each time (every number of the condition moved
// by 1 to 64 in turn) while the database keeps the first open's search.
#include "bench/BenchProgram.h"
#include "bench/ShopBenchSupport.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace shopbench;

//! The row groups the queries ask: their access rows and the foreign keys that join them.
enum Shape { kOrders, kCustomers, kProducts, kOrderCustomer, kLineOrder, kLineProduct, kLineOrderCustomer, kFour };

//! What a query's answer is checked by.
enum Check {
  kCountOnly, //!< the number of records (the value kept of a distinct text is any of its cases)
  kSum,       //!< and the sum of the check column
  kSequence,  //!< and a hash of the check column's values in the order delivered
};

using Condition = std::function<XiExpr(const std::function<XiExpr(int32_t, int32_t)>& column)>;

struct QueryDef {
  const char* name;
  Shape shape;
  Condition condition;                                 //!< empty: every record
  std::vector<std::tuple<int32_t, int32_t, bool>> order; //!< (row, column, descending)
  int32_t groupColumn;                                 //!< a column of row 0 grouped on, with COUNT and SUM (Id); -1: none
  std::pair<int32_t, int32_t> check;                   //!< (row, column); row -1: the result row of a grouping
  Check kind;
  const char* sql; //!< its first column is the check column
};

//! Added to every number of a condition while its variants with other constants are made.
int32_t g_numberShift = 0;

XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number + g_numberShift)); }
XiExpr Word(const char* text) { return XiExpr::MakeLiteral(XiValue::InitFromText(text)); }

// Orders: 0 Id, 1 Customer, 2 Status, 3 Day. Customer: 0 Id, 1 Region, 2 Name.
// Product: 0 Id, 1 Price, 2 Category. Line: 0 Id, 1 OrderId, 2 Product, 3 Qty.
const std::vector<QueryDef>& Queries() {
  using C = const std::function<XiExpr(int32_t, int32_t)>&;
  static const std::vector<QueryDef> queries = {
      {"StatusPrefixDayAfter", kOrders,
       [](C c) { return c(0, 2).MakeEqual(Word("open")).MakeAnd(c(0, 3).MakeGreater(Number(300))); }, {}, -1, {0, 0},
       kSum, "SELECT Id FROM Orders WHERE Status = 'open' AND Day > 300"},
      {"StatusPrefixDayUpTo", kOrders,
       [](C c) { return c(0, 2).MakeEqual(Word("Closed")).MakeAnd(c(0, 3).MakeLessOrEqual(Number(50))); }, {}, -1,
       {0, 0}, kSum, "SELECT Id FROM Orders WHERE Status = 'Closed' AND (Day <= 50 OR Day IS NULL)"},
      {"CustomerPrefixDayAfter", kOrders,
       [](C c) { return c(0, 1).MakeEqual(Number(110)).MakeAnd(c(0, 3).MakeGreater(Number(100))); }, {}, -1, {0, 0},
       kSum, "SELECT Id FROM Orders WHERE Customer = 110 AND Day > 100"},
      {"CustomerPrefixDayBefore", kOrders,
       [](C c) { return c(0, 1).MakeEqual(Number(110)).MakeAnd(c(0, 3).MakeLess(Number(200))); }, {}, -1, {0, 0},
       kSum, "SELECT Id FROM Orders WHERE Customer = 110 AND (Day < 200 OR Day IS NULL)"},
      {"DayTwoSided", kOrders,
       [](C c) { return c(0, 3).MakeGreaterOrEqual(Number(100)).MakeAnd(c(0, 3).MakeLess(Number(130))); }, {}, -1,
       {0, 0}, kSum, "SELECT Id FROM Orders WHERE Day >= 100 AND Day < 130"},
      {"KeyRange", kOrders,
       [](C c) { return c(0, 0).MakeGreater(Number(1000)).MakeAnd(c(0, 0).MakeLessOrEqual(Number(1100))); },
       {{0, 0, false}}, -1, {0, 0}, kSequence, "SELECT Id FROM Orders WHERE Id > 1000 AND Id <= 1100 ORDER BY Id"},
      {"NamePrefixRegionAfter", kCustomers,
       [](C c) { return c(0, 2).MakeEqual(Word("ann")).MakeAnd(c(0, 1).MakeGreater(Number(6))); }, {}, -1, {0, 0},
       kSum, "SELECT Id FROM Customer WHERE Name = 'ann' AND Region > 6"},
      {"PriceTwoSidedSorted", kProducts,
       [](C c) { return c(0, 1).MakeGreaterOrEqual(Number(500)).MakeAnd(c(0, 1).MakeLess(Number(900))); },
       {{0, 1, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Product WHERE Price >= 500 AND Price < 900 ORDER BY Price, Id"},
      {"SortStatusThenKey", kOrders, {}, {{0, 2, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Orders ORDER BY Status COLLATE NOCASE, Id"},
      {"SortStatusDownThenKey", kOrders, {}, {{0, 2, true}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Orders ORDER BY Status COLLATE NOCASE DESC, Id"},
      {"SortNullableDayThenKeyDown", kOrders, [](C c) { return c(0, 0).MakeLess(Number(800)); },
       {{0, 3, false}, {0, 0, true}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Orders WHERE Id < 800 ORDER BY Day NULLS FIRST, Id DESC"},
      {"SortNameThenKey", kCustomers, {}, {{0, 2, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Customer ORDER BY Name COLLATE NOCASE, Id"},
      {"SortCategoryDownPriceKey", kProducts, {}, {{0, 2, true}, {0, 1, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT Id FROM Product ORDER BY Category COLLATE NOCASE DESC, Price, Id"},
      {"DistinctStatus", kOrders, {}, {{0, 2, false}}, -1, {0, 0}, kCountOnly,
       "SELECT Status FROM Orders GROUP BY Status COLLATE NOCASE"},
      {"DistinctCustomer", kOrders, {}, {{0, 1, false}}, -1, {0, 1}, kSequence,
       "SELECT Customer FROM Orders GROUP BY Customer ORDER BY Customer NULLS FIRST"},
      {"DistinctCategory", kProducts, {}, {{0, 2, false}}, -1, {0, 0}, kCountOnly,
       "SELECT Category FROM Product GROUP BY Category COLLATE NOCASE"},
      {"JoinParentFilter", kOrderCustomer, [](C c) { return c(1, 1).MakeEqual(Number(3)); }, {}, -1, {0, 0}, kSum,
       "SELECT O.Id FROM Orders O JOIN Customer C ON O.Customer = C.Id WHERE C.Region = 3"},
      {"JoinOuter", kOrderCustomer, {}, {}, -1, {1, 1}, kSum,
       "SELECT C.Region FROM Orders O LEFT JOIN Customer C ON O.Customer = C.Id"},
      {"JoinBothSides", kOrderCustomer,
       [](C c) { return c(1, 1).MakeGreaterOrEqual(Number(8)).MakeAnd(c(0, 2).MakeEqual(Word("void"))); }, {}, -1,
       {0, 0}, kSum,
       "SELECT O.Id FROM Orders O JOIN Customer C ON O.Customer = C.Id WHERE C.Region >= 8 AND O.Status = 'void'"},
      {"JoinSortedOnTheParent", kOrderCustomer, [](C c) { return c(0, 0).MakeLess(Number(800)); },
       {{1, 2, false}, {1, 0, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT O.Id FROM Orders O LEFT JOIN Customer C ON O.Customer = C.Id WHERE O.Id < 800 "
       "ORDER BY C.Name COLLATE NOCASE NULLS FIRST, C.Id NULLS FIRST, O.Id"},
      {"LineOrderParentFilter", kLineOrder, [](C c) { return c(1, 3).MakeGreaterOrEqual(Number(300)); }, {}, -1,
       {0, 0}, kSum, "SELECT L.Id FROM Line L JOIN Orders O ON L.OrderId = O.Id WHERE O.Day >= 300"},
      {"LineProductOuterChildFilter", kLineProduct, [](C c) { return c(0, 3).MakeGreater(Number(6)); }, {}, -1,
       {1, 1}, kSum, "SELECT P.Price FROM Line L LEFT JOIN Product P ON L.Product = P.Id WHERE L.Qty > 6"},
      {"ThreeTablesOuter", kLineOrderCustomer,
       [](C c) { return c(2, 1).MakeLess(Number(2)).MakeAnd(c(0, 3).MakeGreaterOrEqual(Number(8))); }, {}, -1,
       {0, 0}, kSum,
       "SELECT L.Id FROM Line L LEFT JOIN Orders O ON L.OrderId = O.Id LEFT JOIN Customer C ON O.Customer = C.Id "
       "WHERE (C.Region < 2 OR C.Region IS NULL) AND L.Qty >= 8"},
      {"FourTablesMixed", kFour,
       [](C c) { return c(3, 1).MakeLess(Number(400)).MakeAnd(c(2, 1).MakeGreaterOrEqual(Number(9))); }, {}, -1,
       {0, 0}, kSum,
       "SELECT L.Id FROM Line L JOIN Orders O ON L.OrderId = O.Id JOIN Customer C ON O.Customer = C.Id "
       "LEFT JOIN Product P ON L.Product = P.Id WHERE (P.Price < 400 OR P.Price IS NULL) AND C.Region >= 9"},
      {"FourTablesSorted", kFour, [](C c) { return c(0, 0).MakeLess(Number(600)); },
       {{3, 2, false}, {3, 0, false}, {0, 0, false}}, -1, {0, 0}, kSequence,
       "SELECT L.Id FROM Line L LEFT JOIN Orders O ON L.OrderId = O.Id LEFT JOIN Customer C ON O.Customer = C.Id "
       "LEFT JOIN Product P ON L.Product = P.Id WHERE L.Id < 600 "
       "ORDER BY P.Category COLLATE NOCASE NULLS FIRST, P.Id NULLS FIRST, L.Id"},
      {"GroupStatus", kOrders, {}, {}, 2, {-1, 1}, kSequence,
       "SELECT COUNT(*), SUM(Id) FROM Orders GROUP BY Status COLLATE NOCASE ORDER BY Status COLLATE NOCASE"},
      {"GroupStatusFiltered", kOrders, [](C c) { return c(0, 3).MakeLess(Number(100)); }, {}, 2, {-1, 1}, kSequence,
       "SELECT COUNT(*), SUM(Id) FROM Orders WHERE Day < 100 OR Day IS NULL GROUP BY Status COLLATE NOCASE "
       "ORDER BY Status COLLATE NOCASE"},
      {"GroupStatusOverJoin", kOrderCustomer, [](C c) { return c(1, 1).MakeLess(Number(5)); }, {}, 2, {-1, 1},
       kSequence,
       "SELECT COUNT(*), SUM(O.Id) FROM Orders O LEFT JOIN Customer C ON O.Customer = C.Id "
       "WHERE C.Region < 5 OR C.Region IS NULL GROUP BY O.Status COLLATE NOCASE ORDER BY O.Status COLLATE NOCASE"},
      {"GroupCustomerOverJoin", kOrderCustomer, [](C c) { return c(1, 1).MakeGreaterOrEqual(Number(5)); }, {}, 1,
       {-1, 1}, kSequence,
       "SELECT COUNT(*), SUM(O.Id) FROM Orders O JOIN Customer C ON O.Customer = C.Id WHERE C.Region >= 5 "
       "GROUP BY O.Customer ORDER BY O.Customer"},
      {"GroupProductOverJoin", kLineProduct, [](C c) { return c(1, 1).MakeGreaterOrEqual(Number(1000)); }, {}, 2,
       {-1, 1}, kSequence,
       "SELECT COUNT(*), SUM(L.Id) FROM Line L JOIN Product P ON L.Product = P.Id WHERE P.Price >= 1000 "
       "GROUP BY L.Product ORDER BY L.Product"},
  };
  return queries;
}

//! The shop and the queries' row groups, conditions, orders and groupings, made once.
struct Suite {
  struct Prepared {
    const QueryDef* def;
    XiDbTableImp* table;
    XiDbRowGroup group;
    XiExpr condition;
    std::vector<XiExpr> variants; //!< the condition with its numbers moved by 1, 2, ...
    XiDbSortOrder order;
    XiDbSortOrder groups;
    XiDbAggregateList aggregates;
  };

  static constexpr int32_t kVariants = 64;

  Suite() {
    for (const QueryDef& def : Queries())
      prepared.push_back(Prepare(def));
  }

  static TableIndex MainTable(Shape shape) {
    if (shape == kCustomers)
      return kCustomer;
    if (shape == kProducts)
      return kProduct;
    return shape == kOrders || shape == kOrderCustomer ? kOrder : kLine;
  }

  XiDbRowGroup Group(Shape shape) {
    XiDbRowGroup group(new XiDbRowGroupImp(*shop.tables[MainTable(shape)]));
    const auto join = [&group](const char* name, int32_t master, const XiDbForeignKey& key) {
      (void)group->AddAccessRow(
          XiDbAccessRow(new XiDbForeignKeyAccessRowImp(name, group->AccessRowAt(master), key)), XiError());
    };
    if (shape == kOrderCustomer)
      join("Buyer", 0, shop.buyer);
    if (shape == kLineOrder || shape == kLineOrderCustomer || shape == kFour)
      join("Order", 0, shop.order);
    if (shape == kLineProduct)
      join("Item", 0, shop.item);
    if (shape == kLineOrderCustomer || shape == kFour)
      join("Buyer", 1, shop.buyer);
    if (shape == kFour)
      join("Item", 0, shop.item);
    return group;
  }

  static XiDbSortOrder Order(const std::vector<std::tuple<int32_t, int32_t, bool>>& columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [row, column, descending] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, descending)));
    return order;
  }

  Prepared Prepare(const QueryDef& def) {
    Prepared query{&def,          shop.tables[MainTable(def.shape)].Get(), Group(def.shape), XiExpr(), {},
                   XiDbSortOrder(), XiDbSortOrder(),                         XiDbAggregateList()};
    const XiDbRowGroup& group = query.group;
    const auto column = [&group](int32_t row, int32_t index) {
      return group->AccessRowAt(row)->GetRow()->GetColumn(index).MakeVariableExpression();
    };
    if (def.condition) {
      query.condition = def.condition(column);
      for (g_numberShift = 1; g_numberShift <= kVariants; ++g_numberShift)
        query.variants.push_back(def.condition(column));
      g_numberShift = 0;
    }
    if (!def.order.empty())
      query.order = Order(def.order);
    if (def.groupColumn >= 0) {
      query.groups = Order({{0, def.groupColumn, false}});
      query.groups->ColumnAt(0)->SetName("Group");
      query.aggregates = XiDbAggregateList(new XiDbAggregateListImp());
      query.aggregates->Add(
          XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
      query.aggregates->Add(
          XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, column(0, 0), column(0, 0), false)));
    }
    return query;
  }

  Shop shop;
  std::vector<Prepared> prepared;
};

std::unique_ptr<Suite>& SuitePointer() {
  static std::unique_ptr<Suite> suite;
  return suite;
}

Suite& Shared() {
  if (!SuitePointer())
    SuitePointer() = std::make_unique<Suite>();
  return *SuitePointer();
}

//! A side's answer: records and the check over one column.
struct Answer {
  int64_t records = 0;
  uint64_t check = 0; //!< wraps: a hash, not a figure
  bool operator==(const Answer&) const = default;
};

void Take(Answer& answer, Check kind, int64_t value) {
  ++answer.records;
  if (kind == kSum)
    answer.check += static_cast<uint64_t>(value);
  if (kind == kSequence)
    answer.check = answer.check * 1000003u + static_cast<uint64_t>(value);
}

int64_t LongOf(const XiValue& value) { return !value || value->IsNull() ? 0 : value.AsLong(); }

Answer RunRange(const Suite::Prepared& query) {
  XiDbRangeArgumentsImp arguments(query.condition, query.group);
  arguments.SetSortOrder(query.order);
  if (query.groups)
    arguments.SetGrouping(query.groups, query.aggregates);
  const XiDbRange range = query.table->MakeRange(arguments);
  Answer answer;
  if (!range)
    return {-1, 0};
  const auto [row, column] = query.def->check;
  const XiDbRow result = row < 0 ? range->GetResultRow() : query.group->GetMainRow();
  if (!result)
    return {-1, 0};
  XiDbRowImp& checked = row < 0 ? *result : *query.group->AccessRowAt(row)->GetRow();
  for (bool found = range->First(*result); found; found = range->Next(*result))
    Take(answer, query.def->kind, LongOf(checked.ColumnAt(column)->GetValue()));
  return answer;
}

Answer RunSqlite(sqlite3* db, const QueryDef& def) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, def.sql, -1, &statement, nullptr) != SQLITE_OK)
    return {-1, 0};
  Answer answer;
  while (sqlite3_step(statement) == SQLITE_ROW)
    Take(answer, def.kind, sqlite3_column_int64(statement, 0));
  (void)sqlite3_finalize(statement);
  return answer;
}

//! Every query on both sides, twice (the second time over the kept conditions and
//! orders); a line for each that differs. True when every answer agrees.
bool AnswersAgree() {
  Suite& suite = Shared();
  if (!suite.shop.ready) {
    std::fprintf(stderr, "querysuite: the shop could not be written to both sides\n");
    return false;
  }
  bool agree = true;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Suite::Prepared& query : suite.prepared) {
      const Answer range = RunRange(query);
      const Answer sqlite = RunSqlite(suite.shop.sqlite, *query.def);
      if (range == sqlite && sqlite.records > 0)
        continue;
      std::fprintf(stderr,
                   "querysuite: WRONG ANSWER %s (pass %d): file database %lld records (check %llu), SQLite %lld "
                   "records (check %llu)\n",
                   query.def->name, pass + 1, static_cast<long long>(range.records),
                   static_cast<unsigned long long>(range.check), static_cast<long long>(sqlite.records),
                   static_cast<unsigned long long>(sqlite.check));
      agree = false;
    }
  }
  return agree;
}

//! The suite once both sides have answered every query alike, else null: the benchmark
//! is skipped with the reason and the program fails.
Suite* Checked(benchmark::State& state) {
  static const bool agree = AnswersAgree();
  if (agree)
    return &Shared();
  benchprogram::Fail();
  state.SkipWithError("the two sides answer differently");
  return nullptr;
}

void FileDb(benchmark::State& state, size_t index) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  const Suite::Prepared& query = suite->prepared[index];
  Answer answer;
  for (auto _ : state) {
    answer = RunRange(query);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["rows"] = static_cast<double>(answer.records);
}

void Sqlite(benchmark::State& state, size_t index) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  const QueryDef& def = *suite->prepared[index].def;
  Answer answer;
  for (auto _ : state) {
    answer = RunSqlite(suite->shop.sqlite, def);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["rows"] = static_cast<double>(answer.records);
}

//! Opens the query's range again and again; without keep the search the last open kept is dropped first.
//! With variants each open after the first asks the next variant of the condition, other numbers in its places.
void OpenRanges(benchmark::State& state, size_t index, bool keep, bool variants = false) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  const Suite::Prepared& query = suite->prepared[index];
  size_t opened = 0;
  if (variants)
    suite->shop.database->GetPlanCache().Clear();
  for (auto _ : state) {
    if (!keep)
      suite->shop.database->GetPlanCache().Clear();
    const XiExpr& condition =
        variants && opened > 0 && !query.variants.empty() ? query.variants[(opened - 1) % query.variants.size()]
                                                          : query.condition;
    ++opened;
    XiDbRangeArgumentsImp arguments(condition, query.group);
    arguments.SetSortOrder(query.order);
    if (query.groups)
      arguments.SetGrouping(query.groups, query.aggregates);
    const XiDbRange range = query.table->MakeRange(arguments);
    benchmark::DoNotOptimize(range.Get());
  }
}

void PlanFileDb(benchmark::State& state, size_t index) { OpenRanges(state, index, false); }
void PlanFileDbKept(benchmark::State& state, size_t index) { OpenRanges(state, index, true); }
void PlanFileDbNewConstants(benchmark::State& state, size_t index) { OpenRanges(state, index, true, true); }

void PlanSqlite(benchmark::State& state, size_t index) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  const QueryDef& def = *suite->prepared[index].def;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(suite->shop.sqlite, def.sql, -1, &statement, nullptr);
    benchmark::DoNotOptimize(statement);
    (void)sqlite3_finalize(statement);
  }
}

void SuiteFileDb(benchmark::State& state) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  for (auto _ : state) {
    for (const Suite::Prepared& query : suite->prepared) {
      Answer answer = RunRange(query);
      benchmark::DoNotOptimize(answer);
    }
  }
}

void SuiteSqlite(benchmark::State& state) {
  Suite* suite = Checked(state);
  if (!suite)
    return;
  for (auto _ : state) {
    for (const Suite::Prepared& query : suite->prepared) {
      Answer answer = RunSqlite(suite->shop.sqlite, *query.def);
      benchmark::DoNotOptimize(answer);
    }
  }
}

void Register() {
  const std::vector<QueryDef>& queries = Queries();
  for (size_t index = 0; index < queries.size(); ++index) {
    benchmark::RegisterBenchmark((std::string("FileDb/") + queries[index].name).c_str(), FileDb, index)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Sqlite/") + queries[index].name).c_str(), Sqlite, index)
        ->Unit(benchmark::kMicrosecond);
  }
  for (size_t index = 0; index < queries.size(); ++index) {
    benchmark::RegisterBenchmark((std::string("Plan/FileDb/") + queries[index].name).c_str(), PlanFileDb, index)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Plan/FileDbKept/") + queries[index].name).c_str(), PlanFileDbKept,
                                 index)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Plan/FileDbNewConstants/") + queries[index].name).c_str(),
                                 PlanFileDbNewConstants, index)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Plan/Sqlite/") + queries[index].name).c_str(), PlanSqlite, index)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Suite/FileDb", SuiteFileDb)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Suite/Sqlite", SuiteSqlite)->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool kRegistered = (Register(), true);

// The databases close before the static table of open stores goes away.
[[maybe_unused]] const bool kSuiteClosesAtEnd = benchprogram::AtEnd([] { SuitePointer().reset(); });

} // namespace
