/*
 * Makes tree nodes of the rows of a database view and keeps them in step with later changes. The
 * node read from the resource is the definition: it binds the views and registers the clients,
 * while each copy made by NewRow carries the values of one row. Copies share the definition's
 * views, so an owner must load its row into the definition's row groups through BindDataContext
 * before a view is read on its behalf. Reading a level registers its owner as an instance. Client
 * notifications walk these instances and insert, update, remove or match their children.
 */
#include "client/browser/trees/XiBrTreeDatabaseNode.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/trees/XiBrTreeClient.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRecordCache.h"
#include "database/model/XiDbSortOrder.h"
#include "platform/XinHost.h"

#include <algorithm>

// XiBrTreeClientImp is written wholly in its header, so its identity is defined here beside that
// of the node.
XI_DEFINE_IDENTITY(XiBrTreeDatabaseNodeImp)
XI_DEFINE_IDENTITY(XiBrTreeClientImp)

using namespace xi_tree_props;

namespace {

//! Table changes the table client hears of: inserted, changed and deleted rows.
constexpr int32_t kRowChanges = 7;

// An empty handle gives an empty handle, so callers may pass a group that is missing and test the
// result instead.
XiDbRowGroup CopyOf(const XiDbRowGroup& group) {
  return group ? XiDbRowGroup(new XiDbRowGroupImp(*group)) : XiDbRowGroup();
}

// The class id is checked before the cast. A scope of another kind gives null, and Read then skips
// the declaration to the window.
XiBrContextImp* BrowserContextOf(const XiResVariableContext& scope) {
  XiResVariableContextImp* context = scope.Get();
  if (!context || !context->IsKindOf(XiBrContextImp::StaticClassId()))
    return nullptr;
  return static_cast<XiBrContextImp*>(context);
}

// The result is not counted: it is valid only as long as somebody else holds the node.
XiBrTreeDatabaseNodeImp* DatabaseNodeOf(const XiHierNode& node) {
  return node && node->IsKindOf(XiBrTreeDatabaseNodeImp::StaticClassId())
             ? static_cast<XiBrTreeDatabaseNodeImp*>(node.Get())
             : nullptr;
}

//! A sort order of its own over the same columns: a change of the one order does not reorder the other view.
XiDbSortOrder OwnCopyOf(const XiDbSortOrder& order) {
  const XiDbSortOrder copy(new XiDbSortOrderImp());
  // Without an order the loop ends at once and the caller gets an order with no columns, not an
  // empty handle.
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index)
    copy->AddColumn(order->ColumnAt(index));
  return copy;
}

} // namespace

// ---- construction

XiBrTreeDatabaseNodeImp::XiBrTreeDatabaseNodeImp(XiResNodeReader& reader, XiBrTreeImp* tree)
    : XiBrTreeAbstractNodeImp(reader, tree, false) {}

// The views are shared with the definition, but the row values are copied. definitionRow_ and
// definitionRecursionRow_ point at the definition's own groups, to which its views are bound;
// BindDataContext writes there. dataBound_ starts as true, so a copy neither binds the shared
// views again nor registers clients.
XiBrTreeDatabaseNodeImp::XiBrTreeDatabaseNodeImp(const XiBrTreeDatabaseNodeImp& definition, bool topLevel)
    : XiBrTreeAbstractNodeImp(definition), view_(definition.view_), recursionView_(definition.recursionView_),
      row_(CopyOf(definition.row_)), recursionRow_(CopyOf(definition.recursionRow_)),
      viewRowGroup_(definition.viewRowGroup_), definitionRow_(definition.row_),
      definitionRecursionRow_(definition.recursionRow_), recursive_(definition.recursive_), topLevel_(topLevel),
      dataBound_(true) {
  SetDatabaseOption(definition.GetDatabaseOption());
}

XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> XiBrTreeDatabaseNodeImp::Read(XiResNodeReader& reader,
                                                                          const XiResVariableContext& scope,
                                                                          XiBrTreeImp* tree) {
  const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> node(new XiBrTreeDatabaseNodeImp(reader, tree));
  if (reader.IsComposite())
    while (reader.Next())
      if (!node->ReadDatabaseNodeProperty(reader, scope))
        (void)reader.ReportUnexpectedProperty();
  // The groups are taken after all properties are read, because the view and the recursion are
  // properties themselves. Without a main table row_ stays empty, and the methods that fill the
  // level make no rows.
  const XiDbRowGroup group = node->view_ ? node->view_->GetRowGroup() : XiDbRowGroup();
  if (!group || !group->GetMainTable())
    return node; // a missing view: the node stays empty
  // Two copies with different tasks: viewRowGroup_ is what the window shows and PublishRow writes,
  // row_ is what the views are bound to and expressions read.
  node->viewRowGroup_ = CopyOf(group);
  // The window knows the view by its name and shows its current row, but the node binds it below the
  // row of its parent node: a nested level's condition names the parent's row, which for each
  // displayed row is that row's own, not the window's current one.
  if (XiBrContextImp* context = BrowserContextOf(scope))
    context->DeclareOwnerBoundRow(node->viewRowGroup_, node->view_, reader.MakeError());
  node->row_ = CopyOf(group);
  if (node->recursive_ && node->recursionView_) {
    // The rename comes before the copy, so that recursionRow_ is taken from the view under its new
    // name.
    if (!node->recursionName_.IsEmpty())
      node->recursionView_->Rename(node->recursionName_);
    node->recursionRow_ = CopyOf(node->recursionView_->GetRowGroup());
  }
  return node;
}

// Instances know the definitions they are registered with, so each is told that this one goes.
// Only a node without definitionRow_ can have clients to remove; they hold an uncounted pointer to
// it and must be detached before it is gone.
XiBrTreeDatabaseNodeImp::~XiBrTreeDatabaseNodeImp() {
  for (XiBrTreeAbstractNodeImp* instance : instances_)
    instance->NoteUnregistered(this);
  instances_.clear();
  if (!definitionRow_)
    RemoveClients();
}

bool XiBrTreeDatabaseNodeImp::ReadDatabaseNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kView:
    view_ = XiDbViewImp::CreateFromProperties(reader, scope.Get(), GetGlobalScopeHandle().Get());
    return true;
  case kDatabaseOption: SetDatabaseOption(reader.GetBool()); return true;
  case kRecursion: break;
  default: return ReadNodeProperty(reader, scope);
  }
  // A recursive level makes its own children, so fixed children or a nested database node read
  // earlier are reported as an error. Reading goes on after the report.
  if (!Children().empty() || GetDatabaseSubNode())
    ReportDefinitionError(reader, kMsgMixedKinds);
  if (!reader.IsComposite())
    return true;
  while (reader.Next()) {
    // One property inside the element is enough to make the node recursive; an empty element
    // leaves recursive_ as it was.
    recursive_ = true;
    switch (reader.GetPropertyId()) {
    case kRecursionCondition:
      // The recursion view runs over a copy of the view's row group, so the view has to be read
      // before this condition. Otherwise recursionView_ stays empty and FillRecursive returns
      // without reading.
      if (view_ && view_->GetRowGroup())
        recursionView_ = XiDbView(new XiDbViewImp(CopyOf(view_->GetRowGroup())));
      recursionCondition_.ReadFrom(reader);
      break;
    case kRecursionName: recursionName_ = reader.GetName(); break;
    default: (void)reader.ReportUnexpectedProperty();
    }
  }
  return true;
}

XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> XiBrTreeDatabaseNodeImp::NewCopy(bool topLevel) const {
  return XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode>(new XiBrTreeDatabaseNodeImp(*this, topLevel));
}

XiBrTreeNode XiBrTreeDatabaseNodeImp::Clone() const { return XiBrTreeNode(NewCopy(topLevel_).Get()); }

// ---- contexts and binding

void XiBrTreeDatabaseNodeImp::Bind(XiExprContextImp& context) {
  // The node's expressions are bound to its own row, not to the context handed in. Outer levels
  // are reached through the parent that ConnectContexts gives that row's context.
  XiBrTreeAbstractNodeImp::Bind(row_ ? row_->GetContext() : context);
}

// Not a plain getter: it first loads this node's row into the definition's groups, and returns the
// context of one of them. The values there hold only until another copy of the same definition
// loads its own row, so use the context at once. A row below a recursive row answers with the
// recursion group, a top-level row with the definition's row, and the definition with its own
// row_.
XiExprContextImp* XiBrTreeDatabaseNodeImp::GetEvaluationContext() {
  BindDataContext(true);
  if (!topLevel_ && definitionRecursionRow_)
    return &definitionRecursionRow_->GetContext();
  if (definitionRow_)
    return &definitionRow_->GetContext();
  if (row_)
    return &row_->GetContext();
  return XiBrTreeAbstractNodeImp::GetEvaluationContext();
}

// Loads this node's row into the definition's groups, then lets the base class go on. A recursive
// node loads only when forced. With recursive rows A > B > C, a forced call on C loads C and
// passes false on, so B and A do not replace it.
void XiBrTreeDatabaseNodeImp::BindDataContext(bool force) {
  if ((!recursive_ || force) && definitionRow_ && row_) {
    definitionRow_->CopyValuesFrom(*row_);
    definitionRow_->SaveOriginalValues();
    // The recursion view is bound to this second group, so its condition finds the owner's row
    // only if the same values are written here too.
    if (definitionRecursionRow_) {
      definitionRecursionRow_->CopyValuesFrom(*row_);
      force = false; // the recursive rows above would load over this one
    }
  }
  XiBrTreeAbstractNodeImp::BindDataContext(force);
}

// Makes this row the current one of the view in the window. viewRowGroup_ is shared by the
// definition and its copies, so the values of the last node published stand there. They are
// written before the controls are told, since the controls read them from the group.
void XiBrTreeDatabaseNodeImp::PublishRow(bool force) {
  if ((!recursive_ || force) && viewRowGroup_ && row_) {
    viewRowGroup_->CopyValuesFrom(*row_);
    viewRowGroup_->SaveOriginalValues();
    viewRowGroup_->PropagateMainChange();
    if (XiBrContextImp* context = GetTree() ? GetTree()->GetEvaluationContext() : nullptr) {
      // The window's controls that show the view's current row follow it.
      XiVariableList changes;
      for (int32_t index = 0; index < viewRowGroup_->AccessRowCount(); ++index) {
        const XiString& name = viewRowGroup_->AccessRowAt(index)->GetName();
        context->BroadcastToControls(name);
        // A row whose name the window's context does not know as a variable is still broadcast,
        // but left out of the interface refresh.
        if (const XiResVariable variable = context->FindVariable(name))
          changes.Append(XiVariable(variable.Get()));
      }
      if (XiBrInterfaceImp* itf = GetTree()->GetBrInterface(); itf && changes.Count() > 0)
        itf->Refresh(changes);
    }
  }
  // Passing false keeps recursive rows above from publishing themselves over this one.
  XiBrTreeAbstractNodeImp::PublishRow(false);
}

void XiBrTreeDatabaseNodeImp::ConnectContexts() {
  auto* parent = static_cast<XiBrTreeAbstractNodeImp*>(ParentPointer());
  // Only the definition links contexts, since copies work through its groups. The chain runs from
  // the recursion row to the definition's row and on to the parent's context, so a condition can
  // name columns of the levels above.
  if (view_ && parent && row_ && !definitionRow_) {
    if (XiExprContextImp* above = parent->GetEvaluationContext())
      if (above->IsKindOf(XiResVariableContextImp::StaticClassId()))
        row_->GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(above)));
    if (recursive_ && recursionRow_)
      recursionRow_->GetContext().SetParent(XiResVariableContext(&row_->GetContext()));
  }
  XiBrTreeAbstractNodeImp::ConnectContexts();
}

// Binds the views once per definition; later calls and calls on copies go straight to the base
// class. The clients are registered only after both views are bound.
void XiBrTreeDatabaseNodeImp::BindData() {
  if (dataBound_ || !view_ || !row_) {
    XiBrTreeAbstractNodeImp::BindData();
    return;
  }
  dataBound_ = true;
  (void)view_->Bind(XiResVariableContext(&row_->GetContext()));
  if (recursive_ && recursionView_ && recursionRow_) {
    (void)recursionView_->Bind(XiResVariableContext(&recursionRow_->GetContext()));
    // The condition joins two rows: it is bound to the candidate rows of the recursion view, while
    // the owner's row is reached through recursionRow_, to which the view itself was bound just
    // above.
    XiExprContextImp& candidates = recursionView_->GetRowGroup()->GetContext();
    if (recursionCondition_.GetSourceExpression() && recursionCondition_.Bind(candidates) &&
        recursionCondition_.GetExpression())
      recursionView_->SetFilter(recursionCondition_.GetExpression());
    if (view_->HasSortOrder())
      recursionView_->SetSortOrder(OwnCopyOf(view_->GetSortOrder()));
  }
  RegisterClients();
  XiBrTreeAbstractNodeImp::BindData();
}

// Runs once, from BindData. The handles are kept because RemoveClients needs the same pointers to
// take the clients off the table and the view. Without a main table neither client is registered.
void XiBrTreeDatabaseNodeImp::RegisterClients() {
  XiDbTableImp* table = view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr;
  if (!table)
    return;
  tableClient_ = XiHandle<XiBrTreeClientImp>(new XiBrTreeClientImp(this, XiBrTreeClientImp::Kind::Table));
  table->AddClient(XiDbClient(tableClient_.Get()), row_->GetMainRow(), XiExpr(), kRowChanges);
  viewClient_ = XiHandle<XiBrTreeClientImp>(new XiBrTreeClientImp(this, XiBrTreeClientImp::Kind::View));
  view_->AddClient(XiDbClient(viewClient_.Get()));
}

void XiBrTreeDatabaseNodeImp::RemoveClients() {
  if (tableClient_) {
    // Detaching comes first, so a notification through a client somebody still holds no longer
    // reaches this node. The handles are cleared last, as removal needs their pointers; a second
    // call then finds nothing to do.
    tableClient_->Detach();
    if (XiDbTableImp* table = view_ && view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr)
      table->RemoveClient(tableClient_.Get());
  }
  if (viewClient_) {
    viewClient_->Detach();
    if (view_)
      view_->RemoveClient(viewClient_.Get());
  }
  tableClient_.Clear();
  viewClient_.Clear();
}

bool XiBrTreeDatabaseNodeImp::GetSelectedViewName(XiString& result) {
  if (IsSelected() && view_) {
    result = view_->GetName();
    return true;
  }
  return XiBrTreeAbstractNodeImp::GetSelectedViewName(result);
}

// ---- state and description

void XiBrTreeDatabaseNodeImp::SaveState(XiResElementWriter& writer) {
  (void)writer.BeginById(kDatabaseNode);
  // The node's own state stands inside its element, and the base class writes its state after the
  // end of it. RestoreState follows the same split by the id it is given.
  WriteStateRecord(writer);
  (void)writer.End(kDatabaseNode);
  XiBrTreeAbstractNodeImp::SaveState(writer);
}

void XiBrTreeDatabaseNodeImp::RestoreState(XiResNodeReader& reader, int32_t id) {
  if (id != kDatabaseNode) {
    XiBrTreeAbstractNodeImp::RestoreState(reader, id);
    return;
  }
  // Property 3637 is passed over without a report; any other property must be taken by
  // SetStateFromMessage or is reported as unexpected.
  while (reader.Next())
    if (reader.GetPropertyId() != 3637 && !SetStateFromMessage(reader))
      (void)reader.ReportUnexpectedProperty();
}

void XiBrTreeDatabaseNodeImp::WriteDescription(XiResElementWriter& writer) {
  (void)writer.BeginById(kDatabaseNode);
  // Unlike in SaveState, the base class writes inside the element here, so its description is
  // nested in this node's.
  XiBrTreeAbstractNodeImp::WriteDescription(writer);
  (void)writer.End(kDatabaseNode);
}

// ---- instances

void XiBrTreeDatabaseNodeImp::AddInstance(XiBrTreeAbstractNodeImp& node) {
  // Levels are read repeatedly and register their owner each time. Without this test an owner
  // would stand in the list twice and handle each change twice.
  if (std::find(instances_.begin(), instances_.end(), &node) != instances_.end())
    return;
  instances_.push_back(&node);
  node.NoteRegistered(this);
}

void XiBrTreeDatabaseNodeImp::RemoveInstance(XiBrTreeAbstractNodeImp& node) {
  const auto at = std::find(instances_.begin(), instances_.end(), &node);
  // A node that is not registered is passed over, so callers need not check first; MergeInto
  // relies on this for rows of a definition that is not recursive.
  if (at == instances_.end())
    return;
  instances_.erase(at);
  node.NoteUnregistered(this);
}

// ---- filling

bool XiBrTreeDatabaseNodeImp::IsRecursiveRow(const XiBrTreeAbstractNodeImp& owner) const {
  // True for an owner that is itself a row of this definition, so that its children come from the
  // recursion view. The definition itself never counts as such a row.
  return &owner != this && owner.IsRecursive() && owner.RowDefinition() == this;
}

XiDbViewImp* XiBrTreeDatabaseNodeImp::ViewBelow(const XiBrTreeAbstractNodeImp& owner) const {
  return IsRecursiveRow(owner) ? recursionView_.Get() : view_.Get();
}

// Gives the child only if it is a row of this definition on the level read for this owner. Below a
// recursive row the children must have topLevel false, below any other owner true; equal flags
// therefore mean a foreign child. NewRow has to be called with the matching flag, or the row is
// not recognised again.
XiBrTreeDatabaseNodeImp* XiBrTreeDatabaseNodeImp::RowOf(const XiBrTreeAbstractNodeImp& owner,
                                                        const XiHierNode& node) const {
  XiBrTreeDatabaseNodeImp* row = DatabaseNodeOf(node);
  if (!row || row->RowDefinition() != this || row->IsTopLevel() == IsRecursiveRow(owner))
    return nullptr;
  return row;
}

namespace {

//! Marks the owner unfilled and tells it whether the view, read again in its data context, has rows.
void NoteWhetherRowsExist(XiBrTreeAbstractNodeImp& owner, const XiDbView& view) {
  owner.SetFilled(false);
  owner.BindDataContext(true);
  bool any = false;
  if (view) {
    // The refresh has to follow BindDataContext, because the view's condition reads the owner's
    // row. One row is enough to answer, so the rest of the level is not read.
    view->Refresh();
    XiDbRowGroup probe;
    any = view->First(probe);
  }
  owner.SetMayHaveRows(any);
  owner.UpdateChildFlag();
}

} // namespace

// Despite the name no number is kept, only whether there are rows. The owner is registered
// although it is not filled, so that it hears of later inserts and deletes.
void XiBrTreeDatabaseNodeImp::CountRows(XiBrTreeAbstractNodeImp& owner) {
  NoteWhetherRowsExist(owner, view_);
  AddInstance(owner);
}

// Needs no AddInstance: NewRow registers the rows of a recursive definition when it makes them.
void XiBrTreeDatabaseNodeImp::CountRecursiveRows(XiBrTreeAbstractNodeImp& owner) {
  NoteWhetherRowsExist(owner, recursionView_);
}

XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> XiBrTreeDatabaseNodeImp::NewRow(bool topLevel,
                                                                            const XiDbRowGroupImp& values) {
  // The new node gets the values copied into its own row, so the caller may move its cursor on. A
  // recursive row owns a level of its own and is registered at once, before that level is read.
  const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewCopy(topLevel);
  if (child->row_)
    child->row_->CopyValuesFrom(values);
  if (recursive_)
    AddInstance(*child);
  return child;
}

// Appends the rows in view order and does not look for rows already there; ReadLevelAgain removes
// those first. The owner counts as filled even if the view gives no rows.
void XiBrTreeDatabaseNodeImp::FillFromDefinition(XiBrTreeAbstractNodeImp& owner) {
  owner.SetFilled(true);
  owner.BindDataContext(true);
  if (view_ && row_) {
    view_->Refresh();
    XiDbRowGroup cursor;
    for (bool more = view_->First(cursor); more; more = view_->Next(cursor, cursor)) {
      const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewRow(true, *cursor);
      (void)owner.AddChild(XiHierNode(child.Get()));
    }
  }
  AddInstance(owner);
}

void XiBrTreeDatabaseNodeImp::FillRecursive(XiBrTreeAbstractNodeImp& owner) {
  if (!recursionView_ || !row_)
    return;
  owner.SetFilled(true);
  owner.BindDataContext(true);
  std::vector<XiBrTreeDatabaseNodeImp*> made;
  recursionView_->Refresh();
  // The rows are read into a cursor of their own: the condition reads the owner's row from the definition's.
  XiDbRowGroup cursor;
  for (bool more = recursionView_->First(cursor); more; more = recursionView_->Next(cursor, cursor)) {
    const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewRow(false, *cursor);
    (void)owner.AddChild(XiHierNode(child.Get()));
    made.push_back(child.Get());
  }
  AddInstance(owner);
  // The check climbs the parents, so it can run only on children already added to the owner. The
  // owner holds them, which keeps the plain pointers in made valid.
  for (XiBrTreeDatabaseNodeImp* child : made)
    CutRecursionCycle(*child);
}

namespace {

//! Whether the view keeps rows it has read in its record cache. Such a view gives a level whole at
//! little cost, so its levels are read again whole instead of merged row by row.
bool HoldsCachedRows(const XiDbViewImp& view) {
  const XiDbRecordCache* cache = view.GetCache();
  return cache && cache->SettledCount() > 0;
}

} // namespace

// Asks whether the view's condition names one of the changed variables, seen from this node's row.
// GetEvaluationContext loads that row as a side effect.
bool XiBrTreeDatabaseNodeImp::Concerns(XiDbViewImp& view, const XiVariableList& changes) {
  XiExprContextImp* context = GetEvaluationContext();
  return context && changes.IsReferencedBy(view.GetCondition(), *context);
}

// Chooses the cheapest way to bring a level up to date and tells whether it may look different
// afterwards. An empty change list or force counts as concerning the level.
bool XiBrTreeDatabaseNodeImp::RefreshLevel(XiBrTreeAbstractNodeImp& owner, const XiVariableList& changes, bool force) {
  XiDbViewImp* view = view_.Get();
  if (!view) {
    owner.SetFilled(true);
    return false;
  }
  // The level's rows come from the view (the recursion view gives only the rows below a recursive row),
  // so the view answers whether the changes concern the level.
  if (!force && changes.Count() > 0 && !Concerns(*view, changes))
    return false;
  if (HoldsCachedRows(*view) && (owner.IsFilled() || owner.IsExpanded()))
    return ReadLevelAgain(owner);
  // A collapsed level never read only learns whether it has rows. The result is true only if that
  // answer flips, for instance from no rows to some.
  if (!force && !owner.IsExpanded() && !owner.IsFilled()) {
    const bool had = owner.MayHaveRows();
    CountRows(owner);
    return had != owner.MayHaveRows();
  }
  // MergeInto gives 1 for a changed level, 0 for an unchanged one and -1 if the view cannot order
  // its rows.
  const int32_t merged = MergeInto(owner);
  if (merged >= 0)
    return merged > 0;
  return ReadLevelAgain(owner); // the view cannot order its rows
}

bool XiBrTreeDatabaseNodeImp::RefreshRecursiveRow(XiBrTreeAbstractNodeImp& row, const XiVariableList& changes,
                                                  bool force) {
  if (!recursionView_) {
    row.SetFilled(true);
    return false;
  }
  // The rows below come from the recursion view, whose condition may name what the row's own view does not.
  if (!force && changes.Count() > 0 && (!view_ || !Concerns(*view_, changes)) && !Concerns(*recursionView_, changes))
    return false;
  // No merge is tried here, because MergeInto walks view_ and the rows below a recursive row come
  // from the recursion view.
  return ReadLevelAgain(row);
}

// Removes the level's rows and reads them anew. The result is always true, even if the same rows
// come back.
bool XiBrTreeDatabaseNodeImp::ReadLevelAgain(XiBrTreeAbstractNodeImp& owner) {
  XinBeginWaitCursor(); // a level read whole can take a while
  // Only the rows go: the fixed nodes of the owner are not made again by reading.
  const std::vector<XiHierNode> children = owner.Children();
  for (size_t index = children.size(); index-- > 0;)
    if (RowOf(owner, children[index]))
      (void)owner.RemoveChild(children[index]);
  owner.SetFilled(false);
  owner.Populate(true);
  for (const XiHierNode& child : owner.Children())
    if (RowOf(owner, child))
      static_cast<XiBrTreeAbstractNodeImp&>(*child).BuildElements();
  // Set again whatever Populate left behind, so that a level without rows is not taken for one
  // still to be read.
  owner.SetFilled(true);
  return true;
}

// A true result means the change has been dealt with and the handler must stop. The change list is
// empty, as a row change names no variable to filter by.
bool XiBrTreeDatabaseNodeImp::RefillWhenCached() {
  if (!view_ || !HoldsCachedRows(*view_))
    return false;
  ForEachInstance([](XiBrTreeAbstractNodeImp& instance) { (void)instance.FillChildren(XiVariableList(), false); });
  RedrawTree();
  return true;
}

// Cuts a row that appears again among the recursive rows above it. With A > B > A, the lower A
// differs from B at depth 1 and equals A at depth 2, so it is shown without children. The climb
// ends at the first ancestor that is no recursive database node.
void XiBrTreeDatabaseNodeImp::CutRecursionCycle(XiBrTreeDatabaseNodeImp& node) {
  const XiDbRow mine = node.row_ ? node.row_->GetMainRow() : XiDbRow();
  if (!mine)
    return;
  bool repeated = false;
  int32_t depth = 0;
  for (XiHierNodeImp* above = node.ParentPointer(); above && !repeated; above = above->ParentPointer()) {
    XiBrTreeDatabaseNodeImp* ancestor = DatabaseNodeOf(XiHierNode(above));
    if (!ancestor || !ancestor->IsRecursive())
      break;
    ++depth;
    const XiDbRow theirs = ancestor->row_ ? ancestor->row_->GetMainRow() : XiDbRow();
    repeated = theirs && mine->CompareValues(*theirs) == 0;
  }
  // The depth limit ends chains that go on without ever repeating a row.
  if (!repeated && depth < kMaxRecursionDepth)
    return;
  node.ShowWithoutChildren();
}

// Walks the old children and the view's rows side by side, both in view order. With children 10,
// 20, 40 and view rows 10, 30, 40: 10 matches and stays, 20 comes before 30 and is gone, 30 comes
// before 40 and is new, 40 stays. The node for 20 is removed and one for 30 goes in behind 10.
int32_t XiBrTreeDatabaseNodeImp::MergeInto(XiBrTreeAbstractNodeImp& owner) {
  XiDbViewImp* view = view_.Get();
  if (!view || !row_)
    return 0;
  XinBeginWaitCursor(); // reading a level can take a while
  owner.SetFilled(true);
  owner.BindDataContext(true);
  view->Refresh();
  const std::vector<XiHierNode> old = owner.Children();
  // Children that are no rows of this level (fixed nodes, rows of another definition) stay.
  std::vector<bool> kept(old.size(), false);
  for (size_t index = 0; index < old.size(); ++index)
    kept[index] = !RowOf(owner, old[index]);
  // The level in view order: kept children and new rows, each with the child it follows.
  std::vector<std::pair<XiHierNode, bool>> level; // the node, and whether it is new
  std::vector<XiBrTreeDatabaseNodeImp*> fresh;
  bool changed = false;
  size_t next = 0;
  XiDbRowGroup cursor;
  for (bool more = view->First(cursor); more; more = view->Next(cursor, cursor)) {
    int32_t order = 1;
    while (next < old.size()) {
      XiBrTreeDatabaseNodeImp* child = RowOf(owner, old[next]);
      if (!child) {
        level.emplace_back(old[next++], false);
        continue;
      }
      order = view->ComparePositions(child->row_, cursor);
      if (order == 2) {
        // The owner's children are still untouched here. Only the registrations NewRow made for
        // recursive rows have to be undone, since the new nodes go when level does.
        for (XiBrTreeDatabaseNodeImp* made : fresh)
          RemoveInstance(*made);
        return -1; // the view cannot order its rows: the caller reads the level again
      }
      if (order >= 0)
        break;
      ++next; // the child's row comes first: it is gone
    }
    if (next < old.size() && order == 0) {
      kept[next] = true;
      level.emplace_back(old[next++], false);
      continue;
    }
    const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewRow(true, *cursor);
    level.emplace_back(XiHierNode(child.Get()), true);
    fresh.push_back(child.Get());
  }
  for (; next < old.size(); ++next)
    if (kept[next])
      level.emplace_back(old[next], false);
  // Removal comes before insertion. The list level holds only staying or new nodes, so previous is
  // a child of the owner whenever a node is placed behind it.
  for (size_t index = 0; index < old.size(); ++index) {
    if (!kept[index]) {
      (void)owner.RemoveChild(old[index]);
      changed = true;
    }
  }
  // Each new child goes behind the one before it in the level (the first at the front).
  XiHierNode previous;
  for (const auto& [node, isNew] : level) {
    if (isNew) {
      (void)owner.InsertChildAfter(previous, node);
      changed = true;
    }
    previous = node;
  }
  // A row new to a merged level is read whole below it, collapsed or not: the level it joins was read.
  for (XiBrTreeDatabaseNodeImp* child : fresh) {
    child->Populate(true);
    child->BuildElements();
  }
  AddInstance(owner);
  owner.UpdateChildFlag();
  return changed ? 1 : 0;
}

// ---- changes of the database

XiDbRowGroup XiBrTreeDatabaseNodeImp::GroupFor(const XiDbRowImp& row) const {
  // Puts a bare table row into a full row group, the form ComparePositions and NewRow take. Only
  // the main row's values are replaced.
  XiDbRowGroup group = CopyOf(view_ ? view_->GetRowGroup() : XiDbRowGroup());
  if (group)
    group->SetMainRowValues(row);
  return group;
}

// The caller must have bound the instance's data context, as the condition is tested against the
// owner loaded there. The row is put into a copy, which leaves the view's own group alone.
bool XiBrTreeDatabaseNodeImp::RowBelongs(bool recursiveInstance, const XiDbRowImp& row) {
  XiDbViewImp* view = recursiveInstance ? recursionView_.Get() : view_.Get();
  if (!view || !view->GetRowGroup())
    return false;
  XiDbRowGroup group = CopyOf(view->GetRowGroup());
  group->SetMainRowValues(row);
  return view->MatchesCondition(*group);
}

// Searches from the end for the last child that comes before the row. With rows 10, 20, 30 and a
// new 25, the search passes 30 and stops at 20. A child that is no row of the level counts as
// coming before, so the new row stays behind it. An unfilled instance only learns again whether it
// has rows.
void XiBrTreeDatabaseNodeImp::InsertRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row) {
  if (!instance.IsFilled()) {
    if (IsRecursiveRow(instance))
      CountRecursiveRows(instance);
    else
      CountRows(instance);
    return;
  }
  const bool recursiveOwner = IsRecursiveRow(instance);
  XiDbViewImp* view = ViewBelow(instance);
  const XiDbRowGroup group = GroupFor(row);
  if (!view || !group)
    return;
  const std::vector<XiHierNode>& children = instance.Children();
  XiHierNode after;
  bool atFront = true;
  for (size_t index = children.size(); index-- > 0;) {
    XiBrTreeDatabaseNodeImp* child = RowOf(instance, children[index]);
    const int32_t order = child ? view->ComparePositions(child->row_, group) : -1;
    if (order == 0)
      return; // the row is shown already
    if (order < 0) {
      after = children[index];
      atFront = false;
      break;
    }
  }
  const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewRow(!recursiveOwner, *group);
  (void)instance.InsertChildAfter(atFront ? XiHierNode() : after, XiHierNode(child.Get()));
  // The cycle is cut after the child has its parent and before it is populated, so that a repeated
  // row is not read further down.
  if (recursiveOwner)
    CutRecursionCycle(*child);
  child->Populate(false);
  child->BuildElements();
}

void XiBrTreeDatabaseNodeImp::RemoveRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row) {
  if (!instance.IsFilled()) {
    if (IsRecursiveRow(instance))
      CountRecursiveRows(instance);
    else
      CountRows(instance);
    return;
  }
  XiDbViewImp* view = ViewBelow(instance);
  const XiDbRowGroup group = GroupFor(row);
  if (!view || !group)
    return;
  // A copy of the list, because RemoveChild changes the owner's own.
  const std::vector<XiHierNode> children = instance.Children();
  for (const XiHierNode& node : children) {
    XiBrTreeDatabaseNodeImp* child = RowOf(instance, node);
    if (!child)
      continue;
    const int32_t order = view->ComparePositions(child->row_, group);
    if (order == 0) {
      (void)instance.RemoveChild(node);
      return;
    }
    // Only 1 ends the search. A 2, which stands for rows the view cannot order, goes on to the
    // next child.
    if (order == 1)
      return; // past the row's place
  }
}

void XiBrTreeDatabaseNodeImp::UpdateRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row) {
  if (!instance.IsFilled()) {
    InsertRowChild(instance, row);
    return;
  }
  XiDbViewImp* view = ViewBelow(instance);
  const XiDbRowGroup group = GroupFor(row);
  if (!view || !group)
    return;
  for (const XiHierNode& node : instance.Children()) {
    XiBrTreeDatabaseNodeImp* child = RowOf(instance, node);
    if (child && view->ComparePositions(child->row_, group) == 0) {
      // The new values go in first, since the levels below the child are read with its row as
      // owner.
      child->row_->SetMainRowValues(row);
      (void)child->FillChildren(XiVariableList(), false);
      child->UpdateElements();
      child->MarkChanged();
      return;
    }
  }
  // Not shown here so far: the change made the row meet this owner's condition, so it is inserted.
  InsertRowChild(instance, row);
}

void XiBrTreeDatabaseNodeImp::RedrawTree() {
  if (XiBrTreeImp* tree = GetTree()) {
    tree->RecomputeLayout();
    tree->Invalidate(true);
  }
}

void XiBrTreeDatabaseNodeImp::OnRowInserted(XiDbTableImp&, XiDbRowImp& row) {
  if (RefillWhenCached())
    return;
  ForEachInstance([&](XiBrTreeAbstractNodeImp& instance) {
    // Each instance loads its own row before the condition is tested; otherwise the test would run
    // against the owner bound last.
    instance.BindDataContext(true);
    if (RowBelongs(IsRecursiveRow(instance), row))
      InsertRowChild(instance, row);
  });
  RedrawTree();
}

void XiBrTreeDatabaseNodeImp::OnRowDeleted(XiDbTableImp&, XiDbRowImp& row) {
  if (RefillWhenCached())
    return;
  // No condition is tested for a deleted row: each instance looks for it by its position.
  ForEachInstance([&](XiBrTreeAbstractNodeImp& instance) {
    instance.BindDataContext(true);
    RemoveRowChild(instance, row);
  });
  RedrawTree();
}

// Updates a row in place only if it keeps its position in the view and in the recursion view. If
// the sort column goes from 10 to 30, the row is deleted and inserted instead, because a search by
// the new position would not find the old node.
void XiBrTreeDatabaseNodeImp::OnRowChanged(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (RefillWhenCached())
    return;
  const XiDbRowGroup before = GroupFor(oldRow);
  const XiDbRowGroup after = GroupFor(newRow);
  if (!view_ || !before || !after)
    return;
  view_->Refresh();
  int32_t moved = view_->ComparePositions(before, after);
  if (moved == 0 && recursionView_) {
    recursionView_->Refresh();
    moved = recursionView_->ComparePositions(before, after);
  }
  if (moved != 0) {
    OnRowDeleted(table, oldRow);
    OnRowInserted(table, newRow);
    return;
  }
  // The position is unchanged, but the owner may not be. If the row now belongs to parent B
  // instead of A, the condition fails for A, which removes it, and holds for B, where
  // UpdateRowChild does not find it and inserts it.
  ForEachInstance([&](XiBrTreeAbstractNodeImp& instance) {
    instance.BindDataContext(true);
    if (RowBelongs(IsRecursiveRow(instance), newRow))
      UpdateRowChild(instance, newRow);
    else
      RemoveRowChild(instance, oldRow);
  });
  RedrawTree();
}

// Compares by primary key, so a row is known again even if its sort columns changed. Without a key
// no row is ever the same, and ResyncChildren makes all rows new.
bool XiBrTreeDatabaseNodeImp::IsSameRow(const XiDbTableImp& table, const XiDbRowImp& row) const {
  const XiDbKey key = table.GetPrimaryKey();
  const XiDbRow mine = row_ ? row_->GetMainRow() : XiDbRow();
  return key && mine && mine->CompareBySortOrder(key->GetFields(), row) == 0;
}

// Matches the children with the rows the view now gives, by key and not by position. Nodes found
// again are kept with fresh values, others are made or removed, and the whole level is then put
// into the view's order.
void XiBrTreeDatabaseNodeImp::ResyncChildren(XiBrTreeAbstractNodeImp& instance) {
  const bool recursiveOwner = IsRecursiveRow(instance);
  if (!instance.IsFilled()) {
    // An instance never filled only learns whether it has rows.
    if (recursiveOwner)
      CountRecursiveRows(instance);
    else
      CountRows(instance);
    return;
  }
  XiDbViewImp* view = ViewBelow(instance);
  XiDbTableImp* table = row_ ? row_->GetMainTable() : nullptr;
  if (!view || !table)
    return;
  instance.BindDataContext(true);
  view->Refresh();
  const std::vector<XiHierNode> old = instance.Children();
  std::vector<bool> taken(old.size(), false);
  std::vector<XiHierNode> rows; // the level's row children in the view's order
  std::vector<XiBrTreeDatabaseNodeImp*> kept;
  std::vector<XiBrTreeDatabaseNodeImp*> fresh;
  XiDbRowGroup cursor;
  for (bool more = view->First(cursor); more; more = view->Next(cursor, cursor)) {
    const XiDbRow values = cursor->GetMainRow();
    if (!values)
      continue;
    size_t index = 0;
    // A child already taken is skipped, so it cannot stand for two rows. RowOf is tested before
    // IsSameRow is called on its result, which keeps the order of these conditions necessary.
    while (index < old.size() &&
           (taken[index] || !RowOf(instance, old[index]) || !RowOf(instance, old[index])->IsSameRow(*table, *values)))
      ++index;
    if (index < old.size()) {
      taken[index] = true;
      XiBrTreeDatabaseNodeImp* child = RowOf(instance, old[index]);
      child->row_->SetMainRowValues(*values);
      kept.push_back(child);
      rows.push_back(old[index]);
      continue;
    }
    const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> child = NewRow(!recursiveOwner, *cursor);
    fresh.push_back(child.Get());
    rows.emplace_back(child.Get());
  }
  for (size_t index = 0; index < old.size(); ++index)
    if (!taken[index] && RowOf(instance, old[index]))
      (void)instance.RemoveChild(old[index]);
  for (XiBrTreeDatabaseNodeImp* child : fresh)
    (void)instance.AddChild(XiHierNode(child));
  // Children that are no rows of this level keep their places before and after the rows.
  std::vector<XiHierNode> order;
  // Other children before the first row stay in front, and the rest go behind all rows. Old
  // children F1, r1, F2, r2 with view rows r2, r3 become F1, r2, r3, F2.
  size_t index = 0;
  for (; index < old.size() && !RowOf(instance, old[index]); ++index)
    order.push_back(old[index]);
  order.insert(order.end(), rows.begin(), rows.end());
  for (; index < old.size(); ++index)
    if (!RowOf(instance, old[index]))
      order.push_back(old[index]);
  (void)instance.ReorderChildren(order);
  // New rows have been added by now, so the cycle check can climb their parents; it runs before
  // Populate reads further down.
  for (XiBrTreeDatabaseNodeImp* child : fresh) {
    if (recursiveOwner)
      CutRecursionCycle(*child);
    child->Populate(false);
    child->BuildElements();
  }
  for (XiBrTreeDatabaseNodeImp* child : kept) {
    (void)child->FillChildren(XiVariableList(), false);
    child->UpdateElements();
    child->MarkChanged();
  }
  AddInstance(instance);
  instance.UpdateChildFlag();
}

void XiBrTreeDatabaseNodeImp::OnViewChanged(XiDbTableImp&) {
  if (RefillWhenCached())
    return;
  // A re-read of the view does not tell which rows changed, so each instance compares its whole
  // level.
  ForEachInstance([&](XiBrTreeAbstractNodeImp& instance) { ResyncChildren(instance); });
  RedrawTree();
}
