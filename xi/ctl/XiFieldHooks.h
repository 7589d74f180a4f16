// The entries through which dispatch, focus, attributes and the edit commands
// reach a field's editor. The field editor fills them in when it starts; until
// then each entry has a plain fallback that keeps the object layer working on
// fields as bare objects (their attribute word, no text, no selection).
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

struct XiFieldHooks {
  //! The field editor's event step; non-zero when handled (for a mouse move: the cursor code).
  int16_t (*event)(XI_OBJ* field, XinEvent* native);
  //! Shows (on) or hides the field's focus: caret and focus look.
  void (*focus)(XI_OBJ* field, int16_t on);
  //! Whether the field's editor accepts text.
  int16_t (*takes_text)(XI_OBJ* field);
  //! Whether the field's text is unchanged since it took the focus.
  int16_t (*text_unchanged)(XI_OBJ* field);
  //! The selection of a field or cell (start, end); both 0 without one.
  void (*selection)(XI_OBJ* object, int32_t* start, int32_t* end);
  //! The text of a field or cell; null without one.
  const char* (*text)(XI_OBJ* object);
  //! Gives the attribute word to the field editor.
  void (*set_attrib)(XI_OBJ* field, int32_t attrib);
  //! Inserts the text at the caret at once when the object's engine is multi-line; false otherwise.
  int16_t (*insert_multi_line)(XI_OBJ* object, const char* text, int32_t length);
  //! The text-edit engine's event step (scroll bars, the wheel).
  int16_t (*text_event)(XI_OBJ* object, XinEvent* native);
  //! Sets one of the field editor's colours; non-zero when it changed.
  int16_t (*set_color)(XI_OBJ* field, int32_t part, int32_t color);
};

//! The process-wide entries (main thread only).
XiFieldHooks& xi_field_hooks();
