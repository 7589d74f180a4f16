#include "reports/engine/XiRwReport.h"

#include "reports/designer/XiRwReportLineGroup.h"

XI_DEFINE_IDENTITY(XiRwReportImp)

XiRwReportImp::XiRwReportImp() : lineGroup_(new XiRwReportLineGroupImp(this)) {}

XiRwReportImp::~XiRwReportImp() = default;

XiRwReportLineGroup& XiRwReportImp::GetLineGroup(XiRwReportLineGroup& result) const {
  return result = lineGroup_;
}

XiRwReportLineGroupImp& XiRwReportImp::LineGroup() const { return *lineGroup_; }

void XiRwReportImp::Reset() {
  (void)lineGroup_->RemoveInnerLines();
  width_ = kDefaultWidth;
}

void XiRwReportImp::FitDetailColumns() { lineGroup_->FitDetailColumnsToWidth(); }

XiDbDatabase& XiRwReportImp::GetDatabaseAt(XiDbDatabase& result, int32_t index) const {
  if (index < 0 || index >= databases_.Count())
    result.Clear();
  else
    result = *databases_.SlotAt(index);
  return result;
}
