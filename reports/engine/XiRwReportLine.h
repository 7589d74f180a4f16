// Report lines: the base of every line of a report's line group, and the
// simple lines that carry nothing but their kind ("Report Start", "Report
// End", "Page Break", "Clear Headers" and "Close Query/Section").
//
// A line keeps a plain pointer to the line group that owns it (the group holds
// the line through a counted handle) and reaches its report through it. Each
// line reads and writes its own record of the binary report form and its own
// element of the text form.
//
//   kind  line                       text element
//   0     query open                 5012
//   1     "Close Query/Section"      5010
//   2     "Page Break"               5009
//   3     "Clear Headers"            5008
//   4     detail                     5013, 5024, 5025 by detail kind
//   5     "Report Start"             none
//   6     "Report End"               none
//   7     "Open Section"             5045
//
// For a run, every line is prepared once in list order (it checks itself and
// registers the aggregates it restarts and feeds), executed each time the
// run driver reaches it, and reset when the run ends (the aggregate lists
// empty again).
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResElementWriter.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbRow.h"
#include "database/views/XiDbView.h"
#include "reports/engine/XiRwExpr.h"

#include <cstdint>
#include <istream>
#include <ostream>

class XiRwReportLineGroupImp;
class XiRwReportImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

class XiRwReportLineImp;
using XiRwReportLine = XiHandle<XiRwReportLineImp>;

class XiRwReportLineImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportLineImp)
public:
  enum Kind : int32_t {
    kQueryOpen = 0,
    kClose = 1,
    kPageBreak = 2,
    kClearHeaders = 3,
    kDetail = 4,
    kReportStart = 5,
    kReportEnd = 6,
    kSectionOpen = 7,
  };

  XiRwReportLineImp(XiRwReportLineGroupImp* owner, int32_t kind) : owner_(owner), kind_(kind) {}
  //! A line of the same group and kind with a property row of its own holding
  //! the source's values; no error text, no aggregates.
  XiRwReportLineImp(const XiRwReportLineImp& other);
  XiRwReportLineImp& operator=(const XiRwReportLineImp&) = delete;
  ~XiRwReportLineImp() override = default;

  // The run.
  //! Checks the line and builds what its run needs; false with errorText set.
  virtual bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context);
  //! Drops the aggregates registered for the run.
  virtual void Reset();
  //! Restarts, then feeds, the line's aggregates; false stops the run.
  virtual bool Execute(const XiRwReportConsumer& consumer);
  //! Makes the line current in the designer showing its group, if any.
  virtual void ShowInEditor(const XiRwReportConsumer& consumer);

  //! The name by which the run finds the line: empty but for query-open lines.
  virtual XiString GetName() const { return XiString(); }
  //! The name the designer shows for the line.
  virtual XiString GetCaption() const = 0;
  virtual XiDbRow GetCurrentRow() const { return XiDbRow(); }
  //! A copy of the line in the same group.
  virtual XiRwReportLine Clone() const = 0;
  virtual XiDbView GetView() const { return XiDbView(); }
  //! The report's run context (query-open lines answer their own with the flag).
  virtual XiResVariableContext GetContext(bool ownQuery) const;
  //! Lets go of the query of a block that ended; only query-open lines hold one.
  virtual void DropQuery() {}

  //! Reads the fields of the line's binary record after its kind (and detail
  //! kind); true when the stream is still good. Lines without fields read nothing.
  virtual bool ReadBinary(std::istream& in) = 0;
  //! Writes the line's binary record: the 16-bit kind, then its fields; true
  //! when the stream is good.
  virtual bool WriteBinary(std::ostream& out) const = 0;
  //! Writes the line's element of the text form; lines without one write nothing.
  virtual bool WriteText(XiResElementWriter& writer) const = 0;

  //! The value of the property row's column; an empty value without a row.
  virtual XiValue GetProperty(int32_t index) const;
  //! Copies the value into the property row's column; nothing without a row.
  virtual void SetProperty(int32_t index, const XiValue& value);

  int32_t GetKind() const { return kind_; }
  XiRwReportLineGroupImp* GetOwner() const { return owner_; }
  //! The owning group's report, or null.
  XiRwReportImp* GetReport() const;
  const XiString& GetErrorText() const { return errorText_; }
  void SetErrorText(const XiString& text) { errorText_ = text; }
  const XiDbRow& GetPropertyRow() const { return properties_; }
  void SetPropertyRow(const XiDbRow& row) { properties_ = row; }

  //! The line's position in its group; 0 for a line not in it.
  int16_t IndexInGroup() const;
  //! The query-open line whose block holds this line, or an empty handle.
  XiRwReportLine FindEnclosingQueryOpen() const;
  //! Binds every aggregate inside the expression to the lines that restart
  //! and feed it; on failure the message holds the text, the aggregate's
  //! position is added to errorPosition, and the answer is false.
  bool CheckAggregates(const XiRwExpr& expression, int32_t& errorPosition, XiString& message);
  void AddResetAggregate(const XiRwExpr& expression) { resetAggregates_.Append(expression); }
  void AddAccumulateAggregate(const XiRwExpr& expression) { accumulateAggregates_.Append(expression); }
  int32_t GetResetAggregateCount() const { return resetAggregates_.Count(); }
  int32_t GetAccumulateAggregateCount() const { return accumulateAggregates_.Count(); }

private:
  XiDbRow properties_;
  XiRwReportLineGroupImp* owner_; //!< the owning group, not counted
  int32_t kind_;
  XiString errorText_;
  XiRwExprList resetAggregates_{10};
  XiRwExprList accumulateAggregates_{10};
};

//! A line of kind and caption alone: its binary record is its kind, its text
//! element an empty one of its own id (none for 0).
class XiRwReportSimpleImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportSimpleImp, XiRwReportLineImp)
public:
  XiString GetCaption() const override { return XiString(caption_); }
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;

protected:
  XiRwReportSimpleImp(XiRwReportLineGroupImp* owner, int32_t kind, const char* caption, int32_t elementId)
      : XiRwReportLineImp(owner, kind), caption_(caption), elementId_(elementId) {}
  //! Sends a control line of the output kind at the report's level, then runs
  //! the base step when the consumer took it.
  bool SendControlLine(const XiRwReportConsumer& consumer, int32_t outputKind);

private:
  const char* caption_;
  int32_t elementId_;
};

//! "Report Start": the first line of every group; no record, no element.
class XiRwReportBeginImp : public XiRwReportSimpleImp {
  XI_CHAINED_IDENTITY(XiRwReportBeginImp, XiRwReportSimpleImp)
public:
  explicit XiRwReportBeginImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleImp(owner, kReportStart, "Report Start", 0) {}
  XiRwReportLine Clone() const override;
  bool WriteBinary(std::ostream& out) const override;
};

//! "Report End": the last line of every group; no record, no element.
class XiRwReportEndImp : public XiRwReportSimpleImp {
  XI_CHAINED_IDENTITY(XiRwReportEndImp, XiRwReportSimpleImp)
public:
  explicit XiRwReportEndImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleImp(owner, kReportEnd, "Report End", 0) {}
  XiRwReportLine Clone() const override;
  bool WriteBinary(std::ostream& out) const override;
};

//! "Page Break": sends a page break to the consumer.
class XiRwReportPageBreakImp : public XiRwReportSimpleImp {
  XI_CHAINED_IDENTITY(XiRwReportPageBreakImp, XiRwReportSimpleImp)
public:
  explicit XiRwReportPageBreakImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleImp(owner, kPageBreak, "Page Break", 5009) {}
  XiRwReportLine Clone() const override;
  bool Execute(const XiRwReportConsumer& consumer) override;
};

//! "Clear Headers": tells the consumer to drop the lines it keeps.
class XiRwReportClearHeadersImp : public XiRwReportSimpleImp {
  XI_CHAINED_IDENTITY(XiRwReportClearHeadersImp, XiRwReportSimpleImp)
public:
  explicit XiRwReportClearHeadersImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleImp(owner, kClearHeaders, "Clear Headers", 5008) {}
  XiRwReportLine Clone() const override;
  bool Execute(const XiRwReportConsumer& consumer) override;
};

//! "Close Query/Section": ends the innermost open block.
class XiRwReportQueryCloseImp : public XiRwReportSimpleImp {
  XI_CHAINED_IDENTITY(XiRwReportQueryCloseImp, XiRwReportSimpleImp)
public:
  //! Message of a close line with no block open to close.
  static constexpr int32_t kNoOpenBlockMessage = 822;

  explicit XiRwReportQueryCloseImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleImp(owner, kClose, "Close Query/Section", 5010) {}
  //! Copies the class id into the caller's value and returns it.
  static XiClassId& StaticClassId(XiClassId& result) { return result = StaticClassId(); }
  XiRwReportLine Clone() const override;
  //! Pops the name of the block it closes; fails with message 822 when none is open.
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  bool Execute(const XiRwReportConsumer& consumer) override;
};
