// Renaming a query throughout the designer's report.
//
//   BM_RenameQuery  a report of 5,000 lines (500 query blocks of a query-open
//                   line with a filter, eight detail lines of three columns
//                   and a close line); each iteration renames the first query
//                   (inv to sales, then back) in its line and in every whole
//                   reference of the columns, filters and required children
//                   (rwrename::RenameQuery); counter: texts
//   BM_PlainScan    the baseline: the same texts read from the same lines and
//                   searched once each for the name (std::string::find)
//
// Figures mean something only in a build without sanitizers.
#include "qtreports/RWQueryRename.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kBlocks = 500;
constexpr int kBlockDetails = 8;
constexpr int kColumns = 3;

XiRwReport RenameReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  for (int block = 0; block < kBlocks; ++block) {
    XiRwReportLine query;
    group.InsertQueryOpenAfter(query, group.LineAt(group.Count() - 2));
    auto& open = static_cast<XiRwReportQueryOpenImp&>(*query);
    open.SetQueryName(XiString(block == 0 ? "inv" : ("q" + std::to_string(block)).c_str()));
    open.SetProperty(XiRwReportQueryOpenImp::kFilterString, XiValue::InitFromText("inv.Total > invoice.Id"));
    XiRwReportLine line = query;
    for (int at = 0; at < kBlockDetails; ++at) {
      group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
      auto& detail = static_cast<XiRwReportDetailImp&>(*line);
      for (int column = 1; column < kColumns; ++column)
        detail.AddColumn(true, column - 1);
      for (int column = 0; column < kColumns; ++column)
        detail.SetProperty(column, XiValue::InitFromText("Amount {inv.Amount,9999.99} of {invoice.Total}"));
    }
    group.InsertQueryCloseAfter(line, line);
  }
  return report;
}

void BM_RenameQuery(benchmark::State& state) {
  const XiRwReport report = RenameReport();
  bool forth = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        rwrename::RenameQuery(report->LineGroup(), forth ? "inv" : "sales", forth ? "sales" : "inv"));
    forth = !forth;
  }
  state.counters["lines"] = report->LineGroup().Count();
}
BENCHMARK(BM_RenameQuery)->Unit(benchmark::kMillisecond);

void BM_PlainScan(benchmark::State& state) {
  const XiRwReport report = RenameReport();
  const XiRwReportLineGroupImp& group = report->LineGroup();
  for (auto _ : state) {
    size_t found = 0;
    for (int32_t at = 0; at < group.Count(); ++at) {
      const XiRwReportLine& line = group.LineAt(at);
      const XiRwLineKind kind = XiRwLineKindOf(line);
      const int32_t texts = kind == XiRwLineKind::Detail ? static_cast<XiRwReportDetailImp&>(*line).GetColumnCount()
                            : kind == XiRwLineKind::QueryOpen ? 1
                                                              : 0;
      for (int32_t text = 0; text < texts; ++text) {
        const int32_t property = kind == XiRwLineKind::Detail ? text : XiRwReportQueryOpenImp::kFilterString;
        const std::string value(line->GetProperty(property).AsString().GetText());
        found += value.find("inv") != std::string::npos ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["lines"] = group.Count();
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

} // namespace
