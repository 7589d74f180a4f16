// The base of the report writer's windows: a framework window over an
// interface of its own that shows one report. It hands out the ids of the
// controls and menu commands it makes, and answers the report writer's two
// help commands through the help layer. The help file of every report window
// is one process-wide path.
#pragma once

#include "core/XiString.h"
#include "framework/app/XiWindow.h"
#include "reports/engine/XiRwReport.h"

#include <cstdint>

class XiRwReportWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(XiRwReportWindowImp, XiWindowImp)
public:
  //! The first ids the window hands out.
  static constexpr int32_t kFirstControlId = 400;
  static constexpr int32_t kFirstCommandId = 4000;
  //! The help commands: the contents and the keyword search of the help file.
  static constexpr int32_t kHelpContentsCommand = 2101;
  static constexpr int32_t kHelpSearchCommand = 2102;

  explicit XiRwReportWindowImp(const XiRwReport& report);
  //! Lets go of the report, then of the window.
  ~XiRwReportWindowImp() override;

  //! Stores a new handle to the window's report in the result and returns it.
  XiRwReport& GetReport(XiRwReport& result) const { return result = report_; }
  XiRwReportImp* GetReportImp() const { return report_.Get(); }

  //! The current id, then raised by one.
  int32_t NextControlId() { return nextControlId_++; }
  int32_t NextCommandId() { return nextCommandId_++; }

  bool OnMenuCommand(XiMenuEvent& event) override;

  //! The report windows' help file; "ReportWriter.hlp" at start.
  static void SetHelpFile(const XiString& path);
  static const XiString& GetHelpFile();
  //! The help file, a bare name completed once and for good with the
  //! program's directory.
  static const XiString& CompleteHelpFile();
  //! Opens the help file's keyword index over the window at the keyword
  //! (empty: the search of every keyword). Only compiled HTML help shows.
  void ShowHelp(const char* keyword) const;

private:
  XiRwReport report_;
  int32_t nextControlId_ = kFirstControlId;
  int32_t nextCommandId_ = kFirstCommandId;
};
