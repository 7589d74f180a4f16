// The self-drawn tree's windows and drawing: one or two panes stacked inside
// the control one pixel from its border, a shared horizontal scroll bar under
// them, the corner square right of it, the split box above the main pane's
// scroll bar and the splitter bar between the panes while the view is split.
//
// Layout of the inner rectangle R (the control shrunk by one pixel), W the
// vertical bar's width, H the horizontal bar's height:
//
//   R.top  +-------------------------+---+
//          | main pane               | s | <- split box (6 px) when not split
//          |                         | b |
//   s      +=========================+===+ <- splitter bar (6 px) when split at s
//   s + 6  | second pane             | s |
//          |                         | b |
//          +-------------------------+---+
//          | horizontal bar          | c | <- corner square
//   R.bottom-------------------------+---+
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2Drawing.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"

#include <algorithm>

namespace {

constexpr int32_t kHorizontalBarKind = 7;
constexpr int32_t kVerticalBarKind = 8;
// Serves as the height of both the split box and the splitter bar, as the gap between the panes,
// and as the inset of the drag line at its two ends.
constexpr int32_t kSplitHeight = 6;
//! A split closer than this to R's top or bottom closes the split.
constexpr int32_t kSplitMinimum = 30;
// The horizontal offset runs from 0 to this value whatever the content's width, so ten page steps
// of 30 cross the whole range.
constexpr int32_t kHScrollRange = 300;
constexpr int32_t kHScrollLine = 5;
constexpr int32_t kHScrollPage = 30;
constexpr int32_t kSplitCursor = 5;
constexpr uint32_t kGrey = 0x808080u;
constexpr int32_t kButtonFace = 2;
constexpr int32_t kButtonHighlight = 3;
constexpr int32_t kDarkShadow = 5;

XiColor SystemColor(int32_t index) { return XiColor(static_cast<uint32_t>(XinColorSystemGet(index))); }

using brtreev2::UsePen;
using brtreev2::UseBrush;

// Rectangles that merely share an edge do not meet, because their common part has no height or no
// width.
bool Meets(const XiRect& a, const XiRect& b) {
  const XiRect common = a.Intersect(b);
  return common.Height() > 0 && common.Width() > 0;
}

} // namespace

int32_t XiBrTreeV2Imp::ScrollBarWidth() { return static_cast<int32_t>(xi_get_pref(XI_PREF_VSCROLL_WIDTH)); }

int32_t XiBrTreeV2Imp::ScrollBarHeight() { return static_cast<int32_t>(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)); }

XinWindow* XiBrTreeV2Imp::MakeVerticalScrollBar(int32_t id, const XiRect& rect, bool visible) {
  return MakeScrollBar(id, kVerticalBarKind, rect, visible);
}

// The test for a positive id keeps 0 from matching a bar that was given no id, as happens to the
// second bar where no split is allowed.
bool XiBrTreeV2Imp::IsOwnWindowId(int32_t id) const {
  return id > 0 && (id == hScrollId_ || id == mainScrollId_ || id == secondScrollId_);
}

// The id of a bar leads to the tree itself, whose OnNativeControl then tells the bars apart by
// that id.
XiControl XiBrTreeV2Imp::FindControl(int32_t id) {
  if (IsOwnWindowId(id))
    return XiControl(this);
  return XiSelfDrawnImp::FindControl(id);
}

XiHandle<XiImp> XiBrTreeV2Imp::FindPart(int32_t id) {
  return IsOwnWindowId(id) ? XiHandle<XiImp>(this) : XiHandle<XiImp>();
}

// Must run before AttachXiObject, which builds the main pane and the horizontal bar with these
// ids. SplitAt uses the third one later.
void XiBrTreeV2Imp::AssignIds(XiIdListImp& list) {
  XiSelfDrawnImp::AssignIds(list);
  hScrollId_ = list.TakeNextId();
  mainScrollId_ = list.TakeNextId();
  if (splitAllowed_)
    secondScrollId_ = list.TakeNextId();
}

// XiRect takes top, left, bottom, right. With an inner bottom of 200, an inner right of 300 and
// both bars 16 thick, the bar lies from 184 to 200 and ends at 284, leaving 284 to 300 for the
// corner square.
XiRect XiBrTreeV2Imp::HScrollRect(const XiRect& inner) const {
  return XiRect(inner.bottom - ScrollBarHeight(), inner.left, inner.bottom, inner.right - ScrollBarWidth());
}

// Only the main pane is made here, at full height above the horizontal bar. The second pane waits
// for the first split.
void XiBrTreeV2Imp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  const XiRect inner = GetRect().Inflated(-1);
  mainPane_ = XiBrTreeViewport(new XiBrTreeViewportImp(
      this, mainScrollId_, XiRect(inner.top, inner.left, inner.bottom - ScrollBarHeight(), inner.right), splitAllowed_));
  activePane_ = mainPane_;
  hScrollWindow_ = MakeScrollBar(hScrollId_, kHorizontalBarKind, HScrollRect(inner), IsShown());
  if (hScrollWindow_)
    XinScrollBarSet(hScrollWindow_, 0, 0, kHScrollRange, 1, 0);
}

// Both tests are needed: Unsplit keeps the second pane for later use, so its existence alone does
// not mean that the view is split.
bool XiBrTreeV2Imp::IsSplit() const { return splitPosition_ != -1 && secondPane_; }

// Pending changes are worked in before the panes appear, so they come up with current rows and
// counts.
void XiBrTreeV2Imp::SetVisible(bool visible) {
  if (visible && opened_)
    RebuildIfDirty();
  XiSelfDrawnImp::SetVisible(visible);
  if (opened_ && mainPane_) {
    mainPane_->SetVisible(visible);
    if (IsSplit())
      secondPane_->SetVisible(visible);
  }
  if (hScrollWindow_)
    XinWindowShow(hScrollWindow_, visible ? 1 : 0);
}

// For a control from 0 to 202 with a bar height of 16, the inner area is 1 to 201 and the panes
// end at 185. A split at 100 gives the main pane 1 to 100 and the second 106 to 185.
void XiBrTreeV2Imp::PlacePanes(const XiRect& rect) {
  const XiRect inner = rect.Inflated(-1);
  const int32_t bottom = inner.bottom - ScrollBarHeight();
  if (mainPane_)
    mainPane_->SetRect(XiRect(inner.top, inner.left, IsSplit() ? splitPosition_ : bottom, inner.right),
                       !IsSplit() && splitAllowed_);
  if (IsSplit())
    secondPane_->SetRect(XiRect(splitPosition_ + kSplitHeight, inner.left, bottom, inner.right), false);
}

void XiBrTreeV2Imp::PlaceHScrollBar(const XiRect& rect) {
  if (!hScrollWindow_)
    return;
  const XiRect bar = HScrollRect(rect.Inflated(-1));
  XinWindowRectSet(hScrollWindow_, &bar);
}

void XiBrTreeV2Imp::SetRect(const XiRect& rect, bool redraw) {
  const XiRect old = GetRect();
  if (!opened_ || rect.Equals(old))
    return;
  // The split is held in the same coordinates as the control: if the top goes from 10 to 30, a
  // split at 110 becomes 130. This must happen before PlacePanes reads it.
  if (IsSplit())
    splitPosition_ += rect.top - old.top; // the split moves with the control's top edge
  PlacePanes(rect);
  XiSelfDrawnImp::SetRect(rect, redraw);
  // Comes after the base class has taken the new rectangle, because InvalidateAll works from
  // GetRect.
  InvalidateAll();
  PlaceHScrollBar(rect);
}

// Only the edges marked as stretching follow the window; the top and left stay put. The old area
// is invalidated first, while GetRect still describes it.
void XiBrTreeV2Imp::OnSize(XiSizeEvent& event) {
  if (event.minimized || (!stretchHeight_ && !stretchWidth_))
    return;
  XiRect rect = GetRect();
  InvalidateWindowRect(rect);
  if (stretchHeight_)
    rect.bottom = event.height;
  if (stretchWidth_)
    rect.right = event.width;
  // Without a native object there is nothing to place, so only the bottom and right of the
  // definition are changed.
  if (!GetXiObject()) {
    SetDefBottom(rect.bottom);
    SetDefRight(rect.right);
    return;
  }
  // Calls the base class directly. A stretch does not move the top edge, so the split position
  // needs no shift as in this class's own SetRect.
  XiSelfDrawnImp::SetRect(rect, true);
  PlaceHScrollBar(rect);
  PlacePanes(rect);
}

void XiBrTreeV2Imp::InvalidateWindowRect(const XiRect& rect) {
  XinWindow* native = GetNativeWindow();
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!native || !itf)
    return;
  const XiRect shown = XiDrawContext(itf->GetOwnerWindow()).ToWindow(rect);
  XinWindowRectInvalidate(native, &shown);
}

bool XiBrTreeV2Imp::OnNativeControl(XiControlEvent& event) {
  const int32_t id = event.id;
  // The stored ids are cut to signed 16 bits for the comparison: an id of 40000 is looked for as
  // -25536. Scroll positions go the other way and are read as unsigned, so large ones do not turn
  // negative.
  if (id == static_cast<int16_t>(mainScrollId_) && mainPane_)
    return mainPane_->OnScrollBar(event.scrollAction, static_cast<uint16_t>(event.scrollPosition));
  if (secondScrollId_ > 0 && id == static_cast<int16_t>(secondScrollId_) && secondPane_)
    return secondPane_->OnScrollBar(event.scrollAction, static_cast<uint16_t>(event.scrollPosition));
  if (id != static_cast<int16_t>(hScrollId_))
    return false;
  int32_t offset = hScrollOffset_;
  // Actions 1 to 4 move by a line or a page, while 5 and 6 bring the position with them. Action 0
  // keeps the offset but still sets the bar and repaints; unknown ones count as handled and change
  // nothing.
  switch (event.scrollAction) {
  case 0: break;
  case 1: offset -= kHScrollLine; break;
  case 2: offset += kHScrollLine; break;
  case 3: offset -= kHScrollPage; break;
  case 4: offset += kHScrollPage; break;
  case 5:
  case 6: offset = static_cast<uint16_t>(event.scrollPosition); break;
  default: return true;
  }
  // A line step from 298 would give 303 and stops at 300; one back from 3 would give -2 and stops
  // at 0.
  hScrollOffset_ = std::clamp(offset, 0, kHScrollRange);
  if (hScrollWindow_)
    XinScrollBarPositionSet(hScrollWindow_, 0, hScrollOffset_);
  InvalidateAll();
  return true;
}

// ---- drawing

XiRect XiBrTreeV2Imp::SplitterRect() const {
  // Unsplit, this is the small box at the top right, as wide as the vertical bar. With a split at
  // 100 it is the bar from 100 to 106 across the control's full width.
  const XiRect control = const_cast<XiBrTreeV2Imp*>(this)->GetRect();
  if (splitPosition_ == -1)
    return XiRect(control.top, control.right - ScrollBarWidth(), control.top + kSplitHeight, control.right);
  return XiRect(splitPosition_, control.left, splitPosition_ + kSplitHeight, control.right);
}

// An all-zero rectangle asks for the whole control. The frame and corner come first, then the
// rebuild, then the panes, which need the fresh rows.
void XiBrTreeV2Imp::Draw(const XiRect& update) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiRect control = GetRect();
  const XiRect asked = update.IsAllZero() ? control : update;
  // Before the first opening the node definitions have no levels: there is nothing to show yet.
  if (!opened_ || !itf || !IsShown() || !HasAttribute(XI_ATR_VISIBLE) || !Meets(asked, control))
    return;
  const XiRect clip = asked.Intersect(control);
  XiDrawContext dc(itf->GetOwnerWindow());
  dc.SetClipRect(clip);
  UsePen(dc, borderColor_, 1);
  UseBrush(dc, XiColor(XiColor::kDefault), 0);
  dc.Draw3dRect(control, 0, XiColor(kGrey));
  const XiRect inner = control.Inflated(-1);
  UsePen(dc, backColor_, 1);
  UseBrush(dc, backColor_, 1);
  if (XinWindow* native = dc.GetNativeWindow()) {
    // Filled with the brush: the draw context's flat frame would leave the square hollow.
    const XiRect corner = dc.ToWindow(
        XiRect(inner.bottom - ScrollBarHeight(), inner.right - ScrollBarWidth(), inner.bottom, inner.right));
    XinWindowRectDraw(native, &corner);
  }
  // Stands behind the visibility checks, so a hidden tree stays dirty until it is shown or drawn.
  RebuildIfDirty();
  if (splitAllowed_) {
    // Kept for the mouse as well: SplitterPress and SplitterMove test the pointer against this
    // stored rectangle.
    splitterRect_ = SplitterRect();
    if (IsSplit())
      secondPane_->Draw(dc, clip);
    if (Meets(splitterRect_, clip)) {
      UseBrush(dc, SystemColor(kButtonFace), 0);
      UsePen(dc, SystemColor(kButtonHighlight), 1);
      dc.Draw3dRect(splitterRect_, 2, SystemColor(kDarkShadow));
    }
  }
  if (mainPane_)
    mainPane_->Draw(dc, clip);
  dc.SetClipRect(XiRect());
  // Runs only after both panes have drawn, so rows they fetched without keeping are let go here.
  // Clearing the repaint marks afterwards lets InvalidateRow collect single rows again.
  DropUnusedRows();
  invalidRows_.clear();
  fullRepaint_ = false;
}

// A drag calls this twice for each position of the line, once when it arrives and once when it
// leaves. The clip is lifted for it, and the draw mode is put back to 0 at the end.
void XiBrTreeV2Imp::DrawSplitLine(int32_t v) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!itf || !GetNativeWindow())
    return;
  const XiRect control = GetRect();
  XiDrawContext dc(itf->GetOwnerWindow());
  dc.SetDrawMode(1);
  dc.SetClipRect(XiRect());
  UsePen(dc, XiColor(XiColor::kDefault), 6, 2);
  XiPoint from;
  XiPoint to;
  from.Init(control.left + kSplitHeight, v);
  to.Init(control.right - kSplitHeight, v);
  dc.DrawLine(from, to, 0);
  dc.SetDrawMode(0);
}

// ---- the splitter

void XiBrTreeV2Imp::SetSplitCursor(bool split) {
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    if (itf->GetXiObject())
      itf->SetCursor(split ? kSplitCursor : 0);
  splitCursor_ = split;
}

bool XiBrTreeV2Imp::SplitterPress(const XiMouseEvent& event) {
  if (splitterRect_.IsAllZero() || !splitterRect_.ContainsPoint(event.point))
    return false;
  // With the mouse trapped, moves and the release reach the tree even outside its window.
  // SplitterRelease has to undo this.
  if (XinWindow* native = GetNativeWindow())
    XinWindowMouseTrap(native, 1);
  splitDragging_ = true;
  dragLine_ = splitPosition_;
  DrawSplitLine(dragLine_);
  return true;
}

bool XiBrTreeV2Imp::SplitterMove(const XiMouseEvent& event) {
  const bool over = !splitterRect_.IsAllZero() && splitterRect_.ContainsPoint(event.point);
  if (splitDragging_) {
    const XiRect inner = GetRect().Inflated(-1);
    // For an inner area from 1 to 201 the line stays within 7 and 195. That is wider than the
    // range in which a release splits, so the line can be dragged to where the split closes.
    const int32_t v = std::clamp(event.point.v, inner.top + kSplitHeight, inner.bottom - kSplitHeight);
    if (v != dragLine_) {
      DrawSplitLine(dragLine_);
      dragLine_ = v;
      DrawSplitLine(dragLine_);
    }
    SetSplitCursor(true);
    return true;
  }
  // The normal shape comes back only when this control had set the split one.
  if (over || splitCursor_)
    SetSplitCursor(over);
  return over;
}

bool XiBrTreeV2Imp::SplitterRelease(const XiMouseEvent& event) {
  if (!splitDragging_)
    return false;
  XinWindowMouseRelease();
  DrawSplitLine(dragLine_);
  splitDragging_ = false;
  const XiRect inner = GetRect().Inflated(-1);
  const int32_t v = event.point.v;
  // The release point is taken as it comes, without the limits of the drag. For an inner area from
  // 1 to 201, values from 31 to 171 split and anything beyond, even outside the control, closes
  // the split.
  if (v < inner.top + kSplitMinimum || v > inner.bottom - kSplitMinimum)
    Unsplit();
  else
    SplitAt(v);
  splitterRect_ = SplitterRect();
  SetSplitCursor(splitterRect_.ContainsPoint(event.point));
  InvalidateWindowRect(inner);
  return true;
}

void XiBrTreeV2Imp::Unsplit() {
  // Set before PlacePanes, which asks IsSplit whether the main pane gets the full height and its
  // split box back.
  splitPosition_ = -1;
  if (secondPane_)
    secondPane_->SetVisible(false);
  activePane_ = mainPane_;
  PlacePanes(GetRect());
}

void XiBrTreeV2Imp::SplitAt(int32_t v) {
  splitPosition_ = v;
  const XiRect inner = GetRect().Inflated(-1);
  const XiRect lower(v + kSplitHeight, inner.left, inner.bottom - ScrollBarHeight(), inner.right);
  // The pane is made once and reused by later splits. It must exist before PlacePanes, since
  // IsSplit needs both the position and the pane.
  if (!secondPane_)
    secondPane_ = XiBrTreeViewport(new XiBrTreeViewportImp(this, secondScrollId_, lower, false));
  secondPane_->SetVisible(true);
  PlacePanes(GetRect());
}
