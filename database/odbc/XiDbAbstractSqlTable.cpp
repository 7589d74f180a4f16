/*
 * Turns rows into SQL statements and hands the finished text to the Execute methods that a derived
 * table supplies. Names pass through QuoteName and values through FormatLiteral, which picks the
 * notation by type code and uses the literals and pictures held in the protected fields, so a
 * derived table adapts the output by changing those fields or overriding the virtual methods.
 * Updates and deletes find their record through WriteKeyCondition over the primary key and return
 * false when the table has none.
 */
#include "database/odbc/XiDbAbstractSqlTable.h"

#include "core/XiDateTime.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"

XI_DEFINE_IDENTITY(XiDbAbstractSqlTableImp)

namespace {

//! Whether the value goes to the engine as a bound parameter.
bool IsBoundBinary(const XiValueImp& value) {
  // Nullness is tested first, so the blob is fetched only from a value that is binary and not
  // null.
  if (value.IsNull() || value.GetTypeCode() != XiTypeCode::Binary)
    return false;
  const XiBlob blob = value.GetBlob();
  return blob && blob->GetSize() > 0;
}

} // namespace

XiDbAbstractSqlTableImp::XiDbAbstractSqlTableImp(XiDbDatabaseImp* database) : XiDbTableImp(database) {}

XiString XiDbAbstractSqlTableImp::QuoteName(const XiString& name) const {
  // Only the first character of the quote text counts, and it both opens and closes the name; an
  // empty quote text falls back to the double quote. With that quote, a"b becomes "a""b".
  const char quote = quoteText_.IsEmpty() ? '"' : quoteText_.GetText()[0];
  XiString text;
  text.AppendChar(quote);
  for (const char* character = name.GetText(); *character; ++character) {
    if (*character == quote)
      text.AppendChar(quote);
    text.AppendChar(*character);
  }
  text.AppendChar(quote);
  return text;
}

XiString XiDbAbstractSqlTableImp::QualifiedName() const {
  if (GetOwnerName().IsEmpty())
    return GetName();
  XiString name = GetOwnerName();
  name.AppendChar('.');
  name.Append(GetName());
  return name;
}

// Owner and name are quoted separately so that the dot stays outside the quotes, as in
// "own"."tab"; quoted as one piece, the engine would read a single name containing a dot.
XiString XiDbAbstractSqlTableImp::QuotedQualifiedName() const {
  if (GetOwnerName().IsEmpty())
    return QuoteName(GetName());
  XiString name = QuoteName(GetOwnerName());
  name.AppendChar('.');
  name.Append(QuoteName(GetName()));
  return name;
}

// Doubling keeps a quote inside the text from ending the literal early: it's becomes 'it''s'.
XiString XiDbAbstractSqlTableImp::QuoteText(const XiString& text) const {
  XiString literal("'");
  for (const char* character = text.GetText(); *character; ++character) {
    if (*character == '\'')
      literal.AppendChar('\'');
    literal.AppendChar(*character);
  }
  literal.AppendChar('\'');
  return literal;
}

XiString XiDbAbstractSqlTableImp::FormatDateTime(const XiValueImp& value) const {
  const XiTypeCode code = value.GetTypeCode();
  // Every type code other than Date and Time takes the combined picture.
  const XiString& picture =
      code == XiTypeCode::Date ? datePicture_ : code == XiTypeCode::Time ? timePicture_ : dateTimePicture_;
  XiString text;
  XiValue(XiValue::InitCopy(value)).AsDateTime()->Format(text, picture, false);
  // Pictures that bring their own delimiters (Access's '#') are used as they stand.
  if (picture.GetLength() > 0 && picture.GetText()[0] == '#')
    return text;
  return QuoteText(text);
}

XiString XiDbAbstractSqlTableImp::FormatLiteral(const XiValueImp& value) const {
  if (value.IsNull())
    return XiString("NULL");
  switch (value.GetTypeCode()) {
  case XiTypeCode::Boolean: return XiValue(XiValue::InitCopy(value)).AsBool() ? trueLiteral_ : falseLiteral_;
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return value.ToString();
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return FormatDateTime(value);
  // A binary value without bytes is written as NULL and gets no marker, so the markers in the text
  // match exactly the values IsBoundBinary accepts.
  case XiTypeCode::Binary: return IsBoundBinary(value) ? XiString("?") : XiString("NULL");
  // Any type code not listed above is written as quoted text.
  default: return QuoteText(value.ToString());
  }
}

XiString XiDbAbstractSqlTableImp::WriteKeyCondition(const XiDbIndexFieldList& fields, const XiDbRowImp& keyRow) const {
  XiString condition;
  for (int32_t field = 0; field < fields.Count(); ++field) {
    const XiDbFieldImp& tableField = *(*fields.SlotAt(field))->GetField();
    // The column is looked up by the field's position in the table, not by its place in the key,
    // so the key row must be laid out like the table.
    const XiDbColumn column = keyRow.GetColumn(tableField.GetPosition());
    const XiValue value = column ? column->GetValue() : XiValue();
    if (field > 0)
      condition.AppendText(" AND ");
    condition.Append(QuoteName(tableField.GetName()));
    // A missing column, a missing value and a null value all end up here. SQL never finds "= NULL"
    // true, so the test has to be IS NULL: key values 1 and null give "A" = 1 AND "B" IS NULL.
    if (!value || value->IsNull()) {
      condition.AppendText(" IS NULL");
      continue;
    }
    condition.AppendText(" = ");
    condition.Append(FormatLiteral(*value));
  }
  return condition;
}

// By default an INSERT names every column that has a value, whether or not the given key is kept.
bool XiDbAbstractSqlTableImp::LeavesColumnToEngine(const XiDbColumnImp&, bool) const { return false; }

bool XiDbAbstractSqlTableImp::EmptyTable() {
  XiString text("DELETE FROM ");
  text.Append(QuotedQualifiedName());
  return ExecuteSql(text);
}

bool XiDbAbstractSqlTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  XiString names;
  XiString values;
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *row.ColumnAt(index);
    const XiValue value = column.GetValue();
    // A column without a value object is not named at all, which lets the engine apply its
    // default; a value that is present but null is written as NULL.
    if (!value || LeavesColumnToEngine(column, keepGivenKey))
      continue;
    // Both lists grow together, so testing one is enough to place the separators, and the n-th
    // value belongs to the n-th name.
    if (!names.IsEmpty()) {
      names.AppendText(", ");
      values.AppendText(", ");
    }
    names.Append(QuoteName(column.GetName()));
    values.Append(FormatLiteral(*value));
  }
  XiString text("INSERT INTO ");
  text.Append(QuotedQualifiedName());
  text.AppendText(" (");
  text.Append(names);
  text.AppendText(") VALUES (");
  text.Append(values);
  text.AppendChar(')');
  return ExecuteInsertSql(text, row, keepGivenKey);
}

bool XiDbAbstractSqlTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  const XiDbKey key = GetPrimaryKey();
  // Without a primary key no condition could single out the record, so the update fails before any
  // text is run.
  if (!key)
    return false;
  XiString assignments;
  for (int32_t index = 0; index < newRow.GetColumnCount(); ++index) {
    const XiValue value = newRow.ColumnAt(index)->GetValue();
    const XiDbColumn old = oldRow.GetColumn(index);
    const XiValue oldValue = old ? old->GetValue() : XiValue();
    // Skips columns without a new value and those that compare equal to the old one. If the old
    // row has no value to compare with, the column is written.
    if (!value || (oldValue && value->Compare(*oldValue, 1) == 0))
      continue;
    if (!assignments.IsEmpty())
      assignments.AppendText(", ");
    assignments.Append(QuoteName(newRow.ColumnAt(index)->GetName()));
    assignments.AppendText(" = ");
    assignments.Append(FormatLiteral(*value));
  }
  // An UPDATE with an empty SET list is not valid SQL, so an unchanged row counts as done.
  if (assignments.IsEmpty())
    return true;
  XiString text("UPDATE ");
  text.Append(QuotedQualifiedName());
  text.AppendText(" SET ");
  text.Append(assignments);
  text.AppendText(" WHERE ");
  // The condition uses the old row because the stored record still carries the old key: changing
  // an ID from 5 to 6 gives SET "ID" = 6 WHERE "ID" = 5.
  text.Append(WriteKeyCondition(key->GetFields(), oldRow));
  return ExecuteUpdateSql(text, newRow, oldRow);
}

bool XiDbAbstractSqlTableImp::DriverDelete(XiDbRowImp& row) {
  const XiDbKey key = GetPrimaryKey();
  if (!key)
    return false;
  XiString text("DELETE FROM ");
  text.Append(QuotedQualifiedName());
  text.AppendText(" WHERE ");
  text.Append(WriteKeyCondition(key->GetFields(), row));
  return ExecuteSql(text);
}

bool XiDbAbstractSqlTableImp::PrepareReferencedTables() {
  // Reached again when opening a referenced table leads back to this one. Answering true lets the
  // outer call finish the work instead of recursing without end.
  if (preparing_)
    return true;
  preparing_ = 1;
  bool ready = true;
  for (int32_t index = 0; ready && index < GetForeignKeyCount(); ++index) {
    XiDbTableImp* referenced = ForeignKeyAt(index)->GetReferencedTable();
    // A reference to the table itself, or one whose table is not found, needs no opening and does
    // not count as a failure.
    if (referenced && referenced != this)
      ready = referenced->OpenStorage();
  }
  // The loop ends at the first failure without returning, so the flag is cleared on that path too
  // and a later call tries again.
  preparing_ = 0;
  return ready;
}
