// The candle graph: one series of price records, one per position, each a
// wick from the low to the high and a body between the opening and closing
// price, blue when the price rose and red otherwise. The value range comes
// from the highs and lows, the scale steps and value texts use eighths, the
// wick width follows the zoom and each candle's value text is its high.
#pragma once

#include "graphs/kinds/XiBgBarGraph.h"

class XiBgCandleGraphImp : public XiBgBarLikeImp {
public:
  explicit XiBgCandleGraphImp(XiBgOwner* owner) : XiBgBarLikeImp(kBgKindCandle, owner) {}
  XiBgCandleGraphImp(const XiBgCandleGraphImp& other)
      : XiBgBarLikeImp(static_cast<const XiBgObjectImp&>(other)), wickWidth(other.wickWidth) {}

  //! One series: 3 no points, 6 one point, 7 points of more than one category.
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  //! A candle position is 4 "W" wide with a gap of 2 "W".
  void MeasureCategoryWidth(const XiBgWindow& window) override;
  //! The bar-like zoom, and the wick 1, 2, 4, 8 or 16 pixels wide for levels 0 to 4.
  void SetZoom(int32_t level) override;
  //! Below one unit a multiple of an eighth; a step that is no positive number is 1.
  double NiceStep(double x) const override;
  void BuildYLabels() override;
  //! A candle without value keeps its place with an empty label, so later dates stay on their candles.
  void BuildXLabels() override;
  void ComputeValueRange() override;
  void DrawValues(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;

  //! The number text with its three digits after the point as eighths ("12 3/8"); without eighths
  //! the integer part, and a blank for a value below 1.
  static XiString EighthsText(const XiString& number, double value);

  //! Kept per graph: candle graphs at different zoom levels each draw their own wicks.
  int32_t wickWidth = 0;
};
