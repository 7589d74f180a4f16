// The tree actions run from a script against a window with a tree of each
// generation over the parts of a file database (Engine { Piston, Valve },
// Wheel): nodes selected by path and their path and view read back, the
// selection iterated with each node's record in a named row, nodes found
// after a start into a variable, the focus set inside collapsed nodes,
// nodes expanded, collapsed, hidden and shown. A control that is no tree is
// reported (3090, code 101) and changes nothing; a find that finds nothing
// answers false and leaves its variable alone on both generations.
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/trees/tests/TreeDbTestSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrActionTreeTest {

//! Window (4000) with a Field (3122), a Tree (3106) and a TreeV2 (3621), each with Records (3608) two deep.
const XiResCompositeProperty& WindowDefinition() {
  // Built on the first call and then shared by every test of the program, so no test may change
  // it.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      value(window, name, id, XiResKind::Short);
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Width", 1555}})
      value(field, name, id, XiResKind::Short);
    // Both trees get the same properties and differ only in name and id, which lets PartNodes
    // write the content of either one.
    for (const auto& [treeName, treeId] : {std::pair{"Tree", 3106}, {"TreeV2", 3621}}) {
      const XiResCompositeProperty tree = composite(window, treeName, treeId);
      for (const auto& [name, id] :
           {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
        value(tree, name, id, XiResKind::Short);
      // The callback adds Option to the record levels that the helper makes; PartNodes sets it on
      // both of its levels.
      treedbtest::AddRecordLevels(tree, 2, [&](const XiResCompositeProperty& records) {
        value(records, "Option", 3625, XiResKind::Bool);
      });
    }
    return top;
  }();
  return root;
}

//! The tree actions as statements of a script.
const XiResCompositeProperty& ScriptDefinition() {
  // Kept in a static of its own because it refers to itself: the Body of each action includes
  // these same statements, so a body can hold whatever a script can. It has to be declared before
  // root, whose initialiser fills it.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    value(statements, "Do", XiResActionDoImp::kId, XiResKind::Expression);
    value(statements, "TreeSelectedNodeName", 3678, XiResKind::Expression);
    value(statements, "TreeSelectedViewName", 3679, XiResKind::Expression);
    // Gives every tree action the same common arguments and then its own. The grammar therefore
    // accepts Row or Below on actions that have no use for them; what an action does with an
    // argument is decided when it is read.
    const auto action = [&](const char* name, int32_t id, std::initializer_list<std::pair<const char*, int32_t>> args) {
      const XiResCompositeProperty element = composite(statements, name, id);
      value(element, "Tree", 3170, XiResKind::Expression);
      value(element, "Deep", 3966, XiResKind::Bool);
      value(element, "Below", 3952, XiResKind::Bool);
      value(element, "Row", 3148, XiResKind::Name);
      value(element, "Bogus", 1999, XiResKind::Short);
      for (const auto& [argument, argumentId] : args)
        value(element, argument, argumentId, XiResKind::Expression);
      (void)composite(element, "Body", 3294)->AddInclude(statements, 0);
    };
    action("TreeNodeSelect", 3633, {{"Path", 3637}, {"Select", 3638}});
    action("TreeNodeHide", 3634, {{"Path", 3637}, {"Visible", 3164}});
    action("TreeNodeShow", 3635, {{"Path", 3637}, {"Visible", 3164}});
    action("TreeStateChange", 3636, {{"Path", 3637}, {"Expand", 3609}, {"Depth", 3639}});
    action("TreeNodeFind", 3717, {{"Pattern", 3714}, {"Start", 3715}, {"Target", 3716}});
    action("TreeNodeFocusSet", 3951, {{"Path", 3637}});
    action("TreeSelectionIterate", 3684, {});
    // The root includes the statements directly, so a script is a plain sequence of actions with
    // no element around it.
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    (void)top->AddInclude(statements, 0);
    return top;
  }();
  return root;
}

//! Two levels of parts by name; the views of the version-2 tree have names of their own.
std::string PartNodes(const char* top, const char* below) {
  // The copies are std::string because the text below is joined with +, which does not work
  // between two character pointers.
  const std::string p = top;
  const std::string c = below;
  // The outer level takes the parts with Parent 0, the inner one those whose Parent is the Id of
  // the row above. With the parts of SetUp that gives Engine (1) and Wheel (4) on top, and Piston
  // (2) and Valve (3) below Engine. Sorting by Name makes the order of the rows predictable.
  return "Records { View { Name( " + p + " ) Table( Shop.Parts ) Condition( " + p + ".Parent == 0 ) SortOrder { " +
         "Field( Name ) } } Text( " + p + ".Name ) Option( true ) Records { View { Name( " + c +
         " ) Table( Shop.Parts ) Condition( " + c + ".Parent == " + p + ".Id ) SortOrder { Field( Name ) } } Text( " +
         c + ".Name ) Option( true ) } }";
}

// These ids are repeated as plain numbers in the window text of SetUp and in several scripts, so a
// change has to be made in all of them.
constexpr int32_t kTreeV1 = 30;
constexpr int32_t kTreeV2 = 31;
constexpr int32_t kField = 5;

class TreeActionTest : public treedbtest::TreeDbFixture {
protected:
  void SetUp() override {
    TreeDbFixture::SetUp();
    // The version-2 tree class and the actions are registered before any text is parsed, as the
    // window and the scripts below use them.
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
    RegisterBrowserActions();
    // Starts as "none" so that a test can tell a variable that was never written from one that was
    // emptied.
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Found"), XiValue::InitFromText("none"))), true));
    // The records are stored before the window opens, so the trees find them when they first read
    // their levels.
    Insert(1, 0, "Engine");
    Insert(2, 1, "Piston");
    Insert(3, 1, "Valve");
    Insert(4, 0, "Wheel");
    const std::string text = "Window { Title( \"Parts\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 700 ) "
                             "Field { Id( 5 ) Top( 320 ) Left( 0 ) Width( 80 ) } "
                             "Tree { Id( 30 ) Top( 0 ) Left( 0 ) Bottom( 300 ) Right( 300 ) " +
                             PartNodes("P", "C") + " } TreeV2 { Id( 31 ) Top( 0 ) Left( 310 ) Bottom( 300 ) " +
                             "Right( 610 ) " + PartNodes("Q", "D") + " } }";
    reader_ = ParseText(WindowDefinition(), text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    // Brings the rows of the version-2 tree up to date now, so that the tests start from a settled
    // display.
    V2().RebuildIfDirty();
    // Opening the window must report nothing; the tests that end with the same check then speak
    // only of their own actions.
    ASSERT_EQ(ReadReports(), "");
  }
  XiBrContextImp& Context() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext(); }
  XiBrTreeV2Imp& V2() const {
    const XiControl control = window_->GetInterface()->FindControl(kTreeV2);
    // The class is checked here because the static_cast below checks nothing itself.
    EXPECT_TRUE(control && control->IsKindOf(XiBrTreeV2Imp::StaticClassId()));
    return static_cast<XiBrTreeV2Imp&>(*control);
  }
  //! The actions of the script, each made, bound in the window and run; the last one's result.
  std::string Run(const std::string& script, XiTypeCode resultType = XiTypeCode::Boolean) {
    scriptReader_ = ParseText(ScriptDefinition(), script.c_str());
    std::string answer;
    // Each statement is made, bound and run before the next one is read, so a later statement sees
    // the effects of the earlier ones. Only the last answer is kept, and a script without
    // statements gives an empty text.
    while (scriptReader_->Next()) {
      const XiResAction action = FindActionMaker(*scriptReader_, XiResVariableContext(&Context()));
      EXPECT_TRUE(action) << script;
      if (!action)
        return "(no action)";
      action->Bind(Context());
      // The action writes its answer into this value, so its type has to suit the action: a
      // Boolean for those that answer yes or no, a text for the two name functions. It starts as
      // false or empty, which keeps "null" apart as an answer the action gave itself.
      const XiValue result = resultType == XiTypeCode::Boolean ? XiValue::InitFromBool(0) : XiValue::InitFromText("");
      EXPECT_EQ(action->Execute(Context(), result), XiResActionStatus::Normal);
      if (result->IsNull())
        answer = "null";
      else if (resultType == XiTypeCode::Boolean)
        answer = result.AsBool() ? "true" : "false";
      else
        answer = result.AsString().GetText();
    }
    return answer;
  }
  // Writes the short form, for example TreeSelectedNodeName( 30 ), and asks for a text result.
  std::string Name(const char* action, int32_t tree) {
    return Run(std::string(action) + "( " + std::to_string(tree) + " )", XiTypeCode::VarString);
  }
  std::string Found() const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString("Found"));
    return variable ? variable->GetValue().AsString().GetText() : "(no variable)";
  }
  void SetFound(const char* text) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString("Found"));
    ASSERT_TRUE(variable);
    (void)variable->GetValue().CopyFrom(XiValue::InitFromText(text));
  }
  //! The texts of the version-2 tree's rows as they show.
  std::vector<std::string> RowsV2() {
    std::vector<std::string> texts;
    // Rows are numbered from 0 without a known count; the first number without a row, or a row
    // without a text element, ends the list.
    for (int32_t number = 0;; ++number) {
      const XiBrTreeDisplayNode row = V2().RowAt(number);
      const XiNodeTextElementV2Imp* text = row ? row->GetTextElement() : nullptr;
      if (!text)
        return texts;
      texts.push_back(text->GetText().GetText());
    }
  }
  //! The row "Pick" over Parts, known in the window's context.
  void DeclarePick() {
    pick_ = XiDbRowGroup(new XiDbRowGroupImp(*parts_));
    // The scripts refer to the row by this name, as in Row( Pick ) and Pick.Id, so it is set
    // before the row is declared. A test must call DeclarePick before it runs such a script.
    pick_->RenameMainRow(XiString("Pick"));
    pick_->SaveOriginalValues();
    Context().DeclareVariable(pick_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  // The paths are raw script text, so one call can pass several Path( ... ) arguments and select
  // several nodes.
  static std::string Select(int32_t tree, const char* paths) {
    return "TreeNodeSelect { Tree( " + std::to_string(tree) + " ) " + paths + " Select( true ) }";
  }

  XiResource scriptReader_;
  XiDbRowGroup pick_;
};

struct Generation {
  int32_t tree;
  const char* prefix; //!< what the tree's paths start with
  const char* topView;
  bool missWritesEmpty; //!< whether a find that finds nothing empties the target
};

// The view names are those that SetUp passes to PartNodes for the top level of each tree: P for
// version 1 and Q for version 2.
const Generation kGenerations[] = {
    {kTreeV1, "/", "P", false},
    {kTreeV2, "/", "Q", true},
};

class BothTreesTest : public TreeActionTest, public ::testing::WithParamInterface<Generation> {
protected:
  std::string PathOf(const char* name) const { return std::string(GetParam().prefix) + name; }
};

TEST_P(BothTreesTest, ASelectedNodeGivesItsPathAndViewNameAndNothingSelectedGivesNull) {
  const Generation& tree = GetParam();
  // Nothing has been selected yet, and both functions answer null, not an empty text.
  EXPECT_EQ(Name("TreeSelectedNodeName", tree.tree), "null");
  EXPECT_EQ(Name("TreeSelectedViewName", tree.tree), "null");
  (void)Run(Select(tree.tree, "Path( \"Wheel\" )"));
  EXPECT_EQ(Name("TreeSelectedNodeName", tree.tree), PathOf("Wheel"));
  EXPECT_EQ(Name("TreeSelectedViewName", tree.tree), tree.topView);
  (void)Run(Select(tree.tree, "Path( \"Nothing\" )"));
  EXPECT_EQ(Name("TreeSelectedNodeName", tree.tree), PathOf("Wheel")) << "a path that matches nothing changes nothing";
  EXPECT_EQ(ReadReports(), "");
}

TEST_P(BothTreesTest, TheIterationShowsEverySelectedNodeInTheRowInTurn) {
  const Generation& tree = GetParam();
  DeclarePick();
  (void)Run(Select(tree.tree, "Path( \"Engine\" ) Path( \"Wheel\" )"));
  EXPECT_EQ(Run("TreeSelectionIterate { Tree( " + std::to_string(tree.tree) +
                " ) Row( Pick ) Body { Do( Picks = Picks * 10 + Pick.Id ) } }"),
            "true");
  // The sum records the order as well as the nodes: 0 * 10 + 1 = 1 for Engine, then 1 * 10 + 4 =
  // 14 for Wheel. The reverse order would give 41.
  EXPECT_EQ(Variable("Picks"), 14) << "the body saw Engine, then Wheel";
  EXPECT_EQ(ReadReports(), "");
}

TEST_P(BothTreesTest, AnIterationOverNothingSelectedRunsNoBody) {
  const Generation& tree = GetParam();
  DeclarePick();
  (void)Run("TreeSelectionIterate { Tree( " + std::to_string(tree.tree) +
            " ) Row( Pick ) Body { Do( Picks = Picks + 1 ) } }");
  // A single run of the body would have made this 1.
  EXPECT_EQ(Variable("Picks"), 0);
}

TEST_P(BothTreesTest, FindingWritesThePathFoundAndAMissOnlyIntoAVersion2Target) {
  const Generation& tree = GetParam();
  const std::string find = "TreeNodeFind { Tree( " + std::to_string(tree.tree) + " ) Target( Found ) ";
  EXPECT_EQ(Run(find + "Pattern( \"W*\" ) }"), "true");
  EXPECT_EQ(Found(), PathOf("Wheel"));
  EXPECT_EQ(Run(find + "Pattern( \"Nothing\" ) }"), "false");
  EXPECT_EQ(Found(), tree.missWritesEmpty ? "" : PathOf("Wheel"))
      << "a version-1 tree keeps the text, a version-2 tree stores the empty answer";
  // A known text is put back because the miss above has already emptied the target on version 2;
  // without it the next miss would show no change there.
  SetFound("x");
  // Wheel exists at the top, yet a start that matches no node makes the whole search a miss.
  EXPECT_EQ(Run(find + "Start( \"Nowhere\" ) Pattern( \"Wheel\" ) }"), "false");
  EXPECT_EQ(Found(), tree.missWritesEmpty ? "" : "x");
}

TEST_P(BothTreesTest, TheFocusSetAnswersWhetherItFoundTheNode) {
  const Generation& tree = GetParam();
  EXPECT_EQ(Run("TreeNodeFocusSet { Tree( " + std::to_string(tree.tree) + " ) Path( \"Wheel\" ) }"), "true");
  EXPECT_EQ(Run("TreeNodeFocusSet { Tree( " + std::to_string(tree.tree) + " ) Path( \"Nothing\" ) }"), "false");
  // The generations keep the focus differently: version 1 as the current node, version 2 as a
  // focus row whose text element holds the name.
  if (tree.tree == kTreeV1) {
    const XiHierNode current = Tree().GetCurrentNode();
    ASSERT_TRUE(current);
    EXPECT_EQ(TextOf(static_cast<XiBrTreeAbstractNodeImp&>(*current)), "Wheel");
    return;
  }
  const XiNodeTextElementV2Imp* text = V2().GetFocusRow() ? V2().GetFocusRow()->GetTextElement() : nullptr;
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->GetText().GetText()), "Wheel");
}

TEST_P(BothTreesTest, AControlThatIsNoTreeIsReportedAndNothingChanges) {
  const Generation& tree = GetParam();
  (void)Run(Select(tree.tree, "Path( \"Wheel\" )"));
  // Collects reports from here on, so the selection made just before is not part of the count.
  const scripttest::ReportedErrors reported;
  (void)Run(Select(kField, "Path( \"Engine\" )"));
  EXPECT_EQ(Name("TreeSelectedNodeName", kField), "null");
  EXPECT_EQ(Run("TreeNodeFocusSet { Tree( 5 ) Path( \"Engine\" ) }"), "false");
  // On a control that is no tree the find answers null, which differs from the false of a search
  // without a match.
  EXPECT_EQ(Run("TreeNodeFind { Tree( 5 ) Target( Found ) Pattern( \"Engine\" ) }"), "null");
  std::vector<std::string> lines = reported.Lines();
  // One report for each of the four calls above: select, selected name, focus and find.
  EXPECT_EQ(lines.size(), 4u);
  // A match at position 0 means that the line starts with the code.
  for (const std::string& line : lines)
    EXPECT_EQ(line.rfind("101: ", 0), 0u) << line;
  EXPECT_EQ(Found(), "none");
  // Asks the real tree again: the Wheel selected at the start is still selected after the four
  // failed calls.
  EXPECT_EQ(Name("TreeSelectedNodeName", tree.tree), PathOf("Wheel"));
  (void)Run(Select(77, "Path( \"Engine\" )"));
  // The lines are fetched again because the vector holds those of the earlier call.
  lines = reported.Lines();
  EXPECT_NE(lines.back().find("3002 77"), std::string::npos) << "an id of no control: " << lines.back();
}

TEST_P(BothTreesTest, PathsThroughADatabaseLevelSelectFindAndFocusTheRowBelowIt) {
  const Generation& tree = GetParam();
  const std::string id = std::to_string(tree.tree);
  (void)Run(Select(tree.tree, "Path( \"Engine/V*\" )"));
  EXPECT_EQ(Name("TreeSelectedNodeName", tree.tree), PathOf("Engine/Valve"));
  // The answer names the view of the level the node belongs to, so a node below Engine gives the
  // lower view, not topView.
  EXPECT_EQ(Name("TreeSelectedViewName", tree.tree), tree.tree == kTreeV1 ? "C" : "D");
  const std::string find = "TreeNodeFind { Tree( " + id + " ) Target( Found ) ";
  EXPECT_EQ(Run(find + "Start( \"Engine\" ) Pattern( \"P*\" ) Below( true ) }"), "true");
  EXPECT_EQ(Found(), PathOf("Engine/Piston"));
  // The same start as above but without Below. Version 1 reaches /Engine/Valve, while version 2
  // looks for V* among the top nodes, and neither Engine nor Wheel matches.
  EXPECT_EQ(Run(find + "Start( \"Engine\" ) Pattern( \"V*\" ) }"), tree.tree == kTreeV1 ? "true" : "false")
      << "the first generation joins the start and the pattern, the second takes the pattern as a whole path";
  EXPECT_EQ(Found(), tree.tree == kTreeV1 ? "/Engine/Valve" : "") << "the second generation stores its empty answer";
  // With no start the pattern is matched from the top; the star stands for Engine, one level of
  // the path.
  EXPECT_EQ(Run(find + "Pattern( \"*/Valve\" ) }"), "true");
  EXPECT_EQ(Found(), PathOf("Engine/Valve"));
  // Wheel has the id 4 and no part has 4 as its Parent, so its level is empty and the search is a
  // plain miss without a report.
  EXPECT_EQ(Run(find + "Pattern( \"Wheel/*\" ) }"), "false") << "Wheel has no parts below it";
  EXPECT_EQ(Run("TreeNodeFocusSet { Tree( " + id + " ) Path( \"Engine/Piston\" ) }"), "true");
  std::string focus;
  if (tree.tree == kTreeV1) {
    const XiHierNode current = Tree().GetCurrentNode();
    focus = current ? TextOf(static_cast<XiBrTreeAbstractNodeImp&>(*current)) : "(none)";
    EXPECT_TRUE(Find("Engine")->IsExpanded()) << "the row above the focus opened";
  } else {
    const XiNodeTextElementV2Imp* text = V2().GetFocusRow() ? V2().GetFocusRow()->GetTextElement() : nullptr;
    focus = text ? text->GetText().GetText() : "(none)";
    // Opening Engine for the focus shows all of its children, so Valve appears beside the Piston
    // that was asked for.
    EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Piston", "Valve", "Wheel"}));
  }
  EXPECT_EQ(focus, "Piston");
  EXPECT_EQ(ReadReports(), "");
}

INSTANTIATE_TEST_SUITE_P(Generations, BothTreesTest, ::testing::ValuesIn(kGenerations),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                           return std::string(info.param.tree == kTreeV1 ? "Version1" : "Version2");
                         });

TEST_F(TreeActionTest, TheVersion2TreeFindsBelowAStartAndOpensTheRowsAboveTheFocus) {
  EXPECT_EQ(Run("TreeNodeFind { Tree( 31 ) Target( Found ) Start( \"Engine\" ) Pattern( \"Valve\" ) Below( true ) }"),
            "true");
  EXPECT_EQ(Found(), "/Engine/Valve");
  // The match lies inside Engine, which still shows collapsed; the focus call that follows is what
  // opens it.
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Wheel"})) << "finding opens nothing";
  EXPECT_EQ(Run("TreeNodeFocusSet { Tree( 31 ) Path( \"Engine/Valve\" ) }"), "true");
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Piston", "Valve", "Wheel"}));
  (void)Run(Select(kTreeV2, "Path( \"Engine/Piston\" ) Path( \"Engine/Valve\" )"));
  EXPECT_EQ(Name("TreeSelectedViewName", kTreeV2), "D");
  DeclarePick();
  (void)Run("TreeSelectionIterate { Tree( 31 ) Row( Pick ) Body { Do( Picks = Picks * 10 + Pick.Id ) } }");
  // Worked through: 0 * 10 + 3 = 3 for Valve, then 3 * 10 + 2 = 32 for Piston. The order on the
  // screen, or that of the Path arguments, would give 23.
  EXPECT_EQ(Variable("Picks"), 32) << "both rows of the definition with the option, in the order the tree keeps its "
                                       "rows: Valve's was made first, by the focus";
}

TEST_F(TreeActionTest, TheStateChangeExpandsEverythingByDefaultAndTakesANegativeDepthAsNone) {
  (void)Run("TreeStateChange { Tree( 31 ) Expand( false ) }");
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Wheel"}));
  (void)Run("TreeStateChange { Tree( 31 ) Expand( true ) }");
  // With neither Path nor Depth the change reaches the whole tree, so Engine opens.
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Piston", "Valve", "Wheel"}));
  (void)Run("TreeStateChange { Tree( 30 ) Expand( false ) }");
  EXPECT_FALSE(Find("Engine")->IsExpanded());
  (void)Run("TreeStateChange { Tree( 30 ) Path( \"Engine\" ) Expand( true ) Depth( -3 ) }");
  // The depth of -3 does not stop the named node itself from opening.
  EXPECT_TRUE(Find("Engine")->IsExpanded());
  (void)Run("TreeStateChange { Tree( 31 ) Expand( false ) } "
            "TreeStateChange { Tree( 31 ) Path( \"Engine\" ) Expand( true ) Depth( -3 ) }");
  // Engine was still open from the step above, so the script collapses the tree first; otherwise
  // these rows would prove nothing about the negative depth.
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Piston", "Valve", "Wheel"}));
  EXPECT_EQ(ReadReports(), "");
}

TEST_F(TreeActionTest, HideAndShowFollowTheirIdsOrTheVisibleArgument) {
  // Fixes the positions used below: child 0 is Engine and child 1 is Wheel.
  ASSERT_EQ(Texts(Root()), "Engine,Wheel");
  // The reference is used across all four actions, so the test relies on hide and show marking the
  // existing node and not making a new one.
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  (void)Run("TreeNodeHide { Tree( 30 ) Path( \"Wheel\" ) }");
  EXPECT_TRUE(wheel.IsHidden()) << "the hide id hides";
  (void)Run("TreeNodeShow { Tree( 30 ) Path( \"Wheel\" ) }");
  EXPECT_FALSE(wheel.IsHidden()) << "the show id shows";
  (void)Run("TreeNodeShow { Tree( 30 ) Path( \"Wheel\" ) Visible( false ) }");
  EXPECT_TRUE(wheel.IsHidden()) << "the visible argument wins over the show id";
  // Only the node that the path matches is hidden; its neighbour stays as it was.
  EXPECT_FALSE(Child(Root(), 0).IsHidden());
  (void)Run("TreeNodeHide { Tree( 30 ) Path( \"Wheel\" ) Visible( true ) }");
  // The argument wins in this direction too: the hide action with Visible( true ) shows the node
  // again.
  EXPECT_FALSE(wheel.IsHidden());
  EXPECT_EQ(ReadReports(), "");
}

TEST_F(TreeActionTest, HidingAPathBelowADatabaseLevelHidesThatNodeOfAVersion1Tree) {
  XiBrTreeAbstractNodeImp* valve = Find("Engine/Valve");
  ASSERT_TRUE(valve);
  (void)Run("TreeNodeHide { Tree( 30 ) Path( \"*/Valve\" ) }");
  EXPECT_TRUE(valve->IsHidden());
  // The star matches any parent, but the last part of the path still has to match, so the sibling
  // stays visible.
  EXPECT_FALSE(Find("Engine/Piston")->IsHidden());
  (void)Run("TreeNodeShow { Tree( 30 ) Path( \"Engine/Valve\" ) }");
  EXPECT_FALSE(valve->IsHidden());
  EXPECT_EQ(ReadReports(), "");
}

TEST_F(TreeActionTest, AVersion2TreeHidesNoDatabaseRows) {
  (void)Run("TreeStateChange { Tree( 31 ) Expand( true ) }");
  (void)Run("TreeNodeHide { Tree( 31 ) Path( \"Engine/Valve\" ) } TreeNodeHide { Tree( 31 ) Path( \"Wheel\" ) }");
  // Applies any pending change before the rows are read, so an unchanged list cannot come from a
  // display that is merely out of date.
  V2().RebuildIfDirty();
  EXPECT_EQ(RowsV2(), (std::vector<std::string>{"Engine", "Piston", "Valve", "Wheel"}))
      << "only the tree's fixed nodes are hidden and shown";
  // Hiding a database row of a version-2 tree is ignored without a report.
  EXPECT_EQ(ReadReports(), "");
}

} // namespace XiBrActionTreeTest
