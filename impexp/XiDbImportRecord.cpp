/*
 * Reads one record of the source into the main row of a row group, then stores that row in the
 * table or logs it as failed. Parse empties the row and the record's sink, lets the child items
 * fill the row, runs the record's actions and checks, and hands over to Store, which picks the
 * insert or merge path from the write mode. Refusals end up in the record's sink, and LogErrors
 * copies them with the row's values into the error tables, so logging must come before the next
 * record starts. Prepare has to run before Parse because it settles the write mode. Recheck reads
 * the record a second time to check its links and stores nothing.
 */
#include "impexp/XiDbImportRecord.h"

#include "core/XiDateTime.h"
#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "impexp/XiDbImpExpInternal.h"

XI_DEFINE_IDENTITY(XiDbImportRecordImp)

using xiimpexp::Message;
using xiimpexp::ReportMessage;

namespace {

int32_t& DefaultMode() {
  static int32_t mode = 1;
  return mode;
}

bool IsDateType(XiTypeCode code) {
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}

//! A column's value as the value table shows it: dates in their own picture.
XiString ValueText(const XiValue& value) {
  if (!value || value->IsNull())
    return XiString();
  if (!IsDateType(value->GetTypeCode()))
    return value.AsString();
  XiString text;
  if (const XiDateTime dateTime = value.AsDateTime())
    dateTime->Format(text, XiString(), false);
  return text;
}

// An index past the row's columns is skipped, so an error table with fewer columns than LogErrors
// fills still takes the rest.
void SetColumn(XiDbRowImp& row, int32_t index, const XiValue& value) {
  if (index < row.GetColumnCount())
    row.ColumnAt(index)->GetValue()->CopyFrom(*value);
}

//! Inserts the row into the table inside a transaction of its database.
bool InsertLogged(XiDbTableImp& table, XiDbRowImp& row) {
  XiDbDatabaseImp* database = table.GetDatabase();
  if (database)
    (void)database->BeginTransaction(false);
  const bool inserted = table.InsertRow(row, false);
  if (database)
    (void)database->CommitTransaction(true);
  return inserted;
}

// Looks up by the table's first index only. A table without indexes never yields a stored row, so
// a merge then inserts, or reports an error under update only.
bool ReadStored(XiDbTableImp& table, XiDbRowImp& search, XiDbRowImp& result) {
  return table.GetIndexCount() > 0 && table.ReadByKey(*table.IndexAt(0), search, result, false);
}

} // namespace

int32_t XiDbImportRecordImp::GetDefaultMode() { return DefaultMode(); }

void XiDbImportRecordImp::SetDefaultMode(int32_t mode) { DefaultMode() = mode; }

XiDbImportRecordImp::XiDbImportRecordImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                         XiResVariableContextImp* context)
    : XiDbImportGroupImp(parent), recordSink_(DefinitionSinkFor(reader, parent)), ownMode_(DefaultMode()) {
  // The row group must exist before the properties are read: GetContext answers its context, and
  // that is what the actions are bound to. A record inside another starts with the parent's table.
  if (const XiDbTable inherited = GetTable())
    MakeRowGroup(inherited);
  (void)xidb::ReadComposite(reader, [&] {
    return ReadRecordProperty(reader, context) || ReadGroupProperty(reader, context);
  });
  if (!GetTable() && !noTable_)
    ReportMessage(reader, kMsgNoTable);
}

XiDbImportRecordImp::XiDbImportRecordImp(XiDbImportExportImp* parent, const XiError& sink)
    : XiDbImportGroupImp(parent), recordSink_(sink), ownMode_(DefaultMode()) {
  if (const XiDbTable inherited = GetTable())
    MakeRowGroup(inherited);
}

bool XiDbImportRecordImp::ReadRecordProperty(XiResNodeReader& reader, XiResVariableContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kNoTableId: noTable_ = reader.GetBool() ? 1 : 0; return true;
  case kSuspendChecksId: suspendChecks_ = reader.GetBool() ? 1 : 0; return true;
  case kKeepKeysId: keepKeys_ = reader.GetBool() ? 1 : 0; return true;
  case kUpdateOnlyId: {
    XiResActionArgument condition;
    condition.ReadFrom(reader);
    // The condition is evaluated once, while the definition is read, and in the parent's context
    // rather than the record's own, so it cannot vary from record to record. A condition that does
    // not bind or gives null leaves the flag at 0.
    XiResVariableContextImp* scope = ParentItem() ? ParentItem()->GetContext() : nullptr;
    if (condition.GetExpression() && scope && condition.Bind(*scope)) {
      const XiValue value = condition.Evaluate(*scope, false);
      updateOnly_ = value && !value->IsNull() && value.AsBool() ? 1 : 0;
    }
    return true;
  }
  case kActionsId: {
    const XiResVariableContext scope(GetContext());
    XiResActionGroup::Create(actions_, reader, scope);
    if (GetContext())
      actions_.BindIfSet(*GetContext());
    return true;
  }
  case kModeId:
    switch (reader.GetKeyword()) {
    case kModeInsertOnly: ownMode_ = 1; break;
    case kModeInsertOrUpdate: ownMode_ = 2; break;
    case kModeMerge: ownMode_ = 3; break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  default: return false;
  }
}

void XiDbImportRecordImp::MakeRowGroup(const XiDbTable& table) {
  rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table));
  XiResVariableContextImp* outer = ParentItem() ? ParentItem()->GetContext() : nullptr;
  // The test keeps a context from becoming its own parent, which would make a lookup through the
  // parents endless.
  if (outer && outer != &rowGroup_->GetContext())
    rowGroup_->GetContext().SetParent(outer);
}

void XiDbImportRecordImp::SetTable(const XiDbTable& table) {
  XiDbImportGroupImp::SetTable(table);
  if (table)
    MakeRowGroup(table);
}

XiResVariableContextImp* XiDbImportRecordImp::GetContext() {
  if (rowGroup_)
    return &rowGroup_->GetContext();
  return XiDbImportGroupImp::GetContext();
}

void XiDbImportRecordImp::Prepare() {
  // The run's mode wins, and 0 means the run gives none: run 0 with own mode 3 merges, run 1 with
  // own mode 3 inserts only. Without this call writeMode_ stays 0, which Store treats as an insert
  // that falls back to an update.
  writeMode_ = GetMode();
  if (writeMode_ == 0)
    writeMode_ = ownMode_;
  XiDbImportGroupImp::Prepare();
}

XiString XiDbImportRecordImp::Describe() {
  const XiString name = GetName();
  return name.IsEmpty() ? DescribeByPosition(kMsgByPosition) : Message(kMsgNamed, name.GetText());
}

void XiDbImportRecordImp::StartRecord(XiDbImportSource& source) {
  // Taken before any item reads, so that checks get the line where the record begins even if it
  // spans several.
  startLine_ = source.GetLine();
  if (recordSink_)
    recordSink_->Clear();
  hasData_ = 0;
  if (!rowGroup_)
    return;
  rowGroup_->GetMainRow()->Clear();
  rowGroup_->PropagateMainChange();
}

bool XiDbImportRecordImp::HasRecordChild() const {
  // Looks at direct children only; a record nested inside a plain group is not found.
  for (int32_t index = 0; index < ChildCount(); ++index) {
    if (ChildAt(index)->IsKindOf(XiDbImportRecordImp::StaticClassId()))
      return true;
  }
  return false;
}

// Moves the errors, so the record's own group is empty for the next record. They are dropped when
// there is no record sink.
void XiDbImportRecordImp::PassOwnErrors() {
  const XiError& own = GetErrorSink();
  if (!own || !own->HasError())
    return;
  if (recordSink_)
    (void)own->ReportTo(recordSink_);
  own->Clear();
}

bool XiDbImportRecordImp::AtErrorLimit() { return GetErrorCount() >= GetErrorLimit(); }

int32_t XiDbImportRecordImp::Fail(XiDbImportSource& source, XiDbProgressBarImp* progress, bool moveProgress) {
  // Logged first, while the sink and the row still hold this record. At the limit the source stays
  // where it is; below it, kGoOn lets the run continue with the next record.
  LogErrors();
  if (AtErrorLimit())
    return kStop;
  if (moveProgress)
    ShowProgress(progress, source.Tell());
  SkipToRecordEnd(source);
  return kGoOn;
}

int32_t XiDbImportRecordImp::Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  StartRecord(source);
  int32_t status = XiDbImportGroupImp::Parse(source, progress);
  // A stop is never turned into the end of the data (a cancel or a stopped
  // run on the last line would otherwise be reported as a finished one).
  if (status == kStop)
    return kStop;
  // A short record is kept and stored with the values it did read, and the test for missing data
  // is passed over.
  if (status == kShort) {
    status = kGoOn;
  } else if (!hasData_ && !noTable_) {
    // Nothing read at the end of the data, as after a final line break, is no error: kEnded leads
    // past Store below, so no empty row is written. The actions still run in that case.
    if (source.AtEnd()) {
      status = kEnded;
    } else if (HasRecordChild()) {
      (void)ReportError(source, kCodeNothingRead, Message(kMsgNothingRead));
      // LogErrors takes its message from the record's sink, so the report has to be moved there
      // before Fail.
      PassOwnErrors();
      return Fail(source, progress, true);
    }
  }
  if (status == kRecordError)
    return Fail(source, progress, true);
  if (actions_ && GetContext()) {
    // Starts as false, so actions that end with Return reject the record unless the value has
    // become true. Actions that end in another way do not reject it.
    const XiValue accepted = XiValue::InitFromBool(0);
    const XiResActionStatus ran = actions_.ExecuteIfSet(*GetContext(), accepted);
    if (ran == XiResActionStatus::Return && !accepted.AsBool()) {
      const XiError rejected(new XiErrorImp());
      (void)rejected->Report(0, Message(kMsgRejected));
      if (recordSink_)
        (void)rejected->ReportTo(recordSink_);
      return Fail(source, progress, false);
    }
  }
  if (status != kGoOn && status != kEnded)
    return status;
  ShowProgress(progress, source.Tell());
  if (noTable_ || !rowGroup_ || status == kEnded) {
    SkipToRecordEnd(source);
    return kGoOn;
  }
  // A failed check stops the whole run; it is not counted as one more failed record.
  if (!Check(startLine_))
    return kStop;
  Store(source);
  // Covers refusals by the table as well as errors an item reported without returning
  // kRecordError. Store writes nothing for the latter, and the record is counted here.
  if (recordSink_ && recordSink_->HasError()) {
    LogErrors();
    if (AtErrorLimit())
      return kStop;
  }
  SkipToRecordEnd(source);
  return kGoOn;
}

void XiDbImportRecordImp::Store(XiDbImportSource& source) {
  const XiDbTable table = GetTable();
  const XiDbRow row = rowGroup_->GetMainRow();
  if (!table || !row)
    return;
  // The table is shared beyond this record, so both flags must be set again below. A return added
  // in between would leave them off.
  if (suspendChecks_)
    table->SetCheckForeignKeys(false);
  if (keepKeys_)
    table->SetNumberKeysOnInsert(false);
  if (!recordSink_ || !recordSink_->HasError()) {
    // Clears what an earlier record left, so that ReportTableError passes on only errors of this
    // store.
    table->GetErrorRef()->Clear();
    if (writeMode_ == 3)
      StoreMerged(source, *table, *row);
    else
      StoreInserted(source, *table, *row);
    PassOwnErrors();
  }
  // The flags are set again, whatever they were before.
  if (suspendChecks_)
    table->SetCheckForeignKeys(true);
  if (keepKeys_)
    table->SetNumberKeysOnInsert(true);
}

void XiDbImportRecordImp::StoreMerged(XiDbImportSource& source, XiDbTableImp& table, XiDbRowImp& row) {
  // The copy gives the lookup a row of the same columns to fill, while the parsed row serves as
  // the search key.
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(row);
  if (!ReadStored(table, row, *stored)) {
    if (updateOnly_)
      (void)ReportError(source, kCodeNoStoredRow, Message(kMsgNoStoredRow));
    else if (!table.InsertRow(row, keepKeys_ != 0))
      ReportTableError(source, table);
    return;
  }
  // Copied before the merge because UpdateRow needs the row as it was stored. With 7, Ann, Rome
  // stored and a record that addresses only the key and the city, 7 and Oslo, the update writes 7,
  // Ann, Oslo.
  const XiDbRow old = XiDbRowImp::MakeCopyWithValues(*stored);
  Merge(*stored, row);
  if (table.UpdateRow(*old, *stored))
    return;
  // Puts the merged values into the main row, so that LogErrors shows what the table refused and
  // not just the columns read.
  rowGroup_->SetMainRowValues(*stored);
  ReportTableError(source, table);
}

void XiDbImportRecordImp::StoreInserted(XiDbImportSource& source, XiDbTableImp& table, XiDbRowImp& row) {
  if (table.InsertRow(row, keepKeys_ != 0))
    return;
  if (writeMode_ == 1) {
    ReportTableError(source, table);
    return;
  }
  // Insert or update: the stored row of the key takes the record's values.
  const int32_t code = table.GetErrorRef()->GetCode();
  const XiString message = table.GetErrorRef()->GetMessage();
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(row);
  if (!ReadStored(table, row, *stored)) {
    (void)ReportError(source, code, message);
    return;
  }
  table.GetErrorRef()->Clear();
  // Passes the complete parsed row, so columns that no item filled replace the stored ones too,
  // unlike in a merge.
  if (!table.UpdateRow(*stored, row))
    ReportTableError(source, table);
}

void XiDbImportRecordImp::ReportTableError(XiDbImportSource& source, const XiDbTableImp& table) {
  // A failure for which the table holds no error is still reported, with code 204, so the record
  // counts as failed.
  const XiError& error = table.GetErrorRef();
  (void)ReportError(source, error->HasError() ? error->GetCode() : kCodeNoStoredRow, error->GetMessage());
}

void XiDbImportRecordImp::SkipToRecordEnd(XiDbImportSource& source) {
  if (GetEndMode() == 0)
    return;
  // Uses the counting read so that the next record's start line stays right. The loop relies on
  // AtRecordEnd being true at the end of the data as well.
  while (!AtRecordEnd(source))
    (void)source.NextCharCountingLines();
  // Steps over the one character that ends the record, if there is one.
  if (!source.AtEnd())
    (void)source.NextCharCountingLines();
}

void XiDbImportRecordImp::LogErrors() {
  // Counted before the test for a log table, because the error limit must work without one.
  CountError();
  const int32_t number = GetErrorCount();
  const XiDbTable logTable = GetErrorLogTable();
  const XiDbTable valueTable = GetErrorValueTable();
  if (!logTable)
    return;
  // The number links the two tables: error 3 of a row with five columns gives one log row and five
  // value rows, all with 3 in their first column.
  const XiValue numberValue = XiValue::InitFromLong(number);
  const XiDbRow logRow = XiDbRowImp::MakeForTable(*logTable);
  SetColumn(*logRow, 0, numberValue);
  SetColumn(*logRow, 1, XiValue::InitFromString(recordSink_ ? recordSink_->GetMessage() : XiString()));
  XiString where;
  if (const XiDbTable table = GetTable()) {
    if (table->GetDatabase())
      where = table->GetDatabase()->GetName();
    where.AppendText(".");
    where.Append(table->GetName());
  }
  SetColumn(*logRow, 2, XiValue::InitFromString(where));
  // If the log row is refused, no value rows follow, since they would refer to a number without an
  // entry.
  if (!InsertLogged(*logTable, *logRow)) {
    if (recordSink_)
      (void)logTable->GetErrorRef()->ReportTo(recordSink_);
    return;
  }
  if (!valueTable || !rowGroup_)
    return;
  const XiDbRow row = rowGroup_->GetMainRow();
  const XiDbTable table = GetTable();
  for (int32_t index = 0; index < row->GetColumnCount(); ++index) {
    XiDbColumnImp* column = row->ColumnAt(index);
    const XiDbRow valueRow = XiDbRowImp::MakeForTable(*valueTable);
    SetColumn(*valueRow, 0, numberValue);
    SetColumn(*valueRow, 1, XiValue::InitFromString(column->GetName()));
    SetColumn(*valueRow, 2, XiValue::InitFromString(ValueText(column->GetValue())));
    const XiDbField field = table ? table->FindField(column->GetName()) : XiDbField();
    const XiString label = field && !field->GetDescription().IsEmpty() ? field->GetDescription() : column->GetName();
    SetColumn(*valueRow, 3, XiValue::InitFromString(label));
    if (!InsertLogged(*valueTable, *valueRow) && recordSink_)
      (void)valueTable->GetErrorRef()->ReportTo(recordSink_);
  }
}

int32_t XiDbImportRecordImp::Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  if (recordSink_)
    recordSink_->Clear();
  if (rowGroup_) {
    rowGroup_->GetMainRow()->Clear();
    rowGroup_->PropagateMainChange();
  }
  startLine_ = source.GetLine();
  int32_t status = XiDbImportGroupImp::Recheck(source, progress);
  // A short record before the end of the data is checked like a full one. At the end kShort goes
  // back to the caller, without checks or links.
  if (status == kShort)
    status = source.AtEnd() ? kShort : kGoOn;
  if (status != kGoOn)
    return status;
  // The second pass fills the upper half of the bar: with range 1000, shift 4 and position 3200 it
  // shows 500 + 200 = 700.
  if (progress)
    progress->SetPosition(progress->GetRange() / 2 + static_cast<int32_t>(source.Tell() >> ProgressShift()));
  if (noTable_) {
    SkipToRecordEnd(source);
    return kGoOn;
  }
  if (!Check(startLine_))
    return kStop;
  // Links are checked only for a record without errors so far; a child that answers false stops
  // the run.
  if (!recordSink_ || !recordSink_->HasError()) {
    for (int32_t index = 0; index < ChildCount(); ++index) {
      if (!ChildAt(index)->CheckSetLink(source))
        return kStop;
    }
  }
  if (recordSink_ && recordSink_->HasError()) {
    LogErrors();
    if (AtErrorLimit())
      return kStop;
  }
  SkipToRecordEnd(source);
  return kGoOn;
}
