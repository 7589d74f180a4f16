// What the tests of the node comparison share: a small schema of window
// contents with the node kinds the comparison treats apart (a plain property,
// a value-keyed one with a partner sharing its position, windows keyed by
// name, lists keyed by name holding list rows), trees read from its text form,
// and the ReplayError rows a comparison wrote.
#pragma once

#include "recorder/tests/RecorderTestSupport.h"

#include <string>
#include <vector>

namespace nodetreetest {

//! The definitions of the trees: "WindowState" at the root.
inline XiResCompositeProperty StateDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = [](const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind,
                          bool multiple, bool share = false) {
      const XiResProperty definition(new XiResPropertyImp(name, id, kind));
      definition->SetMultiple(multiple);
      (void)owner->AddChild(definition, share);
    };
    const auto composite = [](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
      definition->SetMultiple(true);
      (void)owner->AddChild(definition, false);
      return definition;
    };
    const XiResCompositeProperty state(new XiResCompositePropertyImp("WindowState", 3840));
    value(state, "Caption", 1572, XiResKind::String, false);
    value(state, "Item", 2026, XiResKind::String, true);
    value(state, "Alias", 2027, XiResKind::String, true, true); // shares Item's position
    const XiResCompositeProperty window = composite(state, "Window", 3839);
    value(window, "Name", 1812, XiResKind::String, false);
    value(window, "Title", 1573, XiResKind::String, false);
    // A kind of the key table whose definition lacks its key: it has no key.
    const XiResCompositeProperty field = composite(state, "Field", 3000);
    value(field, "Text", 1574, XiResKind::String, false);
    const XiResCompositeProperty list = composite(state, "List", 3841);
    value(list, "ListName", 3579, XiResKind::String, false);
    const XiResCompositeProperty row = composite(list, "Row", 3842);
    value(row, "Key", 3037, XiResKind::String, false);
    value(row, "Selected", 3638, XiResKind::Short, false);
    value(row, "Cell", 1028, XiResKind::String, true);
    value(row, "Total", 1030, XiResKind::Long, false);
    return state;
  }();
  return root;
}

//! The tree of the text under a root of the definition; empty when it does not parse.
inline XiResNode ParseTree(const std::string& text, const XiResBaseProperty& definition = StateDefinition()) {
  const XiError sink(new XiErrorGroupImp(0));
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, definition, scope, sink, nullptr, true, true));
  return sink.HasError() ? XiResNode() : parsed->GetRoot();
}

//! The tree of a file in the text form.
inline XiResNode ReadTree(const std::string& path, const XiResBaseProperty& definition) {
  const XiError sink(new XiErrorGroupImp(0));
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream chars(new XiResFileStreamImp(XiString(path.c_str()), "", sink, nullptr, ""));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, definition, scope, sink, nullptr, true, true));
  return sink.HasError() ? XiResNode() : parsed->GetRoot();
}

//! A root of the definition whose children are text values of the ids, in the order given, which
//! may part children of one property as no text the parser takes can.
inline XiResNode BuildSiblings(const std::vector<std::pair<int32_t, const char*>>& children) {
  const XiResCompositeProperty& state = StateDefinition();
  const XiResNode root = XiResNodeImp::Create(state, 1, true);
  for (const auto& [id, text] : children) {
    // One position for all: the children stay in arrival order.
    const XiResNode child = XiResNodeImp::Create(state->FindChildById(id, nullptr), 1, false);
    (void)child->SetValue(XiValue::InitFromText(text));
    (void)root->AddChild(child, true);
  }
  return root;
}

struct ErrorRow {
  int32_t type = 0;
  std::string message;
  int32_t nodeInfo = 0;
};

//! The recorder's fixture with the ReplayError rows read back.
class NodeTreeTest : public recordertest::RecorderTest {
protected:
  //! The ReplayError rows, in the order written.
  std::vector<ErrorRow> ErrorRows() const {
    std::vector<ErrorRow> rows;
    const XiBrTestTable& table = recorder_->GetTables().replayErrors;
    for (const XiDbRow& row : Records(table))
      rows.push_back(ErrorRow{table.GetNumber(*row, XiBrTestSuiteTables::kErrorType),
                              table.GetText(*row, XiBrTestSuiteTables::kMessage).GetText(),
                              table.GetNumber(*row, XiBrTestSuiteTables::kNodeInfo)});
    return rows;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const ErrorRow& row : ErrorRows())
      messages.push_back(row.message);
    return messages;
  }
  void Compare(const XiResNode& saved, const XiResNode& current) {
    recorder_->CompareNodes(saved, current, XiString(), XiString("saved.win"));
  }
};

} // namespace nodetreetest
