// New identifiers of ODBC tables with sequential keys, drawn from the
// sequence table: one row per table with the last number given. The table's
// name goes to the engine as a bound parameter and the sequence table is
// named as every other statement names it.
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCInternal.h"

#include <algorithm>

// The result tells whether the statement ran, and found whether a number came back. A missing row
// or an SQL NULL gives true with found false and leaves number untouched, so callers test both.
bool XiDbODBCDatabaseImp::SelectNumber(const XiString& query, const XiString* parameter, int32_t& number, bool& found) {
  found = false;
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  if (GetTraceStatements())
    TraceSqlText(query);
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  // The driver reads the name and this length through their addresses when SQLExecute runs, so
  // both must live until then. An empty name is bound with a column size of 1, since drivers may
  // refuse 0.
  SQLLEN parameterLength = parameter ? parameter->GetLength() : 0;
  if (odbc.SQLPrepare(statement.Get(), odbc::Text(query), odbc::kNts) != odbc::kSuccess ||
      (parameter &&
       !odbc::Succeeded(odbc.SQLBindParameter(statement.Get(), 1, odbc::kParamInput, odbc::kCChar, odbc::kSqlVarChar,
                                              static_cast<SQLULEN>(std::max<SQLLEN>(parameterLength, 1)), 0,
                                              odbc::Text(*parameter), parameterLength, &parameterLength))) ||
      !odbc::Succeeded(odbc.SQLExecute(statement.Get()))) {
    ReportStatementDiagnostics(statement.Get(), *this);
    return false;
  }
  if (!odbc::Succeeded(odbc.SQLFetch(statement.Get())))
    return true;
  SQLINTEGER value = 0;
  SQLLEN length = 0;
  // A NULL comes with a negative length, so MAX over a table without rows ends as not found.
  if (odbc::Succeeded(odbc.SQLGetData(statement.Get(), 1, odbc::kCLong, &value, sizeof value, &length)) && length > 0) {
    number = value;
    found = true;
  }
  return true;
}

bool XiDbODBCDatabaseImp::NextAfterMaximum(const XiString& quotedTable, const XiString& keyField, int32_t& next) {
  XiString query;
  query.Format("SELECT MAX(%s) FROM %s", OdbcQuoteIdentifier(quote_, keyField).GetText(), quotedTable.GetText());
  int32_t maximum = 0;
  bool found = false;
  if (!SelectNumber(query, nullptr, maximum, found))
    return false;
  // A highest key of 41 gives 42; a table without keys starts at 1.
  next = found ? maximum + 1 : 1;
  return true;
}

bool XiDbODBCDatabaseImp::NumberNewRecord(const XiString& table, const XiString& quotedTable, const XiString& keyField,
                                          const int32_t* given, int32_t& number) {
  const XiString sequence = GetQuotedSequenceTable();
  XiString select;
  select.Format("SELECT last_seq FROM %s WHERE table_name = ?", sequence.GetText());
  XiString insert;
  int32_t stored = 0;
  bool found = false;
  if (!given) {
    XiString update;
    update.Format("UPDATE %s SET last_seq = last_seq + 1 WHERE table_name = ?", sequence.GetText());
    // The increment comes first, so the value read back is already the new number: a stored 7
    // becomes 8, and 8 is handed out. An update that matches no row still succeeds, and found then
    // tells that the table has no sequence row yet.
    if (!ExecuteWithText(update, table) || !SelectNumber(select, &table, stored, found))
      return false;
    if (found) {
      number = stored;
      return true;
    }
    if (!NextAfterMaximum(quotedTable, keyField, number))
      return false;
  } else {
    number = *given;
    if (!SelectNumber(select, &table, stored, found))
      return false;
    if (found) {
      // The row only moves upwards. With 9 stored, a given 5 changes nothing, while a given 12
      // stores 12, so that the next number drawn is 13.
      if (number <= stored)
        return true;
      XiString update;
      update.Format("UPDATE %s SET last_seq = %d WHERE table_name = ?", sequence.GetText(), static_cast<int>(number));
      return ExecuteWithText(update, table);
    }
    int32_t next = 0;
    if (!NextAfterMaximum(quotedTable, keyField, next))
      return false;
    // The first row must lie at or above the keys already in the table: with a maximum of 20, a
    // given 5 stores 21 and a given 30 stores 30. The record itself keeps the number it was given.
    next = std::max(next, number);
    insert.Format("INSERT INTO %s VALUES( ?, %d )", sequence.GetText(), static_cast<int>(next));
    return ExecuteWithText(insert, table);
  }
  insert.Format("INSERT INTO %s VALUES( ?, %d )", sequence.GetText(), static_cast<int>(number));
  return ExecuteWithText(insert, table);
}
