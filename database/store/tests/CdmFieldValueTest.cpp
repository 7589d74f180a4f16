// Exact stored bytes of every value type and its null marker, and the way
// back, including values that collide with a marker.
#include "database/store/CdmFieldValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace cdmfieldvaluetest {

namespace {

using cdm::StoredFieldType;
using Bytes = std::vector<uint8_t>;

// Encodes field values into byte vectors, compares the stored bytes with literal ones, and decodes
// them again to see whether they come back as a value or as null. The rows of kCases each pair an
// encoder with the decoder of the same type and run through one parameterised test; plain tests
// add round trips, refusals and input that is too short. A second table checks which store type
// and length a type code maps to, and which two-byte field types are accepted for it. Each test
// owns its vector through VecPtr, which releases it with cdm_vec_free.
struct VecDeleter {
  void operator()(CdmVec* vector) const { cdm_vec_free(vector); }
};
using VecPtr = std::unique_ptr<CdmVec, VecDeleter>;

// The first argument is the element size. With one-byte elements the vector's count is also its
// length in bytes, which BytesOf and Fill rely on.
VecPtr NewVec() { return VecPtr(cdm_vec_new(1, 1)); }
// Returns a copy, so the result stays valid when the vector is encoded into again.
Bytes BytesOf(const CdmVec* vector) { return Bytes(vector->data, vector->data + vector->count); }
// Appending adds after what is there, so the count goes back to zero first. The function returns
// void because ASSERT_EQ needs that; a failed assertion leaves Fill but does not by itself stop
// the calling test.
void Fill(CdmVec* vector, const Bytes& bytes) {
  vector->count = 0;
  ASSERT_EQ(cdm_vec_append(vector, static_cast<int32_t>(bytes.size()), bytes.data()), 1);
}

// One row: what to encode, the bytes that must result, and how they read back. Null is stored as
// an ordinary byte pattern, so a row may encode a real value and still expect null.
struct EncodeCase {
  const char* name;
  // Gives 1 when the value was written.
  std::function<int(CdmVec*)> encode;
  Bytes bytes;
  bool readsAsNull;  //!< whether decoding those bytes gives null
  // The row brings its own decoder because the bytes do not tell their type: 7F 00 is null for a
  // boolean, a text, a binary and a padded number, while 00 00 is false for a boolean.
  std::function<bool(const CdmVec*)> decodesAsNull;
};

// The length of the pad is the width of the stored number: 42 under ten zeros becomes 0000000042
// and a closing zero byte, 11 bytes in all.
const std::string kPad10 = cdm::PadText(10);
// Three characters wide, so 345 fills it with no pad character left over.
const std::string kPad3 = cdm::PadText(3);

// Numbers are stored low byte first. The null of a short is -32768, hex 8000, stored as 00 80;
// that of a float is the lowest finite value, hex FF7FFFFF, stored as FF FF 7F FF. Encoding those
// values therefore reads back as null. Text is null as soon as it begins with 7F, but binary only
// when it is exactly 7F 00, so 7F alone and 7F 00 00 remain values. Dates and times need their
// full digit count: 2026122 has seven digits instead of eight and reads as null.
const EncodeCase kCases[] = {
    {"ShortValue", [](CdmVec* v) { return cdm::EncodeShort(-2, v); }, {0xFE, 0xFF}, false,
     [](const CdmVec* v) { return !cdm::DecodeShort(v); }},
    {"ShortNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::ShortInt, false, v); }, {0x00, 0x80}, true,
     [](const CdmVec* v) { return !cdm::DecodeShort(v); }},
    {"ShortMinimumIsNull", [](CdmVec* v) { return cdm::EncodeShort(-32768, v); }, {0x00, 0x80}, true,
     [](const CdmVec* v) { return !cdm::DecodeShort(v); }},
    {"LongValue", [](CdmVec* v) { return cdm::EncodeLong(0x01020304, v); }, {0x04, 0x03, 0x02, 0x01}, false,
     [](const CdmVec* v) { return !cdm::DecodeLong(v); }},
    {"LongNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::LongInt, false, v); }, {0, 0, 0, 0x80}, true,
     [](const CdmVec* v) { return !cdm::DecodeLong(v); }},
    {"LongMinimumIsNull",
     [](CdmVec* v) { return cdm::EncodeLong(std::numeric_limits<int32_t>::min(), v); }, {0, 0, 0, 0x80}, true,
     [](const CdmVec* v) { return !cdm::DecodeLong(v); }},
    {"FloatValue", [](CdmVec* v) { return cdm::EncodeFloat(1.0f, v); }, {0x00, 0x00, 0x80, 0x3F}, false,
     [](const CdmVec* v) { return !cdm::DecodeFloat(v); }},
    {"FloatNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Float, false, v); }, {0xFF, 0xFF, 0x7F, 0xFF},
     true, [](const CdmVec* v) { return !cdm::DecodeFloat(v); }},
    {"FloatLowestIsNull", [](CdmVec* v) { return cdm::EncodeFloat(-std::numeric_limits<float>::max(), v); },
     {0xFF, 0xFF, 0x7F, 0xFF}, true, [](const CdmVec* v) { return !cdm::DecodeFloat(v); }},
    {"DoubleValue", [](CdmVec* v) { return cdm::EncodeDouble(1.5, v); }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, false,
     [](const CdmVec* v) { return !cdm::DecodeDouble(v); }},
    {"DoubleNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Double, false, v); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}, true, [](const CdmVec* v) { return !cdm::DecodeDouble(v); }},
    {"NumericNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Numeric, false, v); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}, true, [](const CdmVec* v) { return !cdm::DecodeDouble(v); }},
    {"DoubleLowestIsNull", [](CdmVec* v) { return cdm::EncodeDouble(-std::numeric_limits<double>::max(), v); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}, true, [](const CdmVec* v) { return !cdm::DecodeDouble(v); }},
    {"BooleanTrue", [](CdmVec* v) { return cdm::EncodeBoolean(true, v); }, {0x01, 0x00}, false,
     [](const CdmVec* v) { return !cdm::DecodeBoolean(v); }},
    {"BooleanFalse", [](CdmVec* v) { return cdm::EncodeBoolean(false, v); }, {0x00, 0x00}, false,
     [](const CdmVec* v) { return !cdm::DecodeBoolean(v); }},
    {"BooleanNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Boolean, false, v); }, {0x7F, 0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodeBoolean(v); }},
    {"TextZeroFilled", [](CdmVec* v) { return cdm::EncodeText("ab", 5, v); }, {'a', 'b', 0, 0, 0}, false,
     [](const CdmVec* v) { return !cdm::DecodeText(v); }},
    {"EmptyTextIsNotNull", [](CdmVec* v) { return cdm::EncodeText("", 3, v); }, {0, 0, 0}, false,
     [](const CdmVec* v) { return !cdm::DecodeText(v); }},
    {"TextNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::VarString, false, v); }, {0x7F, 0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodeText(v); }},
    {"TextBeginningWith7FIsNull", [](CdmVec* v) { return cdm::EncodeText("\x7F" "a", 3, v); }, {0x7F, 'a', 0},
     true, [](const CdmVec* v) { return !cdm::DecodeText(v); }},
    {"DateTime", [](CdmVec* v) { return cdm::EncodeCompactText("20261227032915123", v); },
     {'2', '0', '2', '6', '1', '2', '2', '7', '0', '3', '2', '9', '1', '5', '1', '2', '3', 0}, false,
     [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 17); }},
    {"DateTimeZerosIsNull", [](CdmVec* v) { return cdm::EncodeCompactText("00000000000000000", v); },
     {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', 0}, true,
     [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 17); }},
    {"DateTimeNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::DateTime, false, v); }, {0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 17); }},
    {"Date", [](CdmVec* v) { return cdm::EncodeCompactText("20261227", v); },
     {'2', '0', '2', '6', '1', '2', '2', '7', 0}, false, [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 8); }},
    {"DateShortIsNull", [](CdmVec* v) { return cdm::EncodeCompactText("2026122", v); },
     {'2', '0', '2', '6', '1', '2', '2', 0}, true, [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 8); }},
    {"Time", [](CdmVec* v) { return cdm::EncodeCompactText("032915123", v); },
     {'0', '3', '2', '9', '1', '5', '1', '2', '3', 0}, false,
     [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 9); }},
    {"TimeNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Time, false, v); }, {0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodeCompactText(v, 9); }},
    {"BinaryOneByte", [](CdmVec* v) { return cdm::EncodeBinary(Bytes{0x7F}, v); }, {0x7F}, false,
     [](const CdmVec* v) { return !cdm::DecodeBinary(v); }},
    {"BinaryTwoBytesNotTheMarker", [](CdmVec* v) { return cdm::EncodeBinary(Bytes{0x01, 0x02}, v); },
     {0x01, 0x02}, false, [](const CdmVec* v) { return !cdm::DecodeBinary(v); }},
    {"BinaryThreeBytes", [](CdmVec* v) { return cdm::EncodeBinary(Bytes{0x7F, 0x00, 0x00}, v); },
     {0x7F, 0x00, 0x00}, false, [](const CdmVec* v) { return !cdm::DecodeBinary(v); }},
    {"BinaryNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Binary, false, v); }, {0x7F, 0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodeBinary(v); }},
    {"PaddedTenDigits", [](CdmVec* v) { return cdm::EncodePadded(42, kPad10, v); },
     {'0', '0', '0', '0', '0', '0', '0', '0', '4', '2', 0}, false,
     [](const CdmVec* v) { return !cdm::DecodePadded(v, kPad10); }},
    {"PaddedExactFit", [](CdmVec* v) { return cdm::EncodePadded(345, kPad3, v); }, {'3', '4', '5', 0}, false,
     [](const CdmVec* v) { return !cdm::DecodePadded(v, kPad3); }},
    {"PaddedNull", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::LongInt, true, v); }, {0x7F, 0x00}, true,
     [](const CdmVec* v) { return !cdm::DecodePadded(v, kPad3); }},
    {"ArrayNullIsEmpty", [](CdmVec* v) { return cdm::EncodeNull(XiTypeCode::Array, false, v); }, {}, true,
     [](const CdmVec*) { return true; }},
};

class CdmFieldValueBytesTest : public ::testing::TestWithParam<EncodeCase> {};

// Encoding and decoding share one vector, so the decoder sees exactly the bytes that were just
// compared.
TEST_P(CdmFieldValueBytesTest, EncodesExactBytesAndReadsBack) {
  const EncodeCase& c = GetParam();
  VecPtr vector = NewVec();
  // The filling is longer than the 18 bytes of the longest row. An encoder that appended, or that
  // overwrote without setting the count, would leave nines behind and fail the comparison, also in
  // the array row, which expects no bytes at all.
  Fill(vector.get(), {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // old bytes are replaced
  ASSERT_EQ(c.encode(vector.get()), 1);
  EXPECT_EQ(BytesOf(vector.get()), c.bytes);
  // Compares two flags, so a value that wrongly turns into null fails just as a null that wrongly
  // turns into a value.
  EXPECT_EQ(c.decodesAsNull(vector.get()), c.readsAsNull);
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllTypes, CdmFieldValueBytesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes numbers right beside the null markers, such as -32767 next to -32768, to show that the
// marker costs a single value of the range. One vector serves all the steps, as an encoder
// replaces what the previous one left.
TEST(CdmFieldValueTest, ValuesReadBackAsWritten) {
  VecPtr v = NewVec();
  ASSERT_EQ(cdm::EncodeShort(-32767, v.get()), 1);
  EXPECT_EQ(cdm::DecodeShort(v.get()), int16_t{-32767});
  ASSERT_EQ(cdm::EncodeLong(-2147483647, v.get()), 1);
  EXPECT_EQ(cdm::DecodeLong(v.get()), -2147483647);
  ASSERT_EQ(cdm::EncodeFloat(-2.5f, v.get()), 1);
  EXPECT_EQ(cdm::DecodeFloat(v.get()), -2.5f);
  ASSERT_EQ(cdm::EncodeDouble(1e300, v.get()), 1);
  EXPECT_EQ(cdm::DecodeDouble(v.get()), 1e300);
  ASSERT_EQ(cdm::EncodeText("hello", 8, v.get()), 1);
  // Five characters were stored in eight bytes; the zero filling is not part of the text read
  // back.
  EXPECT_EQ(cdm::DecodeText(v.get()), "hello");
  ASSERT_EQ(cdm::EncodeBinary(Bytes{1, 2, 3}, v.get()), 1);
  EXPECT_EQ(cdm::DecodeBinary(v.get()), (Bytes{1, 2, 3}));
  ASSERT_EQ(cdm::EncodePadded(42, cdm::PadText(10), v.get()), 1);
  EXPECT_EQ(cdm::DecodePadded(v.get(), cdm::PadText(10)), 42);
  ASSERT_EQ(cdm::EncodePadded(-7, cdm::PadText(4, '*'), v.get()), 1);
  // The sign takes one place of the width: four places hold two pad characters, the minus and the
  // 7, followed by the closing zero.
  EXPECT_EQ(BytesOf(v.get()), (Bytes{'*', '*', '-', '7', 0}));
  EXPECT_EQ(cdm::DecodePadded(v.get(), cdm::PadText(4, '*')), -7);
}

// A number that does not fit is refused with 0 instead of being cut, and the vector keeps its
// earlier bytes, so a caller can go on using them.
TEST(CdmFieldValueTest, NumberLongerThanItsPadIsRefusedAndLeavesTheVector) {
  VecPtr v = NewVec();
  Fill(v.get(), {1, 2});
  EXPECT_EQ(cdm::EncodePadded(12345, cdm::PadText(3), v.get()), 0);
  // Three digits would fit, but the minus makes four characters.
  EXPECT_EQ(cdm::EncodePadded(-100, cdm::PadText(3), v.get()), 0);
  EXPECT_EQ(BytesOf(v.get()), (Bytes{1, 2}));
}

// The storage size includes a closing zero byte, so three bytes hold at most two characters and
// "abc" would need four.
TEST(CdmFieldValueTest, TextLongerThanItsStorageIsRefused) {
  VecPtr v = NewVec();
  Fill(v.get(), {1, 2});
  EXPECT_EQ(cdm::EncodeText("abc", 3, v.get()), 0);
  EXPECT_EQ(BytesOf(v.get()), (Bytes{1, 2}));
}

// One byte is short of the 2, 4, 4 and 8 bytes these decoders need. They must check the count
// before reading, or they would take in bytes past the end.
TEST(CdmFieldValueTest, BytesTooFewForTheFixedFormReadAsNull) {
  VecPtr v = NewVec();
  Fill(v.get(), {1});
  EXPECT_FALSE(cdm::DecodeShort(v.get()));
  EXPECT_FALSE(cdm::DecodeLong(v.get()));
  EXPECT_FALSE(cdm::DecodeFloat(v.get()));
  EXPECT_FALSE(cdm::DecodeDouble(v.get()));
  v->count = 0;
  EXPECT_FALSE(cdm::DecodeText(v.get()));
  EXPECT_FALSE(cdm::DecodeBoolean(v.get()));
  // Binary differs from text and boolean here: no bytes at all is an empty value, not null.
  EXPECT_EQ(cdm::DecodeBinary(v.get()), Bytes{});
}

// The length is held between 1 and 10: asking for 12 gives ten characters and asking for 0 gives
// one. The pad character is '0' unless another is passed.
TEST(CdmFieldValueTest, PadTextIsOneToTenPadCharacters) {
  EXPECT_EQ(cdm::PadText(10), "0000000000");
  EXPECT_EQ(cdm::PadText(12), "0000000000");
  EXPECT_EQ(cdm::PadText(0, ' '), " ");
}

// A type code with its padded flag, and the store type and length expected for it.
struct MatchCase {
  XiTypeCode code;
  bool padded;
  uint8_t storeType;
  // Zero where the length may vary. A date-time, for instance, takes 18 bytes as a value but one
  // byte as null, while a boolean takes two bytes either way.
  uint8_t fixedLength;
};

// Both numbers are needed to tell types apart: text and boolean share store type 4 and differ in
// length, as float and binary do with 5. The padded flag moves a long from 2 with length 4 to 4
// with length 0.
const MatchCase kMatches[] = {
    {XiTypeCode::String, false, 4, 0},   {XiTypeCode::VarString, false, 4, 0}, {XiTypeCode::ShortInt, false, 1, 2},
    {XiTypeCode::LongInt, false, 2, 4},  {XiTypeCode::LongInt, true, 4, 0},    {XiTypeCode::Float, false, 5, 4},
    {XiTypeCode::Double, false, 3, 8},   {XiTypeCode::Numeric, false, 3, 8},   {XiTypeCode::Boolean, false, 4, 2},
    {XiTypeCode::DateTime, false, 4, 0}, {XiTypeCode::Date, false, 4, 0},      {XiTypeCode::Time, false, 4, 0},
    {XiTypeCode::Binary, false, 5, 0},
};

class CdmFieldTypeMatchTest : public ::testing::TestWithParam<MatchCase> {};

// Checks the mapping first, then uses it to build field types that must match and ones that must
// not.
TEST_P(CdmFieldTypeMatchTest, StoredTypeFitsOnlyItsMapping) {
  const MatchCase& c = GetParam();
  const StoredFieldType stored = cdm::StoredTypeOf(c.code, c.padded);
  EXPECT_EQ(stored.storeType, c.storeType);
  EXPECT_EQ(stored.fixedLength, c.fixedLength);
  const uint8_t exact[2] = {c.storeType, c.fixedLength};
  // Sets the two top bits of the length byte, which the match has to ignore; a long's 4 becomes C4
  // and still fits.
  const uint8_t indexed[2] = {c.storeType, static_cast<uint8_t>(c.fixedLength | 0xC0)};
  // The lengths go up to 8, so adding one stays in the low six bits, which do count.
  const uint8_t otherLength[2] = {c.storeType, static_cast<uint8_t>(c.fixedLength + 1)};
  // No row maps to store type 6, so this one is wrong for all of them.
  const uint8_t otherType[2] = {6, c.fixedLength};
  EXPECT_TRUE(cdm::FieldTypeMatches(exact, c.code, c.padded));
  EXPECT_TRUE(cdm::FieldTypeMatches(indexed, c.code, c.padded));
  EXPECT_FALSE(cdm::FieldTypeMatches(otherLength, c.code, c.padded));
  EXPECT_FALSE(cdm::FieldTypeMatches(otherType, c.code, c.padded));
}

// Without a name function the instances are numbered by their position in kMatches.
INSTANTIATE_TEST_SUITE_P(AllTypes, CdmFieldTypeMatchTest, ::testing::ValuesIn(kMatches));

// These codes have no fixed stored form to compare with, so even store type 6 with all low length
// bits set is accepted.
TEST(CdmFieldValueTest, ArrayObjectAndUnknownCodesFitAnything) {
  const uint8_t anything[2] = {6, 0x3F};
  EXPECT_TRUE(cdm::FieldTypeMatches(anything, XiTypeCode::Array, false));
  EXPECT_TRUE(cdm::FieldTypeMatches(anything, XiTypeCode::Object, false));
  EXPECT_TRUE(cdm::FieldTypeMatches(anything, XiTypeCode::Open, false));
  EXPECT_EQ(cdm::StoredTypeOf(XiTypeCode::Array, false).storeType, 0);
}

} // namespace

}  // namespace cdmfieldvaluetest
