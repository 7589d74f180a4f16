// Workbooks of the old binary form (.xls) read through freexl. freexl reads
// some damaged files out of bounds, so it reads in a child process of its
// own: a child that dies or hangs means a damaged file, and the client goes on.
#pragma once

#include "spreadsheet/XiSheetBook.h"

#include <string>

namespace xisheet {

//! Reads the workbook of the file; false with the reason (damaged, protected by a password).
bool ReadBinaryWorkbook(const std::string& path, Book& book, std::string& error);

} // namespace xisheet
