// libFuzzer target: the input is read as a resource in the text form, through
// a string stream, the parse state and the reading loop, against a schema that
// has a property of every value kind, nested and self-nesting composites, an
// action group with call statements and a keyword property. Nothing may crash,
// hang or leak, whatever the bytes; the messages go to an error group that is
// dropped after each input.
#include "core/XiErrorGroup.h"
#include "fuzz/FuzzSchema.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace fuzzschema;

//! Root { Window { Title Width Height Visible Ratio Align Value Name Data Flag
//! Window Actions } Width Actions { Call Width } }; Window may hold itself.
struct Setup : ActionScope {
  Setup() {
    AddEveryKind(window, 11);
    // The schema lives for the whole run, so the cycle is never torn down.
    (void)window->AddChild(window, false);
    (void)window->AddChild(actions, false);
    (void)actions->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(window, false);
    (void)root->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(actions, false);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty window{new XiResCompositePropertyImp("Window", 10)};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  (void)TextResource(data, size, setup.root, setup.scope, sink, true);
  return 0;
}
