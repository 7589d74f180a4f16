/*
 * Ties a report run to the life of its consumer: Start asks the report to begin and calls
 * OnRunStarted only when it agrees, and the destructor ends only a run that had begun.
 */
#include "reports/engine/XiRwReportConsumer.h"

#include "core/XiDateTime.h"
#include "core/XiValueType.h"

XI_DEFINE_IDENTITY(XiRwReportConsumerImp)
XI_DEFINE_IDENTITY(XiRwReportNullImp)

XiRwReportConsumerImp::XiRwReportConsumerImp(const XiRwReport& report)
    : report_(report.Get()), runTime_(XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Time))),
      runDate_(XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Date))) {
  const XiDateTime now = XiDateTime::InitNowOrZero(1);
  const XiDateTime copy = XiDateTime::InitCopyOf(*now);
  runTime_.CopyFrom(XiValue::InitFromDateTime(now));
  runDate_.CopyFrom(XiValue::InitFromDateTime(copy));
}

XiRwReportConsumerImp::~XiRwReportConsumerImp() {
  if (runStarted_ && report_)
    report_->EndRun();
}

void XiRwReportConsumerImp::Start() {
  // Make calls this on the finished object: OnRunStarted is virtual, and a call from the base
  // constructor would not reach the derived class.
  runStarted_ = report_ && report_->StartRun(XiRwReportConsumer(this)) ? 1 : 0;
  if (runStarted_)
    OnRunStarted();
}

XiValue XiRwReportConsumerImp::GetPageNumber() const {
  return XiValue::InitFromShort(static_cast<int16_t>(pageNumber_));
}

int32_t XiRwReportConsumerImp::ScaleHundredths(uint16_t hundredths, int32_t unitsPerInch) {
  return XiRwScaleHundredths(unitsPerInch, hundredths);
}

bool XiRwReportNullImp::ConsumeLine(const XiRwOutputLine&) { return true; }

// runStarted_ stays set here, so the destructor calls EndRun once more.
void XiRwReportNullImp::OnRunStarted() { GetReport()->EndRun(); }
