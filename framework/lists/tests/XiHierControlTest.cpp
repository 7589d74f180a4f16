// The hierarchy control in a created window: its geometry rules, scroll bars,
// the scroll codes, the wheel, automatic scrolling, the split view, painting
// and the line tooltips.
#include "framework/lists/tests/XiHierTestSupport.h"

#include "host/native/XinGeometry.h"
#include "host/services/XinToolTips.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using XiHierControlTest = XiHierTest;

// Reads the range back from the native bar, so the tests check what the control really set there.
int32_t BarMaximum(XinWindow* bar) {
  int32_t minimum = 0, maximum = 0;
  XinScrollBarRangeGet(bar, 2, &minimum, &maximum);
  return maximum;
}

// The control's rectangle runs from 10 to 210 in both directions. A bottom of 20 would leave a
// height of 10 and a right of 30 a width of 20, so the edges go to the minimum distances of 40 and
// 100 instead, at 50 and 110.
TEST_F(XiHierControlTest, SizesBelowTheMinimumsAreRaisedAndTheSameBottomChangesNothing) {
  Create();
  tree_->SetBottom(20);
  EXPECT_EQ(tree_->GetBottom(), 10 + 40);
  tree_->SetRight(30);
  EXPECT_EQ(tree_->GetRight(), 10 + 100);
  tree_->SetBottom(180);
  // The flag is cleared by hand because the change to 180 may have set it; from here on, the
  // repeated call alone could set it again.
  tree_->SetLayoutDirty(false);
  tree_->SetBottom(180);
  EXPECT_FALSE(tree_->IsLayoutDirty());
  EXPECT_EQ(tree_->GetRect().bottom, 180);
}

// XiRect takes top, left, bottom, right, so four times 20 is a control without height or width.
// With a bar height preference of 15, say, the bottom would end at 20 + 1 + 15 = 36.
TEST_F(XiHierControlTest, AFlatRectangleGetsRoomForTheHorizontalBarWhenCreated) {
  MakeWindow();
  const XiHandle<XiHierControlImp> flat(new XiHierControlImp(6, XiRect(20, 20, 20, 20)));
  itf_->AddChild(XiControl(flat.Get()));
  ASSERT_TRUE(window_->Create());
  EXPECT_EQ(flat->GetBottom(), flat->GetRect().top + 1 + int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)));
  EXPECT_NE(flat->GetMainScrollBar(), nullptr);
  EXPECT_NE(flat->GetSecondScrollBar(), nullptr);
}

TEST_F(XiHierControlTest, TheScrollBarsIdsLeadToTheControlAndOtherIdsDoNot) {
  Create();
  for (int32_t id : tree_->GetScrollBarIds()) {
    ASSERT_GT(id, 0);
    EXPECT_EQ(tree_->FindPart(id).Get(), static_cast<XiImp*>(tree_.Get()));
    EXPECT_EQ(itf_->FindControl(id).Get(), tree_.Get());
  }
  EXPECT_EQ(tree_->FindPart(4711).Get(), nullptr);
}

TEST_F(XiHierControlTest, AResizeOfAMinimisedWindowChangesNothing) {
  Create();
  tree_->SetFollowParentHeight(true);
  tree_->SetFollowParentWidth(true);
  // One event serves both calls with just the minimised flag changed, so the bottom staying at 210
  // is due to that flag. Once it is clear, the edges take the event's height and width as their
  // coordinates.
  XiSizeEvent size;
  size.width = 350;
  size.height = 280;
  size.minimized = 1;
  tree_->OnSize(size);
  EXPECT_EQ(tree_->GetBottom(), 210);
  size.minimized = 0;
  tree_->OnSize(size);
  EXPECT_EQ(tree_->GetBottom(), 280);
  EXPECT_EQ(tree_->GetRight(), 350);
}

TEST_F(XiHierControlTest, AnEmptyTreeGivesTheBarsAFullThumbAndEveryScrollCodeStaysAtZero) {
  Create();
  tree_->RecomputeLayout();
  EXPECT_EQ(tree_->GetContentHeight(), 0);
  // A range of 0 to 100 with a proportion of 100 makes the thumb fill the track. A range taken
  // from the content height of 0 would have no length at all.
  EXPECT_EQ(XinScrollBarProportionGet(tree_->GetMainScrollBar(), 2), 100);
  EXPECT_EQ(BarMaximum(tree_->GetMainScrollBar()), 100);
  for (int32_t code = 0; code <= 6; ++code) {
    tree_->ScrollVertically(code, 50);
    EXPECT_EQ(tree_->GetScrollPos(), 0) << "code " << code;
  }
  EXPECT_EQ(tree_->GetHorizontalScrollBar(), nullptr) << "nothing is wider than the view";
  EXPECT_EQ(tree_->GetHorizontalScrollBarHeight(), 0);
}

TEST_F(XiHierControlTest, LineAndPageCodesMoveByWholeLinesAndStopAtTheEnd) {
  Create();
  const std::vector<XiHierNode> lines = AddLines(30);
  tree_->RecomputeLayout();
  const int32_t h = tree_->VisibleHeight();
  tree_->ScrollVertically(XiHierControlImp::kLineDown, 0);
  EXPECT_EQ(tree_->GetScrollPos(), 20);
  tree_->ScrollVertically(XiHierControlImp::kLineUp, 0);
  EXPECT_EQ(tree_->GetScrollPos(), 0);
  tree_->ScrollVertically(XiHierControlImp::kPageDown, 0);
  // At position 0 the last pixel shown is h - 1, and the line under it may be cut off. If h were
  // 192, pixel 191 would lie in the line from 180 to 200, and a page down would go to 180 so that
  // this line is shown from its top.
  const XiHierNode partly = Root()->FindNodeAtY(h - 1, false);
  EXPECT_EQ(tree_->GetScrollPos(), partly->GetLineRect().top) << "the partly shown line comes to the top";
  // The request is five pixels short of showing the last line in full. If h were 192 it would ask
  // for 403, and the position would have to reach at least 408.
  tree_->ScrollVertically(XiHierControlImp::kThumb, 600 - h - 5);
  EXPECT_GE(tree_->GetScrollPos() + h, 600) << "the last line is wholly visible";
  const int32_t end = tree_->GetScrollPos();
  tree_->ScrollVertically(XiHierControlImp::kLineDown, 0);
  EXPECT_EQ(tree_->GetScrollPos(), end);
  // 45 lies inside the line from 40 to 60; this code goes on to the next line's top and not back
  // to 40.
  tree_->ScrollVertically(XiHierControlImp::kAtOrAfter, 45);
  EXPECT_EQ(tree_->GetScrollPos(), 60);
  tree_->ScrollVertically(XiHierControlImp::kPageUp, 0);
  EXPECT_EQ(tree_->GetScrollPos(), 0);
}

TEST_F(XiHierControlTest, AViewTallerThanItsLinesStaysAtZeroWithAFullThumb) {
  Create();
  (void)AddLines(3);
  tree_->RecomputeLayout();
  // Three lines need 60 pixels, less than the view has, so even a position that is a line's top is
  // refused.
  tree_->ScrollVertically(XiHierControlImp::kSet, 40);
  EXPECT_EQ(tree_->GetScrollPos(), 0);
  EXPECT_EQ(XinScrollBarProportionGet(tree_->GetMainScrollBar(), 2), 100);
}

TEST_F(XiHierControlTest, PastThirtyTwoThousandPixelsTheBarIsScaledAndItsThumbReachesTheEnd) {
  Create();
  (void)AddLines(2500); // 50,000 pixels of lines
  tree_->RecomputeLayout();
  XinWindow* bar = tree_->GetMainScrollBar();
  const int32_t scale = XiHierControlImp::BarScale(tree_->GetContentHeight());
  EXPECT_EQ(scale, 2);
  EXPECT_LE(BarMaximum(bar), 32767);
  XiControlEvent notice;
  notice.id = int16_t(tree_->GetScrollBarIds()[1]);
  notice.kind = 8;
  notice.scrollAction = 6;
  // The field is a signed 16-bit value: 40000 / 2 = 20000 fits, while 40000 itself would turn into
  // -25536. The control multiplies by the scale again, so its scroll position is in pixels and the
  // bar's in scaled units.
  notice.scrollPosition = int16_t(uint16_t(40000 / scale));
  EXPECT_TRUE(tree_->OnNativeControl(notice));
  EXPECT_EQ(tree_->GetScrollPos(), 40000);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 2), 40000 / scale);
  // Dividing by the scale can lose a remainder, so the bar's last unit has to be checked for
  // reaching the end of the content.
  notice.scrollPosition = int16_t(uint16_t(BarMaximum(bar)));
  (void)tree_->OnNativeControl(notice);
  EXPECT_GE(tree_->GetScrollPos() + tree_->VisibleHeight(), tree_->GetContentHeight());
}

TEST_F(XiHierControlTest, WideningTheControlUntilTheWidestLineFitsDropsTheHorizontalBar) {
  Create();
  (void)Add(Root(), 20, 400);
  tree_->RecomputeLayout();
  ASSERT_NE(tree_->GetHorizontalScrollBar(), nullptr);
  const int32_t withBar = tree_->VisibleHeight();
  tree_->ScrollHorizontally(1, 0);
  EXPECT_EQ(tree_->GetHorizontalScrollPos(), 10);
  tree_->SetRight(300);
  tree_->SetBottom(260);
  tree_->SetRight(440);
  // Read before the next layout: SetRight itself takes the offset of 10 back once the line fits.
  // The bar is checked after the layout.
  EXPECT_EQ(tree_->GetHorizontalScrollPos(), 0);
  tree_->RecomputeLayout();
  EXPECT_EQ(tree_->GetHorizontalScrollBar(), nullptr);
  EXPECT_EQ(tree_->GetHorizontalScrollBarHeight(), 0);
  EXPECT_GT(tree_->VisibleHeight(), withBar);
}

TEST_F(XiHierControlTest, TheWheelScrollsThePaneUnderThePointerByOneLine) {
  Create();
  (void)AddLines(30);
  tree_->RecomputeLayout();
  XiMouseEvent wheel = Mouse(100, 100, 2);
  wheel.extra = 0;
  EXPECT_TRUE(tree_->OnMouseWheel(wheel));
  EXPECT_EQ(tree_->GetScrollPos(), 20) << "a delta of 0 or less scrolls down";
  wheel.extra = 120;
  EXPECT_TRUE(tree_->OnMouseWheel(wheel));
  EXPECT_EQ(tree_->GetScrollPos(), 0);
  // XinPoint has the vertical value first, so this is 250 down and 100 across, below the control's
  // bottom at 210.
  wheel.point = XiPoint(XinPoint{250, 100});
  EXPECT_FALSE(tree_->OnMouseWheel(wheel)) << "outside the control";
}

// belowTop is the pointer's distance under the pane's top edge, and callsPerLine the number of
// AutoScroll calls that move one line at that distance.
struct AutoScrollCase {
  int32_t belowTop;
  int32_t callsPerLine;
};

class XiHierAutoScrollTest : public XiHierTest, public ::testing::WithParamInterface<AutoScrollCase> {};

TEST_P(XiHierAutoScrollTest, TheNearerThePointerToThePaneTopTheFasterLinesMove) {
  Create();
  const std::vector<XiHierNode> lines = AddLines(40);
  tree_->RecomputeLayout();
  // Starting at 200 leaves room: at the fast rate eight calls take 8 * 20 = 160 pixels and end at
  // 40, clear of the stop at 0.
  tree_->ScrollVertically(XiHierControlImp::kSet, 200);
  const int32_t y = tree_->GetPaneRect().top + GetParam().belowTop;
  for (int32_t call = 1; call <= 8; ++call) {
    tree_->AutoScroll(y);
    // Whole division counts the finished lines. At four calls per line, calls 1 to 3 leave the
    // position at 200, call 4 makes it 180 and call 8 makes it 160, so progress has to be kept
    // between calls.
    const int32_t linesUp = call / GetParam().callsPerLine;
    EXPECT_EQ(tree_->GetScrollPos(), 200 - 20 * linesUp) << "call " << call;
  }
}

constexpr AutoScrollCase kAutoScrolls[] = {{3, 1}, {15, 4}};
INSTANTIATE_TEST_SUITE_P(Distances, XiHierAutoScrollTest, ::testing::ValuesIn(kAutoScrolls));

TEST_F(XiHierControlTest, TheSplitterOpensALowerPaneAndClosesNearTheEdges) {
  tree_->SetSplitAllowed(true);
  Create();
  (void)AddLines(30);
  tree_->Draw(tree_->GetRect());
  const XiRect handle = tree_->GetSplitterRect();
  ASSERT_EQ(handle.top, 11);
  XiPoint press;
  press.Init(handle.left + 2, handle.top + 2);
  ASSERT_TRUE(tree_->SplitterPress(press));
  XiPoint at;
  at.Init(100, 110);
  EXPECT_EQ(tree_->SplitterMove(at), 5);
  tree_->SplitterRelease(at);
  EXPECT_EQ(tree_->GetSplitPosition(), 100);
  EXPECT_EQ(tree_->GetSplitterRect().left, 11) << "the bar runs across the control";
  EXPECT_EQ(tree_->LineTooltipCount(), 0) << "a split view has no line tooltips";
  EXPECT_EQ(tree_->PaneAtY(112), -1) << "over the splitter bar";
  // Row 112 is on the bar between the panes. The wheel counts as handled there, although no pane
  // moves.
  XiMouseEvent wheel = Mouse(112, 100, 2);
  EXPECT_TRUE(tree_->OnMouseWheel(wheel));
  EXPECT_EQ(tree_->GetScrollPos(), 0);
  // ScrollVertically and GetScrollPos work on the current pane, so the pane is chosen before each
  // check.
  tree_->SetCurrentPane(XiHierControlImp::kLowerPane);
  tree_->ScrollVertically(XiHierControlImp::kLineDown, 0);
  EXPECT_EQ(tree_->GetScrollPos(), 20) << "the lower pane scrolls on its own";
  tree_->SetCurrentPane(XiHierControlImp::kMainPane);
  EXPECT_EQ(tree_->GetScrollPos(), 0);
  // The first press was at row 13, so 100 further down is row 113, on the open bar. The column
  // still hits because the bar now spans the control.
  ASSERT_TRUE(tree_->SplitterPress(press.Add(XiPoint(XinPoint{100, 0}))));
  // Row 195 is 15 pixels above the bottom at 210, close enough to close the lower pane.
  at.Init(100, 195);
  tree_->SplitterRelease(at);
  EXPECT_EQ(tree_->GetSplitPosition(), 0) << "within 30 pixels of the bottom";
  EXPECT_EQ(tree_->GetCurrentPane(), XiHierControlImp::kMainPane);
}

TEST_F(XiHierControlTest, WithoutSplittingTheSplitterRectangleCannotBeHit) {
  Create();
  tree_->Draw(tree_->GetRect());
  EXPECT_TRUE(tree_->GetSplitterRect().Equals(XiRect(-1, -1, -1, -1)));
  // The rectangle's own corner is the point a careless comparison would hit. With equal edges and
  // exclusive right and bottom, no point is inside.
  EXPECT_FALSE(tree_->SplitterPress(XiPoint(XinPoint{-1, -1})));
}

TEST_F(XiHierControlTest, ThePaintFillsTheBackgroundFramesTheControlAndTheCurrentLine) {
  Create();
  tree_->SetColor(1, XiColor(0x00FFFF00u));
  const std::vector<XiHierNode> lines = AddLines(3);
  // The selection is made before the surface is whitened, because SelectNode can paint at once and
  // its pixels would pass for the work of Draw.
  tree_->SelectNode(lines[1], true);
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  tree_->Draw(tree_->GetRect());
  EXPECT_EQ(Pixel(dc, 10, 100), 0u) << "the frame's left edge, black";
  EXPECT_EQ(Pixel(dc, 209, 100), 0u) << "the frame's right edge is inside the rectangle";
  EXPECT_EQ(Pixel(dc, 210, 100), 0xFFFFFFu) << "end-exclusive";
  EXPECT_EQ(Pixel(dc, 100, 180), 0xFFFF00u) << "background";
  const XiRect pane = tree_->GetPaneRect();
  const int32_t lineTop = pane.top + 20;
  EXPECT_EQ(Pixel(dc, pane.left + 20, lineTop), 0u) << "the current line's frame";
  EXPECT_EQ(Pixel(dc, pane.left + 20, lineTop + 19), 0u);
  EXPECT_EQ(Pixel(dc, pane.left + 20, lineTop + 5), 0xFFFF00u);
  EXPECT_EQ(Pixel(dc, pane.left + 20, pane.top), 0xFFFF00u) << "other lines have no frame";
  EXPECT_EQ(static_cast<XiFixedElementImp&>(*lines[0]->Elements()[0]).draws, 1);
}

TEST_F(XiHierControlTest, EachVisibleLineShowsItsTooltipAndTheRestTheControlsOwn) {
  Create();
  tree_->SetToolTip(XiString("Tree"));
  const std::vector<XiHierNode> lines = AddLines(3);
  lines[0]->SetTooltipText(XiString("First"));
  lines[2]->SetTooltipText(XiString("Third"));
  tree_->RecomputeLayout();
  ASSERT_EQ(tree_->LineTooltipCount(), 3) << "the second line follows a record, so it shows the control's text";
  XinWindow* native = window_->GetNativeWindow();
  const XiRect r = tree_->GetRect();
  const int32_t top = r.top + tree_->GetMargin(0);
  const int32_t left = r.left + tree_->GetMargin(1);
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 5, left + 10), "First");
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 25, left + 10), "Tree");
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 45, left + 10), "Third");
  EXPECT_STREQ(XinWindowTooltipAt(native, top + 45, left + 120), "Tree") << "right of the line";
  EXPECT_STREQ(XinWindowTooltipAt(native, 150, 100), "Tree") << "below the lines";
  lines[0]->SetTooltipText(XiString());
  tree_->UpdateLineTooltips();
  EXPECT_EQ(tree_->LineTooltipCount(), 1) << "lines without text before any record get none";
  Root()->RemoveAllChildren();
  EXPECT_EQ(tree_->LineTooltipCount(), 0);
  EXPECT_NE(tree_->GetTopTooltipId(), -1) << "the area above covers the whole control";
  EXPECT_STREQ(XinWindowTooltipAt(native, 100, 100), "Tree");
  tree_->SetShown(false);
  EXPECT_EQ(tree_->GetTopTooltipId(), -1);
  EXPECT_EQ(tree_->GetBottomTooltipId(), -1);
}

TEST_F(XiHierControlTest, TheSizeComesFromTheFontLinesAndCharacters) {
  Create();
  tree_->SetHeightInLines(5);
  tree_->SetWidthInChars(7);
  tree_->CalcSize(XiHandle<XiWindowImp>(window_.Get()));
  int32_t leading = 0, ascent = 0, descent = 0;
  tree_->GetTreeFont()->GetMetrics(&leading, &ascent, &descent);
  EXPECT_EQ(tree_->GetLineHeight(), leading + ascent + descent);
  EXPECT_EQ(tree_->preferredHeight, 5 * tree_->GetLineHeight());
  EXPECT_EQ(tree_->minHeight, 5 * tree_->GetLineHeight() / 2);
  EXPECT_GT(tree_->preferredWidth, 0);
  EXPECT_EQ(tree_->minWidth, tree_->preferredWidth / 2);
}

TEST_F(XiHierControlTest, ACopyHasTheSettingsButATreeOfItsOwn) {
  tree_->SetMargin(2, 9);
  tree_->SetFrameColor(XiColor(0x123456u));
  tree_->SetToggleOnTextClick(true);
  tree_->SetToolTip(XiString("Tip"));
  (void)AddLines(2);
  // Nodes are built for one particular control, so the two lines stay with the original and the
  // copy starts with an empty root.
  const XiHandle<XiHierControlImp> copy(new XiHierControlImp(*tree_));
  EXPECT_EQ(copy->GetMargin(2), 9);
  EXPECT_EQ(copy->GetFrameColor().Value(), 0x123456u);
  EXPECT_TRUE(copy->TogglesOnTextClick());
  EXPECT_STREQ(copy->GetToolTip().GetText(), "Tip");
  EXPECT_TRUE(copy->GetRoot()->Children().empty());
  EXPECT_NE(copy->GetRoot().Get(), Root().Get());
  EXPECT_EQ(copy->GetRect().bottom, tree_->GetRect().bottom);
}

// A start below 0 also stands for the most the view can scroll, a value known only after the
// layout and so not in the table.
struct HorizontalCase {
  int32_t start;
  int32_t code;
  int32_t amount;
  int32_t expected; //!< -1: the most the view can scroll
};

class XiHierHorizontalTest : public XiHierTest, public ::testing::WithParamInterface<HorizontalCase> {};

TEST_P(XiHierHorizontalTest, HorizontalCodesStayWithinTheWidestLine) {
  Create();
  (void)Add(Root(), 20, 500);
  tree_->RecomputeLayout();
  const int32_t most = tree_->GetContentWidth() - tree_->VisibleWidth();
  ASSERT_GT(most, 30);
  // Code 5 puts the start in place, so the other cases rest on it; the entry that sets 25 tests
  // the code itself.
  tree_->ScrollHorizontally(5, GetParam().start < 0 ? most : GetParam().start);
  tree_->ScrollHorizontally(GetParam().code, GetParam().amount);
  EXPECT_EQ(tree_->GetHorizontalScrollPos(), GetParam().expected < 0 ? most : GetParam().expected);
}

constexpr HorizontalCase kHorizontal[] = {
    {0, 0, 0, 0},     // left at the start stays
    {5, 0, 0, 0},     // left by 10, not below 0
    {0, 1, 0, 10},    // right by 10
    {-1, 1, 0, -1},   // right at the end stays
    {20, 2, 0, 0},    // page left, not below 0
    {200, 3, 0, -1},  // page right, at most the end
    {0, 5, 25, 25},   // set
    {25, 4, 99, 25},  // other codes change nothing
};
INSTANTIATE_TEST_SUITE_P(Codes, XiHierHorizontalTest, ::testing::ValuesIn(kHorizontal));

TEST_F(XiHierControlTest, AnAutoWidthControlWidensToItsWidestLineAndNoNarrowerThanThat) {
  Create();
  tree_->SetAutoWidth(true);
  (void)Add(Root(), 20, 300);
  tree_->RecomputeLayout();
  // The bar's share has a floor of 16: a preference of 12 would count as 16, one of 20 as 20.
  const int32_t wanted = 4 + 300 + 4 + tree_->GetMargin(1) + tree_->GetMargin(3) +
                         std::max<int32_t>(16, int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
  EXPECT_EQ(tree_->GetRight(), wanted);
  // 150 is above the general minimum right edge of 110, so what holds the edge here is the widest
  // line.
  tree_->SetRight(150);
  EXPECT_EQ(tree_->GetRight(), wanted) << "an auto-width control keeps room for its widest line";
}

} // namespace
