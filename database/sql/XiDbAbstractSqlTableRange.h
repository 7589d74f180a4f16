// The base of the cursors of SQL tables. Opening composes the one SELECT of
// the range arguments (XiDbSqlSelectBuilder) and hands it to the driver,
// which runs, fetches and positions; this class decides the order the
// records come in (the arguments' order, else the primary key's, else for an
// aggregate query the group columns'), prepares the result row and result
// fields of aggregate queries, and counts by reading the result once.
//
//   aggregate result row: group columns (group order), then one column per aggregate
//   result fields:        one per column of that row, same order
#pragma once

#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbTableImp;

//! The description of one result column of an aggregate query; drivers derive theirs.
class XiDbAbstractSqlField {
public:
  virtual ~XiDbAbstractSqlField() = default;
};

class XiDbAbstractSqlTableRangeImp : public XiDbRangeImp {
  XI_ROOT_IDENTITY(XiDbAbstractSqlTableRangeImp)
public:
  explicit XiDbAbstractSqlTableRangeImp(XiDbTableImp& table);
  ~XiDbAbstractSqlTableRangeImp() override;
  XiDbAbstractSqlTableRangeImp(const XiDbAbstractSqlTableRangeImp&) = delete;
  XiDbAbstractSqlTableRangeImp& operator=(const XiDbAbstractSqlTableRangeImp&) = delete;

  XiDbSortOrder GetSortOrder() override { return sortOrder_; }
  XiDbRow GetResultRow() override { return resultRow_; }
  //! The filter is part of the statement.
  bool HasResidualCondition() override { return false; }
  //! The statement runs at open: its first record tells whether there is any.
  bool FetchesFirstAtOnce() override { return true; }
  //! Prepares the table, closes the open result, composes and runs the SELECT.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! -1 with the quick flag; else the records read once, the range at its start again.
  int32_t Count(bool quick) override;

  //! The SELECT of the arguments; the caller's arguments are left as given
  //! (but for the aggregates' arguments, which become their SQL forms).
  XiString ComposeQuery(XiDbRangeArgumentsImp& arguments);

  //! Runs the range's statement again from its start; false on failure.
  virtual bool Requery() = 0;
  virtual void CloseQuery() = 0;
  //! Runs the text as the range's statement; false when the engine refuses it.
  virtual bool ExecuteQuery(const XiString& text) = 0;
  //! A new result field for a value of the type.
  virtual std::unique_ptr<XiDbAbstractSqlField> MakeResultField(const XiValueType& type) = 0;

  const XiString& GetQueryText() const { return queryText_; }
  const XiDbRowGroup& GetQueryRowGroup() const { return rowGroup_; }
  XiDbTableImp& GetTable() const { return *table_; }
  //! The access rows whose columns the statement returns, in their order.
  const std::vector<int32_t>& GetResultRows() const { return resultRows_; }
  //! Whether the driver reads the rows as whole table rows ("SELECT *").
  bool SelectsWholeRows() const { return wholeRows_; }
  int32_t ResultFieldCount() const { return static_cast<int32_t>(resultFields_.size()); }
  XiDbAbstractSqlField& ResultFieldAt(int32_t index) const { return *resultFields_[static_cast<size_t>(index)]; }

private:
  XiDbSortOrder sortOrder_;
  XiDbTableImp* table_; //!< not counted: the table outlives its ranges
  std::vector<std::unique_ptr<XiDbAbstractSqlField>> resultFields_;
  XiString queryText_;
  XiDbRow resultRow_;
  XiDbRowGroup rowGroup_;
  std::vector<int32_t> resultRows_;
  bool wholeRows_ = true;
};
