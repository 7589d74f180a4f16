// Typed values: construction, copying, payload access and the typed getters.
#include "core/XiValue.h"

#include "core/XiResScopeChanges.h"
#include "core/XiValueTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

// Makes, copies, changes and frees the payload of typed values. The static makers on the handle
// allocate a blank value and run one Init function or fill its fields directly; from then on the
// value is changed in place until the destructor frees the payload. The type's code picks the
// payload code, and the payload code picks the layout by which memory is made, copied and freed.
// Type and payload code may drift apart when the type alone is replaced, so reads go through
// PayloadCode while freeing goes by payloadCode_. Held objects are let go through a list kept per
// thread, which turns nested frees into a loop.
XI_DEFINE_IDENTITY(XiValueImp)

namespace {

// How a payload is laid out; codes of one layout can stand in for each other.
enum class Layout { None, Text, Short, Long, Float, Double, Byte, DateTime, Array, Object, Blob };

// Double and Numeric share a layout, as do the three date-time codes and the two text codes, so
// swapping types within such a group keeps the payload readable. A code not listed gives None, for
// which nothing is allocated or freed.
Layout LayoutOf(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return Layout::Text;
  case XiTypeCode::ShortInt: return Layout::Short;
  case XiTypeCode::LongInt: return Layout::Long;
  case XiTypeCode::Float: return Layout::Float;
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return Layout::Double;
  case XiTypeCode::Boolean: return Layout::Byte;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return Layout::DateTime;
  case XiTypeCode::Array: return Layout::Array;
  case XiTypeCode::Object: return Layout::Object;
  case XiTypeCode::Binary: return Layout::Blob;
  default: return Layout::None;
  }
}

} // namespace

// Counts the terminator and stops at the largest int32_t: a length of 5 gives 6, while a length of
// 2147483647 gives 2147483647 and not 2147483648. Callers therefore copy at most the returned size
// minus 1 characters.
int32_t TextBufferSize(size_t length) {
  return static_cast<int32_t>(std::min<size_t>(length + 1, std::numeric_limits<int32_t>::max()));
}

XiValueImp::~XiValueImp() { FreePayload(); }

// Keeps a pointer from being read out of a number and the reverse. A payload made for Double under
// a Numeric type is read as Numeric; one made for LongInt under a VarString type goes on being
// read as LongInt.
XiTypeCode XiValueImp::ChangedPayloadCode(XiTypeCode code) const {
  return LayoutOf(code) == LayoutOf(payloadCode_) ? code : payloadCode_;
}

const void* XiValueImp::PayloadAddress() const {
  switch (LayoutOf(PayloadCode())) {
  case Layout::Text: return payload_.text;
  case Layout::DateTime: return payload_.dateTime;
  case Layout::Array: return payload_.elements;
  case Layout::Blob: return payload_.blob;
  case Layout::Object: return nullptr;
  default: return &payload_;
  }
}

// The pointer leads into the value's own buffer, so it dies when a longer text replaces that
// buffer or the payload is freed.
const char* XiValueImp::GetText() const {
  return LayoutOf(PayloadCode()) == Layout::Text ? payload_.text : nullptr;
}

// Leaves isNull_ and isSet_ alone, so the caller sets them afterwards. It does not free an old
// payload either: on a value in use, FreePayload has to run first or the memory leaks.
void XiValueImp::SetType(const XiValueType& type) {
  type_ = type;
  textLength_ = -1;
  const XiTypeCode code = type->GetTypeCode();
  payloadCode_ = code;
  if (code == XiTypeCode::Double)
    type->NoteDoublePayload();
  // Object and Array keep whatever size_ was there, since their storage is counted by a cell or by
  // elements.
  if (code != XiTypeCode::Object && code != XiTypeCode::Array)
    size_ = type->GetStorageSize();
  count_ = 0;
  // Must come before the switch: ReplaceTextBuffer deletes payload_.text, which has to be null
  // here and not leftover bits of another payload.
  payload_ = Payload{};
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: ReplaceTextBuffer(size_); break;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time:
    payload_.dateTime = new XiDateTime(XiDateTime::InitNowOrZero(0));
    if (code == XiTypeCode::Date)
      (*payload_.dateTime)->SetTimeless(true);
    if (code == XiTypeCode::Time)
      (*payload_.dateTime)->SetDateless(true);
    break;
  case XiTypeCode::Array: MakeElements(type->GetElementType(), type->GetLength(), false, false); break;
  case XiTypeCode::Object: {
    // An Object type without a class has nothing to make: the value holds no object.
    XiValueObjectDef classDef = type->GetClassDef();
    // The cell is made even when it holds an empty handle, because SetObjectValue and FreePayload
    // dereference it without a test.
    payload_.object = new XiValueObject(classDef ? classDef->CreateInstance() : XiValueObject());
    break;
  }
  case XiTypeCode::Binary: payload_.blob = new XiBlob(new XiBlobImp); break;
  default: break; // numbers and Boolean start at 0
  }
}

// Overwrites payload_.elements without freeing it, so the old array must be gone already. Each
// element is a value of its own, and an Array element type recurses: length 2 over an element type
// of length 3 makes 2 arrays and 6 inner values. A count of 0 or less leaves a null pointer, which
// delete[] accepts.
void XiValueImp::MakeElements(const XiValueType& elementType, int32_t count, bool nullOfType, bool flag) {
  // Without an element type there is nothing to make the elements from.
  count_ = elementType ? std::max(count, 0) : 0;
  payload_.elements = count_ > 0 ? new XiValue[static_cast<size_t>(count_)] : nullptr;
  for (int32_t index = 0; index < count_; ++index)
    payload_.elements[index] =
        nullOfType ? XiValue::InitNullOfType(elementType, flag) : XiValue::InitOfType(elementType);
}

namespace {

//! The objects put aside while a release runs on this thread, each with the
//! reference it had: the first few in place, more on the heap until the
//! release ends. Plain data, so there is nothing to destroy at the thread's end.
struct ObjectReleases {
  static constexpr uint32_t kInPlace = 16;
  XiImp* inPlace[kInPlace];
  XiImp** more;  //!< room beyond the first few, or null
  uint32_t count;
  uint32_t room; //!< places of `more`
  bool running;
};

// One list per thread means no lock is needed. Constant initialisation lets the first release use
// it without any set-up.
constinit thread_local ObjectReleases releases{};

// Takes over one reference from the caller. With 16 objects in place, the 17th goes to more[0].
void PutAside(XiImp* object) {
  if (releases.count < ObjectReleases::kInPlace) {
    releases.inPlace[releases.count++] = object;
    return;
  }
  const uint32_t beyond = releases.count - ObjectReleases::kInPlace;
  if (beyond == releases.room) {
    // Room goes 0, 64, 128 and so on. The first realloc gets a null pointer and so acts as malloc;
    // later ones carry the earlier entries over.
    releases.room = std::max<uint32_t>(64, releases.room * 2);
    void* grown = std::realloc(releases.more, releases.room * sizeof(XiImp*));
    if (!grown)
      std::abort(); // out of memory while freeing
    releases.more = static_cast<XiImp**>(grown);
  }
  releases.more[beyond] = object;
  ++releases.count;
}

// Needs a count above 0. The count drops before the slot is read: from 17 it becomes 16 and
// more[0] is taken, from 16 it becomes 15 and inPlace[15] is taken. The slot is then free for
// reuse by objects put aside while the taken one is being released.
XiImp* TakeLast() {
  --releases.count;
  return releases.count < ObjectReleases::kInPlace ? releases.inPlace[releases.count]
                                                    : releases.more[releases.count - ObjectReleases::kInPlace];
}

//! Lets go of an Object value's object. An object let go while another one
//! is being freed (a member's object, an array element's) is only put aside,
//! and the outermost release lets go of those one after another: a chain of
//! objects each holding the next is freed in a loop, not as deep in the
//! stack as it is long.
void ReleaseObject(XiValueObject object) {
  if (!object)
    return;
  if (releases.running) {
    // The parameter drops its reference on return. Without the extra one taken here, that could
    // free the object right now, nested inside the release already running.
    XiImp* kept = object.GetImp();
    XiImp::AddRef(kept); // the handle's own reference goes with it
    PutAside(kept);
    return;
  }
  // Has to be set before Clear, since freeing the object can destroy values whose payloads come
  // back into this function.
  releases.running = true;
  object.Clear();
  // With A holding B and B holding C, clearing A puts B aside, releasing B puts C aside, and the
  // loop ends after C. The depth of the stack stays the same however long the chain is.
  while (releases.count > 0)
    XiImp::Release(TakeLast()); // may put aside the objects its members held
  // The heap room goes back only once the list is empty. Pointer and room are reset together so
  // that the next growth starts from a null pointer again.
  std::free(releases.more);
  releases.more = nullptr;
  releases.room = 0;
  releases.running = false;
}

} // namespace

// Uses payloadCode_ alone and never reads type_, so it also works on a value that was never given
// a type. The code is left as it was while the payload becomes zero, so SetType has to follow
// unless the value is being destroyed.
void XiValueImp::FreePayload() {
  switch (LayoutOf(payloadCode_)) {
  case Layout::Text: delete[] payload_.text; break;
  case Layout::DateTime: delete payload_.dateTime; break;
  case Layout::Array: delete[] payload_.elements; break;
  case Layout::Object:
    // The object goes through ReleaseObject instead of dying with its cell, so that a long chain
    // is not freed recursively.
    ReleaseObject(std::move(*payload_.object));
    delete payload_.object;
    break;
  case Layout::Blob: delete payload_.blob; break;
  default: break;
  }
  payload_ = Payload{};
  count_ = 0;
  textLength_ = -1;
}

// Drops the old text instead of carrying it over, so a caller must not pass on text lying in the
// old buffer. A size of 0 or less becomes 1, which leaves room for the terminator.
void XiValueImp::ReplaceTextBuffer(int32_t size) {
  size = std::max(size, 1);
  textLength_ = -1;
  delete[] payload_.text;
  payload_.text = new char[static_cast<size_t>(size)];
  payload_.text[0] = '\0';
  size_ = size;
}

// An Object starts as not null even when its type has no class and the cell is empty; HoldsObject
// tells whether there really is an object.
void XiValueImp::InitOfType(const XiValueType& type) {
  SetType(type);
  isNull_ = type->GetTypeCode() == XiTypeCode::Object ? 0 : type->GetStartsNull();
  isSet_ = 1;
}

// Unlike InitOfType, this leaves the value unset and makes no class instance. Arrays still get all
// their elements, each made null in the same way, and the remaining codes get their full payload,
// so a later store finds its storage ready.
void XiValueImp::InitNullOfType(const XiValueType& type, bool flag) {
  const XiTypeCode code = type->GetTypeCode();
  if (code == XiTypeCode::Array) {
    type_ = type;
    payloadCode_ = code;
    size_ = 0;
    MakeElements(type->GetElementType(), type->GetLength(), true, flag);
  } else if (code == XiTypeCode::Object) {
    type_ = type;
    payloadCode_ = code;
    count_ = 0;
    // CreateInstance is not called; CopyObjectFrom makes the instance later, when there is
    // something to copy into it.
    payload_.object = new XiValueObject();
  } else {
    SetType(type);
  }
  isNull_ = 1;
  isSet_ = 0;
}

// The type record is shared while text, date-time, elements and object are duplicated. The payload
// code is copied rather than derived from the type, so a value whose type was replaced is still
// copied by its real layout. The copy counts as assigned even if the other value does not, and
// textLength_ stays unknown.
void XiValueImp::InitCopy(const XiValueImp& other) {
  type_ = other.type_;
  payloadCode_ = other.payloadCode_;
  isNull_ = other.isNull_;
  isSet_ = 1;
  size_ = other.size_;
  count_ = other.count_;
  switch (LayoutOf(payloadCode_)) {
  case Layout::Text:
    payload_.text = new char[static_cast<size_t>(size_)];
    std::memcpy(payload_.text, other.payload_.text, static_cast<size_t>(size_));
    break;
  case Layout::DateTime: payload_.dateTime = new XiDateTime(XiDateTime::InitCopyOf(**other.payload_.dateTime)); break;
  case Layout::Array:
    payload_.elements = count_ > 0 ? new XiValue[static_cast<size_t>(count_)] : nullptr;
    for (int32_t index = 0; index < count_; ++index)
      payload_.elements[index] = XiValue::InitCopy(*other.payload_.elements[index]);
    break;
  case Layout::Object:
    payload_.object =
        new XiValueObject(other.HoldsObject() ? (*other.payload_.object)->CloneObject() : XiValueObject());
    break;
  case Layout::Blob: payload_.blob = new XiBlob(*other.payload_.blob); break;
  default: payload_ = other.payload_; break;
  }
}

// The length leaves out the terminator, and the text need not have one. It must be below the
// largest int32_t so that length + 1 does not overflow; the callers ensure this by passing
// TextBufferSize minus 1. "ABC" comes with 3 and gives a size_ of 4.
void XiValueImp::InitFromText(const char* text, int32_t length) {
  // SetType's empty text would only be replaced: the text gets the one buffer.
  type_ = XiValueTypeImp::InitOfCode(XiTypeCode::VarString);
  payloadCode_ = XiTypeCode::VarString;
  ReplaceTextBuffer(length + 1);
  std::memcpy(payload_.text, text, static_cast<size_t>(length));
  payload_.text[length] = '\0';
  isNull_ = 0;
  isSet_ = 1;
}

// The number is written after SetType, which zeroes the payload. The makers for the other numbers
// keep the same order.
void XiValueImp::InitFromLong(int32_t number) {
  SetType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  payload_.longNumber = number;
  isNull_ = 0;
  isSet_ = 1;
}

void XiValueImp::InitFromShort(int16_t number) {
  SetType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  payload_.shortNumber = number;
  isNull_ = 0;
  isSet_ = 1;
}

// Any non-zero flag is stored as 1, so that two true values compare equal: the comparison looks at
// the bytes, and 5 against 1 would differ.
void XiValueImp::InitFromBool(uint8_t flag) {
  SetType(XiValueTypeImp::InitOfCode(XiTypeCode::Boolean));
  payload_.boolean = flag ? 1 : 0;
  isNull_ = 0;
  isSet_ = 1;
}

void XiValueImp::InitFromDouble(double number) {
  SetType(XiValueTypeImp::InitOfCode(XiTypeCode::Double));
  payload_.doubleNumber = number;
  isNull_ = 0;
  isSet_ = 1;
}

// The missing date is tested first, so a date-time with neither part becomes a Time. An empty
// handle gives a DateTime value that is not null and holds the default SetType made.
void XiValueImp::InitFromDateTime(const XiDateTime& dateTime) {
  XiTypeCode code = XiTypeCode::DateTime;
  if (dateTime && !dateTime->HasDate())
    code = XiTypeCode::Time;
  else if (dateTime && !dateTime->HasTime())
    code = XiTypeCode::Date;
  SetType(XiValueTypeImp::InitOfCode(code));
  if (dateTime)
    *payload_.dateTime = XiDateTime::InitCopyOf(*dateTime);
  isNull_ = 0;
  isSet_ = 1;
}

// The payload is not touched: a value set to null still holds its old text or number, which code
// reading the payload directly has to reckon with.
void XiValueImp::SetNull(bool flag) {
  isNull_ = flag ? 1 : 0;
  isSet_ = 1;
}

namespace {

// One below the largest int32_t, so that size_ can count the terminator as well. The limit is
// shared by the whole process.
int32_t textLengthLimit = std::numeric_limits<int32_t>::max() - 1;

} // namespace

int32_t GetTextLengthLimit() { return textLengthLimit; }

// Limits outside the range are pulled into it: -5 becomes 0, after which only empty appends get
// through.
void SetTextLengthLimit(int32_t limit) {
  textLengthLimit = std::clamp(limit, 0, std::numeric_limits<int32_t>::max() - 1);
}

// Both codes are checked because the type can be replaced while the payload stays. The text is
// taken by its length and needs no terminator.
bool XiValueImp::AppendText(const char* text, size_t length) {
  if (payloadCode_ != XiTypeCode::VarString || type_->GetTypeCode() != XiTypeCode::VarString)
    return false;
  if (isNull_)
    payload_.text[0] = '\0';
  // The remembered length spares a strlen on each append, which would make many small appends
  // quadratic. It is ignored for a null value, where it describes the old text cut off just above.
  const size_t current = textLength_ >= 0 && !isNull_ ? static_cast<size_t>(textLength_) : std::strlen(payload_.text);
  // Subtracting from the limit avoids an overflow of current + length, and the min avoids going
  // below zero when the limit was lowered beneath the present text. With a limit of 10 and 8
  // characters held, 2 more fit and 3 are refused.
  if (length > static_cast<size_t>(textLengthLimit) - std::min(current, static_cast<size_t>(textLengthLimit)))
    return false;
  const size_t needed = current + length + 1;
  if (needed > static_cast<size_t>(size_)) {
    // The text may lie in this value's own buffer, which growing replaces.
    const auto own = reinterpret_cast<uintptr_t>(payload_.text);
    // The addresses are compared as integers, because ordering pointers into unrelated buffers has
    // no specified result.
    const auto address = reinterpret_cast<uintptr_t>(text);
    const bool inside = address >= own && address < own + static_cast<uintptr_t>(size_);
    // A size_ of 100 with 101 bytes needed grows to 150. The cap below cannot cut under the need,
    // since the limit test has already passed.
    const size_t grown = std::max(needed, static_cast<size_t>(size_) + static_cast<size_t>(size_) / 2);
    const size_t size = std::min(grown, static_cast<size_t>(textLengthLimit) + 1);
    char* buffer = new char[size];
    // Copies the terminator too. A text lying in the old buffer is then found at the same offset
    // in the new one, and the old buffer is deleted only after that.
    std::memcpy(buffer, payload_.text, current + 1);
    if (inside)
      text = buffer + (address - own);
    delete[] std::exchange(payload_.text, buffer);
    size_ = static_cast<int32_t>(size);
  }
  // The source may overlap the destination when it lies in this buffer, which memcpy does not
  // allow.
  std::memmove(payload_.text + current, text, length);
  payload_.text[current + length] = '\0';
  textLength_ = static_cast<int32_t>(current + length);
  SetNull(false);
  return true;
}

// The data is copied bytewise, so it needs no alignment, but it must hold a full number of the
// code. A Boolean byte is stored as given and should be 0 or 1. Numeric passes the first test yet
// ends in the default case and is refused.
bool XiValueImp::StorePlain(XiTypeCode code, const void* data) {
  if (payloadCode_ != code || type_->GetTypeCode() != code)
    return false;
  switch (code) {
  case XiTypeCode::ShortInt: std::memcpy(&payload_.shortNumber, data, sizeof payload_.shortNumber); break;
  case XiTypeCode::LongInt: std::memcpy(&payload_.longNumber, data, sizeof payload_.longNumber); break;
  case XiTypeCode::Float: std::memcpy(&payload_.floatNumber, data, sizeof payload_.floatNumber); break;
  case XiTypeCode::Double: std::memcpy(&payload_.doubleNumber, data, sizeof payload_.doubleNumber); break;
  case XiTypeCode::Boolean: std::memcpy(&payload_.boolean, data, sizeof payload_.boolean); break;
  default: return false;
  }
  SetNull(false);
  return true;
}

bool XiValueImp::StoreText(const char* text, size_t length) {
  if (payloadCode_ != XiTypeCode::VarString || type_->GetTypeCode() != XiTypeCode::VarString)
    return false;
  const int32_t size = TextBufferSize(length);
  // A terminated text inside this value's buffer takes at most size_ bytes, so it never reaches
  // the branch that deletes the buffer.
  if (size > size_) {
    ReplaceTextBuffer(size);
  } else {
    // The value's own buffer holds the text: no buffer is made or freed. The
    // size stays the text's, as a new buffer's would (stored records are as
    // long as it); the bytes past it are simply not used again. The text may
    // lie in this very buffer, hence the move.
    textLength_ = -1;
    // Room given up here is not remembered: after "abc" is stored in a 100-byte buffer size_ is 4,
    // and a text of 10 characters then gets a new buffer.
    size_ = size;
  }
  // Cuts the text only when TextBufferSize hit its upper bound; otherwise the whole length fits.
  const size_t copied = std::min(length, static_cast<size_t>(size_) - 1);
  std::memmove(payload_.text, text, copied);
  payload_.text[copied] = '\0';
  SetNull(false);
  return true;
}

// A false result means the general conversion has to be used. That includes a null source, the
// value itself, and Float and Numeric, which are not among the codes handled here.
bool XiValueImp::StoreSameCode(const XiValueImp& source) {
  const XiTypeCode code = payloadCode_;
  if (source.isNull_ != 0 || &source == this || source.payloadCode_ != code ||
      type_->GetTypeCode() != code || source.type_->GetTypeCode() != code)
    return false;
  if (code == XiTypeCode::VarString)
    return StoreText(source.payload_.text, std::strlen(source.payload_.text));
  if (code != XiTypeCode::ShortInt && code != XiTypeCode::LongInt && code != XiTypeCode::Double &&
      code != XiTypeCode::Boolean)
    return false;
  // Copying the whole union is right only because the codes left at this point hold no pointer;
  // for text it would make two values own one buffer.
  payload_ = source.payload_; // what the convert table's copy of one representation gives
  SetNull(false);
  return true;
}

// An empty handle is ignored, so type_ is never emptied here. The shape change is noted before the
// new record goes in, and only if it is a different record.
void XiValueImp::SetTypeHandle(const XiValueType& type) {
  if (!type)
    return;
  if (shapeWatched_ != 0 && type.Get() != type_.Get())
    NoteShapeChange();
  type_ = type;
  if (payloadCode_ == XiTypeCode::Double)
    type_->NoteDoublePayload();
}

// The handle returned shares the element with the array, so a change made through it shows in the
// array.
XiValue XiValueImp::GetArrayElement(int32_t index) const {
  if (PayloadCode() != XiTypeCode::Array || index < 0 || index >= count_)
    return XiValue();
  return payload_.elements[index];
}

const XiValueImp* XiValueImp::ArrayElementInPlace(int32_t index) const {
  if (PayloadCode() != XiTypeCode::Array || index < 0 || index >= count_)
    return nullptr;
  return payload_.elements[index].Get();
}

// Builds the new array beside the old one, moves the kept handles over and fills the rest, so
// handles to surviving elements stay valid. Shrinking lets go of the elements past the new count.
// Growing an empty array whose type has no element type does nothing.
void XiValueImp::ResizeArray(int32_t newCount, bool flag) {
  if (PayloadCode() != XiTypeCode::Array || newCount < 0 || newCount == count_)
    return;
  // New elements take the shape of element 0; an array without elements
  // falls back on its type's element type.
  XiValueType elementType = count_ > 0 ? payload_.elements[0]->type_ : type_->GetElementType();
  if (newCount > count_ && !elementType)
    return;
  const bool nested = count_ > 0 && elementType->GetTypeCode() == XiTypeCode::Array;
  // Read before the elements are moved out below. Element 0 may itself have been resized, so its
  // count can differ from its type's length: when it holds 5, a third element added to an array of
  // two also gets 5.
  const int32_t nestedCount = nested ? payload_.elements[0]->count_ : 0;
  const bool startsUnset = flag && (elementType && (elementType->GetTypeCode() == XiTypeCode::Array ||
                                                    elementType->GetTypeCode() == XiTypeCode::Object));

  XiValue* elements = newCount > 0 ? new XiValue[static_cast<size_t>(newCount)] : nullptr;
  const int32_t kept = std::min(count_, newCount);
  for (int32_t index = 0; index < kept; ++index)
    elements[index] = std::move(payload_.elements[index]);
  for (int32_t index = kept; index < newCount; ++index) {
    elements[index] = startsUnset ? XiValue::InitNullOfType(elementType, true) : XiValue::InitOfType(elementType);
    if (nested)
      elements[index]->ResizeArray(nestedCount, flag);
  }
  delete[] std::exchange(payload_.elements, elements);
  count_ = newCount;
}

bool XiValueImp::HoldsObject() const {
  return PayloadCode() == XiTypeCode::Object && payload_.object && payload_.object->IsSet();
}

// Looks at the type's code first, so an object payload under a type of another code is not handed
// out. HoldsObject covers the opposite case, an Object type over another payload.
XiValueObject HeldObject(const XiValue& value) {
  if (!value || value->GetTypeCode() != XiTypeCode::Object)
    return XiValueObject();
  return value->GetObjectValue();
}

XiValueObject XiValueImp::GetObjectValue() const {
  return HoldsObject() ? *payload_.object : XiValueObject();
}

XiValueObjectImp* XiValueImp::ObjectInPlace() const {
  return HoldsObject() ? payload_.object->Get() : nullptr;
}

// The flags are set and the new handle is in the cell before the old object is released, so code
// that runs while it is freed finds this value in its final state.
void XiValueImp::SetObjectValue(const XiValueObject& object) {
  if (PayloadCode() != XiTypeCode::Object)
    return;
  if (shapeWatched_ != 0 && object.Get() != payload_.object->Get())
    NoteShapeChange();
  isSet_ = object ? 1 : 0;
  isNull_ = object ? 0 : 1;
  ReleaseObject(std::exchange(*payload_.object, object));
}

XiBlob XiValueImp::GetBlob() const {
  return PayloadCode() == XiTypeCode::Binary ? *payload_.blob : XiBlob();
}

// The cell never gets an empty handle, because the size is read through it right away.
void XiValueImp::SetBlob(const XiBlob& blob) {
  if (PayloadCode() != XiTypeCode::Binary)
    return;
  *payload_.blob = blob ? blob : XiBlob(new XiBlobImp);
  size_ = (*payload_.blob)->GetSize();
  SetNull(size_ == 0);
}

// The source's payload code chooses the way, not this value's: an array source goes to
// CopyArrayFrom even if this value holds a number.
void XiValueImp::CopyFrom(const XiValueImp& other) {
  if (&other == this)
    return;
  switch (other.PayloadCode()) {
  case XiTypeCode::Array: CopyArrayFrom(other); return;
  case XiTypeCode::Object: CopyObjectFrom(other); return;
  default: (void)AssignFrom(other); return; // a failed conversion leaves this value null
  }
}

void XiValueImp::CopyArrayFrom(const XiValueImp& other) {
  if (count_ != other.count_) {
    // A non-empty array is resized and keeps its own element types, into which the elements are
    // converted. Otherwise the payload is made again from the other's type.
    if (PayloadCode() == XiTypeCode::Array && count_ > 0) {
      ResizeArray(other.count_, true);
    } else {
      if (shapeWatched_ != 0)
        NoteShapeChange();
      // Freed before SetType, which would overwrite the pointer and lose the memory.
      FreePayload();
      SetType(other.type_);
    }
  }
  if (PayloadCode() != XiTypeCode::Array)
    return;
  // A re-made array has its type's length, which may differ from the other's count.
  const int32_t shared = std::min(count_, other.count_);
  for (int32_t index = 0; index < shared; ++index)
    payload_.elements[index]->CopyFrom(*other.payload_.elements[index]);
}

void XiValueImp::CopyObjectFrom(const XiValueImp& other) {
  if (PayloadCode() != XiTypeCode::Object) {
    (void)AssignFrom(other); // an object converts to nothing: this value becomes null
    return;
  }
  // A source object whose busy marker is not 0 is treated like no object at all: this value ends
  // up null and unset.
  if (!other.IsSet() || !other.HoldsObject() || (*other.payload_.object)->GetBusyMarker() != 0) {
    SetObjectValue(XiValueObject());
    return;
  }
  // The instance comes from this value's own class, not from the source's. If the type has no
  // class there is nothing to copy into, and the value stays null.
  if (!IsSet() || !HoldsObject()) {
    XiValueObjectDef classDef = type_->GetClassDef();
    SetObjectValue(classDef ? classDef->CreateInstance() : XiValueObject());
    if (!HoldsObject())
      return;
  }
  (*payload_.object)->CopyFromValue(other);
}

XiValue XiValue::InitOfType(const XiValueType& type) {
  if (!type)
    return XiValue();
  XiValue value(new XiValueImp);
  value->InitOfType(type);
  return value;
}

// Handing out the slot's value raises its count to 2, so it is reused only after the caller has
// let go of it. The type's count must be 1 as well, as the record could otherwise be in use
// elsewhere. Codes that are not plain scalars leave the slot untouched.
XiValue XiValue::FreshOfCode(XiValue& slot, XiTypeCode code) {
  if (!IsPlainScalar(code))
    return InitOfType(XiValueTypeImp::InitOfCode(code));
  XiValueImp* value = slot.Get();
  if (value && value->ReferenceCount() == 1 && value->payloadCode_ == code &&
      value->type_->ReferenceCount() == 1 && value->type_->IsPlainOfCode(code)) {
    // The state InitOfType leaves: null, set, a zero payload.
    value->payload_ = XiValueImp::Payload{};
    value->isNull_ = 1;
    value->isSet_ = 1;
    return slot;
  }
  slot = InitOfType(XiValueTypeImp::InitOfCode(code));
  return slot;
}

XiValue XiValue::FreshOfType(XiValue& slot, const XiValueType& type) {
  if (!type)
    return XiValue();
  const XiTypeCode code = type->GetTypeCode();
  XiValueImp* value = slot.Get();
  // The type is matched by record and its count is not tested, since it is expected to be shared.
  // The payload code is checked too, because a value can carry this record over a payload made for
  // another code.
  if (!IsPlainScalar(code) || !value || value->ReferenceCount() != 1 || value->type_.Get() != type.Get() ||
      value->payloadCode_ != code) {
    slot = InitOfType(type);
    return slot;
  }
  // The state InitOfType leaves: null as the type starts, set, a zero payload.
  value->payload_ = XiValueImp::Payload{};
  value->isNull_ = type->GetStartsNull() ? 1 : 0;
  value->isSet_ = 1;
  return slot;
}

XiValue XiValue::InitTextOfType(const XiValueType& type, const char* text, size_t length) {
  // An empty type is given a code that fails the next test, so both refusals take one path.
  const XiTypeCode code = type ? type->GetTypeCode() : XiTypeCode::ShortInt;
  if (code != XiTypeCode::VarString && code != XiTypeCode::String)
    return XiValue();
  XiValue value(new XiValueImp);
  value->type_ = type;
  value->payloadCode_ = code;
  value->isSet_ = 1;
  // Type and payload code are set above because StoreText checks them. With size_ still 0, any
  // text needs a new buffer, so exactly one is made.
  if (code == XiTypeCode::VarString) {
    (void)value->StoreText(text, length);
    return value;
  }
  // The size InitOfType gives a String; the text is cut to it as the conversion into it cuts.
  value->ReplaceTextBuffer(type->GetStorageSize());
  // A storage size of 4 keeps "ABC" of "ABCDE". The buffer has at least 1 byte, so the subtraction
  // cannot wrap.
  const size_t copied = std::min(length, static_cast<size_t>(value->size_) - 1);
  std::memcpy(value->payload_.text, text, copied);
  value->payload_.text[copied] = '\0';
  value->SetNull(false);
  return value;
}

XiValue XiValue::InitNullOfType(const XiValueType& type, bool flag) {
  if (!type)
    return XiValue();
  XiValue value(new XiValueImp);
  value->InitNullOfType(type, flag);
  return value;
}

XiValue XiValue::InitCopy(const XiValueImp& other) {
  XiValue value(new XiValueImp);
  value->InitCopy(other);
  return value;
}

// The text ends at its first zero byte; anything after it is not taken over.
XiValue XiValue::InitFromString(const XiString& text) {
  XiValue value(new XiValueImp);
  value->InitFromText(text.GetText(), TextBufferSize(std::strlen(text.GetText())) - 1);
  return value;
}

// A null pointer gives a value holding the empty text, not a null value.
XiValue XiValue::InitFromText(const char* text) {
  if (!text)
    text = "";
  XiValue value(new XiValueImp);
  value->InitFromText(text, TextBufferSize(std::strlen(text)) - 1);
  return value;
}

XiValue XiValue::InitFromQString(const QString& text) { return InitFromString(XiString(text)); }

XiValue XiValue::InitFromShort(int16_t number) {
  XiValue value(new XiValueImp);
  value->InitFromShort(number);
  return value;
}

// LongInt holds the full range: 65535 stays 65535, where a ShortInt would turn negative.
XiValue XiValue::InitFromUShort(uint16_t number) { return InitFromLong(number); }

XiValue XiValue::InitFromLong(int32_t number) {
  XiValue value(new XiValueImp);
  value->InitFromLong(number);
  return value;
}

XiValue XiValue::InitFromInt(int32_t number) { return InitFromLong(number); }

// The bits are kept, so numbers above 2147483647 turn negative: 4294967295 becomes -1.
XiValue XiValue::InitFromULong(uint32_t number) { return InitFromLong(static_cast<int32_t>(number)); }

XiValue XiValue::InitFromUInt(uint32_t number) { return InitFromLong(static_cast<int32_t>(number)); }

XiValue XiValue::InitFromBool(uint8_t flag) {
  XiValue value(new XiValueImp);
  value->InitFromBool(flag);
  return value;
}

XiValue XiValue::InitFromDouble(double number) {
  XiValue value(new XiValueImp);
  value->InitFromDouble(number);
  return value;
}

XiValue XiValue::InitFromDateTime(const XiDateTime& dateTime) {
  XiValue value(new XiValueImp);
  value->InitFromDateTime(dateTime);
  return value;
}

int16_t XiValue::AsShort() const {
  int16_t result = 0;
  if (IsSet())
    (void)Get()->ReadAs(XiTypeCode::ShortInt, &result, sizeof result); // a failed read leaves 0
  return result;
}

int32_t XiValue::AsLongConverted() const {
  int32_t result = 0;
  if (IsSet())
    (void)Get()->ReadAs(XiTypeCode::LongInt, &result, sizeof result); // a failed read leaves 0
  return result;
}

float XiValue::AsFloat() const {
  float result = 0.0f;
  if (!IsSet() || !Get()->ReadAs(XiTypeCode::Float, &result, sizeof result))
    return result;
  // ReadAs delivers the stored number without scaling: 1234 at scale 2 is divided by 100 and gives
  // 12.34.
  if (Get()->PayloadCode() == XiTypeCode::Numeric)
    result = static_cast<float>(result / PowerOfTen(Get()->type_->GetScale()));
  return result;
}

double XiValue::AsDoubleConverted() const {
  double result = 0.0;
  if (!IsSet() || !Get()->ReadAs(XiTypeCode::Double, &result, sizeof result))
    return result;
  if (Get()->PayloadCode() == XiTypeCode::Numeric)
    result /= PowerOfTen(Get()->type_->GetScale());
  return result;
}

bool XiValue::AsBoolConverted() const {
  uint8_t result = 0;
  if (IsSet())
    (void)Get()->ReadAs(XiTypeCode::Boolean, &result, sizeof result); // a failed read leaves false
  return result != 0;
}

XiString XiValue::AsString() const { return IsSet() ? Get()->ToString() : XiString(); }

// The result is made first because ReadAs writes through the address of an existing handle.
XiDateTime XiValue::AsDateTime() const {
  XiDateTime result = XiDateTime::InitNowOrZero(0);
  if (IsSet())
    (void)Get()->ReadAs(XiTypeCode::DateTime, &result, XiDateTimeImp::kStorageSize); // a failed read leaves the default
  return result;
}

// Does nothing when either handle is empty. The value itself is changed, not the handle, so other
// handles sharing it see the new content.
XiValue& XiValue::CopyFrom(const XiValue& other) {
  if (IsSet() && other.IsSet())
    Get()->CopyFrom(*other);
  return *this;
}
