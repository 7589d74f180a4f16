/*
 * Moves bitmap bits between their plain and run-length coded forms and turns bitmap bytes into
 * images. The two bit coders work on bare bits; the compress and decompress functions wrap them
 * with the header changes that tell the forms apart, one on a whole file, the other on a packed
 * DIB without file header. Loading picks a path by the header, and for the 40-byte kind it builds
 * a plain packed DIB and leaves the pixels to DibToImage. No state is shared between calls, and
 * malformed input is answered with an empty array or a null image.
 */
#include "host/bitmap/XinBitmapCodec.h"

#include "host/bitmap/XinDib.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

bool IsBitmapFile(const QByteArray& file) {
  // The 4 extra bytes hold the size field of the header that follows, the least DibHeaderRead
  // needs. 0x4D42 is the letters BM read low byte first.
  return file.size() >= qsizetype(kDibFileHeaderSize + 4) && DibRead16(file, 0) == 0x4D42;
}

} // namespace

QByteArray XinBitmapCodeBits(const QByteArray& bits) {
  const auto* data = reinterpret_cast<const uint8_t*>(bits.constData());
  const qsizetype size = bits.size();
  QByteArray coded;
  coded.reserve(size);
  qsizetype at = 0;
  while (at < size) {
    qsizetype run = 1;
    while (at + run < size && run < 255 && data[at + run] == data[at])
      ++run;
    if (run >= 2) {
      coded.append(char(run));
      coded.append(char(data[at]));
      at += run;
    } else {
      const qsizetype start = at;
      // The literal ends just before two equal bytes, which a run codes better. As run was 1 here,
      // the first byte is taken in any case and the outer loop moves on. 5 5 5 5 5 5 7 8 8 becomes
      // 6 5, 0 1 7, 2 8: 7 bytes for 9.
      while (at < size && at - start < 255 && !(at + 1 < size && data[at] == data[at + 1]))
        ++at;
      coded.append('\0');
      coded.append(char(at - start));
      coded.append(reinterpret_cast<const char*>(data + start), at - start);
    }
    // The coding must stay shorter than the bits it codes.
    if (coded.size() >= size)
      return QByteArray();
  }
  return coded;
}

QByteArray XinBitmapDecodeBits(const QByteArray& coded, uint32_t size) {
  QByteArray bits;
  // Two code bytes give at most 255 bytes: never reserve more than the codes can fill.
  bits.reserve(qsizetype(std::min<uint64_t>(size, uint64_t(coded.size()) * 128)));
  const auto* data = reinterpret_cast<const uint8_t*>(coded.constData());
  qsizetype at = 0;
  while (bits.size() < qsizetype(size) && at < coded.size()) {
    if (at + 1 >= coded.size())
      return QByteArray();
    const uint8_t count = data[at];
    const uint8_t value = data[at + 1];
    at += 2;
    if (count == 0) {
      // Refuses an empty literal, one that runs past the codes and one that would make more than
      // size bytes, before anything is copied.
      if (value == 0 || at + value > coded.size() || bits.size() + value > qsizetype(size))
        return QByteArray();
      bits.append(reinterpret_cast<const char*>(data + at), value);
      at += value;
    } else {
      // A count of 1 is no run: the coder writes single bytes as literals.
      if (count < 2 || bits.size() + count > qsizetype(size))
        return QByteArray();
      bits.append(qsizetype(count), char(value));
    }
  }
  if (bits.size() != qsizetype(size))
    return QByteArray();
  return bits;
}

QByteArray XinBitmapCompress(const QByteArray& file) {
  if (!IsBitmapFile(file))
    return QByteArray();
  const std::optional<XinDibHeader> header = DibHeaderRead(file, kDibFileHeaderSize);
  if (!header || header->size == kDibCoreHeaderSize)
    return QByteArray();
  if (header->compression != kDibCompressionNone || header->size != kDibInfoHeaderSize)
    return file;
  const uint32_t colors = header->bit_count <= 8 ? DibColorCount(*header) : header->colors_used;
  const uint64_t bitsAt = uint64_t(kDibFileHeaderSize) + kDibInfoHeaderSize + uint64_t(colors) * 4;
  if (colors > 256 || bitsAt > uint64_t(file.size()))
    return file;
  const QByteArray bits = file.mid(qsizetype(bitsAt));
  const QByteArray coded = XinBitmapCodeBits(bits);
  // Bits that would not shrink leave the file as it was, with compression 0, so a caller must look
  // at the header to know which form came back.
  if (coded.isEmpty())
    return file;
  QByteArray packed = file.left(qsizetype(bitsAt)) + coded;
  DibWrite32(packed, kDibFileHeaderSize + 16, kDibCompressionProgram);
  // Plain bits may leave the image size at 0; it is filled in with the uncompressed length, which
  // the coded bits no longer show.
  if (header->image_size == 0)
    DibWrite32(packed, kDibFileHeaderSize + 20, uint32_t(bits.size()));
  // This overwrites the important-colour count; XinBitmapDecompress later writes 0 there, not the
  // old value.
  DibWrite32(packed, kDibFileHeaderSize + 36, uint32_t(coded.size()));
  return packed;
}

QByteArray XinBitmapDecompress(const QByteArray& packed) {
  const std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size != kDibInfoHeaderSize || header->compression != kDibCompressionProgram)
    return QByteArray();
  // The size comes from width, height and depth, not from the stored field, so the decoded bits
  // must be exactly what the rows need.
  const std::optional<uint32_t> imageSize = DibImageSize(*header);
  const uint32_t colors = header->bit_count <= 8 ? DibColorCount(*header) : header->colors_used;
  if (!imageSize || colors > 256)
    return QByteArray();
  const uint64_t bitsAt = uint64_t(kDibInfoHeaderSize) + uint64_t(colors) * 4;
  const uint32_t codedLength = header->colors_important;
  // Coded bits are by rule shorter than plain ones, so a length of zero or one not below the image
  // size marks a malformed DIB.
  if (codedLength == 0 || codedLength >= *imageSize || bitsAt + codedLength > uint64_t(packed.size()))
    return QByteArray();
  const QByteArray bits = XinBitmapDecodeBits(packed.mid(qsizetype(bitsAt), codedLength), *imageSize);
  if (bits.isEmpty())
    return QByteArray();
  QByteArray plain = packed.left(qsizetype(bitsAt)) + bits;
  DibWrite32(plain, 16, kDibCompressionNone);
  DibWrite32(plain, 20, *imageSize);
  DibWrite32(plain, 36, 0);
  return plain;
}

QByteArray XinBitmapConvertCoreHeader(const QByteArray& file) {
  if (!IsBitmapFile(file))
    return QByteArray();
  const std::optional<XinDibHeader> header = DibHeaderRead(file, kDibFileHeaderSize);
  if (!header)
    return QByteArray();
  if (header->size == kDibInfoHeaderSize)
    return file;
  if (header->size != kDibCoreHeaderSize)
    return QByteArray();
  const uint32_t colors = DibColorCount(*header);
  const uint64_t tableAt = kDibFileHeaderSize + kDibCoreHeaderSize;
  // Colours take 3 bytes after a core header and 4 after the new one. At 8 bits per pixel the old
  // bits start at 14 + 12 + 768 = 794, the new ones at 14 + 40 + 1024 = 1078.
  const uint64_t oldBits = tableAt + uint64_t(colors) * 3;
  XinDibHeader wide = *header;
  wide.size = kDibInfoHeaderSize;
  const std::optional<uint32_t> imageSize = DibImageSize(wide);
  if (!imageSize || oldBits + *imageSize > uint64_t(file.size()))
    return QByteArray();
  // The zeros supply what is not written below, such as compression 0 and the fourth byte of each
  // colour.
  QByteArray converted(qsizetype(kDibFileHeaderSize + kDibInfoHeaderSize + colors * 4), '\0');
  DibWrite16(converted, 0, 0x4D42);
  DibWrite32(converted, 14, kDibInfoHeaderSize);
  DibWrite32(converted, 18, uint32_t(header->width));
  DibWrite32(converted, 22, uint32_t(header->height));
  DibWrite16(converted, 26, header->planes);
  DibWrite16(converted, 28, header->bit_count);
  DibWrite32(converted, 34, *imageSize);
  DibWrite32(converted, 46, colors);
  DibWrite32(converted, 50, colors);
  for (uint32_t index = 0; index < colors; ++index) {
    const qsizetype from = qsizetype(tableAt + index * 3);
    const qsizetype to = qsizetype(kDibFileHeaderSize + kDibInfoHeaderSize + index * 4);
    converted[to] = file[from];
    converted[to + 1] = file[from + 1];
    converted[to + 2] = file[from + 2];
  }
  const qsizetype bitsAt = converted.size();
  converted += file.mid(qsizetype(oldBits), qsizetype(*imageSize));
  DibWrite32(converted, 2, uint32_t(converted.size()));
  DibWrite32(converted, 10, uint32_t(bitsAt));
  return converted;
}

QImage XinBitmapLoadFromMemory(const QByteArray& file, uint32_t load_flags, QRgb button_face) {
  if (!IsBitmapFile(file)) {
    QImage image;
    image.loadFromData(file);
    return image;
  }
  const std::optional<XinDibHeader> header = DibHeaderRead(file, kDibFileHeaderSize);
  if (!header || header->size == kDibCoreHeaderSize)
    return QImage(); // core headers are refused
  // The larger headers (108 and 124 bytes, with masks and colour spaces) are the image readers' to read.
  if (header->size != kDibInfoHeaderSize ||
      (header->compression != kDibCompressionNone && header->compression != kDibCompressionProgram)) {
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
  }
  // Only images of up to 8 bits per pixel have a colour table by their bit count.
  uint32_t colors = header->colors_used;
  if (colors == 0 && header->bit_count <= 8)
    colors = 1u << header->bit_count;
  // This also refuses depths such as 2, for which the shift above would have given 4 colours.
  const std::optional<uint32_t> imageSize = DibImageSize(*header);
  if (!imageSize || colors > 256)
    return QImage();
  const uint64_t tableAt = kDibFileHeaderSize + kDibInfoHeaderSize;
  if (tableAt + uint64_t(colors) * 4 > uint64_t(file.size()))
    return QImage();
  QByteArray packed = file.mid(kDibFileHeaderSize, qsizetype(kDibInfoHeaderSize + colors * 4));
  // DibToImage works out from this count where the bits start, so it must match the length of the
  // table just copied.
  DibWrite32(packed, 32, colors);
  // The grey is replaced in the colour table, whose entries stand as blue, green, red. Images
  // above 8 bits per pixel hold their colours in the pixels, which stay as they are.
  if (load_flags == kXinLoadMap3DColors && (button_face & 0xFFFFFF) != 0xC0C0C0) {
    for (uint32_t index = 0; index < colors; ++index) {
      const qsizetype at = qsizetype(kDibInfoHeaderSize + index * 4);
      if (uint8_t(packed[at]) == 0xC0 && uint8_t(packed[at + 1]) == 0xC0 && uint8_t(packed[at + 2]) == 0xC0) {
        packed[at] = char(qBlue(button_face));
        packed[at + 1] = char(qGreen(button_face));
        packed[at + 2] = char(qRed(button_face));
      }
    }
  }
  const uint32_t bitsOffset = DibRead32(file, 10);
  // An offset of 0 means that the bits follow the table directly; a gap between the two is left
  // out of the packed DIB.
  const uint64_t bitsAt = bitsOffset ? bitsOffset : tableAt + uint64_t(colors) * 4;
  if (bitsAt > uint64_t(file.size()))
    return QImage();
  if (header->compression == kDibCompressionProgram) {
    const uint32_t codedLength = header->colors_important;
    if (codedLength == 0 || codedLength >= *imageSize || bitsAt + codedLength > uint64_t(file.size()))
      return QImage();
    const QByteArray bits = XinBitmapDecodeBits(file.mid(qsizetype(bitsAt), codedLength), *imageSize);
    if (bits.isEmpty())
      return QImage();
    // DibToImage refuses coded bits, so the header must say plain once they are expanded.
    DibWrite32(packed, 16, kDibCompressionNone);
    DibWrite32(packed, 36, 0);
    packed += bits;
  } else {
    if (bitsAt + *imageSize > uint64_t(file.size()))
      return QImage();
    packed += file.mid(qsizetype(bitsAt), qsizetype(*imageSize));
  }
  return DibToImage(packed);
}
