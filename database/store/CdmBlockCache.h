// The block cache of a store file (B-tree nodes, data pages): blocks by how
// recently they were used, the unchanged and the changed ones apart, so that
// finding a block is one hash look-up, the victim of a full cache is the least
// recently used unchanged block (the least recently used one when all are
// changed), and a flush visits only the changed blocks. Keys are block or
// page numbers, small and not negative: they index the look-up table.
//
// The two recency lists link slot numbers in one small array of their own: a
// look-up that makes a block the most recently used touches a few bytes of
// that array, not the neighbours' block images, which a search meets cold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace cdm {

template <typename Item>
class BlockCache {
public:
  using Key = int32_t;
  struct Slot {
    Key key = 0;
    bool changed = false;
    int32_t link = 0; //!< the slot's place in the links
    Item item{};      //!< last: the fields above share a cache line with the item's start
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
    MoveToBack(ListOf(*slot), slot->link);
    return last_ = slot;
  }

  //! The slot a full cache gives up next: the least recently used unchanged
  //! one, else the least recently used changed one; nullptr when empty.
  Slot* Victim() {
    if (Slot* unchanged = Front(kUnchanged)) return unchanged;
    return Front(kChanged);
  }

  //! The least recently used changed slot; nullptr when none is changed.
  Slot* OldestChanged() { return Front(kChanged); }

  //! Marks the cached slot of key changed or unchanged; it becomes the most recently used.
  void SetChanged(Key key, bool changed) {
    Slot* slot = At(key);
    if (!slot) return;
    slot->changed = changed;
    MoveToBack(ListOf(*slot), slot->link);
  }

  //! A slot for key, the most recently used and unchanged: the victim's,
  //! which must be unchanged by now, when the cache is full, else a new one
  //! (or one given up by Drop, its item as it was left).
  Slot& Take(Key key) {
    Slot* slot = nullptr;
    if (IsFull() && Victim() && !Victim()->changed) {
      slot = Victim();
      where_[static_cast<size_t>(slot->key)] = nullptr;
    } else if (!free_.empty()) {
      slot = &SlotOf(free_.back());
      free_.pop_back();
      ++size_;
    } else {
      slot = &slots_.emplace_back();
      slot->link = static_cast<int32_t>(links_.size());
      links_.push_back(Link{slot->link, slot->link});
      ++size_;
    }
    slot->key = key;
    slot->changed = false;
    MoveToBack(kUnchanged, slot->link);
    if (where_.size() <= static_cast<size_t>(key)) where_.resize(static_cast<size_t>(key) + 1, nullptr);
    where_[static_cast<size_t>(key)] = slot;
    last_ = nullptr;
    return *slot;
  }

  void Drop(Key key) {
    Slot* slot = At(key);
    if (!slot) return;
    where_[static_cast<size_t>(key)] = nullptr;
    Unlink(slot->link);
    free_.push_back(slot->link);
    --size_;
    last_ = nullptr;
  }

  void Clear() {
    last_ = nullptr;
    size_ = 0;
    where_.clear();
    slots_.clear();
    free_.clear();
    links_.assign({Link{kUnchanged, kUnchanged}, Link{kChanged, kChanged}});
  }

  //! Calls visit(slot) for every changed slot, least recently used first; stops at the first false.
  template <typename Visit>
  bool ForEachChanged(Visit visit) {
    for (int32_t link = links_[kChanged].next; link != kChanged;) {
      const int32_t next = links_[static_cast<size_t>(link)].next;
      if (!visit(SlotOf(link))) return false;
      link = next;
    }
    return true;
  }

  //! The first slot for which test(slot) holds, the changed slots first, each list most recently
  //! used first; nullptr when none does. The recency of the slots is left as it was.
  template <typename Test>
  Slot* FindRecent(Test test) {
    for (const int32_t head : {kChanged, kUnchanged}) {
      for (int32_t link = links_[static_cast<size_t>(head)].previous; link != head;
           link = links_[static_cast<size_t>(link)].previous) {
        if (test(SlotOf(link))) return &SlotOf(link);
      }
    }
    return nullptr;
  }

  //! The changed slots, least recently used first.
  std::vector<Slot*> ChangedSlots() {
    std::vector<Slot*> used;
    (void)ForEachChanged([&used](Slot& slot) {
      used.push_back(&slot);
      return true;
    });
    return used;
  }

  //! Calls write(first key, images) for each run of the slots with neighbouring keys, in key order, so
  //! that neighbouring blocks go in one write; image(slot) is a slot's bytes. Stops at the first false.
  template <typename Image, typename Write>
  static bool WriteRuns(const std::vector<Slot*>& slots, Image image, Write write) {
    // Each slot's key and bytes are read once: the sort then moves pairs, not
    // pointers to slots thousands of bytes apart that each comparison would visit.
    std::vector<std::pair<Key, const uint8_t*>> placed;
    placed.reserve(slots.size());
    for (Slot* slot : slots) placed.emplace_back(slot->key, image(*slot));
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const uint8_t*> run;
    for (size_t first = 0; first < placed.size();) {
      run.clear();
      size_t next = first;
      do {
        run.push_back(placed[next].second);
        ++next;
      } while (next < placed.size() && placed[next].first == placed[next - 1].first + 1);
      if (!write(placed[first].first, run)) return false;
      first = next;
    }
    return true;
  }

private:
  //! The heads of the two lists: links 0 and 1; a slot's link is 2 and up.
  static constexpr int32_t kUnchanged = 0;
  static constexpr int32_t kChanged = 1;
  static constexpr int32_t kHeads = 2;
  //! Neighbours in a circular list through its head: head.next is the least recently used.
  struct Link {
    int32_t previous;
    int32_t next;
  };

  Slot* At(Key key) const {
    return key >= 0 && static_cast<size_t>(key) < where_.size() ? where_[static_cast<size_t>(key)] : nullptr;
  }
  Slot& SlotOf(int32_t link) { return slots_[static_cast<size_t>(link - kHeads)]; }
  static int32_t ListOf(const Slot& slot) { return slot.changed ? kChanged : kUnchanged; }
  Slot* Front(int32_t head) {
    const int32_t first = links_[static_cast<size_t>(head)].next;
    return first == head ? nullptr : &SlotOf(first);
  }
  void Unlink(int32_t link) {
    const Link here = links_[static_cast<size_t>(link)];
    links_[static_cast<size_t>(here.previous)].next = here.next;
    links_[static_cast<size_t>(here.next)].previous = here.previous;
    links_[static_cast<size_t>(link)] = Link{link, link};
  }
  void MoveToBack(int32_t head, int32_t link) {
    Link& last = links_[static_cast<size_t>(head)];
    if (last.previous == link) return;
    Unlink(link);
    const int32_t previous = last.previous;
    links_[static_cast<size_t>(link)] = Link{previous, head};
    links_[static_cast<size_t>(previous)].next = link;
    last.previous = link;
  }

  size_t capacity_;
  std::deque<Slot> slots_;    //!< never moved: slot pointers stay valid while the slot is cached
  std::vector<Link> links_{Link{kUnchanged, kUnchanged}, Link{kChanged, kChanged}};
  std::vector<int32_t> free_; //!< links of slots given up by Drop
  std::vector<Slot*> where_;  //!< by key; nullptr for a key not cached
  size_t size_ = 0;
  Slot* last_ = nullptr;      //!< the slot Find answered last, while it is cached
};

} // namespace cdm
