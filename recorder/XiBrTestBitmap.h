// A Windows bitmap file held whole in memory, as the screen-image checkpoints
// save it: the file header (pixel data offset at byte 10), the info header
// (width, height, bit count, compression, colours used), the colour table and
// the rows of pixels in file order. Parse checks the header against the
// file's own size before anything indexes the pixels, so a short or forged
// file is refused instead of read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class XiBrTestBitmap {
public:
  //! Takes the file's bytes; false (nothing usable) unless the header is sound: 1, 4, 8, 16, 24 or
  //! 32 bits per pixel, a width and height above 0 (a negative height, rows top down, counts as
  //! its size), the colour table and, uncompressed, every row within the file.
  bool Parse(std::vector<uint8_t> bytes);

  //! The bytes a row of pixels takes: the whole bytes of width × bit count, then padded to 4 as
  //! the saved files have it.
  static int32_t RowStride(int32_t width, int32_t bitCount);
  //! One pixel: bit counts 1 and 4 address a bit (the highest first) and a nibble (the high one
  //! first), the others bit count / 8 bytes, least significant first, into a 32-bit value.
  static uint32_t GetPixel(const uint8_t* pixels, int32_t row, int32_t column, int32_t stride, int32_t bitCount);
  static void SetPixel(uint32_t value, uint8_t* pixels, int32_t row, int32_t column, int32_t stride,
                       int32_t bitCount);

  //! Marks each pixel of the new image that differs from the saved one (of the same size and bit
  //! count), row by row, red for the first and then green and red in turn; answers how many differ.
  static int64_t MarkDifferences(const XiBrTestBitmap& saved, XiBrTestBitmap& taken, uint32_t red, uint32_t green);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitCount() const { return bitCount_; }
  uint32_t Compression() const { return compression_; }
  //! The entries of the colour table (4 bytes each: blue, green, red, reserved); empty above 8 bits.
  std::span<const uint8_t> ColourTable() const;
  int32_t ColourCount() const { return colourCount_; }
  uint8_t* Pixels() { return bytes_.data() + pixelOffset_; }
  const uint8_t* Pixels() const { return bytes_.data() + pixelOffset_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
  std::vector<uint8_t> bytes_;
  uint32_t pixelOffset_ = 0;
  uint32_t tableOffset_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitCount_ = 0;
  uint32_t compression_ = 0;
  int32_t colourCount_ = 0;
};
