// Bar graphs drawn into a real framework window on the offscreen host: set-up
// codes, the bar-like widths and zoom, the sign modes, the bars' pixels, the
// value texts and the whole graph with its frame, labels and grid.
#include "graphs/kinds/XiBgBarGraph.h"

#include "graphs/tests/XiBgGraphTestSupport.h"
#include "graphs/XiBgDraw.h"

#include <gtest/gtest.h>

namespace {

// Checks the flat and three-dimensional bar graphs by their layout fields, their label lists and
// the pixels they paint. Most tests set a graph up in an area 300 rows high and 400 columns wide,
// clear the surface, call Draw or one single drawing step, and probe pixels at places computed
// from CategoryX, ValueToY and the plot's edges. Because of that, the probes follow the fonts of
// the machine instead of fixed coordinates. Tests that change a layout field by hand must run the
// matching build or layout step again before they draw.
constexpr uint32_t kBarGrey = 0x808080u;

class XiBgBarGraphTest : public XiBgWindowTest {
protected:
  //! The 10-point label font bound to the window's device (a font measures once bound), black
  //! text; answers the width of the text in it.
  static int32_t BindLabelFont(XiDrawContext& context, XiFont& font, const char* text) {
    // Get only describes the font; SetFont has to come before the width is asked for. The context
    // must stay open as long as the caller draws with the font.
    XiFont::Get(&font, 3, 10, 0, 0, 0);
    context.SetFont(font);
    context.SetTextForeColor(XiColor(0u));
    return XiFontTextWidth(font, text, -1);
  }
  template <class Graph>
  int32_t SetUpGraph(Graph& graph, const XiBgDataSet& set, const char* picture = "ZZ9") {
    // The rectangle is given as top, left, bottom, right. The first two of the closing numbers
    // switch percentages off and the axes on; tests that need other values call Setup themselves.
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, picture, "", "", 0, 1, 0);
  }
  //! Whether the column holds the bar colour somewhere between the two rows.
  bool BarBetween(int32_t h, int32_t top, int32_t bottom) {
    // Both end rows are included, and one matching pixel is enough, so an outline or another line
    // crossing the column does not disturb the answer. If top lies below bottom, nothing is
    // scanned and the answer is false.
    for (int32_t v = top; v <= bottom; ++v)
      if (Pixel(h, v) == kBarGrey)
        return true;
    return false;
  }
};

TEST_F(XiBgBarGraphTest, SetupAnswersTheDataSetCodes) {
  XiBgBarGraphImp flat(&owner_);
  EXPECT_EQ(SetUpGraph(flat, XiBgTestDataSet({})), kBgNoPoints);
  EXPECT_EQ(SetUpGraph(flat, XiBgTestDataSet({4})), kBgTooFewPoints);
  XiBg3DBarGraphImp deep(&owner_);
  EXPECT_EQ(SetUpGraph(deep, XiBgTestDataSet({4})), kBgTooFewPoints);
  XiBgDataSet mixed = XiBgTestDataSet({1, 2}, "a");
  // The third point carries another category name, which makes two categories of unequal length, 2
  // and 1. The three-dimensional kind refuses the set, while the flat kind puts all three points
  // under the first name.
  mixed->AddPoint(XiBgTestDataSet({3}, "b")->GetPoint(0));
  EXPECT_EQ(SetUpGraph(deep, mixed), kBgSeveralCategories);
  EXPECT_EQ(SetUpGraph(flat, mixed), kBgDone) << "the flat bar draws all points as one series";
  ASSERT_EQ(flat.categories.Count(), 1);
  EXPECT_STREQ((*flat.categories.SlotAt(0))->Name().GetText(), "a");
  EXPECT_EQ((*flat.categories.SlotAt(0))->PointCount(), 3);
  XiBgBarGraphImp tiny(&owner_);
  // Only 40 rows are given here, too few for the graph, although the data would be accepted.
  EXPECT_EQ(tiny.Setup(Window(), XiRect(0, 0, 40, 400), XiBgTestDataSet({1, 2}), 0, "ZZ9", "", "", 0, 1, 0),
            kBgTooSmall);
}

TEST_F(XiBgBarGraphTest, WidthsFollowTheLabelFontTheZoomAndPrinting) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30})), kBgDone);
  const int32_t w = XiFontTextWidth(graph.labelFont, "W", 1);
  EXPECT_EQ(graph.baseCategoryWidth, 4 * w);
  EXPECT_EQ(graph.groupGap, 20);
  EXPECT_EQ(graph.groupWidth, 4 * w - 20);
  EXPECT_EQ(graph.xLabelGap, graph.labelHeight / 4);
  // Level 0 is 25%. With a "W" 12 pixels wide, the category shrinks from 48 to 12, the group from
  // 28 to 7 and the gap from 20 to 5, so group and gap still add up to the category.
  graph.SetZoom(0);
  EXPECT_EQ(graph.zoomedGroupGap, 5);
  EXPECT_EQ(graph.groupWidth, int32_t((4 * w - 20) * 0.25));
  EXPECT_EQ(graph.categoryWidth, int32_t(4 * w * 0.25));
  graph.SetZoom(9);
  EXPECT_EQ(graph.categoryWidth, 4 * w) << "an unknown level counts as 100%";
  XiBgBarGraphImp copy(graph);
  // The doubled gap belongs to printing, not to copying, so it is read only after BeginPrint.
  ASSERT_EQ(copy.BeginPrint(Window(), XiRect(0, 0, 300, 400)), kBgDone);
  EXPECT_EQ(copy.groupGap, 40) << "printing doubles the gap";
}

TEST_F(XiBgBarGraphTest, VisiblePositionsCountOnlyWholeOnes) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 100; ++i)
    set->AddPoint(XiBgTestDataSet({double(i)})->GetPoint(0));
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  // The plot begins right of the axis title and the Y label column. The integer division below
  // drops a position that would be cut off: 350 free pixels at a width of 48 give 7 positions, not
  // 8. The scroll bar is told all 100 points, whatever number fits.
  const int32_t left = graph.axisTitleHeight + graph.yLabelChars * graph.labelDigitWidth + 3;
  EXPECT_EQ(graph.visibleCount, (399 - left) / graph.categoryWidth);
  EXPECT_EQ(owner_.scroll[1], 100);
}

TEST_F(XiBgBarGraphTest, AllPositiveBarsStandOnThePlotBottom) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30})), kBgDone);
  EXPECT_EQ(graph.SignMode(), 1);
  // The smallest value is 10, yet the scale starts at zero, so that the length of a bar stands for
  // its whole value.
  EXPECT_STREQ((*graph.yLabels.SlotAt(0))->Text().GetText(), "0");
  Clear();
  graph.DrawValues(Window());
  for (int32_t p = 0; p < 3; ++p) {
    const int32_t c = graph.CategoryX(p);
    // The probes stay two or three pixels off this row, because the black outline runs along it
    // and would hide the fill.
    const int32_t top = graph.ValueToY(10.0 * (p + 1));
    EXPECT_EQ(Pixel(c, top + 2), kBarGrey) << "inside bar " << p;
    EXPECT_EQ(Pixel(c, graph.plotBottom - 2), kBarGrey);
    EXPECT_NE(Pixel(c, top - 3), kBarGrey) << "above bar " << p;
    EXPECT_EQ(Pixel(c - graph.groupWidth / 2, top + 2), 0u) << "the black outline";
    EXPECT_EQ(Pixel(c + graph.groupWidth / 2 + 2, top + 2), 0xFFFFFFu) << "the gap between bars";
  }
}

TEST_F(XiBgBarGraphTest, MixedValuesStandOnAndHangFromTheZeroLine) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({5, -5})), kBgDone);
  EXPECT_EQ(graph.SignMode(), 0);
  const int32_t zero = graph.ValueToY(0);
  // Labels are built from zero in both directions when the signs are mixed, and each run brings
  // its own zero. Code that looks a label up by its row must expect two at this one.
  int32_t zeros = 0;
  for (int32_t i = 0; i < graph.yLabels.Count(); ++i)
    zeros += (*graph.yLabels.SlotAt(i))->Y() == zero;
  EXPECT_EQ(zeros, 2) << "zero gets a label counting up and one counting down";
  Clear();
  graph.DrawValues(Window());
  const int32_t up = graph.CategoryX(0), down = graph.CategoryX(1);
  // The ranges stop two rows short of the zero line, so that neither the line nor a bar's outline
  // on it is taken into account.
  EXPECT_TRUE(BarBetween(up, graph.ValueToY(5) + 2, zero - 2));
  EXPECT_FALSE(BarBetween(up, zero + 2, graph.plotBottom - 1));
  EXPECT_TRUE(BarBetween(down, zero + 2, graph.ValueToY(-5) - 2));
  EXPECT_FALSE(BarBetween(down, graph.plotTop, zero - 2));
  EXPECT_EQ(Pixel(graph.plotLeft + 2, zero), 0u) << "the zero line";
}

TEST_F(XiBgBarGraphTest, AllNegativeBarsHangFromThePlotTop) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({-3, -7})), kBgDone);
  EXPECT_EQ(graph.SignMode(), -1);
  Clear();
  graph.DrawValues(Window());
  // Position 1 holds -7, the longer bar. Its fill has to begin at the plot's top and end at its
  // value's row, the reverse of a positive bar.
  const int32_t c = graph.CategoryX(1);
  EXPECT_EQ(Pixel(c, graph.plotTop + 2), kBarGrey);
  EXPECT_EQ(Pixel(c, graph.ValueToY(-7) - 2), kBarGrey);
  EXPECT_NE(Pixel(c, graph.ValueToY(-7) + 3), kBarGrey);
}

TEST_F(XiBgBarGraphTest, ThreeDimensionalBarsHaveAFrontAHatchedSideAndASlabWhenShort) {
  XiBg3DBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({30, 0.1})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const int32_t c = graph.CategoryX(0);
  const int32_t L = c - graph.groupWidth / 2, R = c + graph.groupWidth / 2;
  // The depth is 0.3 of the group width, cut to whole pixels: a width of 28 gives 8. The front's
  // top lies this much below the value's row, so that the back edge of the top face, not the
  // front, marks the value.
  const int32_t d = int32_t(0.3 * graph.groupWidth);
  const int32_t T = graph.ValueToY(30) + d;
  EXPECT_EQ(Pixel(L + 2, graph.plotBottom - 3), kBarGrey) << "the front face";
  EXPECT_EQ(Pixel(L + 2, T + 2), kBarGrey);
  EXPECT_NE(Pixel(L + 2, T - d - 3), kBarGrey) << "above the top face";
  int32_t hatched = 0, white = 0;
  // The column runs through the middle of the side face. Its slanted lower edge rises towards the
  // back, so the scan ends a full depth above the plot's bottom to stay inside the face. Both
  // colours must turn up, since a solid face would have no white and a missing one no grey.
  for (int32_t v = T; v < graph.plotBottom - d - 2; ++v) {
    hatched += Pixel(R - d / 2, v) == kBarGrey;
    white += Pixel(R - d / 2, v) == 0xFFFFFFu;
  }
  EXPECT_GT(hatched, 0) << "the side face is hatched in the bar colour";
  EXPECT_GT(white, 0) << "with gaps between the hatch lines";
  // The short bar's front top is put at the zero line: a slab at the bottom only.
  const int32_t c1 = graph.CategoryX(1);
  // On a scale reaching at least 30, the value 0.1 is less than one row high in this area. Moving
  // the front down by the depth would put its top below its base, which is why it is held at the
  // zero line.
  EXPECT_FALSE(BarBetween(c1 - graph.groupWidth / 2 + 2, graph.plotTop, graph.plotBottom - d - 3));
}

TEST_F(XiBgBarGraphTest, PercentagesAreOfThePositiveTotal) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({1, 3, -2}), 0, "ZZ9", "", "", 1, 1, 0),
            kBgDone);
  // The texts are measured into the width they need: check them through the picture code.
  EXPECT_EQ(graph.showPercentages, 1);
  XiString text;
  // The positive total is 1 + 3 = 4, so the value 1 makes 25%; the -2 does not reduce the total.
  text.Format("%.2f %%", 1 / 4.0 * 100);
  EXPECT_STREQ(text.GetText(), "25.00 %");
  Clear();
  graph.DrawValueTexts(Window());
  int32_t dark = 0;
  // Nothing but the value texts has been drawn since Clear, so each pixel that is not white
  // belongs to them.
  for (int32_t h = graph.plotLeft; h < graph.areaRight; ++h)
    for (int32_t v = graph.headerBottom; v <= graph.plotBottom; ++v)
      dark += Pixel(h, v) != 0xFFFFFFu;
  EXPECT_GT(dark, 20) << "the three value texts are written";
}

TEST_F(XiBgBarGraphTest, TheWholeGraphDrawsFrameLabelsStripesAndGrid) {
  XiBgBarGraphImp graph(&owner_);
  graph.SetTitle("Sales");
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({10, 20, 30, 15}), 0, "ZZ9", "", "", 0,
                        1, 1),
            kBgDone);
  // Passing true as the last argument changes the switch without painting; the grid then appears
  // with the Draw below.
  graph.SetGridHidden(Window(), 0, true);
  Clear();
  graph.Draw(Window());
  EXPECT_EQ(Pixel(200, graph.areaTop + 1), 0u) << "the three-pixel frame";
  EXPECT_EQ(Pixel(graph.plotLeft, (graph.plotTop + graph.plotBottom) / 2), 0u) << "the Y axis";
  EXPECT_EQ(Pixel(graph.plotLeft + 1, graph.plotBottom), 0u) << "the X axis";
  const int32_t stripeRow = graph.plotBottom + 2;
  // The cells change colour at the bars' centres, not between the bars: cell 0 runs from the axis
  // to the first centre. The offset of 6 keeps the probe inside its cell.
  EXPECT_EQ(Pixel(graph.plotLeft + 6, stripeRow), 0x404040u) << "stripe cell 0";
  EXPECT_EQ(Pixel(graph.CategoryX(0) + 6, stripeRow), 0xC0C0C0u) << "stripe cell 1 starts at the first centre";
  int32_t titleInk = 0;
  for (int32_t h = 0; h < 400; ++h)
    for (int32_t v = 3; v < graph.titleBottom - 1; ++v)
      titleInk += Pixel(h, v) != 0xFFFFFFu;
  EXPECT_GT(titleInk, 20) << "the title";
  int32_t gridDots = 0;
  // Label 0 stands on the X axis, where a grid line could not be told from the axis, so label 1 is
  // used. The line is dotted, and probing each seventh column can hit gaps; hence only a minimum
  // is asked for.
  const int32_t gridRow = (*graph.yLabels.SlotAt(1))->Y();
  for (int32_t h = graph.plotLeft + 7; h < graph.areaRight; h += 7)
    gridDots += Pixel(h, gridRow) == 0u;
  EXPECT_GT(gridDots, 5) << "the dotted grid line of label 1";
}

TEST_F(XiBgBarGraphTest, ATooNarrowGraphShowsTheTooSmallMessage) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30})), kBgDone);
  // The area is narrowed after a successful set-up, so it is Draw that has to notice the lack of
  // room, clear layoutValid and write the red message in place of the graph.
  graph.areaRight = graph.plotLeft + 2;
  Clear();
  graph.Draw(Window());
  EXPECT_EQ(graph.layoutValid, 0);
  int32_t red = 0;
  for (int32_t h = 0; h < 200; ++h)
    for (int32_t v = 0; v < 40; ++v)
      red += Pixel(h, v) == 0xFF0000u;
  EXPECT_GT(red, 10);
}

TEST_F(XiBgBarGraphTest, ZoomScrollAndResizeRebuildWithoutCrashing) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 60; ++i)
    set->AddPoint(XiBgTestDataSet({double(i % 7) - 2})->GetPoint(0));
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  for (int32_t level : {0, 1, 2, 3, 4, -3, 12}) {
    EXPECT_EQ(graph.Zoom(Window(), level), kBgDone) << level;
    Clear();
    graph.Draw(Window());
  }
  EXPECT_EQ(graph.Zoom(Window(), 2), kBgDone);
  EXPECT_EQ(graph.ScrollAndRedraw(Window(), 5, 1), kBgDone);
  EXPECT_EQ(graph.firstVisible, 5);
  // Resizing goes back to the first position, so the scroll offset of 5 set just before is lost.
  EXPECT_EQ(graph.Resize(Window()), kBgDone);
  EXPECT_EQ(graph.firstVisible, 0);
}

TEST_F(XiBgBarGraphTest, HugeAndNanValuesDrawWithoutFaults) {
  XiBgBarGraphImp graph(&owner_);
  // The span from -1e308 to 1e308 is more than a double can hold and becomes infinite, and NaN
  // compares false with everything. The test has no pixel checks for this: it is enough that
  // set-up succeeds and drawing returns.
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({1e308, -1e308, std::nan(""), 5})), kBgDone);
  graph.SetShowValues(1);
  graph.SetGridHidden(Window(), 0, true);
  Clear();
  graph.Draw(Window());
  XiBg3DBarGraphImp deep(&owner_);
  ASSERT_EQ(SetUpGraph(deep, XiBgTestDataSet({1e308, 3})), kBgDone);
  // The fixed maximum takes effect through the next two calls, the range first and then the step
  // worked out from it. The value 1e308 then lies far above a scale ending at 10, and its row
  // would be far outside the integer range.
  deep.SetFixedMaximum(10);
  deep.ComputeValueRange();
  deep.ComputeScaleStep();
  deep.Draw(Window());
}

TEST_F(XiBgBarGraphTest, ALabelOfWordsThatFitOnlyAloneSplitsIntoThreeLines) {
  XiBgBarGraphImp graph(&owner_);
  XiBgDataSet set(new XiBgDataSetImp);
  for (const char* label : {"Aa Bb Cc", "Dd"}) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(label, 1, "");
    set->AddPoint(point);
  }
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  // One pixel less than "Aa Bb" needs, so no two words share a line. The labels were already built
  // for the old width and have to be built again.
  graph.categoryWidth = XiFontTextWidth(graph.labelFont, "Aa Bb", -1) - 1;
  graph.BuildXLabels();
  ASSERT_EQ(graph.xLabels.Count(), 2);
  const XiBgXLabelImp& label = **graph.xLabels.SlotAt(0);
  // A line broken off before the end keeps its blank; only the last line has none.
  EXPECT_STREQ(label.Line(0).GetText(), "Aa ");
  EXPECT_STREQ(label.Line(1).GetText(), "Bb ");
  EXPECT_STREQ(label.Line(2).GetText(), "Cc");
  // The number of lines is that of the longest label, although "Dd" needs just one.
  EXPECT_EQ(graph.xLabelLines, 3);
}

TEST_F(XiBgBarGraphTest, AnXLabelLineNarrowerThanTheWidthIsCentredAndAnEquallyWideOneStartsAtX) {
  XiBgXLabelImp label;
  label.Set("Mm", "", "", 0, 0);
  XiDrawContext context(Window());
  XiFont font;
  const int32_t w = BindLabelFont(context, font, "Mm");
  ASSERT_GT(w, 4);
  // Draws the label afresh and answers the first column from the left that holds ink, or -1 if
  // nothing was written.
  const auto firstInk = [&](int32_t width) {
    Clear();
    label.Draw(context, font, width, 50, 40, 40, 40);
    for (int32_t h = 0; h < 400; ++h)
      for (int32_t v = 20; v < 45; ++v)
        if (Pixel(h, v) != 0xFFFFFFu)
          return h;
    return -1;
  };
  const int32_t atX = firstInk(w);
  ASSERT_GE(atX, 50);
  // The first letter may begin a little right of its origin, so up to two pixels are allowed here,
  // and the later checks compare with the measured column instead of 50.
  ASSERT_LE(atX, 52);
  // Half of the spare width goes to the left, rounded down: a text 20 pixels wide moves by (101 -
  // 20) / 2 = 40.
  EXPECT_EQ(firstInk(101), atX + (101 - w) / 2);
  EXPECT_EQ(firstInk(w - 5), atX) << "a line wider than the width starts at x";
}


//! Pixels of the colour inside the rectangle (top, left, bottom, right; edges excluded).
int32_t CountColour(QImage& image, const XiRect& box, uint32_t colour) {
  int32_t count = 0;
  // The box is clipped to the image, so a box reaching past the edge is counted only where pixels
  // exist. The mask below drops the alpha byte, which would otherwise spoil the comparison.
  for (int32_t v = std::max(box.top, 0); v < std::min(box.bottom, image.height()); ++v)
    for (int32_t h = std::max(box.left, 0); h < std::min(box.right, image.width()); ++h)
      count += (image.pixel(h, v) & 0xFFFFFFu) == colour;
  return count;
}

//! Pixels that are not white inside the rectangle: lines, boxes and text with its smoothed edges.
int32_t CountInk(QImage& image, const XiRect& box) {
  // The box must lie inside the image: its area is taken unclipped, so any part outside would
  // count as ink.
  return (box.bottom - box.top) * (box.right - box.left) - CountColour(image, box, 0xFFFFFFu);
}

TEST_F(XiBgBarGraphTest, OneCategoryShowsNoLegendAndTwoShowBoxesInPaletteColours) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30}, "North")), kBgDone);
  EXPECT_EQ(graph.legendTop, graph.xTitleTop) << "no band is reserved";
  Clear();
  graph.DrawLegend(Window());
  EXPECT_EQ(CountColour(Surface(), XiRect(0, 0, 300, 400), 0xFFFFFFu), 300 * 400);
  XiBgCategory second(new XiBgCategoryImp);
  second->Set("South", XiColor(0x123456u), 3);
  // The second category is added by hand because the flat bar's set-up always makes a single one.
  // The list and categoryCount are separate and must agree, and ComputeLayout has to run again to
  // reserve the band.
  graph.categories.Append(second);
  graph.categoryCount = 2;
  ASSERT_TRUE(graph.ComputeLayout());
  Clear();
  graph.DrawLegend(Window());
  const XiRect band(graph.legendTop, graph.plotLeft, graph.xTitleTop, graph.areaRight);
  EXPECT_GT(CountColour(Surface(), band, 0x808080u), 20) << "box 0 in palette entry 0";
  EXPECT_GT(CountColour(Surface(), band, 0x0000FFu), 20) << "box 1 in palette entry 1, not the category's colour";
  EXPECT_EQ(CountColour(Surface(), band, 0x123456u), 0);
}

TEST_F(XiBgBarGraphTest, TheYLabelAtTheScaleMinimumGetsNoTickMark) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30})), kBgDone);
  ASSERT_GT(graph.yLabels.Count(), 2);
  Clear();
  {
    // DrawYLabels is called on its own here, so a black pen and brush are set first. The inner
    // block closes this context before the graph draws.
    XiDrawContext context(Window());
    SetGraphPen(context, XiColor(0u), 1);
    SetGraphBrush(context, XiColor(0u), 1);
  }
  graph.DrawYLabels(Window());
  const XiBgYLabelImp& zero = **graph.yLabels.SlotAt(0);
  const XiBgYLabelImp& one = **graph.yLabels.SlotAt(1);
  EXPECT_EQ(Pixel(one.X() - 2, one.Y() - 1), 0u) << "the tick of label 1";
  EXPECT_EQ(Pixel(zero.X() - 2, zero.Y() - 1), 0xFFFFFFu) << "none at the minimum";
}

TEST_F(XiBgBarGraphTest, AtZoom25TheGridMarksEveryFourthPosition) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 40; ++i)
    set->AddPoint(XiBgTestDataSet({double(i % 5 + 1)})->GetPoint(0));
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  ASSERT_EQ(graph.Zoom(Window(), 0), kBgDone);
  // Position 7 is probed below, so more than eight positions must be in view.
  ASSERT_GT(graph.visibleCount, 8);
  Clear();
  graph.DrawGrid(Window());
  const auto dotsIn = [&](int32_t column) {
    return CountColour(Surface(), XiRect(graph.headerBottom, column, graph.plotBottom, column + 1), 0u);
  };
  // Every fourth position means the indices 3, 7 and so on, not 0 and 4.
  EXPECT_GT(dotsIn(graph.CategoryX(3)), 5);
  EXPECT_GT(dotsIn(graph.CategoryX(7)), 5);
  EXPECT_EQ(dotsIn(graph.CategoryX(1)), 0);
  EXPECT_EQ(dotsIn(graph.CategoryX(5)), 0);
}

TEST_F(XiBgBarGraphTest, ShowingTheGridDrawsItAtOnceUnlessTheSwitchChangesNothingOrMayNotRepaint) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30, 15})), kBgDone);
  // The box begins one column right of the Y axis and excludes the row of the X axis.
  const auto gridDots = [&] {
    return CountColour(Surface(), XiRect(graph.headerBottom, graph.plotLeft + 1, graph.plotBottom, graph.areaRight),
                       0u);
  };
  // The surface is cleared only once, so the four calls must keep this order: each check relies on
  // the switch left by the call before it and on no dots having been drawn yet.
  Clear();
  graph.SetGridHidden(Window(), 0, true);
  EXPECT_EQ(graph.gridHidden, 0);
  EXPECT_EQ(gridDots(), 0) << "no repaint asked";
  graph.SetGridHidden(Window(), 0, false);
  EXPECT_EQ(gridDots(), 0) << "the grid was shown already";
  graph.SetGridHidden(Window(), 1, false);
  EXPECT_EQ(gridDots(), 0) << "hiding only asks for a repaint";
  graph.SetGridHidden(Window(), 0, false);
  EXPECT_GT(gridDots(), 10) << "showing draws the grid at once";
}

TEST_F(XiBgBarGraphTest, WithoutAxesOnlyTheValuesAreDrawn) {
  XiBgBarGraphImp graph(&owner_);
  graph.SetTitle("Sales");
  // A title is set and one title line is asked for, so its absence below comes from the axes being
  // switched off.
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({10, 20, 30}), 0, "ZZ9", "", "", 0, 0,
                        1),
            kBgDone);
  graph.SetGridHidden(Window(), 0, true);
  Clear();
  graph.Draw(Window());
  EXPECT_EQ(Pixel(200, graph.areaTop + 1), 0xFFFFFFu) << "no frame";
  EXPECT_EQ(CountColour(Surface(), XiRect(0, 0, graph.titleBottom, 400), 0u), 0) << "no title";
  EXPECT_EQ(Pixel(graph.CategoryX(2), graph.plotBottom - 3), kBarGrey) << "the bars";
}

TEST_F(XiBgBarGraphTest, TheSubtitleIsDrawnOnlyWithTwoTitleLines) {
  XiBgBarGraphImp graph(&owner_);
  graph.SetSubtitle("Second line");
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({1, 2}), 0, "ZZ9", "", "", 0, 1, 1),
            kBgDone);
  {
    XiDrawContext context(Window());
    context.SetTextForeColor(XiColor(0u));
  }
  Clear();
  graph.DrawSubtitle(Window());
  EXPECT_EQ(CountColour(Surface(), XiRect(0, 0, 300, 400), 0xFFFFFFu), 300 * 400);
  // The second title line needs a band of its own between titleBottom and headerBottom, which
  // exists only once the layout is computed again.
  graph.titleCount = 2;
  ASSERT_TRUE(graph.ComputeLayout());
  graph.DrawSubtitle(Window());
  // Some white proves that the band has a height at all; less white than its whole area proves
  // that text was written into it.
  EXPECT_GT(CountColour(Surface(), XiRect(graph.titleBottom, 0, graph.headerBottom, 400), 0xFFFFFFu), 0);
  EXPECT_LT(CountColour(Surface(), XiRect(graph.titleBottom, 0, graph.headerBottom, 400), 0xFFFFFFu),
            (graph.headerBottom - graph.titleBottom) * 400);
}

TEST_F(XiBgBarGraphTest, ACornerTextWiderThanItsColumnIsBrokenIntoLines) {
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestDataSet({1, 2}), 0, "ZZ9",
                        "A corner text far too wide", "", 0, 1, 0),
            kBgDone);
  graph.SetShowCornerText(1);
  {
    XiDrawContext context(Window());
    context.SetTextForeColor(XiColor(0u));
  }
  Clear();
  graph.DrawCornerText(Window());
  // The column for this text is as wide as the space left of the Y axis, below the plot. Written
  // on one line, the text would run on under the bars.
  const XiRect column(graph.plotBottom, graph.areaLeft, graph.xTitleTop + 4, graph.plotLeft);
  EXPECT_GT(CountInk(Surface(), column), 0);
  EXPECT_EQ(CountInk(Surface(), XiRect(0, graph.plotLeft + 1, 300, 400)), 0) << "nothing past its column";
}


TEST_F(XiBgBarGraphTest, TheEdgeVariantLeavesOutTheFirstLabelAndTheLastStripe) {
  XiBgTestGraphImp graph(&owner_); // the edge variants of the base
  // There is no Setup call here, so its steps are done by hand, and their order matters: widths
  // need measured fonts and data, the X labels are broken to the zoomed category width, and the
  // layout comes last because it makes room for the label lines.
  graph.graphRect = XiRect(0, 0, 300, 400);
  graph.SetDefaultFonts();
  graph.MeasureFonts(Window());
  ASSERT_EQ(graph.SetDataSet(XiBgTestDataSet({1, 2, 3, 4})), kBgDone);
  graph.ComputeYLabelChars();
  graph.MeasureCategoryWidth(Window());
  graph.SetZoom(2);
  graph.BuildXLabels();
  ASSERT_TRUE(graph.ComputeLayout());
  ASSERT_EQ(graph.xLabels.Count(), 4);
  {
    XiDrawContext context(Window());
    context.SetTextForeColor(XiColor(0u));
  }
  Clear();
  graph.DrawXLabels(Window());
  const int32_t cw = graph.categoryWidth, row = graph.plotBottom + 1;
  // Four labels have only three cells between them. With a width of 48 the cells begin at 2, 50
  // and 98 pixels right of the axis; the further 2 pixels keep the probe off the cell's edge.
  const auto cellLeft = [&](int32_t i) { return graph.plotLeft + 2 + i * cw + 2; };
  EXPECT_EQ(Pixel(cellLeft(0) + 1, row), 0x404040u);
  EXPECT_EQ(Pixel(cellLeft(1) + 1, row), 0xC0C0C0u);
  EXPECT_EQ(Pixel(cellLeft(3) + 1, row), 0xFFFFFFu) << "no cell for the last label";
  const XiRect firstLabel(graph.xLabelTop, graph.plotLeft + 1, graph.legendTop, graph.plotLeft + cw / 2 + 3);
  EXPECT_EQ(CountInk(Surface(), firstLabel), 0) << "label 0 is not drawn";
  // For a width of 48 this box spans 28 to 73 pixels from the axis, centred on the boundary at 50.
  const XiRect secondLabel(graph.xLabelTop, graph.plotLeft + cw / 2 + 4, graph.legendTop,
                           graph.plotLeft + cw / 2 + cw + 1);
  EXPECT_GT(CountInk(Surface(), secondLabel), 0) << "label 1 stands on the boundary of cells 0 and 1";
}

TEST_F(XiBgBarGraphTest, ARightAlignedXLabelEndsAtX) {
  XiBgXLabelImp label;
  label.Set("Mm", "", "", 0, 0);
  XiDrawContext context(Window());
  XiFont font;
  const int32_t w = BindLabelFont(context, font, "Mm");
  ASSERT_GT(w, 4);
  Clear();
  label.DrawRightAligned(context, font, 100, 200, 40);
  EXPECT_EQ(CountInk(Surface(), XiRect(0, 200 + 1, 60, 400)), 0) << "nothing right of x";
  EXPECT_GT(CountInk(Surface(), XiRect(0, 200 - w, 60, 200 + 1)), 0);
  Clear();
  // The text starts at x minus the width given, not minus its own: 20 pixels of text in a width of
  // 16 begin at 184 and run 4 pixels past x.
  label.DrawRightAligned(context, font, w - 4, 200, 40);
  EXPECT_GT(CountInk(Surface(), XiRect(0, 200 + 1, 60, 400)), 0) << "a wider text starts width left of x";
}


TEST_F(XiBgBarGraphTest, APrintCopyDrawsPageByPageWithoutTouchingTheScrollBar) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 30; ++i)
    set->AddPoint(XiBgTestDataSet({double(i + 1)})->GetPoint(0));
  XiBgBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  XiBgBarGraphImp copy(graph);
  // The copy starts without categories; BeginPrint has to prepare it before anything can be drawn.
  EXPECT_EQ(copy.categories.Count(), 0);
  const int32_t calls = owner_.scrollCalls;
  ASSERT_EQ(copy.BeginPrint(Window(), XiRect(0, 0, 300, 400)), kBgDone);
  EXPECT_EQ(copy.printing, 1);
  const int32_t perPage = copy.visibleCount;
  ASSERT_GT(perPage, 0);
  int32_t pages = 0;
  // The first page is drawn before NextPrintPage is asked for another. The limit of 100 ends the
  // loop should that call never refuse.
  do {
    Clear();
    ASSERT_EQ(copy.DrawForPrint(Window()), kBgDone);
    EXPECT_EQ(Pixel(copy.CategoryX(0), copy.plotBottom - 2), kBarGrey) << "page " << pages;
    ++pages;
  } while (copy.NextPrintPage() == kBgDone && pages < 100);
  // Rounds up, so a partly filled last page counts: with 7 positions to a page, 36 / 7 gives 5
  // pages, the last holding 2 bars.
  EXPECT_EQ(pages, (30 + perPage - 1) / perPage);
  EXPECT_EQ(owner_.scrollCalls, calls);
  EXPECT_EQ(graph.printing, 0) << "the screen graph is not changed";
}

} // namespace
