/*
 * Runs a query as a server cursor and hands out its records from a buffer that holds one reply's
 * block at a time. Open completes the arguments, Init sends the whole query, and FetchMore asks
 * for the next block; both replies pass through ReadRecords, which sets the cursor, the count and
 * the buffer. Next copies one buffered record into the caller's row and the joined rows of the
 * shared row group. Open must come first, and a cursor id of -1 means that no cursor is open.
 */
#include "client/netdb/XiBrNetworkTableRange.h"

#include "client/link/KRMessageNodes.h"
#include "client/netdb/XiBrNetworkRequest.h"
#include "client/netdb/XiBrNetworkTable.h"
#include "core/XiResVariableContext.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "host/services/XinTrace.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrNetworkTableRangeImp)

namespace {

constexpr int32_t kInitId = 4510;
constexpr int32_t kGetRecordsId = 4529;
constexpr int32_t kCloseCursorId = 4580;
constexpr int32_t kMainRowId = 4533;
constexpr int32_t kFilterId = 4512;
constexpr int32_t kOrderId = 4513;
constexpr int32_t kOrderColumnId = 4514;
constexpr int32_t kDescendingId = 4516;
constexpr int32_t kAggregatesId = 4518;
constexpr int32_t kAggregateId = 4519;
constexpr int32_t kAggregateNameId = 4002;
constexpr int32_t kFunctionId = 4520;
constexpr int32_t kDistinctId = 4527;
constexpr int32_t kArgumentId = 4526;
constexpr int32_t kArgumentTextId = 4528;
constexpr int32_t kGroupColumnId = 4517;
constexpr int32_t kCursorId = 4530;
constexpr int32_t kBlockId = 4709;
constexpr int32_t kCountId = 4710;
constexpr int32_t kEndOfDataId = 4716;
// The access row.
constexpr int32_t kRowNameId = 2011;
constexpr int32_t kRowTableId = 2033;
constexpr int32_t kJoinId = 2102;
constexpr int32_t kNestedRowId = 2130;
constexpr int32_t kSearchRowId = 2200;
constexpr int32_t kSelectedColumnId = 2026;

// Indexed by the aggregate's kind, so the order is fixed: kind 0 gives SUM, kind 2 gives MIN. Init
// reads it up to and including XiDbAggregateImp::kCount.
const char* const kFunctionTexts[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};

// Decides which joined rows the server fills. WriteAccessRow and NextServedRow must use the same
// test, or the values of a record would land in the wrong rows.
bool IsNetworkTable(const XiDbTableImp* table) {
  return table && table->IsKindOf(XiBrNetworkTableImp::StaticClassId());
}

} // namespace

XiBrNetworkTableRangeImp::XiBrNetworkTableRangeImp(XiBrNetworkTableImp& table)
    : table_(&table), database_(table.GetDatabase() ? table.GetDatabase()->GetName() : XiString()) {}

// Releases a cursor that was not read to its end. After the end of data the id is already -1 and
// no request is sent.
XiBrNetworkTableRangeImp::~XiBrNetworkTableRangeImp() {
  if (cursorId_ == -1)
    return;
  netdb::Request request(kCloseCursorId, database_);
  request.Short(kCursorId, cursorId_);
  (void)request.Send(); // the server's answer is not read
}

XiDbSortOrder XiBrNetworkTableRangeImp::GetSortOrder() {
  return arguments_ ? arguments_->GetSortOrder() : XiDbSortOrder();
}

// Fills in a sort order only when the caller gave none, and writes it into the caller's own
// arguments object, which the range keeps. A plain query takes the order of the table's first
// index; an aggregate query without groups gets none.
void XiBrNetworkTableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  arguments_ = XiDbRangeArguments(&arguments);
  const XiDbAggregateList& aggregates = arguments.GetAggregates();
  const bool aggregating = aggregates && aggregates->Count() > 0;
  const XiDbSortOrder& groups = arguments.GetGroupOrder();
  if (!arguments.GetSortOrder()) {
    if (!aggregating && table_->GetIndexCount() > 0) {
      arguments.SetSortOrder(table_->IndexAt(0)->MakeSortOrder(0));
    } else if (aggregating && groups) {
      XiDbSortOrder order(new XiDbSortOrderImp());
      // These positions count columns of the result row, not of the queried table. Grouping by two
      // columns, the second descending, gives (0, 0) ascending and (0, 1) descending.
      for (int32_t index = 0; index < groups->ColumnCount(); ++index)
        order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, index, groups->ColumnAt(index)->IsDescending())));
      arguments.SetSortOrder(order);
    }
  }
  if (!aggregating)
    return;
  // The columns stand in the order in which ReadRecord assigns values: first the groups, then the
  // aggregates. One group with a sum and a count makes three columns, and value 0 belongs to the
  // group.
  resultRow_ = XiDbRow(new XiDbRowImp());
  const XiDbRowGroup& rowGroup = arguments.GetRowGroup();
  for (int32_t index = 0; groups && rowGroup && index < groups->ColumnCount(); ++index) {
    const XiDbColumn column = rowGroup->GetColumn(*groups->ColumnAt(index)->GetPosition());
    if (column)
      (void)resultRow_->AddColumnLike(*column, false, true);
  }
  for (int32_t index = 0; index < aggregates->Count(); ++index)
    aggregates->At(index)->AddResultColumn(*resultRow_);
}

int32_t XiBrNetworkTableRangeImp::Count(bool) {
  // Asking for an unknown count may send the query. The block that comes with it stays buffered
  // for Next, and the result is still -1 when the reply holds no 4710.
  if (recordCount_ == -1)
    Init();
  return recordCount_;
}

bool XiBrNetworkTableRangeImp::First(XiDbRowImp& row) {
  // Init does nothing while a cursor is open, so a block that Count fetched is kept. Once the
  // cursor is -1 again, the query is sent anew.
  Init();
  return Next(row);
}

// Names a column as access row, dot, column, for example "O.Total" for column Total of access row
// O. A position outside the row group gives an empty string.
XiString XiBrNetworkTableRangeImp::ColumnReference(const XiDbArrayPositionImp& position) const {
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  if (!rowGroup || position.GetRowIndex() < 0 || position.GetRowIndex() >= rowGroup->AccessRowCount())
    return XiString();
  const XiDbColumn column = rowGroup->GetColumn(position);
  if (!column)
    return XiString();
  XiString reference = rowGroup->AccessRowAt(position.GetRowIndex())->GetName();
  reference += ".";
  reference += column->GetName();
  return reference;
}

// Compares variable objects, not names, so a client variable that happens to be called like a
// column is not taken for one.
bool XiBrNetworkTableRangeImp::RefersToQueryRow(const XiExpr& expression) const {
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  if (!rowGroup || !expression->IsVariable())
    return false;
  const XiExprVariable variable = expression->GetVariable(rowGroup->GetContext());
  if (!variable)
    return false;
  for (int32_t row = 0; row < rowGroup->AccessRowCount(); ++row) {
    const XiDbRow& current = rowGroup->AccessRowAt(row)->GetRow();
    for (int32_t column = 0; current && column < current->GetColumnCount(); ++column) {
      if (current->ColumnAt(column)->GetVariable().Get() == variable.Get())
        return true;
    }
  }
  return false;
}

// Makes a copy of the expression in which only the query's own columns remain as variables. With a
// client variable limit of 5, "Price > limit" becomes "Price > 5". The values are taken when the
// request is written; later changes of the variable do not reach a running cursor.
XiExpr XiBrNetworkTableRangeImp::ReduceExpression(const XiExpr& expression) const {
  if (!expression)
    return XiExpr();
  XiDbRowGroupContextImp* context = arguments_->GetRowGroup() ? &arguments_->GetRowGroup()->GetContext() : nullptr;
  const XiExprOperator op = expression->GetOperator();
  const bool leaf = op == XiExprOperator::None || op == XiExprOperator::Member || op == XiExprOperator::Index;
  // Index expressions are excluded, so they are evaluated here as a whole and sent as a literal,
  // whatever they refer to.
  if (leaf && op != XiExprOperator::Index && RefersToQueryRow(expression))
    return expression->Clone();
  if (leaf || !context) {
    // The server cannot see the client's variables: it gets their values of now.
    const XiValue value = context ? expression->Evaluate(*context) : XiValue();
    return XiExpr::MakeLiteral(value ? XiValue::InitCopy(*value) : XiValue());
  }
  // The operands are replaced in a clone, because the original belongs to the arguments and must
  // give fresh values when the query is sent again. The loop ends at the first missing operand.
  XiExpr reduced = expression->Clone();
  for (int32_t index = 0;; ++index) {
    const XiExpr operand = expression->GetOperand(index);
    if (!operand)
      break;
    (void)reduced->SetOperand(index, ReduceExpression(operand));
  }
  return reduced;
}

// Writes one access row and, by recursion, the network rows that depend on it, so the nesting of
// the elements shows which row is joined to which.
void XiBrNetworkTableRangeImp::WriteAccessRow(netdb::Request& request, XiDbAccessRowImp& accessRow, bool qualify) {
  request.Name(kRowNameId, accessRow.GetName());
  XiDbTableImp* table = accessRow.GetTable();
  XiString tableName = table ? table->GetName() : XiString();
  // The main row needs no qualifier, as the request already names its database. A nested row may
  // belong to another one and goes out as "Sales.Orders".
  if (qualify && table && table->GetDatabase()) {
    XiString qualified = table->GetDatabase()->GetName();
    qualified += ".";
    qualified += tableName;
    tableName = qualified;
  }
  request.Name(kRowTableId, tableName);
  // Whatever ties a joined row to its master goes along, whichever kind of
  // row it is: the key, an expression, the row's own condition and fixed values.
  const XiExpr join = accessRow.GetMaster() ? accessRow.GetRestriction() : XiExpr();
  if (join)
    request.Expression(kJoinId, ReduceExpression(join));
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  for (int32_t index = 0; rowGroup && index < rowGroup->AccessRowCount(); ++index) {
    XiDbAccessRowImp& dependent = *rowGroup->AccessRowAt(index);
    // Rows with a different master are left to the call that writes that master.
    if (dependent.GetMaster().Get() != &accessRow)
      continue;
    if (dependent.IsSearchRow()) {
      request.Begin(kSearchRowId);
      (void)dependent.WriteProperties(request.Writer());
      request.End(kSearchRowId);
    } else if (IsNetworkTable(dependent.GetTable())) {
      request.Begin(kNestedRowId);
      WriteAccessRow(request, dependent, true);
      request.End(kNestedRowId);
    } else {
      propagate_ = true; // that row is filled here after each record
    }
  }
  for (int32_t index = 0; index < accessRow.SelectedFieldCount(); ++index)
    request.Name(kSelectedColumnId, accessRow.SelectedFieldAt(index)->GetName());
}

void XiBrNetworkTableRangeImp::Init() {
  // A running cursor must not be replaced, since its id would be lost and the destructor could no
  // longer close it.
  if (cursorId_ != -1 || !arguments_)
    return;
  position_ = 0;
  // Has to be cleared before WriteAccessRow, which sets it when it meets a row that the server
  // does not fill.
  propagate_ = false;
  buffer_.clear();
  netdb::Request request(kInitId, database_);
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  request.Begin(kMainRowId);
  if (rowGroup && rowGroup->AccessRowCount() > 0)
    WriteAccessRow(request, *rowGroup->AccessRowAt(0), false);
  request.End(kMainRowId);
  if (arguments_->GetCondition())
    request.Expression(kFilterId, ReduceExpression(arguments_->GetCondition()));
  const XiDbSortOrder& groups = arguments_->GetGroupOrder();
  // The group order goes first because the sort order that Open makes for groups holds result
  // positions. ColumnReference would look up (0, 0) in the queried rows and name the main row's
  // first column.
  const XiDbSortOrder& order = groups ? groups : arguments_->GetSortOrder();
  if (order) {
    request.Begin(kOrderId);
    for (int32_t index = 0; index < order->ColumnCount(); ++index) {
      const XiDbOrderColumn& column = order->ColumnAt(index);
      request.Begin(kOrderColumnId);
      request.Name(netdb::kColumnNameId, ColumnReference(*column->GetPosition()));
      request.Bool(kDescendingId, column->IsDescending());
      request.End(kOrderColumnId);
    }
    request.End(kOrderId);
  }
  const XiDbAggregateList& aggregates = arguments_->GetAggregates();
  if (aggregates && aggregates->Count() > 0) {
    request.Begin(kAggregatesId);
    for (int32_t index = 0; index < aggregates->Count(); ++index) {
      const XiDbAggregateImp& aggregate = *aggregates->At(index);
      request.Begin(kAggregateId);
      request.Name(kAggregateNameId, aggregate.GetName());
      request.Short(kFunctionId, aggregate.GetKind());
      if (aggregate.IsDistinct())
        request.Bool(kDistinctId, true);
      if (aggregate.GetArgument()) {
        request.Expression(kArgumentId, ReduceExpression(aggregate.GetArgument()));
      } else {
        const int32_t kind = aggregate.GetKind();
        // An aggregate without an argument is sent as text such as "COUNT(*)"; a kind outside the
        // table also falls back to COUNT.
        XiString text(kind >= 0 && kind <= XiDbAggregateImp::kCount ? kFunctionTexts[kind] : "COUNT");
        text += "(*)";
        request.String(kArgumentTextId, text);
      }
      request.End(kAggregateId);
    }
    // The groups keep the order in which Open added them to the result row, on which the
    // assignment of the returned values depends.
    for (int32_t index = 0; groups && index < groups->ColumnCount(); ++index)
      request.Name(kGroupColumnId, ColumnReference(*groups->ColumnAt(index)->GetPosition()));
    request.End(kAggregatesId);
  }
  ReadRecords(request.Send());
}

// The old block is dropped even when no cursor is left. The empty buffer is how Next recognises
// the end.
void XiBrNetworkTableRangeImp::FetchMore() {
  buffer_.clear();
  position_ = 0;
  if (cursorId_ == -1)
    return;
  netdb::Request request(kGetRecordsId, database_);
  request.Short(kCursorId, cursorId_);
  ReadRecords(request.Send());
}

// Moves on to the next access row that the server fills and makes the record's copies on the way.
// With rows network, local, network, a start at 0 leaves a cleared copy in record[1], a copy to
// fill in record[2], and returns 2. The record's size means that no row is left, which is at once
// the case for an aggregate's single row.
size_t XiBrNetworkTableRangeImp::NextServedRow(Record& record, size_t row) const {
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  const size_t count = rowGroup ? std::min(record.size(), static_cast<size_t>(rowGroup->AccessRowCount())) : 0;
  for (++row; row < count; ++row) {
    const XiDbAccessRowImp& accessRow = *rowGroup->AccessRowAt(static_cast<int32_t>(row));
    if (!accessRow.GetRow())
      continue;
    record[row] = XiDbRowImp::MakeCopy(*accessRow.GetRow());
    if (IsNetworkTable(accessRow.GetTable()))
      return row;
    record[row]->Clear(); // a row the server does not fill shows no values of an earlier record
  }
  return record.size();
}

// Spreads the flat list of values over the rows of one record. With two columns in the main row
// and three in a joined one, values 0 and 1 go to the first and values 2 to 4 to the second. The
// rows are copies, so buffered records do not overwrite each other.
XiBrNetworkTableRangeImp::Record XiBrNetworkTableRangeImp::ReadRecord(const XiResNode& element) {
  Record record;
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  if (resultRow_) {
    record.push_back(XiDbRowImp::MakeCopy(*resultRow_));
  } else if (rowGroup && rowGroup->AccessRowCount() > 0) {
    record.resize(static_cast<size_t>(rowGroup->AccessRowCount()));
    if (const XiDbRow& main = rowGroup->AccessRowAt(0)->GetRow())
      record[0] = XiDbRowImp::MakeCopy(*main);
  }
  XiResVariableContext context(new XiResVariableContextImp());
  size_t row = 0;
  int32_t column = 0;
  for (int32_t index = 0; index < element->ChildCount(); ++index) {
    const XiResNode value = element->ChildAt(index);
    if (krlink::IdOf(value) != netdb::kValueId)
      continue;
    // A loop rather than a single test, because the next row may itself have no columns.
    while (row < record.size() && (!record[row] || column >= record[row]->GetColumnCount())) {
      row = NextServedRow(record, row);
      column = 0;
    }
    if (row >= record.size())
      break; // values past the last column are not the query's
    netdb::ReadValue(value, *record[row]->ColumnAt(column++), *context);
  }
  return record;
}

void XiBrNetworkTableRangeImp::ReadRecords(const XiResNode& reply) {
  position_ = 0;
  // The cursor id stays as it was, so the destructor still closes a cursor whose fetch got no
  // reply.
  if (!reply) {
    XinDebugPrintf("%s", kNoReplyTrace);
    return;
  }
  for (int32_t index = 0; index < reply->ChildCount(); ++index) {
    const XiResNode child = reply->ChildAt(index);
    switch (krlink::IdOf(child)) {
    case kBlockId:
      for (int32_t item = 0; item < child->ChildCount(); ++item) {
        const XiResNode element = child->ChildAt(item);
        switch (krlink::IdOf(element)) {
        case kCursorId: cursorId_ = element->GetValue().AsString().ToLong(); break;
        case kCountId: recordCount_ = element->GetValue().AsString().ToLong(); break;
        case netdb::kValuesId: buffer_.push_back(ReadRecord(element)); break;
        default: break;
        }
      }
      break;
    // Stops FetchMore and the destructor from using the cursor again, while the records buffered
    // from this reply are still served. The children are handled in order, so a 4716 after the
    // block overrides the cursor id given inside it.
    case kEndOfDataId: cursorId_ = -1; break;
    // Records already read from the same reply stay in the buffer, and the cursor id is not
    // changed.
    case netdb::kErrorId: table_->ReportError(netdb::kCodeServer, krlink::TextOf(child)); break;
    default: break;
    }
  }
}

bool XiBrNetworkTableRangeImp::Next(XiDbRowImp& row) {
  if (!arguments_)
    return false;
  if (position_ >= buffer_.size())
    FetchMore();
  // Only one fetch is tried: a reply that adds no records ends the range, even if the cursor is
  // still open.
  if (position_ >= buffer_.size())
    return false;
  const Record& record = buffer_[position_++];
  // Without a result row and without access rows there is nowhere to put values, but the record
  // still counts as one.
  if (record.empty())
    return true;
  if (record[0])
    row.CopyValuesFrom(*record[0]);
  const XiDbRowGroup& rowGroup = arguments_->GetRowGroup();
  const size_t count = rowGroup ? std::min(record.size(), static_cast<size_t>(rowGroup->AccessRowCount())) : 0;
  // Row 0 went to the caller's row, so the joined rows start at 1. An aggregate record holds only
  // row 0 and copies nothing here.
  for (size_t index = 1; index < count; ++index) {
    const XiDbRow& target = rowGroup->AccessRowAt(static_cast<int32_t>(index))->GetRow();
    if (record[index] && target)
      target->CopyValuesFrom(*record[index]);
  }
  // Comes after the copies, so the rows filled by the server already hold this record's values
  // when the dependent rows are brought up to date.
  if (propagate_ && arguments_->GetRowGroup())
    arguments_->GetRowGroup()->PropagateMainChange();
  return true;
}
