// XI fields: the creator of field objects (geometry, font, button and the
// field editor made on the interface's window), the placing of a field's
// button, the layout again after a font change, and the field editor's
// callback, which becomes the field's XI events.
//
// The first field made fills in the entries through which the dispatcher,
// the focus code, attributes, setters and edit commands reach field editors
// (xi_field_hooks).
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
struct XI_OBJ_DEF;
struct XI_FIELD_CALLBACK;
struct XI_FIELD_EDITOR;
class XiFont;

//! The field creator of xi_create.
void xi_field_create(XI_OBJ* field, const XI_OBJ_DEF* def);
//! Places the button of a new field (and moves the entry box for a left button).
void xi_field_button_layout(const XI_OBJ_DEF* def, XI_OBJ* itf, XinRect* field_rect, const XiFont& font,
                            XinRect* button_rect, int32_t field_width);
//! Lays an existing field out again (its own font when set, else the interface's) and hands the editor the result.
void xi_field_relayout(XI_OBJ* field, const XinRect* rect, int16_t from_definition);
//! The field editor's callback.
void xi_field_callback(XI_FIELD_CALLBACK* record);
//! The field's editor, or null.
XI_FIELD_EDITOR* xi_field_editor_of(XI_OBJ* field);
//! A new top-level definition of the live field: form-unit geometry, its settings, and the colours and
//! sizes of its editor; null for another object.
XI_OBJ_DEF* xi_field_def_from_object(XI_OBJ* field);
//! Deletes the field's editor (the field object stays).
void xi_field_destroy(XI_OBJ* field);
