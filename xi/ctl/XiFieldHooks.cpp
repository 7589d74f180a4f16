#include "xi/ctl/XiFieldHooks.h"

#include "xi/XiField.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiObject.h"
#include "xi/XiText.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"

#include <string>

namespace {

constexpr int32_t kReadOnly = 0x100;

XI_FIELD_EDITOR* Editor(XI_OBJ* object) {
  return object && object->type == XIT_FIELD ? xi_field_editor_of(object) : nullptr;
}

int16_t Event(XI_OBJ* field, XinEvent* native) {
  XI_FIELD_EDITOR* editor = Editor(field);
  return editor ? xi_field_editor_event(editor, native) : 0;
}

void Focus(XI_OBJ* field, int16_t on) {
  XI_FIELD_EDITOR* editor = Editor(field);
  // The editor refuses to enter the state it is in; a move that only redraws the focus look asks again.
  if (editor && (editor->focused != 0) != (on != 0))
    xi_field_editor_set_focus(editor, on);
}

int16_t TakesText(XI_OBJ* field) {
  XI_FIELD_EDITOR* editor = Editor(field);
  return editor && !(xi_field_editor_attrib(editor) & kReadOnly) ? 1 : 0;
}

int16_t Unchanged(XI_OBJ* field) {
  XI_FIELD_EDITOR* editor = Editor(field);
  XI_TEXT* engine = editor ? xi_field_editor_engine(editor) : nullptr;
  return !engine || txt_strings_equal(engine->text, engine->saved_text) ? 1 : 0;
}

void Selection(XI_OBJ* object, int32_t* start, int32_t* end) {
  *start = *end = 0;
  if (object && (object->type == XIT_FIELD || object->type == XIT_CELL))
    xi_get_sel(object, start, end);
}

const char* Text(XI_OBJ* object) {
  if (!object || (object->type != XIT_FIELD && object->type != XIT_CELL))
    return nullptr;
  return xi_get_text(object, nullptr, 0);
}

void SetAttrib(XI_OBJ* field, int32_t attrib) {
  if (!field || field->type != XIT_FIELD || !field->v.field)
    return;
  field->v.field->attrib = attrib;
  if (XI_FIELD_EDITOR* editor = Editor(field))
    xi_field_editor_set_attrib(editor, attrib);
}

int16_t InsertMultiLine(XI_OBJ* object, const char* text, int32_t length) {
  XI_FIELD_EDITOR* editor = Editor(object);
  XI_TEXT* engine = editor ? xi_field_editor_engine(editor) : nullptr;
  if (!engine || !engine->multi_line)
    return 0;
  (void)txt_insert_text(engine, std::string(text, size_t(length)).c_str()); // a refused paste leaves the text
  return 1;
}

int16_t TextEvent(XI_OBJ* object, XinEvent* native) {
  XI_FIELD_EDITOR* editor = Editor(object);
  XI_TEXT* engine = editor ? xi_field_editor_engine(editor) : nullptr;
  if (!engine)
    return 0;
  int16_t changed = 0;
  const int16_t used = txt_event(engine, native, 0, &changed);
  if (changed)
    (void)xi_field_editor_callback(editor, 1, native); // the change is reported; nothing to refuse
  return used;
}

//! The field editor's colours by colour part: 0 text, 1 background, then disabled, focus and frame colours.
int16_t SetColor(XI_OBJ* field, int32_t part, int32_t color) {
  XI_FIELD_EDITOR* editor = Editor(field);
  if (!editor)
    return 0;
  int32_t* slot = nullptr;
  switch (part) {
  case 0: slot = &editor->fore_color; break;
  case 1: slot = &editor->back_color; break;
  case 2: slot = &editor->disabled_fore_color; break;
  case 3: slot = &editor->disabled_back_color; break;
  case 4: slot = &editor->focus_fore_color; break;
  case 5: slot = &editor->focus_back_color; break;
  case 6: slot = &editor->light_color; break;
  case 8: slot = &editor->shadow_color; break;
  default: return 0;
  }
  if (*slot == color)
    return 0;
  *slot = color;
  // The editor takes its engine's colours from these when its attributes are set again.
  xi_field_editor_set_attrib(editor, xi_field_editor_attrib(editor));
  return 1;
}

} // namespace

XiFieldHooks& xi_field_hooks() {
  static XiFieldHooks hooks{Event,      Focus,           TakesText, Unchanged, Selection,
                            Text,       SetAttrib,       InsertMultiLine, TextEvent, SetColor};
  return hooks;
}
