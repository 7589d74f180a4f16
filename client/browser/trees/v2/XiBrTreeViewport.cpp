/*
 * Keeps the range of list rows from first_ to last_ that a pane shows, and paints it, scrolls it
 * and finds rows by point. FillForward fixes first_ and looks for last_; FillBackward does the
 * reverse, and every move of the view goes through one of them. UpdateScrollBar reads the range
 * and bottomReached_, so a fill has to come before it. Draw walks the rows again, corrects last_
 * and bottomReached_, and on a full paint records the rows in shownRows_, which RowAtPoint later
 * searches.
 */
#include "client/browser/trees/v2/XiBrTreeViewport.h"

#include "client/browser/trees/v2/XiBrTreeDisplayNode.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2Drawing.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiDrawContext.h"
#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/services/XinToolTips.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrTreeViewportImp)

namespace {

constexpr int32_t kButtonHighlight = 3;
constexpr int32_t kButtonShadow = 4;

using brtreev2::UsePen;
using brtreev2::UseBrush;

//! The rectangle filled with the brush and framed with the pen (the draw context's flat frame leaves it hollow).
void FillRect(XiDrawContext& dc, const XiRect& rect) {
  if (XinWindow* native = dc.GetNativeWindow()) {
    const XiRect shown = dc.ToWindow(rect);
    XinWindowRectDraw(native, &shown);
  }
}

} // namespace

XiBrTreeViewportImp::XiBrTreeViewportImp(XiBrTreeV2Imp* tree, int32_t scrollBarId, const XiRect& rect, bool splitBox)
    : tree_(tree), splitBox_(splitBox ? 1 : 0), rect_(rect) {
  // From here on rect_ covers the rows' area only, and ScrollBarRect adds the strip back. With a
  // pane from 0 to 200 and a bar 16 wide, rect_ ends at 184 and the bar takes 184 to 200.
  rect_.right -= XiBrTreeV2Imp::ScrollBarWidth();
  visible_ = tree_->IsShown() ? 1 : 0;
  tree_->GetMargins(topMargin_, leftMargin_, bottomMargin_, rightMargin_);
  scrollBar_ = tree_->MakeVerticalScrollBar(scrollBarId, ScrollBarRect(), visible_ != 0);
}

// The scroll bar is a child of the interface's window and goes with it; the window may be gone before the tree.
XiBrTreeViewportImp::~XiBrTreeViewportImp() {
  firstRow_.Clear();
  dropRow_.Clear();
  shownRows_.clear();
}

XiRect XiBrTreeViewportImp::ScrollBarRect() const {
  return XiRect(rect_.top + (splitBox_ ? kSplitBoxHeight : 0), rect_.right, rect_.bottom,
                rect_.right + XiBrTreeV2Imp::ScrollBarWidth());
}

void XiBrTreeViewportImp::PlaceScrollBar() {
  if (!scrollBar_)
    return;
  const XiRect strip = ScrollBarRect();
  XinWindowRectSet(scrollBar_, &strip);
}

void XiBrTreeViewportImp::SetRect(const XiRect& rect, bool splitBox) {
  splitBox_ = splitBox ? 1 : 0;
  rect_ = rect;
  rect_.right -= XiBrTreeV2Imp::ScrollBarWidth();
  // A hidden pane only stores its rectangle; the bar moves to it when SetVisible shows the pane
  // and UpdateScrollBar places it.
  if (!visible_)
    return;
  FillForward();
  UpdateScrollBar();
}

// Gives back the one Keep(1) that Draw took for each row in the list. Clearing the list without
// this would leave the counts raised, and calling Keep(-1) for rows outside it would unbalance
// them.
void XiBrTreeViewportImp::UnpinShownRows() {
  for (const XiBrTreeDisplayNode& row : shownRows_)
    row->Keep(-1);
  shownRows_.clear();
}

void XiBrTreeViewportImp::SetVisible(bool visible) {
  if ((visible_ != 0) == visible)
    return;
  visible_ = visible ? 1 : 0;
  if (scrollBar_)
    XinWindowShow(scrollBar_, visible ? 1 : 0);
  if (visible)
    UpdateScrollBar();
  else
    UnpinShownRows();
  // Runs after visible_ has changed: for a hidden pane it finds no rows to cover and removes the
  // tips that are left.
  UpdateToolTips();
}

int32_t XiBrTreeViewportImp::AvailableHeight() const { return rect_.bottom - rect_.top - topMargin_ - bottomMargin_; }

// Subtracts row heights until less than one pixel is left. With 100 pixels and rows of 40 the rest
// goes 60, 20, -20, so last_ is first_ + 2, a row that is cut off. bottomReached_ becomes 1 only
// when the list ends while space is still left.
void XiBrTreeViewportImp::FillForward() {
  tree_->RebuildIfDirty();
  first_ = std::max(first_, 0);
  int32_t avail = AvailableHeight();
  for (int32_t n = first_;; ++n) {
    const XiBrTreeDisplayNode row = tree_->RowAt(n);
    if (!row) {
      last_ = n - 1;
      bottomReached_ = 1;
      break;
    }
    if (n == first_)
      firstRow_ = row;
    avail -= row->GetHeight();
    if (avail < 1) {
      last_ = n;
      bottomReached_ = 0;
      break;
    }
  }
  UpdateToolTips();
}

// Keeps last_ and walks upwards, counting whole rows only. With 100 pixels, rows of 40 and last_
// at 10, row 8 no longer fits and first_ becomes 9. Neither firstRow_ nor bottomReached_ is
// changed here; the next Draw sets both.
void XiBrTreeViewportImp::FillBackward() {
  tree_->RebuildIfDirty();
  first_ = last_;
  int32_t avail = AvailableHeight();
  // An empty list leaves last at -1: the walk must not run below row 0.
  while (first_ >= 0) {
    const XiBrTreeDisplayNode row = tree_->RowAt(first_);
    // A number beyond the list's end costs no height, so the walk passes over it to the rows that
    // exist.
    avail -= row ? row->GetHeight() : 0;
    if (avail < 1) {
      // The row that does not fit, or fills the space exactly, is left out; a pane lower than one row shows it.
      first_ = std::min(first_ + 1, std::max(last_, 0));
      break;
    }
    if (first_ == 0)
      break;
    --first_;
  }
  first_ = std::max(first_, 0);
  UpdateToolTips();
}

void XiBrTreeViewportImp::UpdateScrollBar() {
  if (updateLocked_) {
    updatePending_ = 1;
    return;
  }
  scrollBarDirty_ = 0;
  updatePending_ = 0;
  PlaceScrollBar();
  if (bottomReached_ && first_ != 0)
    FillBackward(); // a list end never leaves space free at the bottom
  if (!scrollBar_)
    return;
  const int32_t total = std::max(tree_->GetRowCount(), 0);
  if (total == 0) {
    XinScrollBarSet(scrollBar_, 1, 0, 100, 100, 0);
    return;
  }
  const bool fits = bottomReached_ && first_ == 0;
  // The bar works in row numbers: 50 rows with 10 to 14 on show give 0, 51, 5 and 10. When the
  // whole list fits, the page equals the range, which leaves nothing to scroll.
  XinScrollBarSet(scrollBar_, 1, 0, total + 1, fits ? total + 1 : last_ - first_ + 1, first_);
}

void XiBrTreeViewportImp::SetUpdateLock(bool locked) {
  updateLocked_ = locked ? 1 : 0;
  // Also reached when locking: UpdateScrollBar then returns at once and the set-up stays pending.
  if (updatePending_)
    UpdateScrollBar();
}

// Looks the remembered first row up by identity, since its number may have changed: if five rows
// were added above row 12, the pane now starts at 17. If the row has left the list, the one now at
// first_ takes its place, or the pane goes back to the top when there is none.
void XiBrTreeViewportImp::Reanchor() {
  if (firstRow_) {
    const int32_t number = tree_->RowNumberOf(*firstRow_);
    if (number == -1) {
      firstRow_ = tree_->RowAt(first_);
      if (!firstRow_)
        first_ = 0;
    } else {
      first_ = number;
    }
  }
  FillForward();
  UpdateScrollBar();
}

void XiBrTreeViewportImp::EnsureVisible(const XiBrTreeDisplayNode& row) {
  if (!row)
    return;
  const int32_t number = tree_->RowNumberOf(*row);
  // The row at last may be cut off at the bottom: it is always brought into full view. The rows of the last
  // paint are not asked: a scroll since then (a second call before any paint) has moved the pane.
  if (number != last_ && first_ <= number && number <= last_)
    return;
  if (number == -1 || number < first_) {
    firstRow_ = row;
    Reanchor();
  } else {
    last_ = number;
    FillBackward();
    UpdateScrollBar();
  }
  tree_->InvalidateAll();
}

void XiBrTreeViewportImp::InvalidatePane() {
  XinWindow* native = tree_->GetNativeWindow();
  const XiHandle<XiInterfaceImp> itf = tree_->GetInterface();
  if (!native || !itf)
    return;
  const XiRect shown = XiDrawContext(itf->GetOwnerWindow()).ToWindow(rect_);
  XinWindowRectInvalidate(native, &shown);
}

void XiBrTreeViewportImp::Scroll(int32_t action) {
  switch (action) {
  case kLineUp:
    if (first_ > 0) {
      --first_;
      FillForward();
    }
    break;
  case kLineDown:
    if (!bottomReached_) {
      ++first_;
      FillForward();
    }
    break;
  case kPageUp:
    // The old top row becomes the bottom one, so a row stays in common between the two pages.
    last_ = first_;
    FillBackward();
    break;
  case kPageDown:
    first_ = last_;
    FillForward();
    // Near the list's end the page would leave free space below, so first_ is pulled back until
    // the rows fill the pane.
    if (bottomReached_)
      FillBackward();
    break;
  default: break;
  }
  if (scrollBar_)
    XinScrollBarPositionSet(scrollBar_, 1, first_);
  InvalidatePane();
}

bool XiBrTreeViewportImp::OnScrollBar(int32_t action, uint16_t position) {
  if (action >= kLineUp && action <= kPageDown) {
    Scroll(action);
    return true;
  }
  if (action == kThumbTrack || action == kThumbDone) {
    // The thumb position is used directly as a row number, because UpdateScrollBar sets the bar's
    // range in rows.
    first_ = position;
    FillForward();
    if (scrollBar_)
      XinScrollBarPositionSet(scrollBar_, 1, first_);
    InvalidatePane();
  }
  return true;
}

void XiBrTreeViewportImp::Draw(XiDrawContext& dc, const XiRect& update) {
  // Done before any painting, as it can move first_.
  if (scrollBarDirty_)
    UpdateScrollBar();
  // In a partial paint only rows marked invalid are drawn: the update rectangle doesn't limit it,
  // the background isn't filled and the pinned rows stay as they are.
  const bool partial = tree_->HasInvalidRows();
  const XiRect clip = rect_.Intersect(update);
  if ((clip.Height() <= 0 || clip.Width() <= 0) && !partial)
    return;
  const XiRect saved = dc.GetClipRect();
  dc.SetClipRect(rect_);
  const XiColor back = tree_->GetBackColor();
  // Pen and brush share the background colour, so the frame that FillRect draws can't be seen.
  UseBrush(dc, back, 1);
  UsePen(dc, back, 1);
  if (!partial)
    FillRect(dc, clip);
  XiPoint origin;
  origin.Init(rect_.left + leftMargin_ - tree_->GetHScrollOffset(), rect_.top + topMargin_);
  int32_t avail = AvailableHeight();
  if (!partial)
    UnpinShownRows();
  if (first_ < 0)
    last_ = -1;
  for (int32_t k = 0; first_ >= 0; ++k) {
    const XiBrTreeDisplayNode row = tree_->RowAt(first_ + k);
    if (!row) {
      last_ = first_ + k - 1;
      bottomReached_ = 1;
      break;
    }
    if (k == 0)
      firstRow_ = row;
    if (!partial) {
      row->Keep(1);
      shownRows_.push_back(row);
    }
    if (!partial || tree_->IsRowInvalid(*row))
      row->Draw(dc, origin, row.Get() == dropRow_.Get() ? dropMark_ : 0);
    // Advances past skipped rows too, otherwise an invalid row further down would be painted too
    // high.
    origin.v += row->GetHeight();
    avail -= row->GetHeight();
    if (avail < 1) {
      last_ = first_ + k;
      bottomReached_ = 0;
      break;
    }
  }
  DrawScrollButton(dc, UpButtonRect(), upButton_, tree_->GetUpBitmap());
  DrawScrollButton(dc, DownButtonRect(), downButton_, tree_->GetDownBitmap());
  dc.SetClipRect(saved);
}

XiRect XiBrTreeViewportImp::UpButtonRect() const {
  const int32_t width = XiBrTreeV2Imp::ScrollBarWidth();
  return XiRect(rect_.top, rect_.right - width, rect_.top + width, rect_.right);
}

XiRect XiBrTreeViewportImp::DownButtonRect() const {
  const int32_t width = XiBrTreeV2Imp::ScrollBarWidth();
  return XiRect(rect_.bottom - width, rect_.right - width, rect_.bottom, rect_.right);
}

void XiBrTreeViewportImp::DrawScrollButton(XiDrawContext& dc, const XiRect& square, int32_t state,
                                           const XiBitmap& bitmap) {
  if (state == kButtonHidden)
    return;
  UseBrush(dc, XiBrTreeV2Imp::ScrollButtonBackColor(), 1);
  if (state == kButtonActive) {
    UsePen(dc, XiColor(static_cast<uint32_t>(XinColorSystemGet(kButtonShadow))), 1);
    dc.Draw3dRect(square, 1, XiColor(XiColor::kDefault));
  } else {
    UsePen(dc, XiColor(static_cast<uint32_t>(XinColorSystemGet(kButtonHighlight))), 2);
    dc.Draw3dRect(XiRect(square.top, square.left - 1, square.bottom, square.right - 1), 2,
                  XiColor(XiColor::kDefault));
  }
  dc.DrawBitmap(bitmap, square.Inflated(-1));
}

// Tips are reused by position: with five ids and three rows, the first three get new bands and
// texts and the other two are removed. Relies on first_ and last_ being up to date.
void XiBrTreeViewportImp::UpdateToolTips() {
  XinWindow* native = tree_->GetNativeWindow();
  const XiHandle<XiInterfaceImp> itf = tree_->GetInterface();
  if (!native || !itf)
    return;
  size_t used = 0;
  if (visible_ && first_ >= 0 && tree_->RowAt(first_)) {
    int32_t top = rect_.top + topMargin_;
    for (int32_t n = first_; n <= last_; ++n) {
      const XiBrTreeDisplayNode row = tree_->RowAt(n);
      if (!row)
        break;
      const int32_t height = row->GetHeight();
      const XiRect band(top, rect_.left + leftMargin_, top + height, rect_.right - rightMargin_);
      const XiString text = row->GetSecondaryText();
      if (used < toolTipIds_.size()) {
        XinWindowTooltipUpdate(native, toolTipIds_[used], &band, text.GetText());
      } else {
        toolTipIds_.push_back(itf->NextControlId());
        (void)XinWindowTooltipAdd(native, toolTipIds_.back(), &band, text.GetText());
      }
      ++used;
      top += height;
    }
  }
  for (size_t at = used; at < toolTipIds_.size(); ++at)
    XinWindowTooltipRemove(native, toolTipIds_[at]);
  toolTipIds_.resize(used);
}

// Searches the rows of the last full paint, so the answer matches what is on screen even if first_
// has moved since. A row of height 18 at top 20 takes points 20 to 37. The horizontal offset is
// added back, as Draw subtracted it; local is left untouched when no row is hit.
XiBrTreeDisplayNode XiBrTreeViewportImp::RowAtPoint(const XiPoint& point, XiPoint& local) const {
  int32_t top = rect_.top + topMargin_;
  for (const XiBrTreeDisplayNode& row : shownRows_) {
    const int32_t height = row->GetHeight();
    if (point.v >= top && point.v <= top + height - 1) {
      local.Init(point.h - rect_.left - leftMargin_ + tree_->GetHScrollOffset(), point.v - top);
      return row;
    }
    top += height;
  }
  return XiBrTreeDisplayNode();
}

XiNodeElementV2 XiBrTreeViewportImp::ElementAtPoint(const XiPoint& point) const {
  if (!rect_.ContainsPoint(point))
    return XiNodeElementV2();
  XiPoint local;
  const XiBrTreeDisplayNode row = RowAtPoint(point, local);
  if (!row || row->IsDisabled())
    return XiNodeElementV2();
  return row->ElementAt(local);
}

void XiBrTreeViewportImp::SetDropMark(const XiBrTreeDisplayNode& row, int32_t mark) {
  dropRow_ = row;
  dropMark_ = row ? mark : 0;
}

void XiBrTreeViewportImp::SetScrollButtons(int32_t up, int32_t down) {
  upButton_ = up;
  downButton_ = down;
}
