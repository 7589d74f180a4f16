/*
 * Keeps an object's stored state and its visible effect together: a tooltip's text with the native
 * tooltip, and the default-button mark with a repaint. The mark is kept on the buttons themselves,
 * so making one the default first walks the interface to clear the others. Operations are only
 * queued here, and justification is only read.
 */
#include "xi/XiServices.h"

#include "host/services/XinToolTips.h"
#include "xi/XiCoords.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"
#include "xi/te/TxtRecord.h"

namespace {

void Redraw(XI_OBJ* button) {
  XinWindow* window = xi_get_window(button);
  if (!window)
    return;
  XinRect rect = button->v.btn->rect;
  if (button->v.btn->type == 3)
    rect.bottom += 2; // a folder tab reaches over the line below it
  xi_invalidate(window, &rect);
}

// Returns 1 for a button, interface or container, whether or not a mark was found, and 0 for other
// types, whose children are not visited.
int16_t Clear(XI_OBJ* object) {
  if (!object)
    return 0;
  switch (object->type) {
  case XIT_BTN:
    if (object->v.btn->is_default) {
      object->v.btn->is_default = 0;
      Redraw(object);
    }
    return 1;
  case XIT_ITF:
  case XIT_CONTAINER:
    for (int16_t i = 0; i < object->nbr_children; ++i)
      (void)Clear(object->children[i]); // a child of another type ends only its own branch
    return 1;
  default: return 0;
  }
}

} // namespace

void xi_set_tooltip(XI_OBJ* object, const char* text) {
  // Noted before the old text is freed, since the choice below between adding, removing and
  // updating depends on it.
  const bool had = object->tooltip != nullptr;
  if (object->tooltip)
    XiTreeFree(object->tooltip);
  object->tooltip = xi_tree_strdup(text, object);
  if (object->type == XIT_COLUMN) {
    XI_OBJ* list = object->parent;
    if (had && object->v.column->tooltip_set && !object->tooltip)
      if (XinWindow* window = xi_get_window(object))
        XinWindowTooltipRemove(window, object->cid);
    if (!object->tooltip)
      object->v.column->tooltip_set = 0;
    // Column tooltips belong to the headings, so the list manager brings them into step, whereas a
    // removal has already been done above.
    if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm)
      lm_heading_tooltips(list->v.list->lm);
    return;
  }
  XinWindow* window = xi_get_window(object);
  XinRect rect{};
  if (!window || !xi_obj_visible(object) || !xi_get_rect(object, &rect))
    return;
  if (object->type == XIT_BTN && object->v.btn->native) {
    window = object->v.btn->native;
    // The button's own window starts at 0,0: top 10, left 20, bottom 34, right 100 becomes 0, 0,
    // 24, 80.
    rect = XinRect{0, 0, rect.bottom - rect.top, rect.right - rect.left};
  }
  // No text before and none now matches no branch, so nothing native is touched.
  if (!had && object->tooltip)
    (void)XinWindowTooltipAdd(window, object->cid, &rect, object->tooltip); // the id is the cid itself
  else if (had && !object->tooltip)
    XinWindowTooltipRemove(window, object->cid);
  else if (had)
    XinWindowTooltipUpdate(window, object->cid, &rect, object->tooltip);
}

void xi_add_operation(XI_OBJ* itf, const XiOperation& operation) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (data && data->operations)
    data->operations->push_back(operation);
}

int16_t xi_get_justify(XI_OBJ* object) {
  if (!object)
    return 0;
  switch (object->type) {
  case XIT_FIELD: {
    // The engine's setting, not the attribute: a multi-line engine is never right-justified.
    const XI_TEXT* engine = xi_field_editor_engine(static_cast<const XI_FIELD_EDITOR*>(object->v.field->editor));
    return engine ? engine->right_justify : 0;
  }
  case XIT_COLUMN: return int16_t(object->v.column->justify_option);
  default: return 0;
  }
}

int16_t xi_set_default_button(XI_OBJ* object, int16_t set) {
  if (!set)
    return Clear(object);
  if (!object || object->type != XIT_BTN)
    return 0;
  // Already the default: no walk and no repaint, which avoids flicker on repeated calls.
  if (object->v.btn->is_default)
    return 1;
  (void)Clear(object->itf); // the interface walk always succeeds
  // Set after the walk, which would otherwise take the new mark away again.
  object->v.btn->is_default = 1;
  Redraw(object);
  return 1;
}
