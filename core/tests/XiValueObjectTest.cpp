#include "core/XiValueObject.h"

#include "core/tests/FakeValueObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(XiValueObject, StartsUnheldAndIdle) {
  FakeValueObject object;
  EXPECT_EQ(object.GetHoldCount(), 0);
  EXPECT_FALSE(object.IsHeld());
  EXPECT_EQ(object.GetBusyMarker(), 0u);
  EXPECT_TRUE(object.IsKindOf(XiValueObjectImp::StaticClassId()));
}

TEST(XiValueObject, HoldThenReleaseRestoresCount) {
  FakeValueObject object;
  object.SetHeld(true);
  EXPECT_EQ(object.GetHoldCount(), 1);
  EXPECT_TRUE(object.IsHeld());
  EXPECT_EQ(object.adjustments, 1);
  object.SetHeld(false);
  EXPECT_EQ(object.GetHoldCount(), 0);
  EXPECT_FALSE(object.IsHeld());
  EXPECT_EQ(object.adjustments, 0);
}

TEST(XiValueObject, AdjustsMembersBeforeCountingAHold) {
  // The member adjustment sees the count before a hold and after a release.
  class Recorder : public FakeValueObject {
  public:
    void AdjustHolds(bool) override { seen.push_back(GetHoldCount()); }
    std::vector<int32_t> seen;
  } object;
  object.SetHeld(true);
  object.SetHeld(true);
  object.SetHeld(false);
  EXPECT_EQ(object.seen, (std::vector<int32_t>{0, 1, 1}));
}

// An object holding the next one of a chain through an Object value, as a
// script object's member does, and counting the objects alive.
class LinkObject : public FakeValueObject {
public:
  LinkObject() { ++alive; }
  ~LinkObject() override { --alive; }
  XiValue next = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Object));
  static inline int32_t alive = 0;
};

//! A chain of `count` linked objects in a value that holds its first.
XiValue Chain(int32_t count) {
  const XiValue head = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Object));
  XiValue last = head;
  for (int32_t index = 0; index < count; ++index) {
    auto* link = new LinkObject();
    last->SetObjectValue(XiValueObject(link));
    last = link->next;
  }
  return head;
}

// Each object frees the next as its last holder goes: a chain far longer
// than the stack is deep is freed whether its first value goes or is given
// another object, and inside an array whose elements go last first.
TEST(XiValueObject, ALongChainOfObjectsIsFreedWithoutGoingDeepInTheStack) {
  constexpr int32_t kLength = 200000;
  {
    XiValue head = Chain(kLength);
    ASSERT_EQ(LinkObject::alive, kLength);
    head = XiValue();
    EXPECT_EQ(LinkObject::alive, 0);
  }
  const XiValue head = Chain(kLength);
  head->SetObjectValue(XiValueObject());
  EXPECT_EQ(LinkObject::alive, 0);
  {
    const XiValueType arrayType = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    arrayType->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::Object));
    arrayType->SetLength(kLength);
    XiValue array = XiValue::InitOfType(arrayType);
    std::vector<LinkObject*> links;
    for (int32_t index = 0; index < kLength; ++index) {
      links.push_back(new LinkObject());
      array->GetArrayElement(index)->SetObjectValue(XiValueObject(links.back()));
    }
    for (int32_t index = 0; index + 1 < kLength; ++index)
      links[static_cast<size_t>(index)]->next->SetObjectValue(array->GetArrayElement(index + 1)->GetObjectValue());
    array = XiValue();
    EXPECT_EQ(LinkObject::alive, 0);
  }
}

} // namespace
