// Bitmaps and icons of the native layer, the DIB form of bitmaps, bitmap
// files, the application palette, the clipboard (text, pictures and the
// private format "KR Corvel Data") and drag and drop.
//
// A bitmap loaded by name comes from the bitmap cache: the same name, kind
// and flags give the same bitmap with one more use, and each
// XinBitmapDestroy gives one back. Other bitmaps belong to whoever made them.
//
// Clipboard formats: 0 text (Windows-1252 bytes, NUL-terminated), 1 picture
// (a packed DIB), 2 the private format, a 32-bit byte count followed by the
// bytes. On the Qt clipboard they are "text/plain" (with the exact bytes
// beside it), an image, and kXinPrivateFormatMime.
#pragma once

#include "host/bitmap/XinBitmapCache.h"
#include "host/contract/XinContract.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <vector>

struct XinCachedImage;
class QMimeData;

struct XinBitmap {
  QImage image;
  const XinCachedImage* cached = nullptr; //!< the cache entry it stands for, or null
};

struct XinIcon {
  QIcon icon;
  const XinCachedImage* cached = nullptr;
};

//! The private clipboard format's registered name and its Qt MIME type.
inline constexpr char kXinPrivateFormatName[] = "KR Corvel Data";
inline constexpr char kXinPrivateFormatMime[] = "application/x-kr-corvel-data";
//! The exact bytes of a text block, kept beside its "text/plain" form.
inline constexpr char kXinTextBlockMime[] = "application/x-kr-corvel-text";

XinBitmap* XinBitmapLoad(const char* name, const char* folder, int16_t keep_colors, XinLoadFilter filter,
                         void* filter_data);
void XinBitmapDestroy(XinBitmap* bitmap);
XinIcon* XinIconLoad(const char* name);
void XinAppIconSet(const char* name);
//! The default window icon (XinAppIconSet's), or the application's.
QIcon XinAppIconGet();
void XinAppPaletteLoad(const char* file);
//! The application palette's colours (empty when none was loaded).
const std::vector<QColor>& XinAppPaletteGet();
int32_t XinBitmapDibSizeGet(XinBitmap* bitmap, int16_t* width, int16_t* height);
void XinBitmapDibWrite(XinBitmap* bitmap, int32_t size, void* buffer);
XinBitmap* XinBitmapFromDib(int32_t reserved, const void* dib);
int16_t XinBitmapSave(XinBitmap* bitmap, const char* file, int32_t resolution);
int16_t XinClipboardFormatAvailable(int32_t format);
void XinClipboardPut(int32_t format, int32_t size, const void* data);
void* XinClipboardGet(int32_t format, int32_t* size, XinClipboardCheck check, intptr_t check_data);
int16_t XinDragStart(const void* data, int32_t data_size, const char* text, int32_t text_size);

//! The data a drag offers: the private block (size word and bytes) and the
//! text; null when there is nothing to offer.
QMimeData* XinDragDataMake(const void* data, int32_t data_size, const char* text, int32_t text_size);
//! The icon of the program's resources with an id (the frame's icon 128 or 129), or a null icon.
QIcon XinIconResource(int32_t id);
