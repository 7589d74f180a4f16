/*
 * Keeps the edit menu items in step with the focus object and carries out cut, copy, paste and
 * clear on a field or cell. Text and selection are read through the field hooks, while deletions
 * and ordinary pastes go back into xi_event as typed characters. The menu refresh compares against
 * states cached in the interface data, so only changed items are touched. Feeding a character can
 * end with the interface destroyed, so the paste loop checks its registration before each further
 * use.
 */
#include "xi/ctl/XiEditCommands.h"

#include "host/menus/XinMenuBar.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmRedraw.h"
#include "xi/lm/LmSelect.h"

#include <cstring>

namespace {

constexpr int32_t kTextFormat = 0;
constexpr int32_t kPrefWholePaste = 44;
constexpr int32_t kEditAttrib = 0x02;

bool HasSelection(XI_OBJ* object) {
  int32_t start = 0, end = 0;
  xi_field_hooks().selection(object, &start, &end);
  return start != end;
}

//! Whether the list has rows, cells or columns selected: the list manager's selection kind tells,
//! where it keeps one; a list that does not track its kind is asked row by row and column by column.
bool ListSelects(XI_OBJ* list) {
  LM_RECORD* lm = list->v.list ? list->v.list->lm : nullptr;
  if (!lm)
    return false;
  // A tracked kind settles the answer without the scan below, which visits every row when nothing
  // is selected.
  if (lm->selection_kind != LM_SEL_UNTRACKED)
    return lm->selection_kind == LM_SEL_CELLS || lm->selection_kind == LM_SEL_ROWS ||
           lm->selection_kind == LM_SEL_COLUMNS;
  for (int16_t i = 0; i < list->nbr_children; ++i)
    if (list->children[i]->type == XIT_COLUMN && (list->children[i]->v.column->attrib & XI_ATR_SELECTED))
      return true;
  const int32_t rows = lm_get_nbr_rows(lm);
  for (int32_t row = 0; row < rows; ++row)
    if (lm_get_attrib(lm, LM_ROW, row, 0) & XI_ATR_SELECTED)
      return true;
  return false;
}

int32_t EditAttrib(XI_OBJ* object) {
  if (object->type == XIT_FIELD)
    return xi_obj_attrib(object);
  // A cell has the attributes of its column, found by its column index among the list's children;
  // an index out of range gives 0, which xi_edit_command takes as not editable.
  if (object->type == XIT_CELL && object->parent && object->v.cell.column >= 0 &&
      object->v.cell.column < object->parent->nbr_children)
    return xi_obj_attrib(object->parent->children[object->v.cell.column]);
  return 0;
}

void FeedCharacter(XinWindow* window, int32_t key) {
  XinEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = XinEventChar;
  event.key.key = int16_t(key);
  xi_event(window, &event);
}

void Paste(XI_OBJ* itf, XI_OBJ* focus) {
  XI_ITF_DATA* data = itf->v.itf;
  int32_t length = 0;
  auto* text = static_cast<char*>(XinClipboardGet(kTextFormat, &length, nullptr, 0));
  if (!text)
    return;
  data->pasting = 1;
  // When the hook returns 0, the text falls through to the character loop.
  if (xi_get_pref(kPrefWholePaste) && xi_field_hooks().insert_multi_line(focus, text, length)) {
    data->pasting = 0;
    XinMemoryFree(text);
    XI_EVENT changed = xi_event_make(focus->type == XIT_FIELD ? XIE_CHG_FIELD : XIE_CHG_CELL, focus);
    (void)xi_event_send(itf, &changed); // the paste is done whatever the handler does
    return;
  }
  XinWindow* window = data->window;
  // Each character goes through the whole road of a typed key, so the application sees and may refuse it.
  for (int32_t i = 0; i < length && text[i] && xi_itf_is_registered(itf); ++i) {
    // The unsigned cast keeps high bytes positive: 0xE9 arrives as key 233, not -23 where char is
    // signed.
    FeedCharacter(window, uint8_t(text[i]));
    if (xi_itf_is_registered(itf))
      XinWindowUpdate(window);
  }
  // The flag is part of the interface's data, so it is written only while the interface is
  // registered; the clipboard text is freed either way.
  if (xi_itf_is_registered(itf))
    data->pasting = 0;
  XinMemoryFree(text);
  xi_update_edit_menu();
}

} // namespace

void xi_update_edit_menu() {
  XinWindow* active = XinActiveWindowGet();
  XI_OBJ* itf = active ? xi_itf_from_window(active) : nullptr;
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !data->edit_menu)
    return;
  XinWindow* menu = data->menu_window ? data->menu_window : data->window;
  int16_t paste = XinClipboardFormatAvailable(kTextFormat) ? 1 : 0;
  // 0 means nothing to copy, 1 selected text in a field or cell, 2 a selection in a list; only 1
  // also enables cut and clear.
  int32_t copy = 0;
  XI_OBJ* focus = xi_get_focus(itf);
  if (focus && (focus->type == XIT_FIELD || focus->type == XIT_CELL)) {
    copy = HasSelection(focus) ? 1 : 0;
  } else if (focus && focus->type == XIT_LIST) {
    copy = ListSelects(focus) ? 2 : 0;
    if (!copy)
      paste = 0;
  } else {
    paste = 0;
  }
  if (paste != data->paste_state) {
    XinMenuItemEnable(menu, XI_EDIT_PASTE, paste);
    data->paste_state = paste;
  }
  // Only the difference is applied: from 1 to 2, cut and clear go off and copy stays on; from 2 to
  // 0, only copy goes off.
  if (copy != data->copy_state) {
    const int32_t old = data->copy_state;
    if (copy == 0) {
      XinMenuItemEnable(menu, XI_EDIT_COPY, 0);
      if (old == 1) {
        XinMenuItemEnable(menu, XI_EDIT_CUT, 0);
        XinMenuItemEnable(menu, XI_EDIT_CLEAR, 0);
      }
    } else if (copy == 1) {
      if (old == 0)
        XinMenuItemEnable(menu, XI_EDIT_COPY, 1);
      XinMenuItemEnable(menu, XI_EDIT_CUT, 1);
      XinMenuItemEnable(menu, XI_EDIT_CLEAR, 1);
    } else if (old == 1) {
      XinMenuItemEnable(menu, XI_EDIT_CUT, 0);
      XinMenuItemEnable(menu, XI_EDIT_CLEAR, 0);
    } else {
      XinMenuItemEnable(menu, XI_EDIT_COPY, 1);
    }
    data->copy_state = copy;
  }
  if (data->undo_flag != data->undo_shown) {
    XinMenuItemEnable(menu, XI_EDIT_UNDO, data->undo_flag);
    XinMenuItemEnable(menu, XI_EDIT_UNDO_2, data->undo_flag);
    data->undo_shown = data->undo_flag;
  }
  if (data->redo_flag != data->redo_shown) {
    XinMenuItemEnable(menu, XI_EDIT_REDO, data->redo_flag);
    XinMenuItemEnable(menu, XI_EDIT_REDO_2, data->redo_flag);
    data->redo_shown = data->redo_flag;
  }
}

void xi_copy_selection(XI_OBJ* object) {
  int32_t start = 0, end = 0;
  xi_field_hooks().selection(object, &start, &end);
  const char* text = xi_field_hooks().text(object);
  // The null test must precede strlen. With "hello", a selection from 1 to 4 puts the 3 bytes
  // "ell" on the clipboard; an empty one leaves the clipboard as it was.
  if (start >= end || !text || start < 0 || size_t(end) > std::strlen(text))
    return;
  XinClipboardPut(kTextFormat, end - start, text + start);
}

void xi_edit_command(XI_OBJ* itf, XinEvent* native) {
  XI_OBJ* focus = xi_get_focus(itf);
  if (!focus || focus == itf)
    return;
  if (focus->type == XIT_LIST) {
    xi_update_edit_menu();
    return;
  }
  const int32_t tag = native->command.command;
  // Undo (32026) and the redo tags (32031 and up) lie outside the range and are ignored here. A
  // focus without the edit bit refuses copy too.
  if (!(EditAttrib(focus) & kEditAttrib) || tag < XI_EDIT_CUT || tag > XI_EDIT_CLEAR)
    return;
  switch (tag) {
  case XI_EDIT_CUT:
  case XI_EDIT_CLEAR:
    if (tag == XI_EDIT_CUT)
      xi_copy_selection(focus);
    // Without this test a Delete key would reach the focus even with nothing selected.
    if (HasSelection(focus))
      FeedCharacter(itf->v.itf->window, XinKeyDelete);
    xi_update_edit_menu();
    return;
  case XI_EDIT_COPY:
    xi_copy_selection(focus);
    xi_update_edit_menu();
    return;
  case XI_EDIT_PASTE: Paste(itf, focus); return;
  default: return;
  }
}

void xi_flush_pending() {
  xi_redraw_flush(nullptr, 0);
  xi_update_edit_menu();
}
