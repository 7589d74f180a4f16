/*
 * Turns pages of print objects into a job description and runs the print engine on it, as a print,
 * a preview, a text export or a PDF. BuildJob copies the settings and lets the objects on the
 * pages fill their layout items; the run then creates an engine from that description. Prepare is
 * a separate step that hands the variable context to the objects. The gap is an engine-wide
 * setting, so a run saves it first and puts it back at the end. A preview outlives the call that
 * starts it, so its description lives on the heap until ReleasePreview.
 */
#include "framework/print/XiPrint.h"

#include "core/XiResVariableContext.h"
#include "framework/app/XiInterface.h"

XI_DEFINE_IDENTITY(XiPrintObjectImp)
XI_DEFINE_IDENTITY(XiPrintTextImp)
XI_DEFINE_IDENTITY(XiPrintRectangleImp)
XI_DEFINE_IDENTITY(XiPrintControlImp)
XI_DEFINE_IDENTITY(XiPrintPageImp)
XI_DEFINE_IDENTITY(XiPrintImp)

namespace {

//! The engine's gap while a run goes on, put back when the run ends.
class GapScope {
public:
  GapScope() : saved_(XiPrintEngineSettingGet(3)) {}
  // The destructor covers the early returns too, such as the one taken when no engine could be
  // made.
  ~GapScope() { XiPrintEngineSettingSet(3, saved_); }
  // A copy would put the gap back a second time, at the end of its own life.
  GapScope(const GapScope&) = delete;
  GapScope& operator=(const GapScope&) = delete;

private:
  int32_t saved_;
};

//! A preview's run: its job description and the gap to put back when the preview ends.
struct PreviewRun : XiPrintJobDesc {
  int32_t saved_gap = 0;
};

void ReleasePreview(XiPrintJobDesc* job) {
  // The cast holds because Preview passes a PreviewRun. Deleting through the derived type destroys
  // the whole object, and the gap is read from it before that.
  auto* run = static_cast<PreviewRun*>(job);
  XiPrintEngineSettingSet(3, run->saved_gap);
  delete run;
}

void FillLayout(const XiPrintPage& page, XiInterfaceImp* itf, XiPrintLayout& layout) {
  // Items are appended in the page's object order.
  for (const XiPrintObject& object : page->Objects()) {
    XiPrintLayoutItem item;
    object->FillItem(item, itf);
    layout.push_back(std::move(item));
  }
}

} // namespace

// --- print objects -------------------------------------------------------------

void XiPrintObjectImp::Prepare(XiResVariableContextImp*, XiInterfaceImp*) {}

void XiPrintObjectImp::SetPrinterFont(const XiFont& font) {
  printer_font_ = font;
  printer_font_set_ = true;
}

void XiPrintObjectImp::SetScreenFont(const XiFont& font) {
  screen_font_ = font;
  screen_font_set_ = true;
}

// A font is written just when its setter was called; otherwise the item keeps the font it was
// created with.
void XiPrintObjectImp::FillCommon(XiPrintLayoutItem& item) const {
  if (printer_font_set_)
    item.printer_font = printer_font_;
  if (screen_font_set_)
    item.screen_font = screen_font_;
  item.top = rect_.top;
  item.left = rect_.left;
  item.bottom = rect_.bottom;
  item.right = rect_.right;
}

void XiPrintTextImp::FillItem(XiPrintLayoutItem& item, XiInterfaceImp*) {
  item.kind = XiPrintLayoutItem::kFreeText;
  FillCommon(item);
  // An expression is not evaluated here but through the callback, when the engine asks for the
  // text. The engine gets a bare pointer to this object, so the object must live as long as the
  // engine may call back.
  if (expression_) {
    item.text_callback = &TextCallback;
    item.text_argument = reinterpret_cast<intptr_t>(this);
  } else {
    item.text = text_;
  }
  item.frame = frame_ ? 1 : 0;
  item.wrap = wrap_ ? 1 : 0;
  // The flags combine: right-aligned and vertically centred text gives 0x10 | 0x2000 = 0x2010.
  item.attrib = (right_ ? 0x10 : 0) | (centred_ ? 0x10000 : 0) | (vcentred_ ? 0x2000 : 0);
}

void XiPrintTextImp::SetExpression(const XiExpr& expression, XiResVariableContextImp* context) {
  expression_ = expression;
  context_ = context;
}

XiString XiPrintTextImp::EvaluateText(XiPrintEngine* engine) {
  if (!context_ || !expression_)
    return XiString();
  // The page number is stored before the expression is evaluated, so the text can show the current
  // page. A context without that variable is no error.
  if (const XiResVariable page = context_->FindVariable("page_number"))
    (void)page->SetValue(XiValue::InitFromLong(XiPrintEnginePreviewPage(engine)));
  return expression_->Evaluate(*context_).AsString();
}

const char* XiPrintTextImp::TextCallback(XiPrintEngine* engine, intptr_t object) {
  // One text for the process: valid until the next call.
  static XiString text;
  // The result is kept in the static because the engine receives a bare pointer; one into a local
  // string would dangle on return.
  text = reinterpret_cast<XiPrintTextImp*>(object)->EvaluateText(engine);
  return text.GetText();
}

void XiPrintRectangleImp::FillItem(XiPrintLayoutItem& item, XiInterfaceImp*) {
  item.kind = XiPrintLayoutItem::kRectangle;
  FillCommon(item);
}

void XiPrintControlImp::FillItem(XiPrintLayoutItem& item, XiInterfaceImp*) {
  item.kind = XiPrintLayoutItem::kObject;
  FillCommon(item);
  item.object_id = id_;
  item.wrap = switches_[kWrap] ? 1 : 0;
  item.own_font = switches_[kOwnFont] ? 1 : 0;
  item.colors = switches_[kColors] ? 1 : 0;
  item.extra_line = switches_[kExtraLine] ? 1 : 0;
  item.frame = switches_[kFrame] ? 1 : 0;
}

// --- print jobs ----------------------------------------------------------------

XiPrintImp::XiPrintImp() {
  XiFont::Get(&printer_font_, 3, 12, 0, 0, 0);
  XiFont::Get(&screen_font_, 3, 8, 0, 0, 0);
}

void XiPrintImp::Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf) {
  // The job's own context is linked to the caller's before any object is prepared, so the objects
  // see it already linked.
  if (context_ && context)
    context_->SetParent(XiResVariableContext(context));
  // The job's own context comes first; the caller's is used directly when there is none.
  XiResVariableContextImp* own = context_ ? context_.Get() : context;
  for (const XiPrintPage& page : {first_page_, page_})
    if (page)
      for (const XiPrintObject& object : page->Objects())
        object->Prepare(own, itf);
}

XiPrintJobDesc XiPrintImp::BuildJob(XiInterfaceImp* itf) const {
  XiPrintJobDesc job;
  if (itf)
    itf->GetEventBinding(&job.itf, &job.handler);
  job.printer_font = printer_font_;
  job.screen_font = screen_font_;
  job.title = title_;
  job.metrics_file = metrics_file_;
  job.export_title = export_title_;
  job.watermark = banner_;
  job.toolbar = switches_[kToolBar] ? 1 : 0;
  job.marked_columns = switches_[kMarkedColumns] ? 1 : 0;
  job.selected_only = switches_[kSelectedRecords] ? 1 : 0;
  job.visible_columns = switches_[kVisibleColumns] ? 1 : 0;
  job.loaded_rows = switches_[kLoadedRows] ? 1 : 0;
  // This layout is filled before the first page's, because without a separate first page it is
  // copied there.
  if (page_)
    FillLayout(page_, itf, job.other);
  if (first_page_)
    FillLayout(first_page_, itf, job.first);
  else
    job.first = job.other;
  return job;
}

bool XiPrintImp::Print(XiInterfaceImp* itf, XinPrintRecord* record) {
  XiPrintJobDesc job = BuildJob(itf);
  const GapScope gap;
  // The engine is given the address of the local description, so it is destroyed before this
  // function returns.
  XiPrintEngine* engine = XiPrintEngineCreate(&job);
  if (!engine)
    return false;
  // A gap of -1 means that the engine's current value stays.
  if (gap_ != -1)
    XiPrintEngineSettingSet(3, gap_);
  const bool printed = XiPrintEnginePrint(engine, record);
  XiPrintEngineDestroy(engine);
  return printed;
}

bool XiPrintImp::Preview(XiInterfaceImp* itf, int32_t vpage, int32_t hpage) {
  // Allocated on the heap because the preview still needs it after this function has returned.
  auto* run = new PreviewRun;
  static_cast<XiPrintJobDesc&>(*run) = BuildJob(itf);
  // Saved before the gap is changed below, so that ReleasePreview puts back the earlier value.
  run->saved_gap = XiPrintEngineSettingGet(3);
  XiPrintEngine* engine = XiPrintEngineCreate(run);
  if (!engine) {
    // Without an engine no preview will call the release function, so it is called here.
    ReleasePreview(run);
    return false;
  }
  if (gap_ != -1)
    XiPrintEngineSettingSet(3, gap_);
  return XiPrintEnginePreview(engine, vpage, hpage, &ReleasePreview) != 0;
}

bool XiPrintImp::ExportText(XiInterfaceImp* itf, const XiString& file) {
  XiPrintJobDesc job = BuildJob(itf);
  const GapScope gap;
  XiPrintEngine* engine = XiPrintEngineCreate(&job);
  if (!engine)
    return false;
  // The result is kept in a local so that the engine can be destroyed before returning, whether or
  // not the export worked.
  const bool written = XiPrintEngineExportText(engine, file.GetText());
  XiPrintEngineDestroy(engine);
  return written;
}

bool XiPrintImp::PrintPdf(XiInterfaceImp* itf, const XiString& file) {
  XiPrintJobDesc job = BuildJob(itf);
  const GapScope gap;
  XiPrintEngine* engine = XiPrintEngineCreate(&job);
  if (!engine)
    return false;
  const bool written = XiPrintEnginePrintPdf(engine, file.GetText());
  XiPrintEngineDestroy(engine);
  return written;
}
