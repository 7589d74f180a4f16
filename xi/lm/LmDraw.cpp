#include "xi/lm/LmDraw.h"

#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiFontUse.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmDrag.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kBlack = 0x000000;

int32_t Color(const LM_RECORD* lm, int32_t number) {
  return lm->colors[number - 1];
}

void Fill(XinWindow* window, const XinRect& rect, int32_t color) {
  if (rect.bottom <= rect.top || rect.right <= rect.left)
    return;
  const XinPen hollow{0, 0, 0xFFFFFF};
  const XinBrush brush{1, color};
  XinWindowPenSet(window, &hollow);
  XinWindowBrushSet(window, &brush);
  XinWindowRectDraw(window, &rect);
}

void Line(XinWindow* window, int32_t color, int32_t v1, int32_t h1, int32_t v2, int32_t h2) {
  const XinPen pen{1, 1, color};
  XinWindowPenSet(window, &pen);
  const XinPoint from{v1, h1}, to{v2, h2};
  XinWindowPenMove(window, &from);
  XinWindowLineDraw(window, &to);
}

void Frame(LM_RECORD* lm) {
  const XinPen pen{1, 1, kBlack};
  const XinBrush hollow{0, 0xFFFFFF};
  XinWindowPenSet(lm->window, &pen);
  XinWindowBrushSet(lm->window, &hollow);
  // A horizontally scrolling list is framed at its visible width.
  XinRect rect{lm->top, lm->left, lm->bottom, lm->pixel_width ? lm->left + 4 + lm->pixel_width : lm->right};
  XinWindowRectDraw(lm->window, &rect);
  rect = XinRect{rect.top + 1, rect.left + 1, rect.bottom - 1, rect.right - 1};
  XinWindowRectDraw(lm->window, &rect);
}

XinFont* NativeFont(const LM_RECORD* lm, const XiFont& own) {
  if (own)
    return own->GetNativeFont();
  return lm->font && *lm->font ? (*lm->font)->GetNativeFont() : nullptr;
}

//! Draws a text with its baseline in the rectangle, clipped to it.
//! Right-justified with 0x10, centred across the rectangle (never left of it) with 0x10000, else at
//! the left edge after the margin; centred vertically with 0x2000 (the cells' baseline), else with the
//! baseline at the top plus leading plus ascent.
void Text(LM_RECORD* lm, XinFont* font, const XinRect& rect, const char* text, int32_t color, int32_t attrib) {
  if (!font || !text || !*text)
    return;
  XinWindowFontMap(lm->window, font);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  XinWindowTextForeColorSet(lm->window, color);
  XinWindowTextOpaqueSet(lm->window, 0);
  const int32_t margin = int32_t(xi_get_pref(15));
  const XinRect clip{rect.top, rect.left, rect.bottom, rect.right};
  XinWindowClipSet(lm->window, &clip);
  int32_t h = rect.left + margin;
  const int32_t width = XinFontTextWidthGet(font, text, -1);
  if (attrib & 0x10)
    h = rect.right - margin - width;
  else if (attrib & 0x10000)
    h = std::max(h, rect.left + (rect.right - rect.left - width) / 2);
  const int32_t baseline = (attrib & 0x2000) ? lm_cell_text_baseline(rect.top, rect.bottom, leading, ascent, descent)
                                             : rect.top + leading + ascent;
  XinWindowTextDraw(lm->window, font, h, baseline, text, -1);
  XinWindowClipSet(lm->window, nullptr);
}

//! A text in the rectangle (a cell's text area, inset by the margin): right-justified at its right
//! edge (0x10), centred (0x10000, never left of the rectangle) or at its left edge; the baseline at
//! the top plus leading plus ascent, centred.
//! Clipped to the clip rectangle when given, else to the text's own rectangle.
//! Every list centres its cell texts vertically: a list definition carries no setting that would
//! put them at the top of their rows.
void TextAligned(LM_RECORD* lm, XinFont* font, const XinRect& rect, const char* text, int32_t color, int32_t attrib,
                 const XinRect* clip = nullptr) {
  if (!font || !text || !*text)
    return;
  XinWindowFontMap(lm->window, font);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  XinWindowTextForeColorSet(lm->window, color);
  XinWindowTextOpaqueSet(lm->window, 0);
  XinWindowClipSet(lm->window, clip ? clip : &rect);
  const int32_t width = XinFontTextWidthGet(font, text, -1);
  int32_t h = rect.left;
  if (attrib & 0x10)
    h = rect.right - width;
  else if (attrib & 0x10000)
    h = std::max(rect.left, (rect.left + rect.right) / 2 - width / 2);
  const int32_t baseline = lm_cell_text_baseline(rect.top, rect.bottom, leading, ascent, descent);
  XinWindowTextDraw(lm->window, font, h, baseline, text, -1);
  XinWindowClipSet(lm->window, nullptr);
}

//! A button part: outlined, with a raised face (a flat one while it is held down) in the face colour
//! (0: the button face, preference 26), showing its own bitmap, else the text centred on it, else the
//! drop-down arrow; a bitmap or the arrow moves one pixel right and down while held.
void Button(LM_RECORD* lm, const XinRect& rect, const char* text, XinFont* font, int32_t color, bool pressed,
            XinBitmap* bitmap, int32_t face_color = 0) {
  if (!face_color)
    face_color = int32_t(xi_get_pref(XI_PREF_COLOR_CTRL));
  XinWindow* window = lm->window;
  const XinPen pen{1, 1, kBlack};
  const XinBrush hollow{0, 0xFFFFFF};
  XinWindowPenSet(window, &pen);
  XinWindowBrushSet(window, &hollow);
  XinWindowRectDraw(window, &rect);
  XinRect face{rect.top + 1, rect.left + 1, rect.bottom - 1, rect.right - 1};
  if (pressed)
    Fill(window, face, face_color);
  else
    xi_draw_3d_rect(window, &face, 0, 1, 0, face_color, 0, 1);
  const int32_t shift = pressed ? 1 : 0;
  const XinRect inside{face.top + int32_t(xi_get_pref(8)) + shift, face.left + int32_t(xi_get_pref(7)) + shift,
                       face.bottom - 1 + shift, face.right - 1 + shift};
  if (bitmap && !bitmap->image.isNull()) {
    const int32_t width = std::min(int32_t(bitmap->image.width()), face.right - inside.left);
    const int32_t height = std::min(int32_t(bitmap->image.height()), face.bottom - inside.top);
    if (width <= 0 || height <= 0)
      return;
    const XinRect target{inside.top, inside.left, inside.top + height, inside.left + width};
    const XinRect source{0, 0, height, width};
    XinWindowBitmapDraw(window, bitmap, &target, &source, -1);
    return;
  }
  if (text) {
    TextAligned(lm, font, face, text, color, 0x12000 | 0x10000);
    return;
  }
  if (XI_BITMAP* arrow = xi_drop_bitmap_get())
    xi_bitmap_draw(arrow, window, &inside, &inside, 0);
}

//! A heading text; one with line feeds is split into lines, the block centred in the heading and each
//! line drawn from its own top, without vertical centring.
void HeadingText(LM_RECORD* lm, XinFont* font, const XinRect& rect, const char* text, int32_t color,
                 int32_t attrib) {
  if (!font || !text || rect.right <= rect.left)
    return;
  if (!std::strchr(text, '\n')) {
    Text(lm, font, rect, text, color, attrib);
    return;
  }
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  const int32_t line = leading + ascent + descent;
  std::vector<std::string> lines;
  for (const char* start = text;;) {
    const char* end = std::strchr(start, '\n');
    lines.emplace_back(start, end ? size_t(end - start) : std::strlen(start));
    if (!end)
      break;
    start = end + 1;
  }
  int32_t top = rect.top + (rect.bottom - rect.top - line * int32_t(lines.size())) / 2;
  for (const std::string& piece : lines) {
    Text(lm, font, XinRect{top, rect.left, top + line, rect.right}, piece.c_str(), color, attrib & ~0x2000);
    top += line;
  }
}

//! The heading's bitmap (else its icon) with its top-left corner at the point, clipped to the heading.
void HeadingPicture(LM_RECORD* lm, const LM_COLUMN_RECORD* column, const XinRect& heading, int32_t h, int32_t v) {
  XinWindowClipSet(lm->window, &heading);
  if (column->bitmap && column->bitmap->bitmap) {
    int16_t width = 0, height = 0;
    xi_bitmap_size_get(column->bitmap, &width, &height);
    const XinRect at{v, h, v + height, h + width};
    xi_bitmap_draw(column->bitmap, lm->window, &at, &heading, 0);
  } else {
    XinWindowIconDraw(lm->window, h, v, column->icon_rid);
  }
  XinWindowClipSet(lm->window, nullptr);
}

//! The width a heading's bitmap takes at an end of the heading; an icon without bitmap takes 32 pixels.
int32_t PictureWidth(const LM_COLUMN_RECORD* column) {
  if (column->bitmap && column->bitmap->bitmap) {
    int16_t width = 0, height = 0;
    xi_bitmap_size_get(column->bitmap, &width, &height);
    return width;
  }
  return 32;
}

//! A heading's contents by the column's heading layout: layouts 0 and 3 put the bitmap or icon at the
//! column's icon offsets, and layout 3 (or a heading with neither) the text over the whole heading;
//! layouts 1 and 2 put the bitmap or icon at the left or right end and the text in the rest.
//! The text area is the heading grown by the given pixels on each side.
void HeadingContent(LM_RECORD* lm, const LM_COLUMN_RECORD* column, const XinRect& rect, int32_t grow, XinFont* font,
                    int32_t color) {
  const XinRect area{rect.top - grow, rect.left - grow, rect.bottom + grow, rect.right + grow};
  // Every list centres its headings vertically, as it does its cell texts: a list definition carries
  // no setting that would put them at the top of the heading.
  int32_t attrib = ((column->attrib & ~0x800) | 0x40 | 0x2000);
  if (column->center_heading)
    attrib = (attrib & ~0x10) | 0x10000;
  const bool picture = (column->bitmap && column->bitmap->bitmap) || column->icon_rid;
  if (!picture) {
    HeadingText(lm, font, area, column->heading, color, attrib);
    return;
  }
  const int16_t layout = column->heading_layout;
  if (layout == 1 || layout == 2) {
    const int32_t width = std::min(PictureWidth(column), rect.right - rect.left);
    const int32_t left = layout == 1 ? rect.left : rect.right - width;
    HeadingPicture(lm, column, rect, left, rect.top);
    const XinRect rest = layout == 1 ? XinRect{area.top, rect.left + width, area.bottom, area.right}
                                     : XinRect{area.top, area.left, area.bottom, rect.right - width};
    HeadingText(lm, font, rest, column->heading, color, attrib);
    return;
  }
  HeadingPicture(lm, column, rect, rect.left + column->icon_left, rect.top + column->icon_top);
  if (layout == 3)
    HeadingText(lm, font, area, column->heading, color, attrib);
}

//! The text a cell shows: a password column's cells show one placeholder character (preference 9)
//! per character instead of their text.
const char* ShownText(const LM_COLUMN_RECORD* column, const char* text) {
  return (column->attrib & XI_ATR_PASSWORD) ? xi_text_prepare(text, XI_ATR_PASSWORD) : text;
}

//! The button part of the cell is held down by the mouse.
bool ButtonDown(const LM_RECORD* lm, int32_t row, int32_t column) {
  const LM_TRACKING& track = lm->track;
  return track.button_active && track.button_down && track.button_row == row && track.button_column == column;
}

//! The column's left edge in the window: scrolling columns move by the scroll offset.
int32_t ColumnLeft(const LM_RECORD* lm, const LM_COLUMN_RECORD* column) {
  int32_t index = 0;
  while (index < lm->nbr_columns && lm->columns[index] != column)
    ++index;
  return lm->left + column->x - (index >= lm->fixed_columns ? lm->scroll_offset : 0);
}

//! The background under a cell's own bitmap: the cell's back colour, else its row's colour, else the
//! button face for a 3-D column and the list's back colour for a flat one.
int32_t BitmapBack(LM_RECORD* lm, const XiIntCellImp* cell, const LM_COLUMN_RECORD* column) {
  if (cell->back_color)
    return cell->back_color;
  if (cell->row && cell->row->row_color)
    return cell->row->row_color;
  return column->cell_look ? XinColorSystemGet(2) : Color(lm, 2);
}

//! A cell's own bitmap at the left end of the cell (the right end for bitmap side 2), cut to the
//! cell, over its background, inverted when the cell shows selected; the width it takes.
int32_t CellBitmap(LM_RECORD* lm, const XiIntCellImp* cell, const LM_COLUMN_RECORD* column, XinRect rect,
                   bool selected) {
  XinWindow* window = lm->window;
  if (column->cell_look) { // inside the bevel
    ++rect.left;
    --rect.right;
  }
  Fill(window, rect, BitmapBack(lm, cell, column));
  const QImage& image = cell->bitmap->image;
  const int32_t width = std::min(int32_t(image.width()), rect.right - rect.left);
  const int32_t height = std::min(int32_t(image.height()), rect.bottom - rect.top);
  if (width <= 0 || height <= 0)
    return 0;
  const int32_t left = column->bitmap_side == 2 ? rect.right - width : rect.left;
  const XinRect target{rect.top, left, rect.top + height, left + width};
  const XinRect source{0, 0, height, width};
  XinWindowBitmapDraw(window, cell->bitmap, &target, &source, -1);
  if (selected) {
    XinWindowDrawModeSet(window, 2); // white exclusive-or: inverse video
    Fill(window, rect, 0xFFFFFF);
    XinWindowDrawModeSet(window, 0);
  }
  return width;
}

//! A side button's outline in the cell: a square at the left end (kind 1) or the right end (kind 2),
//! standing in from its end while the list frames its focus column; a list that frames its focus row
//! makes the square 2 pixels smaller and starts it 2 pixels below the row's top.
XinRect SideButtonRect(const LM_RECORD* lm, const XinRect& cell, int32_t kind) {
  const int32_t side = lm_cell_button_width(lm), inset = lm_cell_button_inset(lm);
  const int32_t top = cell.top + (lm->frame_focus_row ? 2 : 0);
  const int32_t left = kind == 1 ? cell.left + inset : cell.right - inset - side;
  return XinRect{top, left, top + side, left + side};
}

//! A side button shows in every row, unless its cell shows it only on focus (its flag byte): then only
//! in the focus row, or only in the focus cell when the list keeps such buttons to the focus cell.
bool SideButtonShown(LM_RECORD* lm, const XiIntCellImp* cell, int32_t row, int32_t column) {
  if (!cell->flag_byte)
    return true;
  int32_t focusRow = -1, focusColumn = -1;
  int16_t hidden = 0;
  if (!lm_focus_cell_get(lm, &focusRow, &focusColumn, &hidden) || hidden || focusRow != row)
    return false;
  return !lm->focus_cell_buttons || focusColumn == column;
}

//! A button's clip: its column's range, one pixel wider on each side for the outline, within the
//! rows area and the list.
void ButtonClip(LM_RECORD* lm, const XinRect& cell) {
  const XinRect clip{std::max(lm->rows_area_top, lm->top), cell.left - 1, std::min(lm->rows_area_bottom, lm->bottom),
                     std::min(cell.right + 1, lm->pixel_width ? lm->visible_right : lm->right)};
  XinWindowClipSet(lm->window, &clip);
}

//! The text part of a cell less its side button's room, which the text leaves also where the
//! button does not show, as the editor does.
XinRect SideButtonRoom(const LM_RECORD* lm, const XiIntCellImp* cell, XinRect text) {
  if (cell->button_kind != 1 && cell->button_kind != 2)
    return text;
  const XinRect square = SideButtonRect(lm, text, cell->button_kind);
  (cell->button_kind == 1 ? text.left : text.right) = cell->button_kind == 1 ? square.right : square.left;
  return text;
}

//! A cell's side button, where it shows, in the text part of the cell (cell rectangle and text part in
//! window pixels).
void SideButtonDraw(LM_RECORD* lm, const XiIntCellImp* cell, int32_t row, int32_t column, const XinRect& rect,
                    const XinRect& text, int32_t fore) {
  if ((cell->button_kind != 1 && cell->button_kind != 2) || !SideButtonShown(lm, cell, row, column))
    return;
  ButtonClip(lm, rect);
  Button(lm, SideButtonRect(lm, text, cell->button_kind), nullptr, nullptr, fore, ButtonDown(lm, row, column),
         cell->button_bitmap);
  XinWindowClipSet(lm->window, nullptr);
}

//! A scrolling column scrolled out of the visible part is not drawn.
bool Hidden(const LM_RECORD* lm, int32_t index) {
  if (!lm->pixel_width || index < lm->fixed_columns)
    return false;
  return index < lm->first_visible_column || index > lm->last_visible_column + 1;
}

constexpr int32_t kDropMark = 0x40000; //!< row flag: rows dragged over the list would go here

//! The first row of the range that rows dragged over the list would be dropped onto, or -1.
int32_t DropOntoRow(LM_RECORD* lm, int32_t from, int32_t to) {
  for (int32_t index = from; index <= to; ++index) {
    const XiIntRowImp* row = lm->rows->RowAt(index);
    if (row && (row->flags & kDropMark))
      return row->drop_position == 2 ? index : -1;
  }
  return -1;
}

//! The bottom of the last shown row in the window, or the rows top when none is shown.
int32_t FilledBottom(const LM_RECORD* lm) {
  const XiIntRecordWindow* recwin = lm->recwin;
  if (recwin->first < 0)
    return lm->rows_area_top;
  const XiIntRowImp* last = lm->rows->RowAt(recwin->last);
  return lm->rows_area_top + last->top + last->height;
}

//! A horizontally scrolling list marks where its columns end with two black lines, and every list
//! draws a black line under its last shown row.
void BoundaryLines(LM_RECORD* lm) {
  XinWindow* window = lm->window;
  const XinRect list{lm->top, lm->left, lm->bottom, lm->pixel_width ? lm->left + 4 + lm->pixel_width : lm->right};
  XinWindowClipSet(window, &list);
  const int32_t filled = FilledBottom(lm);
  if (lm->pixel_width && lm->nbr_columns > 0) {
    const LM_COLUMN_RECORD* last = lm->columns[lm->nbr_columns - 1];
    const int32_t end = ColumnLeft(lm, last) + last->width + lm_column_spacing();
    const int32_t bottom = std::min(filled, lm->bottom);
    Line(window, kBlack, lm->top, end, bottom, end);
    Line(window, kBlack, lm->top, end - 1, bottom, end - 1);
  }
  if (lm->recwin->first >= 0) {
    const int32_t v = filled - (lm->no_row_lines ? 0 : 1);
    Line(window, kBlack, v, lm->left, v, lm->right - lm->scroll_offset);
  }
  XinWindowClipSet(window, nullptr);
}

//! The focus cell's row and column while the list holds the focus and the row is shown.
bool ShownFocusCell(LM_RECORD* lm, int32_t* row, int32_t* column) {
  int16_t hidden = 0;
  return lm_has_focus(lm) && lm_focus_cell_get(lm, row, column, &hidden) && !hidden && lm->rows->RowAt(*row) &&
         *column >= 0 && *column < lm->nbr_columns;
}

//! The focus column framed by four lines in its colour, down to the last shown row.
void FocusColumnLines(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  if (!lm->focus_column_lines || !ShownFocusCell(lm, &row, &column) || Hidden(lm, column))
    return;
  const LM_COLUMN_RECORD* record = lm->columns[column];
  const int32_t left = ColumnLeft(lm, record), right = left + record->width + 2 * int32_t(xi_get_pref(15));
  const int32_t bottom = std::min(lm->bottom, FilledBottom(lm));
  for (int32_t h : {left - 1, left, right - 1, right})
    Line(lm->window, lm->focus_column_color, lm->top, h, bottom, h);
}

//! The focus row (or, without the focus in the list, the drop row) framed by four lines across the list.
void FocusRowLines(LM_RECORD* lm, int32_t from, int32_t to) {
  if (!lm->frame_focus_row && !lm->drop_targets)
    return;
  int32_t index = -1, column = 0;
  // Without option 3 it is the drop row that is framed, wherever the focus is.
  if (!lm->frame_focus_row || !ShownFocusCell(lm, &index, &column))
    index = lm->drop_targets && lm->drop_row ? lm_get_row_index(lm, lm->drop_row) : -1;
  if (index < from || index > to)
    return;
  const XiIntRowImp* row = lm->rows->RowAt(index);
  const int32_t top = lm->rows_area_top + row->top, bottom = top + row->height;
  const int32_t right = std::min(lm->right - lm->scroll_offset, lm->pixel_width ? lm->visible_right : lm->right) - 1;
  for (int32_t v : {bottom - 1, bottom - 2, top - 1, top})
    Line(lm->window, lm->focus_row_color, v, lm->left, v, right);
}

//! The focus cell of a column with attribute 0x80 is framed in colour 1 while the list holds the focus.
void FocusFrame(LM_RECORD* lm, int32_t from, int32_t to) {
  int32_t row = 0, column = 0;
  if (!ShownFocusCell(lm, &row, &column) || row < from || row > to)
    return;
  if (Hidden(lm, column) || !(lm->columns[column]->attrib & 0x80))
    return;
  const XiIntRowImp* held = lm->rows->RowAt(row);
  const LM_COLUMN_RECORD* record = lm->columns[column];
  const int32_t left = ColumnLeft(lm, record), top = lm->rows_area_top + held->top;
  const XinRect rect{top, left, top + held->height - 1, left + record->width + 2 * int32_t(xi_get_pref(15))};
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom,
                     lm->pixel_width ? lm->visible_right : lm->rows_area_right};
  XinWindowClipSet(lm->window, &area);
  const XinPen pen{1, 1, Color(lm, 1)};
  const XinBrush hollow{0, 0xFFFFFF};
  XinWindowPenSet(lm->window, &pen);
  XinWindowBrushSet(lm->window, &hollow);
  XinWindowRectDraw(lm->window, &rect);
  XinWindowClipSet(lm->window, nullptr);
}

//! A wrapping column's cell: its text broken into lines at the cell's wrap width, from one pixel below
//! the row's top to two above its end, at the margin; clipped to the rows area up to the visible right.
void WrappedText(LM_RECORD* lm, const XiIntCellImp* cell, int32_t column, const XinRect& text_area, int32_t row_end,
                 int32_t fore, int32_t back) {
  const int32_t left = text_area.left + int32_t(xi_get_pref(15));
  const XinRect lines{text_area.top + 1, left, row_end - 2, left + cell->WrapWidth(lm, column)};
  const XinRect rows{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom,
                     lm->pixel_width ? lm->visible_right : lm->rows_area_right};
  XinRect clip{};
  if (lines.bottom <= lines.top || !xi_rect_intersect(&clip, lines, rows))
    return;
  cell->PaintWrapped(lm, lines, clip, fore, back);
}

//! One cell of a row range being drawn: where it stands and how it looks.
struct CellPaint {
  int32_t row, column;
  XinRect rect;     //!< the cell: its row less the row line, its column with the gap after it
  XinRect text;     //!< its text part: the column without the gap, less a bitmap beside the text
  int32_t fore, back;
  bool selected;
  bool focus;       //!< the focus cell, drawn by its editor (a whole-cell button never is)
};

//! Requests the cell when its contents are not valid, then gives where and how it is drawn.
std::optional<CellPaint> PrepareCell(LM_RECORD* lm, int32_t index, int32_t c) {
  if (!lm->rows->CellAt(index, c))
    return std::nullopt;
  if (!lm->rows->CellAt(index, c)->requested)
    lm_do_cell_request(lm, index, c, 1);
  const XiIntRowImp* row = lm->rows->RowAt(index); // the request may have changed the row
  const XiIntCellImp* cell = lm->rows->CellAt(index, c);
  if (!row || !cell)
    return std::nullopt;
  const LM_COLUMN_RECORD* column = lm->columns[c];
  const int32_t spacing = lm_column_spacing();
  const int32_t top = lm->rows_area_top + row->top;
  const int32_t bottom = std::min(top + row->height, lm->rows_area_bottom);
  CellPaint paint{};
  paint.row = index;
  paint.column = c;
  paint.rect = XinRect{top, ColumnLeft(lm, column), bottom - (lm->no_row_lines ? 0 : 1),
                       std::min(ColumnLeft(lm, column) + column->width + spacing - 1, lm->rows_area_right)};
  paint.text = XinRect{paint.rect.top, paint.rect.left, paint.rect.bottom, paint.rect.right - spacing + 1};
  lm_cell_colors(lm, index, c, &paint.fore, &paint.back);
  paint.selected = lm_cell_selected(lm, index, c);
  paint.focus = lm_is_focus_cell(lm, index, c, true) && cell->button_kind != 3;
  // The focus cell of a list holding the focus stands on its own back colour or colour 2, selected
  // or not, as its editor does; a text drawn here takes the matching colour, not the inverse one.
  if (paint.focus || (lm_has_focus(lm) && lm_is_focus_cell(lm, index, c, false)))
    lm_focus_cell_colors(lm, index, c, &paint.fore, &paint.back);
  return paint;
}

//! The cells' backgrounds: the row that dragged rows would be dropped onto stands out raised, the
//! others take their back colours, and cells of a 3-D column their bevels.
void DrawBackgrounds(LM_RECORD* lm, const std::vector<CellPaint>& cells, int32_t drop_onto) {
  const XinRect rows{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom,
                     lm->pixel_width ? lm->visible_right : lm->rows_area_right};
  XinWindowClipSet(lm->window, &rows);
  for (const CellPaint& paint : cells) {
    const LM_COLUMN_RECORD* column = lm->columns[paint.column];
    if (paint.row == drop_onto) {
      xi_draw_3d_rect(lm->window, &paint.rect, 0, 1, 0, int32_t(xi_get_pref(58)), 0, 1);
      continue;
    }
    // Where no column lines are drawn the backgrounds meet: each is a pixel wider on both sides.
    // Without row lines a cell reaches down to the next row's top already (the row line's pixel is
    // its own); a pixel above as well would paint over the last pixel row of the row above.
    XinRect back = paint.rect;
    if (lm->no_column_lines) {
      --back.left;
      ++back.right;
    }
    Fill(lm->window, back, paint.back);
    if (column->cell_look)
      xi_draw_3d_rect(lm->window, &paint.rect, int16_t((column->cell_look == 2) != paint.selected), 1, 0,
                      int32_t(xi_get_pref(58)), 0, 0);
  }
  XinWindowClipSet(lm->window, nullptr);
}

//! The cells' own bitmaps (the focus cell's editor and whole-cell buttons show theirs themselves); a
//! bitmap beside the text takes its room from the text part.
void DrawCellBitmaps(LM_RECORD* lm, std::vector<CellPaint>& cells) {
  for (CellPaint& paint : cells) {
    const XiIntCellImp* cell = lm->rows->CellAt(paint.row, paint.column);
    if (!cell)
      continue; // a later cell's request let its row go
    const LM_COLUMN_RECORD* column = lm->columns[paint.column];
    if (paint.focus) {
      // The editor's side button stands past the room of a bitmap beside the text.
      const int32_t beside = lm_cell_bitmap_width(lm, cell, paint.column, paint.text.right - paint.text.left);
      (column->bitmap_side == 2 ? paint.text.right : paint.text.left) += column->bitmap_side == 2 ? -beside : beside;
      continue;
    }
    if (!cell->bitmap || cell->button_kind == 3)
      continue;
    const int32_t used = CellBitmap(lm, cell, column, paint.rect, paint.selected);
    if (column->bitmap_side == 2)
      paint.text.right -= used;
    else if (column->bitmap_side)
      paint.text.left += used;
  }
}

//! The cells' texts: the focus cell's through its editor; a cell whose bitmap stands in place of
//! its text and a whole-cell button show none here. They go in one pass in row order, each with its
//! own font and colour, not in passes grouped by colour and font: the pixels are the same, and the
//! text drawing here maps the font and sets the colour for every text it draws anyway.
void DrawCellTexts(LM_RECORD* lm, const std::vector<CellPaint>& cells) {
  const int32_t margin = int32_t(xi_get_pref(15));
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  for (const CellPaint& paint : cells) {
    if (paint.focus) {
      lm_focus_paint(lm); // the edited text comes from the focus cell's editor
      continue;
    }
    XiIntCellImp* cell = lm->rows->CellAt(paint.row, paint.column);
    const XiIntRowImp* row = lm->rows->RowAt(paint.row);
    const LM_COLUMN_RECORD* column = lm->columns[paint.column];
    if (!cell || !row || cell->button_kind == 3 || (cell->bitmap && !column->bitmap_side))
      continue;
    const int32_t rowEnd = lm->rows_area_top + row->top + row->height;
    XinRect textArea = SideButtonRoom(lm, cell, paint.text);
    if (column->wrap) {
      WrappedText(lm, cell, paint.column, textArea, rowEnd, paint.fore, paint.back);
      continue;
    }
    const int32_t justify = (cell->attrib & 0x10010) ? cell->attrib : column->attrib;
    // The text sits in the whole row, within the column narrowed by the margin on each side, where
    // the editor puts it; a flat column's is clipped to the rows area up to the visible right, a
    // 3-D column's only to its cell, so the text of a partly shown last row is drawn whole.
    textArea = XinRect{textArea.top, textArea.left + margin, rowEnd - (lm->no_row_lines ? 0 : 1),
                       textArea.right + margin};
    XinRect clip = textArea;
    if (!column->cell_look) {
      clip.bottom = std::min(clip.bottom, area.bottom);
      clip.right = std::min(clip.right, lm->pixel_width ? lm->visible_right : area.right);
    }
    TextAligned(lm, NativeFont(lm, cell->font), textArea, ShownText(column, cell->Text()), paint.fore, justify,
                &clip);
  }
}

//! The button parts, last of the cell layers: side buttons where they show, and whole-cell buttons
//! outlined on the lines around their cells, their faces over the cells, in the list's, the row's
//! or the cell's fore colour and the cell's back colour or the button face; they are not drawn
//! selected.
void DrawButtons(LM_RECORD* lm, const std::vector<CellPaint>& cells) {
  for (const CellPaint& paint : cells) {
    const XiIntCellImp* cell = lm->rows->CellAt(paint.row, paint.column);
    const XiIntRowImp* row = lm->rows->RowAt(paint.row);
    if (!cell || !row)
      continue;
    if (cell->button_kind != 3) {
      SideButtonDraw(lm, cell, paint.row, paint.column, paint.rect, paint.text, paint.fore);
      continue;
    }
    const LM_COLUMN_RECORD* column = lm->columns[paint.column];
    const int32_t textColor = cell->fore_color ? cell->fore_color : row->row_color ? row->row_color : Color(lm, 1);
    XinRect outer{paint.rect.top - 1, paint.rect.left - 1, paint.rect.bottom + 1, paint.rect.right + 1};
    if (lm->frame_focus_row) {
      outer.top += 2;
      outer.bottom -= 2;
    }
    ButtonClip(lm, paint.rect);
    Button(lm, outer, ShownText(column, cell->Text()), NativeFont(lm, cell->font), textColor,
           ButtonDown(lm, paint.row, paint.column), cell->bitmap, cell->back_color);
    XinWindowClipSet(lm->window, nullptr);
  }
}

} // namespace

void lm_heading_draw(LM_RECORD* lm) {
  if (lm->no_heading)
    return;
  XinWindow* window = lm->window;
  const int32_t top = lm->top + 2, bottom = lm->heading_bottom;
  if (lm->nbr_columns == 0) {
    Fill(window, XinRect{top, lm->left + 2, bottom + 2, lm->pixel_width ? lm->visible_right : lm->right - 2},
         Color(lm, 7));
    return;
  }
  const int32_t face = int32_t(xi_get_pref(XI_PREF_COLOR_CTRL));
  for (int16_t i = 0; i < lm->nbr_columns; ++i) {
    if (Hidden(lm, i))
      continue;
    const LM_COLUMN_RECORD* column = lm->columns[i];
    const bool enabled = (column->attrib & 0x01) != 0;
    // A scrolling column cut at the visible right is drawn up to it, without its separator: the
    // list's frame stands there, and nothing is drawn beyond it.
    const int32_t full = ColumnLeft(lm, column) + column->width;
    const bool cut = lm->pixel_width && i >= lm->fixed_columns && full >= lm->visible_right;
    const XinRect rect{top, ColumnLeft(lm, column), bottom, cut ? lm->visible_right : full};
    if (rect.right <= rect.left)
      continue;
    const int32_t text = enabled ? Color(lm, 1) : Color(lm, 3);
    // A selected heading, or one shown pressed, is filled with its text colour and written in white.
    const bool pressed = lm->track.heading_shown_pressed && lm->track.heading_column == i;
    const bool inverse = (column->attrib & 0x1000) || pressed;
    const int32_t back = enabled ? face : Color(lm, 4);
    XinFont* font = NativeFont(lm, column->font ? *column->font : XiFont());
    if (column->cell_look) {
      // A 3-D heading is bevelled by the column's look, flipped while selected or pressed; its text
      // may use the bevel's pixel as well.
      Fill(window, rect, back);
      xi_draw_3d_rect(window, &rect, int16_t((column->cell_look == 2) != inverse), 1, 0, int32_t(xi_get_pref(58)), 0,
                      0);
      HeadingContent(lm, column, rect, 1, font, text);
    } else {
      Fill(window, rect, inverse ? text : back);
      HeadingContent(lm, column, rect, -1, font, inverse ? 0xFFFFFF : text);
    }
    if (!lm->no_column_lines && !cut) {
      Line(window, Color(lm, 8), top, rect.right, bottom, rect.right);
      if (i == lm->nbr_columns - 1)
        Line(window, Color(lm, 8), top, rect.right + 1, bottom, rect.right + 1);
    }
  }
}

void lm_draw_visible_rows(LM_RECORD* lm) {
  lm_draw_rows(lm, lm->recwin->first, lm->recwin->last);
}

void lm_draw_rows(LM_RECORD* lm, int32_t from, int32_t to, int32_t only_column) {
  if (only_column >= 0)
    lm_draw_cells(lm, from, to, only_column, only_column);
  else
    lm_draw_cells(lm, from, to, 0, INT32_MAX);
}

void lm_draw_cells(LM_RECORD* lm, int32_t from, int32_t to, int32_t first_column, int32_t last_column) {
  const XiIntRecordWindow* recwin = lm->recwin;
  if (recwin->first < 0 || !lm->window)
    return;
  from = std::max(from, recwin->first);
  to = std::min(to, recwin->last);
  XinWindow* window = lm->window;
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  // The cells are drawn in layers, each over the whole range: backgrounds, bitmaps, texts, then
  // buttons, so that a button's outline, which lies on the lines around its cell, is not painted
  // over by a neighbour's background.
  std::vector<CellPaint> cells;
  for (int32_t index = from; index <= to; ++index)
    for (int16_t c = 0; c < lm->nbr_columns; ++c)
      if (!Hidden(lm, c) && c >= first_column && c <= last_column)
        if (std::optional<CellPaint> cell = PrepareCell(lm, index, c))
          cells.push_back(*cell);
  DrawBackgrounds(lm, cells, DropOntoRow(lm, from, to));
  DrawCellBitmaps(lm, cells);
  DrawCellTexts(lm, cells);
  DrawButtons(lm, cells);
  if (!lm->no_row_lines)
    for (int32_t index = from; index <= to; ++index) {
      const XiIntRowImp* row = lm->rows->RowAt(index);
      if (!row)
        continue;
      const int32_t bottom = std::min(lm->rows_area_top + row->top + row->height, area.bottom);
      Line(window, Color(lm, 8), bottom - 1, area.left, bottom - 1, area.right);
    }
  if (!lm->no_column_lines) {
    const XiIntRowImp* last = lm->rows->RowAt(recwin->last);
    const int32_t filled = std::min(lm->rows_area_top + last->top + last->height, lm->bottom);
    for (int16_t c = 1; c < lm->nbr_columns; ++c) {
      const int32_t x = ColumnLeft(lm, lm->columns[c]) - 1;
      Line(window, Color(lm, 8), lm->top, x, filled, x);
    }
  }
  BoundaryLines(lm);
  FocusColumnLines(lm);
  FocusRowLines(lm, from, to);
  FocusFrame(lm, from, to);
  lm_draw_drop_line(lm, from, to); // the mark of rows dragged over the list, between two rows
}

namespace {

//! The colours of a cell; the focus cell takes those of an unselected cell of an enabled column.
void CellColors(LM_RECORD* lm, int32_t row, int32_t column, bool focus, int32_t* fore, int32_t* back) {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  const XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!held || !cell || column < 0 || column >= lm->nbr_columns) {
    *fore = Color(lm, 1);
    *back = Color(lm, 2);
    return;
  }
  const int32_t columnAttrib = lm->columns[column]->attrib;
  const bool enabled = focus || ((lm->attrib & 0x01) && (columnAttrib & 0x01));
  const bool selected = !focus && lm_cell_selected(lm, row, column); // its row's, its column's or its own bit
  auto first = [](std::initializer_list<int32_t> colours) {
    int32_t chosen = 0;
    for (int32_t colour : colours)
      if (colour)
        chosen = colour;
    return chosen;
  };
  if (!selected && enabled) {
    *fore = first({Color(lm, 1), held->row_color, cell->fore_color});
    *back = first({Color(lm, 2), cell->back_color});
  } else if (!selected) {
    *fore = Color(lm, 3);
    *back = Color(lm, 4);
  } else if (enabled) {
    *fore = first({Color(lm, 2), Color(lm, 9), cell->back_color});
    *back = first({Color(lm, 1), held->row_color, Color(lm, 10), cell->fore_color});
    // A list that keeps own back colours shows such a flat cell selected in its own colours.
    if (lm->keep_cell_back && cell->back_color && !lm->columns[column]->cell_look)
      std::swap(*fore, *back);
  } else {
    *fore = first({Color(lm, 4), Color(lm, 9)});
    *back = first({Color(lm, 3), Color(lm, 10)});
    if (lm->columns[column]->cell_look) // a bevelled selected cell takes colour 9 as its back as well
      *back = first({*back, Color(lm, 9)});
  }
  // A wrapping column's text paints its own background: a bevelled cell's without a back colour of
  // its own is the button face.
  const LM_COLUMN_RECORD* record = lm->columns[column];
  if (record->wrap && record->cell_look && !cell->back_color)
    *back = int32_t(xi_get_pref(XI_PREF_COLOR_CTRL));
  if (*fore == int32_t(0x80000000u))
    *fore = 0;
}

} // namespace

void lm_cell_colors(LM_RECORD* lm, int32_t row, int32_t column, int32_t* fore, int32_t* back) {
  CellColors(lm, row, column, false, fore, back);
}

void lm_focus_cell_colors(LM_RECORD* lm, int32_t row, int32_t column, int32_t* fore, int32_t* back) {
  CellColors(lm, row, column, true, fore, back);
}

void lm_paint(LM_RECORD* lm, int16_t only_where_needed) {
  if (!lm->window || !(lm->attrib & 0x40))
    return;
  const XinRect rect{lm->top, lm->left, lm->bottom, lm->right};
  if (only_where_needed && !XinWindowPaintNeeds(lm->window, &rect))
    return;
  XinWindowDrawModeSet(lm->window, 0);
  Frame(lm);
  lm_heading_draw(lm);
  if (!lm->no_heading) {
    Line(lm->window, kBlack, lm->rows_top - 2, lm->left, lm->rows_top - 2, lm->right);
    Line(lm->window, kBlack, lm->rows_top - 1, lm->left, lm->rows_top - 1, lm->right);
  }
  lm_draw_visible_rows(lm);
  const XiIntRecordWindow* recwin = lm->recwin;
  int32_t filled = lm->rows_area_top;
  if (recwin->first >= 0) {
    const XiIntRowImp* last = lm->rows->RowAt(recwin->last);
    filled = lm->rows_area_top + last->top + last->height;
  }
  const int32_t right = lm->pixel_width ? lm->visible_right : lm->rows_area_right;
  Fill(lm->window, XinRect{filled, lm->rows_area_left, lm->rows_area_bottom, right}, Color(lm, 7));
  // A scrolling list whose columns end before its visible right shows the rest in colour 7.
  if (lm->pixel_width && lm->nbr_columns > 0) {
    const LM_COLUMN_RECORD* last = lm->columns[lm->nbr_columns - 1];
    const int32_t end = ColumnLeft(lm, last) + last->width + lm_column_spacing();
    if (end < lm->visible_right)
      Fill(lm->window, XinRect{lm->top + 2, end, std::min(filled, lm->rows_area_bottom), lm->visible_right},
           Color(lm, 7));
  }
}

int32_t lm_cell_button_width(const LM_RECORD* lm) {
  return lm->row_pitch - (lm->frame_focus_row ? 2 : 0);
}

int32_t lm_cell_text_baseline(int32_t top, int32_t bottom, int32_t leading, int32_t ascent, int32_t descent) {
  return top + leading + ascent + (bottom - top - leading - ascent - descent) / 2 - 1;
}

int32_t lm_cell_button_inset(const LM_RECORD* lm) {
  return lm->focus_column_lines ? 2 : 0;
}

int32_t lm_cell_bitmap_width(const LM_RECORD* lm, const XiIntCellImp* cell, int32_t column, int32_t room) {
  if (!cell->bitmap || cell->button_kind == 3 || column < 0 || column >= lm->nbr_columns ||
      !lm->columns[column]->bitmap_side)
    return 0;
  return std::clamp<int32_t>(cell->bitmap->image.width(), 0, std::max(room, 0));
}
