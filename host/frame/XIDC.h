// The drawing-context holder of a host window: the window's backing surface,
// the native layer's current drawing tools and the clip, and a counted
// attachment of a painter to the surface. Everything the native layer draws
// goes into the surface; the host's paint handler copies it to the screen.
#pragma once

#include "host/contract/XinContract.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>

//! The colour value that stands for the drawing tools' default colour.
inline constexpr int32_t kXinDefaultColor = int32_t(0x80000000u);

//! A native colour 0x00RRGGBB as a Qt colour; the default colour draws black.
QColor XinColorToQt(int32_t color);
//! The pen of a pen style (0 none, 2 dashed, else solid), width and colour.
QPen XinPenOf(int16_t width, int32_t style, int32_t color);

class XIDC {
public:
  XIDC() = default;
  XIDC(const XIDC&) = delete;
  XIDC& operator=(const XIDC&) = delete;
  ~XIDC();

  //! The backing surface; it grows to the given size, keeping its pixels, filled white.
  QImage& Surface() { return surface_; }
  void EnsureSize(QSize size);

  //! Draws into another device instead of the surface (a bitmap window's
  //! bitmap); null goes back to the surface. A painter held is given back first.
  void SetDevice(QPaintDevice* device);
  //! Draws through a painter that someone else keeps active (a print job's, open
  //! for the whole document); null goes back to the device or surface.
  void SetExternalPainter(QPainter* painter, bool printer);
  //! The device drawn on and measured on: the external painter's, the device, or the surface.
  QPaintDevice* Device();
  //! The drawing goes to a printer page (a print window).
  bool IsPrinter() const { return printer_; }

  //! Attaches a painter to the surface unless one is held; always counts the use.
  void Acquire();
  //! Counts a use off; at 0, or with force, the painter is given back.
  void Release(bool force);
  //! The attached painter, or null.
  QPainter* Painter() { return active_; }
  bool Attached() const { return active_ != nullptr; }
  int32_t Nesting() const { return nesting_; }

  void SetPen(int16_t width, int32_t style, int32_t color, bool only_if_changed);
  void SetBrush(int32_t pattern, int32_t color, bool only_if_changed);
  void SetForeColor(int32_t color);
  void SetBackColor(int32_t color);
  void SetOpaque(int32_t opaque);
  void SetDrawMode(int32_t mode);
  //! A pattern brush of the bitmap (null: back to the plain brush); skipped for the same bitmap.
  void SetBrushBitmap(const QImage* bitmap);
  const QImage* BrushBitmap() const { return brush_bitmap_; }
  //! The current font (the window's mapped font), applied on attach.
  void SetFont(const QFont& font);
  const QFont& Font() const { return font_; }

  //! Marks a part drawn outside painting: the screen needs only the surface's
  //! copy there, no paint event of the window.
  void ShownOnlyAdd(const QRect& rect);
  //! Forgets that mark for a part the window asked to repaint.
  void ShownOnlyRemove(const QRect& rect);
  //! The marked parts, which are then forgotten.
  QRegion ShownOnlyTake();

  //! The rectangle being painted (empty outside painting).
  void SetBaseClip(const XinRect& rect);
  const XinRect& BaseClip() const { return base_clip_; }
  //! Sets the clip (null: the paint rectangle only), intersected with the paint rectangle.
  void SetClip(const XinRect* rect);
  XinRect GetClip() const;
  bool ClipActive() const { return clip_active_; }

  int16_t pen_width = 1;
  int32_t pen_style = 1;
  int32_t pen_color = kXinDefaultColor;
  int32_t brush_pattern = 1;
  int32_t brush_color = kXinDefaultColor;
  int32_t draw_mode = 0;
  int32_t fore_color = kXinDefaultColor;
  int32_t back_color = 0xFFFFFF;
  int32_t opaque = 0;
  //! The current pen position (h, v).
  int32_t pen_h = 0, pen_v = 0;
  //! The native font last mapped to the window: text is drawn with it when none is given.
  XinFont* current_font = nullptr;
  //! Draws on the screen's surface (not a printer page or a bitmap window's bitmap).
  bool OnScreen() const { return !device_ && !external_; }

private:
  void ApplyTools();
  void ApplyClip();

  QImage surface_;
  QPaintDevice* device_ = nullptr;
  QPainter* external_ = nullptr;
  bool printer_ = false;
  QPainter* active_ = nullptr;
  const QImage* brush_bitmap_ = nullptr;
  QFont font_;
  QRegion shown_only_;
  std::unique_ptr<QPainter> painter_;
  int32_t nesting_ = 0;
  bool clip_active_ = false;
  XinRect base_clip_{};
  XinRect clip_{};
};
