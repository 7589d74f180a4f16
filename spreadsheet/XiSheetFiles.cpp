#include "spreadsheet/XiSheetFiles.h"

#include "spreadsheet/XiSheetBinary.h"
#include "spreadsheet/XiSheetImport.h"
#include "spreadsheet/XiSheetInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <xlsxwriter.h>

#include <cstring>
#include <set>
#include <vector>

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

//! A sheet name's key for telling names apart: workbooks take two names differing in case alone as one.
QString NameKey(const std::string& name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

//! The names the sheets are written under. A name the file form holds stays; an empty one (a
//! table without a name), one the writer refuses (too long, a bracket, a colon, an apostrophe
//! at an end) or one an earlier sheet has gets "SheetN" of the first N from its place on that
//! no other sheet has: a workbook with an empty name, or two alike, does not read back.
std::vector<std::string> WrittenNames(lxw_workbook* workbook, const Book& book) {
  std::vector<bool> kept(book.sheets.size(), false);
  std::set<QString> taken;
  for (size_t index = 0; index < book.sheets.size(); ++index) {
    const std::string& name = book.sheets[index].Name();
    // Before any sheet is added the writer checks the name's form alone.
    if (name.empty() || workbook_validate_sheet_name(workbook, name.c_str()) != LXW_NO_ERROR)
      continue;
    kept[index] = taken.insert(NameKey(name)).second;
  }
  std::vector<std::string> names;
  names.reserve(book.sheets.size());
  for (size_t index = 0; index < book.sheets.size(); ++index) {
    if (kept[index]) {
      names.push_back(book.sheets[index].Name());
      continue;
    }
    size_t number = index + 1;
    while (!taken.insert(NameKey("Sheet" + std::to_string(number))).second)
      ++number;
    names.push_back("Sheet" + std::to_string(number));
  }
  return names;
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
  const std::vector<std::string> names = WrittenNames(workbook, book);
  for (size_t index = 0; index < book.sheets.size(); ++index) {
    const Sheet& sheet = book.sheets[index];
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, names[index].c_str());
    if (!worksheet) {
      error = Reason(path, "cannot be written: the sheet '") + names[index] + "' cannot be added.";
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
