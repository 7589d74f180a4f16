// The SQL vocabulary of the ten engines an ODBC database may speak, as pure
// functions of the dialect code: the identifier quote, the pictures of date
// and time literals, the column type of every value type, SQL Server's type
// descriptions, the system tables' statements, the drivers that identify an
// engine and the installed-driver names that set up its data sources.
//
// Names and values that reach SQL text go through the quoting routines here:
// an identifier's quote character and a literal's single quote are doubled,
// and MySQL's backslash (an escape character there) too.
#pragma once

#include "core/XiString.h"
#include "core/XiValueType.h"

#include <cstdint>

namespace odbc {

//! A LongInt stored as text (a domain with a text form): the length of its
//! text form; -1 for every other type.
inline int32_t TextFormLength(const XiValueTypeImp& type) {
  XiString form;
  if (type.GetTypeCode() != XiTypeCode::LongInt || !type.GetNumberPadding(form))
    return -1;
  return form.GetLength();
}

} // namespace odbc

//! The engine of an ODBC database; 0 until an open identifies it.
enum OdbcDialect : int32_t {
  kOdbcUnknown = 0,
  kOdbcSqlAnywhere5 = 1,
  kOdbcAccess = 2,
  kOdbcOracle = 3,
  kOdbcSqlServer = 4,
  kOdbcInformix = 5,
  kOdbcPervasive = 6,
  kOdbcAdaptive7 = 7,
  kOdbcDb2 = 8,
  kOdbcAdaptive8 = 9,
  kOdbcMySql = 10,
};

//! One row of the engine identification: a driver file, its engine and the
//! pictures it sets (null keeps the picture as it was).
struct OdbcEngineRow {
  const char* driverFile;
  int32_t dialect;
  const char* timePicture;
  const char* datePicture;
  const char* dateTimePicture;
};

//! The row of the driver file (its file part, case ignored; the drivers of
//! this platform are mapped to the engines' own files); null for none.
const OdbcEngineRow* FindOdbcEngine(const char* driverFile);

//! The grave accent for MySQL, the double quote for every other engine.
char OdbcQuoteCharOf(int32_t dialect);
//! The picture of a DateTime (7), Date (8) or Time (9) literal; empty for other codes.
XiString OdbcDateTimePicture(int32_t dialect, int32_t typeCode, bool literal);
//! The column type of a value type, after one blank; empty when the engine
//! has none. SQL Server's VarString sets the alternative name "varchar".
XiString OdbcColumnTypeText(int32_t dialect, const XiValueTypeImp& type, XiString& alternative);
//! SQL Server's bare type name with its length, precision and scale (0 when
//! not given); empty and zeros for every other engine.
XiString OdbcSqlServerColumnType(int32_t dialect, const XiValueTypeImp& type, int32_t& length, int32_t& precision,
                                 int32_t& scale);

//! The name between quote characters, a quote character inside it doubled.
XiString OdbcQuoteIdentifier(char quote, const XiString& name);
//! The table name, quoted, after its quoted owner and "." when it has one.
XiString OdbcQualifiedName(char quote, const XiString& owner, const XiString& name);
//! The text as a string literal: single quotes doubled, and for MySQL backslashes too.
XiString OdbcQuoteLiteral(int32_t dialect, const XiString& text);

//! The system tables' CREATE TABLE statements (the table given quoted).
XiString OdbcSequenceTableStatement(int32_t dialect, char quote, const XiString& quotedTable);
XiString OdbcVersionTableStatement(int32_t dialect, const XiString& quotedTable);
//! "KestravaneInfo" for Pervasive, "KestravaneInformation" for the others.
const char* OdbcVersionTableName(int32_t dialect);

//! The installed driver that sets up data sources of the engine; null for none.
const char* OdbcInstalledDriverName(int32_t dialect, bool pervasiveEngine);
