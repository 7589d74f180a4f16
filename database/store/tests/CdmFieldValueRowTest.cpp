// Typed values into the stored bytes of their field and back, by their value
// type: exact bytes and null markers per type, values that collide with a
// marker, padded numbers, and whole rows through a record buffer.
#include "database/store/CdmFieldValue.h"

#include "database/model/XiDbRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Lets a unique_ptr release its vector through cdm_vec_free, so a test that returns early from a
// failed ASSERT still frees it.
struct VecDeleter {
  void operator()(CdmVec* vector) const { cdm_vec_free(vector); }
};
using VecPtr = std::unique_ptr<CdmVec, VecDeleter>;

VecPtr NewVec() { return VecPtr(cdm_vec_new(1, 1)); }
// Copies count bytes, so a comparison with the result checks the stored length as well as the
// content, and a later change to the vector leaves the copy as it was.
Bytes BytesOf(const CdmVec* vector) { return Bytes(vector->data, vector->data + vector->count); }
// The size counts the closing zero and any filling, so TextBytes("abc", 4) is a, b, c, 0 and
// TextBytes("de", 6) ends in four zeros. It must be no smaller than the text, or the copy writes
// past the end of the bytes.
Bytes TextBytes(const std::string& text, size_t size) {
  Bytes bytes(size, 0);
  std::copy(text.begin(), text.end(), bytes.begin());
  return bytes;
}

//! A LongInt type that stores its numbers as text in a pad of zeros.
class PaddedType : public XiValueTypeImp {
public:
  explicit PaddedType(int length) : XiValueTypeImp(XiTypeCode::LongInt), pad_(cdm::PadText(length)) {}
  // Returning true with a pad is what sets this type apart from a plain LongInt: 42 in a pad of
  // ten is stored as the eleven bytes of "0000000042" and its zero, not as four binary bytes.
  bool GetNumberPadding(XiString& text) const override {
    text = pad_.c_str();
    return true;
  }

private:
  std::string pad_;
};

// The data is untyped, so the compiler can't check it against the code. The callers pass int16_t
// for ShortInt, int32_t for LongInt, float for Float, double for Double and Numeric, uint8_t for
// Boolean and an XiDateTime for the date and time codes.
XiValue OfCode(XiTypeCode code, const void* data) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(code));
  EXPECT_TRUE(value->SetFromTyped(code, data));
  return value;
}
// Serves both as a null to encode and as a target to decode into, where a stored value has to lift
// the null state.
XiValue NullOf(XiTypeCode code) { return XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(code), true); }
XiValue Padded(int length, int32_t number) {
  XiValue value = XiValue::InitOfType(XiValueType(new PaddedType(length)));
  EXPECT_TRUE(value->SetFromTyped(XiTypeCode::LongInt, &number));
  return value;
}
XiValue OfDateTime(XiTypeCode code, const XiDateTime& dateTime) { return OfCode(code, &dateTime); }
//! A Time holds no date.
XiDateTime TimeOfDay(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  // The date is a filler that InitFromParts needs; SetDateless marks it as not held, and the
  // stored form of 23:59:58.007 is "235958007" with no date digits.
  XiDateTime time = XiDateTime::InitFromParts(1900, 1, 1, hour, minute, second, millisecond);
  time->SetDateless(true);
  return time;
}
//! The date-time a value holds, read in its own type.
XiDateTime HeldDateTime(const XiValue& value) {
  XiDateTime dateTime;
  EXPECT_TRUE(value->ReadAs(value->GetTypeCode(), &dateTime, sizeof dateTime));
  return dateTime;
}
//! Equal values of one type; blobs by their bytes.
bool SameValue(const XiValue& a, const XiValue& b) {
  // Both values must have the same type code, since only the first one's picks the comparison. For
  // blobs the sizes are compared first, so memcmp runs on equal lengths and can't read past the
  // shorter one.
  if (a->GetTypeCode() != XiTypeCode::Binary) return a->CompareSameType(*b, kNullsFirst) == 0;
  const XiBlob x = a->GetBlob();
  const XiBlob y = b->GetBlob();
  return x->GetSize() == y->GetSize() && std::memcmp(x->GetData(), y->GetData(), static_cast<size_t>(x->GetSize())) == 0;
}
XiValue OfBlob(const Bytes& bytes) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  value->SetBlob(XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.data())));
  return value;
}

// The value is made by a function because the table is built before main, while the values and the
// EXPECT checks inside their helpers belong to a running test. readsAsNull describes the decoded
// result, so it is also true for a value that was not null but whose bytes equal the null marker.
struct ValueCase {
  const char* name;
  std::function<XiValue()> make;
  Bytes bytes;
  bool readsAsNull;
};

const int16_t kShort = -2;
// -32768 is 0x8000, stored as 00 80, the very bytes that mark a null ShortInt. The lowest LongInt,
// Float and Double collide with their markers in the same way.
const int16_t kShortMin = std::numeric_limits<int16_t>::min();
// Four different bytes make the stored order visible: 04 03 02 01, lowest byte first.
const int32_t kLong = 0x01020304;
const int32_t kLongMin = std::numeric_limits<int32_t>::min();
const float kFloat = 1.0f;
const float kFloatLowest = -std::numeric_limits<float>::max();
const double kDouble = 1.0;
const double kDoubleLowest = -std::numeric_limits<double>::max();
const double kNumericStored = 12345.0;  // 123.45 at scale 2
const uint8_t kTrue = 1;
const char kText[] = "abc";
// The literal is split because a hex escape takes every hex digit after it: in "\x7Fabc" the
// letters a, b and c would become part of the escape.
const char kMarkerText[] = "\x7F" "abc";
const char kEmptyText[] = "";

// The null marker depends on the stored form: 7F 00 for text, padded numbers, Boolean and Binary,
// the lowest value for binary numbers, and a single zero byte for dates and times. That zero byte
// is also the stored empty string, which must read back as text, so the same bytes mean different
// things by type.
const ValueCase kValueCases[] = {
    {"String", [] { return XiValue::InitFromText(kText); }, TextBytes("abc", 4), false},
    {"EmptyStringIsNotNull", [] { return XiValue::InitFromText(kEmptyText); }, TextBytes("", 1), false},
    {"StringNull", [] { return NullOf(XiTypeCode::String); }, {0x7F, 0x00}, true},
    {"StringStartingWithTheMarkerReadsAsNull", [] { return XiValue::InitFromText(kMarkerText); },
     {0x7F, 'a', 'b', 'c', 0}, true},
    {"Short", [] { return OfCode(XiTypeCode::ShortInt, &kShort); }, {0xFE, 0xFF}, false},
    {"ShortNull", [] { return NullOf(XiTypeCode::ShortInt); }, {0x00, 0x80}, true},
    {"ShortMinimumReadsAsNull", [] { return OfCode(XiTypeCode::ShortInt, &kShortMin); }, {0x00, 0x80}, true},
    {"Long", [] { return OfCode(XiTypeCode::LongInt, &kLong); }, {0x04, 0x03, 0x02, 0x01}, false},
    {"LongNull", [] { return NullOf(XiTypeCode::LongInt); }, {0, 0, 0, 0x80}, true},
    {"LongMinimumReadsAsNull", [] { return OfCode(XiTypeCode::LongInt, &kLongMin); }, {0, 0, 0, 0x80}, true},
    {"PaddedInTen", [] { return Padded(10, 42); }, TextBytes("0000000042", 11), false},
    {"PaddedNegative", [] { return Padded(3, -12); }, TextBytes("-12", 4), false},
    {"PaddedNull",
     [] { return XiValue::InitNullOfType(XiValueType(new PaddedType(10)), true); }, {0x7F, 0x00}, true},
    {"Float", [] { return OfCode(XiTypeCode::Float, &kFloat); }, {0x00, 0x00, 0x80, 0x3F}, false},
    {"FloatNull", [] { return NullOf(XiTypeCode::Float); }, {0xFF, 0xFF, 0x7F, 0xFF}, true},
    {"FloatLowestReadsAsNull", [] { return OfCode(XiTypeCode::Float, &kFloatLowest); }, {0xFF, 0xFF, 0x7F, 0xFF},
     true},
    {"Double", [] { return OfCode(XiTypeCode::Double, &kDouble); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, false},
    {"DoubleNull", [] { return NullOf(XiTypeCode::Double); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}, true},
    {"DoubleLowestReadsAsNull", [] { return OfCode(XiTypeCode::Double, &kDoubleLowest); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}, true},
    {"NumericKeepsItsStoredNumber",
     [] {
       XiValue value = XiValue::InitOfType(XiValueTypeImp::InitNamed("amount", XiTypeCode::Numeric, 2));
       // The typed number is already scaled, so the encoder must write 12345.0 as it is,
       // 0x40C81C8000000000 with the lowest byte first, and not 123.45.
       EXPECT_TRUE(value->SetFromTyped(XiTypeCode::Numeric, &kNumericStored));
       return value;
     },
     {0, 0, 0, 0, 0x80, 0x1C, 0xC8, 0x40}, false},
    {"NumericNull", [] { return NullOf(XiTypeCode::Numeric); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF},
     true},
    {"Boolean", [] { return OfCode(XiTypeCode::Boolean, &kTrue); }, {0x01, 0x00}, false},
    {"BooleanNull", [] { return NullOf(XiTypeCode::Boolean); }, {0x7F, 0x00}, true},
    {"DateTime", [] { return OfDateTime(XiTypeCode::DateTime, XiDateTime::InitFromParts(2026, 12, 27, 4, 5, 6, 789)); },
     TextBytes("20261227040506789", 18), false},
    {"DateTimeNull", [] { return NullOf(XiTypeCode::DateTime); }, {0x00}, true},
    {"Date", [] { return OfDateTime(XiTypeCode::Date, XiDateTime::InitFromParts(1999, 1, 2, 0, 0, 0, 0)); },
     TextBytes("19990102", 9), false},
    {"DateNull", [] { return NullOf(XiTypeCode::Date); }, {0x00}, true},
    {"Time", [] { return OfDateTime(XiTypeCode::Time, TimeOfDay(23, 59, 58, 7)); },
     TextBytes("235958007", 10), false},
    {"TimeNull", [] { return NullOf(XiTypeCode::Time); }, {0x00}, true},
    {"Binary", [] { return OfBlob({1, 2, 3}); }, {1, 2, 3}, false},
    {"BinaryOfOneByte", [] { return OfBlob({7}); }, {7}, false},
    {"BinaryOfTwoOtherBytes", [] { return OfBlob({0x7F, 0x01}); }, {0x7F, 0x01}, false},
    {"BinaryOfTheMarkerBytesReadsAsNull", [] { return OfBlob({0x7F, 0x00}); }, {0x7F, 0x00}, true},
    {"BinaryNull", [] { return NullOf(XiTypeCode::Binary); }, {0x7F, 0x00}, true},
};

class CdmFieldValueEncodeTest : public ::testing::TestWithParam<ValueCase> {};

// Takes a case through both directions: encode, compare the raw bytes, then decode those same
// bytes into a new value. The one-element array plays the record buffer, with the value as field
// 0.
TEST_P(CdmFieldValueEncodeTest, StoresExactBytesAndReadsBackInItsType) {
  const ValueCase& c = GetParam();
  const XiValue value = c.make();
  VecPtr vector = NewVec();
  ASSERT_EQ(cdm::EncodeFieldValue(*value, vector.get()), 1);
  EXPECT_EQ(BytesOf(vector.get()), c.bytes);
  // The new value shares the type object of the original, not just its code, so the decoder still
  // finds the pad of a PaddedType or the scale of a Numeric.
  XiValue back = XiValue::InitOfType(value->GetType());
  CdmVec* buffer[] = {vector.get()};
  cdm::DecodeFieldValue(0, buffer, *back);
  EXPECT_EQ(back->GetTypeCode(), value->GetTypeCode());
  // Stops here on a mismatch, so the comparison below is reached only when both sides agree that
  // there is a value to compare.
  ASSERT_EQ(back->IsNull(), c.readsAsNull);
  if (!c.readsAsNull) {
    EXPECT_TRUE(SameValue(back, value)) << back->ToString().GetText();
  }
}

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(AllTypes, CdmFieldValueEncodeTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CdmFieldValueTest, AStoredTextReadsUpToItsZeroByteOrTheEndOfItsBytes) {
  const std::pair<Bytes, const char*> cases[] = {
      {{'a', 'b', 0, 'x'}, "ab"}, {{'a', 'b', 'c'}, "abc"}, {{0}, ""}};
  for (const auto& [bytes, text] : cases) {
    VecPtr vector = NewVec();
    ASSERT_EQ(cdm_vec_append(vector.get(), static_cast<int32_t>(bytes.size()), bytes.data()), 1);
    const XiHandle<XiValueTypeImp> type = XiValueTypeImp::InitOfCode(XiTypeCode::String);
    // Eight characters are more than any of the texts needs, so the length of the type cuts none
    // of them and the end comes from the stored bytes alone.
    type->SetLength(8);
    XiValue back = XiValue::InitOfType(type);
    CdmVec* buffer[] = {vector.get()};
    cdm::DecodeFieldValue(0, buffer, *back);
    ASSERT_FALSE(back->IsNull()) << text;
    EXPECT_STREQ(back->GetText(), text);
  }
}

TEST(CdmFieldValueTest, StoredDatesKeepWhatTheirTypeHolds) {
  VecPtr vector = NewVec();
  CdmVec* buffer[] = {vector.get()};
  const XiValue date = OfDateTime(XiTypeCode::Date, XiDateTime::InitFromParts(1999, 1, 2, 0, 0, 0, 0));
  ASSERT_EQ(cdm::EncodeFieldValue(*date, vector.get()), 1);
  XiValue back = NullOf(XiTypeCode::Date);
  cdm::DecodeFieldValue(0, buffer, *back);
  ASSERT_FALSE(back->IsNull());
  EXPECT_TRUE(HeldDateTime(back)->IsTimeless());
  const XiValue time = OfDateTime(XiTypeCode::Time, TimeOfDay(1, 2, 3, 4));
  // The vector still holds the nine bytes of the date, so this relies on the encoder replacing the
  // contents and not adding to them.
  ASSERT_EQ(cdm::EncodeFieldValue(*time, vector.get()), 1);
  back = NullOf(XiTypeCode::Time);
  cdm::DecodeFieldValue(0, buffer, *back);
  ASSERT_FALSE(back->IsNull());
  EXPECT_TRUE(HeldDateTime(back)->IsDateless());
  // The expected number is in milliseconds since midnight: 1:02 is 62 minutes, 3723 seconds with
  // the 3, and 3723004 with the last 4.
  EXPECT_EQ(HeldDateTime(back)->GetTimeNumber(), ((1 * 60 + 2) * 60 + 3) * 1000 + 4);
  // All zeros and too short read as null.
  for (const char* text : {"00000000000000000", "2026122704"}) {
    // cdm_vec_append adds after the bytes already counted, so the count goes back to zero before
    // each text.
    vector->count = 0;
    // The added one stores the closing zero. The seventeen zeros thus fill the 18 bytes of a full
    // DateTime and test the content, while the second text gives 11 bytes and tests the length.
    ASSERT_EQ(cdm_vec_append(vector.get(), static_cast<int32_t>(std::strlen(text) + 1), text), 1);
    back = NullOf(XiTypeCode::DateTime);
    cdm::DecodeFieldValue(0, buffer, *back);
    EXPECT_TRUE(back->IsNull()) << text;
  }
}

TEST(CdmFieldValueTest, ValuesThatCannotBeStoredAsAskedAreRefused) {
  VecPtr vector = NewVec();
  const Bytes before = {1, 2};
  // These two bytes are there to be kept: a refused encode returns 0 and must leave the vector as
  // it found it, which the last check confirms after all three refusals.
  ASSERT_EQ(cdm_vec_append(vector.get(), 2, before.data()), 1);
  // 12345 in a pad of three would keep only "345", another number.
  EXPECT_EQ(cdm::EncodeFieldValue(*Padded(3, 12345), vector.get()), 0);
  // The sign takes a place in the pad, so -123 needs four characters and is refused, while -12
  // fits exactly in three.
  EXPECT_EQ(cdm::EncodeFieldValue(*Padded(3, -123), vector.get()), 0);
  // Eight date digits hold no year past 9999.
  EXPECT_EQ(cdm::EncodeFieldValue(*OfDateTime(XiTypeCode::Date, XiDateTime::InitFromParts(10000, 1, 1, 0, 0, 0, 0)),
                                  vector.get()),
            0);
  EXPECT_EQ(BytesOf(vector.get()), before);
}

TEST(CdmFieldValueTest, PaddedDigitsReadAsDecimalNotOctal) {
  VecPtr vector = NewVec();
  CdmVec* buffer[] = {vector.get()};
  ASSERT_EQ(cdm::EncodeFieldValue(*Padded(10, 42), vector.get()), 1);
  XiValue back = XiValue::InitOfType(XiValueType(new PaddedType(10)));
  cdm::DecodeFieldValue(0, buffer, *back);
  // Read with C's prefix rules, the leading zeros would make this octal, and 42 would come back as
  // 34.
  EXPECT_EQ(back.AsLong(), 42);
  EXPECT_EQ(cdm::PadTextOf(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)), "");
  EXPECT_EQ(cdm::PadTextOf(back->GetType()), "0000000000");
}

TEST(CdmFieldValueTest, ArrayAndObjectStoreNothingAndAreNotChanged) {
  VecPtr vector = NewVec();
  CdmVec* buffer[] = {vector.get()};
  XiValue object = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Object));
  // Gives the vector three bytes first, so the zero count after encoding shows that an object
  // clears old contents and still reports success.
  ASSERT_EQ(cdm_vec_append(vector.get(), 3, "xy"), 1);
  ASSERT_EQ(cdm::EncodeFieldValue(*object, vector.get()), 1);
  EXPECT_EQ(vector->count, 0);
  ASSERT_EQ(cdm_vec_append(vector.get(), 3, "xy"), 1);
  // The state is recorded, not assumed, because the point is that decoding leaves it alone even
  // with bytes in the vector.
  const bool wasNull = object->IsNull();
  cdm::DecodeFieldValue(0, buffer, *object);
  EXPECT_EQ(object->IsNull(), wasNull);
}

TEST(CdmFieldValueTest, RowsGoThroughTheRecordBufferColumnByColumn) {
  XiDbRow row(new XiDbRowImp);
  ASSERT_TRUE(row->AddColumn("number", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), false, XiDbColumnInfo()));
  ASSERT_TRUE(row->AddColumn("name", XiValueTypeImp::InitNamedString("name", 8), false, XiDbColumnInfo()));
  ASSERT_TRUE(row->AddColumn("when", XiValueTypeImp::InitOfCode(XiTypeCode::Date), false, XiDbColumnInfo()));
  const int32_t number = 7;
  ASSERT_TRUE(row->ColumnAt(0)->GetValue()->SetFromTyped(XiTypeCode::LongInt, &number));
  ASSERT_TRUE(row->ColumnAt(1)->GetValue()->SetFromTyped(XiTypeCode::String, "Ann"));
  row->ColumnAt(2)->GetValue()->SetNull(true);
  // A fourth vector stands for a link field: the row operations leave it alone.
  std::vector<VecPtr> vectors;
  for (int i = 0; i < 4; ++i) vectors.push_back(NewVec());
  ASSERT_EQ(cdm_vec_append(vectors[3].get(), 2, "L"), 1);
  // The pointers are in column order and borrowed; the vectors above keep ownership and must
  // outlive the buffer's use.
  CdmVec* buffer[] = {vectors[0].get(), vectors[1].get(), vectors[2].get(), vectors[3].get()};
  ASSERT_EQ(cdm::EncodeRowIntoBuffers(*row, buffer), 1);
  EXPECT_EQ(BytesOf(buffer[0]), (Bytes{7, 0, 0, 0}));
  // A String type of length 8 fills its field: three letters, five zeros and the closing zero,
  // nine bytes, where a text value without a set length takes just its letters and one zero.
  EXPECT_EQ(BytesOf(buffer[1]), TextBytes("Ann", 9));
  EXPECT_EQ(BytesOf(buffer[2]), Bytes{0});
  EXPECT_EQ(BytesOf(buffer[3]), (Bytes{'L', 0}));
  XiDbRow copy = XiDbRowImp::MakeCopy(*row);
  const XiDateTime other = XiDateTime::InitFromParts(2000, 1, 1, 0, 0, 0, 0);
  // Puts a real date where the source row holds a null, so the null found at the end must come
  // from decoding the single zero byte.
  ASSERT_TRUE(copy->ColumnAt(2)->GetValue()->SetFromTyped(XiTypeCode::Date, &other));
  cdm::DecodeRecordIntoRow(buffer, *copy);
  EXPECT_EQ(copy->CompareValues(*row), 0);
  EXPECT_TRUE(copy->ColumnAt(2)->GetValue()->IsNull());
}

TEST(CdmFieldValueTest, OneValueTakesEveryDecodedFieldInTurnWhateverItHeldBefore) {
  VecPtr vector = NewVec();
  CdmVec* buffer[] = {vector.get()};
  // Replaces the vector's contents and decodes into the same value again, so whatever the last
  // decode left behind is still in it. The ASSERT returns from this lambda only, not from the
  // test.
  const auto decode = [&](const Bytes& bytes, XiValue& value) {
    vector->count = 0;
    ASSERT_EQ(cdm_vec_append(vector.get(), static_cast<int32_t>(bytes.size()), bytes.data()), 1);
    cdm::DecodeFieldValue(0, buffer, *value);
  };
  // A VarString: a long text, then a shorter one, a null, a text without its zero byte and
  // a text whose zero byte comes before the end of the stored bytes.
  XiValue text = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  decode(TextBytes("a longer text than the next", 28), text);
  EXPECT_EQ(std::string(text->GetText()), "a longer text than the next");
  // The shorter text must end at its own zero, with no tail of the 27 characters held before.
  decode(TextBytes("abc", 4), text);
  EXPECT_EQ(std::string(text->GetText()), "abc");
  decode(Bytes{0x7F, 0}, text);
  EXPECT_TRUE(text->IsNull());
  decode(Bytes{'x', 'y'}, text);
  ASSERT_FALSE(text->IsNull());
  EXPECT_EQ(std::string(text->GetText()), "xy");
  decode(TextBytes("de", 6), text);
  EXPECT_EQ(std::string(text->GetText()), "de");
  // A fixed String keeps its own length.
  XiValue fixed = XiValue::InitOfType(XiValueTypeImp::InitNamedString("name", 3));
  // Six characters are stored but the type holds three, so the decoded text is cut to "abc".
  decode(TextBytes("abcdef", 7), fixed);
  EXPECT_EQ(std::string(fixed->GetText()), "abc");
  // A LongInt: null, a number, the null marker again.
  XiValue number = NullOf(XiTypeCode::LongInt);
  decode(Bytes{9, 0, 0, 0}, number);
  EXPECT_FALSE(number->IsNull());
  EXPECT_EQ(number.AsLong(), 9);
  decode(Bytes{0, 0, 0, 0x80}, number);
  EXPECT_TRUE(number->IsNull());
  decode(Bytes{0xFE, 0xFF, 0xFF, 0xFF}, number);
  EXPECT_EQ(number.AsLong(), -2);
  // A ShortInt whose payload was made for a LongInt still reads the number.
  XiValue shortNumber = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  // Changes the type but keeps the value built for a LongInt, so the decoder must take the two
  // stored bytes by the new type and still give 5.
  shortNumber->SetTypeHandle(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  decode(Bytes{5, 0}, shortNumber);
  EXPECT_FALSE(shortNumber->IsNull());
  EXPECT_EQ(shortNumber.AsLong(), 5);
}

} // namespace
