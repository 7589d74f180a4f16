/*
 * Reads and writes text and selections through one set of calls, sending each to whatever holds
 * the text: the object's own data, a field's editor, the list manager for cells and headings, or
 * the window title. xi_set_text uses xi_get_text to skip a change that makes no difference.
 * Selections exist only for fields and cells and are tied to the focus: reading one without the
 * focus gives 0,0, and setting one takes the focus first.
 */
#include "xi/XiText.h"

#include "host/native/XinGeometry.h"
#include "host/services/XinStringCompare.h"
#include "xi/XiDraw.h"
#include "xi/XiErrors.h"
#include "xi/XiField.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

#include <cstring>

namespace {

// Passed as the row to the list manager's text calls to reach a column's heading; the column is
// then the object's index among its siblings.
constexpr int32_t kHeadingRow = 1001;

LM_RECORD* ListManagerOf(XI_OBJ* object) {
  XI_OBJ* list = object ? object->parent : nullptr;
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
}

void CopyOut(const char* text, char* buffer, int32_t size) {
  if (buffer && size > 0)
    xi_strlcpy(buffer, text ? text : "", size);
}

//! Stores a copy in the object's tree block, grown to the text's length plus one.
void Store(char** cell, const char* text, void* owner) {
  const size_t size = std::strlen(text) + 1;
  void* block = xi_tree_alloc_or_resize(*cell, size, owner);
  // Without a new block the pointer is left alone, so the previous text stays.
  if (!block)
    return;
  *cell = static_cast<char*>(block);
  std::memcpy(*cell, text, size);
}

// False for a cell outside the held rows, which has no record to ask; xi_set_text then writes
// without comparing.
bool CellFlagged(XI_OBJ* cell) {
  LM_RECORD* lm = ListManagerOf(cell);
  const XiIntCellImp* record =
      lm && !cell->v.cell.row_outside ? lm->rows->CellAt(cell->v.cell.row, cell->v.cell.column) : nullptr;
  return record && record->flag_byte;
}

bool Focused(XI_OBJ* object) {
  XI_ITF_DATA* data = object->itf ? xi_itf_data(object->itf) : nullptr;
  XI_OBJ* focus = data ? data->focus : nullptr;
  if (!focus)
    return false;
  if (focus == object)
    return true;
  // Two cell objects can stand for the same place, so the pointers may differ while the focus is
  // shared. Same list, row and column is enough, for example two objects both at row 4, column 1.
  return object->type == XIT_CELL && focus->type == XIT_CELL && focus->parent == object->parent &&
         focus->v.cell.row == object->v.cell.row && focus->v.cell.column == object->v.cell.column;
}

} // namespace

// The buffer is optional: buttons, fields, static texts and interfaces return a pointer to the
// full text even with a null buffer or size 0, and the buffer gets a copy limited by size. Cells
// and columns return whatever the list manager answers.
const char* xi_get_text(XI_OBJ* object, char* buffer, int32_t size) {
  if (!object)
    return nullptr;
  const char* text = nullptr;
  switch (object->type) {
  case XIT_BTN: text = object->v.btn->text ? object->v.btn->text : ""; break;
  case XIT_FIELD:
    if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
      text = xi_field_editor_text(editor, nullptr, 0);
    break;
  case XIT_TEXT: text = object->v.text->text ? object->v.text->text : ""; break;
  case XIT_CELL:
    if (LM_RECORD* lm = ListManagerOf(object))
      return lm_get_text(lm, buffer, size, object->v.cell.row, object->v.cell.column, object->v.cell.row_outside);
    break;
  case XIT_COLUMN:
    if (object->parent && object->parent->type == XIT_LIST && object->parent->v.list->lm)
      return lm_get_text(object->parent->v.list->lm, buffer, size, kHeadingRow, xi_child_index(object), 0);
    break;
  case XIT_ITF:
    if (XinWindow* window = xi_get_window(object))
      text = XinWindowTitleGet(window);
    break;
  case XIT_ROW: xi_raise(20023, 1); return nullptr;
  case XIT_FORM:
  case XIT_GROUP:
  // The buffer becomes an empty string although the result is null, so a caller that looks only at
  // the buffer still reads valid text.
  case XIT_LIST: CopyOut("", buffer, size); return nullptr;
  default: return nullptr;
  }
  if (text)
    CopyOut(text, buffer, size);
  return text;
}

void xi_set_text(XI_OBJ* object, const char* text) {
  if (!object)
    return;
  if (!text)
    text = "";
  if (object->type == XIT_ROW) {
    xi_raise(20029, 1);
    return;
  }
  // Comes before the comparison, so the flag is cleared on the focus object even when the text
  // turns out to be the same.
  if (XI_ITF_DATA* data = object->itf ? xi_itf_data(object->itf) : nullptr; data && data->focus == object)
    data->focus_flag = 0;
  // A cell's text is compared only when its held cell record asks for it with its flag byte.
  if (object->type != XIT_CELL || CellFlagged(object)) {
    // Asks for the pointer only, without a buffer, so long texts are compared in full. A null
    // result means there is nothing to compare and the write goes ahead.
    const char* current = xi_get_text(object, nullptr, 0);
    if (current && XinStringCompare(current, text) == 0)
      return;
  }
  switch (object->type) {
  case XIT_BTN: {
    XI_BTN_DATA* btn = object->v.btn;
    Store(&btn->text, text, btn);
    // A native button gets its text as a window title; one without a window is repainted instead,
    // and only while visible.
    if (btn->native)
      XinWindowTitleSet(btn->native, text);
    else if (xi_obj_visible(object))
      xi_obj_invalidate(object);
    return;
  }
  case XIT_FIELD:
    if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
      xi_field_editor_set_text(editor, text);
    return;
  case XIT_TEXT:
    Store(&object->v.text->text, text, object->v.text);
    if (xi_obj_visible(object))
      xi_obj_invalidate(object);
    return;
  case XIT_CELL:
    if (LM_RECORD* lm = ListManagerOf(object))
      lm_set_text(lm, text, object->v.cell.row, object->v.cell.column, object->v.cell.row_outside);
    return;
  case XIT_COLUMN:
    if (object->parent && object->parent->type == XIT_LIST && object->parent->v.list->lm)
      lm_set_text(object->parent->v.list->lm, text, kHeadingRow, xi_child_index(object), 0);
    return;
  case XIT_ITF:
    if (XinWindow* window = xi_get_window(object))
      XinWindowTitleSet(window, text);
    return;
  default: return;
  }
}

void xi_get_sel(XI_OBJ* object, int32_t* start, int32_t* end) {
  // Stands in for a missing output pointer, so the code below can write to both without testing
  // them.
  int32_t ignored = 0;
  if (!start)
    start = &ignored;
  if (!end)
    end = &ignored;
  *start = *end = 0;
  // Ends with 0,0 before the type is looked at, so error 20022 is raised only for a focus object
  // that is neither field, cell nor self-drawn.
  if (!object || !Focused(object))
    return;
  switch (object->type) {
  case XIT_FIELD:
    if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
      xi_field_editor_get_sel(editor, start, end);
    return;
  case XIT_CELL:
    if (LM_RECORD* lm = ListManagerOf(object))
      lm_get_edit_sel(lm, start, end);
    return;
  case XIT_SELF_DRAWN: return;
  default: xi_raise(20022, 1); return;
  }
}

void xi_set_sel(XI_OBJ* object, int32_t start, int32_t end) {
  if (!object)
    return;
  switch (object->type) {
  case XIT_FIELD:
    // The focus has to move first, because a selection is read back only from the focus object. If
    // it cannot be set, the selection is left unchanged.
    if (!xi_focus_set_quiet(object))
      return;
    if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
      xi_field_editor_set_sel(editor, start, end);
    return;
  case XIT_CELL:
    if (!xi_focus_set_quiet(object))
      return;
    if (LM_RECORD* lm = ListManagerOf(object))
      lm_set_edit_sel(lm, start, end);
    return;
  case XIT_BTN:
  case XIT_FORM:
  case XIT_GROUP:
  case XIT_TEXT:
  case XIT_COLUMN:
  case XIT_ITF:
  case XIT_LIST:
  // These types raise an error, while others, such as lines, rectangles and containers, are
  // ignored silently.
  case XIT_ROW: xi_raise(20028, 1); return;
  default: return;
  }
}
