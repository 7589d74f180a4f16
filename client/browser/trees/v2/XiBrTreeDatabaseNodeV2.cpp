/*
 * Shows the records of a database view as tree rows, one group of rows below each row of the
 * nearest record source above. Bind builds the evaluation contexts and registers the table client,
 * SetLevel then binds the view to them, and Recount fills rowEnds_, the running totals that turn a
 * global row position into a group and a place in it. A group can be read only while the parent
 * stands on its row, so the parent is moved before the view is read. currentPosition_ names the
 * row last loaded from the view and falls back to -1 whenever that is no longer certain. Table
 * changes come in through the client and either refresh rows in place or are passed to the tree
 * for a recount or rebuild.
 */
#include "client/browser/trees/v2/XiBrTreeDatabaseNodeV2.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "script/expr/XiExprValue.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrTreeDatabaseNodeV2Imp)
XI_DEFINE_IDENTITY(XiBrTreeClientV2Imp)

namespace {

//! Inserted, changed and deleted records and re-reads of the table.
constexpr int32_t kTreeV2TableChanges = 15;
//! A recursion block below a node that already has child definitions (code 101; it is read all the same).
constexpr int32_t kMsgTreeV2RecursionWithChildren = 3094;

// Null gives an empty handle. Callers that need the record's values as well call CopyValuesFrom on
// the result.
XiDbRowGroup RowsCopyV2(const XiDbRowGroupImp* group) {
  return group ? XiDbRowGroup(new XiDbRowGroupImp(*group)) : XiDbRowGroup();
}

// The kind is checked before the cast; for any other context the result is null and the
// constructor declares nothing in it.
XiBrContextImp* DeclaringContextV2(const XiResVariableContext& scope) {
  XiResVariableContextImp* context = scope.Get();
  if (!context || !context->IsKindOf(XiBrContextImp::StaticClassId()))
    return nullptr;
  return static_cast<XiBrContextImp*>(context);
}

//! The scope a variable context can stand below; null when the context is not one.
XiResVariableContext ScopeOfV2(XiExprContextImp* context) {
  if (!context || !context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    return XiResVariableContext();
  return XiResVariableContext(static_cast<XiResVariableContextImp*>(context));
}

//! The scope the records of a node's view stand below: the current records of the record source above
//! (so that the view's condition reads the parent's record as it moves), else the parent's context.
XiResVariableContext RowScopeBelowV2(XiBrTreeScriptNodeV2Imp* parent) {
  XiBrTreeScriptNodeV2Imp* source = parent ? parent->GetRecordSourceNode() : nullptr;
  if (XiDbRowGroupImp* rows = source ? source->GetCurrentRows() : nullptr)
    return XiResVariableContext(&rows->GetContext());
  return ScopeOfV2(parent ? parent->GetContext() : nullptr);
}

//! The first variable of the context when it has the name (the one a context declares for the first
//! access row of its rows); empty otherwise.
XiResVariable FirstVariableNamed(XiExprContextImp* context, const XiString& name) {
  if (!context || !context->IsKindOf(XiResVariableContextImp::StaticClassId()) || name.IsEmpty())
    return XiResVariable();
  const XiResVariable first = static_cast<XiResVariableContextImp*>(context)->GetVariableAt(0);
  return first && first->GetName().Compare(name, 1) == 0 ? first : XiResVariable();
}

} // namespace

// ---- construction

XiBrTreeDatabaseNodeV2Imp::XiBrTreeDatabaseNodeV2Imp(XiResNodeReader& reader, const XiResVariableContext& context,
                                                     XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent)
    : XiBrTreeScriptNodeV2Imp(tree, parent) {
  // A property that is not accepted is reported and the loop goes on, so one bad entry does not
  // drop the rest of the definition.
  if (reader.IsComposite())
    while (reader.Next())
      if (!ReadDatabaseProperty(reader, context))
        (void)reader.ReportUnexpectedProperty();
  SetErrorOrigin(reader.MakeError());
  // The two flags together tell the nodes apart: a definition has both set, a level copied from it
  // has recursive_ alone, and a plain node has neither.
  recursionDefinition_ = recursive_;
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  if (!group)
    return; // no view: the node declares nothing and shows no rows
  definedSortOrder_ = view_->GetSortOrder();
  // Two separate copies: this one is the pattern from which each recursion level builds its own
  // view, the next is the group declared to the window.
  definitionRows_ = RowsCopyV2(group.Get());
  declaredRows_ = RowsCopyV2(group.Get());
  // The rows follow the tree's current row, not a record the window shows:
  // when that record vanishes they are cleared rather than closing the window.
  if (declaredRows_->AccessRowCount() > 0)
    declaredRows_->AccessRowAt(0)->SetClearOnVanish(true);
  // The window names the node's rows and knows its view by name; the rows' entry holds no view, as the
  // node binds the view itself below the row of its parent, not in the window's scope.
  if (XiBrContextImp* declared = DeclaringContextV2(context)) {
    declared->DeclareVariable(declaredRows_, XiDbView(), nullptr, GetErrorOrigin(), XiResAction());
    declared->AddViewEntry(view_);
  }
}

// Each level builds a view of its own from the definition's rows and sort order, so reading one
// level does not move the view of the level above.
XiBrTreeDatabaseNodeV2Imp::XiBrTreeDatabaseNodeV2Imp(XiBrTreeDatabaseNodeV2Imp& source)
    : XiBrTreeScriptNodeV2Imp(source) {
  // Must come before Bind and SetLevel, as both look up the contexts and the record above through
  // GetParent().
  SetParent(&source);
  recursive_ = 1;
  recursionCondition_.InitCopy(source.recursionCondition_);
  multiSelect_ = source.multiSelect_;
  declaredRows_ = source.declaredRows_;
  recursionName_ = source.recursionName_;
  definitionRows_ = source.definitionRows_;
  definedSortOrder_ = source.definedSortOrder_;
  // A copy of the source's rows, so that renaming the main row below leaves the source's own rows
  // under their usual name.
  recursionRows_ = RowsCopyV2(source.GetCurrentRows());
  if (definitionRows_) {
    view_ = XiDbView(new XiDbViewImp(RowsCopyV2(definitionRows_.Get())));
    if (definedSortOrder_)
      view_->SetSortOrder(definedSortOrder_);
    if (source.view_)
      view_->SetMakeOrderUnique(source.view_->MakesOrderUnique());
  }
  if (view_ && recursionRows_) {
    if (!recursionName_.IsEmpty())
      recursionRows_->RenameMainRow(recursionName_);
    recursionRows_->GetContext().SetParent(ScopeOfV2(source.GetContext()));
    view_->GetRowGroup()->GetContext().SetParent(XiResVariableContext(&recursionRows_->GetContext()));
  }
  // Bind creates currentRows_ and context_, without which SetLevel could not bind the view; the
  // order cannot be turned round.
  Bind();
  SetLevel(static_cast<int16_t>(source.GetLevel() + 1));
}

XiBrTreeDatabaseNodeV2Imp::~XiBrTreeDatabaseNodeV2Imp() {
  // The client points back at this node without counting it. It is detached first, so that a call
  // still reaching it finds no node, and then taken off the table.
  if (client_) {
    client_->Detach();
    if (registeredTable_)
      registeredTable_->RemoveClient(client_.Get());
  }
}

bool XiBrTreeDatabaseNodeV2Imp::ReadDatabaseProperty(XiResNodeReader& reader, const XiResVariableContext& context) {
  switch (reader.GetPropertyId()) {
  case kMultiSelect: multiSelect_ = reader.GetBool() ? 1 : 0; return true;
  // Accepted without being read here: SetLevel and CanDrag take the condition from the drop info.
  case kDragCondition: return true;
  case kView:
    view_ = XiDbViewImp::CreateFromProperties(reader, context.Get(), GetGlobalScopeHandle().Get());
    return true;
  case kRecursion: return ReadRecursion(reader);
  case xi_tree_props::kDatabaseNode:
    // The nested definition reads itself from the same reader with this node as its parent. From
    // then on ChildCount() is above 0, so a recursion block that follows is reported.
    AddChild(XiBrTreeScriptNodeV2(new XiBrTreeDatabaseNodeV2Imp(reader, context, GetTree(), this)));
    return true;
  default: return ReadProperty(reader, context);
  }
}

bool XiBrTreeDatabaseNodeV2Imp::ReadRecursion(XiResNodeReader& reader) {
  // With child definitions present Recount adds no level, since it does so only while ChildCount()
  // is 0.
  if (ChildCount() > 0) {
    XiString text;
    (void)GetString(text, kMsgTreeV2RecursionWithChildren);
    (void)reader.ReportError(text);
  }
  // A recursion property without a block is accepted but leaves the node not recursive.
  if (!reader.IsComposite())
    return true;
  recursive_ = 1;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kRecursionCondition: recursionCondition_.ReadFrom(reader); break;
    case kRecursionName: recursionName_ = reader.GetName(); break;
    default: (void)reader.ReportUnexpectedProperty(); return false;
    }
  }
  return true;
}

// ---- binding

XiExprContextImp* XiBrTreeDatabaseNodeV2Imp::GetContext() {
  // The node has a context of its own only after Bind with a view; until then the base class
  // answers.
  if (context_)
    return context_.Get();
  return XiBrTreeScriptNodeV2Imp::GetContext();
}

XiDbTableImp* XiBrTreeDatabaseNodeV2Imp::FirstTable() const {
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  return group ? group->GetMainTable() : nullptr;
}

// Sets up two scopes: the node's context stands below the parent's context, while the current rows
// stand below the rows of the record source, so that conditions read the parent's record as it
// moves.
void XiBrTreeDatabaseNodeV2Imp::Bind() {
  if (!view_ || !view_->GetRowGroup()) {
    XiBrTreeScriptNodeV2Imp::Bind(); // no view: no rows, the children stay unreached
    return;
  }
  XiBrTreeScriptNodeV2Imp* parent = GetParent();
  const XiResVariableContext above = ScopeOfV2(parent ? parent->GetContext() : nullptr);
  const XiResVariableContext rowsAbove = RowScopeBelowV2(parent);
  currentRows_ = RowsCopyV2(view_->GetRowGroup().Get());
  currentRows_->GetContext().SetParent(rowsAbove);
  context_ = XiHandle<XiBrContextImp>(new XiBrContextImp());
  // The current rows are the first thing declared in the new context. SetLevel of the level below
  // relies on this when it looks for the record's name at variable 0.
  context_->DeclareVariable(currentRows_, XiDbView(), nullptr, GetErrorOrigin(), XiResAction());
  context_->SetParent(above);
  // The definition binds the condition once against rows carrying the recursion name and drops
  // those rows again. The copied levels bind it anew in SetLevel, where the result becomes the
  // view's filter.
  if (recursionDefinition_) {
    recursionRows_ = RowsCopyV2(view_->GetRowGroup().Get());
    if (!recursionName_.IsEmpty())
      recursionRows_->RenameMainRow(recursionName_);
    recursionRows_->GetContext().SetParent(rowsAbove);
    if (recursionCondition_.GetSourceExpression())
      (void)recursionCondition_.Bind(recursionRows_->GetContext());
    recursionRows_.Clear();
  }
  if (XiDbTableImp* table = FirstTable()) {
    client_ = XiHandle<XiBrTreeClientV2Imp>(new XiBrTreeClientV2Imp(this));
    table->AddClient(XiDbClient(client_.Get()), currentRows_->GetMainRow(), XiExpr(), kTreeV2TableChanges);
    // Kept so that the destructor unregisters from the very table used here without asking the
    // view again.
    registeredTable_ = table;
  }
  XiBrTreeScriptNodeV2Imp::Bind();
}

// Needs Bind first: without currentRows_ the view is left unbound. Also settles whether dragging
// can be decided once for all rows.
void XiBrTreeDatabaseNodeV2Imp::SetLevel(int16_t level) {
  const XiHandle<XiBrDropInfoImp>& drop = GetDropInfo();
  if (const XiExpr dragCondition = drop ? drop->GetDragCondition() : XiExpr()) {
    // -1 leaves the decision to CanDrag, row by row. A constant condition is evaluated here once:
    // a value of 5 gives 1, while 0 or no value gives 0. Without a condition dragState_ keeps its
    // initial 0 and no row can be dragged.
    dragState_ = -1;
    XiExprContextImp* context = GetTree() ? GetTree()->GetEvaluationContext() : nullptr;
    if (dragCondition->IsKindOf(XiExprValueImp::StaticClassId()) && context) {
      const XiValue value = dragCondition->Evaluate(*context);
      dragState_ = value && value.AsLong() != 0 ? 1 : 0;
    }
  }
  if (view_ && currentRows_) {
    // The record above gets the recursion name only for a copied level. For the definition above
    // stays null, which also skips the renaming and the filter.
    const bool levelCopy = recursive_ && !recursionDefinition_;
    XiBrTreeScriptNodeV2Imp* parent = GetParent();
    XiDbRowGroupImp* above = levelCopy && parent ? parent->GetCurrentRows() : nullptr;
    // While the level binds, the record above is known by the recursion name: the first access row of
    // the parent's current rows and the variable the parent's context holds for it (its first) take
    // the name and give it back afterwards. The bound expressions keep the variable, not its name.
    const XiDbAccessRow aboveRow = above && above->AccessRowCount() > 0 ? above->AccessRowAt(0) : XiDbAccessRow();
    const XiString aboveName = aboveRow ? aboveRow->GetName() : XiString();
    // Looked up before the renaming, because the lookup compares with the old name.
    const XiResVariable aboveVariable =
        aboveRow ? FirstVariableNamed(parent->GetContext(), aboveName) : XiResVariable();
    // Without a recursion name the record above keeps its own name and nothing has to be restored.
    const bool renamed = aboveRow && !recursionName_.IsEmpty();
    if (renamed) {
      (void)aboveRow->SetName(recursionName_);
      if (aboveVariable)
        aboveVariable->SetName(recursionName_);
    }
    (void)view_->Bind(XiResVariableContext(context_.Get()));
    // The level's records are those for which the recursion condition holds with the record above:
    // the candidate is named by the view, the record above (bound live, so that each group reads
    // below its own parent record) by the recursion name.
    if (above && recursionCondition_.GetSourceExpression() &&
        recursionCondition_.Bind(view_->GetRowGroup()->GetContext()) && recursionCondition_.GetExpression())
      view_->SetFilter(recursionCondition_.GetExpression());
    // Read after any recursion filter has been set on the view.
    condition_ = view_->GetCondition();
    if (renamed) {
      (void)aboveRow->SetName(aboveName);
      if (aboveVariable)
        aboveVariable->SetName(aboveName);
    }
  }
  XiBrTreeScriptNodeV2Imp::SetLevel(level);
}

// ---- rows

int32_t XiBrTreeDatabaseNodeV2Imp::RowCount(int32_t parentPosition) {
  // A position outside the counted groups has no rows, which also covers the time before the first
  // count. With row ends 2, 2, 5 group 0 has 2 rows, group 1 has 2 - 2 = 0 and group 2 has 5 - 2 =
  // 3.
  if (parentPosition < 0 || parentPosition >= GroupCount())
    return 0;
  const size_t at = static_cast<size_t>(parentPosition);
  return parentPosition == 0 ? rowEnds_[0] : rowEnds_[at] - rowEnds_[at - 1];
}

int32_t XiBrTreeDatabaseNodeV2Imp::FirstRow(int32_t parentPosition) {
  // A position equal to GroupCount() is let through on purpose and gives the total: with ends 2,
  // 2, 5 position 3 gives 5. FollowParentRows needs this as the end of a range that reaches the
  // last group.
  if (parentPosition <= 0 || parentPosition > GroupCount())
    return 0;
  return rowEnds_[static_cast<size_t>(parentPosition - 1)];
}

int32_t XiBrTreeDatabaseNodeV2Imp::GroupOf(int32_t position) const {
  // The first end above the position is wanted, so empty groups are skipped: with ends 2, 2, 5
  // position 2 belongs to group 2, not to the empty group 1, and position 5 to none.
  const auto at = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), position);
  return at == rowEnds_.end() ? -1 : static_cast<int32_t>(at - rowEnds_.begin());
}

// The parent must already stand on the group's row, as the refreshed view reads the records that
// belong to it.
void XiBrTreeDatabaseNodeV2Imp::ReadFirst() {
  view_->Refresh();
  (void)view_->First(currentRows_);
}

// Leaves the view on the group's first record without touching currentPosition_, so callers set
// that to -1 when they have finished reading.
int32_t XiBrTreeDatabaseNodeV2Imp::ReadGroupCount(int32_t group) {
  ++groupCountReads_;
  if (XiBrTreeScriptNodeV2Imp* parent = GetParent())
    parent->MoveToRow(group);
  ReadFirst();
  // An unknown count (-1) gives the group no rows rather than taking one off the groups before it.
  return std::max(view_->GetRowCount(), 0);
}

// Counts the copied levels from this one up to the definition: the definition gives 0, its first
// copy 1. A level at depth 31 may still add one at 32, which then adds none.
int32_t XiBrTreeDatabaseNodeV2Imp::RecursionDepth() const {
  int32_t depth = 0;
  for (const XiBrTreeScriptNodeV2Imp* node = this; node && node->IsKindOf(StaticClassId());
       node = node->GetParent()) {
    const auto* level = static_cast<const XiBrTreeDatabaseNodeV2Imp*>(node);
    if (!level->recursive_ || level->recursionDefinition_)
      return depth;
    ++depth;
  }
  return depth;
}

// Relies on the parent's instance count being up to date, since that is the number of groups.
// Every group is read once.
void XiBrTreeDatabaseNodeV2Imp::Recount() {
  rowEnds_.clear();
  currentPosition_ = -1;
  if (!view_ || !currentRows_) {
    SetInstanceCount(0);
    return;
  }
  view_->Refresh();
  XiBrTreeScriptNodeV2Imp* parent = GetParent();
  XiBrTreeScriptNodeV2Imp* source = parent ? parent->GetRecordSourceNode() : nullptr;
  int32_t count = 0;
  // With no record source above, the whole view is one group, found under parent position 0.
  if (!source) {
    ++groupCountReads_;
    (void)view_->First(currentRows_);
    count = view_->GetRowCount();
    rowEnds_.assign(1, std::max(count, 0));
  } else {
    const int32_t groups = parent->GetInstanceCount();
    rowEnds_.assign(static_cast<size_t>(std::max(groups, 0)), -1);
    // The ends are running totals, so a parent row without records repeats the end before it.
    // Counts of 2, 0 and 3 give 2, 2 and 5.
    for (int32_t group = 0; group < groups; ++group) {
      count += ReadGroupCount(group);
      rowEnds_[static_cast<size_t>(group)] = count;
    }
  }
  SetInstanceCount(std::max(count, 0));
  // Each level with rows gets the next one; records that form a cycle stop at the depth limit.
  if (recursive_ && ChildCount() == 0 && GetInstanceCount() != 0 && RecursionDepth() < kMaxRecursionDepth)
    AddChild(XiBrTreeScriptNodeV2(new XiBrTreeDatabaseNodeV2Imp(*this)));
  // Counting has moved the view through the groups, so no row can be taken as loaded.
  currentPosition_ = -1;
  XiBrTreeScriptNodeV2Imp::Recount();
}

// Splits the global position into a group and a row in it: with ends 2, 2, 5 position 4 is row 4 -
// 2 = 2 of group 2. An unusable position leaves the current row as it was, except that a node
// without rows has none.
void XiBrTreeDatabaseNodeV2Imp::MoveToRow(int32_t position) {
  if (GetInstanceCount() == 0) {
    currentPosition_ = -1;
    return;
  }
  if (position == currentPosition_ || position < 0 || rowEnds_.empty() || !view_)
    return;
  const int32_t group = GroupOf(position);
  if (group < 0)
    return; // past the last row: nothing to be made current
  XiBrTreeScriptNodeV2Imp::MoveToRow(group);
  const int32_t row = position - FirstRow(group);
  // Tested after the group was passed to the base class: when the record above moves,
  // InvalidateRows sets currentPosition_ to -1, and the view must then be read again even for the
  // same group number.
  if (currentPosition_ < 0 || GroupOf(currentPosition_) != group)
    ReadFirst();
  // A failed move leaves -1, so the next request for this position tries again instead of
  // returning early.
  currentPosition_ = view_->GoToIndex(row, currentRows_) ? position : -1;
  // Called on the base class by name, because this class's override would reset the
  // currentPosition_ just set.
  XiBrTreeScriptNodeV2Imp::InvalidateRows();
}

void XiBrTreeDatabaseNodeV2Imp::PositionOnIndex(XiBrTreeViewIndexImp& index) {
  // An index that carries its record is shown from that copy without moving the view. During an
  // in-place update this holds even when the position matches.
  if (updating_ || currentPosition_ == -1 || index.GetPosition() != currentPosition_) {
    if (!index.GetRows()) {
      MoveToRow(index.GetPosition());
      return;
    }
    if (currentRows_)
      currentRows_->CopyValuesFrom(*index.GetRows());
    // The current rows now hold the index's values while the view may stand elsewhere, so the
    // position must not count as loaded.
    currentPosition_ = -1;
  }
  if (XiBrTreeScriptNodeV2Imp* parent = GetParent())
    if (const XiBrTreeViewIndex& above = index.GetParent())
      parent->PositionOnIndex(*above);
}

XiBrTreeViewIndex XiBrTreeDatabaseNodeV2Imp::MakeIndex(const XiBrTreeViewIndex& parent, int32_t position) {
  // Positions are counted over the rows of the record source, so the parent index is turned back
  // from an entry in between, which shares its position, to that source.
  if (parent && parent->GetNode() && parent->GetNode()->GetRecordSourceNode())
    parent->SetNode(parent->GetNode()->GetRecordSourceNode());
  MoveToRow(position);
  // The index gets its own copy of the values and so keeps its record when the node moves on.
  const XiDbRowGroup rows = RowsCopyV2(currentRows_.Get());
  if (rows)
    rows->CopyValuesFrom(*currentRows_);
  return XiBrTreeViewIndex(new XiBrTreeViewIndexImp(this, position, rows, parent));
}

// The index is that of the parent row. Each record counts as one row plus whatever the base class
// counts below it; positions alone are enough, so no record is read here.
int32_t XiBrTreeDatabaseNodeV2Imp::CountRows(XiBrTreeViewIndexImp& index) {
  const int32_t first = FirstRow(index.GetPosition());
  const int32_t end = first + RowCount(index.GetPosition());
  const XiBrTreeViewIndex parent(&index);
  int32_t count = 0;
  for (int32_t row = first; row < end; ++row) {
    const XiBrTreeViewIndex own(new XiBrTreeViewIndexImp(this, row, XiDbRowGroup(), parent));
    count += 1 + XiBrTreeScriptNodeV2Imp::CountRows(*own);
  }
  return count;
}

// Walks the rows in display order, counting remaining down, and returns the row at which it
// reaches 0. Starting with 3, a first record leaves 2, a single row below it leaves 1, and the
// second record is the one returned.
XiBrTreeDisplayNode XiBrTreeDatabaseNodeV2Imp::GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) {
  const int32_t first = FirstRow(index.GetPosition());
  const int32_t end = first + RowCount(index.GetPosition());
  const XiBrTreeViewIndex parent(&index);
  for (int32_t row = first; row < end; ++row) {
    if (--remaining == 0) {
      MoveToRow(row);
      // The nodes above are set to the records of the same index, so that the whole chain agrees
      // with the row being made.
      if (XiBrTreeScriptNodeV2Imp* above = GetParent())
        above->PositionOnIndex(index);
      const XiBrTreeViewIndex own(new XiBrTreeViewIndexImp(this, row, RowsCopyV2(currentRows_.Get()), parent));
      if (own->GetRows())
        own->GetRows()->CopyValuesFrom(*currentRows_);
      XiBrTreeV2Imp* tree = GetTree();
      XiBrTreeDisplayNode found = tree ? tree->FindCachedRow(*own) : XiBrTreeDisplayNode();
      if (found) {
        // The cached row keeps its display state but takes the positions just worked out, which
        // may have shifted since it was made.
        found->GetViewIndex().CopyPositions(*own);
        // Tells the caller the two outcomes apart: -1 after a cached row, 0 after a new one.
        remaining = -1;
      } else {
        found = XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(*own));
      }
      if (XiNodeExpandBoxElementV2Imp* box = found->GetExpandBox())
        box->SetHasChildren(HasChildrenAt(row));
      return found;
    }
    // A row passed over needs its position only, so its record is not loaded.
    const XiBrTreeViewIndex own(new XiBrTreeViewIndexImp(this, row, XiDbRowGroup(), parent));
    if (XiBrTreeDisplayNode below = XiBrTreeScriptNodeV2Imp::GetRowAt(remaining, *own))
      return below;
  }
  return XiBrTreeDisplayNode();
}

// Unlike GetRowAt, this loads every record it passes, because the match needs the values.
// rowNumber grows by one for each row passed, so at the match it is the number given on entry plus
// the rows before it.
bool XiBrTreeDatabaseNodeV2Imp::LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index,
                                          int32_t& rowNumber) {
  const int32_t first = FirstRow(index.GetPosition());
  const int32_t end = first + RowCount(index.GetPosition());
  const XiBrTreeViewIndex parent(&index);
  for (int32_t at = first; at < end; ++at) {
    MoveToRow(at);
    const XiBrTreeViewIndex own(new XiBrTreeViewIndexImp(this, at, RowsCopyV2(currentRows_.Get()), parent));
    if (own->GetRows())
      own->GetRows()->CopyValuesFrom(*currentRows_);
    if (row.GetViewIndex().Matches(own.Get(), true)) {
      row.GetViewIndex().CopyPositions(*own);
      row.SetRowNumber(rowNumber);
      return true;
    }
    ++rowNumber;
    if (XiBrTreeScriptNodeV2Imp::LocateRow(row, *own, rowNumber))
      return true;
  }
  return false;
}

bool XiBrTreeDatabaseNodeV2Imp::HasNextRow(XiBrTreeViewIndexImp& index) {
  const int32_t group = GroupOf(index.GetPosition());
  // The end is exclusive and belongs to the group: with ends 2, 2, 5 position 3 has a next row,
  // position 4 has none, and position 1 has none either although rows of another group follow.
  return group >= 0 && index.GetPosition() + 1 < rowEnds_[static_cast<size_t>(group)];
}

void XiBrTreeDatabaseNodeV2Imp::BuildLineMask(XiBrTreeViewIndexImp& index, bool self, uint32_t& mask) {
  // With self set this level adds no bit; the levels above are asked with false and so add theirs
  // when more rows follow in their group.
  if (!self && HasNextRow(index))
    mask |= 0x80000000u;
  if (const XiBrTreeViewIndex& above = index.GetParent())
    XiBrTreeScriptNodeV2Imp::BuildLineMask(*above, false, mask);
}

int32_t XiBrTreeDatabaseNodeV2Imp::FindRowPosition(int32_t parentPosition, XiDbRowGroupImp* rows) {
  if (!view_ || !rows)
    return -1;
  if (XiBrTreeScriptNodeV2Imp* parent = GetParent())
    parent->MoveToRow(parentPosition);
  view_->Refresh();
  const int32_t place = view_->GetRowIndex(XiDbRowGroup(rows));
  // The view knows the place within the group alone, so the group's first row is added: place 1 in
  // group 2 with ends 2, 2, 5 is global row 3.
  return place < 0 ? -1 : FirstRow(parentPosition) + place;
}

bool XiBrTreeDatabaseNodeV2Imp::CanDrag(XiBrTreeDisplayNodeImp& row) {
  if (row.GetViewIndex().GetNode() && IsDisabledAt(row.GetViewIndex()))
    return false;
  // A constant condition was settled in SetLevel, as was a missing one, so no record has to be
  // loaded.
  if (dragState_ != -1)
    return dragState_ == 1;
  const XiHandle<XiBrDropInfoImp>& drop = GetDropInfo();
  const XiExpr condition = drop ? drop->GetDragCondition() : XiExpr();
  XiExprContextImp* context = GetContext();
  if (!condition || !context)
    return false;
  // The condition reads the current rows through the context, so the node must stand on the row
  // before it is evaluated.
  PositionOnIndex(row.GetViewIndex());
  const XiValue value = condition->Evaluate(*context);
  return value && value.AsBool();
}

void XiBrTreeDatabaseNodeV2Imp::InvalidateRows() {
  currentPosition_ = -1;
  XiBrTreeScriptNodeV2Imp::InvalidateRows();
}

bool XiBrTreeDatabaseNodeV2Imp::HasJoinedRows() { return definitionRows_ && definitionRows_->AccessRowCount() > 1; }

// ---- changes

bool XiBrTreeDatabaseNodeV2Imp::IsWindowClosed() const {
  // A tree that is not opened counts as closed too. The handlers below test this first and can
  // then use GetTree() without a null check.
  XiBrTreeV2Imp* tree = GetTree();
  if (!tree || !tree->IsOpened())
    return true;
  // A window that has gone with its interface is as closed as one that is closing.
  const XiHandle<XiInterfaceImp> owner = tree->GetInterface();
  const XiWindowImp* window = owner ? owner->OwnerWindow() : nullptr;
  return !window || window->IsClosed();
}

// Does not count anything itself: the tree notes the record and later has the touched groups
// recounted.
void XiBrTreeDatabaseNodeV2Imp::OnRecordInserted(XiDbTableImp& table, XiDbRowImp& row) {
  if (IsWindowClosed())
    return;
  currentPosition_ = -1;
  GetTree()->NoteRecordChange(table, row, true);
}

void XiBrTreeDatabaseNodeV2Imp::OnRecordDeleted(XiDbTableImp& table, XiDbRowImp& row) {
  if (IsWindowClosed())
    return;
  currentPosition_ = -1;
  GetTree()->NoteRecordChange(table, row, false);
}

// Compares the record before and after the change. If its place and its membership in the view
// both stay, the rows are refreshed in place; otherwise the tree is marked for a rebuild. A
// comparison result of 2, rows that cannot be ordered, also counts as moved.
void XiBrTreeDatabaseNodeV2Imp::OnRecordChanged(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (IsWindowClosed() || !view_ || !currentRows_)
    return;
  const XiDbRowGroup fresh = RowsCopyV2(view_->GetRowGroup().Get());
  const XiDbRowGroup stale = RowsCopyV2(view_->GetRowGroup().Get());
  fresh->SetMainRowValues(newRow);
  stale->SetMainRowValues(oldRow);
  // A record that enters or leaves the view's condition changes the rows even when its place in the
  // order stays the same.
  const bool moved = view_->ComparePositions(stale, fresh) != 0;
  if (moved || !view_->MatchesCondition(*fresh) || !view_->MatchesCondition(*stale)) {
    GetTree()->MarkDirty();
    return;
  }
  currentRows_->SetMainRowValues(newRow);
  currentPosition_ = -1;
  // Makes PositionOnIndex take the values from each index that has them while the tree refreshes
  // the rows.
  updating_ = 1;
  GetTree()->RefreshRowsOfGroup(*this);
  updating_ = 0;
}

void XiBrTreeDatabaseNodeV2Imp::OnTableReread(XiDbTableImp&) {
  if (IsWindowClosed() || !view_)
    return;
  view_->Refresh();
  currentPosition_ = -1;
  GetTree()->ReloadRowsOfNode(*this);
  GetTree()->MarkDirty();
}

// ---- recounting only the groups one change touches

bool XiBrTreeDatabaseNodeV2Imp::FollowsGroups() {
  if (recursive_ || IsHidden() || !view_ || !currentRows_)
    return false;
  // A level below a level without rows was not counted: its groups are not this node's rows.
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiBrTreeScriptNodeV2 child = ChildAt(index);
    // PassRowsDown casts the children to this class without asking, which holds only because this
    // check has been made for the whole branch.
    if (!child->IsKindOf(StaticClassId()))
      return false;
    auto& records = static_cast<XiBrTreeDatabaseNodeV2Imp&>(*child);
    if (records.GroupCount() != GetInstanceCount() || !records.FollowsGroups())
      return false;
  }
  return true;
}

// A false result may come after some groups were already updated, so the counts are not to be used
// until a full Recount. A node reading another table changes nothing itself and just asks its
// children.
bool XiBrTreeDatabaseNodeV2Imp::RecountTouchedGroups(XiDbTableImp& table, const XiDbRowImp& record, bool inserted) {
  // Rows joined from other tables may depend on the changed one without hearing of it.
  if (HasJoinedRows())
    return false;
  if (FirstTable() == &table) {
    if (!FollowsGroups())
      return false;
    XiBrTreeScriptNodeV2Imp* parent = GetParent();
    const bool below = parent && parent->GetRecordSourceNode();
    const int32_t groups = below ? parent->GetInstanceCount() : 1;
    if (groups != GroupCount())
      return false;
    // Holds the changed record's values. With the parent moved to each row in turn, the view's
    // condition then tells which groups the record belongs to; it may be several or none.
    const XiDbRowGroup probe = RowsCopyV2(view_->GetRowGroup().Get());
    probe->SetMainRowValues(record);
    for (int32_t group = 0; group < groups; ++group) {
      if (below)
        parent->MoveToRow(group);
      if (view_->MatchesCondition(*probe) && !RecountGroup(group, *probe, inserted))
        return false;
    }
    currentPosition_ = -1;
  }
  // The children are asked even when this node was touched, as the same table may be used again
  // further down.
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiBrTreeScriptNodeV2 child = ChildAt(index);
    if (!child->IsKindOf(StaticClassId()) ||
        !static_cast<XiBrTreeDatabaseNodeV2Imp&>(*child).RecountTouchedGroups(table, record, inserted))
      return false;
  }
  return true;
}

bool XiBrTreeDatabaseNodeV2Imp::RecountGroup(int32_t group, const XiDbRowGroupImp& record, bool inserted) {
  const int32_t first = FirstRow(group);
  const int32_t before = RowCount(group);
  const int32_t after = ReadGroupCount(group);
  // An equal count leaves the row ends and the levels below as they are.
  if (after == before)
    return true;
  // One row more or less: it is found at its place and only its groups below change; else the group's whole.
  int32_t at = first;
  int32_t removed = before;
  int32_t added = after;
  if (after == before + (inserted ? 1 : -1)) {
    // A deleted record is no longer in the result, but the first row not before it stands exactly
    // where it was. If the place is unknown, the whole group is replaced below.
    const int32_t place = PlaceOf(record, after);
    if (place >= 0) {
      at = first + place;
      removed = inserted ? 0 : 1;
      added = inserted ? 1 : 0;
    }
  }
  // Every end from this group on shifts by the difference: one row inserted into group 0 turns 2,
  // 2, 5 into 3, 3, 6.
  for (size_t index = static_cast<size_t>(group); index < rowEnds_.size(); ++index)
    rowEnds_[index] += after - before;
  SetInstanceCount(GetInstanceCount() + after - before);
  currentPosition_ = -1;
  // Comes last, because the children read their new groups by moving this node, which needs the
  // new row ends and instance count.
  PassRowsDown(at, removed, added);
  return true;
}

// The view must hold the group in question, as it does right after ReadGroupCount. For three rows
// and a record belonging after the first, middle 1 is not before it, middle 0 is, and the result
// is 1. An empty result gives 0, a record after all others gives count.
int32_t XiBrTreeDatabaseNodeV2Imp::PlaceOf(const XiDbRowGroupImp& record, int32_t count) {
  const XiDbRowGroup wanted = RowsCopyV2(&record);
  wanted->CopyValuesFrom(record);
  XiDbRowGroup cursor = RowsCopyV2(view_->GetRowGroup().Get());
  // The first row that does not come before the record, by halving over the current result.
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (!view_->GoToIndex(middle, cursor))
      return -1;
    const int32_t order = view_->ComparePositions(cursor, wanted);
    if (order == 2)
      return -1; // the view cannot order its rows
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Allowed only when FollowsGroups has held for this node, as each child is taken to be a database
// node.
void XiBrTreeDatabaseNodeV2Imp::PassRowsDown(int32_t at, int32_t removed, int32_t added) {
  for (int32_t index = 0; index < ChildCount(); ++index)
    static_cast<XiBrTreeDatabaseNodeV2Imp&>(*ChildAt(index)).FollowParentRows(at, removed, added);
}

// Turns the row ends back into counts per group, exchanges the groups of the parent's rows that
// went or came, and adds the counts up again. With ends 2, 2, 5, removing parent row 0 drops its
// count of 2, leaves 0 and 3, and gives ends 0, 3.
void XiBrTreeDatabaseNodeV2Imp::FollowParentRows(int32_t at, int32_t removed, int32_t added) {
  std::vector<int32_t> counts(rowEnds_.size());
  for (size_t index = 0; index < rowEnds_.size(); ++index)
    counts[index] = rowEnds_[index] - (index > 0 ? rowEnds_[index - 1] : 0);
  const auto from = counts.begin() + at;
  // Both values are read from the old row ends and must be taken before these are reset; they tell
  // the next level which of its groups go.
  const int32_t rowsAt = FirstRow(at);
  const int32_t rowsRemoved = FirstRow(at + removed) - rowsAt;
  counts.erase(from, from + removed);
  // The position is worked out anew, since erasing has made the earlier iterator invalid. The
  // zeros hold the places until the new groups are read.
  counts.insert(counts.begin() + at, static_cast<size_t>(added), 0);
  rowEnds_.assign(counts.size(), 0);
  // The parent stands on its new rows already: each new group is read below its own parent row.
  int32_t rowsAdded = 0;
  for (int32_t group = at; group < at + added; ++group) {
    counts[static_cast<size_t>(group)] = ReadGroupCount(group);
    rowsAdded += counts[static_cast<size_t>(group)];
  }
  int32_t total = 0;
  for (size_t index = 0; index < counts.size(); ++index)
    rowEnds_[index] = total += counts[index];
  SetInstanceCount(total);
  currentPosition_ = -1;
  // The change is passed on in this node's own row numbers. In the example above the next level
  // loses the groups of rows 0 and 1 and gains none.
  PassRowsDown(rowsAt, rowsRemoved, rowsAdded);
}
