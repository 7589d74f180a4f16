// What the benchmarks that build resource trees share: a composite child and a
// short value child added to a node, and a tree read from resource text.
#pragma once

#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

#include <cstdint>
#include <string>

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


//! A reader on the first element of the text, read against the schema; empty when it has none.
inline XiResource ReadText(const XiResCompositeProperty& schema, const std::string& text) {
  const XiError sink(new XiErrorImp());
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, schema, scope, sink, nullptr, true, true));
  const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
  return reader->Next() ? reader : XiResource();
}

} // namespace resnodebench
