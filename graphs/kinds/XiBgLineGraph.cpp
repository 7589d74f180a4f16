/*
 * Sets up and draws graphs of several series of equal length, as markers or as straight lines. The
 * data set is one flat list, series after series; SetDataSet checks that shape and stores the
 * number of series, on which the later lookup of points rests. After labels and scale are built,
 * CompleteScale lets a class add its own step. DrawValues sets the colours of a series before it
 * calls DrawSeries, so the overrides draw with whatever the context holds.
 */
#include "graphs/kinds/XiBgLineGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"

#include <vector>

int32_t XiBgSeriesGraphImp::Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set,
                                  int32_t labelKind, const XiString& picture, const XiString& corner,
                                  const XiString& datePictureText, uint8_t axes, int32_t titles) {
  const int32_t code = BeginAxisSetup(window, rect, set, labelKind, picture, corner, datePictureText, 0, axes, titles);
  if (code != kBgDone)
    return code;
  const int32_t built = RebuildLabelsAndScale(true);
  // A graph with no visible position is not an error: the result is passed on as it is, and
  // CompleteScale can count on at least one position.
  if (built != kBgDone || visibleCount < 1)
    return built;
  return CompleteScale();
}

int32_t XiBgSeriesGraphImp::SetDataSet(const XiBgDataSet& set) {
  if (const int32_t code = KeepSeriesData(set); code != kBgDone)
    return code;
  const int32_t n = set->GetCount();
  const XiString& first = set->GetPoint(0)->CategoryName();
  int32_t m = 0;
  // The first run of equal names gives the series length m: A A A B B B gives m = 3 and two
  // series.
  while (m < n && set->GetPoint(m)->CategoryName().Compare(first) == 0) {
    OnSeriesPoint(m, 0, m);
    ++m;
  }
  if (n % m != 0)
    return kBgShapeMismatch;
  categoryCount = n / m;
  categories.RemoveAll();
  const auto addCategory = [&](const XiString& name, int32_t s) {
    XiBgCategory category(new XiBgCategoryImp);
    category->Set(name, SeriesColor(s), m);
    categories.Append(category);
  };
  addCategory(first, 0);
  for (int32_t s = 1; s < n / m; ++s) {
    const XiString& name = set->GetPoint(s * m)->CategoryName();
    // Neighbouring series must differ in name, or their border could not be told. A A B B B B has
    // m = 2 and is refused at the third block, which is named B like the second.
    if (name.Compare(set->GetPoint((s - 1) * m)->CategoryName()) == 0)
      return kBgShapeMismatch;
    for (int32_t j = 0; j < m; ++j) {
      OnSeriesPoint(s * m + j, s, j);
      if (set->GetPoint(s * m + j)->CategoryName().Compare(name) != 0)
        return kBgShapeMismatch;
    }
    addCategory(name, s);
  }
  return kBgDone;
}

const XiBgDataPointImp* XiBgSeriesGraphImp::VisiblePoint(int32_t s, int32_t j) const {
  // Computed in 64 bits so that the product cannot overflow before the range test. Series 1 of
  // length 12, position 2 and firstVisible 4 give point 18.
  const int64_t index = int64_t(s) * SeriesLength() + j + firstVisible;
  if (!dataSet || index < 0 || index >= dataSet->GetCount())
    return nullptr;
  return dataSet->GetPoint(int32_t(index)).Get();
}

// Answers -1 for a missing point as well as for one without a value, so DrawSeries needs a single
// test.
int32_t XiBgSeriesGraphImp::VisibleRow(const XiBgDataPointImp* point) const {
  if (!point || point->GetNoValue())
    return -1;
  return ValueToY(point->Value());
}

void XiBgSeriesGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect plot(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(plot))
    return;
  context.SetClipRect(plot);
  for (int32_t s = 0; s < categoryCount; ++s) {
    SetGraphPen(context, SeriesColor(s), 1);
    SetGraphBrush(context, SeriesColor(s), 1);
    DrawSeries(context, s);
  }
  if (RestoresPen())
    SetGraphPen(context, axisColor, 1);
  context.SetClipRect(XiRect());
}

// ---------------------------------------------------------------------------------------------

int32_t XiBgPointGraphImp::Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set,
                                 int32_t labelKind, const XiString& picture, int32_t style, const XiString& corner,
                                 const XiString& datePictureText, uint8_t axes, int32_t titles) {
  // Stored here because the shared set-up does not take it; DrawMarker reads it at each paint.
  pointStyle = style;
  return XiBgSeriesGraphImp::Setup(window, rect, set, labelKind, picture, corner, datePictureText, axes, titles);
}

void XiBgPointGraphImp::DrawSeries(XiDrawContext& context, int32_t s) {
  for (int32_t j = 0; j < visibleCount; ++j) {
    const int32_t y = VisibleRow(VisiblePoint(s, j));
    if (y != -1)
      DrawMarker(context, CategoryX(j), y);
  }
}

void XiBgPointGraphImp::DrawMarker(XiDrawContext& context, int32_t x, int32_t y) const {
  const int32_t s = printing ? 6 : 2;
  const XiRect box(y - s, x - s, y + s, x + s);
  if (!context.NeedsPaint(box))
    return;
  // The marker's colour is the pen colour that DrawValues set for the series.
  const XiColor color = context.GetDrawTools().pen.color;
  switch (pointStyle) {
  case 0: Draw3dRect(context, box, 0, color); break;
  case 1: Draw3dDiamond(context, box, true); break;
  case 2:
    context.DrawPolygon({XiBgPoint(x, y - s), XiBgPoint(x - s, y + s), XiBgPoint(x + s, y + s)});
    break;
  case 3: context.DrawEllipse(box); break;
  case 4: {
    const int32_t back = printing ? 6 : 3, on = printing ? 8 : 4;
    GraphLine(context, x - back, y, x + on, y);
    GraphLine(context, x, y - back, x, y + on);
    break;
  }
  case 5: {
    const int32_t d = printing ? 6 : 3;
    GraphLine(context, x - d, y - d, x + d, y + d);
    GraphLine(context, x - d, y + d, x + d, y - d);
    break;
  }
  case 6:
    if (printing)
      Draw3dRect(context, XiRect(y - 6, x, y + 6, x + 2), 0, color);
    else
      GraphLine(context, x, y - 2, x, y + 2);
    break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------

void XiBgLineGraphImp::DrawSeries(XiDrawContext& context, int32_t s) {
  // A position without a value does not break the line: with values at positions 0 and 2 only, the
  // line runs straight from 0 to 2.
  bool started = false;
  for (int32_t j = 0; j < visibleCount; ++j) {
    const int32_t y = VisibleRow(VisiblePoint(s, j));
    if (y == -1)
      continue;
    const XiPoint point = XiBgPoint(CategoryX(j), y);
    if (started) {
      context.LineTo(point);
    } else {
      // A line from the point to itself gives the following LineTo its starting place.
      context.DrawLine(point, point, 0);
      started = true;
    }
  }
}
