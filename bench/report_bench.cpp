// Report expressions and the binary line list.
//
// Evaluation: `a * 2 + b > 10` over two LongInt columns of a row whose values
// change every iteration, a million evaluations each: as a report expression
// tree (column leaves, operator nodes), as the script expression layer's tree
// over the same columns' variables (the same evaluation a query filter gets),
// and as a hand-written loop of the same arithmetic.
//
// Line list: a report of 10,000 lines (query-open, section-open, detail lines
// with three columns, page breaks and close lines in turn) written to and read
// from the binary form in memory, against a plain copy of the same bytes.
//
// Run: a report of one query block over a view of 100,000 records with one
// detail line of one column, run whole (RunAll) into the null consumer,
// against a bare First/Next loop over the same view.
//
// Master and detail: query-open lines over 1,000 orders and, inside, over
// their 100,000 lines (100 each) filtered by the order's id, so that every
// outer record refreshes the inner view; against one query-open line over the
// same 100,000 lines (a flat scan), both run whole into the null consumer.
#include "ReportBenchSupport.h"
#include "core/XiVariable.h"
#include "database/model/XiDbColumn.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwExprAggregate.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t kEvaluations = 1000000;
constexpr int32_t kLines = 10000;

//! The row's two columns and the value of `a` for each iteration.
struct Row {
  XiVariable a{new XiVariableImp("a", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiVariable b{new XiVariableImp("b", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))};
  XiDbColumn columnA{new XiDbColumnImp(a)};
  XiDbColumn columnB{new XiDbColumnImp(b)};

  Row() {
    InstallExprNodeMakers();
    Set(0);
  }
  void Set(int32_t step) {
    const int32_t left = step & 15;
    const int32_t right = 3 - (step & 7);
    (void)a->GetValue()->SetFromTyped(XiTypeCode::LongInt, &left);
    (void)b->GetValue()->SetFromTyped(XiTypeCode::LongInt, &right);
  }
};

XiRwExpr ReportTree(const Row& row) {
  XiRwExpr a, b, two, ten, product, sum, result;
  XiRwExpr::MakeColumn(a, row.columnA, XiString("Rows"), 0);
  XiRwExpr::MakeColumn(b, row.columnB, XiString("Rows"), 4);
  XiRwExpr::MakeConstant(two, int32_t(2), 2);
  XiRwExpr::MakeConstant(ten, int32_t(10), 6);
  XiRwExpr::MakeBinary(product, a, kRwMultiply, two, 1);
  XiRwExpr::MakeBinary(sum, product, kRwAdd, b, 3);
  return XiRwExpr::MakeBinary(result, sum, kRwGreater, ten, 5);
}

void BM_ReportExpressionEvaluate(benchmark::State& state) {
  Row row;
  const XiRwExpr tree = ReportTree(row);
  int64_t matches = 0;
  int32_t step = 0;
  for (auto _ : state) {
    row.Set(step++);
    XiValue value;
    matches += tree->Evaluate(value, 1).AsBool();
  }
  benchmark::DoNotOptimize(matches);
}
BENCHMARK(BM_ReportExpressionEvaluate)->Iterations(kEvaluations);

void BM_ScriptExpressionEvaluate(benchmark::State& state) {
  Row row;
  XiRwExpr report = ReportTree(row);
  XiExpr tree;
  report->ToXiExpr(tree, XiString("Rows"));
  const XiExprContext context(new XiExprContextImp(1));
  int64_t matches = 0;
  int32_t step = 0;
  for (auto _ : state) {
    row.Set(step++);
    matches += tree->Evaluate(*context).AsBool();
  }
  benchmark::DoNotOptimize(matches);
}
BENCHMARK(BM_ScriptExpressionEvaluate)->Iterations(kEvaluations);

void BM_HandLoopEvaluate(benchmark::State& state) {
  int64_t matches = 0;
  int32_t step = 0;
  for (auto _ : state) {
    int32_t a = step & 15;
    int32_t b = 3 - (step & 7);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    matches += a * 2 + b > 10;
    ++step;
  }
  benchmark::DoNotOptimize(matches);
}
BENCHMARK(BM_HandLoopEvaluate)->Iterations(kEvaluations);

//! A report of kLines lines in a repeating pattern.
XiRwReport BigReport() {
  XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line = *group.LineSlotAt(0);
  for (int32_t index = 0; group.Count() - 2 < kLines; ++index) {
    switch (index % 5) {
    case 0:
      group.InsertQueryOpenAfter(line, line);
      static_cast<XiRwReportQueryOpenImp&>(*line).SetTableName(XiString("Orders"));
      static_cast<XiRwReportQueryOpenImp&>(*line).SetFilterString(XiString("Orders.Total > 100"));
      break;
    case 1: group.InsertSectionOpenAfter(line, line); break;
    case 2: {
      group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
      auto& detail = static_cast<XiRwReportDetailImp&>(*line);
      for (const char* text : {"{Orders.Date}", "{Orders.Customer}", "{Orders.Total,#,##0.00}"})
        detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(text), 200, 0)));
      break;
    }
    case 3: group.InsertPageBreakAfter(line, line); break;
    default: group.InsertQueryCloseAfter(line, line); break;
    }
  }
  return report;
}

std::string Written(const XiRwReport& report) {
  std::ostringstream out;
  (void)report->LineGroup().WriteBinary(out);
  return out.str();
}

void BM_LineListWrite(benchmark::State& state) {
  const XiRwReport report = BigReport();
  for (auto _ : state) {
    std::ostringstream out;
    benchmark::DoNotOptimize(report->LineGroup().WriteBinary(out));
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(Written(report).size()));
}
BENCHMARK(BM_LineListWrite);

void BM_LineListRead(benchmark::State& state) {
  const std::string bytes = Written(BigReport());
  for (auto _ : state) {
    const XiRwReport report(new XiRwReportImp());
    std::istringstream in(bytes);
    benchmark::DoNotOptimize(report->LineGroup().ReadBinary(in));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_LineListRead);

void BM_LineListPlainCopy(benchmark::State& state) {
  const std::string bytes = Written(BigReport());
  std::vector<char> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_LineListPlainCopy);

constexpr int32_t kRunRecords = 100000;

XiHandle<dbviewtest::CountingTable>& RunTable() {
  static XiHandle<dbviewtest::CountingTable> table = viewbench::MakeOrders(kRunRecords, 1);
  return table;
}

void BM_RunAllIntoNullConsumer(benchmark::State& state) {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  group.InsertAt(XiRwReportLine(new reportbench::ViewBlockLine(&group, RunTable)), 1);
  XiRwReportLine line = group.LineAt(1);
  group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  static_cast<XiRwReportDetailImp&>(*line).AppendColumn(
      XiRwReportColumn(new XiRwReportColumnImp(XiString("Order"), 200, 0)));
  group.InsertQueryCloseAfter(line, line);
  (void)RunTable();
  for (auto _ : state) {
    const XiRwReportNull consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    report->RunAll(XiRwReportConsumer(consumer.Get()));
  }
  state.SetItemsProcessed(state.iterations() * kRunRecords);
}
BENCHMARK(BM_RunAllIntoNullConsumer)->Unit(benchmark::kMillisecond);

void BM_BareFirstNextLoop(benchmark::State& state) {
  (void)RunTable();
  for (auto _ : state) {
    const XiDbView view(new XiDbViewImp(*RunTable()));
    XiDbRowGroup record;
    int32_t records = 0;
    for (bool found = view->First(record); found; found = view->Next(record, record))
      ++records;
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * kRunRecords);
}
BENCHMARK(BM_BareFirstNextLoop)->Unit(benchmark::kMillisecond);

//! The record query over the same view, a Total and an Average of its first
//! column accumulated and IsLast (what Last() asks) on every row, into a null
//! consumer: against BM_BareFirstNextLoop.
void BM_QueryTotalAverageLast(benchmark::State& state) {
  const XiRwReport report(new XiRwReportImp());
  (void)RunTable();
  for (auto _ : state) {
    const XiRwReportNull consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    const XiRwReportConsumer run(consumer.Get());
    const XiDbView view(new XiDbViewImp(*RunTable()));
    (void)view->Bind(XiResVariableContext(new XiResVariableContextImp()));
    const XiRwQuery query(
        new XiRwQueryFilterImp(report.Get(), XiExpr(), view, view->GetRowGroup(), XiString("Orders"), false, nullptr));
    XiRwExpr column;
    XiRwExpr::MakeColumn(column, view->GetMainRow()->GetColumn(0), XiString("Orders"), 0);
    XiRwExpr total;
    XiRwExpr average;
    XiRwExpr::MakeUnary(total, column, kRwTotal, 0);
    XiRwExpr::MakeUnary(average, column, kRwAverage, 0);
    total->Reset();
    average->Reset();
    int32_t lastRows = 0;
    while (query->Fetch(run)) {
      total->Accumulate();
      average->Accumulate();
      lastRows += query->IsLast(run) ? 1 : 0;
    }
    XiValue value;
    benchmark::DoNotOptimize(average->Evaluate(value, 1).AsDouble() + lastRows);
  }
  state.SetItemsProcessed(state.iterations() * kRunRecords);
}
BENCHMARK(BM_QueryTotalAverageLast)->Unit(benchmark::kMillisecond);

constexpr int32_t kOrders = 1000;
constexpr int32_t kLinesPerOrder = 100;

//! A database of the orders and their lines, the default of the installed environment.
class SalesEnvironment : public XiRwReportEnvironment {
public:
  SalesEnvironment() {
    orders_ = Table("Orders", {"Id"}, 1);
    lines_ = Table("Lines", {"OrderId", "Id"}, 2);
    for (int32_t order = 0; order < kOrders; ++order) {
      orders_->records.push_back({order});
      for (int32_t line = 0; line < kLinesPerOrder; ++line)
        lines_->records.push_back({order, order * kLinesPerOrder + line});
    }
    (void)SetReportEnvironment(this);
  }
  XiResVariableContext GetContext(bool) override { return context_; }
  int32_t GetDatabaseCount(bool) override { return 1; }
  XiDbDatabase GetDatabase(bool, int32_t) override { return database_; }
  XiDbDatabase GetDefaultDatabase(bool) override { return database_; }
  XiString GetSearchPath(bool) override { return XiString(); }

private:
  XiHandle<dbviewtest::CountingTable> Table(const char* name, std::vector<const char*> fields, int32_t keyFields) {
    XiHandle<dbviewtest::CountingTable> table(new dbviewtest::CountingTable(name, fields, keyFields, database_.Get()));
    if (table->GetIndexCount() == 0)
      (void)table->AddIndex(XiDbIndexImp::MakeFromKey(*table->GetPrimaryKey()));
    (void)database_->AddTable(XiDbTable(table.Get()));
    return table;
  }

  XiDbDatabase database_{new XiDbDatabaseImp()};
  XiResVariableContext context_{new XiResVariableContextImp()};
  XiHandle<dbviewtest::CountingTable> orders_;
  XiHandle<dbviewtest::CountingTable> lines_;
};

SalesEnvironment& Sales() {
  static SalesEnvironment environment;
  return environment;
}

//! A query-open line over the table after the line, with the filter.
XiRwReportLine AddQuery(XiRwReportLineGroupImp& group, const XiRwReportLine& after, const char* table,
                        const char* filter) {
  XiRwReportLine line;
  group.InsertQueryOpenAfter(line, after);
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
  query.SetTableName(XiString(table));
  query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
  query.SetQueryName(XiString(table));
  query.SetFilterString(XiString(filter));
  return line;
}

XiRwReportLine AddLineDetail(XiRwReportLineGroupImp& group, const XiRwReportLine& after) {
  XiRwReportLine line;
  group.InsertDetailAfter(line, after, XiRwReportDetailImp::kBody);
  static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText("{Lines.Id,ZZZZZ9}"));
  return line;
}

void RunIntoNull(benchmark::State& state, const XiRwReport& report) {
  for (auto _ : state) {
    const XiRwReportNull consumer = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    if (!consumer->IsRunStarted()) {
      state.SkipWithError("the report does not start");
      return;
    }
    report->RunAll(XiRwReportConsumer(consumer.Get()));
  }
  state.SetItemsProcessed(state.iterations() * kOrders * kLinesPerOrder);
}

void BM_MasterDetailRefreshesTheInnerView(benchmark::State& state) {
  (void)Sales();
  InstallExprNodeMakers();
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line = AddQuery(group, group.LineAt(0), "Orders", "");
  line = AddQuery(group, line, "Lines", "Lines.OrderId = Orders.Id");
  line = AddLineDetail(group, line);
  group.InsertQueryCloseAfter(line, line);
  group.InsertQueryCloseAfter(line, line);
  RunIntoNull(state, report);
}
BENCHMARK(BM_MasterDetailRefreshesTheInnerView)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FlatScanOfTheSameLines(benchmark::State& state) {
  (void)Sales();
  InstallExprNodeMakers();
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line = AddQuery(group, group.LineAt(0), "Lines", "");
  line = AddLineDetail(group, line);
  group.InsertQueryCloseAfter(line, line);
  RunIntoNull(state, report);
}
BENCHMARK(BM_FlatScanOfTheSameLines)->Unit(benchmark::kMillisecond);

} // namespace
