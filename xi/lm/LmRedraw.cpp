/*
 * Collects the cell ranges that changed in a list's record and draws them together at a flush.
 * Ranges are added one at a time, shifted when rows come or go, and dropped at the end of a flush
 * whether or not they were drawn. Flushing a named list goes straight to its record, while
 * flushing all goes interface by interface, with the caret suspended around the drawing.
 */
#include "xi/lm/LmRedraw.h"

#include "xi/XiDraw.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiTree.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The end marker needs no special case: as the largest 32-bit value it compares past each real
// row, so rows 5 to the end contain rows 7 to 9.
bool Inside(const LM_REDRAW_RANGE& inner, const LM_REDRAW_RANGE& outer) {
  return inner.first_row >= outer.first_row && inner.first_column >= outer.first_column &&
         inner.last_row <= outer.last_row && inner.last_column <= outer.last_column;
}

void FlushLists(XI_OBJ* object, int16_t no_restart) {
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_LIST && child->v.list && child->v.list->lm)
      lm_redraw_flush(child->v.list->lm, no_restart);
  }
}

//! Draws each pending range clipped to the shown rows and columns.
void DrawPending(LM_RECORD* lm) {
  const XiIntRecordWindow* window = lm->recwin;
  for (int32_t i = 0; i < lm->pending_count; ++i) {
    const LM_REDRAW_RANGE& range = lm->pending_redraws[i];
    // With rows 3 to 12 shown, a range from row 5 to the end draws 5 to 12. When no row is shown,
    // last is -1 and the range is skipped.
    const int32_t first = std::max(range.first_row, window->first);
    const int32_t last = std::min(range.last_row, window->last);
    const int32_t lastColumn = std::min<int32_t>(range.last_column, lm->nbr_columns - 1);
    if (last >= first)
      lm_draw_cells(lm, first, last, range.first_column, lastColumn);
  }
}

} // namespace

void lm_redraw_defer(LM_RECORD* lm, const LM_REDRAW_RANGE& range) {
  for (int32_t i = 0; i < lm->pending_count; ++i) {
    LM_REDRAW_RANGE& pending = lm->pending_redraws[i];
    if (Inside(range, pending))
      return;
    // The wider range takes the slot of the first one it contains. Ranges that only overlap stay
    // apart: rows 2 to 5 and 4 to 8 are both kept.
    if (Inside(pending, range)) {
      pending = range;
      return;
    }
  }
  void* grown =
      xi_tree_alloc_or_resize(lm->pending_redraws, size_t(lm->pending_count + 1) * sizeof(LM_REDRAW_RANGE), lm);
  if (!grown)
    return;
  lm->pending_redraws = static_cast<LM_REDRAW_RANGE*>(grown);
  lm->pending_redraws[lm->pending_count++] = range;
}

void lm_redraw_flush(LM_RECORD* lm, int16_t no_restart) {
  if (lm->pending_count == 0)
    return;
  XI_ITF_DATA* itf = xi_itf_data(lm->itf_obj);
  const bool visible = lm->window && (lm->attrib & XI_ATR_VISIBLE);
  // The first paint of the interface draws everything anyway.
  const bool drawn = visible && (!itf || !itf->unpainted);
  if (drawn) {
    // The focus cell is drawn from its own text, with the editor's text saved into it first.
    lm_stop_edit(lm);
    DrawPending(lm);
  }
  if (visible) {
    if (!no_restart)
      lm_start_edit(lm, 0);
    // The cells drawn may lie under the editor: it is placed in its cell again and paints over it.
    if (lm_edit_state(lm) == LM_EDIT_LIVE) {
      if (drawn)
        lm_focus_paint(lm);
      else
        lm_focus_editor_place(lm);
    }
  }
  lm_redraw_discard(lm);
}

void xi_redraw_flush(LM_RECORD* lm, int16_t no_restart) {
  if (lm) {
    lm_redraw_flush(lm, no_restart);
    return;
  }
  // The lambda captures nothing, so the flag travels by address through the context pointer, valid
  // only while this call runs.
  xi_itf_each([](XI_OBJ* itf, void* context) { xi_itf_redraw_flush(itf, *static_cast<int16_t*>(context)); },
              &no_restart);
}

void xi_itf_redraw_flush(XI_OBJ* itf, int16_t no_restart) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  // Most events leave nothing to redraw: the caret is not touched then.
  bool pending = false;
  for (int16_t i = 0; i < itf->nbr_children && !pending; ++i) {
    XI_OBJ* child = itf->children[i];
    pending = child->type == XIT_LIST && child->v.list && child->v.list->lm && child->v.list->lm->pending_count > 0;
  }
  if (!pending)
    return;
  xi_caret_suspend(data->window);
  FlushLists(itf, no_restart);
  xi_caret_restore(data->window);
}

void lm_redraw_discard(LM_RECORD* lm) {
  if (lm->pending_redraws)
    XiTreeFree(lm->pending_redraws);
  lm->pending_redraws = nullptr;
  lm->pending_count = 0;
}

// Removing row 5 turns 3 to 8 into 3 to 7, and 6 to 9 into 5 to 8. Inserting at 5 turns 5 to 5
// into 5 to 6, covering the new row and the one pushed down.
void lm_redraw_shift(LM_RECORD* lm, int32_t row, int32_t delta) {
  for (int32_t i = 0; i < lm->pending_count;) {
    LM_REDRAW_RANGE& range = lm->pending_redraws[i];
    // This must come before the shifts below, which would turn 5 to 5 into the inverted 5 to 4.
    if (delta < 0 && range.first_row == row && range.last_row == row) {
      std::copy(lm->pending_redraws + i + 1, lm->pending_redraws + lm->pending_count, lm->pending_redraws + i);
      --lm->pending_count;
      // The next range has slid into slot i, so i stays.
      continue;
    }
    // The end of the rows stays the end.
    if (range.first_row > row && range.first_row != INT32_MAX)
      range.first_row += delta;
    if (range.last_row >= row && range.last_row != INT32_MAX)
      range.last_row += delta;
    ++i;
  }
}
