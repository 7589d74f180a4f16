/*
 * Keeps each font object in one list from construction to destruction and searches that list so
 * that matching requests share one object. Handles own the fonts; the list only finds them. A font
 * object without a native font reads through to the default font, a handle that callers may set or
 * clear. The measuring functions at the end map a font to the main window before they read it.
 */
#include "xi/XiFont.h"

#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"

#include <algorithm>
#include <vector>

XI_DEFINE_IDENTITY(XiFontImp)

namespace {

//! Every live font in creation order; no references of its own. Never destroyed: handles in
//! static storage (the default font among them) release their fonts at exit after it.
std::vector<XiFontImp*>& FontList() {
  static auto* fonts = new std::vector<XiFontImp*>();
  return *fonts;
}

XiFont& Default() {
  static XiFont font;
  return font;
}

//! Maps the font to the main window for measuring (always allowed here).
XinFont* Measured(const XiFont& font) {
  // An empty handle, or a font with neither its own nor a default native font, gives null, and
  // both measuring functions then leave their outputs untouched.
  XinFont* native = font ? font->GetNativeFont() : nullptr;
  if (native && XinFontMapOnMainWindowAllowed())
    XinWindowFontMap(XinMainWindowGet(), native);
  return native;
}

} // namespace

XiFontImp::XiFontImp(XinFont* native) : native_(native) {
  FontList().push_back(this);
}

XiFontImp::XiFontImp(const XiFontImp& other) : XiImp(other), requested_family_(other.requested_family_) {
  XinFontCopy(&native_, other.native_);
  FontList().push_back(this);
}

XiFontImp::XiFontImp(int32_t family, int32_t size, bool bold, bool italic, bool underline)
    : native_(XinFontCreate()), requested_family_(family) {
  // A family outside 0 to 4 is still recorded: 7 leaves the native default family in place, and a
  // later Get for 7 can match this font by the recorded number.
  if (family >= 0 && family <= 4)
    XinFontFamilySet(native_, family);
  if (size != 0)
    XinFontSizeSet(native_, size);
  if (bold)
    XinFontBoldSet(native_, 1);
  if (italic)
    XinFontItalicSet(native_, 1);
  if (underline)
    XinFontUnderlineSet(native_, 1);
  FontList().push_back(this);
}

XiFontImp& XiFontImp::operator=(const XiFontImp& other) {
  // Each object owns its native font, so equal pointers mean self-assignment or two absent fonts.
  // Without this exit, self-assignment would destroy the font it is about to copy.
  if (native_ == other.native_)
    return *this;
  XinFontDestroy(native_);
  native_ = nullptr;
  XinFontCopy(&native_, other.native_);
  requested_family_ = other.requested_family_;
  return *this;
}

XiFontImp::~XiFontImp() {
  if (native_)
    XinFontDestroy(native_);
  // An entry left behind would let Get hand out a destroyed font.
  std::vector<XiFontImp*>& fonts = FontList();
  const auto it = std::find(fonts.begin(), fonts.end(), this);
  if (it != fonts.end())
    fonts.erase(it);
}

XinFont* XiFontImp::GetNativeFont() const {
  if (native_)
    return native_;
  // Reads the default's native_ directly instead of calling GetNativeFont on it, so the lookup
  // stops after one step; a default without a native font gives null.
  const XiFont& fallback = Default();
  return fallback && fallback.GetImp() != this ? fallback->native_ : nullptr;
}

int32_t XiFontImp::GetSize() const {
  return XinFontSizeGet(GetNativeFont());
}

bool XiFontImp::IsBold() const {
  return XinFontBoldGet(GetNativeFont()) != 0;
}

bool XiFontImp::IsItalic() const {
  return XinFontItalicGet(GetNativeFont()) != 0;
}

bool XiFontImp::IsUnderline() const {
  return XinFontUnderlineGet(GetNativeFont()) != 0;
}

int32_t XiFontImp::GetFamily() const {
  const int32_t family = XinFontFamilyGet(GetNativeFont());
  return family >= 1 && family <= 4 ? family : 0;
}

void XiFontImp::GetMetrics(int32_t* leading, int32_t* ascent, int32_t* descent) const {
  XinFontMetricsGet(GetNativeFont(), leading, ascent, descent);
}

void XiFont::Get(XiFont* out, int32_t family, int32_t size, uint8_t bold, uint8_t italic, uint8_t underline) {
  if (!out)
    return;
  // The oldest match wins. Styles are compared as 0 or 1, so a request with bold 2 finds a font
  // made with bold 1.
  for (XiFontImp* font : FontList()) {
    // The family asked for, not the one read back (Verdana reads as Arial).
    const int32_t made = font->RequestedFamily() >= 0 ? font->RequestedFamily() : font->GetFamily();
    if (made == family && font->GetSize() == size && uint8_t(font->IsBold()) == uint8_t(bold != 0) &&
        uint8_t(font->IsItalic()) == uint8_t(italic != 0) && uint8_t(font->IsUnderline()) == uint8_t(underline != 0)) {
      *out = XiFont(font);
      return;
    }
  }
  *out = XiFont(new XiFontImp(family, size, bold != 0, italic != 0, underline != 0));
}

void XiFont::GetDefault(XiFont* out) {
  if (out)
    *out = Default();
}

int32_t XiFont::LiveCount() {
  return int32_t(FontList().size());
}

void xi_font_default_set(const XiFont& font) {
  Default() = font;
}

void xi_font_default_clear() {
  Default().Clear();
}

bool xi_fonts_equal(const XiFont& a, const XiFont& b) {
  // Two empty handles also count as unequal.
  if (!a || !b)
    return false;
  return XinFontsEqual(a->GetNativeFont(), b->GetNativeFont()) != 0;
}

void xi_font_metrics(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent) {
  if (XinFont* native = Measured(font))
    XinFontMetricsGet(native, leading, ascent, descent);
}

void xi_font_measure(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent, int32_t* width) {
  XinFont* native = Measured(font);
  if (!native)
    return;
  XinFontMetricsGet(native, leading, ascent, descent);
  if (width)
    *width = XinFontAverageWidthGet(native);
}
