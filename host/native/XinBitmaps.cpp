/*
 * Turns names, packed DIBs and clipboard contents into bitmap and icon handles, and writes them
 * back out as files, DIB blocks, clipboard data or drags. Named images come from the shared bitmap
 * cache, and maps keyed by cache entry give each entry one handle; other bitmaps own their image
 * and have a null cached field. That field decides how XinBitmapDestroy releases a handle. DIB
 * bytes are the common form: sizes, saved BMP files and clipboard images all pass through them.
 */
#include "host/native/XinBitmaps.h"

#include "host/bitmap/XinBitmapCodec.h"
#include "host/bitmap/XinDib.h"
#include "host/native/XinApp.h"
#include "host/native/XinText.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>

namespace {

//! The bitmap that stands for each cached entry, so that a name loaded twice gives one handle.
std::map<const XinCachedImage*, XinBitmap*>& CachedBitmaps() {
  static std::map<const XinCachedImage*, XinBitmap*> bitmaps;
  return bitmaps;
}

//! Icons are never released: they live as long as the process.
std::map<const XinCachedImage*, std::unique_ptr<XinIcon>>& CachedIcons() {
  static std::map<const XinCachedImage*, std::unique_ptr<XinIcon>> icons;
  return icons;
}

QIcon& DefaultIcon() {
  // Built on the first call and not during static initialisation, when no application object
  // exists yet.
  static QIcon icon;
  return icon;
}

std::vector<QColor>& Palette() {
  static std::vector<QColor> palette;
  return palette;
}

QString NameOf(const char* name) {
  return QString::fromLocal8Bit(name);
}

//! The packed DIB of a bitmap (24 bits per pixel, bottom-up), or empty.
QByteArray DibOf(const XinBitmap* bitmap) {
  return bitmap && !bitmap->image.isNull() ? DibFromImage(bitmap->image) : QByteArray();
}

// The extra byte holds a terminating zero, so the copy can be read as a C string. It comes from
// XinMemoryAlloc and has to be freed with XinMemoryFree.
char* AllocatedCopy(const QByteArray& bytes) {
  auto* copy = static_cast<char*>(XinMemoryAlloc(size_t(bytes.size()) + 1));
  if (!copy)
    return nullptr;
  std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
  copy[bytes.size()] = 0;
  return copy;
}

//! A bitmap file of a packed DIB: the 14-byte file header, then the DIB.
QByteArray BitmapFile(QByteArray packed, int32_t resolution) {
  if (resolution > 0) {
    // Pixels per metre, truncated as the platform's integer conversion does.
    const uint32_t perMetre = uint32_t(double(resolution) * 39.3696);
    // Offsets 24 and 28 are the horizontal and vertical resolution in the info header. For 300
    // dots per inch, 300 * 39.3696 = 11810.88 is stored as 11810.
    DibWrite32(packed, 24, perMetre);
    DibWrite32(packed, 28, perMetre);
  }
  const std::optional<XinDibHeader> header = DibHeaderRead(packed);
  const uint32_t imageSize = header ? DibImageSize(*header).value_or(0) : 0;
  const uint32_t table = header ? DibPaletteSize(*header) : 0;
  const uint32_t fileSize = table + kDibInfoHeaderSize + imageSize + kDibFileHeaderSize;
  QByteArray file(kDibFileHeaderSize, '\0');
  file[0] = 'B';
  file[1] = 'M';
  DibWrite32(file, 2, fileSize);
  // Offset 10 holds where the pixels start. A 2 by 2 image at 24 bits has rows of 6 bytes padded
  // to 8, so 16 bytes of pixels, a file of 14 + 40 + 16 = 70 bytes and pixels from byte 54.
  DibWrite32(file, 10, fileSize - imageSize);
  return file + packed;
}

} // namespace

XinBitmap* XinBitmapLoad(const char* name, const char* folder, int16_t keep_colors, XinLoadFilter filter,
                         void* filter_data) {
  if (!name)
    return nullptr;
  XinBitmapCache& cache = XinBitmapCacheGet();
  if (folder)
    cache.SetSearchList(NameOf(folder));
  const uint32_t flags = keep_colors ? 0 : kXinLoadMap3DColors;
  XinCachedImage* entry = cache.Load(NameOf(name), kXinCacheBitmap, flags, true, filter, filter_data);
  if (!entry)
    return nullptr;
  // A reference into the map, so the assignment below also records the new handle. Copies of a
  // QImage share their cache key until one is changed; equal keys mean the handle still shows the
  // entry's picture.
  XinBitmap*& bitmap = CachedBitmaps()[entry];
  if (!bitmap || bitmap->image.cacheKey() != entry->image.cacheKey())
    bitmap = new XinBitmap{entry->image, entry};
  return bitmap;
}

void XinBitmapDestroy(XinBitmap* bitmap) {
  if (!bitmap)
    return;
  if (!bitmap->cached) {
    delete bitmap;
    return;
  }
  const XinCachedImage* entry = bitmap->cached;
  // Read before the release, after which the entry may no longer exist. The erase below uses only
  // its address as a key.
  const bool last = entry->uses <= 1;
  XinBitmapCacheGet().Release(entry);
  if (!last)
    return;
  CachedBitmaps().erase(entry);
  delete bitmap;
}

XinIcon* XinIconLoad(const char* name) {
  if (!name)
    return nullptr;
  XinCachedImage* entry = XinBitmapCacheGet().Load(NameOf(name), kXinCacheIcon, 0, true);
  if (!entry)
    return nullptr;
  std::unique_ptr<XinIcon>& icon = CachedIcons()[entry];
  // An entry of a cache cleared since may sit where an older one was.
  if (!icon || icon->icon.cacheKey() != entry->icon.cacheKey())
    icon = std::make_unique<XinIcon>(XinIcon{entry->icon, entry});
  return icon.get();
}

void XinAppIconSet(const char* name) {
  // A name that cannot be loaded leaves the previous icon in place.
  if (XinIcon* icon = XinIconLoad(name))
    DefaultIcon() = icon->icon;
}

QIcon XinAppIconGet() {
  return DefaultIcon().isNull() ? QApplication::windowIcon() : DefaultIcon();
}

void XinAppPaletteLoad(const char* file) {
  if (!file)
    return;
  const std::optional<QByteArray> packed = DibReadFile(NameOf(file));
  if (!packed)
    return;
  const std::optional<XinDibHeader> header = DibHeaderRead(*packed);
  if (!header || header->size != kDibInfoHeaderSize)
    return;
  // One entry per colour of the table (red, green, blue; the table stores blue first).
  std::vector<QColor> colours;
  const uint32_t count = DibColorCount(*header);
  for (uint32_t index = 0; index < count; ++index) {
    const qsizetype at = qsizetype(kDibInfoHeaderSize + 4 * index);
    // Entries take four bytes, of which three are read. Entry 2 starts at 40 + 8 = 48 and needs 51
    // bytes in the file; a shorter table ends the list with the colours read so far.
    if (at + 3 > packed->size())
      break;
    colours.emplace_back(uint8_t(packed->at(at + 2)), uint8_t(packed->at(at + 1)), uint8_t(packed->at(at)));
  }
  // Replaced only now, so a file that failed a check above leaves the old palette untouched.
  // References from XinAppPaletteGet see the new colours, but iterators into the old ones become
  // invalid.
  Palette() = std::move(colours);
}

const std::vector<QColor>& XinAppPaletteGet() {
  return Palette();
}

// The result is the buffer size XinBitmapDibWrite needs for the same bitmap. The DIB is built in
// full just to measure it, and null or empty bitmaps give 0 for all three values.
int32_t XinBitmapDibSizeGet(XinBitmap* bitmap, int16_t* width, int16_t* height) {
  if (width)
    *width = 0;
  if (height)
    *height = 0;
  if (!bitmap || bitmap->image.isNull())
    return 0;
  if (width)
    *width = int16_t(bitmap->image.width());
  if (height)
    *height = int16_t(bitmap->image.height());
  return int32_t(DibOf(bitmap).size());
}

void XinBitmapDibWrite(XinBitmap* bitmap, int32_t size, void* buffer) {
  const QByteArray packed = DibOf(bitmap);
  // A buffer that is too small gets nothing at all, not a part, and the caller is not told.
  if (!buffer || packed.isEmpty() || size < packed.size())
    return;
  std::memcpy(buffer, packed.constData(), size_t(packed.size()));
}

XinBitmap* XinBitmapFromDib(int32_t, const void* dib) {
  if (!dib)
    return nullptr;
  // The header tells how many bytes the DIB has.
  const auto* bytes = static_cast<const char*>(dib);
  // The block must hold at least a whole info header, as this much is copied before the header is
  // checked.
  const QByteArray head(bytes, kDibInfoHeaderSize);
  const std::optional<XinDibHeader> header = DibHeaderRead(head);
  if (!header || header->size != kDibInfoHeaderSize)
    return nullptr;
  const std::optional<uint32_t> imageSize = DibImageSize(*header);
  if (!imageSize)
    return nullptr;
  const qsizetype total = qsizetype(DibBits(*header)) + qsizetype(*imageSize);
  const QImage image = DibToImage(QByteArray(bytes, total));
  return image.isNull() ? nullptr : new XinBitmap{image, nullptr};
}

int16_t XinBitmapSave(XinBitmap* bitmap, const char* file, int32_t resolution) {
  if (!bitmap || bitmap->image.isNull() || !file)
    return 0;
  const QString name = NameOf(file);
  // For other names Qt chooses the format from the file's suffix, and the resolution is not used.
  if (!name.toUpper().contains(QLatin1String(".BMP")))
    return bitmap->image.save(name) ? 1 : 0;
  // Written uncompressed, so that every image reader opens it; the loader still reads the coded form.
  const QByteArray bytes = BitmapFile(DibOf(bitmap), resolution);
  QFile out(name);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 0;
  // A file that could be made but not written whole (a full disk) holds no bitmap: not saved.
  return out.write(bytes) == bytes.size() && out.flush() ? 1 : 0;
}

// Format 0 is text, 1 a picture and 2 the private drag format. Text counts as present in either
// form, the byte block or plain text.
int16_t XinClipboardFormatAvailable(int32_t format) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime)
    return 0;
  switch (format) {
  case 0: return mime->hasText() || mime->hasFormat(QLatin1String(kXinTextBlockMime)) ? 1 : 0;
  case 1: return mime->hasImage() ? 1 : 0;
  case 2: return mime->hasFormat(QLatin1String(kXinPrivateFormatMime)) ? 1 : 0;
  default: return 0;
  }
}

void XinClipboardPut(int32_t format, int32_t size, const void* data) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The old contents go first, so a call without data simply empties the clipboard, and so does a
  // format other than 0 or 1.
  clipboard->clear();
  if (size <= 0 || !data)
    return;
  auto* mime = new QMimeData;
  if (format == 0) {
    QByteArray block(static_cast<const char*>(data), size);
    // The block is stored with its terminator: "ab" with size 2 becomes three bytes, while a block
    // that already ends in zero is not extended.
    if (block.back() != '\0')
      block.append('\0');
    mime->setData(QLatin1String(kXinTextBlockMime), block);
    mime->setText(XinTextFrom(block.constData(), int32_t(block.size())));
  } else if (format == 1) {
    // For a picture, data points to an XinBitmap, and size only has to be positive.
    const auto* bitmap = static_cast<const XinBitmap*>(data);
    if (bitmap->image.isNull()) {
      delete mime;
      return;
    }
    mime->setImageData(bitmap->image);
  } else {
    delete mime;
    return;
  }
  // The clipboard takes ownership of the object here; the paths that return earlier delete it
  // themselves.
  clipboard->setMimeData(mime);
}

// What the caller must release depends on the format: text is a block for XinMemoryFree, a picture
// is an XinBitmap for XinBitmapDestroy. The size is filled in for text only.
void* XinClipboardGet(int32_t format, int32_t* size, XinClipboardCheck check, intptr_t check_data) {
  if (size)
    *size = 0;
  if (format < 0 || format > 2 || !XinClipboardFormatAvailable(format))
    return nullptr;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (format == 0) {
    // The byte block is preferred because it holds the text as it was put, without a conversion.
    QByteArray block = mime->hasFormat(QLatin1String(kXinTextBlockMime)) ? mime->data(QLatin1String(kXinTextBlockMime))
                                                                         : XinTextTo(mime->text());
    block = XinTextBytes(block.constData(), int32_t(block.size()));
    if (size)
      *size = int32_t(block.size());
    return AllocatedCopy(block);
  }
  if (format == 1) {
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    if (image.isNull())
      return nullptr;
    const QByteArray packed = DibFromImage(image);
    if (check) {
      // The check is given the size without the info header and can refuse the picture before a
      // handle is made: a DIB of 56 bytes is reported as 16.
      const XinClipboardCheckRecord record{check_data, int32_t(packed.size() - kDibInfoHeaderSize)};
      if (!check(&record))
        return nullptr;
    }
    const QImage copied = DibToImage(packed);
    return copied.isNull() ? nullptr : new XinBitmap{copied, nullptr};
  }
  // The private format is only offered to drops, never handed out here.
  return nullptr;
}

QMimeData* XinDragDataMake(const void* data, int32_t data_size, const char* text, int32_t text_size) {
  const bool hasData = data && data_size > 0;
  const bool hasText = text && text_size > 0;
  if (!hasData && !hasText)
    return nullptr;
  auto* mime = new QMimeData;
  if (hasData) {
    QByteArray block(4, '\0');
    // The private block starts with its length in four bytes, so 10 bytes of data travel as 14.
    DibWrite32(block, 0, uint32_t(data_size));
    block.append(static_cast<const char*>(data), data_size);
    mime->setData(QLatin1String(kXinPrivateFormatMime), block);
  }
  if (hasText) {
    const QByteArray bytes(text, text_size);
    mime->setData(QLatin1String(kXinTextBlockMime), bytes);
    mime->setText(XinTextFrom(bytes));
  }
  return mime;
}

int16_t XinDragStart(const void* data, int32_t data_size, const char* text, int32_t text_size) {
  QMimeData* mime = XinDragDataMake(data, data_size, text, text_size);
  if (!mime)
    return 0;
  QObject* source = QApplication::activeWindow();
  // Without an active window the application object serves as the drag's source.
  if (!source)
    source = QCoreApplication::instance();
  auto* drag = new QDrag(source);
  drag->setMimeData(mime);
  // Blocks until the drop or its cancellation, while events go on being handled. The drag object
  // owns the data, so neither is deleted here.
  const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction);
  return done != Qt::IgnoreAction ? 1 : 0;
}

// Other ids give a null icon, not the program's.
QIcon XinIconResource(int32_t id) {
  // The frame resources (128 the application's, 129 the hidden hosts') carry the program's icon.
  if (id == 128 || id == 129)
    return XinAppIconGet();
  return QIcon();
}
