/*
 * Walks the result of one SELECT through an ODBC statement that is prepared early and executed
 * only when a record or a count is first wanted. Fetches that move the cursor go through FetchRow,
 * which reduces the driver's answer to one of four outcomes; its callers then adjust position_ and
 * have the values read into the rows. position_ is 1-based, with 0 for before the first record,
 * and deleted records count in it, in step with the driver's absolute record numbers. failed_
 * stops fetching until ExecuteQuery clears it, while forwardOnly_, once the driver's limits turn
 * it on, stays on.
 */
#include "database/odbc/XiDbODBCTableRange.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTable.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbODBCTableRangeImp)

XiDbODBCTableRangeImp::XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments)
    : XiDbAbstractSqlTableRangeImp(table), odbcTable_(&table) {
  forwardOnly_ = arguments.GetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag) ? 1 : 0;
  const XiDbDatabaseImp* database = table.GetDatabase();
  const bool server = database && database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId()) &&
                      static_cast<const XiDbODBCDatabaseImp*>(database)->GetDialect() == kOdbcSqlServer;
  // SQL Server reads binary columns of a forward-only result only in column order: such rows scroll.
  const XiDbRowGroup& group = arguments.GetRowGroup();
  // The loop condition tests forwardOnly_ too, so the first joined table with binary fields ends
  // the search.
  for (int32_t index = 0; forwardOnly_ && server && group && index < group->AccessRowCount(); ++index) {
    const XiDbTableImp* joined = group->AccessRowAt(index)->GetTable();
    if (joined && joined->IsKindOf(XiDbODBCTableImp::StaticClassId()) &&
        static_cast<const XiDbODBCTableImp*>(joined)->HasBinaryFields())
      forwardOnly_ = 0;
  }
  // Comes last because ExecuteQuery picks the connection by forwardOnly_, which must be settled by
  // then.
  Open(arguments);
}

// The statement is unbound and freed first, while the connection it may run on is still open.
XiDbODBCTableRangeImp::~XiDbODBCTableRangeImp() {
  CloseQuery();
  CloseSecondConnection();
}

// Does nothing for a cursor on the table's own connection. The handle is freed only after the
// disconnect, as ODBC demands, and the driver manager is released last because both calls still
// need it; that release pairs with the BindOdbcDriverManager in ExecuteQuery.
void XiDbODBCTableRangeImp::CloseSecondConnection() {
  if (!secondConnection_)
    return;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  DisconnectOdbc(secondConnection_);
  (void)odbc.SQLFreeHandle(odbc::kHandleDbc, secondConnection_);
  secondConnection_ = nullptr;
  statement_ = nullptr; // freed with its connection
  ReleaseOdbcDriverManager();
}

bool XiDbODBCTableRangeImp::IsScrollable() { return !forwardOnly_ && odbcTable_->SupportsFetchScroll(); }

namespace {

int32_t Sign(int32_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

bool IsText(const XiValueImp& value) {
  return value.GetTypeCode() == XiTypeCode::String || value.GetTypeCode() == XiTypeCode::VarString;
}

} // namespace

int32_t XiDbODBCTableRangeImp::CompareValues(const XiValueImp& first, const XiValueImp& second, bool nullsHigh,
                                             bool ignoreCase) const {
  if (first.IsNull() || second.IsNull()) {
    if (first.IsNull() && second.IsNull())
      return 0;
    // With nulls low, a null first value gives true == false, so -1, and a null second value gives
    // false == false, so 1. With nullsHigh both results turn round.
    return first.IsNull() == nullsHigh ? 1 : -1;
  }
  if (ignoreCase && (IsText(first) || IsText(second)))
    return Sign(first.ToString().Compare(second.ToString(), 1));
  return Sign(first.Compare(second, 1));
}

// Zero means that the sort values tie and the rows' own values match as well, which SeekKey takes
// as having found the very record.
int32_t XiDbODBCTableRangeImp::CompareRows(XiDbRowImp& first, XiDbRowImp& second) {
  const int32_t result = CompareSortValues(first, second);
  return result != 0 ? result : Sign(first.CompareValues(second));
}

// A deleted record changes neither position_ nor the row, so the two go on describing the last
// record read.
XiDbODBCTableRangeImp::Fetched XiDbODBCTableRangeImp::FetchAbsolute(int32_t number, XiDbRowImp& row) {
  const Fetched fetched = FetchRow(kFetchAbsolute, number);
  if (fetched != Fetched::Row)
    return fetched;
  position_ = number;
  return ReadFetched(row) ? Fetched::Row : Fetched::Failed;
}

// Binary search over 0-based indexes, while position_ and FetchAbsolute count from 1. With sort
// values 10, 20, 20, 30, 40, key 20, nearest set and no current record, it probes index 2 (20,
// notBelow 2), index 0 (10, low 1) and index 1 (20, notBelow 1), and ends on index 1, the first of
// the equal ones.
bool XiDbODBCTableRangeImp::SeekKey(XiDbRowImp& row, bool nearest) {
  if (failed_ || forwardOnly_ || !Execute())
    return false;
  const int32_t count = Count(false);
  if (count <= 0)
    return false;
  // The probes read into the caller's row, so the key values must be copied out before the first
  // fetch.
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(row);
  int32_t low = 0;
  int32_t high = count - 1;
  int32_t notBelow = -1; // the lowest record seen whose sort values are not below the key
  // The record the cursor stands on first: a view steps on from its current
  // record, so the search mostly ends there.
  if (position_ > 0 && position_ <= count) {
    const Fetched current = FetchAbsolute(position_, row);
    if (current == Fetched::Failed || current == Fetched::End)
      return false;
    if (current == Fetched::Row) {
      const int32_t compared = CompareSortValues(row, *key);
      // Equal sort values alone do not end a nearest search, since an earlier record may tie with
      // this one; only the identical record does.
      if (CompareRows(*key, row) == 0 || (compared == 0 && !nearest))
        return true;
      if (compared < 0) {
        // The 1-based position is also the 0-based index of the following record. At position 3
        // (index 2), a record below the key gives low 3; otherwise notBelow is 2 and high is 1.
        low = position_;
      } else {
        notBelow = position_ - 1;
        high = position_ - 2;
      }
    }
  }
  while (low <= high) {
    // The middle record, or the nearest one that is not deleted.
    const int32_t middle = low + (high - low) / 2;
    int32_t probe = middle;
    Fetched fetched = FetchAbsolute(probe + 1, row);
    for (probe = middle + 1; fetched == Fetched::Deleted && probe <= high; ++probe)
      fetched = FetchAbsolute(probe + 1, row);
    if (fetched == Fetched::Deleted) {
      high = middle - 1; // everything from the middle up is deleted
      continue;
    }
    if (fetched != Fetched::Row)
      return false;
    // The index really read, which lies above middle when deleted records were skipped. With 3 and
    // 4 deleted and 5 read, the search goes on from 6 or, downwards, from middle - 1 = 2, so the
    // deleted ones are not probed again.
    const int32_t at = position_ - 1;
    const int32_t compared = CompareSortValues(row, *key);
    if (compared == 0 && !nearest)
      return true;
    if (compared < 0) {
      low = at + 1;
    } else {
      notBelow = at;
      high = middle - 1;
    }
  }
  if (!nearest || notBelow < 0)
    return false;
  // The last probe may have been a lower record, so the answer is fetched again unless the row
  // still holds it.
  return notBelow + 1 == position_ || FetchAbsolute(notBelow + 1, row) == Fetched::Row;
}

// Must order rows exactly as the engine's ORDER BY did, or the binary search in SeekKey turns the
// wrong way. Without a sort order all rows compare equal.
int32_t XiDbODBCTableRangeImp::CompareSortValues(XiDbRowImp& first, XiDbRowImp& second) {
  const XiDbDatabaseImp* database = odbcTable_->GetDatabase();
  const int32_t dialect = database && database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId())
                              ? static_cast<const XiDbODBCDatabaseImp*>(database)->GetDialect()
                              : kOdbcUnknown;
  const bool nullsHigh = dialect == kOdbcOracle || dialect == kOdbcDb2;
  const bool ignoreCase = !odbcTable_->IsCaseSensitive();
  const XiDbSortOrder order = GetSortOrder();
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index) {
    const XiDbOrderColumnImp& column = *order->ColumnAt(index);
    const int32_t at = column.GetPosition()->GetColumnIndex();
    if (column.GetPosition()->GetRowIndex() != 0 || at >= first.GetColumnCount() || at >= second.GetColumnCount())
      continue; // a joined row's column: not in the main rows compared
    const XiValue a = first.ColumnAt(at)->GetValue();
    const XiValue b = second.ColumnAt(at)->GetValue();
    if (!a || !b)
      continue;
    const int32_t result = CompareValues(*a, *b, nullsHigh, ignoreCase);
    if (result != 0)
      return column.IsDescending() ? -result : result;
  }
  return 0;
}

// IsReady alone is not enough: a table closed and opened again is ready, but its close count has
// gone from, say, 2 to 3, and the old handle died with the earlier connection.
bool XiDbODBCTableRangeImp::StatementAlive() const {
  return statement_ && odbcTable_->IsReady() && odbcTable_->GetCloseCount() == closeCount_;
}

void XiDbODBCTableRangeImp::Unbind() {
  for (RowColumns& row : columns_)
    UnbindFieldList(row.fields, statement_);
  for (int32_t index = 0; index < ResultFieldCount(); ++index)
    static_cast<XiDbODBCField&>(ResultFieldAt(index)).Unbind(statement_);
  columns_.clear();
}

// A statement that is no longer alive is only forgotten, because its handle was freed with the
// connection. failed_ and rowCount_ are left for ExecuteQuery to reset.
void XiDbODBCTableRangeImp::CloseQuery() {
  if (StatementAlive()) {
    Unbind();
    odbcTable_->FreeStatement(statement_);
  }
  columns_.clear();
  statement_ = nullptr;
  executed_ = 0;
  position_ = 0;
}

// Only prepares; SQLExecute waits for Execute. An earlier statement must have gone through
// CloseQuery, since statement_ is overwritten here without being freed and executed_ is not reset.
bool XiDbODBCTableRangeImp::ExecuteQuery(const XiString& text) {
  failed_ = 0;
  rowCount_ = -1;
  statement_ = nullptr;
  // A cursor opened again does not keep the connection of its earlier statement.
  CloseSecondConnection();
  closeCount_ = odbcTable_->GetCloseCount();
  if (!odbcTable_->Open())
    return false;
  XiDbODBCDatabaseImp* database = static_cast<XiDbODBCDatabaseImp*>(odbcTable_->GetDatabase());
  if (forwardOnly_ && database->UsesSecondConnections()) {
    if (!BindOdbcDriverManager(database))
      return false;
    if (!database->OpenSecondConnection(secondConnection_)) {
      // Cleared so that CloseSecondConnection does not release the driver manager a second time.
      secondConnection_ = nullptr;
      ReleaseOdbcDriverManager();
      return false;
    }
  }
  if (!odbcTable_->PrepareStatement(text, statement_, secondConnection_)) {
    statement_ = nullptr;
    return false;
  }
  // PrepareStatement lets SQLSTATE 01S02 (option value changed) pass, so the driver may have put a
  // lesser cursor in place; the type actually granted is read back here.
  SQLULEN type = odbc::kCursorKeysetDriven;
  if (odbc::Succeeded(OdbcDriverManager().SQLGetStmtAttr(statement_, odbc::kAttrCursorType, &type, 0, nullptr)) &&
      type == static_cast<SQLULEN>(odbc::kCursorForwardOnly))
    forwardOnly_ = 1;
  return true;
}

bool XiDbODBCTableRangeImp::Requery() {
  CloseQuery();
  return ExecuteQuery(GetQueryText());
}

// The casts to XiDbODBCField in Unbind, BindResult and ReadResult rely on the result fields being
// made here.
std::unique_ptr<XiDbAbstractSqlField> XiDbODBCTableRangeImp::MakeResultField(const XiValueType& type) {
  XiDbDatabaseImp* database = odbcTable_->GetDatabase();
  XiDbODBCDatabaseImp* odbc = database && database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId())
                                  ? static_cast<XiDbODBCDatabaseImp*>(database)
                                  : nullptr;
  return std::make_unique<XiDbODBCField>(type, odbc, -1);
}

// An aggregate query binds its result fields one by one from column 1. Otherwise the access rows
// lie side by side in the result, and each one's first column follows from the widths of those
// before it.
void XiDbODBCTableRangeImp::BindResult() {
  if (GetResultRow()) {
    for (int32_t index = 0; index < ResultFieldCount(); ++index)
      if (!static_cast<XiDbODBCField&>(ResultFieldAt(index)).Bind(statement_, index + 1))
        odbcTable_->ReportStatementError(statement_);
    return;
  }
  const XiDbRowGroup& group = GetQueryRowGroup();
  int32_t firstColumn = 1;
  for (const int32_t rowIndex : GetResultRows()) {
    const XiDbAccessRowImp& accessRow = *group->AccessRowAt(rowIndex);
    XiDbTableImp* table = accessRow.GetTable();
    // A row of another kind of table is left out and does not advance firstColumn.
    if (!table || !table->IsKindOf(XiDbODBCTableImp::StaticClassId()))
      continue;
    XiDbODBCTableImp& odbc = static_cast<XiDbODBCTableImp&>(*table);
    (void)odbc.Open(); // its column positions
    RowColumns row{rowIndex, firstColumn, {}};
    if (SelectsWholeRows())
      odbc.MakeFieldList(row.fields);
    else
      odbc.MakeFieldListForAccessRow(row.fields, accessRow);
    // A row read whole takes as many result columns as its stored table has;
    // a selection takes one per selected field.
    int32_t width = 0;
    // The highest ordinal counts, not the number of fields: fields at columns 1, 2 and 5 give
    // width 5, so the next row starts at column 6.
    for (const auto& field : row.fields)
      width = std::max(width, field->GetColumnPosition());
    if (width == 0)
      width = static_cast<int32_t>(row.fields.size());
    odbc.BindResultColumns(statement_, row.fields, firstColumn);
    firstColumn += width;
    columns_.push_back(std::move(row));
  }
}

bool XiDbODBCTableRangeImp::ReadResult(XiDbRowImp& row) {
  if (XiDbRow result = GetResultRow()) {
    for (int32_t index = 0; index < ResultFieldCount() && index < row.GetColumnCount(); ++index) {
      const XiValue value = row.ColumnAt(index)->GetValue();
      if (!value || !static_cast<XiDbODBCField&>(ResultFieldAt(index)).ReadValue(statement_, index + 1, *value)) {
        odbcTable_->ReportStatementError(statement_);
        return false;
      }
    }
    return true;
  }
  const XiDbRowGroup& group = GetQueryRowGroup();
  for (RowColumns& columns : columns_) {
    XiDbTableImp* table = group->AccessRowAt(columns.rowIndex)->GetTable();
    // Joined records overwrite the current rows of their access rows, so moving the cursor changes
    // those as well as the row the caller passed.
    XiDbRowImp& target = columns.rowIndex == 0 ? row : *group->AccessRowAt(columns.rowIndex)->GetRow();
    if (!static_cast<XiDbODBCTableImp&>(*table).ReadResultRow(statement_, target, columns.fields,
                                                               columns.firstColumn))
      return false;
  }
  return true;
}

bool XiDbODBCTableRangeImp::Execute() {
  if (!StatementAlive()) {
    // A statement lost with its connection fails the cursor, whereas one that was never prepared
    // leaves failed_ as it was.
    failed_ = statement_ ? 1 : failed_;
    return false;
  }
  if (executed_)
    return true;
  // Set before the attempt, so a failed execution is not repeated. Later calls return true from
  // here, and it is failed_ that stops the callers, which is why they test it first.
  executed_ = 1;
  if (!IsScrollable())
    forwardOnly_ = 1;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  // The driver keeps the address of this member and writes to it on later fetches, so it must be
  // set before the first fetch and live as long as the statement.
  rowStatus_ = kRowSuccess;
  (void)odbc.SQLSetStmtAttr(statement_, odbc::kAttrRowStatusPtr, &rowStatus_, 0);
  if (!odbc::Succeeded(odbc.SQLExecute(statement_))) {
    odbcTable_->ReportStatementError(statement_);
    failed_ = 1;
    return false;
  }
  rowCount_ = -1;
  position_ = 0;
  BindResult();
  return true;
}

// Leaves position_ to the callers. A forward-only cursor ignores orientation and offset and takes
// the next record.
XiDbODBCTableRangeImp::Fetched XiDbODBCTableRangeImp::FetchRow(SQLUSMALLINT orientation, int32_t offset) {
  if (failed_ || !Execute() || !odbcTable_->IsOpen())
    return Fetched::Failed; // Execute also finds a statement that its closed connection took away
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  // Reset before each fetch, so that a status left from an earlier record cannot be taken for this
  // one's.
  rowStatus_ = kRowSuccess;
  const SQLRETURN result =
      forwardOnly_ ? odbc.SQLFetch(statement_) : odbc.SQLFetchScroll(statement_, orientation, offset);
  if (result == odbc::kNoData)
    return Fetched::End;
  if (!odbc::Succeeded(result)) {
    odbcTable_->ReportStatementError(statement_);
    return Fetched::Failed;
  }
  switch (rowStatus_) {
  case kRowSuccess:
  case kRowSuccessWithInfo: return Fetched::Row;
  case kRowDeleted: return Fetched::Deleted;
  case kRowError:
    if (result == odbc::kSuccessWithInfo) {
      odbcTable_->ReportStatementError(statement_);
      return Fetched::Row; // reported, and read all the same
    }
    [[fallthrough]];
  default: failed_ = 1; return Fetched::Failed;
  }
}

bool XiDbODBCTableRangeImp::ReadFetched(XiDbRowImp& row) {
  if (ReadResult(row))
    return true;
  failed_ = 1;
  return false;
}

bool XiDbODBCTableRangeImp::First(XiDbRowImp& row) {
  if (failed_ || !Execute() || !odbcTable_->IsOpen())
    return false;
  if (odbcTable_->GetDatabase() && static_cast<XiDbODBCDatabaseImp*>(odbcTable_->GetDatabase())->GetDialect() ==
                                       kOdbcDb2)
    (void)Count(true); // DB2 tells the count only before the first fetch
  const Fetched fetched = FetchRow(odbc::kFetchFirst, 0);
  if (fetched == Fetched::End || fetched == Fetched::Failed)
    return false;
  // A deleted first record still occupies position 1; Step then adds 1 for each record it passes,
  // so a live second record stands at 2.
  position_ = 1;
  if (fetched == Fetched::Deleted)
    return Step(true, row);
  if (!ReadFetched(row))
    return false;
  (void)Count(true);
  return true;
}

bool XiDbODBCTableRangeImp::Step(bool forward, XiDbRowImp& row) {
  // Tested again although Previous has checked it, because Execute may have turned the cursor
  // forward only in between.
  if (!forward && forwardOnly_)
    return false;
  while (true) {
    const Fetched fetched = FetchRow(forward ? odbc::kFetchNext : kFetchPrior, 0);
    if (fetched == Fetched::Failed)
      return false;
    if (fetched == Fetched::End) {
      // With three records, moving on from 3 gives 4, and a step back from there returns to 3.
      // Going back past the first gives 0, from which Next starts again through First.
      position_ = forward ? position_ + 1 : 0; // after the last, or before the first
      return false;
    }
    position_ += forward ? 1 : -1;
    if (fetched == Fetched::Row)
      break;
  }
  if (!ReadFetched(row))
    return false;
  (void)Count(true);
  return true;
}

bool XiDbODBCTableRangeImp::Next(XiDbRowImp& row) {
  if (failed_ || !Execute())
    return false;
  if (position_ == 0 && !forwardOnly_)
    return First(row);
  return Step(true, row);
}

bool XiDbODBCTableRangeImp::Previous(XiDbRowImp& row) {
  if (failed_ || forwardOnly_ || !Execute())
    return false;
  return Step(false, row);
}

bool XiDbODBCTableRangeImp::Last(XiDbRowImp& row) {
  if (failed_ || forwardOnly_ || !Execute())
    return false;
  const Fetched fetched = FetchRow(kFetchLast, 0);
  if (fetched == Fetched::End || fetched == Fetched::Failed)
    return false;
  // The last record's number is the count, so a driver that does not tell it makes this run the
  // separate counting statement.
  position_ = Count(false);
  if (fetched == Fetched::Deleted) {
    position_ = position_ > 0 ? position_ : 1;
    return Step(false, row);
  }
  return ReadFetched(row);
}

bool XiDbODBCTableRangeImp::GoTo(int32_t index, XiDbRowImp& row) {
  if (failed_ || forwardOnly_ || !Execute())
    return false;
  const Fetched fetched = FetchRow(kFetchAbsolute, index + 1);
  // SeekKey passes over deleted records, but here the caller asked for one exact index, and no
  // neighbour may stand in for it.
  if (fetched == Fetched::Deleted)
    failed_ = 1;
  if (fetched != Fetched::Row)
    return false;
  position_ = index + 1;
  return ReadFetched(row);
}

// Tries the cheap sources first: the cached count, SQLRowCount, the cursor's diagnostic field and,
// unless quick, fetching the whole result once more. Only a figure above 0 is accepted from the
// driver, so an empty result gives -1 when quick and 0 only after the full count.
int32_t XiDbODBCTableRangeImp::Count(bool quick) {
  if (forwardOnly_ || failed_)
    return -1;
  // A table that cannot be opened says so (2122); a statement of an earlier
  // connection counts nothing.
  if (!odbcTable_->IsReady() && !odbcTable_->CheckReady())
    return -1;
  if (!StatementAlive())
    return -1;
  if (rowCount_ >= 0)
    return rowCount_;
  if (!Execute())
    return -1;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  SQLLEN known = -1;
  if (odbc.SQLRowCount(statement_, &known) == odbc::kSuccess && known > 0)
    return rowCount_ = static_cast<int32_t>(known);
  known = -1;
  if (odbc.SQLGetDiagField(odbc::kHandleStmt, statement_, 0, odbc::kDiagCursorRowCount, &known, 0, nullptr) ==
          odbc::kSuccess &&
      known > 0)
    return rowCount_ = static_cast<int32_t>(known);
  if (quick)
    return -1;
  // A statement of its own, so that the range keeps its place.
  SQLHSTMT counting = nullptr;
  // No second connection is passed, so the counting runs on the table's own connection.
  if (!odbcTable_->PrepareStatement(GetQueryText(), counting, nullptr))
    return -1;
  int32_t count = -1;
  if (odbc::Succeeded(odbc.SQLExecute(counting))) {
    count = 0;
    SQLRETURN fetched = odbc.SQLFetch(counting);
    for (; odbc::Succeeded(fetched); fetched = odbc.SQLFetch(counting))
      ++count;
    // Only the end of the data makes the count complete; after any other ending the partial number
    // is dropped.
    if (fetched != odbc::kNoData) {
      odbcTable_->ReportStatementError(counting);
      count = -1;
    }
  } else {
    odbcTable_->ReportStatementError(counting);
  }
  odbcTable_->FreeStatement(counting);
  // A failure is not cached, so the next call tries again.
  if (count >= 0)
    rowCount_ = count;
  return count;
}
