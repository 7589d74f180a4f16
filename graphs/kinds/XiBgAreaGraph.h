// The area graph: each series filled under its line, the series stacked on
// one another (each band between the running sums of the series before it and
// with it) or overlapping (each filled from the bottom of the plot, later ones
// over earlier ones). An area graph writes no value texts.
#pragma once

#include "core/XiImp.h"
#include "graphs/kinds/XiBgLineGraph.h"

//! The value an area reaches at one point: the point's own, or for stacked areas the running sum.
class XiBgAreaInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgAreaInfoImp)
public:
  XiBgAreaInfoImp(double valueGiven, uint8_t noValueFlag) : value(valueGiven), noValue(noValueFlag) {}
  XiBgAreaInfoImp(const XiBgAreaInfoImp& other) = default;

  double value = 0;
  uint8_t noValue = 0;
};

using XiBgAreaInfo = XiHandle<XiBgAreaInfoImp>;

class XiBgAreaGraphImp : public XiBgSeriesGraphImp {
public:
  explicit XiBgAreaGraphImp(XiBgOwner* owner) : XiBgSeriesGraphImp(kBgKindArea, owner) {}
  //! Keeps the area mode; the infos start empty and are built again.
  XiBgAreaGraphImp(const XiBgAreaGraphImp& other) : XiBgSeriesGraphImp(other), areaMode(other.areaMode) {}

  //! Sets the graph up with its mode: 0 stacked areas, 1 overlapping areas.
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                const XiString& picture, int32_t mode, const XiString& corner, const XiString& datePictureText,
                uint8_t axes, int32_t titles);

  int32_t SetDataSet(const XiBgDataSet& set) override;
  void SetShowValues(uint8_t) override {}
  //! The range of the infos' values, those without value included.
  void ComputeValueRange() override;

  int32_t areaMode = 0;
  XiTypedArray<XiBgAreaInfo> areaInfos{10};

protected:
  void OnSeriesPoint(int32_t index, int32_t series, int32_t position) override;
  void DrawSeries(XiDrawContext& context, int32_t s) override;
  bool RestoresPen() const override { return false; }

private:
  //! The info of series s at visible position j, null past the infos.
  const XiBgAreaInfoImp* VisibleInfo(int32_t s, int32_t j) const;
};
