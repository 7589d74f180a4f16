// The range of a build-1 record set: the members of one owner record, or
// (reversed) the owners of one member record. The record numbers are
// collected once, when the range is made, and delivered from the last of the
// store's group to the first; a filter, when the range is opened with one,
// leaves out the records that do not meet it. The range only moves forward.
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"

#include <cstdint>
#include <vector>

class XiDbCDMSetImp;
class XiDbFileTableImp;

class XiDbCDMSetRangeImp : public XiDbRangeImp, public XiPooled<XiDbCDMSetRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbCDMSetRangeImp)
public:
  XiDbCDMSetRangeImp(XiDbCDMSetImp& set, XiDbRowImp& row, bool reverse);
  ~XiDbCDMSetRangeImp() override = default;

  //! Takes the filter and the row group; the records are then decoded into the group's main row.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! The number of records; -1 when quick and a filter would have to be tested.
  int32_t Count(bool quick) override;
  bool HasResidualCondition() override { return static_cast<bool>(filter_); }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

private:
  bool Matches();

  XiDbFileTableImp* target_ = nullptr;
  std::vector<int32_t> records_;
  int32_t cursor_ = 0;
  XiExpr filter_;
  XiDbRowGroup rowGroup_;
  XiDbRow mainRow_;
};
