// Takes its input as the text of a report column, as a report file gives it:
// the column parses it into tokens (or places its error inside the text),
// its old pictures are upgraded, and the text is cut into pieces of a few
// widths; every cut takes at least one character or ends the text.
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const XiString text(bytes.c_str());
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLine line;
  report->LineGroup().InsertDetailAfter(line, report->LineGroup().LineAt(0), XiRwReportDetailImp::kBody);
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  detail.SetProperty(0, XiValue::InitFromString(text));
  XiRwReportColumnImp& column = *detail.GetColumnAt(0);
  if (!column.Prepare(XiRwReportConsumer())) {
    if (column.GetErrorText().IsEmpty() || column.GetErrorPosition() < 0 ||
        column.GetErrorPosition() > text.GetLength())
      std::abort();
  } else {
    (void)column.MakeOutputColumn()->GetText();
  }
  column.Reset();
  (void)XiRwReportColumnImp::UpgradePicture(text);
  for (const int32_t width : {0, 1, 7, 80}) {
    XiString rest = text;
    while (!rest.IsEmpty()) {
      const int32_t before = rest.GetLength();
      (void)NextPieceByCharacters(rest, width);
      if (rest.GetLength() >= before)
        std::abort();
    }
  }
  return 0;
}
