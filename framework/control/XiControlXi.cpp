/*
 * Reads and writes attributes, text and focus straight in an object's data block. The object's
 * type selects the member of v, so each case must pair a type with its own block. Setters that
 * change a block then invalidate the object, while an interface's title is read from and written
 * to its native window.
 */
#include "framework/control/XiControlXi.h"

#include "host/native/XinGeometry.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"

namespace xicontrol {

void SetAttributes(XI_OBJ* object, int32_t value) {
  switch (object->type) {
  case XIT_BTN: object->v.btn->attrib = value; break;
  case XIT_FORM: object->v.form->attrib = value; break;
  case XIT_FIELD: object->v.field->attrib = value; break;
  case XIT_LINE: object->v.line->attrib = value; break;
  case XIT_RECT: object->v.rect->attrib = value; break;
  case XIT_TEXT: object->v.text->attrib = value; break;
  case XIT_COLUMN: object->v.column->attrib = value; break;
  case XIT_LIST: object->v.list->attrib = value; break;
  case XIT_SELF_DRAWN: object->v.self_drawn->attrib = value; break;
  default: return;
  }
  xi_obj_invalidate(object);
}

const char* Text(XI_OBJ* object) {
  switch (object->type) {
  case XIT_BTN: return object->v.btn->text;
  case XIT_TEXT: return object->v.text->text;
  case XIT_COLUMN: return object->v.column->heading;
  case XIT_ITF: {
    XI_ITF_DATA* data = xi_itf_data(object);
    return data && data->window ? XinWindowTitleGet(data->window) : nullptr;
  }
  default: return nullptr;
  }
}

namespace {

void Replace(char** cell, const char* text, void* owner) {
  // The copy is made before the old string is freed, so text may be the very pointer that Text
  // returned for this object.
  char* copy = xi_tree_strdup(text, owner);
  if (*cell)
    XiTreeFree(*cell);
  *cell = copy;
}

} // namespace

void SetText(XI_OBJ* object, const char* text) {
  switch (object->type) {
  case XIT_BTN: Replace(&object->v.btn->text, text, object->v.btn); break;
  case XIT_TEXT: Replace(&object->v.text->text, text, object->v.text); break;
  case XIT_COLUMN: Replace(&object->v.column->heading, text, object->v.column); break;
  case XIT_ITF:
    if (XI_ITF_DATA* data = xi_itf_data(object); data && data->window)
      XinWindowTitleSet(data->window, text);
    // The title belongs to the native window and no data block changed, so the invalidate below is
    // skipped.
    return;
  default: return;
  }
  xi_obj_invalidate(object);
}

int32_t SetFocus(XI_OBJ* object) {
  // Focus is kept per interface, so the block comes from the object's interface; without one,
  // nothing is marked.
  XI_ITF_DATA* data = xi_itf_data(object->itf);
  if (!data)
    return 0;
  data->focus = object;
  object->mark = 1;
  return 1;
}

} // namespace xicontrol
