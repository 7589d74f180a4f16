// Pie graphs, flat and three-dimensional: every data point is one slice, in
// data order clockwise from the start angle, its value giving the angle and
// its category name its legend entry. A pie has no axes, scale, positions,
// scrolling or zoom; beside each slice it writes up to three lines: the
// formatted value, the (cut) name and the share of the total.
//
// The flat pie measures angles counter-clockwise from 3 o'clock; the 3-D pie
// measures them in screen orientation (clockwise, 90 at 6 o'clock) on an
// ellipse seen from above, with a visible thickness.
#pragma once

#include "graphs/XiBgObject.h"

#include <memory>
#include <vector>

//! The texts written beside a slice and the middle angle that places them.
struct XiBgSliceTexts {
  double midAngle = 0;
  XiString valueText;
  XiString labelText;
  XiString percentText;
};

//! A slice of the flat pie.
struct XiBgPieSlice : XiBgSliceTexts {
  XiPoint startPoint;
  XiPoint endPoint;
  XiPoint midPoint; //!< rim point at the middle angle: the anchor of the texts
  XiRect box;       //!< bounding square of the slice's circle
  uint8_t drawn = 0; //!< 0 for a point whose value is zero
};

//! A slice of the 3-D pie.
struct XiBg3DPieSlice : XiBgSliceTexts {
  XiPoint startPoint;
  XiPoint endPoint;
  XiPoint centerPoint; //!< the pie's centre, moved when the slice is pulled out
  double sweep = 0;    //!< angular size in degrees
  XiPoint labelPoint;  //!< anchor of the texts
};

//! What both pies share.
class XiBgPieLikeImp : public XiBgObjectImp {
public:
  XiBgPieLikeImp(int32_t kind, XiBgOwner* owner) : XiBgObjectImp(kind, owner) {}
  //! Copies the base fields, the pie style and the start angle; the slices are computed again.
  XiBgPieLikeImp(const XiBgPieLikeImp& other)
      : XiBgObjectImp(other), pieStyle(other.pieStyle), startAngle(other.startAngle) {}

  //! Sets the pie up for its factory: 8 a start angle outside 0 to 359 (nothing stored), 3 or 2 from
  //! the data set, 5 when the layout fails, else 0.
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t angle,
                const XiString& picture, int32_t style, const XiString& corner, uint8_t percentages,
                const XiString& datePictureText, uint8_t axes, int32_t titles);

  void SetShowValues(uint8_t flag) override;
  void SetShowPercentages(uint8_t flag) override;
  void SetShowAmounts(uint8_t flag) override;
  bool ComputeLayout() override;
  void DrawDecorations(const XiBgWindow& window) override;
  void DrawAxisTexts(const XiBgWindow& window) override { DrawValueTexts(window); }
  void DrawLegend(const XiBgWindow& window) override;
  void DrawValueTexts(const XiBgWindow& window) override;
  //! One category per point: 3 no points, 2 two neighbouring points of the same name.
  int32_t SetDataSet(const XiBgDataSet& set) override;
  void Draw(const XiBgWindow& window) override;
  int32_t Resize(const XiBgWindow& window) override;
  void ComputeScaleStep() override {}
  int32_t ComputeYLabelChars() override { return 0; }
  void BuildYLabels() override {}
  void BuildXLabels() override {}
  bool Scroll(int32_t, int32_t) override { return true; }
  void ComputeVisibleCount() override {}
  int32_t CategoryX(int32_t) const override { return -1; }
  int32_t ValueToY(double) const override { return -1; }
  int32_t Zoom(const XiBgWindow&, int32_t) override { return kBgDone; }
  int32_t DrawForPrint(const XiBgWindow& window) override;
  void ComputeValueRange() override {}

  //! Rebuilds the slices: 0 built, 5 the pie has no room, 2 the total of the values is not positive.
  virtual int32_t ComputeSlices() = 0;

  int32_t pieStyle = 0;
  XiPoint center;
  int32_t startAngle = 0;

protected:
  //! Whether slices are pulled out at all: more than one point and style 0 or 1.
  bool Pulled() const;
  //! Whether the slice of point i is pulled out.
  bool PulledOut(int32_t i) const { return Pulled() && (pieStyle == 1 || i == 0); }
  //! The room the texts beside a slice take.
  void TextBlock(int32_t& width, int32_t& height) const;
  //! The texts of a point with a value other than zero; empty when the point shows no value.
  void MakeTexts(const XiBgDataPointImp& point, double total, XiBgSliceTexts& texts) const;
  //! The total of every point's value.
  double Total() const;
  //! Flat: binds the legend and label fonts to the window's device.
  void BindFonts(const XiBgWindow& window) const;
  virtual bool BindsFontsOnResize() const = 0;
  virtual bool TooSmallToDraw() const = 0;
  virtual size_t SliceCount() const = 0;
  //! The texts of slice i in list order and the point they are written from.
  virtual const XiBgSliceTexts& SliceTextsAt(size_t i, XiPoint& anchor) const = 0;
  //! The row of text placements of the middle angle (0 to 6), and whether it lies in the upper right.
  virtual int32_t TextSector(double mid, bool& upperRight) const = 0;
};

class XiBgPieGraphImp : public XiBgPieLikeImp {
public:
  explicit XiBgPieGraphImp(XiBgOwner* owner) : XiBgPieLikeImp(kBgKindPie, owner) {}
  XiBgPieGraphImp(const XiBgPieGraphImp& other) : XiBgPieLikeImp(other) {}

  int32_t ComputeSlices() override;
  void DrawValues(const XiBgWindow& window) override;
  void MeasureCategoryWidth(const XiBgWindow&) override {}

  const std::vector<XiBgPieSlice>& Slices() const { return slices_; }
  //! The rim point of the angle in degrees, counter-clockwise from 3 o'clock.
  XiPoint RimPoint(double angle) const;

  int32_t radius = 0;

protected:
  bool BindsFontsOnResize() const override { return true; }
  bool TooSmallToDraw() const override { return radius < 50; }
  size_t SliceCount() const override { return slices_.size(); }
  const XiBgSliceTexts& SliceTextsAt(size_t i, XiPoint& anchor) const override;
  int32_t TextSector(double mid, bool& upperRight) const override;

private:
  //! The offset of a pulled-out slice, kept inside the window.
  XiPoint PullOutPoint(double angle) const;
  std::vector<XiBgPieSlice> slices_;
};

class XiBg3DPieGraphImp : public XiBgPieLikeImp {
public:
  explicit XiBg3DPieGraphImp(XiBgOwner* owner) : XiBgPieLikeImp(kBgKind3DPie, owner) {}
  XiBg3DPieGraphImp(const XiBg3DPieGraphImp& other) : XiBgPieLikeImp(other) {}

  int32_t ComputeSlices() override;
  void DrawValues(const XiBgWindow& window) override;
  void MeasureCategoryWidth(const XiBgWindow& window) override { BindFonts(window); }

  const std::vector<XiBg3DPieSlice>& Slices() const { return slices_; }

  int32_t pieHeight = 0;
  int32_t pieWidth = 0;
  int32_t pieDepth = 0;
  int32_t backSlice = -1;  //!< the slice that holds the 12 o'clock direction
  int32_t frontSlice = -1; //!< the slice that holds the 6 o'clock direction

protected:
  bool BindsFontsOnResize() const override { return false; }
  bool TooSmallToDraw() const override { return pieWidth <= 50 || pieHeight <= 50; }
  size_t SliceCount() const override { return slices_.size(); }
  const XiBgSliceTexts& SliceTextsAt(size_t i, XiPoint& anchor) const override;
  int32_t TextSector(double mid, bool& upperRight) const override;

private:
  void DrawSlice3D(const XiBgWindow& window, int32_t i, bool startWall, bool endWall) const;
  //! The part of the side wall under the rim from a (its right end) to b (its left end).
  void DrawFrontWall(const XiBgWindow& window, const XiRect& top, XiPoint a, XiPoint b, const XiPoint& c,
                     int32_t i) const;
  std::vector<XiBg3DPieSlice> slices_;
};
