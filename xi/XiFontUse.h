// How the objects of the portable interface layer use fonts: the layer's
// one-time initialisation (the default font and the drop-down button bitmap),
// the form-unit sizes of a font, and xi_set_obj_font with the layout that
// follows an interface font change.
#pragma once

#include <cstdint>

struct XI_OBJ;
struct XI_BITMAP;
class XiFont;

//! The default font (unless the application set one) measured, and the drop-down bitmap loaded.
void xi_init();
//! The first call runs xi_init; later calls do nothing.
void xi_init_once();
//! Empties the default font and drops the drop-down bitmap.
void xi_term();
XI_BITMAP* xi_drop_bitmap_get();
//! Pixel height of eight vertical form units: leading + ascent + descent + 6.
int32_t xi_font_height(const XiFont& font);
//! The font's average character width: eight horizontal form units.
int32_t xi_font_width(const XiFont& font);
//! Gives the object the font; an interface lays all its objects out again.
void xi_set_obj_font(XI_OBJ* object, const XiFont& font);
