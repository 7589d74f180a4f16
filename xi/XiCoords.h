// Coordinates of the portable interface layer: form units and pixels, the
// rectangle operations, the drawing wrappers that take interface coordinates,
// and the interface's own scrolling with its two native scroll bars.
//
// Eight horizontal form units are fu_width pixels (the interface font's
// average character width), eight vertical ones fu_height pixels (leading,
// ascent and descent plus 6); without an interface the default font's sizes
// apply. Converted values are cut to 16 bits and sign-extended; divisions
// truncate toward zero. An interface point at or beyond the fixed area
// (v >= fixed_v and h >= fixed_h) is moved by the scroll offsets on its way to
// the window; a rectangle follows its top-left corner.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
class XiFont;

//! Control ids of an interface's own scroll bars.
inline constexpr int32_t kXiItfVScrollCid = 32000;
inline constexpr int32_t kXiItfHScrollCid = 32001;

void xi_fu_to_pixel(XI_OBJ* itf, XinPoint* points, int32_t count);
void xi_pixel_to_fu(XI_OBJ* itf, XinPoint* points, int32_t count);
void xi_fu_to_pixel_font(const XiFont& font, XinPoint* points, int32_t count);
//! Both corners of a rectangle, with the interface's (or the default font's) sizes.
void xi_fu_to_pixel_rect(XI_OBJ* itf, XinRect* rect);
void xi_pixel_to_fu_rect(XI_OBJ* itf, XinRect* rect);
void xi_fu_to_pixel_font_rect(const XiFont& font, XinRect* rect);
//! To the nearest multiple of 8, halves away from zero.
int32_t xi_fu_round(int32_t value);
void xi_fu_point_round(XinPoint* point);
//! (0, 0, window height in form units, window width in form units); null for a non-interface.
XinRect* xi_itf_fu_rect(XI_OBJ* itf, XinRect* rect);

void xi_itf_to_window_point(XinWindow* window, XinPoint* point);
void xi_itf_to_window_rect(XinWindow* window, XinRect* rect);
void xi_window_to_itf_point(XinWindow* window, XinPoint* point);
void xi_scroll_offsets_get(XinWindow* window, int32_t* h, int32_t* v);

void xi_rect_grow(XinRect* rect, int32_t amount);
void xi_rect_offset(XinRect* rect, int32_t dh, int32_t dv);
bool xi_rect_contains(const XinRect& rect, int32_t v, int32_t h);
bool xi_rect_empty(const XinRect& rect);
//! True when the intersection is not empty; the out rectangle may be null.
bool xi_rect_intersect(XinRect* out, const XinRect& a, const XinRect& b);

void xi_move_to(XinWindow* window, XinPoint point);
void xi_line_to(XinWindow* window, XinPoint point);
void xi_rect_draw(XinWindow* window, const XinRect* rect);
void xi_text_draw(XinWindow* window, const XiFont& font, int32_t h, int32_t v, const char* text, int32_t length);
void xi_icon_draw(XinWindow* window, int32_t h, int32_t v, int32_t icon_id);
//! Null invalidates the whole window.
void xi_invalidate(XinWindow* window, const XinRect* rect);
void xi_scroll_rect(XinWindow* window, const XinRect* rect, int32_t dh, int32_t dv);
int16_t xi_paint_needed(XinWindow* window, const XinRect* rect);
//! Converts and clips to the scrolling area; false when nothing of it is visible.
bool xi_visible_rect(XinWindow* window, XinRect* rect);
bool xi_draw_begin(XinWindow* window, const XinRect* rect, bool only_if_needed);
//! Null clears the clip; false when the rectangle is invisible.
bool xi_clip_set(XinWindow* window, const XinRect* rect);
void xi_pending_obj_set(XI_OBJ* object);
//! Whether a scroll repaint is still due (process-wide).
bool xi_scroll_pending();

void xi_itf_scroll_setup(XI_OBJ* itf, int32_t fixed_v, int32_t fixed_h, int16_t want_v, int16_t want_h);
void xi_itf_scroll_update(XinWindow* window, XI_OBJ* itf);
void xi_itf_scroll_bars_set(XI_OBJ* itf);
void xi_itf_native_children_place(XI_OBJ* object);
//! The interface's handling of native events for scrolling; false drops the event.
int16_t xi_itf_scroll_event(XinWindow* window, XinEvent* native);
void xi_itf_scroll_into_view(XI_OBJ* object);
