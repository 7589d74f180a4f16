/*
 * Pins the link's frame format as bytes on the wire: a 20-byte header that is packed and read
 * back, and payloads that are plain zlib streams. The tests share no state. Those on compression
 * hand CompressBuffer's output to ExpandBuffer whole, cut short, extended or under a limit, and
 * check that a refusal comes back as false.
 */
#include "client/link/CorvelFrame.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

TEST(CorvelFrameTest, TheHeaderIsFiveLittleEndianWords) {
  CorvelFrameHeader header;
  header.length = 0x0102;
  header.requestId = 3;
  header.answeredId = -1;
  header.flags = CorvelFrameHeader::kCompressed | CorvelFrameHeader::kEncrypted;
  const auto bytes = header.Encode();
  // 0x0102 goes out as 02 01 00 00 and -1 as FF FF FF FF; the two flags together make 3, and the
  // last word stays zero.
  const QByteArray expected("\x02\x01\x00\x00\x03\x00\x00\x00\xFF\xFF\xFF\xFF\x03\x00\x00\x00\x00\x00\x00\x00", 20);
  EXPECT_EQ(QByteArray(bytes.data(), 20), expected);
  const CorvelFrameHeader back = CorvelFrameHeader::Decode(bytes.data());
  EXPECT_EQ(back.length, 0x0102u);
  EXPECT_EQ(back.answeredId, -1);
  EXPECT_TRUE(back.IsCompressed());
  EXPECT_TRUE(back.IsEncrypted());
}

TEST(CorvelFrameTest, CompressedPayloadsAreZlibStreamsThatExpandBack) {
  const QByteArray data = QByteArray("row of a table; ").repeated(200);
  QByteArray compressed;
  ASSERT_TRUE(CompressBuffer(data, compressed));
  EXPECT_LT(compressed.size(), data.size());
  // Any zlib inflater takes the payload, as the server's does.
  QByteArray plain(data.size(), '\0');
  uLongf size = static_cast<uLongf>(plain.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.constData()), static_cast<uLong>(compressed.size())),
            Z_OK);
  EXPECT_EQ(plain, data);
  QByteArray expanded;
  ASSERT_TRUE(ExpandBuffer(compressed, expanded));
  EXPECT_EQ(expanded, data);
}

TEST(CorvelFrameTest, ExpansionStopsAtItsLimit) {
  // A small payload may claim to expand to anything: the buffer stops at the limit.
  const QByteArray data(1 << 20, 'z');
  QByteArray compressed;
  ASSERT_TRUE(CompressBuffer(data, compressed));
  QByteArray expanded;
  EXPECT_FALSE(ExpandBuffer(compressed, expanded, 1 << 16));
  EXPECT_TRUE(expanded.isEmpty());
  // The limit is inclusive: 1 << 20 bytes pass a limit of 1 << 20, while 1 << 16 fails and leaves
  // the output empty.
  EXPECT_TRUE(ExpandBuffer(compressed, expanded, 1 << 20));
  EXPECT_EQ(expanded.size(), 1 << 20);
}

TEST(CorvelFrameTest, BytesThatAreNoWholeStreamDoNotExpand) {
  QByteArray compressed;
  ASSERT_TRUE(CompressBuffer(QByteArray("payload of a message").repeated(20), compressed));
  QByteArray expanded;
  // A zlib stream ends in a four-byte checksum, so losing three bytes cuts into that alone: the
  // data is whole and still refused.
  EXPECT_FALSE(ExpandBuffer(compressed.left(compressed.size() - 3), expanded));
  EXPECT_FALSE(ExpandBuffer(compressed + "trailing", expanded));
  EXPECT_FALSE(ExpandBuffer(QByteArray("not zlib at all"), expanded));
  EXPECT_FALSE(ExpandBuffer(QByteArray(), expanded));
}

} // namespace
