#include "database/store/CdmCompress.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmStore.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace cdm {

namespace {

using Entry = std::array<uint8_t, kMaxEntry + 8>;

bool IsEnd(const uint8_t* entry) { return GetI16(entry + 4) == kEndTable; }

//! Copies the records into the new pair and works out every index entry's new record number.
class Copier {
public:
  Copier(Store& store, DataFile& fresh) : store_(store), fresh_(fresh) {}

  //! The new record number of every index entry, in index order; false at the first failure.
  bool Run(std::vector<int32_t>& numbers) {
    BtreeFile& index = store_.Index();
    Entry entry{};
    if (!index.Rewind() || !index.ReadCurrent(entry.data())) return false;
    while (!IsEnd(entry.data())) {
      int32_t number = -1;
      if (!Renumber(entry.data(), &number)) return false;
      numbers.push_back(number);
      if (index.Next(entry.data()) != 0) return false;
    }
    return true;
  }

private:
  bool Renumber(const uint8_t* entry, int32_t* number) {
    const int16_t table = GetI16(entry + 4);
    const int key = entry[6];
    const int32_t old = GetI32(entry);
    if (table != table_) {
      // The first key of a table carries its records over; its later keys only look them up.
      table_ = table;
      key_ = key;
      copying_ = true;
      map_.clear();
      if (!store_.Indexes().SelectTable(table)) return false;
      definition_ = store_.Indexes().Current();
      record_ = std::make_unique<WorkRecord>(definition_.fieldCount);
      if (!record_->Valid()) return false;
    } else if (key != key_) {
      key_ = key;
      copying_ = false;
    }
    if (!copying_) {
      const auto found = map_.find(old);
      if (found == map_.end()) return false;
      *number = found->second;
      return true;
    }
    if (map_.contains(old)) {
      *number = map_[old];
      return true;
    }
    for (int field = 0; field < definition_.fieldCount; ++field) record_->Values()[field]->count = 0;
    if (!store_.Data().ReadRecord(definition_.Layout(), old, record_->Values())) return false;
    *number = fresh_.WriteRecord(definition_.Layout(), record_->Values());
    if (*number < 0) return false;
    map_.emplace(old, *number);
    return true;
  }

  Store& store_;
  DataFile& fresh_;
  int16_t table_ = 0;
  int key_ = -1;
  bool copying_ = false;
  TableDefinition definition_;
  std::unique_ptr<WorkRecord> record_;
  std::unordered_map<int32_t, int32_t> map_;
};

//! Writes numbers into the index entries in index order, the first count of
//! them; answers how many entries were written.
size_t WriteNumbers(BtreeFile& index, const std::vector<int32_t>& numbers, size_t count) {
  Entry entry{};
  if (!index.Rewind() || !index.ReadCurrent(entry.data())) return 0;
  for (size_t i = 0; i < count; ++i) {
    if (IsEnd(entry.data())) return i;
    if (GetI32(entry.data()) != numbers[i]) {
      PutI32(entry.data(), numbers[i]);
      if (!index.WriteCurrent(entry.data())) return i;
    }
    if (i + 1 < count && index.Next(entry.data()) != 0) return i + 1;
  }
  return count;
}

//! The record numbers the index entries hold now, in index order.
bool ReadNumbers(BtreeFile& index, std::vector<int32_t>& numbers) {
  Entry entry{};
  if (!index.Rewind() || !index.ReadCurrent(entry.data())) return false;
  while (!IsEnd(entry.data())) {
    numbers.push_back(GetI32(entry.data()));
    if (index.Next(entry.data()) != 0) return false;
  }
  return true;
}

} // namespace

bool CompressStore(Store& store) {
  const std::string dataName = store.Name(".tmp");
  const std::string spaceName = store.Name(".tmi");
  if (!store.Commit()) return false;
  File::Remove(dataName);
  File::Remove(spaceName);
  std::vector<int32_t> numbers;
  std::vector<int32_t> before;
  bool copied = false;
  {
    DataFile fresh;
    copied = fresh.Open(dataName, spaceName) && ReadNumbers(store.Index(), before) &&
             Copier(store, fresh).Run(numbers) && numbers.size() == before.size() && fresh.Flush();
    copied = fresh.Close() && copied;
  }
  if (!copied) {
    File::Remove(dataName);
    File::Remove(spaceName);
    return false;
  }
  const size_t written = WriteNumbers(store.Index(), numbers, numbers.size());
  if (written != numbers.size()) {
    // Put the old numbers back into the entries already changed.
    (void)WriteNumbers(store.Index(), before, written);
    File::Remove(dataName);
    File::Remove(spaceName);
    return false;
  }
  bool switching = false;
  if (store.ReplaceData(dataName, spaceName, &switching)) return true;
  if (!switching) {
    // The index may be on disk renumbered, the journal still holding its old
    // images: the old numbers go back and reach disk, and the journal empties.
    (void)WriteNumbers(store.Index(), before, before.size());
    (void)store.Commit();
    File::Remove(dataName);
    File::Remove(spaceName);
  }
  return false;
}

int cdm_compress_store() {
  Store* store = cdm_current_store();
  return store && CompressStore(*store) ? 1 : 0;
}

} // namespace cdm
