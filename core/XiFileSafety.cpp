#include "core/XiFileSafety.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

//! Bytes gathered before they are handed to the file.
constexpr size_t kBufferSize = 64 * 1024;
//! What follows the file's name in its temporary file's name.
constexpr const char* kTemporaryMark = ".krtmp.";
//! The characters mkostemp puts at the end.
constexpr size_t kUniqueLength = 6;

//! The process id in a temporary file's name ("<name>.krtmp.<pid>.XXXXXX"),
//! or 0 when the entry is not one (of the name, when a name is given).
pid_t TemporaryOwner(const std::string& entry, const std::string& name) {
  const size_t mark = entry.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0 ||
      (!name.empty() && (mark != name.size() || entry.compare(0, mark, name) != 0)))
    return 0;
  const size_t digits = mark + std::char_traits<char>::length(kTemporaryMark);
  const size_t dot = entry.find('.', digits);
  if (dot == std::string::npos || dot == digits || entry.size() - dot - 1 != kUniqueLength)
    return 0;
  pid_t pid = 0;
  for (size_t index = digits; index < dot; ++index) {
    if (entry[index] < '0' || entry[index] > '9' || pid > 99999999)
      return 0;
    pid = pid * 10 + (entry[index] - '0');
  }
  return pid;
}

//! A process of that id runs (or exists, and is not ours to signal).
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

int RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!entries)
    return 0;
  int removed = 0;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t owner = TemporaryOwner(entry->d_name, name);
    if (owner <= 0 || IsRunning(owner))
      continue;
    const std::string path = prefix + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
      continue;
    // A writer that shares the file with a child it forked still holds the lock.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(entries);
  return removed;
}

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
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  (void)RemoveStaleTemporaries(folder, slash == std::string::npos ? path : path.substr(slash + 1));
  // A folder that is there but may not be written in: the file cannot be replaced.
  temporary_ = path + kTemporaryMark + std::to_string(::getpid()) + "." +
               std::string(kUniqueLength, 'X');
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temporary_.clear();
    return Fail();
  }
  // Held until the file is renamed or removed, or the process ends.
  (void)::flock(fd_, LOCK_EX | LOCK_NB); // an unlocked one is still kept while the process runs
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
