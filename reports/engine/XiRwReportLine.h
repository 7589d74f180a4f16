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
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResElementWriter.h"
#include "core/XiString.h"

#include <cstdint>
#include <istream>
#include <ostream>

class XiRwReportLineGroupImp;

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
  ~XiRwReportLineImp() override = default;

  //! The name the designer shows for the line.
  virtual XiString GetName() const = 0;
  //! Reads the fields of the line's binary record after its kind (and detail
  //! kind); true when the stream is still good. Lines without fields read nothing.
  virtual bool ReadBinary(std::istream& in);
  //! Writes the line's binary record: the 16-bit kind, then its fields; true
  //! when the stream is good.
  virtual bool WriteBinary(std::ostream& out) const;
  //! Writes the line's element of the text form; lines without one write nothing.
  virtual bool WriteText(XiResElementWriter& writer) const;

  int32_t GetKind() const { return kind_; }
  XiRwReportLineGroupImp* GetOwner() const { return owner_; }

private:
  XiRwReportLineGroupImp* owner_; //!< the owning group, not counted
  int32_t kind_;
};

using XiRwReportLine = XiHandle<XiRwReportLineImp>;

//! A line of kind and name alone, with an empty text element of its own id
//! (none for 0).
class XiRwReportSimpleLineImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportSimpleLineImp, XiRwReportLineImp)
public:
  XiString GetName() const override { return XiString(name_); }
  bool WriteText(XiResElementWriter& writer) const override;

protected:
  XiRwReportSimpleLineImp(XiRwReportLineGroupImp* owner, int32_t kind, const char* name, int32_t elementId)
      : XiRwReportLineImp(owner, kind), name_(name), elementId_(elementId) {}

private:
  const char* name_;
  int32_t elementId_;
};

//! "Report Start": the first line of every group; no record, no element.
class XiRwReportBeginImp : public XiRwReportSimpleLineImp {
  XI_CHAINED_IDENTITY(XiRwReportBeginImp, XiRwReportSimpleLineImp)
public:
  explicit XiRwReportBeginImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleLineImp(owner, kReportStart, "Report Start", 0) {}
  bool WriteBinary(std::ostream& out) const override;
};

//! "Report End": the last line of every group; no record, no element.
class XiRwReportEndImp : public XiRwReportSimpleLineImp {
  XI_CHAINED_IDENTITY(XiRwReportEndImp, XiRwReportSimpleLineImp)
public:
  explicit XiRwReportEndImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleLineImp(owner, kReportEnd, "Report End", 0) {}
  bool WriteBinary(std::ostream& out) const override;
};

class XiRwReportPageBreakImp : public XiRwReportSimpleLineImp {
  XI_CHAINED_IDENTITY(XiRwReportPageBreakImp, XiRwReportSimpleLineImp)
public:
  explicit XiRwReportPageBreakImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleLineImp(owner, kPageBreak, "Page Break", 5009) {}
};

class XiRwReportClearHeadersImp : public XiRwReportSimpleLineImp {
  XI_CHAINED_IDENTITY(XiRwReportClearHeadersImp, XiRwReportSimpleLineImp)
public:
  explicit XiRwReportClearHeadersImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleLineImp(owner, kClearHeaders, "Clear Headers", 5008) {}
};

class XiRwReportQueryCloseImp : public XiRwReportSimpleLineImp {
  XI_CHAINED_IDENTITY(XiRwReportQueryCloseImp, XiRwReportSimpleLineImp)
public:
  explicit XiRwReportQueryCloseImp(XiRwReportLineGroupImp* owner)
      : XiRwReportSimpleLineImp(owner, kClose, "Close Query/Section", 5010) {}
  //! Copies the class id into the caller's value and returns it.
  static XiClassId& StaticClassId(XiClassId& result) { return result = StaticClassId(); }
};
