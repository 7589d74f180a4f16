// What the benchmarks that build resource trees share: a composite child and a
// short value child added to a node, nodes made over one definition per id and
// kind, and a tree read from resource text.
#pragma once

#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

//! Nodes over one property definition per id and kind, made on first use.
class Nodes {
public:
  XiResNode Make(int32_t id, XiResKind kind) {
    XiResBaseProperty& definition = definitions_[id * 100 + static_cast<int32_t>(kind)];
    if (!definition)
      definition = kind == XiResKind::Composite ? XiResBaseProperty(new XiResCompositePropertyImp(XiString(), id))
                                                : XiResBaseProperty(new XiResPropertyImp(XiString(), id, kind));
    return XiResNodeImp::Create(definition, 0, false);
  }
  XiResNode Value(int32_t id, XiResKind kind, const XiValue& value) {
    XiResNode node = Make(id, kind);
    (void)node->SetValue(value);
    return node;
  }
  XiResNode Name(int32_t id, const char* name) { return Value(id, XiResKind::Name, XiValue::InitFromText(name)); }
  XiResNode Composite(int32_t id, const std::vector<XiResNode>& children) {
    XiResNode node = Make(id, XiResKind::Composite);
    for (const XiResNode& child : children)
      (void)node->AddChild(child, true);
    return node;
  }

private:
  std::map<int32_t, XiResBaseProperty> definitions_;
};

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
