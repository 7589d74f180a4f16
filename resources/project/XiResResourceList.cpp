#include "resources/project/XiResResourceList.h"

#include <algorithm>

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
