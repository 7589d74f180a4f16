// List callbacks and cell requests: everything a list shows comes from the
// application on demand, through one callback per list. The list manager fills
// an LM_CALLBACK_RECORD, calls the callback and reads the answer from the same
// record. Callback types:
//
//   0 character in the edited cell     7 get first record     14 column dragged off
//   1 edited text changed              8 get next record      15 column moved
//   2 double click on a cell           9 get previous record  16 column resized
//   3 focus move to a cell            10 get last record      17 drop on a row
//   4 cell request                    11 percent of a record  18 list press
//   5 selection by click              12 record no longer held 19 search text changed
//   6 cell button pressed             13 compare two records  20 horizontal scroll
//
// A non-zero refused answer leaves the list manager's state as it was.
#pragma once

#include "host/contract/XinContract.h"
#include "xi/XiFont.h"

#include <cstddef>
#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;
struct XI_BITMAP;

enum LmCallbackType : int32_t {
  LM_CB_CHAR = 0,
  LM_CB_CHANGE = 1,
  LM_CB_DBL = 2,
  LM_CB_FOCUS = 3,
  LM_CB_CELL_REQUEST = 4,
  LM_CB_SELECT = 5,
  LM_CB_CELL_BTN = 6,
  LM_CB_GET_FIRST = 7,
  LM_CB_GET_NEXT = 8,
  LM_CB_GET_PREV = 9,
  LM_CB_GET_LAST = 10,
  LM_CB_GET_PERCENT = 11,
  LM_CB_REC_FREE = 12,
  LM_CB_REC_COMPARE = 13,
  LM_CB_COL_DELETE = 14,
  LM_CB_COL_MOVE = 15,
  LM_CB_COL_SIZE = 16,
  LM_CB_DROP_ROW = 17,
  LM_CB_PRESS = 18,
  LM_CB_SEARCH = 19,
  LM_CB_HSCROLL = 20,
};

//! Callback 0.
struct LmCharData {
  int32_t character;         //!< may be replaced
  int16_t shift, control, alt;
  int16_t spare;
  int16_t refused;
};

//! Callbacks 7 to 10.
struct LmRecordData {
  int32_t ref_record;
  int32_t record;            //!< answered
  int16_t percent;
  int16_t selected_only;     //!< 1: only the selected records (a print of the selection); the list manager sends 0
  int32_t row_attrib;        //!< in and answered
  int32_t row_color;         //!< answered
  int16_t refused;
};

//! Callback 11.
struct LmPercentData {
  int32_t percent;           //!< answered
  int16_t first;             //!< 1 for the first shown row
  int32_t second;            //!< answered
};

//! Callback 12 and the record of callback 13.
struct LmCompareData {
  int32_t held_record;       //!< callback 12: the freed record
  int32_t sought_record;
  int32_t answer;            //!< 0 before, 1 after, 2 the same; preset 2
};

//! Callback 4: the cell's side of a cell request.
struct LmCellRequestData {
  char* text;                //!< the cell's buffer, emptied; answered: the text
  int32_t buffer_size;       //!< answered: a new size resizes the buffer
  int32_t spare;
  XinBitmap* bitmap;         //!< answered
  int32_t attrib;            //!< answered
  int32_t color, back_color; //!< answered (0: the list's)
  XiFont* font;              //!< an empty handle; answered: the cell's font
  int16_t button;
  int16_t button_side;
  int16_t flag_byte;
  int16_t full_button;
  int32_t spare2;
  XinBitmap* button_bitmap;
  int32_t spare3;
  char* tooltip;             //!< answered: the tooltip text (the layer copies it)
};

//! Callback 19.
struct LmSearchData {
  const char* text;          //!< the type-ahead text
  int32_t column;            //!< id of the search column
  int16_t flag;
  int16_t refused;
};

//! Callbacks that only answer refused (3, 6, 14 to 16, 19 and others).
struct LmPlainData {
  int32_t values[6];
  int16_t refused;
};

//! Callback 5.
struct LmSelectData {
  int16_t dbl_click;
  int16_t selected;          //!< the new selected state
  int16_t refused;
  int16_t shift, control;
  int16_t flag;
};

//! Callbacks 14 to 16; the answer word sits where LmPlainData has it.
struct LmColumnData {
  int32_t position;          //!< 15: the new position
  int16_t fixed;             //!< 15: the column goes into the fixed part
  int16_t spare;
  int32_t old_width;         //!< 16: the width in definition units
  int32_t new_width;         //!< 16: the width in pixels
  int32_t spare2[2];
  int16_t refused;
};

//! Callbacks 17 (rows dropped on a list) and 18 (a press to start dragging rows out).
struct LmObjectData {
  XI_OBJ* object;            //!< 17: the source list; 18: the list
  int32_t pressed_record;    //!< 17: the source's pressed row
  int16_t beyond_rows;       //!< 17: the drop lies below the rows
  int16_t beyond_columns;    //!< 17: the drop lies right of the columns
  int16_t shift, control;
};

struct LM_CALLBACK_RECORD {
  LM_RECORD* lm;
  int32_t type;              //!< LmCallbackType
  int32_t cid;
  XinWindow* window;
  int32_t row;               //!< selection: 0x7fff the heading
  int32_t column;
  int32_t record;            //!< cell request: the row's record
  int32_t move_code;
  int16_t scrolled;
  union {
    LmCharData chr;
    LmRecordData rec;
    LmPercentData percent;
    LmCompareData compare;
    LmCellRequestData cell;
    LmPlainData plain;
    LmSelectData select;
    LmColumnData column;
    LmObjectData object;
    LmSearchData search;
  } v;
};
static_assert(offsetof(LmColumnData, refused) == offsetof(LmPlainData, refused));

//! Sends a plain callback; 1 when not refused (type 11: 0, the answers in the out words).
int32_t lm_send_callback(LM_RECORD* lm, int32_t type, int32_t row, int32_t column, XinEvent* native,
                         int32_t* first_answer, int32_t move_code, int16_t first_flag, int32_t* second_answer,
                         int16_t scrolled);
//! The select notice (type 5); 1 when not refused.
int32_t lm_send_select_callback(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t selected,
                                int16_t shift, int16_t control, int16_t flag);
//! The column callbacks (types 14 to 16); the refused flag.
int16_t lm_send_column_callback(LM_RECORD* lm, int32_t type, int32_t column, int32_t position, int32_t old_width,
                                int32_t new_width, int16_t flag);
//! Asks for a record (types 7 to 10); the refused flag.
int16_t lm_get_record(LM_RECORD* lm, int32_t type, int32_t* ref_record, int32_t* record, int16_t percent,
                      int32_t* row_color, int32_t* row_attrib);
//! Tells the application that the record is no longer held (type 12).
void lm_send_record_free(LM_RECORD* lm, int32_t record);
//! The compare callback (type 13): 0 the sought record comes before the held one, 1 after, 2 the same.
int32_t lm_send_compare(LM_RECORD* lm, int32_t held_record, int32_t sought_record);
//! Marks or requests the cells of a part (0 list, 1 row, 2 column, 3 cell).
void lm_cell_request(LM_RECORD* lm, int32_t part, int32_t index1, int32_t index2);
//! Asks the application for one cell now.
void lm_do_cell_request(LM_RECORD* lm, int32_t row, int32_t column, int16_t no_redraw);
//! Marks the cells of the rows (one column or -1 for all) as to be requested, or requests them.
void lm_invalidate_rows(LM_RECORD* lm, int32_t first, int32_t last, int16_t redraw, int32_t column, int16_t keep);
//! The text of a cell (row 1001: the heading), copied into the buffer when one is given.
const char* lm_get_text(LM_RECORD* lm, char* buffer, int32_t length, int32_t row, int32_t column, int16_t edited);
void lm_set_text(LM_RECORD* lm, const char* text, int32_t row, int32_t column, int16_t not_held);
//! The held cell shows the XI bitmap (null: none) and takes a use of it; redrawn when the list is visible.
void lm_set_cell_bitmap(LM_RECORD* lm, XI_BITMAP* bitmap, int32_t row, int32_t column);
//! Only part 2 (a column) is valid.
void lm_set_buf_size(LM_RECORD* lm, int32_t part, int32_t column, int32_t size, int16_t redraw);
int32_t lm_get_attrib(LM_RECORD* lm, int32_t part, int32_t index1, int32_t index2);
//! Sets the list's vertical scroll bar from the percentages of the first and last shown rows.
void lm_set_vscroll(LM_RECORD* lm, XinWindow* bar);
