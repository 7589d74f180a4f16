// Painting an interface: its background around the opaque objects (visible
// rectangles, lists and self-drawn areas), its rectangles in containment
// order, the simple objects (lines, rectangles, static texts), and the two small
// buttons that the layer draws and tracks itself: the one beside a field and the
// one of a list.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

//! Paints the background of the interface where no opaque object covers it.
void xi_paint_background(XI_OBJ* itf);
//! The background of the uncovered part of the window, limited to the clip when one is given.
void xi_paint_uncovered(XI_OBJ* itf, const XinRect* clip);
//! Draws the interface's rectangles, each one before the rectangles that lie inside it.
void xi_paint_rects_in_order(XI_OBJ* itf);
//! Draws a line, rectangle or static text.
void xi_draw_simple(XI_OBJ* object);
//! Draws the button beside a field.
void xi_field_button_draw(XI_OBJ* field);
//! The field button's step; non-zero when handled.
int16_t xi_field_button_event(XI_OBJ* field, XinEvent* native);
//! The list button's step (a list with its button switch set); non-zero when handled. A press and a
//! release inside the button send XI event 13 for the list.
int16_t xi_list_button_event(XI_OBJ* list, XinEvent* native);
struct XI_BITMAP;
//! Draws a list button: up or pressed, with the bitmap (shrunk by 2 pixels) or else a plus sign.
void xi_list_button_draw(XinWindow* window, const XinRect* rect, int16_t down, XI_BITMAP* bitmap);

class XiFont;
//! The font an object draws with: its own, else its interface's, else the default font.
void xi_drawing_font(XI_OBJ* object, XiFont* out);
