#include "editor/resfiles/XiResExtentTable.h"

#include <algorithm>
#include <iterator>

namespace {

//! A value an edit can stay inside: it ends at a ")" of its own.
bool IsClosedValue(const XiResNodeImp& node, int32_t valueEnd, int32_t end) {
  return node.GetKind() != XiResKind::Composite && valueEnd < end;
}

} // namespace

void XiResExtentTable::Assign(const XiResTies::Extents& extents) {
  movedNode_ = kNone;
  moveFrom_ = 0;
  moveDelta_ = 0;
  positions_.clear();
  shared_.clear();
  nodes_.clear();
  indexOf_.clear();
  values_.clear();
  positions_.reserve(4 * extents.size());
  shared_.reserve(extents.size());
  nodes_.reserve(extents.size());
  indexOf_.reserve(extents.size());
  for (const auto& [node, extent] : extents) {
    const auto index = static_cast<uint32_t>(nodes_.size());
    indexOf_.emplace(node, index);
    positions_.insert(positions_.end(), {extent.start, extent.openEnd, extent.valueEnd, extent.end});
    shared_.push_back(extent.shared ? 1 : 0);
    nodes_.push_back(node);
    if (IsClosedValue(*node, extent.valueEnd, extent.end))
      values_.push_back(index);
  }
  read_.assign(nodes_.size(), XiResNodeExtent());
  std::sort(values_.begin(), values_.end(), [this](uint32_t a, uint32_t b) { return OpenEndAt(a) < OpenEndAt(b); });
}

const XiResNodeExtent* XiResExtentTable::Find(const XiResNodeImp* node) const {
  const auto found = indexOf_.find(node);
  if (found == indexOf_.end())
    return nullptr;
  const uint32_t index = found->second;
  const int32_t* at = &positions_[4 * index];
  XiResNodeExtent& extent = read_[index];
  extent.start = Now(index, at[0]);
  extent.openEnd = Now(index, at[1]);
  extent.valueEnd = Now(index, at[2]);
  extent.end = Now(index, at[3]);
  extent.shared = shared_[index] != 0;
  return &extent;
}

const XiResNodeImp* XiResExtentTable::ValueHolding(int32_t from, int32_t to) const {
  // The last value that begins at or before from is the only one that can reach to: the ones
  // before it end before it begins.
  const auto after = std::upper_bound(values_.begin(), values_.end(), from,
                                      [this](int32_t at, uint32_t index) { return at < OpenEndAt(index); });
  if (after == values_.begin())
    return nullptr;
  const uint32_t index = *(after - 1);
  const int32_t valueEnd = Now(index, positions_[4 * index + 2]);
  if (to > valueEnd || !IsClosedValue(*nodes_[index], valueEnd, Now(index, positions_[4 * index + 3])))
    return nullptr;
  return nodes_[index];
}

void XiResExtentTable::ResizeValue(const XiResNodeImp* node, int32_t delta) {
  const auto found = indexOf_.find(node);
  if (found == indexOf_.end())
    return;
  const uint32_t index = found->second;
  if (index != movedNode_) {
    ApplyMove();
    movedNode_ = index;
    moveFrom_ = positions_[4 * index + 2];
  }
  moveDelta_ += delta;
  positions_[4 * index + 2] += delta;
  positions_[4 * index + 3] += delta;
}

void XiResExtentTable::MoveAfter(int32_t at, int32_t delta) {
  ApplyMove();
  // A start and a value end stand at a character, an open end and an end after one: the text
  // put in at the position comes before the first and after the second.
  for (size_t index = 0; index < positions_.size(); index += 4) {
    positions_[index] += positions_[index] >= at ? delta : 0;
    positions_[index + 1] += positions_[index + 1] > at ? delta : 0;
    positions_[index + 2] += positions_[index + 2] >= at ? delta : 0;
    positions_[index + 3] += positions_[index + 3] > at ? delta : 0;
  }
}

void XiResExtentTable::ApplyMove() {
  if (movedNode_ == kNone)
    return;
  int32_t* own = &positions_[4 * movedNode_];
  const int32_t kept[4] = {own[0], own[1], own[2], own[3]};
  // One pass without branches over every position; the moved node's own are up to date already.
  for (int32_t& position : positions_)
    position += position >= moveFrom_ ? moveDelta_ : 0;
  std::copy(std::begin(kept), std::end(kept), own);
  movedNode_ = kNone;
  moveDelta_ = 0;
}
