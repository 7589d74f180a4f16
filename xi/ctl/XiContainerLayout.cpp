/*
 * Places the buttons of a container. A layout record is created from the definition, the buttons'
 * texts and bitmaps are measured into its minimum sizes, and the grid of rows, columns and pitches
 * is computed from the pixel rectangle. An index is then turned into a rectangle by arithmetic on
 * that grid alone. The order matters: computing reads the measured minimums, and a button's
 * rectangle reads the computed rows, columns and pitches.
 */
#include "xi/ctl/XiContainerLayout.h"

#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDefs.h"
#include "xi/XiErrors.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kPrefSpacingH = 48, kPrefSpacingV = 49, kPrefBitmapMargin = 43;

// The point holds v before h, so a horizontal distance goes in the second member here and a
// vertical one in the first member below.
int32_t FuToPixelsH(XI_OBJ* itf, int32_t fu) {
  XinPoint point{0, fu};
  xi_fu_to_pixel(itf, &point, 1);
  return point.h;
}

int32_t FuToPixelsV(XI_OBJ* itf, int32_t fu) {
  XinPoint point{fu, 0};
  xi_fu_to_pixel(itf, &point, 1);
  return point.v;
}

//! The length of a button text as shown: the access-key mark does not count.
int32_t ShownLength(const char* text) {
  if (!text)
    return 0;
  int32_t length = 0;
  // "&Save" counts as 4.
  for (; *text; ++text)
    if (*text != '&')
      ++length;
  return length;
}

// Only ever raises the minimums, so calling it for each bitmap leaves the largest. The margin
// counts on both sides: a bitmap 20 wide with a margin of 3 asks for 26.
void GrowToBitmap(XI_CONTAINER_LAYOUT* layout, XI_BITMAP* bitmap) {
  if (!bitmap)
    return;
  int16_t width = 0, height = 0;
  xi_bitmap_size_get(bitmap, &width, &height);
  const int32_t margin = layout->packed ? 0 : int32_t(xi_get_pref(kPrefBitmapMargin));
  layout->min_width = int16_t(std::max<int32_t>(layout->min_width, width + 2 * margin));
  layout->min_height = int16_t(std::max<int32_t>(layout->min_height, height + 2 * margin));
}

bool IsCheckOrRadio(int32_t type) {
  return type == 1 || type == 2 || type == 3;
}

} // namespace

XI_CONTAINER_LAYOUT* xi_container_layout_init(const XI_CONTAINER_DEF* def, const XinRect* rect, int16_t count) {
  auto* layout = new XI_CONTAINER_LAYOUT;
  // The zeroed rectangle matters: without a given one it stays all zero, which the computation
  // takes as "use the definition's rectangle".
  std::memset(layout, 0, sizeof *layout);
  layout->def_rect = def->rect;
  layout->orientation = def->orientation;
  layout->native_kind = 6;
  layout->fixed_height = def->button_height;
  layout->fixed_width = def->button_width;
  layout->count = count;
  layout->packed = def->packed;
  layout->no_warning = def->container_option ? 1 : 0;
  if (rect)
    layout->rect = *rect;
  return layout;
}

void xi_container_layout_compute(XI_CONTAINER_LAYOUT* layout, XI_OBJ* itf, int32_t text_length) {
  // The count is a divisor below, so an empty container must stop here.
  if (!layout || layout->count < 1)
    return;
  XinRect& rect = layout->rect;
  // The converted rectangle is stored in the record, so later computations start from pixels and
  // do not convert again.
  if (!rect.top && !rect.left && !rect.bottom && !rect.right) {
    rect = layout->def_rect;
    xi_fu_to_pixel_rect(itf, &rect);
  }
  // A size fixed by the definition wins over the measured one. Otherwise the width is 8 form units
  // a character (10 characters give 80), but at least the widest bitmap.
  int32_t cell_height = layout->fixed_height ? FuToPixelsV(itf, layout->fixed_height) : layout->min_height;
  int32_t cell_width = layout->fixed_width ? FuToPixelsH(itf, layout->fixed_width)
                                           : std::max<int32_t>(FuToPixelsH(itf, text_length * 8 + (IsCheckOrRadio(layout->button_type) ? 16 : 0)),
                                                      layout->min_width);
  const int32_t spacing_v = layout->packed ? 0 : FuToPixelsV(itf, int32_t(xi_get_pref(kPrefSpacingV)));
  const int32_t spacing_h = layout->packed ? 0 : FuToPixelsH(itf, int32_t(xi_get_pref(kPrefSpacingH)));
  int32_t pitch_v = cell_height + spacing_v;
  int32_t pitch_h = cell_width + spacing_h;
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top, n = layout->count;
  int32_t rows = 1, columns = 1;
  bool failed = false;
  switch (layout->orientation) {
  case 2:
    // The last cell needs no spacing after it, so one spacing is added before dividing: width 230,
    // cell 50 and spacing 10 give 240 / 60 = 4 columns.
    columns = pitch_h > 0 ? (width + spacing_h) / pitch_h : 0;
    failed = columns < 1;
    if (!failed) {
      // Rounds up: 7 buttons in 3 columns give 6 / 3 + 1 = 3 rows.
      rows = (n - 1) / columns + 1;
      failed = rows * cell_height > height;
    }
    break;
  case 3:
    rows = pitch_v > 0 ? (height + spacing_v) / pitch_v : 0;
    failed = rows < 1;
    if (!failed) {
      columns = (n - 1) / rows + 1;
      failed = columns * cell_width > width;
    }
    break;
  case 1:
    rows = pitch_v > 0 ? (height + spacing_v) / pitch_v : 0;
    // A single column never fails: when too few rows fit, the height is shared out and the cells
    // touch, since cell and pitch become equal. Height 100, spacing 5 and 7 buttons give 105 / 7 =
    // 15. With room to spare, rows may exceed the count, and each index still falls in column 0.
    if (rows < n) {
      rows = n;
      cell_height = pitch_v = (height + spacing_v) / n;
    }
    break;
  default:
    columns = pitch_h > 0 ? (width + spacing_h) / pitch_h : 0;
    if (columns < n) {
      columns = n;
      cell_width = pitch_h = (width + spacing_h) / n;
    }
    break;
  }
  // With 1 by 1 the index arithmetic still gives each button its own place: orientation 2 becomes
  // a single column and orientation 3 a single row.
  if (failed) {
    rows = columns = 1;
    if (!layout->no_warning)
      xi_raise(18540, 0);
  }
  layout->rows = int16_t(rows);
  layout->columns = int16_t(columns);
  layout->cell_height = int16_t(cell_height);
  layout->cell_width = int16_t(cell_width);
  layout->pitch_v = int16_t(pitch_v);
  layout->pitch_h = int16_t(pitch_h);
}

XinRect* xi_container_button_rect(const XI_CONTAINER_LAYOUT* layout, XinRect* rect, int32_t index) {
  int32_t row = 0, column = 0;
  // Columns fill downwards first here: with 3 rows, index 5 is column 1, row 2. The lower limit of
  // 1 avoids dividing by zero when the grid was not computed yet.
  if (layout->orientation == 1 || layout->orientation == 3) {
    const int32_t rows = std::max<int32_t>(layout->rows, 1);
    column = index / rows;
    row = index - column * rows;
  } else {
    const int32_t columns = std::max<int32_t>(layout->columns, 1);
    row = index / columns;
    column = index - row * columns;
  }
  rect->top = layout->rect.top + row * layout->pitch_v;
  rect->left = layout->rect.left + column * layout->pitch_h;
  rect->bottom = rect->top + layout->cell_height;
  rect->right = rect->left + layout->cell_width;
  return rect;
}

void xi_container_layout(XI_OBJ* container, const XinRect* rect) {
  XI_CONTAINER_DATA* data = container->v.container;
  XI_CONTAINER_LAYOUT* layout = data ? data->layout : nullptr;
  if (!layout)
    return;
  int32_t longest = 0;
  XI_ITF_DATA* itf = xi_itf_data(container->itf);
  // Minimums start afresh on each layout; otherwise a button whose bitmap got smaller would keep
  // its old room.
  layout->min_width = 0;
  // Buttons of text alone are at least one line high: from no height at all they would vanish.
  layout->min_height = int16_t(itf ? itf->fu_height : 0);
  for (int16_t i = 0; i < container->nbr_children; ++i) {
    XI_OBJ* button = container->children[i];
    if (button->type != XIT_BTN)
      continue;
    XI_BTN_DATA* btn = button->v.btn;
    longest = std::max(longest, ShownLength(btn->text));
    GrowToBitmap(layout, btn->up_bitmap);
    GrowToBitmap(layout, btn->down_bitmap);
    GrowToBitmap(layout, btn->disabled_bitmap);
    GrowToBitmap(layout, btn->hover_bitmap);
  }
  // Without a rectangle the one already in the record is kept, so the buttons can be laid out
  // again in place.
  if (rect)
    layout->rect = *rect;
  // Children that are not buttons are not measured, but they are counted and placed, so the index
  // in the child list is also the cell index.
  layout->count = container->nbr_children;
  xi_container_layout_compute(layout, container->itf, longest);
  for (int16_t i = 0; i < container->nbr_children; ++i) {
    XinRect place{};
    xi_container_button_rect(layout, &place, i);
    // Moving the button places its label as well.
    xi_set_rect(container->children[i], &place, 1);
  }
}
