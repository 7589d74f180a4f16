// The query of an open block of a report run, as the run driver sees it: the
// line that opened the block, the step to the next record and whether the
// block counts as an output level. Query-open lines and section-open lines
// make the kinds of query that their blocks walk.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiRwReportLineImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

class XiRwQueryImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwQueryImp)
public:
  //! A query made by the line (null for a section's query).
  explicit XiRwQueryImp(XiRwReportLineImp* ownerLine) : ownerLine_(ownerLine) {}

  //! The first call makes the first record current, later calls the next;
  //! false when there is none.
  virtual bool NextRecord(const XiRwReportConsumer& consumer) = 0;
  //! Whether the block's records are an output level of their own.
  virtual bool CountsAsLevel() const = 0;

  int16_t GetStartLine() const { return startLine_; }
  void SetStartLine(int16_t line) { startLine_ = line; }
  //! The query-open line that made the query, not counted; null for a section.
  XiRwReportLineImp* GetOwnerLine() const { return ownerLine_; }

private:
  int16_t startLine_ = 0;
  XiRwReportLineImp* ownerLine_;
};

using XiRwQuery = XiHandle<XiRwQueryImp>;
