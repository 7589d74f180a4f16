// The field editor: the box of editable text behind an XI field, with its
// frame, colours, attributes, optional drop-down button and the text-edit
// engine that holds and edits the text. The editor reports to the XI layer
// through the callback of its definition (XI_FIELD_CALLBACK), which the layer
// turns into XI events.
//
// xi_field_editor_event takes every native event of the field (paint, mouse in
// interface coordinates, characters, timer) and answers whether it used it;
// xi_field_editor_set_focus moves the editor into and out of the focus state
// (error 30101 when it is already in it). The dispatcher and the focus code
// reach both through the field entries that XiField fills in.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
struct XI_TEXT;
struct XI_FIELD_EDITOR;
class XiFont;

//! Callback types: 0 character (may be refused or replaced), 1 text changed, 2 double click, 3 focus wanted.
struct XI_FIELD_CALLBACK {
  XI_FIELD_EDITOR* editor;
  int32_t type;
  int32_t cid;
  XinWindow* window;
  int16_t key;              //!< type 0: the character; a replaced one is written back into the event
  int16_t shift, control, alt;
  int16_t refused;          //!< the receiver refuses
};
using XI_FIELD_CALLBACK_FN = void (*)(XI_FIELD_CALLBACK* record);

//! What the creator of a field hands the field editor.
struct XI_FIELD_EDITOR_DEF {
  int32_t cid;
  XI_OBJ* field;            //!< the XI field object
  XinRect pixel_rect;       //!< the entry box in pixels
  XinRect rect_fu;          //!< the definition's form-unit rectangle; zero when none
  int32_t attrib;
  const XiFont* font;
  int32_t back_color, fore_color, disabled_fore_color, disabled_back_color, focus_fore_color, focus_back_color;
  int32_t light_color, shadow_color, frame_color; //!< 0: the preference colours
  XI_FIELD_CALLBACK_FN callback;
  int16_t buffer_size;
  intptr_t app_data;
  int16_t button;           //!< a button lies inside the box
  int16_t button_left;
  int32_t button_kind;      //!< 1 always drawn, 0 drawn when preference 54 is set
  int32_t button_width;     //!< 0: as wide as the field is high
  int16_t three_d;          //!< a 3-D frame
  int16_t three_d_style;    //!< 0 sunk, else raised
  int16_t options[4];
  int16_t option_1;
  int32_t option_2;
};

struct XI_FIELD_EDITOR {
  int32_t cid;
  XinWindow* window;
  XinRect field_rect;
  XinRect text_rect;        //!< the field inset by 2 (3 with a 3-D frame), less the button
  int32_t attrib;           //!< 0x01 enabled, 0x04 select all, 0x10 right, 0x20 back frame, 0x40 visible,
                            //!< 0x80 focus frame, 0x100 read-only, 0x800 password
  XiFont* font;             //!< a counted handle of its own (heap)
  int32_t back_color, fore_color, disabled_back_color, disabled_fore_color, focus_back_color, focus_fore_color;
  int32_t light_color, shadow_color, frame_color;
  XI_FIELD_CALLBACK_FN callback;
  int16_t buffer_size;
  intptr_t app_data;
  int16_t click;            //!< the focus came by a click
  XI_TEXT* engine;
  int16_t multi_line;
  int16_t three_d_style, three_d;
  int16_t options[4];
  int16_t focused;
  XI_OBJ* field;
  int16_t button, button_left;
  XinRect button_rect;
  int32_t button_kind;
  int32_t button_width;
  int16_t option_1;
  int32_t option_2;
};

XI_FIELD_EDITOR* xi_field_editor_create(XinWindow* window, const XI_FIELD_EDITOR_DEF* def, XinRect* button_rect);
void xi_field_editor_set_rect(XinWindow* window, XI_FIELD_EDITOR* editor, const XinRect* rect, XinRect* button_rect);
void xi_field_editor_focus_on(XI_FIELD_EDITOR* editor);
void xi_field_editor_focus_off(XI_FIELD_EDITOR* editor);
void xi_field_editor_set_focus(XI_FIELD_EDITOR* editor, int16_t on);
void xi_field_editor_draw(XI_FIELD_EDITOR* editor, int16_t paint_only);
void xi_field_editor_delete(XI_FIELD_EDITOR* editor);
int16_t xi_field_editor_event(XI_FIELD_EDITOR* editor, XinEvent* event);
//! Sends a callback; type 0 gives 1 when not refused.
int16_t xi_field_editor_callback(XI_FIELD_EDITOR* editor, int32_t type, XinEvent* event);
void xi_field_editor_set_attrib(XI_FIELD_EDITOR* editor, int32_t attrib);
void xi_field_editor_set_text(XI_FIELD_EDITOR* editor, const char* text);
//! One colour by part (0 text, 1 background, 2 disabled text, 3 disabled background, 4 focus text,
//! 5 focus background, 6 3-D light, 8 3-D shadow); redrawn and 1 when it changed.
int16_t xi_field_editor_set_color(XI_FIELD_EDITOR* editor, int32_t part, int32_t color);

int32_t xi_field_editor_attrib(const XI_FIELD_EDITOR* editor);
//! The selection; 0, 0 while the engine is not active.
void xi_field_editor_get_sel(const XI_FIELD_EDITOR* editor, int32_t* start, int32_t* end);
void xi_field_editor_rect(const XI_FIELD_EDITOR* editor, XinRect* rect);
//! The text; with a buffer also copied into it (at most size - 1 characters).
const char* xi_field_editor_text(const XI_FIELD_EDITOR* editor, char* buffer, int32_t size);
XI_TEXT* xi_field_editor_engine(const XI_FIELD_EDITOR* editor);
intptr_t xi_field_editor_app_data(const XI_FIELD_EDITOR* editor);
int16_t xi_field_editor_option(const XI_FIELD_EDITOR* editor, int32_t index);
void xi_field_editor_set_buffer_size(XI_FIELD_EDITOR* editor, int16_t size);
//! Sets the selection, taking the focus state first when the editor lacks it.
void xi_field_editor_set_sel(XI_FIELD_EDITOR* editor, int32_t start, int32_t end);
void xi_field_editor_set_font(XI_FIELD_EDITOR* editor, const XiFont& font);

//! The edit menu's paste: the text without carriage returns replaces the selection; false when refused.
bool txt_insert_text(XI_TEXT* text, const char* inserted);
//! A copy of length bytes from the offset without carriage returns, in a tree block under the parent.
char* txt_copy_without_cr(const char* bytes, int32_t length, void* parent);
//! Right justification (always off for a multi-line engine).
void txt_set_right_justify(XI_TEXT* text, int16_t on);
//! The first shown position of a single line (reset when outside the text).
void txt_set_scroll_offset(XI_TEXT* text, int32_t offset);
//! Two optional texts are equal: both absent, or equal by the native comparison.
bool txt_strings_equal(const char* a, const char* b);
