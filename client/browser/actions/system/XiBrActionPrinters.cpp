#include "client/browser/actions/system/XiBrActionPrinters.h"

#include "client/browser/XiBrPdfPrinter.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "framework/print/XiFilePrintRaw.h"
#include "host/native/XinPrint.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionFilePrintRawImp)
XI_DEFINE_IDENTITY(XiBrActionFilePrintRawExImp)
XI_DEFINE_IDENTITY(XiBrActionPrinterGetImp)
XI_DEFINE_IDENTITY(XiBrActionPDFPrinterSetupImp)

using brfileaction::Assign;
using brfileaction::Checks;
using brfileaction::TextOf;
using brfileaction::ValueOf;

// ---- FilePrintRaw

XiBrActionFilePrintRawImp::XiBrActionFilePrintRawImp() { SetResultType(BooleanResultType()); }

XiBrActionFilePrintRawImp::XiBrActionFilePrintRawImp(const XiBrActionFilePrintRawImp& other)
    : XiResActionImp(other), file_(other.file_) {}

XiResAction XiBrActionFilePrintRawImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFilePrintRawImp> action(new XiBrActionFilePrintRawImp());
  action->file_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionFilePrintRawImp::Bind(XiExprContextImp& context) { BindOptionalArgument(file_, context); }

XiString XiBrActionFilePrintRawImp::GetPrinterName(XiExprContextImp&) { return XiString(); }

XiResActionStatus XiBrActionFilePrintRawImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool printed = false;
  if (file_.GetExpression()) {
    const XiString file = brfileaction::FileLayerName(TextOf(file_, context));
    const XiHandle<XiFilePrintRawImp> job(new XiFilePrintRawImp(file, GetPrinterName(context), GetActionErrorSink()));
    printed = job->Print();
  }
  StoreBooleanResult(result, printed);
  return XiResActionStatus::Normal;
}

// ---- FilePrintRawEx

XiBrActionFilePrintRawExImp::XiBrActionFilePrintRawExImp(const XiBrActionFilePrintRawExImp& other)
    : XiBrActionFilePrintRawImp(other), printer_(other.printer_) {}

XiResAction XiBrActionFilePrintRawExImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFilePrintRawExImp> action(new XiBrActionFilePrintRawExImp());
  ReadArguments(reader, {{kFileId, &action->file_}, {kPrinterId, &action->printer_}});
  return XiResAction(action.Get());
}

void XiBrActionFilePrintRawExImp::Bind(XiExprContextImp& context) {
  XiBrActionFilePrintRawImp::Bind(context);
  BindOptionalArgument(printer_, context);
}

XiString XiBrActionFilePrintRawExImp::GetPrinterName(XiExprContextImp& context) {
  return Checks(printer_) ? TextOf(printer_, context) : XiBrActionFilePrintRawImp::GetPrinterName(context);
}

// ---- PrinterGet

XiBrActionPrinterGetImp::XiBrActionPrinterGetImp() { SetResultType(BooleanResultType()); }

XiBrActionPrinterGetImp::XiBrActionPrinterGetImp(const XiBrActionPrinterGetImp& other)
    : XiResActionImp(other), printer_(other.printer_), orientation_(other.orientation_), copies_(other.copies_),
      unusedSource_(other.unusedSource_), unusedDuplex_(other.unusedDuplex_) {}

XiResAction XiBrActionPrinterGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrinterGetImp> action(new XiBrActionPrinterGetImp());
  ReadArguments(reader, {{kPrinterId, &action->printer_},
                         {kOrientationId, &action->orientation_},
                         {kCopiesId, &action->copies_},
                         {kUnusedDuplexId, &action->unusedDuplex_},
                         {kUnusedSourceId, &action->unusedSource_}});
  return XiResAction(action.Get());
}

void XiBrActionPrinterGetImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&printer_, &orientation_, &copies_, &unusedDuplex_, &unusedSource_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionPrinterGetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XinPrintRecord record{};
  XinPrintRecordInit(&record);
  if (Checks(copies_))
    if (const XiValue value = ValueOf(copies_, context))
      record.copies = value.AsInt();
  if (Checks(orientation_))
    if (const XiValue value = ValueOf(orientation_, context))
      record.landscape = value.AsInt() == kLandscape ? 1 : 0;
  if (Checks(printer_)) {
    const XiString name = TextOf(printer_, context);
    const size_t length = std::min(std::strlen(name.GetText()), sizeof record.printer_name - 1);
    std::memcpy(record.printer_name, name.GetText(), length);
    record.printer_name[length] = '\0';
  }
  XinPrintJob* chosen = XinPrintRecordCreate(&record);
  const bool confirmed = chosen && record.status == 0;
  if (confirmed) {
    Assign(printer_, context, XiValue::InitFromText(record.printer_name));
    Assign(orientation_, context, XiValue::InitFromLong(record.landscape ? kLandscape : kPortrait));
    Assign(copies_, context, XiValue::InitFromLong(record.copies));
  }
  if (chosen)
    XinPrintRecordDestroy(chosen);
  StoreBooleanResult(result, confirmed);
  return XiResActionStatus::Normal;
}

// ---- PDFPrinterSetup

XiBrActionPDFPrinterSetupImp::XiBrActionPDFPrinterSetupImp(const XiBrActionPDFPrinterSetupImp& other)
    : XiResActionImp(other), file_(other.file_), orientation_(other.orientation_), reset_(other.reset_) {}

XiResAction XiBrActionPDFPrinterSetupImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPDFPrinterSetupImp> action(new XiBrActionPDFPrinterSetupImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: action->file_.ReadFrom(reader); break;
    case kOrientationId: action->orientation_.ReadFrom(reader); break;
    case kResetId: action->reset_ = 1; break; // whatever its value
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionPDFPrinterSetupImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(file_, context);
  BindOptionalArgument(orientation_, context);
}

XiResActionStatus XiBrActionPDFPrinterSetupImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (reset_) {
    XiBrPdfDriverReset();
    return XiResActionStatus::Normal;
  }
  if (!Checks(file_))
    return XiResActionStatus::Normal;
  const XiString name = TextOf(file_, context);
  bool landscape = false;
  if (Checks(orientation_))
    if (const XiValue value = ValueOf(orientation_, context))
      landscape = value.AsShort() == kLandscape;
  if (XinPrintJob* job = XiBrPdfDriverConfigure(name, landscape ? 1 : 0, GetActionErrorSink()))
    XinPrintRecordDestroy(job);
  return XiResActionStatus::Normal;
}
