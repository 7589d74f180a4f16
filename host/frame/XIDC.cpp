#include "host/frame/XIDC.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinQtRect.h"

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
  if (!surface_.isNull() && surface_.width() >= size.width() && surface_.height() >= size.height())
    return;
  const bool held = Attached();
  if (held)
    painter_->end();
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

void XIDC::Acquire() {
  if (nesting_ == 0 || !painter_) {
    Release(true);
    EnsureSize(surface_.size());
    painter_ = std::make_unique<QPainter>(&surface_);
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
  painter_.reset();
  nesting_ = 0;
}

void XIDC::ApplyTools() {
  if (!painter_)
    return;
  painter_->setRenderHint(QPainter::Antialiasing, false);
  if (pen_style == 0) {
    painter_->setPen(Qt::NoPen);
  } else {
    QPen pen(XinColorToQt(pen_color));
    pen.setWidth(pen_width);
    pen.setStyle(pen_style == 2 ? Qt::DashLine : Qt::SolidLine);
    painter_->setPen(pen);
  }
  static const Qt::BrushStyle kPatterns[] = {Qt::NoBrush,       Qt::SolidPattern, Qt::CrossPattern,
                                             Qt::DiagCrossPattern, Qt::BDiagPattern, Qt::FDiagPattern,
                                             Qt::HorPattern,    Qt::VerPattern};
  const Qt::BrushStyle style = brush_pattern >= 0 && brush_pattern <= 7 ? kPatterns[brush_pattern] : Qt::SolidPattern;
  painter_->setBrush(QBrush(XinColorToQt(brush_color), style));
  painter_->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_->setBackground(XinColorToQt(back_color));
  static const QPainter::CompositionMode kModes[] = {QPainter::CompositionMode_SourceOver,
                                                     QPainter::RasterOp_NotSourceXorDestination,
                                                     QPainter::RasterOp_SourceXorDestination};
  painter_->setCompositionMode(draw_mode >= 0 && draw_mode <= 2 ? kModes[draw_mode] : kModes[0]);
}

void XIDC::ApplyClip() {
  if (!painter_)
    return;
  if (!clip_active_) {
    painter_->setClipping(false);
    return;
  }
  painter_->setClipRect(XinRectToQt(clip_));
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
  if (only_if_changed && pattern == brush_pattern && color == brush_color)
    return;
  brush_pattern = pattern;
  brush_color = color;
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
