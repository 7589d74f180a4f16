/*
 * Loops over the selected nodes of a tree and puts the record of each into a target row group for
 * the loop body. First finds the tree, fills the target from the first selected node and fixes the
 * set to walk: a snapshot kept by a version-1 tree, or rowsV2_ for a version-2 tree. Next moves
 * through that set and Finish ends the loop. First must run before Count or Next, since it sets
 * the tree pointers, the index and the rows they use.
 */
#include "client/browser/actions/trees/XiBrActionTreeSelectionIterate.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/trees/XiBrActionTreeTarget.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"
#include "database/model/XiDbRow.h"

XI_DEFINE_IDENTITY(XiBrActionTreeSelectionIterateImp)

namespace {

//! Whether the view's records are those of the target's main table.
bool OfTargetTable(const XiDbViewImp* view, const XiDbRowGroupImp& target) {
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  return group && group->GetMainTable() == target.GetMainTable();
}

//! The version-1 node's record into the target, its values saved; false for a node without a record.
bool ShowNodeV1(const XiBrTreeNode& node, XiDbRowGroupImp& target) {
  // The class test makes the static_cast below valid; an empty node is turned away before it. Next
  // passes this answer on, so false from here also means that Next has no record to show.
  if (!node || !node->IsKindOf(XiBrTreeDatabaseNodeImp::StaticClassId()))
    return false;
  const XiDbRowGroup& rows = static_cast<const XiBrTreeDatabaseNodeImp&>(*node).GetRow();
  if (!rows)
    return false;
  target.CopyValuesFrom(*rows);
  // Saved after the copy, so that the saved values are those of the node's record.
  target.SaveOriginalValues();
  return true;
}

} // namespace

XiBrActionTreeSelectionIterateImp::XiBrActionTreeSelectionIterateImp(XiResNodeReader& reader,
                                                                     const XiResVariableContext& scope)
    : XiBrActionBaseIterateImp(false) {
  // The two properties of this action are tried first, then those of the base class; what
  // ReadBaseChild refuses is reported as unexpected.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == xi_tree_action::kTreeId)
      tree_.ReadFrom(reader);
    else if (reader.GetPropertyId() == kRowId)
      row_.ReadFromNode(reader);
    else if (!ReadBaseChild(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
}

// The tree pointers, the index and the collected rows are not taken over. They belong to a running
// loop, and First sets them anew.
XiBrActionTreeSelectionIterateImp::XiBrActionTreeSelectionIterateImp(const XiBrActionTreeSelectionIterateImp& other)
    : XiBrActionBaseIterateImp(other), tree_(other.tree_), row_(other.row_) {}

XiResAction XiBrActionTreeSelectionIterateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionTreeSelectionIterateImp(reader, scope));
}

void XiBrActionTreeSelectionIterateImp::Bind(XiExprContextImp& context) {
  // The target row is bound first. If it has no first row, the tree argument and the base class
  // stay unbound.
  row_.Bind(context, true);
  if (!row_.GetFirstRow())
    return;
  tree_.Bind(context);
  XiBrActionBaseIterateImp::Bind(context);
}

int32_t XiBrActionTreeSelectionIterateImp::Count() {
  if (treeV1_)
    return treeV1_->SnapshotCount();
  return static_cast<int32_t>(rowsV2_.size());
}

bool XiBrActionTreeSelectionIterateImp::First() {
  // State of an earlier loop is dropped before any return, so a First that fails leaves no old
  // tree or rows for Count and Next.
  treeV1_ = nullptr;
  treeV2_ = nullptr;
  index_ = 0;
  rowsV2_.clear();
  if (!loopContext_)
    return false;
  const XiBrActionTree tree = XiFindActionTree(tree_, *loopContext_);
  treeV1_ = tree.v1;
  treeV2_ = tree.v2;
  const XiDbRowGroup target = row_.GetRowSource();
  if (!target)
    return false;
  if (treeV1_)
    return FirstOfTreeV1(*target);
  return treeV2_ && FirstOfTreeV2(*target);
}

bool XiBrActionTreeSelectionIterateImp::FirstOfTreeV1(XiDbRowGroupImp& target) {
  const XiBrTreeNode first = treeV1_->FirstSelected();
  // The table is compared before the target is written, so a selection from another table leaves
  // the target unchanged.
  if (!first || !OfTargetTable(first->GetView().Get(), target) || !ShowNodeV1(first, target))
    return false;
  first->PublishRow(true);
  // The snapshot is taken last, and its answer decides whether the loop starts.
  return treeV1_->TakeSelectionSnapshot();
}

bool XiBrActionTreeSelectionIterateImp::FirstOfTreeV2(XiDbRowGroupImp& target) {
  XiRunOnTreeV2(*treeV2_, [&] { treeV2_->CollectSelectedRows(rowsV2_); });
  // The test for empty must come first, as front() on an empty vector is undefined.
  if (rowsV2_.empty() || !OfTargetTable(rowsV2_.front()->GetNode()->GetView(), target))
    return false;
  ShowRowV2(*rowsV2_.front(), target);
  rowsV2_.front()->PositionNode();
  return true;
}

void XiBrActionTreeSelectionIterateImp::ShowRowV2(const XiBrTreeDisplayNodeImp& row, XiDbRowGroupImp& target) {
  const XiDbRowGroup& rows = row.GetRows();
  if (const XiDbRow main = rows ? rows->GetMainRow() : XiDbRow())
    target.SetMainRowValues(*main);
  target.SaveOriginalValues();
}

bool XiBrActionTreeSelectionIterateImp::Next() {
  const XiDbRowGroup target = row_.GetRowSource();
  if (!target)
    return false;
  if (treeV1_)
    return ShowNodeV1(treeV1_->NextSnapshotNode(), *target);
  // First has shown row 0, so the index is raised before it is used. With three rows, Next shows 1
  // and 2 and then returns false at 3.
  ++index_;
  if (index_ >= static_cast<int32_t>(rowsV2_.size()))
    return false;
  ShowRowV2(*rowsV2_[static_cast<size_t>(index_)], *target);
  return true;
}

void XiBrActionTreeSelectionIterateImp::Finish(bool) {
  // Done for both tree generations, before the part below that concerns version-1 trees alone.
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  rowsV2_.clear();
  if (!treeV1_)
    return;
  // First published the row of the first selected node; this publishes the row of the tree's
  // current node again, if there is one.
  if (XiBrTreeAbstractNodeImp* focus = static_cast<XiBrTreeAbstractNodeImp*>(treeV1_->CurrentNodePointer()))
    focus->PublishRow(true);
  treeV1_->SelectionChanged();
}
