// The hierarchy control's layout, scrolling and split view.
#include "framework/lists/XiHierControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/lists/XiHierDraw.h"
#include "framework/lists/XiNodeElements.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"

#include <algorithm>

namespace {

//! The native layer's scroll-bar control (not a window's own bars).
constexpr int16_t kScrollControl = 2;
//! The largest position a scroll notice carries.
constexpr int32_t kBarLimit = 32767;

// Line and page actions run from 1 to 4 without a gap, which lets OnNativeControl subtract 1 to
// get the scroll codes 0 to 3. The two thumb actions are handled alike there.
enum ScrollAction : int32_t { kActionLineUp = 1, kActionPageDown = 4, kActionThumbTrack = 5, kActionThumbDone = 6 };


} // namespace

// Panes and coordinates.

XiRect XiHierControlImp::GetPaneRect() {
  // The result depends on currentPane_, so callers select the pane first. With a control from 0 to
  // 300, no margins, no horizontal bar and a split at 100, the main pane runs from 1 to 100 and
  // the lower one from 107 to 299.
  const XiRect r = GetRect();
  const int32_t vw = XiHierVerticalBarWidth();
  const int32_t lowest = r.bottom - horizontalBarHeight_ - 1 - margins_[2];
  XiRect pane(0, r.left + margins_[1], lowest, r.right - vw - 1 - margins_[3]);
  if (currentPane_ == kLowerPane) {
    pane.top = r.top + splitPosition_ + 7;
    return pane;
  }
  pane.top = r.top + margins_[0] + 1;
  if (splitPosition_ != 0 && r.top + splitPosition_ < r.bottom)
    pane.bottom = r.top + splitPosition_;
  return pane;
}

// Writes the position of the current pane. Negative values become 0, so callers can pass a
// difference such as contentHeight_ - h without testing it.
void XiHierControlImp::SetScrollPos(int32_t position) {
  position = std::max(0, position);
  if (currentPane_ == kLowerPane)
    secondScrollPos_ = position;
  else
    mainScrollPos_ = position;
}

int32_t XiHierControlImp::PaneBoundary(const XiRect& r) const {
  return splitPosition_ != 0 ? r.top + splitPosition_ : r.bottom;
}

// Both edges of a pane count as inside. With the control's top at 0 and a split at 100, y = 100 is
// still the main pane; the splitter's own rows below it give -1, as does a y outside the control.
int32_t XiHierControlImp::PaneAtY(int32_t y) {
  const XiRect r = GetRect();
  const int32_t boundary = PaneBoundary(r);
  if (r.top <= y && y <= boundary)
    return kMainPane;
  if (splitPosition_ != 0 && boundary + kSplitterHeight <= y && y <= r.bottom)
    return kLowerPane;
  return -1;
}

// Content coordinates have the first line at 0, whatever the scroll position. With the pane's top
// at 1 and a scroll position of 40, a window v of 11 becomes 50.
XiPoint XiHierControlImp::WindowToContent(const XiPoint& point) {
  const XiRect pane = GetPaneRect();
  XiPoint content;
  content.Init(point.h - pane.left + horizontalScrollPos_, point.v - pane.top + GetScrollPos());
  return content;
}

int32_t XiHierControlImp::VisibleHeight() {
  const XiRect pane = GetPaneRect();
  return pane.bottom - pane.top;
}

int32_t XiHierControlImp::VisibleWidth() {
  const XiRect r = GetRect();
  return (r.right - r.left) - (margins_[1] + margins_[3] + XiHierVerticalBarWidth());
}

XiHierNode XiHierControlImp::NodeAtContentY(int32_t y) {
  return root_ ? root_->FindNodeAtY(y, false) : XiHierNode();
}

// Layout.

void XiHierControlImp::RecomputeLayout() {
  // Needs a root node. The steps build on one another: the line rectangles give the content
  // height, the height corrects the scroll position, and the finished rectangles give the width
  // that decides on the horizontal bar.
  const XiRect pane = GetPaneRect();
  contentHeight_ = root_->LayoutSubtree(GetWindow(), XiRect()).bottom;
  contentWidth_ = 0;
  // Cleared before ScrollVertically can run below, since that method calls back here while the
  // flag is set.
  layoutDirty_ = false;
  // The content has shrunk past the scroll position. A step up from the new end lands on the last
  // line, and the range update then pulls more lines into the pane.
  if (contentHeight_ < GetScrollPos()) {
    SetScrollPos(contentHeight_);
    ScrollVertically(kLineUp, 0);
  }
  XiHierPaintInfo info;
  info.clip = pane;
  info.scrollV = GetScrollPos();
  info.scrollH = horizontalScrollPos_;
  info.current = currentNode_;
  int32_t widest = 0;
  root_->MeasureWidth(info, widest);
  contentWidth_ = std::max(contentWidth_, widest);
  if (autoWidth_)
    FitRightTo(widest + margins_[1] + margins_[3] + XiHierVerticalBarWidth());
  UpdateVisibleRange();
  UpdateHorizontalScrollBar();
}

void XiHierControlImp::FitRightTo(int32_t right) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const int32_t kind = itf ? itf->GetWindowKind() : 0;
  if (kind == 4 || kind == 5)
    return;
  // The wanted edge is kept even when the control is already wider; the right edge moves outward
  // here but not back.
  fitRight_ = right;
  if (GetRect().right < fitRight_)
    SetRight(fitRight_);
}

void XiHierControlImp::UpdateVisibleRange() {
  firstVisible_ = XiHierNode();
  lastVisible_ = XiHierNode();
  // The band reaches one past the pane. With 20-pixel lines, a position of 40 and a height of 60
  // it ends at 101, so lastVisible_ is the line at 100, right below the pane. A page-down starts
  // the next page with it.
  const int32_t position = GetScrollPos();
  (void)root_->FindNodesInBand(position, position + VisibleHeight() + 1, firstVisible_, lastVisible_);
  // Runs before the bars are set, because it can move the scroll position that they show.
  FillPaneWithWholeLines();
  UpdateVerticalScrollBars();
  UpdateLineTooltips();
}

// Avoids empty space below the last line by moving the first line up. With ten 20-pixel lines, a
// pane height of 100 and a position of 160, the first line moves back from 160 to 100, where five
// whole lines fill the pane.
void XiHierControlImp::FillPaneWithWholeLines() {
  if (!firstVisible_ || !lastVisible_)
    return;
  const int32_t h = VisibleHeight();
  bool moved = false;
  auto span = [&](const XiHierNode& first, const XiHierNode& last) {
    return last->GetLineRect().bottom - first->GetLineRect().top;
  };
  if (span(firstVisible_, lastVisible_) < h) {
    XiHierNode next = NextShownNode(lastVisible_, true);
    while (next && span(firstVisible_, next) <= h) {
      lastVisible_ = next;
      moved = true;
      next = NextShownNode(lastVisible_, true);
    }
    // More lines follow and the next one does not fit whole, so there is no gap at the end of the
    // content to close.
    if (next)
      return;
  }
  if (span(firstVisible_, lastVisible_) < h) {
    XiHierNode previous = PreviousShownNode(firstVisible_);
    while (previous && span(previous, lastVisible_) <= h) {
      firstVisible_ = previous;
      moved = true;
      previous = PreviousShownNode(firstVisible_);
    }
  }
  if (moved)
    SetLayoutDirty(true);
  // A position inside a line, such as the top + 2 of a line-up step, snaps to that line's top
  // here.
  if (GetScrollPos() != firstVisible_->GetLineRect().top)
    SetScrollPos(firstVisible_->GetLineRect().top);
}

// Rounds up, so that the scaled extent stays within kBarLimit. An extent of 100000 gives 4 and a
// bar range of 25000; a notice of 12500 is multiplied back to 50000 in OnNativeControl.
int32_t XiHierControlImp::BarScale(int32_t extent) {
  return extent > kBarLimit ? (extent + kBarLimit - 1) / kBarLimit : 1;
}

void XiHierControlImp::SetBar(XinWindow* bar, int32_t extent, int32_t visible, int32_t position) {
  if (!bar)
    return;
  const int32_t scale = BarScale(extent);
  XinScrollBarSet(bar, kScrollControl, 0, extent / scale, std::max(1, visible / scale), position / scale);
}

void XiHierControlImp::MoveBar(XinWindow* bar, const XiRect& rect) {
  if (!bar)
    return;
  XiDrawContext context(GetWindow());
  const XiRect shown = context.ToWindow(rect);
  XinWindowRectSet(bar, &shown);
}

void XiHierControlImp::UpdateVerticalScrollBars() {
  // The loop switches currentPane_, on which the pane's height and scroll position depend. Callers
  // such as ScrollVertically go on to read the position of the pane they started with, so the
  // keeper has to come first.
  XiHierPaneKeeper keep(*this);
  const int32_t panes = splitPosition_ != 0 ? 2 : 1;
  for (int32_t i = 0; i < panes; ++i) {
    currentPane_ = i == 0 ? kMainPane : kLowerPane;
    XinWindow* bar = i == 0 ? mainBar_ : secondBar_;
    const int32_t h = VisibleHeight();
    // Past the end the last page is shown. If the content is shorter than the pane the difference
    // is negative, and SetScrollPos turns it into 0.
    if (GetScrollPos() >= contentHeight_)
      SetScrollPos(contentHeight_ - h);
    if (contentHeight_ < h) {
      SetScrollPos(0);
      if (bar)
        XinScrollBarSet(bar, kScrollControl, 0, 100, 100, 0);
    } else {
      SetBar(bar, contentHeight_, h, GetScrollPos());
    }
  }
}

void XiHierControlImp::UpdateHorizontalScrollBar() {
  const int32_t visibleWidth = VisibleWidth();
  const int32_t vw = XiHierVerticalBarWidth();
  const int32_t hh = XiHierHorizontalBarHeight();
  if (visibleWidth < contentWidth_) {
    if (!horizontalBar_ && IsLive()) {
      const XiRect r = GetRect();
      horizontalBar_ = MakeScrollBar(horizontalBarId_, 7, XiRect(bottom_ - hh - 1, r.left + 1, bottom_ - 1, right_ - vw - 1),
                               IsControlVisible());
      if (horizontalBar_) {
        horizontalBarCreated_ = true;
        horizontalBarHeight_ = hh;
        // LayoutScrollBars lays out again and so comes back to this method. The bar and its height
        // are stored before the call, so the nested pass skips creation and goes on to SetBar.
        LayoutScrollBars();
      }
    }
    SetBar(horizontalBar_, contentWidth_, visibleWidth, horizontalScrollPos_);
    return;
  }
  if (!horizontalBar_)
    return;
  XinWindowDestroy(horizontalBar_);
  // Cleared before LayoutScrollBars, so that the nested pass finds no bar and does not destroy the
  // same window twice.
  horizontalBar_ = nullptr;
  horizontalBarHeight_ = 0;
  LayoutScrollBars();
  ScrollVertically(kSet, GetScrollPos());
}

void XiHierControlImp::LayoutScrollBars() {
  const XiRect r = GetRect();
  const int32_t vw = XiHierVerticalBarWidth();
  const int32_t top = r.top + 1;
  const int32_t low = r.bottom - horizontalBarHeight_;
  int32_t upper = splitPosition_;
  // The main bar takes the full height without a split, or when the split leaves too little room
  // below. With top at 1, low at 300 and a split at 275, 276 is greater than 270, so upper becomes
  // 299.
  if (splitPosition_ == 0 || top + splitPosition_ > low - 30)
    upper = low - top;
  // An unsplit control that allows splitting leaves room above the main bar for the splitter's
  // handle.
  const int32_t handle = splitPosition_ == 0 && splitAllowed_ ? kSplitterHeight : 0;
  XiHierPaneKeeper keep(*this);
  currentPane_ = kMainPane;
  MoveBar(mainBar_, XiRect(top + handle, right_ - vw - 1, top + upper, right_ - 1));
  RecomputeLayout();
  // The second bar is hidden rather than destroyed, so a later split can show it again.
  if (upper == low - top) {
    if (secondBar_)
      XinWindowShow(secondBar_, 0);
  } else {
    currentPane_ = kLowerPane;
    if (secondBar_)
      XinWindowShow(secondBar_, 1);
    MoveBar(secondBar_, XiRect(top + upper + kSplitterHeight, right_ - vw - 1, low, right_ - 1));
    RecomputeLayout();
  }
  InvalidateWindowRect(XiRect(r.top, right_ - vw - 1, r.bottom, right_));
  MoveBar(horizontalBar_, XiRect(bottom_ - XiHierHorizontalBarHeight() - 1, r.left + 1, bottom_ - 1, right_ - vw - 1));
}

// Scrolling.

bool XiHierControlImp::FocusLineWithin(int32_t from, int32_t to) {
  // The bounds are content coordinates, and the whole line must lie between them; a line cut by
  // the pane's edge does not count.
  if (!focusElement_ || !focusNode_)
    return false;
  const XiRect& line = focusNode_->GetLineRect();
  return line.top >= from && line.bottom <= to;
}

void XiHierControlImp::ScrollPanePixels(int32_t dx, int32_t dy) {
  const XiHandle<XiWindowImp> window = GetWindow();
  if (!window || !IsLive() || !IsControlVisible())
    return;
  XiDrawContext context(window);
  context.ScrollRect(GetPaneRect(), dx, dy);
}

void XiHierControlImp::ScrollVertically(int32_t code, int32_t amount) {
  // Taken before a new layout, which can itself move the position. The pixels on screen still
  // belong to this value, so the shift at the end is measured from it.
  const int32_t old = GetScrollPos();
  // Changes to the tree mark the layout dirty; a clean layout is still what a new one would give.
  if (layoutDirty_)
    RecomputeLayout();
  const int32_t h = VisibleHeight();
  if (FocusLineWithin(old, old + h))
    focusNode_->BeforeScroll();
  const int32_t position = GetScrollPos();
  int32_t next = position;
  switch (code) {
  case kLineUp:
    // The row at position - 1 belongs to the line above. The + 2 stays inside that line, since
    // LayoutSubtree makes lines at least 14 pixels high, and the range update then aligns it.
    if (position != 0)
      if (const XiHierNode above = NodeAtContentY(position - 1))
        next = above->GetLineRect().top + 2;
    break;
  case kLineDown:
    if (firstVisible_ && position + h < contentHeight_)
      if (const XiHierNode below = NextShownNode(firstVisible_, true))
        next = below->GetLineRect().top;
    break;
  // The first line becomes the last of the new page: with a height of 100 and a first line from
  // 200 to 220, the position becomes 120 and the pane ends at 220.
  case kPageUp: next = !firstVisible_ || position - h <= 0 ? 0 : firstVisible_->GetLineRect().bottom - h; break;
  case kPageDown:
    if (!lastVisible_)
      next = 0;
    else if (position + h < contentHeight_)
      next = lastVisible_->GetLineRect().top;
    break;
  case kThumb:
    // The upper bound is held at 0 or more because std::clamp needs its bounds in order, even when
    // the content is shorter than the pane.
    amount = std::clamp(amount, 0, std::max(0, contentHeight_ - h));
    if (const XiHierNode at = NodeAtContentY(amount)) {
      next = at->GetLineRect().top;
      const int32_t lastHeight = lastVisible_ ? lastVisible_->GetLineRect().Height() : 0;
      // Near the end, rounding down would cut off the last line. With 200 pixels of 20-pixel lines
      // and a height of 90, the furthest amount is 110, inside the line at 100; moving on to 120
      // shows the last line whole.
      if (next <= amount && amount + h >= contentHeight_ - lastHeight)
        if (const XiHierNode following = NextShownNode(at, true))
          next = following->GetLineRect().top;
    }
    break;
  case kSet: next = amount; break;
  case kAtOrAfter:
    // Rounds up to a line's top, so that a line to be shown at the bottom is not cut. For a line
    // ending at 220 and a height of 90, the amount is 130; the position becomes 140, not 120.
    if (const XiHierNode at = NodeAtContentY(amount)) {
      next = at->GetLineRect().top;
      if (next < amount)
        if (const XiHierNode following = NextShownNode(at, true))
          next = following->GetLineRect().top;
    }
    break;
  default: break;
  }
  SetScrollPos(next);
  UpdateVisibleRange();
  const int32_t now = GetScrollPos();
  // Scrolling from 40 to 60 gives -20, which shifts the pixels up.
  if (now != old)
    ScrollPanePixels(0, old - now);
  if (FocusLineWithin(now, now + h)) {
    focusNode_->DrawLine(*this);
    focusNode_->AfterScroll();
  }
}

// Codes 0 and 1 step by 10 pixels, 2 and 3 by the visible width, and 5 takes the amount as the
// position. With a content width of 450 and a visible width of 300, a step right from 145 stops at
// 150.
void XiHierControlImp::ScrollHorizontally(int32_t code, int32_t amount) {
  const int32_t old = horizontalScrollPos_;
  const int32_t width = VisibleWidth();
  const int32_t h = VisibleHeight();
  const int32_t position = GetScrollPos();
  const bool focusShown = FocusLineWithin(position, position + h);
  if (focusShown)
    focusNode_->BeforeScroll();
  const int32_t most = std::max(0, contentWidth_ - width);
  switch (code) {
  case 0:
    if (horizontalScrollPos_ != 0)
      horizontalScrollPos_ = std::max(0, horizontalScrollPos_ - 10);
    break;
  case 1:
    if (horizontalScrollPos_ + width < contentWidth_)
      horizontalScrollPos_ = std::min(horizontalScrollPos_ + 10, most);
    break;
  case 2: horizontalScrollPos_ = std::max(0, horizontalScrollPos_ - width); break;
  case 3: horizontalScrollPos_ = std::min(horizontalScrollPos_ + width, most); break;
  case 5: horizontalScrollPos_ = std::max(0, amount); break;
  default: break;
  }
  if (horizontalScrollPos_ != old)
    ScrollPanePixels(old - horizontalScrollPos_, 0);
  UpdateHorizontalScrollBar();
  if (focusShown) {
    focusNode_->DrawLine(*this);
    focusNode_->AfterScroll();
  }
  UpdateLineTooltips();
}

// A line above the pane is brought to its top and a line below to its bottom, so the view moves no
// further than needed.
void XiHierControlImp::EnsureVisible(const XiHierNode& node) {
  if (!node)
    return;
  const XiRect& line = node->GetLineRect();
  const int32_t position = GetScrollPos();
  const int32_t h = VisibleHeight();
  if (line.top < position)
    ScrollVertically(kSet, line.top);
  else if (line.bottom > position + h)
    ScrollVertically(kAtOrAfter, line.bottom - h);
}

// Follows the last shown child down through expanded nodes to find where the branch ends. When the
// branch is as tall as the pane or taller, the node's own line goes to the top.
void XiHierControlImp::EnsureVisibleWithChildren(const XiHierNode& node) {
  if (!node)
    return;
  XiHierNode lastLine = node;
  while (lastLine->IsExpanded() && ShownChildCount(*lastLine) > 0)
    lastLine = ShownChildAt(*lastLine, ShownChildCount(*lastLine) - 1);
  const int32_t top = node->GetLineRect().top;
  const int32_t bottom = lastLine->GetLineRect().bottom;
  const int32_t position = GetScrollPos();
  const int32_t h = VisibleHeight();
  if (bottom - top >= h)
    ScrollVertically(kSet, top);
  else if (top < position)
    ScrollVertically(kSet, top);
  else if (bottom > position + h)
    ScrollVertically(kAtOrAfter, bottom - h);
}

void XiHierControlImp::RevealBranch(XiHierNodeImp& node) {
  layoutDirty_ = true;
  // The line rectangles must be current before the next call reads them.
  RecomputeLayout();
  EnsureVisibleWithChildren(XiHierNode(&node));
  layoutDirty_ = true;
  Invalidate(false);
}

int32_t XiHierControlImp::ShownChildCount(const XiHierNodeImp& node) {
  return int32_t(std::count_if(node.Children().begin(), node.Children().end(),
                               [](const XiHierNode& child) { return !child->IsHidden(); }));
}

// The index counts shown children from 0; hidden ones take no number. Past the end the handle is
// empty.
XiHierNode XiHierControlImp::ShownChildAt(const XiHierNodeImp& node, int32_t index) {
  for (const XiHierNode& child : node.Children())
    if (!child->IsHidden() && index-- == 0)
      return child;
  return {};
}

XiHierNode XiHierControlImp::NextShownNode(const XiHierNode& node, bool descend) {
  if (!node)
    return {};
  if (descend && node->IsExpanded() && ShownChildCount(*node) > 0)
    return ShownChildAt(*node, 0);
  const XiHierNode parent = node->GetParent();
  if (!parent)
    return {};
  const auto& siblings = parent->Children();
  const int32_t index = parent->IndexOfChild(node.Get());
  for (size_t i = size_t(index) + 1; i < siblings.size(); ++i)
    if (!siblings[i]->IsHidden())
      return siblings[i];
  // Passing false keeps the walk from entering the parent's children again, which would go round
  // without end.
  return NextShownNode(parent, false);
}

// The line above is the deepest last line of the previous shown sibling, or else the parent. If A
// is expanded with A1 and A2 and is followed by B, B gives A2, A1 gives A, and a first-level A
// gives nothing, as the root has no line.
XiHierNode XiHierControlImp::PreviousShownNode(const XiHierNode& node) {
  const XiHierNode parent = node ? node->GetParent() : XiHierNode();
  if (!parent)
    return {};
  const auto& siblings = parent->Children();
  for (int32_t i = parent->IndexOfChild(node.Get()) - 1; i >= 0; --i) {
    if (siblings[size_t(i)]->IsHidden())
      continue;
    XiHierNode last = siblings[size_t(i)];
    while (last->IsExpanded() && ShownChildCount(*last) > 0)
      last = ShownChildAt(*last, ShownChildCount(*last) - 1);
    return last;
  }
  return parent->IsRoot() ? XiHierNode() : parent;
}

bool XiHierControlImp::OnNativeControl(XiControlEvent& event) {
  // The window sends notices of the focus control's own native children under this id.
  constexpr int32_t kFocusChildNoticeId = 31000;
  const int32_t id = event.id;
  XiHierPaneKeeper keep(*this);
  if (id == mainBarId_)
    currentPane_ = kMainPane;
  else if (id == secondBarId_)
    currentPane_ = kLowerPane;
  const int32_t action = event.scrollAction;
  const bool line = action >= kActionLineUp && action <= kActionPageDown;
  const bool thumb = action == kActionThumbTrack || action == kActionThumbDone;
  if (id == GetId() || id == mainBarId_ || id == secondBarId_) {
    // The position is read as unsigned 16 bits and brought back to pixels by the factor SetBar
    // divided by.
    const int32_t position = int32_t(uint16_t(event.scrollPosition)) * BarScale(contentHeight_);
    if (line)
      ScrollVertically(action - 1, 0);
    else if (thumb)
      ScrollVertically(kThumb, position);
  } else if (id == horizontalBarId_ && horizontalBar_) {
    const int32_t position = int32_t(uint16_t(event.scrollPosition)) * BarScale(contentWidth_);
    if (line)
      ScrollHorizontally(action - 1, 0);
    else if (thumb)
      ScrollHorizontally(5, position);
  } else if (id == kFocusChildNoticeId && focusElement_) {
    const XiNodeElement element = focusElement_; // the notice may move the focus away
    return element->ControlNotice(event);
  }
  return true;
}

// Scrolls the pane under the pointer, whichever pane is current. Over the splitter the event is
// used up without scrolling. An extra of 1 or more scrolls up, anything less scrolls down.
bool XiHierControlImp::OnMouseWheel(XiMouseEvent& event) {
  if (splitterDragging_ || !IsControlVisible() || !GetRect().ContainsPoint(event.point))
    return false;
  const int32_t pane = PaneAtY(event.point.v);
  if (pane < 0)
    return true;
  XiHierPaneKeeper keep(*this);
  currentPane_ = pane;
  ScrollVertically(event.extra < 1 ? kLineDown : kLineUp, 0);
  return true;
}

void XiHierControlImp::AutoScroll(int32_t y) {
  dragScrollDelta_ = 0;
  ++autoScrollCounter_;
  const XiRect pane = GetPaneRect();
  // The speed depends on the distance from the edge. From 0 to 7 pixels inside, the threshold is 0
  // and each call scrolls a line; from 8 to 15 it is 4, so every fourth call does. Beyond the edge
  // each call scrolls too.
  if (y < pane.top + 16 && ((y - pane.top) / 8) * 4 <= autoScrollCounter_) {
    autoScrollCounter_ = 0;
    ScrollVertically(kLineUp, 0);
  } else if (y > pane.bottom - 16 && ((pane.bottom - y) / 8) * 4 <= autoScrollCounter_) {
    autoScrollCounter_ = 0;
    ScrollVertically(kLineDown, 0);
  }
}

// The split view.

bool XiHierControlImp::SplitterPress(const XiPoint& point) {
  if (!splitAllowed_ || !splitterRect_.ContainsPoint(point))
    return false;
  if (XinWindow* native = GetNativeWindow())
    XinWindowMouseTrap(native, 1);
  splitterDragging_ = true;
  // dragLine_ holds the position last drawn, because the line is removed by drawing it again at
  // the same place.
  dragLine_ = splitPosition_;
  DrawSplitterDragLine(dragLine_);
  return true;
}

int32_t XiHierControlImp::SplitterMove(const XiPoint& point) {
  if (splitterDragging_) {
    const XiRect r = GetRect();
    // The inner std::max keeps the bounds in order for a control less than 8 pixels high.
    const int32_t position = std::clamp(point.v - r.top, 1, std::max(1, r.bottom - r.top - 7));
    if (position != dragLine_) {
      DrawSplitterDragLine(dragLine_);
      dragLine_ = position;
      DrawSplitterDragLine(dragLine_);
    }
  }
  const int32_t shape = splitterDragging_ || splitterRect_.ContainsPoint(point) ? 5 : 0;
  if (XinWindow* native = GetNativeWindow())
    XinWindowCursorSet(native, shape);
  return shape;
}

void XiHierControlImp::SplitterRelease(const XiPoint& point) {
  if (!splitterDragging_)
    return;
  XinWindowMouseRelease();
  DrawSplitterDragLine(dragLine_);
  splitterDragging_ = false;
  const XiRect r = GetRect();
  // Clamped first, so that the cast to 16 bits cannot wrap.
  splitPosition_ = int16_t(std::clamp(point.v - r.top, -32768, 32767));
  // A drop too near either end removes the split, and the main pane becomes current because the
  // lower one is gone. With the control from 0 to 300, a drop at 275 does so, as 270 is less than
  // 275.
  if (bottom_ - 30 < r.top + splitPosition_ || splitPosition_ < 20) {
    currentPane_ = kMainPane;
    splitPosition_ = 0;
  }
  LayoutScrollBars();
  // The splitter's rectangle follows the new split at once, before the repaint draws it.
  splitterRect_ = XiHierSplitterRect(r, splitPosition_, XiHierVerticalBarWidth());
  if (XinWindow* native = GetNativeWindow())
    XinWindowCursorSet(native, splitterRect_.ContainsPoint(point) ? 5 : 0);
  Invalidate(false);
}

void XiHierControlImp::DrawSplitterDragLine(int32_t position) {
  const XiHandle<XiWindowImp> window = GetWindow();
  if (!window || !IsLive())
    return;
  const XiRect r = GetRect();
  XiDrawContext context(window);
  // SplitterMove and SplitterRelease rely on this mode to take the line away with a second draw;
  // the context goes back to mode 0 at the end.
  context.SetDrawMode(1);
  context.SetClipRect(XiRect());
  XiHierSetPen(context, XiColor(XiColor::kDefault), 6, 2);
  const int32_t v = r.top + position + 4;
  XiPoint from, to;
  from.Init(r.left + margins_[1], v);
  to.Init(r.right - margins_[3] - 6, v);
  context.DrawLine(from, to, 0);
  context.SetDrawMode(0);
}
