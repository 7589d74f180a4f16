// How one field value becomes the bytes of its vector and back, with the
// in-band marker that stands for null in each stored form.
//
//   value type              store type  fixed  non-null bytes                 null
//   String, VarString       4 text      0      text, zero-filled to its size  7F 00
//   ShortInt                1 int16     2      the 16-bit value               00 80
//   LongInt                 2 int32     4      the 32-bit value               00 00 00 80
//   LongInt with pad text   4 text      0      the padded digits and a NUL    7F 00
//   Float                   5 counted   4      the single-precision value     FF FF 7F FF
//   Double, Numeric         3 double    8      the 64-bit value               FF FF FF FF FF FF EF FF
//   Boolean                 4 text      2      0 or 1, then 00                7F 00
//   DateTime / Date / Time  4 text      0      17 / 8 / 9 digits and a NUL    00
//   Binary                  5 counted   0      the blob's bytes               7F 00
// All numbers are little-endian. Array and Object have no stored form.
//
// Two levels: the byte level turns plain numbers, texts and blobs into a
// vector's bytes; the value level (EncodeFieldValue and the row operations)
// picks the form by the value's type and moves whole rows in and out of a
// table's record buffer, one vector per column in field order.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/store/CdmVec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class XiDbRowImp;

namespace cdm {

//! The two stored field-type bytes a value type gets: store type and fixed
//! length (the index bits stay clear). Store type 0 means no stored form.
struct StoredFieldType {
  uint8_t storeType = 0;
  uint8_t fixedLength = 0;
};

//! The stored field type of a value type; `padded` tells whether the type
//! gives a pad text (only LongInt uses it). Array, Object and codes past
//! Binary get none.
StoredFieldType StoredTypeOf(XiTypeCode code, bool padded);
//! Whether the two stored bytes fit a field of the value type: store type and
//! fixed length must equal the mapping; Array, Object and codes past Binary fit
//! anything.
bool FieldTypeMatches(const uint8_t stored[2], XiTypeCode code, bool padded);

//! The pad text of a string-as-number domain: the pad character repeated
//! `length` times, length taken into 1 to 10.
std::string PadText(int length, char padCharacter = '0');

// Encoding: each replaces the vector's bytes; 1 on success, 0 when memory runs
// out or the value cannot be stored as asked.

//! The null marker of the value type (nothing for Array and Object).
[[nodiscard]] int EncodeNull(XiTypeCode code, bool padded, CdmVec* vector);
[[nodiscard]] int EncodeShort(int16_t value, CdmVec* vector);
[[nodiscard]] int EncodeLong(int32_t value, CdmVec* vector);
[[nodiscard]] int EncodeFloat(float value, CdmVec* vector);
[[nodiscard]] int EncodeDouble(double value, CdmVec* vector);
[[nodiscard]] int EncodeBoolean(bool value, CdmVec* vector);
//! The text zero-filled to storageSize bytes; 0 when the text and its NUL do
//! not fit storageSize.
[[nodiscard]] int EncodeText(std::string_view text, int32_t storageSize, CdmVec* vector);
//! The compact digits of a date-time, date or time and a NUL.
[[nodiscard]] int EncodeCompactText(std::string_view digits, CdmVec* vector);
[[nodiscard]] int EncodeBinary(std::span<const uint8_t> bytes, CdmVec* vector);
//! The decimal text of value right-aligned in the pad, the free places on the
//! left taken by the pad's leading characters, and a NUL. 0 when the decimal
//! text is longer than the pad: cutting it would store another number.
[[nodiscard]] int EncodePadded(int32_t value, std::string_view padText, CdmVec* vector);

// Decoding: the value, or nothing when the bytes read as null. Bytes too few
// for the fixed form read as null rather than past the vector.

std::optional<int16_t> DecodeShort(const CdmVec* vector);
std::optional<int32_t> DecodeLong(const CdmVec* vector);
std::optional<float> DecodeFloat(const CdmVec* vector);
std::optional<double> DecodeDouble(const CdmVec* vector);
//! Null when the first byte is 7F.
std::optional<bool> DecodeBoolean(const CdmVec* vector);
//! The text up to its NUL; null when the first byte is 7F or there is none.
std::optional<std::string> DecodeText(const CdmVec* vector);
//! The same text left in the vector's own bytes, for a caller that copies it once itself.
std::optional<std::string_view> StoredText(const CdmVec* vector);
//! The number of a padded text: leading pad characters that are not digits are
//! skipped, then the decimal text is read (0 when it holds none). Null as text.
std::optional<int32_t> DecodePadded(const CdmVec* vector, std::string_view padText);
//! The compact digits of a date-time (17), date (8) or time (9); null when the
//! text is empty, all zeros or shorter than `digits`.
std::optional<std::string> DecodeCompactText(const CdmVec* vector, int digits);
//! The blob's bytes; null only for exactly the marker bytes 7F 00.
std::optional<std::vector<uint8_t>> DecodeBinary(const CdmVec* vector);

// Values and rows.

//! The pad text the value type gives (its GetNumberPadding) when it is a
//! LongInt type; empty when it gives none.
std::string PadTextOf(const XiValueType& type);
//! Replaces the vector's bytes with the bytes of the value by its type: the
//! null marker of a null value, else the form of the table above. 1, or 0 when
//! memory runs out, a padded number does not fit its pad or a date lies
//! past the year 9999 (eight date digits cannot hold it). Array, Object and
//! codes past Binary store nothing.
[[nodiscard]] int EncodeFieldValue(const XiValueImp& value, CdmVec* vector);
//! Sets the value, in its own type, from the bytes of vector position of the
//! record buffer; the stored null marker of its type makes it null. Array,
//! Object and codes past Binary are left as they are.
void DecodeFieldValue(int position, CdmVec* const* buffer, XiValueImp& value);
//! The same with the pad text of the value's type taken already (PadTextOf), for callers that
//! decode many records of one field.
void DecodeFieldValue(int position, CdmVec* const* buffer, XiValueImp& value, std::string_view padText);
//! EncodeFieldValue of each column's current value into the vector of its
//! place; vectors past the row's columns (a link field) are not touched. 1, or
//! 0 at the first column that cannot be encoded.
[[nodiscard]] int EncodeRowIntoBuffers(const XiDbRowImp& row, CdmVec* const* buffer);
//! DecodeFieldValue of each vector into the current value of the column of its place.
void DecodeRecordIntoRow(CdmVec* const* buffer, XiDbRowImp& row);
//! The pad text a value type gave (PadTextOf), taken once for the many records of one table.
struct KnownPad {
  XiValueType type;
  std::string pad;
};
//! The same, with the pad text of column i taken from pads[i] while its value still has
//! that type (else asked of the type).
void DecodeRecordIntoRow(CdmVec* const* buffer, XiDbRowImp& row, std::span<const KnownPad> pads);
//! The same for column i alone (a column out of the row's range, or without a value, is left).
void DecodeColumnIntoRow(CdmVec* const* buffer, XiDbRowImp& row, int32_t column, std::span<const KnownPad> pads);

} // namespace cdm
