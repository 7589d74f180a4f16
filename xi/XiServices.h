// Small services the framework calls directly: an object's tooltip, a deferred
// operation on an interface, the justification of a field or column, and the
// default-button mark of an interface.
#pragma once

#include "xi/XiInterface.h"

#include <cstdint>

struct XI_OBJ;

//! Stores the text (null: none) and keeps the native tooltip of a visible object in step.
void xi_set_tooltip(XI_OBJ* object, const char* text);
//! Appends the operation to the interface's pending operations.
void xi_add_operation(XI_OBJ* itf, const XiOperation& operation);
//! A field's right-justify setting or a column's justification option; 0 otherwise.
int16_t xi_get_justify(XI_OBJ* object);
//! Sets (or, with 0, clears in the walk from the object) the default-button mark; 1 when done.
int16_t xi_set_default_button(XI_OBJ* object, int16_t set);
