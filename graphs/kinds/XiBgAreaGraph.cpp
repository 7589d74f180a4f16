/*
 * Draws each series as a filled area, in mode 0 stacked on the series before it. Setup stores the
 * mode before the base class starts, OnSeriesPoint then appends one entry per point, and both the
 * value range and the outlines are taken from those entries.
 */
#include "graphs/kinds/XiBgAreaGraph.h"

#include "framework/control/XiDrawContext.h"
#include "graphs/XiBgDraw.h"
#include "graphs/kinds/XiBgStkBarGraph.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBgAreaInfoImp)

int32_t XiBgAreaGraphImp::Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set,
                                int32_t labelKind, const XiString& picture, int32_t mode, const XiString& corner,
                                const XiString& datePictureText, uint8_t axes, int32_t titles) {
  // The series check reads the mode.
  areaMode = mode;
  return XiBgSeriesGraphImp::Setup(window, rect, set, labelKind, picture, corner, datePictureText, axes, titles);
}

int32_t XiBgAreaGraphImp::SetDataSet(const XiBgDataSet& set) {
  // OnSeriesPoint only appends, so the old entries must go before the base class takes the new
  // set.
  if (set && set->GetCount() > 1)
    areaInfos.RemoveAll();
  return XiBgSeriesGraphImp::SetDataSet(set);
}

void XiBgAreaGraphImp::OnSeriesPoint(int32_t index, int32_t series, int32_t position) {
  const XiBgDataPointImp& point = *dataSet->GetPoint(index);
  double value = point.Value();
  // Stacked areas add the sum the previous series reached at the position; the series check has
  // appended it already.
  const int32_t below = (series - 1) * SeriesLength() + position;
  if (areaMode == 0 && series > 0 && below >= 0 && below < areaInfos.Count())
    value += (*areaInfos.SlotAt(below))->value;
  areaInfos.Append(XiBgAreaInfo(new XiBgAreaInfoImp(value, point.GetNoValue())));
}

void XiBgAreaGraphImp::ComputeValueRange() {
  XiBgStackedValueRange(*this, size_t(areaInfos.Count()),
                        [this](size_t i) -> const double* { return &(*areaInfos.SlotAt(int32_t(i)))->value; });
}

// j counts from the first visible position; outside the list the result is null, which DrawSeries
// skips.
const XiBgAreaInfoImp* XiBgAreaGraphImp::VisibleInfo(int32_t s, int32_t j) const {
  const int64_t index = int64_t(s) * SeriesLength() + j + firstVisible;
  if (index < 0 || index >= areaInfos.Count())
    return nullptr;
  return areaInfos.SlotAt(int32_t(index))->Get();
}

void XiBgAreaGraphImp::DrawSeries(XiDrawContext& context, int32_t s) {
  std::vector<XiPoint> points;
  const auto add = [&](int32_t series, int32_t j) {
    const XiBgAreaInfoImp* info = VisibleInfo(series, j);
    if (!info || info->noValue)
      return;
    const int32_t row = ValueToY(info->value);
    if (row != -1)
      points.push_back(XiBgPoint(CategoryX(j), row));
  };
  for (int32_t j = 0; j < visibleCount; ++j)
    add(s, j);
  // A series with no point of its own in view has no outline to close or to lay on the one below.
  if (points.empty())
    return;
  // The stacked outline returns from right to left along the series below, so that the polygon
  // does not cross itself. Otherwise it is closed along the bottom of the plot.
  if (areaMode == 0 && s > 0) {
    for (int32_t j = visibleCount - 1; j >= 0; --j)
      add(s - 1, j);
  } else {
    points.push_back(XiBgPoint(points.back().h, plotBottom - 1));
    points.push_back(XiBgPoint(plotLeft + 2, plotBottom - 1));
  }
  context.DrawPolygon(points);
}
