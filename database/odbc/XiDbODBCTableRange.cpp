#include "database/odbc/XiDbODBCTableRange.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTable.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbODBCTableRangeImp)

XiDbODBCTableRangeImp::XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments)
    : XiDbAbstractSqlTableRangeImp(table), odbcTable_(&table) {
  Open(arguments);
}

XiDbODBCTableRangeImp::~XiDbODBCTableRangeImp() { CloseQuery(); }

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
    return first.IsNull() == nullsHigh ? 1 : -1;
  }
  if (ignoreCase && (IsText(first) || IsText(second)))
    return Sign(first.ToString().Compare(second.ToString(), 1));
  return Sign(first.Compare(second, 1));
}

int32_t XiDbODBCTableRangeImp::CompareRows(XiDbRowImp& first, XiDbRowImp& second) {
  const int32_t result = CompareSortValues(first, second);
  return result != 0 ? result : Sign(first.CompareValues(second));
}

bool XiDbODBCTableRangeImp::SeekKey(XiDbRowImp& row, bool nearest) {
  if (failed_ || !Execute())
    return false;
  const int32_t count = Count(false);
  if (count <= 0)
    return false;
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(row);
  int32_t low = 0;
  int32_t high = count - 1;
  int32_t notBelow = -1; // the lowest record seen whose sort values are not below the key
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (!Fetch(kFetchAbsolute, middle + 1, row))
      return false;
    const int32_t compared = CompareSortValues(row, *key);
    if (compared == 0 && !nearest)
      return true;
    if (compared < 0) {
      low = middle + 1;
    } else {
      notBelow = middle;
      high = middle - 1;
    }
  }
  if (!nearest || notBelow < 0)
    return false;
  return notBelow + 1 == position_ || Fetch(kFetchAbsolute, notBelow + 1, row);
}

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

bool XiDbODBCTableRangeImp::ExecuteQuery(const XiString& text) {
  failed_ = 0;
  if (!odbcTable_->Open() || !odbcTable_->PrepareStatement(text, statement_, nullptr))
    statement_ = nullptr;
  closeCount_ = odbcTable_->GetCloseCount();
  return statement_ != nullptr;
}

bool XiDbODBCTableRangeImp::Requery() {
  CloseQuery();
  return ExecuteQuery(GetQueryText());
}

std::unique_ptr<XiDbAbstractSqlField> XiDbODBCTableRangeImp::MakeResultField(const XiValueType& type) {
  XiDbDatabaseImp* database = odbcTable_->GetDatabase();
  XiDbODBCDatabaseImp* odbc = database && database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId())
                                  ? static_cast<XiDbODBCDatabaseImp*>(database)
                                  : nullptr;
  return std::make_unique<XiDbODBCField>(type, odbc, -1);
}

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
    if (!table || !table->IsKindOf(XiDbODBCTableImp::StaticClassId()))
      continue;
    XiDbODBCTableImp& odbc = static_cast<XiDbODBCTableImp&>(*table);
    (void)odbc.Open(); // its column positions
    RowColumns row{rowIndex, firstColumn, {}};
    int32_t width = 0;
    if (SelectsWholeRows()) {
      odbc.MakeFieldList(row.fields);
      // A whole row takes as many result columns as its stored table has.
      for (const auto& field : row.fields)
        width = std::max(width, field->GetColumnPosition());
      if (width == 0)
        width = static_cast<int32_t>(row.fields.size());
    } else {
      odbc.MakeFieldListForRow(row.fields, *accessRow.GetRow());
      width = static_cast<int32_t>(row.fields.size());
    }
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
    XiDbRowImp& target = columns.rowIndex == 0 ? row : *group->AccessRowAt(columns.rowIndex)->GetRow();
    if (!static_cast<XiDbODBCTableImp&>(*table).ReadResultRow(statement_, target, columns.fields,
                                                               columns.firstColumn))
      return false;
  }
  return true;
}

bool XiDbODBCTableRangeImp::Execute() {
  if (!StatementAlive()) {
    failed_ = statement_ ? 1 : failed_;
    return false;
  }
  if (executed_)
    return true;
  executed_ = 1;
  if (OdbcDriverManager().SQLExecute(statement_) != odbc::kSuccess) {
    odbcTable_->ReportStatementError(statement_);
    failed_ = 1;
    return false;
  }
  BindResult();
  return true;
}

bool XiDbODBCTableRangeImp::Fetch(SQLUSMALLINT orientation, int32_t offset, XiDbRowImp& row) {
  if (failed_ || !Execute())
    return false; // Execute also finds a statement that its closed connection took away
  const SQLRETURN result = OdbcDriverManager().SQLFetchScroll(statement_, orientation, offset);
  if (result == odbc::kNoData) {
    // Before the first record after a step back past it.
    if (orientation == kFetchPrior)
      position_ = 0;
    return false;
  }
  if (!odbc::Succeeded(result)) {
    odbcTable_->ReportStatementError(statement_);
    failed_ = 1;
    return false;
  }
  switch (orientation) {
  case odbc::kFetchFirst: position_ = 1; break;
  case odbc::kFetchNext: ++position_; break;
  case kFetchPrior: --position_; break;
  case kFetchAbsolute: position_ = offset; break;
  default: position_ = Count(false); break;
  }
  if (ReadResult(row))
    return true;
  failed_ = 1;
  return false;
}

int32_t XiDbODBCTableRangeImp::Count(bool quick) {
  if (quick || !StatementAlive())
    return -1;
  // A statement of its own, so that the range keeps its place.
  SQLHSTMT counting = nullptr;
  if (!odbcTable_->PrepareStatement(GetQueryText(), counting, nullptr))
    return -1;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  int32_t count = -1;
  if (odbc::Succeeded(odbc.SQLExecute(counting))) {
    count = 0;
    SQLRETURN fetched = odbc.SQLFetch(counting);
    for (; odbc::Succeeded(fetched); fetched = odbc.SQLFetch(counting))
      ++count;
    if (fetched != odbc::kNoData) {
      odbcTable_->ReportStatementError(counting);
      count = -1;
    }
  } else {
    odbcTable_->ReportStatementError(counting);
  }
  odbcTable_->FreeStatement(counting);
  return count;
}
