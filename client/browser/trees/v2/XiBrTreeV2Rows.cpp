// The display list of the self-drawn tree: the cache of rows in use, row
// search and numbering, rebuilds, the repaint list, update brackets and the
// stack of rows whose node actions run.
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeDatabaseNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "database/views/XiDbView.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinGeometry.h"

#include <algorithm>

XiBrTreeViewIndex XiBrTreeV2Imp::RootIndex() const {
  return XiBrTreeViewIndex(new XiBrTreeViewIndexImp(rootNode_.Get(), 0, XiDbRowGroup(), XiBrTreeViewIndex()));
}

// Rows are matched by place and not by object, so an index just built by a walk or a count still
// finds the row that already stands for that place. A miss gives an empty handle.
XiBrTreeDisplayNode XiBrTreeV2Imp::FindCachedRow(const XiBrTreeViewIndexImp& index) const {
  for (const XiBrTreeDisplayNode& row : rows_)
    if (row->GetViewIndex().Matches(&index, true))
      return row;
  return XiBrTreeDisplayNode();
}

// Identity decides here: an empty handle, or a row object that is already in the cache, changes
// nothing.
void XiBrTreeV2Imp::AddCachedRow(const XiBrTreeDisplayNode& row) {
  if (!row || std::any_of(rows_.begin(), rows_.end(),
                          [&](const XiBrTreeDisplayNode& cached) { return cached.Get() == row.Get(); }))
    return;
  rows_.push_back(row);
}

XiBrTreeDisplayNode XiBrTreeV2Imp::CachedOrNewRow(XiBrTreeViewIndexImp& index) {
  XiBrTreeDisplayNode row = FindCachedRow(index);
  if (row)
    return row;
  row = XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(index));
  AddCachedRow(row);
  return row;
}

// Steps from a known row to its successor without counting from the root. An empty result means
// only that the short way does not lead there, for example after the last closed row of a group;
// RowAt then counts from the root.
XiBrTreeDisplayNode XiBrTreeV2Imp::RowAfter(XiBrTreeDisplayNodeImp& prev, int32_t number) {
  if (prev.IsDisabled())
    return XiBrTreeDisplayNode();
  XiBrTreeViewIndexImp& index = prev.GetViewIndex();
  XiBrTreeScriptNodeV2Imp* node = prev.GetNode();
  XiBrTreeDisplayNode row;
  if (prev.IsExpanded()) {
    // Next may set another node on the entries it walks over, so it runs on a clone and the index
    // of prev stays as it is.
    const XiBrTreeViewIndex next = index.Clone(false, true)->Next();
    if (!next)
      return XiBrTreeDisplayNode();
    row = CachedOrNewRow(*next);
  } else {
    // Positions run across all parent rows: the parent's rows of the node end at its first one + its count.
    const XiBrTreeViewIndex& parent = index.GetParent();
    const int32_t position = index.GetPosition() + 1;
    // With a first row of 4 and a count of 3 the parent's rows are 4, 5 and 6. After position 6
    // the next would be 7, which equals 4 + 3 and ends the group.
    if (!parent || position >= node->FirstRow(parent->GetPosition()) + node->RowCount(parent->GetPosition()))
      return XiBrTreeDisplayNode();
    // The move has to come before GetCurrentRows below, which reads the records of whatever
    // position the node stands on.
    node->MoveToRow(position);
    if (XiBrTreeScriptNodeV2Imp* parentNode = parent->GetNode())
      parentNode->PositionOnIndex(*parent);
    XiDbRowGroup rows(node->GetCurrentRows());
    const XiBrTreeViewIndex next(new XiBrTreeViewIndexImp(node, position, rows, parent));
    row = CachedOrNewRow(*next);
  }
  row->SetRowNumber(number);
  return row;
}

// Tries the cheapest way first: a cached row with this number, then one step on from the cached
// row before it, then a count from the root. Asking for rows in ascending order therefore mostly
// takes single steps.
XiBrTreeDisplayNode XiBrTreeV2Imp::RowAt(int32_t number) {
  if (number < 0)
    return XiBrTreeDisplayNode();
  XiBrTreeDisplayNode prev;
  for (const XiBrTreeDisplayNode& row : rows_) {
    if (row->GetRowNumber() == number)
      return row;
    // For number 0 the row before would be -1, which is also the mark of rows without a valid
    // number, so that case must not look for a predecessor.
    if (number > 0 && row->GetRowNumber() == number - 1)
      prev = row;
  }
  if (prev)
    if (XiBrTreeDisplayNode row = RowAfter(*prev, number))
      return row;
  // Row numbers start at 0 but GetRowAt counts rows down, so row 4 is asked for as the fifth. The
  // row enters the cache only when the count ends at exactly 0.
  int32_t remaining = number + 1;
  const XiBrTreeViewIndex root = RootIndex();
  XiBrTreeDisplayNode row = rootNode_->GetRowAt(remaining, *root);
  if (!row)
    return row;
  row->SetRowNumber(number);
  if (remaining == 0)
    AddCachedRow(row);
  return row;
}

// Gives -1 when the row can no longer be found in the tree. RebuildIfDirty relies on this to
// notice that the focus row is gone.
int32_t XiBrTreeV2Imp::RowNumberOf(XiBrTreeDisplayNodeImp& row) {
  int32_t count = 0;
  const XiBrTreeViewIndex root = RootIndex();
  if (!rootNode_->LocateRow(row, *root, count))
    return -1;
  return row.GetRowNumber();
}

void XiBrTreeV2Imp::RecountRows() {
  rowCount_ = 0;
  const XiBrTreeViewIndex root = RootIndex();
  rowCount_ = rootNode_->CountRows(*root);
}

// The old numbers are wiped before the panes look for their rows again, because RowAt trusts any
// number it finds in the cache.
void XiBrTreeV2Imp::RenumberRows() {
  RecountRows();
  for (const XiBrTreeDisplayNode& row : rows_)
    row->SetRowNumber(-1);
  ReanchorPanes();
}

void XiBrTreeV2Imp::ReanchorPanes() {
  if (mainPane_)
    mainPane_->Reanchor();
  if (secondPane_)
    secondPane_->Reanchor();
}

void XiBrTreeV2Imp::MarkDirty() {
  // Set ahead of the early return: a tree that is already dirty because of one noted record must
  // still be raised to a full recount.
  fullRecount_ = true;
  if (dirty_)
    return;
  dirty_ = true;
  InvalidateAll();
}

// Remembers a single inserted or removed record so that the next rebuild can recount just the
// groups it touches. Only one such change can wait at a time.
void XiBrTreeV2Imp::NoteRecordChange(XiDbTableImp& table, const XiDbRowImp& row, bool inserted) {
  // Every node of the table hears of the same change: it is noted once.
  if (dirty_ && !fullRecount_ && changedTable_ == &table && changedInserted_ == inserted && changedRecord_ &&
      XiTreeColumnsEqual(*changedRecord_, row, true))
    return;
  if (dirty_) {
    // A second, different change no longer fits into the one noted record, so the short way is
    // given up for a full recount.
    MarkDirty();
    return;
  }
  changedTable_ = &table;
  // The values are copied because the rebuild runs later, when the caller's row may already hold
  // another record.
  changedRecord_ = XiDbRowImp::MakeForTable(table);
  changedRecord_->CopyValuesFrom(row);
  changedInserted_ = inserted;
  fullRecount_ = false;
  dirty_ = true;
  InvalidateAll();
}

namespace {

//! Each database node below the node follows the change in the groups it touches; false when one cannot.
bool RecountTouchedGroupsBelow(XiBrTreeScriptNodeV2Imp& node, XiDbTableImp& table, const XiDbRowImp& row,
                               bool inserted) {
  // The walk passes through nodes of other kinds and ends at the first database node on each path;
  // what lies below that one is left to its own call. Stopping halfway does no harm, since the
  // caller answers false with a recount from the root.
  for (int32_t index = 0; index < node.ChildCount(); ++index) {
    XiBrTreeScriptNodeV2Imp& child = *node.ChildAt(index);
    auto* records = child.IsKindOf(XiBrTreeDatabaseNodeV2Imp::StaticClassId())
                        ? static_cast<XiBrTreeDatabaseNodeV2Imp*>(&child)
                        : nullptr;
    if (!(records ? records->RecountTouchedGroups(table, row, inserted)
                  : RecountTouchedGroupsBelow(child, table, row, inserted)))
      return false;
  }
  return true;
}

} // namespace

void XiBrTreeV2Imp::InvalidateAll() {
  // While this flag is set InvalidateRow adds nothing, as the whole area is painted anyway. Draw
  // clears it at its end.
  fullRepaint_ = true;
  invalidRows_.clear();
  XinWindow* native = GetNativeWindow();
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!native || !itf)
    return;
  // The scroll bars paint themselves: the strip at the right and the one at the bottom are left out.
  XiRect area = GetRect();
  area.right -= ScrollBarWidth();
  area.bottom -= ScrollBarHeight();
  const XiRect shown = XiDrawContext(itf->GetOwnerWindow()).ToWindow(area);
  XinWindowRectInvalidate(native, &shown);
}

// The order matters: the nodes are recounted first, then the total, then the cached rows are
// checked against the new counts, and only then do the panes and the focus look for their rows.
void XiBrTreeV2Imp::RebuildIfDirty() {
  if (!dirty_)
    return;
  if (fullRecount_ || !changedTable_ || !changedRecord_ ||
      !RecountTouchedGroupsBelow(*rootNode_, *changedTable_, *changedRecord_, changedInserted_))
    rootNode_->Recount();
  fullRecount_ = false;
  changedTable_ = nullptr;
  changedRecord_.Clear();
  RecountRows();
  dirty_ = false;
  // The loop runs over a copy, so rows_ may change while the rows check themselves.
  const std::vector<XiBrTreeDisplayNode> rows = rows_;
  for (const XiBrTreeDisplayNode& row : rows)
    row->Revalidate();
  DropUnusedRows();
  ReanchorPanes();
  // A focus row that is still found publishes its records again, as its position or values may
  // have changed; one that is gone gives up the focus.
  if (focusRow_) {
    if (RowNumberOf(*focusRow_) != -1)
      focusRow_->GetViewIndex().MakeCurrent(true);
    else
      SetFocusRow(XiBrTreeDisplayNode());
  }
  invalidRows_.clear();
}

// A row survives only with a keep count of at least 1, as the anchor has through SetAnchorRow.
// Dropping a row also loses its selected flag, and the focus if it had it.
void XiBrTreeV2Imp::DropUnusedRows() {
  std::vector<XiBrTreeDisplayNode> kept;
  kept.reserve(rows_.size());
  for (const XiBrTreeDisplayNode& row : rows_) {
    if (row->GetKeepCount() >= 1) {
      kept.push_back(row);
      continue;
    }
    if (row.Get() == focusRow_.Get())
      SetFocusRow(XiBrTreeDisplayNode());
  }
  rows_.swap(kept);
}

// Opening or closing a row shifts only what comes after it. If row 3 changes, rows 0 to 3 keep
// their numbers and cached rows from 4 on are set to -1.
void XiBrTreeV2Imp::RowExpansionChanged(XiBrTreeDisplayNodeImp& row) {
  const int32_t number = row.GetRowNumber();
  if (number >= 0)
    for (const XiBrTreeDisplayNode& cached : rows_)
      if (cached->GetRowNumber() > number)
        cached->SetRowNumber(-1);
  RecountRows();
  if (mainPane_) {
    mainPane_->FillForward();
    mainPane_->UpdateScrollBar();
  }
  if (splitAllowed_ && IsSplit()) {
    secondPane_->FillForward();
    secondPane_->UpdateScrollBar();
  }
  // A disabled row counts as closed here even if its expanded flag is set.
  if (!(row.IsExpanded() && !row.IsDisabled()) && focusRow_) {
    // The focus must not stay inside a closed subtree.
    for (XiBrTreeDisplayNode up = focusRow_->GetParentRow(); up; up = up->GetParentRow()) {
      if (up.Get() != &row)
        continue;
      SetFocusRow(XiBrTreeDisplayNode(&row));
      break;
    }
  }
  InvalidateAll();
}

// Reloads the cached rows that show the record group the node stands on. A row whose place is not
// found again is left alone here, whereas ReloadRowsOfNode marks it stale.
void XiBrTreeV2Imp::RefreshRowsOfGroup(XiBrTreeScriptNodeV2Imp& node) {
  XiDbViewImp* view = node.GetView();
  const XiDbRowGroup current(node.GetCurrentRows());
  if (!view || !current)
    return;
  bool refreshed = false;
  const std::vector<XiBrTreeDisplayNode> rows = rows_;
  for (const XiBrTreeDisplayNode& row : rows) {
    if (row->GetNode() != &node || !row->GetRows() || view->ComparePositions(row->GetRows(), current) != 0)
      continue;
    if (!row->GetViewIndex().ReloadRows(true))
      continue;
    node.RefreshRow(*row);
    refreshed = true;
  }
  if (refreshed)
    InvalidateAll();
}

void XiBrTreeV2Imp::ReloadRowsOfNode(XiBrTreeScriptNodeV2Imp& node) {
  bool refreshed = false;
  const std::vector<XiBrTreeDisplayNode> rows = rows_;
  for (const XiBrTreeDisplayNode& row : rows) {
    if (row->GetNode() != &node)
      continue;
    if (!row->GetViewIndex().ReloadRows(true)) {
      row->MarkStale();
      continue;
    }
    node.RefreshRow(*row);
    refreshed = true;
  }
  if (refreshed)
    InvalidateAll();
}

// Each row above must be open before the pane can bring this one into view. The row itself is not
// expanded.
void XiBrTreeV2Imp::ShowRow(XiBrTreeDisplayNodeImp& row) {
  for (XiBrTreeDisplayNode up = row.GetParentRow(); up; up = up->GetParentRow())
    up->SetExpanded(true, true);
  if (mainPane_)
    mainPane_->EnsureVisible(XiBrTreeDisplayNode(&row));
  if (secondPane_)
    secondPane_->Reanchor();
  InvalidateAll();
}

void XiBrTreeV2Imp::InvalidateRow(const XiBrTreeDisplayNode& row) {
  if (fullRepaint_ || !row || IsRowInvalid(*row))
    return;
  invalidRows_.push_back(row);
}

bool XiBrTreeV2Imp::IsRowInvalid(const XiBrTreeDisplayNodeImp& row) const {
  return std::any_of(invalidRows_.begin(), invalidRows_.end(),
                     [&](const XiBrTreeDisplayNode& invalid) { return invalid.Get() == &row; });
}

// Brackets may nest: begin, begin, end, end takes the depth through 1, 2, 1 and 0, and the panes
// are unlocked only at the last step.
void XiBrTreeV2Imp::SetUpdating(bool begin) {
  if (!begin && updateDepth_ == 0)
    return; // an end without its begin
  updateDepth_ += begin ? 1 : -1;
  if (!begin && updateDepth_ > 0)
    return;
  for (const XiBrTreeViewport& pane : {mainPane_, secondPane_})
    if (pane)
      pane->SetUpdateLock(begin);
}

void XiBrTreeV2Imp::PopEventRow() {
  if (!eventRows_.empty())
    eventRows_.pop_back();
}

void XiBrTreeV2Imp::RestoreEventRow() {
  if (!eventRows_.empty())
    eventRows_.back()->PositionNode();
}

XiBrTreeDisplayNode XiBrTreeV2Imp::EventRow() const {
  return eventRows_.empty() ? XiBrTreeDisplayNode() : eventRows_.back();
}

void XiBrTreeV2Imp::SetFocusRow(const XiBrTreeDisplayNode& row) {
  if (row.Get() == focusRow_.Get())
    return;
  // This handle keeps the former focus row alive until it has been told. focusRow_ already names
  // the new row when either of them is notified.
  const XiBrTreeDisplayNode old = focusRow_;
  focusRow_ = row;
  if (old)
    old->SetFocused(false);
  if (row)
    row->SetFocused(true);
}
