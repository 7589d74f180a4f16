// Typed values for the value tests: one not-null sample of every type code,
// and small makers for the types the tests use most.
#pragma once

#include "core/XiValue.h"
#include "core/tests/FakeValueObject.h"

// A length of 0 and a negative scale mean "not given" and leave what InitOfCode set. Scale 0 is a
// real scale and is passed on, which is why its default is -1.
inline XiValueType TypeOf(XiTypeCode code, int32_t length = 0, int32_t scale = -1) {
  XiValueType type = XiValueTypeImp::InitOfCode(code);
  if (length != 0)
    type->SetLength(length);
  if (scale >= 0)
    type->SetScale(scale);
  return type;
}

// The length passes through TypeOf, so 0 leaves the array type's length as InitOfCode made it.
inline XiValueType ArrayTypeOf(const XiValueType& elementType, int32_t length) {
  XiValueType type = TypeOf(XiTypeCode::Array, length);
  type->SetElementType(elementType);
  return type;
}

//! A not-null value of the type, its payload as made.
inline XiValue NotNullOf(const XiValueType& type) {
  XiValue value = XiValue::InitOfType(type);
  // Only the null flag is changed here; no payload is written.
  value->SetNull(false);
  return value;
}

//! A Numeric value of the scale whose stored (scaled) number is given.
inline XiValue NumericOf(int32_t scale, double stored) {
  // With scale 2 a stored 700.0 stands for 7.00, which is how SampleOf makes its Numeric 7.
  XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::Numeric, 0, scale));
  value->SetFromTyped(XiTypeCode::Double, &stored);
  return value;
}

inline XiValue FloatOf(float number) {
  XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::Float));
  value->SetFromTyped(XiTypeCode::Float, &number);
  return value;
}

inline XiValue StringOf(int32_t length, const char* text) {
  XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::String, length));
  // The text is handed over as VarString although the value's own type is String of the given
  // length.
  value->SetFromTyped(XiTypeCode::VarString, text);
  return value;
}

inline XiValue DateOf(int32_t year, int32_t month, int32_t day) {
  // The time parts are -1 rather than 0 because 0 is a valid hour: zeros would mean midnight, not
  // a date alone.
  return XiValue::InitFromDateTime(XiDateTime::InitFromParts(year, month, day, -1, -1, -1, -1));
}

inline XiValue TimeOf(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  // Here 0 marks the absent date, as no month or day is numbered 0.
  return XiValue::InitFromDateTime(XiDateTime::InitFromParts(0, 0, 0, hour, minute, second, millisecond));
}

inline XiValue DateTimeOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                          int32_t millisecond) {
  return XiValue::InitFromDateTime(XiDateTime::InitFromParts(year, month, day, hour, minute, second, millisecond));
}

//! One not-null value of every code; Object values are of the given class.
inline XiValue SampleOf(XiTypeCode code, const XiValueObjectDef& classDef) {
  // Where the type can carry a number the sample is 7, so samples of different codes can be
  // compared or converted with a known result.
  switch (code) {
  case XiTypeCode::String: return StringOf(8, "7");
  case XiTypeCode::VarString: return XiValue::InitFromText("7");
  case XiTypeCode::ShortInt: return XiValue::InitFromShort(7);
  case XiTypeCode::LongInt: return XiValue::InitFromLong(7);
  case XiTypeCode::Float: return FloatOf(7.0f);
  case XiTypeCode::Double: return XiValue::InitFromDouble(7.0);
  case XiTypeCode::Boolean: return XiValue::InitFromBool(1);
  case XiTypeCode::DateTime: return DateTimeOf(2024, 1, 31, 12, 0, 0, 0);
  case XiTypeCode::Date: return DateOf(2024, 1, 31);
  case XiTypeCode::Time: return TimeOf(12, 0, 0, 0);
  case XiTypeCode::Numeric: return NumericOf(2, 700.0);
  case XiTypeCode::Array: return NotNullOf(ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2));
  // The type holds its class without a reference, so the caller's classDef must outlive this
  // sample.
  case XiTypeCode::Object: return XiValue::InitOfType(MakeObjectType(classDef));
  case XiTypeCode::Binary: {
    XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::Binary));
    // The size 2 covers the two letters and leaves out the literal's terminating zero.
    value->SetBlob(XiBlob(new XiBlobImp(2, "ab")));
    return value;
  }
  // A code without a case gives an empty handle, not a null value, so it must be tested before it
  // is dereferenced.
  default: return XiValue();
  }
}
