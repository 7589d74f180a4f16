// Stored-table matching of an ODBC database: whether a table's stored form
// exists under the user or exactly one other owner and fits its definition,
// or is created from the definition when it exists nowhere usable.
#include "database/odbc/XiDbODBCMatch.h"

#include "database/model/XiDbField.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCInternal.h"
#include "database/odbc/XiDbODBCSchemaChange.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace {

// This holds 499 characters and the closing zero byte. A longer catalogue text is cut by the
// driver and answered with SQL_SUCCESS_WITH_INFO, which ReadCatalogueText turns into false.
constexpr SQLLEN kCatalogueBuffer = 500;
constexpr SQLUSMALLINT kIndexAll = 1; // SQL_INDEX_ALL
constexpr SQLUSMALLINT kQuick = 0;    // SQL_QUICK
// Both limits are inclusive: a name of 20 characters or a table of 256 fields passes, while 21 or
// 257 is refused.
constexpr int32_t kPervasiveNameLimit = 20;
constexpr int32_t kPervasiveFieldLimit = 256;

//! The leading letters and blanks of a type text.
std::string LeadingWords(const std::string& text) {
  size_t end = 0;
  // isalpha is undefined for negative values, so a char above 127 must go through unsigned char
  // first. The walk stops at the first digit, bracket or other sign: "varchar(20)" gives
  // "varchar", and a text that starts with such a sign gives an empty string.
  while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) || text[end] == ' '))
    ++end;
  return text.substr(0, end);
}

bool EqualIgnoringCase(const std::string& left, const std::string& right) {
  return strcasecmp(left.c_str(), right.c_str()) == 0;
}

//! A text column of the current row; false unless SQLGetData answers SQL_SUCCESS.
bool ReadCatalogueText(SQLHSTMT statement, SQLUSMALLINT column, std::string& text) {
  char buffer[kCatalogueBuffer] = {};
  SQLLEN length = 0;
  const SQLRETURN result =
      OdbcDriverManager().SQLGetData(statement, column, odbc::kCChar, buffer, sizeof buffer, &length);
  buffer[sizeof buffer - 1] = '\0';
  // A null column reports a negative length, so it comes back as an empty text with a true result.
  // Callers see an empty string there, not a failure.
  text = length > 0 ? buffer : "";
  return result == odbc::kSuccess;
}

} // namespace

std::string OdbcCutTypeName(const std::string& type) {
  std::string cut = LeadingWords(type);
  // "int identity" has the match at position 3 and becomes "int", so an identity column compares
  // like a plain column of its type. The search is case-sensitive and needs the blank in front of
  // the word.
  const size_t identity = cut.find(" identity");
  return identity == std::string::npos ? cut : cut.substr(0, identity);
}

// Walks the fields of the definition, not the stored columns, so a stored column without a field
// is no misfit. Both lists are appended to and never cleared here, which lets MatchOtherOwners
// gather the rejections of several owners in one list. A table without fields fits whatever is
// stored.
bool OdbcCompareStoredColumns(int32_t dialect, const XiDbTableImp& table, const XiString& databaseName,
                              const XiString& owner, const std::vector<OdbcStoredColumn>& columns, bool stopAtFirst,
                              std::vector<XiString>& misfits, std::vector<XiString>& warnings) {
  bool fits = true;
  for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *table.FieldAt(index);
    // Names are compared without regard to case, because engines may fold the case of the names
    // they store. The first match wins.
    const auto stored = std::find_if(columns.begin(), columns.end(), [&](const OdbcStoredColumn& column) {
      return EqualIgnoringCase(column.name, field.GetName().GetText());
    });
    if (stored == columns.end()) {
      misfits.push_back(xidb::Message(xidb::kMsgColumnMissing, databaseName.GetText(), owner.GetText(),
                                      table.GetName().GetText(), field.GetName().GetText()));
      fits = false;
    } else {
      XiString alternative;
      const XiString typeText =
          field.GetType() ? OdbcColumnTypeText(dialect, *field.GetType(), alternative) : XiString();
      // A field without a column type of the engine fits no stored column.
      const std::string expected = typeText.IsEmpty() ? std::string() : LeadingWords(typeText.GetText() + 1);
      // An empty expected type fails even against an empty stored type. The alternative name is
      // compared whole, without being cut to its leading words, and either name is enough for a
      // fit.
      const bool typeFits =
          !expected.empty() && (EqualIgnoringCase(expected, stored->type) ||
                                (!alternative.IsEmpty() && EqualIgnoringCase(alternative.GetText(), stored->type)));
      if (!typeFits) {
        misfits.push_back(xidb::Message(xidb::kMsgColumnType, databaseName.GetText(), owner.GetText(),
                                        table.GetName().GetText(), field.GetName().GetText(), expected.c_str(),
                                        stored->type.c_str()));
        fits = false;
      } else if (field.GetType()->GetTypeCode() == XiTypeCode::String && stored->size != field.GetType()->GetLength()) {
        warnings.push_back(xidb::Message(xidb::kMsgColumnSize, databaseName.GetText(), owner.GetText(),
                                         table.GetName().GetText(), field.GetName().GetText(),
                                         static_cast<int>(field.GetType()->GetLength()),
                                         std::to_string(stored->size).c_str()));
      }
    }
    // The test follows each field, so a call with stopAtFirst adds at most one misfit. Size
    // warnings of the fields before it stay in the list.
    if (!fits && stopAtFirst)
      return false;
  }
  return fits;
}

// Common exit for catalogue calls that fail: it reports the diagnostics, marks the database as not
// open and returns false so that callers can return its result directly. Diagnostics belong to the
// handle, so a statement must be passed in before it is released; a null statement means that none
// could be allocated, and the connection is asked instead.
bool XiDbODBCDatabaseImp::FailCatalogue(SQLHSTMT statement) {
  if (statement)
    ReportStatementDiagnostics(statement, *this);
  else
    ReportConnectionDiagnostics(*this, connection_->connection);
  SetOpenFlag(false);
  return false;
}

// Lists what the catalogue holds for one owner and table. False means that the catalogue could not
// be asked, and FailCatalogue has then already reported and cleared the open flag. A table that is
// not there gives true with an empty list, which the comparison turns into missing columns.
bool XiDbODBCDatabaseImp::ReadStoredColumns(const XiString& owner, const XiString& name,
                                            std::vector<OdbcStoredColumn>& columns) {
  columns.clear();
  OdbcStatement statement(connection_->connection);
  if (!statement)
    return FailCatalogue(nullptr);
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  if (odbc.SQLColumns(statement.Get(), nullptr, 0, odbc::Text(owner), static_cast<SQLSMALLINT>(owner.GetLength()),
                      odbc::Text(name), odbc::kNts, nullptr, 0) != odbc::kSuccess)
    return FailCatalogue(statement.Get());
  while (odbc.SQLFetch(statement.Get()) == odbc::kSuccess) {
    OdbcStoredColumn column;
    std::string type;
    // A null size leaves the variable untouched, so the column is listed with size 0.
    SQLINTEGER size = 0;
    SQLLEN length = 0;
    // Result columns 4, 6 and 7 of SQLColumns are the column name, the type name and the size.
    // They are read in ascending order because many drivers allow SQLGetData only that way. A row
    // that cannot be read in full is left out, and its field then counts as missing.
    if (!ReadCatalogueText(statement.Get(), 4, column.name) || !ReadCatalogueText(statement.Get(), 6, type) ||
        odbc.SQLGetData(statement.Get(), 7, odbc::kCLong, &size, sizeof size, &length) != odbc::kSuccess)
      continue;
    column.type = OdbcCutTypeName(type);
    column.size = size;
    columns.push_back(column);
  }
  return true;
}

// Checks the definition alone, without a call to the driver, and ends at the first limit exceeded.
// The errors go to the database under the code for opening, but the open flag is left as it is.
bool XiDbODBCDatabaseImp::CheckPervasiveLimits(const XiDbTableImp& table) {
  const XiString& name = table.GetName();
  if (name.GetLength() > kPervasiveNameLimit) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgPervasiveTable, name.GetText(), kPervasiveNameLimit));
    return false;
  }
  if (table.GetFieldCount() > kPervasiveFieldLimit) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgPervasiveFields, name.GetText(), kPervasiveFieldLimit));
    return false;
  }
  for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
    const XiString& field = table.FieldAt(index)->GetName();
    if (field.GetLength() > kPervasiveNameLimit) {
      ReportError(xidb::kCodeOpen,
                  xidb::Message(xidb::kMsgPervasiveField, field.GetText(), name.GetText(), kPervasiveNameLimit));
      return false;
    }
  }
  for (int32_t index = 0; index < table.GetForeignKeyCount(); ++index) {
    const XiString& key = table.ForeignKeyAt(index)->GetName();
    // The table and key names share one limit: a table name of 12 characters with a key name of 8
    // makes 20 and passes, with 9 it makes 21 and is refused.
    if (name.GetLength() + key.GetLength() > kPervasiveNameLimit) {
      ReportError(xidb::kCodeOpen,
                  xidb::Message(xidb::kMsgPervasiveKey, key.GetText(), name.GetText(), kPervasiveNameLimit));
      return false;
    }
  }
  return true;
}

// Takes one of two routes. A table with an owner in its definition is only looked up: it is
// neither compared nor created. Without an owner the user's own table is tried first, then
// MatchOtherOwners decides among the rest. True means that the table can be used, found or newly
// created.
bool XiDbODBCDatabaseImp::MatchStoredTable(XiDbTableImp& table) {
  XiString name = table.GetName();
  XiString owner = table.GetOwnerName();
  // DB2 folds unquoted names to upper case, so the catalogue is asked for the folded copies. The
  // table object keeps its own spelling, which the messages use.
  if (dialect_ == kOdbcDb2) {
    name.MakeUpper();
    owner.MakeUpper();
  }
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  if (dialect_ == kOdbcPervasive && !CheckPervasiveLimits(table))
    return false;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  OdbcStatement statement(connection_->connection);
  if (!statement)
    return FailCatalogue(nullptr);
  if (!owner.IsEmpty()) {
    // A catalogue that cannot be asked says nothing of the table: the driver failed. A driver
    // that takes no schema at all (HYC00, MariaDB) cannot hold a table under an owner: that
    // table is not stored, and the database's other tables stay usable.
    bool exists = false;
    if (!odbc::Succeeded(odbc.SQLTables(statement.Get(), nullptr, 0, odbc::Text(owner),
                                        static_cast<SQLSMALLINT>(owner.GetLength()), odbc::Text(name), odbc::kNts,
                                        nullptr, 0))) {
      if (strcasecmp(ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get()).state, "HYC00") != 0)
        return FailCatalogue(statement.Get());
    } else {
      // One row is proof enough that the table exists; its contents are not read.
      exists = odbc.SQLFetch(statement.Get()) == odbc::kSuccess;
    }
    // The error goes to the table, not to the database, and the open flag stays set. OpenTables
    // copies such a table error to the database when it gives up.
    if (!exists)
      table.ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNoStoredTable, table.GetName().GetText(),
                                                         table.GetOwnerName().GetText()));
    return exists;
  }
  const XiString user = GetUserName();
  // Anything but SQL_SUCCESS goes through the diagnostic, which separates three cases: a driver
  // without schemas, a real failure, and an answer with no diagnostic record.
  if (odbc.SQLTables(statement.Get(), nullptr, 0, odbc::Text(user), static_cast<SQLSMALLINT>(user.GetLength()),
                     odbc::Text(name), odbc::kNts, nullptr, 0) != odbc::kSuccess) {
    const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get());
    if (strcasecmp(diagnostic.state, "HYC00") == 0) {
      // The driver takes no schema (MariaDB): the table is looked for by name
      // alone, in the connection's database where the engine has several.
      statement.Release();
      OdbcStatement byName(connection_->connection);
      if (!byName)
        return FailCatalogue(nullptr);
      // A null catalog with length 0 puts no restriction on the search, so only the table name
      // counts when the connection's database is unknown or the engine is another one.
      SQLCHAR* catalog = dialect_ == kOdbcMySql && !catalog_.IsEmpty() ? odbc::Text(catalog_) : nullptr;
      // On this route a table of that name is accepted as it stands, without comparing its
      // columns. If the call or the fetch yields nothing, the table is created.
      if (odbc.SQLTables(byName.Get(), catalog, catalog ? odbc::kNts : 0, nullptr, 0, odbc::Text(name), odbc::kNts,
                         nullptr, 0) == odbc::kSuccess &&
          odbc.SQLFetch(byName.Get()) == odbc::kSuccess)
        return true;
      return table.CreateStorage();
    }
    // Without a diagnostic record there is no failure to report. The fetch below then decides, and
    // unless it gives a row the search goes on to the other owners.
    if (diagnostic.result != odbc::kNoData)
      return FailCatalogue(statement.Get());
  }
  if (odbc.SQLFetch(statement.Get()) == odbc::kSuccess) {
    statement.Release();
    std::vector<OdbcStoredColumn> columns;
    if (!ReadStoredColumns(user, name, columns))
      return false;
    std::vector<XiString> misfits;
    std::vector<XiString> warnings;
    // The walk covers all fields here, not just up to the first misfit, so that the trace shows
    // everything that differs in the user's own table.
    const bool fits = OdbcCompareStoredColumns(dialect_, table, GetName(), user, columns, false, misfits, warnings);
    for (const std::vector<XiString>* messages : {&misfits, &warnings})
      for (const XiString& message : *messages)
        TraceSqlText(message);
    // The owner is recorded only after a fit. MySQL tables stay without one, since that engine
    // names them by database and not by schema.
    if (fits && dialect_ != kOdbcMySql)
      table.SetOwnerName(user);
    // A table of the user that does not fit ends the search with false: no other owner is tried,
    // and nothing is created beside it.
    return fits;
  }
  statement.Release();
  return MatchOtherOwners(table, name);
}

// Reached when the user has no table of this name. Each owner whose table the user may read is
// compared with the definition, and the number that fit decides: none creates the table, one is
// adopted, several are an error. The name comes in already folded for DB2 by MatchStoredTable.
bool XiDbODBCDatabaseImp::MatchOtherOwners(XiDbTableImp& table, const XiString& name) {
  std::vector<XiString> candidates;
  if (!FindReadableOwners(table, candidates)) {
    SetOpenFlag(false);
    return false;
  }
  std::vector<XiString> rejections;
  std::vector<XiString> warnings;
  std::vector<XiString> fitting;
  for (const XiString& candidate : candidates) {
    std::vector<OdbcStoredColumn> columns;
    // No report is needed here: ReadStoredColumns has already made it and cleared the open flag.
    if (!ReadStoredColumns(candidate, name, columns))
      return false;
    std::vector<XiString> found;
    // Each rejected owner adds just its first misfit to the rejections, since the comparison stops
    // there.
    if (OdbcCompareStoredColumns(dialect_, table, GetName(), candidate, columns, true, rejections, found)) {
      fitting.push_back(candidate);
      warnings.insert(warnings.end(), found.begin(), found.end());
    } else {
      warnings.clear();
    }
  }
  // With two or more fitting tables nothing tells which one is meant, so the choice is refused and
  // the table keeps its empty owner.
  if (fitting.size() > 1) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgSeveralOwners, table.GetName().GetText()));
    return false;
  }
  if (fitting.size() == 1) {
    const XiString& owner = fitting.front();
    if (std::string(owner.GetText()).find(' ') != std::string::npos) {
      ReportError(xidb::kCodeDriver,
                  xidb::Message(xidb::kMsgOwnerWithBlank, table.GetName().GetText(), owner.GetText()));
      return false;
    }
    // For MySQL the owner is left out when it is the user, as in MatchStoredTable. The other
    // engines get the owner's name in either case.
    if (dialect_ != kOdbcMySql || owner.Compare(GetUserName()) != 0)
      table.SetOwnerName(owner);
    for (const XiString& warning : warnings)
      TraceSqlText(warning);
    return true;
  }
  // The rejections are traced before the table is created, so the trace shows why the tables of
  // other owners were passed over. With no candidates at all the list is empty and creation
  // follows directly.
  for (const XiString& rejection : rejections)
    TraceSqlText(rejection);
  return table.CreateStorage();
}

// Collects the owners under whom the user may read a table of this name. The catalogue's privilege
// list is asked first; if the driver lacks that function, the owners come from the table list and
// each is tested with a query. True with an empty list is a valid answer and means nobody; false
// means that the question failed.
bool XiDbODBCDatabaseImp::FindReadableOwners(const XiDbTableImp& table, std::vector<XiString>& owners) {
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  const XiString& name = table.GetName();
  if (odbc.SQLTablePrivileges(statement.Get(), nullptr, 0, nullptr, 0, odbc::Text(name), odbc::kNts) ==
      odbc::kSuccess) {
    while (odbc.SQLFetch(statement.Get()) == odbc::kSuccess) {
      std::string schema;
      std::string privilege;
      // Result columns 2 and 6 of SQLTablePrivileges are the schema and the privilege. Grants such
      // as INSERT or UPDATE say nothing about reading and are skipped.
      if (!ReadCatalogueText(statement.Get(), 2, schema) || !ReadCatalogueText(statement.Get(), 6, privilege) ||
          strcasecmp(privilege.c_str(), "select") != 0)
        continue;
      char grantee[kCatalogueBuffer] = {};
      SQLLEN length = 0;
      const SQLRETURN read = odbc.SQLGetData(statement.Get(), 5, odbc::kCChar, grantee, sizeof grantee, &length);
      grantee[sizeof grantee - 1] = '\0';
      const XiString owner(schema.c_str());
      // A readable grantee must be the current user for the row to count. When the grantee cannot
      // be read, the row is taken as a hint that the table may be readable, and its owner is added
      // unless already listed.
      if (odbc::Succeeded(read)) {
        if (strcasecmp(grantee, GetUserName().GetText()) == 0)
          owners.push_back(owner);
      } else if (std::none_of(owners.begin(), owners.end(), [&](const XiString& other) { return other == owner; })) {
        owners.push_back(owner);
      }
    }
    return true;
  }
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get());
  if (diagnostic.result == odbc::kNoData)
    return true;
  // IM001 is the driver manager's answer for a function that the driver does not support. It alone
  // leads to the slower search below; other states are real failures and clear the open flag.
  if (strcasecmp(diagnostic.state, "IM001") != 0) {
    ReportStatementDiagnostics(statement.Get(), *this);
    SetOpenFlag(false);
    return false;
  }
  statement.Release();
  OdbcStatement byName(connection_->connection);
  if (!byName) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  std::vector<XiString> listed;
  if (odbc.SQLTables(byName.Get(), nullptr, 0, nullptr, 0, odbc::Text(name), odbc::kNts, nullptr, 0) ==
      odbc::kSuccess) {
    while (odbc.SQLFetch(byName.Get()) == odbc::kSuccess) {
      std::string schema;
      if (ReadCatalogueText(byName.Get(), 2, schema))
        listed.emplace_back(schema.c_str());
    }
  }
  // The owners are gathered in full and the statement released before the probes run, so no open
  // result is in the way of the statements that follow on the same connection.
  byName.Release();
  const XiString column = table.GetFieldCount() > 0 ? table.FieldAt(0)->GetName() : XiString();
  for (const XiString& owner : listed) {
    XiString probe;
    // No row satisfies a column being unequal to itself, and a null compares as unknown, so the
    // query returns nothing even from a large table. It still needs read permission and the column
    // to exist: for owner ann, table orders and first field id it reads SELECT * FROM
    // "ann"."orders" WHERE "id" <> "id" if quote_ is a double quote.
    probe.Format("SELECT * FROM %s WHERE %s <> %s", OdbcQualifiedName(quote_, owner, name).GetText(),
                 OdbcQuoteIdentifier(quote_, column).GetText(), OdbcQuoteIdentifier(quote_, column).GetText());
    if (ExecuteStatement(probe))
      owners.push_back(owner);
  }
  return true;
}

// Expects a statement on which SQLColumns has succeeded. Stored columns without a matching field
// are passed over, and fields without a stored column keep the ordinal they had, which
// ReadColumnPositions tests afterwards.
bool XiDbODBCDatabaseImp::ReadColumnsInto(SQLHSTMT statement, XiDbTableImp& table) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  while (odbc.SQLFetch(statement) == odbc::kSuccess) {
    std::string name;
    SQLINTEGER ordinal = -1;
    SQLLEN length = 0;
    // Result column 17 is the position of the column in its table. Unlike in ReadStoredColumns,
    // one unreadable row fails the whole read, because a missing position cannot be made up for. A
    // null position leaves -1.
    if (!ReadCatalogueText(statement, 4, name) ||
        odbc.SQLGetData(statement, 17, odbc::kCLong, &ordinal, sizeof ordinal, &length) != odbc::kSuccess)
      return false;
    for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
      XiDbFieldImp& field = *table.FieldAt(index);
      if (EqualIgnoringCase(field.GetName().GetText(), name)) {
        field.SetColumnOrdinal(ordinal);
        break;
      }
    }
  }
  return true;
}

// Asks for the user's own table first, or for MySQL the one in the connection's database, and
// turns to other owners only when that call does not succeed. True promises that each field of the
// table has a position.
bool XiDbODBCDatabaseImp::ReadColumnPositions(XiDbTableImp& table) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  const XiString& name = table.GetName();
  const XiString user = GetUserName();
  bool read = false;
  {
    // The inner block ends this statement's life before FindReadableOwners allocates its own on
    // the same connection.
    OdbcStatement statement(connection_->connection);
    if (!statement)
      return false;
    // MariaDB answers a schema with HYC00 and an empty one with no rows: its
    // tables are named in the connection's database instead.
    const bool byCatalog = dialect_ == kOdbcMySql;
    SQLCHAR* catalog = byCatalog && !catalog_.IsEmpty() ? odbc::Text(catalog_) : nullptr;
    const SQLRETURN result = byCatalog ? odbc.SQLColumns(statement.Get(), catalog, catalog ? odbc::kNts : 0, nullptr, 0,
                                                         odbc::Text(name), odbc::kNts, nullptr, 0)
                                       : odbc.SQLColumns(statement.Get(), nullptr, 0, odbc::Text(user),
                                                         static_cast<SQLSMALLINT>(user.GetLength()), odbc::Text(name),
                                                         odbc::kNts, nullptr, 0);
    if (result == odbc::kSuccess) {
      if (!ReadColumnsInto(statement.Get(), table))
        return false;
      read = true;
    }
  }
  if (!read) {
    std::vector<XiString> owners;
    if (!FindReadableOwners(table, owners))
      return false;
    for (const XiString& owner : owners) {
      OdbcStatement statement(connection_->connection);
      // An owner whose columns cannot be listed is skipped. The first one that answers supplies
      // the positions and ends the search, so columns of two owners' tables are not mixed.
      if (!statement ||
          odbc.SQLColumns(statement.Get(), nullptr, 0, odbc::Text(owner), static_cast<SQLSMALLINT>(owner.GetLength()),
                          odbc::Text(name), odbc::kNts, nullptr, 0) != odbc::kSuccess)
        continue;
      if (!ReadColumnsInto(statement.Get(), table))
        return false;
      read = true;
      break;
    }
    if (!read)
      return false;
  }
  // An ordinal of -1 marks a field that no stored column has matched. A single one makes the
  // result false, as the positions are of use only when complete.
  for (int32_t index = 0; index < table.GetFieldCount(); ++index)
    if (table.FieldAt(index)->GetColumnOrdinal() == -1)
      return false;
  return true;
}

// Reads which columns, indexes and foreign keys are stored under a given name, which may differ
// from the table's own. The result tells whether the catalogue could be asked, not whether the
// table exists: a table that is not there gives true with shape.exists false and empty lists.
bool XiDbODBCDatabaseImp::ReadStoredShape(const XiDbTableImp& table, const XiString& name, OdbcStoredShape& shape) {
  // The shape is emptied first, so a caller that reuses one does not see names from an earlier
  // read, even after a failure.
  shape = OdbcStoredShape();
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  XiString owner = table.GetOwnerName().IsEmpty() ? GetUserName() : table.GetOwnerName();
  XiString stored = name;
  if (dialect_ == kOdbcDb2) {
    owner.MakeUpper();
    stored.MakeUpper();
  }
  // MySQL names its tables by catalog (the connection's database), the others by schema.
  const bool byCatalog = dialect_ == kOdbcMySql;
  SQLCHAR* catalog = byCatalog && !catalog_.IsEmpty() ? odbc::Text(catalog_) : nullptr;
  const SQLSMALLINT catalogLength = catalog ? odbc::kNts : 0;
  SQLCHAR* schema = byCatalog ? nullptr : odbc::Text(owner);
  const SQLSMALLINT schemaLength = byCatalog ? 0 : static_cast<SQLSMALLINT>(owner.GetLength());
  SQLCHAR* tableName = odbc::Text(stored);
  // Each catalogue call lists names of one column of its result; a call the
  // driver does not offer leaves its list unknown.
  const auto collect = [&](auto&& call, SQLUSMALLINT column, OdbcStoredShape::Names* names) {
    OdbcStatement statement(connection_->connection);
    if (!statement)
      return false;
    if (call(statement.Get()) != odbc::kSuccess) {
      const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get());
      // HYC00 and IM001 both mean that the driver does not offer the call. That is tolerated for a
      // list, whose known flag goes down, but not for the existence check, which has no list to
      // mark and reports an error instead.
      if (names && (strcasecmp(diagnostic.state, "HYC00") == 0 || strcasecmp(diagnostic.state, "IM001") == 0)) {
        names->known = false;
        return true;
      }
      ReportStatementDiagnostics(statement.Get(), *this);
      return false;
    }
    SQLRETURN fetched = odbc.SQLFetch(statement.Get());
    for (; odbc::Succeeded(fetched); fetched = odbc.SQLFetch(statement.Get())) {
      std::string text;
      if (!names) {
        shape.exists = true;
        continue;
      }
      // The catalogue repeats names: an index over two columns comes as two rows with the same
      // index name, which is kept once. Rows without a name, such as the table's own row in
      // SQLStatistics, are left out.
      if (ReadCatalogueText(statement.Get(), column, text) && !text.empty() &&
          std::find(names->names.begin(), names->names.end(), text) == names->names.end())
        names->names.push_back(text);
    }
    return true;
  };
  // The order matters: the first call sets shape.exists, and only then are the three lists read.
  // The chain stops at the first call that fails, so after a false result the later lists are
  // unread.
  return collect(
             [&](SQLHSTMT statement) {
               return odbc.SQLTables(statement, catalog, catalogLength, schema, schemaLength, tableName, odbc::kNts,
                                     nullptr, 0);
             },
             3, nullptr) &&
         (!shape.exists ||
          (collect(
               [&](SQLHSTMT statement) {
                 return odbc.SQLColumns(statement, catalog, catalogLength, schema, schemaLength, tableName, odbc::kNts,
                                        nullptr, 0);
               },
               4, &shape.columns) &&
           collect(
               [&](SQLHSTMT statement) {
                 return odbc.SQLStatistics(statement, catalog, catalogLength, schema, schemaLength, tableName,
                                           odbc::kNts, kIndexAll, kQuick);
               },
               6, &shape.indexes) &&
           collect(
               [&](SQLHSTMT statement) {
                 // The first six arguments describe the referenced table and are left null. With
                 // only the referencing side given, the call lists the keys held by this table;
                 // result column 12 is the name of the key.
                 return odbc.SQLForeignKeys(statement, nullptr, 0, nullptr, 0, nullptr, 0, catalog, catalogLength,
                                            schema, schemaLength, tableName, odbc::kNts);
               },
               12, &shape.foreignKeys)));
}
