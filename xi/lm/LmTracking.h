// The mouse side of a list manager record: the definition switches that let
// the user move and resize columns and drag rows, and the state of the
// gesture under way (press, drag or pending decision). Each gesture notes
// itself on its press and clears itself on its release; a press while one is
// still active is handled as a fresh press, and the older gesture keeps
// getting the moves first until its release.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

//! Definition switches of the mouse handling, copied from the setup.
struct LM_MOUSE_OPTIONS {
  int16_t columns_resizable;  //!< heading borders can be dragged
  int16_t columns_movable;    //!< headings can be dragged to a new place
  int16_t drag_off_delete;    //!< a heading dragged off the heading band deletes its column
  int16_t drag_to_lists;      //!< rows can be dragged onto lists of the interface
  int16_t drag_out;           //!< rows can be dragged out of the list as a drag source
};

//! The gesture state of a list (zeroed at creation).
struct LM_TRACKING {
  // column resize and column move
  int16_t column_size;        //!< a column border is being dragged
  int16_t column_move;        //!< a heading is being dragged to a new place
  int32_t drag_column;
  // heading press: select or move is decided on release or on movement
  int16_t heading_press;
  int16_t heading_shown_pressed;
  int32_t heading_column;
  XinPoint heading_point;
  // cell range drag (row record ids and column indexes)
  int16_t range_active;
  int16_t range_edge;
  int32_t anchor_record, anchor_column;
  int32_t current_record, current_column;
  // button part of a cell held down
  int16_t button_active;
  int16_t button_down;
  int32_t button_row, button_column;
  // rows
  int16_t row_drag;           //!< rows of this list are being dragged
  int16_t deferred_click;
  int16_t deferred_double;
  int32_t deferred_row, deferred_column;
  int16_t column_select_pending;
  int16_t row_select_pending;
  int16_t row_select_drag;
  int16_t text_drag;
  int16_t clicked_into_cell;
  int16_t press_watch;
  int32_t watch_record, watch_height;
  XinPoint press_point;
  int32_t last_press_row;
  // the selection anchor: a locked row (record id, 0 none) and a column (-1 none)
  int32_t anchor_row;
  int32_t anchor_col;
  // coordinates of the current event
  int16_t press_in_scrolling;
  int16_t shifted;
  // drag feedback (list coordinates: h relative to the list, v in window pixels)
  XinPoint drag_point, drag_start;
  int16_t outline_scrolling;  //!< the outline is drawn in the scrolling part
  int32_t last_insert;        //!< last insertion position drawn, -1 none
  int16_t insert_drawn;
  int32_t size_x;             //!< the limited x of the resize line
  XI_OBJ* drag_itf;           //!< the interface under the pointer during a row drag
  int16_t row_drag_started;
  // drag over the list from the platform's drag and drop
  int32_t drag_over_record;   //!< the row showing the drop mark, 0 none
  int32_t drag_over_position; //!< 2 on the row, 0 above, 1 below
  int16_t drag_over_between;
};
