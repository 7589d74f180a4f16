// The run state of the ad hoc import and export (XiBrActionAdHocImportExport.h)
// and its workers: preparing a run (the target table, the export field list,
// the source file, the progress window), loading a text file into the work
// tables IESourceFile (every source column) and IEMemoryImport (the columns
// the associations of IECorvelTableField3 name), importing IEMemoryImport into
// the target table, and exporting the target table (or a list's view) into a
// delimited or fixed-width text file in the order of IECorvelTableField2.
//
// Files are read and written with the system's own calls; their names are used
// as the script gives them. Every failure is a false answer; in the import
// (mode 3) and the export (mode 4) it is also shown in the error box, prefixed
// "IMPORT ERROR:" or "EXPORT ERROR:", once. A load keeps the records it stored
// before a failure; every record of a load starts from an empty row, and a
// refused insert ends the load.
//
// The spreadsheet format drives the application registered as
// "Excel.Application" through the run state's own automation dispatcher: every
// call by member name, with the Boolean, 16-bit, 32-bit and text arguments
// that application expects. Cells are read with two calls each (Item, then
// Value) and written with Item and a put of Value; a sheet of more than 32,767
// rows or columns is refused, since rows and columns travel as 16-bit numbers.
// The application quits when the run finishes, whatever the outcome.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "impexp/XiDbTextSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XiBrInterfaceImp;
class XiBrProgressBarImp;
class XiCOMDispatcher;
class XinDispatch;
class XiExprContextImp;

class XiBrAdHocTransfer {
public:
  enum Mode : int32_t { kLoadImport = 1, kLoadSource = 2, kImport = 3, kExport = 4 };
  enum Format : int32_t { kText = 1, kSpreadsheet = 2, kOdbc = 3 };
  //! The destinations of a load.
  enum Kind : int32_t { kImportTable = 2, kSourceTable = 3 };
  //! What the export quotes: nothing, text fields, every field.
  enum Quoting : int32_t { kQuoteNever = 1, kQuoteText = 2, kQuoteAll = 3 };
  //! The catalogue's note that an exported text holds the delimiters or the quote character.
  static constexpr int32_t kMsgAmbiguousText = 3261;

  //! The evaluated arguments of one run.
  struct Settings {
    int32_t mode = kExport;
    XiString file;
    int32_t format = kText;
    xitextsource::Layout layout = xitextsource::Layout::Fixed;
    XiString target;
    XiString delimiters = " ";
    int32_t quoting = kQuoteAll;
    bool singleQuotes = false;
    int32_t fieldLimit = 0;
    bool namesRow = false;
    int32_t firstLine = 0;
    int32_t lastLine = 0;
  };
  struct MapEntry {
    int32_t targetColumn = -1;
    int32_t startPosition = -1;
  };
  //! An entry per source column of a load (or output column of an export), and one behind them.
  using ColumnMap = std::array<MapEntry, xitextsource::kMaxColumns + 1>;

  XiBrAdHocTransfer();
  //! Removes IEMemoryImport from the context database when this run state made or used it.
  ~XiBrAdHocTransfer();
  XiBrAdHocTransfer(const XiBrAdHocTransfer&) = delete;
  XiBrAdHocTransfer& operator=(const XiBrAdHocTransfer&) = delete;

  //! Takes the settings, finds the tables a run needs, opens the source and the progress window.
  bool Prepare(const Settings& settings, const XiDbView& listView, XiExprContextImp& context);
  //! Closes the file and the progress window, frees the source text, quits the spreadsheet.
  void Finish();
  //! The line of an error box in modes 3 and 4 (empty in the others): the prefix "IMPORT ERROR:"
  //! (mode 3) or "EXPORT ERROR:", the message, the detail and the system's text of the error number,
  //! each when given, ended by CR LF.
  static std::string FormatError(int32_t mode, const char* message, const char* detail = nullptr, int systemError = 0);
  //! The line in the error box at once (nothing in modes 1 and 2).
  static void ShowError(int32_t mode, const char* message, const char* detail = nullptr, int systemError = 0);
  //! The line kept for the run's one error box.
  void Report(const char* message, const char* detail = nullptr, int systemError = 0) {
    messages_ += FormatError(settings_.mode, message, detail, systemError);
  }
  //! Shows the lines the run kept, all in one box, and forgets them.
  void ShowReported();

  bool OpenSource();
  //! The columns of the source; for fixed columns also their starts.
  int32_t CountSourceColumns();
  bool ReadTextSource(Kind kind, int64_t maximum);
  bool MakeSourceFileTable(XiExprContextImp& context);
  bool MakeImportTable(XiBrInterfaceImp& itf);
  //! Mode 2: IESourceFile made or emptied and widened, the associations pruned, the file read.
  bool LoadSourceFileTable(bool keep, XiExprContextImp& context, int64_t maximum);
  //! Mode 1: IEMemoryImport made anew with a column per associated field, the file read.
  bool LoadImportTable(XiBrInterfaceImp* itf, int64_t maximum);
  bool BuildColumnMap(Kind kind);
  //! Mode 4: the output columns from the export field list.
  bool BuildExportMap();
  //! Mode 3: every record of IEMemoryImport into the target table; refused ones stay with the error.
  bool ImportRows(XiExprContextImp& context);
  bool ExportText();

  // The spreadsheet format.
  //! The application made, its workbook opened (or, exporting, a new one added) and its sheet taken.
  bool StartSpreadsheet();
  //! The used range of the sheet into the destination of the kind, two calls a cell.
  bool ReadSpreadsheet(Kind kind, int64_t maximum);
  //! The export source into the sheet, cell by cell, then the workbook saved under the file's name.
  bool ExportSpreadsheet();
  //! Quits the application when there is one and lets go of its objects.
  void QuitSpreadsheet();
  bool HasSpreadsheet() const { return excelApp_.Get() != nullptr; }
  //! The largest row or column count of a sheet: rows and columns go to the sheet as 16-bit numbers.
  static constexpr int32_t kMostSheetLines = 32767;

  const Settings& GetSettings() const { return settings_; }
  int32_t GetSourceColumns() const { return sourceColumns_; }
  int32_t GetMappedColumns() const { return mappedColumns_; }
  const MapEntry& GetMapEntry(int32_t index) const { return columnMap_[static_cast<size_t>(index)]; }
  XiBrProgressBarImp* GetProgress() const { return progress_.get(); }

private:
  //! One automation object reference the run state holds, let go when replaced and at the end.
  class AutomationRef {
  public:
    AutomationRef() = default;
    ~AutomationRef() { Reset(); }
    AutomationRef(const AutomationRef&) = delete;
    AutomationRef& operator=(const AutomationRef&) = delete;
    void Reset(XinDispatch* object = nullptr);
    XinDispatch* Get() const { return object_; }

  private:
    XinDispatch* object_ = nullptr;
  };
  //! A property get or a method of the target whose object result goes into the reference.
  bool GetObject(XinDispatch* target, uint16_t kind, const char* member, AutomationRef& into,
                 int16_t row = 0, int16_t column = 0, int32_t count = 0);
  //! The count of the sheet's used range by rows or columns; -1 on failure.
  int32_t UsedCount(const char* by);
  //! The text of the last result by its kind; false for a result of no kind.
  bool ResultText(std::string& text) const;
  //! Stores the text (or null) into the destination row's column of the map entry.
  void StoreCell(XiDbRowImp& row, int32_t index, const std::string* text) const;
  //! The refusal of a sheet too large, shown also by the loads.
  void ReportTooLarge(const char* what);
  //! The read of the run's format.
  bool ReadSource(Kind kind, int64_t maximum) {
    return settings_.format == kSpreadsheet ? ReadSpreadsheet(kind, maximum) : ReadTextSource(kind, maximum);
  }
  bool PrepareTables(XiExprContextImp& context, const XiDbView& listView);
  void CreateProgress();
  //! The table of the name in the context, the context database as default.
  XiDbTable Resolve(XiExprContextImp* context, const char* name) const;
  //! Sets the step so that about a hundred positions show over the maximum.
  void SetProgressMaximum(int32_t maximum);
  //! The position; false when the user cancelled.
  bool Advance(int32_t position);
  //! Writes the text (every LF as CR LF) while the export is still sound.
  void Write(const std::string& text);
  bool Flush();
  //! Appends a text field of the name (domain setting 12) unless the table has it; false when refused.
  static bool EnsureTextField(XiDbTableImp& table, const XiString& name, int32_t width);
  static bool MakeWorkTable(XiDbDatabaseImp& database, XiDbTable& made, const char* name, bool withError);

  Settings settings_;
  char quote_ = '"';
  bool namesRowPending_ = false;
  int fileHandle_ = -1;
  std::string sourceText_;
  bool hasSource_ = false;
  int32_t exportRecords_ = 0;
  int32_t targetFields_ = 0;
  int32_t sourceColumns_ = 0;
  int32_t mappedColumns_ = 0;
  ColumnMap columnMap_{};
  //! The width of each output column of a fixed-width export, from its field-list record.
  std::vector<int32_t> widths_;
  std::unique_ptr<XiBrProgressBarImp> progress_;
  int32_t progressStep_ = 1;
  int32_t shownPosition_ = 0;
  std::string output_;
  std::string messages_;
  bool writeFailed_ = false;
  XiDbDatabase contextDatabase_;
  XiDbView sourceView_;
  XiDbRowGroup targetRow_;
  XiDbTable targetTable_;
  XiDbTable fieldListTable_;
  XiDbView fieldListView_;
  XiDbRowGroup fieldListRowGroup_;
  XiDbTable sourceFileTable_;
  XiDbTable memoryImportTable_;
  XiDbRowGroup sourceFileRow_;
  XiDbRowGroup memoryImportRow_;
  std::unique_ptr<XiCOMDispatcher> automation_;
  AutomationRef excelApp_, workbooksRef_, workbookRef_, sheetRef_;
};
