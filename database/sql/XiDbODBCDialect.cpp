/*
 * Turns a driver file name into an engine code, and that code into the engine's SQL spellings.
 * FindOdbcEngine comes first: the dialect in the row it returns picks the branch or the table
 * column in the other functions. Column types go through ColumnOf into kColumnTypes and the system
 * tables' types through SystemTypesOf, both with a default for engines they do not list. The
 * tables are constant and no state is kept between calls, so an answer depends on the arguments
 * alone.
 */
#include "database/sql/XiDbODBCDialect.h"

#include "core/XiExprTextInfo.h"

#include <strings.h>

#include <array>
#include <cstring>

namespace {

// The closing row has a null file name, which FindOdbcEngine has to skip. The array's size counts
// that row too, so adding an engine means raising the 14.
constexpr std::array<OdbcEngineRow, 14> kEngines{{
    {"ODBCJT32.DLL", kOdbcAccess, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"SQLSRV32.DLL", kOdbcSqlServer, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"MSORCL10.DLL", kOdbcOracle, nullptr, nullptr, nullptr},
    {"MSORCL32.DLL", kOdbcOracle, nullptr, nullptr, nullptr},
    {"SQORA32.DLL", kOdbcOracle, nullptr, nullptr, nullptr},
    {"IVINF913.DLL", kOdbcInformix, "HH:mm", "MM-DD-YYYY", "MM-DD-YYYY HH:mm"},
    {"W3ODBCEI.dll", kOdbcPervasive, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss"},
    {"W3ODBCCI.dll", kOdbcPervasive, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss"},
    {"DBODBC7.DLL", kOdbcAdaptive7, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"DB2CLI.DLL", kOdbcDb2, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss.SSS"},
    {"DBODBC8.DLL", kOdbcAdaptive8, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"WOD50T.DLL", kOdbcSqlAnywhere5, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"MYODBC3.DLL", kOdbcMySql, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {nullptr, 0, nullptr, nullptr, nullptr},
}};

//! The drivers of this platform and the engine files they stand for.
struct DriverAlias {
  // Compared with the file part of the driver's path, case ignored.
  const char* platformFile;
  // Has to equal a driverFile of kEngines, or the lookup ends without a row.
  const char* engineFile;
};
constexpr std::array<DriverAlias, 3> kAliases{{
    {"libmaodbc.so", "MYODBC3.DLL"},   // MariaDB Connector/ODBC
    {"libmyodbc8w.so", "MYODBC3.DLL"}, // MySQL Connector/ODBC, Unicode and ANSI
    {"libmyodbc8a.so", "MYODBC3.DLL"},
}};

//! Columns of the type table: the engines with types of their own, then the rest.
enum TypeColumn { kAccess, kOracle, kSqlServer, kPervasive, kDb2, kMySql, kOthers, kTypeColumns };

// The result indexes a row of kColumnTypes, so the order of TypeColumn and the order of the
// strings in each row have to change together.
TypeColumn ColumnOf(int32_t dialect) {
  switch (dialect) {
  case kOdbcAccess: return kAccess;
  case kOdbcOracle: return kOracle;
  case kOdbcSqlServer: return kSqlServer;
  case kOdbcPervasive: return kPervasive;
  case kOdbcDb2: return kDb2;
  case kOdbcMySql: return kMySql;
  // Informix, SQL Anywhere 5, both Adaptive Server versions and an engine not yet identified share
  // the last column.
  default: return kOthers;
  }
}

using TypeRow = std::array<const char*, kTypeColumns>;

// Rows by value type code (String to Binary); the character form of a LongInt
// with a text form is the String row.
constexpr std::array<TypeRow, kValueTypeCount> kColumnTypes{{
    {" CHAR(%d)", " VARCHAR(%d)", " varchar(%d)", " CHAR(%d)", " CHARACTER(%d)", " CHAR(%d)", " CHAR(%d)"},
    {" LONGTEXT", " VARCHAR(4000)", " text", " LONGVARCHAR", " LONG VARCHAR", " LONG VARCHAR", " LONG VARCHAR"},
    {" SHORT", " NUMBER(5)", " smallint", " SMALLINT", " SMALLINT", " SMALLINT", " SMALLINT"},
    {" LONG", " NUMBER(10)", " int", " INTEGER", " INTEGER", " INTEGER", " INTEGER"},
    {" SINGLE", " FLOAT", " real", " REAL", " REAL", " FLOAT", " REAL"},
    {" DOUBLE", " FLOAT", " float", " DOUBLE", " DOUBLE", " DOUBLE", " DOUBLE"},
    {" CHAR(1)", " CHAR(1)", " char(1)", " CHAR(1)", " CHAR(1)", " CHAR(1)", " CHAR(1)"},
    {" DATETIME", " DATE", " datetime", " TIMESTAMP", " TIMESTAMP", " DATETIME", " TIMESTAMP"},
    {" DATETIME", " DATE", " datetime", " DATE", " DATE", " DATE", " DATE"},
    {" DATETIME", " DATE", " datetime", " TIME", " TIME", " TIME", " TIME"},
    {" CURRENCY", " NUMBER(%d,%d)", " numeric(%d,%d)", " DECIMAL(%d,%d)", " DECIMAL(%d,%d)", " DECIMAL(%d,%d)",
     " DECIMAL(%d,%d)"},
    {"", "", "", "", "", "", ""},
    {"", "", "", "", "", "", ""},
    {" IMAGE", "", " image", "", " BLOB(%ld)", " LONGBLOB", " image"},
}};

//! The column types of the system tables: table_name, last_seq, id, version.
struct SystemTypes {
  // These names carry no leading blank, unlike the formats of kColumnTypes: the CREATE TABLE
  // formats below supply it.
  const char* tableName;
  const char* lastSeq;
  const char* id;
  const char* version;
};

// MySQL, the SQL Anywhere family and unknown engines take the default.
SystemTypes SystemTypesOf(int32_t dialect) {
  switch (dialect) {
  case kOdbcAccess: return {"LONGTEXT", "LONG", "LONG", "LONGTEXT"};
  case kOdbcOracle: return {"VARCHAR(4000)", "NUMBER(10)", "NUMBER(10)", "VARCHAR(4000)"};
  // A bounded varchar, since SQL Server cannot index a text column and the sequence table puts a
  // unique key on the name.
  case kOdbcSqlServer: return {"varchar(500)", "int", "int", "varchar(500)"};
  case kOdbcInformix: return {"", "", "", ""};
  case kOdbcPervasive: return {"CHAR(40)", "INTEGER", "INTEGER", "VARCHAR(40)"};
  case kOdbcDb2: return {"VARCHAR(200)", "INTEGER", "INTEGER", "VARCHAR(40)"};
  default: return {"LONG VARCHAR", "INTEGER", "INTEGER", "LONG VARCHAR"};
  }
}

//! A Numeric's digits: its width less the point when it has decimals.
int32_t NumericPrecision(const XiValueTypeImp& type) { return type.GetLength() - (type.GetScale() != 0 ? 1 : 0); }

// Cuts at whichever separator comes last, so "C:\drv\MYODBC3.DLL" and "/usr/lib/libmaodbc.so" both
// leave the bare file name. The result points into the given path and lives no longer than it.
const char* FilePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* separator = slash > backslash ? slash : backslash;
  return separator ? separator + 1 : path;
}

//! The system tables' column names stand between double quotes, or backquotes for MySQL.
char ColumnQuote(int32_t dialect) { return dialect == kOdbcMySql ? '`' : '"'; }

} // namespace

// A null name is looked up as an empty one and finds no row. For example "/usr/lib/libmaodbc.so"
// is cut to "libmaodbc.so", mapped to "MYODBC3.DLL" and found as kOdbcMySql. The returned row
// belongs to the constant table, so callers do not free it.
const OdbcEngineRow* FindOdbcEngine(const char* driverFile) {
  const char* file = FilePart(driverFile ? driverFile : "");
  // The loop runs on after a hit without harm: the engine file it switches to equals none of the
  // platform files.
  for (const DriverAlias& alias : kAliases)
    if (strcasecmp(file, alias.platformFile) == 0)
      file = alias.engineFile;
  // strcasecmp must not be given a null pointer, hence the test of driverFile before it.
  for (const OdbcEngineRow& row : kEngines)
    if (row.driverFile && strcasecmp(file, row.driverFile) == 0)
      return &row;
  return nullptr;
}

// Has to agree with ColumnQuote, which quotes the columns of the system tables; a change of an
// engine's quote belongs in both.
char OdbcQuoteCharOf(int32_t dialect) { return dialect == kOdbcMySql ? '`' : '"'; }

// The checks go from the engines with special pictures to the general one, and the literal flag
// matters for Access alone.
XiString OdbcDateTimePicture(int32_t dialect, int32_t typeCode, bool literal) {
  const bool dateTime = typeCode == CodeIndex(XiTypeCode::DateTime);
  const bool date = typeCode == CodeIndex(XiTypeCode::Date);
  const bool time = typeCode == CodeIndex(XiTypeCode::Time);
  if (!dateTime && !date && !time)
    return XiString();
  // One picture serves all three types because their columns are all Oracle DATE, which holds a
  // time of day as well.
  if (dialect == kOdbcOracle)
    return "YYYY-MM-DD HH:mm:ss";
  if (dialect == kOdbcAccess) {
    // Access marks a date literal with "#" on both sides. A Time literal falls through to the
    // plain picture.
    if (literal && !time)
      return "#MM-DD-YYYY HH:mm:ss#";
    return "YYYY-MM-DD HH:mm:ss.SSS";
  }
  // A Time gets the full picture because its column is a datetime here.
  if (dialect == kOdbcSqlServer)
    return date ? "YYYY-MM-DD" : "YYYY-MM-DD HH:mm:ss.SSS";
  // These two engines are given whole seconds, the remaining ones below milliseconds.
  if (dialect == kOdbcPervasive || dialect == kOdbcMySql)
    return dateTime ? "YYYY-MM-DD HH:mm:ss" : date ? "YYYY-MM-DD" : "HH:mm:ss";
  return dateTime ? "YYYY-MM-DD HH:mm:ss.SSS" : date ? "YYYY-MM-DD" : "HH:mm:ss.SSS";
}

// The type code picks the row of kColumnTypes and the dialect the column. The alternative is
// written for SQL Server's VarString only; otherwise it keeps what the caller put there.
XiString OdbcColumnTypeText(int32_t dialect, const XiValueTypeImp& type, XiString& alternative) {
  const XiTypeCode code = type.GetTypeCode();
  if (!IsValueTypeCode(code))
    return XiString();
  const TypeColumn column = ColumnOf(dialect);
  // Zero or more means the LongInt is stored as text; the format then comes from row 0, the String
  // row, instead of its own.
  const int32_t textForm = odbc::TextFormLength(type);
  const char* format = kColumnTypes[static_cast<size_t>(textForm >= 0 ? 0 : CodeIndex(code))][column];
  XiString text;
  switch (code) {
  case XiTypeCode::String: text.Format(format, type.GetLength()); break;
  case XiTypeCode::LongInt:
    // The column gets one character more than the text form: a form of 6 characters gives "
    // CHAR(7)", or " varchar(7)" on SQL Server.
    if (textForm >= 0)
      text.Format(format, textForm + 1);
    else
      text = format;
    break;
  // Access's CURRENCY has no places for digits, so its format is copied as it is. A Numeric of
  // length 10 and scale 2 becomes " NUMBER(9,2)" on Oracle.
  case XiTypeCode::Numeric:
    // Oracle too takes the precision, not the type's data size (8 for every
    // Numeric): a NUMBER(8,s) column would refuse the digits of a wider type.
    if (column == kAccess)
      text = format;
    else
      text.Format(format, NumericPrecision(type), type.GetScale());
    break;
  case XiTypeCode::Binary:
    // DB2's format is the only Binary one with a size in it; the cast to long matches its %ld.
    if (column == kDb2)
      text.Format(format, static_cast<long>(type.GetDisplayWidth()));
    else
      text = format;
    break;
  // The formats of these types hold no placeholders, so they are copied; a row of empty strings
  // gives an empty result.
  default: text = format; break;
  }
  if (code == XiTypeCode::VarString && column == kSqlServer)
    alternative = "varchar";
  return text;
}

// Gives the same types as the SQL Server column of kColumnTypes, without the blank and with the
// sizes apart; both places have to change together. The sizes are cleared before the first return,
// so the caller finds defined values on every path.
XiString OdbcSqlServerColumnType(int32_t dialect, const XiValueTypeImp& type, int32_t& length, int32_t& precision,
                                 int32_t& scale) {
  length = 0;
  precision = 0;
  scale = 0;
  if (dialect != kOdbcSqlServer)
    return XiString();
  switch (type.GetTypeCode()) {
  case XiTypeCode::String: length = type.GetLength(); return "varchar";
  case XiTypeCode::VarString: return "text";
  case XiTypeCode::ShortInt: return "smallint";
  case XiTypeCode::LongInt: {
    const int32_t textForm = odbc::TextFormLength(type);
    if (textForm < 0)
      return "int";
    // The same extra character as in OdbcColumnTypeText, so that both describe one column width.
    length = textForm + 1;
    return "varchar";
  }
  // The names cross over: SQL Server's real is the single-precision type and its float the
  // double-precision one.
  case XiTypeCode::Float: return "real";
  case XiTypeCode::Double: return "float";
  case XiTypeCode::Boolean: length = 1; return "char";
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return "datetime";
  case XiTypeCode::Numeric:
    // Length 10 with scale 2 gives precision 9, as the decimal point takes one place of the width;
    // with scale 0 it stays 10.
    precision = NumericPrecision(type);
    scale = type.GetScale();
    return "numeric";
  case XiTypeCode::Binary: return "image";
  default: return XiString();
  }
}

XiString OdbcQuoteIdentifier(char quote, const XiString& name) { return XiExprTextInfoImp::QuoteName(quote, name); }

// Owner and name are quoted one by one, giving "sales"."orders"; a dot inside one pair of quotes
// would count as part of a single name.
XiString OdbcQualifiedName(char quote, const XiString& owner, const XiString& name) {
  if (owner.IsEmpty())
    return OdbcQuoteIdentifier(quote, name);
  XiString text = OdbcQuoteIdentifier(quote, owner);
  text.AppendChar('.');
  text.Append(OdbcQuoteIdentifier(quote, name));
  return text;
}

XiString OdbcQuoteLiteral(int32_t dialect, const XiString& text) {
  // Only MySQL reads a backslash as an escape; the other engines keep it as
  // written, where a doubled one would be stored twice.
  XiString literal("'");
  // Reading stops at the first zero character, so text behind one does not reach the literal.
  for (const char* character = text.GetText(); *character; ++character) {
    // The character is added once here and once below: it's becomes 'it''s', and C:\x becomes
    // 'C:\\x' for MySQL but stays 'C:\x' elsewhere.
    if (*character == '\'' || (*character == '\\' && dialect == kOdbcMySql))
      literal.AppendChar(*character);
    literal.AppendChar(*character);
  }
  literal.AppendChar('\'');
  return literal;
}

// The table goes in as given, so it has to arrive quoted. For DB2 and a table "T" the text is
// CREATE TABLE "T" ("table_name" VARCHAR(200) NOT NULL, "last_seq" INTEGER, UNIQUE ("table_name")
// ).
XiString OdbcSequenceTableStatement(int32_t dialect, char quote, const XiString& quotedTable) {
  const SystemTypes types = SystemTypesOf(dialect);
  const char column = ColumnQuote(dialect);
  XiString text;
  // One row per table: a unique key says so where the engine can index the
  // name's column, so that two first numberings of a table cannot make two
  // rows (DB2 indexes only columns that take no null).
  const bool unique = dialect == kOdbcMySql || dialect == kOdbcOracle || dialect == kOdbcSqlServer ||
                      dialect == kOdbcPervasive || dialect == kOdbcDb2;
  text.Format("CREATE TABLE %s (%ctable_name%c %s%s, %clast_seq%c %s", quotedTable.GetText(), quote, quote,
              types.tableName, dialect == kOdbcDb2 ? " NOT NULL" : "", column, column, types.lastSeq);
  if (unique) {
    text.AppendText(", UNIQUE (");
    text.AppendChar(quote);
    text.AppendText("table_name");
    text.AppendChar(quote);
    text.AppendChar(')');
  }
  // The column list is left open by the format above so that the key can still join it; this
  // closes it in both cases.
  text.AppendText(" )");
  return text;
}

// For Pervasive and a table "T" the text is CREATE TABLE "T" ( "id" INTEGER, "version" VARCHAR(40)
// ). The statement itself sets no key and no null rule.
XiString OdbcVersionTableStatement(int32_t dialect, const XiString& quotedTable) {
  const SystemTypes types = SystemTypesOf(dialect);
  const char column = ColumnQuote(dialect);
  XiString text;
  text.Format("CREATE TABLE %s ( %cid%c %s, %cversion%c %s )", quotedTable.GetText(), column, column, types.id, column,
              column, types.version);
  return text;
}

const char* OdbcVersionTableName(int32_t dialect) {
  return dialect == kOdbcPervasive ? "KestravaneInfo" : "KestravaneInformation";
}

// The strings are the names under which the drivers register, so they have to stay exact to the
// character. Informix, MySQL and an unknown engine have no entry and give null; pervasiveEngine is
// read for Pervasive only.
const char* OdbcInstalledDriverName(int32_t dialect, bool pervasiveEngine) {
  switch (dialect) {
  case kOdbcSqlAnywhere5: return "Sybase SQL Anywhere 5.0";
  case kOdbcAccess: return "Microsoft Access Driver (*.mdb)";
  case kOdbcOracle: return "Microsoft ODBC Driver for Oracle";
  case kOdbcSqlServer: return "SQL Server";
  case kOdbcPervasive: return pervasiveEngine ? "Pervasive ODBC Engine Interface" : "Pervasive ODBC Client Interface";
  case kOdbcAdaptive7: return "Adaptive Server Anywhere 7.0";
  case kOdbcDb2: return "IBM DB2 ODBC DRIVER";
  case kOdbcAdaptive8: return "Adaptive Server Anywhere 8.0";
  default: return nullptr;
  }
}
