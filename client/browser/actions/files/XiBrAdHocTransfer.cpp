/*
 * Loads delimited or fixed-width text into work tables, inserts the loaded rows into a target
 * table, and writes a table's or view's records out as text; spreadsheets branch off where the
 * source is opened and counted. Prepare must come first: it ends the previous run, resets the
 * column map and counters, finds the tables, opens the file and shows the progress window. A load
 * cuts the text into a work table through TableSink, and ImportRows then moves those rows to the
 * target. ExportText needs the map from BuildExportMap. columnMap_ joins the halves: its index is
 * a source or output column, targetColumn a table column.
 */
#include "client/browser/actions/files/XiBrAdHocTransfer.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrProgressBar.h"
#include "core/XiStringTableList.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "script/com/XiCOMDispatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

using xitextsource::CutStatus;
using xitextsource::Layout;

namespace {

constexpr const char* kSourceFileTable = "IESourceFile";
constexpr const char* kMemoryImportTable = "IEMemoryImport";
constexpr const char* kAssociationTable = "IECorvelTableField3";
constexpr const char* kFieldListTable = "IECorvelTableField2";
constexpr const char* kNotSelected = "Corvel fields have not been selected.";
//! The domain settings of the work tables' text columns.
constexpr int32_t kSourceColumnWidth = 12;
constexpr int32_t kErrorColumnWidth = 32;
//! The columns of the association and field-list records read by position.
constexpr int32_t kAssociationIndexColumn = 2;
// The highest position read from an association record, so LoadImportTable checks the field count
// against this one alone.
constexpr int32_t kAssociationFieldColumn = 3;
constexpr int32_t kFieldListNameColumn = 3;
// A field list without this column still works: ColumnNumber answers 0 for a column past the end,
// and the width is then 0.
constexpr int32_t kFieldListWidthColumn = 6;
//! The progress window shows about this many positions over a run.
constexpr int32_t kProgressSteps = 100;
//! The export's output goes to the file in pieces of about this size.
constexpr size_t kOutputChunk = 1 << 16;

XiValueType TextDomain(int32_t width) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetWidth(width);
  return XiValueType(domain.Get());
}

//! The record number is a long integer, not 16 bits: a load of more than 32,767 records would otherwise
//! wrap its numbers and the key on them would refuse the later records.
XiDbField RecField() {
  const XiDbDomain domain(new XiDbDomainImp(XiTypeCode::LongInt));
  return XiDbField(new XiDbFieldImp("Rec", XiValueType(domain.Get())));
}

// Compares byte for byte, so "City" and "CITY" are different names.
bool SameText(const XiString& a, const XiString& b) { return std::strcmp(a.GetText(), b.GetText()) == 0; }

//! The main rows of every record of the table, copied, in the order of its first key.
std::vector<XiDbRow> RecordsOf(XiDbTableImp& table) {
  std::vector<XiDbRow> records;
  const XiDbView view(new XiDbViewImp(table));
  XiDbRowGroup group(new XiDbRowGroupImp(table));
  // One row group serves the whole walk and is refilled by each step, so a row has to be copied
  // before Next. With the copies in hand, callers can delete or update records without disturbing
  // a walk in progress.
  for (bool found = view->First(group); found; found = view->Next(group, group))
    records.push_back(XiDbRowImp::MakeCopyWithValues(*group->GetMainRow()));
  return records;
}

//! Deletes the records the test picks, in one transaction of the table's database.
bool DeleteRecords(XiDbTableImp& table, const std::function<bool(const XiDbRowImp&)>& picked) {
  XiDbDatabaseImp* database = table.GetDatabase();
  if (!database || !database->BeginTransaction(true))
    return false;
  // A refused delete does not stop the loop: the other picked records still go, and the refusal
  // only turns the result to false.
  bool ok = true;
  for (const XiDbRow& record : RecordsOf(table))
    if (picked(*record))
      ok = table.DeleteRow(*record, XiHandleBase()) && ok;
  // The commit stands before ok so that it runs after a refused delete too; the other way round,
  // && would skip it and leave the transaction open.
  return database->CommitTransaction(true) && ok;
}

//! Empties the table: a memory table at once, any other record by record.
bool EmptyRows(XiDbTableImp& table) {
  return table.EmptyTable() || DeleteRecords(table, [](const XiDbRowImp&) { return true; });
}

XiString ColumnText(const XiDbRowImp& row, int32_t column) {
  // A column past the end and a null value both read as empty text. A negative column is not
  // caught, so callers with an index from FindFieldIndex test it first.
  if (column >= row.GetColumnCount())
    return XiString();
  const XiValue value = row.ColumnAt(column)->GetValue();
  return value && !value->IsNull() ? value->ToString() : XiString();
}

int32_t ColumnNumber(const XiDbRowImp& row, int32_t column) {
  // Answers 0 for a column past the end or a null, which callers take as "none": an association
  // index of 0 is skipped and a width of 0 stays 0.
  if (column >= row.GetColumnCount())
    return 0;
  const XiValue value = row.ColumnAt(column)->GetValue();
  return value && !value->IsNull() ? value.AsLong() : 0;
}

// There is no range check as in ColumnText: the column must exist in the row.
void SetText(XiDbRowImp& row, int32_t column, const XiString& text) {
  (void)row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromString(text));
}

//! Stores the fields of a load into the destination row and inserts a record at each end.
class TableSink : public xitextsource::TextRecordSink {
public:
  // Table, row and map are held by reference and must outlive the sink. The row is emptied at once
  // because the first record would otherwise start with whatever the row held.
  TableSink(XiDbTableImp& table, XiDbRowImp& row, const XiBrAdHocTransfer::ColumnMap& map,
            std::function<bool(int32_t)> advance)
      : table_(table), row_(row), map_(map), advance_(std::move(advance)) {
    row_.SetAllNull();
  }
  bool StoreField(int32_t column, std::string_view text) override {
    // A field whose source column has no target in the row is dropped and the load goes on.
    const int32_t target = map_[static_cast<size_t>(column)].targetColumn;
    if (target >= 0 && target < row_.GetColumnCount())
      SetText(row_, target, XiString(std::string(text).c_str()));
    return true;
  }
  // Column 0 is Rec, the first field MakeWorkTable adds, so the record's number goes there just
  // before the insert.
  bool AppendRecord(int32_t number) override {
    (void)row_.ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(number));
    if (!table_.InsertRow(row_, true))
      return false;
    // The next record starts empty: a short line must not take the values of the line before it.
    row_.SetAllNull();
    return true;
  }
  // Offsets are capped at INT32_MAX, the same cap ReadTextSource puts on the progress maximum.
  bool Progress(size_t offset) override { return advance_(static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX))); }

private:
  XiDbTableImp& table_;
  XiDbRowImp& row_;
  const XiBrAdHocTransfer::ColumnMap& map_;
  std::function<bool(int32_t)> advance_;
};

} // namespace

XiBrAdHocTransfer::XiBrAdHocTransfer() : automation_(std::make_unique<XiCOMDispatcher>()) {}

XiBrAdHocTransfer::~XiBrAdHocTransfer() {
  // The memory table stays registered after Finish so that a later import can find it by name; it
  // leaves the context database only here or when MakeImportTable replaces it.
  Finish();
  if (contextDatabase_ && memoryImportTable_)
    (void)contextDatabase_->RemoveTable(memoryImportTable_.Get());
}

// ---- the run

bool XiBrAdHocTransfer::Prepare(const Settings& settings, const XiDbView& listView, XiExprContextImp& context) {
  // Ends the previous run while its state is still in place; otherwise its file handle would be
  // overwritten and stay open.
  Finish();
  // The file path keeps its slashes: "/" is this platform's separator, and a backslash would be part of a name.
  settings_ = settings;
  // memoryImportTable_ is left out of this reset: the destructor still needs it to take the table
  // out of the database.
  sourceView_.Clear();
  targetRow_.Clear();
  columnMap_.fill(MapEntry());
  widths_.clear();
  sourceColumns_ = mappedColumns_ = 0;
  writeFailed_ = false;
  if (settings_.mode == kImport) {
    // In an import's delimiters "@" stands for a blank: "@;" becomes " ;".
    std::string delimiters = settings_.delimiters.GetText();
    std::replace(delimiters.begin(), delimiters.end(), '@', ' ');
    settings_.delimiters = XiString(delimiters.c_str());
  }
  quote_ = settings_.singleQuotes ? '\'' : '"';
  namesRowPending_ = settings_.namesRow;
  XiBrApplication* application = XiBrApplication::Instance();
  // Has to be set before PrepareTables, whose lookups pass this database to Resolve.
  contextDatabase_ = application ? application->GetContextDatabase() : XiBrContextImp::GetContextDatabase(&context);
  // The two load modes skip this: they fill work tables and use the target only by its name.
  if ((settings_.mode == kImport || settings_.mode == kExport) && !PrepareTables(context, listView))
    return false;
  // Comes before the progress window, so a declined overwrite or a file that can't be opened never
  // shows one.
  if (!OpenSource())
    return false;
  CreateProgress();
  return true;
}

bool XiBrAdHocTransfer::PrepareTables(XiExprContextImp& context, const XiDbView& listView) {
  const char* target = settings_.target.GetText();
  targetTable_ = Resolve(&context, target);
  if (!targetTable_) {
    Report("Unable to find table", target);
    return false;
  }
  XiDbView view = listView;
  const XiDbRowGroup viewGroup = view ? view->GetRowGroup() : XiDbRowGroup();
  // A view over another table is reported but does not end the run: it is dropped, and the whole
  // target table is used instead.
  if (view && (!viewGroup || viewGroup->GetMainTable() != targetTable_.Get())) {
    Report("Table name and view base table don't match", target);
    view.Clear();
  }
  if (view) {
    sourceView_ = view;
    // The run moves through the records with a row group of its own, built from the view's.
    targetRow_ = XiDbRowGroup(new XiDbRowGroupImp(*viewGroup));
    exportRecords_ = view->GetRowCount();
  } else {
    sourceView_ = XiDbView(new XiDbViewImp(*targetTable_));
    targetRow_ = XiDbRowGroup(new XiDbRowGroupImp(*targetTable_));
    exportRecords_ = targetTable_->GetRecordCount();
  }
  targetFields_ = targetTable_->GetFieldCount();
  // Only an export needs existing records; an import may fill an empty table.
  if (settings_.mode == kExport && (exportRecords_ == 0 || targetFields_ == 0)) {
    Report(target, "is empty.");
    return false;
  }
  fieldListTable_ = Resolve(&context, kFieldListTable);
  if (!fieldListTable_) {
    Report("Unable to find IECorvelTableField2 table.");
    return false;
  }
  fieldListView_ = XiDbView(new XiDbViewImp(*fieldListTable_));
  // Sorts by the column at position 2, hence the test for more than two fields. BuildExportMap
  // walks this view, so the order decides the order of the output columns.
  if (fieldListTable_->GetFieldCount() > 2) {
    const XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, false)));
    fieldListView_->SetSortOrder(order);
  }
  fieldListRowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*fieldListTable_));
  return true;
}

void XiBrAdHocTransfer::CreateProgress() {
  static constexpr const char* kTitles[] = {"", "Loading Import Table", "Loading Source File Table",
                                            "Importing Text Records", "Exporting Corvel Table"};
  // Keeps the index inside kTitles for any mode: 0 takes the title of 1, and 7 that of 4.
  const int32_t mode = std::clamp(settings_.mode, 1, 4);
  progress_ = std::make_unique<XiBrProgressBarImp>(XiString(kTitles[mode]), false, false, false);
  if (mode == kImport || mode == kExport) {
    progress_->SetMessage(settings_.target);
    progress_->SetDetail(XiString(mode == kImport ? "bytes" : "fields"));
  }
  // A provisional range: ReadTextSource, ImportRows and ExportText set the real one once they know
  // the bytes, records or cells to come.
  SetProgressMaximum(1000);
  progress_->SetPosition(0);
}

// May be called repeatedly and without a run, as Prepare and the destructor do: the handle goes
// back to -1 and is not closed twice. Output still waiting in output_ is dropped, not written, so
// ExportText flushes before it returns.
void XiBrAdHocTransfer::Finish() {
  if (fileHandle_ >= 0)
    (void)::close(fileHandle_);
  fileHandle_ = -1;
  progress_.reset();
  // The swap gives the text's memory back; clear() could keep the whole file's size allocated.
  std::string().swap(sourceText_);
  hasSource_ = false;
  output_.clear();
  QuitSpreadsheet();
}

// The load modes get an empty line, which ShowError takes as nothing to show. A systemError of 0
// means no cause: an import with "Unable to open", "a.txt" and ENOENT gives "IMPORT ERROR:  Unable
// to open a.txt.  No such file or directory." and a line end.
std::string XiBrAdHocTransfer::FormatError(int32_t mode, const char* message, const char* detail, int systemError) {
  if (mode == kLoadImport || mode == kLoadSource)
    return std::string();
  const char* prefix = mode == kImport ? "IMPORT ERROR:" : "EXPORT ERROR:";
  const char* cause = systemError ? std::strerror(systemError) : nullptr;
  // snprintf cuts a longer line, as a very long path would make, at 1023 characters.
  char line[1024];
  if (detail && cause)
    (void)std::snprintf(line, sizeof line, "%s  %s %s.  %s.\r\n", prefix, message, detail, cause);
  else if (cause)
    (void)std::snprintf(line, sizeof line, "%s  %s.  %s.\r\n", prefix, message, cause);
  else if (detail)
    (void)std::snprintf(line, sizeof line, "%s  %s %s.\r\n", prefix, message, detail);
  else
    (void)std::snprintf(line, sizeof line, "%s  %s.\r\n", prefix, message);
  return line;
}

void XiBrAdHocTransfer::ShowError(int32_t mode, const char* message, const char* detail, int systemError) {
  const std::string line = FormatError(mode, message, detail, systemError);
  XiBrApplication* application = XiBrApplication::Instance();
  // The line goes in as an argument of "%s", so a percent sign in a path or table name is not
  // taken for a format.
  if (!line.empty() && application)
    application->ShowError("%s", line.c_str());
}

// The collected messages are cleared even when there is no application to show them, so they can't
// turn up in a later run.
void XiBrAdHocTransfer::ShowReported() {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!messages_.empty() && application)
    application->ShowError("%s", messages_.c_str());
  messages_.clear();
}

XiDbTable XiBrAdHocTransfer::Resolve(XiExprContextImp* context, const char* name) const {
  return XiBrContextImp::ResolveDottedName(context, XiString(name), contextDatabase_.Get());
}

void XiBrAdHocTransfer::SetProgressMaximum(int32_t maximum) {
  if (!progress_)
    return;
  // A maximum of 50,000 gives a step of 500; one of 40 would give 0 and is raised to 1. The shown
  // position restarts at 0 because each phase counts from its own beginning.
  progressStep_ = std::max(1, maximum / kProgressSteps);
  shownPosition_ = 0;
  progress_->SetMaximum(maximum);
  progress_->SetStep(progressStep_);
}

// False means the user cancelled. With a step of 500 and 1000 shown last, 1499 returns at once and
// 1500 moves the bar; a cancel is noticed only when the bar moves. Without a window the run can't
// be cancelled.
bool XiBrAdHocTransfer::Advance(int32_t position) {
  if (!progress_ || (position - shownPosition_ < progressStep_ && position < progress_->GetMaximum()))
    return true;
  shownPosition_ = position;
  progress_->SetPosition(position);
  return !progress_->IsCancelled();
}

// ---- the source

bool XiBrAdHocTransfer::OpenSource() {
  const std::string path = settings_.file.GetText();
  const bool exporting = settings_.mode == kExport;
  // Stands before the split by format, so a spreadsheet export asks as well.
  if (exporting && ::access(path.c_str(), F_OK) == 0) {
    char question[XiBrApplication::kDialogTextSize];
    (void)std::snprintf(question, sizeof question, "%s already exists.  Would you like to overwrite it?", path.c_str());
    XiBrApplication* application = XiBrApplication::Instance();
    // Only answer 0, the first button, goes on. Without an application nobody can be asked, and
    // the existing file is kept.
    if (!application || application->Ask("&Yes", "&No", nullptr, "%s", question) != 0)
      return false;
    (void)::unlink(path.c_str());
  }
  if (settings_.format == kSpreadsheet) {
    if (StartSpreadsheet())
      return true;
    Report("Unable to start Excel automation.");
    return false;
  }
  if (exporting) {
    // The process's umask narrows 0666, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    fileHandle_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fileHandle_ < 0) {
      Report("Unable to open", path.c_str(), errno);
      return false;
    }
    return true;
  }
  int error = 0;
  // The whole file is read into sourceText_ here, and no descriptor stays in fileHandle_.
  // hasSource_ is set only on Ok, and counting and cutting both depend on it.
  switch (xitextsource::ReadTextFile(path, sourceText_, error)) {
  case xitextsource::ReadStatus::Ok: hasSource_ = true; return true;
  case xitextsource::ReadStatus::OpenFailed: Report("Unable to open", path.c_str(), error); break;
  case xitextsource::ReadStatus::NoSize: Report("Source file has no size."); break;
  case xitextsource::ReadStatus::TooLarge: Report("Source file is too large."); break;
  case xitextsource::ReadStatus::NothingRead: Report("Unable to read", path.c_str()); break;
  }
  return false;
}

// Both loads take 0 as "cannot load". It stands for no source, no spreadsheet (-1 raised to 0) and
// a sheet that is too wide, which is also reported.
int32_t XiBrAdHocTransfer::CountSourceColumns() {
  if (settings_.format == kSpreadsheet) {
    const int32_t columns = HasSpreadsheet() ? UsedCount("Columns") : -1;
    if (columns > kMostSheetLines)
      ReportTooLarge("columns");
    return columns > kMostSheetLines ? 0 : std::max(columns, 0);
  }
  if (!hasSource_)
    return 0;
  if (settings_.layout == Layout::Delimited)
    return xitextsource::CountDelimitedColumns(sourceText_, settings_.delimiters.GetText(), quote_);
  std::vector<int32_t> starts;
  // Counting fixed columns also stores their start positions in columnMap_, from where
  // ReadTextSource hands them to the cutter. The count must therefore run before the read.
  const int32_t count = xitextsource::CountFixedColumns(sourceText_, starts);
  for (size_t index = 0; index < starts.size(); ++index)
    columnMap_[index].startPosition = starts[index];
  return count;
}

bool XiBrAdHocTransfer::ReadTextSource(Kind kind, int64_t maximum) {
  // For the source table this call also sets mappedColumns_; for the import table LoadImportTable
  // has set it already.
  if (!BuildColumnMap(kind) || !hasSource_)
    return false;
  const XiDbTable& table = kind == kImportTable ? memoryImportTable_ : sourceFileTable_;
  const XiDbRowGroup& group = kind == kImportTable ? memoryImportRow_ : sourceFileRow_;
  XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  if (!group || !database || !database->BeginTransaction(true))
    return false;
  SetProgressMaximum(static_cast<int32_t>(std::min<size_t>(sourceText_.size(), INT32_MAX)));
  xitextsource::CutSettings cut;
  cut.layout = settings_.layout;
  cut.delimiters = settings_.delimiters.GetText();
  cut.quote = quote_;
  for (int32_t index = 0; index <= mappedColumns_; ++index)
    cut.starts.push_back(columnMap_[static_cast<size_t>(index)].startPosition);
  cut.columns = mappedColumns_;
  cut.firstLine = settings_.firstLine;
  cut.lastLine = settings_.lastLine;
  cut.maximum = maximum;
  TableSink sink(*table, *group->GetMainRow(), columnMap_, [this](int32_t position) { return Advance(position); });
  const CutStatus status = xitextsource::CutTextRecords(sourceText_, cut, sink);
  if (status == CutStatus::FieldTooLong)
    Report("Field length in source file exceeded 2K bytes.");
  // Commits whatever the status: after a cancel or an overlong field the records stored so far
  // stay in the work table, while the result is still false.
  const bool committed = database->CommitTransaction(true);
  return status == CutStatus::Done && committed;
}

// ---- the work tables

bool XiBrAdHocTransfer::EnsureTextField(XiDbTableImp& table, const XiString& name, int32_t width) {
  // A field that is already there counts as success and keeps its width, so repeated names and a
  // reused table pass.
  return table.FindFieldIndex(name) >= 0 || table.AddField(XiDbField(new XiDbFieldImp(name, TextDomain(width))), true);
}

bool XiBrAdHocTransfer::MakeWorkTable(XiDbDatabaseImp& database, XiDbTable& made, const char* name, bool withError) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  // Rec is added first and so is column 0, where TableSink writes the number; Error, when wanted,
  // follows at column 1.
  const XiDbField rec = RecField();
  if (!table->AddField(rec, true) || (withError && !EnsureTextField(*table, XiString("Error"), kErrorColumnWidth)))
    return false;
  // The key on Rec makes RecordsOf return the rows in record number order, so ImportRows inserts
  // them in the order of the source.
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(rec, false)));
  if (!table->AddKey(key) || !database.AddTable(XiDbTable(table.Get())))
    return false;
  made = XiDbTable(table.Get());
  return true;
}

bool XiBrAdHocTransfer::MakeSourceFileTable(XiExprContextImp& context) {
  sourceFileTable_ = Resolve(&context, kSourceFileTable);
  // A table from an earlier load is emptied but keeps its fields. After a load of five columns,
  // one of three leaves Column4 and Column5 null.
  if (sourceFileTable_)
    return EmptyRows(*sourceFileTable_);
  return contextDatabase_ && MakeWorkTable(*contextDatabase_, sourceFileTable_, kSourceFileTable, false);
}

bool XiBrAdHocTransfer::MakeImportTable(XiBrInterfaceImp& itf) {
  // The import table is rebuilt, not emptied, because its fields come from the current
  // associations. The old one leaves first, so the name is free for the new table.
  if (const XiDbTable existing = Resolve(&itf.GetContext(), kMemoryImportTable); existing && contextDatabase_)
    (void)contextDatabase_->RemoveTable(existing.Get());
  memoryImportTable_.Clear();
  // The table is not registered with the window as well: the window's first database keeps a table it
  // lists under its name, so the next run would resolve the earlier run's table there instead of its own.
  return contextDatabase_ && MakeWorkTable(*contextDatabase_, memoryImportTable_, kMemoryImportTable, true);
}

bool XiBrAdHocTransfer::LoadSourceFileTable(bool keep, XiExprContextImp& context, int64_t maximum) {
  if (!MakeSourceFileTable(context))
    return false;
  sourceColumns_ = CountSourceColumns();
  // The table widens only as far as the column map reaches.
  if (sourceColumns_ == 0 || sourceColumns_ > xitextsource::kMaxColumns)
    return false;
  // The names count from 1 and follow Rec, so in a new table ColumnN lies at position N.
  // BuildColumnMap relies on that.
  for (int32_t column = 1; column <= sourceColumns_; ++column) {
    char name[32];
    (void)std::snprintf(name, sizeof name, "Column%d", static_cast<int>(column));
    if (!EnsureTextField(*sourceFileTable_, XiString(name), kSourceColumnWidth))
      return false;
  }
  // Made only after the fields are added, so that its row has a column for each of them.
  sourceFileRow_ = XiDbRowGroup(new XiDbRowGroupImp(*sourceFileTable_));
  const XiDbTable associations = Resolve(&context, kAssociationTable);
  if (!associations)
    return false;
  // Cuts at the first dot: "Sales.Orders" gives "Orders", and a name without a dot stays whole.
  const char* dot = std::strchr(settings_.target.GetText(), '.');
  const XiString shortName(dot ? dot + 1 : settings_.target.GetText());
  const XiString databaseName = contextDatabase_ ? contextDatabase_->GetName() : XiString();
  const int32_t databaseColumn = associations->FindFieldIndex(XiString("DatabaseName"));
  const int32_t tableColumn = associations->FindFieldIndex(XiString("TableName"));
  const int32_t indexColumn = associations->FindFieldIndex(XiString("Index"));
  // With keep, only associations of this database and table whose index the source still reaches
  // survive: a source of three columns loses index 5. Without keep all records go, as they do when
  // one of the three fields is missing. The tests for negative indexes must come first, since
  // ColumnText does not catch them.
  const bool pruned = DeleteRecords(*associations, [&](const XiDbRowImp& row) {
    return !keep || databaseColumn < 0 || tableColumn < 0 || indexColumn < 0 ||
           !SameText(ColumnText(row, databaseColumn), databaseName) || !SameText(ColumnText(row, tableColumn), shortName) ||
           ColumnNumber(row, indexColumn) > sourceColumns_;
  });
  // The read's failure (a field too long, a cancel) is the load's: a load cut short is not reported as done.
  return pruned && ReadSource(kSourceTable, maximum);
}

bool XiBrAdHocTransfer::LoadImportTable(XiBrInterfaceImp* itf, int64_t maximum) {
  if (!itf || !MakeImportTable(*itf))
    return false;
  sourceColumns_ = CountSourceColumns();
  // The column map has room for 256 source columns.
  if (sourceColumns_ == 0 || sourceColumns_ > xitextsource::kMaxColumns)
    return false;
  mappedColumns_ = sourceColumns_;
  XiExprContextImp* context = &itf->GetContext();
  // Resolved again by name, so the load fills the table that ImportRows will find under that name.
  memoryImportTable_ = Resolve(context, kMemoryImportTable);
  const XiDbTable associations = Resolve(context, kAssociationTable);
  if (!memoryImportTable_ || !associations || associations->GetFieldCount() <= kAssociationFieldColumn)
    return false;
  int32_t counted = 0;
  for (const XiDbRow& row : RecordsOf(*associations)) {
    // The stored index counts from 1 and the map from 0: index 3 sets columnMap_[2]. The range
    // test keeps the map access in bounds. When two records name the same index, the later one
    // wins.
    const int32_t column = ColumnNumber(*row, kAssociationIndexColumn);
    if (column < 1 || column > xitextsource::kMaxColumns)
      continue;
    const XiString name = ColumnText(*row, kAssociationFieldColumn);
    if (!EnsureTextField(*memoryImportTable_, name, kSourceColumnWidth))
      return false;
    columnMap_[static_cast<size_t>(column - 1)].targetColumn = memoryImportTable_->FindFieldIndex(name);
    ++counted;
  }
  // Without a usable association no source column has a field to go to, so the load ends before
  // reading.
  if (counted == 0)
    return false;
  memoryImportRow_ = XiDbRowGroup(new XiDbRowGroupImp(*memoryImportTable_));
  // As for the source table: a load cut short is not reported as done.
  return ReadSource(kImportTable, maximum);
}

bool XiBrAdHocTransfer::BuildColumnMap(Kind kind) {
  if (kind == kImportTable)
    return true;
  if (sourceColumns_ > xitextsource::kMaxColumns)
    return false;
  // Source column 0 goes to field 1 because field 0 is Rec.
  for (int32_t index = 0; index < sourceColumns_; ++index)
    columnMap_[static_cast<size_t>(index)].targetColumn = index + 1;
  mappedColumns_ = sourceColumns_;
  if (mappedColumns_ == 0) {
    Report(kNotSelected);
    return false;
  }
  return true;
}

bool XiBrAdHocTransfer::BuildExportMap() {
  if (!fieldListTable_ || fieldListTable_->GetRecordCount() == 0 || !sourceView_ || !targetRow_) {
    Report(kNotSelected);
    return false;
  }
  mappedColumns_ = 0;
  widths_.clear();
  (void)sourceView_->First(targetRow_);
  // The row from First serves only for its column names; ExportText starts again at the first
  // record.
  const XiDbRow main = targetRow_->GetMainRow();
  const int32_t fields = std::min(targetFields_, main->GetColumnCount());
  // A listed name that the table lacks makes no output column, and one listed twice makes two. If
  // the second match is table column 4, columnMap_[1] gets 4 and widths_[1] its width, so both
  // stay in step.
  for (bool found = fieldListView_->First(fieldListRowGroup_); found;
       found = fieldListView_->Next(fieldListRowGroup_, fieldListRowGroup_)) {
    const XiDbRowImp& record = *fieldListRowGroup_->GetMainRow();
    const XiString name = ColumnText(record, kFieldListNameColumn);
    for (int32_t column = 0; column < fields && mappedColumns_ < xitextsource::kMaxColumns; ++column) {
      if (!SameText(main->ColumnAt(column)->GetName(), name))
        continue;
      columnMap_[static_cast<size_t>(mappedColumns_++)].targetColumn = column;
      // The width belongs to the record that makes the output column.
      widths_.push_back(std::max(0, ColumnNumber(record, kFieldListWidthColumn)));
      break;
    }
  }
  if (mappedColumns_ == 0) {
    Report(kNotSelected);
    return false;
  }
  return true;
}

// ---- the import

bool XiBrAdHocTransfer::ImportRows(XiExprContextImp& context) {
  memoryImportTable_ = Resolve(&context, kMemoryImportTable);
  if (!memoryImportTable_ || memoryImportTable_->GetFieldCount() < 2 || memoryImportTable_->GetRecordCount() == 0 ||
      !targetTable_) {
    Report("Corvel field asociations have not been made.");
    return false;
  }
  XiDbTableImp& source = *memoryImportTable_;
  XiDbTableImp& target = *targetTable_;
  // A key the table numbers keeps the imported numbers when the import holds its field.
  bool keepKey = false;
  if (target.GetKeyCount() > 0) {
    const XiDbKey key = target.KeyAt(0);
    keepKey = (key->IsSequential() || key->IsIdentity()) && key->FieldCount() > 0 &&
              source.FindFieldIndex(key->FieldAt(0)->GetName()) >= 0;
  }
  // Fields are matched by name, not position. A source field the target lacks, often Rec or Error,
  // gets a negative index and is skipped for every record.
  std::vector<int32_t> targetColumns;
  for (int32_t column = 0; column < source.GetFieldCount(); ++column)
    targetColumns.push_back(target.FindFieldIndex(source.FieldAt(column)->GetName()));
  const int32_t errorColumn = std::max(1, source.FindFieldIndex(XiString("Error")));
  XiDbDatabaseImp* targetBase = target.GetDatabase();
  XiDbDatabaseImp* sourceBase = source.GetDatabase();
  // Tables in the same database share one transaction; the source gets its own only when its
  // database differs.
  const bool separate = sourceBase && sourceBase != targetBase;
  if (!targetBase || !targetBase->BeginTransaction(true))
    return false;
  // Nothing has been changed yet, so committing just ends the target's transaction.
  if (separate && !sourceBase->BeginTransaction(true)) {
    (void)targetBase->CommitTransaction(true);
    return false;
  }
  // The loop deletes and updates rows of this table, so it runs over copies.
  const std::vector<XiDbRow> records = RecordsOf(source);
  SetProgressMaximum(static_cast<int32_t>(records.size()));
  bool ok = true;
  int32_t counter = 0;
  for (const XiDbRow& record : records) {
    // Every record starts from an empty row, so that no value of the one before stays behind.
    const XiDbRow row = XiDbRowImp::MakeForTable(target);
    for (size_t column = 0; column < targetColumns.size(); ++column) {
      const int32_t to = targetColumns[column];
      if (to < 0 || to >= row->GetColumnCount() || static_cast<int32_t>(column) >= record->GetColumnCount())
        continue;
      const XiValue value = record->ColumnAt(static_cast<int32_t>(column))->GetValue();
      // A null is passed on as null; going through SetText would make it an empty text.
      if (!value || value->IsNull())
        row->ColumnAt(to)->GetValue()->SetNull(true);
      else
        SetText(*row, to, value->ToString());
    }
    // An accepted record leaves the import table. A refused one stays there with the target's
    // message in its error column, so afterwards the table holds the refused records and a second
    // run tries just those. A refusal does not make the result false.
    if (target.InsertRow(*row, keepKey)) {
      (void)source.DeleteRow(*record, XiHandleBase());
    } else {
      const XiDbRow kept = XiDbRowImp::MakeCopyWithValues(*record);
      SetText(*kept, errorColumn, target.GetErrorRef() ? target.GetErrorRef()->GetMessage() : XiString());
      (void)source.UpdateRow(*record, *kept);
    }
    // A cancel still reaches the commits below: records moved so far stay in the target and out of
    // the import table, and the rest wait there.
    if (!Advance(++counter)) {
      ok = false;
      break;
    }
  }
  if (separate)
    (void)sourceBase->CommitTransaction(true);
  return targetBase->CommitTransaction(true) && ok;
}

// ---- the export

void XiBrAdHocTransfer::Write(const std::string& text) {
  if (writeFailed_)
    return;
  // Each "\n" goes out as "\r\n", whether it ends a record or lies inside a value.
  for (const char byte : text) {
    if (byte == '\n')
      output_ += '\r';
    output_ += byte;
  }
  if (output_.size() >= kOutputChunk)
    (void)Flush();
}

// Empties the buffer even on failure. writeFailed_ then stays set until the next Prepare, and
// Write ignores further text.
bool XiBrAdHocTransfer::Flush() {
  size_t done = 0;
  while (!writeFailed_ && done < output_.size()) {
    // write may take only part of the buffer, so the loop goes on from done; a call interrupted by
    // a signal is simply repeated.
    const ssize_t wrote = ::write(fileHandle_, output_.data() + done, output_.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      writeFailed_ = true;
    else
      done += static_cast<size_t>(wrote);
  }
  output_.clear();
  return !writeFailed_;
}

bool XiBrAdHocTransfer::ExportText() {
  // Multiplied in 64 bits: 20,000,000 records of 200 columns are 4,000,000,000 cells, too many for
  // an int32_t.
  const int64_t cells = static_cast<int64_t>(exportRecords_) * mappedColumns_;
  SetProgressMaximum(static_cast<int32_t>(std::min<int64_t>(cells, INT32_MAX)));
  if (!sourceView_ || !sourceView_->First(targetRow_)) {
    Report(settings_.target.GetText(), "is empty.");
    return false;
  }
  const bool delimited = settings_.layout == Layout::Delimited;
  const std::string delimiters = settings_.delimiters.GetText();
  const std::string quote(1, quote_);
  bool warning = false;
  int32_t counter = 0;
  do {
    const XiDbRowImp& row = *targetRow_->GetMainRow();
    for (int32_t column = 0; column < mappedColumns_; ++column) {
      const int32_t source = columnMap_[static_cast<size_t>(column)].targetColumn;
      const XiDbColumnImp& cell = *row.ColumnAt(source);
      std::string text;
      bool textLike = true;
      // The names row is built from the first record's columns. textLike stays true for it, so
      // quoting text quotes every name, those of number columns too.
      if (namesRowPending_) {
        text = cell.GetName().GetText();
      } else {
        const XiValue value = cell.GetValue();
        text = value && !value->IsNull() ? value->ToString().GetText() : "";
        const XiTypeCode code = value ? value->GetTypeCode() : XiTypeCode::VarString;
        textLike = code == XiTypeCode::String || code == XiTypeCode::VarString;
      }
      // Fixed layout pads or cuts to the width: at 5, "Oslo" becomes "Oslo " and "Bergen" becomes
      // "Berge".
      if (!delimited)
        text.resize(static_cast<size_t>(widths_[static_cast<size_t>(column)]), ' ');
      const bool quoted =
          settings_.quoting == kQuoteAll || (settings_.quoting == kQuoteText && textLike);
      // Looks for text a reader could split wrongly, such as a value holding the delimiters. It
      // tests the text before the field limit cuts it, and the first hit is enough for the one
      // note at the end.
      if (delimited && !warning)
        warning = (!delimiters.empty() && text.find(delimiters) != std::string::npos) ||
                  (quoted && text.find(quote_) != std::string::npos);
      // The limit counts the text without its quotes: at 4, "Bergen" is cut to Berg and, when
      // quoted, takes six characters.
      if (settings_.fieldLimit > 0 && text.size() > static_cast<size_t>(settings_.fieldLimit))
        text.resize(static_cast<size_t>(settings_.fieldLimit));
      Write(quoted ? quote + text + quote : text);
      // The last column ends the line; between the others only the delimited layout writes
      // anything, as fixed columns are found by their width.
      if (column + 1 == mappedColumns_)
        Write("\n");
      else if (delimited)
        Write(delimiters);
      // On a cancel the text made so far is still written, so the file keeps a partial export, and
      // the result is false.
      if (!Advance(++counter)) {
        (void)Flush();
        return false;
      }
      if (namesRowPending_ && column + 1 == mappedColumns_) {
        namesRowPending_ = false;
        column = -1; // the same record again, now its values
      }
    }
  } while (sourceView_->Next(targetRow_, targetRow_));
  // Writes the rest that never reached kOutputChunk. The result also covers failures of earlier
  // pieces, since writeFailed_ stays set.
  const bool written = Flush();
  if (warning) {
    XiString note;
    GetString(note, kMsgAmbiguousText);
    if (XiBrApplication* application = XiBrApplication::Instance())
      application->ShowNote("%s", note.GetText());
  }
  return written;
}
