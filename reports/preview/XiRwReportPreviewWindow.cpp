/*
 * Lays the preview window out by hand and routes its events to the data manager, which keeps the
 * lines. Report lines come in through AddLine, while keys, wheel, scroll bars and paint requests
 * go on to the data manager. After construction the window needs OpenPreview, and OnSize later
 * repeats the layout from width_ and height_. takingLine_, closePending_ and gone_ tie the run to
 * the window's life: an unforced close during AddLine is put off, and a window on its way out no
 * longer counts as showing.
 */
#include "reports/preview/XiRwReportPreviewWindow.h"

#include "framework/app/XiInterface.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinGeometry.h"
#include "reports/preview/XiRwPreviewColors.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiRwReportPreviewWindowImp)

namespace {

//! The native layer's scroll-bar sizes: the horizontal bar's height, the vertical bar's width.
int32_t BarHeight() { return XinMetricGet(2); }
int32_t BarWidth() { return XinMetricGet(3); }

//! The client rectangle of the main window, or a default without one.
XiRect MainClientRect() {
  XinRect rect{0, 0, 700, 1000};
  if (XinWindow* main = XinMainWindowGet())
    XinWindowRectGet(main, &rect);
  return XiRect(rect);
}

// Skips an empty handle, so PlaceStrip does nothing to controls that ReleaseControls has already
// let go.
template <class Control> void Place(const XiHandle<Control>& control, const XiRect& rect) {
  if (control)
    control->SetPixelRect(rect);
}

} // namespace

XiRwReportPreviewWindowImp::XiRwReportPreviewWindowImp(const XiRwReport& report, const XiRwReportConsumer& consumer)
    : XiRwReportWindowImp(report), consumer_(consumer) {
  MakeMenu();
  XiInterfaceImp& itf = *GetInterface();
  itf.SetTitle(XiString(kTitle));
  itf.SetWindowKind(0);
  SetTitle(XiString(kTitle));
  // Top and left stay those of the main window; only bottom and right are pulled in. A main window
  // 700 high and 1000 wide gives a preview 650 high and 950 wide.
  const XiRect main = MainClientRect();
  const XiRect rect(main.top, main.left, main.bottom - kInset, main.right - kInset);
  itf.SetRequestedRect(rect);
  width_ = rect.Width();
  height_ = rect.Height();
  headerHeight_ = 0;
  footerTop_ = rect.bottom;
  dataManager_ = XiRwPreviewDataManager(new XiRwPreviewDataManagerImp(
      this, XiRect(0, 0, height_ - kStripHeight - BarHeight(), width_ - BarWidth())));
  MakeControls();
}

XiRwReportPreviewWindowImp::~XiRwReportPreviewWindowImp() {
  ReleaseControls();
  // The window holds the consumer by handle, while the consumer points back without counting, so
  // the two do not keep each other alive.
  consumer_.Clear();
  dataManager_.Clear();
}

// Runs from OnDestroy and again from the destructor, so it can meet handles that are already
// empty.
void XiRwReportPreviewWindowImp::ReleaseControls() {
  verticalScrollBar_.Clear();
  horizontalScrollBar_.Clear();
  statusText_.Clear();
  scrollLockBox_.Clear();
  cancelButton_.Clear();
  closeButton_.Clear();
  cornerPanel_.Clear();
  backgroundPanel_.Clear();
}

void XiRwReportPreviewWindowImp::MakeMenu() {
  XinMenu* bar = XinMenuCreate(kMenuName);
  XinMenuItem* file = XinMenuItemCreate("&File", nullptr);
  file->command = kFileCommand;
  file->enabled = 1;
  XinMenuItem* close = XinMenuItemCreate("&Close", nullptr);
  close->command = kCloseCommand;
  close->enabled = 1;
  (void)XinMenuChildInsert(file, 0, close);
  (void)XinMenuItemInsert(bar, 0, file);
  GetInterface()->SetMenuBar(bar);
  XinMenuItemFree(close);
  XinMenuItemFree(file);
  XinMenuFree(bar);
}

void XiRwReportPreviewWindowImp::MakeControls() {
  const int32_t W = width_, H = height_, h = BarHeight(), v = BarWidth();
  XiInterfaceImp& itf = *GetInterface();
  // The creation order has to follow the ControlId list, background panel first and horizontal bar
  // last. The ids come from NextControlId, but the tab ring below and OnButton name the buttons by
  // constant, so a control made earlier or in between would shift them.
  backgroundPanel_ = XiHandle<XiRectangleImp>(new XiRectangleImp(NextControlId(), XiRect()));
  backgroundPanel_->SetPixelRect(XiRect(H - kStripHeight, 0, H, W));
  backgroundPanel_->SetColor(0, XiRwPreviewSystemColor(2));
  backgroundPanel_->SetColor(1, XiRwPreviewSystemColor(2));
  cornerPanel_ = XiHandle<XiRectangleImp>(new XiRectangleImp(NextControlId(), XiRect()));
  // The corner fills the square between the two bars. With W 950, H 650 and bars of 17 it spans
  // 593 to 610 down and 933 to 950 across, just where the vertical bar ends below and the
  // horizontal one ends at the right.
  cornerPanel_->SetPixelRect(XiRect(H - kStripHeight - h, W - v, H - kStripHeight, W));
  cornerPanel_->SetColor(1, XiRwPreviewSystemColor(2));
  cancelButton_ = XiHandle<XiButtonImp>(new XiButtonImp(NextControlId(), XiString("Cancel"), XiRect()));
  closeButton_ = XiHandle<XiButtonImp>(new XiButtonImp(NextControlId(), XiString("Close"), XiRect()));
  scrollLockBox_ = XiHandle<XiCheckBoxImp>(new XiCheckBoxImp(NextControlId(), XiString("Scroll Lock"), XiRect()));
  scrollLockBox_->SetChecked(true);
  statusText_ = XiHandle<XiTextImp>(new XiTextImp(NextControlId(), XiRect(), ""));
  PlaceStrip();
  verticalScrollBar_ = XiHandle<XiScrollBarImp>(new XiScrollBarImp(NextControlId(), XiRect(), false));
  verticalScrollBar_->SetPixelRect(XiRect(0, W - v, H - kStripHeight - h, W));
  horizontalScrollBar_ = XiHandle<XiScrollBarImp>(new XiScrollBarImp(NextControlId(), XiRect(), true));
  horizontalScrollBar_->SetPixelRect(XiRect(H - kStripHeight - h, 0, H - kStripHeight, W - v));
  cancelButton_->SetTabNext(kCloseId);
  closeButton_->SetTabNext(kScrollLockId);
  scrollLockBox_->SetTabNext(kCancelId);
  for (const XiControl& control :
       {XiControl(backgroundPanel_.Get()), XiControl(cornerPanel_.Get()), XiControl(cancelButton_.Get()),
        XiControl(closeButton_.Get()), XiControl(scrollLockBox_.Get()), XiControl(statusText_.Get()),
        XiControl(verticalScrollBar_.Get()), XiControl(horizontalScrollBar_.Get())})
    itf.AddChild(control);
  itf.SetInitialFocus(cancelButton_->GetDefinition());
}

// Measures from the bottom edge only, so a change of width moves nothing here. At height 650 the
// Cancel button runs from 614 to 646, which leaves 4 pixels free above and below it in the strip.
void XiRwReportPreviewWindowImp::PlaceStrip() {
  const int32_t H = height_;
  Place(cancelButton_, XiRect(H - 36, 10, H - 4, 110));
  Place(closeButton_, XiRect(H - 36, 150, H - 4, 250));
  Place(scrollLockBox_, XiRect(H - 32, 290, H - 8, 420));
  Place(statusText_, XiRect(H - 36, 420, H - 4, 580));
}

bool XiRwReportPreviewWindowImp::OpenPreview() {
  if (!Create() || !IsCreated() || !GetNativeWindow())
    return false;
  dataManager_->Open();
  Relayout(true);
  return true;
}

// Works from the outside in: header height, then footer top, then the body left between them. With
// height 650, width 950, a header of 20, a footer of 30 and bars of 17, the footer starts at 580
// and the body covers 20 to 563 down and 0 to 933 across. Without force, nothing is resized when
// both bands are unchanged.
void XiRwReportPreviewWindowImp::Relayout(bool force) {
  const int32_t h = BarHeight(), v = BarWidth();
  bool changed = false;
  if (const XiRwOutputLineViewer& header = dataManager_->GetHeaderViewer()) {
    const int32_t height = header->GetHeight();
    if (height != headerHeight_ || force) {
      headerHeight_ = height;
      header->SetRect(XiRect(0, 0, headerHeight_, width_));
      changed = true;
    }
  } else {
    changed = changed || headerHeight_ != 0;
    headerHeight_ = 0;
  }
  int32_t footerTop = height_ - kStripHeight;
  if (const XiRwOutputLineViewer& footer = dataManager_->GetFooterViewer()) {
    footerTop = height_ - kStripHeight - footer->GetHeight();
    // footerTop_ still holds the previous layout's value here; storing the new one before this
    // test would hide the change from the footer viewer.
    if (footerTop != footerTop_ || force)
      footer->SetRect(XiRect(footerTop, 0, height_ - kStripHeight, width_));
  }
  if (footerTop != footerTop_) {
    footerTop_ = footerTop;
    changed = true;
  }
  if (!changed && !force)
    return;
  dataManager_->Resize(XiRect(headerHeight_, 0, footerTop_ - h, width_ - v));
  // The data manager gets its new body even while the window is not showing; only the panels and
  // bars wait for that.
  if (!IsShowing())
    return;
  verticalScrollBar_->SetRect(XiRect(headerHeight_, width_ - v, footerTop_ - h, width_), true);
  cornerPanel_->SetRect(XiRect(footerTop_ - h, width_ - v, footerTop_, width_), true);
  backgroundPanel_->SetRect(XiRect(footerTop_, 0, height_, width_), true);
  horizontalScrollBar_->SetRect(XiRect(footerTop_ - h, 0, footerTop_, width_ - v), true);
}

void XiRwReportPreviewWindowImp::EnsureMinimumHeight() {
  const int32_t minimum = dataManager_->GetHeaderHeight() + dataManager_->GetFooterHeight() +
                          dataManager_->GetDetailHeight() + BarHeight();
  // With a header of 20, a footer of 30, a detail height of 15 and a bar of 17, the minimum is 82
  // and the window needs 122.
  if (height_ >= minimum + kStripHeight || !IsShowing())
    return;
  EnsureMinimumSize(0, minimum + kStripHeight);
}

bool XiRwReportPreviewWindowImp::AddLine(const XiRwOutputLine& line) {
  // A plain flag, not a count: it marks the stretch in which CanClose must put off an unforced
  // close.
  takingLine_ = 1;
  const bool goOn = dataManager_->AddLine(line);
  takingLine_ = 0;
  return goOn;
}

void XiRwReportPreviewWindowImp::SetStatusText(const XiString& text) {
  if (statusText_)
    statusText_->SetText(text);
}

XinWindow* XiRwReportPreviewWindowImp::GetVerticalBar() const {
  return verticalScrollBar_ ? verticalScrollBar_->GetNativeBar() : nullptr;
}

XinWindow* XiRwReportPreviewWindowImp::GetHorizontalBar() const {
  return horizontalScrollBar_ ? horizontalScrollBar_->GetNativeBar() : nullptr;
}

bool XiRwReportPreviewWindowImp::IsPreviewKey(int32_t key) const {
  return key == 301 || key == 302 || (key >= 305 && key <= 308);
}

bool XiRwReportPreviewWindowImp::HandleKey(int32_t key) { return dataManager_->Key(key); }

bool XiRwReportPreviewWindowImp::CanClose(bool force) {
  // A close asked for while a line is being taken waits for the run to stop:
  // the run still uses the window and its data.
  if (takingLine_ && !force) {
    // Stop ends the run, and RunPreview finds this flag once the run is over and calls Close
    // again. By then takingLine_ is 0, so the decision passes to the base class.
    closePending_ = 1;
    dataManager_->Stop();
    return false;
  }
  return XiRwReportWindowImp::CanClose(force);
}

void XiRwReportPreviewWindowImp::OnClose() {
  XiRwReportWindowImp::OnClose();
  // From here IsShowing is false. Clear empties the data manager but keeps its handle, because
  // OnDestroy and late events still call through it.
  gone_ = 1;
  dataManager_->Clear();
}

void XiRwReportPreviewWindowImp::OnDestroy() {
  // Set before the base class runs, so that nothing is laid out or drawn on a window being
  // destroyed; the controls are let go last.
  gone_ = 1;
  dataManager_->Clear();
  XiRwReportWindowImp::OnDestroy();
  ReleaseControls();
}

bool XiRwReportPreviewWindowImp::OnMenuCommand(XiMenuEvent& event) {
  if (event.tag == kCloseCommand) {
    (void)Close(false);
    return true;
  }
  return XiRwReportWindowImp::OnMenuCommand(event);
}

void XiRwReportPreviewWindowImp::OnDraw(XiUpdateEvent& event) {
  XiRwReportWindowImp::OnDraw(event);
  dataManager_->Paint(event.rectangle);
}

bool XiRwReportPreviewWindowImp::OnButton(const XiControl& control) {
  if (!control)
    return true;
  switch (control->GetId()) {
  case kCloseId: (void)Close(false); return true;
  case kCancelId:
    dataManager_->Stop();
    SetStatusText(XiString("Report Cancelled."));
    return true;
  case kScrollLockId: {
    // The box does not flip itself here: the new state is worked out, shown and passed on
    // together. It starts checked, so the first click turns following off.
    const bool checked = !scrollLockBox_->IsChecked();
    scrollLockBox_->SetChecked(checked);
    dataManager_->SetFollowEnd(checked);
    return true;
  }
  default: return XiRwReportWindowImp::OnButton(control);
  }
}

bool XiRwReportPreviewWindowImp::OnWindowChar(XiCharEvent& event) {
  if (IsPreviewKey(event.code))
    return HandleKey(event.code);
  return XiRwReportWindowImp::OnWindowChar(event);
}

bool XiRwReportPreviewWindowImp::OnChar(const XiControl& control, XiCharEvent& event) {
  if (IsPreviewKey(event.code))
    return HandleKey(event.code);
  return XiRwReportWindowImp::OnChar(control, event);
}

bool XiRwReportPreviewWindowImp::OnSize(XiSizeEvent& event) {
  // Leaves width_ and height_ at their last normal values, so no layout is made for a minimized
  // window.
  if (event.minimized)
    return true;
  width_ = event.width;
  height_ = event.height;
  // Reads the height just stored, so it must follow the two assignments. PlaceStrip is needed as
  // well, since Relayout does not move the buttons.
  EnsureMinimumHeight();
  Relayout(true);
  PlaceStrip();
  return true;
}

bool XiRwReportPreviewWindowImp::OnMouseWheel(XiMouseEvent& event) { return dataManager_->Wheel(event.extra); }

bool XiRwReportPreviewWindowImp::OnNativeControl(const XiControl& control, XiControlEvent& event) {
  // The test for a control comes first because a released scroll bar is null too, and an empty
  // control would otherwise match it.
  if (control && control.Get() == verticalScrollBar_.Get()) {
    dataManager_->VerticalScrollEvent(event.scrollAction, event.scrollPosition);
    return true;
  }
  if (control && control.Get() == horizontalScrollBar_.Get())
    return dataManager_->HorizontalScroll(event.scrollAction, event.scrollPosition);
  return XiRwReportWindowImp::OnNativeControl(control, event);
}

bool XiRwReportPreviewWindowImp::OnHelp() {
  ShowHelp("Preview");
  return true;
}
