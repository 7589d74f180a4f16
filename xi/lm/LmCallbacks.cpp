/*
 * Carries the list's questions and notices to the application's callback and brings the answers
 * back into the list. A sender fills a zeroed record, passes it to the callback synchronously and
 * reads the answer from the same record. Cell contents can be fetched lazily: a cell whose
 * requested flag is cleared is asked for when its text or attributes are next read here, through
 * lm_do_cell_request(). That function also keeps the focus cell's editor and the cell's tooltip in
 * step with the answer. Redrawing is deferred or done by invalidating a rectangle, so nothing is
 * drawn directly here.
 */
#include "xi/lm/LmCallbacks.h"

#include "host/native/XinGeometry.h"
#include "xi/XiErrors.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmRedraw.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Clearing the whole record matters: a callback that leaves the refused field alone has thereby
// accepted, and answers it does not give read as zero.
LM_CALLBACK_RECORD Header(LM_RECORD* lm, int32_t type, int32_t row, int32_t column) {
  LM_CALLBACK_RECORD record;
  std::memset(&record, 0, sizeof record);
  record.lm = lm;
  record.type = type;
  record.cid = lm->cid;
  record.window = lm->window;
  record.row = row;
  record.column = column;
  return record;
}

// Without a callback the record comes back as the sender filled it, so the preset values act as
// the answers.
void Call(LM_RECORD* lm, LM_CALLBACK_RECORD* record) {
  if (lm->callback)
    lm->callback(record);
}

//! Requests the cells of the rows at once, or marks them to be requested when next drawn or read;
//! marked lazily, the focus cell is still requested at once unless its text is kept.
void MarkOrRequest(LM_RECORD* lm, int32_t first, int32_t last, int32_t column, int16_t keep = 0) {
  const bool lazy = xi_get_pref(29) != 0;
  for (int32_t row = first; row <= last; ++row)
    for (int32_t c = 0; c < lm->nbr_columns; ++c) {
      if (column >= 0 && c != column)
        continue;
      XiIntCellImp* cell = lm->rows->CellAt(row, c);
      if (!cell)
        continue;
      if (lazy && (keep || !lm_is_focus_cell(lm, row, c, false)))
        cell->requested = 0;
      else
        lm_do_cell_request(lm, row, c, 1);
    }
}

//! The focus cell's live editor, or null when the cell is not the one being edited.
XI_TEXT* LiveEditor(LM_RECORD* lm, int32_t row, int32_t column) {
  if (!lm_is_focus_cell(lm, row, column, true))
    return nullptr;
  XI_TEXT* editor = lm_focus_editor(lm);
  return editor && editor->active ? editor : nullptr;
}

//! The editor shows the text, with the caret at its start.
void EditorShow(XI_TEXT* editor, const char* text) {
  txt_set_text(editor, text);
  txt_activate(editor);
  txt_select(editor, 0, 0, 0, 1, 1, 1);
}

} // namespace

// Returns 1 when the application accepts and 0 when it refuses. LM_CB_GET_PERCENT is different: it
// always returns 0 and delivers its results through first_answer and second_answer, either of
// which may be null. A null native event leaves the key and modifier fields at zero, but the
// callback is still made.
int32_t lm_send_callback(LM_RECORD* lm, int32_t type, int32_t row, int32_t column, XinEvent* native,
                         int32_t* first_answer, int32_t move_code, int16_t first_flag, int32_t* second_answer,
                         int16_t scrolled) {
  LM_CALLBACK_RECORD record = Header(lm, type, row, column);
  record.move_code = move_code;
  record.scrolled = scrolled;
  switch (type) {
  case LM_CB_CHAR:
    if (native) {
      // The key is taken as a signed 16-bit value, so the bits 0x8001 reach the application as
      // -32767.
      record.v.chr.character = int32_t(int16_t(native->key.key));
      record.v.chr.shift = native->key.shift;
      record.v.chr.control = native->key.control;
      record.v.chr.alt = native->key.alt;
    }
    break;
  case LM_CB_CELL_BTN:
    if (native) {
      // A cell button can be worked by key or by mouse, and the two kinds of event keep shift and
      // control in different places.
      const bool key = native->type == XinEventChar;
      record.v.plain.values[0] = key ? native->key.shift : native->mouse.shift;
      record.v.plain.values[1] = key ? native->key.control : native->mouse.control;
    }
    break;
  case LM_CB_GET_PERCENT:
    record.record = lm_get_rec(lm, row);
    record.v.percent.first = first_flag;
    break;
  default: break;
  }
  Call(lm, &record);
  switch (type) {
  case LM_CB_CHAR:
    if (record.v.chr.refused)
      return 0;
    // The application may replace the character. It is written back into the native event, so
    // whoever handles that event next sees the replacement; a refusal returns earlier and leaves
    // the event as it was.
    if (native)
      native->key.key = int16_t(record.v.chr.character);
    return 1;
  case LM_CB_GET_PERCENT:
    if (first_answer)
      *first_answer = record.v.percent.percent;
    if (second_answer)
      *second_answer = record.v.percent.second;
    return 0;
  default: return record.v.plain.refused ? 0 : 1;
  }
}

// The callback gets both the row and the record held in it. Returns 1 unless the application
// refuses the selection.
int32_t lm_send_select_callback(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t selected,
                                int16_t shift, int16_t control, int16_t flag) {
  LM_CALLBACK_RECORD record = Header(lm, LM_CB_SELECT, row, column);
  record.record = lm_get_rec(lm, row);
  record.v.select.dbl_click = dbl_click;
  record.v.select.selected = selected;
  record.v.select.shift = shift;
  record.v.select.control = control;
  record.v.select.flag = flag;
  Call(lm, &record);
  return record.v.select.refused ? 0 : 1;
}

// Returns the refusal itself, so nonzero means refused, the reverse of lm_send_callback() and
// lm_send_select_callback().
int16_t lm_send_column_callback(LM_RECORD* lm, int32_t type, int32_t column, int32_t position, int32_t old_width,
                                int32_t new_width, int16_t flag) {
  // The header carries what the interface's handler reads: 15 the new position and the fixed flag,
  // 16 the width in definition units and in pixels.
  const int32_t row = type == LM_CB_COL_MOVE ? position : type == LM_CB_COL_SIZE ? old_width : 0;
  LM_CALLBACK_RECORD record = Header(lm, type, row, column);
  record.record = type == LM_CB_COL_MOVE ? flag : type == LM_CB_COL_SIZE ? new_width : 0;
  record.v.column.position = position;
  record.v.column.fixed = flag;
  record.v.column.old_width = old_width;
  record.v.column.new_width = new_width;
  Call(lm, &record);
  return record.v.column.refused;
}

// Record, colour and attributes are passed in as starting values and overwritten only on success,
// which returns 0. On a refusal the caller's three values stay untouched and the nonzero refusal
// is returned.
int16_t lm_get_record(LM_RECORD* lm, int32_t type, int32_t* ref_record, int32_t* record, int16_t percent,
                      int32_t* row_color, int32_t* row_attrib) {
  LM_CALLBACK_RECORD request = Header(lm, type, 0, 0);
  request.v.rec.ref_record = *ref_record;
  request.v.rec.record = *record;
  request.v.rec.percent = percent;
  request.v.rec.row_attrib = *row_attrib;
  request.v.rec.row_color = *row_color;
  Call(lm, &request);
  const int16_t refused = request.v.rec.refused;
  // No record after the reference means that the reference is the last one: if the request for the
  // record after 7 is refused, 7 is remembered as last_record.
  if (type == LM_CB_GET_NEXT && refused) {
    lm->last_record_known = 1;
    lm->last_record = *ref_record;
  }
  if (refused)
    return refused;
  // A successful request for the last record settles the same knowledge directly.
  if (type == LM_CB_GET_LAST) {
    lm->last_record_known = 1;
    lm->last_record = request.v.rec.record;
  }
  *record = request.v.rec.record;
  *row_color = request.v.rec.row_color;
  *row_attrib = request.v.rec.row_attrib;
  return 0;
}

void lm_send_record_free(LM_RECORD* lm, int32_t record) {
  // Forgotten before the application is told, so that last_record does not go on naming a record
  // that is being released.
  if (lm->last_record_known && lm->last_record == record)
    lm->last_record_known = 0;
  LM_CALLBACK_RECORD request = Header(lm, LM_CB_REC_FREE, 0, 0);
  request.record = record;
  request.v.compare.held_record = record;
  Call(lm, &request);
}

int32_t lm_send_compare(LM_RECORD* lm, int32_t held_record, int32_t sought_record) {
  LM_CALLBACK_RECORD request = Header(lm, LM_CB_REC_COMPARE, 0, 0);
  request.v.compare.held_record = held_record;
  request.v.compare.sought_record = sought_record;
  // Preset to "same record", so a missing callback, or one that gives no answer, has the same
  // effect as an answer of 2.
  request.v.compare.answer = 2;
  Call(lm, &request);
  // An answer outside 0 to 2 counts as the same record: the search stops instead of wandering.
  const int32_t answer = request.v.compare.answer;
  return answer == 0 || answer == 1 ? answer : 2;
}

// The meaning of the indexes depends on the part: index1 is the row for LM_ROW and LM_CELL but the
// column for LM_COLUMN, and index2 is used only for LM_CELL, as its column. The contents are
// marked or requested first and the matching range is then queued for redrawing.
void lm_cell_request(LM_RECORD* lm, int32_t part, int32_t index1, int32_t index2) {
  const XiIntRecordWindow* window = lm->recwin;
  switch (part) {
  case LM_LIST:
    // For the whole list only the rows of the record window are asked for; a negative first means
    // that it has none. The redraw is queued either way.
    if (window->first >= 0)
      MarkOrRequest(lm, window->first, window->last, -1);
    lm_redraw_defer(lm, LM_REDRAW_RANGE{0, 0, INT32_MAX, INT32_MAX});
    break;
  case LM_ROW:
    MarkOrRequest(lm, index1, index1, -1);
    lm_redraw_defer(lm, LM_REDRAW_RANGE{index1, 0, index1, INT32_MAX});
    break;
  case LM_COLUMN:
    // Unlike the whole-list case, this covers every row held, including rows outside the record
    // window.
    MarkOrRequest(lm, 0, lm->rows->Count() - 1, index1);
    lm_redraw_defer(lm, LM_REDRAW_RANGE{0, index1, INT32_MAX, index1});
    break;
  case LM_CELL:
    MarkOrRequest(lm, index1, index1, index2);
    lm_redraw_defer(lm, LM_REDRAW_RANGE{index1, index2, index1, index2});
    break;
  default: xi_raise(20918, 1); break;
  }
}

// Asks the application for one cell and brings everything that depends on the answer up to date.
// The order matters: the cell takes the answer first, because the editor and the tooltip are then
// set from the cell.
void lm_do_cell_request(LM_RECORD* lm, int32_t row, int32_t column, int16_t) {
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return;
  // lm_get_text() compares these with the cell it is asked for while in_request is set, so they
  // have to be in place before the request is applied.
  lm->requested_row = row;
  lm->requested_column = column;
  LM_CALLBACK_RECORD request = Header(lm, LM_CB_CELL_REQUEST, row, column);
  request.record = lm_get_rec(lm, row);
  // With nobody to ask, the cell, its editor and its tooltip stay as they are.
  if (!lm->callback)
    return;
  cell->ApplyRequest(lm, &request);
  // The cell being edited shows what the application answered, not the text it had before; an
  // editor that shows that text already keeps its caret and selection.
  if (XI_TEXT* editor = LiveEditor(lm, row, column);
      editor && std::strcmp(editor->text ? editor->text : "", cell->Text()) != 0)
    EditorShow(editor, cell->Text());
  // The tooltip follows the answer: placed for a fixed or visible column, removed without a text.
  if (cell->tooltip_text.empty()) {
    cell->TooltipRemove(lm->window);
    return;
  }
  // Fixed columns never count as scrolled away. With one fixed column and columns 3 to 5 visible,
  // column 2 is scrolled away and 6 is not, since one column past the last visible is still
  // allowed; 7 is.
  const bool scrolledAway =
      column >= lm->fixed_columns && (column < lm->first_visible_column || column > lm->last_visible_column + 1);
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (scrolledAway || !held || held->top < 0 || (lm->attrib & 0x40) == 0)
    return;
  XinRect rect{};
  if (!lm_get_cell_rect(&rect, lm, row, column, 0, 1))
    return;
  // The tooltip area is stretched or cut to the full height of the row, whatever height the cell
  // rectangle came with.
  rect.bottom = rect.top + held->height;
  if (!cell->TooltipPlace(lm, rect))
    (void)lm->recwin->Tooltips(); // out of ids: every tooltip of the list is placed anew
}

void lm_invalidate_rows(LM_RECORD* lm, int32_t first, int32_t last, int16_t redraw, int32_t column, int16_t keep) {
  // Callers may pass a last row beyond the end. With 40 rows held and a window over rows 10 to 20,
  // a call for 0 to 500 marks or requests rows 0 to 39 but invalidates only 10 to 20. A negative
  // first, or an empty range, does nothing.
  last = std::min(last, lm->rows->Count() - 1);
  if (first < 0 || first > last)
    return;
  MarkOrRequest(lm, first, last, column, keep);
  const XiIntRecordWindow* window = lm->recwin;
  if (!redraw || !lm->window || window->first < 0)
    return;
  const int32_t from = std::max(first, window->first), to = std::min(last, window->last);
  if (from > to)
    return;
  const XiIntRowImp* top = lm->rows->RowAt(from);
  const XiIntRowImp* bottom = lm->rows->RowAt(to);
  // Row tops count from the start of the rows area, so its offset is added to give window
  // coordinates. The rectangle spans the list's full width even when a single column was asked
  // for.
  XinRect rect{lm->rows_area_top + top->top, lm->left, lm->rows_area_top + bottom->top + bottom->height, lm->right};
  XinWindowRectInvalidate(lm->window, &rect);
}

// Without a usable buffer the result points at text held by the list, or is null for a heading
// column out of range. With a buffer the text is copied, a null text becoming an empty string, and
// the buffer is returned. A cell that is not held raises an error, returns null and leaves the
// buffer untouched.
const char* lm_get_text(LM_RECORD* lm, char* buffer, int32_t length, int32_t row, int32_t column, int16_t) {
  const char* text = nullptr;
  if (row == kLmHeadingRow) {
    text = column >= 0 && column < lm->nbr_columns ? lm->columns[column]->heading : nullptr;
  } else {
    XiIntCellImp* cell = lm->rows->CellAt(row, column);
    if (!cell) {
      xi_raise(20908, 0);
      return nullptr;
    }
    // Reading a cell while it is being requested gives the text of the running request; asking
    // again here would start a second request for the same cell from inside the first.
    if (lm->in_request && lm->requested_row == row && lm->requested_column == column)
      text = lm->request_text;
    else {
      // This is where a lazily marked cell is finally fetched.
      if (!cell->requested)
        lm_do_cell_request(lm, row, column, 1);
      text = cell->Text();
    }
  }
  if (!buffer || length <= 0)
    return text;
  std::strncpy(buffer, text ? text : "", size_t(length));
  // strncpy() writes no terminator when the text fills the buffer. With a length of 4, "Hello" is
  // cut to "Hel" and the terminator.
  buffer[length - 1] = 0;
  return buffer;
}

void lm_set_text(LM_RECORD* lm, const char* text, int32_t row, int32_t column, int16_t not_held) {
  if (row == kLmHeadingRow) {
    if (column < 0 || column >= lm->nbr_columns)
      return;
    LM_COLUMN_RECORD* record = lm->columns[column];
    // Copied before the old heading is freed: if the copy fails the old heading stays, and the
    // text passed in may even be the current heading, as returned by lm_get_text().
    char* copy = xi_tree_strdup(text ? text : "", lm);
    if (!copy)
      return;
    XiTreeFree(record->heading);
    record->heading = copy;
    if (lm->window && (lm->attrib & 0x40)) {
      // The heading is measured upwards from heading_bottom. With a row height of 16 and a minimum
      // heading height of 20, the larger value, 24, is used.
      const int32_t height = std::max<int32_t>(lm->row_height, lm->min_heading_height + 4);
      XinRect rect{lm->heading_bottom - height, lm->left + record->x, lm->heading_bottom,
                   lm->left + record->x + record->width};
      XinWindowRectInvalidate(lm->window, &rect);
    }
    return;
  }
  if (not_held)
    return;
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return;
  cell->SetText(text);
  // The focus cell's editor (live) or its saved text (suspended) takes the new text as well.
  if (lm_is_focus_cell(lm, row, column, true)) {
    if (XI_TEXT* editor = LiveEditor(lm, row, column))
      EditorShow(editor, cell->Text());
  } else {
    lm_update_edit_text(lm, 0, cell->Text(), row, column, 0);
  }
  // Measured only after the cell has its new text, so that the height is worked out from the new
  // contents.
  if (XiIntRowImp* held = lm->rows->RowAt(row))
    held->CalcHeight(lm);
  // Only redrawn: asking the list for the cell again would replace the text just set by the record's.
  if (cell->requested)
    lm_redraw_defer(lm, LM_REDRAW_RANGE{row, column, row, column});
}

void lm_set_cell_bitmap(LM_RECORD* lm, XI_BITMAP* bitmap, int32_t row, int32_t column) {
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return;
  cell->SetBitmap(bitmap);
  lm_redraw_defer(lm, LM_REDRAW_RANGE{row, column, row, column});
}

void lm_set_buf_size(LM_RECORD* lm, int32_t part, int32_t column, int32_t size, int16_t redraw) {
  if (part != LM_COLUMN) {
    xi_raise(20917, 1);
    return;
  }
  if (column < 0 || column >= lm->nbr_columns)
    return;
  LM_COLUMN_RECORD* record = lm->columns[column];
  record->buffer_size = int16_t(size);
  // The size is still remembered for a column marked no_buffer, but its cells are left alone.
  if (record->no_buffer)
    return;
  for (int32_t row = 0; row < lm->rows->Count(); ++row)
    if (XiIntCellImp* cell = lm->rows->CellAt(row, column))
      cell->SetBufferSize(size);
  // The last argument is the keep flag: with lazy requests the cell being edited is only marked,
  // so changing the buffer size does not fetch it at once and replace the text in its editor.
  if (redraw)
    lm_invalidate_rows(lm, 0, lm->rows->Count() - 1, 1, column, 1);
}

int32_t lm_get_attrib(LM_RECORD* lm, int32_t part, int32_t index1, int32_t index2) {
  switch (part) {
  case LM_LIST: return lm->attrib;
  case LM_ROW: {
    const XiIntRowImp* row = lm->rows->RowAt(index1);
    // A row that is not held gives 0 quietly, whereas a bad column, a missing cell or an unknown
    // part raises an error before returning 0.
    return row ? row->attrib : 0;
  }
  case LM_COLUMN:
    if (index1 >= 0 && index1 < lm->nbr_columns)
      return lm->columns[index1]->attrib;
    break;
  case LM_CELL:
    if (XiIntCellImp* cell = lm->rows->CellAt(index1, index2)) {
      // Attributes come with the application's answer, so a cell still waiting for its request is
      // fetched before they are read.
      if (!cell->requested)
        lm_do_cell_request(lm, index1, index2, 1);
      return cell->attrib;
    }
    break;
  default: break;
  }
  xi_raise(20907, 1);
  return 0;
}

void lm_set_vscroll(LM_RECORD* lm, XinWindow* bar) {
  if (!bar)
    return;
  // These values stand when the window has no rows: the thumb then has size 100 and fills the
  // whole range.
  int32_t start = 0, end = 100;
  const XiIntRecordWindow* window = lm->recwin;
  if (window->first >= 0) {
    lm_send_callback(lm, LM_CB_GET_PERCENT, window->first, 0, nullptr, &start, 0, 1, nullptr, 0);
    // Asks for the end position at the last fully shown row, but never at a row before the first
    // one. The flag is 1 for the start question and 0 for this one, so the application can tell
    // them apart.
    lm_send_callback(lm, LM_CB_GET_PERCENT, std::max(window->last_full, window->first), 0, nullptr, &end, 0, 0,
                     nullptr, 0);
  }
  // Positions of 20 and 45 give a thumb of 25. Equal or reversed answers still give 1, so the
  // thumb never vanishes or turns negative.
  const int32_t thumb = std::clamp(end - start, 1, 100);
  XinScrollBarSet(bar, 1, 0, 100, thumb, start);
}
