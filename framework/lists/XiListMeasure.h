// How lists and their columns measure fonts: text widths, line metrics and the
// average character width. The real measure asks the native fonts; a list may
// be given another one (a fixed-metrics measure makes sizes exact in tests).
#pragma once

#include "xi/XiFont.h"

#include <cstdint>

class XiListMeasure {
public:
  virtual ~XiListMeasure() = default;
  virtual int32_t TextWidth(const XiFont& font, const char* text, int32_t length) const;
  virtual void Metrics(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent) const;
  virtual int32_t AverageWidth(const XiFont& font) const;
  //! Leading + ascent + descent.
  int32_t LineHeight(const XiFont& font) const;

  //! The measure of the native fonts.
  static const XiListMeasure& Real();
};
