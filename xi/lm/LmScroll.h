// Record scrolling of a list and the per-row operations the object layer
// asks for: scrolling by rows, pages, to the first or last record, to a
// percentage or to a named record; inserting and deleting rows; clearing the
// row selection; row colours; and finding the row and column under a point.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

//! Scroll codes besides a signed row count.
enum LmScrollCode : int32_t {
  LM_SCROLL_PAGE_UP = 1001,
  LM_SCROLL_PAGE_DOWN = 1002,
  LM_SCROLL_FIRST = 1003,
  LM_SCROLL_LAST = 1004,
};

struct LM_SCROLL_ARG {
  LM_RECORD* lm;
  int32_t nbr_lines;       //!< rows (negative up) or a code; answered: the row index of a given record
  int32_t percent;         //!< with 1003
  int16_t rec_at_top;      //!< with a record: shown first (1003) rather than last (1004)
  int16_t have_rec;        //!< a record is named
  int32_t rec;
  int32_t color;
  int32_t attrib;
  int16_t set_focus;       //!< the focus comes back to the list afterwards when it is on no cell
  int32_t rows_scrolled;   //!< answered: pixels moved
};

//! Answers the request in place.
void lm_scroll(LM_SCROLL_ARG* arg);
//! The index of the new row; the insertion index when the record sorts outside the shown rows and
//! is not held; -1 when the record is held already.
int32_t lm_insert_row(LM_RECORD* lm, int32_t record, int32_t attrib);
int32_t lm_delete_row(LM_RECORD* lm, int32_t row);
//! Moves the row to the place its record order gives; the new index.
int32_t lm_reposition_row(LM_RECORD* lm, int32_t row);
//! Marks the shown row of the record as drop target (0: none), for lists that show drop targets.
void lm_set_drop_row(LM_RECORD* lm, int32_t record);
void lm_clear_row_selection(LM_RECORD* lm);
void lm_recalc_row_height(LM_RECORD* lm, int32_t row);
//! Part 1 a row's colour, part 3 a requested cell's.
void lm_set_color(LM_RECORD* lm, int32_t part, int32_t row, int32_t column, int16_t no_redraw, int32_t color,
                  int16_t keep);
//! What a hit test tells of the row under the point.
struct LM_HIT_FLAGS {
  int16_t fully_visible; //!< the row is shown whole (also for the heading and for no hit)
  int16_t cell_hit;      //!< a cell was hit, not a heading
  int16_t partial_last;  //!< the point lies on the partly shown last row
};

//! 1 when a heading (row -1) or a cell is under the point (window pixels): the test of
//! `lm_mouse_hit` with the point in list coordinates. The rectangle (window pixels) is that of the
//! heading or cell hit, empty when nothing is; the rectangle and the flags may be null.
int32_t lm_hit_test(LM_RECORD* lm, XinPoint point, XinRect* rect, int32_t* row, int32_t* column,
                    LM_HIT_FLAGS* flags);
//! 1 when a fully shown row lies under the point.
int32_t lm_row_at(LM_RECORD* lm, XinPoint point, int32_t* row);
