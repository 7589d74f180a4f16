// A range over a dBase table: it walks the index whose bounds the range
// condition restricts most, from the first rank the lower bound gives to the
// last rank the upper bound gives, and applies the rest of the condition to
// each record itself. The bounds are worked out at the first First or Count;
// every First starts again at the first rank.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <memory>

class XiDbDBaseFile;
class XiDbDBaseTableImp;

class XiDbDBaseTableRangeImp : public XiDbRangeImp, public XiPooled<XiDbDBaseTableRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbDBaseTableRangeImp)
public:
  //! Opens the range with the arguments.
  XiDbDBaseTableRangeImp(XiDbDBaseTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbDBaseTableRangeImp() override;

  XiDbSortOrder GetSortOrder() override;
  //! Chooses the index: the first of the table's, replaced by a later one
  //! whose bounds are better.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! The records of the range; with a residual condition they are counted by
  //! walking the range, or -1 when the flag asks not to.
  int32_t Count(bool flag) override;
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

private:
  //! The open database's file made current, or null with 2122 reported.
  XiDbDBaseFile* FileOrReport();
  void WorkOutBounds(XiDbDBaseFile& file);
  bool ResidualHolds();

  XiHandle<XiDbDBaseTableImp> table_; //!< counted: a caller may keep the range longer
  std::unique_ptr<XiDbIndexBounds> bounds_;
  XiDbRowGroup rowGroup_;
  int32_t firstRank_ = -1;
  int32_t lastRank_ = -1;
  int32_t currentRank_ = -1;
  bool boundsWorkedOut_ = false;
};
