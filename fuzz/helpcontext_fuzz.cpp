// Reads its input as the two files of a compiled help book's context map: the
// first two bytes give the length of the "#IVB" file (little-endian), the rest
// is the "#STRINGS" file. Every mapped topic must be a name found in the names.
#include "host/services/XinHelp.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const size_t split = std::min<size_t>(size_t(data[0] | (data[1] << 8)), size - 2);
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  const QByteArray ivb(bytes, qsizetype(split));
  const QByteArray strings(bytes + split, qsizetype(size - 2 - split));
  const QHash<int32_t, QString> contexts = XinHelpContextMapParse(ivb, strings);
  // Each context takes one eight-byte pair after the length word.
  if (contexts.size() > std::max<qsizetype>(0, (ivb.size() - 4) / 8))
    __builtin_trap();
  for (const QString& topic : contexts)
    if (topic.isEmpty() || topic.contains(QChar(0)) || !strings.contains(topic.toLatin1()))
      __builtin_trap(); // a topic is always a non-empty name taken from the names
  return 0;
}
