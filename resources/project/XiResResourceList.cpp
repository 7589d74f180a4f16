#include "resources/project/XiResResourceList.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {

//! For every byte, the first byte that compares equal to it ignoring case:
//! the comparison itself decides, so the hash cannot disagree with it.
const std::array<unsigned char, 256>& CanonicalBytes() {
  static const std::array<unsigned char, 256> canonical = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 1; byte < 256; ++byte) {
      table[byte] = static_cast<unsigned char>(byte);
      const char text[2] = {static_cast<char>(byte), 0};
      for (int earlier = 1; earlier < byte; ++earlier) {
        const char other[2] = {static_cast<char>(earlier), 0};
        if (XiString(text).Compare(XiString(other), 1) == 0) {
          table[byte] = table[earlier];
          break;
        }
      }
    }
    return table;
  }();
  return canonical;
}

} // namespace

uint32_t XiResResourceList::NameHash(std::string_view name) {
  const std::array<unsigned char, 256>& canonical = CanonicalBytes();
  uint64_t hash = 1469598103934665603ull; // FNV-1a over the folded bytes
  for (const char c : name) {
    if (c == 0)
      break;
    hash = (hash ^ canonical[static_cast<unsigned char>(c)]) * 1099511628211ull;
  }
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

template <class Visit>
void XiResResourceList::Probe(const XiString& name, Visit visit) const {
  if (slots_.empty())
    return;
  const uint32_t hash = NameHash(name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].index != kEmpty; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.index >= 0 && slot.hash == hash && !visit(slot))
      return;
  }
}

void XiResResourceList::IndexEntry(int32_t index, uint32_t hash) {
  if ((usedSlots_ + 1) * 2 > slots_.size()) {
    Rebuild(); // the entry at the index is already in the list: the rebuild enters it
    return;
  }
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at].index >= 0)
    at = (at + 1) & mask;
  if (slots_[at].index == kEmpty)
    ++usedSlots_;
  slots_[at] = Slot{hash, index};
}

void XiResResourceList::Unindex(int32_t index) {
  if (slots_.empty())
    return;
  const uint32_t hash = NameHash(At(index).name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].index != kEmpty; at = (at + 1) & mask) {
    if (slots_[at].index == index) {
      slots_[at].index = kRemoved;
      return;
    }
  }
}

void XiResResourceList::Rebuild(size_t count) {
  // A quarter full at most after a rebuild or reserve. Listing a directory
  // probes every new name for an equal one, and a table half full (the least
  // the probe allows) measured 5-7% slower at 200,000 entries than this one;
  // its blocks are kept between opens, so the larger table costs no faults.
  size_t size = 16;
  while (size < std::max(count, entries_.size()) * 4)
    size *= 2;
  slots_.assign(size, Slot{});
  usedSlots_ = entries_.size();
  const size_t mask = size - 1;
  for (int32_t index = 0; index < Count(); ++index) {
    const uint32_t hash = NameHash(At(index).name);
    size_t at = hash & mask;
    while (slots_[at].index != kEmpty)
      at = (at + 1) & mask;
    slots_[at] = Slot{hash, index};
  }
}

void XiResResourceList::Append(std::unique_ptr<ResourceEntry> entry) {
  entries_.push_back(std::move(*entry));
  IndexEntry(Count() - 1, NameHash(entries_.back().name));
}

ResourceEntry& XiResResourceList::Stage(bool stringTable) {
  entries_.emplace_back(stringTable, empty_);
  staged_ = 1;
  return entries_.back();
}

bool XiResResourceList::ListStaged(bool unique, uint32_t nameHash) {
  assert(nameHash == NameHash(entries_.back().name));
  staged_ = 0;
  if (!unique) {
    IndexEntry(Count() - 1, nameHash);
    return true;
  }
  if (IndexLastIfNew(nameHash))
    return true;
  entries_.pop_back();
  return false;
}

void XiResResourceList::DropStaged() {
  staged_ = 0;
  entries_.pop_back();
}

bool XiResResourceList::IndexLastIfNew(uint32_t hash) {
  const int32_t index = Count() - 1;
  const XiString& name = At(index).name;
  if ((usedSlots_ + 1) * 2 > slots_.size()) {
    // The index grows first: the plain way (the last entry is in no slot yet).
    if (IndexOf(name) >= 0)
      return false;
    IndexEntry(index, hash);
    return true;
  }
  // The probe looks at every slot of the name's hash, as a lookup does, and
  // keeps the first free one, where entering the entry would put it.
  const size_t mask = slots_.size() - 1;
  size_t free = slots_.size();
  size_t at = hash & mask;
  for (; slots_[at].index != kEmpty; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.index < 0) {
      if (free == slots_.size())
        free = at;
      continue;
    }
    if (slot.hash == hash && At(slot.index).name.Compare(name, 1) == 0)
      return false;
  }
  if (free == slots_.size()) {
    free = at;
    ++usedSlots_;
  }
  slots_[free] = Slot{hash, index};
  return true;
}

void XiResResourceList::Reserve(size_t count) {
  entries_.reserve(count);
  if (count * 2 > slots_.size())
    Rebuild(count);
}

void XiResResourceList::Insert(int32_t index, std::unique_ptr<ResourceEntry> entry) {
  for (Slot& slot : slots_) {
    if (slot.index >= index)
      ++slot.index;
  }
  entries_.insert(entries_.begin() + index, std::move(*entry));
  IndexEntry(index, NameHash(At(index).name));
}

void XiResResourceList::RemoveAt(int32_t index) {
  Unindex(index);
  entries_.erase(entries_.begin() + index);
  // Removal is rare next to lookups: renumbering here keeps every lookup a search.
  for (Slot& slot : slots_) {
    if (slot.index > index)
      --slot.index;
  }
}

void XiResResourceList::Rename(int32_t index, const XiString& name) {
  Unindex(index);
  At(index).name = name;
  IndexEntry(index, NameHash(name));
}

void XiResResourceList::Clear() {
  staged_ = 0;
  slots_.clear();
  usedSlots_ = 0;
  entries_.clear();
}

int32_t XiResResourceList::IndexOf(const XiString& name) const {
  int32_t first = -1;
  Probe(name, [&](const Slot& slot) {
    if ((first < 0 || slot.index < first) && At(slot.index).name.Compare(name, 1) == 0)
      first = slot.index;
    return true;
  });
  return first;
}

ResourceEntry* XiResResourceList::Find(const XiString& name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? nullptr : &At(index);
}

bool XiResResourceList::ContainsExactly(const XiString& name) const {
  bool found = false;
  Probe(name, [&](const Slot& slot) {
    found = At(slot.index).name.Compare(name, 0) == 0;
    return !found;
  });
  return found;
}
