// Bitmaps and icons of the native layer, the DIB form of bitmaps, bitmap
// files, the application palette, the clipboard (text, pictures and the
// private format "KR Corvel Data") and drag and drop.
//
// A bitmap loaded by name comes from the bitmap cache: the same name, kind
// and flags give the same bitmap with one more use, and each
// XinBitmapDestroy gives one back. Other bitmaps belong to whoever made them.
#pragma once

#include "host/contract/XinContract.h"

#include <QIcon>
#include <QImage>

#include <cstdint>

struct XinCachedImage;

struct XinBitmap {
  QImage image;
  const XinCachedImage* cached = nullptr; //!< the cache entry it stands for, or null
};

struct XinIcon {
  QIcon icon;
  const XinCachedImage* cached = nullptr;
};

//! The icon of the program's resources with an id (the frame's icon 128 or 129), or a null icon.
QIcon XinIconResource(int32_t id);
