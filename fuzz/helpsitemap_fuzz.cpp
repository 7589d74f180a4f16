// Reads its input as a help file's contents or index page (the sitemap objects
// of compiled help, from a file of outside origin) and as a file-dialog filter.
#include "host/services/XinFileDialogs.h"
#include "host/services/XinHelp.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const auto& entry : XinHelpSitemapParse(bytes))
    if (entry.first.isEmpty())
      __builtin_trap(); // an entry always has a name
  (void)XinFileFilterNames(bytes.constData());
  return 0;
}
