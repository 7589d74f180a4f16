// SQL Server's management objects as the schema changes of its tables use
// them: a server connection, the database and table objects, alterations
// begun, committed or cancelled, and the column, key and index operations.
// The platform has no such library and the program installs no maker of its
// own (the tests install a recording one). Without a maker the changes of a
// SQL Server table are spoken as statements through its ODBC connection, as
// every other engine's are.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <memory>
#include <vector>

//! A column that an alteration adds.
struct OdbcManagedColumn {
  XiString name;
  XiString type;
  int32_t length = 0;    //!< set when not 0
  int32_t precision = 0; //!< precision and scale set when the precision is not 0
  int32_t scale = 0;
  bool allowNulls = true;
  XiString defaultText; //!< no default when empty
};

class OdbcManagementObjects {
public:
  static constexpr int32_t kPrimaryKey = 1;
  static constexpr int32_t kForeignKey = 3;
  static constexpr int32_t kUniqueIndex = 2;

  virtual ~OdbcManagementObjects() = default;
  virtual bool Connect(const XiString& server, const XiString& user, const XiString& password) = 0;
  //! The database object of the name.
  virtual bool OpenDatabase(const XiString& name) = 0;
  //! The table object of the plain name (owner "." name, or the name) that the table operations act on.
  virtual bool OpenTable(const XiString& plainName) = 0;
  virtual bool RemoveTable(const XiString& plainName) = 0;
  virtual bool BeginAlter() = 0;
  virtual bool CommitAlter() = 0;
  virtual bool CancelAlter() = 0;
  virtual bool SetTableName(const XiString& name) = 0;
  virtual bool RemoveColumn(const XiString& name) = 0;
  virtual bool SetColumnName(const XiString& column, const XiString& name) = 0;
  //! The length, precision and scale are -1 where not given.
  virtual bool SetColumnType(const XiString& column, const XiString& type, int32_t length, int32_t precision,
                             int32_t scale) = 0;
  virtual bool SetColumnAllowNulls(const XiString& column, bool allow) = 0;
  virtual bool AddColumn(const OdbcManagedColumn& column) = 0;
  //! Removes the key of the table (this one when the table's plain name is empty).
  virtual bool RemoveKey(const XiString& table, const XiString& name) = 0;
  virtual bool SetKeyName(const XiString& key, const XiString& name) = 0;
  virtual bool AddKey(const XiString& name, int32_t type, const std::vector<XiString>& columns,
                      const XiString& referencedTable, const std::vector<XiString>& referencedColumns) = 0;
  virtual bool RemoveIndex(const XiString& name) = 0;
  virtual bool SetIndexName(const XiString& index, const XiString& name) = 0;
  //! columns: "[A] [B] ", type 2 for a unique index, else 0.
  virtual bool AddIndex(const XiString& name, const XiString& columns, int32_t type) = 0;
  //! A statement run by the database object.
  virtual bool ExecuteImmediate(const XiString& text) = 0;
  //! The description of the last failure; empty when the platform holds none.
  virtual XiString GetErrorText() = 0;
};

using OdbcManagementMaker = std::unique_ptr<OdbcManagementObjects> (*)();

//! Installs the maker of management objects (null: none can be made).
void SetOdbcManagementMaker(OdbcManagementMaker maker);
std::unique_ptr<OdbcManagementObjects> MakeOdbcManagementObjects();
//! Whether a maker is installed, so that SQL Server's tables change through management objects.
bool HasOdbcManagementMaker();
