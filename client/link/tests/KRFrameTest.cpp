/*
 * Checks the link's framing in both directions: PackFrame puts a 20-byte header before a payload
 * and compresses it above a size limit, UnpackPayload undoes that, and KRFrameAssembler cuts a run
 * of bytes back into frames. The packing tests use PackFrame's own output or payloads forged with
 * a false size. The assembler tests build their frames by hand, so they do not depend on packing.
 * An assembler is fed with Append, asked with HasFrame and emptied with TakeFrame.
 */
#include "client/link/KRFrame.h"

#include "client/link/tests/LinkTestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using linktest::Bytes;

QByteArray Plain(int size) { return QByteArray(size, 'a'); }

// Takes everything behind the header as payload without comparing it with header.length, so packed
// must hold exactly one frame.
KRFrame FrameOf(const QByteArray& packed) {
  return KRFrame{KRFrameHeader::Decode(packed.constData()), packed.mid(KRFrameHeader::kSize)};
}

//! A compressed payload whose size prefix says claimed.
KRFrame Compressed(const QByteArray& stream, quint32 claimed) {
  // qCompress puts the uncompressed size before the zlib data as four big-endian bytes. Only those
  // are overwritten next; the zlib data stays intact.
  QByteArray payload = qCompress(stream);
  qToBigEndian<quint32>(claimed, payload.data());
  KRFrame frame;
  frame.header.flags = KRFrameHeader::kCompressed;
  frame.header.length = static_cast<int32_t>(payload.size());
  frame.payload = payload;
  return frame;
}

// The header is five 32-bit words. 0x01020304 leaves as 4, 3, 2, 1, which shows the byte order,
// and -1 as four 0xFF bytes; the last word is not set here and leaves as 0.
TEST(KRFrameHeaderTest, WordsAreLittleEndianInOrder) {
  KRFrameHeader header;
  header.length = 0x01020304;
  header.requestId = 1;
  header.answeredId = -1;
  header.flags = KRFrameHeader::kSecureMarker;
  const auto bytes = header.Encode();
  EXPECT_EQ(QByteArray(bytes.data(), KRFrameHeader::kSize),
            Bytes({4, 3, 2, 1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0, 0, 0, 0, 0}));
  const KRFrameHeader back = KRFrameHeader::Decode(bytes.data());
  EXPECT_EQ(back.length, header.length);
  EXPECT_EQ(back.requestId, 1);
  EXPECT_EQ(back.answeredId, -1);
  EXPECT_TRUE(back.HasSecureMarker());
  EXPECT_FALSE(back.IsCompressed());
}

// 100 bytes is the largest payload that stays plain; the next test takes the first size beyond it.
TEST(KRFrameTest, PayloadOfOneHundredBytesGoesPlain) {
  KRFrameHeader header;
  header.requestId = 7;
  const QByteArray frame = PackFrame(header, Plain(100));
  const KRFrameHeader sent = KRFrameHeader::Decode(frame.constData());
  EXPECT_EQ(sent.flags, 0);
  EXPECT_EQ(sent.length, 100);
  EXPECT_EQ(sent.requestId, 7);
  EXPECT_EQ(frame.mid(KRFrameHeader::kSize), Plain(100));
}

TEST(KRFrameTest, PayloadOfOneHundredAndOneBytesGoesCompressedWithItsCompressedLength) {
  KRFrameHeader header;
  // A flag set by the caller must survive packing: kCompressed is added to it, not put in its
  // place.
  header.flags = KRFrameHeader::kSecureMarker;
  const QByteArray frame = PackFrame(header, Plain(101));
  const KRFrameHeader sent = KRFrameHeader::Decode(frame.constData());
  EXPECT_EQ(sent.flags, KRFrameHeader::kCompressed | KRFrameHeader::kSecureMarker);
  // The length counts the bytes that travel, not the 101 that went in, because a receiver finds
  // the end of the frame by it.
  EXPECT_EQ(sent.length, frame.size() - KRFrameHeader::kSize);
  // Level -1 is zlib's default. The comparison is byte for byte, so packing at another level can
  // fail here even if the result still unpacks.
  EXPECT_EQ(frame.mid(KRFrameHeader::kSize), qCompress(Plain(101), -1));
  QByteArray stream;
  ASSERT_TRUE(UnpackPayload(FrameOf(frame), stream));
  EXPECT_EQ(stream, Plain(101));
}

TEST(KRFrameTest, UnpackRefusesPayloadsThatLieAboutTheirSize) {
  const QByteArray stream = Plain(5000);
  QByteArray out;
  // This success leaves 5000 bytes in out, so the isEmpty check below also shows that a refusal
  // clears the output.
  EXPECT_TRUE(UnpackPayload(Compressed(stream, 5000), out));
  // More than the limit, more than deflate can expand, less than it expands to.
  EXPECT_FALSE(UnpackPayload(Compressed(stream, 5000), out, 4999));
  // Deflate expands by roughly 1032 to 1 at best, so so small a payload cannot hold 2 GB and the
  // claim can be refused before inflating.
  EXPECT_FALSE(UnpackPayload(Compressed(stream, 0x7FFFFFFF), out));
  EXPECT_FALSE(UnpackPayload(Compressed(stream, 4000), out));
  EXPECT_FALSE(UnpackPayload(Compressed(stream, 6000), out));
  EXPECT_TRUE(out.isEmpty());

  // The claimed size is true this time; the damage lies in the zlib data, with one byte changed
  // and all past byte 20 cut off.
  KRFrame garbage = Compressed(stream, 5000);
  garbage.payload[10] = static_cast<char>(garbage.payload[10] ^ 0x55);
  garbage.payload.truncate(20);
  EXPECT_FALSE(UnpackPayload(garbage, out));
  KRFrame shorter;
  shorter.header.flags = KRFrameHeader::kCompressed;
  // Two bytes are fewer than the size prefix alone, so there is no claim to read.
  shorter.payload = Bytes({0, 0});
  EXPECT_FALSE(UnpackPayload(shorter, out));
}

class KRFrameAssemblerTest : public ::testing::Test {
protected:
  static QByteArray Frame(int32_t id, const QByteArray& payload) {
    KRFrameHeader header;
    header.requestId = id;
    header.length = static_cast<int32_t>(payload.size());
    const auto bytes = header.Encode();
    return QByteArray(bytes.data(), KRFrameHeader::kSize) + payload;
  }

  KRFrameAssembler assembler;
};

TEST_F(KRFrameAssemblerTest, CollectsAFrameArrivingByteByByte) {
  const QByteArray frame = Frame(3, "payload");
  for (qsizetype index = 0; index < frame.size(); ++index) {
    EXPECT_FALSE(assembler.HasFrame());
    ASSERT_TRUE(assembler.Append(frame.mid(index, 1)));
    // The frame has 27 bytes, 20 of header and 7 of payload: the assembler is inside it after
    // bytes 1 to 26 and outside again after byte 27.
    EXPECT_EQ(assembler.IsInsideFrame(), index + 1 < frame.size());
  }
  ASSERT_TRUE(assembler.HasFrame());
  const KRFrame taken = assembler.TakeFrame();
  EXPECT_EQ(taken.header.requestId, 3);
  EXPECT_EQ(taken.payload, "payload");
}

TEST_F(KRFrameAssemblerTest, SplitsCoalescedFramesAndKeepsTheSurplus) {
  const QByteArray bytes = Frame(1, "one") + Frame(2, QByteArray()) + Frame(3, "three");
  // The three frames take 23, 20 and 25 bytes. The first call brings 66 of the 68, so frames 1 and
  // 2 are whole and frame 3 waits for its last two bytes. Frame 2 has no payload and is complete
  // with its header.
  ASSERT_TRUE(assembler.Append(bytes.left(bytes.size() - 2)));
  ASSERT_TRUE(assembler.Append(bytes.right(2)));
  for (int32_t id : {1, 2, 3}) {
    ASSERT_TRUE(assembler.HasFrame());
    EXPECT_EQ(assembler.TakeFrame().header.requestId, id);
  }
  EXPECT_FALSE(assembler.HasFrame());
  EXPECT_FALSE(assembler.IsInsideFrame());
}

TEST_F(KRFrameAssemblerTest, StopsForGoodAtAnImpossibleLength) {
  for (int32_t length : {-1, kMaxFrameLength + 1}) {
    KRFrameAssembler fresh;
    KRFrameHeader header;
    header.length = length;
    const auto bytes = header.Encode();
    // The header alone is enough for the refusal; no payload byte has been sent.
    EXPECT_FALSE(fresh.Append(QByteArrayView(bytes.data(), KRFrameHeader::kSize)));
    EXPECT_TRUE(fresh.HasFailed());
    EXPECT_EQ(fresh.GetFailedHeader().length, length);
    // A good frame after the bad one is refused too: once a length is wrong, nothing tells where
    // the next frame starts.
    EXPECT_FALSE(fresh.Append(Frame(1, "x")));
    EXPECT_FALSE(fresh.HasFrame());
  }
}

TEST_F(KRFrameAssemblerTest, ResetDropsAFrameCutShort) {
  // 24 bytes are the header and 4 of the 7 payload bytes. Without Reset the first 3 bytes of the
  // next frame would be taken as the missing rest.
  ASSERT_TRUE(assembler.Append(Frame(1, "payload").left(24)));
  EXPECT_TRUE(assembler.IsInsideFrame());
  assembler.Reset();
  EXPECT_FALSE(assembler.IsInsideFrame());
  ASSERT_TRUE(assembler.Append(Frame(2, "x")));
  EXPECT_EQ(assembler.TakeFrame().header.requestId, 2);
}

} // namespace
