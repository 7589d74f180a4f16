/*
 * Checks that a blob owns a private copy of its bytes, and that empty, negative and null input
 * leaves it well defined.
 */
#include "core/XiBlob.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(XiBlob, StartsEmpty) {
  XiBlobImp blob;
  EXPECT_EQ(blob.GetSize(), 0);
  EXPECT_EQ(blob.GetData(), nullptr);
}

TEST(XiBlob, CopiesBytesAtConstruction) {
  // The zero byte in the middle shows that the given size, not a terminator, decides how much is
  // copied.
  const char bytes[] = {'a', '\0', 'c'};
  XiBlobImp blob(3, bytes);
  ASSERT_EQ(blob.GetSize(), 3);
  EXPECT_EQ(std::memcmp(blob.GetData(), bytes, 3), 0);
  EXPECT_NE(static_cast<const void*>(blob.GetData()), static_cast<const void*>(bytes));
  XiBlobImp empty(0, bytes);
  EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(XiBlob, ResizeDropsBytes) {
  XiBlobImp blob(3, "abc");
  blob.Resize(10);
  EXPECT_EQ(blob.GetSize(), 10);
  EXPECT_NE(blob.GetData(), nullptr);
  blob.Resize(0);
  EXPECT_EQ(blob.GetSize(), 0);
  EXPECT_EQ(blob.GetData(), nullptr);
}

TEST(XiBlob, AssignKeepsACopy) {
  XiBlobImp blob;
  blob.Assign(3, "xyz");
  ASSERT_EQ(blob.GetSize(), 3);
  EXPECT_EQ(std::memcmp(blob.GetData(), "xyz", 3), 0);
}

TEST(XiBlob, AssignFromItsOwnBytes) {
  XiBlobImp blob(6, "abcdef");
  // The source lies inside the blob's own buffer, at offsets 2 to 4, so the bytes must be copied
  // before that buffer is released.
  blob.Assign(3, blob.GetData() + 2);
  ASSERT_EQ(blob.GetSize(), 3);
  EXPECT_EQ(std::memcmp(blob.GetData(), "cde", 3), 0);
}

TEST(XiBlob, NegativeSizesAndMissingBytesAreSafe) {
  XiBlobImp negative(-5, "abc");
  EXPECT_EQ(negative.GetSize(), 0);
  EXPECT_EQ(negative.GetData(), nullptr);
  negative.Resize(-1);
  EXPECT_EQ(negative.GetSize(), 0);
  // A size without bytes gives that many zero bytes.
  XiBlobImp zeros(4, nullptr);
  ASSERT_EQ(zeros.GetSize(), 4);
  EXPECT_EQ(std::memcmp(zeros.GetData(), "\0\0\0\0", 4), 0);
}

} // namespace
