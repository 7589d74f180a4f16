// The text-edit engine record: XI_TEXT keeps one editable text of the
// interface layer (a field's, a list cell's, a tree node field's), its
// buffer, its display lines, its selection and its drawing place.
//
// The text is a zero-terminated byte string (Windows-1252) in a tree block
// under the record; the byte 10 ends a paragraph. A multi-line text is broken
// into display lines, one XI_TEXT_LINE per line:
//
//   lines[i].start             first byte of line i
//   lines[i + 1].start         one past its last byte (the terminator for the last line)
//
// A line that ends a paragraph holds its line feed, which measures and draws as
// one space. After one edit the lines are broken again from one line before the
// change until their starts meet the old ones (shifted by the edit's length
// change), whose measured widths are kept.
//
// The snapshot: one process-wide copy of an engine's text, lines, selection
// and scroll place, taken before a change (TxtEdit) and compared by the paint
// (TxtPaint), which then draws only the lines that differ.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;
class XiFont;

//! Text length (in bytes, terminator excluded) past which nothing is typed or pasted.
inline constexpr int32_t kTxtMaxLength = 32766;

struct XI_TEXT_LINE {
  int32_t start;       //!< offset of the line's first byte
  int32_t sel_from;    //!< in-line offset where the selection begins; -1 when it does not touch the line
  int32_t sel_to;      //!< in-line offset where it ends; -1 likewise
  int32_t anchor_at;   //!< in-line offset of the anchor; -2 when the anchor is elsewhere
  int32_t pixel_width; //!< width of the line's text; 0 until measured
};

struct XI_TEXT {
  char* text;                 //!< the buffer, a tree block under the record
  char* saved_text;           //!< the text when editing began or was set; Escape restores it
  int32_t width;              //!< the area's width, scroll bar included
  int32_t text_width;         //!< width for the text: width, less the scroll bar and 3 with one
  int32_t min_size;           //!< smallest buffer size a resize gives
  int32_t buffer_size;        //!< bytes, terminator included: the longest text is one less
  int32_t allocated;          //!< bytes allocated for the buffer
  int16_t growable;           //!< the buffer grows (in steps of 32 bytes); else buffer_size is a limit
  int32_t line_height;        //!< leading + ascent + descent
  int32_t leading, ascent, descent;
  XiFont* font;               //!< a counted handle of its own (heap)
  XinWindow* window;          //!< where the engine draws
  XI_OBJ* owner;              //!< the object it edits for (its attribute 0x04 selects all on entry)
  XinRect rect;               //!< the engine's area
  XinRect clip_rect;          //!< where drawing is allowed
  int32_t fore_color, back_color;
  int32_t paint_fore, paint_back; //!< colours of the current paint
  int16_t multi_line;
  int16_t right_justify;      //!< single line: aligned to the right edge
  int16_t password;           //!< single line: shown as one "#" per character
  int16_t read_only;
  int16_t cr_ok;              //!< Enter inserts a line feed
  int16_t owner_flag;         //!< kept for the owner; the engine never reads it
  int32_t line_count;
  int32_t line_capacity;
  XI_TEXT_LINE* lines;        //!< a tree block under the record
  int32_t visible_lines;      //!< whole lines that fit in rect, at least 1
  int16_t scroll_bar;         //!< the engine shows a vertical scroll bar
  XinWindow* scroll_bar_window;
  int32_t scroll_bar_width;   //!< 0: preference 17
  int32_t sb_last_proportion, sb_last_position; //!< -1 until first set
  int32_t scroll_bar_cid;
  int16_t external_scroll_bar; //!< the bar lives as long as the engine, not only while active
  XI_OBJ* itf;                //!< the interface of window
  int16_t visible;
  int32_t max_lines;          //!< 0: no limit
  int16_t active;             //!< being edited: has the caret
  int32_t anchor;             //!< the selection's fixed end
  int32_t sel_start, sel_end; //!< sel_start <= sel_end
  int16_t selecting;          //!< a mouse drag selects
  int16_t word_selecting;     //!< a double-click drag selects by words
  int16_t right_pressed;      //!< the last press was the right button's
  int32_t word_anchor;        //!< offset of the double click
  int32_t caret_h, caret_v;   //!< where the caret was last shown
  int16_t timer_set;          //!< the triple-click timer runs
  int32_t timer;
  int16_t text_set;           //!< a text was set at least once
  int32_t top_line;           //!< first visible line (multi-line)
  int32_t scroll_offset;      //!< characters scrolled out (single line; at the right when right_justify)
};

//! A zeroed engine under the owner block, drawing in the window.
XI_TEXT* txt_create(XinWindow* window, int32_t width, const XiFont& font, void* owner_block, int16_t multi_line,
                    int32_t scroll_bar_cid, int16_t external_scroll_bar);
void txt_destroy(XI_TEXT* text);
//! Takes a tree block holding a text as the buffer (moved under the record).
void txt_set_buffer(XI_TEXT* text, char* block);
//! The owner changed the buffer in place.
void txt_text_changed(XI_TEXT* text, int16_t keep_selection);
void txt_set_text(XI_TEXT* text, const char* value);
//! As txt_set_text, also setting the width (-1 keeps it) and, when asked, the window's font.
void txt_set_text_width(XI_TEXT* text, const char* value, int32_t width, int16_t set_font);
void txt_set_width(XI_TEXT* text, int32_t width);
void txt_set_rect(XI_TEXT* text, const XinRect* rect);
void txt_set_font(XI_TEXT* text, const XiFont& font);
void txt_refresh(XI_TEXT* text);
void txt_set_buffer_size(XI_TEXT* text, int32_t size);
void txt_set_visible(XI_TEXT* text, int16_t visible);
void txt_save_text(XI_TEXT* text);
//! The engine of the focus object of the window's interface (a field's, or the edited cell's); null otherwise.
XI_TEXT* txt_current(XinWindow* window);

//! Resizes the buffer for a wanted size; the number of bytes that may be copied.
int32_t txt_buffer_resize(XI_TEXT* text, int32_t wanted, int16_t shrink);
//! Breaks the text into lines: all of it, or after one edit from one line before the first changed line.
void txt_break_lines(XI_TEXT* text, int16_t incremental, int32_t first_line, int32_t length_change,
                     int32_t change_position);
void txt_scroll_bar_update(XI_TEXT* text, int16_t force);
//! Maps the font to the window and takes its metrics.
void txt_font_apply(XI_TEXT* text);
//! Pixel width of length bytes at text (line feeds measure as spaces).
int32_t txt_width(XI_TEXT* text, const char* bytes, int32_t length);
//! The text's length.
int32_t txt_length(const XI_TEXT* text);
//! The byte length of a line (to the next line's start, or the terminator).
int32_t txt_line_length(const XI_TEXT* text, int32_t line);
//! The line that holds the offset (the last line for the text's end).
int32_t txt_line_of(const XI_TEXT* text, int32_t offset);
//! Whether the interface of the engine's window is being destroyed.
bool txt_itf_destroying(const XI_TEXT* text);
void txt_scroll_bar_create(XI_TEXT* text);
void txt_scroll_bar_destroy(XI_TEXT* text);

//! The smallest count in [0, limit] whose width reaches the target (limit when none does). Widths grow
//! with the count, so a binary search keeps long single lines from being measured once per character.
template <class Width>
int32_t txt_smallest_reaching(int32_t limit, int32_t target, Width width) {
  int32_t low = 0, high = limit;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (width(middle) >= target)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

//! The snapshot slot: the engine copy taken before a change, or null.
XI_TEXT* txt_snapshot();
void txt_snapshot_take(XI_TEXT* text);
void txt_snapshot_drop();
