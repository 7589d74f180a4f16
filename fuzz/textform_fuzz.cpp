// libFuzzer target: the input is read as a resource in the text form, through
// a string stream, the parse state and the reading loop, against a schema that
// has a property of every value kind, nested and self-nesting composites, an
// action group with call statements and a keyword property. Nothing may crash,
// hang or leak, whatever the bytes; the messages go to an error group that is
// dropped after each input.
#include "core/XiErrorGroup.h"
#include "core/XiString.h"
#include "resources/XiResFileStream.h"
#include "resources/XiResParse.h"
#include "resources/XiResSchema.h"
#include "resources/XiResVariableContext.h"
#include "resources/XiResource.h"
#include "script/XiExprStartup.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
  return XiResProperty(new XiResPropertyImp(name, id, kind));
}

//! Root { Window { Title Width Height Visible Ratio Align Value Name Data Flag
//! Window Actions } Width Actions { Call Width } }; Window may hold itself.
XiResCompositeProperty MakeSchema(XiResCompositeProperty& actions) {
  const XiResCompositeProperty root(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty window(new XiResCompositePropertyImp("Window", 10));
  actions = XiResCompositeProperty(new XiResCompositePropertyImp("Actions", 1043));
  const XiResKeywordProperty align(new XiResKeywordPropertyImp("Align", 16));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp("Left", 1)));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp("Right", 2)));
  (void)window->AddChild(Simple("Title", 11, XiResKind::String), false);
  (void)window->AddChild(Simple("Width", 12, XiResKind::Long), false);
  (void)window->AddChild(Simple("Height", 13, XiResKind::Short), false);
  (void)window->AddChild(Simple("Visible", 14, XiResKind::Bool), false);
  (void)window->AddChild(Simple("Ratio", 15, XiResKind::Double), false);
  (void)window->AddChild(align, false);
  (void)window->AddChild(Simple("Value", 17, XiResKind::Expression), false);
  (void)window->AddChild(Simple("Name", 18, XiResKind::Name), false);
  (void)window->AddChild(Simple("Data", 19, XiResKind::Binary), false);
  (void)window->AddChild(Simple("Flag", 20, XiResKind::TextOnly), false);
  // The schema lives for the whole run, so the cycle is never torn down.
  (void)window->AddChild(window, false);
  (void)window->AddChild(actions, false);
  (void)actions->AddChild(Simple("Call", 1045, XiResKind::Expression), false);
  (void)actions->AddChild(Simple("Width", 12, XiResKind::Long), false);
  (void)root->AddChild(window, false);
  (void)root->AddChild(Simple("Width", 12, XiResKind::Long), false);
  (void)root->AddChild(actions, false);
  return root;
}

struct Setup {
  Setup() {
    InstallExprNodeMakers();
    root = MakeSchema(actions);
    scope = XiResVariableContext(new XiResVariableContextImp());
    scope->SetActionsDefinition(actions);
  }

  XiResCompositeProperty root;
  XiResCompositeProperty actions;
  XiResVariableContext scope;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  // The string stream reads up to the first zero byte, as a C text would be.
  const XiString text(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const XiError sink(new XiErrorGroupImp(100));
  const XiResCharStream stream(new XiResStringStreamImp(text, sink));
  const XiResStream parse(new XiResParseImp(stream, sink, false));
  const XiResource resource(new XiResourceImp(parse, setup.root, setup.scope, sink, nullptr, true, true));
  return 0;
}
