/*
 * Builds a tree control from its resource and carries it through binding, opening, refreshing and
 * the saving and restoring of its state. The hook passes the window's phases to the tree, which
 * hands most of the work to its root node and keeps for itself the colours, the tool tip, the
 * selection rules and the view. Binding comes before filling, and both run once, guarded by bound_
 * and opened_; several path operations open the tree themselves if nothing has done so yet. While
 * the tree is busy, refreshes are queued and run when it is released.
 */
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResWindow.h"
#include "host/contract/XinContract.h"
#include "host/native/XinSystem.h"

#include <memory>

XI_DEFINE_IDENTITY(XiBrTreeImp)

using namespace xi_tree_props;

namespace {

//! The interface option that a tree in the interface is reported against.
constexpr int32_t kInterfaceOption = 1594;
// SaveState and RestoreState share the ids for the view and the tree, so a change to one of them
// makes states that are already saved unreadable in that part.
constexpr int32_t kStateElement = 3170;
constexpr int32_t kDescription = 3621;
constexpr int32_t kId = 1050;
constexpr int32_t kViewValue = 3325;
constexpr int32_t kFirstPosition = 1513;
constexpr int32_t kSecondPosition = 1515;
//! No colour: the default of the first two node colours.
constexpr uint32_t kNoColor = 0x80000000u;
constexpr uint32_t kGrey = 0x808080u;

//! The tree's hook: the window's phases reach the tree through it.
class XiBrTreeHookImp : public XiBrKindHookImp<XiBrTreeImp> {
  XI_CHAINED_IDENTITY(XiBrTreeHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;
  // The hook holds no state of its own: each phase goes straight to the tree that owns it.
  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  void Open() override { Owner().Open(); }
  void Refresh(const XiVariableList& changes) override { Owner().Refresh(changes); }
  void SaveState(XiResElementWriter& writer) override { Owner().SaveState(writer); }
  void RestoreState(XiResNodeReader& reader, int32_t) override { Owner().RestoreState(reader); }
  void WriteDescription(XiResElementWriter& writer) override { Owner().WriteDescription(writer); }
};
XI_DEFINE_IDENTITY(XiBrTreeHookImp)

//! Passes over the rest of the open entry: the reader goes on after it.
void SkipEntry(XiResNodeReader& reader) {
  reader.SkipRest();
  (void)reader.Next();
}

// Gives the starting colours and also the fallback when a colour expression yields no value: index
// 2 is grey, the others have no colour.
XiColor DefaultNodeColor(size_t index) { return XiColor(index == 2 ? kGrey : kNoColor); }

//! Reports the tree when the interface being built has option 1594 set; the tree is built all the same.
void CheckInterfaceOption(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const XiResInterfaceImp* owner = ResInterfaceOf(itf);
  // Without an interface, or with the option off, there is nothing to report.
  if (!owner || !owner->GetOption(kInterfaceOption))
    return;
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgInterfaceOption));
}

} // namespace

XiBrTreeImp::XiBrTreeImp() : nodeColors_{DefaultNodeColor(0), DefaultNodeColor(1), DefaultNodeColor(2)} {
  // The root exists from construction on, and it is of the type that Root() casts to without a
  // check.
  SetRoot(XiHierNode(new XiBrTreeAbstractNodeImp(this, true)));
}

XiBrTreeImp::~XiBrTreeImp() {
  // The node handles are let go in the body, while all members of the tree still exist; nodes are
  // made with a pointer to this tree.
  actingNodes_.clear();
  snapshot_.clear();
  markedNodes_.clear();
  dropTarget_.Clear();
  pendingRefreshes_.clear();
}

void XiBrTreeImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrTreeImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& itf) {
  CheckInterfaceOption(reader, itf);
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  auto* made = new XiBrTreeImp();
  // Set before the properties are read, so that kLayoutOption in the resource can still turn it
  // off. A tree constructed directly does not get this setting.
  made->layoutOption_ = true;
  return XiBrMakeReadingChildren(result, reader, made,
                                 [&](XiBrTreeImp& tree) { return tree.ReadTreeProperty(reader, scope); });
}

XiBrTreeAbstractNodeImp& XiBrTreeImp::Root() const { return static_cast<XiBrTreeAbstractNodeImp&>(*GetRoot()); }

// Returns true for a property taken here; the rest go to the general ReadProperty, whose answer is
// passed on.
bool XiBrTreeImp::ReadTreeProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kSecondaryText:
    XiBrReadConstantArgument(reader, toolTip_, *scope, [this](const XiString& text) { SetToolTip(text); });
    return true;
  case kColor1: colors_[0].ReadFrom(reader); return true;
  case kColor2: colors_[1].ReadFrom(reader); return true;
  case kColor3: colors_[2].ReadFrom(reader); return true;
  case kBackground: colors_[3].ReadFrom(reader); return true;
  case kActionNode: {
    const XiBrTreeNode node = XiBrTreeActionNodeImp::Read(reader, scope, this);
    (void)Root().AddChild(node);
    // An action node that follows a database node is reported but still added, and the root stays
    // of the database kind.
    if (rootKind_ == RootKind::Database) {
      XiString text;
      (void)reader.ReportError(GetString(text, kMsgMixedKinds));
    } else {
      rootKind_ = RootKind::Actions;
    }
    return true;
  }
  case kDatabaseNode:
    rootKind_ = RootKind::Database;
    Root().SetDatabaseSubNode(XiBrTreeDatabaseNodeImp::Read(reader, scope, this));
    return true;
  case kMultiSelect: multiSelect_ = reader.GetBool(); return true;
  case kDragDrop: dropInfo_ = XiHandle<XiBrDropInfoImp>(new XiBrDropInfoImp(reader, scope)); return true;
  case kPopupMenu: popupMenuName_ = reader.GetName(); return true;
  case kNodeToolTips: nodeToolTips_ = reader.GetBool(); return true;
  case kLayoutOption: layoutOption_ = reader.GetBool(); return true;
  default: return ReadProperty(reader);
  }
}

XiHandle<XiHookImp> XiBrTreeImp::MakeHook(XiClassId hookClass) {
  // Only a request for exactly the browser hook class gets the tree's own hook; other classes are
  // left to the base.
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrTreeHookImp(this));
  return XiResHierControlImp::MakeHook(hookClass);
}

XiBrInterfaceImp* XiBrTreeImp::GetBrInterface() { return XiBrInterfaceOf(*this); }

XiBrContextImp* XiBrTreeImp::GetEvaluationContext() { return XiBrContextOf(*this); }

// ---- the phases

void XiBrTreeImp::Bind(XiExprContextImp& context) {
  // Both the Bind phase and Open come here, so a second call must do nothing.
  if (bound_)
    return;
  // The nodes' contexts are connected first, then expressions are bound against them, and the data
  // last.
  Root().ConnectContexts();
  Root().Bind(context);
  Root().BindData();
  if (dropInfo_)
    dropInfo_->Bind(context);
  XiBrBindArgument(toolTip_, context);
  for (XiResActionArgument& color : colors_)
    XiBrBindArgument(color, context);
  bound_ = true;
}

// Without a list of changes each colour that has an expression is evaluated; with one, only those
// that depend on a changed variable. Returns whether any was evaluated, even if the result is the
// same colour as before.
bool XiBrTreeImp::ApplyColors(XiExprContextImp& context, const XiVariableList* changes) {
  bool changed = false;
  for (size_t index = 0; index < 4; ++index) {
    XiResActionArgument& color = colors_[index];
    if (!color.GetExpression())
      continue;
    if (changes && color.DependsOn(*changes, context, nullptr) == 0)
      continue;
    XiValue value = color.Evaluate(context, false);
    if (value && value->IsNull())
      value = XiValue(); // a null colour is no colour
    // Colours 0 to 2 belong to the nodes and are handed over together below; colour 3 is the
    // background, set at once, with a system colour as its fallback.
    if (index < 3)
      nodeColors_[index] = value ? XiColor(static_cast<uint32_t>(value.AsLong())) : DefaultNodeColor(index);
    else
      SetColor(1, value ? XiColor(static_cast<uint32_t>(value.AsLong())) : XiColor(uint32_t(XinColorSystemGet(1))));
    // A constant needs evaluating only once. After the opening run its expression is dropped, so
    // later calls skip it above and the colour stays as set.
    const XiExpr& source = color.GetSourceExpression();
    if (!changes && source && source->IsConstant())
      color.SetExpression(XiExpr());
    changed = true;
  }
  if (changed)
    SetExpandBoxColors(nodeColors_[0], nodeColors_[1], nodeColors_[2]);
  return changed;
}

void XiBrTreeImp::Open() {
  XiBrContextImp* context = GetEvaluationContext();
  // Opening can come from a path operation before the Bind phase has run, so the binding is made
  // up for here.
  if (context && !bound_)
    Bind(*context);
  // The nodes are filled and built on the first call only; a repeated call still shows the tool
  // tip and the colours again. Until opened_ is set, Refresh returns at once.
  if (!opened_) {
    Root().Populate(false);
    Root().BuildElements();
    opened_ = true;
  }
  if (context) {
    XiBrShowArgument(toolTip_, *context, true, [this](const XiString& text) { SetToolTip(text); });
    (void)ApplyColors(*context, nullptr);
  }
  OnFilled();
}

void XiBrTreeImp::OnFilled() { Invalidate(true); }

void XiBrTreeImp::Refresh(const XiVariableList& changes) {
  if (!opened_)
    return;
  // The changes are copied because the queue outlives this call; LeaveBusy runs them in the order
  // they came.
  if (busy_) {
    pendingRefreshes_.push_back(std::make_unique<XiVariableList>(changes));
    return;
  }
  bool changed = Root().FillChildren(changes, false);
  // The call stands to the left of the ||, so it runs even when something has already changed.
  // Turned round, a change in the children would skip the elements; the colours below follow the
  // same pattern.
  changed = Root().RefreshElements(changes) || changed;
  if (XiBrContextImp* context = GetEvaluationContext()) {
    changed = ApplyColors(*context, &changes) || changed;
    if (XiBrDependsOn(toolTip_, changes, *context))
      XiBrShowArgument(toolTip_, *context, false, [this](const XiString& text) { SetToolTip(text); });
  }
  // The tool tip does not count as a change here, since it affects neither layout nor rows.
  if (changed) {
    RecomputeLayout();
    Invalidate(true);
  }
}

// ---- the busy guard

bool XiBrTreeImp::EnterBusy() {
  // The guard is a flag and not a count: a caller that gets false does not hold it and must not
  // call LeaveBusy, which would release it for the one that does.
  if (busy_)
    return false;
  busy_ = true;
  return true;
}

void XiBrTreeImp::LeaveBusy() {
  // Cleared before the queue is run, or Refresh would put each entry straight back into the queue.
  busy_ = false;
  // A refresh may queue nothing more now; take the list so that one run inside cannot change it under the loop.
  std::vector<std::unique_ptr<XiVariableList>> pending;
  pending.swap(pendingRefreshes_);
  for (const std::unique_ptr<XiVariableList>& changes : pending)
    Refresh(*changes);
}

void XiBrTreeImp::PopActingNode() {
  if (!actingNodes_.empty())
    actingNodes_.pop_back();
}

XiBrTreeNode XiBrTreeImp::ActingNode() const { return actingNodes_.empty() ? XiBrTreeNode() : actingNodes_.back(); }

// ---- the operations of the tree actions

void XiBrTreeImp::SelectByPath(const XiString& path, bool select, bool deep) {
  if (!opened_)
    Open();
  std::vector<XiBrTreeNode> found;
  if (Root().FindByPath(path, found, false, deep)) {
    // The old selection is dropped only when selecting, and only if the first node found may not
    // stand beside the first one selected. With multiSelect_ off that is the case for every pair,
    // so the nodes found replace the selection.
    const XiBrTreeNode selected = FirstSelected();
    if (select && selected && !AreSelectionCompatible(*found.front(), *selected))
      ClearSelection();
    // The action selects every node the path finds, whatever the user's selection rule.
    selectingByPath_ = true;
    for (const XiBrTreeNode& node : found)
      node->SetSelected(select, false, true);
    selectingByPath_ = false;
  }
  // Called even when the path finds nothing.
  SelectionChanged();
}

void XiBrTreeImp::SetHiddenByPath(const XiString& path, bool hide, bool deep) {
  if (!opened_)
    Open();
  Root().SetHiddenByPath(path, hide, deep);
}

void XiBrTreeImp::ExpandByPath(const XiString& path, int32_t levels, bool expand, bool deep) {
  if (!opened_)
    Open();
  // Expanding changes which rows are shown, so the layout is computed again before the repaint.
  Root().ExpandByPath(path, levels, expand, deep);
  RecomputeLayout();
  Invalidate(true);
}

XiBrTreeNode XiBrTreeImp::FindFirstByPath(const XiString& path, bool deep) {
  if (!opened_)
    Open();
  std::vector<XiBrTreeNode> found;
  // Gives a null node when the path matches nothing.
  return Root().FindByPath(path, found, true, deep) && !found.empty() ? found.front() : XiBrTreeNode();
}

XiString XiBrTreeImp::GetSelectedPath() {
  XiString path;
  (void)Root().GetSelectedPath(path);
  return path;
}

XiBrTreeNode XiBrTreeImp::FirstSelected() { return Root().FindSelected(); }

void XiBrTreeImp::SetFocusNode(const XiBrTreeNode& node) {
  // A null node takes the focus away and ends here, leaving the selection as it is.
  SetCurrentNode(XiHierNode(node.Get()));
  if (!node)
    return;
  // As a click leaves it: the node with the focus is the one selected, so that the focus frame
  // and the highlight stand on one row.
  if (!node->IsSelected()) {
    // Reached only when the node is not yet selected, so moving the focus within a multiple
    // selection keeps the other nodes selected.
    ClearSelection();
    node->SetSelected(true, false, true);
    SelectionChanged();
  }
  node->PublishRow(true);
}

// Fixes the list of selected nodes, so that a walk over them does not depend on later changes of
// selection. False means that nothing was selected.
bool XiBrTreeImp::TakeSelectionSnapshot() {
  snapshot_.clear();
  Root().CollectSelected(snapshot_);
  return !snapshot_.empty();
}

XiBrTreeNode XiBrTreeImp::NextSnapshotNode() {
  // The front entry is the current node: it is dropped and the one behind it returned. With A, B
  // and C in the snapshot, the calls give B, then C, then null.
  if (!snapshot_.empty())
    snapshot_.erase(snapshot_.begin());
  return snapshot_.empty() ? XiBrTreeNode() : snapshot_.front();
}

bool XiBrTreeImp::AreSelectionCompatible(const XiBrTreeAbstractNodeImp& one, const XiBrTreeAbstractNodeImp& other) const {
  // A node without a definition counts as its own, so two nodes go together when they come from
  // one definition, or when one is the definition of the other.
  const auto* first = one.GetDefinition() ? one.GetDefinition() : &one;
  const auto* second = other.GetDefinition() ? other.GetDefinition() : &other;
  return multiSelect_ && first == second;
}

// ---- state

void XiBrTreeImp::SaveState(XiResElementWriter& writer) {
  // A tree never shown is opened first, so that its nodes exist and can write their state.
  if (!opened_)
    Open();
  (void)writer.BeginById(kStateElement);
  (void)writer.BeginById(kId);
  (void)writer.AddValue(XiValue::InitFromLong(GetId()));
  // The view: the split and the scroll positions (the lower pane's only while the view is split).
  (void)writer.BeginById(kViewValue);
  (void)writer.AddValue(XiValue::InitFromLong(GetSplitPosition()));
  (void)writer.BeginById(kFirstPosition);
  (void)writer.AddValue(XiValue::InitFromLong(GetPaneScrollPos(false)));
  if (GetSplitPosition() != 0) {
    (void)writer.BeginById(kSecondPosition);
    (void)writer.AddValue(XiValue::InitFromLong(GetPaneScrollPos(true)));
  }
  Root().SaveState(writer);
  (void)writer.End(kStateElement);
}

void XiBrTreeImp::RestoreState(XiResNodeReader& reader) {
  ClearSelection();
  // Starts from the present view, so a value missing from the state stays as it is. A state saved
  // without a split has no second position, and the lower one is then kept.
  int32_t split = GetSplitPosition(), upper = GetPaneScrollPos(false), lower = GetPaneScrollPos(true);
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kViewValue || id == kFirstPosition || id == kSecondPosition) {
      (id == kViewValue ? split : id == kFirstPosition ? upper : lower) = reader.GetShort();
      continue;
    }
    // The tree's own id is written by SaveState but holds nothing to restore.
    if (id == kId)
      continue;
    if ((id != kActionNode && id != kDatabaseNode) || !reader.IsComposite()) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    // Steps into the entry: its first property is the node's path, and what follows is the node's
    // own state.
    if (!reader.Next())
      break;
    const XiString path = reader.GetString();
    std::vector<XiBrTreeNode> found;
    // A node that is found reads the rest of its entry itself. If the path is empty or leads to no
    // node now, the entry is passed over and the remaining ones are still restored.
    if (!path.IsEmpty() && Root().FindByPath(path, found, true, false))
      found.front()->RestoreState(reader, id);
    else
      SkipEntry(reader);
  }
  // Set after the loop, when all three values are known, in whatever order the state gave them.
  SetViewState(split, upper, lower);
  RecomputeLayout();
  Invalidate(true);
}

void XiBrTreeImp::WriteDescription(XiResElementWriter& writer) {
  (void)writer.BeginById(kDescription);
  (void)writer.BeginById(kId);
  (void)writer.AddValue(XiValue::InitFromLong(GetId()));
  // Unlike SaveState, this does not open the tree first; the root describes itself as it stands.
  Root().WriteDescription(writer);
  (void)writer.End(kDescription);
}
