#include "spreadsheet/XiSheetFiles.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <xlsxwriter.h>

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

#include <cctype>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <stdexcept>
#include <cstring>
#include <map>
#include <memory>

namespace xisheet {
namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

//! Workbooks larger than this are not read.
constexpr qint64 kLargestFile = qint64(1) << 30;
//! The built-in number formats of the xlsx form that show dates or times.
bool IsBuiltInDateFormat(size_t id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

//! Whether a number format code shows a date or a time: a d, m, y, h or s
//! outside quoted texts, escapes and bracketed sections (colours, conditions).
bool IsDateCode(std::string_view code) {
  if (code.empty() || code == "General")
    return false;
  bool quoted = false;
  for (size_t index = 0; index < code.size(); ++index) {
    const char c = code[index];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++index; // the next character is shown as it stands
    } else if (c == '[') {
      const size_t end = code.find(']', index);
      if (end == std::string_view::npos)
        return false;
      const std::string_view section = code.substr(index + 1, end - index - 1);
      // Elapsed times ([h], [mm], [ss]) are times; colours and conditions are not.
      if (!section.empty() && std::strchr("hHmMsS", section[0]) && section.find_first_not_of("hHmMsS") == std::string_view::npos)
        return true;
      index = end;
    } else if (std::strchr("dDmMyYhHsS", c)) {
      return true;
    }
  }
  return false;
}

//! The texts of the workbook's string table.
class Strings : public iface::import_shared_strings {
public:
  size_t append(std::string_view s) override {
    pool.emplace_back(s);
    return pool.size() - 1;
  }
  size_t add(std::string_view s) override { return append(s); }
  void set_segment_font(size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                              orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
  void append_segment(std::string_view s) override { segments_ += s; }
  size_t commit_segments() override {
    pool.push_back(std::move(segments_));
    segments_.clear();
    return pool.size() - 1;
  }
  std::vector<std::string> pool;

private:
  std::string segments_;
};

//! Of the styles only what tells dates from numbers: the number format of each cell format.
class Styles : public iface::import_styles {
public:
  using color = orcus::spreadsheet::color_elem_t;
  void set_font_count(size_t) override {}
  void set_font_bold(bool) override {}
  void set_font_italic(bool) override {}
  void set_font_name(std::string_view) override {}
  void set_font_size(double) override {}
  void set_font_underline(orcus::spreadsheet::underline_t) override {}
  void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
  void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
  void set_font_underline_type(orcus::spreadsheet::underline_type_t) override {}
  void set_font_underline_color(color, color, color, color) override {}
  void set_font_color(color, color, color, color) override {}
  void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t) override {}
  void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t) override {}
  void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
  void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
  size_t commit_font() override { return 0; }
  void set_fill_count(size_t) override {}
  void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t) override {}
  void set_fill_fg_color(color, color, color, color) override {}
  void set_fill_bg_color(color, color, color, color) override {}
  size_t commit_fill() override { return 0; }
  void set_border_count(size_t) override {}
  void set_border_style(orcus::spreadsheet::border_direction_t, orcus::spreadsheet::border_style_t) override {}
  void set_border_color(orcus::spreadsheet::border_direction_t, color, color, color, color) override {}
  void set_border_width(orcus::spreadsheet::border_direction_t, double, orcus::length_unit_t) override {}
  size_t commit_border() override { return 0; }
  void set_cell_hidden(bool) override {}
  void set_cell_locked(bool) override {}
  void set_cell_print_content(bool) override {}
  void set_cell_formula_hidden(bool) override {}
  size_t commit_cell_protection() override { return 0; }
  void set_number_format_count(size_t) override {}
  void set_number_format_identifier(size_t id) override { formatId_ = id; }
  void set_number_format_code(std::string_view s) override { formatCode_ = s; }
  size_t commit_number_format() override {
    const bool date = IsDateCode(formatCode_);
    datesById_[formatId_] = date;
    formatCode_.clear();
    return datesById_.size() - 1;
  }
  void set_cell_xf_count(size_t) override {}
  void set_cell_style_xf_count(size_t) override {}
  void set_dxf_count(size_t) override {}
  void set_xf_font(size_t) override {}
  void set_xf_fill(size_t) override {}
  void set_xf_border(size_t) override {}
  void set_xf_protection(size_t) override {}
  void set_xf_number_format(size_t index) override { xfFormat_ = index; }
  void set_xf_style_xf(size_t) override {}
  void set_xf_apply_alignment(bool) override {}
  void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t) override {}
  void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t) override {}
  size_t commit_cell_xf() override {
    xfDates_.push_back(IsDateFormat(xfFormat_));
    xfFormat_ = 0;
    return xfDates_.size() - 1;
  }
  size_t commit_cell_style_xf() override { return Forget(); }
  size_t commit_dxf() override { return Forget(); }
  void set_cell_style_count(size_t) override {}
  void set_cell_style_name(std::string_view) override {}
  void set_cell_style_xf(size_t) override {}
  void set_cell_style_builtin(size_t) override {}
  void set_cell_style_parent_name(std::string_view) override {}
  size_t commit_cell_style() override { return 0; }

  //! Whether cells of the cell format show dates.
  bool IsDateXf(size_t xf) const { return xf < xfDates_.size() && xfDates_[xf]; }

private:
  size_t Forget() {
    xfFormat_ = 0;
    return 0;
  }
  //! The format is named by its identifier: the file's own formats first, then the built-in ones.
  bool IsDateFormat(size_t format) const {
    if (const auto found = datesById_.find(format); found != datesById_.end())
      return found->second;
    return IsBuiltInDateFormat(format);
  }
  size_t formatId_ = 0;
  std::string formatCode_;
  std::map<size_t, bool> datesById_;
  size_t xfFormat_ = 0;
  std::vector<bool> xfDates_;
};

class Settings : public iface::import_global_settings {
public:
  void set_origin_date(int year, int month, int day) override {
    double date = 0;
    if (AutomationDate(year, month, day, 0, 0, 0, date))
      origin = date;
  }
  void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t) override {}
  orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override {
    return orcus::spreadsheet::formula_grammar_t::unknown;
  }
  void set_character_set(orcus::character_set_t) override {}
  //! The automation date of the workbook's day 0 (30 December 1899 unless the workbook says otherwise).
  double origin = 0;
};

//! Cell addresses in the A1 notation ("B7", "$B$7", "Sheet1!B7"); a bad one throws, which ends the read.
class References : public iface::import_reference_resolver {
public:
  orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override {
    if (const size_t bang = address.rfind('!'); bang != std::string_view::npos)
      address.remove_prefix(bang + 1);
    int64_t column = 0, row = 0;
    size_t index = 0;
    if (index < address.size() && address[index] == '$')
      ++index;
    const size_t letters = index;
    for (; index < address.size() && std::isalpha(static_cast<unsigned char>(address[index])); ++index)
      column = column * 26 + (std::toupper(static_cast<unsigned char>(address[index])) - 'A' + 1);
    if (index == letters || column > kMaxColumns)
      throw std::invalid_argument("bad cell address");
    if (index < address.size() && address[index] == '$')
      ++index;
    const size_t digits = index;
    for (; index < address.size() && std::isdigit(static_cast<unsigned char>(address[index])); ++index)
      row = std::min<int64_t>(row * 10 + (address[index] - '0'), int64_t(kMaxRows) + 1);
    if (index == digits || index != address.size() || row < 1 || row > kMaxRows)
      throw std::invalid_argument("bad cell address");
    return {0, static_cast<row_t>(row - 1), static_cast<col_t>(column - 1)};
  }
  orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override {
    const size_t colon = range.find(':');
    const orcus::spreadsheet::src_address_t first = resolve_address(range.substr(0, colon));
    return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
  }
};


//! The results of formula cells, stored as their cells' values.
class Formula : public iface::import_formula {
public:
  explicit Formula(Sheet& sheet) : sheet_(sheet) {}
  void set_position(row_t row, col_t col) override {
    row_ = row;
    column_ = col;
    result_ = Cell();
  }
  void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
  void set_shared_formula_index(size_t) override {}
  void set_result_string(std::string_view value) override {
    result_.kind = CellKind::Text;
    result_.text = value;
  }
  void set_result_value(double value) override {
    result_.kind = CellKind::Number;
    result_.number = value;
  }
  void set_result_bool(bool value) override {
    result_.kind = CellKind::Boolean;
    result_.number = value ? 1 : 0;
  }
  void set_result_empty() override { result_ = Cell(); }
  void commit() override {
    if (result_.kind == CellKind::Empty)
      return;
    if (Cell* cell = sheet_.Edit(row_, column_))
      *cell = result_;
  }

private:
  Sheet& sheet_;
  row_t row_ = 0;
  col_t column_ = 0;
  Cell result_;
};

class SheetImport : public iface::import_sheet {
public:
  SheetImport(Book& book, size_t index, const Strings& strings, const Settings& settings)
      : book_(book), index_(index), strings_(strings), settings_(settings) {}
  iface::import_formula* get_formula() override {
    formula_ = std::make_unique<Formula>(Own());
    return formula_.get();
  }
  void set_auto(row_t row, col_t col, std::string_view s) override {
    if (s.empty())
      return;
    double number = 0;
    const auto [end, status] = std::from_chars(s.data(), s.data() + s.size(), number);
    if (status == std::errc() && end == s.data() + s.size())
      Store(row, col, CellKind::Number, number);
    else
      StoreText(row, col, s);
  }
  void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t sindex) override {
    if (sindex < strings_.pool.size())
      StoreText(row, col, strings_.pool[sindex]);
  }
  void set_value(row_t row, col_t col, double value) override { Store(row, col, CellKind::Number, value); }
  void set_bool(row_t row, col_t col, bool value) override { Store(row, col, CellKind::Boolean, value ? 1 : 0); }
  void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute,
                     double second) override {
    double date = 0;
    if (AutomationDate(year, month, day, hour, minute, second, date))
      Store(row, col, CellKind::DateTime, date);
  }
  void set_format(row_t row, col_t col, size_t xf_index) override {
    if (row >= 0 && col >= 0 && row < kMaxRows && col < kMaxColumns)
      formats_[(static_cast<uint64_t>(row) << 32) | static_cast<uint32_t>(col)] = xf_index;
  }
  void set_format(row_t, col_t, row_t, col_t, size_t) override {}
  void fill_down_cells(row_t src_row, col_t src_col, row_t range_size) override {
    const Cell* source = Own().Find(src_row, src_col);
    if (!source)
      return;
    const Cell copy = *source;
    for (row_t row = src_row + 1; row <= src_row + range_size && row < kMaxRows; ++row)
      if (Cell* cell = Own().Edit(row, src_col))
        *cell = copy;
  }
  orcus::spreadsheet::range_size_t get_sheet_size() const override { return {kMaxRows, kMaxColumns}; }

  //! Numbers of date formats become date-times counted from the workbook's origin.
  void Finish(const Styles& styles) {
    for (const auto& [key, xf] : formats_) {
      if (!styles.IsDateXf(xf))
        continue;
      Cell* cell = Own().Edit(static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xFFFFFFFFu));
      if (cell && cell->kind == CellKind::Number) {
        cell->kind = CellKind::DateTime;
        cell->number += settings_.origin;
      }
    }
  }

private:
  Sheet& Own() { return book_.sheets[index_]; }
  void Store(row_t row, col_t col, CellKind kind, double number) {
    if (Cell* cell = Own().Edit(row, col)) {
      cell->kind = kind;
      cell->number = number;
      cell->text.clear();
    }
  }
  void StoreText(row_t row, col_t col, std::string_view text) {
    if (text.empty())
      return; // an empty text is an empty cell
    if (Cell* cell = Own().Edit(row, col)) {
      cell->kind = CellKind::Text;
      cell->text = text;
    }
  }

  Book& book_;
  size_t index_;
  const Strings& strings_;
  const Settings& settings_;
  std::unique_ptr<Formula> formula_;
  std::map<uint64_t, size_t> formats_;
};

class Factory : public iface::import_factory {
public:
  explicit Factory(Book& book) : book_(book) {}
  iface::import_global_settings* get_global_settings() override { return &settings_; }
  iface::import_shared_strings* get_shared_strings() override { return &strings_; }
  iface::import_styles* get_styles() override { return &styles_; }
  iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
    return &references_;
  }
  iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t, std::string_view name) override {
    book_.sheets.emplace_back(std::string(name));
    sheets_.push_back(std::make_unique<SheetImport>(book_, book_.sheets.size() - 1, strings_, settings_));
    return sheets_.back().get();
  }
  iface::import_sheet* get_sheet(std::string_view name) override {
    for (size_t index = 0; index < book_.sheets.size(); ++index)
      if (book_.sheets[index].Name() == name)
        return sheets_[index].get();
    return nullptr;
  }
  iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override {
    return index >= 0 && static_cast<size_t>(index) < sheets_.size() ? sheets_[static_cast<size_t>(index)].get()
                                                                     : nullptr;
  }
  void finalize() override {
    for (const std::unique_ptr<SheetImport>& sheet : sheets_)
      sheet->Finish(styles_);
  }

private:
  Book& book_;
  Settings settings_;
  Strings strings_;
  Styles styles_;
  References references_;
  std::vector<std::unique_ptr<SheetImport>> sheets_;
};

std::string Quoted(const std::string& path, const char* says) { return "'" + path + "' " + says; }

bool StartsWith(const QByteArray& bytes, const char* magic, int size) {
  return bytes.size() >= size && std::memcmp(bytes.constData(), magic, static_cast<size_t>(size)) == 0;
}

//! A compound file that holds an encrypted package: an xlsx workbook saved with a password.
bool IsEncryptedPackage(const QByteArray& bytes) {
  static const QByteArray name = QByteArray::fromRawData(
      reinterpret_cast<const char*>(u"EncryptedPackage"), static_cast<qsizetype>(sizeof(u"EncryptedPackage") - 2));
  return bytes.contains(name);
}

//! The date-time of freexl's texts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS".
bool FreexlDate(const char* text, unsigned char type, double& date) {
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
    error = Quoted(path, "is damaged or is not a workbook.");
    return false;
  }
  unsigned int protection = 0;
  unsigned int count = 0;
  bool ok = true;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED) {
    error = Quoted(path, "is protected by a password.");
    ok = false;
  } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
    error = Quoted(path, "is damaged or is not a workbook.");
    ok = false;
  }
  for (unsigned int index = 0; ok && index < count && index <= 0xFFFF; ++index) {
    if (!ReadBinarySheet(handle, static_cast<unsigned short>(index), book)) {
      error = Quoted(path, "is damaged or is not a workbook.");
      ok = false;
    }
  }
  (void)freexl_close(handle);
  return ok;
}

// freexl reads some damaged files out of bounds, so it reads in a child
// process of its own: the child sends the book back through a pipe, and a
// child that dies or hangs means a damaged file. The book's bytes: the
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
    if (got == 0)
      return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

bool ReadBinaryApart(const std::string& path, Book& book, std::string& error) {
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
    Book read;
    std::string reason;
    const bool ok = ReadBinaryHere(path, read, reason);
    ::_exit(WriteAll(pipes[1], PackBook(ok, reason, read)) ? 0 : 1);
  }
  ::close(pipes[1]);
  std::string bytes;
  const bool received = ReadAll(pipes[0], bytes);
  ::close(pipes[0]);
  if (!received)
    (void)::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool read = false;
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !UnpackBook(bytes, read, error, book)) {
    book = Book();
    error = Quoted(path, "is damaged or is not a workbook.");
    return false;
  }
  return read;
}

//! xlsx, ods or csv through liborcus; every exception of the library is a damaged file.
bool ReadOrcusWorkbook(const std::string& path, const QByteArray& bytes, Book& book, std::string& error) {
  const std::string_view stream(bytes.constData(), static_cast<size_t>(bytes.size()));
  orcus::format_t format = orcus::format_t::unknown;
  try {
    format = orcus::detect(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  } catch (...) {
    format = orcus::format_t::unknown;
  }
  if (format != orcus::format_t::xlsx && format != orcus::format_t::ods) {
    if (QFileInfo(QString::fromStdString(path)).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0) {
      error = Quoted(path, "is damaged or is not a workbook.");
      return false;
    }
    format = orcus::format_t::csv;
  }
  try {
    Factory factory(book);
    if (format == orcus::format_t::xlsx)
      orcus::orcus_xlsx(&factory).read_stream(stream);
    else if (format == orcus::format_t::ods)
      orcus::orcus_ods(&factory).read_stream(stream);
    else
      orcus::orcus_csv(&factory).read_stream(stream);
  } catch (...) {
    book = Book();
    error = Quoted(path, "is damaged or is not a workbook.");
    return false;
  }
  if (book.sheets.empty() && format == orcus::format_t::csv)
    book.sheets.emplace_back(QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString());
  if (book.sheets.empty()) {
    error = Quoted(path, "is damaged or is not a workbook.");
    return false;
  }
  return true;
}

} // namespace

bool ReadWorkbook(const std::string& path, Book& book, std::string& error) {
  book = Book();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = Quoted(path, "could not be found.");
    return false;
  }
  if (file.size() > kLargestFile) {
    error = Quoted(path, "is too large.");
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  bool read = false;
  if (StartsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    if (IsEncryptedPackage(bytes))
      error = Quoted(path, "is protected by a password.");
    else
      read = ReadBinaryApart(path, book, error);
  } else {
    read = ReadOrcusWorkbook(path, bytes, book, error);
  }
  if (!read)
    book = Book();
  return read;
}

bool WriteWorkbook(const Book& book, const std::string& path, std::string& error) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook) {
    error = Quoted(path, "cannot be written.");
    return false;
  }
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
  lxw_format* boldDate = workbook_add_format(workbook);
  format_set_num_format(boldDate, "yyyy-mm-dd hh:mm:ss");
  format_set_bold(boldDate);
  bool ok = true;
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.Name().c_str());
    if (!worksheet)
      worksheet = workbook_add_worksheet(workbook, nullptr); // a name the writer refuses: its own
    if (!worksheet) {
      ok = false;
      break;
    }
    for (const Sheet::Placed& placed : sheet.Cells()) {
      const Cell& cell = *placed.cell;
      const auto row = static_cast<lxw_row_t>(placed.row);
      const auto column = static_cast<lxw_col_t>(placed.column);
      lxw_format* format = cell.bold ? bold : nullptr;
      lxw_error status = LXW_NO_ERROR;
      switch (cell.kind) {
      case CellKind::Empty: status = cell.bold ? worksheet_write_blank(worksheet, row, column, bold) : LXW_NO_ERROR; break;
      case CellKind::Number: status = worksheet_write_number(worksheet, row, column, cell.number, format); break;
      case CellKind::Text: {
        // The file holds UTF-8 without zero characters: other bytes (from a csv file) become replacement characters.
        const std::string text = QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()))
                                     .replace(QChar(u'\0'), QChar::ReplacementCharacter)
                                     .toStdString();
        status = worksheet_write_string(worksheet, row, column, text.c_str(), format);
        break;
      }
      case CellKind::Boolean:
        status = worksheet_write_boolean(worksheet, row, column, cell.number != 0 ? 1 : 0, format);
        break;
      case CellKind::DateTime:
        status = worksheet_write_number(worksheet, row, column, cell.number, cell.bold ? boldDate : date);
        break;
      }
      if (status != LXW_NO_ERROR) {
        error = std::string("A cell cannot be written: ") + lxw_strerror(status);
        ok = false;
      }
    }
  }
  const lxw_error closed = workbook_close(workbook);
  if (ok && closed != LXW_NO_ERROR) {
    error = Quoted(path, "cannot be written: ") + lxw_strerror(closed);
    ok = false;
  }
  if (!ok)
    (void)QFile::remove(QString::fromStdString(path));
  return ok;
}

} // namespace xisheet
