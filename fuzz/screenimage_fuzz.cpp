// Reads its input as a screen-image checkpoint's bitmap file: the header checked
// against the file, then every pixel read, compared with a copy and marked in
// it as the playback's comparison does.
#include "recorder/XiBrTestBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XiBrTestBitmap bitmap;
  if (!bitmap.Parse(std::vector<uint8_t>(data, data + size)) || bitmap.Compression() != 0)
    return 0;
  XiBrTestBitmap copy;
  if (!copy.Parse(bitmap.Bytes()))
    std::abort(); // a file that parsed once parses again
  const int32_t bits = bitmap.BitCount();
  const int32_t stride = XiBrTestBitmap::RowStride(bitmap.Width(), bits);
  const int32_t rows = std::abs(bitmap.Height());
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < bitmap.Width(); ++column) {
      const uint32_t value = XiBrTestBitmap::GetPixel(bitmap.Pixels(), row, column, stride, bits);
      XiBrTestBitmap::SetPixel(~value, copy.Pixels(), row, column, stride, bits);
    }
  if (XiBrTestBitmap::MarkDifferences(bitmap, copy, 0, 1) > int64_t{bitmap.Width()} * rows)
    std::abort();
  return 0;
}
