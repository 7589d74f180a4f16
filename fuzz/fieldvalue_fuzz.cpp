// Reads its input as the stored bytes of one field value through every
// decoder of the field value forms, and encodes back what they give.
#include "database/store/CdmFieldValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Every decoder reads the same vector holding the whole input, and a decoder that yields a value
// has it encoded into a second shared vector. The encoded results are not compared with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  CdmVec* vector = cdm_vec_new(1, 1);
  CdmVec* back = cdm_vec_new(1, 1);
  if (!vector || !back || !cdm_vec_append(vector, static_cast<int32_t>(size), data)) {
    cdm_vec_free(vector);
    cdm_vec_free(back);
    return 0;
  }
  // The first byte picks the pad argument from 0 to 10, so 25 gives 3; empty input has no such
  // byte and uses 10.
  const std::string pad = cdm::PadText(size > 0 ? data[0] % 11 : 10);
  if (auto value = cdm::DecodeShort(vector)) (void)cdm::EncodeShort(*value, back);
  if (auto value = cdm::DecodeLong(vector)) (void)cdm::EncodeLong(*value, back);
  if (auto value = cdm::DecodeFloat(vector)) (void)cdm::EncodeFloat(*value, back);
  if (auto value = cdm::DecodeDouble(vector)) (void)cdm::EncodeDouble(*value, back);
  if (auto value = cdm::DecodeBoolean(vector)) (void)cdm::EncodeBoolean(*value, back);
  // The limit is one above the decoded size, so a text of size 5 passes 6.
  if (auto text = cdm::DecodeText(vector)) (void)cdm::EncodeText(*text, static_cast<int32_t>(text->size()) + 1, back);
  if (auto value = cdm::DecodePadded(vector, pad)) (void)cdm::EncodePadded(*value, pad, back);
  for (const int digits : {17, 8, 9}) {
    if (auto text = cdm::DecodeCompactText(vector, digits)) (void)cdm::EncodeCompactText(*text, back);
  }
  if (auto bytes = cdm::DecodeBinary(vector)) (void)cdm::EncodeBinary(*bytes, back);
  // Two bytes are needed: 0x25 then 0x03 gives type code 5 and a true flag.
  if (size >= 2) (void)cdm::FieldTypeMatches(data, static_cast<XiTypeCode>(data[0] % 16), (data[1] & 1) != 0);
  cdm_vec_free(vector);
  cdm_vec_free(back);
  return 0;
}
