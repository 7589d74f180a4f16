/*
 * Lays out and paints single-series bars, and supplies the layout steps that other bar-like kinds
 * inherit. Measuring gives unscaled widths, zooming turns them into pixel widths, and the visible
 * count follows from the zoomed width, so the steps depend on that order. The signs of the data
 * limits decide whether bars stand on the plot bottom, hang from its top or grow both ways from a
 * zero line, and labels and bars share that decision. A place of -1 marks a value that cannot be
 * placed: label runs stop at it, bars and texts skip it.
 */
#include "graphs/kinds/XiBgBarGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <cmath>
#include <vector>

int32_t XiBgBarLikeImp::Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set,
                              int32_t labelKind, const XiString& picture, const XiString& corner,
                              const XiString& datePictureText, uint8_t percentages, uint8_t axes, int32_t titles) {
  const int32_t code = BeginAxisSetup(window, rect, set, labelKind, picture, corner, datePictureText, percentages,
                                      axes, titles);
  if (code != kBgDone)
    return code;
  // The vertical kinds lay out no scale while no position is visible; the horizontal ones do.
  return RebuildLabelsAndScale(!IsHorizontal());
}

// A failure code from KeepSeriesData ends the method before point 0 is read. With oneNameOnly, one
// name that differs from point 0's returns before categoryCount and categories change. Without it,
// points named A, B, B still become the single category A with a count of 3.
int32_t XiBgBarLikeImp::SetSingleSeries(const XiBgDataSet& set, bool oneNameOnly) {
  if (const int32_t code = KeepSeriesData(set); code != kBgDone)
    return code;
  const int32_t n = set->GetCount();
  const XiString& name = set->GetPoint(0)->CategoryName();
  if (oneNameOnly)
    for (int32_t i = 1; i < n; ++i)
      if (set->GetPoint(i)->CategoryName().Compare(name) != 0)
        return kBgSeveralCategories;
  categoryCount = 1;
  categories.RemoveAll();
  XiBgCategory category(new XiBgCategoryImp);
  category->Set(name, GetPaletteColor(0), n);
  categories.Append(category);
  return kBgDone;
}

void XiBgBarLikeImp::MeasureCategoryWidth(const XiBgWindow& window) {
  XiBgObjectImp::MeasureCategoryWidth(window);
  groupGap = printing ? 40 : 20;
}

void XiBgBarLikeImp::SetZoom(int32_t level) {
  zoomLevel = level;
  // Each width is scaled from its unscaled source, so repeated zooming does not pile up rounding.
  // With a base width of 60, a gap of 20 and a factor of 2, the gap becomes 40, the group 80 and
  // the position 120. ComputeVisibleCount divides by categoryWidth and so comes last.
  const double f = ZoomFactor(level);
  zoomedGroupGap = int32_t(groupGap * f);
  groupWidth = int32_t((baseCategoryWidth - groupGap) * f);
  categoryWidth = int32_t(baseCategoryWidth * f);
  ComputeVisibleCount();
}

void XiBgBarLikeImp::ComputeVisibleCount() {
  if (IsHorizontal()) {
    HorizontalVisibleCount();
    return;
  }
  const int32_t left = graphRect.left + axisTitleHeight + yLabelChars * labelDigitWidth + 3;
  const int32_t right = graphRect.right - 1;
  // Every recount scrolls back to the first position. With 400 pixels between left and right and
  // positions 120 wide, 3 whole positions fit; a width of 0 gives none instead of dividing by
  // zero.
  firstVisible = 0;
  visibleCount = categoryWidth > 0 ? std::max(0, (right - left) / categoryWidth) : 0;
  const int32_t total = FirstCategoryCount();
  if (visibleCount > total)
    visibleCount = total;
  if (!printing && owner)
    owner->SetScrollRange(1, total, visibleCount, firstVisible + 1);
}

// A limit of exactly 0 does not make the data mixed: 0 and -5 give -1, 0 and 5 give 1, and
// all-zero data also gives 1.
int32_t XiBgBarLikeImp::SignMode() const {
  if (dataMax > 0 && dataMin < 0)
    return 0;
  if (dataMax <= 0 && dataMin < 0)
    return -1;
  return 1;
}

void XiBgBarLikeImp::DrawXLabels(const XiBgWindow& window) {
  if (IsHorizontal())
    HorizontalDrawXLabels(window);
  else
    DrawXLabelsCentred(window);
}

void XiBgBarLikeImp::DrawGrid(const XiBgWindow& window) {
  if (IsHorizontal())
    HorizontalGrid(window);
  else
    DrawGridCentred(window);
}

int32_t XiBgBarLikeImp::DrawZeroLine(XiDrawContext& context) const {
  const int32_t mode = SignMode();
  if (mode == 0) {
    const int32_t zero = ValueToY(0);
    SetGraphPen(context, axisColor, 1);
    if (IsHorizontal())
      context.DrawLine(XiBgPoint(zero, plotTop), XiBgPoint(zero, plotBottom), 0);
    else
      context.DrawLine(XiBgPoint(plotLeft, zero), XiBgPoint(areaRight, zero), 0);
  }
  // Set in every mode, because the bars drawn next take their outline from this pen.
  SetGraphPen(context, outlineColor, 1);
  return mode;
}

void XiBgBarLikeImp::BuildYLabels() {
  yLabels.RemoveAll();
  const XiString negative = XiString("-").Concat(valuePicture);
  if (categoryCount == 0 || visibleCount == 0)
    return;
  const int32_t mode = SignMode();
  // The horizontal kinds anchor their labels at the value's column on the X title's top.
  const bool horizontal = IsHorizontal();
  const auto add = [&](double v, const XiString& picture) {
    const int32_t place = ValueToY(v);
    if (place == -1)
      return false;
    XiBgYLabel label(new XiBgYLabelImp);
    label->Set(FormatGraphValue(v, picture), horizontal ? place : plotLeft, horizontal ? xTitleTop : place);
    yLabels.Append(label);
    return yLabels.Count() < kMaxValueLabels;
  };
  // Labels run outwards from zero for mixed data, so one falls exactly on the zero line. The end
  // of the scale is excluded: from 0 to 100 in steps of 25 the labels are 0, 25, 50 and 75. The
  // label cap also ends a run whose step is 0.
  if (mode >= 0) {
    double v = mode == 1 ? scaleMin : 0;
    do {
      if (!add(v, valuePicture))
        break;
      v += scaleStep;
    } while (v < scaleMax);
  }
  if (mode <= 0) {
    double v = 0;
    do {
      if (!add(v, negative))
        break;
      v -= scaleStep;
    } while (v > scaleMin);
  }
}

void XiBgBarLikeImp::Draw(const XiBgWindow& window) {
  // The vertical kinds first test that one group fits across the plot.
  if (!IsHorizontal() && areaRight - plotLeft < zoomedGroupGap / 2 + groupWidth)
    layoutValid = 0;
  DrawCentred(window);
}

void XiBgBarLikeImp::DrawValueTexts(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, plotLeft, plotBottom, areaRight)) || !labelFont || !dataSet)
    return;
  context.SetFont(labelFont);
  int32_t leading = 0, ascent = 0, descent = 0;
  labelFont->GetMetrics(&leading, &ascent, &descent);
  const int32_t count = dataSet->GetCount();
  // Percentages are shares of the positive values in the whole set, not just the visible ones, so
  // scrolling does not change them. Values 30, 10 and -5 total 40 and read 75.00 %, 25.00 % and,
  // through the negative picture, a plain number.
  double total = 0;
  if (showPercentages)
    for (int32_t i = 0; i < count; ++i)
      if (dataSet->GetPoint(i)->Value() > 0)
        total += dataSet->GetPoint(i)->Value();
  if (total == 0)
    total = 1;
  const XiString negative = XiString("-").Concat(valuePicture);
  for (int32_t p = 0; p < visibleCount && firstVisible + p < count; ++p) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + p);
    if (!point.GetShowValue())
      continue;
    const double v = point.Value();
    int32_t y = ValueToY(v);
    if (y == -1)
      continue;
    // Positive values are written above the bar's end, zero and negative ones below it. A text
    // that would reach over the header is pushed down: with headerBottom 30, labelHeight 12 and y
    // 35, its top would be 23, so y becomes 42.
    y = v > 0 ? y - descent : y + labelHeight;
    if (y - labelHeight < headerBottom)
      y = headerBottom + labelHeight;
    if (y > plotBottom)
      continue;
    XiString text;
    if (v > 0 && showPercentages)
      text.Format("%.2f %%", v / total * 100);
    else
      text = FormatGraphValue(v, v > 0 ? valuePicture : negative);
    const int32_t width = XiFontTextWidth(labelFont, text.GetText(), -1);
    const int32_t x = std::max(CategoryX(p) - width / 2, plotLeft);
    if (x + width > areaRight)
      continue;
    context.DrawText(labelFont, XiBgPoint(x, y), text.GetText(), -1);
  }
}

void XiBgBarGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box) || !dataSet)
    return;
  context.SetClipRect(box);
  const int32_t mode = DrawZeroLine(context);
  const int32_t zero = ValueToY(0);
  SetGraphBrush(context, GetPaletteColor(0), 1);
  int32_t leading = 0, ascent = 0, descent = 0;
  if (labelFont)
    labelFont->GetMetrics(&leading, &ascent, &descent);
  const int32_t count = dataSet->GetCount();
  for (int32_t p = 0; p < visibleCount && firstVisible + p < count; ++p) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + p);
    const double value = point.Value();
    int32_t y = ValueToY(value);
    if (y == -1)
      continue;
    // The clamp must follow the -1 test, or a value that cannot be placed would turn into a bar
    // reaching row 0.
    y = std::max(y, 0);
    const int32_t c = CategoryX(p);
    const int32_t left = c - groupWidth / 2, right = c + groupWidth / 2;
    // Only mixed data uses the zero row as the bar's foot. There a value of 0 gets no bar, but its
    // category name is still drawn below.
    if (mode == -1)
      Draw3dRect(context, XiRect(plotTop, left, y, right), 0, XiColor());
    else if (mode == 1)
      Draw3dRect(context, XiRect(y, left, plotBottom, right), 0, XiColor());
    else if (value > 0)
      Draw3dRect(context, XiRect(y, left, zero, right), 0, XiColor());
    else if (value < 0)
      Draw3dRect(context, XiRect(zero, left, y, right), 0, XiColor());
    if (!point.CategoryName().IsEmpty() && labelFont)
      DrawTextTurned(context, labelFont, XiBgPoint(c - (leading + ascent + descent) / 2, plotBottom), 270,
                     point.CategoryName().GetText(), -1);
  }
  context.SetClipRect(XiRect());
}

void XiBg3DBarGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box) || !dataSet)
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t z = ValueToY(0);
  context.SetClipRect(box);
  const XiColor color = GetPaletteColor(0);
  const int32_t count = dataSet->GetCount();
  for (int32_t p = 0; p < visibleCount && firstVisible + p < count; ++p) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + p);
    if (point.GetNoValue())
      continue;
    const double value = point.Value();
    const int32_t y = ValueToY(value);
    if (y == -1 || (mode == 0 && value == 0))
      continue;
    const int32_t c = CategoryX(p);
    const int32_t L = c - groupWidth / 2, R = c + groupWidth / 2;
    // The depth is taken out of the group width: a group 80 wide has a depth of 24, which leaves a
    // front face 56 wide and 24 for the slanted side.
    const int32_t d = int32_t(0.3 * groupWidth);
    const int32_t F = R - d;
    XiRect front;
    std::vector<XiPoint> side, top;
    if (mode == 1 || (mode == 0 && value > 0)) {
      // The front's top is lowered by the depth so that the lid's back edge marks the value: with
      // y 100, d 24 and z 300, the front starts at 124 and the back edge lies at 100. The limit z
      // keeps a short bar's front from turning upside down.
      const int32_t T = std::min(y + d, z);
      const int32_t base = mode == 1 ? plotBottom : z;
      front = XiRect(T, L, base, F);
      side = {XiBgPoint(F, base), XiBgPoint(R, base - d), XiBgPoint(R, T - d), XiBgPoint(F, T)};
      top = {XiBgPoint(F, T), XiBgPoint(R, T - d), XiBgPoint(L + d, T - d), XiBgPoint(L, T)};
    } else if (mode == 0) {
      // Here the front's lower edge marks the value: with y 400, d 24 and z 300, B is 376 and the
      // front runs from 324 to 400. A bar shorter than the depth has its front flattened to no
      // height.
      const int32_t B = std::max(y - d, z);
      front = XiRect(z + d, L, B + d, F);
      side = {XiBgPoint(F, B + d), XiBgPoint(R, B), XiBgPoint(R, z), XiBgPoint(F, z + d)};
      top = {XiBgPoint(F, z + d), XiBgPoint(R, z), XiBgPoint(L + d, z), XiBgPoint(L, z + d)};
    } else {
      // Bars hang from the plot top. One shorter than the depth would put B above the zero row, so
      // B moves to 2 pixels below it and a thin front remains.
      int32_t B = y - d;
      if (B < z)
        B = z + 2;
      front = XiRect(plotTop + d, L, B + d, F);
      side = {XiBgPoint(F, B + d), XiBgPoint(R, B), XiBgPoint(R, plotTop), XiBgPoint(F, plotTop + d)};
      top = {XiBgPoint(F, plotTop + d), XiBgPoint(R, plotTop), XiBgPoint(L + d, plotTop), XiBgPoint(L, plotTop + d)};
    }
    SetGraphBrush(context, color, 1);
    Draw3dRect(context, front, 0, XiColor());
    SetGraphBrush(context, color, 3);
    context.DrawPolygon(side);
    context.DrawPolygon(top);
  }
  context.SetClipRect(XiRect());
}
