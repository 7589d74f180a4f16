#include "spreadsheet/XiSheetImport.h"

#include <orcus/format_detection.hpp>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace xisheet {
namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// The zip container of xlsx and ods workbooks, as far as its claims are checked
// here (little-endian fields; the end record closes the file, before an
// optional comment of at most 65,535 bytes):
//
//   end of central directory   0  signature 50 4B 05 06
//                              10 entries (2)   12 directory size (4)   16 directory offset (4)
//   central directory entry    0  signature 50 4B 01 02   10 method (2)
//                              20 compressed size (4)   24 uncompressed size (4)
//                              28 name length (2)   30 extra length (2)   32 comment length (2)
//                              42 local header offset (4)   46 name, extra field, comment
//   local header               0  signature 50 4B 03 04   18 compressed size (4)   22 uncompressed size (4)
//                              26 name length (2)   28 extra length (2)   30 name, extra field, data
//
// liborcus makes a buffer of each entry's claimed sizes before it reads a byte
// of the entry, so a small damaged file could ask for gigabytes.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kLongestZipComment = 65535;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
//! Deflate makes at most 1,032 bytes of one (its longest run of 258 bytes from two bits).
constexpr uint64_t kLargestInflation = 1032;

uint32_t ZipField(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t index = width; index-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + index]);
  return value;
}

//! Whether an entry's sizes are ones its own compressed bytes in this file can hold.
bool SizesFit(uint64_t compressed, uint64_t uncompressed, uint64_t fileSize) {
  return compressed <= fileSize && uncompressed <= compressed * kLargestInflation + kEndRecordSize;
}

//! The offset of the last end record, or npos.
size_t FindEndRecord(std::string_view bytes) {
  if (bytes.size() < kEndRecordSize)
    return std::string_view::npos;
  const size_t lowest = bytes.size() - kEndRecordSize > kLongestZipComment
                            ? bytes.size() - kEndRecordSize - kLongestZipComment
                            : 0;
  for (size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;)
    if (ZipField(bytes, at, 4) == kEndSignature)
      return at;
  return std::string_view::npos;
}

//! Whether every entry of the zip claims no more than the file's own bytes can hold:
//! its directory and local headers inside the file, its sizes bounded by its compressed bytes.
bool ZipClaimsFit(std::string_view bytes) {
  const size_t end = FindEndRecord(bytes);
  if (end == std::string_view::npos)
    return false;
  const uint64_t fileSize = bytes.size();
  const uint32_t entries = ZipField(bytes, end + 10, 2);
  const uint64_t directory = ZipField(bytes, end + 16, 4);
  if (directory + ZipField(bytes, end + 12, 4) > end)
    return false;
  uint64_t at = directory;
  for (uint32_t entry = 0; entry < entries; ++entry) {
    if (at + kDirectoryEntrySize > end || ZipField(bytes, at, 4) != kDirectorySignature)
      return false;
    if (!SizesFit(ZipField(bytes, at + 20, 4), ZipField(bytes, at + 24, 4), fileSize))
      return false;
    const uint64_t local = ZipField(bytes, at + 42, 4);
    if (local + kLocalHeaderSize > fileSize || ZipField(bytes, local, 4) != kLocalSignature)
      return false;
    if (!SizesFit(ZipField(bytes, local + 18, 4), ZipField(bytes, local + 22, 4), fileSize))
      return false;
    at += kDirectoryEntrySize + ZipField(bytes, at + 28, 2) + ZipField(bytes, at + 30, 2) + ZipField(bytes, at + 32, 2);
  }
  return true;
}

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

//! The cells a workbook may give, bounded by the file's own size: a repeat count (ods) or a
//! fill-down can claim far more cells than the file's bytes hold, and liborcus hands each one
//! over. A cell beyond the budget throws, which ends the read as damaged.
class CellBudget {
public:
  explicit CellBudget(size_t fileSize) : left_(std::max(kLeastCells, uint64_t(fileSize) * kCellsPerByte)) {}
  void Take() {
    if (left_ == 0)
      throw std::length_error("more cells than the file holds");
    --left_;
  }

private:
  //! Enough for any sheet of a small file: a whole column.
  static constexpr uint64_t kLeastCells = uint64_t(1) << 20;
  //! Far more than a workbook's compressed cells take (a few bytes each at the least).
  static constexpr uint64_t kCellsPerByte = 16;
  uint64_t left_;
};

//! The results of formula cells, stored as their cells' values.
class Formula : public iface::import_formula {
public:
  Formula(Sheet& sheet, CellBudget& budget) : sheet_(sheet), budget_(budget) {}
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
    budget_.Take();
    if (Cell* cell = sheet_.Edit(row_, column_))
      *cell = result_;
  }

private:
  Sheet& sheet_;
  CellBudget& budget_;
  row_t row_ = 0;
  col_t column_ = 0;
  Cell result_;
};

class SheetImport : public iface::import_sheet {
public:
  SheetImport(Book& book, size_t index, const Strings& strings, const Settings& settings, CellBudget& budget)
      : book_(book), index_(index), strings_(strings), settings_(settings), budget_(budget) {}
  iface::import_formula* get_formula() override {
    formula_ = std::make_unique<Formula>(Own(), budget_);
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
    budget_.Take();
    if (row >= 0 && col >= 0 && row < kMaxRows && col < kMaxColumns)
      formats_[(static_cast<uint64_t>(row) << 32) | static_cast<uint32_t>(col)] = xf_index;
  }
  void set_format(row_t, col_t, row_t, col_t, size_t) override {}
  void fill_down_cells(row_t src_row, col_t src_col, row_t range_size) override {
    const Cell* source = Own().Find(src_row, src_col);
    if (!source)
      return;
    const Cell copy = *source;
    for (row_t row = src_row + 1; row <= src_row + range_size && row < kMaxRows; ++row) {
      budget_.Take();
      if (Cell* cell = Own().Edit(row, src_col))
        *cell = copy;
    }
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
    budget_.Take();
    if (Cell* cell = Own().Edit(row, col)) {
      cell->kind = kind;
      cell->number = number;
      cell->text.clear();
    }
  }
  void StoreText(row_t row, col_t col, std::string_view text) {
    if (text.empty())
      return; // an empty text is an empty cell
    budget_.Take();
    if (Cell* cell = Own().Edit(row, col)) {
      cell->kind = CellKind::Text;
      cell->text = text;
    }
  }

  Book& book_;
  size_t index_;
  const Strings& strings_;
  const Settings& settings_;
  CellBudget& budget_;
  std::unique_ptr<Formula> formula_;
  std::map<uint64_t, size_t> formats_;
};

class Factory : public iface::import_factory {
public:
  Factory(Book& book, size_t fileSize) : book_(book), budget_(fileSize) {}
  iface::import_global_settings* get_global_settings() override { return &settings_; }
  iface::import_shared_strings* get_shared_strings() override { return &strings_; }
  iface::import_styles* get_styles() override { return &styles_; }
  iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
    return &references_;
  }
  iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t, std::string_view name) override {
    book_.sheets.emplace_back(std::string(name));
    sheets_.push_back(std::make_unique<SheetImport>(book_, book_.sheets.size() - 1, strings_, settings_, budget_));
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
  CellBudget budget_;
  std::vector<std::unique_ptr<SheetImport>> sheets_;
};

} // namespace

bool DetectImportFormat(std::string_view bytes, ImportFormat& format) {
  orcus::format_t found = orcus::format_t::unknown;
  // liborcus opens anything with a zip's end record as a zip.
  if (FindEndRecord(bytes) != std::string_view::npos && !ZipClaimsFit(bytes))
    return false;
  try {
    found = orcus::detect(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  } catch (...) {
    return false;
  }
  if (found != orcus::format_t::xlsx && found != orcus::format_t::ods)
    return false;
  format = found == orcus::format_t::xlsx ? ImportFormat::Xlsx : ImportFormat::Ods;
  return true;
}

bool ImportWorkbook(std::string_view bytes, ImportFormat format, Book& book) {
  book = Book();
  if (format != ImportFormat::Csv && !ZipClaimsFit(bytes))
    return false;
  try {
    Factory factory(book, bytes.size());
    if (format == ImportFormat::Xlsx)
      orcus::orcus_xlsx(&factory).read_stream(bytes);
    else if (format == ImportFormat::Ods)
      orcus::orcus_ods(&factory).read_stream(bytes);
    else
      orcus::orcus_csv(&factory).read_stream(bytes);
  } catch (...) {
    book = Book();
    return false;
  }
  return true;
}

} // namespace xisheet
