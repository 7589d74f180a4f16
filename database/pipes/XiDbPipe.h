// Execution pipes: the nodes of the tree that carries out a chosen query plan
// over build-2 file tables. Leaf pipes read one table through one index;
// inner pipes filter, sort, group or join what their inputs deliver. The
// model is pull-based: a consumer asks for the First record and then for
// each Next one until it gets an empty handle, and each pipe asks its own
// inputs in turn.
//
//   construction   inputs first; pipes that compare columns announce them
//   preparation    GetSortOrder, AddWantedColumn (all before the first First)
//   reading        First, then Next until empty; First again restarts
//
// A pipe that has read its input into memory or run its index search keeps
// that result for its whole life and only restarts its traversal. Plan lines
// go to the optimizer's trace writer, one per pipe, indented by two blanks
// per level: the pipe's own line, then its inputs' lines (left or outer first).
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/filedb/XiDbRecord.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <string>

class XiDbIndexImp;

class XiDbPipeImp : public XiImp {
public:
  ~XiDbPipeImp() override = default;

  //! The number of records the pipe delivers, -1 when it cannot tell without delivering them.
  virtual int32_t GetRecordCount() = 0;
  //! The order in which the pipe delivers its records.
  virtual XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) = 0;
  //! Whether Last, Previous and RecordAt may be used: only the index scan allows it.
  virtual bool IsRandomAccess() { return false; }
  //! Announces a column that consumers will read from this pipe's records.
  virtual void AddWantedColumn(const XiDbArrayPosition& position) = 0;
  //! Starts (or restarts) the pipe: its first record, empty when there is none.
  virtual XiDbRecord& First(XiDbRecord& record) = 0;
  //! The record after the last one delivered; empty at the end.
  virtual XiDbRecord& Next(XiDbRecord& record) = 0;
  //! A record standing for the absence of a record of every table the pipe covers.
  virtual XiDbRecord& MakeNullRecord(XiDbRecord& record) = 0;
  //! Writes the pipe's plan line at the level and then its inputs' lines.
  virtual void WritePlan(int32_t level) = 0;
  virtual XiDbRecord& Last(XiDbRecord& record);
  virtual XiDbRecord& Previous(XiDbRecord& record);
  virtual XiDbRecord& RecordAt(int32_t index, XiDbRecord& record);
};

using XiDbPipe = XiHandle<XiDbPipeImp>;

namespace xipipe {

//! Value comparison with nulls first (a null equals a null); an empty handle before everything.
int32_t CompareValues(const XiValue& a, const XiValue& b);
//! Compares a's columns of aOrder with b's columns of bOrder, column i with column i.
int32_t CompareKeys(XiDbRecordImp& a, const XiDbSortOrderImp& aOrder, XiDbRecordImp& b,
                    const XiDbSortOrderImp& bOrder);
//! Appends the position unless an equal one is there; false when it was there.
bool AddUniquePosition(XiTypedArray<XiDbArrayPosition>& positions, const XiDbArrayPosition& position);
//! The order in which the store delivers the index's records: its fields,
//! each ascending (the store ignores a declared descending direction); an
//! empty order without an index.
XiDbSortOrder StoredOrder(const XiDbIndexImp* index, int32_t tablePosition);
//! Announces every column of the order to the pipe.
void AnnounceColumns(XiDbPipeImp& pipe, const XiDbSortOrderImp& order);
//! "(%d,%d)=(%d,%d) " for each pair of key columns.
std::string KeyPairText(const XiDbSortOrderImp& left, const XiDbSortOrderImp& right);
//! Two blanks per level.
std::string Indent(int32_t level);
//! The value as plan text.
std::string ValueText(const XiValue& value);
//! printf into a string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace xipipe
