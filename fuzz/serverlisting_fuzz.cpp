// libFuzzer target: the input is the listing block of a server folder, as the
// server sends it in reply to the listing request. Every entry taken must lie
// inside the block and carry a bare name; nothing may crash, hang or leak.
#include "client/netdb/XiFsServerFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = XiFsServerDirImp::ParseListing(data, size);
  for (const auto& entry : entries) {
    if (!XiFsServerDirImp::IsBareName(entry->GetName()) ||
        static_cast<size_t>(entry->GetName().GetLength()) > size)
      std::abort();
  }
  return 0;
}
