#include "spreadsheet/XiSheetFiles.h"

#include "spreadsheet/XiSheetBinary.h"
#include "spreadsheet/XiSheetImport.h"
#include "spreadsheet/XiSheetInternal.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstring>

namespace xisheet {
namespace {

//! Workbooks larger than this are not read.
constexpr qint64 kLargestFile = qint64(1) << 30;

bool StartsWith(const QByteArray& bytes, const char* magic, int size) {
  return bytes.size() >= size && std::memcmp(bytes.constData(), magic, static_cast<size_t>(size)) == 0;
}

//! A compound file that holds an encrypted package: an xlsx workbook saved with a password.
bool IsEncryptedPackage(const QByteArray& bytes) {
  static const QByteArray name = QByteArray::fromRawData(
      reinterpret_cast<const char*>(u"EncryptedPackage"), static_cast<qsizetype>(sizeof(u"EncryptedPackage") - 2));
  return bytes.contains(name);
}

//! xlsx and ods by their content, csv by the extension ".csv".
bool ReadImportedWorkbook(const std::string& path, const QByteArray& bytes, Book& book, std::string& error) {
  const QFileInfo info(QString::fromStdString(path));
  const std::string_view stream(bytes.constData(), static_cast<size_t>(bytes.size()));
  ImportFormat format = ImportFormat::Csv;
  if (!DetectImportFormat(stream, format) &&
      info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0) {
    error = Reason(path, kDamaged);
    return false;
  }
  if (!ImportWorkbook(stream, format, book)) {
    error = Reason(path, kDamaged);
    return false;
  }
  if (book.sheets.empty() && format == ImportFormat::Csv)
    book.sheets.emplace_back(info.completeBaseName().toStdString());
  if (book.sheets.empty()) {
    error = Reason(path, kDamaged);
    return false;
  }
  return true;
}

} // namespace

bool ReadWorkbook(const std::string& path, Book& book, std::string& error) {
  book = Book();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = Reason(path, "could not be found.");
    return false;
  }
  if (file.size() > kLargestFile) {
    error = Reason(path, "is too large.");
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  bool read = false;
  if (StartsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    if (IsEncryptedPackage(bytes))
      error = Reason(path, kPassword);
    else
      read = ReadBinaryWorkbook(path, book, error);
  } else {
    read = ReadImportedWorkbook(path, bytes, book, error);
  }
  if (!read)
    book = Book();
  return read;
}

bool WriteWorkbook(const Book& book, const std::string& path, std::string& error) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook) {
    error = Reason(path, "cannot be written.");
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
    error = Reason(path, "cannot be written: ") + lxw_strerror(closed);
    ok = false;
  }
  if (!ok)
    (void)QFile::remove(QString::fromStdString(path));
  return ok;
}

} // namespace xisheet
