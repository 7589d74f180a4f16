// The supplier of the self-drawn list's rows: records are asked for one at a
// time, first, last, next to or before a row, or at a position; two rows
// compare by the order of their records.
#pragma once

#include "framework/lists/v2/XiRowV2.h"

class XiRecordSourceImp : public XiImp {
  XI_ROOT_IDENTITY(XiRecordSourceImp)
public:
  enum Kind : int32_t { kFirst = 0, kLast = 1, kNext = 2, kPrevious = 3, kAt = 4 };
  enum Order : int32_t { kSame = 0, kBefore = 1, kAfter = 2 };

  //! A new row without cells, or an empty handle when there is no such record.
  virtual XiRowV2 GetRecord(int32_t kind, const XiRowV2& relative, int32_t position) = 0;
  //! kSame, kBefore (a comes first) or kAfter.
  virtual int32_t Compare(const XiRowV2& a, const XiRowV2& b) = 0;
  virtual int32_t GetCount() = 0;
  //! The zero-based position of the row's record.
  virtual int32_t GetPosition(const XiRowV2& row) = 0;
};
using XiRecordSource = XiHandle<XiRecordSourceImp>;
