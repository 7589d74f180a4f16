// A no-records definition of a view: only records whose column value does
// not occur in a column of another table are wanted (the SQL builder writes
// it as a NOT IN subquery).
//
//   2185  "qualifier.column"          the column of the view's record
//   2129  "table.subqueryColumn"      the other table's column; the table is
//                                     qualified with the owner of the view's
//                                     access row of that name, when it has one
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbViewImp;
class XiResNodeWriter;

class XiDbNoRecordsImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbNoRecordsImp)
public:
  static constexpr int32_t kElementId = 2184;
  static constexpr int32_t kColumnId = 2185;
  static constexpr int32_t kSubqueryColumnId = 2129;
  //! A column text without a table part (argument: the text).
  static constexpr int32_t kMsgNoSubqueryTable = 2113;
  static constexpr int32_t kMsgNoQualifier = 2114;

  XiDbNoRecordsImp() = default;
  //! An exclusion made in code: the record's column, the other table and its column.
  XiDbNoRecordsImp(const XiString& qualifier, const XiString& column, const XiString& subqueryTable,
                   const XiString& subqueryColumn)
      : column_(column), qualifier_(qualifier), subqueryColumn_(subqueryColumn), subqueryTable_(subqueryTable) {}
  ~XiDbNoRecordsImp() override = default;

  //! Reads the definition the reader stands on; the view's access rows give
  //! the owners of the other table. The handle holds it while it reads.
  static XiHandle<XiDbNoRecordsImp> ReadFrom(XiResNodeReader& reader, const XiDbViewImp& view);
  //! The element with both texts; the fields are not changed.
  void WriteTo(XiResNodeWriter& writer) const;

  const XiString& GetColumn() const { return column_; }
  const XiString& GetQualifier() const { return qualifier_; }
  const XiString& GetSubqueryColumn() const { return subqueryColumn_; }
  const XiString& GetSubqueryTable() const { return subqueryTable_; }

private:
  void ReadColumn(XiResNodeReader& reader);
  void ReadSubqueryColumn(XiResNodeReader& reader, const XiDbViewImp& view);

  XiString column_;
  XiString qualifier_;
  XiString subqueryColumn_;
  XiString subqueryTable_;
};

using XiDbNoRecords = XiHandle<XiDbNoRecordsImp>;
