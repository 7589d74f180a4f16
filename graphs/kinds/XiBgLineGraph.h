// Graphs of one or more series over the category positions of the X axis:
// points marked with a small figure, lines joining the values of a series,
// smooth curves through them and filled areas, stacked or overlapping. The
// data set holds the series one after another, each a run of points of one
// category name, all runs of equal length; each series is one category.
// They use the base layout, scales, axes (the edge variants), grid, labels,
// legend, scrolling and zoom.
#pragma once

#include "graphs/XiBgObject.h"

class XiDrawContext;

//! What the point, line, curve and area graphs share.
class XiBgSeriesGraphImp : public XiBgObjectImp {
public:
  XiBgSeriesGraphImp(int32_t kind, XiBgOwner* owner) : XiBgObjectImp(kind, owner) {}
  XiBgSeriesGraphImp(const XiBgSeriesGraphImp& other) : XiBgObjectImp(other) {}

  //! Sets the graph up for its factory: 3, 6 or 2 from the data set, 5 when the layout fails, the
  //! curve's 2 when no curve can be built, else 0.
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                const XiString& picture, const XiString& corner, const XiString& datePictureText, uint8_t axes,
                int32_t titles);

  //! The series check: 3 no points, 6 one point, 2 when the points do not form equal runs of series
  //! (the categories made so far stay).
  int32_t SetDataSet(const XiBgDataSet& set) override;
  //! Nothing unless the plot needs painting; the series in order, clipped to the plot.
  void DrawValues(const XiBgWindow& window) override;

  //! The points in each series.
  int32_t SeriesLength() const { return FirstCategoryCount(); }
  //! The series' pen and brush: palette colour s, repeating past the palette.
  XiColor SeriesColor(int32_t s) const { return GetPaletteColor(paletteCount > 0 ? s % paletteCount : 0); }

protected:
  //! Called for each point of the series check, in data order, as it is reached.
  virtual void OnSeriesPoint(int32_t /*index*/, int32_t /*series*/, int32_t /*position*/) {}
  //! One series, drawn with its pen and brush set.
  virtual void DrawSeries(XiDrawContext& context, int32_t s) = 0;
  //! Whether the pen goes back to the axis colour after the series.
  virtual bool RestoresPen() const { return true; }
  //! The point of series s at visible position j; null past the data.
  const XiBgDataPointImp* VisiblePoint(int32_t s, int32_t j) const;
  //! The row of a visible point with a value, or -1 when it is left out.
  int32_t VisibleRow(const XiBgDataPointImp* point) const;
};

class XiBgPointGraphImp : public XiBgSeriesGraphImp {
public:
  explicit XiBgPointGraphImp(XiBgOwner* owner) : XiBgSeriesGraphImp(kBgKindPoint, owner) {}
  XiBgPointGraphImp(const XiBgPointGraphImp& other) : XiBgSeriesGraphImp(other), pointStyle(other.pointStyle) {}

  //! Sets the graph up with its marker style (0 to 6).
  int32_t Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                const XiString& picture, int32_t style, const XiString& corner, const XiString& datePictureText,
                uint8_t axes, int32_t titles);
  //! The marker of the point style at (x, y): half size 2, 6 when printing.
  void DrawMarker(XiDrawContext& context, int32_t x, int32_t y) const;

  int32_t pointStyle = 0;

protected:
  void DrawSeries(XiDrawContext& context, int32_t s) override;
};

class XiBgLineGraphImp : public XiBgSeriesGraphImp {
public:
  explicit XiBgLineGraphImp(XiBgOwner* owner) : XiBgSeriesGraphImp(kBgKindLine, owner) {}
  XiBgLineGraphImp(const XiBgLineGraphImp& other) : XiBgSeriesGraphImp(other) {}

protected:
  //! Straight lines between the values; left-out points do not break the line.
  void DrawSeries(XiDrawContext& context, int32_t s) override;
};
