/*
 * Loads a text file into memory, works out its columns and cuts it into fields and records.
 * ReadTextFile passes the raw bytes through NormaliseText, so the later steps meet a plain line
 * feed where the file had CR LF. The two counting functions give the column count and starts that
 * a CutSettings needs. CutTextRecords then feeds a TextCutter byte by byte; the cutter hands
 * finished fields and records to the sink, and the first status other than Done ends the cut.
 */
#include "impexp/XiDbTextSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace xitextsource {

namespace {

//! The lines whose ends CountFixedColumns passes before it stops.
constexpr int32_t kFixedLinesLooked = 1000;

//! Closes the descriptor when it goes out of scope.
class FileCloser {
public:
  explicit FileCloser(int handle) : handle_(handle) {}
  ~FileCloser() { (void)::close(handle_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

private:
  int handle_;
};

// A NUL never counts as a delimiter, even when the set holds one, because Visit takes it as the
// end of a record.
bool IsDelimiter(std::string_view delimiters, char byte) {
  return byte != '\0' && delimiters.find(byte) != std::string_view::npos;
}

//! Removes the spaces at the end of the field.
void TrimRight(std::string& field) {
  const size_t end = field.find_last_not_of(' ');
  field.erase(end == std::string::npos ? 0 : end + 1);
}

} // namespace

std::string NormaliseText(std::string_view bytes) {
  const size_t end = std::min(bytes.find(kEndOfData), bytes.size());
  std::string text;
  text.reserve(end);
  for (size_t index = 0; index < end; ++index) {
    // Only a CR directly before a LF is dropped: CR CR LF comes out as CR LF.
    if (bytes[index] == '\r' && index + 1 < end && bytes[index + 1] == '\n')
      continue;
    text += bytes[index];
  }
  return text;
}

ReadStatus ReadTextFile(const std::string& path, std::string& text, int& error) {
  text.clear();
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    error = errno;
    return ReadStatus::OpenFailed;
  }
  const FileCloser closer(handle);
  struct stat status {};
  if (::fstat(handle, &status) != 0 || status.st_size <= 0) {
    error = errno;
    return ReadStatus::NoSize;
  }
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(status.st_size));
  } catch (const std::bad_alloc&) {
    return ReadStatus::TooLarge;
  } catch (const std::length_error&) {
    return ReadStatus::TooLarge;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  text = NormaliseText(bytes);
  // A file that begins with byte 26 has a size but no text, so it answers NothingRead where an
  // empty file answers NoSize.
  return text.empty() ? ReadStatus::NothingRead : ReadStatus::Ok;
}

int32_t CountFixedColumns(std::string_view text, std::vector<int32_t>& starts) {
  starts.clear();
  int32_t position = 0;
  int32_t spaces = 0;
  int32_t lines = 0;
  for (const char byte : text) {
    if (byte == '\0')
      break;
    if (byte == '\n') {
      position = 0;
      spaces = 0;
      // The count before the increment is compared, so the loop stops at the 1,002nd line feed,
      // when lines was 1,001.
      if (lines++ > kFixedLinesLooked)
        break;
      continue;
    }
    if (byte == ' ') {
      ++spaces;
      ++position;
      continue;
    }
    // In "ab  cd e" the a gives start 0 and the c, behind two spaces, start 4; the e at 7 follows
    // a single space and gives none.
    if ((starts.empty() || spaces >= 2) && std::find(starts.begin(), starts.end(), position) == starts.end()) {
      starts.push_back(position);
      if (static_cast<int32_t>(starts.size()) >= kMaxColumns) {
        starts.clear();
        return 0;
      }
    }
    ++position;
    spaces = 0;
  }
  // A later line may add a start to the left of those already found, and the cutter needs them
  // ascending.
  std::sort(starts.begin(), starts.end());
  return static_cast<int32_t>(starts.size());
}

int32_t CountDelimitedColumns(std::string_view text, std::string_view delimiters, char quote) {
  bool quoted = false;
  int32_t count = 0;
  for (const char byte : text) {
    if (byte == '\n' || byte == '\0')
      break;
    if (byte == quote)
      quoted = !quoted;
    else if (!quoted && IsDelimiter(delimiters, byte))
      ++count;
  }
  return count + 1;
}

namespace {

//! The state of one cut over the text.
class TextCutter {
public:
  TextCutter(const CutSettings& settings, TextRecordSink& sink) : settings_(settings), sink_(sink) {
    field_.reserve(kFieldLimit);
  }

  //! One byte of the text at the offset; Done to go on.
  CutStatus Visit(char byte, size_t offset) {
    // Dropped quote bytes are counted too, so fixed starts keep matching the places in the source
    // line.
    ++position_;
    if (byte == settings_.quote) {
      quoted_ = !quoted_;
      return CutStatus::Done;
    }
    bool ended = false;
    if (settings_.layout == Layout::Fixed) {
      // With starts 0 and 4, the first field of "ab  cd" ends at position 3: that space is not
      // stored, the one before it is trimmed and "ab" remains. Behind the last start StartOf gives
      // -1, so the comparison cannot hold and the line's end closes the field.
      if (position_ != 0 && position_ == StartOf(column_ + 1) - 1) {
        ended = true;
        TrimRight(field_);
      }
    } else if (!quoted_ && IsDelimiter(settings_.delimiters, byte)) {
      ended = true;
    }
    if (byte == '\n' || byte == '\0') {
      ended = true;
      lineEnded_ = true;
    }
    if (!ended) {
      field_ += byte;
      if (field_.size() >= kFieldLimit)
        return CutStatus::FieldTooLong;
      return sink_.Progress(offset) ? CutStatus::Done : CutStatus::Cancelled;
    }
    return EndField();
  }

  int32_t Records() const { return records_; }

private:
  int32_t StartOf(int32_t column) const {
    return column < static_cast<int32_t>(settings_.starts.size()) ? settings_.starts[static_cast<size_t>(column)] : -1;
  }
  bool LineStored() const {
    return line_ >= settings_.firstLine && (settings_.lastLine == 0 || line_ <= settings_.lastLine);
  }
  CutStatus EndField() {
    const bool stored = LineStored();
    if (stored && !sink_.StoreField(column_, field_))
      return CutStatus::Refused;
    field_.clear();
    ++column_;
    // A record is complete at the set number of columns or at the line's end, whichever comes
    // first: with three columns, "a,b" and a line feed still make a record of two fields.
    if (column_ < settings_.columns && !lineEnded_)
      return CutStatus::Done;
    if (stored && !sink_.AppendRecord(records_))
      return CutStatus::Refused;
    position_ = -1;
    column_ = 0;
    ++line_;
    // Lines that are not stored count as well, so with firstLine 2 the first record appended has
    // the number 1.
    ++records_;
    lineEnded_ = false;
    return CutStatus::Done;
  }

  const CutSettings& settings_;
  TextRecordSink& sink_;
  std::string field_;
  int32_t column_ = 0;
  int32_t line_ = 1;
  int32_t records_ = 0;
  int32_t position_ = -1;
  bool quoted_ = false;
  bool lineEnded_ = false;
};

} // namespace

CutStatus CutTextRecords(std::string_view text, const CutSettings& settings, TextRecordSink& sink) {
  TextCutter cutter(settings, sink);
  // The limit covers skipped records too: with maximum 10 and firstLine 3, at most eight records
  // reach the sink.
  const auto below = [&] { return settings.maximum <= 0 || cutter.Records() < settings.maximum; };
  for (size_t offset = 0; offset < text.size() && below(); ++offset) {
    const CutStatus status = cutter.Visit(text[offset], offset);
    if (status != CutStatus::Done)
      return status;
  }
  // The end of the text ends a last line that has no line feed.
  if (!text.empty() && text.back() != '\n' && below())
    return cutter.Visit('\0', text.size());
  return CutStatus::Done;
}

} // namespace xitextsource
