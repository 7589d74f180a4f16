/*
 * Wraps a native bitmap in a use-counted record and paints it into a rectangle placed, stretched
 * or tiled. Creation hands out the first use, a copy adds one to the same record, and the destroy
 * call that drops the last use frees both the native bitmap and the record. Drawing first sets the
 * window's clip, then reads the bitmap's size and branches on the mode. That clip, and the pen and
 * brush set for a background fill, are still in place when drawing returns.
 */
#include "xi/XiBitmap.h"

#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"

#include <algorithm>

namespace {

//! Fills a band with the current brush; empty bands are left out.
void Fill(XinWindow* window, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (bottom <= top || right <= left)
    return;
  const XinRect band{top, left, bottom, right};
  XinWindowRectDraw(window, &band);
}

// Source and target have the same size, so the bitmap's top-left part is drawn unscaled; a smaller
// width or height cuts it off at the right or bottom.
void DrawPart(XI_BITMAP* bitmap, XinWindow* window, int32_t top, int32_t left, int32_t width, int32_t height) {
  const XinRect target{top, left, top + height, left + width};
  const XinRect source{0, 0, height, width};
  XinWindowBitmapDraw(window, bitmap->bitmap, &target, &source, bitmap->transparent_color);
}

} // namespace

XI_BITMAP* xi_bitmap_create(const char* name, const char* folder, int32_t mode, int16_t keep_colors) {
  // The zeroed memory is what sets the offsets, the centring flags and background_color; the other
  // fields are assigned below.
  auto* bitmap = static_cast<XI_BITMAP*>(XinMemoryZeroAlloc(sizeof(XI_BITMAP)));
  if (!bitmap)
    return nullptr;
  // Without a name the record holds no native bitmap, and drawing it fills the whole rectangle
  // with the background colour.
  if (name) {
    bitmap->bitmap = XinBitmapLoad(name, folder, keep_colors, nullptr, nullptr);
    if (!bitmap->bitmap) {
      XinMemoryFree(bitmap);
      return nullptr;
    }
  }
  bitmap->transparent_color = -1;
  bitmap->mode = mode;
  bitmap->ref_count = 1;
  return bitmap;
}

XI_BITMAP* xi_bitmap_copy(XI_BITMAP* bitmap) {
  if (bitmap)
    ++bitmap->ref_count;
  return bitmap;
}

void xi_bitmap_destroy(XI_BITMAP* bitmap) {
  if (!bitmap || --bitmap->ref_count > 0)
    return;
  if (bitmap->bitmap)
    XinBitmapDestroy(bitmap->bitmap);
  XinMemoryFree(bitmap);
}

bool xi_bitmap_depends_on_size(const XI_BITMAP* bitmap) {
  if (!bitmap || !bitmap->bitmap)
    return false;
  if (bitmap->mode == XI_BITMAP_RESIZE)
    return true;
  return bitmap->mode == XI_BITMAP_NORMAL && (bitmap->hcenter != 0 || bitmap->vcenter != 0);
}

void xi_bitmap_size_get(XI_BITMAP* bitmap, int16_t* width, int16_t* height) {
  if (!bitmap || !bitmap->bitmap)
    return;
  (void)XinBitmapDibSizeGet(bitmap->bitmap, width, height); // only the sizes are wanted
}

void xi_bitmap_draw(XI_BITMAP* bitmap, XinWindow* window, const XinRect* rect, const XinRect* clip,
                    int16_t paint_only) {
  if (!bitmap || !rect)
    return;
  const int32_t mode = bitmap->bitmap ? bitmap->mode : XI_BITMAP_NORMAL;
  XinWindowClipSet(window, clip);
  // Preset to zero because the size call leaves both untouched when there is no native bitmap.
  int16_t w16 = 0, h16 = 0;
  xi_bitmap_size_get(bitmap, &w16, &h16);
  const int32_t w = w16, h = h16;
  const int32_t W = rect->right - rect->left, H = rect->bottom - rect->top;
  if (mode == XI_BITMAP_NORMAL || mode == XI_BITMAP_NO_FILL) {
    const int32_t x = bitmap->hcenter ? (W - w) / 2 : bitmap->hoffset;
    const int32_t y = bitmap->vcenter ? (H - h) / 2 : bitmap->voffset;
    // The drawn part does not pass the rectangle's right and bottom.
    const int32_t drawnW = std::max(0, std::min(w, W - x)), drawnH = std::max(0, std::min(h, H - y));
    if (bitmap->bitmap && drawnW > 0 && drawnH > 0)
      DrawPart(bitmap, window, rect->top + y, rect->left + x, drawnW, drawnH);
    if (mode == XI_BITMAP_NO_FILL)
      return;
    const XinPen none{1, 0, 0};
    XinWindowPenSet(window, &none);
    const XinBrush fill{1, bitmap->background_color};
    XinWindowBrushSet(window, &fill);
    // The bitmap's part inside the rectangle; the four bands around it get the fill.
    const int32_t top = std::clamp(rect->top + y, rect->top, rect->bottom);
    // Using top as the lower bound keeps the clamp's limits in order and the bands free of
    // overlap. A 40 by 20 bitmap centred in a 100 by 100 rectangle has x = 30 and y = 40: the fill
    // covers rows 0 to 40 and 60 to 100 in full, and in rows 40 to 60 the columns 0 to 30 and 70
    // to 100.
    const int32_t bottom = std::clamp(rect->top + y + drawnH, top, rect->bottom);
    const int32_t left = std::clamp(rect->left + x, rect->left, rect->right);
    const int32_t right = std::clamp(rect->left + x + drawnW, left, rect->right);
    Fill(window, rect->top, rect->left, top, rect->right);       // above
    Fill(window, top, rect->left, bottom, left);                 // left
    Fill(window, top, right, bottom, rect->right);               // right
    Fill(window, bottom, rect->left, rect->bottom, rect->right); // below
    return;
  }
  if (mode == XI_BITMAP_RESIZE) {
    const XinRect source{0, 0, h, w};
    XinWindowBitmapDraw(window, bitmap->bitmap, rect, &source, bitmap->transparent_color);
    return;
  }
  // The sizes are the loop steps below; a step of zero would never reach the end.
  if (w <= 0 || h <= 0)
    return;
  for (int32_t top = rect->top; top < rect->bottom; top += h) {
    // The last row is cut to fit: height 50 with 20-pixel tiles gives rows of 20, 20 and 10.
    const int32_t tileH = std::min(h, rect->bottom - top);
    if (clip && (top + tileH <= clip->top || top >= clip->bottom))
      continue;
    for (int32_t left = rect->left; left < rect->right; left += w) {
      const int32_t tileW = std::min(w, rect->right - left);
      if (clip && left >= clip->right)
        continue;
      const XinRect tile{top, left, top + tileH, left + tileW};
      if (paint_only && !XinWindowPaintNeeds(window, &tile))
        continue;
      DrawPart(bitmap, window, top, left, tileW, tileH);
    }
  }
}
