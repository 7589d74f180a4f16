#include "xi/lm/LmFocus.h"

#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmRedraw.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtPaint.h"
#include "xi/te/TxtRecord.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32_t kEngineScrollBarCid = 31000;

enum Key : int32_t {
  kTab = 9,
  kBackTab = 315,
  kUp = 301,
  kDown = 302,
  kRight = 303,
  kLeft = 304,
  kPageUp = 305,
  kPageDown = 306,
  kWordLeft = 313,
  kWordRight = 314,
};

bool Visible(const LM_RECORD* lm) {
  return lm->window && (lm->attrib & XI_ATR_VISIBLE);
}

//! The focus cell's position, or false when the focus is not a cell of this list.
bool FocusCell(LM_RECORD* lm, int32_t* row, int32_t* column, int16_t* not_shown) {
  XI_OBJ* cell = lm_focus_cell_obj(lm);
  if (!cell)
    return false;
  // Rows inserted or dropped before the focus row move it: its locked record tells where it is now.
  if (const LM_FOCUS_RECORD* focus = lm->focus_record; focus && focus->locked_record) {
    const int32_t index = lm_get_row_index(lm, focus->locked_record);
    if (index >= 0)
      cell->v.cell.row = index;
  }
  *row = cell->v.cell.row;
  *column = cell->v.cell.column;
  *not_shown = cell->v.cell.row_outside;
  return true;
}

//! Whether the row is among the fully shown rows.
bool FullyShown(const LM_RECORD* lm, int32_t row) {
  const XiIntRecordWindow* window = lm->recwin;
  return window->first >= 0 && row >= window->first && row <= window->last_full;
}

//! Whether the column shows: a fixed one, or one between the first and last visible columns.
bool ColumnShows(const LM_RECORD* lm, int32_t column) {
  if (!lm->pixel_width || column < lm->fixed_columns)
    return true;
  return column >= lm->first_visible_column && column <= lm->last_visible_column;
}

void Redraw(LM_RECORD* lm, int32_t row, int32_t column) {
  if (row >= 0 && column >= 0)
    lm_redraw_defer(lm, LM_REDRAW_RANGE{row, column, row, column});
}

void InvalidateCell(LM_RECORD* lm, int32_t row, int32_t column) {
  XinRect rect{};
  if (Visible(lm) && lm->rows->RowAt(row) && lm_get_cell_rect(&rect, lm, row, column, 0, 1))
    XinWindowRectInvalidate(lm->window, &rect);
}

void InvalidateRowsArea(LM_RECORD* lm) {
  if (!Visible(lm))
    return;
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  XinWindowRectInvalidate(lm->window, &area);
}

XinWindow* VerticalBar(LM_RECORD* lm) {
  XI_OBJ* list = lm->list_obj;
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->vscroll : nullptr;
}

//! The focus cell's colours, those of an unselected cell whatever its selection: the edit colours
//! (the fifth and sixth) where set.
void EditColors(LM_RECORD* lm, int32_t row, int32_t column, int32_t* fore, int32_t* back) {
  lm_focus_cell_colors(lm, row, column, fore, back);
  if (lm->colors[4])
    *fore = lm->colors[4];
  if (lm->colors[5])
    *back = lm->colors[5];
}

XI_TEXT* Editor(LM_RECORD* lm) {
  LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (!focus)
    return nullptr;
  if (!focus->editor) {
    XiFont font = lm->font && *lm->font ? *lm->font : XiFont();
    if (!font)
      XiFont::GetDefault(&font);
    focus->editor = txt_create(lm->window, 0, font, lm, 0, kEngineScrollBarCid, 0);
    if (focus->editor)
      focus->editor->owner = lm->list_obj;
  }
  return focus->editor;
}

//! The cell's text area in window pixels: the cell inset by preference 15 at the sides, less the room
//! of its bitmap beside the text and of its side button, each at the end its cell puts it.
XinRect TextRect(LM_RECORD* lm, int32_t row, int32_t column, const XiIntCellImp* cell) {
  XinRect rect{};
  lm_get_cell_rect(&rect, lm, row, column, 1, 1);
  const int32_t bitmap = lm_cell_bitmap_width(lm, cell, column, rect.right - rect.left);
  if (lm->columns[column]->bitmap_side == 2)
    rect.right -= bitmap;
  else
    rect.left += bitmap;
  const int32_t button = lm_cell_button_width(lm) + lm_cell_button_inset(lm);
  if (cell->button_kind == 1)
    rect.left += button;
  else if (cell->button_kind == 2)
    rect.right -= button;
  rect.right = std::max(rect.right, rect.left + 1);
  return rect;
}

//! The rows area, cut at the visible width of a scrolling list.
XinRect RowsClip(const LM_RECORD* lm) {
  XinRect clip{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  if (lm->pixel_width)
    clip.right = std::min<int32_t>(clip.right, lm->left + 2 + lm->pixel_width);
  return clip;
}

//! Puts the editor over the cell with the cell's font and the edit colours.
void PlaceEditor(LM_RECORD* lm, XI_TEXT* editor, int32_t row, int32_t column, XiIntCellImp* cell) {
  const XinRect rect = TextRect(lm, row, column, cell);
  XiFont font = cell->font ? cell->font : (lm->font && *lm->font ? *lm->font : XiFont());
  if (!font)
    XiFont::GetDefault(&font);
  editor->window = lm->window;
  if (!*editor->font || !xi_fonts_equal(*editor->font, font))
    txt_set_font(editor, font);
  // The one editor wraps its text in the cells of a column that wraps, and only there; switched, its
  // lines are broken anew at the width set next.
  const int16_t wraps = lm->columns[column]->wrap ? 1 : 0;
  if (editor->multi_line != wraps) {
    editor->multi_line = wraps;
    editor->top_line = 0;
    editor->scroll_offset = 0;
    editor->width = -1;
  }
  txt_set_width(editor, rect.right - rect.left);
  txt_set_rect(editor, &rect);
  // Within the rows area, and within its cell so that a long text never draws over the next one.
  XinRect clip{};
  editor->clip_rect = xi_rect_intersect(&clip, rect, RowsClip(lm)) ? clip : XinRect{};
  const int32_t columnAttrib = lm->columns[column]->attrib;
  // A text that wraps is never right-justified.
  txt_set_right_justify(editor, !wraps && (((cell->attrib & 0x10010) ? cell->attrib : columnAttrib) & 0x10) ? 1 : 0);
  editor->read_only = (columnAttrib & 0x100) && !(columnAttrib & LM_COL_SELECT_ALL) ? 1 : 0;
  editor->password = (columnAttrib & 0x800) ? 1 : 0;
  int32_t fore = 0, back = 0;
  EditColors(lm, row, column, &fore, &back);
  editor->fore_color = fore;
  editor->back_color = back;
}

//! The whole text, or the caret at the end or start, as the column asks for a focus that came by
//! keyboard or by click.
void InitialSelection(LM_RECORD* lm, XI_TEXT* editor, int32_t column) {
  const int32_t attrib = lm->columns[column]->attrib;
  const int32_t length = txt_length(editor);
  const int32_t caret = (attrib & LM_COL_CARET_END) ? length : 0;
  bool all = (attrib & LM_COL_SELECT_ALL) != 0;
  const LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (all && focus && focus->by_click)
    all = (attrib & LM_COL_CLICK_ALL) || xi_get_pref(6);
  if (all)
    txt_select(editor, 0, length, 0, 1, 1, 1);
  else
    txt_select(editor, caret, caret, caret, 1, 1, 1);
}

//! The focus row found again by the saved record: its index, or -1 when it is not fully shown.
int32_t FindAgain(LM_RECORD* lm, int32_t record) {
  const int32_t index = record ? lm_get_row_index(lm, record) : -1;
  return index >= 0 && FullyShown(lm, index) ? index : -1;
}

void SetFocusRow(LM_RECORD* lm, int32_t row, int16_t not_shown) {
  if (XI_OBJ* cell = lm_focus_cell_obj(lm)) {
    cell->v.cell.row = row;
    cell->v.cell.row_outside = uint8_t(not_shown);
  }
}

void LockRecord(LM_RECORD* lm, int32_t record, bool lock) {
  if (XiIntRowImp* row = record ? lm->rows->RowAt(lm_get_row_index(lm, record)) : nullptr) {
    if (lock)
      row->Lock();
    else if (row->lock_count > 0)
      row->Unlock();
  }
}

int32_t ScrollRows(LM_RECORD* lm, int32_t rows) {
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = rows;
  lm_scroll(&arg);
  return arg.rows_scrolled;
}

//! Whether the row index and column name a cell that can take the focus (requesting it first).
bool Focusable(LM_RECORD* lm, int32_t row, int32_t column) {
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return false;
  if (!cell->requested)
    lm_do_cell_request(lm, row, column, 1);
  return lm_cell_can_focus(lm, row, column);
}

//! Recomputes the focus row's height after its edited text went into its cell; the rows are laid out
//! anew when it changed.
void FocusRowHeight(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  XiIntRowImp* held = FocusCell(lm, &row, &column, &flag) && !flag ? lm->rows->RowAt(row) : nullptr;
  if (!held)
    return;
  const int32_t before = held->height;
  held->CalcHeight(lm);
  if (held->height != before && lm->recwin->RecalcHeights())
    InvalidateRowsArea(lm);
}

//! The focus row is drawn again when its height is no longer the one it had when editing began.
void RedrawChangedFocusRow(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  const LM_FOCUS_RECORD* focus = lm->focus_record;
  const XiIntRowImp* held = focus && FocusCell(lm, &row, &column, &flag) && !flag ? lm->rows->RowAt(row) : nullptr;
  if (held && held->height != focus->row_height)
    lm_redraw_defer(lm, LM_REDRAW_RANGE{row, 0, row, INT32_MAX});
}

int32_t MoveCode(int32_t key) {
  switch (key) {
  case kTab:
  case kRight:
  case kWordRight: return 1;
  case kLeft:
  case kWordLeft:
  case kBackTab: return 2;
  case kUp: return 10;
  case kDown: return 11;
  case kPageUp: return 13;
  case kPageDown: return 14;
  default: return 0;
  }
}

} // namespace

LM_FOCUS_RECORD* lm_focus_record(LM_RECORD* lm) {
  if (!lm->focus_record)
    lm->focus_record = static_cast<LM_FOCUS_RECORD*>(XiTreeAlloc(sizeof(LM_FOCUS_RECORD), lm));
  return lm->focus_record;
}

void lm_focus_destroy(LM_RECORD* lm) {
  if (!lm->focus_record)
    return;
  txt_destroy(lm->focus_record->editor);
  lm->focus_record->editor = nullptr;
}

XI_OBJ* lm_focus_cell_obj(LM_RECORD* lm) {
  XI_ITF_DATA* data = lm->itf_obj ? xi_itf_data(lm->itf_obj) : nullptr;
  XI_OBJ* focus = data ? data->focus : nullptr;
  return focus && focus->type == XIT_CELL && focus->parent == lm->list_obj && lm->list_obj ? focus : nullptr;
}

void lm_focus_cell_set(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown) {
  XI_OBJ* cell = lm_focus_cell_obj(lm);
  if (!cell) {
    xi_raise(20921, 1);
    return;
  }
  const XiIntRecordWindow* window = lm->recwin;
  const bool outside = window->first < 0 || row < window->first || row > window->last;
  cell->v.cell.row = row;
  cell->v.cell.column = column;
  cell->v.cell.row_outside = uint8_t(not_shown || outside ? 1 : 0);
}

int16_t lm_focus_cell_get(LM_RECORD* lm, int32_t* row, int32_t* column, int16_t* not_shown) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  const bool has = FocusCell(lm, &r, &c, &flag);
  if (!has)
    r = c = flag = 0;
  if (row)
    *row = r;
  if (column)
    *column = c;
  if (not_shown)
    *not_shown = flag;
  return has ? 1 : 0;
}

int16_t lm_has_focus(LM_RECORD* lm) {
  return lm_focus_cell_obj(lm) ? 1 : 0;
}

int32_t lm_edit_state(LM_RECORD* lm) {
  return lm->focus_record ? lm->focus_record->state : LM_EDIT_NONE;
}

bool lm_is_focus_cell(LM_RECORD* lm, int32_t row, int32_t column, bool editing) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  if (!FocusCell(lm, &r, &c, &flag) || flag || r != row || c != column)
    return false;
  return !editing || lm_edit_state(lm) == LM_EDIT_LIVE;
}

bool lm_is_focus_row(LM_RECORD* lm, int32_t row) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  return FocusCell(lm, &r, &c, &flag) && !flag && r == row;
}

int32_t lm_focus_rec_get(LM_RECORD* lm) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  if (!FocusCell(lm, &r, &c, &flag))
    return 0;
  const LM_FOCUS_RECORD* focus = lm->focus_record;
  if (focus && focus->state != LM_EDIT_NONE && focus->state != LM_EDIT_LIVE && focus->record)
    return focus->record;
  return flag ? 0 : lm_get_rec(lm, r);
}

XI_TEXT* lm_focus_editor(LM_RECORD* lm) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  if (!FocusCell(lm, &r, &c, &flag) || flag || lm_edit_state(lm) != LM_EDIT_LIVE)
    return nullptr;
  return lm->focus_record->editor;
}

bool lm_cell_can_focus(LM_RECORD* lm, int32_t row, int32_t column) {
  const XiIntCellImp* cell = column >= 0 && column < lm->nbr_columns ? lm->rows->CellAt(row, column) : nullptr;
  if (!cell)
    return false;
  const LM_COLUMN_RECORD* record = lm->columns[column];
  if (cell->bitmap && !record->bitmap_side)
    return false; // a bitmap in place of the text leaves nothing to edit
  return (record->attrib & XI_ATR_ENABLED) && !(record->attrib & XI_ATR_NO_FOCUS);
}

void lm_start_edit(LM_RECORD* lm, int16_t redraw) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  if (!FocusCell(lm, &row, &column, &flag) || column >= lm->nbr_columns)
    return;
  LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (!focus || focus->state == LM_EDIT_LIVE)
    return;
  const int32_t record = focus->record ? focus->record : (flag ? 0 : lm_get_rec(lm, row));
  if (!ColumnShows(lm, column)) {
    if (focus->state == LM_EDIT_ROW_OUT)
      return;
    const int32_t again = FindAgain(lm, record);
    focus->record = record;
    if (again < 0) {
      focus->state = LM_EDIT_ROW_OUT;
      SetFocusRow(lm, row, 1);
      return;
    }
    focus->state = LM_EDIT_COLUMN_OUT;
    SetFocusRow(lm, again, 0);
    return;
  }
  const bool resuming = focus->state != LM_EDIT_NONE;
  if (focus->state == LM_EDIT_ROW_OUT || focus->state == LM_EDIT_SUSPENDED || flag) {
    row = FindAgain(lm, record);
    if (row < 0) {
      focus->state = LM_EDIT_ROW_OUT;
      focus->record = record;
      SetFocusRow(lm, lm_focus_cell_obj(lm)->v.cell.row, 1);
      return;
    }
    SetFocusRow(lm, row, 0);
  }
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (!cell || !held)
    return;
  if (!cell->requested)
    lm_do_cell_request(lm, row, column, 1);
  focus->row_height = held->height;
  focus->record = 0;
  if (cell->button_kind == 3) {
    focus->state = LM_EDIT_LIVE;
    if (redraw)
      InvalidateCell(lm, row, column);
    return;
  }
  XI_TEXT* editor = Editor(lm);
  if (!editor)
    return;
  PlaceEditor(lm, editor, row, column, cell);
  txt_set_buffer_size(editor, std::max<int32_t>(lm->columns[column]->buffer_size, 1) + 1);
  txt_set_text(editor, resuming && focus->text ? focus->text : cell->Text());
  txt_activate(editor);
  if (!resuming) {
    InitialSelection(lm, editor, column);
  } else {
    const int32_t anchor = focus->anchor >= 0 ? focus->anchor : focus->sel_start;
    txt_select(editor, focus->sel_start, focus->sel_end, anchor, 1, 1, 1);
    if (focus->scroll_position >= 0) {
      if (editor->multi_line)
        txt_scroll_lines(editor, focus->scroll_position - editor->top_line);
      else
        txt_set_scroll_offset(editor, focus->scroll_position);
    }
  }
  focus->state = LM_EDIT_LIVE;
  if (redraw)
    InvalidateCell(lm, row, column);
}

void lm_stop_edit(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  LM_FOCUS_RECORD* focus = lm->focus_record;
  if (!focus || focus->state != LM_EDIT_LIVE || !FocusCell(lm, &row, &column, &flag))
    return;
  const int32_t record = lm_get_rec(lm, row);
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (cell && cell->button_kind == 3) {
    focus->state = LM_EDIT_SUSPENDED;
    focus->record = record;
    return;
  }
  XI_TEXT* editor = focus->editor;
  if (!editor || !editor->active)
    return;
  focus->state = LM_EDIT_SUSPENDED;
  focus->record = record;
  int32_t start = 0, end = 0, anchor = 0;
  txt_get_sel_anchor(editor, &start, &end, &anchor);
  if (anchor != start && anchor != end) {
    xi_raise(30301, 1);
    anchor = start;
  }
  const int32_t scroll = editor->multi_line ? editor->top_line : editor->scroll_offset;
  lm_update_edit_text(lm, 0, editor->text, row, column, flag);
  focus->sel_start = start;
  focus->sel_end = end;
  focus->anchor = anchor;
  focus->scroll_position = scroll;
  if (start != end)
    InvalidateCell(lm, row, column);
  txt_deactivate(editor, 1);
}

void lm_focus_forget_text(LM_RECORD* lm) {
  LM_FOCUS_RECORD* focus = lm->focus_record;
  if (!focus)
    return;
  XiTreeFree(focus->text);
  focus->text = nullptr;
  focus->sel_start = focus->sel_end = 0;
  focus->anchor = -1;
  focus->scroll_position = -1;
}

void lm_update_edit_text(LM_RECORD* lm, int16_t stopped, const char* text, int32_t row, int32_t column,
                         int16_t not_shown) {
  int32_t r = 0, c = 0;
  int16_t flag = 0;
  LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (!focus || stopped || focus->state == LM_EDIT_LIVE || !FocusCell(lm, &r, &c, &flag) || r != row ||
      c != column || flag != not_shown)
    return;
  if (!text)
    text = "";
  const size_t size = std::strlen(text) + 1;
  void* block = xi_tree_alloc_or_resize(focus->text, size, lm);
  if (!block)
    return;
  focus->text = static_cast<char*>(block);
  std::memmove(focus->text, text, size);
  if (XiIntCellImp* cell = not_shown ? nullptr : lm->rows->CellAt(row, column))
    if (cell->Text() != text)
      cell->SetText(text);
  const bool all = column < lm->nbr_columns && (lm->columns[column]->attrib & LM_COL_SELECT_ALL);
  focus->sel_start = 0;
  focus->sel_end = all ? int32_t(size - 1) : 0;
  focus->anchor = 0;
  focus->scroll_position = 0;
}

void lm_get_edit_sel(LM_RECORD* lm, int32_t* start, int32_t* end) {
  *start = *end = 0;
  const LM_FOCUS_RECORD* focus = lm->focus_record;
  if (!focus)
    return;
  if (focus->state == LM_EDIT_LIVE) {
    if (focus->editor && focus->editor->active)
      txt_get_sel(focus->editor, start, end);
    return;
  }
  if (focus->state == LM_EDIT_COLUMN_OUT || focus->state == LM_EDIT_ROW_OUT) {
    *start = focus->sel_start;
    *end = focus->sel_end;
  }
}

void lm_set_edit_sel(LM_RECORD* lm, int32_t start, int32_t end) {
  LM_FOCUS_RECORD* focus = lm->focus_record;
  if (!focus)
    return;
  if (focus->state == LM_EDIT_LIVE) {
    if (focus->editor && focus->editor->active)
      txt_set_sel(focus->editor, start, end);
    return;
  }
  if (focus->state == LM_EDIT_COLUMN_OUT || focus->state == LM_EDIT_ROW_OUT) {
    focus->sel_start = start;
    focus->sel_end = end;
    focus->anchor = -1;
    focus->scroll_position = -1;
  }
}

void lm_focus_cell_take(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown, int16_t take) {
  if (!take) {
    lm_focus_cell_remove(lm, row, column, 0);
    return;
  }
  LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (!focus)
    return;
  // The row the focus cell stands on stays held while the focus is there.
  LockRecord(lm, focus->locked_record, false);
  focus->locked_record = not_shown ? 0 : lm_get_rec(lm, row);
  LockRecord(lm, focus->locked_record, true);
  Redraw(lm, row, column);
  lm_focus_cell_show(lm, row, column, not_shown);
}

void lm_focus_cell_remove(LM_RECORD* lm, int32_t row, int32_t column, int16_t keep) {
  LM_FOCUS_RECORD* focus = lm->focus_record;
  if (!focus)
    return;
  const int32_t state = focus->state;
  focus->state = LM_EDIT_NONE;
  focus->record = 0;
  if (state == LM_EDIT_SUSPENDED && !keep) {
    Redraw(lm, row, column);
  } else if (state != LM_EDIT_NONE && !keep) {
    if (focus->editor && focus->editor->active)
      txt_deactivate(focus->editor, 0);
    // Also with the column or the row out of view: the saved text may have changed the row's height.
    if (XiIntRowImp* held = lm->rows->RowAt(row)) {
      const int32_t before = held->height;
      held->CalcHeight(lm);
      if (held->height != before && lm->recwin->RecalcHeights())
        InvalidateRowsArea(lm);
    }
    // Redrawn after every kind of focus move, not only after the tab and arrow moves and for button
    // cells: the cell was painted in the edit colours, which it would otherwise keep.
    Redraw(lm, row, column);
    InvalidateCell(lm, row, column);
  }
  LockRecord(lm, focus->locked_record, false);
  focus->locked_record = 0;
}

void lm_focus_cell_show(LM_RECORD* lm, int32_t row, int32_t column, int16_t not_shown) {
  LM_FOCUS_RECORD* focus = lm_focus_record(lm);
  if (!focus || !lm_has_focus(lm))
    return;
  if (focus->state == LM_EDIT_LIVE && lm_is_focus_cell(lm, row, column, true))
    return;
  XiIntRecordWindow* window = lm->recwin;
  if (focus->state == LM_EDIT_ROW_OUT && focus->record) {
    lm_redraw_discard(lm);
    InvalidateRowsArea(lm);
    window->ShowRecord(focus->record, 0, 0);
    lm_set_vscroll(lm, VerticalBar(lm));
    lm_start_edit(lm, 1);
    return;
  }
  if (column >= lm->fixed_columns && lm->pixel_width && column < lm->nbr_columns) {
    if (column < lm->first_visible_column) {
      lm_redraw_flush(lm, 1);
      lm_hscroll_to(lm, column);
    } else if (column > lm->last_visible_column) {
      lm_redraw_flush(lm, 1);
      lm_hscroll_to(lm, lm_first_column_showing(lm, column));
    }
  }
  if (!not_shown && lm->rows->RowAt(row) && !FullyShown(lm, row)) {
    const int32_t record = lm_get_rec(lm, row);
    if (window->first >= 0 && row > window->last_full) {
      for (int32_t guard = 0; guard < 1000 && !FullyShown(lm, lm_get_row_index(lm, record)); ++guard)
        if (window->Scroll(1) == 0)
          break;
    } else {
      window->ShowRecord(record, 0, 0);
    }
    SetFocusRow(lm, lm_get_row_index(lm, record), 0);
    lm_redraw_flush(lm, 1);
    InvalidateRowsArea(lm);
    lm_set_vscroll(lm, VerticalBar(lm));
  }
}

void lm_focus_column_shift(LM_RECORD* lm, int32_t column, int32_t delta) {
  XI_OBJ* cell = lm_focus_cell_obj(lm);
  if (!cell)
    return;
  int32_t& focus = cell->v.cell.column;
  if (delta > 0 ? focus >= column : focus > column)
    focus += delta;
  focus = std::clamp<int32_t>(focus, 0, std::max<int32_t>(lm->nbr_columns - 1, 0));
}

void lm_focus_editor_place(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  XI_TEXT* editor = lm_focus_editor(lm);
  if (!editor || !FocusCell(lm, &row, &column, &flag))
    return;
  if (XiIntCellImp* cell = lm->rows->CellAt(row, column))
    PlaceEditor(lm, editor, row, column, cell);
}

void lm_focus_paint(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  XI_TEXT* editor = lm_focus_editor(lm);
  if (!editor || !editor->active || !FocusCell(lm, &row, &column, &flag) || !ColumnShows(lm, column))
    return;
  // The editor follows its cell's place and colours (a layout change or a new cell colour since it
  // began).
  if (XiIntCellImp* cell = lm->rows->CellAt(row, column))
    PlaceEditor(lm, editor, row, column, cell);
  txt_paint(editor, 0, 0, 1);
}

void lm_next_cell(LM_RECORD* lm, int32_t key, int32_t* row, int32_t* column, int16_t not_shown, int16_t* first_step) {
  const int32_t last_column = std::max<int32_t>(lm->nbr_columns - 1, 0);
  const bool wraps = (lm->attrib & LM_LIST_TAB_WRAPS) != 0;
  switch (key) {
  case kUp: --*row; break;
  case kDown: *row = *row == 0x7fff && not_shown ? 0 : *row + 1; break;
  case kTab:
    if (++*column > last_column) {
      *column = 0;
      if (wraps)
        ++*row;
    }
    break;
  case kRight:
  case kWordRight:
    if (++*column > last_column)
      *column = 0;
    break;
  case kLeft:
  case kWordLeft:
    if (--*column < 0)
      *column = last_column;
    break;
  case kPageUp:
    if (*first_step) {
      *row = 0;
      *column = 0;
    } else {
      ++*column;
    }
    break;
  case kPageDown:
    if (*first_step) {
      *row = lm->rows->Count() - 1;
      *column = 0;
    } else {
      ++*column;
    }
    break;
  case kBackTab:
    if (--*column < 0) {
      *column = last_column;
      if (wraps)
        --*row;
    }
    break;
  default: break;
  }
  *first_step = 0;
}

void lm_find_focusable_cell(LM_RECORD* lm, int32_t* row, int32_t* column, int16_t* go, int32_t key, int16_t* before,
                            int16_t* after) {
  *before = *after = 0;
  // The walk starts from the focus cell with its not-shown flag: a focus row that is not shown steps
  // down into the first row.
  int16_t flag = 0;
  (void)lm_focus_cell_get(lm, nullptr, nullptr, &flag);
  int32_t r = *row, c = *column;
  int16_t first = 1;
  const XiIntRecordWindow* window = lm->recwin;
  // Every cell of the shown rows is met at most once, so a list without a focusable cell ends.
  const int32_t limit = (std::max(window->last - window->first, 0) + 3) * (lm->nbr_columns + 1) + 2;
  for (int32_t step = 0; *go && step < limit; ++step) {
    lm_next_cell(lm, key, &r, &c, flag, &first);
    flag = 0;
    if (window->first < 0 || r < window->first) {
      *before = 1;
      break;
    }
    if (r > window->last) {
      *after = 1;
      break;
    }
    if (Focusable(lm, r, c)) {
      *go = 0;
      break;
    }
    // Past the columns of the page keys' first step the walk goes on as a tab would.
    if (key == kPageUp || key == kPageDown) {
      if (c >= lm->nbr_columns - 1) {
        c = -1;
        r += key == kPageUp ? 1 : -1;
      }
    }
  }
  *row = r;
  *column = c;
}

int16_t lm_key_navigate(LM_RECORD* lm, XinEvent* native) {
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  if (!FocusCell(lm, &row, &column, &flag))
    return 0;
  int32_t key = native->key.key;
  const bool control = native->key.control != 0;
  const bool arrows = (lm->attrib & LM_LIST_ARROWS_MOVE) != 0;
  if (key == 13 || key == 10) {
    XI_ITF_DATA* data = xi_itf_data(lm->itf_obj);
    // Enter presses a full-button cell, so it stays Enter there; a cell with a button at one side
    // is still edited as text and moves on. No list or column definition carries a flag that makes
    // a whole column of buttons, so the cell's own button kind is all there is to test.
    XiIntCellImp* cell = lm->rows->CellAt(row, column);
    if (data && data->enter_as_tab && !(cell && cell->button_kind == 3)) {
      key = int32_t(xi_get_pref(XI_PREF_FORWARD_KEY));
      native->key.key = int16_t(key);
    }
  }
  const bool always = key == kTab || key == kUp || key == kDown || key == kPageUp || key == kPageDown ||
                      key == kBackTab;
  const bool sideways = key == kRight || key == kLeft || key == kWordLeft || key == kWordRight;
  if (!always && !(sideways && (arrows || control)))
    return 0;
  const bool vertical = key == kUp || key == kDown || key == kPageUp || key == kPageDown;
  XI_TEXT* editor = lm_focus_editor(lm);
  if (vertical && editor && editor->multi_line && editor->active && !control && !arrows)
    return 0;
  if ((key == kPageUp || key == kPageDown) && !control) {
    (void)ScrollRows(lm, key == kPageUp ? LM_SCROLL_PAGE_UP : LM_SCROLL_PAGE_DOWN);
    return 1;
  }
  if (key == kPageUp || key == kPageDown) {
    (void)ScrollRows(lm, key == kPageUp ? LM_SCROLL_FIRST : LM_SCROLL_LAST);
    if (!FocusCell(lm, &row, &column, &flag))
      return 1;
  }
  int32_t target_row = row, target_column = column;
  int16_t go = 1, before = 0, after = 0, scrolled = 0;
  lm_find_focusable_cell(lm, &target_row, &target_column, &go, key, &before, &after);
  XiIntRecordWindow* window = lm->recwin;
  if (before || after) {
    lm_stop_edit(lm);
    FocusRowHeight(lm);
    if (ScrollRows(lm, before ? -1 : 1) == 0)
      scrolled = 1;
    if (!FocusCell(lm, &row, &column, &flag))
      return 1;
    if (const int32_t record = lm_focus_rec_get(lm); record && lm_get_row_index(lm, record) >= 0)
      row = lm_get_row_index(lm, record);
    target_row = row;
    target_column = column;
    go = 1;
    lm_find_focusable_cell(lm, &target_row, &target_column, &go, key, &before, &after);
    if (window->first < 0)
      return 1;
    target_row = std::clamp(target_row, window->first, window->last);
    target_column = std::clamp<int32_t>(target_column, 0, std::max(lm->nbr_columns - 1, 0));
    const int32_t step = after ? kTab : kBackTab;
    int16_t first = 0;
    for (int32_t guard = 0; guard <= lm->nbr_columns && !Focusable(lm, target_row, target_column); ++guard) {
      lm_next_cell(lm, step, &target_row, &target_column, 0, &first);
      target_row = std::clamp(target_row, window->first, window->last);
    }
  }
  if (window->first >= 0 && target_row > window->last_full && target_row <= window->last) {
    lm_stop_edit(lm);
    const int32_t record = lm_get_rec(lm, target_row);
    for (int32_t guard = 0; guard < 1000 && !FullyShown(lm, lm_get_row_index(lm, record)); ++guard)
      if (ScrollRows(lm, 1) == 0)
        break;
    if (lm_get_row_index(lm, record) >= 0)
      target_row = lm_get_row_index(lm, record);
    RedrawChangedFocusRow(lm);
    // The rows moved: the search starts again from the focus cell where it now is, while it is shown.
    int32_t again_row = 0, again_column = 0;
    if (FocusCell(lm, &again_row, &again_column, &flag) && !flag && FullyShown(lm, again_row)) {
      go = 1;
      lm_find_focusable_cell(lm, &again_row, &again_column, &go, key, &before, &after);
      if (!go && !before && !after) {
        target_row = again_row;
        target_column = again_column;
      }
    }
  }
  (void)lm_send_callback(lm, LM_CB_FOCUS, target_row, target_column, native, nullptr, MoveCode(key), 0, nullptr,
                         scrolled);
  lm_start_edit(lm, 1);
  return 1;
}
