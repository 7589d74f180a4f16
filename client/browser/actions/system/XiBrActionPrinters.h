// The printer actions: raw printing, choosing a printer and setting up the
// PDF printer.
//
//   3920 FilePrintRaw     its own expression: a file whose bytes go unchanged
//                         to the printer chosen in the print dialog
//   3030 FilePrintRawEx   3058 the file, 3936 the printer (the dialog only
//                         without one)
//   3085 PrinterGet       the print dialog preset from and answered into the
//                         variables 3086 printer name, 3482 orientation (2
//                         landscape, 1 portrait), 3579 copies; 4017 and 4018
//                         are bound and not used; answers whether one was chosen
//   3084 PDFPrinterSetup  3058 the next PDF file (a bare name lies in the
//                         current folder), 3482 orientation (2 landscape);
//                         with 3083 the settings are taken back instead
//
// Raw printing answers whether the file went out (an empty file or a
// cancelled dialog counts); a printer that cannot take raw data is reported
// (753, code 106). A PDF printer that cannot be reached is reported (3280,
// code 106).
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionFilePrintRawImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFilePrintRawImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3920;

  XiBrActionFilePrintRawImp();
  XiBrActionFilePrintRawImp(const XiBrActionFilePrintRawImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFilePrintRawImp(*this)); }

protected:
  //! The printer the file goes to; empty: the print dialog asks.
  virtual XiString GetPrinterName(XiExprContextImp& context);

  XiResActionArgument file_;
};

class XiBrActionFilePrintRawExImp : public XiBrActionFilePrintRawImp {
  XI_CHAINED_IDENTITY(XiBrActionFilePrintRawExImp, XiBrActionFilePrintRawImp)
public:
  static constexpr int32_t kId = 3030;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kPrinterId = 3936;

  XiBrActionFilePrintRawExImp() = default;
  XiBrActionFilePrintRawExImp(const XiBrActionFilePrintRawExImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFilePrintRawExImp(*this)); }

protected:
  XiString GetPrinterName(XiExprContextImp& context) override;

private:
  XiResActionArgument printer_;
};

class XiBrActionPrinterGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionPrinterGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3085;
  static constexpr int32_t kPrinterId = 3086;
  static constexpr int32_t kOrientationId = 3482;
  static constexpr int32_t kCopiesId = 3579;
  static constexpr int32_t kUnusedSourceId = 4017;
  static constexpr int32_t kUnusedDuplexId = 4018;
  static constexpr int32_t kLandscape = 2;
  static constexpr int32_t kPortrait = 1;

  XiBrActionPrinterGetImp();
  XiBrActionPrinterGetImp(const XiBrActionPrinterGetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrinterGetImp(*this)); }

private:
  XiResActionArgument printer_;
  XiResActionArgument orientation_;
  XiResActionArgument copies_;
  XiResActionArgument unusedSource_;
  XiResActionArgument unusedDuplex_;
};

class XiBrActionPDFPrinterSetupImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionPDFPrinterSetupImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3084;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kOrientationId = 3482;
  static constexpr int32_t kResetId = 3083;
  static constexpr int32_t kLandscape = 2;

  XiBrActionPDFPrinterSetupImp() = default;
  XiBrActionPDFPrinterSetupImp(const XiBrActionPDFPrinterSetupImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPDFPrinterSetupImp(*this)); }

private:
  XiResActionArgument file_;
  XiResActionArgument orientation_;
  uint8_t reset_ = 0;
};
