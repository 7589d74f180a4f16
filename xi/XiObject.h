// The XI object tree: XI_OBJ records with their per-type data blocks, built
// from definition trees by xi_create and torn down by xi_delete.
//
// An object record is a tree-memory block under its parent's record (an
// interface under the given parent, or the tree root); its texts, children
// array and data block are blocks under the record, so freeing the record
// frees everything it owns and every descendant object. Font handles in data
// blocks live on the heap and XI bitmaps are use-counted: both are released
// explicitly (xi_obj_resources_release) before the tree goes.
//
// Cell (type 8) and row (type 12) records are never tree members: a list hands
// out cells from a ring of six records, rows are built on the stack.
#pragma once

#include "host/contract/XinContract.h"
#include "xi/XiDefs.h"

#include <cstdint>

struct XI_BITMAP;
struct XI_ITF_DATA;
class XiFont;

//! Attribute bits every object type shares.
enum XiAttrib : int32_t {
  XI_ATR_ENABLED = 0x01,
  XI_ATR_VISIBLE = 0x40,
  XI_ATR_FOCUSABLE = 0x41,
  XI_ATR_RJUST = 0x10,
  XI_ATR_PASSWORD = 0x800,
  XI_ATR_SELECTED = 0x1000,
  XI_ATR_VCENTER = 0x2000,
  XI_ATR_NO_FOCUS = 0x4000,
  XI_ATR_HCENTER = 0x10000,
};

struct XI_FORM_DATA {
  XI_OBJ* focus_field;
  int32_t attrib;           //!< 0x41 at creation
  int32_t tab_cid;
};

struct XI_FIELD_DATA {
  void* editor;             //!< the field editor record (made by the field editor)
  int32_t tab_cid;
  XinRect rect_fu;          //!< zero when defined by position and width
  int32_t pos_v, pos_h;     //!< form units
  int32_t width_fu;
  XinRect field_rect;       //!< pixels: the entry box
  int16_t has_button;
  int16_t button_left;      //!< the button sits at the left edge
  int32_t button_mode;
  int32_t field_value_1;
  XI_BITMAP* button_bitmap;
  int32_t button_width;
  XinRect button_rect;
  int16_t button_values[2];
  int16_t font_set;         //!< the field has a font of its own
  int16_t field_word;
  int16_t button_inside;    //!< the button lies inside the entry box
  uint8_t mnemonic;
  int16_t button_gap;
  int32_t attrib;
  XiFont* font;             //!< the entry box's font (the field editor's, until it exists)
};

struct XI_GROUP_DATA {
  int16_t cid_count;
  int32_t* cids;
  XI_OBJ** members;         //!< rebuilt from the cids on every request
};

struct XI_LINE_DATA {
  XinPoint points[2];       //!< pixels
  XinPoint points_fu[2];
  int32_t fore_color;
  int32_t back_color;
  int16_t well;
  int32_t attrib;
};

struct XI_RECT_DATA {
  XinRect rect;
  XinRect rect_fu;
  int32_t fore_color;
  int32_t back_color;
  int32_t light_color, shadow_color;
  int32_t style;
  int32_t attrib;
  XI_BITMAP* bitmap;
};

struct XI_TEXT_DATA {
  XinRect rect;
  XinRect rect_fu;
  char* text;
  int32_t attrib;
  XiFont* font;
  int32_t fore_color;       //!< 0: system colour 8; disabled: preference 45
  int32_t back_color;       //!< 0: transparent
  uint8_t mnemonic;
  int16_t mnemonic_instance;
  XI_OBJ_DEF* label_of_def;
  XI_OBJ* label_of;
};

struct XI_COLUMN_DATA {
  int16_t sort_number;
  int16_t tooltip_set;
  int32_t attrib;
  XiFont* font;
  XI_BITMAP* heading_bitmap;
  char* heading;
  int32_t justify_option;
  int16_t column_option;    //!< the definition's column flag 7, kept for the application to read
};

struct XI_SELF_DRAWN_DATA {
  XinRect rect;
  XinRect rect_fu;
  int32_t attrib;
  int32_t tab_cid;
};

//! The button block: what the object layer keeps of a button.
struct XI_BTN_DATA {
  int32_t type;             //!< the definition's button_type
  XinRect rect;             //!< pixels
  XinRect rect_fu;
  int32_t attrib;
  char* text;
  int32_t tab_cid;
  int16_t dflt;             //!< Enter presses it
  int16_t cancel;           //!< Escape presses it
  int16_t is_default;       //!< drawn as the default button
  int16_t checked;
  int16_t draw_mode;        //!< 1 drawn by the layer, 2 native window
  int32_t fore_color, back_color;
  uint8_t mnemonic;
  int16_t mnemonic_instance;
  XinWindow* native;        //!< its own native window, or null
  XI_BITMAP* up_bitmap;
  XI_BITMAP* down_bitmap;
  XI_BITMAP* disabled_bitmap;
  XI_BITMAP* hover_bitmap;
  int32_t icon_rid, down_icon_rid;
  XiFont* font;
  char* tooltip_text;       //!< tree block handed to its native window as its tooltip, or null
  XI_OBJ* label;            //!< the static text that labels it
  XI_OBJ_DEF* label_def;
  // state of the layer's own drawing and tracking
  int16_t down;             //!< shown pressed
  int16_t tracking;         //!< a press is being tracked
  int16_t hover;            //!< the mouse is over it
  int16_t in_frame;         //!< a button of a container that draws a frame
  int16_t flat, no_frame;
  int16_t hand_cursor;
  int16_t invalidate_redraw; //!< redrawn through invalidation while tracking
  int16_t right_box;        //!< a labelled check box or radio button keeps its box at the right
  int32_t down_face_color, down_text_color;
  int32_t color_9;
  XinRect full_rect;        //!< box and label of a labelled check box or radio button
  char* hover_sound;        //!< played once when the mouse enters it; null for none
};

struct XI_CONTAINER_DATA {
  XinRect rect;             //!< pixels
  XinRect rect_fu;
  int32_t orientation;
  int32_t tab_cid;
  int16_t button_width, button_height;
  int16_t packed;
  int16_t option;
  int32_t button_type;      //!< the kind all its buttons share; -1 while empty
  struct XI_CONTAINER_LAYOUT* layout; //!< heap record, deleted with the container's resources
};

//! The list data block: the list manager, the list's native scroll bars and the ring of cell
//! records through which cells are addressed as objects.
struct XI_LIST_DATA {
  XinRect rect;             //!< pixels, as the definition gives it
  int32_t attrib;
  int32_t tab_cid;
  XiFont* font;
  XI_BITMAP* bitmap;
  int32_t hscroll_cid;
  int16_t vertical_scroll_bar;
  int16_t scrolls_horizontally;
  XinWindow* vscroll;
  XinWindow* hscroll;
  int32_t initial_record;
  int16_t scrolled_to_start;
  int16_t vscroll_inside;   //!< the vertical bar stands inside the list's frame, below the headings
  XinRect vscroll_frame;    //!< the strip of the frame above an inside bar, beside the headings
  int16_t scroll_width;     //!< width of the scrolling columns; 0 without horizontal scrolling
  struct LM_RECORD* lm;
  XI_OBJ* cell_ring;        //!< six cell records, a block under the data
  int16_t current_cell;     //!< index of the ring record that holds the current cell
  int16_t partner_scrolling;
  int16_t own_font;         //!< the definition gave the list a font of its own
  int16_t follows_thumb;    //!< the rows follow the scroll bar's thumb while it is dragged
  int32_t min_rows;         //!< the definition's least rows of text, 0 for the list manager's default
  int16_t skip_inside;      //!< a tab stop of its own even when no column takes the focus; a step out
                            //!< of the list starts from the list itself
  int16_t no_row_request;   //!< focus on a list without a selected row selects none (no event 36)
  int16_t has_button;       //!< the list shows a button of its own, drawn and tracked by the layer
  XinRect button_rect;      //!< the button's pixel rectangle in interface coordinates
  XI_BITMAP* button_bitmap; //!< drawn in place of the plus sign; the application's, no use held
  int16_t button_down;      //!< the button is drawn pressed
  int16_t button_tracking;  //!< a press on the button is being tracked
};

struct XI_CELL_PART {
  int32_t row;
  int32_t column;           //!< the column's index among the list's children
  uint8_t row_outside;      //!< the row lies outside the rows the list holds
};

struct XI_ROW_PART {
  int16_t row;
  uint8_t row_outside;
};

struct XI_OBJ {
  int32_t cid;
  XI_OBJ* itf;              //!< the tree's interface; an interface names itself
  XI_OBJ* parent;
  int32_t type;             //!< XI_OBJ_TYPE
  int16_t nbr_children;
  XI_OBJ** children;        //!< display and creation order
  intptr_t user_data;
  intptr_t user_data2;
  char* help_key;
  char* tooltip;
  int32_t mark;             //!< 1 at creation and whenever it takes the focus
  union {
    void* data;
    XI_ITF_DATA* itf;
    XI_FORM_DATA* form;
    XI_FIELD_DATA* field;
    XI_GROUP_DATA* group;
    XI_LINE_DATA* line;
    XI_RECT_DATA* rect;
    XI_TEXT_DATA* text;
    XI_COLUMN_DATA* column;
    XI_SELF_DRAWN_DATA* self_drawn;
    XI_BTN_DATA* btn;
    XI_CONTAINER_DATA* container;
    XI_LIST_DATA* list;
    XI_CELL_PART cell;
    XI_ROW_PART row;
    intptr_t words[3];
  } v;
};

//! Builds the object tree of the definition under the parent; null when an interface could not be made.
//! A modal interface returns only after its loop, when it may be gone: the result then only tells
//! that it was made, and the caller learns of its end from the clean-up event.
XI_OBJ* xi_create(XI_OBJ* parent, XI_OBJ_DEF* def, int16_t in_list = 0);
//! Deletes the object and its subtree; false when a column's deletion was refused.
int16_t xi_delete(XI_OBJ* object);
int16_t xi_delete_nested(XI_OBJ* object, bool nested);
void xi_create_children(XI_OBJ_DEF* def, XI_OBJ* parent, int16_t in_list);
//! Puts the object into its parent's children: appended at -1, else at the index.
void xi_child_insert(XI_OBJ* object, int32_t index);
//! Takes the object out of its parent's children; 20001 (fatal) when it is not there.
void xi_child_remove(XI_OBJ* object);
//! The children (a group's members, resolved from its cids).
XI_OBJ** xi_children_get(XI_OBJ* object, int32_t* count);
//! The position among the parent's children; the child count when not found.
int32_t xi_child_index(XI_OBJ* object);
bool xi_is_descendant(XI_OBJ* root, XI_OBJ* object);
bool xi_obj_in_live_itf(XI_OBJ* object, XI_OBJ* itf);
//! A cid for an object made without one; -1 once when the counter wraps.
int32_t xi_dynamic_cid_get(XI_OBJ* itf);
//! The object's attribute word, or 0 for types without one.
int32_t xi_obj_attrib(const XI_OBJ* object);
//! Whether the object has the visible bit.
bool xi_obj_visible(const XI_OBJ* object);
//! Marks the object's pixel rectangle for repainting in its interface's window.
void xi_obj_invalidate(XI_OBJ* object, int32_t grow = 0);
