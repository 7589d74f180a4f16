/*
 * Runs the two routines behind a PDF printer name and keeps one process-wide state between their
 * calls. A job starts in XiBrPdfSetupRun, which opens the set-up window; its callback
 * XiBrPdfSetupAnswer stores the answers, and XiBrPdfDriverConfigure then starts the driver if
 * needed, hands it the settings and returns a job on the file. Answers and configured settings are
 * separate fields, and the answers become settings only once a job exists. XiBrPdfDriverReset
 * clears the settings but leaves the driver running; XiBrPdfDriverUnload ends it.
 */
#include "client/browser/XiBrPdfPrinter.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInternalWindow.h"
#include "core/XiStringTableList.h"
#include "host/services/XinFiles.h"
#include "platform/XinSharedLibrary.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kUnavailableCode = 106;
constexpr int32_t kUnavailableMessage = 3280;
constexpr const char* kSetupWindowName = "PDFPrinterSetup";
constexpr const char* kOrientationVariable = "orientation";
constexpr const char* kOutputFileVariable = "output_file";
// The window and the library count orientation as 1 or 2, the state as 0 or 1: answer 2 is stored
// as landscape 1 and reaches SetOrientation as 2 again.
constexpr int32_t kLandscapeAnswer = 2;
constexpr int32_t kConfigureOptions = 3;

//! The interface library's entry points; the driver handle is pointer-sized.
struct DriverEntries {
  intptr_t (*driverInit)(const char* printer) = nullptr;
  void (*driverEnd)(intptr_t driver) = nullptr;
  void* setDefaultDirectory = nullptr;
  void (*setDefaultFileName)(intptr_t driver, const char* file) = nullptr;
  void (*setFileNameOptions)(intptr_t driver, int32_t options) = nullptr;
  void (*setOrientation)(intptr_t driver, int32_t orientation) = nullptr;
  void (*setDefaultConfig)(intptr_t driver) = nullptr;
};

// The library, its entries and the driver handle belong together, and ReleaseLibrary resets all
// three. A null library with loaded true is a normal state, so code that calls an entry must test
// the library, not loaded.
struct PdfPrinterState {
  bool loaded = false;    //!< the driver runs: the library's, or the program's own writer
  void* library = nullptr; //!< the interface library; null for the program's own writer
  DriverEntries entries;
  intptr_t driver = 0;
  XiString name{kXiBrPdfPrinterName};
  XiString outputFile; //!< where the configured jobs are written
  int32_t landscape = 0;
  // This field and the next two carry the set-up window's answers to XiBrPdfSetupRun; outputFile
  // and landscape above describe the job last configured.
  int32_t landscapeAnswer = 0;
  bool confirmed = false;
  XiString outputAnswer;
  std::vector<XiString> registered;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// elsewhere are constructed.
PdfPrinterState& State() {
  static PdfPrinterState state;
  return state;
}

// The cast cannot check a signature: the pointer types in DriverEntries must match the library's
// functions, or a call through them is undefined.
template <typename Entry> bool Find(void* library, const char* name, Entry* entry) {
  *entry = reinterpret_cast<Entry>(XinSharedLibraryFind(library, name));
  return *entry != nullptr;
}

//! Every entry point of the library, or false when one is missing.
bool FindEntries(void* library, DriverEntries* entries) {
  // The chain stops at the first missing name and leaves the table partly filled; LoadLibrary then
  // clears it through ReleaseLibrary.
  return Find(library, "DriverInit", &entries->driverInit) && Find(library, "DriverEnd", &entries->driverEnd) &&
         Find(library, "SetDefaultDirectory", &entries->setDefaultDirectory) &&
         Find(library, "SetDefaultFileName", &entries->setDefaultFileName) &&
         Find(library, "SetFileNameOptions", &entries->setFileNameOptions) &&
         Find(library, "SetOrientation", &entries->setOrientation) &&
         Find(library, "SetDefaultConfig", &entries->setDefaultConfig);
}

// Does not end a running driver. The caller must do that first, since the entry pointers lead into
// the library being released.
void ReleaseLibrary(PdfPrinterState& state) {
  XinSharedLibraryRelease(state.library);
  state.library = nullptr;
  state.entries = DriverEntries{};
  state.driver = 0;
}

//! Loads the library of the setting and starts its driver; false, nothing left loaded, when either fails.
bool LoadLibrary(PdfPrinterState& state, const std::string& path) {
  // front() needs a path that is not empty; XiBrPdfDriverLoad tests the setting for that before
  // calling.
  if (path.front() != '/')
    return false; // only a library named by its absolute path is loaded
  state.library = XinSharedLibraryLoad(path);
  if (!state.library)
    return false;
  if (!FindEntries(state.library, &state.entries)) {
    ReleaseLibrary(state);
    return false;
  }
  state.driver = state.entries.driverInit(state.name.GetText());
  // No driver was started, so the library is released without a call to DriverEnd.
  if (state.driver == 0) {
    ReleaseLibrary(state);
    return false;
  }
  return true;
}

//! The file unchanged when it names a folder or drive, else a file of the current folder.
std::string FullPath(const XiString& file) {
  const std::string name = file.GetText();
  // With current folder /home/u, "a.pdf" becomes "/home/u/a.pdf", while "out/a.pdf" and "C:a.pdf"
  // are returned unchanged.
  if (name.find_first_of("/\\:") != std::string::npos)
    return name;
  char folder[kXinFolderBufferSize] = {0};
  (void)XinDirectoryCurrentGet(folder);
  return std::string(folder) + "/" + name;
}

//! A PDF job on the file in the orientation; null when the file cannot be written.
XinPrintJob* PdfJob(const std::string& file, int32_t landscape) {
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.c_str(), nullptr);
  // A job object can exist and still be invalid. It is destroyed here, so the caller has only null
  // to test for.
  if (job && !XinPrintJobValid(job)) {
    XinPrintRecordDestroy(job);
    return nullptr;
  }
  if (!job || !landscape)
    return job;
  // The first page takes the layout the document began with: before anything is drawn, the document
  // begins again with its pages turned.
  XinPrintDevice& device = *job->device;
  (void)device.painter->end();
  device.pdf->setPageOrientation(QPageLayout::Landscape);
  if (!device.painter->begin(device.pdf.get())) {
    XinPrintRecordDestroy(job);
    return nullptr;
  }
  return job;
}

void ReportUnavailable(const XiError& sink) {
  if (!sink)
    return;
  XiString text;
  (void)sink->Report(kUnavailableCode, GetString(text, kUnavailableMessage, State().name.GetText()));
}

//! Opens the set-up window and waits for its close; false when the window cannot be read.
bool AskInSetupWindow(XiBrApplication& application) {
  const XiResProject project = application.FindProjectForName(XiString());
  const XiResource reader =
      project ? project->GetResource(XiString(kSetupWindowName), XiBrWindowImp::kElementId,
                                     XiString(XiBrWindowImp::kTypeName), true)
              : XiResource();
  // Returning before the window is built leaves the answers of an earlier run in the state;
  // XiBrPdfSetupRun allows for that.
  if (!reader || reader->GetErrorSink()->HasError())
    return false;
  const XiHandle<XiBrInternalWindowImp> window(new XiBrInternalWindowImp(XiWindow(), XiString(kSetupWindowName)));
  window->ReadWindow(*reader);
  window->SetCallback(0, &XiBrPdfSetupAnswer);
  window->AddVariable(XiString(kOrientationVariable), XiValue::InitFromLong(1));
  window->AddVariable(XiString(kOutputFileVariable), XiValue::InitFromText(""));
  // Both are cleared before the window opens, so a window closed without calling back reads as not
  // confirmed.
  State().landscapeAnswer = 0;
  State().confirmed = false;
  window->BrInterface().UpdateContext(true);
  window->SetVariables();
  (void)window->OpenWindow(); // a modal window: the user has closed it when this returns
  return true;
}

} // namespace

bool XiBrPdfDriverLoad() {
  PdfPrinterState& state = State();
  if (state.loaded)
    return true;
  const char* setting = std::getenv(kXiBrPdfDriverSetting);
  // An unset or empty setting selects the program's own writer. A setting whose library fails does
  // not fall back to it: loaded stays false, and the next call tries again.
  if (setting && *setting && !LoadLibrary(state, setting))
    return false;
  state.loaded = true;
  return true;
}

void XiBrPdfDriverUnload() {
  PdfPrinterState& state = State();
  if (!state.loaded)
    return;
  // DriverEnd is code inside the library, so it must run before the release.
  if (state.library && state.driver != 0)
    state.entries.driverEnd(state.driver);
  ReleaseLibrary(state);
  state.outputFile = XiString();
  state.landscape = 0;
  state.loaded = false;
}

bool XiBrPdfDriverLoaded() { return State().loaded; }

XinPrintJob* XiBrPdfDriverConfigure(const XiString& file, int32_t landscape, const XiError& sink) {
  if (!XiBrPdfDriverLoad()) {
    ReportUnavailable(sink);
    return nullptr;
  }
  PdfPrinterState& state = State();
  const std::string path = FullPath(file);
  // The library only receives the settings; the job below is made the same way with or without it.
  if (state.library) {
    state.entries.setOrientation(state.driver, landscape ? 2 : 1);
    state.entries.setDefaultFileName(state.driver, path.c_str());
    state.entries.setFileNameOptions(state.driver, kConfigureOptions);
    state.entries.setDefaultConfig(state.driver);
  }
  XinPrintJob* job = PdfJob(path, landscape);
  if (!job) {
    ReportUnavailable(sink);
    return nullptr;
  }
  // Recorded only now, so a failed call leaves the previously recorded file and orientation in
  // place.
  state.outputFile = XiString(path.c_str());
  state.landscape = landscape ? 1 : 0;
  return job;
}

void XiBrPdfDriverReset() {
  PdfPrinterState& state = State();
  if (state.library && state.driver != 0) {
    state.entries.setFileNameOptions(state.driver, 0);
    state.entries.setDefaultFileName(state.driver, "");
    state.entries.setDefaultConfig(state.driver);
  }
  state.outputFile = XiString();
  state.landscape = 0;
}

XinPrintJob* XiBrPdfSetupRun(XinPrintRecord* record) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return nullptr;
  PdfPrinterState& state = State();
  {
    // The block ends this scope before XiBrPdfDriverConfigure reports to the normal sink, and the
    // collected errors are flushed while the scope still stands.
    const XiBrErrorScope scope(application);
    const bool asked = AskInSetupWindow(*application);
    (void)application->FlushCollectedErrors();
    // AskInSetupWindow can return before it clears this flag, and a true left from an earlier run
    // would then pass for a new confirmation.
    if (!asked)
      state.confirmed = false;
  }
  // The answer is taken out of the state, so a file name from this run cannot serve a later one.
  const XiString output = state.outputAnswer;
  state.outputAnswer = XiString();
  // A confirmed window with an empty file name counts as cancelled, just like one that was not
  // confirmed.
  if (state.confirmed && !output.IsEmpty())
    return XiBrPdfDriverConfigure(output, state.landscapeAnswer, application->GetNormalErrorSink());
  if (record)
    record->status = 1;
  return nullptr;
}

void XiBrPdfSetupAnswer(intptr_t, const XiString& name, const XiValue& value) {
  PdfPrinterState& state = State();
  if (name.EqualsText(kOrientationVariable))
    state.landscapeAnswer = value.AsLong() == kLandscapeAnswer ? 1 : 0;
  else if (name.EqualsText(kOutputFileVariable))
    state.outputAnswer = value.AsString();
  // Set for any variable, even one not recognised above: the call itself shows that the window was
  // confirmed.
  state.confirmed = true;
}

// The reference follows the shared state, so its text changes with the next configuration, reset
// or unload; copy it to keep it.
const XiString& XiBrPdfOutputFile() { return State().outputFile; }

int32_t XiBrPdfLandscape() { return State().landscape; }

const XiString& XiBrPdfPrinterName() { return State().name; }

// Affects later uses only: names already registered stay, and a running driver keeps the name it
// was started with.
void XiBrPdfPrinterNameSet(const XiString& name) { State().name = name; }

void XiBrPdfPrinterRegister(const XiString& name) {
  XinRegisterPdfPrinter(name.GetText(), &XiBrPdfSetupRun, &XiBrPdfDriverReset);
  State().registered.push_back(name);
}

const std::vector<XiString>& XiBrPdfRegisteredNames() { return State().registered; }

// Clears both the native layer's names and the list here, so the two stay in step.
void XiBrPdfPrinterNamesRelease() {
  XinReleasePrinterNames();
  State().registered.clear();
}

void ReleasePdfPrinterLibrary() { XiBrPdfDriverUnload(); }
