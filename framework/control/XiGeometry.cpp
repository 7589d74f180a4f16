/*
 * Does the arithmetic for points and rectangles and sets up drawing tools. The value-returning
 * forms copy the object and run the in-place form on the copy, so a change to the in-place form
 * reaches both. Rectangles are taken as they stand; InitFromPoints is the one that sorts its
 * corners.
 */
#include "framework/control/XiGeometry.h"

#include "host/native/XinGeometry.h"

#include <algorithm>

XiPoint XiPoint::Add(const XiPoint& other) const {
  XiPoint sum = *this;
  sum.AddInPlace(other);
  return sum;
}

void XiPoint::AddInPlace(const XiPoint& other) {
  v += other.v;
  h += other.h;
}

XiPoint XiPoint::Sub(const XiPoint& other) const {
  XiPoint difference = *this;
  difference.SubInPlace(other);
  return difference;
}

void XiPoint::SubInPlace(const XiPoint& other) {
  v -= other.v;
  h -= other.h;
}

void XiRect::InitFromPoints(const XiPoint& first, const XiPoint& second) {
  Init(std::min(first.v, second.v), std::min(first.h, second.h), std::max(first.v, second.v),
       std::max(first.h, second.h));
}

XiRect XiRect::Intersect(const XiRect& other) const {
  XinRect common{};
  XinRectIntersect(&common, this, &other); // rectangles that do not meet give the empty one at our corner
  return XiRect(common);
}

XiRect XiRect::Union(const XiRect& other) const {
  // An all-zero rectangle is not treated as empty: joined with 10, 10, 20, 20 it gives 0, 0, 20,
  // 20.
  return XiRect(std::min(top, other.top), std::min(left, other.left), std::max(bottom, other.bottom),
                std::max(right, other.right));
}

void XiRect::Offset(const XiPoint& point) {
  top += point.v;
  bottom += point.v;
  left += point.h;
  right += point.h;
}

XiRect XiRect::Offsetted(const XiPoint& point) const {
  XiRect moved = *this;
  moved.Offset(point);
  return moved;
}

XiRect XiRect::OffsetBack(const XiPoint& point) const {
  XiRect moved = *this;
  moved.OffsetBackInPlace(point);
  return moved;
}

void XiRect::OffsetBackInPlace(const XiPoint& point) {
  XiPoint back;
  // Init takes h before v; swapping the two would move the rectangle along the wrong axes.
  back.Init(-point.h, -point.v);
  Offset(back);
}

bool XiRect::Equals(const XiRect& other) const {
  return top == other.top && left == other.left && bottom == other.bottom && right == other.right;
}

bool XiRect::ContainsPoint(const XiPoint& point) const {
  // All four edges count as inside, so 0, 0, 10, 10 contains v 10, h 10. A rectangle with left
  // beyond right contains no point.
  return left <= point.h && point.h <= right && top <= point.v && point.v <= bottom;
}

XiDrawTools::XiDrawTools() : XinDrawTools{} {
  Init(XiPen(), XiBrush(), 0);
}

void XiDrawTools::Init(const XiPen& newPen, const XiBrush& newBrush, int32_t mode) {
  pen = newPen;
  brush = newBrush;
  draw_mode = mode;
  fore_color = int32_t(XiColor::kDefault);
  back_color = int32_t(XiColor::kWhite);
  opaque = 0;
}
