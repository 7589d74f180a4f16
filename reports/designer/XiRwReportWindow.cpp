/*
 * The window answers the two help commands itself and passes other menu commands to the framework
 * window. Both commands get their file from CompleteHelpFile, which reads and may rewrite the one
 * path that all report windows share, so the first completion serves later calls from any window.
 */
#include "reports/designer/XiRwReportWindow.h"

#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "host/services/XinHelp.h"
#include "reports/engine/XiRwReportWriterStatics.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiRwReportWindowImp)

namespace {

//! The class id of the report windows' interfaces.
constexpr int32_t kInterfaceClass = 1;

} // namespace

XiRwReportWindowImp::XiRwReportWindowImp(const XiRwReport& report)
    : XiWindowImp(XiInterface(new XiInterfaceImp(kInterfaceClass))), report_(report) {}

XiRwReportWindowImp::~XiRwReportWindowImp() { report_.Clear(); }

bool XiRwReportWindowImp::OnMenuCommand(XiMenuEvent& event) {
  if (event.tag == kHelpContentsCommand) {
    (void)XinHelpCommand(GetNativeWindow(), kXinHelpContents, 0, CompleteHelpFile().GetText());
    return true;
  }
  if (event.tag == kHelpSearchCommand) {
    ShowHelp("");
    return true;
  }
  return XiWindowImp::OnMenuCommand(event);
}

void XiRwReportWindowImp::SetHelpFile(const XiString& path) { SetReportHelpFile(path); }

const XiString& XiRwReportWindowImp::GetHelpFile() { return GetReportHelpFile(); }

const XiString& XiRwReportWindowImp::CompleteHelpFile() {
  const XiString& name = GetReportHelpFile();
  // A separator of either kind marks a path, which is used as it stands. This test also stops a
  // completed name from being completed again.
  if (name.IsEmpty() || std::strchr(name.GetText(), '\\') || std::strchr(name.GetText(), '/'))
    return name;
  XiApplication* application = XiApplication::Instance();
  XiString directory = application ? application->GetProgramDirectory() : XiString();
  // With no directory known the stored name stays bare, and the next call tries again.
  if (directory.IsEmpty())
    return name;
  const char last = directory.GetText()[directory.GetLength() - 1];
  // Exactly one separator is ensured: "/opt/app" and "a.hlp" give "/opt/app/a.hlp", and so does
  // "/opt/app/".
  if (last != '/' && last != '\\')
    directory.AppendChar('/');
  directory.Append(name);
  SetReportHelpFile(directory);
  return GetReportHelpFile();
}

void XiRwReportWindowImp::ShowHelp(const char* keyword) const {
  // The help layer answers 0 whether or not it could show the file: a
  // Windows Help file, or one that is missing, shows nothing.
  (void)XinHelpFileShow(GetNativeWindow(), keyword, CompleteHelpFile().GetText());
}
