// How a record of the store becomes a sequence of parts and back.
//
// Field-type table: two bytes per field, in field order.
//   byte 0  type: 1 int16, 2 int32, 3 double, 4 NUL-terminated text,
//           5 counted bytes, 6 link groups
//   byte 1  flags: bit 7 unique single-field index, bit 6 has a single-field
//           index, bits 0-5 fixed length in bytes (0 = variable length)
//
// Record part (all words 16-bit little-endian), starting at its slot offset:
//   +0  L   signed; |L| = size of the whole part including L and padding
//   L < 0:  +2 next part's record number (32-bit), field data from +6
//   L > 0:  last (or only) part, field data from +2
// Field data continues across parts. A fixed-length field is exactly its
// length, padded to even, and never crosses a part. A variable field is a word
// M and |M| - 2 data bytes, padded to even; M < 0 means the field goes on in the
// next part, which resumes it with a new length word.
#pragma once

#include "database/store/CdmVec.h"

#include <cstdint>
#include <span>

namespace cdm {

enum class FieldType : uint8_t { Short = 1, Long = 2, Double = 3, Text = 4, Counted = 5, Links = 6 };

constexpr uint8_t kFlagUnique = 0x80;
constexpr uint8_t kFlagIndexed = 0x40;
constexpr uint8_t kFixedLengthMask = 0x3F;

//! The field count and field-type table of a table definition.
struct FieldLayout {
  std::span<const uint8_t> types;  //!< two bytes per field
  int FieldCount() const { return static_cast<int>(types.size() / 2); }
  int FixedLength(int field) const { return types[2 * field + 1] & kFixedLengthMask; }
};

//! Encodes and decodes the parts of one record; the field cursor persists
//! between the parts of a record and is reset at part 0.
class RecordCodec {
public:
  explicit RecordCodec(FieldLayout layout) : layout_(layout) {}

  //! Encodes part `index` into buffer (at least `limit` bytes); answers the
  //! part's size |L|, or -1 when a fixed field's value has the wrong length or
  //! a vector is missing. The next-part number of a part that is not the last
  //! is left -1.
  [[nodiscard]] int EncodePart(int index, CdmVec* const* values, uint8_t* buffer, int limit);
  //! Whether every field is stored (after the last part).
  bool Done() const { return field_ >= layout_.FieldCount(); }

  //! Decodes part `index` of `available` readable bytes into the vectors
  //! (null vectors skip their field). False for an inconsistent or
  //! out-of-bounds part; the vectors keep what was appended so far.
  [[nodiscard]] bool DecodePart(int index, const uint8_t* part, int available, CdmVec* const* values);

private:
  FieldLayout layout_;
  int field_ = 0;      //!< field F of the cursor
  int64_t stored_ = 0; //!< bytes B of field F already stored or read
};

} // namespace cdm
