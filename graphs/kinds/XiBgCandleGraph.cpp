/*
 * Paints price records as candles on the bar-like layout, replacing the steps that depend on
 * prices: position widths, value range, step choice, label texts and drawing. The range comes from
 * the highs and lows, the step is rounded up to a multiple that suits eighths, and both the axis
 * labels and the value texts pass through the same fraction formatting. Points without a value are
 * left out of the range and the drawing but keep their position.
 */
#include "graphs/kinds/XiBgCandleGraph.h"

#include "framework/app/XiWindow.h"
#include "graphs/XiBgDraw.h"
#include "graphs/XiBgValuePicture.h"

#include <QByteArray>

#include <cmath>
#include <strings.h>

namespace {

struct Prices {
  double open = 0, high = 0, low = 0, close = 0;
};

// GetCandle fills its arguments in place; the date and category are fetched only because the call
// delivers them, and are dropped here.
Prices PricesOf(const XiBgDataPointImp& point) {
  Prices prices;
  XiHandle<XiDateTimeImp> date;
  XiString category;
  point.GetCandle(date, prices.open, prices.high, prices.low, prices.close, category);
  return prices;
}

} // namespace

void XiBgCandleGraphImp::MeasureCategoryWidth(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (labelFont)
    context.SetFont(labelFont);
  const int32_t w = labelFont ? XiFontTextWidth(labelFont, "W", 1) : 0;
  // The gap takes half the position, so the body gets the other half: a "W" 10 pixels wide gives a
  // position of 40 and, unzoomed, a body of 20. Without a font all widths are 0 and no position is
  // visible.
  baseCategoryWidth = 4 * w;
  groupGap = 2 * w;
  SetXLabelGap();
}

void XiBgCandleGraphImp::SetZoom(int32_t level) {
  XiBgBarLikeImp::SetZoom(level);
  static constexpr int32_t kWicks[] = {1, 2, 4, 8, 16};
  // A level outside the table leaves the previous wick width in place, although the bar widths
  // have already been zoomed.
  if (level >= 0 && level <= 4)
    wickWidth = kWicks[level];
}

double XiBgCandleGraphImp::NiceStep(double x) const {
  // The search below never ends for a step that is not a positive number.
  if (!(x > 0) || !std::isfinite(x))
    return 1;
  static constexpr double kEighths[] = {1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75};
  static constexpr double kWhole[] = {1, 2, 4, 5, 10};
  // Below 0.875 the candidates are eighths times a power of ten, otherwise 1, 2, 4, 5 and 10 times
  // one. The loop looks for the power m whose candidates enclose x: 0.3 gives m 0.1 and the step
  // 0.375, and 30 gives m 10 and the step 40.
  const bool eighths = x < 0.875;
  const double* list = eighths ? kEighths : kWhole;
  const int32_t count = eighths ? 7 : 5;
  const double first = list[0], last = list[count - 1];
  double m = 1;
  while (!(first * m <= x && last * m >= x)) {
    if (first * m <= x) {
      m *= 10;
      if (first * m > x)
        break;
    } else {
      m /= 10;
      // Eighths leave a gap between powers: 0.1 lies above 0.0875 and below 0.125. Going back to
      // the larger m and leaving keeps the loop from swinging between the two for ever, and the
      // step becomes 0.125.
      if (last * m < x) {
        m *= 10;
        break;
      }
    }
  }
  // The step must be strictly greater than x, so 20 gives 40. When no earlier candidate is
  // greater, the last one is the answer: 50 gives 100.
  for (int32_t i = 0; i < count - 1; ++i)
    if (list[i] * m > x)
      return list[i] * m;
  return last * m;
}

XiString XiBgCandleGraphImp::EighthsText(const XiString& number, double value) {
  static constexpr struct {
    const char* digits;
    int32_t numerator, denominator;
  } kFractions[] = {{"125", 1, 8}, {"250", 1, 4}, {"375", 3, 8}, {"500", 1, 2},
                    {"625", 5, 8}, {"750", 3, 4}, {"875", 7, 8}};
  // Only the first three digits after the point count, and fewer never match: "12.375" becomes "12
  // 3/8", while "12.50" becomes "12". With no match, a value below 1 becomes a blank, so "0.000"
  // shows nothing.
  const QByteArray text(number.GetText());
  const qsizetype point = text.indexOf('.');
  const QByteArray whole = point < 0 ? text : text.left(point);
  const QByteArray digits = point < 0 ? QByteArray() : text.mid(point + 1, 3);
  for (const auto& fraction : kFractions)
    if (digits.size() == 3 && strncasecmp(digits.constData(), fraction.digits, 3) == 0) {
      XiString result;
      result.Format("%s %d/%d", whole.constData(), fraction.numerator, fraction.denominator);
      return result;
    }
  return value >= 1.0 ? XiString(whole) : XiString(" ");
}

void XiBgCandleGraphImp::BuildYLabels() {
  yLabels.RemoveAll();
  if (categoryCount == 0 || visibleCount == 0)
    return;
  const XiString negative = XiString("-").Concat(valuePicture);
  // Unlike the bar labels, these start at the lower end of the scale rather than at zero, since
  // prices may lie far from it.
  double v = scaleMin;
  do {
    const int32_t y = ValueToY(v);
    if (y == -1)
      return;
    XiBgYLabel label(new XiBgYLabelImp);
    label->Set(EighthsText(FormatGraphValue(v, v > 0 ? valuePicture : negative), v), plotLeft, y);
    yLabels.Append(label);
    v += scaleStep;
  } while (v < scaleMax && yLabels.Count() < kMaxValueLabels);
}

void XiBgCandleGraphImp::BuildXLabels() {
  XiBgObjectImp::BuildXLabels();
  // A point without a value keeps an empty label rather than none: the labels are placed by their
  // place in the list, and dropping one would move every later label a position off its candle.
  for (int32_t i = 0; i < xLabels.Count() && dataSet && firstVisible + i < dataSet->GetCount(); ++i)
    if (dataSet->GetPoint(firstVisible + i)->GetNoValue()) {
      // The label is changed in place and gets its own position back, so only its texts are
      // cleared.
      XiBgXLabelImp& label = **xLabels.SlotAt(i);
      label.Set(XiString(), XiString(), XiString(), label.X(), label.Y());
    }
}

void XiBgCandleGraphImp::ComputeValueRange() {
  if (!fixedMaxSet)
    dataMax = 0;
  if (!fixedMinSet)
    dataMin = 0;
  const int32_t count = dataSet ? dataSet->GetCount() : 0;
  if (!(fixedMaxSet && fixedMinSet))
    for (int32_t i = 0; i < count; ++i) {
      const XiBgDataPointImp& point = *dataSet->GetPoint(i);
      if (point.GetNoValue())
        continue;
      const Prices prices = PricesOf(point);
      if (!fixedMaxSet && dataMax < prices.high)
        dataMax = prices.high;
      if (!fixedMinSet && (i == 0 || dataMin > prices.low))
        dataMin = prices.low;
    }
  // The margin is a share of the range and is added at both ends: limits 40 and 50 with 10 percent
  // give a scale from 39 to 51. If both ends are equal the scale is opened instead: 0 and 0 become
  // 0 to 1, 20 and 20 become 0 to 20.
  const double margin = marginPercent * 0.01 * (dataMax - dataMin);
  scaleMax = dataMax + margin;
  scaleMin = dataMin - margin;
  if (scaleMin == scaleMax) {
    if (scaleMax == 0)
      scaleMax = 1;
    else
      scaleMin = 0;
  }
}

void XiBgCandleGraphImp::DrawValues(const XiBgWindow& window) {
  XiDrawContext context(window);
  const XiRect box(plotTop, plotLeft, plotBottom, areaRight);
  if (!context.NeedsPaint(box) || !dataSet)
    return;
  context.SetClipRect(box);
  (void)DrawZeroLine(context); // the candles set their own pens
  const int32_t count = dataSet->GetCount();
  const int32_t half = groupWidth / 2, wick = wickWidth / 2;
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + i);
    if (point.GetNoValue())
      continue;
    const Prices prices = PricesOf(point);
    const int32_t high = ValueToY(prices.high), low = ValueToY(prices.low);
    const int32_t open = ValueToY(prices.open), close = ValueToY(prices.close);
    const int32_t x = CategoryX(i);
    const XiColor wickColor = GetPaletteColor(0);
    SetGraphPen(context, wickColor, 1);
    // Half of a width of 1 is 0, so a rectangle would have no width; a line is drawn instead.
    if (wickWidth == 1) {
      context.DrawLine(XiBgPoint(x, high), XiBgPoint(x, low), 0);
    } else {
      SetGraphBrush(context, wickColor, 1);
      Draw3dRect(context, XiRect(high, x - wick, low, x + wick), 0, wickColor);
    }
    // The rectangle needs its upper row first, which is the close for a rising candle and the open
    // otherwise. Equal prices count as not rising. The body is drawn after the wick and covers its
    // middle.
    const bool rising = prices.open < prices.close;
    const XiColor body = GetPaletteColor(rising ? 1 : 2);
    SetGraphPen(context, body, 1);
    SetGraphBrush(context, body, 1);
    Draw3dRect(context, rising ? XiRect(close, x - half, open, x + half) : XiRect(open, x - half, close, x + half),
               0, body);
  }
  context.SetClipRect(XiRect());
}

void XiBgCandleGraphImp::DrawValueTexts(const XiBgWindow& window) {
  XiDrawContext context(window);
  if (!context.NeedsPaint(XiRect(plotTop, plotLeft, plotBottom, areaRight)) || !labelFont || !dataSet)
    return;
  context.SetFont(labelFont);
  int32_t leading = 0, ascent = 0, descent = 0;
  labelFont->GetMetrics(&leading, &ascent, &descent);
  const XiString negative = XiString("-").Concat(valuePicture);
  const int32_t count = dataSet->GetCount();
  for (int32_t i = 0; i < visibleCount && firstVisible + i < count; ++i) {
    const XiBgDataPointImp& point = *dataSet->GetPoint(firstVisible + i);
    if (point.GetNoValue() || !point.GetShowValue())
      continue;
    const double high = PricesOf(point).high;
    int32_t y = ValueToY(high);
    if (y == -1)
      continue;
    // The fitting rules match the bar texts, but the anchor is the high, so the text sits at the
    // wick's upper end, not at the body.
    y = high > 0 ? y - descent : y + labelHeight;
    if (y - labelHeight < headerBottom)
      y = headerBottom + labelHeight;
    if (y > plotBottom)
      continue;
    const XiString text = EighthsText(FormatGraphValue(high, high > 0 ? valuePicture : negative), high);
    const int32_t width = XiFontTextWidth(labelFont, text.GetText(), -1);
    const int32_t h = std::max(CategoryX(i) - width / 2, plotLeft);
    if (h + width > areaRight)
      continue;
    context.DrawText(labelFont, XiBgPoint(h, y), text.GetText(), -1);
  }
}
