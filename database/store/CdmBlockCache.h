// The block cache of a store file (B-tree nodes, data pages): blocks by how
// recently they were used, the unchanged and the changed ones apart, so that
// finding a block is one hash look-up, the victim of a full cache is the least
// recently used unchanged block (the least recently used one when all are
// changed), and a flush visits only the changed blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>

namespace cdm {

template <typename Key, typename Item>
class BlockCache {
public:
  struct Slot {
    Key key{};
    Item item{};
    bool changed = false;
  };

  explicit BlockCache(size_t capacity) : capacity_(capacity) {}

  size_t Size() const { return where_.size(); }
  bool IsFull() const { return where_.size() >= capacity_; }
  void SetCapacity(size_t capacity) { capacity_ = std::max<size_t>(1, capacity); }

  //! The slot of key, now the most recently used; nullptr when it is not cached.
  //! Walks ask for one block again and again: the last one found answers first.
  Slot* Find(Key key) {
    if (last_ && last_->key == key) return last_;
    const auto found = where_.find(key);
    if (found == where_.end()) return nullptr;
    const typename List::iterator slot = found->second;
    List& list = slot->changed ? changed_ : unchanged_;
    list.splice(list.end(), list, slot);
    return last_ = &*slot;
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
    const auto found = where_.find(key);
    if (found == where_.end()) return;
    const typename List::iterator slot = found->second;
    List& from = slot->changed ? changed_ : unchanged_;
    List& to = changed ? changed_ : unchanged_;
    slot->changed = changed;
    to.splice(to.end(), from, slot);
  }

  //! A slot for key, the most recently used and unchanged: the victim's,
  //! which must be unchanged by now, when the cache is full, else a new one.
  Slot& Take(Key key) {
    typename List::iterator slot;
    if (IsFull() && Victim() && !Victim()->changed) {
      slot = unchanged_.begin();
      where_.erase(slot->key);
      unchanged_.splice(unchanged_.end(), unchanged_, slot);
    } else {
      slot = unchanged_.emplace(unchanged_.end());
    }
    slot->key = key;
    slot->changed = false;
    where_[key] = slot;
    last_ = nullptr;
    return *slot;
  }

  void Drop(Key key) {
    const auto found = where_.find(key);
    if (found == where_.end()) return;
    (found->second->changed ? changed_ : unchanged_).erase(found->second);
    where_.erase(found);
    last_ = nullptr;
  }

  void Clear() {
    last_ = nullptr;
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

  size_t capacity_;
  List unchanged_;
  List changed_;
  std::unordered_map<Key, typename List::iterator> where_;
  Slot* last_ = nullptr; //!< the slot Find answered last, while it is cached
};

} // namespace cdm
