// The standard edit commands (tags 32026 to 32033: undo, cut, copy, paste,
// clear, redo) for the field or cell that has the focus, the enabled state of
// those commands in the menu of the active interface, and the call that
// finishes the layer's pending screen work after an event.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

enum XiEditTag : int32_t {
  XI_EDIT_UNDO = 32026,
  XI_EDIT_CUT = 32027,
  XI_EDIT_COPY = 32028,
  XI_EDIT_PASTE = 32029,
  XI_EDIT_CLEAR = 32030,
  XI_EDIT_REDO = 32031,
  XI_EDIT_UNDO_2 = 32032,
  XI_EDIT_REDO_2 = 32033,
};

//! Refreshes the enabled state of the edit commands for the active interface.
void xi_update_edit_menu();
//! Runs a cut, copy, paste or clear command for the interface's focus object.
void xi_edit_command(XI_OBJ* itf, XinEvent* native);
//! Puts the selected text of a field or cell on the clipboard.
void xi_copy_selection(XI_OBJ* object);
//! Draws the deferred list redraws, then refreshes the edit commands.
void xi_flush_pending();
