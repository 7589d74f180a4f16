// Selection and focus of the self-drawn tree. The selection lives only in the
// cached rows (their selected flag). What may be selected together follows
// the rows' node definitions: only a definition whose multi-selection option
// is on takes control-clicks into an existing selection and ranges, and a
// range spans the rows of the anchor's definition only. The anchor stays
// cached (its keep count raised) while it is the anchor.
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"

#include <algorithm>

namespace {

bool Holds(const std::vector<XiBrTreeDisplayNode>& rows, const XiBrTreeDisplayNodeImp* row) {
  return std::any_of(rows.begin(), rows.end(), [&](const XiBrTreeDisplayNode& held) { return held.Get() == row; });
}

//! The entries from the top level down to the entry.
std::vector<const XiBrTreeViewIndexImp*> ChainOf(const XiBrTreeViewIndexImp& index) {
  std::vector<const XiBrTreeViewIndexImp*> chain;
  for (const XiBrTreeViewIndexImp* up = &index; up; up = up->GetParent().Get())
    chain.push_back(up);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

//! Whether a comes before b in display order: the first level from the top where their positions differ decides.
bool ComesBefore(const XiBrTreeViewIndexImp& a, const XiBrTreeViewIndexImp& b) {
  const std::vector<const XiBrTreeViewIndexImp*> first = ChainOf(a);
  const std::vector<const XiBrTreeViewIndexImp*> second = ChainOf(b);
  const size_t depth = std::min(first.size(), second.size());
  for (size_t level = 0; level < depth; ++level)
    if (first[level]->GetPosition() != second[level]->GetPosition())
      return first[level]->GetPosition() < second[level]->GetPosition();
  return first.size() < second.size();
}

} // namespace

void XiBrTreeV2Imp::CollectSelectedRows(std::vector<XiBrTreeDisplayNode>& rows) const {
  for (const XiBrTreeDisplayNode& row : rows_)
    if (row->IsSelected())
      rows.push_back(row);
}

void XiBrTreeV2Imp::RunSelectActionsOfNewRows(const std::vector<XiBrTreeDisplayNode>& previous) {
  std::vector<XiBrTreeDisplayNode> now;
  CollectSelectedRows(now);
  for (const XiBrTreeDisplayNode& row : now)
    if (!Holds(previous, row.Get()))
      row->RunSelect();
}

void XiBrTreeV2Imp::SetAnchorRow(const XiBrTreeDisplayNode& row) {
  if (anchorRow_)
    anchorRow_->Keep(-1);
  anchorRow_ = row;
  if (anchorRow_)
    anchorRow_->Keep(1);
}

void XiBrTreeV2Imp::SelectRange(XiBrTreeDisplayNodeImp& row) {
  XiBrTreeScriptNodeV2Imp* node = row.GetNode();
  anchorRow_->SetSelected(true);
  row.SetSelected(true);
  const bool anchorFirst = ComesBefore(anchorRow_->GetViewIndex(), row.GetViewIndex());
  XiBrTreeViewIndexImp& from = anchorFirst ? anchorRow_->GetViewIndex() : row.GetViewIndex();
  const XiBrTreeViewIndexImp& to = anchorFirst ? row.GetViewIndex() : anchorRow_->GetViewIndex();
  for (XiBrTreeViewIndex entry = from.Clone(false, true)->Next(); entry && !entry->Matches(&to, true);
       entry = entry->Next()) {
    if (entry->GetNode() != node)
      continue;
    // Next changes the entry it is called on: the row is made from a copy.
    const XiBrTreeViewIndex copy = entry->Clone(true, true);
    CachedOrNewRow(*copy)->SetSelected(true);
  }
}

void XiBrTreeV2Imp::ClickSelect(const XiBrTreeDisplayNode& row, bool shift, bool control, bool setFocus) {
  if (!row)
    return;
  bool changed = false;
  if (setFocus && row.Get() != focusRow_.Get()) {
    changed = true;
    SetFocusRow(row);
  }
  XiBrTreeScriptNodeV2Imp* node = row->GetNode();
  if (multiSelect_ && shift && anchorRow_ && anchorRow_->GetNode() != node) {
    if (changed)
      Draw(GetRect());
    return;
  }
  std::vector<XiBrTreeDisplayNode> previous;
  CollectSelectedRows(previous);
  XiBrTreeScriptNodeV2Imp* first = previous.empty() ? nullptr : previous.front()->GetNode();
  if (!(control && multiSelect_))
    for (const XiBrTreeDisplayNode& selected : previous)
      if (selected.Get() != row.Get())
        selected->SetSelected(false);
  // Without multi-selection a shift-click is a plain click: a range would leave no row selected at all.
  if (!shift || !anchorRow_ || !multiSelect_) {
    if (!(control && first && first != node)) {
      std::vector<XiBrTreeDisplayNode> still;
      CollectSelectedRows(still);
      const bool keepsState = !still.empty() && !still.front()->GetNode()->GetDatabaseOption();
      if (!keepsState)
        row->SetSelected(!(control && row->IsSelected()));
      SetAnchorRow(node->GetDatabaseOption() ? row : XiBrTreeDisplayNode());
    }
  } else if (node->GetDatabaseOption() && anchorRow_->GetNode() == node &&
             anchorRow_.Get() != row.Get()) {
    SelectRange(*row);
  }
  RunSelectActionsOfNewRows(previous);
  Draw(GetRect());
}
