// The hierarchy control's mouse and keys: presses and releases select nodes
// (plain, with Ctrl, with Shift, deferred to the release), a release that
// comes during the press is replayed after it, the focus element guards the
// focus, and a table of keys moves the current line and the selection.
#include "framework/lists/tests/XiHierTestSupport.h"

#include "host/native/XinFocus.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

//! A tree whose hooks the tests steer.
class XiInputTreeImp : public XiTestTreeImp {
  XI_CHAINED_IDENTITY(XiInputTreeImp, XiTestTreeImp)
public:
  bool CanSelectTogether(XiHierNodeImp*, XiHierNodeImp*) override { return together; }
  void RightClicked(const XiPoint&) override { ++rightClicks; }
  XiHandle<XiImp> CreateNodeForInsert(const XiHierNode& node, const XiPoint& point, bool fromMouse) override {
    insertAsked = node;
    insertPoint = point;
    insertFromMouse = fromMouse;
    return insertAnswer;
  }
  bool together = true;
  XiHandle<XiImp> insertAnswer;
  XiHierNode insertAsked;
  XiPoint insertPoint;
  bool insertFromMouse = false;
  int32_t rightClicks = 0;
};

//! A node that runs something while it handles a press or a key (as an action that pumps events would).
class XiHookNodeImp : public XiHierNodeImp {
  XI_CHAINED_IDENTITY(XiHookNodeImp, XiHierNodeImp)
public:
  using XiHierNodeImp::XiHierNodeImp;
  bool MouseDown(XiHierControlImp& control, XiMouseEvent& event) override {
    if (onPress)
      onPress();
    return XiHierNodeImp::MouseDown(control, event);
  }
  bool KeyDown(XiHierControlImp&, XiCharEvent&) override { return keyAnswer; }
  std::function<void()> onPress;
  bool keyAnswer = true;
};

//! An element that takes the focus and may refuse to give it up.
class XiFocusElementImp : public XiFixedElementImp {
  XI_CHAINED_IDENTITY(XiFocusElementImp, XiFixedElementImp)
public:
  XiFocusElementImp() : XiFixedElementImp(16, 40) {}
  bool TakeFocus(XiHierNodeImp*) override {
    ++takes;
    return true;
  }
  bool GiveUpFocus(XiHierNodeImp*) override {
    ++gives;
    return letGo;
  }
  bool letGo = true;
  int32_t takes = 0, gives = 0;
};

} // namespace

XI_DEFINE_IDENTITY(XiInputTreeImp)
XI_DEFINE_IDENTITY(XiHookNodeImp)
XI_DEFINE_IDENTITY(XiFocusElementImp)

namespace {

class XiHierInputTest : public XiHierTest {
protected:
  XiHierInputTest() { tree_ = XiHandle<XiTestTreeImp>(input_.Get()); }
  //! Six lines, the second with two collapsed children.
  void Build() {
    Create();
    for (int32_t i = 0; i < 6; ++i) {
      XiHierNode node(new XiHookNodeImp(tree_.Get(), false));
      node->AddElement(XiNodeElement(new XiFixedElementImp(16, 40)));
      Root()->AddChild(node);
      nodes_.push_back(node);
    }
    nodes_.push_back(Add(nodes_[1]));
    nodes_.push_back(Add(nodes_[1]));
    nodes_[1]->SetExpanded(false);
    tree_->RecomputeLayout();
  }
  XiMouseEvent On(int32_t index, int16_t button = 0) {
    const XiRect pane = tree_->GetPaneRect();
    const XiRect& line = nodes_[size_t(index)]->GetLineRect();
    return Mouse(pane.top + line.top - tree_->GetScrollPos() + 5, pane.left + line.left + 10, button);
  }
  void Click(int32_t index, bool shift = false, bool control = false) {
    XiMouseEvent event = On(index);
    event.shift = shift ? 1 : 0;
    event.control = control ? 1 : 0;
    ASSERT_TRUE(tree_->OnMouseDown(event));
    ASSERT_TRUE(tree_->OnMouseUp(event));
  }
  int32_t IndexOf(const XiHierNode& node) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].Get() == node.Get())
        return int32_t(i);
    return -1;
  }
  uint32_t SelectedMask() const {
    uint32_t mask = 0;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i]->IsSelected())
        mask |= 1u << i;
    return mask;
  }
  XiHookNodeImp* Hook(int32_t index) { return static_cast<XiHookNodeImp*>(nodes_[size_t(index)].Get()); }
  bool Key(int32_t code, bool shift = false, bool control = false) {
    XiCharEvent event;
    event.code = code;
    event.shift = shift ? 1 : 0;
    event.control = control ? 1 : 0;
    return tree_->OnChar(XiControl(tree_.Get()), event);
  }

  XiHandle<XiInputTreeImp> input_{new XiInputTreeImp()};
  std::vector<XiHierNode> nodes_;
};

TEST_F(XiHierInputTest, APlainPressSelectsTheNodeAloneAtThePressAndAtTheRelease) {
  Build();
  tree_->SelectNode(nodes_[0], true);
  XiMouseEvent event = On(2);
  ASSERT_TRUE(tree_->OnMouseDown(event));
  EXPECT_EQ(SelectedMask(), 1u << 2) << "at the press";
  EXPECT_EQ(tree_->GetPressedNode().Get(), nodes_[2].Get());
  EXPECT_TRUE(tree_->OnMouseUp(event));
  EXPECT_EQ(SelectedMask(), 1u << 2);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
  EXPECT_EQ(tree_->GetSelectedNodes().size(), 1u);
  EXPECT_FALSE(tree_->GetPressedNode());
  EXPECT_FALSE(tree_->OnMouseUp(event)) << "a second release has no press";
}

TEST_F(XiHierInputTest, ARealClickTrapsTheMouseUntilTheReleaseAndRealKeysMoveTheCursor) {
  Build();
  QWidget* input = XinInputWidget(window_->GetNativeWindow());
  ASSERT_NE(input, nullptr);
  const XiMouseEvent at = On(2);
  const QPoint point(at.point.h, at.point.v);
  QTest::mousePress(input, Qt::LeftButton, {}, point);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(tree_->GetPressedNode().Get(), nodes_[2].Get());
  EXPECT_NE(QWidget::mouseGrabber(), nullptr) << "trapped until the release";
  QTest::mouseRelease(input, Qt::LeftButton, {}, point);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
  EXPECT_EQ(SelectedMask(), 1u << 2);
  QTest::keyClick(input, Qt::Key_Down);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[3].Get());
  QTest::keyClick(input, Qt::Key_Up, Qt::ShiftModifier);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
  EXPECT_EQ(tree_->GetAnchorNode().Get(), nodes_[3].Get());
}

TEST_F(XiHierInputTest, APressOnASelectedNodeKeepsTheSelectionUntilTheRelease) {
  Build();
  Click(0);
  Click(2, false, true);
  ASSERT_EQ(SelectedMask(), (1u << 0) | (1u << 2));
  XiMouseEvent event = On(2);
  ASSERT_TRUE(tree_->OnMouseDown(event));
  EXPECT_EQ(SelectedMask(), (1u << 0) | (1u << 2));
  ASSERT_TRUE(tree_->OnMouseUp(event));
  EXPECT_EQ(SelectedMask(), 1u << 2);
}

TEST_F(XiHierInputTest, ACtrlPressTogglesAtTheReleaseAndBecomesTheAnchor) {
  Build();
  Click(0);
  XiMouseEvent event = On(3);
  event.control = 1;
  ASSERT_TRUE(tree_->OnMouseDown(event));
  EXPECT_EQ(SelectedMask(), 1u << 0) << "nothing changes at the press";
  ASSERT_TRUE(tree_->OnMouseUp(event));
  EXPECT_EQ(SelectedMask(), (1u << 0) | (1u << 3));
  EXPECT_EQ(tree_->GetAnchorNode().Get(), nodes_[3].Get());
  Click(3, false, true);
  EXPECT_EQ(SelectedMask(), 1u << 0) << "a second Ctrl click deselects";
}

TEST_F(XiHierInputTest, AShiftPressExtendsOverSiblingsAndTheReleaseKeepsIt) {
  Build();
  Click(1);
  Click(4, true);
  EXPECT_EQ(SelectedMask(), 0xDEu) << "a range takes whole branches, collapsed ones included";
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[4].Get());
  EXPECT_EQ(tree_->GetSelectedNodes().size(), 6u);
  Click(0, true);
  EXPECT_EQ(SelectedMask(), 0xC3u) << "the anchor stays at the first click";
}

TEST_F(XiHierInputTest, AShiftPressOnAChildWalksTheSiblingsAndStopsAtTheLast) {
  Build();
  nodes_[1]->SetExpanded(true);
  tree_->RecomputeLayout();
  Click(6);
  Click(3, true);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[7].Get());
  EXPECT_EQ(SelectedMask(), (1u << 6) | (1u << 7));
}

TEST_F(XiHierInputTest, RefusingToSelectTogetherMakesAShiftPressAPlainOne) {
  Build();
  Click(1);
  input_->together = false;
  Click(4, true);
  EXPECT_EQ(SelectedMask(), 1u << 4);
}

TEST_F(XiHierInputTest, WithExplicitSelectionACtrlPressSelectsTheCurrentNodeFirstUnlessRefused) {
  Build();
  tree_->SetExplicitSelection(true);
  Click(0);
  ASSERT_EQ(SelectedMask(), 0u);
  XiMouseEvent event = On(2);
  event.control = 1;
  ASSERT_TRUE(tree_->OnMouseDown(event));
  EXPECT_EQ(SelectedMask(), 1u << 0) << "the current node joins at the press";
  ASSERT_TRUE(tree_->OnMouseUp(event));
  EXPECT_EQ(SelectedMask(), (1u << 0) | (1u << 2));
  tree_->ClearSelection();
  tree_->SelectionChanged();
  input_->together = false;
  Click(4, false, true);
  EXPECT_EQ(SelectedMask(), 0u) << "refused: a plain press, which selects nothing while nothing is selected";
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[4].Get());
}

TEST_F(XiHierInputTest, WithoutRangesEveryPressSelectsTheNodeAlone) {
  Build();
  tree_->SetNoRangeSelection(true);
  Click(1);
  Click(3, true);
  EXPECT_EQ(SelectedMask(), 1u << 3);
}

TEST_F(XiHierInputTest, WithExplicitSelectionAndNothingSelectedAPressOnlyMovesTheCurrentNode) {
  Build();
  tree_->SetExplicitSelection(true);
  Click(2);
  EXPECT_EQ(SelectedMask(), 0u);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
}

TEST_F(XiHierInputTest, AReleaseDuringThePressIsReplayedRightAfterItAndTheLastWins) {
  Build();
  XiMouseEvent first = On(2);
  XiMouseEvent last = On(2, 1);
  bool answered = true;
  Hook(2)->onPress = [&] {
    answered = tree_->OnMouseUp(first);
    (void)tree_->OnMouseUp(last);
  };
  XiMouseEvent press = On(2);
  ASSERT_TRUE(tree_->OnMouseDown(press));
  EXPECT_FALSE(answered) << "held while the press runs";
  EXPECT_FALSE(tree_->GetPressedNode()) << "replayed once the press returned";
  EXPECT_EQ(tree_->LastMouseUp().button, 1);
  EXPECT_EQ(input_->rightClicks, 1) << "only the last release ran";
  EXPECT_EQ(SelectedMask(), 1u << 2);
}

TEST_F(XiHierInputTest, PressesOnTheBarStripsOrOutsideAreNotHandled) {
  Build();
  (void)Add(Root(), 20, 600);
  tree_->RecomputeLayout();
  ASSERT_GT(tree_->GetHorizontalScrollBarHeight(), 0);
  const XiRect r = tree_->GetRect();
  XiMouseEvent strip = Mouse(r.bottom - 2, r.left + 20);
  EXPECT_FALSE(tree_->OnMouseDown(strip));
  XiMouseEvent column = Mouse(r.top + 20, r.right - 3);
  EXPECT_FALSE(tree_->OnMouseDouble(column));
  XiMouseEvent outside = Mouse(r.bottom + 5, r.left + 20);
  EXPECT_FALSE(tree_->OnMouseDown(outside));
  EXPECT_FALSE(tree_->OnMouseDouble(outside));
  EXPECT_FALSE(tree_->GetCurrentNode());
}

TEST_F(XiHierInputTest, APressInTheLowerPaneLeavesTheUpperPaneCurrent) {
  Build();
  tree_->SetSplitAllowed(true);
  tree_->Draw(tree_->GetRect());
  const XiRect splitter = tree_->GetSplitterRect();
  XiMouseEvent grab = Mouse((splitter.top + splitter.bottom) / 2, (splitter.left + splitter.right) / 2);
  ASSERT_TRUE(tree_->OnMouseDown(grab));
  ASSERT_TRUE(tree_->IsSplitterDragging());
  XiMouseEvent drop = Mouse(tree_->GetRect().top + 80, grab.point.h);
  EXPECT_TRUE(tree_->OnMouseMove(drop));
  ASSERT_TRUE(tree_->OnMouseUp(drop));
  ASSERT_NE(tree_->GetSplitPosition(), 0);
  XiMouseEvent lower = Mouse(tree_->GetRect().top + tree_->GetSplitPosition() + 12, grab.point.h - 60);
  ASSERT_TRUE(tree_->OnMouseDown(lower));
  EXPECT_EQ(tree_->GetCurrentPane(), XiHierControlImp::kMainPane);
  ASSERT_TRUE(tree_->OnMouseUp(lower));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[0].Get()) << "the lower pane starts at the first line";
}

TEST_F(XiHierInputTest, AFocusElementThatHoldsOnKeepsTheFocusInTheControl) {
  Build();
  const XiHandle<XiFocusElementImp> element(new XiFocusElementImp());
  nodes_[0]->AddElement(XiNodeElement(element.Get()));
  ASSERT_TRUE(tree_->SetFocusElement(nodes_[0], XiNodeElement(element.Get())));
  element->letGo = false;
  XiFocusLeaveEvent leave{XiControl(tree_.Get()), nullptr};
  EXPECT_FALSE(tree_->OnFocusLeave(leave));
  EXPECT_EQ(tree_->GetFocusElement().Get(), element.Get());
  EXPECT_FALSE(tree_->IsFocusChanging());
  element->letGo = true;
  tree_->FocusStateChanged(false);
  EXPECT_EQ(element->takes, 2) << "given up and taken back";
  EXPECT_TRUE(tree_->OnFocusLeave(leave));
  EXPECT_FALSE(tree_->GetFocusElement());
}

TEST_F(XiHierInputTest, ANodeThatUsesTheKeyStopsTheNavigation) {
  Build();
  tree_->SelectNode(nodes_[2], true);
  tree_->SelectionChanged();
  nodes_[2]->SetSelected(false, false, false);
  Hook(2)->keyAnswer = false;
  EXPECT_FALSE(Key(XinKeyDown));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
  EXPECT_TRUE(tree_->GetSelectedNodes().size() == 1) << "SelectionChanged did not run";
}

TEST_F(XiHierInputTest, UpAndDownSkipDisabledNodesAndStopWhenOnlyDisabledOnesRemain) {
  Build();
  nodes_[3]->SetEnabled(false);
  nodes_[5]->SetEnabled(false);
  tree_->SelectNode(nodes_[2], true);
  EXPECT_FALSE(Key(XinKeyDown));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[4].Get());
  EXPECT_FALSE(Key(XinKeyDown));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[4].Get());
  EXPECT_FALSE(Key(XinKeyUp));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
}

TEST_F(XiHierInputTest, AKeyWithoutShiftClearsTheAnchorSoTheNextRangeStartsAnew) {
  Build();
  tree_->SelectNode(nodes_[0], true);
  EXPECT_FALSE(Key(XinKeyDown, true));
  EXPECT_EQ(tree_->GetAnchorNode().Get(), nodes_[0].Get());
  EXPECT_TRUE(Key('x'));
  EXPECT_FALSE(tree_->GetAnchorNode());
  EXPECT_FALSE(Key(XinKeyDown, true));
  EXPECT_EQ(tree_->GetAnchorNode().Get(), nodes_[1].Get());
  EXPECT_EQ(SelectedMask(), 0xC6u) << "the second line's branch comes whole";
}

struct KeyCase {
  const char* name;
  int32_t key;
  bool shift, control;
  int32_t start;       //!< selected alone and current
  bool expand;         //!< the second line's children shown
  bool unused;         //!< the answer: true = the key was not used
  int32_t current, anchor;
  uint32_t selected;
};

const KeyCase kKeys[] = {
    {"Down", XinKeyDown, false, false, 0, false, false, 1, -1, 1u << 1},
    {"Up", XinKeyUp, false, false, 2, false, false, 1, -1, 1u << 1},
    {"DownAtTheEnd", XinKeyDown, false, false, 5, false, false, 5, -1, 1u << 5},
    {"UpAtTheTop", XinKeyUp, false, false, 0, false, false, 0, -1, 1u << 0},
    {"DownIntoChildren", XinKeyDown, false, false, 1, true, false, 6, -1, 1u << 6},
    {"CtrlDownMovesOnlyTheCursor", XinKeyDown, false, true, 1, false, false, 2, -1, 1u << 1},
    {"ShiftDownTakesTheWholeBranch", XinKeyDown, true, false, 1, false, false, 2, 1, 0xC6u},
    {"ShiftUp", XinKeyUp, true, false, 3, false, false, 2, 3, (1u << 2) | (1u << 3)},
    {"ShiftDownOnTheLastChild", XinKeyDown, true, false, 7, true, false, 7, -1, 1u << 7},
    {"ShiftUpOnTheFirstChild", XinKeyUp, true, false, 6, true, false, 6, -1, 1u << 6},
    {"Home", XinKeyHome, false, false, 4, false, false, 0, -1, 1u << 0},
    {"End", XinKeyEnd, false, false, 0, false, false, 5, -1, 1u << 5},
    {"ShiftHome", XinKeyHome, true, false, 3, false, false, 0, 3, 0xCFu},
    {"ShiftEnd", XinKeyEnd, true, false, 3, false, false, 5, 3, 0x38u},
    {"ShiftHomeAmongChildren", XinKeyHome, true, false, 7, true, false, 6, 7, (1u << 6) | (1u << 7)},
    {"RightExpandsAndEnters", XinKeyRight, false, false, 1, false, false, 6, -1, 1u << 6},
    {"CtrlRight", XinKeyWordRight, false, false, 1, false, false, 6, -1, 1u << 6},
    {"RightWithoutChildren", XinKeyRight, false, false, 0, false, false, 0, -1, 1u << 0},
    {"ShiftRightDoesNothing", XinKeyRight, true, false, 1, false, false, 1, -1, 1u << 1},
    {"LeftToTheParent", XinKeyLeft, false, false, 7, true, false, 1, -1, 1u << 1},
    {"MinusToTheParent", '-', false, false, 6, true, false, 1, -1, 1u << 1},
    {"LeftOnTopLevel", XinKeyLeft, false, false, 2, false, false, 2, -1, 1u << 2},
    {"EnterWithoutExpandBox", XinKeyEnter, false, false, 1, false, false, 1, -1, 1u << 1},
    {"Space", ' ', false, false, 1, false, false, 1, -1, 1u << 1},
    {"PageDownAtTheEnd", XinKeyPageDown, false, false, 5, false, false, 5, -1, 1u << 5},
    {"PageUpAtTheTop", XinKeyPageUp, false, false, 2, false, false, 2, -1, 1u << 2},
    {"ALetterIsNotUsed", 'x', false, false, 2, false, true, 2, -1, 1u << 2},
    {"iWithoutCtrl", 'i', false, false, 2, false, true, 2, -1, 1u << 2},
    {"CtrlIOnASelectedNode", 'I', false, true, 2, false, true, 2, -1, 1u << 2},
    {"InsertOnASelectedNode", XinKeyInsert, false, false, 2, false, true, 2, -1, 1u << 2},
    {"UnknownCode", 999, false, false, 2, false, true, 2, -1, 1u << 2},
    {"Tab", XinKeyTab, false, false, 2, false, true, 2, -1, 1u << 2},
    {"CtrlWithTheTabCodeOnASelectedNode", XinKeyTab, false, true, 2, false, true, 2, -1, 1u << 2},
};

class XiHierKeyTest : public XiHierInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XiHierKeyTest, TheKeyMovesTheCurrentNodeAndTheSelection) {
  const KeyCase& c = GetParam();
  Build();
  if (c.expand) {
    nodes_[1]->SetExpanded(true);
    tree_->RecomputeLayout();
  }
  tree_->SelectNode(nodes_[size_t(c.start)], true);
  tree_->SelectionChanged();
  EXPECT_EQ(Key(c.key, c.shift, c.control), c.unused);
  EXPECT_EQ(IndexOf(tree_->GetCurrentNode()), c.current);
  EXPECT_EQ(IndexOf(tree_->GetAnchorNode()), c.anchor);
  EXPECT_EQ(SelectedMask(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(Keys, XiHierKeyTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(XiHierInputTest, PageDownKeepsTheCursorAtTheSamePlaceInTheView) {
  Create();
  for (int32_t i = 0; i < 30; ++i)
    nodes_.push_back(Add(Root()));
  tree_->RecomputeLayout();
  tree_->SelectNode(nodes_[2], true);
  const int32_t before = nodes_[2]->GetLineRect().top - tree_->GetScrollPos();
  EXPECT_FALSE(Key(XinKeyPageDown));
  const XiHierNode now = tree_->GetCurrentNode();
  ASSERT_TRUE(now);
  EXPECT_NE(now.Get(), nodes_[2].Get());
  EXPECT_EQ(now->GetLineRect().top - tree_->GetScrollPos(), before);
  EXPECT_FALSE(Key(XinKeyPageUp));
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
}

TEST_F(XiHierInputTest, InsertOnAnUnselectedCurrentNodeAsksTheHookAndCtrlIDoesTheSame) {
  Build();
  tree_->SetExplicitSelection(true);
  Click(2);
  ASSERT_EQ(SelectedMask(), 0u);
  EXPECT_TRUE(Key(XinKeyInsert)) << "the hook answers nothing: the key goes back";
  EXPECT_EQ(input_->insertAsked.Get(), nodes_[2].Get());
  EXPECT_FALSE(input_->insertFromMouse);
  const XiRect& line = nodes_[2]->GetLineRect();
  EXPECT_EQ(input_->insertPoint.h, line.left + 50);
  EXPECT_EQ(input_->insertPoint.v, (line.top + line.bottom) / 2);
  input_->insertAnswer = XiHandle<XiImp>(new XiHierNodeImp(nullptr, false));
  input_->insertAsked = XiHierNode();
  EXPECT_FALSE(Key('i', false, true));
  EXPECT_EQ(input_->insertAsked.Get(), nodes_[2].Get());
  EXPECT_EQ(tree_->GetCurrentNode().Get(), nodes_[2].Get());
}

TEST_F(XiHierInputTest, CtrlIAsItsControlCharacterAsksTheInsertHookAndTabDoesNot) {
  Build();
  tree_->SetExplicitSelection(true);
  Click(2);
  ASSERT_EQ(SelectedMask(), 0u);
  input_->insertAnswer = XiHandle<XiImp>(new XiHierNodeImp(nullptr, false));
  EXPECT_TRUE(Key(XinKeyTab)) << "a Tab goes back to the focus navigation";
  EXPECT_FALSE(input_->insertAsked);
  EXPECT_FALSE(Key(XinKeyTab, false, true)) << "Ctrl+I types the Tab character with Ctrl";
  EXPECT_EQ(input_->insertAsked.Get(), nodes_[2].Get());
  EXPECT_FALSE(input_->insertFromMouse);
  const XiRect& line = nodes_[2]->GetLineRect();
  EXPECT_EQ(input_->insertPoint.h, line.left + 50);
  EXPECT_EQ(input_->insertPoint.v, (line.top + line.bottom) / 2);
}

TEST_F(XiHierInputTest, ARightPressAsksTheHookAndTheReleaseReportsTheRightClick) {
  Build();
  XiMouseEvent event = On(3, 1);
  ASSERT_TRUE(tree_->OnMouseDown(event));
  EXPECT_EQ(input_->insertAsked.Get(), nodes_[3].Get());
  EXPECT_TRUE(input_->insertFromMouse);
  ASSERT_TRUE(tree_->OnMouseUp(event));
  EXPECT_EQ(input_->rightClicks, 1);
  EXPECT_EQ(SelectedMask(), 1u << 3);
  XiMouseEvent below = Mouse(tree_->GetPaneRect().top + 150, tree_->GetPaneRect().left + 10, 1);
  ASSERT_TRUE(tree_->OnMouseDown(below));
  EXPECT_EQ(input_->insertAsked.Get(), nodes_[0].Get()) << "under no line the first shown line is the parent";
}

TEST_F(XiHierInputTest, TheSelectedNodesComeInDisplayOrderWithHiddenOnesButWithoutRemovedOnes) {
  Build();
  for (int32_t i : {5, 7, 0, 3})
    nodes_[size_t(i)]->SetSelected(true, false, false);
  tree_->SelectionChanged();
  std::vector<int32_t> order;
  for (const XiHierNode& node : tree_->GetSelectedNodes())
    order.push_back(IndexOf(node));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 7, 3, 5})) << "collapsed children included";
  nodes_[1]->SetHidden(true);
  nodes_[5]->SetHidden(true);
  const XiHierNode gone = nodes_[3];
  ASSERT_TRUE(Root()->RemoveChild(gone));
  tree_->SelectionChanged();
  order.clear();
  for (const XiHierNode& node : tree_->GetSelectedNodes())
    order.push_back(IndexOf(node));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 7, 5})) << "a hidden node and one below a hidden parent stay selected";
  nodes_[5]->SetHidden(false);
  ASSERT_TRUE(Root()->AddChild(gone));
  nodes_[1]->SetHidden(false);
  tree_->SelectionChanged();
  EXPECT_EQ(tree_->GetSelectedNodes().size(), 4u) << "a selected node that comes back counts again";
  tree_->ClearSelection();
  tree_->SelectionChanged();
  EXPECT_EQ(SelectedMask(), 0u);
  EXPECT_TRUE(tree_->GetSelectedNodes().empty());
}

TEST_F(XiHierInputTest, APressThatScrollsItsLineIntoViewKeepsHowFarUntilTheRelease) {
  Create();
  for (int32_t i = 0; i < 30; ++i)
    nodes_.push_back(Add(Root()));
  tree_->RecomputeLayout();
  const XiRect pane = tree_->GetPaneRect();
  XiMouseEvent press = Mouse(pane.bottom - 2, pane.left + 10);
  const XiHierNode partly = Root()->FindNodeAtY(press.point.v, true);
  ASSERT_TRUE(partly);
  ASSERT_GT(partly->GetLineRect().bottom, tree_->VisibleHeight()) << "the line is only partly shown";
  ASSERT_TRUE(tree_->OnMouseDown(press));
  EXPECT_GT(tree_->GetScrollPos(), 0);
  EXPECT_EQ(tree_->GetDragScrollDelta(), -tree_->GetScrollPos());
  ASSERT_TRUE(tree_->OnMouseUp(press));
  EXPECT_EQ(tree_->GetDragScrollDelta(), 0);
  EXPECT_EQ(tree_->GetCurrentNode().Get(), partly.Get());
}

TEST_F(XiHierInputTest, EnterTogglesThroughTheExpandBox) {
  Build();
  nodes_[1]->AddElement(XiNodeElement(new XiNodeExpandBoxElementImp(nodes_[1].Get())));
  tree_->RecomputeLayout();
  tree_->SelectNode(nodes_[1], true);
  EXPECT_FALSE(Key(XinKeyEnter));
  EXPECT_TRUE(nodes_[1]->IsExpanded());
  EXPECT_EQ(input_->activations, 1);
  EXPECT_FALSE(Key(' '));
  EXPECT_FALSE(nodes_[1]->IsExpanded());
}

} // namespace
