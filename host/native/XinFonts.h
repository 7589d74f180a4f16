// Native fonts: a logical font description with a point size, mapped to the
// window whose device it is measured and drawn on, with the text metrics of
// its last mapping and a cached average character width. A font mapped to a
// print window is made for the printer's resolution and made again for the
// screen when it is next mapped to a screen window.
//
// Faces are the platform's names ("Courier New", "Arial"...); each draws with
// the installed family that stands in for it (Liberation Mono, Serif and Sans,
// DejaVu Sans for Verdana), while the description keeps the name it was given.
#pragma once

#include "host/contract/XinContract.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QPaintDevice;

//! The text metrics of a mapping: 14 words, of which the first seven are measured.
struct XinTextMetrics {
  int32_t height, ascent, descent, internal_leading, external_leading;
  int32_t average_width, maximum_width;
  int32_t weight, overhang, aspect_x, aspect_y, first_char, last_char, pitch_family;
};
static_assert(sizeof(XinTextMetrics) == 14 * 4);

//! The logical font description.
struct XinLogFont {
  int32_t height = 0; //!< negative: character height in device pixels
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0, underline = 0, strike_out = 0, char_set = 0;
  uint8_t out_precision = 0, clip_precision = 0, quality = 2, pitch_family = 0;
  QString face = QStringLiteral("Courier New");
  bool operator==(const XinLogFont&) const = default;
};

struct XinFont {
  XinLogFont logical;
  QFont qt;                 //!< the platform font made from the description
  int32_t size = 0;         //!< point size
  XinWindow* window = nullptr;
  int32_t printer_mapped = 0;
  XinTextMetrics metrics{};
  int32_t average_width = 0; //!< 0: not yet computed
};

//! The unmapped font error.
inline constexpr int32_t kXinErrorFontUnmapped = 20097;

XinFont* XinFontCreate();
void XinFontCopy(XinFont** out, const XinFont* font);
void XinFontDestroy(XinFont* font);
void XinFontFamilySet(XinFont* font, int32_t family);
void XinFontSizeSet(XinFont* font, int32_t size);
void XinFontBoldSet(XinFont* font, int16_t bold);
void XinFontItalicSet(XinFont* font, uint8_t italic);
void XinFontUnderlineSet(XinFont* font, uint8_t underline);
int32_t XinFontFamilyGet(const XinFont* font);
int32_t XinFontSizeGet(const XinFont* font);
int16_t XinFontBoldGet(const XinFont* font);
int16_t XinFontItalicGet(const XinFont* font);
int16_t XinFontUnderlineGet(const XinFont* font);
int16_t XinFontsEqual(const XinFont* a, const XinFont* b);
void XinWindowFontMap(XinWindow* window, XinFont* font);
void XinFontUnmap(XinFont* font);
//! The live window the font is mapped to, or null (never mapped, or its window has gone).
XinWindow* XinFontWindowGet(XinFont* font);
int16_t XinFontMapOnMainWindowAllowed();
int32_t XinFontTextWidthGet(XinFont* font, const char* text, int32_t length);
void XinFontMetricsGet(const XinFont* font, int32_t* leading, int32_t* ascent, int32_t* descent);
int32_t XinFontAverageWidthGet(XinFont* font);
int16_t XinFontTextRectMeasure(XinFont* font, XinRect* rect, int32_t horizontal, int32_t vertical, const char* text,
                               int32_t length);

//! Whether a font record is still alive (made and not yet destroyed).
bool XinFontAlive(const XinFont* font);
//! The installed family that draws a face.
QString XinFontFamilyFor(const QString& face);
//! Makes the platform font again from the description.
void XinFontRemake(XinFont* font);
//! Measures the font's metrics on a device.
void XinFontMeasure(XinFont* font, QPaintDevice* device);
//! The face a printer draws a font with: the face when the printer has it or
//! any font that is no device font, else the device font for the size.
QString XinPrinterFaceChoose(const QString& face, int32_t size, bool has_face, bool has_other_fonts);
//! Makes the font for a print window's device (on a print window's drawing
//! context), the device-font choice included when asked.
void XinFontPrinterRemake(XinFont* font, QPaintDevice* printer, bool choose_face);
//! The vertical resolution of a device in dots per inch.
int32_t XinDeviceDpiY(const QPaintDevice* device);
