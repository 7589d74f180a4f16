// The self-drawn tree's node paths: patterns matched step by step from the
// end with exact case, "partial" letting a pattern name the last steps only;
// rows selected, focused, expanded and collapsed to a depth, node definitions
// hidden and shown, rows found after a start and the selected row's path,
// all through a walk that reaches collapsed rows too. A pattern that matches
// nothing, or an empty one, changes nothing.
#include "client/browser/trees/tests/TreeV2Support.h"

#include <gtest/gtest.h>

namespace XiBrTreeV2PathTest {

using treev2test::TreeV2Test;
using Texts = std::vector<std::string>;

// One call of PathMatches and its expected result. With partial false the pattern has to cover the
// whole path; with partial true it may cover just the last steps.
struct MatchCase {
  const char* path;
  const char* pattern;
  bool partial;
  bool matches;
};

const MatchCase kMatchCases[] = {
    {"/b", "/b", false, true},
    {"/a/b", "/b", false, false},
    {"/a/b", "/b", true, true},
    {"/a/x", "/a/*", false, true},
    {"/a/yy", "/a/*", false, true},
    {"/a", "/a/*", true, false},
    {"/a/x/y", "/a/*", true, false},
    {"/q/a/x", "/a/*", true, true},
    {"/q/a/x", "/a/*", false, false},
    {"/a", "/A", true, false},
    {"/a/bc", "/?/b?", false, true},
    {"/a/b", "/a/b/c", true, false},
};

class PathMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PathMatchTest, StepsMatchFromTheEnd) {
  const MatchCase& test = GetParam();
  EXPECT_EQ(XiBrTreeV2Imp::PathMatches(XiString(test.path), XiString(test.pattern), test.partial), test.matches)
      << test.path << " against " << test.pattern << (test.partial ? " partial" : "");
}

INSTANTIATE_TEST_SUITE_P(Paths, PathMatchTest, ::testing::ValuesIn(kMatchCases));

//! A { B }, B, C { C1, C2 }, all collapsed: the paths /A, /A/B, /B, /C, /C/C1, /C/C2.
const char* const kTree = "Node { Text( \"A\" ) Node { Text( \"B\" ) } } Node { Text( \"B\" ) }"
                          " Node { Text( \"C\" ) Select { Do( Choice = Choice + 1 ) } Node { Text( \"C1\" ) }"
                          " Node { Text( \"C2\" ) } }";

class XiBrTreeV2PathTest : public TreeV2Test {
protected:
  //! The paths of the selected rows in cache order.
  Texts Selected() {
    std::vector<XiBrTreeDisplayNode> rows;
    Tree().CollectSelectedRows(rows);
    Texts paths;
    for (const XiBrTreeDisplayNode& row : rows) {
      // The path is asked of the row's node, so the row is positioned first and the answer is for
      // this row. With two rows named B the full path also tells which of them is selected.
      row->PositionNode();
      paths.push_back(row->GetNode()->GetPath().GetText());
    }
    return paths;
  }
  std::string SelectedName() { return Tree().SelectedNodeName().GetText(); }
};

TEST_F(XiBrTreeV2PathTest, SelectingTakesTheFirstRowOfAScriptNodeAndReplacesTheSelection) {
  Open(kTree);
  // The walk goes /A, /A/B, /B and so on. With partial, /A/B is the first path ending in /b's
  // place, the step B; without it, /B alone matches the whole pattern.
  Tree().SelectByPath(XiString("B"), true, true);
  EXPECT_EQ(Selected(), (Texts{"/A/B"})) << "b is /b; partial: the first row ending in it, inside a collapsed row";
  Tree().SelectByPath(XiString("B"), true, false);
  EXPECT_EQ(Selected(), (Texts{"/B"})) << "another definition: the previous row is unselected";
  Tree().SelectByPath(XiString("/C/*"), true, false);
  EXPECT_EQ(Selected(), (Texts{"/C/C1"})) << "a script node gives one row even when several match";
  EXPECT_EQ(SelectedName(), "/C/C1");
  Tree().SelectByPath(XiString("/C"), false, false);
  EXPECT_EQ(Selected(), (Texts{"/C"})) << "the flag is not this tree's: the row is selected";
  EXPECT_EQ(Variable("Choice").AsLong(), 1) << "the new row ran its select actions";
  // Of these nodes C alone has select actions, so Choice stays at 1 unless C runs them a second
  // time.
  Tree().SelectByPath(XiString("/C"), true, false);
  EXPECT_EQ(Variable("Choice").AsLong(), 1) << "a row selected already does not run them again";
  EXPECT_EQ(Tree().SelectedViewName().GetLength(), 0) << "a fixed node has no view";
}

TEST_F(XiBrTreeV2PathTest, APatternThatMatchesNothingChangesNothing) {
  Open(kTree);
  // A row is selected beforehand, so a pattern that wrongly cleared or moved the selection would
  // show.
  Tree().SelectByPath(XiString("/B"), true, false);
  // The patterns fail for different reasons: no steps at all, wrong case, one step more than /A/B
  // has, and a parent that does not exist.
  for (const char* pattern : {"", "/a", "/A/B/C", "/Q/*"}) {
    Tree().SelectByPath(XiString(pattern), true, true);
    EXPECT_EQ(Selected(), (Texts{"/B"})) << pattern;
    EXPECT_FALSE(Tree().SetFocusByPath(XiString(pattern), true)) << pattern;
    Tree().HideByPath(XiString(pattern), true, false);
    EXPECT_EQ(Tree().FindNode(XiString(), XiString(pattern), true).GetLength(), 0) << pattern;
  }
  EXPECT_FALSE(Tree().GetFocusRow());
  // Walk lists the rows inside collapsed ones too, Rows lists the open ones. Together they show
  // that nothing was hidden and nothing expanded.
  EXPECT_EQ(Walk(), (Texts{"A", "B", "B", "C", "C1", "C2"}));
  EXPECT_EQ(Rows(), (Texts{"A", "B", "C"}));
}

TEST_F(XiBrTreeV2PathTest, NothingSelectedGivesEmptyNames) {
  Open(kTree);
  EXPECT_EQ(SelectedName(), "");
  EXPECT_EQ(Tree().SelectedViewName().GetLength(), 0);
}

TEST_F(XiBrTreeV2PathTest, TheFocusGoesToARowInsideCollapsedRowsWhichOpen) {
  Open(kTree);
  // C opens because the focus goes to its child, while A stays closed: its B is missing from the
  // rows below.
  EXPECT_TRUE(Tree().SetFocusByPath(XiString("/C/C2"), false));
  EXPECT_EQ(TextOf(Tree().GetFocusRow()), "C2");
  EXPECT_EQ(Rows(), (Texts{"A", "B", "C", "C1", "C2"})) << "its ancestor was expanded";
  EXPECT_TRUE(Selected().empty()) << "the focus selects nothing";
}

TEST_F(XiBrTreeV2PathTest, AnEmptyPatternExpandsAndCollapsesEveryTopLevelRow) {
  Open(kTree);
  // The arguments are the pattern, the levels, expand or collapse, and partial. Here an empty
  // pattern stands for the top-level rows, while for selecting, focusing, hiding and finding it
  // matches nothing.
  Tree().ChangeStateByPath(XiString(), 0, true, true);
  EXPECT_EQ(Rows(), (Texts{"A", "B", "B", "C", "C1", "C2"}));
  Tree().ChangeStateByPath(XiString(), 0, false, true);
  EXPECT_EQ(Rows(), (Texts{"A", "B", "C"}));
  EXPECT_EQ(Tree().GetUpdateDepth(), 0) << "the update bracket is closed";
}

TEST_F(XiBrTreeV2PathTest, ADeepExpansionOpensTheRowAndEveryLevelBelowIt) {
  Open("Node { Text( \"A\" ) Node { Text( \"A1\" ) Node { Text( \"A11\" ) Node { Text( \"A111\" ) } } } }"
       " Node { Text( \"B\" ) }");
  // 40000 is more than a signed 16-bit number holds and would turn into -25536 there, so this
  // checks that the depth is kept in a wider type.
  Tree().ChangeStateByPath(XiString("/A"), 40000, true, false);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A11", "A111", "B"})) << "40000 levels stay positive";
  // With a level of 1 the collapse starts one below the match: A1 stays open, A11 closes and A111
  // disappears. A level of 0 closes the matched row itself, as the next call does with A.
  Tree().ChangeStateByPath(XiString("A1"), 1, false, true);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A11", "B"})) << "the levels from one below A1 closed";
  Tree().ChangeStateByPath(XiString("/A"), 0, false, false);
  EXPECT_EQ(Rows(), (Texts{"A", "B"}));
  Tree().ChangeStateByPath(XiString("/A"), 1, true, false);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A11", "B"})) << "A and one level below it";
}

TEST_F(XiBrTreeV2PathTest, HidingNamesTheChildDefinitionsBelowTheRowsOfTheParentPattern) {
  Open(kTree);
  // The last step names the child definition and the steps before it the parent rows. Hiding marks
  // the tree for a rebuild, so RebuildIfDirty has to run before the walk is read.
  Tree().HideByPath(XiString("/C/C1"), true, false);
  Tree().RebuildIfDirty();
  EXPECT_EQ(Walk(), (Texts{"A", "B", "B", "C", "C2"}));
  Tree().HideByPath(XiString("B"), true, false);
  Tree().RebuildIfDirty();
  EXPECT_EQ(Walk(), (Texts{"A", "B", "C", "C2"})) << "a top-level pattern hides the root's child B only";
  Tree().HideByPath(XiString("/*/B"), true, false);
  Tree().RebuildIfDirty();
  EXPECT_EQ(Walk(), (Texts{"A", "C", "C2"}));
  for (const char* pattern : {"/C/C1", "/B", "/A/B"})
    Tree().HideByPath(XiString(pattern), false, false);
  Tree().RebuildIfDirty();
  EXPECT_EQ(Walk(), (Texts{"A", "B", "B", "C", "C1", "C2"}));
}

TEST_F(XiBrTreeV2PathTest, FindingStartsAfterTheStartRow) {
  Open(kTree);
  // The lambda turns the found path into a string, and an empty one means that no row was found.
  // The search covers the rows after the start, so the start row itself is not returned.
  const auto find = [&](const char* start, const char* pattern, bool partial) {
    return std::string(Tree().FindNode(XiString(start), XiString(pattern), partial).GetText());
  };
  EXPECT_EQ(find("", "B", true), "/A/B");
  EXPECT_EQ(find("/", "B", false), "/B") << "the start / is the top";
  EXPECT_EQ(find("A/B", "B", true), "/B") << "the start gets its /, the search goes on after it";
  // The star with partial matches the last step of any path, so the result is simply the row after
  // /C in the walk. After /C/C2, the last row, nothing is left to find.
  EXPECT_EQ(find("/C", "*", true), "/C/C1");
  EXPECT_EQ(find("/C/C2", "*", true), "");
  EXPECT_EQ(find("/Nowhere", "B", true), "") << "a start that matches no row finds nothing";
  EXPECT_EQ(Rows(), (Texts{"A", "B", "C"})) << "finding opens nothing";
}

} // namespace XiBrTreeV2PathTest
