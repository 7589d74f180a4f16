// What the tests of the self-drawn tree share: a window definition in the
// text form with the tree (keywords 3621 and 3108) and its fixed nodes, the
// window read, bound and opened through the run-time fixture, and short ways
// to reach the tree's rows by text.
#pragma once

#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "client/browser/trees/v2/XiBrTreeActionNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treev2test {

//! Window with Framing (1594), Tree (3621) and OtherTree (3108): Node (3607) nested four deep with every node
//! property.
inline const XiResCompositeProperty& TreeDefinition() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto actions = [&](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      (void)composite(owner, name, id)->AddInclude(statements, 0);
    };
    const auto node = [&](const XiResCompositeProperty& owner) {
      for (const auto& [name, id] :
           {std::pair{"Text", 3000}, {"Key", 3024}, {"Disabled", 3014}, {"Expanded", 3609}, {"TextColor", 3046},
            {"BackColor", 3208}, {"ToolTip", 3597}, {"SecondaryText", 1754}, {"Mnemonic", 3935}})
        value(owner, name, id, XiResKind::Expression);
      value(owner, "PopupMenu", 3627, XiResKind::Name);
      value(owner, "Bogus", 1999, XiResKind::Short);
      actions(owner, "Activate", 3026);
      actions(owner, "TextClick", 3610);
      actions(owner, "Select", 3611);
      const XiResCompositeProperty condition = composite(owner, "ConditionBitmap", 3624);
      value(condition, "When", 3022, XiResKind::Expression);
      const XiResCompositeProperty button = composite(owner, "Button", 3115);
      value(button, "Text", 3000, XiResKind::Expression);
      value(button, "Bogus", 1999, XiResKind::Short);
      actions(button, "Actions", 3294);
    };
    const auto tree = [&](const XiResCompositeProperty& window, const char* name, int32_t id) {
      const XiResCompositeProperty control = composite(window, name, id);
      for (const auto& [property, propertyId] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514},
                                                 {"Bottom", 1515}, {"Right", 1516}, {"TopMargin", 1686},
                                                 {"LeftMargin", 1687}, {"BottomMargin", 1688},
                                                 {"RightMargin", 1689}, {"Bogus", 1999}})
        value(control, property, propertyId, XiResKind::Short);
      for (const auto& [property, propertyId] :
           {std::pair{"MultiSelect", 3625}, {"SplitAllowed", 3727}, {"TextClickToggles", 1826},
            {"StretchHeight", 1690}, {"StretchWidth", 1691}, {"NodeToolTips", 3677}})
        value(control, property, propertyId, XiResKind::Bool);
      value(control, "BackColor", 1526, XiResKind::Long);
      value(control, "BorderColor", 1685, XiResKind::Long);
      value(control, "LineColor", 3097, XiResKind::Expression);
      value(control, "PopupMenu", 3627, XiResKind::Name);
      XiResCompositeProperty holder = control;
      for (int32_t depth = 0; depth < 4; ++depth) {
        const XiResCompositeProperty child = composite(holder, "Node", 3607);
        node(child);
        holder = child;
      }
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    (void)composite(window, "Framing", 1594);
    tree(window, "Tree", 3621);
    tree(window, "OtherTree", 3108);
    return top;
  }();
  return root;
}

class TreeV2Test : public runtimetest::RunTimeControlsTest {
protected:
  void SetUp() override {
    RunTimeControlsTest::SetUp();
    ClearResClassFactories();
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeType);
    RegisterControlKinds();
  }
  void Open(const std::string& nodes, const std::string& options = "") {
    OpenWindow("Window { Tree { Id( 7 ) Top( 0 ) Left( 0 ) Bottom( 200 ) Right( 300 ) " + options + nodes + " } }",
               "Paris", TreeDefinition());
    Tree().RebuildIfDirty();
  }
  XiBrTreeV2Imp& Tree() const { return ControlOf<XiBrTreeV2Imp>(7); }
  XiBrTreeScriptNodeV2Imp& Root() const { return Tree().Root(); }
  static XiBrTreeScriptNodeV2Imp& Child(const XiBrTreeScriptNodeV2Imp& parent, int32_t index) {
    EXPECT_GT(parent.ChildCount(), index);
    return *parent.ChildAt(index);
  }
  static std::string TextOf(const XiBrTreeDisplayNode& row) {
    if (!row)
      return "(none)";
    const XiNodeTextElementV2Imp* text = row->GetTextElement();
    return text ? text->GetText().GetText() : "(no text)";
  }
  //! The texts of the rows from row 0 on, as RowAt gives them.
  std::vector<std::string> Rows() {
    std::vector<std::string> texts;
    for (int32_t number = 0;; ++number) {
      const XiBrTreeDisplayNode row = Tree().RowAt(number);
      if (!row)
        return texts;
      texts.push_back(TextOf(row));
    }
  }
  //! The texts of the entries Next gives from the first row on.
  std::vector<std::string> Walk() {
    std::vector<std::string> texts;
    const XiBrTreeDisplayNode first = Tree().RowAt(0);
    if (!first)
      return texts;
    XiBrTreeViewIndex entry = first->GetViewIndex().Clone(false, true);
    for (; entry; entry = entry->Next()) {
      const XiBrTreeDisplayNode row(new XiBrTreeDisplayNodeImp(*entry));
      texts.push_back(TextOf(row));
    }
    return texts;
  }
  //! The row whose text is the text, searched by number; empty when none.
  XiBrTreeDisplayNode RowOf(const char* text) {
    for (int32_t number = 0;; ++number) {
      const XiBrTreeDisplayNode row = Tree().RowAt(number);
      if (!row || TextOf(row) == text)
        return row;
    }
  }
  //! The row is held as a pane holds what it shows.
  static XiBrTreeDisplayNode Held(const XiBrTreeDisplayNode& row) {
    if (row)
      row->Keep(1);
    return row;
  }
  //! The reports of the reading whose message holds the part.
  int32_t Reported(const char* part) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
};

} // namespace treev2test
