/*
 * Runs a range request as one SELECT statement and keeps the description of its result. Open
 * settles the row group, closes the previous query, and has ComposeQuery write the text that
 * ExecuteQuery runs. ComposeQuery also fills resultFields_, resultRow_, resultRows_ and
 * wholeRows_, which must match the text they were made with. Count walks the same query a second
 * time and then starts it afresh from queryText_.
 */
#include "database/sql/XiDbAbstractSqlTableRange.h"

#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/sql/XiDbSqlSelectBuilder.h"

XI_DEFINE_IDENTITY(XiDbAbstractSqlTableRangeImp)

XiDbAbstractSqlTableRangeImp::XiDbAbstractSqlTableRangeImp(XiDbTableImp& table) : table_(&table) {}

XiDbAbstractSqlTableRangeImp::~XiDbAbstractSqlTableRangeImp() = default;

void XiDbAbstractSqlTableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  (void)table_->OpenStorage(); // a table that is not ready lets the statement fail and says why
  // A request without a row group reads whole records of the table.
  if (!arguments.GetRowGroup())
    arguments.SetPair(arguments.GetCondition(), XiDbRowGroup(new XiDbRowGroupImp(*table_)));
  rowGroup_ = arguments.GetRowGroup();
  // Closed before ComposeQuery replaces the result fields and rows, which still describe the old
  // query until then.
  CloseQuery();
  queryText_ = ComposeQuery(arguments);
  (void)ExecuteQuery(queryText_); // the driver reports a refused statement itself
}

// An order given by the caller wins. Without one, groups are ordered by their group columns and
// plain records by the primary key; aggregates without group columns get no order.
XiString XiDbAbstractSqlTableRangeImp::ComposeQuery(XiDbRangeArgumentsImp& arguments) {
  const XiDbSortOrder given = arguments.GetSortOrder();
  sortOrder_ = given;
  const XiDbSortOrder& groupOrder = arguments.GetGroupOrder();
  const XiDbAggregateList& aggregates = arguments.GetAggregates();
  if (!sortOrder_ && aggregates) {
    if (groupOrder) {
      sortOrder_ = XiDbSortOrder(new XiDbSortOrderImp());
      for (int32_t index = 0; index < groupOrder->ColumnCount(); ++index)
        sortOrder_->AddColumn(
            XiDbOrderColumn(new XiDbOrderColumnImp(0, index, groupOrder->ColumnAt(index)->IsDescending())));
    }
  } else if (!sortOrder_) {
    // A table without a key has no order of its own: nothing is ordered.
    const XiDbKey key = table_->GetPrimaryKey();
    // The key is turned into an index only to obtain its columns as a sort order for row 0.
    if (key && key->FieldCount() > 0)
      sortOrder_ = XiDbIndexImp::MakeFromKey(*key)->MakeSortOrder(0);
  }
  // The chosen order sits in the arguments only while the builder is constructed; the caller's own
  // order, even a null one, is put back right after.
  arguments.SetSortOrder(sortOrder_);
  resultFields_.clear();
  XiDbSqlSelectBuilder builder(arguments);
  arguments.SetSortOrder(given);
  resultRow_ = XiDbRow();
  const XiDbRowGroup& group = arguments.GetRowGroup();
  // Result columns follow the select of a grouped query: group columns first, then aggregates. Two
  // group columns and one sum give three result fields, the sum at index 2.
  if (aggregates) {
    resultRow_ = XiDbRow(new XiDbRowImp());
    for (int32_t index = 0; groupOrder && index < groupOrder->ColumnCount(); ++index) {
      const XiDbOrderColumnImp& column = *groupOrder->ColumnAt(index);
      const XiDbColumn source = group ? group->GetColumn(*column.GetPosition()) : XiDbColumn();
      const XiValue value = source ? source->GetValue() : XiValue();
      resultFields_.push_back(MakeResultField(value ? value->GetType() : XiValueType()));
      const XiString name = column.GetName().IsEmpty() && source ? source->GetName() : column.GetName();
      (void)resultRow_->AddColumn(name, value ? value->GetType() : XiValueType(), false, XiDbColumnInfo());
    }
    for (int32_t index = 0; index < aggregates->Count(); ++index) {
      const XiDbAggregateImp& aggregate = *aggregates->At(index);
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(aggregate.GetResultTypeCode());
      resultFields_.push_back(MakeResultField(XiValueType(domain.Get())));
      aggregate.AddResultColumn(*resultRow_);
    }
  }
  resultRows_.clear();
  wholeRows_ = true;
  // A single SQL row with selected fields is enough to turn whole rows off for the entire query.
  // That also decides the order of resultRows_: the builder's FROM order for whole rows, ascending
  // row index otherwise.
  for (int32_t index = 0; group && index < group->AccessRowCount(); ++index)
    if (builder.IsSqlRow(index) && group->AccessRowAt(index)->HasSelectedFields())
      wholeRows_ = false;
  if (wholeRows_)
    resultRows_ = builder.SqlRowsInFromOrder();
  else
    for (int32_t index = 0; group && index < group->AccessRowCount(); ++index)
      if (builder.IsSqlRow(index))
        resultRows_.push_back(index);
  return builder.BuildSelect(true);
}

int32_t XiDbAbstractSqlTableRangeImp::Count(bool quick) {
  if (quick)
    return -1;
  // The walk reads into a row group of its own, shaped like the aggregate result when there is one
  // and like the table otherwise, so rowGroup_ is not the target.
  const XiDbRowGroup scratch =
      resultRow_ ? XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("Temp", *resultRow_))))
                 : XiDbRowGroup(new XiDbRowGroupImp(*table_));
  // A failed requery gives -1, which differs from the 0 of a query that ran and found nothing.
  if (!Requery())
    return -1;
  int32_t count = 0;
  for (bool found = First(*scratch->GetMainRow()); found; found = Next(*scratch->GetMainRow()))
    ++count;
  // The walk has used up the query, so it is run again for the reads that follow. An exact count
  // therefore costs a full read and a further execution.
  CloseQuery();
  (void)ExecuteQuery(queryText_);
  return count;
}
