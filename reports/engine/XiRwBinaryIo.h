// The reads and writes of the binary report form that the report's units
// share: little-endian fixed-width numbers and zero-ended texts on standard
// streams. Every read answers false, its target untouched, when the stream
// fails; a failed stream stays failed.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace xirwbinary {

//! The stream's fail state: failbit or badbit set.
inline bool Failed(const std::ios& stream) { return stream.fail(); }

inline bool ReadBytes(std::istream& in, void* bytes, std::streamsize count) {
  in.read(static_cast<char*>(bytes), count);
  return !Failed(in) && in.gcount() == count;
}

inline bool ReadInt16(std::istream& in, int16_t& number) {
  uint8_t bytes[2];
  if (!ReadBytes(in, bytes, 2))
    return false;
  number = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  return true;
}

inline bool ReadUInt16(std::istream& in, uint16_t& number) {
  int16_t value = 0;
  if (!ReadInt16(in, value))
    return false;
  number = static_cast<uint16_t>(value);
  return true;
}

inline bool ReadInt32(std::istream& in, int32_t& number) {
  uint8_t bytes[4];
  if (!ReadBytes(in, bytes, 4))
    return false;
  number = static_cast<int32_t>(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                                (uint32_t(bytes[3]) << 24));
  return true;
}

inline bool ReadByte(std::istream& in, uint8_t& byte) { return ReadBytes(in, &byte, 1); }

//! A text up to its zero byte; false when the stream ends first.
inline bool ReadZeroEnded(std::istream& in, XiString& text) {
  std::string bytes;
  // Without its zero byte the text ran into the end of the stream.
  if (!std::getline(in, bytes, '\0') || in.eof())
    return false;
  text = XiString(bytes.c_str());
  return true;
}

inline void WriteInt16(std::ostream& out, int16_t number) {
  const uint16_t bits = static_cast<uint16_t>(number);
  const char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  out.write(bytes, 2);
}

inline void WriteInt32(std::ostream& out, int32_t number) {
  const uint32_t bits = static_cast<uint32_t>(number);
  const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                         static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
  out.write(bytes, 4);
}

inline void WriteByte(std::ostream& out, uint8_t byte) { out.put(static_cast<char>(byte)); }

//! The text and its zero byte.
inline void WriteZeroEnded(std::ostream& out, const XiString& text) {
  out.write(text.GetText(), text.GetLength());
  out.put('\0');
}

} // namespace xirwbinary
