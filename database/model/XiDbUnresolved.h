// Placeholder databases: a database whose driver the application chooses at
// run time stands as a placeholder until then. Its tables carry the whole
// definitions (fields, keys, indexes, foreign keys), so forms, views,
// expressions and foreign-key links can be built; every attempt to reach
// data fails with message 2144. Once the real kind is named, the context
// builds the real database from the same definition and moves every tracked
// pointer to it (XiDynamicObject::RedirectAll).
#pragma once

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>

class XiDbUnresolvedDatabaseImp : public XiDbDatabaseImp {
  XI_ROOT_IDENTITY(XiDbUnresolvedDatabaseImp)
public:
  XiDbUnresolvedDatabaseImp() = default;
  ~XiDbUnresolvedDatabaseImp() override = default;

  //! Registers with the context and reads the definition the reader stands on.
  void Construct(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name);

  //! A table element makes a placeholder table (a duplicate name is dropped
  //! and no primary key is needed); every other element is read as by a
  //! kind-0 database.
  bool ReadProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode) override;
  //! Code 106 / 2144: a placeholder never opens.
  bool OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                  const XiString& fourth, bool create) override;
};

class XiDbUnresolvedTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbUnresolvedTableImp, XiDbTableImp)
public:
  explicit XiDbUnresolvedTableImp(XiDbDatabaseImp* database) : XiDbTableImp(database) {}
  ~XiDbUnresolvedTableImp() override = default;

  //! The table of the element the reader stands on; refused members are reported.
  static XiHandle<XiDbUnresolvedTableImp> ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                                   XiExprContextImp* context);

  bool HasQueryEngine() const override { return true; }
  bool CanSearch() const override { return true; }
  //! A range that reads nothing; the arguments are not used.
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  //! Writes fail without a report of the placeholder's own.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override { return false; }
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override { return false; }
  bool DriverDelete(XiDbRowImp& row) override { return false; }
};

using XiDbUnresolvedTable = XiHandle<XiDbUnresolvedTableImp>;

//! Every read reports code 210 / 2144 into the table and its database.
class XiDbUnresolvedRangeImp : public XiDbRangeImp {
  XI_ROOT_IDENTITY(XiDbUnresolvedRangeImp)
public:
  explicit XiDbUnresolvedRangeImp(XiDbUnresolvedTableImp& table) : table_(&table) {}
  ~XiDbUnresolvedRangeImp() override = default;

  int32_t Count(bool flag) override { return -1; }
  bool HasResidualCondition() override { return true; }
  bool First(XiDbRowImp& row) override { return Refuse(); }
  bool Next(XiDbRowImp& row) override { return Refuse(); }
  bool Last(XiDbRowImp& row) override { return Refuse(); }
  bool Previous(XiDbRowImp& row) override { return Refuse(); }
  bool Seek(XiDbRowImp& row, int32_t mode) override { return Refuse(); }
  bool GoTo(int32_t position, XiDbRowImp& row) override { return Refuse(); }
  bool SeekNearest(XiDbRowImp& row, int32_t mode) override { return Refuse(); }
  int32_t CompareRows(XiDbRowImp& first, XiDbRowImp& second) override { return kNotComparable; }

private:
  bool Refuse();

  XiDbUnresolvedTable table_;
};

//! Registers the placeholder database's maker under the kind number (7).
void RegisterUnresolvedDatabaseKind(int32_t kind);
