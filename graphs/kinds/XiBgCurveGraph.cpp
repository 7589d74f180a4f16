/*
 * Draws each series as a smooth curve through its visible points. The values are first scaled to
 * fractions of the plot, then each pair of neighbours gets one cubic for x and one for y, both
 * over the running chord length, and drawing steps along these cubics with short lines. The infos
 * of all series lie in one array, series after series with k entries each, so every index depends
 * on that layout.
 */
#include "graphs/kinds/XiBgCurveGraph.h"

#include "framework/control/XiDrawContext.h"
#include "graphs/XiBgDraw.h"

#include <cmath>

XI_DEFINE_IDENTITY(XiBgCurveInfoImp)

bool SegmentCoefficients(std::array<double, 4>& c, double t0, double t1, double p0, double p1, double s0,
                         double s1) {
  // Solves for the cubic that has the values p0 and p1 and the slopes s0 and s1 at t0 and t1. For
  // t from 0 to 1, values 0 and 1 and both slopes 0, c3 is -12, c2 is 6 and the others are 0,
  // which is 3t² - 2t³.
  const double h = t1 - t0;
  if (h == 0)
    return false;
  const double a = (s1 - s0) / h;
  const double b = (t1 + t0) / 2;
  const double q = (t1 * t1 * t1 - t0 * t0 * t0) / h / 6;
  const double d = (p1 - p0) / h;
  const double e = t1 * t0 / 2;
  // Algebraically this is -h * h / 12, so it is 0 only when rounding swallows a very short
  // segment.
  const double n = q + e - b * b;
  if (n == 0)
    return false;
  const double c3 = (d + (s1 * t0 - s0 * t1) / h - a * b) / n;
  const double c2 = a - b * c3;
  const double c1 = d - q * c3 - b * c2;
  const double c0 = p0 - c3 * t0 * t0 * t0 / 6 - c2 * t0 * t0 / 2 - c1 * t0;
  c = {c0, c1, c2, c3};
  return true;
}

// The divisors 2 and 6 belong to the way SegmentCoefficients stores c2 and c3; the two functions
// must change together.
double EvaluateCubic(const std::array<double, 4>& c, double t) {
  return c[1] * t + c[2] * t * t / 2 + c[3] * t * t * t / 6 + c[0];
}

bool XiBgCurveGraphImp::ComputeCurve() {
  int32_t c = 0;
  for (int32_t j = 0; j < visibleCount; ++j) {
    const XiBgDataPointImp* point = VisiblePoint(0, j);
    c += point && !point->GetNoValue();
  }
  curveInfos.RemoveAll();
  // Without a value in the first series there are no positions to place the curve on, and an
  // empty scale has no unit to normalise the values to: no curve is drawn then.
  if (c == 0 || !(scaleMax > scaleMin))
    return true;
  for (int32_t s = 0; s < categoryCount; ++s)
    for (int32_t j = 0; j < visibleCount; ++j) {
      const XiBgDataPointImp* point = VisiblePoint(s, j);
      if (!point || point->GetNoValue())
        continue;
      XiBgCurveInfo info(new XiBgCurveInfoImp(0));
      info->y = (point->Value() - scaleMin) / (scaleMax - scaleMin);
      // DrawSeries multiplies x by k * categoryWidth, so when k equals c, position j lands j whole
      // positions from the start.
      info->x = double(j) / c;
      curveInfos.Append(info);
    }
  const int32_t k = InfosPerSeries();
  if (k == 0)
    return true;
  for (int32_t s = 0; s < categoryCount; ++s) {
    const int32_t base = s * k;
    for (int32_t i = base; i < base + k - 1; ++i) {
      XiBgCurveInfoImp& here = Info(i);
      const XiBgCurveInfoImp& next = Info(i + 1);
      const double dx = next.x - here.x, dy = next.y - here.y;
      here.segmentLength = std::sqrt(dy * dy + dx * dx);
      if (here.segmentLength == 0)
        return false;
      here.directionX = dx / here.segmentLength;
      here.directionY = dy / here.segmentLength;
    }
    if (k > 1) {
      // The last point begins no segment, so it borrows the direction of the one before it.
      Info(base + k - 1).directionX = Info(base + k - 2).directionX;
      Info(base + k - 1).directionY = Info(base + k - 2).directionY;
    }
    for (int32_t i = base; i < base + k; ++i) {
      XiBgCurveInfoImp& here = Info(i);
      here.arcStart = i == base ? 0 : Info(i - 1).arcStart + Info(i - 1).segmentLength;
      if (i == base || i == base + k - 1) {
        here.tangentX = here.directionX;
        here.tangentY = here.directionY;
        continue;
      }
      const XiBgCurveInfoImp& before = Info(i - 1);
      const double sum = before.segmentLength + here.segmentLength;
      // Weighting by length makes the tangent the total step over both chords divided by their
      // total length. Chords (0.3, 0.4) and (0.3, -0.4), each 0.5 long, give (0.6, 0), a level
      // peak.
      here.tangentX = (before.directionX * before.segmentLength + here.directionX * here.segmentLength) / sum;
      here.tangentY = (before.directionY * before.segmentLength + here.directionY * here.segmentLength) / sum;
    }
    // This needs a pass of its own, because each segment reads the tangent of the point after it.
    for (int32_t i = base; i < base + k - 1; ++i) {
      XiBgCurveInfoImp& here = Info(i);
      const XiBgCurveInfoImp& next = Info(i + 1);
      const double t0 = here.arcStart, t1 = t0 + here.segmentLength;
      if (!SegmentCoefficients(here.coefficientsX, t0, t1, here.x, next.x, here.tangentX, next.tangentX) ||
          !SegmentCoefficients(here.coefficientsY, t0, t1, here.y, next.y, here.tangentY, next.tangentY))
        return false;
    }
  }
  return true;
}

void XiBgCurveGraphImp::DrawSeries(XiDrawContext& context, int32_t s) {
  const int32_t k = InfosPerSeries();
  if (k < 2)
    return;
  const int32_t width = areaRight - plotLeft;
  const auto place = [&](double x, double y) {
    return XiBgPoint(int32_t(k * categoryWidth * x + (plotLeft + 2)), int32_t(plotBottom - (plotBottom - plotTop) * y));
  };
  const int32_t base = s * k;
  for (int32_t i = base; i < base + k - 1; ++i) {
    const XiBgCurveInfoImp& here = Info(i);
    XiPoint start = place(EvaluateCubic(here.coefficientsX, here.arcStart), here.y);
    if (start.v > plotBottom)
      start.v = plotBottom;
    // The zero-length line puts the pen at the series' first point; later starts are joined with
    // LineTo, which closes what the stepping left open before them.
    if (i == base)
      context.DrawLine(start, start, 0);
    else
      context.LineTo(start);
    if (width <= 0) {
      // No room to step the curve through: the chord alone.
      const XiBgCurveInfoImp& next = Info(i + 1);
      context.LineTo(place(next.x, next.y));
      continue;
    }
    // The step is in chord-length units and shrinks as the plot widens: 400 pixels give 0.025.
    const double step = 10.0 / width;
    for (double t = here.arcStart; t <= here.arcStart + here.segmentLength; t += step)
      context.LineTo(place(EvaluateCubic(here.coefficientsX, t), EvaluateCubic(here.coefficientsY, t)));
  }
}
