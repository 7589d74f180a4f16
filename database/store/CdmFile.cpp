/*
 * Wraps one POSIX descriptor in positioned reads and writes that resume after signals and partial
 * transfers. A file under Watch asks its journal for protection before WriteAt or WriteBlocks
 * changes a byte, and the Preserve methods forward to that journal under the file's number.
 * Opening, truncating and writing mark the file unsynced, and a successful Sync clears the mark.
 * Two hooks shared by all File objects observe the work: one runs before a write, the other after
 * a completed write or sync.
 */
#include "database/store/CdmFile.h"

#include "database/store/CdmJournal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace cdm {

namespace {

WriteHook writeHook = nullptr;
FileHook fileHook = nullptr;

} // namespace

void SetWriteHook(WriteHook hook) { writeHook = hook; }

void SetFileHook(FileHook hook) { fileHook = hook; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak. The self-assignment test keeps
    // this from closing the very file being moved.
    Close();
    fd_ = other.fd_;
    journal_ = other.journal_;
    which_ = other.which_;
    unsynced_ = other.unsynced_;
    // Leaves one owner, so closing the source later cannot close the moved descriptor.
    other.fd_ = -1;
    other.journal_ = nullptr;
  }
  return *this;
}

bool File::Remove(const std::string& name) { return ::unlink(name.c_str()) == 0; }

// A created or removed name is durable only once its directory is synced. The directory of data/a
// is data, of /a it is the root, and of a plain a it is the current one.
bool File::SyncDirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // close is the left operand, so the descriptor is released even when fsync failed.
  return ::close(fd) == 0 && synced;
}

void File::Watch(Journal* journal, int which) {
  journal_ = journal;
  which_ = which;
  if (journal) journal->Attach(which, this);
}

bool File::Preserve(int64_t offset, int64_t size) const {
  // Without a journal there is nothing to keep, and the answer is success so callers need no
  // separate case.
  return !journal_ || journal_->Keep(which_, offset, size);
}

void File::PreserveImage(int64_t offset, const uint8_t* bytes, int64_t size) const {
  if (journal_) journal_->KeepImage(which_, offset, bytes, size);
}

bool File::PreserveBlocks(std::span<const int64_t> offsets, int64_t size) const {
  return !journal_ || journal_->KeepBlocks(which_, offsets, size);
}

bool File::IsPreserved(int64_t offset, int64_t size) const {
  return !journal_ || journal_->IsKept(which_, offset, size);
}

bool File::Truncate(int64_t size) const {
  if (fd_ < 0) return false;
  // Set before the attempt, so a failed call also leaves the file marked unsynced.
  unsynced_ = true;
  return ::ftruncate(fd_, size) == 0;
}

bool File::Exists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

bool File::Open(const std::string& name, bool writable) {
  Close();
  fd_ = ::open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  unsynced_ = true;
  return fd_ >= 0;
}

bool File::Create(const std::string& name) {
  Close();
  // O_EXCL makes an existing name an error, so a file already there is not opened or overwritten.
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  unsynced_ = true;
  return fd_ >= 0;
}

bool File::Close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  // Forgotten even if close reports an error: the number may be reused, and closing it again could
  // hit another file.
  fd_ = -1;
  return result == 0;
}

int64_t File::ReadAt(int64_t offset, void* buffer, int64_t size) const {
  if (fd_ < 0 || offset < 0) return -1;
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd_, out + done, static_cast<size_t>(size - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file gives a short count, not an error: 100 bytes asked at offset 4000 of a 4050-byte
    // file return 50.
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool File::WriteAt(int64_t offset, const void* buffer, int64_t size, int pieces) const {
  if (fd_ < 0 || offset < 0) return false;
  // The hook runs once per piece, with the same whole range each time, before the journal or the
  // file is touched.
  for (int piece = 0; writeHook && piece < pieces; ++piece) writeHook(offset, size);
  // Protection has to succeed before the first byte is overwritten, since afterwards the old
  // content is gone.
  if (journal_ && !journal_->Protect(which_, offset, size)) return false;
  unsynced_ = true;
  const auto* in = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd_, in + done, static_cast<size_t>(size - done), offset + done);
    if (put < 0 && errno == EINTR) continue;
    // Zero progress counts as failure, otherwise the loop could spin forever. Bytes already
    // written stay in the file.
    if (put <= 0) return false;
    done += put;
  }
  if (fileHook) fileHook(FileEvent::Written, fd_, offset, size);
  return true;
}

bool File::WriteBlocks(int64_t offset, std::span<const uint8_t* const> blocks, int64_t size) const {
  const int64_t total = size * static_cast<int64_t>(blocks.size());
  if (fd_ < 0 || offset < 0 || size <= 0) return false;
  // The hook sees each block: a stop before any of them is a stop before the write that carries it.
  for (size_t block = 0; writeHook && block < blocks.size(); ++block)
    writeHook(offset + size * static_cast<int64_t>(block), size);
  if (journal_ && !journal_->Protect(which_, offset, total)) return false;
  unsynced_ = true;
  std::vector<iovec> parts;
  parts.reserve(blocks.size());
  // iovec has no const form; pwritev only reads through the pointer.
  for (const uint8_t* block : blocks) parts.push_back(iovec{const_cast<uint8_t*>(block), static_cast<size_t>(size)});
  size_t first = 0;
  int64_t done = 0;
  while (first < parts.size()) {
    // One call takes at most IOV_MAX parts, so longer lists go out in several rounds.
    const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
    const ssize_t put = ::pwritev(fd_, parts.data() + first, count, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += put;
    // Past the parts written whole; a part written in part goes on from where it stopped.
    for (size_t left = static_cast<size_t>(put); left > 0;) {
      // With 4096-byte blocks and 6000 bytes written, the first part is finished and the second
      // moves on by 1904, leaving 2192 for the next call.
      const size_t step = std::min(left, parts[first].iov_len);
      parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + step;
      parts[first].iov_len -= step;
      left -= step;
      if (parts[first].iov_len == 0) ++first;
    }
  }
  if (fileHook) fileHook(FileEvent::Written, fd_, offset, total);
  return true;
}

bool File::Sync() const {
  // A failed sync returns before the mark is cleared, so the file is not taken for durable.
  if (fd_ < 0 || ::fdatasync(fd_) != 0) return false;
  unsynced_ = false;
  if (fileHook) fileHook(FileEvent::Synced, fd_, 0, 0);
  return true;
}

int64_t File::Size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

} // namespace cdm
