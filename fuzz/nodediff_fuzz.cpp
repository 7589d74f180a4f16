// Reads its input as two node trees in the text form (an expected and an
// actual tree, the second a copy of the first when the input holds one) and
// runs the test recorder's difference records over them: a deep copy of each
// tree (which must write as its source does), then value, removal, insertion
// and child-list records applied to the expected tree, pair by pair.
#include "client/browser/XiBrTestNodeDifference.h"
#include "core/XiError.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

//! Values of every simple kind and composites three levels deep.
XiResCompositeProperty Level(int32_t depth) {
  const XiResCompositeProperty node(new XiResCompositePropertyImp(XiString("Node"), 4000 + depth));
  node->SetMultiple(true);
  for (const auto& [name, id, kind] : {std::tuple{"Name", 1004, XiResKind::String}, {"Number", 1050, XiResKind::Short},
                                       {"Long", 1051, XiResKind::Long}, {"Flag", 1052, XiResKind::Bool},
                                       {"Value", 1053, XiResKind::Expression}, {"Ref", 1054, XiResKind::Name}}) {
    const XiResProperty property(new XiResPropertyImp(XiString(name), id, kind));
    property->SetMultiple(true);
    (void)node->AddChild(property, true);
  }
  if (depth < 3)
    (void)node->AddChild(Level(depth + 1), true);
  return node;
}

XiResCompositeProperty Schema() {
  const XiResCompositeProperty root(new XiResCompositePropertyImp(XiString("Trees"), -1));
  (void)root->AddChild(Level(0), true);
  root->Renumber();
  return root;
}

//! The first child of the node that has children of its own; empty when none.
XiResNode FirstComposite(const XiResNode& node) {
  for (int32_t index = 0; index < node->ChildCount(); ++index)
    if (node->ChildAt(index)->ChildCount() > 0)
      return node->ChildAt(index);
  return XiResNode();
}

void CheckCopy(const XiResNode& tree) {
  const XiResNode copy = XiBrTestNodeDifference::CopyNodeTree(tree);
  if (!copy || copy->GetParent() || copy->ToText(0, 0).Compare(tree->ToText(0, 0), 0) != 0)
    __builtin_trap(); // a copy that differs from its source
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const XiResCompositeProperty schema = Schema();
  // The text form is read up to a first zero byte, as a C text would be.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const XiError sink(new XiErrorImp());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource resource(new XiResourceImp(stream, schema, XiResVariableContext(), sink, nullptr, true, true));
  const XiResNode root = resource->GetRoot();
  if (!root || root->ChildCount() == 0)
    return 0;
  const XiResNode expected = root->ChildAt(0);
  const XiResNode actual =
      root->ChildCount() > 1 ? root->ChildAt(1) : XiBrTestNodeDifference::CopyNodeTree(expected);
  CheckCopy(expected);
  CheckCopy(actual);
  const XiString name("Checkpoint");
  const int32_t pairs = std::min({expected->ChildCount(), actual->ChildCount(), 32});
  for (int32_t index = 0; index < pairs; ++index)
    XiBrTestNodeDifference(expected, expected->ChildAt(index), index, actual, actual->ChildAt(index), -1, name).Apply();
  if (actual->ChildCount() > 0)
    XiBrTestNodeDifference(expected, XiResNode(), -1, actual, actual->ChildAt(actual->ChildCount() - 1), -1, name)
        .Apply();
  if (expected->ChildCount() > 0)
    XiBrTestNodeDifference(expected, expected->ChildAt(0), 0, XiResNode(), XiResNode(), -1, name).Apply();
  const XiResNode expectedComposite = FirstComposite(expected);
  const XiResNode actualComposite = FirstComposite(actual);
  if (expectedComposite && actualComposite)
    XiBrTestNodeDifference(expectedComposite, XiResNode(), -1, actualComposite, XiResNode(), -1, name).Apply();
  CheckCopy(expected);
  const XiBrTestChangedTree changed(expected->GetRoot(), name);
  (void)changed.root->ToText(1, 0);
  return 0;
}
