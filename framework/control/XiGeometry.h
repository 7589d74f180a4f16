// Geometry and drawing values passed by value between the framework classes,
// the report writer and the graphs: points, rectangles, colours, pens,
// brushes and the drawing-tools record. Their layouts are the native layer's
// records, so a value goes to the native drawing functions unchanged.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! A point: v (vertical) first, then h, as the native point record.
struct XiPoint : XinPoint {
  constexpr XiPoint() : XinPoint{0, 0} {}
  constexpr XiPoint(const XinPoint& native) : XinPoint(native) {}

  //! The arguments come in the order h, v; v is stored first.
  void Init(int32_t h, int32_t vertical) {
    v = vertical;
    this->h = h;
  }
  XiPoint Add(const XiPoint& other) const;
  void AddInPlace(const XiPoint& other);
  XiPoint Sub(const XiPoint& other) const;
  void SubInPlace(const XiPoint& other);
};
static_assert(sizeof(XiPoint) == sizeof(XinPoint));

//! A rectangle: top, left, bottom, right; not kept normalised, edges included by the point test.
struct XiRect : XinRect {
  constexpr XiRect() : XinRect{0, 0, 0, 0} {}
  constexpr XiRect(const XinRect& native) : XinRect(native) {}
  constexpr XiRect(int32_t t, int32_t l, int32_t b, int32_t r) : XinRect{t, l, b, r} {}

  void Init(int32_t t, int32_t l, int32_t b, int32_t r) { *this = XiRect(t, l, b, r); }
  //! The normalised rectangle of the two corners, in either order.
  void InitFromPoints(const XiPoint& first, const XiPoint& second);
  void Assign(const XiRect& other) { *this = other; }
  //! The common part; two that do not meet give the empty rectangle at this one's top-left corner.
  XiRect Intersect(const XiRect& other) const;
  XiRect Union(const XiRect& other) const;
  void Offset(const XiPoint& point);
  XiRect Offsetted(const XiPoint& point) const;
  XiRect OffsetBack(const XiPoint& point) const;
  void OffsetBackInPlace(const XiPoint& point);
  bool Equals(const XiRect& other) const;
  bool NotEquals(const XiRect& other) const { return !Equals(other); }
  XiRect Inflated(int32_t n) const { return XiRect(top - n, left - n, bottom + n, right + n); }
  bool ContainsPoint(const XiPoint& point) const;
  bool IsAllZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
  int32_t Height() const { return bottom - top; }
  int32_t Width() const { return right - left; }
};
static_assert(sizeof(XiRect) == sizeof(XinRect));

//! A packed colour 0x00RRGGBB; 0x80000000 is the native tools' default colour.
class XiColor {
public:
  static constexpr uint32_t kDefault = 0x80000000u;
  static constexpr uint32_t kWhite = 0x00FFFFFFu;

  constexpr XiColor() = default;
  constexpr XiColor(uint32_t value) : value_(value) {}
  //! The first component is blue, the third red: c0 | c1 << 8 | c2 << 16.
  constexpr XiColor(uint8_t c0, uint8_t c1, uint8_t c2) : value_(uint32_t(c0) | uint32_t(c1) << 8 | uint32_t(c2) << 16) {}

  constexpr operator uint32_t() const { return value_; }
  constexpr uint32_t Value() const { return value_; }
  //! Bits 0-7 and 8-15.
  constexpr uint8_t Blue() const { return uint8_t(value_); }
  constexpr uint8_t Green() const { return uint8_t(value_ >> 8); }
  constexpr uint8_t Red() const { return uint8_t(value_ >> 16); }

private:
  uint32_t value_ = 0;
};
static_assert(sizeof(XiColor) == 4);

//! A pen: pattern 0 invisible, 1 solid, 2 dashed, any other solid.
struct XiPen : XinPen {
  constexpr XiPen() : XinPen{1, 1, int32_t(XiColor::kDefault)} {}
  constexpr XiPen(const XinPen& native) : XinPen(native) {}
  void Init(XiColor color, int32_t pattern, int16_t width) { *this = XiPen(XinPen{width, pattern, int32_t(color.Value())}); }
  XiColor GetColor() const { return XiColor(uint32_t(color)); }
};
static_assert(sizeof(XiPen) == sizeof(XinPen));

//! A brush: 0 hollow, 1 solid, 2 to 7 hatched, any other solid.
struct XiBrush : XinBrush {
  constexpr XiBrush() : XinBrush{1, int32_t(XiColor::kDefault)} {}
  constexpr XiBrush(const XinBrush& native) : XinBrush(native) {}
  void Init(XiColor color, int32_t pattern) { *this = XiBrush(XinBrush{pattern, int32_t(color.Value())}); }
  XiColor GetColor() const { return XiColor(uint32_t(color)); }
};
static_assert(sizeof(XiBrush) == sizeof(XinBrush));

//! The native drawing-tools record whole; the default is the native default.
struct XiDrawTools : XinDrawTools {
  XiDrawTools();
  XiDrawTools(const XinDrawTools& native) : XinDrawTools(native) {}
  //! Pen, brush and mode; fore colour default, back colour white, not opaque.
  void Init(const XiPen& pen, const XiBrush& brush, int32_t mode);
  XiPen GetPen() const { return XiPen(pen); }
  XiBrush GetBrush() const { return XiBrush(brush); }
};
static_assert(sizeof(XiDrawTools) == sizeof(XinDrawTools));
