/*
 * Makes, changes, maps and measures font records, which hold a logical description, the Qt font
 * built from it and the metrics of the last measurement. The attribute setters follow one path:
 * change the description, rebuild the Qt font from it, then remeasure and reselect that font if
 * its window still exists. Mapping decides the device: a printing pop-up gets a height for the
 * printer's resolution, and the next mapping to a window that does not print computes the height
 * again. Measuring text needs a mapped font and raises an error without one. A shared set of live
 * records tells whether a pointer still belongs to a font.
 */
#include "host/native/XinFonts.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XIDC.h"
#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinHostState.h"
#include "host/native/XinText.h"
#include "host/native/XinWindowRecord.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

// The width query answers -1 for a length of this size or more. The test looks at the length
// passed in, so a length of -1 gets past it.
constexpr int32_t kMeasureLimit = 3200;

// The pitch byte is stored in the description together with the face, and XinFontFamilyGet decodes
// that byte, not the face name. A change to either table or getter has to consider the other.
struct FamilyFace {
  const char* face;
  uint8_t pitch_family;
};
// Family 1 to 5 of XinFontFamilySet.
const FamilyFace kFamilies[] = {
    {"Courier New", 0x11}, {"Times New Roman", 0x12}, {"Arial", 0x22}, {"Verdana", 0x22}, {"Courier", 0x00},
};

int32_t ScreenDpiY() {
  // The frame's own resolution comes first; the primary screen serves while there is no frame, and
  // 96 stands in when there is no screen either.
  if (CMainFrame* frame = XinHost().main_frame.data())
    return frame->logicalDpiY();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
}

//! The logical height (negative: a character height) of a font of `size` points at `dpi`; sizes read
//! from files can be anything, so the result is held to the range a height can take.
int32_t HeightFor(int32_t size, int32_t dpi) {
  // Worked in double so that size times dpi cannot overflow. 10 points at 96 dpi are 13.33, which
  // gives -13; at 600 dpi they are 83.33, which gives -83. The lower bound is one short of the
  // smallest int32_t, so the negation below stays in range.
  const double height = std::clamp(double(size) * dpi / 72.0, -2147483647.0, 2147483647.0);
  return -int32_t(std::lround(height));
}

std::unordered_set<const XinFont*>& LiveFonts() {
  // Built on the first call, so it is ready whenever the first font is made. XinFontCreate and
  // XinFontCopy insert, XinFontDestroy erases.
  static std::unordered_set<const XinFont*> fonts;
  return fonts;
}

//! The window a font is mapped to, while that window still exists.
XinWindow* MappedWindow(XinFont* font) {
  // A window can go while fonts still point at it. Clearing the stale pointer here is what lets
  // callers read font->window directly, provided they have called this function first.
  if (font->window && !XinWindowRecordAlive(font->window))
    font->window = nullptr;
  return font->window;
}

//! The device a font mapped to a window is measured on: the window's drawing context.
QPaintDevice* DeviceOf(XinWindow* window) {
  XIDC* dc = XinWindowDrawContextGet(window);
  return dc ? dc->Device() : nullptr;
}

bool IsPrintWindow(XinWindow* window) {
  if (!window || window->kind != XinNativeKind::Popup)
    return false;
  XIDC* dc = XinWindowDrawContextGet(window);
  return dc && dc->IsPrinter();
}

//! Makes the font current in its window's drawing context again after a change.
void Reselect(XinFont* font) {
  XIDC* dc = MappedWindow(font) ? XinWindowDrawContextGet(font->window) : nullptr;
  // Another font may have been mapped to the same window since. That one is current then, and a
  // change to this font must not displace it.
  if (dc && dc->current_font == font)
    dc->SetFont(font->qt);
}

//! Refreshes the metrics on the mapped window's device after an attribute change.
void Refresh(XinFont* font) {
  if (!MappedWindow(font))
    return;
  // Without a device the metrics stay those of the last measurement, although the Qt font has
  // already been rebuilt.
  if (QPaintDevice* device = DeviceOf(font->window))
    XinFontMeasure(font, device);
  Reselect(font);
}

} // namespace

QString XinFontFamilyFor(const QString& face) {
  static const struct {
    const char* face;
    const char* family;
  } kStandIns[] = {
      {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},  {"Times New Roman", "Liberation Serif"},
      {"Arial", "Liberation Sans"},       {"Verdana", "DejaVu Sans"},      {"MS Sans Serif", "Liberation Sans"},
      {"Device Font 10cpi", "Liberation Mono"}, {"Device Font 12cpi", "Liberation Mono"},
      {"Device Font 17cpi", "Liberation Mono"},
  };
  // Whole names are compared without regard to case. A face that is not listed passes through
  // unchanged and is left to Qt's own font matching.
  for (const auto& standIn : kStandIns)
    if (face.compare(QLatin1String(standIn.face), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(standIn.family);
  return face;
}

void XinFontRemake(XinFont* font) {
  const XinLogFont& logical = font->logical;
  QFont qt;
  qt.setFamilies({XinFontFamilyFor(logical.face)});
  // The sign is dropped here: -13 and 13 both give 13 pixels. Zero sets nothing and keeps Qt's
  // default size, because Qt accepts no pixel size below 1.
  if (logical.height < 0)
    qt.setPixelSize(-logical.height);
  else if (logical.height > 0)
    qt.setPixelSize(logical.height);
  // A weight of 0 means no preference and becomes 400. Other values are held between 100 and 900,
  // so 1200 draws as 900 while the description keeps 1200.
  qt.setWeight(QFont::Weight(std::clamp(logical.weight == 0 ? 400 : logical.weight, 100, 900)));
  qt.setItalic(logical.italic != 0);
  qt.setUnderline(logical.underline != 0);
  qt.setStrikeOut(logical.strike_out != 0);
  // Without kerning the advance of a character does not depend on its neighbours.
  qt.setKerning(false);
  font->qt = qt;
}

void XinFontMeasure(XinFont* font, QPaintDevice* device) {
  const QFontMetrics metrics(font->qt, device);
  XinTextMetrics& m = font->metrics;
  m.height = metrics.height();
  m.ascent = metrics.ascent();
  m.descent = metrics.descent();
  // Qt reports -1 as the pixel size of a font that was not sized in pixels; the full height then
  // stands in and the internal leading becomes 0. With 13 pixels and a measured height of 15 the
  // leading is 2.
  const int pixel = font->qt.pixelSize() > 0 ? font->qt.pixelSize() : metrics.height();
  m.internal_leading = std::max(0, metrics.height() - pixel);
  m.external_leading = std::max(0, metrics.leading());
  m.average_width = metrics.averageCharWidth();
  m.maximum_width = metrics.maxWidth();
  m.weight = font->logical.weight;
  m.first_char = 32;
  m.last_char = 255;
  m.pitch_family = font->logical.pitch_family;
}

int32_t XinDeviceDpiY(const QPaintDevice* device) {
  return device ? device->logicalDpiY() : ScreenDpiY();
}

QString XinPrinterFaceChoose(const QString& face, int32_t size, bool has_face, bool has_other_fonts) {
  if (has_face || has_other_fonts)
    return face;
  // Smaller sizes take the face with more characters to the inch: up to 7 points 17cpi, 8 to 10
  // points 12cpi, and 10cpi from 11 points on.
  if (size <= 7)
    return QStringLiteral("Device Font 17cpi");
  if (size <= 10)
    return QStringLiteral("Device Font 12cpi");
  return QStringLiteral("Device Font 10cpi");
}

void XinFontPrinterRemake(XinFont* font, QPaintDevice* printer, bool choose_face) {
  if (choose_face) {
    // The printer draws with every font of the program: it knows the face, or
    // at least fonts that are no device fonts.
    const QString family = XinFontFamilyFor(font->logical.face);
    const bool known = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    font->logical.face = XinPrinterFaceChoose(font->logical.face, font->size, known, true);
  }
  // The height is derived again from the point size, since a pixel height made for the screen
  // would come out far too small on a printer.
  font->logical.height = HeightFor(font->size, XinDeviceDpiY(printer));
  font->logical.width = 0;
  XinFontRemake(font);
  // Tells XinWindowFontMap that the height belongs to a printer and has to be recomputed before
  // the font serves another window.
  font->printer_mapped = 1;
  XinFontMeasure(font, printer);
}

bool XinFontAlive(const XinFont* font) {
  return font && LiveFonts().count(font) != 0;
}

XinFont* XinFontCreate() {
  auto* font = new XinFont;
  // Registered at once, so XinFontAlive knows the record from the start. The caller owns it and
  // has to release it through XinFontDestroy, which keeps the set in step.
  LiveFonts().insert(font);
  font->size = 10;
  font->logical.face = QStringLiteral("Courier New");
  font->logical.weight = 400;
  font->logical.quality = 2; // proof quality
  font->logical.pitch_family = 0;
  // There is no window yet, so the screen's resolution is used. The metrics stay zero until a
  // mapping measures the font.
  font->logical.height = HeightFor(10, ScreenDpiY());
  XinFontRemake(font);
  return font;
}

void XinFontCopy(XinFont** out, const XinFont* font) {
  if (!out)
    return;
  if (!font) {
    *out = nullptr;
    return;
  }
  // The copy belongs to the caller and starts unmapped, with no cached average width. It has to be
  // mapped before its text can be measured.
  auto* copy = new XinFont;
  LiveFonts().insert(copy);
  copy->logical = font->logical;
  copy->qt = font->qt;
  copy->size = font->size;
  copy->metrics = font->metrics;
  *out = copy;
}

void XinFontDestroy(XinFont* font) {
  if (!font)
    return;
  // A drawing context must not keep a font that is gone.
  if (XIDC* dc = MappedWindow(font) ? XinWindowDrawContextGet(font->window) : nullptr)
    if (dc->current_font == font)
      dc->current_font = nullptr;
  LiveFonts().erase(font);
  delete font;
}

void XinFontFamilySet(XinFont* font, int32_t family) {
  if (!font)
    return;
  XinLogFont& logical = font->logical;
  // 0 takes the system's font and 1 to 5 index the table from one. Any other number leaves the
  // description alone, but the font is still rebuilt and remeasured.
  if (family == 0) {
    // The system's message font, its height included; the recorded size stays.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Starting from a fresh description also drops the underline, strike-out and width set
    // earlier.
    logical = XinLogFont{};
    logical.face = system.family();
    const int32_t dpi = MappedWindow(font) ? XinDeviceDpiY(DeviceOf(font->window)) : ScreenDpiY();
    // A system font sized in points has a pixel size of -1, so its points are converted: 9 points
    // at 96 dpi become -12.
    logical.height = system.pixelSize() > 0 ? -system.pixelSize()
                                            : -int32_t(std::lround(system.pointSizeF() * dpi / 72.0));
    logical.weight = system.weight();
    logical.italic = system.italic();
    logical.pitch_family = 0;
  } else if (family >= 1 && family <= 5) {
    logical.face = QString::fromLatin1(kFamilies[family - 1].face);
    logical.pitch_family = kFamilies[family - 1].pitch_family;
  }
  XinFontRemake(font);
  Refresh(font);
}

void XinFontSizeSet(XinFont* font, int32_t size) {
  if (!font)
    return;
  // An unmapped font gives a null device here, for which XinDeviceDpiY falls back to the screen.
  QPaintDevice* device = MappedWindow(font) ? DeviceOf(font->window) : nullptr;
  font->logical.height = HeightFor(size, XinDeviceDpiY(device));
  font->size = size;
  XinFontRemake(font);
  Refresh(font);
}

void XinFontBoldSet(XinFont* font, int16_t bold) {
  if (!font)
    return;
  font->logical.weight = bold ? 700 : 400;
  XinFontRemake(font);
  Refresh(font);
}

void XinFontItalicSet(XinFont* font, uint8_t italic) {
  if (!font)
    return;
  font->logical.italic = italic ? 1 : 0;
  XinFontRemake(font);
  Refresh(font);
}

void XinFontUnderlineSet(XinFont* font, uint8_t underline) {
  if (!font)
    return;
  font->logical.underline = underline ? 1 : 0;
  XinFontRemake(font);
  Refresh(font);
}

int32_t XinFontFamilyGet(const XinFont* font) {
  if (!font)
    return 0;
  switch (font->logical.pitch_family) {
  case 0x11: return 1;
  case 0x12: return 2;
  case 0x22: return 3;
  case 0x30: return 0;
  default: return 5;
  }
}

int32_t XinFontSizeGet(const XinFont* font) {
  return font ? font->size : -1;
}

int16_t XinFontBoldGet(const XinFont* font) {
  return font && font->logical.weight >= 700 ? 1 : 0;
}

int16_t XinFontItalicGet(const XinFont* font) {
  return font ? font->logical.italic : 0;
}

int16_t XinFontUnderlineGet(const XinFont* font) {
  return font ? font->logical.underline : 0;
}

int16_t XinFontsEqual(const XinFont* a, const XinFont* b) {
  if (!a || !b)
    return 0;
  // Descriptions are compared, not point sizes: a 10-point font made for 96 dpi and one made for
  // 600 dpi differ, because their heights are -13 and -83.
  return a->logical == b->logical ? 1 : 0;
}

void XinWindowFontMap(XinWindow* window, XinFont* font) {
  if (!font || !window || !window->host)
    return;
  // A font made for a printer goes through the mapping again even on the same window, so its
  // height follows the device in use now.
  if (MappedWindow(font) == window && !font->printer_mapped)
    return;
  XIDC* dc = XinWindowDrawContextGet(window);
  if (IsPrintWindow(window)) {
    // The drawing context cannot be null here, since IsPrintWindow has just found a printer
    // through it. The face is kept as it is.
    XinFontPrinterRemake(font, dc->Device(), false);
  } else {
    QPaintDevice* device = dc ? dc->Device() : window->host.data();
    if (font->printer_mapped) {
      font->printer_mapped = 0;
      font->logical.height = HeightFor(font->size, XinDeviceDpiY(device));
      XinFontRemake(font);
    }
    XinFontMeasure(font, device);
    // The window's own font (buttons draw their text with it); the main
    // frame, like the platform's frame windows, keeps its own.
    if (window->kind != XinNativeKind::Popup && window->kind != XinNativeKind::Main)
      window->host->setFont(font->qt);
  }
  font->window = window;
  if (dc) {
    // Reselect and XinFontDestroy recognise the selected font by this pointer, so it is set
    // together with the Qt font.
    dc->current_font = font;
    dc->SetFont(font->qt);
  }
}

void XinFontUnmap(XinFont*) {}

XinWindow* XinFontWindowGet(XinFont* font) {
  return font ? MappedWindow(font) : nullptr;
}

int16_t XinFontMapOnMainWindowAllowed() {
  return 1;
}

int32_t XinFontTextWidthGet(XinFont* font, const char* text, int32_t length) {
  if (!font || length >= kMeasureLimit)
    return -1;
  // An unmapped font reports an error and yields 0, whereas a mapped one whose window has no
  // device quietly yields -1.
  if (!MappedWindow(font)) {
    XinError(kXinErrorFontUnmapped, 1, __LINE__);
    return 0;
  }
  QPaintDevice* device = DeviceOf(font->window);
  if (!device)
    return -1;
  return QFontMetrics(font->qt, device).horizontalAdvance(XinTextFrom(text, length));
}

void XinFontMetricsGet(const XinFont* font, int32_t* leading, int32_t* ascent, int32_t* descent) {
  if (!font)
    return;
  if (leading)
    *leading = font->metrics.external_leading;
  if (ascent)
    *ascent = font->metrics.ascent;
  if (descent)
    *descent = font->metrics.descent;
}

int32_t XinFontAverageWidthGet(XinFont* font) {
  if (!font)
    return 0;
  // 0 means not yet computed. The string has 52 letters, so a width of 364 gives 7, rounded down.
  // A failed measurement stores 0 and is tried again at the next call.
  if (font->average_width == 0) {
    const int32_t width = XinFontTextWidthGet(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    font->average_width = width > 0 ? width / 52 : 0;
  }
  return font->average_width;
}

int16_t XinFontTextRectMeasure(XinFont* font, XinRect* rect, int32_t horizontal, int32_t, const char* text,
                               int32_t length) {
  if (!font || !rect)
    return 0;
  if (!MappedWindow(font)) {
    XinError(kXinErrorFontUnmapped, 1, __LINE__);
    return 0;
  }
  QPaintDevice* device = DeviceOf(font->window);
  if (!device)
    return 0;
  int flags = Qt::TextWordWrap;
  flags |= horizontal == 4 ? Qt::AlignRight : horizontal == 5 ? Qt::AlignHCenter : Qt::AlignLeft;
  // An empty or inverted rectangle is measured as one pixel wide. The height offered is 1048576,
  // so it does not in practice limit how far the text wraps down.
  const int width = std::max(1, rect->right - rect->left);
  const QRect measured = QFontMetrics(font->qt, device)
                             .boundingRect(QRect(0, 0, width, 1 << 20), flags, XinTextFrom(text, length));
  // The measured rectangle keeps the given top-left corner, as the platform's layout does.
  rect->right = rect->left + measured.width();
  // The size alone is taken over, not the position the alignment gave. A rectangle from 10 to 110
  // whose text measures 80 by 26 ends at 90, and 26 below its top.
  rect->bottom = rect->top + measured.height();
  return 1;
}
