// What the benchmarks of browser windows share: the framework host started once
// with the expression makers, the name resolver and the control kinds the window
// needs, and a window of fields each greyed by a fixed enabling rule of its own.
#pragma once

#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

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
