// The store's file operations: binary files opened for reading and writing,
// read and written at explicit offsets. New files are created exclusively with
// owner read and write permission only. A file watched by a store's journal
// has the flushed image of every range kept there before it is overwritten.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cdm {

class Journal;

//! Called before every write of a store file (journal included) with the
//! offset and size, once for each block or record a write gathers; tests use it
//! to stop a process at a chosen write.
using WriteHook = void (*)(int64_t offset, int64_t size);
void SetWriteHook(WriteHook hook);

//! Called with the file's descriptor after every write and every completed
//! sync of a store file (journal included): tests use it to check the order
//! in which a store's files reach the disk.
enum class FileEvent { Written, Synced };
using FileHook = void (*)(FileEvent event, int descriptor, int64_t offset, int64_t size);
void SetFileHook(FileHook hook);

class File {
public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept
      : fd_(other.fd_), journal_(other.journal_), which_(other.which_), unsynced_(other.unsynced_) {
    other.fd_ = -1;
    other.journal_ = nullptr;
  }
  File& operator=(File&& other) noexcept;
  ~File() { Close(); }

  static bool Exists(const std::string& name);
  static bool Remove(const std::string& name);
  //! Forces the directory entry of name (its creation or removal) to disk.
  static bool SyncDirectoryOf(const std::string& name);
  //! Opens an existing file for reading and writing, or for reading only when not writable.
  [[nodiscard]] bool Open(const std::string& name, bool writable = true);
  //! Creates a new file; fails when it exists.
  [[nodiscard]] bool Create(const std::string& name);
  bool IsOpen() const { return fd_ >= 0; }
  //! Closes the file; false when the system reports a failure.
  bool Close();

  //! Reads up to size bytes at offset: the count read (short at the end of the file), -1 on error.
  [[nodiscard]] int64_t ReadAt(int64_t offset, void* buffer, int64_t size) const;
  //! Writes exactly size bytes at offset; a watched file first has the range protected by its journal.
  //! The bytes hold that many pieces gathered into one write (journal records): the write hook sees each.
  [[nodiscard]] bool WriteAt(int64_t offset, const void* buffer, int64_t size, int pieces = 1) const;
  //! Has the journal keep the flushed image of a range about to be written, without forcing it yet.
  [[nodiscard]] bool Preserve(int64_t offset, int64_t size) const;
  //! Has the journal keep the flushed image of a range from bytes, which hold
  //! what the file holds there now, when it does not keep it yet.
  void PreserveImage(int64_t offset, const uint8_t* bytes, int64_t size) const;
  //! Preserve for blocks of size bytes at offsets, in any order.
  [[nodiscard]] bool PreserveBlocks(std::span<const int64_t> offsets, int64_t size) const;
  //! Writes blocks of size bytes, one after another from offset, in as few writes as the system takes;
  //! a watched file first has the whole range protected by its journal.
  [[nodiscard]] bool WriteBlocks(int64_t offset, std::span<const uint8_t* const> blocks, int64_t size) const;
  //! Whether the journal keeps the flushed image of the range already (always, for a file not watched).
  bool IsPreserved(int64_t offset, int64_t size) const;
  //! Watches the file as file `which` of journal (nullptr ends the watch).
  void Watch(Journal* journal, int which);
  [[nodiscard]] bool Truncate(int64_t size) const;
  //! Forces written data to the disk.
  [[nodiscard]] bool Sync() const;
  //! Whether nothing was written or cut through this file since its last sync:
  //! a file just opened or created counts as written, for what an earlier
  //! process left unforced.
  bool IsSynced() const { return !unsynced_; }
  int64_t Size() const;

private:
  int fd_ = -1;
  Journal* journal_ = nullptr;
  int which_ = 0;
  mutable bool unsynced_ = false;
};

} // namespace cdm
