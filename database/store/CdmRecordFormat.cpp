/*
 * Turns a record's field vectors into a chain of parts and rebuilds the vectors from it. Both
 * directions move the same cursor, so a codec handles one record at a time, its parts in order
 * from index 0, which resets the cursor. Encoding goes on until Done().
 */
#include "database/store/CdmRecordFormat.h"

#include "database/store/CdmBytes.h"

#include <cstdlib>
#include <cstring>

namespace cdm {

int RecordCodec::EncodePart(int index, CdmVec* const* values, uint8_t* buffer, int limit) {
  if (index == 0) {
    field_ = 0;
    stored_ = 0;
  }
  const int fields = layout_.FieldCount();
  // Because those 4 spare bytes are counted from the start, even a last part stays 4 below the
  // limit.
  int used = 6;  // the length word and room for a next-part number
  int position = 2;
  while (used < limit && field_ < fields) {
    const CdmVec* vector = values[field_];
    if (!vector) return -1;
    const int fixed = layout_.FixedLength(field_);
    const bool variable = fixed == 0;
    int64_t n = cdm_vec_bytes(vector) - stored_;
    int64_t total = variable ? n + 2 : n;
    const int64_t room = limit - (used + total);
    // Only a variable field is cut to the room left, and only if 2 data bytes fit. With limit 20,
    // a 30-byte field stores 12 bytes under the word -14, then 12 more, then 6 under the word 8.
    if (room < 0) {
      n += room;
      total += room;
      if (!variable || n < 2) break;
    }
    if (!variable && n != fixed) return -1;
    if (variable) {
      PutI16(buffer + position, static_cast<int16_t>(room >= 0 ? total : -total));
      position += 2;
    }
    std::memcpy(buffer + position, vector->data + stored_, static_cast<size_t>(n));
    if (n & 1) buffer[position + n] = 0;
    if (room >= 0) {
      ++field_;
      stored_ = 0;
    } else {
      stored_ += n;
    }
    used += RoundEven(static_cast<int>(total));
    position += RoundEven(static_cast<int>(n));
  }
  if (field_ < fields) {
    // A later part that stores nothing would make the chain endless.
    if (index > 0 && used == 6) return -1;
    // Data was laid out from +2 as for a last part; the regions overlap, hence memmove.
    std::memmove(buffer + 6, buffer + 2, static_cast<size_t>(position - 2));
    PutI32(buffer + 2, -1);
    PutI16(buffer, static_cast<int16_t>(-used));
    return used;
  }
  PutI16(buffer, static_cast<int16_t>(used - 4));
  return used - 4;
}

bool RecordCodec::DecodePart(int index, const uint8_t* part, int available, CdmVec* const* values) {
  const int fields = layout_.FieldCount();
  if (index == 0) {
    field_ = 0;
    stored_ = 0;
    for (int i = 0; i < fields; ++i) {
      if (values[i]) values[i]->count = 0;
    }
  }
  if (available < 2) return false;
  const int length = GetI16(part);
  const int size = std::abs(length);
  const int header = length < 0 ? 6 : 2;
  if (size < header || size > available) return false;
  int position = header;
  while (position < size && field_ < fields) {
    const int fixed = layout_.FixedLength(field_);
    int take = fixed;
    bool moveOn = true;
    if (fixed == 0) {
      if (position + 2 > size) return false;
      const int word = GetI16(part + position);
      if (std::abs(word) < 2) return false;
      take = std::abs(word) - 2;
      // A negative word keeps the cursor on this field, so the next part appends to the same
      // vector.
      moveOn = word >= 0;
      position += 2;
    }
    if (position + take > size) return false;
    CdmVec* vector = values[field_];
    if (vector && take % vector->elementSize != 0) return false;
    if (vector && !cdm_vec_append(vector, take / vector->elementSize, part + position)) return false;
    position += RoundEven(take);
    if (moveOn) {
      ++field_;
      stored_ = 0;
    } else {
      stored_ += take;
    }
  }
  // The sign must agree with the cursor: a last part completes every field, any other leaves some
  // open.
  return Done() == (length > 0);
}

} // namespace cdm
