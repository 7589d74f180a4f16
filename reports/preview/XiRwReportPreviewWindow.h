// The window in which a report run shows its output while it runs and
// afterwards: the current page header in a band at the top, the detail lines
// in the body with a vertical and a horizontal scroll bar, the page footer in
// a band below, and a 40-pixel strip at the bottom with the buttons Cancel and
// Close, the Scroll Lock check box (checked: the view follows the end of the
// output) and the status text. Its preview data manager keeps and draws the
// lines; the window lays itself out and routes its events there.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiRectangle.h"
#include "framework/controls/XiScrollBar.h"
#include "framework/controls/XiText.h"
#include "reports/designer/XiRwReportWindow.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/preview/XiRwPreviewDataManager.h"

#include <cstdint>

class XiRwReportPreviewWindowImp : public XiRwReportWindowImp {
  XI_CHAINED_IDENTITY(XiRwReportPreviewWindowImp, XiRwReportWindowImp)
public:
  enum ControlId : int32_t {
    kBackgroundId = 400,
    kCornerId = 401,
    kCancelId = 402,
    kCloseId = 403,
    kScrollLockId = 404,
    kStatusId = 405,
    kVerticalBarId = 406,
    kHorizontalBarId = 407,
  };
  static constexpr int32_t kFileCommand = 1000;
  static constexpr int32_t kCloseCommand = 1004;
  static constexpr const char* kMenuName = "KrReportPreviewMenu";
  static constexpr const char* kTitle = "Report Preview";
  //! The height of the strip of buttons at the bottom.
  static constexpr int32_t kStripHeight = 40;
  //! What the window is smaller than its main window, at the right and at the bottom.
  static constexpr int32_t kInset = 50;

  XiRwReportPreviewWindowImp(const XiRwReport& report, const XiRwReportConsumer& consumer);
  ~XiRwReportPreviewWindowImp() override;

  //! Creates the native window, starts the data manager and lays the window
  //! out; false when the window could not be made.
  bool OpenPreview();
  void Relayout(bool force);
  //! Enlarges the window to the data manager's minimum and 40 pixels.
  void EnsureMinimumHeight();
  //! The data manager's answer: false stops the run.
  bool AddLine(const XiRwOutputLine& line);
  void SetStatusText(const XiString& text);
  //! The control of the status text ("Spooling line %d" while lines arrive).
  XiHandle<XiTextImp> GetStatusControl() const { return statusText_; }
  const XiRwPreviewDataManager& GetDataManager() const { return dataManager_; }
  const XiRwReportConsumer& GetConsumer() const { return consumer_; }
  XinWindow* GetVerticalBar() const;
  XinWindow* GetHorizontalBar() const;
  //! The window's key handling: the data manager's keys; false when taken.
  bool HandleKey(int32_t key);
  //! True once the user asked to close while a line was being taken: the
  //! window closes when the run has stopped.
  bool IsClosePending() const { return closePending_ != 0; }
  //! The run is inside AddLine (set by the data manager's caller).
  bool IsTakingLine() const { return takingLine_ != 0; }
  //! The native window is there and not closing: the data manager draws only then.
  bool IsShowing() const { return IsCreated() && !IsClosed() && gone_ == 0 && GetNativeWindow(); }

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetHeaderHeight() const { return headerHeight_; }
  int32_t GetFooterTop() const { return footerTop_; }
  XiHandle<XiButtonImp> GetCancelButton() const { return cancelButton_; }
  XiHandle<XiButtonImp> GetCloseButton() const { return closeButton_; }
  XiHandle<XiCheckBoxImp> GetScrollLockBox() const { return scrollLockBox_; }

  bool CanClose(bool force) override;
  void OnClose() override;
  //! Lets go of the controls with the native window, which takes their native windows along.
  void OnDestroy() override;
  bool OnMenuCommand(XiMenuEvent& event) override;
  void OnDraw(XiUpdateEvent& event) override;
  bool OnButton(const XiControl& control) override;
  bool OnWindowChar(XiCharEvent& event) override;
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  bool OnSize(XiSizeEvent& event) override;
  bool OnMouseWheel(XiMouseEvent& event) override;
  bool OnNativeControl(const XiControl& control, XiControlEvent& event) override;
  bool OnHelp() override;

private:
  void MakeMenu();
  void ReleaseControls();
  void MakeControls();
  void PlaceStrip();
  bool IsPreviewKey(int32_t key) const;

  XiRwPreviewDataManager dataManager_;
  XiRwReportConsumer consumer_;
  XiHandle<XiRectangleImp> backgroundPanel_;
  XiHandle<XiRectangleImp> cornerPanel_;
  XiHandle<XiButtonImp> closeButton_;
  XiHandle<XiButtonImp> cancelButton_;
  XiHandle<XiCheckBoxImp> scrollLockBox_;
  XiHandle<XiTextImp> statusText_;
  XiHandle<XiScrollBarImp> horizontalScrollBar_;
  XiHandle<XiScrollBarImp> verticalScrollBar_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t headerHeight_ = 0;
  int32_t footerTop_ = 0;
  uint8_t closePending_ = 0;
  uint8_t takingLine_ = 0;
  uint8_t gone_ = 0;
};

using XiRwReportPreviewWindow = XiHandle<XiRwReportPreviewWindowImp>;
