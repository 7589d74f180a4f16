// The data-definition texts of an ODBC table as each engine takes them: the
// CREATE TABLE statement with its primary-key clause, the foreign-key clauses
// and the CREATE INDEX statements: constraint and index names (the table's
// name before the key's or index's on some engines), the fields between quote
// characters and the referential rules the engine accepts. Names are quoted
// with their quote character doubled inside them.
#pragma once

#include "core/XiString.h"

#include <cstdint>

#include <vector>

class XiDbForeignKeyImp;
class XiDbIndexImp;
class XiDbKeyImp;
class XiDbTableImp;

//! The primary-key clause of the table; empty for an engine without one.
XiString OdbcPrimaryKeyClause(int32_t dialect, char quote, const XiString& table, const XiDbKeyImp& key);
//! The CREATE TABLE statement of the table's fields, primary key and the
//! foreign-key clauses given; false (no text) when the engine has no column
//! type for a field.
bool OdbcCreateTableStatement(int32_t dialect, char quote, const XiDbTableImp& table,
                              const std::vector<XiString>& foreignKeyClauses, XiString& statement);

//! The clause of the table's foreign key; the referenced table goes under the
//! owner when one is given.
XiString OdbcForeignKeyClause(int32_t dialect, char quote, const XiString& table, const XiDbForeignKeyImp& key,
                              const XiString& referencedOwner);
//! The statement that creates the table's index.
XiString OdbcCreateIndexStatement(int32_t dialect, char quote, const XiString& table, const XiDbIndexImp& index);
