// The sorted map: a probabilistic skip list of caller-owned entries, ordered by a
// comparison callback passed with every keyed operation, and its iterators,
// which pin the node they stand on so that removing it does not free it under them.
//
//   header ---------------------------> [n2] ---------------------------> null   level 2
//   header ------------> [n1] --------> [n2] ------------> [n4] --------> null   level 1
//   header --> [n0] ---> [n1] --> ... > [n2] --> [n3] ---> [n4] --------> null   level 0
//          <--  back links at level 0; the header's back link is the last node
//
// A node of level L has L + 1 forward links, allocated with it in one block:
//
//   XiSkipNode: [back][entry][pins int32][deleted byte] then [link 0] ... [link L]
//
// A node reaches level L or more with probability 2^-L, capped at maximum level - 1,
// so no node (the header included) has more than maximum-level links. The list's
// level is the highest link index in use and grows by at most one per insertion.
//
// XiNamedSkipList is the variant whose entries are heap cells holding one counted
// handle each, ordered by the objects' names ignoring case; it owns its cells.
#pragma once

#include "core/XiString.h"

#include <cstdint>

//! (stored entry, key): negative, zero or positive as the entry sorts before,
//! equal to or after the key.
using XiSkipCompare = int32_t (*)(const void* entry, const void* key);

//! How XiSkipList::FindNode and XiSkipListIter::Seek choose a node for a key.
enum class XiSkipSeek : int32_t {
  kExact = 0,      //!< the entry equal to the key
  kBelow = 1,      //!< the greatest entry below the key
  kAtOrBelow = 2,  //!< the greatest entry at or below the key
  kAbove = 3,      //!< the smallest entry above the key
  kAtOrAbove = 4,  //!< the smallest entry at or above the key
};

//! One node of a skip list; its forward links follow it in the same allocation.
struct XiSkipNode {
  XiSkipNode* back = nullptr;  //!< previous node at level 0 (the header's: the last node)
  void* entry = nullptr;       //!< the caller's entry; the header holds none
  int32_t pins = 0;            //!< iterators standing on the node
  bool deleted = false;        //!< unlinked while pinned: freed at the last unpin

  XiSkipNode** Links() { return reinterpret_cast<XiSkipNode**>(this + 1); }
  XiSkipNode* Next() { return Links()[0]; }

  //! A node with level + 1 null forward links.
  static XiSkipNode* Make(int32_t level, void* entry);
  static void Free(XiSkipNode* node);
};

class XiSkipList {
public:
  static constexpr int32_t kDefaultMaxLevel = 16;

  //! An empty list; a maximum level below 1 is taken as 1.
  explicit XiSkipList(int32_t maxLevel = kDefaultMaxLevel);
  //! Clears the list; nodes still pinned are freed by their last iterator.
  ~XiSkipList();
  XiSkipList(const XiSkipList&) = delete;
  XiSkipList& operator=(const XiSkipList&) = delete;

  //! Seeds the generator every list draws its levels from. Until this is called
  //! the first list made seeds it from the clock; call it before making the
  //! lists whose shape must repeat.
  static void SeedRandom(uint32_t seed);

  //! The entry equal to the key, or null.
  void* Find(const void* key, XiSkipCompare compare) const;
  //! The node the mode selects for the key, or null.
  XiSkipNode* FindNode(const void* key, XiSkipCompare compare, XiSkipSeek mode) const;
  //! False, leaving the list unchanged, when an entry equal to this one is there.
  bool Insert(void* entry, XiSkipCompare compare);
  //! Unlinks the entry equal to the key and returns it; null when there is none.
  void* Remove(const void* key, XiSkipCompare compare);
  //! Drops every node; the entries are left to their owner.
  void Clear();

  int32_t Count() const { return count_; }
  //! The highest link index in use; 0 for an empty list.
  int32_t Level() const { return level_; }
  int32_t MaxLevel() const { return maxLevel_; }

private:
  friend class XiSkipListIter;

  //! Walks down from the header, filling the update array, and answers the
  //! node the mode selects.
  XiSkipNode* Search(const void* key, XiSkipCompare compare, XiSkipSeek mode) const;
  int32_t RandomLevel();
  void RefillRandomBits();
  //! Frees an unlinked node, or marks it deleted when an iterator stands on it.
  static void Discard(XiSkipNode* node);
  XiSkipNode* First() const { return header_->Next(); }
  XiSkipNode* Last() const { return header_->back; }

  XiSkipNode* header_;
  XiSkipNode** update_;
  int32_t maxLevel_;
  int32_t level_ = 0;
  int32_t count_ = 0;
  int32_t randomBitsLeft_ = 0;
  uint32_t randomBits_ = 0;
};

//! Walks a list in order in both directions. While it stands on a node that node
//! stays allocated, even when it is removed from the list; it then reads invalid
//! and has no neighbours.
class XiSkipListIter {
public:
  //! Stands on the first node.
  explicit XiSkipListIter(XiSkipList& list);
  XiSkipListIter(const XiSkipListIter& other);
  XiSkipListIter& operator=(const XiSkipListIter& other);
  ~XiSkipListIter();

  //! Stand on the first / last node; false when the list is empty.
  bool First();
  bool Last();
  //! One on; false (standing nowhere) past the end or from nowhere.
  bool Next();
  //! One back, or from nowhere onto the last node; false (standing nowhere)
  //! before the first node.
  bool Previous();
  //! Stands on the node FindNode selects; answers IsValid.
  bool Seek(const void* key, XiSkipCompare compare, XiSkipSeek mode);

  //! Stands on a node that is still in the list.
  bool IsValid() const { return node_ && !node_->deleted; }
  //! The current node's entry; null when standing nowhere.
  void* Current() const { return node_ ? node_->entry : nullptr; }
  //! Steps on to the next node, then removes the old node's entry (found by
  //! compare(entry, entry)) and returns it. Null, changing nothing, when the
  //! iterator is not valid.
  void* RemoveCurrent(XiSkipCompare compare);

private:
  void StandOn(XiSkipNode* node);
  static void Pin(XiSkipNode* node);
  static void Unpin(XiSkipNode* node);

  XiSkipList* list_;
  XiSkipNode* node_ = nullptr;
};

//! The name a named skip list orders its objects by.
struct XiObjectName {
  template <class Handle>
  XiString operator()(const Handle& handle) const {
    return handle->GetName();
  }
};

template <class Handle, class NameOf>
class XiNamedSkipListIter;

//! One entry of a named skip list: a heap cell owning one reference.
template <class Handle>
struct XiHandleCell {
  Handle handle;
};

//! A skip list of counted handles ordered by their objects' names ignoring case.
template <class Handle, class NameOf = XiObjectName>
class XiNamedSkipList {
public:
  using Cell = XiHandleCell<Handle>;

  explicit XiNamedSkipList(int32_t maxLevel = XiSkipList::kDefaultMaxLevel) : list_(maxLevel) {}
  //! Releases every cell, then the list.
  ~XiNamedSkipList() { ReleaseCells(); }
  XiNamedSkipList(const XiNamedSkipList&) = delete;
  XiNamedSkipList& operator=(const XiNamedSkipList&) = delete;

  //! Adds a cell for the handle; false when an object of that name is there
  //! already, or the handle is empty.
  bool InsertHandle(const Handle& handle) {
    if (handle.IsNullHandle())
      return false;
    auto* cell = new Cell{handle};
    if (list_.Insert(cell, &CompareCells))
      return true;
    delete cell;
    return false;
  }

  //! A copy of the handle whose object has the name, or an empty handle.
  Handle FindByName(const XiString& name) const {
    const auto* cell = static_cast<const Cell*>(list_.Find(&name, &CompareCellWithName));
    return cell ? cell->handle : Handle();
  }

  int32_t Count() const { return list_.Count(); }

  //! Orders two cells by their objects' names.
  static int32_t CompareCells(const void* entry, const void* key) {
    return NameOf()(static_cast<const Cell*>(entry)->handle)
        .Compare(NameOf()(static_cast<const Cell*>(key)->handle), 1);
  }
  //! Orders a cell against a name (an XiString).
  static int32_t CompareCellWithName(const void* entry, const void* key) {
    return NameOf()(static_cast<const Cell*>(entry)->handle).Compare(*static_cast<const XiString*>(key), 1);
  }

private:
  friend class XiNamedSkipListIter<Handle, NameOf>;

  void ReleaseCells() {
    XiSkipListIter iter(list_);
    for (bool more = iter.First(); more; more = iter.Next())
      delete static_cast<Cell*>(iter.Current());
  }

  XiSkipList list_;
};

//! An iterator over a named skip list that can hand out and remove its handles.
template <class Handle, class NameOf = XiObjectName>
class XiNamedSkipListIter : public XiSkipListIter {
public:
  using List = XiNamedSkipList<Handle, NameOf>;

  explicit XiNamedSkipListIter(List& list) : XiSkipListIter(list.list_) {}

  //! A copy of the current handle; empty when standing nowhere.
  Handle CurrentHandle() const {
    const auto* cell = static_cast<const typename List::Cell*>(Current());
    return cell ? cell->handle : Handle();
  }
  //! Steps on, removes the old cell from the list and releases it.
  void RemoveCurrentHandle() { delete static_cast<typename List::Cell*>(RemoveCurrent(&List::CompareCells)); }
};
