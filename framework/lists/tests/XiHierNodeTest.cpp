// Hierarchy nodes: line geometry, the tree operations, walks in display
// order, selection and what the control forgets when nodes leave the tree.
#include "framework/lists/tests/XiHierTestSupport.h"

#include <gtest/gtest.h>

XI_DEFINE_IDENTITY(XiFixedElementImp)
XI_DEFINE_IDENTITY(XiTestTreeImp)

namespace {

using XiHierNodeTest = XiHierTest;

TEST_F(XiHierNodeTest, LinesFollowWithoutGapsAndEachLevelIndentsFourteenPixels) {
  const XiHierNode bare(new XiHierNodeImp(tree_.Get(), false));
  Root()->AddChild(bare);
  const XiHierNode tall = Add(Root(), 24, 30);
  tall->AddElement(XiNodeElement(new XiFixedElementImp(6, 8)));
  const XiHierNode child = Add(tall);
  const XiHierNode grandchild = Add(child);
  tree_->RecomputeLayout();
  EXPECT_EQ(bare->GetLineRect().Height(), 14) << "a line is never lower than 14 pixels";
  EXPECT_EQ(bare->GetLineRect().Width(), 4);
  EXPECT_EQ(tall->GetLineRect().top, 14);
  EXPECT_EQ(tall->GetLineRect().Height(), 24);
  EXPECT_EQ(tall->GetLineRect().Width(), 4 + 30 + 4 + 8 + 4);
  EXPECT_EQ(tall->ElementRect(1).top, 14 + (24 - 6) / 2) << "smaller elements are centred";
  EXPECT_EQ(tall->ElementRect(1).left, 2 + 30 + 4);
  EXPECT_EQ(tall->GetLineRect().left, 0) << "children of the root are not indented";
  EXPECT_EQ(child->GetLineRect().left, 14);
  EXPECT_EQ(grandchild->GetLineRect().left, 28);
  EXPECT_EQ(tree_->GetContentHeight(), 14 + 24 + 20 + 20);
  EXPECT_EQ(tree_->GetContentWidth(), 28 + 4 + 40 + 4);
}

TEST_F(XiHierNodeTest, ChildrenAreAddedOnceAndInsertedOnlyAfterTheirOwnSiblings) {
  const XiHierNode a = Add(Root());
  const XiHierNode b = Add(Root());
  EXPECT_FALSE(Root()->AddChild(a));
  const XiHierNode first(new XiHierNodeImp(tree_.Get(), false));
  EXPECT_TRUE(Root()->InsertChildAfter(XiHierNode(), first));
  const XiHierNode stranger = Add(a);
  const XiHierNode late(new XiHierNodeImp(tree_.Get(), false));
  EXPECT_FALSE(Root()->InsertChildAfter(stranger, late));
  EXPECT_EQ(late->GetParent().Get(), nullptr);
  EXPECT_TRUE(Root()->InsertChildAfter(a, late));
  ASSERT_EQ(Root()->Children().size(), 4u);
  EXPECT_EQ(Root()->Children()[0].Get(), first.Get());
  EXPECT_EQ(Root()->Children()[2].Get(), late.Get());
  EXPECT_EQ(Root()->Children()[3].Get(), b.Get());
  EXPECT_TRUE(Root()->ContainsNode(stranger.Get()));
  EXPECT_FALSE(a->ContainsNode(a.Get()));
}

TEST_F(XiHierNodeTest, WalksAndFindsSkipHiddenBranchesAndStopAtTheEnds) {
  const XiHierNode a = Add(Root());
  const XiHierNode hidden = Add(Root());
  const XiHierNode inHidden = Add(hidden);
  const XiHierNode c = Add(Root());
  const XiHierNode closed = Add(Root());
  (void)Add(closed);
  closed->SetExpanded(false);
  hidden->SetHidden(true);
  tree_->RecomputeLayout();
  EXPECT_EQ(Root()->FindNextNode(a.Get(), false).Get(), c.Get());
  EXPECT_EQ(Root()->FindNextNode(a.Get(), true).Get(), c.Get());
  EXPECT_EQ(Root()->FindPreviousNode(c.Get(), false).Get(), a.Get());
  EXPECT_EQ(Root()->FindPreviousNode(a.Get(), false).Get(), nullptr) << "never the root";
  EXPECT_EQ(Root()->FindNextNode(closed.Get(), false).Get(), nullptr) << "a collapsed branch is not entered";
  EXPECT_EQ(Root()->FindNodeAtY(25, false).Get(), c.Get()) << "the hidden branch takes no space";
  EXPECT_EQ(Root()->FindNodeAtY(60, false).Get(), nullptr) << "below the last line";
  EXPECT_EQ(inHidden->GetLineRect().Height(), 0);
  EXPECT_EQ(Root()->FindNodeAtY(0, false).Get(), a.Get());
}

TEST_F(XiHierNodeTest, RecursiveExpansionOpensCollapsedBranchesAndSiblingWalksStayAmongSiblings) {
  const XiHierNode a = Add(Root());
  const XiHierNode a1 = Add(a);
  (void)Add(a1);
  const XiHierNode hidden = Add(Root());
  const XiHierNode c = Add(Root());
  a1->SetExpanded(false);
  a->SetExpanded(false);
  hidden->SetHidden(true);
  EXPECT_TRUE(Root()->SetExpandedRecursive(true, false));
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_TRUE(a1->IsExpanded()) << "a branch below a collapsed one opens too";
  EXPECT_FALSE(Root()->SetExpandedRecursive(true, true)) << "nothing left to change";
  EXPECT_EQ(Root()->FindNextNode(a.Get(), true).Get(), c.Get()) << "the hidden sibling is skipped";
  EXPECT_EQ(Root()->FindPreviousNode(c.Get(), true).Get(), a.Get());
  EXPECT_EQ(Root()->FindNextNode(c.Get(), true).Get(), nullptr);
  EXPECT_EQ(Root()->FindNextNode(a1.Get(), true).Get(), nullptr) << "an only child has no next sibling";
  EXPECT_EQ(Root()->FindNextNode(a.Get(), false).Get(), a1.Get()) << "display order enters the open branch";
}

TEST_F(XiHierNodeTest, ARecursiveSelectionLeavesADisabledChildAndItsSubtreeUnselected) {
  const XiHierNode top = Add(Root());
  const XiHierNode off = Add(top);
  const XiHierNode below = Add(off);
  const XiHierNode on = Add(top);
  off->SetEnabled(false);
  EXPECT_FALSE(off->Elements()[0]->IsEnabled());
  top->SetSelected(true, true, false);
  EXPECT_TRUE(top->IsSelected());
  EXPECT_TRUE(on->IsSelected());
  EXPECT_FALSE(off->IsSelected());
  EXPECT_FALSE(below->IsSelected());
}

TEST_F(XiHierNodeTest, ARangeRunsBetweenTwoSiblingsAndAClickOnOneNodeMakesItCurrent) {
  const std::vector<XiHierNode> lines = AddLines(5);
  Root()->ClickSelect(lines[3].Get(), lines[1].Get(), true);
  tree_->SelectionChanged();
  ASSERT_EQ(tree_->GetSelectedNodes().size(), 3u);
  EXPECT_EQ(tree_->GetSelectedNodes()[0].Get(), lines[1].Get());
  EXPECT_EQ(tree_->GetSelectedNodes()[2].Get(), lines[3].Get());
  EXPECT_EQ(tree_->GetCurrentNode().Get(), lines[3].Get());
  Root()->ClickSelect(lines[0].Get(), lines[0].Get(), true);
  tree_->SelectionChanged();
  ASSERT_EQ(tree_->GetSelectedNodes().size(), 1u);
  EXPECT_EQ(tree_->GetSelectedNodes()[0].Get(), lines[0].Get());
}

TEST_F(XiHierNodeTest, CollapsingABranchThatHoldsTheCurrentNodeMakesTheBranchCurrent) {
  const XiHierNode branch = Add(Root());
  const XiHierNode leaf = Add(branch);
  tree_->SelectNode(leaf, true);
  branch->SetExpanded(false);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), branch.Get());
  const XiRect kept = leaf->GetLineRect();
  tree_->RecomputeLayout();
  EXPECT_TRUE(leaf->GetLineRect().Equals(kept)) << "a collapsed child keeps its rectangle";
  EXPECT_FALSE(leaf->IsShown());
}

TEST_F(XiHierNodeTest, HidingTheCurrentNodesAncestorClearsTheCurrentNode) {
  const XiHierNode branch = Add(Root());
  const XiHierNode leaf = Add(branch);
  tree_->SelectNode(leaf, true);
  branch->SetHidden(true);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nullptr);
  EXPECT_TRUE(tree_->IsLayoutDirty());
}

struct Removal {
  const char* name;
  bool all; //!< RemoveAllChildren, else RemoveChild of the branch
};

class XiHierRemovalTest : public XiHierTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(XiHierRemovalTest, NoNodeThatLeftTheTreeStaysAnchorPressedOrSelected) {
  const XiHierNode branch = Add(Root());
  const XiHierNode leaf = Add(branch);
  const XiHierNode stays = Add(Root());
  tree_->SelectNode(leaf, true);
  tree_->SetAnchorNode(leaf);
  tree_->SetPressedNode(branch);
  tree_->LastMouseDown().node = leaf;
  tree_->SelectionChanged();
  if (GetParam().all) {
    Root()->RemoveAllChildren();
    EXPECT_EQ(tree_->GetCurrentNode().Get(), leaf.Get()) << "emptying a branch leaves the current node alone";
  } else {
    EXPECT_TRUE(Root()->RemoveChild(branch));
    EXPECT_EQ(tree_->GetCurrentNode().Get(), nullptr);
  }
  EXPECT_EQ(tree_->GetAnchorNode().Get(), nullptr);
  EXPECT_EQ(tree_->GetPressedNode().Get(), nullptr);
  EXPECT_EQ(tree_->LastMouseDown().node.Get(), nullptr);
  EXPECT_TRUE(tree_->GetSelectedNodes().empty());
  EXPECT_EQ(branch->GetParent().Get(), nullptr);
  EXPECT_FALSE(Root()->RemoveChild(leaf)) << "not a child of the root";
  (void)stays;
}

TEST_P(XiHierRemovalTest, TheParentOfTheRemovedNodesStaysCurrent) {
  const XiHierNode branch = Add(Root());
  const XiHierNode leaf = Add(branch);
  tree_->SelectNode(branch, true);
  tree_->SetAnchorNode(branch);
  tree_->SelectionChanged();
  if (GetParam().all)
    branch->RemoveAllChildren();
  else
    EXPECT_TRUE(branch->RemoveChild(leaf));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), branch.Get());
  EXPECT_EQ(tree_->GetAnchorNode().Get(), branch.Get());
  ASSERT_EQ(tree_->GetSelectedNodes().size(), 1u);
  EXPECT_EQ(tree_->GetSelectedNodes()[0].Get(), branch.Get());
}

constexpr Removal kRemovals[] = {{"RemoveChild", false}, {"RemoveAllChildren", true}};
INSTANTIATE_TEST_SUITE_P(Removals, XiHierRemovalTest, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiHierNodeTest, OpeningABranchAboveTheFirstVisibleLineKeepsThatLineAtTheTop) {
  Create();
  const XiHierNode branch = Add(Root());
  for (int32_t i = 0; i < 5; ++i)
    (void)Add(branch);
  branch->SetExpanded(false);
  const std::vector<XiHierNode> lines = AddLines(30);
  tree_->RecomputeLayout();
  tree_->ScrollVertically(XiHierControlImp::kSet, lines[4]->GetLineRect().top);
  ASSERT_EQ(tree_->GetFirstVisibleNode().Get(), lines[4].Get());
  branch->SetExpanded(true);
  tree_->RecomputeLayout();
  EXPECT_EQ(tree_->GetScrollPos(), lines[4]->GetLineRect().top);
  EXPECT_EQ(tree_->GetFirstVisibleNode().Get(), lines[4].Get());
}

TEST_F(XiHierNodeTest, ElementsAreMeasuredAgainOnlyWhenTheFontChanges) {
  Create();
  const std::vector<XiHierNode> lines = AddLines(40);
  tree_->RecomputeLayout();
  for (int32_t i = 0; i < 10; ++i)
    tree_->ScrollVertically(XiHierControlImp::kLineDown, 0);
  auto& element = static_cast<XiFixedElementImp&>(*lines[0]->Elements()[0]);
  EXPECT_EQ(element.measures, 1);
  tree_->SetFont(tree_->GetTreeFont());
  tree_->RecomputeLayout();
  EXPECT_EQ(element.measures, 2);
}

} // namespace
