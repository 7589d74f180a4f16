/*
 * Looks up operator texts in two tables that are installed from outside and held only by pointer.
 * Both public getters go through Cell, which checks the table, style and operator code before
 * indexing, so a lookup made before installation gives an empty text.
 */
#include "core/XiOperatorText.h"

namespace {

const XiOperatorTextTable* openingTable = nullptr;
const XiOperatorTextTable* closingTable = nullptr;

// The table column of a text style, -1 for a style that has none.
int32_t ColumnOfStyle(int32_t style) {
  switch (style) {
  case 0:
  case 4: return 0;
  case 1: return 1;
  case 2: return 2;
  case 3: return 3;
  default: return -1;
  }
}

XiString Cell(const XiOperatorTextTable* table, int32_t style, int32_t operatorCode) {
  // Style 4 shares column 0 with style 0, so the style itself must not be used as an index.
  const int32_t column = ColumnOfStyle(style);
  if (!table || column < 0 || operatorCode < 0 || operatorCode >= kOperatorCount)
    return XiString();
  return XiString((*table)[static_cast<size_t>(operatorCode)][static_cast<size_t>(column)]);
}

} // namespace

void InstallOperatorTextTables(const XiOperatorTextTable* opening, const XiOperatorTextTable* closing) {
  openingTable = opening;
  closingTable = closing;
}

XiString GetOperatorText(int32_t style, int32_t operatorCode) {
  return Cell(openingTable, style, operatorCode);
}

XiString GetOperatorClosingText(int32_t style, int32_t operatorCode) {
  return Cell(closingTable, style, operatorCode);
}
