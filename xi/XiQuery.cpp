/*
 * Answers questions about an object tree by switching on the object's type and reading the
 * matching member of its data union, and walks children recursively where the answer spans a
 * subtree. Rectangles are worked out on demand: a form or interface is the union of its children,
 * while rows and cells are placed from the list manager's record. xi_set_rect builds on this by
 * reading the rectangle before and after a move, so that only a real change is repainted. The
 * release walk frees what the objects own outside the tree's memory.
 */
#include "xi/XiQuery.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiContainerLayout.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinToolTips.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiField.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>

namespace {

bool ButtonWidens(const XI_FIELD_DATA* field) {
  return field->has_button && field->button_left;
}

XinRect Union(const XinRect& a, const XinRect& b) {
  return XinRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

// Calls back into xi_get_rect for each child, so nested forms are measured recursively. Children
// without a rectangle, such as groups, are skipped; with none left the result is all zero.
XinRect ChildrenRect(XI_OBJ* object) {
  XinRect total{};
  bool any = false;
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XinRect child{};
    if (!xi_get_rect(object->children[i], &child))
      continue;
    // The first child replaces the zero rectangle instead of being joined with it. With children
    // at left 10 and 30 the result starts at 10; a union with the initial zeros would start at 0.
    total = any ? Union(total, child) : child;
    any = true;
  }
  return total;
}

// Takes the pointer by reference so that it can be nulled: a later xi_get_obj_font then finds no
// font and hands out a default one instead of reading freed memory.
void Release(XiFont*& font) {
  delete font;
  font = nullptr;
}

void Drop(XI_BITMAP*& bitmap) {
  xi_bitmap_destroy(bitmap);
  bitmap = nullptr;
}

XinRect ListRect(XI_OBJ* list) {
  const XI_LIST_DATA* data = list->v.list;
  XinRect rect{};
  xi_list_rect(list, &rect);
  if (data->vscroll) {
    XinRect bar{};
    xi_list_vscroll_rect(list, &bar);
    // The list grows to one past the bar's edge and never shrinks: with the list ending at 200 and
    // the bar at 215 the result is 216.
    rect.right = std::max(rect.right, bar.right + 1);
  }
  if (data->scrolls_horizontally && data->hscroll) {
    XinRect bar{};
    xi_list_hscroll_rect(list, &bar);
    rect.bottom = std::max(rect.bottom, bar.bottom + 1);
  }
  return rect;
}

//! A held row's extent, over the list (a row) or over its column (a cell); zero when not held.
XinRect RowOrCellRect(XI_OBJ* object) {
  XI_OBJ* list = object->parent;
  const LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  const bool cell = object->type == XIT_CELL;
  if (!lm || (cell ? object->v.cell.row_outside : object->v.row.row_outside))
    return XinRect{};
  const XiIntRowImp* row = lm->rows->RowAt(cell ? object->v.cell.row : object->v.row.row);
  // A negative top counts as not placed, and the row gets the same zero rectangle as one that is
  // not held.
  if (!row || row->top < 0)
    return XinRect{};
  // Row tops count from the start of the rows area. With that area at 40, a row at top 32 and 16
  // high covers 72 to 88.
  const int32_t top = lm->rows_area_top + row->top;
  if (!cell)
    return XinRect{top, lm->left, top + row->height, lm->right};
  const int32_t column = object->v.cell.column;
  if (column < 0 || column >= lm->nbr_columns)
    return XinRect{};
  const LM_COLUMN_RECORD* record = lm->columns[column];
  // A column's x counts from the list's left edge, so both sides need lm->left added.
  return XinRect{top, lm->left + record->x, top + row->height, lm->left + record->x + record->width};
}

} // namespace

XI_OBJ* xi_get_obj(XI_OBJ* object, int32_t cid) {
  if (!object)
    return nullptr;
  // Tested before the type, so a group, cell or row can itself be found by cid although the search
  // never goes below one.
  if (object->cid == cid)
    return object;
  if (object->type == XIT_GROUP || object->type == XIT_CELL || object->type == XIT_ROW) {
    // With the strict preference set, the error is raised whenever the walk reaches such an object
    // before finding a match, even if a later sibling has the cid. The null ends only this branch;
    // the caller's loop goes on.
    if (xi_get_pref(XI_PREF_STRICT_CID))
      xi_raise(30207, 1);
    return nullptr;
  }
  for (int16_t i = 0; i < object->nbr_children; ++i)
    if (XI_OBJ* found = xi_get_obj(object->children[i], cid))
      return found;
  return nullptr;
}

XI_OBJ* xi_get_focus(XI_OBJ* itf) {
  if (!itf)
    itf = xi_itf_from_window(XinActiveWindowGet());
  XI_ITF_DATA* data = xi_itf_data(itf);
  return data ? data->focus : nullptr;
}

XI_OBJ* xi_focus_busy_obj_get(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  return data ? data->focus_busy_obj : nullptr;
}

XinWindow* xi_get_window(XI_OBJ* object) {
  XI_ITF_DATA* data = object ? xi_itf_data(object->itf) : nullptr;
  return data ? data->window : nullptr;
}

XinRect* xi_get_rect(XI_OBJ* object, XinRect* rect) {
  return xi_get_rect_scaled(object, rect, nullptr, nullptr);
}

// The two extra rectangles matter only for a list and may be null. The result is the rect argument
// itself, or null for a group and, after error 20021, for an unknown type.
XinRect* xi_get_rect_scaled(XI_OBJ* object, XinRect* rect, const XinRect* old_rect, const XinRect* new_rect) {
  switch (object->type) {
  case XIT_BTN: *rect = object->v.btn->rect; break;
  case XIT_CONTAINER: *rect = object->v.container->rect; break;
  case XIT_FORM:
  case XIT_ITF: *rect = ChildrenRect(object); break;
  case XIT_FIELD: {
    const XI_FIELD_DATA* field = object->v.field;
    *rect = field->field_rect;
    // The button's area joins the field's on one side. For a field from 100 to 200 with an inside
    // button starting at 80, the result runs from 80 to 200.
    if (ButtonWidens(field)) {
      if (field->button_inside)
        rect->left = field->button_rect.left;
      else
        rect->right = field->button_rect.right;
    }
    break;
  }
  case XIT_GROUP: return nullptr;
  case XIT_LINE: {
    const XinPoint* p = object->v.line->points;
    *rect = XinRect{std::min(p[0].v, p[1].v), std::min(p[0].h, p[1].h), std::max(p[0].v, p[1].v),
                    std::max(p[0].h, p[1].h)};
    break;
  }
  case XIT_RECT: *rect = object->v.rect->rect; break;
  case XIT_TEXT: *rect = object->v.text->rect; break;
  case XIT_SELF_DRAWN: *rect = object->v.self_drawn->rect; break;
  case XIT_CELL:
  case XIT_ROW: *rect = RowOrCellRect(object); break;
  case XIT_COLUMN: xi_column_rect(object, rect); break;
  case XIT_LIST:
    *rect = ListRect(object);
    // Scaling needs both old edges non-zero because they are divisors. Only right and bottom
    // change; top and left stay as they are.
    if (old_rect && new_rect && old_rect->right && old_rect->bottom) {
      // Multiplying before dividing keeps the integer ratio: a right edge of 300, scaled from 400
      // to 500, gives 375, while 300 / 400 first would give 0.
      rect->right = rect->right * new_rect->right / old_rect->right;
      rect->bottom = rect->bottom * new_rect->bottom / old_rect->bottom;
    }
    break;
  default:
    xi_raise(20021, 1);
    return nullptr;
  }
  return rect;
}

void xi_set_rect(XI_OBJ* object, const XinRect* rect, int16_t redraw) {
  XinRect before{};
  // The old extent must be read before anything moves. With redraw 0 it is not read at all, which
  // also turns off the invalidation at the end.
  const bool hadRect = redraw && xi_get_rect(object, &before);
  XinWindow* window = xi_get_window(object);
  if (object->tooltip && window) {
    // A native button is a window of its own, so its tooltip area starts at 0,0 and carries only
    // height and width; other objects use interface coordinates.
    if (object->type == XIT_BTN && object->v.btn->native) {
      const XinRect local{0, 0, rect->bottom - rect->top, rect->right - rect->left};
      XinWindowTooltipUpdate(object->v.btn->native, object->cid, &local, object->tooltip);
    } else {
      XinWindowTooltipUpdate(window, object->cid, rect, object->tooltip);
    }
  }
  switch (object->type) {
  case XIT_BTN:
    object->v.btn->rect = *rect;
    // A container's button takes its place from the layout; a labelled one shrinks to its box.
    xi_button_rect_compute(object, xi_child_index(object));
    if (object->v.btn->native)
      xi_itf_native_children_place(object);
    break;
  case XIT_CONTAINER:
    object->v.container->rect = *rect;
    xi_container_layout(object, rect);
    break;
  case XIT_FIELD:
    object->v.field->field_rect = *rect;
    xi_field_relayout(object, rect, 0);
    break;
  case XIT_LINE:
    // The ends are stored as given, without sorting; xi_get_rect orders them when it reads the
    // line.
    object->v.line->points[0] = XinPoint{rect->top, rect->left};
    object->v.line->points[1] = XinPoint{rect->bottom, rect->right};
    break;
  case XIT_RECT: object->v.rect->rect = *rect; break;
  case XIT_TEXT: object->v.text->rect = *rect; break;
  case XIT_SELF_DRAWN: object->v.self_drawn->rect = *rect; break;
  case XIT_LIST:
    object->v.list->rect = *rect;
    // Without a list manager the list only remembers its rectangle. With one, the manager gets the
    // new rectangle and both scroll bars are placed again.
    if (LM_RECORD* lm = object->v.list->lm) {
      lm_set_rect(lm, rect);
      xi_list_vscroll_place(object);
      xi_list_hscroll_place(object);
    }
    break;
  // Rows, cells, columns, forms, interfaces and groups end here, because their places follow from
  // other objects or they have none.
  default: xi_raise(20032, 1); return;
  }
  if (!hadRect || !xi_obj_visible(object) || !window)
    return;
  XinRect after{};
  // Read back rather than taken from the argument: a button may settle on another size than asked
  // for, and a list's extent includes its scroll bars, as in the earlier reading.
  xi_get_rect(object, &after);
  if (before.top == after.top && before.left == after.left && before.bottom == after.bottom &&
      before.right == after.right)
    return;
  // Both areas are needed, the old one to uncover what lay beneath and the new one to draw the
  // object.
  xi_invalidate(window, &before);
  xi_invalidate(window, &after);
}

void xi_field_rect(XI_OBJ* field, XinRect* rect) {
  const XI_FIELD_DATA* data = field->v.field;
  *rect = data->field_rect;
  // Moves the field instead of widening it as xi_get_rect does: with the field at 100 and the
  // button at 80, the horizontal offset is -20.
  if (data->button_inside && ButtonWidens(data))
    xi_rect_offset(rect, data->button_rect.left - rect->left, 0);
}

void xi_get_obj_font(XI_OBJ* object, XiFont* out) {
  *out = XiFont();
  // Stays null for a type that carries no font and for an object with none set; the caller then
  // gets the default-constructed font, never leftovers in out.
  const XiFont* font = nullptr;
  switch (object->type) {
  case XIT_BTN: font = object->v.btn->font; break;
  case XIT_FIELD: font = object->v.field->font; break;
  case XIT_TEXT: font = object->v.text->font; break;
  case XIT_COLUMN: font = object->v.column->font; break;
  case XIT_ITF: font = object->v.itf->font; break;
  case XIT_LIST: font = object->v.list->font; break;
  default: break;
  }
  if (font)
    *out = *font;
}

XI_OBJ* xi_list_by_hscroll_cid(XI_OBJ* object, int32_t cid) {
  // Stops at the same types as xi_get_obj, but silently whatever the strict preference says.
  if (!object || object->type == XIT_GROUP || object->type == XIT_CELL || object->type == XIT_ROW)
    return nullptr;
  if (object->type == XIT_LIST && object->v.list->hscroll_cid == cid)
    return object;
  for (int16_t i = 0; i < object->nbr_children; ++i)
    if (XI_OBJ* found = xi_list_by_hscroll_cid(object->children[i], cid))
      return found;
  return nullptr;
}

void xi_set_cursor(XI_OBJ* itf, int32_t cursor) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  // A fixed cursor wins: requests are dropped, not remembered, until xi_fix_cursor lifts the hold.
  if (!data || !xi_itf_is_registered(itf) || data->cursor_fixed)
    return;
  XinWindowCursorSet(data->window, cursor);
  data->cursor = cursor;
  data->cursor_set = 1;
}

void xi_fix_cursor(XI_OBJ* itf, int32_t cursor, int16_t fixed) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  data->cursor_fixed = fixed;
  // The flag above is stored even for an unregistered interface. Lifting the hold leaves the
  // present cursor showing until the next xi_set_cursor.
  if (!fixed || !xi_itf_is_registered(itf) || cursor == data->cursor)
    return;
  XinWindowCursorSet(data->window, cursor);
  data->cursor = cursor;
}

void xi_add_group_member(XI_OBJ* group, int32_t cid) {
  if (!group || group->type != XIT_GROUP)
    return;
  XI_GROUP_DATA* data = group->v.group;
  // Grows the array by one entry per call, so with 3 members it asks for room for 4. The count
  // rises only after success, and a cid added twice is stored twice.
  void* cids = xi_tree_alloc_or_resize(data->cids, size_t(data->cid_count + 1) * sizeof(int32_t), data);
  if (!cids)
    return;
  data->cids = static_cast<int32_t*>(cids);
  data->cids[data->cid_count++] = cid;
}

intptr_t xi_get_user_data(XI_OBJ* object) {
  return object ? object->user_data : 0;
}

// Handles the object before its children. It frees only what the objects hold; the objects and
// their links remain, which the walk over children relies on.
void xi_obj_resources_release(XI_OBJ* object) {
  if (!object)
    return;
  switch (object->type) {
  case XIT_BTN: {
    XI_BTN_DATA* btn = object->v.btn;
    Release(btn->font);
    Drop(btn->up_bitmap);
    Drop(btn->down_bitmap);
    Drop(btn->disabled_bitmap);
    Drop(btn->hover_bitmap);
    break;
  }
  case XIT_FIELD:
    xi_field_destroy(object);
    Release(object->v.field->font);
    Drop(object->v.field->button_bitmap);
    break;
  case XIT_RECT: Drop(object->v.rect->bitmap); break;
  case XIT_CONTAINER:
    delete object->v.container->layout;
    object->v.container->layout = nullptr;
    break;
  case XIT_TEXT: Release(object->v.text->font); break;
  case XIT_COLUMN:
    Release(object->v.column->font);
    Drop(object->v.column->heading_bitmap);
    break;
  case XIT_ITF: Release(object->v.itf->font); break;
  case XIT_LIST:
    Release(object->v.list->font);
    Drop(object->v.list->bitmap);
    xi_list_destroy(object);
    break;
  default: break;
  }
  // A group names its members by cid, and no child of a group is released through it.
  if (object->type == XIT_GROUP)
    return;
  for (int16_t i = 0; i < object->nbr_children; ++i)
    xi_obj_resources_release(object->children[i]);
}
