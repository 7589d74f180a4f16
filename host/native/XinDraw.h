// Drawing tools and drawing: the pen, brush, draw mode, text colours and
// clip of a native window's drawing context, and lines, rectangles, ovals,
// arcs, pies, polygons, the grey dither, bitmaps, icons and text drawn with
// them, by the platform's pixel rules:
//
//   - a line leaves out its last pixel; a line rising to the right is moved
//     up one pixel first;
//   - a rectangle's right and bottom edges are outside it (outline and fill);
//   - colours are 0x00RRGGBB; 0x80000000, the default, draws black;
//   - draw modes copy, not-xor and xor act on pens and brushes; text and
//     bitmaps are always copied.
//
// Outside a paint each call attaches the window's surface for its own
// duration and shows what it drew without asking the window to paint.
#pragma once

#include "host/contract/XinContract.h"

#include <QRect>

#include <cstdint>

class QPainter;
class QWidget;
class XIDC;

//! One drawing call's hold on a window's drawing context: outside a paint it
//! attaches the surface for the call, and what the call drew goes to the
//! screen as it stands, without a paint event of the window.
class XinDrawCall {
public:
  explicit XinDrawCall(XinWindow* window);
  ~XinDrawCall();
  XinDrawCall(const XinDrawCall&) = delete;
  XinDrawCall& operator=(const XinDrawCall&) = delete;

  //! The attached painter, or null (no drawing context).
  QPainter* Painter() const;
  XIDC* DC() const { return dc_; }
  //! Whether what the call draws must be shown (outside a paint, on a screen surface).
  bool ShowsOnScreen() const;
  //! The part of the surface that changed.
  void Shown(QRect area) const;
  //! The part a shape's outline and fill touch, with the pen's width.
  void ShownWithPen(const QRect& area) const;

private:
  XIDC* dc_ = nullptr;
  QWidget* surface_ = nullptr;
  bool in_paint_ = false;
};

//! The drawing context of a window; null for the screen window, scroll bars or a window without host.
XIDC* XinWindowDrawContextGet(XinWindow* window);

void XinDrawToolsDefaultInit(XinDrawTools* tools);
void XinWindowDrawToolsSet(XinWindow* window, const XinDrawTools* tools);
XinDrawTools* XinWindowDrawToolsGet(XinWindow* window, XinDrawTools* tools);
void XinWindowPenSet(XinWindow* window, const XinPen* pen);
void XinWindowBrushSet(XinWindow* window, const XinBrush* brush);
void XinWindowDrawModeSet(XinWindow* window, int32_t mode);
void XinWindowTextForeColorSet(XinWindow* window, int32_t color);
void XinWindowTextBackColorSet(XinWindow* window, int32_t color);
void XinWindowTextOpaqueSet(XinWindow* window, int16_t opaque);
void XinWindowClipSet(XinWindow* window, const XinRect* rect);
int16_t XinWindowClipGet(XinWindow* window, XinRect* rect);
void XinWindowPenMove(XinWindow* window, const XinPoint* point);
void XinWindowLineDraw(XinWindow* window, const XinPoint* point);
void XinWindowRectDraw(XinWindow* window, const XinRect* rect);
void XinWindowOvalDraw(XinWindow* window, const XinRect* rect);
void XinWindowArcDraw(XinWindow* window, const XinRect* rect, const XinPoint* start, const XinPoint* end);
void XinWindowPieDraw(XinWindow* window, const XinRect* rect, const XinPoint* start, const XinPoint* end);
void XinWindowPolygonDraw(XinWindow* window, const XinPoint* points, int32_t count);
void XinWindowRectDither(XinWindow* window, const XinRect* rect);
void XinWindowBitmapDraw(XinWindow* window, XinBitmap* bitmap, const XinRect* destination, const XinRect* source,
                         int32_t transparent);
void XinWindowIconDraw(XinWindow* window, int32_t x, int32_t y, int32_t icon_id);
void XinWindowTextDraw(XinWindow* window, XinFont* font, int32_t x, int32_t y, const char* text, int32_t length);
void XinWindowTextRotatedDraw(XinWindow* window, XinFont* font, int32_t x, int32_t y, int32_t angle,
                              const char* text, int32_t length);
void XinWindowTextRectDraw(XinWindow* window, XinFont* font, const XinRect* rect, int32_t horizontal,
                           int32_t vertical, const char* text, int32_t length);
int16_t XinWindowDrawBegin(XinWindow* window);
void XinWindowDrawEnd(XinWindow* window);
int32_t XinColorMake(uint8_t first, uint8_t second, uint8_t third);
