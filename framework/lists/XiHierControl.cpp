/*
 * Runs a tree list that draws itself, with a root node, a selection, a current and a focused node,
 * scroll bars and tooltips over its lines. A change of font or tree marks the layout dirty, and
 * Draw settles it before painting. The bottom and right edges live in bottom_ and right_, apart
 * from the base rectangle, and SetBottom and SetRight keep the two in step. Selected nodes gather
 * in marked_, from which SelectionChanged rebuilds selectedNodes_. Many fields hold node handles,
 * and ForgetNode clears them for a node and all below it. The bars come into being in
 * AttachXiObject, with the ids that AssignIds gave out.
 */
#include "framework/lists/XiHierControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "framework/lists/XiHierDraw.h"
#include "framework/lists/XiNodeElements.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/services/XinToolTips.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiHierControlImp)

namespace {

constexpr int32_t kHorizontalBarKind = 7;
constexpr int32_t kVerticalBarKind = 8;

XiColor SystemColor(int32_t index) {
  return XiColor(uint32_t(XinColorSystemGet(index)));
}

} // namespace

// The system preference counts only from 16 pixels up: a preference of 12 gives 16, one of 20
// gives 20.
int32_t XiHierVerticalBarWidth() {
  return std::max<int32_t>(16, int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
}

int32_t XiHierHorizontalBarHeight() {
  return int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT));
}

// The record keeps a handle to the node that was hit, so ForgetNode has to clear it when that node
// goes.
void XiHierClickRecord::Fill(const XiMouseEvent& event, const XiHierNode& hit) {
  point = event.point;
  button = event.button;
  control = event.control;
  shift = event.shift;
  buttonDown = 0;
  node = hit;
}

XiHierControlImp::XiHierControlImp(int32_t id, const XiRect& rect)
    : XiSelfDrawnImp(id, rect), backColor_(SystemColor(1)), bottom_(rect.bottom), right_(rect.right) {
  XiFont::GetDefault(&font_);
  root_ = XiHierNode(new XiHierNodeImp(this, true));
}

// Copies settings but not nodes: the copy gets an empty root of its own that points back to the
// copy. The const_cast is needed because BaseRect is not a const method.
XiHierControlImp::XiHierControlImp(const XiHierControlImp& other)
    : XiSelfDrawnImp(other.GetId(), const_cast<XiHierControlImp&>(other).BaseRect()), frameColor_(other.frameColor_),
      backColor_(other.backColor_), margins_(other.margins_), followParentHeight_(other.followParentHeight_),
      followParentWidth_(other.followParentWidth_), noRangeSelection_(other.noRangeSelection_),
      autoWidth_(other.autoWidth_), font_(other.font_), explicitSelection_(other.explicitSelection_),
      toggleOnTextClick_(other.toggleOnTextClick_), widthInChars_(other.widthInChars_),
      heightInLines_(other.heightInLines_), tooltipText_(other.tooltipText_), bottom_(other.bottom_),
      right_(other.right_), fitRight_(other.fitRight_), originH_(other.originH_), originV_(other.originV_) {
  root_ = XiHierNode(new XiHierNodeImp(this, true));
}

XiHierControlImp::~XiHierControlImp() {
  // With true no native window is looked up, so the records and ids are dropped without a call
  // into the window.
  RemoveLineTooltips(true);
}

XiRect XiHierControlImp::BaseRect() {
  XiRect rect = GetRect();
  if (GetXiObject())
    return rect;
  // Before creation the definition holds form units; the interface converts them when it exists.
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    rect = itf->FormUnitsToPixelsRect(rect);
  return rect;
}

// Top and left come from the base control, while bottom and right are this class's own, since
// clamping and fitting can move them away from the base rectangle.
XiRect XiHierControlImp::GetRect() {
  XiRect rect = XiControlImp::GetRect();
  rect.bottom = bottom_;
  rect.right = right_;
  return rect;
}

XiRect XiHierControlImp::GetViewRect() {
  // An all-zero view rectangle means that none was set, and the whole control stands in for it.
  return viewRect_.IsAllZero() ? GetRect() : viewRect_;
}

XiHandle<XiWindowImp> XiHierControlImp::GetWindow() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf ? itf->GetOwnerWindow() : XiHandle<XiWindowImp>();
}

bool XiHierControlImp::IsControlVisible() {
  return visible_ && IsShown();
}

// Does nothing before the control is live or without a native window, so setters may call it at
// any time. The rectangle is in control coordinates and is converted to window coordinates here.
void XiHierControlImp::InvalidateWindowRect(const XiRect& rect) {
  XinWindow* native = GetNativeWindow();
  if (!native || !IsLive())
    return;
  XiDrawContext context(GetWindow());
  const XiRect shown = context.ToWindow(rect);
  XinWindowRectInvalidate(native, &shown);
}

void XiHierControlImp::SetColor(int32_t index, XiColor color) {
  // Index 1 is the background, the one colour handled here; other indexes are ignored.
  if (index != 1)
    return;
  backColor_ = color;
  InvalidateWindowRect(GetRect());
}

void XiHierControlImp::SetFont(const XiFont& font) {
  font_ = font;
  // The nodes hold measurements taken with the old font, so they are marked for measuring again
  // along with the layout.
  if (root_)
    root_->MarkRemeasure();
  layoutDirty_ = true;
}

void XiHierControlImp::SetExpandBoxColors(XiColor normal, XiColor current, XiColor disabled) {
  expandBoxColor_ = normal;
  currentExpandBoxColor_ = current;
  disabledExpandBoxColor_ = disabled;
}

void XiHierControlImp::SetSplitAllowed(bool allowed) {
  splitAllowed_ = allowed;
  // A pane chosen under the old setting may no longer exist, so the current pane falls back to the
  // main one.
  currentPane_ = kMainPane;
  SetLayoutDirty(true);
}

// Geometry.

void XiHierControlImp::SetBottom(int32_t b) {
  const XiRect r = GetRect();
  // Keeps the control at least 40 pixels high: with top 20, a request for 45 becomes 60.
  b = std::max(b, r.top + 40);
  if (b == bottom_)
    return;
  bottom_ = b;
  // Before the control is live there are no bars or visible lines to adjust, so just the stored
  // edge and the definition change.
  if (!IsLive()) {
    SetDefBottom(b);
    return;
  }
  // Repaints the bottom margin at the new edge. XiRect takes top, left, bottom, right, and
  // margins_ follows the same order from index 0 to 3.
  InvalidateWindowRect(XiRect(b - margins_[2], r.left, b, r.right));
  LayoutScrollBars();
  UpdateVisibleRange();
  XiRect moved = GetRect();
  moved.top -= originV_;
  moved.bottom -= originV_;
  XiControlImp::SetRect(moved, true);
}

void XiHierControlImp::SetRight(int32_t r) {
  const XiRect rect = GetRect();
  int32_t value = r;
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const int32_t kind = itf ? itf->GetWindowKind() : 0;
  // An automatically sized control does not go below fitRight_, except in window kinds 4 and 5.
  // Otherwise the width is at least 100: with left 10, a request for 50 becomes 110.
  if (autoWidth_ && itf && kind != 4 && kind != 5 && r < fitRight_)
    value = fitRight_;
  else
    value = std::max(value, rect.left + 100);
  // Returns early only if the request was met unchanged. A request that was clamped goes on
  // through the layout even when right_ stays the same.
  if (value == right_ && r == value)
    return;
  right_ = value;
  if (horizontalBarCreated_)
    ScrollHorizontally(kSet, 0);
  if (!IsLive()) {
    SetDefRight(value - originH_);
    return;
  }
  InvalidateWindowRect(XiRect(rect.top, value - margins_[3], bottom_, value));
  LayoutScrollBars();
  RecomputeLayout();
  WidenWindowTo(right_);
  XiRect moved = GetRect();
  moved.left -= originH_;
  moved.right -= originH_;
  XiControlImp::SetRect(moved, true);
}

// Grows the native window so that its client area is at least this wide, and never shrinks it: a
// client width of 300 and a right edge of 420 gives 420, while a width of 500 is left alone.
// growthLocked_ turns this off.
void XiHierControlImp::WidenWindowTo(int32_t right) {
  XinWindow* native = GetNativeWindow();
  XinRect client{};
  if (growthLocked_ || !native || !XinWindowRectGet(native, &client) || client.right - client.left >= right)
    return;
  // The client area keeps its place in the window's frame parent and only grows to the right.
  XinWindowRectTranslate(native, XinWindowFrameGet(native), &client);
  client.right = client.left + right;
  XinWindowRectSet(native, &client);
}

void XiHierControlImp::SetRect(const XiRect& rect, bool redraw) {
  XiPoint origin;
  origin.Init(originH_, originV_);
  XiControlImp::SetRect(rect.Offsetted(origin), redraw);
  // These follow the base call because both clamp against the top and left that GetRect reads from
  // the base control.
  SetBottom(rect.bottom);
  SetRight(rect.right);
  SetLayoutDirty(true);
}

void XiHierControlImp::SetOriginPoint(const XiPoint& point) {
  const XiRect r = GetRect();
  // Stores the distance from the control's top left corner, not the point itself: top 20 and a
  // point at 35 give 15.
  originV_ = point.v - r.top;
  originH_ = point.h - r.left;
}

void XiHierControlImp::OnSize(XiSizeEvent& event) {
  // A minimized window reports no useful size, and following it would squeeze the control to its
  // minimum.
  if (event.minimized)
    return;
  if (followParentHeight_)
    SetBottom(event.height);
  if (followParentWidth_)
    SetRight(event.width);
}

// Size negotiation.

void XiHierControlImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  if (reference) {
    XiDrawContext context(reference);
    context.SetFont(font_);
  }
  int32_t leading = 0, ascent = 0, descent = 0;
  if (font_)
    font_->GetMetrics(&leading, &ascent, &descent);
  // One line is leading, ascent and descent together: 2, 11 and 3 give 16, so five lines prefer 80
  // pixels and accept 40. Without a font all these values are 0.
  lineHeight_ = leading + ascent + descent;
  const int32_t average = font_ ? XinFontAverageWidthGet(font_->GetNativeFont()) : 0;
  preferredHeight = heightInLines_ * lineHeight_;
  minHeight = (heightInLines_ * lineHeight_) / 2;
  preferredWidth = widthInChars_ * average;
  minWidth = (widthInChars_ * average) / 2;
  maxWidth = 0;
  maxHeight = 0;
}

// Creation.

XiControl XiHierControlImp::FindControl(int32_t id) {
  // The bars belong to this control, so their ids resolve to it. The test for a positive id keeps
  // unassigned ids, which are below 1, from matching.
  if (id > 0 && (id == mainBarId_ || id == secondBarId_ || id == horizontalBarId_))
    return XiControl(this);
  return XiSelfDrawnImp::FindControl(id);
}

XiHandle<XiImp> XiHierControlImp::FindPart(int32_t id) {
  if (id > 0 && (id == mainBarId_ || id == secondBarId_ || id == horizontalBarId_))
    return XiHandle<XiImp>(this);
  return {};
}

void XiHierControlImp::AssignIds(XiIdListImp& list) {
  XiSelfDrawnImp::AssignIds(list);
  // Only ids below 1 are filled, so ids set earlier survive. The order of this list decides which
  // bar takes which number.
  for (int32_t* id : {&horizontalBarId_, &mainBarId_, &secondBarId_})
    if (*id < 1)
      *id = list.TakeNextId();
}

void XiHierControlImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  const XiRect base = XiControlImp::GetRect();
  const int32_t vw = XiHierVerticalBarWidth();
  const int32_t hh = XiHierHorizontalBarHeight();
  // The created rectangle replaces the earlier edges, but leaves room for at least a bar and one
  // pixel, so that the bar rectangles below do not turn inside out.
  bottom_ = std::max(base.bottom, base.top + 1 + hh);
  right_ = std::max(base.right, base.left + 1 + vw);
  const XiRect r = GetRect();
  const bool visible = IsControlVisible();
  // With splitting allowed the main bar starts 7 pixels down instead of 1, which leaves space
  // above it for the splitter. With right edge 200 and a bar width of 16 it spans 183 to 199.
  mainBar_ = MakeScrollBar(mainBarId_, kVerticalBarKind,
                     XiRect(r.top + (splitAllowed_ ? 7 : 1), r.right - vw - 1, r.bottom - hh - 1, r.right - 1), visible);
  // The created flag is set even if no window came back, so users of a bar test both the flag and
  // the pointer.
  mainBarCreated_ = true;
  // Takes the same place as the main bar and starts hidden; SetVisible shows it only while the
  // control is split.
  secondBar_ = MakeScrollBar(secondBarId_, kVerticalBarKind,
                       XiRect(r.top + 1, r.right - vw - 1, r.bottom - hh - 1, r.right - 1), false);
  secondBarCreated_ = true;
  horizontalBar_ = MakeScrollBar(horizontalBarId_, kHorizontalBarKind,
                           XiRect(r.bottom - hh - 1, r.left + 1, r.bottom - 1, r.right - vw - 1), visible);
  horizontalBarCreated_ = true;
  horizontalBarHeight_ = horizontalBar_ ? hh : 0;
  layoutDirty_ = true;
}

void XiHierControlImp::SetVisible(bool visible) {
  XiSelfDrawnImp::SetVisible(visible);
  // Has to be set before the tooltips are updated below, because UpdateLineTooltips gives up when
  // IsControlVisible is false.
  visible_ = visible;
  if (mainBarCreated_ && mainBar_)
    XinWindowShow(mainBar_, visible ? 1 : 0);
  // Showing needs a split, but hiding applies in any case, so the second bar cannot stay behind
  // when the control disappears.
  if (secondBarCreated_ && secondBar_ && (splitPosition_ != 0 || !visible))
    XinWindowShow(secondBar_, visible ? 1 : 0);
  if (horizontalBarCreated_ && horizontalBar_)
    XinWindowShow(horizontalBar_, visible ? 1 : 0);
  if (visible)
    UpdateLineTooltips();
  else
    RemoveLineTooltips(false);
}

bool XiHierControlImp::IdleInput(int32_t value) {
  return focusNode_ && focusNode_->IdleInput(value);
}

// Hooks and selection.

int32_t XiHierControlImp::NewTooltipId() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // The value -1 also marks an unused tooltip id. UpdateLineTooltips checks for an interface
  // first, so it does not reach this case.
  return itf ? itf->NextControlId() : -1;
}

void XiHierControlImp::ActivateElement(XiHierNodeImp& node, XiNodeElementImp& element) {
  element.Activate(*this, node);
}

void XiHierControlImp::NoteSelection(XiHierNodeImp* node, bool selected) {
  if (selected)
    marked_.try_emplace(node, XiHierNode(node));
  else
    marked_.erase(node);
}

// Nodes may have been selected before they joined the tree, so the whole attached branch is
// searched and its selected nodes are entered in marked_.
void XiHierControlImp::NoteAttached(XiHierNodeImp& node) {
  if (node.IsSelected())
    NoteSelection(&node, true);
  for (const XiHierNode& child : node.Children())
    NoteAttached(*child);
}

// Climbs the parents until it meets this control's root. A null node, or one in a detached branch,
// gives false.
bool XiHierControlImp::IsInTree(const XiHierNodeImp* node) const {
  for (; node; node = node->ParentPointer())
    if (node == root_.Get())
      return true;
  return false;
}

namespace {

//! The child indexes from the root down to the node: their order is the display order.
std::vector<int32_t> PathOf(const XiHierNodeImp* node) {
  std::vector<int32_t> path;
  for (; node->ParentPointer(); node = node->ParentPointer())
    path.push_back(node->ParentPointer()->IndexOfChild(node));
  // Climbing collects the indexes from the node upwards, so they are turned round. A node at index
  // 2 under the root's child at index 1 gives {1, 2}, which sorts after its parent {1} and before
  // {2}.
  std::reverse(path.begin(), path.end());
  return path;
}

} // namespace

void XiHierControlImp::ClearSelection() {
  // The same as deselecting the whole tree: only the nodes in it that are selected change.
  std::vector<XiHierNode> selected;
  // The handles are copied out first, since NoteSelection erases from marked_ and a deselection
  // during this loop could invalidate the iterator.
  for (const auto& [node, handle] : marked_)
    if (IsInTree(node))
      selected.push_back(handle);
  for (const XiHierNode& node : selected)
    node->SetSelected(false, false, true);
  selectedNodes_.clear();
}

void XiHierControlImp::SelectionChanged() {
  // Every selected node of the tree counts, hidden and collapsed ones too: only the flag decides.
  std::vector<std::pair<std::vector<int32_t>, XiHierNode>> inTree;
  for (const auto& [node, handle] : marked_)
    if (node != root_.Get() && IsInTree(node))
      inTree.emplace_back(PathOf(node), handle);
  // Vectors compare element by element and a prefix comes first, so a parent precedes its
  // children. marked_ is keyed by pointer and has no useful order of its own.
  std::sort(inTree.begin(), inTree.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  selectedNodes_.clear();
  for (auto& entry : inTree)
    selectedNodes_.push_back(std::move(entry.second));
}

void XiHierControlImp::SelectNode(const XiHierNode& node, bool exclusive) {
  if (exclusive)
    ClearSelection();
  // An exclusive call selects, any other call toggles. With explicitSelection_ set the flag
  // changes only while selectedNodes_ has entries; ClearSelection empties that list, so an
  // exclusive call then just moves the current node.
  if (node && (!explicitSelection_ || !selectedNodes_.empty()))
    node->SetSelected(exclusive ? true : !node->IsSelected(), false, false);
  if (currentNode_ && currentNode_.Get() != node.Get()) {
    if (node.Get() != focusNode_.Get())
      (void)SetFocusElement(XiHierNode(), XiNodeElement());
    const XiHierNode old = currentNode_;
    // The current node is emptied before the old line is drawn, so that the line is painted when
    // it no longer counts as current.
    currentNode_ = XiHierNode();
    if (old->IsShown())
      old->DrawLine(*this);
  }
  currentNode_ = node;
  if (currentNode_) {
    EnsureVisible(currentNode_);
    currentNode_->DrawLine(*this);
  }
}

// Moves the focus in two steps that can each be refused: the old element must give it up, then the
// new one must take it. False means that the old element and node remain recorded. An empty node
// and element just clear the focus.
bool XiHierControlImp::SetFocusElement(const XiHierNode& node, const XiNodeElement& element) {
  if (element.Get() == focusElement_.Get())
    return true;
  focusChanging_ = true;
  if (focusElement_ && !focusElement_->GiveUpFocus(focusNode_.Get())) {
    focusChanging_ = false;
    return false;
  }
  // A node that is not shown is not asked to take the focus, but it is still recorded below. If a
  // shown one refuses, the old element gets its focus back.
  if (node && element && node->IsShown() && !element->TakeFocus(node.Get())) {
    if (focusElement_)
      (void)focusElement_->TakeFocus(focusNode_.Get());
    focusChanging_ = false;
    return false;
  }
  focusElement_ = element;
  focusNode_ = node;
  focusChanging_ = false;
  return true;
}

// Drops the handles to the node and its whole branch. With keepCurrent the current node stays even
// if it lies in that branch.
void XiHierControlImp::ForgetNode(XiHierNodeImp* node, bool keepCurrent) {
  if (!node)
    return;
  auto inside = [node](const XiHierNode& held) { return held && (held.Get() == node || node->ContainsNode(held.Get())); };
  if (!keepCurrent && inside(currentNode_))
    SelectNode(XiHierNode(), false);
  if (inside(anchorNode_))
    anchorNode_ = XiHierNode();
  if (inside(pressedNode_))
    pressedNode_ = XiHierNode();
  // The focus is cleared directly here, without asking the element, so a refusal cannot keep a
  // forgotten node in focus.
  if (inside(focusNode_)) {
    focusElement_ = XiNodeElement();
    focusNode_ = XiHierNode();
  }
  // The two ends describe one range, so losing either clears both. Until they are set again,
  // CollectTooltips finds no starting line and records nothing.
  if (inside(firstVisible_) || inside(lastVisible_)) {
    firstVisible_ = XiHierNode();
    lastVisible_ = XiHierNode();
  }
  if (inside(lastMouseDown_.node))
    lastMouseDown_.node = XiHierNode();
  if (inside(lastMouseUp_.node))
    lastMouseUp_.node = XiHierNode();
  selectedNodes_.erase(std::remove_if(selectedNodes_.begin(), selectedNodes_.end(), inside), selectedNodes_.end());
  std::erase_if(marked_, [&inside](const auto& entry) { return inside(entry.second); });
  layoutDirty_ = true;
}

// Drawing.

void XiHierControlImp::Draw(const XiRect& update) {
  if (!IsLive() || !IsControlVisible())
    return;
  const XiHandle<XiWindowImp> window = GetWindow();
  if (!window)
    return;
  const XiRect r = GetRect();
  // A paint of another part of the window leaves the control alone; a strip uncovered by a
  // scroll paints only the lines it crosses. An all-zero rectangle asks for everything.
  const XiRect area = update.IsAllZero() ? r : r.Intersect(update);
  if (area.Height() <= 0 || area.Width() <= 0)
    return;
  // Comes before the visible range and scroll positions are read below, as they have to match the
  // current layout.
  if (layoutDirty_)
    RecomputeLayout();
  const int32_t vw = XiHierVerticalBarWidth();
  XiDrawContext context(window);
  context.SetClipRect(area);
  XiHierSetBrush(context, backColor_, 1);
  XiHierSetPen(context, XiColor(0x808080u), 1);
  XiHierFillRect(context, XiRect(r.top, r.left, r.bottom - horizontalBarHeight_, r.right - vw), backColor_,
                 backColor_);
  // Fills the corner where the bars meet, which neither bar covers. Without a horizontal bar its
  // height is 0 and there is no corner.
  if (horizontalBarHeight_ != 0)
    XiHierFillRect(context, XiRect(r.bottom - horizontalBarHeight_ - 1, r.right - vw - 2, r.bottom, r.right),
                   backColor_, backColor_);
  XiHierSetPen(context, frameColor_, 1);
  XiHierSetBrush(context, XiColor(0), 0);
  context.Draw3dRect(r, 0, frameColor_);
  // From here the clip is the pane, so that node lines do not paint over the frame or the bars.
  context.SetClipRect(GetPaneRect());
  context.SetTextBackColor(backColor_);
  XiHierPaintInfo info;
  info.clip = GetPaneRect();
  info.scrollV = GetScrollPos();
  info.scrollH = horizontalScrollPos_;
  info.update = area;
  info.firstVisible = firstVisible_;
  info.lastVisible = lastVisible_;
  info.current = currentNode_;
  (void)root_->DrawSubtree(window, info);
  DrawSplitter(window, r, vw);
  // Lifts the clip that the splitter or the pane left behind.
  context.SetClipRect(XiRect());
}

void XiHierControlImp::DrawSplitter(const XiHandle<XiWindowImp>& window, const XiRect& r, int32_t vw) {
  if (!splitAllowed_) {
    // A rectangle without area, so no point can fall on a splitter that is not there.
    splitterRect_ = XiRect(-1, -1, -1, -1);
    return;
  }
  splitterRect_ = XiHierSplitterRect(r, splitPosition_, vw);
  XiDrawContext context(window);
  XiHierSetBrush(context, SystemColor(2), 0);
  XiHierSetPen(context, SystemColor(3), 1);
  context.SetClipRect(splitterRect_);
  // The raised box fills its inside with the brush and draws its light edges with the pen.
  context.Draw3dRect(splitterRect_, 2, SystemColor(5));
}

void XiHierControlImp::Invalidate(bool relayout) {
  // Only marks the layout; the work waits for the next Draw, so several calls in a row cost one
  // layout.
  if (relayout)
    layoutDirty_ = true;
  if (!IsTornDown())
    InvalidateWindowRect(GetRect());
}

// Line tooltips.

struct XiHierControlImp::TooltipWalk {
  int32_t index = -1;
  bool started = false;
  bool stopped = false;
  XiRect r;
  XiPoint offset;
};

// Walks the expanded nodes in display order and records lines from firstVisible_ to lastVisible_.
// walk.index is the last record used, and existing records are overwritten in place so that their
// tooltip ids survive. A hidden node is skipped with all its children.
void XiHierControlImp::CollectTooltips(XiHierNodeImp& node, TooltipWalk& walk) {
  if (node.IsHidden())
    return;
  if (&node == firstVisible_.Get())
    walk.started = true;
  XiString text = node.GetTooltipText();
  // The control's own text stands in only after a first record exists. For lines without text,
  // with text and without text, the first gets no record, the second gets index 0 and the third
  // index 1; the strip above the records covers the first.
  if (text.IsEmpty() && walk.index >= 0)
    text = tooltipText_;
  if (walk.started && !text.IsEmpty() && !node.IsRoot()) {
    ++walk.index;
    const XiRect rect = node.GetLineRect().Offsetted(walk.offset).Intersect(walk.r);
    if (walk.index < int32_t(lineTooltips_.size())) {
      lineTooltips_[size_t(walk.index)]->text = text;
      lineTooltips_[size_t(walk.index)]->rect = rect;
    } else {
      auto record = std::make_unique<LineTooltip>();
      record->text = text;
      record->rect = rect;
      lineTooltips_.push_back(std::move(record));
    }
  }
  if (&node == lastVisible_.Get()) {
    // Set after the last visible line is recorded, and checked after each child, so the walk ends
    // at every level at once.
    walk.stopped = true;
    return;
  }
  if (!node.IsExpanded())
    return;
  for (const XiHierNode& child : node.Children()) {
    CollectTooltips(*child, walk);
    if (walk.stopped)
      return;
  }
}

void XiHierControlImp::DropTooltip(XinWindow* window, int32_t& id) {
  if (id != -1 && window)
    XinWindowTooltipRemove(window, id);
  // The id is forgotten even without a window, so a later PlaceTooltip adds a new tooltip instead
  // of updating a lost one.
  id = -1;
}

void XiHierControlImp::PlaceTooltip(XinWindow* window, int32_t& id, const XiRect& rect, const XiString& text) {
  // An id of -1 means that nothing is registered yet. Otherwise the tooltip is updated under its
  // id, which avoids removing and adding it on each scroll.
  if (id == -1) {
    id = NewTooltipId();
    (void)XinWindowTooltipAdd(window, id, &rect, text.GetText());
  } else {
    XinWindowTooltipUpdate(window, id, &rect, text.GetText());
  }
}

void XiHierControlImp::UpdateLineTooltips() {
  if (!IsLive() || !IsControlVisible())
    return;
  // A split control has no line tooltips, since the offset below follows a single scroll position.
  if (splitPosition_ != 0) {
    RemoveLineTooltips(false);
    return;
  }
  XinWindow* window = GetNativeWindow();
  if (!window || !GetInterface())
    return;
  TooltipWalk walk;
  walk.r = GetRect();
  // Turns line coordinates into control coordinates: left 10, a margin of 4 and a scroll of 30
  // shift a line by -16.
  walk.offset.Init(walk.r.left + margins_[1] - horizontalScrollPos_, walk.r.top + margins_[0] - GetScrollPos());
  if (root_)
    CollectTooltips(*root_, walk);
  // Removes records left from a longer walk. If the index ends at 2, three records are in use, and
  // of five the last two go with their tooltips.
  while (int32_t(lineTooltips_.size()) > walk.index + 1) {
    for (int32_t& id : lineTooltips_.back()->ids)
      DropTooltip(window, id);
    lineTooltips_.pop_back();
  }
  const XiRect& r = walk.r;
  for (auto record = lineTooltips_.rbegin(); record != lineTooltips_.rend(); ++record) {
    LineTooltip& line = **record;
    const XiRect& rr = line.rect;
    // The control's text fills the gaps beside the line. In a control from 0 to 200 with a line
    // from 40 to 120, ids[0] covers 0 to 40, ids[1] the line and ids[2] 120 to 200.
    if (!tooltipText_.IsEmpty()) {
      if (rr.left > r.left)
        PlaceTooltip(window, line.ids[0], XiRect(rr.top, r.left, rr.bottom, rr.left), tooltipText_);
      else
        DropTooltip(window, line.ids[0]);
      if (rr.right < right_)
        PlaceTooltip(window, line.ids[2], XiRect(rr.top, rr.right, rr.bottom, right_), tooltipText_);
      else
        DropTooltip(window, line.ids[2]);
    }
    // A line scrolled out sideways loses its tooltip but keeps its record for the next update.
    if (r.left < rr.right && rr.left < right_)
      PlaceTooltip(window, line.ids[1], XiRect(rr.top, rr.left, rr.bottom, rr.right), line.text);
    else
      DropTooltip(window, line.ids[1]);
  }
  // The strip from the control's top to the first recorded line, or the whole control when there
  // are no records.
  XiRect above = r;
  if (!lineTooltips_.empty())
    above.bottom = lineTooltips_.front()->rect.top;
  if (above.top < above.bottom)
    PlaceTooltip(window, topTooltipId_, above, tooltipText_);
  else
    DropTooltip(window, topTooltipId_);
  XiRect below = r;
  if (!lineTooltips_.empty())
    below.top = lineTooltips_.back()->rect.bottom;
  if (below.top < below.bottom)
    PlaceTooltip(window, bottomTooltipId_, below, tooltipText_);
  else
    DropTooltip(window, bottomTooltipId_);
}

void XiHierControlImp::RemoveLineTooltips(bool destroying) {
  // Without a window DropTooltip just resets the ids, which is what the destructor needs.
  XinWindow* window = !destroying && GetInterface() ? GetNativeWindow() : nullptr;
  while (!lineTooltips_.empty()) {
    for (int32_t& id : lineTooltips_.back()->ids)
      DropTooltip(window, id);
    lineTooltips_.pop_back();
  }
  DropTooltip(window, topTooltipId_);
  DropTooltip(window, bottomTooltipId_);
}
