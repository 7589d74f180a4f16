// Reads its input as a whole binary report file into a new report. A refused
// file must leave the report empty (its start and end lines) unless the
// header itself was refused; an accepted one must write back bytes that read
// again into as many lines, and into the same bytes when they hold no "#".
#include "framework/app/XiApplication.h"
#include "fuzz/FuzzHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportBinaryForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

//! A refused report file shows its message in the application's error box: here the box
//! stays shut, so the run never waits on a dialog.
class QuietApplication : public XiApplication {
public:
  void ShowError(const char*, ...) override {}
};

void StartQuietHost() {
  static const bool started = [] {
    fuzzhost::StartOffscreenHost("KrReportFuzz");
    new QuietApplication();
    return true;
  }();
  (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartQuietHost();
  const XiRwReport report(new XiRwReportImp());
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  if (!xirwbinaryform::ReadBinaryForm(*report, in)) {
    if (report->LineGroup().Count() != 2)
      std::abort();
    return 0;
  }
  std::ostringstream out;
  if (!xirwbinaryform::WriteBinaryForm(*report, out))
    std::abort();
  const XiRwReport again(new XiRwReportImp());
  std::istringstream back(out.str());
  std::ostringstream twice;
  if (!xirwbinaryform::ReadBinaryForm(*again, back) || !xirwbinaryform::WriteBinaryForm(*again, twice) ||
      again->LineGroup().Count() != report->LineGroup().Count())
    std::abort();
  // Each read turns a "#" in names and filters into "." or drops it, and a file
  // older than version 101 names its queries by their tables, dots and all, which
  // a current file's reading removes: so the bytes hold from the second writing
  // on, for texts without a "#".
  const XiRwReport third(new XiRwReportImp());
  std::istringstream backAgain(twice.str());
  std::ostringstream thrice;
  if (!xirwbinaryform::ReadBinaryForm(*third, backAgain) || !xirwbinaryform::WriteBinaryForm(*third, thrice))
    std::abort();
  if (twice.str().find('#') == std::string::npos && thrice.str() != twice.str())
    std::abort();
  return 0;
}
