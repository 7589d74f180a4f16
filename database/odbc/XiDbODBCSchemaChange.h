// The data-definition texts that bring a stored table in line with a newer
// definition, in each engine's own form:
//
//   rename a table     MySQL, DB2, Informix: RENAME TABLE q T q TO q M q
//                      Oracle, Pervasive:    ALTER TABLE q T q RENAME TO q M q
//                      SQL Anywhere family:  ALTER TABLE q T q RENAME q M q
//                      SQL Server:           sp_rename 'T', 'M'
//   rename a column    MySQL, Oracle, Pervasive, DB2: ALTER TABLE q T q RENAME COLUMN q a q TO q b q
//                      SQL Anywhere family:  ALTER TABLE q T q RENAME q a q TO q b q
//                      Informix:             RENAME COLUMN q T q.q a q TO q b q
//                      SQL Server:           sp_rename 'T.a', 'b', 'COLUMN'
//   several drops or additions in one statement
//                      MySQL:  ALTER TABLE q T q DROP INDEX q i q, DROP FOREIGN KEY q f q ...
//                      others: ALTER TABLE q T q DROP q i q,q j q   /   ADD item,item
//
// Microsoft Access has no statement that renames: its renames are refused
// before a conversion starts. Indexes and foreign keys are dropped by the
// names their create statements gave them (the table's name before theirs
// where the engine's create statements write it).
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <string>
#include <vector>

class XiDbForeignKeyImp;
class XiDbIndexImp;

namespace xidb {

inline constexpr int32_t kMsgCannotConvert = 2165;    //!< a stored table that cannot be altered in place
inline constexpr int32_t kMsgRenameNotInPlace = 2166; //!< %s: the table an engine cannot rename
inline constexpr int32_t kMsgConvertedField = 2167;   //!< a converted field without an old field
inline constexpr int32_t kMsgFieldNotInPlace = 2168;  //!< %s %s: field, table
inline constexpr int32_t kMsgAddedNotLast = 2169;     //!< %s %s: added field, table
inline constexpr int32_t kMsgConversionRefused = 2170; //!< %s: the reason

} // namespace xidb

//! What a kind of schema object is, for the drop items of an ALTER TABLE.
enum class OdbcSchemaObject { Index, ForeignKey, Column };

//! The index's name as its CREATE INDEX statement gave it.
XiString OdbcIndexPhysicalName(int32_t dialect, const XiString& table, const XiString& index);
//! The foreign key's constraint name as its clause gave it.
XiString OdbcForeignKeyPhysicalName(int32_t dialect, const XiString& table, const XiString& foreignKey);
//! Whether the engine has a statement that renames tables and columns.
bool OdbcCanRename(int32_t dialect);
//! The statement that renames the table (quotedTable: its quoted qualified
//! name; table: its bare name); empty for an engine that cannot.
XiString OdbcRenameTableStatement(int32_t dialect, char quote, const XiString& quotedTable, const XiString& table,
                                  const XiString& newName);
//! The statement that renames a column of the table; empty for an engine that cannot.
XiString OdbcRenameColumnStatement(int32_t dialect, char quote, const XiString& quotedTable, const XiString& table,
                                   const XiString& from, const XiString& to);
//! One drop item of an ALTER TABLE: the object's name quoted, after its
//! keyword where the engine needs one.
XiString OdbcDropItem(int32_t dialect, char quote, OdbcSchemaObject kind, const XiString& name);
//! "ALTER TABLE q T q <verb> item,item"; MySQL repeats the verb before every
//! item. Empty without items.
XiString OdbcAlterTableStatement(int32_t dialect, const XiString& quotedTable, const char* verb,
                                 const std::vector<XiString>& items);

//! The stored form of one table as the catalogue lists it: names only.
//! A list the driver's catalogue cannot give stays unknown: every object is
//! then taken to be there for a drop and missing for a creation.
struct OdbcStoredShape {
  //! The names of one kind of object.
  struct Names {
    bool known = true;
    std::vector<std::string> names;

    //! Whether the list holds the name, ignoring case.
    bool Holds(const XiString& name) const;
    void Remove(const XiString& name);
    void Add(const XiString& name) { names.emplace_back(name.GetText()); }
    bool MayDrop(const XiString& name) const { return !known || Holds(name); }
    bool MustMake(const XiString& name) const { return !known || !Holds(name); }
  };

  bool exists = false;
  Names columns;
  Names indexes;
  Names foreignKeys;
};
