// The leaf pipes: one file table read through one of its indexes by a single
// store search, whose record numbers are handed out as stored records in
// ascending order of the index.
//
//   index scan       every record; the search asks for keys >= the empty key,
//                    so the list comes out descending and is read from its end
//   indexed filter   the records whose key lies in a plan index's range:
//                    equalities on the columns before the range column, one
//                    or two bounds on the range column; one walk of the index
//                    from the lower bound to the upper one (the prefix alone
//                    bounds a side without a bound), so the list holds exactly
//                    the hits and costs what it returns
//
// The search runs once, on the first First (or GetRecordCount); later calls
// of First rewind over the same list. The index scan's list is kept by the
// table until the index entries of its records change (another table's
// records may change meanwhile), so the next scan of the same index (a range
// opened again to seek one key) starts without walking it. The index scan allows random access,
// the one pipe that does: its list holds every record number of the table in
// index order, so its count is exact and Last, Previous and RecordAt move
// over it and read only the record they land on. A range over it then jumps
// to an index or halves towards a key without fetching and keeping every
// record before it (over a large table the difference between reading a
// handful of records and reading them all). Every other pipe filters, joins or
// buffers, so it can neither count nor index its output before delivering it,
// and answers false.
#pragma once

#include "database/filedb/XiDbCDM2Table.h"
#include "database/optimizer/XiDbOptPlanIndex.h"
#include "database/pipes/XiDbPipe.h"
#include "database/store/CdmVec.h"

#include <memory>

class XiDbCDMIndexScanPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbCDMIndexScanPipeImp)
public:
  XiDbCDMIndexScanPipeImp(const XiHandle<XiDbCDM2TableImp>& table, int32_t tablePosition, const XiDbIndex& index);
  ~XiDbCDMIndexScanPipeImp() override = default;
  XiDbCDMIndexScanPipeImp(const XiDbCDMIndexScanPipeImp&) = delete;
  XiDbCDMIndexScanPipeImp& operator=(const XiDbCDMIndexScanPipeImp&) = delete;

  int32_t GetRecordCount() override;
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  //! True: see above; a range in distinct mode does not use it.
  bool IsRandomAccess() override { return true; }
  //! Kept when its row index is the table position and it is not there yet.
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;
  XiDbRecord& Last(XiDbRecord& record) override;
  XiDbRecord& Previous(XiDbRecord& record) override;
  XiDbRecord& RecordAt(int32_t index, XiDbRecord& record) override;

private:
  //! Opens the table and runs the search unless it ran; false when no record can come.
  bool Search();
  XiDbRecord MakeRecord(int32_t index);

  XiHandle<XiDbFileTableImp> table_;
  XiDbIndex index_;
  int32_t tablePosition_;
  //! Record numbers, descending in the index; shared with the table, which
  //! keeps a complete list for the next scan while the index does not change.
  std::shared_ptr<const CdmVec> result_;
  int32_t cursor_ = 0; //!< list index of the record delivered last
  XiTypedArray<XiDbArrayPosition> wanted_{10};
  XiDbStoredFields fields_; //!< the wanted fields worked out for the records; dropped when one is added
};

class XiDbCDMIndexedFilterPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbCDMIndexedFilterPipeImp)
public:
  //! Wants the index columns up to the range column, for the bound tests.
  XiDbCDMIndexedFilterPipeImp(const XiHandle<XiDbCDM2TableImp>& table, int32_t tablePosition,
                              const XiDbOptPlanIndex& planIndex);
  ~XiDbCDMIndexedFilterPipeImp() override;
  XiDbCDMIndexedFilterPipeImp(const XiDbCDMIndexedFilterPipeImp&) = delete;
  XiDbCDMIndexedFilterPipeImp& operator=(const XiDbCDMIndexedFilterPipeImp&) = delete;

  //! The number of hits: the search's list holds exactly them.
  int32_t GetRecordCount() override;
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;

private:
  bool Search();
  //! The field position of index column i.
  int32_t FieldPosition(int32_t column) const;

  XiHandle<XiDbFileTableImp> table_;
  XiDbOptPlanIndex planIndex_;
  int32_t tablePosition_;
  CdmVec* result_ = nullptr;
  int32_t cursor_ = 0;
  XiTypedArray<XiDbArrayPosition> wanted_{10};
  XiDbStoredFields fields_; //!< the wanted fields worked out for the records; dropped when one is added
};
