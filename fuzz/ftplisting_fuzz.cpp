// Reads its input as an FTP server's machine listing of a directory.
#include "framework/files/XiFsFtpFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)XiFsFtpParseListing(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
