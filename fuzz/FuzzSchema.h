// What the fuzz targets share: the schema pieces their inputs are read
// against and the scope that holds the actions definition.
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiString.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/expr/XiExprStartup.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzzschema {

inline XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
  return XiResProperty(new XiResPropertyImp(name, id, kind));
}

inline XiResCompositeProperty Composite(const char* name, int32_t id) {
  return XiResCompositeProperty(new XiResCompositePropertyImp(name, id));
}

inline void AddAll(const XiResCompositeProperty& parent, std::initializer_list<XiResBaseProperty> children) {
  for (const XiResBaseProperty& child : children)
    (void)parent->AddChild(child, false);
}

//! Adds one property of every value kind to the composite, with consecutive
//! ids from firstId: Title Width Height Visible Ratio Align(Left, Right)
//! Value Name Data Flag.
inline void AddEveryKind(const XiResCompositeProperty& composite, int32_t firstId) {
  const XiResKeywordProperty align(new XiResKeywordPropertyImp("Align", firstId + 5));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp("Left", 1)));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp("Right", 2)));
  (void)composite->AddChild(Simple("Title", firstId, XiResKind::String), false);
  (void)composite->AddChild(Simple("Width", firstId + 1, XiResKind::Long), false);
  (void)composite->AddChild(Simple("Height", firstId + 2, XiResKind::Short), false);
  (void)composite->AddChild(Simple("Visible", firstId + 3, XiResKind::Bool), false);
  (void)composite->AddChild(Simple("Ratio", firstId + 4, XiResKind::Double), false);
  (void)composite->AddChild(align, false);
  (void)composite->AddChild(Simple("Value", firstId + 6, XiResKind::Expression), false);
  (void)composite->AddChild(Simple("Name", firstId + 7, XiResKind::Name), false);
  (void)composite->AddChild(Simple("Data", firstId + 8, XiResKind::Binary), false);
  (void)composite->AddChild(Simple("Flag", firstId + 9, XiResKind::TextOnly), false);
}

//! The expression node makers installed, an actions definition (1043) with a
//! call statement (1045) and a scope that holds it.
struct ActionScope {
  ActionScope() {
    InstallExprNodeMakers();
    (void)actions->AddChild(Simple("Call", 1045, XiResKind::Expression), false);
    scope->SetActionsDefinition(actions);
  }

  XiResCompositeProperty actions{new XiResCompositePropertyImp("Actions", 1043)};
  XiResVariableContext scope{new XiResVariableContextImp()};
};

//! Reads the input as a resource text against the root definition, in the scope, with the
//! check on; isRoot as XiResourceImp takes it. The string stream reads up to the first zero
//! byte, as a C text would be.
inline XiResource TextResource(const uint8_t* data, size_t size, const XiResBaseProperty& root,
                               const XiResVariableContext& scope, const XiError& sink, bool isRoot) {
  const XiString text(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const XiResCharStream stream(new XiResStringStreamImp(text, sink));
  const XiResStream parse(new XiResParseImp(stream, sink, false));
  return XiResource(new XiResourceImp(parse, root, scope, sink, nullptr, true, isRoot));
}

} // namespace fuzzschema
