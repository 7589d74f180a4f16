/*
 * Reads, measures, converts and builds packed DIBs: header, colour table and pixel rows in one run
 * of bytes, without the file header. DibHeaderRead brings both header kinds into one form, and the
 * counting functions derive the table, row and image sizes from it. DibReadFile makes a packed DIB
 * from a file, DibToImage turns one into an image, and DibFromImage goes the other way. Numbers
 * are stored low byte first whatever the machine, and no state is kept between calls.
 */
#include "host/bitmap/XinDib.h"

#include <QFile>

#include <cstring>

// Joins single bytes, so odd offsets and either machine byte order work. There is no bounds check:
// the caller must know that both bytes exist. The bytes 42 4D read as 0x4D42.
uint16_t DibRead16(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
  return uint16_t(p[0] | (p[1] << 8));
}

uint32_t DibRead32(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void DibWrite16(QByteArray& bytes, qsizetype at, uint16_t value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8);
}

void DibWrite32(QByteArray& bytes, qsizetype at, uint32_t value) {
  for (int index = 0; index < 4; ++index)
    bytes[at + index] = char((value >> (8 * index)) & 0xFF);
}

std::optional<XinDibHeader> DibHeaderRead(const QByteArray& packed, qsizetype at) {
  if (at < 0 || packed.size() - at < 4)
    return std::nullopt;
  XinDibHeader header;
  header.size = DibRead32(packed, at);
  if (header.size == kDibCoreHeaderSize) {
    if (packed.size() - at < qsizetype(kDibCoreHeaderSize))
      return std::nullopt;
    header.width = DibRead16(packed, at + 4);
    header.height = DibRead16(packed, at + 6);
    header.planes = DibRead16(packed, at + 8);
    header.bit_count = DibRead16(packed, at + 10);
    return header;
  }
  // Larger headers begin with the same 40 bytes and are read too, but size keeps their real
  // length, as the table starts after it. Just the first 40 bytes are known to be present on
  // return.
  if (header.size < kDibInfoHeaderSize || packed.size() - at < qsizetype(kDibInfoHeaderSize))
    return std::nullopt;
  header.width = int32_t(DibRead32(packed, at + 4));
  header.height = int32_t(DibRead32(packed, at + 8));
  header.planes = DibRead16(packed, at + 12);
  header.bit_count = DibRead16(packed, at + 14);
  header.compression = DibRead32(packed, at + 16);
  header.image_size = DibRead32(packed, at + 20);
  header.colors_used = DibRead32(packed, at + 32);
  header.colors_important = DibRead32(packed, at + 36);
  return header;
}

uint32_t DibColorCount(const XinDibHeader& header) {
  if (header.size != kDibCoreHeaderSize && header.colors_used != 0)
    return header.colors_used;
  switch (header.bit_count) {
  case 1: return 2;
  case 4: return 16;
  case 8: return 256;
  default: return 0;
  }
}

uint32_t DibPaletteSize(const XinDibHeader& header) {
  return DibColorCount(header) * (header.size == kDibCoreHeaderSize ? 3 : 4);
}

uint32_t DibBits(const XinDibHeader& header) {
  // This is the offset of the bits from the header's start: 40 + 256 * 4 = 1064 for an 8-bit DIB
  // with a full table, 12 + 256 * 3 = 780 with a core header.
  return header.size + DibPaletteSize(header);
}

uint32_t DibRowBytes(int32_t width, uint16_t planes, uint16_t bit_count) {
  // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32
  // = 8 units make 32 bytes.
  return uint32_t(((uint64_t(uint32_t(width)) * planes * bit_count + 31) / 32) * 4);
}

std::optional<uint32_t> DibImageSize(const XinDibHeader& header) {
  // A negative height means rows from the top down. INT32_MIN has no positive counterpart and is
  // refused, as DibToImage negates the height after this check.
  if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN)
    return std::nullopt;
  switch (header.bit_count) {
  case 1: case 4: case 8: case 16: case 24: case 32: break;
  default: return std::nullopt;
  }
  const uint64_t rows = uint64_t(header.height < 0 ? -int64_t(header.height) : header.height);
  if (uint64_t(header.width) * rows > kDibMaxPixels)
    return std::nullopt;
  // The rows decide the size: a header's own image size is never trusted for a buffer.
  const uint64_t size = uint64_t(DibRowBytes(header.width, 1, header.bit_count)) * rows;
  if (size > kDibMaxPixels * 4)
    return std::nullopt;
  return uint32_t(size);
}

// Gives colours only when the header states their number: an 8-bit DIB with a count of 0 gives an
// empty palette, though DibColorCount answers 256 for it.
std::vector<QColor> DibCreatePalette(const QByteArray& packed) {
  std::vector<QColor> palette;
  const std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size == kDibCoreHeaderSize || header->colors_used == 0 || header->colors_used > 256)
    return palette;
  if (packed.size() < qsizetype(header->size + header->colors_used * 4))
    return palette;
  for (uint32_t index = 0; index < header->colors_used; ++index) {
    const qsizetype at = header->size + index * 4;
    palette.emplace_back(uint8_t(packed[at + 2]), uint8_t(packed[at + 1]), uint8_t(packed[at]));
  }
  return palette;
}

std::optional<QByteArray> DibReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray fileHeader = file.read(kDibFileHeaderSize);
  if (fileHeader.size() != qsizetype(kDibFileHeaderSize) || DibRead16(fileHeader, 0) != 0x4D42)
    return std::nullopt;
  QByteArray packed = file.read(kDibInfoHeaderSize);
  std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size != kDibInfoHeaderSize)
    return std::nullopt;
  uint32_t colors = header->colors_used;
  if (colors == 0 && header->bit_count <= 8)
    colors = 1u << header->bit_count;
  if (colors > 256)
    return std::nullopt;
  // The count is written back so that the packed result states its table length outright, which
  // DibCreatePalette needs.
  if (header->colors_used == 0)
    DibWrite32(packed, 32, colors);
  std::optional<uint32_t> imageSize = header->image_size ? std::optional<uint32_t>(header->image_size)
                                                         : DibImageSize(*header);
  // 1024 is the largest table, 256 colours of 4 bytes, so header, table and bits together do not
  // pass 0x7FFFFFFF bytes.
  if (!imageSize || header->image_size > 0x7FFFFFFF - kDibInfoHeaderSize - 1024)
    return std::nullopt;
  if (header->image_size == 0)
    DibWrite32(packed, 20, *imageSize);
  const QByteArray table = file.read(qint64(colors) * 4);
  if (table.size() != qsizetype(colors * 4))
    return std::nullopt;
  packed += table;
  const uint32_t bitsOffset = DibRead32(fileHeader, 10);
  if (bitsOffset != 0 && !file.seek(bitsOffset))
    return std::nullopt;
  QByteArray bits;
  // Reading in pieces lets the buffer grow with the data really there; a file that ends before the
  // expected size gives nothing rather than short bits.
  while (bits.size() < qsizetype(*imageSize)) {
    const QByteArray piece = file.read(std::min<qint64>(32768, qint64(*imageSize) - bits.size()));
    if (piece.isEmpty())
      return std::nullopt;
    bits += piece;
  }
  packed += bits;
  return packed;
}

QImage DibToImage(const QByteArray& packed) {
  const std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size == kDibCoreHeaderSize || header->compression != kDibCompressionNone)
    return QImage();
  const std::optional<uint32_t> imageSize = DibImageSize(*header);
  const uint16_t bits = header->bit_count;
  if (!imageSize || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return QImage();
  const uint32_t colors = bits <= 8 ? DibColorCount(*header) : header->colors_used;
  if (colors > 256 || (bits <= 8 && colors > (1u << bits) && header->colors_used == 0))
    return QImage();
  // The table starts after the header's real length, 108 bytes for instance, and the 64-bit sums
  // keep a large length from wrapping round the check below.
  const uint64_t bitsAt = uint64_t(header->size) + uint64_t(colors) * 4;
  const uint32_t rowBytes = DibRowBytes(header->width, 1, bits);
  const int height = header->height < 0 ? -header->height : header->height;
  if (bitsAt + uint64_t(rowBytes) * uint32_t(height) > uint64_t(packed.size()))
    return QImage();
  // All 256 entries exist and start black, so a pixel index beyond the stated colours, such as 200
  // with 16 colours, gives black instead of a read past the table.
  std::vector<QRgb> table(256, qRgb(0, 0, 0));
  for (uint32_t index = 0; index < colors && index < 256; ++index) {
    const qsizetype at = header->size + index * 4;
    table[index] = qRgb(uint8_t(packed[at + 2]), uint8_t(packed[at + 1]), uint8_t(packed[at]));
  }
  QImage image(header->width, height, QImage::Format_RGB32);
  const auto* data = reinterpret_cast<const uint8_t*>(packed.constData()) + bitsAt;
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = data + uint64_t(rowBytes) * uint32_t(row);
    const int target = header->height < 0 ? row : height - 1 - row;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(target));
    for (int x = 0; x < header->width; ++x) {
      switch (bits) {
      // The leftmost pixel sits in the highest bits: x = 10 at 1 bit is source[1] >> 5, and x = 3
      // at 4 bits is the low half of source[1].
      case 1: line[x] = table[(source[x / 8] >> (7 - x % 8)) & 1]; break;
      case 4: line[x] = table[(source[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
      case 8: line[x] = table[source[x]]; break;
      case 16: {
        const uint16_t word = uint16_t(source[2 * x] | (source[2 * x + 1] << 8));
        // Red, green and blue have five bits each and the top bit is ignored; 31 becomes 255 and
        // 16 becomes 131.
        line[x] = qRgb(((word >> 10) & 31) * 255 / 31, ((word >> 5) & 31) * 255 / 31, (word & 31) * 255 / 31);
        break;
      }
      case 24: line[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]); break;
      default: line[x] = qRgb(source[4 * x + 2], source[4 * x + 1], source[4 * x]); break;
      }
    }
  }
  return image;
}

// Writes 24-bit rows from the bottom up, as DibToImage reads them for a positive height, so
// colours survive a trip through both; transparency does not.
QByteArray DibFromImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const uint32_t rowBytes = DibRowBytes(image.width(), 1, 24);
  // The zeros stand for header fields not set below, compression among them, and for the padding
  // at the row ends.
  QByteArray packed(qsizetype(kDibInfoHeaderSize + rowBytes * uint32_t(image.height())), '\0');
  DibWrite32(packed, 0, kDibInfoHeaderSize);
  DibWrite32(packed, 4, uint32_t(image.width()));
  DibWrite32(packed, 8, uint32_t(image.height()));
  DibWrite16(packed, 12, 1);
  DibWrite16(packed, 14, 24);
  DibWrite32(packed, 20, rowBytes * uint32_t(image.height()));
  for (int row = 0; row < image.height(); ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() - 1 - row));
    char* target = packed.data() + kDibInfoHeaderSize + rowBytes * uint32_t(row);
    for (int x = 0; x < image.width(); ++x) {
      target[3 * x] = char(qBlue(line[x]));
      target[3 * x + 1] = char(qGreen(line[x]));
      target[3 * x + 2] = char(qRed(line[x]));
    }
  }
  return packed;
}

bool DibIsWhole(const void* bytes, int64_t size) {
  if (!bytes || size < int64_t(kDibInfoHeaderSize))
    return false;
  // The array points at the caller's bytes without copying them and covers the header alone. The
  // pixels are not read: size is the caller's word for how much is there.
  const QByteArray packed = QByteArray::fromRawData(static_cast<const char*>(bytes), qsizetype(kDibInfoHeaderSize));
  const std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size != kDibInfoHeaderSize)
    return false;
  const std::optional<uint32_t> image = DibImageSize(*header);
  return image && uint64_t(DibBits(*header)) + uint64_t(*image) <= uint64_t(size);
}
