/*
 * Builds and edits the record that describes a value's type, and derives display widths, storage
 * sizes and type names from it. Constructors and field setters end by refreshing the flag behind
 * IsPlainOfCode; SetElementType does not, since that test reads the element handle itself.
 * Changing the code or the scale can also move the length, so the order of setter calls matters:
 * on a Numeric, SetLength(8) then SetScale(2) leaves length 11, the reverse order leaves 8.
 */
#include "core/XiValueType.h"

#include "core/XiDateTime.h"
#include "core/XiResScopeChanges.h"
#include "core/XiValueObject.h"

#include <algorithm>
#include <limits>

XI_DEFINE_IDENTITY(XiValueTypeImp)

namespace {

constexpr int32_t kBinaryDisplayWidth = 1024;
constexpr int32_t kVarStringDefaultWidth = 80;

// Callers add or multiply in 64 bits first, so a result past the 32-bit range stops at its limit
// instead of wrapping.
int32_t Saturate(int64_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// NoteFieldsChanged compares against this too. SetTypeCode leaves the scale alone, so a String
// record turned into a Double keeps scale 0, not 6, and does not count as plain.
int32_t DefaultScale(XiTypeCode code) {
  return (code == XiTypeCode::Float || code == XiTypeCode::Double) ? 6 : 0;
}

} // namespace

XiValueTypeImp::XiValueTypeImp(XiTypeCode code) : scale_(DefaultScale(code)) { SetTypeCode(code); }

XiValueTypeImp::XiValueTypeImp(const XiString& name, XiTypeCode code, int32_t scale)
    : name_(name), scale_(scale) {
  // scale_ must be set by now, as a Numeric takes its default length from it: scale 2 gives 13.
  SetTypeCode(code); // which notes the fields
}

XiValueTypeImp::XiValueTypeImp(const XiString& name, int32_t length)
    : name_(name), typeCode_(XiTypeCode::String), length_(length) {
  NoteFieldsChanged();
}

XiValueType XiValueTypeImp::InitOfCode(XiTypeCode code) { return XiValueType(new XiValueTypeImp(code)); }

XiValueType XiValueTypeImp::InitNamed(const XiString& name, XiTypeCode code, int32_t scale) {
  return XiValueType(new XiValueTypeImp(name, code, scale));
}

XiValueType XiValueTypeImp::InitNamedString(const XiString& name, int32_t length) {
  return XiValueType(new XiValueTypeImp(name, length));
}

bool XiValueTypeImp::LearnOwnClassId() const {
  // Asked of a finished object only: within a base's constructor a derived
  // object would still answer the base's id.
  const bool own = ClassId() == StaticClassId();
  ownClassId_.known.store(own ? OwnClassId::kOwn : OwnClassId::kOther, std::memory_order_relaxed);
  return own;
}

void XiValueTypeImp::NoteFieldsChanged() {
  // What InitOfCode(typeCode_) leaves, but for the element type, which may be
  // set through its address, and the class id: IsPlainOfCode reads both itself.
  plainFields_ = length_ == 0 && scale_ == DefaultScale(typeCode_) && displayWidth_ == kWidthByType &&
                 generalFormat_ == 0 && startsNull_ == 1 && !classDef_ && name_.IsEmpty();
}

bool XiValueTypeImp::GetFormatText(XiString&) const { return false; }

bool XiValueTypeImp::GetNumberPadding(XiString&) const { return false; }

void XiValueTypeImp::SetName(const XiString& name) {
  name_ = name;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetTypeCode(XiTypeCode code) {
  if (code != typeCode_)
    NoteShapeChange(); // a member access rests on the codes of the records it read
  typeCode_ = code;
  if (code == XiTypeCode::Numeric && heldDoublePayload_)
    NoteDoublesMayReadAsNumeric(); // values holding the record read their Double payloads as Numerics
  // Length 0 counts as not given; a length set earlier is kept. The default stays behind if the
  // code later moves away from Numeric.
  if (code == XiTypeCode::Numeric && length_ == 0)
    length_ = scale_ != 0 ? scale_ + 11 : 10; // ten integer digits, the point, the decimals
  // Moving to another code later does not set this back.
  if (code == XiTypeCode::Array)
    startsNull_ = 0;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetLength(int32_t length) {
  length_ = length;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetScale(int32_t scale) {
  if (typeCode_ == XiTypeCode::Numeric && scale != scale_) {
    int64_t length = length_;
    // Takes off the old decimals and their point before adding the new ones: length 13 at scale 2
    // becomes 15 at scale 4, or 10 at scale 0, which has no point.
    if (scale_ != 0)
      length -= static_cast<int64_t>(scale_) + 1;
    if (scale != 0)
      length += static_cast<int64_t>(scale) + 1;
    length_ = Saturate(length);
  }
  // Stored only now, because the length step above still needs the old scale.
  scale_ = scale;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetDisplayWidth(int32_t width) {
  displayWidth_ = width;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetGeneralFormat(bool flag) {
  generalFormat_ = flag ? 1 : 0;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetStartsNull(bool flag) {
  startsNull_ = flag ? 1 : 0;
  NoteFieldsChanged();
}

void XiValueTypeImp::SetElementType(const XiValueType& elementType) { elementType_ = elementType; }

void XiValueTypeImp::SetClass(const XiValueObjectDef& classDef) {
  classDef_ = classDef.Get();
  NoteFieldsChanged();
}

XiString& XiValueTypeImp::FormatValue(XiString& text, const XiValueImp&) const {
  // The empty text is a signal: AppendTextForm then writes a date-time value through
  // DateTimeCellText.
  text = XiString();
  return text;
}

int32_t XiValueTypeImp::GetDisplayWidth() const {
  return displayWidth_ != kWidthByType ? displayWidth_ : DisplayWidthByType();
}

int32_t XiValueTypeImp::DisplayWidthByType() const {
  switch (typeCode_) {
  case XiTypeCode::String: return length_;
  // Here the length is only a hint: 2 to 250 is used as it stands, while 0, 1 or 251 gives 80.
  case XiTypeCode::VarString: return (length_ >= 2 && length_ <= 250) ? length_ : kVarStringDefaultWidth;
  case XiTypeCode::ShortInt: return 6;
  case XiTypeCode::LongInt: return 11;
  case XiTypeCode::Float: return 10;
  case XiTypeCode::Double: return 18;
  case XiTypeCode::Boolean: return 5;
  case XiTypeCode::DateTime: return 23;
  case XiTypeCode::Date: return 10;
  case XiTypeCode::Time: return 12;
  case XiTypeCode::Numeric: return length_;
  case XiTypeCode::Binary: return kBinaryDisplayWidth;
  default: return 0;
  }
}

int32_t XiValueTypeImp::GetStorageSize() const {
  switch (typeCode_) {
  // One byte more for the terminator, added in 64 bits so that the largest length cannot overflow.
  case XiTypeCode::String: return Saturate(static_cast<int64_t>(length_) + 1);
  case XiTypeCode::ShortInt: return 2;
  case XiTypeCode::LongInt: return 4;
  case XiTypeCode::Float: return 4;
  case XiTypeCode::Double: return 8;
  case XiTypeCode::Boolean: return 1;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return XiDateTimeImp::kStorageSize; // the stored record's size, not sizeof
  case XiTypeCode::Numeric: return 8;
  case XiTypeCode::Array:
    if (!elementType_)
      return 0;
    // Nested arrays recurse: 5 elements that are each an array of 10 LongInts take 5 * 40 = 200
    // bytes.
    return Saturate(static_cast<int64_t>(elementType_->GetStorageSize()) * length_);
  case XiTypeCode::Object: return classDef_ ? classDef_->GetInstanceSize() : 0;
  default: return 0; // VarString and Binary size themselves
  }
}

XiValueObjectDef XiValueTypeImp::GetClassDef() const { return XiValueObjectDef(classDef_); }

// The code alone picks the name; type is read only for Object, and may be an empty handle even
// then.
XiString GetValueTypeName(XiTypeCode code, const XiValueType& type) {
  switch (code) {
  case XiTypeCode::String: return "String";
  case XiTypeCode::VarString: return "VarString";
  case XiTypeCode::ShortInt: return "ShortInt";
  case XiTypeCode::LongInt: return "LongInt";
  case XiTypeCode::Float: return "Float";
  case XiTypeCode::Double: return "Double";
  case XiTypeCode::Boolean: return "Boolean";
  case XiTypeCode::DateTime: return "DateTime";
  case XiTypeCode::Date: return "Date";
  case XiTypeCode::Time: return "Time";
  case XiTypeCode::Numeric: return "Numeric";
  case XiTypeCode::Array: return "Array";
  case XiTypeCode::Object: {
    if (!type || !type->GetClassDefPointer())
      return "Object";
    XiString className;
    type->GetClassDefPointer()->GetName(className);
    return XiString("Class: ") + className;
  }
  case XiTypeCode::Binary: return "Binary";
  default: return "Unknown";
  }
}

XiTypeCode GetBinaryResultType(XiTypeCode left, XiTypeCode right) {
  // Tested first, or LongInt with Open would pass as a known LongInt.
  if (left == XiTypeCode::Open || right == XiTypeCode::Open)
    return XiTypeCode::Open;
  const bool longAndDouble = (left == XiTypeCode::LongInt && right == XiTypeCode::Double) ||
                             (left == XiTypeCode::Double && right == XiTypeCode::LongInt);
  // Only the LongInt and Double pair widens, so operand order matters elsewhere: ShortInt with
  // Double gives ShortInt, Double with ShortInt gives Double.
  return longAndDouble ? XiTypeCode::Double : left;
}
