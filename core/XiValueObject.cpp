/*
 * Keeps an object's hold count and passes each hold or release on through AdjustHolds.
 */
#include "core/XiValueObject.h"

XI_DEFINE_IDENTITY(XiValueObjectImp)
XI_DEFINE_IDENTITY(XiValueObjectDefImp)

void XiValueObjectImp::SetHeld(bool flag) {
  held_ = flag ? 1 : 0;
  if (flag) {
    AdjustHolds(true);
    ++holdCount_;
    return;
  }
  --holdCount_;
  AdjustHolds(false);
}
