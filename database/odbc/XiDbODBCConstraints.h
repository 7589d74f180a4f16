// The foreign-key clauses and CREATE INDEX statements of an ODBC table as each
// engine takes them: constraint and index names (the table's name before the
// key's or index's on some engines), the fields between quote characters and
// the referential rules the engine accepts. Names are quoted with their quote
// character doubled inside them.
#pragma once

#include "core/XiString.h"

#include <cstdint>

class XiDbForeignKeyImp;
class XiDbIndexImp;

//! The clause of the table's foreign key; the referenced table goes under the
//! owner when one is given.
XiString OdbcForeignKeyClause(int32_t dialect, char quote, const XiString& table, const XiDbForeignKeyImp& key,
                              const XiString& referencedOwner);
//! The statement that creates the table's index.
XiString OdbcCreateIndexStatement(int32_t dialect, char quote, const XiString& table, const XiDbIndexImp& index);
