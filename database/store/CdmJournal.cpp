#include "database/store/CdmJournal.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace cdm {

namespace {

constexpr uint32_t kMagic = 0x4A4D4443;  // "CDMJ"
constexpr int kRecordHead = 16;          // file, offset, length
constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t Fnv(uint32_t hash, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

uint32_t Checksum(uint32_t salt, const uint8_t* bytes, size_t size) {
  uint8_t seed[4];
  PutU32(seed, salt);
  return Fnv(Fnv(kFnvBasis, seed, 4), bytes, size);
}

void PutU64(uint8_t* p, uint64_t v) {
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t GetU64(const uint8_t* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

uint64_t Key(int which, int64_t chunk) { return (static_cast<uint64_t>(which) << 56) | static_cast<uint64_t>(chunk); }

struct Image {
  int which = 0;
  int64_t offset = 0;
  std::vector<uint8_t> bytes;
};

//! The flushed sizes and the images a journal holds, oldest first; false when
//! a record that passes its checksum lies outside its file's flushed size.
//! A journal that is empty or whose header the stop cut short leaves header
//! false: nothing was overwritten under it.
bool ReadJournal(const File& journal, bool* header, std::array<int64_t, Journal::kFiles>& sizes,
                 std::vector<Image>& images) {
  uint8_t head[Journal::kHeaderBytes];
  *header = false;
  if (journal.ReadAt(0, head, sizeof head) != static_cast<int64_t>(sizeof head)) return true;
  const uint32_t salt = GetU32(head + 4);
  if (GetU32(head) != kMagic || GetU32(head + 40) != Checksum(salt, head, 40)) return true;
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
    if (GetU32(record.data() + kRecordHead + length) != Checksum(salt, record.data(), kRecordHead + length)) {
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

void Journal::Start(const std::string& name) {
  name_ = name;
  for (size_t i = 0; i < files_.size(); ++i) sizes_[i] = files_[i] ? std::max<int64_t>(files_[i]->Size(), 0) : 0;
  kept_.clear();
  end_ = 0;
  synced_ = true;
  started_ = true;
}

bool Journal::Begin() {
  if (!journal_.IsOpen()) {
    if (!journal_.Create(name_) || !File::SyncDirectoryOf(name_)) return false;
  }
  salt_ = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<uint32_t>(::getpid()) << 16);
  uint8_t header[kHeaderBytes] = {};
  PutU32(header, kMagic);
  PutU32(header + 4, salt_);
  for (int i = 0; i < kFiles; ++i) PutU64(header + 8 + 8 * i, static_cast<uint64_t>(sizes_[static_cast<size_t>(i)]));
  PutU32(header + 40, Checksum(salt_, header, 40));
  if (!journal_.WriteAt(0, header, kHeaderBytes)) return false;
  end_ = kHeaderBytes;
  return true;
}

bool Journal::Append(int which, int64_t chunk) {
  if (end_ == 0 && !Begin()) return false;
  const int64_t offset = chunk * kChunk;
  const int64_t length = std::min<int64_t>(kChunk, sizes_[static_cast<size_t>(which)] - offset);
  std::vector<uint8_t> record(static_cast<size_t>(kRecordHead + length + 4));
  PutU32(record.data(), static_cast<uint32_t>(which));
  PutU64(record.data() + 4, static_cast<uint64_t>(offset));
  PutU32(record.data() + 12, static_cast<uint32_t>(length));
  const File* file = files_[static_cast<size_t>(which)];
  if (!file || file->ReadAt(offset, record.data() + kRecordHead, length) != length) return false;
  PutU32(record.data() + kRecordHead + length, Checksum(salt_, record.data(), static_cast<size_t>(kRecordHead + length)));
  if (!journal_.WriteAt(end_, record.data(), static_cast<int64_t>(record.size()))) return false;
  end_ += static_cast<int64_t>(record.size());
  synced_ = false;
  return true;
}

bool Journal::Keep(int which, int64_t offset, int64_t size) {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (!started_ || size <= 0 || offset >= flushed) return true;
  const int64_t last = (std::min(offset + size, flushed) - 1) / kChunk;
  for (int64_t chunk = offset / kChunk; chunk <= last; ++chunk) {
    if (!kept_.insert(Key(which, chunk)).second) continue;
    if (!Append(which, chunk)) {
      kept_.erase(Key(which, chunk));
      return false;
    }
  }
  return true;
}

bool Journal::IsKept(int which, int64_t offset, int64_t size) const {
  const int64_t flushed = sizes_[static_cast<size_t>(which)];
  if (!started_ || size <= 0 || offset >= flushed) return true;
  const int64_t last = (std::min(offset + size, flushed) - 1) / kChunk;
  for (int64_t chunk = offset / kChunk; chunk <= last; ++chunk) {
    if (!kept_.contains(Key(which, chunk))) return false;
  }
  return true;
}

bool Journal::Protect(int which, int64_t offset, int64_t size) {
  if (!Keep(which, offset, size)) return false;
  if (synced_) return true;
  if (!journal_.Sync()) return false;
  synced_ = true;
  return true;
}

bool Journal::Commit() {
  if (!started_) return true;
  if (end_ > 0) {
    if (!journal_.Truncate(0) || !journal_.Sync()) return false;
    end_ = 0;
    kept_.clear();
    synced_ = true;
  }
  for (size_t i = 0; i < files_.size(); ++i) sizes_[i] = files_[i] ? std::max<int64_t>(files_[i]->Size(), 0) : 0;
  return true;
}

bool Journal::Close(bool remove) {
  const bool open = journal_.IsOpen();
  const bool closed = journal_.Close();
  started_ = false;
  files_ = {};
  kept_.clear();
  end_ = 0;
  if (!remove || !open) return closed;
  return File::Remove(name_) && File::SyncDirectoryOf(name_) && closed;
}

} // namespace cdm
