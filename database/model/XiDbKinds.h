// The registries of database kinds and table kinds: process-wide lists of
// makers, filled at start-up, searched from the front (the first registration
// of a number wins) and emptied at shutdown.
//
// Database kinds: 0 the base, 1 and 9 the file databases, 2 ODBC, 5 network,
// 6 dBase, 7 placeholder. Table kinds are keyed by the property id of their
// definition element (2078 memory tables, 2069 text tables); the drivers'
// own table elements (2033) are read by the drivers and not listed here.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbContextImp;
class XiDbDatabaseImp;
class XiDbTableImp;
using XiDbDatabase = XiHandle<XiDbDatabaseImp>;
using XiDbTable = XiHandle<XiDbTableImp>;

//! Makes a database of one kind from its definition element.
using XiDbDatabaseMaker = XiDbDatabase (*)(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                           const XiString& name);
//! Makes a table of one kind from its element, for the database.
using XiDbTableMaker = XiDbTable (*)(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp* context);

void RegisterDatabaseKind(int32_t kind, XiDbDatabaseMaker maker);
void RegisterTableKind(int32_t propertyId, XiDbTableMaker maker);
void ClearDatabaseKinds();
void ClearTableKinds();
//! The maker of the first registration of the kind, or null.
XiDbDatabaseMaker FindDatabaseKind(int32_t kind);
XiDbTableMaker FindTableKind(int32_t propertyId);

//! A database of the kind, made by its maker; empty for an unknown kind.
XiDbDatabase MakeDatabase(int32_t kind, XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                          const XiString& name);

//! Registers the base database's maker (a database of tables of the
//! registered kinds) under the kind number.
void RegisterBaseDatabaseKind(int32_t kind);
