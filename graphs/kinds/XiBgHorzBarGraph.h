// The horizontal graph layout and the horizontal bar graphs. In the
// horizontal kinds the positions run down the left side of the plot, one band
// each, and the values grow to the right along the bottom: the band left of
// the plot holds the X labels, the band below it the value labels, and the
// control's scroll bar stands at the right. XiBgHorzBarLikeImp carries the
// layout; the single-series horizontal bars, flat and 3-D, draw on it.
#pragma once

#include "graphs/kinds/XiBgBarGraph.h"

class XiBgHorzBarLikeImp : public XiBgBarLikeImp {
public:
  using XiBgBarLikeImp::XiBgBarLikeImp;

  //! Axis titles at the left and bottom, then titles, logo, corner and zoom texts; the legend where the
  //! kind has series.
  void DrawDecorations(const XiBgWindow& window) override;
  //! The value labels along the bottom between alternating stripes.
  void DrawYLabels(const XiBgWindow& window) override;
  //! The X labels right-aligned left of the plot, with tick marks.
  void DrawXLabels(const XiBgWindow& window) override;
  //! Dotted rows at the positions and dotted columns at the value labels.
  void DrawGrid(const XiBgWindow& window) override;
  //! Without the vertical kinds' width test.
  void Draw(const XiBgWindow& window) override { DrawCentred(window); }
  //! The graph rectangle leaves room for a vertical scroll bar.
  int32_t Resize(const XiBgWindow& window) override;
  //! The step from the horizontal room; nothing fits without a value picture.
  void ComputeScaleStep() override;
  //! The longest X label's characters, at most 10.
  int32_t ComputeYLabelChars() override;
  //! Labels at the values' columns on the X title's top; 0 gets two in mixed ranges.
  void BuildYLabels() override;
  void BuildXLabels() override;
  //! Positions from the vertical room; the control's scroll bar.
  void ComputeVisibleCount() override;
  int32_t CategoryX(int32_t index) const override { return CategoryCenterY(index); }
  int32_t ValueToY(double value) const override { return ValueToX(value); }

  //! The column of a value: from 2 right of the plot's left to 10 left of its right; -1 for an empty scale.
  int32_t ValueToX(double value) const;
  //! The row of the centre of visible position i; -1 past the visible ones.
  int32_t CategoryCenterY(int32_t index) const;

protected:
  bool ScalesOnlyWithPositions() const override { return false; }
  //! The horizontal bars do without a legend; the kinds with series draw one.
  virtual bool HasLegend() const { return false; }
  //! The label text of a point by xLabelKind; another kind keeps the previous text.
  XiString HorizontalLabel(const XiBgDataPointImp& point, const XiString& previous) const;
  //! The bars' outline pen after the zero line of a mixed range; the sign mode.
  int32_t DrawVerticalZeroLine(XiDrawContext& context) const;

private:
  void DrawYAxisTitleAtBottom(const XiBgWindow& window);
  void DrawXAxisTitleAtLeft(const XiBgWindow& window);
};

class XiBgHorzBarGraphImp : public XiBgHorzBarLikeImp {
public:
  explicit XiBgHorzBarGraphImp(XiBgOwner* owner) : XiBgHorzBarLikeImp(kBgKindHorzBar, owner) {}
  XiBgHorzBarGraphImp(const XiBgHorzBarGraphImp& other) : XiBgHorzBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  //! One series: 3 no points, 6 one point, 7 more than one category.
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  void DrawValues(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;
};

class XiBg3DHorzBarGraphImp : public XiBgHorzBarLikeImp {
public:
  explicit XiBg3DHorzBarGraphImp(XiBgOwner* owner) : XiBgHorzBarLikeImp(kBgKind3DHorzBar, owner) {}
  XiBg3DHorzBarGraphImp(const XiBg3DHorzBarGraphImp& other)
      : XiBgHorzBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  //! An empty range becomes one before the step is taken.
  void ComputeScaleStep() override;
  void DrawValues(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;
};
