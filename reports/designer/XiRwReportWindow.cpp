#include "reports/designer/XiRwReportWindow.h"

#include "reports/designer/XiRwReportWriterStatics.h"

XI_DEFINE_IDENTITY(XiRwReportWindowImp)

XiRwReportWindowImp::~XiRwReportWindowImp() { report_.Clear(); }

void XiRwReportWindowImp::SetHelpFile(const XiString& path) { SetReportHelpFile(path); }

const XiString& XiRwReportWindowImp::GetHelpFile() { return GetReportHelpFile(); }
