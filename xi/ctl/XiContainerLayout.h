// The layout of a container's buttons: one row, one column, or a grid filled
// row by row (columns from the width) or column by column (rows from the
// height). The layout record belongs to the container (a heap object deleted
// with the container's resources).
//
// XI_CONTAINER_LAYOUT (i16 = 16-bit, the rest 32-bit):
//   def_rect           top, left, bottom, right in definition (form) units
//   orientation        0 row, 1 column, 2 grid by rows, 3 grid by columns
//   native_kind        native button kind of the children (6 until the creator sets it)
//   button_type        from the definition
//   fixed_height (i16), fixed_width (i16)   the definition fixes the buttons' size (form units; 0 not)
//   count (i16)        number of buttons
//   packed (i16)       no spacing between buttons
//   no_warning (i16)   no warning when the buttons do not fit
//   rect               pixels
//   rows, columns (i16)                         the computed grid
//   cell_height, min_width, min_height, cell_width (i16)   computed or measured, pixels
//   pitch_v, pitch_h (i16)                      cell size plus spacing
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
struct XI_CONTAINER_DEF;

struct XI_CONTAINER_LAYOUT {
  XinRect def_rect;
  int32_t orientation;
  int32_t native_kind;
  int32_t button_type;
  int16_t fixed_height, fixed_width;
  int16_t count;
  int16_t packed;
  int16_t no_warning;
  XinRect rect;
  int16_t rows, columns;
  int16_t cell_height, min_width, min_height, cell_width;
  int16_t pitch_v, pitch_h;
};

//! A new record for the definition (rows, columns and sizes 0, native kind 6).
XI_CONTAINER_LAYOUT* xi_container_layout_init(const XI_CONTAINER_DEF* def, const XinRect* rect, int16_t count);
//! Measures the container's buttons, computes the grid and gives every button its rectangle.
void xi_container_layout(XI_OBJ* container, const XinRect* rect);
//! Computes the grid for the longest button text (in characters); nothing without buttons.
void xi_container_layout_compute(XI_CONTAINER_LAYOUT* layout, XI_OBJ* itf, int32_t text_length);
//! The rectangle of the button at the index.
XinRect* xi_container_button_rect(const XI_CONTAINER_LAYOUT* layout, XinRect* rect, int32_t index);
