// Reads its input as a bitmap file handed over in memory: the header checks,
// the colour table, the program's run-length decoding (compression 100), the
// old-style header conversion and the run-length coding of what was read.
#include "host/bitmap/XinBitmapCodec.h"
#include "host/bitmap/XinDib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
    return 0;
  const QImage image = XinBitmapLoadFromMemory(file, kXinLoadMap3DColors, qRgb(0xD4, 0xD0, 0xC8));
  (void)XinBitmapDecompress(file.mid(14));
  const QByteArray wide = XinBitmapConvertCoreHeader(file);
  if (!wide.isEmpty())
    (void)XinBitmapCompress(wide);
  if (!image.isNull() && image.width() * image.height() <= 4096)
    (void)DibToImage(DibFromImage(image));
  return 0;
}
