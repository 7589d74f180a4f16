// Interfaces: the root of an object tree and the drawing surface of one native
// window. The interface data block, its binding to a window (attached to an
// existing one or made through the native layer), the registry of windows and
// their interfaces, the queue of XI events delivered later, closing and
// destruction, and the interface's pending operations.
//
// The registry is a list of entries (newest first) in tree blocks under one
// private block that lives while any entry does. The deferred queue holds
// copies of XI events (oldest first) in blocks under the tree root.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/contract/XinContract.h"
#include "xi/XiObject.h"

#include <cstdint>
#include <vector>

struct XI_EVENT;

//! A deferred operation of an interface: the framework's subclasses do the work in Execute.
class XiOperationImp : public XiImp {
  XI_ROOT_IDENTITY(XiOperationImp)

public:
  virtual void Execute() = 0;
};
using XiOperation = XiHandle<XiOperationImp>;

struct XI_ITF_DATA {
  XinWindow* window;
  int32_t native_value_3;
  XI_EVENT_HANDLER handler;
  XI_OBJ* focus;            //!< the interface itself when no control has it
  XI_OBJ* prev_focus;       //!< receives the moves and the release of the current press
  int16_t prev_focus_frozen;
  int16_t unpainted;        //!< 1 until the first paint
  int16_t interface_option_1;
  int32_t back_color;
  int16_t system_back_color;
  int16_t interface_option_2;
  XI_BITMAP* bitmap;
  int16_t modal;
  XinRect window_rect;
  int32_t font_size;
  // caret
  int32_t caret_h, caret_v, caret_height;
  XinRect caret_clip;
  int16_t caret_on;
  int16_t caret_suspend;
  // delivery
  int16_t closing;          //!< deleted while a handler ran
  int32_t handler_depth;
  XI_OBJ* pending_obj;      //!< the object whose repaint the dispatcher owes
  XiFont* font;
  int32_t fu_width, fu_height;
  int16_t focus_busy;
  XI_OBJ* focus_busy_obj;
  int16_t char_widths;
  int32_t state;            //!< 0 being built, 1 creation event delivered, 2 built
  int16_t destroyed;
  int32_t initial_focus_cid;
  int16_t invalidate_once;
  char* help_file;          //!< the definition's interface text
  int32_t inserted_row;
  int32_t native_value_7;
  int32_t next_cid;
  XI_OBJ* hover_button;
  int32_t last_key;
  // input state of the dispatcher
  int16_t button_down;
  int32_t cursor;
  int16_t cursor_fixed;
  int16_t cursor_set;
  // scrolling, in pixels unless named in form units
  int16_t want_vscroll, want_hscroll;
  int16_t scrollable;
  int32_t fixed_v, fixed_h;
  int32_t scroll_v, scroll_h;
  XinWindow* vscroll_bar;
  XinWindow* hscroll_bar;
  int32_t extent_v, extent_h; //!< form units beyond the fixed area
  int32_t pos_v, pos_h;       //!< form units
  int32_t visible_v, visible_h; //!< form units
  std::vector<XiOperation>* operations;
  int16_t focus_queue_idle;
  // focus and keyboard navigation
  int16_t focus_flag;
  int32_t focus_queue_state;  //!< 0 idle, 1 before the focus is set, 2 after
  int16_t enter_as_tab;       //!< Enter in a form moves like the next-field key
  int32_t enter_target;       //!< cid an Enter after a typed sign moves to; 0 none
  int16_t enter_nav_on;
  int32_t enter_nav_first, enter_nav_end, enter_nav_target;
  int16_t enter_nav_used;
  // edit commands
  XinWindow* menu_window;     //!< the window whose menu holds the edit commands; null: this one
  int16_t edit_menu;          //!< the layer keeps the edit commands of this interface
  int16_t paste_state;
  int32_t copy_state;         //!< 0 nothing, 1 a text selection, 2 a list selection
  int16_t undo_flag, redo_flag;
  int16_t undo_shown, redo_shown;
  int16_t pasting;            //!< set while a paste is typed in
};

void xi_itf_register(XinWindow* window, XI_OBJ* itf);
//! Unlinks the window's entry and drops its queued events; 20004 (fatal) for an unknown window.
void xi_itf_unregister(XinWindow* window);
XI_OBJ* xi_itf_from_window(XinWindow* window);
bool xi_window_is_registered(XinWindow* window);
bool xi_itf_is_registered(XI_OBJ* itf);
//! Calls the function for every registered interface, the newest first.
void xi_itf_each(void (*function)(XI_OBJ* itf, void* context), void* context);
//! The interface whose window's outer rectangle holds the screen point, the newest first.
XI_OBJ* xi_itf_at_point(const XinPoint& point);

//! Appends a copy of the event for the interface.
void xi_event_defer(const XI_EVENT* event, XI_OBJ* itf);
//! Delivers the queue, oldest first.
void xi_deferred_flush();
//! Drops the queued events of the interface.
void xi_deferred_purge(XI_OBJ* itf);

int16_t xi_itf_closing_is(XI_OBJ* itf);
void xi_itf_closing_set(XI_OBJ* itf, int16_t closing);
int16_t xi_itf_destroyed_is(XI_OBJ* itf);
int16_t xi_itf_unpainted_is(XinWindow* window);
//! Destroys the interface's window at once.
void xi_itf_destroy(XI_OBJ* itf);
//! The creation of a pending interface continues once its window exists.
void xi_itf_window_created(XinWindow* window);
//! Whether an interface waits for its window.
bool xi_itf_creation_pending();
//! Runs the interface's pending operations, round by round.
void xi_operations_run(XI_OBJ* itf);

//! The interface creator of xi_create: false when the window could not be made. A modal
//! window's loop runs inside the creation, and the window may be closed at any time in it
//! (even during its own creation event): `freed` then tells that the interface is gone,
//! and the caller must not read it any more.
bool xi_itf_create(XI_OBJ* itf, XI_OBJ_DEF* def, bool* freed);
//! The interface's tree is about to be freed: a creation still under way learns it is gone.
void xi_itf_tree_freed(XI_OBJ* itf);
//! The interface's data block, or null for another object.
XI_ITF_DATA* xi_itf_data(XI_OBJ* object);
