// Reads its input as the print preview's metrics file.
#include "framework/print/XiPrintEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XiPrintPreviewMetrics metrics;
  (void)XiPrintPreviewMetricsParse(std::string(reinterpret_cast<const char*>(data), size), metrics);
  return 0;
}
