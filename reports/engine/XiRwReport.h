// The report: the owner of one line group, the report width in hundredths of
// an inch and the evaluation context (with its open databases) in which the
// report's expressions are bound. What a report file holds besides its lines,
// and running a report, arrive with the report model.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbDatabase.h"

#include <cstdint>

class XiRwReportLineGroupImp;
using XiRwReportLineGroup = XiHandle<XiRwReportLineGroupImp>;

class XiRwReportImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportImp)
public:
  //! The width of a new or reset report.
  static constexpr int16_t kDefaultWidth = 750;

  //! A report of the lines "Report Start" and "Report End" alone.
  XiRwReportImp();
  ~XiRwReportImp() override;
  XiRwReportImp(const XiRwReportImp&) = delete;
  XiRwReportImp& operator=(const XiRwReportImp&) = delete;

  //! Stores a new handle to the line group in the result and returns it.
  XiRwReportLineGroup& GetLineGroup(XiRwReportLineGroup& result) const;
  XiRwReportLineGroupImp& LineGroup() const;

  int16_t GetWidth() const { return width_; }
  void SetWidth(int16_t width) { width_ = width; }
  //! Empties the report down to its start and end lines, width back to 750.
  void Reset();
  //! Scales the columns of every detail line to the report width.
  void FitDetailColumns();

  //! The context in which lone names of the report's expressions are bound.
  const XiResVariableContext& GetContext() const { return context_; }
  void SetContext(const XiResVariableContext& context) { context_ = context; }
  //! The index-th open database of the report's context; empty out of range.
  XiDbDatabase& GetDatabaseAt(XiDbDatabase& result, int32_t index) const;
  void AddDatabase(const XiDbDatabase& database) { databases_.Append(database); }

private:
  XiRwReportLineGroup lineGroup_;
  int16_t width_ = kDefaultWidth;
  XiResVariableContext context_;
  XiTypedArray<XiDbDatabase> databases_{4};
};

using XiRwReport = XiHandle<XiRwReportImp>;
