// The store's growable value vector. Field values travel between the store and
// its callers as one vector per field; the bytes of a vector (count x element
// size) are the field's value.
#pragma once

#include <cstdint>
#include <vector>

struct CdmVec {
  uint8_t* data = nullptr;  //!< the elements
  int16_t elementSize = 1;  //!< bytes per element
  int32_t capacity = 0;     //!< elements allocated, at least 1
  int32_t count = 0;        //!< elements in use
};

//! A new vector, or nullptr when memory runs out; a capacity below 1 is taken as 1.
[[nodiscard]] CdmVec* cdm_vec_new(int elementSize, int32_t capacity);
//! Makes room for n elements and copies them from data when it is not null. 1 or 0.
[[nodiscard]] int cdm_vec_append(CdmVec* vector, int32_t n, const void* data);
//! Makes room for capacity elements in all, keeping the elements and their count; a vector that
//! has the room already is left as it is. A capacity past 2^31 - 1 fails. 1 or 0.
[[nodiscard]] int cdm_vec_reserve(CdmVec* vector, int64_t capacity);
//! Moves the elements from position on up by n and copies data (if any) into the gap. 1 or 0.
[[nodiscard]] int cdm_vec_insert(CdmVec* vector, int32_t position, int32_t n, const void* data);
//! Removes n elements at position; the elements behind move down.
void cdm_vec_remove(CdmVec* vector, int32_t position, int32_t n);
//! Takes n elements out at from and inserts them at to.
void cdm_vec_move(CdmVec* vector, int32_t from, int32_t to, int32_t n);
//! Frees the data and the header; nullptr is allowed.
void cdm_vec_free(CdmVec* vector);
//! Bytes in use (count x element size).
inline int64_t cdm_vec_bytes(const CdmVec* vector) {
  return static_cast<int64_t>(vector->count) * vector->elementSize;
}

namespace cdm {

//! A record's worth of owned vectors, one per field, freed with it.
class WorkRecord {
public:
  explicit WorkRecord(int fields) {
    for (int i = 0; i < fields; ++i) vectors_.push_back(cdm_vec_new(1, 16));
  }
  ~WorkRecord() {
    for (CdmVec* vector : vectors_) cdm_vec_free(vector);
  }
  WorkRecord(const WorkRecord&) = delete;
  WorkRecord& operator=(const WorkRecord&) = delete;
  bool Valid() const {
    for (const CdmVec* vector : vectors_) {
      if (!vector) return false;
    }
    return true;
  }
  CdmVec* const* Values() const { return vectors_.data(); }

private:
  std::vector<CdmVec*> vectors_;
};

} // namespace cdm
