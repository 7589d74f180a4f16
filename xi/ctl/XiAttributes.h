// The attribute word of every object: 0x01 enabled and 0x40 visible mean the
// same for all types (an object takes the focus only with both); the other
// bits belong to the type. Setting the word carries out what a change of the
// two common bits means on screen: the focus leaves a hidden object, tooltips
// come and go, native windows follow, the changed area is repainted.
#pragma once

#include <cstdint>

struct XI_OBJ;

//! The object's attribute word; an object type without one is fatal (20018).
int32_t xi_get_attrib(XI_OBJ* object);
//! Stores the word and carries out the change; a container or unknown type is fatal (20027).
void xi_set_attrib(XI_OBJ* object, int32_t attrib);
