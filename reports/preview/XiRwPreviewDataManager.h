// The preview's keeper of a report run's output: every line received, a
// display list of what happened (a detail line opened or closed, the page
// header or footer changed), the scroll position as a place in that list, the
// layout and painting of the detail area, and the page header and footer
// bands above and below it.
//
// A detail line stays open from its arrival until an end-of-record line of its
// level (or an outer one) has marked it done and a later detail line arrives,
// or until a clear-headers line of its level or an outer one. The lines still
// open at the scroll position (the held lines) stay at the top of the detail
// area, so the group headings of what is shown stay in sight.
//
// Lines arrive while the run goes on; after each, waiting window events are
// let through, so the window scrolls, repaints, cancels and closes meanwhile.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "framework/control/XiGeometry.h"
#include "reports/engine/XiRwOutputLine.h"

#include <cstdint>
#include <vector>

class XiRwReportPreviewWindowImp;

//! A band of the preview window that shows one output line (the page header
//! or footer) in a raised panel.
class XiRwOutputLineViewerImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwOutputLineViewerImp)
public:
  explicit XiRwOutputLineViewerImp(XiRwReportPreviewWindowImp* window);

  //! Shows the line (painted at once) when it is another than the one shown.
  void SetLine(const XiRwOutputLine& line);
  //! Both the old and the new place are repainted; the height follows the rectangle.
  void SetRect(const XiRect& rect);
  void Clear();
  //! Paints the band when the update rectangle meets it.
  void Draw(const XiRect& update);
  const XiRect& GetRect() const { return rect_; }
  //! The height of the line shown (at the screen's density), or of the rectangle once placed.
  int32_t GetHeight() const { return height_; }
  const XiRwOutputLine& GetLine() const { return line_; }

private:
  void Paint();

  XiRwReportPreviewWindowImp* window_; //!< not counted: the window owns the band's owner
  XiRwOutputLine line_;
  XiRect rect_;
  int16_t dpi_;
  int32_t height_ = 0;
};

using XiRwOutputLineViewer = XiHandle<XiRwOutputLineViewerImp>;

class XiRwPreviewDataManagerImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwPreviewDataManagerImp)
public:
  //! Lines kept at most; the next line is refused with message 810.
  static constexpr int32_t kLineLimit = 16000;
  static constexpr int32_t kTooManyLinesMessage = 810;
  //! A detail line this near below the top is laid out and painted at once.
  static constexpr int32_t kNearLines = 150;
  //! The scroll bar and the status text follow every this many lines.
  static constexpr int32_t kUpdateEvery = 20;
  //! ScrollTo jumps when the target is farther than this.
  static constexpr int32_t kJumpLines = 25;
  //! Pixels of one horizontal line step.
  static constexpr int32_t kHorizontalStep = 40;

  //! What one display entry records.
  enum EntryType : int32_t { kOpened = 0, kClosed = 1, kHeaderChanged = 2, kFooterChanged = 3 };
  struct DisplayEntry {
    int16_t index;
    int32_t type;
  };

  XiRwPreviewDataManagerImp(XiRwReportPreviewWindowImp* window, const XiRect& detailRect);
  ~XiRwPreviewDataManagerImp() override;

  //! The window opens: its scroll bars are set up and the two bands made.
  void Open();
  //! False when the run is to stop (cancelled, stopped, too many lines).
  bool AddLine(const XiRwOutputLine& line);
  void Paint(const XiRect& update);
  void Resize(const XiRect& detailRect);
  //! A scroll action (1 line up, 2 line down, 3 page up, 4 page down, 5 and 6 the thumb).
  void Scroll(int32_t action, int32_t position);
  //! From the vertical scroll bar: ignored while the view follows a running report.
  void VerticalScrollEvent(int32_t action, int32_t position);
  bool HorizontalScroll(int32_t action, int32_t position);
  //! A key code of the interface layer; false when taken.
  bool Key(int32_t key);
  //! A wheel turn of the 16-bit delta: line keys, as many as the wheel preference says.
  bool Wheel(int16_t delta);
  //! The window's Cancel button.
  void Stop();
  void SetFollowEnd(bool follow) { followEnd_ = follow ? 1 : 0; }
  //! The window closes: every list is emptied and no further line is taken.
  void Clear();
  virtual void Cancel() { cancelled_ = 1; }

  int32_t GetHeaderHeight() const { return headerHeight_; }
  int32_t GetFooterHeight() const { return footerHeight_; }
  int32_t GetDetailHeight() const { return detailHeight_; }
  const XiRwOutputLineViewer& GetHeaderViewer() const { return headerViewer_; }
  const XiRwOutputLineViewer& GetFooterViewer() const { return footerViewer_; }

  // What the window and the tests read.
  bool IsRunning() const { return running_ != 0; }
  bool IsCancelled() const { return cancelled_ != 0; }
  bool IsStopRequested() const { return stopRequested_ != 0; }
  bool IsFollowingEnd() const { return followEnd_ != 0; }
  int32_t GetDetailCount() const { return detailCount_; }
  int32_t GetLineCount() const { return static_cast<int32_t>(allLines_.size()); }
  int32_t GetDisplayCount() const { return static_cast<int32_t>(displayList_.size()); }
  const std::vector<DisplayEntry>& GetDisplayList() const { return displayList_; }
  int32_t GetTopIndex() const { return topIndex_; }
  int32_t GetFirstShownIndex() const { return firstShownIndex_; }
  int32_t GetHeldCount() const { return static_cast<int32_t>(heldLines_.size()); }
  //! The indexes of the lines of the detail area, top to bottom.
  std::vector<int32_t> VisibleIndexes();
  int32_t GetVerticalPage() const { return verticalPage_; }
  int32_t GetHorizontalOffset() const { return horizontalOffset_; }
  int32_t GetHorizontalPage() const { return horizontalPage_; }
  int32_t GetPageWidth() const { return pageWidth_; }
  int16_t GetDpi() const { return dpi_; }
  bool IsViewFull() const { return viewFull_ != 0; }
  const XiRect& GetViewRect() const { return viewRect_; }

private:
  int32_t Height(const XiRwOutputLine& line) const;
  XinWindow* Native() const;
  bool WindowClosed() const;
  void StepForward();
  void StepBack();
  void ScrollToTop(int32_t n);
  int32_t LastVisible();
  void ScrollTo(int32_t n);
  void Layout();
  void LayoutAndKeep();
  void UpdateScrollBar();
  void UpdateDisplay();
  void SetHorizontalBar();
  void Invalidate(int32_t top, int32_t bottom);
  void PopOpenLine();
  void ShowHeader(const XiRwOutputLineViewer& viewer, const std::vector<XiRwOutputLine>& lines, int32_t index);
  void SetStatus(const char* text);

  XiRwReportPreviewWindowImp* window_; //!< not counted: the window owns this
  uint8_t cancelled_ = 0;
  XiRect viewRect_;
  XinWindow* verticalBar_ = nullptr;
  XinWindow* horizontalBar_ = nullptr;
  int32_t detailCount_ = 0;
  int32_t headerHeight_ = 0;
  int32_t footerHeight_ = 0;
  int32_t detailHeight_ = 0;
  XiRwOutputLineViewer headerViewer_;
  XiRwOutputLineViewer footerViewer_;
  std::vector<XiRwOutputLine> headerLines_;
  int32_t headerIndex_ = 0;
  std::vector<XiRwOutputLine> footerLines_;
  int32_t footerIndex_ = 0;
  int32_t topIndex_ = 0;
  int32_t lastIndex_ = 0;
  int32_t firstShownIndex_ = 0;
  uint8_t viewFull_ = 0;
  uint8_t layoutValid_ = 0;
  std::vector<XiRwOutputLine> allLines_;
  std::vector<XiRwOutputLine> openLines_;
  std::vector<XiRwOutputLine> heldLines_;
  std::vector<XiRwOutputLine> visibleLines_;
  std::vector<XiRwOutputLine> shownLines_;
  std::vector<DisplayEntry> displayList_;
  int32_t cursor_ = 0;
  int32_t verticalPage_ = 0;
  int32_t horizontalOffset_ = 0;
  int32_t horizontalPage_ = 0;
  uint8_t running_ = 1;
  uint8_t stopRequested_ = 0;
  uint8_t followEnd_ = 1;
  int32_t viewHeight_ = 0;
  int32_t viewWidth_ = 0;
  int16_t dpi_ = 96;
  int32_t pageWidth_ = 0;
  uint8_t inScroll_ = 0;
};

using XiRwPreviewDataManager = XiHandle<XiRwPreviewDataManagerImp>;
