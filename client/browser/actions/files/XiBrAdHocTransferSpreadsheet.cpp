// The spreadsheet format of the ad hoc import and export (XiBrAdHocTransfer.h):
// the calls to the application registered as "Excel.Application".
#include "client/browser/actions/files/XiBrAdHocTransfer.h"

#include "client/browser/XiBrProgressBar.h"
#include "core/XiDateTime.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "platform/XinAutomation.h"
#include "script/com/XiCOMDispatcher.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kApplication = "Excel.Application";
//! Excel's template of a workbook of one worksheet.
constexpr int16_t kOneWorksheet = -4167;
//! Excel's file format number of a normal workbook.
constexpr int32_t kNormalWorkbook = -4143;
//! A cell's text arrives in a buffer of this size.
constexpr int32_t kCellTextSize = 1024;

} // namespace

// Takes over the caller's reference without adding one, and releases the object held before. With
// the default null argument it just lets go, so a second Reset does nothing.
void XiBrAdHocTransfer::AutomationRef::Reset(XinDispatch* object) {
  if (object_)
    object_->Release();
  object_ = object;
}

// The count tells how many arguments are pushed: none at 0, the row at 1, the row and then the
// column at 2. A null target is refused, so callers can chain from a reference that is still
// empty. A call that fails leaves the reference as it was.
bool XiBrAdHocTransfer::GetObject(XinDispatch* target, uint16_t kind, const char* member, AutomationRef& into,
                                  int16_t row, int16_t column, int32_t count) {
  XiString error;
  XiCOMDispatcher& call = *automation_;
  if (!target || !call.BeginCall(target, kind, member, count))
    return false;
  if (count == 1 && !call.PushShort(row))
    return false;
  if (count == 2 && (!call.PushShort(row) || !call.PushShort(column)))
    return false;
  if (!call.Invoke(target, kind, member, error, true))
    return false;
  // The result's reference moves straight into the holder, which releases it later. A call that
  // succeeds without an object empties the holder and counts as a failure.
  XinDispatch* object = call.TakeResultInterface();
  into.Reset(object);
  return object != nullptr;
}

// Fills the references from the application down to the sheet. On a failure those already taken
// stay held, so QuitSpreadsheet is still needed to end the application.
bool XiBrAdHocTransfer::StartSpreadsheet() {
  XiCOMDispatcher& call = *automation_;
  XiString error;
  excelApp_.Reset(call.CreateObject(kApplication, error, ""));
  XinDispatch* app = excelApp_.Get();
  if (!app)
    return false;
  if (!call.BeginCall(app, kXinPropertyPut, "Visible", 1) || !call.PushBool(false, false) ||
      !call.Invoke(app, kXinPropertyPut, "Visible", error, false))
    return false;
  if (settings_.mode == kExport) {
    if (!call.BeginCall(app, kXinPropertyPut, "SheetsInNewWorkbook", 1) || !call.PushLong(1) ||
        !call.Invoke(app, kXinPropertyPut, "SheetsInNewWorkbook", error, false))
      return false;
    // With a count of 1 GetObject pushes just its row argument, so the template number travels in
    // that place and the 0 after it is not sent.
    if (!GetObject(app, kXinPropertyGet, "Workbooks", workbooksRef_) ||
        !GetObject(workbooksRef_.Get(), kXinMethod, "Add", workbookRef_, kOneWorksheet, 0, 1))
      return false;
  } else {
    if (!GetObject(app, kXinPropertyGet, "Workbooks", workbooksRef_))
      return false;
    XinDispatch* books = workbooksRef_.Get();
    const char* path = settings_.file.GetText();
    // The result of Open is not asked for; the opened workbook is picked up below as the active
    // one.
    if (!call.BeginCall(books, kXinMethod, "Open", 1) || !call.PushString(path) ||
        !call.Invoke(books, kXinMethod, "Open", error, false))
      return false;
    if (!GetObject(app, kXinPropertyGet, "Workbooks", workbooksRef_))
      return false;
  }
  // Both modes end here, so whatever workbook is active now is the one that is read, or filled and
  // saved.
  return GetObject(app, kXinPropertyGet, "ActiveWorkbook", workbookRef_) &&
         GetObject(workbookRef_.Get(), kXinPropertyGet, "ActiveSheet", sheetRef_);
}

// Quit is called while the application reference is still held, since the call needs it. Its
// outcome is ignored and the references are dropped either way, from the sheet up to the
// application. Without an application this does nothing, so it can be called again.
void XiBrAdHocTransfer::QuitSpreadsheet() {
  if (XinDispatch* app = excelApp_.Get()) {
    XiString error;
    if (automation_->BeginCall(app, kXinMethod, "Quit", 0))
      (void)automation_->Invoke(app, kXinMethod, "Quit", error, false);
  }
  sheetRef_.Reset();
  workbookRef_.Reset();
  workbooksRef_.Reset();
  excelApp_.Reset();
}

// Goes from the sheet to its used range, then to the collection named by the argument (such as
// "Rows"), then to that collection's Count. The two references in between end with the call.
int32_t XiBrAdHocTransfer::UsedCount(const char* by) {
  AutomationRef used, counted;
  if (!GetObject(sheetRef_.Get(), kXinPropertyGet, "UsedRange", used) ||
      !GetObject(used.Get(), kXinPropertyGet, by, counted))
    return -1;
  XiString error;
  XiCOMDispatcher& call = *automation_;
  int32_t count = 0;
  // Read whole, so that a count past 16 bits is seen and refused rather than wrapped.
  if (!call.BeginCall(counted.Get(), kXinPropertyGet, "Count", 0) ||
      !call.Invoke(counted.Get(), kXinPropertyGet, "Count", error, true) ||
      !call.GetResultAs(XiTypeCode::LongInt, &count, sizeof count))
    return -1;
  // A negative count becomes 0, so that -1 stays reserved for a failed call.
  return std::max(count, 0);
}

// For "rows" the line reads "The sheet has more than 32767 rows". It is just added to the kept
// messages; ShowReported brings them up.
void XiBrAdHocTransfer::ReportTooLarge(const char* what) {
  char line[160];
  (void)std::snprintf(line, sizeof line, "The sheet has more than %d %s", static_cast<int>(kMostSheetLines), what);
  // A load shows nothing of its own failures, but a sheet it cannot take whole is said.
  messages_ += FormatError(settings_.mode == kExport ? kExport : kImport, line);
}

// Turns the dispatcher's last result into text, so it must run before another call replaces that
// result. The caller's text is changed just when the answer is true.
bool XiBrAdHocTransfer::ResultText(std::string& text) const {
  const XiCOMDispatcher& call = *automation_;
  char buffer[kCellTextSize] = {};
  int16_t shortNumber = 0;
  int32_t longNumber = 0;
  float single = 0;
  double number = 0;
  uint8_t flag = 0;
  XiDateTime date;
  switch (call.GetResultTypeCode()) {
  case 0:
    if (!call.GetResultAs(XiTypeCode::String, buffer, kCellTextSize))
      return false;
    text = buffer;
    return true;
  case 2:
    if (!call.GetResultAs(XiTypeCode::ShortInt, &shortNumber, sizeof shortNumber))
      return false;
    (void)std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(shortNumber));
    break;
  case 3:
    if (!call.GetResultAs(XiTypeCode::LongInt, &longNumber, sizeof longNumber))
      return false;
    (void)std::snprintf(buffer, sizeof buffer, "%" PRId32, longNumber);
    break;
  case 4:
    if (!call.GetResultAs(XiTypeCode::Float, &single, sizeof single))
      return false;
    (void)std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(single));
    break;
  // Six decimals are written whatever the value: 12.5 becomes "12.500000" and 3 becomes
  // "3.000000". Single numbers above come out the same way.
  case 5:
    if (!call.GetResultAs(XiTypeCode::Double, &number, sizeof number))
      return false;
    (void)std::snprintf(buffer, sizeof buffer, "%lf", number);
    break;
  case 6:
    if (!call.GetResultAs(XiTypeCode::Boolean, &flag, sizeof flag))
      return false;
    (void)std::snprintf(buffer, sizeof buffer, "%d", flag ? 1 : 0);
    break;
  // A date that tests as unset gives no text, so the load stores null for it. A set date is
  // formatted by the value class and bypasses the buffer.
  case 8:
    if (!call.GetResultAs(XiTypeCode::DateTime, &date, sizeof date) || !date)
      return false;
    text = XiValue::InitFromDateTime(date)->ToString().GetText();
    return true;
  default: return false; // empty, null, currency, error and the rest
  }
  text = buffer;
  return true;
}

void XiBrAdHocTransfer::StoreCell(XiDbRowImp& row, int32_t index, const std::string* text) const {
  // The index is a position in the column map, not a column of the row. An entry left at its
  // default of -1, or one past the row's columns, is passed over without an error.
  const int32_t target = columnMap_[static_cast<size_t>(index)].targetColumn;
  if (target < 0 || target >= row.GetColumnCount())
    return;
  const XiValue value = row.ColumnAt(target)->GetValue();
  if (text)
    (void)value->CopyFrom(*XiValue::InitFromString(XiString(text->c_str())));
  else
    value->SetNull(true);
}

// The map is built first because mappedColumns_ sets how many cells of a line are read. The size
// check comes before the transaction begins, so a refused sheet leaves nothing to close, and it
// keeps the line number within the 16 bits it is cast to below.
bool XiBrAdHocTransfer::ReadSpreadsheet(Kind kind, int64_t maximum) {
  if (!BuildColumnMap(kind))
    return false;
  int32_t rows = UsedCount("Rows");
  AutomationRef cells;
  if (rows < 0 || !GetObject(sheetRef_.Get(), kXinPropertyGet, "Cells", cells))
    return false;
  if (rows > kMostSheetLines) {
    ReportTooLarge("rows");
    return false;
  }
  const XiDbTable& table = kind == kImportTable ? memoryImportTable_ : sourceFileTable_;
  const XiDbRowGroup& group = kind == kImportTable ? memoryImportRow_ : sourceFileRow_;
  XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  if (!group || !database)
    return false;
  SetProgressMaximum(rows * mappedColumns_);
  if (!database->BeginTransaction(true))
    return false;
  if (maximum > 0 && maximum < rows)
    rows = static_cast<int32_t>(maximum);
  XiDbRowImp& row = *group->GetMainRow();
  row.SetAllNull();
  XiCOMDispatcher& call = *automation_;
  int32_t index = 0, record = 0, counter = 0;
  for (int32_t line = 1; line <= rows; ++line) {
    // Lines count from 1, so a firstLine of 0 or 1 skips nothing and 2 skips a heading line. A
    // lastLine of 0 reads to the end.
    if (line < settings_.firstLine)
      continue;
    if (settings_.lastLine != 0 && line > settings_.lastLine)
      break;
    for (int32_t column = 1; column <= mappedColumns_; ++column) {
      AutomationRef cell;
      XiString error;
      std::string text;
      // A cell whose calls fail, or whose value has no text, stores null in its own column: skipping it would
      // shift the cells after it into the wrong columns, and keeping the value of the row before would
      // store a value the sheet does not hold.
      const bool read = GetObject(cells.Get(), kXinPropertyGet, "Item", cell, static_cast<int16_t>(line),
                                  static_cast<int16_t>(column), 2) &&
                        call.BeginCall(cell.Get(), kXinPropertyGet, "Value", 0) &&
                        call.Invoke(cell.Get(), kXinPropertyGet, "Value", error, true) && ResultText(text);
      StoreCell(row, index, read ? &text : nullptr);
      // A full set of mapped cells makes one record. Column 0 takes its running number, starting
      // at 0, just before the insert. The row is then emptied so that no value carries over into
      // the next record.
      if (++index == mappedColumns_) {
        (void)row.ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(record++));
        (void)table->InsertRow(row, true);
        row.SetAllNull();
        index = 0;
      }
      // A cancel still commits, which keeps the records inserted so far and closes the
      // transaction, but the load answers false.
      if (!Advance(++counter)) {
        (void)database->CommitTransaction(true);
        return false;
      }
    }
  }
  return database->CommitTransaction(true);
}

bool XiBrAdHocTransfer::ExportSpreadsheet() {
  // The names row takes a sheet line of its own: 32,767 records fit without it, while with it they
  // need 32,768 lines and are refused.
  const int32_t lines = exportRecords_ + (namesRowPending_ ? 1 : 0);
  if (lines > kMostSheetLines) {
    ReportTooLarge("rows");
    return false;
  }
  SetProgressMaximum(exportRecords_ * mappedColumns_);
  AutomationRef cells;
  if (!GetObject(sheetRef_.Get(), kXinPropertyGet, "Cells", cells))
    return false;
  if (!sourceView_ || !sourceView_->First(targetRow_)) {
    Report(settings_.target.GetText(), "is empty.");
    return false;
  }
  XiCOMDispatcher& call = *automation_;
  int32_t line = 0, counter = 0;
  do {
    ++line;
    const XiDbRowImp& source = *targetRow_->GetMainRow();
    for (int32_t column = 0; column < mappedColumns_; ++column) {
      const XiDbColumnImp& field = *source.ColumnAt(columnMap_[static_cast<size_t>(column)].targetColumn);
      std::string text;
      // While the names row is pending, the first record supplies its column names instead of its
      // values. The end of this loop then clears the flag and goes over the same record again on
      // the next line.
      if (namesRowPending_) {
        text = field.GetName().GetText();
      } else {
        const XiValue value = field.GetValue();
        text = value && !value->IsNull() ? value->ToString().GetText() : "";
      }
      // The limit shortens names as well as values; 0 or less leaves the text whole.
      if (settings_.fieldLimit > 0 && text.size() > static_cast<size_t>(settings_.fieldLimit))
        text.resize(static_cast<size_t>(settings_.fieldLimit));
      AutomationRef cell;
      // Sheet columns count from 1 and the map from 0, hence the added 1.
      if (!GetObject(cells.Get(), kXinPropertyGet, "Item", cell, static_cast<int16_t>(line & 0xFFFF),
                     static_cast<int16_t>(column + 1), 2))
        return false;
      XiString error;
      // Bold is a nicety: when a call for it fails, the name is still written.
      if (namesRowPending_) {
        AutomationRef font;
        if (GetObject(cell.Get(), kXinPropertyGet, "Font", font) &&
            call.BeginCall(font.Get(), kXinPropertyPut, "Bold", 1) && call.PushBool(true, false))
          (void)call.Invoke(font.Get(), kXinPropertyPut, "Bold", error, false);
      }
      // A refused value does not end the export; the cell stays unwritten and the position does
      // not move. A cancel ends it before SaveAs, so no file is saved.
      if (call.BeginCall(cell.Get(), kXinPropertyPut, "Value", 1) && call.PushString(text.c_str()) &&
          call.Invoke(cell.Get(), kXinPropertyPut, "Value", error, false) && !Advance(++counter))
        return false;
      if (namesRowPending_ && column + 1 == mappedColumns_) {
        namesRowPending_ = false;
        ++line;
        column = -1; // the same record again, now its values
      }
    }
  } while (sourceView_->Next(targetRow_, targetRow_));
  XiString error;
  XinDispatch* book = workbookRef_.Get();
  // The arguments go in the order SaveAs takes them, the file name and then the format number.
  return book && call.BeginCall(book, kXinMethod, "SaveAs", 2) && call.PushString(settings_.file.GetText()) &&
         call.PushLong(kNormalWorkbook) && call.Invoke(book, kXinMethod, "SaveAs", error, false);
}
