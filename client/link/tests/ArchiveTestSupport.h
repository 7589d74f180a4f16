// What the tests of the socket-thread link share: archive bytes built by hand
// and messages written to an archive payload.
#pragma once

#include "client/link/XiSocketOutput.h"
#include "client/link/tests/LinkTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <string>

namespace archivetest {

//! A little-endian u32, as the archive holds it.
inline QByteArray U32(uint32_t value) {
  QByteArray bytes(4, '\0');
  for (int index = 0; index < 4; ++index)
    bytes[index] = static_cast<char>((value >> (8 * index)) & 0xFF);
  return bytes;
}

inline QByteArray U16(uint16_t value) {
  return linktest::Bytes({value & 0xFF, (value >> 8) & 0xFF});
}

//! An ArchiveString with a one-byte prefix.
inline QByteArray Str(const std::string& text) {
  return QByteArray(1, static_cast<char>(text.size())) + QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline const QByteArray kArchiveEnd = U32(0xFFFFFFFF);

//! The archive payload of a message, as the socket writes it; ok answers the
//! node walk's result.
inline QByteArray WriteArchive(const XiResNode& root, bool* ok = nullptr) {
  QByteArray payload;
  const XiSocketOutput output(new XiSocketOutputImp(payload, XiError(new XiErrorImp())));
  const bool written = root->Write(output, false, false);
  (void)output->EndComposite();
  if (ok)
    *ok = written;
  return payload;
}

} // namespace archivetest
