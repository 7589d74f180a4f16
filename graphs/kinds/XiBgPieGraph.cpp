/*
 * Turns a data set into pie slices and paints them, flat or as a thick ellipse. Setup, Resize and
 * DrawForPrint run ComputeLayout for the plot's edges and then ComputeSlices, which fits the pie
 * between the room kept for texts and stores each slice's points, angles and strings. Draw only
 * reads that stored state, so a change to fonts, rectangle, data or shown texts needs
 * ComputeSlices again first. The shared half places texts through SliceTextsAt and TextSector,
 * which hide that the two pies order their lists and measure their angles differently.
 */
#include "graphs/kinds/XiBgPieGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The two pies convert degrees with their own factors (the flat one with 22/7 for pi), so that the
// pixels of both stay those the pies have always drawn.
constexpr double kFlatRadians = 0.01746031746031746;
constexpr double k3DRadians = 0.0174532925;

//! The colour that draws black: the unset marker.
const XiColor kOutline(0x80000000u);

int32_t Trunc(double value) { return int32_t(value); }

bool SamePoint(const XiPoint& a, const XiPoint& b) { return a.h == b.h && a.v == b.v; }

XiPoint Moved(const XiPoint& point, int32_t dh, int32_t dv) { return XiBgPoint(point.h + dh, point.v + dv); }

// std::clamp requires low <= high, so an inverted range collapses to low. The value is narrowed to
// 32 bits only once it lies inside the range.
int32_t Clamp(int64_t value, int32_t low, int32_t high) {
  return int32_t(std::clamp<int64_t>(value, low, std::max(low, high)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// What both pies share.

int32_t XiBgPieLikeImp::Setup(const XiBgWindow& window, const XiRect& rect, const XiBgDataSet& set, int32_t angle,
                              const XiString& picture, int32_t style, const XiString& corner, uint8_t percentages,
                              const XiString& datePictureText, uint8_t axes, int32_t titles) {
  if (angle < 0 || angle > 359)
    return kBgBadStartAngle;
  graphRect = rect;
  startAngle = angle;
  pieStyle = style;
  cornerText = corner;
  showPercentages = percentages;
  datePicture = datePictureText;
  showAxes = axes;
  titleCount = titles;
  valuePicture = picture;
  // ComputeLayout reads the title and label heights and TextBlock measures with labelFont, so the
  // fonts come before both.
  SetDefaultFonts();
  MeasureFonts(window);
  const int32_t code = SetDataSet(set);
  if (code != kBgDone)
    return code;
  if (BindsFontsOnResize())
    BindFonts(window);
  if (!ComputeLayout())
    return kBgTooSmall;
  // The result is not passed on: a total that is not positive still gives kBgDone, with an empty
  // slice list that DrawValues leaves unpainted.
  ComputeSlices();
  return kBgDone;
}

// The lines switched on decide how much room TextBlock reserves, and so the pie's size; this is
// why each of these three setters rebuilds the slices.
void XiBgPieLikeImp::SetShowValues(uint8_t flag) {
  showValues = flag;
  ComputeSlices();
}

void XiBgPieLikeImp::SetShowPercentages(uint8_t flag) {
  showPercentages = flag;
  ComputeSlices();
}

void XiBgPieLikeImp::SetShowAmounts(uint8_t flag) {
  showAmounts = flag;
  ComputeSlices();
}

// Stacks the title rows down from the top and the legend up from the bottom; the plot gets what
// remains. With areaTop 0, two titles of heights 20 and 14 and labelHeight 12, titleBottom is 26,
// headerBottom 46 and plotTop 58. An early return leaves layoutValid 0, which makes Draw show the
// too-small notice.
bool XiBgPieLikeImp::ComputeLayout() {
  layoutValid = 0;
  areaTop = graphRect.top;
  areaLeft = graphRect.left;
  areaBottom = graphRect.bottom - 1;
  areaRight = graphRect.right - 1;
  if (!(areaLeft < areaRight && areaTop < areaBottom))
    return false;
  yLabelLeft = areaLeft;
  titleBottom = headerBottom = areaTop;
  if (titleCount >= 1)
    headerBottom = titleBottom = areaTop + 6 + titleHeight;
  if (titleCount == 2)
    headerBottom = titleBottom + 6 + subtitleHeight;
  plotTop = headerBottom + labelHeight;
  if (!(plotTop < areaBottom))
    return false;
  plotLeft = areaLeft;
  xTitleTop = legendTop = areaBottom;
  if (showLegend)
    legendTop -= labelHeight + 3 + GraphDescent(legendFont);
  // There are no axis labels, so their rows collapse onto the legend's top edge. Whether the
  // legend left any plot height is not tested here; ComputeSlices answers kBgTooSmall in that
  // case.
  plotBottom = xLabelTop = xLabelLine2Top = xLabelLine3Top = legendTop;
  layoutValid = 1;
  return true;
}

void XiBgPieLikeImp::DrawDecorations(const XiBgWindow& window) {
  DrawTitle(window);
  DrawSubtitle(window);
  DrawLogo(window);
  DrawLegend(window);
}

void XiBgPieLikeImp::DrawLegend(const XiBgWindow& window) { DrawLegendBoxes(window, 1, 5, 1); }

int32_t XiBgPieLikeImp::SetDataSet(const XiBgDataSet& set) {
  dataSet = set;
  const int32_t n = set ? set->GetCount() : 0;
  if (n < 1)
    return kBgNoPoints;
  categories.RemoveAll();
  categoryCount = 0;
  for (int32_t i = 0; i < n; ++i) {
    const XiString& name = set->GetPoint(i)->CategoryName();
    XiBgCategory category(new XiBgCategoryImp);
    // The colour index is the point's position in the data, the same index both DrawValues methods
    // use, so the legend matches the slices.
    category->Set(name, GetPaletteColor(paletteCount > 0 ? i % paletteCount : 0), 1);
    categories.Append(category);
    categoryCount = categories.Count();
    // Only neighbours in the list are compared: A, B, A passes, while A, A stops at the second
    // point with both categories already added.
    if (i > 0 && name.Compare(set->GetPoint(i - 1)->CategoryName()) == 0)
      return kBgShapeMismatch;
  }
  return kBgDone;
}

void XiBgPieLikeImp::Draw(const XiBgWindow& window) {
  // TooSmallToDraw looks at the size left by the last ComputeSlices, not at the present rectangle.
  if (!layoutValid || TooSmallToDraw()) {
    DrawTooSmall(window);
    return;
  }
  {
    XiDrawContext context(window);
    SetGraphPen(context, axisColor, 1);
    context.SetTextForeColor(textColor);
  }
  // With showAxes off the titles, logo and legend go as well as the frame; the slices and their
  // texts are still drawn.
  if (showAxes) {
    DrawFrame(window);
    DrawDecorations(window);
  }
  DrawValues(window);
  DrawAxisTexts(window);
}

// Without an owner the old rectangle stays in use. A failed layout returns before the repaint and
// keeps the old slices, but layoutValid is then 0, so Draw does not show them.
int32_t XiBgPieLikeImp::Resize(const XiBgWindow& window) {
  if (owner)
    graphRect = owner->GetGraphRect(0);
  if (BindsFontsOnResize())
    BindFonts(window);
  if (!ComputeLayout())
    return kBgTooSmall;
  ComputeSlices();
  Repaint(window, graphRect);
  return kBgDone;
}

// Lays the pie out in graphRect as it stands, without asking the owner for a rectangle. On failure
// nothing is drawn, not even the notice.
int32_t XiBgPieLikeImp::DrawForPrint(const XiBgWindow& window) {
  if (BindsFontsOnResize())
    BindFonts(window);
  if (!ComputeLayout())
    return kBgTooSmall;
  ComputeSlices();
  Draw(window);
  return kBgDone;
}

bool XiBgPieLikeImp::Pulled() const {
  return dataSet && dataSet->GetCount() > 1 && (pieStyle == 0 || pieStyle == 1);
}

// Measures fixed samples instead of the real strings, so the pie's size does not depend on the
// values. The width is that of the widest line and the heights add up: three lines with
// labelHeight 12 need 3 * 13 = 39.
void XiBgPieLikeImp::TextBlock(int32_t& width, int32_t& height) const {
  width = height = 0;
  if (showValues) {
    width = GraphTextWidth(labelFont, valuePicture) + 1;
    height = labelHeight + 1;
  }
  if (showAmounts) {
    const int32_t w = GraphTextWidth(labelFont, "WWWWW");
    if (w > width)
      width = w + 1;
    height += labelHeight + 1;
  }
  if (showPercentages) {
    const int32_t w = GraphTextWidth(labelFont, "99.99 %");
    if (w > width)
      width = w + 1;
    height += labelHeight + 1;
  }
}

// percentText is filled even when percentages are switched off, because DrawValueTexts takes an
// empty one as the sign that a slice has no texts. The total must not be zero; both callers check
// that first.
void XiBgPieLikeImp::MakeTexts(const XiBgDataPointImp& point, double total, XiBgSliceTexts& texts) const {
  if (!point.GetShowValue())
    return;
  const std::string name = point.CategoryName().GetText();
  const int32_t room = GraphTextWidth(labelFont, "WWWWW");
  size_t length = name.size();
  // Drops one character at a time from the end until the name fits the width of five W, but keeps
  // at least one.
  while (length > 1 && GraphTextWidth(labelFont, XiString(name.substr(0, length).c_str())) > room)
    --length;
  texts.labelText = XiString(name.substr(0, length).c_str());
  texts.valueText = FormatGraphValue(point.Value(), valuePicture);
  // A value of 1 in a total of 8 gives "12.50 %".
  texts.percentText.Format("%.2lf %%", point.Value() * (100 / total));
}

// A missing data set totals 0, which both ComputeSlices methods reject before they touch dataSet.
double XiBgPieLikeImp::Total() const {
  double total = 0;
  const int32_t n = dataSet ? dataSet->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i)
    total += dataSet->GetPoint(i)->Value();
  return total;
}

void XiBgPieLikeImp::BindFonts(const XiBgWindow& window) const {
  XiDrawContext context(window);
  if (legendFont)
    context.SetFont(legendFont);
  if (labelFont)
    context.SetFont(labelFont);
}

void XiBgPieLikeImp::DrawValueTexts(const XiBgWindow& window) {
  if (!labelFont)
    return;
  XiDrawContext context(window);
  context.SetFont(labelFont);
  const int32_t lines = (showValues ? 1 : 0) + (showAmounts ? 1 : 0) + (showPercentages ? 1 : 0);
  int32_t maxW = showValues ? GraphTextWidth(labelFont, valuePicture) : 0;
  if (showAmounts)
    maxW = std::max(maxW, GraphTextWidth(labelFont, "WWWWW"));
  if (showPercentages)
    maxW = std::max(maxW, GraphTextWidth(labelFont, "99.99 %"));
  const int32_t lh = labelHeight;
  // Counts down from the last slice to 0; testing before the decrement keeps the unsigned index
  // from wrapping on an empty list.
  for (size_t k = SliceCount(); k-- > 0;) {
    XiPoint anchor;
    const XiBgSliceTexts& texts = SliceTextsAt(k, anchor);
    // Skips slices of value zero and points that show no value, since MakeTexts left their strings
    // empty.
    if (texts.percentText.GetLength() == 0)
      continue;
    int32_t x = anchor.h, y = anchor.v;
    bool upperRight = false;
    const int32_t row = TextSector(texts.midAngle, upperRight);
    if (upperRight) {
      x += 1;
      y -= lines * lh + 1;
    }
    // Moves the block's top left corner away from the pie: row 0 is above it, 1 upper left, 2
    // left, 3 lower left, 4 below, 5 lower right and 6 right. For row 1 with maxW 40 and three
    // lines of 12, x goes 41 left and y 37 up.
    switch (row) {
    case 0: x -= maxW / 2; y -= lines * lh + 1; break;
    case 1: x -= maxW + 1; y -= lines * lh + 1; break;
    case 2: x -= maxW + 1; y -= lh * lines / 2; break;
    case 3: x -= maxW + 1; y += 1; break;
    case 4: x -= maxW / 2; y += 1; break;
    case 5: x += 1; y += 1; break;
    default: x += 1; y -= lh * lines / 2; break;
    }
    // The upper limit is the header, not plotTop, so texts may use the strip of one labelHeight
    // above the plot. The lower limit is applied second and wins when the block is too tall for
    // both.
    if (y < headerBottom)
      y = headerBottom;
    if (y + lh * lines > plotBottom)
      y = plotBottom - lh * lines;
    // A null entry is a line that is switched off; it is skipped without advancing y, so the
    // remaining lines close up.
    const XiString* shown[] = {showValues ? &texts.valueText : nullptr, showAmounts ? &texts.labelText : nullptr,
                               showPercentages ? &texts.percentText : nullptr};
    for (const XiString* text : shown) {
      if (!text)
        continue;
      y += lh;
      GraphText(context, labelFont, x, y, *text);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The flat pie.

XiPoint XiBgPieGraphImp::RimPoint(double angle) const {
  // The vertical part is subtracted because screen rows grow downward. With centre (200, 150) and
  // radius 100, angle 0 gives (300, 150) and angle 90 gives (200, 51), as the sine falls just
  // short of 1 and is truncated.
  return XiBgPoint(center.h + Trunc(std::cos(angle * kFlatRadians) * radius),
                   center.v - Trunc(std::sin(angle * kFlatRadians) * radius));
}

XiPoint XiBgPieGraphImp::PullOutPoint(double angle) const {
  // Computed wide and kept inside the window, so that no pie size can wrap the offset round.
  const int64_t h = int64_t(center.h) + int64_t(std::cos(angle * kFlatRadians) * radius * 0.1);
  // The result is a position, a tenth of the radius from the centre; the caller subtracts the
  // centre to get the shift.
  const int64_t v = int64_t(center.v) - int64_t(std::sin(angle * kFlatRadians) * radius * 0.1);
  return XiBgPoint(Clamp(h, graphRect.left, graphRect.right), Clamp(v, graphRect.top, graphRect.bottom));
}

// Walks the points from last to first while the angle grows counter-clockwise, so the data reads
// clockwise on screen. slices_[0] therefore belongs to the last point, and readers of the list
// have to turn the index round.
int32_t XiBgPieGraphImp::ComputeSlices() {
  center = XiBgPoint((areaRight - plotLeft) / 2 + plotLeft, (plotBottom - plotTop) / 2 + plotTop);
  slices_.clear();
  int32_t labelW, labelH;
  TextBlock(labelW, labelH);
  // Half the plot less a margin of 2 and the text room. A plot of 300 by 200 with texts of 41 by
  // 39 gives rx 107 and ry 59, so the radius is 59.
  const int32_t rx = (areaRight - plotLeft) / 2 - 2 - labelW;
  const int32_t ry = (plotBottom - plotTop) / 2 - 2 - labelH;
  radius = rx < ry ? rx : ry;
  if (radius < 1)
    return kBgTooSmall;
  // Gives up the tenth that PullOutPoint later adds: 59 becomes 54, and a slice moved by 5 still
  // ends within 59.
  if (Pulled()) {
    radius -= Trunc(radius * 0.1);
    if (radius < 1)
      return kBgTooSmall;
  }
  const double total = Total();
  // Guards the division below and also the use of dataSet, because a null set has the total 0.
  if (total <= 0)
    return kBgShapeMismatch;
  const double degrees = 360 / total;
  // Converts a start angle that runs clockwise from 12 o'clock: 0 becomes 90, 90 becomes 0, and
  // 120 becomes -30 and then 330.
  double a = 90 - startAngle;
  if (a < 0)
    a += 360;
  const auto wrap = [](double angle) { return angle > 360 ? angle - 360 : angle; };
  XiPoint start = RimPoint(a);
  const int32_t n = dataSet->GetCount();
  for (int32_t i = n - 1; i >= 0; --i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(i);
    const double v = point.Value();
    XiBgPieSlice slice;
    // An empty slice keeps the list as long as the data, so positions still match the points and
    // their colours.
    if (v == 0) {
      slices_.push_back(slice);
      continue;
    }
    MakeTexts(point, total, slice);
    // The angle advances in two halves to pass through the middle. With a total of 8, a value of 2
    // starting at 90 has its middle at 135 and its end at 180.
    a = wrap(a + degrees * v / 2);
    slice.midPoint = RimPoint(a);
    slice.midAngle = a;
    a = wrap(a + degrees * v / 2);
    const XiPoint end = RimPoint(a);
    slice.startPoint = start;
    slice.endPoint = end;
    slice.box = XiRect(center.v - radius, center.h - radius, center.v + radius, center.h + radius);
    // Points and box move by the same offset, so the slice keeps its shape.
    if (PulledOut(i)) {
      const XiPoint p = PullOutPoint(slice.midAngle);
      const int32_t dh = p.h - center.h, dv = p.v - center.v;
      slice.startPoint = Moved(slice.startPoint, dh, dv);
      slice.midPoint = Moved(slice.midPoint, dh, dv);
      slice.endPoint = Moved(slice.endPoint, dh, dv);
      slice.box = XiRect(slice.box.top + dv, slice.box.left + dh, slice.box.bottom + dv, slice.box.right + dh);
    }
    slice.drawn = 1;
    slices_.push_back(slice);
    // Takes the end before any pull-out, so the next slice starts from the unmoved rim.
    start = end;
  }
  return kBgDone;
}

void XiBgPieGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(plotTop + 1, plotLeft + 1, plotBottom - 1, areaRight - 1)) || slices_.empty())
    return;
  SetGraphPen(context, GetPaletteColor(15), 1);
  int32_t i = 0;
  // k runs down the reversed list while i counts points in data order. Zero slices still advance
  // i, or the later colours would slip against the legend.
  for (size_t k = slices_.size(); k-- > 0; ++i) {
    const XiBgPieSlice& slice = slices_[k];
    SetGraphBrush(context, GetPaletteColor(paletteCount > 0 ? i % paletteCount : 0), 1);
    if (!slice.drawn)
      continue;
    // One point holding the whole total, at start angle 0, ends on the pixel where it began; two
    // equal points give DrawPie no angle, so the full ellipse is drawn.
    if (SamePoint(slice.startPoint, slice.endPoint))
      context.DrawEllipse(slice.box);
    else
      context.DrawPie(slice.box, slice.startPoint, slice.endPoint);
  }
  SetGraphPen(context, axisColor, 1);
}

// The reference points into slices_ and lasts only until ComputeSlices rebuilds the list.
const XiBgSliceTexts& XiBgPieGraphImp::SliceTextsAt(size_t i, XiPoint& anchor) const {
  anchor = slices_[i].midPoint;
  return slices_[i];
}

// Each range excludes its lower bound and includes its upper one: 80 is still upper right, 100 is
// row 0 and 135 is row 1. Angles outside the table, on either side of 0, give row 6.
int32_t XiBgPieGraphImp::TextSector(double m, bool& upperRight) const {
  upperRight = 10 < m && m <= 80;
  static constexpr double kBounds[] = {80, 100, 170, 190, 260, 280, 350};
  for (int32_t row = 0; row < 6; ++row)
    if (kBounds[row] < m && m <= kBounds[row + 1])
      return row;
  return 6;
}

// ---------------------------------------------------------------------------------------------
// The 3-D pie.

int32_t XiBg3DPieGraphImp::ComputeSlices() {
  slices_.clear();
  backSlice = frontSlice = -1;
  int32_t labelW, labelH;
  TextBlock(labelW, labelH);
  const bool pulled = Pulled();
  // Sizes the pie from the width first, with a height of a third of it, and falls back to the
  // height when that does not fit. Unpulled, a plot 400 wide with texts of 41 by 39 gives width
  // 310 and needs 103 + 78 = 181 rows. If the plot is only 150 high, the height becomes 146 - 78 =
  // 68 and the width 204.
  pieWidth = (areaRight - plotLeft) - 8 - 2 * labelW;
  if (pulled)
    pieWidth -= 2 * Trunc(pieWidth * 0.1);
  int32_t need = Trunc(pieWidth * 0.3333333333333333) + 2 * labelH;
  if (pulled)
    need += Trunc(need * 0.2);
  if ((plotBottom - plotTop) - 4 < need) {
    pieHeight = (plotBottom - plotTop) - 4 - 2 * labelH;
    if (pulled)
      pieHeight -= Trunc(pieHeight * 0.2);
    pieWidth = 3 * pieHeight;
  } else {
    pieHeight = Trunc(pieWidth * 0.3333333333333333);
  }
  // A fifth of the height becomes the side wall, so 68 splits into a depth of 13 and an ellipse of
  // 55. The centre is then raised by half the depth to centre both together.
  pieDepth = pieHeight / 5;
  pieHeight -= pieDepth;
  if (pieWidth <= 0 || pieHeight <= 0)
    return kBgTooSmall;
  center = XiBgPoint((areaRight - plotLeft) / 2 + plotLeft, ((plotBottom - plotTop) - pieDepth) / 2 + plotTop);
  const double total = Total();
  if (total <= 0)
    return kBgShapeMismatch;

  // Moves the zero from 12 o'clock to 3 o'clock while staying clockwise: 0 becomes -90, 90 becomes
  // 0 and 270 becomes -180.
  double start = startAngle - (startAngle / 360) * 360;
  if (start > 180 || start < -180)
    start = start >= 0 ? start - 360 : start + 360;
  start -= 90;
  const double halfW = pieWidth / 2.0, halfH = pieHeight / 2.0;
  const auto rim = [&](const XiPoint& c, double angle) {
    return XiBgPoint(c.h + Trunc(std::cos(angle * k3DRadians) * halfW), c.v + Trunc(std::sin(angle * k3DRadians) * halfH));
  };
  const int32_t n = dataSet->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(i);
    const double v = point.Value();
    XiBg3DPieSlice slice;
    if (v == 0) {
      slices_.push_back(slice);
      continue;
    }
    MakeTexts(point, total, slice);
    slice.sweep = v / total * 360;
    // Brings the middle into -90 to 270, the range TextSector is built for: -180 becomes 180 and
    // 300 becomes -60.
    double mid = slice.sweep / 2 + start;
    if (mid < -90)
      mid += 360;
    if (mid > 270)
      mid = mid - 270 - 90;
    mid -= std::trunc(mid / 360) * 360;
    slice.midAngle = mid;
    int32_t dx = 0, dy = 0;
    if (PulledOut(i)) {
      dx = Trunc(std::cos(mid * k3DRadians) * (halfW * 0.1111111111111111));
      dy = Trunc(std::sin(mid * k3DRadians) * (halfH * 0.1111111111111111));
    }
    slice.centerPoint = Moved(center, dx, dy);
    // On the lower half the anchor drops by pieDepth, so that the texts start below the side wall
    // and not on it.
    slice.labelPoint = Moved(slice.centerPoint, Trunc(std::cos(mid * k3DRadians) * halfW),
                             Trunc(std::sin(mid * k3DRadians) * halfH) + (0 < mid && mid < 180 ? pieDepth : 0));
    slice.startPoint = rim(slice.centerPoint, start);
    start += slice.sweep;
    slice.endPoint = rim(slice.centerPoint, start);
    slices_.push_back(slice);
    const double s = start - slice.sweep, e = start;
    // start is never wrapped, so 12 o'clock can appear as -90 or 270, and 6 o'clock as 90 or -270.
    // With start angle 0 and values 3 and 1, the first slice runs from -90 to 180 and is the
    // front; the second runs from 180 to 270 and is the back.
    if ((s < -90 && e > -90) || (s < 270 && e >= 270))
      backSlice = i;
    if ((s < 90 && e >= 90) || (s < -270 && e > -270))
      frontSlice = i;
  }
  // Rounding in the summed sweeps can leave the last end just short of 270. DrawValues paints
  // nothing with a negative index, so the front slice then serves as both.
  if (backSlice == -1)
    backSlice = frontSlice;
  return kBgDone;
}

void XiBg3DPieGraphImp::DrawValues(const XiBgWindow& window) {
  {
    XiDrawContext context(window);
    if (!context.NeedsPaint(XiRect(plotTop + 1, plotLeft + 1, plotBottom - 1, areaRight - 1)))
      return;
  }
  const int32_t n = int32_t(slices_.size());
  if (n == 0 || backSlice < 0 || frontSlice < 0)
    return;
  // Paints from back to front so that nearer slices cover farther ones: the slice across 12
  // o'clock, the right side downward, the left side downward, and the slice across 6 o'clock last.
  // Changing this order would let rear walls show through.
  const int32_t b = backSlice, f = frontSlice;
  const auto slice = [&](int32_t k) -> const XiBg3DPieSlice& { return slices_[size_t(k % n)]; };
  const auto notLeft = [](const XiPoint& p, const XiBg3DPieSlice& s) { return p.h >= s.centerPoint.h; };
  const auto notRight = [](const XiPoint& p, const XiBg3DPieSlice& s) { return p.h <= s.centerPoint.h; };
  const XiBg3DPieSlice& back = slices_[size_t(b)];
  if (f != b && notRight(back.startPoint, back) && notLeft(back.endPoint, back))
    DrawSlice3D(window, b, true, true);
  // k runs past the end of the list and is reduced modulo n. With n 4 and b 2 this loop visits 2,
  // 3, 0, 1 and the next one 1, 0, 3. Right-hand slices show the cut at their clockwise end,
  // left-hand ones the cut at their start.
  for (int32_t k = b; k <= b + n - 1; ++k) {
    const XiBg3DPieSlice& s = slice(k);
    if (s.sweep != 0 && notLeft(s.startPoint, s) && notLeft(s.endPoint, s) && s.sweep <= 180)
      DrawSlice3D(window, k % n, false, true);
  }
  for (int32_t k = b + n - 1; k >= b + 1; --k) {
    const XiBg3DPieSlice& s = slice(k);
    if (s.sweep != 0 && notRight(s.startPoint, s) && notRight(s.endPoint, s) && s.sweep <= 180)
      DrawSlice3D(window, k % n, true, false);
  }
  const XiBg3DPieSlice& front = slices_[size_t(f)];
  // A separate front slice hides both its cuts behind its curved wall. When one slice holds both
  // directions, the side on which its ends lie decides which cut is visible.
  if (f != b) {
    if (notLeft(front.startPoint, front) && notRight(front.endPoint, front))
      DrawSlice3D(window, f, false, false);
  } else if (notLeft(front.startPoint, front) && notLeft(front.endPoint, front)) {
    DrawSlice3D(window, f, false, true);
  } else {
    DrawSlice3D(window, f, true, false);
  }
}

// Draws the cut faces, then the curved wall, then the top, which covers the upper edges of the
// walls.
void XiBg3DPieGraphImp::DrawSlice3D(const XiBgWindow& window, int32_t i, bool startWall, bool endWall) const {
  const XiBg3DPieSlice& slice = slices_[size_t(i)];
  const int32_t n = int32_t(slices_.size());
  const XiPoint c = slice.centerPoint;
  const XiRect top(c.v - pieHeight / 2, c.h - pieWidth / 2, c.v + pieHeight / 2, c.h + pieWidth / 2);
  const int32_t r = pieWidth / 2;
  {
    XiDrawContext context(window);
    SetGraphBrush(context, shadePalette[size_t(shadePaletteCount > 0 ? i % shadePaletteCount : 0)], 1);
    SetGraphPen(context, kOutline, 1);
    const auto wall = [&](const XiPoint& p) {
      context.DrawPolygon({XiBgPoint(c.h - 1, c.v - 1), p, Moved(p, 0, pieDepth), XiBgPoint(c.h - 1, c.v - 1 + pieDepth)});
    };
    if (startWall && pieStyle != 2)
      wall(slice.startPoint);
    if (endWall && pieStyle != 2)
      wall(slice.endPoint);
  }

  // Finds the part of the rim below the centre line, the only part whose wall can be seen. Ends
  // above that line are replaced by the ellipse's far right or far left point.
  const XiPoint s = slice.startPoint, e = slice.endPoint;
  const XiPoint rightEnd = XiBgPoint(c.h + r, c.v), leftEnd = XiBgPoint(c.h - r, c.v);
  XiPoint a, b;
  bool wall = true, twoPieces = false;
  if (e.v >= c.v) {
    b = e;
    if (s.v <= c.v) {
      a = rightEnd;
      if (a.h == b.h && slice.sweep == 360)
        b = leftEnd;
    } else {
      a = s;
      // A slice from 120 degrees through 360 on to 60 leaves a gap at the bottom, so its wall
      // shows as two pieces: from the start to the far left, and from the far right to the end.
      twoPieces = a.h <= b.h && slice.sweep > 180;
    }
  } else if (s.v > c.v) {
    a = s;
    b = leftEnd;
  } else if (s.h >= e.h && slice.sweep > 180) {
    // Both ends are above the line but the slice goes round underneath, as from -60 to 240, so the
    // whole lower half is visible.
    a = rightEnd;
    b = leftEnd;
  } else {
    wall = false;
  }
  if (wall && twoPieces) {
    DrawFrontWall(window, top, a, leftEnd, c, i);
    DrawFrontWall(window, top, rightEnd, b, c, i);
  } else if (wall) {
    DrawFrontWall(window, top, a, b, c, i);
  }

  XiDrawContext context(window);
  SetGraphBrush(context, GetPaletteColor(paletteCount > 0 ? i % paletteCount : 0), 1);
  SetGraphPen(context, kOutline, 1);
  // Slices run clockwise here, so the ends go to DrawPie in the opposite order from the flat
  // pie's.
  if (SamePoint(slice.startPoint, slice.endPoint) && n > 1)
    context.DrawEllipse(top);
  else
    context.DrawPie(top, slice.endPoint, slice.startPoint);
}

void XiBg3DPieGraphImp::DrawFrontWall(const XiBgWindow& window, const XiRect& top, XiPoint a, XiPoint b,
                                      const XiPoint& c, int32_t i) const {
  XiDrawContext context(window);
  SetGraphPen(context, shadePalette[size_t(shadePaletteCount > 0 ? i % shadePaletteCount : 0)], 1);
  if (SamePoint(a, b)) {
    GraphLine(context, a.h, a.v + pieDepth, a.h, a.v);
    return;
  }
  // These two nudges keep the ends of a very narrow wall apart. a and b are copies, so the stored
  // slice is unchanged.
  if (a.h == b.h)
    b.h -= 1;
  if (a.v == b.v && a.h - b.h < 3)
    b.v -= 1;
  // Builds the wall from copies of the rim arc, each one row lower; a depth of 20 takes 21 arcs.
  for (int32_t d = 0; d <= pieDepth; ++d)
    context.DrawArc(XiRect(top.top + d, top.left, top.bottom + d, top.right), Moved(b, 0, d), Moved(a, 0, d));
  // Goes over up to 5 columns at each end again with upright lines; a wall 3 wide gets 3.
  const int32_t m = std::min(5, a.h - b.h);
  const double halfW = pieWidth / 2.0, halfH = pieHeight / 2.0;
  const auto fill = [&](int32_t x) {
    // The ends of the wall may lie a column past the ellipse: the ratio is kept inside acos's domain.
    const double ratio = halfW > 0 ? std::clamp((x - c.h) / halfW, -1.0, 1.0) : 0.0;
    // Finds how far the rim lies below the centre at column x. With halfW 100 and halfH 40, a
    // column 60 right of the centre has ratio 0.6 and a lift of about 32.
    const double t = std::acos(ratio) / k3DRadians;
    const double lift = std::sin(t * k3DRadians) * halfH;
    GraphLine(context, x, Trunc(c.v + lift), x, Trunc(c.v + pieDepth + lift));
  };
  for (int32_t j = 0; j < m; ++j) {
    fill(a.h - 1 - j);
    fill(b.h + 1 + j);
  }
  // The outline comes after the shading, which would otherwise paint over it.
  SetGraphPen(context, kOutline, 1);
  GraphLine(context, a.h, a.v, a.h, a.v + pieDepth);
  GraphLine(context, b.h, b.v, b.h, b.v + pieDepth);
  context.DrawArc(top, b, a);
  context.DrawArc(XiRect(top.top + pieDepth, top.left, top.bottom + pieDepth, top.right), Moved(b, 0, pieDepth),
                  Moved(a, 0, pieDepth));
}

const XiBgSliceTexts& XiBg3DPieGraphImp::SliceTextsAt(size_t i, XiPoint& anchor) const {
  anchor = slices_[i].labelPoint;
  return slices_[i];
}

// Angles grow clockwise here, so 135 is row 3, lower left, where the flat pie has row 1. Row 0
// lies across the ends of the range, -90 and 270, and is tested apart from the table.
int32_t XiBg3DPieGraphImp::TextSector(double m, bool& upperRight) const {
  upperRight = -80 <= m && m < -10;
  if (m < -80 || m >= 260)
    return 0;
  static constexpr double kBounds[] = {260, 190, 170, 100, 80, 10};
  for (int32_t row = 1; row < 6; ++row)
    if (kBounds[row] <= m && m < kBounds[row - 1])
      return row;
  return 6;
}
