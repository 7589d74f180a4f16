#include "framework/control/XiIdList.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiIdListImp)

// The ranges are kept in ascending order, so that an id is found by binary
// search: an interface registers every control's id at creation, and a walk
// of unsorted ranges made that quadratic in the number of controls. Disjoint,
// never-adjacent ranges come out the same in any order.

XiIdListImp::XiIdListImp(int32_t firstFree) : nextFree_(firstFree) {}

namespace {

//! The first range whose high is not below the id.
std::vector<XiIdListImp::Range>::iterator FirstNotBelow(std::vector<XiIdListImp::Range>& ranges, int32_t id) {
  return std::lower_bound(ranges.begin(), ranges.end(), id,
                          [](const XiIdListImp::Range& range, int32_t value) { return range.high < value; });
}

} // namespace

bool XiIdListImp::MarkUsed(int32_t id) {
  auto after = FirstNotBelow(ranges_, id);
  if (after != ranges_.end() && after->low <= id)
    return false;
  const bool joinsAfter = after != ranges_.end() && int64_t(after->low) - 1 == id;
  const bool joinsBefore = after != ranges_.begin() && int64_t(std::prev(after)->high) + 1 == id;
  int32_t high = id;
  if (joinsBefore && joinsAfter) {
    // The id closes the gap between two ranges: they become one.
    auto before = std::prev(after);
    before->high = after->high;
    high = before->high;
    ranges_.erase(after);
  } else if (joinsBefore) {
    std::prev(after)->high = id;
  } else if (joinsAfter) {
    after->low = id;
    high = after->high;
  } else {
    ranges_.insert(after, Range{id, id});
  }
  if (nextFree_ == id)
    nextFree_ = high + 1;
  return true;
}

bool XiIdListImp::Release(int32_t id) {
  auto range = FirstNotBelow(ranges_, id);
  if (range == ranges_.end() || range->low > id)
    return false;
  if (range->low == id && range->high == id) {
    ranges_.erase(range);
  } else if (id == range->low) {
    range->low = id + 1;
  } else if (id == range->high) {
    range->high = id - 1;
  } else {
    const Range upper{id + 1, range->high};
    range->high = id - 1;
    ranges_.insert(std::next(range), upper);
  }
  return true;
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
