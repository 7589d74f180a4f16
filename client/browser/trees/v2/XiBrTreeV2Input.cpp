// The self-drawn tree sorts out the window's raw mouse and drag events and
// the keys of the focus itself: the splitter first, then the element that
// holds the mouse, then the row under the pointer and the panes, which do the
// row work. A press remembers its row (kept cached while pressed), its point
// and its keys; a move of more than 5 pixels from it starts dragging the
// selected rows, a release completes the click and opens the popup menus.
// Every handler keeps the tree alive while it runs: row actions and menu
// commands may close the window.
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"
#include "database/views/XiDbView.h"
#include "host/native/XinFocus.h"

namespace {

//! A drag starts once the pointer is more than 5 pixels from the press (squared distance over 25).
constexpr int32_t kDragDistanceSquared = 25;
//! The focus reason of a click.
constexpr int32_t kFocusByMouse = 3;
constexpr int16_t kLeftButton = 0;
constexpr int16_t kRightButton = 1;
constexpr XinPoint kNoPoint{-1, -1};

bool IsNoPoint(const XiPoint& point) { return point.v == kNoPoint.v && point.h == kNoPoint.h; }

} // namespace

XiRect XiBrTreeV2Imp::InnerRect() { return GetRect().Inflated(-1); }

XiBrTreeDisplayNode XiBrTreeV2Imp::RowUnder(const XiPoint& point, XiPoint& local) const {
  // The last row of a pane may reach below it: only the pane that holds the point is asked.
  for (const XiBrTreeViewport& pane : {mainPane_, IsSplit() ? secondPane_ : XiBrTreeViewport()})
    if (pane && pane->GetRect().ContainsPoint(point))
      if (XiBrTreeDisplayNode row = pane->RowAtPoint(point, local))
        return row;
  return XiBrTreeDisplayNode();
}

template <typename Handle>
XiBrTreeViewportImp* XiBrTreeV2Imp::ToPanes(Handle handle) {
  if (mainPane_ && handle(*mainPane_))
    return mainPane_.Get();
  if (IsSplit() && handle(*secondPane_))
    return secondPane_.Get();
  return nullptr;
}

void XiBrTreeV2Imp::ReleasePressedRow() {
  if (pressedRow_)
    pressedRow_->Keep(-1);
  pressedRow_.Clear();
}

// ---- the mouse

bool XiBrTreeV2Imp::OnMouseDown(XiMouseEvent& event) {
  if (!IsShown())
    return false;
  const XiBrTreeV2 keep(this);
  if (SplitterPress(event))
    return true;
  if (!InnerRect().ContainsPoint(event.point) || !SetFocus(kFocusByMouse))
    return false;
  shiftDown_ = event.shift != 0;
  controlDown_ = event.control != 0;
  pressPoint_ = event.point;
  ReleasePressedRow();
  XiPoint local;
  pressedRow_ = RowUnder(event.point, local);
  if (pressedRow_)
    pressedRow_->Keep(1);
  // A right press with a key held changes neither the selection nor the active pane.
  if (event.button != kLeftButton && (event.shift || event.control))
    return true;
  XiBrTreeViewportImp* pane = ToPanes([&](XiBrTreeViewportImp& each) { return each.MouseDown(event); });
  // A right press that no pane takes (the corner between the scroll bars) stays the tree's all the same:
  // its release shows the tree's popup menu, and the window would open its own menu over it on the press.
  if (!pane)
    return event.button == kRightButton;
  activePane_ = XiBrTreeViewport(pane);
  return true;
}

bool XiBrTreeV2Imp::OnMouseMove(XiMouseEvent& event) {
  const XiBrTreeV2 keep(this);
  if (capturedElement_) {
    XiNodeElementV2 under = mainPane_ ? mainPane_->ElementAtPoint(event.point) : XiNodeElementV2();
    if (!under && IsSplit())
      under = secondPane_->ElementAtPoint(event.point);
    if (capturedElement_->SetPressed(under.Get() == capturedElement_.Get())) {
      InvalidateAll();
      return true;
    }
  }
  if (!IsShown())
    return false;
  if (!splitDragging_ && !InnerRect().ContainsPoint(event.point)) {
    (void)SplitterMove(event); // the split cursor goes once the pointer has left
    return false;
  }
  if (pressedRow_ && !IsNoPoint(pressPoint_)) {
    const int32_t dh = event.point.h - pressPoint_.h;
    const int32_t dv = event.point.v - pressPoint_.v;
    if (dh * dh + dv * dv > kDragDistanceSquared && pressedRow_->CanDrag()) {
      const XiBrTreeDisplayNode row = pressedRow_;
      if (!row->IsSelected()) {
        row->SetSelected(true);
        row->RunSelect();
        Draw(GetRect());
      }
      StartDrag();
    }
    return true;
  }
  if (SplitterMove(event))
    return true;
  (void)ToPanes([&](XiBrTreeViewportImp& pane) { return pane.HoverToolTip(event); });
  return true;
}

bool XiBrTreeV2Imp::OnMouseUp(XiMouseEvent& event) {
  const XiBrTreeV2 keep(this);
  rowMenuShown_ = false;
  pressPoint_ = kNoPoint;
  ReleasePressedRow();
  if (capturedElement_) {
    XiPoint local;
    const XiBrTreeDisplayNode row = RowUnder(event.point, local);
    const XiBrTreeDisplayNode enabled = row && !row->IsDisabled() ? row : XiBrTreeDisplayNode();
    const XiNodeElementV2 captured = capturedElement_;
    capturedElement_.Clear();
    if (captured->MouseUp(enabled.Get(), local)) {
      InvalidateAll();
      return true;
    }
  }
  if (SplitterRelease(event))
    return true;
  if (!IsShown() || !InnerRect().ContainsPoint(event.point))
    return false;
  const bool handled =
      ToPanes([&](XiBrTreeViewportImp& pane) { return pane.MouseUp(event, controlDown_, shiftDown_); }) != nullptr;
  if (!rowMenuShown_ && !popupMenuName_.IsEmpty() && event.button == kRightButton)
    if (XiBrInterfaceImp* itf = XiBrInterfaceOf(*this)) {
      const XiBrInterface held(itf);
      (void)itf->ShowPopupMenu(popupMenuName_, event.point, GetId()); // the click is handled either way
    }
  return handled;
}

bool XiBrTreeV2Imp::OnMouseDouble(XiMouseEvent& event) {
  if (event.button != kLeftButton || !IsShown() || !InnerRect().ContainsPoint(event.point))
    return false;
  const XiBrTreeV2 keep(this);
  if (!SetFocus(kFocusByMouse))
    return false;
  return ToPanes([&](XiBrTreeViewportImp& pane) { return pane.DoubleClick(event); }) != nullptr;
}

// ---- keys

bool XiBrTreeV2Imp::OnChar(const XiControl&, XiCharEvent& event) {
  if (event.code == XinKeyTab || event.code == XinKeyBackTab || !focusRow_ || !activePane_)
    return true;
  const XiBrTreeV2 keep(this);
  const XiBrTreeViewport pane = activePane_;
  return pane->KeyDown(event, focusRow_);
}

// ---- drag and drop

bool XiBrTreeV2Imp::OnDragOver(XiDragEvent& event) {
  if (!IsShown())
    return false;
  const XiBrTreeV2 keep(this);
  if (ToPanes([&](XiBrTreeViewportImp& pane) { return pane.DragOver(event); }))
    return false;
  if (!dropInfo_ || !GetRect().ContainsPoint(event.point))
    return false;
  if (XiExprContextImp* context = GetEvaluationContext())
    event.answer = dropInfo_->DragOver(event, *context) ? 1 : 0;
  return false;
}

bool XiBrTreeV2Imp::OnDrop(XiDragEvent& event) {
  if (!IsShown())
    return false;
  const XiBrTreeV2 keep(this);
  if (ToPanes([&](XiBrTreeViewportImp& pane) { return pane.Drop(event); }))
    return true;
  XiExprContextImp* context = GetEvaluationContext();
  if (!dropInfo_ || !context || !GetRect().ContainsPoint(event.point))
    return false;
  dropInfo_->Drop(event, *context);
  return true;
}

void XiBrTreeV2Imp::OnDragLeave() {
  if (!IsShown())
    return;
  if (mainPane_)
    mainPane_->DragLeave();
  if (IsSplit())
    secondPane_->DragLeave();
}

void XiBrTreeV2Imp::StartDrag() {
  std::vector<XiBrTreeDisplayNode> rows;
  CollectSelectedRows(rows);
  if (rows.empty())
    return;
  XiDbViewImp* view = rows.front()->GetNode()->GetView();
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  XiDbTableImp* table = group ? group->GetMainTable() : nullptr;
  if (!table)
    return;
  XiBrDragRowSet set{XiDbTable(table)};
  for (const XiBrTreeDisplayNode& row : rows) {
    const XiDbRowGroup& records = row->GetRows();
    if (row->CanDrag() && records && records->GetMainRow())
      set.AddRow(*records->GetMainRow());
  }
  if (set.GetRowCount() == 0)
    return;
  shiftDown_ = false;
  controlDown_ = false;
  pressPoint_ = kNoPoint;
  capturedElement_.Clear();
  ReleasePressedRow();
  // The native drag follows the pointer itself: the press's trap of the mouse goes first.
  XinWindowMouseRelease();
  (void)set.StartDrag(); // a drag that ends without a drop leaves the tree as it is
}

// ---- popup menus

bool XiBrTreeV2Imp::ShowPopupMenu() {
  const XiBrTreeV2 keep(this);
  XiBrInterfaceImp* itf = XiBrInterfaceOf(*this);
  const XiRect rect = GetRect();
  const XiPoint corner(XinPoint{rect.top, rect.left});
  if (focusRow_) {
    const XiBrTreeDisplayNode focus = focusRow_;
    if (mainPane_)
      mainPane_->EnsureVisible(focus);
    const XiString name = focus->GetNode()->GetPopupMenuName();
    if (!name.IsEmpty() && itf) {
      const XiBrInterface held(itf);
      focus->GetViewIndex().MakeCurrent(true);
      (void)itf->ShowPopupMenu(name, corner, GetId()); // the row's menu is not the tree's own
    }
    return false;
  }
  if (popupMenuName_.IsEmpty() || !itf)
    return false;
  const XiBrInterface held(itf);
  (void)itf->ShowPopupMenu(popupMenuName_, corner, GetId()); // asked for, the tree's menu counts as shown
  return true;
}
