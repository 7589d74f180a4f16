// What the benchmarks that build resource trees node by node share: a
// composite child and a short value child added to a node.
#pragma once

#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>

namespace resnodebench {

inline XiResNode AddComposite(const XiResNode& parent, const char* name, int32_t id) {
  const XiResNode child = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp(name, id)), 0, false);
  (void)parent->AddChild(child, true);
  return child;
}

inline void AddShort(const XiResNode& parent, int32_t id, int value) {
  const XiResProperty definition(new XiResPropertyImp("Value", id, XiResKind::Short));
  const XiResNode child = XiResNodeImp::Create(definition, 0, false);
  (void)child->SetValue(XiValue::InitFromShort(static_cast<int16_t>(value)));
  (void)parent->AddChild(child, true);
}

} // namespace resnodebench
