// Typed values: the one value class of the system. Script variables,
// expression results, database fields, resource properties and action
// arguments all hold their data in an XiValueImp through the handle XiValue.
//
// A value couples a shared value type with a null flag and an 8-byte payload
// whose meaning follows the type code:
//
//   code                     payload
//   0 String, 1 VarString    char*: heap buffer of `size` bytes, a terminated text
//   2 ShortInt               int16_t inline
//   3 LongInt                int32_t inline
//   4 Float                  float inline
//   5 Double                 double inline
//   6 Boolean                uint8_t inline, 0 or 1
//   10 Numeric               double inline: the number times 10^scale, kept integral
//   7 DateTime, 8 Date,      XiDateTime*: heap cell holding this value's own date-time
//   9 Time
//   11 Array                 XiValue*: heap array of `count` element handles
//   12 Object                XiValueObject*: heap cell, possibly an empty handle
//   13 Binary                XiBlob*: heap cell; copies of the value share the blob
//
// Comparison and conversion between types go through two 14 by 14 tables
// (XiValueTables.h); ConvertValue adds the text forms, Numeric scaling and
// rounding and the radix prefixes of integer texts on top of them.
#pragma once

#include "core/BlockPool.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <string>

class XiValue;

//! ShortInt, LongInt, Float, Double and Boolean: codes whose payload is a
//! number or flag held inline, with nothing to make or free.
constexpr bool IsPlainScalar(XiTypeCode code) {
  return code == XiTypeCode::ShortInt || code == XiTypeCode::LongInt || code == XiTypeCode::Float ||
         code == XiTypeCode::Double || code == XiTypeCode::Boolean;
}

//! How comparisons treat null values.
enum XiNullMode : int32_t {
  kNullsNotComparable = 0, //!< a null on either side gives kNotComparable
  kNullsFirst = 1,         //!< null sorts before every value
  kNullsLast = 2,          //!< null sorts after every value
  // Any other mode compares the payloads that null values still hold.
};

//! The comparison result of values that do not compare.
inline constexpr int32_t kNotComparable = 2;

class XiValueImp : public XiImp, public XiPooled<XiValueImp, 1000> {
  XI_ROOT_IDENTITY(XiValueImp)
public:
  ~XiValueImp() override;
  XiValueImp(const XiValueImp&) = delete;
  XiValueImp& operator=(const XiValueImp&) = delete;

  //! The inline payload's address for numbers and Boolean; the stored pointer
  //! (text, date-time cell, element array, blob cell) otherwise; null for Object.
  virtual const void* PayloadAddress() const;
  //! -1, 0 or 1, or kNotComparable; the other's payload as PayloadAddress gives it.
  virtual int32_t CompareTyped(const XiValueType& otherType, const void* otherPayload) const;
  //! Compares through the compare table; nulls by the mode. Two values not
  //! null whose payloads were made for one number, Boolean or text code
  //! compare inline, as the table's cell for the code against itself does:
  //! no other code shares the layout of a ShortInt, LongInt, Float or
  //! Boolean payload, and both text codes compare alike, so those payloads
  //! read the same whatever their types now say; a Double payload reads as a
  //! Numeric when its type's code is Numeric, so Doubles read the types once
  //! DoublePayloadsMayReadAsNumeric says that can be so.
  virtual int32_t Compare(const XiValueImp& other, int32_t nullMode) const final {
    if (isNull_ == 0 && other.isNull_ == 0 && payloadCode_ == other.payloadCode_) {
      if (payloadCode_ == XiTypeCode::Double) {
        if (!XiValueTypeImp::DoublePayloadsMayReadAsNumeric() ||
            (type_->GetTypeCode() != XiTypeCode::Numeric && other.type_->GetTypeCode() != XiTypeCode::Numeric))
          return SignOf(payload_.doubleNumber, other.payload_.doubleNumber);
        return CompareGeneral(other, nullMode);
      }
      switch (payloadCode_) {
      case XiTypeCode::LongInt: return SignOf(payload_.longNumber, other.payload_.longNumber);
      case XiTypeCode::ShortInt: return SignOf(payload_.shortNumber, other.payload_.shortNumber);
      case XiTypeCode::Float: return SignOf(payload_.floatNumber, other.payload_.floatNumber);
      case XiTypeCode::Boolean: return SignOf(payload_.boolean, other.payload_.boolean);
      case XiTypeCode::String:
      case XiTypeCode::VarString: return SignOf(std::strcmp(payload_.text, other.payload_.text), 0);
      default: break;
      }
    }
    return CompareGeneral(other, nullMode);
  }
  //! As Compare, but only between values of the very same type record; Objects
  //! compare as objects, Arrays element by element.
  virtual int32_t CompareSameType(const XiValueImp& other, int32_t nullMode) const;
  //! Converts the payload into the buffer through the convert table (no
  //! Numeric scaling); false, buffer untouched, for a null value or no conversion.
  //! Date-time targets take the address of an XiDateTime handle as the buffer.
  virtual bool ReadAs(XiTypeCode target, void* buffer, int32_t bufferSize) const;
  //! ConvertValue (this, target).
  virtual bool AssignTo(XiValueImp& target) const;
  //! Sets this value from data of another code through the convert table (no
  //! Numeric scaling); a failure leaves the value null.
  virtual bool SetFromTyped(XiTypeCode sourceCode, const void* source);
  //! ConvertValue (source, this).
  virtual bool AssignFrom(const XiValueImp& source);
  //! The value as text; empty for a null value.
  virtual XiString ToString() const;
  //! Copies another value into this one: arrays element by element (resizing
  //! first), objects through the object, everything else by AssignFrom.
  virtual void CopyFrom(const XiValueImp& other);

  //! True when the convert table has a function for the pair.
  static bool CanConvert(XiTypeCode source, XiTypeCode target);

  XiTypeCode GetTypeCode() const { return type_->GetTypeCode(); }
  const XiValueType& GetType() const { return type_; }
  //! The type handle itself, which the caller may replace without this value
  //! seeing the new record: a Double payload may then read as a Numeric.
  XiValueType* GetTypeAddress() {
    if (payloadCode_ == XiTypeCode::Double)
      XiValueTypeImp::NoteDoublesMayReadAsNumeric();
    return &type_;
  }
  bool IsNull() const { return isNull_ != 0; }
  bool IsSet() const { return isSet_ != 0; }
  int32_t GetSize() const { return size_; }
  int32_t GetCount() const { return count_; }
  //! The text of a String or VarString value; null for other payloads.
  const char* GetText() const;

  //! isNull = flag, isSet = 1.
  void SetNull(bool flag);
  //! The value counts as not assigned again (a value taken back after a refused store). An Object
  //! value keeps its mark, which tells that it holds an object.
  void ClearAssigned() {
    if (payloadCode_ != XiTypeCode::Object)
      isSet_ = 0;
  }
  //! Stores a ShortInt, LongInt, Float, Double or Boolean of the code into a
  //! value whose payload and type are of that very code, as ConvertValue from
  //! a value of the code would (not null afterwards); false, nothing changed,
  //! for any other value or code.
  bool StorePlain(XiTypeCode code, const void* data);
  //! Stores the text (length characters, no zero byte among them) into a
  //! value whose payload and type are VarString, as ConvertValue from a text
  //! value would: a size of length + 1 bytes, not null afterwards. The value's
  //! own buffer is kept when it has room (each value owns its buffer, so no
  //! other value sees the change); the text may lie in that buffer.
  //! False, nothing changed, for any other value.
  bool StoreText(const char* text, size_t length);
  //! ConvertValue (source, this) where it cannot fail and needs no
  //! conversion: a source that is not null of the code this value has, text
  //! or ShortInt, LongInt, Double or Boolean, payloads and types alike of that
  //! code. False, nothing changed, for any other pair.
  bool StoreSameCode(const XiValueImp& source);
  //! As StorePlain, with the rest of the payload cleared: what ConvertValue
  //! from a value made of the number gives.
  bool StoreScalar(XiTypeCode code, const void* data) {
    if (payloadCode_ != code || type_->GetTypeCode() != code || !IsPlainScalar(code))
      return false;
    payload_ = Payload{};
    return StorePlain(code, data);
  }
  //! StorePlain of a LongInt, inline for the script runtime's stores.
  bool StorePlainLong(int32_t number) {
    if (payloadCode_ != XiTypeCode::LongInt || type_->GetTypeCode() != XiTypeCode::LongInt)
      return false;
    payload_.longNumber = number;
    isNull_ = 0;
    isSet_ = 1;
    return true;
  }
  //! Appends to the text of a VarString value in place (a null value starts
  //! from the empty text and is not null afterwards), growing the buffer by
  //! half again, so repeated appends stay linear. False, nothing changed, for
  //! a value of any other type or when the text would pass GetTextLengthLimit.
  bool AppendText(const char* text, size_t length);
  //! The LongInt of a value of the very type record given, not null, whose
  //! payload and type are LongInt (what AsLong answers then); false, number
  //! untouched, for any other value. The compiled script leaves' read.
  bool ReadPlainLongOf(const XiValueTypeImp* type, int32_t& number) const {
    if (type_.Get() != type || isNull_ != 0 || payloadCode_ != XiTypeCode::LongInt ||
        type->GetTypeCode() != XiTypeCode::LongInt)
      return false;
    number = payload_.longNumber;
    return true;
  }
  //! True when the value is not null and its payload holds a number or
  //! Boolean of the code, read as it stands.
  bool HoldsPlain(XiTypeCode code) const {
    return isNull_ == 0 && payloadCode_ == code && type_->GetTypeCode() == code;
  }
  //! Replaces the type alone, leaving the payload as it is (script layer).
  //! The payload keeps being read as what it was made for when the new type's
  //! payload differs; a Double payload reads as a Numeric under a Numeric type.
  void SetTypeHandle(const XiValueType& type);
  //! Makes every later change of this value's type record or object note a
  //! shape change: a cached member access rests on them.
  void WatchShape() { shapeWatched_ = 1; }

  //! Element `index`, or an empty handle outside 0 to count - 1.
  XiValue GetArrayElement(int32_t index) const;
  //! Element `index` read in place (no handle taken), or null outside 0 to
  //! count - 1. Valid while the array keeps it.
  const XiValueImp* ArrayElementInPlace(int32_t index) const;
  //! Changes an Array value's element count; new elements copy the shape of
  //! element 0. With the flag, new Array or Object elements start unset.
  void ResizeArray(int32_t newCount, bool flag);

  //! The object an Object value holds (shared), or an empty handle.
  XiValueObject GetObjectValue() const;
  //! The object an Object value holds read in place (no handle taken), or
  //! null. Valid while the value keeps it.
  XiValueObjectImp* ObjectInPlace() const;
  //! isSet = an object is given, isNull = the opposite. Ignored for other codes.
  void SetObjectValue(const XiValueObject& object);
  //! The blob a Binary value holds (shared, not copied), or an empty handle.
  XiBlob GetBlob() const;
  //! Shares the blob (an empty handle counts as a new empty blob); the value's
  //! size becomes the blob's, and it is null when that size is 0.
  void SetBlob(const XiBlob& blob);

protected:
  friend class XiValue;
  friend bool ConvertValue(const XiValueImp& source, XiValueImp& target);

  XiValueImp() = default;

  //! The constructors: each is called once, on a value fresh from XiValueImp().
  void InitOfType(const XiValueType& type);
  void InitNullOfType(const XiValueType& type, bool flag);
  void InitCopy(const XiValueImp& other);
  void InitFromText(const char* text, int32_t length);
  void InitFromLong(int32_t number);
  void InitFromShort(int16_t number);
  void InitFromBool(uint8_t flag);
  void InitFromDouble(double number);
  void InitFromDateTime(const XiDateTime& dateTime);

private:
  union Payload {
    char* text;
    int16_t shortNumber;
    int32_t longNumber;
    float floatNumber;
    double doubleNumber;
    uint8_t boolean;
    XiDateTime* dateTime;
    XiValue* elements;
    XiValueObject* object;
    XiBlob* blob;
  };
  static_assert(sizeof(Payload) == 8, "a value's payload is 8 bytes");

  //! The code the payload is read as: the type's code, unless the type was
  //! changed to one whose payload is laid out differently.
  XiTypeCode PayloadCode() const {
    const XiTypeCode code = type_->GetTypeCode();
    return code == payloadCode_ ? code : ChangedPayloadCode(code);
  }
  //! PayloadCode for a type whose code is not the one the payload was made for.
  XiTypeCode ChangedPayloadCode(XiTypeCode code) const;
  //! Compare by the null mode and the compare table, for every pair.
  int32_t CompareGeneral(const XiValueImp& other, int32_t nullMode) const;
  //! -1, 0 or 1 as left is below, equal to or above right (0 when unordered).
  template <class Number>
  static int32_t SignOf(Number left, Number right) {
    return left < right ? -1 : (right < left ? 1 : 0);
  }
  void* MutablePayloadAddress() { return const_cast<void*>(PayloadAddress()); }
  //! A fresh payload for the type; the old payload must be freed or empty.
  void SetType(const XiValueType& type);
  void MakeElements(const XiValueType& elementType, int32_t count, bool nullOfType, bool flag);
  void FreePayload();
  //! A new text buffer of `size` (at least 1) bytes holding the empty text.
  void ReplaceTextBuffer(int32_t size);
  void CopyArrayFrom(const XiValueImp& other);
  void CopyObjectFrom(const XiValueImp& other);
  bool HoldsObject() const;

  // Comparison (XiValueCompare.cpp).
  int32_t CompareWith(XiTypeCode otherCode, int32_t otherScale, const void* otherPayload) const;
  //! True when a null on either side decided the result.
  bool CompareNulls(const XiValueImp& other, int32_t nullMode, int32_t& result) const;

  // Conversion (XiValueText.cpp).
  bool ConvertInto(XiValueImp& target) const;
  bool ConvertIntoText(XiValueImp& target) const;
  bool ConvertNumericInto(XiValueImp& target) const;
  //! True when the text had a radix prefix to read (converted tells the result).
  bool ConvertRadixTextInto(XiValueImp& target, bool& converted) const;
  bool ConvertByTableInto(XiValueImp& target) const;
  //! Appends this value's text form; false for Array, Object and Binary.
  bool AppendTextForm(std::string& text) const;
  double StoredNumber() const { return payload_.doubleNumber; }
  void StoreNumber(double number) { payload_.doubleNumber = number; }

  // The flags come first, where they fill the space the base leaves: a value
  // takes 48 bytes.
  uint8_t isNull_ = 1;       //!< the value is null
  uint8_t isSet_ = 0;        //!< assigned (Object: an object is held)
  uint8_t shapeWatched_ = 0; //!< another type record or object is a shape change (WatchShape)
  XiValueType type_;         //!< shared type; the value's kind is its code
  XiTypeCode payloadCode_ = XiTypeCode::Open; //!< the code the payload was made for
  int32_t textLength_ = -1;  //!< the text's length as AppendText left it; -1 when not known
  int32_t size_ = 0;         //!< storage size in bytes; text: the buffer's room (a kept buffer may be larger)
  int32_t count_ = 0;        //!< Array elements, 0 otherwise
  Payload payload_{};        //!< 8 bytes, by payloadCode_
};

//! The counted handle of a value, with its making functions and typed getters.
class XiValue : public XiHandle<XiValueImp> {
public:
  using XiHandle<XiValueImp>::XiHandle;
  XiValue(const XiHandle<XiValueImp>& handle) noexcept : XiHandle<XiValueImp>(handle) {}

  //! Each allocates a value from the pool and takes the first reference. The
  //! type makers give an empty handle for an empty type.
  static XiValue InitOfType(const XiValueType& type);
  static XiValue InitNullOfType(const XiValueType& type, bool flag);
  static XiValue InitCopy(const XiValueImp& other);
  static XiValue InitFromString(const XiString& text);
  static XiValue InitFromText(const char* text);
  static XiValue InitFromQString(const QString& text);
  static XiValue InitFromShort(int16_t number);
  static XiValue InitFromUShort(uint16_t number);
  static XiValue InitFromLong(int32_t number);
  static XiValue InitFromInt(int32_t number);
  static XiValue InitFromULong(uint32_t number);
  static XiValue InitFromUInt(uint32_t number);
  static XiValue InitFromBool(uint8_t flag);
  static XiValue InitFromDouble(double number);
  static XiValue InitFromDateTime(const XiDateTime& dateTime);
  //! A value of the String or VarString type holding the text (length
  //! characters, no zero byte among them) in one buffer: what InitOfType(type)
  //! given the text by ConvertValue holds. A VarString's buffer is the text's
  //! size; a String keeps its type's size and holds as much of the text as
  //! fits in it. An empty handle for a type of another code.
  static XiValue InitTextOfType(const XiValueType& type, const char* text, size_t length);

  //! Typed reads through ReadAs: a null value, an empty handle or an impossible
  //! conversion gives 0, false, the empty text or 1900-01-01 00:00:00.000.
  //! AsShort and AsLong return a Numeric's stored (scaled) number truncated;
  //! AsFloat and AsDouble divide it by 10^scale; a Numeric reads as false.
  int16_t AsShort() const;
  //! The common cases (a number or Boolean of the asked code) read inline.
  int32_t AsLong() const {
    const XiValueImp* value = Get();
    if (value && value->HoldsPlain(XiTypeCode::LongInt))
      return value->payload_.longNumber;
    return AsLongConverted();
  }
  int32_t AsInt() const { return AsLong(); }
  int32_t AsInteger() const { return AsLong(); }
  float AsFloat() const;
  double AsDouble() const {
    const XiValueImp* value = Get();
    if (value && value->HoldsPlain(XiTypeCode::Double))
      return value->payload_.doubleNumber;
    return AsDoubleConverted();
  }
  bool AsBool() const {
    const XiValueImp* value = Get();
    if (value && value->HoldsPlain(XiTypeCode::Boolean))
      return value->payload_.boolean != 0;
    return AsBoolConverted();
  }
  XiString AsString() const;
  XiDateTime AsDateTime() const;

  //! The value's CopyFrom; returns this handle.
  XiValue& CopyFrom(const XiValue& other);

  //! What InitOfType(XiValueTypeImp::InitOfCode(code)) makes, kept in the slot
  //! for the next request: when nothing but the slot holds the slot's value
  //! and its type, and both are as that call made them, the value is reset to
  //! that state instead of making a new one. Only for ShortInt, LongInt,
  //! Float, Double and Boolean; other codes always make a new value.
  static XiValue FreshOfCode(XiValue& slot, XiTypeCode code);
  //! As FreshOfCode for InitOfType(type) of a shared type: the slot's value is
  //! reset when nothing else holds it and it still has that very type record.
  static XiValue FreshOfType(XiValue& slot, const XiValueType& type);

private:
  int32_t AsLongConverted() const;
  double AsDoubleConverted() const;
  bool AsBoolConverted() const;
};

//! The object an Object value holds; empty for an empty handle or a value
//! of any other type.
XiValueObject HeldObject(const XiValue& value);

//! Assigns the source's value to the target, converting to the target's type
//! (which never changes). False when the conversion failed; the target is then
//! null. A null source makes the target null and succeeds.
bool ConvertValue(const XiValueImp& source, XiValueImp& target);
bool ConvertValue(const XiValue& source, const XiValue& target);

//! The longest text a value holds: what its 32-bit size, which counts the
//! terminator too, allows (2,147,483,646 characters). Joining texts past it is
//! refused as an error instead of a failed allocation. Tests may lower it.
int32_t GetTextLengthLimit();
void SetTextLengthLimit(int32_t limit);

//! While set (the default), texts assigned to ShortInt and LongInt values read
//! "0x..." as hexadecimal and "0..." as octal.
void SetReadRadixPrefixes(bool flag);
bool GetReadRadixPrefixes();
