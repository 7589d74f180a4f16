// The undo journal of a store's file set (B".jnl"). Between two flushes the
// store changes its files in place: evicted pages and nodes, freed blocks,
// space entries and headers. Before a byte of what the last flush left on disk
// is first overwritten, the flushed image of its 4096-byte chunk is appended
// here and forced to disk (the records of a flush are gathered and written
// together, before that sync); once a flush has forced every file, the journal is
// emptied: its header is overwritten with zeros and forced, the file keeping
// its length (cut to nothing only past kKeptBytes), so a commit changes no
// file's length and the syncs of the next one write no file metadata. The
// next flush writes a new header, of a new salt, over it; the records of
// earlier flushes behind its own fail their checksums under that salt and end
// the journal. Opening a store whose journal still holds images puts them back
// and cuts every file to its size at that flush, so the files are again
// exactly what the last flush wrote. The store's own files keep their layout.
//
// Layout, little-endian:
//   header  u32 magic "CDJ2", u32 salt, 4 x u64 flushed sizes of the .idx,
//           .dat, .inf and .def files, u32 checksum            (44 bytes)
//   record  u32 file (0-3), u64 offset (a multiple of 4096), u32 length
//           (1-4096), the flushed bytes, u32 checksum
// Checksums are FNV-1a over the salt and the bytes before them, taken 64
// bits at a time and folded to 32 (magic "CDJ2"); a journal of magic "CDMJ",
// left by earlier versions, has 32-bit FNV-1a over single bytes. The
// first record that fails its checksum ends the journal: it is an append the
// stop cut short, and its chunk was never overwritten.
#pragma once

#include "database/store/CdmFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cdm {

class Journal {
public:
  enum Which { kIndexFile = 0, kDataFile = 1, kSpaceFile = 2, kDefinitionFile = 3 };
  static constexpr int kFiles = 4;
  static constexpr int kChunk = 4096;
  static constexpr int kHeaderBytes = 44;

  Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  //! Puts back the flushed images a journal left by a stopped store holds, cuts
  //! the files to their flushed sizes and removes the journal. True when there
  //! is no journal or it was replayed; false, changing no store file, when the
  //! journal is damaged (sizes or records outside the files) or a file is missing.
  [[nodiscard]] static bool Recover(const std::string& name, const std::array<std::string, kFiles>& files);

  //! A watched file announces itself (see File::Watch).
  void Attach(int which, const File* file) { files_[static_cast<size_t>(which)] = file; }
  //! Starts watching under name; the attached files' present sizes are the flushed sizes.
  void Start(const std::string& name);
  //! Appends the flushed image of every chunk of [offset, offset + size) not kept yet, without forcing it to disk.
  [[nodiscard]] bool Keep(int which, int64_t offset, int64_t size);
  //! Keep from bytes, which hold what the file holds at offset now: nothing is
  //! read. Only whole chunks are taken, the others left to Keep. Records that
  //! cannot be written yet stay pending for the next write or Protect.
  void KeepImage(int which, int64_t offset, const uint8_t* bytes, int64_t size);
  //! Keep for blocks of size bytes at offsets (in any order): neighbouring chunks are read at once.
  [[nodiscard]] bool KeepBlocks(int which, std::span<const int64_t> offsets, int64_t size);
  //! Whether the flushed image of every chunk of [offset, offset + size) is kept, or needs no keeping.
  bool IsKept(int which, int64_t offset, int64_t size) const;
  //! Keep, then forces the journal to disk: the range may be overwritten after this.
  [[nodiscard]] bool Protect(int which, int64_t offset, int64_t size);
  //! After every file of the store has been forced to disk: the journal is
  //! emptied and the present sizes become the flushed sizes.
  [[nodiscard]] bool Commit();
  //! Closes the journal; with remove, deletes its file (after a final commit).
  bool Close(bool remove);

  //! Records are gathered in memory and reach the journal file in one write
  //! per this many bytes, or before the sync that lets their chunks be overwritten.
  static constexpr size_t kPendingBytes = 1 << 20;
  //! A commit keeps the journal's length up to this many bytes; a longer one is cut to nothing.
  static constexpr int64_t kKeptBytes = int64_t{1} << 26;

private:
  //! Keeps the chunks of which, ascending and not kept yet.
  bool KeepChunks(int which, const std::vector<int64_t>& chunks);
  //! Adds the record of the chunk's flushed bytes to the pending ones.
  void Append(int which, int64_t chunk, const uint8_t* bytes, int64_t length);
  //! Writes the pending records behind those in the file; they stay pending when that fails.
  bool WritePending();
  //! Makes the journal file hold no transaction, on disk: its header zeroed, or the file cut.
  bool Empty();

  std::string name_;
  File journal_;
  std::array<const File*, kFiles> files_{};
  std::array<int64_t, kFiles> sizes_{};
  //! Whether the records of every chunk of the range are on disk and synced (or it needs none).
  bool IsSynced(int which, int64_t offset, int64_t size) const;

  //! Where the journal's record of a kept chunk ends, 0 for one not kept (or past the table).
  int64_t KeptEnd(int which, int64_t chunk) const {
    const std::vector<int64_t>& ends = kept_[static_cast<size_t>(which)];
    return static_cast<size_t>(chunk) < ends.size() ? ends[static_cast<size_t>(chunk)] : 0;
  }
  //! Notes the chunk kept, its record ending at end_.
  void MarkKept(int which, int64_t chunk);
  //! Forgets every kept chunk; the files' present sizes become the flushed sizes.
  void ResetKept();

  //! By file, for each chunk up to the highest one ever kept: where the
  //! journal's record of it ends, 0 while it is not kept. A commit looks every
  //! changed block up here a few times: an index into a dense table, not a
  //! hash of its offset. The table grows as chunks are kept and keeps its
  //! length; a commit clears only the entries it set (marked_), so its cost
  //! follows the chunks it kept, not the files' lengths.
  std::array<std::vector<int64_t>, kFiles> kept_;
  std::array<std::vector<int64_t>, kFiles> marked_;  //!< the chunks kept since the last commit, by file
  std::vector<uint8_t> pending_;  //!< records (the header first in a new journal) not written yet
  int pendingRecords_ = 0;
  std::vector<uint8_t> chunks_;   //!< flushed bytes of a run of neighbouring chunks being kept
  int64_t end_ = 0;  //!< bytes of the journal in use, the pending ones included; 0 while nothing is kept
  bool written_ = false; //!< whether the file holds bytes since the last commit
  uint32_t salt_ = 0;
  int64_t syncedEnd_ = 0; //!< bytes of the journal forced to disk
  bool started_ = false;
};

} // namespace cdm
