// What the tree actions share: the ids of their common properties, the tree
// control an action names (a version-1 or a version-2 tree of the running
// window; any other control is reported), the way around each version-2
// operation (the tree opened and rebuilt first, the row whose node actions
// run made current again after it), the rows of the acting node made current
// again after version-1 work, and reading arguments as text or flag.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include <cstdint>
#include <type_traits>

namespace xi_tree_action {
inline constexpr int32_t kTreeId = 3170;
inline constexpr int32_t kPathId = 3637;
inline constexpr int32_t kSearchFlagId = 3966;
//! The control the action names is no tree (%d: its id; code 101).
inline constexpr int32_t kMsgNotATree = 3090;
} // namespace xi_tree_action

//! The tree of a run: at most one of the two is set.
struct XiBrActionTree {
  XiBrTreeImp* v1 = nullptr;
  XiBrTreeV2Imp* v2 = nullptr;
  bool Found() const { return v1 || v2; }
};

//! The tree the argument names in the window of the context; none when the id names no control (3002
//! reported by the argument) or a control that is no tree (3090 reported to the global error sink).
XiBrActionTree XiFindActionTree(XiBrValueArgument& tree, XiExprContextImp& context);

//! The rows of the version-1 tree's acting node become current again.
void XiRestoreActingNode(XiBrTreeImp& tree);

//! Runs a version-2 operation between the tree's opening and rebuild and the restoring of its event row.
template <class Operation>
auto XiRunOnTreeV2(XiBrTreeV2Imp& tree, Operation operation) {
  tree.Open();
  tree.RebuildIfDirty();
  if constexpr (std::is_void_v<decltype(operation())>) {
    operation();
    tree.RestoreEventRow();
  } else {
    auto answer = operation();
    tree.RestoreEventRow();
    return answer;
  }
}

//! The argument's value as text; empty without an expression or for a null value.
XiString XiActionArgumentText(XiResActionArgument& argument, XiExprContextImp& context);
//! The argument's value read as Boolean; false without an expression or for a null value.
bool XiActionArgumentFlag(XiResActionArgument& argument, XiExprContextImp& context);
