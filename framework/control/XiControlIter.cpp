#include "framework/control/XiControlIter.h"

#include "framework/control/XiControl.h"

XI_DEFINE_IDENTITY(XiControlIterImp)

XiControlIterImp::XiControlIterImp(const XiHandle<XiControlImp>& control) {
  if (!control)
    return;
  const int32_t count = control->ChildCount();
  children_.reserve(size_t(count));
  for (int32_t index = 0; index < count; ++index)
    if (const XiControl child = control->GetChild(index))
      children_.push_back(child.Get());
}

bool XiControlIterImp::First() {
  position_ = 0;
  return !children_.empty();
}

bool XiControlIterImp::IsValid() const {
  return position_ >= 0 && position_ < Count();
}

XiControlImp* XiControlIterImp::Current() const {
  return IsValid() ? children_[size_t(position_)] : nullptr;
}

bool XiControlIterImp::Next() {
  if (position_ < Count())
    ++position_;
  return position_ < Count();
}

bool XiControlIterImp::Previous() {
  if (position_ == 0) {
    position_ = Count();
    return false;
  }
  --position_;
  return true;
}

bool XiControlIterImp::DeleteCurrent() {
  if (!IsValid())
    return false;
  XiControlImp* current = children_[size_t(position_)];
  children_.erase(children_.begin() + position_);
  current->Remove();
  return true;
}
