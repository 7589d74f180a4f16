// What the run-time tree draws over the hierarchy control's lines: the
// connector lines that join each node to its parent and its later siblings,
// and the drop marker of a drag over a node. Each node draws only the part of
// the connectors that lies in its own line, so that a line drawn again on its
// own (a focus or selection change) shows them whole. The drop marker is an
// inverted line: drawing it a second time takes it away.
#include "client/browser/trees/XiBrTree.h"
#include "framework/control/XiDrawContext.h"
#include "framework/lists/XiHierDraw.h"

#include <algorithm>
#include <vector>

namespace {

//! The column of a node's expand box, from the left edge of its line.
constexpr int32_t kBoxColumn = XiHierNodeImp::kElementStart + 6;
//! Where the stub to a node ends, from the left edge of its line: the left edge of its expand box.
constexpr int32_t kStubEnd = XiHierNodeImp::kElementStart + 2;
//! The box reaches this far below the middle of its line.
constexpr int32_t kBoxBelow = 5;

//! The panes a line can show in: the main pane and, when split, the lower one.
std::vector<int32_t> Panes(const XiHierControlImp& control) {
  if (control.GetSplitPosition() == 0)
    return {XiHierControlImp::kMainPane};
  return {XiHierControlImp::kMainPane, XiHierControlImp::kLowerPane};
}

void Line(XiDrawContext& context, int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  XiPoint from, to;
  from.Init(h1, v1);
  to.Init(h2, v2);
  context.DrawLine(from, to, 0);
}

//! Whether a sibling after the node is shown: the connector goes on down past the node's line.
bool HasLaterSibling(const XiHierNodeImp& node) {
  const XiHierNodeImp* parent = node.ParentPointer();
  if (!parent)
    return false;
  const std::vector<XiHierNode>& siblings = parent->Children();
  for (size_t i = static_cast<size_t>(parent->IndexOfChild(&node)) + 1; i < siblings.size(); ++i)
    if (!siblings[i]->IsHidden())
      return true;
  return false;
}

bool HasShownChildren(const XiHierNodeImp& node) {
  for (const XiHierNode& child : node.Children())
    if (!child->IsHidden())
      return true;
  return false;
}

//! Inverts the insertion line at the top (side 0) or the bottom (side 1) of a node line given in
//! content coordinates, from one indent in to the right edge of the lines.
void InvertInsertionLine(XiBrTreeImp& tree, const XiRect& line, int32_t side) {
  const XiHandle<XiWindowImp> window = tree.GetWindow();
  if (!window)
    return;
  const XiRect shown = line.OffsetBack(tree.WindowToContent(XiPoint()));
  const XiRect pane = tree.GetPaneRect();
  XiDrawContext context(window);
  context.SetClipRect(pane);
  context.SetDrawMode(1);
  XiHierSetPen(context, XiColor(XiColor::kDefault), 1);
  const int32_t v = side == 0 ? shown.top : shown.bottom - 1;
  Line(context, shown.left + XiHierNodeImp::kIndent, v, pane.right, v);
  context.SetDrawMode(0);
  context.SetClipRect(XiRect());
}

} // namespace

// ---- connector lines

void XiBrTreeAbstractNodeImp::DrawLine(XiHierControlImp& control) {
  XiHierNodeImp::DrawLine(control);
  DrawConnectors();
}

void XiBrTreeAbstractNodeImp::DrawCurrentBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect) {
  XiBrTreeImp* tree = GetTree();
  const XiColor back = tree ? tree->GetBackColor() : XiColor(XiColor::kWhite);
  DrawBackground(window, rect);
  XiDrawContext context(window);
  XiHierFillRect(context, XiRect(rect.top + 1, rect.left, rect.bottom - 1, rect.right), back, XiColor(0x808080));
}

bool XiBrTreeAbstractNodeImp::DrawSubtree(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info) {
  const bool drawn = XiHierNodeImp::DrawSubtree(window, info);
  XiBrTreeImp* tree = GetTree();
  if (!IsRoot() || !tree)
    return drawn;
  // The lines below the last pane show nowhere: the walk stops at the first of them.
  int32_t below = 0;
  {
    XiHierPaneKeeper keep(*tree);
    for (const int32_t pane : Panes(*tree)) {
      tree->SetCurrentPane(pane);
      below = std::max(below, tree->GetScrollPos() + tree->GetPaneRect().Height());
    }
  }
  (void)DrawShownConnectors(below);
  return drawn;
}

bool XiBrTreeAbstractNodeImp::DrawShownConnectors(int32_t below) {
  if (IsHidden())
    return true;
  if (!IsRoot()) {
    if (GetLineRect().top >= below)
      return false;
    DrawConnectors();
    if (!IsExpanded())
      return true;
  }
  for (const XiHierNode& child : Children())
    if (!static_cast<XiBrTreeAbstractNodeImp&>(*child).DrawShownConnectors(below))
      return false;
  return true;
}

XiColor XiBrTreeAbstractNodeImp::ConnectorColor(const XiBrTreeImp& tree) const {
  if (tree.CurrentNodePointer() == this)
    return tree.GetCurrentExpandBoxColor();
  return IsEnabled() ? tree.GetExpandBoxColor() : tree.GetDisabledExpandBoxColor();
}

void XiBrTreeAbstractNodeImp::DrawConnectors() {
  XiBrTreeImp* tree = GetTree();
  const XiHandle<XiWindowImp> window = tree ? tree->GetWindow() : XiHandle<XiWindowImp>();
  if (!window || IsRoot() || IsHidden())
    return;
  XiHierPaneKeeper keep(*tree);
  for (const int32_t pane : Panes(*tree)) {
    tree->SetCurrentPane(pane);
    const XiRect line = GetLineRect().OffsetBack(tree->WindowToContent(XiPoint()));
    const XiRect area = tree->GetPaneRect();
    if (line.bottom <= area.top || line.top >= area.bottom)
      continue;
    XiDrawContext context(window);
    context.SetClipRect(area);
    XiHierSetPen(context, ConnectorColor(*tree), 1);
    DrawConnectorsIn(context, line);
    context.SetClipRect(XiRect());
  }
}

void XiBrTreeAbstractNodeImp::DrawConnectorsIn(XiDrawContext& context, const XiRect& line) const {
  const int32_t column = line.left + kBoxColumn;
  const int32_t middle = (line.top + line.bottom) / 2;
  if (IsExpanded() && HasShownChildren(*this))
    Line(context, column, middle + kBoxBelow, column, line.bottom);
  const XiHierNodeImp* parent = ParentPointer();
  if (!parent || parent->IsRoot())
    return; // the top level hangs from nothing
  const int32_t parentColumn = column - kIndent;
  Line(context, parentColumn, line.top, parentColumn, HasLaterSibling(*this) ? line.bottom : middle);
  Line(context, parentColumn, middle, line.left + kStubEnd, middle);
  // The connectors of ancestors with later siblings pass through this line.
  int32_t through = parentColumn - kIndent;
  for (const XiHierNodeImp* up = parent; up->ParentPointer() && !up->ParentPointer()->IsRoot();
       up = up->ParentPointer(), through -= kIndent)
    if (HasLaterSibling(*up))
      Line(context, through, line.top, through, line.bottom);
}

// ---- tool tips of lines cut off

void XiBrTreeAbstractNodeImp::RefitToolTips(bool recursive) {
  XiBrTreeImp* tree = GetTree();
  if (!tree)
    return;
  if (const XiNodeTextElementImp* text = IsRoot() ? nullptr : FindTextElement()) {
    int32_t right = GetLineRect().left - 2;
    for (const XiNodeElement& element : Elements()) {
      right += element->GetWidth() + kElementGap;
      if (element.Get() == text)
        break;
    }
    SetTooltipText(right > tree->GetPaneRect().Width() ? text->GetText() : XiString());
  }
  if (!recursive || !IsExpanded())
    return;
  for (const XiHierNode& child : Children())
    static_cast<XiBrTreeAbstractNodeImp&>(*child).RefitToolTips(true);
}

void XiBrTreeImp::RefitNodeToolTips() {
  if (!nodeToolTips_)
    return;
  RecomputeLayout();
  Root().RefitToolTips(true);
  UpdateLineTooltips();
}

void XiBrTreeImp::SetRect(const XiRect& rect, bool redraw) {
  XiResHierControlImp::SetRect(rect, redraw);
  RefitNodeToolTips();
}

void XiBrTreeImp::OnSize(XiSizeEvent& event) {
  XiResHierControlImp::OnSize(event);
  RefitNodeToolTips();
}

// ---- the drop marker

bool XiBrTreeAbstractNodeImp::DropsBetweenLines() const {
  if (!dropInfo_)
    return false;
  for (int32_t i = 0; i < dropInfo_->GetTargetCount(); ++i)
    if (dropInfo_->TargetAt(i).position.GetExpression())
      return true;
  return false;
}

void XiBrTreeAbstractNodeImp::DrawDropMarker(bool betweenLines) {
  XiBrTreeImp* tree = GetTree();
  if (!tree)
    return;
  if (!betweenLines) {
    // A line left from the other kind of mark would stay on the screen: it goes first.
    if (markerSide_ >= 0)
      InvertInsertionLine(*tree, GetLineRect(), markerSide_);
    markerSide_ = -1;
    if (!IsSelected())
      SetSelected(true, false, true);
    return;
  }
  if (markerSide_ == dropSide_)
    return;
  if (markerSide_ >= 0)
    InvertInsertionLine(*tree, GetLineRect(), markerSide_);
  InvertInsertionLine(*tree, GetLineRect(), dropSide_);
  markerSide_ = dropSide_;
}

void XiBrTreeAbstractNodeImp::EraseDropMarker() {
  if (markerSide_ < 0) {
    SetSelected(false, false, true);
    return;
  }
  if (XiBrTreeImp* tree = GetTree())
    InvertInsertionLine(*tree, GetLineRect(), markerSide_);
  markerSide_ = -1;
}
