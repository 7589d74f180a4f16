#include "database/store/CdmStore.h"
#include "database/store/CdmCheck.h"

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

namespace cdm {

namespace {

const uint8_t kEndMarker[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

//! The process-wide table of open stores and the index of the current one.
struct OpenStores {
  std::vector<std::unique_ptr<Store>> stores;
  int current = -1;
  int openResult = 0;
};

OpenStores& Stores() {
  static OpenStores stores;
  return stores;
}

} // namespace

namespace {

uint64_t NextSerial() {
  static std::atomic<uint64_t> drawn{0};
  return ++drawn;
}

} // namespace

Store::Store(std::string base, bool writable) : base_(std::move(base)), serial_(NextSerial()), writable_(writable) {}

bool Store::OpenTree(BtreeFile& tree, const std::string& name, bool create, BtreeCompare compare,
                     BtreeEntrySize size, int* openResult) {
  if (!File::Exists(name)) {
    if (!create || !writable_) return false;
    if (BtreeFile::Create(name, kEndMarker) != 0) {
      *openResult = -1;
      return false;
    }
  }
  *openResult = tree.Open(name, std::move(compare), std::move(size), writable_);
  return *openResult == 0;
}

bool Store::Open(bool create, int* openResult) {
  if (!writable_ && (File::Exists(Name(".jnl")) || File::Exists(Name(kSwitchMarker)))) {
    CloseCheckReport();
    *openResult = -1;
    return false;
  }
  if (writable_ && (!FinishDataSwitch() || !Journal::Recover(Name(".jnl"), {Name(".idx"), Name(".dat"), Name(".inf"), Name(".def")}))) {
    CloseCheckReport();
    *openResult = -1;
    return false;
  }
  const bool opened = OpenTree(index_, Name(".idx"), create, layer_.IndexCompare(), IndexEntrySize, openResult) &&
                      OpenTree(definitions_, Name(".def"), create, CompareDefinitions, DefinitionEntrySize,
                               openResult) &&
                      data_.Open(Name(".dat"), Name(".inf"), writable_);
  if (opened && !writable_) return true;
  if (opened) {
    Watch(&journal_);
    journal_.Start(Name(".jnl"));
    return true;
  }
  CloseCheckReport();
  (void)index_.Close();  // the open already failed; closing only releases what it opened
  (void)definitions_.Close();
  data_.Close();
  return false;
}

void Store::Watch(Journal* journal) {
  index_.Watch(journal, Journal::kIndexFile);
  data_.Watch(journal);
  definitions_.Watch(journal, Journal::kDefinitionFile);
}

bool Store::FlushAll() {
  // Every flushed image the commit overwrites goes into the journal first, so
  // that one sync of the journal, at the first write back, covers all files.
  return index_.PreserveChanged() && data_.PreserveChanged() && definitions_.PreserveChanged() &&
         index_.Flush() == 0 && data_.Flush() && definitions_.Flush() == 0 && journal_.Commit();
}

bool Store::Flush() { return !writeThrough_ || FlushAll(); }

bool Store::ReplaceData(const std::string& dataName, const std::string& spaceName, bool* switching) {
  *switching = false;
  // The renumbered index goes to disk while the journal still holds its old
  // images: a stop before the switch marker is written puts the old index
  // back at the next open, next to the old pair.
  if (index_.Flush() != 0 || !data_.Flush() || definitions_.Flush() != 0) return false;
  // From the marker on, the new pair is complete and the index on disk names
  // its records: a stop now is finished by the next open (FinishDataSwitch).
  File marker;
  if (!marker.Create(Name(kSwitchMarker)) || !marker.Sync() || !marker.Close() ||
      !File::SyncDirectoryOf(Name(kSwitchMarker))) {
    (void)File::Remove(Name(kSwitchMarker));
    return false;
  }
  *switching = true;
  data_.Watch(nullptr);
  data_.Close();
  const bool renamed = std::rename(dataName.c_str(), Name(".dat").c_str()) == 0 &&
                       std::rename(spaceName.c_str(), Name(".inf").c_str()) == 0 &&
                       File::SyncDirectoryOf(Name(".dat"));
  if (!data_.Open(Name(".dat"), Name(".inf"))) return false;
  data_.Watch(&journal_);
  data_.SetWriteThrough(writeThrough_);
  // The journal starts again from the new pair's sizes; a switch that could
  // not rename keeps its marker, so the next open tries again.
  return journal_.Commit() && renamed && File::Remove(Name(kSwitchMarker));
}

bool Store::FinishDataSwitch() {
  if (!File::Exists(Name(kSwitchMarker))) return true;
  if (File::Exists(Name(".tmp")) && std::rename(Name(".tmp").c_str(), Name(".dat").c_str()) != 0) return false;
  if (File::Exists(Name(".tmi")) && std::rename(Name(".tmi").c_str(), Name(".inf").c_str()) != 0) return false;
  if (!File::SyncDirectoryOf(Name(".dat"))) return false;
  // The journal holds the images of the index before its renumbering: they must not come back.
  if (File::Exists(Name(".jnl")) && !File::Remove(Name(".jnl"))) return false;
  return File::Remove(Name(kSwitchMarker));
}

bool Store::Close() {
  CloseCheckReport();
  if (!writable_) {
    const bool index = index_.Close() == 0;
    const bool data = data_.Close();
    return definitions_.Close() == 0 && index && data;
  }
  const bool flushed = FlushAll();
  // A failed step does not end the close: the store's entry is gone already, so every file is
  // closed now, nothing could close it later; the answer is still false.
  // After a good flush the closing writes repeat flushed bytes and need no
  // journal; after a failed one the journal stays for the next open.
  if (flushed) Watch(nullptr);
  const bool index = index_.Close() == 0;
  const bool data = data_.Close();
  const bool definitions = definitions_.Close() == 0;
  const bool journal = journal_.Close(flushed);
  return flushed && index && data && definitions && journal;
}

int cdm_open_store(int create, const char* base) {
  OpenStores& open = Stores();
  const std::string path = base ? base : "db";
  for (int i = static_cast<int>(open.stores.size()); i-- > 0;) {
    // Base paths are matched exactly: byte-equal paths name the same files.
    if (open.stores[static_cast<size_t>(i)]->IsWritable() && open.stores[static_cast<size_t>(i)]->Base() == path) {
      open.current = i;
      return 1;
    }
  }
  auto store = std::make_unique<Store>(path);
  if (!store->Open(create != 0, &open.openResult)) {
    // The failed store's entry would have been the last: as at a close, the entry before it, the
    // last one open, becomes current.
    open.current = static_cast<int>(open.stores.size()) - 1;
    return 0;
  }
  open.stores.push_back(std::move(store));
  open.current = static_cast<int>(open.stores.size()) - 1;
  return 1;
}

int cdm_open_store_read_only(const char* base) {
  OpenStores& open = Stores();
  auto store = std::make_unique<Store>(base ? base : "db", false);
  if (!store->Open(false, &open.openResult)) return 0;
  open.stores.push_back(std::move(store));
  open.current = static_cast<int>(open.stores.size()) - 1;
  return 1;
}

int cdm_close_store() {
  OpenStores& open = Stores();
  if (open.current < 0) return 0;
  std::unique_ptr<Store> store = std::move(open.stores[static_cast<size_t>(open.current)]);
  open.stores.erase(open.stores.begin() + open.current);
  open.current -= 1;
  if (open.current < 0 && !open.stores.empty()) open.current = 0;
  return store->Close() ? 1 : 0;
}

int cdm_open_result() { return Stores().openResult; }

Store* cdm_current_store() {
  OpenStores& open = Stores();
  return open.current < 0 ? nullptr : open.stores[static_cast<size_t>(open.current)].get();
}

void cdm_set_write_through(int flag) {
  if (Store* store = cdm_current_store()) store->SetWriteThrough(flag != 0);
}

int cdm_flush() {
  Store* store = cdm_current_store();
  return store && store->Flush() ? 1 : 0;
}

int cdm_store_was_repaired() {
  Store* store = cdm_current_store();
  return store && store->WasRepaired() ? 1 : 0;
}

} // namespace cdm
