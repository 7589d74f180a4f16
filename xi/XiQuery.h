// Queries and small services of the object layer: an object by cid, the
// focus object, the native window, an object's pixel rectangle and font;
// moving an object, an interface's cursor, group members, and the release of
// what an object tree holds beyond its tree memory.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
class XiFont;

//! The object with the cid in the subtree (depth first), or null.
XI_OBJ* xi_get_obj(XI_OBJ* object, int32_t cid);
//! The interface's focus object; with null, that of the active window's interface.
XI_OBJ* xi_get_focus(XI_OBJ* itf);
XI_OBJ* xi_focus_busy_obj_get(XI_OBJ* itf);
XinWindow* xi_get_window(XI_OBJ* object);
//! The pixel rectangle in interface coordinates; null (untouched) for a group.
XinRect* xi_get_rect(XI_OBJ* object, XinRect* rect);
//! The same, a list's size scaled from the old to the new rectangle.
XinRect* xi_get_rect_scaled(XI_OBJ* object, XinRect* rect, const XinRect* old_rect, const XinRect* new_rect);
void xi_set_rect(XI_OBJ* object, const XinRect* rect, int16_t redraw);
void xi_field_rect(XI_OBJ* field, XinRect* rect);
void xi_get_obj_font(XI_OBJ* object, XiFont* out);
XI_OBJ* xi_list_by_hscroll_cid(XI_OBJ* object, int32_t cid);
void xi_set_cursor(XI_OBJ* itf, int32_t cursor);
void xi_fix_cursor(XI_OBJ* itf, int32_t cursor, int16_t fixed);
void xi_add_group_member(XI_OBJ* group, int32_t cid);
intptr_t xi_get_user_data(XI_OBJ* object);
//! Releases fonts, bitmaps, editors and list managers of the object and its subtree.
void xi_obj_resources_release(XI_OBJ* object);
