// What every writer of files needs to fail cleanly: a write past the process's
// file-size limit fails with EFBIG instead of ending the process with SIGXFSZ,
// a full disk is told apart from other write failures, and a file is replaced
// only by a complete new one.
#pragma once

#include <cstddef>
#include <string>

//! Makes SIGXFSZ ignored in this process, once, so that writing past the
//! file-size limit fails as a write (EFBIG) and is reported like one.
void IgnoreFileSizeSignal();

//! Whether the system's error number says the disk (or the quota, or the
//! process's file-size limit) has no room for the write.
bool IsDiskFull(int error);

//! Removes the temporary files that writers stopped before their Commit left
//! in the folder: of the file of that name, or of every file when the name
//! is empty. A temporary file still being written (its process is running,
//! or its lock is held) is kept. Gives the count removed.
int RemoveStaleTemporaries(const std::string& folder, const std::string& name);

//! Writes a file without losing the old one. In Replace mode the bytes go to
//! a temporary file in the same folder, which Commit makes durable (fsync)
//! and renames over the old file; a process stopped before, a failed write
//! or a writer destroyed without Commit leaves the old file as it was. In
//! Append mode the bytes are added to the file in place. Every write result
//! is checked, a short one included (QSaveFile takes a write cut short by the
//! file-size limit for a whole one and commits the truncated file).
//!
//! The temporary file is named "<file>.krtmp.<process id>.<six characters>"
//! and locked while it is written, so that a process stopped before Commit
//! leaves one that the next writer of the file (or RemoveStaleTemporaries)
//! recognises as stale and removes.
class XiFileWriter {
public:
  enum class Mode { Replace, Append };

  XiFileWriter() = default;
  //! Removes the temporary file of a writer that was not committed.
  ~XiFileWriter();
  XiFileWriter(const XiFileWriter&) = delete;
  XiFileWriter& operator=(const XiFileWriter&) = delete;

  //! Opens the temporary file (Replace) or the file (Append); false with Error().
  [[nodiscard]] bool Open(const std::string& path, Mode mode);
  //! Buffers the bytes, handing them on in large pieces; false once a write failed.
  [[nodiscard]] bool Write(const char* bytes, size_t count);
  //! Hands every byte on, waits for the disk, closes and (Replace) renames;
  //! false with Error() when any step failed, and the old file is kept.
  [[nodiscard]] bool Commit();

  bool IsOpen() const { return fd_ >= 0; }
  //! The errno of the first failure, 0 when none.
  int Error() const { return error_; }

private:
  bool Drain();
  bool Fail();
  void Discard();

  std::string path_;      //!< the file written
  std::string temporary_; //!< the temporary file of Replace mode
  std::string buffer_;    //!< bytes not handed on yet
  int fd_ = -1;           //!< the open file, -1 when none
  int error_ = 0;         //!< errno of the first failure
  Mode mode_ = Mode::Replace;
};
