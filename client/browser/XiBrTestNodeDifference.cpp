/*
 * Brings an expected node tree into line with an actual one, one difference at a time. Apply works
 * out the kind of change from which of the four node handles are set, and edits the expected tree
 * in place. Nodes taken from the actual tree are deep-copied first through CopyNodeTree, so the
 * two trees do not come to share nodes.
 */
#include "client/browser/XiBrTestNodeDifference.h"

XiBrTestNodeDifference::XiBrTestNodeDifference(const XiResNode& expectedParentNode,
                                               const XiResNode& expectedChildNode, int32_t expectedChildIndex,
                                               const XiResNode& actualParentNode, const XiResNode& actualChildNode,
                                               int32_t actualChildIndex, const XiString& treeName)
    : expectedParent(expectedParentNode), actualParent(actualParentNode), expectedChild(expectedChildNode),
      actualChild(actualChildNode), expectedIndex(expectedChildIndex), actualIndex(actualChildIndex),
      name(treeName) {
  // Without an expected parent the root stays empty, and Apply then changes nothing.
  if (expectedParent)
    root = expectedParent->GetRoot();
}

// Recurses depth first; an empty source gives an empty handle.
XiResNode XiBrTestNodeDifference::CopyNodeTree(const XiResNode& source) {
  if (!source)
    return XiResNode();
  const XiResNode copy = XiResNodeImp::Create(source->GetDefinition(), source->GetPosition(), false);
  if (copy->GetValue() && source->GetValue())
    copy->GetValue()->CopyFrom(*source->GetValue());
  // An expression or binary data is what such a node holds instead of a value: the copy keeps it too.
  if (source->GetExpression())
    (void)copy->SetExpression(source->GetExpression());
  if (source->GetBinary())
    (void)copy->SetBinary(source->GetBinary());
  for (int32_t index = 0; index < source->ChildCount(); ++index)
    (void)copy->AddChild(CopyNodeTree(source->ChildAt(index)), true);
  return copy;
}

void XiBrTestNodeDifference::Apply() const {
  if (!expectedParent)
    return;
  // The expected child is tested first, so the later branches can rely on there being none. A
  // value is taken over only when both children hold one.
  if (expectedChild) {
    if (!actualParent)
      (void)expectedParent->RemoveChild(expectedChild);
    else if (actualChild && expectedChild->GetValue() && actualChild->GetValue() &&
             !expectedChild->SetValue(actualChild->GetValue()))
      // SetValue also drops the source text a read node keeps, which its writing would prefer to the value.
      expectedChild->GetValue()->CopyFrom(*actualChild->GetValue());
    return;
  }
  // Applying the same insertion twice would add two copies, since nothing here looks for an
  // earlier one.
  if (actualChild) {
    (void)expectedParent->InsertAt(-1, CopyNodeTree(actualChild), true);
    return;
  }
  if (!actualParent)
    return;
  // Removing index 0 until none is left avoids skipping nodes as the rest move up. The actual
  // parent must be a different node, or its children would be gone before the copying below.
  while (expectedParent->ChildCount() > 0)
    (void)expectedParent->RemoveChild(expectedParent->ChildAt(0));
  for (int32_t index = 0; index < actualParent->ChildCount(); ++index)
    (void)expectedParent->AddChild(CopyNodeTree(actualParent->ChildAt(index)), true);
}
