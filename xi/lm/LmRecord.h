// The list manager record: the engine behind every XI list. It holds the
// columns, the geometry of the heading and of the rows, the colours and the
// font, the rows currently held with their cells (the row array) and which of
// them are shown (the record window); it asks the application for records and
// cell contents through its callback (LmCallbacks.h).
//
// Geometry, all in window pixels:
//
//   top ............ heading top
//                    heading (ascent + leading + descent + 5 high)
//   heading bottom
//   rows top ....... heading bottom + 2 (top + 2 without a heading)
//                    row pitch = row height + 1 per row
//   bottom ......... rows top + 1 + row pitch x fitting rows (top + height when fixed)
//
// Columns sit side by side from left + 2, separated by the column spacing
// (twice preference 15 plus 1). Rows are addressed by their index in the row
// array, columns by their index in the column array; LM part numbers are
// 0 the list, 1 a row, 2 a column, 3 a cell.
#pragma once

#include "host/contract/XinContract.h"
#include "xi/XiFont.h"
#include "xi/lm/LmTracking.h"

#include <cstdint>

struct XI_OBJ;
struct XI_BITMAP;
struct LM_CALLBACK_RECORD;
struct LM_REDRAW_RANGE;
class XiIntRowArray;
class XiIntRecordWindow;

enum LmPart : int32_t {
  LM_LIST = 0,
  LM_ROW = 1,
  LM_COLUMN = 2,
  LM_CELL = 3,
};

//! Row index of the heading in text operations.
inline constexpr int32_t kLmHeadingRow = 1001;

using LM_CALLBACK = void (*)(LM_CALLBACK_RECORD* record);

//! One column of a list, a tree child of its list manager record.
struct LM_COLUMN_RECORD {
  int32_t attrib;
  int16_t width;             //!< pixels
  int32_t x;                 //!< left relative to the list's left edge
  int16_t buffer_size;       //!< of each cell's text buffer
  char* heading;             //!< tree child of the list manager record
  int16_t width_chars;
  int16_t min_width, max_width;
  XiFont* font;              //!< empty for the list font
  intptr_t app_word;
  XI_BITMAP* bitmap;         //!< heading bitmap, one use held
  int16_t no_buffer;         //!< the cells have no text buffer of their own
  int16_t auto_tab;          //!< a cell filled to its buffer size moves the focus on with a Tab
  int32_t cid;               //!< the XI column's id (type-ahead names its column by it)
  int16_t cell_look;         //!< 0 flat cells, 1 raised 3-D cells, 2 sunk 3-D cells
  int16_t bitmap_side;       //!< a cell's own bitmap: 0 in place of its text, 1 left of it, 2 right of it
  int32_t icon_rid;          //!< heading icon, 0 for none
  int16_t heading_layout;    //!< 0 or 3 icon at the offsets, 1 icon at the left end, 2 at the right end
  int16_t icon_left, icon_top; //!< offsets of the heading icon or bitmap in layouts 0 and 3
  int16_t center_heading;    //!< the heading text is centred across the column
  int16_t wrap;              //!< the cells' texts wrap onto lines, at most the list's minimum rows of them
};

//! What the XI list creator hands to lm_create.
struct LM_SETUP {
  int32_t cid;
  XI_OBJ* list_obj;
  XI_OBJ* itf_obj;
  LM_CALLBACK callback;
  int32_t top, left;
  int16_t height;            //!< pixels
  int16_t pixel_width;       //!< 0: as wide as the columns
  int16_t char_width;        //!< the interface font's average character width
  int32_t max_rows;          //!< 0: as many as fit
  int16_t one_row;
  int16_t fixed_height;
  int32_t attrib;
  int32_t colors[10];
  int16_t no_heading;
  int16_t min_row_height;
  int16_t min_heading_height;
  int16_t no_row_lines, no_column_lines;
  int16_t fixed_columns;
  int16_t cell_range_selection;
  int32_t min_rows;          //!< 0: preference 34
  int16_t row_select_mode;
  int32_t partner_list;
  int16_t drop_targets;
  int32_t focus_row_color;
  int16_t frame_focus_row;   //!< the focus row is framed by the focus-row lines
  int16_t focus_column_lines; //!< the focus column is framed by lines
  int32_t focus_column_color;
  int16_t single_column_select; //!< selecting a column unselects the other selected columns
  int16_t keep_cell_back;    //!< selected cells with a back colour of their own keep it
  int32_t search_column;     //!< id of the column type-ahead searches, 0 for none
  int16_t press_select_plain; //!< option 7: selection on a press only without shift or control
  int16_t focus_cell_buttons; //!< option 9: buttons shown only on focus show in the focus cell alone
  int16_t option_10;         //!< carried for the definition only
  int16_t fit_once;          //!< after the first scroll the list shrinks to the rows it shows
  XiFont font;               //!< empty: the default font
  LM_MOUSE_OPTIONS mouse;
};

//! What lm_create_column takes for one column.
struct LM_COLUMN_SETUP {
  int32_t attrib;
  int16_t position;          //!< clamped to the number of columns
  int16_t width;             //!< pixels
  int16_t buffer_size;
  int16_t min_width, max_width;
  const char* heading;
  intptr_t app_word;
  int16_t no_buffer;
  int32_t cid;
  int16_t cell_look;         //!< 0 flat, 1 raised, 2 sunk
  int16_t bitmap_side;       //!< 0 in place of the text, 1 left end, 2 right end
  int32_t icon_rid;
  XI_BITMAP* bitmap;         //!< heading bitmap: the column takes a use of its own
  int16_t heading_layout;
  int16_t icon_left, icon_top;
  int16_t center_heading;
  int16_t wrap;              //!< the cells' texts wrap onto lines
};

struct LM_RECORD {
  int32_t cid;
  XinWindow* window;
  int32_t top, left, bottom, right;
  int16_t heading_top, heading_bottom;
  int16_t rows_top;
  int16_t char_width;
  int16_t row_height;
  int16_t row_pitch;
  int32_t attrib;
  int16_t nbr_columns;
  LM_COLUMN_RECORD** columns; //!< tree child of this record
  int32_t colors[10];         //!< the definition's order with the first two swapped
  int16_t no_heading;
  int16_t fixed_columns;
  int16_t pixel_width;
  int16_t pixel_height;
  int16_t min_row_height, min_heading_height;
  int16_t no_row_lines, no_column_lines;
  int16_t cell_range_selection;
  int16_t fixed_height;
  int32_t partner_list;
  int32_t min_rows;
  int16_t row_select_mode;
  int16_t drop_targets;       //!< rows show where dropped rows will go
  int32_t drop_row;           //!< record of the row marked as drop target, 0 for none
  int32_t focus_row_color;    //!< colour of the lines that frame the focus row or the drop row
  int16_t frame_focus_row;    //!< the focus row is framed by the focus-row lines
  int16_t focus_column_lines; //!< the focus column is framed by lines
  int32_t focus_column_color; //!< colour of the lines that frame the focus column
  int16_t keep_cell_back;     //!< selected cells with a back colour of their own keep it
  int16_t press_select_plain; //!< option 7: a press in a selection column selects at once only without
                              //!< shift or control, and a press with either selects on its release
  int16_t focus_cell_buttons; //!< option 9: buttons shown only on focus show in the focus cell, not the whole row
  int16_t option_10;          //!< carried for the definition only: nothing in the list acts on it
  int16_t fit_once;           //!< the next scroll shrinks the list to the rows it shows, then clears this
  int16_t focus_row_redraw;   //!< the next paint redraws only the focus cell of the focus row
  LM_CALLBACK callback;
  XI_OBJ* list_obj;
  XI_OBJ* itf_obj;
  XiFont* font;
  int32_t ascent, descent, leading;
  int32_t selection_kind;     //!< 1 from the start with cell-range selection
  int32_t scroll_offset;      //!< x of the first visible scrolling column less x of the first scrolling one
  int32_t scroll_scale;       //!< 1, or 4 when the scrolling columns are wider than 32,000 pixels
  int32_t first_visible_column;
  int32_t last_visible_column;
  int32_t scrolling_left;
  int32_t visible_right;
  XiFont* cell_font;
  struct LM_FOCUS_RECORD* focus_record; //!< focus cell and editing state, a tree child made on first use
  char* search_text;          //!< type-ahead text: 100 bytes, a tree block under the list object
  int32_t search_column;      //!< id of the column type-ahead searches, 0 or less for none
  int16_t internal_search;    //!< the list searches itself; else it only reports the text
  int16_t search_first;       //!< a search goes to the first record and selects its row (type-ahead flag)
  int16_t single_column_select; //!< selecting a column unselects the other selected columns
  int16_t last_record_known;
  int32_t last_record;
  int32_t rows_area_top, rows_area_left, rows_area_bottom, rows_area_right;
  int32_t rows_area_height;
  int32_t fitting_rows;
  int16_t one_row;            //!< the list always fits one row, whatever its height
  int16_t in_request;
  int32_t requested_row, requested_column;
  char* request_text;         //!< the cell's text taken before a request
  LM_REDRAW_RANGE* pending_redraws; //!< deferred redraw ranges, a tree block under this record
  int32_t pending_count;
  XiIntRowArray* rows;
  XiIntRecordWindow* recwin;
  LM_MOUSE_OPTIONS mouse;
  LM_TRACKING track;          //!< the mouse gesture under way (LmMouse.h)
};

//! A new record under the parent block (the list's data block).
LM_RECORD* lm_create(XinWindow* window, const LM_SETUP* setup, void* parent);
void lm_delete(LM_RECORD* lm);
//! The row height and pitch, the heading band and the rows top from the font metrics and the
//! minimum heights, as the list is created in its font and predicted before.
void lm_row_metrics(LM_RECORD* lm);
//! Appends a column (placed by position), widens the list and gives every held row a cell for it.
void lm_create_column(LM_RECORD* lm, const LM_COLUMN_SETUP* setup);
//! The least height of a list that follows its rows: its minimum rows of text (at least its tallest
//! shown row) with the heading and the frame.
int32_t lm_minimum_height(const LM_RECORD* lm);
//! Resizes the list, in pixels (0 keeps a size): it takes the height, a list that follows its rows
//! no less than its minimum height; a horizontally scrolling one the width (less its frame); the
//! shown rows are filled again.
void lm_set_size(LM_RECORD* lm, int32_t height, int32_t width);
//! Removes a column and its cells (the XI layer has moved the focus out of it first); with redraw a
//! scrolled list scrolls back so that its last column shows whole; the application hears when the
//! first shown column changes. False for a bad column number.
bool lm_delete_column(LM_RECORD* lm, int32_t column, int16_t redraw);
//! Places the columns from left + 2, widens the list over them and recomputes the scrolling part.
void lm_columns_layout(LM_RECORD* lm);
XI_OBJ* lm_get_list_obj(LM_RECORD* lm);
void lm_get_visible_columns(LM_RECORD* lm, int32_t* first, int32_t* last);
//! The count of shown rows (0 when none, last then -1).
int32_t lm_get_visible_rows(LM_RECORD* lm, int32_t* first, int32_t* last);
int32_t lm_get_nbr_rows(LM_RECORD* lm);
//! The record id of the row at the index, 0 when none.
int32_t lm_get_rec(LM_RECORD* lm, int32_t row);
int32_t lm_get_row_index(LM_RECORD* lm, int32_t record);
//! Twice preference 15 plus 1.
int32_t lm_column_spacing();
