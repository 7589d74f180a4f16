/*
 * Arranges child controls in a row or a column in two passes. CalcSize works from the children up:
 * each child sizes itself, then its preferred, minimum and maximum sizes are added along the box's
 * direction and combined across it, with further steps for homogeneous boxes, label columns and
 * grids. Layout works downward, dividing the offered rectangle by a scale taken from those sums,
 * so it needs an earlier CalcSize; ApplyRect then follows it through the same children. A grid and
 * its row boxes share one set of column tables, which must be filled by every row before a row
 * reads its size back.
 */
#include "framework/controls/XiBox.h"

#include "framework/controls/XiGroup.h"
#include "framework/controls/XiLine.h"
#include "framework/controls/XiText.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBoxImp)

namespace {

// Doubles become ints by truncation toward zero; the layout adds this first.
constexpr double kLayoutRounding = 0.000001;

// The added fraction keeps a product just under a whole number from losing a unit: 100 * 0.29 is
// 28.999999999999996 in doubles and would truncate to 28, but gives 29 here.
int32_t Scaled(double value, double scale) {
  return static_cast<int32_t>(value * scale + kLayoutRounding);
}

bool IsBox(const XiControlImp& control) {
  return control.IsKindOf(XiBoxImp::StaticClassId());
}

} // namespace

//! One direction of the box: the control's three sizes and the rectangle's two edges along it.
struct XiBoxImp::Axis {
  // Pointers to members let the same arithmetic serve both directions: CalcSize passes the widths
  // as main and the heights as cross for a horizontal box, and the reverse for a vertical one.
  int32_t XiControlImp::* preferred;
  int32_t XiControlImp::* minimum;
  int32_t XiControlImp::* maximum;
  bool XiBoxImp::* unlimited;
};

void XiBoxImp::ColumnTables::Reserve(size_t n) {
  // The three vectors keep one length, so sizes speaks for all of them. Columns already present
  // keep their values, because resize fills only the new ones. A maximum starts at -1 since 0
  // already means unlimited.
  if (sizes.size() >= n)
    return;
  sizes.resize(n, 0);
  minimums.resize(n, 0);
  maximums.resize(n, -1);
}

XiBoxImp::XiBoxImp(int32_t id, bool horizontal)
    : XiSelfDrawnImp(id, XiRect()), horizontal_(horizontal ? 1 : 0), preferredSpacing_(horizontal ? 5 : 1),
      minimumSpacing_(horizontal ? 1 : 0), maximumSpacing_(horizontal ? 5 : 1) {
  children_.reserve(10);
  // The qualified call hides the underlying control only. shown_ stays 1, so the box still counts
  // as shown.
  XiControlImp::SetVisible(false);
}

bool XiBoxImp::IsShown() const {
  return shown_ != 0;
}

int32_t XiBoxImp::ChildCount() const {
  return static_cast<int32_t>(children_.size());
}

XiControl XiBoxImp::GetChild(int32_t index) const {
  if (index < 0 || index >= ChildCount())
    return XiControl();
  return XiControl(children_[static_cast<size_t>(index)]);
}

bool XiBoxImp::WantsNativeEvents() const {
  return true;
}

void XiBoxImp::AddChild(const XiControl& child) {
  if (!child)
    return;
  // A line separates neighbours, so it runs across the box: vertical in a horizontal box.
  if (child->IsKindOf(XiLineImp::StaticClassId()))
    static_cast<XiLineImp*>(child.Get())->SetVertical(horizontal_);
  children_.push_back(child.Get());
  // A nested box ignores OnSize and LinkTabOrder because of this mark; the outermost box does both
  // for the whole tree.
  child->SetInBox(true);
}

void XiBoxImp::CollectTree(std::vector<XiControl>& tree) {
  if (GetDefinition() || GetXiObject())
    tree.emplace_back(this);
}

void XiBoxImp::Redraw(const XiRect& rect) {
  for (XiControlImp* child : children_)
    child->Redraw(rect);
}

// A child that is not a box counts by its own visibility, a child box by its sizes. A box 40 wide
// and 0 high inside a horizontal box is left out of the size pass but counted in the layout and
// column passes.
bool XiBoxImp::IsCounted(const XiControlImp& child, Pass pass) const {
  // A hidden parent (a layer that is not the one shown) leaves its children their sizes.
  if (!IsBox(child))
    return child.IsOwnShown() || child.KeepsSpace();
  switch (pass) {
  case Pass::Size:
    return child.preferredWidth != 0 && child.preferredHeight != 0;
  case Pass::Layout:
    return (horizontal_ ? child.preferredWidth : child.preferredHeight) != 0;
  case Pass::Columns:
    break;
  }
  return child.preferredWidth != 0 || child.preferredHeight != 0;
}

void XiBoxImp::AccumulateChild(const XiControlImp& child, const Axis& main, const Axis& cross) {
  // Sizes add up along the box, each with spacing on both sides: with spacings 5, 1 and 5, a child
  // of 40, 20 and 60 adds 50, 22 and 70. An unlimited child only raises a flag here; CalcSize
  // turns the whole maximum into 0 after the last child.
  if (!homogeneous_) {
    this->*main.preferred += child.*main.preferred + 2 * preferredSpacing_;
    this->*main.minimum += child.*main.minimum + 2 * minimumSpacing_;
    this->*main.maximum += child.*main.maximum + 2 * maximumSpacing_;
    if (child.*main.maximum == 0)
      this->*main.unlimited = true;
    // A grid takes its cross size later, in ApplyGridColumns, when its rows have been resized to
    // the common columns.
    if (!grid_) {
      this->*cross.preferred = std::max(this->*cross.preferred, child.*cross.preferred);
      this->*cross.minimum = std::max(this->*cross.minimum, child.*cross.minimum);
      this->*cross.maximum = std::max(this->*cross.maximum, child.*cross.maximum);
    }
    if (child.*cross.maximum == 0)
      this->*cross.unlimited = true;
    if (!horizontal_)
      rowLabelWidth_ = std::max(rowLabelWidth_, child.GetLayoutValue());
    return;
  }
  largestMinimum_ = std::max(largestMinimum_, child.*main.minimum);
  if (maximumLimit_ == 0 || child.*main.maximum < maximumLimit_)
    maximumLimit_ = child.*main.maximum;
  // This is a running sum until FinishHomogeneous divides it by the count. The preferred cross
  // size is summed and averaged in the same way.
  averageSize_ += child.*main.preferred;
  this->*cross.minimum = std::max(this->*cross.minimum, child.*cross.minimum);
  if (this->*cross.maximum == 0 || child.*cross.maximum < this->*cross.maximum)
    this->*cross.maximum = child.*cross.maximum;
  this->*cross.preferred += child.*cross.preferred;
}

// Needs a count above 0, as it divides by it. Children preferring 30, 50 and 40 average 40; with a
// largest minimum of 20 and spacings of 5 and 1, the box prefers (40 + 10) * 3 = 150 and needs at
// least (20 + 2) * 3 = 66.
void XiBoxImp::FinishHomogeneous(const Axis& main, const Axis& cross, int32_t count) {
  averageSize_ = static_cast<int32_t>(static_cast<double>(averageSize_) / count + 0.5);
  // The largest minimum wins over a smaller limit, so no child is pressed below its minimum.
  if (maximumLimit_ != 0 && maximumLimit_ < largestMinimum_)
    maximumLimit_ = largestMinimum_;
  averageSize_ = std::max(averageSize_, largestMinimum_);
  this->*main.minimum = (largestMinimum_ + 2 * minimumSpacing_) * count;
  this->*main.preferred = (averageSize_ + 2 * preferredSpacing_) * count;
  // Children that are all unlimited leave the limit at 0: the box is unlimited too, not
  // capped to its spacing.
  this->*main.maximum = maximumLimit_ == 0 ? 0 : (maximumLimit_ + 2 * maximumSpacing_) * count;
  this->*cross.preferred = static_cast<int32_t>(static_cast<double>(this->*cross.preferred) / count + 0.5);
  if (this->*cross.maximum != 0 && this->*cross.maximum < this->*cross.minimum)
    this->*cross.maximum = this->*cross.minimum;
  this->*cross.preferred = std::max(this->*cross.preferred, this->*cross.minimum);
}

// Giving the rows a common label width changes their own widths, so the column's widths are built
// again from zero. Rows with labels of 30 and 50 both get 50, which widens the first row by 20.
void XiBoxImp::AlignLabels() {
  preferredWidth = minWidth = maxWidth = 0;
  for (XiControlImp* child : children_) {
    child->SetLayoutValue(rowLabelWidth_);
    preferredWidth = std::max(preferredWidth, child->preferredWidth);
    minWidth = std::max(minWidth, child->minWidth);
    maxWidth = std::max(maxWidth, child->maxWidth);
  }
  if (unlimitedWidth_)
    maxWidth = 0;
}

// The grid calls this on each of its row boxes. Each cell can only raise its column, so after the
// last row an entry holds the largest cell, and the row keeps the tables for TakeColumnSizes and
// its own layout.
void XiBoxImp::AccumulateColumns(const std::shared_ptr<ColumnTables>& tables) {
  columns_ = tables;
  tables->Reserve(children_.size());
  const bool h = horizontal_ != 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    const XiControlImp& child = *children_[i];
    if (!IsCounted(child, Pass::Columns))
      continue;
    tables->sizes[i] = std::max(tables->sizes[i], h ? child.preferredWidth : child.preferredHeight);
    tables->minimums[i] = std::max(tables->minimums[i], h ? child.minWidth : child.minHeight);
    // 0 is final: once one cell is unlimited the column stays so. Cells with maximums 60, 0 and 80
    // take the entry from -1 to 60, then to 0, where it remains.
    const int32_t childMax = h ? child.maxWidth : child.maxHeight;
    if (childMax == 0)
      tables->maximums[i] = 0;
    else if (tables->maximums[i] != 0 && tables->maximums[i] < childMax)
      tables->maximums[i] = childMax;
  }
}

// Replaces the row's sizes along its direction by the sums of the shared columns. Columns of 40
// and 60 with a preferred spacing of 5 give 50 + 70 = 120, whatever the row's own cells asked for.
// One unlimited column makes the row unlimited.
void XiBoxImp::TakeColumnSizes() {
  int32_t& preferred = horizontal_ ? preferredWidth : preferredHeight;
  int32_t& minimum = horizontal_ ? minWidth : minHeight;
  int32_t& maximum = horizontal_ ? maxWidth : maxHeight;
  preferred = minimum = maximum = 0;
  bool unlimited = false;
  for (size_t i = 0; i < children_.size() && i < columns_->sizes.size(); ++i) {
    if (!IsCounted(*children_[i], Pass::Columns))
      continue;
    preferred += columns_->sizes[i] + 2 * preferredSpacing_;
    minimum += columns_->minimums[i] + 2 * minimumSpacing_;
    maximum += columns_->maximums[i] + 2 * maximumSpacing_;
    unlimited = unlimited || columns_->maximums[i] == 0;
  }
  if (unlimited)
    maximum = 0;
}

void XiBoxImp::ApplyGridColumns() {
  // CalcSize has already applied both flags to the maximums, so they can be used afresh for the
  // cross direction.
  unlimitedWidth_ = unlimitedHeight_ = false;
  for (XiControlImp* child : children_) {
    // Rows without a size keep none, so they stay out of the layout. The others must all be
    // resized before the loop below reads them.
    if (IsBox(*child) && child->preferredWidth != 0 && child->preferredHeight != 0)
      static_cast<XiBoxImp*>(child)->TakeColumnSizes();
  }
  for (XiControlImp* child : children_) {
    if (horizontal_) {
      preferredHeight = std::max(preferredHeight, child->preferredHeight);
      minHeight = std::max(minHeight, child->minHeight);
      maxHeight = std::max(maxHeight, child->maxHeight);
      unlimitedHeight_ = unlimitedHeight_ || child->maxHeight == 0;
    } else {
      preferredWidth = std::max(preferredWidth, child->preferredWidth);
      minWidth = std::max(minWidth, child->minWidth);
      maxWidth = std::max(maxWidth, child->maxWidth);
      unlimitedWidth_ = unlimitedWidth_ || child->maxWidth == 0;
    }
  }
  if (unlimitedWidth_)
    maxWidth = 0;
  if (unlimitedHeight_)
    maxHeight = 0;
}

// Only the right and bottom edges follow the preferred size; the top left corner stays. Before
// creation the result goes into the definition, afterwards to the XI object.
void XiBoxImp::StoreSize() {
  if (GetXiObject()) {
    XiRect rect = GetRect();
    rect.bottom = rect.top + preferredHeight;
    rect.right = rect.left + preferredWidth;
    SetRect(rect, true);
    return;
  }
  const XiRect defined = GetDefinedRect();
  SetDefTop2(defined.top);
  SetDefLeft2(defined.left);
  SetDefBottom2(defined.top + preferredHeight);
  SetDefRight2(defined.left + preferredWidth);
}

void XiBoxImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  static const Axis kWidth{&XiControlImp::preferredWidth, &XiControlImp::minWidth, &XiControlImp::maxWidth,
                           &XiBoxImp::unlimitedWidth_};
  static const Axis kHeight{&XiControlImp::preferredHeight, &XiControlImp::minHeight, &XiControlImp::maxHeight,
                            &XiBoxImp::unlimitedHeight_};
  const Axis& main = horizontal_ ? kWidth : kHeight;
  const Axis& cross = horizontal_ ? kHeight : kWidth;

  const auto resetSpacingRule = [&] {
    unlimitedWidth_ = unlimitedHeight_ = false;
    // A maximum spacing of 0 beside a nonzero preferred one means the gaps may stretch without
    // end, and the box with them.
    if (maximumSpacing_ == 0 && preferredSpacing_ != 0)
      this->*main.unlimited = true;
  };
  preferredWidth = preferredHeight = minWidth = minHeight = maxWidth = maxHeight = 0;
  averageSize_ = largestMinimum_ = maximumLimit_ = 0;
  resetSpacingRule();

  // The tables are made once, sized by the child with the most children. A row that gains cells
  // later extends them in AccumulateColumns.
  if (grid_ && !columns_) {
    size_t columns = 0;
    for (XiControlImp* child : children_)
      columns = std::max(columns, static_cast<size_t>(std::max(child->ChildCount(), 0)));
    columns_ = std::make_shared<ColumnTables>();
    columns_->Reserve(columns);
  }

  int32_t count = 0;
  bool hasContent = false;
  for (XiControlImp* child : children_) {
    child->CalcSize(reference);
    if (grid_ && IsBox(*child))
      static_cast<XiBoxImp*>(child)->AccumulateColumns(columns_);
    if (!IsCounted(*child, Pass::Size))
      continue;
    ++count;
    // Space holders take up room but are not content on their own.
    if (!child->IsKindOf(XiSpaceHolderImp::StaticClassId()))
      hasContent = true;
    AccumulateChild(*child, main, cross);
  }
  // A box holding nothing but space holders collapses to zero, so that a parent box skips it in
  // its size pass. The count of 0 also keeps FinishHomogeneous from running.
  if (!hasContent) {
    preferredWidth = preferredHeight = minWidth = minHeight = maxWidth = maxHeight = 0;
    averageSize_ = largestMinimum_ = maximumLimit_ = rowLabelWidth_ = 0;
    resetSpacingRule();
    count = 0;
  }
  if (unlimitedWidth_)
    maxWidth = 0;
  if (unlimitedHeight_)
    maxHeight = 0;
  // A first child that cannot grow beyond its preferred width serves as the label. Its width
  // becomes this box's layout value, from which an enclosing column finds its widest label.
  if (labelBox_ && !children_.empty() && children_[0]->preferredWidth == children_[0]->maxWidth)
    XiControlImp::SetLayoutValue(children_[0]->preferredWidth);
  if (homogeneous_ && count > 0)
    FinishHomogeneous(main, cross, count);
  if (rowLabelWidth_ != 0)
    AlignLabels();
  if (grid_ && hasContent)
    ApplyGridColumns();
  StoreSize();
}

// Widens the box by as much as its label grows: a label box at 30 given 50 adds 20 to its widths.
// Any other box hands the width to its first child and takes over the change that child reports.
void XiBoxImp::SetLayoutValue(int32_t width) {
  int32_t delta = width - GetLayoutValue();
  if (labelBox_) {
    XiControlImp::SetLayoutValue(width);
  } else if (children_.empty()) {
    delta = 0;
  } else {
    XiControlImp* first = children_[0];
    const int32_t before = first->GetLayoutValue();
    first->SetLayoutValue(width);
    delta = first->GetLayoutValue() - before;
  }
  // An empty box must stay at zero width, or it would begin to count in its parent.
  if (preferredWidth == 0)
    return;
  preferredWidth += delta;
  minWidth += delta;
  if (maxWidth != 0)
    maxWidth += delta;
}

void XiBoxImp::Layout(const XiRect& rect, bool) {
  LayoutChildren(rect);
}

void XiBoxImp::LayoutChildren(const XiRect& offered) {
  // The offered size is raised to the minimum, so a box may reach beyond a rectangle that is too
  // small. Above the maximum, the anchor places the rest: 300 offered with a maximum of 200 shifts
  // the box by 100 for anchor 1 and by 50 for anchor 2.
  int32_t availableHeight = std::max(offered.bottom - offered.top, minHeight);
  int32_t offsetV = 0;
  if (maxHeight != 0 && maxHeight < availableHeight) {
    if (GetVerticalAnchor() == 1)
      offsetV = availableHeight - maxHeight;
    else if (GetVerticalAnchor() == 2)
      offsetV = (availableHeight - maxHeight) / 2;
    availableHeight = maxHeight;
  }
  int32_t availableWidth = std::max(offered.right - offered.left, minWidth);
  int32_t offsetH = 0;
  if (maxWidth != 0 && maxWidth < availableWidth) {
    if (GetHorizontalAnchor() == 1)
      offsetH = availableWidth - maxWidth;
    else if (GetHorizontalAnchor() == 2)
      offsetH = (availableWidth - maxWidth) / 2;
    availableWidth = maxWidth;
  }
  const bool gridRow = columns_ && !grid_;
  const bool h = horizontal_ != 0;
  // Rows of a grid start at the same edge whatever their own anchors say, or their columns would
  // not line up.
  if (gridRow)
    (h ? offsetH : offsetV) = 0;

  const int32_t available = h ? availableWidth : availableHeight;
  const int32_t preferred = h ? preferredWidth : preferredHeight;
  const int32_t mainOrigin = (h ? offered.left + offsetH : offered.top + offsetV);
  const int32_t crossOrigin = (h ? offered.top + offsetV : offered.left + offsetH);
  const int32_t crossSize = h ? availableHeight : availableWidth;
  // A box without a preferred main size places its children unscaled.
  double scale = preferred != 0 ? static_cast<double>(available) / preferred : 1.0;

  // Each repetition places every counted child again; only the cells of the last one stand,
  // and a child's own layout does not change the sums, so the children are laid out once,
  // after the last repetition. Which children count does not change within the layout.
  counted_.clear();
  for (size_t i = 0; i < children_.size(); ++i)
    if (IsCounted(*children_[i], Pass::Layout))
      counted_.push_back(i);
  // Clamped children leave both sums, and the others share what remains. Without spacing, two
  // children preferring 50 in 200 start at scale 2; if the first stops at 60, the next scale is
  // (200 - 60) / (100 - 50) = 2.8, and the second gets 140. The loop ends when the scale repeats;
  // the cap covers one that never settles.
  for (int pass = 0; pass < 100; ++pass) {
    cells_.clear();
    double fixedSum = 0, scaledSum = 0;
    bool gapClamped = false;
    // The lead stands for both outer edges, which is why a clamp books twice the spacing. Three
    // children with spacing 5 have 30 in all: 10 outside and 20 in the two gaps.
    int32_t lead = Scaled(preferredSpacing_, scale);
    if (maximumSpacing_ != 0 && lead >= maximumSpacing_) {
      lead = maximumSpacing_;
      fixedSum += 2 * preferredSpacing_;
      scaledSum += 2 * maximumSpacing_;
    }
    if (lead < minimumSpacing_) {
      lead = minimumSpacing_;
      fixedSum += 2 * preferredSpacing_;
      scaledSum += 2 * minimumSpacing_;
    }
    // Scaled as a whole, since doubling the truncated lead would lose units: at scale 1.5 a
    // spacing of 5 gives a lead of 7 but a gap of 15, before the limits apply.
    int32_t gap = Scaled(2.0 * preferredSpacing_, scale);
    if (maximumSpacing_ != 0 && gap >= 2 * maximumSpacing_) {
      gap = 2 * maximumSpacing_;
      gapClamped = true;
    }
    if (gap < 2 * minimumSpacing_) {
      gap = 2 * minimumSpacing_;
      gapClamped = true;
    }
    int32_t start = mainOrigin + lead;
    int32_t counted = 0;
    for (const size_t i : counted_) {
      XiControlImp& child = *children_[i];
      const int32_t childPreferred = h ? child.preferredWidth : child.preferredHeight;
      const int32_t childMinimum = h ? child.minWidth : child.minHeight;
      const int32_t childMaximum = h ? child.maxWidth : child.maxHeight;
      int32_t s = Scaled(childPreferred, scale);
      if (homogeneous_) {
        s = Scaled(averageSize_, scale);
        if (maximumLimit_ != 0 && s > maximumLimit_) {
          s = maximumLimit_;
          fixedSum += averageSize_;
          scaledSum += s;
        }
        if (s < largestMinimum_) {
          s = largestMinimum_;
          fixedSum += averageSize_;
          scaledSum += s;
        }
      } else if (gridRow && i < columns_->sizes.size()) {
        const int32_t size = columns_->sizes[i], minimum = columns_->minimums[i], maximum = columns_->maximums[i];
        s = Scaled(size, scale);
        bool clamped = true;
        if (maximum != 0 && s >= maximum)
          s = maximum;
        else if (s < minimum)
          s = minimum;
        else
          clamped = false;
        if (clamped) {
          fixedSum += size;
          scaledSum += s;
        }
      } else if (h && GetLayoutValue() != 0 && i == 0) {
        // The label cell has a fixed width that the preferred width already contains, so it enters
        // both sums unchanged and never scales.
        s = GetLayoutValue();
        fixedSum += s;
        scaledSum += s;
      } else {
        bool clamped = true;
        if (childMaximum != 0 && s >= childMaximum)
          s = childMaximum;
        else if (s < childMinimum)
          s = childMinimum;
        else
          clamped = false;
        if (clamped) {
          fixedSum += childPreferred;
          scaledSum += s;
        }
      }
      // XiRect takes top, left, bottom, right, so the running position is the second argument in a
      // row and the first in a column.
      cells_.push_back(h ? XiRect(crossOrigin, start, crossOrigin + crossSize, start + s)
                         : XiRect(start, crossOrigin, start + s, crossOrigin + crossSize));
      start += s + gap;
      ++counted;
    }
    if (gapClamped && counted > 0) {
      fixedSum += 2.0 * preferredSpacing_ * (counted - 1);
      scaledSum += static_cast<double>(gap) * (counted - 1);
    }
    // With every part clamped, or no preferred size at all, nothing is left to scale and the
    // division below would have a zero or meaningless divisor.
    if (preferred == fixedSum || preferred == 0)
      break;
    const double next = (available - scaledSum) / (preferred - fixedSum);
    if (next == scale)
      break;
    scale = next;
  }
  // cells_ runs parallel to counted_, not to children_. The flag tells a child that its parent is
  // homogeneous; a push button then fills its cell even beyond its maximum.
  for (size_t n = 0; n < counted_.size(); ++n)
    children_[counted_[n]]->Layout(cells_[n], homogeneous_ != 0);
}

void XiBoxImp::ApplyRect() {
  for (XiControlImp* child : children_)
    child->ApplyRect();
}

void XiBoxImp::OnSize(XiSizeEvent& event) {
  if (IsInBox() || event.minimized)
    return;
  XiRect rect = GetRect();
  rect.bottom = event.height;
  rect.right = event.width;
  Layout(rect, false);
  ApplyRect();
}

int32_t XiBoxImp::GetTabStopId() {
  for (XiControlImp* child : children_) {
    const int32_t id = child->GetTabStopId();
    if (id != -1)
      return id;
  }
  return -1;
}

int32_t XiBoxImp::ChainTabStop(int32_t nextId) {
  // Runs backwards because each child is handed the id returned by the child after it.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    nextId = (*it)->ChainTabStop(nextId);
  return nextId;
}

void XiBoxImp::SetVisible(bool show) {
  // Comes before the check for an unchanged state, so the layer owner hears of a request for a box
  // already marked as shown.
  if (show && layerOwner_)
    layerOwner_->ShowOnly(this);
  if (show == (shown_ != 0))
    return;
  for (XiControlImp* child : children_)
    child->SetParentShown(show);
  shown_ = show ? 1 : 0;
}

void XiBoxImp::LinkTabOrder() {
  if (IsInBox())
    return;
  // The first stop's id goes to the end of the chain as its next id, which closes the tab order
  // into a ring. Without any stop there is nothing to link.
  const int32_t id = GetTabStopId();
  if (id != -1)
    ChainTabStop(id);
}
