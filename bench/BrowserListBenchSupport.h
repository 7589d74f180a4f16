// What the benchmarks of run-time lists share: the schema of a window holding one list, and such a
// window read from its resource text, built and opened.
#pragma once

#include "bench/ResNodeBenchSupport.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "resources/nodes/XiResSchema.h"

#include <functional>
#include <string>
#include <utility>

namespace listbench {

//! Root { Window { List { Table ... } } }: the window and the list with their id and rectangle, the
//! list with its table; `addToList` adds the list's own properties.
inline XiResCompositeProperty WindowWithListSchema(const std::function<void(const XiResCompositeProperty&)>& addToList) {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
  const XiResCompositeProperty list = browsertest::AddCompositeProperty(window, "List", 3121);
  for (const XiResCompositeProperty& owner : {window, list}) {
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                   {"Right", 1516}})
      browsertest::AddValueProperty(owner, name, id, XiResKind::Short);
  }
  browsertest::AddValueProperty(list, "Table", 3008, XiResKind::Name);
  addToList(list);
  return top;
}

//! The window of the resource text, read through the schema, built and opened; empty when it was not
//! built or did not open.
inline XiResWindow OpenTextWindow(const std::string& text, const XiResCompositeProperty& schema) {
  const XiResource reader = resnodebench::ReadText(schema, text);
  if (!reader)
    return XiResWindow();
  XiResWindow window = XiBrInterfaceImp::BuildWindow(*reader);
  if (!window || !XiBrInterfaceImp::OpenWindow(window))
    return XiResWindow();
  return window;
}

} // namespace listbench
