/*
 * Turns typed values into the bytes of a vector and back. Encoding starts at EncodeFieldValue,
 * which handles null first and then picks an encoder by type code; the encoders end in Replace or
 * EncodeText, which overwrite the vector. Decoding runs the other way: each byte-level decoder
 * returns an empty optional for null, and DecodeFieldValue turns that into SetNull. A LongInt has
 * two forms, chosen by whether its pad text is empty, so both directions must see the same pad.
 * The row functions pair column i with buffer[i] and rely on the caller to supply a vector for
 * each column.
 */
#include "database/store/CdmFieldValue.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmRecordFormat.h"
#include "database/model/XiDbRow.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

namespace cdm {

namespace {

// The text readers test the first byte alone, while DecodeBinary compares both.
constexpr uint8_t kTextNull[2] = {0x7F, 0x00};

// Setting the count to zero first makes the append start at the front. The old content is given up
// even when the append then fails.
int Replace(CdmVec* vector, const void* data, int32_t size) {
  vector->count = 0;
  return cdm_vec_append(vector, size, data);
}

// The count is tested first, so an empty vector reads as null without its data being touched.
bool IsTextNull(const CdmVec* vector) { return vector->count < 1 || vector->data[0] == 0x7F; }

// The search is bounded by the count, so text without a zero byte ends at the end of the vector.
// The view borrows the vector's bytes and is good only until the vector changes.
std::string_view TextOf(const CdmVec* vector) {
  const char* text = reinterpret_cast<const char*>(vector->data);
  const auto end = std::find(text, text + vector->count, '\0');
  return {text, static_cast<size_t>(end - text)};
}

// The low half comes first, matching EncodeDouble: 1.0 is stored as 00 00 00 00 00 00 F0 3F,
// giving a low word of 0 and a high word of 0x3FF00000.
uint64_t GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}

} // namespace

StoredFieldType StoredTypeOf(XiTypeCode code, bool padded) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString:
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return {4, 0};
  case XiTypeCode::ShortInt: return {1, 2};
  case XiTypeCode::LongInt: return padded ? StoredFieldType{4, 0} : StoredFieldType{2, 4};
  case XiTypeCode::Float: return {5, 4};
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return {3, 8};
  case XiTypeCode::Boolean: return {4, 2};
  case XiTypeCode::Binary: return {5, 0};
  default: return {};
  }
}

bool FieldTypeMatches(const uint8_t stored[2], XiTypeCode code, bool padded) {
  const StoredFieldType wanted = StoredTypeOf(code, padded);
  // A type without a stored form has nothing to compare, so it must not reject the field.
  if (wanted.storeType == 0) return true;
  // The mask strips the bits of the second byte that are not part of the length, so an indexed
  // field still matches its type.
  return stored[0] == wanted.storeType && (stored[1] & kFixedLengthMask) == wanted.fixedLength;
}

// A length of 0 gives one character and 12 gives ten. Ten places hold 2147483647 but not the
// eleven characters of -2147483648, which EncodePadded refuses.
std::string PadText(int length, char padCharacter) {
  return std::string(static_cast<size_t>(std::clamp(length, 1, 10)), padCharacter);
}

// Each marker must be exactly what the matching decoder tests for. The numeric ones are the lowest
// finite value of their type: 00 80 is -32768, and FF FF 7F FF is the negated largest float.
int EncodeNull(XiTypeCode code, bool padded, CdmVec* vector) {
  static constexpr uint8_t kShort[2] = {0x00, 0x80};
  static constexpr uint8_t kLong[4] = {0x00, 0x00, 0x00, 0x80};
  static constexpr uint8_t kFloat[4] = {0xFF, 0xFF, 0x7F, 0xFF};
  static constexpr uint8_t kDouble[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF};
  // Dates use an empty text as null: DecodeCompactText finds zero characters, fewer than any date
  // form needs.
  static constexpr uint8_t kEmptyText[1] = {0x00};
  switch (code) {
  case XiTypeCode::ShortInt: return Replace(vector, kShort, 2);
  case XiTypeCode::LongInt: return padded ? Replace(vector, kTextNull, 2) : Replace(vector, kLong, 4);
  case XiTypeCode::Float: return Replace(vector, kFloat, 4);
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return Replace(vector, kDouble, 8);
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return Replace(vector, kEmptyText, 1);
  case XiTypeCode::Array:
  // Reported as success, so a null Array or Object does not make a whole row fail to encode.
  case XiTypeCode::Object: vector->count = 0; return 1;
  default: return Replace(vector, kTextNull, 2);
  }
}

// -32768 shares its bytes with the null marker, so the numbers that survive a round trip start at
// -32767. EncodeLong has the same limit at the lowest 32-bit value.
int EncodeShort(int16_t value, CdmVec* vector) {
  uint8_t bytes[2];
  PutI16(bytes, value);
  return Replace(vector, bytes, 2);
}

int EncodeLong(int32_t value, CdmVec* vector) {
  uint8_t bytes[4];
  PutI32(bytes, value);
  return Replace(vector, bytes, 4);
}

int EncodeFloat(float value, CdmVec* vector) {
  uint8_t bytes[4];
  PutU32(bytes, std::bit_cast<uint32_t>(value));
  return Replace(vector, bytes, 4);
}

// The bit pattern is split into two 32-bit halves, low half first, the order GetU64 joins them in.
int EncodeDouble(double value, CdmVec* vector) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  uint8_t bytes[8];
  PutU32(bytes, static_cast<uint32_t>(bits));
  PutU32(bytes + 4, static_cast<uint32_t>(bits >> 32));
  return Replace(vector, bytes, 8);
}

// True is 01 00 and false 00 00; neither starts with 7F, so both stay distinct from null.
int EncodeBoolean(bool value, CdmVec* vector) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value ? 1 : 0), 0};
  return Replace(vector, bytes, 2);
}

int EncodeText(std::string_view text, int32_t storageSize, CdmVec* vector) {
  // The comparison keeps one byte for the NUL: four characters need a storageSize of at least 5. A
  // refusal here happens before the count is reset, so the vector keeps its old bytes.
  if (storageSize < 1 || text.size() >= static_cast<size_t>(storageSize)) return 0;
  vector->count = 0;
  if (!cdm_vec_append(vector, storageSize, nullptr)) return 0;
  // Clearing the full size leaves no earlier content behind the text. As this runs before the
  // copy, text must not point into the same vector.
  std::memset(vector->data, 0, static_cast<size_t>(storageSize));
  std::memcpy(vector->data, text.data(), text.size());
  return 1;
}

// The storage is an exact fit: eight date digits take nine bytes.
int EncodeCompactText(std::string_view digits, CdmVec* vector) {
  return EncodeText(digits, static_cast<int32_t>(digits.size()) + 1, vector);
}

int EncodeBinary(std::span<const uint8_t> bytes, CdmVec* vector) {
  return Replace(vector, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// With pad 00000 the value 42 gives the text 42, takes the first three pad characters and is
// stored as 00042 plus a NUL, six bytes in all.
int EncodePadded(int32_t value, std::string_view padText, CdmVec* vector) {
  // The longest 32-bit number has eleven characters with its sign, so the conversion cannot run
  // out of room and its error needs no test.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view text(digits, static_cast<size_t>(end - digits));
  if (padText.empty() || text.size() > padText.size()) return 0;
  std::string padded(padText.substr(0, padText.size() - text.size()));
  padded += text;
  return EncodeText(padded, static_cast<int32_t>(padded.size()) + 1, vector);
}

std::optional<int16_t> DecodeShort(const CdmVec* vector) {
  // Only a vector that is too short is refused; bytes past the first two are ignored. The other
  // fixed-size number decoders treat length the same way.
  if (vector->count < 2) return std::nullopt;
  const int16_t value = GetI16(vector->data);
  if (value == std::numeric_limits<int16_t>::min()) return std::nullopt;
  return value;
}

std::optional<int32_t> DecodeLong(const CdmVec* vector) {
  if (vector->count < 4) return std::nullopt;
  const int32_t value = GetI32(vector->data);
  if (value == std::numeric_limits<int32_t>::min()) return std::nullopt;
  return value;
}

std::optional<float> DecodeFloat(const CdmVec* vector) {
  if (vector->count < 4) return std::nullopt;
  const float value = std::bit_cast<float>(GetU32(vector->data));
  // Only the exact marker equals this value. A NaN compares unequal and comes back as a number.
  if (value == -std::numeric_limits<float>::max()) return std::nullopt;
  return value;
}

std::optional<double> DecodeDouble(const CdmVec* vector) {
  if (vector->count < 8) return std::nullopt;
  const double value = std::bit_cast<double>(GetU64(vector->data));
  if (value == -std::numeric_limits<double>::max()) return std::nullopt;
  return value;
}

std::optional<bool> DecodeBoolean(const CdmVec* vector) {
  if (IsTextNull(vector)) return std::nullopt;
  // Any first byte other than 0 and the null marker's 7F reads as true.
  return vector->data[0] != 0;
}

std::optional<std::string> DecodeText(const CdmVec* vector) {
  if (IsTextNull(vector)) return std::nullopt;
  return std::string(TextOf(vector));
}

std::optional<std::string_view> StoredText(const CdmVec* vector) {
  if (IsTextNull(vector)) return std::nullopt;
  return TextOf(vector);
}

std::optional<int32_t> DecodePadded(const CdmVec* vector, std::string_view padText) {
  if (IsTextNull(vector)) return std::nullopt;
  std::string_view text = TextOf(vector);
  const char pad = padText.empty() ? '0' : padText.front();
  // Pad characters that are not digits must go, or from_chars would stop at once: with pad *, the
  // text ***42 becomes 42. A zero pad can stay, since from_chars reads 00042 as decimal 42.
  if (pad < '0' || pad > '9') {
    while (!text.empty() && text.front() == pad) text.remove_prefix(1);
  }
  // from_chars leaves this untouched when it finds no number or one out of range, so the result is
  // then 0.
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// There is no test for the 7F marker: 7F 00 is a text of one character and fails the length test
// for a date, time or date-time. A longer text than asked for is returned whole.
std::optional<std::string> DecodeCompactText(const CdmVec* vector, int digits) {
  const std::string_view text = TextOf(vector);
  if (text.size() < static_cast<size_t>(digits)) return std::nullopt;
  if (text.find_first_not_of('0') == std::string_view::npos) return std::nullopt;
  return std::string(text);
}

std::optional<std::vector<uint8_t>> DecodeBinary(const CdmVec* vector) {
  // Only the marker itself reads as null: any other two bytes are a blob the table stored,
  // and taking every two-byte blob for null would lose those the files already hold.
  if (vector->count == 2 && vector->data[0] == kTextNull[0] && vector->data[1] == kTextNull[1])
    return std::nullopt;
  // Unlike text, an empty vector is not null here but gives a blob of zero bytes.
  return std::vector<uint8_t>(vector->data, vector->data + vector->count);
}

namespace {

//! The value's own kind of payload read out as it stands.
template <typename T> T Plain(const XiValueImp& value) {
  // Zeroed first because the result of ReadAs is ignored. T has to match the payload of the
  // value's type code, as its size is passed along.
  T number{};
  (void)value.ReadAs(value.GetTypeCode(), &number, sizeof number);
  return number;
}

int EncodeDateTime(const XiValueImp& value, CdmVec* vector) {
  XiDateTime dateTime;
  if (!value.ReadAs(value.GetTypeCode(), &dateTime, sizeof dateTime) || !dateTime) return 0;
  // The range test covers all three kinds, before any digits are made.
  if (!dateTime->CompactDateFits()) return 0;
  XiString digits;
  // The form written here must be the one whose length DecodeDateTime asks for under the same type
  // code.
  switch (value.GetTypeCode()) {
  case XiTypeCode::Date: digits = dateTime->ToCompactDate(); break;
  case XiTypeCode::Time: digits = dateTime->ToCompactTime(); break;
  default: digits = dateTime->ToCompactText(); break;
  }
  return EncodeCompactText(std::string_view(digits.GetText(), static_cast<size_t>(digits.GetLength())), vector);
}

int EncodeString(const XiValueImp& value, CdmVec* vector) {
  const char* text = value.GetText();
  const std::string_view view = text ? std::string_view(text) : std::string_view();
  // The larger of the two sizes wins. With GetSize() at 10, abc fills 10 bytes while a text of 12
  // characters takes 13, so EncodeText does not refuse it for length.
  const int32_t size = std::max(value.GetSize(), static_cast<int32_t>(view.size()) + 1);
  return EncodeText(view, size, vector);
}

int EncodeBlob(const XiValueImp& value, CdmVec* vector) {
  const XiBlob blob = value.GetBlob();
  // A missing or empty blob in a value that is not null leaves the vector empty, which
  // DecodeBinary reads as an empty blob rather than null.
  if (!blob || blob->GetSize() == 0) return Replace(vector, nullptr, 0);
  return EncodeBinary(std::span<const uint8_t>(blob->GetData(), static_cast<size_t>(blob->GetSize())), vector);
}

// When nothing was decoded, stored supplies the marker number as payload. The null flag is set
// after the number, so it is the last change made to the value.
template <typename T> void SetPlain(XiValueImp& value, std::optional<T> decoded, T stored) {
  const T number = decoded.value_or(stored);
  // A payload of the value's own code takes the number as it stands, as the convert table would copy it.
  if (!value.StorePlain(value.GetTypeCode(), &number)) (void)value.SetFromTyped(value.GetTypeCode(), &number);
  if (!decoded) value.SetNull(true);
}

void DecodeDateTime(const CdmVec* vector, XiValueImp& value) {
  const XiTypeCode code = value.GetTypeCode();
  const int digits = code == XiTypeCode::Date   ? XiDateTimeImp::kCompactDateLength
                     : code == XiTypeCode::Time ? XiDateTimeImp::kCompactTimeLength
                                                : XiDateTimeImp::kCompactLength;
  const std::optional<std::string> text = DecodeCompactText(vector, digits);
  // Leaving here keeps the compact setters from being given text that is too short.
  if (!text) return value.SetNull(true);
  XiDateTime dateTime = XiDateTime::InitNowOrZero(0);
  if (code == XiTypeCode::Date) {
    (void)dateTime->SetDateFromCompact(text->c_str());
  } else if (code == XiTypeCode::Time) {
    (void)dateTime->SetTimeFromCompact(text->c_str());
  } else {
    (void)dateTime->SetFromCompact(text->c_str());
  }
  // If the value does not accept the date-time, it becomes null instead of keeping what it held
  // before.
  if (!value.SetFromTyped(code, &dateTime)) value.SetNull(true);
}

} // namespace

std::string PadTextOf(const XiValueType& type) {
  XiString pad;
  // The type code is tested before the padding is asked for, so other types give an empty pad even
  // if they could name one.
  if (!type || type->GetTypeCode() != XiTypeCode::LongInt || !type->GetNumberPadding(pad)) return {};
  return std::string(pad.GetText(), static_cast<size_t>(pad.GetLength()));
}

int EncodeFieldValue(const XiValueImp& value, CdmVec* vector) {
  const XiTypeCode code = value.GetTypeCode();
  const std::string pad = PadTextOf(value.GetType());
  // Null is settled before any payload is read. The pad still matters, since a padded LongInt has
  // the two-byte text marker and a plain one the four-byte number.
  if (value.IsNull()) return EncodeNull(code, !pad.empty(), vector);
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return EncodeString(value, vector);
  case XiTypeCode::ShortInt: return EncodeShort(Plain<int16_t>(value), vector);
  case XiTypeCode::LongInt:
    return pad.empty() ? EncodeLong(Plain<int32_t>(value), vector) : EncodePadded(Plain<int32_t>(value), pad, vector);
  case XiTypeCode::Float: return EncodeFloat(Plain<float>(value), vector);
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return EncodeDouble(Plain<double>(value), vector);  // a Numeric's stored number
  case XiTypeCode::Boolean: return EncodeBoolean(Plain<uint8_t>(value) != 0, vector);
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return EncodeDateTime(value, vector);
  case XiTypeCode::Binary: return EncodeBlob(value, vector);
  default: return Replace(vector, nullptr, 0);
  }
}

void DecodeFieldValue(int position, CdmVec* const* buffer, XiValueImp& value) {
  // The temporary pad string lives until the called overload returns, so the view passed on stays
  // valid.
  if (value.GetTypeCode() == XiTypeCode::LongInt) return DecodeFieldValue(position, buffer, value, PadTextOf(value.GetType()));
  DecodeFieldValue(position, buffer, value, std::string_view());
}

void DecodeFieldValue(int position, CdmVec* const* buffer, XiValueImp& value, std::string_view padText) {
  // The position is not checked, so it must lie within the record buffer.
  const CdmVec* vector = buffer[position];
  switch (value.GetTypeCode()) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: {
    if (IsTextNull(vector)) return value.SetNull(true);
    // A VarString payload takes the stored text straight from the buffer.
    const std::string_view stored = TextOf(vector);
    if (value.StoreText(stored.data(), stored.size())) return;
    // The stored text ends with its zero byte inside the buffer: it is read from there, and copied
    // only when the buffer holds no zero byte after it.
    if (stored.size() < static_cast<size_t>(vector->count)) {
      (void)value.SetFromTyped(XiTypeCode::String, stored.data());
      return;
    }
    (void)value.SetFromTyped(XiTypeCode::String, std::string(stored).c_str());
    return;
  }
  case XiTypeCode::ShortInt:
    return SetPlain<int16_t>(value, DecodeShort(vector), std::numeric_limits<int16_t>::min());
  case XiTypeCode::LongInt: {
    // An empty pad means the four-byte number. Reading padded digits that way would take their
    // characters for a binary value.
    if (padText.empty()) return SetPlain<int32_t>(value, DecodeLong(vector), std::numeric_limits<int32_t>::min());
    // The digits are decimal: read as a text they would take a leading zero for octal.
    const std::optional<int32_t> number = DecodePadded(vector, padText);
    if (!number) return value.SetNull(true);
    (void)value.SetFromTyped(XiTypeCode::LongInt, &*number);
    return;
  }
  case XiTypeCode::Float: return SetPlain<float>(value, DecodeFloat(vector), -std::numeric_limits<float>::max());
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: {
    const std::optional<double> number = DecodeDouble(vector);
    // Only the null flag is set here; unlike Float, no marker number is handed to the value.
    if (!number) return value.SetNull(true);
    (void)value.SetFromTyped(value.GetTypeCode(), &*number);
    return;
  }
  case XiTypeCode::Boolean: {
    const std::optional<bool> flag = DecodeBoolean(vector);
    if (!flag) return value.SetNull(true);
    // Brings any true byte down to 1, so a stored 05 reaches the value as 1.
    const uint8_t byte = *flag ? 1 : 0;
    (void)value.SetFromTyped(XiTypeCode::Boolean, &byte);
    return;
  }
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return DecodeDateTime(vector, value);
  case XiTypeCode::Binary: {
    const std::optional<std::vector<uint8_t>> bytes = DecodeBinary(vector);
    if (!bytes) return value.SetNull(true);
    value.SetBlob(XiBlob(new XiBlobImp(static_cast<int32_t>(bytes->size()), bytes->data())));
    return;
  }
  // A row reused for several records keeps its earlier content in such a column.
  default: return;
  }
}

int EncodeRowIntoBuffers(const XiDbRowImp& row, CdmVec* const* buffer) {
  for (int32_t column = 0; column < row.GetColumnCount(); ++column) {
    const XiValue value = row.ColumnAt(column)->GetValue();
    // A column without a value fails the row, whereas decoding skips it. After a 0 the earlier
    // vectors already hold new bytes, so the buffer is a mix and must not be stored as a record.
    if (!value || !EncodeFieldValue(*value, buffer[column])) return 0;
  }
  return 1;
}

// With no pads given, each LongInt column asks its own type for the pad.
void DecodeRecordIntoRow(CdmVec* const* buffer, XiDbRowImp& row) { DecodeRecordIntoRow(buffer, row, {}); }

void DecodeRecordIntoRow(CdmVec* const* buffer, XiDbRowImp& row, std::span<const KnownPad> pads) {
  for (int32_t column = 0; column < row.GetColumnCount(); ++column) DecodeColumnIntoRow(buffer, row, column, pads);
}

void DecodeColumnIntoRow(CdmVec* const* buffer, XiDbRowImp& row, int32_t column, std::span<const KnownPad> pads) {
  if (column < 0 || column >= row.GetColumnCount()) return;
  const XiValue value = row.ColumnAt(column)->GetValue();
  if (!value) return;
  const size_t at = static_cast<size_t>(column);
  // Types are compared by identity, not content. A value whose type was swapped for an equal one
  // still decodes correctly, just with a fresh pad lookup, and so does a column past the end of
  // pads.
  if (at < pads.size() && pads[at].type.Get() == value->GetType().Get()) {
    DecodeFieldValue(column, buffer, *value, pads[at].pad);
  } else {
    DecodeFieldValue(column, buffer, *value);
  }
}

} // namespace cdm
