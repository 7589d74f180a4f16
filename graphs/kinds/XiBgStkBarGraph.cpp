/*
 * Paints stacked bars, flat and three-dimensional, from running totals computed once when the data
 * set is given. SetDataSet fills levels_ in point order, each entry built on the previous
 * category's entry at the same position, with positive and negative values summed apart. The value
 * range, the segments and the texts read these levels instead of adding up again. Segments reach
 * from the base to their running total, so categories are painted from last to first and the
 * shorter ones cover the longer.
 */
#include "graphs/kinds/XiBgStkBarGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <algorithm>

namespace {

XiBgStackLevel FirstLevel(const XiBgDataPointImp& point) {
  const double v = point.Value();
  return v >= 0 ? XiBgStackLevel{v, v, 0, point.GetNoValue()} : XiBgStackLevel{v, 0, v, point.GetNoValue()};
}

// endLevel is the total on the value's own side; the other total is carried along unchanged for
// later categories. Values 5, -2 and 3 at one position end at 5, -2 and 8. Zero counts as
// positive, and a point marked as having no value still adds its Value().
XiBgStackLevel NextLevel(const XiBgStackLevel& previous, const XiBgDataPointImp& point) {
  const double v = point.Value();
  if (v < 0)
    return {previous.negativeTotal + v, previous.positiveTotal, previous.negativeTotal + v, point.GetNoValue()};
  return {previous.positiveTotal + v, previous.positiveTotal + v, previous.negativeTotal, point.GetNoValue()};
}

} // namespace

int32_t XiBgStkBarLikeImp::SetDataSet(const XiBgDataSet& set) {
  dataSet = set;
  const int32_t n = set ? set->GetCount() : 0;
  if (n == 0)
    return kBgNoPoints;
  levels_.clear();
  if (n == 1)
    return kBgTooFewPoints;
  const auto pointOf = [&](int32_t i) -> const XiBgDataPointImp& { return *set->GetPoint(i); };
  const XiString& first = pointOf(0).CategoryName();
  levels_.push_back(FirstLevel(pointOf(0)));
  int32_t k = 1;
  // Points of the first run have no predecessor and start the totals. The run's length then
  // becomes the length of every category and the step by which levels_ is indexed.
  for (; k < n && pointOf(k).CategoryName().Compare(first) == 0; ++k)
    levels_.push_back(FirstLevel(pointOf(k)));
  pointsPerCategory_ = k;
  if (n % k != 0)
    return kBgShapeMismatch;
  categoryCount = n / k;
  categories.RemoveAll();
  XiBgCategory category0(new XiBgCategoryImp);
  category0->Set(first, GetPaletteColor(0), k);
  categories.Append(category0);
  for (int32_t j = 1; j < categoryCount; ++j) {
    const XiString& name = pointOf(j * k).CategoryName();
    if (name.Compare((*categories.SlotAt(j - 1))->Name()) == 0)
      return kBgShapeMismatch;
    for (int32_t m = 0; m < k; ++m) {
      const XiBgDataPointImp& point = pointOf(j * k + m);
      // With k = 3, j = 1 and m = 2 the predecessor is entry 2 and the new one becomes entry 5, so
      // levels must be pushed strictly in point order. NextLevel returns by value, so the
      // reference into levels_ is finished with before push_back can move the vector.
      levels_.push_back(NextLevel(levels_[size_t((j - 1) * k + m)], point));
      if (point.CategoryName().Compare(name) != 0)
        return kBgShapeMismatch;
    }
    XiBgCategory category(new XiBgCategoryImp);
    category->Set(name, CategoryColor(j), k);
    categories.Append(category);
  }
  return kBgDone;
}

// A null from valueAt leaves that entry out, and each pointer is read before the next call. A
// fixed end keeps the dataMax or dataMin it already has, but the margin is still added to it; with
// both ends fixed valueAt is not called.
void XiBgStackedValueRange(XiBgObjectImp& graph, size_t count, const std::function<const double*(size_t)>& valueAt) {
  if (!graph.fixedMaxSet)
    graph.dataMax = 0;
  if (!graph.fixedMinSet)
    graph.dataMin = 0;
  if (!(graph.fixedMaxSet && graph.fixedMinSet))
    for (size_t i = 0; i < count; ++i) {
      const double* value = valueAt(i);
      if (!value)
        continue;
      if (!graph.fixedMaxSet && graph.dataMax < *value)
        graph.dataMax = *value;
      // Entry 0 replaces the starting 0, so the minimum of purely positive levels can lie above 0.
      // If entry 0 is left out, the search starts from 0 instead.
      if (!graph.fixedMinSet && (i == 0 || graph.dataMin > *value))
        graph.dataMin = *value;
    }
  // At 10 percent, levels 10, 25 and -5 give a margin of 3 and a scale from -8 to 28. Levels 10
  // and 30 give a margin of 2 and a scale from 0 to 32, because data without negatives is measured
  // from 0.
  const double margin = graph.marginPercent * 0.01 * (graph.dataMax - graph.dataMin);
  graph.scaleMax = graph.dataMax + margin;
  graph.scaleMin = graph.dataMax >= 0 && graph.dataMin >= 0 ? 0 : graph.dataMin - margin;
  if (graph.scaleMin == graph.scaleMax) {
    // If all levels are 0, both ends come out as 0, and the top is raised to 1 so that the scale
    // keeps a height.
    if (graph.scaleMax == 0)
      graph.scaleMax = 1;
    else
      graph.scaleMin = 0;
  }
}

// Looking at endLevel alone is enough, since every running total is the endLevel of some point.
// The amount of a point left out here is still contained in the totals of later categories.
void XiBgStkBarLikeImp::ComputeValueRange() {
  XiBgStackedValueRange(*this, levels_.size(), [this](size_t i) -> const double* {
    const XiBgStackLevel& level = levels_[i];
    return SkipsNoValue() && level.noValue ? nullptr : &level.endLevel;
  });
}

int32_t XiBgStkBarLikeImp::IndexAt(int32_t j, int32_t m) const {
  // The product is formed in 64 bits so that it cannot overflow. The limit is the end of levels_,
  // not of the category, so m + firstVisible has to stay below pointsPerCategory_.
  const int64_t index = int64_t(j) * pointsPerCategory_ + m + firstVisible;
  return index >= 0 && index < int64_t(levels_.size()) ? int32_t(index) : -1;
}

// The pointer leads into levels_ and is good only until SetDataSet clears or extends it.
const XiBgStackLevel* XiBgStkBarLikeImp::LevelAt(int32_t j, int32_t m) const {
  const int32_t index = IndexAt(j, m);
  return index >= 0 ? &levels_[size_t(index)] : nullptr;
}

void XiBgStkBarLikeImp::DrawValueTexts(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect area(headerBottom, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(area) || !labelFont || !dataSet)
    return;
  const bool threeD = kind == kBgKind3DStkBar || kind == kBgKind3DStkHrzBar;
  const bool horizontal = IsHorizontal();
  const XiString negative = XiString("-").Concat(valuePicture);
  context.SetFont(labelFont);
  context.SetTextForeColor(GetPaletteColor(printing ? 0 : 15));
  // Only the flat vertical kind is clipped: its branch below tests just the right edge and leaves
  // the bottom to the clip, while the 3-D vertical branch tests plotBottom itself.
  const bool clipped = kind == kBgKindStkBar;
  if (clipped)
    context.SetClipRect(area);
  const int32_t half = groupWidth / 2, d = int32_t(0.3 * groupWidth);
  for (int32_t j = categoryCount - 1; j >= 0; --j)
    for (int32_t m = 0; m < visibleCount; ++m) {
      const int32_t index = IndexAt(j, m);
      // IndexAt is bounded by levels_; the second test covers a data set with fewer points than
      // there are levels.
      if (index < 0 || index >= dataSet->GetCount())
        continue;
      const XiBgStackLevel* level = &levels_[size_t(index)];
      const XiBgDataPointImp& point = *dataSet->GetPoint(index);
      if (!point.GetShowValue() || (SkipsNoValue() && level->noValue))
        continue;
      const double v = point.Value();
      const XiString text = FormatGraphValue(v, v > 0 ? valuePicture : negative);
      const int32_t width = XiFontTextWidth(labelFont, text.GetText(), -1);
      // The text stands at the segment's start, not its end: a value of 3 that ends at 8 is placed
      // from 5.
      const int32_t start = ValueToY(level->endLevel - v);
      if (start == -1)
        continue;
      const int32_t below = labelHeight + 5;
      int32_t x = 0, y = 0;
      if (horizontal) {
        // After the segment's start for positive ends, before it for the others.
        x = start - (threeD && j > 0 ? d : 0) + (level->endLevel > 0 ? 5 : -(width + 5));
        y = CategoryX(m) + half - 5;
      } else if (threeD) {
        x = std::max(CategoryX(m) - half + 1, plotLeft);
        // In a positive 3-D stack the front of the segment beneath ends d short of its level, so
        // texts of later categories shift by d to meet it. Category 0 starts at the base and needs
        // no shift.
        y = start + (j > 0 ? d : 0) + (level->endLevel > 0 ? -5 : below);
        if (x + width > areaRight || y > plotBottom)
          continue;
      } else {
        x = std::max(CategoryX(m) - half + 5, plotLeft);
        y = level->endLevel > 0 ? start - 5 : start + below;
        if (x + width > areaRight)
          continue;
      }
      context.DrawText(labelFont, XiBgPoint(x, y), text.GetText(), -1);
    }
  if (clipped)
    context.SetClipRect(XiRect());
}

void XiBgStkBarLikeImp::DrawFlatStacks(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t zero = ValueToY(0);
  context.SetClipRect(box);
  const int32_t half = groupWidth / 2;
  const bool horizontal = IsHorizontal();
  // With totals 5 and 8, category 1 is painted from 0 to 8 and category 0 then from 0 to 5 over
  // it, leaving 5 to 8 visible. Counting upwards would let later categories cover the earlier ones
  // on the same side of zero.
  for (int32_t j = categoryCount - 1; j >= 0; --j) {
    SetGraphBrush(context, CategoryColor(j), 1);
    for (int32_t m = 0; m < visibleCount; ++m) {
      const XiBgStackLevel* level = LevelAt(j, m);
      if (!level || (SkipsNoValue() && level->noValue))
        continue;
      const int32_t p = ValueToY(level->endLevel);
      if (p == -1)
        continue;
      const int32_t c = CategoryX(m), low = c - half, high = c + half;
      // From the base to the running total: a column in the vertical kind, a row in the horizontal one.
      const auto segment = [&](int32_t from, int32_t to) {
        Draw3dRect(context, horizontal ? XiRect(low, from, high, to) : XiRect(from, low, to, high), 0, XiColor());
      };
      if (mode == 1)
        horizontal ? segment(plotLeft, p) : segment(p, plotBottom);
      else if (mode == -1)
        horizontal ? segment(p, areaRight - 10) : segment(plotTop, p);
      else if (level->endLevel > 0)
        horizontal ? segment(zero, p) : segment(p, zero);
      else if (level->endLevel < 0)
        horizontal ? segment(p, zero) : segment(zero, p);
    }
  }
  context.SetClipRect(XiRect());
}

void XiBgStkBarLikeImp::Draw3DStacks(const XiBgWindow& window) {
  if (IsHorizontal()) {
    Horizontal3DStacks(window);
    return;
  }
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t z = ValueToY(0);
  context.SetClipRect(box);
  const int32_t half = groupWidth / 2, d = int32_t(0.3 * groupWidth);
  std::vector<XiPoint> face;
  for (int32_t m = 0; m < visibleCount; ++m) {
    const int32_t c = CategoryX(m), L = c - half, R = c + half, FR = R - d;
    // Kept per stack, which is why positions form the outer loop here. Segments that are passed
    // over leave it set, so the cap goes to the outermost segment actually drawn.
    bool capPending = true;
    for (int32_t j = categoryCount - 1; j >= 0; --j) {
      const XiBgStackLevel* level = LevelAt(j, m);
      if (!level || level->noValue)
        continue;
      const int32_t p = ValueToY(level->endLevel);
      const double e = level->endLevel;
      if (p == -1 || (mode == 0 && e == 0))
        continue;
      const XiColor color = CategoryColor(j);
      const auto drawFace = [&](std::initializer_list<XiPoint> points) {
        face.assign(points);
        context.DrawPolygon(face);
      };
      SetGraphBrush(context, color, 1);
      if (mode == 1 || (mode == 0 && e > 0)) {
        // Growing upwards: the front's top is held on the zero level.
        const int32_t F = std::min(p + d, z);
        const int32_t base = mode == 1 ? plotBottom : z;
        // With p = 100, z = 200 and d = 6 the front runs from 106 to 200, and the cap's back edge
        // lies at 100, the level itself.
        Draw3dRect(context, XiRect(F, L, base, FR), 0, XiColor());
        SetGraphBrush(context, color, 3);
        drawFace({XiBgPoint(FR, base), XiBgPoint(R, base - d), XiBgPoint(R, F - d), XiBgPoint(FR, F)});
        if (capPending)
          drawFace({XiBgPoint(FR, F), XiBgPoint(R, F - d), XiBgPoint(L + d, F - d), XiBgPoint(L, F)});
        capPending = false;
        continue;
      }
      // Growing downwards: from the zero level in mixed stacks, from the plot's top in negative ones.
      const int32_t F = std::max(p - d, z);
      const int32_t base = mode == 0 ? z : plotTop;
      Draw3dRect(context, XiRect(base + d, L, F + d, FR), 0, XiColor());
      SetGraphBrush(context, color, 3);
      drawFace({XiBgPoint(FR, F + d), XiBgPoint(R, F), XiBgPoint(R, base), XiBgPoint(FR, base + d)});
      // The zero-level face of a negative segment is drawn for every segment; the top cap once.
      if (mode == 0 || capPending)
        drawFace({XiBgPoint(FR, base + d), XiBgPoint(R, base), XiBgPoint(L + d, base), XiBgPoint(L, base + d)});
      // In a mixed range the flag stays set after a negative segment, so a positive one of an
      // earlier category still gets its cap.
      if (mode != 0)
        capPending = false;
    }
  }
  context.SetClipRect(XiRect());
}

void XiBgStkBarLikeImp::Horizontal3DStacks(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box))
    return;
  const int32_t mode = DrawZeroLine(context);
  const int32_t z = ValueToY(0);
  context.SetClipRect(box);
  const int32_t half = groupWidth / 2, d = int32_t(0.3 * groupWidth);
  std::vector<XiPoint> face;
  const auto drawFace = [&](std::initializer_list<XiPoint> points) {
    face.assign(points);
    context.DrawPolygon(face);
  };
  for (int32_t m = 0; m < visibleCount; ++m) {
    const int32_t c = CategoryX(m), T = c - half, B = c + half, FT = T + d;
    bool capPending = true;
    for (int32_t j = categoryCount - 1; j >= 0; --j) {
      const XiBgStackLevel* level = LevelAt(j, m);
      if (!level || level->noValue)
        continue;
      const int32_t p = ValueToY(level->endLevel);
      const double e = level->endLevel;
      if (p == -1 || (mode == 0 && e == 0))
        continue;
      const XiColor color = CategoryColor(j);
      SetGraphBrush(context, color, 1);
      if (mode == 1 || (mode == 0 && e > 0)) {
        // To the right: the end cap once per bar, at the outermost segment.
        const int32_t E = p - d, base = mode == 1 ? plotLeft : z;
        // With z = 50, p = 150 and d = 6 the front covers 50 to 144 and the cap 144 to 150. An
        // inner segment with p = 100 then paints its front over 50 to 94 and its top face up to
        // 100, without a cap.
        Draw3dRect(context, XiRect(FT, base, B, E), 0, XiColor());
        SetGraphBrush(context, color, 3);
        drawFace({XiBgPoint(base, FT), XiBgPoint(base + d, T), XiBgPoint(p, T), XiBgPoint(E, FT)});
        if (capPending)
          drawFace({XiBgPoint(p, T), XiBgPoint(E, FT), XiBgPoint(E, B), XiBgPoint(p, B - d)});
        capPending = false;
        continue;
      }
      // To the left of the zero column, or from the value to the plot's right in negative stacks; the
      // zero-column face of a negative segment is drawn for every segment.
      const int32_t E = p + d, stop = mode == 0 ? z : areaRight;
      Draw3dRect(context, XiRect(FT, E, B, mode == 0 ? z - d : areaRight - d - 10), 0, XiColor());
      SetGraphBrush(context, color, 3);
      drawFace({XiBgPoint(E, FT), XiBgPoint(E + d, T), XiBgPoint(stop, T), XiBgPoint(stop - d, FT)});
      // The end face looks to the right, so a negative segment in a mixed range shows it at the
      // zero column. As in Draw3DStacks, drawing it there does not use up the cap of a positive
      // segment.
      if (mode == 0 || capPending)
        drawFace({XiBgPoint(stop - d, FT), XiBgPoint(stop, T), XiBgPoint(stop, B - d), XiBgPoint(stop - d, B)});
      if (mode != 0)
        capPending = false;
    }
  }
  context.SetClipRect(XiRect());
}
