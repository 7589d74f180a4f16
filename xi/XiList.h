// XI lists and columns: the object-tree face of a list manager. The list
// object owns its list manager, its native scroll bars and a ring of six cell
// records through which cells are addressed as objects (a cell pointer lasts
// for the next five cell requests); its columns mirror the list manager's. The
// list manager's callbacks reach the interface's handler as XI events whose
// object payload names the list (or a cell) with the callback's row, column and
// record, and points at the callback record that the handler answers.
#pragma once

#include <cstdint>

struct XI_OBJ;
struct XI_OBJ_DEF;
struct XI_LIST_DATA;
struct LM_CALLBACK_RECORD;
struct XinRect;
struct XinEvent;

//! The list creator of xi_create: the list manager, the columns and the scroll bars.
void xi_list_create(XI_OBJ* list, XI_OBJ_DEF* def);
//! The column creator of xi_create.
void xi_column_create(XI_OBJ* column, const XI_OBJ_DEF* def, int16_t in_list);
//! Drops the list manager and the scroll bars of a list being deleted.
void xi_list_destroy(XI_OBJ* list);
//! The next record of the cell ring.
XI_OBJ* xi_list_cell_next(XI_LIST_DATA* list);
//! The list manager's callback: the callback becomes an XI event for the list's interface.
void xi_list_callback(LM_CALLBACK_RECORD* record);
//! The rectangles of the list's vertical and horizontal scroll bars.
void xi_list_vscroll_rect(XI_OBJ* list, XinRect* rect);
void xi_list_hscroll_rect(XI_OBJ* list, XinRect* rect);
//! Moves the native scroll bars to their rectangles, shifted by the interface's scroll offsets.
void xi_list_vscroll_place(XI_OBJ* list);
void xi_list_hscroll_place(XI_OBJ* list);
//! The list's pixel rectangle (the list manager's).
void xi_list_rect(XI_OBJ* list, XinRect* rect);
//! A column's pixel rectangle from its list manager column.
void xi_column_rect(XI_OBJ* column, XinRect* rect);
//! Shows the list's first rows (or its initial record) once its interface is built.
void xi_list_scroll_to_start(XI_OBJ* list);
//! A control event of a list's scroll bar scrolls the list's rows or columns; true when one did.
bool xi_list_control_event(XI_OBJ* itf, XinEvent* native);
//! A wheel turn over a list scrolls it by preference 13 rows.
void xi_list_wheel_event(XI_OBJ* itf, XinEvent* native);
//! Offers a native event to the lists of the subtree (paints, resizes).
void xi_lists_event(XI_OBJ* object, XinEvent* native);
//! The list that holds the mouse while its list manager tracks a drag (null: none); the event
//! dispatcher gives it the moves and the release, which ends the hold.
void xi_mouse_list_set(XI_OBJ* list);
XI_OBJ* xi_mouse_list_get();
