// The horizontal graph layout and the horizontal bar graphs. In the
// horizontal kinds the positions run down the left side of the plot, one band
// each, and the values grow to the right along the bottom: the band left of
// the plot holds the X labels, the band below it the value labels, and the
// control's scroll bar stands at the right. XiBgBarLikeImp carries the
// layout; the single-series horizontal bars, flat and 3-D, draw on it.
#pragma once

#include "graphs/kinds/XiBgBarGraph.h"

class XiBgHorzBarGraphImp : public XiBgBarLikeImp {
public:
  explicit XiBgHorzBarGraphImp(XiBgOwner* owner) : XiBgBarLikeImp(kBgKindHorzBar, owner) {}
  XiBgHorzBarGraphImp(const XiBgHorzBarGraphImp& other) : XiBgBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  //! One series: 3 no points, 6 one point, 7 more than one category.
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  void DrawValues(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;
};

class XiBg3DHorzBarGraphImp : public XiBgBarLikeImp {
public:
  explicit XiBg3DHorzBarGraphImp(XiBgOwner* owner) : XiBgBarLikeImp(kBgKind3DHorzBar, owner) {}
  XiBg3DHorzBarGraphImp(const XiBg3DHorzBarGraphImp& other)
      : XiBgBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  //! An empty range becomes one before the step is taken, where a label fits.
  void ComputeScaleStep() override;
  void DrawValues(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;
};
