/*
 * Turns native events into selection, text and scroll changes of an XI_TEXT record and redraws the
 * result. txt_event hands an event to a handler; mouse selection ends in txt_select, while keys,
 * edits and scrolling end in txt_update. The selection is a pair of byte offsets with sel_start
 * not above sel_end, and the anchor marks the end that stays while the caret end moves. A snapshot
 * taken before a change lets the paint skip what stayed the same; txt_update drops it when done,
 * whereas txt_select leaves that to its caller. In multi-line text the selection marks in the line
 * table must be recomputed before a paint.
 */
#include "xi/te/TxtEdit.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiErrors.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/te/TxtPaint.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kPrefSelectOnClick = 6;
constexpr int32_t kPrefWheelLines = 14;
constexpr int32_t kPrefTripleClick = 31;

// Only a space and a line feed separate words, so a tab or a punctuation mark counts as part of a
// word.
bool Blank(char byte) {
  return byte == ' ' || byte == '\n';
}

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

//! Width of shown characters: for a password one "#" per character.
int32_t ShownWidth(XI_TEXT* text, int32_t from, int32_t count) {
  if (count <= 0)
    return 0;
  // One measurement serves any count: with a "#" 7 wide, 5 characters give 35. The caret, the hit
  // test and the scrolling share this width, so they agree with the "#" string that PaintSingle
  // draws.
  if (text->password && !text->multi_line)
    return txt_width(text, "#", 1) * count;
  return txt_width(text, text->text + from, count);
}

//! The end of the selection opposite the anchor.
int32_t CaretEnd(const XI_TEXT* text) {
  // For a selection from 3 to 7, anchor 3 gives 7 and anchor 7 gives 3. When the selection is
  // empty both ends are equal and either branch gives the caret.
  return text->anchor == text->sel_start ? text->sel_end : text->sel_start;
}

// Empties the selection at one offset. The anchor is written too, because CaretEnd relies on it
// being one of the two ends.
void SetAll(XI_TEXT* text, int32_t offset) {
  text->sel_start = text->sel_end = text->anchor = offset;
}

//! The caret end goes to the target; the anchor stays.
void Extend(XI_TEXT* text, int32_t target) {
  // Ordering the pair here lets the target cross the anchor: with anchor 5, target 2 gives 2 to 5
  // and target 9 gives 5 to 9.
  text->sel_start = std::min(text->anchor, target);
  text->sel_end = std::max(text->anchor, target);
}

XinRect TextArea(const XI_TEXT* text) {
  XinRect area = text->rect;
  area.right = area.left + text->text_width;
  return area;
}

// Where End puts the caret. A line that another follows stops before its last character, since the
// offset after it already belongs to the next line: start 10 and length 6 give 15. The last line
// ends at the text's length.
int32_t LineEndTarget(const XI_TEXT* text, int32_t line) {
  const int32_t start = text->lines[line].start;
  if (line + 1 >= text->line_count)
    return txt_length(text);
  return start + std::max(0, txt_line_length(text, line) - 1);
}

//! Up and down: the offset in the other line under the caret's horizontal place.
int32_t VerticalTarget(XI_TEXT* text, int32_t from, int32_t line) {
  const int32_t own = txt_line_of(text, from);
  // The horizontal place is measured afresh from the current offset and is not remembered between
  // moves, so passing through a short line pulls the caret left for the lines after it.
  const int32_t x = txt_width(text, text->text + text->lines[own].start, from - text->lines[own].start);
  const int32_t start = text->lines[line].start;
  // Past its last character a line that another follows ends: that offset is the next line's start.
  const int32_t last = line + 1 < text->line_count ? txt_line_length(text, line) - 1 : txt_line_length(text, line);
  // Takes the first offset whose width reaches x. With characters 8 wide and x at 20, the widths
  // 0, 8, 16, 24 stop at the third character. A line too short to reach x falls through to its
  // end.
  for (int32_t i = 0; i <= last; ++i)
    if (txt_width(text, text->text + start, i) >= x)
      return start + i;
  return LineEndTarget(text, line);
}

// Skips the blanks before the caret, then the word before them, without leaving the caret's line.
// In "one two" from offset 7 it walks back to 4 and returns 3, the place before the separating
// blank; from 3 it reaches 0. At the start of a later line it steps to just before the last
// character of the line above.
int32_t WordLeft(XI_TEXT* text, int32_t from) {
  int32_t lower = 0;
  if (text->multi_line && text->line_count > 0) {
    const int32_t line = txt_line_of(text, from);
    lower = text->lines[line].start;
    if (from == lower && line > 0)
      return lower - 1;
  }
  int32_t i = from;
  while (i > lower && Blank(text->text[i - 1]))
    --i;
  while (i > lower && !Blank(text->text[i - 1]))
    --i;
  return i > lower ? i - 1 : lower;
}

// Goes over blanks, a word and the blanks after it, so the caret lands where the next word begins:
// in "one two" from 0 it returns 4. In multi-line text the start of the next line is the furthest
// it goes.
int32_t WordRight(XI_TEXT* text, int32_t from) {
  int32_t upper = txt_length(text);
  if (text->multi_line && text->line_count > 0) {
    const int32_t line = txt_line_of(text, from);
    if (line + 1 < text->line_count)
      upper = text->lines[line + 1].start;
  }
  int32_t i = from;
  while (i < upper && Blank(text->text[i]))
    ++i;
  while (i < upper && !Blank(text->text[i]))
    ++i;
  while (i < upper && Blank(text->text[i]))
    ++i;
  return i;
}

// Walks back to the offset just after the nearest blank, or to 0. An offset that already follows a
// blank is returned as it is. Line breaks made without a line feed do not stop it.
int32_t WordStart(const XI_TEXT* text, int32_t offset) {
  while (offset > 0 && !Blank(text->text[offset - 1]))
    --offset;
  return offset;
}

// The counterpart of WordStart: stops on the first blank at or after the offset, or at the text's
// length, so the blank itself stays out of the selection.
int32_t WordEnd(const XI_TEXT* text, int32_t offset) {
  const int32_t length = txt_length(text);
  while (offset < length && !Blank(text->text[offset]))
    ++offset;
  return offset;
}

void ScrollToCaret(XI_TEXT* text) {
  if (text->line_count <= text->visible_lines) {
    text->top_line = 0;
    return;
  }
  const int32_t line = txt_line_of(text, CaretEnd(text));
  if (line < text->top_line)
    text->top_line = line;
  else if (line >= text->top_line + text->visible_lines)
    text->top_line = line - text->visible_lines + 1;
  // Keeps the last page full: with 10 lines and 5 visible, a top line of 8 goes back to 5. This
  // matters after a deletion has shortened the text.
  if (text->line_count - text->top_line < text->visible_lines)
    text->top_line = text->line_count - text->visible_lines;
}

// Sets scroll_offset, a count of hidden characters: those at the left end, or at the right end
// when the text is right-justified. It changes just when the caret is outside the visible width.
void HScrollToCaret(XI_TEXT* text) {
  const int32_t length = txt_length(text);
  const int32_t caret = CaretEnd(text);
  if (!text->right_justify) {
    if (caret < text->scroll_offset) {
      text->scroll_offset = caret;
      return;
    }
    // How far the caret lies beyond the right edge. With characters 8 wide, nothing hidden, the
    // caret at 30 and an area of 200, the excess is 240 - 0 - 200 = 40, so 5 more characters are
    // hidden.
    const int32_t excess = ShownWidth(text, 0, caret) - ShownWidth(text, 0, text->scroll_offset) - text->text_width;
    if (excess <= 0)
      return;
    const int32_t from = text->scroll_offset;
    text->scroll_offset += txt_smallest_reaching(caret - from, excess,
                                            [&](int32_t count) { return ShownWidth(text, from, count); });
    return;
  }
  // Right-justified text mirrors the case above: characters are counted from the end of the text
  // back to the caret, and fewer of them than are hidden means that the caret lies in the hidden
  // part.
  const int32_t after = length - caret;
  if (after < text->scroll_offset) {
    text->scroll_offset = after;
    return;
  }
  const int32_t hidden = ShownWidth(text, length - text->scroll_offset, text->scroll_offset);
  const int32_t excess = ShownWidth(text, caret, after) - hidden - text->text_width;
  if (excess <= 0)
    return;
  // As on the left, the fewest characters whose width reaches the excess: stopping while the hidden
  // width is still at or below it would leave the caret short of the area whenever no count matches.
  const int32_t from = text->scroll_offset;
  text->scroll_offset += txt_smallest_reaching(after - from, excess, [&](int32_t count) {
    return ShownWidth(text, length - from - count, from + count) - hidden;
  });
}

//! Moves the pixels of the area when the view scrolled against the snapshot.
void ScrollPixels(XI_TEXT* text, int16_t keep_caret_visible) {
  XI_TEXT* snapshot = txt_snapshot();
  if (snapshot && keep_caret_visible && text->top_line != snapshot->top_line) {
    const int32_t distance = (snapshot->top_line - text->top_line) * text->line_height;
    txt_snapshot_drop();
    xi_pending_obj_set(text->owner);
    XinRect area = TextArea(text);
    area.bottom = area.top + text->visible_lines * text->line_height;
    XinRect shown{};
    if (xi_rect_intersect(&shown, area, text->clip_rect))
      xi_scroll_rect(text->window, &shown, 0, distance);
  }
  // Fetched again, because the vertical step above may have dropped the snapshot.
  snapshot = txt_snapshot();
  if (snapshot && text->scroll_offset != snapshot->scroll_offset) {
    const int32_t length = txt_length(text);
    auto scrolled = [&](int32_t count) {
      return text->right_justify ? ShownWidth(text, length - count, count) : ShownWidth(text, 0, count);
    };
    // The snapshot's offset belongs to the text before the change, which may have been longer.
    // Without the limit, measuring would run past the end of the present text.
    const int32_t before = std::min(snapshot->scroll_offset, length);
    // The sign follows the side that hides characters. Going from 2 to 7 hidden characters, each 8
    // wide, gives 16 - 56 = -40 for left-justified text and +40 for right-justified.
    const int32_t distance = text->right_justify ? scrolled(text->scroll_offset) - scrolled(before)
                                                 : scrolled(before) - scrolled(text->scroll_offset);
    txt_snapshot_drop();
    xi_pending_obj_set(text->owner);
    XinRect area = TextArea(text);
    area.bottom = area.top + text->line_height;
    XinRect shown{};
    if (xi_rect_intersect(&shown, area, text->clip_rect))
      xi_scroll_rect(text->window, &shown, distance, 0);
  }
}

// Removes up to count bytes, cut to what the text holds, and leaves an empty selection at from. It
// ends in a full txt_update, so the caller's snapshot is gone afterwards.
void DeleteRange(XI_TEXT* text, int32_t from, int32_t count) {
  const int32_t length = txt_length(text);
  count = std::min(count, length - from);
  if (count <= 0)
    return;
  // Looked up before the bytes move, while the line table still describes the text.
  const int32_t line = text->multi_line ? txt_line_of(text, from) : 0;
  // The extra byte carries the closing zero along. Deleting 3 bytes at 2 from "abcdef" moves 6 - 2
  // - 3 + 1 = 2 bytes and leaves "abf".
  std::memmove(text->text + from, text->text + from + count, size_t(length - from - count) + 1);
  SetAll(text, from);
  txt_update(text, 1, 1, line, -count, from);
}

// Puts one byte in place of the selection. The result tells whether the key was used, not whether
// the text changed: a full buffer gives 1 with changed left as it was, while a control key or a
// refused Return gives 0.
int16_t InsertChar(XI_TEXT* text, int32_t key, int16_t* changed) {
  if (key > 255)
    return 0;
  if (key == 13 || key == 10) {
    if (!text->cr_ok || text->read_only)
      return 0;
    // Both Return codes are stored as a line feed, which is the line separator that the rest of
    // the engine looks for.
    key = 10;
  } else if (key < 32 || key == 127) {
    return 0;
  }
  if (text->sel_start != text->sel_end) {
    DeleteRange(text, text->sel_start, text->sel_end - text->sel_start);
    *changed = 1;
    // The update inside DeleteRange dropped the snapshot. A new one lets the second paint compare
    // with the text as it stands after the deletion.
    txt_snapshot_take(text);
  }
  const int32_t length = txt_length(text);
  if (length >= kTxtMaxLength)
    return 1;
  // One byte is kept for the closing zero: a fixed buffer of 10 takes 9 characters and refuses the
  // tenth.
  if (!text->growable && length >= text->buffer_size - 1)
    return 1;
  if (text->growable)
    txt_buffer_resize(text, length + 2, 0);
  // Checked for fixed and growable buffers alike, after any resize: the move below writes length +
  // 2 bytes in all, counting the new character and the zero.
  if (!text->text || text->allocated < length + 2)
    return 1;
  const int32_t at = text->sel_start;
  const int32_t line = text->multi_line ? txt_line_of(text, at) : 0;
  std::memmove(text->text + at + 1, text->text + at, size_t(length - at) + 1);
  text->text[at] = char(uint8_t(key));
  SetAll(text, at + 1);
  if (text->multi_line && line < text->line_count)
    text->lines[line].pixel_width = 0;
  // This raises the size of a growable buffer only; for a fixed one the check above has already
  // ensured that length + 2 fits.
  text->buffer_size = std::max(text->buffer_size, length + 2);
  txt_update(text, 1, 1, line, 1, at);
  *changed = 1;
  return 1;
}

//! A move: the target from the caret end, or -1 for none (up from the first line, down from the last).
enum class Move { Left, Right, Up, Down, Home, End, WordLeft, WordRight };

// Works out where a move leads without touching the selection. Multi-line text whose line table is
// empty is treated as a single line, so Home and End then mean the whole text and Up and Down give
// -1.
int32_t MoveTarget(XI_TEXT* text, Move move, int32_t from) {
  const int32_t length = txt_length(text);
  const bool lines = text->multi_line && text->line_count > 0;
  const int32_t line = lines ? txt_line_of(text, from) : 0;
  switch (move) {
  case Move::Left: return std::max(0, from - 1);
  case Move::Right: return std::min(length, from + 1);
  case Move::Up: return line > 0 ? VerticalTarget(text, from, line - 1) : -1;
  case Move::Down: return lines && line + 1 < text->line_count ? VerticalTarget(text, from, line + 1) : -1;
  case Move::Home: return lines ? text->lines[line].start : 0;
  case Move::End: return lines ? LineEndTarget(text, line) : length;
  case Move::WordLeft: return WordLeft(text, from);
  case Move::WordRight: return WordRight(text, from);
  }
  return -1;
}

//! Applies one move to the selection by the rules of the keys.
void MoveApply(XI_TEXT* text, Move move, int16_t shift) {
  const bool empty = text->sel_start == text->sel_end;
  // Without shift, Left and Right collapse a selection to the matching side instead of stepping: 3
  // to 7 becomes 3 or 7. Other moves start from the caret end.
  if (!shift && !empty && (move == Move::Left || move == Move::Right)) {
    SetAll(text, move == Move::Left ? text->sel_start : text->sel_end);
    return;
  }
  const int32_t caret = CaretEnd(text);
  const int32_t target = MoveTarget(text, move, caret);
  // No line to move to. Without shift, a selection still collapses when its caret end is on the
  // side of the move; otherwise nothing changes.
  if (target < 0) {
    if (!shift && !empty && move == Move::Up && caret == text->sel_start)
      SetAll(text, text->sel_start);
    if (!shift && !empty && move == Move::Down && caret == text->sel_end)
      SetAll(text, text->sel_end);
    return;
  }
  if (shift)
    Extend(text, target);
  else
    SetAll(text, target);
}

// Handles a press in a fixed order: a third click first, then selecting everything on activation,
// then placing the caret. A right press counts only while activating. The calls to txt_select pass
// force, so that an earlier unfinished selection cannot block them.
void MouseDown(XI_TEXT* text, const XinEvent& event, int16_t activating) {
  text->right_pressed = 0;
  const bool right = event.mouse.button == 1;
  if (right && !activating)
    return;
  const int32_t length = txt_length(text);
  // The timer started by DoubleClick is still running, so this press is the third click and
  // selects the whole text.
  if (text->timer_set) {
    XinWindowTimerKill(text->window, text->timer);
    text->timer_set = 0;
    txt_select(text, 0, length, 0, 1, 1, 1);
    return;
  }
  if (activating && (!text->owner || (xi_obj_attrib(text->owner) & 0x04)) && Pref(kPrefSelectOnClick)) {
    txt_select(text, 0, length, 0, 1, 1, 1);
    return;
  }
  // The hit test measures characters, so the engine's font has to be in place first. That is also
  // why the calls below pass 0 for font.
  txt_font_apply(text);
  const int32_t at = txt_hit_test(text, event.mouse.v, event.mouse.h);
  if (event.mouse.shift)
    txt_select(text, text->anchor, at, text->anchor, 1, 0, 1);
  else
    txt_select(text, at, at, at, 1, 0, 1);
  if (right) {
    // Places the caret but starts no drag. Until the next press or activation the flag makes
    // txt_select ignore calls without force, which keeps the selection from being changed by them.
    text->right_pressed = 1;
    return;
  }
  XinWindowMouseTrap(text->window, 1);
  text->selecting = 1;
}

// Extends the selection to the pointer, by characters from the anchor or by whole words from
// word_anchor. Does nothing when neither kind of selection is running.
void DragTo(XI_TEXT* text, const XinEvent& event) {
  const int32_t at = txt_hit_test(text, event.mouse.v, event.mouse.h);
  if (text->selecting) {
    txt_select(text, text->anchor, at, text->anchor, 1, 0, 1);
    return;
  }
  if (!text->word_selecting)
    return;
  // The word first clicked stays selected whichever way the drag goes. In "one two three" with
  // word_anchor 5, dragging to 9 selects 4 to 13 anchored at 4, and dragging to 1 selects 0 to 7
  // anchored at 7.
  if (at >= text->word_anchor) {
    const int32_t start = WordStart(text, text->word_anchor);
    txt_select(text, start, WordEnd(text, at), start, 1, 0, 1);
  } else {
    const int32_t end = WordEnd(text, text->word_anchor);
    txt_select(text, WordStart(text, at), end, end, 1, 0, 1);
  }
}

void MouseMove(XI_TEXT* text, const XinEvent& event) {
  if (!text->selecting && !text->word_selecting)
    return;
  // txt_select repaints but does not drop the snapshot, so it is taken and dropped around each
  // mouse move.
  txt_snapshot_take(text);
  DragTo(text, event);
  txt_snapshot_drop();
}

void MouseUp(XI_TEXT* text, const XinEvent& event) {
  if (text->selecting) {
    // The selecting flag must still be set here, because DragTo uses it to choose selection by
    // characters. It is cleared after this last extension.
    DragTo(text, event);
    XinWindowMouseRelease();
    text->selecting = 0;
    return;
  }
  if (text->word_selecting) {
    XinWindowMouseRelease();
    text->word_selecting = 0;
  }
}

// Selects the word under the pointer and traps the mouse for a drag by words. word_anchor keeps
// the offset clicked, not the word's start, and DragTo finds the word's ends from it again.
void DoubleClick(XI_TEXT* text, const XinEvent& event) {
  const int32_t at = txt_hit_test(text, event.mouse.v, event.mouse.h);
  const int32_t start = WordStart(text, at);
  txt_select(text, start, WordEnd(text, at), start, 1, 0, 1);
  XinWindowMouseTrap(text->window, 1);
  text->word_selecting = 1;
  text->word_anchor = at;
  // While this timer runs, the next press counts as a third click. A preference of 0 or less
  // starts no timer, and a third press then just places the caret.
  if (const int32_t interval = Pref(kPrefTripleClick); interval > 0) {
    text->timer = XinWindowTimerSet(text->window, interval);
    text->timer_set = 1;
  }
}

void ScrollBarEvent(XI_TEXT* text, const XinEvent& event) {
  txt_snapshot_take(text);
  xi_caret_suspend(text->window);
  switch (event.control.action) {
  case 1: txt_scroll_lines(text, -1); break;
  case 2: txt_scroll_lines(text, 1); break;
  case 3: txt_scroll_lines(text, -text->visible_lines); break;
  case 4: txt_scroll_lines(text, text->visible_lines); break;
  case 5:
  case 6: {
    // A full bar (proportion 1000) has nothing to scroll: guard the division.
    const int32_t room = 1000 - std::clamp(text->sb_last_proportion, 0, 999);
    // Positions are scaled by the room the thumb leaves. With 110 lines, 10 visible and a
    // proportion of 100, room is 900 and position 450 gives 100 * 450 / 900 = 50. The product is
    // taken in 64 bits so that a long text does not overflow it.
    const int64_t top = int64_t(text->line_count - text->visible_lines) * event.control.position / room;
    text->top_line = int32_t(std::clamp<int64_t>(top, 0, std::max(0, text->line_count - text->visible_lines)));
    // The caret is not kept in view here, since that would undo the scrolling just asked for. No
    // text changed, so lines are not broken again.
    txt_update(text, 0, 0, 0, 0, 0);
    break;
  }
  default: break;
  }
  xi_caret_restore(text->window);
  txt_snapshot_drop();
}

// The preference gives the lines per event and the sign of the delta only the direction; a delta
// of 0 counts as up.
void Wheel(XI_TEXT* text, const XinEvent& event) {
  if (!text->visible || !text->multi_line)
    return;
  txt_snapshot_take(text);
  xi_caret_suspend(text->window);
  const int32_t lines = Pref(kPrefWheelLines);
  txt_scroll_lines(text, event.wheel.delta >= 0 ? -lines : lines);
  xi_caret_restore(text->window);
  txt_snapshot_drop();
}

} // namespace

// Gives each line its share of the selection, relative to the line's start. With lines starting at
// 0, 10 and 20 and a selection from 5 to 23, the shares are 5 to 10, 0 to 10 and 0 to 3.
// txt_line_of needs a current line table, so lines are broken before this runs.
void txt_sel_lines(XI_TEXT* text) {
  for (int32_t i = 0; i < text->line_count; ++i) {
    text->lines[i].sel_from = -1;
    text->lines[i].sel_to = -1;
    // An unset anchor is -2 so that it cannot equal an unset mark of -1.
    text->lines[i].anchor_at = -2;
  }
  if (text->line_count == 0)
    return;
  const int32_t first = txt_line_of(text, text->sel_start);
  const int32_t last = txt_line_of(text, text->sel_end);
  XI_TEXT_LINE& from = text->lines[first];
  from.sel_from = text->sel_start - from.start;
  if (text->sel_start == text->anchor)
    from.anchor_at = from.sel_from;
  XI_TEXT_LINE& to = text->lines[last];
  to.sel_to = text->sel_end - to.start;
  if (text->sel_end == text->anchor)
    to.anchor_at = to.sel_to;
  for (int32_t i = first; i <= last; ++i) {
    XI_TEXT_LINE& line = text->lines[i];
    // Fills the gaps: the last line starts at 0, the first runs to its full length, and lines in
    // between, which have neither mark yet, are covered whole.
    if (line.sel_to >= 0 && line.sel_from < 0)
      line.sel_from = 0;
    if (line.sel_from >= 0 && line.sel_to < 0)
      line.sel_to = txt_line_length(text, i);
    if (line.sel_from < 0 && line.sel_to < 0) {
      line.sel_from = 0;
      line.sel_to = txt_line_length(text, i);
    }
  }
}

void txt_caret_hide(XI_TEXT* text) {
  if (text->window)
    xi_caret_off(text->window);
}

// Shows the caret for an active engine with an empty selection, provided its place is inside the
// visible area. In multi-line text it reads the line marks, so txt_sel_lines must have run since
// the last change.
void txt_caret_show(XI_TEXT* text) {
  if (!text->active || text->sel_start != text->sel_end || !text->window)
    return;
  XinRect clip{};
  if (!xi_rect_intersect(&clip, TextArea(text), text->clip_rect))
    return;
  int32_t h = 0, v = 0, height = text->line_height;
  const int32_t at = text->sel_start;
  if (!text->multi_line) {
    const int32_t length = txt_length(text);
    if (text->right_justify) {
      // The start of the text lies at right - full width + hidden width. For 10 characters 8 wide,
      // right edge 200 and 2 hidden, that is 136, and a caret at 8 lands on 200.
      h = text->rect.right - ShownWidth(text, 0, length) +
          ShownWidth(text, length - text->scroll_offset, text->scroll_offset) + ShownWidth(text, 0, at);
    } else {
      h = text->rect.left + ShownWidth(text, 0, at) - ShownWidth(text, 0, text->scroll_offset);
    }
    v = text->rect.top + text->line_height;
    // v is the caret's lower edge. When the line is taller than the rectangle, the caret is
    // shortened by the overshoot and ends at the rectangle's bottom.
    if (text->right_justify && v > text->rect.bottom) {
      height -= v - text->rect.bottom;
      v = text->rect.bottom;
    }
    if (h < clip.left || h > clip.right)
      return;
  } else {
    // Looks for the anchor among the lines in view; with an empty selection that is the caret's
    // line. If it is scrolled out of view, no caret is shown.
    int32_t k = 0;
    for (; k < text->visible_lines && text->top_line + k < text->line_count; ++k) {
      const XI_TEXT_LINE& line = text->lines[text->top_line + k];
      if (line.anchor_at >= 0 && (line.sel_from == line.anchor_at || line.sel_to == line.anchor_at))
        break;
    }
    if (k >= text->visible_lines || text->top_line + k >= text->line_count)
      return;
    const XI_TEXT_LINE& line = text->lines[text->top_line + k];
    h = text->rect.left + txt_width(text, text->text + line.start, line.anchor_at);
    v = text->rect.top + (k + 1) * text->line_height;
  }
  text->caret_h = h;
  text->caret_v = v;
  xi_caret_on(text->window, h, v, height, &clip);
}

// Sets the selection, scrolls its caret end into view and repaints. Reversed ends are swapped and
// all offsets are limited to the text. Without force the call is ignored during a mouse selection
// or after a right press.
void txt_select(XI_TEXT* text, int32_t start, int32_t end, int32_t anchor, int16_t caret, int16_t font,
                int16_t force) {
  if (!text || !text->text)
    return;
  if ((text->selecting || text->right_pressed) && !force)
    return;
  if (start > end)
    std::swap(start, end);
  const int32_t length = txt_length(text);
  text->sel_start = std::clamp(start, 0, length);
  text->sel_end = std::clamp(end, 0, length);
  text->anchor = std::clamp(anchor, 0, length);
  const bool anchored = text->anchor == text->sel_start || text->anchor == text->sel_end;
  // An inactive engine stores the offsets but neither scrolls nor paints when a caret is asked
  // for.
  if (!text->active && caret) {
    // An anchor that matches neither end is reported as an error, though the offsets have been
    // stored by then.
    if (!anchored)
      xi_raise(30301, 1);
    return;
  }
  if (font)
    txt_font_apply(text);
  if (caret)
    txt_caret_hide(text);
  if (text->multi_line) {
    txt_sel_lines(text);
    ScrollToCaret(text);
  } else {
    HScrollToCaret(text);
  }
  txt_scroll_bar_update(text, 0);
  xi_caret_suspend(text->window);
  txt_paint(text, 0, 0, 1);
  xi_caret_restore(text->window);
  if (caret)
    txt_caret_show(text);
  if (!anchored)
    xi_raise(30301, 1);
}

// The anchor is the start as passed, before any swap: 9 and 4 select 4 to 9 with the caret end at
// 4.
void txt_set_sel(XI_TEXT* text, int32_t start, int32_t end) {
  txt_select(text, start, end, start, 1, 1, 0);
}

// Either output may be null, and a null engine gives 0 for both.
void txt_get_sel(const XI_TEXT* text, int32_t* start, int32_t* end) {
  if (start)
    *start = text ? text->sel_start : 0;
  if (end)
    *end = text ? text->sel_end : 0;
}

void txt_get_sel_anchor(const XI_TEXT* text, int32_t* start, int32_t* end, int32_t* anchor) {
  txt_get_sel(text, start, end);
  if (anchor)
    *anchor = text ? text->anchor : 0;
}

void txt_update(XI_TEXT* text, int16_t keep_caret_visible, int16_t rebreak, int32_t first_line,
                int32_t length_change, int32_t change_position) {
  txt_caret_hide(text);
  if (text->multi_line) {
    if (rebreak)
      txt_break_lines(text, 1, first_line, length_change, change_position);
    txt_sel_lines(text);
  }
  // Painting comes before the scroll to the caret, so the new text is drawn at the old scroll
  // position; ScrollPixels then moves pixels that are already up to date.
  txt_paint(text, 0, 0, 1);
  if (!text->multi_line)
    HScrollToCaret(text);
  else if (keep_caret_visible)
    ScrollToCaret(text);
  txt_caret_show(text);
  txt_scroll_bar_update(text, 0);
  ScrollPixels(text, keep_caret_visible);
  txt_caret_show(text);
  // The snapshot serves one update. A caller that makes a second change, as InsertChar does, has
  // to take another.
  txt_snapshot_drop();
}

// Moves the view by lines, negative towards the start, and stops at the first line or at the last
// full page. The caret may end up out of view.
void txt_scroll_lines(XI_TEXT* text, int32_t lines) {
  const int32_t last = std::max(0, text->line_count - text->visible_lines);
  if (lines > 0)
    text->top_line = std::min(text->top_line + lines, last);
  else
    text->top_line = std::max(0, text->top_line + lines);
  txt_update(text, 0, 0, 0, 0, 0);
}

int32_t txt_hit_test(XI_TEXT* text, int32_t v, int32_t h) {
  if (!text->text)
    return 0;
  int32_t from = 0, length = txt_length(text), x = 0;
  if (text->multi_line && text->line_count > 0) {
    const int32_t height = std::max(1, text->line_height);
    int32_t line = 0;
    if (v < text->rect.top)
      line = std::max(0, text->top_line - ((text->rect.top - v) / height + 1));
    else
      line = std::min(text->line_count - 1, text->top_line + (v - text->rect.top) / height);
    from = text->lines[line].start;
    length = txt_line_length(text, line);
    // The line feed is left out, so a point past the end of a paragraph lands before it and not on
    // the next line.
    if (length > 0 && text->text[from + length - 1] == '\n')
      --length;
    x = h - text->rect.left;
  } else if (text->right_justify) {
    const int32_t full = ShownWidth(text, 0, length);
    x = h - (text->rect.right - full + ShownWidth(text, length - text->scroll_offset, text->scroll_offset));
  } else {
    x = h - text->rect.left + ShownWidth(text, 0, text->scroll_offset);
  }
  x = std::clamp(x, 0, ShownWidth(text, from, length));
  // The count whose place lies between the middles of the characters before and after it.
  int32_t low = 0, high = length;
  while (low < high) {
    // Rounding up is needed: with high one above low, rounding down would give low again and the
    // loop would not end. For 5 characters 8 wide and x at 13, the tries 3, 1, 2 compare 20, 4 and
    // 12 with 13 and leave 2.
    const int32_t middle = (low + high + 1) / 2;
    const int32_t before = ShownWidth(text, from, middle - 1);
    const int32_t at = ShownWidth(text, from, middle);
    if ((before + at) / 2 <= x)
      low = middle;
    else
      high = middle - 1;
  }
  return from + low;
}

// Editing keys set changed when the text changes, and moving keys leave it alone. A result of 0
// leaves the key to the caller, for example Up in a single line or Escape with nothing to restore.
int16_t txt_key(XI_TEXT* text, int32_t key, int16_t shift, int16_t* changed) {
  auto move = [&](Move kind, int32_t times) {
    // Paging is a line move repeated visible_lines times, followed by a single update. Once the
    // first or last line is reached, further repeats find no target.
    for (int32_t i = 0; i < times; ++i)
      MoveApply(text, kind, shift);
    txt_update(text, 1, 0, 0, 0, 0);
    return int16_t(1);
  };
  switch (key) {
  case 127:
    // Read-only text still reports the key as used, so the caller does not act on it.
    if (text->read_only)
      return 1;
    if (text->sel_start != text->sel_end)
      DeleteRange(text, text->sel_start, text->sel_end - text->sel_start);
    else if (text->sel_start < txt_length(text))
      DeleteRange(text, text->sel_start, 1);
    else
      return 1;
    *changed = 1;
    return 1;
  case 8:
    if (text->read_only)
      return 1;
    if (text->sel_start != text->sel_end)
      DeleteRange(text, text->sel_start, text->sel_end - text->sel_start);
    else if (text->sel_start > 0)
      DeleteRange(text, text->sel_start - 1, 1);
    else
      return 1;
    *changed = 1;
    return 1;
  case 27:
    if (!text->saved_text || std::strcmp(text->saved_text, text->text) == 0)
      return 0;
    {
      // Setting the text saves it again into saved_text: restore from a copy.
      const std::string saved(text->saved_text);
      txt_set_text(text, saved.c_str());
    }
    *changed = 1;
    return 1;
  case 301: return text->multi_line ? move(Move::Up, 1) : 0;
  case 302: return text->multi_line ? move(Move::Down, 1) : 0;
  case 303: return move(Move::Right, 1);
  case 304: return move(Move::Left, 1);
  case 305: return text->multi_line ? move(Move::Up, text->visible_lines) : 1;
  case 306: return text->multi_line ? move(Move::Down, text->visible_lines) : 1;
  case 307:
  case 309: return move(Move::Home, 1);
  case 308:
  case 310: return move(Move::End, 1);
  case 313: return move(Move::WordLeft, 1);
  case 314: return move(Move::WordRight, 1);
  default: break;
  }
  // Return is passed back to the caller even in read-only text; other keys are swallowed.
  if (text->read_only)
    return key == 13 || key == 10 ? 0 : 1;
  return InsertChar(text, key, changed);
}

// Makes the engine ready for input; a null or already active one is left alone. Line breaks and
// marks are brought up to date before painting, and the caret comes last.
void txt_activate(XI_TEXT* text) {
  if (!text || text->active)
    return;
  txt_save_text(text);
  text->active = 1;
  text->right_pressed = 0;
  int16_t force = 0;
  if (text->scroll_bar && !text->external_scroll_bar) {
    txt_scroll_bar_create(text);
    force = 1;
  }
  const int32_t length = txt_length(text);
  // Right-justified text with its selection still at 0 starts with the caret at the end.
  if (text->right_justify && text->sel_start == 0 && text->sel_end == 0 && !text->selecting)
    SetAll(text, length);
  if (text->multi_line) {
    txt_break_lines(text, 0, 0, 0, 0);
    txt_sel_lines(text);
    if (text->top_line > text->line_count - text->visible_lines)
      ScrollToCaret(text);
  } else {
    txt_font_apply(text);
    HScrollToCaret(text);
  }
  txt_scroll_bar_update(text, force);
  txt_paint(text, 0, 0, 1);
  txt_caret_show(text);
}

// Hides the caret and, unless told to keep it, collapses the selection: to its end in
// right-justified text, otherwise to its start. txt_select is called with caret 0 so that it does
// not show the caret again.
void txt_deactivate(XI_TEXT* text, int16_t keep_selection) {
  if (!text || !text->active)
    return;
  txt_caret_hide(text);
  if (!keep_selection) {
    const int32_t at = text->right_justify ? text->sel_end : text->sel_start;
    txt_select(text, at, at, at, 0, 1, 0);
  }
  text->active = 0;
  // An external scroll bar is left in place, and so is the engine's own while the interface is
  // being destroyed.
  if (!text->external_scroll_bar && !txt_itf_destroying(text))
    txt_scroll_bar_destroy(text);
  txt_snapshot_drop();
}

// Mouse points come in the coordinates of the engine's rectangle: owners hand on what the interface
// layer converted.
int16_t txt_event(XI_TEXT* text, XinEvent* event, int16_t activating, int16_t* changed) {
  // Lets callers pass null for changed. The value is cleared before the checks, so it is defined
  // even when the engine or the event is null.
  int16_t ignored = 0;
  if (!changed)
    changed = &ignored;
  *changed = 0;
  if (!text || !event)
    return 0;
  switch (event->type) {
  case XinEventUpdate: txt_paint(text, 0, 0, 1); return 0;
  case XinEventMouseDown: MouseDown(text, *event, activating); return 0;
  case XinEventMouseUp: MouseUp(text, *event); return 0;
  case XinEventMouseMove: MouseMove(text, *event); return 0;
  case XinEventMouseDouble: DoubleClick(text, *event); return 0;
  case XinEventChar: {
    // Must precede the key, since the paint compares the changed text with this copy.
    txt_snapshot_take(text);
    const int16_t used = txt_key(text, event->key.key, event->key.shift, changed);
    txt_snapshot_drop();
    return used;
  }
  case XinEventControl: ScrollBarEvent(text, *event); return 0;
  case XinEventTimer:
    // The time for a third click is over. Timers with another id are ignored.
    if (text->timer_set && event->timer.id == text->timer) {
      XinWindowTimerKill(text->window, text->timer);
      text->timer_set = 0;
    }
    return 0;
  case XinEventMouseWheel: Wheel(text, *event); return 0;
  default: return 0;
  }
}
