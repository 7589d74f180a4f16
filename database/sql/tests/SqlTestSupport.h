// Helpers of the SQL-text tests: an ODBC database that speaks an engine
// without a server (its quote character follows the dialect), typed fields,
// and SQL tables that record the statements they would run.
#pragma once

#include "core/XiDateTime.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/odbc/XiDbODBCTable.h"
#include "database/odbc/XiDbODBCTableRange.h"

#include <string>
#include <vector>

namespace sqltest {

//! An ODBC database of a given engine that is never opened.
class DialectDatabase : public XiDbODBCDatabaseImp {
public:
  explicit DialectDatabase(int32_t dialect) { SetDialect(dialect); }
  char GetQuoteChar() const override { return OdbcQuoteCharOf(GetDialect()); }
};

//! Every engine by name, for test names.
inline const char* EngineName(int32_t dialect) {
  static const char* const names[] = {"Unknown", "SqlAnywhere5", "Access", "Oracle",     "SqlServer", "Informix",
                                      "Pervasive", "Adaptive7",  "Db2",    "Adaptive8", "MySql"};
  return dialect >= 0 && dialect <= 10 ? names[dialect] : "Other";
}

inline XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A value of the date type code made from the parts.
inline XiValue DateValue(XiTypeCode code, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second, int32_t millisecond) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(code));
  value.CopyFrom(XiValue::InitFromDateTime(
      XiDateTime::InitFromParts(year, month, day, hour, minute, second, millisecond)));
  return value;
}

//! An ODBC table that records its statement texts instead of running them;
//! the affected-row count it reports is set by the test.
class RecordingTable : public XiDbODBCTableImp {
public:
  using XiDbODBCTableImp::XiDbODBCTableImp;
  bool ExecuteSql(const XiString& text) override { return Record(text); }
  bool ExecuteInsertSql(const XiString& text, XiDbRowImp&, bool) override { return Record(text); }
  bool ExecuteUpdateSql(const XiString& text, XiDbRowImp&, XiDbRowImp&) override { return Record(text); }
  int32_t CountWhere(const XiString& condition) override {
    texts.push_back(std::string("COUNT ") + condition.GetText());
    return found;
  }

  std::vector<std::string> texts;
  int64_t affected = -1; //!< what the engine says the statement changed
  int32_t found = -1;    //!< what a count answers

private:
  bool Record(const XiString& text) {
    texts.emplace_back(text.GetText());
    SetAffectedRows(affected);
    return true;
  }
};

} // namespace sqltest
