// What the interface test recorder keeps of a difference between the node
// tree it recorded (the expected tree) and the tree it takes at a checkpoint
// (the actual tree), and of each expected tree it has changed. Applying a
// difference makes the expected tree take over what the actual tree shows:
//
//   removal     expected child set, no actual parent   the expected child goes
//   value       both children set                      the actual value, converted, goes into the expected child
//   insertion   no expected child, actual child set    a deep copy of the actual child is added last
//   child list  no expected child, no actual child     the expected parent's children become copies of the
//                                                      actual parent's
//
// A record without an expected parent, and one with an expected child and an
// actual parent but no actual child, change nothing.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"

#include <cstdint>

struct XiBrTestNodeDifference {
  //! Note the order: expected parent, child and index, then the actual ones, then the name under which
  //! the changed expected tree is filed. The root is the root of the expected parent's tree.
  XiBrTestNodeDifference(const XiResNode& expectedParentNode, const XiResNode& expectedChildNode,
                         int32_t expectedChildIndex, const XiResNode& actualParentNode,
                         const XiResNode& actualChildNode, int32_t actualChildIndex, const XiString& treeName);

  //! A new tree, without parent, copying the node (its definition shared, its position, value, expression and
  //! binary data) and everything below it, children in the source's order.
  static XiResNode CopyNodeTree(const XiResNode& source);
  //! Changes the expected tree as the record's kind says; the record stays as it is.
  void Apply() const;

  XiResNode root;
  XiResNode expectedParent;
  XiResNode actualParent;
  XiResNode expectedChild;
  XiResNode actualChild;
  int32_t expectedIndex = -1;
  int32_t actualIndex = -1;
  XiString name;
};

//! An expected tree the recorder changed, with the name it is written back under.
struct XiBrTestChangedTree {
  XiBrTestChangedTree(const XiResNode& changedRoot, const XiString& treeName) : root(changedRoot), name(treeName) {}

  XiResNode root;
  XiString name;
};
