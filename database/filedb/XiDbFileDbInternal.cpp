#include "database/filedb/XiDbFileDbInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filedb {

Vectors::Vectors(int count, int elementSize) {
  vectors_.reserve(static_cast<size_t>(count));
  for (int index = 0; index < count; ++index) {
    CdmVec* vector = cdm_vec_new(elementSize, 16);
    valid_ = valid_ && vector != nullptr;
    vectors_.push_back(vector);
  }
}

Vectors::~Vectors() {
  for (CdmVec* vector : vectors_)
    cdm_vec_free(vector);
}

std::string VectorText(const CdmVec* vector) {
  if (!vector || !vector->data)
    return {};
  const auto bytes = static_cast<size_t>(cdm_vec_bytes(vector));
  const char* text = reinterpret_cast<const char*>(vector->data);
  return std::string(text, strnlen(text, bytes));
}

int SetVectorText(CdmVec* vector, const char* text) {
  vector->count = 0;
  return cdm_vec_append(vector, static_cast<int32_t>(std::strlen(text) + 1), text);
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

int DeleteFile(const std::string& path) {
  // A file set whose definitions were marked read-only keeps its files: that
  // mark protects the only copy of a database whose move failed.
  if (IsReadOnly(path))
    return EACCES;
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RenameFile(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int CopyFile(const std::string& from, const std::string& to, int* error, bool sync) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    *error = errno;
    return 1;
  }
  const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (target < 0) {
    *error = errno;
    ::close(source);
    return 2;
  }
  char piece[8192];
  int result = 0;
  for (;;) {
    const ssize_t got = ::read(source, piece, sizeof piece);
    if (got == 0)
      break;
    // A source that opens but cannot be read (a folder opens here, not elsewhere) is the source's failure.
    if (got < 0) {
      *error = errno;
      result = 1;
      break;
    }
    if (::write(target, piece, static_cast<size_t>(got)) != got) {
      *error = errno;
      result = 2;
      break;
    }
  }
  // A copy that did not reach the disk is no copy.
  if (result == 0 && sync && ::fsync(target) != 0) {
    *error = errno;
    result = 2;
  }
  ::close(source);
  if (::close(target) != 0 && result == 0) {
    *error = errno;
    result = 2;
  }
  return result;
}

void MarkReadOnly(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0)
    (void)::chmod(path.c_str(), status.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
}

bool IsReadOnly(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

} // namespace filedb
