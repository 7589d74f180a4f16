#include "resources/project/XiResResourceList.h"

#include <algorithm>
#include <array>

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

size_t XiResResourceList::NoCaseHash::operator()(const XiString& name) const {
  const std::array<unsigned char, 256>& canonical = CanonicalBytes();
  uint64_t hash = 1469598103934665603ull; // FNV-1a over the folded bytes, up to the terminator
  for (auto c = reinterpret_cast<const unsigned char*>(name.GetText()); *c; ++c)
    hash = (hash ^ canonical[*c]) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

void XiResResourceList::Append(std::unique_ptr<ResourceEntry> entry) {
  byName_[entry->name].push_back(Count());
  entries_.push_back(std::move(entry));
}

void XiResResourceList::Insert(int32_t index, std::unique_ptr<ResourceEntry> entry) {
  for (auto& [name, indexes] : byName_) {
    for (int32_t& slot : indexes) {
      if (slot >= index)
        ++slot;
    }
  }
  std::vector<int32_t>& indexes = byName_[entry->name];
  indexes.insert(std::upper_bound(indexes.begin(), indexes.end(), index), index);
  entries_.insert(entries_.begin() + index, std::move(entry));
}

void XiResResourceList::Unindex(int32_t index) {
  const auto found = byName_.find(At(index).name);
  if (found == byName_.end())
    return;
  std::vector<int32_t>& indexes = found->second;
  indexes.erase(std::remove(indexes.begin(), indexes.end(), index), indexes.end());
  if (indexes.empty())
    byName_.erase(found);
}

void XiResResourceList::RemoveAt(int32_t index) {
  Unindex(index);
  entries_.erase(entries_.begin() + index);
  // Removal is rare next to lookups: renumbering here keeps every lookup a search.
  for (auto& [name, indexes] : byName_) {
    for (int32_t& slot : indexes) {
      if (slot > index)
        --slot;
    }
  }
}

void XiResResourceList::Rename(int32_t index, const XiString& name) {
  Unindex(index);
  At(index).name = name;
  std::vector<int32_t>& indexes = byName_[name];
  indexes.insert(std::upper_bound(indexes.begin(), indexes.end(), index), index);
}

void XiResResourceList::Clear() {
  byName_.clear();
  entries_.clear();
}

int32_t XiResResourceList::IndexOf(const XiString& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? -1 : found->second.front();
}

ResourceEntry* XiResResourceList::Find(const XiString& name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? nullptr : &At(index);
}

bool XiResResourceList::ContainsExactly(const XiString& name) const {
  const auto found = byName_.find(name);
  if (found == byName_.end())
    return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](int32_t index) { return At(index).name.Compare(name, 0) == 0; });
}
