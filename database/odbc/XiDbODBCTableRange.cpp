#include "database/odbc/XiDbODBCTableRange.h"

#include "database/access/XiDbSortOrder.h"
#include "database/model/XiDbKey.h"
#include "database/odbc/XiDbODBCTable.h"

XI_DEFINE_IDENTITY(XiDbODBCTableRangeImp)

XiDbODBCTableRangeImp::XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table), odbcTable_(&table), sortOrder_(arguments.GetSortOrder()) {
  if (!table.Open())
    return;
  select_ = "SELECT * FROM ";
  select_.Append(table.QuotedQualifiedName());
  select_.Append(OrderBy(arguments.GetSortOrder()));
  if (!table.PrepareStatement(select_, statement_, nullptr))
    statement_ = nullptr;
  closeCount_ = table.GetCloseCount();
}

bool XiDbODBCTableRangeImp::StatementAlive() const {
  return statement_ && odbcTable_->IsReady() && odbcTable_->GetCloseCount() == closeCount_;
}

XiDbODBCTableRangeImp::~XiDbODBCTableRangeImp() {
  if (!StatementAlive())
    return;
  UnbindFieldList(fields_, statement_);
  odbcTable_->FreeStatement(statement_);
}

XiString XiDbODBCTableRangeImp::OrderBy(const XiDbSortOrder& order) const {
  XiString text;
  const auto append = [&](const XiDbFieldImp& field, bool descending) {
    text.AppendText(text.IsEmpty() ? " ORDER BY " : ", ");
    text.Append(odbcTable_->QuoteName(field.GetName()));
    if (descending)
      text.AppendText(" DESC");
  };
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index) {
    const XiDbOrderColumnImp& column = *order->ColumnAt(index);
    const int32_t field = column.GetPosition()->GetColumnIndex();
    if (column.GetPosition()->GetRowIndex() == 0 && field >= 0 && field < odbcTable_->GetFieldCount())
      append(*odbcTable_->FieldAt(field), column.IsDescending());
  }
  const XiDbKey key = odbcTable_->GetPrimaryKey();
  for (int32_t index = 0; text.IsEmpty() && key && index < key->FieldCount(); ++index)
    append(*key->FieldAt(index), false);
  return text;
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
  odbcTable_->MakeFieldList(fields_);
  odbcTable_->BindResultColumns(statement_, fields_, 1);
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
  if (odbcTable_->ReadResultRow(statement_, row, fields_, 1))
    return true;
  failed_ = 1;
  return false;
}

int32_t XiDbODBCTableRangeImp::Count(bool) { return StatementAlive() ? odbcTable_->GetRecordCount() : -1; }
