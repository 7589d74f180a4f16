/*
 * Reads an old binary workbook in a forked child and rebuilds it in the caller's book. The child
 * runs ReadBinaryHere, flattens its book with PackBook and writes it to a pipe; the parent
 * collects the bytes with ReadAll, waits for the child and replays them through UnpackBook.
 * PackBook and UnpackBook must change together, since the bytes carry no field names. Without a
 * pipe or a child the reading runs in the calling process.
 */
#include "spreadsheet/XiSheetBinary.h"

#include "spreadsheet/XiSheetInternal.h"

#include <freexl.h>

#if defined(__SANITIZE_ADDRESS__)
#define KR_SHEET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KR_SHEET_SANITIZED 1
#endif
#endif
#if defined(KR_SHEET_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace xisheet {
namespace {

//! The date-time of freexl's texts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS".
bool FreexlDate(const char* text, unsigned char type, double& date) {
  // A bare time keeps this default day, day 0 of the automation date, so "06:00:00" becomes 0.25.
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool read = false;
  if (type == FREEXL_CELL_DATE)
    read = std::sscanf(text, "%d-%d-%d", &year, &month, &day) == 3;
  else if (type == FREEXL_CELL_DATETIME)
    read = std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) == 6;
  else
    read = std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) == 3;
  return read && AutomationDate(year, month, day, hour, minute, second, date);
}

// Appends one sheet to the book. The worksheet is selected first because freexl's dimension and
// cell calls work on the active one. A cell that cannot be read is skipped and does not fail the
// sheet.
bool ReadBinarySheet(const void* handle, unsigned short index, Book& book) {
  const char* name = nullptr;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
      freexl_get_worksheet_name(handle, index, &name) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    return false;
  book.sheets.emplace_back(name ? name : "");
  Sheet& sheet = book.sheets.back();
  for (unsigned int row = 0; row < rows && row < static_cast<unsigned int>(kMaxRows); ++row) {
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK || value.type == FREEXL_CELL_NULL)
        continue;
      // Edit makes the cell and widens the used range, so null cells are passed over before it. A
      // date text that does not convert leaves an Empty cell that still counts in that range.
      Cell* cell = sheet.Edit(static_cast<int32_t>(row), column);
      if (!cell)
        continue;
      switch (value.type) {
      case FREEXL_CELL_INT: cell->kind = CellKind::Number; cell->number = value.value.int_value; break;
      case FREEXL_CELL_DOUBLE: cell->kind = CellKind::Number; cell->number = value.value.double_value; break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
        cell->kind = CellKind::Text;
        cell->text = value.value.text_value ? value.value.text_value : "";
        break;
      default:
        if (value.value.text_value && FreexlDate(value.value.text_value, value.type, cell->number))
          cell->kind = CellKind::DateTime;
        break;
      }
    }
  }
  return true;
}

//! The old binary form through freexl, in this process.
bool ReadBinaryHere(const std::string& path, Book& book, std::string& error) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle)
      (void)freexl_close(handle);
    error = Reason(path, kDamaged);
    return false;
  }
  unsigned int protection = 0;
  unsigned int count = 0;
  bool ok = true;
  // Protection is tested before the sheet count, so a protected file is reported as such and not
  // as damaged.
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED) {
    error = Reason(path, kPassword);
    ok = false;
  } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
    error = Reason(path, kDamaged);
    ok = false;
  }
  // freexl takes the index as an unsigned short; the bound keeps the cast from wrapping round to
  // an earlier sheet.
  for (unsigned int index = 0; ok && index < count && index <= 0xFFFF; ++index) {
    if (!ReadBinarySheet(handle, static_cast<unsigned short>(index), book)) {
      error = Reason(path, kDamaged);
      ok = false;
    }
  }
  (void)freexl_close(handle);
  return ok;
}

// The child sends the book back through a pipe. The book's bytes: the
// outcome (1 read, 0 refused) and the error text, then per sheet its name
// and its cells (row, column, kind, number, text); texts and counts are
// preceded by their 32-bit lengths, all in the host's byte order (the bytes
// never leave the machine).
constexpr int kChildSeconds = 60;

void PutBytes(std::string& out, const void* bytes, size_t size) { out.append(static_cast<const char*>(bytes), size); }
void PutText(std::string& out, const std::string& text) {
  const auto size = static_cast<uint32_t>(text.size());
  PutBytes(out, &size, sizeof size);
  out += text;
}

// A cell takes 4 + 4 + 1 + 8 bytes, then its text with a 4-byte length: 21 bytes for an empty
// text, 24 for "abc". Bold is not sent, since ReadBinarySheet never sets it.
std::string PackBook(bool read, const std::string& error, const Book& book) {
  std::string out(1, read ? '\1' : '\0');
  PutText(out, error);
  const auto sheets = static_cast<uint32_t>(book.sheets.size());
  PutBytes(out, &sheets, sizeof sheets);
  for (const Sheet& sheet : book.sheets) {
    PutText(out, sheet.Name());
    const std::vector<Sheet::Placed> cells = sheet.Cells();
    const auto count = static_cast<uint32_t>(cells.size());
    PutBytes(out, &count, sizeof count);
    for (const Sheet::Placed& placed : cells) {
      PutBytes(out, &placed.row, sizeof placed.row);
      PutBytes(out, &placed.column, sizeof placed.column);
      const auto kind = static_cast<uint8_t>(placed.cell->kind);
      PutBytes(out, &kind, sizeof kind);
      PutBytes(out, &placed.cell->number, sizeof placed.cell->number);
      PutText(out, placed.cell->text);
    }
  }
  return out;
}

// Takes values off the front of the bytes in the order PackBook put them. Each getter first checks
// what is left, so a stream cut short gives false and not a read past the end. It holds only a
// view, so the bytes must outlive it.
class Unpacker {
public:
  explicit Unpacker(std::string_view bytes) : bytes_(bytes) {}
  template <class T> bool Get(T& value) {
    if (bytes_.size() < sizeof value)
      return false;
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }
  bool Text(std::string& text) {
    uint32_t size = 0;
    if (!Get(size) || bytes_.size() < size)
      return false;
    text.assign(bytes_.data(), size);
    bytes_.remove_prefix(size);
    return true;
  }

private:
  std::string_view bytes_;
};

// False means malformed bytes; a file the child refused gives true, with read false and the reason
// in error. On failure the sheets added so far stay in the book for the caller to clear.
bool UnpackBook(std::string_view bytes, bool& read, std::string& error, Book& book) {
  Unpacker in(bytes);
  uint8_t outcome = 0;
  uint32_t sheets = 0;
  if (!in.Get(outcome) || !in.Text(error) || !in.Get(sheets))
    return false;
  read = outcome == 1;
  for (uint32_t index = 0; index < sheets; ++index) {
    std::string name;
    uint32_t count = 0;
    if (!in.Text(name) || !in.Get(count))
      return false;
    book.sheets.emplace_back(std::move(name));
    for (uint32_t cell = 0; cell < count; ++cell) {
      int32_t row = 0, column = 0;
      uint8_t kind = 0;
      Cell made;
      if (!in.Get(row) || !in.Get(column) || !in.Get(kind) || !in.Get(made.number) || !in.Text(made.text) ||
          kind > static_cast<uint8_t>(CellKind::DateTime))
        return false;
      made.kind = static_cast<CellKind>(kind);
      Cell* placed = book.sheets.back().Edit(row, column);
      if (!placed)
        return false;
      *placed = std::move(made);
    }
  }
  return true;
}

bool WriteAll(int handle, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A pipe may take only part of a large book at once, so the next write starts after the bytes
    // already done.
    const ssize_t wrote = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

//! Everything the child sends, until it closes the pipe or the time is up.
bool ReadAll(int handle, std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds);
  char buffer[65536];
  for (;;) {
    // The time left is worked out anew each round, so interruptions and small pieces do not
    // stretch the limit: after 45 seconds poll waits at most 15 more.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd wait{handle, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return false;
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    // Zero bytes mean that no write end is open any more. A child that crashed ends the stream the
    // same way, so the caller also checks its exit status.
    if (got == 0)
      return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

} // namespace

bool ReadBinaryWorkbook(const std::string& path, Book& book, std::string& error) {
  int pipes[2];
  if (::pipe2(pipes, O_CLOEXEC) != 0)
    return ReadBinaryHere(path, book, error);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipes[0]);
    ::close(pipes[1]);
    return ReadBinaryHere(path, book, error);
  }
  if (child == 0) {
    // The child's death is the parent's news only: none of the parent's crash handlers run in it.
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
      (void)std::signal(signal, SIG_DFL);
#if defined(KR_SHEET_SANITIZED)
    __sanitizer_set_death_callback(nullptr);
#endif
    ::close(pipes[0]);
    // After the fork the child's memory is its own, so only what goes through the pipe reaches the
    // parent. Leaving by _exit skips the exit handlers and stream buffers copied from the parent.
    Book read;
    std::string reason;
    const bool ok = ReadBinaryHere(path, read, reason);
    ::_exit(WriteAll(pipes[1], PackBook(ok, reason, read)) ? 0 : 1);
  }
  ::close(pipes[1]);
  std::string bytes;
  // The pipe is emptied before the wait, since a child with more bytes than it holds would block
  // in its write while the parent waited. The parent's own write end must be closed by now, or the
  // end of the stream would never show.
  const bool received = ReadAll(pipes[0], bytes);
  ::close(pipes[0]);
  // A child that ran out of time may still be running, and the wait below has no time limit.
  if (!received)
    (void)::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool read = false;
  // UnpackBook comes last, so it sees only the bytes of a child that ended with code 0.
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !UnpackBook(bytes, read, error, book)) {
    book = Book();
    error = Reason(path, kDamaged);
    return false;
  }
  return read;
}

} // namespace xisheet
