/*
 * Lays out and draws graphs whose bars run from left to right. The shared layout turns a value
 * into a column and a band into a row, takes the value step from the room the labels need, and
 * draws the labels, grid and titles around the bars; several of its methods hand over to
 * XiBgObjectImp when the kind is not horizontal. The two bar classes at the end paint the bands
 * from firstVisible on, with the same ValueToX and CategoryCenterY that place the value texts.
 * Scale, band width and visible count must therefore be set before anything is drawn.
 */
#include "graphs/kinds/XiBgHorzBarGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <cmath>
#include <vector>

namespace {

//! The value texts of the horizontal bars: after the bar's end (before it for negatives), kept 10
//! pixels inside the plot's right; the 3-D bars test the band from the header down.
void DrawHorzBarValueTexts(const XiBgBarLikeImp& graph, const XiBgWindow& window, int32_t top) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(top, graph.plotLeft, graph.plotBottom, graph.areaRight)) || !graph.labelFont ||
      !graph.dataSet)
    return;
  // Moves the baseline below the middle of the band so that the text looks centred: a labelHeight
  // of 14 gives 4 pixels.
  const int32_t offset = graph.labelHeight / 2 - 3;
  const XiString negative = XiString("-").Concat(graph.valuePicture);
  context.SetFont(graph.labelFont);
  const int32_t count = graph.dataSet->GetCount();
  // The sum runs over the whole data set, not just the visible bands, so a percentage does not
  // change when the graph is scrolled. Negative values stay out of it: 30, 10 and -5 give a total
  // of 40, so the first two read 75.00 % and 25.00 %, and -5 is written with its picture.
  double total = 0;
  if (graph.showPercentages)
    for (int32_t i = 0; i < count; ++i)
      if (graph.dataSet->GetPoint(i)->Value() > 0)
        total += graph.dataSet->GetPoint(i)->Value();
  if (total == 0)
    total = 1;
  for (int32_t i = 0; i < graph.visibleCount && graph.firstVisible + i < count; ++i) {
    const XiBgDataPointImp& point = *graph.dataSet->GetPoint(graph.firstVisible + i);
    if (!point.GetShowValue())
      continue;
    const double v = point.Value();
    XiString text;
    if (v > 0 && graph.showPercentages)
      text.Format("%.2f %%", v / total * 100.0);
    else
      text = FormatGraphValue(v, v > 0 ? graph.valuePicture : negative);
    const int32_t width = GraphTextWidth(graph.labelFont, text);
    // From here on c is the left edge of the text. A negative bar grows to the left, so its text
    // is moved back by its own width and one pixel to end just before the bar.
    int32_t c = graph.ValueToX(v);
    if (v < 0)
      c -= width + 1;
    // With areaRight 400 and a text 30 wide, a start at 375 would end at 405, past 390, so the
    // text moves back to 360 and may overlap its bar.
    if (c + width > graph.areaRight - 10)
      c = graph.areaRight - 10 - width;
    // A text that would begin left of the plot is dropped, not shifted, because the X labels stand
    // there.
    if (c < graph.plotLeft)
      continue;
    GraphText(context, graph.labelFont, c, graph.CategoryCenterY(i) + offset, text);
  }
}

} // namespace

// ---- the horizontal layout ----

int32_t XiBgBarLikeImp::ValueToX(double value) const {
  // An empty scale has no width to divide by; -1 tells the callers that there is no column.
  if (scaleMin == scaleMax)
    return -1;
  const int32_t left = plotLeft + 2;
  const int32_t width = (areaRight - 10) - left;
  // With plotLeft 50 and areaRight 362 the scale is 300 pixels wide from column 52; on a scale of
  // 0 to 100 the value 25 gives 75, so column 127. The clamp has to come before the cast, as
  // converting a double outside the int32_t range is undefined.
  const double column = std::trunc(width / (scaleMax - scaleMin) * (value - scaleMin));
  // Values far outside the scale give columns far outside the plot, which the drawing clips.
  return left + int32_t(std::clamp(column, -1e9, 1e9));
}

// The index counts from the first visible band, not from the start of the data. With plotTop 40
// and bands of 21 pixels, index 2 gives 40 + 42 + 10 = 92.
int32_t XiBgBarLikeImp::CategoryCenterY(int32_t index) const {
  if (index >= visibleCount)
    return -1;
  return plotTop + index * categoryWidth + categoryWidth / 2;
}

int32_t XiBgBarLikeImp::Resize(const XiBgWindow& window) {
  if (!IsHorizontal())
    return XiBgObjectImp::Resize(window);
  if (owner)
    graphRect = owner->GetGraphRect(2);
  SetZoom(zoomLevel);
  // A failed rebuild answers its code before the repaint, so nothing is painted here from a layout
  // that is only partly renewed.
  if (const int32_t code = Rebuild(); code != kBgDone)
    return code;
  Repaint(window, graphRect);
  return kBgDone;
}

// Divides the range by the number of labels that fit, lets NiceStep choose the step, and then
// moves the minimum down to a multiple of that step.
void XiBgBarLikeImp::ComputeScaleStep() {
  if (!IsHorizontal()) {
    XiBgObjectImp::ComputeScaleStep();
    return;
  }
  const int32_t count = HorizontalLabelCount();
  // An empty or reversed range has no step to divide it into: it stays empty and gets no labels.
  if (count <= 0 || !(scaleMax > scaleMin) || !std::isfinite(scaleMax - scaleMin)) {
    // Equal limits make ValueToX answer -1, which is how the drawing learns that there are no bars
    // to place.
    scaleMax = scaleMin;
    return;
  }
  scaleStep = NiceStep((scaleMax - scaleMin) / count);
  // Truncation goes towards zero, so a negative minimum needs one more step to end up below its
  // old value: -25 with a step of 10 gives k = -3 and a minimum of -30, while 25 gives k = 2 and
  // 20.
  double k = std::trunc(std::fabs(scaleMin) / scaleStep);
  if (scaleMin < 0)
    k = -(k + 1);
  scaleMin = k * scaleStep;
}

// The room is the same width that ValueToX spreads the scale over, so both must change together.
// The picture's length stands for the widest label: 6 characters of 7 pixels and a spacing of 8
// take 50 pixels, so 300 pixels hold 6 labels. A negative room can give a negative count, hence
// the callers' tests against zero.
int32_t XiBgBarLikeImp::HorizontalLabelCount() const {
  const int32_t room = (areaRight - 10) - (plotLeft + 2);
  const int32_t perLabel = valuePicture.GetLength() * labelDigitWidth + yLabelSpacing;
  // Without a picture or room no label fits, rather than dividing by nothing.
  return perLabel > 0 ? room / perLabel : 0;
}

// For a label kind outside 0 to 2 the text of the call before is carried on; the callers start
// with an empty string and pass in the last result each time.
XiString XiBgBarLikeImp::HorizontalLabel(const XiBgDataPointImp& point, const XiString& previous) const {
  return xLabelKind >= 0 && xLabelKind <= 2 ? PointLabel(point) : previous;
}

// In the horizontal layout the band left of the plot holds the point labels, so its width in
// characters is measured from them and not from the value picture.
int32_t XiBgBarLikeImp::ComputeYLabelChars() {
  if (!IsHorizontal())
    return XiBgObjectImp::ComputeYLabelChars();
  // The side-by-side and stacked kinds measure the first series' points that have a value, the others
  // every point.
  const bool firstSeries = kind == kBgKindHorzSideBySideBar || kind == kBgKind3DHorzSideBySideBar ||
                           IsHorizontalStacked();
  yLabelChars = 0;
  XiString text;
  const int32_t all = dataSet ? dataSet->GetCount() : 0;
  const int32_t count = firstSeries ? std::min(all, FirstCategoryCount()) : all;
  for (int32_t i = 0; i < count; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(i);
    if (firstSeries && point.GetNoValue())
      continue;
    text = HorizontalLabel(point, text);
    yLabelChars = std::max(yLabelChars, text.GetLength());
  }
  // One very long name must not take the plot's width, so the band is never measured for more than
  // 10 characters.
  yLabelChars = std::min(yLabelChars, 10);
  return yLabelChars;
}

void XiBgBarLikeImp::BuildXLabels() {
  if (!IsHorizontal()) {
    XiBgObjectImp::BuildXLabels();
    return;
  }
  xLabels.RemoveAll();
  const int32_t count = dataSet ? dataSet->GetCount() : 0;
  XiString text;
  // Label i belongs to visible band i. HorizontalDrawXLabels and HorizontalGrid count on this
  // order and on there being no more labels than visibleCount.
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    text = HorizontalLabel(*dataSet->GetPoint(firstVisible + i), text);
    XiBgXLabel label(new XiBgXLabelImp);
    label->Set(text, XiString(), XiString(), yLabelLeft + 1 - i * categoryWidth, plotBottom);
    xLabels.Append(label);
  }
}

// Takes the title rows off the top and the label, axis title and legend rows off the bottom, then
// counts the whole bands that fit: 300 pixels with bands of 40 hold 7, and the 20 pixels left over
// stay empty.
void XiBgBarLikeImp::HorizontalVisibleCount() {
  int32_t top = graphRect.top + labelHeight;
  if (titleCount == 1)
    top += titleHeight + 6;
  else if (titleCount == 2)
    top += titleHeight + subtitleHeight + 12;
  int32_t bottom = graphRect.bottom - (axisTitleHeight + legendHeight + 6 + labelHeight + 6 + xLabelGap + 5);
  // The stacked kinds keep a legend row free as well.
  if (IsHorizontalStacked() && categoryCount > 1)
    bottom -= legendHeight + 6;
  // The window goes back to the first band, so an earlier scroll position does not survive this
  // call.
  firstVisible = 0;
  // A band narrower than a pixel (a zoom factor of 0) shows nothing rather than dividing by zero.
  visibleCount = categoryWidth > 0 ? std::max(0, (bottom - top) / categoryWidth) : 0;
  const int32_t total = FirstCategoryCount();
  visibleCount = std::min(visibleCount, total);
  xLabelLines = 1;
  // The scroll bar counts from 1 and firstVisible from 0, hence the + 1. While printing, the
  // control's scroll bar is left alone.
  if (!printing && owner)
    owner->SetScrollRange(1, total, visibleCount, firstVisible + 1);
}

void XiBgBarLikeImp::DrawYAxisTitleAtBottom(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(xTitleTop, plotLeft, areaBottom, areaRight);
  if (!context.NeedsPaint(box) || !axisTitleFont)
    return;
  SetGraphPen(context, axisColor, 1);
  context.SetTextForeColor(textColor);
  context.SetFont(axisTitleFont);
  // A title 120 wide over a plot of 300 leaves 180 free and starts 90 pixels in. One that is too
  // wide starts at the plot's left edge, and the clip cuts off its end.
  const int32_t free = (areaRight - plotLeft) - GraphTextWidth(axisTitleFont, yAxisTitle);
  const int32_t h = free >= 1 ? plotLeft + free / 2 : plotLeft;
  context.SetClipRect(box);
  GraphText(context, axisTitleFont, h, areaBottom - GraphDescent(axisTitleFont) - 1, yAxisTitle);
  context.SetClipRect(graphRect);
}

void XiBgBarLikeImp::DrawXAxisTitleAtLeft(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, areaLeft, plotBottom, yLabelLeft)) || !axisTitleFont)
    return;
  SetGraphPen(context, axisColor, 1);
  context.SetTextForeColor(textColor);
  context.SetFont(axisTitleFont);
  int32_t leading, ascent, descent;
  GraphMetrics(axisTitleFont, leading, ascent, descent);
  const int32_t free = (plotBottom - headerBottom) - GraphTextWidth(axisTitleFont, xAxisTitle);
  // The turned text starts at its lower end and runs upwards, so half of the free height is taken
  // off the plot's bottom. A title too long for the height starts at the bottom and loses its end
  // at the header.
  const int32_t p = free >= 1 ? plotBottom - free / 2 : plotBottom;
  context.SetClipRect(XiRect(headerBottom, areaLeft + 5, plotBottom, yLabelLeft));
  DrawTextTurned(context, axisTitleFont, XiBgPoint(areaLeft + 5, p + leading + ascent), 270, xAxisTitle.GetText(),
                 -1);
  context.SetClipRect(graphRect);
}

void XiBgBarLikeImp::DrawDecorations(const XiBgWindow& window) {
  if (!IsHorizontal()) {
    XiBgObjectImp::DrawDecorations(window);
    return;
  }
  // The stacked kinds draw their titles first, the others the axis titles.
  const bool stacked = IsHorizontalStacked();
  if (stacked) {
    DrawTitle(window);
    DrawSubtitle(window);
    DrawLogo(window);
  }
  DrawYAxisTitleAtBottom(window);
  DrawXAxisTitleAtLeft(window);
  if (HasSeries())
    DrawLegend(window);
  if (!stacked) {
    DrawTitle(window);
    DrawSubtitle(window);
    DrawLogo(window);
  }
  DrawCornerText(window);
  DrawZoomText(window);
}

void XiBgBarLikeImp::DrawYLabels(const XiBgWindow& window) {
  if (!IsHorizontal()) {
    XiBgObjectImp::DrawYLabels(window);
    return;
  }
  XiDrawContext context(window);
  const int32_t top = HasSeries() ? xLabelLine3Top : legendTop;
  const int32_t reference = HasSeries() ? legendTop : xTitleTop;
  // The flat overlapping and the stacked kinds draw their value labels without asking.
  const bool always = kind == kBgKindOverlappingHorzBar || IsHorizontalStacked();
  if ((!always && !context.NeedsPaint(XiRect(top, plotLeft, reference, areaRight))) || !labelFont)
    return;
  context.SetFont(labelFont);
  const int32_t baseline = reference - GraphDescent(labelFont) - 1;
  const int32_t count = yLabels.Count();
  // Label 0 at the left end of the scale is not written; the first stripe begins there instead.
  // With plotLeft 50 and labels at 120 and 180, the stripes cover 54 to 118 and 122 to 178, and
  // the last one runs from 182 to the right end.
  int32_t x0 = plotLeft + 4;
  // Even labels stand between stripes of the second colour, odd ones of the first.
  for (int32_t i = 1; i < count; ++i) {
    const XiBgYLabelImp& label = **yLabels.SlotAt(i);
    const int32_t c = label.X();
    DrawStripe(context, i + 1, XiRect(plotBottom, x0, xLabelTop, c - 2));
    x0 = c + 2;
    GraphText(context, labelFont, c - GraphTextWidth(labelFont, label.Text()) / 2, baseline, label.Text());
  }
  DrawStripe(context, count + 1, XiRect(plotBottom, x0, xLabelTop, areaRight - 12));
}

void XiBgBarLikeImp::HorizontalDrawXLabels(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(plotTop, yLabelLeft, plotBottom, plotLeft)) || !labelFont)
    return;
  context.SetFont(labelFont);
  int32_t v = plotTop + categoryWidth / 2;
  const int32_t offset = labelHeight / 2 - 3;
  for (int32_t i = 0; i < xLabels.Count(); ++i) {
    const XiRect tick(v - 1, plotLeft - 3, v + 1, plotLeft);
    if (context.NeedsPaint(tick))
      Draw3dRect(context, tick, 0, XiColor(XiColor::kDefault));
    (*xLabels.SlotAt(i))->DrawRightAligned(context, labelFont, plotLeft - yLabelLeft - 6, plotLeft - 6, v + offset);
    // One label was built per band, so stepping by the band width keeps v equal to CategoryCenterY
    // of the same index.
    v += categoryWidth;
  }
}

void XiBgBarLikeImp::HorizontalGrid(const XiBgWindow& window) {
  XiDrawContext context(window);
  const int32_t step = zoomLevel == 0 ? 4 : zoomLevel == 1 ? 2 : 1;
  SetGraphPen(context, gridColor, 1);
  const int32_t labels = yLabels.Count();
  const auto column = [&](int32_t j) { return (*yLabels.SlotAt(j))->X(); };
  if (labels > 1) {
    // The columns grow to the right, so this spacing is negative and subtracting a share of it
    // moves right: columns 52 and 102 give -50, and k = 1 to 4 give 62, 72, 82 and 92.
    const int32_t spacing = column(0) - column(1);
    // With a step of 4 the dotted rows run through bands 3, 7, 11 and so on, counted from 0.
    for (int32_t p = step - 1; p < xLabels.Count(); p += step) {
      const int32_t row = CategoryCenterY(p);
      for (int32_t j = 0; j < labels; ++j)
        for (int32_t k = 1; k <= 5; ++k) {
          // The fifth dot takes the next label's own column, so rounding cannot push it off the
          // vertical line. After the last label there is no such column, and the dots go on at the
          // same spacing until the scale ends.
          const int32_t h = k == 5 && j + 1 < labels ? column(j + 1) : column(j) - int32_t(k * 0.2 * spacing);
          if (h > areaRight - 10)
            break;
          GraphLine(context, h, row, h, row + 1);
        }
    }
  }
  for (int32_t j = step; j < labels; j += step)
    for (int32_t y = plotBottom - 7; y > headerBottom; y -= 7)
      GraphLine(context, column(j), y, column(j), y - 1);
  SetGraphPen(context, axisColor, 1);
}

// ---- horizontal bars ----

void XiBgHorzBarGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box) || !dataSet)
    return;
  // The mode chooses where a bar starts: 1 at the plot's left edge, -1 at the right end of the
  // scale, and otherwise at the column of zero, where a value of exactly 0 draws nothing.
  const int32_t mode = DrawZeroLine(context);
  const int32_t zero = ValueToX(0);
  SetGraphBrush(context, GetPaletteColor(0), 1);
  context.SetClipRect(box);
  const int32_t count = dataSet->GetCount();
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + i);
    if (point.GetNoValue())
      continue;
    const double v = point.Value();
    const int32_t c = ValueToX(v);
    if (c == -1)
      continue;
    const int32_t y = CategoryCenterY(i), top = y - groupWidth / 2, bottom = y + groupWidth / 2;
    if (mode == 1)
      Draw3dRect(context, XiRect(top, plotLeft, bottom, c), 0, XiColor());
    else if (mode == -1)
      Draw3dRect(context, XiRect(top, c, bottom, areaRight - 10), 0, XiColor());
    else if (v > 0)
      Draw3dRect(context, XiRect(top, zero, bottom, c), 0, XiColor());
    else if (v < 0)
      Draw3dRect(context, XiRect(top, c, bottom, zero), 0, XiColor());
  }
  context.SetClipRect(XiRect());
}

void XiBgHorzBarGraphImp::DrawValueTexts(const XiBgWindow& window) { DrawHorzBarValueTexts(*this, window, plotTop); }

// The base method would leave equal limits empty and no bar would get a column, so the range is
// opened first: limits of 40 become 0 to 40, limits of 0 become 0 to 1.
void XiBg3DHorzBarGraphImp::ComputeScaleStep() {
  // Where no label fits the range is left as it is.
  if (HorizontalLabelCount() > 0 && scaleMin == scaleMax) {
    if (scaleMax == 0)
      scaleMax = 1;
    else
      scaleMin = 0;
  }
  XiBgBarLikeImp::ComputeScaleStep();
}

void XiBg3DHorzBarGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box) || !dataSet)
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t z = ValueToX(0);
  context.SetClipRect(box);
  const XiColor color = GetPaletteColor(0);
  // The depth of the block is taken out of the bar's own height, so the slanted faces stay inside
  // the band: a groupWidth of 20 gives 6 pixels, and the front starts 6 below T.
  const int32_t d = int32_t(groupWidth * 0.3);
  const int32_t L = plotLeft, R = areaRight;
  const int32_t count = dataSet->GetCount();
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + i);
    if (point.GetNoValue())
      continue;
    const double v = point.Value();
    const int32_t c = ValueToX(v);
    if (c == -1 || (mode == 0 && v == 0))
      continue;
    const int32_t y = CategoryCenterY(i), T = y - groupWidth / 2, B = y + groupWidth / 2, U = T + d;
    XiRect front;
    std::vector<XiPoint> top, end;
    if (mode == 1 || (mode == 0 && v > 0)) {
      // The block leans up and to the right: the top face ends at the value's column.
      const int32_t e = c - d, base = mode == 1 ? L : z;
      front = XiRect(U, base, B, e);
      top = {XiBgPoint(base, U), XiBgPoint(base + d, T), XiBgPoint(e + d, T), XiBgPoint(e, U)};
      end = {XiBgPoint(e + d, T), XiBgPoint(e, U), XiBgPoint(e, B), XiBgPoint(e + d, B - d)};
    } else {
      // Towards the zero line, or to the plot's right in all-negative ranges.
      const int32_t stop = mode == 0 ? z : R;
      front = XiRect(U, c, B, mode == 0 ? z - d : R - d);
      top = {XiBgPoint(c, U), XiBgPoint(c + d, T), XiBgPoint(stop, T), XiBgPoint(stop - d, U)};
      end = {XiBgPoint(stop - d, U), XiBgPoint(stop, T), XiBgPoint(stop, B - d), XiBgPoint(stop - d, B)};
    }
    SetGraphBrush(context, color, 1);
    Draw3dRect(context, front, 0, XiColor());
    SetGraphBrush(context, color, 3);
    context.DrawPolygon(top);
    context.DrawPolygon(end);
  }
  context.SetClipRect(XiRect());
}

void XiBg3DHorzBarGraphImp::DrawValueTexts(const XiBgWindow& window) {
  DrawHorzBarValueTexts(*this, window, headerBottom);
}
