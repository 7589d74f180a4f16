// A plain stack of 32-bit integers: the expression parser's operator stack.
// Storage is made at the first push (50 slots) and grows by 50 when full;
// Clear keeps it for the next expression.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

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

private:
  void Grow() {
    auto items = std::make_unique<int32_t[]>(static_cast<size_t>(capacity_ + kGrowthStep));
    if (count_ > 0)
      std::memcpy(items.get(), items_.get(), static_cast<size_t>(count_) * sizeof(int32_t));
    items_ = std::move(items);
    capacity_ += kGrowthStep;
  }

  std::unique_ptr<int32_t[]> items_; //!< null until the first push
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
