// The ordered collections: growable arrays of counted handles, plain pointers
// and strings, and the index iterators that walk them.
//
// All arrays share one shape:
//
//   growth step  int32    slots added at a time, at least 1
//   count        int32    elements in use
//   elements     pointer  block of slots, null until the first insertion
//
//   block: [e0][e1] ... [e(count-1)][empty] ... [empty]
//          <------ a multiple of the growth step slots ------>
//
// The block grows by one step exactly when an insertion finds it full, and is
// freed only by RemoveAll; removals keep it. Slots at and beyond the count hold
// the empty value (empty handle, empty string, null pointer). A handle array
// owns one reference per element and a string array one string per element; a
// pointer array owns nothing its elements point to. No operation checks its
// index: callers keep indexes in range.
//
//   XiTypedArray<Handle>  handles of one class; XiArray holds XiHandleBase
//   XiTypedPtrArray<T>    pointers to T; XiPtrArray holds void*
//   XiStringArray         XiString values
//   XiArrayIter<Array>    index iterator over any of them
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"

#include <cstdint>
#include <memory>
#include <utility>

//! The shape every array shares, over one kind of slot.
template <class Slot>
class XiSlotArray {
public:
  using SlotType = Slot;

  //! Count 0, no block. A step below 1 is taken as 1.
  explicit XiSlotArray(int32_t growthStep) : step_(growthStep < 1 ? 1 : growthStep) {}
  ~XiSlotArray() { RemoveAll(); }
  XiSlotArray(const XiSlotArray&) = delete;
  XiSlotArray& operator=(const XiSlotArray&) = delete;
  XiSlotArray(XiSlotArray&& other) noexcept
      : step_(other.step_), count_(std::exchange(other.count_, 0)), block_(std::move(other.block_)) {}
  XiSlotArray& operator=(XiSlotArray&& other) noexcept;

  //! Inserts before index; an index below 0 or above the count appends.
  void InsertAt(Slot element, int32_t index);
  void Append(Slot element) { InsertAt(std::move(element), -1); }
  //! Releases every element and frees the block; count 0.
  void RemoveAll();

  int32_t Count() const { return count_; }
  int32_t GrowthStep() const { return step_; }
  //! The address of a slot; the index is not checked.
  Slot* SlotAt(int32_t index) { return &block_[index]; }
  const Slot* SlotAt(int32_t index) const { return &block_[index]; }

  //! The index of the first element for which compare(element, key) is 0, or -1.
  template <class Key, class Compare>
  int32_t FindIndex(const Key& key, Compare compare) const {
    for (int32_t index = 0; index < count_; ++index) {
      if (compare(block_[index], key) == 0)
        return index;
    }
    return -1;
  }

protected:
  //! Removes the element at index and hands it to the caller, so that a
  //! released object's destructor only ever sees a consistent array.
  Slot Take(int32_t index);
  //! Makes the step and the block n slots when n is at least the step and the
  //! count; false (nothing changed) otherwise.
  bool SetCapacity(int32_t n);

  int32_t step_;
  int32_t count_ = 0;
  std::unique_ptr<Slot[]> block_;

private:
  void GrowInserting(Slot element, int32_t index);
};

template <class Slot>
XiSlotArray<Slot>& XiSlotArray<Slot>::operator=(XiSlotArray&& other) noexcept {
  if (this == &other)
    return *this;
  std::unique_ptr<Slot[]> old = std::exchange(block_, std::move(other.block_));
  step_ = other.step_;
  count_ = std::exchange(other.count_, 0);
  return *this;
}

template <class Slot>
void XiSlotArray<Slot>::InsertAt(Slot element, int32_t index) {
  if (index < 0 || index > count_)
    index = count_;
  if (!block_) {
    block_ = std::make_unique<Slot[]>(static_cast<size_t>(step_));
  } else if (count_ > 0 && count_ % step_ == 0) {
    GrowInserting(std::move(element), index);
    return;
  }
  for (int32_t slot = count_; slot > index; --slot)
    block_[slot] = std::move(block_[slot - 1]);
  block_[index] = std::move(element);
  ++count_;
}

template <class Slot>
void XiSlotArray<Slot>::GrowInserting(Slot element, int32_t index) {
  auto block = std::make_unique<Slot[]>(static_cast<size_t>(count_) + static_cast<size_t>(step_));
  for (int32_t slot = 0; slot < index; ++slot)
    block[slot] = std::move(block_[slot]);
  block[index] = std::move(element);
  for (int32_t slot = index; slot < count_; ++slot)
    block[slot + 1] = std::move(block_[slot]);
  block_ = std::move(block);
  ++count_;
}

template <class Slot>
Slot XiSlotArray<Slot>::Take(int32_t index) {
  Slot removed = std::move(block_[index]);
  --count_;
  for (int32_t slot = index; slot < count_; ++slot)
    block_[slot] = std::move(block_[slot + 1]);
  block_[count_] = Slot();
  return removed;
}

template <class Slot>
void XiSlotArray<Slot>::RemoveAll() {
  // The elements are released only after the array is empty again.
  std::unique_ptr<Slot[]> old = std::move(block_);
  count_ = 0;
}

template <class Slot>
bool XiSlotArray<Slot>::SetCapacity(int32_t n) {
  if (n < step_ || n < count_)
    return false;
  step_ = n;
  if (n == count_)
    return true;
  auto block = std::make_unique<Slot[]>(static_cast<size_t>(n));
  for (int32_t slot = 0; slot < count_; ++slot)
    block[slot] = std::move(block_[slot]);
  block_ = std::move(block);
  return true;
}

extern template class XiSlotArray<XiHandleBase>;
extern template class XiSlotArray<void*>;
extern template class XiSlotArray<XiString>;

//! An array of counted handles of one class (Handle is XiHandle<T, ...> or XiHandleBase).
template <class Handle>
class XiTypedArray : public XiSlotArray<Handle> {
public:
  explicit XiTypedArray(int32_t growthStep) : XiSlotArray<Handle>(growthStep) {}

  void RemoveAt(int32_t index) { (void)this->Take(index); }

  //! The slot of the first element for which compare(element, key) is 0, else
  //! the slot of one shared handle that is always empty (read it, never store).
  template <class Key, class Compare>
  const Handle* FindIf(const Key& key, Compare compare) const {
    const int32_t index = this->FindIndex(key, compare);
    return index < 0 ? &EmptyHandle() : this->SlotAt(index);
  }

  //! The element-name callback: 0 when the element's name equals the key
  //! ignoring case. An empty element matches no name.
  static int32_t CompareName(const Handle& element, const XiString& name) {
    if (element.IsNullHandle())
      return 1;
    return element->GetName().Compare(name, 1);
  }

  static const Handle& EmptyHandle() {
    static const Handle empty;
    return empty;
  }
};

//! Handles of any class.
class XiArray : public XiTypedArray<XiHandleBase> {
public:
  explicit XiArray(int32_t growthStep) : XiTypedArray<XiHandleBase>(growthStep) {}
};

//! An array of plain pointers to T; it owns nothing they point to.
template <class T>
class XiTypedPtrArray : public XiSlotArray<T*> {
public:
  explicit XiTypedPtrArray(int32_t growthStep) : XiSlotArray<T*>(growthStep) {}

  T* ValueAt(int32_t index) const { return this->block_[index]; }
  //! Removes the element at index and returns it.
  T* RemoveAt(int32_t index) { return this->Take(index); }
  using XiSlotArray<T*>::SetCapacity;

  //! The first element for which compare(element, key) is 0, or null.
  template <class Key, class Compare>
  T* Find(const Key& key, Compare compare) const {
    const int32_t index = this->FindIndex(key, compare);
    return index < 0 ? nullptr : ValueAt(index);
  }

  //! The first element whose name equals the key ignoring case, or null.
  T* FindByName(const XiString& name) const { return Find(name, &CompareName); }

  //! The element-name callback; a null element matches no name.
  static int32_t CompareName(T* element, const XiString& name) {
    if (!element)
      return 1;
    return element->GetName().Compare(name, 1);
  }
};

//! Untyped pointers (or integers stored in pointer slots).
class XiPtrArray : public XiTypedPtrArray<void> {
public:
  explicit XiPtrArray(int32_t growthStep) : XiTypedPtrArray<void>(growthStep) {}
};

//! An array of strings; it owns one string per element.
class XiStringArray : public XiSlotArray<XiString> {
public:
  explicit XiStringArray(int32_t growthStep) : XiSlotArray<XiString>(growthStep) {}

  void RemoveAt(int32_t index) { (void)Take(index); }
  //! The index of the first element equal to the text (case-sensitive), or -1.
  int32_t Find(const XiString& text) const;
  //! A copy of the first element equal to the text, or the empty string.
  XiString Lookup(const XiString& text) const;
  //! The index of an element equal to the text without regard to case, by a
  //! binary search of an array sorted that way; -1 when there is none.
  int32_t FindSorted(const XiString& text) const;
};

//! An index iterator over one array (not owned). It stands at index 0 when made
//! and may stand anywhere from -1 to the count; only 0 <= index < count is valid.
template <class Array>
class XiArrayIter {
public:
  explicit XiArrayIter(Array& array) : array_(&array) {}

  //! Index 0; true when the array has an element.
  bool First() {
    index_ = 0;
    return array_->Count() > 0;
  }
  //! Index count - 1; true when that is an element.
  bool ToLast() {
    index_ = array_->Count() - 1;
    return index_ >= 0;
  }
  bool IsValid() const { return index_ >= 0 && index_ < array_->Count(); }
  //! One on; past the end the index stays at the count and the answer is false.
  bool Next() {
    const int32_t count = array_->Count();
    if (++index_ < count)
      return true;
    index_ = count;
    return false;
  }
  //! One back; before the start the index stays at -1 and the answer is false.
  bool Previous() {
    if (--index_ >= 0)
      return true;
    index_ = -1;
    return false;
  }

  int32_t Index() const { return index_; }
  auto* CurrentSlot() const { return array_->SlotAt(index_); }
  //! The current element of a pointer array.
  auto CurrentValue() const { return array_->ValueAt(index_); }
  //! Removes the current element; the index now stands on the one that followed.
  decltype(auto) RemoveCurrent() { return array_->RemoveAt(index_); }

private:
  Array* array_;
  int32_t index_ = 0;
};

template <class Handle>
using XiTypedArrayIter = XiArrayIter<XiTypedArray<Handle>>;
template <class T>
using XiTypedPtrArrayIter = XiArrayIter<XiTypedPtrArray<T>>;
