// The catalogue tables of the system database "VARivaza": memory tables
// through which an application reads the schemas of its databases, their
// tables, fields, keys, indexes and foreign keys, and its resources. Here
// they are made with their names and the schemas table with its columns;
// the schemas table keeps one row per database of the application, brought
// up to date when a database opens, closes or changes.
#pragma once

#include "database/memory/XiDbMemoryTable.h"

#include <vector>

class XiBrCatalogTableImp : public XiDbMemoryTableImp {
  XI_CHAINED_IDENTITY(XiBrCatalogTableImp, XiDbMemoryTableImp)
public:
  XiBrCatalogTableImp(const char* name, XiDbDatabaseImp& database) : XiDbMemoryTableImp(XiString(name), &database) {}
  ~XiBrCatalogTableImp() override = default;
};

//! Per database: "DatabaseName", "DomainCount", "FileName", "TableCount",
//! "Version", "Open", "Hidden", "Default", keyed by the name.
class XiBrSchemasTableImp : public XiBrCatalogTableImp {
  XI_CHAINED_IDENTITY(XiBrSchemasTableImp, XiBrCatalogTableImp)
public:
  explicit XiBrSchemasTableImp(XiDbDatabaseImp& database);

  //! Brings the row of the named database of the application's context up to
  //! date: written anew from the database, or removed when no database of the
  //! name is listed any more. False when the table refused the change.
  bool UpdateDatabase(const XiString& name);

private:
  //! The index of the stored row of the name (exact), or -1.
  int32_t FindRecord(const XiString& name);
};

#define XI_BR_CATALOG_TABLE(Class, Name)                                                                    \
  class Class : public XiBrCatalogTableImp {                                                                 \
    XI_CHAINED_IDENTITY(Class, XiBrCatalogTableImp)                                                          \
  public:                                                                                                    \
    explicit Class(XiDbDatabaseImp& database) : XiBrCatalogTableImp(Name, database) {}                       \
  };

XI_BR_CATALOG_TABLE(XiBrTablesTableImp, "DatabaseTables")
XI_BR_CATALOG_TABLE(XiBrFieldsTableImp, "DatabaseFields")
XI_BR_CATALOG_TABLE(XiBrKeysTableImp, "DatabasePrimaryKeys")
XI_BR_CATALOG_TABLE(XiBrIndexesTableImp, "DatabaseIndexes")
XI_BR_CATALOG_TABLE(XiBrForeignKeysTableImp, "DatabaseForeignKeys")
XI_BR_CATALOG_TABLE(XiBrResourcesTableImp, "Resources")

#undef XI_BR_CATALOG_TABLE

//! The seven catalogue tables of the database, in the order of the system database.
std::vector<XiDbTable> MakeCatalogTables(XiDbDatabaseImp& database);
