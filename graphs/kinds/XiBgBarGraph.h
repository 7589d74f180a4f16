// Single-series bar graphs, flat and three-dimensional: one bar per visible
// position, centred in it. The position widths, zoom, visible count, the
// zero-aligned value labels and the bar value texts are the ones every
// bar-like kind shares (XiBgBarLikeImp), which also carries the horizontal
// layout of the horizontal kinds (positions down the left side, values to the
// right, defined with the horizontal bars).
#pragma once

#include "graphs/XiBgObject.h"

//! The fields and operations that the bar-like kinds share.
class XiBgBarLikeImp : public XiBgObjectImp {
public:
  XiBgBarLikeImp(int32_t kind, XiBgOwner* owner) : XiBgObjectImp(kind, owner) {}
  //! The bar-like fields are not copied: BeginPrint sets them again.
  XiBgBarLikeImp(const XiBgObjectImp& other) : XiBgObjectImp(other) {}

  //! Sets the graph up for its factory; answers the result code.
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                const XiString& picture, const XiString& corner, const XiString& datePictureText,
                uint8_t percentages, uint8_t axes, int32_t titles);
  //! The set-up of the bar-like kinds that show no percentages (grouped, stacked).
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                const XiString& picture, const XiString& corner, const XiString& datePictureText, uint8_t axes,
                int32_t titles) {
    return Setup(window, rect, set, labelKind, picture, corner, datePictureText, 0, axes, titles);
  }

  void MeasureCategoryWidth(const XiBgWindow& window) override;
  void SetZoom(int32_t level) override;
  void ComputeVisibleCount() override;
  void BuildYLabels() override;
  void Draw(const XiBgWindow& window) override;
  void DrawXLabels(const XiBgWindow& window) override;
  void DrawGrid(const XiBgWindow& window) override;
  int32_t CategoryX(int32_t index) const override {
    return IsHorizontal() ? CategoryCenterY(index) : CategoryCenterX(index);
  }
  void DrawValueTexts(const XiBgWindow& window) override;

  // The operations that only the horizontal layout replaces.
  //! Horizontal: the axis titles at the left and bottom first, the legend where the kind has series.
  void DrawDecorations(const XiBgWindow& window) override;
  //! Horizontal: the value labels along the bottom between alternating stripes.
  void DrawYLabels(const XiBgWindow& window) override;
  //! Horizontal: the graph rectangle leaves room for a vertical scroll bar.
  int32_t Resize(const XiBgWindow& window) override;
  //! Horizontal: the step from the horizontal room; nothing fits without a value picture.
  void ComputeScaleStep() override;
  //! Horizontal: the longest X label's characters, at most 10.
  int32_t ComputeYLabelChars() override;
  void BuildXLabels() override;
  int32_t ValueToY(double value) const override {
    return IsHorizontal() ? ValueToX(value) : XiBgObjectImp::ValueToY(value);
  }

  bool IsHorizontal() const { return XiBgIsHorizontalKind(kind); }
  //! The column of a value: from 2 right of the plot's left to 10 left of its right; -1 for an empty scale.
  int32_t ValueToX(double value) const;
  //! The row of the centre of visible position i; -1 past the visible ones.
  int32_t CategoryCenterY(int32_t index) const;

  //! 1 all values up, 0 mixed, -1 all values down (limits fixed the impossible way count as 1).
  int32_t SignMode() const;

  int32_t groupGap = 20;
  int32_t zoomedGroupGap = 0;
  int32_t groupWidth = 0;

protected:
  //! One series: the category is named after point 0, coloured palette entry 0; 3, 6 or 7 on failure.
  int32_t SetSingleSeries(const XiBgDataSet& set, bool oneNameOnly);
  //! The zero line in the axis pen when the values are mixed (a column in the horizontal kinds), then
  //! the outline pen; the sign mode.
  int32_t DrawZeroLine(XiDrawContext& context) const;
  //! How many value labels fit across the horizontal plot; 0 when none does.
  int32_t HorizontalLabelCount() const;

private:
  // The horizontal layout.
  //! The horizontal kinds of several series, which have a legend.
  bool HasSeries() const { return kind != kBgKindHorzBar && kind != kBgKind3DHorzBar; }
  bool IsHorizontalStacked() const { return kind == kBgKindStkHrzBar || kind == kBgKind3DStkHrzBar; }
  void HorizontalVisibleCount();
  void HorizontalXLabels();
  void HorizontalDrawXLabels(const XiBgWindow& window);
  void HorizontalGrid(const XiBgWindow& window);
  //! The label text of a point by xLabelKind; another kind keeps the previous text.
  XiString HorizontalLabel(const XiBgDataPointImp& point, const XiString& previous) const;
  void DrawYAxisTitleAtBottom(const XiBgWindow& window);
  void DrawXAxisTitleAtLeft(const XiBgWindow& window);
};

class XiBgBarGraphImp : public XiBgBarLikeImp {
public:
  explicit XiBgBarGraphImp(XiBgOwner* owner) : XiBgBarLikeImp(kBgKindBar, owner) {}
  XiBgBarGraphImp(const XiBgBarGraphImp& other) : XiBgBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, false); }
  void DrawValues(const XiBgWindow& window) override;
};

class XiBg3DBarGraphImp : public XiBgBarLikeImp {
public:
  explicit XiBg3DBarGraphImp(XiBgOwner* owner) : XiBgBarLikeImp(kBgKind3DBar, owner) {}
  XiBg3DBarGraphImp(const XiBg3DBarGraphImp& other) : XiBgBarLikeImp(static_cast<const XiBgObjectImp&>(other)) {}
  int32_t SetDataSet(const XiBgDataSet& set) override { return SetSingleSeries(set, true); }
  void DrawValues(const XiBgWindow& window) override;
};
