/*
 * Keeps one line of the tree with its elements and children, and carries out layout, drawing,
 * searching, selection and mouse handling by recursion over the branch. LayoutSubtree gives the
 * shown lines rectangles in content coordinates; drawing and hit tests combine these with the
 * pane's origin and scroll position, so they need a current layout. A parent holds its children
 * through handles, while a child points back with a plain pointer that has to be cleared when the
 * two part. Most structural changes just mark the control's layout dirty. Methods that visit both
 * panes switch the control's current pane under a XiHierPaneKeeper.
 */
#include "framework/lists/XiHierNode.h"

#include "framework/lists/XiHierControl.h"
#include "framework/lists/XiHierDraw.h"
#include "framework/lists/XiNodeElements.h"
#include "xi/XiDraw.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiHierNodeImp)

namespace {


//! The panes a line is drawn in: the main pane and, when split, the lower one.
int32_t PaneCount(const XiHierControlImp& control) {
  return control.GetSplitPosition() != 0 ? 2 : 1;
}

int32_t PaneOf(int32_t index) {
  return index == 0 ? XiHierControlImp::kMainPane : XiHierControlImp::kLowerPane;
}

} // namespace

XiHierNodeImp::XiHierNodeImp(XiHierControlImp* control, bool isRoot) : isRoot_(isRoot), control_(control) {}

XiHierNodeImp::~XiHierNodeImp() {
  // Other handles can keep a child alive longer than its parent, and its plain back pointer would
  // then dangle.
  for (const XiHierNode& child : children_)
    child->parent_ = nullptr;
}

XiHierNode XiHierNodeImp::GetParent() const {
  return XiHierNode(parent_);
}

// Reaches this line's elements but not the child nodes. A node that is already selected stays so;
// SetSelected refuses new selection while the node is disabled.
void XiHierNodeImp::SetEnabled(bool enabled) {
  enabled_ = enabled;
  for (const XiNodeElement& element : elements_)
    element->SetEnabled(enabled);
}

// Refuses an empty handle and a node that is already a child. The node is not taken out of an
// earlier parent here, so the caller removes it there first.
bool XiHierNodeImp::AddChild(const XiHierNode& node) {
  if (!node || IndexOfChild(node.Get()) >= 0)
    return false;
  children_.push_back(node);
  node->parent_ = this;
  // The parent link is set before the control hears of the node, so the control can already follow
  // it upward.
  if (control_)
    control_->NoteAttached(*node);
  MarkLayoutDirty();
  return true;
}

bool XiHierNodeImp::InsertChildAfter(const XiHierNode& after, const XiHierNode& node) {
  if (!node)
    return false;
  // An empty after puts the node first. Otherwise it goes one place behind after, so index 2 gives
  // position 3; an after that is not a child fails before anything has changed.
  auto at = children_.begin();
  if (after) {
    const int32_t index = IndexOfChild(after.Get());
    if (index < 0)
      return false;
    at = children_.begin() + index + 1;
  }
  children_.insert(at, node);
  node->parent_ = this;
  if (control_)
    control_->NoteAttached(*node);
  MarkLayoutDirty();
  return true;
}

void XiHierNodeImp::ForgetIfControlHolds(XiHierNodeImp* node) {
  if (control_)
    control_->ForgetNode(node);
}

bool XiHierNodeImp::RemoveChild(const XiHierNode& node) {
  const int32_t index = node ? IndexOfChild(node.Get()) : -1;
  if (index < 0)
    return false;
  const XiHierNode keep = node; // the control may hold the last other reference
  // The control lets go of the node while it still has its parent and its place among the
  // children.
  ForgetIfControlHolds(node.Get());
  node->parent_ = nullptr;
  children_.erase(children_.begin() + index);
  MarkLayoutDirty();
  return true;
}

// Accepts a permutation of the present children and nothing else. For children A and B, the order
// A, A has the right size but is refused because A occurs twice. The checks finish before the list
// is replaced, so a refusal leaves the old order.
bool XiHierNodeImp::ReorderChildren(const std::vector<XiHierNode>& order) {
  if (order.size() != children_.size())
    return false;
  for (const XiHierNode& node : order)
    if (!node || IndexOfChild(node.Get()) < 0 ||
        std::count_if(order.begin(), order.end(), [&](const XiHierNode& other) { return other.Get() == node.Get(); }) != 1)
      return false;
  children_ = order;
  MarkLayoutDirty();
  return true;
}

void XiHierNodeImp::RemoveAllChildren() {
  // The children move to a local list, so children_ is already empty while the control is told of
  // them, and the handles keep them alive until the loop is done. The clear is needed because a
  // moved-from vector has no specified content.
  const std::vector<XiHierNode> gone = std::move(children_);
  children_.clear();
  for (const XiHierNode& child : gone) {
    // The current node stays even when it left with the children (its handle keeps it alive):
    // the caller that empties a branch chooses the next current node.
    if (control_)
      control_->ForgetNode(child.Get(), true);
    child->parent_ = nullptr;
  }
  if (control_)
    control_->UpdateLineTooltips();
}

void XiHierNodeImp::SetHidden(bool hide) {
  if (hidden_ == hide)
    return;
  hidden_ = hide;
  if (!control_)
    return;
  if (hide) {
    // LayoutSubtree skips hidden nodes and would leave the old rectangle in place.
    rect_ = XiRect();
    XiHierNodeImp* current = control_->CurrentNodePointer();
    // The current node must not stay inside a branch that can no longer be seen, so the selection
    // moves to no node.
    if (current && (current == this || ContainsNode(current)))
      control_->SelectNode(XiHierNode(), true);
  }
  control_->SetLayoutDirty(true);
  control_->Invalidate(false);
}

void XiHierNodeImp::SetExpanded(bool expand) {
  if (expanded_ == expand)
    return;
  if (!control_) {
    expanded_ = expand;
    return;
  }
  XiHierControlImp& control = *control_;
  // Opening or closing a branch above the view changes the height of what lies before it. The
  // anchors remember the line at the top of a pane, so that this line can be put back at the top
  // after the change.
  XiHierNode mainAnchor, lowerAnchor;
  {
    XiHierPaneKeeper keep(control);
    const XiHierNode root = control.GetRoot();
    control.SetCurrentPane(XiHierControlImp::kMainPane);
    if (control.GetScrollPos() > rect_.top) {
      mainAnchor = root->FindNodeAtY(control.GetPaneRect().top + 1, true);
      // A line inside this branch may vanish with the change, so the node itself stands in as the
      // anchor.
      if (mainAnchor && ContainsNode(mainAnchor.Get()))
        mainAnchor = XiHierNode(this);
    }
    if (control.GetSplitPosition() != 0) {
      control.SetCurrentPane(XiHierControlImp::kLowerPane);
      lowerAnchor = root->FindNodeAtY(control.GetPaneRect().top + 1, true);
      if (lowerAnchor && ContainsNode(lowerAnchor.Get()))
        lowerAnchor = XiHierNode(this);
    }
    expanded_ = expand;
    control.SetLayoutDirty(true);
    // The anchors' new tops are needed at once, so the tree is laid out here; without an anchor
    // the dirty flag is enough. If 100 pixels of children close above an anchor at 300, its top
    // and the scroll position become 200.
    if (mainAnchor || lowerAnchor)
      (void)root->LayoutSubtree(control.GetWindow(), XiRect());
    if (mainAnchor) {
      control.SetCurrentPane(XiHierControlImp::kMainPane);
      control.SetScrollPos(mainAnchor->rect_.top);
    }
    if (lowerAnchor) {
      control.SetCurrentPane(XiHierControlImp::kLowerPane);
      control.SetScrollPos(lowerAnchor->rect_.top);
    }
  }
  XiHierNodeImp* current = control.CurrentNodePointer();
  // Closing the branch would leave the current node without a visible line, so this node takes its
  // place.
  if (!expand && current && ContainsNode(current))
    control.SelectNode(XiHierNode(this), true);
}

bool XiHierNodeImp::SetExpandedRecursive(bool expand, bool includeSelf) {
  bool changed = false;
  if (includeSelf && expanded_ != expand) {
    SetExpanded(expand);
    changed = true;
  }
  // The recursive call stands before the || so that it runs for each child; the other way round,
  // the first change would end the work for the remaining ones.
  for (const XiHierNode& child : children_)
    changed = child->SetExpandedRecursive(expand, true) || changed;
  return changed;
}

void XiHierNodeImp::AddElement(const XiNodeElement& element) {
  if (!element)
    return;
  elements_.push_back(element);
  MarkLayoutDirty();
}

void XiHierNodeImp::ClearElements() {
  // The focus is taken away while the elements still exist, as the focus element belongs to this
  // line.
  if (control_ && control_->GetFocusNode().Get() == this)
    (void)control_->SetFocusElement(XiHierNode(), XiNodeElement());
  pressedElement_.Clear();
  elements_.clear();
  MarkLayoutDirty();
}

void XiHierNodeImp::MarkLayoutDirty() {
  if (control_)
    control_->SetLayoutDirty(true);
}

// Elements follow one another from kElementStart with kElementGap between them, each centred in
// the line's height: in a line of 24, an element of 16 starts 4 below the top. An index past the
// end gives an empty rectangle where the next element would begin.
XiRect XiHierNodeImp::ElementRect(size_t index) const {
  int32_t x = rect_.left + kElementStart;
  for (size_t i = 0; i < index && i < elements_.size(); ++i)
    x += elements_[i]->GetWidth() + kElementGap;
  if (index >= elements_.size())
    return XiRect(rect_.top, x, rect_.top, x);
  const XiNodeElementImp& element = *elements_[index];
  const int32_t y = rect_.top + (lineHeight_ - element.GetHeight()) / 2;
  return XiRect(y, x, y + element.GetHeight(), x + element.GetWidth());
}

// Passes a cursor down the tree: start.top is the next free row and start.left the indentation.
// Two lines whose tallest elements are 16 high get 0 to 20 and 20 to 40, and the returned bottom
// of 40 is the content height. A hidden node returns start unchanged and so takes no room.
XiRect XiHierNodeImp::LayoutSubtree(const XiHandle<XiWindowImp>& window, const XiRect& start) {
  if (hidden_)
    return start;
  if (isRoot_) {
    // The root has no line of its own; its children begin at start.
    rect_ = start;
  } else {
    const XiRect pane = control_ ? control_->GetPaneRect() : XiRect();
    int32_t maxHeight = 10;
    int32_t width = 4;
    for (const XiNodeElement& element : elements_) {
      // Elements keep their size between layouts and are measured again just when flagged, which
      // MarkRemeasure does for a whole branch.
      if (element->NeedsMeasure())
        element->Measure(window, pane);
      maxHeight = std::max(maxHeight, element->GetHeight());
      width += element->GetWidth() + kElementGap;
    }
    lineHeight_ = maxHeight + 4;
    rect_ = XiRect(start.top, start.left, start.top + lineHeight_, start.left + width);
  }
  const int32_t indent = isRoot_ ? 0 : kIndent;
  // Top and bottom are equal, so this empty area marks the row below the line. Collapsed children
  // are not visited and keep their old rectangles, which is why the searches below also stop at
  // collapsed nodes.
  XiRect area(rect_.bottom, rect_.left + indent, rect_.bottom, rect_.left + indent);
  int32_t maxRight = rect_.right;
  if (expanded_)
    for (const XiHierNode& child : children_) {
      area = child->LayoutSubtree(window, area);
      maxRight = std::max(maxRight, area.right);
    }
  // Takes the children's indentation back, so that the next sibling starts at this node's left
  // edge.
  area.left -= indent;
  area.right = maxRight;
  return area;
}

// Raises maxRight to the widest line of the branch; the caller sets its starting value. It relies
// on rectangles and element widths from a finished layout and measures nothing itself.
void XiHierNodeImp::MeasureWidth(const XiHierPaintInfo& info, int32_t& maxRight) const {
  if (hidden_)
    return;
  int32_t right = rect_.left + 4;
  for (const XiNodeElement& element : elements_)
    right += element->GetWidth() + kElementGap;
  maxRight = std::max(maxRight, right);
  if (expanded_)
    for (const XiHierNode& child : children_)
      child->MeasureWidth(info, maxRight);
}

void XiHierNodeImp::DrawLineIn(const XiHandle<XiWindowImp>& window, const XiRect& line, const XiRect& pane,
                               bool current) {
  if (current)
    DrawCurrentBackground(window, line);
  else
    DrawBackground(window, line);
  // The offset leads from content to window coordinates: a line stored at 200 and drawn at 60
  // gives -140, which is added to the element rectangles as well.
  XiPoint offset;
  offset.Init(line.left - rect_.left, line.top - rect_.top);
  for (size_t i = 0; i < elements_.size(); ++i) {
    const XiRect at = ElementRect(i).Offsetted(offset);
    XiPoint topLeft;
    topLeft.Init(at.left, at.top);
    elements_[i]->Draw(window, topLeft, pane, selected_);
  }
}

void XiHierNodeImp::DrawLine(XiHierControlImp& control) {
  const XiHandle<XiWindowImp> window = control.GetWindow();
  if (!window || isRoot_)
    return;
  XiHierPaneKeeper keep(control);
  for (int32_t i = 0; i < PaneCount(control); ++i) {
    control.SetCurrentPane(PaneOf(i));
    // This is the content position of the window's origin. With the pane's top at 1 and a scroll
    // position of 40 it is 39, so a line stored at 60 is drawn at 21.
    const XiPoint origin = control.WindowToContent(XiPoint());
    const XiRect line = rect_.OffsetBack(origin);
    const XiRect pane = control.GetPaneRect();
    XiDrawContext context(window);
    // The caret is suspended before drawing and restored afterwards in each pane, so the two calls
    // must stay paired.
    xi_caret_suspend(context.GetNativeWindow());
    context.SetClipRect(pane);
    DrawLineIn(window, line, pane, control.CurrentNodePointer() == this);
    context.SetClipRect(XiRect());
    xi_caret_restore(context.GetNativeWindow());
  }
}

bool XiHierNodeImp::DrawSubtree(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info) {
  if (!control_)
    return true;
  XiHierControlImp& control = *control_;
  // Pane rectangles and scroll positions are collected once, before the walk, so the recursion
  // need not switch panes to work them out for each line.
  std::vector<PaneView> panes;
  {
    XiHierPaneKeeper keep(control);
    for (int32_t i = 0; i < PaneCount(control); ++i) {
      control.SetCurrentPane(PaneOf(i));
      panes.push_back(PaneView{PaneOf(i), control.GetPaneRect(), control.GetScrollPos()});
    }
  }
  (void)DrawInPanes(window, info, panes);
  return true;
}

// Returns false to stop the whole walk, not to report a failure; DrawSubtree ignores the result
// for that reason.
bool XiHierNodeImp::DrawInPanes(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info,
                                const std::vector<PaneView>& panes) {
  if (hidden_)
    return true;
  if (!isRoot_) {
    bool belowAll = true;
    for (const PaneView& pane : panes) {
      XiPoint offset;
      offset.Init(pane.rect.left - info.scrollH, pane.rect.top - pane.scroll);
      const XiRect line = rect_.Offsetted(offset);
      // An all-zero update rectangle stands for the whole pane.
      const XiRect band = info.update.IsAllZero() ? pane.rect : pane.rect.Intersect(info.update);
      // Worked out before the skip below, since it has to take in both panes: a line below the
      // main pane may still show in the lower one, which has its own scroll position.
      belowAll = belowAll && line.top >= band.bottom;
      if (line.bottom <= band.top || line.top >= band.bottom)
        continue;
      XiHierPaneKeeper keep(*control_);
      control_->SetCurrentPane(pane.pane);
      XiDrawContext context(window);
      context.SetClipRect(band);
      DrawLineIn(window, line, pane.rect, info.current.Get() == this);
    }
    // Lines follow in display order: once a line lies below every pane, no later line shows.
    if (belowAll)
      return false;
  }
  if (expanded_)
    for (const XiHierNode& child : children_)
      if (!child->DrawInPanes(window, info, panes))
        return false;
  return true;
}

// A line counts as shown when its ancestors are expanded and not hidden and some part of it lies
// in at least one pane. The ancestors come first because a line in a collapsed branch keeps an old
// rectangle.
bool XiHierNodeImp::IsShown() {
  if (isRoot_ || hidden_ || !control_)
    return false;
  for (const XiHierNodeImp* up = parent_; up; up = up->parent_)
    if (!up->expanded_ || up->hidden_)
      return false;
  XiHierControlImp& control = *control_;
  XiHierPaneKeeper keep(control);
  for (int32_t i = 0; i < PaneCount(control); ++i) {
    control.SetCurrentPane(PaneOf(i));
    const XiRect pane = control.GetPaneRect();
    const XiRect line = rect_.OffsetBack(control.WindowToContent(XiPoint()));
    if (line.top < pane.bottom && line.bottom > pane.top)
      return true;
  }
  return false;
}

// Both handles must be empty at the start. With 20-pixel lines and a band from 45 to 90, first is
// the line at 40 and last the line at 80, where false ends the walk. If the content ends before
// y2, last is the final line.
bool XiHierNodeImp::FindNodesInBand(int32_t y1, int32_t y2, XiHierNode& first, XiHierNode& last) {
  if (hidden_)
    return true;
  if (!isRoot_) {
    if (!first && y1 < rect_.bottom)
      first = XiHierNode(this);
    if (first) {
      last = XiHierNode(this);
      if (y2 <= rect_.bottom)
        return false;
    }
  }
  if (expanded_)
    for (const XiHierNode& child : children_)
      if (!child->FindNodesInBand(y1, y2, first, last))
        return false;
  return true;
}

void XiHierNodeImp::RedrawBranch(XiHierControlImp& control) {
  if (hidden_)
    return;
  if (!isRoot_)
    DrawLine(control);
  if (expanded_)
    for (const XiHierNode& child : children_)
      child->RedrawBranch(control);
}

XiHierNode XiHierNodeImp::FindNodeAtY(int32_t y, bool fromWindow) {
  if (hidden_ || !control_)
    return {};
  if (fromWindow) {
    const int32_t pane = control_->PaneAtY(y);
    if (pane < 0)
      return {};
    // The pane under y decides the scroll position, so it is made current before the conversion.
    // The second call passes false because y is then a content coordinate.
    XiHierPaneKeeper keep(*control_);
    control_->SetCurrentPane(pane);
    const int32_t contentY = y - control_->GetPaneRect().top + control_->GetScrollPos();
    return FindNodeAtY(contentY, false);
  }
  // The bottom edge is left out, so a row shared by two neighbours belongs to the lower line.
  if (!isRoot_ && rect_.top <= y && y < rect_.bottom)
    return XiHierNode(this);
  if (expanded_)
    for (const XiHierNode& child : children_)
      if (XiHierNode found = child->FindNodeAtY(y, false))
        return found;
  return {};
}

XiNodeElement XiHierNodeImp::FindElementAt(const XiPoint& content) const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (ElementRect(i).ContainsPoint(content))
      return elements_[i];
  return {};
}

// Walks in display order. The test of passed comes before the comparison with from, so from itself
// is not returned but the next line is, be it a child, a sibling or a line further up the tree.
bool XiHierNodeImp::WalkNext(const XiHierNodeImp* from, bool& passed, XiHierNode& found) {
  if (hidden_)
    return false;
  if (passed && !isRoot_) {
    found = XiHierNode(this);
    return true;
  }
  if (this == from)
    passed = true;
  if (expanded_)
    for (const XiHierNode& child : children_)
      if (child->WalkNext(from, passed, found))
        return true;
  return false;
}

// last follows the walk one line behind, so on reaching from it holds the line before it. It stays
// empty when from is the first line.
bool XiHierNodeImp::WalkPrevious(const XiHierNodeImp* from, XiHierNode& last, bool& done) {
  if (hidden_)
    return false;
  if (this == from) {
    done = true;
    return true;
  }
  if (!isRoot_)
    last = XiHierNode(this);
  if (expanded_)
    for (const XiHierNode& child : children_)
      if (child->WalkPrevious(from, last, done))
        return true;
  return false;
}

XiHierNode XiHierNodeImp::FindSibling(const XiHierNodeImp* from, int32_t step) {
  const XiHierNodeImp* parent = from ? from->parent_ : nullptr;
  if (!parent)
    return {};
  const int32_t count = int32_t(parent->children_.size());
  // Steps in one direction past hidden siblings and ends at either end of the list without
  // wrapping round.
  for (int32_t i = parent->IndexOfChild(from) + step; i >= 0 && i < count; i += step)
    if (!parent->children_[size_t(i)]->hidden_)
      return parent->children_[size_t(i)];
  return {};
}

XiHierNode XiHierNodeImp::FindNextNode(const XiHierNodeImp* from, bool siblingsOnly) {
  if (siblingsOnly)
    return FindSibling(from, 1);
  bool passed = false;
  XiHierNode found;
  (void)WalkNext(from, passed, found);
  return found;
}

XiHierNode XiHierNodeImp::FindPreviousNode(const XiHierNodeImp* from, bool siblingsOnly) {
  if (siblingsOnly)
    return FindSibling(from, -1);
  XiHierNode last;
  bool done = false;
  (void)WalkPrevious(from, last, done);
  // If from was not reached, for instance inside a collapsed branch, last is merely the final line
  // visited and must not be returned.
  return done ? last : XiHierNode();
}

int32_t XiHierNodeImp::IndexOfChild(const XiHierNodeImp* node) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].Get() == node)
      return int32_t(i);
  return -1;
}

bool XiHierNodeImp::ContainsNode(const XiHierNodeImp* node) const {
  // The climb starts at the parent, so a node does not contain itself. Collapsed and hidden state
  // plays no part.
  for (const XiHierNodeImp* up = node ? node->parent_ : nullptr; up; up = up->parent_)
    if (up == this)
      return true;
  return false;
}

void XiHierNodeImp::RedrawTextElements(const XiHandle<XiWindowImp>& window) {
  XiHierControlImp& control = *control_;
  XiHierPaneKeeper keep(control);
  for (int32_t i = 0; i < PaneCount(control); ++i) {
    control.SetCurrentPane(PaneOf(i));
    const XiRect pane = control.GetPaneRect();
    XiDrawContext context(window);
    context.SetClipRect(pane);
    const XiPoint back = control.WindowToContent(XiPoint());
    for (size_t e = 0; e < elements_.size(); ++e) {
      // Other kinds of element are left as they are on screen; the line's background is not filled
      // again either.
      if (!elements_[e]->IsKindOf(XiNodeTextElementImp::StaticClassId()))
        continue;
      const XiRect at = ElementRect(e).OffsetBack(back);
      XiPoint topLeft;
      topLeft.Init(at.left, at.top);
      elements_[e]->Draw(window, topLeft, XiRect(), selected_);
    }
    context.SetClipRect(XiRect());
  }
}

void XiHierNodeImp::SetSelected(bool select, bool recurse, bool redraw) {
  // Returning here also leaves the children untouched. Deselecting works on a disabled node.
  if (select && !enabled_)
    return;
  // The control can refuse a selection through CanSelectNode but is not asked about a deselection.
  // A refusal does not keep the recursion below from reaching the children.
  if (selected_ != select && (!select || !control_ || control_->CanSelectNode(this))) {
    selected_ = select;
    if (control_)
      control_->NoteSelection(this, select);
    if (redraw && control_ && IsShown())
      if (const XiHandle<XiWindowImp> window = control_->GetWindow())
        RedrawTextElements(window);
  }
  if (recurse)
    for (const XiHierNode& child : children_)
      child->SetSelected(select, true, redraw && expanded_);
}

// Selects what lies between two nodes of one child list, in whichever order they come. For A, B,
// C, D with the ends B and D, B returns true and opens the range, C is selected inside it, and D
// is selected and closes it. With exclusive, A is deselected on the way.
bool XiHierNodeImp::SelectRange(XiHierNodeImp* target, XiHierNodeImp* anchor, bool exclusive, int32_t value) {
  if (this == target || this == anchor) {
    SetSelected(true, true, true);
    // True tells the parent's loop that this node is an end of the range; other nodes return
    // false.
    return true;
  }
  if (exclusive)
    SetSelected(false, false, true);
  if (!expanded_)
    return false;
  bool inRange = false;
  for (const XiHierNode& child : children_) {
    if (inRange) {
      child->SetSelected(true, true, true);
      if (child.Get() == target || child.Get() == anchor)
        inRange = false;
    } else {
      inRange = child->SelectRange(target, anchor, exclusive, value);
    }
  }
  return false;
}

void XiHierNodeImp::ClickSelect(XiHierNodeImp* target, XiHierNodeImp* anchor, bool exclusive) {
  if (!control_)
    return;
  if (target != anchor)
    (void)SelectRange(target, anchor, exclusive, 0);
  else if (exclusive)
    control_->ClearSelection();
  // The target becomes current after the old selection is cleared or the range is set, and before
  // its own selection. A click on the anchor itself in explicit selection leaves the target's
  // selected state alone.
  control_->SelectNode(XiHierNode(target), false);
  if (target && !(target == anchor && control_->IsExplicitSelection()))
    target->SetSelected(true, false, true);
}

void XiHierNodeImp::PublishLineRect() {
  if (!control_)
    return;
  const XiRect r = control_->GetRect();
  XiPoint offset;
  offset.Init(r.left + control_->GetMargin(1) - control_->GetHorizontalScrollPos(),
              r.top + control_->GetMargin(0) - control_->GetScrollPos());
  control_->SetViewRect(rect_.Offsetted(offset));
}

bool XiHierNodeImp::IdleInput(int32_t value) {
  // Elements are asked in order, and the first that returns true ends the round.
  for (const XiNodeElement& element : elements_)
    if (element->IdleInput(value))
      return true;
  return false;
}

bool XiHierNodeImp::MouseDown(XiHierControlImp& control, XiMouseEvent& event) {
  const XiNodeElement element = FindElementAt(control.WindowToContent(event.point));
  if (!element)
    return true;
  // Remembered so that MouseUp and MouseDrag reach the same element after the pointer has left it.
  pressedElement_ = element;
  element->MouseDown(control, *this, event);
  return true;
}

namespace {

//! The index of the element among the line's elements, -1 when it is not one of them.
int32_t IndexOf(const std::vector<XiNodeElement>& elements, const XiNodeElementImp* element) {
  // An empty handle gives a null pointer, which matches nothing because AddElement keeps empty
  // elements out of the list.
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i].Get() == element)
      return int32_t(i);
  return -1;
}

} // namespace

void XiHierNodeImp::MouseUp(XiHierControlImp& control, XiMouseEvent& event) {
  // The elements may have been replaced since the press, so the pressed one is looked up again
  // before it is used.
  const int32_t index = IndexOf(elements_, pressedElement_.Get());
  if (index < 0)
    return;
  // A handle of its own keeps the element alive if its handler clears this line's elements, which
  // also clears pressedElement_.
  const XiNodeElement element = pressedElement_;
  const bool inside = ElementRect(size_t(index)).ContainsPoint(control.WindowToContent(event.point));
  element->MouseUp(control, *this, inside, event);
}

bool XiHierNodeImp::MouseDrag(XiHierControlImp& control, XiMouseEvent& event) {
  const int32_t index = IndexOf(elements_, pressedElement_.Get());
  if (index < 0)
    return false;
  const XiNodeElement element = pressedElement_;
  const bool inside = ElementRect(size_t(index)).ContainsPoint(control.WindowToContent(event.point));
  return element->MouseDrag(control, *this, inside, event);
}

void XiHierNodeImp::DoubleClick(XiHierControlImp& control, XiMouseEvent& event) {
  // Goes by the pointer's position, not by the element pressed before.
  if (const XiNodeElement element = FindElementAt(control.WindowToContent(event.point)))
    element->DoubleClick(control, *this, event);
}

void XiHierNodeImp::DrawCurrentBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect) {
  XiDrawContext context(window);
  XiHierFillRect(context, rect, control_ ? control_->GetBackColor() : XiColor(XiColor::kWhite),
                 XiColor(XiColor::kDefault));
}

void XiHierNodeImp::DrawBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect) {
  XiDrawContext context(window);
  const XiColor back = control_ ? control_->GetBackColor() : XiColor(XiColor::kWhite);
  XiHierFillRect(context, rect, back, back);
}

// Sets flags and leaves the measuring to the next LayoutSubtree. Hidden and collapsed children are
// included, so they are measured afresh whenever they come to be laid out.
void XiHierNodeImp::MarkRemeasure() {
  for (const XiNodeElement& element : elements_)
    element->SetNeedsMeasure(true);
  for (const XiHierNode& child : children_)
    child->MarkRemeasure();
}
