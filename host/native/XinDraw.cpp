/*
 * Carries out drawing requests for native windows through the painter of the window's XIDC. A
 * shape, bitmap or text function holds a XinDrawCall on its stack, draws with the painter it
 * gives, and reports the touched area through Shown or ShownWithPen; the destructor then releases
 * the context. The functions that set or read pen, brush, colours and clip work on the context
 * itself, which keeps these values between calls, so a pen move takes effect in a later line.
 * XinWindowDrawContextGet finds the context for them all, and a window without one turns the
 * request into a no-op or a zero result.
 */
#include "host/native/XinDraw.h"

#include "host/bitmap/XinBitmapCache.h"
#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinTabControl.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinText.h"
#include "host/native/XinWindowRecord.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

//! Runs a drawing step that the platform always copies (text, bitmaps): the
//! draw mode does not act on it.
template <class Step>
void Copied(QPainter* painter, Step step) {
  // The painter goes on to serve later shapes, so its mode is put back after the step; otherwise
  // they would lose the context's draw mode.
  const QPainter::CompositionMode mode = painter->compositionMode();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  step();
  painter->setCompositionMode(mode);
}

QRect Box(const XinRect& rect) {
  // The right and bottom edges are exclusive: left 10 and right 20 give a width of 10, pixels 10
  // to 19.
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

//! The outline rectangle of a shape whose right and bottom edges are outside it.
QRect Outline(const XinRect& rect) {
  // Qt's one-pixel outline covers one pixel more than the rectangle's width and height. With left
  // 10 and right 20 the width is 9, and the outline touches pixels 10 to 19, the same ones Box
  // covers.
  return QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
}

//! The angle (degrees, counter-clockwise from 3 o'clock) at which the ray from
//! the ellipse's centre through a point meets the ellipse, as Qt's arcs measure it.
double ArcAngle(const QRectF& box, const XinPoint& point) {
  // Dividing by the half axes turns the ellipse into a circle, and the vertical offset is negated
  // because v grows downwards. In a box 100 wide and 50 high, the corner point 50 right of and 25
  // above the centre gives 45 degrees. The floor of 0.5 keeps an empty box from dividing by zero.
  const QPointF centre = box.center();
  const double a = std::max(box.width() / 2, 0.5), b = std::max(box.height() / 2, 0.5);
  return std::atan2(-(point.v - centre.y()) / b, (point.h - centre.x()) / a) * 180.0 / M_PI;
}

//! Start and span in sixteenths of a degree, counter-clockwise from start to
//! end; equal points make the whole ellipse.
std::pair<int, int> ArcAngles(const QRectF& box, const XinPoint& start, const XinPoint& end) {
  // From 90 to 0 degrees the raw span is -90, which becomes 270, or 4320 sixteenths. Equal points
  // start at 0 and become 360, or 5760 sixteenths.
  const double from = ArcAngle(box, start);
  double span = ArcAngle(box, end) - from;
  while (span <= 0)
    span += 360.0;
  return {int(std::lround(from * 16)), int(std::lround(span * 16))};
}

//! An arc or a pie: the shape from the start point's angle to the end point's
//! on the ellipse in the rectangle.
template <class Shape>
void ArcShapeDraw(XinWindow* window, const XinRect* rect, const XinPoint* start, const XinPoint* end, Shape shape) {
  // Missing arguments end the call before the context is touched. The angles are measured on the
  // same reduced box that the shape is drawn in, so the ends fall on the drawn ellipse; the area
  // reported is the full rectangle plus the pen.
  if (!rect || !start || !end)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  const QRect box = Outline(*rect);
  const auto [from, span] = ArcAngles(box, *start, *end);
  shape(*painter, box, from, span);
  call.ShownWithPen(Box(*rect));
}

// A given font wins. The context holds a bare pointer to its current font, so that one is used
// only while XinFontAlive still knows it; on null the callers draw with dc->Font().
XinFont* FontFor(XIDC* dc, XinFont* font) {
  if (font)
    return font;
  return XinFontAlive(dc->current_font) ? dc->current_font : nullptr;
}

//! A print window's drawing of a given font: the font is made anew for the printer.
void PrinterRemake(XinWindow* window, XIDC* dc, XinFont* font, bool choose_face) {
  // Acts on a popup window whose context is a printer, and leaves screen drawing alone. With
  // current_font cleared, a later call without a font falls back on dc->Font() until another is
  // set. Tagging the font with the window lets XinWindowTextRotatedDraw take the font's stored
  // ascent as measured for this device.
  if (!font || window->kind != XinNativeKind::Popup || !dc->IsPrinter())
    return;
  dc->current_font = nullptr;
  XinFontPrinterRemake(font, dc->Device(), choose_face);
  font->window = window;
}

} // namespace

XinDrawCall::XinDrawCall(XinWindow* window) : dc_(XinWindowDrawContextGet(window)) {
  if (!dc_)
    return;
  // A window without a core gets no surface, so ShowsOnScreen is false for it and nothing is
  // reported. The paint state is read here once and holds for the whole call.
  XinWCore* core = window->core;
  // Painting: the core's paint or a host's own drawing delivery (a base clip is set only then).
  in_paint_ = (core && !core->PaintRect().isNull()) || !XinRectEmpty(dc_->BaseClip());
  surface_ = core ? core->Surface() : nullptr;
  dc_->Acquire();
}

// Matches the Acquire of the constructor on each way out, so the drawing functions can return
// early. Copying is deleted, which keeps it at one Release for one Acquire.
XinDrawCall::~XinDrawCall() {
  if (dc_)
    dc_->Release(false);
}

QPainter* XinDrawCall::Painter() const {
  return dc_ ? dc_->Painter() : nullptr;
}

// During a paint the surface is being brought to the screen anyway, so a further update would only
// repeat the work.
bool XinDrawCall::ShowsOnScreen() const {
  return dc_ && !in_paint_ && surface_ && dc_->OnScreen();
}

// Cuts the area to the surface and then to the active clip, since nothing outside them can have
// changed. On a surface 100 wide, an area at x 90 with width 20 shrinks to width 10. The context
// is told of the area before update() queues the repaint, so the note is in place when that
// repaint comes.
void XinDrawCall::Shown(QRect area) const {
  if (!ShowsOnScreen())
    return;
  area = area.intersected(surface_->rect());
  if (dc_->ClipActive())
    area = area.intersected(XinRectToQt(dc_->GetClip()));
  if (area.isEmpty())
    return;
  dc_->ShownOnlyAdd(area);
  surface_->update(area);
}

void XinDrawCall::ShownWithPen(const QRect& area) const {
  // Half the width falls outside the outline, and one more pixel covers rounding: width 5 grows
  // the area by 3 on each side, width 1 by 1. Pen pattern 0 draws no outline and adds nothing. The
  // context is used without a test, so call this only after Painter() gave a painter.
  const int grow = dc_->pen_style == 0 ? 0 : dc_->pen_width / 2 + 1;
  Shown(area.adjusted(-grow, -grow, grow, grow));
}

XIDC* XinWindowDrawContextGet(XinWindow* window) {
  if (!window || !window->host)
    return nullptr;
  switch (window->kind) {
  case XinNativeKind::Screen:
  case XinNativeKind::ScrollBar:
    return nullptr;
  case XinNativeKind::Main: {
    // The main window draws on the client area inside the frame, not on the frame that its record
    // has as host.
    CMainFrame* frame = XinHost().main_frame.data();
    return frame ? &frame->MdiClient()->DC() : nullptr;
  }
  case XinNativeKind::PushButton:
    // The casts here are unchecked: the record's kind alone vouches for the class of the host, so
    // the two must be set together.
    return &static_cast<CXinPushButton*>(window->host.data())->DC();
  case XinNativeKind::RadioButton:
    return &static_cast<CXinRadioButton*>(window->host.data())->DC();
  case XinNativeKind::CheckBox:
    return &static_cast<CXinCheckBox*>(window->host.data())->DC();
  case XinNativeKind::TabControl:
    return &static_cast<CXinTabControl*>(window->host.data())->DC();
  default:
    break;
  }
  // The host's context is looked up once; a record whose host went has none.
  if (window->draw_context_host != window->host.data()) {
    // A null result is remembered as well, so an unsuitable host is not looked up again until the
    // record gets another host.
    XinHostWidget* host = XinHostWidgetOf(window->host);
    window->draw_context = host ? &host->DC() : nullptr;
    window->draw_context_host = window->host.data();
  }
  return window->draw_context;
}

void XinDrawToolsDefaultInit(XinDrawTools* tools) {
  if (!tools)
    return;
  *tools = XinDrawTools{};
  // Pattern 1 matters here: pattern 0 is the hollow pen, with which XinWindowRectDraw fills and
  // draws no outline.
  tools->pen = XinPen{1, 1, kXinDefaultColor};
  tools->brush = XinBrush{1, kXinDefaultColor};
  tools->draw_mode = 0;
  tools->fore_color = kXinDefaultColor;
  tools->back_color = 0x00FFFFFF;
  tools->opaque = 0;
}

// Copies the tools into the context. Text colours, opacity and draw mode reach their setters only
// when they differ from what the context holds; pen and brush are handed over each time.
void XinWindowDrawToolsSet(XinWindow* window, const XinDrawTools* tools) {
  XIDC* dc = XinWindowDrawContextGet(window);
  if (!dc || !tools)
    return;
  dc->SetPen(tools->pen.width, tools->pen.pattern, tools->pen.color, true);
  dc->SetBrush(tools->brush.pattern, tools->brush.color, true);
  if (dc->fore_color != tools->fore_color)
    dc->SetForeColor(tools->fore_color);
  if (dc->back_color != tools->back_color)
    dc->SetBackColor(tools->back_color);
  if (dc->opaque != tools->opaque)
    dc->SetOpaque(tools->opaque);
  if (dc->draw_mode != tools->draw_mode)
    dc->SetDrawMode(tools->draw_mode);
}

// Returns the caller's own buffer once filled, or null with the buffer untouched when there is no
// context. Handing the result to XinWindowDrawToolsSet later brings these tools back.
XinDrawTools* XinWindowDrawToolsGet(XinWindow* window, XinDrawTools* tools) {
  XIDC* dc = XinWindowDrawContextGet(window);
  if (!dc || !tools)
    return nullptr;
  *tools = XinDrawTools{};
  // A hollow pen is kept at width 2, as the platform makes it.
  tools->pen = XinPen{dc->pen_width, dc->pen_style, dc->pen_color};
  tools->brush = XinBrush{dc->brush_pattern, dc->brush_color};
  tools->draw_mode = dc->draw_mode;
  tools->fore_color = dc->fore_color;
  tools->back_color = dc->back_color;
  tools->opaque = int16_t(dc->opaque);
  return tools;
}

void XinWindowPenSet(XinWindow* window, const XinPen* pen) {
  if (XIDC* dc = XinWindowDrawContextGet(window); dc && pen)
    dc->SetPen(pen->width, pen->pattern, pen->color, true);
}

void XinWindowBrushSet(XinWindow* window, const XinBrush* brush) {
  if (XIDC* dc = XinWindowDrawContextGet(window); dc && brush)
    dc->SetBrush(brush->pattern, brush->color, true);
}

void XinWindowDrawModeSet(XinWindow* window, int32_t mode) {
  if (XIDC* dc = XinWindowDrawContextGet(window); dc && dc->draw_mode != mode)
    dc->SetDrawMode(mode);
}

void XinWindowTextForeColorSet(XinWindow* window, int32_t color) {
  if (XIDC* dc = XinWindowDrawContextGet(window))
    dc->SetForeColor(color);
}

void XinWindowTextBackColorSet(XinWindow* window, int32_t color) {
  if (XIDC* dc = XinWindowDrawContextGet(window); dc && dc->back_color != color)
    dc->SetBackColor(color);
}

void XinWindowTextOpaqueSet(XinWindow* window, int16_t opaque) {
  if (XIDC* dc = XinWindowDrawContextGet(window); dc && dc->opaque != opaque)
    dc->SetOpaque(opaque);
}

void XinWindowClipSet(XinWindow* window, const XinRect* rect) {
  if (XIDC* dc = XinWindowDrawContextGet(window))
    dc->SetClip(rect);
}

int16_t XinWindowClipGet(XinWindow* window, XinRect* rect) {
  XIDC* dc = XinWindowDrawContextGet(window);
  // On 0 the caller's rectangle keeps its old value. A result of 1 does not say that a clip is in
  // force; Shown asks ClipActive for that.
  if (!dc || !rect)
    return 0;
  *rect = dc->GetClip();
  return 1;
}

// Only notes the position, without attaching a painter; XinWindowLineDraw starts from it.
void XinWindowPenMove(XinWindow* window, const XinPoint* point) {
  XIDC* dc = XinWindowDrawContextGet(window);
  if (!dc || !point)
    return;
  dc->pen_h = point->h;
  dc->pen_v = point->v;
}

void XinWindowLineDraw(XinWindow* window, const XinPoint* point) {
  if (!point)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  XIDC* dc = call.DC();
  int32_t startH = dc->pen_h, startV = dc->pen_v;
  const int32_t endH = point->h;
  int32_t endV = point->v;
  // The pen takes the requested end point before the shift below, so joined lines meet where the
  // caller asked. A line from (0,10) to (5,5) is drawn from (0,9) to (5,4) and leaves the pen at
  // (5,5). A line of no length moves the pen and draws nothing.
  dc->pen_h = endH;
  dc->pen_v = endV;
  // A line rising to the right lies one pixel higher on the platform.
  if (startH < endH && startV > endV) {
    --startV;
    --endV;
  }
  if (startH == endH && startV == endV)
    return;
  // Flat caps leave the end point out, as the platform's lines do.
  painter->drawLine(startH, startV, endH, endV);
  // The corners are sorted because a line may run in any direction, and a QRect made of two points
  // includes both.
  call.ShownWithPen(QRect(QPoint(std::min(startH, endH), std::min(startV, endV)),
                          QPoint(std::max(startH, endH), std::max(startV, endV))));
}

void XinWindowRectDraw(XinWindow* window, const XinRect* rect) {
  if (!rect)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  // Without an outline the brush covers the full box. From 2 by 2 pixels up, the reduced rectangle
  // is outlined and filled. A rectangle one pixel wide or high would shrink to nothing that way,
  // so it is filled with the pen's colour; an empty or reversed one draws nothing.
  if (call.DC()->pen_style == 0)
    painter->fillRect(Box(*rect), painter->brush());
  else if (rect->right - rect->left >= 2 && rect->bottom - rect->top >= 2)
    painter->drawRect(Outline(*rect));
  else if (rect->right > rect->left && rect->bottom > rect->top)
    painter->fillRect(Box(*rect), painter->pen().color());
  call.ShownWithPen(Box(*rect));
}

void XinWindowOvalDraw(XinWindow* window, const XinRect* rect) {
  if (!rect)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  painter->drawEllipse(Outline(*rect));
  call.ShownWithPen(Box(*rect));
}

void XinWindowArcDraw(XinWindow* window, const XinRect* rect, const XinPoint* start, const XinPoint* end) {
  // An arc is the curve alone: the brush has no part in it.
  ArcShapeDraw(window, rect, start, end,
               [](QPainter& painter, const QRect& box, int from, int span) { painter.drawArc(box, from, span); });
}

void XinWindowPieDraw(XinWindow* window, const XinRect* rect, const XinPoint* start, const XinPoint* end) {
  // A pie also joins both ends to the centre and fills the inside with the brush.
  ArcShapeDraw(window, rect, start, end,
               [](QPainter& painter, const QRect& box, int from, int span) { painter.drawPie(box, from, span); });
}

void XinWindowPolygonDraw(XinWindow* window, const XinPoint* points, int32_t count) {
  if (!points || count <= 0)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  QPolygon polygon(count);
  for (int32_t index = 0; index < count; ++index)
    polygon.setPoint(index, points[index].h, points[index].v);
  // Qt closes the shape itself, so the first point need not be repeated. With the odd-even rule, a
  // part enclosed twice, such as the middle of a five-pointed star, stays unfilled.
  painter->drawPolygon(polygon, Qt::OddEvenFill);
  call.ShownWithPen(polygon.boundingRect());
}

void XinWindowRectDither(XinWindow* window, const XinRect* rect) {
  const CROVEDOApp* app = XinHost().application;
  const XinCachedImage* first = app ? app->Graying(0) : nullptr;
  const XinCachedImage* second = app ? app->Graying(1) : nullptr;
  if (!rect || !first || !second)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  const QRect area = Box(*rect);
  const QPainter::CompositionMode mode = painter->compositionMode();
  // Ties the patterns to the surface's origin and not to the rectangle, so dithered areas side by
  // side join without a seam.
  painter->setBrushOrigin(0, 0);
  // Destination OR the first pattern, then destination AND the second.
  painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  painter->fillRect(area, QBrush(first->image));
  painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter->fillRect(area, QBrush(second->image));
  painter->setCompositionMode(mode);
  call.Shown(area);
}

void XinWindowBitmapDraw(XinWindow* window, XinBitmap* bitmap, const XinRect* destination, const XinRect* source,
                         int32_t transparent) {
  if (!bitmap || bitmap->image.isNull() || !destination || !source || !window)
    return;
  // While the frame still waits for its first repaint, bitmaps for the main window are dropped,
  // not queued.
  if (window->kind == XinNativeKind::Main && XinHost().main_frame && XinHost().main_frame->needs_first_repaint)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  const QRect target = Box(*destination);
  const QRect part = Box(*source);
  if (target.isEmpty() || part.isEmpty())
    return;
  Copied(painter, [&] {
    // The value -1 means no key colour, so 0 is a real key: black. In both branches the source
    // part is stretched to the target when their sizes differ.
    if (transparent == -1) {
      painter->drawImage(target, bitmap->image, part);
      return;
    }
    // The pixels of the key colour are left out.
    QImage keyed = bitmap->image.copy(part).convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so colours match by red, green and blue alone. A matching
    // pixel becomes 0, fully transparent, and source-over leaves the target as it was there. The
    // work is done on a copy, as the bitmap's own image may stand for a cache entry with other
    // users.
    const QRgb key = XinColorToQt(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
      for (int x = 0; x < keyed.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key)
          line[x] = 0;
    }
    painter->drawImage(target, keyed);
  });
  call.Shown(target);
}

void XinWindowIconDraw(XinWindow* window, int32_t x, int32_t y, int32_t icon_id) {
  const QIcon icon = XinIconResource(icon_id);
  if (icon.isNull())
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  // Icons are drawn at a fixed 32 by 32 pixels.
  const QRect area(x, y, 32, 32);
  Copied(painter, [&] { icon.paint(painter, area); });
  call.Shown(area);
}

void XinWindowTextDraw(XinWindow* window, XinFont* font, int32_t x, int32_t y, const char* text, int32_t length) {
  XinWindowTextRotatedDraw(window, font, x, y, 0, text, length);
}

void XinWindowTextRotatedDraw(XinWindow* window, XinFont* font, int32_t x, int32_t y, int32_t angle,
                              const char* text, int32_t length) {
  if (!text)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  XIDC* dc = call.DC();
  // Must come before the font is picked: it clears current_font and may change the font that the
  // reference below refers to.
  PrinterRemake(window, dc, font, true);
  XinFont* used = FontFor(dc, font);
  const QFont& qt = used ? used->qt : dc->Font();
  const QString shown = XinTextFrom(text, length);
  // The given y is the baseline: the text's top is the cached ascent above it,
  // and the glyphs stand on the device's own ascent below that top.
  const bool measuredHere = used && used->window == window;
  // Metrics are built on first use, since a font measured for this window and drawn off the screen
  // needs none.
  std::optional<QFontMetrics> measured;
  auto metrics = [&]() -> const QFontMetrics& {
    if (!measured)
      measured.emplace(qt, dc->Device());
    return *measured;
  };
  // For a font measured for this window, both ascents agree and the baseline is y. With a stored
  // ascent of 12 and a device ascent of 14, y 100 gives top 88 and a baseline at 102. Without a
  // font record the ascent cancels out and the baseline is again y.
  const int ascent = measuredHere ? used->metrics.ascent : metrics().ascent();
  const int top = y - (used ? used->metrics.ascent : ascent);
  // Text is drawn with the text colour as its pen, so the shapes' pen and mode are saved here and
  // put back. The font stays set, which spares the next text in the same font a change.
  const QPainter::CompositionMode mode = painter->compositionMode();
  const QPen pen = painter->pen();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (painter->font() != qt)
    painter->setFont(qt);
  painter->setPen(XinColorToQt(dc->fore_color));
  if (angle == 0) {
    painter->drawText(x, top + ascent, shown);
  } else {
    // The turn is about the top left corner of the text, not its baseline, and a positive angle is
    // clockwise: at 90 the text runs downwards.
    painter->save();
    painter->translate(x, top);
    painter->rotate(angle);
    painter->drawText(0, ascent, shown);
    painter->restore();
  }
  painter->setPen(pen);
  painter->setCompositionMode(mode);
  if (!call.ShowsOnScreen())
    return;
  const int width = metrics().horizontalAdvance(shown);
  if (angle == 0) {
    call.Shown(QRect(x - 1, top, width + 2, metrics().height()));
  } else {
    // Repeats the painter's transform to find the upright box around the turned text. At 90
    // degrees, text 50 wide and 16 high gives a box 16 by 52, then 18 by 54 with the margin.
    const QTransform turn = QTransform().translate(x, top).rotate(angle);
    call.Shown(turn.mapRect(QRect(-1, 0, width + 2, metrics().height())).adjusted(-1, -1, 1, 1));
  }
}

void XinWindowTextRectDraw(XinWindow* window, XinFont* font, const XinRect* rect, int32_t horizontal,
                           int32_t vertical, const char* text, int32_t length) {
  if (!rect || !text)
    return;
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return;
  XIDC* dc = call.DC();
  PrinterRemake(window, dc, font, false);
  XinFont* used = FontFor(dc, font);
  // Horizontal 6 wraps at words and stays at the top; other values give a single line,
  // left-aligned unless 4 or 5. For a single line, vertical 0 is top, 1 is centre and the rest is
  // bottom.
  int flags = 0;
  switch (horizontal) {
  case 4: flags = Qt::AlignRight | Qt::TextSingleLine; break;
  case 5: flags = Qt::AlignHCenter | Qt::TextSingleLine; break;
  case 6: flags = Qt::AlignLeft | Qt::TextWordWrap; break;
  default: flags = Qt::AlignLeft | Qt::TextSingleLine; break;
  }
  // The vertical modes act on single lines only.
  if (horizontal == 6 || vertical == 0)
    flags |= Qt::AlignTop;
  else
    flags |= vertical == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
  const QRect area = Box(*rect);
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setFont(used ? used->qt : dc->Font());
  painter->setPen(XinColorToQt(dc->fore_color));
  // Narrows a clip that is already set instead of replacing it, so text cannot leave the window's
  // own clip. restore() undoes this along with font, pen and mode.
  painter->setClipRect(area, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // The background covers just the bounds of the text within the rectangle, not the whole
  // rectangle.
  if (dc->opaque)
    painter->fillRect(painter->boundingRect(area, flags, XinTextFrom(text, length)).intersected(area),
                      XinColorToQt(dc->back_color));
  painter->drawText(area, flags, XinTextFrom(text, length));
  painter->restore();
  call.Shown(area);
}

int16_t XinWindowDrawBegin(XinWindow* window) {
  XIDC* dc = XinWindowDrawContextGet(window);
  if (!dc)
    return 0;
  // Releases first, so the drawing starts from a fresh Acquire. The result is 1 only if the
  // context then reports itself attached; XinWindowDrawEnd is the matching release.
  dc->Release(true);
  dc->Acquire();
  return dc->Attached() ? 1 : 0;
}

void XinWindowDrawEnd(XinWindow* window) {
  if (XIDC* dc = XinWindowDrawContextGet(window))
    dc->Release(true);
}

int32_t XinColorMake(uint8_t first, uint8_t second, uint8_t third) {
  // The first value lands in the lowest byte: 1, 2, 3 give 1 + 512 + 196608 = 197121, or 0x030201.
  // The top byte stays 0, so neither the default colour nor -1 can result.
  return int32_t(first) + int32_t(second) * 256 + int32_t(third) * 65536;
}
