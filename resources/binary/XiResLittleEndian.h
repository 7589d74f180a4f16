// Little-endian numbers of fixed width, as the binary form and the archive
// stream of the socket-thread link store them: decoded from bytes, and read
// through a reader of bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

//! The value whose little-endian bytes start at data (an integer, float or double).
template <class Value>
Value XiResLittleEndian(const uint8_t* data) {
  using Bits = std::conditional_t<sizeof(Value) == 1, uint8_t,
               std::conditional_t<sizeof(Value) == 2, uint16_t,
               std::conditional_t<sizeof(Value) == 4, uint32_t, uint64_t>>>;
  static_assert(sizeof(Bits) == sizeof(Value));
  Bits bits = 0;
  for (size_t index = 0; index < sizeof(Value); ++index)
    bits |= static_cast<Bits>(static_cast<Bits>(data[index]) << (8 * index));
  return std::bit_cast<Value>(bits);
}

//! Reads a little-endian Stored through readBytes(uint8_t* bytes, count),
//! which answers false when the bytes are not there (the value is then
//! untouched), and gives it as the value's type (a byte as a bool or an int,
//! a float as a double).
template <class Stored, class Value, class ReadBytes>
bool XiResReadLittleEndian(Value& value, ReadBytes readBytes) {
  uint8_t bytes[sizeof(Stored)];
  if (!readBytes(bytes, static_cast<uint32_t>(sizeof bytes)))
    return false;
  value = static_cast<Value>(XiResLittleEndian<Stored>(bytes));
  return true;
}
