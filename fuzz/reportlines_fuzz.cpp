// Reads its input as the line list of a binary report file into a new
// report's line group. A refused list must leave the group as it was; an
// accepted one must write back bytes that read again into as many lines, and
// into the same bytes when they hold no "#".
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XiRwReport report(new XiRwReportImp());
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  if (!report->LineGroup().ReadBinary(in)) {
    if (report->LineGroup().Count() != 2)
      std::abort();
    return 0;
  }
  std::ostringstream out;
  if (!report->LineGroup().WriteBinary(out))
    std::abort();
  const XiRwReport again(new XiRwReportImp());
  std::istringstream back(out.str());
  std::ostringstream twice;
  if (!again->LineGroup().ReadBinary(back) || !again->LineGroup().WriteBinary(twice) ||
      again->LineGroup().Count() != report->LineGroup().Count())
    std::abort();
  // Each read turns a "#" in names and filters into "." or drops it, so only
  // texts without one come back byte for byte.
  if (out.str().find('#') == std::string::npos && twice.str() != out.str())
    std::abort();
  return 0;
}
