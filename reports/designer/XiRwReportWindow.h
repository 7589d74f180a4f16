// The base of the report writer's windows: a framework window that shows one
// report. The help file of every report window is one process-wide path.
#pragma once

#include "core/XiString.h"
#include "framework/app/XiWindow.h"
#include "reports/engine/XiRwReport.h"

class XiRwReportWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(XiRwReportWindowImp, XiWindowImp)
public:
  explicit XiRwReportWindowImp(const XiRwReport& report) : report_(report) {}
  //! Lets go of the report, then of the window.
  ~XiRwReportWindowImp() override;

  //! Stores a new handle to the window's report in the result and returns it.
  XiRwReport& GetReport(XiRwReport& result) const { return result = report_; }

  //! The report windows' help file; "ReportWriter.hlp" at start.
  static void SetHelpFile(const XiString& path);
  static const XiString& GetHelpFile();

private:
  XiRwReport report_;
};
