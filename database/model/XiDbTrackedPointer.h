// Tracked pointers: non-owning pointers to an object that become null when the
// object dies and that move, all together, to a replacement object.
//
//   target (XiDynamicObject<T>)        cells (TrackedPointer<T>)
//   list: [&cell1] <-> [&cell2] ...    cell1.target_ --> target
//
// The target keeps the addresses of the cells that point at it, in the order
// they were registered; a cell must stay at one address while registered.
// Counted handles keep targets alive; tracked pointers never do.
#pragma once

#include <cstdint>
#include <list>

template <class T>
class TrackedPointer;

template <class T>
class XiDynamicObject {
public:
  XiDynamicObject() = default;
  XiDynamicObject(const XiDynamicObject&) {}
  XiDynamicObject& operator=(const XiDynamicObject&) { return *this; }
  //! Every cell still pointing here becomes null, front first.
  ~XiDynamicObject() {
    while (!cells_.empty())
      cells_.front()->Assign(nullptr);
  }

  //! Appends the cell at the end of the list.
  void Register(TrackedPointer<T>* cell) { cells_.push_back(cell); }
  //! Removes every entry that holds the cell.
  void Unregister(TrackedPointer<T>* cell) { cells_.remove(cell); }
  //! Moves every cell to the new target, front first, keeping their order.
  //! The new target must not be this object.
  void RedirectAll(T* target) {
    if (static_cast<XiDynamicObject*>(target) == this)
      return; // each step would append the front cell again
    while (!cells_.empty())
      cells_.front()->Assign(target);
  }

  int32_t TrackedCount() const { return static_cast<int32_t>(cells_.size()); }
  //! The cell at a position of the list, or null past its end.
  const TrackedPointer<T>* TrackedAt(int32_t index) const {
    for (const TrackedPointer<T>* cell : cells_) {
      if (index-- == 0)
        return cell;
    }
    return nullptr;
  }

private:
  std::list<TrackedPointer<T>*> cells_; //!< addresses of the cells, in registration order
};

template <class T>
class TrackedPointer {
public:
  TrackedPointer() = default;
  explicit TrackedPointer(T* target) { Assign(target); }
  TrackedPointer(const TrackedPointer& other) { Assign(other.target_); }
  TrackedPointer& operator=(const TrackedPointer& other) {
    Assign(other.target_);
    return *this;
  }
  ~TrackedPointer() {
    if (target_)
      Base(target_)->Unregister(this);
  }

  //! Leaves the old target's list, then joins the new one's (at its end).
  void Assign(T* target) {
    if (target_)
      Base(target_)->Unregister(this);
    target_ = target;
    if (target_)
      Base(target_)->Register(this);
  }

  T* Get() const { return target_; }
  T* operator->() const { return target_; }
  bool IsNull() const { return target_ == nullptr; }

private:
  static XiDynamicObject<T>* Base(T* target) { return static_cast<XiDynamicObject<T>*>(target); }

  T* target_ = nullptr; //!< the target, or null
};
