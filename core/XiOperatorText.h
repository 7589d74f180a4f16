// The texts of the expression operators, by operator code and text style.
//
// The expression layer owns the two operator tables (an opening text and a
// closing text for each of its 46 operator codes, in four columns: script
// text, SQL text, SQL text with LIKE for EXACTLY, descriptive text) and
// installs them here at start-up, so that core can answer operator texts
// without linking to that layer. Until tables are installed every text is empty.
#pragma once

#include "core/XiString.h"

#include <array>
#include <cstdint>

//! Number of expression operator codes (0 to 45).
inline constexpr int32_t kOperatorCount = 46;
//! Columns of an operator table row: script, SQL, SQL with LIKE, descriptive.
inline constexpr int32_t kOperatorTextColumns = 4;

using XiOperatorTextRow = std::array<const char*, kOperatorTextColumns>;
using XiOperatorTextTable = std::array<XiOperatorTextRow, kOperatorCount>;

//! Makes the tables current; they must outlive every later call (static data).
//! A null table makes its texts empty again.
void InstallOperatorTextTables(const XiOperatorTextTable* opening, const XiOperatorTextTable* closing);

//! The operator's text in a style: styles 0 and 4 read the script column, 1 the
//! SQL column, 2 the SQL column with LIKE, 3 the descriptive column; any other
//! style, an operator code outside 0 to 45 and a null cell give the empty text.
XiString GetOperatorText(int32_t style, int32_t operatorCode);
//! As GetOperatorText, from the closing-text table.
XiString GetOperatorClosingText(int32_t style, int32_t operatorCode);
