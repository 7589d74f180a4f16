#include "reports/engine/XiRwReportLine.h"

#include "reports/engine/XiRwBinaryIo.h"

XI_DEFINE_IDENTITY(XiRwReportLineImp)
XI_DEFINE_IDENTITY(XiRwReportSimpleLineImp)
XI_DEFINE_IDENTITY(XiRwReportBeginImp)
XI_DEFINE_IDENTITY(XiRwReportEndImp)
XI_DEFINE_IDENTITY(XiRwReportPageBreakImp)
XI_DEFINE_IDENTITY(XiRwReportClearHeadersImp)
XI_DEFINE_IDENTITY(XiRwReportQueryCloseImp)

bool XiRwReportLineImp::ReadBinary(std::istream& in) { return !xirwbinary::Failed(in); }

bool XiRwReportLineImp::WriteBinary(std::ostream& out) const {
  xirwbinary::WriteInt16(out, static_cast<int16_t>(kind_));
  return !xirwbinary::Failed(out);
}

bool XiRwReportLineImp::WriteText(XiResElementWriter&) const { return true; }

bool XiRwReportSimpleLineImp::WriteText(XiResElementWriter& writer) const {
  return elementId_ == 0 || writer.BeginById(elementId_);
}

bool XiRwReportBeginImp::WriteBinary(std::ostream&) const { return true; }

bool XiRwReportEndImp::WriteBinary(std::ostream&) const { return true; }
