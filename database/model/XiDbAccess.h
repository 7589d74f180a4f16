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
#include "database/access/XiDbSortOrder.h"
#include "database/model/XiDbRow.h"
#include "database/views/XiDbAggregate.h"

#include <cstdint>

class XiDbTableImp;
using XiDbTable = XiHandle<XiDbTableImp>;
class XiDbRangeImp;
using XiDbRange = XiHandle<XiDbRangeImp>;

//! A record set linking two tables, with the rules applied to related
//! records when a record of either table is deleted.
class XiDbSetImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbSetImp)
public:
  XiDbSetImp(const XiString& name, XiDbTableImp* first, XiDbTableImp* second)
      : name_(name), first_(first), second_(second) {}
  ~XiDbSetImp() override = default;

  //! The records of the other table related to the row (of the second table
  //! when the flag is set); the base relates nothing.
  virtual XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable);
  //! Unlinks the pair of related records; the base keeps no links.
  virtual bool Disconnect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) { return true; }

  const XiString& GetName() const { return name_; }
  XiDbTableImp* GetFirstTable() const { return first_; }
  XiDbTableImp* GetSecondTable() const { return second_; }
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
  XiString name_;
  XiDbTableImp* first_;  //!< not counted: the tables hold the set
  XiDbTableImp* second_; //!< not counted
  int32_t firstDeleteRule_ = 0;
  int32_t secondDeleteRule_ = 0;
};

using XiDbSet = XiHandle<XiDbSetImp>;
