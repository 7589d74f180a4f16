// Print jobs read from a print definition among the project's resources: the
// job with its pages, fonts, switches and the title and export-title
// expressions, and the page objects made through the print makers by their
// property ids (1065 text, 1629 rectangle, 1652 control). A job's texts are
// evaluated in the job's own variable scope, which holds "page_number".
#pragma once

#include "core/XiError.h"
#include "framework/print/XiPrint.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! Builds a print object from the definition the reader stands on.
using XiResPrintFactory = XiPrintObject (*)(XiResNodeReader& reader, const XiResVariableContext& context);

//! Appends a maker; the first one registered for a type id is the one used.
void XiResPrintRegisterMaker(int32_t type, XiResPrintFactory factory);
//! Empties the list (when the browser application shuts down).
void XiResPrintClearMakers();
//! Registers the makers of print texts (1065), rectangles (1629) and controls (1652).
void XiResPrintRegisterMakers();

//! The catalogue's message for a control id the interface does not have.
inline constexpr int32_t kXiResPrintNoControlMessage = 3017;

class XiResPrintTextImp : public XiPrintTextImp {
  XI_CHAINED_IDENTITY(XiResPrintTextImp, XiPrintTextImp)
public:
  XiResPrintTextImp(XiResNodeReader& reader, const XiResVariableContext& context);
  //! Binds the text argument; a bound one becomes the printed expression.
  void Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf) override;

private:
  XiResActionArgument text_;
};

class XiResPrintRectangleImp : public XiPrintRectangleImp {
  XI_CHAINED_IDENTITY(XiResPrintRectangleImp, XiPrintRectangleImp)
public:
  XiResPrintRectangleImp(XiResNodeReader& reader, const XiResVariableContext& context);
};

class XiResPrintControlImp : public XiPrintControlImp {
  XI_CHAINED_IDENTITY(XiResPrintControlImp, XiPrintControlImp)
public:
  XiResPrintControlImp(XiResNodeReader& reader, const XiResVariableContext& context);
  //! Reports a control id the interface lacks (code 101, message 3017); printing goes on.
  void Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf) override;

private:
  XiError error_;
};

class XiResPrintPageImp : public XiPrintPageImp {
  XI_CHAINED_IDENTITY(XiResPrintPageImp, XiPrintPageImp)
public:
  XiResPrintPageImp(XiResNodeReader& reader, const XiResVariableContext& context);
};

class XiResPrintImp : public XiPrintImp {
  XI_CHAINED_IDENTITY(XiResPrintImp, XiPrintImp)
public:
  XiResPrintImp(XiResNodeReader& reader, const XiResVariableContext& context);

  void Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf) override;
  bool Print(XiInterfaceImp* itf, XinPrintRecord* record) override;
  bool Preview(XiInterfaceImp* itf, int32_t vpage, int32_t hpage) override;
  bool ExportText(XiInterfaceImp* itf, const XiString& file) override;
  bool PrintPdf(XiInterfaceImp* itf, const XiString& file) override;

private:
  //! The title and the export title from their expressions, before every run.
  void EvaluateArguments();

  XiResActionArgument title_;
  XiResActionArgument export_title_;
};
