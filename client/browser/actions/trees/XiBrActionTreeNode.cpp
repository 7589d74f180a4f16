/*
 * Turns resource elements into script actions that select, hide, show, expand or collapse tree
 * nodes named by path. Make reads the child properties into argument members, Bind ties those
 * arguments to an expression context, and Execute evaluates them and applies them to the tree that
 * XiFindActionTree answers. That answer carries either a version-1 tree or a version-2 tree, and
 * each Execute branches on v1. Clone goes through copy constructors that give the new action path
 * arguments of its own.
 */
#include "client/browser/actions/trees/XiBrActionTreeNode.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/trees/XiBrActionTreeTarget.h"

XI_DEFINE_IDENTITY(XiBrActionTreeNodeSelectImp)
XI_DEFINE_IDENTITY(XiBrActionTreeNodeHideImp)
XI_DEFINE_IDENTITY(XiBrActionTreeStateChangeImp)

namespace {

// The vector holds unique_ptr elements and so cannot be copied by itself. Each argument is
// duplicated here, in the same order, and a clone shares no path argument with its source. Every
// entry must be non-null, because it is dereferenced unchecked; ReadPath keeps that rule.
XiBrTreePathArguments CopyPaths(const XiBrTreePathArguments& paths) {
  XiBrTreePathArguments copies;
  copies.reserve(paths.size());
  for (const std::unique_ptr<XiResActionArgument>& path : paths)
    copies.push_back(std::make_unique<XiResActionArgument>(*path));
  return copies;
}

// The argument is appended first and then read in place, so a path property that occurs three
// times gives three entries in reading order. Execute works through them in that order.
void ReadPath(XiResNodeReader& reader, XiBrTreePathArguments& paths) {
  paths.push_back(std::make_unique<XiResActionArgument>());
  paths.back()->ReadFrom(reader);
}

// The const in the loop applies to the unique_ptr and not to what it points to, so binding can
// still change the argument.
void BindPaths(XiBrTreePathArguments& paths, XiExprContextImp& context) {
  for (const std::unique_ptr<XiResActionArgument>& path : paths)
    BindOptionalArgument(*path, context);
}

} // namespace

// ---- TreeNodeSelect

XiBrActionTreeNodeSelectImp::XiBrActionTreeNodeSelectImp(XiResNodeReader& reader) {
  // IsComposite is asked first, so ExpectComposite is not called on an element without children.
  // The action then has no paths and no select expression, and Execute does nothing.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case xi_tree_action::kTreeId: tree_.ReadFrom(reader); break;
    case xi_tree_action::kPathId: ReadPath(reader, paths_); break;
    case kSelectId: select_.ReadFrom(reader); break;
    case xi_tree_action::kSearchFlagId: searchFlag_ = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// Written out because paths_ has no copy of its own. A member added to the class must be added
// here too, or clones silently get its default value.
XiBrActionTreeNodeSelectImp::XiBrActionTreeNodeSelectImp(const XiBrActionTreeNodeSelectImp& other)
    : XiResActionImp(other), tree_(other.tree_), paths_(CopyPaths(other.paths_)), select_(other.select_),
      searchFlag_(other.searchFlag_) {}

XiResAction XiBrActionTreeNodeSelectImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeNodeSelectImp(reader));
}

void XiBrActionTreeNodeSelectImp::Bind(XiExprContextImp& context) {
  tree_.Bind(context);
  BindPaths(paths_, context);
  BindOptionalArgument(select_, context);
}

XiResActionStatus XiBrActionTreeNodeSelectImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Both arguments are needed. Without them the method leaves before it looks for a tree or
  // evaluates anything.
  if (paths_.empty() || !select_.GetExpression())
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  if (!tree.Found())
    return XiResActionStatus::Normal;
  // Evaluated once before the loop, so the same flag applies to all paths even if selecting a node
  // changes what the expression would give.
  const bool select = XiActionArgumentFlag(select_, context);
  for (const std::unique_ptr<XiResActionArgument>& path : paths_) {
    // Each path is evaluated just before its use, after the earlier paths have taken effect on the
    // tree.
    const XiString text = XiActionArgumentText(*path, context);
    if (tree.v1) {
      tree.v1->SelectByPath(text, select, searchFlag_);
      // Called after each path, and so before the next path expression is evaluated. The hide
      // action calls it once, after its loop.
      XiRestoreActingNode(*tree.v1);
      continue;
    }
    XiRunOnTreeV2(*tree.v2, [&] { tree.v2->SelectByPath(text, select, searchFlag_); });
  }
  return XiResActionStatus::Normal;
}

// ---- TreeNodeHide and TreeNodeShow

XiBrActionTreeNodeHideImp::XiBrActionTreeNodeHideImp(XiResNodeReader& reader, bool hiddenByDefault)
    : hiddenByDefault_(hiddenByDefault) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case xi_tree_action::kTreeId: tree_.ReadFrom(reader); break;
    case xi_tree_action::kPathId: ReadPath(reader, paths_); break;
    case kVisibleId: visible_.ReadFrom(reader); break;
    case xi_tree_action::kSearchFlagId: searchFlag_ = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// The initializers follow the declaration order of the members, which is the order in which C++
// runs them. The default sense is copied as well, so a clone of a show action still shows.
XiBrActionTreeNodeHideImp::XiBrActionTreeNodeHideImp(const XiBrActionTreeNodeHideImp& other)
    : XiResActionImp(other), tree_(other.tree_), hiddenByDefault_(other.hiddenByDefault_),
      paths_(CopyPaths(other.paths_)), visible_(other.visible_), searchFlag_(other.searchFlag_) {}

// Hide and show share one class and differ just in the flag passed here, which matters when the
// element has no visible argument.
XiResAction XiBrActionTreeNodeHideImp::MakeHide(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeNodeHideImp(reader, true));
}

XiResAction XiBrActionTreeNodeHideImp::MakeShow(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeNodeHideImp(reader, false));
}

void XiBrActionTreeNodeHideImp::Bind(XiExprContextImp& context) {
  tree_.Bind(context);
  BindPaths(paths_, context);
  BindOptionalArgument(visible_, context);
}

XiResActionStatus XiBrActionTreeNodeHideImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (paths_.empty())
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  if (!tree.Found())
    return XiResActionStatus::Normal;
  // The argument says visible while the tree calls take hidden, hence the negation. A show action
  // whose visible argument is false gives hidden = true and hides the nodes; a hide action without
  // the argument takes hiddenByDefault_, also true.
  const bool hidden = visible_.GetExpression() ? !XiActionArgumentFlag(visible_, context) : hiddenByDefault_;
  for (const std::unique_ptr<XiResActionArgument>& path : paths_) {
    const XiString text = XiActionArgumentText(*path, context);
    // The version-2 tree opens itself when it must.
    if (tree.v1)
      tree.v1->SetHiddenByPath(text, hidden, searchFlag_);
    else
      tree.v2->HideByPath(text, hidden, searchFlag_);
  }
  if (tree.v1)
    XiRestoreActingNode(*tree.v1);
  return XiResActionStatus::Normal;
}

// ---- TreeStateChange

XiBrActionTreeStateChangeImp::XiBrActionTreeStateChangeImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case xi_tree_action::kTreeId: tree_.ReadFrom(reader); break;
    case kExpandId: expand_.ReadFrom(reader); break;
    case kDepthId: depth_.ReadFrom(reader); break;
    // A single argument and not a list as in the other two actions: a state change addresses one
    // path.
    case xi_tree_action::kPathId: path_.ReadFrom(reader); break;
    case xi_tree_action::kSearchFlagId: searchFlag_ = reader.GetBool(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionTreeStateChangeImp::XiBrActionTreeStateChangeImp(const XiBrActionTreeStateChangeImp& other)
    : XiResActionImp(other), tree_(other.tree_), expand_(other.expand_), depth_(other.depth_), path_(other.path_),
      searchFlag_(other.searchFlag_) {}

XiResAction XiBrActionTreeStateChangeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTreeStateChangeImp(reader));
}

void XiBrActionTreeStateChangeImp::Bind(XiExprContextImp& context) {
  tree_.Bind(context);
  BindOptionalArgument(expand_, context);
  BindOptionalArgument(depth_, context);
  BindOptionalArgument(path_, context);
}

XiResActionStatus XiBrActionTreeStateChangeImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The expand argument is required; without it neither the tree nor the result is touched.
  if (!expand_.GetExpression())
    return XiResActionStatus::Normal;
  const XiBrActionTree tree = XiFindActionTree(tree_, context);
  // A missing tree is reported as a null result. When a tree is found, the result is left as it
  // was.
  if (!tree.Found()) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  const bool expand = XiActionArgumentFlag(expand_, context);
  // The starting value holds just when there is no depth expression: 10000 when expanding, 0 when
  // collapsing.
  int32_t depth = expand ? kFullDepth : 0;
  if (depth_.GetExpression()) {
    const XiValue value = depth_.Evaluate(context, false);
    // A depth expression that gives no value or null means 0, not the default, even when
    // expanding. An argument of -3 also ends as 0, so the depth is never negative from here on.
    depth = value && !value->IsNull() ? value.AsLong() : 0;
    if (depth < 0)
      depth = 0;
  }
  // Without a path argument an empty path is handed to the tree.
  const XiString path = path_.IsValid() ? XiActionArgumentText(path_, context) : XiString();
  if (tree.v1) {
    tree.v1->ExpandByPath(path, depth, expand, searchFlag_);
    XiRestoreActingNode(*tree.v1);
    return XiResActionStatus::Normal;
  }
  // The low 16 bits, unsigned: a depth of 70000 arrives as 4464.
  const auto levels = static_cast<uint16_t>(static_cast<uint32_t>(depth) & 0xFFFFu);
  XiRunOnTreeV2(*tree.v2, [&] { tree.v2->ChangeStateByPath(path, levels, expand, searchFlag_); });
  return XiResActionStatus::Normal;
}
