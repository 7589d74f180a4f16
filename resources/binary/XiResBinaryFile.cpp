#include "resources/binary/XiResBinaryFile.h"

#include "core/XiFileSafety.h"
#include "core/XiStringTableList.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <stdio_ext.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kFileError = 102;
constexpr int32_t kReadOnlyOrInUse = 111;
constexpr int32_t kMessageCannotOpen = 605;
constexpr int32_t kMessageReadOnlyOrInUse = 735;
//! A read-only file is read in pieces of this many bytes, each at its multiple
//! of this size.
constexpr size_t kReadBufferSize = 64 * 1024;
//! The pieces of a read-only file kept at most; past this all are dropped.
constexpr size_t kKeptPieces = 256;

QByteArray EncodedName(const XiString& name) { return QFile::encodeName(name.ToQString()); }

bool Exists(const QByteArray& name) {
  struct stat status {};
  return ::stat(name.constData(), &status) == 0;
}

//! The errors of a file that is there but may not be opened as asked.
bool IsAccessError(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY ||
         error == EWOULDBLOCK;
}

} // namespace

XI_DEFINE_IDENTITY(XiResBinaryFileImp)

XiResBinaryFileImp::XiResBinaryFileImp(const XiString& fileName, XiResBinaryMode mode,
                                       const XiError& sink, bool writable)
    : XiResBinaryDataImp(sink), fileName_(fileName),
      shareMode_(writable ? ShareMode::DenyReadWrite : ShareMode::DenyWrite) {
  // A new container is always written, so it is kept from others like a writable file.
  if (mode == XiResBinaryMode::Create)
    shareMode_ = ShareMode::DenyReadWrite;
  // The outcome is in IsOpen and the sink; a constructor has no result.
  (void)Open(mode);
}

XiResBinaryFileImp::~XiResBinaryFileImp() {
  if (file_)
    std::fclose(file_);
}

int XiResBinaryFileImp::OpenLocked(XiResBinaryMode mode, int& error) const {
  const bool create = mode == XiResBinaryMode::Create;
  const bool update = create || shareMode_ == ShareMode::DenyReadWrite;
  int flags = (update ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (create)
    flags |= O_CREAT; // truncated only once the lock is held
  const int fd = ::open(EncodedName(fileName_).constData(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat status {};
  const int lock = shareMode_ == ShareMode::DenyReadWrite ? LOCK_EX : LOCK_SH;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = EISDIR;
  } else if (::flock(fd, lock | LOCK_NB) != 0 || (create && ::ftruncate(fd, 0) != 0)) {
    error = errno;
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

bool XiResBinaryFileImp::RawOpen(XiResBinaryMode mode) {
  if (file_)
    return true;
  IgnoreFileSizeSignal(); // a write past the size limit must fail, not end the process
  int error = 0;
  const int fd = OpenLocked(mode, error);
  if (fd < 0) {
    ReportOpenFailure(error);
    return false;
  }
  const bool update = mode == XiResBinaryMode::Create || shareMode_ == ShareMode::DenyReadWrite;
  // fdopen never truncates, also for "w+b".
  const char* openMode = mode == XiResBinaryMode::Create ? "w+b" : update ? "r+b" : "rb";
  file_ = ::fdopen(fd, openMode);
  if (!file_) {
    ::close(fd);
    ReportOpenFailure(ENOMEM);
    return false;
  }
  readOnly_ = !update;
  position_ = 0;
  DropPieces();
  return true;
}

void XiResBinaryFileImp::ReportOpenFailure(int error) const {
  const XiError& sink = GetErrorSink();
  if (sink.IsNullHandle())
    return;
  XiString message;
  if (IsAccessError(error) && Exists(EncodedName(fileName_))) {
    GetStringDefault(message, kMessageReadOnlyOrInUse,
                     "Could not open file \"%s\".  Either it is read-only or another "
                     "application already has it open.",
                     fileName_.GetText());
    (void)sink->Report(kReadOnlyOrInUse, message);
    return;
  }
  GetStringDefault(message, kMessageCannotOpen, "Could not open file \"%s\".", fileName_.GetText());
  (void)sink->Report(kFileError, message);
}

int32_t XiResBinaryFileImp::WriteFailed() {
  writeError_ = errno;
  return -1;
}

int32_t XiResBinaryFileImp::RawWrite(const uint8_t* bytes, uint32_t count) {
  if (!file_)
    return 0;
  errno = 0;
  return std::fwrite(bytes, 1, count, file_) == count ? 1 : (WriteFailed(), 0);
}

int64_t XiResBinaryFileImp::RawTell() {
  if (!file_)
    return -1;
  return readOnly_ ? static_cast<int64_t>(position_) : ::ftello(file_);
}

int32_t XiResBinaryFileImp::RawSeek(uint32_t offset, bool fromEnd) {
  if (!file_)
    return -1;
  errno = 0;
  if (readOnly_ && !fromEnd) {
    position_ = offset; // a seek of a read-only file only moves its position
    return 0;
  }
  if (readOnly_) {
    struct stat status {};
    if (::fstat(::fileno(file_), &status) != 0)
      return -1;
    position_ = static_cast<uint64_t>(status.st_size) + offset;
    return 0;
  }
  // A seek first writes out the buffer, so its failure may be a write's.
  return ::fseeko(file_, static_cast<off_t>(offset), fromEnd ? SEEK_END : SEEK_SET) == 0
             ? 0
             : WriteFailed();
}

void XiResBinaryFileImp::DropPieces() {
  pieces_.clear();
  keptPieces_ = 0;
  current_ = nullptr;
}

bool XiResBinaryFileImp::FillBuffer(uint64_t offset) {
  const auto index = static_cast<size_t>(offset / kReadBufferSize);
  if (index >= pieces_.size())
    pieces_.resize(index + 1);
  Piece* piece = &pieces_[index];
  if (piece->bytes.empty()) {
    // Nobody writes the file while it is open so: a piece read stays true.
    // Past the limit the pieces kept are dropped, which holds the memory of
    // a large file read here and there to the limit's.
    if (keptPieces_ >= kKeptPieces) {
      DropPieces();
      pieces_.resize(index + 1);
      piece = &pieces_[index];
    }
    piece->bytes.resize(kReadBufferSize);
    ssize_t got = -1;
    do
      got = ::pread(::fileno(file_), piece->bytes.data(), piece->bytes.size(),
                    static_cast<off_t>(index * kReadBufferSize));
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
      piece->bytes.clear();
      current_ = nullptr;
      return false;
    }
    piece->bytes.resize(static_cast<size_t>(got));
    ++keptPieces_;
  }
  current_ = piece;
  bufferStart_ = index * kReadBufferSize;
  return offset - bufferStart_ < current_->bytes.size();
}

int32_t XiResBinaryFileImp::RawRead(uint8_t* bytes, uint32_t count) {
  if (!file_)
    return 0;
  if (!readOnly_)
    return std::fread(bytes, 1, count, file_) == count ? 1 : 0;
  // As with fread, a short read moves the position by what it did read.
  while (count > 0) {
    const bool buffered =
        current_ && position_ >= bufferStart_ && position_ - bufferStart_ < current_->bytes.size();
    if (!buffered && !FillBuffer(position_))
      return 0;
    const auto at = static_cast<size_t>(position_ - bufferStart_);
    const size_t piece = std::min<size_t>(count, current_->bytes.size() - at);
    std::memcpy(bytes, current_->bytes.data() + at, piece);
    bytes += piece;
    count -= static_cast<uint32_t>(piece);
    position_ += piece;
  }
  return 1;
}

int32_t XiResBinaryFileImp::RawFlush() {
  if (!file_)
    return -1;
  errno = 0;
  return std::fflush(file_) == 0 ? 0 : WriteFailed();
}

void XiResBinaryFileImp::RawDiscard() {
  DropPieces();
  if (file_)
    ::__fpurge(file_);
  if (file_)
    std::clearerr(file_);
}

int32_t XiResBinaryFileImp::RawSync() {
  if (RawFlush() != 0)
    return -1;
  // A file opened only for reading has nothing of its own to make durable.
  if (shareMode_ != ShareMode::DenyReadWrite)
    return 0;
  errno = 0;
  return ::fsync(::fileno(file_)) == 0 ? 0 : WriteFailed();
}
