// Growth, insertion, removal and moves of the store's value vector.
#include "database/store/CdmVec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cdmvectest {

namespace {

// Frees the vector through the library's own call. A failed ASSERT returns from the test early,
// and the unique_ptr still releases the vector then.
struct VecDeleter {
  void operator()(CdmVec* vector) const { cdm_vec_free(vector); }
};
using VecPtr = std::unique_ptr<CdmVec, VecDeleter>;

// Takes count as a number of bytes, so it fits vectors of one-byte elements. With two-byte
// elements it would cut the text in half, which is why those tests build their strings from an
// explicit byte length.
std::string Text(const CdmVec* vector) {
  return std::string(reinterpret_cast<const char*>(vector->data), vector->count);
}

TEST(CdmVecTest, SmallVectorsDoubleThenGrowBy256Bytes) {
  VecPtr vector(cdm_vec_new(1, 1));
  std::vector<int32_t> capacities;
  for (int i = 0; i < 1024; ++i) {
    const uint8_t byte = static_cast<uint8_t>(i);
    ASSERT_EQ(cdm_vec_append(vector.get(), 1, &byte), 1);
    // A capacity is noted when it differs from the last one noted, so the list holds the growth
    // steps and not 1024 entries. From 512 on the step is 256: 512, 768, 1024.
    if (capacities.empty() || capacities.back() != vector->capacity) capacities.push_back(vector->capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 768, 1024}));
  // Both the stored byte and the expected one wrap modulo 256: 1000 becomes 232.
  EXPECT_EQ(vector->data[1000], static_cast<uint8_t>(1000));
}

TEST(CdmVecTest, LargeAppendGrowsByExactlyTheRequest) {
  VecPtr vector(cdm_vec_new(4, 0));
  // A requested capacity of 0 still yields room for one element.
  EXPECT_EQ(vector->capacity, 1);
  ASSERT_EQ(cdm_vec_append(vector.get(), 100, nullptr), 1);
  // Doubling from 1 would give 2, too little for 100 elements, so the capacity becomes the needed
  // count itself.
  EXPECT_EQ(vector->capacity, 100);
  EXPECT_EQ(vector->count, 100);
  EXPECT_EQ(cdm_vec_append(vector.get(), 0, nullptr), 1);
  EXPECT_EQ(vector->count, 100);
}

TEST(CdmVecTest, RefusesSizesBeyondTheLimit) {
  VecPtr vector(cdm_vec_new(1, 4));
  EXPECT_EQ(cdm_vec_append(vector.get(), -1, nullptr), 0);
  ASSERT_EQ(cdm_vec_append(vector.get(), 2, "ab"), 1);
  // Two elements plus 0x7FFFFFFF more do not fit a signed 32-bit count. The refusal must leave the
  // two elements already there untouched.
  EXPECT_EQ(cdm_vec_append(vector.get(), 0x7FFFFFFF, nullptr), 0);
  EXPECT_EQ(Text(vector.get()), "ab");
}

TEST(CdmVecTest, AppendsWithinTheRoomKeepTheCapacityAndTheElementsBefore) {
  VecPtr vector(cdm_vec_new(2, 4));
  ASSERT_EQ(cdm_vec_append(vector.get(), 1, "ab"), 1);
  ASSERT_EQ(cdm_vec_append(vector.get(), 2, "cdef"), 1);
  EXPECT_EQ(vector->capacity, 4);
  EXPECT_EQ(vector->count, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vector->data), 6), "abcdef");
  // Without data the room is taken and the bytes there stay as they were.
  vector->count = 1;
  ASSERT_EQ(cdm_vec_append(vector.get(), 2, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vector->data), 6), "abcdef");
  // An emptied vector is filled again in the room it has; one element more grows it.
  vector->count = 0;
  // Four elements from count 0 match the capacity of 4 exactly, so nothing grows. The fifth
  // element then doubles it to 8.
  ASSERT_EQ(cdm_vec_append(vector.get(), 4, "12345678"), 1);
  EXPECT_EQ(vector->capacity, 4);
  ASSERT_EQ(cdm_vec_append(vector.get(), 1, "9A"), 1);
  EXPECT_EQ(vector->capacity, 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vector->data), 10), "123456789A");
}

TEST(CdmVecTest, InsertRemoveAndMoveKeepTheOtherElements) {
  VecPtr vector(cdm_vec_new(1, 1));
  ASSERT_EQ(cdm_vec_append(vector.get(), 6, "abcdef"), 1);
  ASSERT_EQ(cdm_vec_insert(vector.get(), 2, 2, "XY"), 1);
  EXPECT_EQ(Text(vector.get()), "abXYcdef");
  cdm_vec_remove(vector.get(), 0, 2);
  EXPECT_EQ(Text(vector.get()), "XYcdef");
  // The target index is where the block starts after the move: XY goes from 0 to 4 and cdef closes
  // up before it. The next call moves it back the other way, from 4 to 1.
  cdm_vec_move(vector.get(), 0, 4, 2);
  EXPECT_EQ(Text(vector.get()), "cdefXY");
  cdm_vec_move(vector.get(), 4, 1, 2);
  EXPECT_EQ(Text(vector.get()), "cXYdef");
  cdm_vec_move(vector.get(), 1, 1, 2);
  EXPECT_EQ(Text(vector.get()), "cXYdef");
  // The vector holds six elements, so index 7 lies past its end and is refused.
  EXPECT_EQ(cdm_vec_insert(vector.get(), 7, 1, "z"), 0);
}

TEST(CdmVecTest, ReserveMakesRoomAndKeepsTheElements) {
  VecPtr vector(cdm_vec_new(2, 2));
  ASSERT_EQ(cdm_vec_append(vector.get(), 2, "abcd"), 1);
  // Room the vector has already changes nothing.
  ASSERT_EQ(cdm_vec_reserve(vector.get(), 1), 1);
  EXPECT_EQ(vector->capacity, 2);
  ASSERT_EQ(cdm_vec_reserve(vector.get(), 1000), 1);
  EXPECT_EQ(vector->capacity, 1000);
  EXPECT_EQ(vector->count, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vector->data), 4), "abcd");
  // Appends fill the reserved room without growing it.
  for (int i = 0; i < 998; ++i) ASSERT_EQ(cdm_vec_append(vector.get(), 1, "ef"), 1);
  EXPECT_EQ(vector->capacity, 1000);
  // Byte 1996 is element 998 at two bytes each, so these four bytes are the last two of the 1000
  // elements.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vector->data) + 1996, 4), "efef");
  // A capacity past the limit fails and leaves the vector as it was.
  EXPECT_EQ(cdm_vec_reserve(vector.get(), int64_t{0x80000000}), 0);
  // The refused capacity, 2147483648, is one more than a signed 32-bit integer can hold. It is
  // passed in 64 bits so that it arrives unwrapped.
  EXPECT_EQ(vector->capacity, 1000);
  EXPECT_EQ(vector->count, 1000);
}

} // namespace

}  // namespace cdmvectest
