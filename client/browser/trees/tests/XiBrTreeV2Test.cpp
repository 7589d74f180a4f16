// The self-drawn tree over fixed nodes: rows counted, found by number and
// located in display order through nested expanded and collapsed nodes, the
// view-index walk agreeing with them, hidden nodes, line masks, expressions
// evaluated per row, actions run with the row pushed, and the control's
// definition (defaults, margins, keywords, bad properties); view indexes
// matched by position and record values, relocated and cloned; the elements
// of a row measured and hit; the display list's cache, repaint list and
// update brackets.
#include "client/browser/trees/tests/TreeV2Support.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "framework/app/XiInterface.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

namespace XiBrTreeV2Test {

using treev2test::TreeV2Test;
using Texts = std::vector<std::string>;

//! A, expanded, over A1 { A11 } and A2 { A21 }; B below.
const char* const kNested = "Node { Text( \"A\" ) Expanded( true ) Node { Text( \"A1\" ) Node { Text( \"A11\" ) } }"
                            " Node { Text( \"A2\" ) Node { Text( \"A21\" ) } } } Node { Text( \"B\" ) }";

// Fixture for trees whose nodes are fixed in the definition. Its two helpers reach past the row
// texts: one asks where a row stands, the other which tree lines pass through it. Both start from
// the tree the test opened last, so Open has to come first.
class XiBrTreeV2Test : public TreeV2Test {
protected:
  //! Row numbers as RowNumberOf finds them for fresh rows of every entry of the walk.
  std::vector<int32_t> Located() {
    std::vector<int32_t> numbers;
    // An empty tree has no row 0, so the walk starts from an empty entry and the result is an
    // empty vector. Otherwise the walk runs on a clone, without record values, and not on the
    // entry that belongs to the cached row.
    const XiBrTreeDisplayNode first = Tree().RowAt(0);
    for (XiBrTreeViewIndex entry = first ? first->GetViewIndex().Clone(false, true) : XiBrTreeViewIndex(); entry;
         entry = entry->Next()) {
      // A new row object has no number from an earlier request, so RowNumberOf has to search for
      // its place. A row taken from the cache would not prove that the search works.
      const XiBrTreeDisplayNode row(new XiBrTreeDisplayNodeImp(*entry));
      numbers.push_back(Tree().RowNumberOf(*row));
    }
    return numbers;
  }
  uint32_t MaskOf(const char* text) {
    // A missing row is reported here with its text, but the test goes on. The null check below
    // then avoids a dereference and the returned mask is 0, which is also the right mask of some
    // rows, so the failure shows only through this expectation.
    const XiBrTreeDisplayNode row = RowOf(text);
    EXPECT_TRUE(row) << text;
    uint32_t mask = 0;
    if (row)
      row->GetNode()->BuildLineMask(row->GetViewIndex(), true, mask);
    return mask;
  }
};

TEST_F(XiBrTreeV2Test, ASizingFormGivesTheTreeItsNaturalAndLeastSize) {
  Open("Node { Text( \"A\" ) }");
  const XiBrTreeV2Imp& tree = Tree();
  // The six sizes are compared as one vector so that a failure prints them together: preferred 200
  // by 200, least 100 by 40, and both maxima 0.
  EXPECT_EQ(std::vector<int32_t>({tree.preferredWidth, tree.preferredHeight, tree.minWidth, tree.minHeight,
                                  tree.maxWidth, tree.maxHeight}),
            std::vector<int32_t>({200, 200, 100, 40, 0, 0}));
}

TEST_F(XiBrTreeV2Test, RowsAreCountedFoundAndLocatedInDisplayOrder) {
  // With kNested only A is expanded at first, so A, A1, A2 and B are rows, while A11 and A21 exist
  // only for the walk. The steps below change one expansion at a time and check count, rows and
  // numbers against each other.
  Open(kNested);
  Tree().SetShown(false); // no pane holds the rows: only what the test pins counts
  EXPECT_EQ(Tree().GetRowCount(), 4);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A2", "B"})) << "a node without an expanded expression starts collapsed";
  EXPECT_EQ(Walk(), (Texts{"A", "A1", "A11", "A2", "A21", "B"})) << "the walk visits collapsed rows too";
  EXPECT_EQ(Located(), (std::vector<int32_t>{0, 1, -1, 2, -1, 3})) << "rows inside collapsed ones have no number";
  const XiBrTreeDisplayNode a2 = Held(RowOf("A2"));
  a2->SetExpanded(true, true);
  EXPECT_EQ(Tree().GetRowCount(), 5);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A2", "A21", "B"}));
  // A21 takes number 3 as soon as A2 is open, which moves B from 3 to 4. A11 stays at -1 because
  // A1 is still collapsed.
  EXPECT_EQ(Located(), (std::vector<int32_t>{0, 1, -1, 2, 3, 4}));
  EXPECT_TRUE(a2->IsExpansionKept()) << "an expansion away from the default pins the row";
  RowOf("A")->SetExpanded(false, true);
  // A2 is still expanded at this point, but its rows no longer count, because an ancestor is
  // collapsed. The count drops from 5 to 2.
  EXPECT_EQ(Rows(), (Texts{"A", "B"}));
  EXPECT_EQ(Tree().GetRowCount(), 2);
  EXPECT_FALSE(Tree().RowAt(2)) << "past the last row";
  EXPECT_FALSE(Tree().RowAt(-1));
  // One pin belongs to the test through Held, the other to the expansion that differs from the
  // default. A2 is not a row now, so the pins are what keep its state while A is closed.
  EXPECT_EQ(a2->GetKeepCount(), 2);
  a2->SetExpanded(false, true);
  EXPECT_FALSE(a2->IsExpansionKept()) << "back to the default: the pin goes";
  EXPECT_EQ(a2->GetKeepCount(), 1);
  a2->SetExpanded(false, true);
  EXPECT_EQ(a2->GetKeepCount(), 1) << "no change, no pin";
}

TEST_F(XiBrTreeV2Test, RowAtFromTheCacheAgreesWithTheSearchFromTheRoot) {
  Open(kNested);
  // The row is not held by the test. Its expansion differs from the default, and that alone pins
  // it, so A1 stays open through both passes below.
  RowOf("A1")->SetExpanded(true, true);
  const Texts cached = Rows(); // each request may start from the row before it
  Tree().RenumberRows();
  Texts searched;
  // The requests run 4, 3, 2, 1, 0, and each text is inserted at the front, so the vector still
  // ends up in display order and can be compared directly with the forward pass.
  for (int32_t number = Tree().GetRowCount() - 1; number >= 0; --number)
    searched.insert(searched.begin(), TextOf(Tree().RowAt(number))); // backwards: always from the root
  EXPECT_EQ(cached, (Texts{"A", "A1", "A11", "A2", "B"}));
  EXPECT_EQ(searched, cached);
  // The round trip from number to row and back must give the same number for each row, whichever
  // way the row was found.
  for (int32_t number = 0; number < Tree().GetRowCount(); ++number)
    EXPECT_EQ(Tree().RowNumberOf(*Tree().RowAt(number)), number);
}

TEST_F(XiBrTreeV2Test, EmptyTreesAndRowsPastTheEndChangeNothing) {
  // With no nodes each query must answer with zero or an empty handle. Walk and Located depend on
  // this, since both begin by asking for row 0.
  Open("");
  EXPECT_EQ(Tree().GetRowCount(), 0);
  EXPECT_FALSE(Tree().RowAt(0));
  EXPECT_TRUE(Tree().CachedRows().empty());
  EXPECT_TRUE(Walk().empty());
}

TEST_F(XiBrTreeV2Test, HiddenNodesGiveNoRowsAndDrawNoLineToAFollowingSibling) {
  Open("Node { Text( \"A\" ) Expanded( true ) Node { Text( \"A1\" ) } Node { Text( \"A2\" ) }"
       " Node { Text( \"A3\" ) } } Node { Text( \"B\" ) }");
  XiBrTreeScriptNodeV2Imp& a = Child(Root(), 0);
  // A3 is the last child of A. Hiding it changes no row before it, but A2 becomes the last visible
  // child, so no line may lead down from A2 any more.
  Child(a, 2).SetHidden(true);
  EXPECT_TRUE(Tree().IsDirty());
  Tree().RebuildIfDirty();
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A2", "B"}));
  EXPECT_EQ(Walk(), (Texts{"A", "A1", "A2", "B"}));
  EXPECT_FALSE(RowOf("A2")->HasNextRow()) << "only a hidden sibling follows";
  EXPECT_TRUE(RowOf("A1")->HasNextRow());
  // A hidden node counts no instances, so callers that add up instances need no separate test for
  // hidden nodes.
  EXPECT_EQ(Child(a, 2).GetInstanceCount(), 0);
  Child(a, 0).SetHidden(true);
  Child(a, 1).SetHidden(true);
  Tree().RebuildIfDirty();
  EXPECT_EQ(Rows(), (Texts{"A", "B"}));
  EXPECT_FALSE(a.HasChildrenAt(0)) << "all children hidden";
  // Only A2 comes back here, A1 remains hidden. That gives the next step a node that is already
  // hidden and a tree that is not dirty.
  Child(a, 1).SetHidden(false);
  Tree().RebuildIfDirty();
  EXPECT_FALSE(Tree().IsDirty());
  Child(a, 0).SetHidden(true);
  EXPECT_FALSE(Tree().IsDirty()) << "hiding a hidden node marks nothing";
  // The tree never hands out a row for a hidden node, so one is put together by hand: the entry of
  // row 1, which is A2 now, is cloned and its node replaced with the hidden A1. Position and
  // parent are still plausible, so only the hidden node can make the search fail.
  const XiBrTreeViewIndex index = Tree().RowAt(1)->GetViewIndex().Clone(false, true);
  index->SetNode(&Child(a, 0));
  const XiBrTreeDisplayNode row(new XiBrTreeDisplayNodeImp(*index));
  EXPECT_EQ(Tree().RowNumberOf(*row), -1) << "a hidden node's row has no place";
}

TEST_F(XiBrTreeV2Test, LineMasksSetBit31ForEachAncestorLevelWithAFollowingRow) {
  Open("Node { Text( \"A\" ) Expanded( true ) Node { Text( \"A1\" ) Expanded( true ) Node { Text( \"A11\" ) } }"
       " Node { Text( \"A2\" ) Expanded( true ) Node { Text( \"A21\" ) } } } Node { Text( \"B\" ) }");
  // The outermost ancestor's level ends in bit 31 and the next one inward in bit 30. For A11 both
  // A (followed by B) and A1 (followed by A2) continue, giving 0xC0000000. For A21 only A
  // continues, since A2 is the last child, so bit 30 stays clear and the mask is 0x80000000.
  EXPECT_EQ(MaskOf("A"), 0U) << "the row's own level is not set";
  EXPECT_EQ(MaskOf("A1"), 0x80000000U);
  EXPECT_EQ(MaskOf("A11"), 0xC0000000U);
  EXPECT_EQ(MaskOf("A21"), 0x80000000U);
  EXPECT_EQ(MaskOf("B"), 0U);
}

TEST_F(XiBrTreeV2Test, ExpressionsAreEvaluatedForTheRowAndFollowTheirVariables) {
  Open("Node { Text( Caption ) Key( \"k\" ) TextColor( 255 ) BackColor( 65280 ) ToolTip( \"tip \" + Caption )"
       " SecondaryText( \"more\" ) Disabled( Choice == 1 ) Expanded( true ) Node { Text( \"Inner\" ) } }"
       " Node { Text( \"Plain\" ) }");
  // The text pointer taken from this row is used until the end of the test, across several
  // refreshes, so the row must be held for that long.
  const XiBrTreeDisplayNode top = Held(Tree().RowAt(0));
  ASSERT_TRUE(top);
  const XiNodeTextElementV2Imp* text = top->GetTextElement();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetText().GetText(), "One");
  EXPECT_EQ(text->GetForeColor().Value(), 255U);
  EXPECT_EQ(text->GetBackColor().Value(), 65280U);
  EXPECT_STREQ(top->GetNode()->GetToolTipText(*top).GetText(), "tip One");
  EXPECT_STREQ(top->GetSecondaryText().GetText(), "more");
  EXPECT_STREQ(top->GetNode()->GetPath().GetText(), "/k") << "the key is the step";
  EXPECT_STREQ(Child(Child(Root(), 0), 0).GetPath().GetText(), "/k/Inner") << "else the text";
  const XiBrTreeDisplayNode plain = RowOf("Plain");
  EXPECT_EQ(plain->GetTextElement()->GetBackColor().Value(), Tree().GetBackColor().Value())
      << "no back colour: the tree's";
  EXPECT_STREQ(plain->GetNode()->GetToolTipText(*plain).GetText(), "");
  EXPECT_EQ(Rows(), (Texts{"One", "Inner", "Plain"}));

  // Setting the variable does not touch the row by itself. The text is evaluated again only when a
  // refresh names a variable that its expression uses, which is why the refresh for Other still
  // leaves One although Caption is already Two.
  SetVariable("Caption", "Two");
  WindowHook()->Refresh(Changed("Other"));
  EXPECT_STREQ(text->GetText().GetText(), "One") << "a change elsewhere leaves the text";
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(text->GetText().GetText(), "Two");
  SetVariable("Choice", "1");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_TRUE(top->IsDisabled());
  EXPECT_TRUE(text->IsGreyed());
  // The count goes from 3 to 2: Inner disappears although Expanded( true ) still stands in the
  // definition, because being disabled overrides it.
  EXPECT_EQ(Tree().GetRowCount(), 2) << "a disabled row is never expanded for the walk";
  EXPECT_EQ(Rows(), (Texts{"Two", "Plain"}));
}

TEST_F(XiBrTreeV2Test, ActionsRunWithTheRowPushedAndActivateTogglesWithoutThem) {
  Open("Node { Text( \"Act\" ) Activate { Do( Choice = Choice + 1 ) } }"
       " Node { Text( \"Click\" ) TextClick { Do( Other = Other + 1 ) } Node { Text( \"In\" ) } }"
       " Node { Text( \"Toggle\" ) Select { Do( Done = 7 ) } Node { Text( \"Below\" ) } }");
  // The three nodes cover the three cases of activating: Act has its own activate group, Click has
  // only text-click actions, and Toggle has neither, so only there does activating change the
  // expansion.
  const XiBrTreeDisplayNode act = Held(RowOf("Act"));
  act->RunActivate();
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  EXPECT_FALSE(Tree().EventRow()) << "the row is popped after its group";
  // Act has no text-click group, so the call reports that nothing ran. Click answers true below
  // because it has one.
  EXPECT_FALSE(act->RunTextClick());

  const XiBrTreeDisplayNode click = Held(RowOf("Click"));
  click->RunActivate();
  EXPECT_FALSE(click->IsExpanded()) << "text-click actions: activating does nothing";
  EXPECT_TRUE(click->RunTextClick());
  EXPECT_EQ(Variable("Other").AsLong(), 1);
  XiCharEvent space;
  space.code = 32;
  // False means that the key was used up. The key with code 65 further down is not one the row
  // handles, and for it the answer is true.
  EXPECT_FALSE(click->KeyDown(space));
  EXPECT_EQ(Variable("Other").AsLong(), 2);
  EXPECT_FALSE(click->IsExpanded()) << "space ran the text-click actions instead of toggling";

  const XiBrTreeDisplayNode toggle = Held(RowOf("Toggle"));
  toggle->RunActivate();
  EXPECT_TRUE(toggle->IsExpanded()) << "without actions activating toggles";
  EXPECT_EQ(Rows(), (Texts{"Act", "Click", "Toggle", "Below"}));
  toggle->RunSelect();
  EXPECT_EQ(Variable("Done").AsLong(), 7);
  XiCharEvent enter;
  enter.code = 13;
  // The row was expanded by RunActivate above, so Enter, which takes the same way, collapses it
  // again.
  EXPECT_FALSE(toggle->KeyDown(enter));
  EXPECT_FALSE(toggle->IsExpanded());
  XiCharEvent other;
  other.code = 65;
  EXPECT_TRUE(toggle->KeyDown(other));

  // Event rows form a stack, so that an action started within another sees its own row and the
  // outer row is back afterwards. The third pop finds the stack empty and must be harmless.
  Tree().PushEventRow(act);
  Tree().PushEventRow(toggle);
  EXPECT_EQ(Tree().EventRow().Get(), toggle.Get());
  Tree().PopEventRow();
  EXPECT_EQ(Tree().EventRow().Get(), act.Get());
  Tree().PopEventRow();
  Tree().PopEventRow();
  EXPECT_FALSE(Tree().EventRow()) << "popping an empty stack does nothing";
}

TEST_F(XiBrTreeV2Test, TheButtonRunsItsActionsOnlyWhenReleasedOverItsOwnRow) {
  Open("Node { Text( \"A\" ) Button { Text( \"Go\" ) Bogus( 1 ) Actions { Do( Choice = Choice + 1 ) } } }"
       " Node { Text( \"B\" ) }");
  const XiBrTreeDisplayNode a = Held(RowOf("A"));
  const XiBrTreeDisplayNode b = Held(RowOf("B"));
  EXPECT_TRUE(a->GetNode()->HasButton());
  EXPECT_FALSE(b->GetNode()->HasButton());
  EXPECT_STREQ(b->GetNode()->GetButtonText().GetText(), "");
  ASSERT_EQ(a->Elements().size(), 3U) << "expand box, text, button";
  ASSERT_EQ(b->Elements().size(), 2U);
  // The cast is done before the class is known, so the class check that follows has to pass before
  // the pointer is used. The index 2 is covered by the size assertion above.
  auto* button = static_cast<XiNodeButtonElementV2Imp*>(a->Elements()[2].Get());
  ASSERT_TRUE(button->IsKindOf(XiNodeButtonElementV2Imp::StaticClassId()));
  EXPECT_STREQ(button->GetCaption().GetText(), "Go");
  EXPECT_TRUE(button->MouseDown());
  EXPECT_EQ(Tree().GetCapturedElement().Get(), button);
  // The first argument is the row under the pointer at release, not the row of the button. The
  // button compares it with its own row, and on a mismatch it still leaves the pressed state but
  // runs nothing, so Choice stays 0.
  EXPECT_FALSE(button->MouseUp(b.Get(), XiPoint())) << "released over another row";
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(Variable("Choice").AsLong(), 0);
  EXPECT_TRUE(button->MouseDown());
  // SetPressed answers whether the state changed: false here because MouseDown has already pressed
  // the button, then true for each real change. The last call leaves it pressed, which the release
  // below needs in order to run the actions.
  EXPECT_FALSE(button->SetPressed(true));
  EXPECT_TRUE(button->SetPressed(false));
  EXPECT_TRUE(button->SetPressed(true));
  EXPECT_TRUE(button->MouseUp(a.Get(), XiPoint()));
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  // The unknown Bogus property is reported once and does not stop the rest of the button from
  // being read.
  EXPECT_EQ(Reported("618 "), 1);
}

TEST_F(XiBrTreeV2Test, AnExpansionBoundToAVariableIsWrittenBackAndALiteralIsNot) {
  Open("Node { Text( \"Bound\" ) Expanded( Done ) Node { Text( \"In\" ) } }"
       " Node { Text( \"Fixed\" ) Expanded( true ) Node { Text( \"Under\" ) } }");
  // Done starts out false, so Bound is collapsed and In is not a row. The literal true opens
  // Fixed.
  EXPECT_EQ(Rows(), (Texts{"Bound", "Fixed", "Under"}));
  const XiBrTreeDisplayNode bound = Held(RowOf("Bound"));
  // The answer tells whether the expression could take the value. A variable can, so the new state
  // lands in Done; the literal of Fixed below cannot.
  EXPECT_TRUE(bound->GetNode()->StoreExpanded(true));
  EXPECT_TRUE(Variable("Done").AsBool());
  EXPECT_FALSE(RowOf("Fixed")->GetNode()->StoreExpanded(false)) << "a literal takes no value";
}

TEST_F(XiBrTreeV2Test, ExpandingToADepthReachesTheLevelsAskedFor) {
  Open("Node { Text( \"A\" ) Node { Text( \"A1\" ) Node { Text( \"A11\" ) Node { Text( \"A111\" ) } } } }"
       " Node { Text( \"B\" ) }");
  const XiBrTreeDisplayNode a = Held(RowOf("A"));
  // The depth is counted from the row itself, which is level 0. When expanding it is the last
  // level opened: 0 opens A alone, 2 opens A, A1 and A11, so that A111 appears.
  a->ExpandToDepth(true, 0);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "B"}));
  a->ExpandToDepth(true, 2);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "A11", "A111", "B"})) << "A1 and A11 expanded";
  // When collapsing, the same number is the first level closed. Depth 1 closes A1 and A11 and
  // leaves A open; depth 0 closes A as well.
  a->ExpandToDepth(false, 1);
  EXPECT_EQ(Rows(), (Texts{"A", "A1", "B"})) << "levels 1 and deeper collapsed, A itself kept";
  a->ExpandToDepth(false, 0);
  EXPECT_EQ(Rows(), (Texts{"A", "B"}));
}

TEST_F(XiBrTreeV2Test, CollapsingAnAncestorOfTheFocusMovesTheFocusToIt) {
  Open("Node { Text( \"A\" ) Expanded( true ) Node { Text( \"A1\" ) } } Node { Text( \"B\" ) }");
  const XiBrTreeDisplayNode a = Held(RowOf("A"));
  const XiBrTreeDisplayNode a1 = RowOf("A1");
  Tree().SetFocusRow(a1);
  EXPECT_TRUE(a1->IsFocused());
  const XiBrTreeDisplayNode b = Held(RowOf("B"));
  // B does not contain the focused row, so opening and closing it must leave the focus where it
  // is. Only collapsing an ancestor of the focused row may move it.
  b->SetExpanded(true, true);
  b->SetExpanded(false, true);
  EXPECT_EQ(Tree().GetFocusRow().Get(), a1.Get()) << "collapsing a row that does not hold the focus";
  a->SetExpanded(false, true);
  EXPECT_EQ(Tree().GetFocusRow().Get(), a.Get());
  EXPECT_FALSE(a1->IsFocused());
  // The focus has just moved to A, so disabling A leaves no row with the focus. It is cleared, not
  // handed on to B.
  a->SetDisabled(true, true);
  EXPECT_FALSE(Tree().GetFocusRow()) << "a disabled row gives up the focus";
}

TEST_F(XiBrTreeV2Test, TheDefinitionKeepsItsDefaultsAndRefusesBadMargins) {
  Open("", "Bogus( 1 ) ");
  XiBrTreeV2Imp& tree = Tree();
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  // The margins come back in the order top, left, bottom, right, which is also the order of the
  // vectors compared here and in the next test.
  tree.GetMargins(top, left, bottom, right);
  EXPECT_EQ((std::vector<int32_t>{top, left, bottom, right}), (std::vector<int32_t>{6, 6, 0, 0}));
  EXPECT_TRUE(tree.IsMultiSelect());
  EXPECT_TRUE(tree.IsSplitAllowed());
  EXPECT_FALSE(tree.GetTextClickToggles());
  EXPECT_EQ(tree.GetBorderColor().Value(), XiColor::kDefault);
  // The root node exists even when the definition has no nodes. It has no children but counts as
  // one instance, so code may use Root() without checking for an empty tree.
  EXPECT_EQ(tree.Root().ChildCount(), 0);
  EXPECT_EQ(tree.Root().GetLevel(), -1) << "the first opening sets the levels";
  EXPECT_EQ(tree.Root().GetInstanceCount(), 1);
  EXPECT_FALSE(tree.Root().GetErrorOrigin());
  ASSERT_TRUE(tree.GetUpBitmap());
  ASSERT_TRUE(tree.GetDownBitmap());
  EXPECT_GT(tree.GetUpBitmap()->GetWidth(), 0) << "the scroll-up image is found";
  EXPECT_GT(tree.GetDownBitmap()->GetWidth(), 0);
  EXPECT_EQ(Reported("618 "), 1);
  EXPECT_FALSE(tree.MakeHook(XiBrTreeV2Imp::StaticClassId())) << "another hook kind: the base's answer";
  EXPECT_TRUE(tree.MakeHook(XiBrHookImp::StaticClassId()));
}

TEST_F(XiBrTreeV2Test, MarginsBelowZeroAreReportedAndTheDefaultKept) {
  Open("Node { Text( \"A\" ) }", "TopMargin( -1 ) LeftMargin( 0 ) BottomMargin( 4 ) RightMargin( -3 )"
                                 " MultiSelect( false ) SplitAllowed( false ) TextClickToggles( true ) ");
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  Tree().GetMargins(top, left, bottom, right);
  // Each margin is judged by itself. Top -1 is refused and stays 6, left 0 is accepted because
  // zero is allowed, bottom 4 is taken, and right -3 is refused and stays 0. The two refusals
  // account for the two reports.
  EXPECT_EQ((std::vector<int32_t>{top, left, bottom, right}), (std::vector<int32_t>{6, 0, 4, 0}));
  EXPECT_EQ(Reported("#729"), 2);
  EXPECT_FALSE(Tree().IsMultiSelect());
  EXPECT_FALSE(Tree().IsSplitAllowed());
  EXPECT_TRUE(Tree().GetTextClickToggles());
  EXPECT_EQ(Rows(), (Texts{"A"}));
}

TEST_F(XiBrTreeV2Test, BothKeywordsBuildTheSelfDrawnTree) {
  OpenWindow("Window { Tree { Id( 7 ) Node { Text( \"A\" ) } } OtherTree { Id( 8 ) Node { Text( \"B\" ) } } }",
             "Paris", treev2test::TreeDefinition());
  // Each control is fetched by its Id as the self-drawn class, so a keyword that built another
  // class would not give the expected tree with its one child.
  EXPECT_EQ(ControlOf<XiBrTreeV2Imp>(7).Root().ChildCount(), 1);
  EXPECT_EQ(ControlOf<XiBrTreeV2Imp>(8).Root().ChildCount(), 1);
  EXPECT_EQ(Reported("#3130"), 0);
}

TEST_F(XiBrTreeV2Test, AWindowWithTheFramingOptionReportsTheTreeAndStillBuildsIt) {
  OpenWindow("Window { Framing { } Tree { Id( 7 ) Node { Text( \"A\" ) } } }", "Paris",
             treev2test::TreeDefinition());
  // The report is a notice, not a refusal: it comes once for the tree, and the rows are built as
  // usual. The test before this one checks that it does not come without the option.
  EXPECT_EQ(Reported("#3130"), 1);
  EXPECT_EQ(Rows(), (Texts{"A"}));
}

//! A node of another class whose errors are kept.
class OtherNode : public XiBrTreeScriptNodeV2Imp {
public:
  OtherNode(XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent, const XiError& origin)
      : XiBrTreeScriptNodeV2Imp(tree, parent) {
    // The origin is set at construction, so a report about this node ends up in the error object
    // passed by the test, where it can be read back.
    SetErrorOrigin(origin);
  }
};

TEST_F(XiBrTreeV2Test, ChildrenOfMixedKindsAreReportedThroughTheFirstThatDiffers) {
  Open("Node { Text( \"A\" ) Node { Text( \"A1\" ) } } Node { Text( \"B\" ) }");
  EXPECT_TRUE(Root().CheckChildKinds()) << "all action nodes";
  const XiError sink(new XiErrorImp());
  XiBrTreeScriptNodeV2Imp& a = Child(Root(), 0);
  // The new node is added below A, not below the root, yet the check is made on the root. It
  // therefore has to go down through the levels to find that A now has an action node and a node
  // of another class side by side.
  a.AddChild(XiBrTreeScriptNodeV2(new OtherNode(&Tree(), &a, sink)));
  EXPECT_FALSE(Root().CheckChildKinds());
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(std::string(sink->GetMessage().GetText()).find("#3094"), std::string::npos);
  // A has no Expanded expression and starts collapsed, so neither A1 nor the added node is a row
  // here.
  EXPECT_EQ(Rows(), (Texts{"A", "B"})) << "the tree is shown all the same";
}

TEST_F(XiBrTreeV2Test, TheNextLevelOfADefinitionSharesItsExpressionsAndStandsOneLevelDeeper) {
  Open("Node { Text( Caption ) Key( \"k\" ) PopupMenu( Menu ) Activate { Do( Choice = 3 ) } Node { Text( \"In\" ) } }");
  XiBrTreeScriptNodeV2Imp& definition = Child(Root(), 0);
  // This constructor does not make a plain copy. Level, expressions, menu name and font come from
  // the definition, but parent, children and error origin start out empty, so the new node has to
  // be put into a tree by its creator.
  const XiBrTreeScriptNodeV2 level(new XiBrTreeScriptNodeV2Imp(definition));
  EXPECT_EQ(level->GetLevel(), definition.GetLevel() + 1);
  EXPECT_EQ(level->GetParent(), nullptr);
  EXPECT_EQ(level->ChildCount(), 0);
  EXPECT_FALSE(level->GetErrorOrigin());
  EXPECT_STREQ(level->GetPopupMenuName().GetText(), "Menu");
  EXPECT_EQ(level->GetFont().GetImp(), definition.GetFont().GetImp()) << "the font is shared";
  // The text can be evaluated only after Bind, since the shared expression must first be bound for
  // this node. Caption holds One, and that is the text.
  level->Bind();
  EXPECT_STREQ(level->GetText().GetText(), "One") << "the expression as read, bound again";
}

} // namespace XiBrTreeV2Test

namespace XiBrTreeV2RowsTest {

using treev2test::TreeV2Test;

// Fixture for rows that carry records. It builds view-index entries by hand, with chosen positions
// and record values, so that matching, cloning and relocating can be checked without a query
// behind them.
class XiBrTreeV2RowsTest : public TreeV2Test {
protected:
  //! A Customers record group with the name in its main row.
  XiDbRowGroup Records(const char* name) const {
    const XiDbRowGroup rows(new XiDbRowGroupImp(*customers));
    XiDbRowImp& row = *rows->GetMainRow();
    // The Id is 1 in every group made here, so two groups differ in Name alone and the outcome of
    // a comparison depends on the name passed in.
    EXPECT_TRUE(ConvertValue(XiValue::InitFromLong(1), row.FindColumn(XiString("Id"))->GetValue()));
    EXPECT_TRUE(ConvertValue(XiValue::InitFromText(name), row.FindColumn(XiString("Name"))->GetValue()));
    return rows;
  }
  XiBrTreeViewIndex Entry(int32_t position, const XiDbRowGroup& rows, XiBrTreeScriptNodeV2Imp* node = nullptr,
                          const XiBrTreeViewIndex& parent = XiBrTreeViewIndex()) const {
    // Without a node the entry belongs to the root, which exists in every opened tree. An empty
    // parent makes it a top entry.
    return XiBrTreeViewIndex(new XiBrTreeViewIndexImp(node ? node : &Root(), position, rows, parent));
  }
};

TEST_F(XiBrTreeV2RowsTest, EntriesMatchByPositionAndByRecordValues) {
  Open("Node { Text( \"A\" ) } Node { Text( \"B\" ) }");
  struct Case {
    int32_t first;
    int32_t second;
    const char* firstName;
    const char* secondName;
    bool matches;
  };
  // Known positions decide alone: 3 and 3 match although the names differ, 3 and 4 do not although
  // the names agree. If a position is -1, the record values decide instead, so 3 and -1 match for
  // Ada and Ada, while -1 and -1 fail for Ada and Grace.
  for (const Case& c : {Case{3, -1, "Ada", "Ada", true}, Case{3, 4, "Ada", "Ada", false},
                        Case{-1, -1, "Ada", "Grace", false}, Case{3, 3, "Ada", "Grace", true}}) {
    const XiBrTreeViewIndex one = Entry(c.first, Records(c.firstName));
    const XiBrTreeViewIndex other = Entry(c.second, Records(c.secondName));
    EXPECT_EQ(one->Matches(other.Get(), true), c.matches) << c.first << " " << c.second << " " << c.secondName;
  }
  const XiBrTreeViewIndex one = Entry(0, XiDbRowGroup());
  EXPECT_FALSE(one->Matches(nullptr, false));
  EXPECT_FALSE(one->Matches(Entry(0, XiDbRowGroup(), &Root(), Entry(0, XiDbRowGroup())).Get(), false))
      << "one has a parent, the other none";
  const XiBrTreeViewIndex a = Entry(0, XiDbRowGroup(), &Child(Root(), 0));
  const XiBrTreeViewIndex b = Entry(0, XiDbRowGroup(), &Child(Root(), 1));
  // The second argument says whether the nodes must be the same too. Position, parent and records
  // agree here, so the node is the only difference, and with false it is ignored.
  EXPECT_FALSE(a->Matches(b.Get(), true));
  EXPECT_TRUE(a->Matches(b.Get(), false));
}

TEST_F(XiBrTreeV2RowsTest, TextColumnsCompareWithoutCaseUnlessExact) {
  Open("");
  const XiDbRowGroup ada = Records("Ada");
  const XiDbRowGroup lower = Records("ada");
  EXPECT_TRUE(XiTreeColumnsEqual(*ada->GetMainRow(), *lower->GetMainRow(), false));
  EXPECT_FALSE(XiTreeColumnsEqual(*ada->GetMainRow(), *lower->GetMainRow(), true));
  // The second group is a different object with the same values, so the comparison goes by the
  // column values and not by identity.
  EXPECT_TRUE(XiTreeColumnsEqual(*ada->GetMainRow(), *Records("Ada")->GetMainRow(), true));
}

TEST_F(XiBrTreeV2RowsTest, ClonesCopyTheRecordValuesAndTopEntriesRelocateInPlace) {
  Open("");
  const XiDbRowGroup rows = Records("Ada");
  const XiBrTreeViewIndex entry = Entry(5, rows, &Root(), Entry(2, XiDbRowGroup()));
  // The first argument asks for the record values to be copied. With false the clone keeps
  // position and parents but has no rows, which is enough for a walk through the tree.
  const XiBrTreeViewIndex copy = entry->Clone(true, true);
  ASSERT_TRUE(copy->GetRows());
  EXPECT_NE(copy->GetRows().Get(), rows.Get()) << "a copy of its own";
  EXPECT_TRUE(copy->Matches(entry.Get(), true));
  EXPECT_FALSE(entry->Clone(false, true)->GetRows());
  EXPECT_EQ(copy->GetParent()->GetPosition(), 2);
  const XiBrTreeViewIndex top = Entry(4, XiDbRowGroup());
  EXPECT_TRUE(top->Relocate());
  EXPECT_EQ(top->GetPosition(), 4);
  // This entry has a parent and a record, so relocating means looking the record up again below
  // the parent. The tree is empty, so the search fails. The top entry above needed no search and
  // kept position 4.
  EXPECT_FALSE(entry->Relocate()) << "no node below finds the record again";
  // Positions are copied level by level up the chain of parents: 5 becomes 7 and the parent's 2
  // becomes 9.
  copy->CopyPositions(*Entry(7, XiDbRowGroup(), &Root(), Entry(9, XiDbRowGroup())));
  EXPECT_EQ(copy->GetPosition(), 7);
  EXPECT_EQ(copy->GetParent()->GetPosition(), 9);
}

TEST_F(XiBrTreeV2RowsTest, ARowIsExpandBoxTextAndButtonAndHitsOnlyInsideItsElements) {
  Open("Node { Text( \"Alpha\" ) Button { Text( \"Go\" ) } }");
  const XiBrTreeDisplayNode row = Held(Tree().RowAt(0));
  ASSERT_TRUE(row);
  ASSERT_EQ(row->Elements().size(), 3U);
  const XiNodeElementV2Imp& box = *row->Elements()[0];
  EXPECT_EQ(box.GetWidth(), 15);
  EXPECT_EQ(box.GetHeight(), 11);
  const XiNodeTextElementV2Imp* text = row->GetTextElement();
  ASSERT_NE(text, nullptr);
  EXPECT_GT(text->GetWidth(), 0);
  EXPECT_GT(text->GetHeight(), 0);
  const int32_t tallest = std::max({box.GetHeight(), text->GetHeight(), row->Elements()[2]->GetHeight()});
  // The row is four pixels higher than its tallest element. Elements are centred in the height
  // without these four, which is why the tests subtract 4 before they work out a vertical
  // position.
  EXPECT_EQ(row->GetHeight(), tallest + 4);
  EXPECT_EQ(row->GetWidth(), 15 + text->GetWidth() + row->Elements()[2]->GetWidth());
  const int32_t inner = row->GetHeight() - 4;
  // The point is relative to the row. The lambda returns a bare pointer that is only compared,
  // never followed; the elements belong to the held row.
  const auto at = [&](int32_t h, int32_t v) {
    XiPoint point;
    point.Init(h, v);
    return row->ElementAt(point).Get();
  };
  // The box is 11 high and centred: with an inner height of 17 it would start at 3. Horizontally
  // it takes hits from 0 to 10 only, although its width is 15.
  const int32_t boxTop = (inner - 11) / 2;
  EXPECT_EQ(at(0, boxTop), &box);
  EXPECT_EQ(at(10, boxTop + 5), &box);
  EXPECT_EQ(at(11, boxTop + 5), nullptr) << "the box's right four pixels carry the stub";
  EXPECT_EQ(at(5, boxTop - 1), nullptr) << "above the box inside its column";
  // This comes to 17, the first column that hits the text. The last one that does is 17 plus the
  // text width minus 1.
  const int32_t textStart = 15 - 1 + 3;
  const int32_t textTop = (inner - text->GetHeight()) / 2;
  EXPECT_EQ(at(textStart, textTop), text);
  EXPECT_EQ(at(textStart + text->GetWidth() - 1, textTop), text);
  EXPECT_EQ(at(5000, 0), nullptr);
}

TEST_F(XiBrTreeV2RowsTest, ElementsKeepTheirSizesAsTheRulesSay) {
  Open("Node { Text( \"A\" ) }");
  const XiBrTreeDisplayNode row = Held(Tree().RowAt(0));
  XiNodeBitmapElementV2Imp empty(row.Get(), XiBitmap());
  XiDrawContext dc;
  empty.Measure(dc);
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetHeight(), 0);
  // SetBitmap answers whether the bitmap changed, so that a caller can skip the redraw when it did
  // not.
  EXPECT_FALSE(empty.SetBitmap(XiBitmap())) << "the same (empty) bitmap";
  XiNodeTextElementV2Imp unmeasured(row.Get(), *row->GetNode());
  unmeasured.SetText(XiString("Longer text"));
  // The width -1 marks a text that has not been measured yet. Setting a text keeps this mark, and
  // only an element that already has a size measures itself again, as the row's own text does
  // below.
  EXPECT_EQ(unmeasured.GetWidth(), -1) << "never measured: not measured now";
  XiNodeTextElementV2Imp& text = *row->GetTextElement();
  const int32_t before = text.GetWidth();
  text.SetText(XiString("A much longer text"));
  EXPECT_GT(text.GetWidth(), before) << "measured before: measured again at once";
  XiNodeExpandBoxElementV2Imp& box = *row->GetExpandBox();
  EXPECT_FALSE(box.HasChildren());
  // The answer is false and the row stays collapsed, so a press on the box of a childless row
  // cannot leave an expanded state behind.
  EXPECT_FALSE(box.MouseDown()) << "no children: not handled";
  EXPECT_FALSE(box.DoubleClick());
  EXPECT_FALSE(row->IsExpanded());
}

TEST_F(XiBrTreeV2RowsTest, SelectionPinsTheRowAndDisabledRowsCannotBeSelected) {
  Open("Node { Text( \"A\" ) } Node { Text( \"B\" ) }");
  Tree().SetShown(false); // no pane holds the rows: only what the test pins counts
  const XiBrTreeDisplayNode a = Tree().RowAt(0);
  const XiBrTreeDisplayNode b = Tree().RowAt(1);
  a->SetSelected(true);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(a->GetTextElement()->IsSelected());
  EXPECT_EQ(a->GetKeepCount(), 1);
  // What counts is the keep count, not the handles. The test still has a handle to B, but nothing
  // pins that row, so it leaves the cache, while A stays because its selection pins it.
  Tree().DropUnusedRows();
  ASSERT_EQ(Tree().CachedRows().size(), 1U) << "only the selected row stays";
  EXPECT_EQ(Tree().CachedRows()[0].Get(), a.Get());
  a->SetDisabled(true, false);
  EXPECT_FALSE(a->IsSelected()) << "disabling unselects first";
  // Disabling takes the selection away and with it the pin, so the count falls from 1 to 0.
  // Selecting the disabled row again changes nothing and must not add a pin.
  EXPECT_EQ(a->GetKeepCount(), 0);
  a->SetSelected(true);
  EXPECT_FALSE(a->IsSelected());
  // B is no longer in the cache, but the handle keeps the object alive, so it can still be asked.
  b->SetSelected(false);
  EXPECT_EQ(b->GetKeepCount(), 0) << "no change, no pin";
}

TEST_F(XiBrTreeV2RowsTest, TheRepaintListAndUpdateBracketsFollowTheirRules) {
  Open("Node { Text( \"A\" ) } Node { Text( \"B\" ) }");
  Tree().SetShown(false); // no pane holds the rows: only what the test pins counts
  const XiBrTreeDisplayNode a = Tree().RowAt(0);
  Tree().InvalidateAll();
  // While a full repaint is pending, single rows are not listed. Only after ClearFullRepaint does
  // the same call put the row on the list.
  Tree().InvalidateRow(a);
  EXPECT_FALSE(Tree().HasInvalidRows()) << "the whole control is repainted anyway";
  Tree().ClearFullRepaint();
  Tree().InvalidateRow(a);
  Tree().InvalidateRow(a);
  EXPECT_TRUE(Tree().IsRowInvalid(*a));
  EXPECT_TRUE(Tree().HasInvalidRows());
  // Update brackets nest: two starts bring the depth to 2, and each end takes one away. Callers
  // must therefore pair each start with an end.
  Tree().SetUpdating(true);
  Tree().SetUpdating(true);
  Tree().SetUpdating(false);
  EXPECT_EQ(Tree().GetUpdateDepth(), 1) << "still updating until the second end";
  Tree().SetUpdating(false);
  EXPECT_EQ(Tree().GetUpdateDepth(), 0);
  Tree().MarkDirty();
  EXPECT_TRUE(Tree().IsDirty());
  Tree().RebuildIfDirty();
  EXPECT_FALSE(Tree().IsDirty());
  EXPECT_FALSE(Tree().HasInvalidRows());
  // The hidden pane counts its rows again after the rebuild; it holds none of them.
  for (const XiBrTreeDisplayNode& row : Tree().CachedRows()) {
    // The handle a still keeps the old row alive, so its address cannot be given to a new row and
    // comparing pointers is reliable.
    EXPECT_NE(row.Get(), a.Get()) << "rows nothing holds are dropped at the rebuild";
    EXPECT_EQ(row->GetKeepCount(), 0);
  }
}

TEST_F(XiBrTreeV2RowsTest, RowsDrawTheirTreeLinesTheFocusFrameAndXorDropMarks) {
  Open("Node { Text( \"A\" ) Expanded( true ) Node { Text( \"A1\" ) } } Node { Text( \"B\" ) }", "LineColor( 0 ) ");
  const XiBrTreeDisplayNode a1 = Held(Tree().RowAt(1));
  ASSERT_TRUE(a1);
  XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
  ASSERT_NE(surface, nullptr);
  // The surface is filled with white first, so each dark pixel found below was drawn by the row
  // itself.
  surface->Surface().fill(Qt::white);
  XiDrawContext dc(Tree().GetInterface()->GetOwnerWindow());
  const auto pixel = [&](int32_t h, int32_t v) {
    XiPoint point;
    point.Init(h, v);
    // Draw uses logical coordinates, the surface has window pixels, so the point is converted
    // first. The mask removes the alpha byte and leaves the colour alone for the comparisons.
    const XiPoint shown = dc.ToWindow(point);
    return surface->Surface().pixel(shown.h, shown.v) & 0xFFFFFFu;
  };
  XiPoint origin;
  origin.Init(20, 40);
  const int32_t inner = a1->GetHeight() - 4;
  // The origin is at 20 and each level takes 15 pixels, so A1's box begins at 35. The line of A's
  // level runs at 25, the connector of A1 at 40, and the focus frame's left edge is at 34.
  const int32_t x0 = origin.h + 15; // one level in
  a1->Draw(dc, origin, XiBrTreeDisplayNodeImp::kNoDrop);
  EXPECT_EQ(pixel(origin.h + 5, origin.v + 1), 0U) << "A's level continues down to B";
  EXPECT_EQ(pixel(x0 + 5, origin.v - 1), 0U) << "the connector from the row above";
  EXPECT_EQ(pixel(x0 + 5 + 7, origin.v + (inner - 11) / 2 + 5), 0U) << "the branch stub of a box without children";
  const uint32_t back = Tree().GetBackColor().Value() & 0xFFFFFFu;
  EXPECT_EQ(pixel(x0 - 1, origin.v), back) << "no focus frame: the frame's place in the back colour";
  Tree().SetFocusRow(a1);
  a1->Draw(dc, origin, XiBrTreeDisplayNodeImp::kNoDrop);
  EXPECT_EQ(pixel(x0 - 1, origin.v), 0x808080U) << "the grey focus frame";
  Tree().SetFocusRow(XiBrTreeDisplayNode());
  // The row is drawn at the same origin without the focus. Its place for the frame must be filled
  // with the back colour, or the grey frame of the last drawing would remain.
  a1->Draw(dc, origin, XiBrTreeDisplayNodeImp::kNoDrop);
  EXPECT_EQ(pixel(x0 - 1, origin.v), back) << "the old frame painted over";
  const int32_t right = Tree().GetRect().right - 3 - static_cast<int32_t>(xi_get_pref(17));
  const int32_t h = right - 4;
  const int32_t v = origin.v + inner / 2;
  // The place of the drop mark has to be white before the mark is drawn, otherwise the two
  // comparisons after it would prove nothing.
  EXPECT_EQ(pixel(h, v), 0xFFFFFFU);
  a1->Draw(dc, origin, XiBrTreeDisplayNodeImp::kDropOnto);
  EXPECT_NE(pixel(h, v), 0xFFFFFFU) << "the drop mark is xored in";
  // Because the mark is xored, drawing it a second time at the same place restores the pixels.
  // Code that shows a mark must draw it once more with the same kind and origin to remove it.
  a1->Draw(dc, origin, XiBrTreeDisplayNodeImp::kDropOnto);
  EXPECT_EQ(pixel(h, v), 0xFFFFFFU) << "and xored out again";
}

//! Stands for a node with records: count rows below each row of its parent, each with an entry of its own
//! whose parent is the parent row's entry.
class RecordsNode : public XiBrTreeScriptNodeV2Imp {
public:
  RecordsNode(XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent, int32_t count, std::string name)
      : XiBrTreeScriptNodeV2Imp(tree, parent), count_(count), name_(std::move(name)) {}
  XiBrTreeScriptNodeV2Imp* GetRecordSourceNode() override { return this; }
  int32_t RowCount(int32_t) override { return count_; }
  // Positions run on across all parent rows instead of starting again at 0 for each. With two
  // records per parent, the rows below parent 0 are 0 and 1, and those below parent 1 are 2 and 3.
  int32_t FirstRow(int32_t parentPosition) override { return parentPosition * count_; }
  XiBrTreeViewIndex MakeIndex(const XiBrTreeViewIndex& parent, int32_t position) override {
    // The entries carry no record values, so they can be matched by position only. This is why
    // positions must be unique across the parents.
    return XiBrTreeViewIndex(new XiBrTreeViewIndexImp(this, position, XiDbRowGroup(), parent));
  }
  int32_t CountRows(XiBrTreeViewIndexImp& index) override {
    int32_t rows = 0;
    for (int32_t at = 0; at < count_; ++at)
      rows += 1 + CountChildRows(*Record(index, at));
    return rows;
  }
  XiBrTreeDisplayNode GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) override {
    for (int32_t at = 0; at < count_; ++at) {
      const XiBrTreeViewIndex entry = Record(index, at);
      // The counter is shared by the whole search and goes down by one for each row passed; the
      // row that brings it to 0 is the one wanted. With 2 on entry and both records collapsed, the
      // first leaves 1 and the second reaches 0.
      if (--remaining == 0) {
        // The cached row comes first because expansion and selection are kept on the row object; a
        // new object would begin without them. The counter is set to -1 for a cached row and left
        // at 0 for a new one, so a caller can tell them apart.
        if (XiBrTreeDisplayNode row = GetTree()->FindCachedRow(*entry)) {
          remaining = -1;
          return row;
        }
        return XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(*entry));
      }
      // The call names the base class so that it searches the children below this record. An
      // ordinary virtual call would come back to this override and go through the node's own
      // records again.
      if (XiBrTreeDisplayNode row = XiBrTreeScriptNodeV2Imp::GetRowAt(remaining, *entry))
        return row;
    }
    // Nothing was found, but the counter has been lowered by the rows passed, so the search can go
    // on with the next sibling from there.
    return XiBrTreeDisplayNode();
  }
  bool LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index, int32_t& rowNumber) override {
    for (int32_t at = 0; at < count_; ++at) {
      const XiBrTreeViewIndex entry = Record(index, at);
      // The node is compared first, since entries of different nodes may have equal positions. On
      // a match the number counted so far is the row's number.
      if (row.GetNode() == this && row.GetViewIndex().Matches(entry.Get(), true)) {
        row.SetRowNumber(rowNumber);
        return true;
      }
      // The record itself takes one number before its children are searched, in the same order as
      // GetRowAt counts. If the two orders differed, a row's number would no longer lead back to
      // that row.
      ++rowNumber;
      if (XiBrTreeScriptNodeV2Imp::LocateRow(row, *entry, rowNumber))
        return true;
    }
    return false;
  }
  //! The row's label: the node's name and the row's position.
  static std::string Label(const XiBrTreeViewIndexImp& index) {
    const auto* node = dynamic_cast<const RecordsNode*>(index.GetNode());
    // An entry of another kind of node gets a question mark instead of a name, so a stray entry
    // shows up in the compared labels and does not crash the test.
    return (node ? node->name_ : std::string("?")) + std::to_string(index.GetPosition());
  }

private:
  XiBrTreeViewIndex Record(XiBrTreeViewIndexImp& parent, int32_t at) {
    const XiBrTreeViewIndex held(&parent);
    // For the second line of order 1 this gives 1 * 2 + 1 = 3, the entry labelled L3. The entry
    // holds on to its parent, so the reference is turned into a handle first.
    return MakeIndex(held, FirstRow(parent.GetPosition()) + at);
  }
  int32_t count_;
  std::string name_;
};

TEST_F(XiBrTreeV2RowsTest, TheWalkKeepsDisplayOrderWhenARecordNodeHasASiblingAfterIt) {
  Open("");
  // Root: Orders (2 records) { Lines (2 records below each order) }, then Totals (1 record) beside Orders.
  auto* orders = new RecordsNode(&Tree(), &Root(), 2, "O");
  // From here on the handle in the root owns the node. The bare pointer stays usable below because
  // the root keeps its child.
  Root().AddChild(XiBrTreeScriptNodeV2(orders));
  orders->AddChild(XiBrTreeScriptNodeV2(new RecordsNode(&Tree(), orders, 2, "L")));
  Root().AddChild(XiBrTreeScriptNodeV2(new RecordsNode(&Tree(), &Root(), 1, "T")));
  Root().SetLevel(-1);
  // The nodes were added after the tree was opened empty, so it has to be rebuilt before it counts
  // their rows.
  Tree().MarkDirty();
  Tree().RebuildIfDirty();
  const auto rows = [&] {
    std::vector<std::string> labels;
    // The loop ends at the first number without a row, so it relies on RowAt giving an empty
    // handle past the end and needs no count.
    for (int32_t number = 0; const XiBrTreeDisplayNode row = Tree().RowAt(number); ++number)
      labels.push_back(RecordsNode::Label(row->GetViewIndex()));
    return labels;
  };
  const auto walk = [&] {
    std::vector<std::string> labels;
    for (XiBrTreeViewIndex entry = Tree().RowAt(0)->GetViewIndex().Clone(false, true); entry; entry = entry->Next())
      labels.push_back(RecordsNode::Label(*entry));
    return labels;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"O0", "O1", "T0"}));
  EXPECT_EQ(walk(), (std::vector<std::string>{"O0", "L0", "L1", "O1", "L2", "L3", "T0"}))
      << "the sibling after the last record is visited";
  const XiBrTreeDisplayNode second = Held(Tree().RowAt(1));
  second->SetExpanded(true, true);
  // Three rows were there, and the two lines of the second order join them. They appear between O1
  // and T0, so T0 moves from 2 to 4.
  EXPECT_EQ(Tree().GetRowCount(), 5);
  EXPECT_EQ(rows(), (std::vector<std::string>{"O0", "O1", "L2", "L3", "T0"}));
  for (int32_t number = 0; number < Tree().GetRowCount(); ++number) {
    // As in the first fixture, a fresh row object is used so that its number is really searched
    // for. This goes through LocateRow of the class above, including the rows below the expanded
    // order.
    const XiBrTreeDisplayNode row(new XiBrTreeDisplayNodeImp(Tree().RowAt(number)->GetViewIndex()));
    EXPECT_EQ(Tree().RowNumberOf(*row), number) << RecordsNode::Label(row->GetViewIndex());
  }
  const XiBrTreeDisplayNode first = Held(Tree().RowAt(0));
  first->ExpandToDepth(true, 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"O0", "L0", "L1", "O1", "L2", "L3", "T0"}));
}

TEST_F(XiBrTreeV2RowsTest, AConditionBitmapKeepsAPlaceOfWidthZeroWhileNoConditionHolds) {
  Open("Node { Text( \"A\" ) ConditionBitmap { When( Choice == 1 ) } } Node { Text( \"B\" ) }");
  const XiBrTreeDisplayNode a = Held(Tree().RowAt(0));
  const XiBrTreeDisplayNode b = Held(Tree().RowAt(1));
  // The place for the bitmap is made because the node has a condition, not because there is an
  // image to show. The elements therefore keep their order when the condition changes.
  ASSERT_EQ(a->Elements().size(), 3U) << "expand box, the bitmap's place, text";
  EXPECT_EQ(b->Elements().size(), 2U) << "no bitmaps: no place";
  const XiNodeBitmapElementV2Imp* bitmap = a->GetBitmapElement();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_FALSE(bitmap->GetBitmap());
  EXPECT_EQ(bitmap->GetWidth(), 0);
  EXPECT_FALSE(a->GetNode()->GetBitmap(0)) << "no condition holds and there is no plain bitmap";
  XiPoint point;
  point.Init(19, (a->GetHeight() - 4 - a->GetTextElement()->GetHeight()) / 2);
  EXPECT_EQ(a->ElementAt(point).Get(), a->GetTextElement()) << "the empty place still takes its gap";
  SetVariable("Choice", "1");
  // The condition holds now, but it names no image, so the element goes from empty to empty.
  // Refresh answers whether anything visible changed, so no redraw is asked for.
  EXPECT_FALSE(a->Refresh(Changed("Choice"))) << "the condition's bitmap is empty too: nothing changed";
  XiDragEvent drag;
  EXPECT_FALSE(a->GetNode()->QueryDrop(drag, *a)) << "no drop information";
  EXPECT_EQ(drag.answer, 0);
}

TEST_F(XiBrTreeV2RowsTest, MakingAnEntryCurrentGivesTheWindowsRowItsRecord) {
  OpenWindow("Window { TableReference( Shop.Customers ) Tree { Id( 7 ) Node { Text( \"A\" ) } } }", "Paris",
             treev2test::TreeDefinition());
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Ada");
  const XiBrTreeViewIndex entry = Entry(0, Records("Grace"), &Child(Root(), 0));
  // Up to here the window's row still shows Ada, the record it was opened with. Building the entry
  // with Grace changed nothing; only making it current puts its values into the window's row.
  entry->MakeCurrent(true);
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  const XiBrTreeDisplayNode row(new XiBrTreeDisplayNodeImp(*Entry(0, Records("Lin"), &Child(Root(), 0))));
  Tree().SetFocusRow(row);
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Lin") << "a newly focused row makes its records current";
  // The row was made by the test and nothing else holds it, so the single pin comes from the
  // focus.
  EXPECT_EQ(row->GetKeepCount(), 1);
}

TEST_F(XiBrTreeV2RowsTest, TheTextTogglesWhenAskedAndItsClickRunsOverItsOwnRowOnly) {
  Open("Node { Text( Caption ) TextClick { Do( Other = Other + 1 ) } Node { Text( \"In\" ) } }"
       " Node { Text( \"B\" ) }",
       "TextClickToggles( true ) ");
  const XiBrTreeDisplayNode a = Held(Tree().RowAt(0));
  const XiBrTreeDisplayNode b = Held(Tree().RowAt(1));
  XiNodeTextElementV2Imp& text = *a->GetTextElement();
  EXPECT_FALSE(text.MouseDown()) << "the text never asks for a redraw itself";
  EXPECT_TRUE(a->IsExpanded()) << "the option makes a press on the text toggle";
  EXPECT_TRUE(text.IsPressed());
  EXPECT_EQ(Tree().GetCapturedElement().Get(), &text);
  // The press captured the text element, so the release reaches it even over another row. It ends
  // the pressed state, but the click group runs only when the row passed is its own.
  EXPECT_FALSE(text.MouseUp(b.Get(), XiPoint()));
  EXPECT_EQ(Variable("Other").AsLong(), 0) << "released over another row";
  EXPECT_FALSE(text.IsPressed());
  (void)text.MouseDown();
  (void)text.MouseUp(a.Get(), XiPoint());
  EXPECT_EQ(Variable("Other").AsLong(), 1);
  SetVariable("Caption", "Two");
  // No refresh is sent for Caption here. Reloading evaluates the expressions of the node's rows
  // without asking which variable changed.
  Tree().ReloadRowsOfNode(*a->GetNode());
  EXPECT_STREQ(text.GetText().GetText(), "Two") << "the node's rows are read again";
  // Only a lower bound is checked, since the pane is shown in this test and may pin the row in
  // addition to the test's own hold.
  EXPECT_GE(a->GetKeepCount(), 1);
}

} // namespace XiBrTreeV2RowsTest
