#include "framework/control/XiIdList.h"

XI_DEFINE_IDENTITY(XiIdListImp)

XiIdListImp::XiIdListImp(int32_t firstFree) : nextFree_(firstFree) {}

bool XiIdListImp::MarkUsed(int32_t id) {
  size_t adjacent = ranges_.size();
  for (size_t index = 0; index < ranges_.size(); ++index) {
    Range& range = ranges_[index];
    if (range.low <= id && id <= range.high)
      return false;
    if (int64_t(range.low) - 1 != id && int64_t(range.high) + 1 != id)
      continue;
    if (adjacent == ranges_.size()) {
      adjacent = index;
      continue;
    }
    // The id closes the gap between two ranges: they become one.
    Range& first = ranges_[adjacent];
    if (first.low < range.low)
      first.high = range.high;
    else
      first.low = range.low;
    const int32_t high = first.high;
    ranges_.erase(ranges_.begin() + ptrdiff_t(index));
    if (nextFree_ == id)
      nextFree_ = high + 1;
    return true;
  }
  if (adjacent == ranges_.size()) {
    ranges_.push_back(Range{id, id});
    if (nextFree_ == id)
      ++nextFree_;
    return true;
  }
  Range& range = ranges_[adjacent];
  if (int64_t(range.low) - 1 == id)
    range.low = id;
  else
    range.high = id;
  if (nextFree_ == id)
    nextFree_ = range.high + 1;
  return true;
}

bool XiIdListImp::Release(int32_t id) {
  for (size_t index = 0; index < ranges_.size(); ++index) {
    Range& range = ranges_[index];
    if (id < range.low || id > range.high)
      continue;
    if (range.low == id && range.high == id)
      ranges_.erase(ranges_.begin() + ptrdiff_t(index));
    else if (id == range.low)
      range.low = id + 1;
    else if (id == range.high)
      range.high = id - 1;
    else {
      const Range upper{id + 1, range.high};
      range.high = id - 1;
      ranges_.push_back(upper);
    }
    return true;
  }
  return false;
}

int32_t XiIdListImp::TakeNextId() {
  const int32_t id = nextFree_;
  (void)MarkUsed(id); // the next free id is free by construction
  return id;
}

void XiIdListImp::SetNextAtLeast(int32_t value) {
  if (nextFree_ < value)
    nextFree_ = value;
}
