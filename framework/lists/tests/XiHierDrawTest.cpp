// The hierarchy control's painting read back from the window's backing
// surface (buttons, disabled texts, expand-box pens, the splitter, the corner
// box and both panes of a split view), the bars' notices, line tooltips
// around a split, idle time for the focus node and the window that widens
// for the control's right edge.
#include "framework/lists/tests/XiHierTestSupport.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/services/XinToolTips.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace XiHierDrawTest {

// The mask drops the top byte, so the result can be compared with the 24-bit values from Pixel.
// The tests below use index 2 for a face, 3 for a light edge, 4 for a shadow, 5 for a dark edge
// and 6 for disabled text.
uint32_t System(int32_t index) {
  return uint32_t(XinColorSystemGet(index)) & 0xFFFFFFu;
}

// The tests use this width to find the bars from the control's right edge, so it has to keep the
// same floor of 16 as the control's layout.
int32_t BarWidth() {
  return std::max<int32_t>(16, int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
}

//! An element that takes the keyboard focus and answers idle time.
class IdleElementImp : public XiFixedElementImp {
public:
  IdleElementImp() : XiFixedElementImp(16, 40) {}
  bool TakeFocus(XiHierNodeImp*) override { return true; }
  bool GiveUpFocus(XiHierNodeImp*) override { return true; }
  bool IdleInput(int32_t value) override {
    lastIdle = value;
    return true;
  }
  // The answer is false because the base class answers true: a false coming back through the
  // control can then have come from this element alone.
  bool ControlNotice(XiControlEvent& event) override {
    lastNoticeAction = event.scrollAction;
    return false;
  }
  // 0 means that no call has arrived, so the tests send values other than 0, such as 7 and 9.
  int32_t lastIdle = 0;
  int32_t lastNoticeAction = 0;
};

class XiHierDrawTest : public XiHierTest {
protected:
  void SetUp() override {
    // The background is as white as the test surface, so drawn edges stand out. The price is that
    // a white pixel may be painted or untouched; tests that must tell these apart set yellow
    // instead.
    tree_->SetColor(1, XiColor(XiColor::kWhite));
    Create();
  }
  //! A line holding the element alone.
  XiHierNode LineWith(const XiNodeElement& element) {
    const XiHierNode node(new XiHierNodeImp(tree_.Get(), false));
    node->AddElement(element);
    Root()->AddChild(node);
    return node;
  }
  //! The window rectangle of element i of the line in the main pane.
  XiRect Shown(const XiHierNode& node, size_t index = 0) {
    const XiRect pane = tree_->GetPaneRect();
    XiPoint offset;
    // Element rectangles are in content coordinates. With a pane top of 15 and a scroll position
    // of 20, an element at content row 40 appears at 15 + 40 - 20 = 35. Both values are those of
    // the current pane, so the main pane has to be current here.
    offset.Init(pane.left - tree_->GetHorizontalScrollPos(), pane.top - tree_->GetScrollPos());
    return node->ElementRect(index).Offsetted(offset);
  }
  //! The tree laid out and painted on a white surface.
  XIDC* Painted() {
    tree_->RecomputeLayout();
    // The layout is done first, so that Shown gives valid rectangles afterwards. Tests whiten the
    // surface again later and go on reading through the same dc.
    XIDC* dc = WhiteSurface();
    if (dc)
      tree_->Draw(tree_->GetRect());
    return dc;
  }
  //! Splits the view with the splitter at the position below the control's top.
  void Split(int32_t position) {
    tree_->Draw(tree_->GetRect());
    const XiRect handle = tree_->GetSplitterRect();
    XiPoint press;
    press.Init(handle.left + 2, handle.top + 2);
    // A fatal assertion leaves just this helper, not the test that called it, and it requires a
    // function returning void.
    ASSERT_TRUE(tree_->SplitterPress(press));
    XiPoint at;
    // The position counts from the control's top, so 100 means row 110. It has to be at least 20
    // and stay more than 30 pixels from the bottom, or the release closes the split again.
    at.Init(100, tree_->GetRect().top + position);
    tree_->SplitterRelease(at);
    ASSERT_EQ(tree_->GetSplitPosition(), position);
  }
  XiControlEvent Notice(int32_t bar, int32_t action, int32_t position = 0) {
    XiControlEvent notice;
    // Bar 0 is the horizontal one, 1 belongs to the main pane and 2 to the lower pane, in the
    // order of the control's id list.
    notice.id = int16_t(tree_->GetScrollBarIds()[size_t(bar)]);
    notice.scrollAction = action;
    notice.scrollPosition = int16_t(position);
    return notice;
  }
};

TEST_F(XiHierDrawTest, AButtonIsRaisedUntilPressedAndSunkWhilePressed) {
  const XiHandle<XiNodeButtonElementImp> button(new XiNodeButtonElementImp(16, 30));
  const XiHierNode line = LineWith(XiNodeElement(button.Get()));
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect b = Shown(line);
  EXPECT_EQ(Pixel(dc, b.left + 1, b.top + 1), System(3)) << "the raised bevel's light edge";
  EXPECT_EQ(Pixel(dc, b.left + 2, b.top + 2), System(3)) << "two pixels wide";
  EXPECT_EQ(Pixel(dc, b.right - 2, b.bottom - 2), System(4)) << "the shadow edge";
  EXPECT_EQ(Pixel(dc, b.left + 10, b.top + 8), System(2)) << "the face";
  EXPECT_EQ(Pixel(dc, b.left, b.top), 0xFFFFFFu) << "the bevel starts one pixel in";
  // Mouse takes the vertical position first. The point is inside the button, and the same event is
  // used for the release, which therefore also ends inside.
  XiMouseEvent press = Mouse(b.top + 8, b.left + 10);
  (void)line->MouseDown(*tree_, press);
  // No Draw call stands between the press and this read: the button has to repaint itself when it
  // is pressed, and again when it is released.
  EXPECT_EQ(Pixel(dc, b.left + 1, b.top + 1), System(4)) << "the sunk bevel's shadow edge";
  // The sunk bevel reaches the button's last row and column, one pixel further than the raised
  // shadow edge tested at right - 2.
  EXPECT_EQ(Pixel(dc, b.right - 1, b.bottom - 1), System(4));
  EXPECT_EQ(Pixel(dc, b.left + 10, b.top + 8), System(2));
  line->MouseUp(*tree_, press);
  EXPECT_EQ(Pixel(dc, b.left + 2, b.top + 2), System(3)) << "raised again after the release";
}

//! The top-left corner of the dark (text) pixels inside the rectangle; (-1, -1) without any.
//! Text is smoothed, so the label's darkest pixels stand for it.
XiPoint FirstDark(XIDC* dc, const XiRect& r) {
  XiPoint corner;
  corner.Init(-1, -1);
  for (int32_t v = r.top; v < r.bottom; ++v)
    for (int32_t h = r.left; h < r.right; ++h)
      if ((dc->Surface().pixel(h, v) & 0xFFu) < 0x60u) {
        // The two axes are reduced separately, so the result is the corner of the box around the
        // dark pixels and need not be dark itself: pixels at (5, 9) and (7, 3) give (5, 3).
        corner.v = corner.v < 0 ? v : std::min(corner.v, v);
        corner.h = corner.h < 0 ? h : std::min(corner.h, h);
      }
  return corner;
}

TEST_F(XiHierDrawTest, ATextButtonsLabelMovesOnePixelDownAndRightWhilePressed) {
  const XiHandle<XiNodeTextButtonElementImp> button(new XiNodeTextButtonElementImp(XiString("Add"), tree_->GetTreeFont()));
  const XiHierNode line = LineWith(XiNodeElement(button.Get()));
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect b = Shown(line);
  const XiPoint up = FirstDark(dc, b);
  // This also catches a label that was not drawn, since FirstDark then gives -1.
  ASSERT_GE(up.h, b.left + 5) << "the label starts 5 pixels in";
  XiMouseEvent press = Mouse(b.top + 5, b.left + 5);
  (void)line->MouseDown(*tree_, press);
  const XiPoint down = FirstDark(dc, b);
  EXPECT_EQ(down.h, up.h + 1);
  EXPECT_EQ(down.v, up.v + 1);
}

TEST_F(XiHierDrawTest, ADisabledTextIsGreyUnlessSelected) {
  const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
  const XiHandle<XiNodeTextElementImp> text(new XiNodeTextElementImp(line.Get(), XiString("MMMM"), tree_->GetTreeFont()));
  text->SetForeColor(XiColor(0x000000FFu));
  line->AddElement(XiNodeElement(text.Get()));
  Root()->AddChild(line);
  // The node is disabled after the text has joined it, because SetEnabled passes the state on to
  // the elements already there.
  line->SetEnabled(false);
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect e = Shown(line);
  // Exact colour matches are counted because smoothed edges mix text and background; a single
  // solid pixel is enough for the check.
  int32_t grey = 0, blue = 0;
  for (int32_t v = e.top; v < e.bottom; ++v)
    for (int32_t h = e.left; h < e.right; ++h) {
      grey += Pixel(dc, h, v) == System(6);
      blue += Pixel(dc, h, v) == 0x0000FFu;
    }
  EXPECT_GT(grey, 0);
  EXPECT_EQ(blue, 0) << "the text's own colour is not used while disabled";
  line->SetEnabled(true);
  line->SetSelected(true, false, true);
  // The node is enabled again and just the text is disabled, so the blue found below comes from
  // the selection and not from the element's own state.
  text->SetEnabled(false);
  (void)WhiteSurface();
  tree_->Draw(tree_->GetRect());
  blue = 0;
  // One row through the middle is enough, as the selected text's background is a filled area.
  for (int32_t h = e.left; h < e.right; ++h)
    blue += Pixel(dc, h, (e.top + e.bottom) / 2) == 0x0000FFu;
  EXPECT_GT(blue, 0) << "selected: the text background is the fore colour, disabled or not";
}

TEST_F(XiHierDrawTest, TheExpandBoxPenFollowsTheCurrentAndTheDisabledNode) {
  tree_->SetExpandBoxColors(XiColor(0x000080u), XiColor(0x800000u), XiColor(0x008000u));
  std::vector<XiHierNode> lines;
  for (int32_t i = 0; i < 3; ++i) {
    const XiHierNode line(new XiHierNodeImp(tree_.Get(), false));
    if (i == 2)
      line->SetEnabled(false); // the box, added later, stays enabled itself
    const XiHandle<XiNodeExpandBoxElementImp> box(new XiNodeExpandBoxElementImp(line.Get()));
    box->SetHasChildren(true);
    line->AddElement(XiNodeElement(box.Get()));
    Root()->AddChild(line);
    lines.push_back(line);
  }
  tree_->SelectNode(lines[1], true);
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  constexpr uint32_t kPens[] = {0x000080u, 0x800000u, 0x008000u};
  for (size_t i = 0; i < lines.size(); ++i) {
    const XiRect e = Shown(lines[i]);
    EXPECT_EQ(Pixel(dc, e.left + 2, e.top + 2), kPens[i]) << "line " << i;
  }
  lines[0]->SetEnabled(false);
  (void)WhiteSurface();
  tree_->Draw(tree_->GetRect());
  const XiRect off = Shown(lines[0]);
  EXPECT_EQ(Pixel(dc, off.left + 2, off.top + 2), 0xFFFFFFu) << "a disabled box is not drawn";
}

TEST_F(XiHierDrawTest, TheSplitterHandleIsARaisedBoxOverTheBarsTop) {
  tree_->SetSplitAllowed(true);
  (void)AddLines(3);
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect r = tree_->GetRect();
  const XiRect s = tree_->GetSplitterRect();
  // The handle is 6 pixels high and as wide as the bar, one pixel inside the control's edge. With
  // a right edge of 210 and a bar of 16 it runs from column 193 up to, but not including, 209.
  ASSERT_TRUE(s.Equals(XiRect(r.top + 1, r.right - BarWidth() - 1, r.top + 7, r.right - 1)));
  EXPECT_EQ(Pixel(dc, s.left, s.top), System(3)) << "light top-left edge";
  EXPECT_EQ(Pixel(dc, s.right - 1, s.bottom - 1), System(5)) << "dark bottom-right edge";
  EXPECT_EQ(Pixel(dc, s.left + 3, s.top + 2), System(2)) << "face";
  // The colour below the handle is the native bar's own, so two neighbouring rows are compared
  // with each other and not with a fixed value.
  EXPECT_EQ(Pixel(dc, s.left + 3, s.bottom), Pixel(dc, s.left + 3, s.bottom + 1)) << "nothing below the handle";
}

TEST_F(XiHierDrawTest, ASplitViewPaintsEachPaneClippedAndTheCurrentLineInBoth) {
  tree_->SetSplitAllowed(true);
  const std::vector<XiHierNode> lines = AddLines(12);
  Split(100);
  tree_->SelectNode(lines[4], true);
  // Selecting may scroll the line into view; going back to 0 makes the row arithmetic below hold.
  tree_->ScrollVertically(XiHierControlImp::kSet, 0);
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect upper = tree_->GetPaneRect();
  // GetPaneRect answers for the current pane, so the lower one is made current for the read and
  // the main pane is put back.
  tree_->SetCurrentPane(XiHierControlImp::kLowerPane);
  const XiRect lower = tree_->GetPaneRect();
  tree_->SetCurrentPane(XiHierControlImp::kMainPane);
  ASSERT_EQ(upper.bottom, 110);
  // The splitter bar takes the 7 rows from 110 to 116 between the panes.
  ASSERT_EQ(lower.top, 117);
  // Line 4 spans content 80..100: the upper pane shows it from 95 and cuts it at its bottom.
  EXPECT_EQ(Pixel(dc, upper.left, upper.top + 85), 0u) << "the current line's frame in the upper pane";
  EXPECT_EQ(Pixel(dc, upper.left, upper.bottom), 0xFFFFFFu) << "clipped at the pane's bottom";
  EXPECT_EQ(Pixel(dc, upper.left + 20, lower.top + 80), 0u) << "the same line in the lower pane";
  // Five rows into the line and 20 columns in, the probe is clear of the frame's edges and finds
  // the background.
  EXPECT_EQ(Pixel(dc, upper.left + 20, lower.top + 85), 0xFFFFFFu);
  EXPECT_EQ(Pixel(dc, upper.left + 20, lower.top), 0xFFFFFFu) << "the lower pane's first line is not current";
  EXPECT_EQ(Pixel(dc, upper.left + 20, 113), System(2)) << "the splitter bar across the control";
  // Making line 0 current redraws it in both panes at once.
  (void)WhiteSurface();
  // SelectNode does the painting itself: no Draw follows the whitening before the pixels are read.
  tree_->SelectNode(lines[0], true);
  EXPECT_EQ(Pixel(dc, upper.left + 20, upper.top), 0u);
  EXPECT_EQ(Pixel(dc, upper.left + 20, lower.top), 0u);
}

TEST_F(XiHierDrawTest, APaintOfAStripDrawsOnlyTheLinesItCrossesAndAPaintElsewhereNothing) {
  tree_->SetColor(1, XiColor(0x00FFFF00u));
  const std::vector<XiHierNode> lines = AddLines(6);
  tree_->RecomputeLayout();
  auto draws = [&](size_t i) { return static_cast<XiFixedElementImp&>(*lines[i]->Elements()[0]).draws; };
  const XiRect pane = tree_->GetPaneRect();
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  // The strip a line-down uncovers at the pane's bottom: line 2 alone (content 40..60).
  tree_->Draw(XiRect(pane.top + 45, pane.left, pane.top + 55, pane.right));
  EXPECT_EQ(draws(1), 0);
  EXPECT_EQ(draws(2), 1);
  EXPECT_EQ(draws(3), 0);
  EXPECT_EQ(Pixel(dc, pane.left + 5, pane.top + 50), 0xFFFF00u);
  EXPECT_EQ(Pixel(dc, pane.left + 5, pane.top + 30), 0xFFFFFFu) << "nothing outside the strip";
  const XiRect r = tree_->GetRect();
  // Rows 215 to 260 lie wholly below the control's bottom at 210. The empty overlap must not be
  // mistaken for the all-zero rectangle, which asks for a full paint.
  tree_->Draw(XiRect(r.bottom + 5, r.left, r.bottom + 50, r.right));
  EXPECT_EQ(draws(0), 0) << "a paint below the control";
  tree_->Draw(XiRect());
  EXPECT_EQ(draws(0), 1) << "all zero: the whole control";
}

TEST_F(XiHierDrawTest, OpeningABranchKeepsEachPanesTopLine) {
  tree_->SetSplitAllowed(true);
  const XiHierNode branch = Add(Root());
  for (int32_t i = 0; i < 5; ++i)
    (void)Add(branch);
  branch->SetExpanded(false);
  const std::vector<XiHierNode> lines = AddLines(30);
  Split(100);
  // The closed branch takes one row, so lines[2] starts at 60 and lines[6] at 140. Opening it puts
  // five rows of 20 above both, which makes them 160 and 240, and each pane's position has to grow
  // by the same 100.
  tree_->ScrollVertically(XiHierControlImp::kSet, lines[2]->GetLineRect().top);
  tree_->SetCurrentPane(XiHierControlImp::kLowerPane);
  tree_->ScrollVertically(XiHierControlImp::kSet, lines[6]->GetLineRect().top);
  tree_->SetCurrentPane(XiHierControlImp::kMainPane);
  branch->SetExpanded(true);
  EXPECT_EQ(tree_->GetCurrentPane(), XiHierControlImp::kMainPane);
  EXPECT_EQ(tree_->GetScrollPos(), lines[2]->GetLineRect().top);
  tree_->SetCurrentPane(XiHierControlImp::kLowerPane);
  EXPECT_EQ(tree_->GetScrollPos(), lines[6]->GetLineRect().top);
  EXPECT_EQ(lines[6]->GetLineRect().top, 20 * 12) << "laid out with the branch open";
  tree_->SetCurrentPane(XiHierControlImp::kMainPane);
}

TEST_F(XiHierDrawTest, TheCornerBesideTheHorizontalBarIsFilled) {
  tree_->SetColor(1, XiColor(0x00FFFF00u));
  (void)Add(Root(), 20, 500);
  tree_->RecomputeLayout();
  ASSERT_NE(tree_->GetHorizontalScrollBarHeight(), 0);
  XIDC* dc = Painted();
  ASSERT_NE(dc, nullptr);
  const XiRect r = tree_->GetRect();
  // The probe is half a bar's width from the right and 3 rows above the bottom, in the square
  // where neither bar runs.
  EXPECT_EQ(Pixel(dc, r.right - BarWidth() / 2, r.bottom - 3), 0xFFFF00u);
}

TEST_F(XiHierDrawTest, TheBarsNoticesScrollTheirOwnPane) {
  tree_->SetSplitAllowed(true);
  (void)Add(Root(), 20, 500);
  (void)AddLines(29);
  Split(100);
  // Action 2 is one step forward for either direction: a line of 20 pixels on a vertical bar, 10
  // pixels on the horizontal one.
  XiControlEvent down = Notice(1, 2);
  EXPECT_TRUE(tree_->OnNativeControl(down));
  EXPECT_EQ(tree_->GetScrollPos(), 20) << "a line down in the upper pane";
  XiControlEvent lowerPage = Notice(2, 4);
  EXPECT_TRUE(tree_->OnNativeControl(lowerPage));
  EXPECT_EQ(tree_->GetCurrentPane(), XiHierControlImp::kMainPane) << "the pane is put back";
  EXPECT_EQ(tree_->GetScrollPos(), 20);
  tree_->SetCurrentPane(XiHierControlImp::kLowerPane);
  EXPECT_GT(tree_->GetScrollPos(), 0) << "a page down in the lower pane";
  tree_->SetCurrentPane(XiHierControlImp::kMainPane);
  XiControlEvent right = Notice(0, 2);
  EXPECT_TRUE(tree_->OnNativeControl(right));
  EXPECT_EQ(tree_->GetHorizontalScrollPos(), 10);
  // Action 6 carries an absolute position, unlike the steps before it, so the result is 33 and not
  // 10 + 33.
  XiControlEvent thumb = Notice(0, 6, 33);
  EXPECT_TRUE(tree_->OnNativeControl(thumb));
  EXPECT_EQ(tree_->GetHorizontalScrollPos(), 33);
  EXPECT_EQ(XinScrollBarPositionGet(tree_->GetHorizontalScrollBar(), 2), 33);
}

TEST_F(XiHierDrawTest, TheFocusChildsNoticeGoesToTheFocusElementAndReturnsItsAnswer) {
  const XiHandle<IdleElementImp> element(new IdleElementImp());
  const XiHierNode line = LineWith(XiNodeElement(element.Get()));
  tree_->RecomputeLayout();
  XiControlEvent notice;
  notice.id = 31000;
  notice.scrollAction = 9;
  // Without a focus element the control answers true by itself, which is what makes the later
  // false meaningful.
  EXPECT_TRUE(tree_->OnNativeControl(notice)) << "no focus element";
  EXPECT_EQ(element->lastNoticeAction, 0);
  ASSERT_TRUE(tree_->SetFocusElement(line, XiNodeElement(element.Get())));
  EXPECT_FALSE(tree_->OnNativeControl(notice)) << "the element's answer";
  EXPECT_EQ(element->lastNoticeAction, 9);
}

TEST_F(XiHierDrawTest, ClosingTheSplitBringsTheLineTooltipsBack) {
  tree_->SetSplitAllowed(true);
  const std::vector<XiHierNode> lines = AddLines(3);
  lines[0]->SetTooltipText(XiString("First"));
  Split(100);
  EXPECT_EQ(tree_->LineTooltipCount(), 0);
  // After the split this is the bar across the whole control, so a press 30 pixels in from its
  // left still hits it.
  const XiRect bar = tree_->GetSplitterRect();
  XiPoint press;
  press.Init(bar.left + 30, bar.top + 2);
  ASSERT_TRUE(tree_->SplitterPress(press));
  XiPoint top;
  top.Init(100, tree_->GetRect().top + 10);
  tree_->SplitterRelease(top);
  EXPECT_EQ(tree_->GetSplitPosition(), 0) << "an upper pane under 20 pixels closes the split";
  EXPECT_EQ(tree_->LineTooltipCount(), 1);
  EXPECT_STREQ(XinWindowTooltipAt(window_->GetNativeWindow(), tree_->GetPaneRect().top + 5,
                                  tree_->GetPaneRect().left + 10), "First");
}

TEST_F(XiHierDrawTest, WithoutAControlTooltipOnlyTheLinesAndTheAreasHaveTooltips) {
  const std::vector<XiHierNode> lines = AddLines(2);
  lines[0]->SetTooltipText(XiString("First"));
  lines[1]->SetTooltipText(XiString("Second"));
  tree_->RecomputeLayout();
  ASSERT_EQ(tree_->LineTooltipCount(), 2);
  XinWindow* native = window_->GetNativeWindow();
  const XiRect r = tree_->GetRect();
  const int32_t top = r.top + tree_->GetMargin(0);
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 25, r.left + tree_->GetMargin(1) + 10), "Second");
  // Right of the line the lookup gives an empty string and not null, as there is no control text
  // to fall back on.
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 25, r.left + 150), "") << "no tooltip right of the line";
  EXPECT_NE(tree_->GetTopTooltipId(), -1);
  EXPECT_NE(tree_->GetBottomTooltipId(), -1) << "the area below is kept with the empty text";
}

TEST_F(XiHierDrawTest, IdleTimeGoesToTheFocusNodesElements) {
  const XiHandle<IdleElementImp> element(new IdleElementImp());
  const XiHierNode line = LineWith(XiNodeElement(element.Get()));
  tree_->RecomputeLayout();
  // The element would answer true, so false shows that it was not asked.
  EXPECT_FALSE(tree_->IdleInput(7)) << "no focus node";
  ASSERT_TRUE(tree_->SetFocusElement(line, XiNodeElement(element.Get())));
  EXPECT_TRUE(tree_->IdleInput(7));
  EXPECT_EQ(element->lastIdle, 7);
  // Removing the line has to clear the focus as well, or the control would go on sending idle time
  // to a node outside its tree.
  EXPECT_TRUE(Root()->RemoveChild(line));
  EXPECT_FALSE(tree_->GetFocusElement()) << "the focus element left with its node";
  EXPECT_FALSE(tree_->GetFocusNode());
  EXPECT_FALSE(tree_->IdleInput(8));
}

TEST_F(XiHierDrawTest, ARightEdgeBeyondTheWindowWidensItUnlessLocked) {
  XinWindow* native = window_->GetNativeWindow();
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(native, &client), nullptr);
  const int32_t width = client.right - client.left;
  tree_->SetWindowGrowthLocked(true);
  tree_->SetRight(width + 50);
  // Waiting messages are handled before the size is read, so a resize still under way would show
  // up here too.
  XiFrameworkTestHost::Pump();
  ASSERT_NE(XinWindowRectGet(native, &client), nullptr);
  EXPECT_EQ(client.right - client.left, width);
  tree_->SetWindowGrowthLocked(false);
  // The edge already stands at width + 50 from the locked call, so a different value is used to
  // make this a real change. A client width of 300 would become 360.
  tree_->SetRight(width + 60);
  XiFrameworkTestHost::Pump();
  ASSERT_NE(XinWindowRectGet(native, &client), nullptr);
  EXPECT_EQ(client.right - client.left, width + 60);
}

} // namespace XiHierDrawTest
