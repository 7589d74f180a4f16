// Reads its input as an image control's picture value (a packed DIB from the
// application's data): the check that the bytes hold the whole bitmap their
// header counts, then the bitmap made from them and its DIB form written back.
#include "host/bitmap/XinDib.h"
#include "host/native/XinBitmaps.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's bytes, so that a read past them is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  if (!DibIsWhole(bytes.data(), int64_t(bytes.size())))
    return 0;
  XinBitmap* bitmap = XinBitmapFromDib(0, bytes.data());
  if (!bitmap)
    return 0;
  int16_t width = 0, height = 0;
  const int32_t dibSize = XinBitmapDibSizeGet(bitmap, &width, &height);
  if (dibSize > 0 && int64_t(width) * height <= 4096) {
    std::vector<uint8_t> back(static_cast<size_t>(dibSize));
    XinBitmapDibWrite(bitmap, dibSize, back.data());
  }
  XinBitmapDestroy(bitmap);
  return 0;
}
