/*
 * Works out what a graph needs before it can be drawn: font sizes, position width, visible range,
 * bands, value scale and the labels of both axes. Zoom, resize and printing first settle the
 * visible count through SetZoom, then rebuild in a fixed order: X labels, layout, value range,
 * step, Y labels. Later steps read fields that earlier ones left in the object, so the order
 * matters. Scrolling moves firstVisible and runs the same rebuild. The kinds supply the data set,
 * the drawing of the values and any last work on the scale through CompleteScale.
 */
#include "graphs/XiBgObject.h"

#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "graphs/XiBgValuePicture.h"
#include "host/native/XinGeometry.h"

#include <cmath>
#include <limits>

XI_DEFINE_IDENTITY(XiBgObjectImp)

namespace {

constexpr std::array<uint32_t, 16> kDefaultPalette{0x808080, 0x0000FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                                   0x00FFFF, 0x000080, 0x800000, 0x808000, 0x008000, 0x800080,
                                                   0x008080, 0xFF0080, 0x804000, 0x000000};
constexpr std::array<uint32_t, 15> kDefaultShadePalette{0x404040, 0x000080, 0x800000, 0x808000, 0x008000,
                                                        0x800080, 0x008080, 0x000040, 0x400000, 0x404000,
                                                        0x004000, 0x400040, 0x004040, 0x808080, 0x603000};

int32_t FontHeight(const XiFont& font) {
  int32_t leading = 0, ascent = 0, descent = 0;
  if (font)
    font->GetMetrics(&leading, &ascent, &descent);
  return leading + ascent + descent;
}

// Selects the font into the context before asking for its metrics; without a font the height is 0.
int32_t MeasureFontHeight(XiDrawContext& context, const XiFont& font) {
  if (font)
    context.SetFont(font);
  return FontHeight(font);
}

//! The double truncated toward zero into the int range (NaN gives 0).
int32_t ClampToInt(double value) {
  // NaN is the one value that differs from itself; it must be caught here because both range tests
  // below are false for it and the cast would be undefined.
  if (!(value == value))
    return 0;
  // The limits are half the int range, so a caller can still add ordinary pixel offsets to the
  // result without overflow.
  constexpr double lowest = double(std::numeric_limits<int32_t>::min() / 2);
  constexpr double highest = double(std::numeric_limits<int32_t>::max() / 2);
  if (value < lowest)
    return int32_t(lowest);
  if (value > highest)
    return int32_t(highest);
  return int32_t(value);
}

} // namespace

// The owner is kept as a plain pointer and not deleted here, so it must outlive the graph or be
// null.
XiBgObjectImp::XiBgObjectImp(int32_t kindCode, XiBgOwner* owningControl) : owner(owningControl), kind(kindCode) {
  SetDefaultColors();
}

// A field left out of this list starts with its in-class default in the copy. That is the case for
// yLabels, xLabels and categories, so FirstCategoryCount gives 0 until the categories are filled
// again.
XiBgObjectImp::XiBgObjectImp(const XiBgObjectImp& other)
    : XiImp(other), owner(other.owner), graphRect(other.graphRect), dataSet(other.dataSet),
      titleFont(other.titleFont), subtitleFont(other.subtitleFont), axisTitleFont(other.axisTitleFont),
      labelFont(other.labelFont), legendFont(other.legendFont), scaleMax(other.scaleMax), scaleMin(other.scaleMin),
      scaleStep(other.scaleStep), fixedMaxSet(other.fixedMaxSet), fixedMinSet(other.fixedMinSet),
      dataMax(other.dataMax), dataMin(other.dataMin), datePicture(other.datePicture), xLabelKind(other.xLabelKind),
      titleCount(other.titleCount), cornerText(other.cornerText), title(other.title), subtitle(other.subtitle),
      xAxisTitle(other.xAxisTitle), yAxisTitle(other.yAxisTitle), valuePicture(other.valuePicture),
      logoFile(other.logoFile), gridHidden(other.gridHidden), xLabelLines(other.xLabelLines),
      xLabelGap(other.xLabelGap), zoomLevel(other.zoomLevel), baseCategoryWidth(other.baseCategoryWidth),
      categoryWidth(other.categoryWidth), categoryCount(other.categoryCount), yLabelChars(other.yLabelChars),
      firstVisible(other.firstVisible), visibleCount(other.visibleCount), titleHeight(other.titleHeight),
      subtitleHeight(other.subtitleHeight), axisTitleHeight(other.axisTitleHeight),
      labelDigitWidth(other.labelDigitWidth), labelHeight(other.labelHeight), yLabelSpacing(other.yLabelSpacing),
      legendHeight(other.legendHeight), areaLeft(other.areaLeft), yLabelLeft(other.yLabelLeft),
      plotLeft(other.plotLeft), areaRight(other.areaRight), areaTop(other.areaTop), plotTop(other.plotTop),
      plotBottom(other.plotBottom), xLabelTop(other.xLabelTop), xLabelLine2Top(other.xLabelLine2Top),
      xLabelLine3Top(other.xLabelLine3Top), legendTop(other.legendTop), xTitleTop(other.xTitleTop),
      areaBottom(other.areaBottom), headerBottom(other.headerBottom), titleBottom(other.titleBottom),
      layoutValid(other.layoutValid), showValues(other.showValues), showAxes(other.showAxes),
      showCornerText(other.showCornerText), showPercentages(other.showPercentages), showLegend(other.showLegend),
      showAmounts(other.showAmounts), marginPercent(other.marginPercent), printing(other.printing),
      kind(other.kind), paletteCount(other.paletteCount), shadePaletteCount(other.shadePaletteCount),
      palette(other.palette), shadePalette(other.shadePalette), axisColor(other.axisColor),
      gridColor(other.gridColor), textColor(other.textColor), outlineColor(other.outlineColor),
      stripeColor1(other.stripeColor1), stripeColor2(other.stripeColor2) {}

XiBgObjectImp::~XiBgObjectImp() = default;

void XiBgObjectImp::SetDefaultColors() {
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = XiColor(kDefaultPalette[i]);
  for (size_t i = 0; i < shadePalette.size(); ++i)
    shadePalette[i] = XiColor(kDefaultShadePalette[i]);
  paletteCount = int32_t(palette.size());
  shadePaletteCount = int32_t(shadePalette.size());
  axisColor = gridColor = textColor = outlineColor = XiColor(XiColor::kDefault);
  stripeColor1 = XiColor(0x404040u);
  stripeColor2 = XiColor(0xC0C0C0u);
}

void XiBgObjectImp::SetDefaultFonts() {
  XiFont::Get(&titleFont, 3, 14, 1, 0, 0);
  XiFont::Get(&subtitleFont, 3, 12, 1, 0, 0);
  XiFont::Get(&axisTitleFont, 3, 14, 1, 0, 0);
  XiFont::Get(&labelFont, 3, 10, 0, 0, 0);
  XiFont::Get(&legendFont, 3, 10, 1, 0, 0);
}

void XiBgObjectImp::SetPaletteColor(int32_t index, XiColor color) {
  if (index >= 0 && index < paletteCount)
    palette[size_t(index)] = color;
}

XiColor XiBgObjectImp::GetPaletteColor(int32_t index) const {
  return index >= 0 && index < int32_t(palette.size()) ? palette[size_t(index)] : palette[0];
}

// The limit shares dataMin with the measured minimum; the flag keeps ComputeValueRange from
// overwriting it. It reaches the scale at the next rebuild.
void XiBgObjectImp::SetFixedMinimum(double value) {
  fixedMinSet = 1;
  dataMin = value;
}

void XiBgObjectImp::SetFixedMaximum(double value) {
  fixedMaxSet = 1;
  dataMax = value;
}

// The title's height moves plotTop, so the bands are recomputed at once; the scale and the labels
// follow only with the next rebuild.
void XiBgObjectImp::SetTitleFont(const XiFont& font) {
  titleFont = font;
  titleHeight = FontHeight(font);
  ComputeLayout();
}

void XiBgObjectImp::SetSubtitleFont(const XiFont& font) {
  subtitleFont = font;
  subtitleHeight = FontHeight(font);
  ComputeLayout();
}

void XiBgObjectImp::MeasureFonts(const XiBgWindow& window) {
  XiDrawContext context(window);
  axisTitleHeight = MeasureFontHeight(context, axisTitleFont);
  labelHeight = MeasureFontHeight(context, labelFont);
  // The width of one character cell in the value labels: a "9" plus 2 pixels. Multiplied by
  // yLabelChars it gives the column left of the plot.
  labelDigitWidth = (labelFont ? XiFontTextWidth(labelFont, "9", -1) : 0) + 2;
  legendHeight = MeasureFontHeight(context, legendFont);
  titleHeight = MeasureFontHeight(context, titleFont);
  subtitleHeight = MeasureFontHeight(context, subtitleFont);
}

void XiBgObjectImp::SetXLabelGap() {
  if (labelHeight != 0)
    xLabelGap = labelHeight / 4;
}

// Sets the position width at 100% zoom to four times a "W". Only baseCategoryWidth changes, so
// SetZoom must run afterwards to bring categoryWidth and the visible count up to date.
void XiBgObjectImp::MeasureCategoryWidth(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (labelFont)
    context.SetFont(labelFont);
  baseCategoryWidth = 4 * (labelFont ? XiFontTextWidth(labelFont, "W", 1) : 0);
  SetXLabelGap();
}

double XiBgObjectImp::ZoomFactor(int32_t level) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  return level >= 0 && level <= 4 ? factors[level] : 1.0;
}

// The width is truncated: a base of 45 at level 1 gives 22. A level outside 0 to 4 is stored as
// given but acts as 100%.
void XiBgObjectImp::SetZoom(int32_t level) {
  zoomLevel = level;
  categoryWidth = int32_t(baseCategoryWidth * ZoomFactor(level));
  ComputeVisibleCount();
}

int32_t XiBgObjectImp::FirstCategoryCount() const {
  return categories.Count() > 0 && *categories.SlotAt(0) ? (*categories.SlotAt(0))->PointCount() : 0;
}

// Counts the positions that fit and returns to the first one, so every zoom or resize that comes
// through here loses the scroll position. It needs yLabelChars, the font sizes and categoryWidth
// to be set.
void XiBgObjectImp::ComputeVisibleCount() {
  // The same column that ComputeLayout later stores as plotLeft, worked out from graphRect because
  // the layout has not run yet for the new size.
  const int32_t left = graphRect.left + axisTitleHeight + yLabelChars * labelDigitWidth + 3;
  const int32_t right = graphRect.right - 1;
  firstVisible = 0;
  // A position narrower than a pixel shows nothing rather than dividing by zero.
  visibleCount = categoryWidth > 0 ? (right - left - 2) / categoryWidth + 1 : 0;
  const int32_t total = FirstCategoryCount();
  if (visibleCount > total)
    visibleCount = total;
  if (visibleCount < 0)
    visibleCount = 0;
  // The owner counts positions from 1, hence firstVisible + 1. While printing, the range is left
  // alone so that the page's count does not reach the control.
  if (!printing && owner)
    owner->SetScrollRange(1, total, visibleCount, firstVisible + 1);
}

// Mode 0 moves to the position amount, mode 1 moves by amount; other modes only raise a negative
// position to 0. The result tells whether the position changed, which lets the caller skip a
// rebuild.
bool XiBgObjectImp::Scroll(int32_t amount, int32_t mode) {
  const int32_t total = FirstCategoryCount();
  const int32_t before = firstVisible;
  if (mode == 0) {
    // With 20 points and 8 visible, amount 15 gives 12, the last position that still fills the
    // plot. The sum is made in 64 bits so that a huge amount cannot wrap.
    firstVisible = int64_t(amount) + visibleCount < total ? amount : total - visibleCount;
  } else if (mode == 1) {
    firstVisible = int32_t(std::clamp<int64_t>(int64_t(firstVisible) + amount, INT32_MIN, INT32_MAX));
    if (firstVisible + visibleCount >= total)
      firstVisible = total - visibleCount;
    else if (firstVisible < 0)
      firstVisible = 0;
  }
  if (firstVisible < 0)
    firstVisible = 0;
  return firstVisible != before;
}

// Steps on by the positions just printed and shortens the last page. With 25 points and 10 per
// page the pages start at 0, 10 and 20, the last with 5; the next call reaches 25 and ends.
int32_t XiBgObjectImp::NextPrintPage() {
  // Without visible positions the step would be 0 and a caller looping over pages would never
  // finish.
  if (visibleCount == 0)
    return kBgNoFurtherPage;
  firstVisible += visibleCount;
  const int32_t total = FirstCategoryCount();
  if (firstVisible >= total)
    return kBgNoFurtherPage;
  if (firstVisible + visibleCount > total)
    visibleCount = total - firstVisible;
  return kBgDone;
}

void XiBgObjectImp::GetVisibleRange(int32_t& first, int32_t& count) const {
  first = firstVisible;
  count = visibleCount;
}

// Takes the title bands from the top and the axis title, legend and X label bands from the bottom;
// the plot gets what is left. Each band is checked as soon as it is known, so a false return
// leaves layoutValid at 0 and the later fields with their former values.
bool XiBgObjectImp::ComputeLayout() {
  layoutValid = 0;
  areaTop = graphRect.top;
  areaLeft = graphRect.left;
  areaBottom = graphRect.bottom - 1;
  areaRight = graphRect.right - 1;
  if (areaRight <= areaLeft || areaBottom <= areaTop)
    return false;
  yLabelLeft = areaLeft + axisTitleHeight + 3;
  if (yLabelLeft >= areaRight)
    return false;
  titleBottom = headerBottom = areaTop;
  if (titleCount >= 1)
    titleBottom = headerBottom = areaTop + titleHeight + 6;
  if (titleCount == 2)
    headerBottom = titleBottom + subtitleHeight + 6;
  plotTop = headerBottom + labelHeight;
  if (plotTop >= areaBottom)
    return false;
  plotLeft = yLabelLeft + yLabelChars * labelDigitWidth;
  if (plotLeft >= areaRight)
    return false;
  xTitleTop = areaBottom - (axisTitleHeight + 6);
  if (xTitleTop <= plotTop)
    return false;
  legendTop = xTitleTop;
  if (showLegend && categoryCount > 1)
    legendTop = xTitleTop - (legendHeight + 6);
  if (legendTop <= plotTop)
    return false;
  int32_t lines = xLabelLines;
  // Takes one label row off the bottom while lines remain, then returns its argument, so unused
  // lines cost no height. With labelHeight 12, one line and legendTop 300, all three tops become
  // 284.
  const auto stack = [&](int32_t below) {
    if (lines <= 0)
      return below;
    --lines;
    return below - (labelHeight + 4);
  };
  xLabelLine3Top = stack(legendTop);
  if (xLabelLine3Top <= plotTop)
    return false;
  xLabelLine2Top = stack(xLabelLine3Top);
  if (xLabelLine2Top <= plotTop)
    return false;
  xLabelTop = stack(xLabelLine2Top);
  if (xLabelTop <= plotTop)
    return false;
  plotBottom = xLabelTop - xLabelGap;
  if (plotBottom <= plotTop)
    return false;
  layoutValid = 1;
  return true;
}

// Finds the limits of the data and widens them by the margin. Points without a value and values
// that are not finite are skipped. As dataMax starts at 0, data that is all negative still gets a
// scale reaching up to 0 unless a maximum is fixed.
void XiBgObjectImp::ComputeValueRange() {
  if (!fixedMaxSet)
    dataMax = 0;
  if (!fixedMinSet)
    dataMin = 0;
  const int32_t count = dataSet ? dataSet->GetCount() : 0;
  if (!(fixedMaxSet && fixedMinSet)) {
    for (int32_t i = 0; i < count; ++i) {
      const XiBgDataPointImp& point = *dataSet->GetPoint(i);
      if (point.GetNoValue())
        continue;
      const double v = point.Value();
      if (!std::isfinite(v))
        continue;
      if (!fixedMaxSet && dataMax < v)
        dataMax = v;
      if (!fixedMinSet && (i == 0 || dataMin > v))
        dataMin = v;
    }
  }
  // With 2 percent, a maximum of 200 and a minimum of -50 the margin is 5 and the scale runs from
  // -55 to 205. When neither limit is negative the scale starts at exactly 0.
  const double margin = marginPercent * 0.01 * (dataMax - dataMin);
  scaleMax = dataMax + margin;
  scaleMin = dataMax >= 0 && dataMin >= 0 ? 0 : dataMin - margin;
  // No points, or only zeros, would give a range of no height; it becomes 0 to 1 so that values
  // can still be placed.
  if (!(scaleMin < scaleMax)) {
    if (scaleMax == 0)
      scaleMax = 1;
    else
      scaleMin = 0;
  }
}

double XiBgObjectImp::NiceStep(double x) const {
  // A negative x would keep the second loop dividing for ever, so it gets step 1, as do 0, NaN and
  // infinity.
  if (!(x > 0) || !std::isfinite(x))
    return 1;
  double p = 1;
  // Brings p to the power of ten with p <= x <= 10 * p. For x = 32.5, p is 10 and the first
  // multiple not below x is 4, giving 40.
  while (x > 10 * p)
    p *= 10;
  while (x < p)
    p /= 10;
  static constexpr double multiples[] = {1, 2, 2.5, 4, 5, 7.5, 10};
  for (double m : multiples)
    if (m * p >= x)
      return m * p;
  return 10 * p;
}

void XiBgObjectImp::ComputeScaleStep() {
  const int32_t rowHeight = labelHeight + yLabelSpacing;
  const int32_t rows = rowHeight > 0 ? (plotBottom - plotTop) / rowHeight : 0;
  // A range that is not positive (a fixed minimum above the maximum) is as empty as no rows.
  if (rows <= 0 || !(scaleMax > scaleMin) || !std::isfinite(scaleMax - scaleMin)) {
    // Equal limits mark an empty scale: ValueToY then answers -1 and BuildYLabels makes no labels.
    scaleMax = scaleMin;
    return;
  }
  scaleStep = NiceStep((scaleMax - scaleMin) / rows);
  const double m = scaleMin;
  // Moves the minimum down to a multiple of the step, so that the labels fall on round values. A
  // negative minimum ends strictly below where it was: -55 with step 40 gives -(1 + 1) * 40 = -80.
  const double k = m >= 0 ? std::trunc(m / scaleStep) : -(std::trunc(-m / scaleStep) + 1);
  scaleMin = k * scaleStep;
}

// Rows grow downwards, so larger values give smaller results: with the plot from 100 to 300 and a
// scale of 0 to 100, value 25 lies 50 pixels up, at 250. Values outside the scale land outside the
// plot.
int32_t XiBgObjectImp::ValueToY(double value) const {
  if (scaleMin == scaleMax)
    return -1;
  const double offset = (plotBottom - plotTop) / (scaleMax - scaleMin) * (value - scaleMin);
  return ClampToInt(plotBottom - std::trunc(offset));
}

// The index counts from the first visible position, not from the start of the data; one past the
// visible range gives -1.
int32_t XiBgObjectImp::CategoryX(int32_t index) const {
  if (index >= visibleCount)
    return -1;
  return plotLeft + index * categoryWidth + 2;
}

int32_t XiBgObjectImp::CategoryCenterX(int32_t index) const {
  if (index >= visibleCount)
    return -1;
  return plotLeft + index * categoryWidth + categoryWidth / 2;
}

int32_t XiBgObjectImp::ComputeYLabelChars() {
  // The extra character leaves room for the minus sign that BuildYLabels puts before the picture.
  yLabelChars = valuePicture.GetLength() + 1;
  return yLabelChars;
}

void XiBgObjectImp::BuildYLabels() {
  yLabels.RemoveAll();
  if (categoryCount == 0 || visibleCount == 0)
    return;
  const XiString negative = XiString("-").Concat(valuePicture);
  double v = scaleMin;
  // Labels run from scaleMin up to, but not including, scaleMax: -80 to 205 by 40 gives eight, the
  // last at 200. The first is made before the limit is tested.
  do {
    const int32_t y = ValueToY(v);
    if (y == -1)
      return;
    XiBgYLabel label(new XiBgYLabelImp);
    label->Set(FormatGraphValue(v, v > 0 ? valuePicture : negative), plotLeft, y);
    yLabels.Append(label);
    v += scaleStep;
  } while (v < scaleMax && yLabels.Count() < kMaxValueLabels);
}

// Kind 1 shows the number, kind 2 the date by datePicture, or nothing when the point has no date,
// and other kinds the text.
XiString XiBgObjectImp::PointLabel(const XiBgDataPointImp& point) const {
  if (xLabelKind == 1) {
    XiString text;
    text.Format("%d", point.LabelNumber());
    return text;
  }
  if (xLabelKind == 2) {
    XiString text;
    if (point.LabelDate())
      point.LabelDate()->Format(text, datePicture, false);
    return text;
  }
  return point.LabelText();
}

namespace {

int32_t LabelTextWidth(const XiFont& font, const char* text, int32_t length) {
  return font ? XiFontTextWidth(font, text, length) : 0;
}

//! The length of the words of s (from start) that fit the width, keeping one trailing blank.
int32_t WordsThatFit(const XiFont& font, const char* s, int32_t length, int32_t width) {
  int32_t kept = -1; // index of the last character kept
  int32_t i = 0;
  while (i < length) {
    while (i < length && s[i] != ' ')
      ++i;
    if (LabelTextWidth(font, s, i) > width)
      break;
    kept = i < length ? i : length - 1;
    while (i < length && s[i] == ' ')
      ++i;
  }
  // Not even the first word fits: it is taken whole, never cut. The result is thus above 0 for any
  // text that is not empty, which keeps SplitLabel moving forward.
  if (kept < 0) {
    int32_t end = 0;
    while (end < length && s[end] != ' ')
      ++end;
    return end < length ? end + 1 : length;
  }
  return kept + 1;
}

} // namespace

// Blanks at both ends and between lines are dropped; words left over after the third line are not
// shown.
void XiBgObjectImp::SplitLabel(const XiString& text, XiString lines[3]) const {
  for (int32_t i = 0; i < 3; ++i)
    lines[i] = XiString();
  const char* s = text.GetText();
  int32_t begin = 0, end = text.GetLength();
  while (begin < end && s[begin] == ' ')
    ++begin;
  while (end > begin && s[end - 1] == ' ')
    --end;
  for (int32_t line = 0; line < 3 && begin < end; ++line) {
    const int32_t taken = WordsThatFit(labelFont, s + begin, end - begin, categoryWidth);
    lines[line] = XiString(QByteArray(s + begin, taken));
    begin += taken;
    while (begin < end && s[begin] == ' ')
      ++begin;
  }
}

// Must run before ComputeLayout: xLabelLines becomes the largest line count among the visible
// labels, and the layout reserves that many rows for all of them.
void XiBgObjectImp::BuildXLabels() {
  int32_t x = plotLeft + 1;
  xLabelLines = 1;
  xLabels.RemoveAll();
  const int32_t count = dataSet ? dataSet->GetCount() : 0;
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    XiString lines[3];
    SplitLabel(PointLabel(*dataSet->GetPoint(firstVisible + i)), lines);
    if (xLabelLines < 3 && !lines[2].IsEmpty())
      xLabelLines = 3;
    if (xLabelLines < 2 && !lines[1].IsEmpty())
      xLabelLines = 2;
    XiBgXLabel label(new XiBgXLabelImp);
    label->Set(lines[0], lines[1], lines[2], x, xLabelLine2Top);
    xLabels.Append(label);
    x += categoryWidth;
  }
}

// The set is kept even when the code reports too few points, since a graph of series needs at
// least two.
int32_t XiBgObjectImp::KeepSeriesData(const XiBgDataSet& set) {
  dataSet = set;
  const int32_t n = set ? set->GetCount() : 0;
  if (n == 0)
    return kBgNoPoints;
  return n == 1 ? kBgTooFewPoints : kBgDone;
}

int32_t XiBgObjectImp::BeginAxisSetup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set,
                                      int32_t labelKind, const XiString& picture, const XiString& corner,
                                      const XiString& datePictureText, uint8_t percentages, uint8_t axes,
                                      int32_t titles) {
  graphRect = rect;
  SetDefaultFonts();
  MeasureFonts(window);
  const int32_t code = SetDataSet(set);
  if (code != kBgDone)
    return code;
  xLabelKind = labelKind;
  valuePicture = picture;
  cornerText = corner;
  showPercentages = percentages;
  showAxes = axes;
  datePicture = datePictureText;
  titleCount = titles;
  // SetZoom comes last because it reads what these calls set: yLabelChars, which needs
  // valuePicture, and baseCategoryWidth. The caller still has to build the labels and the scale.
  ComputeYLabelChars();
  MeasureCategoryWidth(window);
  SetZoom(2);
  return kBgDone;
}

int32_t XiBgObjectImp::RebuildLabelsAndScale(bool onlyWhenVisible) {
  BuildXLabels();
  if (!ComputeLayout())
    return kBgTooSmall;
  if (onlyWhenVisible && visibleCount < 1)
    return kBgDone;
  // The step depends on the plot's height, so it follows the layout; the Y labels need both the
  // step and the final scaleMin.
  ComputeValueRange();
  ComputeScaleStep();
  BuildYLabels();
  return kBgDone;
}

int32_t XiBgObjectImp::Rebuild() {
  const int32_t code = RebuildLabelsAndScale(false);
  return code == kBgDone ? CompleteScale() : code;
}

void XiBgObjectImp::Repaint(const XiBgWindow& window, const XiRect& rect) const {
  if (!window)
    return;
  XiDrawContext context(window);
  const XiRect place = context.ToWindow(rect);
  XinWindowRectInvalidate(context.GetNativeWindow(), &place);
}

void XiBgObjectImp::InvalidateGraph(const XiBgWindow& window) const {
  Repaint(window, XiRect(areaTop, areaLeft, areaBottom, areaRight));
}

int32_t XiBgObjectImp::Resize(const XiBgWindow& window) {
  if (owner)
    graphRect = owner->GetGraphRect(1);
  // Applying the same level again recounts the visible positions for the new rectangle.
  SetZoom(zoomLevel);
  if (const int32_t code = Rebuild(); code != kBgDone)
    return code;
  Repaint(window, graphRect);
  return kBgDone;
}

int32_t XiBgObjectImp::Zoom(const XiBgWindow& window, int32_t level) {
  SetZoom(level);
  if (const int32_t code = Rebuild(); code != kBgDone)
    return code;
  Repaint(window, graphRect);
  return kBgDone;
}

int32_t XiBgObjectImp::ScrollAndRedraw(const XiBgWindow& window, int32_t amount, int32_t mode) {
  // Pies have no category axis to scroll.
  if (kind == kBgKindPie || kind == kBgKind3DPie)
    return kBgDone;
  const XiRect area(areaTop, areaLeft, areaBottom, areaRight);
  if (!Scroll(amount, mode))
    return kBgDone;
  // SetZoom is left out here because its visible count would put firstVisible back to 0.
  if (const int32_t code = Rebuild(); code != kBgDone)
    return code;
  Repaint(window, area);
  return kBgDone;
}

int32_t XiBgObjectImp::BeginPrint(const XiBgWindow& window, const XiRect& rect) {
  // Set before SetZoom, whose visible count would otherwise change the owner's scroll range. Fonts
  // and widths are measured again because the window may have another resolution.
  printing = 1;
  graphRect = rect;
  MeasureFonts(window);
  const int32_t code = SetDataSet(dataSet);
  if (code != kBgDone)
    return code;
  MeasureCategoryWidth(window);
  SetZoom(zoomLevel);
  return kBgDone;
}

int32_t XiBgObjectImp::DrawForPrint(const XiBgWindow& window) {
  ComputeYLabelChars();
  // A page without visible positions skips the scale and counts as done, with nothing drawn.
  int32_t code = RebuildLabelsAndScale(true);
  if (code != kBgDone || visibleCount < 1)
    return code;
  code = CompleteScale();
  if (code != kBgDone)
    return code;
  Draw(window);
  return kBgDone;
}

void XiBgObjectImp::SetGridHidden(const XiBgWindow& window, int32_t hidden, bool noRepaint) {
  // Compares as on or off, so going from 1 to 2 is no change. The new value is stored even when
  // nothing is repainted.
  const bool changed = (gridHidden != 0) != (hidden != 0);
  gridHidden = hidden;
  if (noRepaint || !changed)
    return;
  // Hiding needs the area painted anew to remove the grid; showing can draw it over what is
  // already there.
  if (hidden)
    Repaint(window, XiRect(headerBottom, plotLeft, plotBottom, areaRight));
  else
    DrawGrid(window);
}
