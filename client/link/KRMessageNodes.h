#pragma once

// Small routines over the node trees of the link's messages, shared by both link forms and the
// project cache.

#include "resources/nodes/XiResNodeWriter.h"

namespace krlink {

//! A writer of a new message: one empty composite record.
inline XiResNodeWriter NewMessage() { return XiResNodeWriter(XiResCompositeProperty(new XiResCompositePropertyImp())); }

//! The record id of the node; 0 for an empty node.
inline int32_t IdOf(const XiResNode& node) { return node ? node->GetDefinition()->GetId() : 0; }

//! The node's value as text; empty when it has none.
inline XiString TextOf(const XiResNode& node) {
  return node && node->GetValue() ? node->GetValue().AsString() : XiString();
}

//! The first child of the node with the id; empty when there is none.
inline XiResNode ChildWithId(const XiResNode& node, int32_t id) {
  for (int32_t index = 0; node && index < node->ChildCount(); ++index) {
    if (IdOf(node->ChildAt(index)) == id)
      return node->ChildAt(index);
  }
  return XiResNode();
}

} // namespace krlink
