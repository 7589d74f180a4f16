#include "client/browser/actions/system/XiBrActionReport.h"

#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinFiles.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinModalDialog.h"
#include "reports/engine/XiRwReport.h"
#include "script/actions/XiResActionRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdio>

XI_DEFINE_IDENTITY(XiRwActionPrintImp)
XI_DEFINE_IDENTITY(XiRwActionPreviewImp)
XI_DEFINE_IDENTITY(XiRwActionFileOutputImp)
XI_DEFINE_IDENTITY(XiRwActionExportImp)
XI_DEFINE_IDENTITY(XiRwActionWritePDFImp)

namespace {

constexpr int32_t kOutputErrorCode = 106;
constexpr int32_t kScriptInputCode = 109;
constexpr int32_t kPdfLandscape = 2;

XiRwActionPrintImp::PrinterSeam printerSeam = nullptr;

//! The argument's value in the context; empty without an expression.
XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

QString Local(const XiString& text) { return QString::fromLocal8Bit(text.GetText()); }
XiString FromLocal(const QString& text) { return XiString(text.toLocal8Bit().constData()); }

//! Reports the catalogue message through the script's error object.
void ReportToScript(int32_t code, const XiString& message) {
  if (const XiError sink = GetActionErrorSink())
    (void)sink->Report(code, message);
}

//! A screen-resolution printer on Letter paper: where every action starts. The job is named as every
//! printed report is.
void SetUpPrinter(QPrinter& printer, int32_t kind) {
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setDocName(QStringLiteral("Database Report"));
  if (printerSeam)
    printerSeam(printer, kind, true);
}

//! Whether a file of the path can be written: an existing file is opened for appending (it keeps
//! its contents); a new one is made and removed again.
bool CanWrite(const QString& path) {
  QFile file(path);
  const bool existed = file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    return false;
  file.close();
  if (!existed)
    (void)file.remove();
  return true;
}

//! A printer that has nowhere to go: Qt turns a printer into a PDF printer when there is no
//! printer, and without a file such a printer cannot start.
bool HasNoDestination(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

} // namespace

// ---- print

void XiRwActionPrintImp::SetPrinterSeam(PrinterSeam seam) { printerSeam = seam; }

XiRwActionPrintImp::XiRwActionPrintImp(const XiRwActionPrintImp& other)
    : XiResActionImp(other), reportFile_(other.reportFile_), filter_(other.filter_), unused_(other.unused_),
      printerName_(other.printerName_), paperWidth_(other.paperWidth_), paperHeight_(other.paperHeight_),
      copies_(other.copies_), orientation_(other.orientation_), paperSource_(other.paperSource_),
      duplex_(other.duplex_), showDialog_(other.showDialog_), secondUnused_(other.secondUnused_) {}

void XiRwActionPrintImp::ReadNode(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
  }
}

bool XiRwActionPrintImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kReportFileId: reportFile_.ReadFrom(reader); return true;
  case kFilterId:
  case kFilterNameId: filter_.ReadFromNode(reader); return true;
  case kInheritId: filter_.SetInherit(reader.GetBool()); return true;
  case kUnusedId: unused_.ReadFrom(reader); return true;
  case kPrinterNameId: printerName_.ReadFrom(reader); return true;
  case kPaperWidthId: paperWidth_.ReadFrom(reader); return true;
  case kPaperHeightId: paperHeight_.ReadFrom(reader); return true;
  case kCopiesId: copies_.ReadFrom(reader); return true;
  case kOrientationId: orientation_.ReadFrom(reader); return true;
  case kPaperSourceId: paperSource_.ReadFrom(reader); return true;
  case kDuplexId: duplex_.ReadFrom(reader); return true;
  case kShowDialogId: showDialog_.ReadFrom(reader); return true;
  case kSecondUnusedId: secondUnused_.ReadFrom(reader); return true;
  case kIgnoredId: return true;
  default: return false;
  }
}

XiResAction XiRwActionPrintImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The maker's handle keeps the action while handles taken on it during the reading come and go.
  const XiHandle<XiRwActionPrintImp> action(new XiRwActionPrintImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

void XiRwActionPrintImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(reportFile_, context);
  filter_.Bind(context);
  for (XiResActionArgument* argument : {&printerName_, &paperWidth_, &paperHeight_, &copies_, &orientation_,
                                        &paperSource_, &duplex_, &showDialog_, &secondUnused_, &unused_})
    BindOptionalArgument(*argument, context);
}

XiString XiRwActionPrintImp::ReportFileName(XiExprContextImp& context) {
  const XiValue name = ValueOf(reportFile_, context);
  return name ? name.AsString() : XiString();
}

XiRwActionPrintImp::OutputResult XiRwActionPrintImp::Output(const XiString& reportFile, int32_t kind,
                                                             const XiString& outputFile, QPrinter* printer) {
  if (printerSeam && printer)
    printerSeam(*printer, kind, false);
  // A folder or a device is no report file: reading one would never end or read nothing.
  const QFileInfo named(Local(reportFile));
  if (named.exists() && !named.isFile()) {
    XiString text;
    ReportToScript(kOutputErrorCode,
                   GetStringDefault(text, kMsgNoReportFile, "%s is not a report file.", reportFile.GetText()));
    return OutputResult::NotRun;
  }
  const XiRwReport report(new XiRwReportImp(filter_.GetViewList(), false));
  if (!report->RunReportFile(XiString(), reportFile, kind, outputFile, printer))
    return OutputResult::NotRun;
  return printer && printer->printerState() == QPrinter::Error ? OutputResult::Failed : OutputResult::Done;
}

void XiRwActionPrintImp::ApplyOptions(QPrinter& printer, XiExprContextImp& context) {
  QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Inch);
  if (const XiValue name = ValueOf(printerName_, context))
    printer.setPrinterName(Local(name.AsString()));
  const XiValue width = ValueOf(paperWidth_, context);
  if (width)
    paper.setWidth(width.AsDouble());
  const XiValue height = ValueOf(paperHeight_, context);
  if (height)
    paper.setHeight(height.AsDouble());
  if (const XiValue copies = ValueOf(copies_, context))
    printer.setCopyCount(copies.AsLong());
  const auto refuse = [](const char* option, int32_t number) {
    XiString text;
    ReportToScript(kScriptInputCode, GetStringDefault(text, kMsgBadPrinterOption,
                                                      "The printer option %s has no value %d.", option, int(number)));
  };
  // Numbers Qt has no value for are left out: they would make no paper source or duplex mode.
  if (const XiValue source = ValueOf(paperSource_, context)) {
    const int32_t number = source.AsLong();
    if (number >= QPrinter::OnlyOne && number <= QPrinter::LastPaperSource)
      printer.setPaperSource(static_cast<QPrinter::PaperSource>(number));
    else
      refuse("paper source", number);
  }
  if (const XiValue duplex = ValueOf(duplex_, context)) {
    const int32_t number = duplex.AsLong();
    if (number >= QPrinter::DuplexNone && number <= QPrinter::DuplexShortSide)
      printer.setDuplex(static_cast<QPrinter::DuplexMode>(number));
    else
      refuse("duplex", number);
  }
  if (const XiValue orientation = ValueOf(orientation_, context))
    printer.setPageOrientation(orientation.AsLong() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
  if (width || height)
    printer.setPageSize(QPageSize(paper, QPageSize::Inch));
}

XiResActionStatus XiRwActionPrintImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!HasReportFile())
    return XiResActionStatus::Normal;
  const XiString file = ReportFileName(context);
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer, kPrintKind);
  ApplyOptions(printer, context);
  const XiValue show = ValueOf(showDialog_, context);
  if (show && show.AsShort() != 0) {
    // Over the window in front: a window that goes while the dialog is up ends it, as Cancel.
    XinModalDialog<QPrintDialog> dialog(&printer, XinDialogOwnerGet());
    if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
      return XiResActionStatus::Normal;
  }
  XiString text;
  if (HasNoDestination(printer) || Output(file, kPrintKind, XiString(), &printer) == OutputResult::Failed)
    ReportToScript(kOutputErrorCode,
                   GetStringDefault(text, kMsgNotPrinted, "The report %s could not be printed.", file.GetText()));
  return XiResActionStatus::Normal;
}

// ---- preview

XiResAction XiRwActionPreviewImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The maker's handle keeps the action while handles taken on it during the reading come and go.
  const XiHandle<XiRwActionPreviewImp> action(new XiRwActionPreviewImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiRwActionPreviewImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!HasReportFile())
    return XiResActionStatus::Normal;
  (void)Output(ReportFileName(context), kPreviewKind, XiString(), nullptr);
  return XiResActionStatus::Normal;
}

// ---- the output file of the export and the PDF

XiRwActionFileOutputImp::XiRwActionFileOutputImp(const XiRwActionFileOutputImp& other)
    : XiRwActionPrintImp(other), outputFile_(other.outputFile_) {}

bool XiRwActionFileOutputImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kOutputFileId)
    return XiRwActionPrintImp::ReadProperty(reader);
  outputFile_.ReadFrom(reader);
  return true;
}

void XiRwActionFileOutputImp::Bind(XiExprContextImp& context) {
  XiRwActionPrintImp::Bind(context);
  BindOptionalArgument(outputFile_, context);
}

XiString XiRwActionFileOutputImp::OutputFileName(XiExprContextImp& context) {
  const XiValue name = ValueOf(outputFile_, context);
  return name ? name.AsString() : XiString();
}

// ---- export

XiResAction XiRwActionExportImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The maker's handle keeps the action while handles taken on it during the reading come and go.
  const XiHandle<XiRwActionExportImp> action(new XiRwActionExportImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiRwActionExportImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!HasReportFile())
    return XiResActionStatus::Normal;
  const XiString file = ReportFileName(context);
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer, kExportKind);
  // The export reports its own failures (its file, its writes); the printer goes unused.
  (void)Output(file, kExportKind, OutputFileName(context), &printer);
  return XiResActionStatus::Normal;
}

// ---- PDF

XiResAction XiRwActionWritePDFImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The maker's handle keeps the action while handles taken on it during the reading come and go.
  const XiHandle<XiRwActionWritePDFImp> action(new XiRwActionWritePDFImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

bool XiRwActionWritePDFImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kAskId)
    return XiRwActionFileOutputImp::ReadProperty(reader);
  ask_ = reader.GetBool() ? 1 : 0;
  return true;
}

bool XiRwActionWritePDFImp::AskForFile(XiString& name) {
  char saved[kXinFolderBufferSize] = {};
  (void)XinDirectoryCurrentGet(saved);
  XiApplication* application = XiApplication::Instance();
  for (;;) {
    XinFileSpec file{};
    file.extension = "pdf";
    file.default_extension = "pdf";
    file.keep_without_asking = 1;
    std::snprintf(file.directory, sizeof file.directory, "%s", saved);
    std::snprintf(file.name, sizeof file.name, "%s", name.IsEmpty() ? kProposedName : name.GetText());
    const int16_t answer =
        application ? application->ChooseFile(kDialogTitle, &file, 1) : XinDialogFile(kDialogTitle, &file, 1);
    (void)XinDirectoryCurrentSet(saved);
    if (answer == kXinDialogCancelled)
      return false;
    if (answer != kXinDialogChosen)
      continue;
    // The chosen name is the whole path, or a name in the chosen folder.
    const QFileInfo chosen = QFileInfo(Local(XiString(file.name))).isAbsolute()
                                 ? QFileInfo(Local(XiString(file.name)))
                                 : QFileInfo(Local(XiString(file.directory)) + "/" + Local(XiString(file.name)));
    if (chosen.exists() && (!chosen.isFile() || !chosen.isWritable())) {
      XiString text;
      const XiError box(new XiBrErrorDialogImp());
      (void)box->Report(kOutputErrorCode,
                        GetStringDefault(text, kMsgNotWritable, "The file %s cannot be written.",
                                         chosen.filePath().toLocal8Bit().constData()));
      continue;
    }
    name = FromLocal(chosen.absoluteFilePath());
    return true;
  }
}

void XiRwActionWritePDFImp::ApplyOrientation(QPrinter& printer, XiExprContextImp& context) {
  const XiExpr& source = orientation_.GetSourceExpression();
  if (!orientation_.GetExpression() || !source || !source->IsConstant())
    return;
  const XiValue value = ValueOf(orientation_, context);
  if (!value)
    return;
  const XiTypeCode code = value->GetTypeCode();
  const bool landscape = code == XiTypeCode::String || code == XiTypeCode::VarString
                             ? value.AsString().CompareText("LANDSCAPE", 1) == 0
                             : value.AsLong() == kPdfLandscape;
  if (landscape)
    printer.setPageOrientation(QPageLayout::Landscape);
}

XiResActionStatus XiRwActionWritePDFImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!HasReportFile())
    return XiResActionStatus::Normal;
  const XiString file = ReportFileName(context);
  XiString output = OutputFileName(context);
  XiString text;
  if (ask_) {
    if (!AskForFile(output))
      return XiResActionStatus::Normal;
  } else if (output.IsEmpty()) {
    // Without a file Qt would send the report to the default printer.
    ReportToScript(kScriptInputCode,
                   GetStringDefault(text, kMsgNoFile, "The PDF of the report %s has no file name.", file.GetText()));
    return XiResActionStatus::Normal;
  }
  const QString path = QFileInfo(Local(output)).absoluteFilePath();
  const auto notWritten = [&] {
    ReportToScript(kOutputErrorCode, GetStringDefault(text, kMsgNotWritten, "The report %s was not written to %s.",
                                                      file.GetText(), path.toLocal8Bit().constData()));
  };
  if (!CanWrite(path)) {
    notWritten();
    return XiResActionStatus::Normal;
  }
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  SetUpPrinter(printer, kPdfKind);
  ApplyOrientation(printer, context);
  const OutputResult done = Output(file, kPdfKind, FromLocal(path), &printer);
  if (done == OutputResult::Failed || (done == OutputResult::Done && !QFileInfo::exists(path)))
    notWritten();
  return XiResActionStatus::Normal;
}

void RegisterReportActions() {
  ReplaceActionMaker(XiRwActionPrintImp::kId, &XiRwActionPrintImp::Make);
  ReplaceActionMaker(XiRwActionPreviewImp::kId, &XiRwActionPreviewImp::Make);
  ReplaceActionMaker(XiRwActionExportImp::kId, &XiRwActionExportImp::Make);
  ReplaceActionMaker(XiRwActionWritePDFImp::kId, &XiRwActionWritePDFImp::Make);
}
