// Reads its input as a menu bar or pop-up menu resource in the text form
// against a menu schema and builds its run-time menu: the item, group, rule,
// tool-bar and action readers and the value target; the menu is then bound,
// its rules applied, a clone made, the pop-up opened and every bound command run.
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/XiBrPopupMenu.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

XiResProperty Simple(const char* name, int32_t id, XiResKind kind, bool multiple = false) {
  const XiResProperty definition(new XiResPropertyImp(XiString(name), id, kind));
  definition->SetMultiple(multiple);
  return definition;
}

XiResCompositeProperty Composite(const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(XiString(name), id));
  definition->SetMultiple(true);
  return definition;
}

//! Menu (3010) and Popup (3627): items with sub-items, separators, groups,
//! state expressions and actions; tool bars with buttons; no-record rules;
//! a pop-up's value target and open actions.
XiResCompositeProperty MenuSchema() {
  const XiResCompositeProperty actions = Composite("Actions", 3294);
  (void)actions->AddChild(Simple("Do", 1002, XiResKind::Expression, true), false);
  const XiResCompositeProperty item = Composite("Item", 3009);
  for (const auto& [name, id] : {std::pair{"Text", 1065}, {"SecondText", 1762}, {"Checked", 1506}, {"Disabled", 1504}})
    (void)item->AddChild(Simple(name, id, XiResKind::Expression), false);
  (void)item->AddChild(Simple("Tag", 1503, XiResKind::Short), false);
  (void)item->AddChild(Simple("Checkable", 1505, XiResKind::Bool), false);
  (void)item->AddChild(Simple("Group", 3035, XiResKind::Short, true), false);
  const XiResCompositeProperty subItem = Composite("Item", 3010);
  (void)subItem->AddChild(Simple("Text", 1065, XiResKind::Expression), false);
  (void)subItem->AddChild(Simple("Disabled", 1504, XiResKind::Expression), false);
  (void)subItem->AddChild(actions, false);
  (void)item->AddChild(Composite("Separator", 1507), true);
  (void)item->AddChild(subItem, true);
  (void)item->AddChild(actions, false);
  const XiResCompositeProperty button = Composite("Button", 1625);
  (void)button->AddChild(Simple("Tag", 1503, XiResKind::Short), false);
  (void)button->AddChild(actions, false);
  const XiResCompositeProperty toolBar = Composite("ToolBar", 1764);
  (void)toolBar->AddChild(Simple("Name", 1004, XiResKind::String), true);
  (void)toolBar->AddChild(button, true);
  const XiResCompositeProperty noRecord = Composite("NoRecord", 3007);
  (void)noRecord->AddChild(Simple("Tag", 3003, XiResKind::Short), false);
  (void)noRecord->AddChild(Simple("Table", 3008, XiResKind::Name), false);
  const XiResCompositeProperty root(new XiResCompositePropertyImp(XiString("Menus"), -1));
  for (const auto& [name, id] : {std::pair{"Menu", 3010}, {"Popup", 3627}}) {
    const XiResCompositeProperty menu = Composite(name, id);
    (void)menu->AddChild(item, true);
    (void)menu->AddChild(Composite("Separator", 1507), true);
    (void)menu->AddChild(toolBar, false);
    (void)menu->AddChild(noRecord, false);
    (void)menu->AddChild(Simple("Value", 3640, XiResKind::Expression), false);
    const XiResCompositeProperty open = Composite("OnOpen", 3074);
    (void)open->AddChild(Simple("Do", 1002, XiResKind::Expression, true), false);
    (void)menu->AddChild(open, false);
    (void)root->AddChild(menu, false);
  }
  root->Renumber();
  return root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const XiResCompositeProperty schema = MenuSchema();
  // The text form is read up to a first zero byte, as a C text would be.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const XiError sink(new XiErrorImp());
  const XiBrContext parent(new XiBrContextImp());
  const XiResVariableContext scope(parent.Get());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource resource(new XiResourceImp(stream, schema, scope, sink, nullptr, false, true));
  while (resource->Next()) {
    const bool popup = resource->GetPropertyId() == 3627;
    const XiBrMenu menu = popup ? XiBrMenu(new XiBrPopupMenuImp(XiString("Popup"), *resource, scope, 1))
                                : XiBrMenu(new XiBrMenuImp(XiString("Menu"), *resource, scope, 32768));
    menu->Bind(scope);
    if (popup)
      static_cast<XiBrPopupMenuImp&>(*menu).Open(7);
    menu->ApplyRulesToMenu();
    menu->SetGroupEnabled(nullptr, 1, false);
    const XiBrMenu copy = menu->Clone();
    copy->Bind(scope);
    copy->MergeFrom(*menu);
    for (int32_t index = 0; index < menu->ActionCount() && index < 16; ++index)
      (void)menu->RunCommand(menu->ActionAt(index)->GetTag(), scope);
  }
  XiBrMenuImp::ClearCurrentMenu(XiBrMenu());
  return 0;
}
