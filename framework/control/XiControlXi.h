// What the control base needs of XI objects that the object layer does not
// offer as functions of its own yet: the attribute word, the text and the
// focus of a created object, written into the object's data block.
#pragma once

#include <cstdint>

struct XI_OBJ;

namespace xicontrol {

//! Replaces the attribute word of the object's type (types without one: nothing) and repaints it.
void SetAttributes(XI_OBJ* object, int32_t value);
//! The object's text (buttons, texts, column headings, the interface's title); null for others.
const char* Text(XI_OBJ* object);
//! Replaces the text of the types that keep one in their data block and repaints the object.
void SetText(XI_OBJ* object, const char* text);
//! Makes the object its interface's focus object; 1 when the focus moved there.
int32_t SetFocus(XI_OBJ* object);

} // namespace xicontrol
