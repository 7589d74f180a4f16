/*
 * Turns a file into text characters through two buffers. FillRaw reads blocks into raw_, TextByte
 * takes single bytes from there, folds line ends and stops at the end byte, and Refill packs the
 * result into the window that the inline readers of the header use. Open comes before any reading;
 * its Seek empties both buffers and clears ended_. Tell works back from fileOffset_ by what the
 * two buffers still hold unread.
 */
#include "impexp/XiDbImportSource.h"

#include "impexp/XiDbImpExpInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int32_t kRawCapacity = 8192;
constexpr int kEndOfDataByte = 26;

} // namespace

XiDbImportSource::XiDbImportSource(const XiError& sink)
    : sink_(sink), buffer_(kCapacity), raw_(kRawCapacity) {}

XiDbImportSource::~XiDbImportSource() { Close(); }

bool XiDbImportSource::Open(const XiString& path) {
  // Closing first keeps a second Open from leaking the descriptor of the first.
  Close();
  const int file = ::open(path.GetText(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    (void)ReportError(kCodeFile, xiimpexp::Message(kMsgFile, path.GetText()));
    return false;
  }
  file_ = file;
  fileName_ = path;
  line_ = 1;
  (void)Seek(0, kFromStart);
  return true;
}

void XiDbImportSource::Close() {
  if (file_ < 0)
    return;
  ::close(file_);
  file_ = -1;
}

int XiDbImportSource::Peek() {
  if (position_ >= limit_)
    Refill();
  return position_ < filled_ ? buffer_[static_cast<size_t>(position_)] : kEnd;
}

int XiDbImportSource::NextAfterRefill() {
  Refill();
  if (position_ >= filled_)
    return kEnd;
  return buffer_[static_cast<size_t>(position_++)];
}

void XiDbImportSource::Refill() {
  // Keep up to five bytes behind the position and what is not read yet.
  const int32_t start = std::max(0, std::min(position_, filled_) - kKeep);
  const int32_t kept = filled_ - start;
  if (start > 0 && kept > 0)
    std::memmove(buffer_.data(), buffer_.data() + start, static_cast<size_t>(kept));
  position_ -= start;
  filled_ = kept;
  while (filled_ < kCapacity) {
    const int character = TextByte();
    if (character == kEnd)
      break;
    buffer_[static_cast<size_t>(filled_++)] = static_cast<unsigned char>(character);
  }
  // A full window holds back its last five bytes, so the next refill starts early: at position
  // 8197 of 8202, start is 8192, ten bytes move to the front and the position becomes 5.
  limit_ = filled_ == kCapacity ? filled_ - kKeep : filled_;
}

int XiDbImportSource::TextByte() {
  if (ended_)
    return kEnd;
  const int character = RawByte();
  if (character == kEnd || character == kEndOfDataByte) {
    ended_ = 1;
    return kEnd;
  }
  // RawPeek may refill raw_ here, so a CR LF pair split over two reads still becomes one line
  // feed; the CR is already held in character.
  if (character == '\r' && RawPeek() == '\n')
    return RawByte();
  return character;
}

int XiDbImportSource::RawByte() {
  if (rawPosition_ >= rawFilled_ && !FillRaw())
    return kEnd;
  return raw_[static_cast<size_t>(rawPosition_++)];
}

int XiDbImportSource::RawPeek() {
  if (rawPosition_ >= rawFilled_ && !FillRaw())
    return kEnd;
  return raw_[static_cast<size_t>(rawPosition_)];
}

bool XiDbImportSource::FillRaw() {
  rawPosition_ = 0;
  rawFilled_ = 0;
  if (file_ < 0)
    return false;
  ssize_t count = 0;
  do
    count = ::read(file_, raw_.data(), raw_.size());
  while (count < 0 && errno == EINTR);
  if (count <= 0)
    return false;
  rawFilled_ = static_cast<int32_t>(count);
  fileOffset_ += count;
  return true;
}

bool XiDbImportSource::Seek(int64_t offset, int32_t origin) {
  filled_ = limit_ = position_ = 0;
  rawFilled_ = rawPosition_ = 0;
  ended_ = 0;
  if (file_ < 0)
    return false;
  const int whence = origin == kFromEnd ? SEEK_END : origin == kFromCurrent ? SEEK_CUR : SEEK_SET;
  const off_t reached = ::lseek(file_, static_cast<off_t>(offset), whence);
  if (reached < 0) {
    // A refused seek leaves the descriptor where it was. With both buffers dropped, reading goes
    // on from there, so Tell has to count from that offset.
    fileOffset_ = ::lseek(file_, 0, SEEK_CUR);
    return false;
  }
  fileOffset_ = reached;
  return true;
}

void XiDbImportSource::Rewind() {
  line_ = 1;
  (void)Seek(0, kFromStart);
}

int64_t XiDbImportSource::Tell() const {
  return fileOffset_ - (rawFilled_ - rawPosition_) - (filled_ - position_);
}

bool XiDbImportSource::ReportError(int32_t code, const XiString& text) {
  if (!sink_)
    return true;
  return sink_->Report(code, xiimpexp::Message(kMsgFrame, line_, fileName_.GetText(), text.GetText()));
}
