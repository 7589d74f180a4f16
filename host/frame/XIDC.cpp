/*
 * Keeps a counted painter attached to one of three targets (the backing image, a substitute device
 * or a borrowed painter) and puts the stored tools and clip on it. What is set while nothing is
 * attached is kept and applied by the next Acquire that opens a painter. Changing the target
 * forces a release, which also sets the use count to 0, so drawing needs a new Acquire after it.
 */
#include "host/frame/XIDC.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinQtRect.h"

#include <utility>

QColor XinColorToQt(int32_t color) {
  if (color == kXinDefaultColor)
    return QColor(0, 0, 0);
  return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

XIDC::~XIDC() {
  Release(true);
}

void XIDC::EnsureSize(QSize size) {
  size = size.expandedTo(QSize(1, 1));
  if (device_ || external_)
    return;
  if (!surface_.isNull() && surface_.width() >= size.width() && surface_.height() >= size.height())
    return;
  const bool held = painter_ != nullptr;
  // The painter has to end before the image under it is replaced; begin() then starts from default
  // state, so tools and clip are applied again.
  if (held)
    painter_->end();
  // Each side grows by itself and never shrinks: a 100x50 surface asked for 80x60 becomes 100x60.
  QImage grown(size.expandedTo(surface_.size()), QImage::Format_RGB32);
  grown.fill(Qt::white);
  if (!surface_.isNull()) {
    QPainter copy(&grown);
    copy.drawImage(0, 0, surface_);
  }
  surface_ = std::move(grown);
  if (held) {
    painter_->begin(&surface_);
    ApplyTools();
    ApplyClip();
  }
}

void XIDC::SetDevice(QPaintDevice* device) {
  Release(true);
  device_ = device;
}

void XIDC::SetExternalPainter(QPainter* painter, bool printer) {
  // Release must still see the old external_, because it restores the borrowed painter only when
  // active_ equals it.
  Release(true);
  external_ = painter;
  printer_ = painter && printer;
}

QPaintDevice* XIDC::Device() {
  if (external_ && external_->device())
    return external_->device();
  if (device_)
    return device_;
  return &surface_;
}

void XIDC::Acquire() {
  // A count above 0 without a painter means that the last attach failed; it is tried again and the
  // count restarts at 1.
  if (nesting_ == 0 || !active_) {
    Release(true);
    if (external_ && external_->isActive()) {
      active_ = external_;
      // Pairs with restore() in Release, so the owner gets its painter's state back unchanged.
      active_->save();
    } else if (!external_) {
      // A surface never sized is 0x0; EnsureSize makes it at least 1x1, since a painter cannot
      // open on a null image.
      if (!device_)
        EnsureSize(surface_.size());
      painter_ = std::make_unique<QPainter>(device_ ? device_ : &surface_);
      active_ = painter_->isActive() ? painter_.get() : nullptr;
    }
    ApplyTools();
    ApplyClip();
  }
  ++nesting_;
}

void XIDC::Release(bool force) {
  if (nesting_ > 0)
    --nesting_;
  if (nesting_ != 0 && !force)
    return;
  // A job's painter stays open for its document; only the tools go.
  if (active_ && active_ == external_)
    active_->restore();
  active_ = nullptr;
  painter_.reset();
  nesting_ = 0;
}

QPen XinPenOf(int16_t width, int32_t style, int32_t color) {
  if (style == 0)
    return QPen(Qt::NoPen);
  QPen pen(XinColorToQt(color));
  pen.setWidth(width);
  pen.setStyle(style == 2 ? Qt::DashLine : Qt::SolidLine);
  // The platform's pens end flat and join mitred.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void XIDC::ApplyTools() {
  if (!active_)
    return;
  active_->setRenderHint(QPainter::Antialiasing, false);
  active_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  active_->setPen(XinPenOf(pen_width, pen_style, pen_color));
  // Hatches: 4 runs down to the right (HS_FDIAGONAL), 5 up to the right (HS_BDIAGONAL).
  static const Qt::BrushStyle kPatterns[] = {Qt::NoBrush,       Qt::SolidPattern, Qt::CrossPattern,
                                             Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                             Qt::HorPattern,    Qt::VerPattern};
  // A bitmap brush wins over pattern and colour. The bitmap is kept as a bare pointer and read on
  // each call, so it must live as long as it is set.
  if (brush_bitmap_) {
    active_->setBrush(QBrush(*brush_bitmap_));
  } else {
    const Qt::BrushStyle style =
        brush_pattern >= 0 && brush_pattern <= 7 ? kPatterns[brush_pattern] : Qt::SolidPattern;
    active_->setBrush(QBrush(XinColorToQt(brush_color), style));
  }
  active_->setBrushOrigin(0, 0);
  active_->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  active_->setBackground(XinColorToQt(back_color));
  active_->setFont(font_);
  static const QPainter::CompositionMode kModes[] = {QPainter::CompositionMode_SourceOver,
                                                     QPainter::RasterOp_NotSourceXorDestination,
                                                     QPainter::RasterOp_SourceXorDestination};
  // Modes 1 and 2 are exclusive-or operations: drawing the same shape twice brings the old pixels
  // back. Mode 0 and values outside 0 to 2 paint normally.
  active_->setCompositionMode(draw_mode >= 0 && draw_mode <= 2 ? kModes[draw_mode] : kModes[0]);
}

void XIDC::ApplyClip() {
  if (!active_)
    return;
  if (!clip_active_) {
    active_->setClipping(false);
    return;
  }
  active_->setClipRect(XinRectToQt(clip_));
}

void XIDC::SetBrushBitmap(const QImage* bitmap) {
  if (bitmap == brush_bitmap_)
    return;
  brush_bitmap_ = bitmap;
  ApplyTools();
}

void XIDC::SetFont(const QFont& font) {
  font_ = font;
  if (active_)
    active_->setFont(font_);
}

void XIDC::ShownOnlyAdd(const QRect& rect) {
  if (!shown_only_.contains(rect))
    shown_only_ += rect;
}

void XIDC::ShownOnlyRemove(const QRect& rect) {
  if (!shown_only_.isEmpty())
    shown_only_ -= rect;
}

QRegion XIDC::ShownOnlyTake() {
  return std::exchange(shown_only_, QRegion());
}

void XIDC::SetPen(int16_t width, int32_t style, int32_t color, bool only_if_changed) {
  if (only_if_changed && width == pen_width && style == pen_style && color == pen_color)
    return;
  pen_width = style == 0 ? 2 : width;
  pen_style = style;
  pen_color = color;
  ApplyTools();
}

void XIDC::SetBrush(int32_t pattern, int32_t color, bool only_if_changed) {
  // A bitmap brush in use counts as a change, since the plain brush has to replace it.
  if (only_if_changed && !brush_bitmap_ && pattern == brush_pattern && color == brush_color)
    return;
  brush_pattern = pattern;
  brush_color = color;
  brush_bitmap_ = nullptr;
  ApplyTools();
}

void XIDC::SetForeColor(int32_t color) {
  fore_color = color;
}

void XIDC::SetBackColor(int32_t color) {
  back_color = color;
  ApplyTools();
}

void XIDC::SetOpaque(int32_t value) {
  opaque = value;
  ApplyTools();
}

void XIDC::SetDrawMode(int32_t mode) {
  draw_mode = mode;
  ApplyTools();
}

void XIDC::SetBaseClip(const XinRect& rect) {
  // Only stored; the clip in force stays until the next SetClip.
  base_clip_ = rect;
}

void XIDC::SetClip(const XinRect* rect) {
  const bool baseEmpty = XinRectEmpty(base_clip_);
  if (baseEmpty && !rect) {
    clip_active_ = false;
    clip_ = XinRect{};
    ApplyClip();
    return;
  }
  if (!rect) {
    clip_ = base_clip_;
  } else if (baseEmpty) {
    clip_ = *rect;
  } else {
    // With 0 to 100 as paint area and 50 to 200 as rectangle on an axis, 50 to 100 is left.
    XinRect both{};
    XinRectIntersect(&both, rect, &base_clip_);
    // Nothing of the rectangle lies in the paint area: clip everything away.
    clip_ = XinRectEmpty(both) ? XinRect{0, 0, -1, -1} : both;
  }
  clip_active_ = true;
  ApplyClip();
}

XinRect XIDC::GetClip() const {
  return clip_active_ ? clip_ : base_clip_;
}
