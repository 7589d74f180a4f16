#include "xi/lm/LmDraw.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>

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
  XinRect rect{lm->top, lm->left, lm->bottom, lm->right};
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
void Text(LM_RECORD* lm, XinFont* font, const XinRect& rect, const char* text, int32_t color, bool centred) {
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
  if (centred) {
    const int32_t width = XinFontTextWidthGet(font, text, -1);
    h = std::max(h, rect.left + (rect.right - rect.left - width) / 2);
  }
  const int32_t baseline = rect.top + (rect.bottom - rect.top - leading - ascent - descent) / 2 + leading + ascent;
  XinWindowTextDraw(lm->window, font, h, baseline, text, -1);
  XinWindowClipSet(lm->window, nullptr);
}

//! The column's left edge in the window: scrolling columns move by the scroll offset.
int32_t ColumnLeft(const LM_RECORD* lm, const LM_COLUMN_RECORD* column) {
  int32_t index = 0;
  while (index < lm->nbr_columns && lm->columns[index] != column)
    ++index;
  return lm->left + column->x - (index >= lm->fixed_columns ? lm->scroll_offset : 0);
}

//! A scrolling column scrolled out of the visible part is not drawn.
bool Hidden(const LM_RECORD* lm, int32_t index) {
  if (!lm->pixel_width || index < lm->fixed_columns)
    return false;
  return index < lm->first_visible_column || index > lm->last_visible_column + 1;
}

} // namespace

void lm_heading_draw(LM_RECORD* lm) {
  if (lm->no_heading)
    return;
  XinWindow* window = lm->window;
  const int32_t top = lm->top + 2, bottom = lm->heading_bottom;
  if (lm->nbr_columns == 0) {
    Fill(window, XinRect{top, lm->left + 2, bottom + 2, lm->right - 2}, Color(lm, 7));
    return;
  }
  const int32_t face = int32_t(xi_get_pref(XI_PREF_COLOR_CTRL));
  for (int16_t i = 0; i < lm->nbr_columns; ++i) {
    if (Hidden(lm, i))
      continue;
    const LM_COLUMN_RECORD* column = lm->columns[i];
    const bool enabled = (column->attrib & 0x01) != 0 || column->attrib == 0;
    const XinRect rect{top, ColumnLeft(lm, column), bottom, ColumnLeft(lm, column) + column->width};
    Fill(window, rect, enabled ? face : Color(lm, 4));
    Text(lm, NativeFont(lm, column->font ? *column->font : XiFont()), rect, column->heading,
         enabled ? Color(lm, 1) : Color(lm, 3), false);
    if (!lm->no_column_lines) {
      Line(window, Color(lm, 8), top, rect.right, bottom, rect.right);
      if (i == lm->nbr_columns - 1)
        Line(window, Color(lm, 8), top, rect.right + 1, bottom, rect.right + 1);
    }
  }
}

void lm_draw_visible_rows(LM_RECORD* lm) {
  lm_draw_rows(lm, lm->recwin->first, lm->recwin->last);
}

void lm_draw_rows(LM_RECORD* lm, int32_t from, int32_t to) {
  const XiIntRecordWindow* recwin = lm->recwin;
  if (recwin->first < 0 || !lm->window)
    return;
  from = std::max(from, recwin->first);
  to = std::min(to, recwin->last);
  XinWindow* window = lm->window;
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  for (int32_t index = from; index <= to; ++index) {
    XiIntRowImp* row = lm->rows->RowAt(index);
    const int32_t top = lm->rows_area_top + row->top;
    const int32_t bottom = std::min(top + row->height, area.bottom);
    for (int16_t c = 0; c < lm->nbr_columns; ++c) {
      if (Hidden(lm, c))
        continue;
      XiIntCellImp* cell = lm->rows->CellAt(index, c);
      if (!cell)
        continue;
      if (!cell->requested)
        lm_do_cell_request(lm, index, c, 1);
      cell = lm->rows->CellAt(index, c); // the request may have changed the row
      if (!cell)
        continue;
      const LM_COLUMN_RECORD* column = lm->columns[c];
      const int32_t spacing = lm_column_spacing();
      const XinRect rect{top, ColumnLeft(lm, column), bottom - (lm->no_row_lines ? 0 : 1),
                         std::min(ColumnLeft(lm, column) + column->width + spacing - 1, area.right)};
      const bool selected = (row->attrib & 0x1000) != 0;
      int32_t back = cell->back_color ? cell->back_color : row->row_color ? row->row_color : Color(lm, 2);
      int32_t fore = cell->fore_color ? cell->fore_color : Color(lm, 1);
      if (selected)
        std::swap(back, fore);
      Fill(window, rect, back);
      Text(lm, NativeFont(lm, cell->font), XinRect{rect.top, rect.left, rect.bottom, rect.right - spacing + 1},
           cell->Text(), fore, false);
    }
    if (!lm->no_row_lines)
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
  Fill(lm->window, XinRect{filled, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right}, Color(lm, 7));
}
