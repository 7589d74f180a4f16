// Reads its input as a registry file of one root: a file that reads is
// written again and must read back to the very same bytes; one that does not
// read leaves the registry empty with a reason.
#include "host/services/XinRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  XinRegistryFile file;
  QString why;
  if (!file.Read(bytes, &why)) {
    if (why.isEmpty() || file.Count() != 0)
      std::abort();
    return 0;
  }
  const QByteArray written = file.Write();
  XinRegistryFile again;
  if (!again.Read(written, &why) || again.Count() != file.Count() || again.Write() != written)
    std::abort();
  return 0;
}
