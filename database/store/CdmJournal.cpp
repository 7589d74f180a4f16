#include "database/store/CdmJournal.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace cdm {

namespace {

constexpr uint32_t kMagic = 0x324A4443;     // "CDJ2": records checked eight bytes at a step
constexpr uint32_t kBytewise = 0x4A4D4443;  // "CDMJ": records checked a byte at a step, as earlier versions wrote them
constexpr int kRecordHead = 16;          // file, offset, length
constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t Fnv(uint32_t hash, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

uint32_t BytewiseChecksum(uint32_t salt, const uint8_t* bytes, size_t size) {
  uint8_t seed[4];
  PutU32(seed, salt);
  return Fnv(Fnv(kFnvBasis, seed, 4), bytes, size);
}

//! FNV-1a over 64-bit little-endian words (the bytes past the last whole
//! word one at a time), folded to 32 bits: a multiply per eight bytes, not
//! per byte, over the 4 KB of every record.
uint32_t Checksum(uint32_t salt, const uint8_t* bytes, size_t size) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t hash = (14695981039346656037ull ^ salt) * kPrime;
  size_t at = 0;
  for (; at + 8 <= size; at += 8) hash = (hash ^ (GetU32(bytes + at) | static_cast<uint64_t>(GetU32(bytes + at + 4)) << 32)) * kPrime;
  for (; at < size; ++at) hash = (hash ^ bytes[at]) * kPrime;
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

using ChecksumFunction = uint32_t (*)(uint32_t, const uint8_t*, size_t);

void PutU64(uint8_t* p, uint64_t v) {
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t GetU64(const uint8_t* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

struct Image {
  int which = 0;
  int64_t offset = 0;
  std::vector<uint8_t> bytes;
};

//! The flushed sizes and the images a journal holds, oldest first; false when
//! a record that passes its checksum lies outside its file's flushed size.
//! A journal that is empty, emptied by a commit (its header zeroed) or whose
//! header the stop cut short leaves header false: nothing was overwritten under it.
bool ReadJournal(const File& journal, bool* header, std::array<int64_t, Journal::kFiles>& sizes,
                 std::vector<Image>& images) {
  uint8_t head[Journal::kHeaderBytes];
  *header = false;
  if (journal.ReadAt(0, head, sizeof head) != static_cast<int64_t>(sizeof head)) return true;
  const uint32_t salt = GetU32(head + 4);
  const ChecksumFunction checksum =
      GetU32(head) == kMagic ? Checksum : GetU32(head) == kBytewise ? BytewiseChecksum : nullptr;
  if (!checksum || GetU32(head + 40) != checksum(salt, head, 40)) return true;
  *header = true;
  for (int i = 0; i < Journal::kFiles; ++i) {
    const uint64_t size = GetU64(head + 8 + 8 * i);
    if (size > static_cast<uint64_t>(INT64_MAX)) return false;
    sizes[static_cast<size_t>(i)] = static_cast<int64_t>(size);
  }
  int64_t at = Journal::kHeaderBytes;
  std::vector<uint8_t> record(kRecordHead + Journal::kChunk + 4);
  for (;;) {
    if (journal.ReadAt(at, record.data(), kRecordHead) != kRecordHead) return true;
    const uint32_t which = GetU32(record.data());
    const uint64_t offset = GetU64(record.data() + 4);
    const uint32_t length = GetU32(record.data() + 12);
    if (length == 0 || length > static_cast<uint32_t>(Journal::kChunk)) return true;  // a torn head
    const int64_t rest = static_cast<int64_t>(length) + 4;
    if (journal.ReadAt(at + kRecordHead, record.data() + kRecordHead, rest) != rest) return true;
    if (GetU32(record.data() + kRecordHead + length) != checksum(salt, record.data(), kRecordHead + length)) {
      return true;
    }
    if (which >= static_cast<uint32_t>(Journal::kFiles) || offset % Journal::kChunk != 0 ||
        offset + length > static_cast<uint64_t>(sizes[which])) {
      return false;
    }
    images.push_back({static_cast<int>(which), static_cast<int64_t>(offset),
                      std::vector<uint8_t>(record.begin() + kRecordHead, record.begin() + kRecordHead + length)});
    at += kRecordHead + rest;
  }
}

} // namespace

bool Journal::Recover(const std::string& name, const std::array<std::string, kFiles>& files) {
  if (!File::Exists(name)) return true;
  File journal;
  if (!journal.Open(name)) return false;
  bool header = false;
  std::array<int64_t, kFiles> sizes{};
  std::vector<Image> images;
  if (!ReadJournal(journal, &header, sizes, images)) return false;
  if (!header) {
    journal.Close();
    return File::Remove(name) && File::SyncDirectoryOf(name);
  }
  // Every file must be there and at least as long as at the flush, or the
  // journal belongs to other files: check all before changing any.
  std::array<File, kFiles> targets;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].Open(files[i])) return false;
    if (targets[i].Size() < sizes[i]) return false;
  }
  // The oldest image of a chunk is its flushed one: replay newest first.
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    const File& target = targets[static_cast<size_t>(image->which)];
    if (!target.WriteAt(image->offset, image->bytes.data(), static_cast<int64_t>(image->bytes.size()))) return false;
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].Truncate(sizes[i]) || !targets[i].Sync()) return false;
  }
  journal.Close();
  return File::Remove(name) && File::SyncDirectoryOf(name);
}

void Journal::ResetKept() {
  for (size_t i = 0; i < files_.size(); ++i) {
    sizes_[i] = files_[i] ? std::max<int64_t>(files_[i]->Size(), 0) : 0;
    for (const int64_t chunk : marked_[i]) kept_[i][static_cast<size_t>(chunk)] = 0;
    marked_[i].clear();
  }
}

void Journal::MarkKept(int which, int64_t chunk) {
  std::vector<int64_t>& ends = kept_[static_cast<size_t>(which)];
  if (static_cast<size_t>(chunk) >= ends.size()) ends.resize(static_cast<size_t>(chunk) + 1, 0);
  ends[static_cast<size_t>(chunk)] = end_;
  marked_[static_cast<size_t>(which)].push_back(chunk);
}

void Journal::Start(const std::string& name) {
  name_ = name;
  ResetKept();
  pending_.clear();
  pendingRecords_ = 0;
  end_ = 0;
  syncedEnd_ = 0;
  written_ = false;
  started_ = true;
}

void Journal::Append(int which, int64_t chunk, const uint8_t* bytes, int64_t length) {
  if (end_ == 0) {
    // The records of the last flush may still follow the header: a new salt fails their checksums.
    const uint32_t last = salt_;
    salt_ = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<uint32_t>(::getpid()) << 16);
    if (salt_ == last) ++salt_;
    uint8_t header[kHeaderBytes] = {};
    PutU32(header, kMagic);
    PutU32(header + 4, salt_);
    for (int i = 0; i < kFiles; ++i) PutU64(header + 8 + 8 * i, static_cast<uint64_t>(sizes_[static_cast<size_t>(i)]));
    PutU32(header + 40, Checksum(salt_, header, 40));
    pending_.insert(pending_.end(), header, header + kHeaderBytes);
    ++pendingRecords_;
    end_ = kHeaderBytes;
  }
  // The bytes are appended as they are, not into room cleared first.
  const size_t at = pending_.size();
  uint8_t head[kRecordHead];
  PutU32(head, static_cast<uint32_t>(which));
  PutU64(head + 4, static_cast<uint64_t>(chunk * kChunk));
  PutU32(head + 12, static_cast<uint32_t>(length));
  pending_.insert(pending_.end(), head, head + kRecordHead);
  pending_.insert(pending_.end(), bytes, bytes + length);
  uint8_t checksum[4];
  PutU32(checksum, Checksum(salt_, pending_.data() + at, static_cast<size_t>(kRecordHead + length)));
  pending_.insert(pending_.end(), checksum, checksum + 4);
  end_ += kRecordHead + length + 4;
  ++pendingRecords_;
}

bool Journal::WritePending() {
  if (pending_.empty()) return true;
  if (!journal_.IsOpen()) {
    if (!journal_.Create(name_) || !File::SyncDirectoryOf(name_)) return false;
  }
  written_ = true;
  const int64_t size = static_cast<int64_t>(pending_.size());
  if (!journal_.WriteAt(end_ - size, pending_.data(), size, pendingRecords_)) return false;
  pending_.clear();
  pendingRecords_ = 0;
  return true;
}

bool Journal::KeepChunks(int which, const std::vector<int64_t>& chunks) {
  const File* file = files_[static_cast<size_t>(which)];
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  // Neighbouring chunks are read at once, up to this many.
  constexpr size_t kRun = 64;
  for (size_t first = 0; first < chunks.size();) {
    size_t last = first;
    while (last + 1 < chunks.size() && last + 1 - first < kRun && chunks[last + 1] == chunks[last] + 1) ++last;
    const int64_t offset = chunks[first] * kChunk;
    const int64_t length = std::min<int64_t>((chunks[last] + 1) * kChunk, flushed) - offset;
    chunks_.resize(static_cast<size_t>(length));
    if (!file || file->ReadAt(offset, chunks_.data(), length) != length) return false;
    for (size_t index = first; index <= last; ++index) {
      const int64_t from = (chunks[index] - chunks[first]) * kChunk;
      Append(which, chunks[index], chunks_.data() + from, std::min<int64_t>(kChunk, length - from));
      MarkKept(which, chunks[index]);
    }
    if (pending_.size() >= kPendingBytes && !WritePending()) return false;
    first = last + 1;
  }
  return true;
}

bool Journal::KeepBlocks(int which, std::span<const int64_t> offsets, int64_t size) {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (!started_ || size <= 0) return true;
  std::vector<int64_t> chunks;
  for (const int64_t offset : offsets) {
    if (offset >= flushed) continue;
    const int64_t last = (std::min(offset + size, flushed) - 1) / kChunk;
    for (int64_t chunk = offset / kChunk; chunk <= last; ++chunk) {
      if (KeptEnd(which, chunk) == 0) chunks.push_back(chunk);
    }
  }
  std::sort(chunks.begin(), chunks.end());
  chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
  return KeepChunks(which, chunks);
}

void Journal::KeepImage(int which, int64_t offset, const uint8_t* bytes, int64_t size) {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (!started_ || size <= 0 || offset >= flushed || offset % kChunk != 0) return;
  // Unkept, the chunk has not been written since the flush: the file's bytes are its flushed ones.
  for (int64_t at = 0; at + kChunk <= size && offset + at < flushed; at += kChunk) {
    const int64_t chunk = (offset + at) / kChunk;
    if (KeptEnd(which, chunk) != 0) continue;
    Append(which, chunk, bytes + at, std::min<int64_t>(kChunk, flushed - offset - at));
    MarkKept(which, chunk);
  }
  // Written at once, the records would make the next write of any block wait
  // for a sync; they go with the next sync some write needs, or when a
  // megabyte has gathered: a transaction that changes thousands of nodes then
  // reuses one buffer, warm in the caches, rather than touching fresh memory
  // for every image. A failed write leaves them pending for the next one.
  if (pending_.size() >= kPendingBytes) (void)WritePending();
}

bool Journal::Keep(int which, int64_t offset, int64_t size) {
  return KeepBlocks(which, std::span<const int64_t>(&offset, 1), size);
}

bool Journal::IsKept(int which, int64_t offset, int64_t size) const {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (!started_ || size <= 0 || offset >= flushed) return true;
  const int64_t last = (std::min(offset + size, flushed) - 1) / kChunk;
  for (int64_t chunk = offset / kChunk; chunk <= last; ++chunk) {
    if (KeptEnd(which, chunk) == 0) return false;
  }
  return true;
}

bool Journal::IsSynced(int which, int64_t offset, int64_t size) const {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (size <= 0 || offset >= flushed) return true;
  const int64_t last = (std::min(offset + size, flushed) - 1) / kChunk;
  for (int64_t chunk = offset / kChunk; chunk <= last; ++chunk) {
    const int64_t kept = KeptEnd(which, chunk);
    if (kept == 0 || kept > syncedEnd_) return false;
  }
  return true;
}

bool Journal::Protect(int which, int64_t offset, int64_t size) {
  if (!Keep(which, offset, size)) return false;
  // Records kept since the last sync but still only pending need not reach
  // the disk before a write of chunks whose records already have. Nothing of
  // the journal is then written but not synced when a block is written.
  const bool unsyncedWritten = end_ - static_cast<int64_t>(pending_.size()) != syncedEnd_;
  if (syncedEnd_ == end_ || (!unsyncedWritten && IsSynced(which, offset, size))) return true;
  if (!WritePending() || !journal_.Sync()) return false;
  syncedEnd_ = end_;
  return true;
}

bool Journal::Commit() {
  if (!started_) return true;
  if (end_ > 0) {
    // Records still pending kept chunks that were never overwritten: the file holds none of them.
    if (written_ && !Empty()) return false;
    pending_.clear();
    pendingRecords_ = 0;
    end_ = 0;
    syncedEnd_ = 0;
    written_ = false;
  }
  ResetKept();
  return true;
}

bool Journal::Empty() {
  // Every earlier flush left the file at most kKeptBytes long: this one's written records decide.
  if (end_ - static_cast<int64_t>(pending_.size()) > kKeptBytes) return journal_.Truncate(0) && journal_.Sync();
  // A header of zeros has no magic: the records behind it are never put back.
  const uint8_t none[kHeaderBytes] = {};
  return journal_.WriteAt(0, none, kHeaderBytes) && journal_.Sync();
}

bool Journal::Close(bool remove) {
  const bool open = journal_.IsOpen();
  const bool closed = journal_.Close();
  started_ = false;
  files_ = {};
  for (std::vector<int64_t>& ends : kept_) ends = {};
  for (std::vector<int64_t>& chunks : marked_) chunks = {};
  pending_.clear();
  pendingRecords_ = 0;
  end_ = 0;
  syncedEnd_ = 0;
  written_ = false;
  if (!remove || !open) return closed;
  return File::Remove(name_) && File::SyncDirectoryOf(name_) && closed;
}

} // namespace cdm
