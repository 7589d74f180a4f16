// Definition records of the portable interface layer: the tree of XI_OBJ_DEF
// records that describes an object tree before xi_create builds it, the
// builders that make one record per object, the pixel rectangle a definition
// will occupy, and the release of a tree with the fonts and bitmaps it holds.
//
// Every record, string and array of a definition tree is a tree-memory block:
// a child definition under its parent record, the type-specific record and
// the strings under the record they belong to. Freeing the root frees the
// memory; xi_def_free first releases the fonts, bitmaps and menus.
//
// Geometry is (top, left, bottom, right) and (v, h), 32-bit signed, either in
// form units (eighths of the font's character cell) or in pixels; a record's
// pixel variant is used when any of its values is not zero. Fonts are counted
// handles made on the heap (one handle object per font field, empty when no
// font was given); bitmaps hold one use each. Application words and object
// pointers are pointer-sized.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
struct XI_EVENT;
struct XI_BITMAP;
class XiFont;

//! Object types.
enum XI_OBJ_TYPE : int32_t {
  XIT_BTN = 0,
  XIT_CONTAINER = 1,
  XIT_FORM = 2,
  XIT_FIELD = 3,
  XIT_GROUP = 4,
  XIT_LINE = 5,
  XIT_RECT = 6,
  XIT_TEXT = 7,
  XIT_CELL = 8,
  XIT_COLUMN = 9,
  XIT_ITF = 10,
  XIT_LIST = 11,
  XIT_ROW = 12,
  XIT_SELF_DRAWN = 13,
};

//! An interface's event function.
using XI_EVENT_HANDLER = void (*)(XI_OBJ* itf, XI_EVENT* event);

struct XI_OBJ_DEF {
  int32_t type;            //!< XI_OBJ_TYPE
  int32_t cid;             //!< unique within the interface
  XI_OBJ_DEF* parent;      //!< null at a tree's root
  int16_t child_count;     //!< entries used in children
  XI_OBJ_DEF** children;   //!< capacity a multiple of 10, a block under this record
  intptr_t user_data;      //!< copied into the object
  intptr_t user_data2;     //!< copied into the object
  char* help_key;          //!< or null
  char* tooltip;           //!< or null
  void* v;                 //!< the type-specific record, a block under this record
};

struct XI_INTERFACE_DEF {
  XI_EVENT_HANDLER event_handler;
  XinRect* rect;                //!< pixels, a block copy; null: sized from the contents
  const char* title;            //!< kept as given, not copied
  int16_t sizable_default;      //!< without type_set: border 2 (sizable) or 3
  int16_t vertical_scroll_bar;
  int16_t horizontal_scroll_bar;
  int16_t system_menu;          //!< the window's close box
  int16_t start_minimized;
  int16_t minimize_box;
  int16_t no_size_boxes;        //!< the window's help box
  const char* toolbars;
  const char* icon_file;
  XinWindow* native_window;     //!< attach to this window instead of making one
  int32_t native_value_3;
  int16_t resize_native_window;
  int16_t interface_option_1;
  int32_t back_color;
  int16_t system_back_color;    //!< the face colour replaces back_color
  int16_t scrollable;
  int16_t window_option_1;      //!< window mode 1
  int16_t interface_option_2;
  int16_t own_margins;
  int32_t margin_h;             //!< eighths of a character width
  int32_t margin_v;             //!< eighths of a line height
  XiFont* font;
  int16_t char_widths;
  int16_t window_option_2;      //!< window mode 3
  XI_BITMAP* back_bitmap;
  int16_t window_option_3;      //!< window mode 2, modal
  int16_t type_set;
  int32_t border_type;          //!< 0 to 6 when type_set
  int32_t dock_sides, dock_side, dock_row, dock_column;
  int16_t visible;
  int16_t enabled;
  int16_t start_maximized;
  int16_t centered, host_value, sheet_tab;
  int16_t title_bar;            //!< the window's caption
  int16_t on_screen;            //!< a top-level window of mode 0
  XinWindow* parent_window;     //!< null: the main window
  XinMenu* menu;                //!< released with the definition
  int32_t icon_id;
  int32_t initial_focus_cid;
  char* interface_text;         //!< copied into the interface (its help file)
  int16_t no_maximize_box;
  int32_t native_value_7;
  int16_t window_option_4;      //!< window mode 4
  int16_t enter_as_tab;         //!< Enter in a form moves like the next-field key
  int32_t enter_target;         //!< cid an Enter after a typed sign moves to; 0 none
  int16_t edit_menu;            //!< the layer keeps the edit commands of the interface
  XinWindow* menu_window;       //!< the window whose menu holds them; null: the interface's own
};

struct XI_FORM_DEF {
  int32_t tab_cid;
};

struct XI_FIELD_DEF {
  int32_t pos_v, pos_h;     //!< form units
  int16_t width;            //!< form units
  int16_t button_space;     //!< pixels after the button; 0 rounds
  int32_t pixel_v, pixel_h; //!< used when either is not zero
  int32_t pixel_width;      //!< used when not zero
  XinRect field_rect;       //!< form units; takes precedence when any value is set
  int32_t attrib;
  int32_t tab_cid;
  int16_t buffer_size;      //!< at least 1
  int32_t color_1, color_2, color_3, color_4, color_5, color_6, color_7, color_8;
  int16_t button;
  int16_t button_inside;
  int32_t button_side;      //!< 2 left; 0 left when preference 54 is off
  int32_t field_value_1;
  XI_BITMAP* field_bitmap;
  int16_t button_values[6];
  int16_t mnemonic_instance;
  uint8_t mnemonic;
  int32_t button_width;     //!< pixels; below 1 computed
  int32_t field_value_2, field_value_3;
  int32_t pixel_height;     //!< 0: the font's line height plus 4
  XiFont* font;
};

struct XI_BUTTON_DEF {
  int32_t button_type;      //!< 0 push, 1 check, 2 radio, 3 tab radio, 4 check as push, 5 radio as push
  XinRect rect;             //!< form units
  XinRect pixel_rect;       //!< used when any value is set
  int32_t attrib;
  char* text;
  int32_t tab_cid;
  int16_t default_button;
  int16_t cancel_button;
  int32_t down_icon_rid, icon_rid;
  int32_t icon_placement_1;
  int16_t icon_placement_2, icon_placement_3;
  XI_BITMAP* bitmap_a;
  XI_BITMAP* bitmap;
  XI_BITMAP* bitmap_b;
  int16_t checked;
  int32_t fore_color, back_color, down_face_color, down_text_color;
  int16_t invalidate_redraw;
  int32_t draw_mode;        //!< 1 drawn by the layer, 2 native, else preference 35
  uint8_t mnemonic;
  int16_t mnemonic_instance;
  int16_t is_default;
  int32_t color_9;
  int16_t default_switch;
  XiFont* font;
  XI_BITMAP* bitmap_c;
  char* tooltip_text;
  int16_t right_box;
  XI_OBJ_DEF* label_def;    //!< the static text that labels the button
  XI_OBJ* label_object;     //!< an already created label
};

//! Allocated with the language's allocator, not tree memory.
struct XI_CONTAINER_DEF {
  XinRect rect;             //!< form units
  XinRect pixel_rect;
  int32_t orientation;
  int32_t tab_cid;
  int16_t button_width, button_height;
  int16_t packed;
  int16_t container_option;
};

struct XI_GROUP_DEF {
  int32_t member_count;
  int32_t* members;         //!< a block under the record
};

struct XI_LINE_DEF {
  XinPoint point1, point2;             //!< form units
  XinPoint pixel_point1, pixel_point2; //!< used when any value is set
  int32_t fore_color;
  int32_t back_color;
  int16_t well;
  int32_t attrib;
};

struct XI_RECT_DEF {
  XinRect rect;
  XinRect pixel_rect;
  int32_t fore_color;
  int32_t back_color;       //!< 0: system colour 1
  int32_t light_color, shadow_color;
  int32_t draw_style;       //!< 0 plain, 1 sunk, 2 raised, 3 and 4 double, 5 plain with bitmap, 6 themed
  XI_BITMAP* bitmap;
  int32_t attrib;
};

struct XI_TEXT_DEF {
  XinRect rect;
  XinRect pixel_rect;
  int32_t attrib;
  char* text;
  int32_t fore_color;       //!< 0: system colour 8
  int32_t back_color;       //!< 0: the interface's background
  XiFont* font;
  uint8_t mnemonic;
  int16_t mnemonic_instance;
  XI_OBJ_DEF* button_def;   //!< the button this text labels
  XI_OBJ* button_object;
};

struct XI_SELF_DRAWN_DEF {
  XinRect rect;
  XinRect pixel_rect;
  int32_t attrib;
  int32_t tab_cid;
};

struct XI_COLUMN_DEF {
  int32_t attrib;
  int16_t sort_number;
  int16_t width;            //!< characters
  int16_t width_2, width_3;
  int16_t pixel_width;      //!< 0: computed from width
  int16_t text_size;        //!< raised to 2
  char* heading_text;
  int16_t column_option_1;
  int32_t column_value_1, column_value_2;
  int16_t column_options[4];
  int16_t position;         //!< 0: placed by sort_number
  XiFont* font;
  int32_t column_value_3;
  int16_t column_option_2, column_option_3;
  XI_BITMAP* heading_bitmap;
  int16_t column_flags[10];
  int32_t icon_rid, down_icon_rid;
};

struct XI_LIST_DEF {
  int32_t pos_v, pos_h;     //!< form units (pixels with character widths)
  int16_t height;
  int16_t width;            //!< 0: the sum of the column widths
  int32_t pixel_v, pixel_h;
  int16_t pixel_height;
  int16_t pixel_width;
  int32_t attrib;
  int32_t color_1, color_2, color_3, color_4, color_5, color_6, color_7, color_8, color_9, color_10;
  int16_t list_option_1;
  int16_t vscroll_inside;
  int16_t vertical_scroll_bar;
  int16_t list_options_2[2];     //!< columns resizable, columns movable
  int16_t list_option_3;    //!< kept in the list object: its rows follow a dragged scroll-bar thumb
  int16_t list_option_4;
  int32_t tab_cid;
  int16_t list_options_5[4];
  int32_t initial_record;
  int32_t list_value_1;
  int16_t list_options_6[2];     //!< the first: a column dragged off the heading is deleted
  int16_t fill_window;
  XiFont* font;
  int32_t list_value_2;     //!< passed on: cid of the partner list whose shown rows follow this list's scrolling
  int16_t list_flag_1, list_flag_2;
  int32_t list_value_3;
  int16_t list_option_7;
  int32_t list_value_4, list_value_5;
  int16_t list_flags_3[7];       //!< the third: selected cells keep their own back colour; the fifth: rows
                                 //!< dragged to other lists; the seventh: rows dragged out
  int32_t list_value_6;
  int16_t list_options_8[2];
  int16_t list_option_9;
  int32_t hscroll_cid;      //!< 0: the list's cid plus 6000
  XI_BITMAP* list_bitmap;
  int32_t own_font;
};

// Builders: each allocates the record and its type record under the parent (top-level when
// null), checks the parent's type and appends the new definition to it; a wrong parent raises
// the builder's error (fatal) and gives null.
XI_OBJ_DEF* xi_create_itf_def(int32_t cid, XI_EVENT_HANDLER handler, const XinRect* rect, const char* title,
                              intptr_t app_data);
XI_OBJ_DEF* xi_add_form_def(XI_OBJ_DEF* itf, int32_t cid, int32_t tab_cid);
XI_OBJ_DEF* xi_add_line_def(XI_OBJ_DEF* itf, int32_t cid, const XinPoint* point1, const XinPoint* point2,
                            int32_t attrib, int32_t fore_color, int32_t back_color, int16_t well);
XI_OBJ_DEF* xi_add_list_def(XI_OBJ_DEF* itf, int32_t cid, int32_t v, int32_t h, int32_t height, int32_t attrib,
                            int32_t color_1, int32_t color_3, int32_t color_2, int32_t color_4, int32_t color_5,
                            int32_t tab_cid);
XI_OBJ_DEF* xi_add_column_def(XI_OBJ_DEF* list, int32_t cid, int32_t attrib, int32_t sort_number, int32_t width,
                              int32_t text_size, const char* heading);
XI_OBJ_DEF* xi_add_field_def(XI_OBJ_DEF* form, int32_t cid, int32_t v, int32_t h, int32_t width, int32_t attrib,
                             int32_t tab_cid, int32_t buffer_size, int32_t color_2, int32_t color_1,
                             int32_t color_3, int32_t color_4, int32_t color_5);
XI_OBJ_DEF* xi_add_container_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t orientation,
                                 int32_t tab_cid, int32_t container_option);
XI_OBJ_DEF* xi_add_button_def(XI_OBJ_DEF* parent, int32_t cid, const XinRect* rect, int32_t attrib,
                              const char* text, int32_t tab_cid);
XI_OBJ_DEF* xi_add_text_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib, const char* text);
XI_OBJ_DEF* xi_add_rect_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib, int32_t fore_color,
                            int32_t back_color);
XI_OBJ_DEF* xi_add_self_drawn_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib);
XI_OBJ_DEF* xi_add_group_def(XI_OBJ_DEF* itf, int32_t cid, int32_t member_count, const int32_t* members);

//! Makes room for one more pointer in a children array (capacity a multiple of 10).
void xi_def_children_reserve(void*** children, int32_t count, void* owner);
//! The pixel rectangle the definition will occupy; null (untouched) for a group.
XinRect* xi_get_def_rect(const XI_OBJ_DEF* def, XinRect* rect);
//! Releases the fonts, bitmaps and menus of the tree, then frees its memory.
void xi_def_free(XI_OBJ_DEF* def);
//! The font an object made from the definition will use (the default font without one).
void xi_def_font(XiFont* out, const XI_OBJ_DEF* def);
//! Whether the definitions of this tree count list and column widths in characters.
bool xi_def_char_widths(const XI_OBJ_DEF* def);

// Rebuilding a definition from a live object: a new top-level record of the object's type with
// its geometry in form units, its text, new handles on its fonts and one more use of its bitmaps.
XI_OBJ_DEF* xi_def_from_object(XI_OBJ* object);
//! A list definition with one column definition per column, in column order.
XI_OBJ_DEF* xi_list_def_from_object(XI_OBJ* list);
//! One column's definition; null when the column is not among its list's children.
XI_OBJ_DEF* xi_column_def_from_object(XI_OBJ* column);
