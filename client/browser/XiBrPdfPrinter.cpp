#include "client/browser/XiBrPdfPrinter.h"

#include "client/browser/XiBrApplication.h"
#include "core/XiStringTableList.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinFiles.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kUnavailableCode = 106;
constexpr int32_t kUnavailableMessage = 3280;
constexpr const char* kPdfFilter = "PDF files (*.pdf)|*.pdf||";

struct PdfPrinterState {
  bool loaded = false;
  XiString name{kXiBrPdfPrinterName};
  XiString outputFile;
  int32_t landscape = 0;
  std::vector<XiString> registered;
};

PdfPrinterState& State() {
  static PdfPrinterState state;
  return state;
}

//! The file unchanged when it names a folder or drive, else a file of the current folder.
std::string FullPath(const XiString& file) {
  const std::string name = file.GetText();
  if (name.find_first_of("/\\:") != std::string::npos)
    return name;
  char folder[kXinFolderBufferSize] = {0};
  (void)XinDirectoryCurrentGet(folder);
  return std::string(folder) + "/" + name;
}

//! A PDF job on the file in the orientation; null when the file cannot be written.
XinPrintJob* PdfJob(const std::string& file, int32_t landscape) {
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.c_str(), nullptr);
  if (job && !XinPrintJobValid(job)) {
    XinPrintRecordDestroy(job);
    return nullptr;
  }
  if (job && landscape)
    job->device->pdf->setPageOrientation(QPageLayout::Landscape);
  return job;
}

} // namespace

bool XiBrPdfDriverLoad() {
  State().loaded = true;
  return true;
}

void XiBrPdfDriverUnload() {
  if (!State().loaded)
    return;
  XiBrPdfDriverReset();
  State().loaded = false;
}

bool XiBrPdfDriverLoaded() { return State().loaded; }

XinPrintJob* XiBrPdfDriverConfigure(const XiString& file, int32_t landscape, const XiError& sink) {
  XinPrintJob* job = XiBrPdfDriverLoad() ? PdfJob(FullPath(file), landscape) : nullptr;
  if (!job) {
    XiString text;
    if (sink)
      (void)sink->Report(kUnavailableCode, GetString(text, kUnavailableMessage, State().name.GetText()));
    return nullptr;
  }
  State().outputFile = XiString(FullPath(file).c_str());
  State().landscape = landscape ? 1 : 0;
  return job;
}

void XiBrPdfDriverReset() {
  State().outputFile = XiString();
  State().landscape = 0;
}

XinPrintJob* XiBrPdfSetupRun(XinPrintRecord* record) {
  (void)XiBrPdfDriverLoad();
  if (!State().outputFile.IsEmpty())
    return PdfJob(State().outputFile.GetText(), State().landscape);
  XiBrApplication* application = XiBrApplication::Instance();
  XinFileSpec file{};
  file.filter = kPdfFilter;
  file.default_extension = "pdf";
  (void)XinDirectoryCurrentGet(file.directory);
  if (!application || application->ChooseFile("", &file, 1) != kXinDialogChosen) {
    if (record)
      record->status = 1;
    return nullptr;
  }
  return PdfJob(file.name, record ? record->landscape : 0);
}

const XiString& XiBrPdfOutputFile() { return State().outputFile; }

int32_t XiBrPdfLandscape() { return State().landscape; }

const XiString& XiBrPdfPrinterName() { return State().name; }

void XiBrPdfPrinterNameSet(const XiString& name) { State().name = name; }

void XiBrPdfPrinterRegister(const XiString& name) {
  XinRegisterPdfPrinter(name.GetText(), &XiBrPdfSetupRun, &XiBrPdfDriverReset);
  State().registered.push_back(name);
}

const std::vector<XiString>& XiBrPdfRegisteredNames() { return State().registered; }

void XiBrPdfPrinterNamesRelease() {
  XinReleasePrinterNames();
  State().registered.clear();
}

void ReleasePdfPrinterLibrary() { XiBrPdfDriverUnload(); }
