// Reads its input as a graph's value picture (a text of the application's
// resources) with a value: the first eight bytes are the double, the rest the
// picture. The text written never outgrows the picture.
#include "graphs/XiBgValuePicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double value = 0;
  const size_t valueBytes = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, valueBytes);
  // The picture as a text of its own, ending at its first zero byte as a resource text does.
  const std::string picture(reinterpret_cast<const char*>(data) + valueBytes, size - valueBytes);
  const XiString pictureText(picture.c_str());
  const XiString text = FormatGraphValue(value, pictureText);
  if (text.GetLength() > pictureText.GetLength())
    std::abort();
  return 0;
}
