// Setters of an object's look after creation: the bitmap of a button,
// rectangle, cell or column; the icons of a button or column; the access
// character of a button, field or static text; the colours of every kind of
// object. Each changes the object's data (or asks the list manager) and
// repaints what changed. Also the test whether an object takes text, which
// drives the edit commands and the default button's look.
#pragma once

#include <cstdint>

struct XI_OBJ;
struct XI_BITMAP;

//! Takes a new use of the bitmap and drops the old one; the caller keeps its own use.
void xi_set_bitmap(XI_OBJ* object, XI_BITMAP* bitmap);
void xi_set_icon(XI_OBJ* object, int32_t icon_id, int32_t down_icon_id);
void xi_set_mnemonic(XI_OBJ* object, uint8_t character, int16_t instance);
//! Sets the colour of a part (per type); an unknown part is ignored.
void xi_set_color(XI_OBJ* object, int32_t part, int32_t color);
//! A button 1; a field whether its editor accepts text; a cell whether it can be edited; else 0.
int16_t xi_takes_text(XI_OBJ* object);
//! Redraws the default button when the two objects differ in taking text.
void xi_edit_state_follow(XI_OBJ* old_object, XI_OBJ* new_object);
