#include "core/XiVariable.h"

#include <atomic>
#include <cstring>
#include <typeinfo>
#include <vector>

XI_DEFINE_IDENTITY(XiVariableImp)

XiVariableImp::XiVariableImp(const XiString& name, const XiValueType& type)
    : name_(name), declaredName_(name), value_(XiValue::InitOfType(type)) {}

XiVariable XiVariableImp::InitWithValue(const XiString& name, const XiValue& value) {
  XiVariable variable(new XiVariableImp);
  variable->name_ = name;
  variable->declaredName_ = name;
  variable->value_ = value;
  return variable;
}

XiValue XiVariableImp::GetValue() const { return value_; }

namespace {

//! True when the value is of the value class itself, whose copy and
//! conversion are the base ones. The class's table of virtual functions is
//! learnt from the first such value met, so later answers compare one word
//! instead of reading the type record through the table; any other table is
//! asked by `typeid`, which also covers a second copy of the table.
bool IsOfValueClassItself(const XiValueImp& value) {
  static std::atomic<const void*> known{nullptr};
  const void* table = nullptr;
  std::memcpy(&table, &value, sizeof table); // the first word under the GCC and Clang object layout
  if (table == known.load(std::memory_order_relaxed))
    return true;
  if (typeid(value) != typeid(XiValueImp))
    return false;
  known.store(table, std::memory_order_relaxed);
  return true;
}

//! SetValue's general form, out of line so that the number store before it
//! runs without its frame: the own value's copy and conversion.
[[gnu::noinline]] XiValue CopyIntoOwnValue(XiValue& own, const XiValue& newValue) {
  if (!newValue)
    return own;
  if (!own)
    own = XiValue::InitCopy(*newValue);
  else
    own.CopyFrom(newValue);
  return own;
}

} // namespace

XiValue XiVariableImp::SetValue(const XiValue& newValue) {
  // A plain LongInt into an own value of the value class itself with a
  // LongInt payload and type: what the copy stores, without its calls.
  XiValueImp* own = value_.Get();
  const XiValueImp* source = newValue.Get();
  int32_t number = 0;
  if (own && source && own != source && source->ReadPlainLongOf(source->GetType().Get(), number) &&
      IsOfValueClassItself(*own) && own->StorePlainLong(number))
    return value_;
  return CopyIntoOwnValue(value_, newValue);
}

void XiVariableImp::Clear() {}

XiVariable XiVariableImp::Clone() const {
  XiVariable clone(new XiVariableImp);
  clone->name_ = name_;
  clone->declaredName_ = name_;
  if (value_)
    clone->value_ = XiValue::InitOfType(value_->GetType());
  return clone;
}

void XiVariableImp::Redimension(std::span<const int32_t>) {}

void XiVariableImp::CopyValueFrom(const XiVariableImp& other) {
  if (!other.value_)
    return;
  if (other.value_->GetTypeCode() == XiTypeCode::Array) {
    std::vector<int32_t> counts{other.value_->GetCount()};
    XiValue level = other.value_->GetArrayElement(0);
    while (level && level->GetTypeCode() == XiTypeCode::Array &&
           static_cast<int32_t>(counts.size()) < kMaxDimensions) {
      counts.push_back(level->GetCount());
      level = level->GetArrayElement(0);
    }
    Redimension(counts);
  }
  if (!value_) {
    value_ = XiValue::InitCopy(*other.value_);
    return;
  }
  value_.CopyFrom(other.value_);
}
