/*
 * Stores a sheet's cells in a hash map keyed by row and column, with the used range as four
 * running bounds, and converts calendar dates to automation dates. Cells enter only through Edit,
 * which keeps the bounds in step.
 */
#include "spreadsheet/XiSheetBook.h"

#include <QDate>

#include <algorithm>

namespace xisheet {

Cell* Sheet::Edit(int32_t row, int32_t column) {
  if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
    return nullptr;
  // The first cell sets the bounds outright; merged with the initial zeros, a first cell in row 5
  // would start the range at row 0.
  if (cells_.empty()) {
    firstRow_ = lastRow_ = row;
    firstColumn_ = lastColumn_ = column;
  } else {
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
  }
  return &cells_[KeyOf(row, column)];
}

const Cell* Sheet::Find(int32_t row, int32_t column) const {
  const auto found = cells_.find(KeyOf(row, column));
  return found == cells_.end() ? nullptr : &found->second;
}

// The cells come in the map's order, which is unspecified.
std::vector<Sheet::Placed> Sheet::Cells() const {
  std::vector<Placed> placed;
  placed.reserve(cells_.size());
  for (const auto& [key, cell] : cells_)
    placed.push_back({static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xFFFFFFFFu), &cell});
  return placed;
}

bool AutomationDate(int year, int month, int day, int hour, int minute, double second, double& date) {
  if (year < 100 || year > 9999)
    return false;
  const QDate calendar(year, month, day);
  if (!calendar.isValid())
    return false;
  static const QDate epoch(1899, 12, 30);
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // 29 December 1899 at 06:00 is day -1 and time 0.25, which gives -1.25.
  const double days = static_cast<double>(epoch.daysTo(calendar));
  // Before the epoch the day counts down while the time of day still counts up.
  date = days < 0 ? days - time : days + time;
  return true;
}

} // namespace xisheet
