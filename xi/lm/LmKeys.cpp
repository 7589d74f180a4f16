/*
 * Turns a list's key events into row selection, movement between cells, text editing or a search
 * that narrows as the user types. lm_key_event is the entry: a row-select list goes to
 * RowSelectKey, whose navigation keys scroll and select and whose printable keys feed lm_search;
 * other lists go to CellKey, which tries lm_key_navigate and then hands the key to lm_text_event.
 * The search text lives in the list manager record between keys, and a navigation key empties it.
 * Row numbers are positions in the row buffer and can shift when rows are fetched or dropped, so
 * code that scrolls or refreshes notes the record id first and looks the row up again.
 */
#include "xi/lm/LmKeys.h"

#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"

#include <algorithm>
#include <cstring>

namespace {

enum Key : int32_t {
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kReturn = 13,
  kSpace = 32,
  kUp = 301,
  kDown = 302,
  kRight = 303,
  kLeft = 304,
  kPageUp = 305,
  kPageDown = 306,
  kHome = 307,
  kEnd = 308,
  // Handled exactly like kHome, as kEnd2 is like kEnd.
  kHome2 = 309,
  kEnd2 = 310,
  kBackTab = 315,
};

//! Rows searched before the row buffer drops what is not shown.
constexpr int32_t kSearchRefresh = 100;

// The type is checked before the union member is read; null when there is no list object or it is
// not a list.
XinWindow* VerticalBar(LM_RECORD* lm) {
  XI_OBJ* list = lm->list_obj;
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->vscroll : nullptr;
}

//! Clears the clip, invalidates the rows area and updates the vertical scroll bar.
void RedrawRows(LM_RECORD* lm) {
  if (lm->window && (lm->attrib & XI_ATR_VISIBLE)) {
    XinWindowClipSet(lm->window, nullptr);
    const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
    XinWindowRectInvalidate(lm->window, &area);
  }
  lm_set_vscroll(lm, VerticalBar(lm));
}

// The code is either one of the LM_SCROLL_ values or a plain line count. The number of rows really
// scrolled is dropped here; RowSelectDown needs it and so fills its own argument.
void Scroll(LM_RECORD* lm, int32_t code) {
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = code;
  lm_scroll(&arg);
}

//! Preference 32: the key with shift (bit 28), control (29) and alt (30).
bool IsButtonKey(const XinEvent* native) {
  // The low 24 bits hold the key and each modifier must match exactly: 0x1000012D is key 301 (up)
  // with shift, and does not match when control is held as well.
  const int32_t pref = int32_t(xi_get_pref(32));
  return (pref & 0xFFFFFF) == native->key.key && ((pref >> 28) & 1) == (native->key.shift ? 1 : 0) &&
         ((pref >> 29) & 1) == (native->key.control ? 1 : 0) && ((pref >> 30) & 1) == (native->key.alt ? 1 : 0);
}

// Fills row and column and returns the focus cell, or null when there is no focus cell or it is
// flagged as not shown. Callers must test the result before they use row and column.
XiIntCellImp* FocusCellImp(LM_RECORD* lm, int32_t* row, int32_t* column) {
  int16_t flag = 0;
  if (!lm_focus_cell_get(lm, row, column, &flag) || flag)
    return nullptr;
  return lm->rows->CellAt(*row, *column);
}

int32_t ButtonNotice(LM_RECORD* lm, int32_t row, int32_t column, XinEvent* native) {
  return lm_send_callback(lm, LM_CB_CELL_BTN, row, column, native, nullptr, 0, 0, nullptr, 0);
}

//! Whether the list names a search column; the keys go to the search even when no column of the list
//! has that id (the search then answers 0, or an application that searches itself hears the text).
bool HasSearchColumn(const LM_RECORD* lm) {
  return lm->search_column > 0;
}

//! The index of the column whose id is the search column, -1 for none.
int32_t SearchColumn(LM_RECORD* lm) {
  if (lm->search_column <= 0)
    return -1;
  for (int16_t i = 0; i < lm->nbr_columns; ++i)
    if (lm->columns[i]->cid == lm->search_column)
      return i;
  return -1;
}

// Makes the buffer on first use, owned by the list object or, without one, by the list manager
// record. lm_search measures the text straight away, so the new memory has to start with a zero
// byte.
char* SearchBuffer(LM_RECORD* lm) {
  if (!lm->search_text) {
    void* owner = lm->list_obj ? static_cast<void*>(lm->list_obj) : static_cast<void*>(lm);
    lm->search_text = static_cast<char*>(XiTreeAlloc(kLmSearchSize, owner));
  }
  return lm->search_text;
}

// Folds only the ASCII letters a to z; other bytes pass unchanged.
uint8_t Upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

//! -1 the row comes before the text (search on), 0 a hit, 1 past it (not found).
int32_t Compare(const char* search, const char* cell) {
  const size_t length = std::strlen(search);
  const size_t cell_length = std::strlen(cell);
  const size_t shorter = std::min(length, cell_length);
  for (size_t i = 0; i < shorter; ++i) {
    // Bytes are compared as signed values, so those from 128 up order before the ASCII characters.
    const auto s = int8_t(search[i]), c = int8_t(Upper(uint8_t(cell[i])));
    if (s > c)
      return -1;
    if (s < c)
      return 1;
  }
  // All shared characters are equal here: a cell at least as long as the search text starts with
  // it and is a hit, while a shorter one, such as "M" for "MI", comes before it.
  return cell_length >= length ? 0 : -1;
}

//! A row inserted at or before the shown rows moves them down.
void Inserted(LM_RECORD* lm, int32_t index) {
  // Keeps the window's indexes on the same rows after an insertion. With rows 5 to 14 shown, an
  // insertion at 3 gives 6 to 15; one at 8 keeps the first at 5 and moves the last to 15; one at
  // 20 changes nothing.
  XiIntRecordWindow* window = lm->recwin;
  if (window->first < 0 || index > window->last)
    return;
  if (index <= window->first)
    ++window->first;
  ++window->last;
  ++window->last_full;
}

//! The row of the search's hit, or -1 when nothing matches.
int32_t Find(LM_RECORD* lm, int32_t column, int32_t start_row) {
  // Walks forward from the start row, fetching rows as needed. It stops at the first row that
  // orders after the text, which works only while the list is sorted ascending by the search
  // column.
  const char* text = lm->search_text;
  int32_t row = start_row;
  for (int32_t count = 0;; ++count) {
    if (count == kSearchRefresh) {
      // The rows passed are let go: only the shown ones and the current one stay held.
      count = 0;
      XiIntRowImp* current = lm->rows->RowAt(row);
      const int32_t record = current->record;
      // The lock keeps the current row in the buffer while Refresh drops the others that are not
      // shown. Its index may change by that, so it is found again by record before the lock is
      // released.
      current->Lock();
      lm->recwin->Refresh();
      row = lm_get_row_index(lm, record);
      lm->rows->RowAt(row)->Unlock();
    }
    XiIntCellImp* cell = lm->rows->CellAt(row, column);
    if (!cell)
      return -1;
    // A cell passed by the search may never have been displayed, so its text is requested before
    // it is compared.
    if (!cell->requested)
      lm_do_cell_request(lm, row, column, 1);
    // Looked up afresh, so that no cell pointer from before the request is used after it.
    cell = lm->rows->CellAt(row, column);
    if (!cell)
      return -1;
    const int32_t order = Compare(text, cell->Text());
    if (order == 0)
      return row;
    if (order > 0)
      return -1;
    bool inserted = false;
    const int32_t next = lm->rows->FetchNext(row, &inserted);
    if (next < 0)
      return -1;
    // Must come before the next Refresh or display, since the window's indexes still count without
    // the new row.
    if (inserted)
      Inserted(lm, next);
    row = next;
  }
}

// Brings the hit into view, selects it and reports the search text. The record id is taken first
// because showing and scrolling can renumber the rows.
void ShowHit(LM_RECORD* lm, int32_t row) {
  XiIntRecordWindow* window = lm->recwin;
  const int32_t record = lm_get_rec(lm, row);
  if (window->first < 0 || row < window->first || row > window->last) {
    window->ShowRecord(record, 0, 0);
    RedrawRows(lm);
  } else if (row > window->last_full) {
    Scroll(lm, 1);
    RedrawRows(lm);
  }
  const int32_t again = lm_get_row_index(lm, record);
  if (again >= 0 && !(lm->rows->RowAt(again)->attrib & kLmSelected))
    lm_select_row(lm, again, -1, 0, 0);
  (void)lm_search_notify(lm, 1); // the text stands whatever the application answers
  window->Refresh();
  // The refill keeps its first row; a hit pushed below the bottom is scrolled up again.
  for (int32_t guard = 0; guard < 1000; ++guard) {
    // Ends once the hit is fully shown, its record is no longer in the buffer, the window is empty
    // or nothing more scrolls; the count of 1000 bounds the loop in any case.
    const int32_t at = lm_get_row_index(lm, record);
    if (at < 0 || window->first < 0 || (at >= window->first && at <= window->last_full) || window->Scroll(1) == 0)
      break;
  }
}

// Returns the row to select. Without a selection that is the first row; inside the window it is
// the row above. When the selection is the top row or out of view, the previous record is fetched
// and shown, or the selected one itself if there is none before it.
int32_t RowSelectUp(LM_RECORD* lm) {
  XiIntRecordWindow* window = lm->recwin;
  const int32_t selected = lm_first_selected_row(lm);
  int32_t target = 0;
  if (selected < 0) {
    window->First();
    RedrawRows(lm);
  } else if (selected > window->first && selected <= window->last) {
    target = selected - 1;
  } else {
    // Read before FetchPrev, which may insert a row ahead of the selected one and so shift its
    // index.
    const int32_t record = lm_get_rec(lm, selected);
    bool inserted = false;
    const int32_t previous = lm->rows->FetchPrev(selected, &inserted);
    const int32_t shown = previous >= 0 ? lm_get_rec(lm, previous) : record;
    window->ShowRecord(shown, 0, 0);
    RedrawRows(lm);
    target = lm_get_row_index(lm, shown);
  }
  return target;
}

// Returns the row to select, or -1 to leave the selection alone. A selection out of view continues
// from its own next record, not from the rows now shown.
int32_t RowSelectDown(LM_RECORD* lm) {
  XiIntRecordWindow* window = lm->recwin;
  const int32_t selected = lm_first_selected_row(lm);
  if (selected < 0) {
    window->First();
    RedrawRows(lm);
    return 0;
  }
  if (selected < window->first || selected > window->last) {
    const int32_t record = lm_get_rec(lm, selected);
    bool inserted = false;
    const int32_t next = lm->rows->FetchNext(selected, &inserted);
    const int32_t shown = next >= 0 ? lm_get_rec(lm, next) : record;
    window->ShowRecord(shown, 0, 0);
    RedrawRows(lm);
    return lm_get_row_index(lm, shown);
  }
  if (selected < window->last_full)
    return selected + 1;
  const int32_t record = lm_get_rec(lm, selected);
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  // With last_full 9 and last 10, a selection on row 9 needs one line to show row 10 in full,
  // while one on the partly shown row 10 needs two to reach row 11.
  arg.nbr_lines = selected > window->last_full ? 2 : 1;
  lm_scroll(&arg);
  if (arg.rows_scrolled == 0)
    return -1; // the last record is selected already: nothing is selected anew
  RedrawRows(lm);
  const int32_t again = lm_get_row_index(lm, record);
  // Steps to the next row only if it is now fully shown; otherwise the selection stays on the same
  // record, or goes to row 0 if that record has left the buffer.
  return again >= 0 && again + 1 <= window->last_full ? again + 1 : std::max(again, 0);
}

//! The row-select keys; handled tells whether the key was one of them, navigation whether it moved.
int32_t RowSelectKey(LM_RECORD* lm, XinEvent* native, bool* navigation) {
  // Most navigation cases only choose a target row, and the selection is made once after the
  // switch. Cases that clear navigation keep the search text alive in lm_key_event.
  XiIntRecordWindow* window = lm->recwin;
  const int32_t key = native->key.key;
  const bool control = native->key.control != 0;
  *navigation = true;
  int32_t target = -1;
  switch (key) {
  case kUp: target = RowSelectUp(lm); break;
  case kDown: target = RowSelectDown(lm); break;
  case kPageUp: {
    // The old top row is noted so that, if the page up leaves it as the last fully shown row, it
    // is selected; otherwise the new top row is. Page down mirrors this with the bottom row.
    const int32_t noted = window->first >= 0 ? lm_get_rec(lm, window->first) : 0;
    Scroll(lm, control ? LM_SCROLL_FIRST : LM_SCROLL_PAGE_UP);
    RedrawRows(lm);
    const int32_t at = lm_get_row_index(lm, noted);
    target = !control && at >= 0 && at == window->last_full ? at : window->first;
    break;
  }
  case kPageDown: {
    const int32_t noted = window->last_full >= 0 ? lm_get_rec(lm, window->last_full) : 0;
    Scroll(lm, control ? LM_SCROLL_LAST : LM_SCROLL_PAGE_DOWN);
    RedrawRows(lm);
    const int32_t at = lm_get_row_index(lm, noted);
    target = control ? window->last : (at >= 0 && at == window->first ? at : window->last_full);
    break;
  }
  case kHome:
  case kHome2:
    Scroll(lm, LM_SCROLL_FIRST);
    RedrawRows(lm);
    target = 0;
    break;
  case kEnd:
  case kEnd2:
    Scroll(lm, LM_SCROLL_LAST);
    RedrawRows(lm);
    target = window->last_full;
    break;
  case kReturn:
  case kLineFeed:
  case kSpace: {
    // With a search column a space is part of the search text, so it neither presses a button nor
    // confirms the selected row.
    if (key == kSpace && HasSearchColumn(lm)) {
      *navigation = false;
      return lm_search(lm, key) ? 1 : 0;
    }
    int32_t row = 0, column = 0;
    XiIntCellImp* cell = FocusCellImp(lm, &row, &column);
    if (cell && cell->button_kind == 3) {
      (void)ButtonNotice(lm, row, column, native);
      return 1;
    }
    *navigation = false;
    if (const int32_t selected = lm_first_selected_row(lm); selected >= 0)
      lm_select_row(lm, selected, -1, 1, 0);
    return 1;
  }
  default: {
    *navigation = false;
    // Delete (127) is no printable character.
    const bool printable = (key >= 32 && key < 127) || key == kBackspace;
    if (HasSearchColumn(lm) && printable && !control && !native->key.alt)
      return lm_search(lm, key) ? 1 : 0;
    return 0;
  }
  }
  // A target of -1, or one without a row, leaves the selection as it was, yet the key still counts
  // as handled.
  if (target >= 0 && lm->rows->RowAt(target)) {
    lm_select_row(lm, target, -1, 0, 0);
    lm->recwin->Refresh();
  }
  return 1;
}

// Runs a key for a list that edits cells. A button cell takes space and return first, then
// navigation is tried, and the text engine gets the key only if neither used it.
int32_t CellKey(LM_RECORD* lm, XinEvent* native) {
  int32_t row = 0, column = 0;
  XiIntCellImp* cell = FocusCellImp(lm, &row, &column);
  const int32_t key = native->key.key;
  int16_t handled = 0;
  if (cell && cell->button_kind == 3 && (key == kSpace || key == kReturn || key == kLineFeed)) {
    (void)ButtonNotice(lm, row, column, native);
    handled = 1;
  }
  XI_ITF_DATA* data = lm->itf_obj ? xi_itf_data(lm->itf_obj) : nullptr;
  if (!(data && data->pasting) && !handled)
    handled = lm_key_navigate(lm, native);
  // Without an edit the key is not consumed, even when it moved the focus.
  if (lm_edit_state(lm) != LM_EDIT_LIVE)
    return 0;
  const int16_t before = native->key.key;
  // Called even for a handled key, but then with apply 0: the application still gets its character
  // callback, while nothing is typed into the cell that now has the focus.
  const int16_t answer = lm_text_event(lm, native, 0, handled ? 0 : 1);
  // The callback receives the event itself and may replace its key; a replaced key gets its own
  // chance to navigate.
  if (native->key.key != before)
    (void)lm_key_navigate(lm, native);
  return answer;
}

} // namespace

int32_t lm_key_event(LM_RECORD* lm, XinEvent* native) {
  const int32_t key = native->key.key;
  // A row-select list moves its selected row, not its focus cell: the focus row is not brought back
  // into view under the keys (this layer focuses a cell of every list, even one that selects rows).
  if (key != kPageUp && key != kPageDown && !lm->row_select_mode) {
    int32_t row = 0, column = 0;
    int16_t flag = 0;
    if (lm_focus_cell_get(lm, &row, &column, &flag))
      lm_focus_cell_show(lm, row, column, flag);
  }
  // The button key is tested before the row-select split, so it works in both kinds of list. It
  // returns 0 whether or not the focus cell has a button.
  if (IsButtonKey(native)) {
    int32_t row = 0, column = 0;
    if (XiIntCellImp* cell = FocusCellImp(lm, &row, &column); cell && cell->button_kind)
      (void)ButtonNotice(lm, row, column, native);
    return 0;
  }
  if (!lm->row_select_mode)
    return CellKey(lm, native);
  bool navigation = false;
  const int32_t result = RowSelectKey(lm, native, &navigation);
  // Moving the selection ends the current search, so the next typed character starts a new one
  // instead of extending the old text.
  if (navigation && lm->search_text && *lm->search_text) {
    std::memset(lm->search_text, 0, kLmSearchSize);
    (void)lm_search_notify(lm, 1); // the emptied text is only reported
  }
  return navigation ? 1 : result;
}

// Passes an event to the cell editor. Outside a live edit only a mouse press with may_start_edit
// gets through. With apply 0 just the checks and the character callback run.
int16_t lm_text_event(LM_RECORD* lm, XinEvent* native, int16_t may_start_edit, int16_t apply) {
  const bool press = native->type == XinEventMouseDown || native->type == XinEventMouseDouble;
  if (lm_edit_state(lm) != LM_EDIT_LIVE && !(may_start_edit && press))
    return 0;
  int32_t row = 0, column = 0;
  int16_t flag = 0;
  const bool has = lm_focus_cell_get(lm, &row, &column, &flag) != 0;
  int16_t answer = 1;
  if (native->type == XinEventChar) {
    const int32_t key = native->key.key;
    // Keys with alt and the two keys set by preferences 36 and 37 are left to the caller, before
    // the application is asked.
    if (native->key.alt || key == int32_t(xi_get_pref(36)) || key == int32_t(xi_get_pref(37)))
      return 0;
    const bool arrows = (lm->attrib & LM_LIST_ARROWS_MOVE) && (key == kRight || key == kLeft);
    const bool text = !((key < 32 && key != kBackspace && key != kLineFeed && key != kReturn) || key == kBackTab ||
                        key == kUp || key == kDown || arrows);
    // An answer of 0 from the callback rejects the character, and the text stays unchanged.
    if (text && has && !lm_send_callback(lm, LM_CB_CHAR, row, column, native, nullptr, 0, 0, nullptr, 0))
      return 0;
  }
  if (!apply || !has || flag)
    return answer;
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return answer;
  if (lm_edit_state(lm) != LM_EDIT_LIVE)
    lm_start_edit(lm, 0);
  XI_TEXT* editor = lm_focus_editor(lm);
  if (cell->button_kind == 3 || !editor)
    return answer;
  int16_t changed = 0;
  answer = txt_event(editor, native, 0, &changed);
  if (!changed)
    return answer;
  // The cell's text is brought up to date before the change callback, so the application reads the
  // new text there. The callback's answer then replaces the engine's.
  cell->SetText(editor->text);
  answer = int16_t(lm_send_callback(lm, LM_CB_CHANGE, row, column, native, nullptr, 0, 0, nullptr, 0));
  const LM_COLUMN_RECORD* record = column < lm->nbr_columns ? lm->columns[column] : nullptr;
  // With a buffer_size of 11 the tab is sent once the text is 10 long. It runs through xi_event
  // and can move the focus, so cell and editor must not be used after it.
  if (record && record->auto_tab && txt_length(editor) >= record->buffer_size - 1 && lm->window) {
    XinEvent tab{};
    tab.type = XinEventChar;
    tab.key.key = kTab;
    xi_event(lm->window, &tab);
  }
  return answer;
}

// Reports the search text to the application and returns 0 only if it refused. The callers here
// pass flag 0 where a refusal takes the key back, and 1 where the answer is ignored.
int16_t lm_search_notify(LM_RECORD* lm, int16_t flag) {
  LM_CALLBACK_RECORD record;
  std::memset(&record, 0, sizeof record);
  record.lm = lm;
  record.type = LM_CB_SEARCH;
  record.cid = lm->cid;
  record.window = lm->window;
  record.v.search = LmSearchData{lm_search_text(lm), lm->search_column, flag, 0};
  if (lm->callback)
    lm->callback(&record);
  return record.v.search.refused ? 0 : 1;
}

void lm_search_reset(LM_RECORD* lm) {
  if (!lm->row_select_mode || !HasSearchColumn(lm) || !lm->search_text || !*lm->search_text)
    return;
  std::memset(lm->search_text, 0, kLmSearchSize);
  (void)lm_search_notify(lm, 1); // the emptied text is only reported
}

const char* lm_search_text(LM_RECORD* lm) {
  return lm->search_text ? lm->search_text : "";
}

void lm_search_text_set(LM_RECORD* lm, const char* text) {
  char* buffer = SearchBuffer(lm);
  if (!buffer)
    return;
  // Clearing the whole buffer and copying at most one byte less than its size keeps the text
  // terminated, even when a longer one is cut. A null text leaves it empty, which lm_search
  // answers by going to the first row.
  std::memset(buffer, 0, kLmSearchSize);
  if (text)
    std::strncpy(buffer, text, kLmSearchSize - 1);
  (void)lm_search(lm, 0);
}

// Applies one key to the search text and searches with it; key 0 searches with the text as it is.
// Returns 0 only when there is no buffer or no matching column, so a miss also counts as handled.
int16_t lm_search(LM_RECORD* lm, int32_t key) {
  char* text = SearchBuffer(lm);
  if (!text)
    return 0;
  const size_t length = std::strlen(text);
  char removed = 0;
  if (key == kBackspace) {
    if (length) {
      removed = text[length - 1];
      text[length - 1] = 0;
    }
  } else if (key && length < size_t(kLmSearchSize - 1)) {
    text[length] = char(Upper(uint8_t(key)));
  }
  // Puts the text back as it was before the key.
  const auto undo = [&] {
    if (removed)
      text[length - 1] = removed;
    else if (key && key != kBackspace)
      text[length] = 0;
  };
  // The application does the searching itself here, and its refusal restores the text from before
  // the key.
  if (!lm->internal_search) {
    if (!lm_search_notify(lm, 0))
      undo();
    return 1;
  }
  if (!*text || lm->search_first) {
    Scroll(lm, LM_SCROLL_FIRST);
    if (lm->rows->RowAt(0) && !(lm->rows->RowAt(0)->attrib & kLmSelected))
      lm_select_row(lm, 0, -1, 0, 0);
    (void)lm_search_notify(lm, 1); // the text is only reported
    return 1;
  }
  const int32_t column = SearchColumn(lm);
  if (column < 0) {
    undo(); // no column of the list has the search column's id: the key is ignored
    return 0;
  }
  const size_t now = std::strlen(text);
  // Longer text can only match at or after the row the shorter text hit: if "M" selected row 40,
  // "MI" starts at row 40. A first character or a shortened text may match earlier, so those start
  // from the first row.
  int32_t start = now < length || now == 1 ? -1 : lm_first_selected_row(lm);
  if (start < 0) {
    bool inserted = false;
    start = lm->rows->FetchFirst(&inserted);
    if (start >= 0 && inserted)
      Inserted(lm, start);
  }
  const int32_t hit = start >= 0 ? Find(lm, column, start) : -1;
  if (hit < 0) {
    XinBeep();
    // Drops the last character, so that typing can go on from the text before the key that found
    // nothing.
    if (now)
      text[now - 1] = 0;
    // Lets go of the rows fetched during the failed search; the selection is not touched.
    lm->recwin->Refresh();
    return 1;
  }
  ShowHit(lm, hit);
  return 1;
}
