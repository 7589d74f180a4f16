// Takes its input as the text of a report expression (a filter, condition or
// field formula as a report file gives it) and parses it for each line of a
// report holding a query-open line, its close line and a detail line: in
// filter mode on the query-open line, plainly elsewhere. Every text gives a
// node; an error node stands at a position inside the text (or just past it),
// and a tree that parses clones and freezes.
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "script/expr/XiExprStartup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

XiRwReport MakeReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  const XiRwReportLine open(new XiRwReportQueryOpenImp(&group));
  group.InsertAt(open, 1);
  static_cast<XiRwReportQueryOpenImp&>(*open).SetQueryName(XiString("Q"));
  XiRwReportLine line;
  group.InsertDetailAfter(line, group.LineAt(1), XiRwReportDetailImp::kBody);
  group.InsertQueryCloseAfter(line, group.LineAt(2));
  return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (InstallExprNodeMakers(), true);
  (void)installed;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const XiString text(bytes.c_str());
  const XiRwReport report = MakeReport();
  for (uint16_t line = 0; line < report->LineGroup().Count(); ++line) {
    const XiRwExpr node = XiRwExpr::Parse(text, report.Get(), XiRwReportConsumer(), line);
    if (!node)
      std::abort();
    if (node->IsKindOf(XiRwExprErrorImp::StaticClassId())) {
      XiString message;
      if (node->GetErrorText(message).IsEmpty() || node->GetPosition() > text.GetLength())
        std::abort();
      continue;
    }
    const XiRwExpr copy(node->Clone());
    XiRwExpr frozen;
    (void)copy->Freeze(frozen);
  }
  return 0;
}
