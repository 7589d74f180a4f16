// Report consumers: what a report run hands its output lines to. A consumer
// lives for one command: making it (Make) starts the report's run, which
// prepares every line; its release ends the run when it had started. It
// answers each line with true to let the run go on, false to stop it.
//
// The run's date and time are taken once, when the consumer is made, so every
// date and time printed in one run is the same.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiValue.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"

#include <cstdint>

class XiRwReportConsumerImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportConsumerImp)
public:
  //! Makes the consumer, then starts the report's run into it.
  template <class Consumer, class... Arguments>
  static XiHandle<Consumer> Make(const XiRwReport& report, Arguments&&... arguments) {
    XiHandle<Consumer> consumer(new Consumer(report, static_cast<Arguments&&>(arguments)...));
    consumer->Start();
    return consumer;
  }

  ~XiRwReportConsumerImp() override;
  XiRwReportConsumerImp(const XiRwReportConsumerImp&) = delete;
  XiRwReportConsumerImp& operator=(const XiRwReportConsumerImp&) = delete;

  //! True to go on with the run, false to stop it.
  virtual bool ConsumeLine(const XiRwOutputLine& line) = 0;
  //! The page number as a ShortInt value.
  XiValue GetPageNumber() const;

  uint16_t GetPageNumberCount() const { return pageNumber_; }
  //! Another consumer that lays out the pages of this one's run keeps its page number here.
  void SetPageNumberCount(uint16_t page) { pageNumber_ = page; }
  bool IsRunStarted() const { return runStarted_ != 0; }
  const XiValue& GetRunDate() const { return runDate_; }
  const XiValue& GetRunTime() const { return runTime_; }
  XiRwReportImp* GetReport() const { return report_; }

  //! Converts hundredths of an inch to device units at the density; the
  //! product is taken in 32 bits (750 x 96 does not fit 16).
  static int32_t ScaleHundredths(uint16_t hundredths, int32_t unitsPerInch);

protected:
  explicit XiRwReportConsumerImp(const XiRwReport& report);
  //! Called once the run has started (RunStarted true).
  virtual void OnRunStarted() {}
  void NextPage() { ++pageNumber_; }

private:
  void Start();

  uint16_t pageNumber_ = 1;
  XiRwReportImp* report_; //!< not counted: the report outlives the consumer
  uint8_t runStarted_ = 0;
  XiValue runTime_;
  XiValue runDate_;
};

using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

//! The check run: proves that every line can prepare itself, then leaves the
//! report reset; takes every line and keeps nothing.
class XiRwReportNullImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(XiRwReportNullImp, XiRwReportConsumerImp)
public:
  explicit XiRwReportNullImp(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  bool ConsumeLine(const XiRwOutputLine& line) override;

protected:
  void OnRunStarted() override;
};

using XiRwReportNull = XiHandle<XiRwReportNullImp>;
