// The block cache of a store file (B-tree nodes, data pages): blocks by how
// recently they were used, the unchanged and the changed ones apart, so that
// finding a block is one hash look-up, the victim of a full cache is the least
// recently used unchanged block (the least recently used one when all are
// changed), and a flush visits only the changed blocks. Keys are block or
// page numbers, small and not negative: they index the look-up table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

namespace cdm {

template <typename Item>
class BlockCache {
public:
  using Key = int32_t;
  struct Slot {
    Key key = 0;
    Item item{};
    bool changed = false;
    typename std::list<Slot>::iterator self; //!< the slot's place in its list
  };

  explicit BlockCache(size_t capacity) : capacity_(capacity) {}

  size_t Size() const { return size_; }
  bool IsFull() const { return size_ >= capacity_; }
  void SetCapacity(size_t capacity) { capacity_ = std::max<size_t>(1, capacity); }

  //! The slot of key, now the most recently used; nullptr when it is not cached.
  //! Walks ask for one block again and again: the last one found answers first.
  Slot* Find(Key key) {
    if (last_ && last_->key == key) return last_;
    Slot* slot = At(key);
    if (!slot) return nullptr;
    List& list = slot->changed ? changed_ : unchanged_;
    list.splice(list.end(), list, slot->self);
    return last_ = slot;
  }

  //! The slot a full cache gives up next: the least recently used unchanged
  //! one, else the least recently used changed one; nullptr when empty.
  Slot* Victim() {
    if (!unchanged_.empty()) return &unchanged_.front();
    return changed_.empty() ? nullptr : &changed_.front();
  }

  //! The least recently used changed slot; nullptr when none is changed.
  Slot* OldestChanged() { return changed_.empty() ? nullptr : &changed_.front(); }

  //! Marks the cached slot of key changed or unchanged; it becomes the most recently used.
  void SetChanged(Key key, bool changed) {
    Slot* slot = At(key);
    if (!slot) return;
    List& from = slot->changed ? changed_ : unchanged_;
    List& to = changed ? changed_ : unchanged_;
    slot->changed = changed;
    to.splice(to.end(), from, slot->self);
  }

  //! A slot for key, the most recently used and unchanged: the victim's,
  //! which must be unchanged by now, when the cache is full, else a new one.
  Slot& Take(Key key) {
    typename List::iterator slot;
    if (IsFull() && Victim() && !Victim()->changed) {
      slot = unchanged_.begin();
      where_[static_cast<size_t>(slot->key)] = nullptr;
      unchanged_.splice(unchanged_.end(), unchanged_, slot);
    } else {
      slot = unchanged_.emplace(unchanged_.end());
      slot->self = slot;
      ++size_;
    }
    slot->key = key;
    slot->changed = false;
    if (where_.size() <= static_cast<size_t>(key)) where_.resize(static_cast<size_t>(key) + 1, nullptr);
    where_[static_cast<size_t>(key)] = &*slot;
    last_ = nullptr;
    return *slot;
  }

  void Drop(Key key) {
    Slot* slot = At(key);
    if (!slot) return;
    where_[static_cast<size_t>(key)] = nullptr;
    (slot->changed ? changed_ : unchanged_).erase(slot->self);
    --size_;
    last_ = nullptr;
  }

  void Clear() {
    last_ = nullptr;
    size_ = 0;
    where_.clear();
    unchanged_.clear();
    changed_.clear();
  }

  //! Calls visit(slot) for every changed slot, least recently used first; stops at the first false.
  template <typename Visit>
  bool ForEachChanged(Visit visit) {
    return std::all_of(changed_.begin(), changed_.end(), visit);
  }

private:
  using List = std::list<Slot>;

  Slot* At(Key key) const {
    return key >= 0 && static_cast<size_t>(key) < where_.size() ? where_[static_cast<size_t>(key)] : nullptr;
  }

  size_t capacity_;
  List unchanged_;
  List changed_;
  std::vector<Slot*> where_; //!< by key; nullptr for a key not cached
  size_t size_ = 0;
  Slot* last_ = nullptr; //!< the slot Find answered last, while it is cached
};

} // namespace cdm
