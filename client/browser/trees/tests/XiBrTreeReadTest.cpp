// The run-time tree read from a window's resource: its fixed nodes with
// their texts, keys and buttons, condition bitmaps, paths with escaped
// slashes, the nodes found, hidden and expanded by path, the state saved
// and restored, the busy guard with refreshes that wait, and bad
// definitions (mixed child kinds, unknown properties) that still build.
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "client/browser/trees/XiBrTree.h"
#include "framework/control/XiDrawContext.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "xi/XiBitmap.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrTreeReadTest {

//! Window with Framing (1594) and Tree (3106): Node (3607) nested two deep, Records (3608).
const XiResCompositeProperty& TreeDefinition() {
  // Both objects are function statics, so they are built on the first call and the returned
  // reference stays valid for the whole run. The statement group must come first: the lambda below
  // captures nothing and reaches it only because it is static. Each action property includes this
  // one group instead of having its own copy.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto actions = [&](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      (void)composite(owner, name, id)->AddInclude(statements, 0);
    };
    // Gives a node its properties. It is called for Node and Records alike, so a test can write
    // the same text in either kind.
    const auto node = [&](const XiResCompositeProperty& owner) {
      value(owner, "Text", 3000, XiResKind::Expression);
      value(owner, "Key", 3024, XiResKind::Expression);
      value(owner, "Disabled", 3014, XiResKind::Expression);
      value(owner, "Expanded", 3609, XiResKind::Expression);
      value(owner, "TextColor", 3046, XiResKind::Expression);
      value(owner, "ToolTip", 3597, XiResKind::Expression);
      value(owner, "PopupMenu", 3627, XiResKind::Name);
      // Declared only so that the text parses. Reading the node reports it as unknown in a message
      // that starts with "618 ", which the tests count; the Bogus entries of the button, the tree
      // and the saved state serve the same end.
      value(owner, "Bogus", 1999, XiResKind::Short);
      actions(owner, "Activate", 3026);
      actions(owner, "Select", 3611);
      const XiResCompositeProperty condition = composite(owner, "ConditionBitmap", 3624);
      value(condition, "When", 3022, XiResKind::Expression);
      value(composite(condition, "Bitmap", 1704), "File", 1697, XiResKind::String);
      const XiResCompositeProperty bitmap = composite(owner, "Bitmap", 1704);
      value(bitmap, "File", 1697, XiResKind::String);
      value(bitmap, "CenterH", 1667, XiResKind::Bool);
      value(bitmap, "CenterV", 1668, XiResKind::Bool);
      const XiResCompositeProperty button = composite(owner, "Button", 3115);
      value(button, "Text", 3000, XiResKind::Expression);
      value(button, "Bogus", 1999, XiResKind::Short);
      actions(button, "Actions", 3294);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    (void)composite(window, "Framing", 1594);
    const XiResCompositeProperty tree = composite(window, "Tree", 3106);
    value(tree, "Id", 1050, XiResKind::Short);
    value(tree, "Top", 1513, XiResKind::Short);
    value(tree, "Left", 1514, XiResKind::Short);
    value(tree, "Bottom", 1515, XiResKind::Short);
    value(tree, "Right", 1516, XiResKind::Short);
    value(tree, "ToolTip", 1754, XiResKind::Expression);
    value(tree, "NodeColor", 3097, XiResKind::Expression);
    value(tree, "FocusColor", 3098, XiResKind::Expression);
    value(tree, "MultiSelect", 3625, XiResKind::Bool);
    value(tree, "PopupMenu", 3627, XiResKind::Name);
    value(tree, "Bogus", 1999, XiResKind::Short);
    XiResCompositeProperty holder = tree;
    // Each pass adds a Records and a Node under the holder and then steps into that Node. Three
    // passes allow Tree/Node/Node/Node, as in the Top, Only, Leaf text below; the third Node gets
    // no children, and neither does a Records at any depth.
    for (int32_t depth = 0; depth < 3; ++depth) {
      node(composite(holder, "Records", 3608));
      const XiResCompositeProperty child = composite(holder, "Node", 3607);
      node(child);
      holder = child;
    }
    return top;
  }();
  return root;
}

//! A saved tree state: State (3170) with entries Node (3607) and Records (3608).
const XiResCompositeProperty& StateDefinition() {
  // Built once like the tree's definition, but apart from it, because a saved state is parsed as a
  // text of its own with State at its top.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty state = composite(top, "State", 3170);
    value(state, "Id", 1050, XiResKind::Short);
    value(state, "View", 3325, XiResKind::Short);
    value(state, "Upper", 1513, XiResKind::Short);
    value(state, "Lower", 1515, XiResKind::Short);
    value(state, "Bogus", 1999, XiResKind::Short);
    // Both kinds of entry get the same five properties, so only the block's name tells a fixed
    // node's entry from a database node's.
    for (const auto& [name, id] : {std::pair{"Node", 3607}, {"Records", 3608}}) {
      const XiResCompositeProperty entry = composite(state, name, id);
      value(entry, "Path", 3637, XiResKind::String);
      value(entry, "Expanded", 3609, XiResKind::Bool);
      value(entry, "Enabled", 3460, XiResKind::Bool);
      value(entry, "Hidden", 3634, XiResKind::Bool);
      value(entry, "Bogus", 1999, XiResKind::Short);
    }
    return top;
  }();
  return root;
}

// Fixture for trees built from resource text. A test first calls Open, then reaches nodes through
// Root and Child by index, and reads the collected error reports through Containing and Reported.
// References from Tree, Root and Child point into the open window, so they are of use only after
// Open.
class XiBrTreeReadTest : public runtimetest::RunTimeControlsTest {
protected:
  // The base class is set up first, and the clearing stands before the registrations, so that the
  // tree's and the controls' kinds are in place when Open builds the window.
  void SetUp() override {
    RunTimeControlsTest::SetUp();
    ClearResClassFactories();
    XiBrTreeImp::Register();
    RegisterControlKinds();
  }
  // Puts the pieces into one text: the window part stands before the Tree block, the options after
  // the tree's fixed properties and before the nodes. With "Framing { } " as window part the text
  // starts "Window { Framing { } Tree { Id( 7 )". The pieces are joined as they are, so options
  // and window part bring their own closing blank. The id 7 is the one that Tree() looks up.
  void Open(const std::string& nodes, const std::string& options = "", const std::string& window = "") {
    OpenWindow("Window { " + window + "Tree { Id( 7 ) Top( 0 ) Left( 0 ) Bottom( 200 ) Right( 300 ) " + options + nodes + " } }",
               "Paris", TreeDefinition());
  }
  XiBrTreeImp& Tree() const { return ControlOf<XiBrTreeImp>(7); }
  XiBrTreeAbstractNodeImp& Root() const { return Tree().Root(); }
  // A wrong index is reported by the expectation, which does not stop the test; the checked at()
  // then throws instead of reading past the end. The cast is unchecked and relies on the tree
  // holding only nodes of its own type.
  XiBrTreeAbstractNodeImp& Child(const XiBrTreeAbstractNodeImp& parent, size_t index) const {
    EXPECT_GT(parent.Children().size(), index);
    return static_cast<XiBrTreeAbstractNodeImp&>(*parent.Children().at(index));
  }
  // A node without a text element gives "(none)", which keeps it apart from a node whose text is
  // empty.
  static std::string TextOf(const XiBrTreeAbstractNodeImp& node) {
    const XiNodeTextElementImp* text = node.FindTextElement();
    return text ? text->GetText().GetText() : "(none)";
  }
  // Searches from the root and returns the texts in the order of the find, so a comparison checks
  // both the nodes and their order. An empty result means that nothing matched.
  std::vector<std::string> Found(const char* path, bool firstOnly = false, bool deep = false) {
    std::vector<XiBrTreeNode> found;
    (void)Root().FindByPath(XiString(path), found, firstOnly, deep);
    std::vector<std::string> texts;
    for (const XiBrTreeNode& node : found)
      texts.push_back(TextOf(*node));
    return texts;
  }
  // Counts the reports that have code 101 and also hold the part anywhere in their message. The &&
  // binds tighter than the ?:, so both conditions together choose between 1 and 0.
  int32_t Containing(const char* part) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.code == 101 && report.message.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  // Counts the reports whose message begins with the given text: rfind from position 0 can match
  // only there. The blank in "618 " keeps a longer number such as 6180 from being counted.
  int32_t Reported(const char* start) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }
};

TEST_F(XiBrTreeReadTest, FixedNodesShowTheirTextsAndFollowTheirVariables) {
  // The first child's text is an expression over a variable, the second's enabled state a
  // condition; both must be worked out when the tree is built and again after a refresh.
  Open("Node { Text( \"Orders\" ) Node { Text( Caption ) } Node { Text( \"Open\" ) Disabled( Choice == 1 ) } }");
  ASSERT_EQ(Root().Children().size(), 1U);
  XiBrTreeAbstractNodeImp& orders = Child(Root(), 0);
  EXPECT_EQ(TextOf(orders), "Orders");
  EXPECT_TRUE(orders.LineControl()->HasChildren());
  EXPECT_FALSE(orders.IsExpanded()) << "a node read from the resource starts collapsed";
  EXPECT_EQ(TextOf(Child(orders, 0)), "One");
  EXPECT_TRUE(Child(orders, 1).IsEnabled());
  // Setting a variable does not touch the tree; the nodes follow only on a refresh that names it.
  // Both values are already new when "Other" is refreshed, so the old text there shows that the
  // name decides, not a comparison of values.
  SetVariable("Caption", "Two");
  SetVariable("Choice", "1");
  WindowHook()->Refresh(Changed("Other"));
  EXPECT_EQ(TextOf(Child(orders, 0)), "One") << "a change elsewhere leaves the text";
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_EQ(TextOf(Child(orders, 0)), "Two");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_FALSE(Child(orders, 1).IsEnabled());
}

TEST_F(XiBrTreeReadTest, PathsEscapeSlashesAndPatternsFindNodes) {
  Open("Node { Text( \"Sales\" ) Node { Text( \"A/B\" ) } Node { Text( \"C\\\\\" ) } Node { Text( \"Cats\" )"
       " Key( \"cat\" ) } }");
  XiBrTreeAbstractNodeImp& sales = Child(Root(), 0);
  EXPECT_STREQ(Child(sales, 0).GetPath(true).GetText(), "/Sales/A\\/B");
  EXPECT_STREQ(Child(sales, 1).GetPath(true).GetText(), "/Sales/C\\\\");
  EXPECT_STREQ(Child(sales, 2).GetPath(false).GetText(), "cat") << "the key is the node's step";
  // The slash at the start is optional: this search has none and the next one has it, and both
  // begin at the top nodes.
  EXPECT_EQ(Found("Sales/A\\/B"), (std::vector<std::string>{"A/B"}));
  EXPECT_EQ(Found("/Sales/C\\\\"), (std::vector<std::string>{"C\\"}));
  EXPECT_EQ(Found("Sales/*"), (std::vector<std::string>{"A/B", "C\\", "Cats"}));
  EXPECT_EQ(Found("Sales/*", true), (std::vector<std::string>{"A/B"}));
  // The step is compared with the key cat, not the text Cats: ca? is three characters and fits the
  // key. Cat below fails on both, as the key differs in case and the text is one letter longer.
  EXPECT_EQ(Found("Sales/ca?"), (std::vector<std::string>{"Cats"}));
  EXPECT_EQ(Found("Sales/Cat"), (std::vector<std::string>{})) << "steps match case-sensitively, whole";
  EXPECT_EQ(Found("cat"), (std::vector<std::string>{})) << "without deep the first step is the top's";
  EXPECT_EQ(Found("cat", false, true), (std::vector<std::string>{"Cats"}));
}

TEST_F(XiBrTreeReadTest, HidingAndExpandingByPathFollowTheChildren) {
  Open("Node { Text( \"Top\" ) Node { Text( \"Only\" ) Node { Text( \"Leaf\" ) } } }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  // An empty path starts at the top nodes. With level 0 Top opens and Only, one level down, stays
  // closed.
  Root().ExpandByPath(XiString(), 0, true, false);
  EXPECT_TRUE(top.IsExpanded());
  EXPECT_FALSE(Child(top, 0).IsExpanded()) << "level 0 is the node itself";
  Root().ExpandByPath(XiString("Top/Only"), 0, true, false);
  EXPECT_TRUE(Child(top, 0).IsExpanded());
  // The level limits expanding but not collapsing: the same 0 that opened Top alone now closes
  // Only as well.
  Root().ExpandByPath(XiString(), 0, false, false);
  EXPECT_FALSE(top.IsExpanded());
  EXPECT_FALSE(Child(top, 0).IsExpanded()) << "collapsing goes all the way down";
  Root().SetHiddenByPath(XiString("Top/Only"), true, false);
  EXPECT_TRUE(Child(top, 0).IsHidden());
  EXPECT_FALSE(top.LineControl()->HasChildren()) << "a node whose only child is hidden shows no expand box";
  // The pattern must also match hidden nodes, or a node hidden by path could not be shown again by
  // path.
  Root().SetHiddenByPath(XiString("Top/*"), false, false);
  EXPECT_TRUE(top.LineControl()->HasChildren());
}

TEST_F(XiBrTreeReadTest, DisablingCollapsesAndEnablingExpandsAgain) {
  Open("Node { Text( \"Top\" ) Node { Text( \"Leaf\" ) } }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  // The node has to be expanded before it is disabled, since enabling brings back the earlier
  // state; the test would show nothing with a node that was collapsed from the start.
  top.SetExpanded(true);
  top.SetEnabled(false);
  EXPECT_FALSE(top.IsExpanded());
  top.SetEnabled(true);
  EXPECT_TRUE(top.IsExpanded());
}

TEST_F(XiBrTreeReadTest, DisablingTheFocusNodeTakesTheFocusOffIt) {
  Open("Node { Text( \"Top\" ) Node { Text( \"Leaf\" ) } } Node { Text( \"Other\" ) }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  Tree().SetFocusNode(XiBrTreeNode(&top));
  // Disabling Other first shows that the focus is dropped only when the disabled node is the focus
  // node itself.
  Child(Root(), 1).SetEnabled(false);
  EXPECT_EQ(Tree().CurrentNodePointer(), &top) << "another node's disabling leaves the focus";
  top.SetEnabled(false);
  EXPECT_EQ(Tree().CurrentNodePointer(), nullptr);
}

TEST_F(XiBrTreeReadTest, AnExpansionGoesIntoTheVariableOfTheExpandedExpression) {
  // The variable is added before Open because the Expanded expression refers to it when the tree
  // is built. The expression is a bare variable, so a change made on the node can be written back
  // into it.
  AddVariable("Unfolded", XiValue::InitFromBool(false));
  Open("Node { Text( \"Top\" ) Expanded( Unfolded ) Node { Text( \"Leaf\" ) } }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  top.SetExpanded(true);
  EXPECT_TRUE(Variable("Unfolded").AsBool());
  top.SetExpanded(false);
  EXPECT_FALSE(Variable("Unfolded").AsBool());
}

TEST_F(XiBrTreeReadTest, ExpandingByPathScrollsTheFoundNodeIntoView) {
  // Forty lines, N0 to N39, overfill the tree's height of 200, so Last at index 40 starts below
  // the visible part. The check for position 0 makes sure that a later positive value comes from
  // the expanding.
  std::string nodes;
  for (int32_t i = 0; i < 40; ++i)
    nodes += "Node { Text( \"N" + std::to_string(i) + "\" ) }";
  Open(nodes + "Node { Text( \"Last\" ) Node { Text( \"Leaf\" ) } }");
  ASSERT_EQ(Tree().GetScrollPos(), 0);
  Tree().ExpandByPath(XiString("Last"), 0, true, false);
  XiBrTreeAbstractNodeImp& last = Child(Root(), 40);
  EXPECT_TRUE(last.IsExpanded());
  EXPECT_GT(Tree().GetScrollPos(), 0);
  // The line's rectangle counts from the top of the content, as the scroll position does, so the
  // two compare directly: a top at or past the position is not cut off above.
  EXPECT_GE(last.GetLineRect().top, Tree().GetScrollPos()) << "the found line is in view";
}

TEST_F(XiBrTreeReadTest, TheFocusNodesLineHasAGreyFrameOnTheBackColour) {
  Open("Node { Text( \"Top\" ) } Node { Text( \"Other\" ) }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  // The test draws into the window's own image and reads single pixels back from it, so it sees
  // what DrawLine really paints.
  XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
  ASSERT_NE(surface, nullptr);
  XiDrawContext dc(Tree().GetWindow());
  // The window's origin taken to the content gives the scroll offset; taking that off the line's
  // rectangle turns content coordinates into window coordinates, which the pixel reader expects.
  const XiRect line = top.GetLineRect().OffsetBack(Tree().WindowToContent(XiPoint()));
  // Reads one pixel of the window. ToWindow maps the point to its place in the image, and the mask
  // drops the alpha byte so that only the 24 colour bits are compared.
  const auto pixel = [&](int32_t h, int32_t v) {
    XiPoint point;
    point.Init(h, v);
    const XiPoint shown = dc.ToWindow(point);
    return surface->Surface().pixel(shown.h, shown.v) & 0xFFFFFFu;
  };
  // The middle column keeps clear of the frame's left and right sides, so a grey pixel there
  // belongs to its top or bottom edge.
  const int32_t middle = (line.left + line.right) / 2;
  const uint32_t back = Tree().GetBackColor().Value() & 0xFFFFFFu;
  // The image is wiped before each drawing, so a pixel left by an earlier one cannot pass for a
  // result. After SetFocusNode this also removes anything that the focus change may have painted.
  surface->Surface().fill(Qt::white);
  top.DrawLine(Tree());
  EXPECT_EQ(pixel(middle, line.top + 1), back) << "no frame without the focus";
  Tree().SetFocusNode(XiBrTreeNode(&top));
  surface->Surface().fill(Qt::white);
  top.DrawLine(Tree());
  EXPECT_EQ(pixel(middle, line.top + 1), 0x808080U) << "the frame's top, one pixel into the line";
  // The bottom edge is exclusive, so the last row of the line is bottom - 1 and the frame lies one
  // row above it, as it lies one row below the top.
  EXPECT_EQ(pixel(middle, line.bottom - 2), 0x808080U) << "the frame's bottom, one pixel above the line's end";
  EXPECT_EQ(pixel(middle, line.top), back) << "the line's first pixel row in the back colour";
}

TEST_F(XiBrTreeReadTest, TheStateIsSavedAndRestoredByPath) {
  Open("Node { Text( \"Top\" ) Node { Text( \"Leaf\" ) } } Node { Text( \"Other\" ) }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  top.SetExpanded(true);
  Child(Root(), 1).SetHidden(true);
  runtimetest::LoggingWriter writer;
  Tree().SaveState(writer);
  // First comes the head with id 7, view 0 and upper position 0; the lower position (1515) is left
  // out here, while the split test below has it. Then follow the nodes, parent before child, as a
  // flat list in which the path alone gives the place. Each entry holds path, expanded, enabled
  // and hidden, so Top has TRUE at 3609 and Other at 3634. Single values have no "end" in the log.
  const std::vector<std::string> expected{
      "begin 3170",  "begin 1050",  "value 7",     "begin 3325",  "value 0",     "begin 1513",  "value 0",
      "begin 3607",  "begin 3637",  "value /Top",
      "begin 3609",  "value TRUE",  "begin 3460",  "value TRUE",  "begin 3634",  "value FALSE",
      "end 3607",    "begin 3607",  "begin 3637",  "value /Top/Leaf", "begin 3609", "value FALSE",
      "begin 3460",  "value TRUE",  "begin 3634",  "value FALSE", "end 3607",    "begin 3607",
      "begin 3637",  "value /Other", "begin 3609",  "value FALSE", "begin 3460",  "value TRUE",
      "begin 3634",  "value TRUE",  "end 3607",    "end 3170"};
  EXPECT_EQ(writer.log, expected);
}

TEST_F(XiBrTreeReadTest, ASavedStateIsRestoredOntoTheNodesItsPathsFind) {
  Open("Node { Text( \"Top\" ) Node { Text( \"A/B\" ) } } Node { Text( \"Other\" ) }");
  XiBrTreeAbstractNodeImp& top = Child(Root(), 0);
  // The literal A\\\\/B becomes A\\/B in the text and A\/B once parsed, which is the step for the
  // node text A/B. The Records entry repeats the path Top with the opposite value and stands after
  // the Node entry, so a wrong match would collapse Top again. Other comes after Missing to show
  // that restoring goes on.
  const XiResource reader = ParseText(StateDefinition(),
                                      "State { Id( 7 ) View( 1 ) Node { Path( \"Top\" ) Expanded( True ) }"
                                      " Node { Path( \"Top/A\\\\/B\" ) Enabled( False ) Bogus( 1 ) }"
                                      " Node { Path( \"Missing\" ) Hidden( True ) } Records { Path( \"Top\" ) Expanded( False ) }"
                                      " Node { Path( \"Other\" ) Hidden( True ) }"
                                      " Bogus( 2 ) }");
  // Moves the reader onto the State block, which RestoreState expects to read from.
  ASSERT_TRUE(reader->Next());
  Tree().RestoreState(*reader);
  EXPECT_TRUE(top.IsExpanded()) << "a fixed node takes no database node's entry";
  EXPECT_FALSE(Child(top, 0).IsEnabled()) << "a path with an escaped slash finds its node";
  EXPECT_TRUE(Child(Root(), 1).IsHidden()) << "an entry whose path finds nothing is passed over";
  // One report for the Bogus inside a Node entry and one for the Bogus in State itself; neither
  // stops the restoring.
  EXPECT_EQ(Reported("618 "), 2);
}

TEST_F(XiBrTreeReadTest, TheSplitAndThePanesScrollPositionsAreSavedAndRestored) {
  std::string nodes; // more lines than the panes show, so that both may scroll
  for (int32_t line = 0; line < 60; ++line)
    nodes += "Node { Text( \"Line " + std::to_string(line) + "\" ) } ";
  Open(nodes);
  const XiResource reader = ParseText(StateDefinition(), "State { Id( 7 ) View( 40 ) Upper( 0 ) Lower( 5 ) }");
  ASSERT_TRUE(reader->Next());
  Tree().RestoreState(*reader);
  EXPECT_EQ(Reported("618 "), 0);
  runtimetest::LoggingWriter writer;
  Tree().SaveState(writer);
  // Only the head and the start of the first node's entry matter here. The min keeps the end
  // iterator inside a log shorter than 11 entries, so such a log fails the comparison instead of
  // being read past its end.
  const std::vector<std::string> head(writer.log.begin(), writer.log.begin() + std::min<size_t>(writer.log.size(), 11));
  EXPECT_EQ(head, (std::vector<std::string>{"begin 3170", "begin 1050", "value 7", "begin 3325", "value 40",
                                            "begin 1513", "value 0", "begin 1515", "value 5", "begin 3607",
                                            "begin 3637"}));
}

TEST_F(XiBrTreeReadTest, SelectingByPathKeepsOneKindOfNodeSelectedAndTheSnapshotWalksIt) {
  Open("Node { Text( \"P\" ) Node { Text( \"A\" ) } Node { Text( \"B\" ) } } Node { Text( \"Q\" ) }");
  XiBrTreeImp& tree = Tree();
  tree.SelectByPath(XiString("P/A"), true, false);
  EXPECT_STREQ(tree.GetSelectedPath().GetText(), "/P/A");
  tree.SelectByPath(XiString("Q"), true, false);
  EXPECT_STREQ(tree.GetSelectedPath().GetText(), "/Q") << "a node of another definition replaces the selection";
  // With false as second argument the found node is taken out of the selection, which leaves no
  // selected path.
  tree.SelectByPath(XiString("Q"), false, false);
  EXPECT_STREQ(tree.GetSelectedPath().GetText(), "");
  // The pattern selects A and B. The next call finds nothing and must leave them selected, which
  // the count of 2 confirms.
  tree.SelectByPath(XiString("P/*"), true, false);
  tree.SelectByPath(XiString("Nothing"), true, false);
  // Once taken, the snapshot already stands on A: the first call for the next node gives B and the
  // second gives none, although two nodes were counted.
  ASSERT_TRUE(tree.TakeSelectionSnapshot());
  EXPECT_EQ(tree.SnapshotCount(), 2);
  const XiBrTreeNode second = tree.NextSnapshotNode();
  ASSERT_TRUE(second);
  EXPECT_EQ(TextOf(*second), "B");
  EXPECT_FALSE(tree.NextSnapshotNode()) << "the last one taken leaves the snapshot empty";
  EXPECT_EQ(tree.FindFirstByPath(XiString("P/*"), false).Get(), &Child(Child(Root(), 0), 0));
  EXPECT_FALSE(tree.FindFirstByPath(XiString("Nothing"), false));
}

TEST_F(XiBrTreeReadTest, TheDescriptionNamesEveryNodeWithItsKeyAndText) {
  Open("Node { Text( \"P\" ) Key( \"p\" ) Node { Text( Caption ) } }");
  Child(Root(), 0).SetExpanded(true);
  // Unlike the saved state, the child's block lies inside its parent's. P has the key p, written
  // before its text; the child has no Key, so its text One comes first and is then repeated as its
  // key. Only the expanded P has an entry 3609.
  const std::vector<std::string> expected{"begin 3621", "begin 1050", "value 7",    "begin 3607", "begin 3609",
                                          "value TRUE", "begin 3024", "value p",    "begin 1065", "value P",
                                          "begin 3607", "begin 1065", "value One",  "begin 3024", "value One",
                                          "end 3607",   "end 3607",   "end 3621"};
  EXPECT_EQ(State(), expected);
}

TEST_F(XiBrTreeReadTest, ANodesBitmapIsNeverCentred) {
  // The folder and its file are deleted when this object goes out of scope, so it must live until
  // the tree has loaded the bitmap.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("node.bmp"));
  // A real picture is needed, since the centring flags can be read only from a loaded bitmap. Qt
  // writes paths with forward slashes, so the path goes into the resource text without escaping.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(path, "BMP"));
  Open("Node { Text( \"N\" ) Bitmap { File( \"" + path.toStdString() + "\" ) CenterH( True ) CenterV( True ) } }");
  const XiBitmap& bitmap = Child(Root(), 0).GetBitmap();
  ASSERT_TRUE(bitmap && bitmap->GetXiBitmap()) << "the bitmap was not loaded";
  EXPECT_EQ(bitmap->GetXiBitmap()->hcenter, 0);
  EXPECT_EQ(bitmap->GetXiBitmap()->vcenter, 0);
}

TEST_F(XiBrTreeReadTest, TheFirstTrueConditionBitmapWins) {
  // Choice 1 makes both conditions true, which is the case where their order counts. The bitmap
  // files are not created here: the checks look at the conditions and the element, not at a
  // picture.
  Open("Node { Text( \"N\" ) ConditionBitmap { When( Choice == 1 ) Bitmap { File( \"one.bmp\" ) } }"
       " ConditionBitmap { When( Choice >= 1 ) Bitmap { File( \"more.bmp\" ) } } }");
  XiBrTreeAbstractNodeImp& node = Child(Root(), 0);
  ASSERT_EQ(node.GetConditionBitmaps().size(), 2U);
  // The element is there before the first condition holds, so a later change of Choice has a place
  // in the line to show its bitmap.
  ASSERT_NE(node.FindBitmapElement(), nullptr);
  auto* context = node.GetEvaluationContext();
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(node.GetConditionBitmaps()[0]->Test(*context));
  SetVariable("Choice", "1");
  EXPECT_TRUE(node.GetConditionBitmaps()[0]->Test(*context));
  EXPECT_TRUE(node.GetConditionBitmaps()[1]->Test(*context)) << "both hold: the first in order is shown";
}

TEST_F(XiBrTreeReadTest, AButtonNeedsItsActionsAndALiteralTextIsEvaluatedOnce) {
  Open("Node { Text( \"A\" ) Button { Text( \"Press\" ) } }"
       " Node { Text( \"B\" ) Button { Text( \"Go\" ) Actions { Do( Choice = Choice + 1 ) } } }"
       " Node { Text( \"C\" ) Button { Text( Caption ) Bogus( 1 ) Actions { Do( Choice = 5 ) } } }");
  // Buttons are reached through the action node type. The casts are unchecked and rely on fixed
  // nodes being built as that type.
  auto& a = static_cast<XiBrTreeActionNodeImp&>(Child(Root(), 0));
  auto& b = static_cast<XiBrTreeActionNodeImp&>(Child(Root(), 1));
  auto& c = static_cast<XiBrTreeActionNodeImp&>(Child(Root(), 2));
  EXPECT_EQ(a.FindButtonElement(), nullptr) << "no actions, no button";
  ASSERT_NE(b.FindButtonElement(), nullptr);
  EXPECT_FALSE(b.ButtonTextIsLive());
  ASSERT_NE(c.FindButtonElement(), nullptr);
  // Caption can change, so this text must be worked out again on a refresh, while the literal "Go"
  // need not be. The one "618 " report below is for the Bogus in this button, which is still
  // built.
  EXPECT_TRUE(c.ButtonTextIsLive());
  EXPECT_EQ(Reported("618 "), 1);
}

TEST_F(XiBrTreeReadTest, ActionGroupsRunWithTheNodeOnTheActingStack) {
  Open("Node { Text( \"A\" ) Activate { Do( Choice = Choice + 1 ) } }");
  XiBrTreeAbstractNodeImp& node = Child(Root(), 0);
  EXPECT_FALSE(Tree().ActingNode());
  // Runs the Activate group, which takes Choice from 0 to 1. The node acts only while the group
  // runs, so the stack is empty before and after.
  node.OnActivated();
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  EXPECT_FALSE(Tree().ActingNode()) << "the node is popped after its group";
  // Two nodes are pushed so that the order shows: the last one pushed acts, and popping it brings
  // back the one below. The third pop at the end is one more than was pushed.
  Tree().PushActingNode(XiBrTreeNode(&node));
  Tree().PushActingNode(XiBrTreeNode(&Root()));
  EXPECT_EQ(Tree().ActingNode().Get(), &Root());
  Tree().PopActingNode();
  EXPECT_EQ(Tree().ActingNode().Get(), &node);
  Tree().PopActingNode();
  Tree().PopActingNode();
  EXPECT_FALSE(Tree().ActingNode()) << "popping an empty stack does nothing";
}

TEST_F(XiBrTreeReadTest, OnlyTheOperationThatEnteredBusyLeavesItAndWaitingRefreshesRunInOrder) {
  Open("Node { Text( Caption ) }");
  XiBrTreeImp& tree = Tree();
  ASSERT_TRUE(tree.EnterBusy());
  EXPECT_FALSE(tree.EnterBusy()) << "a press while busy does nothing";
  // The variable changes at once, but the refresh that would carry it into the node is queued
  // while the tree is busy, so the node still shows One.
  SetVariable("Caption", "Two");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_EQ(TextOf(Child(Root(), 0)), "One") << "the refresh waits";
  EXPECT_EQ(tree.PendingRefreshCount(), 1U);
  // The inner press answered false: it must not leave, so the guard holds.
  EXPECT_TRUE(tree.IsBusy());
  // Leaving runs the queue before it returns, so the count is 0 and the new text is in place right
  // after the call.
  tree.LeaveBusy();
  EXPECT_FALSE(tree.IsBusy());
  EXPECT_EQ(tree.PendingRefreshCount(), 0U);
  EXPECT_EQ(TextOf(Child(Root(), 0)), "Two");
}

TEST_F(XiBrTreeReadTest, MixedChildKindsAreReportedAndTheTreeIsStillBuilt) {
  // In the tree, Late and P follow the Records block, and in P so does Dropped, which makes three
  // reports. The two Bogus entries, one in the options and one in Late, make the two "618 "
  // reports.
  Open("Node { Text( \"First\" ) } Records { Text( \"Row\" ) } Node { Text( \"Late\" ) Bogus( 2 ) }"
       " Node { Text( \"P\" ) Node { Text( \"Kept\" ) } Records { Text( \"R\" ) } Node { Text( \"Dropped\" ) } }",
       "Bogus( 1 ) MultiSelect( 0 ) PopupMenu( Menu ) ");
  XiBrTreeImp& tree = Tree();
  EXPECT_EQ(Containing("3094"), 3) << "two late nodes in the tree, one in a node";
  EXPECT_EQ(Reported("618 "), 2);
  EXPECT_EQ(Containing("#3130"), 0) << "a window without the option does not report its tree";
  // These are First, Late and P, so P has index 2. The Records block is not among the children; it
  // is reached through GetDatabaseSubNode.
  ASSERT_EQ(Root().Children().size(), 3U) << "the tree's own late nodes stay";
  EXPECT_TRUE(Root().GetDatabaseSubNode());
  XiBrTreeAbstractNodeImp& parent = Child(Root(), 2);
  ASSERT_EQ(parent.Children().size(), 1U) << "the node's late child is dropped";
  EXPECT_EQ(TextOf(Child(parent, 0)), "Kept");
  EXPECT_TRUE(parent.GetDatabaseSubNode());
  EXPECT_FALSE(tree.IsMultiSelect());
  EXPECT_STREQ(tree.GetPopupMenuName().GetText(), "Menu");
}

TEST_F(XiBrTreeReadTest, AWindowWithTheFramingOptionReportsTheTreeAndStillBuildsIt) {
  // An empty Framing block before the tree is enough to cause the report. It comes once for the
  // tree, not once for each of its two nodes.
  Open("Node { Text( \"A\" ) } Node { Text( \"B\" ) }", "", "Framing { } ");
  EXPECT_EQ(Containing("#3130"), 1) << "reported with code 101";
  ASSERT_EQ(Root().Children().size(), 2U);
  EXPECT_EQ(TextOf(Child(Root(), 1)), "B");
}

TEST_F(XiBrTreeReadTest, NullColoursFallBackToNoColour) {
  // Set before Open so that the colour expressions already give 255 when the tree is built; the
  // later null must then replace a real colour.
  SetVariable("Choice", "255");
  Open("Node { Text( \"N\" ) }", "NodeColor( Choice ) FocusColor( Choice ) ");
  EXPECT_EQ(Tree().GetNodeColor(0).Value(), 255U);
  SetVariable("Choice", nullptr);
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Tree().GetNodeColor(0).Value(), 0x80000000U);
  EXPECT_EQ(Tree().GetNodeColor(1).Value(), 0x80000000U);
  // FocusColor is null as well, yet this index gives a grey and not the no-colour value. It is the
  // same 0x808080 that the focus frame test reads from the drawn line.
  EXPECT_EQ(Tree().GetNodeColor(2).Value(), 0x808080U);
}

TEST_F(XiBrTreeReadTest, ACopyOfADefinitionCopiesItsFixedChildrenInOrder) {
  Open("Node { Text( \"P\" ) Node { Text( \"1\" ) } Node { Text( \"2\" ) } }");
  XiBrTreeAbstractNodeImp& definition = Child(Root(), 0);
  // The copy is not put into the tree. It points back to the node it was made from, and each of
  // its children to the matching child; checking index 1 shows that the order was kept.
  const XiBrTreeNode copy = definition.Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetDefinition(), &definition);
  ASSERT_EQ(copy->Children().size(), 2U);
  EXPECT_EQ(static_cast<XiBrTreeAbstractNodeImp&>(*copy->Children()[1]).GetDefinition(),
            &Child(definition, 1));
}

} // namespace XiBrTreeReadTest
