/*
 * Turns a flat list of named points into categories of equal length and paints them as groups of
 * neighbouring bars with value texts. SetDataSet has to succeed first, because the drawing methods
 * index by the categoryCount and categories it fills. Drawing walks the visible positions p and,
 * inside each, the categories s; the pair is mapped to one index of dataSet, and CategoryX,
 * ValueToY and BarOffset give its pixels. Rectangles are written as top, left, bottom, right,
 * points as x, y.
 */
#include "graphs/kinds/XiBgSideBySideBarGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <vector>

// The leading run of equal names sets the length k of every category: 12 points whose first 4
// share a name give 3 categories. The set is stored before the checks, so a refused set still
// replaces the old one.
int32_t XiBgGroupedBarImp::SetDataSet(const XiBgDataSet& set) {
  dataSet = set;
  const int32_t n = set ? set->GetCount() : 0;
  if (n == 0)
    return kBgNoPoints;
  // The horizontal kinds refuse a single point.
  if (n == 1 && IsHorizontal())
    return kBgTooFewPoints;
  const auto nameOf = [&](int32_t i) -> const XiString& { return set->GetPoint(i)->CategoryName(); };
  int32_t k = 1;
  while (k < n && nameOf(k).Compare(nameOf(0)) == 0)
    ++k;
  if (n % k != 0)
    return kBgShapeMismatch;
  // The count is set before the remaining names are checked, so after a mismatch the categories
  // list can be shorter than categoryCount. PointAt tests s against the list itself.
  categoryCount = n / k;
  categories.RemoveAll();
  XiBgCategory first(new XiBgCategoryImp);
  first->Set(nameOf(0), GetPaletteColor(0), k);
  categories.Append(first);
  for (int32_t c = 1; c < categoryCount; ++c) {
    const int32_t f = c * k;
    // Only neighbours are compared: the names A, B, A make three categories, while A, A, B, B, B,
    // B is refused because blocks two and three match.
    if (nameOf(f).Compare((*categories.SlotAt(c - 1))->Name()) == 0)
      return kBgShapeMismatch;
    for (int32_t i = f + 1; i < f + k; ++i)
      if (nameOf(i).Compare(nameOf(f)) != 0)
        return kBgShapeMismatch;
    XiBgCategory category(new XiBgCategoryImp);
    category->Set(nameOf(f), CategoryColor(c), k);
    categories.Append(category);
  }
  return kBgDone;
}

void XiBgGroupedBarImp::MeasureCategoryWidth(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (labelFont)
    context.SetFont(labelFont);
  groupGap = printing ? 40 : 20;
  const int32_t w = labelFont ? XiFontTextWidth(labelFont, "W", 1) : 0;
  // With a "W" 10 wide, 3 categories and a gap of 20 this gives 120 - 40 = 80.
  baseCategoryWidth = 4 * w * categoryCount - (categoryCount - 1) * groupGap;
  SetXLabelGap();
}

// Points lie category after category: with 4 points each, s = 2, p = 1 and firstVisible = 1 lead
// to index 10. The bound is the whole data set, so p + firstVisible has to stay below the
// category's length, or a point of the next category comes back.
const XiBgDataPointImp* XiBgGroupedBarImp::PointAt(int32_t s, int32_t p) const {
  if (!dataSet || s >= categories.Count())
    return nullptr;
  const int32_t index = s * (*categories.SlotAt(s))->PointCount() + p + firstVisible;
  return index >= 0 && index < dataSet->GetCount() ? dataSet->GetPoint(index).Get() : nullptr;
}

// In a group 50 wide with 3 categories, s = 2 gives 32 in the 3-D form (bars of 16) but 33 in the
// flat one, which truncates only after multiplying.
int32_t XiBgGroupedBarImp::TextOffset(int32_t s, bool threeD) const {
  return threeD ? s * BarWidth() : int32_t(s * (double(groupWidth) / categoryCount));
}

void XiBgGroupedBarImp::DrawBarValueTexts(const XiBgWindow& window, bool threeD) {
  if (IsHorizontal()) {
    HorizontalValueTexts(window);
    return;
  }
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, plotLeft, plotBottom, areaRight)) || !labelFont)
    return;
  const XiString negative = XiString("-").Concat(valuePicture);
  context.SetFont(labelFont);
  int32_t leading = 0, ascent = 0, descent = 0;
  labelFont->GetMetrics(&leading, &ascent, &descent);
  const int32_t g = groupWidth;
  for (int32_t p = 0; p < visibleCount; ++p) {
    const int32_t c = CategoryX(p);
    for (int32_t s = 0; s < categoryCount; ++s) {
      const XiBgDataPointImp* point = PointAt(s, p);
      if (!point || !point->GetShowValue() || (threeD && point->GetNoValue()))
        continue;
      const double v = point->Value();
      int32_t y = ValueToY(v);
      if (y == -1)
        continue;
      y = v > 0 ? y - descent : y + labelHeight;
      // A text whose top would pass headerBottom is pushed down: with headerBottom 40, labelHeight
      // 12 and y 45 it moves to 52. The plotBottom test has to follow, so that it sees the pushed
      // position.
      if (y - labelHeight < headerBottom)
        y = headerBottom + labelHeight;
      if (y > plotBottom)
        continue;
      const XiString text = FormatGraphValue(v, v > 0 ? valuePicture : negative);
      const int32_t width = XiFontTextWidth(labelFont, text.GetText(), -1);
      const int32_t x = std::max(c - g / 2 + TextOffset(s, threeD), plotLeft);
      if (x + width > areaRight)
        continue;
      context.DrawText(labelFont, XiBgPoint(x, y), text.GetText(), -1);
    }
  }
}

void XiBgGroupedBarImp::DrawFlatBars(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  context.SetClipRect(box);
  // Drawn before the bars so that they cover the line. The result chooses where bars start: 1 at
  // the plot's left or bottom, -1 at the opposite side, otherwise at zero, where a value of
  // exactly 0 gets no bar. In the horizontal kinds ValueToY's result serves as an x.
  const int32_t mode = DrawZeroLine(context);
  const int32_t zero = ValueToY(0);
  const int32_t g = groupWidth, w = BarWidth();
  const bool horizontal = IsHorizontal();
  for (int32_t p = 0; p < visibleCount; ++p) {
    // With c = 100, a group of 60 and 3 bars side by side, category 0 covers 70 to 90 in a
    // vertical group and 110 to 130 in a horizontal one.
    const int32_t c = CategoryX(p);
    for (int32_t s = 0; s < categoryCount; ++s) {
      SetGraphBrush(context, CategoryColor(s), 1);
      // The flat vertical kind draws points without value like any other.
      const XiBgDataPointImp* point = PointAt(s, p);
      if (!point || (horizontal && point->GetNoValue()))
        continue;
      const double value = point->Value();
      const int32_t at = ValueToY(value);
      if (at == -1)
        continue;
      // Category 0 leftmost in a vertical group, lowest in a horizontal one.
      const int32_t low = horizontal ? c + g / 2 - BarOffset(s) - w : c - g / 2 + BarOffset(s), high = low + w;
      const auto bar = [&](int32_t from, int32_t to) {
        Draw3dRect(context, horizontal ? XiRect(low, from, high, to) : XiRect(from, low, to, high), 0, XiColor());
      };
      if (mode == 1)
        horizontal ? bar(plotLeft, at) : bar(at, plotBottom);
      else if (mode == -1)
        horizontal ? bar(at, areaRight - 10) : bar(plotTop, at);
      else if (value > 0)
        horizontal ? bar(zero, at) : bar(at, zero);
      else if (value < 0)
        horizontal ? bar(at, zero) : bar(zero, at);
    }
  }
  context.SetClipRect(XiRect());
}

void XiBgGroupedBarImp::Draw3DBars(const XiBgWindow& window) {
  if (IsHorizontal()) {
    Horizontal3DBars(window);
    return;
  }
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t zero = ValueToY(0);
  context.SetClipRect(box);
  // The depth is cut out of the bar's own width, which keeps the side face inside the bar's slot:
  // a width of 20 gives a depth of 6 and a front of 14.
  const int32_t g = groupWidth, w = BarWidth(), d = int32_t(0.3 * w);
  std::vector<XiPoint> side, top;
  for (int32_t p = 0; p < visibleCount; ++p) {
    const int32_t c = CategoryX(p);
    for (int32_t s = 0; s < categoryCount; ++s) {
      const XiColor color = CategoryColor(s);
      const XiBgDataPointImp* point = PointAt(s, p);
      if (!point || point->GetNoValue())
        continue;
      const double value = point->Value();
      const int32_t y = ValueToY(value);
      // In a mixed range a zero bar would have an empty front but still show its top face, so it
      // is passed over.
      if (y == -1 || (mode == 0 && value == 0))
        continue;
      const int32_t L = c - g / 2 + BarOffset(s), R = L + w, F = R - d;
      XiRect front;
      if (mode == 1 || (mode == 0 && value > 0)) {
        // Growing upwards: the front's top is held on the zero line.
        const int32_t t = std::min(y + d, zero);
        const int32_t base = mode == 1 ? plotBottom : zero;
        // The front stops d short of the value and the top face fills the rest: y = 100, zero =
        // 200 and d = 6 give a front from 106 to 200 and a back edge at 100.
        front = XiRect(t, L, base, F);
        side = {XiBgPoint(F, base), XiBgPoint(R, base - d), XiBgPoint(R, t - d), XiBgPoint(F, t)};
        top = {XiBgPoint(F, t), XiBgPoint(R, t - d), XiBgPoint(L + d, t - d), XiBgPoint(L, t)};
      } else {
        // Growing downwards from the zero line or hanging from the plot's top.
        const int32_t t = std::max(y - d, zero);
        const int32_t base = mode == 0 ? zero : plotTop;
        // Here the front's lower edge reaches the value and the top face lies at the base: zero =
        // 100, y = 150 and d = 6 give a front from 106 to 150.
        front = XiRect(base + d, L, t + d, F);
        side = {XiBgPoint(F, t + d), XiBgPoint(R, t), XiBgPoint(R, base), XiBgPoint(F, base + d)};
        top = {XiBgPoint(F, base + d), XiBgPoint(R, base), XiBgPoint(L + d, base), XiBgPoint(L, base + d)};
      }
      SetGraphBrush(context, color, 1);
      Draw3dRect(context, front, 0, XiColor());
      SetGraphBrush(context, color, 3);
      context.DrawPolygon(side);
      context.DrawPolygon(top);
    }
  }
  context.SetClipRect(XiRect());
}

// ---- the horizontal kinds: category 0 lowest in each group, values to the right ----

void XiBgGroupedBarImp::HorizontalValueTexts(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(headerBottom, plotLeft, plotBottom, areaRight)) || !labelFont || !dataSet)
    return;
  const XiString negative = XiString("-").Concat(valuePicture);
  context.SetFont(labelFont);
  const int32_t g = groupWidth, w = BarWidth(), k = FirstCategoryCount();
  for (int32_t p = 0; p < visibleCount; ++p) {
    const int32_t c = CategoryX(p);
    for (int32_t s = 0; s < categoryCount; ++s) {
      // Every category's point is found by the first category's length; points without value get texts.
      const int32_t index = s * k + p + firstVisible;
      if (index >= dataSet->GetCount())
        continue;
      const XiBgDataPointImp& point = *dataSet->GetPoint(index);
      if (!point.GetShowValue())
        continue;
      const double v = point.Value();
      const XiString text = FormatGraphValue(v, v > 0 ? valuePicture : negative);
      const int32_t width = XiFontTextWidth(labelFont, text.GetText(), -1);
      int32_t x = ValueToX(v);
      // A negative value's text ends just left of the bar: x = 200 and a width of 30 give 169. The
      // right limit is applied next and the left one last, so a text too wide for the space
      // between is dropped.
      if (v < 0)
        x -= width + 1;
      if (x + width > areaRight - 10)
        x = areaRight - 10 - width;
      if (x < plotLeft)
        continue;
      const int32_t bottom = c + g / 2 - BarOffset(s);
      context.DrawText(labelFont, XiBgPoint(x, bottom - w / 2 + labelHeight / 2 - 3), text.GetText(), -1);
    }
  }
}

void XiBgGroupedBarImp::Horizontal3DBars(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t x0 = ValueToX(0);
  context.SetClipRect(box);
  const int32_t g = groupWidth, w = BarWidth(), d = int32_t(0.3 * w);
  std::vector<XiPoint> top, end;
  for (int32_t p = 0; p < visibleCount; ++p) {
    const int32_t c = CategoryX(p);
    for (int32_t s = 0; s < categoryCount; ++s) {
      const XiColor color = CategoryColor(s);
      const XiBgDataPointImp* point = PointAt(s, p);
      if (!point || point->GetNoValue())
        continue;
      const double value = point->Value();
      const int32_t x = ValueToX(value);
      if (x == -1 || (mode == 0 && value == 0))
        continue;
      const int32_t B = c + g / 2 - BarOffset(s), T = B - w, U = T + d;
      XiRect front;
      if (mode == 1 || (mode == 0 && value > 0)) {
        // To the right from the plot's left or the zero column; the faces end at the value.
        const int32_t xr = x - d, base = mode == 1 ? plotLeft : x0;
        // With base = 50, x = 150 and d = 6 the front covers 50 to 144 and the end face 144 to
        // 150, so the outline ends at the value.
        front = XiRect(U, base, B, xr);
        top = {XiBgPoint(base, U), XiBgPoint(base + d, T), XiBgPoint(xr + d, T), XiBgPoint(xr, U)};
        end = {XiBgPoint(xr + d, T), XiBgPoint(xr, U), XiBgPoint(xr, B), XiBgPoint(xr + d, B - d)};
      } else {
        // To the left of the zero column, or from the value to the plot's right in negative ranges.
        const int32_t xr = x + d, stop = mode == 0 ? x0 : areaRight;
        front = XiRect(U, xr, B, mode == 0 ? x0 - d : areaRight - 10 - d);
        top = {XiBgPoint(xr, U), XiBgPoint(xr + d, T), XiBgPoint(stop, T), XiBgPoint(stop - d, U)};
        // The end face shown is the right-hand one, so a negative bar in a mixed range carries it
        // at the zero column, not at the value.
        end = {XiBgPoint(stop - d, U), XiBgPoint(stop, T), XiBgPoint(stop, B - d), XiBgPoint(stop - d, B)};
      }
      SetGraphBrush(context, color, 1);
      Draw3dRect(context, front, 0, XiColor());
      SetGraphBrush(context, color, 3);
      context.DrawPolygon(top);
      context.DrawPolygon(end);
    }
  }
  context.SetClipRect(XiRect());
}
