// The value through which self-drawn controls, the report writer and the
// graphs paint into a framework window. It binds the window and translates
// between its own coordinates (the logical coordinates of the window's
// interface, which scrolls) and the native window's client coordinates:
//
//   window coordinate = context coordinate - origin
//
// Calls into the native layer convert their points and rectangles so; calls
// into the interface layer's drawing routines pass context coordinates, which
// those routines translate themselves. The context keeps no drawing state:
// pen, brush, mode, colours, clip and font live in the native window's drawing
// context, so a setter acts at once and stays for later contexts.
#pragma once

#include "core/XiHandle.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

class XiWindowImp;

class XiDrawContext {
public:
  //! Alignments: horizontal 0 left, 1 centre, 2 right, 3 word-wrapped; vertical 0 top, 1 centre, 2 bottom.
  enum Horizontal : int32_t { kLeft = 0, kCentre = 1, kRight = 2, kWrapped = 3 };

  //! An empty context: no drawing operation may be called on it.
  XiDrawContext() = default;
  explicit XiDrawContext(const XiHandle<XiWindowImp>& window) { Init(window); }

  //! Binds the window and reads its interface's scroll offset once.
  void Init(const XiHandle<XiWindowImp>& window);
  void InitFromObject(XiWindowImp* window);
  XinWindow* GetNativeWindow() const;
  int32_t OriginH() const { return originH_; }
  int32_t OriginV() const { return originV_; }

  XiDrawTools GetDrawTools() const;
  void SetDrawTools(const XiDrawTools& tools);
  void SetPen(const XiPen& pen);
  void SetBrush(const XiBrush& brush);
  void SetDrawMode(int32_t mode);
  void SetTextForeColor(XiColor color);
  void SetTextBackColor(XiColor color);
  void SetTextOpaque(bool opaque);
  void SetFont(const XiFont& font);
  //! All zero removes the clip.
  void SetClipRect(const XiRect& rect);
  XiRect GetClipRect() const;

  void FillWindow(XiColor color);
  void DrawEllipse(const XiRect& rect);
  void DrawPie(const XiRect& rect, const XiPoint& start, const XiPoint& end);
  void DrawArc(const XiRect& rect, const XiPoint& start, const XiPoint& end);
  void DrawPolygon(const std::vector<XiPoint>& points);
  void LineTo(const XiPoint& point);
  //! Mode 0 a plain line; any other mode an etched pair of lines (mode 1 sunk).
  void DrawLine(const XiPoint& from, const XiPoint& to, int32_t mode);
  void DrawBevel(const XiRect& rect, bool sunk);
  //! Style 0 a flat frame in the current pen; 1 sunk and 2 raised bevels.
  void Draw3dRect(const XiRect& rect, int32_t style, XiColor color);
  void DrawIcon(const XiPoint& point, int32_t iconId, XiColor first, XiColor second);
  void DrawBitmap(const XiBitmap& bitmap, const XiRect& rect);

  //! Length -1 draws up to the terminating zero.
  void DrawText(const XiFont& font, const XiPoint& point, const char* text, int32_t length);
  void DrawTextRotated(const XiFont& font, const XiPoint& point, int32_t degrees, const char* text, int32_t length);
  void DrawTextInRect(const XiFont& font, const XiRect& rect, int32_t horizontal, int32_t vertical, const char* text,
                      int32_t length);
  //! The rectangle the text needs wrapped into the rectangle's width; false (rectangle unchanged) without a native font.
  bool CalcTextRect(const XiFont& font, XiRect& rect, int32_t horizontal, int32_t vertical, const char* text,
                    int32_t length) const;

  void ScrollRect(const XiRect& rect, int32_t dx, int32_t dy);
  void Update();
  bool NeedsPaint(const XiRect& rect) const;

  XiPoint ToWindow(const XiPoint& point) const;
  XiRect ToWindow(const XiRect& rect) const;

private:
  XiHandle<XiWindowImp> window_;
  int32_t originH_ = 0;
  int32_t originV_ = 0;
};

//! The width in pixels of the text in the font (length -1: the whole text); -1 past the native limit.
int32_t XiFontTextWidth(const XiFont& font, const char* text, int32_t length);
