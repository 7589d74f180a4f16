// The focus cell of a list and its in-place editing. While the interface's
// focus object is a cell of a list, the list manager keeps that cell in step
// with the rows it holds, moves it with the navigation keys and edits its text
// with one text-edit engine of the list, placed over the cell's text area.
//
// Editing states:
//
//   0  not editing                    3  the focus row is not shown
//   1  editing                        4  editing suspended by the list
//   2  the focus column is scrolled out of view
//
// 1 -> 4 when the list suspends editing (lm_stop_edit: the text, selection and
// scroll position are saved with the row's record id); 2, 3, 4 -> 1 when it
// resumes (lm_start_edit) with the cell shown again, or -> 2 or 3 when the
// column or row still is not; any -> 0 when the focus leaves the cell.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;
struct XI_TEXT;

enum LmEditState : int32_t {
  LM_EDIT_NONE = 0,
  LM_EDIT_LIVE = 1,
  LM_EDIT_COLUMN_OUT = 2,
  LM_EDIT_ROW_OUT = 3,
  LM_EDIT_SUSPENDED = 4,
};

//! Column attribute bits read here.
enum LmFocusColumnBits : int32_t {
  LM_COL_SELECT_ALL = 0x04,  //!< the whole text is selected when the cell gets the focus
  LM_COL_CARET_END = 0x10,   //!< else the caret goes to the end of the text (else its start)
  LM_COL_CLICK_ALL = 0x100,  //!< with 0x04: also when the focus comes by a click
};

//! List attribute bits read here.
enum LmFocusListBits : int32_t {
  LM_LIST_ARROWS_MOVE = 0x200, //!< left and right move between cells
  LM_LIST_TAB_WRAPS = 0x400,   //!< tab and back tab wrap to the next or previous row
};

//! The focus and editing state, a tree child of the list manager record made on first use.
struct LM_FOCUS_RECORD {
  int32_t state;             //!< LmEditState
  int32_t record;            //!< record of the focus row while editing is not live (0 while editing)
  char* text;                //!< saved text of the edited cell (tree child of the list manager record)
  int32_t sel_start, sel_end, anchor;
  int32_t scroll_position;   //!< first shown line (multi-line) or characters scrolled out (single line)
  int32_t row_height;        //!< height of the focus row when editing started
  int16_t by_click;          //!< the focus came by a click (set by the mouse handling)
  int32_t locked_record;     //!< record of the row the focus cell keeps locked, 0 for none
  XI_TEXT* editor;           //!< the engine that edits the focus cell, made when first needed
};

//! The list's focus record (made on first use).
LM_FOCUS_RECORD* lm_focus_record(LM_RECORD* lm);
//! Drops the editor's resources; called when the list manager goes.
void lm_focus_destroy(LM_RECORD* lm);

//! The interface's focus object when it is a cell of this list, else null.
XI_OBJ* lm_focus_cell_obj(LM_RECORD* lm);
void lm_focus_cell_set(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown);
int16_t lm_focus_cell_get(LM_RECORD* lm, int32_t* row, int32_t* column, int16_t* not_shown);
int16_t lm_has_focus(LM_RECORD* lm);
int32_t lm_edit_state(LM_RECORD* lm);
//! Whether the focus is on the cell; with editing, also that the cell is being edited.
bool lm_is_focus_cell(LM_RECORD* lm, int32_t row, int32_t column, bool editing);
bool lm_is_focus_row(LM_RECORD* lm, int32_t row);
//! The record of the focus row, 0 without one.
int32_t lm_focus_rec_get(LM_RECORD* lm);
//! The engine of the focus cell; null when its row is not shown or nothing is edited.
XI_TEXT* lm_focus_editor(LM_RECORD* lm);

void lm_start_edit(LM_RECORD* lm, int16_t redraw);
void lm_stop_edit(LM_RECORD* lm);
//! The suspended edit's saved text belonged to a cell that is gone: a resumed edit starts from its
//! cell's own text, the caret at its start.
void lm_focus_forget_text(LM_RECORD* lm);
void lm_update_edit_text(LM_RECORD* lm, int16_t stopped, const char* text, int32_t row, int32_t column,
                         int16_t not_shown);
void lm_get_edit_sel(LM_RECORD* lm, int32_t* start, int32_t* end);
void lm_set_edit_sel(LM_RECORD* lm, int32_t start, int32_t end);
//! With take the focus cell's row is locked and the cell shown; without, the focus cell is removed.
void lm_focus_cell_take(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown, int16_t take);
void lm_focus_cell_remove(LM_RECORD* lm, int32_t row, int32_t column, int16_t keep);
void lm_focus_cell_show(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown);
//! A column inserted (+1) or deleted (-1) at the index moves the focus cell's column with the others.
void lm_focus_column_shift(LM_RECORD* lm, int32_t column, int32_t delta);
//! Places the editor in the focus cell's text area again (after a layout change).
void lm_focus_editor_place(LM_RECORD* lm);
//! Paints the edited text over the focus cell (after the cell was drawn).
void lm_focus_paint(LM_RECORD* lm);

//! A character event: 1 when the key moved the focus between cells.
int16_t lm_key_navigate(LM_RECORD* lm, XinEvent* native);
void lm_next_cell(LM_RECORD* lm, int32_t key, int32_t* row, int32_t* column, int16_t not_shown, int16_t* first_step);
void lm_find_focusable_cell(LM_RECORD* lm, int32_t* row, int32_t* column, int16_t* go, int32_t key, int16_t* before,
                            int16_t* after);
//! Whether the cell can take the focus: its column enabled and no selection-only column, and the cell
//! without a bitmap of its own unless its column draws bitmaps beside the text.
bool lm_cell_can_focus(LM_RECORD* lm, int32_t row, int32_t column);
