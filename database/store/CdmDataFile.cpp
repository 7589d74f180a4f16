#include "database/store/CdmDataFile.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmJournal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace cdm {

namespace {

constexpr uint16_t kFreeSlot = 0xFFFF;
constexpr int kNewSlots = 5;
constexpr int kReserve = 10;  // room kept for one growth of the slot directory
constexpr int kSpaceHeader = 16;

//! The page's slot count, at most what the page can hold: a damaged count never reads past the page.
int SlotCount(const uint8_t* image, int pageSize) { return std::min<int>(GetU16(image), pageSize / 2 - 1); }
uint16_t Slot(const uint8_t* image, int slot) { return GetU16(image + 2 * slot); }
void SetSlot(uint8_t* image, int slot, uint16_t offset) { PutU16(image + 2 * slot, offset); }

} // namespace

void DataFile::NoteChange() {
  static std::atomic<uint64_t> drawn{0};
  changes_ = ++drawn;
}

bool DataFile::Open(const std::string& dataName, const std::string& spaceName, bool writable) {
  Close();
  writeThrough_ = false;
  repaired_ = false;
  if (!writable && !(File::Exists(spaceName) && File::Exists(dataName))) return false;
  if (File::Exists(spaceName)) {
    if (!space_.Open(spaceName, writable) || !ReadSpaceFile()) return Close(), false;
  } else {
    pageSize_ = kNewPageSize;
    countOffset_ = 4;
    tableOffset_ = kSpaceHeader;
    if (!space_.Create(spaceName) || !WriteSpaceHeader()) return Close(), false;
  }
  scratch_.assign(static_cast<size_t>(pageSize_), 0);
  if (File::Exists(dataName) ? !data_.Open(dataName, writable) : !data_.Create(dataName) || !Flush()) {
    return Close(), false;
  }
  if (PageCount() == 0) return true;
  if (!repaired_) {
    const uint8_t* first = LoadPage(0);
    if (!first) return Close(), false;
    const int slotCount = SlotCount(first, pageSize_);
    for (int slot = 1; slot <= slotCount && !repaired_; ++slot) {
      const uint16_t offset = Slot(first, slot);
      repaired_ = offset != kFreeSlot && (offset & 1) != 0;
    }
  }
  if (!repaired_) return true;
  for (int32_t page = 0; page < PageCount(); ++page) {
    if (!CleanPage(page)) return Close(), false;
  }
  return Flush() || (Close(), false);
}

bool DataFile::ReadSpaceFile() {
  const int64_t size = space_.Size();
  if (size <= 0) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (space_.ReadAt(0, bytes.data(), size) != size) return false;
  int64_t pages = 0;
  bool oldFormat = false;
  if (size >= 2 && GetU16(bytes.data()) == 0xFFFF) {
    if (size < kSpaceHeader || GetU16(bytes.data() + 2) != 2) return false;
    pageSize_ = GetU16(bytes.data() + 8);
    pages = GetU32(bytes.data() + 4);
    countOffset_ = 4;
    tableOffset_ = kSpaceHeader;
  } else if (size >= 2) {
    pageSize_ = 1024;
    pages = GetU16(bytes.data());
    countOffset_ = 0;
    tableOffset_ = 2;
    oldFormat = true;
  } else {
    return false;
  }
  // Only these two page sizes are ever written; any other is a damaged header.
  if (pageSize_ != 1024 && pageSize_ != kNewPageSize) return false;
  // Record numbers are 32-bit: every page must stay addressable.
  if (pages > std::numeric_limits<int32_t>::max() / pageSize_) return false;
  if (tableOffset_ + 2 * pages > size) return false;
  used_.resize(static_cast<size_t>(pages));
  for (int64_t page = 0; page < pages; ++page) {
    const uint16_t used = GetU16(bytes.data() + tableOffset_ + 2 * page);
    if (used > pageSize_) return false;
    used_[static_cast<size_t>(page)] = used;
  }
  RebuildRoom();
  if (!oldFormat) return true;
  countOffset_ = 4;
  tableOffset_ = kSpaceHeader;
  repaired_ = true;
  if (!WriteSpaceHeader()) return false;
  for (int32_t page = 0; page < PageCount(); ++page) {
    if (!WriteSpaceEntry(page)) return false;
  }
  return true;
}

bool DataFile::WriteSpaceHeader() {
  uint8_t header[kSpaceHeader] = {};
  PutU16(header, 0xFFFF);
  PutU16(header + 2, 2);
  PutU32(header + 4, static_cast<uint32_t>(PageCount()));
  PutU16(header + 8, static_cast<uint16_t>(pageSize_));
  return space_.WriteAt(0, header, sizeof header);
}

bool DataFile::WriteSpaceEntry(int32_t page) {
  uint8_t entry[2];
  PutU16(entry, used_[static_cast<size_t>(page)]);
  return space_.WriteAt(tableOffset_ + 2 * static_cast<int64_t>(page), entry, 2);
}

bool DataFile::SetUsed(int32_t page, int used) {
  used_[static_cast<size_t>(page)] = static_cast<uint16_t>(used);
  UpdateRoom(page);
  NoteSpaceChange(page);
  return true;
}

void DataFile::NoteSpaceChange(int32_t page) {
  const auto at = static_cast<size_t>(page);
  if (spaceMarks_.size() <= at) spaceMarks_.resize(used_.size(), 0);
  if (spaceMarks_[at] != 0) return;
  spaceMarks_[at] = 1;
  changedSpace_.push_back(page);
}

int64_t DataFile::SpaceEntryChunk(int32_t page) const {
  return (tableOffset_ + 2 * static_cast<int64_t>(page)) / Journal::kChunk;
}

bool DataFile::WriteChangedSpace() {
  // The changed entries in page order, each run of them in one write. A run
  // goes on over unchanged entries of a journal chunk it is in already, which
  // hold what the file holds: the entries of spread pages cost a write for
  // each chunk of the table, not one for each page.
  std::sort(changedSpace_.begin(), changedSpace_.end());
  bool ok = !spaceCountChanged_ || WriteSpaceHeader();
  std::vector<uint8_t> run;
  for (size_t i = 0; ok && i < changedSpace_.size();) {
    const int32_t first = changedSpace_[i];
    int32_t last = first;
    for (++i; i < changedSpace_.size() &&
              (changedSpace_[i] == last + 1 || SpaceEntryChunk(changedSpace_[i]) == SpaceEntryChunk(last));
         ++i) {
      last = changedSpace_[i];
    }
    run.resize(2 * static_cast<size_t>(last - first + 1));
    for (int32_t page = first; page <= last; ++page)
      PutU16(run.data() + 2 * static_cast<size_t>(page - first), used_[static_cast<size_t>(page)]);
    ok = space_.WriteAt(tableOffset_ + 2 * static_cast<int64_t>(first), run.data(), static_cast<int64_t>(run.size()));
  }
  // A failed write keeps the notes: the next flush writes them again.
  if (ok) ForgetSpaceChanges();
  return ok;
}

void DataFile::ForgetSpaceChanges() {
  for (const int32_t page : changedSpace_) spaceMarks_[static_cast<size_t>(page)] = 0;
  changedSpace_.clear();
  spaceCountChanged_ = false;
}

bool DataFile::PreserveChangedPages() {
  std::vector<int64_t> offsets;
  (void)cache_.ForEachChanged([this, &offsets](auto& slot) {
    offsets.push_back(static_cast<int64_t>(slot.key) * pageSize_);
    return true;
  });
  return data_.PreserveBlocks(offsets, pageSize_);
}

bool DataFile::PreserveChanged() {
  if (!PreserveChangedPages()) return false;
  if (!writeThrough_) return space_.Preserve(0, tableOffset_ + 2 * static_cast<int64_t>(used_.size()));
  if (spaceCountChanged_ && !space_.Preserve(0, kSpaceHeader)) return false;
  std::vector<int64_t> entries;
  entries.reserve(changedSpace_.size());
  for (const int32_t page : changedSpace_) entries.push_back(tableOffset_ + 2 * static_cast<int64_t>(page));
  return space_.PreserveBlocks(entries, 2);
}

bool DataFile::Flush() {
  // Pages go first and the space file after them, so a space table on disk
  // never counts bytes that its pages do not hold yet.
  // The journal keeps the flushed images of all of them before the first write.
  if (!PreserveChanged()) return false;
  if (!WriteChangedPages()) return false;
  if (writeThrough_) {
    if (!WriteChangedSpace()) return false;
  } else {
    // The whole table is written at every flush: a failed write leaves nothing to remember.
    std::vector<uint8_t> table(used_.size() * 2);
    for (size_t page = 0; page < used_.size(); ++page) PutU16(table.data() + 2 * page, used_[page]);
    const bool written =
        WriteSpaceHeader() && space_.WriteAt(tableOffset_, table.data(), static_cast<int64_t>(table.size()));
    ForgetSpaceChanges();
    if (!written) return false;
  }
  // A file nothing was written to since its last sync is not forced again.
  return (data_.IsSynced() || data_.Sync()) && (space_.IsSynced() || space_.Sync());
}

void DataFile::Watch(Journal* journal) {
  data_.Watch(journal, Journal::kDataFile);
  space_.Watch(journal, Journal::kSpaceFile);
}

bool DataFile::Close() {
  NoteChange();
  ForgetSpaceChanges();
  cache_.Clear();
  used_.clear();
  room_.clear();
  roomLeaves_ = 0;
  const bool data = data_.Close();
  const bool space = space_.Close();
  return data && space;
}

bool DataFile::WriteChangedPages() {
  // In file order, neighbouring pages in one write; marked unchanged in the
  // order they were used, so the cache gives them up as it would have.
  using Cache = BlockCache<std::unique_ptr<uint8_t[]>>;
  using Slot = Cache::Slot;
  const std::vector<Slot*> used = cache_.ChangedSlots();
  // Pages that cannot be written stay changed: a later flush writes them,
  // or the journal puts the flushed ones back.
  const bool written = Cache::WriteRuns(
      used, [](Slot& slot) { return slot.item.get(); },
      [this](int32_t key, const std::vector<const uint8_t*>& run) {
        return data_.WriteBlocks(static_cast<int64_t>(key) * pageSize_, run, pageSize_);
      });
  if (!written) return false;
  for (Slot* slot : used) cache_.SetChanged(slot->key, false);
  return true;
}

bool DataFile::WritePage(int32_t page, const uint8_t* image) {
  return data_.WriteAt(static_cast<int64_t>(page) * pageSize_, image, pageSize_);
}

uint8_t* DataFile::LoadPage(int32_t page) {
  if (page < 0 || page >= PageCount()) return nullptr;
  if (auto* cached = cache_.Find(page)) return cached->item.get();
  uint8_t* image = AddToCache(page, nullptr);
  if (!image) return nullptr;
  const int64_t read = data_.ReadAt(static_cast<int64_t>(page) * pageSize_, image, pageSize_);
  if (read < 0) {
    cache_.Drop(page);
    return nullptr;
  }
  // A short data file reads as zeros past its end.
  if (read < pageSize_) std::memset(image + read, 0, static_cast<size_t>(pageSize_ - read));
  return image;
}

uint8_t* DataFile::AddToCache(int32_t page, std::unique_ptr<uint8_t[]> image) {
  // The victim is the least recently used unchanged page, or the least recently used page when all are changed.
  auto* victim = cache_.IsFull() ? cache_.Victim() : nullptr;
  if (victim && victim->changed) {
    // Every cached page is changed. When the journal does not keep this
    // victim's flushed image yet, it takes those of all of them: the sync of
    // the journal before this victim is written covers the next victims too.
    const int64_t offset = static_cast<int64_t>(victim->key) * pageSize_;
    if (!data_.IsPreserved(offset, pageSize_) && !PreserveChangedPages()) return nullptr;
    if (!WritePage(victim->key, victim->item.get())) return nullptr;
    cache_.SetChanged(victim->key, false);
  }
  // Without an image of its own the page takes over the victim's buffer: a
  // walk over more pages than the cache holds allocates nothing.
  auto& slot = cache_.Take(page);
  if (image) slot.item = std::move(image);
  if (!slot.item) slot.item.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pageSize_)]);
  uint8_t* buffer = slot.item.get();
  if (!buffer) cache_.Drop(page);
  return buffer;
}

void DataFile::MarkChanged(int32_t page) {
  NoteChange();
  // An unchanged cached page holds the file's bytes: as it first changes, the
  // journal keeps them from here, not by reading the page back at the commit.
  auto* slot = cache_.Find(page);
  if (slot && !slot->changed) data_.PreserveImage(static_cast<int64_t>(page) * pageSize_, slot->item.get(), pageSize_);
  cache_.SetChanged(page, true);
}

bool DataFile::HasRoom(int32_t page, int bytes) const {
  return pageSize_ - used_[static_cast<size_t>(page)] - kReserve >= bytes;
}

void DataFile::RebuildRoom() {
  roomLeaves_ = 1;
  while (roomLeaves_ < used_.size()) roomLeaves_ *= 2;
  room_.assign(2 * roomLeaves_, 0);
  for (size_t page = 0; page < used_.size(); ++page) {
    room_[roomLeaves_ + page] = static_cast<uint16_t>(pageSize_ - used_[page]);
  }
  for (size_t node = roomLeaves_; node-- > 1;) room_[node] = std::max(room_[2 * node], room_[2 * node + 1]);
}

void DataFile::UpdateRoom(int32_t page) {
  if (static_cast<size_t>(page) >= roomLeaves_) return RebuildRoom();
  size_t node = roomLeaves_ + static_cast<size_t>(page);
  room_[node] = static_cast<uint16_t>(pageSize_ - used_[static_cast<size_t>(page)]);
  for (node /= 2; node >= 1; node /= 2) room_[node] = std::max(room_[2 * node], room_[2 * node + 1]);
}

int32_t DataFile::CachedWithRoom(int bytes) {
  const int32_t pages = PageCount();
  const auto* slot = cache_.FindRecent([this, pages, bytes](const auto& cached) {
    return cached.key < pages && HasRoom(cached.key, bytes);
  });
  return slot ? slot->key : -1;
}

int32_t DataFile::FirstWithRoom(int bytes) const {
  const int wanted = bytes + kReserve;
  if (room_.size() < 2 || room_[1] < wanted) return -1;
  size_t node = 1;
  while (node < roomLeaves_) node = room_[2 * node] >= wanted ? 2 * node : 2 * node + 1;
  const size_t page = node - roomLeaves_;
  return page < used_.size() ? static_cast<int32_t>(page) : -1;
}

int32_t DataFile::NewPage() {
  const int64_t page = PageCount();
  if ((page + 1) * pageSize_ - 1 > std::numeric_limits<int32_t>::max()) return -1;
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[static_cast<size_t>(pageSize_)]());
  if (!image) return -1;
  PutU16(image.get(), kNewSlots);
  for (int slot = 1; slot <= kNewSlots; ++slot) SetSlot(image.get(), slot, kFreeSlot);
  if (!WritePage(static_cast<int32_t>(page), image.get())) return -1;
  used_.push_back(2 * kNewSlots + 2);
  spaceCountChanged_ = true;
  NoteSpaceChange(static_cast<int32_t>(page));
  UpdateRoom(static_cast<int32_t>(page));
  if (!AddToCache(static_cast<int32_t>(page), std::move(image))) return -1;
  return static_cast<int32_t>(page);
}

int32_t DataFile::StorePart(const uint8_t* part) {
  const int bytes = std::abs(GetI16(part));
  // A cached page with room first, so no page is read for it: the changed
  // ones before the unchanged (a part put there adds no page to the next
  // write), each most recently used first, which keeps a run of new records
  // and the parts of one record on the page the part before went to. Then the
  // first page with room in page order.
  int32_t page = CachedWithRoom(bytes);
  if (page < 0) page = FirstWithRoom(bytes);
  if (page < 0) page = NewPage();
  if (page < 0) return -1;
  uint8_t* image = LoadPage(page);
  // A page whose directory runs past its used bytes is damaged: what went
  // into it could not be read back, so the part goes to a new page.
  if (image && 2 * SlotCount(image, pageSize_) + 2 > used_[static_cast<size_t>(page)]) {
    page = NewPage();
    image = page < 0 ? nullptr : LoadPage(page);
  }
  if (!image) return -1;
  const int slotCount = SlotCount(image, pageSize_);
  // The first free slot: a run of parts into one page starts where the part before stopped.
  int slot = page == slotHintPage_ && changes_ == slotHintChanges_ ? slotHintFrom_ : 1;
  while (slot <= slotCount && Slot(image, slot) != kFreeSlot) ++slot;
  const int used = used_[static_cast<size_t>(page)];
  if (slot > slotCount) {
    // Grow the directory by five slotCount: the parts area moves up by ten bytes.
    const int start = 2 * slotCount + 2;
    if (start > used || used + kReserve > pageSize_) return -1;
    MarkChanged(page);
    std::memmove(image + start + kReserve, image + start, static_cast<size_t>(used - start));
    for (int i = 1; i <= slotCount; ++i) SetSlot(image, i, static_cast<uint16_t>(Slot(image, i) + kReserve));
    for (int i = slotCount + 1; i <= slotCount + kNewSlots; ++i) SetSlot(image, i, kFreeSlot);
    PutU16(image, static_cast<uint16_t>(slotCount + kNewSlots));
    if (!SetUsed(page, used + kReserve)) return -1;
  }
  const int32_t record = page * pageSize_ + slot;
  if (!PutPart(record, part)) return -1;
  slotHintPage_ = page;
  slotHintFrom_ = slot + 1;
  slotHintChanges_ = changes_;
  return record;
}

bool DataFile::PutPart(int32_t record, const uint8_t* part) {
  if (record <= 0) return false;
  const int32_t page = record / pageSize_;
  const int slot = record % pageSize_;
  uint8_t* image = LoadPage(page);
  if (!image || slot < 1 || slot > SlotCount(image, pageSize_) || Slot(image, slot) != kFreeSlot) return false;
  const int bytes = std::abs(GetI16(part));
  const int used = used_[static_cast<size_t>(page)];
  if (used + bytes > pageSize_ || used < 2 * slot + 2) return false;
  MarkChanged(page);
  std::memcpy(image + used, part, static_cast<size_t>(bytes));
  SetSlot(image, slot, static_cast<uint16_t>(used));
  return SetUsed(page, used + bytes);
}

uint8_t* DataFile::LocatePart(int32_t record, int* offset) {
  if (record <= 0) return nullptr;
  const int32_t page = record / pageSize_;
  const int slot = record % pageSize_;
  uint8_t* image = LoadPage(page);
  if (!image || slot < 1) return nullptr;
  const int slotCount = SlotCount(image, pageSize_);
  const int used = used_[static_cast<size_t>(page)];
  const int start = 2 * slotCount + 2;
  if (slot > slotCount || start > used) return nullptr;
  const int at = Slot(image, slot);
  if (at == kFreeSlot || (at & 1) != 0 || at < start || at + 2 > used) return nullptr;
  const int length = GetI16(image + at);
  const int size = std::abs(length);
  if (size < (length < 0 ? 6 : 2) || at + size > used) return nullptr;
  *offset = at;
  return image;
}

bool DataFile::RemovePart(int32_t record) {
  int at = 0;
  uint8_t* image = LocatePart(record, &at);
  if (!image) return false;
  const int32_t page = record / pageSize_;
  const int slot = record % pageSize_;
  const int bytes = std::abs(GetI16(image + at));
  const int used = used_[static_cast<size_t>(page)];
  MarkChanged(page);
  std::memmove(image + at, image + at + bytes, static_cast<size_t>(used - at - bytes));
  const int slotCount = SlotCount(image, pageSize_);
  for (int i = 1; i <= slotCount; ++i) {
    const uint16_t offset = Slot(image, i);
    if (offset != kFreeSlot && offset > at) SetSlot(image, i, static_cast<uint16_t>(offset - bytes));
  }
  SetSlot(image, slot, kFreeSlot);
  return SetUsed(page, used - bytes);
}

bool DataFile::LinkPrevious(int32_t previous, int32_t next) {
  int at = 0;
  uint8_t* image = LocatePart(previous, &at);
  if (!image) return false;
  MarkChanged(previous / pageSize_);
  PutI32(image + at + 2, next);
  return true;
}

int32_t DataFile::WriteRecord(FieldLayout layout, CdmVec* const* values, int32_t record) {
  if (!IsOpen()) return -1;
  int limit = pageSize_ - 22;
  if (record != -1) {
    const int32_t page = record / pageSize_;
    if (record <= 0 || page >= PageCount()) return -1;
    limit = pageSize_ - used_[static_cast<size_t>(page)];
  }
  RecordCodec codec(layout);
  int32_t first = -1;
  int32_t previous = -1;
  for (int index = 0;; ++index) {
    if (codec.EncodePart(index, values, scratch_.data(), limit) < 0) return -1;
    int32_t stored = -1;
    if (index == 0 && record != -1) {
      stored = PutPart(record, scratch_.data()) ? record : -1;
    } else {
      stored = StorePart(scratch_.data());
    }
    if (stored < 0) return -1;
    if (previous != -1 && !LinkPrevious(previous, stored)) return -1;
    if (first == -1) first = stored;
    previous = stored;
    if (codec.Done()) return first;
    limit = pageSize_ - 22;
  }
}

bool DataFile::ReadRecord(FieldLayout layout, int32_t record, CdmVec* const* values) {
  RecordCodec codec(layout);
  // A chain that comes back to one of its parts is damaged; stop instead of
  // looping. Most records are one part: the set is filled from the second on.
  std::unordered_set<int32_t> seen;
  const int32_t first = record;
  for (int index = 0;; ++index) {
    if (index == 1) seen.insert(first);
    if (index > 0 && !seen.insert(record).second) return false;
    int at = 0;
    const uint8_t* image = LocatePart(record, &at);
    if (!image) return false;
    const int length = GetI16(image + at);
    const int32_t next = length < 0 ? GetI32(image + at + 2) : -1;
    if (!codec.DecodePart(index, image + at, std::abs(length), values)) return false;
    if (length > 0) return true;
    record = next;
  }
}

bool DataFile::DeleteRecord(int32_t record) {
  // The whole chain is checked before anything is removed, so a damaged chain loses nothing.
  std::vector<int32_t> parts;
  std::unordered_set<int32_t> seen;
  for (;;) {
    if (!seen.insert(record).second) return false;
    int at = 0;
    const uint8_t* image = LocatePart(record, &at);
    if (!image) return false;
    parts.push_back(record);
    const int length = GetI16(image + at);
    if (length > 0) break;
    record = GetI32(image + at + 2);
  }
  for (int32_t part : parts) {
    if (!RemovePart(part)) return false;
  }
  return true;
}

int32_t DataFile::RewriteRecord(FieldLayout layout, int32_t record, CdmVec* const* values) {
  int at = 0;
  uint8_t* image = LocatePart(record, &at);
  if (!image) return -1;
  const int32_t page = record / pageSize_;
  const int oldLength = GetI16(image + at);
  const int oldSize = std::abs(oldLength);
  const int limit = pageSize_ - used_[static_cast<size_t>(page)] + oldSize;
  RecordCodec codec(layout);
  const int size = codec.EncodePart(0, values, scratch_.data(), limit);
  if (size < 0) return -1;
  if (codec.Done() && oldLength > 0) {
    if (size == oldSize) {
      MarkChanged(page);
      std::memcpy(image + at, scratch_.data(), static_cast<size_t>(size));
      return record;
    }
    return RemovePart(record) && PutPart(record, scratch_.data()) ? record : -1;
  }
  // The first part must stay in its page; when even a bare chained part does
  // not fit there, refuse before the old record is removed.
  if (size > limit) return -1;
  if (!DeleteRecord(record)) return -1;
  return WriteRecord(layout, values, record);
}

bool DataFile::CleanPage(int32_t page) {
  uint8_t* image = LoadPage(page);
  if (!image) return false;
  const int slotCount = SlotCount(image, pageSize_);
  const int used = used_[static_cast<size_t>(page)];
  const int start = 2 * slotCount + 2;
  // A page whose directory does not fit its used bytes is left for the check to report.
  if (start > used) return true;
  MarkChanged(page);
  int highest = 0;
  for (int slot = 1; slot <= slotCount; ++slot) {
    const uint16_t offset = Slot(image, slot);
    if (offset != kFreeSlot && (offset & 1) != 0) SetSlot(image, slot, kFreeSlot);
    if (Slot(image, slot) != kFreeSlot) highest = slot;
  }
  const int wanted = std::max(highest, kNewSlots);
  const int shift = 2 * (wanted - slotCount);
  if (shift > 0 && used + shift > pageSize_) return true;
  std::memmove(image + start + shift, image + start, static_cast<size_t>(used - start));
  for (int slot = 1; slot <= std::min(slotCount, wanted); ++slot) {
    const uint16_t offset = Slot(image, slot);
    if (offset != kFreeSlot) SetSlot(image, slot, static_cast<uint16_t>(offset + shift));
  }
  for (int slot = slotCount + 1; slot <= wanted; ++slot) SetSlot(image, slot, kFreeSlot);
  PutU16(image, static_cast<uint16_t>(wanted));
  return SetUsed(page, used + shift);
}

} // namespace cdm
