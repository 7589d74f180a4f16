/*
 * Paints a text engine: lines of text with the selected part in swapped colours, the background
 * around them and the strip beside the scroll bar. txt_paint settles the colours, font, clip and
 * drawing tools, then goes to PaintLines or PaintSingle, which build on Pieces, Piece and Fill.
 * Both compare with the snapshot, when there is one, and leave out what looks the same. The last
 * text colours set are kept in two globals shared by all engines, so txt_paint must load them from
 * the window before anything is drawn.
 */
#include "xi/te/TxtPaint.h"

#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiFont.h"
#include "xi/te/TxtEdit.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int32_t g_fore = 0;
int32_t g_back = 0;

// Rectangles are given as top, left, bottom, right, and an empty or reversed one is skipped. The
// window's pen and brush are changed and not put back here; txt_paint restores them at the end.
void Fill(XI_TEXT* text, const XinRect& rect, int32_t color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, color};
  XinWindowPenSet(text->window, &hollow);
  XinWindowBrushSet(text->window, &brush);
  xi_rect_draw(text->window, &rect);
}

//! Draws one piece of a line on its background cell (leading strip included); its width (measured when
//! not known, -1).
int32_t Piece(XI_TEXT* text, int32_t h, int32_t baseline, const char* bytes, int32_t count, bool inverted,
              int32_t known = -1) {
  if (count <= 0)
    return 0;
  // A selected piece swaps the two paint colours and needs none of its own.
  const int32_t fore = inverted ? text->paint_back : text->paint_fore;
  const int32_t back = inverted ? text->paint_fore : text->paint_back;
  const int32_t width = known >= 0 ? known : txt_width(text, bytes, count);
  // The cell reaches from the top of the leading strip to the descent. With baseline 13, ascent 11
  // and leading 2 it starts at 0.
  Fill(text, XinRect{baseline - text->ascent - text->leading, h, baseline + text->descent, h + width}, back);
  txt_colors_set(text->window, fore, back, 1);
  xi_text_draw(text->window, *text->font, h, baseline, bytes, count);
  return width;
}

//! Normal, inverted, normal: the parts before, inside and after the selection [from, to).
void Pieces(XI_TEXT* text, int32_t h, int32_t baseline, const char* bytes, int32_t length, int32_t from,
            int32_t to, int32_t width = -1) {
  // Without a selection the line is one piece and the known width can be used. A split line has
  // its pieces measured one by one, as that width covers just the whole line.
  if (from < 0 || to < 0 || from >= to) {
    Piece(text, h, baseline, bytes, length, false, width);
    return;
  }
  from = std::min(from, length);
  to = std::min(to, length);
  // Each piece starts where the previous one ended. For 10 bytes with a selection from 3 to 7, the
  // pieces hold 3, 4 and 3 bytes; empty ones draw nothing and add 0.
  h += Piece(text, h, baseline, bytes, from, false);
  h += Piece(text, h, baseline, bytes + from, to - from, true);
  Piece(text, h, baseline, bytes + to, length - to, false);
}

// The last line has no following start to measure against, so the end of the snapshot's text is
// used.
int32_t SnapshotLineLength(const XI_TEXT* snapshot, int32_t line) {
  const int32_t end = line + 1 < snapshot->line_count ? snapshot->lines[line + 1].start
                                                     : int32_t(std::strlen(snapshot->text));
  return end - snapshot->lines[line].start;
}

//! The selection a line shows: an empty one (the caret alone) shows as none.
bool SameMarks(const XI_TEXT_LINE& a, const XI_TEXT_LINE& b) {
  const bool a_shown = a.sel_from >= 0 && a.sel_from < a.sel_to;
  const bool b_shown = b.sel_from >= 0 && b.sel_from < b.sel_to;
  if (!a_shown || !b_shown)
    return a_shown == b_shown;
  return a.sel_from == b.sel_from && a.sel_to == b.sel_to;
}

// True when the line already stands on the screen as it would be drawn. Lines are compared by
// number, which works only while the top line is the same; otherwise, or without a snapshot, the
// line is drawn. Lengths are compared first, so the byte comparison stays inside both texts.
bool LineUnchanged(const XI_TEXT* text, int32_t line, int32_t length) {
  const XI_TEXT* snapshot = txt_snapshot();
  if (!snapshot || !snapshot->text || line >= snapshot->line_count || snapshot->top_line != text->top_line)
    return false;
  const XI_TEXT_LINE& was = snapshot->lines[line];
  const XI_TEXT_LINE& now = text->lines[line];
  return SnapshotLineLength(snapshot, line) == length &&
         std::memcmp(snapshot->text + was.start, text->text + now.start, size_t(length)) == 0 &&
         SameMarks(was, now);
}

void PaintLines(XI_TEXT* text, const XinRect& area) {
  int32_t top = text->rect.top;
  // A visible_lines of 0 means no limit, so all lines from the top line on are painted.
  const int32_t count = text->visible_lines ? text->visible_lines : text->line_count;
  for (int32_t i = text->top_line; i < text->line_count && i < text->top_line + count;
       ++i, top += text->line_height) {
    const XI_TEXT_LINE& line = text->lines[i];
    const int32_t length = txt_line_length(text, i);
    if (LineUnchanged(text, i, length))
      continue;
    const int32_t baseline = top + text->leading + text->ascent;
    char* bytes = text->text + line.start;
    // A paragraph's line feed draws as a space.
    const bool feed = length > 0 && bytes[length - 1] == '\n';
    // The byte is changed in the engine's own text, so it must be put back after drawing: line
    // breaking, the hit test and the snapshot comparison look for the line feed.
    if (feed)
      bytes[length - 1] = ' ';
    // The line table's width is the whole line's, its line feed measured as the space drawn here.
    Pieces(text, text->rect.left, baseline, bytes, length, line.sel_from, line.sel_to, line.pixel_width);
    if (feed)
      bytes[length - 1] = '\n';
    txt_clear_line_rest(text, line.pixel_width, text->rect.left, area.right, baseline, 0);
  }
  if (top < text->rect.bottom)
    Fill(text, XinRect{top, text->rect.left, text->rect.bottom, area.right}, text->paint_back);
}

std::string Shown(const char* text, int16_t password) {
  return password ? std::string(std::strlen(text), '#') : std::string(text);
}

void PaintSingle(XI_TEXT* text, const XinRect& area) {
  const std::string shown = Shown(text->text, text->password && !text->multi_line);
  const int32_t length = int32_t(shown.size());
  if (const XI_TEXT* snapshot = txt_snapshot(); snapshot && snapshot->text) {
    // Two empty selections count as equal, because a caret that moved does not change the drawn
    // text.
    const bool same_selection = (snapshot->sel_start == text->sel_start && snapshot->sel_end == text->sel_end) ||
                                (snapshot->sel_start == snapshot->sel_end && text->sel_start == text->sel_end);
    if (same_selection && Shown(snapshot->text, snapshot->password) == shown)
      return;
  }
  // Only the characters that show are drawn: a long line scrolled far is not drawn whole.
  const char* bytes = shown.data();
  const int32_t offset = std::min(text->scroll_offset, length);
  // One pixel more than the area, so that the character at the far edge is included even when it
  // shows only in part.
  const int32_t room = text->text_width + 1;
  int32_t first = 0, last = length, h = text->rect.left;
  if (text->right_justify) {
    last = length - offset;
    // Counts back from the last visible character. With 50 characters 8 wide, 5 hidden and an area
    // of 100, last is 45, the count is 13 and first is 32; the piece then starts 104 left of the
    // right edge.
    const int32_t count = txt_smallest_reaching(last, room, [&](int32_t n) { return txt_width(text, bytes + last - n, n); });
    first = last - count;
    h = text->rect.right - txt_width(text, bytes + first, last - first);
  } else {
    first = offset;
    // One more character is drawn than is needed to fill the width. With the same numbers, first
    // is 5 and last is 5 + 14 = 19.
    last = first + std::min(length - first, 1 + txt_smallest_reaching(length - first, room, [&](int32_t n) {
                                                 return txt_width(text, bytes + first, n);
                                               }));
  }
  const int32_t baseline = text->rect.top + text->leading + text->ascent;
  int32_t from = text->sel_start, to = text->sel_end;
  // A selection that is empty or wholly outside the drawn characters is passed as -1, which Pieces
  // takes as none.
  if (from == to || to <= first || from >= last) {
    from = to = -1;
  } else {
    // Offsets become relative to the first drawn character: a selection from 10 to 30 with first 5
    // and last 19 turns into 5 to 14.
    from = std::max(from, first) - first;
    to = std::min(to, last) - first;
  }
  Pieces(text, h, baseline, bytes + first, last - first, from, to);
  txt_clear_line_rest(text, txt_width(text, bytes + first, last - first), text->rect.left, area.right, baseline, 0);
}

//! The strip between the text and the scroll bar, in the background.
void PaintScrollBarGap(XI_TEXT* text) {
  // This strip lies outside the text area, so it needs a clip of its own. It replaces the one set
  // by txt_paint, which is why the text is drawn before it.
  XinRect strip{text->rect.top, text->rect.left + text->text_width, text->rect.bottom, text->rect.right};
  if (text->scroll_bar_window)
    strip.right -= text->scroll_bar_width;
  XinRect clipped{};
  if (xi_rect_intersect(&clipped, strip, text->clip_rect) && xi_clip_set(text->window, &clipped))
    Fill(text, clipped, text->paint_back);
  if (text->scroll_bar_window)
    XinWindowRectInvalidate(text->scroll_bar_window, nullptr);
}

} // namespace

// Passes on just the colours that differ from the last ones set. With apply 0 it records colours
// the window already has, without setting them.
void txt_colors_set(XinWindow* window, int32_t fore, int32_t back, int16_t apply) {
  if (apply) {
    if (fore != g_fore)
      XinWindowTextForeColorSet(window, fore);
    if (back != g_back)
      XinWindowTextBackColorSet(window, back);
  }
  g_fore = fore;
  g_back = back;
}

// Clears the part of a line that its text does not cover. From 10 to 210 with text 80 wide, that
// is 90 to 210, or 10 to 130 for a right-justified single line, where the free space is on the
// left.
void txt_clear_line_rest(XI_TEXT* text, int32_t text_width, int32_t left, int32_t right, int32_t baseline,
                         int32_t scrolled_width) {
  XinRect rest{baseline - text->ascent - text->leading, left, baseline + text->descent, right};
  if (text->right_justify && !text->multi_line)
    rest.right = right - text_width + scrolled_width;
  else
    rest.left = left + text_width - scrolled_width;
  Fill(text, rest, text->paint_back);
}

// Draws the engine in its own colours when fore is 0, and back is then ignored; otherwise both
// arguments are used. With leave_caret set, hiding and showing the caret is the caller's task, as
// in txt_update.
void txt_paint(XI_TEXT* text, int32_t fore, int32_t back, int16_t leave_caret) {
  // A hidden engine draws nothing.
  if (!text || !text->text || !text->window || !text->visible)
    return;
  const bool hide = !leave_caret && text->active;
  if (hide)
    txt_caret_hide(text);
  text->paint_fore = fore ? fore : text->fore_color;
  text->paint_back = fore ? back : text->back_color;
  txt_font_apply(text);
  XinRect area = text->rect;
  area.right = area.left + text->text_width;
  XinRect clipped{};
  if (!xi_rect_intersect(&clipped, area, text->clip_rect) || !xi_clip_set(text->window, &clipped))
    return;
  // One hold on the drawing context for the whole paint, not one per piece.
  XinWindowDrawBegin(text->window);
  XinDrawTools saved{};
  XinWindowDrawToolsGet(text->window, &saved);
  XinDrawTools tools = saved;
  tools.brush = XinBrush{1, text->paint_back};
  XinWindowDrawToolsSet(text->window, &tools);
  // The globals may still hold colours from another window or from before the tools were last
  // restored. Without this, txt_colors_set could skip a colour that the window does need.
  txt_colors_set(text->window, tools.fore_color, tools.back_color, 0);
  if (text->multi_line)
    PaintLines(text, area);
  else
    PaintSingle(text, area);
  if (text->scroll_bar)
    PaintScrollBarGap(text);
  // Tools and clip are put back while the drawing context is still held, so later drawing in the
  // window does not inherit the engine's settings.
  XinWindowDrawToolsSet(text->window, &saved);
  xi_clip_set(text->window, nullptr);
  XinWindowDrawEnd(text->window);
  if (hide)
    txt_caret_show(text);
}
