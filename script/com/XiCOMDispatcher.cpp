#include "script/com/XiCOMDispatcher.h"

#include "core/XiDateTime.h"

#include <QString>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kClassContextAll = 21;        // in-process, local and remote servers
constexpr XinResult kParameterNotFound = kXinParameterNotFound;
constexpr XinResult kFirstDispatchError = static_cast<XinResult>(0x80040200);
constexpr XinResult kLastDispatchError = static_cast<XinResult>(0x8004FFFF);
constexpr int32_t kKeyTextSize = 64;
constexpr int32_t kPathSize = 260;
constexpr uint16_t kTypeMask = 0x0FFF;
constexpr int32_t kMillisecondsPerDay = 86400000;

bool IsByReference(uint16_t type) { return (type & kVtByRef) != 0; }
uint16_t BaseType(uint16_t type) { return static_cast<uint16_t>(type & kTypeMask); }

//! A floating-point number truncated toward zero; outside the 32-bit range the lowest number.
int32_t Truncate(double number) {
  if (!(number >= -2147483648.0 && number < 2147483648.0))
    return INT32_MIN;
  return static_cast<int32_t>(number);
}

//! The result's number read as a double, for the rows that convert; false for the other types.
bool ResultNumber(const XinVariant& result, double& number) {
  switch (result.vt) {
  case kVtI2: number = result.iVal; return true;
  case kVtUi2: number = result.uiVal; return true;
  case kVtI4: number = result.lVal; return true;
  case kVtUi4: number = result.ulVal; return true;
  case kVtR4: number = result.fltVal; return true;
  case kVtR8: number = result.dblVal; return true;
  case kVtBool: number = result.boolVal == -1 ? 1.0 : 0.0; return true;
  case kVtI1:
  case kVtUi1: number = result.bVal; return true;
  default: return false;
  }
}

//! The result's integer for the integer targets: 16-bit sign-extended,
//! floats truncated, Booleans 1 for -1, bytes unsigned.
bool ResultInteger(const XinVariant& result, int32_t& number) {
  switch (result.vt) {
  case kVtI2:
  case kVtUi2: number = result.iVal; return true;
  case kVtI4:
  case kVtUi4: number = result.lVal; return true;
  case kVtR4: number = Truncate(result.fltVal); return true;
  case kVtR8: number = Truncate(result.dblVal); return true;
  case kVtBool: number = result.boolVal == -1 ? 1 : 0; return true;
  case kVtI1:
  case kVtUi1: number = result.bVal; return true;
  default: return false;
  }
}

//! Non-zero for the Boolean target (true only for -1 when the result is a Boolean).
bool ResultFlag(const XinVariant& result, bool& flag) {
  double number = 0;
  if (!ResultNumber(result, number))
    return false;
  flag = number != 0.0;
  return true;
}

//! A date-time of an automation date, to the millisecond.
XiDateTime DateOfAutomation(double date) {
  XiDateTime made = XiDateTime::InitNowOrZero(0);
  if (!std::isfinite(date))
    return made;
  double days = std::floor(date);
  int64_t milliseconds = std::llround((date - days) * kMillisecondsPerDay);
  if (milliseconds >= kMillisecondsPerDay) {
    days += 1;
    milliseconds -= kMillisecondsPerDay;
  }
  made->SetDayNumber(static_cast<int32_t>(days) + XiDateTimeImp::kOleEpochDayNumber);
  made->SetTimeNumber(static_cast<int32_t>(milliseconds));
  return made;
}

//! Copies into the value the argument's expression gave.
void WriteBack(const XiValue& value, const XiValue& source) {
  if (!value || !source)
    return;
  XiValue target(value);
  target.CopyFrom(source);
}

class KeyCloser {
public:
  explicit KeyCloser(XinRegistryKey key) : key_(key) {}
  ~KeyCloser() { (void)RegCloseKey(key_); }
  KeyCloser(const KeyCloser&) = delete;
  KeyCloser& operator=(const KeyCloser&) = delete;

private:
  XinRegistryKey key_;
};

//! The default value of the subkey of the key at the path, at most size bytes.
bool ReadKeyValue(const std::string& path, const char* subKey, int32_t size, std::string& text) {
  XinRegistryKey key = nullptr;
  if (RegOpenKeyExA(kXinClassesRoot, path.c_str(), 0, kXinKeyRead, &key) != kXinRegistryOk)
    return false;
  const KeyCloser closer(key);
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  int32_t length = size;
  if (RegQueryValueA(key, subKey, buffer.data(), &length) != kXinRegistryOk)
    return false;
  text = buffer.data();
  return true;
}

//! The name of a subkey of the key at the path: the first (last false) or the last enumerated.
bool ReadSubkeyName(const std::string& path, bool last, std::string& name) {
  XinRegistryKey key = nullptr;
  if (RegOpenKeyExA(kXinClassesRoot, path.c_str(), 0, kXinKeyRead, &key) != kXinRegistryOk)
    return false;
  const KeyCloser closer(key);
  char buffer[kKeyTextSize];
  bool found = false;
  for (uint32_t index = 0; RegEnumKeyA(key, index, buffer, sizeof(buffer)) == kXinRegistryOk; ++index) {
    name = buffer;
    found = true;
    if (!last)
      break;
  }
  return found;
}

} // namespace

// Life ------------------------------------------------------------------------------------------

XiCOMDispatcher::XiCOMDispatcher() { VariantInit(&result_); }

XiCOMDispatcher::~XiCOMDispatcher() {
  ClearArguments();
  VariantClear(&result_);
  description_ = XiResCOMObjectStructure();
  if (library_)
    XinFreeAutomationLibrary(library_);
}

XiCOMDispatcher& GetCOMDispatcher() {
  static XiCOMDispatcher dispatcher;
  return dispatcher;
}

// Texts -----------------------------------------------------------------------------------------

std::u16string XiCOMDispatcher::Wide(const char* text) {
  return QString::fromLatin1(text ? text : "").toStdU16String();
}

XiString XiCOMDispatcher::Narrow(const char16_t* text) {
  return text ? XiString(QString::fromUtf16(text)) : XiString();
}

XiString XiCOMDispatcher::FailureText(XinResult code) {
  std::string text;
  if (FormatMessageA(code, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    return XiString(text.c_str());
  }
  XiString message;
  if (code > kFirstDispatchError && code <= kLastDispatchError)
    message.Format("IDispatch error #%d", static_cast<int32_t>(code - kFirstDispatchError));
  else
    message.Format("Unknown error 0x%0X", static_cast<uint32_t>(code));
  return message;
}

// Creation --------------------------------------------------------------------------------------

XinDispatch* XiCOMDispatcher::CreateObject(const char* identity, XiString& errorText, const char* machine) {
  const std::u16string wide = Wide(identity);
  std::string classId;
  if (XinFailed(CLSIDFromProgID(wide.c_str(), classId)))
    return nullptr;
  XinDispatch* object = CreateInstance(classId, errorText, machine);
  if (object)
    description_ = DescribeObject(object, identity);
  return object;
}

XinDispatch* XiCOMDispatcher::CreateInstance(const std::string& classId, XiString& errorText, const char* machine) {
  if (!library_)
    library_ = XinLoadAutomationLibrary("ole32.dll");
  if (library_ && !create_)
    create_ = reinterpret_cast<XinCreateInstanceEx>(XinAutomationProcAddress(library_, "CoCreateInstanceEx"));
  if (!library_ || !create_)
    return nullptr;
  const std::u16string server = Wide(machine);
  XinServerInfo info;
  info.name = server.c_str();
  XinMultiQi query;
  query.iid = kIidUnknown;
  const XinResult status =
      create_(classId, nullptr, kClassContextAll, server.empty() ? nullptr : &info, 1, &query);
  if (XinFailed(status) || XinFailed(query.result) || !query.object) {
    if (query.object)
      query.object->Release();
    errorText = FailureText(XinFailed(status) ? status : query.result);
    return nullptr;
  }
  XinDispatch* dispatch = nullptr;
  const XinResult asked = query.object->QueryInterface(kIidDispatch, &dispatch);
  query.object->Release();
  if (XinFailed(asked) || !dispatch) {
    errorText = FailureText(asked);
    return nullptr;
  }
  return dispatch;
}

// Arguments -------------------------------------------------------------------------------------

void XiCOMDispatcher::ClearArguments() {
  for (int32_t index = slotCount_ - static_cast<int32_t>(block_.cArgs); index < slotCount_; ++index) {
    XinVariant& slot = slots_[static_cast<size_t>(index)];
    if (slot.vt == kVtBstr)
      SysFreeString(slot.bstrVal);
    else if ((slot.vt & kVtArray) != 0 && !IsByReference(slot.vt))
      SafeArrayDestroy(slot.parray); // the block owns the arrays it made
    VariantInit(&slot);
  }
  cells_.clear(); // the by-reference cells and text buffers
  slots_.clear();
  block_ = XinDispParams();
  slotCount_ = 0;
  readBack_ = -1;
}

bool XiCOMDispatcher::BeginCall(XinDispatch*, uint16_t invokeKind, const char* member, int32_t count) {
  ClearArguments();
  member_ = member;
  invokeKind_ = invokeKind;
  slotCount_ = count > 0 ? count : 0;
  slots_.assign(static_cast<size_t>(slotCount_), XinVariant());
  block_.rgvarg = slots_.empty() ? nullptr : slots_.data();
  return true;
}

bool XiCOMDispatcher::NextArgumentSlot(uint16_t& type, XinVariant*& slot) {
  slot = nullptr;
  if (inForce_ && description_ && member_) {
    const XiResCOMMethod method = description_->FindMethod(XiString(member_), invokeKind_);
    const int32_t position = static_cast<int32_t>(block_.cArgs);
    if (method && position < method->MemberCount() && method->MemberAt(position)->GetType() != kVtVariant)
      type = method->MemberAt(position)->GetType();
  }
  if (static_cast<int32_t>(block_.cArgs) >= slotCount_)
    return false;
  ++block_.cArgs;
  slot = &slots_[static_cast<size_t>(slotCount_ - static_cast<int32_t>(block_.cArgs))];
  return true;
}

void* XiCOMDispatcher::NewCell(size_t size) {
  cells_.push_back(std::make_unique<unsigned char[]>(size));
  std::memset(cells_.back().get(), 0, size);
  return cells_.back().get();
}

bool XiCOMDispatcher::PushMissing() {
  uint16_t type = kVtError;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot))
    return false;
  slot->vt = kVtError;
  slot->scode = kParameterNotFound;
  return true;
}

bool XiCOMDispatcher::PushDispatch(XinDispatch* object) {
  uint16_t type = kVtDispatch;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || type != kVtDispatch)
    return false;
  slot->vt = kVtDispatch;
  slot->pdispVal = object;
  return true;
}

bool XiCOMDispatcher::PushShort(int16_t number) {
  uint16_t type = kVtI2;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot))
    return false;
  if (BaseType(type) == kVtPtr)
    type = kVtByRef | kVtI2;
  if (BaseType(type) != kVtI2 && BaseType(type) != kVtUi2)
    return false;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->piVal = static_cast<int16_t*>(NewCell(sizeof(int16_t)));
    *slot->piVal = number;
  } else {
    slot->iVal = number;
  }
  return true;
}

bool XiCOMDispatcher::PushShortExact(int16_t number) {
  uint16_t type = kVtI2;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || type != kVtI2)
    return false;
  slot->vt = kVtI2;
  slot->iVal = number;
  return true;
}

bool XiCOMDispatcher::PushLong(int32_t number) {
  uint16_t type = kVtI4;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot))
    return false;
  const uint16_t byReference = type & kVtByRef;
  if (BaseType(type) == kVtPtr)
    type = kVtByRef | kVtI4;
  else if (BaseType(type) == kVtUserDefined)
    type = byReference | kVtI4;
  const uint16_t base = BaseType(type);
  if (base != kVtI4 && base != kVtUi4 && base != kVtInt && base != kVtUint)
    return false;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->plVal = static_cast<int32_t*>(NewCell(sizeof(int32_t)));
    *slot->plVal = number;
  } else {
    slot->lVal = number;
  }
  return true;
}

bool XiCOMDispatcher::PushLongExact(int32_t number) {
  uint16_t type = kVtI4;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || type != kVtI4)
    return false;
  slot->vt = kVtI4;
  slot->lVal = number;
  return true;
}

bool XiCOMDispatcher::PushFloat(float number) {
  uint16_t type = kVtR4;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || BaseType(type) != kVtR4)
    return false;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->pfltVal = static_cast<float*>(NewCell(sizeof(float)));
    *slot->pfltVal = number;
  } else {
    slot->fltVal = number;
  }
  return true;
}

bool XiCOMDispatcher::PushDouble(double number) {
  uint16_t type = kVtR8;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || BaseType(type) != kVtR8)
    return false;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->pdblVal = static_cast<double*>(NewCell(sizeof(double)));
    *slot->pdblVal = number;
  } else {
    slot->dblVal = number;
  }
  return true;
}

bool XiCOMDispatcher::PushBstr(const char* text, bool exact) {
  uint16_t type = kVtBstr;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot))
    return false;
  if (type == kVtBstr) {
    const std::u16string wide = Wide(text);
    slot->vt = kVtBstr;
    slot->bstrVal = SysAllocString(wide.c_str());
    return true;
  }
  if (exact || type != (kVtByRef | kVtI1))
    return false;
  const size_t length = std::strlen(text ? text : "");
  auto* buffer = static_cast<char*>(NewCell(length + 1));
  std::memcpy(buffer, text ? text : "", length);
  slot->vt = type;
  slot->pcVal = buffer;
  return true;
}

bool XiCOMDispatcher::PushString(const char* text) { return PushBstr(text, false); }

bool XiCOMDispatcher::PushStringExact(const char* text) { return PushBstr(text, true); }

bool XiCOMDispatcher::PushBool(bool flag, bool byReference) {
  uint16_t type = byReference ? (kVtByRef | kVtBool) : kVtBool;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || BaseType(type) != kVtBool)
    return false;
  const int16_t value = flag ? -1 : 0;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->pboolVal = static_cast<int16_t*>(NewCell(sizeof(int16_t)));
    *slot->pboolVal = value;
  } else {
    slot->boolVal = value;
  }
  return true;
}

bool XiCOMDispatcher::PushDate(double date, bool byReference) {
  uint16_t type = byReference ? (kVtByRef | kVtDate) : kVtDate;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot) || BaseType(type) != kVtDate)
    return false;
  slot->vt = type;
  if (IsByReference(type)) {
    slot->pdblVal = static_cast<double*>(NewCell(sizeof(double)));
    *slot->pdblVal = date;
  } else {
    slot->date = date;
  }
  return true;
}

bool XiCOMDispatcher::PushScalar(XiTypeCode code, const XiValue& value, bool byReference) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return PushString(value.AsString().GetText());
  case XiTypeCode::ShortInt: return PushShort(value.AsShort());
  case XiTypeCode::LongInt: return PushLong(value.AsLong());
  case XiTypeCode::Float: return PushFloat(value.AsFloat());
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return PushDouble(value.AsDouble());
  case XiTypeCode::Boolean: return PushBool(value.AsBool(), byReference);
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return PushDate(value.AsDateTime()->ToOleDate(), byReference);
  default: return false;
  }
}

namespace {

bool IsArrayValue(const XiValue& value) { return value && value->GetTypeCode() == XiTypeCode::Array; }

void FillArray(XinSafeArray* array, const XiValue& value, std::vector<int32_t>& indices, size_t level) {
  if (!IsArrayValue(value)) {
    const int32_t number = value.AsInt();
    (void)SafeArrayPutElement(array, indices.data(), &number);
    return;
  }
  if (level >= indices.size())
    return; // deeper than the first elements said: nothing to store
  for (int32_t index = 0; index < value->GetCount(); ++index) {
    indices[level] = index;
    FillArray(array, value->GetArrayElement(index), indices, level + 1);
  }
}

} // namespace

bool XiCOMDispatcher::PushIntegerArray(const XiValue& array) {
  uint16_t type = kVtCarray;
  XinVariant* slot = nullptr;
  if (!NextArgumentSlot(type, slot))
    return false;
  std::vector<XinSafeArrayBound> bounds;
  for (XiValue level = array; IsArrayValue(level); level = level->GetArrayElement(0))
    bounds.push_back({static_cast<uint32_t>(level->GetCount()), 0});
  XinSafeArray* made = bounds.empty() ? nullptr
                                      : SafeArrayCreate(kVtInt, static_cast<uint32_t>(bounds.size()), bounds.data());
  if (!made)
    return false;
  std::vector<int32_t> indices(bounds.size(), 0);
  FillArray(made, array, indices, 0);
  slot->vt = kVtArray | kVtInt;
  slot->parray = made;
  return true;
}

// Calls -----------------------------------------------------------------------------------------

bool XiCOMDispatcher::Invoke(XinDispatch* object, uint16_t invokeKind, const char* member, XiString& errorText,
                             bool resultWanted) {
  if ((invokeKind != kXinMethod && invokeKind != kXinPropertyGet && invokeKind != kXinPropertyPut) || !object ||
      !member)
    return false;
  VariantClear(&result_);
  const std::u16string name = Wide(member);
  int32_t id = 0;
  if (XinFailed(object->GetIDsOfNames(name.c_str(), kXinSystemLocale, &id)))
    return false;
  if (invokeKind == kXinPropertyPut) {
    namedId_ = kXinPropertyPutId;
    block_.rgdispidNamedArgs = &namedId_;
    block_.cNamedArgs = 1;
  } else {
    block_.rgdispidNamedArgs = nullptr;
    block_.cNamedArgs = 0;
  }
  XinExcepInfo exception;
  uint32_t argumentError = 0;
  const XinResult status = object->Invoke(id, kXinSystemLocale, invokeKind, &block_,
                                          resultWanted ? &result_ : nullptr, &exception, &argumentError);
  if (XinFailed(status)) {
    errorText = FailureText(status);
    if (errorText.EqualsText("Exception occurred.") && exception.bstrDescription)
      errorText = Narrow(exception.bstrDescription);
    ClearExcepInfo(exception);
    return false;
  }
  ClearExcepInfo(exception);
  readBack_ = static_cast<int32_t>(block_.cArgs) - 1;
  return true;
}

const XinVariant* XiCOMDispatcher::SlotOfArgument(int32_t argument) const {
  if (argument < 0 || argument >= static_cast<int32_t>(block_.cArgs))
    return nullptr;
  return &slots_[static_cast<size_t>(slotCount_ - 1 - argument)];
}

XinVariant* XiCOMDispatcher::NextReadBack() {
  if (readBack_ < 0 || readBack_ >= slotCount_)
    return nullptr;
  return &slots_[static_cast<size_t>(readBack_--)];
}

bool XiCOMDispatcher::SkipReadBack() { return NextReadBack() != nullptr; }

bool XiCOMDispatcher::ReadBackText(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (slot->vt == kVtBstr)
    WriteBack(value, XiValue::InitFromString(Narrow(slot->bstrVal)));
  else if (slot->vt == (kVtByRef | kVtI1))
    WriteBack(value, XiValue::InitFromText(slot->pcVal));
  else if (slot->vt == kVtDate)
    WriteBack(value, XiValue::InitFromString(DateOfAutomation(slot->date)->ToCompactText()));
  return true;
}

bool XiCOMDispatcher::ReadBackShort(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromShort(*slot->piVal));
  return true;
}

bool XiCOMDispatcher::ReadBackLong(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromLong(*slot->plVal));
  return true;
}

bool XiCOMDispatcher::ReadBackFloat(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromDouble(*slot->pfltVal));
  return true;
}

bool XiCOMDispatcher::ReadBackDouble(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromDouble(*slot->pdblVal));
  return true;
}

bool XiCOMDispatcher::ReadBackBool(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromBool(*slot->pboolVal == -1 ? 1 : 0));
  return true;
}

bool XiCOMDispatcher::ReadBackDate(const XiValue& value) {
  const XinVariant* slot = NextReadBack();
  if (!slot)
    return false;
  if (IsByReference(slot->vt))
    WriteBack(value, XiValue::InitFromDateTime(DateOfAutomation(*slot->pdblVal)));
  return true;
}

// Results ---------------------------------------------------------------------------------------

bool XiCOMDispatcher::GetResultAs(XiTypeCode code, void* target, int32_t size) const {
  const uint16_t type = result_.vt;
  if (!target || type > kVtUi4)
    return false;
  if (type == kVtDate) {
    if (code != XiTypeCode::DateTime && code != XiTypeCode::Date)
      return false;
    *static_cast<XiDateTime*>(target) = DateOfAutomation(result_.date);
    return true;
  }
  if (type == kVtBstr) {
    if (code != XiTypeCode::String || size < 1)
      return false;
    const XiString text = Narrow(result_.bstrVal);
    const size_t length = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(target, text.GetText(), length);
    static_cast<char*>(target)[length] = '\0';
    return true;
  }
  if (type == kVtDispatch) {
    if (code != XiTypeCode::LongInt || size < static_cast<int32_t>(sizeof(XinDispatch*)))
      return false;
    *static_cast<XinDispatch**>(target) = result_.pdispVal;
    return true;
  }
  int32_t integer = 0;
  double number = 0;
  bool flag = false;
  switch (code) {
  case XiTypeCode::ShortInt:
    if (size < 2 || !ResultInteger(result_, integer))
      return false;
    *static_cast<int16_t*>(target) = static_cast<int16_t>(integer & 0xFFFF);
    return true;
  case XiTypeCode::LongInt:
    if (size < 4 || !ResultInteger(result_, integer))
      return false;
    *static_cast<int32_t*>(target) = integer;
    return true;
  case XiTypeCode::Float:
    if (size < 4 || !ResultNumber(result_, number))
      return false;
    *static_cast<float*>(target) = static_cast<float>(number);
    return true;
  case XiTypeCode::Double:
    if (size < 8 || !ResultNumber(result_, number))
      return false;
    *static_cast<double*>(target) = number;
    return true;
  case XiTypeCode::Boolean:
    if (size < 1 || !ResultFlag(result_, flag))
      return false;
    *static_cast<uint8_t*>(target) = flag ? 1 : 0;
    return true;
  default: return false;
  }
}

int32_t XiCOMDispatcher::GetResultTextLength() const {
  return result_.vt == kVtBstr ? Narrow(result_.bstrVal).GetLength() : 0;
}

int32_t XiCOMDispatcher::GetResultTypeCode() const {
  switch (result_.vt) {
  case kVtI2:
  case kVtI1:
  case kVtUi1:
  case kVtUi2: return 2;
  case kVtI4:
  case kVtUi4: return 3;
  case kVtR4: return 4;
  case kVtR8: return 5;
  case kVtDate: return 8;
  case kVtBstr: return 0;
  case kVtBool: return 6;
  default: return -1;
  }
}

XinDispatch* XiCOMDispatcher::TakeResultInterface() {
  if (result_.vt != kVtDispatch)
    return nullptr;
  XinDispatch* object = result_.pdispVal;
  VariantInit(&result_);
  return object;
}

// Type descriptions -----------------------------------------------------------------------------

bool XiCOMDispatcher::FindTypeLibraryFile(const char* progId, char* path) {
  std::string classId;
  std::string libraryId;
  std::string version;
  std::string locale;
  std::string file;
  if (!progId || !path || !ReadKeyValue(progId, "CLSID", kKeyTextSize, classId) ||
      !ReadKeyValue("Interface\\" + classId, "TypeLib", kKeyTextSize, libraryId) ||
      !ReadSubkeyName("TypeLib\\" + libraryId, true, version) ||
      !ReadSubkeyName("TypeLib\\" + libraryId + "\\" + version, false, locale))
    return false;
  const std::string localeKey = "TypeLib\\" + libraryId + "\\" + version + "\\" + locale;
  if (!ReadKeyValue(localeKey, "win32", kPathSize, file) && !ReadKeyValue(localeKey, "win16", kPathSize, file))
    return false;
  std::memcpy(path, file.c_str(), file.size() + 1);
  return true;
}

std::shared_ptr<const XinTypeLib> XiCOMDispatcher::LoadRegisteredTypeLibrary(const char* progId) {
  char path[kPathSize];
  if (!FindTypeLibraryFile(progId, path))
    return nullptr;
  std::shared_ptr<const XinTypeLib> library;
  const std::u16string wide = Wide(path);
  if (XinFailed(LoadTypeLib(wide.c_str(), library)))
    return nullptr;
  return library;
}

XiResCOMObjectStructure XiCOMDispatcher::DescribeObject(XinDispatch* object, const char* identity) {
  inForce_ = 0;
  if (!object)
    return XiResCOMObjectStructure();
  const XiResCOMObjectStructure structure(new XiResCOMObjectStructureImp(XiString(identity ? identity : "")));
  std::vector<std::shared_ptr<const XinTypeInfo>> sources;
  XinDispatch* embedded = nullptr;
  if (XinFailed(object->QueryInterface(kIidOleObject, &embedded)) || !embedded) {
    const std::shared_ptr<const XinTypeLib> library = LoadRegisteredTypeLibrary(identity);
    if (library)
      sources = library->infos;
  } else {
    std::u16string userType;
    if (!XinFailed(embedded->GetUserType(userType)))
      structure->SetNameFromText(Narrow(userType.c_str()));
    embedded->Release();
    XinDispatch* provider = nullptr;
    if (!XinFailed(object->QueryInterface(kIidProvideClassInfo, &provider)) && provider) {
      std::shared_ptr<const XinTypeInfo> info;
      if (!XinFailed(provider->GetClassInfo(info)) && info)
        sources.push_back(info);
      provider->Release();
    }
  }
  if (sources.empty() || !sources.front())
    return XiResCOMObjectStructure();
  inForce_ = 1;
  std::u16string typeName;
  std::u16string helpFile;
  int32_t helpContext = 0;
  if (!XinFailed(sources.front()->GetDocumentation(kXinWholeType, typeName, helpFile, helpContext)))
    structure->SetDocumentation(Narrow(typeName.c_str()), Narrow(helpFile.c_str()), helpContext);
  for (const std::shared_ptr<const XinTypeInfo>& source : sources) {
    if (source)
      DescribeSource(*structure, *source);
  }
  return structure;
}

void XiCOMDispatcher::DescribeSource(XiResCOMObjectStructureImp& structure, const XinTypeInfo& source) {
  for (int32_t index = 0; index < source.ImplementedCount(); ++index) {
    int32_t flags = 0;
    if (XinFailed(source.GetImplTypeFlags(index, &flags)))
      continue;
    if ((flags & 7) == 3)
      return; // the event interface: the rest is not walked
    if ((flags & 7) != 1)
      continue;
    std::shared_ptr<const XinTypeInfo> info;
    if (!XinFailed(source.GetRefTypeInfo(index, info)) && info)
      DescribeInterface(structure, *info);
  }
}

void XiCOMDispatcher::DescribeInterface(XiResCOMObjectStructureImp& structure, const XinTypeInfo& info) {
  for (int32_t index = 0; index < info.VariableCount(); ++index) {
    XinVarDesc desc;
    std::vector<std::u16string> names;
    if (XinFailed(info.GetVarDesc(index, &desc)) || XinFailed(info.GetNames(desc.memberId, names, 1)) ||
        names.empty())
      continue;
    bool byReference = false;
    const XiString typeName = VariantTypeName(desc.type, byReference);
    structure.AddMember(
        XiResCOMMember(new XiResCOMMemberImp(Narrow(names[0].c_str()), typeName, false, false, desc.type)));
  }
  for (int32_t index = 0; index < info.FunctionCount(); ++index)
    DescribeFunction(structure, info, index);
}

void XiCOMDispatcher::DescribeFunction(XiResCOMObjectStructureImp& structure, const XinTypeInfo& info,
                                       int32_t index) {
  XinFuncDesc desc;
  if (XinFailed(info.GetFuncDesc(index, &desc)) || desc.optionalCount < 0 || (desc.functionFlags & 0x41) != 0)
    return;
  const auto parameterCount = static_cast<int32_t>(desc.parameterTypes.size());
  std::vector<std::u16string> names;
  if (XinFailed(info.GetNames(desc.memberId, names, static_cast<uint32_t>(parameterCount + 1))) || names.empty())
    return;
  if (static_cast<int32_t>(names.size()) < parameterCount + 1)
    names.push_back(u"rhs"); // the value of a property put
  names.resize(static_cast<size_t>(parameterCount + 1));
  const XiString name = Narrow(names[0].c_str());
  bool byReference = false;
  const XiString resultName = VariantTypeName(desc.resultType, byReference);
  if (desc.invokeKind == kXinPropertyGet && parameterCount == 0) {
    structure.AddMember(XiResCOMMember(new XiResCOMMemberImp(name, resultName, false, false, desc.resultType)));
    return;
  }
  const bool put = desc.invokeKind == kXinPropertyPut || desc.invokeKind == kXinPropertyPutRef;
  if (put && parameterCount <= 1)
    return; // listed through its get
  const XiResCOMMethod method(new XiResCOMMethodImp(name, resultName, byReference,
                                                    desc.invokeKind == kXinPropertyGet, put,
                                                    desc.callingConvention, desc.memberId));
  for (int32_t parameter = 0; parameter < parameterCount; ++parameter) {
    const uint16_t type = desc.parameterTypes[static_cast<size_t>(parameter)];
    bool parameterByReference = false;
    const XiString typeName = VariantTypeName(type, parameterByReference);
    const bool optional = parameter >= parameterCount - desc.optionalCount;
    method->AddMember(XiResCOMMember(new XiResCOMMemberImp(Narrow(names[static_cast<size_t>(parameter) + 1].c_str()),
                                                           typeName, parameterByReference, optional, type)));
  }
  structure.AddMethod(method);
}
