// Reads its input as a report file in the text form (or the binary form, when
// it opens with the binary magic) through a file, against the report schema
// with element names "Rnnn". A refused file must leave the report empty (its
// start and end lines); an accepted one must write the text form and read it
// back.
#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "fuzz/FuzzHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "reports/tests/ReportNamesSupport.h"
#include "script/expr/XiExprStartup.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {


//! A file of its own for the process, removed when it ends.
class TempFile {
public:
  TempFile() {
    const int fd = mkstemp(path_.data());
    if (fd < 0)
      std::abort();
    close(fd);
  }
  ~TempFile() { (void)std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

private:
  std::string path_ = "/tmp/krreporttext-fuzz-XXXXXX";
};

//! A refused report file shows its message in the application's error box: here the box
//! stays shut, so the run never waits on a dialog.
class QuietApplication : public XiApplication {
public:
  void ShowError(const char*, ...) override {}
};

bool Setup() {
  fuzzhost::StartOffscreenHost("KrReportTextFuzz");
  new QuietApplication();
  InstallExprNodeMakers();
  XiStringTableList::Catalogue().Add(std::make_unique<rwtest::ReportNames>());
  return true;
}

bool ReadFile(XiRwReportImp& report, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return xirwtextform::ReadReportFile(report, XiString(path.c_str()), in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  static const TempFile input;
  static const TempFile output;
  (void)ready;
  {
    std::ofstream file(input.Path(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const XiRwReport report(new XiRwReportImp());
  if (!ReadFile(*report, input.Path())) {
    if (report->LineGroup().Count() != 2)
      std::abort();
    return 0;
  }
  if (!report->IsTextForm())
    return 0;
  if (!xirwtextform::WriteTextForm(*report, XiString(output.Path().c_str())))
    return 0; // a line may hold what the text form cannot name
  const XiRwReport again(new XiRwReportImp());
  if (!ReadFile(*again, output.Path()) || again->LineGroup().Count() != report->LineGroup().Count())
    std::abort();
  return 0;
}
