// The print actions: each takes one of a window's print definitions and sends
// it somewhere.
//
//   3174 Print         to a printer (the named one, else the default; the
//                      print dialog when asked for)
//   3175 PrintPreview  to the preview window, on its first page
//   3368 PrintToDisk   to a text file: every field quoted, a quote inside a
//                      field doubled, fields parted by commas
//   2999 PrintToPDF    to a PDF file
//
// Properties: 3024 the definition's name, 3877 an expression giving the name
// at run time (the name wins at binding, the expression when running), 3936
// printer name, 3579 copies, 3482 orientation (2 landscape), 3178 show the
// print dialog, 3318 and 3317 the definition's fourth and fifth switches
// (kept on the definition afterwards), 3005 take the definition from the
// parent window. PrintToDisk and PrintToPDF: 3058 the file name.
//
// No definition named: the window's first. Every action answers Normal and
// gives no result.
#pragma once

#include "core/XiError.h"
#include "framework/print/XiPrint.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrInterfaceImp;
struct XinPrintRecord;

class XiBrActionPrintImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3174;
  static constexpr int32_t kNameId = 3024;
  static constexpr int32_t kNameExpressionId = 3877;
  static constexpr int32_t kPrinterNameId = 3936;
  static constexpr int32_t kCopiesId = 3579;
  static constexpr int32_t kOrientationId = 3482;
  static constexpr int32_t kShowDialogId = 3178;
  static constexpr int32_t kVisibleColumnsId = 3318;
  static constexpr int32_t kLoadedRowsId = 3317;
  static constexpr int32_t kParentWindowId = 3005;
  //! The name and the name expression both given (code 109, on the reader).
  static constexpr int32_t kMsgNameTwice = 3234;
  //! No print definition of the name (%s the name).
  static constexpr int32_t kMsgNoDefinition = 2029;
  //! The window has no parent window (code 106).
  static constexpr int32_t kMsgNoParentWindow = 3292;
  static constexpr int32_t kLandscape = 2;

  XiBrActionPrintImp() = default;
  XiBrActionPrintImp(const XiBrActionPrintImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintImp(*this)); }

  const XiPrint& GetJob() const { return job_; }

protected:
  //! Sends the chosen job to its destination.
  virtual void Output(XiBrInterfaceImp& itf, XiExprContextImp& context);
  //! Reads the element's children; the derived actions offer their own ids first.
  void ReadNode(XiResNodeReader& reader);
  //! One shared property; false for another id.
  bool ReadProperty(XiResNodeReader& reader);

  XiPrint job_;
  XinPrintRecord* printRecord_ = nullptr; //!< valid only while Execute runs

private:
  //! The window's interface, or its parent window's with the flag; empty when there is none.
  XiHandle<XiBrInterfaceImp> ChooseInterface(XiExprContextImp& context) const;
  //! The record's fields from the given arguments.
  void FillRecord(XinPrintRecord& record, XiExprContextImp& context);

  XiString jobName_;
  XiResActionArgument jobNameExpr_;
  XiResActionArgument printerName_;
  XiResActionArgument copies_;
  XiResActionArgument orientation_;
  XiResActionArgument showDialog_;
  XiError jobNameRef_;
  XiResActionArgument visibleColumns_;
  XiResActionArgument loadedRows_;
  uint8_t useParentWindow_ = 0;
  XiResErrorReference useParentWindowRef_;
};

class XiBrActionPrintPreviewImp : public XiBrActionPrintImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintPreviewImp, XiBrActionPrintImp)
public:
  static constexpr int32_t kId = 3175;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintPreviewImp(*this)); }

protected:
  void Output(XiBrInterfaceImp& itf, XiExprContextImp& context) override;
};

//! What PrintToDisk and PrintToPDF share: the file name and its output.
class XiBrActionPrintToFileBaseImp : public XiBrActionPrintImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintToFileBaseImp, XiBrActionPrintImp)
public:
  static constexpr int32_t kFileNameId = 3058;
  //! The file name is empty.
  static constexpr int32_t kMsgNoFileName = 3068;

  void Bind(XiExprContextImp& context) override;

protected:
  //! Reads the file name and every shared property.
  void ReadFileNode(XiResNodeReader& reader);
  void Output(XiBrInterfaceImp& itf, XiExprContextImp& context) override;
  //! Writes the job into the file.
  virtual void WriteFile(XiBrInterfaceImp& itf, const XiString& name) = 0;

  XiResActionArgument fileName_;
};

class XiBrActionPrintToDiskImp : public XiBrActionPrintToFileBaseImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintToDiskImp, XiBrActionPrintToFileBaseImp)
public:
  static constexpr int32_t kId = 3368;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintToDiskImp(*this)); }

protected:
  void WriteFile(XiBrInterfaceImp& itf, const XiString& name) override;
};

class XiBrActionPrintToPDFImp : public XiBrActionPrintToFileBaseImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintToPDFImp, XiBrActionPrintToFileBaseImp)
public:
  static constexpr int32_t kId = 2999;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintToPDFImp(*this)); }

protected:
  void WriteFile(XiBrInterfaceImp& itf, const XiString& name) override;
};
