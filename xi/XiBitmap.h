// Bitmaps of the portable interface layer: a native bitmap wrapped in a
// record that several holders share by use count, with the way it fills a
// rectangle: placed at an offset or centred (with or without a background
// fill of the rest), stretched, or tiled.
//
// XI_BITMAP, allocated zeroed with the native layer's memory functions:
//
//   field                      width   meaning
//   bitmap                     handle  the native bitmap, or none
//   mode                       i32     0 placed with fill, 1 stretched, 2 tiled, 3 placed without fill
//   ref_count                  i32     holders; 1 at creation
//   transparent_color          i32     colour left out when drawn; -1 for none
//   background_color           i32     fill colour of mode 0
//   hoffset, voffset           i16 x2  position of a placed bitmap in the rectangle
//   hcenter, vcenter           i16 x2  centre instead of the offset
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_BITMAP {
  XinBitmap* bitmap;
  int32_t mode;
  int32_t ref_count;
  int32_t transparent_color;
  int32_t background_color;
  int16_t hoffset, voffset;
  int16_t hcenter, vcenter;
};

enum XiBitmapMode : int32_t {
  XI_BITMAP_NORMAL = 0,   //!< placed, the rest filled with the background colour
  XI_BITMAP_RESIZE = 1,   //!< stretched to the rectangle
  XI_BITMAP_TILE = 2,     //!< tiled from the top-left corner
  XI_BITMAP_NO_FILL = 3,  //!< placed, nothing else drawn
};

//! A new record; with a name, the native bitmap loaded from it (in the search
//! folder, keeping its colours when asked), or null when that fails.
XI_BITMAP* xi_bitmap_create(const char* name, const char* folder, int32_t mode, int16_t keep_colors);
//! The same record with one more use; null stays null.
XI_BITMAP* xi_bitmap_copy(XI_BITMAP* bitmap);
//! Drops one use; the last frees the native bitmap and the record.
void xi_bitmap_destroy(XI_BITMAP* bitmap);
//! Draws the record into the rectangle of a window, clipped to the clip rectangle;
//! with paint_only, tiles are drawn only where the window is being repainted.
void xi_bitmap_draw(XI_BITMAP* bitmap, XinWindow* window, const XinRect* rect, const XinRect* clip,
                    int16_t paint_only);
//! Whether the bitmap's drawing depends on the size of the window it fills:
//! a stretched bitmap, or a placed one centred in either direction; false
//! without a record or without a native bitmap.
bool xi_bitmap_depends_on_size(const XI_BITMAP* bitmap);
//! The native bitmap's size; nothing without one.
void xi_bitmap_size_get(XI_BITMAP* bitmap, int16_t* width, int16_t* height);
