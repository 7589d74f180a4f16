// What the benchmarks of browser windows share: the framework host started once
// with the expression makers, the name resolver and the control kinds the window
// needs, a window of fields each greyed by a fixed enabling rule of its own, and a
// window of fields each showing a variable of its context.
#pragma once

#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrForm.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <functional>
#include <string>

namespace browserbench {

//! Starts the framework host once (see widgetbench::StartFrameworkHost) with the expression
//! makers and name resolver, the class factories cleared, then `registerKinds` and the
//! framework's own control kinds registered.
inline void StartHost(const char* program, const char* appName, void (*registerKinds)(),
                      XiApplication* (*makeApplication)() = nullptr) {
  static const bool started = [program, appName, registerKinds, makeApplication] {
    widgetbench::StartFrameworkHost(program, appName, makeApplication);
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    ClearResClassFactories();
    registerKinds();
    RegisterControlKinds();
    widgetbench::Pump();
    return true;
  }();
  (void)started;
}

//! The browser's form and field kinds, for a window of fields.
inline void RegisterFormAndField() {
  XiBrFormImp::Register(3117);
  XiBrFieldImp::Register(3122);
}

//! A value child of the kind added to the node.
inline void AddValue(const XiResNode& parent, int32_t id, XiResKind kind, const XiValue& value) {
  const XiResProperty definition(new XiResPropertyImp("Value", id, kind));
  const XiResNode child = XiResNodeImp::Create(definition, 0, false);
  (void)child->SetValue(value);
  (void)parent->AddChild(child, true);
}

//! A window titled `title` of `fields` fields in rows of `perRow`, field i showing the
//! variable `variableOf(i)`.
inline XiResNode BoundFieldsTree(const char* title, int fields, int perRow,
                                 const std::function<std::string(int)>& variableOf) {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp("Window", 4000)), 0, true);
  AddValue(root, 1572, XiResKind::String, XiValue::InitFromText(title));
  for (int i = 0; i < fields; ++i) {
    const XiResNode field = resnodebench::AddComposite(root, "Field", 3122);
    AddValue(field, 1050, XiResKind::Short, XiValue::InitFromShort(int16_t(i + 1)));
    AddValue(field, 1513, XiResKind::Short, XiValue::InitFromShort(int16_t((i / perRow) * 10)));
    AddValue(field, 1514, XiResKind::Short, XiValue::InitFromShort(int16_t((i % perRow) * 64)));
    AddValue(field, 1555, XiResKind::Short, XiValue::InitFromShort(8));
    AddValue(field, 3495, XiResKind::Name, XiValue::InitFromText(variableOf(i).c_str()));
  }
  return root;
}

//! A window of `fields` fields, `perRow` to a row `rowStep` apart and 64 apart in a row, field i
//! greyed by a fixed disabling rule of its own.
inline XiResNode FieldsWithRulesTree(int fields, int perRow, int rowStep) {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp("Window", 4000)), 0, true);
  for (int i = 0; i < fields; ++i) {
    const XiResNode field = resnodebench::AddComposite(root, "Field", 3122);
    resnodebench::AddShort(field, 1050, i + 1);
    resnodebench::AddShort(field, 1513, (i / perRow) * rowStep);
    resnodebench::AddShort(field, 1514, (i % perRow) * 64);
    resnodebench::AddShort(resnodebench::AddComposite(root, "DisableRule", 3014), 3004, i + 1);
  }
  return root;
}

} // namespace browserbench
