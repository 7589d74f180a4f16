// The curve graph: the values of each series joined by a smooth curve. Over
// the visible positions it normalises each value to the unit square, measures
// the chords between neighbours and takes a cubic in the arc length for x and
// for y over every chord, whose slopes at the ends blend the neighbouring
// chords. The curve is built again after every scroll, zoom, resize and print
// set-up.
#pragma once

#include "core/XiImp.h"
#include "graphs/kinds/XiBgLineGraph.h"

#include <array>

//! One visible point with a value of a series, and the cubic of the segment that starts there.
class XiBgCurveInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgCurveInfoImp)
public:
  explicit XiBgCurveInfoImp(uint8_t noValueFlag = 0) : noValue(noValueFlag) {}
  XiBgCurveInfoImp(const XiBgCurveInfoImp& other) = default;

  double x = 0;             //!< position j / c
  double y = 0;             //!< (value - scaleMin) / (scaleMax - scaleMin)
  double tangentX = 0;
  double directionX = 0;    //!< x part of the unit chord to the next point
  double tangentY = 0;
  double directionY = 0;
  double segmentLength = 0; //!< length of the chord to the next point
  double arcStart = 0;      //!< the chord lengths before the point: the curve parameter here
  std::array<double, 4> coefficientsX{};
  std::array<double, 4> coefficientsY{};
  uint8_t noValue = 0;
};

using XiBgCurveInfo = XiHandle<XiBgCurveInfoImp>;

//! The cubic P(t) = c0 + c1 t + c2 t^2/2 + c3 t^3/6 through (t0, p0) and (t1, p1) with the slopes s0
//! and s1 there; false (c unchanged) when t0 = t1 or the system has no solution.
bool SegmentCoefficients(std::array<double, 4>& c, double t0, double t1, double p0, double p1, double s0,
                         double s1);
double EvaluateCubic(const std::array<double, 4>& c, double t);

class XiBgCurveGraphImp : public XiBgSeriesGraphImp {
public:
  explicit XiBgCurveGraphImp(XiBgOwner* owner) : XiBgSeriesGraphImp(kBgKindCurve, owner) {}
  //! The curve starts empty: the print set-up builds it again.
  XiBgCurveGraphImp(const XiBgCurveGraphImp& other) : XiBgSeriesGraphImp(other) {}

  //! Builds the curve of the visible window; false when two neighbouring points coincide or a
  //! segment's cubic cannot be built.
  bool ComputeCurve();

  XiTypedArray<XiBgCurveInfo> curveInfos{10};

protected:
  int32_t CompleteScale() override { return ComputeCurve() ? kBgDone : kBgShapeMismatch; }
  void DrawSeries(XiDrawContext& context, int32_t s) override;

private:
  XiBgCurveInfoImp& Info(int32_t i) const { return **curveInfos.SlotAt(i); }
  //! The infos of each series.
  int32_t InfosPerSeries() const { return categoryCount > 0 ? curveInfos.Count() / categoryCount : 0; }
};
