#include "reports/designer/XiRwReportWindow.h"

#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "host/services/XinTrace.h"
#include "reports/designer/XiRwReportWriterStatics.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiRwReportWindowImp)

namespace {

//! The class id of the report windows' interfaces.
constexpr int32_t kInterfaceClass = 1;

bool& HelpTraced() {
  static bool traced = false;
  return traced;
}

} // namespace

XiRwReportWindowImp::XiRwReportWindowImp(const XiRwReport& report)
    : XiWindowImp(XiInterface(new XiInterfaceImp(kInterfaceClass))), report_(report) {}

XiRwReportWindowImp::~XiRwReportWindowImp() { report_.Clear(); }

bool XiRwReportWindowImp::OnMenuCommand(XiMenuEvent& event) {
  if (event.tag == kHelpContentsCommand || event.tag == kHelpSearchCommand) {
    ShowHelp("");
    return true;
  }
  return XiWindowImp::OnMenuCommand(event);
}

void XiRwReportWindowImp::SetHelpFile(const XiString& path) { SetReportHelpFile(path); }

const XiString& XiRwReportWindowImp::GetHelpFile() { return GetReportHelpFile(); }

const XiString& XiRwReportWindowImp::CompleteHelpFile() {
  const XiString& name = GetReportHelpFile();
  if (name.IsEmpty() || std::strchr(name.GetText(), '\\') || std::strchr(name.GetText(), '/'))
    return name;
  XiApplication* application = XiApplication::Instance();
  XiString directory = application ? application->GetProgramDirectory() : XiString();
  if (directory.IsEmpty())
    return name;
  const char last = directory.GetText()[directory.GetLength() - 1];
  if (last != '/' && last != '\\')
    directory.AppendChar('/');
  directory.Append(name);
  SetReportHelpFile(directory);
  return GetReportHelpFile();
}

void XiRwReportWindowImp::ShowHelp(const char* keyword) {
  const XiString& file = CompleteHelpFile();
  if (HelpTraced())
    return;
  HelpTraced() = true;
  XinDebugPrintf("Report help \"%s\" of %s cannot be shown here", keyword, file.GetText());
}
