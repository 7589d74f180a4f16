/*
 * Implements a growable array of fixed-size elements held as raw bytes. Positions, counts and
 * capacities are in elements and become byte offsets through Bytes. Growth goes through
 * Reallocate, which leaves the vector as it was when memory runs out. Calls with a bad position or
 * length change nothing.
 */
#include "database/store/CdmVec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int64_t kMaxElements = std::numeric_limits<int32_t>::max();

//! Moves the elements into a new allocation of capacity elements.
bool Reallocate(CdmVec* vector, int64_t capacity) {
  // The capacity must also cover the current count, since all present elements are copied over.
  if (capacity < 1 || capacity > kMaxElements) return false;
  auto* data = new (std::nothrow) uint8_t[static_cast<size_t>(capacity) * vector->elementSize];
  if (!data) return false;
  if (vector->count > 0) std::memcpy(data, vector->data, static_cast<size_t>(cdm_vec_bytes(vector)));
  // The old block goes after the copy, so a failed allocation above loses nothing.
  delete[] vector->data;
  vector->data = data;
  vector->capacity = static_cast<int32_t>(capacity);
  return true;
}

bool Reserve(CdmVec* vector, int64_t wanted) {
  if (wanted <= vector->capacity) return true;
  // Small vectors double; large ones grow by 256 bytes' worth of elements, or
  // by exactly what is asked when that is more.
  const int64_t n = wanted - vector->count;
  // With 4-byte elements, a full vector of 10 grows to 20 and one of 100 to 164, as 256 / 4 = 64;
  // asking for 300 gives 300.
  const int64_t step = std::min<int64_t>(vector->capacity, 256 / vector->elementSize);
  return Reallocate(vector, vector->count + std::max(n, step));
}

size_t Bytes(const CdmVec* vector, int64_t elements) {
  return static_cast<size_t>(elements) * vector->elementSize;
}

} // namespace

CdmVec* cdm_vec_new(int elementSize, int32_t capacity) {
  if (elementSize < 1 || elementSize > std::numeric_limits<int16_t>::max()) return nullptr;
  auto* vector = new (std::nothrow) CdmVec;
  if (!vector) return nullptr;
  vector->elementSize = static_cast<int16_t>(elementSize);
  // At least one element, so data points to a real block even in an empty vector.
  vector->capacity = std::max<int32_t>(capacity, 1);
  vector->data = new (std::nothrow) uint8_t[Bytes(vector, vector->capacity)];
  if (!vector->data) {
    delete vector;
    return nullptr;
  }
  return vector;
}

// Grows to exactly the capacity asked for and never shrinks.
int cdm_vec_reserve(CdmVec* vector, int64_t capacity) {
  if (capacity <= vector->capacity) return 1;
  return Reallocate(vector, capacity) ? 1 : 0;
}

int cdm_vec_append(CdmVec* vector, int32_t n, const void* data) {
  // Most appends fit the room the vector has: nothing to move or grow.
  if (n > 0 && n <= vector->capacity - vector->count) {
    if (data) std::memcpy(vector->data + Bytes(vector, vector->count), data, Bytes(vector, n));
    vector->count += n;
    return 1;
  }
  return cdm_vec_insert(vector, vector->count, n, data);
}

// Null data opens the gap but leaves its bytes for the caller to fill. Data must not point into
// the vector, whose block may be moved or freed first.
int cdm_vec_insert(CdmVec* vector, int32_t position, int32_t n, const void* data) {
  if (n == 0) return 1;
  if (n < 0 || position < 0 || position > vector->count) return 0;
  const int64_t wanted = static_cast<int64_t>(vector->count) + n;
  if (wanted > kMaxElements || !Reserve(vector, wanted)) return 0;
  uint8_t* at = vector->data + Bytes(vector, position);
  std::memmove(at + Bytes(vector, n), at, Bytes(vector, vector->count - position));
  if (data) std::memcpy(at, data, Bytes(vector, n));
  vector->count += n;
  return 1;
}

void cdm_vec_remove(CdmVec* vector, int32_t position, int32_t n) {
  if (n <= 0 || position < 0 || position >= vector->count) return;
  // A span reaching past the end is cut: 10 from position 3 of 5 removes 2.
  n = std::min(n, vector->count - position);
  uint8_t* at = vector->data + Bytes(vector, position);
  std::memmove(at, at + Bytes(vector, n), Bytes(vector, vector->count - position - n));
  vector->count -= n;
}

// Here to is the block's position after the move: taking 2 elements of A B C D E from 0 to 2 gives
// C D A B E.
void cdm_vec_move(CdmVec* vector, int32_t from, int32_t to, int32_t n) {
  if (from == to || n <= 0 || from < 0 || to < 0) return;
  if (static_cast<int64_t>(from) + n > vector->count || static_cast<int64_t>(to) + n > vector->count) return;
  // Rotating the span between the two places moves the n elements without a copy buffer.
  uint8_t* base = vector->data;
  if (from < to) {
    std::rotate(base + Bytes(vector, from), base + Bytes(vector, from + n), base + Bytes(vector, to + n));
  } else {
    std::rotate(base + Bytes(vector, to), base + Bytes(vector, from), base + Bytes(vector, from + n));
  }
}

void cdm_vec_free(CdmVec* vector) {
  if (!vector) return;
  delete[] vector->data;
  delete vector;
}
