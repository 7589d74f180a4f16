// What the report benchmarks share: a block-opening line whose query walks a
// new view of a benchmark table from its first record on, an output level per
// record, and a report of five text columns over it.
#pragma once

#include "bench/ViewBenchSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "script/expr/XiExprStartup.h"

namespace reportbench {

using TableSource = XiHandle<dbviewtest::CountingTable>& (*)();

//! The block's query: the view's records from the first on, an output level.
class ViewQuery : public XiRwQueryImp {
  XI_CHAINED_IDENTITY(ViewQuery, XiRwQueryImp)
public:
  ViewQuery(XiRwReportLineImp* owner, const XiDbView& view) : XiRwQueryImp(owner), view_(view) {}
  bool Fetch(const XiRwReportConsumer&) override {
    found_ = started_ ? view_->Next(record_, record_) : view_->First(record_);
    started_ = true;
    return found_;
  }
  bool IsNested() const override { return true; }

private:
  XiDbView view_;
  XiDbRowGroup record_;
  bool started_ = false;
  bool found_ = false;
};

//! A block-opening line over a new view of the table at each execution.
class ViewBlockLine : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(ViewBlockLine, XiRwReportLineImp)
public:
  ViewBlockLine(XiRwReportLineGroupImp* owner, TableSource table)
      : XiRwReportLineImp(owner, kQueryOpen), table_(table) {}
  //! Names its block for the close line, as query-open lines do.
  bool Prepare(const XiRwReportConsumer&, const XiResVariableContext&) override {
    GetOwner()->GetOpenNames().Append(XiString("Orders"));
    return true;
  }
  bool Execute(const XiRwReportConsumer& consumer) override {
    if (!XiRwReportLineImp::Execute(consumer))
      return false;
    GetReport()->OpenBlock(XiRwQuery(new ViewQuery(this, XiDbView(new XiDbViewImp(*table_())))), consumer);
    return true;
  }
  XiString GetCaption() const override { return XiString("Orders"); }
  XiRwReportLine Clone() const override { return XiRwReportLine(new ViewBlockLine(GetOwner(), table_)); }
  bool ReadBinary(std::istream&) override { return true; }
  bool WriteBinary(std::ostream&) const override { return true; }
  bool WriteText(XiResElementWriter&) const override { return true; }

private:
  TableSource table_;
};

//! The texts of the five columns each record of the five-column report prints.
inline constexpr int32_t kFiveColumns = 5;
inline const char* const kFiveCells[kFiveColumns] = {"Order", "Customer name", "12.50", "2024-01-31", "Shipped"};

//! A report that opens a block over the table and prints, for each record, a detail line of the five
//! texts in columns of `cellWidth` hundredths of an inch.
inline XiRwReport FiveColumnReport(TableSource table, uint16_t cellWidth) {
  InstallExprNodeMakers();
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  group.InsertAt(XiRwReportLine(new ViewBlockLine(&group, table)), 1);
  XiRwReportLine line = group.LineAt(1);
  group.InsertDetailAfter(line, line, XiRwReportDetailImp::kBody);
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  detail.SetProperty(0, XiValue::InitFromText(kFiveCells[0]));
  detail.GetColumnAt(0)->SetWidth(cellWidth);
  for (int32_t c = 1; c < kFiveColumns; ++c)
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(kFiveCells[c]), cellWidth, 0)));
  group.InsertQueryCloseAfter(line, line);
  return report;
}

} // namespace reportbench
