/*
 * Paints into a framework window by turning context coordinates into client coordinates and
 * handing them to the native layer. Init must run first: it binds the window and takes the scroll
 * offsets that both ToWindow overloads subtract. The offsets are a snapshot, so a context kept
 * across a scroll needs another Init. Pen, brush and clip live in the native window, so what one
 * method sets affects later drawing, through other contexts too.
 */
#include "framework/control/XiDrawContext.h"

#include "framework/app/XiWindow.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"

#include <cstring>

namespace {

//! The native alignment code of a horizontal alignment.
int32_t NativeHorizontal(int32_t horizontal) {
  // Left shares the default case, so a value outside the enum is also drawn left-aligned.
  switch (horizontal) {
  case XiDrawContext::kCentre: return 5;
  case XiDrawContext::kRight: return 4;
  case XiDrawContext::kWrapped: return 6;
  default: return 3;
  }
}

XinFont* NativeOf(const XiFont& font) {
  // An empty font handle gives null: SetFont then keeps the window's font, the text drawing calls
  // pass the null on, and measuring reports failure or 0.
  return font ? font->GetNativeFont() : nullptr;
}

//! The native font to measure with. A font is mapped to the window it was last drawn in; the font
//! cache shares fonts between windows, so that window may have closed since: the font is then
//! measured on the main window, whose screen the windows share.
XinFont* MeasuredNativeOf(const XiFont& font) {
  XinFont* native = NativeOf(font);
  // Only a font that has no window is mapped anew, so measuring does not take a font away from the
  // window it is mapped to.
  if (native && !XinFontWindowGet(native) && XinFontMapOnMainWindowAllowed())
    XinWindowFontMap(XinMainWindowGet(), native);
  return native;
}

} // namespace

void XiDrawContext::Init(const XiHandle<XiWindowImp>& window) {
  window_ = window;
  // Cleared first, so that binding a window without a native one leaves no offsets from an earlier
  // binding.
  originH_ = originV_ = 0;
  if (XinWindow* native = GetNativeWindow())
    xi_scroll_offsets_get(native, &originH_, &originV_);
}

void XiDrawContext::InitFromObject(XiWindowImp* window) {
  Init(XiHandle<XiWindowImp>(window));
}

XinWindow* XiDrawContext::GetNativeWindow() const {
  return window_ ? window_->GetNativeWindow() : nullptr;
}

XiPoint XiDrawContext::ToWindow(const XiPoint& point) const {
  // XinPoint stores v first. With originV_ 100 and originH_ 20, the point v 130, h 50 becomes v
  // 30, h 30.
  return XiPoint(XinPoint{point.v - originV_, point.h - originH_});
}

XiRect XiDrawContext::ToWindow(const XiRect& rect) const {
  return XiRect(rect.top - originV_, rect.left - originH_, rect.bottom - originV_, rect.right - originH_);
}

XiDrawTools XiDrawContext::GetDrawTools() const {
  XinDrawTools tools{};
  // The record starts from the native defaults before the window's tools are read over it.
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsGet(GetNativeWindow(), &tools);
  return XiDrawTools(tools);
}

void XiDrawContext::SetDrawTools(const XiDrawTools& tools) {
  XinWindowDrawToolsSet(GetNativeWindow(), &tools);
}

void XiDrawContext::SetPen(const XiPen& pen) {
  XinWindowPenSet(GetNativeWindow(), &pen);
}

void XiDrawContext::SetBrush(const XiBrush& brush) {
  XinWindowBrushSet(GetNativeWindow(), &brush);
}

void XiDrawContext::SetDrawMode(int32_t mode) {
  XinWindowDrawModeSet(GetNativeWindow(), mode);
}

void XiDrawContext::SetTextForeColor(XiColor color) {
  XinWindowTextForeColorSet(GetNativeWindow(), int32_t(color.Value()));
}

void XiDrawContext::SetTextBackColor(XiColor color) {
  XinWindowTextBackColorSet(GetNativeWindow(), int32_t(color.Value()));
}

void XiDrawContext::SetTextOpaque(bool opaque) {
  XinWindowTextOpaqueSet(GetNativeWindow(), opaque ? 1 : 0);
}

void XiDrawContext::SetFont(const XiFont& font) {
  if (XinFont* native = NativeOf(font))
    XinWindowFontMap(GetNativeWindow(), native);
}

void XiDrawContext::SetClipRect(const XiRect& rect) {
  // The test must come before the translation: with originV_ 100 an all-zero rectangle would turn
  // into top -100 and no longer mean "no clip".
  if (rect.IsAllZero()) {
    XinWindowClipSet(GetNativeWindow(), nullptr);
    return;
  }
  const XiRect clip = ToWindow(rect);
  XinWindowClipSet(GetNativeWindow(), &clip);
}

XiRect XiDrawContext::GetClipRect() const {
  XinRect clip{};
  if (!XinWindowClipGet(GetNativeWindow(), &clip))
    clip = XinRect{0, 0, 0, 0};
  // The inverse of ToWindow: with originV_ 100 a native top of 10 is reported as 110.
  return XiRect(clip.top + originV_, clip.left + originH_, clip.bottom + originV_, clip.right + originH_);
}

void XiDrawContext::FillWindow(XiColor color) {
  XinWindow* native = GetNativeWindow();
  // Pattern 0 makes the pen invisible, so the fill gets no outline. This pen and the solid brush
  // stay set in the window, so a caller that goes on drawing must choose its own.
  const XinPen invisible{1, 0, int32_t(XiColor::kDefault)};
  const XinBrush solid{1, int32_t(color.Value())};
  XinWindowPenSet(native, &invisible);
  XinWindowBrushSet(native, &solid);
  XinRect client{};
  // The rectangle comes from the native window and is already in client coordinates, so it is not
  // translated.
  XinWindowRectGet(native, &client);
  XinWindowRectDraw(native, &client);
}

void XiDrawContext::DrawEllipse(const XiRect& rect) {
  const XiRect place = ToWindow(rect);
  XinWindowOvalDraw(GetNativeWindow(), &place);
}

void XiDrawContext::DrawPie(const XiRect& rect, const XiPoint& start, const XiPoint& end) {
  const XiRect place = ToWindow(rect);
  const XiPoint from = ToWindow(start), to = ToWindow(end);
  XinWindowPieDraw(GetNativeWindow(), &place, &from, &to);
}

void XiDrawContext::DrawArc(const XiRect& rect, const XiPoint& start, const XiPoint& end) {
  const XiRect place = ToWindow(rect);
  const XiPoint from = ToWindow(start), to = ToWindow(end);
  XinWindowArcDraw(GetNativeWindow(), &place, &from, &to);
}

void XiDrawContext::DrawPolygon(const std::vector<XiPoint>& points) {
  std::vector<XinPoint> native;
  native.reserve(points.size());
  for (const XiPoint& point : points)
    native.push_back(ToWindow(point));
  XinWindowPolygonDraw(GetNativeWindow(), native.data(), int32_t(native.size()));
}

void XiDrawContext::LineTo(const XiPoint& point) {
  // Only the end point is given; the line starts at the window's current pen position, which
  // DrawLine sets explicitly in mode 0.
  const XiPoint to = ToWindow(point);
  XinWindowLineDraw(GetNativeWindow(), &to);
}

void XiDrawContext::DrawLine(const XiPoint& from, const XiPoint& to, int32_t mode) {
  if (mode == 0) {
    const XiPoint start = ToWindow(from), end = ToWindow(to);
    XinWindowPenMove(GetNativeWindow(), &start);
    XinWindowLineDraw(GetNativeWindow(), &end);
    return;
  }
  // The points go in untranslated because this routine subtracts the scroll offset itself; using
  // ToWindow here would subtract it twice.
  xi_draw_3d_line(GetNativeWindow(), from, to, mode == 1 ? 1 : 0);
}

void XiDrawContext::DrawBevel(const XiRect& rect, bool sunk) {
  // The pen width sets the number of one-pixel rings, each one pixel further in. Width 3 on 10,
  // 10, 50, 50 draws that ring, then 11, 11, 49, 49, then 12, 12, 48, 48; width 0 draws nothing.
  const int32_t width = GetDrawTools().pen.width;
  XiRect ring = rect;
  for (int32_t i = 0; i < width; ++i) {
    xi_draw_3d_rect(GetNativeWindow(), &ring, sunk ? 1 : 0, 1, 0, 0, 0, 0);
    ring = ring.Inflated(-1);
  }
}

void XiDrawContext::Draw3dRect(const XiRect& rect, int32_t style, XiColor color) {
  // Read before anything is changed: the flat frame replaces the window's pen and brush and puts
  // them back from this copy.
  const XiDrawTools tools = GetDrawTools();
  if (style == 0) {
    // A hollow brush keeps the frame from painting over its interior.
    const XinBrush hollow{0, int32_t(XiColor::kDefault)};
    XinWindowBrushSet(GetNativeWindow(), &hollow);
    // A thick frame is built from one-pixel rings going inwards, so it never grows beyond the
    // rectangle. A width of 0 still gives one ring.
    const int32_t rings = tools.pen.width > 1 ? tools.pen.width : 1;
    XiPen thin = tools.GetPen();
    thin.width = 1;
    XinWindowPenSet(GetNativeWindow(), &thin);
    XiRect ring = ToWindow(rect);
    for (int32_t i = 0; i < rings; ++i) {
      XinWindowRectDraw(GetNativeWindow(), &ring);
      ring = ring.Inflated(-1);
    }
    XinWindowDrawToolsSet(GetNativeWindow(), &tools);
    return;
  }
  // Takes the untranslated rectangle, unlike the flat frame above. Any style other than 0 and 1 is
  // drawn raised.
  xi_draw_3d_rect(GetNativeWindow(), &rect, style == 1 ? 1 : 0, tools.pen.width, tools.pen.color, tools.brush.color,
                  int32_t(color.Value()), 1);
}

void XiDrawContext::DrawIcon(const XiPoint& point, int32_t iconId, XiColor, XiColor) {
  const XiPoint at = ToWindow(point);
  // The native icon and text calls take h before v, the reverse of the order in the point record.
  XinWindowIconDraw(GetNativeWindow(), at.h, at.v, iconId);
}

void XiDrawContext::DrawBitmap(const XiBitmap& bitmap, const XiRect& rect) {
  if (!bitmap || !bitmap->GetXiBitmap())
    return;
  XinWindow* native = GetNativeWindow();
  XinRect clip{};
  // Read natively and not through GetClipRect, which adds the origin and would no longer match the
  // translated destination.
  const bool clipped = XinWindowClipGet(native, &clip) != 0;
  const XiRect destination = ToWindow(rect);
  // The interface layer's routine sets the clip it is given as it stands: the window's own clip.
  xi_bitmap_draw(bitmap->GetXiBitmap(), native, &destination, clipped ? &clip : nullptr, 0);
}

void XiDrawContext::DrawText(const XiFont& font, const XiPoint& point, const char* text, int32_t length) {
  const XiPoint at = ToWindow(point);
  XinWindowTextDraw(GetNativeWindow(), NativeOf(font), at.h, at.v, text, length);
}

void XiDrawContext::DrawTextRotated(const XiFont& font, const XiPoint& point, int32_t degrees, const char* text,
                                    int32_t length) {
  const XiPoint at = ToWindow(point);
  // The native layer turns text clockwise by whole degrees: the escapement (360 - angle) x 10 tenths.
  XinWindowTextRotatedDraw(GetNativeWindow(), NativeOf(font), at.h, at.v, degrees, text, length);
}

void XiDrawContext::DrawTextInRect(const XiFont& font, const XiRect& rect, int32_t horizontal, int32_t vertical,
                                   const char* text, int32_t length) {
  const XiRect place = ToWindow(rect);
  XinWindowTextRectDraw(GetNativeWindow(), NativeOf(font), &place, NativeHorizontal(horizontal), vertical, text,
                        length);
}

bool XiDrawContext::CalcTextRect(const XiFont& font, XiRect& rect, int32_t, int32_t vertical, const char* text,
                                 int32_t length) const {
  XinFont* native = MeasuredNativeOf(font);
  if (!native)
    return false;
  // Measuring works on a copy, so the caller's rectangle also stays as it was when the native call
  // fails.
  XinRect measured = rect;
  // The 6 is the word-wrapped code from NativeHorizontal, used whatever horizontal alignment the
  // caller passes. No translation is needed, so the result stays in the caller's coordinates.
  if (!XinFontTextRectMeasure(native, &measured, 6, vertical, text, length))
    return false;
  rect = XiRect(measured);
  return true;
}

void XiDrawContext::ScrollRect(const XiRect& rect, int32_t dx, int32_t dy) {
  const XiRect place = ToWindow(rect);
  // The rectangle is a position and is translated; dx and dy are distances and are not.
  XinWindowRectScroll(GetNativeWindow(), &place, dx, dy);
}

void XiDrawContext::Update() {
  XinWindowUpdate(GetNativeWindow());
}

bool XiDrawContext::NeedsPaint(const XiRect& rect) const {
  const XiRect place = ToWindow(rect);
  return XinWindowPaintNeeds(GetNativeWindow(), &place) != 0;
}

int32_t XiFontTextWidth(const XiFont& font, const char* text, int32_t length) {
  XinFont* native = MeasuredNativeOf(font);
  // A missing native font gives 0, so it can be told apart from the -1 for text past the native
  // limit.
  return native ? XinFontTextWidthGet(native, text, length) : 0;
}
