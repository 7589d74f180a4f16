// Encoding records into parts and decoding them back, byte for byte.
#include "database/store/CdmRecordFormat.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cdmrecordformattest {

namespace {

using namespace cdm;

// Encodes field vectors with one RecordCodec and decodes the buffers with a second one built from
// the same layout, so that state left in the encoder cannot hide a decoding error. A codec carries
// its progress from part to part: parts go through it in order from 0, and Done tells whether the
// record is complete. Fields owns the vectors that both directions work on and frees them when it
// goes out of scope. Damaged parts are decoded only, each with a fresh codec.
struct Fields {
  std::vector<CdmVec*> values;
  explicit Fields(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      CdmVec* vector = cdm_vec_new(1, 1);
      EXPECT_EQ(cdm_vec_append(vector, static_cast<int32_t>(text.size()), text.data()), 1);
      values.push_back(vector);
    }
  }
  ~Fields() {
    for (CdmVec* vector : values) cdm_vec_free(vector);
  }
  std::string At(size_t i) const {
    return std::string(reinterpret_cast<const char*>(values[i]->data), values[i]->count);
  }
};

// The part's length word counts itself: 2 + 4 fixed bytes + 2 for the text's length word + 3
// letters = 11, padded to 12. The fixed field carries no length word; the text's word is 5 because
// it counts its own two bytes, but not the padding.
TEST(CdmRecordFormatTest, SinglePartHoldsTheExactBytes) {
  const uint8_t types[] = {2, 4, 4, 0};  // a fixed 4-byte long, one variable text
  RecordCodec codec(FieldLayout{types});
  Fields fields({std::string("\x01\x02\x03\x04", 4), std::string("abc\0", 4).substr(0, 3)});
  uint8_t buffer[64] = {};
  const int size = codec.EncodePart(0, fields.values.data(), buffer, 100);
  const std::vector<uint8_t> expected = {12, 0, 1, 2, 3, 4, 5, 0, 'a', 'b', 'c', 0};
  ASSERT_EQ(size, 12);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size), expected);
  EXPECT_TRUE(codec.Done());

  Fields back({"", ""});
  RecordCodec decoder(FieldLayout{types});
  ASSERT_TRUE(decoder.DecodePart(0, buffer, size, back.values.data()));
  EXPECT_EQ(back.At(0), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(back.At(1), "abc");
}

TEST(CdmRecordFormatTest, LongFieldSpansTwoParts) {
  const uint8_t types[] = {4, 0};
  const std::string text(5000, 'x');
  Fields fields({text});
  RecordCodec codec(FieldLayout{types});
  std::vector<uint8_t> first(4096), second(4096);
  // With a limit of 4074 the chained first part spends 2 bytes on its negative length, 4 on the
  // link and 2 on the field word. That leaves room for 4066 of the 5000 letters, and 934 go to the
  // second part.
  const int limit = 4096 - 22;
  const int firstSize = codec.EncodePart(0, fields.values.data(), first.data(), limit);
  ASSERT_EQ(firstSize, limit);
  EXPECT_EQ(GetI16(first.data()), -limit);
  EXPECT_EQ(GetI32(first.data() + 2), -1);
  EXPECT_EQ(GetI16(first.data() + 6), -(limit - 6));  // the field continues
  EXPECT_FALSE(codec.Done());
  const int secondSize = codec.EncodePart(1, fields.values.data(), second.data(), limit);
  const int rest = 5000 - (limit - 8);
  // The last part has no link, so its field word follows the length directly. It is 934 + 2 = 936,
  // positive because the field ends here, and the part is 2 + 936 = 938 bytes.
  EXPECT_EQ(GetI16(second.data() + 2), rest + 2);
  EXPECT_EQ(secondSize, 2 + RoundEven(rest + 2));
  EXPECT_EQ(GetI16(second.data()), secondSize);

  Fields back({""});
  RecordCodec decoder(FieldLayout{types});
  ASSERT_TRUE(decoder.DecodePart(0, first.data(), firstSize, back.values.data()));
  // The same decoder must take both parts: the second appends to the text that the first left
  // unfinished.
  ASSERT_TRUE(decoder.DecodePart(1, second.data(), secondSize, back.values.data()));
  EXPECT_EQ(back.At(0), text);
}

TEST(CdmRecordFormatTest, FixedFieldOfWrongLengthFails) {
  const uint8_t types[] = {2, 4};
  Fields fields({"abc"});
  RecordCodec codec(FieldLayout{types});
  uint8_t buffer[64];
  EXPECT_EQ(codec.EncodePart(0, fields.values.data(), buffer, 64), -1);
}

struct DamagedPart {
  const char* name;
  std::vector<uint8_t> bytes;
};

class CdmRecordDamageTest : public ::testing::TestWithParam<DamagedPart> {};

TEST_P(CdmRecordDamageTest, InconsistentPartFailsTheDecoding) {
  const uint8_t types[] = {4, 0, 2, 4};
  Fields back({"", ""});
  RecordCodec decoder(FieldLayout{types});
  const DamagedPart& part = GetParam();
  EXPECT_FALSE(decoder.DecodePart(0, part.bytes.data(), static_cast<int>(part.bytes.size()), back.values.data()));
}

// All are read against a variable field followed by a fixed one of 4 bytes. In the chained case
// 0xFFF4 is -12, which promises another part although both fields are already complete in these 12
// bytes. In the last, -2 announces a chained part too short for the 6 bytes of length and link.
const DamagedPart kDamagedParts[] = {
    {"LastPartMissingAField", {4, 0, 2, 0}},
    {"LengthPastTheBuffer", {40, 0, 2, 0}},
    {"FieldWordPastThePart", {6, 0, 2, 0, 100, 0}},
    {"FieldWordBelowTwo", {8, 0, 1, 0, 1, 2, 3, 4}},
    {"ChainedPartAlreadyComplete", {0xF4, 0xFF, 1, 0, 0, 0, 2, 0, 1, 2, 3, 4}},
    {"TooShortForItsHeader", {0xFE, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(Parts, CdmRecordDamageTest, ::testing::ValuesIn(kDamagedParts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

}  // namespace cdmrecordformattest
