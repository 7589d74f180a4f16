#include "core/XiFileSafety.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

//! Bytes gathered before they are handed to the file.
constexpr size_t kBufferSize = 64 * 1024;

} // namespace

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { (void)std::signal(SIGXFSZ, SIG_IGN); });
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

XiFileWriter::~XiFileWriter() { Discard(); }

bool XiFileWriter::Open(const std::string& path, Mode mode) {
  IgnoreFileSizeSignal();
  path_ = path;
  mode_ = mode;
  if (mode == Mode::Append) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return fd_ >= 0 || Fail();
  }
  // A folder that is there but may not be written in: the file cannot be replaced.
  temporary_ = path + ".XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temporary_.clear();
    return Fail();
  }
  // The new file keeps the old one's permissions; a new file gets the usual ones.
  struct stat status {};
  const mode_t permissions = ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0644;
  (void)::fchmod(fd_, permissions); // the bytes are what matters; a file kept private is no loss
  return true;
}

bool XiFileWriter::Fail() {
  if (error_ == 0)
    error_ = errno != 0 ? errno : EIO;
  return false;
}

bool XiFileWriter::Write(const char* bytes, size_t count) {
  if (fd_ < 0 || error_ != 0)
    return false;
  buffer_.append(bytes, count);
  return buffer_.size() < kBufferSize || Drain();
}

bool XiFileWriter::Drain() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return Fail();
    done += static_cast<size_t>(written);
  }
  buffer_.clear();
  return true;
}

bool XiFileWriter::Commit() {
  if (fd_ < 0 || error_ != 0 || !Drain())
    return false;
  if (::fsync(fd_) != 0)
    return Fail();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    return Fail();
  if (mode_ == Mode::Append)
    return true;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0)
    return Fail();
  temporary_.clear();
  return true;
}

void XiFileWriter::Discard() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty())
    (void)::unlink(temporary_.c_str()); // a leftover temporary file harms nothing
  temporary_.clear();
}
