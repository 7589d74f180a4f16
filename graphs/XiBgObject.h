// The graph object: the base of every graph kind. It holds the data set it
// shows, its titles, five fonts and colours, divides the owner's graph
// rectangle into bands (titles, plot, X labels, legend, axis titles), computes
// the value scale, the zoom and scroll position of the category axis and the
// label objects of both axes, and draws everything around the kind's values.
//
// Rectangles are (top, left, bottom, right) and points (column, row) in the
// pixels of the window that holds the graph; every conversion of a double to a
// pixel, every halving and every integer division truncates toward zero.
// Each drawing operation makes its own drawing context on the window it gets.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"
#include "graphs/XiBgDataSet.h"
#include "graphs/XiBgLabel.h"
#include "xi/XiFont.h"

#include <array>
#include <cstdint>

class XiDrawContext;
class XiWindowImp;
using XiBgWindow = XiHandle<XiWindowImp>;

//! What a graph object asks of the control that owns it.
class XiBgOwner {
public:
  virtual ~XiBgOwner() = default;
  //! Mode 1: the control's rectangle less the height of a horizontal scroll bar.
  virtual XiRect GetGraphRect(int32_t mode) = 0;
  virtual void SetScrollRange(int32_t minimum, int32_t maximum, int32_t proportion, int32_t position) = 0;
  virtual XiString GetName() const = 0;
};

//! Result codes of the graph operations.
enum XiBgResult : int32_t {
  kBgDone = 0,
  //! The graph type names no graph class that is built: nothing was made and nothing changed.
  kBgNotMade = 1,
  kBgShapeMismatch = 2,
  kBgNoPoints = 3,
  kBgTooSmall = 5,
  kBgTooFewPoints = 6,
  kBgSeveralCategories = 7,
  kBgBadStartAngle = 8,
  kBgNoFurtherPage = 9,
};

//! Graph kind codes, stored by each graph class (22 to 24 are not used).
enum XiBgKind : int32_t {
  kBgKindPoint = 0,
  kBgKindLine = 1,
  kBgKindCurve = 2,
  kBgKindArea = 3,
  kBgKindPie = 4,
  kBgKind3DPie = 5,
  kBgKindBar = 6,
  kBgKind3DBar = 7,
  kBgKindSideBySideBar = 8,
  kBgKind3DSideBySideBar = 9,
  kBgKindStkBar = 10,
  kBgKind3DStkBar = 11,
  kBgKindHorzBar = 12,
  kBgKind3DHorzBar = 13,
  kBgKindHorzSideBySideBar = 14,
  kBgKind3DHorzSideBySideBar = 15,
  kBgKindStkHrzBar = 16,
  kBgKind3DStkHrzBar = 17,
  kBgKindOverlappingBar = 18,
  kBgKindOverlappingHorzBar = 19,
  kBgKind3DOverlappingBar = 20,
  kBgKind3DOverlappingHorzBar = 21,
  kBgKindCandle = 25,
};

//! The kinds whose positions run down the left side and whose values grow to the right.
inline bool XiBgIsHorizontalKind(int32_t kind) {
  switch (kind) {
  case kBgKindHorzBar:
  case kBgKind3DHorzBar:
  case kBgKindHorzSideBySideBar:
  case kBgKind3DHorzSideBySideBar:
  case kBgKindStkHrzBar:
  case kBgKind3DStkHrzBar:
  case kBgKindOverlappingHorzBar:
  case kBgKind3DOverlappingHorzBar: return true;
  default: return false;
  }
}

class XiBgObjectImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgObjectImp)
public:
  XiBgObjectImp(int32_t kind, XiBgOwner* owner);
  //! Shares the handles, copies the rest; the label and category arrays start empty.
  XiBgObjectImp(const XiBgObjectImp& other);
  XiBgObjectImp& operator=(const XiBgObjectImp&) = delete;
  ~XiBgObjectImp() override;

  // The virtual operations, in slot order after the destructor and the identity pair.
  virtual void SetShowValues(uint8_t flag) { showValues = flag; }
  virtual void SetShowPercentages(uint8_t flag) { showPercentages = flag; }
  virtual void SetShowAmounts(uint8_t flag) { showAmounts = flag; }
  virtual void SetZoom(int32_t level);
  virtual bool ComputeLayout();
  virtual void DrawDecorations(const XiBgWindow& window);
  virtual void DrawAxisTexts(const XiBgWindow& window);
  virtual void DrawYLabels(const XiBgWindow& window);
  virtual void DrawXLabels(const XiBgWindow& window);
  virtual void DrawLegend(const XiBgWindow& window);
  virtual void DrawValueTexts(const XiBgWindow& window);
  virtual int32_t ScrollAndRedraw(const XiBgWindow& window, int32_t amount, int32_t mode);
  virtual void DrawGrid(const XiBgWindow& window);
  //! The first of 1, 2, 2.5, 4, 5, 7.5 and 10 times a power of ten not below x; x > 0.
  virtual double NiceStep(double x) const;
  virtual int32_t SetDataSet(const XiBgDataSet& set) = 0;
  virtual void Draw(const XiBgWindow& window);
  virtual int32_t Resize(const XiBgWindow& window);
  virtual void MeasureCategoryWidth(const XiBgWindow& window);
  virtual void ComputeScaleStep();
  virtual int32_t ComputeYLabelChars();
  virtual void BuildYLabels();
  virtual void BuildXLabels();
  virtual bool Scroll(int32_t amount, int32_t mode);
  virtual void ComputeVisibleCount();
  virtual void DrawValues(const XiBgWindow& window) = 0;
  virtual int32_t CategoryX(int32_t index) const;
  virtual int32_t ValueToY(double value) const;
  virtual int32_t Zoom(const XiBgWindow& window, int32_t level);
  virtual int32_t BeginPrint(const XiBgWindow& window, const XiRect& rect);
  virtual int32_t DrawForPrint(const XiBgWindow& window);
  virtual void ComputeValueRange();

  void SetTitle(const XiString& text) { title = text; }
  void SetSubtitle(const XiString& text) { subtitle = text; }
  void SetXAxisTitle(const XiString& text) { xAxisTitle = text; }
  void SetYAxisTitle(const XiString& text) { yAxisTitle = text; }
  void SetLogoFile(const XiString& fileName) { logoFile = fileName; }
  void SetShowCornerText(uint8_t flag) { showCornerText = flag; }
  void SetAxisColor(XiColor color) { axisColor = color; }
  void SetGridColor(XiColor color) { gridColor = color; }
  void SetTextColor(XiColor color) { textColor = color; }
  void SetOutlineColor(XiColor color) { outlineColor = color; }
  void SetStripeColor1(XiColor color) { stripeColor1 = color; }
  void SetStripeColor2(XiColor color) { stripeColor2 = color; }
  //! Replaces palette entry i; indexes outside the palette change nothing.
  void SetPaletteColor(int32_t index, XiColor color);
  int32_t GetPaletteCount() const { return paletteCount; }
  void SetFixedMinimum(double value);
  void SetFixedMaximum(double value);
  void SetTitleFont(const XiFont& font);
  void SetSubtitleFont(const XiFont& font);
  void SetDefaultFonts();
  void SetDefaultColors();
  void MeasureFonts(const XiBgWindow& window);
  void SetXLabelGap();
  void SetGridHidden(const XiBgWindow& window, int32_t hidden, bool noRepaint);
  int32_t GetKind() const { return kind; }
  void GetVisibleRange(int32_t& first, int32_t& count) const;
  void InvalidateGraph(const XiBgWindow& window) const;
  int32_t NextPrintPage();
  int32_t CategoryCenterX(int32_t index) const;
  XiColor GetAxisColor() const { return axisColor; }
  XiColor GetGridColor() const { return gridColor; }
  XiColor GetTextColor() const { return textColor; }
  XiColor GetOutlineColor() const { return outlineColor; }
  XiColor GetStripeColor1() const { return stripeColor1; }
  XiColor GetStripeColor2() const { return stripeColor2; }
  //! Entry i of the palette; outside it the first entry.
  XiColor GetPaletteColor(int32_t index) const;

  void DrawFrame(const XiBgWindow& window);
  void DrawTitle(const XiBgWindow& window);
  void DrawSubtitle(const XiBgWindow& window);
  void DrawLogo(const XiBgWindow& window);
  void DrawXAxisTitle(const XiBgWindow& window);
  void DrawYAxisTitle(const XiBgWindow& window);
  void DrawCornerText(const XiBgWindow& window);
  void DrawZoomText(const XiBgWindow& window);
  void DrawTooSmall(const XiBgWindow& window);
  void DrawCentred(const XiBgWindow& window);
  void DrawXLabelsCentred(const XiBgWindow& window);
  void DrawGridCentred(const XiBgWindow& window);

  //! The most value labels a scale gets: far more rows than any screen or page holds, so that a
  //! step far too small for its range cannot run on.
  static constexpr int32_t kMaxValueLabels = 10000;

  //! The zoom factor of a level; levels outside 0 to 4 count as 100%.
  static double ZoomFactor(int32_t level);
  //! The first category's point count, 0 without categories.
  int32_t FirstCategoryCount() const;

  // The graph's state, read and set by the graph kinds and the graph control.
  XiBgOwner* owner = nullptr;
  XiRect graphRect;
  XiBgDataSet dataSet;
  XiTypedArray<XiBgYLabel> yLabels{10};
  XiTypedArray<XiBgXLabel> xLabels{10};
  XiTypedArray<XiBgCategory> categories{10};
  XiFont titleFont;
  XiFont subtitleFont;
  XiFont axisTitleFont;
  XiFont labelFont;
  XiFont legendFont;
  double scaleMax = 0;
  double scaleMin = 0;
  double scaleStep = 0;
  uint8_t fixedMaxSet = 0;
  uint8_t fixedMinSet = 0;
  double dataMax = 0;
  double dataMin = 0;
  XiString datePicture;
  int32_t xLabelKind = 0;
  int32_t titleCount = 0;
  XiString cornerText;
  XiString title;
  XiString subtitle;
  XiString xAxisTitle;
  XiString yAxisTitle;
  XiString valuePicture;
  XiString logoFile;
  int32_t gridHidden = 1;
  int32_t xLabelLines = 1;
  int32_t xLabelGap = 0;
  int32_t zoomLevel = 2;
  int32_t baseCategoryWidth = 0;
  int32_t categoryWidth = 0;
  int32_t categoryCount = 0;
  int32_t yLabelChars = 0;
  int32_t firstVisible = 0;
  int32_t visibleCount = 0;
  int32_t titleHeight = 0;
  int32_t subtitleHeight = 0;
  int32_t axisTitleHeight = 0;
  int32_t labelDigitWidth = 0;
  int32_t labelHeight = 0;
  int32_t yLabelSpacing = 0;
  int32_t legendHeight = 0;
  int32_t areaLeft = 0;
  int32_t yLabelLeft = 0;
  int32_t plotLeft = 0;
  int32_t areaRight = 0;
  int32_t areaTop = 0;
  int32_t plotTop = 0;
  int32_t plotBottom = 0;
  int32_t xLabelTop = 0;
  int32_t xLabelLine2Top = 0;
  int32_t xLabelLine3Top = 0;
  int32_t legendTop = 0;
  int32_t xTitleTop = 0;
  int32_t areaBottom = 0;
  int32_t headerBottom = 0;
  int32_t titleBottom = 0;
  uint8_t layoutValid = 0;
  uint8_t showValues = 0;
  uint8_t showAxes = 1;
  uint8_t showCornerText = 0;
  uint8_t showPercentages = 0;
  uint8_t showLegend = 1;
  uint8_t showAmounts = 0;
  int32_t marginPercent = 2;
  uint8_t printing = 0;
  int32_t kind = 0;
  int32_t paletteCount = 16;
  int32_t shadePaletteCount = 15;
  std::array<XiColor, 16> palette{};
  std::array<XiColor, 15> shadePalette{};
  XiColor axisColor = XiColor(XiColor::kDefault);
  XiColor gridColor = XiColor(XiColor::kDefault);
  XiColor textColor = XiColor(XiColor::kDefault);
  XiColor outlineColor = XiColor(XiColor::kDefault);
  XiColor stripeColor1 = XiColor(0x404040u);
  XiColor stripeColor2 = XiColor(0xC0C0C0u);

protected:
  //! The rebuild after a zoom, a scroll or a new rectangle: labels, layout, scale, then what the kind
  //! completes on the scale; 5 too small, or the kind's code.
  int32_t Rebuild();
  //! Run on every rebuilt scale before the graph is repainted or printed: 0, or the code that stops it.
  virtual int32_t CompleteScale() { return kBgDone; }
  //! The too-small message (false) when the layout failed or nothing is visible, else the axis pen
  //! and the text colour set for the layers that follow.
  bool BeginDrawing(const XiBgWindow& window);
  //! Keeps the data set of a graph of series: 3 no points, 6 a single point, else 0.
  int32_t KeepSeriesData(const XiBgDataSet& set);
  //! The first steps of a set-up along the axes: the rectangle, the default fonts measured, the data
  //! set (its code when it fails), the texts and switches, the label characters, the position width and
  //! the 100% zoom.
  int32_t BeginAxisSetup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t labelKind,
                         const XiString& picture, const XiString& corner, const XiString& datePictureText,
                         uint8_t percentages, uint8_t axes, int32_t titles);
  //! X labels, layout, then (unless no position is visible and asked so) value range, step and
  //! Y labels; 5 when the layout fails.
  int32_t RebuildLabelsAndScale(bool onlyWhenVisible);
  //! Splits a label text into up to three lines of the words that fit the position's width.
  void SplitLabel(const XiString& text, XiString lines[3]) const;
  //! The label text of a point by xLabelKind.
  XiString PointLabel(const XiBgDataPointImp& point) const;
  void DrawStripe(XiDrawContext& context, int32_t cell, const XiRect& box) const;
  void DrawGridDots(const XiBgWindow& window, int32_t firstPosition);
  void DrawXLabelAt(XiDrawContext& context, int32_t index, int32_t column, const XiRect& clip) const;
  void Repaint(const XiBgWindow& window, const XiRect& rect) const;
  //! The legend of at least the fewest categories: boxes down to the inset above the X title's top,
  //! the names raised by the given pixels.
  void DrawLegendBoxes(const XiBgWindow& window, int32_t fewest, int32_t boxInset, int32_t nameRaise);
};

using XiBgObject = XiHandle<XiBgObjectImp>;
