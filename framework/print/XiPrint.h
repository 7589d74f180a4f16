// Print jobs: a printed form of one or two page layouts made of print objects
// (free texts, rectangles, and controls of an interface whose current contents
// print in place), two fonts, a title and switches. Every run turns the job
// into the print engine's job description, runs the engine to print, to export
// the interface's list as text or to write a PDF file, and releases it again.
// A text can be an expression, evaluated at print time in a variable scope
// whose variable "page_number" then holds the page being printed.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiImp.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"
#include "framework/print/XiPrintEngine.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

class XiInterfaceImp;
class XiResVariableContextImp;

class XiPrintObjectImp : public XiImp {
  XI_ROOT_IDENTITY(XiPrintObjectImp)
public:
  ~XiPrintObjectImp() override = default;

  //! Binds what the object needs in the context; nothing here.
  virtual void Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf);
  //! Fills the layout item (already cleared) for the object.
  virtual void FillItem(XiPrintLayoutItem& item, XiInterfaceImp* itf) = 0;

  //! In the engine's layout units: eighths of a character cell, negative from the far edge.
  void SetRect(const XiRect& rect) { rect_ = rect; }
  const XiRect& GetRect() const { return rect_; }
  void SetPrinterFont(const XiFont& font);
  void SetScreenFont(const XiFont& font);

protected:
  //! The rectangle and the fonts that were set.
  void FillCommon(XiPrintLayoutItem& item) const;

private:
  XiRect rect_;
  XiFont printer_font_;
  XiFont screen_font_;
  bool printer_font_set_ = false;
  bool screen_font_set_ = false;
};

using XiPrintObject = XiHandle<XiPrintObjectImp>;

class XiPrintTextImp : public XiPrintObjectImp {
  XI_CHAINED_IDENTITY(XiPrintTextImp, XiPrintObjectImp)
public:
  XiPrintTextImp() = default;
  ~XiPrintTextImp() override = default;

  void FillItem(XiPrintLayoutItem& item, XiInterfaceImp* itf) override;

  void SetText(const XiString& text) { text_ = text; }
  //! The expression printed in place of the fixed text, evaluated in the context.
  void SetExpression(const XiExpr& expression, XiResVariableContextImp* context);
  //! The expression's text for the page the engine draws; empty without a context.
  XiString EvaluateText(XiPrintEngine* engine);
  void SetFrame(bool on) { frame_ = on; }
  void SetWrap(bool on) { wrap_ = on; }
  void SetRightAligned(bool on) { right_ = on; }
  void SetCentred(bool on) { centred_ = on; }
  void SetVerticallyCentred(bool on) { vcentred_ = on; }

private:
  static const char* TextCallback(XiPrintEngine* engine, intptr_t object);

  XiString text_;
  XiExpr expression_;
  bool frame_ = false, wrap_ = false, right_ = false, centred_ = false, vcentred_ = false;
  XiResVariableContextImp* context_ = nullptr;
};

class XiPrintRectangleImp : public XiPrintObjectImp {
  XI_CHAINED_IDENTITY(XiPrintRectangleImp, XiPrintObjectImp)
public:
  void FillItem(XiPrintLayoutItem& item, XiInterfaceImp* itf) override;
};

class XiPrintControlImp : public XiPrintObjectImp {
  XI_CHAINED_IDENTITY(XiPrintControlImp, XiPrintObjectImp)
public:
  //! The five switches, in the engine's order.
  enum Switch : int32_t { kWrap = 0, kOwnFont = 1, kColors = 2, kExtraLine = 3, kFrame = 4 };

  explicit XiPrintControlImp(int32_t id = 0) : id_(id) {}
  void FillItem(XiPrintLayoutItem& item, XiInterfaceImp* itf) override;

  void SetControlId(int32_t id) { id_ = id; }
  int32_t GetControlId() const { return id_; }
  void SetSwitch(Switch which, bool on) { switches_[which] = on; }

private:
  int32_t id_;
  bool switches_[5] = {false, false, false, false, false};
};

class XiPrintPageImp : public XiImp {
  XI_ROOT_IDENTITY(XiPrintPageImp)
public:
  void Add(const XiPrintObject& object) { objects_.push_back(object); }
  const std::vector<XiPrintObject>& Objects() const { return objects_; }

private:
  std::vector<XiPrintObject> objects_;
};

using XiPrintPage = XiHandle<XiPrintPageImp>;

class XiPrintImp : public XiImp {
  XI_ROOT_IDENTITY(XiPrintImp)
public:
  //! The switches of the job, in the engine's order.
  enum Switch : int32_t {
    kToolBar = 0,
    kMarkedColumns = 1,
    kSelectedRecords = 2,
    kVisibleColumns = 3,
    kLoadedRows = 4,
  };

  XiPrintImp();
  ~XiPrintImp() override = default;

  //! Makes the context the parent of the job's own, then prepares every object.
  virtual void Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf);
  //! Prints the interface's current contents (the record null: the engine's own).
  virtual bool Print(XiInterfaceImp* itf, XinPrintRecord* record);
  //! Opens the preview on the page; the job's run lives until the preview ends.
  virtual bool Preview(XiInterfaceImp* itf, int32_t vpage, int32_t hpage);
  virtual bool ExportText(XiInterfaceImp* itf, const XiString& file);
  virtual bool PrintPdf(XiInterfaceImp* itf, const XiString& file);

  void SetName(const XiString& name) { name_ = name; }
  const XiString& GetName() const { return name_; }
  void SetPrinterFont(const XiFont& font) { printer_font_ = font; }
  void SetScreenFont(const XiFont& font) { screen_font_ = font; }
  void SetSwitch(Switch which, bool on) { switches_[which] = on; }
  bool GetSwitch(Switch which) const { return switches_[which]; }
  void SetFirstPage(const XiPrintPage& page) { first_page_ = page; }
  void SetPage(const XiPrintPage& page) { page_ = page; }
  void SetTitle(const XiString& title) { title_ = title; }
  void SetMetricsFile(const XiString& file) { metrics_file_ = file; }
  void SetExportTitle(const XiString& title) { export_title_ = title; }
  //! The engine's gap for print runs; -1 keeps the engine's setting.
  void SetGap(int32_t gap) { gap_ = gap; }
  void SetBanner(const XiString& banner) { banner_ = banner; }
  //! The job's own variable scope (empty unless one was given).
  void SetContext(const XiResVariableContext& context) { context_ = context; }
  const XiResVariableContext& GetContext() const { return context_; }

protected:
  //! The job description of one run.
  XiPrintJobDesc BuildJob(XiInterfaceImp* itf) const;

private:
  XiString name_;
  XiFont printer_font_;
  XiFont screen_font_;
  bool switches_[5] = {true, true, false, false, false};
  XiPrintPage first_page_;
  XiPrintPage page_;
  XiString title_;
  XiString metrics_file_;
  XiString export_title_;
  int32_t gap_ = -1;
  XiString banner_;
  XiResVariableContext context_;
};

using XiPrint = XiHandle<XiPrintImp>;
