/*
 * Builds, measures, draws and hit-tests one row of the tree and applies the state changes a user
 * makes to it. The constructor turns the node's definition into a list of elements, and the rest
 * works on that list: the expand box holds the expansion state, while the text element mirrors
 * selection and greying. Values come from node_, which evaluates its expressions for the row it is
 * positioned on. State changes go through the setters, which keep keepCount_ in step and tell the
 * tree.
 */
#include "client/browser/trees/v2/XiBrTreeDisplayNode.h"

#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2Drawing.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "xi/XiPrefs.h"

XI_DEFINE_IDENTITY(XiBrTreeDisplayNodeImp)

namespace {

constexpr int32_t kRowPadding = 4;
constexpr uint32_t kFocusGrey = 0x808080u;
constexpr int32_t kScrollBarWidthPref = 17;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeySpace = 32;

using brtreev2::UsePen;
using brtreev2::UseBrush;

XiPoint At(int32_t h, int32_t v) {
  XiPoint point;
  point.Init(h, v);
  return point;
}

} // namespace

XiBrTreeDisplayNodeImp::XiBrTreeDisplayNodeImp(XiBrTreeViewIndexImp& index)
    : node_(index.GetNode()), viewIndex_(index.Clone(true, true)) {
  XiBrTreeScriptNodeV2Imp& node = *node_;
  auto* box = new XiNodeExpandBoxElementV2Imp(this);
  elements_.emplace_back(box);
  box->SetExpanded(node.IsExpandedAt(*viewIndex_, false));
  box->SetHasChildren(node.HasChildrenAt(viewIndex_->GetPosition()));
  for (int32_t at = 0;; ++at) {
    const XiBitmap& bitmap = node.GetBitmap(at);
    // Slot 0 gets an element even without a bitmap when the node has condition bitmaps, so that
    // UpdateRow finds a bitmap element to fill once a condition turns true. Otherwise the first
    // empty bitmap ends the list.
    if (!bitmap && !(at == 0 && node.HasConditionBitmaps()))
      break;
    elements_.emplace_back(new XiNodeBitmapElementV2Imp(this, bitmap));
    if (!bitmap)
      break;
  }
  elements_.emplace_back(new XiNodeTextElementV2Imp(this, node));
  if (node.HasButton())
    elements_.emplace_back(new XiNodeButtonElementV2Imp(this, node));
  XiDrawContext dc(node.GetWindow());
  for (const XiNodeElementV2& element : elements_)
    element->Measure(dc);
  SetDisabled(node.IsDisabledAt(*viewIndex_), false);
}

XiBrTreeDisplayNodeImp::~XiBrTreeDisplayNodeImp() { elements_.clear(); }

const XiDbRowGroup& XiBrTreeDisplayNodeImp::GetRows() const { return viewIndex_->GetRows(); }

int32_t XiBrTreeDisplayNodeImp::GetWidth() const {
  int32_t width = 0;
  for (const XiNodeElementV2& element : elements_)
    width += element->GetWidth();
  return width;
}

int32_t XiBrTreeDisplayNodeImp::GetHeight() const {
  int32_t height = 0;
  for (const XiNodeElementV2& element : elements_)
    height = std::max(height, element->GetHeight());
  return height + kRowPadding;
}

// The first match in element order wins, so GetBitmapElement gives the leading bitmap, the one
// that conditions change. The class check here is what makes the static_casts in the getters below
// valid.
XiNodeElementV2Imp* XiBrTreeDisplayNodeImp::FindElement(XiClassId classId) const {
  for (const XiNodeElementV2& element : elements_)
    if (element->IsKindOf(classId))
      return element.Get();
  return nullptr;
}

XiNodeTextElementV2Imp* XiBrTreeDisplayNodeImp::GetTextElement() const {
  return static_cast<XiNodeTextElementV2Imp*>(FindElement(XiNodeTextElementV2Imp::StaticClassId()));
}

XiNodeExpandBoxElementV2Imp* XiBrTreeDisplayNodeImp::GetExpandBox() const {
  return static_cast<XiNodeExpandBoxElementV2Imp*>(FindElement(XiNodeExpandBoxElementV2Imp::StaticClassId()));
}

XiNodeBitmapElementV2Imp* XiBrTreeDisplayNodeImp::GetBitmapElement() const {
  return static_cast<XiNodeBitmapElementV2Imp*>(FindElement(XiNodeBitmapElementV2Imp::StaticClassId()));
}

bool XiBrTreeDisplayNodeImp::IsExpanded() const {
  const XiNodeExpandBoxElementV2Imp* box = GetExpandBox();
  return box && box->IsExpanded();
}

bool XiBrTreeDisplayNodeImp::HasNextRow() { return node_->HasNextRow(*viewIndex_); }

int32_t XiBrTreeDisplayNodeImp::Indent() const { return kIndent * node_->GetLevel(); }

// ---- geometry and drawing

XiNodeElementV2 XiBrTreeDisplayNodeImp::ElementAt(const XiPoint& point) const {
  const int32_t x = point.h - Indent();
  const int32_t innerHeight = GetHeight() - kRowPadding;
  int32_t start = 0;
  // Walks the same positions as Draw, each element starting kGap pixels after the last one ends.
  // With widths 20 and 16 the box answers for x 0 to 15 and the next element for 22 to 37; the
  // pixels between hit nothing.
  for (size_t at = 0; at < elements_.size(); ++at) {
    const XiNodeElementV2& element = elements_[at];
    const int32_t width = element->GetWidth();
    int32_t end = start + width - 1;
    if (at == 0)
      end -= 4; // the stub line runs through the box's right four pixels
    if (start <= x && x <= end) {
      const int32_t top = (innerHeight - element->GetHeight()) / 2;
      if (point.v >= top && point.v <= top + element->GetHeight() - 1)
        return element;
      return XiNodeElementV2();
    }
    start = (start + width - 1) + 3;
  }
  return XiNodeElementV2();
}

void XiBrTreeDisplayNodeImp::Draw(XiDrawContext& dc, const XiPoint& origin, int32_t dropMark) {
  const int32_t innerHeight = GetHeight() - kRowPadding;
  const int32_t x0 = origin.h + Indent();
  int32_t x = x0;
  for (const XiNodeElementV2& element : elements_) {
    element->Draw(dc, At(x, origin.v + (innerHeight - element->GetHeight()) / 2));
    x += element->GetWidth() + kGap;
  }
  XiBrTreeV2Imp* tree = node_->GetTree();
  const XiColor treeBack = tree ? tree->GetBackColor() : XiColor(XiColor::kWhite);
  // This is the rectangle of the focus frame in DrawMarks, so painting it in the node's back
  // colour wipes out the frame of a row that has lost the focus.
  if (!focused_) {
    UseBrush(dc, treeBack, 0);
    UsePen(dc, node_->GetBackColor(), 1);
    dc.Draw3dRect(XiRect(origin.v - 2, x0 - 1, origin.v + innerHeight + 2, x + 2), 0, XiColor(XiColor::kDefault));
  }
  DrawLines(dc, origin, x0, innerHeight);
  DrawMarks(dc, origin, x0, x, innerHeight, dropMark);
}

void XiBrTreeDisplayNodeImp::DrawLines(XiDrawContext& dc, const XiPoint& origin, int32_t x0, int32_t innerHeight) {
  XiBrTreeV2Imp* tree = node_->GetTree();
  const XiColor lineColor = tree ? tree->GetLineColor() : XiColor(XiColor::kDefault);
  UsePen(dc, lineColor, 1);
  UseBrush(dc, XiColor(0u), 0);
  XiNodeExpandBoxElementV2Imp* box = GetExpandBox();
  if (!box)
    return;
  box->DrawConnectors(dc, x0, origin.v, innerHeight, HasNextRow(), rowNumber_ != 0, lineColor);
  // An open row starts the line to its children under its first element that has a height. With an
  // inner height of 20 and an element of 16, the line runs from 18 to 24 below origin.v, the full
  // row height.
  if (box->HasChildren() && box->IsExpanded() && !disabled_) {
    for (size_t at = 1; at < elements_.size(); ++at) {
      const int32_t height = elements_[at]->GetHeight();
      if (height == 0)
        continue;
      const int32_t bottom = origin.v + innerHeight - (innerHeight - height) / 2;
      UsePen(dc, lineColor, 1);
      dc.DrawLine(At(x0 + 20, bottom), At(x0 + 20, origin.v + innerHeight + kRowPadding), 0);
      break;
    }
  }
  uint32_t mask = 0;
  node_->BuildLineMask(*viewIndex_, true, mask);
  UsePen(dc, lineColor, 1);
  for (int32_t level = 0; mask != 0; ++level, mask <<= 1) {
    if (!(mask & 0x80000000u))
      continue;
    const int32_t h = origin.h + 5 + kIndent * level;
    dc.DrawLine(At(h, origin.v), At(h, origin.v + innerHeight + kRowPadding), 0);
  }
}

void XiBrTreeDisplayNodeImp::DrawMarks(XiDrawContext& dc, const XiPoint& origin, int32_t x0, int32_t xEnd,
                                       int32_t innerHeight, int32_t dropMark) {
  XiBrTreeV2Imp* tree = node_->GetTree();
  const XiRect bounds = tree ? tree->GetRect() : XiRect();
  const int32_t right = bounds.right - 3 - static_cast<int32_t>(xi_get_pref(kScrollBarWidthPref));
  switch (dropMark) {
  case kDropOnto:
    UseBrush(dc, XiColor(0, 51, 51), 1);
    UsePen(dc, XiColor(XiColor::kWhite), 1);
    // A filled rectangle: the flat frame of the draw context would leave the inside unmarked.
    dc.SetDrawMode(2);
    dc.DrawPolygon({At(bounds.left + 2, origin.v - 1), At(right, origin.v - 1), At(right, origin.v + innerHeight + 2),
                    At(bounds.left + 2, origin.v + innerHeight + 2)});
    dc.SetDrawMode(0);
    return;
  case kDropAbove:
  case kDropBelow: {
    const int32_t v = dropMark == kDropAbove ? origin.v - 2 : origin.v + innerHeight + 2;
    UsePen(dc, XiColor(XiColor::kDefault), 3);
    dc.DrawLine(At(bounds.left + 2, v), At(right, v), 0);
    return;
  }
  default: break;
  }
  if (!focused_)
    return;
  UseBrush(dc, tree ? tree->GetBackColor() : XiColor(XiColor::kWhite), 0);
  UsePen(dc, XiColor(kFocusGrey), 1);
  dc.Draw3dRect(XiRect(origin.v - 2, x0 - 1, origin.v + innerHeight + 2, xEnd + 2), 0, XiColor(XiColor::kDefault));
}

// ---- state

bool XiBrTreeDisplayNodeImp::Refresh(const XiVariableList& changes) { return node_->UpdateRow(changes, *this); }

void XiBrTreeDisplayNodeImp::Revalidate() {
  // The number is taken away first, so a stale row is unplaced too. Setting the count to kStale
  // overrides pins still held: a later SetSelected(false) only takes it to -101, still below 1.
  rowNumber_ = -1;
  if (!viewIndex_->Relocate()) {
    keepCount_ = kStale;
    return;
  }
  node_->RefreshRow(*this);
}

void XiBrTreeDisplayNodeImp::SetExpanded(bool expand, bool record) {
  XiNodeExpandBoxElementV2Imp* box = GetExpandBox();
  if (!box || box->IsExpanded() == expand)
    return;
  const bool old = box->IsExpanded();
  // StoreExpanded runs whatever record says, as it stands first in the condition. Where it can
  // write the state into a variable, the expression itself gives the new state and the row needs
  // no pin.
  if (!node_->StoreExpanded(expand) && record) {
    PositionNode();
    // Position -1 keeps IsExpandedAt from finding this very row in the cache and answering with
    // the state that is about to change.
    const XiBrTreeViewIndex alone(new XiBrTreeViewIndexImp(node_.Get(), -1, XiDbRowGroup(), XiBrTreeViewIndex()));
    const bool byDefault = node_->IsExpandedAt(*alone, true);
    // Leaving the default pins the row once, so the cache does not drop the state with it; coming
    // back takes the pin off. With a default of closed, opening moves keepCount_ from 0 to 1 and
    // closing moves it back to 0.
    if (old == byDefault && !expansionKept_) {
      expansionKept_ = 1;
      ++keepCount_;
    } else if (old != byDefault && expansionKept_) {
      expansionKept_ = 0;
      --keepCount_;
    }
  }
  if (!record && expansionKept_) {
    expansionKept_ = 0;
    --keepCount_;
  }
  // The box must hold the new state before the tree is told, since IsExpanded answers from it. A
  // disabled row counts as closed either way, so the tree is not told about one.
  box->SetExpanded(expand);
  XiBrTreeV2Imp* tree = node_->GetTree();
  if (!disabled_ && tree)
    tree->RowExpansionChanged(*this);
}

void XiBrTreeDisplayNodeImp::ExpandToDepth(bool expand, uint16_t levels) {
  // Expanding opens the row itself too: its levels below would not show otherwise.
  if (levels == 0 || expand) {
    SetExpanded(expand, true);
    if (levels == 0 && IsExpanded())
      return;
  }
  XiBrTreeV2Imp* tree = node_->GetTree();
  const int32_t ownLevel = node_->GetLevel();
  XiBrTreeViewIndex entry = viewIndex_->Clone(false, true);
  // Follows the entries after this one until one is no deeper. With levels 2, expanding changes
  // depths 1 and 2, while collapsing changes depth 2 and everything deeper and leaves depth 1
  // alone.
  while ((entry = entry->Next())) {
    const int32_t depth = entry->GetNode()->GetLevel() - ownLevel;
    if (depth <= 0)
      return;
    const bool change = expand ? depth <= levels : levels <= depth;
    if (!change || !tree)
      continue;
    XiBrTreeDisplayNode row = tree->FindCachedRow(*entry);
    // A row has to be in the cache to keep its change: IsExpandedAt asks cached rows for their
    // state, and a row created only here would vanish together with its pin.
    if (!row) {
      row = XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(*entry));
      tree->AddCachedRow(row);
    }
    row->SetExpanded(expand, true);
  }
}

void XiBrTreeDisplayNodeImp::SetDisabled(bool disabled, bool redraw) {
  XiBrTreeV2Imp* tree = node_->GetTree();
  if (disabled && focused_ && tree)
    tree->SetFocusRow(XiBrTreeDisplayNode());
  if ((disabled_ != 0) == disabled)
    return;
  // Must come before disabled_ is set: SetSelected ignores a disabled row, and the selection with
  // its pin would then remain.
  if (disabled && selected_)
    SetSelected(false);
  disabled_ = disabled ? 1 : 0;
  if (redraw && IsExpanded() && tree)
    tree->RowExpansionChanged(*this);
  if (XiNodeExpandBoxElementV2Imp* box = GetExpandBox())
    box->SetDisabled(disabled);
  if (XiNodeTextElementV2Imp* text = GetTextElement())
    text->SetGreyed(disabled);
}

void XiBrTreeDisplayNodeImp::SetSelected(bool selected) {
  if (disabled_ || (selected_ != 0) == selected)
    return;
  selected_ = selected ? 1 : 0;
  if (XiNodeTextElementV2Imp* text = GetTextElement())
    text->SetSelected(selected);
  keepCount_ += selected ? 1 : -1;
  if (XiBrTreeV2Imp* tree = node_->GetTree())
    tree->InvalidateRow(XiBrTreeDisplayNode(this));
}

void XiBrTreeDisplayNodeImp::SetFocused(bool focused) {
  if ((focused_ != 0) != focused) {
    focused_ = focused ? 1 : 0;
    keepCount_ += focused ? 1 : -1;
    if (focused)
      viewIndex_->MakeCurrent(true);
  }
  if (XiBrTreeV2Imp* tree = node_->GetTree())
    tree->InvalidateRow(XiBrTreeDisplayNode(this));
}

void XiBrTreeDisplayNodeImp::PositionNode() {
  const XiBrTreeViewIndex copy = viewIndex_->Clone(false, true);
  node_->PositionOnIndex(*copy);
}

void XiBrTreeDisplayNodeImp::RunActivate() { node_->RunActivate(*this); }

bool XiBrTreeDisplayNodeImp::RunTextClick() { return node_->RunTextClick(*this); }

void XiBrTreeDisplayNodeImp::RunButton() { node_->RunButton(*this); }

void XiBrTreeDisplayNodeImp::RunSelect() { node_->RunSelect(*this); }

bool XiBrTreeDisplayNodeImp::CanDrag() { return node_->CanDrag(*this); }

XiString XiBrTreeDisplayNodeImp::GetSecondaryText() { return node_->GetSecondaryText(*viewIndex_); }

XiBrTreeDisplayNode XiBrTreeDisplayNodeImp::GetParentRow() {
  XiBrTreeScriptNodeV2Imp* parent = node_->GetParent();
  XiBrTreeV2Imp* tree = node_->GetTree();
  // The root has no row, so a node directly below it has no parent row.
  if (!parent || !parent->GetParent() || !tree)
    return XiBrTreeDisplayNode();
  XiBrTreeViewIndex entry = viewIndex_->Clone(false, true);
  // A record source has an index entry of its own, and the enclosing row's entry is that entry's
  // parent. Other nodes share the entry of the node above (see MakeIndex), so only the node in the
  // copy is exchanged.
  if (node_->GetRecordSourceNode() == node_.Get())
    entry = entry->GetParent();
  if (!entry)
    return XiBrTreeDisplayNode();
  entry->SetNode(parent);
  XiBrTreeDisplayNode row = tree->FindCachedRow(*entry);
  if (!row) {
    row = XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(*entry));
    tree->AddCachedRow(row);
  }
  return row;
}

bool XiBrTreeDisplayNodeImp::KeyDown(const XiCharEvent& event) {
  if (event.code == kKeyEnter) {
    RunActivate();
    return false;
  }
  if (event.code != kKeySpace)
    return true;
  const XiNodeExpandBoxElementV2Imp* box = GetExpandBox();
  // RunTextClick is false only when the node has no text-click actions, so the toggle is the
  // fallback. Space counts as used even if the row has nothing to open.
  if (!RunTextClick() && box && box->HasChildren())
    SetExpanded(!IsExpanded(), true);
  return false;
}
