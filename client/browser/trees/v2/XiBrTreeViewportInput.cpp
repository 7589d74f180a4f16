// What a pane of the self-drawn tree does with the input the tree hands it:
// the element under the pointer (expand box, text, button) reacts first, else
// the row is selected by the button and the keys held; the keys move the
// focus through the enabled rows of the display list or the view; during a
// drag the row under the pointer shows where a drop would go, and the two
// scroll buttons at the pane's right edge scroll it, the faster the closer the
// pointer comes to the pane's edge.
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeDisplayNode.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiDrawContext.h"

namespace {

constexpr int16_t kLeftButton = 0;
//! The minus character goes to the enclosing row, as left does.
constexpr int32_t kKeyMinus = 45;
//! Home and end as the navigation keys of another keyboard mapping give them.
constexpr int32_t kKeyHomeOther = 309;
constexpr int32_t kKeyEndOther = 310;

} // namespace

XiBrTreeDisplayNode XiBrTreeViewportImp::EnabledRowAt(const XiPoint& point, XiPoint& local,
                                                      XiNodeElementV2& element) const {
  const XiBrTreeDisplayNode row = RowAtPoint(point, local);
  if (!row || row->IsDisabled())
    return XiBrTreeDisplayNode();
  element = row->ElementAt(local);
  return row;
}

bool XiBrTreeViewportImp::MouseDown(const XiMouseEvent& event) {
  if (!rect_.ContainsPoint(event.point))
    return false;
  XiPoint local;
  XiNodeElementV2 element;
  const XiBrTreeDisplayNode row = EnabledRowAt(event.point, local, element);
  if (!row)
    return true;
  if (element && element->MouseDown()) {
    tree_->InvalidateAll();
    return true;
  }
  if (event.button == kLeftButton) {
    // A control-click without shift completes on release: it toggles the row then.
    if (!(event.control && !event.shift))
      tree_->ClickSelect(row, event.shift != 0, event.control != 0, true);
  } else if (!event.shift && !event.control) {
    tree_->ClickSelect(row, false, false, true);
  }
  return true;
}

bool XiBrTreeViewportImp::MouseUp(const XiMouseEvent& event, bool controlAtPress, bool shiftAtPress) {
  if (!rect_.ContainsPoint(event.point))
    return false;
  XiPoint local;
  XiNodeElementV2 element;
  const XiBrTreeDisplayNode row = EnabledRowAt(event.point, local, element);
  if (!row)
    return true;
  if (element && element->MouseUp(row.Get(), local)) {
    tree_->InvalidateAll();
    return true;
  }
  if (event.button == kLeftButton) {
    if (controlAtPress && !shiftAtPress)
      tree_->ClickSelect(row, shiftAtPress, controlAtPress, true);
    return true;
  }
  if (shiftAtPress)
    tree_->ClickSelect(row, false, false, false);
  ShowRowMenu(row, event.point);
  return true;
}

void XiBrTreeViewportImp::ShowRowMenu(const XiBrTreeDisplayNode& row, const XiPoint& point) {
  const XiString name = row->GetNode()->GetPopupMenuName();
  if (name.IsEmpty())
    return;
  // The menu's commands may close the window: the tree and this pane stay until the menu is done.
  const XiBrTreeV2 tree(tree_);
  const XiBrTreeViewport keep(this);
  const XiBrTreeDisplayNode focus = tree->GetFocusRow();
  row->GetViewIndex().MakeCurrent(true);
  if (XiBrInterfaceImp* itf = XiBrInterfaceOf(*tree)) {
    const XiBrInterface held(itf);
    (void)itf->ShowPopupMenu(name, point, tree->GetId()); // shown or not, this click's menu is the row's
  }
  if (focus)
    focus->GetViewIndex().MakeCurrent(true);
  tree->SetRowMenuShown(true);
}

bool XiBrTreeViewportImp::DoubleClick(const XiMouseEvent& event) {
  if (!rect_.ContainsPoint(event.point))
    return false;
  XiPoint local;
  XiNodeElementV2 element;
  const XiBrTreeDisplayNode row = EnabledRowAt(event.point, local, element);
  if (!row)
    return true;
  if (element && element->DoubleClick())
    tree_->InvalidateAll();
  else
    row->RunActivate();
  return true;
}

bool XiBrTreeViewportImp::HoverToolTip(const XiMouseEvent& event) {
  if (!rect_.ContainsPoint(event.point))
    return false;
  XiPoint local;
  const XiBrTreeDisplayNode row = RowAtPoint(event.point, local);
  if (!row)
    return true;
  const XiString text = row->GetNode()->GetToolTipText(*row);
  if (text != tree_->GetToolTip())
    tree_->SetToolTip(text);
  return true;
}

// ---- keys

void XiBrTreeViewportImp::GoTo(const XiBrTreeDisplayNode& row, const XiCharEvent& event) {
  if (!row)
    return;
  tree_->ClickSelect(row, event.shift != 0, event.control != 0, true);
  EnsureVisible(row);
}

bool XiBrTreeViewportImp::KeyDown(const XiCharEvent& event, const XiBrTreeDisplayNode& focusRow) {
  if (!focusRow)
    return true;
  // The key's actions may change the focus: the row stays while it is used.
  const XiBrTreeDisplayNode focus = focusRow;
  const XiBrTreeViewport keep(this);
  const int32_t n = tree_->RowNumberOf(*focus);
  switch (event.code) {
  case XinKeyUp:
    for (int32_t number = n - 1; number >= 0; --number) {
      const XiBrTreeDisplayNode row = tree_->RowAt(number);
      if (row && !row->IsDisabled()) {
        GoTo(row, event);
        break;
      }
    }
    return false;
  case XinKeyDown:
    for (int32_t number = n + 1;; ++number) {
      const XiBrTreeDisplayNode row = tree_->RowAt(number);
      if (!row)
        break;
      if (!row->IsDisabled()) {
        GoTo(row, event);
        break;
      }
    }
    return false;
  case XinKeyRight:
  case XinKeyWordRight:
    if (focus->GetNode()->HasChildrenAt(focus->GetViewIndex().GetPosition())) {
      focus->SetExpanded(true, true);
      GoTo(tree_->RowAt(tree_->RowNumberOf(*focus) + 1), event);
    }
    return false;
  case XinKeyLeft:
  case XinKeyWordLeft:
  case kKeyMinus:
    if (const XiBrTreeDisplayNode parent = focus->GetParentRow()) {
      if (parent->GetRowNumber() == -1)
        (void)tree_->RowNumberOf(*parent); // placed first, so that the pane finds it
      GoTo(parent, event);
    }
    return false;
  case XinKeyPageUp: Scroll(kPageUp); return false;
  case XinKeyPageDown: Scroll(kPageDown); return false;
  case XinKeyHome:
  case kKeyHomeOther:
    first_ = 0;
    FillForward();
    InvalidatePane();
    UpdateScrollBar();
    return false;
  case XinKeyEnd:
  case kKeyEndOther:
    if (tree_->GetRowCount() > 1) {
      last_ = tree_->GetRowCount() - 1;
      FillBackward();
      bottomReached_ = 1;
      InvalidatePane();
      UpdateScrollBar();
    }
    return false;
  default: return focus->KeyDown(event);
  }
}

// ---- drag and drop

int32_t XiBrTreeViewportImp::DropMarkAt(const XiBrTreeDisplayNodeImp& row, const XiPoint& local, bool between) {
  if (!between)
    return XiBrTreeDisplayNodeImp::kDropOnto;
  return local.v < row.GetHeight() / 2 ? XiBrTreeDisplayNodeImp::kDropAbove : XiBrTreeDisplayNodeImp::kDropBelow;
}

bool XiBrTreeViewportImp::DragOver(XiDragEvent& event) {
  const XiPoint& point = event.point;
  const bool overUp = first_ >= 1 && UpButtonRect().ContainsPoint(point);
  const bool overDown = !bottomReached_ && DownButtonRect().ContainsPoint(point);
  const bool inside = rect_.ContainsPoint(point);
  XiPoint local;
  const XiBrTreeDisplayNode hit = inside ? RowAtPoint(point, local) : XiBrTreeDisplayNode();
  if (overUp || overDown) {
    event.answer = 1;
    dropMark_ = XiBrTreeDisplayNodeImp::kNoDrop;
    dropRow_.Clear();
  } else {
    const bool accepted = hit && !hit->IsDisabled() && hit->GetNode()->QueryDrop(event, *hit);
    const bool rowChanged = (accepted ? hit.Get() : nullptr) != dropRow_.Get();
    dropRow_ = accepted ? hit : XiBrTreeDisplayNode();
    if (event.answer2) {
      // The accepting target asks for drops between rows.
      const int32_t mark = dropRow_ ? DropMarkAt(*hit, local, true) : XiBrTreeDisplayNodeImp::kNoDrop;
      if (mark != dropMark_ || rowChanged) {
        dropMark_ = mark;
        tree_->InvalidateAll();
      }
    } else if (rowChanged) {
      dropMark_ = dropRow_ ? XiBrTreeDisplayNodeImp::kDropOnto : XiBrTreeDisplayNodeImp::kNoDrop;
      tree_->InvalidateAll();
    }
  }
  const int32_t oldUp = upButton_;
  const int32_t oldDown = downButton_;
  if (!inside) {
    upButton_ = kButtonHidden;
    downButton_ = kButtonHidden;
  } else {
    if (overUp) {
      if (++autoScrollTicks_ >= (point.v - rect_.top) / 2) {
        Scroll(kLineUp);
        autoScrollTicks_ = 0;
      }
      upButton_ = kButtonActive;
    } else {
      upButton_ = first_ >= 1 ? kButtonShown : kButtonHidden;
    }
    if (overDown) {
      if (++autoScrollTicks_ >= (rect_.bottom - point.v) / 2) {
        Scroll(kLineDown);
        autoScrollTicks_ = 0;
      }
      downButton_ = kButtonActive;
    } else {
      downButton_ = !bottomReached_ ? kButtonShown : kButtonHidden;
    }
  }
  if (upButton_ != oldUp || downButton_ != oldDown)
    tree_->InvalidateAll();
  return hit || overUp || overDown;
}

bool XiBrTreeViewportImp::Drop(XiDragEvent& event) {
  const XiBrTreeViewport keep(this);
  upButton_ = kButtonHidden;
  downButton_ = kButtonHidden;
  bool taken = false;
  XiPoint local;
  if (const XiBrTreeDisplayNode row = rect_.ContainsPoint(event.point) ? RowAtPoint(event.point, local)
                                                                      : XiBrTreeDisplayNode()) {
    // The drop event carries no drop effect before a target answers: the last drag-over's mark tells.
    const bool between = event.answer2 != 0 || dropMark_ == XiBrTreeDisplayNodeImp::kDropAbove ||
                         dropMark_ == XiBrTreeDisplayNodeImp::kDropBelow;
    const int32_t mark = DropMarkAt(*row, local, between);
    // The drop's expressions read the row's records, whatever row was drawn or asked last.
    row->PositionNode();
    row->GetNode()->Drop(event, mark);
    taken = true;
  }
  dropRow_.Clear();
  dropMark_ = XiBrTreeDisplayNodeImp::kNoDrop;
  autoScrollTicks_ = 0;
  DrawNow();
  return taken;
}

void XiBrTreeViewportImp::DragLeave() {
  dropRow_.Clear();
  upButton_ = kButtonHidden;
  downButton_ = kButtonHidden;
  dropMark_ = XiBrTreeDisplayNodeImp::kNoDrop;
  autoScrollTicks_ = 0;
  DrawNow();
}

void XiBrTreeViewportImp::DrawNow() {
  const XiHandle<XiInterfaceImp> itf = tree_->GetInterface();
  if (!itf || !tree_->IsOpened() || !visible_ || !tree_->GetNativeWindow())
    return;
  // Rows waiting for a partial paint would narrow this paint to them: the whole pane is drawn.
  tree_->InvalidateAll();
  XiDrawContext dc(itf->GetOwnerWindow());
  Draw(dc, rect_);
}
