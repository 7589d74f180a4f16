// The self-drawn tree's panes and window over fixed nodes, painted on the
// offscreen window's surface: rows filled forward and backward, scrolled by
// lines, pages and the thumb (also through the native bar's own actions), the
// scroll bar's range, held-back set-ups, painting with the horizontal offset
// and of single rows, tool tips per row, points to rows and elements; the
// control's window ids, pane geometry, horizontal scrolling, stretching, the
// border and corner square, the splitter dragged with real mouse input; the
// hook's phases.
#include "client/browser/trees/tests/TreeV2Support.h"
#include "framework/app/XiInterface.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/services/XinToolTips.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace XiBrTreeViewportTest {

using treev2test::TreeV2Test;

//! Top-level rows R0, R1, ... with their secondary texts T0, T1, ...
std::string FlatRows(int32_t count) {
  // Zero rows give an empty string. The blank after the last node lets callers join the result to
  // further nodes, as the update-lock test does.
  std::string nodes;
  for (int32_t at = 0; at < count; ++at)
    nodes += "Node { Text( \"R" + std::to_string(at) + "\" ) SecondaryText( \"T" + std::to_string(at) + "\" ) } ";
  return nodes;
}

// The helpers look up the tree, its pane and its surface afresh on each call, so a test must call
// Open first, and positions worked out before a scroll, a hide or a move hold only until then.
class XiBrTreeViewportTest : public TreeV2Test {
protected:
  XiBrTreeViewportImp& Pane() const {
    EXPECT_TRUE(Tree().GetMainPane());
    return *Tree().GetMainPane();
  }
  // Tests call this before drawing: a pixel that is not white afterwards was painted since this
  // call. It returns null when the window has no surface, so a test asserts on it before it trusts
  // pixels.
  XIDC* WhiteSurface() const {
    XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
    if (surface)
      surface->Surface().fill(Qt::white);
    return surface;
  }
  // Takes the horizontal coordinate first and returns 0xRRGGBB with the alpha byte masked off, so
  // BackColor( 65535 ) reads back as 0x00FFFF. Without a surface the result is 0xDEAD, which is
  // neither white, black nor a colour that the tests set.
  uint32_t Pixel(int32_t h, int32_t v) const {
    XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
    return surface ? surface->Surface().pixel(h, v) & 0xFFFFFFu : 0xDEADu;
  }
  // The rectangle is the full control, yet how much gets painted also depends on the tree's
  // repaint state: with the full-repaint flag cleared and one row invalidated, just that row is
  // drawn.
  void DrawAll() const { Tree().Draw(Tree().GetRect()); }
  //! Whether the rows first..last fill the pane as FillBackward leaves them: they fit, one more above would not.
  bool RowsEndAtTheBottom() const {
    int32_t height = 0;
    for (int32_t n = Pane().GetFirst(); n <= Pane().GetLast(); ++n)
      height += Tree().RowAt(n)->GetHeight();
    const int32_t above = Pane().GetFirst() > 0 ? Tree().RowAt(Pane().GetFirst() - 1)->GetHeight() : 0;
    // The last row may be cut off, so it need only start inside the pane. With rows of 20 pixels
    // and 90 available, five rows pass (100 < 110) and so do four (80 + 20 >= 90), but three fail
    // (60 + 20 < 90) unless row 0 is the first one shown.
    return height < Pane().AvailableHeight() + Tree().RowAt(Pane().GetLast())->GetHeight() &&
           (Pane().GetFirst() == 0 || height + above >= Pane().AvailableHeight());
  }
  int32_t BarMaximum(XinWindow* bar) const {
    // Starting at -1 makes the check of the minimum below fail if the call fills nothing in.
    int32_t minimum = -1;
    int32_t maximum = -1;
    XinScrollBarRangeGet(bar, 1, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    return maximum;
  }
  // Hands the event straight to the tree without the native bar. The result says whether the id
  // belongs to the tree, not whether anything moved: a line up at row 0 still gives true.
  bool Notice(int32_t id, int32_t action, int32_t position = 0) const {
    XiControlEvent event;
    event.id = static_cast<int16_t>(id);
    event.kind = 8;
    event.scrollAction = action;
    event.scrollPosition = static_cast<int16_t>(position);
    return Tree().OnNativeControl(event);
  }
  //! The row's top in the pane as painted.
  int32_t TopOf(int32_t number) const {
    // Adds up the rows from the first shown one to the one before the wanted row. With row 1
    // first, TopOf(3) is the pane's top + 6 + the heights of rows 1 and 2. A row above the first
    // one gets the first row's top, since the loop does not run.
    int32_t top = Pane().GetRect().top + 6;
    for (int32_t n = Pane().GetFirst(); n < number; ++n)
      top += Tree().RowAt(n)->GetHeight();
    return top;
  }
  //! A pixel of the row's branch stub (the line right of its expand box), as the row draws it.
  XiPoint StubOf(int32_t number) const {
    const XiBrTreeDisplayNode row = Tree().RowAt(number);
    // For a row 20 pixels high inner is 16, so the point lies (16 - 11) / 2 + 5 = 7 pixels below
    // the row's top and, with no horizontal offset, 18 pixels right of the pane's left edge. A row
    // layout that changes these distances must change this helper too.
    const int32_t inner = row->GetHeight() - 4;
    XiPoint point;
    point.Init(Pane().GetRect().left + 6 + 5 + 7 - Tree().GetHScrollOffset(), TopOf(number) + (inner - 11) / 2 + 5);
    return point;
  }
};

TEST_F(XiBrTreeViewportTest, AnEmptyTreeDrawsOnlyItsBackgroundAndItsBarCoversNothing) {
  Open("", "BackColor( 65535 ) ");
  ASSERT_NE(WhiteSurface(), nullptr);
  DrawAll();
  // An empty list is shown as first 0 and last -1, so loops from first to last run zero times.
  EXPECT_EQ(Pane().GetLast(), -1);
  EXPECT_EQ(Pane().GetFirst(), 0);
  EXPECT_TRUE(Pane().ShownRows().empty());
  XinWindow* bar = Pane().GetScrollBar();
  ASSERT_NE(bar, nullptr);
  // With no rows the range and the page are both 100, which leaves the thumb nowhere to go.
  EXPECT_EQ(BarMaximum(bar), 100);
  EXPECT_EQ(XinScrollBarProportionGet(bar, 1), 100);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), 0);
  const XiRect pane = Pane().GetRect();
  EXPECT_EQ(Pixel(pane.left + 20, pane.top + 20), 0x00FFFFu) << "the tree's back colour";
  EXPECT_TRUE(Notice(Tree().GetMainScrollId(), XiBrTreeViewportImp::kPageDown));
  EXPECT_EQ(Pane().GetFirst(), 0) << "paging down an empty list stays at the top";
}

TEST_F(XiBrTreeViewportTest, TheWindowsOwnPaintDrawsThePaneAndPinsItsRows) {
  Open(FlatRows(5), "LineColor( 0 ) ");
  // Open may have left rows pinned. Hiding and showing empties the list, so the rows found later
  // must come from the paint event, as this test does not call Draw itself.
  Tree().SetShown(false);
  Tree().SetShown(true);
  ASSERT_TRUE(Pane().ShownRows().empty()) << "hiding unpinned the rows";
  ASSERT_NE(WhiteSurface(), nullptr);
  Tree().InvalidateAll();
  // The wait runs the event loop, which is what delivers the paint, and gives up after two
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Pane().ShownRows().size() == 5; }, 2000)) << "the paint event drew the pane";
  const XiPoint stub = StubOf(3);
  EXPECT_EQ(Pixel(stub.h, stub.v), 0U) << "row 3 is on the window's surface";
  // A finished paint also clears the flag that InvalidateAll raised.
  EXPECT_FALSE(Tree().NeedsFullRepaint());
}

TEST_F(XiBrTreeViewportTest, AListThatFitsReachesTheBottomAndItsPageIsTheWholeRange) {
  Open(FlatRows(3));
  DrawAll();
  EXPECT_EQ(Pane().GetFirst(), 0);
  EXPECT_EQ(Pane().GetLast(), 2);
  EXPECT_TRUE(Pane().IsBottomReached());
  EXPECT_EQ(Pane().ShownRows().size(), 3U);
  for (const XiBrTreeDisplayNode& row : Pane().ShownRows())
    EXPECT_GE(row->GetKeepCount(), 1) << "a painted row stays cached";
  // The range's maximum is one more than the number of rows: 3 rows give 4, as 60 rows give 61 in
  // the next test.
  EXPECT_EQ(BarMaximum(Pane().GetScrollBar()), 4);
  EXPECT_EQ(XinScrollBarProportionGet(Pane().GetScrollBar(), 1), 4);
  EXPECT_EQ(TextOf(Pane().GetFirstRow()), "R0");
}

TEST_F(XiBrTreeViewportTest, LinesPagesAndTheThumbMoveTheFirstRowAndTheLastRowStaysAtTheBottom) {
  // The steps below build on one another: each one starts from the first row that the step before
  // it left, so they cannot be reordered or removed singly.
  Open(FlatRows(60));
  DrawAll();
  ASSERT_FALSE(Pane().IsBottomReached());
  const int32_t id = Tree().GetMainScrollId();
  XinWindow* bar = Pane().GetScrollBar();
  EXPECT_EQ(BarMaximum(bar), 61);
  // Row 0 is still first here, so last + 1 is the number of rows in view, a partly shown one
  // included.
  EXPECT_EQ(XinScrollBarProportionGet(bar, 1), Pane().GetLast() + 1);
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kLineUp));
  EXPECT_EQ(Pane().GetFirst(), 0) << "nothing above the first row";
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kLineDown));
  EXPECT_EQ(Pane().GetFirst(), 1);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), 1);
  // Taken after the line down. Paging down makes this row the first, and paging up must then make
  // the same row the last, so one number checks both directions.
  const int32_t last = Pane().GetLast();
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kPageDown));
  EXPECT_EQ(Pane().GetFirst(), last) << "the partly shown row comes to the top";
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kPageUp));
  EXPECT_EQ(Pane().GetLast(), last) << "the old first row becomes the last";
  EXPECT_TRUE(RowsEndAtTheBottom());
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kThumbDone, 30));
  EXPECT_EQ(Pane().GetFirst(), 30);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), 30);
  // The limit of ten pages ends the loop even if paging stops moving the view. The assertion after
  // it then reports that the bottom was not reached.
  for (int32_t page = 0; page < 10 && !Pane().IsBottomReached(); ++page)
    EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kPageDown));
  ASSERT_TRUE(Pane().IsBottomReached());
  EXPECT_EQ(Pane().GetLast(), 59);
  EXPECT_TRUE(RowsEndAtTheBottom()) << "the end of the list leaves no space free at the bottom";
  const int32_t end = Pane().GetFirst();
  EXPECT_TRUE(Notice(id, XiBrTreeViewportImp::kLineDown));
  EXPECT_EQ(Pane().GetFirst(), end) << "the last row is in view already";
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), end);
  EXPECT_FALSE(Notice(Tree().GetMainScrollId() + 100, XiBrTreeViewportImp::kLineDown)) << "not one of the tree's";
}

TEST_F(XiBrTreeViewportTest, TheNativeBarsOwnActionsReachThePane) {
  Open(FlatRows(60));
  DrawAll();
  XinNativeKind kind{};
  // The kind is an output that this test does not use. The cast gives null if the host widget is
  // not a Qt scroll bar, and the assertion stops the test there.
  auto* bar = qobject_cast<QScrollBar*>(XinWindowHostGet(Pane().GetScrollBar(), &kind));
  ASSERT_NE(bar, nullptr);
  // Going through Qt's own slider action covers the way from the widget to the pane, which Notice
  // skips. Events are pumped before the pane is looked at, so that a queued notice has arrived.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  browsertest::Pump();
  EXPECT_EQ(Pane().GetFirst(), 1);
  // How far a page goes depends on the pane's height, so the checks ask just for a move past row 1
  // and for the bar and the pane to agree.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  browsertest::Pump();
  EXPECT_GT(Pane().GetFirst(), 1);
  EXPECT_EQ(bar->value(), Pane().GetFirst()) << "the thumb follows the first row";
}

TEST_F(XiBrTreeViewportTest, APaneUnderAnUpdateLockSetsItsBarUpOnlyWhenTheLastLockEnds) {
  // The rows in view are A, R0 and R1, since A starts collapsed: 3 + 1 gives the maximum of 4.
  // Once A is expanded, A1 counts as well and 4 + 1 gives 5.
  Open("Node { Text( \"A\" ) Node { Text( \"A1\" ) } } " + FlatRows(2));
  DrawAll();
  XinWindow* bar = Pane().GetScrollBar();
  ASSERT_EQ(BarMaximum(bar), 4);
  // The brackets nest: two calls with true need two with false before the held-back set-up runs.
  Tree().SetUpdating(true);
  Tree().SetUpdating(true);
  Held(Tree().RowAt(0))->SetExpanded(true, true);
  EXPECT_EQ(BarMaximum(bar), 4) << "held back while updating";
  EXPECT_TRUE(Pane().IsUpdatePending());
  Tree().SetUpdating(false);
  EXPECT_EQ(BarMaximum(bar), 4) << "one bracket is still open";
  Tree().SetUpdating(false);
  EXPECT_FALSE(Pane().IsUpdatePending());
  EXPECT_EQ(BarMaximum(bar), 5) << "the child row counts now";
}

TEST_F(XiBrTreeViewportTest, PaintingShiftsRowsByTheHorizontalOffsetAndAPartialPaintDrawsOnlyItsRows) {
  // Black lines on 0x00FFFF keep three cases apart: a painted line, painted background, and white
  // that has not been touched since the surface was filled.
  Open(FlatRows(4), "LineColor( 0 ) BackColor( 65535 ) ");
  ASSERT_NE(WhiteSurface(), nullptr);
  DrawAll();
  XiPoint stub = StubOf(1);
  EXPECT_EQ(Pixel(stub.h, stub.v), 0U) << "row 1's branch stub";
  EXPECT_EQ(Pixel(Pane().GetRect().right - 10, stub.v), 0x00FFFFu) << "the background right of the row";
  // The first column of the row's band that is not background.
  const auto leftmost = [&] {
    // Scans column by column from the left, so the first hit is the leftmost one whatever its
    // height in the band. The result is -1 if the band holds nothing but background.
    for (int32_t h = Pane().GetRect().left; h < Pane().GetRect().right; ++h)
      for (int32_t v = TopOf(1); v < TopOf(2); ++v)
        if (Pixel(h, v) != 0x00FFFFu)
          return h;
    return -1;
  };
  const int32_t before = leftmost();
  // Action 2 is one line to the right, 5 pixels. The surface is whitened again before the next
  // draw, so that pixels from the unshifted paint cannot pass for new ones.
  EXPECT_TRUE(Notice(Tree().GetHScrollId(), 2));
  EXPECT_EQ(Tree().GetHScrollOffset(), 5);
  (void)WhiteSurface();
  DrawAll();
  EXPECT_EQ(leftmost(), before - 5) << "the rows move five pixels left";
  stub = StubOf(1);
  EXPECT_EQ(Pixel(stub.h, stub.v), 0U);

  (void)WhiteSurface();
  // The flag has to be cleared before the row is invalidated and drawn. With a full repaint still
  // due, the other rows would be painted too and the check for white below would fail.
  Tree().ClearFullRepaint();
  const XiBrTreeDisplayNode two = Tree().RowAt(2);
  Tree().InvalidateRow(two);
  DrawAll();
  EXPECT_FALSE(Tree().HasInvalidRows()) << "the repaint list is done";
  const XiPoint drawn = StubOf(2);
  const XiPoint left = StubOf(1);
  EXPECT_EQ(Pixel(drawn.h, drawn.v), 0U) << "the row on the repaint list";
  EXPECT_EQ(Pixel(left.h, left.v), 0xFFFFFFu) << "other rows and the background stay as they were";
  EXPECT_EQ(Pane().ShownRows().size(), 4U) << "a partial paint keeps the pins";
}

TEST_F(XiBrTreeViewportTest, EachVisibleRowHasItsSecondaryTextAsToolTipAndHidingDropsThem) {
  Open(FlatRows(60));
  DrawAll();
  XinWindow* native = Tree().GetNativeWindow();
  const XiRect pane = Pane().GetRect();
  // Both ends count, so a partly shown last row has a tool tip as well: rows 0 to 9 give 10 ids.
  const auto count = static_cast<size_t>(Pane().GetLast() - Pane().GetFirst() + 1);
  EXPECT_EQ(Pane().ToolTipIds().size(), count);
  // This call takes the vertical coordinate first, the reverse of Pixel.
  EXPECT_STREQ(XinWindowTooltipAt(native, TopOf(0) + 2, pane.left + 10), "T0");
  EXPECT_STREQ(XinWindowTooltipAt(native, TopOf(3) + 2, pane.left + 10), "T3");
  const std::vector<int32_t> ids = Pane().ToolTipIds();
  // The band at the top of the pane stays where it is while its row changes: TopOf(1) now gives
  // the pixel that TopOf(0) gave before. The same number of rows is in view, so the list of ids
  // can stay equal.
  EXPECT_TRUE(Notice(Tree().GetMainScrollId(), XiBrTreeViewportImp::kLineDown));
  EXPECT_EQ(Pane().ToolTipIds(), ids) << "the ids are used again";
  EXPECT_STREQ(XinWindowTooltipAt(native, TopOf(1) + 2, pane.left + 10), "T1") << "the first band is row 1's now";
  Tree().SetShown(false);
  EXPECT_TRUE(Pane().ToolTipIds().empty());
  EXPECT_TRUE(Pane().ShownRows().empty()) << "a hidden pane pins nothing";
  // With no tool tip the answer is an empty string, not null, which this comparison would tell
  // apart.
  EXPECT_STREQ(XinWindowTooltipAt(native, TopOf(1) + 2, pane.left + 10), "");
}

TEST_F(XiBrTreeViewportTest, APointFindsTheRowOfItsBandAndTheElementUnderIt) {
  Open("Node { Text( \"A\" ) } Node { Text( \"B\" ) Disabled( true ) } Node { Text( \"C\" ) }");
  DrawAll();
  const XiRect pane = Pane().GetRect();
  XiPoint point;
  // The 6 pixels between the pane's edge and its rows are taken off for the local point: 6 + 30
  // across becomes 30, and 3 below the top of C stays 3.
  point.Init(pane.left + 6 + 30, TopOf(2) + 3);
  XiPoint local;
  EXPECT_EQ(TextOf(Pane().RowAtPoint(point, local)), "C");
  EXPECT_EQ(local.v, 3);
  EXPECT_EQ(local.h, 30);
  point.v = TopOf(0) + 6;
  // The local point filled in here is used again just below: the pane's element must be the one
  // that the row itself finds at that point.
  const XiBrTreeDisplayNode a = Pane().RowAtPoint(point, local);
  ASSERT_TRUE(a);
  const XiNodeElementV2 element = Pane().ElementAtPoint(point);
  EXPECT_EQ(element.Get(), a->ElementAt(local).Get());
  point.v = TopOf(1) + 6;
  EXPECT_FALSE(Pane().ElementAtPoint(point)) << "a disabled row";
  point.v = pane.bottom + 5;
  EXPECT_FALSE(Pane().ElementAtPoint(point)) << "outside the pane";
  // Counts on a row being less than 40 pixels high, so that this point lies past the band of C,
  // the last row.
  point.v = TopOf(2) + 40;
  EXPECT_FALSE(Pane().RowAtPoint(point, local)) << "below the last row";
}

TEST_F(XiBrTreeViewportTest, ShowingARowScrollsItIntoViewFromBelowAndFromAbove) {
  Open(FlatRows(60));
  DrawAll();
  Tree().ShowRow(*Tree().RowAt(40));
  EXPECT_EQ(Pane().GetLast(), 40) << "a row below becomes the last one";
  EXPECT_TRUE(RowsEndAtTheBottom());
  // There is no paint between the two calls, so the rows painted last still start at row 0 and
  // include row 5. ShowRow must go by the present first and last row, by which row 5 lies above
  // the view.
  const XiBrTreeDisplayNode five = Tree().RowAt(5);
  Tree().ShowRow(*five);
  EXPECT_EQ(Pane().GetFirst(), 5) << "a row above becomes the first one, though the last paint showed it";
  DrawAll();
  const int32_t first = Pane().GetFirst();
  // The row after the first one is taken because the last one may be cut off, and showing a
  // cut-off row could scroll the view.
  Tree().ShowRow(*Tree().RowAt(first + 1));
  EXPECT_EQ(Pane().GetFirst(), first) << "a row in full view changes nothing";
}

TEST_F(XiBrTreeViewportTest, TheScrollButtonsShowOnlyOutsideTheirHiddenState) {
  Open(FlatRows(3));
  ASSERT_NE(WhiteSurface(), nullptr);
  const XiRect pane = Pane().GetRect();
  const int32_t w = XiBrTreeV2Imp::ScrollBarWidth();
  const XiColor button = XiBrTreeV2Imp::ScrollButtonBackColor();
  const XiColor face(static_cast<uint32_t>(XinColorSystemGet(2)));
  // The button's colour is worked out from system colour 2 and held within 0 to 255. A face of
  // 240, 240, 240 gives 180, 180 and 255, as 240 + 40 would pass the limit.
  EXPECT_EQ(button.Red(), std::max(0, face.Red() - 60));
  EXPECT_EQ(button.Green(), std::max(0, face.Green() - 60));
  EXPECT_EQ(button.Blue(), std::min(255, face.Blue() + 40)) << "darker in red and green, lighter in blue";
  const uint32_t shown = button.Value() & 0xFFFFFFu;
  // Pixels of the button's square in the button's colour (its fill, or its image's transparent parts).
  const auto faced = [&](bool up) {
    int32_t count = 0;
    // The buttons are squares as wide as the scroll bar at the pane's right edge, one at its top
    // and one at its bottom.
    const int32_t top = up ? pane.top : pane.bottom - w;
    for (int32_t v = top; v < top + w; ++v)
      for (int32_t h = pane.right - w; h < pane.right; ++h)
        count += Pixel(h, v) == shown ? 1 : 0;
    return count;
  };
  DrawAll();
  EXPECT_EQ(faced(true), 0) << "hidden buttons are not drawn";
  EXPECT_EQ(faced(false), 0);
  // The two buttons get different states on purpose, so that one draw covers both the raised and
  // the sunk look.
  Pane().SetScrollButtons(XiBrTreeViewportImp::kButtonShown, XiBrTreeViewportImp::kButtonActive);
  DrawAll();
  EXPECT_GT(faced(true), 0) << "the raised up button";
  EXPECT_GT(faced(false), 0) << "the sunk down button";
}

// ---- the window

TEST_F(XiBrTreeViewportTest, TheTreeTakesAWindowIdForEachScrollBarAndAnswersForThem) {
  Open(FlatRows(2));
  XiBrTreeV2Imp& tree = Tree();
  const std::vector<int32_t> ids{tree.GetHScrollId(), tree.GetMainScrollId(), tree.GetSecondScrollId()};
  for (int32_t id : ids) {
    EXPECT_GT(id, 0);
    EXPECT_EQ(tree.FindPart(id).Get(), &tree);
    EXPECT_EQ(tree.GetInterface()->FindControl(id).Get(), &tree) << "the bars' notices find the tree";
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  // FindPart answers for the ids of the bars; the tree's own id is not one of its parts.
  EXPECT_FALSE(tree.FindPart(tree.GetId()));
}

TEST_F(XiBrTreeViewportTest, WithoutSplittingNoThirdIdIsTakenAndNoSplitBoxIsDrawn) {
  Open(FlatRows(2), "SplitAllowed( false ) ");
  DrawAll();
  // 0 means that no id was taken for the second pane's bar.
  EXPECT_EQ(Tree().GetSecondScrollId(), 0);
  EXPECT_TRUE(Tree().GetSplitterRect().IsAllZero());
  XiMouseEvent press;
  // XinPoint takes the vertical coordinate first. The point lies where the split box would be if
  // splitting were allowed: within the control's top 6 pixels, at its right edge.
  press.point = XiPoint(XinPoint{Tree().GetRect().top + 2, Tree().GetRect().right - 4});
  EXPECT_FALSE(Tree().OnMouseDown(press)) << "no split can start";
  const XiRect pane = Pane().GetRect();
  XinNativeKind kind{};
  const QWidget* bar = XinWindowHostGet(Pane().GetScrollBar(), &kind);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry().top(), pane.top) << "no split box above the bar";
}

TEST_F(XiBrTreeViewportTest, ThePanesAndBarsFillTheInnerRectangle) {
  Open(FlatRows(2));
  const XiRect control = Tree().GetRect();
  // One pixel on each side is left to the border. XiRect lists top, left, bottom, right, while
  // QRect below takes left, top, width, height.
  const XiRect inner = control.Inflated(-1);
  const int32_t w = XiBrTreeV2Imp::ScrollBarWidth();
  const int32_t h = XiBrTreeV2Imp::ScrollBarHeight();
  EXPECT_TRUE(Pane().GetRect().Equals(XiRect(inner.top, inner.left, inner.bottom - h, inner.right - w)));
  XinNativeKind kind{};
  const QWidget* vertical = XinWindowHostGet(Pane().GetScrollBar(), &kind);
  const QWidget* horizontal = XinWindowHostGet(Tree().GetHScrollWindow(), &kind);
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  // If inner runs from 1 to 199 down and from 1 to 99 across, and both bars are 15 thick, the
  // vertical bar starts at 84 across and 7 down and is 199 - 15 - 1 - 6 = 177 high.
  EXPECT_EQ(vertical->geometry(), QRect(inner.right - w, inner.top + 6, w, inner.bottom - h - inner.top - 6))
      << "the split box takes the bar's top 6 pixels";
  EXPECT_EQ(horizontal->geometry(), QRect(inner.left, inner.bottom - h, inner.right - w - inner.left, h));
  XiRect moved = control;
  moved.top += 10;
  moved.bottom += 10;
  // The size stays the same and just the place changes, so the pane and the native bar must both
  // move by the same 10 pixels.
  Tree().SetRect(moved, true);
  EXPECT_EQ(Pane().GetRect().top, inner.top + 10);
  EXPECT_EQ(horizontal->geometry().top(), inner.bottom - h + 10);
}

// One scroll notice: the offset before it, the action, the position that goes with it (used by the
// thumb actions 5 and 6) and the offset expected after it.
struct HScrollCase {
  int32_t start;
  int32_t action;
  int32_t position;
  int32_t expected;
};

class XiBrTreeHScrollTest : public XiBrTreeViewportTest, public ::testing::WithParamInterface<HScrollCase> {};

TEST_P(XiBrTreeHScrollTest, TheOffsetMovesByLinesPagesAndTheThumbWithin0To300) {
  Open(FlatRows(2));
  const HScrollCase& scroll = GetParam();
  // The starting offset is itself set by a thumb notice. If that fails, the step under test would
  // start from the wrong place, hence the assertion.
  ASSERT_TRUE(Notice(Tree().GetHScrollId(), 5, scroll.start));
  EXPECT_TRUE(Notice(Tree().GetHScrollId(), scroll.action, scroll.position));
  EXPECT_EQ(Tree().GetHScrollOffset(), scroll.expected);
  // The native thumb stops a page (of 2) before the end of the range.
  EXPECT_EQ(XinScrollBarPositionGet(Tree().GetHScrollWindow(), 0), std::min(scroll.expected, 299));
}

// Actions 1 and 2 move by 5 and action 3 moves back by 30. Results are held within 0 to 300: 0
// less a line stays 0, 290 plus a page gives 300, and a thumb at 400 gives 300. Actions 0 and 7
// leave the offset alone.
constexpr HScrollCase kHScrolls[] = {{0, 1, 0, 0},     {20, 1, 0, 15},  {20, 2, 0, 25},  {290, 4, 0, 300},
                                     {40, 3, 0, 10},   {0, 6, 120, 120}, {0, 5, 400, 300}, {50, 7, 0, 50},
                                     {50, 0, 0, 50}};
INSTANTIATE_TEST_SUITE_P(Actions, XiBrTreeHScrollTest, ::testing::ValuesIn(kHScrolls));

TEST_F(XiBrTreeViewportTest, AStretchingTreeFollowsTheWindowsSizeUnlessTheFlagByteIsSet) {
  Open(FlatRows(2), "StretchWidth( true ) ");
  const XiRect before = Tree().GetRect();
  XiSizeEvent size;
  // Both sizes differ from the present ones even while the minimized byte is set, so the unchanged
  // rectangle is due to that byte. The height differs too, to show that StretchWidth leaves it
  // alone.
  size.width = before.right + 40;
  size.height = before.bottom + 60;
  size.minimized = 1;
  Tree().OnSize(size);
  EXPECT_TRUE(Tree().GetRect().Equals(before));
  size.minimized = 0;
  Tree().OnSize(size);
  EXPECT_EQ(Tree().GetRect().right, before.right + 40);
  EXPECT_EQ(Tree().GetRect().bottom, before.bottom) << "only the width stretches";
  // The pane is laid out anew from the stretched control, less one pixel of border and the width
  // of the bar.
  EXPECT_EQ(Pane().GetRect().right, before.right + 40 - 1 - XiBrTreeV2Imp::ScrollBarWidth());
}

TEST_F(XiBrTreeViewportTest, TheControlDrawsItsBorderItsCornerSquareAndItsSplitBox) {
  Open(FlatRows(2), "BorderColor( 255 ) BackColor( 65535 ) ");
  ASSERT_NE(WhiteSurface(), nullptr);
  DrawAll();
  const XiRect control = Tree().GetRect();
  const XiRect inner = control.Inflated(-1);
  // The right and bottom edges of a rectangle lie just outside it, so the border's last column is
  // right - 1.
  EXPECT_EQ(Pixel(control.left, control.top + 50), 0x0000FFu) << "the border in its colour";
  EXPECT_EQ(Pixel(control.right - 1, control.top + 50), 0x0000FFu);
  // The point is in the square below the vertical bar and right of the horizontal one, which
  // neither of them covers.
  EXPECT_EQ(Pixel(inner.right - 3, inner.bottom - 3), 0x00FFFFu) << "the corner square in the back colour";
  // Unlike the panes and bars, the split box is measured from the control's outer edge and not
  // from the inner rectangle.
  const XiRect box = Tree().GetSplitterRect();
  EXPECT_TRUE(box.Equals(XiRect(control.top, control.right - XiBrTreeV2Imp::ScrollBarWidth(), control.top + 6,
                                control.right)));
  EXPECT_NE(Pixel(box.left + 4, box.top + 3), 0xFFFFFFu) << "the split box is painted";
}

TEST_F(XiBrTreeViewportTest, DraggingTheSplitBoxSplitsTheViewAndNearAnEdgeUnsplitsIt) {
  Open(FlatRows(60));
  DrawAll();
  QWidget* input = XinInputWidget(Tree().GetNativeWindow());
  ASSERT_NE(input, nullptr);
  const XiRect box = Tree().GetSplitterRect();
  const XiRect inner = Tree().GetRect().Inflated(-1);
  const int32_t middle = (inner.top + inner.bottom) / 2;
  QTest::mousePress(input, Qt::LeftButton, {}, QPoint(box.left + 4, box.top + 2));
  browsertest::Pump();
  ASSERT_TRUE(Tree().IsSplitDragging());
  // The line is dashed: its pixels along the middle row, taken before and after.
  const auto lineRow = [&] {
    // A single pixel could fall into a gap between two dashes, so the whole row is compared.
    std::vector<uint32_t> pixels;
    for (int32_t h = inner.left + 10; h < inner.right - 10; ++h)
      pixels.push_back(Pixel(h, middle));
    return pixels;
  };
  // Taken with the drag already begun but the mouse still at the box, so the drag line is not yet
  // at the middle.
  const std::vector<uint32_t> before = lineRow();
  QTest::mouseMove(input, QPoint(inner.left + 80, middle));
  browsertest::Pump();
  EXPECT_NE(lineRow(), before) << "the drag line follows the mouse";
  QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(inner.left + 80, middle));
  // Compared before events are pumped: a repaint would also remove the line and hide whether the
  // release had erased it.
  EXPECT_EQ(lineRow(), before) << "the release erases the line";
  browsertest::Pump();
  EXPECT_FALSE(Tree().IsSplitDragging());
  ASSERT_TRUE(Tree().IsSplit());
  EXPECT_EQ(Tree().GetSplitPosition(), middle);
  // The splitter takes 6 pixels: the upper pane ends at the split position and the lower one
  // starts 6 further down.
  EXPECT_EQ(Pane().GetRect().bottom, middle);
  const XiBrTreeViewport& second = Tree().GetSecondPane();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsVisible());
  EXPECT_EQ(second->GetRect().top, middle + 6);
  EXPECT_EQ(second->GetRect().bottom, inner.bottom - XiBrTreeV2Imp::ScrollBarHeight());
  DrawAll();
  // Once the view is split, the place to grab is a strip across the full width of the control and
  // no longer the small box above the bar.
  EXPECT_TRUE(Tree().GetSplitterRect().Equals(XiRect(middle, Tree().GetRect().left, middle + 6, Tree().GetRect().right)));
  EXPECT_EQ(second->GetFirst(), 0);
  EXPECT_FALSE(second->ShownRows().empty()) << "the second pane paints its rows";
  EXPECT_TRUE(Notice(Tree().GetSecondScrollId(), XiBrTreeViewportImp::kLineDown));
  EXPECT_EQ(second->GetFirst(), 1) << "the lower pane scrolls on its own";
  EXPECT_EQ(Pane().GetFirst(), 0);

  // Tries both sides of the limit: released 29 pixels below the inner top the split goes away, at
  // 30 it stays. The case that unsplits comes first and splits the view again at its end, because
  // each round starts by grabbing the strip of a split view.
  for (const auto& [offset, split] : {std::pair{29, false}, std::pair{30, true}}) {
    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(inner.left + 50, Tree().GetSplitPosition() + 2));
    browsertest::Pump();
    ASSERT_TRUE(Tree().IsSplitDragging());
    // There is no mouse move before this release, so the position of the release itself decides
    // the result.
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(inner.left + 50, inner.top + offset));
    browsertest::Pump();
    EXPECT_EQ(Tree().IsSplit(), split) << offset << " pixels below the top";
    DrawAll();
    if (!split) {
      EXPECT_FALSE(second->IsVisible());
      EXPECT_EQ(Tree().GetActivePane().Get(), &Pane());
      EXPECT_EQ(Pane().GetRect().bottom, inner.bottom - XiBrTreeV2Imp::ScrollBarHeight());
      const XiRect box2 = Tree().GetSplitterRect();
      QTest::mousePress(input, Qt::LeftButton, {}, QPoint(box2.left + 4, box2.top + 2));
      browsertest::Pump();
      QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(box2.left + 4, middle));
      browsertest::Pump();
      ASSERT_TRUE(Tree().IsSplit());
    }
  }
  XiRect moved = Tree().GetRect();
  const int32_t split = Tree().GetSplitPosition();
  moved.top += 10;
  moved.bottom += 10;
  Tree().SetRect(moved, true);
  EXPECT_EQ(Tree().GetSplitPosition(), split + 10) << "the split moves with the control";
}

TEST_F(XiBrTreeViewportTest, TheSplitLineIsDrawnNotXorSoThatTwiceRestoresTheScreen) {
  Open(FlatRows(2));
  ASSERT_NE(WhiteSurface(), nullptr);
  const XiRect control = Tree().GetRect();
  const int32_t v = control.top + 50;
  // Drawing inverts what is on the surface, so every line drawn in a drag needs a second call at
  // the same height to take it away again.
  Tree().DrawSplitLine(v);
  EXPECT_NE(Pixel(control.left + 20, v), 0xFFFFFFu);
  Tree().DrawSplitLine(v);
  EXPECT_EQ(Pixel(control.left + 20, v), 0xFFFFFFu);
}

// ---- the phases

TEST_F(XiBrTreeViewportTest, ARefreshRepaintsForAChangedColourExpressionAndRunsNoSelectionOfItsOwn) {
  Open(FlatRows(3), "LineColor( Choice ) ");
  DrawAll();
  EXPECT_EQ(Tree().GetLineColor().Value(), 0U) << "a bound expression gives its value";
  EXPECT_EQ(Tree().GetFocusBoxColor().Value(), XiColor::kDefault) << "no expression: no colour";
  // The first paint may leave the flag raised or not. Clearing it makes the checks below depend on
  // the two refreshes alone.
  Tree().ClearFullRepaint();
  Tree().Refresh(Changed("Other"));
  EXPECT_FALSE(Tree().NeedsFullRepaint()) << "nothing the tree shows depends on it";
  // The refresh has closed whatever update brackets it opened, so later bar set-ups are not held
  // back.
  EXPECT_EQ(Tree().GetUpdateDepth(), 0);
  Tree().Refresh(Changed("Choice"));
  EXPECT_TRUE(Tree().NeedsFullRepaint()) << "the line colour depends on it";
}

TEST_F(XiBrTreeViewportTest, AColourNamingNothingKnownGivesNoColourAndTheTreeStillOpens) {
  Open(FlatRows(2), "LineColor( NoSuchName ) ");
  DrawAll();
  EXPECT_EQ(Tree().GetLineColor().Value(), 0x80000000U) << "a name the window does not know: no colour";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"R0", "R1"}));
}

TEST_F(XiBrTreeViewportTest, ASecondOpenDoesNothingAndTheStatePhasesLeaveTheTreeAlone) {
  Open(FlatRows(3));
  DrawAll();
  XiBrHook hook = XiBrHookImp::Of(Tree());
  ASSERT_TRUE(hook);
  Tree().SetShown(false);
  Tree().SetShown(true);
  // Kept from before the second Open, so that a repeated set-up of the nodes would show as a
  // changed level.
  const int16_t level = Child(Root(), 0).GetLevel();
  hook->Open();
  EXPECT_EQ(Child(Root(), 0).GetLevel(), level);
  // The writer records what is written to it, so an empty log shows that neither phase wrote
  // anything.
  runtimetest::LoggingWriter writer;
  hook->SaveState(writer);
  hook->WriteDescription(writer);
  EXPECT_TRUE(writer.log.empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"R0", "R1", "R2"}));
}

} // namespace XiBrTreeViewportTest
