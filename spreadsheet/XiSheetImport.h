// Workbooks read through liborcus (xlsx, ods and csv) into the spreadsheet's
// books (XiSheetBook.h): cells by their values, shared texts, formula results;
// numbers of a date format become date-times counted from the workbook's origin.
#pragma once

#include "spreadsheet/XiSheetBook.h"

#include <string_view>

namespace xisheet {

enum class ImportFormat { Xlsx, Ods, Csv };

//! The format liborcus finds in the bytes (xlsx or ods); false for any other, and for a
//! zip whose entries claim more than the file's own bytes can hold.
bool DetectImportFormat(std::string_view bytes, ImportFormat& format);
//! Reads the bytes into the book; false (the book left empty) when liborcus refuses them, when
//! they give more cells than their size allows (repeats and fill-downs claim them) or, for xlsx
//! and ods, when the zip's entries claim more than the file's own bytes can hold.
bool ImportWorkbook(std::string_view bytes, ImportFormat format, Book& book);

} // namespace xisheet
