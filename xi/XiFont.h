// Fonts of the portable interface layer: counted handles to XiFontImp
// objects, each owning one native font. Fonts are shared: XiFont::Get gives
// the live font made for the same family, size and styles, or makes one. The
// font list holds every live font in creation order without a reference of
// its own; the default font handle keeps its font alive until it is cleared.
//
// A font is found again by the family it was asked for, not the family its
// native font reads back: "Verdana" reads back as the Arial family, and a
// request for Arial must not get the Verdana font.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/contract/XinContract.h"

#include <cstdint>

class XiFontImp : public XiImp {
  XI_ROOT_IDENTITY(XiFontImp)

public:
  //! Takes ownership of a native font.
  explicit XiFontImp(XinFont* native);
  //! Copies the other's native font, or none.
  XiFontImp(const XiFontImp& other);
  //! A new native font of the family (0 to 4; others keep the native default), the
  //! size when not 0, and the styles that are set.
  XiFontImp(int32_t family, int32_t size, bool bold, bool italic, bool underline);
  XiFontImp& operator=(const XiFontImp& other);
  ~XiFontImp() override;

  //! Its native font, else the default font's.
  XinFont* GetNativeFont() const;
  int32_t GetSize() const;
  bool IsBold() const;
  bool IsItalic() const;
  bool IsUnderline() const;
  //! The native family when 1 to 4, else 0.
  int32_t GetFamily() const;
  void GetMetrics(int32_t* leading, int32_t* ascent, int32_t* descent) const;
  //! The family XiFont::Get made it for; -1 for fonts made otherwise.
  int32_t RequestedFamily() const { return requested_family_; }

private:
  XinFont* native_ = nullptr;
  int32_t requested_family_ = -1;
};

class XiFont : public XiHandle<XiFontImp> {
public:
  using XiHandle<XiFontImp>::XiHandle;
  XiFont() = default;
  XiFont(const XiHandle<XiFontImp>& handle) : XiHandle<XiFontImp>(handle) {}

  //! The shared font of the family, size and styles.
  static void Get(XiFont* out, int32_t family, int32_t size, uint8_t bold, uint8_t italic, uint8_t underline);
  //! A copy of the default font handle.
  static void GetDefault(XiFont* out);
  //! How many fonts are alive (the font list's length).
  static int32_t LiveCount();
};

void xi_font_default_set(const XiFont& font);
void xi_font_default_clear();
//! The native fonts compare equal.
bool xi_fonts_equal(const XiFont& a, const XiFont& b);
//! The font's metrics, measured on the main window.
void xi_font_metrics(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent);
//! The metrics and the average character width.
void xi_font_measure(const XiFont& font, int32_t* leading, int32_t* ascent, int32_t* descent, int32_t* width);
