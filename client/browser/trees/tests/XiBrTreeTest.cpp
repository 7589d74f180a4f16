// The run-time tree's nodes: the expand box that starts a node's line follows
// the node's children through every way they change, and building the line
// again leaves one line, not two; the keys the tree leaves alone.
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "host/contract/XinContract.h"

#include <gtest/gtest.h>

namespace XiBrTreeTest {

// Builds nodes directly, without a resource. Each test gets a new fixture object and so an empty
// tree of its own.
class XiBrTreeTest : public ::testing::Test {
protected:
  // The node is given the tree by plain pointer and has no parent until AddChild. Handles held in
  // a test body go before the fixture's tree does.
  XiHierNode Node() { return XiHierNode(new XiBrTreeAbstractNodeImp(tree.Get(), false)); }
  static XiBrTreeAbstractNodeImp& Of(const XiHierNode& node) { return static_cast<XiBrTreeAbstractNodeImp&>(*node); }
  static bool Flag(const XiHierNode& node) { return Of(node).LineControl()->HasChildren(); }

  XiBrTree tree{new XiBrTreeImp()};
};

TEST_F(XiBrTreeTest, TheLineControlsFlagFollowsTheChildren) {
  const XiHierNode parent = Node();
  ASSERT_TRUE(tree->GetRoot()->AddChild(parent));
  EXPECT_FALSE(Flag(parent));
  const XiHierNode first = Node();
  const XiHierNode second = Node();
  ASSERT_TRUE(parent->AddChild(first));
  EXPECT_TRUE(Flag(parent));
  ASSERT_TRUE(parent->InsertChildAfter(first, second));
  ASSERT_TRUE(parent->RemoveChild(first));
  EXPECT_TRUE(Flag(parent)) << "one child is left";
  ASSERT_TRUE(parent->RemoveChild(second));
  EXPECT_FALSE(Flag(parent));
  // An empty handle as the place to insert after is accepted, even when the parent has no
  // children.
  ASSERT_TRUE(parent->InsertChildAfter(XiHierNode(), first));
  EXPECT_TRUE(Flag(parent));
  parent->RemoveAllChildren();
  EXPECT_FALSE(Flag(parent));
  EXPECT_FALSE(parent->RemoveChild(first)) << "a node that is no child is not removed";
}

TEST_F(XiBrTreeTest, BuildingTheLineAgainKeepsOneLineStartingWithTheLineControl) {
  const XiHierNode node = Node();
  ASSERT_TRUE(tree->GetRoot()->AddChild(node));
  // An extra element makes the line two long, so the rebuild has something to drop: it must go
  // from 2 to 1, not grow to 3.
  node->AddElement(XiNodeElement(new XiNodeBitmapElementImp(XiBitmap())));
  ASSERT_EQ(node->Elements().size(), 2U);
  Of(node).BuildElements();
  ASSERT_EQ(node->Elements().size(), 1U);
  EXPECT_EQ(node->Elements()[0].Get(), Of(node).LineControl().Get());
  Of(node).BuildElements();
  EXPECT_EQ(node->Elements().size(), 1U);
}

TEST_F(XiBrTreeTest, TabKeysAndKeysWithoutACurrentNodeAreLeftAlone) {
  std::unique_ptr<CROVEDOApp> host = browsertest::StartHost(); // the tree measures with the host's fonts
  ASSERT_TRUE(host);
  const XiHierNode first = Node();
  const XiHierNode second = Node();
  ASSERT_TRUE(tree->GetRoot()->AddChild(first));
  ASSERT_TRUE(tree->GetRoot()->AddChild(second));
  // The anchor serves as a marker. The hierarchy control clears it when it looks at a key, so an
  // anchor that is still set proves that the key was kept from it. OnChar answers true for a key
  // that was not used.
  tree->SetAnchorNode(first);
  XiCharEvent down;
  down.code = XinKeyDown;
  EXPECT_TRUE(tree->OnChar(XiControl(tree.Get()), down));
  EXPECT_EQ(tree->GetAnchorNode().Get(), first.Get()) << "no current node: the key is not looked at";
  tree->SelectNode(first, true);
  for (int32_t code : {int32_t(XinKeyTab), int32_t(XinKeyBackTab)}) {
    XiCharEvent tab;
    tab.code = code;
    EXPECT_TRUE(tree->OnChar(XiControl(tree.Get()), tab));
    EXPECT_EQ(tree->GetCurrentNode().Get(), first.Get());
    EXPECT_EQ(tree->GetAnchorNode().Get(), first.Get()) << "code " << code;
  }
  // The same Down key that was ignored above now moves from first to second, so the current node
  // made the difference.
  EXPECT_FALSE(tree->OnChar(XiControl(tree.Get()), down)) << "used by the hierarchy control";
  EXPECT_EQ(tree->GetCurrentNode().Get(), second.Get());
  browsertest::StopHost(host);
}

TEST_F(XiBrTreeTest, CtrlIAsItsControlCharacterReachesTheHierarchyControl) {
  std::unique_ptr<CROVEDOApp> host = browsertest::StartHost(); // the tree measures with the host's fonts
  ASSERT_TRUE(host);
  const XiHierNode first = Node();
  ASSERT_TRUE(tree->GetRoot()->AddChild(first));
  tree->SelectNode(first, true);
  tree->SetAnchorNode(first);
  XiCharEvent controlI;
  controlI.code = XinKeyTab; // Ctrl+I types the Tab character
  // This flag alone sets the event apart from a plain Tab, which has the same code and is held
  // back. Both answer true, so only the cleared anchor shows that this one was passed on.
  controlI.control = 1;
  EXPECT_TRUE(tree->OnChar(XiControl(tree.Get()), controlI)) << "the insert key on a selected node is not used";
  EXPECT_FALSE(tree->GetAnchorNode()) << "the hierarchy control looked at the key";
  browsertest::StopHost(host);
}

} // namespace XiBrTreeTest
