/*
 * Reads the fields of a Windows bitmap from its raw bytes, refuses a file whose header and size
 * disagree, and then reads and writes single pixels in place. Parse has to succeed before the
 * colour table or the pixel rows are used, since those accessors index with the offsets it stored
 * and check nothing themselves. MarkDifferences walks two images with one shared stride and writes
 * its marks straight into the second image's bytes, while the saved image stays as it was.
 */
#include "recorder/XiBrTestBitmap.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Read16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

} // namespace

int32_t XiBrTestBitmap::RowStride(int32_t width, int32_t bitCount) {
  // The product is taken in 64 bits, and the 7 rounds a partial byte up. Three pixels of 24 bits
  // take 9 bytes, made even as 10 and then 12; one pixel of 1 bit goes 1, 2, 4.
  int64_t bytes = (static_cast<int64_t>(width) * bitCount + 7) / 8;
  if (bytes % 2 != 0)
    ++bytes;
  if (bytes % 4 != 0)
    bytes += 2;
  return static_cast<int32_t>(bytes);
}

bool XiBrTestBitmap::Parse(std::vector<uint8_t> bytes) {
  *this = XiBrTestBitmap();
  // The highest field read below ends before byte 50, within the 54 bytes this test secures. A
  // refused file leaves the object empty, as it was reset above.
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    return false;
  const uint32_t offset = Read32(bytes, 10);
  const uint32_t infoSize = Read32(bytes, kFileHeaderSize);
  const int32_t width = static_cast<int32_t>(Read32(bytes, kFileHeaderSize + 4));
  const int32_t height = static_cast<int32_t>(Read32(bytes, kFileHeaderSize + 8));
  const int32_t bitCount = Read16(bytes, kFileHeaderSize + 14);
  const uint32_t compression = Read32(bytes, kFileHeaderSize + 16);
  const int32_t used = static_cast<int32_t>(Read32(bytes, kFileHeaderSize + 32));
  if (infoSize < kInfoHeaderSize || infoSize > bytes.size() - kFileHeaderSize)
    return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  // INT32_MIN has no positive counterpart, so it is refused before std::abs sees it.
  if (width <= 0 || height == 0 || height == INT32_MIN || width > (1 << 16) || std::abs(height) > (1 << 16))
    return false;
  int32_t colours = 0;
  if (bitCount <= 8)
    colours = used > 0 ? used : 1 << bitCount;
  if (colours > 256)
    return false;
  const uint64_t tableOffset = uint64_t{kFileHeaderSize} + infoSize;
  const uint64_t pixelBytes = static_cast<uint64_t>(RowStride(width, bitCount)) * static_cast<uint64_t>(std::abs(height));
  // The offset has to be within the size before the next test subtracts it. With 8 bits, no count
  // of used colours and a 40-byte info header, the lowest offset accepted is 14 + 40 + 1024 =
  // 1078.
  if (offset < tableOffset + static_cast<uint64_t>(colours) * 4 || offset > bytes.size())
    return false;
  // Compressed rows are shorter: such a file is only described, never indexed.
  if (compression == 0 && pixelBytes > bytes.size() - offset)
    return false;
  bytes_ = std::move(bytes);
  pixelOffset_ = offset;
  tableOffset_ = static_cast<uint32_t>(tableOffset);
  width_ = width;
  height_ = height;
  bitCount_ = bitCount;
  compression_ = compression;
  colourCount_ = colours;
  return true;
}

std::span<const uint8_t> XiBrTestBitmap::ColourTable() const {
  return std::span<const uint8_t>(bytes_.data() + tableOffset_, static_cast<size_t>(colourCount_) * 4);
}

uint32_t XiBrTestBitmap::GetPixel(const uint8_t* pixels, int32_t row, int32_t column, int32_t stride,
                                  int32_t bitCount) {
  const uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * stride;
  // Column 10 is in byte 1 and is shifted down by 5.
  if (bitCount == 1)
    return (line[column / 8] >> (7 - column % 8)) & 1U;
  if (bitCount == 4)
    return (line[column / 2] >> (column % 2 == 0 ? 4 : 0)) & 0xFU;
  const int32_t size = bitCount / 8;
  const uint8_t* at = line + static_cast<ptrdiff_t>(column) * size;
  uint32_t value = 0;
  for (int32_t index = 0; index < size; ++index)
    value |= static_cast<uint32_t>(at[index]) << (8 * index);
  return value;
}

void XiBrTestBitmap::SetPixel(uint32_t value, uint8_t* pixels, int32_t row, int32_t column, int32_t stride,
                              int32_t bitCount) {
  uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * stride;
  if (bitCount == 1) {
    const uint8_t mask = static_cast<uint8_t>(0x80U >> (column % 8));
    // The other seven pixels of the byte keep their bits.
    line[column / 8] = static_cast<uint8_t>((line[column / 8] & ~mask) | ((value & 1U) ? mask : 0));
    return;
  }
  if (bitCount == 4) {
    const bool high = column % 2 == 0;
    uint8_t& byte = line[column / 2];
    byte = high ? static_cast<uint8_t>((byte & 0x0FU) | (value & 0xFU) << 4)
                : static_cast<uint8_t>((byte & 0xF0U) | (value & 0xFU));
    return;
  }
  const int32_t size = bitCount / 8;
  uint8_t* at = line + static_cast<ptrdiff_t>(column) * size;
  for (int32_t index = 0; index < size; ++index)
    at[index] = static_cast<uint8_t>(value >> (8 * index));
}

int64_t XiBrTestBitmap::MarkDifferences(const XiBrTestBitmap& saved, XiBrTestBitmap& taken, uint32_t red,
                                        uint32_t green) {
  const int32_t bits = saved.BitCount();
  const int32_t stride = RowStride(saved.Width(), bits);
  const int32_t rows = std::abs(saved.Height());
  int64_t differing = 0;
  for (int32_t row = 0; row < rows; ++row) {
    // Most rows of two screenshots are alike: those need no pixel walk.
    const ptrdiff_t start = static_cast<ptrdiff_t>(row) * stride;
    // The padding is compared too; a row that differs only there is walked but adds nothing to the
    // count.
    if (std::memcmp(saved.Pixels() + start, taken.Pixels() + start, static_cast<size_t>(stride)) == 0)
      continue;
    for (int32_t column = 0; column < saved.Width(); ++column) {
      if (GetPixel(saved.Pixels(), row, column, stride, bits) == GetPixel(taken.Pixels(), row, column, stride, bits))
        continue;
      // The count runs on across rows, so the colours alternate over the whole image. Both are raw
      // pixel values, thus table indexes at 8 bits or fewer.
      SetPixel(differing % 2 == 0 ? red : green, taken.Pixels(), row, column, stride, bits);
      ++differing;
    }
  }
  return differing;
}
