// Single-series bar graphs, flat and three-dimensional: one bar per visible
// position, centred in it. The position widths, zoom, visible count, the
// zero-aligned value labels and the bar value texts are the ones every
// bar-like kind shares (XiBgBarLikeImp).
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
  void DrawXLabels(const XiBgWindow& window) override { DrawXLabelsCentred(window); }
  void DrawGrid(const XiBgWindow& window) override { DrawGridCentred(window); }
  int32_t CategoryX(int32_t index) const override { return CategoryCenterX(index); }
  void DrawValueTexts(const XiBgWindow& window) override;

  //! 1 all values up, 0 mixed, -1 all values down (limits fixed the impossible way count as 1).
  int32_t SignMode() const;

  int32_t groupGap = 20;
  int32_t zoomedGroupGap = 0;
  int32_t groupWidth = 0;

protected:
  //! The vertical kinds lay out no scale while no position is visible; the horizontal ones do.
  virtual bool ScalesOnlyWithPositions() const { return true; }
  //! One series: the category is named after point 0, coloured palette entry 0; 3, 6 or 7 on failure.
  int32_t SetSingleSeries(const XiBgDataSet& set, bool oneNameOnly);
  //! The zero line in the axis pen when the values are mixed, then the outline pen; the sign mode.
  int32_t DrawZeroLine(XiDrawContext& context) const;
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
