/*
 * Stores the lines of a report run as they arrive and shows a scrollable part of them in the
 * preview window. AddLine appends detail lines to allLines_ and records openings, closings and
 * header or footer changes in displayList_. Scrolling replays that list: StepForward and StepBack
 * move cursor_ and keep topIndex_, heldLines_ and the band indexes in step with it. Layout turns
 * this position into visibleLines_, and UpdateDisplay compares them with shownLines_ to move
 * pixels that can be reused. LayoutAndKeep therefore has to run before the position or the lines
 * change, and UpdateDisplay after.
 */
#include "reports/preview/XiRwPreviewDataManager.h"

#include "framework/control/XiDrawContext.h"
#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "reports/engine/XiRwCommandSupport.h"
#include "reports/preview/XiRwPreviewColors.h"
#include "reports/preview/XiRwReportPreviewWindow.h"
#include "xi/XiPrefs.h"

#include <algorithm>
#include <cstdio>

XI_DEFINE_IDENTITY(XiRwOutputLineViewerImp)
XI_DEFINE_IDENTITY(XiRwPreviewDataManagerImp)

namespace {

//! The native layer's scroll-bar control (a bar window of its own).
constexpr int16_t kBarControl = 2;
constexpr int32_t kWhite = 0xFFFFFF;
//! The interface layer's preference of how many lines one wheel turn scrolls.
constexpr int32_t kWheelLinesPreference = XI_PREF_WHEEL_ROWS;

enum Key : int32_t { kUp = 301, kDown = 302, kPageUp = 305, kPageDown = 306, kHome = 307, kEnd = 308 };

//! Pixels per logical inch of the screen, across.
int16_t ScreenDpi() {
  const int32_t dpi = XinMetricGet(19);
  // A metric of zero or less falls back to 96, so the page width computed from the density does
  // not collapse to zero.
  return static_cast<int16_t>(dpi > 0 ? dpi : 96);
}

// Stands in where no real line has arrived yet, so that a viewer or a header list has a non-null
// line to start with.
XiRwOutputLine EmptyLine(int32_t kind) { return XiRwOutputLine(new XiRwOutputLineImp(kind, 0, QFont(), QBrush())); }

bool IsEmptyRect(const XiRect& rect) { return rect.Height() <= 0 || rect.Width() <= 0; }

//! A flat rectangle of the colour: filled, and framed in the same colour.
void FillFlat(XiDrawContext& context, const XiRect& rect, XiColor color) {
  // The caller's tools are put back at the end. The native call gets the rectangle converted by
  // ToWindow, while Draw3dRect takes it unconverted.
  const XiDrawTools saved = context.GetDrawTools();
  XiPen pen;
  pen.Init(color, 1, 1);
  XiBrush brush;
  brush.Init(color, 1);
  context.SetPen(pen);
  context.SetBrush(brush);
  const XinRect native = context.ToWindow(rect);
  XinWindowRectDraw(context.GetNativeWindow(), &native);
  context.Draw3dRect(rect, 0, color);
  context.SetDrawTools(saved);
}

// Valid for detail lines, whose row AddLine sets to their place in allLines_. The row is kept in
// 16 bits, which kLineLimit fits.
int32_t IndexOf(const XiRwOutputLine& line) { return static_cast<uint16_t>(line->GetPreviewRow()); }

} // namespace

// ---- band ----

XiRwOutputLineViewerImp::XiRwOutputLineViewerImp(XiRwReportPreviewWindowImp* window)
    : window_(window), line_(EmptyLine(XiRwOutputLineImp::kDetail)), dpi_(ScreenDpi()) {}

void XiRwOutputLineViewerImp::SetLine(const XiRwOutputLine& line) {
  // Handles are compared, not contents, so setting the same line object again does not repaint it.
  if (line.Get() == line_.Get())
    return;
  line_ = line;
  // A null line is allowed: the height becomes zero and Paint draws the empty panel.
  height_ = line_ ? line_->GetLineHeight(dpi_) : 0;
  Paint();
}

void XiRwOutputLineViewerImp::SetRect(const XiRect& rect) {
  if (rect.Equals(rect_))
    return;
  // The old rectangle has to be invalidated before rect_ is overwritten below. With no window
  // showing, just the new place is remembered.
  if (XinWindow* native = window_ && window_->IsShowing() ? window_->GetNativeWindow() : nullptr) {
    XinWindowRectInvalidate(native, &rect_);
    XinWindowRectInvalidate(native, &rect);
  }
  rect_ = rect;
  height_ = rect.bottom - rect.top;
}

void XiRwOutputLineViewerImp::Clear() {
  line_ = XiRwOutputLine();
  height_ = 0;
}

void XiRwOutputLineViewerImp::Draw(const XiRect& update) {
  if (IsEmptyRect(update.Intersect(rect_)))
    return;
  Paint();
}

void XiRwOutputLineViewerImp::Paint() {
  if (!window_ || !window_->IsShowing() || IsEmptyRect(rect_))
    return;
  XinWindow* native = window_->GetNativeWindow();
  XiDrawContext context{XiWindow(window_)};
  XiBrush brush;
  brush.Init(XiRwPreviewSystemColor(2), 1);
  context.SetBrush(brush);
  XiPen pen;
  pen.Init(XiRwPreviewSystemColor(3), 1, 1);
  context.SetPen(pen);
  context.Draw3dRect(rect_, 2, XiRwPreviewSystemColor(4));
  if (line_) {
    const int32_t height = line_->GetLineHeight(dpi_);
    line_->Draw(native, dpi_, rect_.left, (rect_.top + rect_.bottom - height) / 2, kWhite);
  }
  XinWindowClipSet(native, nullptr);
}

// ---- data manager ----

XiRwPreviewDataManagerImp::XiRwPreviewDataManagerImp(XiRwReportPreviewWindowImp* window, const XiRect& detailRect)
    : window_(window), viewRect_(detailRect), dpi_(ScreenDpi()) {
  const XiRwReportImp* report = window ? window->GetReportImp() : nullptr;
  const int32_t lineWidth = report ? report->GetLineWidth() : XiRwReportImp::kDefaultWidth;
  // The line width counts hundredths of an inch: a width of 800 at 96 pixels per inch gives 96 *
  // 800 / 100 = 768 pixels.
  pageWidth_ = static_cast<int16_t>(dpi_ * static_cast<int16_t>(lineWidth) / 100);
  viewHeight_ = detailRect.Height();
  viewWidth_ = detailRect.Width();
  // Index 0 of both lists holds an empty line, so headerIndex_ and footerIndex_ start at "nothing
  // received" and the first real header or footer has index 1.
  headerLines_.push_back(EmptyLine(XiRwOutputLineImp::kPageHeader));
  footerLines_.push_back(EmptyLine(XiRwOutputLineImp::kPageHeader));
}

XiRwPreviewDataManagerImp::~XiRwPreviewDataManagerImp() = default;

// Null when there is no window or it is not showing. Callers test the result before each use,
// because events let through during a run can close the window.
XinWindow* XiRwPreviewDataManagerImp::Native() const {
  return window_ && window_->IsShowing() ? window_->GetNativeWindow() : nullptr;
}

bool XiRwPreviewDataManagerImp::WindowClosed() const { return Native() == nullptr; }

int32_t XiRwPreviewDataManagerImp::Height(const XiRwOutputLine& line) const { return line->GetLineHeight(dpi_); }

void XiRwPreviewDataManagerImp::Open() {
  // A null bar is accepted and simply not updated later. The viewers do not exist before this call
  // either, which is why AddLine, ShowHeader and Paint test them.
  verticalBar_ = window_->GetVerticalBar();
  if (verticalBar_)
    XinScrollBarSet(verticalBar_, kBarControl, 0, 1, 1, 0);
  verticalPage_ = 100;
  horizontalBar_ = window_->GetHorizontalBar();
  if (horizontalBar_)
    XinScrollBarSet(horizontalBar_, kBarControl, 0, 100, 100, 0);
  headerViewer_ = XiRwOutputLineViewer(new XiRwOutputLineViewerImp(window_));
  footerViewer_ = XiRwOutputLineViewer(new XiRwOutputLineViewerImp(window_));
}

void XiRwPreviewDataManagerImp::SetStatus(const char* text) {
  if (window_ && window_->IsShowing())
    window_->SetStatusText(XiString(text));
}

// Takes the picture of the detail area that UpdateDisplay later compares with. Called after a
// change, it would make old and new equal and nothing would be redrawn.
void XiRwPreviewDataManagerImp::LayoutAndKeep() {
  Layout();
  shownLines_ = visibleLines_;
}

void XiRwPreviewDataManagerImp::PopOpenLine() {
  // The handle is copied because pop_back destroys the element. Callers make sure that openLines_
  // is not empty.
  const XiRwOutputLine top = openLines_.back();
  openLines_.pop_back();
  displayList_.push_back({static_cast<int16_t>(IndexOf(top)), kClosed});
}

bool XiRwPreviewDataManagerImp::AddLine(const XiRwOutputLine& line) {
  if (cancelled_)
    return false;
  // Both lists are limited because a detail line adds one display entry when opened and another
  // when closed: 8000 lines opened and closed already fill the display list. The limit also keeps
  // rows within the 16-bit index of an entry.
  if (GetLineCount() >= kLineLimit || GetDisplayCount() >= kLineLimit) {
    xirwcommand::ShowMessage(kTooManyLinesMessage);
    return false;
  }
  if (!line)
    return true;
  const int32_t kind = line->OutputLineKind();
  if (kind == XiRwOutputLineImp::kPageHeader || kind == XiRwOutputLineImp::kPageFooter ||
      kind == XiRwOutputLineImp::kDetail) {
    if (XinWindow* native = Native())
      line->MapToWindow(native);
    // A detail line has to start as not done, or the next detail line would close it before its
    // end of record came.
    line->ClearDone();
    const int32_t h = line->GetLeading() + line->GetAscent() + line->GetDescent();
    // Refers to the height kept for this kind of line. That height only grows, and each growth
    // lets the window adjust its minimum height.
    int32_t& tallest = kind == XiRwOutputLineImp::kPageHeader   ? headerHeight_
                       : kind == XiRwOutputLineImp::kPageFooter ? footerHeight_
                                                                : detailHeight_;
    if (h > tallest) {
      tallest = h;
      if (window_ && window_->IsShowing())
        window_->EnsureMinimumHeight();
    }
  } else if (kind == XiRwOutputLineImp::kClearHeaders) {
    line->SetMetrics(0, 0, 0);
    line->ClearDone();
  }
  switch (kind) {
  case XiRwOutputLineImp::kPageHeader:
  case XiRwOutputLineImp::kPageFooter: {
    const bool header = kind == XiRwOutputLineImp::kPageHeader;
    (header ? headerLines_ : footerLines_).push_back(line);
    // The index stays 0 because the entry needs none: StepForward and StepBack find the header or
    // footer by counting these entries.
    displayList_.push_back({0, header ? kHeaderChanged : kFooterChanged});
    // The band shows the new line at once, whatever the scroll position, while headerIndex_ and
    // footerIndex_ move only when the cursor passes the entry.
    const XiRwOutputLineViewer& viewer = header ? headerViewer_ : footerViewer_;
    if (viewer)
      viewer->SetLine(line);
    if (window_ && window_->IsShowing())
      window_->Relayout(false);
    break;
  }
  case XiRwOutputLineImp::kDetail: {
    ++detailCount_;
    if (detailCount_ % kUpdateEvery == 0) {
      char text[40];
      std::snprintf(text, sizeof text, "Spooling line %d", static_cast<int>(detailCount_));
      SetStatus(text);
    }
    // Decided before the line is stored and used twice, so that the picture taken before the
    // change and the redraw after it go together.
    const bool near = GetLineCount() < topIndex_ + kNearLines;
    if (near)
      LayoutAndKeep();
    layoutValid_ = 0;
    // The row is the line's coming index in allLines_, so it must be set before the line is
    // appended.
    line->SetPreviewRow(static_cast<int16_t>(GetLineCount()));
    allLines_.push_back(line);
    // Finished lines are closed here, before the new one is opened. A heading in row 0, a detail
    // in row 1, an end of record for the detail and another detail in row 2 give the entries: open
    // 0, open 1, close 1, open 2.
    while (!openLines_.empty() && openLines_.back()->IsDone())
      PopOpenLine();
    openLines_.push_back(line);
    displayList_.push_back({static_cast<int16_t>(IndexOf(line)), kOpened});
    if (GetLineCount() % kUpdateEvery == 0)
      UpdateScrollBar();
    if (near)
      UpdateDisplay();
    break;
  }
  case XiRwOutputLineImp::kClearHeaders:
    if (followEnd_)
      LayoutAndKeep();
    // Unlike an end of record, this closes the lines at once, from the innermost outwards, and
    // stops at the first line of an outer level.
    while (!openLines_.empty() && openLines_.back()->NestingLevel() >= line->NestingLevel())
      PopOpenLine();
    if (followEnd_) {
      ScrollTo(GetLineCount());
      UpdateDisplay();
    }
    break;
  case XiRwOutputLineImp::kEndOfRecord:
    if (followEnd_)
      LayoutAndKeep();
    // The lines are only marked. They stay in openLines_, and no display entry is made until the
    // next detail line or a clear-headers line takes them off.
    for (const XiRwOutputLine& open : openLines_)
      if (open->NestingLevel() >= line->NestingLevel())
        open->MarkDone();
    if (followEnd_) {
      ScrollTo(GetLineCount());
      UpdateDisplay();
    }
    break;
  case XiRwOutputLineImp::kEndOfReport:
    SetStatus("Report Finished.");
    if (followEnd_)
      LayoutAndKeep();
    // From here on VerticalScrollEvent obeys the scroll bar again, even while followEnd_ is set.
    running_ = 0;
    UpdateScrollBar();
    if (followEnd_) {
      ScrollTo(GetLineCount());
      UpdateDisplay();
    }
    break;
  default: break; // a page break changes nothing here
  }
  // A handler run here can call Stop or Clear, so the flags are read afterwards to tell the run
  // whether to go on.
  XinPendingEventsProcess();
  return !(cancelled_ || stopRequested_);
}

void XiRwPreviewDataManagerImp::ShowHeader(const XiRwOutputLineViewer& viewer,
                                           const std::vector<XiRwOutputLine>& lines, int32_t index) {
  if (viewer && index >= 0 && index < static_cast<int32_t>(lines.size()))
    viewer->SetLine(lines[static_cast<size_t>(index)]);
}

// Replays entries up to and including the next closing, since an opened line stays in view as a
// held line until it is closed. With open 0, open 1, close 1, open 2, the first call leaves row 0
// held and topIndex_ at 2, so row 1 drops out of view. Without a further closing it runs to the
// end of the list.
void XiRwPreviewDataManagerImp::StepForward() {
  while (cursor_ < GetDisplayCount()) {
    const DisplayEntry entry = displayList_[static_cast<size_t>(cursor_++)];
    layoutValid_ = 0;
    switch (entry.type) {
    case kOpened:
      heldLines_.push_back(allLines_[static_cast<size_t>(static_cast<uint16_t>(entry.index))]);
      ++topIndex_;
      break;
    case kClosed:
      if (!heldLines_.empty())
        heldLines_.pop_back();
      return;
    case kHeaderChanged: ShowHeader(headerViewer_, headerLines_, ++headerIndex_); break;
    case kFooterChanged: ShowHeader(footerViewer_, footerLines_, ++footerIndex_); break;
    default: break;
    }
  }
}

// Undoes entries backwards until one closing is undone, the mirror of StepForward. A closed line
// goes back on the held stack, and an opened one leaves it and lowers topIndex_. Both methods must
// treat each entry type as exact opposites, or the held lines no longer match cursor_.
void XiRwPreviewDataManagerImp::StepBack() {
  while (cursor_ > 0) {
    const DisplayEntry entry = displayList_[static_cast<size_t>(--cursor_)];
    layoutValid_ = 0;
    switch (entry.type) {
    case kOpened:
      --topIndex_;
      if (!heldLines_.empty())
        heldLines_.pop_back();
      break;
    case kClosed:
      heldLines_.push_back(allLines_[static_cast<size_t>(static_cast<uint16_t>(entry.index))]);
      return;
    case kHeaderChanged:
      --headerIndex_;
      // Once a header was shown the band never goes back to the empty first one.
      ShowHeader(headerViewer_, headerLines_, std::max(1, headerIndex_));
      break;
    case kFooterChanged:
      --footerIndex_;
      ShowHeader(footerViewer_, footerLines_, std::max(1, footerIndex_));
      break;
    default: break;
    }
  }
}

// One step can pass several opened lines, so topIndex_ may end beyond n rather than exactly on it.
void XiRwPreviewDataManagerImp::ScrollToTop(int32_t n) {
  if (n < topIndex_) {
    while (cursor_ > 0 && topIndex_ > n)
      StepBack();
  } else if (n > topIndex_) {
    while (cursor_ < GetDisplayCount() && topIndex_ < n)
      StepForward();
  }
}

int32_t XiRwPreviewDataManagerImp::LastVisible() {
  Layout();
  // Once every line has been passed, the answer is the line count, one more than the last row.
  // ScrollTo uses the same value as its target for the end of the report.
  if (topIndex_ == GetLineCount())
    return GetLineCount();
  return visibleLines_.empty() ? -1 : IndexOf(visibleLines_.back());
}

// Moves the position so that row n becomes about the last one in view. Far targets are first
// approached by a jump: with row 10 last, 12 lines visible and n = 100, ScrollToTop(88) is called,
// and single steps do the rest.
void XiRwPreviewDataManagerImp::ScrollTo(int32_t n) {
  Layout();
  const int32_t last = LastVisible();
  if (last - n > kJumpLines || n - last > kJumpLines)
    ScrollToTop(std::max(0, n - static_cast<int32_t>(visibleLines_.size())));
  Layout();
  if (LastVisible() < n) {
    // Each step needs a fresh layout, as LastVisible and viewFull_ depend on it. A view that is no
    // longer full shows the end of the report, so stepping on would only empty it.
    while (cursor_ < GetDisplayCount() && LastVisible() < n && viewFull_) {
      StepForward();
      Layout();
    }
  } else if (LastVisible() == n && viewFull_) {
    // Page up asks for topIndex_ as the last row. If it already is, this one step keeps the view
    // moving.
    StepBack();
  } else {
    while (cursor_ > 0 && !(LastVisible() <= n && viewFull_)) {
      StepBack();
      Layout();
    }
  }
}

void XiRwPreviewDataManagerImp::Layout() {
  // The result is reused until layoutValid_ is reset, so whatever changes the cursor, the lines or
  // the view height has to reset it.
  if (layoutValid_)
    return;
  int32_t y = 0;
  visibleLines_.clear();
  int32_t k = 0;
  // Held lines from the top of the stack down, in front, up to three quarters of the view.
  auto held = heldLines_.rbegin();
  for (; held != heldLines_.rend(); ++held) {
    const int32_t h = Height(*held);
    // The quarter left over keeps room for lines from topIndex_ on, however deep the nesting: in a
    // view 400 high, held lines must stay below 300. The innermost come first, and each outer one
    // is inserted above them.
    if (y + h >= viewHeight_ * 3 / 4)
      break;
    visibleLines_.insert(visibleLines_.begin(), *held);
    y += h;
    ++k;
  }
  for (int32_t i = topIndex_; i < GetLineCount() && y < viewHeight_; ++i) {
    visibleLines_.push_back(allLines_[static_cast<size_t>(i)]);
    y += Height(allLines_[static_cast<size_t>(i)]);
  }
  // Room left: more held lines, up to the whole view.
  for (; y < viewHeight_ && held != heldLines_.rend(); ++held) {
    const int32_t h = Height(*held);
    // Held lines added here must stay short of the view height, so they cannot turn viewFull_ on.
    if (y + h >= viewHeight_)
      break;
    visibleLines_.insert(visibleLines_.begin(), *held);
    y += h;
    ++k;
  }
  // Serves as the scroll bar position: with topIndex_ at 2 and one held line shown it is 1.
  firstShownIndex_ = topIndex_ - k;
  viewFull_ = y >= viewHeight_ ? 1 : 0;
  const size_t count = visibleLines_.size();
  // In a full view the last line reaches or crosses the lower edge, so the one before it counts as
  // the last.
  if (viewFull_)
    lastIndex_ = count >= 2 ? IndexOf(visibleLines_[count - 2]) : 0;
  else
    lastIndex_ = count >= 1 ? IndexOf(visibleLines_[count - 1]) : 0;
  layoutValid_ = 1;
}

std::vector<int32_t> XiRwPreviewDataManagerImp::VisibleIndexes() {
  Layout();
  std::vector<int32_t> indexes;
  for (const XiRwOutputLine& line : visibleLines_)
    indexes.push_back(IndexOf(line));
  return indexes;
}

void XiRwPreviewDataManagerImp::UpdateScrollBar() {
  // A closed window's bar is gone with it: the pointer kept since Open must not be used.
  if (!verticalBar_ || WindowClosed())
    return;
  // With no lines max starts at -1 and the next test raises it to 1, so the bar gets a valid
  // range.
  int32_t max = GetLineCount() == 1 ? 1 : GetLineCount() - 1;
  if (max < firstShownIndex_)
    max = firstShownIndex_ + 1;
  int32_t last = lastIndex_;
  if (last <= firstShownIndex_)
    last = firstShownIndex_ + 1;
  // With 100 lines, the first shown at 10 and the last at 29 in a full view, max is 99 and the
  // page 19. Scroll uses the kept page to tell when the thumb has reached the end.
  const int32_t page = viewFull_ && last <= max ? last - firstShownIndex_ : max - firstShownIndex_;
  verticalPage_ = page;
  XinScrollBarSet(verticalBar_, kBarControl, 0, max, page, firstShownIndex_);
}

void XiRwPreviewDataManagerImp::Invalidate(int32_t top, int32_t bottom) {
  if (XinWindow* native = Native()) {
    // A native rectangle is filled in the order top, left, bottom, right.
    const XinRect band{top, 0, bottom, viewWidth_};
    XinWindowRectInvalidate(native, &band);
  }
}

void XiRwPreviewDataManagerImp::UpdateDisplay() {
  Layout();
  XinPendingEventsProcess();
  if (XinWindow* native = Native())
    XinWindowUpdate(native);
  // The sizes are read after the events were let through, because a handler may have changed
  // either list.
  const size_t shown = shownLines_.size();
  const size_t visible = visibleLines_.size();
  size_t k = 0;
  while (k < shown && k < visible && IndexOf(shownLines_[k]) == IndexOf(visibleLines_[k]))
    ++k;
  if (k == shown && k == visible)
    return;
  // Finds the longest run of lines present in both lists after the equal beginning: m is its
  // length, r its start in the old list and q in the new. Old rows 0 1 2 3 and new rows 0 2 3 4
  // give k = 1, m = 2, r = 2, q = 1.
  size_t m = 0, r = k, q = k;
  for (size_t from = k; from < shown; ++from)
    for (size_t to = k; to < visible; ++to) {
      size_t run = 0;
      while (from + run < shown && to + run < visible &&
             IndexOf(shownLines_[from + run]) == IndexOf(visibleLines_[to + run]))
        ++run;
      if (run > m) {
        m = run;
        r = from;
        q = to;
      }
    }
  const auto heightOf = [this](const std::vector<XiRwOutputLine>& lines, size_t from, size_t to) {
    int32_t sum = 0;
    for (size_t at = from; at < to; ++at)
      sum += Height(lines[at]);
    return sum;
  };
  const int32_t top = viewRect_.top;
  const int32_t bottom = viewRect_.bottom;
  const int32_t yk = top + heightOf(visibleLines_, 0, k);
  const int32_t yOld = top + heightOf(shownLines_, 0, r);
  const int32_t yNew = top + heightOf(visibleLines_, 0, q);
  const int32_t moved = heightOf(visibleLines_, q, q + m);
  const int32_t lo = std::min(yOld, yNew);
  const int32_t hi = std::min(std::max(yOld, yNew) + moved, bottom);
  // The longer of the two lists decides, so places of lines that are gone are redrawn too.
  const int32_t end =
      std::min(top + std::max(heightOf(shownLines_, 0, shown), heightOf(visibleLines_, 0, visible)), bottom);
  if (yk < lo)
    Invalidate(yk, lo);
  if (hi < end)
    Invalidate(hi, end);
  XinWindow* native = Native();
  if (!native)
    return;
  XinWindowUpdate(native);
  if (lo != hi) {
    const XinRect band{lo, 0, hi, viewWidth_};
    XinRect clipped{};
    const XinRect view = viewRect_;
    // Cut to the detail area so that the header and footer bands do not move along.
    XinRectIntersect(&clipped, &band, &view);
    XinWindowRectScroll(native, &clipped, 0, yNew - yOld);
  }
}

void XiRwPreviewDataManagerImp::Scroll(int32_t action, int32_t position) {
  // UpdateDisplay lets events through, and one of them may ask for another scroll, which is
  // dropped while this one is under way.
  if (inScroll_)
    return;
  inScroll_ = 1;
  LayoutAndKeep();
  switch (action) {
  case 1: StepBack(); break;
  case 2:
    if (viewFull_)
      StepForward();
    break;
  case 3: ScrollTo(topIndex_); break;
  case 4: {
    const int32_t v = LastVisible();
    // A page is v - topIndex_ rows, so the next would end near 2 * v - topIndex_. With topIndex_
    // 10, v 30 and 45 lines, 50 reaches row 44 and the view goes to the end; with 100 lines, row
    // 30 becomes the new top.
    if (2 * v - topIndex_ >= GetLineCount() - 1)
      ScrollTo(GetLineCount());
    else
      ScrollToTop(v);
    break;
  }
  case 5:
  case 6:
    if (position + verticalPage_ >= GetLineCount()) {
      ScrollTo(GetLineCount());
    } else if (position == 0) {
      ScrollToTop(0);
    } else {
      // An opened line raises topIndex_ and the held count together, while a closed one lowers the
      // held count alone. A step over one closing thus moves their difference by one, which lets a
      // distance on the bar serve as a number of steps while all held lines fit.
      const int32_t d = firstShownIndex_ - position;
      for (int32_t step = 0; step < d; ++step)
        StepBack();
      for (int32_t step = 0; step < -d; ++step)
        StepForward();
    }
    break;
  default: break;
  }
  UpdateDisplay();
  UpdateScrollBar();
  inScroll_ = 0;
}

void XiRwPreviewDataManagerImp::VerticalScrollEvent(int32_t action, int32_t position) {
  // Key calls Scroll directly, so the keys it takes are not held back by this test.
  if (followEnd_ && running_)
    return;
  Scroll(action, position);
}

bool XiRwPreviewDataManagerImp::Key(int32_t key) {
  switch (key) {
  case kUp: Scroll(1, 0); return false;
  case kDown: Scroll(2, 0); return false;
  case kPageUp: Scroll(3, 0); return false;
  case kPageDown: Scroll(4, 0); return false;
  case kHome: Scroll(5, 0); return false;
  // The line count as position makes Scroll take its branch for the end of the report.
  case kEnd: Scroll(5, GetLineCount()); return false;
  default: return true;
  }
}

bool XiRwPreviewDataManagerImp::Wheel(int16_t delta) {
  if (delta == 0 || !window_)
    return true;
  const auto turns = static_cast<int32_t>(xi_get_pref(kWheelLinesPreference));
  // Only the sign of the delta counts; the number of key steps comes from the preference.
  for (int32_t turn = 0; turn < turns; ++turn)
    window_->HandleKey(delta > 0 ? kUp : kDown);
  return true;
}

void XiRwPreviewDataManagerImp::SetHorizontalBar() {
  if (horizontalBar_ && !WindowClosed())
    XinScrollBarSet(horizontalBar_, kBarControl, 0, pageWidth_, horizontalPage_, horizontalOffset_);
}

bool XiRwPreviewDataManagerImp::HorizontalScroll(int32_t action, int32_t position) {
  if (viewWidth_ >= pageWidth_)
    return false;
  int32_t x = horizontalOffset_;
  switch (action) {
  case 1: x -= kHorizontalStep; break;
  case 2: x += kHorizontalStep; break;
  case 3: x -= horizontalPage_; break;
  case 4: x += horizontalPage_; break;
  case 5:
  case 6: x = position; break;
  default: break;
  }
  // A page 768 wide seen through 500 pixels allows offsets from 0 to 268.
  x = std::clamp(x, 0, std::max(0, pageWidth_ - horizontalPage_));
  if (x == horizontalOffset_)
    return false;
  if (XinWindow* native = Native()) {
    const XinRect view = viewRect_;
    // The contents move against the offset: going from 0 to 40 shifts them by -40, to the left.
    XinWindowRectScroll(native, &view, horizontalOffset_ - x, 0);
  }
  horizontalOffset_ = x;
  SetHorizontalBar();
  return false;
}

void XiRwPreviewDataManagerImp::Resize(const XiRect& detailRect) {
  viewHeight_ = detailRect.bottom - detailRect.top;
  viewWidth_ = detailRect.right - detailRect.left;
  viewRect_ = detailRect;
  if (viewWidth_ < pageWidth_) {
    horizontalPage_ = viewWidth_;
    // A wider view can leave the old offset too large: with a page of 768, an offset of 268 and a
    // view grown to 600, it comes back to 168.
    if (horizontalOffset_ + horizontalPage_ > pageWidth_)
      horizontalOffset_ = pageWidth_ - horizontalPage_;
  } else {
    horizontalOffset_ = 0;
    horizontalPage_ = pageWidth_;
  }
  SetHorizontalBar();
  if (XinWindow* native = Native()) {
    const XinRect view = viewRect_;
    XinWindowRectInvalidate(native, &view);
  }
  // The view height enters the layout, so the old result cannot be reused.
  layoutValid_ = 0;
  Layout();
  if (!viewFull_)
    ScrollTo(GetLineCount());
  if (verticalBar_)
    UpdateScrollBar();
}

void XiRwPreviewDataManagerImp::Paint(const XiRect& update) {
  const int32_t uBottom = std::min(update.bottom, viewRect_.bottom);
  XinWindow* native = Native();
  if (!native || update.top > viewRect_.bottom || uBottom < viewRect_.top)
    return;
  XiDrawContext context{XiWindow(window_)};
  context.SetClipRect(window_->GetClientRect());
  FillFlat(context, XiRect(viewRect_.top, 0, viewRect_.bottom, pageWidth_), XiRwPreviewSystemColor(1));
  if (pageWidth_ < viewWidth_)
    FillFlat(context, XiRect(viewRect_.top, pageWidth_, viewRect_.bottom, viewWidth_), XiRwPreviewSystemColor(2));
  Layout();
  int32_t y = viewRect_.top;
  for (const XiRwOutputLine& line : visibleLines_) {
    if (y >= viewRect_.bottom)
      break;
    const int32_t h = Height(line);
    // Lines outside the update rectangle are not drawn, but y still has to advance by their
    // height.
    if (y <= uBottom && y + h >= update.top) {
      // Keeps a line that crosses the lower edge from running into the footer band.
      const XinRect clip{viewRect_.top, viewRect_.left, viewRect_.bottom, viewRect_.right};
      XinWindowClipSet(native, &clip);
      line->Draw(native, dpi_, -horizontalOffset_, y, kWhite);
    }
    y += h;
  }
  // The bands lie outside the detail area, so its clip must be lifted before they are drawn.
  XinWindowClipSet(native, nullptr);
  if (headerViewer_)
    headerViewer_->Draw(update);
  if (footerViewer_)
    footerViewer_->Draw(update);
}

void XiRwPreviewDataManagerImp::Stop() {
  UpdateScrollBar();
  // AddLine still stores the line it is given before it answers false, whereas cancelled_ makes it
  // refuse at once. What was received stays and can be scrolled.
  stopRequested_ = 1;
  running_ = 0;
}

void XiRwPreviewDataManagerImp::Clear() {
  // The window may close while AddLine is letting events through; with this flag set, that call
  // returns false once it resumes.
  cancelled_ = 1;
  allLines_.clear();
  openLines_.clear();
  heldLines_.clear();
  visibleLines_.clear();
  shownLines_.clear();
  headerLines_.clear();
  footerLines_.clear();
}
