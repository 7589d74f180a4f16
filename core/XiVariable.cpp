#include "core/XiVariable.h"

#include "core/XiExactClass.h"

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
      XiIsOfExactClass<XiValueImp>(*own) && own->StorePlainLong(number))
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
