// The store's file operations: binary files opened for reading and writing,
// read and written at explicit offsets. New files are created exclusively with
// owner read and write permission only.
#pragma once

#include <cstdint>
#include <string>

namespace cdm {

class File {
public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  ~File() { Close(); }

  static bool Exists(const std::string& name);
  //! Opens an existing file for reading and writing.
  [[nodiscard]] bool Open(const std::string& name);
  //! Creates a new file; fails when it exists.
  [[nodiscard]] bool Create(const std::string& name);
  bool IsOpen() const { return fd_ >= 0; }
  //! Closes the file; false when the system reports a failure.
  bool Close();

  //! Reads up to size bytes at offset: the count read (short at the end of the file), -1 on error.
  [[nodiscard]] int64_t ReadAt(int64_t offset, void* buffer, int64_t size) const;
  //! Writes exactly size bytes at offset.
  [[nodiscard]] bool WriteAt(int64_t offset, const void* buffer, int64_t size) const;
  //! Forces written data to the disk.
  [[nodiscard]] bool Sync() const;
  int64_t Size() const;

private:
  int fd_ = -1;
};

} // namespace cdm
