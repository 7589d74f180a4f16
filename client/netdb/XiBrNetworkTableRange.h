// The cursor of a network table: the whole query goes to the server once, and
// the records come back in batches that the cursor hands out one by one.
//
//   4510 Init        4005, 4533 { the main access row }, 4512 filter?, 4513 { 4514 { 4515
//                    "row.column", 4516 descending } per order column }?, 4518 { 4519 {
//                    4002 name, 4520 function, 4527 distinct?, 4526 argument | 4528 text }
//                    per aggregate, 4517 "row.column" per group column }?
//   4529 GetRecords  4005, 4530 cursor id
//   4580 close       4005, 4530 cursor id (when the range dies before the server ended it)
//
//   access row       2011 name, 2033 table ("database.table" when nested), 2102 join
//                    condition?, 2200 { search row } / 2130 { nested network row } per
//                    dependent, 2026 per selected column
//   records reply    4709 { 4530 cursor, 4710 count, 4531 { 4532 values } per record },
//                    4716 end of data (the cursor is gone), 4711 error
//
// The filter, join conditions and aggregate arguments go out reduced: what
// names a column of the query stays, anything else (the client's variables)
// becomes a literal of its current value. A record fills the main row, then
// the rows of the joined access rows on network tables in order; the rows of
// the access rows on local tables that it passes over are cleared, and the
// row group fills them after each record. With aggregates the records fill
// the result row (group columns, then one column per aggregate). The cursor
// only moves forward.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <vector>

class XiBrNetworkTableImp;
class XiDbAccessRowImp;
namespace netdb {
class Request;
}

class XiBrNetworkTableRangeImp : public XiDbRangeImp {
  XI_ROOT_IDENTITY(XiBrNetworkTableRangeImp)
public:
  //! The trace line of a query whose reply did not come.
  static constexpr const char* kNoReplyTrace = "Error: No resource returned for Init/GetRecords.";

  //! A range of no query yet; the table opens it with the arguments (Open).
  explicit XiBrNetworkTableRangeImp(XiBrNetworkTableImp& table);
  //! Ends an open cursor on the server (4580).
  ~XiBrNetworkTableRangeImp() override;

  XiDbSortOrder GetSortOrder() override;
  XiDbRow GetResultRow() override { return resultRow_; }
  //! Keeps the arguments, chooses the order and prepares the result row; sends nothing.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! The server's record count; the query is sent first while none came.
  int32_t Count(bool quick) override;
  //! The server filters.
  bool HasResidualCondition() override { return false; }
  //! Sends the query unless a cursor is open, then Next.
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

  //! The query (4510) unless a cursor is open.
  void Init();
  int32_t GetCursorId() const { return cursorId_; }
  bool GetPropagateFlag() const { return propagate_; }
  int32_t GetBufferedCount() const { return static_cast<int32_t>(buffer_.size()); }

private:
  //! One record: a row per access row of the query (the result row alone
  //! with aggregates); empty where the record leaves the access row as it is.
  using Record = std::vector<XiDbRow>;

  void WriteAccessRow(netdb::Request& request, XiDbAccessRowImp& accessRow, bool qualify);
  //! "row.column" of a position in the arguments' row group; empty when it names nothing.
  XiString ColumnReference(const XiDbArrayPositionImp& position) const;
  //! What the server can evaluate alone: columns of the query stay, any
  //! other leaf, member access or indexing becomes a literal of its value now.
  XiExpr ReduceExpression(const XiExpr& expression) const;
  //! Whether the node stands for a column of one of the query's access rows.
  bool RefersToQueryRow(const XiExpr& expression) const;
  void FetchMore();
  void ReadRecords(const XiResNode& reply);
  Record ReadRecord(const XiResNode& element);
  //! The next access row after `row` whose table is a network table, with a
  //! copy of its row in the record; the rows passed over go in cleared.
  //! The record's size when there is none.
  size_t NextServedRow(Record& record, size_t row) const;

  XiDbRangeArguments arguments_;
  XiDbRow resultRow_;
  XiBrNetworkTableImp* table_; //!< not counted: the table outlives its ranges
  XiString database_;          //!< the database's name, which every request carries
  int32_t cursorId_ = -1;
  int32_t recordCount_ = -1;
  bool propagate_ = false;
  size_t position_ = 0;
  std::vector<Record> buffer_;
};
