/*
 * Carries out the report window's numbered commands and runs a report file in a chosen output
 * mode. HandleRequest and RunReportFile pick the output, and each output is a consumer built
 * around a handle to the report. For printing and text export, building the consumer does the
 * whole job, so its result is dropped; the preview consumer is also tied to a window and then run.
 * Print jobs belong to the command that created them and must outlive the consumer that uses them.
 */
#include "reports/commands/XiRwReportCommands.h"

#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinPrint.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFileDialogs.h"
#include "reports/engine/XiRwCommandSupport.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportExport.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/engine/XiRwReportPrint.h"
#include "reports/preview/XiRwReportPreview.h"
#include "reports/preview/XiRwReportPreviewWindow.h"
#include "reports/qt/RWReportPrintImp.h"
#include "reports/qt/XiRwPreviewOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cstdio>

namespace xirwcommands {

namespace {

//! The shading colour the print commands pass: white, which shades nothing.
constexpr int32_t kWhite = 0xFFFFFF;

XiRwReport Handle(XiRwReportImp& report) { return XiRwReport(&report); }

//! Shows the output error of the message, formatted with the argument. The
//! browser's error dialog lives in a layer above the reports, so the code and
//! the text go to the application's error box, which the browser routes.
void ShowOutputError(int32_t message, const char* argument) {
  XiString text;
  GetString(text, message, argument);
  XiString shown;
  // With code 106 the box reads "Error code 106, " followed by the formatted message.
  shown.Format("Error code %d, %s", static_cast<int>(kOutputErrorCode), text.GetText());
  XiRwReportImp::ReportErrorMessage(shown);
}

//! The file dialog of the application (or the native one).
int16_t ChooseFile(const char* title, XinFileSpec* file) {
  XiApplication* application = XiApplication::Instance();
  return application ? application->ChooseFile(title, file, 1) : XinDialogFile(title, file, 1);
}

//! The PDF file chosen in the save dialog, asked again while the chosen file
//! exists and cannot be written; empty when cancelled.
QString ChoosePdfFile() {
  // Taken once, before the loop. Each round proposes this folder and makes it current again after
  // the dialog, so browsing elsewhere does not move the application's current directory.
  const QString remembered = QDir::currentPath();
  for (;;) {
    // A fresh record each round, so a refused choice is not carried over and the proposal is
    // report.pdf again.
    XinFileSpec file{};
    file.extension = "pdf";
    file.default_extension = "pdf";
    file.keep_without_asking = 1;
    std::snprintf(file.directory, sizeof file.directory, "%s/", remembered.toLocal8Bit().constData());
    std::snprintf(file.name, sizeof file.name, "%s", kPdfProposedName);
    const int16_t answer = ChooseFile(kPdfDialogTitle, &file);
    (void)QDir::setCurrent(remembered);
    if (answer == kXinDialogCancelled)
      return QString();
    // An answer that is neither a choice nor a cancel opens the dialog again; cancelling is the
    // way out without a file.
    if (answer != kXinDialogChosen)
      continue;
    const QFileInfo chosen(QDir(QString::fromLocal8Bit(file.directory)), QString::fromLocal8Bit(file.name));
    // A name that does not exist yet passes. An existing folder or a read-only file is reported
    // and the dialog comes back.
    if (chosen.exists() && (!chosen.isFile() || !chosen.isWritable())) {
      ShowOutputError(kPdfNotWritableMessage, chosen.filePath().toLocal8Bit().constData());
      continue;
    }
    // An absolute path keeps its meaning if the current directory changes later.
    return chosen.absoluteFilePath();
  }
}

} // namespace

void Export(XiRwReportImp& report) {
  (void)XiRwReportConsumerImp::Make<XiRwReportExportImp>(Handle(report), report.GetReportDirectory(),
                                                         report.GetExportCpi(), XiString());
}

void Print(XiRwReportImp& report) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  // Set after the init call, which would otherwise overwrite it.
  record.show_dialog = 1;
  XinPrintJob* job = XinPrintRecordCreate(&record);
  if (!job)
    return;
  // Read only after the job is created, since the choice is made in the dialog. The job is
  // released below on both branches, although the export does not use it.
  if (record.to_file)
    Export(report);
  else
    (void)XiRwReportConsumerImp::Make<XiRwReportPrintImp>(Handle(report), job, kWhite);
  XinPrintRecordDestroy(job);
}

void Preview(XiRwReportImp& report, XiWindowImp* window) {
  const XiRwReport handle = Handle(report);
  // A trial run into a consumer without output. If it does not start, no window is opened and the
  // designer is never disabled.
  if (!XiRwReportConsumerImp::Make<XiRwReportNullImp>(handle)->IsRunStarted())
    return;
  XinWindow* designer = window ? window->GetNativeWindow() : nullptr;
  if (designer)
    XinWindowEnable(designer, 0);
  {
    const XiRwReportPreview consumer = XiRwReportConsumerImp::Make<XiRwReportPreviewImp>(handle);
    const XiRwReportPreviewWindow preview(
        new XiRwReportPreviewWindowImp(handle, XiRwReportConsumer(consumer.Get())));
    // The two refer to each other: the window receives the consumer when built, so the consumer
    // can learn of its window only afterwards.
    consumer->SetWindow(preview.Get());
    if (preview->OpenPreview())
      consumer->RunPreview();
    // The window's handle is declared last and so released first. Clearing the pointer keeps the
    // consumer from holding a window that is gone.
    consumer->SetWindow(nullptr);
  }
  // Enabled again only after the block has released window and consumer, and on the failed open as
  // well.
  if (designer)
    XinWindowEnable(designer, 1);
}

void WritePdf(XiRwReportImp& report) {
  const QString name = ChoosePdfFile();
  if (name.isEmpty())
    return;
  char* error = nullptr;
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, name.toLocal8Bit().constData(), &error);
  // A job can exist and still be invalid, so both are tested; an invalid one is released at the
  // end of the function.
  if (job && XinPrintJobValid(job)) {
    (void)XiRwReportConsumerImp::Make<XiRwReportPrintImp>(Handle(report), job, kWhite);
    XinPrintRecordDestroy(job);
    return;
  }
  if (error) {
    ShowOutputError(kPdfFailedBecauseMessage, error);
    // The error text belongs to this function once returned, and is freed only after the message
    // has been formatted from it.
    XinMemoryFree(error);
  } else {
    ShowOutputError(kPdfFailedMessage, "");
  }
  if (job)
    XinPrintRecordDestroy(job);
}

} // namespace xirwcommands

void XiRwReportImp::HandleRequest(int32_t command, XiWindowImp* window) {
  // The title is read when this is called, so it must follow the command that may change it. The
  // window's own title is set in any case, the native one only while a native window exists. After
  // a cancelled dialog it just sets the current title again.
  const auto retitle = [this, window] {
    if (!window)
      return;
    window->SetTitle(GetTitle());
    if (window->IsCreated() && !window->IsClosed())
      window->SetNativeTitle(GetTitle());
  };
  switch (command) {
  case 1001:
    (void)xirwfile::NewReport(*this);
    retitle();
    return;
  case 1002:
    (void)xirwfile::OpenWithDialog(*this);
    retitle();
    return;
  case 1003: retitle(); return;
  case 1004:
  case 1011:
    if (window)
      (void)window->Close(false);
    return;
  case 1005:
    (void)xirwfile::Save(*this, reportDirectory_, reportFileName_);
    retitle();
    return;
  case 1006:
    (void)xirwfile::SaveAs(*this, reportDirectory_, reportFileName_);
    retitle();
    return;
  case 1007: xirwcommands::Print(*this); return;
  case 1009: xirwcommands::Preview(*this, window); return;
  case 1010: xirwcommands::Export(*this); return;
  case 1021: xirwcommands::WritePdf(*this); return;
  case 2001: EditLineWidth(); return;
  case kTextFormCommand: SetTextForm(!IsTextForm()); return;
  case 2016: EditExportCpi(); return;
  default: return;
  }
}

bool XiRwReportImp::RunReportFile(const XiString& directory, const XiString& fileName, int32_t mode,
                                  const XiString& exportFileName, QPrinter* printer) {
  const xirwcommand::CurrentDirectoryKeeper keeper;
  if (!xirwfile::Open(*this, directory, fileName))
    return false;
  const XiRwReport self(this);
  bool prepared = false;
  {
    // The trial consumer exists only inside this block, so it is released before the real output
    // starts. Its run shows whether the report can run at all.
    const XiRwReportNull trial = XiRwReportConsumerImp::Make<XiRwReportNullImp>(self);
    prepared = StartRun(XiRwReportConsumer(trial.Get()));
  }
  if (!prepared)
    return false;
  // Ends the trial run, which did start if this point is reached, so that the output's consumer
  // can begin its own.
  EndRun();
  switch (mode) {
  case 0: (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(self, printer); break;
  case 1:
    (void)XiRwReportConsumerImp::Make<XiRwReportExportImp>(self, reportDirectory_, exportCpi_, exportFileName);
    break;
  case 2:
    if (XiRwReportConsumerImp::Make<XiRwReportNullImp>(self)->IsRunStarted())
      XiRwOpenPreview(self, nullptr);
    break;
  case 3:
    if (printer) {
      // Setting a file name ending in .pdf switches the printer to PDF output. The paper size is
      // therefore taken before and set again after, so that 8.5 by 11 inches, for example, stays
      // 8.5 by 11.
      const QPageSize paper(printer->pageLayout().pageSize().size(QPageSize::Inch), QPageSize::Inch);
      printer->setOutputFileName(QString::fromLocal8Bit(exportFileName.GetText()));
      printer->setPageSize(paper);
    }
    (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(self, printer);
    break;
  default: ReportFatalError(XiString("Internal error")); break;
  }
  // True means that the file opened and the trial run started. The outcome of the output is not
  // included: an unknown mode reports its error and still ends here.
  return true;
}
