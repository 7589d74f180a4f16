#include "database/store/CdmCheck.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace cdm {

namespace {

constexpr uint32_t kNoPointer = 0xFFFFFFFF;
constexpr uint16_t kFreeSlot = 0xFFFF;

//! The layer's one report file: created (truncated) at the first report while
//! none is open, then kept open for every later report, of any check, until a
//! store closes or a store open fails.
class Report {
public:
  ~Report() { Close(); }

  //! Writes one report to the open file, or to the store's B".err" made now;
  //! false in any case (a problem was found).
  bool Problem(const std::string& name, const char* text, long number) {
    if (!file_) file_ = std::fopen(name.c_str(), "wb");
    if (file_) {
      std::fprintf(file_, "%s Block Number %ld\n\n", text, number);
      std::fflush(file_);
    }
    return false;
  }
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

private:
  std::FILE* file_ = nullptr;
};

Report& LayerReport() {
  static Report report;
  return report;
}

//! The check's reports, into the layer's report file.
class CheckReport {
public:
  explicit CheckReport(std::string name) : name_(std::move(name)) {}
  bool Problem(const char* text, long number) { return LayerReport().Problem(name_, text, number); }

private:
  std::string name_;
};

class Checker {
public:
  explicit Checker(Store& store) : store_(store), report_(store.Name(".err")) {}

  bool Run() { return CheckTree(store_.Definitions(), false) && CheckTree(store_.Index(), true) && CheckData(); }

private:
  using Entry = std::vector<uint8_t>;

  bool CheckTree(BtreeFile& tree, bool index) {
    tree_ = &tree;
    index_ = index;
    Entry previous;
    return WalkNode(tree.Root(), tree.LevelCount() - 1, nullptr, previous) && WalkFreeChain();
  }

  static long BlockOf(uint32_t offset) { return static_cast<long>(offset / kBlockSize); }

  int Compare(const uint8_t* a, const uint8_t* b) {
    if (index_) return store_.Indexes().Compare(a, b, 0);
    return CompareDefinitions(a, b, 0);
  }

  //! The entry equals the bound: the same key by the file's order, or the same bytes past the pointer.
  bool SameKey(const uint8_t* entry, const uint8_t* bound) {
    const int size = tree_->EntrySize(entry);
    if (size == tree_->EntrySize(bound) && std::memcmp(entry + 4, bound + 4, static_cast<size_t>(size - 4)) == 0)
      return true;
    return Compare(entry, bound) == 0;
  }

  static bool IsEnd(const uint8_t* entry) { return GetI16(entry + 4) == kEndTable; }

  bool WalkNode(uint32_t offset, int level, const uint8_t* upper, Entry previous) {
    BlockImage image;
    if (!tree_->IsValidOffset(offset) || !tree_->PeekBlock(offset, image.data()))
      return report_.Problem("Record pointer is invalid", BlockOf(offset));
    const uint8_t* node = image.data();
    const int used = static_cast<int>(GetU32(node + 4));
    if (GetU32(node) != offset || used < 1 || used > kBlockSize - 1 || static_cast<int8_t>(node[8]) != level)
      return report_.Problem("Wrong rec/end/level", BlockOf(offset));
    const uint8_t* entries = node + 10;
    int position = 0;
    const uint8_t* last = nullptr;
    while (position < used) {
      const uint8_t* entry = entries + position;
      // An entry running past the used bytes is not read: the block ends wrongly.
      if (position + tree_->EntrySize(entry) > used) break;
      const int16_t table = GetI16(entry + 4);
      // The order of index entries depends on their table's definition.
      if (index_ && table > 0 && table != kEndTable) (void)store_.Indexes().SelectTable(table);
      if (!previous.empty()) {
        const int order = Compare(previous.data(), entry);
        if (order > 0 || (order == 0 && GetU32(previous.data()) == GetU32(entry)))
          return report_.Problem("Entry is out of order or duplicate", BlockOf(offset));
      }
      const uint32_t pointer = GetU32(entry);
      if (pointer != kNoPointer) {
        if (level > 0) {
          const Entry bound(entry, entry + tree_->EntrySize(entry));
          if (!WalkNode(pointer, level - 1, bound.data(), previous)) return false;
        } else if (index_ && !CheckRecord(static_cast<int32_t>(pointer))) {
          return false;
        }
      }
      previous.assign(entry, entry + tree_->EntrySize(entry));
      last = entry;
      position += tree_->EntrySize(entry);
    }
    if (!last) return report_.Problem("End of block incorrect", BlockOf(offset));
    const bool lastMatches = upper ? SameKey(last, upper) : IsEnd(last);
    if (!lastMatches) return report_.Problem("Inconsistent key on higher level", BlockOf(offset));
    if (position != used) return report_.Problem("End of block incorrect", BlockOf(offset));
    return true;
  }

  bool WalkFreeChain() {
    uint32_t offset = tree_->FreeHead();
    for (int steps = 0; offset != kNoPointer; ++steps) {
      // A chain longer than the file has blocks runs in a circle.
      BlockImage image;
      if (steps >= tree_->BlockCount() || !tree_->IsValidOffset(offset) || !tree_->PeekBlock(offset, image.data()))
        return report_.Problem("Record pointer is invalid", BlockOf(offset));
      if (image[8] != 0xFF) return report_.Problem("Wrong data in free block", BlockOf(offset));
      offset = GetU32(image.data());
    }
    return true;
  }

  //! Checks a record number from the index and every further part of its chain.
  bool CheckRecord(int32_t record) {
    DataFile& data = store_.Data();
    const int size = data.PageSize();
    const int64_t limit = static_cast<int64_t>(data.PageCount()) * (size / 2) + 1;
    for (int64_t steps = 0; steps < limit; ++steps) {
      // Division truncates toward zero: a negative number above -size names page 0 with a slot
      // below 1, so it is reported as a bad slot there; a lower one names a negative page.
      const int32_t page = record / size;
      const int slot = record % size;
      if (page < 0 || page >= data.PageCount()) return report_.Problem("Invalid block number", page);
      const uint8_t* image = data.LoadPage(page);
      if (!image) return report_.Problem("Can't retreive the block", page);
      if (slot < 1 || slot > GetU16(image)) return report_.Problem("Invalid offset number", page);
      const int at = GetU16(image + 2 * slot);
      if (at == kFreeSlot) return report_.Problem("Missing record offset", page);
      if (at + 6 > size) return report_.Problem("Invalid record offset", page);
      if (GetI16(image + at) >= 0) return true;
      record = GetI32(image + at + 2);
    }
    return report_.Problem("Invalid block number", record / size);
  }

  bool CheckData() {
    DataFile& data = store_.Data();
    for (int32_t page = 0; page < data.PageCount(); ++page) {
      if (data.UsedBytes(page) > data.PageSize()) return report_.Problem("Invalid block size", 0);
      if (!CheckPage(page)) return false;
    }
    return true;
  }

  bool CheckPage(int32_t page) {
    DataFile& data = store_.Data();
    const uint8_t* image = data.LoadPage(page);
    if (!image) return report_.Problem("Can't retreive the block", page);
    const int slots = GetU16(image);
    if (slots > data.PageSize() / 2) return report_.Problem("Invalid number of records", page);
    const int used = data.UsedBytes(page);
    const int start = 2 * slots + 2;
    std::vector<bool> named(static_cast<size_t>(data.PageSize()), false);
    int usedSlots = 0;
    for (int slot = 1; slot <= slots; ++slot) {
      const int at = GetU16(image + 2 * slot);
      if (at == kFreeSlot) continue;
      if (at < start || at >= used || at % 2 != 0) return report_.Problem("Invalid record offset", page);
      named[static_cast<size_t>(at)] = true;
      ++usedSlots;
    }
    if (!WalkParts(image, start, used, named, usedSlots)) return report_.Problem("Data in block inconsistent", page);
    return true;
  }

  bool WalkParts(const uint8_t* image, int start, int used, const std::vector<bool>& named, int usedSlots) {
    int parts = 0;
    for (int at = start; at < used; ++parts) {
      if (at % 2 != 0) return report_.Problem("Odd record size", 0);
      if (!named[static_cast<size_t>(at)]) return report_.Problem("Mismatch of record and its offset", 0);
      const int length = std::abs(static_cast<int>(GetI16(image + at)));
      // A part of no length cannot be stepped over: the page is not a sequence of parts.
      if (length == 0) return report_.Problem("Odd record size", 0);
      at += length;
    }
    if (parts != usedSlots) return report_.Problem("Mismatch of number of records and offsets", 0);
    return true;
  }

  Store& store_;
  CheckReport report_;
  BtreeFile* tree_ = nullptr;
  bool index_ = false;
};

} // namespace

bool CheckStore(Store& store) { return Checker(store).Run(); }

void CloseCheckReport() { LayerReport().Close(); }

int cdm_check_store() {
  Store* store = cdm_current_store();
  return store && CheckStore(*store) ? 1 : 0;
}

} // namespace cdm
