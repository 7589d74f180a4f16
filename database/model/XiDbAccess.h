// What the object model needs of records and relations: row groups and sort
// orders (database/access/), the aggregate list of grouped ranges (database/views/), and record
// sets, which link two tables. The view and query layers build on these.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbDatabaseImp;
class XiDbTableImp;
using XiDbTable = XiHandle<XiDbTableImp>;
class XiDbRangeImp;
using XiDbRange = XiHandle<XiDbRangeImp>;

//! A record set linking two tables: the file database keeps the links and
//! interprets its two flags and its two rules (applied to the related records
//! of the other table when a record of the first or the second is deleted).
class XiDbSetImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbSetImp)
public:
  //! Property ids of a record-set definition.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kFirstTableId = 2058;
  static constexpr int32_t kSecondTableId = 2059;
  static constexpr int32_t kFirstFlagId = 2060;
  static constexpr int32_t kSecondFlagId = 2061;
  static constexpr int32_t kFirstRuleId = 2072;
  static constexpr int32_t kSecondRuleId = 2073;
  //! Rule keywords: restrict, cascade, set null.
  static constexpr int32_t kRestrictKeyword = 2035;
  static constexpr int32_t kCascadeKeyword = 2036;
  static constexpr int32_t kSetNullKeyword = 2062;

  XiDbSetImp() = default;
  XiDbSetImp(const XiString& name, XiDbTableImp* first, XiDbTableImp* second)
      : name_(name), first_(first), second_(second) {}
  ~XiDbSetImp() override = default;

  //! Reads the definition the reader stands on. Table names are looked up in the database, an unknown
  //! name or rule keyword being reported as an invalid value (the rule then
  //! stays as it was).
  void ReadProperties(XiResNodeReader& reader, XiDbDatabaseImp* database);

  //! The records of the other table related to the row (of the second table
  //! when the flag is set); the base relates nothing.
  virtual XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable);
  //! Links the pair of records (first row: of the first table); false in
  //! the base, which keeps no links.
  virtual bool Connect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) { return false; }
  //! Unlinks the pair of related records; the base keeps no links.
  virtual bool Disconnect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) { return true; }
  //! Reads the first record of the first table linked to the second table's
  //! row into the other row; false when there is none (always in the base).
  virtual bool FindOwner(XiDbRowImp& secondRow, XiDbRowImp& firstRow) { return false; }

  const XiString& GetName() const { return name_; }
  XiDbTableImp* GetFirstTable() const { return first_; }
  XiDbTableImp* GetSecondTable() const { return second_; }
  bool GetFirstFlag() const { return firstFlag_ != 0; }
  bool GetSecondFlag() const { return secondFlag_ != 0; }
  int32_t GetFirstDeleteRule() const { return firstDeleteRule_; }
  int32_t GetSecondDeleteRule() const { return secondDeleteRule_; }
  //! Drops the link to a table that is going.
  void ForgetTable(const XiDbTableImp* table) {
    if (first_ == table)
      first_ = nullptr;
    if (second_ == table)
      second_ = nullptr;
  }
  void SetRules(int32_t firstDelete, int32_t secondDelete) {
    firstDeleteRule_ = firstDelete;
    secondDeleteRule_ = secondDelete;
  }

private:
  void ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database);
  //! The database's table of the child's name, or null with the name reported.
  XiDbTableImp* ReadTable(XiResNodeReader& reader, XiDbDatabaseImp* database);
  //! The rule of the child's keyword; the rule unchanged for another keyword.
  void ReadRule(XiResNodeReader& reader, int32_t& rule);

  XiString name_;
  XiDbTableImp* first_ = nullptr;  //!< not counted: the tables hold the set
  XiDbTableImp* second_ = nullptr; //!< not counted
  uint8_t firstFlag_ = 1;
  uint8_t secondFlag_ = 0;
  int32_t firstDeleteRule_ = 2;  //!< set null until a definition says otherwise
  int32_t secondDeleteRule_ = 2; //!< set null
};

using XiDbSet = XiHandle<XiDbSetImp>;
