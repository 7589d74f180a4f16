// The run-time tree's mouse, keys, selection and drag start. Every mouse
// operation runs under the busy guard: one that arrives while another is
// running is answered at once (a release is kept and replayed after it), and
// only the operation that entered the guard leaves it, so the refreshes that
// waited run once it ends.
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"
#include "framework/app/XiInterface.h"
#include "host/contract/XinContract.h"
#include "host/native/XinFocus.h"

namespace {

//! A drag starts once the pointer is more than 5 pixels from the press (squared distance over 25).
constexpr int32_t kDragDistanceSquared = 25;
//! Where a popup menu opens that no point places: this far right of and below the control's corner.
constexpr int32_t kMenuOffset = 5;
//! A drag this close to the top or the bottom of the lines scrolls the tree.
constexpr int32_t kScrollBand = 16;

XiBrTreeAbstractNodeImp* TreeNodeOf(const XiHierNode& node) {
  return node && node->IsKindOf(XiBrTreeAbstractNodeImp::StaticClassId())
             ? static_cast<XiBrTreeAbstractNodeImp*>(node.Get())
             : nullptr;
}

} // namespace

bool XiBrTreeImp::IsDragDistance(const XiPoint& point) const {
  const int32_t dh = point.h - pressPoint_.h;
  const int32_t dv = point.v - pressPoint_.v;
  return dh * dh + dv * dv > kDragDistanceSquared;
}

// ---- the mouse

bool XiBrTreeImp::OnMouseDown(XiMouseEvent& event) {
  if (!GetRect().ContainsPoint(event.point))
    return false;
  if (!EnterBusy())
    return true; // another operation runs: it keeps the guard
  const XiHierNode node = Root().FindNodeAtY(event.point.v, true);
  pressOnNodeElement_ = false;
  pressOnText_ = false;
  if (XiBrTreeAbstractNodeImp* hit = TreeNodeOf(node); hit && hit->IsEnabled()) {
    const XiNodeElement element = hit->FindElementAt(WindowToContent(event.point));
    const XiNodeElementImp* at = element.Get();
    pressOnNodeElement_ = at && (at == hit->LineControl().Get() ||
                                 at->IsKindOf(XiNodeTextButtonElementImp::StaticClassId()));
    pressOnText_ = at && at == hit->FindTextElement();
  }
  pressNode_ = node;
  pressPoint_ = event.point;
  pressHeld_ = true;
  // A left press on the expand box or the button leaves the view where it is.
  focusTracking_ = !(pressOnNodeElement_ && event.button == 0);
  (void)XiResHierControlImp::OnMouseDown(event);
  focusTracking_ = true;
  LeaveBusy();
  ReplayRelease();
  return true;
}

bool XiBrTreeImp::OnMouseUp(XiMouseEvent& event) {
  if (IsBusy()) {
    deferredRelease_ = event;
    return false;
  }
  const bool replayed = replaying_;
  const XiHierNode pressed = pressNode_;
  pressHeld_ = false;
  if (!EnterBusy())
    return false;
  focusTracking_ = !pressOnNodeElement_;
  (void)XiResHierControlImp::OnMouseUp(event);
  focusTracking_ = true;
  if (GetRect().ContainsPoint(event.point)) {
    const XiHierNode node = Root().FindNodeAtY(event.point.v, true);
    XiBrTreeAbstractNodeImp* hit = TreeNodeOf(node);
    if (hit && pressed.Get() == hit && pressOnText_ && !replayed && event.button == 0 && hit->ParentPointer())
      hit->OnTextClick();
    else if (event.button == 1 && dragIdle_)
      ShowPopupAt(event.point, TreeNodeOf(pressed));
  }
  dragIdle_ = true;
  pressNode_.Clear();
  LeaveBusy();
  return true;
}

void XiBrTreeImp::ReplayRelease() {
  if (!deferredRelease_)
    return;
  XiMouseEvent release = *deferredRelease_;
  deferredRelease_.reset();
  replaying_ = true;
  (void)OnMouseUp(release);
  replaying_ = false;
}

bool XiBrTreeImp::OnMouseDouble(XiMouseEvent& event) {
  if (!GetRect().ContainsPoint(event.point))
    return false;
  if (!EnterBusy())
    return true;
  const XiHierNode node = Root().FindNodeAtY(event.point.v, true);
  XiBrTreeAbstractNodeImp* hit = TreeNodeOf(node);
  focusTracking_ = false;
  const bool handled = hit && hit->IsEnabled() && XiResHierControlImp::OnMouseDouble(event);
  focusTracking_ = true;
  LeaveBusy();
  return handled;
}

bool XiBrTreeImp::OnMouseMove(XiMouseEvent& event) {
  if (!GetRect().ContainsPoint(event.point))
    return false;
  if (!EnterBusy())
    return true;
  const XiHierNode node = Root().FindNodeAtY(event.point.v, true);
  XiBrTreeAbstractNodeImp* hit = TreeNodeOf(node);
  // The control's tool tip follows the node under the pointer when the node has one.
  if (XiString tip = GetToolTip(); hit && hit->GetToolTip(tip))
    SetToolTip(tip);
  if (hit && !hit->IsEnabled()) {
    LeaveBusy();
    return true;
  }
  // Inside the lines (or over the expand box or button pressed) the hierarchy control follows the
  // pointer; a drag starts only once the pointer has left the lines.
  if (pressOnNodeElement_ || GetPaneRect().ContainsPoint(event.point)) {
    (void)XiResHierControlImp::OnMouseMove(event);
    LeaveBusy();
    ReplayRelease();
    return true;
  }
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->SetCursor(0);
  XiBrTreeAbstractNodeImp* pressed = TreeNodeOf(pressNode_);
  if (!pressHeld_ || !dragIdle_ || !pressed || !pressed->IsEnabled() || !IsDragDistance(event.point)) {
    LeaveBusy();
    ReplayRelease();
    return true;
  }
  if (GetFocusNode().Get() != pressed)
    (void)SetFocusElement(pressNode_, XiNodeElement());
  pressed->SetSelected(true, false, true);
  SelectionChanged();
  LeaveBusy();
  StartDrag(event);
  SelectionChanged();
  ReplayRelease();
  return true;
}

void XiBrTreeAbstractNodeImp::DoubleClick(XiHierControlImp& control, XiMouseEvent& event) {
  const XiNodeElement element = FindElementAt(control.WindowToContent(event.point));
  XiHierNodeImp::DoubleClick(control, event);
  if (element && (element.Get() == LineControl().Get() ||
                  element->IsKindOf(XiNodeTextButtonElementImp::StaticClassId())))
    return;
  RunActionGroup(activate_);
  if (!HasChildren() || activate_ || textClick_)
    return;
  SetExpanded(!IsExpanded());
  if (XiBrTreeImp* tree = GetTree()) {
    tree->RecomputeLayout();
    tree->Invalidate(true);
  }
}

// ---- keys

bool XiBrTreeImp::OnChar(const XiControl& target, XiCharEvent& event) {
  // Tab and Shift+Tab belong to the focus navigation; Ctrl with the Tab code is Ctrl+I's
  // control character, the tree's insert key.
  const bool tab = event.code == XinKeyTab && !event.control;
  if (tab || event.code == XinKeyBackTab || !GetCurrentNode())
    return true;
  XiBrTreeAbstractNodeImp* focus = TreeNodeOf(GetCurrentNode());
  if (focus && !focus->OnKey(event.code))
    return false;
  // A page moves the view by a page: the new current line is not scrolled to on top of it.
  focusTracking_ = event.code != XinKeyPageUp && event.code != XinKeyPageDown;
  const bool unused = XiResHierControlImp::OnChar(target, event);
  focusTracking_ = true;
  focus = TreeNodeOf(GetCurrentNode());
  if (unused && focus && focus->IsExpanded() && event.code > 32 && event.code < 127)
    return focus->FindByMnemonic(static_cast<char>(event.code)) == nullptr;
  return unused;
}

void XiBrTreeImp::EnsureVisible(const XiHierNode& node) {
  if (focusTracking_)
    XiResHierControlImp::EnsureVisible(node);
}

void XiBrTreeImp::ActivateElement(XiHierNodeImp& node, XiNodeElementImp& element) {
  XiBrTreeAbstractNodeImp* acting = TreeNodeOf(XiHierNode(&node));
  if (!acting) {
    XiResHierControlImp::ActivateElement(node, element);
    return;
  }
  // The element's actions may remove the node: it stays until they are done.
  const XiBrTreeNode keep(acting);
  PushActingNode(keep);
  acting->BindDataContext(true);
  XiResHierControlImp::ActivateElement(node, element);
  PopActingNode();
}

// ---- popup menus

bool XiBrTreeImp::ShowPopupAt(const XiPoint& point, XiBrTreeAbstractNodeImp* pressed) {
  if (pressed)
    pressed->PublishRow(true);
  XiBrTreeAbstractNodeImp* focus = TreeNodeOf(GetCurrentNode());
  if (focus) {
    // No deferred work to run first: a published row refreshes the interface at once, and the
    // menu applies its rules as it opens.
    focus->PublishRow(true);
    if (focus->ShowPopupMenuAt(point))
      return true;
  }
  XiBrInterfaceImp* itf = GetBrInterface();
  if (!itf)
    return false;
  const XiString& name = !popupMenuName_.IsEmpty() ? popupMenuName_ : itf->GetPopupMenuName();
  if (name.IsEmpty())
    return false;
  shownPopupMenu_ = name;
  return itf->ShowPopupMenu(name, point, GetId());
}

bool XiBrTreeImp::ShowPopupMenu() {
  if (XiBrTreeAbstractNodeImp* focus = TreeNodeOf(GetCurrentNode()); focus && focus->ShowPopupMenu())
    return false;
  XiBrInterfaceImp* itf = GetBrInterface();
  if (popupMenuName_.IsEmpty() || !itf)
    return false;
  const XiRect rect = GetRect();
  shownPopupMenu_ = popupMenuName_;
  (void)itf->ShowPopupMenu(popupMenuName_, XiPoint(XinPoint{rect.top + kMenuOffset, rect.left + kMenuOffset}), GetId());
  return true;
}

bool XiBrTreeAbstractNodeImp::ShowPopupMenu() {
  const XiRect line = GetLineRect();
  XiBrTreeImp* tree = GetTree();
  if (!tree)
    return false;
  const XiRect rect = tree->GetRect();
  return ShowPopupMenuAt(XiPoint(XinPoint{line.top + rect.top + 5, line.left + rect.left + 5}));
}

bool XiBrTreeAbstractNodeImp::ShowPopupMenuAt(const XiPoint& point) {
  XiBrTreeImp* tree = GetTree();
  XiBrInterfaceImp* itf = tree ? tree->GetBrInterface() : nullptr;
  if (popupMenu_.IsEmpty() || !itf)
    return false;
  tree->NotePopupMenu(popupMenu_);
  (void)itf->ShowPopupMenu(popupMenu_, point, tree->GetId());
  return true;
}

// ---- selection

bool XiBrTreeImp::CanSelectTogether(XiHierNodeImp* one, XiHierNodeImp* other) {
  XiBrTreeAbstractNodeImp* first = TreeNodeOf(XiHierNode(one));
  XiBrTreeAbstractNodeImp* second = TreeNodeOf(XiHierNode(other));
  return first && second && AreSelectionCompatible(*first, *second);
}

bool XiBrTreeImp::CanSelectNode(XiHierNodeImp* node) {
  const XiBrTreeNode selected = FirstSelected();
  XiBrTreeAbstractNodeImp* candidate = TreeNodeOf(XiHierNode(node));
  if (selectingByPath_ || !selected || !candidate || selected.Get() == candidate)
    return true;
  if (multiSelect_)
    return AreSelectionCompatible(*candidate, *selected);
  selected->SetSelected(false, true, true);
  return true;
}

void XiBrTreeImp::SelectionChanged() {
  std::vector<XiBrTreeNode> selected;
  Root().CollectSelected(selected);
  for (const XiBrTreeNode& node : selected)
    if (!node->IsMarked())
      node->OnSelected();
  for (const XiBrTreeNode& node : markedNodes_)
    node->SetMarked(false);
  markedNodes_.clear();
  for (const XiBrTreeNode& node : selected) {
    node->SetMarked(true);
    markedNodes_.push_back(node);
  }
  // The current row node's row becomes its view's current row: the window's other controls show it.
  if (XiBrTreeAbstractNodeImp* current = TreeNodeOf(GetCurrentNode()))
    current->PublishRow(true);
  XiResHierControlImp::SelectionChanged();
}

// ---- drag and drop

void XiBrTreeImp::StartDrag(const XiMouseEvent&) {
  std::vector<XiBrTreeNode> selected;
  Root().CollectSelected(selected);
  if (selected.empty() || !selected.front()->GetView())
    return;
  dragIdle_ = false;
  XinWindowMouseRelease();
  const XiDbRowGroup group = selected.front()->GetView()->GetRowGroup();
  XiDbTableImp* table = group ? group->GetMainTable() : nullptr;
  if (!table || !selected.front()->IsDragEnabled())
    return;
  XiBrDragRowSet rows{XiDbTable(table)};
  for (const XiBrTreeNode& node : selected) {
    auto* row = node->IsKindOf(XiBrTreeDatabaseNodeImp::StaticClassId())
                    ? static_cast<XiBrTreeDatabaseNodeImp*>(node.Get())
                    : nullptr;
    if (row && row->GetRow() && row->GetRow()->GetMainRow())
      rows.AddRow(*row->GetRow()->GetMainRow());
  }
  BeginDropFeedback();
  dropTarget_.Clear();
  (void)rows.StartDrag();
}

void XiBrTreeImp::BeginDropFeedback() {
  if (dropFeedbackShown_)
    return;
  // Deselecting redraws the lines at once; a repaint of the whole control queued here would come
  // after the first drop marker and wipe it, and erasing it would then draw it.
  ClearSelection();
  dropFeedbackShown_ = true;
}

void XiBrTreeImp::ForgetDropTarget() {
  if (dropTarget_)
    dropTarget_->EraseDropMarker();
  dropTarget_.Clear();
}

void XiBrTreeImp::EndDropFeedback() {
  ForgetDropTarget();
  if (!dropFeedbackShown_)
    return;
  ClearSelection();
  for (const XiBrTreeNode& node : markedNodes_)
    node->SetSelected(true, false, false);
  dropFeedbackShown_ = false;
  dragIdle_ = true;
  Invalidate(false);
}

bool XiBrTreeImp::OnDragOver(XiDragEvent& event) {
  if (!GetRect().ContainsPoint(event.point))
    return false;
  BeginDropFeedback();
  const XiRect pane = GetPaneRect();
  if ((event.point.v < pane.top + kScrollBand && GetScrollPos() > 0) ||
      (event.point.v > pane.bottom - kScrollBand && GetScrollPos() + pane.Height() < GetContentHeight())) {
    ForgetDropTarget();
    AutoScroll(event.point.v);
  }
  XiBrTreeAbstractNodeImp* node = TreeNodeOf(Root().FindNodeAtY(event.point.v, true));
  if (node) {
    if (!node->DragOver(event)) {
      ForgetDropTarget();
      return true;
    }
    if (dropTarget_.Get() != node)
      ForgetDropTarget();
    node->DrawDropMarker(node->DropsBetweenLines());
    dropTarget_ = XiBrTreeNode(node);
    return true;
  }
  ForgetDropTarget();
  XiBrContextImp* context = GetEvaluationContext();
  event.answer = dropInfo_ && context && dropInfo_->DragOver(event, *context, true) ? 1 : 0;
  return true;
}

void XiBrTreeImp::OnDragLeave() {
  EndDropFeedback();
  XiResHierControlImp::OnDragLeave();
}

bool XiBrTreeImp::OnDrop(XiDragEvent& event) {
  if (dropTarget_) {
    (void)dropTarget_->Drop(event);
  } else if (XiBrContextImp* context = GetEvaluationContext();
             dropInfo_ && context && GetRect().ContainsPoint(event.point)) {
    dropInfo_->Drop(event, *context, true);
  }
  if (XiBrTreeAbstractNodeImp* focus = TreeNodeOf(GetCurrentNode()))
    focus->PublishRow(true);
  EndDropFeedback();
  return true;
}

bool XiBrTreeAbstractNodeImp::IsDragEnabled() {
  if (!dropInfo_)
    return false;
  const XiExpr condition = dropInfo_->GetDragCondition();
  XiExprContextImp* context = GetEvaluationContext();
  if (!condition || !context)
    return false;
  const XiValue value = condition->Evaluate(*context);
  return value && !value->IsNull() && value.AsBool();
}

bool XiBrTreeAbstractNodeImp::DragOver(XiDragEvent& event) {
  XiBrTreeImp* tree = GetTree();
  if (tree) {
    const XiRect& line = GetLineRect();
    dropSide_ = tree->WindowToContent(event.point).v > (line.top + line.bottom) / 2 ? 1 : 0;
  }
  XiBrContextImp* context = tree ? tree->GetEvaluationContext() : nullptr;
  if (!dropInfo_ || !context)
    return false;
  PublishRow(true);
  (void)GetEvaluationContext(); // the row's values into the rows the drop's expressions read
  const bool allowed = IsEnabled() && dropInfo_->DragOver(event, *context, dropSide_ == 0);
  event.answer = allowed ? 1 : 0;
  return allowed;
}

bool XiBrTreeAbstractNodeImp::Drop(XiDragEvent& event) {
  XiBrTreeImp* tree = GetTree();
  XiBrContextImp* context = tree ? tree->GetEvaluationContext() : nullptr;
  if (dropInfo_ && context) {
    PublishRow(true);
    (void)GetEvaluationContext();
    dropInfo_->Drop(event, *context, dropSide_ == 0);
  }
  XinWindowMouseRelease();
  return true;
}
