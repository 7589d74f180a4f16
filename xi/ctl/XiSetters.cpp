/*
 * Changes the bitmaps, icons, mnemonics and colours of existing objects and has the affected area
 * repainted. Each setter chooses by object type where the value is stored: in the object's own
 * data, in the native button, or in the list manager's records for lists, columns and cells. For
 * colours, the helpers report whether a redraw is needed, and xi_set_color invalidates on that
 * answer. The last two functions tell which objects take text and redraw the default button when
 * the focus passes between one that does and one that does not.
 */
#include "xi/ctl/XiSetters.h"

#include "host/native/XinFocus.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiInterface.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

namespace {

// The copy is made before the old bitmap is destroyed, so passing the bitmap that the slot already
// holds works.
void Replace(XI_BITMAP*& slot, XI_BITMAP* bitmap) {
  XI_BITMAP* old = slot;
  slot = xi_bitmap_copy(bitmap);
  xi_bitmap_destroy(old);
}

void InvalidateVisible(XI_OBJ* object) {
  if (xi_obj_visible(object))
    xi_obj_invalidate(object);
}

// The result tells the caller whether a redraw is needed; setting the same colour again costs
// none.
bool Store(int32_t* slot, int32_t color) {
  if (*slot == color)
    return false;
  *slot = color;
  return true;
}

//! The list manager's colour slot of a list colour part, or -1.
int32_t ListSlot(int32_t part) {
  // The position in this table is the slot: part 4 gives slot 2 and part 10 gives slot 7, while
  // parts 2, 3 and 9 are absent and give -1. The loop bound must match the table's length.
  static const int32_t kParts[] = {0, 1, 4, 5, 6, 7, 8, 10, 11};
  for (int32_t i = 0; i < 9; ++i)
    if (kParts[i] == part)
      return i;
  return -1;
}

//! The list manager of the list that a cell or column belongs to, or null.
LM_RECORD* ParentLm(XI_OBJ* part) {
  XI_OBJ* list = part->parent;
  return list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
}

//! The second colour of the list manager's cell record of a held row's cell.
bool SetCellBackColor(XI_OBJ* cell, int32_t color) {
  LM_RECORD* lm = ParentLm(cell);
  // A cell outside the held rows has no record to write to, so the colour is dropped and no redraw
  // is asked for.
  if (!lm || cell->v.cell.row_outside)
    return false;
  XiIntCellImp* record = lm->rows->CellAt(cell->v.cell.row, cell->v.cell.column);
  return record && Store(&record->back_color, color);
}

bool SetButtonColor(XI_OBJ* button, int32_t part, int32_t color) {
  XI_BTN_DATA* btn = button->v.btn;
  bool changed = false;
  switch (part) {
  case 0:
    changed = Store(&btn->fore_color, color);
    // The native button is told even when the stored value was already the same.
    if (btn->native)
      XinButtonColorSet(btn->native, 0, color);
    break;
  case 1:
    changed = Store(&btn->back_color, color);
    if (btn->native)
      XinButtonColorSet(btn->native, 1, color);
    break;
  case 9: changed = Store(&btn->color_9, color); break;
  default: break;
  }
  // The label gets every part, including those the button ignores, and looks after its own redraw.
  // The result covers the button's fields alone.
  if (btn->label)
    xi_set_color(btn->label, part, color);
  return changed;
}

// Stores the colour and returns true when xi_set_color has to redraw. Part 12 means the same as
// part 0 for lines, rectangles and texts.
bool SetColor(XI_OBJ* object, int32_t part, int32_t color) {
  switch (object->type) {
  case XIT_BTN: return SetButtonColor(object, part, color);
  case XIT_FIELD: return xi_field_hooks().set_color(object, part, color) != 0;
  case XIT_LINE:
    if (part == 0 || part == 12)
      return Store(&object->v.line->fore_color, color);
    return part == 1 && Store(&object->v.line->back_color, color);
  case XIT_RECT:
    switch (part) {
    case 0:
    case 12: return Store(&object->v.rect->fore_color, color);
    case 1: return Store(&object->v.rect->back_color, color);
    case 2: return Store(&object->v.rect->light_color, color);
    case 3: return Store(&object->v.rect->shadow_color, color);
    default: return false;
    }
  case XIT_TEXT:
    if (part == 0 || part == 12)
      return Store(&object->v.text->fore_color, color);
    return part == 1 && Store(&object->v.text->back_color, color);
  // The second colour of a cell goes straight into its record; part 0 is shared with rows and goes
  // through the two-argument list call.
  case XIT_CELL:
    if (part == 1)
      return SetCellBackColor(object, color);
    [[fallthrough]];
  case XIT_ROW:
    // The list calls redraw what they change themselves.
    if (part == 0)
      xi_set_color(object, color);
    return false;
  case XIT_ITF: {
    const bool changed = object->v.itf->back_color != color;
    object->v.itf->back_color = color;
    return part == 1 && changed;
  }
  case XIT_LIST: {
    // A list's colours live in its list manager, so a part without a slot, or a list without a
    // manager, changes nothing.
    const int32_t slot = ListSlot(part);
    LM_RECORD* lm = object->v.list ? object->v.list->lm : nullptr;
    return slot >= 0 && lm && Store(&lm->colors[slot], color);
  }
  default: return false;
  }
}

} // namespace

void xi_set_bitmap(XI_OBJ* object, XI_BITMAP* bitmap) {
  // A null object becomes type -1 and ends in the default branch, which raises the same error as a
  // type without a bitmap.
  switch (object ? object->type : -1) {
  case XIT_BTN:
    Replace(object->v.btn->up_bitmap, bitmap);
    InvalidateVisible(object);
    return;
  case XIT_RECT:
    Replace(object->v.rect->bitmap, bitmap);
    InvalidateVisible(object);
    return;
  case XIT_COLUMN: {
    // The column and the list manager's column record each hold a bitmap, and both are replaced.
    // The child index serves as the column number, so it is checked against the manager's count
    // first.
    Replace(object->v.column->heading_bitmap, bitmap);
    XI_OBJ* list = object->parent;
    LM_RECORD* lm = ParentLm(object);
    const int32_t index = xi_child_index(object);
    if (lm && index >= 0 && index < lm->nbr_columns)
      Replace(lm->columns[index]->bitmap, bitmap); // the list manager draws the heading from its own use
    if (list)
      xi_obj_invalidate(list);
    return;
  }
  case XIT_CELL: {
    LM_RECORD* lm = ParentLm(object);
    // For a row that is not held the call does nothing and raises no error.
    if (lm && !object->v.cell.row_outside)
      lm_set_cell_bitmap(lm, bitmap, object->v.cell.row, object->v.cell.column);
    return;
  }
  default: xi_raise(20088, 1); return;
  }
}

// A column has one icon, so down_icon_id is used for buttons only.
void xi_set_icon(XI_OBJ* object, int32_t icon_id, int32_t down_icon_id) {
  if (object && object->type == XIT_COLUMN) {
    // The list manager draws the heading's icon from its own column record.
    XI_OBJ* list = object->parent;
    LM_RECORD* lm = ParentLm(object);
    const int32_t index = xi_child_index(object);
    if (lm && index >= 0 && index < lm->nbr_columns)
      lm->columns[index]->icon_rid = icon_id;
    if (list)
      xi_obj_invalidate(list);
    return;
  }
  if (!object || object->type != XIT_BTN) {
    xi_raise(20088, 1);
    return;
  }
  object->v.btn->icon_rid = icon_id;
  object->v.btn->down_icon_rid = down_icon_id;
  InvalidateVisible(object);
}

void xi_set_mnemonic(XI_OBJ* object, uint8_t character, int16_t instance) {
  switch (object ? object->type : -1) {
  case XIT_BTN:
    object->v.btn->mnemonic = character;
    object->v.btn->mnemonic_instance = instance;
    // Character 0 sets no mnemonic and registers no hot key.
    if (character)
      XinWindowHotKeyRegister(xi_get_window(object), character);
    InvalidateVisible(object);
    return;
  case XIT_FIELD:
    // A field keeps no instance, so that argument has no effect here.
    object->v.field->mnemonic = character;
    if (character)
      XinWindowHotKeyRegister(xi_get_window(object), character);
    if (xi_obj_visible(object)) {
      XinRect rect{};
      xi_field_rect(object, &rect);
      xi_invalidate(xi_get_window(object), &rect);
    }
    return;
  case XIT_TEXT:
    // A text stores its mnemonic for drawing; no hot key is registered for it here.
    object->v.text->mnemonic = character;
    object->v.text->mnemonic_instance = instance;
    InvalidateVisible(object);
    return;
  default: xi_raise(20090, 1); return;
  }
}

void xi_set_color(XI_OBJ* object, int32_t part, int32_t color) {
  if (!object || !SetColor(object, part, color))
    return;
  if (object->type == XIT_ITF) {
    xi_invalidate(xi_get_window(object), nullptr);
    return;
  }
  // The colour is already stored, so a hidden object needs no repaint now.
  if (!xi_obj_visible(object))
    return;
  xi_obj_invalidate(object, 0);
  // A horizontal line can have a rectangle without height, which would invalidate nothing. One
  // pixel is added above and below: top and bottom 50 become 49 and 51.
  if (object->type == XIT_LINE) {
    XinRect rect{};
    if (xi_get_rect(object, &rect)) {
      rect.top -= 1;
      rect.bottom += 1;
      xi_invalidate(xi_get_window(object), &rect);
    }
  }
}

// Answers 0 for null. A cell answers for its column: the list's child at that index must be
// enabled and must not carry XI_ATR_NO_FOCUS.
int16_t xi_takes_text(XI_OBJ* object) {
  if (!object)
    return 0;
  switch (object->type) {
  case XIT_BTN: return 1;
  case XIT_FIELD: return xi_field_hooks().takes_text(object);
  case XIT_CELL: {
    XI_OBJ* list = object->parent;
    const int32_t column = object->v.cell.column;
    if (!list || column < 0 || column >= list->nbr_children)
      return 0;
    const int32_t attrib = xi_obj_attrib(list->children[column]);
    return (attrib & XI_ATR_ENABLED) && !(attrib & XI_ATR_NO_FOCUS) ? 1 : 0;
  }
  default: return 0;
  }
}

// Redraws only when the answer of xi_takes_text changes; a null new object counts as taking no
// text. The old object is read here, so it must still exist.
void xi_edit_state_follow(XI_OBJ* old_object, XI_OBJ* new_object) {
  if (!old_object || xi_takes_text(old_object) == xi_takes_text(new_object))
    return;
  // The interface may already be unregistered when the focus leaves, and then it has no button to
  // redraw.
  if (xi_itf_is_registered(old_object->itf))
    xi_default_button_redraw(old_object->itf);
}
