/*
 * Answers font measurements from the native font layer. LineHeight goes through the virtual
 * Metrics, so a measure that replaces Metrics changes the line heights with it.
 */
#include "framework/lists/XiListMeasure.h"

#include "framework/control/XiDrawContext.h"
#include "host/native/XinFonts.h"

int32_t XiListMeasure::TextWidth(const XiFont& font, const char* text, int32_t length) const {
  const int32_t width = XiFontTextWidth(font, text, length);
  return width < 0 ? 0 : width;
}

void XiListMeasure::Metrics(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent) const {
  xi_font_metrics(font, leading, ascent, descent);
}

int32_t XiListMeasure::AverageWidth(const XiFont& font) const {
  XiFont used = font;
  // An empty font is measured as the default font; if that gives none either, the width is 0.
  if (!used)
    XiFont::GetDefault(&used);
  return used ? XinFontAverageWidthGet(used->GetNativeFont()) : 0;
}

int32_t XiListMeasure::LineHeight(const XiFont& font) const {
  int32_t leading = 0, ascent = 0, descent = 0;
  Metrics(font, &leading, &ascent, &descent);
  return leading + ascent + descent;
}

const XiListMeasure& XiListMeasure::Real() {
  static const XiListMeasure real;
  return real;
}
