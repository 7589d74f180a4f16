/*
 * Keeps the place of a row in the tree as a chain of entries, each with a node, a position, a
 * record group and the entry of the row above. Entries can be cloned, walked in display order,
 * compared, found again after the data changed, and published to the evaluation context. The nodes
 * are shared, and several methods move them to another record, so the current rows of a node must
 * be read right after the move that is meant. Next also changes the entries it climbs, which is
 * why callers that still need theirs start from a clone.
 */
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "host/services/XinStringCompare.h"

XI_DEFINE_IDENTITY(XiBrTreeViewIndexImp)

namespace {

bool IsText(const XiValue& value) {
  const XiTypeCode code = value->GetTypeCode();
  return code == XiTypeCode::String || code == XiTypeCode::VarString;
}

// Two missing values are equal, and a null equals only another null. Without exact, text ignores
// case, so "Rome" equals "ROME"; other types are compared the same way in both modes.
bool ValuesEqual(const XiValue& a, const XiValue& b, bool exact) {
  if (!a || !b)
    return !a && !b;
  if (a->IsNull() || b->IsNull())
    return a->IsNull() && b->IsNull();
  if (!exact && IsText(a))
    return XinStringCompareNoCase(a.AsString().GetText(), b.AsString().GetText()) == 0;
  return a->Compare(*b, 0) == 0;
}

//! The node's own record source: a database node answers itself.
bool IsRecordSource(XiBrTreeScriptNodeV2Imp& node) { return node.GetRecordSourceNode() == &node; }

//! The position among the parent's rows that the rows of an entry of the node stand below.
int32_t ParentPosition(XiBrTreeScriptNodeV2Imp& node, const XiBrTreeViewIndexImp& entry) {
  // An entry of a node without records of its own already stands on the enclosing record, so its
  // own position serves. A record source has to look one entry up, and takes 0 at the top.
  if (!IsRecordSource(node))
    return entry.GetPosition();
  return entry.GetParent() ? entry.GetParent()->GetPosition() : 0;
}

} // namespace

// Columns are paired by their order and not by name, and rows with different column counts are
// unequal.
bool XiTreeColumnsEqual(const XiDbRowImp& a, const XiDbRowImp& b, bool exact) {
  const int32_t count = a.GetColumnCount();
  if (count != b.GetColumnCount())
    return false;
  for (int32_t index = count - 1; index >= 0; --index)
    if (!ValuesEqual(a.ColumnAt(index)->GetValue(), b.ColumnAt(index)->GetValue(), exact))
      return false;
  return true;
}

XiBrTreeViewIndexImp::XiBrTreeViewIndexImp(XiBrTreeScriptNodeV2Imp* node, int32_t position, const XiDbRowGroup& rows,
                                           const XiBrTreeViewIndex& parent)
    : position_(position), rows_(rows), parent_(parent), node_(node) {}

// With copyRows the clone gets record values of its own: from this entry if it has any, otherwise
// from the source node, which is moved to the position for that. Without keepNode the clone names
// the node's record source instead of the node.
XiBrTreeViewIndex XiBrTreeViewIndexImp::Clone(bool copyRows, bool keepNode) {
  XiBrTreeScriptNodeV2Imp* source = node_ ? node_->GetRecordSourceNode() : nullptr;
  XiDbRowGroup rows;
  if (copyRows && rows_) {
    rows = XiDbRowGroup(new XiDbRowGroupImp(*rows_));
    rows->CopyValuesFrom(*rows_);
  } else if (copyRows && source && source->GetCurrentRows()) {
    rows = XiDbRowGroup(new XiDbRowGroupImp(*source->GetCurrentRows()));
    source->MoveToRow(position_);
    if (XiDbRowGroupImp* current = node_->GetCurrentRows())
      rows->CopyValuesFrom(*current);
  }
  // The whole chain is cloned and not shared, so a walk that changes the clone's parents leaves
  // the original's alone.
  const XiBrTreeViewIndex parent = parent_ ? parent_->Clone(copyRows, false) : XiBrTreeViewIndex();
  XiBrTreeScriptNodeV2Imp* node = keepNode || !source ? node_.Get() : source;
  return XiBrTreeViewIndex(new XiBrTreeViewIndexImp(node, position_, rows, parent));
}

// The rows in display order, walked the way CountRows and GetRowAt count them: the first visible child
// with rows below this row, else the next row of the node, else the next visible sibling with rows, else
// the same one level up. Expansion does not matter here: every row is visited.
XiBrTreeViewIndex XiBrTreeViewIndexImp::FirstChildRow(XiBrTreeScriptNodeV2Imp& node, int32_t start,
                                                      XiBrTreeViewIndexImp& entry) {
  for (int32_t at = start; at < node.ChildCount(); ++at) {
    const XiBrTreeScriptNodeV2 child = node.ChildAt(at);
    // Hidden children and those with no rows below this entry are passed over, so a result always
    // stands for an existing row.
    if (child->IsHidden() || child->RowCount(entry.GetPosition()) == 0)
      continue;
    return child->MakeIndex(XiBrTreeViewIndex(&entry), child->FirstRow(entry.GetPosition()));
  }
  return XiBrTreeViewIndex();
}

XiBrTreeViewIndex XiBrTreeViewIndexImp::Next() {
  if (!node_)
    return XiBrTreeViewIndex();
  XiBrTreeScriptNodeV2Imp* node = node_.Get();
  if (const XiBrTreeViewIndex child = FirstChildRow(*node, 0, *this))
    return child;
  XiBrTreeViewIndex cur(this);
  while (node) {
    XiBrTreeScriptNodeV2Imp* parent = node->GetParent();
    if (!parent)
      return XiBrTreeViewIndex();
    // Only a record source has an entry level of its own. For other nodes cur already stands for
    // the enclosing row, so the loop climbs one node but no entry.
    if (IsRecordSource(*node)) {
      // The next record below the same enclosing row, else the siblings after the node below that row.
      const int32_t parentPosition = ParentPosition(*node, *cur);
      const int32_t next = cur->GetPosition() + 1;
      // With a first row of 2 and a count of 3 the limit is 5: after position 3 comes 4, and after
      // 4 the walk goes up.
      if (next < node->FirstRow(parentPosition) + node->RowCount(parentPosition)) {
        node->MoveToRow(next);
        return node->MakeIndex(cur->parent_, next);
      }
      cur = cur->parent_;
      if (!cur)
        return XiBrTreeViewIndex();
    }
    // cur is now the entry of the parent's row: the node's later siblings have their rows below it.
    int32_t at = 0;
    while (at < parent->ChildCount() && parent->ChildAt(at).Get() != node)
      ++at;
    // The siblings' rows hang below this same entry, so it must name their direct parent. This is
    // the change that reaches the caller's own chain.
    cur->SetNode(parent);
    if (const XiBrTreeViewIndex sibling = FirstChildRow(*parent, at + 1, *cur))
      return sibling;
    node = parent;
  }
  return XiBrTreeViewIndex();
}

// A position of -1 means unknown and matches any. The records decide only when one side is
// unknown; two known, equal positions are enough by themselves.
bool XiBrTreeViewIndexImp::Matches(const XiBrTreeViewIndexImp* other, bool compareNodes) const {
  if (!other)
    return false;
  if (position_ != -1 && other->position_ != -1 && position_ != other->position_)
    return false;
  if (compareNodes && node_.Get() != other->node_.Get())
    return false;
  if (rows_ && other->rows_ && (position_ == -1 || other->position_ == -1)) {
    for (int32_t index = rows_->AccessRowCount() - 1; index >= 0; --index) {
      const XiDbAccessRow& mine = rows_->AccessRowAt(index);
      const XiDbAccessRow theirs = other->rows_->FindAccessRow(mine->GetName());
      // Access rows are paired by name, and one that is absent or empty on either side does not
      // count against the match.
      if (!theirs || !mine->GetRow() || !theirs->GetRow())
        continue;
      const bool exact = mine->GetTable() && mine->GetTable()->IsCaseSensitive();
      if (!XiTreeColumnsEqual(*mine->GetRow(), *theirs->GetRow(), exact))
        return false;
    }
  }
  if (!parent_)
    return !other->parent_;
  // Nodes are not compared further up, since Clone may have put a record source in a parent entry.
  // The chains must still be equally long.
  return parent_->Matches(other->parent_.Get(), false);
}

bool XiBrTreeViewIndexImp::Relocate() {
  if (!parent_)
    return true;
  // Cleared first, so an entry that is not found again is left as unknown and not with an outdated
  // position. The parent goes first because the search runs below its new position.
  position_ = -1;
  if (!parent_->Relocate())
    return false;
  if (node_)
    position_ = node_->FindRowPosition(parent_->position_, rows_.Get());
  return position_ != -1;
}

bool XiBrTreeViewIndexImp::ReloadRows(bool relocate) {
  // Finding the place relies on the old record values, so it comes before they are overwritten. It
  // covers the whole chain, which is why the parents are reloaded without it.
  if (relocate && !Relocate())
    return false;
  if (rows_ && node_) {
    node_->MoveToRow(position_);
    if (XiDbRowGroupImp* current = node_->GetCurrentRows())
      rows_->CopyValuesFrom(*current);
  }
  return parent_ ? parent_->ReloadRows(false) : true;
}

// Walks both chains upwards in step and stops at the end of the shorter one. The records are not
// touched.
void XiBrTreeViewIndexImp::CopyPositions(const XiBrTreeViewIndexImp& other) {
  position_ = other.position_;
  if (parent_ && other.parent_)
    parent_->CopyPositions(*other.parent_);
}

// The parents publish first, so the row's own records win where names coincide. Parents of a
// recursive node are skipped: with three nested rows of one such node, only the innermost is
// published.
void XiBrTreeViewIndexImp::MakeCurrent(bool all) {
  if (parent_)
    parent_->MakeCurrent(false);
  if (!node_ || (node_->IsRecursive() && !all) || !rows_)
    return;
  XiBrTreeV2Imp* tree = node_->GetTree();
  auto* context = tree ? static_cast<XiBrContextImp*>(tree->GetEvaluationContext()) : nullptr;
  if (!context)
    return;
  XiVariableList changes;
  for (int32_t index = rows_->AccessRowCount() - 1; index >= 0; --index) {
    const XiDbAccessRow& accessRow = rows_->AccessRowAt(index);
    const XiDbRowGroup target = context->FindRowGroupByName(accessRow->GetName());
    // Records whose name the context does not know are left out. The changed variables are
    // gathered so that the window is refreshed once, after all groups are set.
    if (!target)
      continue;
    target->AssignMainFrom(*accessRow);
    context->BroadcastToControls(accessRow->GetName());
    if (const XiResVariable variable = context->FindVariable(accessRow->GetName()))
      changes.Append(XiVariable(variable.Get()));
  }
  // The window's controls that show the rows (a field of Buyer.City) follow them.
  if (XiBrInterfaceImp* itf = changes.Count() > 0 ? XiBrInterfaceOf(*tree) : nullptr) {
    // Holds the interface for the length of the refresh.
    const XiBrInterface keep(itf);
    itf->Refresh(changes);
  }
}
