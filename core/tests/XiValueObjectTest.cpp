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

} // namespace
