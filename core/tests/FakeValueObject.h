// A minimal script object and class for the tests of Object values and types:
// the object holds one number, compares and copies by it, and counts holds.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueObject.h"

class FakeValueObject : public XiValueObjectImp {
public:
  explicit FakeValueObject(int32_t number = 0) : number(number) {}

  int32_t CompareObject(const XiValueObjectImp& other, int32_t) const override {
    const int32_t theirs = static_cast<const FakeValueObject&>(other).number;
    return number < theirs ? -1 : (number > theirs ? 1 : 0);
  }
  void CopyFromValue(const XiValueImp& value) override {
    XiValueObject object = value.GetObjectValue();
    if (object)
      number = static_cast<FakeValueObject*>(object.Get())->number;
  }
  XiValueObject CloneObject() const override { return XiValueObject(new FakeValueObject(number)); }
  void AdjustHolds(bool flag) override { adjustments += flag ? 1 : -1; }

  static int32_t NumberOf(const XiValueObject& object) {
    return static_cast<FakeValueObject*>(object.Get())->number;
  }

  int32_t number;
  int32_t adjustments = 0;
};

class FakeValueObjectDef : public XiValueObjectDefImp {
public:
  explicit FakeValueObjectDef(const char* name, int32_t instanceSize = 24)
      : name_(name), instanceSize_(instanceSize) {}

  void GetName(XiString& name) const override { name = name_; }
  int32_t GetInstanceSize() const override { return instanceSize_; }
  XiValueObject CreateInstance() override {
    ++instancesMade;
    return XiValueObject(new FakeValueObject(7));
  }

  int32_t instancesMade = 0;

private:
  XiString name_;
  int32_t instanceSize_;
};

//! An Object type of the class; the caller's handle keeps the class alive,
//! as types hold their class without a reference.
inline XiValueType MakeObjectType(const XiValueObjectDef& classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(classDef);
  return type;
}
