// The hierarchy control's input: presses, releases, double clicks and moves
// become node notifications and selection changes; keys move the current
// line, extend ranges, expand and collapse branches and offer Insert to the
// subclasses.
#include "framework/lists/XiHierControl.h"

#include "framework/lists/XiHierDraw.h"
#include "framework/lists/XiNodeElements.h"
#include "host/native/XinFocus.h"

namespace {

//! The keyboard focus request of a press.
constexpr int32_t kFocusFromMouse = 3;
constexpr int16_t kRightButton = 1;
constexpr int32_t kLineFeed = 10;
constexpr int32_t kSpace = 32;
constexpr int32_t kMinus = 45;

//! The native window of an object a subclass answers for Insert; the interface's window otherwise.
XinWindow* TrapWindowOf(const XiHandle<XiImp>& object, XinWindow* fallback) {
  // The kind check makes the cast below valid; an object that is no control, or a control without
  // a native window, falls through to the fallback.
  if (object && object->IsKindOf(XiControlImp::StaticClassId()))
    if (XinWindow* native = static_cast<XiControlImp*>(object.Get())->GetNativeWindow())
      return native;
  return fallback;
}

void TrapMouse(XinWindow* window) {
  if (window)
    XinWindowMouseTrap(window, 1);
}

} // namespace

XiHierNode XiHierControlImp::NodeAtWindowY(int32_t y) {
  return root_ ? root_->FindNodeAtY(y, true) : XiHierNode();
}

// Selection.

void XiHierControlImp::SelectToY(int32_t y, bool exclusive, bool siblingsOnly) {
  // Without an anchor the range starts at the cursor line.
  if (!anchorNode_)
    anchorNode_ = currentNode_;
  XiHierNode n = currentNode_;
  if (!n || !root_)
    return;
  // Window y to content y: with the pane's top at 100 and a scroll position of 40, a y of 130
  // becomes 70.
  const int32_t cy = y - (GetPaneRect().top - GetScrollPos());
  if (cy >= pressedLineRect_.bottom) {
    while (cy >= n->GetLineRect().bottom) {
      const XiHierNode next = root_->FindNextNode(n.Get(), siblingsOnly);
      // Past the last reachable line the walk stops there, so a point below the content selects up
      // to that line.
      if (!next)
        break;
      n = next;
    }
  } else if (cy < pressedLineRect_.top) {
    while (cy < n->GetLineRect().top) {
      const XiHierNode previous = root_->FindPreviousNode(n.Get(), siblingsOnly);
      if (!previous)
        break;
      n = previous;
    }
  }
  root_->ClickSelect(n.Get(), anchorNode_.Get(), exclusive);
}

void XiHierControlImp::FocusStateChanged(bool focused) {
  if (focused || focusChanging_ || !focusElement_ || !focusNode_)
    return;
  // Local handles, because the first call below is made to empty the members that the second one
  // needs.
  const XiHierNode node = focusNode_;
  const XiNodeElement element = focusElement_;
  (void)SetFocusElement(XiHierNode(), XiNodeElement());
  (void)SetFocusElement(node, element);
}

bool XiHierControlImp::OnFocusLeave(XiFocusLeaveEvent&) {
  return SetFocusElement(XiHierNode(), XiNodeElement());
}

// The mouse.

bool XiHierControlImp::OnMouseDown(XiMouseEvent& event) {
  // A release that arrives while PressBody runs is stored by OnMouseUp instead of being handled
  // halfway through the press.
  inMouseDown_ = true;
  const bool handled = PressBody(event);
  // The press chose its pane for its own handling; between presses the upper pane is current.
  currentPane_ = kMainPane;
  // This must be cleared before the replay, or OnMouseUp would store the release again.
  inMouseDown_ = false;
  if (deferredMouseUp_) {
    XiMouseEvent release = *deferredMouseUp_;
    deferredMouseUp_.reset();
    (void)OnMouseUp(release);
  }
  return handled;
}

bool XiHierControlImp::PressBody(XiMouseEvent& event) {
  dragScrollDelta_ = 0;
  const XiHierNode hit = NodeAtWindowY(event.point.v);
  const XiRect r = GetRect();
  // Only a hit node picks the pane. With the control's top at 100 and a split of 40, a y of 140 or
  // more belongs to the lower pane.
  if (hit)
    currentPane_ = splitPosition_ != 0 && event.point.v >= r.top + splitPosition_ ? kLowerPane : kMainPane;
  // OnMouseDown puts the current pane back to the upper one, so moves and the release take their
  // pane from this copy.
  pressPane_ = currentPane_;
  // Fill clears this flag once the release is recorded; until then it tells that the button is
  // down.
  lastMouseUp_.buttonDown = 1;
  lastMouseDown_.Fill(event, hit);
  // The splitter's handle lies over the vertical bar's column, so only the horizontal strip is refused.
  if (!r.ContainsPoint(event.point) || event.point.v > r.bottom - horizontalBarHeight_)
    return false;
  if (!SetFocus(kFocusFromMouse))
    return false;
  // The splitter comes before the nodes, so a press on its handle does not reach the line at the
  // same height.
  if (SplitterPress(event.point))
    return true;
  pressedNode_ = hit;
  pressedLineRect_ = hit ? hit->GetLineRect() : XiRect();
  const bool accepted = hit && hit->MouseDown(*this, event);
  // A plain press ends the old range; a later Shift press then takes the current node as its
  // anchor.
  if (!event.shift && !event.control)
    anchorNode_ = XiHierNode();
  if (DeferSelectionToRelease(hit))
    return true;
  selectionDeferred_ = false;
  if (hit && accepted)
    PressOnNode(hit, event);
  else
    pressedNode_ = XiHierNode();
  if ((!hit || !accepted) && event.button == kRightButton)
    RightPressOutsideNodes(event);
  return true;
}

// True leaves the selecting to OnMouseUp. This holds for a press without Shift that has Ctrl or
// hits a selected node, so a selected group stays whole while it is dragged.
bool XiHierControlImp::DeferSelectionToRelease(const XiHierNode& hit) {
  XiHierClickRecord& press = lastMouseDown_;
  if (press.shift || !(press.control || (hit && hit->IsSelected())))
    return false;
  // False here means that the release still has to select the node; OnMouseUp skips its selection
  // when the flag is true.
  selectionDeferred_ = false;
  if (press.control && hit && hit.Get() != currentNode_.Get() && currentNode_ && explicitSelection_ &&
      !noRangeSelection_) {
    if (!CanSelectTogether(currentNode_.Get(), hit.Get())) {
      // The two cannot be selected together: the press selects the node on its own.
      press.control = 0;
      return false;
    }
    // With nothing selected yet, the cursor line joins the selection first, so that Ctrl adds the
    // hit node to it.
    if (selectedNodes_.empty())
      currentNode_->SetSelected(true, false, true);
    SelectionChanged();
  }
  return true;
}

void XiHierControlImp::PressOnNode(const XiHierNode& pressed, XiMouseEvent& event) {
  autoScrollCounter_ = 0;
  TrapMouse(GetNativeWindow());
  // Read from the record and not from the event, since DeferSelectionToRelease may have cleared
  // Ctrl there.
  const bool exclusive = lastMouseDown_.control == 0;
  if (event.button == kRightButton) {
    // The mouse is let go while the subclass answers, then trapped again for the window of the
    // object it returned, or for the control's own.
    XinWindowMouseRelease();
    const XiHandle<XiImp> insert = CreateNodeForInsert(pressed, event.point, true);
    // An insert takes over the gesture: without a pressed node OnMouseUp returns early, neither
    // selecting nor calling RightClicked.
    if (insert)
      pressedNode_ = XiHierNode();
    TrapMouse(TrapWindowOf(insert, GetNativeWindow()));
    SelectNode(pressed, exclusive);
    return;
  }
  if (noRangeSelection_) {
    SelectNode(pressed, true);
    return;
  }
  if (event.shift && currentNode_ && CanSelectTogether(currentNode_.Get(), pressed.Get())) {
    // The range is selected right here; true keeps the release from replacing it with the single
    // node.
    selectionDeferred_ = true;
    // SelectToY takes its direction from this rectangle and walks from the current node, so both
    // must describe the same line.
    pressedLineRect_ = currentNode_->GetLineRect();
    SelectToY(event.point.v, !event.control, true);
    return;
  }
  selectionDeferred_ = false;
  const int32_t before = GetScrollPos();
  SelectNode(pressed, exclusive);
  // Selecting can scroll the pane. A move from 40 to 60 leaves -20 here, until the release or the
  // next press resets it.
  dragScrollDelta_ = before - GetScrollPos();
}

void XiHierControlImp::RightPressOutsideNodes(XiMouseEvent& event) {
  XinWindowMouseRelease();
  // The root's first shown child stands in as parent; an empty tree offers the root itself, which
  // is not selected below.
  XiHierNode parent = ShownChildAt(*root_, 0);
  if (!parent)
    parent = root_;
  const XiHandle<XiImp> insert = CreateNodeForInsert(parent, event.point, true);
  if (!insert)
    return;
  if (parent.Get() != root_.Get())
    SelectNode(parent, event.control == 0);
  TrapMouse(TrapWindowOf(insert, GetNativeWindow()));
}

bool XiHierControlImp::OnMouseUp(XiMouseEvent& event) {
  if (inMouseDown_) {
    deferredMouseUp_ = event;
    return false;
  }
  lastMouseUp_.Fill(event, NodeAtWindowY(event.point.v));
  // A splitter drag has no pressed node, so it must be ended before the test for one.
  if (splitterDragging_) {
    SplitterRelease(event.point);
    return true;
  }
  if (!pressedNode_)
    return false;
  XinWindowMouseRelease();
  const XiHierNode n = pressedNode_;
  // Cleared before the node is told, so that a move or release arriving during MouseUp finds no
  // press to handle.
  pressedNode_ = XiHierNode();
  {
    XiHierPaneKeeper keep(*this);
    currentPane_ = pressPane_;
    n->MouseUp(*this, event);
  }
  // Nodes without a parent, such as the root, are not selected. Only button 0 with Ctrl extends
  // the selection; any other release selects the node alone.
  if (!selectionDeferred_ && n->ParentPointer() && n->IsEnabled())
    SelectNode(n, !(lastMouseDown_.control && lastMouseDown_.button == 0));
  // A Ctrl click leaves its node as the anchor, from which a following Shift press extends the
  // range.
  if (lastMouseDown_.control && !lastMouseDown_.shift)
    anchorNode_ = n;
  dragScrollDelta_ = 0;
  SelectionChanged();
  if (event.button == kRightButton)
    RightClicked(event.point);
  return true;
}

bool XiHierControlImp::OnMouseDouble(XiMouseEvent& event) {
  const XiRect r = GetRect();
  const XiPoint& p = event.point;
  // Unlike a press, a double click is also refused over the vertical bar's column.
  if (!r.ContainsPoint(p) || p.h > r.right - XiHierVerticalBarWidth() || p.v > r.bottom - horizontalBarHeight_)
    return false;
  if (!SetFocus(kFocusFromMouse))
    return false;
  if (const XiHierNode hit = NodeAtWindowY(p.v)) {
    XiHierPaneKeeper keep(*this);
    currentPane_ = PaneAtY(p.v);
    hit->DoubleClick(*this, event);
  }
  SelectionChanged();
  return true;
}

bool XiHierControlImp::OnMouseMove(XiMouseEvent& event) {
  // The splitter sees each move first; a nonzero cursor shape means the move was its own.
  if (SplitterMove(event.point) != 0)
    return true;
  if (!pressedNode_)
    return false;
  // The local handle keeps the node reachable even if the drag clears the member.
  const XiHierNode pressed = pressedNode_;
  XiHierPaneKeeper keep(*this);
  currentPane_ = pressPane_;
  (void)pressed->MouseDrag(*this, event);
  return true;
}

// The keyboard.

XiHierNode XiHierControlImp::SkipDisabled(XiHierNode node, bool forward, bool siblingsOnly) {
  // An enabled start node comes back unchanged; the result is empty when the search runs out of
  // nodes.
  while (node && !node->IsEnabled())
    node = forward ? root_->FindNextNode(node.Get(), siblingsOnly) : root_->FindPreviousNode(node.Get(), siblingsOnly);
  return node;
}

bool XiHierControlImp::OnChar(const XiControl&, XiCharEvent& event) {
  if (!event.shift)
    anchorNode_ = XiHierNode();
  if (!currentNode_ || !root_)
    return true;
  // Filled only when the current line is not selected. KeyInsert does nothing without it, so
  // Insert is offered for unselected lines alone.
  XiHierNode unselected;
  if (!currentNode_->IsSelected()) {
    unselected = currentNode_;
    EnsureVisible(currentNode_);
    // The unselected node gets the key before the control does, and false means it used the key
    // up.
    if (!currentNode_->KeyDown(*this, event))
      return false;
    if (focusElement_ && !focusElement_->KeyInput(event))
      return true;
    // The node or the element may have let the current node go.
    if (!currentNode_)
      return true;
  }
  // With range selection off, Shift with an arrow, Home or End acts like the plain key.
  const bool range = event.shift && !noRangeSelection_;
  switch (event.code) {
  case XinKeyEnter:
  case kLineFeed:
  case kSpace:
    KeyToggle();
    break;
  case XinKeyUp:
  case XinKeyDown:
    KeyVertical(event.code == XinKeyDown, range, event.control != 0);
    break;
  case XinKeyPageUp:
  case XinKeyPageDown:
    KeyPage(event.code == XinKeyPageDown);
    break;
  case XinKeyHome:
  case XinKeyEnd:
    if (range)
      KeyHomeEndRange(event.code == XinKeyHome, event.control != 0);
    else
      KeyHomeEnd(event.code == XinKeyHome);
    break;
  case XinKeyRight:
  case XinKeyWordRight:
    KeyRight(range);
    break;
  case XinKeyLeft:
  case XinKeyWordLeft:
  case kMinus:
    KeyLeft(range);
    break;
  case 'I':
  case 'i':
    if (!event.control)
      return true;
    return KeyInsert(unselected);
  case XinKeyTab:
    // Ctrl+I arrives as its control character, the Tab character: with Ctrl it is the insert
    // key; without Ctrl it is a Tab.
    if (!event.control)
      return true;
    return KeyInsert(unselected);
  case XinKeyInsert:
    return KeyInsert(unselected);
  default:
    return true;
  }
  // Keys that leave the switch by break count as used, even when they found nowhere to go.
  SelectionChanged();
  return false;
}

void XiHierControlImp::KeyToggle() {
  const XiHierNode u = currentNode_;
  if (!u->IsExpandable())
    return;
  // The copied list keeps the element valid if activating it changes the node's own list.
  const std::vector<XiNodeElement> elements = u->Elements();
  for (const XiNodeElement& element : elements)
    if (element->IsKindOf(XiNodeExpandBoxElementImp::StaticClassId())) {
      ActivateElement(*u, *element);
      return;
    }
}

void XiHierControlImp::KeyVertical(bool down, bool range, bool control) {
  const XiHierNode u = currentNode_;
  if (range) {
    const XiHierNode sibling = down ? root_->FindNextNode(u.Get(), true) : root_->FindPreviousNode(u.Get(), true);
    const XiHierNode t = SkipDisabled(sibling, down, false);
    if (!t)
      return;
    // The first step sets the anchor and drops the old selection. Later steps unmark the line
    // being left, so going back from C to B towards anchor A gives up C.
    if (!anchorNode_) {
      anchorNode_ = u;
      ClearSelection();
    } else {
      u->SetSelected(false, false, true);
    }
    if (focusElement_)
      (void)SetFocusElement(XiHierNode(), XiNodeElement());
    root_->ClickSelect(t.Get(), anchorNode_.Get(), false);
    EnsureVisible(currentNode_);
    return;
  }
  const XiHierNode neighbour = down ? root_->FindNextNode(u.Get(), false) : root_->FindPreviousNode(u.Get(), false);
  const XiHierNode t = SkipDisabled(neighbour, down, false);
  if (!t)
    return;
  if (!down && u.Get() == firstVisible_.Get())
    ScrollVertically(kLineUp, 0);
  // Down scrolls one line early: already when the target is the last visible line, not only when
  // the cursor leaves it.
  if (down && (t.Get() == lastVisible_.Get() || u.Get() == lastVisible_.Get()))
    ScrollVertically(kLineDown, 0);
  if (!control) {
    SelectNode(t, true);
    return;
  }
  // Ctrl moves the cursor line alone: the selection stays and nothing else scrolls.
  currentNode_ = t;
  // Both lines are drawn again, as one gains the cursor and the other loses it.
  t->DrawLine(*this);
  u->DrawLine(*this);
}

void XiHierControlImp::KeyPage(bool down) {
  // The line that the page brings to where the current line starts. The node search without a
  // window point takes content coordinates, so the place is the current line's offset in the
  // view added to the new scroll position, not a window y.
  const int32_t offset = currentNode_->GetLineRect().top - GetScrollPos();
  // The offset had to be taken before this scroll. A line at 340 with the view at 300 gives 40;
  // after a page to 500 the search looks at 540.
  ScrollVertically(down ? kPageDown : kPageUp, 0);
  XiHierNode t = NodeAtContentY(GetScrollPos() + offset);
  t = down ? SkipDisabled(t, true, true) : SkipDisabled(t, false, false);
  // When no enabled line is found at that place, the search starts over from the first visible
  // line.
  if (!t)
    t = SkipDisabled(firstVisible_, true, true);
  if (t)
    SelectNode(t, true);
}

void XiHierControlImp::KeyHomeEndRange(bool home, bool control) {
  const XiHierNode u = currentNode_;
  const XiHierNode p = u->GetParent();
  if (!p)
    return;
  // Home looks forwards from the first sibling and End backwards from the last, so disabled nodes
  // at either edge are passed over.
  const XiHierNode t = home ? SkipDisabled(ShownChildAt(*p, 0), true, false)
                            : SkipDisabled(ShownChildAt(*p, ShownChildCount(*p) - 1), false, false);
  if (!t)
    return;
  // Landing on the anchor shrinks the range to that one node.
  if (t.Get() == anchorNode_.Get()) {
    SelectNode(t, true);
    return;
  }
  if (!anchorNode_)
    anchorNode_ = u;
  currentNode_ = t;
  if (focusElement_)
    (void)SetFocusElement(XiHierNode(), XiNodeElement());
  root_->ClickSelect(t.Get(), anchorNode_.Get(), control);
  EnsureVisible(currentNode_);
  // The lines keep their places, so a repaint without a new layout is enough.
  Invalidate(false);
}

void XiHierControlImp::KeyHomeEnd(bool home) {
  XiHierNode t;
  if (home) {
    ScrollVertically(kSet, 0);
    // The node search without a window point takes content coordinates, in which the first
    // line starts at the scroll position: adding the pane's window top and margin to it would
    // pick a line further down wherever the control does not sit at the window's top.
    t = SkipDisabled(NodeAtContentY(GetScrollPos()), true, false);
  } else {
    const XiRect pane = GetPaneRect();
    const int32_t h = pane.bottom - pane.top;
    // Puts the content's end at the pane's lower edge: content of 1000, a pane of 300, margins 4
    // and 0 and a bar of 16 give position 720.
    ScrollVertically(kSet, contentHeight_ - (h - margins_[0] - margins_[2] - horizontalBarHeight_));
    // Read only after the scroll, which changes the visible lines.
    t = SkipDisabled(lastVisible_, false, false);
  }
  if (t)
    SelectNode(t, true);
}

void XiHierControlImp::KeyRight(bool range) {
  if (range)
    return;
  const XiHierNode u = currentNode_;
  XiHierNode t;
  const int32_t count = ShownChildCount(*u);
  // Finds the first enabled child before anything is expanded, so a branch without one stays
  // collapsed.
  for (int32_t i = 0; i < count && !t; ++i)
    if (const XiHierNode child = ShownChildAt(*u, i); child && child->IsEnabled())
      t = child;
  if (!t)
    return;
  if (!u->IsExpanded()) {
    u->SetExpanded(true);
    RevealBranch(*u);
  }
  if (t.Get() == lastVisible_.Get() || u.Get() == lastVisible_.Get())
    ScrollVertically(kLineDown, 0);
  SelectNode(t, true);
}

void XiHierControlImp::KeyLeft(bool range) {
  if (range)
    return;
  const XiHierNode p = currentNode_->GetParent();
  // The root is invisible, so the cursor does not move up to it from a top-level node.
  if (!p || p.Get() == root_.Get())
    return;
  EnsureVisible(p);
  SelectNode(p, true);
}

bool XiHierControlImp::KeyInsert(const XiHierNode& unselected) {
  if (!unselected)
    return true;
  const XiRect& line = unselected->GetLineRect();
  XiPoint point;
  // Content to view coordinates, 50 pixels into the line and at its middle: left 24 scrolled by 10
  // gives 64, and a line from 200 to 220 scrolled by 150 gives 60.
  point.Init(line.left - horizontalScrollPos_ + 50, (line.top + line.bottom) / 2 - GetScrollPos());
  // An empty answer means no subclass took the insert, and the key is reported as unused.
  if (!CreateNodeForInsert(unselected, point, false))
    return true;
  SelectNode(unselected, true);
  return false;
}
