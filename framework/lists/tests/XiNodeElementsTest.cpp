// Node elements inside a created tree: what they measure, how the button
// follows the mouse and when it activates, and the expand box and text that
// open and close their node.
#include "framework/lists/tests/XiHierTestSupport.h"

#include "core/XiResVariableContext.h"
#include "host/native/XinSystem.h"
#include "script/actions/XiResAction.h"

#include <gtest/gtest.h>

namespace {

// Tests of this fixture start with the tree already created, so they can add lines and lay them
// out at once.
class XiNodeElementsTest : public XiHierTest {
protected:
  void SetUp() override { Create(); }
  //! A line holding the element alone; laid out.
  XiHierNode LineWith(const XiNodeElement& element) {
    // The element has to be in the line, and the line under the root, before the layout runs; only
    // then does ElementRect give a position that At can aim for.
    const XiHierNode node(new XiHierNodeImp(tree_.Get(), false));
    node->AddElement(element);
    Root()->AddChild(node);
    tree_->RecomputeLayout();
    return node;
  }
  //! The window point at the middle of the line's first element.
  XiMouseEvent At(const XiHierNode& node, int32_t button = 0, int32_t dh = 0) {
    // Element rectangles are relative to the pane, so the pane's origin is added to get a window
    // point. Mouse takes the vertical position first. An element from 4 to 20 gives the middle 12,
    // and dh then shifts the point sideways only.
    const XiRect pane = tree_->GetPaneRect();
    const XiRect e = node->ElementRect(0);
    return Mouse(pane.top + (e.top + e.bottom) / 2, pane.left + (e.left + e.right) / 2 + dh, int16_t(button));
  }
  // Returns the full height of a text line, the sum of all three metrics, not the leading alone.
  int32_t Leading() const {
    int32_t leading = 0, ascent = 0, descent = 0;
    tree_->GetTreeFont()->GetMetrics(&leading, &ascent, &descent);
    return leading + ascent + descent;
  }
};

// With the same empty text, the button is 11 - 1 = 10 pixels wider and 7 - 1 = 6 pixels higher
// than the plain text element.
TEST_F(XiNodeElementsTest, AnEmptyTextIsOnePixelWideAndAnEmptyTextButtonElevenPixels) {
  const XiHandle<XiNodeTextElementImp> text(new XiNodeTextElementImp(nullptr, XiString(), tree_->GetTreeFont()));
  const XiHandle<XiNodeTextButtonElementImp> button(new XiNodeTextButtonElementImp(XiString(), tree_->GetTreeFont()));
  const XiHierNode line = LineWith(XiNodeElement(text.Get()));
  line->AddElement(XiNodeElement(button.Get()));
  tree_->SetFont(tree_->GetTreeFont());
  tree_->RecomputeLayout();
  EXPECT_EQ(text->GetWidth(), 1);
  EXPECT_EQ(text->GetHeight(), Leading() + 1);
  EXPECT_EQ(button->GetWidth(), 11);
  EXPECT_EQ(button->GetHeight(), Leading() + 7);
  // The width is read only after another layout, which is where the new text gets measured.
  text->SetText(XiString("Wide text"));
  tree_->RecomputeLayout();
  EXPECT_GT(text->GetWidth(), 20) << "a new text is measured again";
}

TEST_F(XiNodeElementsTest, AButtonActivatesOnlyOnALeftReleaseInsideIt) {
  const XiHandle<XiNodeButtonElementImp> button(new XiNodeButtonElementImp(16, 30));
  const XiHierNode line = LineWith(XiNodeElement(button.Get()));
  XiMouseEvent press = At(line);
  EXPECT_TRUE(line->MouseDown(*tree_, press));
  EXPECT_TRUE(button->IsPressed());
  // The middle of the button moved 100 pixels to the right, at the same height, which is well past
  // its edge.
  XiMouseEvent outside = At(line, 0, 100);
  (void)line->MouseDrag(*tree_, outside);
  EXPECT_FALSE(button->IsPressed()) << "pops out";
  line->MouseUp(*tree_, outside);
  EXPECT_EQ(tree_->activations, 0);
  EXPECT_FALSE(tree_->GetViewRect().Equals(tree_->GetRect())) << "the release publishes the line";

  (void)line->MouseDown(*tree_, press);
  (void)line->MouseDrag(*tree_, outside);
  (void)line->MouseDrag(*tree_, press);
  EXPECT_TRUE(button->IsPressed()) << "sinks again";
  line->MouseUp(*tree_, press);
  // The count covers the whole test: the release outside added nothing, and the one after dragging
  // back in added the single activation.
  EXPECT_EQ(tree_->activations, 1);
}

TEST_F(XiNodeElementsTest, ADoubleClickActivatesAtMostOnceAndAnotherButtonNever) {
  const XiHandle<XiNodeButtonElementImp> button(new XiNodeButtonElementImp(16, 30));
  const XiHierNode line = LineWith(XiNodeElement(button.Get()));
  XiMouseEvent click = At(line);
  (void)line->MouseDown(*tree_, click);
  line->MouseUp(*tree_, click);
  // The double click stands in for the second press, so the sequence is press, release, double
  // click, release. The first release has already activated the button, and the last one must not
  // do so again.
  line->DoubleClick(*tree_, click);
  line->MouseUp(*tree_, click);
  EXPECT_EQ(tree_->activations, 1);
  EXPECT_EQ(tree_->doubleClicks, 1);
  // The same point with button 1 instead of 0, so only the button number can make the difference.
  XiMouseEvent right = At(line, 1);
  (void)line->MouseDown(*tree_, right);
  EXPECT_FALSE(button->IsPressed());
  line->MouseUp(*tree_, right);
  EXPECT_EQ(tree_->activations, 1);
  button->Activate(*tree_, *line); // no action: nothing runs
}

// The line starts expanded and toggles on MouseDown alone; no release is sent in this test.
TEST_F(XiNodeElementsTest, TheExpandBoxTogglesOnThePressAndOnlyWithChildren) {
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  const XiHandle<XiNodeExpandBoxElementImp> box(new XiNodeExpandBoxElementImp(line.Get()));
  line->AddElement(XiNodeElement(box.Get()));
  Root()->AddChild(line);
  (void)Add(line);
  tree_->RecomputeLayout();
  XiMouseEvent press = At(line);
  (void)line->MouseDown(*tree_, press);
  EXPECT_TRUE(line->IsExpanded()) << "without children the box ignores presses";
  // The line already has a child node at this point, but the box goes by its own flag. Whoever
  // adds children must set it too, or the box stays dead.
  box->SetHasChildren(true);
  (void)line->MouseDown(*tree_, press);
  EXPECT_FALSE(line->IsExpanded());
  // The test asks for no layout after the press, so the toggle itself must have brought the height
  // up to date, with the hidden child no longer counted.
  EXPECT_EQ(tree_->GetContentHeight(), 16);
  (void)line->MouseDown(*tree_, press);
  EXPECT_TRUE(line->IsExpanded());
}

TEST_F(XiNodeElementsTest, ATextTogglesItsNodeOnlyWhenTheControlAsksForIt) {
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  // The element is given its line as the node to open and close; the same press is then tried with
  // the control's option off and on.
  line->AddElement(XiNodeElement(new XiNodeTextElementImp(line.Get(), XiString("Branch"), tree_->GetTreeFont())));
  Root()->AddChild(line);
  (void)Add(line);
  tree_->RecomputeLayout();
  XiMouseEvent press = At(line);
  (void)line->MouseDown(*tree_, press);
  EXPECT_TRUE(line->IsExpanded());
  tree_->SetToggleOnTextClick(true);
  (void)line->MouseDown(*tree_, press);
  EXPECT_FALSE(line->IsExpanded());
  // The option is still on and the line is collapsed, so a toggle by this press would show as an
  // expanded line.
  XiMouseEvent right = At(line, 1);
  (void)line->MouseDown(*tree_, right);
  EXPECT_FALSE(line->IsExpanded()) << "the right button does not toggle";
}

TEST_F(XiNodeElementsTest, ABitmapElementWithoutABitmapIsEmptyAndDrawsNothing) {
  const XiHandle<XiNodeBitmapElementImp> bitmap(new XiNodeBitmapElementImp(XiBitmap()));
  const XiHierNode line = LineWith(XiNodeElement(bitmap.Get()));
  EXPECT_EQ(bitmap->GetWidth(), 0);
  EXPECT_EQ(bitmap->GetHeight(), 0);
  // The line keeps a height of 14 although its only element is 0 high, so an empty element does
  // not make its line vanish.
  EXPECT_EQ(line->GetLineRect().Height(), 14);
  // No pixel is checked; the call only has to get through an element that has no bitmap.
  tree_->Draw(tree_->GetRect());
}

TEST_F(XiNodeElementsTest, AnUnsetTextBackColourFollowsTheControlAndASetOneStays) {
  const XiHandle<XiNodeTextElementImp> follows(new XiNodeTextElementImp(nullptr, XiString("a"), tree_->GetTreeFont()));
  const XiHierNode line = LineWith(XiNodeElement(follows.Get()));
  const XiHandle<XiNodeTextElementImp> own(new XiNodeTextElementImp(line.Get(), XiString("b"), tree_->GetTreeFont()));
  own->SetBackColor(XiColor(0x0000FF00u));
  line->AddElement(XiNodeElement(own.Get()));
  const XiHandle<XiNodeTextElementImp> mine(new XiNodeTextElementImp(line.Get(), XiString("c"), tree_->GetTreeFont()));
  line->AddElement(XiNodeElement(mine.Get()));
  // The control's colour changes after all three elements exist, so an element without a colour of
  // its own cannot have fixed it at construction. The one set to 0x0000FF00 must keep it through
  // the layout and the draw.
  tree_->SetColor(1, XiColor(0x00FF0000u));
  tree_->RecomputeLayout();
  tree_->Draw(tree_->GetRect());
  EXPECT_EQ(own->GetBackColor().Value(), 0x0000FF00u);
  EXPECT_EQ(mine->GetBackColor().Value(), 0x00FF0000u);
  EXPECT_EQ(mine->GetForeColor().Value(), uint32_t(XinColorSystemGet(7)));
}

TEST_F(XiNodeElementsTest, ASelectedTextIsDrawnInInverseColours) {
  tree_->SetColor(1, XiColor(0x00FFFFFFu));
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  const XiHandle<XiNodeTextElementImp> text(new XiNodeTextElementImp(line.Get(), XiString("MMMM"), tree_->GetTreeFont()));
  text->SetForeColor(XiColor(0x000000FFu));
  line->AddElement(XiNodeElement(text.Get()));
  Root()->AddChild(line);
  tree_->RecomputeLayout();
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  // Draw is not called in this test, so the pixels read below come from the selection change
  // painting the line itself.
  line->SetSelected(true, false, true);
  const XiRect pane = tree_->GetPaneRect();
  const XiRect e = line->ElementRect(0);
  int32_t blue = 0;
  // Scans one pixel row just below the element's top edge. Glyphs may cover part of it, so more
  // than half is enough: for a width of 30, at least 16 pixels must have the fore colour.
  for (int32_t h = e.left; h < e.right; ++h)
    blue += Pixel(dc, pane.left + h, pane.top + e.top + 1) == 0x0000FFu;
  EXPECT_GT(blue, e.Width() / 2) << "the text background is the fore colour";
}

TEST_F(XiNodeElementsTest, TheExpandBoxShowsAPlusWhenCollapsedAndAMinusWhenExpanded) {
  tree_->SetColor(1, XiColor(XiColor::kWhite));
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  const XiHandle<XiNodeExpandBoxElementImp> box(new XiNodeExpandBoxElementImp(line.Get()));
  line->AddElement(XiNodeElement(box.Get()));
  Root()->AddChild(line);
  (void)Add(line);
  box->SetHasChildren(true);
  line->SetExpanded(false);
  tree_->RecomputeLayout();
  const XiRect pane = tree_->GetPaneRect();
  const XiRect e = line->ElementRect(0);
  // The box starts two pixels inside the element in both directions. Seen from this corner it
  // covers offsets 0 to 8, nine pixels, with its centre at 4; the minus lies on row 4 and the
  // plus's upright in column 4.
  const int32_t qh = pane.left + e.left + 2, qv = pane.top + e.top + 2;
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  tree_->Draw(tree_->GetRect());
  EXPECT_EQ(Pixel(dc, qh, qv), 0u) << "the box's corner";
  EXPECT_EQ(Pixel(dc, qh + 8, qv + 8), 0u) << "the box's far corner";
  EXPECT_EQ(Pixel(dc, qh + 9, qv + 8), 0xFFFFFFu) << "end-exclusive";
  EXPECT_EQ(Pixel(dc, qh + 6, qv + 4), 0u) << "the minus";
  EXPECT_EQ(Pixel(dc, qh + 7, qv + 4), 0xFFFFFFu) << "the minus ends before its end point";
  EXPECT_EQ(Pixel(dc, qh + 4, qv + 3), 0u) << "the plus's upright";
  EXPECT_EQ(Pixel(dc, qh + 4, qv + 7), 0xFFFFFFu);
  line->SetExpanded(true);
  tree_->RecomputeLayout();
  (void)WhiteSurface();
  // The surface was whitened again first, so a black pixel can only come from this draw and not
  // from the earlier plus.
  tree_->Draw(tree_->GetRect());
  EXPECT_EQ(Pixel(dc, qh + 4, qv + 3), 0xFFFFFFu) << "no upright when expanded";
  EXPECT_EQ(Pixel(dc, qh + 6, qv + 4), 0u);
  // No layout follows this change: drawing looks at the flag directly, so the box disappears with
  // the next draw.
  box->SetHasChildren(false);
  (void)WhiteSurface();
  tree_->Draw(tree_->GetRect());
  EXPECT_EQ(Pixel(dc, qh, qv), 0xFFFFFFu) << "no box without children";
}

//! An action that counts its runs and the context it ran in.
class CountingAction : public XiResActionImp {
public:
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue&) override {
    ++runs;
    // Kept only to compare addresses; the action does not own the context.
    ranIn = &context;
    return XiResActionStatus::Normal;
  }
  // A clone starts with its own zero count, so runs of a clone would not show in the original. The
  // test below thus also proves that the button runs the very action it was given.
  XiResAction Clone() const override { return XiResAction(new CountingAction()); }
  int32_t runs = 0;
  XiExprContextImp* ranIn = nullptr;
};

//! An interface whose controls run their actions in a context of its own.
class ContextInterfaceImp : public XiTestInterfaceImp {
public:
  ContextInterfaceImp() : XiTestInterfaceImp(100, 300, 400) {}
  // Hands out a plain pointer; the handle below keeps the context alive as long as the interface.
  XiExprContextImp* GetActionContext() override { return context.Get(); }
  XiHandle<XiResVariableContextImp> context{new XiResVariableContextImp()};
};

using XiNodeButtonActionTest = XiHierTest;

// Uses XiHierTest directly, without the SetUp above that calls Create, because the interface and
// window have to be replaced before the window is created.
TEST_F(XiNodeButtonActionTest, AClickedTextButtonRunsItsActionOnceInTheInterfacesContext) {
  const XiHandle<ContextInterfaceImp> itf(new ContextInterfaceImp());
  // The fixture's own handles are redirected as well, so its members refer to the objects this
  // test uses.
  itf_ = XiHandle<XiTestInterfaceImp>(itf.Get());
  window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  itf->AddChild(XiControl(tree_.Get()));
  ASSERT_TRUE(window_->Create());
  tree_->SetRect(XiRect(10, 10, 210, 210), true);
  const XiHandle<CountingAction> action(new CountingAction());
  const XiHandle<XiNodeTextButtonElementImp> button(new XiNodeTextButtonElementImp(XiString("Go"), tree_->GetTreeFont()));
  button->SetAction(XiHandle<XiResActionImp>(action.Get()));
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  line->AddElement(XiNodeElement(button.Get()));
  Root()->AddChild(line);
  tree_->RecomputeLayout();
  const XiRect pane = tree_->GetPaneRect();
  const XiRect e = line->ElementRect(0);
  // Three pixels in from the element's top left corner is inside the button, and pressing and
  // releasing at one point makes a complete click.
  XiMouseEvent click = Mouse(pane.top + e.top + 3, pane.left + e.left + 3);
  (void)line->MouseDown(*tree_, click);
  line->MouseUp(*tree_, click);
  EXPECT_EQ(action->runs, 1);
  EXPECT_EQ(action->ranIn, itf->context.Get());
}

} // namespace
