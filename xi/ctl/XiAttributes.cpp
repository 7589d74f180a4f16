/*
 * Reads and writes an object's attribute word wherever its type keeps it: in the object's own
 * data, behind the field hooks or in the list manager. xi_set_attrib works out which bits change,
 * moves the focus off an object being hidden, updates the tooltip, and only then stores the word
 * and refreshes the screen by type. The invalidations made here depend on the visible bit having
 * changed. Columns, rows and cells find their list manager through their parent.
 */
#include "xi/ctl/XiAttributes.h"

#include "host/native/XinGeometry.h"
#include "host/services/XinToolTips.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>

namespace {

// Gives null for a null object, for another type and for a list without a manager, so a parent can
// be passed in untested.
LM_RECORD* ListManager(XI_OBJ* list) {
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
}

//! A hidden focus object (or the list of a focus cell) gives the focus to the next object outside it.
void FocusAway(XI_OBJ* object, int32_t attrib) {
  XI_ITF_DATA* data = object->itf ? xi_itf_data(object->itf) : nullptr;
  // Only a word without the visible bit moves the focus; clearing the enabled bit alone leaves it
  // where it is.
  if (!data || (attrib & XI_ATR_VISIBLE) || data->focus_busy)
    return;
  XI_OBJ* focus = data->focus;
  const bool holds = focus == object || (focus && focus->type == XIT_CELL && focus->parent == object);
  if (!holds || focus == object->itf)
    return;
  XI_OBJ* next = xi_tab_next(focus, XI_TAB_NEXT_OUTSIDE, 36);
  // When a list is hidden while one of its cells has the focus, the list itself is no valid target
  // either. With no other candidate the interface takes the focus.
  if (!next || next == focus || (focus->type == XIT_CELL && next == focus->parent))
    next = object->itf;
  (void)xi_focus_set(next, 0);
}

void Tooltip(XI_OBJ* object, int32_t changed, int32_t attrib) {
  if (object->type == XIT_ITF || object->type == XIT_COLUMN || !(changed & XI_ATR_VISIBLE) || !object->tooltip ||
      !*object->tooltip)
    return;
  XinWindow* window = xi_get_window(object);
  XinRect rect{};
  xi_get_rect(object, &rect);
  // A native button is a window of its own, so the rectangle is restated from that window's
  // origin: top 10, left 20, bottom 30, right 100 becomes 0, 0, 20, 80.
  if (object->type == XIT_BTN && object->v.btn->native) {
    window = object->v.btn->native;
    rect = XinRect{0, 0, rect.bottom - rect.top, rect.right - rect.left};
  }
  if (!window)
    return;
  if (attrib & XI_ATR_VISIBLE)
    (void)XinWindowTooltipAdd(window, object->cid, &rect, object->tooltip); // the id is the cid itself
  else
    XinWindowTooltipRemove(window, object->cid);
}

void SetButton(XI_OBJ* button, int32_t changed, int32_t attrib) {
  XI_BTN_DATA* btn = button->v.btn;
  if (changed) {
    XinRect rect = btn->rect;
    // Type 3 is drawn one row taller than its rectangle, see xi_draw_button, so that row must be
    // invalidated too.
    if (btn->type == 3)
      rect.bottom += 1;
    if (!btn->native) {
      if (changed & XI_ATR_VISIBLE)
        xi_invalidate(xi_get_window(button), &rect);
    } else {
      if (changed & XI_ATR_VISIBLE) {
        XinWindowShow(btn->native, (attrib & XI_ATR_VISIBLE) ? 1 : 0);
        xi_invalidate(xi_get_window(button), &rect);
      }
      if (changed & XI_ATR_ENABLED)
        XinWindowEnable(btn->native, (attrib & XI_ATR_ENABLED) ? 1 : 0);
    }
  }
  btn->attrib = attrib;
  // The label receives the whole word, so it is shown, hidden and enabled together with its
  // button.
  if (btn->label)
    xi_set_attrib(btn->label, attrib);
}

void InvalidateOwn(XI_OBJ* object, int32_t changed) {
  if (changed & XI_ATR_VISIBLE)
    xi_obj_invalidate(object);
}

void InvalidateLine(XI_OBJ* line, int32_t changed) {
  if (!(changed & XI_ATR_VISIBLE))
    return;
  // The end points may come in either order. Points at v 10, h 50 and v 10, h 20 give top 9, left
  // 19, bottom 13, right 53, so even a level line has an area to repaint.
  const XinPoint* p = line->v.line->points;
  const XinRect rect{std::min(p[0].v, p[1].v) - 1, std::min(p[0].h, p[1].h) - 1, std::max(p[0].v, p[1].v) + 3,
                     std::max(p[0].h, p[1].h) + 3};
  xi_invalidate(xi_get_window(line), &rect);
}

void SetList(XI_OBJ* list, int32_t changed, int32_t attrib) {
  XI_LIST_DATA* data = list->v.list;
  XI_ITF_DATA* itf = xi_itf_data(list->itf);
  data->attrib = attrib;
  if (LM_RECORD* lm = ListManager(list))
    lm_set_attrib(lm, LM_LIST, 0, 0, attrib, 0);
  // A list hidden while its interface was built fetches its first rows when it first shows.
  if ((attrib & XI_ATR_VISIBLE) && !data->scrolled_to_start && itf && itf->state == 1)
    xi_list_scroll_to_start(list);
  // Either bar may be absent. Enabling follows the word even for a bar that stays hidden.
  for (XinWindow* bar : {data->vscroll, data->hscroll}) {
    if (!bar)
      continue;
    // The horizontal bar shows only while the columns do not fit.
    const bool needed = bar != data->hscroll || !ListManager(list) || lm_hscroll_needed(ListManager(list));
    XinWindowShow(bar, (attrib & XI_ATR_VISIBLE) && needed ? 1 : 0);
    XinWindowEnable(bar, (attrib & XI_ATR_ENABLED) ? 1 : 0);
  }
  if (changed & XI_ATR_VISIBLE)
    xi_obj_invalidate(list);
}

//! Columns, rows and cells keep their words in the list manager, which repaints what changed.
void SetListPart(XI_OBJ* object, int32_t attrib) {
  XI_OBJ* list = object->parent;
  LM_RECORD* lm = ListManager(list);
  // A column keeps a copy of its word and can be read without a list manager. Rows and cells have
  // no copy, so without a manager their new word is dropped.
  if (object->type == XIT_COLUMN) {
    object->v.column->attrib = attrib;
    const int32_t index = xi_child_index(object);
    if (lm && index >= 0 && index < lm->nbr_columns)
      lm_set_attrib(lm, LM_COLUMN, index, 0, attrib, 0);
  } else if (lm && object->type == XIT_ROW) {
    if (lm->rows->RowAt(object->v.row.row))
      lm_set_attrib(lm, LM_ROW, object->v.row.row, 0, attrib, 0);
  } else if (lm && object->type == XIT_CELL && !object->v.cell.row_outside) {
    lm_set_attrib(lm, LM_CELL, object->v.cell.row, object->v.cell.column, attrib, 0);
  }
}

} // namespace

int32_t xi_get_attrib(XI_OBJ* object) {
  if (!object) {
    xi_raise(20018, 1);
    return 0;
  }
  switch (object->type) {
  case XIT_BTN:
  case XIT_FORM:
  case XIT_FIELD:
  case XIT_LINE:
  case XIT_RECT:
  case XIT_TEXT:
  case XIT_SELF_DRAWN:
  case XIT_CONTAINER:
  case XIT_ITF: return xi_obj_attrib(object);
  case XIT_GROUP: return 0;
  case XIT_COLUMN: return object->v.column->attrib;
  case XIT_LIST: {
    LM_RECORD* lm = ListManager(object);
    // The manager's word takes precedence; the copy that SetList keeps in the list data answers
    // only while there is no manager.
    return lm ? lm_get_attrib(lm, LM_LIST, 0, 0) : object->v.list->attrib;
  }
  case XIT_CELL: {
    LM_RECORD* lm = ListManager(object->parent);
    // A cell marked row_outside is not looked up in the manager and reads as 0; SetListPart skips
    // it in the same way.
    return lm && !object->v.cell.row_outside ? lm_get_attrib(lm, LM_CELL, object->v.cell.row, object->v.cell.column)
                                             : 0;
  }
  case XIT_ROW: {
    LM_RECORD* lm = ListManager(object->parent);
    return lm ? lm_get_attrib(lm, LM_ROW, object->v.row.row, 0) : 0;
  }
  default: xi_raise(20018, 1); return 0;
  }
}

void xi_set_attrib(XI_OBJ* object, int32_t attrib) {
  // The range test relies on the numeric order of the type constants, so a new type must lie
  // between XIT_BTN and XIT_SELF_DRAWN to be accepted.
  if (!object || object->type == XIT_CONTAINER || object->type < XIT_BTN || object->type > XIT_SELF_DRAWN) {
    xi_raise(20027, 1);
    return;
  }
  const int32_t old = xi_get_attrib(object);
  // Exclusive or leaves just the bits that differ: going from 0x41 to 0x01 gives 0x40, a change of
  // visibility only.
  const int32_t changed = old ^ attrib;
  // The focus moves and the tooltip changes before the new word is stored, so the object still
  // carries its old word during both steps.
  FocusAway(object, attrib);
  if (object->type != XIT_ITF)
    Tooltip(object, changed, attrib);
  switch (object->type) {
  case XIT_BTN:
  case XIT_SELF_DRAWN:
    if (object->type == XIT_BTN) {
      SetButton(object, changed, attrib);
    } else {
      object->v.self_drawn->attrib = attrib;
      InvalidateOwn(object, changed);
    }
    break;
  case XIT_FIELD:
    xi_field_hooks().set_attrib(object, attrib);
    InvalidateOwn(object, changed);
    break;
  case XIT_LINE:
    object->v.line->attrib = attrib;
    InvalidateLine(object, changed);
    break;
  case XIT_RECT:
    object->v.rect->attrib = attrib;
    InvalidateOwn(object, changed);
    break;
  case XIT_TEXT:
    object->v.text->attrib = attrib;
    InvalidateOwn(object, changed);
    break;
  case XIT_COLUMN:
  case XIT_ROW:
  case XIT_CELL: SetListPart(object, attrib); break;
  case XIT_LIST: SetList(object, changed, attrib); break;
  default: break; // forms, groups and interfaces keep their words
  }
}
