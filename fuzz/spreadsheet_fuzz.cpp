// Reads its input as a workbook file of the in-process spreadsheet
// application: the first byte picks the file's extension (.xlsx, .xls, .ods,
// .csv), the rest is the file. A workbook that opens is walked through the
// automation members the ad hoc transfer calls (the used range counted by
// rows and columns, the values of its first cells), saved, and the saved
// workbook must open again with the same used range. freexl over-reads some
// damaged .xls files; it reads in a child process, which then dies alone (its
// sanitizer report shows in the log, no crash file is written) while the run
// goes on and the workbook counts as damaged.
#include "spreadsheet/XiSheetApplication.h"
#include "spreadsheet/XiSheetFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

//! A folder of the target's own for the input and the saved workbook.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/spreadsheet-fuzz-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

XinVariant Short(int16_t number) {
  XinVariant cell;
  cell.vt = kVtI2;
  cell.iVal = number;
  return cell;
}

//! A property get with its arguments in argument order; the result cell is the caller's.
bool Get(XinDispatch* object, const char16_t* member, std::vector<XinVariant> arguments, XinVariant& result) {
  int32_t id = 0;
  if (XinFailed(object->GetIDsOfNames(member, kXinSystemLocale, &id)))
    std::abort(); // every member the transfer calls is known
  std::reverse(arguments.begin(), arguments.end());
  XinDispParams params;
  params.rgvarg = arguments.empty() ? nullptr : arguments.data();
  params.cArgs = static_cast<uint32_t>(arguments.size());
  XinExcepInfo exception;
  const XinResult status = object->Invoke(id, kXinSystemLocale, kXinPropertyGet, &params, &result, &exception, nullptr);
  ClearExcepInfo(exception);
  return !XinFailed(status);
}

XinDispatch* GetObject(XinDispatch* object, const char16_t* member, std::vector<XinVariant> arguments = {}) {
  XinVariant result;
  if (!Get(object, member, std::move(arguments), result))
    return nullptr;
  if (result.vt != kVtDispatch)
    std::abort();
  return result.pdispVal;
}

int32_t Count(XinDispatch* sheet, const char16_t* by) {
  XinDispatch* used = GetObject(sheet, u"UsedRange");
  if (!used)
    return -1;
  XinDispatch* counted = GetObject(used, by);
  XinVariant count;
  if (!counted || !Get(counted, u"Count", {}, count) || count.vt != kVtI4)
    std::abort();
  counted->Release();
  used->Release();
  return count.lVal;
}

//! The workbook of the path opened, its sheet walked; the used range's rows and columns, -1 without one.
std::pair<int32_t, int32_t> Walk(const std::string& path) {
  XinDispatch* app = xisheet::NewApplication();
  XinDispatch* books = GetObject(app, u"Workbooks");
  std::pair<int32_t, int32_t> counts{-2, -2};
  XinVariant argument;
  argument.vt = kVtBstr;
  const std::u16string wide(path.begin(), path.end());
  argument.bstrVal = SysAllocString(wide.c_str());
  XinDispParams params;
  params.rgvarg = &argument;
  params.cArgs = 1;
  int32_t open = 0;
  (void)books->GetIDsOfNames(u"Open", kXinSystemLocale, &open);
  XinVariant opened;
  XinExcepInfo exception;
  const XinResult status = books->Invoke(open, kXinSystemLocale, kXinMethod, &params, &opened, &exception, nullptr);
  ClearExcepInfo(exception);
  VariantClear(&argument);
  if (!XinFailed(status)) {
    XinDispatch* book = opened.pdispVal;
    XinDispatch* sheet = GetObject(book, u"ActiveSheet");
    counts = {Count(sheet, u"Rows"), Count(sheet, u"Columns")};
    XinDispatch* cells = GetObject(sheet, u"Cells");
    for (int16_t row = 1; row <= std::min<int32_t>(counts.first, 40); ++row) {
      for (int16_t column = 1; column <= std::min<int32_t>(counts.second, 20); ++column) {
        XinDispatch* cell = GetObject(cells, u"Item", {Short(row), Short(column)});
        XinVariant value;
        if (!cell || !Get(cell, u"Value", {}, value))
          std::abort();
        VariantClear(&value);
        cell->Release();
      }
    }
    cells->Release();
    sheet->Release();
    VariantClear(&opened);
  }
  books->Release();
  app->Release();
  return counts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  static const char* const kExtensions[] = {".xlsx", ".xls", ".ods", ".csv"};
  const std::string path = Folder() + "/input" + kExtensions[data[0] % 4];
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    (void)std::fwrite(data + 1, 1, size - 1, file);
    (void)std::fclose(file);
  }
  const std::pair<int32_t, int32_t> counts = Walk(path);
  xisheet::Book book;
  std::string error;
  if (xisheet::ReadWorkbook(path, book, error)) {
    const std::string saved = Folder() + "/saved.xls";
    if (xisheet::WriteWorkbook(book, saved, error)) {
      xisheet::Book again;
      if (!xisheet::ReadWorkbook(saved, again, error) || again.sheets.size() != book.sheets.size())
        std::abort(); // what we write reads back
      const xisheet::Sheet& first = book.sheets[book.active];
      const xisheet::Sheet& reread = again.sheets[again.active];
      if (first.HasUsedRange() != (counts.first >= 0) ||
          (first.HasUsedRange() && (reread.FirstRow() != first.FirstRow() || reread.LastRow() != first.LastRow() ||
                                    reread.LastColumn() != first.LastColumn())))
        std::abort();
    }
  }
  (void)std::remove(path.c_str());
  return 0;
}
