// The focus of an interface: which objects can take it, the tab order that
// links them by cid, the leaving and entering events the application sees
// (and may refuse) while the focus moves, the queue of moves asked for from
// inside those events, and the native keyboard focus that follows.
//
// An object takes the focus when it is enabled and visible (0x41). Buttons,
// fields, cells, lists and self-drawn areas are targets; forms, containers and
// lists stand for a target inside them; the interface is the fallback.
#pragma once

#include "xi/XiInterface.h"

#include <cstdint>

struct XI_OBJ;

//! Search modes of xi_obj_search.
enum XiSearchMode : int32_t {
  XI_SEARCH_FIRST_TARGET = 0,
  XI_SEARCH_FIRST_FIELD = 1,
  XI_SEARCH_TAB_CID = 2,
  XI_SEARCH_INITIAL = 3,
};

//! Directions of xi_tab_next.
enum XiTabDirection : int32_t {
  XI_TAB_NEXT = 0,
  XI_TAB_PREV = 1,
  XI_TAB_NEXT_OUTSIDE = 2,
  XI_TAB_PREV_OUTSIDE = 3,
};

//! Moves the focus with notification; false for a hidden object or a cell of a column that never takes it.
int16_t xi_focus_set(XI_OBJ* object, int32_t reason);
//! The same checks, then a move without events (reason 0).
int16_t xi_focus_set_quiet(XI_OBJ* object);
//! Moves the focus; direction 1 forward, 2 backward, 0 none. False when refused or impossible.
int16_t xi_focus_move(XI_OBJ* object, int16_t notify, int16_t adjust, int32_t direction, int32_t reason);
//! The next (previous) focus target in tab order, or null.
XI_OBJ* xi_tab_next(XI_OBJ* object, int32_t direction, int32_t key);
//! Depth-first search of the tree by mode; an unknown mode is fatal (20002).
XI_OBJ* xi_obj_search(XI_OBJ* root, int32_t mode, int32_t cid);
//! The same object: one pointer, or two cells of one list at one position.
bool xi_obj_same(const XI_OBJ* a, const XI_OBJ* b);
//! Switches Enter navigation on over [first, end) with its target; false when the first cannot take the focus.
int16_t xi_enter_nav_set(XI_OBJ* itf, int32_t first, int32_t end, int32_t target);
//! Whether the interface's focus code is delivering its events.
int16_t xi_focus_changing_is(XI_OBJ* object);
//! Sends the focus field's (or cell's) leaving and entering events again without moving the focus.
int16_t xi_focus_revalidate(XI_OBJ* itf);
//! Gives the native keyboard focus to the object's window.
void xi_native_focus_set(XI_OBJ* object);
//! The object's tab link: the cid of the object that follows it; -1 for types without one.
int32_t xi_tab_cid(const XI_OBJ* object);
//! Whether the pointer still names an object of the live interface (or one of its lists' cell
//! records); found by pointer alone, so a deleted object is never read.
bool xi_obj_alive(XI_OBJ* itf, const XI_OBJ* object);
//! Whether the object's attributes hold both 0x01 and 0x40.
bool xi_obj_focusable(const XI_OBJ* object);

// The names the framework classes use for these calls.

//! Moves the focus with focus events, the flag passed on as the reason.
inline int16_t xi_set_focus(XI_OBJ* object, int32_t flag = 0) {
  return xi_focus_set(object, flag);
}
inline int16_t xi_set_focus_quiet(XI_OBJ* object) {
  return xi_focus_set_quiet(object);
}
inline int16_t xi_focus_changing(XI_OBJ* itf) {
  return xi_focus_changing_is(itf);
}
inline int16_t xi_check_focus(XI_OBJ* itf) {
  return xi_focus_revalidate(itf);
}
//! The interface's second focus reference: the object that takes the moves and release of a press.
inline XI_OBJ* xi_get_focus_reference(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  return data ? data->prev_focus : nullptr;
}
