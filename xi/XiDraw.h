// Drawing routines of the portable interface layer, in interface coordinates:
// bevelled rectangles, lines and diamonds, thick frames, dotted focus frames,
// text in a rectangle with an underlined access character, and the caret of an
// interface with its suspension around drawing.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class XiFont;

//! Size of the process-wide text buffer, terminator included.
inline constexpr int32_t kXiTextBufferSize = 256;

void xi_draw_3d_rect(XinWindow* window, const XinRect* rect, int16_t sunk, int32_t width, int32_t light,
                     int32_t face, int32_t shadow, int16_t fill);
void xi_draw_3d_line(XinWindow* window, XinPoint from, XinPoint to, int16_t sunk);
void xi_draw_frame(XinWindow* window, const XinRect* rect, int32_t thickness);
void xi_draw_3d_diamond(XinWindow* window, const XinRect* rect, int16_t sunk, int16_t dark, int16_t fill,
                        int32_t color);
void xi_draw_3d_diamonds(XinWindow* window, const XinRect* rect, int16_t sunk, int16_t dark, int32_t rings,
                         int32_t color);
void xi_draw_focus_frame(XinWindow* window, const XinRect* rect);
void xi_draw_text_in_rect(XinWindow* window, const XiFont& font, const XinRect* rect, const char* text,
                          int32_t attrib, int32_t h_offset, uint8_t mnemonic, int16_t mnemonic_instance,
                          int32_t v_offset, XinRect* text_rect);
//! The process-wide buffer with at most 255 characters of the text (password: copies of preference 9).
const char* xi_text_prepare(const char* text, int32_t attrib);
void xi_draw_mnemonic(XinWindow* window, const XiFont& font, const char* text, uint8_t mnemonic,
                      int16_t instance, int32_t h, int32_t baseline, int32_t h_offset);
void xi_strncpy(char* destination, const char* source, int32_t n);
void xi_strlcpy(char* destination, const char* source, int32_t n);

void xi_caret_on(XinWindow* window, int32_t h, int32_t v, int32_t height, const XinRect* clip);
void xi_caret_off(XinWindow* window);
void xi_caret_suspend(XinWindow* window);
void xi_caret_restore(XinWindow* window);
