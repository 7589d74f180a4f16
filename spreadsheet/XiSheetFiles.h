// Workbook files of the in-process spreadsheet application. Reading takes
// xlsx and ods (found by their content) and csv (by the extension ".csv")
// through liborcus, and the old binary .xls through freexl; writing always
// makes an xlsx workbook through libxlsxwriter, whatever the file's extension,
// since no packaged library writes the binary format.
//
// A failure is a false answer with the reason in the error text, written as
// the spreadsheet application words it: a missing file, a damaged or unknown
// one, one protected by a password. Nothing is thrown.
#pragma once

#include "spreadsheet/XiSheetBook.h"

#include <string>

namespace xisheet {

//! Reads the workbook of the file; the book is left empty on failure.
bool ReadWorkbook(const std::string& path, Book& book, std::string& error);
//! Writes the book as an xlsx workbook into the file.
bool WriteWorkbook(const Book& book, const std::string& path, std::string& error);

} // namespace xisheet
