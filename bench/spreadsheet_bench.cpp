// The spreadsheet transfer's cells, 10,000 rows of 10 texts, in and out:
//
//   automation_read    the workbook opened through the automation dispatcher
//                      as the ad hoc import does it, the used range counted
//                      and every cell read by Item and Value into a text;
//   sheet_read         the same workbook read by the application's reader
//                      (liborcus through its own factory) and every cell looked up;
//   orcus_read         liborcus called directly: the workbook loaded into
//                      liborcus's own document model;
//   automation_write   a new workbook through the dispatcher as the ad hoc
//                      export does it: Item and a put of Value per cell, SaveAs;
//   xlsxwriter_write   libxlsxwriter called directly on the same cells.
//
// Figures mean something only in a build without sanitizers.
#include "platform/XinAutomation.h"
#include "script/com/XiCOMDispatcher.h"
#include "spreadsheet/XiSheetApplication.h"
#include "spreadsheet/XiSheetFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <xlsxwriter.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr int16_t kRows = 10000;
constexpr int16_t kColumns = 10;

std::string CellText(int row, int column) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "r%dc%d", row, column);
  return text;
}

//! The cells written by libxlsxwriter directly.
void WriteDirect(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      (void)worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                   CellText(row, column).c_str(), nullptr);
  (void)workbook_close(book);
}

struct Files {
  Files() {
    xisheet::RegisterApplication();
    source = folder.filePath(QStringLiteral("cells.xlsx")).toStdString();
    target = folder.filePath(QStringLiteral("out.xlsx")).toStdString();
    WriteDirect(source);
  }
  QTemporaryDir folder;
  std::string source, target;
};

Files& Shared() {
  static Files files;
  return files;
}

//! One call through the dispatcher with up to two 16-bit arguments; the object result when asked for.
XinDispatch* Object(XiCOMDispatcher& call, XinDispatch* target, uint16_t kind, const char* member, int count = 0,
                    int16_t first = 0, int16_t second = 0) {
  XiString error;
  (void)call.BeginCall(target, kind, member, count);
  if (count > 0)
    (void)call.PushShort(first);
  if (count > 1)
    (void)call.PushShort(second);
  if (!call.Invoke(target, kind, member, error, true))
    return nullptr;
  return call.TakeResultInterface();
}

void Put(XiCOMDispatcher& call, XinDispatch* target, const char* member, const char* text) {
  XiString error;
  (void)call.BeginCall(target, kXinPropertyPut, member, 1);
  (void)call.PushString(text);
  (void)call.Invoke(target, kXinPropertyPut, member, error, false);
}

//! Lets go of the objects, then quits the application.
void Quit(XiCOMDispatcher& call, XinDispatch* app, std::initializer_list<XinDispatch*> objects) {
  for (XinDispatch* object : objects)
    object->Release();
  XiString error;
  (void)call.BeginCall(app, kXinMethod, "Quit", 0);
  (void)call.Invoke(app, kXinMethod, "Quit", error, false);
  app->Release();
}

void BM_AutomationRead(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state) {
    XiCOMDispatcher call;
    XiString error;
    XinDispatch* app = call.CreateObject(xisheet::kApplicationProgId, error, "");
    XinDispatch* books = Object(call, app, kXinPropertyGet, "Workbooks");
    (void)call.BeginCall(books, kXinMethod, "Open", 1);
    (void)call.PushString(files.source.c_str());
    (void)call.Invoke(books, kXinMethod, "Open", error, false);
    XinDispatch* book = Object(call, app, kXinPropertyGet, "ActiveWorkbook");
    XinDispatch* sheet = Object(call, book, kXinPropertyGet, "ActiveSheet");
    XinDispatch* cells = Object(call, sheet, kXinPropertyGet, "Cells");
    char text[1024];
    for (int16_t row = 1; row <= kRows; ++row) {
      for (int16_t column = 1; column <= kColumns; ++column) {
        XinDispatch* cell = Object(call, cells, kXinPropertyGet, "Item", 2, row, column);
        (void)call.BeginCall(cell, kXinPropertyGet, "Value", 0);
        (void)call.Invoke(cell, kXinPropertyGet, "Value", error, true);
        (void)call.GetResultAs(XiTypeCode::String, text, sizeof text);
        cell->Release();
      }
    }
    benchmark::DoNotOptimize(text);
    Quit(call, app, {cells, sheet, book, books});
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_AutomationRead)->Unit(benchmark::kMillisecond);

void BM_SheetRead(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state) {
    xisheet::Book book;
    std::string error;
    (void)xisheet::ReadWorkbook(files.source, book, error);
    size_t length = 0;
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        length += book.sheets[0].Find(row, column)->text.size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_SheetRead)->Unit(benchmark::kMillisecond);

void BM_OrcusRead(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state) {
    orcus::spreadsheet::document document({xisheet::kMaxRows, xisheet::kMaxColumns});
    orcus::spreadsheet::import_factory factory(document);
    orcus::orcus_xlsx(&factory).read_file(files.source);
    benchmark::DoNotOptimize(document.get_sheet_count());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_OrcusRead)->Unit(benchmark::kMillisecond);

void BM_AutomationWrite(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state) {
    XiCOMDispatcher call;
    XiString error;
    XinDispatch* app = call.CreateObject(xisheet::kApplicationProgId, error, "");
    XinDispatch* books = Object(call, app, kXinPropertyGet, "Workbooks");
    XinDispatch* book = Object(call, books, kXinMethod, "Add", 1, -4167);
    XinDispatch* sheet = Object(call, book, kXinPropertyGet, "ActiveSheet");
    XinDispatch* cells = Object(call, sheet, kXinPropertyGet, "Cells");
    for (int16_t row = 1; row <= kRows; ++row) {
      for (int16_t column = 1; column <= kColumns; ++column) {
        XinDispatch* cell = Object(call, cells, kXinPropertyGet, "Item", 2, row, column);
        Put(call, cell, "Value", CellText(row - 1, column - 1).c_str());
        cell->Release();
      }
    }
    (void)call.BeginCall(book, kXinMethod, "SaveAs", 2);
    (void)call.PushString(files.target.c_str());
    (void)call.PushLong(-4143);
    (void)call.Invoke(book, kXinMethod, "SaveAs", error, false);
    Quit(call, app, {cells, sheet, book, books});
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_AutomationWrite)->Unit(benchmark::kMillisecond);

void BM_XlsxwriterWrite(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state)
    WriteDirect(files.target);
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_XlsxwriterWrite)->Unit(benchmark::kMillisecond);

} // namespace
