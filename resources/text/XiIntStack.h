// A plain stack of 32-bit integers: the expression parser's operator stack.
// Storage is made at the first push (50 slots); when full it grows by 50 or
// by its capacity, whichever is more, so a long chain of pending operators
// (a ? 1 : a ? 2 : ...) is stacked in linear time. Clear keeps the storage
// for the next expression.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

class XiIntStack {
public:
  static constexpr int32_t kGrowthStep = 50;

  XiIntStack() = default;
  XiIntStack(const XiIntStack&) = delete;
  XiIntStack& operator=(const XiIntStack&) = delete;

  void Push(int32_t value) {
    if (count_ == capacity_)
      Grow();
    items_[count_++] = value;
  }
  //! The caller makes sure the stack is not empty.
  int32_t Pop() { return items_[--count_]; }
  int32_t Top() const { return items_[count_ - 1]; }
  void Clear() { count_ = 0; }
  bool IsEmpty() const { return count_ == 0; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  //! Exchanges the contents of the two stacks.
  void Swap(XiIntStack& other) {
    std::swap(items_, other.items_);
    std::swap(capacity_, other.capacity_);
    std::swap(count_, other.count_);
  }

private:
  void Grow() {
    const int32_t capacity = capacity_ + (capacity_ > kGrowthStep ? capacity_ : kGrowthStep);
    auto items = std::make_unique<int32_t[]>(static_cast<size_t>(capacity));
    if (count_ > 0)
      std::memcpy(items.get(), items_.get(), static_cast<size_t>(count_) * sizeof(int32_t));
    items_ = std::move(items);
    capacity_ = capacity;
  }

  std::unique_ptr<int32_t[]> items_; //!< null until the first push
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
