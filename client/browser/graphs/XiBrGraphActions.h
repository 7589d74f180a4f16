// The script actions on a business graph of the current window, named by its
// control id: print it (3568), zoom it (3571), save it as a picture file
// (3095), print it into a PDF file (2998). Each finds its graph when it is
// bound and answers Normal whatever happens; an id that names no graph makes
// it do nothing.
//
// Properties:
//   all        3004 short  the graph's control id
//   print      3936 expr printer name, 3579 expr copies, 3482 expr orientation
//              (2 landscape), 3178 expr print dialog; 1513-1516 shorts: the
//              printed rectangle (a bottom or right of 0 or less counts from
//              the page's bottom or right edge)
//   PDF        3058 expr the file's name, then what print reads
//   zoom       3570 short  25, 50, 100, 200 or 400 percent (others refused, 602)
//   file       3058 expr the picture file's name (".BMP" anywhere in it, in any
//              case, writes a Windows bitmap, else the extension's encoder);
//              1513-1516 are read and have no effect
//
// A bound action keeps a counted handle of its graph, found again at every
// Bind, and uses it only while the graph still stands in a created window.
#pragma once

#include "client/browser/graphs/XiBrGraph.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

struct XinPrintJob;

//! What the graph actions share: the control id and the graph found by Bind.
class XiBrGraphActionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrGraphActionImp, XiResActionImp)
public:
  static constexpr int32_t kControlId = 3004;

  XiBrGraphActionImp() = default;
  //! The clone's copy: the id; the graph is found again when the copy is bound.
  XiBrGraphActionImp(const XiBrGraphActionImp& other) : XiResActionImp(other), controlId_(other.controlId_) {}

  int32_t GetControlId() const { return controlId_; }
  //! The graph while it stands in a created window; null otherwise.
  XiBrGraphImp* Graph() const;

protected:
  //! Forgets the graph, then finds it in the context's window; false when the context has no window.
  bool FindGraph(XiExprContextImp& context);

  int32_t controlId_ = -1;

private:
  XiHandle<XiBrGraphImp> graph_;
};

class XiBrActionPrintGraphImp : public XiBrGraphActionImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintGraphImp, XiBrGraphActionImp)
public:
  static constexpr int32_t kId = 3568;

  XiBrActionPrintGraphImp() = default;
  XiBrActionPrintGraphImp(const XiBrActionPrintGraphImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintGraphImp(*this)); }

  const XiRect& GetPage() const { return page_; }

protected:
  //! The print properties; false for another id.
  bool ReadProperty(XiResNodeReader& reader);
  //! Prints the graph's pages on the job, each into the printed rectangle of the page.
  void PrintPages(XinPrintJob* job);
  //! Message 3287 (code 106) through the script actions' error sink: nothing was
  //! named to print on and the machine has no default printer.
  static void ReportNoPrinter();

private:
  XiResActionArgument printerNameArg_;
  XiResActionArgument copiesArg_;
  XiResActionArgument orientationArg_;
  XiResActionArgument promptArg_;
  XiRect page_{0, 0, 0, 0}; //!< top, left, bottom, right as read
};

class XiBrActionGraphPrintToPDFImp : public XiBrActionPrintGraphImp {
  XI_CHAINED_IDENTITY(XiBrActionGraphPrintToPDFImp, XiBrActionPrintGraphImp)
public:
  static constexpr int32_t kId = 2998;
  static constexpr int32_t kMsgNotMade = 781;
  static constexpr int32_t kMsgNotMadeBecause = 782; //!< %s: the native layer's text

  XiBrActionGraphPrintToPDFImp() = default;
  XiBrActionGraphPrintToPDFImp(const XiBrActionGraphPrintToPDFImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGraphPrintToPDFImp(*this)); }

private:
  XiResActionArgument fileNameArg_;
};

class XiBrActionZoomGraphImp : public XiBrGraphActionImp {
  XI_CHAINED_IDENTITY(XiBrActionZoomGraphImp, XiBrGraphActionImp)
public:
  static constexpr int32_t kId = 3571;

  XiBrActionZoomGraphImp() = default;
  XiBrActionZoomGraphImp(const XiBrActionZoomGraphImp& other)
      : XiBrGraphActionImp(other), zoomPercent_(other.zoomPercent_) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { (void)FindGraph(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionZoomGraphImp(*this)); }

  int32_t GetZoomPercent() const { return zoomPercent_; }

private:
  int32_t zoomPercent_ = 100;
};

class XiBrActionGraphPrintToFileImp : public XiBrGraphActionImp {
  XI_CHAINED_IDENTITY(XiBrActionGraphPrintToFileImp, XiBrGraphActionImp)
public:
  static constexpr int32_t kId = 3095;

  XiBrActionGraphPrintToFileImp() = default;
  XiBrActionGraphPrintToFileImp(const XiBrActionGraphPrintToFileImp& other)
      : XiBrGraphActionImp(other), fileNameArg_(other.fileNameArg_) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGraphPrintToFileImp(*this)); }

private:
  XiResActionArgument fileNameArg_;
};

//! Enters the four actions' makers in the action registry.
void RegisterGraphActions();
