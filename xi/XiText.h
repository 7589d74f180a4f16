// Texts and selections of XI objects: one way to read and change the text of
// any object (a button's caption, a field's contents, a static text, a cell, a
// column heading, an interface's title) and the selection inside the text that
// has the focus (fields and cells only).
#pragma once

#include <cstdint>

struct XI_OBJ;

//! The object's text (owned by the object, valid until it changes), or null; with a buffer also
//! copied into it, at most size - 1 characters.
const char* xi_get_text(XI_OBJ* object, char* buffer, int32_t size);
//! Changes the text; nothing happens when it equals the current one.
void xi_set_text(XI_OBJ* object, const char* text);
//! The selection of a focused field or cell; 0, 0 for an object without the focus.
void xi_get_sel(XI_OBJ* object, int32_t* start, int32_t* end);
//! Moves the focus to the field or cell without focus events, then selects.
void xi_set_sel(XI_OBJ* object, int32_t start, int32_t end);
