// Conversions between the native layer's rectangles and points and Qt's.
#pragma once

#include "host/contract/XinContract.h"

#include <QPoint>
#include <QRect>

//! A native rectangle (bottom and right excluded) as a Qt rectangle.
inline QRect XinRectToQt(const XinRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

//! A Qt rectangle as a native one (bottom and right excluded).
inline XinRect XinRectFromQt(const QRect& rect) {
  return XinRect{rect.top(), rect.left(), rect.top() + rect.height(), rect.left() + rect.width()};
}

inline XinPoint XinPointFromQt(const QPoint& point) {
  return XinPoint{point.y(), point.x()};
}

inline QPoint XinPointToQt(const XinPoint& point) {
  return QPoint(point.h, point.v);
}
