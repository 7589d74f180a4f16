/*
 * Turns row values into SQL text and hands the finished statements to the driver's Execute
 * methods. DriverInsert, DriverUpdate and DriverDelete put together their text with AppendLiteral
 * and AppendKeyCondition, and a value either of them refuses ends the write before anything is
 * run. After an update or delete, ReachedRecord reads affectedRows_, which the driver may set
 * while the statement runs, to tell a write that hit its record from one that hit none.
 * PrepareReferencedTables stands apart and opens the tables behind the foreign keys, guarded by
 * checkingReferences_.
 */
#include "database/sql/XiDbAbstractSqlTable.h"

#include "core/XiBlob.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "database/sql/XiDbSqlText.h"

XI_DEFINE_IDENTITY(XiDbAbstractSqlTableImp)

namespace {

//! Whether the value goes to the engine as a bound parameter.
bool IsBoundBinary(const XiValueImp& value) {
  // A Binary value without bytes is not bound: AppendLiteral then writes NULL for it, so the
  // driver must bind exactly the values accepted here to match the "?" markers.
  if (value.IsNull() || value.GetTypeCode() != XiTypeCode::Binary)
    return false;
  const XiBlob blob = value.GetBlob();
  return blob && blob->GetSize() > 0;
}

} // namespace

XiDbAbstractSqlTableImp::XiDbAbstractSqlTableImp(XiDbDatabaseImp* database) : XiDbTableImp(database) {
  // Cleared first because AppendChar adds to the text, and the member starts out holding a double
  // quote.
  quoteText_ = XiString();
  quoteText_.AppendChar(XiDbSqlQuoteCharOf(database));
}

XiString XiDbAbstractSqlTableImp::QuoteName(const XiString& name) const {
  return XiDbSqlQuoteName(quoteText_.IsEmpty() ? '"' : quoteText_.GetText()[0], name);
}

XiString XiDbAbstractSqlTableImp::QualifiedName() const {
  if (GetOwnerName().IsEmpty())
    return GetName();
  return GetOwnerName() + "." + GetName();
}

XiString XiDbAbstractSqlTableImp::QuotedQualifiedName() const {
  return XiDbSqlQualifiedName(quoteText_.IsEmpty() ? '"' : quoteText_.GetText()[0], GetOwnerName(), GetName());
}

void XiDbAbstractSqlTableImp::ReportRefused(int32_t message, const XiString& argument) {
  ReportError(xidb::kCodeRefusedWrite, xidb::Message(message, argument.GetText()));
}

bool XiDbAbstractSqlTableImp::AppendLiteral(XiString& text, const XiValueImp& value, bool report) {
  if (value.IsNull()) {
    text += "NULL";
    return true;
  }
  XiString fill;
  switch (value.GetTypeCode()) {
  case XiTypeCode::Boolean:
    text += XiValue(XiValue::InitCopy(value)).AsBool() ? trueLiteral_ : falseLiteral_;
    return true;
  case XiTypeCode::Binary: text += IsBoundBinary(value) ? "?" : "NULL"; return true;
  case XiTypeCode::LongInt:
    // Only a LongInt whose type has a non-empty padding is written as quoted text; the others go
    // out as plain digits.
    if (value.GetType() && value.GetType()->GetNumberPadding(fill) && !fill.IsEmpty()) {
      const XiString digits = value.ToString();
      // Cut to the padding's width the value would be another key.
      if (digits.GetLength() > fill.GetLength()) {
        if (report)
          ReportRefused(kMsgNoKeyValue, digits);
        return false;
      }
      // With the padding "0000" and the value 12, joined is "000012"; dropping as many leading
      // characters as there are digits leaves '0012', as wide as the padding.
      const XiString joined = fill + digits;
      text += "'" + joined.Mid(digits.GetLength(), joined.GetLength() - 1) + "'";
      return true;
    }
    text += value.ToString();
    return true;
  default: text += XiDbSqlLiteral(GetDatabase(), value); return true;
  }
}

XiString XiDbAbstractSqlTableImp::FormatLiteral(const XiValueImp& value) {
  XiString text;
  return AppendLiteral(text, value) ? text : XiString();
}

bool XiDbAbstractSqlTableImp::AppendKeyCondition(XiString& text, const XiDbIndexFieldList& fields,
                                                 const XiDbRowImp& row, bool report) {
  // Built apart from the caller's text, so that a refusal at the second or a later field leaves no
  // half condition behind.
  XiString condition;
  for (int32_t field = 0; field < fields.Count(); ++field) {
    const XiDbFieldImp& tableField = *(*fields.SlotAt(field))->GetField();
    const XiDbColumn column = row.GetColumn(tableField.GetPosition());
    const XiValue value = column ? column->GetValue() : XiValue();
    // "= NULL" would match no record and the statement would seem to succeed.
    if (!value || value->IsNull()) {
      if (report)
        ReportRefused(kMsgNoKeyValue, tableField.GetName());
      return false;
    }
    if (field > 0)
      condition += " AND ";
    condition += QuoteName(tableField.GetName()) + "=";
    if (!AppendLiteral(condition, *value, report))
      return false;
  }
  text += condition;
  return true;
}

int32_t XiDbAbstractSqlTableImp::SkippedPosition(bool keepGivenKey) const {
  const XiDbKey key = GetPrimaryKey();
  // The result -1 equals no column index, so DriverInsert then skips nothing. For an identity key
  // only the first field is left to the engine.
  if (keepGivenKey || !key || !key->IsIdentity() || key->FieldCount() == 0)
    return -1;
  return key->FieldAt(0)->GetPosition();
}

bool XiDbAbstractSqlTableImp::ReachedRecord(const XiDbRowImp* namingRow) {
  // An unknown count (-1) passes as reached; only a reported 0 is looked into further.
  if (affectedRows_ != 0)
    return true;
  // Some engines (MySQL) count the records an UPDATE changed, not those it
  // found: the record is there when its new key finds it.
  XiString condition;
  const XiDbKey key = GetPrimaryKey();
  // The row is searched by its new key values, since an update may have changed the key itself.
  // CountWhere must give more than 0, so a driver that cannot count (-1) lets the write fail. A
  // delete passes no row and fails at once on a count of 0.
  if (namingRow && key && AppendKeyCondition(condition, key->GetFields(), *namingRow) && CountWhere(condition) > 0)
    return true;
  ReportError(xidb::kCodeRefusedWrite, xidb::Message(kMsgNoRecord));
  return false;
}

bool XiDbAbstractSqlTableImp::EmptyTable() {
  if (!ExecuteSql(XiString("DELETE FROM ") + QuotedQualifiedName()))
    return false;
  // Clients are told only after the DELETE has succeeded; a failed one returns above with nothing
  // announced.
  NotifyClients(XiDbTableChange(kChangeRefresh, this, nullptr, nullptr, XiHandleBase()));
  if (GetDatabase())
    GetDatabase()->SetSchemaChanged(true);
  return true;
}

bool XiDbAbstractSqlTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  const int32_t skipped = SkippedPosition(keepGivenKey);
  XiString names;
  XiString values;
  bool first = true;
  // The shorter of the two lengths keeps both FieldAt and ColumnAt in range when the row and the
  // table differ in width.
  const int32_t count = std::min(GetFieldCount(), row.GetColumnCount());
  for (int32_t index = 0; index < count; ++index) {
    if (index == skipped)
      continue;
    const XiValue value = row.ColumnAt(index)->GetValue();
    // A flag rather than index > 0, because the skipped identity field may be the one at index 0
    // and the list would then begin with a comma.
    if (!first) {
      names += ",";
      values += ",";
    }
    first = false;
    names += QuoteName(FieldAt(index)->GetName());
    if (!value)
      values += "NULL";
    else if (!AppendLiteral(values, *value))
      return false;
  }
  const XiString text = XiString("INSERT INTO ") + QuotedQualifiedName() + " (" + names + ") VALUES (" + values + ")";
  return ExecuteInsertSql(text, row, keepGivenKey);
}

bool XiDbAbstractSqlTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  const XiDbKey key = GetPrimaryKey();
  if (!key)
    return false;
  XiString assignments;
  for (int32_t index = 0; index < newRow.GetColumnCount(); ++index) {
    const XiValue value = newRow.ColumnAt(index)->GetValue();
    const XiDbColumn old = oldRow.GetColumn(index);
    const XiValue oldValue = old ? old->GetValue() : XiValue();
    // A column without a value object is left out and keeps what the table holds, while a value
    // that is null is still compared and can be assigned. If the old row has no value at this
    // index, the new one is written.
    if (!value || (oldValue && value->Compare(*oldValue, 1) == 0))
      continue;
    if (!assignments.IsEmpty())
      assignments += ",";
    assignments += QuoteName(newRow.ColumnAt(index)->GetName()) + "=";
    if (!AppendLiteral(assignments, *value))
      return false;
  }
  if (assignments.IsEmpty())
    return true;
  XiString text = XiString("UPDATE ") + QuotedQualifiedName() + " SET " + assignments + " WHERE ";
  // The old row names the record: when a key goes from 5 to 7, the text reads SET key=7 WHERE
  // key=5.
  if (!AppendKeyCondition(text, key->GetFields(), oldRow))
    return false;
  // Reset before the run, so that a driver that reports no count leaves "unknown" and not the
  // count of an earlier statement.
  affectedRows_ = -1;
  return ExecuteUpdateSql(text, newRow, oldRow) && ReachedRecord(&newRow);
}

bool XiDbAbstractSqlTableImp::DriverDelete(XiDbRowImp& row) {
  const XiDbKey key = GetPrimaryKey();
  if (!key)
    return false;
  XiString text = XiString("DELETE FROM ") + QuotedQualifiedName() + " WHERE ";
  if (!AppendKeyCondition(text, key->GetFields(), row))
    return false;
  affectedRows_ = -1;
  return ExecuteSql(text) && ReachedRecord(nullptr);
}

bool XiDbAbstractSqlTableImp::PrepareReferencedTables() {
  // Reached with the flag set when opening a referenced table leads back to this one, as with A
  // referencing B and B referencing A. The error ends what would otherwise be endless recursion.
  if (checkingReferences_) {
    ReportError(xidb::kCodeOpen, xidb::Message(kMsgReferenceCycle, GetName().GetText()));
    return false;
  }
  checkingReferences_ = 1;
  bool ready = true;
  for (int32_t index = 0; ready && index < GetForeignKeyCount(); ++index) {
    XiDbTableImp* referenced = ForeignKeyAt(index)->GetReferencedTable();
    // A table that references itself is passed over above, as it needs no second opening. The
    // first table that fails to open ends the loop.
    if (referenced && referenced != this)
      ready = referenced->OpenStorage();
  }
  // Cleared after a failure too, or each later call would report a cycle.
  checkingReferences_ = 0;
  return ready;
}
