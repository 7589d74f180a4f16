/*
 * Turns calls on list, row, cell and column objects into work for the list manager that holds the
 * rows. A list reaches its manager through its own data, while a row, cell or column goes through
 * its parent, which must be a list. Scrolling fills an argument record and reads the result back
 * from that same record. Changes to a column's width may also move the native scroll bars, and a
 * row insertion leaves a note in the interface while focus is moving.
 */
#include "xi/XiListCalls.h"

#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <cstdint>

namespace {

//! The list manager of a list, else the error raised and null.
LM_RECORD* ListLm(XI_OBJ* list, int32_t code) {
  // The tests run left to right, so a null or wrongly typed object is rejected before its list
  // data is read. The caller supplies the error code and, on null, returns its own neutral value
  // or does nothing.
  if (!list || list->type != XIT_LIST || !list->v.list || !list->v.list->lm) {
    xi_raise(code, 1);
    return nullptr;
  }
  return list->v.list->lm;
}

//! The list manager above a row, cell or column.
LM_RECORD* ParentLm(XI_OBJ* object) {
  // Unlike ListLm this raises no error, so callers decide whether a null result is reported or
  // ignored. Only the direct parent is examined.
  XI_OBJ* list = object ? object->parent : nullptr;
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
}

} // namespace

int32_t xi_get_list_info(XI_OBJ* list) {
  LM_RECORD* lm = ListLm(list, 20020);
  return lm ? lm_get_nbr_rows(lm) : 0;
}

int32_t xi_list_rec_get(XI_OBJ* list, int32_t index) {
  LM_RECORD* lm = ListLm(list, 20020);
  return lm ? lm_get_rec(lm, index) : 0;
}

int32_t xi_list_row_index_get(XI_OBJ* list, int32_t record) {
  LM_RECORD* lm = ListLm(list, 20020);
  // Failure gives -1 here because 0 is a valid row index.
  return lm ? lm_get_row_index(lm, record) : -1;
}

int32_t xi_scroll_rec(XI_OBJ* list, int32_t record, int32_t color, int32_t attrib) {
  LM_RECORD* lm = ListLm(list, 20024);
  if (!lm)
    return -1;
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  // nbr_lines carries the scroll code in and is read again after lm_scroll as the return value, so
  // the record can't be const or reused without resetting it.
  arg.nbr_lines = LM_SCROLL_FIRST;
  arg.have_rec = 1;
  arg.rec_at_top = 1;
  arg.rec = record;
  arg.color = color;
  arg.attrib = attrib;
  lm_scroll(&arg);
  list->v.list->scrolled_to_start = 1;
  return arg.nbr_lines;
}

int32_t xi_scroll_internal(XI_OBJ* list, int32_t code, int32_t percent) {
  LM_RECORD* lm = ListLm(list, 20037);
  if (!lm)
    return 0;
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = code;
  arg.percent = percent;
  lm_scroll(&arg);
  list->v.list->scrolled_to_start = 1;
  // Returns the rows_scrolled field, whereas xi_scroll_rec returns nbr_lines; the two results
  // aren't interchangeable.
  return arg.rows_scrolled;
}

int32_t xi_scroll(XI_OBJ* list, int32_t code) {
  return xi_scroll_internal(list, code, 0);
}

void xi_clear_row_selection(XI_OBJ* list) {
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm_clear_row_selection(lm);
}

void xi_set_search_text(XI_OBJ* list, const char* text) {
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm_search_text_set(lm, text);
}

void xi_set_search_by_app(XI_OBJ* list, int16_t on) {
  // The sense is inverted: a nonzero argument turns the list manager's internal search off.
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm->internal_search = on ? 0 : 1;
}

void xi_set_type_ahead_flag(XI_OBJ* list, int32_t value) {
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm->search_first = value ? 1 : 0;
}

void xi_clear_list_mouse_trap(XI_OBJ* list) {
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm_mouse_trap_clear(lm);
}

void xi_set_marked_record(XI_OBJ* list, int32_t record) {
  if (LM_RECORD* lm = ListLm(list, 20037))
    lm_set_drop_row(lm, record);
}

void xi_update_vscroll(XI_OBJ* list) {
  // An unusable list is passed over silently here, with no error raised.
  if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm)
    lm_set_vscroll(list->v.list->lm, list->v.list->vscroll);
}

int32_t xi_insert_row(XI_OBJ* list, int32_t record, int32_t attrib) {
  LM_RECORD* lm = ListLm(list, 20026);
  if (!lm)
    return -1;
  const int32_t index = lm_insert_row(lm, record, attrib);
  // A row inserted while the focus moves pushes a target cell at or below it down one row; a
  // record that sorts outside the shown rows is not held, so nothing moves for it.
  XI_ITF_DATA* itf = xi_itf_data(lm->itf_obj);
  // inserted_row keeps the lowest index noted, and a negative value means none yet. With 5 noted,
  // an insertion at 3 replaces it, while one at 7 leaves it alone.
  if (itf && itf->focus_busy && index >= 0 && lm_get_rec(lm, index) == record &&
      (itf->inserted_row < 0 || index < itf->inserted_row))
    itf->inserted_row = index;
  return index;
}

void xi_delete_row(XI_OBJ* row) {
  if (!row || row->type != XIT_ROW) {
    xi_raise(20025, 1);
    return;
  }
  // A wrong object type raises an error, but a row whose parent has no list manager is skipped
  // quietly.
  if (LM_RECORD* lm = ParentLm(row))
    lm_delete_row(lm, row->v.row.row);
}

void xi_reposition_row(XI_OBJ* row) {
  if (!row || row->type != XIT_ROW) {
    xi_raise(20025, 1);
    return;
  }
  if (LM_RECORD* lm = ParentLm(row))
    (void)lm_reposition_row(lm, row->v.row.row); // the row object keeps the index it was made for
}

void xi_end_row_drag(XI_OBJ* list) {
  // A drag over the rows that selects each row it passes ends here; the press that started it
  // still owns the mouse until its release.
  if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm)
    list->v.list->lm->track.row_select_drag = 0;
}

int32_t xi_get_fixed_columns(XI_OBJ* list) {
  LM_RECORD* lm = ListLm(list, 20038);
  return lm ? lm->fixed_columns : 0;
}

void xi_set_fixed_columns(XI_OBJ* list, int32_t count) {
  if (LM_RECORD* lm = ListLm(list, 20031))
    lm_set_fixed_columns(lm, count);
}

void xi_column_set_pixel_width(XI_OBJ* column, int32_t pixels) {
  LM_RECORD* lm = column && column->type == XIT_COLUMN ? ParentLm(column) : nullptr;
  if (!lm) {
    xi_raise(20010, 1);
    return;
  }
  // The column's position among the list's children serves as its list manager column index, so
  // both orders must stay the same.
  const int32_t index = xi_child_index(column);
  // The width must be set before the bars are placed, since their rectangles depend on it.
  lm_set_column_width(lm, index, pixels);
  // The list's right edge, and with it the vertical bar, moves with the column when the list does
  // not scroll sideways; a fixed column moves where the horizontal bar starts.
  XI_OBJ* list = column->parent;
  if (list->v.list->vscroll && list->v.list->scroll_width == 0)
    xi_list_vscroll_place(list);
  // Indexes start at 0: with two fixed columns, only columns 0 and 1 pass this test.
  if (index < lm->fixed_columns && list->v.list->hscroll)
    xi_list_hscroll_place(list);
}

void xi_column_set_width(XI_OBJ* column, int32_t width) {
  LM_RECORD* lm = column && column->type == XIT_COLUMN ? ParentLm(column) : nullptr;
  if (!lm) {
    xi_raise(20010, 1);
    return;
  }
  XI_ITF_DATA* itf = xi_itf_data(column->itf);
  const bool chars = xi_get_pref(XI_PREF_CHAR_WIDTHS) || (itf && itf->char_widths);
  // Without character widths, the unit is an eighth of a character. For width 20 and char_width 7,
  // the results are 140 pixels with character widths and 17 without. Multiplying before dividing
  // matters: 20 / 8 * 7 would give 14.
  xi_column_set_pixel_width(column, chars ? width * lm->char_width : width * lm->char_width / 8);
}

// The rectangle is zeroed first, so an unsuitable column yields an empty one instead of stale
// values. rect itself must not be null.
void xi_column_heading_rect(XI_OBJ* column, XinRect* rect) {
  *rect = XinRect{};
  if (LM_RECORD* lm = column && column->type == XIT_COLUMN ? ParentLm(column) : nullptr)
    lm_get_rect(lm, 4, xi_child_index(column), rect);
}

void xi_set_first_column(XI_OBJ* list, int32_t column) {
  if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm)
    lm_hscroll_to(list->v.list->lm, column);
}

void xi_hscroll(XI_OBJ* list, int32_t code, int32_t value) {
  if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm)
    lm_hscroll(list->v.list->lm, code, value);
}

void xi_cell_request(XI_OBJ* object) {
  if (!object)
    return;
  // A list is handled before ParentLm is called, because its manager is in its own data and not in
  // its parent's.
  if (object->type == XIT_LIST) {
    if (object->v.list && object->v.list->lm)
      lm_cell_request(object->v.list->lm, LM_LIST, 0, 0);
    return;
  }
  LM_RECORD* lm = ParentLm(object);
  if (!lm)
    return;
  switch (object->type) {
  case XIT_CELL:
    // A cell flagged as row_outside makes no request, and xi_set_color skips such cells too.
    if (!object->v.cell.row_outside)
      lm_cell_request(lm, LM_CELL, object->v.cell.row, object->v.cell.column);
    break;
  case XIT_ROW: lm_cell_request(lm, LM_ROW, object->v.row.row, 0); break;
  case XIT_COLUMN: lm_cell_request(lm, LM_COLUMN, xi_child_index(object), 0); break;
  default: break;
  }
}

void xi_set_color(XI_OBJ* object, int32_t color) {
  LM_RECORD* lm = ParentLm(object);
  if (!lm)
    return;
  if (object->type == XIT_ROW) {
    lm_set_color(lm, LM_ROW, object->v.row.row, 0, 0, color, 0);
    return;
  }
  if (object->type != XIT_CELL || object->v.cell.row_outside)
    return;
  // A cell's colour is written straight into its stored record, so this function must also request
  // the repaint. The row branch leaves its work to lm_set_color.
  XiIntCellImp* cell = lm->rows->CellAt(object->v.cell.row, object->v.cell.column);
  // An unchanged colour returns early, which avoids a needless repaint.
  if (!cell || cell->fore_color == color)
    return;
  cell->fore_color = color;
  XinRect rect{};
  // If no rectangle can be obtained, the new colour stays stored but nothing is invalidated.
  if (xi_get_rect(object, &rect))
    xi_invalidate(xi_get_window(object), &rect);
}

void xi_set_buf_size(XI_OBJ* object, int32_t size) {
  if (!object)
    return;
  switch (object->type) {
  case XIT_FORM:
  case XIT_LIST:
    // Forms and lists pass the size down recursively. A list's columns then find its manager
    // through their parent.
    for (int16_t i = 0; i < object->nbr_children; ++i)
      xi_set_buf_size(object->children[i], size);
    break;
  case XIT_FIELD:
    // The size is clamped before narrowing to 16 bits: 0 becomes 1 and 40000 becomes 32767, where
    // a bare cast would wrap negative. A field without an editor is left unchanged.
    if (auto* editor = static_cast<XI_FIELD_EDITOR*>(object->v.field ? object->v.field->editor : nullptr))
      xi_field_editor_set_buffer_size(editor, int16_t(std::clamp<int32_t>(size, 1, INT16_MAX)));
    break;
  case XIT_COLUMN:
    // The size goes to the list manager as given, without the clamp used for fields.
    if (LM_RECORD* lm = ParentLm(object))
      lm_set_buf_size(lm, LM_COLUMN, xi_child_index(object), size, 1);
    break;
  default: break;
  }
}
