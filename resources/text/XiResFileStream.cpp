#include "resources/text/XiResFileStream.h"

#include "core/XiStringTableList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiResFileStreamImp)
XI_DEFINE_IDENTITY(XiResStringStreamImp)

// File entries.

std::unique_ptr<XiResFileEntry> XiResFileEntry::Open(const XiString& path) {
  if (path.IsEmpty())
    return nullptr;
  // Opened without waiting, so that a FIFO without writer does not block,
  // and read only when it is a regular file: a directory reads nothing, a
  // device such as /dev/zero never ends, a FIFO may never send anything.
  const int fd = ::open(path.GetText(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat status {};
  const int flags = ::fcntl(fd, F_GETFL);
  FILE* file = nullptr;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flags >= 0 &&
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
    file = ::fdopen(fd, "r");
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<XiResFileEntry>(new XiResFileEntry(file, path, status.st_dev, status.st_ino));
}

XiResFileEntry::XiResFileEntry(FILE* file, const XiString& path, dev_t device, ino_t inode)
    : file_(file), path_(path), device_(device), inode_(inode),
      buffer_(std::make_unique<uint8_t[]>(kBufferSize)) {}

XiResFileEntry::~XiResFileEntry() { std::fclose(file_); }

bool XiResFileEntry::Fill() {
  bufferOffset_ += end_;
  next_ = 0;
  returnAt_ = -1;
  end_ = static_cast<int32_t>(std::fread(buffer_.get(), 1, kBufferSize, file_));
  return end_ > 0;
}

bool XiResFileEntry::Seek(int64_t offset, bool& atLineStart) {
  atLineStart = offset == 0;
  if (offset < 0 || std::fseek(file_, static_cast<long>(offset > 0 ? offset - 1 : 0), SEEK_SET) != 0)
    return false;
  std::clearerr(file_);
  if (offset > 0) {
    // The byte before the position says whether it starts a line; reading it
    // leaves the file at the position.
    const int previous = std::fgetc(file_);
    if (previous == EOF)
      return false;
    atLineStart = previous == '\n';
  }
  bufferOffset_ = offset;
  next_ = 0;
  end_ = 0;
  returnAt_ = -1;
  return true;
}

bool XiResFileEntry::Ahead(const uint8_t*& begin, const uint8_t*& end) {
  if (next_ >= end_)
    return false;
  if (returnAt_ < next_) {
    const uint8_t* from = buffer_.get() + next_;
    const void* carriageReturn = std::memchr(from, '\r', static_cast<size_t>(end_ - next_));
    returnAt_ = carriageReturn ? static_cast<int32_t>(static_cast<const uint8_t*>(carriageReturn) - buffer_.get())
                               : end_;
  }
  begin = buffer_.get() + next_;
  end = buffer_.get() + returnAt_;
  return begin != end;
}

void XiResFileEntry::MoveTo(const uint8_t* next) {
  const uint8_t* from = buffer_.get() + next_;
  next_ = static_cast<int32_t>(next - buffer_.get());
  if (next == from)
    return;
  // As ReadChar counts: a line feed raises the number when the byte after it
  // is read, so the last byte passed, when a line feed, only leaves it pending.
  const auto lineFeeds = static_cast<int32_t>(std::count(from, next, '\n'));
  const uint8_t lastIsLineFeed = next[-1] == '\n' ? 1 : 0;
  line_ += newlinePending_ + lineFeeds - lastIsLineFeed;
  newlinePending_ = lastIsLineFeed;
}

// File streams.

XiResFileStreamImp::XiResFileStreamImp(const XiString& fileName, const XiString& includePath,
                                       const XiError& errorSink, XiImp* owner, const XiString& resourceName)
    : XiResCharStreamImp(errorSink, owner), includePath_(includePath), resourceName_(resourceName) {
  if (OpenFile(fileName))
    return;
  XiString message;
  GetStringDefault(message, 605, "Could not open file \"%s\".", fileName.GetText());
  (void)GetErrorSink()->Report(102, message); // the stream stays closed whatever the sink answers
}

XiResFileStreamImp::~XiResFileStreamImp() = default;

XiString XiResFileStreamImp::GetSourceName() const {
  return currentFile_ ? currentFile_->GetPath() : XiString();
}

int32_t XiResFileStreamImp::ReadRawChar() {
  if (!currentFile_)
    return -1;
  CloseWindow();
  const int32_t c = currentFile_->ReadChar();
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  if (currentFile_->Ahead(begin, end))
    OfferWindow(begin, end);
  return c;
}

void XiResFileStreamImp::CloseWindow() {
  const uint8_t* next = TakeWindow();
  if (next && currentFile_)
    currentFile_->MoveTo(next);
}

std::unique_ptr<XiResFileEntry> XiResFileStreamImp::FindFile(const XiString& name) const {
  if (name.IsEmpty())
    return nullptr;
  std::unique_ptr<XiResFileEntry> entry = XiResFileEntry::Open(name);
  const char* rest = includePath_.GetText();
  while (!entry && *rest) {
    const char* separator = std::strpbrk(rest, ";,");
    XiString directory;
    if (separator) {
      // An element shorter than two characters stands for the current directory.
      if (separator - rest >= 2)
        directory = XiString(QByteArray(rest, static_cast<qsizetype>(separator - rest)));
      rest = separator + 1;
    } else {
      directory = XiString(rest);
      rest += std::strlen(rest);
    }
    if (!directory.IsEmpty() && directory.GetText()[directory.GetLength() - 1] != '/')
      directory.AppendChar('/');
    entry = XiResFileEntry::Open(directory + name);
  }
  return entry;
}

bool XiResFileStreamImp::OpenFile(const XiString& name) {
  std::unique_ptr<XiResFileEntry> entry = FindFile(name);
  if (!entry)
    return false;
  currentFile_ = std::move(entry);
  return true;
}

bool XiResFileStreamImp::IsSuspended(const XiResFileEntry& entry) const {
  for (const std::unique_ptr<XiResFileEntry>& suspended : suspended_) {
    if (suspended->IsSameFile(entry))
      return true;
  }
  return false;
}

bool XiResFileStreamImp::OpenInclude(const XiString& fileName) {
  if (!currentFile_)
    return false;
  CloseWindow();
  if (SuspendedCount() + 1 >= kMaxIncludeDepth) {
    Report(109, 576, "Includes nested too deeply to open \"%s\".", fileName.GetText());
    return false;
  }
  std::unique_ptr<XiResFileEntry> entry = FindFile(fileName);
  if (!entry)
    return false;
  // The same file by another name or path is refused as well. The current
  // file is not suspended yet, so a file that includes itself is read once
  // more and refused only at the third level.
  if (IsSuspended(*entry)) {
    Report(101, 739, nullptr, fileName.GetText());
    return false;
  }
  suspended_.push_back(std::move(currentFile_));
  currentFile_ = std::move(entry);
  return true;
}

bool XiResFileStreamImp::ResumeOuterInput() {
  CloseWindow();
  if (suspended_.empty())
    return false;
  currentFile_ = std::move(suspended_.back());
  suspended_.pop_back();
  return true;
}

XiResErrorReference XiResFileStreamImp::MakeErrorReference() {
  if (!currentFile_)
    return XiResCharStreamImp::MakeErrorReference();
  // The lines of the bytes read ahead are counted, and reading goes on in the same buffer.
  CloseWindow();
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  if (currentFile_->Ahead(begin, end))
    OfferWindow(begin, end);
  return XiResErrorReference(
      new XiResFileReferenceImp(currentFile_->GetPath(), currentFile_->GetLine(), resourceName_));
}

XiResOffset XiResFileStreamImp::GetPosition() {
  if (!currentFile_)
    return XiResOffset();
  CloseWindow();
  return XiResOffset(new XiResOffsetTextImp(static_cast<int32_t>(currentFile_->GetOffset())));
}

bool XiResFileStreamImp::SetPosition(const XiResOffset& offset) {
  CloseWindow();
  while (ResumeOuterInput()) {
  }
  ResetTokenizer();
  const auto textOffset = XiHandle<XiResOffsetTextImp>::Cast(offset);
  if (!currentFile_ || textOffset.IsNullHandle())
    return false;
  bool atLineStart = false;
  if (!currentFile_->Seek(textOffset->GetOffset(), atLineStart))
    return false;
  if (atLineStart)
    PushBack('\n');
  return true;
}

// String streams.

XiResStringStreamImp::XiResStringStreamImp(const XiString& text, const XiError& errorSink)
    : XiResCharStreamImp(errorSink, nullptr), text_(text), position_(text_.GetText()) {
  const auto* begin = reinterpret_cast<const uint8_t*>(position_);
  OfferWindow(begin, begin + std::strlen(position_));
}

int32_t XiResStringStreamImp::ReadRawChar() {
  if (const uint8_t* next = TakeWindow())
    position_ = reinterpret_cast<const char*>(next);
  if (*position_ == '\0')
    return -1;
  return static_cast<uint8_t>(*position_++);
}

bool XiResStringStreamImp::OpenInclude(const XiString& fileName) { return false; }

bool XiResStringStreamImp::ResumeOuterInput() { return false; }
