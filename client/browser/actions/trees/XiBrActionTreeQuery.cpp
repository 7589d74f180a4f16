/*
 * Answers questions about a tree's selection and nodes, and moves its focus to a node named by
 * path. Execute finds the tree through XiFindActionTree and then either works on the version-1
 * tree directly or runs a call on the version-2 tree inside XiRunOnTreeV2, which hands back the
 * lambda's answer. The two name actions share one Execute and differ in the virtual NameOf. The
 * find and focus actions store false first and raise it to true on success, so an early return
 * already leaves a valid Boolean.
 */
#include "client/browser/actions/trees/XiBrActionTreeQuery.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/trees/XiBrActionTreeTarget.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrActionTreeSelectedNodeNameImp)
XI_DEFINE_IDENTITY(XiBrActionTreeSelectedViewNameImp)
XI_DEFINE_IDENTITY(XiBrActionTreeNodeFindImp)
XI_DEFINE_IDENTITY(XiBrActionTreeNodeFocusSetImp)

namespace {

// The test for empty text comes first because the index would otherwise be -1.
bool EndsWithSlash(const XiString& text) { return !text.IsEmpty() && text.GetText()[text.GetLength() - 1] == '/'; }

bool StartsWithSlash(const XiString& text) { return text.GetText()[0] == '/'; }

} // namespace

// ---- TreeSelectedNodeName and TreeSelectedViewName

XiBrActionTreeSelectedNodeNameImp::XiBrActionTreeSelectedNodeNameImp() {
  // The view name action gets the same result type, since its defaulted constructor runs this one.
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

XiResAction XiBrActionTreeSelectedNodeNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The handle holds the new action while its tree id is read. The returned XiResAction is built
  // before the handle goes out of scope, so the action is held throughout. The element's own value
  // is the tree id, so there are no child properties to loop over.
  const XiHandle<XiBrActionTreeSelectedNodeNameImp> action(new XiBrActionTreeSelectedNodeNameImp());
  action->tree_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionTreeSelectedNodeNameImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The name is the sole product of this action, so without a place to store it the tree is not
  // even looked up.
  if (!result)
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  // No tree and no selection look the same to the script: both give an empty name and so a null
  // result, never an empty string.
  const XiString name = tree.Found() ? NameOf(tree) : XiString();
  if (name.IsEmpty())
    StoreNullResult(result);
  else
    StoreTextResult(result, name);
  return XiResActionStatus::Normal;
}

// Must be called with a found tree: when v2 is null, v1 is dereferenced without a further test.
// The path is fetched before XiRestoreActingNode runs and returned after it.
XiString XiBrActionTreeSelectedNodeNameImp::NameOf(const XiBrActionTree& tree) {
  if (tree.v2)
    return XiRunOnTreeV2(*tree.v2, [&] { return tree.v2->SelectedNodeName(); });
  const XiString path = tree.v1->GetSelectedPath();
  XiRestoreActingNode(*tree.v1);
  return path;
}

XiResAction XiBrActionTreeSelectedViewNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionTreeSelectedViewNameImp> action(new XiBrActionTreeSelectedViewNameImp());
  action->tree_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiString XiBrActionTreeSelectedViewNameImp::NameOf(const XiBrActionTree& tree) {
  if (tree.v2)
    return XiRunOnTreeV2(*tree.v2, [&] { return tree.v2->SelectedViewName(); });
  // The call's own answer is dropped; a name that stays empty is what tells Execute to store null.
  XiString name;
  (void)tree.v1->Root().GetSelectedViewName(name);
  return name;
}

// ---- TreeNodeFind

XiBrActionTreeNodeFindImp::XiBrActionTreeNodeFindImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case xi_tree_action::kTreeId: tree_.ReadFrom(reader); break;
    case kPatternId: pattern_.ReadFrom(reader); break;
    case kStartId: start_.ReadFrom(reader); break;
    case kTargetId: target_.ReadFrom(reader); break;
    case kBelowStartId: belowStart_ = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// Both belowStart_ and the four arguments have to be listed here, as Clone relies on this
// constructor for a complete action.
XiBrActionTreeNodeFindImp::XiBrActionTreeNodeFindImp(const XiBrActionTreeNodeFindImp& other)
    : XiResActionImp(other), tree_(other.tree_), pattern_(other.pattern_), start_(other.start_),
      target_(other.target_), belowStart_(other.belowStart_) {}

XiResAction XiBrActionTreeNodeFindImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeNodeFindImp(reader));
}

void XiBrActionTreeNodeFindImp::Bind(XiExprContextImp& context) {
  tree_.Bind(context);
  BindOptionalArgument(pattern_, context);
  BindOptionalArgument(start_, context);
  BindOptionalArgument(target_, context);
}

XiResActionStatus XiBrActionTreeNodeFindImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Covers the early return below and a search without a hit; the result changes to true only when
  // a path was found.
  StoreBooleanResult(result, false);
  // Without a pattern or a variable to receive the path there is nothing to search for or nowhere
  // to put it, so the result stays false.
  if (!pattern_.GetExpression() || !target_.IsValid())
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  // Null replaces the false stored above, which lets a script tell a missing tree from a node that
  // was not found. The target variable is not written on this way out.
  if (!tree.Found()) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  const XiString start = XiActionArgumentText(start_, context);
  const XiString pattern = XiActionArgumentText(pattern_, context);
  const XiString found =
      tree.v1 ? FindInTreeV1(*tree.v1, start, pattern)
              : XiRunOnTreeV2(*tree.v2, [&] { return tree.v2->FindNode(start, pattern, belowStart_); });
  // Both generations answer true when a node was found. A version-1 tree writes the variable only
  // then; a version-2 tree writes what its search answered, so a miss empties the variable.
  if (!found.IsEmpty())
    StoreBooleanResult(result, true);
  if (tree.v2 || !found.IsEmpty())
    (void)target_.EvaluateInto(context, XiValue::InitFromString(found));
  return XiResActionStatus::Normal;
}

// Start and pattern come by value because start is extended in place when the two are joined. A
// version-2 tree gets the same parts unjoined, together with belowStart_.
XiString XiBrActionTreeNodeFindImp::FindInTreeV1(XiBrTreeImp& tree, XiString start, XiString pattern) const {
  XiBrTreeNode found;
  // Start "a" and pattern "b" become "a/b", while "a/" and "b" are joined as they are. An empty
  // start adds no slash, so the pattern is searched alone.
  if (!belowStart_) {
    // The two parts joined by exactly one "/".
    if (!start.IsEmpty() && !EndsWithSlash(start) && !StartsWithSlash(pattern))
      start += '/';
    else if (EndsWithSlash(start) && StartsWithSlash(pattern))
      start = start.Mid(0, start.GetLength() - 2);
    found = tree.FindFirstByPath(start.Concat(pattern), false);
  } else {
    // Below the start's own node: the start is searched as it stands.
    const XiBrTreeNode anchor = start.IsEmpty() ? XiBrTreeNode(&tree.Root()) : tree.FindFirstByPath(start, false);
    std::vector<XiBrTreeNode> nodes;
    // FindByPath may collect several nodes; the first one in the list is the answer.
    if (anchor && anchor->FindByPath(pattern, nodes, true, true) && !nodes.empty())
      found = nodes.front();
  }
  // An empty path stands for "not found", and Execute derives its Boolean from that.
  const XiString path = found ? found->GetPath(true) : XiString();
  XiRestoreActingNode(tree);
  return path;
}

// ---- TreeNodeFocusSet

XiBrActionTreeNodeFocusSetImp::XiBrActionTreeNodeFocusSetImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case xi_tree_action::kTreeId: tree_.ReadFrom(reader); break;
    case xi_tree_action::kPathId: path_.ReadFrom(reader); break;
    case xi_tree_action::kSearchFlagId: searchFlag_ = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionTreeNodeFocusSetImp::XiBrActionTreeNodeFocusSetImp(const XiBrActionTreeNodeFocusSetImp& other)
    : XiResActionImp(other), tree_(other.tree_), path_(other.path_), searchFlag_(other.searchFlag_) {}

XiResAction XiBrActionTreeNodeFocusSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeNodeFocusSetImp(reader));
}

void XiBrActionTreeNodeFocusSetImp::Bind(XiExprContextImp& context) {
  tree_.Bind(context);
  BindOptionalArgument(path_, context);
}

XiResActionStatus XiBrActionTreeNodeFocusSetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Here a missing tree also ends as false, unlike in the find action, which stores null for it.
  StoreBooleanResult(result, false);
  if (!path_.GetExpression())
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  if (!tree.Found())
    return XiResActionStatus::Normal;
  const XiString path = XiActionArgumentText(path_, context);
  const bool found = tree.v1 ? FocusInTreeV1(*tree.v1, path)
                             : XiRunOnTreeV2(*tree.v2, [&] { return tree.v2->SetFocusByPath(path, searchFlag_); });
  StoreBooleanResult(result, found);
  return XiResActionStatus::Normal;
}

// The steps depend on their order: ancestors are opened, then the layout is computed with them
// open, and only then is the node brought into view and given the focus.
bool XiBrActionTreeNodeFocusSetImp::FocusInTreeV1(XiBrTreeImp& tree, const XiString& path) const {
  const XiBrTreeNode node = tree.FindFirstByPath(path, searchFlag_);
  if (node) {
    // The walk stops at the node that has no parent, which is never expanded here. For a node
    // three levels below it, the two ancestors in between are opened if closed.
    for (XiHierNode up = node->GetParent(); up && up->GetParent(); up = up->GetParent())
      if (!up->IsExpanded())
        up->SetExpanded(true);
    tree.RecomputeLayout();
    tree.XiHierControlImp::EnsureVisible(XiHierNode(node.Get()));
    tree.SetFocusNode(node);
    tree.Invalidate(false);
  }
  // Runs on a miss as well, because the search has already been made on the tree by then.
  XiRestoreActingNode(tree);
  return bool(node);
}
