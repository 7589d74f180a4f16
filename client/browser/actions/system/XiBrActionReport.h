// The report output actions: each runs a report file and sends its output
// somewhere.
//
//   3996 PrintReport    prints it on a Qt printer, with the printer options
//   3997 PreviewReport  shows it in the report preview (no printer option applies)
//   3998 ExportReport   writes it as a text file
//   3060 WritePDF       writes it as a PDF file, the file given or asked for
//
// Properties (the three derived actions read all of them too):
//   3058 expr report file        3152, 3350 view names whose views the report
//   3360 bool inherit the        may use (repeatable)
//        opener's filter views   3452, 3100 expr bound, unused
//   3936 expr printer name       3224, 3225 expr paper width, height (inches)
//   3579 expr copies             3482 expr orientation (0 portrait, else landscape)
//   4017 expr paper source       4018 expr duplex (Qt's numbers)
//   3178 expr show the print dialog (non-zero)
//   3433 accepted and ignored
// Export and PDF: 3993 expr the output file. PDF: 3080 bool ask for the file
// ("Save report as...", "report.pdf"). The PDF's orientation is taken only from
// a constant: 2 or the text "LANDSCAPE" in any case give landscape.
//
// Every action answers Normal. A report file that is absent, or whose argument
// does not bind, makes it do nothing; a failed binding of any other argument
// leaves that option out. What goes wrong while the report loads or runs is
// reported by the report; a print or a PDF that the report could not make is
// also reported here (785, 786 with code 106), so is a report file that names
// a folder or a device (788, code 106), and a PDF action that has
// neither a file nor the ask flag is refused (784, code 109): it would go to
// the default printer.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class QPrinter;
class XiString;

class XiRwActionPrintImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionPrintImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3996;
  static constexpr int32_t kReportFileId = 3058;
  static constexpr int32_t kFilterId = 3152;
  static constexpr int32_t kFilterNameId = 3350;
  static constexpr int32_t kInheritId = 3360;
  static constexpr int32_t kUnusedId = 3452;
  static constexpr int32_t kPrinterNameId = 3936;
  static constexpr int32_t kPaperWidthId = 3224;
  static constexpr int32_t kPaperHeightId = 3225;
  static constexpr int32_t kCopiesId = 3579;
  static constexpr int32_t kOrientationId = 3482;
  static constexpr int32_t kPaperSourceId = 4017;
  static constexpr int32_t kDuplexId = 4018;
  static constexpr int32_t kShowDialogId = 3178;
  static constexpr int32_t kSecondUnusedId = 3100;
  static constexpr int32_t kIgnoredId = 3433;
  //! The output kinds of the report's run.
  static constexpr int32_t kPrintKind = 0;
  static constexpr int32_t kExportKind = 1;
  static constexpr int32_t kPreviewKind = 2;
  static constexpr int32_t kPdfKind = 3;
  //! Messages: the print did not come out (%s the report file), code 106.
  static constexpr int32_t kMsgNotPrinted = 785;
  //! A paper source or duplex number Qt does not have (%s the option, %d the number), code 109.
  static constexpr int32_t kMsgBadPrinterOption = 787;
  //! The report file names a folder or a device (%s the name), code 106.
  static constexpr int32_t kMsgNoReportFile = 788;

  //! What the tests see of an action's printer: once when it is made (made set; a test may direct it
  //! into a file), and again just before the report runs on it.
  using PrinterSeam = void (*)(QPrinter& printer, int32_t kind, bool made);
  static void SetPrinterSeam(PrinterSeam seam);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionPrintImp(*this)); }

  const XiBrFilterArgument& GetFilter() const { return filter_; }
  bool HasReportFile() const { return static_cast<bool>(reportFile_.GetExpression()); }

protected:
  XiRwActionPrintImp() = default;
  //! Unbound copies of every argument; the filter gets a new view list.
  XiRwActionPrintImp(const XiRwActionPrintImp& other);

  //! Steps through the element's children, offering each to ReadProperty.
  void ReadNode(XiResNodeReader& reader);
  //! The shared properties; false for another id.
  virtual bool ReadProperty(XiResNodeReader& reader);
  //! The report file's name; empty when the argument is absent.
  XiString ReportFileName(XiExprContextImp& context);
  //! NotRun: the file did not load or the report did not prepare, which the report has shown.
  enum class OutputResult { NotRun, Failed, Done };
  //! Runs the report file of the kind on the printer, from a new report over the filter's views;
  //! Failed when the report ran but the printer failed.
  OutputResult Output(const XiString& reportFile, int32_t kind, const XiString& outputFile, QPrinter* printer);
  //! The printer options that are given, in their order.
  void ApplyOptions(QPrinter& printer, XiExprContextImp& context);

  XiResActionArgument reportFile_;
  XiBrFilterArgument filter_;
  XiResActionArgument unused_;
  XiResActionArgument printerName_;
  XiResActionArgument paperWidth_;
  XiResActionArgument paperHeight_;
  XiResActionArgument copies_;
  XiResActionArgument orientation_;
  XiResActionArgument paperSource_;
  XiResActionArgument duplex_;
  XiResActionArgument showDialog_;
  XiResActionArgument secondUnused_;
};

class XiRwActionPreviewImp : public XiRwActionPrintImp {
  XI_CHAINED_IDENTITY(XiRwActionPreviewImp, XiRwActionPrintImp)
public:
  static constexpr int32_t kId = 3997;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionPreviewImp(*this)); }

private:
  XiRwActionPreviewImp() = default;
  XiRwActionPreviewImp(const XiRwActionPreviewImp& other) = default;
};

//! What the export and the PDF action add: the output file.
class XiRwActionFileOutputImp : public XiRwActionPrintImp {
  XI_CHAINED_IDENTITY(XiRwActionFileOutputImp, XiRwActionPrintImp)
public:
  static constexpr int32_t kOutputFileId = 3993;

  void Bind(XiExprContextImp& context) override;

protected:
  XiRwActionFileOutputImp() = default;
  XiRwActionFileOutputImp(const XiRwActionFileOutputImp& other);

  bool ReadProperty(XiResNodeReader& reader) override;
  //! The output file's name; empty when the argument is absent.
  XiString OutputFileName(XiExprContextImp& context);

  XiResActionArgument outputFile_;
};

class XiRwActionExportImp : public XiRwActionFileOutputImp {
  XI_CHAINED_IDENTITY(XiRwActionExportImp, XiRwActionFileOutputImp)
public:
  static constexpr int32_t kId = 3998;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionExportImp(*this)); }

private:
  XiRwActionExportImp() = default;
  XiRwActionExportImp(const XiRwActionExportImp& other) = default;
};

class XiRwActionWritePDFImp : public XiRwActionFileOutputImp {
  XI_CHAINED_IDENTITY(XiRwActionWritePDFImp, XiRwActionFileOutputImp)
public:
  static constexpr int32_t kId = 3060;
  static constexpr int32_t kAskId = 3080;
  //! The chosen file exists and cannot be written (%s the path), code 106.
  static constexpr int32_t kMsgNotWritable = 783;
  //! Neither a file nor the ask flag, code 109.
  static constexpr int32_t kMsgNoFile = 784;
  //! The PDF file was not written (%s the report file, %s the PDF file), code 106.
  static constexpr int32_t kMsgNotWritten = 786;
  static constexpr const char* kDialogTitle = "Save report as...";
  static constexpr const char* kProposedName = "report.pdf";

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionWritePDFImp(*this)); }

  bool AsksForFile() const { return ask_ != 0; }

private:
  XiRwActionWritePDFImp() = default;
  XiRwActionWritePDFImp(const XiRwActionWritePDFImp& other) = default;

  bool ReadProperty(XiResNodeReader& reader) override;
  //! The save dialog on the name, again while the chosen file cannot be written; false when
  //! cancelled. The current directory is restored after every showing.
  bool AskForFile(XiString& name);
  //! Landscape from a constant orientation: 2, or the text "LANDSCAPE" in any case.
  void ApplyOrientation(QPrinter& printer, XiExprContextImp& context);

  uint8_t ask_ = 0;
};

//! Enters the four actions' makers in the action registry.
void RegisterReportActions();
