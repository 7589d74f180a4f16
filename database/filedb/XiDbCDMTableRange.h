// The range of a build-1 table. The range chooses one index of the table by
// how well the condition binds its leading fields, asks the store once for
// the record numbers of the bound key range and then reads the records one
// by one into the row group's main row, testing the upper bound and the rest
// of the condition itself. Aggregates are computed here: group by group while
// reading when the index order already groups the records, otherwise all at
// once into an ordered cache of groups. The range only moves forward.
//
//   Open: choose index ── First/Count: search once ── Step: read, test ── deliver
//                                                       └─ aggregate: streamed | cached
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbRecordCache.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <memory>

class XiDbCDMTableImp;
namespace filedb {
class Vectors;
}

class XiDbCDMTableRangeImp : public XiDbRangeImp, public XiPooled<XiDbCDMTableRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbCDMTableRangeImp)
public:
  XiDbCDMTableRangeImp(XiDbCDMTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbCDMTableRangeImp() override;

  XiDbSortOrder GetSortOrder() override { return sortOrder_; }
  //! The aggregate row, empty without aggregates.
  XiDbRow GetResultRow() override;
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! Quick: -1 when the records would have to be read and tested.
  int32_t Count(bool quick) override;
  bool HasResidualCondition() override { return search_ && search_->GetResidual(); }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

  //! The index the range reads, empty when the table has none.
  XiDbIndex GetChosenIndex() const { return search_ ? search_->GetIndex() : XiDbIndex(); }
  //! Aggregates are kept in a cache of groups rather than streamed.
  bool CachesGroups() const { return static_cast<bool>(groupCache_); }

private:
  void ChooseIndex(XiDbRangeArgumentsImp& arguments, const XiDbSortOrder& wanted);
  void OpenAggregates(XiDbRangeArgumentsImp& arguments);
  bool HasAggregates() const { return static_cast<bool>(aggregates_); }
  //! The database must be open (210 / 2122 to the table and the database).
  bool CheckOpen();
  //! Collects the record numbers once; false when the table cannot be read.
  bool RunSearch();
  bool EncodeBound(bool upper);
  //! Lower and upper bound are the same values, both inclusive.
  bool IsEquality() const;
  //! Before the first record number of the walk.
  void ResetCursor();
  //! Reads the next record that passes the upper bound and the residual condition.
  bool Step();
  bool WithinUpper() const;
  bool PassesResidual();
  void Deliver(XiDbRowImp& row, const XiDbRowImp& source) const;
  int32_t GroupCount() const;
  void CopyGroupColumns();
  //! Aggregates the records of one group while streaming.
  void AggregateGroup();
  void ApplyAggregates(XiDbRowImp& accumulator, int32_t n, bool fresh);
  void ResetResults(XiDbRowImp& accumulator);
  //! Reads every record into the group cache, once.
  void FillGroupCache();

  XiDbCDMTableImp* table_;
  std::unique_ptr<XiDbIndexBounds> search_;
  int32_t key_ = -1; //!< the chosen index's composite key number
  XiDbRow mainRow_;
  XiDbRowGroup rowGroup_;
  XiDbRow aggregateRow_;
  XiDbRowGroup aggregateGroup_;
  XiDbSortOrder sortOrder_;
  XiDbSortOrder groupColumns_;
  XiDbAggregateList aggregates_;
  bool hasAverage_ = false;
  std::unique_ptr<XiDbRecordCache> groupCache_;
  bool groupsCached_ = false;
  bool noMoreGroups_ = false;
  std::unique_ptr<filedb::Vectors> records_;
  int32_t cursor_ = 0;
  bool checkUpper_ = false;
  bool forward_ = false;
};
