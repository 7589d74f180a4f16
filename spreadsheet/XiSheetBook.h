// The workbooks of the in-process spreadsheet application: sheets of cells,
// each cell empty, a number, a text, a truth value or a date-time, and bold or
// not. A date-time is kept as an automation date (days since 30 December 1899,
// the time of day as the fraction). Rows and columns count from 0 here; the
// automation objects (XiSheetApplication.h) count them from 1.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace xisheet {

//! The largest sheet a workbook file holds.
inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;

enum class CellKind : uint8_t { Empty, Number, Text, Boolean, DateTime };

struct Cell {
  CellKind kind = CellKind::Empty;
  bool bold = false;
  double number = 0; //!< the number, the truth value (1 or 0) or the automation date
  std::string text;  //!< UTF-8
};

class Sheet {
public:
  explicit Sheet(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  //! The cell at the place, made when missing; null outside the largest sheet.
  Cell* Edit(int32_t row, int32_t column);
  //! The cell at the place; null when it was never set.
  const Cell* Find(int32_t row, int32_t column) const;
  //! Whether any cell was set: the used range is the rectangle around every cell set.
  bool HasUsedRange() const { return !cells_.empty(); }
  int32_t FirstRow() const { return firstRow_; }
  int32_t FirstColumn() const { return firstColumn_; }
  int32_t LastRow() const { return lastRow_; }
  int32_t LastColumn() const { return lastColumn_; }
  //! Every cell set, with its place.
  struct Placed {
    int32_t row;
    int32_t column;
    const Cell* cell;
  };
  std::vector<Placed> Cells() const;

private:
  static uint64_t KeyOf(int32_t row, int32_t column) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(column);
  }
  std::string name_;
  std::unordered_map<uint64_t, Cell> cells_;
  int32_t firstRow_ = 0, firstColumn_ = 0, lastRow_ = -1, lastColumn_ = -1;
};

struct Book {
  std::vector<Sheet> sheets;
  size_t active = 0;
};

//! The automation date of a calendar date and time; false for a date outside years 100 to 9999.
bool AutomationDate(int year, int month, int day, int hour, int minute, double second, double& date);

} // namespace xisheet
