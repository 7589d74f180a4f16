/*
 * Drives one report run and feeds its lines to the preview window, closing it when the run fails
 * to start or a close is pending.
 */
#include "reports/preview/XiRwReportPreview.h"

#include "reports/preview/XiRwReportPreviewWindow.h"

XI_DEFINE_IDENTITY(XiRwReportPreviewImp)

namespace {

//! The end key of the interface layer.
constexpr int32_t kEndKey = 308;

} // namespace

XiRwReportPreviewImp::~XiRwReportPreviewImp() { previewWindow_ = nullptr; }

bool XiRwReportPreviewImp::ConsumeLine(const XiRwOutputLine& line) {
  return previewWindow_ && previewWindow_->AddLine(line);
}

XiHandle<XiRwReportPreviewWindowImp> XiRwReportPreviewImp::GetWindow() const {
  return XiHandle<XiRwReportPreviewWindowImp>(previewWindow_);
}

void XiRwReportPreviewImp::RunPreview() {
  if (!previewWindow_)
    return;
  // previewWindow_ holds no reference, so this handle keeps the window alive until RunPreview
  // returns, through the run and both closes.
  const XiHandle<XiRwReportPreviewWindowImp> window(previewWindow_);
  if (!IsRunStarted()) {
    (void)window->Close(false);
    return;
  }
  GetReport()->RunAll(XiRwReportConsumer(this));
  GetReport()->EndRun();
  if (window->IsClosePending()) {
    (void)window->Close(false);
    return;
  }
  if (window->IsShowing())
    (void)window->HandleKey(kEndKey);
}
