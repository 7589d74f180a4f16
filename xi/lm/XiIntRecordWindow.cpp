/*
 * Keeps the range of held rows that covers a list's rows area and moves it for scrolling, paging,
 * inserting and deleting. Fill is the core: it sums row heights, fetches neighbours through the
 * row array until the area is covered, then locks the range and sets each row's top. Callers
 * unlock the old range while its indexes still hold, choose the new start, call Fill, and let Tidy
 * drop what stayed unlocked. Rows are addressed by index, so an insert or removal in the array
 * must be matched by a shift of first, last and last_full.
 */
#include "xi/lm/XiIntRecordWindow.h"

#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>

XiIntRecordWindow::XiIntRecordWindow(XiIntRowArray* rows, LM_RECORD* lm) : rows_(rows), lm_(lm) {}

void XiIntRecordWindow::Inserted(int32_t index) {
  for (int32_t* shown : {&first, &last, &last_full})
    if (*shown >= index)
      ++*shown;
}

void XiIntRecordWindow::Fill(int32_t from, int32_t to, int32_t mode) {
  const int32_t area = lm_->rows_area_height;
  if (area <= 0) {
    // No row fits: filling would never reach the bottom.
    first = last = last_full = -1;
    MarkFocusRow();
    return;
  }
  // The range shown before, kept in step with inserts by moved. Its rows are known neighbours, so
  // the later loops take them with their stored height and no callback.
  int32_t p1 = first, p2 = last;
  auto moved = [&](int32_t index) {
    if (p1 >= index)
      ++p1;
    if (p2 >= index)
      ++p2;
  };
  auto height = [&](int32_t index) {
    XiIntRowImp* row = rows_->RowAt(index);
    row->CalcHeight(lm_);
    return row->height;
  };
  int32_t sum = 0;
  first = from;
  last = to;
  // With an area of 100 and rows of 30, a range from 5 to 9 sums 30, 60, 90, 120 and ends with
  // last at 8. A from past to sums nothing.
  for (int32_t i = from; i <= last; ++i) {
    sum += rows_->RowAt(i)->height;
    if (sum >= area) {
      last = i;
      break;
    }
  }
  bool ranOut = false;
  if (mode == 1 || mode == 2) {
    while (sum < area) {
      bool inserted = false;
      // A row held at last + 1 need not be the next record, since selected rows stay held off
      // screen; so the application is asked, and a different answer is inserted between the two.
      const int32_t at = rows_->FetchNext(last, &inserted);
      if (at < 0) {
        ranOut = true;
        break;
      }
      if (inserted)
        moved(at);
      ++last;
      const int32_t h = height(last);
      // A scroll by every shown row starts with first one past last; no height counts until last
      // has caught up.
      if (last >= first)
        sum += h;
    }
  }
  if (mode != 2) {
    while (sum < area) {
      int32_t h = 0;
      if (p1 < first && first <= p2) {
        --first; // shown the last time: taken without asking
        h = rows_->RowAt(first)->height;
      } else {
        bool inserted = false;
        const int32_t at = rows_->FetchPrev(first, &inserted);
        if (at < 0)
          break;
        if (inserted) {
          // The new row took the index of first and pushed the old first down, so first already
          // names it and only last moves.
          if (last >= at)
            ++last;
          moved(at);
        } else {
          --first;
        }
        h = height(first);
      }
      // With 90 of 100 pixels covered, a row of 30 would reach 120, over 101, and stays out; the
      // next loop then covers the remaining 10 pixels at the bottom.
      if ((mode == 0 || ranOut) && sum + h > area + 1) {
        ++first; // the row would overfill the area by more than a pixel: given back
        break;
      }
      sum += h;
    }
    while (sum < area) {
      int32_t h = 0;
      if (last >= p2) {
        bool inserted = false;
        const int32_t at = rows_->FetchNext(last, &inserted);
        if (at < 0)
          break;
        if (inserted)
          moved(at);
        ++last;
        h = height(last);
      } else {
        ++last;
        h = rows_->RowAt(last)->height;
      }
      sum += h;
    }
  }
  if (last < first) {
    first = last = last_full = -1;
    MarkFocusRow();
    return;
  }
  // One pixel of overhang still counts as whole: in an area of 100, a sum of 101 gives last, 102
  // gives last - 1.
  last_full = sum <= area + 1 ? last : last - 1;
  LockShown();
  int32_t top = 0;
  for (int32_t i = first; i <= last; ++i) {
    XiIntRowImp* row = rows_->RowAt(i);
    row->top = top;
    top += row->height;
  }
  MarkFocusRow();
  (void)Tooltips(); // a tooltip that finds no id is simply not shown
  FollowPartner();
}

void XiIntRecordWindow::MarkFocusRow() {
  int32_t row = 0, column = 0;
  int16_t outside = 0;
  if (!lm_focus_cell_get(lm_, &row, &column, &outside))
    return;
  const bool shown = first >= 0 && row >= first && row <= last;
  lm_focus_cell_obj(lm_)->v.cell.row_outside = shown ? 0 : 1;
}

bool XiIntRecordWindow::Tooltips() {
  if (rows_->TooltipsPlace(first, last))
    return true;
  // The first attempt stops at the row that failed, so rows after it may still hold ids; removing
  // them all frees those for the second try.
  rows_->TooltipsRemove();
  return rows_->TooltipsPlace(first, last);
}

void XiIntRecordWindow::FollowPartner() {
  XI_OBJ* list = lm_->list_obj;
  if (first < 0 || !lm_->partner_list || !list || list->type != XIT_LIST || !list->v.list)
    return;
  // The marks keep two partners from scrolling each other back.
  list->v.list->partner_scrolling = 1;
  XI_OBJ* partner = xi_get_obj(lm_->itf_obj, lm_->partner_list);
  LM_RECORD* other = partner && partner->type == XIT_LIST && partner->v.list ? partner->v.list->lm : nullptr;
  // A partner that is itself scrolling, or shows no row, is left alone. Answers of 40 here and 35
  // there scroll it by 5.
  if (other && !partner->v.list->partner_scrolling && other->recwin->first >= 0) {
    int32_t mine = 0, theirs = 0;
    (void)lm_send_callback(lm_, LM_CB_GET_PERCENT, first, 0, nullptr, nullptr, 0, 1, &mine, 0);
    (void)lm_send_callback(other, LM_CB_GET_PERCENT, other->recwin->first, 0, nullptr, nullptr, 0, 1, &theirs, 0);
    if (mine != theirs)
      (void)xi_scroll_internal(partner, mine - theirs, 0); // the partner answers with its own fill
  }
  list->v.list->partner_scrolling = 0;
}

void XiIntRecordWindow::LockShown() {
  if (first < 0)
    return;
  // This lock comes on top of the one a selected row holds, so each call must be matched by one
  // UnlockShown over the same rows before the indexes change.
  for (int32_t i = first; i <= last; ++i)
    rows_->RowAt(i)->Lock();
}

void XiIntRecordWindow::UnlockShown() {
  if (first < 0)
    return;
  for (int32_t i = first; i <= last; ++i)
    rows_->RowAt(i)->Unlock();
}

void XiIntRecordWindow::Tidy() {
  rows_->DropUnlocked(&first, &last, &last_full);
}

void XiIntRecordWindow::Refresh() {
  UnlockShown();
  if (first >= 0)
    Fill(first, last, 1);
  Tidy();
}

void XiIntRecordWindow::Clear() {
  UnlockShown();
  first = last = last_full = -1;
  Tidy();
}

bool XiIntRecordWindow::First() {
  UnlockShown();
  bool inserted = false;
  if (rows_->FetchFirst(&inserted) >= 0) {
    if (inserted)
      Inserted(0);
    rows_->RowAt(0)->CalcHeight(lm_);
    Fill(0, 0, 2);
  } else {
    first = last = last_full = -1;
  }
  Tidy();
  return true;
}

bool XiIntRecordWindow::Last() {
  UnlockShown();
  bool inserted = false;
  const int32_t at = rows_->FetchLast(&inserted);
  if (at >= 0) {
    rows_->RowAt(at)->CalcHeight(lm_);
    // After the last record the forward fetch is refused, which turns the fill backwards, so the
    // last row ends up at the bottom.
    Fill(at, at, 1);
  } else {
    first = last = last_full = -1;
  }
  Tidy();
  return true;
}

bool XiIntRecordWindow::PageUp() {
  const int32_t n = int32_t(xi_get_pref(XI_PREF_FETCH_EXTRA));
  if (n < 1 || first < 0)
    return false;
  const XiIntRowImp* before = rows_->RowAt(first);
  UnlockShown();
  // The first n shown rows are kept as overlap and mode 0 adds rows above them.
  Fill(first, first + n - 1, 0);
  Tidy();
  // When no row fitted above, the page has not moved, so a single row is scrolled instead.
  if (first >= 0 && rows_->RowAt(first) == before)
    Scroll(-1);
  return true;
}

bool XiIntRecordWindow::PageDown() {
  const int32_t n = int32_t(xi_get_pref(XI_PREF_FETCH_EXTRA));
  if (n < 1 || first < 0)
    return false;
  // The last n whole rows become the top of the new page: with last_full 7 and n 2, it starts at
  // row 6.
  int32_t next = last_full - n + 1;
  if (next == first)
    ++next; // a page always moves
  UnlockShown();
  Fill(next, last, 1);
  Tidy();
  return true;
}

bool XiIntRecordWindow::Percent(int32_t percent) {
  UnlockShown();
  bool inserted = false;
  const int32_t at = rows_->FetchPercent(percent, &inserted);
  if (at < 0) {
    // A refused fetch leaves the rows and indexes as they were, so the old range only needs its
    // locks back.
    LockShown();
    return false;
  }
  if (inserted)
    Inserted(at);
  rows_->RowAt(at)->CalcHeight(lm_);
  Fill(at, at, 1);
  Tidy();
  return true;
}

int32_t XiIntRecordWindow::Scroll(int32_t n) {
  if (first < 0)
    return 0;
  UnlockShown();
  // The record id is noted because inserts during the fetches can change the row's index.
  const int32_t noted = rows_->RowAt(first)->record;
  if (n <= 0) {
    for (int32_t i = 0; i < -n; ++i) {
      bool inserted = false;
      const int32_t at = rows_->FetchPrev(first, &inserted);
      if (at < 0)
        break;
      if (inserted)
        ++last;
      else
        --first;
      rows_->RowAt(first)->CalcHeight(lm_);
    }
    Fill(first, last, 1);
  } else {
    // At most the whole shown range is skipped; Fill then starts with the row after last.
    n = std::min(n, last - first + 1);
    Fill(first + n, last, 1);
  }
  // Measured before Tidy, while the rows scrolled past are still held with their heights. Moving
  // two rows of 20 down gives 40, moving them up gives -40.
  const int32_t held = rows_->IndexOf(noted);
  int32_t pixels = 0;
  if (held >= 0 && first > held)
    for (int32_t i = held; i < first; ++i)
      pixels += rows_->RowAt(i)->height;
  else if (held >= 0 && first >= 0 && first < held)
    for (int32_t i = first; i < held; ++i)
      pixels -= rows_->RowAt(i)->height;
  Tidy();
  return pixels;
}

int32_t XiIntRecordWindow::ShowRecord(int32_t record, int32_t color, int32_t attrib) {
  UnlockShown();
  XiIntRow row = rows_->MakeRow(record, attrib, color);
  int32_t index = 0;
  int32_t result = record;
  // When an equal record is held, the given one is released and the caller gets the held id to use
  // instead.
  if (rows_->Search(record, &index)) {
    lm_send_record_free(lm_, record);
    result = rows_->RowAt(index)->record;
  } else {
    rows_->Insert(index, row);
    Inserted(index);
    rows_->RowAt(index)->CalcHeight(lm_);
  }
  Fill(index, index, 1);
  Tidy();
  return result;
}

int32_t XiIntRecordWindow::ShowLastFull() {
  if (last_full == last || first < 0)
    return 0;
  UnlockShown();
  const int32_t area = lm_->rows_area_height;
  XiIntRowImp* lastRow = rows_->RowAt(last);
  int32_t overflow = lastRow->top + lastRow->height - area;
  int32_t pixels = 0;
  int32_t from = first;
  // With the last row reaching 120 in an area of 100, dropping one top row of 30 is enough and 30
  // is returned. The last row itself is never dropped, even when it is taller than the area.
  while (overflow >= 1 && from != last) {
    const int32_t h = rows_->RowAt(from)->height;
    overflow -= h;
    pixels += h;
    ++from;
  }
  Fill(from, last, 2);
  Tidy();
  return pixels;
}

int32_t XiIntRecordWindow::InsertRecord(int32_t record, int32_t attrib) {
  int32_t index = 0;
  if (rows_->Search(record, &index))
    return -1;
  // A record sorting before the first row or after the last is shown only if the rows leave room
  // at the bottom; otherwise it is released and just its index is returned.
  bool shown = first < 0 || (index > first && index <= last);
  if (!shown && first >= 0) {
    const XiIntRowImp* lastRow = rows_->RowAt(last);
    shown = lastRow->top + lastRow->height < lm_->rows_area_height;
  }
  if (!shown) {
    lm_send_record_free(lm_, record);
    return index;
  }
  UnlockShown();
  rows_->Insert(index, rows_->MakeRow(record, attrib, 0));
  rows_->RowAt(index)->CalcHeight(lm_);
  if (first < 0) {
    first = last = index;
  } else {
    if (first >= index)
      ++first;
    if (last > index)
      ++last;
  }
  Fill(first, last, 1);
  Tidy();
  return index;
}

bool XiIntRecordWindow::DeleteRow(int32_t index) {
  const bool shown = first >= 0 && index >= first && index <= last;
  if (shown)
    UnlockShown();
  rows_->Remove(index);
  if (first > index)
    --first;
  if (last >= index)
    --last;
  if (last_full > index)
    --last_full;
  if (!shown)
    return false;
  if (rows_->Count() == 0) {
    first = last = last_full = -1;
    MarkFocusRow();
    return true;
  }
  // With no row left at first, the range would start outside the array.
  if (first >= rows_->Count()) {
    // The deleted row was the only one shown and the last held: the held row before it starts the fill.
    first = rows_->Count() - 1;
    rows_->RowAt(first)->CalcHeight(lm_);
  }
  Fill(first, std::max(first, last), 1);
  Tidy();
  return true;
}

int32_t XiIntRecordWindow::Reposition(int32_t index) {
  UnlockShown();
  const int32_t at = rows_->Reposition(index);
  if (at != index) {
    // The move counts as a removal at index and then an insert at at. With rows 2 to 5 shown,
    // moving row 3 to 8 leaves 2 to 4, and Fill fetches what is missing.
    if (first > index)
      --first;
    if (last >= index)
      --last;
    if (first >= at)
      ++first;
    if (last > at)
      ++last;
  }
  const int32_t record = rows_->RowAt(at)->record;
  if (first >= 0)
    Fill(first, std::max(first, last), 1);
  else
    LockShown();
  Tidy();
  // -1 when the row is no longer shown and nothing else holds it.
  return rows_->IndexOf(record);
}

bool XiIntRecordWindow::RecalcHeights() {
  bool changed = false;
  for (int32_t i = 0; i < rows_->Count(); ++i) {
    XiIntRowImp* row = rows_->RowAt(i);
    const int32_t before = row->height;
    // Rows off screen are measured too, because Fill and Scroll use stored heights without
    // measuring again.
    row->CalcHeight(lm_);
    changed = changed || (first >= 0 && i >= first && i <= last && row->height != before);
  }
  if (changed)
    Refresh();
  return changed;
}
