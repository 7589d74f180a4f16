// The drawing operations of the graph object: the whole graph in its two
// layer orders, the frame, titles, logo, axis titles, legend, corner and zoom
// texts, the labels of both axes, the dotted grid and the value texts.
#include "graphs/XiBgObject.h"

#include "framework/app/XiWindow.h"
#include "framework/control/XiBitmap.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <cmath>

namespace {

//! A title line centred in its band, on a baseline a pixel above the font's descent.
void DrawHeaderLine(XiDrawContext& context, const XiRect& band, const XiFont& font, const XiString& text) {
  if (!context.NeedsPaint(band) || !font)
    return;
  context.SetFont(font);
  // With a band from 100 to 300 and a text 80 wide, x is 160. A wider text makes the difference
  // negative and overhangs the band on both sides, as no clip is set here.
  const int32_t x = band.left + (band.right - band.left - GraphTextWidth(font, text)) / 2;
  GraphText(context, font, x, band.bottom - GraphDescent(font) - 1, text);
}

} // namespace

// Draw and DrawCentred both start here and stop on false, by which time the message has been drawn
// instead of the graph. The text colour is chosen here because the title, legend and label methods
// select only a font.
bool XiBgObjectImp::BeginDrawing(const XiBgWindow& window) {
  if (!layoutValid || visibleCount <= 0) {
    DrawTooSmall(window);
    return false;
  }
  XiDrawContext context(window);
  SetGraphPen(context, axisColor, 1);
  context.SetTextForeColor(textColor);
  return true;
}

void XiBgObjectImp::Draw(const XiBgWindow& window) {
  // A plot narrower than one category clears the member itself, so the layout stays marked
  // unusable after this call, and BeginDrawing shows the message.
  if (areaRight - plotLeft < categoryWidth)
    layoutValid = 0;
  if (!BeginDrawing(window))
    return;
  // Only the value 1 brings the axes here, whereas DrawCentred draws the frame for any nonzero
  // value and asks for 1 only for the grid. DrawValues comes last, so the values cover labels and
  // grid where they overlap.
  if (showAxes == 1) {
    DrawFrame(window);
    DrawAxisTexts(window);
    DrawDecorations(window);
    if (gridHidden == 0)
      DrawGrid(window);
  }
  DrawValues(window);
}

void XiBgObjectImp::DrawCentred(const XiBgWindow& window) {
  if (!BeginDrawing(window))
    return;
  if (showAxes != 0) {
    DrawFrame(window);
    DrawDecorations(window);
  }
  if (showAxes == 1 && gridHidden == 0)
    DrawGrid(window);
  DrawValues(window);
  // The axis texts follow the values in this order, so that labels and value texts lie on top of
  // what DrawValues has drawn.
  if (showAxes != 0)
    DrawAxisTexts(window);
}

// Works from graphRect and a font of its own, because the layout may be invalid when this is
// called. The baselines lie one and two text heights below the top: metrics of 2, 12 and 4 put
// them at 18 and 36.
void XiBgObjectImp::DrawTooSmall(const XiBgWindow& window) {
  XiDrawContext context(window);
  XiFont font;
  XiFont::Get(&font, 3, 10, 1, 0, 0);
  if (!font)
    return;
  context.SetFont(font);
  int32_t leading, ascent, descent;
  GraphMetrics(font, leading, ascent, descent);
  const int32_t h = leading + ascent + descent;
  context.SetTextForeColor(XiColor(0xFF0000u));
  GraphText(context, font, graphRect.left, graphRect.top + h, "Graph rectangle is too small");
  GraphText(context, font, graphRect.left, graphRect.top + 2 * h, "to show useful information.");
}

void XiBgObjectImp::DrawFrame(const XiBgWindow& window) {
  XiDrawContext context(window);
  // The four outer edges come first with the pen value 3; the inner lines then go on with 1.
  SetGraphPen(context, axisColor, 3);
  GraphLine(context, areaLeft, areaTop, areaRight, areaTop);
  GraphLine(context, areaLeft, areaTop, areaLeft, areaBottom);
  GraphLine(context, areaRight, areaTop, areaRight, areaBottom);
  GraphLine(context, areaLeft, areaBottom, areaRight, areaBottom);
  SetGraphPen(context, axisColor, 1);
  GraphLine(context, areaLeft, headerBottom, areaRight, headerBottom);
  GraphLine(context, areaLeft, areaTop, areaLeft, areaBottom);
  GraphLine(context, areaLeft, xTitleTop, areaRight, xTitleTop);
  GraphLine(context, plotLeft, xTitleTop, plotLeft, areaBottom - 2);
  GraphLine(context, plotLeft, plotBottom, plotLeft, xTitleTop);
  GraphLine(context, plotLeft, legendTop, areaRight, legendTop);
  GraphLine(context, yLabelLeft, headerBottom, yLabelLeft, plotBottom);
  GraphLine(context, plotLeft, headerBottom, plotLeft, plotBottom);
  GraphLine(context, areaLeft, plotBottom, plotLeft, plotBottom);
}

void XiBgObjectImp::DrawDecorations(const XiBgWindow& window) {
  DrawTitle(window);
  DrawSubtitle(window);
  DrawLogo(window);
  DrawXAxisTitle(window);
  DrawYAxisTitle(window);
  DrawLegend(window);
  DrawCornerText(window);
  DrawZoomText(window);
}

void XiBgObjectImp::DrawTitle(const XiBgWindow& window) {
  XiDrawContext context(window);
  DrawHeaderLine(context, XiRect(areaTop, areaLeft, titleBottom, areaRight), titleFont, title);
}

void XiBgObjectImp::DrawSubtitle(const XiBgWindow& window) {
  // The band between titleBottom and headerBottom holds a second line only when there are exactly
  // two titles.
  if (titleCount != 2)
    return;
  XiDrawContext context(window);
  DrawHeaderLine(context, XiRect(titleBottom, areaLeft, headerBottom, areaRight), subtitleFont, subtitle);
}

void XiBgObjectImp::DrawLogo(const XiBgWindow& window) {
  if (logoFile.IsEmpty())
    return;
  // The bitmap layer finds the file as it finds any bitmap by name; the control's name goes with it.
  XiBitmap bitmap(new XiBitmapImp(logoFile, owner ? owner->GetName() : XiString(), 1));
  bitmap->Load();
  int32_t w = bitmap->GetWidth();
  int32_t h = bitmap->GetHeight();
  // On paper a bitmap 40 wide and 20 high is drawn 80 wide and 60 high. Its top right corner stays
  // fixed, so it grows to the left and downward.
  if (printing) {
    h *= 3;
    w *= 2;
  }
  XiDrawContext context(window);
  context.DrawBitmap(bitmap, XiRect(areaTop + 4, areaRight - w - 4, areaTop + 4 + h, areaRight - 4));
}

void XiBgObjectImp::DrawXAxisTitle(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(xTitleTop, plotLeft, areaBottom, areaRight);
  if (!context.NeedsPaint(box) || !axisTitleFont)
    return;
  context.SetFont(axisTitleFont);
  // d is the spare width: a title 300 wide in a plot of 400 leaves 100 and starts 50 right of
  // plotLeft. Without spare width it starts at plotLeft, and the clip cuts off its end.
  const int32_t d = areaRight - plotLeft - GraphTextWidth(axisTitleFont, xAxisTitle);
  const int32_t x = d >= 1 ? plotLeft + d / 2 : plotLeft;
  context.SetClipRect(box);
  GraphText(context, axisTitleFont, x, areaBottom - GraphDescent(axisTitleFont) - 1, xAxisTitle);
  // The clip goes back to the whole graph, so that the box limits this title alone.
  context.SetClipRect(graphRect);
}

void XiBgObjectImp::DrawYAxisTitle(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, areaLeft, plotBottom, yLabelLeft)) || !axisTitleFont)
    return;
  SetGraphPen(context, axisColor, 1);
  context.SetTextForeColor(textColor);
  context.SetFont(axisTitleFont);
  int32_t leading, ascent, descent;
  GraphMetrics(axisTitleFont, leading, ascent, descent);
  // The title runs along the plot's height, so its text width is compared with that height. From
  // headerBottom 40 to plotBottom 240, a title 120 long leaves d at 80 and r at 200, half the
  // spare height above the lower edge.
  const int32_t d = plotBottom - headerBottom - GraphTextWidth(axisTitleFont, yAxisTitle);
  const int32_t r = d >= 1 ? plotBottom - d / 2 : plotBottom;
  context.SetClipRect(XiRect(headerBottom, areaLeft + 5, plotBottom, yLabelLeft));
  DrawTextTurned(context, axisTitleFont, XiBgPoint(areaLeft + 5, r + leading + ascent), 270,
                 yAxisTitle.GetText(), -1);
  context.SetClipRect(graphRect);
}

void XiBgObjectImp::DrawLegend(const XiBgWindow& window) { DrawLegendBoxes(window, 2, 4, 0); }

// fewest must be at least 1, because the category count divides the width below. DrawLegend passes
// 2, so a graph with a single category gets no legend.
void XiBgObjectImp::DrawLegendBoxes(const XiBgWindow& window, int32_t fewest, int32_t boxInset, int32_t nameRaise) {
  XiDrawContext context(window);
  const int32_t count = categories.Count();
  if (!context.NeedsPaint(XiRect(legendTop, plotLeft, xTitleTop, areaRight)) || count < fewest || !legendFont)
    return;
  const int32_t cell = (areaRight - plotLeft - 4) / count;
  // At least 12 units are set aside for the colour box when names are long, so a cell of 12 or
  // less would leave no room for a name.
  if (cell <= 12)
    return;
  context.SetFont(legendFont);
  const int32_t baseline = xTitleTop - GraphDescent(legendFont) - 3;
  int32_t w = 0;
  // The widest name decides the split for all cells, so that boxes and names line up alike in
  // each.
  for (int32_t i = 0; i < count; ++i)
    w = std::max(w, GraphTextWidth(legendFont, (*categories.SlotAt(i))->Name()));
  // b is the share of the cell kept for the box. A cell of 100 with a widest name of 60 leaves 40,
  // less a fifth is 32: the box spans x + 4 to x + 30 and the name starts at x + 34.
  int32_t b = 12;
  if (w > cell - 12) {
    w = cell - 12;
  } else {
    b = cell - w;
    b -= int32_t(b * 0.2);
  }
  int32_t x = plotLeft + 2;
  for (int32_t i = 0; i < count; ++i) {
    // Colours repeat when the palette is short: with five of them, category 7 takes entry 2. With
    // a count of 0, entry 0 is asked for, which avoids a modulo by zero.
    const XiColor color = GetPaletteColor(paletteCount > 0 ? i % paletteCount : 0);
    SetGraphPen(context, color, 1);
    SetGraphBrush(context, color, 1);
    Draw3dRect(context, XiRect(legendTop + 4, x + 4, xTitleTop - boxInset, x + b - 2), 0, color);
    GraphText(context, legendFont, x + b + 2, baseline - nameRaise, (*categories.SlotAt(i))->Name());
    x += cell;
  }
}

void XiBgObjectImp::DrawCornerText(const XiBgWindow& window) {
  if (!showCornerText)
    return;
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(plotBottom, areaLeft, xTitleTop, plotLeft)) || !labelFont)
    return;
  context.SetFont(labelFont);
  const int32_t avail = plotLeft - areaLeft;
  int32_t y = xLabelTop + labelHeight - GraphDescent(labelFont);
  if (y > xTitleTop)
    return;
  const int32_t width = GraphTextWidth(labelFont, cornerText);
  if (width <= avail) {
    GraphText(context, labelFont, areaLeft + (avail - width) / 2, y, cornerText);
    return;
  }
  const char* text = cornerText.GetText();
  const int32_t length = cornerText.GetLength();
  // A text too wide for the corner is cut between characters, not words: if four of ten fit, the
  // lines take 4, 4 and 2. piece starts at 1, so even a character wider than the corner moves
  // start on and the loop ends. Lines whose baseline would pass xTitleTop are dropped.
  for (int32_t start = 0; start < length && y <= xTitleTop; y += labelHeight) {
    int32_t piece = 1;
    while (start + piece < length && XiFontTextWidth(labelFont, text + start, piece + 1) <= avail)
      ++piece;
    context.DrawText(labelFont, XiBgPoint(areaLeft + 1, y), text + start, piece);
    start += piece;
  }
}

void XiBgObjectImp::DrawZoomText(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(xTitleTop, areaLeft, areaBottom, plotLeft)) || !labelFont)
    return;
  const int32_t y = xTitleTop + labelHeight + 4;
  if (y > areaBottom)
    return;
  // The index is zoomLevel. The first two levels are also the ones at which DrawGridDots leaves
  // out lines.
  static const char* const texts[] = {"25%", "50%", "100%", "200%", "400%"};
  // A level outside the five has no text of its own: it reads as the normal size.
  const XiString text(zoomLevel >= 0 && zoomLevel <= 4 ? texts[zoomLevel] : "100%");
  context.SetFont(labelFont);
  int32_t x = areaLeft + (plotLeft - areaLeft) / 2 - GraphTextWidth(labelFont, text) / 2;
  if (x <= areaLeft)
    x = areaLeft + 1;
  GraphText(context, labelFont, x, y, text);
}

void XiBgObjectImp::DrawAxisTexts(const XiBgWindow& window) {
  DrawXLabels(window);
  DrawYLabels(window);
  if (showValues)
    DrawValueTexts(window);
}

void XiBgObjectImp::DrawYLabels(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, yLabelLeft, plotBottom, plotLeft)) || !labelFont)
    return;
  context.SetFont(labelFont);
  // Entry 0, the lowest row, gets neither tick nor text. The tick is drawn before the test for
  // room, so a row whose text is left out near an edge still shows its tick.
  for (int32_t i = 1; i < yLabels.Count(); ++i) {
    const XiBgYLabelImp& label = **yLabels.SlotAt(i);
    const int32_t x = label.X(), y = label.Y();
    Draw3dRect(context, XiRect(y - 1, x - 3, y + 1, x), 0, XiColor(XiColor::kDefault));
    // Aligns the texts on their right ends: x 60, a digit width of 6 and a text 20 wide give
    // column 35, so the text ends at 55.
    const int32_t column = x - labelDigitWidth / 2 - (GraphTextWidth(labelFont, label.Text()) + 2);
    const int32_t baseline = y + labelHeight / 2 - 3;
    if (baseline - labelHeight < headerBottom || baseline > plotBottom)
      continue;
    GraphText(context, labelFont, column, baseline, label.Text());
  }
}

void XiBgObjectImp::DrawStripe(XiDrawContext& context, int32_t cell, const XiRect& box) const {
  // Neighbouring stripes differ only if callers number the cells consecutively.
  const XiColor color = cell % 2 == 0 ? stripeColor1 : stripeColor2;
  SetGraphPen(context, color, 1);
  SetGraphBrush(context, color, 1);
  Draw3dRect(context, box, 0, color);
}

void XiBgObjectImp::DrawXLabelAt(XiDrawContext& context, int32_t index, int32_t column, const XiRect& clip) const {
  const int32_t descent = GraphDescent(labelFont);
  const int32_t last = legendTop - descent - 1;
  // The unused rows repeat the last baseline. With descent 3, xLabelLine2Top 214, xLabelLine3Top
  // 228 and legendTop 242, three lines give 210, 224 and 238, two give 224, 238 and 238, and one
  // gives 238 throughout.
  int32_t rows[3] = {last, last, last};
  if (xLabelLines == 2)
    rows[0] = xLabelLine3Top - descent - 1;
  if (xLabelLines == 3) {
    rows[0] = xLabelLine2Top - descent - 1;
    rows[1] = xLabelLine3Top - descent - 1;
  }
  context.SetClipRect(clip);
  (*xLabels.SlotAt(index))->Draw(context, labelFont, categoryWidth - 2, column, rows[0], rows[1], rows[2]);
  context.SetClipRect(XiRect());
}

void XiBgObjectImp::DrawXLabels(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(xLabelTop, plotLeft, legendTop, areaRight)) || !labelFont)
    return;
  context.SetFont(labelFont);
  const int32_t count = xLabels.Count();
  // Labels sit under the category positions and stripes between them, hence one stripe fewer than
  // labels, and label 0 is not written. With plotLeft 50 and categoryWidth 40, stripe 1 spans 94
  // to 130, and label 2 is clipped to 114 to 151, around its position at 130.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = plotLeft + 2 + i * categoryWidth;
    if (i < count - 1)
      DrawStripe(context, i, XiRect(plotBottom, c + 2, xLabelTop, c - 2 + categoryWidth));
    if (i > 0) {
      const int32_t m = plotLeft + i * categoryWidth - categoryWidth / 2;
      DrawXLabelAt(context, i, m + 4, XiRect(xLabelTop, m + 4, legendTop, m + 1 + categoryWidth));
    }
  }
  // The stripes begin on plotBottom itself, so the axis line is drawn again after them.
  SetGraphPen(context, axisColor, 1);
  GraphLine(context, plotLeft, plotBottom, areaRight, plotBottom);
}

void XiBgObjectImp::DrawXLabelsCentred(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(xLabelTop, plotLeft, legendTop, areaRight)) || !labelFont)
    return;
  context.SetFont(labelFont);
  const int32_t count = xLabels.Count();
  // Here each label fills its own category cell and the stripes change at the cell's middle, so
  // the first one is only half as wide. With plotLeft 50 and categoryWidth 40 the stripes span 54
  // to 70, 74 to 110, 114 to 150.
  int32_t s = plotLeft + 4;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t e = i == 0 ? s - 4 + categoryWidth / 2 : s - 4 + categoryWidth;
    DrawStripe(context, i, XiRect(plotBottom, s, xLabelTop, e));
    s = e + 4;
    const int32_t c = plotLeft + 2 + i * categoryWidth;
    DrawXLabelAt(context, i, c + 1, XiRect(xLabelTop, c + 1, legendTop, c - 2 + categoryWidth));
  }
  // One more stripe closes the row, cut at areaRight - 2 if a full one would not fit. Passing
  // count as its number keeps the colours alternating.
  const int32_t e = std::min(s - 4 + categoryWidth, areaRight - 2);
  DrawStripe(context, count, XiRect(plotBottom, s, xLabelTop, e));
  SetGraphPen(context, axisColor, 1);
  GraphLine(context, plotLeft, plotBottom, areaRight, plotBottom);
}

void XiBgObjectImp::DrawGrid(const XiBgWindow& window) { DrawGridDots(window, 0); }

void XiBgObjectImp::DrawGridCentred(const XiBgWindow& window) { DrawGridDots(window, 1); }

void XiBgObjectImp::DrawGridDots(const XiBgWindow& window, int32_t centred) {
  XiDrawContext context(window);
  const int32_t thin = zoomLevel == 0 ? 4 : zoomLevel == 1 ? 2 : 1;
  SetGraphPen(context, gridColor, 1);
  const int32_t labels = yLabels.Count();
  const auto row = [&](int32_t j) { return (*yLabels.SlotAt(j))->Y(); };
  // The spacing needs two rows. Rows go upward with their index, so row(0) - row(1) is positive.
  if (labels > 1) {
    const int32_t spacing = row(0) - row(1);
    // Without centring, the line at category 0 is left out; with it, counting starts one earlier.
    // At thin 4 that means 4, 8, 12 against 3, 7, 11.
    for (int32_t k = thin - centred; k < xLabels.Count(); k += thin) {
      const int32_t x = CategoryX(k);
      int32_t y = plotBottom;
      for (int32_t j = 0; j < labels; ++j) {
        for (int32_t m = 1; m <= 5; ++m) {
          // The fifth dot takes the next row's own position, so rounding does not add up from row
          // to row. A spacing of 33 puts the first four 6, 13, 19 and 26 above the row.
          y = m == 5 && j + 1 < labels ? row(j + 1) : row(j) - int32_t(m * 0.2 * spacing);
          if (y < headerBottom)
            break;
          GraphLine(context, x, y, x, y + 1);
        }
      }
      // Dots go on upward to the head-room with the last spacing, bounded by the plot.
      for (int32_t dots = 0; y > headerBottom && dots < 100000; ++dots, y -= 5)
        GraphLine(context, x, y, x, y + 1);
    }
  }
  for (int32_t j = thin; j < labels; j += thin)
    for (int32_t p = plotLeft; p + 7 < areaRight; p += 7)
      GraphLine(context, p + 7, row(j), p + 8, row(j));
  SetGraphPen(context, axisColor, 1);
}

void XiBgObjectImp::DrawValueTexts(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, plotLeft, plotBottom, areaRight)) || !labelFont || !dataSet)
    return;
  context.SetFont(labelFont);
  // Values of zero or less use this picture, whose extra place in front can take the sign: with
  // "999", -5 becomes "-005".
  const XiString negative = XiString("-").Concat(valuePicture);
  const int32_t total = dataSet->GetCount();
  for (int32_t c = 0; c < categories.Count(); ++c) {
    const int32_t n = (*categories.SlotAt(c))->PointCount();
    for (int32_t p = 0; p < visibleCount; ++p) {
      // Points are stored category after category: with 12 points each, category 2, p 1 and
      // firstVisible 3 give index 28. The product is formed in 64 bits so that it cannot overflow
      // before the range test.
      const int64_t index = int64_t(c) * n + p + firstVisible;
      if (index < 0 || index >= total)
        continue;
      const XiBgDataPointImp& point = *dataSet->GetPoint(int32_t(index));
      if (point.GetNoValue() || !point.GetShowValue())
        continue;
      const double value = point.Value();
      int32_t y = ValueToY(value);
      if (y == -1)
        continue;
      // A positive value's text is centred on its point, others stand on it. The text is then
      // pushed below the header if needed: with headerBottom 40 and labelHeight 14, a point at 42
      // gives 49 and then 54.
      if (value > 0)
        y += labelHeight / 2;
      if (y - labelHeight < headerBottom)
        y = headerBottom + labelHeight;
      if (y > plotBottom)
        continue;
      const XiString text = FormatGraphValue(value, value > 0 ? valuePicture : negative);
      const int32_t x = std::max(CategoryX(p) + 2, plotLeft);
      // A text that would cross the right edge is left out, not shifted.
      if (x + GraphTextWidth(labelFont, text) > areaRight)
        continue;
      GraphText(context, labelFont, x, y, text);
    }
  }
}
