/*
 * Supplies the shared table of field editor entries, filled with fallbacks that can be called
 * before an editor has installed its own.
 */
#include "xi/ctl/XiFieldHooks.h"

#include "xi/XiObject.h"

namespace {

int16_t NoEvent(XI_OBJ*, XinEvent*) {
  return 0;
}

void NoFocus(XI_OBJ*, int16_t) {}

int16_t TakesText(XI_OBJ* field) {
  return field && field->type == XIT_FIELD ? 1 : 0;
}

int16_t Unchanged(XI_OBJ*) {
  return 1;
}

void NoSelection(XI_OBJ*, int32_t* start, int32_t* end) {
  *start = 0;
  *end = 0;
}

const char* NoText(XI_OBJ*) {
  return nullptr;
}

void StoreAttrib(XI_OBJ* field, int32_t attrib) {
  if (field && field->type == XIT_FIELD && field->v.field)
    field->v.field->attrib = attrib;
}

int16_t NoInsert(XI_OBJ*, const char*, int32_t) {
  return 0;
}

int16_t NoColor(XI_OBJ*, int32_t, int32_t) {
  return 0;
}

} // namespace

XiFieldHooks& xi_field_hooks() {
  // Built on the first call, in the member order of XiFieldHooks; NoEvent serves both event and
  // text_event. Callers get a reference, so replacing an entry affects everyone.
  static XiFieldHooks hooks{NoEvent, NoFocus, TakesText, Unchanged, NoSelection, NoText, StoreAttrib, NoInsert, NoEvent, NoColor};
  return hooks;
}
